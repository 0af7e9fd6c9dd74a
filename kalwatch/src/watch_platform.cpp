/*
 * Ties each client to a PID plus start time, so that finding, checking and killing act on one
 * particular process and not on a later one with the same number. Ended children are collected
 * into ended_, both when SIGCHLD wakes sleepFor() and when a status is asked for, and the two
 * status queries answer from that map. Stop signals are not handled asynchronously: they stay
 * blocked and are noticed in sleepFor(), which records them in stopSignal_. HeartbeatProbe stands
 * apart and measures silence in the times its caller passes in.
 */
#include "watch_platform.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "os/data_root.h"
#include "os/heartbeat.h"
#include "os/process.h"

namespace kalwatch {

namespace {

// One set serves both the mask and sigtimedwait(): a signal waited for but not blocked could take
// its default action instead of waking the sleep.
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

void PosixWatchPlatform::holdWaitedSignals() {
  sigset_t set = waitedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// SIG_BLOCK adds to the mask, so signals already held before construction simply stay held.
PosixWatchPlatform::PosixWatchPlatform() { holdWaitedSignals(); }

ClientProcess PosixWatchPlatform::identify(pid_t pid, const std::string& exePath) {
  ClientProcess c;
  if (pid <= 1 || !os::isAlive(pid) || os::processExePath(pid) != exePath) return c;
  c.started = os::processStartTicks(pid);
  // The PID is still 0 here, so valid() is false for this early return; it is filled in last, once
  // every check has passed.
  if (c.started == 0) return c;
  // Checked again after the start time was read: the PID is the same process.
  if (os::processExePath(pid) != exePath) return ClientProcess();
  c.pid = pid;
  return c;
}

namespace {

// The data root that a process of ours resolves, read from its environment as
// os::resolveDataRoot() reads ours, without creating anything.
std::string dataRootOf(pid_t pid, const std::string& exePath) {
  std::string home;
  if (os::processEnvironmentValue(pid, "KALMORA_HOME", &home) && !home.empty()) return os::canonicalFolder(home);
  const std::string exeDir = exePath.substr(0, exePath.rfind('/'));
  // This tests the watchdog's own access to the folder; the variables below count only when the
  // folder is not writable.
  if (::access(exeDir.c_str(), W_OK | X_OK) == 0) return os::canonicalFolder(exeDir);
  std::string base;
  if (os::processEnvironmentValue(pid, "XDG_DATA_HOME", &base) && !base.empty())
    return os::canonicalFolder(base + "/Kalmora");
  if (os::processEnvironmentValue(pid, "HOME", &base) && !base.empty())
    return os::canonicalFolder(base + "/.local/share/Kalmora");
  return std::string();
}

}  // namespace

ClientProcess PosixWatchPlatform::findClient(const std::string& exePath, const std::string& dataRoot) {
  const std::string root = os::canonicalFolder(dataRoot);
  ClientProcess found;
  int count = 0;
  for (pid_t pid : os::findByExePath(exePath)) {
    if (dataRootOf(pid, exePath) != root) continue;
    const ClientProcess c = identify(pid, exePath);
    if (!c.valid()) continue;
    found = c;
    ++count;
  }
  // With two matches nothing tells which one is meant, so neither is returned.
  return count == 1 ? found : ClientProcess();
}

bool PosixWatchPlatform::isRunning(const ClientProcess& client, const std::string& exePath) {
  return client.valid() && identify(client.pid, exePath) == client;
}

bool PosixWatchPlatform::killProcess(const ClientProcess& client, const std::string& exePath, int* error) {
  if (!client.valid() || client.started == 0) {
    *error = ESRCH;
    return false;
  }
  // The pidfd is taken before the start time is compared: a PID that was
  // recycled after the check cannot receive the signal.
  if (!os::killProcessWithExe(client.pid, exePath, SIGKILL, client.started)) {
    *error = errno;
    return false;
  }
  os::waitForExit(client.pid, std::chrono::milliseconds(5000));
  return true;
}

int PosixWatchPlatform::checkExecutable(const std::string& exePath) {
  struct stat st {};
  if (::stat(exePath.c_str(), &st) != 0) return errno;
  // A folder can pass the X_OK test below, so it is refused here first.
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (::access(exePath.c_str(), X_OK) != 0) return errno;
  return 0;
}

pid_t PosixWatchPlatform::spawn(const std::string& exePath, int* error) {
  os::SpawnResult r = os::spawnDetached(exePath, {});
  *error = r.error;
  return r.pid;
}

void PosixWatchPlatform::reapChildren() {
  for (;;) {
    int status = 0;
    // One SIGCHLD can stand for several ended children, hence the loop until none is left. The -1
    // takes any child of this process, so its status is afterwards found only in ended_.
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid > 0) {
      // Bounds the map at 65 entries; clearing before the insert keeps the newest status.
      if (ended_.size() > 64) ended_.clear();
      ended_[pid] = status;
      continue;
    }
    if (pid < 0 && errno == EINTR) continue;
    break;
  }
}

bool PosixWatchPlatform::endedOnPurpose(pid_t pid) {
  reapChildren();
  auto it = ended_.find(pid);
  if (it == ended_.end() || !WIFSIGNALED(it->second)) return false;
  const int sig = WTERMSIG(it->second);
  // SIGKILL is not among these, so a client ended by killProcess() does not count as ended on
  // purpose.
  return sig == SIGTERM || sig == SIGINT || sig == SIGHUP;
}

bool PosixWatchPlatform::childStatus(pid_t pid, int* status) {
  reapChildren();
  auto it = ended_.find(pid);
  if (it == ended_.end()) return false;
  *status = it->second;
  return true;
}

HeartbeatProbe::HeartbeatProbe(std::string path) : path_(std::move(path)) {}

// For example, count 7 first seen at 1000 gives 0, still 7 at 6000 gives 5000, and 8 at 11000
// gives 0 again.
int64_t HeartbeatProbe::silentForMs(pid_t pid, int64_t nowMs) {
  pid_t beatPid = 0;
  uint64_t count = 0;
  const bool read = os::readHeartbeat(path_, &beatPid, &count);
  if (read && beatPid == pid) {
    if (seenPid_ != pid || count != seenCount_) {
      seenPid_ = pid;
      seenCount_ = count;
      changedAtMs_ = nowMs;
      return 0;
    }
    return nowMs - changedAtMs_;
  }
  // No beat of this client (yet): the probe cannot tell, unless this client
  // beat before and its beats stopped being readable.
  return seenPid_ == pid ? nowMs - changedAtMs_ : -1;
}

int64_t PosixWatchPlatform::nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool PosixWatchPlatform::sleepFor(int64_t ms) {
  const sigset_t set = waitedSignals();
  // A fixed deadline keeps child exits from stretching the wait: with 5000 ms asked and a SIGCHLD
  // after 2000, 3000 remain.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(left.count() / 1000000000LL);
    ts.tv_nsec = static_cast<long>(left.count() % 1000000000LL);
    int sig = ::sigtimedwait(&set, nullptr, &ts);
    if (sig == SIGCHLD) {
      reapChildren();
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
  // sigpending() only looks and does not consume, so the stop stays pending and a later call
  // returns false too.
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
