#include "os/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace os {

namespace {

const char kDeletedSuffix[] = " (deleted)";

bool readSmallFile(const std::string& path, std::string* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
    if (out->size() > (1u << 20)) break;
  }
  ::close(fd);
  return true;
}

std::string readExeLink(pid_t pid, bool* deleted) {
  char buf[PATH_MAX];
  std::string link = "/proc/" + std::to_string(pid) + "/exe";
  ssize_t n = ::readlink(link.c_str(), buf, sizeof(buf) - 1);
  if (deleted) *deleted = false;
  if (n <= 0) return std::string();
  std::string path(buf, static_cast<size_t>(n));
  const size_t suffixLen = sizeof(kDeletedSuffix) - 1;
  if (path.size() > suffixLen && path.compare(path.size() - suffixLen, suffixLen, kDeletedSuffix) == 0) {
    path.resize(path.size() - suffixLen);
    if (deleted) *deleted = true;
  }
  return path;
}

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The state letter and the command name from /proc/<pid>/stat. The name sits in
// parentheses and may itself hold ")" or spaces, so the state follows the last ")".
bool readStat(pid_t pid, char* state, std::string* comm) {
  std::string text;
  if (!readSmallFile("/proc/" + std::to_string(pid) + "/stat", &text)) return false;
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  if (close + 2 >= text.size()) return false;
  *state = text[close + 2];
  if (comm) *comm = text.substr(open + 1, close - open - 1);
  return true;
}

// Real and effective UID from /proc/<pid>/status.
bool readUids(pid_t pid, uid_t* real, uid_t* effective) {
  std::string text;
  if (!readSmallFile("/proc/" + std::to_string(pid) + "/status", &text)) return false;
  size_t pos = text.find("\nUid:");
  if (pos == std::string::npos) return false;
  unsigned long r = 0, e = 0;
  if (std::sscanf(text.c_str() + pos + 5, "%lu %lu", &r, &e) != 2) return false;
  *real = static_cast<uid_t>(r);
  *effective = static_cast<uid_t>(e);
  return true;
}

bool isOurs(uid_t real, uid_t effective) {
  uid_t me = ::geteuid();
  return real == me || effective == me || real == ::getuid();
}

int pidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

int pidfdSendSignal(int pidfd, int signal) {
#ifdef SYS_pidfd_send_signal
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

bool isAliveState(char state) { return state != 'Z' && state != 'X' && state != 'x' && state != '?'; }

bool readProcess(pid_t pid, ProcessInfo* out) {
  if (pid <= 0) return false;
  ProcessInfo info;
  info.pid = pid;
  std::string comm;
  if (!readStat(pid, &info.state, &comm)) return false;
  uid_t real = 0, effective = 0;
  if (!readUids(pid, &real, &effective)) return false;
  info.uid = real;
  info.exePath = readExeLink(pid, &info.exeDeleted);
  info.name = info.exePath.empty() ? comm : baseName(info.exePath);
  *out = std::move(info);
  return true;
}

std::vector<ProcessInfo> listProcesses(ListScope scope) {
  std::vector<ProcessInfo> result;
  DIR* dir = ::opendir("/proc");
  if (!dir) return result;
  while (dirent* entry = ::readdir(dir)) {
    const char* n = entry->d_name;
    if (*n < '1' || *n > '9') continue;
    char* end = nullptr;
    long pid = std::strtol(n, &end, 10);
    if (*end != '\0' || pid <= 0 || pid > INT_MAX) continue;
    if (scope == ListScope::SameUser) {
      uid_t real = 0, effective = 0;
      if (!readUids(static_cast<pid_t>(pid), &real, &effective) || !isOurs(real, effective)) continue;
    }
    ProcessInfo info;
    if (readProcess(static_cast<pid_t>(pid), &info)) result.push_back(std::move(info));
  }
  ::closedir(dir);
  std::sort(result.begin(), result.end(),
            [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
  return result;
}

namespace {

// True when /proc lists a thread of pid other than its main thread. When a
// process ends, its main thread may show as a zombie while the others are
// still running or still ending; until the last of them is gone the process
// keeps its memory, its open files and the locks on them.
bool hasOtherThreads(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    const char* n = entry->d_name;
    if (*n < '1' || *n > '9') continue;
    if (std::strtol(n, nullptr, 10) != pid) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

bool isAlive(pid_t pid) {
  if (pid <= 0) return false;
  char state = '?';
  if (!readStat(pid, &state, nullptr)) return false;
  if (isAliveState(state)) return true;
  return state == 'Z' && hasOtherThreads(pid);
}

std::string processExePath(pid_t pid) {
  if (pid <= 0) return std::string();
  return readExeLink(pid, nullptr);
}

unsigned long long processStartTicks(pid_t pid) {
  if (pid <= 0) return 0;
  std::string text;
  if (!readSmallFile("/proc/" + std::to_string(pid) + "/stat", &text)) return 0;
  size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  // After the name: state (field 3) ... starttime (field 22), 19 fields on.
  const char* p = text.c_str() + close + 1;
  for (int field = 3; field <= 22; ++field) {
    while (*p == ' ') ++p;
    if (!*p) return 0;
    if (field == 22) return std::strtoull(p, nullptr, 10);
    while (*p && *p != ' ') ++p;
  }
  return 0;
}

bool processEnvironmentValue(pid_t pid, const std::string& name, std::string* value) {
  if (pid <= 0 || name.empty()) return false;
  std::string text;
  if (!readSmallFile("/proc/" + std::to_string(pid) + "/environ", &text)) return false;
  const std::string prefix = name + "=";
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\0', pos);
    if (end == std::string::npos) end = text.size();
    if (text.compare(pos, prefix.size(), prefix) == 0) {
      *value = text.substr(pos + prefix.size(), end - pos - prefix.size());
      return true;
    }
    pos = end + 1;
  }
  return false;
}

std::vector<pid_t> findByExePath(const std::string& exePath) {
  std::vector<pid_t> pids;
  if (exePath.empty()) return pids;
  for (const ProcessInfo& p : listProcesses(ListScope::SameUser)) {
    if (isAliveState(p.state) && p.exePath == exePath) pids.push_back(p.pid);
  }
  return pids;
}

bool killProcess(pid_t pid, int signal) {
  if (pid <= 1) {
    errno = EINVAL;
    return false;
  }
  return ::kill(pid, signal) == 0;
}

bool killProcessWithExe(pid_t pid, const std::string& exePath, int signal, unsigned long long startTicks) {
  if (pid <= 1 || exePath.empty()) {
    errno = EINVAL;
    return false;
  }
  int fd = pidfdOpen(pid);
  if (fd < 0) {
    if (errno != ENOSYS) return false;
    // Old kernel without pidfds: check, then signal (a small window remains).
    if (processExePath(pid) != exePath || (startTicks != 0 && processStartTicks(pid) != startTicks)) {
      errno = ESRCH;
      return false;
    }
    return ::kill(pid, signal) == 0;
  }
  // The pidfd pins the process we opened; when the PID was recycled after the
  // open, the signal below fails with ESRCH instead of reaching the new owner.
  bool ok = false;
  if (processExePath(pid) == exePath && (startTicks == 0 || processStartTicks(pid) == startTicks)) {
    ok = pidfdSendSignal(fd, signal) == 0;
  } else {
    errno = ESRCH;
  }
  int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

namespace {

// True when pid is a child of ours not reaped yet (waitid without reaping:
// ECHILD for any process that is not our child).
bool isUnreapedChild(pid_t pid) {
  siginfo_t info {};
  int r;
  do {
    r = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (r < 0 && errno == EINTR);
  return r == 0;
}

}  // namespace

bool signalChild(pid_t pid, int signal) {
  if (pid <= 1) {
    errno = EINVAL;
    return false;
  }
  const int fd = pidfdOpen(pid);
  if (fd < 0) {
    if (errno == ESRCH) errno = ECHILD;  // no process has that number now
    if (errno != ENOSYS) return false;
    // Old kernel without pidfds: check, then signal (only a reap by another
    // thread in between can slip through).
    if (!isUnreapedChild(pid)) {
      errno = ECHILD;
      return false;
    }
    return ::kill(pid, signal) == 0;
  }
  // The pidfd names the process that had pid when it was opened; when that
  // one is reaped before the signal, the signal fails instead of reaching the
  // PID's next owner.
  bool ok = false;
  if (isUnreapedChild(pid)) {
    ok = pidfdSendSignal(fd, signal) == 0;
  } else {
    errno = ECHILD;
  }
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

bool reapChild(pid_t pid, int* status) {
  if (pid <= 0) return false;
  int st = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &st, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid) {
    if (status) *status = st;
    return true;
  }
  return false;
}

int reapChildren() {
  int count = 0;
  for (;;) {
    int st = 0;
    pid_t r = ::waitpid(-1, &st, WNOHANG);
    if (r > 0) {
      ++count;
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    break;
  }
  return count;
}

bool waitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    reapChild(pid);
    if (!isAlive(pid)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool terminateProcess(pid_t pid, std::chrono::milliseconds grace) {
  if (pid <= 1) return false;
  if (!isAlive(pid)) {
    reapChild(pid);
    return true;
  }
  killProcess(pid, SIGTERM);
  killProcess(pid, SIGCONT);
  if (waitForExit(pid, grace)) return true;
  killProcess(pid, SIGKILL);
  return waitForExit(pid, std::chrono::milliseconds(5000));
}

SpawnResult spawnDetached(const std::string& exePath, const std::vector<std::string>& args,
                          const SpawnOptions& options) {
  SpawnResult result;
  if (exePath.empty() || exePath[0] != '/') {
    result.error = EINVAL;
    return result;
  }
  struct stat st {};
  if (::stat(exePath.c_str(), &st) != 0) {
    result.error = errno;
    return result;
  }
  if (!S_ISREG(st.st_mode) || ::access(exePath.c_str(), X_OK) != 0) {
    result.error = EACCES;
    return result;
  }

  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.push_back(exePath);
  for (const std::string& a : args) storage.push_back(a);
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(&s[0]);
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_init(&actions);

  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  if (options.nullStdin) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.nullStdout) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (!options.workingDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, exePath.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    result.error = rc;
    return result;
  }
  result.pid = pid;
  return result;
}

bool isPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  if (name == "." || name == "..") return false;
  if (name.find('/') != std::string::npos) return false;
  if (name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace os
