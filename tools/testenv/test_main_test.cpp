// The one test main as a program meets it: its start steps ran in phase and
// rank order around the application object, and the one wait delivers the
// events of the waiting thread.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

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
