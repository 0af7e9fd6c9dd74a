// Recording a stream to MP4 and reading the PC's MP4 record files, on quillmp4.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core.h"
#include "os/open_place.h"
#include "quillmp4/mp4_reader.h"
#include "quillmp4/mp4_writer.h"
#include "recorder.h"
#include "vidaplay/media_params.h"

using namespace orvalink;

namespace {

class Mp4Recorder;

// The recorders' own clock: once a second it has every open recorder look
// at the folder of its file, whether frames come or not. One thread for all;
// it ends when no recorder is left, and with OL_Cleanup.
class FolderClock {
public:
    static FolderClock &instance() {
        static FolderClock *clock = new FolderClock;  // never destroyed: its thread ends before the program does
        return *clock;
    }
    void watch(const std::shared_ptr<Mp4Recorder> &r) {
        std::lock_guard<std::mutex> l(m_);
        recorders_.push_back(r);
        if (thread_.joinable() && !running_) thread_.join();  // it ended by itself, m_ released
        if (!thread_.joinable()) {
            running_ = true;
            stop_ = false;
            thread_ = std::thread([this] { run(); });
            // A host that ends without OL_Cleanup: the clock stops as the
            // process ends, before what its ticks use is torn down.
            static std::once_flag atExit;
            std::call_once(atExit, [] { std::atexit([] { FolderClock::instance().shutdown(); }); });
        }
    }
    void shutdown() {
        std::thread t;
        {
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
            t = std::move(thread_);
        }
        cv_.notify_all();
        if (t.joinable()) t.join();
        std::lock_guard<std::mutex> l(m_);
        stop_ = false;
    }

private:
    void run();

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::weak_ptr<Mp4Recorder>> recorders_;
    std::thread thread_;
    bool running_ = false;
    bool stop_ = false;
};

class Mp4Recorder : public StreamRecorder {
public:
    // The folder of its file is watched from here on, also while the
    // recorder waits for the stream's header (a recording that goes on
    // after a gap waits so until pictures come back).
    // With folderFd (>= 0) the file is made in that very folder (a copy of
    // the descriptor kept for the recorder's life) by the last name of
    // path, never through a link and never in what path leads to later.
    Mp4Recorder(std::string path, int maxSeconds, int folderFd = -1)
        : path_(std::move(path)), maxMs_(int64_t(maxSeconds) * 1000) {
        if (folderFd >= 0) atFd_ = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        atGiven_ = folderFd >= 0;
        watchFolder();
    }
    ~Mp4Recorder() override {
        if (folderFd_ >= 0) ::close(folderFd_);
        if (atFd_ >= 0) ::close(atFd_);
    }

    bool openWith(const OL_MEDIA_HEADER &h, std::string &error) {
        vidaplay::VideoParams v;
        vidaplay::AudioParams a;
        std::string e;
        if (!h.videoPresent || !vidaplay::parseVideoHeader(&h.video, sizeof h.video, &v, &e)) {
            error = "stream has no usable video: " + e;
            return false;
        }
        if (!h.audioPresent || !vidaplay::parseAudioHeader(&h.audio, sizeof h.audio, &a, &e)) a = vidaplay::AudioParams{};
        if (!h.audioPresent) a.codec = vidaplay::AudioCodec::None;
        if (atGiven_ && atFd_ < 0) {
            error = path_ + ": the folder's descriptor could not be kept";
            failureErrno_ = EMFILE;
            return false;
        }
        const size_t slash = path_.rfind('/');
        const bool opened = atGiven_ ? writer_.openAt(atFd_, slash == std::string::npos ? path_ : path_.substr(slash + 1),
                                                      path_, v, a)
                                     : writer_.open(path_, v, a);
        if (!opened) {
            error = writer_.lastError();
            failureErrno_ = writer_.lastSystemError();
            return false;
        }
        opened_ = true;
        if (!folderKnown_) watchFolder();  // made since the recorder began waiting
        lastFolderCheck_ = std::chrono::steady_clock::now();
        return true;
    }

    // The folder the file is (or will be) in, by device and inode, and held
    // open: a folder renamed away (or removed, or replaced by another of its
    // name) is told apart from the one at its path, and where it went on
    // its drive is known from the descriptor.
    void watchFolder() {
        const std::string folder = folderOf(path_);
        // The folder given by its descriptor is the one watched: what its
        // path leads to is compared with it.
        const int fd = atGiven_ ? (atFd_ >= 0 ? ::fcntl(atFd_, F_DUPFD_CLOEXEC, 0) : -1)
                                : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0) ::close(fd);
            return;
        }
        if (folderFd_ >= 0) ::close(folderFd_);
        folderFd_ = fd;
        folderKnown_ = true;
        folderDev_ = st.st_dev;
        folderIno_ = st.st_ino;
        lastFolderCheck_ = std::chrono::steady_clock::now();
    }

    // m_ held; the folder went: where it is now, when a rename on its drive
    // took it (no name on its drive leads to one moved to another drive or
    // removed, and neither is claimed).
    void noteFolderPlace() {
        if (folderFd_ < 0) return;
        const os::OpenPlace place = os::placeOfOpen(folderFd_);
        folderNow_ = place.gone ? std::string() : place.path;
        folderOffItsDrive_ = place.gone;
        ::close(folderFd_);
        folderFd_ = -1;
    }

    static std::string folderOf(const std::string &path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }

    // m_ held. Looked at once a second while the file is written (on a
    // frame, or on the recorders' clock when none comes).
    bool folderMoved() {
        if (!folderKnown_) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFolderCheck_ < std::chrono::milliseconds(900)) return false;
        lastFolderCheck_ = now;
        struct stat st {};
        return ::stat(folderOf(path_).c_str(), &st) != 0 || st.st_dev != folderDev_ || st.st_ino != folderIno_;
    }

    // m_ held. The file goes on being written where the folder went (or
    // into nothing, when it was removed), not where its owner looks for it:
    // the recording stops and its file is finished where it is now; its
    // owner is told and finds it there (keptPath) or learns it is lost.
    void stopForFolder() {
        failure_ = "the folder of " + path_ + " was moved or removed while it was written";
        failureErrno_ = 0;
        folderGone_ = true;
        noteFolderPlace();
        logf(0, "record %s: %s; recording stopped", path_.c_str(), failure_.c_str());
        done_ = true;
        closedOk_ = writer_.close();
    }

    // The recorders' clock: a folder that went while no frame comes stops
    // the recording now, and the owner's handler hears of it.
    void tick() {
        std::function<void()> handler;
        {
            std::lock_guard<std::mutex> l(m_);
            // A recorder that waits for the stream's header is stopped too:
            // its file would be begun where its owner no longer looks.
            if (done_ || !folderMoved()) return;
            stopForFolder();
            handler = std::move(stopHandler_);
        }
        if (handler) handler();
    }
    bool idle() {
        std::lock_guard<std::mutex> l(m_);
        return done_ && !writer_.isOpen();
    }

    void onMediaHeader(const OL_MEDIA_HEADER &header) override {
        std::lock_guard<std::mutex> l(m_);
        if (writer_.isOpen() || done_) return;  // a new header mid-file keeps the file's tracks
        std::string error;
        if (!openWith(header, error)) {
            // The recording has stopped by itself: its owner is told why.
            logf(0, "record %s: %s", path_.c_str(), error.c_str());
            failure_ = error.empty() ? "the file could not be opened" : error;
            // The file's folder is not there (it went while the recording
            // waited for the stream, or between two of its files).
            folderGone_ = failureErrno_ == ENOENT || failureErrno_ == ENOTDIR;
            if (folderGone_) noteFolderPlace();
            done_ = true;
        }
    }

    bool onFrame(const wire::MediaFrame &f) override {
        std::lock_guard<std::mutex> l(m_);
        if (done_) return false;
        if (!writer_.isOpen()) return true;  // waiting for the header
        if (folderMoved()) {
            stopForFolder();
            return false;
        }
        const int64_t t = static_cast<int64_t>(f.timeStamp);
        quillmp4::WriteResult r = f.dataType == 1
                                      ? writer_.writeAudio(f.payload, f.payloadLength, t)
                                      : writer_.writeVideo(f.payload, f.payloadLength, t, f.keyFlag != 0);
        if (r == quillmp4::WriteResult::Written && f.dataType != 1) lastPictureMs_ = t;
        if (writer_.failed()) {
            // A full or failing disk stops the recording at once; the file is
            // cut back to its last whole fragment when it is closed.
            failure_ = writer_.lastError();
            failureErrno_ = writer_.lastSystemError();
            logf(0, "record %s: %s; recording stopped", path_.c_str(), failure_.c_str());
            done_ = true;
            return false;
        }
        if (r == quillmp4::WriteResult::Error && f.dataType == 0) {
            // The file's start (its header goes out with the first key
            // frame) or a video frame could not be written: the recording
            // has stopped by itself, and its owner is told why.
            failure_ = writer_.lastError().empty() ? "the video could not be written" : writer_.lastError();
            failureErrno_ = writer_.lastSystemError();
            logf(0, "record %s: %s", path_.c_str(), failure_.c_str());
            done_ = true;
            return false;
        }
        if (maxMs_ > 0 && writer_.durationMs() >= maxMs_) {
            done_ = true;
            return false;
        }
        return true;
    }

    int close() override {
        std::lock_guard<std::mutex> l(m_);
        done_ = true;
        stopHandler_ = nullptr;
        if (!writer_.isOpen()) return closedOk_ ? OL_OK : OL_ERR_IO;
        return writer_.close() ? OL_OK : OL_ERR_IO;
    }

    std::string failure() const override {
        std::lock_guard<std::mutex> l(m_);
        return failure_;
    }
    int failureErrno() const override {
        std::lock_guard<std::mutex> l(m_);
        return failureErrno_;
    }
    bool keptFile() const override {
        std::lock_guard<std::mutex> l(m_);
        // The writer knows whether the closed file is still there: it
        // removes one with nothing to play, and sees one removed from
        // outside while it was written.
        return opened_ && writer_.keptFile();
    }
    std::string keptPath() const override {
        std::lock_guard<std::mutex> l(m_);
        return opened_ ? writer_.keptPath() : std::string();
    }
    bool folderGone() const override {
        std::lock_guard<std::mutex> l(m_);
        return folderGone_;
    }
    std::string folder() const override { return folderOf(path_); }
    std::string folderNow() const override {
        std::lock_guard<std::mutex> l(m_);
        return folderNow_;
    }
    bool folderOffItsDrive() const override {
        std::lock_guard<std::mutex> l(m_);
        return folderOffItsDrive_;
    }
    bool fileBegun() const override {
        std::lock_guard<std::mutex> l(m_);
        return opened_;
    }
    bool madeFile(unsigned long long *dev, unsigned long long *ino) const override {
        std::lock_guard<std::mutex> l(m_);
        uint64_t d = 0, i = 0;
        if (!opened_ || !writer_.madeFile(&d, &i)) return false;
        if (dev) *dev = d;
        if (ino) *ino = i;
        return true;
    }
    long long lastPictureMs() const override {
        std::lock_guard<std::mutex> l(m_);
        // A file cut back to its last whole fragment (a write failure) no
        // longer holds the frames taken after it: not known then.
        return writer_.failed() ? -1 : lastPictureMs_;
    }
    bool stoppedItself() const override {
        std::lock_guard<std::mutex> l(m_);
        return done_ && !failure_.empty();
    }
    void setStopHandler(std::function<void()> handler) override {
        std::lock_guard<std::mutex> l(m_);
        if (!done_) stopHandler_ = std::move(handler);
    }

private:
    mutable std::mutex m_;
    const std::string path_;
    const int64_t maxMs_;
    quillmp4::Mp4Writer writer_;
    bool done_ = false;
    bool opened_ = false;
    std::string failure_;
    int failureErrno_ = 0;
    bool folderKnown_ = false;
    int folderFd_ = -1;       // the folder of the file, held while it is watched
    int atFd_ = -1;           // the folder the file is made in, when its caller gave it
    bool atGiven_ = false;
    std::string folderNow_;   // where that folder went on its drive, once it went
    bool folderOffItsDrive_ = false;  // no name on its drive leads to it any more
    dev_t folderDev_ = 0;
    ino_t folderIno_ = 0;
    std::chrono::steady_clock::time_point lastFolderCheck_{};
    bool folderGone_ = false;
    bool closedOk_ = true;  // the file finished on the clock was finished without error
    long long lastPictureMs_ = -1;  // the stream's stamp of the latest video frame written
    std::function<void()> stopHandler_;
};

void FolderClock::run() {
    std::unique_lock<std::mutex> l(m_);
    while (!stop_) {
        cv_.wait_for(l, std::chrono::seconds(1), [this] { return stop_; });
        if (stop_) break;
        std::vector<std::shared_ptr<Mp4Recorder>> alive;
        for (auto it = recorders_.begin(); it != recorders_.end();) {
            std::shared_ptr<Mp4Recorder> r = it->lock();
            if (r && !r->idle()) {
                alive.push_back(std::move(r));
                ++it;
            } else {
                it = recorders_.erase(it);
            }
        }
        if (alive.empty() && recorders_.empty()) break;  // nothing to watch: started again by the next recorder
        l.unlock();
        for (const auto &r : alive) r->tick();
        alive.clear();  // a recorder whose owner let go meanwhile goes here, outside the lock
        l.lock();
    }
    running_ = false;
}

struct RecordFile {
    std::mutex m;
    quillmp4::Mp4Reader reader;
    bool started = false;
    int64_t lastVideoMs = 0;  // the latest video frame read
};

std::shared_ptr<RecordFile> findFile(int h) { return handles().get<RecordFile>(h, HandleKind::File); }

void copyName(char *dst, size_t size, const char *name) {
    std::memset(dst, 0, size);
    std::strncpy(dst, name, size - 1);
}

}  // namespace

namespace orvalink {

std::shared_ptr<StreamRecorder> createMp4Recorder(const std::string &pathUtf8, const OL_MEDIA_HEADER *header,
                                                  int maxSeconds, std::string &error, int *systemError) {
    return createMp4RecorderAt(-1, pathUtf8, header, maxSeconds, error, systemError);
}

std::shared_ptr<StreamRecorder> createMp4RecorderAt(int folderFd, const std::string &pathUtf8,
                                                    const OL_MEDIA_HEADER *header, int maxSeconds, std::string &error,
                                                    int *systemError) {
    if (systemError) *systemError = 0;
    auto r = std::make_shared<Mp4Recorder>(pathUtf8, maxSeconds, folderFd);
    if (header && !r->openWith(*header, error)) {
        if (systemError) *systemError = r->failureErrno();
        return nullptr;
    }
    FolderClock::instance().watch(r);
    return r;
}

std::function<std::string(int n)> numberedRecordNames(const std::string &stem) {
    return [stem](int n) { return n == 0 ? stem + ".mp4" : stem + "_" + std::to_string(n) + ".mp4"; };
}

std::shared_ptr<StreamRecorder> createFreeMp4Recorder(const std::function<std::string(int n)> &nameFor,
                                                      const OL_MEDIA_HEADER *header, int maxSeconds, int tries,
                                                      std::string &path, std::string &error, int *systemError,
                                                      int folderFd) {
    if (systemError) *systemError = 0;
    path.clear();
    for (int n = 0; n < tries; ++n) {
        const std::string name = nameFor(n);
        struct stat st {};
        // Anything at the name, a link (dangling or not) among them, counts
        // as taken; in the folder given by its descriptor the last name is
        // looked up there.
        const size_t slash = name.rfind('/');
        const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
        if (folderFd >= 0 ? ::fstatat(folderFd, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                          : ::lstat(name.c_str(), &st) == 0)
            continue;
        int err = 0;
        std::string why;
        auto r = createMp4RecorderAt(folderFd, name, header, maxSeconds, why, &err);
        if (r) {
            path = name;
            return r;
        }
        if (err == EEXIST) continue;  // taken since the look
        error = why;
        if (systemError) *systemError = err;
        return nullptr;
    }
    error = "every name of the recording's file is taken (" + nameFor(0) + " and the next)";
    if (systemError) *systemError = EEXIST;
    return nullptr;
}

void recordFileOf(const StreamRecorder &r, const std::string &path, bool running, OL_RECORD_FILE &out) {
    std::memset(&out, 0, sizeof out);
    unsigned long long dev = 0, ino = 0;
    if (r.madeFile(&dev, &ino)) {
        out.made = 1;
        out.dev = dev;
        out.ino = ino;
    }
    const bool kept = !running && r.keptFile();
    out.state = running ? 0 : kept ? 1 : -1;
    // Where a closed file is now: a rename of its folder took it along.
    const std::string where = kept && !r.keptPath().empty() ? r.keptPath() : path;
    // A name that does not fit is not given at all: a cut one names another file.
    if (where.size() < sizeof out.path) std::memcpy(out.path, where.c_str(), where.size() + 1);
}

RecordStopNote RecordStopNote::harvest(StreamRecorder &r) {
    r.close();
    RecordStopNote note;
    note.failure = r.failure();
    note.err = r.failureErrno();
    note.folderGone = r.folderGone();
    note.fileBegun = r.fileBegun();
    note.kept = r.keptFile();
    note.keptPath = note.kept ? r.keptPath() : std::string();
    note.folder = r.folder();
    note.folderNow = r.folderNow();
    note.folderOffItsDrive = r.folderOffItsDrive();
    return note;
}

RecordStopNote RecordStopNote::refused(const std::string &error, int err) {
    RecordStopNote note;
    note.failure = error.empty() ? "the file could not be made" : error;
    note.err = err;
    return note;
}

std::string RecordStopNote::whereNow(const std::string &path) const {
    if (!folderGone || folderNow.empty() || folder.empty()) return path;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return path;
    const std::string name = path.substr(prefix.size());
    if (name.find('/') != std::string::npos) return path;
    return folderNow + (folderNow.back() == '/' ? "" : "/") + name;
}

int recordStateOf(bool recording, const std::string &failure, int err, bool keptFile, const std::string &keptPath,
                  OL_RECORD_STOP &stop, bool folderGone) {
    // A path that does not fit is not named at all: a cut one names another file.
    if (keptPath.size() < sizeof stop.keptPath) std::memcpy(stop.keptPath, keptPath.c_str(), keptPath.size() + 1);
    if (recording) return 1;
    if (failure.empty()) return 0;
    stop.cause = folderGone            ? OL_RECORD_STOP_FOLDER_GONE
                 : isDiskFullError(err) ? OL_RECORD_STOP_DISK_FULL
                                        : OL_RECORD_STOP_WRITE_FAILED;
    stop.fileKept = keptFile ? 1 : 0;
    stop.err = err;
    std::snprintf(stop.reason, sizeof stop.reason, "%s", failure.c_str());
    return OL_ERR_IO;
}

bool isDiskFullError(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

std::string downloadWriteFailureAnswer(const StreamRecorder &r) {
    return std::string("<RESPONSE_PARAM Result=\"") + std::to_string(OL_ERR_IO) + "\" DiskFull=\"" +
           (isDiskFullError(r.failureErrno()) ? "1" : "0") + "\" FolderGone=\"" + (r.folderGone() ? "1" : "0") +
           "\"/>";
}

std::string downloadFileLostAnswer() {
    return std::string("<RESPONSE_PARAM Result=\"") + std::to_string(OL_ERR_IO) +
           "\" DiskFull=\"0\" FolderGone=\"0\" FileGone=\"1\"/>";
}

int downloadLocalFailureOf(const StreamRecorder &r) {
    return r.folderGone()                       ? OL_DOWNLOAD_LOCAL_FOLDER_GONE
           : isDiskFullError(r.failureErrno()) ? OL_DOWNLOAD_LOCAL_DISK_FULL
                                               : OL_DOWNLOAD_LOCAL_WRITE_FAILED;
}

OL_DOWNLOAD_CLOSED downloadClosedOf(const StreamRecorder *r, bool complete) {
    OL_DOWNLOAD_CLOSED c;
    std::memset(&c, 0, sizeof c);
    c.closed = 1;
    c.lastPictureMs = -1;
    if (!r) return c;
    unsigned long long dev = 0, ino = 0;
    if (r->madeFile(&dev, &ino)) {
        c.fileMade = 1;
        c.fileDev = dev;
        c.fileIno = ino;
    }
    const std::string kept = r->keptFile() ? r->keptPath() : std::string();
    // A path that does not fit is not named at all: a cut one names another file.
    if (!kept.empty() && kept.size() < sizeof c.keptPath) {
        c.kept = 1;
        std::memcpy(c.keptPath, kept.c_str(), kept.size() + 1);
        c.lastPictureMs = r->lastPictureMs();
    }
    c.complete = complete && c.kept ? 1 : 0;
    return c;
}

std::string madeFileAttributes(const StreamRecorder *r) {
    unsigned long long dev = 0, ino = 0;
    if (!r || !r->madeFile(&dev, &ino)) return std::string();
    return " File=\"1\" FileDev=\"" + std::to_string(dev) + "\" FileIno=\"" + std::to_string(ino) + "\"";
}

std::string xmlEscaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string withKeptPath(const std::string &answer, const std::string &where) {
    const size_t end = answer.rfind("/>");
    if (end == std::string::npos) return answer;
    return answer.substr(0, end) + " KeptPath=\"" + xmlEscaped(where) + "\"" + answer.substr(end);
}

void recordFilesShutdown() {
    for (int h : handles().handlesOf(HandleKind::File)) handles().release(h, HandleKind::File);
    FolderClock::instance().shutdown();
}

}  // namespace orvalink

extern "C" {

int OL_IsDiskFullError(int err) { return isDiskFullError(err) ? 1 : 0; }

int OL_Loc_OpenRecordFile(const char *path, OL_STREAM_VIDEO_DESC *video, OL_STREAM_AUDIO_DESC *audio) {
    if (!path || !*path) return 0;
    auto f = std::make_shared<RecordFile>();
    if (!f->reader.open(path)) {
        logf(1, "record file %s: %s", path, f->reader.lastError().c_str());
        return 0;
    }
    const vidaplay::VideoParams &v = f->reader.video();
    const vidaplay::AudioParams &a = f->reader.audio();
    if (v.codecData.size() > sizeof(OL_STREAM_VIDEO_DESC::codecData)) {
        logf(1, "record file %s: parameter sets of %zu bytes exceed the 256-byte field", path, v.codecData.size());
        return 0;
    }
    if (video) {
        std::memset(video, 0, sizeof *video);
        if (v.codec != vidaplay::VideoCodec::None) {
            copyName(video->codec, sizeof video->codec, vidaplay::videoCodecName(v.codec));
            video->width = v.width;
            video->height = v.height;
            video->frameRate = v.frameRate;
            video->bitRate = v.bitRate;
            if (!v.codecData.empty()) std::memcpy(video->codecData, v.codecData.data(), v.codecData.size());
            video->codecDataLength = static_cast<int32_t>(v.codecData.size());
        }
    }
    if (audio) {
        std::memset(audio, 0, sizeof *audio);
        if (a.codec != vidaplay::AudioCodec::None) {
            copyName(audio->codec, sizeof audio->codec, vidaplay::audioCodecName(a.codec));
            audio->sampleRate = a.sampleRate;
            audio->bitsPerSample = a.bitsPerSample;
            audio->channels = a.channels;
            audio->bitRate = a.bitRate;
        }
    }
    return handles().allocate(HandleKind::File, f);
}

int OL_Loc_ReadRecordFrame(int fileHandle, int *frameType, unsigned char **data, int *length, int64_t *timeStamp,
                           int64_t *duration, int *keyFlag) {
    auto f = findFile(fileHandle);
    if (!f || !data || !length) return OL_ERR_ARG;
    std::lock_guard<std::mutex> l(f->m);
    quillmp4::Mp4Frame fr;
    if (!f->reader.readFrame(&fr)) return f->reader.atEnd() ? 1 : OL_ERR_IO;
    f->started = true;
    if (fr.isVideo) f->lastVideoMs = fr.timeMs;
    auto *copy = static_cast<unsigned char *>(std::malloc(fr.data.empty() ? 1 : fr.data.size()));
    if (!copy) return OL_ERR_IO;
    if (!fr.data.empty()) std::memcpy(copy, fr.data.data(), fr.data.size());
    *data = copy;
    *length = static_cast<int>(fr.data.size());
    if (frameType) *frameType = fr.isVideo ? 1 : 0;
    if (timeStamp) *timeStamp = fr.timeMs;
    if (duration) *duration = fr.durationMs;
    if (keyFlag) *keyFlag = fr.keyFrame ? 1 : 0;
    return OL_OK;
}

int OL_Loc_SeekRecordFile(int fileHandle, int seconds) {
    auto f = findFile(fileHandle);
    if (!f || seconds < 0) return OL_ERR_ARG;
    std::lock_guard<std::mutex> l(f->m);
    if (!f->reader.seekToKeyFrame(int64_t(seconds) * 1000)) return OL_ERR_IO;
    if (f->reader.video().codec == vidaplay::VideoCodec::None) return OL_OK;
    // Past the pictures the file holds (a file cut short) the seek lands at
    // its end, where nothing plays: refused, and reading goes back to the
    // key frame of the last picture read; what followed it comes again.
    if (f->reader.skipToNextKeyFrame()) return OL_OK;
    if (!f->reader.seekToKeyFrame(f->started ? f->lastVideoMs : 0)) return OL_ERR_IO;
    return OL_ERR_ARG;
}

int OL_Loc_FileNextKeyFrame(int fileHandle) {
    auto f = findFile(fileHandle);
    if (!f) return OL_ERR_ARG;
    std::lock_guard<std::mutex> l(f->m);
    if (!f->started) return OL_OK;
    return f->reader.skipToNextKeyFrame() ? OL_OK : 1;
}

int OL_Loc_ResetRecordFile(int fileHandle) { return findFile(fileHandle) ? OL_OK : OL_ERR_ARG; }

int OL_Loc_CloseRecordFile(int fileHandle) {
    return handles().release(fileHandle, HandleKind::File) ? OL_OK : OL_ERR_ARG;
}

int OL_Loc_SearchHelper(const char *path) {
    if (!path || !*path) return OL_ERR_ARG;
    const int64_t ms = quillmp4::Mp4Reader::probeDurationMs(path);
    if (ms < 0) return OL_ERR_IO;
    return static_cast<int>(ms / 1000);
}

}  // extern "C"
