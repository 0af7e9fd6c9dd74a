/*
 * Runs a simulated device: one thread accepts TCP connections, and each connection then runs on a
 * detached thread of its own that calls back into the device for its state. The device holds its
 * connections by weak reference, so a connection lives as long as its thread or a caller needs it.
 * Most changeable state sits behind m_, which is not recursive: methods copy what they need under
 * the lock, release it, and only then send or call another method that locks. Counters and fault
 * switches are atomics and are read without it. Delayed work goes through the scheduler, a single
 * thread with a queue ordered by time.
 */
#include <sys/socket.h>

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>

#include <chrono>
#include <cstring>
#include <ctime>
#include <sstream>

#include "devsim.h"
#include "remote_params.h"

namespace devsim {

using namespace orvalink::wire;

// The thread starts inside the constructor and uses the mutex, the queue and stop_ at once. This
// works because thread_ is the last member declared, so the others are already built; keep it
// last.
Scheduler::Scheduler() : thread_([this] { run(); }) {}

// Jobs still waiting are dropped, not run, while a job already running is finished before the join
// returns. The destructor must not be reached from a job, since the thread would then join itself.
Scheduler::~Scheduler() {
    {
        // stop_ changes under the mutex so that the change cannot fall between run()'s test of it
        // and its wait, where the wake-up would be lost.
        std::lock_guard<std::mutex> l(m_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

// May be called from any thread, a running job included, because run() holds no lock while a job
// runs. Jobs due at the same instant run in the order they were added.
void Scheduler::after(std::chrono::milliseconds delay, std::function<void()> job) {
    {
        std::lock_guard<std::mutex> l(m_);
        jobs_.emplace(Clock::now() + delay, std::move(job));
    }
    cv_.notify_all();
}

// Every wake-up goes back to the top and looks at the queue afresh. If the thread sleeps towards a
// job due in 500 ms and one due in 100 ms is added, the notify wakes it and it then waits for the
// earlier one.
void Scheduler::run() {
    std::unique_lock<std::mutex> l(m_);
    while (!stop_) {
        if (jobs_.empty()) {
            cv_.wait(l);
            continue;
        }
        auto first = jobs_.begin();
        if (Clock::now() < first->first) {
            // The key is used while the lock is released. That holds because only this thread
            // erases jobs, and inserting into a multimap leaves its other entries in place.
            cv_.wait_until(l, first->first);
            continue;
        }
        // The job is taken out and erased before the unlock, so the queue can change freely while
        // it runs. A slow job delays all later ones, as there is just this one thread.
        auto job = std::move(first->second);
        jobs_.erase(first);
        l.unlock();
        job();
        l.lock();
    }
}

// Works on raw text one character at a time. Text that is already escaped gets escaped again:
// "&lt;" becomes "&amp;lt;".
std::string xmlEscape(const std::string &s) {
    std::string o;
    for (char c : s) {
        switch (c) {
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        case '&': o += "&amp;"; break;
        case '"': o += "&quot;"; break;
        case '\'': o += "&apos;"; break;
        default: o += c;
        }
    }
    return o;
}

std::string attribute(const std::string &xml, const std::string &name) { return xmlAttribute(xml, name.c_str()); }

// The day is the host's local date, with the offset counted in steps of 86400 seconds: 0 is today,
// -1 yesterday.
std::string todayText(int offsetDays) {
    time_t t = time(nullptr) + static_cast<time_t>(offsetDays) * 86400;
    tm lt;
    localtime_r(&t, &lt);
    char buf[16];
    strftime(buf, sizeof buf, "%Y%m%d", &lt);
    return buf;
}

int parseHms(const std::string &s) {
    if (s.size() != 6) return -1;
    // The digit test comes before the conversions, so std::stoi cannot throw on the two-character
    // pieces.
    for (char c : s)
        if (c < '0' || c > '9') return -1;
    const int h = std::stoi(s.substr(0, 2)), m = std::stoi(s.substr(2, 2)), sec = std::stoi(s.substr(4, 2));
    // The end of the day is the one value allowed past 23:59:59, so a slice can run up to
    // midnight. For comparison, "013000" gives 1 * 3600 + 30 * 60 = 5400.
    if (h == 24 && m == 0 && sec == 0) return 86400;
    if (h > 23 || m > 59 || sec > 59) return -1;
    return h * 3600 + m * 60 + sec;
}

// The inverse of parseHms over a day: 5400 gives "013000" and 86400 gives "240000".
std::string hms(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return buf;
}

// Reads comma-separated items of the form hhmmss-hhmmss-T and skips malformed ones without an
// error. "000000-013000-A" becomes start 0, end 5400, type 'A'. Order is kept as written, and
// overlaps are not checked.
std::vector<Slice> parseSchedule(const std::string &text) {
    std::vector<Slice> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        if (item.size() < 15 || item[6] != '-' || item[13] != '-') continue;
        Slice s;
        s.start = parseHms(item.substr(0, 6));
        s.end = parseHms(item.substr(7, 6));
        s.type = item.back();
        // A malformed end is -1 and so never greater than a valid start; the second test rejects
        // it together with empty and backward slices.
        if (s.start < 0 || s.end <= s.start) continue;
        out.push_back(s);
    }
    return out;
}

// Members are initialised in the order the class declares them, not the order written here. power,
// clock, upload and restartMs come before cfg_, so they read the argument while it is still whole;
// declaring cfg_ ahead of them would hand them a moved-from configuration.
Device::Device(DeviceConfig cfg, const MediaSettings &m, Scheduler &s)
    : power(s, cfg.power, [this] { fallAsleep(); }),
      clock(cfg.clockOffsetMs, cfg.fixedClockMs),
      upload(!cfg.model.empty()    ? cfg.model
             : cfg.type == "nvr"   ? std::string("NVR-SIM")
             : cfg.type == "multi" ? std::string("IPC-SIM-2CH")
                                   : std::string("IPC-SIM"),
             "V1.0.0-sim"),
      restartMs(cfg.restartMs),
      media(m),
      scheduler(s),
      cfg_(std::move(cfg)) {
    // Must precede the default states below, where a negative count cast to size_t would ask for a
    // huge string.
    if (cfg_.channels < 1) cfg_.channels = 1;
    download.zoneClock = cfg_.zoneClock;
    states_ = cfg_.states;
    // With four channels and no states configured, an NVR starts with "1111".
    if (states_.empty() && isNvr()) states_.assign(static_cast<size_t>(cfg_.channels), '1');
    store_ = cfg_.params;
    addRemoteConfigParams(cfg_, store_);
    if (isNvr() && cfg_.remoteConfig) {
        // An NVR names its channels on screen as shipped: "CH1", "CH2", ...
        // (the titles are the hex digits of their GBK bytes).
        for (int ch = 0; ch < cfg_.channels; ++ch) {
            // Channel numbers are 0-based in the code and 1-based on screen: channel 0 is "CH1",
            // stored as "434831".
            const std::string name = "CH" + std::to_string(ch + 1);
            titles.setDefaultTitle(ch, toHex(reinterpret_cast<const uint8_t *>(name.data()), name.size()));
        }
    }
    net_ = cfg_.net;
    // Sixteen random bytes give a token of 32 hex digits. proveChange compares against it and
    // replaces it after each accepted change.
    uint8_t t[16];
    randomBytes(t, sizeof t);
    token_ = toHex(t, sizeof t);
}

Device::~Device() { stop(); }

// The configured count matters only for the types "nvr" and "multi"; any other type has one
// channel whatever channels= says.
int Device::channelCount() const { return isNvr() || cfg_.type == "multi" ? cfg_.channels : 1; }

// Each property sets its own bit, so they combine: a "multi" device with a battery gives 0x101.
unsigned Device::features() const {
    unsigned f = 0;
    if (cfg_.type == "multi") f |= 0x1;
    if (cfg_.battery) f |= 0x100;
    if (cfg_.fourG) f |= 0x200;
    return f;
}

// The listener is open and port_ is set before the accept thread starts. On failure no thread
// exists and error tells the reason.
bool Device::start(std::string &error) {
    listenFd_ = listenTcp(listenAddress(cfg_.net), cfg_.port, port_, error);
    if (listenFd_ < 0) return false;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

// Only the first call does the work, so the destructor may follow an explicit stop().
void Device::stop() {
    if (stopping_.exchange(true)) return;
    // Shutting the socket down wakes the blocked accept. The descriptor is closed only after the
    // join, because a closed number could be reused while the accept thread still uses it.
    // Connections are dropped last, when no new one can be registered.
    shutdownFd(listenFd_);
    if (acceptThread_.joinable()) acceptThread_.join();
    closeFd(listenFd_);
    dropAll();
}

void Device::acceptLoop() {
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopping_) return;
            // These two errors concern a single attempt, so the loop goes on. Any other error ends
            // accepting for good.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        setNoDelay(fd);
        auto c = std::make_shared<Connection>(*this, fd);
        // Registered before its thread starts, so a dropAll() from then on finds it.
        registerConnection(c);
        // The lambda's copy of the pointer keeps the connection alive until run() returns; conns_
        // alone would not.
        std::thread([c] { c->run(); }).detach();
    }
}

void Device::registerConnection(const std::shared_ptr<Connection> &c) {
    std::lock_guard<std::mutex> l(m_);
    // Entries of connections that are gone are swept here, so the list does not grow with every
    // connection ever made.
    conns_.erase(
        std::remove_if(conns_.begin(), conns_.end(), [](const std::weak_ptr<Connection> &w) { return w.expired(); }),
        conns_.end());
    conns_.push_back(c);
}

// The pointer is only compared, never followed. Expired entries go in the same pass.
void Device::unregisterConnection(const Connection *c) {
    std::lock_guard<std::mutex> l(m_);
    conns_.erase(std::remove_if(conns_.begin(), conns_.end(),
                                [c](const std::weak_ptr<Connection> &w) {
                                    auto s = w.lock();
                                    return !s || s.get() == c;
                                }),
                 conns_.end());
}

// Connections are collected under the lock and shut down after it, so one that calls back into the
// device, for instance to unregister, does not wait on m_ held here.
void Device::dropAll() {
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard<std::mutex> l(m_);
        for (auto &w : conns_)
            if (auto s = w.lock()) all.push_back(s);
    }
    for (auto &c : all) c->shutdown();
}

void Device::fallAsleep() {
    // Read once, so every replay ends with the same status even if the setting changes meanwhile.
    const int status = sleepEndsReplays.load();
    if (status != 0) {
        std::vector<std::shared_ptr<Connection>> all;
        {
            std::lock_guard<std::mutex> l(m_);
            for (auto &w : conns_)
                if (auto s = w.lock()) all.push_back(s);
        }
        for (auto &c : all) {
            const std::string ch = c->replayChannel();
            // Connections without a replay get no stream end; they are just dropped below. The
            // stream ends must go out before dropAll() shuts the sockets down.
            if (ch.empty()) continue;
            c->send(STREAM_END, Json()
                                    .set("status", status)
                                    .set("answer", "<RESPONSE_PARAM ChannelId=\"" + ch + "\" Result=\"" +
                                                       std::to_string(status) + "\"/>")
                                    .dump());
        }
    }
    dropAll();
}

void Device::broadcastEvent(int code, const std::string &text) {
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard<std::mutex> l(m_);
        for (auto &w : conns_)
            if (auto s = w.lock())
                if (s->isControl()) all.push_back(s);
    }
    const std::string body = Json().set("code", code).set("text", text).dump();
    for (auto &c : all) c->send(EVENT, body);
}

void Device::armLoginEvent(int code, const std::string &text) {
    std::lock_guard<std::mutex> l(m_);
    loginEventArmed_ = true;
    loginEventCode_ = code;
    loginEventText_ = text;
}

// The flag is set under stallMutex_, not m_, so waiting logins hold up nothing else in the device.
// The notify lets them see the change at once.
void Device::setLoginStall(bool on) {
    {
        std::lock_guard<std::mutex> l(stallMutex_);
        loginStall_ = on;
    }
    stallCv_.notify_all();
}

// Returns true at once when no stall is on. Otherwise it blocks the calling connection's thread.
bool Device::waitLoginStall(int fd) {
    std::unique_lock<std::mutex> l(stallMutex_);
    while (loginStall_) {
        // A closing socket does not signal the condition variable, so the wait ends every 100 ms
        // to look at the socket. The poll has a zero timeout and therefore holds the mutex only
        // briefly.
        stallCv_.wait_for(l, std::chrono::milliseconds(100));
        pollfd p{fd, POLLRDHUP, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) return false;
    }
    return true;
}

void Device::controlLoginAnswered() {
    int code;
    std::string text;
    {
        std::lock_guard<std::mutex> l(m_);
        if (!loginEventArmed_) return;
        // Disarming and copying happen under one lock, so of two logins answered together only one
        // sends the event. The sending waits until the lock is released, because broadcastEvent
        // takes m_ itself.
        loginEventArmed_ = false;
        code = loginEventCode_;
        text = loginEventText_;
    }
    broadcastEvent(code, text);
}

void Device::pushAnswer(int code, int status, const std::string &text) {
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard<std::mutex> l(m_);
        for (auto &w : conns_)
            if (auto s = w.lock())
                if (s->isControl()) all.push_back(s);
    }
    // The status takes the top 8 bits and the code the lower 24. Status -12 with code 3500 packs
    // to 0xF4000DAC; status 0 leaves the code alone. The unsigned cast keeps the shift of a
    // negative status well defined.
    const int packedCode = static_cast<int>(((static_cast<uint32_t>(status) & 0xFF) << 24) | (code & 0xFFFFFF));
    const std::string body = Json().set("packed", packedCode).set("text", text).dump();
    for (auto &c : all) c->send(RESPONSE, body);
}

void Device::setStates(const std::string &states) {
    {
        std::lock_guard<std::mutex> l(m_);
        states_ = states;
    }
    // Sent after the lock is released, since broadcastEvent locks m_ again.
    broadcastEvent(51, states);
}

std::string Device::states() {
    std::lock_guard<std::mutex> l(m_);
    return states_;
}

void Device::pauseStream(int channel, int stream, bool paused) {
    std::lock_guard<std::mutex> l(m_);
    if (paused)
        paused_.insert({channel, stream});
    else
        paused_.erase({channel, stream});
}

bool Device::streamPaused(int channel, int stream) {
    std::lock_guard<std::mutex> l(m_);
    return paused_.count({channel, stream}) != 0;
}

namespace {

bool tryEncoder(const EncoderConfig &cfg, std::string &error) {
    StreamEncoder enc;
    return enc.open(cfg, error);
}

}  // namespace

// The size is tried on a real encoder first, without the lock, and stored only if that opens. A
// refused size leaves the former one in force.
bool Device::setResolution(int channel, int stream, int width, int height, std::string &error) {
    EncoderConfig cfg = encoderConfig(channel, stream);
    cfg.width = width;
    cfg.height = height;
    if (!tryEncoder(cfg, error)) return false;
    std::lock_guard<std::mutex> l(m_);
    resolution_[{channel, stream}] = StreamConfig{width, height};
    return true;
}

// Takes m_ itself, so callers must not hold it. Stream 0 starts from the main settings and any
// other number from the sub settings; a size stored by setResolution for this channel and stream
// replaces them.
EncoderConfig Device::encoderConfig(int channel, int stream) {
    StreamConfig sc = stream == 0 ? cfg_.main : cfg_.sub;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = resolution_.find({channel, stream});
        if (it != resolution_.end()) sc = it->second;
    }
    EncoderConfig e;
    e.codec = cfg_.codec;
    // The configured profile applies to H.264 only; H.265 is always "main".
    e.profile = cfg_.codec == "H265" ? "main" : cfg_.profile;
    e.bframes = cfg_.bframes >= 0 ? cfg_.bframes : defaultBFrames(e.codec, e.profile);
    e.width = sc.width;
    e.height = sc.height;
    e.fps = cfg_.fps;
    e.gop = media.gop;
    return e;
}

bool Device::checkEncoders(std::string &error) {
    // The sub stream is tried only if the main one opens, so error belongs to the first failure.
    // Channel 0 stands for all, as channels differ only by later setResolution calls.
    return tryEncoder(encoderConfig(0, 0), error) && tryEncoder(encoderConfig(0, 1), error);
}

void Device::requestKeyFrame(int channel, int stream) {
    counters.keyframes++;
    std::lock_guard<std::mutex> l(m_);
    // A set, so several requests before the next take merge into one key frame, although the
    // counter counts each.
    keyRequests_.insert({channel, stream});
}

// Reads and clears in one step: the first caller gets true and later ones false until a new
// request comes.
bool Device::takeKeyFrameRequest(int channel, int stream) {
    std::lock_guard<std::mutex> l(m_);
    return keyRequests_.erase({channel, stream}) != 0;
}

// An explicit day list replaces the count entirely. Without one, recordDays = 7 covers today and
// the six days before; 0 means no day at all.
bool Device::isRecordDay(const std::string &day) const {
    if (!cfg_.recordDayList.empty()) {
        for (auto &d : cfg_.recordDayList)
            if (d == day) return true;
        return false;
    }
    for (int i = 0; i < cfg_.recordDays; ++i)
        if (todayText(-i) == day) return true;
    return false;
}

void Device::setSchedule(const std::string &text) {
    std::lock_guard<std::mutex> l(scheduleM_);
    scheduleNow_ = text;
}

// The run-time schedule wins for every channel, then the channel's own, then the common one.
// Setting an empty run-time text brings the configured ones back.
std::vector<Slice> Device::slices(int channel) const {
    {
        std::lock_guard<std::mutex> l(scheduleM_);
        if (!scheduleNow_.empty()) return parseSchedule(scheduleNow_);
    }
    // The sign is tested before the cast, which would turn a negative channel into a huge index.
    if (channel >= 0 && static_cast<size_t>(channel) < cfg_.channelSchedules.size() &&
        !cfg_.channelSchedules[static_cast<size_t>(channel)].empty())
        return parseSchedule(cfg_.channelSchedules[static_cast<size_t>(channel)]);
    return parseSchedule(cfg_.schedule);
}

// When the code is not stored, out keeps its former value.
bool Device::param(int code, std::string &out) {
    std::lock_guard<std::mutex> l(m_);
    auto it = store_.find(code);
    if (it == store_.end()) return false;
    out = it->second;
    return true;
}

std::map<int, std::string> Device::paramStore() {
    std::lock_guard<std::mutex> l(m_);
    return store_;
}

void Device::setParam(int code, const std::string &text) {
    std::lock_guard<std::mutex> l(m_);
    std::string stored = text;
    auto rules = storeRules_.find(code);
    if (rules != storeRules_.end()) {
        for (const auto &rule : rules->second) {
            // The attribute's first occurrence, as NAME="..." (the store's
            // texts quote with double quotes).
            const std::string open = rule.first + "=\"";
            size_t at = 0;
            for (;;) {
                at = stored.find(open, at);
                // A match counts only at the start or after white space, so a longer name with the
                // same ending is passed over. For the rule Speed in <P MaxSpeed="9" Speed="7"/>,
                // the hit inside MaxSpeed follows an 'x' and is skipped, and only the 7 is
                // replaced.
                if (at == std::string::npos || at == 0 || std::isspace(static_cast<unsigned char>(stored[at - 1])))
                    break;
                ++at;
            }
            if (at == std::string::npos) continue;
            const size_t from = at + open.size();
            const size_t to = stored.find('"', from);
            // A missing attribute or closing quote skips just this rule; the others still apply
            // and the text is stored.
            if (to == std::string::npos) continue;
            // The rule holds the plain value; escaping it here keeps a quote in it from ending the
            // attribute early.
            stored.replace(from, to - from, xmlEscape(rule.second));
        }
    }
    store_[code] = stored;
}

void Device::putParam(int code, const std::string &text) {
    std::lock_guard<std::mutex> l(m_);
    store_[code] = text;
}

void Device::setStoreRule(int code, const std::string &attr, const std::string &value) {
    std::lock_guard<std::mutex> l(m_);
    if (value.empty()) {
        auto it = storeRules_.find(code);
        // The code may keep an empty rule map, with which setParam changes nothing.
        if (it != storeRules_.end()) it->second.erase(attr);
        return;
    }
    storeRules_[code][attr] = value;
}

void Device::clearStoreRules() {
    std::lock_guard<std::mutex> l(m_);
    storeRules_.clear();
}

namespace {
// Based on the steady clock, so a change of the host's time neither shortens nor lengthens a
// restart.
long long steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void Device::restart() {
    counters.reboots++;
    // Set before the drop, so a client that reconnects as soon as it loses its connection already
    // finds restarting() true.
    restartEndsMs_ = steadyMs() + restartMs.load();
    dropAll();
}

bool Device::restarting() const { return steadyMs() < restartEndsMs_.load(); }

// Locks m_ itself and must be called without it. Store, network values, clock offset and default
// titles return to the configuration, while store rules, changed resolutions and the run-time
// schedule stay.
void Device::restoreFactory() {
    counters.restores++;
    ptz.reset();
    clock.setOffset(cfg_.clockOffsetMs);
    std::lock_guard<std::mutex> l(m_);
    store_ = cfg_.params;
    addRemoteConfigParams(cfg_, store_);
    if (isNvr() && cfg_.remoteConfig) {
        // An NVR names its channels on screen as shipped: "CH1", "CH2", ...
        // (the titles are the hex digits of their GBK bytes).
        for (int ch = 0; ch < cfg_.channels; ++ch) {
            const std::string name = "CH" + std::to_string(ch + 1);
            titles.setDefaultTitle(ch, toHex(reinterpret_cast<const uint8_t *>(name.data()), name.size()));
        }
    }
    net_ = cfg_.net;
}

bool Device::restoreSearched(const Json &req) {
    // proveChange has released m_ by the time it returns, which restoreFactory relies on.
    if (!proveChange(req, restoreText(cfg_.searchName()))) return false;
    restoreFactory();
    return true;
}

// Check and renewal of the token share one lock, so two requests carrying the same proof cannot
// both pass. The proof covers what, which ties it to one change; a failed attempt leaves the token
// as it was.
bool Device::proveChange(const Json &req, const std::string &what) {
    std::lock_guard<std::mutex> l(m_);
    if (!constantTimeEqual(req.getString("token"), token_)) return false;
    if (!constantTimeEqual(req.getString("mac"), searchChangeMac(cfg_.password, token_, what))) return false;
    // A proof is good once: the next change needs the next answer's token.
    uint8_t t[16];
    randomBytes(t, sizeof t);
    token_ = toHex(t, sizeof t);
    return true;
}

// Also clears a running lock and the count, so new settings start afresh.
void Device::setLockout(int after, int ms) {
    std::lock_guard<std::mutex> l(m_);
    lockAfter_ = after;
    lockMs_ = ms;
    refusedInARow_ = 0;
    lockedUntil_ = {};
}

void Device::unlock() {
    std::lock_guard<std::mutex> l(m_);
    refusedInARow_ = 0;
    lockedUntil_ = {};
}

int Device::loginStatus(bool proofOk) {
    std::lock_guard<std::mutex> l(m_);
    const auto now = std::chrono::steady_clock::now();
    // Attempts during a lock are neither counted nor do they extend it.
    if (lockAfter_ > 0 && now < lockedUntil_) {
        counters.loginsLocked++;
        return -104;  // locked: not even a right password gets in
    }
    if (proofOk) {
        refusedInARow_ = 0;
        return 0;
    }
    // With lockAfter_ = 3, the third refusal in a row still answers -301 but starts the lock, and
    // the fourth attempt gets -104. The count restarts at 0, so after the lock three more refusals
    // are needed.
    if (lockAfter_ > 0 && ++refusedInARow_ >= lockAfter_) {
        lockedUntil_ = now + std::chrono::milliseconds(lockMs_);
        refusedInARow_ = 0;
    }
    return -301;
}

void Device::talkFrame(const TalkData &t) {
    counters.talkFrames++;
    std::lock_guard<std::mutex> l(m_);
    // The first frame may carry any number. Since the last number is always updated, a gap counts
    // once: 1, 2, 5, 6 is one error.
    if (lastTalkSeq_ >= 0 && t.sequence != lastTalkSeq_ + 1) counters.talkSeqErrors++;
    // The short number must equal the low 16 bits of the long one: 65537 goes with 1.
    if (t.sequence16 != static_cast<uint16_t>(t.sequence)) counters.talkSeqErrors++;
    lastTalkSeq_ = t.sequence;
    for (uint32_t i = 0; i < t.payloadLength; ++i) talkPcm_.push_back(alawDecode(t.payload[i]));
    // Only the newest 16000 samples are kept, two seconds at the 8000 Hz used in statsJson, so a
    // long talk does not grow the buffer.
    if (talkPcm_.size() > 16000) talkPcm_.erase(talkPcm_.begin(), talkPcm_.end() - 16000);
}

std::string Device::statsJson() {
    Json j;
    j.set("id", cfg_.id)
        .set("logins_ok", counters.loginsOk.load())
        .set("logins_refused", counters.loginsRefused.load())
        .set("control_sessions", counters.controlSessions.load())
        .set("stream_sessions", counters.streamSessions.load())
        .set("streams_opened", counters.streamsOpened.load())
        .set("commands", counters.commands.load())
        .set("frames_sent", counters.framesSent.load())
        .set("audio_sent", counters.audioSent.load())
        .set("ptz", counters.ptz.load())
        .set("time_sync", counters.timeSync.load())
        .set("keyframes", counters.keyframes.load())
        .set("talk_frames", counters.talkFrames.load())
        .set("talk_seq_errors", counters.talkSeqErrors.load())
        .set("talk_starts", counters.talkStarts.load())
        .set("talk_stops", counters.talkStops.load())
        .set("replay_controls", counters.replayControls.load())
        .set("reboots", counters.reboots.load())
        .set("restores", counters.restores.load())
        .set("net_changes", counters.netChanges.load())
        .set("bad_frames", counters.badFrames.load())
        .set("frames_lost", counters.framesLost.load())
        .set("frames_corrupted", counters.framesCorrupted.load())
        .set("frames_truncated", counters.framesTruncated.load())
        .set("logins_locked", counters.loginsLocked.load())
        .set("uploads_ended", counters.uploadsEnded.load())
        .set("power", std::string(powerStateName(power.state())))
        .set("wakes", power.wakes())
        .set("link4g", power.link4g() ? 1 : 0);
    // Taken only now: the counters above are atomics, while the talk samples and network values
    // below need the lock.
    std::lock_guard<std::mutex> l(m_);
    j.set("talk_last_seq", lastTalkSeq_);
    // The last half second is enough to name the tone (and keeps a stats call cheap).
    const size_t tail = std::min<size_t>(talkPcm_.size(), 4000);
    // Fewer than 800 samples, a tenth of a second, report 0.0 as frequency. The level below is
    // taken over the whole buffer, not just this tail.
    j.set("talk_freq",
          tail >= 800 ? dominantFrequency(talkPcm_.data() + talkPcm_.size() - tail, tail, 8000) : 0.0);
    j.set("talk_rms", rms(talkPcm_.data(), talkPcm_.size()));
    j.set("ip", net_.ip)
        .set("mask", net_.mask)
        .set("gateway", net_.gateway)
        .set("dns1", net_.dns1)
        .set("dns2", net_.dns2)
        .set("dhcp", net_.dhcp ? 1 : 0)
        .set("full_netcom", net_.fullNetcomOn ? 1 : 0);
    std::string last;
    return j.dump();
}

}  // namespace devsim
