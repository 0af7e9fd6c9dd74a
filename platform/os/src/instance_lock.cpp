#include "os/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "os/process.h"

namespace os {

namespace {

bool isPrivateDir(const std::string& dir, bool requireNoOthers) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if (requireNoOthers && (st.st_mode & 0077) != 0) return false;
  return true;
}

std::string stripSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

std::string InstanceLock::defaultFolder() {
  const char* explicitDir = std::getenv("KALMORA_LOCK_DIR");
  if (explicitDir && *explicitDir == '/') {
    std::string dir = stripSlash(explicitDir);
    ::mkdir(dir.c_str(), 0700);
    if (isPrivateDir(dir, false)) return dir;
    return std::string();
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && isPrivateDir(stripSlash(runtime), false)) return stripSlash(runtime);
  std::string dir = "/tmp/kalmora-" + std::to_string(::geteuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  if (!isPrivateDir(dir, true)) return std::string();
  return dir;
}

InstanceLock::InstanceLock(const std::string& name) {
  std::string folder = defaultFolder();
  if (!folder.empty() && isPlainFileName(name)) path_ = folder + "/" + name + ".lock";
}

InstanceLock::InstanceLock(const std::string& name, const std::string& folder) {
  if (!folder.empty() && isPlainFileName(name)) path_ = stripSlash(folder) + "/" + name + ".lock";
}

InstanceLock::~InstanceLock() { unlock(); }

bool InstanceLock::tryLock() {
  if (fd_ >= 0) return true;
  if (path_.empty()) {
    error_ = ENOENT;
    return false;
  }
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  // flock locks belong to the open file description, so a second open of the
  // same file (another object in this process, or another process) conflicts.
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    error_ = errno;
    ::close(fd);
    return false;
  }
  // Record the holder for diagnostics; the lock itself does not depend on it.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)n;
  }
  fd_ = fd;
  error_ = 0;
  return true;
}

void InstanceLock::unlock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

pid_t InstanceLock::holderPid() const {
  if (fd_ >= 0) return ::getpid();
  if (path_.empty()) return 0;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  pid_t holder = 0;
  // Only a file that is locked right now names a live holder.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    char buf[32] = {0};
    ssize_t n = ::pread(fd, buf, sizeof(buf) - 1, 0);
    if (n > 0) holder = static_cast<pid_t>(std::atol(buf));
  } else {
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return holder;
}

}  // namespace os
