/*
 * Returns free heap memory to the system and reports the process's resident memory in bytes, or 0
 * when it cannot be read.
 */
#include "os/memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace os {

bool releaseFreeMemory() { return ::malloc_trim(0) != 0; }

long long residentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%lld %lld", &pages, &resident);
  std::fclose(f);
  if (n != 2) return 0;
  // statm counts in pages, so 2560 resident pages of 4096 bytes give 10485760.
  return resident * static_cast<long long>(::sysconf(_SC_PAGESIZE));
}

}  // namespace os
