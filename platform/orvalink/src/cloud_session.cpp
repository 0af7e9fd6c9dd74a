// The cloud account session: client description, hosts, tokens, user data,
// cloud requests, token renewal (AUX 8272) and the IoT token (AUX 8275).
#include "cloud_session.h"

#include <cjson/cJSON.h>
#include <sodium.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>

#include "core.h"

namespace orvalink {
namespace cloud {

namespace {

const char *kTokenPath = "/kalmora-member-auth/oauth/token";
const char *kIotTokenPath = "/kalmora-iot/iot/token";

std::string field(const char *p, size_t n) {
    size_t len = 0;
    while (len < n && p[len]) ++len;
    return std::string(p, len);
}

void copyField(char *dst, size_t n, const std::string &v) {
    std::memset(dst, 0, n);
    std::memcpy(dst, v.data(), std::min(v.size(), n - 1));
}

int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool validHostText(const char *h) {
    if (!h || !*h) return true;  // empty: no host
    std::string base;
    return baseUrlOf(h, base);
}

// True for an address of this machine (127.x.x.x, localhost, [::1]); with
// plainHttpOnly, only one of plain http://.
bool addressOfThisMachine(const char *h, bool plainHttpOnly) {
    std::string base;
    if (!h || !*h || !baseUrlOf(h, base)) return false;
    const size_t sep = base.find("://");
    if (plainHttpOnly && base.compare(0, sep, "http") != 0) return false;
    std::string host = base.substr(sep + 3);
    host = host.substr(0, host.find('/'));
    if (!host.empty() && host[0] == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    for (auto &c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool ipv4Loopback = host.compare(0, 4, "127.") == 0;
    for (char c : host) ipv4Loopback = ipv4Loopback && (std::isdigit(static_cast<unsigned char>(c)) || c == '.');
    return host == "localhost" || host == "[::1]" || ipv4Loopback;
}

// A business domain the cloud hands over: business requests carry the bearer
// token, so only https:// is taken. Plain http:// is taken only where the
// client was pointed at a local cloud without TLS (a setting of tests: every
// authentication host set is plain http:// on this machine), and then only
// to this machine too: a cloud reached over https never moves the session to
// plain http. authHost, authHostBackup: the session's authentication hosts.
// 0 when taken; OL_HTTP_ERR_BAD_HOST for a text that is no host;
// OL_HTTP_ERR_PLAIN_HOST for plain http:// refused.
int businessDomainCheck(const char *h, const char *authHost, const char *authHostBackup) {
    if (!validHostText(h)) {
        logf(1, "cloud session: a business domain that is no address is refused");
        return OL_HTTP_ERR_BAD_HOST;
    }
    if (!h || !*h) return 0;
    std::string base;
    baseUrlOf(h, base);
    if (base.compare(0, 8, "https://") == 0) return 0;
    bool plainLocalCloud = false;
    for (const char *a : {authHost, authHostBackup}) {
        if (!a || !*a) continue;
        if (!addressOfThisMachine(a, true)) {
            plainLocalCloud = false;
            break;
        }
        plainLocalCloud = true;
    }
    const bool local = addressOfThisMachine(h, true);
    if (local && plainLocalCloud) return 0;
    logf(1, "cloud session: a business domain of plain http:// is refused (%s)",
         local ? "this machine, but the cloud is reached over https or is not a local one" : "not this machine");
    return OL_HTTP_ERR_PLAIN_HOST;
}

// True when a JSON text escapes a NUL ("\u0000") in one of its strings.
bool holdsNulEscape(const std::string &json) {
    for (size_t at = json.find("\\u"); at != std::string::npos; at = json.find("\\u", at + 2)) {
        // An escaped backslash before it makes it no escape of its own.
        size_t slashes = 0;
        while (at > slashes && json[at - 1 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 0 && json.compare(at + 2, 4, "0000") == 0) return true;
    }
    return false;
}

void scheduleRenewal(uint64_t generation);
void scheduleIotToken(uint64_t generation);
void renewRefusedToken(const std::string &token);

// Codes of the account service that ask for a new sign-in: a token refused
// or expired, an account changed or gone.
bool asksForSignIn(int code) {
    switch (code) {
    case 401:
    case 10040101:
    case 10040111:
    case 10040112:
    case 10040113:
    case 10040114:
    case 10050097:
    case 30000611:
        return true;
    default:
        return false;
    }
}

// Renews the access token with the refresh grant; the answer goes to the
// AUX callback as 8272 and the layer takes the new tokens itself too.
void renewToken(uint64_t generation) {
    std::string refresh;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (s.generation != generation || s.refresh.empty()) return;
        refresh = s.refresh;
    }
    HttpAnswer a;
    const int rc = cloudRequest(OL_HTTP_POST, OL_MODE_ACCOUNT, kTokenPath,
                                "grant_type=kalmora_refresh_token&refresh_token=" + percentEncode(refresh), a);
    cJSON *root = rc == 0 ? cJSON_Parse(a.body.c_str()) : nullptr;
    const cJSON *code = root ? cJSON_GetObjectItemCaseSensitive(root, "code") : nullptr;
    const cJSON *access = root ? cJSON_GetObjectItemCaseSensitive(root, "access_token") : nullptr;
    const bool ok = cJSON_IsObject(root) && cJSON_IsNumber(code) && code->valueint == 200 &&
                    cJSON_IsString(access) && access->valuestring[0];
    if (!ok) {
        const bool refused = rc == 0 && (a.status == 401 || (cJSON_IsNumber(code) && asksForSignIn(code->valueint)));
        const int codeValue = cJSON_IsNumber(code) ? code->valueint : 0;
        cJSON_Delete(root);
        Session &s = session();
        if (!refused) {
            logf(1, "cloud session: token renewal failed (%d, HTTP %ld); retrying later", rc, a.status);
            std::lock_guard<std::mutex> l(s.m);
            if (s.generation == generation && s.keeper)
                worker().post("renew", 30000, [generation] { renewToken(generation); });
            return;
        }
        // The refresh token is no longer good: asking again gets the same
        // answer. The host hears it once; the tokens stay until it ends the
        // session.
        logf(1, "cloud session: the cloud refused the token renewal (code %d, HTTP %ld); a new sign-in is needed",
             codeValue, a.status);
        std::lock_guard<std::mutex> d(tokenDelivery());
        {
            std::lock_guard<std::mutex> l(s.m);
            if (s.generation != generation || s.ended) return;
            s.ended = true;
            s.keeper = false;
            // The session ended: its poll stops here, and no change of it
            // follows the word that it ended.
            presenceStopLocked(s);
        }
        presenceWorker().cancel("presence");
        deliverAux(OL_AUX_SESSION_ENDED, "", 1);
        return;
    }
    uint64_t next;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (s.generation != generation) {
            cJSON_Delete(root);
            return;
        }
        s.access = access->valuestring;
        const cJSON *r = cJSON_GetObjectItemCaseSensitive(root, "refresh_token");
        if (cJSON_IsString(r)) s.refresh = r->valuestring;
        const cJSON *e = cJSON_GetObjectItemCaseSensitive(root, "expires_in");
        // A lifetime that is not a plausible count of seconds counts as none given.
        s.expiresAt = cJSON_IsNumber(e) && e->valuedouble >= 0 && e->valuedouble < 1e10
                          ? nowSeconds() + static_cast<int64_t>(e->valuedouble)
                          : 0;
        // A domain the renewal names is taken when it is an address: not
        // empty, and not cut at a NUL (the parser reads a text up to its
        // NUL, so an answer that escapes one names no domain the layer takes).
        const bool cut = holdsNulEscape(a.body);
        const cJSON *b = cJSON_GetObjectItemCaseSensitive(root, "bizDomain");
        if (!cut && cJSON_IsString(b) && *b->valuestring &&
            businessDomainCheck(b->valuestring, s.client.authHost, s.client.authHostBackup) == 0)
            s.biz = b->valuestring;
        const cJSON *bb = cJSON_GetObjectItemCaseSensitive(root, "bizDomainBackup");
        if (!cut && cJSON_IsString(bb) && businessDomainCheck(bb->valuestring, s.client.authHost, s.client.authHostBackup) == 0)
            s.bizBackup = bb->valuestring;
        next = ++s.generation;
    }
    cJSON_Delete(root);
    logf(2, "cloud session: access token renewed");
    {
        std::lock_guard<std::mutex> d(tokenDelivery());
        bool current;
        {
            Session &s = session();
            std::lock_guard<std::mutex> l(s.m);
            current = s.generation == next;
        }
        if (!current) return;  // signed out (or in anew) meanwhile
        deliverAux(OL_AUX_TOKEN, a.body.c_str(), a.body.size() + 1);
    }
    scheduleRenewal(next);
}

// An access token the cloud refused is renewed now (not at its due time),
// at most once in kRefusedRenewGapS seconds: a cloud that refuses every
// token gets no storm of renewals.
constexpr int64_t kRefusedRenewGapS = 10;

void renewRefusedToken(const std::string &token) {
    uint64_t generation;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (!s.keeper || s.ended || s.refresh.empty() || token.empty() || token != s.access) return;
        const int64_t now = nowSeconds();
        if (s.refusedRenewAt != 0 && now - s.refusedRenewAt < kRefusedRenewGapS && now >= s.refusedRenewAt) return;
        s.refusedRenewAt = now;
        generation = s.generation;
    }
    logf(1, "cloud session: the cloud refused the access token; renewing it now");
    worker().cancel("renew");
    worker().post("renew", 0, [generation] { renewToken(generation); });
}

// When a token that has `left` seconds to live is renewed: `margin` seconds
// before it expires, or at half of what it has left when that is sooner
// than the margin allows (a token living less than twice the margin), and
// never sooner than minGap seconds from now. Each renewal schedules the next,
// so a cloud handing out short-lived tokens gets at most one renewal every
// minGap seconds.
int64_t renewalDelay(int64_t left, int64_t margin, int64_t minGap) {
    int64_t due = left - margin;
    if (due < left / 2) due = left / 2;
    if (due < minGap) due = minGap;
    if (due > 24 * 3600) due = 24 * 3600;
    return due;
}

void scheduleRenewal(uint64_t generation) {
    Session &s = session();
    int64_t due;
    {
        std::lock_guard<std::mutex> l(s.m);
        if (s.generation != generation || !s.keeper || s.refresh.empty() || s.expiresAt <= 0) return;
        due = renewalDelay(s.expiresAt - nowSeconds(), cloudSettings().refreshMarginS.load(),
                           cloudSettings().minRenewGapS.load());
    }
    worker().cancel("renew");
    worker().post("renew", static_cast<int>(due * 1000), [generation] { renewToken(generation); });
}

void fetchIotToken(uint64_t generation) {
    std::string clientId, instance;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (s.generation != generation || s.access.empty() || !s.iotToken.empty() || s.iotInstance.empty()) return;
        clientId = field(s.client.clientId, sizeof s.client.clientId);
        instance = s.iotInstance;
    }
    HttpAnswer a;
    const int rc = cloudRequest(OL_HTTP_GET, OL_MODE_BUSINESS, kIotTokenPath,
                                "clientId=" + percentEncode(clientId) + "&instanceId=" + percentEncode(instance), a);
    cJSON *root = rc == 0 ? cJSON_Parse(a.body.c_str()) : nullptr;
    const cJSON *code = root ? cJSON_GetObjectItemCaseSensitive(root, "code") : nullptr;
    const cJSON *data = root ? cJSON_GetObjectItemCaseSensitive(root, "data") : nullptr;
    const cJSON *tok = cJSON_IsObject(data) ? cJSON_GetObjectItemCaseSensitive(data, "iotToken") : nullptr;
    std::string token = cJSON_IsNumber(code) && code->valueint == 200 && cJSON_IsString(tok) ? tok->valuestring : "";
    cJSON_Delete(root);
    if (token.empty()) {
        logf(1, "cloud session: no IoT token (%d, HTTP %ld)", rc, a.status);
        return;
    }
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        // The token is this instance's: once the host named another instance
        // (whose own fetch waits behind this one) or gave a token itself, it
        // is nobody's.
        if (s.generation != generation || s.iotInstance != instance || !s.iotToken.empty()) return;
        s.iotToken = token;
    }
    deliverAux(OL_AUX_IOT_TOKEN, token.c_str(), token.size() + 1);
}

void scheduleIotToken(uint64_t generation) {
    worker().cancel("iot");
    worker().post("iot", 0, [generation] { fetchIotToken(generation); });
}

void clearSession(Session &s) {
    s.access.clear();
    s.refresh.clear();
    s.biz.clear();
    s.bizBackup.clear();
    s.expiresAt = 0;
    s.userInfo.clear();
    s.userName.clear();
    s.userId.clear();
    s.keeper = false;
    s.ended = false;
    s.refusedRenewAt = 0;
    ++s.generation;
    presenceStopLocked(s);
}

}  // namespace

Session &session() {
    static Session *s = new Session;
    return *s;
}

std::mutex &tokenDelivery() {
    static std::mutex *m = new std::mutex;
    return *m;
}

std::string integerText(double value) {
    // Both bounds are powers of two, so exact as doubles; NaN fails both.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return std::string();
    return std::to_string(static_cast<long long>(value));
}

void deliverAux(int type, const void *data, size_t length) {
    const char *p = static_cast<const char *>(data);
    const int len = static_cast<int>(length);
    callbacks().auxResponse.call(0, [&](OL_AuxResponseCallBack fn, void *) { return fn(type, p, len); });
}

int cloudRequest(int method, int mode, const std::string &path, const std::string &params, HttpAnswer &out,
                 const std::string *accessToken) {
    out = HttpAnswer();
    if ((method != OL_HTTP_GET && method != OL_HTTP_POST) || path.empty() || path[0] != '/' ||
        path.find_first_of("?# \r\n") != std::string::npos)
        return out.rc = OL_HTTP_ERR_ARG;
    if (method == OL_HTTP_GET)
        for (char c : params)
            if (static_cast<unsigned char>(c) <= ' ' || c == '#') return out.rc = OL_HTTP_ERR_ARG;
    std::string hosts[2], token, clientId, appVersion;
    int option;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        switch (mode) {
        case OL_MODE_ACCOUNT:
            hosts[0] = field(s.client.authHost, sizeof s.client.authHost);
            hosts[1] = field(s.client.authHostBackup, sizeof s.client.authHostBackup);
            token = accessToken ? *accessToken : s.access;
            // The cloud refused the session's renewal: its token is not sent
            // again. A request of the account service that needs no session
            // (a new sign-in) goes without it.
            if (s.ended && !token.empty() && token == s.access) token.clear();
            break;
        case OL_MODE_BUSINESS:
            hosts[0] = s.biz;
            hosts[1] = s.bizBackup;
            token = accessToken ? *accessToken : s.access;
            // Every business request is the session's: one the cloud refused has none.
            if (s.ended && !token.empty() && token == s.access) {
                logf(2, "cloud %s mode 1 %s: not sent, the cloud ended the session",
                     method == OL_HTTP_POST ? "POST" : "GET", path.c_str());
                return out.rc = OL_HTTP_ERR_NO_HOST;
            }
            break;
        case OL_MODE_UPGRADE:
            hosts[0] = s.upgradeHost;
            break;
        default:
            return out.rc = OL_HTTP_ERR_ARG;
        }
        clientId = field(s.client.clientId, sizeof s.client.clientId);
        appVersion = field(s.client.appVersion, sizeof s.client.appVersion);
        option = s.option106;
    }
    std::vector<std::string> headers{"Accept: application/json"};
    if (method == OL_HTTP_POST) {
        const bool json = !params.empty() && (params[0] == '{' || params[0] == '[');
        headers.push_back(json ? "Content-Type: application/json; charset=utf-8"
                               : "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    }
    if (!token.empty()) headers.push_back("Authorization: Bearer " + token);
    if (!clientId.empty()) headers.push_back("X-Client-Id: " + percentEncode(clientId));
    headers.push_back("User-Agent: kalmora-pc/" + (appVersion.empty() ? std::string("0") : percentEncode(appVersion)));
    const char *verb = method == OL_HTTP_POST ? "POST" : "GET";
    int rc = OL_HTTP_ERR_NO_HOST;
    for (const std::string &host : hosts) {
        if (host.empty()) continue;
        std::string base;
        if (!baseUrlOf(host, base)) {
            logf(1, "cloud %s mode %d %s: host setting is no host", verb, mode, path.c_str());
            continue;
        }
        std::string url = base + path;
        if (method == OL_HTTP_GET && !params.empty()) url += "?" + params;
        const auto t0 = std::chrono::steady_clock::now();
        HttpAnswer a = httpPerform(verb, url, method == OL_HTTP_POST ? params : std::string(), headers);
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        if (a.rc == 0) {
            // A refusal of the session's own token (not the token request's
            // or the sign-out's): renewed now.
            if (a.status == 401 && !token.empty() && mode != OL_MODE_UPGRADE && path != kTokenPath &&
                path != "/kalmora-member-auth/logout")
                renewRefusedToken(token);
            if (option)
                logf(2, "cloud %s mode %d %s -> HTTP %ld, %zu bytes (%ld ms)", verb, mode, path.c_str(), a.status,
                     a.body.size(), ms);
            else
                logf(3, "cloud %s mode %d %s -> HTTP %ld (%ld ms)", verb, mode, path.c_str(), a.status, ms);
            out = std::move(a);
            return 0;
        }
        logf(1, "cloud %s mode %d %s: no answer from %s (%d)", verb, mode, path.c_str(),
             &host == &hosts[0] ? "the host" : "the backup host", a.rc);
        rc = a.rc;
        if (rc == OL_HTTP_ERR_CANCELLED) break;
    }
    return out.rc = rc;
}

}  // namespace cloud

using namespace cloud;

void cloudShutdown() {
    cancelInFlight();
    // The in-flight transfer was just aborted, so a running job returns soon.
    const int bound = cloudSettings().connectTimeoutMs.load() + cloudSettings().timeoutMs.load();
    presenceWorker().cancelAllAndWait(bound);
    worker().cancelAllAndWait(bound);
    devicesStopAll();
    devicesForgetSession();
    closeKeptConnections();
    // The host that ends the layer takes its states with it: the next
    // session of a host that starts it again is its first, as in a new process.
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        s.presenceFollows = false;
    }
}

}  // namespace orvalink

using namespace orvalink;
using namespace orvalink::cloud;

extern "C" {

int OL_Start176(void) {
    OL_Init();
    cloudSettings();
    ensureCurlStarted();
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) logf(0, "cloud: libsodium did not start");
    });
    return OL_OK;
}

int OL_SetCloudSetting(const char *key, const char *value) {
    if (!key || !value) return -1;
    cloudSettings();
    return applyCloudSetting(key, value) ? 0 : -1;
}

int OL_GetCloudCaFile(char *out, int size) {
    if (!out || size <= 0) return -1;
    const std::string ca = cloudSettings().ca();
    if (ca.size() + 1 > static_cast<size_t>(size)) return -1;
    std::memcpy(out, ca.c_str(), ca.size() + 1);
    return static_cast<int>(ca.size());
}

int OL_SetClientInfo(const OL_CLIENT_INFO *info, const char *, const char *) {
    if (!info) return -1;
    ensureCurlStarted();
    OL_CLIENT_INFO copy = *info;
    // Every field is a text: make sure each one ends inside its field.
    copy.platform[sizeof copy.platform - 1] = 0;
    copy.language[sizeof copy.language - 1] = 0;
    copy.osName[sizeof copy.osName - 1] = 0;
    copy.osVersion[sizeof copy.osVersion - 1] = 0;
    copy.appType[sizeof copy.appType - 1] = 0;
    copy.appVersion[sizeof copy.appVersion - 1] = 0;
    copy.clientId[sizeof copy.clientId - 1] = 0;
    copy.authHost[sizeof copy.authHost - 1] = 0;
    copy.authHostBackup[sizeof copy.authHostBackup - 1] = 0;
    if (!validHostText(copy.authHost) || !validHostText(copy.authHostBackup)) {
        logf(0, "cloud: the authentication host setting is no host");
        return -1;
    }
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    s.client = copy;
    return 0;
}

int OL_SetUpgradeHost(const char *host) {
    if (!host || !validHostText(host)) return -1;
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    s.upgradeHost = host;
    return 0;
}

int OL_SetOption106(int value) {
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    s.option106 = value;
    return 0;
}

namespace {

int httpRequestWith(int method, int mode, const char *path, const char *params, const std::string *accessToken,
                    char **answer) {
    if (!answer) return OL_HTTP_ERR_ARG;
    *answer = nullptr;
    if (!path) return OL_HTTP_ERR_ARG;
    HttpAnswer a;
    const int rc = cloudRequest(method, mode, path, params ? params : "", a, accessToken);
    if (rc != 0) return rc;
    char *text = static_cast<char *>(std::malloc(a.body.size() + 1));
    if (!text) return OL_HTTP_ERR_TOO_LARGE;
    std::memcpy(text, a.body.data(), a.body.size());
    text[a.body.size()] = 0;
    *answer = text;
    return 0;
}

}  // namespace

int OL_HttpRequest(int method, int mode, const char *path, const char *params, char **answer) {
    return httpRequestWith(method, mode, path, params, nullptr, answer);
}

int OL_HttpRequestWithToken(int method, int mode, const char *path, const char *params, const char *accessToken,
                            char **answer) {
    if (!accessToken) {
        if (answer) *answer = nullptr;
        return OL_HTTP_ERR_ARG;
    }
    if (std::strlen(accessToken) > OL_MAX_TOKEN_BYTES || std::strpbrk(accessToken, "\r\n")) {
        if (answer) *answer = nullptr;
        return OL_HTTP_ERR_ARG;
    }
    const std::string token(accessToken);
    return httpRequestWith(method, mode, path, params, &token, answer);
}

int OL_EncodePassword(const char *password, char *out) {
    if (!password || !out) return -1;
    OL_Start176();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(password), std::strlen(password));
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof digest; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    out[2 * sizeof digest] = 0;
    sodium_memzero(digest, sizeof digest);
    return 0;
}

int OL_UrlEncode(const char *text, char *out, int size) {
    if (!text || !out || size <= 0) return -1;
    const std::string enc = percentEncode(text);
    if (enc.size() + 1 > static_cast<size_t>(size)) return -1;
    std::memcpy(out, enc.c_str(), enc.size() + 1);
    return static_cast<int>(enc.size());
}

namespace {

// A text handed over with its length: whole, a NUL in it kept. A null
// text with a length is none (empty).
std::string wholeText(const OL_TEXT *t) {
    if (!t || !t->data || t->length <= 0) return std::string();
    return std::string(t->data, static_cast<size_t>(t->length));
}

bool holdsNul(const std::string &t) { return t.find('\0') != std::string::npos; }

// The session's texts, whole. A token that holds a NUL is refused as one
// the layer cannot hold (-1); a business domain that is empty or holds a
// NUL (a text cut there would be another address) is no address, as a
// backup domain that holds one (an empty backup is none).
int setSession(const std::string &accessToken, const std::string &refreshToken, const std::string &bizDomain,
               const std::string &bizDomainBackup, int expiresAt) {
    std::string authHost, authHostBackup;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        authHost = field(s.client.authHost, sizeof s.client.authHost);
        authHostBackup = field(s.client.authHostBackup, sizeof s.client.authHostBackup);
    }
    ensureCurlStarted();  // here, on the host's thread: the session's jobs use it on the workers
    if (accessToken.empty() || holdsNul(accessToken) || holdsNul(refreshToken)) return -1;
    if (accessToken.size() > OL_MAX_TOKEN_BYTES || refreshToken.size() > OL_MAX_TOKEN_BYTES) return -1;
    if (bizDomain.empty() || holdsNul(bizDomain) || holdsNul(bizDomainBackup)) {
        logf(1, "cloud session: a business domain that is %s is refused", bizDomain.empty() ? "empty" : "cut by a NUL");
        return OL_HTTP_ERR_BAD_HOST;
    }
    for (const std::string *domain : {&bizDomain, &bizDomainBackup}) {
        const int checked = businessDomainCheck(domain->c_str(), authHost.c_str(), authHostBackup.c_str());
        if (checked != 0) return checked;
    }
    uint64_t generation;
    bool keeper, needIot, newSession;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        const bool same = s.access == accessToken && s.refresh == refreshToken && s.biz == bizDomain &&
                          s.bizBackup == bizDomainBackup && s.expiresAt == expiresAt;
        if (same) return 0;  // the answer the layer itself renewed, handed back
        // Another access token, or a session not kept (it ended, or the host
        // stopped keeping it): a session begins, and its poll with it. The
        // layer's own renewal handed back keeps the poll it has.
        newSession = s.access != accessToken || !s.keeper;
        if (s.access != accessToken) {
            s.userInfo.clear();
            s.userName.clear();
            s.userId.clear();
        }
        s.access = accessToken;
        s.refresh = refreshToken;
        s.biz = bizDomain;
        s.bizBackup = bizDomainBackup;
        s.expiresAt = expiresAt;
        s.keeper = true;
        s.ended = false;
        s.refusedRenewAt = 0;
        generation = ++s.generation;
        keeper = s.keeper;
        needIot = s.iotToken.empty() && !s.iotInstance.empty();
    }
    logf(2, "cloud session: taken (expires at %d)", expiresAt);
    if (newSession) presenceStart();
    if (keeper) scheduleRenewal(generation);
    if (needIot) scheduleIotToken(generation);
    return 0;
}

}  // namespace

int OL_SetCloudSessionTexts(const OL_TEXT *accessToken, const OL_TEXT *refreshToken, const OL_TEXT *bizDomain,
                            const OL_TEXT *bizDomainBackup, int expiresAt) {
    return setSession(wholeText(accessToken), wholeText(refreshToken), wholeText(bizDomain),
                      wholeText(bizDomainBackup), expiresAt);
}

int OL_SetCloudSession(const char *accessToken, const char *refreshToken, const char *bizDomain,
                       const char *bizDomainBackup, const char *, int expiresAt) {
    const auto text = [](const char *t) { return std::string(t ? t : ""); };
    return setSession(text(accessToken), text(refreshToken), text(bizDomain), text(bizDomainBackup), expiresAt);
}

int OL_SetIotToken(const char *instanceId, const char *iotToken) {
    if (!instanceId) return -1;
    uint64_t generation;
    bool fetch;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        s.iotInstance = instanceId;
        s.iotToken = iotToken ? iotToken : "";
        fetch = s.iotToken.empty() && !s.access.empty() && !s.iotInstance.empty();
        generation = s.generation;
    }
    if (fetch) scheduleIotToken(generation);
    return 0;
}

int OL_SetUserInfo(const char *dataJson) {
    if (!dataJson) return -1;
    cJSON *root = cJSON_Parse(dataJson);
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        return -1;
    }
    auto text = [&](const char *k) {
        const cJSON *v = cJSON_GetObjectItemCaseSensitive(root, k);
        if (cJSON_IsString(v)) return std::string(v->valuestring);
        if (cJSON_IsNumber(v)) return integerText(v->valuedouble);
        return std::string();
    };
    std::string name = text("userName"), id = text("userId");
    if (id.empty()) id = text("id");
    cJSON_Delete(root);
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    if (s.access.empty()) return -2;
    s.userInfo = dataJson;
    s.userName = name;
    s.userId = id;
    return 0;
}

int OL_GetAccessTokenSized(char *buf, int size) {
    if (size < 0 || (size > 0 && !buf)) return -1;
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    if (size > 0) buf[0] = 0;
    if (s.access.empty()) return -1;
    const size_t n = s.access.size();
    if (static_cast<size_t>(size) > n) std::memcpy(buf, s.access.c_str(), n + 1);
    return static_cast<int>(n);
}

int OL_GetCloudSession(char *buf, int size) {
    if (size < 0 || (size > 0 && !buf)) return -1;
    std::string text;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (size > 0) buf[0] = 0;
        if (s.access.empty()) return -1;
        cJSON *o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "access_token", s.access.c_str());
        cJSON_AddStringToObject(o, "refresh_token", s.refresh.c_str());
        cJSON_AddStringToObject(o, "bizDomain", s.biz.c_str());
        cJSON_AddStringToObject(o, "bizDomainBackup", s.bizBackup.c_str());
        cJSON_AddNumberToObject(o, "expiresAt", static_cast<double>(s.expiresAt));
        char *printed = cJSON_PrintUnformatted(o);
        cJSON_Delete(o);
        if (!printed) return -1;
        text = printed;
        sodium_memzero(printed, text.size());
        cJSON_free(printed);
    }
    const size_t n = text.size();
    if (static_cast<size_t>(size) > n) std::memcpy(buf, text.c_str(), n + 1);
    sodium_memzero(&text[0], n);
    return static_cast<int>(n);
}

int OL_GetAccessToken(char *buf) {
    if (!buf) return -1;
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    buf[0] = 0;
    if (s.access.empty() || s.access.size() >= 1024) return -1;
    std::memcpy(buf, s.access.c_str(), s.access.size() + 1);
    return static_cast<int>(s.access.size());
}

int OL_GetCloudText(char *userName, char *userId, char *ownerKey) {
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    if (s.access.empty() || s.userInfo.empty()) return -2;
    if (userName) copyField(userName, 256, s.userName);
    if (userId) copyField(userId, 256, s.userId);
    if (ownerKey) copyField(ownerKey, 256, s.userId.empty() ? s.userName : s.userId);
    return 0;
}

int OL_Call154(void) {
    uint64_t generation;
    bool needIot, restart;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (s.access.empty()) return 0;  // a local login: nothing to keep
        // A session the cloud refused stays ended: only a new one is kept.
        if (s.ended) return 0;
        restart = !s.keeper;
        s.keeper = true;
        generation = s.generation;
        needIot = s.iotToken.empty() && !s.iotInstance.empty();
    }
    if (restart) presenceStart();
    scheduleRenewal(generation);
    if (needIot) scheduleIotToken(generation);
    return 0;
}

int OL_Call198(void) {
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        s.keeper = false;
        presenceStopLocked(s);
    }
    worker().cancel("renew");
    worker().cancel("iot");
    presenceWorker().cancel("presence");
    devicesStopAll();
    return 0;
}

int OL_CloudLogout(void) {
    {
        std::lock_guard<std::mutex> d(tokenDelivery());
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        clearSession(s);
    }
    worker().cancel("renew");
    worker().cancel("iot");
    presenceWorker().cancel("presence");
    cancelInFlight();
    devicesStopAll();
    devicesForgetSession();
    logf(2, "cloud session: logged out");
    return 0;
}

int OL_SetCloudDeviceList(const char *json) {
    if (!json) return -1;
    bool ok = false;
    devicesSetList(json, ok);
    return ok ? 0 : -1;
}

int OL_MergeCloudDeviceList(const char *json) {
    if (!json) return -1;
    bool ok = false;
    devicesSetList(json, ok, false);
    return ok ? 0 : -1;
}

int OL_BuildPushUrl(const char *host, int port, const char *token, const char *clientId, char *out, int size) {
    if (!host || !*host || !token || !clientId || !out || size <= 0 || port <= 0 || port > 65535) return -1;
    for (const char *p = host; *p; ++p) {
        const char c = *p;
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return -1;
    }
    const bool plain = cloudSettings().plainWs.load();
    const std::string url = std::string(plain ? "ws://" : "wss://") + host + ":" + std::to_string(port) +
                            "?token=" + percentEncode(token) + "&clientId=" + percentEncode(clientId);
    if (url.size() + 1 > static_cast<size_t>(size)) return -1;
    std::memcpy(out, url.c_str(), url.size() + 1);
    return static_cast<int>(url.size());
}

}  // extern "C"
