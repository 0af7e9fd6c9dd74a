#pragma once
// PlayerDevice: one entry of the playback module (a device, an NVR, or one
// channel of either), its record calendar and replay control, and the thread
// that replays a recording file of this PC.
//
// Ownership. An entry is owned by PlayerDevicePtr from the moment it is made:
// use PlayerDevice::create(). It has no Qt parent (a Qt parent would delete
// it a second time). The last PlayerDevicePtr may be dropped on any thread (an
// SDK callback, the entry's own replay thread); the deleter then hands the
// deletion to the entry's own (GUI) thread, so the QObject is never destroyed
// elsewhere and the destructor never waits for its own thread.
//
// Threads. The entry belongs to the GUI thread. The stream and decoder
// callbacks read the flags, handles, ports and views and call onFrameTime;
// the replay thread reads and writes the local-file members. Those members
// are atomics; the record calendar is guarded by recordsMutex.
//
// Choices beyond the plain entry:
//  - the built-in login of a new entry comes from the setting of
//    defaultDeviceUser()/defaultDevicePassword() (default "admin"/"907315");
//  - a device replay has its own replay handle (several channels of one NVR
//    replay at once), kept in replayHandle;
//  - the local-file loop paces by deadlines (next = previous deadline +
//    duration / speed), so read and decode time do not add up to a drift;
//  - the end-of-recording notice is posted once per recording, when the
//    position first reaches its end;
//  - startRecordReplay of a path on this PC replays the file (local entries);
//    a device entry refuses a path (-1) instead of sending it as a time.
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/dev_info.h"
#include "device/playback/archive.h"
#include "device/playback/playback_view.h"
#include "orvalink/orvalink.h"
#include "vidaplay/stream_headers.h"

// The SDK's device-information record inside an entry (2948 bytes).
struct PlayerLoginInfo {
  static constexpr int kSize = 2948;
  unsigned char bytes[kSize] = {};

  std::string text(int offset, int size) const;
  void setText(int offset, int size, const std::string &value);  // cut to size - 1 bytes
  int32_t word(int offset) const;
  void setWord(int offset, int32_t value);

  std::string deviceId() const { return text(0, 32); }
  void setDeviceId(const std::string &v) { setText(0, 32, v); }
  std::string user() const { return text(164, 40); }
  void setUser(const std::string &v) { setText(164, 40, v); }
  std::string password() const { return text(204, 40); }
  void setPassword(const std::string &v) { setText(204, 40, v); }
  std::string keyText() const { return text(2620, 64); }
  void setKeyText(const std::string &v) { setText(2620, 64, v); }
  int rtspPort() const { return word(2568); }
  void setRtspPort(int v) { setWord(2568, v); }
  int devicePort() const { return word(2576); }
  void setDevicePort(int v) { setWord(2576, v); }
};

// The description of an open local file: device ID, source path and the
// file's media header (2396 bytes; the cloud's 8218 record, OL_MEDIA_SOURCE_INFO,
// has the same layout cut after the header's audio part).
#pragma pack(push, 1)
struct MediaSourceInfo {
  char deviceId[32];
  char sourcePath[1004];
  OL_MEDIA_HEADER header;
};
#pragma pack(pop)
static_assert(sizeof(MediaSourceInfo) == 2396, "device id, path and a whole media header");

// A channel entry's link to its device entry. The device entry holds its
// channel entries; the link back does not hold the device entry, so the two
// never keep each other alive once nobody else holds them (they would leak).
// It reads like the pointer it stands for: empty once the device entry is gone.
class ParentLink {
 public:
  ParentLink() = default;
  ParentLink &operator=(const PlayerDevicePtr &p) {
    m_link = p;
    return *this;
  }
  void reset() { m_link.reset(); }
  PlayerDevicePtr lock() const { return m_link.lock(); }
  operator PlayerDevicePtr() const { return m_link.lock(); }
  explicit operator bool() const { return !m_link.expired(); }
  PlayerDevicePtr operator->() const { return m_link.lock(); }
  friend bool operator==(const ParentLink &a, const PlayerDevicePtr &b) { return a.lock() == b; }
  friend bool operator!=(const ParentLink &a, const PlayerDevicePtr &b) { return a.lock() != b; }

 private:
  std::weak_ptr<PlayerDevice> m_link;
};

class PlayerDevice : public QThread,
                     public PlayerDeviceFields,
                     public PlaybackViewDevice,
                     public std::enable_shared_from_this<PlayerDevice> {
  Q_OBJECT
 public:
  static PlayerDevicePtr create();
  ~PlayerDevice() override;

  PlayerDevicePtr self() { return shared_from_this(); }

  // Identity.
  std::string getDevId() const { return id; }
  std::string getDisplayName() const;
  std::string getRecordFolderName() const;
  static std::string makeChannelId(const char *devId, int channel);
  void setChannelName(const QString &name) { channelName = name; }
  void setMediaSourceInfo(const MediaSourceInfo *info);

  // Kind predicates.
  bool isMultiChannelDevice() const;
  bool isMultiChannelChannel() const;
  bool isSingleDevice() const;
  bool isNvr() const;
  bool isNvrChannel() const;
  bool isOnvifOrRtsp() const;
  bool isOnline() const;

  // Channels.
  void addChannel(PlayerDevicePtr ch);
  PlayerDevicePtr getChannel(int channel) const;
  std::vector<std::pair<std::string, PlayerDevicePtr>> getChannels() const;
  void applyChannelStatus(bool loggedIn);
  void renameChannels(const std::string &newId);
  void release();

  // Login and live view.
  int login();
  int logout();
  int startRealPlay();
  int stopRealPlay();
  int capture(const char *path);

  // Sound.
  void setAudioParam(const void *header);
  void stopAudio();
  void setAudioPaused(bool pause);

  // Searches.
  int searchLocalDayRecords();
  int searchRemoteDayRecords();
  int searchRecordFiles(const char *startTime, const char *endTime, const char *mediaType, int streamIndex, int page);
  // After a 1021 answer (its parse result and text): asks for the next page
  // when the paging rules allow; true when a request went out.
  bool continueRecordFileSearch(int parseResult, const QByteArray &answer);
  int searchMonthRecords(const char *month = nullptr);
  int sendRequest3500(quint32 *requestId = nullptr);

  // Replay.
  int startReplay(const char *time);
  int startRecordReplay(const char *recordPath);
  int restartReplay();
  int stopReplay();
  // value: codes 3/4 the speed; code 5 the seconds into a local file, or the
  // address of a NUL-terminated "yyyyMMddHHmmss" text for a device replay.
  int controlReplay(int code, intptr_t value);
  // Seek of a device replay to a time text (the typed form of code 5).
  int seekReplayTo(const char *time);
  void setPlaySpeed(int speed);
  void onFrameTime(double timeStamp);
  // The play time: that of the last picture, or, from a start or seek of a
  // device replay until the first picture of that position, the position.
  qint64 getPlayTime();
  // The time of the last picture shown, whatever was asked for since.
  qint64 pictureTime();
  bool isReplayAboutToFinish();
  bool playNextRecord();

  // Local-file replay.
  int startLocalReplay(const char *file);
  int stopLocalReplay();
  int controlLocalReplay(int code, intptr_t value);

  // Record calendar.
  void addDayRecord(ArchiveRecordPtr rec, const char *day = nullptr);
  // The day's records replaced by recs, in order of their start as
  // addDayRecord places them (a day answer of many records is sorted once:
  // placed one by one, each record listed before an earlier one moves all
  // that follow it).
  void setDayRecords(std::vector<ArchiveRecordPtr> recs, const char *day = nullptr);
  void clearDayRecords(const char *day = nullptr);
  std::vector<ArchiveRecordPtr> getDayRecords(const char *day = nullptr);
  ArchiveRecordPtr getDayRecord(int index);
  int indexOfRecordAt(qint64 time);
  int findRecordIndex(qint64 time);
  void setMonthRecordFlags(const char *month, const char *dayFlags);
  std::string getMonthRecordFlags(const char *month) const;
  void setCurrentRecord(ArchiveRecordPtr rec, int index);
  ArchiveRecordPtr getCurrentRecord();
  // The cloud's day answers name no day and come to the device's ID: they
  // come in the order of the searches, so each search out under this
  // entry's ID notes the day it asked for and whose list it is (the entry's,
  // or a copy's with a list of its own: a download's), and an answer takes
  // the oldest noted search (an empty day when none is noted). At most
  // kMaxCloudDaySearches are kept (the oldest goes first).
  struct CloudDaySearch {
    std::string day;
    bool forCopy = false;                // asked for copy, not for this entry
    std::weak_ptr<PlayerDevice> copy;    // gone when the copy is
  };
  static constexpr size_t kMaxCloudDaySearches = 16;
  void noteCloudDaySearch(const std::string &day, const PlayerDevicePtr &copy = nullptr);
  CloudDaySearch takeCloudDaySearch();

  // The view of the render family in force (null when none).
  PlaybackView *view() const;

  // What the playback views read and write (PlaybackViewDevice).
  const PlayerDeviceFields *fields() const override { return this; }
  QString deviceName() const override;
  QString serialNumber() const override { return QString::fromStdString(serial); }
  QString deviceId() const override { return QString::fromStdString(id); }
  QString cloudIdText() const override { return QString::fromStdString(cloudId); }
  bool cloudOnline() const override { return cloudOnlineFlag; }
  bool loggedIn() const override;
  bool factoryRestored() const override { return factoryRestoredFlag; }
  qint64 sleepTimeMs() const override { return m_sleepTime.load(); }
  // When the device fell asleep, as the program knows it: kept once known,
  // until it is found awake. noteAsleep takes the layer's own time where it
  // gives one (a device list's last heart beat of a device it calls
  // asleep), else the time the program first found it asleep, on whatever
  // road (a login, a replay's start or its start again): a later finding
  // keeps the time already known.
  void noteAsleep(qint64 layerTimeMs = 0);
  void noteAwake() { m_sleepTime.store(0); }
  bool remindFlag() const override { return remind != 0; }
  QString dataPlanText() const override;
  void setStatusText(const QString &text) override { statusText = text; }

  // Texts the device answered (set on the GUI thread).
  const std::string &systemConfigText() const { return m_systemConfigText; }
  void setSystemConfigText(const std::string &t) { m_systemConfigText = t; }
  const std::string &capabilityText() const { return m_capabilityText; }
  void setCapabilityText(const std::string &t) { m_capabilityText = t; }

  // ---- members (see the class notes) ----
  std::string id;
  std::string name;
  std::string serial;
  qint64 seq = 0;
  bool isTop = false;
  qint64 groupId = 0;
  std::string groupName;
  PlayerLoginInfo loginInfo;
  bool passwordCorrect = true;
  bool isBindVersion = false;
  std::atomic<bool> isLive{false};
  std::atomic<bool> isReplay{false};
  std::atomic<bool> isReplayActive{false};
  std::atomic<bool> pictureShown{false};
  std::atomic<bool> surfaceAcked{false};
  std::atomic<bool> borrowedLogin{false};
  std::atomic<qint64> loginHandle{0};
  std::atomic<qint64> playHandle{-1};
  std::atomic<qint64> livePort{-1};
  std::atomic<qint64> replayPort{-1};
  std::atomic<int> replayHandle{0};
  // The order of the entry's last cloud replay start (0: none), which the
  // layer's answer to that start names (QOrvalinkEvent::kOwnStart).
  std::atomic<quint64> cloudStartOrder{0};
  std::atomic<int> playState{-1};
  std::atomic<int> speed{0};
  std::atomic<int> fastFrame{0};
  std::atomic<int> viewIndex{-1};
  int streamIndex = 1;
  int watchOption = 0;
  std::atomic<bool> keyFramesOnly{false};
  int service4g = 1;
  bool isLifeFree = false;
  qint64 lastHeartTime = 0;
  int devSubType = 0;
  qint64 lastRemindTime = 0;
  std::atomic<double> position{0};
  double replayBaseTime = 0;
  std::atomic<bool> aboutToFinish{false};
  std::atomic<PlaybackView *> glView{nullptr};
  std::atomic<PlaybackView *> d3dView{nullptr};
  std::string user;
  std::string password;
  // Saved stream headers of the replay (written by the callbacks).
  VideoStreamHeader savedVideoHeader{};
  AudioStreamHeader savedAudioHeader{};
  std::atomic<int> headerPresence{0};
  std::string replayTime;
  int replayMarker = 0;
  std::string channelStates;
  int streamFilter = 0;
  int channelFilter = 0;
  std::string currentDay;
  qint64 dayStartTime = 0;
  std::unique_ptr<ArchiveQuery> archiveQuery;  // made by the first record search
  ParentLink parentDevice;  // a channel entry's device entry
  int channel = -1;
  QString channelName;
  std::atomic<bool> localSource{false};
  // A copy of a registry entry that holds a login of its own for one job (a
  // download's): the day searches it sends go on that login, and their
  // answers fill its own day list, never a registry entry's.
  std::atomic<bool> ownLoginSearches{false};
  // Files of the last local day search that could not be read (skipped).
  std::atomic<int> unreadableLocalFiles{0};
  std::string filePath;
  std::atomic<int> fileHandle{0};
  std::atomic<bool> stopRequested{false};
  std::atomic<int> lastKeyFlag{0};
  std::atomic<int> lastFrameType{0};
  std::atomic<qint64> lastFrameDuration{0};
  std::atomic<qint64> lastFrameTime{0};
  std::atomic<int> localReplayState{7};
  std::atomic<qint64> lastPaceTime{0};
  std::atomic<int> traceFlag{0};
  bool recordTypeSwitches[11] = {true, true, true, true, true, true, true, true, true, true, true};
  AudioStreamHeader audioParam{};
  // The open local file's description (2.4 KB): held only by an entry that
  // opened one, not by the thousands of entries of a device list.
  std::unique_ptr<MediaSourceInfo> mediaSourceInfo;
  QString failReason;
  // Set when a channel filter of a multi-channel entry should let packets of
  // any channel through.
  std::atomic<bool> acceptAnyChannel{false};
  // A stop of the cloud watch has been handed to the GUI thread (decoded
  // pictures that arrive after the live view stopped ask for it once).
  std::atomic<bool> liveStopPosted{false};
  // The views' fields (GUI thread): the numeric cloud id as decimal text, the
  // cloud's online flag, the factory-restored flag and the status text the
  // view shows.
  std::string cloudId;
  bool cloudOnlineFlag = false;
  bool factoryRestoredFlag = false;
  QString statusText;

  std::mutex recordsMutex;
  std::mutex replayMutex;
  std::condition_variable replayWake;

 public slots:
  void slotPausePlay(int port, bool bPausePlay);
  void slotSkipPlay(int port, double timestamp);

 public:
  // Connects the pause and skip requests of the replay ports to this entry
  // (once; called when the entry gets its first replay port).
  void listenForReplayControls();

 protected:
  void run() override;

 private:
  PlayerDevice();
  void localReplayLoop();
  ArchiveQuery &recordQuery();
  std::atomic<bool> m_replayControlsHeard{false};
  std::vector<ArchiveRecordPtr> &dayListLocked(const std::string &day);

  std::vector<std::pair<std::string, PlayerDevicePtr>> m_channels;
  std::map<std::string, std::vector<ArchiveRecordPtr>> m_dayRecords;
  std::deque<CloudDaySearch> m_cloudDaysAsked;  // recordsMutex
  std::map<std::string, std::string> m_monthFlags;
  ArchiveRecordPtr m_currentRecord;
  int m_currentRecordIndex = -1;
  std::string m_systemConfigText;
  std::string m_capabilityText;
  uint64_t m_wakeCount = 0;  // under replayMutex
  // When a low-power device fell asleep (ms since the epoch), 0 while not
  // known asleep (noteAsleep, noteAwake; the device events' thread and the
  // GUI thread).
  std::atomic<qint64> m_sleepTime{0};
  std::atomic<bool> m_endNoticePosted{false};
  // The position a device replay was started at or sought to (ms since the
  // epoch), reported as the play time until the first picture of that
  // position arrives; 0 when the pictures give the time. m_seekFrom: the play
  // time when the seek was asked for (-1 for a new stream, whose first picture
  // is the new position's), so pictures of the old position still on their
  // way are told apart; m_staleFrames counts them.
  std::atomic<qint64> m_soughtTime{0};
  std::atomic<qint64> m_seekFrom{-1};
  std::atomic<int> m_staleFrames{0};
  void expectPosition(const char *time, bool newStream);
};
