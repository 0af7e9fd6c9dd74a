// The one test main as a program meets it: its start steps ran in phase and
// rank order around the application object, and the one wait delivers the
// events of the waiting thread.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "testenv/run_folders.h"
#include "testenv/test_main.h"
#include "testenv/wait_until.h"

namespace {

std::string g_order;
bool g_appBeforeFirstStep = true;

const testenv::StartStep kLate(testenv::StartPhase::AfterApplication, [](int&, char**) {
  g_order += QCoreApplication::instance() ? "L" : "l";
}, 5);
const testenv::StartStep kEarly(testenv::StartPhase::AfterApplication, [](int&, char**) {
  g_order += QCoreApplication::instance() ? "E" : "e";
}, -5);
const testenv::StartStep kBefore(testenv::StartPhase::BeforeApplication, [](int&, char**) {
  g_appBeforeFirstStep = QCoreApplication::instance() != nullptr;
  g_order += "B";
});

TEST(TestMain, StepsRanByPhaseAndRankAroundTheApplication) {
  EXPECT_EQ(g_order, "BEL");
  EXPECT_FALSE(g_appBeforeFirstStep);
  EXPECT_TRUE(QCoreApplication::instance());
}

TEST(TestMain, TheWaitDeliversQueuedEventsAndTimers) {
  bool fired = false;
  QTimer::singleShot(30, [&] { fired = true; });
  EXPECT_TRUE(waitUntil([&] { return fired; }, 2000));
  bool queued = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { queued = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(waitUntil([&] { return queued; }, 2000));
}

TEST(TestMain, TheWaitEndsAtItsDeadline) {
  int looks = 0;
  EXPECT_FALSE(waitUntil([&] { return ++looks < 0; }, 50));
  EXPECT_GT(looks, 2);
  // A condition that comes true on another thread is seen without events.
  std::atomic<bool> done{false};
  std::thread t([&] { done = true; });
  EXPECT_TRUE(waitUntil([&] { return done.load(); }, 2000));
  t.join();
}

// What a test writes to the temporary folder (pictures, scratch files, the
// logs of the programs it starts) lies in the run's own folder and goes with
// it: two copies of a suite never meet there and nothing piles up in /tmp.
TEST(TestEnv, TheTemporaryFolderIsInsideTheRunsFolder) {
  const QString runDir = qEnvironmentVariable("KALMORA_TEST_RUN_DIR");
  ASSERT_FALSE(runDir.isEmpty());
  EXPECT_EQ(qEnvironmentVariable("TMPDIR"), runDir + "/tmp");
  EXPECT_EQ(QDir::tempPath(), runDir + "/tmp");
  EXPECT_TRUE(QFileInfo(QDir::tempPath()).isDir());
}

// A run of this program killed by a signal leaves its folder; the next run
// of the program removes it, and only it: another run still going keeps its
// own. The runs here use a temporary folder of this case's.
TEST(TestEnv, AKilledRunsFolderGoesWithTheNextRunOfTheProgram) {
  QTemporaryDir parent;
  ASSERT_TRUE(parent.isValid());
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("TMPDIR", parent.path());
  e.remove("KALMORA_TEST_RUN_DIR");  // runs of their own, not nested in this one's
  e.remove("KALMORA_TEST_RUN_PID");
  auto waiting = [&](QProcess& p) {
    p.setProcessEnvironment(e);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=TestEnv.DISABLED_WaitsUntilKilled"});
    QByteArray said;
    const bool ready = waitUntil([&] {
      said += p.readAllStandardOutput();
      const int at = said.indexOf("run folder ");
      return (at >= 0 && said.indexOf('\n', at) > at) || p.state() == QProcess::NotRunning;
    }, 20000);
    const int at = said.indexOf("run folder ");
    EXPECT_TRUE(ready && at >= 0) << "the run did not say its folder: " << said.toStdString();
    return at < 0 ? QString() : QString::fromLocal8Bit(said.mid(at + 11, said.indexOf('\n', at) - at - 11));
  };
  QProcess killed, running;
  const QString killedDir = waiting(killed);
  ASSERT_FALSE(killedDir.isEmpty());
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished(10000));
  ASSERT_TRUE(QFileInfo(killedDir).isDir()) << "a killed run removed its folder";
  const QString runningDir = waiting(running);
  ASSERT_FALSE(runningDir.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(killedDir)) << killedDir.toStdString() << " is left after the next run";
  EXPECT_TRUE(QFileInfo(runningDir).isDir());
  // Another run's start leaves the running one's folder alone.
  QProcess next;
  next.setProcessEnvironment(e);
  next.start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
  ASSERT_TRUE(next.waitForFinished(20000));
  EXPECT_TRUE(QFileInfo(runningDir).isDir()) << "a running run's folder was removed";
  running.kill();
  running.waitForFinished(10000);
}

// What counts as a left run folder: one of this program whose owner file's
// lock nobody holds; nothing else named like one.
TEST(TestEnv, OnlyRunFoldersOfThisProgramWhoseOwnerHasGoneAreRemoved) {
  QTemporaryDir parent;
  ASSERT_TRUE(parent.isValid());
  const std::string root = parent.path().toStdString();
  auto folder = [&](const char* name, const char* owner) {
    const QString path = parent.path() + "/" + name;
    EXPECT_TRUE(QDir().mkpath(path + "/home/picture"));
    if (owner) {
      QFile f(path + "/owner");
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(owner);
    }
    return path;
  };
  const QString gone = folder("kalmora-test-gone01", "pid=999999\nprogram=unit_prog\n");
  ::chmod((gone + "/home").toUtf8().constData(), 0500);  // a folder a test made read-only
  const QString live = folder("kalmora-test-live01", "pid=1\nprogram=unit_prog\n");
  const QString other = folder("kalmora-test-other1", "pid=999999\nprogram=another_prog\n");
  const QString bare = folder("kalmora-test-bare01", nullptr);
  const QString unrelated = folder("unrelated-gone01", "pid=999999\nprogram=unit_prog\n");
  ASSERT_EQ(::symlink(other.toUtf8().constData(), (parent.path() + "/kalmora-test-link01").toUtf8().constData()), 0);
  const int held = ::open((live + "/owner").toUtf8().constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(testenv::removeLeftRunFolders(root, "unit_prog"), std::vector<std::string>({gone.toStdString()}));
  EXPECT_FALSE(QFileInfo::exists(gone));
  for (const QString& kept : {live, other, bare, unrelated, parent.path() + "/kalmora-test-link01"})
    EXPECT_TRUE(QFileInfo::exists(kept + "/home/picture")) << kept.toStdString();
  ::close(held);
  EXPECT_EQ(testenv::removeLeftRunFolders(root, "unit_prog"), std::vector<std::string>({live.toStdString()}));
}

// Run by the case above only: says its run folder and waits to be killed.
TEST(TestEnv, DISABLED_WaitsUntilKilled) {
  std::printf("run folder %s\n", std::getenv("KALMORA_TEST_RUN_DIR"));
  std::fflush(stdout);
  for (;;) ::pause();
}

// gtest's "threadsafe" death test starts the program again for the case, and
// that run ends with _exit (its own removal never runs): its run folder is made
// inside this program's, which is removed with everything in it at the end.
TEST(TestEnvDeathTest, ARunOfTheProgramStartedForADeathTestKeepsItsFolderInsideThisOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* own = std::getenv("KALMORA_TEST_RUN_DIR");
  ASSERT_TRUE(own && *own);
  const QString runDir = QString::fromLocal8Bit(own);
  EXPECT_EXIT(
      {
        // The started run's own folder lies in a run folder, not in the temp folder.
        const QFileInfo mine(QString::fromLocal8Bit(std::getenv("KALMORA_TEST_RUN_DIR")));
        const bool nested = mine.fileName().startsWith("kalmora-test-") &&
                            QFileInfo(mine.path()).fileName().startsWith("kalmora-test-") &&
                            qEnvironmentVariable("KALMORA_HOME").startsWith(mine.filePath() + "/");
        std::_Exit(nested ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  const QStringList left = QDir(runDir).entryList({"kalmora-test-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
  EXPECT_FALSE(left.isEmpty()) << "the started run's folder is not in " << runDir.toStdString();
}

}  // namespace
