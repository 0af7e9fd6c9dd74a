#include "core.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvalink {

namespace {

bool parseInt(const std::string &v, int lo, int hi, int &out) {
    if (v.empty() || v.size() > 10) return false;
    char *end = nullptr;
    long x = std::strtol(v.c_str(), &end, 10);
    if (!end || *end != '\0' || x < lo || x > hi) return false;
    out = static_cast<int>(x);
    return true;
}

Settings &rawSettings() {
    static Settings s;
    return s;
}

struct LogState {
    std::mutex m;
    std::condition_variable cv;
    OL_LogCallBack cb = nullptr;
    int level = -1;
    int active = 0;
};
LogState &logState() {
    static LogState s;
    return s;
}

}  // namespace

Settings &settings() {
    static std::once_flag env;
    std::call_once(env, [] {
        static const char *keys[] = {"keepalive.ms",     "keepalive.misses",  "connect.timeout_ms",
                                     "reconnect.min_ms", "reconnect.max_ms",  "answer.timeout_ms",
                                     "search.targets",   "search.interval_ms", "search.duration_ms"};
        for (const char *k : keys) {
            std::string env = "ORVALINK_";
            for (const char *p = k; *p; ++p)
                env.push_back(*p == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
            if (const char *v = std::getenv(env.c_str())) applySetting(k, v);
        }
    });
    return rawSettings();
}

namespace {
// The settings held as numbers, with the range each takes.
struct IntKey {
    const char *name;
    std::atomic<int> *target;
    int lo, hi;
};

const IntKey *findIntSetting(const std::string &key) {
    Settings &s = rawSettings();
    static const IntKey ints[] = {
        {"keepalive.ms", &s.keepaliveMs, 50, 600000},
        {"keepalive.misses", &s.keepaliveMisses, 1, 100},
        {"connect.timeout_ms", &s.connectTimeoutMs, 10, 600000},
        {"reconnect.min_ms", &s.reconnectMinMs, 10, 600000},
        {"reconnect.max_ms", &s.reconnectMaxMs, 10, 3600000},
        {"reconnect.refused_ms", &s.reconnectRefusedMs, 10, 3600000},
        {"answer.timeout_ms", &s.answerTimeoutMs, 10, 600000},
        {"stream.silence_ms", &s.streamSilenceMs, 100, 600000},
        {"control.answer_ms", &s.controlAnswerMs, 10, 600000},
        {"config.answer_ms", &s.configAnswerMs, 10, 600000},
        {"talk.answer_ms", &s.talkAnswerMs, 10, 600000},
        {"upload.verdict_ms", &s.uploadVerdictMs, 10, 3600000},
        {"search.interval_ms", &s.searchIntervalMs, 10, 600000},
        {"search.duration_ms", &s.searchDurationMs, 10, 3600000},
    };
    for (const IntKey &k : ints)
        if (key == k.name) return &k;
    return nullptr;
}
}  // namespace

bool readIntSetting(const std::string &key, int &value) {
    settings();  // the environment's values first
    const IntKey *k = findIntSetting(key);
    if (!k) return false;
    value = k->target->load();
    return true;
}

bool applySetting(const std::string &key, const std::string &value) {
    Settings &s = rawSettings();
    int v = 0;
    if (const IntKey *k = findIntSetting(key)) {
        if (!parseInt(value, k->lo, k->hi, v)) return false;
        k->target->store(v);
        return true;
    }
    if (key == "search.targets") {
        std::lock_guard<std::mutex> l(s.mutex);
        s.searchTargets = value;
        return true;
    }
    return false;
}

void setLogCallback(OL_LogCallBack cb, int level) {
    LogState &st = logState();
    std::unique_lock<std::mutex> l(st.m);
    st.cb = cb;
    st.level = level;
    // A log call never calls back into the layer, so waiting here is safe.
    st.cv.wait(l, [&] { return st.active == 0; });
}

void logLine(int level, const std::string &text) {
    LogState &st = logState();
    OL_LogCallBack cb;
    {
        std::lock_guard<std::mutex> l(st.m);
        if (!st.cb || level > st.level) return;
        cb = st.cb;
        ++st.active;
    }
    cb(level, text.c_str());
    {
        std::lock_guard<std::mutex> l(st.m);
        --st.active;
    }
    st.cv.notify_all();
}

void logf(int level, const char *fmt, ...) {
    {
        LogState &st = logState();
        std::lock_guard<std::mutex> l(st.m);
        if (!st.cb || level > st.level) return;
    }
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    logLine(level, buf);
}

Callbacks &callbacks() {
    static Callbacks c;
    return c;
}

int HandleRegistry::allocate(HandleKind kind, std::shared_ptr<void> object) {
    std::lock_guard<std::mutex> l(m_);
    for (;;) {
        int h = next_;
        next_ = (next_ >= INT_MAX - 1) ? 1 : next_ + 1;
        if (map_.find(h) == map_.end()) {
            map_.emplace(h, Entry{kind, std::move(object)});
            return h;
        }
    }
}

std::shared_ptr<void> HandleRegistry::release(int handle, HandleKind kind) {
    std::lock_guard<std::mutex> l(m_);
    auto it = map_.find(handle);
    if (it == map_.end() || it->second.kind != kind) return nullptr;
    auto obj = std::move(it->second.object);
    map_.erase(it);
    return obj;
}

std::vector<int> HandleRegistry::handlesOf(HandleKind kind) {
    std::lock_guard<std::mutex> l(m_);
    std::vector<int> out;
    for (auto &e : map_)
        if (e.second.kind == kind) out.push_back(e.first);
    return out;
}

void HandleRegistry::setNextForTest(int next) {
    std::lock_guard<std::mutex> l(m_);
    next_ = next < 1 ? 1 : next;
}

HandleRegistry &handles() {
    static HandleRegistry r;
    return r;
}

}  // namespace orvalink
