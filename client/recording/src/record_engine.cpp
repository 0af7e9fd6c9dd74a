// The engine object: wiring, strategy start and stop, the record writer's
// file names, the folders and the day index, and the frame intake.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <climits>
#include <cstring>

#include <sys/stat.h>

#include "core/device_registry.h"
#include "core/local_clock.h"
#include "core/log_writer.h"
#include "core/record_folders.h"
#include "device/live/video_management.h"
#include "orvalink/orvalink_record.h"
#include "record_engine_p.h"

namespace {

std::atomic<RecordEngine *> g_engine{nullptr};

int64_t engineClockMs(void *) {
  RecordEngine *e = g_engine.load();
  return e ? e->now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

QByteArray keyOf(const QString &name) { return name.toUtf8(); }

}  // namespace

int VideoManagementStreamControl::startRecordStream(ORV_DEV_INFO *dev, int stream) {
  return m_vm ? m_vm->startRecordStream(dev, stream) : -1;
}

int VideoManagementStreamControl::stopRecordStream(ORV_DEV_INFO *dev, int stream) {
  return m_vm ? m_vm->stopRecordStream(dev, stream) : -1;
}

// ---------------------------------------------------------------------------
// Construction and wiring.

RecordEngine::RecordEngine(QObject *parent) : QObject(parent), d(new Private(this)) {
  g_engine.store(this);
  // Strategies are not left running when the program quits: each file is
  // finished while the device layer is still up.
  if (QCoreApplication *app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &RecordEngine::stopAllRecordSchedules);
}

RecordEngine::~RecordEngine() {
  stopAllRecordSchedules();
  if (DeviceHost::instance().recordEngine() == this) DeviceHost::instance().setRecordEngine(nullptr);
  RecordEngine *self = this;
  if (g_engine.compare_exchange_strong(self, nullptr)) OL_Loc_SetRecordClock(nullptr, nullptr);
}

RecordEngine *RecordEngine::instance() { return g_engine.load(); }

void RecordEngine::install() { DeviceHost::instance().setRecordEngine(this); }

void RecordEngine::setSchemeStore(RecordSchemeStore *store) { d->store.store(store); }
void RecordEngine::setStreamControl(RecordStreamControl *control) { d->streams.store(control); }
void RecordEngine::setRegistry(DeviceRegistry *registry) { d->registry.store(registry); }

void RecordEngine::setClock(Clock clock) {
  {
    QMutexLocker l(&d->settingsMutex);
    d->clock = std::move(clock);
  }
  // The record writer measures its files by the same clock.
  OL_Loc_SetRecordClock(&engineClockMs, nullptr);
}

QDateTime RecordEngine::now() const { return d->now(); }

void RecordEngine::setFreeSpaceProbe(FreeSpaceProbe probe) {
  QMutexLocker l(&d->settingsMutex);
  d->probe = std::move(probe);
}

void RecordEngine::setTiming(const Timing &timing) {
  QMutexLocker l(&d->settingsMutex);
  d->timing = timing;
}

RecordEngine::Timing RecordEngine::timing() const { return d->times(); }

DeviceRegistry *RecordEngine::Private::reg() const {
  DeviceRegistry *r = registry.load();
  return r ? r : DeviceHost::instance().registry();
}

QDateTime RecordEngine::Private::now() const {
  Clock c;
  {
    QMutexLocker l(&settingsMutex);
    c = clock;
  }
  // Not QDateTime::currentDateTime: the device threads ask on every pass.
  return c ? c() : localNow();
}

RecordEngine::Timing RecordEngine::Private::times() const {
  QMutexLocker l(&settingsMutex);
  return timing;
}

bool RecordEngine::Private::freeBytes(const QString &folder, qint64 *bytes) const {
  FreeSpaceProbe p;
  {
    QMutexLocker l(&settingsMutex);
    p = probe;
  }
  qint64 b = -1;
  if (p) {
    if (!p(folder, &b)) return false;
  } else {
    b = recfolder::freeBytes(folder);
    if (b < 0) return false;
  }
  if (bytes) *bytes = b < 0 ? 0 : b;
  return true;
}

bool RecordEngine::Private::freeGB(const QString &folder, qint64 *gb) const {
  qint64 bytes = 0;
  if (!freeBytes(folder, &bytes)) return false;
  if (gb) *gb = bytes >> 30;
  return true;
}

int RecordEngine::Private::getScheme(const std::string &name, RecordScheme *out) const {
  RecordSchemeStore *s = store.load();
  if (!s) return -2;
  return s->getRecordScheme(QString::fromStdString(name), out);
}

DevInfoPtr RecordEngine::Private::findEntryDevice(const RecordSchemeDevice &entry) const {
  DeviceRegistry *r = reg();
  if (!r) return nullptr;
  char id[sizeof entry.devId + 1] = {};
  std::memcpy(id, entry.devId, sizeof entry.devId);
  return r->devInfoByDevIdAndChannel(id, entry.channel);
}

std::string RecordEngine::Private::devLabel(const ORV_DEV_INFO *dev) {
  if (!dev) return "-";
  return fieldBytes(dev->key).toStdString() + "-" + std::to_string(dev->channelNo);
}

void RecordEngine::Private::refreshDevice(ORV_DEV_INFO *dev) {
  if (!dev) return;
  // The device list belongs to the GUI thread: from the engine's threads the
  // refresh is posted there (never waited for), holding the record meanwhile.
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    DeviceHost::instance().updateDeviceStatus(dev);
    return;
  }
  DeviceRegistry *r = reg();
  DevInfoPtr keep = r ? r->acquireDevInfo(dev) : nullptr;
  if (!keep) return;
  QMetaObject::invokeMethod(
      app, [keep] { DeviceHost::instance().updateDeviceStatus(keep.get()); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Strategies.

int RecordEngine::startRecordSchedule(const QString &schName) {
  const QByteArray key = keyOf(schName);
  {
    QMutexLocker l(&d->scheduleMutex);
    if (d->scheduleJobs.count(key)) {
      writeLog(0, "startRecordSchedule, job is exists, schName=%s", key.constData());
      return 0;
    }
  }
  auto param = std::make_unique<RecordThreadParam>();
  param->schemeName = key.toStdString();
  param->engine = this;
  auto job = std::make_unique<ScheduleJob>();
  auto *thread = new RecordThread(this, nullptr);
  job->thread.store(thread);
  // The job is entered before the thread starts, so the thread finds it at
  // its first look (it still waits for it when it does not).
  {
    QMutexLocker l(&d->scheduleMutex);
    d->scheduleJobs[key] = std::move(job);
  }
  thread->startThread(std::move(param));
  return 0;
}

int RecordEngine::stopRecordSchedule(const QString &schName) {
  const QByteArray key = keyOf(schName);
  ScheduleJob *job = nullptr;
  {
    QMutexLocker l(&d->scheduleMutex);
    auto it = d->scheduleJobs.find(key);
    if (it == d->scheduleJobs.end()) return 0;
    job = it->second.get();
  }
  if (RecordThread *t = job->thread.exchange(nullptr)) {
    {
      QMutexLocker w(&job->waitMutex);
      job->wakeup.wakeOne();
    }
    t->wait(ULONG_MAX);
    delete t;
  }
  QMutexLocker l(&d->scheduleMutex);
  d->scheduleJobs.erase(key);
  return 0;
}

void RecordEngine::stopAllRecordSchedules() {
  QList<QByteArray> keys;
  {
    QMutexLocker l(&d->scheduleMutex);
    for (const auto &kv : d->scheduleJobs) keys << kv.first;
  }
  for (const QByteArray &k : keys) stopRecordSchedule(QString::fromUtf8(k));
  // Devices a schedule thread could not stop (it ended by an exception).
  std::vector<DevInfoPtr> left;
  {
    QMutexLocker l(&d->deviceJobMutex);
    for (const auto &kv : d->deviceJobs) left.push_back(kv.second->device);
  }
  for (const DevInfoPtr &dev : left) d->stopDevice(dev.get(), -1);
}

void RecordEngine::notifyRecordSchemeChanged(const RecordScheme *scheme) {
  if (!scheme) return;
  const QByteArray key = fieldBytes(scheme->schName);
  QMutexLocker l(&d->scheduleMutex);
  auto it = d->scheduleJobs.find(key);
  if (it == d->scheduleJobs.end()) return;
  it->second->changed.store(true);
  QMutexLocker w(&it->second->waitMutex);
  it->second->wakeup.wakeOne();
}

bool RecordEngine::isRecordScheduleRunning(const RecordScheme *scheme) const {
  return scheme && isRecordScheduleRunning(QString::fromUtf8(fieldBytes(scheme->schName)));
}

bool RecordEngine::isRecordScheduleRunning(const QString &schName) const {
  QMutexLocker l(&d->scheduleMutex);
  return d->scheduleJobs.count(keyOf(schName)) != 0;
}

RecordEngine::ScheduleState RecordEngine::scheduleState(const QString &schName) const {
  QMutexLocker l(&d->scheduleMutex);
  auto it = d->scheduleJobs.find(keyOf(schName));
  if (it == d->scheduleJobs.end()) return ScheduleState::NotStarted;
  return it->second->endedItself.load() ? ScheduleState::EndedItself : ScheduleState::Running;
}

QStringList RecordEngine::startedRecordSchedules() const {
  QStringList out;
  QMutexLocker l(&d->scheduleMutex);
  for (const auto &kv : d->scheduleJobs) out << QString::fromUtf8(kv.first);
  return out;
}

int RecordEngine::currentStoragePathIndex(const QString &schName) const {
  QMutexLocker l(&d->scheduleMutex);
  auto it = d->scheduleJobs.find(keyOf(schName));
  return it == d->scheduleJobs.end() ? -1 : it->second->pathIndex.load();
}

// ---------------------------------------------------------------------------
// Devices.

bool RecordEngine::isDeviceRecording(const ORV_DEV_INFO *dev) const {
  QMutexLocker l(&d->deviceJobMutex);
  return d->deviceJobs.count(dev) != 0;
}

QString RecordEngine::currentDayFolder(const ORV_DEV_INFO *dev) const {
  QMutexLocker l(&d->deviceJobMutex);
  auto it = d->deviceJobs.find(dev);
  return it == d->deviceJobs.end() ? QString() : it->second->folder;
}

// ---------------------------------------------------------------------------
// The record writer's file names.

int RecordEngine::getRecordFileName(int, char *name, int, ORV_DEV_INFO *dev) {
  DeviceHost &host = DeviceHost::instance();
  if (host.exiting()) return -1;
  DeviceRegistry *r = d->reg();
  // Held for the whole use: a record removed meanwhile stays readable.
  const DevInfoPtr keep = r ? r->acquireDevInfo(dev) : nullptr;
  if (!keep) return -1;
  int stream = 0;
  std::string schemeName;
  QString folder;
  {
    QMutexLocker l(&d->deviceJobMutex);
    auto it = d->deviceJobs.find(dev);
    if (it == d->deviceJobs.end()) return 0;
    stream = it->second->stream;
    schemeName = it->second->schemeName;
    folder = it->second->folder;
  }
  if (stream < 0 || stream > 1 || !name) return 0;
  const QDateTime t = d->now();
  RecordScheme scheme;
  std::memset(&scheme, 0, sizeof scheme);
  if (d->getScheme(schemeName, &scheme) != 0) return 0;
  int16_t audioWord = 0;
  {
    QMutexLocker l(VideoManagement::slotLock(dev, stream));
    std::memcpy(&audioWord, dev->stream[stream].mediaHeader + 34, sizeof audioWord);
  }
  const bool audio = audioWord != 0 && scheme.iRecordAudio != 0;
  // A name where anything is (a restart within the same second, a link,
  // dangling too) is never taken: the next free second names the new one;
  // the writer's exclusive create in the folder decides.
  QTime start = t.time();
  QString base = recfolder::recordFileBaseName(start, audio, stream);
  const auto taken = [&folder](const QString &b) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder + b + QStringLiteral(".mp4")).constData(), &st) == 0;
  };
  for (int i = 0; i < 60 && !folder.isEmpty() && taken(base); ++i) {
    const QTime next = start.addSecs(1);
    if (next < start) break;  // not past midnight
    start = next;
    base = recfolder::recordFileBaseName(start, audio, stream);
  }
  const QByteArray bytes = base.toLatin1();
  std::memcpy(name, bytes.constData(), static_cast<size_t>(bytes.size()));
  name[bytes.size()] = 0;
  {
    QMutexLocker l(&d->deviceJobMutex);
    auto it = d->deviceJobs.find(dev);
    if (!folder.isEmpty() && it != d->deviceJobs.end() && it->second->folder == folder)
      it->second->writerFile = folder + base + ".mp4";
  }
  return 0;
}

int RecordEngine::funRecordFileNameCallBack(int a, char *name, int b, void *user) {
  RecordEngine *e = g_engine.load();
  if (!e) return -1;
  return e->getRecordFileName(a, name, b, static_cast<ORV_DEV_INFO *>(user));
}

// ---------------------------------------------------------------------------
// Folders and the day index.

std::string RecordEngine::deviceFolderName(const ORV_DEV_INFO *dev) {
  if (!dev) return std::string();
  const QString key = fieldText(dev->key);
  const bool perChannel = isNVRDevice(dev) || isMultiChannelDevice(dev);
  const QString name = recfolder::deviceFolderName(key, perChannel, dev->channelNo - 1);
  // A key that cannot be one folder name (empty, a separator, "..") gets no
  // folder: nothing is recorded for it and nothing below it is deleted.
  if (!recfolder::isSafeFolderName(key) || !recfolder::isSafeFolderName(name)) return std::string();
  return name.toStdString();
}

std::string RecordEngine::deviceFolderPath(const char *storageRoot, const ORV_DEV_INFO *dev) {
  const QString root = recfolder::checkedStorageRoot(QString::fromUtf8(storageRoot ? storageRoot : ""));
  const std::string folder = deviceFolderName(dev);
  if (root.isEmpty() || folder.empty()) return std::string();
  return QDir::cleanPath(recfolder::deviceFolderPath(root, QString::fromStdString(folder))).toStdString() + "/";
}

std::string RecordEngine::dayFolderPath(const char *storageRoot, const ORV_DEV_INFO *dev, const QDateTime &now) {
  const std::string base = deviceFolderPath(storageRoot, dev);
  const QString day = recfolder::dayFolderName(now.date());
  if (base.empty() || !now.isValid() || day.isEmpty()) return std::string();
  return base + day.toStdString() + "/";
}

void RecordEngine::updateRecordDayIndex(ORV_DEV_INFO *dev) {
  DeviceRecordJob *job = nullptr;
  {
    QMutexLocker l(&d->deviceJobMutex);
    auto it = d->deviceJobs.find(dev);
    if (it == d->deviceJobs.end()) return;
    job = it->second;  // used by its own device thread only
  }
  // The minute is marked in the folder the batch was written to, and only when
  // that folder is the batch's own day: frames that go on into yesterday's
  // file after midnight (until the next key frame) mark nothing there.
  if (job->batchFolder.isEmpty() || job->batchMinute < 0 || job->batchMinute >= recfolder::kIndexMinutes) return;
  if (job->batchDate != job->folderDate || job->batchFolder != job->folder) return;
  if (job->indexFolder != job->batchFolder || job->dayIndex.size() != recfolder::kIndexMinutes) {
    job->indexFolder = job->batchFolder;
    job->dayIndex = recfolder::loadDayIndexText(job->batchFolder);
    job->dayIndexStored = false;
  }
  if (job->dayIndex.at(job->batchMinute) == recfolder::kIndexTaken && job->dayIndexStored) return;  // nothing new
  job->dayIndex[job->batchMinute] = recfolder::kIndexTaken;
  std::string error;
  job->dayIndexStored = recfolder::storeDayIndexText(job->batchRoot, job->batchFolder, job->dayIndex, &error);
  // The file's other write errors go to the log: so does this one, once per
  // run of failures (each next batch tries again and marks every minute the
  // cached text holds), and its end.
  if (!job->dayIndexStored && !job->dayIndexFailing)
    writeLog(0, "recordSchedule: the day index of %s could not be written: %s; minute %02d:%02d and those after it "
             "are marked by the next write that succeeds",
             job->batchFolder.toUtf8().constData(), error.c_str(), job->batchMinute / 60, job->batchMinute % 60);
  else if (job->dayIndexStored && job->dayIndexFailing)
    writeLog(0, "recordSchedule: the day index of %s is written again", job->batchFolder.toUtf8().constData());
  job->dayIndexFailing = !job->dayIndexStored;
}

// ---------------------------------------------------------------------------
// Frame intake and the buffer table.

void RecordEngine::inputRealStreamData(ORV_DEV_INFO *dev, int dataType, const void *data, int length,
                                       const OL_FRAME_INFO *info) {
  d->frameBufferMutex.lock();
  auto it = d->frameBuffers.find(dev);
  if (it == d->frameBuffers.end()) {
    d->frameBufferMutex.unlock();
    return;
  }
  // The table's lock is handed over to the buffer's own: a detach (which
  // closes the buffer under its lock) waits for this frame, and the buffer is
  // freed only after it is detached.
  it->second->input(dataType, data, length, info, &d->frameBufferMutex);
}

void RecordEngine::realStreamGap(ORV_DEV_INFO *dev, const OL_STREAM_GAP &gap) {
  d->frameBufferMutex.lock();
  auto it = d->frameBuffers.find(dev);
  if (it == d->frameBuffers.end()) {
    d->frameBufferMutex.unlock();
    return;
  }
  OL_FRAME_INFO info{0, gap.lastTimeStamp, nullptr, 0};
  it->second->inputGap(&info, gap.silentMs, &d->frameBufferMutex);
}

RecordFrameBuffer *RecordEngine::Private::findFrameBuffer(const ORV_DEV_INFO *dev) {
  QMutexLocker l(&frameBufferMutex);
  auto it = frameBuffers.find(dev);
  return it == frameBuffers.end() ? nullptr : it->second;
}

void RecordEngine::Private::wakeFrameBuffer(const ORV_DEV_INFO *dev) {
  QMutexLocker l(&frameBufferMutex);
  auto it = frameBuffers.find(dev);
  if (it != frameBuffers.end()) it->second->wake();
}

RecordFrameBuffer *RecordEngine::Private::addFrameBuffer(ORV_DEV_INFO *dev, int streamType) {
  auto *b = new RecordFrameBuffer(streamType, maxBuffer, devLabel(dev));
  QMutexLocker l(&frameBufferMutex);
  auto it = frameBuffers.find(dev);
  if (it != frameBuffers.end()) {
    delete b;
    return it->second;
  }
  frameBuffers[dev] = b;
  return b;
}

RecordFrameBuffer *RecordEngine::Private::detachFrameBuffer(const ORV_DEV_INFO *dev) {
  QMutexLocker l(&frameBufferMutex);
  auto it = frameBuffers.find(dev);
  if (it == frameBuffers.end()) return nullptr;
  RecordFrameBuffer *b = it->second;
  frameBuffers.erase(it);
  b->close();
  return b;
}
