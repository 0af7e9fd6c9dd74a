// Timers (with the test clock), the loop's time-out rule, the cross-thread
// ring, the descriptor table and the scratch pool.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dbg.h"
#include "main.h"
#include "mem.h"
#include "thread_slice_test.h"
#include "tmr.h"
#include "zelrtc_thread.h"

namespace zelrtc {
namespace {

// Captures log lines through the host-handler path.
struct LogCapture {
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static void handler(int, const char* text, int len, void*) {
    lines().emplace_back(text, size_t(len));
  }
  LogCapture() {
    lines().clear();
    dbg_init(5, 0);
    dbg_handler_set(&handler, nullptr);
  }
  ~LogCapture() {
    dbg_handler_set(nullptr, nullptr);
    dbg_init(3, DBG_FLAG_ANSI);
  }
  int count(const std::string& needle) const {
    int n = 0;
    for (const auto& l : lines()) n += l.find(needle) != std::string::npos;
    return n;
  }
};

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_clock_enable(1000000);
    tmr_reset_state_for_tests();
    tmr_cancel_all(false);
  }
  void TearDown() override {
    for (auto& t : timers) tmr_cancel(&t);
    test_clock_disable();
    tmr_reset_state_for_tests();
  }
  tmr timers[8]{};
  static std::vector<int>& fired() {
    static std::vector<int> f;
    return f;
  }
  static void record(void* arg) { fired().push_back(int(reinterpret_cast<intptr_t>(arg))); }
  void start(int i, uint64_t delay) {
    tmr_start(&timers[i], delay, &TimerTest::record, reinterpret_cast<void*>(intptr_t(i)),
              "TimerTest::record");
  }
};

}  // namespace

TEST_F(TimerTest, EqualExpiryFiresInStartOrder) {
  fired().clear();
  start(0, 50);
  start(1, 50);
  start(2, 0);
  start(3, 0);
  start(4, 20);
  test_clock_advance(49);
  tmr_poll();
  EXPECT_EQ(fired(), (std::vector<int>{2, 3, 4}));
  test_clock_advance(1);
  tmr_poll();
  EXPECT_EQ(fired(), (std::vector<int>{2, 3, 4, 0, 1}));
  EXPECT_EQ(tmr_is_pending(&timers[0]), 0);
  EXPECT_EQ(tmr_is_pending(nullptr), -1);
}

// Many restarts with a few recurring delays (the placement shortcut) mixed
// with others, cancels and polls: every poll fires exactly the due timers in
// expiry order, equal expiries in start order.
TEST_F(TimerTest, RestartsWithRecurringDelaysKeepExpiryOrder) {
  fired().clear();
  struct Model {
    bool pending = false;
    uint64_t jfs = 0;
    uint64_t order = 0;
  } model[8];
  const uint64_t delays[] = {10, 10, 10, 1000, 0, 5, 20, 10, 7, 1000, 3, 10};
  uint64_t now = 1000000, counter = 0;
  uint32_t rnd = 12345;
  auto next = [&] { return rnd = rnd * 1103515245u + 12345u, rnd >> 8; };
  for (int step = 0; step < 4000; ++step) {
    const uint32_t r = next();
    const int i = int(r % 8);
    if (r % 23 == 0) {
      tmr_cancel(&timers[i]);
      model[i].pending = false;
    } else {
      const uint64_t d = delays[(r / 8) % (sizeof delays / sizeof delays[0])];
      start(i, d);
      model[i] = Model{true, now + d, counter++};
    }
    if (r % 3 == 0) {
      const uint64_t step_ms = (r / 64) % 4;
      now += step_ms;
      test_clock_advance(int64_t(step_ms));
      std::vector<std::pair<std::pair<uint64_t, uint64_t>, int>> due;
      for (int k = 0; k < 8; ++k)
        if (model[k].pending && model[k].jfs <= now) {
          due.push_back({{model[k].jfs, model[k].order}, k});
          model[k].pending = false;
        }
      std::sort(due.begin(), due.end());
      std::vector<int> want;
      for (const auto& d : due) want.push_back(d.second);
      fired().clear();
      tmr_poll();
      ASSERT_EQ(fired(), want) << "step " << step;
    }
  }
}

TEST_F(TimerTest, RestartCancelAndExpire) {
  fired().clear();
  start(0, 100);
  EXPECT_EQ(tmr_get_expire(&timers[0]), 100u);
  start(0, 300);  // restart replaces the old expiry
  test_clock_advance(150);
  tmr_poll();
  EXPECT_TRUE(fired().empty());
  EXPECT_EQ(tmr_get_expire(&timers[0]), 150u);
  tmr_cancel(&timers[0]);
  EXPECT_EQ(tmr_get_expire(&timers[0]), 0u);
  EXPECT_STREQ(timers[0].name, "NULL");
  test_clock_advance(1000);
  tmr_poll();
  EXPECT_TRUE(fired().empty());
  // A null handler only stops the timer.
  start(1, 10);
  tmr_start(&timers[1], 10, nullptr, nullptr, nullptr);
  EXPECT_EQ(tmr_is_pending(&timers[1]), 0);
}

TEST_F(TimerTest, NextTimeoutRule) {
  EXPECT_EQ(tmr_next_timeout(), 1u);
  start(0, 250);
  EXPECT_EQ(tmr_next_timeout(), 10u);
  start(1, 40);
  EXPECT_EQ(tmr_next_timeout(), 40u);
  test_clock_advance(60);
  EXPECT_EQ(tmr_next_timeout(), 1u);
}

TEST_F(TimerTest, BackwardClockMovesPendingTimersEarlier) {
  LogCapture log;
  fired().clear();
  // Seen time 1,000,000; timers at +10,000 and +20,000.
  tmr_poll();
  start(0, 10000);
  start(1, 20000);
  test_clock_advance(-5000);  // the clock jumps back 5 s
  tmr_poll();
  EXPECT_EQ(log.count("tmr: Adjust the clock to an earlier time"), 1);
  // The remaining delays stay the same.
  EXPECT_EQ(tmr_get_expire(&timers[0]), 10000u);
  EXPECT_EQ(tmr_get_expire(&timers[1]), 20000u);
  test_clock_advance(9999);
  tmr_poll();
  EXPECT_TRUE(fired().empty());
  test_clock_advance(1);
  tmr_poll();
  EXPECT_EQ(fired(), (std::vector<int>{0}));
}

TEST_F(TimerTest, LongTimeoutsFireWithoutWaiting) {
  fired().clear();
  start(0, 60ull * 60 * 1000);  // one hour
  test_clock_advance(60ll * 60 * 1000 - 1);
  tmr_poll();
  EXPECT_TRUE(fired().empty());
  test_clock_advance(1);
  tmr_poll();
  EXPECT_EQ(fired().size(), 1u);
}

TEST_F(TimerTest, CancelFlagDropsTheFirstDueTimer) {
  fired().clear();
  start(0, 0);
  start(1, 0);
  tmr_cancel_all(true);
  test_clock_advance(1);
  tmr_poll();
  EXPECT_TRUE(fired().empty());
  tmr_cancel_all(false);
  tmr_poll();
  EXPECT_EQ(fired(), (std::vector<int>{1}));
}

// The loop stopped from inside a timer pass (a handler, or another thread
// while the pass runs): the timers due in the same pass are dropped, not run,
// and the next run of the loop starts with the flag cleared and serves the
// timers still pending.
TEST(Loop, AStopDuringATimerPassDropsTheRestOfThePass) {
  static std::vector<int> ran;
  ran.clear();
  static tmr stopper, dueToo, later;
  tmr_reset_state_for_tests();
  tmr_start(&stopper, 0, [](void*) { ran.push_back(0); re_cancel(); }, nullptr, "stopper");
  tmr_start(&dueToo, 0, [](void*) { ran.push_back(1); }, nullptr, "dueToo");
  tmr_start(&later, 200, [](void*) { ran.push_back(2); re_cancel(); }, nullptr, "later");
  // Runs the loop on its own thread until it returns (or gives up after 10 s).
  auto runLoop = [](const char* what) {
    std::atomic<bool> ended{false};
    std::thread t([&ended] {
      re_main(nullptr, nullptr);
      ended = true;
    });
    for (int i = 0; i < 10000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool endedItself = ended.load();
    if (!endedItself) re_cancel();
    t.join();
    return endedItself ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << what << ": the loop did not stop itself";
  };
  ASSERT_TRUE(runLoop("first run"));
  EXPECT_EQ(ran, (std::vector<int>{0}));
  EXPECT_EQ(tmr_is_pending(&dueToo), 0);  // dropped with the pass
  EXPECT_EQ(tmr_is_pending(&later), 1);
  EXPECT_TRUE(runLoop("second run"));
  EXPECT_EQ(ran, (std::vector<int>{0, 2}));
  tmr_cancel(&stopper);
  tmr_cancel(&dueToo);
  tmr_cancel(&later);
}

namespace {
struct SelfFreeing {
  tmr t{};
  static void fire(void* arg) { delete static_cast<SelfFreeing*>(arg); }
};
struct Slow {
  static void fire(void*) { test_clock_advance(150); }
};
}  // namespace

TEST_F(TimerTest, HandlerMayFreeItsTimerAndSlowHandlersAreNamed) {
  LogCapture log;
  // The handler frees the record that holds the timer; under ASan a read of
  // the timer's name after the call would be caught.
  SelfFreeing* s = new SelfFreeing;
  tmr_start(&s->t, 0, &SelfFreeing::fire, s, "SelfFreeing::fire");
  tmr_start(&timers[0], 0, &Slow::fire, nullptr, "Slow::fire");
  test_clock_advance(1);
  tmr_poll();
  EXPECT_EQ(log.count("tmr: long async blocking: 150>100 ms (h=Slow::fire)"), 1);
}

TEST(Loop, DescriptorLimitsAndMethods) {
  LogCapture log;
  EXPECT_EQ(fd_listen(-1, FDF_READ, nullptr, nullptr, "x"), EBADF);
  EXPECT_EQ(fd_listen(20000, FDF_READ, [](int, void*) {}, nullptr, "x"), EMFILE);
  EXPECT_EQ(log.count("main: fd_listen: fd=20000 flags=0x01 - Max 20000 fds"), 1);
  EXPECT_EQ(poll_method_set(METHOD_EPOLLING), EINVAL);
  EXPECT_EQ(poll_method_set(METHOD_SEL), 0);
  EXPECT_STREQ(poll_method_name(METHOD_SEL), "select");
  EXPECT_STREQ(poll_method_name(9), "???");
  EXPECT_EQ(re_thread_init(), ENOSYS);
}

TEST(Loop, DescriptorsAbove1024Work) {
  // select() could not watch these; the poll loop can.
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  const int high = fcntl(sv[0], F_DUPFD, 1500);
  if (high < 0) GTEST_SKIP() << "descriptor limit below 1500";
  static std::atomic<int> got{0};
  got = 0;
  ASSERT_EQ(fd_listen(high, FDF_READ,
                      [](int flags, void* arg) {
                        char c;
                        if (read(*static_cast<int*>(arg), &c, 1) == 1) got = flags;
                        re_cancel();
                      },
                      const_cast<int*>(&high), "high_fd_handler"),
            0);
  ASSERT_EQ(write(sv[1], "x", 1), 1);
  std::thread t([] { re_main(nullptr, nullptr); });
  t.join();
  EXPECT_EQ(got.load(), FDF_READ);
  fd_close(high);
  close(high);
  close(sv[0]);
  close(sv[1]);
}

TEST(Loop, RingRulesAndMainLoopAlreadyPolling) {
  LogCapture log;
  EXPECT_EQ(re_async_send([](void*) {}, nullptr), -1);  // no loop run
  static std::vector<int> order;
  order.clear();
  static std::mutex m;
  static std::condition_variable cv;
  static bool started = false;
  started = false;
  static std::atomic<bool> hold{true};
  hold = true;
  static std::atomic<int> second{0};
  std::thread t([] {
    re_main(
        [](void*) {
          std::lock_guard<std::mutex> g(m);
          started = true;
          cv.notify_all();
        },
        nullptr);
  });
  {
    std::unique_lock<std::mutex> g(m);
    ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(5), [] { return started; }));
  }
  EXPECT_EQ(re_async_send(nullptr, nullptr), -1);
  // The first entry blocks the loop until we let it go, so the reader stays
  // on slot 0 while we fill slots 1 and 2.
  ASSERT_EQ(re_async_send(
                [](void*) {
                  order.push_back(0);
                  while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                },
                nullptr),
            0);
  // Wait until the loop took it.
  for (int i = 0; i < 5000 && order.empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(re_async_send([](void*) { order.push_back(1); }, nullptr), 0);
  EXPECT_EQ(re_async_send([](void*) { order.push_back(2); }, nullptr), 0);
  EXPECT_EQ(re_async_send([](void*) { order.push_back(3); }, nullptr), 1);  // ring full
  // A second loop on another thread is refused.
  second = re_main(nullptr, nullptr);
  EXPECT_EQ(second.load(), EALREADY);
  EXPECT_EQ(log.count("main: main loop already polling"), 1);
  hold = false;
  for (int i = 0; i < 5000 && order.size() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  re_cancel();
  t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(re_async_send([](void*) {}, nullptr), -1);  // the run has returned
}

// A host thread enters the loop only while it waits, counts as the engine
// thread while inside, and what it starts there (a socket entry, a timer)
// is served without waiting for the end of the loop's wait.
class LoopEntry : public ::testing::Test {
 protected:
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    std::atomic<bool> hold{false};
    std::atomic<bool> holding{false};
    std::atomic<int> served{0};
    std::atomic<int> servedBeforeWaitEnd{0};
    tmr waitEnd{};  // the loop's own timer: its expiry ends the wait
    tmr inside{};
  };
  static Shared& S() {
    static Shared* s = new Shared;
    return *s;
  }
  void SetUp() override {
    Shared& s = S();
    s.started = false;
    s.served = 0;
    s.servedBeforeWaitEnd = 0;
    loop_ = std::thread([] {
      re_main(
          [](void*) {
            std::lock_guard<std::mutex> g(S().m);
            S().started = true;
            S().cv.notify_all();
          },
          nullptr);
    });
    std::unique_lock<std::mutex> g(s.m);
    ASSERT_TRUE(s.cv.wait_for(g, std::chrono::seconds(5), [&] { return s.started; }));
  }
  void TearDown() override {
    re_cancel();
    if (loop_.joinable()) loop_.join();
    // No loop runs: the timer list is this thread's now.
    tmr_cancel(&S().waitEnd);
    tmr_cancel(&S().inside);
  }
  // Runs f on the engine thread and waits for it.
  static void Run(void (*f)()) {
    static std::atomic<bool> done{false};
    static void (*fn)() = nullptr;
    done = false;
    fn = f;
    if (re_async_send(
            [](void*) {
              fn();
              done = true;
            },
            nullptr) != 0)
      return;
    for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The loop's wait is bounded by a timer of 100 ms from now; then this
  // thread enters (polled: the loop may be in a turn for a moment).
  static bool EnterWaitingLoop() {
    Run([] { tmr_start(&S().waitEnd, 100, [](void*) {}, nullptr, "wait_end"); });
    for (int i = 0; i < 5000; ++i) {
      if (loop_try_enter()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }
  // Engine thread: what was started inside is served; before the loop's own
  // timer was due, or only once its wait ended.
  static void Served() {
    if (tmr_get_expire(&S().waitEnd) > 0) ++S().servedBeforeWaitEnd;
    ++S().served;
  }
  static bool WaitServed() {
    for (int i = 0; i < 5000 && S().served == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return S().served > 0;
  }
  std::thread loop_;
};

TEST_F(LoopEntry, OnlyAWaitingLoopIsEnteredAndTheThreadInsideCountsAsTheEngine) {
  EXPECT_FALSE(loop_is_engine_thread());
  ASSERT_TRUE(EnterWaitingLoop());
  EXPECT_TRUE(loop_is_engine_thread());
  EXPECT_TRUE(loop_entered_by_host());
  EXPECT_FALSE(loop_try_enter());  // inside already
  loop_leave();
  EXPECT_FALSE(loop_entered_by_host());
  EXPECT_FALSE(loop_is_engine_thread());
  // A loop busy in a turn is not entered, nor from its own thread.
  static std::atomic<int> fromEngine{-1};
  fromEngine = -1;
  Shared& s = S();
  s.hold = true;
  s.holding = false;
  ASSERT_EQ(re_async_send(
                [](void*) {
                  fromEngine = loop_try_enter() ? 1 : 0;
                  S().holding = true;
                  while (S().hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                },
                nullptr),
            0);
  for (int i = 0; i < 5000 && !s.holding; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(s.holding);
  EXPECT_FALSE(loop_try_enter());
  s.hold = false;
  EXPECT_EQ(fromEngine.load(), 0);
  re_cancel();
  loop_.join();
  EXPECT_FALSE(loop_try_enter());  // no run
}

TEST_F(LoopEntry, ASocketEnteredInsideIsWatchedAtOnce) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv), 0);
  ASSERT_EQ(write(sv[1], "x", 1), 1);
  ASSERT_TRUE(EnterWaitingLoop());
  fd_listen(sv[0], FDF_READ,
            [](int, void* arg) {
              char c;
              while (read(*static_cast<int*>(arg), &c, 1) == 1) {
              }
              if (S().served == 0) Served();
            },
            &sv[0], "entered_socket");
  loop_leave();
  EXPECT_TRUE(WaitServed());
  EXPECT_EQ(S().servedBeforeWaitEnd.load(), 1) << "the socket waited for the end of the loop's wait";
  Run([] {});
  ASSERT_TRUE(EnterWaitingLoop());
  fd_close(sv[0]);
  loop_leave();
  close(sv[0]);
  close(sv[1]);
}

TEST_F(LoopEntry, ATimerStartedInsideFiresWhenDueNotAtTheEndOfTheWait) {
  ASSERT_TRUE(EnterWaitingLoop());
  tmr_start(&S().inside, 1, [](void*) { Served(); }, nullptr, "entered_timer");
  loop_leave();
  EXPECT_TRUE(WaitServed());
  EXPECT_EQ(S().servedBeforeWaitEnd.load(), 1) << "the timer waited for the end of the loop's wait";
}

// The engine thread asks for short time slices; the request keeps the
// thread's nice value (the scheduling call sets both at once).
TEST(ThreadSlices, AShortSliceIsTakenAndTheNiceValueKept) {
  bool taken = false;
  int niceBefore = 0, niceAfter = 0;
  long long slice = -1;
  std::thread([&] {
    errno = 0;
    niceBefore = std::min(19, getpriority(PRIO_PROCESS, 0) + 1);
    if (setpriority(PRIO_PROCESS, 0, niceBefore) != 0) return;
    taken = Thread::RequestShortSlices(100000);
    niceAfter = getpriority(PRIO_PROCESS, 0);
    slice = ThreadSlice();
  }).join();
  if (!taken) GTEST_SKIP() << "this kernel takes no time slice request";
  EXPECT_EQ(niceAfter, niceBefore);
  if (slice >= 0) EXPECT_EQ(slice, 100000);
}

// A large transfer holds the default slice on a thread that took short
// ones, until the last of its holds is released; on a thread without short
// slices a hold changes nothing.
TEST(ThreadSlices, AHoldGivesTheDefaultSliceUntilTheLastIsReleased) {
  bool taken = false;
  long long start = -1, held = -1, stillHeld = -1, released = -1, again = -1;
  std::thread([&] {
    taken = Thread::TakeShortSlices(100000);
    if (!taken) return;
    start = ThreadSlice();
    SliceHold a, b;
    a.Take();
    held = ThreadSlice();
    b.Take();
    b.Take();  // taken already: nothing more
    a.Release();
    stillHeld = ThreadSlice();
    b.Release();
    released = ThreadSlice();
    {
      SliceHold c;
      c.Take();
    }  // released by its end
    again = ThreadSlice();
  }).join();
  if (!taken) GTEST_SKIP() << "this kernel takes no time slice request";
  if (start < 0) GTEST_SKIP() << "this kernel does not report a thread's slice";
  EXPECT_EQ(start, 100000);
  EXPECT_GT(held, 100000) << "a hold kept the short slice";
  EXPECT_EQ(stillHeld, held) << "the first release gave the short slice back while one was held";
  EXPECT_EQ(released, 100000);
  EXPECT_EQ(again, 100000);

  long long before = -1, with = -1;
  std::thread([&] {
    before = ThreadSlice();
    SliceHold h;
    h.Take();
    with = ThreadSlice();
  }).join();
  EXPECT_EQ(with, before) << "a hold on a thread without short slices changed its slice";
}

// The faulter only maps pages in: what the owner writes meanwhile, before
// or behind it, stays as written, and untouched pages read as zeros.
TEST(PageFaulter, FaultsPagesInWithoutChangingAByte) {
  // One thread, and several with a slice each (the last one shorter).
  for (const size_t size : {kLargeBuffer * 2, kFaulterSlice * 2 + kLargeBuffer}) {
    SCOPED_TRACE(size);
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    unsigned char* b = static_cast<unsigned char*>(m);
    auto mark = [&](size_t i) { return uint8_t(i / page * 7 + 1); };
    // Some pages written before it starts, the rest of every third page while
    // it runs.
    for (size_t i = 0; i < size; i += 5 * page) b[i + 17] = mark(i);
    PageFaulter f;
    f.Start(b, size);
    for (size_t i = 0; i < size; i += 3 * page) b[i + 17] = mark(i);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (f.Done() < size && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const size_t done = f.Done();
    f.Stop();
    if (done == 0) {
      munmap(m, size);
      GTEST_SKIP() << "this kernel does not populate pages on request";
    }
    EXPECT_EQ(done, size);
    std::vector<unsigned char> resident((size + page - 1) / page);
    ASSERT_EQ(mincore(m, size, resident.data()), 0);
    EXPECT_EQ(size_t(std::count_if(resident.begin(), resident.end(),
                                   [](unsigned char r) { return r & 1; })),
              resident.size());
    size_t wrong = 0;
    for (size_t i = 0; i < size; i += page)
      for (size_t k = 0; k < page; ++k) {
        const bool marked = k == 17 && (i % (5 * page) == 0 || i % (3 * page) == 0);
        if (b[i + k] != (marked ? mark(i) : 0)) ++wrong;
      }
    EXPECT_EQ(wrong, 0u);
    munmap(m, size);
  }
}

TEST(PageFaulter, SmallBuffersAreLeftAloneAndAStopEndsItEarly) {
  std::vector<unsigned char> small(kLargeBuffer - 1);
  PageFaulter f;
  f.Start(small.data(), small.size());
  EXPECT_EQ(f.Done(), 0u);
  f.Stop();
  // Stopped at once: it is joined before the buffer goes, however far it got.
  const size_t size = 64u << 20;
  void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(m, MAP_FAILED);
  f.Start(m, size);
  f.Stop();
  EXPECT_EQ(f.Done(), 0u);  // nothing running any more
  munmap(m, size);
}

TEST(Pool, LimitsGrowthAndShrink) {
  LogCapture log;
  EXPECT_EQ(mem_set_pool(512, 100), -1);
  EXPECT_EQ(mem_pool_max(), 2097152u);
  EXPECT_EQ(mem_set_pool(4096, 4096), -1);
  EXPECT_EQ(mem_pool_max(), 4096u);
  ASSERT_EQ(mem_set_pool(2097152, 18432), 0);
  EXPECT_EQ(mem_get_pool(0), nullptr);
  EXPECT_NE(mem_get_pool(2097152), nullptr);
  EXPECT_EQ(mem_get_pool(2097153), nullptr);
  EXPECT_EQ(log.count("mem: Maximum memory pool limit exceeded: 2097152(2097153)"), 1);
  mem_free_pool();
  ASSERT_NE(mem_get_pool(100000), nullptr);
  EXPECT_NE(mem_get_pool(20000), nullptr);
  EXPECT_EQ(mem_pool_size(), 100000u);
  EXPECT_NE(mem_get_pool(10000), nullptr);
  EXPECT_EQ(mem_pool_size(), 10000u);
  EXPECT_NE(mem_get_pool(50000), nullptr);
  EXPECT_EQ(mem_pool_size(), 50000u);
  mem_free_pool();
}

}  // namespace zelrtc
