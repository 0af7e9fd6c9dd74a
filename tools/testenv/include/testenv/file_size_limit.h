#pragma once
// A full disk for a test: the file size limit of a process. A write that
// would take a file past it fails with EFBIG (SIGXFSZ is ignored meanwhile),
// as a write to a disk without room fails, while the rest of the machine's
// disk stays as it is.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testenv {

// The limit for as long as the object lives (or until lift()); the limit and
// the SIGXFSZ handler before it come back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &oldAction_);
    struct rlimit small = old_;
    small.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (!active_) ::sigaction(SIGXFSZ, &oldAction_, nullptr);
  }
  ~FileSizeLimit() { lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the limit was set (for ASSERT_TRUE).
  bool active() const { return active_; }
  void lift() {
    if (!active_) return;
    active_ = false;
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::sigaction(SIGXFSZ, &oldAction_, nullptr);
  }

 private:
  struct rlimit old_ {};
  struct sigaction oldAction_ {};
  bool active_ = false;
};

// Runs fn in a child process whose files can grow to at most `bytes`, for
// what cannot have its limit lifted again in this process (a file kept open,
// a writer that stays broken). Returns fn's exit code, 90 when the limit
// could not be set, -1 when the child did not end by itself.
inline int inChildWithFileSizeLimit(rlim_t bytes, const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    FileSizeLimit limit(bytes);
    ::_exit(limit.active() ? fn() : 90);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testenv
