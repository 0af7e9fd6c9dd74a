/*
 * Serves many millisecond timers from one shared thread. Starting a TTimer puts it on the list of
 * the single TTimerManager, whose thread polls about every millisecond. A pass first collects the
 * due timers under m_listMutex, then emits their timeouts with the mutex released, so handlers can
 * start and stop timers. Stopping or destroying a timer takes it off the list and out of the
 * pending batch. Closing the application sets m_quit and ends the thread; resume() can start it
 * again.
 */
#include "core/ttimer.h"

#include "core/module_signal_ctrl.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <ctime>
#include <memory>
#include <mutex>

namespace {

std::mutex g_tickMutex;
// Guarded by g_tickMutex and called while that mutex is held, so a source must not call
// setTickSource() or tick() itself.
std::function<uint32_t()> g_tickSource;
// Lets tick() skip the mutex when no source is set.
std::atomic<bool> g_hasTickSource{false};
std::atomic<bool> g_managerGone{false};

// Cut to 32 bits, the count wraps after about 49.7 days; pollOnce() subtracts in a way that allows
// for it.
uint32_t monotonicTick() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
  return static_cast<uint32_t>(ms);
}

}  // namespace

// Owns the manager until process exit; its destructor ends the thread.
struct TTimerManagerHolder {
  TTimerManager* manager = nullptr;
  ~TTimerManagerHolder() {
    // Set before the manager goes, so that a timer destroyed later during process exit does not
    // reach for it.
    g_managerGone.store(true);
    if (manager) {
      manager->slotCloseApp();
      delete manager;
    }
  }
};

// ---------------------------------------------------------------------------

TTimer::TTimer(int msecs, QObject* parent) : QObject(parent), m_interval(msecs) {}

TTimer::~TTimer() {
  m_stopped.store(true);
  if (!g_managerGone.load()) TTimerManager::getInstance().removeTimer(this);
}

// Without a positive msecs the former interval stays, unless m_repeat is positive and replaces it.
// The start tick is set before the timer is listed, or a poll could measure from an old start.
void TTimer::start(int msecs) {
  m_stopped.store(false);
  if (msecs > 0)
    m_interval.store(msecs);
  else if (m_repeat.load() > 0)
    m_interval.store(m_repeat.load());
  m_startTick.store(TTimerManager::tick());
  TTimerManager::getInstance().addTimer(this);
}

void TTimer::stop() {
  m_stopped.store(true);
  if (!g_managerGone.load()) TTimerManager::getInstance().removeTimer(this);
}

// A non-zero m_repeat makes the timer fire once; zero re-arms it from the current tick, so a late
// pass shifts later timeouts. Returns true when the timer has to leave the list.
bool TTimer::markDue() {
  if (m_repeat.load() != 0)
    m_stopped.store(true);
  else
    m_startTick.store(TTimerManager::tick());
  return m_stopped.load();
}

// ---------------------------------------------------------------------------

uint32_t TTimerManager::tick() {
  if (g_hasTickSource.load()) {
    std::lock_guard<std::mutex> lock(g_tickMutex);
    if (g_tickSource) return g_tickSource();
  }
  return monotonicTick();
}

void TTimerManager::setTickSource(std::function<uint32_t()> source) {
  std::lock_guard<std::mutex> lock(g_tickMutex);
  g_tickSource = std::move(source);
  g_hasTickSource.store(static_cast<bool>(g_tickSource));
}

TTimerManager& TTimerManager::getInstance() {
  static TTimerManagerHolder holder;
  static std::once_flag once;
  std::call_once(once, [] {
    auto* m = new TTimerManager;
    if (QCoreApplication* app = QCoreApplication::instance())
      if (m->thread() != app->thread()) m->moveToThread(app->thread());
    QObject::connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, m,
                     &TTimerManager::slotCloseApp);
    holder.manager = m;
    m->start(QThread::InheritPriority);
  });
  return *holder.manager;
}

TTimerManager::TTimerManager() : QThread(nullptr) {}

TTimerManager::~TTimerManager() {
  slotCloseApp();
}

void TTimerManager::addTimer(TTimer* timer) {
  if (!timer) return;
  QMutexLocker lock(&m_listMutex);
  if (!m_timers.contains(timer)) m_timers.append(timer);
}

void TTimerManager::removeTimer(TTimer* timer) {
  QMutexLocker lock(&m_listMutex);
  m_timers.removeOne(timer);
  // Entries are nulled, not erased, because pollOnce() walks the batch by index.
  for (auto& due : m_batch)
    if (due.first == timer) due.first = nullptr;
  // Another thread stopping or destroying a timer that is being signalled right
  // now waits for that emission to end; the timer thread itself never waits.
  if (QThread::currentThread() != this)
    while (m_current == timer) m_emitDone.wait(&m_listMutex);
}

bool TTimerManager::isListed(TTimer* timer) {
  QMutexLocker lock(&m_listMutex);
  return m_timers.contains(timer);
}

void TTimerManager::pollOnce() {
  {
    QMutexLocker lock(&m_listMutex);
    m_batch.clear();
    int i = 0;
    while (i < m_timers.size() && !m_quit.load()) {
      TTimer* t = m_timers.at(i);
      if (!t) {
        m_timers.removeAt(i);
        continue;
      }
      const uint32_t now = tick();
      // The unsigned difference survives a wrap: from 0xFFFFFFF0 to 0x10 it is 32.
      const int32_t elapsed = static_cast<int32_t>(now - static_cast<uint32_t>(t->m_startTick.load()));
      if (elapsed < t->m_interval.load()) {
        ++i;
        continue;
      }
      // The timer's state is settled before its signal goes out, so a handler that restarts or
      // stops it has the last word.
      const bool stopped = t->markDue();
      m_batch.emplace_back(t, elapsed);
      if (stopped)
        m_timers.removeAt(i);
      else
        ++i;
    }
  }
  for (size_t k = 0;; ++k) {
    TTimer* t = nullptr;
    int elapsed = 0;
    {
      QMutexLocker lock(&m_listMutex);
      if (k >= m_batch.size() || m_quit.load()) {
        m_batch.clear();
        break;
      }
      t = m_batch[k].first;
      elapsed = m_batch[k].second;
      // Set under the same lock that read the entry, so removeTimer() either nulls the entry in
      // time or sees the emission and waits.
      m_current = t;
    }
    if (t) emit t->signalTimeout(elapsed);
    {
      QMutexLocker lock(&m_listMutex);
      m_current = nullptr;
      m_emitDone.wakeAll();
    }
  }
}

void TTimerManager::run() {
  m_running.store(true);
  while (!m_quit.load()) {
    pollOnce();
    if (m_quit.load()) break;
    QThread::msleep(1);
  }
  m_running.store(false);
}

void TTimerManager::resume() {
  if (QThread::currentThread() == this || !m_quit.load()) return;
  wait();  // the thread has ended its last pass
  // Cleared only after wait(): earlier, the old loop could miss the request to end and go on
  // running.
  m_quit.store(false);
  start(QThread::InheritPriority);
}

void TTimerManager::slotCloseApp() {
  m_quit.store(true);
  if (QThread::currentThread() == this) return;  // a direct handler on the timer thread
  while (m_running.load()) QThread::msleep(10);
  quit();
  wait();
}
