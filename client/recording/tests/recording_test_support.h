// Shared pieces of the engine's tests: an in-memory strategy list, a clock the
// test moves, strategy records, polls with deadlines, and access to the
// engine's job tables.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/dev_info.h"
#include "record_engine_p.h"
#include "recording/record_engine.h"
#include "testenv/wait_until.h"

namespace rt {

// The strategy list as the engine's threads see it.
class MemorySchemeStore : public RecordSchemeStore {
 public:
  int getRecordScheme(const QString &name, RecordScheme *out) override {
    if (!out) return -1;
    QMutexLocker l(&m);
    auto it = schemes.find(name.toStdString());
    if (it == schemes.end()) return -2;
    std::memcpy(out, &it->second, sizeof *out);
    return 0;
  }
  int updateRecordScheme(const RecordScheme *s) override {
    if (!s) return -1;
    QMutexLocker l(&m);
    auto it = schemes.find(fieldBytes(s->schName).toStdString());
    if (it == schemes.end()) return -2;
    std::memcpy(&it->second, s, sizeof *s);
    ++updates;
    return 0;
  }
  int saveRecordScheme(const RecordScheme *) override {
    QMutexLocker l(&m);
    ++saves;
    return 0;
  }
  void put(const RecordScheme &s) {
    QMutexLocker l(&m);
    schemes[fieldBytes(s.schName).toStdString()] = s;
  }
  void remove(const std::string &name) {
    QMutexLocker l(&m);
    schemes.erase(name);
  }
  RecordScheme get(const std::string &name) {
    QMutexLocker l(&m);
    return schemes.at(name);
  }
  QMutex m;
  std::map<std::string, RecordScheme> schemes;
  int updates = 0, saves = 0;
};

// A local clock that stands still until the test moves it.
class ManualClock {
 public:
  explicit ManualClock(const QDateTime &start) : ms(start.toMSecsSinceEpoch()) {}
  QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(ms.load()); }
  void set(const QDateTime &t) { ms.store(t.toMSecsSinceEpoch()); }
  void advanceSecs(qint64 s) { ms.fetch_add(s * 1000); }
  RecordEngine::Clock fn() {
    return [this] { return now(); };
  }
  std::atomic<qint64> ms;
};

// A strategy recording every minute of every day into the given roots.
inline RecordScheme makeScheme(const char *name, const std::vector<std::string> &roots, int minutes = 5) {
  RecordScheme s;
  std::memset(&s, 0, sizeof s);
  fitText(s.schName, name);
  s.iSchType = 1;
  s.iReserved2 = 3;
  s.iReserved3 = 30;
  s.iRecordAudio = 1;
  s.iTimeFile = minutes;
  for (const std::string &r : roots) fitText(s.szStoragePath[s.iStoragePathCount++], r.c_str());
  for (RecordDaySchedule &d : s.weekSchedule) {
    d.iSpanCount = 1;
    d.spans[0].startMinute = 0;
    d.spans[0].endMinute = 1440;
  }
  return s;
}

inline void addEntry(RecordScheme &s, const ORV_DEV_INFO *dev, int stream = 0) {
  RecordSchemeDevice &e = s.devs[s.iDevCount++];
  fitText(e.devId, dev->devId);
  e.devType = dev->type;
  e.channel = dev->channelNo;
  e.streamType = stream;
}

// Timings short enough for tests; the clock decides the disk checks.
inline RecordEngine::Timing fastTiming() {
  RecordEngine::Timing t;
  t.jobPollMs = 20;
  t.outsidePauseMs = 30;
  t.insideWaitMs = 50;
  t.offlinePollMs = 50;
  return t;
}

// Stops every strategy of the engine where it goes out of scope: declared
// after the locals that handlers or probes running on the record threads
// use, so that those threads end before the locals do (the fixture's own
// stop comes only after the case's locals are gone).
class StopsAtEnd {
 public:
  explicit StopsAtEnd(RecordEngine &engine) : engine_(engine) {}
  ~StopsAtEnd() { engine_.stopAllRecordSchedules(); }
  StopsAtEnd(const StopsAtEnd &) = delete;
  StopsAtEnd &operator=(const StopsAtEnd &) = delete;

 private:
  RecordEngine &engine_;
};

// The engine's storage-root reports, heard by a case from the record
// threads (a direct connection): when the case ends, on every way out, the
// threads are stopped and the connection ended before the case's locals the
// handler writes to are gone.
class RootReports {
 public:
  template <class Handler>
  RootReports(RecordEngine &engine, Handler handler)
      : engine_(engine),
        connection_(QObject::connect(&engine, &RecordEngine::storageRootChanged, &engine, handler,
                                     Qt::DirectConnection)) {}
  ~RootReports() {
    engine_.stopAllRecordSchedules();
    QObject::disconnect(connection_);
  }
  RootReports(const RootReports &) = delete;
  RootReports &operator=(const RootReports &) = delete;

 private:
  RecordEngine &engine_;
  QMetaObject::Connection connection_;
};

// Removes a folder the engine writes into, as rm -rf does it, once more when a
// write of the engine's landed in it meanwhile (the removal of the folder
// itself then fails); never one the engine made again at its place.
inline bool removeWhileWritten(const QString &folder) {
  struct stat st {};
  const QByteArray path = QFile::encodeName(folder);
  if (::stat(path.constData(), &st) != 0) return false;
  const dev_t dev = st.st_dev;
  const ino_t ino = st.st_ino;
  for (int i = 0; i < 50; ++i) {
    QDir(folder).removeRecursively();
    if (::stat(path.constData(), &st) != 0 || st.st_dev != dev || st.st_ino != ino) return true;
  }
  return false;
}

// The engine's word of folders that left their place while recorded into
// (recordFolderLeft), heard from the record threads and kept in order; the
// threads are stopped and the connection ended with the case, as RootReports.
struct FolderLeft {
  QString schName, folder, movedTo;
  bool gone = false, goesOn = false;
};
class FolderReports {
 public:
  explicit FolderReports(RecordEngine &engine)
      : engine_(engine),
        connection_(QObject::connect(
            &engine, &RecordEngine::recordFolderLeft, &engine,
            [this](QString schName, QString folder, QString movedTo, bool gone, bool goesOn) {
              QMutexLocker l(&m_);
              reports_.push_back({schName, folder, movedTo, gone, goesOn});
            },
            Qt::DirectConnection)) {}
  ~FolderReports() {
    engine_.stopAllRecordSchedules();
    QObject::disconnect(connection_);
  }
  FolderReports(const FolderReports &) = delete;
  FolderReports &operator=(const FolderReports &) = delete;
  std::vector<FolderLeft> all() const {
    QMutexLocker l(&m_);
    return reports_;
  }
  size_t count() const {
    QMutexLocker l(&m_);
    return reports_.size();
  }

 private:
  RecordEngine &engine_;
  mutable QMutex m_;
  std::vector<FolderLeft> reports_;
  QMetaObject::Connection connection_;
};

}  // namespace rt

// The engine's job tables, for tests that name a file or mark an index
// without a running device thread.
struct RecordEngineTestAccess {
  static void addJob(RecordEngine &e, const DevInfoPtr &dev, const QString &folder, int stream,
                     const std::string &scheme) {
    auto *job = new DeviceRecordJob;
    job->device = dev;
    job->folder = job->folderRoot = folder;
    job->folderDate = QDate::currentDate();
    job->stream = stream;
    job->schemeName = scheme;
    job->owner = scheme;
    QMutexLocker l(&e.d->deviceJobMutex);
    e.d->deviceJobs[dev.get()] = job;
  }
  static DeviceRecordJob *job(RecordEngine &e, const ORV_DEV_INFO *dev) {
    QMutexLocker l(&e.d->deviceJobMutex);
    auto it = e.d->deviceJobs.find(dev);
    return it == e.d->deviceJobs.end() ? nullptr : it->second;
  }
  // Replaces the removal of an old day folder (the schedule thread's).
  static void setDayRemover(RecordEngine &e, std::function<bool(const QString &)> remove) {
    QMutexLocker l(&e.d->settingsMutex);
    e.d->removeDay = std::move(remove);
  }
  static void removeJob(RecordEngine &e, const ORV_DEV_INFO *dev) {
    QMutexLocker l(&e.d->deviceJobMutex);
    auto it = e.d->deviceJobs.find(dev);
    if (it == e.d->deviceJobs.end()) return;
    delete it->second;
    e.d->deviceJobs.erase(it);
  }
};
