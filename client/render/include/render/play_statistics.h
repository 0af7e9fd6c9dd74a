#pragma once
// PlayStatistics: the play-quality counters a renderer keeps for the current
// live view or playback run.
//
// The renderers call onFrame for every decoded picture they receive; the
// owner of the run calls start and finishPlayBack. A finished run longer than
// 5 seconds is handed to the process-wide reporter, which the analytics side
// of the client installs (it sends the QVPlayBackResult event); without a
// reporter the result is only kept as lastResult(). Safe to call from decoder
// threads and the GUI thread at once.
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class PlayStatistics {
 public:
  struct Result {
    std::string devId;
    QString failReason;
    int flag = 0;
    int64_t durationMs = 0;    // start to finish
    int64_t firstFrameMs = -1; // start to the first picture; -1 without one
    int64_t frames = 0;
    int64_t longGaps = 0;      // gaps over 200 ms between two pictures not paused
    int64_t longestGapMs = 0;
  };
  using Reporter = std::function<void(const Result&)>;
  using Clock = std::function<int64_t()>;  // milliseconds, monotonic

  PlayStatistics();
  ~PlayStatistics();

  // Installs the reporter of finished runs (null removes it).
  static void setReporter(Reporter reporter);
  // Replaces the clock (tests); null restores the steady clock.
  void setClock(Clock clock);

  void start(int flag);
  void onFrame(bool paused);
  void finishPlayBack(const std::string& devId, const QString& failReason);

  bool running() const;
  Result snapshot() const;  // the counters of the run in progress
  Result lastResult() const;  // the last finished run (reported or not)

  static constexpr int64_t kLongGapMs = 200;
  static constexpr int64_t kReportMinMs = 5000;

 private:
  int64_t now() const;

  mutable std::mutex m_mutex;
  Clock m_clock;
  int64_t m_startTick = -1;
  int64_t m_firstFrameTick = -1;
  int64_t m_lastTick = -1;
  bool m_lastPaused = false;
  Result m_current;
  Result m_last;
};
