// Jitter estimators, quality grading and the statistics helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "zelrtc_jitter_calculator.h"
#include "zelrtc_test_access.h"

using namespace zelrtc;

// Feeds fixed timings into the jitter classes and helpers and compares the results with known
// values. The estimators take samples through UpdatePacket or AddSample, keep state between calls
// and work out their metrics on request, so the order of calls within a test matters. The grading
// and percentile checks hold no state and run from tables of inputs and expected results.
TEST(Jitter, Rfc3550) {
  JitterCalculatorRFC3550 j;
  for (int i = 0; i < 5; ++i) j.UpdatePacket(90000, 3600.0 * i, 0.040 * i);
  EXPECT_NEAR(j.GetJitterMs(), 0.0, 1e-9);
  // The estimate moves by a sixteenth of the difference: 0 + (16 - 0) / 16 = 1 ms.
  j.UpdatePacket(90000, 3600.0 * 5, 0.040 * 5 + 0.016);  // 16 ms late
  EXPECT_NEAR(j.GetJitterMs(), 1.0, 1e-9);
  j.Reset();
  // A step across the 32-bit wrap: 4294967000 -> 200 is 496 units.
  j.UpdatePacket(1000, 4294967000.0, 10.0);
  // At 1000 units a second, 496 units last 0.496 s, which equals the arrival gap, so the jitter
  // stays 0. A plain subtraction would see a huge negative step.
  j.UpdatePacket(1000, 200.0, 10.496);
  EXPECT_NEAR(j.GetJitterMs(), 0.0, 1e-6);
}

TEST(Jitter, IntervalStatistics) {
  StatisticalJitterCalculator s(60);
  double sd, mean, range, median;
  s.UpdatePacket(0);
  s.UpdatePacket(0.040);
  // Two packets give one interval, too few for statistics, so the metrics and the buffer are 0.
  s.GetJitterMetrics(sd, mean, range, median);
  EXPECT_EQ(sd + mean + range + median, 0.0);
  EXPECT_EQ(s.CalculateRequiredBufferMs(), 0.0);
  s.UpdatePacket(0.080);
  s.UpdatePacket(0.140);
  s.GetJitterMetrics(sd, mean, range, median);
  // The intervals are 40, 40 and 60 ms. Their squared deviations sum to 266.7; dividing by 3, not
  // 2, gives the deviation of 9.43.
  EXPECT_NEAR(mean, 46.67, 0.01);
  EXPECT_NEAR(range, 20, 1e-6);
  EXPECT_NEAR(median, 40, 1e-6);
  EXPECT_NEAR(sd, 9.43, 0.01);
  EXPECT_NEAR(s.CalculateRequiredBufferMs(), 46.667 + 4 * 9.428, 0.05);
  s.UpdatePacket(0.220);  // an even count: the upper of the two middle intervals
  s.GetJitterMetrics(sd, mean, range, median);
  EXPECT_NEAR(median, 60, 1e-6);
  EXPECT_NEAR(range, 40, 1e-6);
  StatisticalJitterCalculator w(60);
  for (int i = 0; i <= 61; ++i) w.UpdatePacket(i * (i == 1 ? 0.5 : 0.04));
  EXPECT_EQ(StatisticalJitterCalculatorTestAccess::Count(w), 60u);  // the 61st interval pushed the first out
}

TEST(Jitter, RollingWindowAndTrend) {
  RollingJitterMonitor m(30000);
  double cur, avg, mx, mn;
  // Starts at 9 so that the 0 below shows the call writes its outputs even without samples.
  int trend = 9;
  m.GetRollingMetrics(cur, avg, mx, mn, trend);
  EXPECT_EQ(trend, 0);
  EXPECT_EQ(cur, 0);
  for (int i = 1; i <= 10; ++i) m.AddSample(i, 1000.0 * i);
  EXPECT_NEAR(m.CalculateTrend(), 1.0, 1e-9);
  m.GetRollingMetrics(cur, avg, mx, mn, trend);
  // A slope of 1 gives trend 0 and the slope of 2 below gives 1, so the threshold lies between
  // them.
  EXPECT_EQ(trend, 0);
  EXPECT_EQ(cur, 10);
  EXPECT_EQ(mx, 10);
  EXPECT_EQ(mn, 1);
  EXPECT_NEAR(avg, 5.5, 1e-9);
  RollingJitterMonitor r(30000);
  for (int i = 0; i < 10; ++i) r.AddSample(2.0 * i, 1000.0 * i);
  EXPECT_NEAR(r.CalculateTrend(), 2.0, 1e-9);
  r.GetRollingMetrics(cur, avg, mx, mn, trend);
  EXPECT_EQ(trend, 1);
  // Samples older than the window leave.
  r.AddSample(1, 100000);
  EXPECT_EQ(RollingJitterMonitorTestAccess::Count(r), 1u);
  RollingJitterMonitor now(30000);
  now.AddSample(5, -1);
  now.AddSample(6, -1);
  EXPECT_EQ(RollingJitterMonitorTestAccess::Count(now), 2u);  // a 30 s window keeps samples of the same moment
}

// A grade includes its upper bound: 100 ms is still level 3, 110 ms is level 4. The score stays at
// 0 for 1000 ms instead of going negative.
TEST(Jitter, QualityGrades) {
  struct Case {
    double ms;
    int level;
    const char* text;
    double score;
  } cases[] = {
      {0, 0, "Almost no jitter", 100}, {10, 0, "Almost no jitter", 100},
      {30, 1, "Slight jitter", 80},     {50, 2, "Moderate jitter", 60},
      {100, 3, "Severe jitter", 40},    {110, 4, "Extreme jitter", 19},
      {300, 4, "Extreme jitter", 0},    {1000, 4, "Extreme jitter", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(JitterQualityAssessor::AssessJitterQuality(c.ms), c.level);
    EXPECT_EQ(JitterQualityAssessor::GetQualityDescription(c.level), c.text);
    EXPECT_DOUBLE_EQ(JitterQualityAssessor::CalculateQualityScore(c.ms), c.score);
  }
  EXPECT_EQ(JitterQualityAssessor::GetQualityDescription(9), "Unknown quality level");
}

TEST(Jitter, StatisticsHelpers) {
  EXPECT_EQ(CalculateStdDev({}), 0);
  // The mean is 5 and the squared deviations sum to 32; 32 / 8 = 4, whose root is 2.
  EXPECT_NEAR(CalculateStdDev({2, 4, 4, 4, 5, 5, 7, 9}), 2.0, 1e-9);
  EXPECT_EQ(CalculatePercentile({}, 50), 0);
  // Percentiles outside 0..100 (or not a number) take the ends of the values.
  const struct {
    // No interpolation: 79 gives the stored value 4, not 4.16. 1e30 and NAN fit no integer index,
    // so they need handling before any cast.
    double percentile;
    double value;
  } cases[] = {{50, 3}, {100, 5}, {0, 1}, {79, 4}, {-10, 1}, {250, 5}, {1e30, 5}, {NAN, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(CalculatePercentile({5, 1, 3, 2, 4}, c.percentile), c.value) << c.percentile;
}
