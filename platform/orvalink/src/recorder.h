// Writing a received stream to a file (OL_Loc_StartRecord).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "orvalink/orvalink.h"
#include "orvalink/wire.h"

namespace orvalink {

class StreamRecorder {
public:
    virtual ~StreamRecorder() = default;
    virtual void onMediaHeader(const OL_MEDIA_HEADER &header) = 0;
    // false once the recorder has finished (length reached or write error).
    virtual bool onFrame(const wire::MediaFrame &frame) = 0;
    // Finishes the file; 0 when it is complete.
    virtual int close() = 0;
    // Why the recorder stopped by itself (a write error: the disk is full or
    // failing); empty when it did not.
    virtual std::string failure() const = 0;
    // The system error (errno) behind that failure, 0 when it was none.
    virtual int failureErrno() const = 0;
    // After close(): whether the recording left a file (one that never got
    // a key frame, or was cut back to its header, is removed; one whose name
    // went while it was written, removed or moved to another drive, is not
    // kept here).
    virtual bool keptFile() const = 0;
    // Whether a file was begun at all (the stream's header came and the
    // file could be made); a recorder that waited for pictures until it
    // ended began none.
    virtual bool fileBegun() const = 0;
    // The file begun, by device and inode, from the descriptor that made it
    // (false: none was made).
    virtual bool madeFile(unsigned long long *dev, unsigned long long *ino) const = 0;
    // The stream's time stamp of the latest video frame written to the file
    // (after close(): the last picture the closed file holds); -1 when none.
    virtual long long lastPictureMs() const = 0;
    // After close(): where the kept file is (its path, or where a rename of
    // its folder took it); empty when none was kept.
    virtual std::string keptPath() const = 0;
    // The recorder stopped by itself because the folder of its file was
    // moved or removed while it wrote (the folder at the file's path is no
    // longer the one it was opened in).
    virtual bool folderGone() const = 0;
    // The folder of its file as it was given; and, once that folder went,
    // where it is now when a rename on its drive took it (empty when no
    // name on its drive leads to it: moved to another drive or removed).
    // The folder is watched from the recorder's start, also while it waits
    // for the stream's header.
    virtual std::string folder() const = 0;
    virtual std::string folderNow() const = 0;
    // Once that folder went: no name on its drive leads to it any more (it
    // was moved to another drive or removed, which the system does not say),
    // and so to none of the files in it.
    virtual bool folderOffItsDrive() const = 0;
    // True once the recorder stopped by itself (a write error, its folder
    // moved or removed), whether a frame or its own clock found it; failure()
    // says why, and its file is finished. The folder of an open file is
    // looked at once a second on the recorder's own clock, frames or none:
    // a silent stream's recording stops as soon as its folder went, and its
    // owner finds that here when it is asked for the recording's state.
    virtual bool stoppedItself() const = 0;
    // handler is called once, on that clock (no lock of the recorder held),
    // when the recorder stopped by itself between two frames: for an owner
    // that nobody asks (a download), so that it ends at once.
    virtual void setStopHandler(std::function<void()> handler) = 0;
};

// An MP4 recorder writing to pathUtf8 from the next key frame on. header is
// the stream's media header when one has been seen (else null): its file is
// made now, and when it cannot be, null is returned with error saying why
// and *systemError (when given) its system error (0: none). maxSeconds ends
// the file after that length (0: no limit).
std::shared_ptr<StreamRecorder> createMp4Recorder(const std::string &pathUtf8, const OL_MEDIA_HEADER *header,
                                                  int maxSeconds, std::string &error, int *systemError = nullptr);

// The same in the folder of folderFd (-1: by path as above; the recorder
// keeps a copy of the descriptor): its file is made there at the last name
// of pathUtf8 (made new, never through a link), pathUtf8 naming it in
// results and logs and its folder watched as the one at its path.
std::shared_ptr<StreamRecorder> createMp4RecorderAt(int folderFd, const std::string &pathUtf8,
                                                    const OL_MEDIA_HEADER *header, int maxSeconds, std::string &error,
                                                    int *systemError = nullptr);

// The names of a new recording file: "<stem>.mp4" for n 0, then
// "<stem>_<n>.mp4".
std::function<std::string(int n)> numberedRecordNames(const std::string &stem);
// createMp4Recorder for a file of its own at the first free name of
// nameFor(0), nameFor(1), ... (tries names at most): a name where anything
// is (a link, a dangling one too) is passed over, and the exclusive create
// decides, a name taken since the look (EEXIST) giving the next one. path
// gets the name taken; with every name taken, null with error saying so and
// *systemError EEXIST. Without header no file is made yet: the first name
// found free is taken. With folderFd (>= 0) the names are those of that
// folder (the last name of each looked up and made in it, as
// createMp4RecorderAt makes it).
std::shared_ptr<StreamRecorder> createFreeMp4Recorder(const std::function<std::string(int n)> &nameFor,
                                                      const OL_MEDIA_HEADER *header, int maxSeconds, int tries,
                                                      std::string &path, std::string &error,
                                                      int *systemError = nullptr, int folderFd = -1);
// The file r writes (or wrote), started as path, as OL_RECORD_FILE gives it
// (out zeroed first); running: r is still the recording's.
void recordFileOf(const StreamRecorder &r, const std::string &path, bool running, OL_RECORD_FILE &out);

// What a recorder that stopped by itself leaves its owner, kept until the
// owner's next start or stop: why, and where its file and its folder are.
struct RecordStopNote {
    std::string failure;      // why; empty: it did not stop by itself
    int err = 0;              // the system error behind it
    bool folderGone = false;  // its folder was moved or removed
    bool fileBegun = false;   // it began a file
    bool kept = false;        // that file is on disk, at keptPath
    std::string keptPath;
    std::string folder;       // the folder of its file, where it was
    std::string folderNow;    // where that folder is now (empty: not known)
    bool folderOffItsDrive = false;  // no name on its drive leads to it any more

    // Closes r, which stopped by itself, and takes what it left.
    static RecordStopNote harvest(StreamRecorder &r);
    // A start refused because its file could not be made (createMp4Recorder
    // gave error and err): told as a recording that wrote no file.
    static RecordStopNote refused(const std::string &error, int err);
    // path, a file of the folder that went, where it is now: beside the
    // file the move took along; path itself when it is not in that folder,
    // or where the folder went is not known.
    std::string whereNow(const std::string &path) const;
};

// The state of a manual recording as OL_Loc_GetRecordStop,
// OL_Loc_GetReplayRecordStop and OL_GetRecordStop give it: 1 recording; 0
// not; OL_ERR_IO when it stopped by itself on a write error (failure says
// why, err is its system error, folderGone: its folder was moved or removed).
// keptPath is the recording's first file on disk where its owner knows it.
int recordStateOf(bool recording, const std::string &failure, int err, bool keptFile, const std::string &keptPath,
                  OL_RECORD_STOP &stop, bool folderGone = false);
// The same for the note a recording that stopped by itself left (none:
// failure empty); keptFile and keptPath are the recording's first file
// where its owner knows it.
inline int recordStateOf(bool recording, const RecordStopNote &note, bool keptFile, const std::string &keptPath,
                         OL_RECORD_STOP &stop) {
    return recordStateOf(recording, note.failure, note.err, keptFile, keptPath, stop, note.folderGone);
}
// A system error that says the file may not grow: the disk is full, or a
// quota or the file's size limit is reached (all a full disk to the user).
bool isDiskFullError(int err);
// The answer of a download whose file could not be written whole (r stopped
// by itself): Result OL_ERR_IO, DiskFull="1" when r's system error is a full
// disk, FolderGone="1" when the file's folder was moved or removed meanwhile.
// The download by address (3013) and the cloud download (8236) give it alike.
std::string downloadWriteFailureAnswer(const StreamRecorder &r);
// The answer of a download that the device ended whole but whose file is not
// there (removed while it was written): Result OL_ERR_IO with FileGone="1".
// Such a download is failed, never complete, on both roads.
std::string downloadFileLostAnswer();
// Why r (stopped by itself, or failed at its close) could not keep the
// download's file, as OL_DOWNLOAD_CLOSED.localFailure says it: its folder
// went, the disk is full, or another write error.
int downloadLocalFailureOf(const StreamRecorder &r);
// What a download's file holds once r (closed) is done with it; complete:
// the device ended the download whole and its file is kept.
OL_DOWNLOAD_CLOSED downloadClosedOf(const StreamRecorder *r, bool complete);
// The progress reports' words for the file r made: File="1" with its device
// and inode (empty while none is made).
std::string madeFileAttributes(const StreamRecorder *r);
// text as an XML attribute's value (&, <, > and quotes escaped).
std::string xmlEscaped(const std::string &text);
// answer ("<RESPONSE_PARAM .../>") with KeptPath="where" added: a download's
// file that went with its folder, named where it is now (empty: it is lost).
std::string withKeptPath(const std::string &answer, const std::string &where);

}  // namespace orvalink
