// The schedule thread of a started strategy (RecordThread): the week table,
// the channels' device threads, the storage roots and the full-disk policy.
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <exception>

#include "core/log_writer.h"
#include "core/record_folders.h"
#include "record_engine_p.h"

namespace {

constexpr qint64 kPathFullGB = 2;   // 2 GiB or less free: the path is full
constexpr qint64 kRegainedGB = 1;   // after deleting, some path with 1 GiB or more

int clampCount(int v, int max) { return v < 0 ? 0 : (v > max ? max : v); }

QString pathAt(const RecordScheme &s, int i) {
  if (i < 0 || i >= 32) return QString();
  return QString::fromUtf8(s.szStoragePath[i], static_cast<int>(strnlen(s.szStoragePath[i], 256)));
}

// Creates a missing storage folder; only for a usable root (never relative
// to the working folder).
void ensureFolder(const QString &root) {
  const QString r = recfolder::checkedStorageRoot(root);
  if (!r.isEmpty() && !QFileInfo(r).isDir()) QDir().mkpath(r);
}

bool inSchedule(const RecordScheme &s, const QDateTime &now) {
  if (!now.isValid()) return false;
  const int day = now.date().dayOfWeek() - 1;  // Monday 0 .. Sunday 6
  if (day < 0 || day > 6) return false;
  const int minute = now.time().msecsSinceStartOfDay() / 1000 / 60;
  const RecordDaySchedule &d = s.weekSchedule[day];
  const int n = clampCount(d.iSpanCount, 8);
  for (int i = 0; i < n; ++i)
    if (d.spans[i].startMinute <= minute && minute <= d.spans[i].endMinute) return true;
  return false;
}

}  // namespace

void RecordThread::startThread(std::unique_ptr<RecordThreadParam> param) {
  m_param = std::move(param);
  start(QThread::InheritPriority);
}

void RecordThread::run() {
  if (m_engine && m_param) m_engine->d->recordThreadFunc(m_param.get());
  m_param.reset();
}

int RecordEngine::Private::recordThreadFunc(RecordThreadParam *param) {
  try {
    recordSchedule(param->schemeName);
  } catch (const std::exception &e) {
    writeLog(0, "RecordThreadFunc, exception, msg=%s", e.what());
  }
  return 0;
}

void RecordEngine::Private::orderStoragePaths(RecordScheme &s) {
  const int count = clampCount(s.iStoragePathCount, 32);
  for (int k = 0; k + 1 < count; ++k) {
    for (int j = k + 1; j < count; ++j) {
      ensureFolder(pathAt(s, k));
      ensureFolder(pathAt(s, j));
      qint64 a = 0, b = 0;
      if (!freeGB(pathAt(s, k), &a)) a = 0;
      if (!freeGB(pathAt(s, j), &b)) b = 0;
      writeLog(0, "order disk space, schName=%s, path1=%s, space1=%lld, path2=%s, space2=%lld",
               fieldBytes(s.schName).constData(), pathAt(s, k).toUtf8().constData(), static_cast<long long>(a),
               pathAt(s, j).toUtf8().constData(), static_cast<long long>(b));
      if (static_cast<quint64>(a) < static_cast<quint64>(b)) {
        char tmp[256];
        std::memcpy(tmp, s.szStoragePath[k], 256);
        std::memcpy(s.szStoragePath[k], s.szStoragePath[j], 256);
        std::memcpy(s.szStoragePath[j], tmp, 256);
      }
    }
  }
}

int RecordEngine::Private::doStopSchedule(const RecordScheme &s) {
  const int n = clampCount(s.iDevCount, 256);
  writeLog(0, "doStopSchedule begin, schName=%s, devCount=%d", fieldBytes(s.schName).constData(), n);
  for (int i = 0; i < n; ++i) {
    DevInfoPtr dev = findEntryDevice(s.devs[i]);
    if (!dev) continue;
    stopDevice(dev.get(), s.devs[i].streamType);
  }
  writeLog(0, "doStopSchedule end, schName=%s", fieldBytes(s.schName).constData());
  return 0;
}

void RecordEngine::Private::deleteOldestDays(const RecordScheme &s, ScheduleJob *job) {
  const int paths = clampCount(s.iStoragePathCount, 32);
  const int devs = clampCount(s.iDevCount, 256);
  for (int k = 0; k < paths && job->thread.load(); ++k) {
    for (int i = 0; i < devs; ++i) {
      if (!job->thread.load()) break;
      DevInfoPtr dev = findEntryDevice(s.devs[i]);
      if (!dev) continue;
      // An unusable root or a key that is not one folder name gives no device
      // folder: nothing is listed and nothing deleted.
      const std::string devFolder = RecordEngine::deviceFolderPath(s.szStoragePath[k], dev.get());
      if (devFolder.empty()) {
        writeLog(0, "space full, no device folder to clean, path=%s, dev=%s", pathAt(s, k).toUtf8().constData(),
                 devLabel(dev.get()).c_str());
        continue;
      }
      const QString folder = QString::fromStdString(devFolder);
      QFileInfoList days;
      for (const QFileInfo &fi :
           QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
        if (recfolder::isDayFolderName(fi.fileName())) days << fi;
      if (days.isEmpty()) continue;
      std::stable_sort(days.begin(), days.end(), [](const QFileInfo &a, const QFileInfo &b) {
        if (a.lastModified() != b.lastModified()) return a.lastModified() < b.lastModified();
        return a.fileName() < b.fileName();
      });
      if (!QDir(days.first().absoluteFilePath()).removeRecursively())
        writeLog(0, "space full, delete old file fail, path=%s", devFolder.c_str());
      writeLog(0, "space full, delete old file, path=%s", devFolder.c_str());
    }
  }
}

bool RecordEngine::Private::diskCheck(ScheduleJob *job, RecordScheme &s, qint64 nowSecs, bool *leave) {
  *leave = false;
  job->lastDiskCheck = nowSecs;
  const int count = clampCount(s.iStoragePathCount, 32);
  int idx = job->pathIndex.load();
  if (idx >= count) {
    // The strategy now has fewer roots than the one in use: back to the first.
    idx = 0;
    job->pathIndex.store(0);
  }
  const QString path = pathAt(s, idx);
  ensureFolder(path);
  qint64 gb = 0;
  if (!freeGB(path, &gb)) {
    writeLog(0, "get disk space failed, path=%s, space=%lld", path.toUtf8().constData(), 0LL);
    return false;
  }
  writeLog(0, "disk space, path=%s, space=%lld", path.toUtf8().constData(), static_cast<long long>(gb));
  if (gb > kPathFullGB) return false;
  writeLog(0, "space full, change path, src=%s, path_index=%d, path_count=%d", path.toUtf8().constData(), idx, count);
  const QString name = QString::fromUtf8(fieldBytes(s.schName));
  if (idx + 1 < count) {
    job->pathIndex.store(idx + 1);
    writeLog(0, "space full, change path, dest=%s", pathAt(s, idx + 1).toUtf8().constData());
    doStopSchedule(s);
    return true;
  }
  if (s.iDiskFullPolicy != 0) {
    writeLog(0, "space full, record setting full is exit");
    emit q->recordScheduleToStop(name, RecordEngine::kStopDiskFull);
    *leave = true;
    return true;
  }
  job->pathIndex.store(0);
  doStopSchedule(s);
  deleteOldestDays(s, job);
  bool regained = false;
  for (int k = 0; k < count && !regained && job->thread.load(); ++k) {
    ensureFolder(pathAt(s, k));
    qint64 f = 0;
    if (!freeGB(pathAt(s, k), &f)) f = 0;
    regained = f >= kRegainedGB;
  }
  if (!job->thread.load()) {
    *leave = true;
    return true;
  }
  if (!regained) {
    writeLog(0, "space full, exit record.");
    emit q->recordScheduleToStop(name, RecordEngine::kStopNoSpaceAfterDelete);
    *leave = true;
  }
  return true;
}

int RecordEngine::Private::recordSchedule(const std::string &schName) {
  writeLog(0, "recordSchedule, begin, schName=%s", schName.c_str());
  const QByteArray key = QByteArray::fromStdString(schName);
  ScheduleJob *job = nullptr;
  for (;;) {
    {
      QMutexLocker l(&scheduleMutex);
      auto it = scheduleJobs.find(key);
      if (it != scheduleJobs.end()) job = it->second.get();
    }
    if (job) break;
    writeLog(0, "recordSchedule, wait thread started, schName=%s", schName.c_str());
    QThread::msleep(static_cast<unsigned long>(times().jobPollMs));
  }
  job->lastDiskCheck = now().toSecsSinceEpoch();
  RecordScheme s;
  std::memset(&s, 0, sizeof s);
  if (getScheme(schName, &s) != 0) {
    writeLog(0, "recordSchedule: thread exit, schName=%s", schName.c_str());
    job->endedItself.store(true);
    return 0;
  }
  writeLog(0, "recordSchedule, schName=%s, iSchType=%d, iTurnOn=%d, iStoragePathCount=%d, iDevCount=%d",
           schName.c_str(), s.iSchType, s.iTurnOn, s.iStoragePathCount, s.iDevCount);
  job->pathIndex.store(0);
  job->changed.store(false);
  if (clampCount(s.iStoragePathCount, 32) >= 2) orderStoragePaths(s);
  if (RecordSchemeStore *st = store.load()) {
    st->updateRecordScheme(&s);
    st->saveRecordScheme(&s);
  }

  bool leftItself = false;
  while (job->thread.load()) {
    if (job->changed.exchange(false)) {
      RecordScheme fresh;
      std::memset(&fresh, 0, sizeof fresh);
      if (getScheme(schName, &fresh) != 0) {
        leftItself = true;
        break;
      }
      s = fresh;
    }
    const Timing t = times();
    const QDateTime cycle = now();
    if (!inSchedule(s, cycle)) {
      writeLog(0, "recordSchedule, current time not in schedule time, schName=%s", schName.c_str());
      doStopSchedule(s);
      QMutexLocker w(&job->waitMutex);
      if (job->thread.load() && !job->changed.load())
        job->wakeup.wait(&job->waitMutex, static_cast<unsigned long>(t.outsidePauseMs));
      continue;
    }
    const int n = clampCount(s.iDevCount, 256);
    writeLog(0, "recordSchedule, dev count=%d, schName=%s", n, schName.c_str());
    for (int i = 0; i < n; ++i) {
      DevInfoPtr dev = findEntryDevice(s.devs[i]);
      if (!dev) {
        writeLog(0, "recordSchedule, not found device, schName=%s, dev=%s-%d", schName.c_str(),
                 fieldBytes(s.devs[i].devId).constData(), s.devs[i].channel);
        continue;
      }
      QMutexLocker l(&deviceJobMutex);
      if (!deviceJobs.count(dev.get())) {
        auto *dj = new DeviceRecordJob;
        dj->device = dev;
        dj->stream = s.devs[i].streamType == 1 ? 1 : 0;
        auto *thread = new RecordDevThread(q, nullptr);
        dj->thread.store(thread);
        deviceJobs[dev.get()] = dj;
        auto param = std::make_unique<RecordDevThreadParam>();
        param->device = dev;
        param->schemeName = schName;
        thread->startThread(std::move(param));
      }
      if (!job->thread.load()) break;
    }
    if (!job->thread.load()) break;
    const qint64 secs = cycle.toSecsSinceEpoch();
    if (secs - job->lastDiskCheck <= t.diskCheckSeconds) {
      QMutexLocker w(&job->waitMutex);
      if (job->thread.load() && !job->changed.load())
        job->wakeup.wait(&job->waitMutex, static_cast<unsigned long>(t.insideWaitMs));
      continue;
    }
    bool leave = false;
    diskCheck(job, s, secs, &leave);
    if (leave) {
      leftItself = true;
      break;
    }
  }

  // Ending: the devices of the strategy as it stands now (or as last known
  // when it is gone) are stopped and their files finished.
  RecordScheme last;
  std::memset(&last, 0, sizeof last);
  if (getScheme(schName, &last) == 0) s = last;
  doStopSchedule(s);
  writeLog(0, "recordSchedule: thread exit, schName=%s", schName.c_str());
  if (leftItself) job->endedItself.store(true);
  return 0;
}
