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
    // a key frame, or was cut back to its header, is removed).
    virtual bool keptFile() const = 0;
    // After close(): where the kept file is (its path, or where a rename of
    // its folder took it); empty when none was kept.
    virtual std::string keptPath() const = 0;
    // The recorder stopped by itself because the folder of its file was
    // moved or removed while it wrote (the folder at the file's path is no
    // longer the one it was opened in).
    virtual bool folderGone() const = 0;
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
// the stream's media header when one has been seen (else null). maxSeconds
// ends the file after that length (0: no limit).
std::shared_ptr<StreamRecorder> createMp4Recorder(const std::string &pathUtf8, const OL_MEDIA_HEADER *header,
                                                  int maxSeconds, std::string &error);

// The state of a manual recording as OL_Loc_GetRecordStop,
// OL_Loc_GetReplayRecordStop and OL_GetRecordStop give it: 1 recording; 0
// not; OL_ERR_IO when it stopped by itself on a write error (failure says
// why, err is its system error, folderGone: its folder was moved or removed).
// keptPath is the recording's first file on disk where its owner knows it.
int recordStateOf(bool recording, const std::string &failure, int err, bool keptFile, const std::string &keptPath,
                  OL_RECORD_STOP &stop, bool folderGone = false);
// A system error that says the file may not grow: the disk is full, or a
// quota or the file's size limit is reached (all a full disk to the user).
bool isDiskFullError(int err);
// The answer of a download whose file could not be written whole (r stopped
// by itself): Result OL_ERR_IO, DiskFull="1" when r's system error is a full
// disk, FolderGone="1" when the file's folder was moved or removed meanwhile.
// The download by address (3013) and the cloud download (8236) give it alike.
std::string downloadWriteFailureAnswer(const StreamRecorder &r);
// text as an XML attribute's value (&, <, > and quotes escaped).
std::string xmlEscaped(const std::string &text);
// answer ("<RESPONSE_PARAM .../>") with KeptPath="where" added: a download's
// file that went with its folder, named where it is now (empty: it is lost).
std::string withKeptPath(const std::string &answer, const std::string &where);

}  // namespace orvalink
