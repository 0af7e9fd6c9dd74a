/*
 * Gathers the repaint requests of many panes into one pass on the GUI thread, at least
 * m_minInterval apart. schedule() may be called on another thread: it notes the pane and, if no
 * pass is pending, has arm() start the timer, whose timeout runs flush().
 */
#include "render/live/live_render_scheduler.h"

#include <QCoreApplication>
#include <QThread>

LiveRenderScheduler& LiveRenderScheduler::instance() {
  // Lives as long as the application object (deleted with it).
  static LiveRenderScheduler* scheduler = nullptr;
  static std::mutex made;
  std::lock_guard<std::mutex> lock(made);
  if (!scheduler) {
    scheduler = new LiveRenderScheduler();
    if (QCoreApplication::instance()) {
      // The first call may come from another thread; the timer is a child and moves along.
      scheduler->moveToThread(QCoreApplication::instance()->thread());
      QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
        std::lock_guard<std::mutex> l(made);
        delete scheduler;
        scheduler = nullptr;
      });
    }
  }
  return *scheduler;
}

LiveRenderScheduler::LiveRenderScheduler() : m_timer(this) {
  m_timer.setSingleShot(true);
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &LiveRenderScheduler::flush);
}

void LiveRenderScheduler::setMinimumInterval(int ms) {
  m_minInterval = ms < 0 ? 0 : ms;
  // A pass already waiting keeps to the new interval.
  if (m_timer.isActive()) {
    // arm() returns at once while the timer is active.
    m_timer.stop();
    arm();
  }
}

void LiveRenderScheduler::schedule(QWidget* pane) {
  if (!pane) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A set: a pane scheduled several times before a pass is updated once.
    m_dirty.insert(pane);
  }
  if (m_posted.exchange(true)) return;  // a pass is on its way
  if (QThread::currentThread() == thread())
    arm();
  else
    QMetaObject::invokeMethod(this, [this] { arm(); }, Qt::QueuedConnection);
}

// Runs on the timer's own thread. With an interval of 16, a last pass 5 ms ago gives a wait of 11,
// one 40 ms ago gives 0.
void LiveRenderScheduler::arm() {
  if (m_timer.isActive()) return;
  const auto since = std::chrono::steady_clock::now() - m_lastFlush;
  const int sinceMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  m_timer.start(sinceMs >= m_minInterval ? 0 : m_minInterval - sinceMs);
}

// A pane must call this on the GUI thread before it is gone: flush() works through a swapped-out
// set that this cannot reach.
void LiveRenderScheduler::forget(QWidget* pane) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dirty.erase(pane);
}

void LiveRenderScheduler::flush() {
  std::unordered_set<QWidget*> dirty;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted = false;  // before the swap: a picture scheduled from now on arms the next pass
    dirty.swap(m_dirty);
  }
  m_lastFlush = std::chrono::steady_clock::now();
  ++m_passes;
  // Hidden panes are dropped from the pass, not kept for later.
  for (QWidget* pane : dirty)
    if (pane->isVisible()) {
      pane->update();
      ++m_panes;
    }
}

// Bypasses the set and the interval; null entries are skipped.
void LiveRenderScheduler::repaintVisible(const std::vector<QWidget*>& panes) {
  for (QWidget* pane : panes)
    if (pane && pane->isVisible()) pane->update();
}
