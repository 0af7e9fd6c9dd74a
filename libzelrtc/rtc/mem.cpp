// The scratch pool.
#include "mem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "dbg.h"

namespace zelrtc {

namespace {
void* g_buf = nullptr;
uint32_t g_size = 0;
uint32_t g_max = 2097152;
uint32_t g_threshold = 4096;
}  // namespace

int mem_set_pool(uint32_t maximum, uint32_t threshold) {
  if (maximum < 1024) {
    dbg_printf(DBG_LV_ERROR, "mem: g_mempool_maxsize cannot be less than 1K");
    return -1;
  }
  g_max = maximum;
  if (threshold == 0 || threshold >= maximum) {
    dbg_printf(DBG_LV_ERROR,
               "mem: g_scalable_threshold must be greater than 0 and less than g_mempool_maxsize");
    return -1;
  }
  g_threshold = threshold;
  return 0;
}

void* mem_get_pool(uint32_t size) {
  if (size == 0) return nullptr;
  if (size > g_max) {
    dbg_printf(DBG_LV_ERROR, "mem: Maximum memory pool limit exceeded: %u(%u)", g_max, size);
    return nullptr;
  }
  if (!g_buf) {
    void* p = calloc(size, 1);
    if (!p) {
      dbg_printf(DBG_LV_ERROR, "mem: calloc(%u bytes) failed", size);
      return nullptr;
    }
    dbg_printf(DBG_LV_INFO, "mem: calloc(%u bytes) ok", size);
    g_buf = p;
    g_size = size;
    return g_buf;
  }
  if (g_size >= size) {
    if (!(size < g_threshold && g_threshold < g_size)) return g_buf;
  }
  void* p = realloc(g_buf, size);
  if (!p) {
    dbg_printf(DBG_LV_ERROR, "mem: realloc(%u bytes) failed", size);
    return nullptr;
  }
  dbg_printf(DBG_LV_INFO, "mem: realloc(%u bytes) ok", size);
  g_buf = p;
  g_size = size;
  return g_buf;
}

void mem_free_pool() {
  free(g_buf);
  g_buf = nullptr;
  g_size = 0;
}

uint32_t mem_pool_size() { return g_size; }
uint32_t mem_pool_max() { return g_max; }

void mem_advise_large(void* p, size_t size) {
#ifdef MADV_HUGEPAGE
  if (!p || size < kLargeBuffer) return;
  const uintptr_t huge = uintptr_t(2) << 20;
  const uintptr_t from = (uintptr_t(p) + huge - 1) & ~(huge - 1);
  const uintptr_t to = (uintptr_t(p) + size) & ~(huge - 1);
  // Only pages wholly inside the buffer: its neighbours are not touched.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)p;
  (void)size;
#endif
}

struct PageFaulter::State {
  std::atomic<bool> stop{false};
  std::atomic<size_t> done{0};
  std::thread first;  // starts the others, and joins them before it ends
};

void PageFaulter::Start(void* p, size_t size) {
  Stop();
#ifdef MADV_POPULATE_WRITE
  if (!p || size < kLargeBuffer) return;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (uintptr_t(p) + page - 1) & ~(page - 1);
  const uintptr_t to = (uintptr_t(p) + size) & ~(page - 1);
  if (to <= from) return;
  state_ = new State;
  State* s = state_;
  // A slice a thread, each front to back: the pages of a 64 MiB buffer are
  // in after a few milliseconds, before the copies into it get far.
  const uintptr_t chunk = uintptr_t(1) << 20;
  size_t slices = size / kFaulterSlice;
  if (slices < 1) slices = 1;
  if (slices > kFaulterThreads) slices = kFaulterThreads;
  const uintptr_t per = ((to - from) / slices + chunk - 1) & ~(chunk - 1);
  auto fault = [s, chunk](uintptr_t at, uintptr_t end) {
    for (uintptr_t a = at; a < end && !s->stop.load(std::memory_order_relaxed);) {
      const uintptr_t n = end - a < chunk ? end - a : chunk;
      if (madvise(reinterpret_cast<void*>(a), n, MADV_POPULATE_WRITE) != 0) break;
      a += n;
      s->done.fetch_add(size_t(n), std::memory_order_acq_rel);
    }
  };
  // The caller makes one thread, which makes the others: a thread's stack
  // is mapped under the process's memory map lock, which waits for the
  // faulting already under way (a huge page may be compacted for first),
  // and the caller (the engine thread, with the message's first segment in
  // hand) must not wait there: 5-21 ms for four threads on a busy host.
  try {
    s->first = std::thread([s, from, to, per, fault] {
      std::vector<std::thread> others;
      for (uintptr_t at = from + per; at < to && !s->stop.load(); at += per) {
        const uintptr_t end = to - at < per ? to : at + per;
        try {
          others.emplace_back(fault, at, end);
        } catch (...) {
          break;  // fewer threads: the rest is faulted in by its writer
        }
      }
      fault(from, to - from < per ? to : from + per);
      for (std::thread& t : others) t.join();
    });
  } catch (...) {
    delete state_;
    state_ = nullptr;
  }
#else
  (void)p;
  (void)size;
#endif
}

void PageFaulter::Stop() {
  if (!state_) return;
  state_->stop.store(true);
  if (state_->first.joinable()) state_->first.join();
  delete state_;
  state_ = nullptr;
}

size_t PageFaulter::Done() const {
  return state_ ? state_->done.load(std::memory_order_acquire) : 0;
}

}  // namespace zelrtc
