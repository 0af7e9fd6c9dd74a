// The schedule thread of a started strategy (RecordThread): the week table,
// the channels' device threads, the storage roots and the full-disk policy.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <set>

#include "core/log_writer.h"
#include "core/record_folders.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "record_engine_p.h"

namespace {

constexpr qint64 kPathFullGB = 2;   // 2 GiB or less free: the path is full
constexpr qint64 kRegainedGB = 1;   // after deleting, some path with 1 GiB or more

int clampCount(int v, int max) { return v < 0 ? 0 : (v > max ? max : v); }

QString pathAt(const RecordScheme &s, int i) {
  if (i < 0 || i >= 32) return QString();
  return QString::fromUtf8(s.szStoragePath[i], static_cast<int>(strnlen(s.szStoragePath[i], 256)));
}

// The volume a folder lies on; false when it is not a folder.
bool folderVolume(const QString &folder, quint64 *volume) {
  struct stat st {};
  if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  *volume = static_cast<quint64>(st.st_dev);
  return true;
}

// The folder's device and inode; false when it is not a folder.
bool folderIdentity(const QString &folder, std::pair<quint64, quint64> *id) {
  struct stat st {};
  if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  *id = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
  return true;
}

// The device folder and the record folder above it are folders of their own,
// not links: what lies behind a link is outside the record folder, and
// deleting it makes no room on the root either.
bool realDeviceFolder(const QString &deviceFolder) {
  const QString dev = QDir::cleanPath(deviceFolder);
  for (const QString &f : {dev, QFileInfo(dev).path()}) {
    struct stat st {};
    if (::lstat(QFile::encodeName(f).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

// Sums the sizes of files.
qint64 sizeOf(const QFileInfoList &files) {
  qint64 n = 0;
  for (const QFileInfo &f : files) n += f.size();
  return n;
}

// One of the recording's own names in the folder at removed: only a plain
// file of one name, proved (by the identity its descriptor gives) to be the
// file taken from its name. why says why it stays: NotOurs, what is at the
// name is not such a file (a link, a folder, a file of other names, one put
// there meanwhile); Left, it could not be removed.
enum class OwnRemoval { Removed, Absent, NotOurs, Left };
OwnRemoval removeOwnName(int at, const QString &name, QString *why) {
  os::ownfiles::Plain plain = os::ownfiles::openPlainIn(at, name);
  if (plain.absent) return OwnRemoval::Absent;
  if (!plain.fd.ok()) {
    if (!plain.st.st_mode) {
      *why = plain.why;
      return OwnRemoval::Left;
    }
    *why = QStringLiteral("a %1, not a file of the recording").arg(os::ownfiles::kindOf(plain.st.st_mode));
    return OwnRemoval::NotOurs;
  }
  if (plain.st.st_nlink != 1) {
    *why = QStringLiteral("a file of %1 names, not the recording's alone").arg(plain.st.st_nlink);
    return OwnRemoval::NotOurs;
  }
  plain.fd.reset();
  const os::ownfiles::OwnAct act = os::ownfiles::actOnOwnFile(at, name, plain.st.st_dev, plain.st.st_ino);
  if (act.result == os::ownfiles::OwnAct::Done) return OwnRemoval::Removed;
  if (act.result == os::ownfiles::OwnAct::Absent) return OwnRemoval::Absent;
  *why = act.why;
  return act.result == os::ownfiles::OwnAct::NotOurs ? OwnRemoval::NotOurs : OwnRemoval::Left;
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
  // A channel that another running strategy records and still holds (two
  // strategies holding it) is that strategy's to stop: stopping it here cut
  // its files every second while this one was outside its times.
  const std::string self = fieldBytes(s.schName).toStdString();
  // The channels each other owner holds, read once per owner for this pass.
  std::map<std::string, std::set<const ORV_DEV_INFO *>> held;
  for (int i = 0; i < n; ++i) {
    DevInfoPtr dev = findEntryDevice(s.devs[i]);
    if (!dev) continue;
    std::string owner = self;
    {
      QMutexLocker l(&deviceJobMutex);
      auto it = deviceJobs.find(dev.get());
      if (it != deviceJobs.end()) owner = it->second->owner;
    }
    if (owner != self) {
      auto h = held.find(owner);
      if (h == held.end()) h = held.emplace(owner, strategyDevices(owner)).first;
      if (h->second.count(dev.get())) continue;
    }
    stopDevice(dev.get(), s.devs[i].streamType, &owner);
  }
  writeLog(0, "doStopSchedule end, schName=%s", fieldBytes(s.schName).constData());
  return 0;
}

std::set<const ORV_DEV_INFO *> RecordEngine::Private::strategyDevices(const std::string &name) {
  std::set<const ORV_DEV_INFO *> devices;
  {
    QMutexLocker l(&scheduleMutex);
    auto it = scheduleJobs.find(QByteArray::fromStdString(name));
    if (it == scheduleJobs.end() || !it->second->thread.load()) return devices;
  }
  RecordScheme s;
  std::memset(&s, 0, sizeof s);
  if (getScheme(name, &s) != 0) return devices;
  const int n = clampCount(s.iDevCount, 256);
  for (int i = 0; i < n; ++i)
    if (DevInfoPtr d = findEntryDevice(s.devs[i])) devices.insert(d.get());
  return devices;
}

bool RecordEngine::Private::storageRootReady(ScheduleJob *job, const QString &path, FolderWatch::Left *left) {
  *left = FolderWatch::Left{};
  const QString root = recfolder::checkedStorageRoot(path);
  quint64 volume = 0;
  if (root.isEmpty() || !folderVolume(root, &volume)) {
    // The root went, and the record folder the engine wrote into with it:
    // moved along or removed (its watch says so), or on a drive that went
    // away (where it is now is not known).
    auto w = job->recordWatches.find(root);
    if (w != job->recordWatches.end()) {
      if (!job->rootMissing.load()) *left = w->second->check();
      job->recordWatches.erase(w);
    }
    job->recordFolders.erase(root);  // a root that went: its record folder is told as gone already
    return false;
  }
  const QString record = QDir(root).filePath(QString::fromLatin1(recfolder::kRecordFolder));
  std::pair<quint64, quint64> id{0, 0};
  const bool present = folderIdentity(record, &id);
  auto known = job->recordFolders.find(root);
  if (known != job->recordFolders.end() && !job->rootMissing.load() && (!present || known->second != id)) {
    // The files being written are in the folder that was here (a rename on
    // the same volume keeps them open there): they are closed first, the
    // user is told where they are now (or that they went with it), and
    // recording goes on in the root's record folder at the next look.
    job->recordFolders.erase(known);
    auto w = job->recordWatches.find(root);
    if (w != job->recordWatches.end()) {
      *left = w->second->check();
      job->recordWatches.erase(w);
    }
    if (!left->left) {
      left->left = true;  // not watched (or back in place meanwhile): moved or removed, where to not known
      left->folder = QDir::cleanPath(record);
      left->now.clear();
      left->gone = false;
    }
    return false;
  }
  quint64 recordVolume = 0;
  if (!folderVolume(record, &recordVolume)) {
    // The record folder has gone while the root is on another volume than it
    // was: what is left is the empty mount point of a drive that went away.
    auto it = job->rootVolumes.find(root);
    if (it != job->rootVolumes.end() && it->second != volume) return false;
    // Another strategy's job on the same root may make it between the look
    // and the mkdir: a folder that is there now is as good as one made here.
    if (!QDir(root).mkdir(QString::fromLatin1(recfolder::kRecordFolder)) && !QFileInfo(record).isDir()) return false;
    if (!folderIdentity(record, &id)) return false;
  }
  job->rootVolumes[root] = volume;
  job->recordFolders[root] = id;
  // Watched from now on: the record folder, and the root above it. A root
  // no longer in use (the strategy moved on to the next) is let go: nothing
  // is written there, and its drive is not held.
  for (auto it = job->recordWatches.begin(); it != job->recordWatches.end();)
    it = it->first == root ? std::next(it) : job->recordWatches.erase(it);
  for (auto it = job->recordFolders.begin(); it != job->recordFolders.end();)
    it = it->first == root ? std::next(it) : job->recordFolders.erase(it);
  std::unique_ptr<FolderWatch> &watch = job->recordWatches[root];
  if (!watch || !watch->isOpen()) watch = std::make_unique<FolderWatch>(record, 1);
  return true;
}

int RecordEngine::Private::removeDayRecordings(int devFd, const QString &devPath, const QString &dayName) const {
  const QString dayPath = devPath + QLatin1Char('/') + dayName;
  int error = 0;
  const os::ownfiles::Fd day = os::ownfiles::openFolderIn(devFd, dayName, &error);
  if (!day.ok()) {
    writeLog(0, "space full, day folder not opened, path=%s, why=%s", dayPath.toUtf8().constData(),
             os::ownfiles::errorText(error).toUtf8().constData());
    return -1;
  }
  // The recording's own names: its files, then its index (and the index's
  // new file a crash left). Anything else is the user's, and stays.
  QStringList recordings, index, others;
  const bool listed = os::ownfiles::listNames(day.get(), [&](const char *n) {
    const QString name = QFile::decodeName(n);
    if (name == QLatin1String(os::ownfiles::kOwnFolder)) return true;  // the helper's own, gone once empty
    if (recfolder::parseRecordFileName(name, nullptr))
      recordings << name;
    else if (name == QLatin1String(recfolder::kIndexFileName) || recfolder::isDayIndexTempName(name))
      index << name;
    else
      others << name;
    return true;
  });
  if (!listed) {
    writeLog(0, "space full, day folder not listed, path=%s", dayPath.toUtf8().constData());
    return -1;
  }
  if (recordings.isEmpty()) {
    writeLog(0, "space full, day folder holds no recording, skipped, path=%s, left=%s", dayPath.toUtf8().constData(),
             (index + others).join(QStringLiteral(", ")).toUtf8().constData());
    return 0;
  }
  {
    std::function<bool(const QString &)> allowed;
    {
      QMutexLocker l(&settingsMutex);
      allowed = removeDay;
    }
    if (allowed && !allowed(dayPath)) return -1;
  }
  recordings.sort();
  QStringList left;  // "name (why)"
  for (const QString &name : others) {
    struct stat st {};
    const bool seen = os::ownfiles::statIn(day.get(), name, &st);
    left << QStringLiteral("%1 (a %2 not made by the recording)")
                .arg(name, seen ? os::ownfiles::kindOf(st.st_mode) : QStringLiteral("name"));
  }
  // Each of the recording's names is acted on only when what is there is a
  // plain file of one name, proved (by the identity its descriptor gives)
  // to be the file taken from its name.
  const auto removeOwn = [&](const QString &name) {
    const QString path = dayPath + QLatin1Char('/') + name;
    QString why;
    const OwnRemoval r = removeOwnName(day.get(), name, &why);
    if (r == OwnRemoval::Removed) writeLog(0, "space full, delete old file, path=%s", path.toUtf8().constData());
    if (r == OwnRemoval::Left)
      writeLog(0, "space full, delete old file fail, path=%s, why=%s", path.toUtf8().constData(), why.toUtf8().constData());
    if (r == OwnRemoval::NotOurs || r == OwnRemoval::Left) left << QStringLiteral("%1 (%2)").arg(name, why);
    return r;
  };
  int removed = 0;
  bool allGone = true;
  for (const QString &name : recordings) {
    const OwnRemoval r = removeOwn(name);
    if (r == OwnRemoval::Removed) ++removed;
    if (r == OwnRemoval::Left) allGone = false;
  }
  // The index tells the minutes of the day's recordings: it goes with the
  // last of them (what is not a recording at a recording's name holds none).
  if (allGone)
    for (const QString &name : index) removeOwn(name);
  else
    for (const QString &name : index) left << QStringLiteral("%1 (kept with the recordings left)").arg(name);
  if (left.isEmpty() && ::unlinkat(devFd, QFile::encodeName(dayName).constData(), AT_REMOVEDIR) == 0) {
    writeLog(0, "space full, day folder removed, path=%s", dayPath.toUtf8().constData());
  } else {
    if (left.isEmpty()) left << QStringLiteral("(the folder: %1)").arg(os::ownfiles::errorText(errno));
    writeLog(0, "space full, day folder kept, path=%s, left=%s", dayPath.toUtf8().constData(),
             left.join(QStringLiteral(", ")).toUtf8().constData());
  }
  return removed > 0 ? removed : -1;
}

bool RecordEngine::Private::deleteOldestDays(const RecordScheme &s, ScheduleJob *job) {
  const int paths = clampCount(s.iStoragePathCount, 32);
  const int devs = clampCount(s.iDevCount, 256);
  // The days being written are kept: today's, and the folder each channel's
  // writer is in (yesterday's until the first key frame after midnight).
  const QString today = recfolder::dayFolderName(now().date());
  std::map<const ORV_DEV_INFO *, QString> writing;
  {
    QMutexLocker l(&deviceJobMutex);
    for (const auto &kv : deviceJobs)
      if (!kv.second->folder.isEmpty()) writing[kv.first] = QDir::cleanPath(kv.second->folder);
  }
  bool removed = false;
  for (int k = 0; k < paths && job->thread.load(); ++k) {
    bool removedHere = false;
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
      const QString folder = QDir::cleanPath(QString::fromStdString(devFolder));
      // Reached from the root by descriptor: a device folder, or the record
      // folder above it, that is a link holds nothing of the root (deleting
      // there makes no room on it either).
      QString why;
      const os::ownfiles::Fd devFd = os::ownfiles::openBelow(
          recfolder::checkedStorageRoot(pathAt(s, k)),
          QString::fromLatin1(recfolder::kRecordFolder) + QLatin1Char('/') +
              QString::fromStdString(RecordEngine::deviceFolderName(dev.get())),
          false, &why);
      if (!devFd.ok()) {
        struct stat st {};
        if (::lstat(QFile::encodeName(folder).constData(), &st) == 0)
          writeLog(0, "space full, device folder not cleaned, path=%s, why=%s", devFolder.c_str(), why.toUtf8().constData());
        continue;
      }
      const auto w = writing.find(dev.get());
      struct Day {
        QString name;
        struct timespec mtime;
      };
      std::vector<Day> days;
      os::ownfiles::listNames(devFd.get(), [&](const char *n) {
        const QString name = QFile::decodeName(n);
        if (!recfolder::isDayFolderName(name) || os::asciiDigits(name) == today) return true;
        if (w != writing.end() && folder + QLatin1Char('/') + name == w->second) return true;
        struct stat st {};
        if (::fstatat(devFd.get(), n, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return true;
        days.push_back({name, st.st_mtim});
        return true;
      });
      if (days.empty()) continue;
      std::stable_sort(days.begin(), days.end(), [](const Day &a, const Day &b) {
        if (a.mtime.tv_sec != b.mtime.tv_sec) return a.mtime.tv_sec < b.mtime.tv_sec;
        if (a.mtime.tv_nsec != b.mtime.tv_nsec) return a.mtime.tv_nsec < b.mtime.tv_nsec;
        return a.name < b.name;
      });
      // The oldest day that holds recordings gives them up; a day that holds
      // none (a user's folder of a day's name, or what a user kept of a day
      // whose recordings went) is passed, and so is one whose recordings
      // cannot be removed (a file the system keeps, a read-only folder): the
      // next oldest goes instead.
      for (const Day &day : days) {
        if (!job->thread.load()) break;
        const int n = removeDayRecordings(devFd.get(), folder, day.name);
        if (n > 0) {
          removedHere = true;
          break;
        }
        if (n < 0)
          writeLog(0, "space full, delete old file fail, the next oldest day is tried, path=%s",
                   (folder + QLatin1Char('/') + day.name).toUtf8().constData());
      }
    }
    // Only the days being written are left on this root: their oldest closed
    // files go instead.
    if (!removedHere && job->thread.load()) removedHere = deleteOldestClosedFiles(s, k, job, writing);
    removed = removed || removedHere;
  }
  return removed;
}

bool RecordEngine::Private::deleteOldestClosedFiles(const RecordScheme &s, int k, ScheduleJob *job,
                                                    const std::map<const ORV_DEV_INFO *, QString> &writing) {
  const QString path = pathAt(s, k);
  qint64 free = 0;
  if (!freeBytes(path, &free) || (free >> 30) > kPathFullGB) return false;
  const QString today = recfolder::dayFolderName(now().date());
  const int devs = clampCount(s.iDevCount, 256);
  // Every record file of the kept days but the newest of each day (the one
  // its writer may hold open), oldest first.
  QFileInfoList files;
  for (int i = 0; i < devs; ++i) {
    DevInfoPtr dev = findEntryDevice(s.devs[i]);
    if (!dev) continue;
    const std::string devFolder = RecordEngine::deviceFolderPath(s.szStoragePath[k], dev.get());
    if (devFolder.empty() || !realDeviceFolder(QString::fromStdString(devFolder))) continue;
    QStringList kept{QString::fromStdString(devFolder) + today};
    const auto w = writing.find(dev.get());
    if (w != writing.end() && QFileInfo(w->second).absolutePath() == QDir::cleanPath(QString::fromStdString(devFolder)))
      kept << w->second;
    kept.removeDuplicates();
    for (const QString &day : kept) {
      QStringList names;
      for (const QString &n : recfolder::recordFilesOfDay(day))
        if (recfolder::parseRecordFileName(n, nullptr)) names << n;
      names.sort();
      if (!names.isEmpty()) names.removeLast();
      // The file the writer has open is asked for after the listing: one it
      // opens later is not among the listed. After the clock was set back its
      // name is not the newest.
      QString open;
      {
        QMutexLocker l(&deviceJobMutex);
        auto it = deviceJobs.find(dev.get());
        if (it != deviceJobs.end()) open = QDir::cleanPath(it->second->writerFile);
      }
      for (const QString &n : names) {
        const QString file = QDir(day).filePath(n);
        if (!open.isEmpty() && QDir::cleanPath(file) == open) continue;
        files << QFileInfo(file);
      }
    }
  }
  std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
    const QString da = a.dir().dirName(), db = b.dir().dirName();
    return da != db ? da < db : a.fileName() < b.fileName();
  });
  // Deleting is worth it only when it gets the root out of "full": otherwise
  // the day would be lost and the root still full.
  if (((free + sizeOf(files)) >> 30) <= kPathFullGB) {
    writeLog(0, "space full, nothing to free, path=%s, closed files=%d", path.toUtf8().constData(),
             static_cast<int>(files.size()));
    return false;
  }
  bool removed = false;
  const QString root = recfolder::checkedStorageRoot(path);
  const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  for (const QFileInfo &f : files) {
    if (!job->thread.load()) break;
    // Its day folder is reached from the root by descriptor, and the file
    // removed only when it is the recording's own (a plain file of one name).
    const QString day = QDir::cleanPath(f.absolutePath());
    QString why;
    const os::ownfiles::Fd dayFd =
        day.startsWith(prefix) ? os::ownfiles::openBelow(root, day.mid(prefix.size()), false, &why)
                                                : os::ownfiles::Fd();
    const OwnRemoval r = dayFd.ok() ? removeOwnName(dayFd.get(), f.fileName(), &why) : OwnRemoval::Left;
    if (r == OwnRemoval::Absent) continue;
    if (r != OwnRemoval::Removed) {
      const QByteArray file = f.absoluteFilePath().toUtf8(), said = why.toUtf8();
      if (r == OwnRemoval::NotOurs)
        writeLog(0, "space full, left, not a file of the recording, path=%s, why=%s", file.constData(), said.constData());
      else
        writeLog(0, "space full, delete old file fail, path=%s, why=%s", file.constData(), said.constData());
      continue;
    }
    removed = true;
    writeLog(0, "space full, delete old file, path=%s", f.absoluteFilePath().toUtf8().constData());
    if (freeBytes(path, &free) && (free >> 30) > kPathFullGB) break;
  }
  return removed;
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
  // Delete policy. The channels go on recording meanwhile: the days and the
  // files they write are never among the deleted.
  const bool removed = deleteOldestDays(s, job);
  bool regained = false;
  for (int k = 0; k < count && !regained && job->thread.load(); ++k) {
    qint64 f = 0;
    if (!freeGB(pathAt(s, k), &f)) f = 0;
    regained = f >= kRegainedGB;
  }
  if (!job->thread.load()) {
    *leave = true;
    return true;
  }
  if (!removed || !regained) {
    writeLog(0, "space full, exit record.");
    emit q->recordScheduleToStop(name, RecordEngine::kStopNoSpaceAfterDelete);
    *leave = true;
    return true;
  }
  // Recording goes on from the first root: channels writing elsewhere start
  // again there.
  job->pathIndex.store(0);
  if (idx != 0) doStopSchedule(s);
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
      // Nothing is written outside the times: the record folders are taken
      // as they are found at the next start of a span, and no drive is held.
      job->recordWatches.clear();
      job->recordFolders.clear();
      QMutexLocker w(&job->waitMutex);
      if (job->thread.load() && !job->changed.load())
        job->wakeup.wait(&job->waitMutex, static_cast<unsigned long>(t.outsidePauseMs));
      continue;
    }
    // A root that has gone is not made again (it would land on the system
    // disk under the old mount point): its channels stop until it is back.
    {
      const int count = clampCount(s.iStoragePathCount, 32);
      int idx = job->pathIndex.load();
      if (idx >= count) idx = 0;
      const QString root = pathAt(s, idx);
      FolderWatch::Left left;
      const bool ready = count > 0 && storageRootReady(job, root, &left);
      const QString name = QString::fromStdString(schName);
      quint64 volume = 0;
      if (!ready && left.left && folderVolume(recfolder::checkedStorageRoot(root), &volume)) {
        // The record folder was moved or removed while the root is still
        // there: the open files are closed where they are now, the user is
        // told where they went (or that they went with it), and recording
        // goes on at once in the root's own record folder.
        writeLog(0, "recordSchedule, the record folder of the storage root was %s, open files closed, schName=%s, "
                 "path=%s, folder=%s, now=%s",
                 left.gone ? "moved to another drive or removed" : "moved or replaced", schName.c_str(), root.toUtf8().constData(),
                 left.folder.toUtf8().constData(), left.now.toUtf8().constData());
        doStopSchedule(s);
        emit q->recordFolderLeft(name, left.folder, left.now, left.gone, true);
        job->rootMissing.store(false);
        continue;
      }
      if (!ready && count > 0) {
        if (!job->rootMissing.exchange(true)) {
          writeLog(0, "recordSchedule, storage root not available, schName=%s, path=%s, folder=%s, now=%s, gone=%d",
                   schName.c_str(), root.toUtf8().constData(), left.folder.toUtf8().constData(),
                   left.now.toUtf8().constData(), left.gone ? 1 : 0);
          doStopSchedule(s);
          // The root moved or removed with the files in it is told so; a
          // drive that went away only as not available.
          if (left.left && (left.gone || !left.now.isEmpty()))
            emit q->recordFolderLeft(name, left.folder, left.now, left.gone, false);
          emit q->storageRootChanged(name, root, false);
        }
        QMutexLocker w(&job->waitMutex);
        if (job->thread.load() && !job->changed.load())
          job->wakeup.wait(&job->waitMutex, static_cast<unsigned long>(t.insideWaitMs));
        continue;
      }
      if (job->rootMissing.exchange(false)) {
        writeLog(0, "recordSchedule, storage root is back, schName=%s, path=%s", schName.c_str(),
                 root.toUtf8().constData());
        emit q->storageRootChanged(name, root, true);
      }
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
        dj->owner = schName;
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
    // A clock set back since the last check does not put the next one off
    // by as long as it went back: the check is due at once.
    const qint64 sinceCheck = secs - job->lastDiskCheck;
    if (sinceCheck >= 0 && sinceCheck <= t.diskCheckSeconds) {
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
