#include "orvalink/wire.h"

#include <arpa/inet.h>
#include <cjson/cJSON.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sodium.h>
#include <tinyxml.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace orvalink::wire {

namespace {

void put16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void putDouble(uint8_t *p, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
double getDouble(const uint8_t *p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

void ensureSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) abort();
    });
}

}  // namespace

void encodeHeader(uint8_t *out, const Header &h) {
    put32(out, kMagic);
    put16(out + 4, kVersion);
    put16(out + 6, h.type);
    put32(out + 8, h.requestId);
    put32(out + 12, h.bodyLength);
}

bool decodeHeader(const uint8_t *in, uint32_t maxBody, Header &h, std::string &error) {
    if (get32(in) != kMagic) {
        error = "bad magic";
        return false;
    }
    if (get16(in + 4) != kVersion) {
        error = "unsupported protocol version " + std::to_string(get16(in + 4));
        return false;
    }
    h.type = get16(in + 6);
    h.requestId = get32(in + 8);
    h.bodyLength = get32(in + 12);
    if (h.bodyLength > maxBody) {
        error = "body of " + std::to_string(h.bodyLength) + " bytes exceeds " + std::to_string(maxBody);
        return false;
    }
    return true;
}

std::vector<uint8_t> buildMessage(uint16_t type, uint32_t requestId, const void *body, size_t length) {
    std::vector<uint8_t> out(kHeaderSize + length);
    Header h;
    h.type = type;
    h.requestId = requestId;
    h.bodyLength = static_cast<uint32_t>(length);
    encodeHeader(out.data(), h);
    if (length) std::memcpy(out.data() + kHeaderSize, body, length);
    return out;
}

std::vector<uint8_t> buildMessage(uint16_t type, uint32_t requestId, const std::string &jsonBody) {
    return buildMessage(type, requestId, jsonBody.data(), jsonBody.size());
}

void encodeMediaFrameHead(uint8_t *out, const MediaFrame &f) {
    out[0] = f.dataType;
    out[1] = f.keyFlag;
    put16(out + 2, f.channel);
    put32(out + 4, f.frameType);
    putDouble(out + 8, f.timeStamp);
    put32(out + 16, f.payloadLength);
}

bool decodeMediaFrame(const uint8_t *body, size_t bodyLength, MediaFrame &f, std::string &error) {
    if (bodyLength < kMediaFrameHead) {
        error = "media frame shorter than its head";
        return false;
    }
    f.dataType = body[0];
    f.keyFlag = body[1];
    f.channel = get16(body + 2);
    f.frameType = get32(body + 4);
    f.timeStamp = getDouble(body + 8);
    f.payloadLength = get32(body + 16);
    if (static_cast<size_t>(f.payloadLength) != bodyLength - kMediaFrameHead) {
        error = "media payload length " + std::to_string(f.payloadLength) + " does not match the body (" +
                std::to_string(bodyLength - kMediaFrameHead) + ")";
        return false;
    }
    if (f.dataType > 1) {
        error = "unknown media data type " + std::to_string(f.dataType);
        return false;
    }
    f.payload = body + kMediaFrameHead;
    return true;
}

std::vector<uint8_t> encodeTalkBody(const TalkData &t) {
    std::vector<uint8_t> out(kTalkHead + t.payloadLength);
    put32(out.data(), static_cast<uint32_t>(t.sequence));
    put32(out.data() + 4, t.timeStamp);
    put16(out.data() + 8, t.sequence16);
    put16(out.data() + 10, 0);
    put32(out.data() + 12, t.payloadLength);
    if (t.payloadLength) std::memcpy(out.data() + kTalkHead, t.payload, t.payloadLength);
    return out;
}

bool decodeTalkData(const uint8_t *body, size_t bodyLength, TalkData &t, std::string &error) {
    if (bodyLength < kTalkHead) {
        error = "talk frame shorter than its head";
        return false;
    }
    t.sequence = static_cast<int32_t>(get32(body));
    t.timeStamp = get32(body + 4);
    t.sequence16 = get16(body + 8);
    t.payloadLength = get32(body + 12);
    if (static_cast<size_t>(t.payloadLength) != bodyLength - kTalkHead) {
        error = "talk payload length does not match the body";
        return false;
    }
    t.payload = body + kTalkHead;
    return true;
}

std::string loginMac(const std::string &password, const uint8_t *nonce, size_t nonceLength, const std::string &user) {
    ensureSodium();
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char *>(password.data()), password.size());
    crypto_auth_hmacsha256_update(&st, nonce, nonceLength);
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char *>(user.data()), user.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&st, mac);
    sodium_memzero(&st, sizeof st);
    return toHex(mac, sizeof mac);
}

std::string searchChangeMac(const std::string &password, const std::string &tokenHex, const std::string &what) {
    ensureSodium();
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char *>(password.data()), password.size());
    const std::string message = tokenHex + "\n" + what;
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char *>(message.data()), message.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&st, mac);
    sodium_memzero(&st, sizeof st);
    return toHex(mac, sizeof mac);
}

std::string netChangeText(const std::string &deviceId, bool dhcp, const std::string &ip, const std::string &mask,
                          const std::string &gateway, const std::string &dns1, const std::string &dns2, int fullNetcom) {
    std::string text = "modify\n" + deviceId + "\n" + (dhcp ? "1" : "0") + "\n" + ip + "\n" + mask + "\n" + gateway +
                       "\n" + dns1 + "\n" + dns2;
    if (fullNetcom >= 0) text += std::string("\nfullnetcom=") + (fullNetcom ? "1" : "0");
    return text;
}

std::string restoreText(const std::string &deviceId) { return "restore\n" + deviceId; }

bool validUtf8(const std::string &s) {
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const unsigned char *end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        if (size_t(end - p) <= n) return false;
        for (size_t i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

std::string xmlAttribute(const std::string &xml, const char *name, bool *found) {
    if (found) *found = false;
    if (!name || !*name) return std::string();
    // TinyXML steps over a UTF-8 sequence by its lead byte's length, also
    // past the end of a text whose last sequence is cut: a text that is not
    // well-formed UTF-8 (a device's 8-bit code page, or damage) is read byte
    // by byte instead, which also hands such bytes back as they came.
    const TiXmlEncoding encoding = validUtf8(xml) ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
    TiXmlDocument doc;
    doc.Parse(xml.c_str(), nullptr, encoding);
    const TiXmlElement *root = doc.Error() ? nullptr : doc.RootElement();
    TiXmlDocument head;
    if (!root) {
        // Cut or damaged: the first tag, closed, still names its attributes.
        const size_t open = xml.find('<');
        const size_t close = open == std::string::npos ? std::string::npos : xml.find('>', open);
        if (close == std::string::npos) return std::string();
        std::string tag = xml.substr(open, close - open);
        if (!tag.empty() && tag.back() == '/') tag.pop_back();
        tag += "/>";
        head.Parse(tag.c_str(), nullptr, encoding);
        root = head.Error() ? nullptr : head.RootElement();
    }
    const char *value = root ? root->Attribute(name) : nullptr;
    if (!value) return std::string();
    if (found) *found = true;
    return value;
}

std::string sha256Hex(const void *data, size_t length) {
    ensureSodium();
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, static_cast<const unsigned char *>(data), length);
    return toHex(out, sizeof out);
}

bool constantTimeEqual(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    ensureSodium();
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string toHex(const uint8_t *data, size_t length) {
    static const char *digits = "0123456789abcdef";
    std::string s;
    s.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 15]);
    }
    return s;
}

bool fromHex(const std::string &hex, std::vector<uint8_t> &out) {
    if (hex.size() % 2) return false;
    out.clear();
    out.reserve(hex.size() / 2);
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        int a = nib(hex[i]), b = nib(hex[i + 1]);
        if (a < 0 || b < 0) return false;
        out.push_back(static_cast<uint8_t>(a * 16 + b));
    }
    return true;
}

void randomBytes(uint8_t *out, size_t length) {
    ensureSodium();
    randombytes_buf(out, length);
}

int connectTcp(const std::string &host, int port, int timeoutMs, std::string &error) {
    if (port <= 0 || port > 65535) {
        error = "bad port";
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res);
    if (rc != 0 || !res) {
        error = std::string("cannot resolve host: ") + gai_strerror(rc);
        return -1;
    }
    int fd = socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(res);
        error = std::string("socket: ") + strerror(errno);
        return -1;
    }
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    rc = ::connect(fd, res->ai_addr, res->ai_addrlen);
    freeaddrinfo(res);
    if (rc < 0 && errno != EINPROGRESS) {
        error = std::string("connect: ") + strerror(errno);
        ::close(fd);
        return -1;
    }
    if (rc < 0) {
        pollfd p{fd, POLLOUT, 0};
        int pr;
        do {
            pr = ::poll(&p, 1, timeoutMs);
        } while (pr < 0 && errno == EINTR);
        if (pr <= 0) {
            error = pr == 0 ? "connect timed out" : std::string("poll: ") + strerror(errno);
            ::close(fd);
            return -1;
        }
        int soerr = 0;
        socklen_t len = sizeof soerr;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len);
        if (soerr != 0) {
            error = std::string("connect: ") + strerror(soerr);
            ::close(fd);
            return -1;
        }
    }
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    setNoDelay(fd);
    return fd;
}

static int bindSocket(int type, const std::string &host, int port, int &boundPort, std::string &error) {
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + strerror(errno);
        return -1;
    }
    // A listening port is taken again at once after a restart. A UDP socket
    // bound to port 0 with SO_REUSEADDR, though, can be handed a port another
    // such socket holds (another program's search socket, say), and datagrams
    // meant for one then reach the other: only a port asked for by number is
    // shared.
    int one = 1;
    if (type == SOCK_STREAM || port != 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
        error = "bad bind address " + host;
        ::close(fd);
        return -1;
    }
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) < 0) {
        error = std::string("bind: ") + strerror(errno);
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    boundPort = ntohs(a.sin_port);
    return fd;
}

int listenTcp(const std::string &host, int port, int &boundPort, std::string &error) {
    int fd = bindSocket(SOCK_STREAM, host, port, boundPort, error);
    if (fd < 0) return -1;
    if (::listen(fd, 128) < 0) {
        error = std::string("listen: ") + strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

int bindUdp(const std::string &host, int port, int &boundPort, std::string &error) {
    return bindSocket(SOCK_DGRAM, host, port, boundPort, error);
}

void setSendTimeout(int fd, int timeoutMs) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void setRecvTimeout(int fd, int timeoutMs) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

void setNoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool sendAll(int fd, const void *data, size_t length) {
    const char *p = static_cast<const char *>(data);
    while (length > 0) {
        ssize_t n = ::send(fd, p, length, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

int waitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return -1;
    return rc > 0 ? 1 : 0;
}

bool recvAll(int fd, void *data, size_t length) {
    char *p = static_cast<char *>(data);
    while (length > 0) {
        ssize_t n = ::recv(fd, p, length, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool readMessage(int fd, uint32_t maxBody, Header &h, std::vector<uint8_t> &body, std::string &error) {
    uint8_t head[kHeaderSize];
    if (!recvAll(fd, head, sizeof head)) {
        error = "connection closed";
        return false;
    }
    if (!decodeHeader(head, maxBody, h, error)) return false;
    body.resize(h.bodyLength);
    if (h.bodyLength && !recvAll(fd, body.data(), h.bodyLength)) {
        error = "connection closed inside a message";
        return false;
    }
    return true;
}

void closeFd(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void shutdownFd(int fd) {
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

bool splitHostPort(const std::string &text, std::string &host, int &port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        host = text;
        return !host.empty();
    }
    host = text.substr(0, colon);
    const std::string p = text.substr(colon + 1);
    if (host.empty() || p.empty() || p.size() > 5) return false;
    int v = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v <= 0 || v > 65535) return false;
    port = v;
    return true;
}

// ---- Json ----

Json::Json() : p_(cJSON_CreateObject()) {}
Json::~Json() {
    if (p_) cJSON_Delete(static_cast<cJSON *>(p_));
}
Json::Json(Json &&o) noexcept : p_(o.p_) { o.p_ = nullptr; }
Json &Json::operator=(Json &&o) noexcept {
    if (this != &o) {
        if (p_) cJSON_Delete(static_cast<cJSON *>(p_));
        p_ = o.p_;
        o.p_ = nullptr;
    }
    return *this;
}

Json Json::parse(const void *data, size_t length) {
    cJSON *j = cJSON_ParseWithLength(static_cast<const char *>(data), length);
    if (j && !cJSON_IsObject(j)) {
        cJSON_Delete(j);
        j = nullptr;
    }
    return Json(static_cast<void *>(j));
}

static cJSON *item(void *p, const char *key) {
    return p ? cJSON_GetObjectItemCaseSensitive(static_cast<cJSON *>(p), key) : nullptr;
}

bool Json::has(const char *key) const { return item(p_, key) != nullptr; }

long long Json::getInt(const char *key, long long fallback) const {
    cJSON *i = item(p_, key);
    if (!i || !cJSON_IsNumber(i)) return fallback;
    double d = i->valuedouble;
    if (d > 9.0e15 || d < -9.0e15) return fallback;
    return static_cast<long long>(d);
}

int Json::getInt32(const char *key, int fallback, int invalid) const {
    cJSON *i = item(p_, key);
    if (!i) return fallback;
    if (!cJSON_IsNumber(i)) return invalid;
    const double d = i->valuedouble;
    if (!(d >= INT32_MIN && d <= INT32_MAX) || d != std::floor(d)) return invalid;
    return static_cast<int>(d);
}

double Json::getDouble(const char *key, double fallback) const {
    cJSON *i = item(p_, key);
    return (i && cJSON_IsNumber(i)) ? i->valuedouble : fallback;
}

bool Json::getBool(const char *key, bool fallback) const {
    cJSON *i = item(p_, key);
    if (!i) return fallback;
    if (cJSON_IsBool(i)) return cJSON_IsTrue(i);
    if (cJSON_IsNumber(i)) return i->valuedouble != 0;
    return fallback;
}

std::string Json::getString(const char *key, const std::string &fallback) const {
    cJSON *i = item(p_, key);
    return (i && cJSON_IsString(i) && i->valuestring) ? std::string(i->valuestring) : fallback;
}

Json &Json::set(const char *key, long long value) {
    if (p_) {
        cJSON_DeleteItemFromObjectCaseSensitive(static_cast<cJSON *>(p_), key);
        cJSON_AddNumberToObject(static_cast<cJSON *>(p_), key, static_cast<double>(value));
    }
    return *this;
}
Json &Json::set(const char *key, double value) {
    if (p_) {
        cJSON_DeleteItemFromObjectCaseSensitive(static_cast<cJSON *>(p_), key);
        cJSON_AddNumberToObject(static_cast<cJSON *>(p_), key, value);
    }
    return *this;
}
Json &Json::set(const char *key, bool value) {
    if (p_) {
        cJSON_DeleteItemFromObjectCaseSensitive(static_cast<cJSON *>(p_), key);
        cJSON_AddBoolToObject(static_cast<cJSON *>(p_), key, value);
    }
    return *this;
}
Json &Json::set(const char *key, const std::string &value) {
    if (p_) {
        cJSON_DeleteItemFromObjectCaseSensitive(static_cast<cJSON *>(p_), key);
        cJSON_AddStringToObject(static_cast<cJSON *>(p_), key, value.c_str());
    }
    return *this;
}
Json &Json::setObject(const char *key, Json &&c) {
    if (p_ && c.p_) {
        cJSON_DeleteItemFromObjectCaseSensitive(static_cast<cJSON *>(p_), key);
        cJSON_AddItemToObject(static_cast<cJSON *>(p_), key, static_cast<cJSON *>(c.p_));
        c.p_ = nullptr;
    }
    return *this;
}

Json Json::child(const char *key) const {
    cJSON *i = item(p_, key);
    if (!i || !cJSON_IsObject(i)) return Json(static_cast<void *>(nullptr));
    return Json(static_cast<void *>(cJSON_Duplicate(i, 1)));
}

std::string Json::dump() const {
    if (!p_) return "{}";
    char *s = cJSON_PrintUnformatted(static_cast<cJSON *>(p_));
    std::string out = s ? s : "{}";
    cJSON_free(s);
    return out;
}

}  // namespace orvalink::wire
