#pragma once
// Millisecond timers served by one polling thread, independent of the event
// loop of the thread that arms them.
//
// A TTimer fires once per start() (it disarms itself when it fires) unless its
// repeat value is 0, in which case it fires every interval, each period counted
// from the moment of the previous firing. signalTimeout(msecs) is emitted on the
// timer thread: receivers connected automatically get it through their own
// thread's event loop; a receiver connected directly runs on the timer thread.
//
// The timer thread collects the due timers under its list lock and emits after
// releasing it, so a handler may start, stop or delete timers (also its own).
// A timer that is stopped or destroyed is never signalled after stop() or the
// destructor has returned on another thread; a timeout already queued to a
// receiver can still arrive after stop().
//
// The tick is a 32-bit millisecond counter (the low 32 bits of a monotonic
// clock); elapsed times are computed modulo 2^32, so the wrap is harmless.
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TTimer : public QObject {
  Q_OBJECT
 public:
  explicit TTimer(int msecs = 0, QObject* parent = nullptr);
  ~TTimer() override;

  // Arms (or re-arms) the timer: msecs > 0 sets the interval; else a positive
  // repeat value does; else the interval stays.
  void start(int msecs = -1);
  void stop();
  bool isActive() const { return !m_stopped.load(); }
  int interval() const { return m_interval.load(); }
  uint64_t startTick() const { return m_startTick.load(); }
  void setRepeat(int value) { m_repeat.store(value); }

 signals:
  void signalTimeout(int msecs);

 private:
  friend class TTimerManager;
  // What the timer thread does first for a due timer, under its list lock:
  // disarm (single shot) or restart the period (repeat 0); true when it is now
  // stopped (to be unlisted). The thread emits signalTimeout once the lock is
  // released.
  bool markDue();

  std::atomic<int> m_interval;
  std::atomic<bool> m_stopped{true};
  std::atomic<int> m_repeat{-1};
  std::atomic<uint64_t> m_startTick{0};
};

class TTimerManager : public QThread {
  Q_OBJECT
 public:
  // The process-wide timer thread, created by the first caller (thread-safe);
  // the object itself belongs to the application's main thread, so the close
  // signal reaches it through the main event loop.
  static TTimerManager& getInstance();

  // The 32-bit millisecond tick used by every timer.
  static uint32_t tick();
  // Replaces the tick source (tests); null restores the monotonic clock.
  static void setTickSource(std::function<uint32_t()> source);

  void addTimer(TTimer* timer);
  void removeTimer(TTimer* timer);
  bool isListed(TTimer* timer);
  bool isPolling() const { return m_running.load(); }

  // Starts the timer thread again after the close signal ended it (a new
  // client core in the same process: tests that run the program twice);
  // nothing while it runs. Called on the main thread.
  void resume();

 public slots:
  void slotCloseApp();

 protected:
  void run() override;

 private:
  TTimerManager();
  ~TTimerManager() override;
  void pollOnce();

  std::atomic<bool> m_quit{false};
  std::atomic<bool> m_running{false};
  QMutex m_listMutex;
  QWaitCondition m_emitDone;
  QList<TTimer*> m_timers;
  // The due timers of the pass being emitted (entries cleared when removed) and
  // the one being signalled now.
  std::vector<std::pair<TTimer*, int>> m_batch;
  TTimer* m_current = nullptr;

  friend struct TTimerManagerHolder;
};
