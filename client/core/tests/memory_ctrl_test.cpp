#include "core/memory_ctrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

// Every byte the pool ever obtained from the system.
struct CMemoryCtrlTestAccess {
  static int64_t totalMemSize(const CMemoryCtrl& pool) {
    QMutexLocker lock(&pool.m_mutex);
    return pool.m_totalMemSize;
  }
};

namespace {

TEST(MemoryCtrl, Rounding) {
  EXPECT_EQ(CMemoryCtrl::roundedSize(0), 0);
  EXPECT_EQ(CMemoryCtrl::roundedSize(1), 64);
  EXPECT_EQ(CMemoryCtrl::roundedSize(100), 128);
  EXPECT_EQ(CMemoryCtrl::roundedSize(128), 128);
  EXPECT_EQ(CMemoryCtrl::roundedSize(129), 192);
  EXPECT_EQ(CMemoryCtrl::roundedSize(INT_MAX), (static_cast<int64_t>(INT_MAX) / 64 + 1) * 64);
  EXPECT_EQ(CMemoryCtrl::roundedSize(-1), -1);
}

TEST(MemoryCtrl, AllocZeroesTheRequestedBytes) {
  CMemoryCtrl pool;
  char* p = pool.allocMem(100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pool.blockSize(p), 128);
  EXPECT_EQ(CMemoryCtrlTestAccess::totalMemSize(pool), 128);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
  std::memset(p, 0x5A, 128);
  pool.freeMem(p);
  char* q = pool.allocMem(100);
  EXPECT_EQ(q, p);  // reused
  for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], 0);
  EXPECT_EQ(CMemoryCtrlTestAccess::totalMemSize(pool), 128);
  pool.freeMem(q);
}

TEST(MemoryCtrl, ReuseRuleAndOrder) {
  CMemoryCtrl pool;
  char* a256 = pool.allocMem(256);
  char* b256 = pool.allocMem(256);
  char* c512 = pool.allocMem(512);
  pool.freeMem(c512);
  // 512 is more than twice 128: a new block, the 512 stays free.
  char* small = pool.allocMem(100);
  EXPECT_NE(small, c512);
  EXPECT_EQ(pool.blockSize(small), 128);
  EXPECT_EQ(pool.freeBlockCount(), 1);
  pool.freeMem(small);

  pool.freeMem(b256);
  pool.freeMem(a256);
  // The smallest sufficient block is the 128; take 200 (-> 256) instead: first freed 256 first.
  char* first = pool.allocMem(200);
  EXPECT_EQ(first, b256);
  char* second = pool.allocMem(200);
  EXPECT_EQ(second, a256);
  // A reused 256 block serving a 100-byte request goes back under 256.
  pool.freeMem(first);
  char* reused = pool.allocMem(129);  // 192: the 256 is within 2x
  EXPECT_EQ(reused, first);
  EXPECT_EQ(pool.blockSize(reused), 256);
  pool.freeMem(reused);
  pool.freeMem(second);
}

TEST(MemoryCtrl, DoubleFreeIsIgnored) {
  CMemoryCtrl pool;
  char* p = pool.allocMem(1000);
  pool.freeMem(p);
  pool.freeMem(p);
  EXPECT_EQ(pool.freeBlockCount(), 1);
  char* a = pool.allocMem(1000);
  char* b = pool.allocMem(1000);
  EXPECT_EQ(a, p);
  EXPECT_NE(b, p);  // never handed out twice
  pool.freeMem(a);
  pool.freeMem(b);
}

// A block the pool already handed back to the system (too large for the
// free list, or trimmed from it) is not freed a second time when it is given
// back again, nor reallocated.
TEST(MemoryCtrl, BlocksReturnedToTheSystemAreNeverFreedTwice) {
  CMemoryCtrl pool;
  pool.setFreeListCap(4096);
  char* big = pool.allocMem(8192);  // larger than the whole free list
  ASSERT_NE(big, nullptr);
  pool.freeMem(big);
  EXPECT_EQ(pool.blockSize(big), 0);
  pool.freeMem(big);  // the system's free would abort on this
  EXPECT_EQ(pool.reallocMem(big, 100), nullptr);

  std::vector<char*> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(pool.allocMem(2048));
  for (char* b : blocks) pool.freeMem(b);  // the third trims one off the list
  int trimmed = 0;
  for (char* b : blocks) {
    if (pool.blockSize(b) != 0) continue;
    ++trimmed;
    pool.freeMem(b);
  }
  EXPECT_EQ(trimmed, 1);
  EXPECT_EQ(pool.freeBlockCount(), 2);
  EXPECT_EQ(pool.bytesHeld(), 4096);

  // An address the system hands out again is a live block of the pool.
  char* again = pool.allocMem(8192);
  ASSERT_NE(again, nullptr);
  pool.freeMem(again);
  EXPECT_EQ(pool.blockSize(again), 0);
}

TEST(MemoryCtrl, BadLengthsAreRefused) {
  CMemoryCtrl pool;
  EXPECT_EQ(pool.allocMem(-1), nullptr);
  EXPECT_EQ(pool.allocMem(INT_MIN), nullptr);
  pool.setMaxBlockSize(1 << 20);
  EXPECT_EQ(pool.allocMem((1 << 20) + 1), nullptr);
  EXPECT_EQ(pool.allocMem(INT_MAX), nullptr);
  EXPECT_NE(pool.allocMem(1 << 20), nullptr);
  EXPECT_EQ(CMemoryCtrlTestAccess::totalMemSize(pool), 1 << 20);
}

TEST(MemoryCtrl, FreeListIsCapped) {
  CMemoryCtrl pool;
  pool.setFreeListCap(4096);
  std::vector<char*> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(pool.allocMem(1024));
  for (char* b : blocks) pool.freeMem(b);
  EXPECT_LE(pool.freeBytes(), 4096);
  EXPECT_EQ(pool.freeBlockCount(), 4);
  EXPECT_EQ(pool.bytesHeld(), 4096);
  EXPECT_EQ(CMemoryCtrlTestAccess::totalMemSize(pool), 10 * 1024);  // what was ever obtained
  // A block larger than the whole cap goes straight back to the system.
  char* big = pool.allocMem(8192);
  pool.freeMem(big);
  EXPECT_EQ(pool.blockSize(big), 0);
  EXPECT_LE(pool.freeBytes(), 4096);
}

// Releasing the free blocks gives every free byte back to the system and
// keeps the blocks in use and the cap; a released block given back again is
// ignored, as any block the system took back.
TEST(MemoryCtrl, ReleasingFreeBlocksKeepsTheBlocksInUse) {
  CMemoryCtrl pool;
  std::vector<char*> freed;
  for (int i = 0; i < 4; ++i) freed.push_back(pool.allocMem(1024));
  char* used = pool.allocMem(2048);
  for (char* b : freed) pool.freeMem(b);
  ASSERT_EQ(pool.freeBytes(), 4096);
  EXPECT_EQ(pool.releaseFreeBlocks(), 4096);
  EXPECT_EQ(pool.freeBytes(), 0);
  EXPECT_EQ(pool.freeBlockCount(), 0);
  EXPECT_EQ(pool.bytesHeld(), 2048);
  EXPECT_EQ(pool.blockSize(used), 2048);
  EXPECT_EQ(pool.freeListCap(), CMemoryCtrl::kDefaultFreeListCap);
  pool.freeMem(freed[0]);  // the system's free would abort on this
  EXPECT_EQ(pool.releaseFreeBlocks(), 0);
  pool.freeMem(used);
  EXPECT_EQ(pool.freeBlockCount(), 1) << "the pool keeps freed blocks again";
}

TEST(MemoryCtrl, ForeignPointersAndNull) {
  CMemoryCtrl pool;
  pool.freeMem(nullptr);
  void* foreign = std::malloc(10);
  pool.freeMem(foreign);  // handed to free (the sanitizer build would report a leak otherwise)
  char* r = pool.reallocMem(nullptr, 10);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(pool.blockSize(r), 64);
  pool.freeMem(r);
  char* sys = static_cast<char*>(std::malloc(8));
  char* grown = pool.reallocMem(sys, 4096);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(pool.blockSize(grown), 0);
  std::free(grown);
}

TEST(MemoryCtrl, Realloc) {
  CMemoryCtrl pool;
  char* p = pool.allocMem(100);
  std::memcpy(p, "hello", 6);
  EXPECT_EQ(pool.reallocMem(p, 128), p);
  EXPECT_EQ(pool.reallocMem(p, 10), p);
  char* q = pool.reallocMem(p, 1000);
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  EXPECT_STREQ(q, "hello");
  EXPECT_EQ(pool.freeBlockCount(), 1);  // the old block is back in the pool
  EXPECT_EQ(pool.reallocMem(q, -5), nullptr);
  pool.freeMem(q);
  EXPECT_EQ(pool.reallocMem(q, 50), nullptr);  // a free block is not resized
}

TEST(MemoryCtrl, ThreadsNeverShareABlock) {
  CMemoryCtrl pool;
  std::atomic<bool> clash{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        char* p = pool.allocMem(64 + (i % 4) * 64);
        if (!p) continue;
        std::memset(p, t + 1, 64);
        for (int k = 0; k < 64; ++k)
          if (p[k] != t + 1) clash = true;
        pool.freeMem(p);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(clash);
}

TEST(MemoryCtrl, SingletonIsShared) {
  EXPECT_EQ(CMemoryCtrl::getInstance(), CMemoryCtrl::getInstance());
  CMemoryCtrl* fromThread = nullptr;
  std::thread([&] { fromThread = CMemoryCtrl::getInstance(); }).join();
  EXPECT_EQ(fromThread, CMemoryCtrl::getInstance());
}

}  // namespace
