// zelrtc_bench: figures of the connectivity engine.
//
//   queued-call latency  from a host thread to the engine thread, p50/p99
//                        (idle engine, and with 64 idle peer connections)
//   timer lateness       of user timers (due versus fired), p50/p99/max
//   loop CPU             of the whole process with 1, 16 and 64 idle peer
//                        connections (each with its 10 ms periodic timer);
//                        target: under 2 % of one core at 64
//   ring buffer          put/get across two threads, operations per second
//   filtered log line    cost of a line below the configured level (ns)
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "dbg.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_ringbuffer.h"

using namespace zelrtc;
using Clock = std::chrono::steady_clock;

namespace {

// Takes the vector by value, so the sort leaves the caller's samples in order. The index is p
// times the count, rounded down and held to the last element: of 300 samples, 0.5 picks index 150,
// and 1.0 would give 300 but is clamped to 299, the maximum. No samples give 0.
double pct(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Counts the CPU time of all threads in the process, so the engine's work shows up even while the
// calling thread sleeps. Only differences between two readings are used.
double cpu_seconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void queued_latency(const char* label, int n) {
  auto* m = RtcConnectionManager::Instance();
  std::vector<double> us;
  us.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    std::atomic<bool> ran{false};
    Clock::time_point done;
    const auto t0 = Clock::now();
    // The lambda writes to locals of this iteration by reference, so the loop must not move on
    // before ran is set. done is written first: seeing ran true then guarantees that done is
    // visible too.
    m->RunOnEngine([&] {
      done = Clock::now();
      ran = true;
    });
    while (!ran) std::this_thread::sleep_for(std::chrono::microseconds(50));
    // The end time was taken on the engine thread, so the 50 us polling step above does not enter
    // the figure.
    us.push_back(std::chrono::duration<double, std::micro>(done - t0).count());
    // Gaps vary from 200 to 899 us (i = 1 gives 237, i = 19 gives 203), so the calls do not keep
    // step with a periodic timer.
    std::this_thread::sleep_for(std::chrono::microseconds(200 + (i * 37) % 700));
  }
  printf("queued-call latency (%s): p50 %.0f us, p99 %.0f us over %d calls\n", label,
         pct(us, 0.5), pct(us, 0.99), n);
}

// Points into locals of timer_lateness, which therefore has to wait for every callback before it
// returns.
struct TimerProbe {
  Clock::time_point due;
  std::vector<double>* out;
  std::atomic<int>* left;
};
void timer_fired(void* arg) {
  TimerProbe* p = static_cast<TimerProbe*>(arg);
  p->out->push_back(std::chrono::duration<double, std::milli>(Clock::now() - p->due).count());
  // Counted down last, since the waiting thread reads the samples once this reaches 0.
  --*p->left;
}

void timer_lateness(int n) {
  std::vector<double> late;
  // Sized once and never grown: the timers hold pointers to its elements, which a reallocation
  // would invalidate.
  std::vector<TimerProbe> probes(static_cast<size_t>(n));
  std::vector<void*> handles;
  std::atomic<int> left{n};
  for (int i = 0; i < n; ++i) {
    // Delays cycle through 10, 20, ... 100 ms, so later timers are often due before earlier ones.
    const unsigned delay = 10 + unsigned(i % 10) * 10;
    probes[size_t(i)] = TimerProbe{Clock::now() + std::chrono::milliseconds(delay), &late, &left};
    handles.push_back(ZELRTC_PostAsynCall(nullptr, delay, timer_fired, &probes[size_t(i)]));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  while (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Reached only after all n callbacks have run, so no cancel here can cost a sample.
  for (void* h : handles) ZELRTC_CancelAsynCall(h);
  printf("timer lateness: p50 %.2f ms, p99 %.2f ms, max %.2f ms over %d timers\n", pct(late, 0.5),
         pct(late, 0.99), pct(late, 1.0), n);
}

// The caller's list carries over between calls and nothing is closed here: targets of 1, 16 and 64
// open 1, 15 and 48 new connections.
void loop_cpu(int connections, std::vector<void*>& open) {
  ZELRTC_ConnectOptions opts{};
  opts.networkMode = 2;
  while (int(open.size()) < connections) {
    char peer[32];
    snprintf(peer, sizeof peer, "peer-%zu", open.size());
    open.push_back(ZELRTC_ConnectPeer(peer, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                      nullptr, 0, &opts));
  }
  // Keeps the burst of work from opening the connections out of the measured window.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double c0 = cpu_seconds();
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // Measured because a sleep may overrun; 0.06 s of CPU over 3 s of wall time prints as 2 %.
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double used = cpu_seconds() - c0;
  printf("loop CPU, %2d idle connections: %.2f %% of one core%s\n", connections,
         100.0 * used / wall, connections == 64 ? " (target < 2 %)" : "");
}

void ring_throughput() {
  RingBuffer r(100, 1024, 102400);
  const int n = 2000000;
  unsigned char payload[200] = {0};
  const auto t0 = Clock::now();
  std::thread w([&] {
    for (int i = 0; i < n;) {
      // i advances only when Put returns 0, so a refused entry is tried again and the reader can
      // count on n entries.
      if (r.Put(payload, sizeof payload, nullptr, 1, 0, 0, 0, unsigned(i), "cam") == 0) ++i;
      else std::this_thread::yield();
    }
  });
  int got = 0;
  struct mbuf* mb = nullptr;
  int kind;
  unsigned char type;
  unsigned short a, b;
  unsigned ts;
  std::string ms, ds;
  while (got < n) {
    mb = nullptr;
    const int moved = r.Get(&mb, kind, type, a, b, ts, ms, ds);
    // Only a returned mbuf counts as an entry. When Get reports progress without one, the loop
    // calls it again at once and yields only if nothing moved.
    if (mb) ++got;
    else if (!moved) std::this_thread::yield();
  }
  w.join();
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  printf("ring buffer: %.1f M put+get per second (200-byte entries, two threads)\n",
         double(n) / s / 1e6);
}

void log_cost() {
  dbg_init(3, 3);
  const int n = 10000000;
  const auto t0 = Clock::now();
  // Level 5 lies above the 3 set here, so the line is filtered; the average includes the loop's
  // own small cost.
  for (int i = 0; i < n; ++i) dbg_printf(5, "RtcConnection: [%u] trace %d", 1u, i);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / n;
  printf("filtered log line: %.1f ns\n", ns);
}

}  // namespace

int main() {
  ZELRTC_SetProperties(1, "error");
  ZELRTC_SetProperties(2, "/tmp");
  ZELRTC_SetProperties(0, "bench");
  ZELRTC_SetProperties(9, "100000000");  // idle connections never time out here
  if (ZELRTC_Startup(nullptr, nullptr, nullptr, 0, 0) != 0) {
    fprintf(stderr, "engine did not start\n");
    return 1;
  }
  queued_latency("idle engine", 2000);
  timer_lateness(300);
  std::vector<void*> open;
  loop_cpu(1, open);
  loop_cpu(16, open);
  loop_cpu(64, open);
  // Relies on the 64 connections that the last loop_cpu call left open.
  queued_latency("64 idle connections", 2000);
  ZELRTC_Cleanup();
  ring_throughput();
  log_cost();
  return 0;
}
