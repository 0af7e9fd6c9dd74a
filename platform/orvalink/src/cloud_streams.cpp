// Devices by cloud ID: the media streams (live watches, replays, downloads)
// and their recordings, each on its own stream connection to the device.
#include "cloud_devices_internal.h"

namespace orvalink {
namespace cloud {
namespace detail {

namespace {

CallbackSlot<OL_WatchStreamCallBack> &streamSlot() {
    static CallbackSlot<OL_WatchStreamCallBack> *s = new CallbackSlot<OL_WatchStreamCallBack>;
    return *s;
}

// ---- media streams ------------------------------------------------------------------

std::string safeName(const std::string &s) {
    std::string out;
    for (char c : s) out.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_');
    return out;
}

// A recording's file: path itself (made exclusively), or for a folder the
// first free "<key>_<yyyyMMddHHmmss>.mp4", then "..._<n>.mp4" (a name where
// anything is, a dangling link too, counts as taken; the create decides).
// tries gets how many names may be tried.
// byFd: path is in a folder its caller reached by descriptor, a folder only
// when it ends in '/' (what its path leads to is never looked at).
std::function<std::string(int)> recordNames(const std::string &path, const std::string &key, int *tries,
                                            bool byFd = false) {
    struct stat st {};
    const bool dir = (!path.empty() && path.back() == '/') ||
                     (!byFd && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    *tries = dir ? 1000 : 1;
    if (!dir) return [path](int) { return path; };
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tmv);
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return numberedRecordNames(folder + "/" + safeName(key) + "_" + stamp);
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
        if (kind_ == kDownload) {
            // The device sends the range faster than real time and ends it.
            req.download = true;
            req.endTime = endText_;
        }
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
        if (kind_ == kDownload) {
            // The download's own end may be closing the file: its facts are
            // taken once it has; else the file is closed here.
            std::lock_guard<std::mutex> c(closeM_);
            done_ = true;
            std::shared_ptr<StreamRecorder> r;
            {
                std::lock_guard<std::mutex> l(m_);
                r = std::move(recorder_);
            }
            if (r) r->close();
            if (!closedKnown_) {
                closed_ = downloadClosedOf(r.get(), false);
                closedKnown_ = true;
            }
            return;
        }
        std::shared_ptr<StreamRecorder> r;
        {
            std::lock_guard<std::mutex> l(m_);
            r = std::move(recorder_);
        }
        if (!r) return;
        r->close();
        std::lock_guard<std::mutex> l(m_);
        noteRecordKept(*r);
    }

    // After stop(): what the download's file holds, closed.
    OL_DOWNLOAD_CLOSED downloadClosed() {
        std::lock_guard<std::mutex> c(closeM_);
        OL_DOWNLOAD_CLOSED none;
        std::memset(&none, 0, sizeof none);
        none.lastPictureMs = -1;
        return closedKnown_ ? closed_ : none;
    }

    int sendControl(uint16_t type, const std::string &json) {
        std::shared_ptr<MediaStream> media;
        {
            std::lock_guard<std::mutex> g(gate_);
            media = media_;
        }
        return media ? media->sendControl(type, json) : OL_ERR_NOT_LOGGED_IN;
    }

    // folderFd >= 0: the folder of path (path ending in '/': the folder
    // itself), reached by the caller; the file is made in that very folder.
    int startRecord(const std::string &path, int folderFd = -1) {
        std::lock_guard<std::mutex> l(m_);
        if (recorder_) return OL_ERR_STATE;
        clearRecordNote();
        recordUsed_ = true;
        ++recording_;
        std::string error, file;
        int err = 0, tries = 1;
        const auto names = recordNames(path, target_.key, &tries, folderFd >= 0);
        recorder_ =
            createFreeMp4Recorder(names, haveHeader_ ? &header_ : nullptr, 0, tries, file, error, &err, folderFd);
        if (!recorder_) {
            logf(0, "cloud record of %s: %s", target_.key.c_str(), error.c_str());
            recordNote_ = RecordStopNote::refused(error, err);
            return OL_ERR_IO;
        }
        lastRecorder_ = recorder_;
        lastRecordPath_ = file;
        return OL_OK;
    }

    // The manual recording's file as its writer knows it (OL_GetRecordFile):
    // 1 known, 0 none.
    int recordFile(OL_RECORD_FILE &file) {
        std::lock_guard<std::mutex> l(m_);
        if (kind_ != kDownload && recorder_ && recorder_->stoppedItself()) harvestRecorder();
        if (!lastRecorder_) return 0;
        recordFileOf(*lastRecorder_, lastRecordPath_, recorder_ == lastRecorder_, file);
        return 1;
    }

    int stopRecord() {
        std::shared_ptr<StreamRecorder> r;
        uint64_t recording = 0;
        {
            std::lock_guard<std::mutex> l(m_);
            r = std::move(recorder_);
            recordNote_ = RecordStopNote{};
            recording = recording_;
        }
        if (!r) return OL_ERR_STATE;
        const int rc = r->close();
        std::lock_guard<std::mutex> l(m_);
        if (recording == recording_) noteRecordKept(*r);  // unless a new recording began meanwhile
        return rc;
    }

    // Whether a manual recording was started on this stream (its state is
    // then this stream's to give).
    bool recordUsed() {
        std::lock_guard<std::mutex> l(m_);
        return recordUsed_;
    }
    // The manual recording's state, as the local streams give theirs: 1
    // recording; 0 not; OL_ERR_IO when it stopped by itself (a full disk, a
    // write error, its folder moved or removed), until the next start or
    // stop; keptPath names its file where it is now.
    int recordState(OL_RECORD_STOP &stop) {
        std::lock_guard<std::mutex> l(m_);
        // A recording that stopped by itself while no frame came (its folder
        // went during a silence) is told now, not at the next frame.
        if (kind_ != kDownload && recorder_ && recorder_->stoppedItself()) harvestRecorder();
        return recordStateOf(recorder_ != nullptr, recordNote_, !recordKeptPath_.empty(), recordKeptPath_, stop);
    }

    // Download: the file and the range (ms of the day).
    int prepareDownload(const std::string &path, long long startMs, long long endMs, const std::string &endText) {
        std::lock_guard<std::mutex> l(m_);
        endText_ = endText;
        std::string error;
        recorder_ = createMp4Recorder(path, nullptr, 0, error);
        if (!recorder_) {
            logf(0, "cloud download of %s: %s", target_.key.c_str(), error.c_str());
            return OL_ERR_IO;
        }
        const std::weak_ptr<CloudStream> self = shared_from_this();
        recorder_->setStopHandler([self] {
            if (auto s = self.lock()) s->onDownloadRecorderStopped();
        });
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
            std::string why;
            int local = 0;
            {
                std::lock_guard<std::mutex> l(m_);
                if (recorder_ && !recorder_->onFrame(f)) {
                    failed = true;
                    why = downloadWriteFailureAnswer(*recorder_);
                    local = downloadLocalFailureOf(*recorder_);
                }
                if (f.dataType == 0) {
                    ++frames_;
                    lastMs_ = ms;
                }
            }
            if (failed) {
                // A file that could not be written whole is a failed
                // download, never a complete one.
                finishDownload(true, OL_ERR_IO, why, local);
                return;
            }
            reportProgress(false);
            return;
        }
        {
            std::lock_guard<std::mutex> l(m_);
            if (recorder_ && !recorder_->onFrame(f)) harvestRecorder();
        }
        const OL_WATCH_FRAME_INFO info{f.keyFlag ? 1 : 0, f.timeStamp, f.channel};
        const int type = f.dataType == 1 ? OL_DATA_AUDIO : OL_DATA_VIDEO;
        const int len = static_cast<int>(f.payloadLength);
        OL_WATCH_FRAME_INFO copy = info;
        callbacks().watchData.call(
            0, [&](OL_WatchDataCallBack fn, void *) { return fn(target_.key.c_str(), type, f.payload, len, &copy); });
        streamSlot().call(0, [&](OL_WatchStreamCallBack fn, void *user) {
            return fn(target_.key.c_str(), kind_, type, f.payload, len, &info, user);
        });
    }

    void onOpened(int status, const std::string &) override {
        if (kind_ == kMain || kind_ == kSub) {
            // A watch the device refuses (a channel it does not serve, no
            // stream free) says why, once until a start succeeds; the stream
            // goes on asking. It said nothing, and its pane waited.
            if (status == 0) {
                refusalReported_ = false;
            } else if (!refusalReported_.exchange(true)) {
                logf(1, "cloud watch of %s stream %d refused by the device: %d", target_.key.c_str(), kind_, status);
                reportWatchFailure(status);
            }
            return;
        }
        if (kind_ != kReplay || openedReported_.exchange(true)) return;
        const auto rec = answerRecord(target_.key, status, std::string());
        deliverGated(OL_AUX_REPLAY_START, rec.data(), rec.size());
    }

    void onEnded(int status, const std::string &) override {
        if (kind_ == kDownload) {
            // A device that ends the download with a status (or a lost link)
            // failed it, whatever was written before.
            finishDownload(frames_ > 0, status);
            return;
        }
        logf(2, "cloud %s of %s ended (%d)", kind_ == kReplay ? "replay" : "stream", target_.key.c_str(), status);
    }

    // A download's position held back by the spacing of the reports is
    // reported once no frame has come for that long: the last report of a
    // device that stops sending names the last frame written (the client
    // ends the download there, or resumes it from there).
    int quietWaitMs() override {
        if (kind_ != kDownload) return -1;
        std::lock_guard<std::mutex> l(m_);
        return !done_ && unreported_ ? kReportSpacingMs : -1;
    }
    void onQuiet() override {
        if (kind_ == kDownload) reportProgress(true);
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
            reportWatchFailure(rc);
        }
    }

    // m_ held; the recording stopped by itself: why, and where its file is,
    // are kept for its owner.
    void harvestRecorder() {
        recordNote_ = RecordStopNote::harvest(*recorder_);
        noteRecordKept(*recorder_);
        recorder_.reset();
    }

    // The download's recorder stopped by itself while the device sent
    // nothing (its folder went): the download fails now, as at a frame.
    void onDownloadRecorderStopped() {
        std::string why;
        int local = 0;
        {
            std::lock_guard<std::mutex> l(m_);
            if (done_ || !recorder_ || !recorder_->stoppedItself()) return;
            why = downloadWriteFailureAnswer(*recorder_);
            local = downloadLocalFailureOf(*recorder_);
        }
        // A file that could not be written whole is a failed download.
        finishDownload(true, OL_ERR_IO, why, local);
    }

    // m_ held.
    void clearRecordNote() {
        lastRecorder_.reset();
        lastRecordPath_.clear();
        recordNote_ = RecordStopNote{};
        recordKeptPath_.clear();
    }
    // m_ held; r is the recording's recorder, closed.
    void noteRecordKept(const StreamRecorder &r) {
        if (!recordUsed_ || !recordKeptPath_.empty() || !r.keptFile()) return;
        recordKeptPath_ = r.keptPath();
    }

    // An 8196 whose errorCode says why the watch did not start.
    void reportWatchFailure(int code) {
        OL_STREAM_START_INFO s;
        std::memset(&s, 0, sizeof s);
        std::memcpy(s.devId, target_.key.data(), std::min<size_t>(target_.key.size(), 31));
        s.errorCode = code;
        s.video.streamIndex = kind_;
        deliverGated(OL_AUX_STREAM_START, &s, sizeof s);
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

    static constexpr int kReportSpacingMs = 250;

    // At most one report per kReportSpacingMs while frames come; held back,
    // the position is reported when no frame comes (quiet).
    void reportProgress(bool quiet) {
        const auto now = std::chrono::steady_clock::now();
        long long pos;
        std::string made;
        {
            std::lock_guard<std::mutex> l(m_);
            if (done_ || (quiet && !unreported_)) return;
            if (!quiet && now - lastReport_ < std::chrono::milliseconds(kReportSpacingMs)) {
                unreported_ = true;
                return;
            }
            lastReport_ = now;
            unreported_ = false;
            pos = lastMs_;
            made = madeFileAttributes(recorder_.get());
        }
        const long long span = endMs_ - startMs_;
        int percent = span > 0 ? static_cast<int>((pos - startMs_) * 100 / span) : 0;
        if (percent < 0) percent = 0;
        if (percent > 99) percent = 99;
        // File="1": the writer made the download's file (the path given is
        // the download's only from then on), with its device and inode.
        const std::string text = "<RESPONSE_PARAM DownloadPos=\"" + std::to_string(percent) + "\" Timestamp=\"" +
                                 std::to_string(pos) + "\"" + made + "/>";
        const auto rec = answerRecord(target_.key, 0, text);
        deliverGated(OL_AUX_DOWNLOAD_PROGRESS, rec.data(), rec.size());
    }

    // status is the device's (or OL_ERR_IO with localFailure, this side's
    // own failure to keep the file, and why its answer).
    void finishDownload(bool withVideo, int status = 0, const std::string &why = std::string(), int localFailure = 0) {
        // A stop meanwhile waits for the file's close and takes what it holds.
        std::unique_lock<std::mutex> c(closeM_);
        if (done_.exchange(true)) return;
        std::shared_ptr<StreamRecorder> r;
        {
            std::lock_guard<std::mutex> l(m_);
            r = std::move(recorder_);
        }
        // The path given is never removed here: the writer made the file new
        // (never over a file there) and removed it itself when it got no
        // picture, proved to be its own file first (os::ownfiles::actOnOwnFile);
        // a file at that name it did not make is not the download's.
        int rc = r ? r->close() : 0;
        const bool folderGone = r && r->folderGone();
        std::string failure = why;
        if (status != 0) {
            rc = status;
        } else if (!withVideo) {
            rc = -10;
        } else if (rc != 0) {
            rc = OL_ERR_IO;
            localFailure = r ? downloadLocalFailureOf(*r) : OL_DOWNLOAD_LOCAL_WRITE_FAILED;
        } else if (!(r && r->keptFile())) {
            // Ended whole by the device, but its file is not there (removed
            // while it was written): failed, never complete.
            rc = OL_ERR_IO;
            localFailure = OL_DOWNLOAD_LOCAL_FILE_GONE;
            failure = downloadFileLostAnswer();
        }
        // What this side found is told in the closed record, which no device
        // writes: the result may be the device's own status, OL_ERR_IO's too.
        closed_ = downloadClosedOf(r.get(), rc == 0);
        closed_.localFailure = localFailure;
        closedKnown_ = true;
        c.unlock();
        if (rc == 0) {
            const auto rec = answerRecord(target_.key, 0, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
            deliverGated(OL_AUX_DOWNLOAD_PROGRESS, rec.data(), rec.size());
        }
        std::string text = rc == OL_ERR_IO ? failure : std::string();
        // Where the file is now (it went with its folder), or that none is.
        if (folderGone && !text.empty()) text = withKeptPath(text, r->keptFile() ? r->keptPath() : std::string());
        const auto res = answerRecord(target_.key, rc, text);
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
    std::atomic<bool> refusalReported_{false};  // a watch's refusal, until a start succeeds

    std::mutex m_;  // guards the recorder and the header
    OL_MEDIA_HEADER header_{};
    bool haveHeader_ = false;
    std::shared_ptr<StreamRecorder> recorder_;
    std::string path_;
    std::string endText_;
    long long startMs_ = 0, endMs_ = 0, lastMs_ = 0;
    int frames_ = 0;
    bool unreported_ = false;  // a download's frame came since its last progress report
    std::chrono::steady_clock::time_point lastReport_{};
    std::atomic<bool> done_{false};
    std::mutex closeM_;  // held while a download's file is closed; guards closed_
    OL_DOWNLOAD_CLOSED closed_{};
    bool closedKnown_ = false;
    // The manual recording's note (m_ held): why it stopped by itself, and
    // its file where it is now.
    bool recordUsed_ = false;
    uint64_t recording_ = 0;  // counts the recordings started
    RecordStopNote recordNote_;
    std::string recordKeptPath_;
    std::shared_ptr<StreamRecorder> lastRecorder_;  // the last manual recording started (running: recorder_ too)
    std::string lastRecordPath_;                    // the name its file was made (or is to be made) at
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

}  // namespace

void stopStreamsOf(const std::vector<std::string> *bases) { stopStreams(bases); }

}  // namespace detail
}  // namespace cloud
}  // namespace orvalink

using namespace orvalink;
using namespace orvalink::cloud;
using namespace orvalink::cloud::detail;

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
    case OL_REPLAY_SLOWER: j.set("param", param < 0 ? 0 : param); break;
    case OL_REPLAY_SEEK:
        if (!digits(seekTime, 14)) return OL_ERR_ARG;
        j.set("time", seekTime);
        break;
    default: j.set("param", param);
    }
    return s->sendControl(REPLAY_CONTROL, j.dump());
}

int OL_MakeKeyFrame(const char *devId, int stream) {
    Target t;
    if (!parseTarget(devId, -1, t) || stream < 0 || stream > 1) return OL_ERR_ARG;
    const std::string json = Json().set("stream", stream).set("channel", t.channel < 0 ? 0 : t.channel).dump();
    for (int kind : {stream, 1 - stream, static_cast<int>(kReplay)})
        if (auto s = findStream(t.key, kind)) return s->sendControl(KEYFRAME, json);
    return controlSend(t.base, KEYFRAME, json, t.key);
}

int OL_StartRecord(const char *devId, const char *path, int) {
    Target t;
    if (!parseTarget(devId, -1, t) || !path || !*path) return OL_ERR_ARG;
    for (int kind : {static_cast<int>(kReplay), static_cast<int>(kMain), static_cast<int>(kSub)})
        if (auto s = findStream(t.key, kind)) return s->startRecord(path);
    return OL_ERR_STATE;
}

int OL_StartRecordAt(const char *devId, int folderFd, const char *path, int) {
    Target t;
    if (!parseTarget(devId, -1, t) || folderFd < 0 || !path || !*path) return OL_ERR_ARG;
    for (int kind : {static_cast<int>(kReplay), static_cast<int>(kMain), static_cast<int>(kSub)})
        if (auto s = findStream(t.key, kind)) return s->startRecord(path, folderFd);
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

namespace {

// The stream a recording of the device runs on, else the one it last ran
// on; null when none of its streams recorded.
std::shared_ptr<CloudStream> recordingStreamOf(const std::string &key) {
    std::shared_ptr<CloudStream> noted;
    for (int kind : {static_cast<int>(kReplay), static_cast<int>(kMain), static_cast<int>(kSub)}) {
        auto s = findStream(key, kind);
        if (!s || !s->recordUsed()) continue;
        OL_RECORD_STOP state{};
        if (s->recordState(state) == 1) return s;
        if (!noted) noted = s;
    }
    return noted;
}

}  // namespace

int OL_GetRecordStop(const char *devId, OL_RECORD_STOP *stop) {
    OL_RECORD_STOP scratch{};
    OL_RECORD_STOP &out = stop ? *stop : scratch;
    out = OL_RECORD_STOP{};
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    const std::shared_ptr<CloudStream> s = recordingStreamOf(t.key);
    return s ? s->recordState(out) : 0;
}

int OL_GetRecordFile(const char *devId, OL_RECORD_FILE *file) {
    OL_RECORD_FILE scratch{};
    OL_RECORD_FILE &out = file ? *file : scratch;
    std::memset(&out, 0, sizeof out);
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    const std::shared_ptr<CloudStream> s = recordingStreamOf(t.key);
    return s ? s->recordFile(out) : 0;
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
    int rc = s->prepareDownload(path, a, b, end);
    if (rc != 0) return rc;
    rc = s->startReplay(start, 0xFFFF);
    if (rc == -15 || rc == -14) {
        // The device's refusal is its answer: no video in the range (-10),
        // no free download channel (-8). Nothing was written.
        const auto res = answerRecord(t.key, rc == -15 ? -10 : -8, std::string());
        deliverAux(OL_AUX_DOWNLOAD_RESULT, res.data(), res.size());
        logf(1, "cloud download of %s from %s refused (%d)", t.key.c_str(), start, rc);
        return OL_OK;
    }
    if (rc != 0) {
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

int OL_StopDownloadEx(const char *devId, OL_DOWNLOAD_CLOSED *closed) {
    if (closed) std::memset(closed, 0, sizeof *closed);
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    auto s = takeStream(t.key, kDownload);
    if (!s) return OL_ERR_STATE;
    s->stop();
    if (closed) *closed = s->downloadClosed();
    return OL_OK;
}

int OL_StopAll(void) {
    cancelInFlight();
    devicesStopAll();
    for (int h : handles().handlesOf(HandleKind::Stream)) OL_Loc_StopRealPlay(h);
    for (int h : handles().handlesOf(HandleKind::Replay)) OL_Loc_ControlReplayEx(h, OL_REPLAY_STOP, 0, 0, nullptr);
    return OL_OK;
}

}  // extern "C"
