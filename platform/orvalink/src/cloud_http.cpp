#include "cloud_http.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core.h"

namespace orvalink {
namespace cloud {

namespace {

constexpr size_t kMaxAnswer = 16u << 20;

std::atomic<uint64_t> g_cancelEpoch{1};

bool parseInt(const std::string &v, long lo, long hi, int &out) {
    if (v.empty() || v.size() > 10) return false;
    char *end = nullptr;
    long x = std::strtol(v.c_str(), &end, 10);
    if (!end || *end || x < lo || x > hi) return false;
    out = static_cast<int>(x);
    return true;
}

CloudSettings &rawSettings() {
    static CloudSettings s;
    return s;
}

struct Transfer {
    std::string body;
    bool tooLarge = false;
    uint64_t epoch = 0;
};

size_t onData(char *data, size_t size, size_t n, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t len = size * n;
    if (t->body.size() + len > kMaxAnswer) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, len);
    return len;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto *t = static_cast<Transfer *>(user);
    return g_cancelEpoch.load() != t->epoch ? 1 : 0;
}

bool hostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == ':' || c == '[' ||
           c == ']';
}

}  // namespace

CloudSettings &cloudSettings() {
    static std::once_flag env;
    std::call_once(env, [] {
        static const char *keys[] = {"http.connect_timeout_ms", "http.timeout_ms", "http.ca_file",
                                     "session.refresh_margin_s", "session.min_renew_gap_s",
                                     "push.plain_ws", "presence.poll_ms"};
        for (const char *k : keys) {
            std::string name = "ORVALINK_CLOUD_";
            for (const char *p = k; *p; ++p)
                name.push_back(*p == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
            if (const char *v = std::getenv(name.c_str())) applyCloudSetting(k, v);
        }
    });
    return rawSettings();
}

bool applyCloudSetting(const std::string &key, const std::string &value) {
    CloudSettings &s = rawSettings();
    int v = 0;
    if (key == "http.connect_timeout_ms") {
        if (!parseInt(value, 50, 600000, v)) return false;
        s.connectTimeoutMs = v;
    } else if (key == "http.timeout_ms") {
        if (!parseInt(value, 50, 3600000, v)) return false;
        s.timeoutMs = v;
    } else if (key == "session.refresh_margin_s") {
        if (!parseInt(value, 0, 86400, v)) return false;
        s.refreshMarginS = v;
    } else if (key == "session.min_renew_gap_s") {
        if (!parseInt(value, 1, 86400, v)) return false;
        s.minRenewGapS = v;
    } else if (key == "push.plain_ws") {
        if (value != "0" && value != "1") return false;
        s.plainWs = value == "1";
    } else if (key == "presence.poll_ms") {
        if (!parseInt(value, 0, 3600000, v) || (v > 0 && v < 50)) return false;
        s.presencePollMs = v;
    } else if (key == "http.ca_file") {
        std::lock_guard<std::mutex> l(s.mutex);
        s.caFile = value;
    } else {
        return false;
    }
    return true;
}

bool baseUrlOf(const std::string &host, std::string &base) {
    base.clear();
    if (host.empty() || host.size() > 1024) return false;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    std::string rest;
    std::string scheme;
    const size_t sep = host.find("://");
    if (sep == std::string::npos) {
        scheme = "https";
        rest = host;
    } else {
        scheme = host.substr(0, sep);
        for (auto &c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "http" && scheme != "https") return false;
        rest = host.substr(sep + 3);
    }
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty()) return false;
    // An authority, optionally followed by a base path; no query, fragment or user info.
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    if (authority.empty()) return false;
    for (char c : authority)
        if (!hostChar(c)) return false;
    if (slash != std::string::npos) {
        for (char c : rest.substr(slash))
            if (c == '?' || c == '#' || c == '@' || c == '\\') return false;
    }
    base = scheme + "://" + rest;
    return true;
}

void cancelInFlight() { ++g_cancelEpoch; }

std::string maskedUrl(const std::string &url) {
    const size_t q = url.find('?');
    if (q == std::string::npos) return url;
    std::string out = url.substr(0, q + 1);
    size_t i = q + 1;
    while (i <= url.size()) {
        size_t amp = url.find('&', i);
        if (amp == std::string::npos) amp = url.size();
        const std::string item = url.substr(i, amp - i);
        const size_t eq = item.find('=');
        out += (eq == std::string::npos ? item : item.substr(0, eq)) + "=***";
        if (amp < url.size()) out += "&";
        i = amp + 1;
    }
    return out;
}

void ensureCurlStarted() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpAnswer httpPerform(const char *method, const std::string &url, const std::string &body,
                       const std::vector<std::string> &headers) {
    ensureCurlStarted();
    HttpAnswer a;
    CURL *curl = curl_easy_init();
    if (!curl) {
        a.rc = OL_HTTP_ERR_CONNECT;
        return a;
    }
    Transfer t;
    t.epoch = g_cancelEpoch.load();
    CloudSettings &s = cloudSettings();
    struct curl_slist *list = nullptr;
    for (const auto &h : headers) list = curl_slist_append(list, h.c_str());
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeoutMs.load()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(s.timeoutMs.load()));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string ca = s.ca();
    if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (std::strcmp(method, "POST") == 0) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
        a.body = std::move(t.body);
        a.rc = a.body.empty() ? OL_HTTP_ERR_EMPTY : 0;
    } else if (t.tooLarge) {
        a.rc = OL_HTTP_ERR_TOO_LARGE;
    } else {
        switch (rc) {
        case CURLE_ABORTED_BY_CALLBACK:
            a.rc = OL_HTTP_ERR_CANCELLED;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            a.rc = OL_HTTP_ERR_TIMEOUT;
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            a.rc = OL_HTTP_ERR_TLS;
            break;
        default:
            a.rc = OL_HTTP_ERR_CONNECT;
        }
        logf(2, "http %s %s: %s", method, maskedUrl(url).c_str(), curl_easy_strerror(rc));
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return a;
}

Worker::~Worker() { stop(); }

void Worker::post(const std::string &tag, int delayMs, std::function<void()> job) {
    std::lock_guard<std::mutex> l(m_);
    if (stopping_) return;
    if (!running_) {
        running_ = true;
        thread_ = std::thread([this] { run(); });
    }
    jobs_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs),
                  Job{tag, std::move(job)});
    cv_.notify_all();
}

void Worker::cancel(const std::string &tag) {
    std::lock_guard<std::mutex> l(m_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->second.tag == tag)
            it = jobs_.erase(it);
        else
            ++it;
    }
}

void Worker::cancelAllAndWait(int timeoutMs) {
    std::unique_lock<std::mutex> l(m_);
    jobs_.clear();
    if (std::this_thread::get_id() == thread_.get_id()) return;
    cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return !busy_; });
    jobs_.clear();  // what the finished job queued
}

bool Worker::idle(int timeoutMs) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return jobs_.empty() && !busy_; });
}

void Worker::stop() {
    std::thread t;
    {
        std::lock_guard<std::mutex> l(m_);
        stopping_ = true;
        jobs_.clear();
        t = std::move(thread_);
        running_ = false;
    }
    cv_.notify_all();
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
    std::lock_guard<std::mutex> l(m_);
    stopping_ = false;
}

void Worker::run() {
    std::unique_lock<std::mutex> l(m_);
    while (!stopping_) {
        if (jobs_.empty()) {
            cv_.wait(l, [&] { return stopping_ || !jobs_.empty(); });
            continue;
        }
        auto first = jobs_.begin();
        const auto due = first->first;  // a copy: the job may be cancelled while waiting
        if (due > std::chrono::steady_clock::now()) {
            cv_.wait_until(l, due);
            continue;
        }
        Job job = std::move(first->second);
        jobs_.erase(first);
        busy_ = true;
        l.unlock();
        job.fn();
        l.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

Worker &worker() {
    // Never destroyed: jobs may still be queued when the process exits.
    static Worker *w = new Worker;
    return *w;
}

}  // namespace cloud
}  // namespace orvalink
