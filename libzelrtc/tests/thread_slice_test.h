#pragma once
// The time slice the kernel gives the calling thread, for the tests of the
// engine thread's slice requests.
#include <cstdlib>
#include <fstream>
#include <string>

namespace zelrtc {

// Nanoseconds, or -1 when the kernel does not say.
inline long long ThreadSlice() {
  std::ifstream f("/proc/thread-self/sched");
  for (std::string line; std::getline(f, line);)
    if (line.compare(0, 8, "se.slice") == 0) return atoll(line.c_str() + line.find(':') + 1);
  return -1;
}

}  // namespace zelrtc
