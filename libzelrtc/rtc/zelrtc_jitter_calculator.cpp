/*
 * Turns packet arrival times and jitter samples into figures and grades. The two packet
 * calculators remember the previous arrival, so packets are fed one at a time and the first after
 * a reset only sets the baseline; they take arrivals in seconds and report milliseconds. The
 * rolling monitor instead keeps timed samples and prunes them on each insertion. The assessor and
 * the statistics helpers hold no state.
 */
#include "zelrtc_jitter_calculator.h"

#include <time.h>

#include <algorithm>
#include <cmath>

namespace zelrtc {

double GetTickCount() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double GetMonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec / 1000000);
}

void JitterCalculatorRFC3550::UpdatePacket(int clockRate, double ts, double arrival) {
  // A negative stored value means no previous packet. A clock rate of zero or less would spoil the
  // division below, so such a packet only moves the baseline and leaves the jitter as it was.
  if (last_arrival_s_ < 0 || last_timestamp_ < 0 || clockRate <= 0) {
    last_arrival_s_ = arrival;
    last_timestamp_ = ts;
    return;
  }
  double step = ts - last_timestamp_;
  // The 32-bit RTP timestamp has wrapped: from 4294967000 to 200 the step is 200 + 295 + 1 = 496
  // ticks.
  if (ts < last_timestamp_) step = ts + (4294967295.0 - last_timestamp_) + 1.0;
  const double d = (arrival - last_arrival_s_) - step / clockRate;
  // Moves a sixteenth of the way to the new deviation: from 0, a 16 ms deviation gives 1 ms.
  jitter_s_ += (std::fabs(d) - jitter_s_) / 16.0;
  last_timestamp_ = ts;
  last_arrival_s_ = arrival;
}

void JitterCalculatorRFC3550::Reset() {
  last_arrival_s_ = -1;
  last_timestamp_ = -1;
  jitter_s_ = 0;
}

void StatisticalJitterCalculator::UpdatePacket(double arrival) {
  if (last_arrival_s_ >= 0) {
    intervals_.push_back(arrival - last_arrival_s_);
    while (int(intervals_.size()) > window_) intervals_.pop_front();
  }
  last_arrival_s_ = arrival;
}

void StatisticalJitterCalculator::GetJitterMetrics(double& stdMs, double& meanMs, double& rangeMs,
                                                   double& medianMs) const {
  stdMs = meanMs = rangeMs = medianMs = 0;
  const size_t n = intervals_.size();
  // Two intervals, so three packets, are needed before anything but zeros is reported.
  if (n < 2) return;
  double sum = 0, lo = intervals_.front(), hi = intervals_.front();
  for (double x : intervals_) {
    sum += x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  const double mean = sum / double(n);
  // Squared deviations from the mean: the intervals lie close together, and
  // the difference of two near-equal sums of squares would lose their spread.
  double sq = 0;
  for (double x : intervals_) sq += (x - mean) * (x - mean);
  stdMs = std::sqrt(sq / double(n)) * 1000.0;
  meanMs = mean * 1000.0;
  rangeMs = (hi - lo) * 1000.0;
  medianMs = CalculatePercentile(std::vector<double>(intervals_.begin(), intervals_.end()), 50) *
             1000.0;
}

double StatisticalJitterCalculator::CalculateRequiredBufferMs() const {
  const size_t n = intervals_.size();
  if (n < 2) return 0;
  double sum = 0;
  for (double x : intervals_) sum += x;
  const double mean = sum / double(n);
  const double sd = CalculateStdDev(std::vector<double>(intervals_.begin(), intervals_.end()));
  // Intervals of 20 and 40 ms have mean 30 and deviation 10, which gives 70 ms.
  return (mean + 4.0 * sd) * 1000.0;
}

void StatisticalJitterCalculator::Reset() {
  intervals_.clear();
  last_arrival_s_ = -1;
}

void RollingJitterMonitor::AddSample(double value, double time) {
  if (time < 0) time = GetMonotonicMs();
  samples_.push_back(value);
  sample_times_.push_back(time);
  CleanupOldSamples(time);
}

void RollingJitterMonitor::CleanupOldSamples(double now) {
  // Both deques shrink together to keep each sample paired with its time. A sample exactly window_
  // old stays.
  while (!sample_times_.empty() && sample_times_.front() < now - window_) {
    sample_times_.pop_front();
    samples_.pop_front();
  }
}

void RollingJitterMonitor::GetRollingMetrics(double& current, double& average, double& max,
                                             double& min, int& trend) const {
  current = average = max = min = 0;
  trend = 0;
  if (samples_.empty()) return;
  current = samples_.back();
  double sum = 0;
  max = min = samples_[0];
  for (double v : samples_) {
    sum += v;
    max = std::max(max, v);
    min = std::min(min, v);
  }
  average = sum / double(samples_.size());
  const double slope = CalculateTrend();
  // Slopes from -1 to 1 per sample count as flat.
  trend = slope > 1 ? 1 : slope < -1 ? -1 : 0;
}

double RollingJitterMonitor::CalculateTrend() const {
  if (samples_.size() < 10) return 0;
  const size_t base = samples_.size() - 10;
  double sy = 0, sxy = 0;
  for (int x = 0; x < 10; ++x) {
    const double y = samples_[base + size_t(x)];
    sy += y;
    sxy += x * y;
  }
  // Least-squares slope over x = 0..9, whose sum is 45 and sum of squares 285, hence the divisor
  // 10 * 285 - 45 * 45 = 825. For y = 2x this is (5700 - 4050) / 825 = 2.
  return (10.0 * sxy - 45.0 * sy) / 825.0;
}

void RollingJitterMonitor::Reset() {
  samples_.clear();
  sample_times_.clear();
}

JitterQualityAssessor::QualityLevel JitterQualityAssessor::AssessJitterQuality(double j) {
  if (j <= 10) return kExcellent;
  if (j <= 30) return kGood;
  if (j <= 50) return kFair;
  if (j <= 100) return kPoor;
  return kBad;
}

std::string JitterQualityAssessor::GetQualityDescription(int level) {
  switch (level) {
    case kExcellent: return "Almost no jitter";
    case kGood: return "Slight jitter";
    case kFair: return "Moderate jitter";
    case kPoor: return "Severe jitter";
    case kBad: return "Extreme jitter";
    default: return "Unknown quality level";
  }
}

double JitterQualityAssessor::CalculateQualityScore(double j) {
  switch (AssessJitterQuality(j)) {
    case kExcellent: return 100;
    case kGood: return 80;
    case kFair: return 60;
    case kPoor: return 40;
    default: {
      // Loses a point per 10 ms above 100 and reaches 0 at 300: 150 ms scores 15.
      const double s = 20 - std::min((j - 100) / 10, 20.0);
      return s < 0 ? 0 : s;
    }
  }
}

double CalculateStdDev(const std::vector<double>& v) {
  if (v.empty()) return 0;
  double sum = 0, sq = 0;
  for (double x : v) {
    sum += x;
    sq += x * x;
  }
  const double mean = sum / double(v.size());
  const double var = sq / double(v.size()) - mean * mean;
  // Rounding can leave the variance of near-equal values slightly below zero, where sqrt would
  // return NaN.
  return std::sqrt(var > 0 ? var : 0);
}

// Picks an actual element of a sorted copy, without interpolation: the 50th percentile of four
// values has index 2, the upper of the middle two.
double CalculatePercentile(const std::vector<double>& v, double percentile) {
  if (v.empty()) return 0;
  std::vector<double> s(v);
  std::sort(s.begin(), s.end());
  // A percentile below 0 (or not a number) takes the smallest value, one
  // past 100 the largest; the index is bounded before it becomes one.
  const double idx = std::floor(percentile * double(s.size()) / 100.0);
  size_t i = 0;
  if (idx >= double(s.size() - 1)) i = s.size() - 1;
  else if (idx > 0) i = size_t(idx);
  return s[i];
}

}  // namespace zelrtc
