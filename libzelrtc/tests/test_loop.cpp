/*
 * Hands work from a test thread to the loop thread and blocks until it is done. The constructor
 * returns once the loop has called on_started; Run then queues a stack-held Job that run_job
 * executes and marks done.
 */
#include "test_loop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "main.h"

namespace zelrtc_test {

namespace {
std::mutex g_writer;  // one ring writer at a time

struct Job {
  std::function<void()> f;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
};
void run_job(void* arg) {
  Job* j = static_cast<Job*>(arg);
  j->f();
  // Notifying under the lock keeps Run from waking and destroying the Job before notify_all has
  // returned.
  std::lock_guard<std::mutex> g(j->m);
  j->done = true;
  j->cv.notify_all();
}
}  // namespace

namespace {
struct StartSignal {
  std::mutex m;
  std::condition_variable cv;
  bool up = false;
};
void on_started(void* arg) {
  StartSignal* s = static_cast<StartSignal*>(arg);
  std::lock_guard<std::mutex> g(s->m);
  s->up = true;
  s->cv.notify_all();
}
}  // namespace

LoopThread::LoopThread() {
  StartSignal s;
  thread_ = std::thread([&s] {
    zelrtc::libre_init();
    zelrtc::re_main(&on_started, &s);
  });
  std::unique_lock<std::mutex> g(s.m);
  s.cv.wait(g, [&] { return s.up; });
}

LoopThread::~LoopThread() {
  zelrtc::re_cancel();
  thread_.join();
}

bool LoopThread::Run(std::function<void()> f, int timeoutMs) {
  Job j;
  j.f = std::move(f);
  // A positive result is retried after 1 ms, a negative one gives up with f never run; this retry
  // time does not count towards timeoutMs.
  for (;;) {
    int r;
    {
      std::lock_guard<std::mutex> g(g_writer);
      r = zelrtc::re_async_send(&run_job, &j);
    }
    if (r == 0) break;
    if (r < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::unique_lock<std::mutex> g(j.m);
  if (!j.cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return j.done; })) {
    // The job still refers to j: wait for it without limit rather than free it.
    j.cv.wait(g, [&] { return j.done; });
    // False here means late, not skipped: f has finished by now.
    return false;
  }
  return true;
}

bool WaitFor(std::function<bool()> pred, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last check after the deadline, so a timeoutMs of 0 still tests pred once.
  return pred();
}

}  // namespace zelrtc_test
