// Millisecond clocks and the loop's timer list.
#include "tmr.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "dbg.h"

namespace zelrtc {

namespace {

std::atomic<bool> g_testClock{false};
std::atomic<uint64_t> g_testNow{0};

struct list g_tmrl = LIST_INIT;
uint64_t g_last = 0;       // last seen time
uint64_t g_diff = 0;       // pending clock difference
std::atomic<bool> g_cancel{false};

const unsigned kLongBlockingMs = 100;

// Insertion hints: for a few delays, the timer last started with that delay.
// Timers restarted with one delay (per-stream loss checks every 10 ms, health
// checks every second) go right behind the previous one of their kind, which
// a monotonic clock keeps at or before the new expiry; the walk from there is
// short instead of passing every timer of the other kinds. A hint always
// names a timer in the list: every unlink forgets it.
struct Hint {
  uint64_t delay;
  tmr* t;
};
constexpr unsigned kHints = 8;
Hint g_hints[kHints] = {};
unsigned g_nextHint = 0;

void forget_hint(const tmr* t) {
  for (Hint& h : g_hints)
    if (h.t == t) h.t = nullptr;
}

void unlink_timer(tmr* t) {
  list_unlink(&t->le);
  forget_hint(t);
}

void adjust_backwards(uint64_t now) {
  dbg_printf(DBG_LV_ERROR, "tmr: Adjust the clock to an earlier time");
  const uint64_t jump = g_last - now;
  for (struct le* le = list_head(&g_tmrl); le; le = le->next) {
    tmr* t = static_cast<tmr*>(le->data);
    if (t->jfs >= jump) t->jfs -= jump;
  }
  // Clamped expiries may no longer follow a hint's order.
  for (Hint& h : g_hints) h.t = nullptr;
  g_diff = jump;
}

}  // namespace

uint64_t tmr_jiffies() {
  if (g_testClock.load(std::memory_order_acquire)) return g_testNow.load(std::memory_order_acquire);
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

uint64_t tmr_unix_timestamp() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

void test_clock_enable(uint64_t startMs) {
  g_testNow.store(startMs, std::memory_order_release);
  g_testClock.store(true, std::memory_order_release);
}
void test_clock_disable() { g_testClock.store(false, std::memory_order_release); }
void test_clock_set(uint64_t ms) { g_testNow.store(ms, std::memory_order_release); }
void test_clock_advance(int64_t deltaMs) {
  g_testNow.fetch_add(uint64_t(deltaMs), std::memory_order_acq_rel);
}

void tmr_init(tmr* t) {
  if (!t) return;
  *t = tmr{};
}

void tmr_start_real(tmr* t, uint64_t delayMs, tmr_h* th, void* arg, const char* name) {
  if (!t) return;
  const uint64_t now = tmr_jiffies();
  if (t->th || t->le.list) unlink_timer(t);
  t->th = th;
  t->arg = arg;
  t->name = name ? name : "null";
  if (!th) return;
  t->jfs = now + delayMs;

  if (now < g_last) adjust_backwards(now);
  g_last = now;

  Hint* hint = nullptr;
  for (Hint& h : g_hints)
    if (h.t && h.delay == delayMs) hint = &h;
  if (hint && hint->t->le.list == &g_tmrl && hint->t->jfs <= t->jfs) {
    // From the hint on: after the last timer that expires no later (the
    // same place both walks below find).
    struct le* le = &hint->t->le;
    while (le->next && static_cast<tmr*>(le->next->data)->jfs <= t->jfs) le = le->next;
    list_insert_after(&g_tmrl, le, &t->le, t);
    hint->t = t;
    return;
  }
  if (!hint) {
    hint = &g_hints[g_nextHint];
    g_nextHint = (g_nextHint + 1) % kHints;
    hint->delay = delayMs;
  }
  hint->t = t;

  if (delayMs == 0) {
    // From the head: before the first timer that expires later.
    struct le* le = list_head(&g_tmrl);
    while (le && static_cast<tmr*>(le->data)->jfs <= t->jfs) le = le->next;
    if (le)
      list_insert_before(&g_tmrl, le, &t->le, t);
    else
      list_append(&g_tmrl, &t->le, t);
  } else {
    // From the tail: after the last timer that expires no later.
    struct le* le = list_tail(&g_tmrl);
    while (le && static_cast<tmr*>(le->data)->jfs > t->jfs) le = le->prev;
    if (le)
      list_insert_after(&g_tmrl, le, &t->le, t);
    else
      list_prepend(&g_tmrl, &t->le, t);
  }
}

void tmr_cancel(tmr* t) {
  if (!t) return;
  if (t->le.list) unlink_timer(t);
  t->th = nullptr;
  t->arg = nullptr;
  t->name = "NULL";
}

void tmr_poll(struct list* tmrl) {
  if (!tmrl) return;
  uint64_t now = tmr_jiffies();
  if (now < g_last) adjust_backwards(now);
  g_last = now;
  g_diff = 0;
  uint64_t t0 = 0;

  for (;;) {
    struct le* le = list_head(tmrl);
    if (g_diff && g_diff <= now) {
      now -= g_diff;
      g_diff = 0;
    }
    if (!le) break;
    tmr* t = static_cast<tmr*>(le->data);
    if (t->jfs > now) break;

    tmr_h* th = t->th;
    void* arg = t->arg;
    // Copy the name now: the handler may free the record that holds the timer.
    const char* name = t->name ? t->name : "null";
    t->th = nullptr;
    unlink_timer(t);
    if (!th) continue;
    if (tmr_is_canceled()) break;

    // One clock reading a handler: its end is the next one's start.
    if (!t0) t0 = tmr_jiffies();
    th(arg);
    const uint64_t t1 = tmr_jiffies();
    const uint32_t elapsed = uint32_t(t1 - t0);
    t0 = t1;
    if (elapsed > kLongBlockingMs)
      dbg_printf(DBG_LV_WARNING, "tmr: long async blocking: %u>%u ms (h=%s)", elapsed,
                 kLongBlockingMs, name);
  }
  if (g_diff && g_diff <= now) g_diff = 0;
}

uint64_t tmr_next_timeout(struct list* tmrl) {
  struct le* le = tmrl ? list_head(tmrl) : nullptr;
  if (!le) return 1;
  // Every listed timer is pending, so 0 here means the first one is due.
  const uint64_t rest = tmr_get_expire(static_cast<const tmr*>(le->data));
  if (rest == 0) return 1;
  return rest <= 100 ? rest : 10;
}

void tmr_poll() { zelrtc::tmr_poll(&g_tmrl); }
uint64_t tmr_next_timeout() { return zelrtc::tmr_next_timeout(&g_tmrl); }

uint64_t tmr_get_expire(const tmr* t) {
  if (!t || !t->th) return 0;
  const uint64_t now = tmr_jiffies();
  return t->jfs > now ? t->jfs - now : 0;
}

int tmr_is_pending(const tmr* t) {
  if (!t) return -1;
  return t->th && t->le.list ? 1 : 0;
}

void tmr_cancel_all(bool flag) { g_cancel.store(flag, std::memory_order_release); }
bool tmr_is_canceled() { return g_cancel.load(std::memory_order_acquire); }
struct list* tmrl_get() { return &g_tmrl; }
uint64_t tmr_get_diff() { return g_diff; }
void tmr_set_diff(uint64_t d) { g_diff = d; }

int tmr_status(struct re_printf* pf, void*) {
  const uint32_t n = list_count(&g_tmrl);
  int err = re_hprintf(pf, "Timers (%u):\n", n);
  uint32_t i = 0;
  for (struct le* le = list_head(&g_tmrl); le && i < 100; le = le->next, ++i) {
    const tmr* t = static_cast<const tmr*>(le->data);
    err |= re_hprintf(pf, "  %p: th=%p expire=%llums\n", (void*)t, (void*)t->th,
                      (unsigned long long)tmr_get_expire(t));
  }
  if (n > 100) err |= re_hprintf(pf, "    (Dumped Timers: %u)\n", n);
  return err;
}

void tmr_debug() {
  if (list_isempty(&g_tmrl)) return;
  re_fprintf(stderr, "%H", tmr_status, nullptr);
}

void tmr_reset_state_for_tests() {
  for (Hint& h : g_hints) h.t = nullptr;
  g_last = 0;
  g_diff = 0;
}

}  // namespace zelrtc

// libre's own objects (dbg.o) take their clock from here.
extern "C" uint64_t tmr_jiffies(void) { return zelrtc::tmr_jiffies(); }
