#pragma once
// OrvalinkImpl: the playback module's gateway to the device SDK, its data
// path (live, replay, cloud and local-file packets into decoder ports,
// decoded pictures to the entry's view) and its local record file access.
//
// Three maps lead from SDK handles back to entries: decoder port, login
// handle, and data source (a live play handle, a device replay's own replay
// handle, or a local file handle; the SDK hands all of them out from one
// counter). portDevices and streamDevices are read on SDK and decoder
// threads, under `mutex`; loginDevices is read on the GUI thread and on the
// SDK's answer threads, under its own lock.
//
// Choices beyond the plain wrapper:
//  - a device replay is started with its own replay handle and controlled
//    through it, so several channels of one NVR replay at the same time;
//  - the seek target travels as text ("yyyyMMddHHmmss"), never as a pointer
//    in an int;
//  - a decoded picture of an entry whose live view has stopped asks the GUI
//    thread, once, to stop the entry's cloud watch (cloud kinds only); that
//    stop, like stopRealPlay's, ends the entry's own stream alone, so a live
//    pane on the device's other stream plays on;
//  - replay headers compare their codec data byte for byte;
//  - cloud answer records are checked against their length before any field
//    is read (8218 must hold the media header up to the end of its audio
//    part, the 1884 bytes of OL_MEDIA_SOURCE_INFO).
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "device/live/video_management.h"
#include "device/playback/player_device.h"
#include "orvalink/orvalink.h"
#include "vidaplay/vidaplay.h"

class OrvalinkImpl {
 public:
  static std::shared_ptr<OrvalinkImpl> getInstance();

  int init();
  int uninit();
  static bool moduleExiting();

  int login(PlayerDevicePtr dev);
  int logout(PlayerDevicePtr dev);
  void setLoginHandle(int loginHandle, PlayerDevicePtr dev);
  void clearLoginHandle(PlayerDevicePtr dev);
  PlayerDevicePtr getDeviceByLoginHandle(int loginHandle);

  int startRealPlay(PlayerDevicePtr dev);
  int stopRealPlay(PlayerDevicePtr dev);
  int startReplay(PlayerDevicePtr dev, const char *time);
  // Codes 1 pause, 2 resume, 3 faster, 4 slower, 5 seek (to seekTime), 6 single frame, 7 stop.
  int controlReplay(PlayerDevicePtr dev, int code, int param, const char *seekTime = nullptr);
  int stopReplay(PlayerDevicePtr dev);
  // Manual recording of the entry's replay into folder (the SDK names the
  // file: the first free name, a link counting as taken), or into the file
  // folder names (made exclusively): by ID for cloud entries (a key frame is
  // asked for after the start), else by the entry's replay handle, so that
  // each channel of an NVR records its own replay. 0 ok; refused, the
  // layer's result, and *refused (when given) says why as the layer noted
  // it (its file could not be made: the name taken, err EEXIST, a folder
  // that takes no new file, a full disk), cause None when it noted nothing.
  // folderFd (>= 0): the descriptor of the recording's folder, reached by
  // the caller (folder then ends in '/', or names the file in it); the layer
  // makes the file in that very folder.
  int startReplayRecord(PlayerDevicePtr dev, const char *folder, VideoManagement::RecordStop *refused = nullptr,
                        int folderFd = -1);
  int stopReplayRecord(PlayerDevicePtr dev);
  // The file of the entry's replay recording as the layer that made it
  // knows it (the running one's, or the last one's after its stop): false
  // when none is known (no recording started, a replay by login, the
  // replay gone).
  struct ReplayRecordFile {
    QString path;         // its name (where it is now once closed and kept)
    bool made = false;    // the layer created it: dev and ino are its identity from the descriptor that made it
    quint64 dev = 0;
    quint64 ino = 0;
    int state = 0;        // 0 being written, 1 closed and kept, -1 closed with nothing kept
  };
  bool replayRecordFile(PlayerDevicePtr dev, ReplayRecordFile *file);
  // The replay recording's state as the recording layer sees it: 1 running
  // (also while the layer cannot tell: a replay by login), 0 not, -1 when it
  // stopped by itself because its file could not be written (a full disk,
  // its folder moved or removed), with the cause in *stop and its file where
  // it is now in stop->keptFile (as the live recordings' state gives them).
  int replayRecordState(PlayerDevicePtr dev, VideoManagement::RecordStop *stop);
  // A record download of the entry between start and end ("yyyyMMddHHmmss")
  // into the file path; its progress and end come as the device's events
  // 55/80 and answer 3013 (by address) or AUX 8237/8236 (cloud). 0 started.
  int startDownload(PlayerDevicePtr dev, const char *start, const char *end, const char *path);
  // closed (when given) gets what the download's file holds once closed
  // (closed stays 0 when the layer knows no such download).
  int stopDownload(PlayerDevicePtr dev, OL_DOWNLOAD_CLOSED *closed = nullptr);
  int searchDayRecords(PlayerDevicePtr dev);
  int searchMonthRecords(PlayerDevicePtr dev, const char *month);
  int searchLocalDayRecords(PlayerDevicePtr dev);
  int searchLocalMonthRecords(PlayerDevicePtr dev, const char *month);
  int sendXmlCommand(PlayerDevicePtr dev, int code, const char *xml);
  // The disk check; *requestId (when given) the identity the answer, or the
  // layer's failure of it, will name (0: none known).
  int sendRequest3500(PlayerDevicePtr dev, quint32 *requestId = nullptr);
  int onDevGroupChange() { return 0; }
  int onDevListChange() { return 0; }
  int onRecordConfigChange() { return 0; }

  // Local record files.
  int openLocalFile(PlayerDevicePtr dev, const char *path);
  int readLocalFrame(PlayerDevicePtr dev);
  int seekLocalFile(PlayerDevicePtr dev, int seconds);
  int localFileNextKeyFrame(PlayerDevicePtr dev);
  int closeLocalFile(PlayerDevicePtr dev);
  int getRecordTimeFromFile(const char *path);

  // SDK entry points.
  static int RealData_CB(int playHandle, int dataType, const void *data, int length, OL_FRAME_INFO *info);
  static int RealData_CB_Cloud(const char *devId, int dataType, const void *data, int length,
                               OL_WATCH_FRAME_INFO *info);
  static int ReplayData_CB(int handle, int dataType, const void *data, int length, OL_FRAME_INFO *info);
  static int ReplayData_CB_Cloud(int messageType, const char *data, int length);
  static int decodedFrameCallBack(int port, YuvFrameInfo *frame, void *user);
  static int onDeviceStatus(int loginHandle, int packedCode, const char *text, void *user);
  static int onAuxResponse(int type, const char *data, int length);
  static int onDeviceEvent(int loginHandle, int eventCode, const char *text, void *user);
  int handleDeviceStatus(int loginHandle, int packedCode, const char *text);

  // Look-ups (also for tests).
  PlayerDevicePtr deviceByStream(qint64 handle, bool *found = nullptr);
  // The stream was registered and has been let go of (stopped here): its
  // late callbacks are of no entry, and never wait for a start.
  bool streamLetGo(qint64 handle);
  PlayerDevicePtr deviceByPort(qint64 port);

  // Test seam: called on the stream's thread when a callback finds its stream
  // neither registered nor let go of (before it waits for the start on its
  // way), and on the starting thread when a device replay's start is back
  // from the SDK with its handle, before it registers it.
  enum class StreamPoint { CallbackOfUnregistered, ReplayStartReturned };
  static std::function<void(StreamPoint, qint64)> &streamHookForTest();

  // The record-type flags of a remote replay start from the entry's switches.
  static int recordTypeFlags(const PlayerDevice &dev);
  // Maps a client control code to the SDK's.
  static int sdkControlCode(int code);

 private:
  OrvalinkImpl() = default;
  enum class PortKind { Live, Replay };
  int openPortFromHeader(PlayerDevicePtr dev, const OL_MEDIA_HEADER *h, PortKind kind, bool compare);
  int inputVideoWithRetries(PlayerDevicePtr dev, int port, const void *data, int length, int frameType, double ts,
                            int attempts, bool onlyQueueFull, bool replay);
  void erasePort(qint64 port);
  // Frees the replay decode port and forgets the stream headers kept for it.
  void releaseReplayPort(PlayerDevice &dev);

  // The SDK keeps one device replay per login and channel, and ends the old
  // one for a new start.
  struct ReplayKey {
    int login;
    int channel1;
    int channelArg;
    bool operator==(const ReplayKey &o) const {
      return login == o.login && channel1 == o.channel1 && channelArg == o.channelArg;
    }
  };
  // Held across a stream start and its registration (starts run one at a time).
  class StreamStart;
  // The stream registry. A stream's callback that finds its stream neither
  // registered nor let go of waits (on streamsChanged, never on a start's
  // lock) for the start on its way to end: its first packets can come before
  // its start registers it. No start waits for a stream's thread while on
  // its way, and a stream is let go of before anyone waits for its thread.
  PlayerDevicePtr streamOfCallback(qint64 handle, bool *found);
  void registerStream(qint64 handle, PlayerDevicePtr dev);
  void letGoStream(qint64 handle);
  // Lets go of the device replays the SDK would end for a start of key and
  // returns their handles, to be ended by the caller outside every lock.
  std::vector<qint64> letGoReplaysOf(const ReplayKey &key);

  QMutex mutex;
  QWaitCondition streamsChanged;  // with mutex: a stream registered or let go of, a start ended
  quint64 startsBegun = 0;        // guarded by mutex; starts run one at a time
  quint64 startsEnded = 0;        // guarded by mutex
  std::map<qint64, PlayerDevicePtr> portDevices;
  std::map<qint64, PlayerDevicePtr> streamDevices;
  std::map<qint64, ReplayKey> replayKeys;  // the registered device replays' keys, guarded by mutex
  std::set<qint64> streamsLetGo;  // guarded by mutex
  // The cloud replay starts on their way (device ID to the start's order),
  // and the last order given; guarded by mutex.
  std::map<std::string, quint64> cloudStartsOnTheWay;
  quint64 cloudStartOrders = 0;
  QMutex loginMutex;
  std::map<qint64, PlayerDevicePtr> loginDevices;
};
