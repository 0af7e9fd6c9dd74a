// The send ring buffer (both modes), the state-machine helper and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mem.h"
#include "zelrtc_fsm.h"
#include "zelrtc_ringbuffer.h"
#include "zelrtc_test_access.h"
#include "zelrtc_thread.h"

using namespace zelrtc;

namespace {
struct Got {
  struct mbuf* mb = nullptr;
  int kind = -1;
  unsigned char type = 0;
  unsigned short a = 0, b = 0;
  unsigned int ts = 0;
  std::string media, data;
  int moved = 0;
  std::string payload() const {
    return mb ? std::string(reinterpret_cast<char*>(mb->buf + mb->pos), mb->end - mb->pos) : "";
  }
};
Got get(RingBuffer& r) {
  Got g;
  g.moved = r.Get(&g.mb, g.kind, g.type, g.a, g.b, g.ts, g.media, g.data);
  return g;
}
int put(RingBuffer& r, const std::string& s, const char* media = "cam", int kind = 1) {
  return r.Put(reinterpret_cast<const unsigned char*>(s.data()), unsigned(s.size()), "d", kind, 7,
               1, 2, 99, media);
}
}  // namespace

TEST(RingList, OneEntryStaysEmpty) {
  RingBuffer r(100, 1024, 102400);
  EXPECT_EQ(r.Allocated(), 0u);
  for (int i = 0; i < 99; ++i) ASSERT_EQ(put(r, "x" + std::to_string(i)), 0) << i;
  EXPECT_EQ(put(r, "full"), 1);
  EXPECT_TRUE(r.IsFull(1));
  Got g = get(r);
  EXPECT_EQ(g.payload(), "x0");
  EXPECT_EQ(g.moved, 1);
  EXPECT_EQ(put(r, "one more"), 0);
  EXPECT_EQ(put(r, "no more"), 1);
}

TEST(RingList, GetSemanticsAndFields) {
  RingBuffer r(100, 1024, 102400);
  EXPECT_EQ(get(r).moved, 0);
  ASSERT_EQ(put(r, "first"), 0);
  Got g = get(r);
  ASSERT_NE(g.mb, nullptr);
  EXPECT_EQ(g.moved, 0);
  EXPECT_EQ(g.payload(), "first");
  EXPECT_EQ(g.kind, 1);
  EXPECT_EQ(g.type, 7);
  EXPECT_EQ(g.a, 1);
  EXPECT_EQ(g.b, 2);
  EXPECT_EQ(g.ts, 99u);
  EXPECT_EQ(g.media, "cam");
  EXPECT_EQ(g.data, "d");
  // The only entry was handed out: nothing, and no buffer.
  g = get(r);
  EXPECT_EQ(g.mb, nullptr);
  EXPECT_EQ(g.moved, 0);
  ASSERT_EQ(put(r, "second"), 0);
  g = get(r);
  EXPECT_EQ(g.mb, nullptr);
  EXPECT_EQ(g.moved, 1);
  g = get(r);
  EXPECT_EQ(g.payload(), "second");
  EXPECT_EQ(g.moved, 0);
}

TEST(RingList, BufferFittingAndIdTruncation) {
  RingBuffer r(4, 1024, 102400);
  std::string big(5000, 'a');
  ASSERT_EQ(put(r, big), 0);
  EXPECT_EQ(get(r).payload(), big);
  // Ids are cut to 35 (media) and 23 (data) characters.
  const std::string longId(40, 'm');
  r.Put(reinterpret_cast<const unsigned char*>("z"), 1, std::string(30, 'd').c_str(), 1, 0, 0, 0,
        0, longId.c_str());
  Got g;
  while (!g.mb) g = get(r);
  EXPECT_EQ(g.media, std::string(35, 'm'));
  EXPECT_EQ(g.data, std::string(23, 'd'));
}

TEST(RingList, OversizedBuffersShrinkOnlyPastTheThreshold) {
  // Two entries cycling: each put lands in an entry whose buffer we know.
  RingBuffer r(3, 16, 102400);
  ASSERT_EQ(put(r, std::string(200000, 'a')), 0);
  get(r);
  const unsigned before = r.Memory();
  ASSERT_EQ(put(r, std::string(100000, 'b')), 0);  // entry 2: 16 -> 100000
  get(r);
  get(r);
  ASSERT_EQ(put(r, std::string(200, 'c')), 0);  // entry 3: 16 -> 200
  get(r);
  get(r);
  ASSERT_EQ(put(r, std::string(200, 'd')), 0);  // entry 1: 200000 > 200 + 102400 -> 200
  EXPECT_LT(r.Memory(), before);
  const unsigned afterShrink = r.Memory();
  get(r);
  get(r);
  ASSERT_EQ(put(r, std::string(200, 'e')), 0);  // entry 2: 100000 <= 200 + 102400, kept
  EXPECT_EQ(r.Memory(), afterShrink);
}

// The reader takes an entry's bytes over instead of copying them; the entry
// is written again correctly afterwards, with whatever buffer it was given
// back, in both modes and around the ring many times.
TEST(RingBoth, TakenBytesAreTheEntrysAndTheRingGoesOn) {
  for (unsigned count : {3u, 1u}) {
    RingBuffer r(count, count == 1 ? 4096 : 16, 102400);
    std::vector<unsigned char> taken;
    size_t lastCapacity = 0;
    for (int i = 0; i < 20; ++i) {
      const std::string text = std::string(size_t(100 + 37 * i), char('a' + i % 26));
      ASSERT_EQ(put(r, text), 0) << count << " " << i;
      Got g;
      // The read position moves on to the entry first, then hands it out.
      for (int k = 0; k < 3 && !g.mb; ++k)
        g.moved = r.Get(&g.mb, g.kind, g.type, g.a, g.b, g.ts, g.media, g.data, &taken);
      ASSERT_NE(g.mb, nullptr) << count << " " << i;
      EXPECT_EQ(std::string(taken.begin(), taken.end()), text) << count << " " << i;
      EXPECT_EQ(g.mb->end - g.mb->pos, text.size());
      EXPECT_EQ(g.media, "cam");
      EXPECT_EQ(g.data, "d");
      EXPECT_EQ(g.ts, 99u);
      lastCapacity = taken.capacity();
    }
    EXPECT_GE(lastCapacity, size_t(100 + 37 * 19));
    // What is left of the ring still hands out what was put, byte for byte.
    ASSERT_EQ(put(r, "after"), 0);
    Got g;
    while (!g.mb) g = get(r);
    EXPECT_EQ(g.payload(), "after");
  }
}

// A reader that takes each entry as soon as it is put (one message at a
// time, the next put after the last was taken) gets it from one Take call,
// in both modes and around the ring many times: a Get there only moves on
// from the entry taken before, and the message would wait for the reader's
// next turn (the connection's loop tick).
TEST(RingBoth, TakeHandsOutAnEntryPutBehindOneTakenBefore) {
  for (unsigned count : {3u, 1u}) {
    RingBuffer r(count, count == 1 ? 4096 : 16, 102400);
    for (int i = 0; i < 40; ++i) {
      const std::string text = std::string(size_t(64 + 29 * (i % 7)), char('a' + i % 26));
      ASSERT_EQ(put(r, text), 0) << count << " " << i;
      std::vector<unsigned char> taken;
      Got g;
      r.Take(&g.mb, g.kind, g.type, g.a, g.b, g.ts, g.media, g.data, &taken);
      ASSERT_NE(g.mb, nullptr) << count << " " << i;
      EXPECT_EQ(std::string(taken.begin(), taken.end()), text) << count << " " << i;
      // Nothing more to hand out, and a Take then hands out nothing.
      Got none;
      r.Take(&none.mb, none.kind, none.type, none.a, none.b, none.ts, none.media, none.data,
             &taken);
      EXPECT_EQ(none.mb, nullptr) << count << " " << i;
    }
  }
}

TEST(RingList, ATakeOverLeavesTheMemoryCountRight) {
  RingBuffer r(3, 16, 102400);
  ASSERT_EQ(put(r, std::string(50000, 'a')), 0);
  const unsigned withMessage = r.Memory();
  std::vector<unsigned char> taken;
  Got g;
  r.Get(&g.mb, g.kind, g.type, g.a, g.b, g.ts, g.media, g.data, &taken);
  ASSERT_EQ(taken.size(), 50000u);
  EXPECT_LE(r.Memory() + 50000u, withMessage);
  r.Release();
  EXPECT_EQ(r.Memory(), 0u);
}

TEST(RingList, ALargeBufferGivenBackIsFilledByTheNextLargeMessage) {
  RingBuffer r(3, 16, 102400);
  const size_t big = kLargeBuffer + 4096;
  ASSERT_EQ(put(r, std::string(big, 'a')), 0);
  std::vector<unsigned char> taken;
  Got g;
  r.Get(&g.mb, g.kind, g.type, g.a, g.b, g.ts, g.media, g.data, &taken);
  ASSERT_EQ(taken.size(), big);
  const unsigned char* where = taken.data();
  const size_t capacity = taken.capacity();
  const unsigned without = r.Memory();
  r.GiveBack(taken);
  EXPECT_EQ(taken.capacity(), 0u);
  EXPECT_EQ(r.SpareCapacity(), capacity);
  EXPECT_EQ(r.Memory(), without + capacity);
  // A little shorter: the spare holds it, no new memory is taken.
  const std::string second(big - 1000, 'b');
  ASSERT_EQ(put(r, second), 0);
  EXPECT_EQ(r.SpareCapacity(), 0u);
  Got h;
  while (!h.mb) h.moved = r.Get(&h.mb, h.kind, h.type, h.a, h.b, h.ts, h.media, h.data, &taken);
  EXPECT_EQ(taken.data(), where);
  EXPECT_EQ(std::string(taken.begin(), taken.end()), second);
  const unsigned withoutAgain = r.Memory();
  r.GiveBack(taken);
  EXPECT_EQ(r.Memory(), withoutAgain + capacity);
  r.DropSpare();
  EXPECT_EQ(r.SpareCapacity(), 0u);
  EXPECT_EQ(r.Memory(), withoutAgain);
  r.GiveBack(taken);  // empty: nothing kept
  EXPECT_EQ(r.Memory(), withoutAgain);
  r.Release();
  EXPECT_EQ(r.Memory(), 0u);
}

TEST(RingList, TheSpareWaitsForAMessageOfItsSize) {
  const size_t big = 2 * kLargeBuffer;
  struct Case {
    const char* what;
    size_t next;  // the next message's length
  } cases[] = {
      {"a small message", 1000},
      {"a large one of half the size", big / 2},
      {"one larger than the spare", big + 1},
  };
  for (const Case& c : cases) {
    RingBuffer r(3, 16, 102400);
    std::vector<unsigned char> spare(big);
    r.GiveBack(spare);
    ASSERT_GE(r.SpareCapacity(), big) << c.what;
    const size_t kept = r.SpareCapacity();
    const unsigned before = r.Memory();
    ASSERT_EQ(put(r, std::string(c.next, 'c')), 0) << c.what;
    EXPECT_EQ(r.SpareCapacity(), kept) << c.what;
    EXPECT_GE(r.Memory(), before + c.next) << c.what;
    Got g;
    while (!g.mb) g = get(r);
    EXPECT_EQ(g.payload(), std::string(c.next, 'c')) << c.what;
  }
  // A buffer below the large size is not kept at all.
  RingBuffer r(3, 16, 102400);
  std::vector<unsigned char> small(RingBuffer::kSpareMinimum - 1);
  r.GiveBack(small);
  EXPECT_EQ(small.capacity(), 0u);
  EXPECT_EQ(r.SpareCapacity(), 0u);
  EXPECT_EQ(r.Memory(), 0u);
}

TEST(RingList, BuffersGivenBackServeABurstOfLargeMessagesWithinTheLimits) {
  const size_t size = 1u << 20;
  RingBuffer r(16, 16, 102400);
  auto takeAll = [&](std::vector<std::vector<unsigned char>>& taken) {
    for (auto& t : taken) {
      Got g;
      while (!g.mb) g.moved = r.Get(&g.mb, g.kind, g.type, g.a, g.b, g.ts, g.media, g.data, &t);
    }
  };
  // A host queues four at once; the reader takes each over and gives it back.
  std::vector<std::vector<unsigned char>> taken(4);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(put(r, std::string(size, char('a' + i))), 0);
  takeAll(taken);
  std::set<const unsigned char*> where;
  size_t held = 0;
  for (auto& t : taken) {
    where.insert(t.data());
    held += t.capacity();
    r.GiveBack(t);
  }
  EXPECT_EQ(r.SpareCapacity(), held);
  // The next burst finds a buffer for each message: no new one of its size.
  const unsigned before = r.Memory();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(put(r, std::string(size, char('e' + i))), 0);
  EXPECT_EQ(r.SpareCapacity(), 0u);
  EXPECT_LT(r.Memory(), before + size);
  takeAll(taken);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(where.count(taken[size_t(i)].data())) << i;
    EXPECT_EQ(taken[size_t(i)], std::vector<unsigned char>(size, (unsigned char)('e' + i))) << i;
  }
  // Beyond kMaxSpares the oldest go; beyond kSpareBytes too, but the newest
  // is kept whatever its size.
  for (size_t i = 0; i < RingBuffer::kMaxSpares + 3; ++i) {
    std::vector<unsigned char> b(size);
    r.GiveBack(b);
  }
  EXPECT_EQ(r.SpareCapacity(), RingBuffer::kMaxSpares * size);
  std::vector<unsigned char> huge(RingBuffer::kSpareBytes + size);
  r.GiveBack(huge);
  EXPECT_EQ(r.SpareCapacity(), RingBuffer::kSpareBytes + size);
  r.DropSpare();
  EXPECT_EQ(r.SpareCapacity(), 0u);
  r.Release();
  EXPECT_EQ(r.Memory(), 0u);
}

// An entry whose bytes the host copies in after it is queued: the reader
// gets the bytes' holder (not the entry's buffer), in order with the
// entries around it, and a buffer given back serves it as a spare.
TEST(RingList, AnEntryBeingFilledIsHandedOutWithItsBytesHolder) {
  const size_t big = RingBuffer::kSpareMinimum * 2;
  RingBuffer r(4, 16, 102400);
  std::vector<unsigned char> spare(big);
  const unsigned char* spareAt = spare.data();
  r.GiveBack(spare);
  ASSERT_EQ(put(r, "before", ""), 0);
  int result = -1;
  auto filling = r.PutFilling(unsigned(big - 10), "d", 5, 3, result);
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(filling);
  EXPECT_EQ(filling->base, spareAt);
  EXPECT_EQ(r.SpareCapacity(), 0u);
  EXPECT_FALSE(filling->Complete());
  ASSERT_EQ(put(r, "after", ""), 0);
  std::vector<unsigned char> bytes;
  std::shared_ptr<FillingBytes> got, reader;
  std::vector<std::string> order;
  for (int i = 0; i < 8 && order.size() < 3; ++i) {
    Got g;
    g.moved = r.Take(&g.mb, g.kind, g.type, g.a, g.b, g.ts, g.media, g.data, &bytes, &got);
    if (!g.mb) continue;
    if (got) {
      order.push_back("filling");
      reader = got;
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(got, filling);
      EXPECT_EQ(g.kind, 5);
      EXPECT_EQ(g.type, 3);
      EXPECT_EQ(g.data, "d");
      EXPECT_EQ(g.mb->end - g.mb->pos, big - 10);
    } else {
      order.push_back(std::string(bytes.begin(), bytes.end()));
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"before", "filling", "after"}));
  // A later entry handed out clears it; the entry itself let go: only the
  // writer and the reader hold it.
  EXPECT_FALSE(got);
  EXPECT_EQ(filling.use_count(), 2);
}

TEST(RingList, AnEntryToBeFilledNeedsRoomAndTheListMode) {
  struct Case {
    const char* what;
    unsigned count;
    unsigned length;
    int queuedBefore;
    int result;
  } cases[] = {
      {"room", 3, 1000, 1, 0},
      {"full", 3, 1000, 2, 1},
      {"empty message", 3, 0, 0, -1},
      {"contiguous ring", 1, 1000, 0, -1},
  };
  for (const Case& c : cases) {
    RingBuffer r(c.count, c.count == 1 ? 65536 : 16, 102400);
    for (int i = 0; i < c.queuedBefore; ++i) ASSERT_EQ(put(r, "x"), 0) << c.what;
    int result = 7;
    auto filling = r.PutFilling(c.length, "d", 5, 0, result);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(bool(filling), c.result == 0) << c.what;
  }
}

TEST(RingList, PutExJoinsThePieces) {
  RingBuffer r(10, 64, 102400);
  const unsigned char pre[] = {'<', '<'};
  const unsigned char suf[] = {'>'};
  const unsigned char mid[] = {'m', 'i', 'd'};
  ASSERT_EQ(r.PutEx(mid, 3, nullptr, 2, 0, pre, 2, suf, 1, 5, "v"), 0);
  Got g = get(r);
  EXPECT_EQ(g.payload(), "<<mid>");
  EXPECT_EQ(g.a, 2);
  EXPECT_EQ(g.b, 1);
  EXPECT_EQ(r.PutEx(nullptr, 0, nullptr, 2, 0, nullptr, 0, nullptr, 0, 0, "v"), -1);
  EXPECT_EQ(r.Put(nullptr, 3, nullptr, 1, 0, 0, 0, 0, "v"), -1);
  EXPECT_EQ(r.Put(mid, 0, nullptr, 1, 0, 0, 0, 0, "v"), -1);
}

TEST(RingList, SkipAndLevels) {
  RingBuffer r(10, 64, 102400);
  EXPECT_EQ(r.CurrentCacheLevel(), 0.0);
  EXPECT_FALSE(r.IsReadPending());
  put(r, "a1", "a");
  put(r, "b1", "b");
  r.Put(reinterpret_cast<const unsigned char*>("data"), 4, "chan", RingBuffer::kKindData, 0, 0, 0,
        0, nullptr);
  put(r, "a2", "a");
  EXPECT_TRUE(r.IsReadPending());
  EXPECT_EQ(r.GetPendingLength(), 2u);
  EXPECT_DOUBLE_EQ(r.CurrentCacheLevel(), 0.4);
  r.Skip("a");
  std::vector<std::string> out;
  for (int i = 0; i < 10; ++i) {
    Got g = get(r);
    if (g.mb) out.push_back(g.payload());
  }
  EXPECT_EQ(out, (std::vector<std::string>{"b1", "data"}));
}

TEST(RingList, ReleaseAndRebuild) {
  RingBuffer r(10, 64, 102400);
  put(r, "x");
  EXPECT_GT(r.Allocated(), 0u);
  r.Release();
  EXPECT_EQ(r.Allocated(), 0u);
  EXPECT_EQ(r.Memory(), 0u);
  EXPECT_EQ(put(r, "y"), 0);
  EXPECT_EQ(get(r).payload(), "y");
}

TEST(RingList, OneWriterOneReaderAcrossThreads) {
  RingBuffer r(64, 256, 102400);
  const int n = 20000;
  std::thread w([&] {
    for (int i = 0; i < n;) {
      const std::string s = std::to_string(i);
      if (put(r, s) == 0) ++i;
      else std::this_thread::yield();
    }
  });
  int next = 0;
  while (next < n) {
    Got g = get(r);
    if (g.mb) {
      ASSERT_EQ(g.payload(), std::to_string(next));
      ++next;
    } else if (!g.moved) {
      std::this_thread::yield();
    }
  }
  w.join();
}

TEST(RingContiguous, RecordsWrapAroundTheBlock) {
  RingBuffer r(1, 4096, 0);
  EXPECT_EQ(put(r, "hello"), 0);
  EXPECT_TRUE(RingBufferTestAccess::Contiguous(r));
  EXPECT_EQ(get(r).payload(), "hello");
  int sent = 1, got = 1;
  for (int round = 0; round < 200; ++round) {
    const std::string s(100 + round % 50, char('a' + round % 26));
    if (put(r, s) == 0) ++sent;
    for (int k = 0; k < 3; ++k) {
      Got g = get(r);
      if (g.mb) {
        EXPECT_EQ(g.payload()[0], g.payload().back());
        ++got;
      }
    }
  }
  EXPECT_GT(sent, 100);
  EXPECT_GE(got, sent - 1);
  // A record larger than the block never fits.
  EXPECT_EQ(put(r, std::string(5000, 'z')), 1);
}

namespace {
std::vector<std::string> g_trace;
void StateA(unsigned int e, void* u);
void StateB(unsigned int e, void* u) { g_trace.push_back("B" + std::to_string(e)); }
void StateFinal(unsigned int e, void* u) { g_trace.push_back("F"); }
void StateA(unsigned int e, void* u) {
  g_trace.push_back("A" + std::to_string(e));
  if (e == 1) ZelrtcFsm::Change(static_cast<Fsm*>(u), &StateB);
}
}  // namespace

TEST(Fsm, TransitChangeAndFinal) {
  Fsm f;
  g_trace.clear();
  EXPECT_EQ(ZelrtcFsm::Transit(&f, 1), -1);
  ZelrtcFsm::Initialize(&f, &StateA, &StateFinal, &f);
  EXPECT_EQ(ZelrtcFsm::Transit(&f, 0), 0);
  EXPECT_EQ(ZelrtcFsm::GetCurrent(&f), &StateA);
  EXPECT_EQ(ZelrtcFsm::Transit(&f, 1), 0);
  EXPECT_EQ(ZelrtcFsm::GetCurrent(&f), &StateB);
  // A change outside a transit takes effect after the next one.
  ZelrtcFsm::Change(&f, &StateFinal);
  EXPECT_TRUE(ZelrtcFsm::InOrEntering(&f, &StateFinal));
  EXPECT_EQ(ZelrtcFsm::Transit(&f, 2), 0);
  EXPECT_EQ(ZelrtcFsm::GetCurrent(&f), &StateFinal);
  EXPECT_EQ(ZelrtcFsm::Transit(&f, 3), -1);  // final: nothing called
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A0", "A1", "B2"}));
  ZelrtcFsm::Dispose(&f);
  EXPECT_EQ(ZelrtcFsm::GetCurrent(&f), nullptr);
  EXPECT_EQ(ZelrtcFsm::Transit(nullptr, 0), -1);
}

TEST(ThreadTest, RunsUntilFalseAndPriorityIsBestEffort) {
  static std::atomic<int> calls{0};
  calls = 0;
  Thread t("", 0);
  EXPECT_EQ(t.Name(), "ZELRTC_THREAD_DEF");
  // "highest" needs CAP_SYS_NICE; without it the thread still starts.
  ASSERT_TRUE(t.Start([](void*) -> bool { return ++calls < 5; }, nullptr, true, 0));
  EXPECT_FALSE(t.Start([](void*) -> bool { return false; }, nullptr, false, 0));
  for (int i = 0; i < 5000 && calls < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(calls.load(), 5);
  EXPECT_TRUE(t.IsRunning());  // until Stop
  t.Stop();
  EXPECT_FALSE(t.IsRunning());
  ASSERT_TRUE(t.Start([](void*) -> bool { return false; }, nullptr, false, 1));
  t.Stop();
}

// Stopping a thread from its own function cannot wait for itself: the stop
// returns, the thread is let go, and the Thread can be started again. The
// function may run before Start has returned: many rounds, so that a stop
// racing Start's own bookkeeping is met.
TEST(ThreadTest, StopFromItsOwnThreadReturnsAndTheThreadCanStartAgain) {
  static std::atomic<bool> stopped{false};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    stopped = false;
    Thread t("selfstop", 0);
    ASSERT_TRUE(t.Start(
        [](void* arg) -> bool {
          static_cast<Thread*>(arg)->Stop();
          stopped = true;
          return false;
        },
        &t, false, 0));
    for (int i = 0; i < 5000 && !stopped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(stopped.load()) << "Stop on the thread itself did not return";
    EXPECT_FALSE(t.IsRunning());
    static std::atomic<int> calls{0};
    calls = 0;
    ASSERT_TRUE(t.Start([](void*) -> bool { return ++calls < 3; }, nullptr, false, 0));
    for (int i = 0; i < 5000 && calls < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(calls.load(), 3);
    t.Stop();
  }
}
