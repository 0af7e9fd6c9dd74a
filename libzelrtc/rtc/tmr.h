#pragma once
// Millisecond clocks and the event loop's timer list.
//
// Everything here belongs to the engine (event-loop) thread except the two
// clocks and the test-clock controls, which any thread may call.
//
// Timers are intrusive records (zelrtc::tmr) kept in one list ordered by
// expiry. A timer's name must be a string with static storage (the handler's
// name as text): it is printed when a handler blocks the loop.
//
// Test clock: tests can replace the monotonic clock by a manual one
// (test_clock_enable / test_clock_set / test_clock_advance) to fire long
// time-outs and to move the clock backwards without waiting.

#include <re.h>

#include <cstdint>

namespace zelrtc {

typedef void(tmr_h)(void* arg);

struct tmr {
  struct le le;     // list element in the loop's timer list
  tmr_h* th;        // handler; null while stopped
  void* arg;        // handler argument
  uint64_t jfs;     // expiry in tmr_jiffies milliseconds
  const char* name; // handler name (static text)
};

// Monotonic milliseconds (CLOCK_MONOTONIC, or the test clock when enabled).
uint64_t tmr_jiffies();
// Wall clock milliseconds since 1970-01-01 UTC (CLOCK_REALTIME).
uint64_t tmr_unix_timestamp();

// Test clock. While enabled, tmr_jiffies returns the manual value.
void test_clock_enable(uint64_t startMs);
void test_clock_disable();
void test_clock_set(uint64_t ms);
void test_clock_advance(int64_t deltaMs);

void tmr_init(tmr* t);
// (Re)starts the timer; a null handler only stops it. name null becomes "null".
void tmr_start_real(tmr* t, uint64_t delayMs, tmr_h* th, void* arg, const char* name);
inline void tmr_start(tmr* t, uint64_t delayMs, tmr_h* th, void* arg, const char* name) {
  tmr_start_real(t, delayMs, th, arg, name);
}
void tmr_cancel(tmr* t);
// Runs the due timers of the list (called by the loop each turn). The
// forms without argument use the loop's list (and avoid the clash with
// libre's own declarations under argument-dependent lookup).
void tmr_poll(struct list* tmrl);
void tmr_poll();
// Milliseconds the loop may wait: 1 when empty or due, the rest when <= 100, else 10.
uint64_t tmr_next_timeout(struct list* tmrl);
uint64_t tmr_next_timeout();
// Milliseconds left; 0 when due or stopped.
uint64_t tmr_get_expire(const tmr* t);
// -1 for null, 1 pending, 0 not.
int tmr_is_pending(const tmr* t);
void tmr_cancel_all(bool flag);
bool tmr_is_canceled();
struct list* tmrl_get();
uint64_t tmr_get_diff();
void tmr_set_diff(uint64_t d);
// Prints "Timers (%u):" and one line a timer to the printer.
int tmr_status(struct re_printf* pf, void* unused);
void tmr_debug();
// Forgets the last seen time (tests only; the next look starts fresh).
void tmr_reset_state_for_tests();

}  // namespace zelrtc
