// Record downloads of devices reached by address: the device sends the
// recordings of a time range on a stream connection, the layer writes them
// to an MP4 file and reports progress and the end through the login's
// device events and messages.
//
// The path given is never removed here: the file is made new by the writer
// (never over a file there), which removes it again itself when it got no
// picture, once it proved there that the file at the name is the one it made
// (os::ownfiles::actOnOwnFile); a file at that name that the writer did not
// make is not the download's, and stays. The progress reports say File="1" once the writer made it, with
// the file's device and inode from the descriptor that made it; a stop says what the closed file holds.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core.h"
#include "recorder.h"
#include "session.h"
#include "stream.h"

using namespace orvalink;
using namespace orvalink::wire;

namespace {

bool digits14(const char *s) {
    if (!s || std::strlen(s) != 14) return false;
    for (int i = 0; i < 14; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

long long msOfDay(const char *t) {
    auto n = [&](int at, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i) v = v * 10 + (t[at + i] - '0');
        return v;
    };
    return (n(8, 2) * 3600LL + n(10, 2) * 60LL + n(12, 2)) * 1000LL;
}

class DownloadSink : public MediaSink, public std::enable_shared_from_this<DownloadSink> {
public:
    DownloadSink(std::shared_ptr<SessionListener> listener, std::string path, long long startMs, long long endMs)
        : listener_(std::move(listener)), path_(std::move(path)), startMs_(startMs), endMs_(endMs) {}

    int open() {
        // The file must be writable now: a failure is the start's result,
        // not a late answer.
        const size_t slash = path_.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), W_OK) != 0) {
            logf(0, "download to %s: the folder cannot be written", path_.c_str());
            return OL_ERR_IO;
        }
        std::string error;
        std::lock_guard<std::mutex> l(m_);
        recorder_ = createMp4Recorder(path_, nullptr, 0, error);
        if (!recorder_) {
            logf(0, "download to %s: %s", path_.c_str(), error.c_str());
            return OL_ERR_IO;
        }
        // Its folder going while the device sends nothing ends it at once.
        const std::weak_ptr<DownloadSink> self = shared_from_this();
        recorder_->setStopHandler([self] {
            if (auto s = self.lock()) s->onRecorderStopped();
        });
        return OL_OK;
    }

    void onMediaHeader(const OL_MEDIA_HEADER &header) override {
        std::lock_guard<std::mutex> l(m_);
        if (recorder_) recorder_->onMediaHeader(header);
    }

    void onFrame(const MediaFrame &f) override {
        std::string failure;
        {
            std::lock_guard<std::mutex> l(m_);
            if (done_) return;
            if (recorder_ && !recorder_->onFrame(f)) {
                // The download's folder was moved or removed while it was
                // written: it fails, never ends as a file where none is.
                folderGone_ = recorder_->folderGone();
                localFailure_ = downloadLocalFailureOf(*recorder_);
                failure = downloadWriteFailureAnswer(*recorder_);
            }
            if (f.dataType == 0) {
                ++frames_;
                lastMs_ = static_cast<long long>(f.timeStamp);
            }
        }
        if (!failure.empty()) {
            finish(OL_ERR_IO, failure);
            return;
        }
        reportProgress(false);
    }

    // A frame's position held back by the spacing of the reports is
    // reported once no frame has come for that long: the last report of a
    // device that stops sending names the last frame it sent (the client
    // resumes a stalled download, or ends it, from there).
    int quietWaitMs() override {
        std::lock_guard<std::mutex> l(m_);
        return !done_ && unreported_ ? kReportSpacingMs : -1;
    }
    void onQuiet() override { reportProgress(true); }

    // The recorder stopped by itself between two frames (its folder was
    // moved or removed while the device sent nothing): the download fails
    // now, as it would at the next frame.
    void onRecorderStopped() {
        std::string failure;
        {
            std::lock_guard<std::mutex> l(m_);
            if (done_ || !recorder_ || !recorder_->stoppedItself()) return;
            folderGone_ = recorder_->folderGone();
            localFailure_ = downloadLocalFailureOf(*recorder_);
            failure = downloadWriteFailureAnswer(*recorder_);
        }
        finish(OL_ERR_IO, failure);
    }

    void onOpened(int status, const std::string &answer) override {
        // A refusal of the device (no video in the range, no free channel)
        // is its answer to the download.
        if (status != 0) finish(status, answer);
    }

    void onEnded(int status, const std::string &answer) override { finish(status == 0 ? 0 : status, answer); }

    // The caller stopped it: the file is closed, nothing more is reported.
    // A report on its way is delivered before this returns, so that the
    // caller has every report of the download in its queue once stopped.
    // What the closed file holds is given (closed): closed here, or by the
    // download's own end, which may still be on its way to the caller.
    void cancel(OL_DOWNLOAD_CLOSED *closed = nullptr) {
        {
            std::lock_guard<std::mutex> g(gate_);
            cancelled_ = true;
        }
        std::lock_guard<std::mutex> c(closeM_);
        std::shared_ptr<StreamRecorder> r;
        {
            std::lock_guard<std::mutex> l(m_);
            done_ = true;
            r = std::move(recorder_);
        }
        if (r) r->close();
        if (!closedKnown_) {
            closed_ = downloadClosedOf(r.get(), false);
            closedKnown_ = true;
        }
        if (closed) *closed = closed_;
    }

    bool finished() {
        std::lock_guard<std::mutex> l(m_);
        return done_;
    }

private:
    static constexpr int kReportSpacingMs = 200;

    // At most one report per kReportSpacingMs while frames come; held back,
    // the position is reported when no frame comes (quiet).
    void reportProgress(bool quiet) {
        long long pos;
        std::string made;
        {
            std::lock_guard<std::mutex> l(m_);
            if (done_ || (quiet && !unreported_)) return;
            const auto now = std::chrono::steady_clock::now();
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
        long long percent = span > 0 ? (pos - startMs_) * 100 / span : 0;
        percent = std::max(0LL, std::min(99LL, percent));
        deliverEvent(OL_EVENT_DOWNLOAD_PROGRESS, "<RESPONSE_PARAM DownloadPos=\"" + std::to_string(percent) +
                                                     "\" Timestamp=\"" + std::to_string(pos) + "\"" + made + "/>");
    }

    void deliverEvent(int code, const std::string &text) {
        std::lock_guard<std::mutex> g(gate_);
        if (!cancelled_ && listener_) listener_->onDeviceEvent(code, text);
    }
    void deliverMessage(int code, const std::string &text) {
        std::lock_guard<std::mutex> g(gate_);
        if (!cancelled_ && listener_) listener_->onDeviceMessage(code, text);
    }

    // The end: 100 % and event 80 for a complete file, else answer 3013 with
    // the device's status (-15 for a range that held no video).
    void finish(int status, const std::string &answer) {
        // A stop meanwhile waits for the file's close and takes what it holds.
        std::unique_lock<std::mutex> c(closeM_);
        std::shared_ptr<StreamRecorder> r;
        long long frames;
        bool folderGone;
        int localFailure;
        {
            std::lock_guard<std::mutex> l(m_);
            if (done_) return;
            done_ = true;
            r = std::move(recorder_);
            frames = frames_;
            folderGone = folderGone_;
            localFailure = localFailure_;
        }
        // The writer removed its file itself when it got no picture.
        int rc = r ? r->close() : 0;
        std::string failure = answer;
        if (status == 0 && frames == 0) status = -15;
        if (status == 0 && rc != 0) {
            status = OL_ERR_IO;
            localFailure = r ? downloadLocalFailureOf(*r) : OL_DOWNLOAD_LOCAL_WRITE_FAILED;
        }
        // Complete only as a file that is there: one removed while it was
        // written (or never made) is a failed download.
        if (status == 0 && !(r && r->keptFile())) {
            status = OL_ERR_IO;
            localFailure = OL_DOWNLOAD_LOCAL_FILE_GONE;
            failure = downloadFileLostAnswer();
        }
        // What this side found is told in the closed record, which no device
        // writes: the answer's status and text may be the device's own.
        closed_ = downloadClosedOf(r.get(), status == 0);
        closed_.localFailure = localFailure;
        closedKnown_ = true;
        c.unlock();
        if (status == 0) {
            deliverEvent(OL_EVENT_DOWNLOAD_PROGRESS, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
            deliverEvent(OL_EVENT_DOWNLOAD_END, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
        } else {
            std::string text = failure.empty() ? "<RESPONSE_PARAM Result=\"" + std::to_string(status) + "\"/>" : failure;
            // A file that went with its folder is named where it is now (none: it is lost).
            if (folderGone && r) text = withKeptPath(text, r->keptFile() ? r->keptPath() : std::string());
            deliverMessage(OL_PACK_CODE(status, OL_ANSWER_DOWNLOAD), text);
        }
        logf(2, "download to %s ended (%d, %lld frames)", path_.c_str(), status, frames);
    }

    std::shared_ptr<SessionListener> listener_;
    const std::string path_;
    const long long startMs_, endMs_;
    std::mutex m_;
    std::shared_ptr<StreamRecorder> recorder_;
    std::mutex closeM_;  // held while the file is closed; guards closed_
    OL_DOWNLOAD_CLOSED closed_{};
    bool closedKnown_ = false;
    std::mutex gate_;  // held while a report is delivered; guards cancelled_
    bool cancelled_ = false;
    bool done_ = false;
    bool folderGone_ = false;  // the file's folder was moved or removed while it was written
    int localFailure_ = 0;     // OL_DOWNLOAD_LOCAL_*: the writer could not keep the file
    long long frames_ = 0;
    long long lastMs_ = 0;
    bool unreported_ = false;  // a frame came since the last report
    std::chrono::steady_clock::time_point lastReport_{};
};

struct DownloadObj {
    int handle = 0;
    int loginHandle = 0;
    int channel1 = 0;
    int channelArg = -1;
    std::shared_ptr<DownloadSink> sink;
    std::shared_ptr<MediaStream> stream;
};

std::shared_ptr<DownloadObj> findDownload(int lh, int ch1, int chArg) {
    for (int h : handles().handlesOf(HandleKind::Download)) {
        auto d = handles().get<DownloadObj>(h, HandleKind::Download);
        if (d && d->loginHandle == lh && d->channel1 == ch1 && d->channelArg == chArg) return d;
    }
    return nullptr;
}

void stopDownload(const std::shared_ptr<DownloadObj> &d, OL_DOWNLOAD_CLOSED *closed = nullptr) {
    if (!d) return;
    handles().release(d->handle, HandleKind::Download);
    d->sink->cancel(closed);
    d->stream->sendControl(REPLAY_CONTROL, Json().set("code", OL_REPLAY_STOP).dump());
    d->stream->stop();
}

}  // namespace

namespace orvalink {
std::shared_ptr<LoginSession> locLoginSession(int loginHandle);  // api_device.cpp
void stopDownloadsOfLogin(int loginHandle);
}  // namespace orvalink

void orvalink::stopDownloadsOfLogin(int loginHandle) {
    for (int h : handles().handlesOf(HandleKind::Download)) {
        auto d = handles().get<DownloadObj>(h, HandleKind::Download);
        if (d && d->loginHandle == loginHandle) stopDownload(d);
    }
}

extern "C" {

int OL_Loc_StartDownload(int loginHandle, int channel1, const char *start, const char *end, const char *path,
                         int channelArg) {
    auto session = locLoginSession(loginHandle);
    if (!session || !digits14(start) || !digits14(end) || std::strncmp(start, end, 8) != 0 || !path || !*path ||
        channel1 < 0 || channel1 > OL_MAX_CHANNELS || std::strcmp(start, end) >= 0)
        return OL_ERR_ARG;
    // One download per (login, channel): a new one replaces the old.
    stopDownload(findDownload(loginHandle, channel1, channelArg));
    StreamRequest req;
    req.replay = true;
    req.download = true;
    req.channel = channelArg >= 0 ? channelArg : (channel1 > 0 ? channel1 - 1 : session->channelArg());
    req.time = start;
    req.endTime = end;
    auto obj = std::make_shared<DownloadObj>();
    obj->loginHandle = loginHandle;
    obj->channel1 = channel1;
    obj->channelArg = channelArg;
    obj->sink = std::make_shared<DownloadSink>(session->listener(), path, msOfDay(start), msOfDay(end));
    const int rc = obj->sink->open();
    if (rc != 0) return rc;
    obj->handle = handles().allocate(HandleKind::Download, obj);
    obj->stream = std::make_shared<MediaStream>(session->endpoint(), session->credentials(), session->channelArg(),
                                                req, obj->sink);
    obj->stream->start();
    const int status = obj->stream->waitOpened(settings().answerTimeoutMs.load() + settings().connectTimeoutMs.load());
    if (status == OL_ERR_UNREACHABLE || status == OL_ERR_TIMEOUT) {
        // Not reached at all: the start fails and nothing is reported later.
        handles().release(obj->handle, HandleKind::Download);
        obj->sink->cancel();
        obj->stream->stop();
        logf(1, "download of login %d channel %d from %s: %d", loginHandle, channel1, start, status);
        return status;
    }
    // A refusal of the device follows as answer 3013.
    logf(2, "download %d of login %d channel %d: %s to %s", obj->handle, loginHandle, channel1, start, end);
    return OL_OK;
}

int OL_Loc_StopDownload(int loginHandle, int channel1, int channelArg) {
    auto d = findDownload(loginHandle, channel1, channelArg);
    if (!d) return OL_ERR_ARG;
    stopDownload(d);
    return OL_OK;
}

int OL_Loc_StopDownloadEx(int loginHandle, int channel1, int channelArg, OL_DOWNLOAD_CLOSED *closed) {
    if (closed) std::memset(closed, 0, sizeof *closed);
    auto d = findDownload(loginHandle, channel1, channelArg);
    if (!d) return OL_ERR_ARG;
    stopDownload(d, closed);
    return OL_OK;
}

}  // extern "C"
