// Runs one test program and ends what it left running, and nothing else:
//   kalmora_test_reaper <program> [arguments...]
//
// cmake/test_launcher.sh runs every program through it. The program starts in
// a process group of its own. This process is a child subreaper, so whatever
// the program started and left behind when it ended (a simulator, a local
// cloud, a window manager, one that left the group with setsid) is
// reparented to it rather than to init. Each of those is then ended by its pid
// while it is a child of ours that is not reaped yet: until its parent reaps
// it, a pid cannot be handed to another process, so no signal from here can
// reach a process that merely got a number the program once had (a compiler
// of another build, another test's simulator, a user's program). SIGTERM and
// SIGCONT, up to two seconds to end, then SIGKILL; and again for whatever
// they in turn left, until no child is left.
//
// SIGTERM, SIGINT and SIGHUP to this process (CTest stopping a run) are passed
// on as SIGTERM to the program's group while its leader (the program, our
// unreaped child) holds that group; the rest is ended once the program is.
//
// The exit status is the program's: its exit code, or 128 + the signal that
// ended it, as a shell's.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The children of this process that are not reaped yet: read from /proc, then
// each one confirmed by the kernel (waitid without reaping fails with ECHILD
// for a process that is not our child). Only this single-threaded process
// reaps them, so each stays ours until we reap it.
std::vector<pid_t> unreapedChildren() {
  std::vector<pid_t> kids;
  const pid_t self = ::getpid();
  DIR* proc = ::opendir("/proc");
  if (!proc) return kids;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = std::fopen(path, "re");
    if (!f) continue;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const char* close = std::strrchr(buf, ')');
    char state = 0;
    long ppid = 0;
    if (!close || std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2 || ppid != self) continue;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
      kids.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  return kids;
}

// Reaps every child that has ended; keeps the program's status when it is
// among them.
void reapEnded(pid_t program, bool* programReaped, int* programStatus) {
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(-1, &status, WNOHANG);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    if (r == program) {
      *programReaped = true;
      *programStatus = status;
    }
  }
}

// Waits for the next SIGCHLD (or a stop request) until the deadline.
void waitForSignal(const sigset_t& set, Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  ::sigtimedwait(&set, nullptr, &ts);
}

bool allReaped(const std::vector<pid_t>& pids) {
  for (const pid_t pid : pids) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return false;
  }
  return true;
}

// Ends the leftovers, round by round: what a leftover started and leaves
// behind is reparented to us and ended in the next round.
void endLeftovers(const sigset_t& set, pid_t program, bool* programReaped, int* programStatus) {
  for (;;) {
    reapEnded(program, programReaped, programStatus);
    const std::vector<pid_t> kids = unreapedChildren();
    if (kids.empty()) return;
    for (const pid_t pid : kids) {
      ::kill(pid, SIGTERM);
      ::kill(pid, SIGCONT);
    }
    auto deadline = Clock::now() + std::chrono::seconds(2);
    for (;;) {
      reapEnded(program, programReaped, programStatus);
      if (allReaped(kids) || Clock::now() >= deadline) break;
      waitForSignal(set, deadline);
    }
    for (const pid_t pid : kids) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) ::kill(pid, SIGKILL);
    }
    // A process stuck in the kernel may take a while to go after SIGKILL;
    // one that never goes is left to whoever reaps after us.
    deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      reapEnded(program, programReaped, programStatus);
      if (allReaped(kids)) break;
      if (Clock::now() >= deadline) return;
      waitForSignal(set, deadline);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kalmora_test_reaper <program> [arguments...]\n");
    return 2;
  }
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::fprintf(stderr, "kalmora_test_reaper: cannot become a child subreaper: %s\n", std::strerror(errno));
    return 1;
  }
  // Children are reaped here, not by the kernel (an inherited SIG_IGN would).
  ::signal(SIGCHLD, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, sig);
  sigset_t old;
  ::sigprocmask(SIG_BLOCK, &set, &old);

  const pid_t program = ::fork();
  if (program < 0) {
    std::fprintf(stderr, "kalmora_test_reaper: fork: %s\n", std::strerror(errno));
    return 1;
  }
  if (program == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    ::execvp(argv[1], argv + 1);
    std::fprintf(stderr, "kalmora_test_reaper: cannot run %s: %s\n", argv[1], std::strerror(errno));
    ::_exit(127);
  }
  // Both sides set the group, so it is the program's own before anything
  // below signals it.
  ::setpgid(program, program);

  bool programReaped = false;
  int programStatus = 0;
  while (!programReaped) {
    siginfo_t info{};
    const int sig = ::sigwaitinfo(&set, &info);
    if (sig == SIGTERM || sig == SIGINT || sig == SIGHUP) {
      // The program is not reaped yet, so its number (and the group's) is
      // still its own. What left the group is ended once the program is gone.
      ::kill(-program, SIGTERM);
    }
    reapEnded(program, &programReaped, &programStatus);
  }
  endLeftovers(set, program, &programReaped, &programStatus);
  if (WIFEXITED(programStatus)) return WEXITSTATUS(programStatus);
  if (WIFSIGNALED(programStatus)) return 128 + WTERMSIG(programStatus);
  return 1;
}
