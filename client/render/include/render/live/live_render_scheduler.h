#pragma once
// LiveRenderScheduler: one repaint for all live panes whose picture changed.
//
// A pane that got a new picture (on any thread) calls schedule(pane). The
// scheduler then repaints, on the GUI thread, every scheduled pane that is
// visible, all in one pass (one composition and flush of the window), at most
// once per minimum interval (10 ms unless set): a picture waits at most that
// long, and 64 streams arriving at 64 different moments still cost a handful
// of window repaints per 40 ms instead of 64. Hidden panes are not painted
// (they paint when shown). OpenglRender and D3DRender schedule themselves.
//
// Use from the video grid: nothing is needed for pictures; the grid's 40 ms
// timer may keep calling update() on its visible panes (a repaint without a
// new picture draws the kept one again and runs the stall checks), or call
// repaintVisible(panes) once per tick for the same effect.
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_set>
#include <vector>

class LiveRenderScheduler : public QObject {
  Q_OBJECT
 public:
  // The process-wide scheduler (made on the GUI thread at first use).
  static LiveRenderScheduler& instance();

  // Any thread: the pane has a new picture.
  void schedule(QWidget* pane);
  // GUI thread: the pane goes; nothing scheduled for it is painted.
  void forget(QWidget* pane);
  // GUI thread: repaints the visible panes of the list in one pass.
  static void repaintVisible(const std::vector<QWidget*>& panes);

  void setMinimumInterval(int ms);
  int minimumInterval() const { return m_minInterval; }
  // Repaint passes and panes repainted, for the benchmark and tests.
  int64_t passes() const { return m_passes; }

 private:
  LiveRenderScheduler();
  void arm();
  void flush();

  std::mutex m_mutex;
  std::unordered_set<QWidget*> m_dirty;
  std::atomic<bool> m_posted{false};
  QTimer m_timer;
  int m_minInterval = 10;
  std::chrono::steady_clock::time_point m_lastFlush{};
  int64_t m_passes = 0, m_panes = 0;
};
