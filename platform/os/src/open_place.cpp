/*
 * Tells where the file behind an open descriptor is now, first by its link count, then by its
 * /proc/self/fd link. A deleted file sets gone and leaves path unset; a descriptor or link that
 * cannot be read leaves the result as constructed.
 */
#include "os/open_place.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace os {

OpenPlace placeOfOpen(int fd) {
  OpenPlace out;
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return out;
  if (st.st_nlink == 0) {
    out.gone = true;
    return out;
  }
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  if (n <= 0) return out;
  std::string where(buf, static_cast<size_t>(n));
  // The system's name for it says the same where the count does not.
  static const std::string kDeleted = " (deleted)";
  // The size check comes first because the subtraction would wrap around for a shorter path.
  if (where.size() > kDeleted.size() &&
      where.compare(where.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    out.gone = true;
    return out;
  }
  out.path = where;
  return out;
}

}  // namespace os
