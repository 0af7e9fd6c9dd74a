#pragma once
// MouseMonitor: the idle stop of battery-powered and 4G devices.
//
// Live panes and playback views of such devices register while they play.
// While at least one is registered the monitor watches user input; after an
// idle period (15 minutes as the callers register) without input it emits
// sigMouseStopped and, when the hang-up reminder setting is on, counts down
// 16 seconds with sigShowMessage (15 ... 1, then the stop message with
// isStopPlaying true). Input during the countdown ends it with sigClearMessage.
// Input is handled at most once per 8 seconds (the re-arm timer).
//
// Input sources on Linux (in place of desktop-wide input hooks):
//  - the mouse source: an application-wide event filter for mouse moves in
//    the client's own windows, plus a once-a-second poll of the cursor
//    position, which also sees movement over other programs' windows;
//  - the keyboard source: the same event filter for key presses and releases
//    in the client's own windows.
// Only the fact that input happened is used: no key code, text or position is
// read, logged or stored. Clicks and wheel turns without movement do not count.
//
// Timers come from a MonitorClock, so that tests drive the monitor with a
// clock of their own instead of waiting. A registered widget that is
// destroyed without unregistering is removed as it goes.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// One timer of the monitor (repeating unless single shot).
class MonitorTimer {
 public:
  virtual ~MonitorTimer() = default;
  virtual void setInterval(int msec) = 0;
  virtual int interval() const = 0;
  virtual void setSingleShot(bool singleShot) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
  std::function<void()> onTimeout;
};

class MonitorClock {
 public:
  virtual ~MonitorClock() = default;
  virtual std::unique_ptr<MonitorTimer> makeTimer() = 0;
};

// A source of input activity. install returns false when the source cannot
// start; it then reports nothing.
class ActivitySource {
 public:
  virtual ~ActivitySource() = default;
  virtual bool install(std::function<void()> onActivity) = 0;
  virtual void remove() = 0;
  virtual bool isInstalled() const = 0;
};

// The Linux input sources (exposed for tests).
enum class ActivityKind { Mouse, Keyboard };
std::unique_ptr<ActivitySource> makeInputActivitySource(ActivityKind kind, MonitorClock* clock);
// The Qt timers of the process.
std::unique_ptr<MonitorClock> makeQtMonitorClock();

class MouseMonitor : public QObject {
  Q_OBJECT
 public:
  struct Options {
    std::unique_ptr<MonitorClock> clock;                 // default: Qt timers
    std::unique_ptr<ActivitySource> mouseSource;         // default: event filter + cursor poll
    std::unique_ptr<ActivitySource> keyboardSource;      // default: event filter
    std::function<bool()> hangUpReminder;                // default: the client setting
  };

  static MouseMonitor* getInstance();
  explicit MouseMonitor(Options options, QObject* parent = nullptr);
  ~MouseMonitor() override;

  void startMonitor(QWidget* widget, int msec);
  void stopMonitor(QWidget* widget, bool all);
  // One input event from a source.
  void onUserActivity();

  static constexpr int kRearmMs = 8000;
  static constexpr int kCountdownTickMs = 1000;
  static constexpr int kCountdownStart = 16;

  // Inspection (tests).
  bool isArmed() const { return m_activityArmed; }
  bool isCountingDown() const { return m_countdownTimer->isActive(); }
  bool isIdleTimerActive() const { return m_idleTimer->isActive(); }
  int watchedCount() const { return m_watchedWidgets.size(); }

  static QString countdownText(int seconds);
  static QString stopText();

 signals:
  void sigMouseStopped();
  void sigMouseMove();
  void sigShowMessage(QString message, bool isStopPlaying);
  void sigClearMessage();

 private slots:
  void onResetMainTimer();
  void onMainTimerTimeout();

 private:
  void onCountdownTick();
  void removeWidget(QObject* widget);
  void tearDownWhenEmpty();

  Options m_options;
  bool m_activityArmed = false;
  std::unique_ptr<MonitorTimer> m_idleTimer;
  std::unique_ptr<MonitorTimer> m_rearmTimer;
  QList<QPointer<QWidget>> m_watchedWidgets;
  std::unique_ptr<MonitorTimer> m_countdownTimer;
  int m_countdown = 0;
  QString m_message;
};
