#include "os/heartbeat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os {

std::string heartbeatPath(const std::string& dataRoot) { return dataRoot + "/kalmora.alive"; }

HeartbeatWriter::~HeartbeatWriter() {
  if (m_fd >= 0) ::close(m_fd);
}

bool HeartbeatWriter::beat(const std::string& path) {
  if (m_fd >= 0 && path != m_path) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (m_fd < 0) {
    // Never through a link: O_NOFOLLOW refuses a symbolic one, and a file of
    // other names too (a user's file hard-linked at the name), or one that
    // is not plain or not ours, is left as it is and the beat fails.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (m_fd < 0) return false;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) {
      ::close(m_fd);
      m_fd = -1;
      return false;
    }
    m_path = path;
  }
  ++m_count;
  char line[kHeartbeatSize + 1];
  std::snprintf(line, sizeof line, "%010d %020llu", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(m_count));
  line[kHeartbeatSize - 1] = '\n';
  ssize_t n;
  do {
    n = ::pwrite(m_fd, line, kHeartbeatSize, 0);
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(kHeartbeatSize)) {
    ::close(m_fd);  // reopened by the next beat
    m_fd = -1;
    return false;
  }
  // A longer leftover (not ours) is cut to the line; shrinking needs no space.
  if (::lseek(m_fd, 0, SEEK_END) > static_cast<off_t>(kHeartbeatSize)) (void)::ftruncate(m_fd, kHeartbeatSize);
  return true;
}

bool readHeartbeat(const std::string& path, pid_t* pid, uint64_t* count) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char line[kHeartbeatSize + 1] = {};
  ssize_t n;
  do {
    n = ::pread(fd, line, kHeartbeatSize, 0);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n != static_cast<ssize_t>(kHeartbeatSize) || line[10] != ' ' || line[kHeartbeatSize - 1] != '\n') return false;
  for (size_t i = 0; i < kHeartbeatSize - 1; ++i)
    if (i != 10 && (line[i] < '0' || line[i] > '9')) return false;
  line[10] = '\0';
  line[kHeartbeatSize - 1] = '\0';
  const long p = std::strtol(line, nullptr, 10);
  if (p <= 0 || p > 0x7FFFFFFF) return false;
  if (pid) *pid = static_cast<pid_t>(p);
  if (count) *count = std::strtoull(line + 11, nullptr, 10);
  return true;
}

}  // namespace os
