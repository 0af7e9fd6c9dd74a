#pragma once
// The engine's inner state: jobs, buffers, locks and the thread functions.
//
// Locks: scheduleMutex guards scheduleJobs; deviceJobMutex guards deviceJobs;
// frameBufferMutex guards frameBuffers; each buffer has its own lock, which
// may be taken while frameBufferMutex is held, never the other way round (the
// frame intake hands the table's lock over to the buffer's). scheduleMutex is
// never held while another
// engine lock is taken, deviceJobMutex and frameBufferMutex are never held
// together, and no lock is held while a thread is waited for.
#include <QByteArray>
#include <QDate>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "recording/record_engine.h"
#include "recording/record_frame_buffer.h"
#include "recording/record_threads.h"
#include "record_folder_watch.h"

struct ScheduleJob {
  std::atomic<RecordThread *> thread{nullptr};
  std::atomic<int> pathIndex{0};
  qint64 lastDiskCheck = 0;  // engine clock, seconds since the epoch
  std::atomic<bool> changed{false};
  std::atomic<bool> endedItself{false};
  // The root in use has gone: the channels wait until it is back.
  std::atomic<bool> rootMissing{false};
  // Schedule thread only: the volume (st_dev) each root's record folder was
  // last seen on, to tell an empty mount point from the drive it held.
  std::map<QString, quint64> rootVolumes;
  // Schedule thread only: the identity (st_dev, st_ino) of each root's record
  // folder as it was last seen; the engine's files are inside that folder, so
  // one renamed away (or replaced) is told apart from the one at its name.
  std::map<QString, std::pair<quint64, quint64>> recordFolders;
  // Schedule thread only: each root's record folder watched while the
  // strategy records into it, so that where it went (or that it was
  // removed) is known when it is no longer at its place.
  std::map<QString, std::unique_ptr<FolderWatch>> recordWatches;
  QMutex waitMutex;
  QWaitCondition wakeup;
};

struct DeviceRecordJob {
  DevInfoPtr device;          // keeps the record alive while it is recorded
  QByteArray dayIndex;        // cached record.idx text of indexFolder (empty or 1440 bytes)
  QString indexFolder;        // the folder dayIndex belongs to
  bool dayIndexStored = false;
  bool dayIndexFailing = false;  // the last write of the index failed (told once)
  QString folder;             // day folder of the running writer ("" before the first start)
  QString folderRoot;         // the storage root that folder lies below
  // Device thread only: that day folder, with its device folder and the
  // record folder above it, watched from the writer's start on (through a
  // silence too), and the record folder's path: a move or removal of the
  // record folder is the schedule thread's to tell, one of the channel's
  // own folders this thread's.
  std::unique_ptr<FolderWatch> dayWatch;
  QString watchedRecordFolder;
  qint64 lastFolderCheckMs = 0;  // steady clock
  // The folder last refused as not a folder of its own (a link in its
  // place), told once until a writer starts again.
  QString refusedTold;
  QDate folderDate;           // the date that folder stands for
  std::string schemeName;     // strategy whose writer is open
  std::string owner;          // strategy whose schedule thread made the job (the one that stops it)
  // The file the writer was last given a name for (folder, name, ".mp4"):
  // the one it writes, whatever the clock made of its name.
  QString writerFile;
  bool streamRequested = false;
  // The stream stopped and its file was closed at the gap: the next writer
  // starts at the first key frame after it (with the header that came with it).
  bool afterGap = false;
  // When the writer last took a frame (steady clock, ms; 0 never): the
  // channel shows as writing while that is recent.
  qint64 lastWrittenMs = 0;
  int stream = 0;
  std::atomic<RecordDevThread *> thread{nullptr};
  int lastStatus = -1;
  qint64 lastLogTime = 0;
  // Where the last batch went (the index marks that folder's minutes).
  QString batchFolder;
  QString batchRoot;  // its storage root
  QDate batchDate;
  int batchMinute = -1;
};

struct RecordEngine::Private {
  explicit Private(RecordEngine *engine) : q(engine) {}

  RecordEngine *q;
  std::atomic<RecordSchemeStore *> store{nullptr};
  std::atomic<RecordStreamControl *> streams{nullptr};
  std::atomic<DeviceRegistry *> registry{nullptr};

  mutable QMutex settingsMutex;  // clock, probe, timing
  Clock clock;
  FreeSpaceProbe probe;
  Timing timing;
  // Asked before the recordings of an old day folder are removed (tests make
  // that removal fail, as a system that refuses it would: they run as root);
  // unset, every removal is tried.
  std::function<bool(const QString &dayFolder)> removeDay;

  QMutex scheduleMutex;
  std::map<QByteArray, std::unique_ptr<ScheduleJob>> scheduleJobs;
  QMutex frameBufferMutex;
  std::map<const ORV_DEV_INFO *, RecordFrameBuffer *> frameBuffers;
  mutable QMutex deviceJobMutex;
  std::map<const ORV_DEV_INFO *, DeviceRecordJob *> deviceJobs;
  const int maxBuffer = 75;

  // ---- helpers ----
  DeviceRegistry *reg() const;
  QDateTime now() const;
  Timing times() const;
  bool freeGB(const QString &folder, qint64 *gb) const;
  bool freeBytes(const QString &folder, qint64 *bytes) const;
  // Removes the recordings of the day folder dayName of the device folder
  // devFd (devPath for the log) that the recording made, then its index, and
  // the folder once it is empty. The number of recordings removed; 0 when
  // it holds none (the day is skipped), -1 when none of them could be.
  int removeDayRecordings(int devFd, const QString &devPath, const QString &dayName) const;
  int getScheme(const std::string &name, RecordScheme *out) const;
  DevInfoPtr findEntryDevice(const RecordSchemeDevice &entry) const;
  static std::string devLabel(const ORV_DEV_INFO *dev);  // "<key>-<channel>"
  void refreshDevice(ORV_DEV_INFO *dev);

  // ---- frame buffers ----
  RecordFrameBuffer *findFrameBuffer(const ORV_DEV_INFO *dev);
  void wakeFrameBuffer(const ORV_DEV_INFO *dev);  // ends its consumer's wait
  RecordFrameBuffer *addFrameBuffer(ORV_DEV_INFO *dev, int streamType);
  RecordFrameBuffer *detachFrameBuffer(const ORV_DEV_INFO *dev);

  // ---- schedule thread ----
  int recordThreadFunc(RecordThreadParam *param);
  int recordSchedule(const std::string &schName);
  int doStopSchedule(const RecordScheme &scheme);
  // The channels a running strategy holds (none when it is not running).
  std::set<const ORV_DEV_INFO *> strategyDevices(const std::string &name);
  void orderStoragePaths(RecordScheme &scheme);
  // One deletion pass of the delete policy; true when anything was removed.
  bool deleteOldestDays(const RecordScheme &scheme, ScheduleJob *job);
  bool deleteOldestClosedFiles(const RecordScheme &scheme, int path, ScheduleJob *job,
                               const std::map<const ORV_DEV_INFO *, QString> &writing);
  // True when the root is there to record to; makes its record folder when
  // missing, but never the root itself (schedule thread).
  // left: the record folder the engine wrote into is no longer the root's
  // record folder (renamed away, removed or replaced; or the root went with
  // it): which folder left, and where it is now or that it was removed; the
  // root then counts as not ready once, so that the open files are closed.
  bool storageRootReady(ScheduleJob *job, const QString &root, FolderWatch::Left *left);
  bool diskCheck(ScheduleJob *job, RecordScheme &scheme, qint64 nowSecs, bool *leave);

  // ---- device thread ----
  int recordDevThreadFunc(RecordDevThreadParam *param);
  int recordDevThread(ORV_DEV_INFO *dev, const std::string &schName);
  int writePass(ORV_DEV_INFO *dev, int streamType, const RecordScheme &scheme);
  int startRecordWriter(ORV_DEV_INFO *dev, int streamType, const RecordScheme &scheme);
  // Sets the stream's bEngineWriting from the writer and its last frame, and
  // refreshes the device list when it changed (device thread).
  void noteWriting(ORV_DEV_INFO *dev, DeviceRecordJob *job, bool online);
  // Once a second, whatever the stream does: when the channel's day or
  // device folder was moved or removed, its open file is closed where it is
  // now, the user told, and the next file goes into the folder made again
  // at its place (device thread).
  void checkChannelFolder(ORV_DEV_INFO *dev, DeviceRecordJob *job, int streamType, const RecordScheme &scheme);
  // Ends the device's thread (removing its job) and closes its stream, writer
  // and buffer. stream -1: the buffer's stream. owner, when given: a job
  // another strategy made is left as it is.
  void stopDevice(ORV_DEV_INFO *dev, int stream, const std::string *owner = nullptr);
};

