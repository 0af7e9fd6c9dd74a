// Devices by cloud ID: the relay directory, one control session per device
// (commands, searches, talk-back) and the media streams (watches, replays,
// downloads), all over the device protocol of the by-address half.
#include "cloud_devices.h"

#include <cjson/cJSON.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "cloud_session.h"
#include "core.h"
#include "recorder.h"
#include "session.h"
#include "stream.h"

namespace orvalink {
namespace cloud {

namespace {

using namespace wire;

const char *kDirectoryPath = "/kalmora-relay/relay/device/address";
const char *kWakePath = "/kalmora-member-device/device/wake/low/power";
const char *kReleasePath = "/kalmora-member-device/device/release/low/power";
constexpr size_t kMaxPending = 256;
constexpr size_t kMaxAwaited = 64;

enum StreamKind { kMain = 0, kSub = 1, kReplay = 2, kDownload = 3 };

CallbackSlot<OL_WatchStreamCallBack> &streamSlot() {
    static CallbackSlot<OL_WatchStreamCallBack> *s = new CallbackSlot<OL_WatchStreamCallBack>;
    return *s;
}

// ---- directory and device list ------------------------------------------------

struct ListRecord {
    std::string user, password, serial;
};

struct DirectoryEntry {
    Endpoint ep;
    Credentials cred;
    std::string connectType;
};

class Directory {
public:
    // Blocking: asks the cloud where base is served. 0 and out, else an error.
    int resolve(const std::string &base, DirectoryEntry &out) {
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = cache_.find(base);
            if (it != cache_.end()) {
                out = it->second;
                return 0;
            }
        }
        HttpAnswer a;
        const int rc = cloudRequest(OL_HTTP_GET, OL_MODE_BUSINESS, kDirectoryPath, "devId=" + percentEncode(base), a);
        if (rc != 0) {
            logf(1, "cloud device %s: directory not reached (%d)", base.c_str(), rc);
            return OL_ERR_UNREACHABLE;
        }
        cJSON *root = cJSON_Parse(a.body.c_str());
        const cJSON *code = root ? cJSON_GetObjectItemCaseSensitive(root, "code") : nullptr;
        const cJSON *data = root ? cJSON_GetObjectItemCaseSensitive(root, "data") : nullptr;
        if (!cJSON_IsNumber(code) || code->valueint != 200 || !cJSON_IsObject(data)) {
            logf(1, "cloud device %s: the directory does not serve it (HTTP %ld)", base.c_str(), a.status);
            cJSON_Delete(root);
            return OL_ERR_UNREACHABLE;
        }
        auto text = [&](const char *k) {
            const cJSON *v = cJSON_GetObjectItemCaseSensitive(data, k);
            return cJSON_IsString(v) ? std::string(v->valuestring) : std::string();
        };
        const cJSON *port = cJSON_GetObjectItemCaseSensitive(data, "port");
        DirectoryEntry e;
        e.ep.host = text("host");
        e.ep.port = cJSON_IsNumber(port) ? port->valueint : std::atoi(text("port").c_str());
        e.cred.user = text("user");
        e.cred.password = text("password");
        e.connectType = text("connectType");
        cJSON_Delete(root);
        if (e.ep.host.empty() || e.ep.port <= 0 || e.ep.port > 65535) {
            logf(1, "cloud device %s: the directory gave no usable address", base.c_str());
            return OL_ERR_UNREACHABLE;
        }
        std::lock_guard<std::mutex> l(m_);
        auto rec = list_.find(base);
        if (rec != list_.end()) {
            if (e.cred.user.empty()) e.cred.user = rec->second.user;
            if (e.cred.password.empty()) e.cred.password = rec->second.password;
        }
        if (e.connectType.empty()) e.connectType = "RELAY";
        cache_[base] = e;
        out = e;
        return 0;
    }

    bool connectType(const std::string &base, std::string &type) {
        std::lock_guard<std::mutex> l(m_);
        auto it = cache_.find(base);
        if (it == cache_.end()) return false;
        type = it->second.connectType;
        return true;
    }

    // Replaces the device list; returns the IDs that left it.
    std::vector<std::string> setList(std::map<std::string, ListRecord> list) {
        std::lock_guard<std::mutex> l(m_);
        std::vector<std::string> gone;
        if (haveList_)
            for (auto &e : list_)
                if (!list.count(e.first)) gone.push_back(e.first);
        for (auto &id : gone) cache_.erase(id);
        list_ = std::move(list);
        haveList_ = true;
        return gone;
    }

    // A device that refused or could not be reached is asked about afresh next time.
    void invalidate(const std::string &base) {
        std::lock_guard<std::mutex> l(m_);
        cache_.erase(base);
    }

    void forget() {
        std::lock_guard<std::mutex> l(m_);
        cache_.clear();
        list_.clear();
        haveList_ = false;
    }

private:
    std::mutex m_;
    std::map<std::string, DirectoryEntry> cache_;
    std::map<std::string, ListRecord> list_;
    bool haveList_ = false;
};

Directory &directory() {
    static Directory *d = new Directory;
    return *d;
}

// ---- control sessions -----------------------------------------------------------

class ControlDevice;

class ControlListener : public SessionListener {
public:
    explicit ControlListener(std::weak_ptr<ControlDevice> dev) : dev_(std::move(dev)) {}
    void onDeviceEvent(int code, const std::string &text) override;
    void onDeviceMessage(int packed, const std::string &text) override;

private:
    std::weak_ptr<ControlDevice> dev_;
};

class ControlDevice : public std::enable_shared_from_this<ControlDevice> {
public:
    explicit ControlDevice(std::string base) : base_(std::move(base)) {}

    // Sends one control message now when logged in, else queues it until the
    // login. answerCode: the code the device's answer carries (0: none).
    int send(uint16_t type, std::vector<uint8_t> body, int answerCode, const std::string &key, bool mayQueue = true) {
        std::unique_lock<std::mutex> l(m_);
        if (closed_) return OL_ERR_STATE;
        if (session_ && session_->loggedIn() && pending_.empty()) {
            noteAnswer(answerCode, key);
            const int rc = session_->sendBinary(type, body);
            if (rc == OL_OK || !mayQueue) return rc;
            dropAnswer(answerCode);
        }
        if (!mayQueue) return OL_ERR_NOT_LOGGED_IN;
        if (pending_.size() >= kMaxPending) return OL_ERR_STATE;
        pending_.push_back(Pending{type, std::move(body), answerCode, key});
        if (!session_ && !resolving_) {
            resolving_ = true;
            auto self = shared_from_this();
            worker().post("resolve", 0, [self] { self->connect(); });
        }
        return OL_OK;
    }

    void onEvent(int code, const std::string &text) {
        if (code == OL_EVENT_LOGGED_IN) {
            std::lock_guard<std::mutex> l(m_);
            while (!pending_.empty() && session_) {
                Pending p = std::move(pending_.front());
                pending_.pop_front();
                noteAnswer(p.answerCode, p.key);
                if (session_->sendBinary(p.type, p.body) != OL_OK) {
                    dropAnswer(p.answerCode);
                    break;
                }
            }
            return;
        }
        if (code == OL_EVENT_REFUSED) {
            std::lock_guard<std::mutex> l(m_);
            if (!pending_.empty())
                logf(1, "cloud device %s: login refused; %zu requests dropped", base_.c_str(), pending_.size());
            pending_.clear();
            return;
        }
        if (code == OL_EVENT_TALK_OPENED || code == OL_EVENT_TALK_OPEN_FAILED) {
            const OL_TALK_ANSWER t = talkAnswer(talkKey(), code == OL_EVENT_TALK_OPENED ? 0 : -1, text);
            deliverAux(OL_AUX_TALK_START, &t, sizeof t);
        } else if (code == OL_EVENT_TALK_CLOSED || code == OL_EVENT_TALK_CLOSE_FAILED) {
            const OL_TALK_ANSWER t = talkAnswer(talkKey(), code == OL_EVENT_TALK_CLOSED ? 0 : -1, std::string());
            deliverAux(OL_AUX_TALK_STOP, &t, sizeof t);
        }
    }

    void onMessage(int packed, const std::string &text) {
        const int code = OL_CODE_OF(packed);
        const int status = OL_STATUS_OF(packed);
        std::string key;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = awaited_.find(code);
            if (it != awaited_.end() && !it->second.empty()) {
                key = it->second.front();
                it->second.pop_front();
            }
        }
        if (key.empty()) key = base_;
        if (code == 3001) {
            const auto rec = answerRecord(key, status, xmlAttribute(text, "Stream"));
            deliverAux(OL_AUX_DAY_MINUTES, rec.data(), rec.size());
        } else if (code == 3017) {
            const auto rec = slicesRecord(key, status, xmlAttribute(text, "TimeSliceInfo"));
            deliverAux(OL_AUX_DAY_SLICES, rec.data(), rec.size());
        } else if (code == 3016) {
            const std::string month = xmlAttribute(text, "Time"), flags = xmlAttribute(text, "RecordData");
            const auto rec = answerRecord(key, status, status == 0 ? month + ":" + flags : std::string());
            deliverAux(OL_AUX_MONTH_RECORDS, rec.data(), rec.size());
        } else {
            const std::string t = "<DevId>" + key + "</DevId>" + text;
            deliverAux(code, t.c_str(), t.size() + 1);
        }
    }

    void setTalkKey(const std::string &k) {
        std::lock_guard<std::mutex> l(m_);
        talkKey_ = k;
    }

    // Ends the session; no event of it follows.
    void close() {
        std::shared_ptr<LoginSession> s;
        {
            std::lock_guard<std::mutex> l(m_);
            closed_ = true;
            pending_.clear();
            s = std::move(session_);
        }
        if (s) s->stop();
    }

private:
    struct Pending {
        uint16_t type;
        std::vector<uint8_t> body;
        int answerCode;
        std::string key;
    };

    void connect() {
        DirectoryEntry e;
        const int rc = directory().resolve(base_, e);
        std::shared_ptr<LoginSession> s;
        {
            std::lock_guard<std::mutex> l(m_);
            resolving_ = false;
            if (closed_) return;
            if (rc != 0) {
                if (!pending_.empty())
                    logf(1, "cloud device %s: not reachable; %zu requests dropped", base_.c_str(), pending_.size());
                pending_.clear();
                return;
            }
            s = std::make_shared<LoginSession>(e.ep, e.cred, -1, 0,
                                               std::make_shared<ControlListener>(shared_from_this()));
            session_ = s;
        }
        logf(2, "cloud device %s: control session to %s:%d", base_.c_str(), e.ep.host.c_str(), e.ep.port);
        s->start();
    }

    void noteAnswer(int code, const std::string &key) {
        if (code <= 0) return;
        auto &q = awaited_[code];
        q.push_back(key);
        while (q.size() > kMaxAwaited) q.pop_front();
    }
    void dropAnswer(int code) {
        if (code <= 0) return;
        auto &q = awaited_[code];
        if (!q.empty()) q.pop_back();
    }
    std::string talkKey() {
        std::lock_guard<std::mutex> l(m_);
        return talkKey_.empty() ? base_ : talkKey_;
    }

    const std::string base_;
    std::mutex m_;
    std::shared_ptr<LoginSession> session_;
    std::deque<Pending> pending_;
    std::map<int, std::deque<std::string>> awaited_;
    std::string talkKey_;
    bool resolving_ = false;
    bool closed_ = false;
};

void ControlListener::onDeviceEvent(int code, const std::string &text) {
    if (auto d = dev_.lock()) d->onEvent(code, text);
}
void ControlListener::onDeviceMessage(int packed, const std::string &text) {
    if (auto d = dev_.lock()) d->onMessage(packed, text);
}

std::mutex g_controlMutex;
std::map<std::string, std::shared_ptr<ControlDevice>> &controls() {
    static auto *m = new std::map<std::string, std::shared_ptr<ControlDevice>>;
    return *m;
}

std::shared_ptr<ControlDevice> controlFor(const std::string &base) {
    std::lock_guard<std::mutex> l(g_controlMutex);
    auto &c = controls()[base];
    if (!c) c = std::make_shared<ControlDevice>(base);
    return c;
}

void closeControls(const std::vector<std::string> *only) {
    std::vector<std::shared_ptr<ControlDevice>> list;
    {
        std::lock_guard<std::mutex> l(g_controlMutex);
        for (auto it = controls().begin(); it != controls().end();) {
            if (only && std::find(only->begin(), only->end(), it->first) == only->end()) {
                ++it;
                continue;
            }
            list.push_back(it->second);
            it = controls().erase(it);
        }
    }
    for (auto &c : list) c->close();
}

std::vector<uint8_t> bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

int sendControl(const char *devId, int channelOverride, uint16_t type, const std::string &json, int answerCode) {
    Target t;
    if (!parseTarget(devId, channelOverride, t)) return OL_ERR_ARG;
    return controlFor(t.base)->send(type, bytes(json), answerCode, t.key);
}

int sendCommand(const char *devId, int channel0, const char *family, int code, const char *text) {
    if (code < 0 || code > 0xFFFFFF) return OL_ERR_ARG;
    Target t;
    if (!parseTarget(devId, channel0, t)) return OL_ERR_ARG;
    Json j;
    j.set("family", family).set("code", code).set("arg", 0).set("channel", t.channel);
    j.set("text", text ? text : "");
    return controlFor(t.base)->send(COMMAND, bytes(j.dump()), code, t.key);
}

// ---- media streams ------------------------------------------------------------------

std::string safeName(const std::string &s) {
    std::string out;
    for (char c : s) out.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_');
    return out;
}

std::string recordPath(const std::string &path, const std::string &key) {
    struct stat st {};
    const bool dir = (!path.empty() && path.back() == '/') || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    if (!dir) return path;
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tmv);
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/" + safeName(key) + "_" + stamp + ".mp4";
}

class CloudStream : public MediaSink, public std::enable_shared_from_this<CloudStream> {
public:
    CloudStream(Target t, int kind) : target_(std::move(t)), kind_(kind) {}

    const Target &target() const { return target_; }
    int kind() const { return kind_; }

    // Starts a watch in the background: directory, a login check, then the
    // stream. A failure is reported as an 8196 with its code.
    void startWatch() {
        auto self = shared_from_this();
        std::thread([self] { self->watchStarter(); }).detach();
    }

    // Replay and download: starts in the caller's thread and waits for the
    // device's answer. 0 started.
    int startReplay(const std::string &time, int typeFlags) {
        DirectoryEntry e;
        int rc = directory().resolve(target_.base, e);
        if (rc != 0) return rc;
        StreamRequest req;
        req.replay = true;
        req.channel = target_.channel;
        req.time = time;
        req.typeFlags = typeFlags;
        std::shared_ptr<MediaStream> media;
        {
            std::lock_guard<std::mutex> g(gate_);
            if (!open_) return OL_ERR_STATE;
            media = media_ = std::make_shared<MediaStream>(e.ep, e.cred, -1, req, shared_from_this());
        }
        media->start();
        rc = media->waitOpened(settings().answerTimeoutMs.load() + settings().connectTimeoutMs.load());
        if (rc != 0) {
            if (kind_ == kReplay && !openedReported_.exchange(true)) {
                const auto rec = answerRecord(target_.key, rc, std::string());
                deliverAux(OL_AUX_REPLAY_START, rec.data(), rec.size());
            }
            stop();
        }
        return rc;
    }

    void stop() {
        std::shared_ptr<MediaStream> media;
        if (gateOwner_.load() == std::this_thread::get_id()) {
            open_ = false;  // called from inside a delivery of this stream
            media = std::move(media_);
        } else {
            std::lock_guard<std::mutex> g(gate_);
            open_ = false;
            media = std::move(media_);
        }
        if (media) media->stop();
        std::shared_ptr<StreamRecorder> r;
        {
            std::lock_guard<std::mutex> l(m_);
            r = std::move(recorder_);
        }
        if (r) r->close();
    }

    int sendControl(uint16_t type, const std::string &json) {
        std::shared_ptr<MediaStream> media;
        {
            std::lock_guard<std::mutex> g(gate_);
            media = media_;
        }
        return media ? media->sendControl(type, json) : OL_ERR_NOT_LOGGED_IN;
    }

    int startRecord(const std::string &path) {
        std::lock_guard<std::mutex> l(m_);
        if (recorder_) return OL_ERR_STATE;
        std::string error;
        const std::string file = recordPath(path, target_.key);
        recorder_ = createMp4Recorder(file, haveHeader_ ? &header_ : nullptr, 0, error);
        if (!recorder_) {
            logf(0, "cloud record of %s: %s", target_.key.c_str(), error.c_str());
            return OL_ERR_IO;
        }
        return OL_OK;
    }

    int stopRecord() {
        std::shared_ptr<StreamRecorder> r;
        {
            std::lock_guard<std::mutex> l(m_);
            r = std::move(recorder_);
        }
        if (!r) return OL_ERR_STATE;
        return r->close();
    }

    // Download: the file and the range (ms of the day).
    int prepareDownload(const std::string &path, long long startMs, long long endMs) {
        std::lock_guard<std::mutex> l(m_);
        std::string error;
        recorder_ = createMp4Recorder(path, nullptr, 0, error);
        if (!recorder_) {
            logf(0, "cloud download of %s: %s", target_.key.c_str(), error.c_str());
            return OL_ERR_IO;
        }
        path_ = path;
        startMs_ = startMs;
        endMs_ = endMs;
        return OL_OK;
    }

    // MediaSink
    void onMediaHeader(const OL_MEDIA_HEADER &h) override {
        {
            std::lock_guard<std::mutex> l(m_);
            header_ = h;
            haveHeader_ = true;
            if (recorder_) recorder_->onMediaHeader(h);
        }
        if (kind_ == kMain || kind_ == kSub) {
            const OL_STREAM_START_INFO s = streamStartInfo(target_.key, kind_, h);
            deliverGated(OL_AUX_STREAM_START, &s, sizeof s);
        } else if (kind_ == kReplay) {
            const OL_MEDIA_SOURCE_INFO m = mediaSourceInfo(target_.key, h);
            deliverGated(OL_AUX_REPLAY_SOURCE, &m, sizeof m);
        }
    }

    void onFrame(const MediaFrame &f) override {
        if (kind_ == kDownload) {
            if (done_) return;
            const long long ms = static_cast<long long>(f.timeStamp);
            if (ms >= endMs_) {
                // Past the range (the device may have skipped to its next recording).
                if (f.dataType == 0) finishDownload(frames_ > 0);
                return;
            }
            bool failed = false;
            {
                std::lock_guard<std::mutex> l(m_);
                if (recorder_ && !recorder_->onFrame(f)) failed = true;
                if (f.dataType == 0) {
                    ++frames_;
                    lastMs_ = ms;
                }
            }
            if (failed) {
                finishDownload(true);
                return;
            }
            reportProgress();
            return;
        }
        {
            std::lock_guard<std::mutex> l(m_);
            if (recorder_ && !recorder_->onFrame(f)) {
                recorder_->close();
                recorder_.reset();
            }
        }
        const OL_WATCH_FRAME_INFO info{f.keyFlag ? 1 : 0, f.timeStamp, f.channel};
        const int type = f.dataType == 1 ? OL_DATA_AUDIO : OL_DATA_VIDEO;
        const int len = static_cast<int>(f.payloadLength);
        OL_WATCH_FRAME_INFO copy = info;
        callbacks().watchData.call(0, [&](OL_WatchDataCallBack fn, void *) {
            return fn(target_.key.c_str(), type, f.payload, len, &copy);
        });
        streamSlot().call(0, [&](OL_WatchStreamCallBack fn, void *user) {
            return fn(target_.key.c_str(), kind_, type, f.payload, len, &info, user);
        });
    }

    void onOpened(int status, const std::string &) override {
        if (kind_ != kReplay || openedReported_.exchange(true)) return;
        const auto rec = answerRecord(target_.key, status, std::string());
        deliverGated(OL_AUX_REPLAY_START, rec.data(), rec.size());
    }

    void onEnded(int status, const std::string &) override {
        if (kind_ == kDownload) {
            finishDownload(frames_ > 0);
            return;
        }
        logf(2, "cloud %s of %s ended (%d)", kind_ == kReplay ? "replay" : "stream", target_.key.c_str(), status);
    }

    bool finished() const { return done_.load(); }

private:
    void watchStarter() {
        DirectoryEntry e;
        int rc = directory().resolve(target_.base, e);
        if (rc == 0) {
            // A login check first, so that a refusal is reported instead of retried.
            int status = 0;
            DeviceInfo info;
            bool reachable = false;
            std::string error;
            int fd = openAuthenticated(e.ep, e.cred, "stream", -1, 0, status, info, reachable, error);
            const bool answered = fd >= 0;
            closeFd(fd);
            if (!answered) logf(1, "cloud watch of %s: %s", target_.key.c_str(), error.c_str());
            if (!answered || status != 0) directory().invalidate(target_.base);
            if (answered && status != 0) {
                rc = status;
            } else {
                StreamRequest req;
                req.channel = target_.channel;
                req.stream = kind_;
                std::lock_guard<std::mutex> g(gate_);
                if (!open_) return;
                media_ = std::make_shared<MediaStream>(e.ep, e.cred, -1, req, shared_from_this());
                media_->start();
                if (!answered) rc = OL_ERR_UNREACHABLE;  // reported; the stream keeps trying
            }
        }
        if (rc != 0) {
            logf(1, "cloud watch of %s stream %d: %d", target_.key.c_str(), kind_, rc);
            OL_STREAM_START_INFO s;
            std::memset(&s, 0, sizeof s);
            std::memcpy(s.devId, target_.key.data(), std::min<size_t>(target_.key.size(), 31));
            s.errorCode = rc;
            s.video.streamIndex = kind_;
            deliverGated(OL_AUX_STREAM_START, &s, sizeof s);
        }
    }

    // Delivers an answer unless the stream was stopped; a stop from another
    // thread waits until the delivery has returned.
    void deliverGated(int type, const void *data, size_t len) {
        std::lock_guard<std::mutex> g(gate_);
        if (!open_) return;
        gateOwner_ = std::this_thread::get_id();
        deliverAux(type, data, len);
        gateOwner_ = std::thread::id();
    }

    void reportProgress() {
        const auto now = std::chrono::steady_clock::now();
        long long pos;
        {
            std::lock_guard<std::mutex> l(m_);
            if (now - lastReport_ < std::chrono::milliseconds(250)) return;
            lastReport_ = now;
            pos = lastMs_;
        }
        const long long span = endMs_ - startMs_;
        int percent = span > 0 ? static_cast<int>((pos - startMs_) * 100 / span) : 0;
        if (percent < 0) percent = 0;
        if (percent > 99) percent = 99;
        const std::string text = "<RESPONSE_PARAM DownloadPos=\"" + std::to_string(percent) + "\" Timestamp=\"" +
                                 std::to_string(pos) + "\"/>";
        const auto rec = answerRecord(target_.key, 0, text);
        deliverGated(OL_AUX_DOWNLOAD_PROGRESS, rec.data(), rec.size());
    }

    void finishDownload(bool withVideo) {
        if (done_.exchange(true)) return;
        std::shared_ptr<StreamRecorder> r;
        {
            std::lock_guard<std::mutex> l(m_);
            r = std::move(recorder_);
        }
        int rc = r ? r->close() : 0;
        if (!withVideo) {
            std::remove(path_.c_str());
            rc = -10;
        } else if (rc != 0) {
            rc = OL_ERR_IO;
        }
        if (rc == 0) {
            const auto rec = answerRecord(target_.key, 0, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
            deliverGated(OL_AUX_DOWNLOAD_PROGRESS, rec.data(), rec.size());
        }
        const auto res = answerRecord(target_.key, rc, std::string());
        deliverGated(OL_AUX_DOWNLOAD_RESULT, res.data(), res.size());
        logf(2, "cloud download of %s finished (%d)", target_.key.c_str(), rc);
        // The stream ends from the worker: this runs on its own thread.
        auto self = shared_from_this();
        worker().post("download-end", 0, [self] { self->stop(); });
    }

    const Target target_;
    const int kind_;

    std::mutex gate_;  // guards open_, media_ and the answers' delivery
    bool open_ = true;
    std::atomic<std::thread::id> gateOwner_{};
    std::shared_ptr<MediaStream> media_;
    std::atomic<bool> openedReported_{false};

    std::mutex m_;  // guards the recorder and the header
    OL_MEDIA_HEADER header_{};
    bool haveHeader_ = false;
    std::shared_ptr<StreamRecorder> recorder_;
    std::string path_;
    long long startMs_ = 0, endMs_ = 0, lastMs_ = 0;
    int frames_ = 0;
    std::chrono::steady_clock::time_point lastReport_{};
    std::atomic<bool> done_{false};
};

std::mutex g_streamMutex;
std::map<std::pair<std::string, int>, std::shared_ptr<CloudStream>> &streams() {
    static auto *m = new std::map<std::pair<std::string, int>, std::shared_ptr<CloudStream>>;
    return *m;
}

std::shared_ptr<CloudStream> findStream(const std::string &key, int kind) {
    std::lock_guard<std::mutex> l(g_streamMutex);
    auto it = streams().find({key, kind});
    return it == streams().end() ? nullptr : it->second;
}

std::shared_ptr<CloudStream> takeStream(const std::string &key, int kind) {
    std::lock_guard<std::mutex> l(g_streamMutex);
    auto it = streams().find({key, kind});
    if (it == streams().end()) return nullptr;
    auto s = it->second;
    streams().erase(it);
    return s;
}

void putStream(const std::shared_ptr<CloudStream> &s) {
    std::shared_ptr<CloudStream> old;
    {
        std::lock_guard<std::mutex> l(g_streamMutex);
        auto &slot = streams()[{s->target().key, s->kind()}];
        old = slot;
        slot = s;
    }
    if (old) old->stop();
}

void stopStreams(const std::vector<std::string> *bases) {
    std::vector<std::shared_ptr<CloudStream>> list;
    {
        std::lock_guard<std::mutex> l(g_streamMutex);
        for (auto it = streams().begin(); it != streams().end();) {
            if (bases && std::find(bases->begin(), bases->end(), it->second->target().base) == bases->end()) {
                ++it;
                continue;
            }
            list.push_back(it->second);
            it = streams().erase(it);
        }
    }
    for (auto &s : list) s->stop();
}

bool digits(const char *s, size_t n) {
    if (!s || std::strlen(s) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

int lowPowerRequest(const char *devId, const char *path, const char *what) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    for (char c : t.base)
        if (!std::isdigit(static_cast<unsigned char>(c))) return OL_ERR_ARG;
    const std::string body = "{\"devIds\":[" + t.base + "]}";
    const std::string p = path, base = t.base, w = what;
    worker().post("lowpower", 0, [p, body, base, w] {
        HttpAnswer a;
        const int rc = cloudRequest(OL_HTTP_POST, OL_MODE_BUSINESS, p, body, a);
        logf(2, "cloud %s of device %s: %d (HTTP %ld)", w.c_str(), base.c_str(), rc, a.status);
    });
    return OL_OK;
}

}  // namespace

void devicesStopAll() { stopStreams(nullptr); }

void devicesForgetSession() {
    closeControls(nullptr);
    directory().forget();
}

void devicesSetList(const std::string &json, bool &ok) {
    ok = false;
    cJSON *root = cJSON_Parse(json.c_str());
    if (!cJSON_IsArray(root)) {
        cJSON_Delete(root);
        return;
    }
    std::map<std::string, ListRecord> list;
    const cJSON *rec;
    cJSON_ArrayForEach(rec, root) {
        if (!cJSON_IsObject(rec)) continue;
        const cJSON *id = cJSON_GetObjectItemCaseSensitive(rec, "devId");
        std::string key;
        if (cJSON_IsNumber(id))
            key = integerText(id->valuedouble);
        else if (cJSON_IsString(id))
            key = id->valuestring;
        if (key.empty()) continue;
        auto text = [&](const char *k) {
            const cJSON *v = cJSON_GetObjectItemCaseSensitive(rec, k);
            return cJSON_IsString(v) ? std::string(v->valuestring) : std::string();
        };
        list[key] = ListRecord{text("devLoginUser"), text("devLoginPassword"), text("devSn")};
    }
    cJSON_Delete(root);
    const auto gone = directory().setList(std::move(list));
    if (!gone.empty()) {
        stopStreams(&gone);
        closeControls(&gone);
    }
    ok = true;
}

}  // namespace cloud
}  // namespace orvalink

using namespace orvalink;
using namespace orvalink::cloud;
using namespace orvalink::wire;

extern "C" {

int OL_SetWatchStreamCallBack(OL_WatchStreamCallBack cb, void *user) {
    streamSlot().set(cb, user);
    return OL_OK;
}

int OL_AddWatch(const char *devId, int stream, int, int) {
    Target t;
    if (!parseTarget(devId, -1, t) || stream < 0 || stream > 1) return OL_ERR_ARG;
    auto s = std::make_shared<CloudStream>(t, stream);
    putStream(s);  // a watch still running for this key and stream is replaced
    s->startWatch();
    logf(2, "cloud watch of %s stream %d", t.key.c_str(), stream);
    return OL_OK;
}

int OL_StopWatch(const char *devId) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    auto a = takeStream(t.key, kMain), b = takeStream(t.key, kSub);
    if (a) a->stop();
    if (b) b->stop();
    return OL_OK;
}

int OL_StopWatchEx(const char *devId, int stream) {
    Target t;
    if (!parseTarget(devId, -1, t) || stream < 0 || stream > 1) return OL_ERR_ARG;
    if (auto s = takeStream(t.key, stream)) s->stop();
    return OL_OK;
}

int OL_StartReplay(const char *devId, const char *time, int typeFlags, int) {
    Target t;
    if (!parseTarget(devId, -1, t) || !digits(time, 14)) return OL_ERR_ARG;
    if (auto old = takeStream(t.key, kReplay)) old->stop();
    auto s = std::make_shared<CloudStream>(t, kReplay);
    const int rc = s->startReplay(time, typeFlags);
    if (rc != 0) {
        logf(1, "cloud replay of %s at %s: %d", t.key.c_str(), time, rc);
        return rc;
    }
    putStream(s);
    logf(2, "cloud replay of %s from %s", t.key.c_str(), time);
    return OL_OK;
}

int OL_ControlReplay(const char *devId, int code, int param, const char *seekTime) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    if (code == OL_REPLAY_STOP) {
        auto s = takeStream(t.key, kReplay);
        if (!s) return OL_ERR_ARG;
        s->sendControl(REPLAY_CONTROL, Json().set("code", OL_REPLAY_STOP).dump());
        s->stop();
        return OL_OK;
    }
    auto s = findStream(t.key, kReplay);
    if (!s) return OL_ERR_ARG;
    Json j;
    j.set("code", code).set("fastFrame", 0);
    switch (code) {
    case OL_REPLAY_FASTER:
    case OL_REPLAY_SLOWER:
        j.set("param", param < 0 ? 0 : param);
        break;
    case OL_REPLAY_SEEK:
        if (!digits(seekTime, 14)) return OL_ERR_ARG;
        j.set("time", seekTime);
        break;
    default:
        j.set("param", param);
    }
    return s->sendControl(REPLAY_CONTROL, j.dump());
}

int OL_SearchDayRecords(const char *devId, const char *day) {
    Target t;
    if (!parseTarget(devId, -1, t) || !digits(day, 8)) return OL_ERR_ARG;
    return controlFor(t.base)->send(
        SEARCH_DAY,
        bytes(Json().set("channel", t.channel + 1).set("channelArg", -1).set("day", day).set("sec", false).dump()),
        3001, t.key);
}

int OL_SearchDayRecordsSec(const char *devId, const char *day) {
    Target t;
    if (!parseTarget(devId, -1, t) || !digits(day, 8)) return OL_ERR_ARG;
    return controlFor(t.base)->send(
        SEARCH_DAY,
        bytes(Json().set("channel", t.channel + 1).set("channelArg", -1).set("day", day).set("sec", true).dump()),
        3017, t.key);
}

int OL_SearchMonthRecords(const char *devId, const char *month) {
    Target t;
    if (!parseTarget(devId, -1, t) || !(digits(month, 6) || digits(month, 8))) return OL_ERR_ARG;
    return controlFor(t.base)->send(SEARCH_MONTH,
                                    bytes(Json()
                                              .set("channel", t.channel + 1)
                                              .set("channelArg", -1)
                                              .set("month", std::string(month, 6))
                                              .dump()),
                                    3016, t.key);
}

int OL_SendCommand(const char *devId, int code, const char *text) { return sendCommand(devId, -1, "cmd", code, text); }

int OL_SendCommandByChannel(const char *devId, int code, const char *text, int channel0) {
    return sendCommand(devId, channel0, "cmd", code, text);
}

int OL_SendIotCommand(const char *devId, int code, const char *data) { return sendCommand(devId, -1, "iot", code, data); }

int OL_SendIotCommandByChannel(const char *devId, int code, const char *data, int channel0) {
    return sendCommand(devId, channel0, "iot", code, data);
}

int OL_GetConfig(const char *devId, int code, const char *request, int channel0) {
    return sendCommand(devId, channel0, "get", code, request);
}

int OL_SetConfig(const char *devId, int code, const char *xml, int channel0) {
    return sendCommand(devId, channel0, "set", code, xml);
}

int OL_SendPTZXml(const char *devId, const char *text) {
    if (!text || std::strlen(text) > 511) return OL_ERR_ARG;
    return sendControl(devId, -1, PTZ, Json().set("text", text).dump(), 0);
}

int OL_SendPTZXmlByChannel(const char *devId, const char *text, int channel0) {
    if (!text || std::strlen(text) > 511) return OL_ERR_ARG;
    Target t;
    if (!parseTarget(devId, channel0, t)) return OL_ERR_ARG;
    return controlFor(t.base)->send(PTZ, bytes(Json().set("text", text).set("channel", t.channel).dump()), 0, t.key);
}

int OL_StartSpeak(const char *devId, int arg) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    auto c = controlFor(t.base);
    c->setTalkKey(t.key);
    return c->send(TALK_START, bytes(Json().set("arg", arg).set("channel", t.channel).dump()), 0, t.key);
}

int OL_StopSpeak(const char *devId, int arg) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    return controlFor(t.base)->send(TALK_STOP, bytes(Json().set("arg", arg).set("channel", t.channel).dump()), 0,
                                    t.key);
}

int OL_SendTalkData(const char *devId, OL_TALK_FRAME frame) {
    Target t;
    if (!parseTarget(devId, -1, t) || frame.length < 0 || frame.length > 65536 || (frame.length > 0 && !frame.data))
        return OL_ERR_ARG;
    TalkData d;
    d.sequence = frame.sequence;
    d.timeStamp = frame.timeStamp;
    d.sequence16 = frame.sequence16;
    d.payload = frame.data;
    d.payloadLength = static_cast<uint32_t>(frame.length);
    // Talk data is live: it is never queued for a later login.
    return controlFor(t.base)->send(TALK_DATA, encodeTalkBody(d), 0, t.key, false);
}

int OL_MakeKeyFrame(const char *devId, int stream) {
    Target t;
    if (!parseTarget(devId, -1, t) || stream < 0 || stream > 1) return OL_ERR_ARG;
    const std::string json = Json().set("stream", stream).set("channel", t.channel < 0 ? 0 : t.channel).dump();
    for (int kind : {stream, 1 - stream, static_cast<int>(kReplay)})
        if (auto s = findStream(t.key, kind)) return s->sendControl(KEYFRAME, json);
    return controlFor(t.base)->send(KEYFRAME, bytes(json), 0, t.key);
}

int OL_StartRecord(const char *devId, const char *path, int) {
    Target t;
    if (!parseTarget(devId, -1, t) || !path || !*path) return OL_ERR_ARG;
    for (int kind : {static_cast<int>(kReplay), static_cast<int>(kMain), static_cast<int>(kSub)})
        if (auto s = findStream(t.key, kind)) return s->startRecord(path);
    return OL_ERR_STATE;
}

int OL_StopRecord(const char *devId) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    int rc = OL_ERR_STATE;
    for (int kind : {static_cast<int>(kReplay), static_cast<int>(kMain), static_cast<int>(kSub)})
        if (auto s = findStream(t.key, kind))
            if (s->stopRecord() == OL_OK) rc = OL_OK;
    return rc;
}

int OL_StartDownload(const char *devId, const char *start, const char *end, const char *path) {
    Target t;
    if (!parseTarget(devId, -1, t) || !path || !*path) return OL_ERR_ARG;
    const long long a = msOfDay(start), b = msOfDay(end);
    if (a < 0 || b < 0 || std::strncmp(start, end, 8) != 0 || b <= a) return OL_ERR_ARG;
    if (auto old = findStream(t.key, kDownload)) {
        if (!old->finished()) return OL_ERR_STATE;  // one download per device at a time
        if (auto s = takeStream(t.key, kDownload)) s->stop();
    }
    auto s = std::make_shared<CloudStream>(t, kDownload);
    int rc = s->prepareDownload(path, a, b);
    if (rc != 0) return rc;
    rc = s->startReplay(start, 0xFFFF);
    if (rc != 0) {
        std::remove(path);
        logf(1, "cloud download of %s from %s: %d", t.key.c_str(), start, rc);
        return rc;
    }
    putStream(s);
    logf(2, "cloud download of %s from %s to %s", t.key.c_str(), start, end);
    return OL_OK;
}

int OL_StopDownload(const char *devId) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    auto s = takeStream(t.key, kDownload);
    if (!s) return OL_ERR_STATE;
    s->stop();
    return OL_OK;
}

int OL_GetConnectInfo(const char *devKey, char *buf, int size) {
    Target t;
    if (!buf || size <= 0 || !parseTarget(devKey, -1, t)) return OL_ERR_ARG;
    std::string type;
    if (!directory().connectType(t.base, type)) return OL_ERR_STATE;
    // The type is the cloud's text: the JSON library quotes it.
    const std::string json = Json().set("connect_type", type).dump();
    if (json.size() + 1 > static_cast<size_t>(size)) return OL_ERR_ARG;
    std::memcpy(buf, json.c_str(), json.size() + 1);
    return OL_OK;
}

int OL_WakeLowPowerDevice(const char *devId) { return lowPowerRequest(devId, kWakePath, "wake"); }

int OL_ReleaseLowPowerDevice(const char *devId) { return lowPowerRequest(devId, kReleasePath, "release"); }

int OL_StopAll(void) {
    cancelInFlight();
    devicesStopAll();
    for (int h : handles().handlesOf(HandleKind::Stream)) OL_Loc_StopRealPlay(h);
    for (int h : handles().handlesOf(HandleKind::Replay)) OL_Loc_ControlReplayEx(h, OL_REPLAY_STOP, 0, 0, nullptr);
    return OL_OK;
}

}  // extern "C"
