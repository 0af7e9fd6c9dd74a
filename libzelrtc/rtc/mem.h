#pragma once
// The process-wide scratch buffer in which the engine thread builds outgoing
// frames. Engine thread only. The content is not kept between callers.

#include <cstddef>
#include <cstdint>

namespace zelrtc {

// maximum >= 1024; 0 < threshold < maximum. 0 or -1 (see the log line).
int mem_set_pool(uint32_t maximum, uint32_t threshold);
// A buffer of at least size bytes, or null (size 0 or above the maximum, or
// out of memory; the previous buffer then stays).
void* mem_get_pool(uint32_t size);
void mem_free_pool();
uint32_t mem_pool_size();
uint32_t mem_pool_max();

// Buffers of a whole large message (the send queue's entry, the reassembly
// buffer) are new memory each time: filled in 4 KiB pages, 64 MiB took 16384
// page faults, about 40 ms of the copy on a busy host. For a buffer of at
// least kLargeBuffer bytes that is about to be written, the whole 2 MiB pages
// inside it are asked to be backed by huge pages (one fault per 2 MiB; the
// kernel falls back to small pages where it has none). Nothing else changes;
// any thread.
constexpr size_t kLargeBuffer = 4u << 20;
void mem_advise_large(void* p, size_t size);

// Faults the pages of a large buffer in on threads of their own (one for
// each kFaulterSlice bytes, at most kFaulterThreads), each a slice front to
// back, while its owner writes into it from the front: the kernel's page
// clearing then runs beside the writer instead of inside its copies. Only
// the page tables change, never a byte: the owner may write anywhere at any
// time. Stop (or the destructor) ends it, at most one chunk later, and must
// come before the buffer is freed. Without kernel support it does nothing.
constexpr size_t kFaulterSlice = 16u << 20;
constexpr size_t kFaulterThreads = 4;
class PageFaulter {
 public:
  PageFaulter() = default;
  ~PageFaulter() { Stop(); }
  PageFaulter(const PageFaulter&) = delete;
  PageFaulter& operator=(const PageFaulter&) = delete;
  void Start(void* p, size_t size);
  void Stop();
  // Bytes faulted in so far (tests).
  size_t Done() const;

 private:
  struct State;
  State* state_ = nullptr;
};

}  // namespace zelrtc
