#pragma once
// The one wait of the tests: polls a condition with a deadline and returns
// whether it came true, so a test states what it needs:
// ASSERT_TRUE(waitUntil(...)) or EXPECT_TRUE(...). (QtTest's QTRY_* macros
// only return from the function on failure, which a GoogleTest body does not
// see.)
//
// Between two looks it runs the program's event loop for a moment (queued
// signals, posted events and timers of the thread that waits are delivered)
// where the program has a Qt application object, and otherwise sleeps a
// millisecond; the condition gets a last look at the deadline. The header
// needs no library: a program without the one test main (a benchmark) waits
// without an event loop unless it installs a pump itself.
#include <atomic>
#include <chrono>
#include <thread>

namespace testenv {

namespace detail {
inline std::atomic<void (*)()> g_eventPump{nullptr};
}

// The one test main installs the Qt pump (pumpQtEvents, of its application
// objects) while its application object lives.
inline void setEventPump(void (*pump)()) { detail::g_eventPump = pump; }

// One pause of a wait: the installed event pump, or a 1 ms sleep.
inline void pumpEvents() {
  if (void (*pump)() = detail::g_eventPump.load()) {
    pump();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Delivers the waiting thread's pending events for up to 5 ms, then sleeps
// 1 ms (defined with the application objects, which link Qt).
void pumpQtEvents();

}  // namespace testenv

template <class Pred>
bool waitUntil(Pred pred, int timeoutMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return pred();
    testenv::pumpEvents();
  }
  return true;
}
