/*
 * Checks the timers that fire from the shared TTimerManager thread, and the process-wide signal
 * hub ModuleSignalCtrl. A started timer is listed with the manager, which emits signalTimeout with
 * the elapsed milliseconds. Handlers connected directly run on the manager's thread, so they
 * report through atomics, while queued ones need the main thread to process events. Manager and
 * hub outlive each case, so cases restore what they change or, for the close signal, run in
 * another process.
 */
#include "core/module_signal_ctrl.h"
#include "core/ttimer.h"

#include "testenv/wait_until.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A start value of zero or less keeps the stored interval, and a positive one replaces it for
// later starts too: after start(15000), start(-1) still gives 15000. setRepeat also sets the
// interval, so start(0) then uses 5000.
TEST(TTimer, IntervalRules) {
  TTimer t(10000);
  EXPECT_FALSE(t.isActive());
  t.stop();  // never started: only the flag
  EXPECT_FALSE(t.isActive());
  t.start(-1);
  EXPECT_EQ(t.interval(), 10000);
  t.start(0);
  EXPECT_EQ(t.interval(), 10000);
  t.start(15000);
  t.start(-1);
  EXPECT_EQ(t.interval(), 15000);
  t.setRepeat(5000);
  t.start(0);
  EXPECT_EQ(t.interval(), 5000);
  EXPECT_TRUE(t.isActive());
  EXPECT_TRUE(TTimerManager::getInstance().isListed(&t));
  t.stop();
  EXPECT_FALSE(TTimerManager::getInstance().isListed(&t));
}

TEST(TTimer, SingleShotFiresOnceNoEarlierThanItsInterval) {
  TTimer t(30);
  std::atomic<int> fired{0};
  std::atomic<int> reported{0};
  QObject::connect(&t, &TTimer::signalTimeout, &t, [&](int ms) {
    // Stored before the count goes up, so once the waiting thread sees fired above 0 the elapsed
    // time is already there.
    reported = ms;
    ++fired;
  }, Qt::DirectConnection);
  t.start();
  t.start();  // a second start only restarts the countdown
  ASSERT_TRUE(waitUntil([&] { return fired.load() > 0; }));
  EXPECT_GE(reported.load(), 30);
  // The handler may still be returning at this point, so a single-shot timer has to turn inactive
  // before it emits.
  EXPECT_FALSE(t.isActive());
  // More than two further intervals, long enough for a wrong second shot to show.
  QThread::msleep(80);
  EXPECT_EQ(fired.load(), 1);
  EXPECT_FALSE(TTimerManager::getInstance().isListed(&t));
}

TEST(TTimer, ZeroIntervalFiresInTheNextPass) {
  TTimer t(0);
  std::atomic<int> fired{0};
  QObject::connect(&t, &TTimer::signalTimeout, &t, [&](int) { ++fired; }, Qt::DirectConnection);
  t.start();
  ASSERT_TRUE(waitUntil([&] { return fired.load() == 1; }, 2000));
}

TEST(TTimer, RepeatZeroKeepsFiring) {
  TTimer t(5);
  // Zero is a real repeat period here, not a way to switch repeating off: the timer fires again
  // and again and stays listed until it is stopped.
  t.setRepeat(0);
  std::atomic<int> fired{0};
  QObject::connect(&t, &TTimer::signalTimeout, &t, [&](int ms) { ++fired; }, Qt::DirectConnection);
  t.start();
  ASSERT_TRUE(waitUntil([&] { return fired.load() >= 5; }));
  EXPECT_TRUE(t.isActive());
  EXPECT_TRUE(TTimerManager::getInstance().isListed(&t));
  t.stop();
}

TEST(TTimer, QueuedReceiverGetsItOnItsOwnThread) {
  TTimer t(5);
  QObject receiver;
  std::atomic<bool> onMain{false};
  std::atomic<int> fired{0};
  // No connection type is given and the receiver lives on the main thread, so an emission from the
  // timer thread is queued and the handler runs when the main thread processes events.
  QObject::connect(&t, &TTimer::signalTimeout, &receiver, [&](int) {
    onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    ++fired;
  });
  t.start();
  ASSERT_TRUE(waitUntil([&] { return fired.load() == 1; }));
  EXPECT_TRUE(onMain.load());
}

TEST(TTimer, HandlerMayStartAndStopTimers) {
  // A direct handler runs on the timer thread; it re-arms itself, arms another
  // timer and stops a third: nothing may deadlock.
  TTimer self(2), other(2), third(100000);
  third.start();
  std::atomic<int> selfCount{0}, otherCount{0};
  QObject::connect(&self, &TTimer::signalTimeout, &self, [&](int) {
    ++selfCount;
    // Re-arms after shots 1 to 4 and not after the fifth, so selfCount settles at exactly 5.
    if (selfCount < 5) self.start();
    // Each call may restart a countdown that has not yet ended, so the number of shots from this
    // timer is not fixed and the test asks for at least one.
    other.start(2);
    third.stop();
  }, Qt::DirectConnection);
  QObject::connect(&other, &TTimer::signalTimeout, &other, [&](int) { ++otherCount; }, Qt::DirectConnection);
  self.start();
  ASSERT_TRUE(waitUntil([&] { return selfCount.load() == 5 && otherCount.load() >= 1; }));
  EXPECT_FALSE(third.isActive());
  EXPECT_FALSE(TTimerManager::getInstance().isListed(&third));
}

// Both timers are due at once, so the manager may have collected them together when the first
// handler deletes the second. The manager must not touch the deleted timer afterwards.
TEST(TTimer, HandlerMayDeleteTimers) {
  auto* victim = new TTimer(0);
  auto* killer = new TTimer(0);
  std::atomic<int> victimFired{0};
  std::atomic<bool> done{false};
  QObject::connect(victim, &TTimer::signalTimeout, victim, [&](int) { ++victimFired; }, Qt::DirectConnection);
  QObject::connect(killer, &TTimer::signalTimeout, killer, [&](int) {
    delete victim;  // may be later in the same batch
    done = true;
  }, Qt::DirectConnection);
  // Started first, so that its handler is likely to run while the victim is still waiting for its
  // turn.
  killer->start();
  victim->start();
  ASSERT_TRUE(waitUntil([&] { return done.load(); }));
  QThread::msleep(20);
  // The victim may fire once before it is deleted or not at all, as the two threads interleave
  // differently from run to run.
  EXPECT_LE(victimFired.load(), 1);
  // Deleted here, outside its own handler, once the pause has given that handler time to return.
  delete killer;
}

// The destructor, called on the main thread, must wait for a handler still running on the timer
// thread and let no new one begin. The race depends on timing, so it is tried 20 times.
TEST(TTimer, DestroyingFromAnotherThreadWaitsForTheEmission) {
  for (int round = 0; round < 20; ++round) {
    auto* t = new TTimer(0);
    t->setRepeat(0);
    std::atomic<bool> inHandler{false};
    std::atomic<bool> afterDelete{false};
    std::atomic<bool> lateCall{false};
    QObject::connect(t, &TTimer::signalTimeout, t, [&](int) {
      // Checked on entry: a call that starts once afterDelete is set means that the timer emitted
      // after its destructor had returned.
      if (afterDelete) lateCall = true;
      inHandler = true;
      // Keeps the handler busy long enough for the delete to arrive in the middle of an emission.
      QThread::usleep(200);
    }, Qt::DirectConnection);
    t->start();
    ASSERT_TRUE(waitUntil([&] { return inHandler.load(); }));
    delete t;
    afterDelete = true;
    QThread::msleep(3);
    EXPECT_FALSE(lateCall.load());
  }
}

// The tick starts at 0xFFFFFFD7, so a timer of 80 ms is due at 0x27 (39) after the wrap. Unsigned
// subtraction still gives 0x27 - 0xFFFFFFD7 = 80, whereas a plain comparison of the two ticks
// would find it overdue at once.
TEST(TTimer, CountdownAcrossTheTickWrap) {
  // A tick that starts 40 ms before the 32-bit wrap and then follows real time.
  const uint32_t base = 0xFFFFFFFFu - 40u;
  auto realMs = [] {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
  };
  // Real time itself, not the manager's tick: another test may have left a
  // tick source of its own installed.
  const uint32_t real0 = realMs();
  // Captures by value, because the manager goes on calling the function after this statement.
  TTimerManager::setTickSource([=] { return base + (realMs() - real0); });
  TTimer t(80);
  // Starts at -1 so that a reported time of 0 would still count as a shot and fail the check
  // below.
  std::atomic<int> reported{-1};
  QObject::connect(&t, &TTimer::signalTimeout, &t, [&](int ms) { reported = ms; }, Qt::DirectConnection);
  t.start();
  // Confirms that the countdown began before the wrap; otherwise the case would prove nothing.
  EXPECT_GT(t.startTick(), 0xFFFFFF00u);
  ASSERT_TRUE(waitUntil([&] { return reported.load() >= 0; }));
  EXPECT_GE(reported.load(), 80);
  EXPECT_LT(reported.load(), 2000);
  // The tick source is shared by the whole process, so the replacement is taken out for the cases
  // that follow.
  TTimerManager::setTickSource(nullptr);
}

TEST(TTimer, ManagerLivesOnTheMainThread) {
  TTimerManager* fromWorker = nullptr;
  // When this case runs alone, this is the first use of the manager, and it comes from a worker.
  // The object must belong to the main thread all the same. The join makes the pointer ready to
  // read.
  std::thread([&] { fromWorker = &TTimerManager::getInstance(); }).join();
  ASSERT_NE(fromWorker, nullptr);
  EXPECT_EQ(fromWorker, &TTimerManager::getInstance());
  EXPECT_EQ(fromWorker->thread(), QCoreApplication::instance()->thread());
}

// The close signal ends the process-wide manager until resume(), so the case
// runs in a process of its own (the test program started again for it alone):
// every other case of this program needs the manager running.
TEST(TTimerDeathTest, NothingFiresAfterTheCloseSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child process, so its checks are gathered in ok and leave as the exit
  // code, 0 or 1. It first waits for polling, so that the close signal meets a running thread.
  // Output is flushed by hand because std::_Exit ends the process without destructors or exit
  // handlers, while the resumed timer thread is still running.
  EXPECT_EXIT(
      {
        TTimerManager& m = TTimerManager::getInstance();
        bool ok = waitUntil([&] { return m.isPolling(); });
        emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString());
        ok = ok && waitUntil([&] { return m.isFinished(); });
        TTimer t(0);
        std::atomic<int> fired{0};
        QObject::connect(&t, &TTimer::signalTimeout, &t, [&](int) { ++fired; }, Qt::DirectConnection);
        t.start();
        QThread::msleep(30);
        ok = ok && fired.load() == 0;
        m.slotCloseApp();  // the thread has ended: returns at once
        // A new run of the client in this process starts it again, and the
        // timer armed before fires.
        m.resume();
        ok = ok && waitUntil([&] { return fired.load() == 1; });
        std::fflush(stdout);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ModuleSignalCtrl, OneInstanceFromEveryThread) {
  ModuleSignalCtrl* a = ModuleSignalCtrl::getInstance();
  ModuleSignalCtrl* b = nullptr;
  std::thread([&] { b = ModuleSignalCtrl::getInstance(); }).join();
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a->metaObject()->className(), "ModuleSignalCtrl");
  EXPECT_EQ(a->thread(), QCoreApplication::instance()->thread());
  // Signal indexes follow the declaration order.
  const QMetaObject* mo = a->metaObject();
  // methodOffset skips the methods inherited from QObject, so base + i is the i-th signal declared
  // in the class itself. A signal inserted or moved among these nine shifts the later indexes and
  // fails the loop.
  const int base = mo->methodOffset();
  const char* names[] = {"signalSetDevNameSynDevOSD", "signalSDKSearchDeviceCallback",
                         "signalStopManualRecord", "signalPingUserCenterDomainResult", "signalPausePlay",
                         "signalSkipPlay", "signalDevice4GPurchased", "signalCloseApp",
                         "signalLowPowerDeviceSleep"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(mo->method(base + i).name(), QByteArray(names[i]));
}

TEST(ModuleSignalCtrl, QueuedFromAnotherThreadAndUniqueConnections) {
  ModuleSignalCtrl* hub = ModuleSignalCtrl::getInstance();
  emit hub->signalSkipPlay(1, 2.0);  // nobody listens: nothing happens
  QObject receiver;
  std::atomic<int> calls{0};
  std::atomic<bool> onMain{false};
  auto conn = QObject::connect(hub, &ModuleSignalCtrl::signalDevice4GPurchased, &receiver,
                               [&](const QString& sn, const QString& id) {
                                 // Set before calls goes up, so the waiting code reads it only
                                 // after it has its value.
                                 onMain = QThread::currentThread() == receiver.thread();
                                 if (sn == "x" && id == "y") ++calls;
                               });
  // The emission returns once the call is queued with copies of both strings, so the worker can
  // end before the handler has run on the main thread.
  std::thread([&] { emit hub->signalDevice4GPurchased(QStringLiteral("x"), QStringLiteral("y")); }).join();
  ASSERT_TRUE(waitUntil([&] { return calls.load() == 1; }));
  EXPECT_TRUE(onMain.load());
  QObject::disconnect(conn);
  emit hub->signalDevice4GPurchased(QStringLiteral("x"), QStringLiteral("y"));
  // Runs whatever might still be queued, so that an unchanged count really means the connection is
  // gone.
  QCoreApplication::processEvents();
  EXPECT_EQ(calls.load(), 1);

  struct Bar : QObject {
    int stops = 0;
    void onStop() { ++stops; }
  } bar;
  // Member functions are used because Qt can recognise a repeated connection only for those, not
  // for lambdas. The second connect is refused, and one emission gives one call.
  QObject::connect(hub, &ModuleSignalCtrl::signalStopManualRecord, &bar, &Bar::onStop, Qt::UniqueConnection);
  QObject::connect(hub, &ModuleSignalCtrl::signalStopManualRecord, &bar, &Bar::onStop, Qt::UniqueConnection);
  emit hub->signalStopManualRecord();
  // No wait is needed: sender and receiver share the main thread, so the slot has run by the time
  // emit returns.
  EXPECT_EQ(bar.stops, 1);
}

}  // namespace
