#pragma once
// A fixture for engine objects driven by the test clock: a fresh
// configuration and a clock that moves only when the test advances it, one
// millisecond at a time with the timers that fall due run at each step.
#include <gtest/gtest.h>

#include "tmr.h"
#include "zelrtc_config.h"

namespace zelrtc_test {

class EngineClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zelrtc::Config::Instance().ResetForTests();
    zelrtc::test_clock_enable(1000000);
  }
  void TearDown() override {
    zelrtc::test_clock_disable();
    zelrtc::Config::Instance().ResetForTests();
  }
  static void Advance(int ms) {
    for (int t = 0; t < ms; ++t) {
      zelrtc::test_clock_advance(1);
      zelrtc::tmr_poll();
    }
  }
};

}  // namespace zelrtc_test
