// The idle monitor's state machine on a test clock, and its Linux input
// sources on real widget events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "clienttesting/monitor_test_clock.h"
#include "liveview/mouse_monitor.h"

namespace {

using TestClock = clienttesting::MonitorTestClock;

// A hand-driven input source. fire() reaches the monitor only between install() and remove(), as
// the callback stays stored after removal but the installed flag blocks it.
class FakeSource : public ActivitySource {
 public:
  bool install(std::function<void()> cb) override {
    if (fail) return false;
    onActivity = std::move(cb);
    installed = true;
    return true;
  }
  void remove() override { installed = false; }
  bool isInstalled() const override { return installed; }
  void fire() {
    if (installed && onActivity) onActivity();
  }
  bool fail = false;
  bool installed = false;
  std::function<void()> onActivity;
};

// In milliseconds, like the test clock: 15 minutes.
constexpr int kIdle = 900000;

// Builds a monitor around a test clock and two fake sources. The raw pointers are taken before
// ownership moves into the options, so they are valid only while the monitor keeps those objects.
// pane is declared last and is therefore destroyed before the monitor.
struct MonitorFixture {
  explicit MonitorFixture(bool reminder = true) {
    MouseMonitor::Options o;
    auto c = std::make_unique<TestClock>();
    clock = c.get();
    o.clock = std::move(c);
    auto m = std::make_unique<FakeSource>();
    auto k = std::make_unique<FakeSource>();
    mouse = m.get();
    keys = k.get();
    o.mouseSource = std::move(m);
    o.keyboardSource = std::move(k);
    // Reads the flag when called, not when the monitor is built.
    o.hangUpReminder = [this] { return reminderOn; };
    reminderOn = reminder;
    monitor = std::make_unique<MouseMonitor>(std::move(o));
  }
  TestClock* clock;
  FakeSource* mouse;
  FakeSource* keys;
  bool reminderOn = true;
  std::unique_ptr<MouseMonitor> monitor;
  QWidget pane;
};

TEST(MouseMonitor, CountdownAfterTheIdlePeriod) {
  MonitorFixture f;
  QSignalSpy stopped(f.monitor.get(), &MouseMonitor::sigMouseStopped);
  QSignalSpy show(f.monitor.get(), &MouseMonitor::sigShowMessage);
  f.monitor->startMonitor(&f.pane, kIdle);
  EXPECT_TRUE(f.mouse->installed && f.keys->installed);
  f.clock->advance(kIdle - 1);
  EXPECT_EQ(stopped.count(), 0);
  f.clock->advance(1);
  EXPECT_EQ(stopped.count(), 1);
  f.clock->advance(1000);
  ASSERT_EQ(show.count(), 1);
  // The first message comes one second after the timeout and already says 15. Messages then follow
  // each second down to 1, fifteen in all, and the sixteenth is the stop text with its flag set to
  // true.
  EXPECT_EQ(show.at(0).at(0).toString(), MouseMonitor::countdownText(15));
  EXPECT_FALSE(show.at(0).at(1).toBool());
  f.clock->advance(14000);
  ASSERT_EQ(show.count(), 15);
  EXPECT_EQ(show.at(14).at(0).toString(), MouseMonitor::countdownText(1));
  f.clock->advance(1000);  // 16 s after the idle timeout
  ASSERT_EQ(show.count(), 16);
  EXPECT_EQ(show.at(15).at(0).toString(), MouseMonitor::stopText());
  EXPECT_TRUE(show.at(15).at(1).toBool());
  EXPECT_FALSE(f.monitor->isCountingDown());
  EXPECT_TRUE(MouseMonitor::countdownText(1).contains("after 1 seconds"));
}

TEST(MouseMonitor, ReminderOffGivesOnlyTheStoppedSignal) {
  MonitorFixture f(false);
  QSignalSpy stopped(f.monitor.get(), &MouseMonitor::sigMouseStopped);
  QSignalSpy show(f.monitor.get(), &MouseMonitor::sigShowMessage);
  f.monitor->startMonitor(&f.pane, kIdle);
  // Two idle periods give two stopped signals, so the idle timer starts again by itself. The extra
  // 20 seconds outlast a 16 second countdown, which would have shown messages had one begun.
  f.clock->advance(2 * kIdle + 20000);
  EXPECT_EQ(stopped.count(), 2);
  EXPECT_EQ(show.count(), 0);
}

TEST(MouseMonitor, InputIsHandledOncePerEightSecondsAndRestartsTheIdlePeriod) {
  MonitorFixture f;
  QSignalSpy moved(f.monitor.get(), &MouseMonitor::sigMouseMove);
  QSignalSpy stopped(f.monitor.get(), &MouseMonitor::sigMouseStopped);
  f.monitor->startMonitor(&f.pane, kIdle);
  f.clock->advance(300000);
  f.mouse->fire();
  f.clock->advance(3000);
  f.keys->fire();  // ignored: not re-armed yet
  EXPECT_EQ(moved.count(), 1);
  // 3000 + 899999 - 2999 - 1 ms after the handled mouse input is one short of the idle period. Had
  // the ignored key restarted it, the signal would come 3000 ms later than expected here.
  f.clock->advance(kIdle - 3001);
  EXPECT_EQ(stopped.count(), 0);  // the idle period runs from the handled input
  f.clock->advance(1);
  EXPECT_EQ(stopped.count(), 1);
  f.keys->fire();  // re-armed long ago
  EXPECT_EQ(moved.count(), 2);
}

TEST(MouseMonitor, InputDuringTheCountdownClearsIt) {
  MonitorFixture f;
  QSignalSpy clear(f.monitor.get(), &MouseMonitor::sigClearMessage);
  QSignalSpy show(f.monitor.get(), &MouseMonitor::sigShowMessage);
  QSignalSpy moved(f.monitor.get(), &MouseMonitor::sigMouseMove);
  f.monitor->startMonitor(&f.pane, kIdle);
  f.clock->advance(kIdle + 5000);
  EXPECT_TRUE(f.monitor->isCountingDown());
  f.mouse->fire();
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(clear.count(), 1);
  EXPECT_FALSE(f.monitor->isCountingDown());
  // Messages from the interrupted countdown are already in the spy, so later checks compare
  // against this number.
  const int shown = show.count();
  f.clock->advance(kIdle - 1);
  EXPECT_EQ(show.count(), shown);
  // One millisecond completes the idle period and the other 1000 reach the first message of the
  // new countdown.
  f.clock->advance(1001);  // a new countdown from 16 after a full period
  ASSERT_EQ(show.count(), shown + 1);
  EXPECT_EQ(show.last().at(0).toString(), MouseMonitor::countdownText(15));
}

TEST(MouseMonitor, InputAfterTheStopMessageOnlyMoves) {
  MonitorFixture f;
  QSignalSpy clear(f.monitor.get(), &MouseMonitor::sigClearMessage);
  QSignalSpy moved(f.monitor.get(), &MouseMonitor::sigMouseMove);
  f.monitor->startMonitor(&f.pane, kIdle);
  // Exactly when the stop text is sent. The countdown is over by then, so input has nothing left
  // to clear.
  f.clock->advance(kIdle + 16000);
  f.keys->fire();
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(clear.count(), 0);
}

TEST(MouseMonitor, RegistrationAndTheLastOneOut) {
  MonitorFixture f;
  QSignalSpy clear(f.monitor.get(), &MouseMonitor::sigClearMessage);
  QWidget other;
  f.monitor->startMonitor(&f.pane, kIdle);
  // Registering the same widget twice keeps one entry, so a single stopMonitor() is enough to drop
  // it.
  f.monitor->startMonitor(&f.pane, kIdle);
  EXPECT_EQ(f.monitor->watchedCount(), 1);
  f.monitor->startMonitor(&other, kIdle);
  f.clock->advance(kIdle + 3000);
  f.monitor->startMonitor(&other, kIdle);  // a registration does not cancel the countdown
  EXPECT_TRUE(f.monitor->isCountingDown());
  f.monitor->stopMonitor(&f.pane, false);
  // The sources are shared by all watched widgets and stay installed while one is left.
  EXPECT_TRUE(f.mouse->installed);
  f.monitor->stopMonitor(&other, false);
  EXPECT_FALSE(f.mouse->installed || f.keys->installed);
  // Removing the last widget has to stop the countdown, the idle timer and the re-arming together,
  // or a timer could still signal with nobody watching.
  EXPECT_FALSE(f.monitor->isCountingDown() || f.monitor->isIdleTimerActive() || f.monitor->isArmed());
  EXPECT_EQ(clear.count(), 0);
  f.monitor->startMonitor(&f.pane, kIdle);
  // A null widget drops all registrations at once.
  f.monitor->stopMonitor(nullptr, true);
  EXPECT_EQ(f.monitor->watchedCount(), 0);
  EXPECT_FALSE(f.mouse->installed);
}

TEST(MouseMonitor, DestroyedWidgetsLeaveTheList) {
  MonitorFixture f;
  // Allocated on the heap so that it can be destroyed in mid-test. No stopMonitor() call is made:
  // the destruction alone must remove the entry and, as it was the last, the sources.
  auto* gone = new QWidget;
  f.monitor->startMonitor(gone, kIdle);
  EXPECT_TRUE(f.mouse->installed);
  delete gone;
  EXPECT_EQ(f.monitor->watchedCount(), 0);
  EXPECT_FALSE(f.mouse->installed);
}

TEST(MouseMonitor, ASourceThatFailsLeavesTheOtherRunning) {
  MonitorFixture f;
  // Setting this after the monitor is built still works, because the sources are installed by
  // startMonitor().
  f.mouse->fail = true;
  QSignalSpy stopped(f.monitor.get(), &MouseMonitor::sigMouseStopped);
  f.monitor->startMonitor(&f.pane, kIdle);
  EXPECT_FALSE(f.mouse->installed);
  EXPECT_TRUE(f.keys->installed);
  f.clock->advance(kIdle);
  EXPECT_EQ(stopped.count(), 1);
}

// The Linux sources: mouse moves and keys count, clicks and wheels do not, and
// only the event type is read.
TEST(MouseMonitorSources, EventFilterCountsMovesAndKeysOnly) {
  // Declared ahead of the sources, which hold its address, so it outlives them.
  TestClock clock;
  int mouseHits = 0;
  int keyHits = 0;
  auto mouse = makeInputActivitySource(ActivityKind::Mouse, &clock);
  auto keys = makeInputActivitySource(ActivityKind::Keyboard, &clock);
  // The callbacks only count. sendEvent() delivers before it returns, so the totals can be checked
  // at once, and the widget need not be shown.
  ASSERT_TRUE(mouse->install([&] { ++mouseHits; }));
  ASSERT_TRUE(keys->install([&] { ++keyHits; }));
  QWidget w;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &wheel);
  EXPECT_EQ(mouseHits, 0);
  QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &move);
  EXPECT_EQ(mouseHits, 1);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(&w, &key);
  EXPECT_EQ(keyHits, 1);
  mouse->remove();
  keys->remove();
  // The same stack events are sent again, which is allowed because sendEvent() does not take
  // ownership. With the sources removed, neither total may rise.
  QApplication::sendEvent(&w, &move);
  QApplication::sendEvent(&w, &key);
  EXPECT_EQ(mouseHits, 1);
  EXPECT_EQ(keyHits, 1);
}

}  // namespace
