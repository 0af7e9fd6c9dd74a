// Real kalmora processes: start-up, the single instance, crashes and the
// restart. Each case has its own data folder (KALMORA_HOME) and lock folder
// (KALMORA_LOCK_DIR), so cases may run side by side.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <QDirIterator>
#include <sys/stat.h>

#include "app/app_start.h"
#include "app/instance_guard.h"
#include "os/crash_dump.h"
#include "os/process.h"
#include "ostradb/cms_db.h"
#include "test_util.h"

namespace {

const QString kProgram = QStringLiteral(KALMORA_BIN_DIR "/kalmora");
// The same program with the crash and restart hooks; the shipped one has none.
const QString kHookedProgram = QStringLiteral(KALMORA_BIN_DIR "/kalmora_test_hooks");

class KalmoraProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kProgram)) << kProgram.toStdString();
    ::chmod(locks.path().c_str(), 0700);
  }

  void TearDown() override {
    for (auto& p : processes) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(3000);
      }
    }
    // A restarted client is no child of ours: it goes only while it is still
    // a process of this case's data root.
    for (pid_t pid : strays) signalProcessOf(home.qpath(), pid, SIGKILL);
  }

  QProcessEnvironment env(const QString& answer = QString(), int guardWaitMs = -1) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("KALMORA_HOME", home.qpath());
    e.insert("KALMORA_LOCK_DIR", locks.qpath());
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("KALMORA_LOG_PORT", "9");  // the discard port: nothing listens, nothing answers
    e.remove("KALMORA_TEST_INSTANCE_ANSWER");
    e.remove("KALMORA_TEST_GUARD_WAIT_MS");
    e.remove("KALMORA_TEST_RESTART_ONCE");
    if (!answer.isEmpty()) e.insert("KALMORA_TEST_INSTANCE_ANSWER", answer);
    if (guardWaitMs >= 0) e.insert("KALMORA_TEST_GUARD_WAIT_MS", QString::number(guardWaitMs));
    return e;
  }

  QProcess* start(const QProcessEnvironment& e, const QString& program = kProgram) {
    processes.emplace_back(new QProcess);
    QProcess* p = processes.back().get();
    p->setProcessEnvironment(e);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(program, QStringList());
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
  }

  // Waits for the line a running instance prints once its event loop runs.
  bool waitRunning(QProcess* p, int timeoutMs = 10000) {
    return waitUntil(
        [&] {
          output[p] += p->readAllStandardOutput();
          return output[p].contains(": running (pid ") || p->state() == QProcess::NotRunning;
        },
        timeoutMs) &&
           output[p].contains(": running (pid ");
  }

  // The exit code, or -1 when it did not end normally within the time.
  int waitExit(QProcess* p, int timeoutMs = 10000) {
    if (!waitUntil([&] { return p->state() == QProcess::NotRunning; }, timeoutMs)) return -1;
    if (p->exitStatus() != QProcess::NormalExit) return -2;
    return p->exitCode();
  }

  void terminate(QProcess* p) { os::signalChild(static_cast<pid_t>(p->processId()), SIGTERM); }

  pid_t holder(const QString& appName = "Kalmora") {
    return InstanceGuard(instanceKey("Ondrix", appName, home.qpath()), locks.qpath()).holderPid();
  }
  QString serverPath(const QString& appName = "Kalmora") {
    return InstanceGuard(instanceKey("Ondrix", appName, home.qpath()), locks.qpath()).serverPath();
  }

  QString ini() const { return home.qpath() + "/kalmora.ini"; }

  TempDir home;
  TempDir locks;
  std::vector<std::unique_ptr<QProcess>> processes;
  std::map<QProcess*, QByteArray> output;
  std::vector<pid_t> strays;
};

TEST_F(KalmoraProcessTest, ComesUpReadsItsFilesAndEndsCleanlyOnSigterm) {
  {
    QSettings s(ini(), QSettings::IniFormat);
    s.setValue("UI_CONFIG/AppTitle", "Kalmora Lab");
  }
  QProcess* p = start(env());
  ASSERT_TRUE(waitRunning(p)) << output[p].toStdString() << p->readAllStandardError().toStdString();
  // The title from the ini names the program, and the single-instance key follows it.
  EXPECT_TRUE(output[p].startsWith("Kalmora Lab 1.")) << output[p].toStdString();
  EXPECT_EQ(holder("Kalmora Lab"), static_cast<pid_t>(p->processId()));
  EXPECT_EQ(holder("Kalmora"), 0);

  // The start values for the watchdog (written beside the start: they come
  // soon after, long before the watchdog reads them).
  ASSERT_TRUE(waitUntil([&] {
    QSettings written(ini(), QSettings::IniFormat);
    return !written.value("DataAcquision/Version").toString().isEmpty();
  }, 30000)) << "no start values in " << ini().toStdString();
  QSettings s(ini(), QSettings::IniFormat);
  const QString started = s.value("DataAcquision/AppStartTime").toString();
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(started).hasMatch())
      << started.toStdString();
  EXPECT_EQ(s.value("DataAcquision/LocalLogin").toInt(), -1);
  EXPECT_EQ(s.value("DataAcquision/RecordAppCrash").toInt(), 0);
  EXPECT_FALSE(s.value("DataAcquision/Version").toString().isEmpty());

  // The configuration record it stored.
  ASSERT_TRUE(QFile::exists(home.qpath() + "/Kalmora.db"));
  ASSERT_EQ(cms_db_init((home.path() + "/Kalmora.db").c_str(), CMS_DB_MODE_CREATE), 0);
  DbSystemConfig r{};
  EXPECT_EQ(cms_db_getSystemConfig("admin", &r), 0);
  EXPECT_EQ(r.renderMode, 2);
  cms_db_uninit();

  terminate(p);
  EXPECT_EQ(waitExit(p), 0);
  EXPECT_EQ(holder("Kalmora Lab"), 0) << "the guard outlived the program";
  EXPECT_FALSE(QFile::exists(serverPath("Kalmora Lab")));
}

// What a surveillance client keeps is its user's: a data root a script made
// with umask 022 becomes 0700, the ini it left 0600, and every file the client
// writes there (database, key, ini, logs) is 0600.
TEST_F(KalmoraProcessTest, TheDataRootAndItsFilesAreTheUsersOnly) {
  ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  {
    QSettings s(ini(), QSettings::IniFormat);
    s.setValue("UI_CONFIG/AppTitle", "Kalmora");
  }
  ASSERT_EQ(::chmod(ini().toUtf8().constData(), 0644), 0);
  QProcess* p = start(env());
  ASSERT_TRUE(waitRunning(p)) << output[p].toStdString() << p->readAllStandardError().toStdString();
  terminate(p);
  EXPECT_EQ(waitExit(p), 0);

  struct stat st {};
  ASSERT_EQ(::stat(home.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  QDirIterator it(home.qpath(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    ASSERT_EQ(::lstat(path.toUtf8().constData(), &st), 0);
    if (S_ISDIR(st.st_mode)) {
      EXPECT_EQ(st.st_mode & 077, 0u) << path.toStdString() << " is a folder others may read";
    } else {
      ++files;
      EXPECT_EQ(st.st_mode & 077, 0u) << path.toStdString() << " is readable by others";
    }
  }
  EXPECT_GE(files, 2) << "the ini and the database at least";
}

TEST_F(KalmoraProcessTest, SecondStartIsRefusedWhenTheUserDeclines) {
  QProcess* first = start(env());
  ASSERT_TRUE(waitRunning(first));
  QProcess* second = start(env("no", 200));
  EXPECT_EQ(waitExit(second), 0);
  EXPECT_FALSE(output[second].contains("running")) << output[second].toStdString();
  EXPECT_FALSE(second->readAllStandardOutput().contains("running"));
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(holder(), static_cast<pid_t>(first->processId()));
  terminate(first);
  EXPECT_EQ(waitExit(first), 0);
}

// What a data root holds: every file and folder (the data root too) with its
// inode, size, change and modification times (to the nanosecond) and a file's
// content; a file made and removed again shows in its folder's times. The log
// is left out: it takes the lines of every start, a refused one too (why it
// ended is worth a line).
QMap<QString, QByteArray> snapshot(const QString& root) {
  QMap<QString, QByteArray> out;
  const auto entry = [](const QString& path, bool file) {
    struct stat st {};
    if (::lstat(path.toUtf8().constData(), &st) != 0) return QByteArray("gone");
    QByteArray e = QByteArray::number(static_cast<qulonglong>(st.st_ino)) + ' ' +
                   QByteArray::number(static_cast<qlonglong>(st.st_size)) + ' ' +
                   QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_sec)) + '.' +
                   QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_nsec)) + ' ' +
                   QByteArray::number(static_cast<qlonglong>(st.st_ctim.tv_sec)) + '.' +
                   QByteArray::number(static_cast<qlonglong>(st.st_ctim.tv_nsec));
    if (file) e += ' ' + QCryptographicHash::hash(readFileBytes(path), QCryptographicHash::Sha1).toHex();
    return e;
  };
  out[root] = entry(root, false);
  QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.endsWith(QLatin1String(".log"))) continue;
    out[path] = entry(path, it.fileInfo().isFile());
  }
  return out;
}

// True once the process is stopped (state T in /proc/<pid>/stat): it can
// write nothing more until SIGCONT.
bool waitStopped(pid_t pid) {
  const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
  return waitUntil(
      [&] {
        const QByteArray text = readFileBytes(stat);
        const int close = text.lastIndexOf(')');
        return close > 0 && text.mid(close + 2, 1) == "T";
      },
      5000);
}

// A start that is turned away leaves the data root as it was: the remembered
// login, the database and its key untouched, and no database file opened or
// made (the single instance is asked before the database is opened). The
// owner of the data root is a running instance, stopped meanwhile so that it
// writes nothing itself, or a holder of the guard with the database closed
// (where opening it would make its -wal and -shm files).
TEST_F(KalmoraProcessTest, ARefusedStartWritesNothingInTheDataRoot) {
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "the owner is a running instance" : "the owner holds the guard, the database closed");
    TempDir root;
    TempDir lockDir;
    ::chmod(lockDir.path().c_str(), 0700);
    QProcessEnvironment e = env("no", 200);
    e.insert("KALMORA_HOME", root.qpath());
    e.insert("KALMORA_LOCK_DIR", lockDir.qpath());
    QProcessEnvironment owner = env();
    owner.insert("KALMORA_HOME", root.qpath());
    owner.insert("KALMORA_LOCK_DIR", lockDir.qpath());
    QProcess* first = start(owner);
    ASSERT_TRUE(waitRunning(first));
    const pid_t firstPid = static_cast<pid_t>(first->processId());
    std::unique_ptr<InstanceGuard> guard;
    if (running) {
      ASSERT_TRUE(os::signalChild(firstPid, SIGSTOP));
      ASSERT_TRUE(waitStopped(firstPid));
    } else {
      terminate(first);
      ASSERT_EQ(waitExit(first), 0);
      ASSERT_TRUE(QFile::exists(root.qpath() + "/Kalmora.db"));
      guard.reset(new InstanceGuard(instanceKey("Ondrix", "Kalmora", root.qpath()), lockDir.qpath()));
      ASSERT_TRUE(guard->tryAcquire());
      ASSERT_TRUE(guard->listen());
    }
    const QMap<QString, QByteArray> before = snapshot(root.qpath());
    QProcess* second = start(e);
    const int code = waitExit(second, 20000);
    const QMap<QString, QByteArray> after = snapshot(root.qpath());
    // The second start may have ended it, and Qt reaped it meanwhile.
    if (running) os::signalChild(firstPid, SIGCONT);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(second->readAllStandardOutput().contains("running"));
    for (auto it = after.begin(); it != after.end(); ++it)
      EXPECT_EQ(before.value(it.key()).toStdString(), it.value().toStdString())
          << it.key().toStdString() << " was written by the refused start (inode, size, times, content)";
    for (auto it = before.begin(); it != before.end(); ++it)
      EXPECT_TRUE(after.contains(it.key())) << it.key().toStdString() << " was removed by the refused start";
    if (running) {
      terminate(first);
      EXPECT_EQ(waitExit(first), 0);
    }
  }
}

// A start that asks about the running instance asks in that instance's
// language, which the instance tells over its link: the question is the
// same whether or not the data root's database could be read.
TEST_F(KalmoraProcessTest, TheRunningInstanceTellsItsLanguage) {
  {
    QSettings s(ini(), QSettings::IniFormat);
    s.setValue("UI_CONFIG/Install", true);
    s.setValue("UI_CONFIG/LanguageType", 1);
  }
  QProcess* first = start(env());
  ASSERT_TRUE(waitRunning(first));
  InstanceGuard asking(instanceKey("Ondrix", "Kalmora", home.qpath()), locks.qpath());
  EXPECT_EQ(asking.askLanguage(3000), 1);
  EXPECT_EQ(first->state(), QProcess::Running) << "asking changes nothing";
  terminate(first);
  EXPECT_EQ(waitExit(first), 0);
}

// Clients on two data roots run side by side: neither is asked about the
// other (the demo and a test run, or two checkouts, on one display).
TEST_F(KalmoraProcessTest, InstancesOfTwoDataRootsRunSideBySide) {
  QProcess* first = start(env());
  ASSERT_TRUE(waitRunning(first));
  TempDir otherHome;
  QProcessEnvironment e = env("no", 200);
  e.insert("KALMORA_HOME", otherHome.qpath());
  QProcess* second = start(e);
  EXPECT_TRUE(waitRunning(second)) << output[second].toStdString();
  EXPECT_EQ(holder(), static_cast<pid_t>(first->processId()));
  EXPECT_EQ(InstanceGuard(instanceKey("Ondrix", "Kalmora", otherHome.qpath()), locks.qpath()).holderPid(),
            static_cast<pid_t>(second->processId()));
  terminate(second);
  terminate(first);
  EXPECT_EQ(waitExit(second), 0);
  EXPECT_EQ(waitExit(first), 0);
}

TEST_F(KalmoraProcessTest, ReplacingAsksTheRunningInstanceToQuitCleanly) {
  QProcess* first = start(env());
  ASSERT_TRUE(waitRunning(first));
  const auto t0 = std::chrono::steady_clock::now();
  QProcess* second = start(env("yes", 200));
  // The first one closes itself (exit code 0, no signal), well before the
  // replacing start would end it ...
  EXPECT_EQ(waitExit(first, 15000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  // ... and the second one takes over.
  ASSERT_TRUE(waitRunning(second, 15000)) << second->readAllStandardError().toStdString();
  EXPECT_EQ(holder(), static_cast<pid_t>(second->processId()));
  terminate(second);
  EXPECT_EQ(waitExit(second), 0);
}

TEST_F(KalmoraProcessTest, AnInstanceThatDoesNotAnswerIsEndedByItsPid) {
  QProcess* first = start(env());
  ASSERT_TRUE(waitRunning(first));
  const pid_t firstPid = static_cast<pid_t>(first->processId());
  ASSERT_TRUE(os::signalChild(firstPid, SIGSTOP));  // hangs: it can neither answer nor close
  QProcess* second = start(env("yes", 200));
  ASSERT_TRUE(waitRunning(second, 30000)) << second->readAllStandardError().toStdString();
  EXPECT_EQ(waitExit(first, 5000), -2) << "expected the hung instance to be killed";
  EXPECT_EQ(holder(), static_cast<pid_t>(second->processId()));
  terminate(second);
  EXPECT_EQ(waitExit(second), 0);
}

TEST_F(KalmoraProcessTest, AStartWaitsForAnInstanceThatIsEnding) {
  QProcess* first = start(env());
  ASSERT_TRUE(waitRunning(first));
  QProcess* second = start(env("no", 5000));
  terminate(first);
  EXPECT_EQ(waitExit(first), 0);
  // The guard became free within the wait: no question, the second one runs.
  ASSERT_TRUE(waitRunning(second, 10000)) << second->readAllStandardError().toStdString();
  terminate(second);
  EXPECT_EQ(waitExit(second), 0);
}

TEST_F(KalmoraProcessTest, AKilledInstanceLeavesNothingThatBlocks) {
  QProcess* first = start(env());
  ASSERT_TRUE(waitRunning(first));
  first->kill();  // SIGKILL: nothing is cleaned up
  first->waitForFinished(5000);
  EXPECT_TRUE(QFile::exists(serverPath())) << "expected the socket file to stay behind";

  const auto t0 = std::chrono::steady_clock::now();
  QProcess* second = start(env("no"));  // the default five-second wait
  ASSERT_TRUE(waitRunning(second, 10000)) << second->readAllStandardError().toStdString();
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_LT(waited, std::chrono::seconds(4)) << "the stale lock made the start wait";
  // Its link works: a third start reaches it and is refused.
  QProcess* third = start(env("no", 100));
  EXPECT_EQ(waitExit(third), 0);
  EXPECT_EQ(second->state(), QProcess::Running);
  terminate(second);
  EXPECT_EQ(waitExit(second), 0);
}

TEST_F(KalmoraProcessTest, ExitCode777StartsTheProgramAgain) {
  const QString flag = home.qpath() + "/restart-once";
  ASSERT_TRUE(writeFileBytes(flag, "1"));
  QProcessEnvironment e = env("no", 200);
  e.insert("KALMORA_TEST_RESTART_ONCE", flag);
  QProcess* first = start(e, kHookedProgram);
  const pid_t firstPid = static_cast<pid_t>(first->processId());
  // An exit status has eight bits: 777 arrives as 9.
  EXPECT_EQ(waitExit(first, 15000), kRestartExitCode & 0xFF);
  EXPECT_FALSE(QFile::exists(flag));

  // The new process is not our child; it is found through the guard it holds.
  pid_t next = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        next = holder();
        return next > 0 && next != firstPid;
      },
      10000));
  strays.push_back(next);
  EXPECT_EQ(os::processExePath(next), kHookedProgram.toStdString());
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(serverPath()); }, 5000));
  ASSERT_TRUE(signalProcessOf(home.qpath(), next, SIGTERM));
  EXPECT_TRUE(os::waitForExit(next, std::chrono::milliseconds(10000)));
  EXPECT_EQ(holder(), 0);
}

TEST_F(KalmoraProcessTest, ACrashLeavesOneDumpAndIsTakenByTheNextStart) {
  QProcessEnvironment e = env();
  e.insert("KALMORA_TEST_CRASH", "1");
  QProcess* crashing = start(e, kHookedProgram);
  EXPECT_EQ(waitExit(crashing, 15000), 1);

  const std::string crashDir = home.path() + "/CrashDir";
  std::vector<os::PendingCrash> flagged = os::readPendingCrashes(crashDir);
  ASSERT_EQ(flagged.size(), 1u);
  EXPECT_EQ(flagged[0].kind, "Unhandled");
  QDir days(QString::fromStdString(crashDir));
  const QStringList dayFolders = days.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(dayFolders.size(), 1);
  const QStringList dumps = QDir(days.filePath(dayFolders[0])).entryList(QDir::Files);
  ASSERT_EQ(dumps.size(), 1);
  EXPECT_TRUE(QRegularExpression("^Unhandled-\\d{8}_\\d{6}\\.dmp$").match(dumps[0]).hasMatch())
      << dumps[0].toStdString();
  // The dump names the function that crashed (the program exports its symbols).
  const std::string stack = os::callStackText(flagged[0].dumpPath);
  EXPECT_NE(stack.find("crashForTests"), std::string::npos) << stack;

  // The next start takes the flag and starts a new run.
  QProcess* next = start(env());
  ASSERT_TRUE(waitRunning(next));
  EXPECT_TRUE(os::readPendingCrashes(crashDir).empty());
  QSettings s(ini(), QSettings::IniFormat);
  EXPECT_EQ(s.value("DataAcquision/RecordAppCrash").toInt(), 0);
  terminate(next);
  EXPECT_EQ(waitExit(next), 0);
}

// The shipped program reads neither hook: asked to crash or to restart, it
// keeps running and leaves the restart flag alone.
TEST_F(KalmoraProcessTest, TheShippedProgramHasNoTestHooks) {
  const QString flag = home.qpath() + "/restart-once";
  ASSERT_TRUE(writeFileBytes(flag, "1"));
  QProcessEnvironment e = env();
  e.insert("KALMORA_TEST_CRASH", "1");
  e.insert("KALMORA_TEST_RESTART_ONCE", flag);
  QProcess* p = start(e);
  ASSERT_TRUE(waitRunning(p));
  // Both hooks would act on the first turn of the event loop; give it several.
  EXPECT_FALSE(waitUntil([&] { return p->state() == QProcess::NotRunning; }, 1500));
  EXPECT_TRUE(QFile::exists(flag));
  EXPECT_TRUE(os::readPendingCrashes(home.path() + "/CrashDir").empty());
  terminate(p);
  EXPECT_EQ(waitExit(p), 0);
}

}  // namespace
