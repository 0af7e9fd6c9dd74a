// The day folders, the record file names and the day index as the engine
// writes them, read back by the local record reader's functions.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/device_registry.h"
#include "core/log_writer.h"
#include "core/record_folders.h"
#include "orvalink/orvalink_record.h"
#include "recording_test_support.h"

// The disk's sync of a file, as this program's code calls it: the C
// library's, unless a case makes it fail for files whose names end so.
namespace {
std::atomic<const char *> g_failSyncOf{nullptr};
}  // namespace

extern "C" int fsync(int fd) {
  if (const char *suffix = g_failSyncOf.load()) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    const size_t len = std::strlen(suffix);
    if (n >= ssize_t(len) && std::memcmp(target + n - len, suffix, len) == 0) {
      errno = EIO;
      return -1;
    }
  }
  static auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  return real ? real(fd) : (errno = ENOSYS, -1);
}

namespace {

// Syncs of files ending in suffix fail while the object lives.
struct FailingSync {
  explicit FailingSync(const char *suffix) { g_failSyncOf = suffix; }
  ~FailingSync() { g_failSyncOf = nullptr; }
};

// The log's datagrams, on a port of this case's own while the object lives.
class LogListener {
 public:
  LogListener() : before_(logPort()) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) == 0)
      setLogPort(ntohs(a.sin_port));
  }
  ~LogListener() {
    setLogPort(before_);
    if (fd_ >= 0) ::close(fd_);
  }
  // Every line that came, after a short wait for the first.
  QByteArray lines() {
    QByteArray all;
    char buf[kLogBufferSize];
    pollfd p{fd_, POLLIN, 0};
    while (fd_ >= 0 && ::poll(&p, 1, all.isEmpty() ? 2000 : 0) > 0) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      all.append(buf, int(n));
    }
    return all;
  }

 private:
  int before_;
  int fd_ = -1;
};

DevInfoPtr makeDev(const char *key, int kind, int channel, uint64_t feature = 0) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  fitText(d->key, key);
  fitText(d->devId, key);
  d->channelNo = channel;
  d->feature = feature;
  return d;
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

TEST(RecordFolders, DeviceAndDayFolderPaths) {
  struct Case {
    const char *what;
    const char *key;
    int kind;
    int channel;
    uint64_t feature;
    const char *root;
    const char *expected;  // "" when no folder may be built
  } cases[] = {
      {"single camera", "10.0.0.5:8091", DEV_KIND_LOCAL, 0, 0, "/srv/c", "/srv/c/record/10.0.0.5:8091/"},
      {"root with a slash", "cam", DEV_KIND_LOCAL, 0, 0, "/srv/c/", "/srv/c/record/cam/"},
      {"NVR channel 3", "nvr", DEV_KIND_LOCAL_NVR, 3, 0, "/srv/c", "/srv/c/record/nvr-CH-3/"},
      {"cloud NVR channel 1", "cn", DEV_KIND_CLOUD_NVR, 1, 0, "/srv/c", "/srv/c/record/cn-CH-1/"},
      {"multi-channel camera", "dual", DEV_KIND_LOCAL, 2, DEV_FEATURE_MULTI_CHANNEL, "/srv/c",
       "/srv/c/record/dual-CH-2/"},
      {"empty key", "", DEV_KIND_LOCAL, 0, 0, "/srv/c", ""},
      {"key ..", "..", DEV_KIND_LOCAL, 0, 0, "/srv/c", ""},
      {"key with a separator", "a/../../etc", DEV_KIND_LOCAL, 0, 0, "/srv/c", ""},
      {"key with a backslash", "a\\b", DEV_KIND_LOCAL, 0, 0, "/srv/c", ""},
      {"empty root", "cam", DEV_KIND_LOCAL, 0, 0, "", ""},
      {"relative root", "cam", DEV_KIND_LOCAL, 0, 0, "D:\\", ""},
  };
  const QDateTime day(QDate(2026, 3, 2), QTime(13, 7));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DevInfoPtr d = makeDev(c.key, c.kind, c.channel, c.feature);
    EXPECT_EQ(RecordEngine::deviceFolderPath(c.root, d.get()), std::string(c.expected));
    const std::string dayPath = RecordEngine::dayFolderPath(c.root, d.get(), day);
    EXPECT_EQ(dayPath, *c.expected ? std::string(c.expected) + "20260302/" : std::string());
    if (*c.expected) {
      // The reader builds the same folder for the device.
      const QString reader = recfolder::dayFolderPath(c.root, QString::fromStdString(RecordEngine::deviceFolderName(d.get())),
                                                      day.date());
      EXPECT_EQ(QDir::cleanPath(reader) + "/", QString::fromStdString(dayPath));
    }
  }
}

// The names the engine gives the record writer, fed to the reader's parser and
// filters: the third field is the stream.
TEST(RecordFolders, FileNamesFromTheWriterParseInTheReader) {
  QTemporaryDir tmp;
  DeviceRegistry registry;
  rt::MemorySchemeStore store;
  rt::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7)));
  RecordEngine engine;
  engine.setRegistry(&registry);
  engine.setSchemeStore(&store);
  engine.setClock(clock.fn());
  DevInfoPtr cam = makeDev("cam", DEV_KIND_LOCAL, 0);
  ASSERT_EQ(registry.addDevInfo("cam", cam), 0);
  RecordScheme withAudio = rt::makeScheme("A", {tmp.path().toStdString()});
  RecordScheme noAudio = rt::makeScheme("V", {tmp.path().toStdString()});
  noAudio.iRecordAudio = 0;
  store.put(withAudio);
  store.put(noAudio);

  struct Case {
    QTime time;
    int stream;
    bool headerAudio;
    const char *scheme;
    const char *expected;
  } cases[] = {
      {QTime(9, 5, 7), 1, false, "A", "090507-vv-1"},
      {QTime(9, 5, 7), 0, true, "V", "090507-vv-0"},
      {QTime(23, 59, 59), 0, true, "A", "235959-av-0"},
      {QTime(14, 5, 9), 0, true, "A", "140509-av-0"},
      {QTime(0, 0, 0), 1, true, "A", "000000-av-1"},
  };
  const QString folder = tmp.path() + "/";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    clock.set(QDateTime(QDate(2026, 3, 2), c.time));
    const int16_t audio = c.headerAudio ? 1 : 0;
    std::memcpy(cam->stream[c.stream].mediaHeader + 34, &audio, sizeof audio);
    RecordEngineTestAccess::addJob(engine, cam, folder, c.stream, c.scheme);
    char name[OL_RECORD_NAME_SIZE] = {};
    ASSERT_EQ(RecordEngine::funRecordFileNameCallBack(0, name, 0, cam.get()), 0);
    EXPECT_STREQ(name, c.expected);
    RecordEngineTestAccess::removeJob(engine, cam.get());

    recfolder::RecordFileName parsed;
    ASSERT_TRUE(recfolder::parseRecordFileName(QString(name) + ".mp4", &parsed));
    EXPECT_EQ(parsed.start, c.time);
    EXPECT_EQ(parsed.audio, c.headerAudio && std::string(c.scheme) == "A");
    EXPECT_EQ(parsed.stream, c.stream);
    EXPECT_EQ(recfolder::passesFilters(parsed, recfolder::kMediaAny, recfolder::kStreamMain), c.stream == 0);
    EXPECT_EQ(recfolder::passesFilters(parsed, recfolder::kMediaAny, recfolder::kStreamSub), c.stream == 1);
  }
}

TEST(RecordFolders, FileNameCallbackRefusalsAndClashes) {
  QTemporaryDir tmp;
  DeviceRegistry registry;
  rt::MemorySchemeStore store;
  rt::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
  RecordEngine engine;
  engine.setRegistry(&registry);
  engine.setSchemeStore(&store);
  engine.setClock(clock.fn());
  DevInfoPtr cam = makeDev("cam", DEV_KIND_LOCAL, 0);
  DevInfoPtr stranger = makeDev("other", DEV_KIND_LOCAL, 0);
  ASSERT_EQ(registry.addDevInfo("cam", cam), 0);
  store.put(rt::makeScheme("A", {tmp.path().toStdString()}));
  char name[OL_RECORD_NAME_SIZE] = "untouched";

  // No job: 0, the name stays.
  EXPECT_EQ(engine.getRecordFileName(0, name, 0, cam.get()), 0);
  EXPECT_STREQ(name, "untouched");
  // Not registered: -1.
  RecordEngineTestAccess::addJob(engine, stranger, tmp.path() + "/", 0, "A");
  EXPECT_EQ(engine.getRecordFileName(0, name, 0, stranger.get()), -1);
  RecordEngineTestAccess::removeJob(engine, stranger.get());
  // A strategy that is gone: 0, the name stays.
  RecordEngineTestAccess::addJob(engine, cam, tmp.path() + "/", 0, "gone");
  EXPECT_EQ(engine.getRecordFileName(0, name, 0, cam.get()), 0);
  EXPECT_STREQ(name, "untouched");
  RecordEngineTestAccess::removeJob(engine, cam.get());

  // A file of that second already there: the next free second.
  RecordEngineTestAccess::addJob(engine, cam, tmp.path() + "/", 0, "A");
  writeFile(tmp.path() + "/100000-vv-0.mp4", "x");
  writeFile(tmp.path() + "/100001-vv-0.mp4", "x");
  // A link there, dangling too, takes its name as a file does.
  ASSERT_TRUE(QFile::link(tmp.path() + "/nowhere.mp4", tmp.path() + "/100002-vv-0.mp4"));
  ASSERT_EQ(engine.getRecordFileName(0, name, 0, cam.get()), 0);
  EXPECT_STREQ(name, "100003-vv-0");
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/nowhere.mp4"));

  // From the start of the shutdown: -1.
  DeviceHost::instance().setExiting(true);
  EXPECT_EQ(engine.getRecordFileName(0, name, 0, cam.get()), -1);
  DeviceHost::instance().setExiting(false);
  RecordEngineTestAccess::removeJob(engine, cam.get());
}

// record.idx as the engine updates it after a batch, and as the reader then
// classifies the minutes.
TEST(RecordFolders, DayIndexUpdates) {
  const QByteArray C(1440, 'C');
  auto with = [](QByteArray b, int at, char c) {
    b[at] = c;
    return b;
  };
  QByteArray nulInside(1440, 'B');
  nulInside[500] = '\0';
  QByteArray nulExpected = QByteArray(500, 'B') + QByteArray(940, 'C');
  const QByteArray longFile = QByteArray(1440, 'B') + QByteArray(60, 'X');
  struct Case {
    const char *what;
    bool exists;
    QByteArray before;
    int minute;
    bool sameDay;  // the batch's date is the folder's date
    QByteArray after;  // "" : no file
  } cases[] = {
      {"missing, minute 0", false, {}, 0, true, with(C, 0, 'A')},
      {"missing, minute 787 (13:07)", false, {}, 787, true, with(C, 787, 'A')},
      {"missing, minute 1439 (23:59)", false, {}, 1439, true, with(C, 1439, 'A')},
      {"short file padded", true, QByteArray(100, 'B'), 787, true,
       with(QByteArray(100, 'B') + QByteArray(1340, 'C'), 787, 'A')},
      {"NUL inside cuts the text", true, nulInside, 787, true, with(nulExpected, 787, 'A')},
      {"longer than a day keeps its tail", true, longFile, 0, true,
       with(QByteArray(1440, 'B'), 0, 'A') + QByteArray(60, 'X')},
      {"empty file", true, QByteArray(), 3, true, with(C, 3, 'A')},
      {"next day's batch into yesterday's folder", false, {}, 1, false, QByteArray()},
  };
  DeviceRegistry registry;
  RecordEngine engine;
  engine.setRegistry(&registry);
  DevInfoPtr cam = makeDev("cam", DEV_KIND_LOCAL, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/20260302/";
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.exists) writeFile(folder + "record.idx", c.before);
    RecordEngineTestAccess::addJob(engine, cam, folder, 0, "A");
    DeviceRecordJob *job = RecordEngineTestAccess::job(engine, cam.get());
    job->folderDate = QDate(2026, 3, 2);
    job->batchFolder = job->batchRoot = folder;
    job->batchDate = c.sameDay ? QDate(2026, 3, 2) : QDate(2026, 3, 3);
    job->batchMinute = c.minute;
    engine.updateRecordDayIndex(cam.get());
    RecordEngineTestAccess::removeJob(engine, cam.get());
    if (c.after.isEmpty()) {
      EXPECT_FALSE(QFile::exists(folder + "record.idx"));
      continue;
    }
    const QByteArray got = readAll(folder + "record.idx");
    EXPECT_EQ(got.size(), c.after.size());
    EXPECT_EQ(got, c.after);
    EXPECT_FALSE(QFile::exists(folder + "record.idx.tmp"));
    const QVector<int> types = recfolder::readMinuteTypes(folder);
    EXPECT_EQ(recfolder::minuteTypeAt(types, c.minute), 0);
  }
}

// What another program put at the day index's names is never written
// through nor replaced by the engine's write of the index: a link at the
// name of its temporary file (the index is written to another new file, the
// link's target stays as it was), and at the index's own name a link, a file
// of two names or a folder (each stays, the write fails and the minute is
// not counted as stored).
TEST(RecordFolders, DayIndexLeavesWhatIsAtItsNames) {
  const QByteArray users = "the user's own file\n";
  struct Case {
    const char *what;
    const char *at;       // the name below the day folder
    const char *kind;     // "link": to the user's file; "hard": a second name of it; "folder"
    bool stored;          // the index is written
  } cases[] = {
      {"a link at the temporary name", "record.idx.tmp", "link", true},
      {"a link at the index's name", "record.idx", "link", false},
      {"a second name of the user's file at the index's name", "record.idx", "hard", false},
      {"a folder at the index's name", "record.idx", "folder", false},
  };
  DeviceRegistry registry;
  RecordEngine engine;
  engine.setRegistry(&registry);
  DevInfoPtr cam = makeDev("cam", DEV_KIND_LOCAL, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/root", folder = root + "/record/cam/20260302/";
    const QString userFile = tmp.path() + "/notes.txt", at = folder + c.at;
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(userFile, users);
    if (std::string(c.kind) == "link") ASSERT_TRUE(QFile::link(userFile, at));
    if (std::string(c.kind) == "hard") ASSERT_EQ(::link(QFile::encodeName(userFile).constData(), QFile::encodeName(at).constData()), 0);
    if (std::string(c.kind) == "folder") ASSERT_TRUE(QDir().mkpath(at + "/inside"));
    RecordEngineTestAccess::addJob(engine, cam, folder, 0, "A");
    DeviceRecordJob *job = RecordEngineTestAccess::job(engine, cam.get());
    job->folderDate = job->batchDate = QDate(2026, 3, 2);
    job->batchFolder = folder;
    job->batchRoot = root;
    job->batchMinute = 600;
    engine.updateRecordDayIndex(cam.get());
    EXPECT_EQ(job->dayIndexStored, c.stored);
    RecordEngineTestAccess::removeJob(engine, cam.get());
    EXPECT_EQ(readAll(userFile), users) << "written through " << c.at;
    const QFileInfo idx(folder + "record.idx");
    if (c.stored) {
      EXPECT_TRUE(idx.isFile() && !idx.isSymLink());
      const QByteArray got = readAll(folder + "record.idx");
      ASSERT_EQ(got.size(), 1440);
      EXPECT_EQ(got.at(600), 'A');
      EXPECT_TRUE(QFileInfo(at).isSymLink()) << "the link at the temporary name went";
    } else if (std::string(c.kind) == "link") {
      EXPECT_TRUE(idx.isSymLink());
    } else if (std::string(c.kind) == "hard") {
      struct stat st {};
      ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0);
      EXPECT_EQ(st.st_nlink, 2u);
    } else {
      EXPECT_TRUE(QFileInfo::exists(at + "/inside"));
    }
    // No new file of the write is left behind.
    for (const QString &n : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      EXPECT_TRUE(n == "record.idx" || n == c.at) << n.toStdString();
  }
}

TEST(RecordFolders, DayIndexIsRewrittenOnlyWhenAMinuteIsNew) {
  QTemporaryDir tmp;
  DeviceRegistry registry;
  RecordEngine engine;
  engine.setRegistry(&registry);
  DevInfoPtr cam = makeDev("cam", DEV_KIND_LOCAL, 0);
  const QString folder = tmp.path() + "/";
  RecordEngineTestAccess::addJob(engine, cam, folder, 0, "A");
  DeviceRecordJob *job = RecordEngineTestAccess::job(engine, cam.get());
  job->folderDate = job->batchDate = QDate::currentDate();
  job->batchFolder = job->batchRoot = folder;
  job->batchMinute = 10;
  engine.updateRecordDayIndex(cam.get());
  // Someone else's byte in the file is not seen again while the text is cached,
  // and the same minute again writes nothing.
  QFile f(folder + "record.idx");
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(20);
  f.write("B", 1);
  f.close();
  engine.updateRecordDayIndex(cam.get());
  EXPECT_EQ(readAll(folder + "record.idx").at(20), 'B');
  job->batchMinute = 11;
  engine.updateRecordDayIndex(cam.get());
  const QByteArray now = readAll(folder + "record.idx");
  EXPECT_EQ(now.at(10), 'A');
  EXPECT_EQ(now.at(11), 'A');
  EXPECT_EQ(now.at(20), 'C');  // the cached text wins
  RecordEngineTestAccess::removeJob(engine, cam.get());
}

// The new index that does not reach the disk (its sync fails) does not take
// the old one's place, and the engine does not count its minute as stored: it
// says so in the log once, and the next batch, of the same minute too,
// writes the mark once the disk takes it.
TEST(RecordFolders, ADayIndexWhoseSyncFailsIsNotTakenAsStored) {
  QTemporaryDir tmp;
  const QString folder = tmp.path() + "/";
  const QByteArray before = QByteArray(1440, 'C');
  writeFile(folder + "record.idx", before);
  {
    FailingSync failing(".tmp");
    std::string error;
    EXPECT_FALSE(recfolder::storeDayIndexText(folder, folder, QByteArray(1440, 'A'), &error));
    EXPECT_EQ(error, std::strerror(EIO));
    EXPECT_EQ(readAll(folder + "record.idx"), before) << "the old index was replaced";
    EXPECT_FALSE(QFile::exists(folder + "record.idx.tmp"));
  }

  DeviceRegistry registry;
  RecordEngine engine;
  engine.setRegistry(&registry);
  DevInfoPtr cam = makeDev("cam", DEV_KIND_LOCAL, 0);
  RecordEngineTestAccess::addJob(engine, cam, folder, 0, "A");
  DeviceRecordJob *job = RecordEngineTestAccess::job(engine, cam.get());
  job->folderDate = job->batchDate = QDate::currentDate();
  job->batchFolder = job->batchRoot = folder;
  job->batchMinute = 10;
  LogListener log;
  {
    FailingSync failing(".tmp");
    engine.updateRecordDayIndex(cam.get());
    job->batchMinute = 11;
    engine.updateRecordDayIndex(cam.get());
  }
  EXPECT_EQ(readAll(folder + "record.idx"), before);
  const QByteArray told = log.lines();
  EXPECT_EQ(told.count("the day index of " + folder.toUtf8() + " could not be written: " + QByteArray(std::strerror(EIO))), 1)
      << told.toStdString();
  // The disk takes it again: the same minute's next batch marks both.
  engine.updateRecordDayIndex(cam.get());
  const QByteArray after = readAll(folder + "record.idx");
  ASSERT_EQ(after.size(), 1440);
  EXPECT_EQ(after.at(10), 'A');
  EXPECT_EQ(after.at(11), 'A');
  EXPECT_TRUE(log.lines().contains("the day index of " + folder.toUtf8() + " is written again"));
  RecordEngineTestAccess::removeJob(engine, cam.get());
}

// What counts as "a fixed drive" for the storage roots: a local folder this
// process can write to.
TEST(RecordFolders, LocalWritableVolumes) {
  QTemporaryDir tmp;
  EXPECT_TRUE(recfolder::isLocalWritableVolume(tmp.path()));
  EXPECT_FALSE(recfolder::isLocalWritableVolume(tmp.path() + "/missing"));
  EXPECT_FALSE(recfolder::isLocalWritableVolume("/proc"));
  EXPECT_FALSE(recfolder::isLocalWritableVolume(""));
  if (::geteuid() != 0) {
    QDir().mkpath(tmp.path() + "/ro");
    QFile::setPermissions(tmp.path() + "/ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(recfolder::isLocalWritableVolume(tmp.path() + "/ro"));
  }
}
