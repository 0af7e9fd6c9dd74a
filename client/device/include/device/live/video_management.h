#pragma once
// VideoManagement: the live stream manager, and the live data path (the
// stream, watch, start-answer, decoded-frame and player-event callbacks).
//
// It works on the two LiveStreamSession slots (0 main, 1 sub) of the device
// records of the DeviceRegistry. Field names of the slot as this layer uses
// them: bStarted is "the manager opened this stream" (opening), bEngineRecord
// "the recording engine holds it", bSound "a pane plays its sound",
// mediaHeader the saved media-header packet, iRealPlayResult the last cloud
// stream-start error; bPreviewing belongs to the live pane.
//
// Choices beyond the plain manager (each mends a fault of the plain form):
//  - a failed login (0 or negative) is stored as "no handle" (0), never as a
//    handle that later tests would take for a login;
//  - the two streams of a cloud device are two watches of their own: the
//    last pane of one stream stops that watch alone (OL_StopWatchEx), so the
//    other stream plays on; a battery device is released only when neither
//    stream is open any more;
//  - cloud watch data is routed by its stream number: the manager installs
//    the stream-aware watch callback (funWatchStreamCallBack) while it exists,
//    and the plain watch callback of the client core then leaves the frames
//    to it (the plain callback carries no stream number and would feed both
//    streams into one port);
//  - an open cloud slot's handle is the device ID's leading number, or 1 when
//    the ID has none, so an open slot never looks closed;
//  - a pane is listed at most once in a slot (replaceStreamWnd too), so a
//    removed pane never keeps receiving pictures;
//  - the recording path is UTF-8 from end to end;
//  - the handle, port and flag fields of a slot are changed under a per-slot
//    lock that is never held across an SDK call that waits for a callback.
#include <QObject>
#include <QStringList>
#include <QVector>

#include "core/dev_info.h"
#include "orvalink/orvalink.h"
#include "vidaplay/vidaplay.h"

class QMutex;
class VideoSink;

class VideoManagement : public QObject {
  Q_OBJECT
 public:
  VideoManagement();
  ~VideoManagement() override;

  // wnd: the sink that takes the stream's pictures (a live pane, a
  // configuration preview). A sink joins a stream's list once and is told
  // Joined; stopVideo, switchStream and the moves of switchAllStream and
  // replaceStreamWnd take it off (told Left), and once they return no picture
  // of that stream reaches it.
  int startVideo(ORV_DEV_INFO *dev, VideoSink *wnd, int stream);
  int stopVideo(ORV_DEV_INFO *dev, VideoSink *wnd, int stream, bool mayRelease);
  int switchStream(ORV_DEV_INFO *dev, VideoSink *wnd, int stream);
  int switchAllStream(ORV_DEV_INFO *dev, int stream);
  int replaceStreamWnd(ORV_DEV_INFO *dev, VideoSink *oldWnd, VideoSink *newWnd, int stream);
  int startRecordStream(ORV_DEV_INFO *dev, int stream);
  int stopRecordStream(ORV_DEV_INFO *dev, int stream);
  int stopRecord(ORV_DEV_INFO *dev, int stream);
  // Why a manual recording stopped by itself, as the recording layer says.
  struct RecordStop {
    // FolderGone: the file's folder was moved or removed while it was
    // written; keptFile then names where the file is now, or (fileKept
    // false) none is left.
    enum Cause { None, DiskFull, WriteFailed, FolderGone };
    Cause cause = None;
    bool fileKept = false;  // it left a file that plays up to then; false: none was written
    QString reason;         // the layer's words, for the log
    int err = 0;            // the system error (errno) behind the cause; 0: none, or not known
    QString keptFile;       // the first file the recording left, where it is now; empty: none
    // Every file of the recording in the order begun: the one it was started
    // in, then each one the layer went on in after a gap of the stream
    // (a silence, a lost connection). kept: closed with a file that plays
    // (path: where it is now); written: still being written; neither: closed
    // with nothing kept (no picture came, or it went with its folder).
    struct Part {
      QString path;
      bool kept = false;
      bool written = false;
    };
    QVector<Part> parts;
    // The parts closed and kept, in order.
    QStringList keptParts() const;
  };
  // pathUtf8: the file to write, UTF-8. 0 when it records; refused, the
  // layer's result, and *refused (when given) says why as the layer noted
  // it: a file that could not be made (the name taken: err EEXIST; a folder
  // that takes no new file, a full disk, no descriptor left), cause None
  // when it noted nothing (no open stream, a recording already runs).
  // folderFd (>= 0): the descriptor of pathUtf8's folder, reached by the
  // caller; the layer makes every file of the recording in that very folder.
  int startRecord(ORV_DEV_INFO *dev, int stream, const char *pathUtf8, RecordStop *refused = nullptr,
                  int folderFd = -1);
  // The cause, file and words of the recording layer's note of a stop.
  static void readRecordStop(const OL_RECORD_STOP &layer, RecordStop *stop);
  // The manual recording's state as the recording layer sees it: 1 running,
  // 0 not, -1 when it stopped by itself because its file could not be written
  // (a full disk; the file plays up to then), with the cause in stop. The
  // file the last recording left is in stop->keptFile also after its stop,
  // and every file it began in stop->parts.
  int recordState(ORV_DEV_INFO *dev, int stream, RecordStop *stop);
  int login(ORV_DEV_INFO *dev);
  int logout(ORV_DEV_INFO *dev);
  int setTimeSync(ORV_DEV_INFO *dev, bool enable, int interval, int maxError);
  int setAudioFormat(ORV_DEV_INFO *dev);
  // Whether live sound can be heard: false when the live audio sink has no
  // output device (true without a sink, which plays nothing anyway).
  bool canPlayAudio() const;
  int startAudioPlay();
  int stopAudioPlay();
  int addWatch(ORV_DEV_INFO *dev, int stream);

  // AUX response 8196 (cloud stream started or failed). length: the bytes at
  // data; a record shorter than kStreamStartInfoSize is refused (-1).
  static int onStreamStartInfo(const char *data, int length);

  // A pane (its stream window) that is not shown: a stream whose panes are
  // all hidden keeps its session but decodes nothing; when one of them shows
  // again, decoding resumes at the next key frame. Any thread.
  static void setWindowShown(const VideoSink *wnd, bool shown);
  static bool isWindowShown(const VideoSink *wnd);
  // Whether a video frame of this stream goes to its decoder now (exposed for
  // tests): no while every pane of it is hidden (and no manual recording
  // runs), then not until a key frame (keyFrame) comes.
  static bool takeVideoFrame(LiveStreamSession &s, bool keyFrame);
  static constexpr int kStreamStartInfoSize = 448;

  // The stream code, URL and channel index of a record reached by address
  // (exposed for tests).
  struct PlayTarget {
    QByteArray url;
    int streamCode = 0;
    int channelIndex = -1;
  };
  static PlayTarget playTarget(const ORV_DEV_INFO *dev, int stream);

  // The SDK entry points (registered with the SDKs by this layer and by the
  // client core).
  static int funRealDataCallBack(int streamHandle, int dataType, const void *data, int length, OL_FRAME_INFO *info);
  static int funWatchDataCallBack(const char *devId, int dataType, const void *data, int length,
                                  OL_WATCH_FRAME_INFO *info);
  // Watch data with its stream (0 main, 1 sub; replays and downloads, 2 and
  // 3, belong to the playback module and are left alone).
  static int funWatchStreamCallBack(const char *devId, int stream, int dataType, const void *data, int length,
                                    const OL_WATCH_FRAME_INFO *info, void *user);
  // True while a manager has the stream-aware watch callback installed.
  static bool watchStreamRouteInstalled();
  static int funDecodeCallBack(int port, YuvFrameInfo *frame, void *dev);
  static int funPlayEventCallBack(int port, int event, int value1, int value2, void *dev);

  // The lock that serialises the handle, port and flag changes of one slot.
  static QMutex *slotLock(const ORV_DEV_INFO *dev, int stream);
};
