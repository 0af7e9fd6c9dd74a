// The one test main as a program meets it: its start steps ran in phase and
// rank order around the application object, and the one wait delivers the
// events of the waiting thread.
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
