// The by-address functions: login, live streams, commands, searches,
// replay and talk-back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

#include "core.h"
#include "recorder.h"
#include "replay_join_hook.h"
#include "session.h"
#include "stream.h"
#include "transfer.h"

using namespace orvalink;
using namespace orvalink::wire;

namespace {

// The request ID of the last control message the calling thread sent by
// address, and of the answer the device-message callback hands over now.
thread_local uint32_t t_lastControlId = 0;
thread_local uint32_t t_answerRequestId = 0;
// The replay whose start or end the device-message callback hands over now
// (this layer's own word on that replay's stream); 0 for a device's answer.
thread_local int t_messageReplay = 0;

// The talk-back requests of a login awaiting the device's answer. The
// answers (event 6 or 7 to a start, 8 or 9 to a stop) name no request, so
// one request of each kind at a time is out on a connection: a second is
// refused (OL_ERR_STATE) until the first is answered or the connection is
// lost (its answer goes with it), and so is a start while a stop is out. A start the caller gave up on is thus never
// confirmed by the late answer it gets. One the device leaves unanswered past
// talk.answer_ms is told failed to its caller then ("no answer"), and the
// session logs in again (heldUntil), which ends the hold; a transfer under
// way on the connection is let end first, and an answer that comes meanwhile
// is not told again.
struct TalkRequests {
    using Clock = std::chrono::steady_clock;
    std::mutex m;
    bool start = false;
    bool stop = false;
    Clock::time_point startBy, stopBy;  // the deadline of each request out
    // Past its deadline, its caller heard it failed.
    bool startTold = false;
    bool stopTold = false;
    Clock::time_point heldUntil() {
        std::lock_guard<std::mutex> l(m);
        Clock::time_point t = Clock::time_point::max();
        if (start) t = std::min(t, startBy);
        if (stop) t = std::min(t, stopBy);
        return t;
    }
};

// The commands, reads and saves of a login out on its connection, by the
// request ID the device echoes, until answered. A renewal of the connection
// the layer decides on (a talk request past its time) would end them at the
// loss although the device may still answer: it waits for those out when it
// fell due, each within control.answer_ms of its send, as for a transfer.
// Requests sent later do not hold it back; a device that echoes no ID holds
// it for that time. Their callers hear each answer once: on the connection
// they went on, or (past the wait) the loss.
struct ControlRequests {
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxKept = 256;
    std::mutex m;
    std::map<uint32_t, Clock::time_point> sentAt;
    void sent(uint32_t id) {
        std::lock_guard<std::mutex> l(m);
        // Full: the lowest ID kept goes (the oldest one unless the IDs wrapped).
        if (sentAt.size() >= kMaxKept) sentAt.erase(sentAt.begin());
        sentAt[id] = Clock::now();
    }
    void answered(uint32_t id) {
        std::lock_guard<std::mutex> l(m);
        sentAt.erase(id);
    }
    void connectionEnded() {
        std::lock_guard<std::mutex> l(m);
        sentAt.clear();
    }
    // Called while a renewal that fell due at dueAt waits: whether one sent
    // by then is still within its time.
    bool holdRenewal(Clock::time_point dueAt) {
        std::lock_guard<std::mutex> l(m);
        const Clock::time_point now = Clock::now();
        const auto window = std::chrono::milliseconds(settings().controlAnswerMs.load());
        for (const auto &s : sentAt)
            if (s.second <= dueAt && now < s.second + window) return true;
        return false;
    }
};

// Delivers a login's events and answers to the registered callbacks.
class LocListener : public SessionListener {
public:
    LocListener(int handle, std::shared_ptr<TalkRequests> talk, std::shared_ptr<ControlRequests> requests)
        : handle_(handle), talk_(std::move(talk)), requests_(std::move(requests)) {}
    void onDeviceEvent(int code, const std::string &text) override {
        if (code == OL_EVENT_OFFLINE) requests_->connectionEnded();
        // A talk request the connection ended past its time was given up on
        // by the layer: its caller hears it failed before the loss.
        if (code == OL_EVENT_OFFLINE) heldPassed();
        bool lateAnswer = false;
        {
            std::lock_guard<std::mutex> l(talk_->m);
            const bool startAnswer = code == OL_EVENT_TALK_OPENED || code == OL_EVENT_TALK_OPEN_FAILED;
            const bool stopAnswer = code == OL_EVENT_TALK_CLOSED || code == OL_EVENT_TALK_CLOSE_FAILED;
            // The answer to a request its caller already heard failed: one
            // outcome per request.
            lateAnswer = (startAnswer && talk_->start && talk_->startTold) || (stopAnswer && talk_->stop && talk_->stopTold);
            if (startAnswer || code == OL_EVENT_OFFLINE) talk_->start = talk_->startTold = false;
            if (stopAnswer || code == OL_EVENT_OFFLINE) talk_->stop = talk_->stopTold = false;
        }
        if (lateAnswer) {
            logf(1, "login %d: the talk-back answer (event %d) came after its time; not told", handle_, code);
            return;
        }
        if (code == OL_EVENT_OFFLINE) fileTransferConnectionLost(handle_);
        deliver(code, text);
    }
    TalkRequests::Clock::time_point heldUntil() override {
        return std::min(talk_->heldUntil(), fileTransferHeldUntil(handle_));
    }
    void heldPassed() override {
        bool tellStart = false, tellStop = false;
        {
            std::lock_guard<std::mutex> l(talk_->m);
            const auto now = TalkRequests::Clock::now();
            if (talk_->start && !talk_->startTold && talk_->startBy <= now) talk_->startTold = tellStart = true;
            if (talk_->stop && !talk_->stopTold && talk_->stopBy <= now) talk_->stopTold = tellStop = true;
        }
        if (tellStart) deliver(OL_EVENT_TALK_OPEN_FAILED, kNoAnswer);
        if (tellStop) deliver(OL_EVENT_TALK_CLOSE_FAILED, kNoAnswer);
    }
    bool renewalWouldCut(std::chrono::steady_clock::time_point dueAt) override {
        return fileTransferUnderWay(handle_) || requests_->holdRenewal(dueAt);
    }
    void onDeviceMessage(int packed, const std::string &text) override {
        callbacks().devMessage.call(
            0, [&](OL_DevMessageCallBack fn, void *user) { return fn(handle_, packed, text.c_str(), user); });
    }
    // The callback may ask which request the answer is for
    // (OL_Loc_AnswerRequestId) while it runs.
    void onDeviceAnswer(uint32_t requestId, int packed, const std::string &text) override {
        if (requestId) requests_->answered(requestId);
        const uint32_t outer = t_answerRequestId;
        t_answerRequestId = requestId;
        onDeviceMessage(packed, text);
        t_answerRequestId = outer;
    }
    void onOtherMessage(uint16_t type, uint32_t requestId, const std::vector<uint8_t> &body) override {
        fileTransferMessage(handle_, type, requestId, body);
    }

private:
    static constexpr const char *kNoAnswer = "no answer";
    void deliver(int code, const std::string &text) {
        const char *data = text.empty() ? nullptr : text.c_str();
        callbacks().devEvent.call(0, [&](OL_DevEventCallBack fn, void *user) { return fn(handle_, code, data, user); });
    }

    const int handle_;
    const std::shared_ptr<TalkRequests> talk_;
    const std::shared_ptr<ControlRequests> requests_;
};

struct LoginObj {
    int handle = 0;
    std::shared_ptr<LoginSession> session;
    std::shared_ptr<TalkRequests> talk = std::make_shared<TalkRequests>();
    std::shared_ptr<ControlRequests> requests = std::make_shared<ControlRequests>();
};

// Live stream: delivers to the caller's data callback with the stream handle.
class LiveSink : public MediaSink {
public:
    LiveSink(int handle, OL_RealDataCallBack cb, void *user, int channel)
        : handle_(handle), cb_(cb), user_(user), channel_(channel) {}

    void onMediaHeader(const OL_MEDIA_HEADER &header) override {
        {
            std::lock_guard<std::mutex> l(m_);
            header_ = header;
            haveHeader_ = true;
            if (recorder_) recorder_->onMediaHeader(header);
        }
        OL_FRAME_INFO info{0, 0.0, user_, channel_ < 0 ? 0 : channel_};
        cb_(handle_, OL_DATA_MEDIA_HEADER, &header, static_cast<int>(sizeof header), &info);
    }
    void onFrame(const MediaFrame &f) override {
        {
            std::lock_guard<std::mutex> l(m_);
            if (recorder_ && !recorder_->onFrame(f)) harvestStopped();
        }
        OL_FRAME_INFO info{f.keyFlag ? 1 : 0, f.timeStamp, user_, channel_ < 0 ? 0 : channel_};
        cb_(handle_, f.dataType == 1 ? OL_DATA_AUDIO : OL_DATA_VIDEO, f.payload, static_cast<int>(f.payloadLength),
            &info);
    }

    void onGap(const OL_STREAM_GAP &gap) override {
        {
            // A recording's file ends at the gap; it goes on in a new file
            // beside it ("<name>_<n>.mp4") with the header and first key
            // frame of the stream opened again.
            std::lock_guard<std::mutex> l(m_);
            // A recording that stopped by itself during the silence (its
            // folder went) ends here: it does not go on in a new part.
            if (recorder_ && recorder_->stoppedItself()) harvestStopped();
            if (recorder_) {
                recorder_->close();
                notePartKept(*recorder_);
                recorder_.reset();
                std::string error;
                const std::string next = nextSegmentPath();
                // Every part goes into the folder the recording was started
                // in (its descriptor, when the start gave one).
                recorder_ = createMp4RecorderAt(folderFd_, next, nullptr, maxSeconds_, error);
                partPath_ = next;
                if (recorder_) parts_.push_back(Part{next, 0});
                if (!recorder_) {
                    logf(0, "record to %s: %s", next.c_str(), error.c_str());
                    note_.failure = error.empty() ? "the recording could not go on after the stream stopped" : error;
                }
            }
        }
        OL_FRAME_INFO info{0, gap.lastTimeStamp, user_, channel_ < 0 ? 0 : channel_};
        cb_(handle_, OL_DATA_STREAM_GAP, &gap, static_cast<int>(sizeof gap), &info);
    }
    void onRefused(const OL_STREAM_REFUSAL &refusal) override {
        OL_FRAME_INFO info{0, 0.0, user_, channel_ < 0 ? 0 : channel_};
        cb_(handle_, OL_DATA_STREAM_REFUSED, &refusal, static_cast<int>(sizeof refusal), &info);
    }

    ~LiveSink() override { setFolder(-1); }

    // folderFd >= 0: the folder of path, reached by its caller; the
    // recording keeps its own copy for every one of its parts.
    int startRecord(const std::string &path, int maxSeconds, int folderFd = -1) {
        std::lock_guard<std::mutex> l(m_);
        if (recorder_) return OL_ERR_STATE;
        note_ = RecordStopNote{};
        keptPath_.clear();
        parts_.clear();
        ++recording_;
        std::string error;
        int err = 0;
        if (!setFolder(folderFd)) {
            err = errno;
            logf(0, "record to %s: %s", path.c_str(), std::strerror(err));
            note_ = RecordStopNote::refused(path + ": " + std::strerror(err), err);
            return OL_ERR_IO;
        }
        recorder_ = createMp4RecorderAt(folderFd_, path, haveHeader_ ? &header_ : nullptr, maxSeconds, error, &err);
        if (!recorder_) {
            logf(0, "record to %s: %s", path.c_str(), error.c_str());
            // Its owner asks why (the name taken, the folder, the disk).
            note_ = RecordStopNote::refused(error, err);
            return OL_ERR_IO;
        }
        parts_.push_back(Part{path, 0});
        path_ = path;
        partPath_ = path;
        maxSeconds_ = maxSeconds;
        segment_ = 0;
        return OL_OK;
    }
    int stopRecord() {
        std::shared_ptr<StreamRecorder> r;
        uint64_t recording = 0;
        {
            std::lock_guard<std::mutex> l(m_);
            r = std::move(recorder_);
            note_ = RecordStopNote{};
            recording = recording_;
        }
        if (!r) return OL_ERR_STATE;
        const int rc = r->close();
        std::lock_guard<std::mutex> l(m_);
        if (recording == recording_) {
            notePartKept(*r);  // unless a new recording began meanwhile
            setFolder(-1);
        }
        return rc;
    }
    // 1 recording; 0 not; OL_ERR_IO when the recording stopped by itself on a
    // write error (why in reason), until the next start or stop.
    int recordState(OL_RECORD_STOP &stop) {
        std::lock_guard<std::mutex> l(m_);
        // Stopped by itself while no frame came (its folder went during a
        // silence): told now, not at the next frame.
        if (recorder_ && recorder_->stoppedItself()) harvestStopped();
        return recordStateOf(recorder_ != nullptr, note_, !keptPath_.empty(), keptPath_, stop);
    }
    // The recording's files in the order begun (OL_Loc_GetRecordPart): their
    // number, and the index-th one's name and state.
    int recordPart(int index, std::string *path, int *state) {
        std::lock_guard<std::mutex> l(m_);
        if (index >= 0 && index < static_cast<int>(parts_.size())) {
            if (path) *path = parts_[size_t(index)].path;
            if (state) *state = parts_[size_t(index)].state;
        }
        return static_cast<int>(parts_.size());
    }

private:
    // m_ held; the recording's folder: a copy of fd of its own (-1: none,
    // the files made by their paths); false when no copy could be made.
    bool setFolder(int fd) {
        if (folderFd_ >= 0) ::close(folderFd_);
        folderFd_ = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        return fd < 0 || folderFd_ >= 0;
    }

    // m_ held; the recording stopped by itself: why, and where its file is,
    // are kept for its owner.
    void harvestStopped() {
        note_ = RecordStopNote::harvest(*recorder_);
        // A continuation that waited for pictures when its folder went began
        // no file: it is none of the recording's files.
        if (note_.folderGone && !note_.fileBegun && parts_.size() > 1 && parts_.back().state == 0)
            parts_.pop_back();
        else
            notePartKept(*recorder_);
        recorder_.reset();
        // The parts closed before went with the folder they are in (every
        // part is beside the first): each is named where it is now; with a
        // folder no name on its drive leads to any more, none is kept here.
        if (note_.folderGone && !note_.folderNow.empty()) {
            for (Part &p : parts_)
                if (p.state == 1) p.path = note_.whereNow(p.path);
            keptPath_ = note_.whereNow(keptPath_);
        } else if (note_.folderGone && note_.folderOffItsDrive) {
            for (Part &p : parts_)
                if (p.state == 1) p.state = -1;
            keptPath_.clear();
        }
    }

    // m_ held; r is the current part, closed. The recording's first file on
    // disk is the first part that kept one; every part is noted kept (where
    // it is now) or not.
    void notePartKept(const StreamRecorder &r) {
        const bool kept = r.keptFile();
        // Where the file is now: a folder renamed while it was written took it along.
        const std::string where = kept ? r.keptPath() : std::string();
        const std::string path = where.empty() ? partPath_ : where;
        if (!parts_.empty() && parts_.back().state == 0) {
            parts_.back().state = kept ? 1 : -1;
            if (kept) parts_.back().path = path;
        }
        if (!keptPath_.empty() || !kept) return;
        keptPath_ = path;
    }

    // m_ held. The next free "<stem>_<n><ext>" beside the recording's file.
    std::string nextSegmentPath() {
        const size_t dot = path_.rfind('.');
        const size_t slash = path_.rfind('/');
        const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        const std::string stem = ext ? path_.substr(0, dot) : path_, suffix = ext ? path_.substr(dot) : ".mp4";
        struct stat st {};
        std::string p;
        const auto taken = [&] {
            if (folderFd_ < 0) return ::stat(p.c_str(), &st) == 0;
            const size_t last = p.rfind('/');
            return ::fstatat(folderFd_, last == std::string::npos ? p.c_str() : p.c_str() + last + 1, &st,
                             AT_SYMLINK_NOFOLLOW) == 0;
        };
        do {
            p = stem + "_" + std::to_string(++segment_) + suffix;
        } while (taken() && segment_ < 1000);
        return p;
    }

    const int handle_;
    const OL_RealDataCallBack cb_;
    void *const user_;
    const int channel_;
    std::mutex m_;
    OL_MEDIA_HEADER header_{};
    bool haveHeader_ = false;
    std::shared_ptr<StreamRecorder> recorder_;
    RecordStopNote note_;        // why the last recording stopped by itself, and where it left its file
    std::string keptPath_;       // the recording's first part left on disk; empty: none (yet)
    // Every file of the recording in the order begun: the one it was started
    // in, then each one it went on in after a gap. state 0 while written, 1
    // closed and kept (path: where it is now), -1 closed with nothing kept.
    struct Part {
        std::string path;
        int state;
    };
    std::vector<Part> parts_;
    uint64_t recording_ = 0;     // counts the recordings started
    std::string path_;           // the recording's first file
    std::string partPath_;       // the file being written
    int maxSeconds_ = 0;
    int segment_ = 0;            // files begun after gaps
    int folderFd_ = -1;          // the recording's folder, when its start gave it (a copy of its own)
};

struct StreamObj {
    int handle = 0;
    int loginHandle = 0;
    std::shared_ptr<LiveSink> sink;
    std::shared_ptr<MediaStream> stream;
};

// Replay: delivers to the replay data callback with the replay's key.
class ReplaySink : public MediaSink {
public:
    ReplaySink(int key, int replay, int channel, std::shared_ptr<SessionListener> listener)
        : key_(key), replay_(replay), channel_(channel), listener_(std::move(listener)) {}
    void onMediaHeader(const OL_MEDIA_HEADER &header) override {
        {
            std::lock_guard<std::mutex> l(recordMutex_);
            header_ = header;
            haveHeader_ = true;
            if (recorder_) recorder_->onMediaHeader(header);
        }
        callbacks().replayData.call(0, [&](OL_RealDataCallBack fn, void *user) {
            OL_FRAME_INFO info{0, 0.0, user, channel_};
            return fn(key_, OL_DATA_MEDIA_HEADER, &header, static_cast<int>(sizeof header), &info);
        });
    }
    void onFrame(const MediaFrame &f) override {
        {
            std::lock_guard<std::mutex> l(recordMutex_);
            if (recorder_ && !recorder_->onFrame(f)) harvestStopped();
        }
        callbacks().replayData.call(0, [&](OL_RealDataCallBack fn, void *user) {
            OL_FRAME_INFO info{f.keyFlag ? 1 : 0, f.timeStamp, user, channel_};
            return fn(key_, f.dataType == 1 ? OL_DATA_AUDIO : OL_DATA_VIDEO, f.payload,
                      static_cast<int>(f.payloadLength), &info);
        });
    }
    void onOpened(int status, const std::string &answer) override { tellOwn(OL_PACK_CODE(status, 3002), answer); }
    void onEnded(int status, const std::string &answer) override { tellOwn(OL_PACK_CODE(status, 3010), answer); }

    // Manual recording of the replayed stream into an MP4 file of its own,
    // at the first free name of nameFor(0), nameFor(1), ... (tries of them).
    // folderFd >= 0: the folder of those names, reached by the caller (the
    // recorder keeps its own copy), the names looked up and made in it.
    int startRecord(const std::function<std::string(int)> &nameFor, int tries, int folderFd = -1) {
        std::lock_guard<std::mutex> l(recordMutex_);
        if (recorder_) return OL_ERR_STATE;
        note_ = RecordStopNote{};
        last_.reset();
        lastPath_.clear();
        std::string error, path;
        int err = 0;
        recorder_ = createFreeMp4Recorder(nameFor, haveHeader_ ? &header_ : nullptr, 0, tries, path, error, &err,
                                          folderFd);
        if (!recorder_) {
            logf(0, "replay record to %s: %s", nameFor(0).c_str(), error.c_str());
            note_ = RecordStopNote::refused(error, err);
            return OL_ERR_IO;
        }
        last_ = recorder_;
        lastPath_ = path;
        logf(2, "replay record %d to %s", key_, path.c_str());
        return OL_OK;
    }
    // The recording's file as its writer knows it (OL_Loc_GetReplayRecordFile).
    int recordFile(OL_RECORD_FILE &file) {
        std::lock_guard<std::mutex> l(recordMutex_);
        if (recorder_ && recorder_->stoppedItself()) harvestStopped();
        if (!last_) return 0;
        recordFileOf(*last_, lastPath_, recorder_ == last_, file);
        return 1;
    }
    int stopRecord() {
        std::shared_ptr<StreamRecorder> r;
        {
            std::lock_guard<std::mutex> l(recordMutex_);
            r = std::move(recorder_);
            note_ = RecordStopNote{};
        }
        if (!r) return OL_ERR_STATE;
        return r->close();
    }
    int recordState(OL_RECORD_STOP &stop) {
        std::lock_guard<std::mutex> l(recordMutex_);
        // Stopped by itself while the replay sent nothing (paused, its folder
        // gone meanwhile): told now.
        if (recorder_ && recorder_->stoppedItself()) harvestStopped();
        return recordStateOf(recorder_ != nullptr, note_, note_.kept, note_.keptPath, stop);
    }

private:
    // recordMutex_ held; the recording stopped by itself.
    void harvestStopped() {
        note_ = RecordStopNote::harvest(*recorder_);
        recorder_.reset();
    }

    // The replay's start or end, told as this replay's own (OL_Loc_MessageReplay).
    void tellOwn(int packed, const std::string &answer) {
        if (!listener_) return;
        const int outer = t_messageReplay;
        t_messageReplay = replay_;
        listener_->onDeviceMessage(packed, answer);
        t_messageReplay = outer;
    }

    const int key_;
    const int replay_;  // its replay handle, whichever form started it
    const int channel_;
    std::shared_ptr<SessionListener> listener_;
    std::mutex recordMutex_;
    OL_MEDIA_HEADER header_{};
    bool haveHeader_ = false;
    std::shared_ptr<StreamRecorder> recorder_;
    RecordStopNote note_;        // why the last recording stopped by itself, and where it left its file
    std::shared_ptr<StreamRecorder> last_;  // the last recording started (running: recorder_ too)
    std::string lastPath_;                  // the name its file was made (or is to be made) at
};

struct ReplayObj {
    int handle = 0;
    int loginHandle = 0;
    int channel1 = 0;
    int channelArg = -1;
    std::shared_ptr<MediaStream> stream;
    std::shared_ptr<ReplaySink> sink;
};

std::shared_ptr<LoginObj> findLogin(int h) { return handles().get<LoginObj>(h, HandleKind::Login); }

int startLogin(const char *address, int port, const char *user, const char *password, int channelArg, int onvif) {
    OL_Init();
    if (!address || !*address || !user || !password) return 0;
    Endpoint ep;
    ep.port = port;
    if (!splitHostPort(address, ep.host, ep.port)) {
        logf(0, "login: bad address");
        return 0;
    }
    if (ep.port <= 0 || ep.port > 65535) {
        logf(0, "login %s: bad port %d", ep.host.c_str(), ep.port);
        return 0;
    }
    if (channelArg < -1 || channelArg >= OL_MAX_CHANNELS) channelArg = -1;
    auto obj = std::make_shared<LoginObj>();
    const int h = handles().allocate(HandleKind::Login, obj);
    obj->handle = h;
    obj->session = std::make_shared<LoginSession>(ep, Credentials{user, password}, channelArg, onvif,
                                                  std::make_shared<LocListener>(h, obj->talk, obj->requests));
    logf(2, "login %s:%d as user '%s': handle %d", ep.host.c_str(), ep.port, user, h);
    obj->session->start();
    return h;
}

std::vector<int> streamsOfLogin(int lh) {
    std::vector<int> out;
    for (int h : handles().handlesOf(HandleKind::Stream)) {
        auto s = handles().get<StreamObj>(h, HandleKind::Stream);
        if (s && s->loginHandle == lh) out.push_back(h);
    }
    return out;
}

std::vector<int> replaysOfLogin(int lh) {
    std::vector<int> out;
    for (int h : handles().handlesOf(HandleKind::Replay)) {
        auto r = handles().get<ReplayObj>(h, HandleKind::Replay);
        if (r && r->loginHandle == lh) out.push_back(h);
    }
    return out;
}

int stopReplayHandle(int rh) {
    auto obj = std::static_pointer_cast<ReplayObj>(handles().release(rh, HandleKind::Replay));
    if (!obj) return OL_ERR_ARG;
    obj->stream->sendControl(REPLAY_CONTROL, Json().set("code", OL_REPLAY_STOP).dump());
    if (auto &hook = replayJoinHookForTest()) hook(rh);
    obj->stream->stop();
    if (obj->sink) obj->sink->stopRecord();
    return OL_OK;
}

// A recording folder gets "<yyyyMMddHHmmss>.mp4" (with "_n" when taken: a
// name where anything is, a dangling link too, counts as taken, and the
// exclusive create decides); any other path is the file, made exclusively.
// With folderFd (>= 0) path is that folder's path when it ends in '/', else
// the file in that folder; either way the file is made in the folder of the
// descriptor.
int startReplayRecord(const std::shared_ptr<ReplayObj> &r, const char *path, int folderFd = -1) {
    if (!r || !r->sink || !path || !*path) return OL_ERR_ARG;
    const std::string given = path;
    struct stat st {};
    const bool dir = given.back() == '/' || (folderFd < 0 && ::stat(given.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    if (!dir) return r->sink->startRecord([given](int) { return given; }, 1, folderFd);
    std::string folder = given;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tmv);
    return r->sink->startRecord(numberedRecordNames(folder + "/" + stamp), 1000, folderFd);
}

int sendCommand(int lh, const char *family, int code, int arg, const char *text, size_t length, int channel) {
    t_lastControlId = 0;
    auto login = findLogin(lh);
    if (!login || code < 0 || code > 0xFFFFFF) return OL_ERR_ARG;
    Json j;
    j.set("family", family).set("code", code).set("arg", arg).set("channel", channel);
    j.set("text", text ? std::string(text, length) : std::string());
    // Marked out before it goes: the device's answer can be read before the
    // send returns, and a mark after it would stay with nothing to clear it.
    const uint32_t id = LoginSession::newRequestId();
    login->requests->sent(id);
    const int rc = login->session->sendWithId(COMMAND, j.dump(), id);
    if (rc == OL_OK)
        t_lastControlId = id;
    else
        login->requests->answered(id);
    return rc;
}

bool digitsOnly(const char *s, size_t n) {
    if (!s || std::strlen(s) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

std::shared_ptr<ReplayObj> findReplay(int lh, int ch1, int chArg) {
    for (int h : handles().handlesOf(HandleKind::Replay)) {
        auto r = handles().get<ReplayObj>(h, HandleKind::Replay);
        if (r && r->loginHandle == lh && r->channel1 == ch1 && r->channelArg == chArg) return r;
    }
    return nullptr;
}

int controlReplay(const std::shared_ptr<ReplayObj> &r, int code, int param, int fastFrame, const char *seekTime) {
    if (!r) return OL_ERR_ARG;
    if (code == OL_REPLAY_STOP) return stopReplayHandle(r->handle);
    Json j;
    j.set("code", code).set("fastFrame", fastFrame);
    switch (code) {
    case OL_REPLAY_FASTER:
    case OL_REPLAY_SLOWER:
        j.set("param", param < 0 ? 0 : param);
        break;
    case OL_REPLAY_SEEK:
        if (!digitsOnly(seekTime, 14)) return OL_ERR_ARG;
        j.set("time", seekTime);
        break;
    default:
        j.set("param", param);
    }
    return r->stream->sendControl(REPLAY_CONTROL, j.dump());
}

}  // namespace

namespace orvalink {
void stopDownloadsOfLogin(int loginHandle);  // api_download.cpp

std::function<void(int)> &replayJoinHookForTest() {
    static std::function<void(int)> hook;
    return hook;
}
}  // namespace orvalink

extern "C" {

int OL_Loc_Login(const OL_LOGIN_INFO *info) {
    if (!info) return 0;
    return startLogin(info->address, info->port, info->user, info->password, -1, info->onvifOrRtsp);
}

int OL_Loc_LoginEx(const char *address, int port, const char *user, const char *password, int, const char *,
                   int channelArg) {
    return startLogin(address, port, user, password, channelArg, 0);
}

int OL_Loc_Logout(int loginHandle) {
    auto obj = std::static_pointer_cast<LoginObj>(handles().release(loginHandle, HandleKind::Login));
    if (!obj) return OL_ERR_ARG;
    for (int h : streamsOfLogin(loginHandle)) OL_Loc_StopRealPlay(h);
    for (int h : replaysOfLogin(loginHandle)) stopReplayHandle(h);
    orvalink::stopDownloadsOfLogin(loginHandle);
    orvalink::stopTransfersOfLogin(loginHandle, *obj->session);
    logf(2, "logout of handle %d", loginHandle);
    return OL_OK;
}

int OL_Loc_Exit(void) {
    for (int h : handles().handlesOf(HandleKind::Login)) OL_Loc_Logout(h);
    return OL_OK;
}

int OL_Loc_IsLoggedIn(int loginHandle) {
    auto login = findLogin(loginHandle);
    if (!login) return -1;
    return login->session->loggedIn() ? 1 : 0;
}

int OL_Loc_RealPlay(int loginHandle, OL_RealDataCallBack cb, const OL_REALPLAY_PARAM *param) {
    auto login = findLogin(loginHandle);
    if (!login || !cb || !param) return 0;
    StreamRequest req;
    if (param->streamCode & OL_STREAM_CODE_NVR) {
        req.channel = param->streamCode & 0xFF;
        req.stream = (param->streamCode >> 8) & 0xFF;
    } else {
        req.stream = param->streamCode & 0xFFFF;
        req.channel = param->channelIndex >= 0 ? param->channelIndex : login->session->channelArg();
    }
    if (req.stream < 0 || req.stream > 1 || req.channel >= OL_MAX_CHANNELS) return 0;
    auto obj = std::make_shared<StreamObj>();
    const int h = handles().allocate(HandleKind::Stream, obj);
    obj->handle = h;
    obj->loginHandle = loginHandle;
    obj->sink = std::make_shared<LiveSink>(h, cb, param->user, req.channel);
    obj->stream = std::make_shared<MediaStream>(login->session->endpoint(), login->session->credentials(),
                                                login->session->channelArg(), req, obj->sink);
    logf(2, "stream %d of login %d: channel %d stream %d", h, loginHandle, req.channel, req.stream);
    obj->stream->start();
    return h;
}

int OL_Loc_RealPlayEx(int loginHandle, const char *url, const char *, const char *, OL_RealDataCallBack cb,
                      const OL_REALPLAY_PARAM *param, const char *) {
    if (!url || !*url) return 0;
    return OL_Loc_RealPlay(loginHandle, cb, param);
}

int OL_Loc_StopRealPlay(int streamHandle) {
    if (streamHandle <= 0) return OL_ERR_ARG;
    auto obj = std::static_pointer_cast<StreamObj>(handles().release(streamHandle, HandleKind::Stream));
    if (!obj) return OL_ERR_ARG;
    obj->stream->stop();
    obj->sink->stopRecord();
    logf(2, "stream %d stopped", streamHandle);
    return OL_OK;
}

int OL_Loc_StartRecord(int streamHandle, const char *pathUtf8, int maxSeconds, int) {
    auto obj = handles().get<StreamObj>(streamHandle, HandleKind::Stream);
    if (!obj || !pathUtf8 || !*pathUtf8) return OL_ERR_ARG;
    return obj->sink->startRecord(pathUtf8, maxSeconds < 0 ? 0 : maxSeconds);
}

int OL_Loc_StartRecordAt(int streamHandle, int folderFd, const char *pathUtf8, int maxSeconds, int) {
    auto obj = handles().get<StreamObj>(streamHandle, HandleKind::Stream);
    if (!obj || folderFd < 0 || !pathUtf8 || !*pathUtf8 || pathUtf8[std::strlen(pathUtf8) - 1] == '/')
        return OL_ERR_ARG;
    return obj->sink->startRecord(pathUtf8, maxSeconds < 0 ? 0 : maxSeconds, folderFd);
}

int OL_Loc_StopRecord(int streamHandle) {
    auto obj = handles().get<StreamObj>(streamHandle, HandleKind::Stream);
    if (!obj) return OL_ERR_ARG;
    return obj->sink->stopRecord();
}

int OL_Loc_GetRecordStop(int streamHandle, OL_RECORD_STOP *stop) {
    OL_RECORD_STOP scratch{};
    OL_RECORD_STOP &out = stop ? *stop : scratch;
    out = OL_RECORD_STOP{};
    auto obj = handles().get<StreamObj>(streamHandle, HandleKind::Stream);
    if (!obj) return OL_ERR_ARG;
    return obj->sink->recordState(out);
}

int OL_Loc_GetRecordPart(int streamHandle, int index, char *path, int size, int *state) {
    if (path && size > 0) path[0] = '\0';
    if (state) *state = 0;
    auto obj = handles().get<StreamObj>(streamHandle, HandleKind::Stream);
    if (!obj) return OL_ERR_ARG;
    std::string name;
    int st = 0;
    const int count = obj->sink->recordPart(index, &name, &st);
    if (index >= 0 && index < count) {
        if (state) *state = st;
        // A name that does not fit is not given at all: a cut one names another file.
        if (path && size > 0 && name.size() < size_t(size)) std::memcpy(path, name.c_str(), name.size() + 1);
    }
    return count;
}

int OL_Loc_GetRecordState(int streamHandle, char *reason, int size) {
    OL_RECORD_STOP stop{};
    const int state = OL_Loc_GetRecordStop(streamHandle, &stop);
    if (reason && size > 0) std::snprintf(reason, size_t(size), "%s", stop.reason);
    return state;
}

int OL_Loc_RecordKeyFrame(int loginHandle, int stream, int channel1) {
    auto login = findLogin(loginHandle);
    if (!login) return OL_ERR_ARG;
    return login->session->send(KEYFRAME, Json().set("stream", stream).set("channel", channel1 - 1).dump());
}

int OL_Loc_MakeKeyFrame(int loginHandle, int stream, int channel0, int) {
    auto login = findLogin(loginHandle);
    if (!login) return OL_ERR_ARG;
    return login->session->send(KEYFRAME, Json().set("stream", stream).set("channel", channel0).dump());
}

int OL_Loc_SendCommand(int loginHandle, int code, int arg, const char *text, int channel) {
    return sendCommand(loginHandle, "cmd", code, arg, text, text ? std::strlen(text) : 0, channel);
}

int OL_Loc_SendIotCommand(int loginHandle, int code, int arg, const char *data, int channel) {
    return sendCommand(loginHandle, "iot", code, arg, data, data ? std::strlen(data) : 0, channel);
}

int OL_Loc_SendHardwareCommand(int loginHandle, int code, int arg, const char *param) {
    return sendCommand(loginHandle, "hw", code, arg, param, param ? std::strlen(param) : 0, -1);
}

int OL_Loc_GetConfig(int loginHandle, int code, int arg, const char *request, int requestLength, int *answerInt,
                     int channel) {
    if (answerInt) *answerInt = 0;
    size_t n = 0;
    if (request) {
        n = std::strlen(request);
        if (requestLength >= 0 && static_cast<size_t>(requestLength) < n) n = static_cast<size_t>(requestLength);
    }
    return sendCommand(loginHandle, "get", code, arg, request, n, channel);
}

int OL_Loc_SetConfig(int loginHandle, int code, int arg, const char *xml, int xmlLength, int channel) {
    size_t n = 0;
    if (xml) {
        n = std::strlen(xml);
        if (xmlLength >= 0 && static_cast<size_t>(xmlLength) < n) n = static_cast<size_t>(xmlLength);
    }
    return sendCommand(loginHandle, "set", code, arg, xml, n, channel);
}

unsigned OL_Loc_LastControlId(void) { return t_lastControlId; }

unsigned OL_Loc_AnswerRequestId(void) { return t_answerRequestId; }

int OL_Loc_MessageReplay(void) { return t_messageReplay; }

int OL_Loc_SendPTZXml(int loginHandle, const char *text) {
    auto login = findLogin(loginHandle);
    if (!login || !text || std::strlen(text) > 511) return OL_ERR_ARG;
    return login->session->send(PTZ, Json().set("text", text).dump());
}

int OL_Loc_SetTimeSync(int loginHandle, int enable, int maxTimeError, int syncInterval) {
    auto login = findLogin(loginHandle);
    if (!login) return OL_ERR_ARG;
    return login->session->send(
        TIME_SYNC,
        Json().set("enable", enable != 0).set("maxError", maxTimeError).set("interval", syncInterval).dump());
}

int OL_Loc_Reboot(int loginHandle) {
    auto login = findLogin(loginHandle);
    if (!login) return OL_ERR_ARG;
    return login->session->send(REBOOT, "{}");
}

int OL_Loc_RestoreFactory(int loginHandle) {
    auto login = findLogin(loginHandle);
    if (!login) return OL_ERR_ARG;
    return login->session->send(RESTORE, "{}");
}

namespace {
// Sends a talk request unless one of its kind awaits its answer, or, for a
// start, a stop does: a talk opened then would end when the layer gives the
// stop up and logs the connection in again. The mark is
// set before the send (an answer read meanwhile on the session's thread
// finds it) and taken back when the send fails; the lock is not held across
// the send, which can block while the session's reader needs the lock.
int sendTalkRequest(LoginObj &login, bool start, int arg) {
    bool &pending = start ? login.talk->start : login.talk->stop;
    {
        std::lock_guard<std::mutex> l(login.talk->m);
        if (pending || (start && login.talk->stop)) {
            logf(1, "login %d: the device has not answered the last talk-back %s yet", login.handle,
                 start && pending ? "start" : "stop");
            return OL_ERR_STATE;
        }
        pending = true;
        (start ? login.talk->startTold : login.talk->stopTold) = false;
        (start ? login.talk->startBy : login.talk->stopBy) =
            TalkRequests::Clock::now() + std::chrono::milliseconds(settings().talkAnswerMs.load());
    }
    const int r = login.session->send(start ? TALK_START : TALK_STOP, Json().set("arg", arg).dump());
    if (r != OL_OK) {
        std::lock_guard<std::mutex> l(login.talk->m);
        pending = false;
    }
    return r;
}
}  // namespace

int OL_Loc_StartSpeak(int loginHandle, int arg) {
    auto login = findLogin(loginHandle);
    if (!login) return OL_ERR_ARG;
    return sendTalkRequest(*login, true, arg);
}

int OL_Loc_StopSpeak(int loginHandle, int arg) {
    auto login = findLogin(loginHandle);
    if (!login) return OL_ERR_ARG;
    return sendTalkRequest(*login, false, arg);
}

int OL_Loc_SendTalkData(int loginHandle, OL_TALK_FRAME frame) {
    auto login = findLogin(loginHandle);
    if (!login || frame.length < 0 || frame.length > 65536 || (frame.length > 0 && !frame.data)) return OL_ERR_ARG;
    TalkData t;
    t.sequence = frame.sequence;
    t.timeStamp = frame.timeStamp;
    t.sequence16 = frame.sequence16;
    t.payload = frame.data;
    t.payloadLength = static_cast<uint32_t>(frame.length);
    return login->session->sendBinary(TALK_DATA, encodeTalkBody(t));
}

int OL_Loc_SearchDayRecords(int loginHandle, int channel1, const char *day, int channelArg) {
    auto login = findLogin(loginHandle);
    if (!login || !digitsOnly(day, 8) || channel1 < 0 || channel1 > OL_MAX_CHANNELS) return OL_ERR_ARG;
    return login->session->send(
        SEARCH_DAY,
        Json().set("channel", channel1).set("channelArg", channelArg).set("day", day).set("sec", false).dump());
}

int OL_Loc_SearchDayRecordsSec(int loginHandle, int channel1, const char *day, int channelArg) {
    auto login = findLogin(loginHandle);
    if (!login || !digitsOnly(day, 8) || channel1 < 0 || channel1 > OL_MAX_CHANNELS) return OL_ERR_ARG;
    return login->session->send(
        SEARCH_DAY,
        Json().set("channel", channel1).set("channelArg", channelArg).set("day", day).set("sec", true).dump());
}

int OL_Loc_SearchMonthRecords(int loginHandle, int channel1, const char *month, int channelArg) {
    auto login = findLogin(loginHandle);
    if (!login || !(digitsOnly(month, 6) || digitsOnly(month, 8)) || channel1 < 0 || channel1 > OL_MAX_CHANNELS)
        return OL_ERR_ARG;
    return login->session->send(SEARCH_MONTH, Json()
                                                  .set("channel", channel1)
                                                  .set("channelArg", channelArg)
                                                  .set("month", std::string(month, 6))
                                                  .dump());
}

int OL_Loc_StartReplayEx(int loginHandle, int channel1, const char *time, int typeFlags, int channelArg,
                         int *replayHandle) {
    if (replayHandle) *replayHandle = 0;
    auto login = findLogin(loginHandle);
    if (!login || !digitsOnly(time, 14) || channel1 < 0 || channel1 > OL_MAX_CHANNELS) return OL_ERR_ARG;
    // One replay per (login, channel): a new start replaces the old one.
    if (auto old = findReplay(loginHandle, channel1, channelArg)) stopReplayHandle(old->handle);
    StreamRequest req;
    req.replay = true;
    req.channel = channelArg >= 0 ? channelArg : (channel1 > 0 ? channel1 - 1 : login->session->channelArg());
    req.time = time;
    req.typeFlags = typeFlags;
    auto obj = std::make_shared<ReplayObj>();
    const int h = handles().allocate(HandleKind::Replay, obj);
    obj->handle = h;
    obj->loginHandle = loginHandle;
    obj->channel1 = channel1;
    obj->channelArg = channelArg;
    const int key = replayHandle ? h : loginHandle;
    auto sink = std::make_shared<ReplaySink>(key, h, req.channel < 0 ? 0 : req.channel, login->session->listener());
    obj->sink = sink;
    obj->stream = std::make_shared<MediaStream>(login->session->endpoint(), login->session->credentials(),
                                                login->session->channelArg(), req, sink);
    obj->stream->start();
    const int status = obj->stream->waitOpened(settings().answerTimeoutMs.load() + settings().connectTimeoutMs.load());
    if (status != 0) {
        // The caller never had this replay. Its thread is let end by itself,
        // not waited for: a caller that holds a lock across this start may
        // have its callback waiting for that lock (a first packet that came
        // after the wait gave up).
        handles().release(h, HandleKind::Replay);
        obj->stream->letEnd();
        logf(1, "replay of login %d channel %d at %s: %d", loginHandle, channel1, time, status);
        return status;
    }
    if (replayHandle) *replayHandle = h;
    logf(2, "replay %d of login %d channel %d from %s", h, loginHandle, channel1, time);
    return OL_OK;
}

int OL_Loc_StartReplay(int loginHandle, int channel1, const char *time, int typeFlags, int channelArg) {
    return OL_Loc_StartReplayEx(loginHandle, channel1, time, typeFlags, channelArg, nullptr);
}

int OL_Loc_ControlReplay(int loginHandle, int channel1, int code, int param, int fastFrame, const char *seekTime,
                         int channelArg) {
    return controlReplay(findReplay(loginHandle, channel1, channelArg), code, param, fastFrame, seekTime);
}

int OL_Loc_ControlReplayEx(int replayHandle, int code, int param, int fastFrame, const char *seekTime) {
    return controlReplay(handles().get<ReplayObj>(replayHandle, HandleKind::Replay), code, param, fastFrame, seekTime);
}

int OL_Loc_StartReplayRecord(int loginHandle, const char *folder) {
    const std::vector<int> replays = replaysOfLogin(loginHandle);
    if (replays.size() != 1) return OL_ERR_STATE;  // none, or several channels: the Ex form
    return startReplayRecord(handles().get<ReplayObj>(replays.front(), HandleKind::Replay), folder);
}

int OL_Loc_StartReplayRecordEx(int replayHandle, const char *folder) {
    return startReplayRecord(handles().get<ReplayObj>(replayHandle, HandleKind::Replay), folder);
}

int OL_Loc_StartReplayRecordAt(int loginHandle, int folderFd, const char *folder) {
    if (folderFd < 0) return OL_ERR_ARG;
    const std::vector<int> replays = replaysOfLogin(loginHandle);
    if (replays.size() != 1) return OL_ERR_STATE;
    return startReplayRecord(handles().get<ReplayObj>(replays.front(), HandleKind::Replay), folder, folderFd);
}

int OL_Loc_StartReplayRecordExAt(int replayHandle, int folderFd, const char *folder) {
    if (folderFd < 0) return OL_ERR_ARG;
    return startReplayRecord(handles().get<ReplayObj>(replayHandle, HandleKind::Replay), folder, folderFd);
}

int OL_Loc_StopReplayRecord(int loginHandle) {
    int rc = OL_ERR_STATE;
    for (int h : replaysOfLogin(loginHandle)) {
        auto r = handles().get<ReplayObj>(h, HandleKind::Replay);
        if (r && r->sink && r->sink->stopRecord() == OL_OK) rc = OL_OK;
    }
    return rc;
}

int OL_Loc_StopReplayRecordEx(int replayHandle) {
    auto r = handles().get<ReplayObj>(replayHandle, HandleKind::Replay);
    if (!r || !r->sink) return OL_ERR_ARG;
    return r->sink->stopRecord();
}

int OL_Loc_GetReplayRecordFile(int replayHandle, OL_RECORD_FILE *file) {
    OL_RECORD_FILE scratch{};
    OL_RECORD_FILE &out = file ? *file : scratch;
    std::memset(&out, 0, sizeof out);
    auto r = handles().get<ReplayObj>(replayHandle, HandleKind::Replay);
    if (!r || !r->sink) return OL_ERR_ARG;
    return r->sink->recordFile(out);
}

int OL_Loc_GetReplayRecordStop(int replayHandle, OL_RECORD_STOP *stop) {
    OL_RECORD_STOP scratch{};
    OL_RECORD_STOP &out = stop ? *stop : scratch;
    out = OL_RECORD_STOP{};
    auto r = handles().get<ReplayObj>(replayHandle, HandleKind::Replay);
    if (!r || !r->sink) return OL_ERR_ARG;
    return r->sink->recordState(out);
}

}  // extern "C"

namespace orvalink {

std::shared_ptr<LoginSession> locLoginSession(int loginHandle) {
    auto login = findLogin(loginHandle);
    return login ? login->session : nullptr;
}

}  // namespace orvalink
