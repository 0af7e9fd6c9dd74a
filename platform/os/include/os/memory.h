#pragma once
// Memory the process has freed but the allocator still holds (whole pages at
// the top of the heap and inside it), handed back to the system: after many
// decoders stop, their buffers would otherwise stay in the resident size.
namespace os {

// Hands the allocator's free pages back; true when any was returned.
bool releaseFreeMemory();

// The process's resident set size in bytes (0 when unreadable).
long long residentBytes();

}  // namespace os
