#pragma once
// A fixture for engine objects driven by the test clock: a fresh
// configuration and a clock that moves only when the test advances it, one
// millisecond at a time with the timers that fall due run at each step.
#include <gtest/gtest.h>

#include <cstdint>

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
  // Moves the clock on in steps of `step` ms, running due timers after each.
  static void Advance(uint64_t ms, uint64_t step = 1) {
    for (uint64_t t = 0; t < ms; t += step) {
      zelrtc::test_clock_advance(int64_t(step));
      zelrtc::tmr_poll();
    }
  }
};

}  // namespace zelrtc_test
