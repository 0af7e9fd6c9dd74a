#include "os/instance_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/data_root.h"
#include "os/process.h"

namespace os {

namespace {

std::string stripSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Empty when dir is a real folder of ours that others cannot write into
// (nor, with requireNoOthers, read); otherwise why it is not.
std::string folderProblem(const std::string& dir, bool requireNoOthers) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != ::geteuid()) return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if ((st.st_mode & (requireNoOthers ? 0077 : 0022)) != 0) return "other users have access to it";
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return std::string();
}

// Makes dir (mode 0700) when it is missing; then folderProblem.
std::string makeFolder(const std::string& dir, bool requireNoOthers) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  return folderProblem(dir, requireNoOthers);
}

// A lock file an earlier run of a program left (or a holder writes now): a
// plain file of one name, ours, that holds no more than a pid and a line
// end. Anything else at the name is a user's file, or not a file, and stays.
bool earlierLockFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid() ||
      st.st_size > 32)
    return false;
  char buf[40] = {0};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n < 0 || n != st.st_size) return false;
  ssize_t digits = 0;
  while (digits < n && buf[digits] >= '0' && buf[digits] <= '9') ++digits;
  return digits == n || (digits + 1 == n && buf[digits] == '\n');
}

// The lock file at path, for flock: made new (O_EXCL, never through a link),
// or an earlier one of ours (earlierLockFile). -1 with *error: ELOOP for a
// link, EISDIR for a folder, EEXIST for anything else that is not a lock
// file of ours, or what open said.
int openLockFile(const std::string& path, bool create, int* error) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (create) {
      const int fresh = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fresh >= 0) return fresh;
      if (errno != EEXIST) {
        *error = errno;
        return -1;
      }
    }
    // O_NONBLOCK: a FIFO at the name is not waited on.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
      *error = errno;
      if (errno == ENOENT && create) continue;  // gone meanwhile: made anew
      return -1;
    }
    if (earlierLockFile(fd)) return fd;
    ::close(fd);
    *error = EEXIST;
    return -1;
  }
  return -1;
}

}  // namespace

LockFolder resolveLockFolder(const char* explicitDir, const char* runtimeDir, const std::string& tmpBase,
                             const std::string& dataRoot) {
  LockFolder out;
  if (explicitDir && *explicitDir) {
    // Chosen on purpose: used as it is, or refused; never another folder.
    out.path = stripSlash(explicitDir);
    out.problem = out.path[0] != '/' ? "it is not an absolute path" : makeFolder(out.path, true);
    return out;
  }
  // The lock and socket files are told apart from a user's by their names
  // alone: only a folder no one else can enter holds them.
  if (runtimeDir && *runtimeDir == '/' && folderProblem(stripSlash(runtimeDir), true).empty()) {
    out.path = stripSlash(runtimeDir);
    return out;
  }
  // A folder in /tmp that another user made first (or opened up) could let
  // that user block or impersonate the program: it is refused, and the data
  // root, which is the user's own, takes the lock files instead.
  const std::string shared = stripSlash(tmpBase) + "/kalmora-" + std::to_string(::geteuid());
  const std::string sharedProblem = makeFolder(shared, true);
  if (sharedProblem.empty()) {
    out.path = shared;
    return out;
  }
  if (!dataRoot.empty() && folderProblem(stripSlash(dataRoot), false).empty()) {
    out.path = stripSlash(dataRoot);
    out.note = shared + " is not used: " + sharedProblem;
    return out;
  }
  out.path = shared;
  out.problem = sharedProblem;
  return out;
}

LockFolder InstanceLock::folder() {
  return resolveLockFolder(std::getenv("KALMORA_LOCK_DIR"), std::getenv("XDG_RUNTIME_DIR"), "/tmp", dataRoot());
}

std::string InstanceLock::defaultFolder() {
  const LockFolder f = folder();
  return f.problem.empty() ? f.path : std::string();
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
  int fd = openLockFile(path_, true, &error_);
  if (fd < 0) return false;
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
  adopt(fd);
  return true;
}

void InstanceLock::adopt(int fd) {
  // Record the holder for diagnostics; the lock itself does not depend on it.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)n;
  }
  fd_ = fd;
  error_ = 0;
}

bool InstanceLock::lockWithin(int timeoutMs, int retryMs) {
  if (tryLock()) return true;
  if (error_ != EWOULDBLOCK) return false;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  retryMs = std::max(retryMs, 1);
  // One descriptor for every try: its flock calls close nothing, so the only
  // close events are other processes' (the holder's among them).
  const int fd = openLockFile(path_, false, &error_);
  if (fd < 0) return false;
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch >= 0 && ::inotify_add_watch(watch, path_.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
    ::close(watch);
    return lockWithinByTries(fd, -1, deadline, retryMs);
  }
  return lockWithinByTries(fd, watch, deadline, retryMs);
}

bool InstanceLock::lockWithinByTries(int fd, int watch, std::chrono::steady_clock::time_point deadline,
                                     int retryMs) {
  using Clock = std::chrono::steady_clock;
  bool held = false;
  // The close of the holder's file is told before its lock is let go: a try
  // right after that wake can still find it held, and the next ones follow
  // at once, a millisecond apart, for a while.
  int quickTries = 0;
  for (;;) {
    int rc;
    do {
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
      held = true;
      break;
    }
    error_ = errno;
    if (error_ != EWOULDBLOCK) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    const int waitMs = static_cast<int>(std::min<long long>(left, quickTries > 0 ? 1 : retryMs));
    if (quickTries > 0) --quickTries;
    if (watch >= 0) {
      pollfd p{watch, POLLIN, 0};
      if (::poll(&p, 1, waitMs) > 0) {
        char events[4096];
        while (::read(watch, events, sizeof events) > 0) {
        }
        quickTries = 20;
      }
    } else {
      ::poll(nullptr, 0, waitMs);
    }
  }
  if (watch >= 0) ::close(watch);
  if (!held) {
    ::close(fd);
    return false;
  }
  adopt(fd);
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
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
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
