// The recording thread of one device record (RecordDevThread): the live
// stream, the record writer, the write passes, the day switch, and the stops.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include <cstring>
#include <exception>

#include "core/device_registry.h"
#include "core/log_writer.h"
#include "os/own_files.h"
#include "core/record_folders.h"
#include "device/live/video_management.h"
#include "orvalink/orvalink_record.h"
#include "record_engine_p.h"

namespace {

constexpr qint64 kLogIntervalMs = 60000;
// A writer that took no frame for this long shows as not writing: the
// stream is held for the engine but silent (the layer's gap, which closes
// the file, comes only after its silence limit).
constexpr qint64 kWritingWindowMs = 3000;

qint64 steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool rateLimited(DeviceRecordJob *job, qint64 nowMs) {
  const qint64 since = nowMs - job->lastLogTime;
  if (since >= 0 && since < kLogIntervalMs) return true;
  job->lastLogTime = nowMs;
  return false;
}

// Sleeps up to ms, waking early once the job's thread slot is cleared.
void sleepUnlessStopped(const DeviceRecordJob *job, int ms) {
  for (int left = ms; left > 0 && job->thread.load(); left -= 20) QThread::msleep(left < 20 ? left : 20);
}

}  // namespace

void RecordDevThread::startThread(std::unique_ptr<RecordDevThreadParam> param) {
  m_param = std::move(param);
  start(QThread::InheritPriority);
}

void RecordDevThread::run() {
  if (m_engine && m_param) m_engine->d->recordDevThreadFunc(m_param.get());
  m_param.reset();
}

int RecordEngine::Private::recordDevThreadFunc(RecordDevThreadParam *param) {
  try {
    recordDevThread(param->device.get(), param->schemeName);
  } catch (const std::exception &e) {
    writeLog(0, "RecordDevThreadFunc: exception, msg=%s", e.what());
  }
  return 0;
}

int RecordEngine::Private::recordDevThread(ORV_DEV_INFO *dev, const std::string &schName) {
  const std::string label = devLabel(dev);
  writeLog(0, "recordDevThread, start, schName=%s, dev=%s", schName.c_str(), label.c_str());
  for (;;) {
    DeviceRecordJob *job = nullptr;
    {
      QMutexLocker l(&deviceJobMutex);
      auto it = deviceJobs.find(dev);
      if (it != deviceJobs.end()) job = it->second;
    }
    // A stop hands the device's slot back: a job made for it since belongs to
    // the device's next thread, never to this one.
    if (!job || job->thread.load() != QThread::currentThread()) break;
    RecordScheme s;
    std::memset(&s, 0, sizeof s);
    if (getScheme(schName, &s) != 0) break;
    const int status = dev->devIsOnline;
    if (status != job->lastStatus) {
      // Back online after being offline: the stream and the writer of before
      // the outage are dropped and opened afresh (the old file is finished).
      if (status == 1 && job->lastStatus != -1 && job->streamRequested) {
        RecordFrameBuffer *buf = findFrameBuffer(dev);
        const int st = buf ? buf->streamType() : job->stream;
        if (RecordStreamControl *c = streams.load()) c->stopRecordStream(dev, st);
        if (dev->stream[st].iRecordHandle != 0) OL_Loc_StopRecordStream(dev->stream[st].iRecordHandle);
        dev->stream[st].iRecordHandle = 0;
        job->streamRequested = false;
        job->afterGap = false;
        writeLog(0, "recordDevThread, dev is back, stream reopened, schName=%s, dev=%s", schName.c_str(),
                 label.c_str());
      }
      job->lastStatus = status;
      if (status == 1)
        writeLog(0, "recordDevThread, dev is online, status=%d, schName=%s, dev=%s", status, schName.c_str(),
                 label.c_str());
      else
        writeLog(0, "recordDevThread, dev is offline, status=%d, schName=%s, dev=%s", status, schName.c_str(),
                 label.c_str());
    }
    const Timing t = times();
    if (status != 1) {
      noteWriting(dev, job, false);
      sleepUnlessStopped(job, t.offlinePollMs);
      continue;
    }
    const int pass = writePass(dev, job->stream, s);
    noteWriting(dev, job, true);
    if (pass == -1) sleepUnlessStopped(job, t.failedPassPauseMs);
    if (job->thread.load() != QThread::currentThread()) break;
  }
  writeLog(0, "recordDevThread, end, schName=%s, dev=%s", schName.c_str(), label.c_str());
  return 0;
}

int RecordEngine::Private::startRecordWriter(ORV_DEV_INFO *dev, int streamType, const RecordScheme &s) {
  const QDateTime when = now();
  LiveStreamSession &ss = dev->stream[streamType];
  if (ss.iRecordHandle != 0) return 0;
  int idx = 0;
  bool rootMissing = false;
  {
    QMutexLocker l(&scheduleMutex);
    auto it = scheduleJobs.find(fieldBytes(s.schName));
    if (it == scheduleJobs.end()) return -1;
    idx = it->second->pathIndex.load();
    rootMissing = it->second->rootMissing.load();
  }
  const int count = s.iStoragePathCount < 0 ? 0 : (s.iStoragePathCount > 32 ? 32 : s.iStoragePathCount);
  if (idx >= count) idx = 0;
  if (count == 0) {
    writeLog(0, "start record stream, no storage path, schName=%s", fieldBytes(s.schName).constData());
    return -1;
  }
  char root[257] = {};
  std::memcpy(root, s.szStoragePath[idx], 256);
  const std::string day = RecordEngine::dayFolderPath(root, dev, when);
  if (day.empty()) {
    writeLog(0, "start record stream, unusable storage root or device key, path=%s, dev=%s", root,
             devLabel(dev).c_str());
    return -1;
  }
  const QString folder = QString::fromStdString(day);
  {
    QMutexLocker l(&deviceJobMutex);
    auto it = deviceJobs.find(dev);
    if (it == deviceJobs.end()) return -1;
    DeviceRecordJob *job = it->second;
    job->folder = folder;
    job->folderRoot = recfolder::checkedStorageRoot(QString::fromUtf8(root));
    job->folderDate = when.date();
    job->stream = streamType;
    job->schemeName = fieldBytes(s.schName).toStdString();
  }
  // The folders are made below the root's record folder only, which the
  // schedule thread keeps while the root is there: a root that has gone is
  // never made again here.
  // The record folder is reached from the root, and the channel's folders
  // below it one name at a time, never through a link and never into
  // another drive; the writer makes its files in that very day folder.
  const QString checkedRoot = recfolder::checkedStorageRoot(QString::fromUtf8(root));
  const QString record = QDir(checkedRoot).filePath(QString::fromLatin1(recfolder::kRecordFolder));
  QString why, rel;
  int error = 0;
  os::ownfiles::Fd dayFd;
  if (!rootMissing) {
    const os::ownfiles::Fd recordFd =
        os::ownfiles::openBelow(checkedRoot, QString::fromLatin1(recfolder::kRecordFolder), false, &why, &error);
    if (recordFd.ok() && !os::ownfiles::relBelow(QDir::cleanPath(record), QDir::cleanPath(folder), &rel)) {
      writeLog(0, "start record stream, day folder not below the record folder, path=%s", day.c_str());
      return -1;
    }
    if (recordFd.ok()) dayFd = os::ownfiles::openBelowAt(recordFd.get(), rel, true, &why, &error);
    if (!recordFd.ok() && !os::ownfiles::notOwnFolder(error)) {
      writeLog(0, "start record stream, storage root not available, path=%s, dev=%s", root, devLabel(dev).c_str());
      return -1;
    }
  }
  if (rootMissing) {
    writeLog(0, "start record stream, storage root not available, path=%s, dev=%s", root, devLabel(dev).c_str());
    return -1;
  }
  if (!dayFd.ok()) {
    writeLog(0, "mkpath failed, path=%s, why=%s", day.c_str(), why.toUtf8().constData());
    if (os::ownfiles::notOwnFolder(error)) {
      // A link (or another drive) in place of the record, device or day
      // folder: nothing is recorded behind it, and the page is told once.
      bool tell = false;
      {
        QMutexLocker l(&deviceJobMutex);
        auto it = deviceJobs.find(dev);
        if (it != deviceJobs.end() && it->second->refusedTold != folder) {
          it->second->refusedTold = folder;
          tell = true;
        }
      }
      if (tell) emit q->recordFolderRefused(QString::fromUtf8(fieldBytes(s.schName)), folder, why);
    }
    return -1;
  }
  {
    // The day folder, its device folder and the record folder are watched
    // from here on, through a silence of the stream too.
    QMutexLocker l(&deviceJobMutex);
    auto it = deviceJobs.find(dev);
    if (it == deviceJobs.end()) return -1;
    DeviceRecordJob *job = it->second;
    job->dayWatch = std::make_unique<FolderWatch>(folder, 2);
    job->watchedRecordFolder = QDir::cleanPath(QDir(record).absolutePath());
    job->lastFolderCheckMs = steadyMs();
  }
  OL_MEDIA_HEADER h;
  {
    QMutexLocker l(VideoManagement::slotLock(dev, streamType));
    std::memcpy(&h, ss.mediaHeader, sizeof h);
  }
  if (s.iRecordAudio == 0) h.audioPresent = 0;
  const int minutes = s.iTimeFile > 0 && s.iTimeFile <= 24 * 60 ? s.iTimeFile : 10;
  ss.iRecordHandle = OL_Loc_StartRecordStreamAt(&h, dayFd.get(), day.c_str(), minutes * 60, streamType,
                                                &RecordEngine::funRecordFileNameCallBack, dev);
  if (ss.iRecordHandle != 0) {
    QMutexLocker l(&deviceJobMutex);
    auto it = deviceJobs.find(dev);
    if (it != deviceJobs.end()) it->second->refusedTold.clear();
  }
  ss.iRecordWeekday = when.date().dayOfWeek();
  OL_Loc_RecordKeyFrame(dev->loginHandle, streamType, dev->channelNo);
  writeLog(0, "start record stream, dev=%s, path=%s,iTimeFile=%d,streamType=%d", devLabel(dev).c_str(), day.c_str(),
           minutes, streamType);
  return 0;
}

void RecordEngine::Private::checkChannelFolder(ORV_DEV_INFO *dev, DeviceRecordJob *job, int streamType,
                                               const RecordScheme &s) {
  if (!job->dayWatch) return;
  const qint64 nowMs = steadyMs();
  const qint64 since = nowMs - job->lastFolderCheckMs;
  if (since >= 0 && since < 1000) return;
  job->lastFolderCheckMs = nowMs;
  const FolderWatch::Left left = job->dayWatch->check();
  // The record folder (or the root) is the schedule thread's to tell: it
  // stops every channel of the strategy at once.
  if (!left.left || QDir::cleanPath(left.folder) == job->watchedRecordFolder) return;
  LiveStreamSession &ss = dev->stream[streamType];
  writeLog(0, "recordSchedule: the folder of the channel was %s while it recorded, open file closed, dev=%s, "
           "folder=%s, now=%s",
           left.gone ? "moved to another drive or removed" : "moved", devLabel(dev).c_str(), left.folder.toUtf8().constData(),
           left.now.toUtf8().constData());
  if (ss.iRecordHandle != 0) OL_Loc_StopRecordStream(ss.iRecordHandle);
  ss.iRecordHandle = 0;
  {
    QMutexLocker l(&deviceJobMutex);
    job->dayWatch.reset();
    job->writerFile.clear();
  }
  // The day index of the folder made again is its own: the minutes marked
  // so far went with the folder that left.
  job->indexFolder.clear();
  job->dayIndex.clear();
  job->dayIndexStored = false;
  emit q->recordFolderLeft(QString::fromUtf8(fieldBytes(s.schName)), left.folder, left.now, left.gone, true);
}

void RecordEngine::Private::noteWriting(ORV_DEV_INFO *dev, DeviceRecordJob *job, bool online) {
  const int st = job->stream == 1 ? 1 : 0;
  const qint64 since = steadyMs() - job->lastWrittenMs;
  const bool writing = online && dev->stream[st].iRecordHandle != 0 && !job->afterGap && job->lastWrittenMs > 0 &&
                       since >= 0 && since < kWritingWindowMs;
  const bool changed = dev->stream[st].bEngineWriting.exchange(writing) != writing;
  const bool otherWas = dev->stream[1 - st].bEngineWriting.exchange(false);
  if (changed || otherWas) refreshDevice(dev);
}

int RecordEngine::Private::writePass(ORV_DEV_INFO *dev, int streamType, const RecordScheme &s) {
  const std::string label = devLabel(dev);
  const char *name = s.schName;
  {
    QMutexLocker l(&scheduleMutex);
    auto it = scheduleJobs.find(fieldBytes(s.schName));
    if (it == scheduleJobs.end() || !it->second->thread.load()) return -1;
  }
  if (streamType != 0 && streamType != 1) streamType = 0;
  DeviceRecordJob *job = nullptr;
  {
    QMutexLocker l(&deviceJobMutex);
    auto it = deviceJobs.find(dev);
    if (it == deviceJobs.end()) return -1;
    job = it->second;
  }
  RecordFrameBuffer *buf = findFrameBuffer(dev);
  if (!buf) {
    buf = addFrameBuffer(dev, streamType);
  } else if (buf->streamType() != streamType) {
    const int old = buf->streamType();
    writeLog(2, "recordSchedule, stream type change, streamType=%d-%d, schName=%s, dev=%s", old, streamType, name,
             label.c_str());
    if (RecordStreamControl *c = streams.load()) c->stopRecordStream(dev, old);
    if (dev->stream[old].iRecordHandle != 0) OL_Loc_StopRecordStream(dev->stream[old].iRecordHandle);
    dev->stream[old].iRecordHandle = 0;
    buf->setStreamType(streamType);
    // The new stream is opened for the engine like the first one was.
    job->streamRequested = false;
    job->afterGap = false;
  }
  const QDateTime when = now();
  LiveStreamSession &ss = dev->stream[streamType];
  if (!job->streamRequested) {
    if (!rateLimited(job, QDateTime::currentMSecsSinceEpoch()))
      writeLog(2, "recordSchedule, start record, streamType=%d, schName=%s, dev=%s", streamType, name, label.c_str());
    ss.bEngineRecord = false;
    if (RecordStreamControl *c = streams.load()) c->startRecordStream(dev, streamType);
    refreshDevice(dev);
    job->streamRequested = true;
    return 0;
  }
  if (!ss.bEngineRecord) {
    ss.bEngineRecord = true;
    refreshDevice(dev);
  }
  unsigned char described = 0;
  {
    QMutexLocker l(VideoManagement::slotLock(dev, streamType));
    described = ss.mediaHeader[36];
  }
  if (described == 0) {
    if (!rateLimited(job, QDateTime::currentMSecsSinceEpoch()))
      writeLog(1, "recordSchedule, media param invalid, streamType=%d, schName=%s, dev=%s", streamType, name,
               label.c_str());
    return -1;
  }
  checkChannelFolder(dev, job, streamType, s);
  if (!job->afterGap) startRecordWriter(dev, streamType, s);

  RecordFrameList batch;
  if (buf->takeFrames(batch, label.c_str()) == 0) {
    const Timing t = times();
    buf->waitForFrames(t.emptyWaitStepMs, t.emptyWaitMaxMs, label.c_str());
    return 0;
  }
  // A new date is acted on at its first key frame: the writer moves into the
  // new day's folder. The date is compared, not the weekday, so a recording
  // resumed a week later on the same weekday still gets its own folder.
  bool dayChanged = job->folderDate.isValid() && job->folderDate != when.date();
  RecordFrameList keys, others;
  int lostNoWriter = 0;
  bool wrote = false;
  for (RecordFrame *f : batch) {
    const bool key = f->isKeyFrame();
    (key ? keys : others).push_back(f);
    if (f->frameType == RecordFrame::kGap) {
      // The file ends at its last frame before the gap; the stream is being
      // opened again, and the next file starts at its first key frame.
      writeLog(0, "recordSchedule: stream gap, no frame for %d ms after time stamp %.0f, file closed, schName=%s, dev=%s",
               f->gapMs, f->info.timeStamp, name, label.c_str());
      if (ss.iRecordHandle != 0) OL_Loc_StopRecordStream(ss.iRecordHandle);
      ss.iRecordHandle = 0;
      job->afterGap = true;
      continue;
    }
    if (s.iRecordAudio == 0 && f->frameType != 0) continue;
    if (key && dayChanged) {
      writeLog(0, "recordSchedule: switch time, schName=%s", name);
      if (ss.iRecordHandle != 0) OL_Loc_StopRecordStream(ss.iRecordHandle);
      ss.iRecordHandle = 0;
      startRecordWriter(dev, streamType, s);
      dayChanged = false;
    }
    if (ss.iRecordHandle == 0 && key && job->afterGap) {
      job->afterGap = false;
      startRecordWriter(dev, streamType, s);
    }
    if (ss.iRecordHandle == 0 && !key) {
      ++lostNoWriter;
      continue;
    }
    const int isVideo = f->frameType == 0 ? 1 : 0;
    int r = OL_Loc_InputRecordStream(ss.iRecordHandle, f->data.data(), f->length, isVideo, f->info.frameType,
                                     f->info.timeStamp);
    if (r != 0) {
      writeLog(0, "recordSchedule: OL_Loc_InputRecordStream fail, ip=%s-%d, ret=%d", fieldBytes(dev->key).constData(),
               dev->channelNo + 1, r);
      if (key) {
        if (ss.iRecordHandle != 0) OL_Loc_StopRecordStream(ss.iRecordHandle);
        ss.iRecordHandle = 0;
        startRecordWriter(dev, streamType, s);
        r = OL_Loc_InputRecordStream(ss.iRecordHandle, f->data.data(), f->length, isVideo, f->info.frameType,
                                     f->info.timeStamp);
        writeLog(0, "recordSchedule: OL_Loc_InputRecordStream fail 2, ip=%s-%d, ret=%d",
                 fieldBytes(dev->key).constData(), dev->channelNo + 1, r);
      }
    }
    if (r == 0) wrote = true;
  }
  if (wrote) job->lastWrittenMs = steadyMs();  // once per batch, not per frame
  if (lostNoWriter > 0 && !rateLimited(job, QDateTime::currentMSecsSinceEpoch()))
    writeLog(0, "recordSchedule: no record writer, %d frames not written, dev=%s", lostNoWriter, label.c_str());
  {
    // The batch went to the writer's folder as it stands after the pass.
    job->batchFolder = job->folder;
    job->batchRoot = job->folderRoot;
    job->batchDate = when.date();
    job->batchMinute = when.isValid() ? when.time().msecsSinceStartOfDay() / 60000 : 0;
  }
  buf->recycleFrames(keys, others);
  q->updateRecordDayIndex(dev);
  // The next frames gather for a while: a pass per batch, not per frame (the
  // writer's fragments hold a second of frames anyway).
  buf->waitForBatch(times().batchMs);
  return 0;
}

void RecordEngine::Private::stopDevice(ORV_DEV_INFO *dev, int stream, const std::string *owner) {
  DeviceRecordJob *job = nullptr;
  {
    QMutexLocker l(&deviceJobMutex);
    auto it = deviceJobs.find(dev);
    if (it != deviceJobs.end()) {
      if (owner && it->second->owner != *owner) return;
      job = it->second;
      deviceJobs.erase(it);
    }
  }
  DevInfoPtr keep;  // the record outlives everything below
  if (job) {
    keep = job->device;
    if (RecordDevThread *t = job->thread.exchange(nullptr)) {
      wakeFrameBuffer(dev);  // a thread letting frames gather stops now
      t->wait(ULONG_MAX);
      delete t;
    }
    delete job;
  }
  RecordFrameBuffer *buf = detachFrameBuffer(dev);
  if (buf) {
    // The engine opened the buffer's stream; that is the one it closes.
    const int st = buf->streamType() == 1 ? 1 : 0;
    (void)stream;
    if (RecordStreamControl *c = streams.load()) c->stopRecordStream(dev, st);
    for (LiveStreamSession &ss : dev->stream) {
      if (ss.iRecordHandle != 0) OL_Loc_StopRecordStream(ss.iRecordHandle);
      ss.iRecordHandle = 0;
    }
    delete buf;
  }
  for (LiveStreamSession &ss : dev->stream) ss.bEngineWriting = false;
  if (job || buf) refreshDevice(dev);
}

bool RecordEngine::stopScheduleDeviceRecord(const RecordScheme *, const RecordSchemeDevice *entry) {
  if (!entry) return false;
  DevInfoPtr dev = d->findEntryDevice(*entry);
  if (!dev) return false;
  d->stopDevice(dev.get(), entry->streamType);
  d->refreshDevice(dev.get());
  return true;
}

bool RecordEngine::stopDeviceRecord(ORV_DEV_INFO *dev) {
  if (!dev) return true;
  writeLog(0, "stopDeviceRecord, dev=%s", Private::devLabel(dev).c_str());
  d->stopDevice(dev, -1);
  return true;
}
