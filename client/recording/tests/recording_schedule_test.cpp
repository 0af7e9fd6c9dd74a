// The schedule thread without live streams: its week table, its start and
// stop, the storage roots it moves through when they fill, and the oldest-day
// deletion on a temporary root tree (which must never reach beyond day
// folders of a device folder).
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <sys/time.h>

#include <mutex>

#include "core/device_registry.h"
#include "orvalink/orvalink_record.h"
#include "recording_test_support.h"

namespace {

constexpr qint64 GiB = qint64(1) << 30;

class ScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.setRegistry(&registry);
    engine.setSchemeStore(&store);
    engine.setClock(clock.fn());
    engine.setTiming(rt::fastTiming());
    engine.setFreeSpaceProbe([this](const QString &folder, qint64 *bytes) {
      std::lock_guard<std::mutex> l(m);
      for (const auto &kv : freeByRoot)
        if (folder.startsWith(kv.first)) {
          if (kv.second < 0) return false;
          *bytes = kv.second;
          return true;
        }
      return false;
    });
    QObject::connect(&engine, &RecordEngine::recordScheduleToStop, &engine,
                     [this](QString name, int reason) {
                       std::lock_guard<std::mutex> l(m);
                       stops.push_back({name.toStdString(), reason});
                     },
                     Qt::DirectConnection);
  }
  void TearDown() override { engine.stopAllRecordSchedules(); }

  DevInfoPtr addDevice(const char *key, const char *devId, int kind, int channel) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, key);
    fitText(d->devId, devId);
    d->channelNo = channel;
    d->devIsOnline = 0;  // offline: the device threads only wait
    const QString mapKey = channel ? DeviceRegistry::channelMapKey(devId, channel) : QString(devId);
    EXPECT_EQ(registry.addDevInfo(mapKey, d), 0);
    return d;
  }
  // The root as a volume of its own: free = capacity - the bytes of its files
  // (sparse files stand for big recordings).
  void useVolume(const QString &root, qint64 capacity) {
    engine.setFreeSpaceProbe([root, capacity](const QString &folder, qint64 *bytes) {
      if (!folder.startsWith(root)) return false;
      qint64 used = 0;
      QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        it.next();
        used += it.fileInfo().size();
      }
      *bytes = capacity - used;
      return true;
    });
  }
  void setFree(const QString &root, qint64 bytes) {
    std::lock_guard<std::mutex> l(m);
    freeByRoot[root] = bytes;
  }
  // Runs the next disk check: the clock moves past the check interval and the
  // thread is woken.
  void nextDiskCheck(const char *scheme) {
    clock.advanceSecs(11);
    RecordScheme s = store.get(scheme);
    engine.notifyRecordSchemeChanged(&s);
  }
  int storeUpdates() {
    QMutexLocker l(&store.m);
    return store.updates;
  }
  std::vector<std::pair<std::string, int>> stopsSeen() {
    std::lock_guard<std::mutex> l(m);
    return stops;
  }

  DeviceRegistry registry;
  rt::MemorySchemeStore store;
  rt::ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(12, 0))};  // a Monday
  RecordEngine engine;
  std::mutex m;
  std::map<QString, qint64> freeByRoot;
  std::vector<std::pair<std::string, int>> stops;
};

void makeDay(const QString &folder, const QDateTime &mtime) {
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile f(folder + "/000000-vv-0.mp4");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  struct timeval tv[2] = {{static_cast<time_t>(mtime.toSecsSinceEpoch()), 0},
                          {static_cast<time_t>(mtime.toSecsSinceEpoch()), 0}};
  ASSERT_EQ(::utimes(QFile::encodeName(folder).constData(), tv), 0);
}

}  // namespace

TEST_F(ScheduleTest, StartStopAndNamesWithoutAStrategy) {
  QTemporaryDir tmp;
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  RecordScheme s = rt::makeScheme("A", {tmp.path().toStdString()});
  rt::addEntry(s, cam.get());
  store.put(s);
  setFree(tmp.path(), 50 * GiB);

  EXPECT_EQ(engine.stopRecordSchedule("never"), 0);  // returns at once
  engine.notifyRecordSchemeChanged(&s);               // not running: nothing
  EXPECT_FALSE(engine.isRecordScheduleRunning(&s));

  ASSERT_EQ(engine.startRecordSchedule("A"), 0);
  ASSERT_EQ(engine.startRecordSchedule("A"), 0);  // logged, nothing changes
  EXPECT_EQ(engine.startedRecordSchedules(), QStringList{"A"});
  EXPECT_TRUE(engine.isRecordScheduleRunning(&s));
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));

  // A name no strategy has: started, ends by itself, stays until stopped.
  ASSERT_EQ(engine.startRecordSchedule("nope"), 0);
  EXPECT_TRUE(engine.isRecordScheduleRunning("nope"));
  ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("nope") == RecordEngine::ScheduleState::EndedItself; }, 15000));
  EXPECT_EQ(engine.stopRecordSchedule("nope"), 0);
  EXPECT_EQ(engine.scheduleState("nope"), RecordEngine::ScheduleState::NotStarted);

  // Stop: the device thread has ended when it returns.
  EXPECT_EQ(engine.stopRecordSchedule("A"), 0);
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
  EXPECT_FALSE(engine.isRecordScheduleRunning(&s));

  // A strategy deleted while it runs ends by itself and stops its devices.
  ASSERT_EQ(engine.startRecordSchedule("A"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  store.remove("A");
  engine.notifyRecordSchemeChanged(&s);
  ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("A") == RecordEngine::ScheduleState::EndedItself; }, 15000));
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
}

// The week table: spans include both their ends, the day comes from the
// local date (Monday first, Sunday the seventh entry), a day without spans
// does not record.
TEST_F(ScheduleTest, WeekTableDecidesWhenTheChannelsRecord) {
  QTemporaryDir tmp;
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  RecordScheme s = rt::makeScheme("W", {tmp.path().toStdString()});
  for (RecordDaySchedule &d : s.weekSchedule) d.iSpanCount = 0;
  s.weekSchedule[0].iSpanCount = 2;  // Monday 08:00-18:00 and 20:00-24:00
  s.weekSchedule[0].spans[0] = {480, 1080};
  s.weekSchedule[0].spans[1] = {1200, 1440};
  s.weekSchedule[6].iSpanCount = 1;  // Sunday 12:00-12:30
  s.weekSchedule[6].spans[0] = {720, 750};
  rt::addEntry(s, cam.get());
  store.put(s);
  setFree(tmp.path(), 50 * GiB);
  struct Step {
    QDateTime at;
    bool records;
  } steps[] = {
      {QDateTime(QDate(2026, 3, 2), QTime(8, 0)), true},     // Monday, first minute of a span
      {QDateTime(QDate(2026, 3, 2), QTime(7, 59)), false},
      {QDateTime(QDate(2026, 3, 2), QTime(18, 0, 59)), true},  // the end minute is inside
      {QDateTime(QDate(2026, 3, 2), QTime(18, 1)), false},
      {QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59)), true},  // end 1440 covers 23:59
      {QDateTime(QDate(2026, 3, 3), QTime(12, 0)), false},      // Tuesday: no spans
      {QDateTime(QDate(2026, 3, 8), QTime(12, 10)), true},      // Sunday, its own entry
      {QDateTime(QDate(2026, 3, 9), QTime(19, 0)), false},      // Monday between its spans
  };
  clock.set(steps[0].at);
  ASSERT_EQ(engine.startRecordSchedule("W"), 0);
  for (const Step &st : steps) {
    SCOPED_TRACE(st.at.toString(Qt::ISODate).toStdString());
    clock.set(st.at);
    engine.notifyRecordSchemeChanged(&s);
    EXPECT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()) == st.records; }, 15000));
  }
}

TEST_F(ScheduleTest, FullRootsMoveToTheNextThenStopByPolicy) {
  QTemporaryDir tmp;
  const QString small = tmp.path() + "/small", big = tmp.path() + "/big";
  ASSERT_TRUE(QDir().mkpath(big));
  ASSERT_TRUE(QDir().mkpath(small));
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  RecordScheme s = rt::makeScheme("R", {small.toStdString(), big.toStdString()});
  s.iDiskFullPolicy = 1;  // stop when full
  rt::addEntry(s, cam.get());
  store.put(s);
  setFree(small, 3 * GiB);
  setFree(big, 10 * GiB);
  ASSERT_EQ(engine.startRecordSchedule("R"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  // The start orders the roots by free space and writes the strategy back.
  ASSERT_TRUE(waitUntil([&] { return fieldText(store.get("R").szStoragePath[0]) == big; }, 15000));
  EXPECT_EQ(fieldText(store.get("R").szStoragePath[1]), small);
  EXPECT_GE(store.saves, 1);
  EXPECT_EQ(engine.currentStoragePathIndex("R"), 0);

  setFree(big, 3 * GiB);  // 3 GiB is not full
  nextDiskCheck("R");
  setFree(big, 2 * GiB + GiB / 2);  // 2.5 GiB counts as 2: full
  nextDiskCheck("R");
  ASSERT_TRUE(waitUntil([&] { return engine.currentStoragePathIndex("R") == 1; }, 15000));
  EXPECT_TRUE(stopsSeen().empty());  // moving on is silent

  setFree(small, GiB);
  nextDiskCheck("R");
  ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("R") == RecordEngine::ScheduleState::EndedItself; }, 15000));
  ASSERT_EQ(stopsSeen().size(), 1u);
  EXPECT_EQ(stopsSeen()[0], std::make_pair(std::string("R"), int(RecordEngine::kStopDiskFull)));
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
}

// The delete policy removes the oldest day folder (by modification time) of
// every channel on every root, and nothing else: no folder that is not a day,
// no other device, and nothing at all for a key that is no folder name (an
// empty key would have named the whole record folder, ".." the root).
TEST_F(ScheduleTest, DeletePolicyRemovesOnlyTheOldestDayOfEachChannel) {
  QTemporaryDir tmp;
  const QString r1 = tmp.path() + "/r1", r2 = tmp.path() + "/r2";
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  DevInfoPtr ch2 = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, 2);
  DevInfoPtr empty = addDevice("", "EMPTY", DEV_KIND_LOCAL, 0);
  DevInfoPtr dots = addDevice("..", "DOTS", DEV_KIND_LOCAL, 0);
  const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
  makeDay(r1 + "/record/cam/20260102", base.addDays(2));
  makeDay(r1 + "/record/cam/20260101", base.addDays(1));
  makeDay(r1 + "/record/cam/notes", base);           // oldest, but no day folder
  makeDay(r1 + "/record/cam/2026010", base);         // seven digits
  makeDay(r1 + "/record/nvr-CH-2/20260105", base.addDays(5));
  makeDay(r1 + "/record/other/20200101", base.addDays(-2000));  // not in the strategy
  makeDay(r2 + "/record/cam/20251231", base);
  makeDay(r2 + "/keep", base);
  RecordScheme s = rt::makeScheme("D", {r1.toStdString(), r2.toStdString()});
  for (const DevInfoPtr &d : {cam, ch2, empty, dots}) rt::addEntry(s, d.get());
  store.put(s);
  setFree(r1, 2 * GiB);
  setFree(r2, 2 * GiB);
  ASSERT_EQ(engine.startRecordSchedule("D"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));  // the loop runs
  nextDiskCheck("D");  // r1 full: on to r2
  ASSERT_TRUE(waitUntil([&] { return engine.currentStoragePathIndex("D") == 1; }, 15000));
  setFree(r1, 5 * GiB);  // what the deletion will have freed, asked after it
  nextDiskCheck("D");    // r2 full and last: delete, then r1 has room again
  // The pass ends with the last root; then the devices record on the first.
  ASSERT_TRUE(waitUntil([&] { return engine.currentStoragePathIndex("D") == 0; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  EXPECT_FALSE(QFileInfo::exists(r1 + "/record/cam/20260101"));
  EXPECT_TRUE(QFileInfo::exists(r1 + "/record/cam/20260102"));
  EXPECT_TRUE(QFileInfo::exists(r1 + "/record/cam/notes"));
  EXPECT_TRUE(QFileInfo::exists(r1 + "/record/cam/2026010"));
  EXPECT_FALSE(QFileInfo::exists(r1 + "/record/nvr-CH-2/20260105"));
  EXPECT_TRUE(QFileInfo::exists(r1 + "/record/nvr-CH-2"));
  EXPECT_TRUE(QFileInfo::exists(r1 + "/record/other/20200101"));
  EXPECT_FALSE(QFileInfo::exists(r2 + "/record/cam/20251231"));
  EXPECT_TRUE(QFileInfo::exists(r2 + "/keep"));
  EXPECT_TRUE(QFileInfo::exists(r2 + "/record"));
  EXPECT_TRUE(stopsSeen().empty());
  EXPECT_EQ(engine.scheduleState("D"), RecordEngine::ScheduleState::Running);

  // Nothing regained: the strategy gives up with reason 1.
  setFree(r1, GiB / 2);
  setFree(r2, GiB / 2);
  nextDiskCheck("D");
  ASSERT_TRUE(waitUntil([&] { return engine.currentStoragePathIndex("D") == 1; }, 15000));
  nextDiskCheck("D");
  ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("D") == RecordEngine::ScheduleState::EndedItself; }, 15000));
  ASSERT_EQ(stopsSeen().size(), 1u);
  EXPECT_EQ(stopsSeen()[0].second, int(RecordEngine::kStopNoSpaceAfterDelete));
  // The second pass took the next oldest day and still nothing else.
  EXPECT_FALSE(QFileInfo::exists(r1 + "/record/cam/20260102"));
  EXPECT_TRUE(QFileInfo::exists(r1 + "/record/cam/notes"));
  EXPECT_TRUE(QFileInfo::exists(r1 + "/record/other/20200101"));
}

// The delete policy never reaches through a link in the record folder: a
// device folder, or the record folder itself, that links elsewhere holds
// nothing of the root (deleting there makes no room on it), so nothing is
// deleted and the strategy gives up, telling why.
TEST_F(ScheduleTest, DeletePolicyLeavesWhatLiesBehindALink) {
  struct Case {
    const char *what;
    const char *link;    // below the root
    const char *target;  // below the outside folder
    const char *oldDay;  // below the outside folder
  };
  const Case cases[] = {
      {"the device folder links elsewhere", "record/cam", "elsewhere", "elsewhere/20200101"},
      {"the record folder links elsewhere", "record", "elsewhere", "elsewhere/cam/20200101"},
  };
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/root", outside = tmp.path() + "/outside/";
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    makeDay(outside + c.oldDay, old);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(root + "/" + c.link).path()));
    ASSERT_TRUE(QFile::link(outside + c.target, root + "/" + c.link));
    RecordScheme s = rt::makeScheme("L", {root.toStdString()});
    rt::addEntry(s, cam.get());
    store.put(s);
    setFree(root, GiB + GiB / 2);  // full, and 1 GiB would count as regained
    {
      std::lock_guard<std::mutex> l(m);
      stops.clear();
    }
    ASSERT_EQ(engine.startRecordSchedule("L"), 0);
    ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
    nextDiskCheck("L");
    ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("L") == RecordEngine::ScheduleState::EndedItself; }, 15000))
        << "old day still there: " << QFileInfo::exists(outside + c.oldDay);
    EXPECT_TRUE(QFileInfo::exists(outside + c.oldDay + "/000000-vv-0.mp4"));
    ASSERT_EQ(stopsSeen().size(), 1u);
    EXPECT_EQ(stopsSeen()[0].second, int(RecordEngine::kStopNoSpaceAfterDelete));
    engine.stopRecordSchedule("L");
  }
}

// Rotation removes what the recording made and nothing else: in the oldest
// day its recordings and its index go, while a user's file, a user's
// subfolder and a link at a recording's name stay (and the folder with
// them); a day-named folder that holds no recording is passed, not taken
// for the oldest day again and again. The next time the drive is full, the
// next oldest recording goes.
TEST_F(ScheduleTest, RotationRemovesOnlyTheRecordings) {
  QTemporaryDir tmp;
  const QString root = tmp.path() + "/root", cam = root + "/record/cam/", outside = tmp.path() + "/outside/";
  DevInfoPtr dev = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  const auto put = [](const QString &path, qint64 size, const QByteArray &bytes = QByteArray()) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    if (!bytes.isEmpty()) f.write(bytes);
    if (size > 0) ASSERT_TRUE(f.resize(size));  // sparse: a big recording
  };
  const auto setTime = [](const QString &folder, const QDateTime &t) {
    struct timeval tv[2] = {{static_cast<time_t>(t.toSecsSinceEpoch()), 0}, {static_cast<time_t>(t.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(folder).constData(), tv), 0);
  };
  const QByteArray notes = "the user's notes\n";
  put(cam + "20260101/notes.txt", 0, notes);  // a day's name, no recording
  put(cam + "20260102/000000-vv-0.mp4", GiB);
  put(cam + "20260102/100000-av-0.mp4", GiB);
  put(cam + "20260102/record.idx", 0, QByteArray(1440, 'A'));
  put(cam + "20260102/notes.txt", 0, notes);
  put(cam + "20260102/pictures/door.jpg", 0, "jpeg");
  put(outside + "kept.mp4", 0, notes);
  ASSERT_TRUE(QFile::link(outside + "kept.mp4", cam + "20260102/120000-vv-0.mp4"));
  // A user's file of two names, one of them a recording's name: it is not
  // the recording's alone, and stays under both.
  put(outside + "clip.mp4", 0, notes);
  ASSERT_EQ(::link(QFile::encodeName(outside + "clip.mp4").constData(),
                   QFile::encodeName(cam + "20260102/110000-vv-0.mp4").constData()),
            0);
  put(cam + "20260103/000000-vv-0.mp4", GiB);
  put(cam + "20260302/000000-vv-0.mp4", GiB);  // today's
  const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
  setTime(cam + "20260101", base);
  setTime(cam + "20260102", base.addDays(1));
  setTime(cam + "20260103", base.addDays(2));
  qint64 used = 4 * GiB;
  useVolume(root, used + GiB + GiB / 2);  // 1.5 GiB free: full
  rt::StopsAtEnd stopper{engine};
  RecordScheme s = rt::makeScheme("R", {root.toStdString()});
  rt::addEntry(s, dev.get());
  store.put(s);
  const int updatesBefore = storeUpdates();
  ASSERT_EQ(engine.startRecordSchedule("R"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(dev.get()); }, 15000));
  ASSERT_TRUE(waitUntil([&] { return storeUpdates() > updatesBefore; }, 15000));
  const auto listing = [&] {
    QStringList out;
    QDirIterator it(cam, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().mid(cam.size());
    out.sort();
    return out;
  };
  const QStringList users{"20260101",          "20260101/notes.txt",       "20260102",
                          "20260102/110000-vv-0.mp4", "20260102/120000-vv-0.mp4", "20260102/notes.txt",
                          "20260102/pictures", "20260102/pictures/door.jpg"};

  nextDiskCheck("R");
  QStringList want = users + QStringList{"20260103", "20260103/000000-vv-0.mp4", "20260302", "20260302/000000-vv-0.mp4"};
  want.sort();
  ASSERT_TRUE(waitUntil([&] { return listing() == want; }, 15000))
      << listing().join(' ').toStdString() << "; stops: " << stopsSeen().size();
  EXPECT_TRUE(stopsSeen().empty());
  EXPECT_EQ(engine.scheduleState("R"), RecordEngine::ScheduleState::Running);

  // Full again: the day-named folders that hold no recording are passed,
  // and the next oldest recording goes (its folder with it: nothing else
  // was in it).
  put(cam + "20260302/010000-vv-0.mp4", 2 * GiB);
  nextDiskCheck("R");
  want = users + QStringList{"20260302", "20260302/000000-vv-0.mp4", "20260302/010000-vv-0.mp4"};
  want.sort();
  ASSERT_TRUE(waitUntil([&] { return listing() == want; }, 15000))
      << listing().join(' ').toStdString() << "; stops: " << stopsSeen().size();
  EXPECT_TRUE(stopsSeen().empty());
  QFile kept(outside + "kept.mp4"), own(cam + "20260102/notes.txt");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), notes);
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  EXPECT_EQ(own.readAll(), notes);
  struct stat clip {};
  ASSERT_EQ(::stat(QFile::encodeName(outside + "clip.mp4").constData(), &clip), 0);
  EXPECT_EQ(clip.st_nlink, 2u) << "the user's file lost its name in the day folder";
}

// Today's folder named in other digits by an earlier run (under a locale of
// Arabic digits) is today's: rotation takes the older day and never that
// one, and gives up once nothing older is left.
TEST_F(ScheduleTest, TodaysFolderNamedInOtherDigitsIsKeptByRotation) {
  QTemporaryDir tmp;
  const QString root = tmp.path() + "/root", cam = root + "/record/cam/";
  DevInfoPtr dev = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  const QString todayArabic = QString::fromUtf8("\u0662\u0660\u0662\u0666\u0660\u0663\u0660\u0662");  // 20260302
  makeDay(cam + "20260101", QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
  makeDay(cam + todayArabic, QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
  rt::StopsAtEnd stopper{engine};
  RecordScheme s = rt::makeScheme("T", {root.toStdString()});
  rt::addEntry(s, dev.get());
  store.put(s);
  setFree(root, GiB + GiB / 2);  // full, and 1 GiB counts as regained
  ASSERT_EQ(engine.startRecordSchedule("T"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(dev.get()); }, 15000));

  nextDiskCheck("T");
  ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(cam + "20260101"); }, 15000))
      << "stops: " << stopsSeen().size();
  EXPECT_TRUE(QFileInfo::exists(cam + todayArabic + "/000000-vv-0.mp4"));

  nextDiskCheck("T");
  ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("T") == RecordEngine::ScheduleState::EndedItself; }, 15000))
      << "today's folder in Arabic digits still there: " << QFileInfo::exists(cam + todayArabic);
  EXPECT_TRUE(QFileInfo::exists(cam + todayArabic + "/000000-vv-0.mp4")) << "rotation took today's folder";
  ASSERT_EQ(stopsSeen().size(), 1u);
  EXPECT_EQ(stopsSeen()[0].second, int(RecordEngine::kStopNoSpaceAfterDelete));
}

// A day whose recordings cannot be removed (here the removal is made to
// fail: the tests run as root) does not end the rotation: the next oldest day goes
// instead, and the strategy gives up only when no day can be removed.
TEST_F(ScheduleTest, AnUndeletableDayGivesWayToTheNextOldest) {
  QTemporaryDir tmp;
  const QString root = tmp.path() + "/root", cam = root + "/record/cam/";
  DevInfoPtr dev = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
  makeDay(cam + "20260101", base);
  makeDay(cam + "20260102", base.addDays(1));
  makeDay(cam + "20260103", base.addDays(2));
  std::mutex triedMutex;
  QStringList tried;
  std::atomic<bool> allFail{false};
  RecordEngineTestAccess::setDayRemover(engine, [&](const QString &folder) {
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    {
      std::lock_guard<std::mutex> l(triedMutex);
      tried << name;
    }
    return !allFail && name != "20260101";
  });
  const auto triedSoFar = [&] {
    std::lock_guard<std::mutex> l(triedMutex);
    return tried;
  };
  rt::StopsAtEnd stopper{engine};
  RecordScheme s = rt::makeScheme("U", {root.toStdString()});
  rt::addEntry(s, dev.get());
  store.put(s);
  setFree(root, GiB + GiB / 2);  // full, and 1 GiB counts as regained
  ASSERT_EQ(engine.startRecordSchedule("U"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(dev.get()); }, 15000));

  nextDiskCheck("U");
  ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(cam + "20260102"); }, 15000))
      << "tried: " << triedSoFar().join(' ').toStdString() << "; stops: " << stopsSeen().size();
  EXPECT_EQ(triedSoFar(), (QStringList{"20260101", "20260102"}));
  EXPECT_TRUE(QFileInfo::exists(cam + "20260101/000000-vv-0.mp4"));
  EXPECT_TRUE(QFileInfo::exists(cam + "20260103/000000-vv-0.mp4"));
  EXPECT_TRUE(stopsSeen().empty());
  EXPECT_EQ(engine.scheduleState("U"), RecordEngine::ScheduleState::Running);

  // No day can be removed now: every one is tried, then the strategy gives up.
  allFail = true;
  nextDiskCheck("U");
  ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("U") == RecordEngine::ScheduleState::EndedItself; }, 15000))
      << "tried: " << triedSoFar().join(' ').toStdString();
  EXPECT_EQ(triedSoFar(), (QStringList{"20260101", "20260102", "20260101", "20260103"}));
  ASSERT_EQ(stopsSeen().size(), 1u);
  EXPECT_EQ(stopsSeen()[0].second, int(RecordEngine::kStopNoSpaceAfterDelete));
  EXPECT_TRUE(QFileInfo::exists(cam + "20260103/000000-vv-0.mp4"));
}

// A channel held by two strategies (rows stored by an older client, or
// changed behind the page) is recorded by the one inside its times and
// stopped only by that one: the other, outside its times, no longer stops it
// at each of its cycles, which cut its file every second.
TEST_F(ScheduleTest, AChannelInTwoStrategiesIsStoppedOnlyByTheOneRecordingIt) {
  QTemporaryDir tmp;
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  DevInfoPtr probe = addDevice("probe", "PROBE", DEV_KIND_LOCAL, 0);
  RecordScheme in = rt::makeScheme("In", {tmp.path().toStdString()});
  rt::addEntry(in, cam.get());
  RecordScheme out = rt::makeScheme("Out", {tmp.path().toStdString()});
  for (RecordDaySchedule &d : out.weekSchedule) d.iSpanCount = 0;  // never inside its times
  rt::addEntry(out, cam.get());
  rt::addEntry(out, probe.get());  // after cam: its job gone means cam's entry was passed
  store.put(in);
  store.put(out);
  setFree(tmp.path(), 50 * GiB);
  ASSERT_EQ(engine.startRecordSchedule("In"), 0);
  ASSERT_TRUE(waitUntil([&] {
    DeviceRecordJob *j = RecordEngineTestAccess::job(engine, cam.get());
    return j && j->thread.load();
  }, 15000));
  const QPointer<QThread> camThread(RecordEngineTestAccess::job(engine, cam.get())->thread.load());
  ASSERT_EQ(engine.startRecordSchedule("Out"), 0);
  for (int pass = 0; pass < 3; ++pass) {
    RecordEngineTestAccess::addJob(engine, probe, tmp.path() + "/", 0, "Out");
    ASSERT_TRUE(waitUntil([&] { return RecordEngineTestAccess::job(engine, probe.get()) == nullptr; }, 15000))
        << "the strategy outside its times did not stop its own channel";
  }
  EXPECT_FALSE(camThread.isNull()) << "the channel's thread was ended by the strategy that does not record it";
  EXPECT_TRUE(engine.isDeviceRecording(cam.get()));
  // The one recording it stops it.
  EXPECT_EQ(engine.stopRecordSchedule("In"), 0);
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
  EXPECT_TRUE(camThread.isNull());

  // A recording whose strategy no longer holds the channel (changed behind
  // the page) is stopped by the other one as before.
  ASSERT_EQ(engine.startRecordSchedule("In"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  RecordScheme without = rt::makeScheme("In", {tmp.path().toStdString()});
  store.put(without);
  engine.notifyRecordSchemeChanged(&without);
  EXPECT_TRUE(waitUntil([&] { return !engine.isDeviceRecording(cam.get()); }, 15000))
      << "a channel no running strategy holds goes on recording";
}

// The clock set back while a strategy records (by hand, or by a time
// server): the disk checks go on every few seconds, not only once the clock
// has caught up with the last one.
TEST_F(ScheduleTest, AClockSetBackKeepsTheDiskChecksGoing) {
  QTemporaryDir tmp;
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  RecordScheme s = rt::makeScheme("C", {tmp.path().toStdString()});
  s.iDiskFullPolicy = 1;  // stop when full: the check's outcome is seen at once
  rt::addEntry(s, cam.get());
  store.put(s);
  setFree(tmp.path(), 50 * GiB);
  ASSERT_EQ(engine.startRecordSchedule("C"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  clock.advanceSecs(-3600);
  setFree(tmp.path(), GiB);
  nextDiskCheck("C");
  EXPECT_TRUE(waitUntil([&] { return engine.scheduleState("C") == RecordEngine::ScheduleState::EndedItself; }, 15000))
      << "the full root was not noticed; stops told: " << stopsSeen().size();
  ASSERT_EQ(stopsSeen().size(), 1u);
  EXPECT_EQ(stopsSeen()[0], std::make_pair(std::string("C"), int(RecordEngine::kStopDiskFull)));
}

// A strategy whose root is empty or relative records nothing, makes nothing
// and deletes nothing (an empty root would otherwise stand for the file-system
// root): the root counts as not there, and the page is told.
TEST_F(ScheduleTest, UnusableRootsAreNeverUsed) {
  QTemporaryDir tmp;
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  const QString cwdDay = QDir::currentPath() + "/record/cam/20000101";
  std::vector<std::pair<QString, bool>> told;
  rt::RootReports reports(engine, [&](QString, QString root, bool available) {
    std::lock_guard<std::mutex> l(m);
    told.push_back({root, available});
  });
  for (const char *root : {"", "record-relative"}) {
    SCOPED_TRACE(root);
    RecordScheme s = rt::makeScheme("E", {root});
    rt::addEntry(s, cam.get());
    store.put(s);
    setFree(root, 0);
    ASSERT_EQ(engine.startRecordSchedule("E"), 0);
    ASSERT_TRUE(waitUntil([&] {
      std::lock_guard<std::mutex> l(m);
      return !told.empty();
    }, 15000));
    for (int i = 0; i < 3; ++i) nextDiskCheck("E");
    EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
    EXPECT_EQ(engine.scheduleState("E"), RecordEngine::ScheduleState::Running);
    EXPECT_EQ(engine.stopRecordSchedule("E"), 0);
    std::lock_guard<std::mutex> l(m);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_pair(QString(root), false));
    told.clear();
  }
  EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/record-relative"));
  EXPECT_FALSE(QFileInfo::exists(cwdDay));
  EXPECT_TRUE(stopsSeen().empty());
}

// A root that goes away while its strategy runs is not made again: the
// channels stop, the page is told once, and they record again when the root
// is back. A root whose drive went away but left its empty mount point (the
// root is on another volume and its record folder is gone) counts as gone too.
TEST_F(ScheduleTest, AVanishedRootStopsItsChannelsUntilItIsBack) {
  QTemporaryDir tmp, shm("/dev/shm/kalmora-root-XXXXXX");
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  std::vector<bool> told;
  rt::RootReports reports(engine, [&](QString name, QString, bool available) {
    std::lock_guard<std::mutex> l(m);
    if (name == "V") told.push_back(available);
  });
  auto toldSoFar = [&] {
    std::lock_guard<std::mutex> l(m);
    return told;
  };
  const QString root = tmp.path() + "/drive";
  ASSERT_TRUE(QDir().mkpath(root));
  RecordScheme s = rt::makeScheme("V", {root.toStdString()});
  rt::addEntry(s, cam.get());
  store.put(s);
  setFree(root, 50 * GiB);
  ASSERT_EQ(engine.startRecordSchedule("V"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  EXPECT_TRUE(QFileInfo(root + "/record").isDir());

  // The recording writes on while the folder goes (a new day's folder, a
  // cut): a removal that met a file made meanwhile is tried again, as a user
  // would.
  ASSERT_TRUE(waitUntil([&] { return QDir(root).removeRecursively(); }, 5000)) << root.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !engine.isDeviceRecording(cam.get()); }, 15000));
  for (int i = 0; i < 3; ++i) nextDiskCheck("V");
  EXPECT_FALSE(QFileInfo::exists(root)) << "a root that went away is never made again";
  EXPECT_TRUE(waitUntil([&] { return toldSoFar() == std::vector<bool>{false}; }, 15000));
  EXPECT_EQ(engine.scheduleState("V"), RecordEngine::ScheduleState::Running);
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));

  ASSERT_TRUE(QDir().mkpath(root));
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  EXPECT_EQ(toldSoFar(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(stopsSeen().empty());
  engine.stopRecordSchedule("V");

  // The mount point: the root is a link to the drive's folder on one volume,
  // then to an empty folder on another.
  if (!shm.isValid()) GTEST_SKIP() << "no second volume for the mount-point case";
  quint64 a = 0, b = 0;
  struct stat st {};
  if (::stat(QFile::encodeName(shm.path()).constData(), &st) == 0) a = st.st_dev;
  if (::stat(QFile::encodeName(tmp.path()).constData(), &st) == 0) b = st.st_dev;
  if (a == b) GTEST_SKIP() << "the temporary folders share a volume";
  const QString mount = tmp.path() + "/mnt", empty = tmp.path() + "/empty";
  ASSERT_TRUE(QDir().mkpath(empty));
  ASSERT_TRUE(QFile::link(shm.path(), mount));
  s = rt::makeScheme("V", {mount.toStdString()});
  rt::addEntry(s, cam.get());
  store.put(s);
  setFree(mount, 50 * GiB);
  {
    std::lock_guard<std::mutex> l(m);
    told.clear();
  }
  ASSERT_EQ(engine.startRecordSchedule("V"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  ASSERT_TRUE(QFileInfo(shm.path() + "/record").isDir());
  ASSERT_TRUE(QFile::remove(mount));  // the drive goes: its mount point is left
  ASSERT_TRUE(QFile::link(empty, mount));
  ASSERT_TRUE(waitUntil([&] { return !engine.isDeviceRecording(cam.get()); }, 15000));
  for (int i = 0; i < 3; ++i) nextDiskCheck("V");
  EXPECT_TRUE(QDir(empty).isEmpty()) << "nothing is written under the empty mount point";
  EXPECT_TRUE(waitUntil([&] { return toldSoFar() == std::vector<bool>{false}; }, 15000));
  ASSERT_TRUE(QFile::remove(mount));  // and comes back
  ASSERT_TRUE(QFile::link(shm.path(), mount));
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  EXPECT_EQ(toldSoFar(), (std::vector<bool>{false, true}));
}

// Quitting the application stops every strategy and its channels.
TEST_F(ScheduleTest, QuittingStopsEveryStrategy) {
  QTemporaryDir tmp;
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  RecordScheme s = rt::makeScheme("Q", {tmp.path().toStdString()});
  rt::addEntry(s, cam.get());
  store.put(s);
  setFree(tmp.path(), 50 * GiB);
  ASSERT_EQ(engine.startRecordSchedule("Q"), 0);
  ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
  ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
  EXPECT_FALSE(engine.isRecordScheduleRunning("Q"));
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
}

// The delete policy with a nearly full root: the day being written (today on
// the engine's clock) is never deleted. Older days go first; when only today
// is left, its oldest files go, never the newest (the one a writer holds
// open), and only as far as that gets the root out of "full" (more than
// 2 GiB free). When that cannot be done nothing is deleted and the strategy
// gives up, telling why.
TEST_F(ScheduleTest, NearlyFullRootKeepsTheDayBeingWritten) {
  struct File {
    const char *day;
    const char *name;
    qint64 size;
  };
  struct Case {
    const char *what;
    std::vector<File> files;
    std::vector<const char *> left;  // what is there after the disk check
    bool stops;
    // The writer's file of today was named at this time, after the clock had
    // been set back (so its name is not the newest); null: no writer here.
    const char *writerNamedAt = nullptr;
    const char *writerFile = nullptr;
  };
  const Case cases[] = {
      {"only today: its oldest files until the root has room",
       {{"20260302", "100000-vv-0.mp4", GiB},
        {"20260302", "110000-vv-0.mp4", GiB},
        {"20260302", "113000-vv-0.mp4", GiB},
        {"20260302", "115900-vv-0.mp4", GiB}},
       {"20260302/113000-vv-0.mp4", "20260302/115900-vv-0.mp4", "20260302/record.idx"},
       false},
      {"an older day goes before anything of today",
       {{"20260301", "100000-vv-0.mp4", 2 * GiB}, {"20260302", "080000-vv-0.mp4", GiB},
        {"20260302", "115900-vv-0.mp4", GiB}},
       {"20260302/080000-vv-0.mp4", "20260302/115900-vv-0.mp4", "20260302/record.idx"},
       false},
      {"deleting all of today but its newest file would not be enough",
       {{"20260302", "100000-vv-0.mp4", 100 << 20}, {"20260302", "115900-vv-0.mp4", GiB}},
       {"20260302/100000-vv-0.mp4", "20260302/115900-vv-0.mp4", "20260302/record.idx"},
       true},
      {"only the newest file",
       {{"20260302", "115900-vv-0.mp4", 3 * GiB}},
       {"20260302/115900-vv-0.mp4", "20260302/record.idx"},
       true},
      {"the clock was set back: the file being written is kept though its name is not the newest",
       {{"20260302", "100000-vv-0.mp4", GiB},
        {"20260302", "110500-vv-0.mp4", GiB},
        {"20260302", "115900-vv-0.mp4", GiB}},
       {"20260302/100000-vv-0.mp4", "20260302/110500-vv-0.mp4", "20260302/115900-vv-0.mp4", "20260302/record.idx"},
       true,
       "11:05:00",
       "110500-vv-0"},
  };
  DevInfoPtr cam = addDevice("cam", "CAM", DEV_KIND_LOCAL, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/root", camFolder = root + "/record/cam/";
    if (c.writerNamedAt) {
      // The writer asks for its file's name as it opens it (and makes it).
      ASSERT_TRUE(QDir().mkpath(camFolder + "20260302"));
      clock.set(QDateTime(QDate(2026, 3, 2), QTime::fromString(c.writerNamedAt, "HH:mm:ss")));
      RecordEngineTestAccess::addJob(engine, cam, camFolder + "20260302/", 0, "T");
      char name[OL_RECORD_NAME_SIZE] = {};
      ASSERT_EQ(engine.getRecordFileName(0, name, 0, cam.get()), 0);
      ASSERT_STREQ(name, c.writerFile);
    }
    qint64 used = 0;
    for (const File &f : c.files) {
      ASSERT_TRUE(QDir().mkpath(camFolder + f.day));
      QFile file(camFolder + f.day + "/" + f.name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.resize(f.size));  // sparse
      used += f.size;
    }
    QFile idx(camFolder + "20260302/record.idx");
    ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
    idx.write(QByteArray(1440, 'A'));
    idx.close();
    used += 1440;
    useVolume(root, used + GiB + GiB / 2);  // 1.5 GiB free
    RecordScheme s = rt::makeScheme("T", {root.toStdString()});
    rt::addEntry(s, cam.get());
    store.put(s);
    {
      std::lock_guard<std::mutex> l(m);
      stops.clear();
    }
    const int updatesBefore = storeUpdates();
    ASSERT_EQ(engine.startRecordSchedule("T"), 0);
    ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
    // The thread has taken its first check's time (it writes the strategy
    // back right after): the next check comes after the clock's move.
    ASSERT_TRUE(waitUntil([&] { return storeUpdates() > updatesBefore; }, 15000));
    nextDiskCheck("T");
    QStringList want;
    for (const char *l : c.left) want << l;
    auto left = [&] {
      QStringList out;
      QDirIterator it(camFolder, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) out << it.next().mid(camFolder.size());
      out.sort();
      return out;
    };
    if (c.stops) {
      ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("T") == RecordEngine::ScheduleState::EndedItself; }, 15000))
          << "left: " << left().join(' ').toStdString();
      ASSERT_EQ(stopsSeen().size(), 1u);
      EXPECT_EQ(stopsSeen()[0], std::make_pair(std::string("T"), int(RecordEngine::kStopNoSpaceAfterDelete)));
      EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
      EXPECT_EQ(left(), want);
    } else {
      ASSERT_TRUE(waitUntil([&] { return left() == want; }, 15000)) << left().join(' ').toStdString();
      // The root has room now: later checks delete nothing more.
      for (int i = 0; i < 3; ++i) nextDiskCheck("T");
      ASSERT_TRUE(waitUntil([&] { return engine.isDeviceRecording(cam.get()); }, 15000));
      EXPECT_EQ(left(), want);
      EXPECT_TRUE(stopsSeen().empty());
      EXPECT_EQ(engine.scheduleState("T"), RecordEngine::ScheduleState::Running);
    }
    engine.stopRecordSchedule("T");
  }
}
