#include "cloud_http.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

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

namespace {

// Requests reuse their connection: a GET takes the kept multi handle (whose
// connection cache holds the connections it opened, one to each host it
// asked, and keeps them open between requests) and gives it back. One
// handle serves one request at a time; a GET that finds none idle (another
// request is running) makes one. Only one handle is kept idle: a handle
// given back while another is idle is closed with its connections, so once
// a burst of parallel requests has ended one connection to each host
// stays. A POST runs on a handle of its own that is closed with its
// connection after the answer (see httpPerform). A transfer waits in
// curl_multi_poll, which cancelInFlight() wakes.
//
// A kept connection the cloud closes (its idle close) while no request runs
// is closed here at once, not as the next request starts (which may be long
// after: a client at its sign-in that asks nothing): each handle's sockets
// are opened and closed through libcurl's socket callbacks, so the pool
// knows them, and a thread of the pool waits on the sockets of the idle
// handle. An idle connection that turns readable (the cloud's close, or
// anything else it sends unasked) is of no further use, as libcurl itself
// counts it; the idle handle is closed with its connections.
class ConnectionPool {
public:
    // kept: a handle from (and for) the pool; else one for a single request.
    CURLM *take(bool kept) {
        std::lock_guard<std::mutex> l(m_);
        CURLM *h = nullptr;
        if (kept && !idle_.empty()) {
            h = idle_.back().handle;
            idle_.pop_back();
            wakeWatchLocked();  // its sockets are the request's now
        } else {
            h = curl_multi_init();
            if (!h) return nullptr;
            curl_multi_setopt(h, CURLMOPT_MAXCONNECTS, 4L);
            sockets_[h] = std::make_shared<Sockets>();
        }
        busy_.push_back(h);
        return h;
    }
    // The socket book of a handle taken and not given back yet.
    void *socketsOf(CURLM *h) {
        std::lock_guard<std::mutex> l(m_);
        auto it = sockets_.find(h);
        return it == sockets_.end() ? nullptr : it->second.get();
    }
    // keep: the handle goes back to the pool; else it is closed.
    void give(CURLM *h, bool keep) {
        std::vector<CURLM *> closing;
        {
            std::lock_guard<std::mutex> l(m_);
            for (auto it = busy_.begin(); it != busy_.end(); ++it)
                if (*it == h) {
                    busy_.erase(it);
                    break;
                }
            if (keep) {
                // The one given back now is kept: its connections were used last.
                for (const Idle &i : idle_) closing.push_back(i.handle);
                idle_.clear();
                idle_.push_back(Idle{h, ++serial_});
                startWatchLocked();
                wakeWatchLocked();
            } else {
                closing.push_back(h);
            }
        }
        for (CURLM *c : closing) cleanup(c);
    }
    void wakeAll() {
        std::lock_guard<std::mutex> l(m_);
        for (CURLM *h : busy_) curl_multi_wakeup(h);
    }
    // Closes the kept connections (no request runs: OL_Cleanup, after the workers stopped).
    void closeIdle() {
        std::vector<CURLM *> idle;
        {
            std::lock_guard<std::mutex> l(m_);
            for (const Idle &i : idle_) idle.push_back(i.handle);
            idle_.clear();
            wakeWatchLocked();
        }
        for (CURLM *h : idle) cleanup(h);
    }
    // Ends the watching thread (the process ends; the transfers were
    // cancelled). The kept connections stay for the process's end.
    void stopWatch() {
        std::thread t;
        {
            std::lock_guard<std::mutex> l(m_);
            stopping_ = true;
            wakeWatchLocked();
            t = std::move(watch_);
        }
        if (t.joinable()) t.join();
    }

    // The sockets of one handle's connections, as libcurl opens and closes them.
    struct Sockets {
        std::mutex m;
        std::vector<curl_socket_t> open;
    };
    static curl_socket_t openSocket(void *user, curlsocktype, struct curl_sockaddr *address) {
        const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd == CURL_SOCKET_BAD || !user) return fd;
        auto *book = static_cast<Sockets *>(user);
        std::lock_guard<std::mutex> l(book->m);
        book->open.push_back(fd);
        return fd;
    }
    static int closeSocket(void *user, curl_socket_t fd) {
        if (user) {
            auto *book = static_cast<Sockets *>(user);
            std::lock_guard<std::mutex> l(book->m);
            for (auto it = book->open.begin(); it != book->open.end(); ++it)
                if (*it == fd) {
                    book->open.erase(it);
                    break;
                }
        }
        return ::close(fd);
    }

private:
    struct Idle {
        CURLM *handle;
        uint64_t serial;  // moves with every give: a stale look names no handle kept since
    };

    // Closes a handle with its connections. Its socket book leaves the pool
    // first (a handle made meanwhile at the same address gets a book of its
    // own) and lives until the connections' close callbacks are done with
    // it. Outside the lock: closing a TLS connection sends its close notice.
    void cleanup(CURLM *h) {
        std::shared_ptr<Sockets> book;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = sockets_.find(h);
            if (it != sockets_.end()) {
                book = std::move(it->second);
                sockets_.erase(it);
            }
        }
        curl_multi_cleanup(h);
    }

    void wakeWatchLocked() {
        if (wakeFd_ < 0) return;
        const uint64_t one = 1;
        ssize_t n = ::write(wakeFd_, &one, sizeof one);
        (void)n;
    }
    void startWatchLocked() {
        if (watch_.joinable() || stopping_) return;
        if (wakeFd_ < 0) wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) return;  // kept connections are then closed as the next request starts
        watch_ = std::thread([this] { watch(); });
    }

    // Waits on the idle handle's sockets; a readable one closes the handle.
    void watch() {
        for (;;) {
            std::vector<pollfd> fds{pollfd{wakeFd_, POLLIN, 0}};
            uint64_t serial = 0;
            {
                std::lock_guard<std::mutex> l(m_);
                if (stopping_) return;
                if (!idle_.empty()) {
                    serial = idle_.back().serial;
                    auto it = sockets_.find(idle_.back().handle);
                    if (it != sockets_.end()) {
                        std::lock_guard<std::mutex> b(it->second->m);
                        for (curl_socket_t fd : it->second->open) fds.push_back(pollfd{fd, POLLIN | POLLRDHUP, 0});
                    }
                }
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[0].revents) {
                uint64_t count;
                while (::read(wakeFd_, &count, sizeof count) > 0) {
                }
                continue;  // the idle handle changed: look again
            }
            bool closed = false;
            for (size_t i = 1; i < fds.size(); ++i) closed = closed || fds[i].revents != 0;
            if (!closed) continue;
            CURLM *h = nullptr;
            {
                std::lock_guard<std::mutex> l(m_);
                if (!idle_.empty() && idle_.back().serial == serial) {
                    h = idle_.back().handle;
                    idle_.pop_back();
                }
            }
            if (h) {
                logf(3, "cloud http: a kept connection the cloud closed is closed");
                cleanup(h);
            }
        }
    }

    std::mutex m_;
    std::vector<Idle> idle_;
    std::vector<CURLM *> busy_;
    std::map<CURLM *, std::shared_ptr<Sockets>> sockets_;
    uint64_t serial_ = 0;
    int wakeFd_ = -1;
    bool stopping_ = false;
    std::thread watch_;
};

ConnectionPool &pool() {
    static ConnectionPool *p = new ConnectionPool;  // never destroyed: used until the workers stop at exit
    return *p;
}

std::atomic<bool> g_exiting{false};

// The workers the layer started; stopped as the process ends.
std::mutex &workersMutex() {
    static std::mutex *m = new std::mutex;
    return *m;
}
std::vector<Worker *> &workers() {
    static std::vector<Worker *> *w = new std::vector<Worker *>;
    return *w;
}

// Runs as the process ends (registered right after libcurl's start, so
// before libcurl's and OpenSSL's own handlers run): nothing of the layer's
// cloud half runs past it. The transfers in flight are woken and end as
// cancelled; the workers are stopped and joined.
void stopAtExit() {
    g_exiting = true;
    cancelInFlight();
    std::vector<Worker *> all;
    {
        std::lock_guard<std::mutex> l(workersMutex());
        all = workers();
    }
    for (Worker *w : all) w->stopForExit(2000);
    pool().stopWatch();
}

}  // namespace

void ensureCurlStarted() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::atexit(stopAtExit);
    });
}

void closeKeptConnections() { pool().closeIdle(); }

void cancelInFlight() {
    ++g_cancelEpoch;
    pool().wakeAll();
}

HttpAnswer httpPerform(const char *method, const std::string &url, const std::string &body,
                       const std::vector<std::string> &headers) {
    HttpAnswer a;
    if (g_exiting) {
        a.rc = OL_HTTP_ERR_CANCELLED;
        return a;
    }
    // Started by the layer's start on the host's thread; here only for a
    // host that calls a request first, on its own thread too.
    ensureCurlStarted();
    Transfer t;
    t.epoch = g_cancelEpoch.load();
    const bool post = std::strcmp(method, "POST") == 0;
    CURLM *multi = pool().take(!post);
    CURL *curl = multi ? curl_easy_init() : nullptr;
    if (!curl) {
        if (multi) pool().give(multi, false);
        a.rc = OL_HTTP_ERR_CONNECT;
        return a;
    }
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
    // The handle's connections are known to the pool, which closes a kept
    // one the cloud closed while no request runs.
    void *book = pool().socketsOf(multi);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &ConnectionPool::openSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, book);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &ConnectionPool::closeSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, book);
    if (post) {
        // A change goes out once: on a kept connection that the cloud closed
        // without an answer, libcurl sends the request again on a new one,
        // so a POST opens a connection of its own, on a handle of its own,
        // and that connection is closed after its answer (never kept, where
        // no request would use it again while the cloud's idle close leaves
        // it half closed).
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    CURLcode rc = CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi, curl) == CURLM_OK) {
        bool done = false;
        while (!done) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            int queued = 0;
            while (CURLMsg *msg = curl_multi_info_read(multi, &queued))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) {
                    rc = msg->data.result;
                    done = true;
                }
            if (done) break;
            if (g_cancelEpoch.load() != t.epoch) {
                rc = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            // At most a second between two looks: curl's own timers are kept
            // by the poll's time-out too.
            if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
        }
        curl_multi_remove_handle(multi, curl);
    }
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
    pool().give(multi, !post);
    return a;
}

Worker::~Worker() { stop(); }

void Worker::post(const std::string &tag, int delayMs, std::function<void()> job) {
    // The first job's post comes from the host's thread: libcurl starts
    // there, never on the worker.
    ensureCurlStarted();
    std::lock_guard<std::mutex> l(m_);
    if (stopping_ || g_exiting) return;
    if (!registered_) {
        registered_ = true;
        std::lock_guard<std::mutex> w(workersMutex());
        workers().push_back(this);
    }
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

void Worker::stopForExit(int timeoutMs) {
    std::thread t;
    {
        std::unique_lock<std::mutex> l(m_);
        stopping_ = true;
        jobs_.clear();
        cv_.notify_all();
        if (thread_.get_id() == std::this_thread::get_id()) return;  // the process ends from a job of its own
        // The transfers were cancelled: a running job returns soon.
        const bool returned = cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return !busy_; });
        t = std::move(thread_);
        running_ = false;
        if (!returned) {  // nothing more can be done for it; no new job starts
            if (t.joinable()) t.detach();
            return;
        }
    }
    if (t.joinable()) t.join();
}

// Never destroyed: they are stopped at exit (stopAtExit) before the
// libraries they use end.
Worker &worker() {
    static Worker *w = new Worker;
    return *w;
}

Worker &presenceWorker() {
    static Worker *w = new Worker;
    return *w;
}

}  // namespace cloud
}  // namespace orvalink
