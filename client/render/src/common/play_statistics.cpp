/*
 * Times one playback run at a time: start() opens it, onFrame() gathers the first-frame delay,
 * frame count and gaps, and finishPlayBack() closes it, keeps the result and may pass it to a
 * process-wide reporter. A negative start tick means no run is open, and frames or finishes are
 * then ignored. Each object guards its own state with m_mutex, while the shared reporter has a
 * separate lock.
 */
#include "render/play_statistics.h"

#include <chrono>

namespace {
std::mutex g_reporterMutex;
PlayStatistics::Reporter g_reporter;
}  // namespace

PlayStatistics::PlayStatistics() = default;
PlayStatistics::~PlayStatistics() = default;

void PlayStatistics::setReporter(Reporter reporter) {
  std::lock_guard<std::mutex> lock(g_reporterMutex);
  g_reporter = std::move(reporter);
}

void PlayStatistics::setClock(Clock clock) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_clock = std::move(clock);
}

// Takes no lock because its callers here already hold the non-recursive m_mutex; a custom clock
// therefore must not call back into this object's locking methods.
int64_t PlayStatistics::now() const {
  if (m_clock) return m_clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void PlayStatistics::start(int flag) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Starting again during an open run discards its figures without a report.
  m_current = Result();
  m_current.flag = flag;
  m_startTick = now();
  m_firstFrameTick = -1;
  m_lastTick = -1;
  m_lastPaused = false;
}

void PlayStatistics::onFrame(bool paused) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_startTick < 0) return;
  const int64_t t = now();
  if (m_firstFrameTick < 0) {
    m_firstFrameTick = t;
    m_current.firstFrameMs = t - m_startTick;
  } else if (!paused && !m_lastPaused && m_lastTick >= 0) {
    // Both ends of a gap must be unpaused frames, so neither the pause nor the first frame after
    // it counts as a stall.
    const int64_t gap = t - m_lastTick;
    if (gap > kLongGapMs) ++m_current.longGaps;
    if (gap > m_current.longestGapMs) m_current.longestGapMs = gap;
  }
  ++m_current.frames;
  m_lastTick = t;
  m_lastPaused = paused;
}

void PlayStatistics::finishPlayBack(const std::string& devId, const QString& failReason) {
  Result result;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_startTick < 0) return;
    result = m_current;
    result.devId = devId;
    result.failReason = failReason;
    result.durationMs = now() - m_startTick;
    m_last = result;
    m_current = Result();
    m_startTick = -1;
    m_firstFrameTick = -1;
    m_lastTick = -1;
  }
  // A run lasting exactly kReportMinMs is not reported, though lastResult() already holds it.
  if (result.durationMs <= kReportMinMs) return;
  Reporter reporter;
  {
    // Copying the reporter out lets it run with neither mutex held, so it may call setReporter()
    // or query this object without deadlock.
    std::lock_guard<std::mutex> lock(g_reporterMutex);
    reporter = g_reporter;
  }
  if (reporter) reporter(result);
}

bool PlayStatistics::running() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_startTick >= 0;
}

PlayStatistics::Result PlayStatistics::snapshot() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current;
}

PlayStatistics::Result PlayStatistics::lastResult() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_last;
}
