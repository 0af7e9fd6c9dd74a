/*
 * Notices when the user stops operating the client and then counts down to a stop message. A mouse
 * source and a keyboard source call onUserActivity, which restarts the idle timer; when that timer
 * runs out, a countdown may start that emits a text on each tick. A third timer mutes activity for
 * a while after it was handled, so a stream of mouse moves costs one reaction. Sources and timers
 * are shared by the watched widgets and stop when the last of them is gone. The clock, the sources
 * and the reminder check come in through Options, with defaults for those left empty.
 */
#include "liveview/mouse_monitor.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "app/client_config.h"
#include "core/log_categories.h"

namespace {

class QtMonitorTimer : public MonitorTimer {
 public:
  QtMonitorTimer() {
    // The connection ends with its sender m_timer, a member, so the lambda cannot run after this
    // object is gone.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (onTimeout) onTimeout();
    });
  }
  void setInterval(int msec) override { m_timer.setInterval(msec); }
  int interval() const override { return m_timer.interval(); }
  void setSingleShot(bool s) override { m_timer.setSingleShot(s); }
  void start() override { m_timer.start(); }
  void stop() override { m_timer.stop(); }
  bool isActive() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

class QtMonitorClock : public MonitorClock {
 public:
  std::unique_ptr<MonitorTimer> makeTimer() override { return std::make_unique<QtMonitorTimer>(); }
};

// Mouse moves or keys in the client's own windows; for the mouse also a
// once-a-second cursor poll. Only the event type is looked at.
class InputActivitySource : public QObject, public ActivitySource {
 public:
  InputActivitySource(ActivityKind kind, MonitorClock* clock) : m_kind(kind) {
    // Only the mouse gets a poll: the event filter sees just the client's own windows, while
    // QCursor::pos() also changes when the pointer moves elsewhere on the screen.
    if (kind == ActivityKind::Mouse && clock != nullptr) {
      m_poll = clock->makeTimer();
      m_poll->setInterval(1000);
      m_poll->onTimeout = [this] {
        const QPoint pos = QCursor::pos();
        if (pos != m_lastCursor) {
          m_lastCursor = pos;
          report();
        }
      };
    }
  }
  ~InputActivitySource() override { remove(); }

  bool install(std::function<void()> onActivity) override {
    if (m_installed) return true;
    // Without an application object there is nothing to filter; m_installed stays false, so a
    // later call can try again.
    if (qApp == nullptr) return false;
    m_onActivity = std::move(onActivity);
    qApp->installEventFilter(this);
    if (m_poll) {
      // Taking the position now keeps the first tick from reporting a move made before the
      // install.
      m_lastCursor = QCursor::pos();
      m_poll->start();
    }
    m_installed = true;
    return true;
  }
  void remove() override {
    if (!m_installed) return;
    if (qApp) qApp->removeEventFilter(this);
    if (m_poll) m_poll->stop();
    m_installed = false;
    m_onActivity = nullptr;
  }
  bool isInstalled() const override { return m_installed; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    // Qt also passes input events through the window object behind the widgets; counting widgets
    // alone leaves those out.
    if (watched->isWidgetType()) {
      if (m_kind == ActivityKind::Mouse && t == QEvent::MouseMove) {
        report();
      } else if (m_kind == ActivityKind::Keyboard && (t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
        report();
      }
    }
    // False lets the event go on to its receiver; the filter only listens.
    return false;
  }

 private:
  void report() {
    if (m_onActivity) m_onActivity();
  }

  ActivityKind m_kind;
  bool m_installed = false;
  std::function<void()> m_onActivity;
  std::unique_ptr<MonitorTimer> m_poll;
  QPoint m_lastCursor;
};

}  // namespace

std::unique_ptr<ActivitySource> makeInputActivitySource(ActivityKind kind, MonitorClock* clock) {
  return std::make_unique<InputActivitySource>(kind, clock);
}

std::unique_ptr<MonitorClock> makeQtMonitorClock() { return std::make_unique<QtMonitorClock>(); }

MouseMonitor* MouseMonitor::getInstance() {
  static MouseMonitor* instance = new MouseMonitor(Options());
  return instance;
}

MouseMonitor::MouseMonitor(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
  // The clock must be set first, because the default mouse source below takes its poll timer from
  // it.
  if (!m_options.clock) m_options.clock = makeQtMonitorClock();
  if (!m_options.mouseSource) m_options.mouseSource = makeInputActivitySource(ActivityKind::Mouse, m_options.clock.get());
  if (!m_options.keyboardSource) {
    m_options.keyboardSource = makeInputActivitySource(ActivityKind::Keyboard, m_options.clock.get());
  }
  // The setting is read at each idle timeout, so a change takes effect without a restart of the
  // monitor.
  if (!m_options.hangUpReminder) m_options.hangUpReminder = [] { return ClientConfig::getInstance()->isHangUpReminder(); };

  m_idleTimer = m_options.clock->makeTimer();
  m_idleTimer->onTimeout = [this] { onMainTimerTimeout(); };
  m_rearmTimer = m_options.clock->makeTimer();
  m_rearmTimer->setSingleShot(true);
  m_rearmTimer->setInterval(kRearmMs);
  m_rearmTimer->onTimeout = [this] { onResetMainTimer(); };
  m_countdownTimer = m_options.clock->makeTimer();
  m_countdownTimer->setInterval(kCountdownTickMs);
  m_countdownTimer->onTimeout = [this] { onCountdownTick(); };
}

MouseMonitor::~MouseMonitor() {
  // The sources' callbacks capture this, so they are dropped before the members they use go away.
  m_options.mouseSource->remove();
  m_options.keyboardSource->remove();
}

QString MouseMonitor::countdownText(int seconds) {
  return tr("Currently no operation, in order to save device power or 4G data,\nwill stop playing after %1 seconds")
      .arg(seconds);
}

QString MouseMonitor::stopText() { return tr("No operation.To save device power or 4G traffic,\n stop playing"); }

// The widgets share one idle timer: each call restarts it, and the latest msec applies to them
// all. A null widget is not listed, yet the timer and the sources still start.
void MouseMonitor::startMonitor(QWidget* widget, int msec) {
  qCDebug(lcLiveView) << "MouseMonitor::startMonitor" << widget;
  bool listed = false;
  for (const QPointer<QWidget>& w : m_watchedWidgets) {
    if (w == widget) listed = true;
  }
  if (!listed && widget != nullptr) {
    m_watchedWidgets.append(QPointer<QWidget>(widget));
    // stopMonitor leaves this connection in place, so UniqueConnection keeps a widget that is
    // started again from being connected twice.
    connect(widget, &QObject::destroyed, this, &MouseMonitor::removeWidget, Qt::UniqueConnection);
  }
  m_activityArmed = true;
  if (m_idleTimer->isActive()) m_idleTimer->stop();
  m_idleTimer->setInterval(msec);
  m_idleTimer->start();
  // A failed install is only logged; the idle timer is already running and goes on without that
  // source.
  if (!m_options.mouseSource->isInstalled() && !m_options.mouseSource->install([this] { onUserActivity(); })) {
    qCCritical(lcLiveView) << "Failed to install mouse hook!";
  }
  if (!m_options.keyboardSource->isInstalled() &&
      !m_options.keyboardSource->install([this] { onUserActivity(); })) {
    qCCritical(lcLiveView) << "Failed to install Keyboard hook!";
  }
}

void MouseMonitor::stopMonitor(QWidget* widget, bool all) {
  qCDebug(lcLiveView) << "MouseMonitor::stopMonitor" << widget;
  if (all) {
    m_watchedWidgets.clear();
  } else {
    for (int i = 0; i < m_watchedWidgets.size(); ++i) {
      if (m_watchedWidgets[i] == widget) {
        m_watchedWidgets.removeAt(i);
        break;
      }
    }
  }
  tearDownWhenEmpty();
}

void MouseMonitor::removeWidget(QObject* widget) {
  for (int i = m_watchedWidgets.size() - 1; i >= 0; --i) {
    // A QPointer to a widget being destroyed already reads null.
    if (m_watchedWidgets[i].isNull() || m_watchedWidgets[i].data() == widget) m_watchedWidgets.removeAt(i);
  }
  tearDownWhenEmpty();
}

void MouseMonitor::tearDownWhenEmpty() {
  for (int i = m_watchedWidgets.size() - 1; i >= 0; --i) {
    if (m_watchedWidgets[i].isNull()) m_watchedWidgets.removeAt(i);
  }
  if (!m_watchedWidgets.isEmpty()) return;
  m_options.mouseSource->remove();
  m_options.keyboardSource->remove();
  if (m_countdownTimer->isActive()) m_countdownTimer->stop();
  if (m_rearmTimer->isActive()) m_rearmTimer->stop();
  if (m_idleTimer->isActive()) m_idleTimer->stop();
  // With this cleared, a late call of onUserActivity does nothing until startMonitor arms it
  // again.
  m_activityArmed = false;
}

// Handles the first activity and ignores the rest until m_rearmTimer fires after kRearmMs. The
// idle time therefore counts from the last handled activity, not from the very last move.
// sigClearMessage goes out only while a countdown is running.
void MouseMonitor::onUserActivity() {
  if (!m_activityArmed) return;
  m_activityArmed = false;
  emit sigMouseMove();
  if (m_countdownTimer->isActive()) {
    m_countdownTimer->stop();
    emit sigClearMessage();
  }
  if (m_rearmTimer->isActive()) m_rearmTimer->stop();
  m_rearmTimer->start();
  if (m_idleTimer->isActive()) m_idleTimer->stop();
  m_idleTimer->start();
}

void MouseMonitor::onResetMainTimer() { m_activityArmed = true; }

// sigMouseStopped is emitted whatever the reminder setting says; the setting decides only about
// the countdown.
void MouseMonitor::onMainTimerTimeout() {
  emit sigMouseStopped();
  if (m_options.hangUpReminder()) {
    m_countdown = kCountdownStart;
    m_countdownTimer->start();
  }
}

void MouseMonitor::onCountdownTick() {
  // The count drops before it is shown: were kCountdownStart 10, the ticks would show 9 down to 1,
  // and the tenth would stop the timer and send stopText with stop set to true.
  --m_countdown;
  bool stop = false;
  if (m_countdown != 0) {
    m_message = countdownText(m_countdown);
  } else {
    m_countdownTimer->stop();
    m_message = stopText();
    stop = true;
  }
  emit sigShowMessage(m_message, stop);
}
