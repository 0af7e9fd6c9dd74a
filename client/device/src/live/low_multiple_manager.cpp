#include "device/live/low_multiple_manager.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <thread>

#include "core/module_signal_ctrl.h"
#include "device/sdk/sdk_calls.h"

namespace {
int64_t nowMs() { return QDateTime::currentMSecsSinceEpoch(); }
}  // namespace

LowMultipleManager::LowMultipleManager() = default;

LowMultipleManager::~LowMultipleManager() { stop(); }

void LowMultipleManager::setFrameRate(int fps) {
  m_frameRate.store(std::max(kMinFrameRate, std::min(kMaxFrameRate, fps)));
}

void LowMultipleManager::setFeed(FeedFn fn) {
  QMutexLocker l(&m_queueMutex);
  m_feed = std::move(fn);
}

void LowMultipleManager::emitPause(bool pause) { emit ModuleSignalCtrl::getInstance()->signalPausePlay(m_port.load(), pause); }

void LowMultipleManager::clearQueue() {
  QMutexLocker l(&m_queueMutex);
  m_queue.clear();
  m_queuedBytes = 0;
}

void LowMultipleManager::setSpeed(int speed) {
  if (m_speed.exchange(speed) == speed) return;
  if (speed >= 0) {
    if (m_feedPaused.exchange(false)) emitPause(false);
    clearQueue();
    m_lastFeedTime.store(-1);
    m_lastArrivalTime.store(-1);
    return;  // the thread ends by itself after its current sleep
  }
  const int m = -speed;
  m_maxGapMs.store(m * 1000);
  m_sleepMs.store(std::max(1, (1000 / m_frameRate.load()) / 2));
  m_highMark.store(4000 / m);
  m_lowMark.store(1000 / m);
  std::lock_guard<std::mutex> l(m_run->mutex);
  if (!m_run->running) {
    m_run->running = true;
    ++m_threadsStarted;
    std::shared_ptr<RunState> run = m_run;
    std::thread([this, run] { loop(run); }).detach();
  }
}

bool LowMultipleManager::running() const {
  std::lock_guard<std::mutex> l(m_run->mutex);
  return m_run->running;
}

bool LowMultipleManager::queueFrame(const char *data, int length, int frameType, double timeStamp) {
  const int64_t now = nowMs();
  if (m_port.load() < 0 || m_speed.load() >= 0 || m_lastFeedTime.load() < 0) {
    m_lastFeedTime.store(now);
    m_lastArrivalTime.store(now);
    return false;
  }
  if (!data || length <= 0) return false;
  int size = 0;
  {
    QMutexLocker l(&m_queueMutex);
    m_queue.push_back(QueuedFrame{frameType, timeStamp, QByteArray(data, length), now});
    m_queuedBytes += length;
    // Hard limit: drop the oldest group of pictures (the head frame and every
    // frame up to the next key frame), so what stays still decodes.
    while (m_queue.size() > 1 &&
           (static_cast<int>(m_queue.size()) > kHardLimitFrames || m_queuedBytes > kHardLimitBytes)) {
      do {
        m_queuedBytes -= m_queue.front().data.size();
        m_queue.pop_front();
        ++m_dropped;
      } while (m_queue.size() > 1 && m_queue.front().frameType == 0);
    }
    size = static_cast<int>(m_queue.size());
  }
  if (!m_feedPaused.load() && size > m_highMark.load()) {
    if (!m_feedPaused.exchange(true)) emitPause(true);
  }
  return true;
}

void LowMultipleManager::loop(const std::shared_ptr<RunState> &held) {
  // The thread's own reference: the block outlives the pacer when the pacer
  // is destroyed right after the thread cleared the mark.
  const std::shared_ptr<RunState> run = held;
  for (;;) {
    while (m_speed.load() < 0) {
      const int m = -m_speed.load();
      if (m <= 0) break;
      QueuedFrame f;
      bool have = false;
      FeedFn feed;
      int size = 0;
      {
        QMutexLocker l(&m_queueMutex);
        if (!m_queue.empty()) {
          const QueuedFrame &head = m_queue.front();
          const int64_t last = m_lastArrivalTime.load();
          int64_t wait = last < 0 ? 0 : static_cast<int64_t>(m) * (head.arrivalTime - last);
          wait = std::min<int64_t>(wait, m_maxGapMs.load());
          const int64_t now = nowMs();
          if (now - m_lastFeedTime.load() >= wait) {
            m_lastFeedTime.store(now);
            m_lastArrivalTime.store(head.arrivalTime);
            f = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= f.data.size();
            have = true;
            feed = m_feed;
          }
        }
        size = static_cast<int>(m_queue.size());
      }
      if (have) {
        const uint32_t ts = static_cast<uint32_t>(static_cast<int64_t>(f.timeStamp));
        if (feed)
          feed(m_port.load(), f.data.constData(), f.data.size(), f.frameType, ts);
        else
          vp().inputVideoData(m_port.load(), f.data.constData(), f.data.size(), f.frameType, ts);
      }
      if (m_feedPaused.load() && size < m_lowMark.load()) {
        if (m_feedPaused.exchange(false)) emitPause(false);
      }
      QThread::msleep(static_cast<unsigned long>(std::max(1, m_sleepMs.load())));
    }
    {
      std::lock_guard<std::mutex> l(run->mutex);
      // A negative speed set while the loop was leaving found the mark set
      // and started no thread: go on pacing. The pacer is still alive here:
      // stop() waits for the mark, which is still set.
      if (m_speed.load() < 0) continue;
      run->running = false;
    }
    return;  // only the shared block was touched after the mark was cleared
  }
}

void LowMultipleManager::reset() {
  clearQueue();
  m_feedPaused.store(false);
  m_lastFeedTime.store(-1);
  m_lastArrivalTime.store(-1);
}

void LowMultipleManager::stop() {
  m_speed.store(0);
  while (running()) QThread::msleep(10);
  reset();
}

int LowMultipleManager::queuedFrames() const {
  QMutexLocker l(&m_queueMutex);
  return static_cast<int>(m_queue.size());
}
