#pragma once
// Jitter estimators of a media channel's video packets: the interarrival
// jitter of RFC 3550, statistics over the last arrival intervals, a rolling
// window of jitter samples with a trend, a quality grading and two
// statistics helpers. Plain value objects; one thread.

#include <deque>
#include <string>
#include <vector>

namespace zelrtc {

// Wall-clock seconds since 1970-01-01 (CLOCK_REALTIME).
double GetTickCount();
// Monotonic milliseconds (the rolling monitor's clock when given no time).
double GetMonotonicMs();

class JitterCalculatorRFC3550 {
 public:
  void UpdatePacket(int clockRate, double rtpTimestamp, double arrivalS);
  double GetJitterMs() const { return jitter_s_ * 1000.0; }
  void Reset();

 private:
  double last_arrival_s_ = -1;
  double last_timestamp_ = -1;
  double jitter_s_ = 0;
};

class StatisticalJitterCalculator {
 public:
  explicit StatisticalJitterCalculator(int window) : window_(window) {}
  void UpdatePacket(double arrivalS);
  void GetJitterMetrics(double& stdMs, double& meanMs, double& rangeMs, double& medianMs) const;
  double CalculateRequiredBufferMs() const;
  void Reset();

 private:
  friend struct StatisticalJitterCalculatorTestAccess;
  int window_;
  std::deque<double> intervals_;
  double last_arrival_s_ = -1;
};

class RollingJitterMonitor {
 public:
  // window: the age limit of samples in the unit of the sample times.
  explicit RollingJitterMonitor(double window) : window_(window) {}
  // time < 0: now on the monotonic millisecond clock.
  void AddSample(double value, double time);
  void CleanupOldSamples(double now);
  void GetRollingMetrics(double& current, double& average, double& max, double& min,
                         int& trend) const;
  double CalculateTrend() const;
  void Reset();

 private:
  friend struct RollingJitterMonitorTestAccess;
  double window_;
  // In time order: old samples leave from the front (each packet adds one,
  // so the window is not compacted as a whole every time).
  std::deque<double> samples_;
  std::deque<double> sample_times_;
};

class JitterQualityAssessor {
 public:
  enum QualityLevel { kExcellent = 0, kGood = 1, kFair = 2, kPoor = 3, kBad = 4 };
  static QualityLevel AssessJitterQuality(double jitterMs);
  static std::string GetQualityDescription(int level);
  static double CalculateQualityScore(double jitterMs);
};

double CalculateStdDev(const std::vector<double>& values);
double CalculatePercentile(const std::vector<double>& values, double percentile);

}  // namespace zelrtc
