// The record writer of the local recording engine (OL_Loc_StartRecordStream
// and its calls), on quillmp4. See orvalink/orvalink_record.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "core.h"
#include "orvalink/orvalink_record.h"
#include "quillmp4/mp4_writer.h"
#include "vidaplay/media_params.h"

using namespace orvalink;

namespace {

std::mutex g_clockMutex;
OL_RecordClock g_clock = nullptr;
void *g_clockUser = nullptr;

int64_t recordNowMs() {
    OL_RecordClock c;
    void *u;
    {
        std::lock_guard<std::mutex> l(g_clockMutex);
        c = g_clock;
        u = g_clockUser;
    }
    if (c) return c(u);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The writer's folder is made by its caller. When it has gone, only its last
// level is made again, inside a parent that is still there: a storage root
// that went away (an unmounted drive) is never made again under its old
// mount point.
bool makeFolder(const std::string &folder) {
    if (folder.empty()) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string p = folder;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool usableName(const char *name) {
    if (!name || !*name) return false;
    for (const char *c = name; *c; ++c) {
        const bool ok = (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                        *c == '-' || *c == '_';
        if (!ok) return false;
    }
    return true;
}

class RecordStreamWriter {
public:
    RecordStreamWriter(const OL_MEDIA_HEADER &h, std::string folder, int seconds, int stream,
                       OL_RecordFileNameCallBack cb, void *user)
        : header_(h), folder_(std::move(folder)), fileMs_(int64_t(seconds) * 1000), stream_(stream), cb_(cb),
          user_(user) {
        if (!folder_.empty() && folder_.back() != '/') folder_.push_back('/');
    }
    ~RecordStreamWriter() {
        if (folderFd_ >= 0) ::close(folderFd_);
    }

    // The files go into the folder of this descriptor (its own copy), by
    // their names, never into what the folder's path leads to later.
    bool takeFolder(int fd) {
        folderFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        return folderFd_ >= 0;
    }

    bool prepare(std::string &error) {
        std::string e;
        if (!header_.videoPresent && header_.video.codec[0] == 0) {
            error = "no video description";
            return false;
        }
        if (!vidaplay::parseVideoHeader(&header_.video, sizeof header_.video, &video_, &e)) {
            error = "unusable video description: " + e;
            return false;
        }
        audio_ = vidaplay::AudioParams{};
        if (header_.audioPresent && !vidaplay::parseAudioHeader(&header_.audio, sizeof header_.audio, &audio_, &e))
            audio_ = vidaplay::AudioParams{};
        if (!header_.audioPresent) audio_.codec = vidaplay::AudioCodec::None;
        return true;
    }

    // Writes one frame. Everything that touches the file runs with
    // writeMutex_ held; m_ guards only the flags stop() and the path query
    // read, and is never held while the muxer runs, so stop() is never kept
    // behind a slow or stuck write for more than a moment (see stop()).
    int input(const void *data, int length, bool isVideo, bool key, double ts) {
        if (!data || length <= 0) return OL_ERR_ARG;
        int64_t t = 0;
        if (!frameTime(ts, &t)) return OL_ERR_ARG;
        std::lock_guard<std::timed_mutex> w(writeMutex_);
        if (isStopped()) return OL_ERR_STATE;
        const int result = write(data, length, isVideo, key, t);
        if (isStopped()) closeFile();  // stop() came meanwhile and left the close to this call
        return result;
    }

    // Finishes the open file. A write running on another thread is waited
    // for up to a few seconds; after that its own thread closes the file when
    // it returns, and stop() does not wait any longer.
    int stop() {
        {
            std::lock_guard<std::mutex> l(m_);
            stopped_ = true;
        }
        std::unique_lock<std::timed_mutex> w(writeMutex_, std::defer_lock);
        if (!w.try_lock_for(std::chrono::seconds(3))) {
            logf(0, "record stream %s: stopped while a write still runs; the file is finished when it returns",
                 currentPath().c_str());
            return OL_OK;
        }
        return closeFile() ? OL_OK : OL_ERR_IO;
    }

    std::string currentPath() {
        std::lock_guard<std::mutex> l(m_);
        return openPath_;
    }

private:
    bool isStopped() {
        std::lock_guard<std::mutex> l(m_);
        return stopped_;
    }

    // A time stamp as the device sent it, in whole milliseconds; false for
    // one that is not a number. Times beyond a few thousand years are cut.
    static bool frameTime(double ts, int64_t *out) {
        if (!std::isfinite(ts)) return false;
        const double limit = 1e17;
        *out = static_cast<int64_t>(std::max(-limit, std::min(limit, ts)));
        return true;
    }

    // writeMutex_ held.
    int write(const void *data, int length, bool isVideo, bool key, int64_t t) {
        if (failed_) return OL_ERR_IO;  // a write error ended this recording
        const int64_t now = recordNowMs();
        // A clock set back (a time change) also ends the file: its length can
        // no longer be measured.
        if (isVideo && key && (!writer_.isOpen() || now - openedAt_ >= fileMs_ || now < openedAt_)) {
            closeFile();
            if (!openFile(now)) return OL_ERR_IO;
        }
        if (!writer_.isOpen()) return OL_OK;  // waiting for the first key frame
        const auto *p = static_cast<const uint8_t *>(data);
        const quillmp4::WriteResult r =
            isVideo ? writer_.writeVideo(p, size_t(length), t, key) : writer_.writeAudio(p, size_t(length), t);
        if (writer_.failed()) {
            // The disk is full or failing: this recording stops now, its file
            // ends at its last whole fragment, and every later frame is refused.
            logf(0, "record stream %s: %s; recording stopped", path_.c_str(), writer_.lastError().c_str());
            failed_ = true;
            closeFile();
            return OL_ERR_IO;
        }
        if (r == quillmp4::WriteResult::Error) {
            logf(1, "record stream %s: %s", path_.c_str(), writer_.lastError().c_str());
            return OL_ERR_IO;
        }
        return OL_OK;
    }

    // writeMutex_ held.
    bool closeFile() {
        {
            std::lock_guard<std::mutex> l(m_);
            openPath_.clear();
        }
        if (!writer_.isOpen()) return true;
        const bool ok = writer_.close();
        if (!ok) logf(0, "record stream %s: %s", path_.c_str(), writer_.lastError().c_str());
        return ok;
    }

    // writeMutex_ held.
    bool openFile(int64_t now) {
        char name[OL_RECORD_NAME_SIZE] = {};
        if (cb_ && cb_(0, name, 0, user_) == -1) return false;
        name[OL_RECORD_NAME_SIZE - 1] = 0;
        if (!usableName(name)) {
            const time_t secs = static_cast<time_t>(now / 1000);
            struct tm tmv {};
            localtime_r(&secs, &tmv);
            std::snprintf(name, sizeof name, "%02d%02d%02d-%s-%d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec,
                          audio_.codec != vidaplay::AudioCodec::None ? "av" : "vv", stream_);
        }
        if (folderFd_ < 0 && !makeFolder(folder_)) {
            logf(0, "record stream: cannot create %s", folder_.c_str());
            return false;
        }
        path_ = folder_ + name + ".mp4";
        const bool opened = folderFd_ >= 0
                                ? writer_.openAt(folderFd_, std::string(name) + ".mp4", path_, video_, audio_)
                                : writer_.open(path_, video_, audio_);
        if (!opened) {
            logf(0, "record stream %s: %s", path_.c_str(), writer_.lastError().c_str());
            return false;
        }
        openedAt_ = now;
        std::lock_guard<std::mutex> l(m_);
        openPath_ = path_;
        return true;
    }

    OL_MEDIA_HEADER header_;
    std::string folder_;
    int folderFd_ = -1;
    const int64_t fileMs_;
    const int stream_;
    OL_RecordFileNameCallBack cb_;
    void *user_;
    vidaplay::VideoParams video_;
    vidaplay::AudioParams audio_;

    std::timed_mutex writeMutex_;  // held by the call that writes; guards the file's members below
    quillmp4::Mp4Writer writer_;
    std::string path_;
    int64_t openedAt_ = 0;
    bool failed_ = false;

    std::mutex m_;  // guards the two below; never held while the file is written
    std::string openPath_;  // the open file's path, or empty
    bool stopped_ = false;
};

std::shared_ptr<RecordStreamWriter> findWriter(int h) {
    return handles().get<RecordStreamWriter>(h, HandleKind::Recorder);
}

}  // namespace

extern "C" {

int OL_Loc_StartRecordStream(const OL_MEDIA_HEADER *header, const char *folder, int fileSeconds, int, int stream,
                             OL_RecordFileNameCallBack cb, void *user) {
    if (!header || !folder || !*folder || fileSeconds <= 0) return 0;
    auto w = std::make_shared<RecordStreamWriter>(*header, folder, fileSeconds, stream, cb, user);
    std::string error;
    if (!w->prepare(error)) {
        logf(0, "record stream %s: %s", folder, error.c_str());
        return 0;
    }
    return handles().allocate(HandleKind::Recorder, w);
}

int OL_Loc_StartRecordStreamAt(const OL_MEDIA_HEADER *header, int folderFd, const char *folder, int fileSeconds,
                               int stream, OL_RecordFileNameCallBack cb, void *user) {
    if (!header || folderFd < 0 || !folder || !*folder || fileSeconds <= 0) return 0;
    auto w = std::make_shared<RecordStreamWriter>(*header, folder, fileSeconds, stream, cb, user);
    std::string error;
    if (!w->takeFolder(folderFd)) {
        logf(0, "record stream %s: %s", folder, std::strerror(errno));
        return 0;
    }
    if (!w->prepare(error)) {
        logf(0, "record stream %s: %s", folder, error.c_str());
        return 0;
    }
    return handles().allocate(HandleKind::Recorder, w);
}

int OL_Loc_InputRecordStream(int handle, const void *data, int length, int isVideo, int frameKind,
                             double timeStamp) {
    auto w = findWriter(handle);
    if (!w) return OL_ERR_ARG;
    return w->input(data, length, isVideo != 0, isVideo != 0 && frameKind != 0, timeStamp);
}

int OL_Loc_StopRecordStream(int handle) {
    auto obj = handles().release(handle, HandleKind::Recorder);
    if (!obj) return OL_ERR_ARG;
    return std::static_pointer_cast<RecordStreamWriter>(obj)->stop();
}

int OL_Loc_GetRecordStreamFile(int handle, char *path, int size) {
    auto w = findWriter(handle);
    if (!w || !path || size <= 0) return OL_ERR_ARG;
    const std::string p = w->currentPath();
    std::snprintf(path, size_t(size), "%s", p.c_str());
    return OL_OK;
}

int OL_Loc_SetRecordClock(OL_RecordClock clock, void *user) {
    std::lock_guard<std::mutex> l(g_clockMutex);
    g_clock = clock;
    g_clockUser = user;
    return OL_OK;
}

}  // extern "C"
