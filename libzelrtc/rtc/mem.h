#pragma once
// The process-wide scratch buffer in which the engine thread builds outgoing
// frames. Engine thread only. The content is not kept between callers.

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
uint32_t mem_pool_threshold();

}  // namespace zelrtc
