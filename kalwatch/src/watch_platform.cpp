#include "watch_platform.h"

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "os/process.h"

namespace kalwatch {

namespace {

sigset_t waitedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGCHLD);
  return set;
}

}  // namespace

PosixWatchPlatform::PosixWatchPlatform() {
  sigset_t set = waitedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

pid_t PosixWatchPlatform::findProcess(const std::string& exePath) {
  pid_t found = 0;
  for (pid_t pid : os::findByExePath(exePath)) found = pid;
  return found;
}

bool PosixWatchPlatform::killProcess(pid_t pid, const std::string& exePath, int* error) {
  if (!os::killProcessWithExe(pid, exePath, SIGKILL)) {
    *error = errno;
    return false;
  }
  os::waitForExit(pid, std::chrono::milliseconds(5000));
  return true;
}

int PosixWatchPlatform::checkExecutable(const std::string& exePath) {
  struct stat st {};
  if (::stat(exePath.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (::access(exePath.c_str(), X_OK) != 0) return errno;
  return 0;
}

pid_t PosixWatchPlatform::spawn(const std::string& exePath, int* error) {
  os::SpawnResult r = os::spawnDetached(exePath, {});
  *error = r.error;
  return r.pid;
}

void PosixWatchPlatform::reapChildren() { os::reapChildren(); }

bool PosixWatchPlatform::sleepFor(int64_t ms) {
  const sigset_t set = waitedSignals();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(left.count() / 1000000000LL);
    ts.tv_nsec = static_cast<long>(left.count() % 1000000000LL);
    int sig = ::sigtimedwait(&set, nullptr, &ts);
    if (sig == SIGCHLD) {
      os::reapChildren();
      continue;
    }
    if (sig == SIGTERM || sig == SIGINT || sig == SIGHUP) {
      stopSignal_ = sig;
      return false;
    }
    if (sig < 0 && errno == EAGAIN) break;  // the time is up
  }
  // A stop that arrived during other work is seen here too.
  sigset_t pending;
  sigpending(&pending);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) {
    if (sigismember(&pending, s)) {
      stopSignal_ = s;
      return false;
    }
  }
  return true;
}

}  // namespace kalwatch
