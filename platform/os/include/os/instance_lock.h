#pragma once
// Single-instance lock for one program and one user.
//
// The lock is an flock() on a per-user lock file. The kernel drops an flock
// when its holder ends in any way (exit, crash, SIGKILL), so a crash can never
// leave a stale lock behind: the file itself may stay, but it no longer locks.
// The descriptor is close-on-exec, so programs started by the holder do not
// keep the lock alive after it ends.
//
// Lock folder: $KALMORA_LOCK_DIR when set (tests; made when missing, and
// refused, never replaced, when it is not a folder of ours that no one else
// can enter), else $XDG_RUNTIME_DIR when it is an absolute folder of ours
// that no one else can enter, else /tmp/kalmora-<uid>, created with mode 0700 and
// accepted only when it is a real folder (no symlink) owned by us with no
// access for others, else the data root (a /tmp folder another user made
// first must not block the program).
//
// The lock file is made new (O_EXCL, never through a link); a file already
// at its name is taken only as a lock file of an earlier run: a plain file
// of one name, ours, holding no more than a pid. Anything else there (a
// user's file, a link, a file of several names, a folder, a FIFO) is left as
// it is and refused: lastError() is ELOOP for a link, EISDIR for a folder,
// EEXIST for the rest.
#include <sys/types.h>

#include <chrono>
#include <string>

namespace os {

// The lock folder the rules above give, and why it cannot be used.
struct LockFolder {
  std::string path;     // the folder chosen (or the one refused)
  std::string problem;  // empty when the folder can be used; else why not
  std::string note;     // why a fallback was taken (worth a log line), or empty
};

// The rules with their inputs given (tests): the values of KALMORA_LOCK_DIR
// and XDG_RUNTIME_DIR (null when unset), the folder that holds the shared
// "kalmora-<uid>" folder ("/tmp") and the data root.
LockFolder resolveLockFolder(const char* explicitDir, const char* runtimeDir, const std::string& tmpBase,
                             const std::string& dataRoot);

class InstanceLock {
 public:
  // name: a plain file name (for example "Kalwatch"); the lock file is
  // <lock folder>/<name>.lock.
  explicit InstanceLock(const std::string& name);
  // Lock file in the given folder (tests and special cases).
  InstanceLock(const std::string& name, const std::string& folder);
  ~InstanceLock();

  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock without waiting. True when this object holds it now (also
  // when it held it already); false when another process (or another
  // InstanceLock object in this process) holds it, or the file cannot be opened.
  bool tryLock();

  // Takes the lock, waiting at most timeoutMs for another holder to let it
  // go: woken when a process closes the lock file (a holder that ends closes
  // it), and trying again every retryMs in any case (a file system that tells
  // no closes). At least one try; it stops at once on an error other than
  // EWOULDBLOCK (lastError() tells it).
  bool lockWithin(int timeoutMs, int retryMs);

  // Releases the lock (the file stays).
  void unlock();

  bool isLocked() const { return fd_ >= 0; }

  // The lock file's path; empty when no safe folder was found.
  const std::string& path() const { return path_; }

  // errno of the last failure of tryLock() (EWOULDBLOCK when held elsewhere).
  int lastError() const { return error_; }

  // The PID written into the lock file by its current holder, 0 when unknown
  // or when the file is not locked by anyone (a stale file).
  pid_t holderPid() const;

  // The folder rules above, resolved now; empty when no safe folder exists.
  static std::string defaultFolder();
  // The same with the folder refused and the reason.
  static LockFolder folder();

 private:
  bool lockWithinByTries(int fd, int watch, std::chrono::steady_clock::time_point deadline, int retryMs);
  // Keeps a descriptor that holds the lock, with the holder's pid written in.
  void adopt(int fd);

  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace os
