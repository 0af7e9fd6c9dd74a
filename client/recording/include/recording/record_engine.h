#pragma once
// The local recording engine: records device channels to this PC's disks by
// the weekly recording strategies (RecordScheme).
//
//  - One schedule thread (RecordThread) runs per started strategy. Minute by
//    minute it decides from the strategy's week table whether the strategy
//    records now; inside its spans it keeps one device thread
//    (RecordDevThread) running for every channel of the strategy, outside them
//    it stops them. It watches the free space of the storage root in use and
//    moves to the next root, deletes the oldest day of every channel, or gives
//    up and emits recordScheduleToStop, as the strategy's full-disk policy says.
//    The day being written is never deleted: when a channel has no other day
//    left, the oldest closed files of that day go (never the newest, the one
//    the writer may hold open), and only as far as that gets the root out of
//    "full"; when nothing can be freed the strategy gives up (reason 1).
//  - Storage roots are never created by the engine: a root that is gone (an
//    unmounted drive, or only its empty mount point left) stops the
//    strategy's channels, storageRootChanged tells the page, and recording
//    goes on when the root is back.
//  - The folders it writes into are watched on their own clocks (the record
//    folder by the schedule thread, each channel's device and day folder by
//    its device thread, once a second, whether frames come or not): one
//    moved or removed while it is recorded into has its open files closed
//    where they are now, recordFolderLeft tells the page where they went (or
//    that they went with it to another drive or were removed), and recording
//    goes on in a folder made again at its place.
//  - A device thread waits while its device is offline, opens the live stream
//    on the engine's behalf, starts the record writer (OL_Loc_StartRecordStream)
//    in the channel's day folder once the stream's media header is there, and
//    hands it every frame the frame buffer collected. It moves the writer into
//    the new day's folder at the first key frame of a new date and marks the
//    minutes it recorded in the day folder's record.idx.
//  - The live stream callback feeds the frame buffers through
//    inputRealStreamData (RecordStreamSink), on the device layer's stream
//    thread; it never waits for the device threads.
//
// Folders and names are those of core/record_folders.h:
//   <storage root>/record/<device folder>/<yyyyMMdd>/HHmmss-av|vv-S.mp4, record.idx
// The third field of a file name is the stream (0 main, 1 sub).
//
// Threads: every operation below is for the GUI thread unless it says
// otherwise. stopRecordSchedule, stopAllRecordSchedules and the device stops
// wait for the threads they end (no engine lock is held meanwhile); a thread
// of the engine never waits for the GUI thread (device list refreshes and the
// stop signal are queued).
//
// Time: every time of day the engine uses (schedule minute, file names, file
// lengths, day folders, index minutes, disk-check intervals) comes from its
// clock, which tests replace (setClock). The record writer cuts its files by
// the same clock.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "core/dev_info.h"
#include "device/device_host.h"
#include "ostradb/cms_db.h"  // RecordScheme, RecordSchemeDevice

class DeviceRegistry;

// What the engine's threads need of the strategy list: whole copies by name,
// and the write-back of a strategy whose storage roots the schedule thread
// reordered. Called from the GUI thread and from the engine's threads at once,
// so an implementation guards its list.
class RecordSchemeStore {
 public:
  virtual ~RecordSchemeStore() = default;
  // 0 found (a whole copy in out); -1 out is null; -2 no strategy of that name.
  virtual int getRecordScheme(const QString &schName, RecordScheme *out) = 0;
  // 0 replaced; -2 no strategy of that name (nothing inserted).
  virtual int updateRecordScheme(const RecordScheme *scheme) = 0;
  // Stores the strategy for the logged-in user: 0 stored, -2 no strategy of
  // that name, -3 the database refused it (the list keeps the stored copy).
  virtual int saveRecordScheme(const RecordScheme *scheme) = 0;
};

// How the engine opens and closes the live streams it records (the device
// layer's VideoManagement::startRecordStream / stopRecordStream).
class RecordStreamControl {
 public:
  virtual ~RecordStreamControl() = default;
  virtual int startRecordStream(ORV_DEV_INFO *dev, int stream) = 0;
  virtual int stopRecordStream(ORV_DEV_INFO *dev, int stream) = 0;
};

class VideoManagement;

// The device layer's live-stream manager as the engine's stream control.
class VideoManagementStreamControl : public RecordStreamControl {
 public:
  explicit VideoManagementStreamControl(VideoManagement *vm) : m_vm(vm) {}
  int startRecordStream(ORV_DEV_INFO *dev, int stream) override;
  int stopRecordStream(ORV_DEV_INFO *dev, int stream) override;

 private:
  VideoManagement *m_vm;
};

class RecordEngine : public QObject, public RecordStreamSink {
  Q_OBJECT
 public:
  // Reasons of recordScheduleToStop.
  enum StopReason {
    kStopNoSpaceAfterDelete = 1,  // "There is not enough storage space to save the video file."
    kStopDiskFull = 2,            // "There is not enough disk space, the video will stop."
  };
  // Where a started strategy stands.
  enum class ScheduleState {
    NotStarted,   // never started, or stopped
    Running,      // its schedule thread runs (inside or outside its spans)
    EndedItself,  // the thread left by itself (strategy gone, disks full); stop it to clear
  };
  // Waits of the threads (milliseconds); tests shorten them.
  struct Timing {
    int jobPollMs = 1000;        // schedule thread: looking for its job at its start
    int outsidePauseMs = 1000;   // schedule thread: pause outside the spans
    int insideWaitMs = 3000;     // schedule thread: wait inside the spans
    int diskCheckSeconds = 10;   // a disk check when more than this has passed (engine clock)
    int offlinePollMs = 1000;    // device thread: poll while the device is offline
    int failedPassPauseMs = 10;  // device thread: pause after a pass that could not write
    int emptyWaitStepMs = 10;    // device thread: wait per empty pass (grows to emptyWaitMaxMs)
    int emptyWaitMaxMs = 100;
    int batchMs = 200;           // device thread: frames gather this long after a pass (a stop ends it)
  };
  using Clock = std::function<QDateTime()>;
  // Free bytes of the volume that holds a folder; false when it cannot be asked.
  using FreeSpaceProbe = std::function<bool(const QString &folder, qint64 *freeBytes)>;

  explicit RecordEngine(QObject *parent = nullptr);
  // Stops every strategy (stopAllRecordSchedules) and clears the process-wide
  // pointer and the device layer's record sink when they name this engine.
  ~RecordEngine() override;

  // The process-wide engine (set by the constructor, cleared by the
  // destructor); the record writer's file-name callback goes through it.
  static RecordEngine *instance();
  // Makes this engine the device layer's record sink (DeviceHost).
  void install();

  // ---- wiring (before the first start) ----
  void setSchemeStore(RecordSchemeStore *store);
  void setStreamControl(RecordStreamControl *control);
  // The registry the entries are resolved in; default DeviceHost's.
  void setRegistry(DeviceRegistry *registry);
  // Local time source; default QDateTime::currentDateTime. Also drives the
  // record writer's file lengths (OL_Loc_SetRecordClock).
  void setClock(Clock clock);
  QDateTime now() const;
  // Default: statvfs free bytes of the volume (recfolder::freeBytes).
  void setFreeSpaceProbe(FreeSpaceProbe probe);
  void setTiming(const Timing &timing);
  Timing timing() const;

  // ---- strategies ----
  // Starts the strategy unless it runs; 0.
  int startRecordSchedule(const QString &schName);
  // Stops it if started and returns when its thread and every device thread
  // it ran have ended and their files are finished; 0.
  int stopRecordSchedule(const QString &schName);
  // Forced stop of everything (shutdown): every started strategy, then any
  // device still recorded. Each file is finished (it plays to its end).
  void stopAllRecordSchedules();
  // Tells a running strategy that its stored copy changed (it reloads it).
  void notifyRecordSchemeChanged(const RecordScheme *scheme);
  bool isRecordScheduleRunning(const RecordScheme *scheme) const;
  bool isRecordScheduleRunning(const QString &schName) const;
  ScheduleState scheduleState(const QString &schName) const;
  QStringList startedRecordSchedules() const;
  // Index of the storage root the strategy records to now; -1 when not started.
  int currentStoragePathIndex(const QString &schName) const;

  // ---- devices ----
  // Stops the recording of the channel a strategy entry names; false when the
  // registry has no record for it (scheme is not read).
  bool stopScheduleDeviceRecord(const RecordScheme *scheme, const RecordSchemeDevice *entry);
  // Stops the recording of a device record (before the record is removed); true.
  bool stopDeviceRecord(ORV_DEV_INFO *dev);
  // True while a device thread records the record.
  bool isDeviceRecording(const ORV_DEV_INFO *dev) const;
  // The day folder the device's writer writes into now ("" when none).
  QString currentDayFolder(const ORV_DEV_INFO *dev) const;

  // ---- record writer and frame intake (other threads) ----
  // Writes the next file's base name "HHmmss-av-S" into name (at least 12
  // bytes); 0, or -1 while the client shuts down or dev is not registered.
  int getRecordFileName(int, char *name, int, ORV_DEV_INFO *dev);
  static int funRecordFileNameCallBack(int a, char *name, int b, void *user);
  // The live stream callback's frames (dataType 0 video, 1 audio).
  void inputRealStreamData(ORV_DEV_INFO *dev, int dataType, const void *data, int length,
                           const OL_FRAME_INFO *info) override;
  // The stream stopped: the file that ends at the gap is closed, the next
  // starts with the stream's first key frame after it.
  void realStreamGap(ORV_DEV_INFO *dev, const OL_STREAM_GAP &gap) override;

  // ---- folders ----
  // "<key>" or "<key>-CH-<n>"; "" when the key cannot be one folder name.
  static std::string deviceFolderName(const ORV_DEV_INFO *dev);
  // "<root>/record/<device folder>/"; "" for an unusable root or key.
  static std::string deviceFolderPath(const char *storageRoot, const ORV_DEV_INFO *dev);
  // deviceFolderPath + "yyyyMMdd/"; "" when deviceFolderPath is.
  static std::string dayFolderPath(const char *storageRoot, const ORV_DEV_INFO *dev, const QDateTime &now);
  // Marks the current minute in the day index of the folder the device's last
  // batch went to (device thread).
  void updateRecordDayIndex(ORV_DEV_INFO *dev);

 signals:
  // Emitted on a schedule thread when the strategy gave up for lack of disk
  // space; the recording schedule page listens (queued) and switches the
  // strategy off, stops it and says why.
  void recordScheduleToStop(QString schName, int reason);
  // Emitted on a schedule thread when the storage root the strategy records
  // to has gone (available false: its channels are stopped) and when it is
  // back (true: they start again). The strategy stays started meanwhile.
  void storageRootChanged(QString schName, QString root, bool available);
  // Emitted on a schedule or device thread when a folder the strategy
  // recorded into left its place while it recorded (a rename of it or of a
  // folder above it, or its removal), before anything is written into a
  // folder of its name again. folder is the highest one that left (the
  // record folder, a channel's device or day folder, or the storage root
  // itself); movedTo is where it is now, with the files recorded in it until
  // then; gone: no name on its drive leads to it any more, it was moved to
  // another drive or removed, with those files (which of the two the
  // system does not say); neither: where it went is not known. goesOn:
  // recording goes on at once in a folder made again at its place; else the
  // root went with it, and its channels stop until it is back
  // (storageRootChanged follows).
  void recordFolderLeft(QString schName, QString folder, QString movedTo, bool gone, bool goesOn);
  // Emitted on a device thread when a channel's folder (the record folder,
  // its device folder or today's folder) is not a folder of the root's own:
  // a link, another drive or a file in its place. Nothing is recorded
  // behind it; the channel does not record until it is a folder again. Once
  // per folder until the channel's writer starts. why: which name and why.
  void recordFolderRefused(QString schName, QString folder, QString why);

 public:
  struct Private;

 private:
  friend class RecordThread;
  friend class RecordDevThread;
  friend struct RecordEngineTestAccess;  // tests reach the job tables
  std::unique_ptr<Private> d;
};
