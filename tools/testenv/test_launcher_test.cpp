// The launcher that CTest runs programs through (cmake/test_launcher.sh and
// its reaper) ends what its program left running, and nothing else: not a
// process that got the program's number after the program was gone, even one
// that leads a group of that number, and surely one that left the program's
// group with setsid.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "os/process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The launcher's command as CTest runs it, without the program.
std::vector<std::string> launcherCommand() {
  std::vector<std::string> words;
  std::string all = KALMORA_TEST_LAUNCHER;
  size_t from = 0;
  for (size_t at; (at = all.find('|', from)) != std::string::npos; from = at + 1) words.push_back(all.substr(from, at - from));
  words.push_back(all.substr(from));
  return words;
}

// Starts the launcher on `sh -c script` with the given descriptors left open
// for it (each moved to the number it is paired with). Called in a child
// only: it execs or exits.
[[noreturn]] void execLauncher(const std::string& script, const std::vector<std::pair<int, int>>& fds,
                               const std::vector<std::string>& before = {}) {
  for (const auto& [from, to] : fds) {
    if (from == to) {
      ::fcntl(from, F_SETFD, 0);
    } else {
      ::dup2(from, to);
    }
  }
  std::vector<std::string> words = launcherCommand();
  words.insert(words.end(), before.begin(), before.end());
  for (const char* w : {"/bin/sh", "-c"}) words.push_back(w);
  words.push_back(script);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Waits for our child until the deadline; its wait status, or -1 when it
// did not end in time.
int waitChild(pid_t pid, std::chrono::milliseconds within) {
  const auto deadline = Clock::now() + within;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(5ms);
  }
}

// Starts the launcher in a child of ours (see execLauncher; the pipes' other
// ends close at the exec); its pid, or -1.
pid_t startLauncher(const std::string& script, const std::vector<std::pair<int, int>>& fds,
                    const std::vector<std::string>& before = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) execLauncher(script, fds, before);
  return pid;
}

// Its wait status, or -1 when it did not end in time (then it is killed and
// reaped).
int endOfLauncher(pid_t launcher, std::chrono::milliseconds within) {
  const int status = waitChild(launcher, within);
  if (status == -1 && os::signalChild(launcher, SIGKILL)) waitChild(launcher, 5s);
  return status;
}

// Whether the read end sees the end of its pipe (every writer gone) within
// the time given.
bool seesEnd(int fd, std::chrono::milliseconds within) {
  const auto deadline = Clock::now() + within;
  char buf[64];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left > 0 ? left : 0)) <= 0) return false;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
  }
}

struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      r = fds[0];
      w = fds[1];
    }
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (r >= 0) ::close(r);
    r = -1;
  }
  void closeWrite() {
    if (w >= 0) ::close(w);
    w = -1;
  }
};

// A program that leaves a process behind in a session of its own (setsid):
// it holds the write end of `alive` (fd 3) until it ends, and would end by
// itself only when the test closes the write end of `release` (fd 4 its read
// end), so a launcher that misses it does not leave it for long.
TEST(TestLauncher, ALeftoverThatLeftTheGroupIsEndedAndTheStatusIsTheProgramsOwn) {
  Pipe alive, release;
  ASSERT_GE(alive.w, 0);
  ASSERT_GE(release.w, 0);
  // It says it is ready once in its own session; the program exits then.
  const pid_t launcher = startLauncher("( setsid sh -c 'echo; exec >&-; read x <&4' & ) | read ready; exit 3",
                                       {{alive.w, 3}, {release.r, 4}});
  ASSERT_GT(launcher, 0);
  alive.closeWrite();
  release.closeRead();
  const int status = endOfLauncher(launcher, 20s);
  ASSERT_NE(status, -1) << "the launcher did not end within 20 s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "wait status " << status;
  // The leftover is gone when the launcher has ended: nothing holds `alive`.
  EXPECT_TRUE(seesEnd(alive.r, 200ms)) << "the process that left the program's group with setsid still runs";
  release.closeWrite();
}

// A stop request (ctest stopping the run) reaches the program and its group
// while the program runs; the status tells the signal, as a shell's.
TEST(TestLauncher, AStopRequestIsPassedOnToTheProgramsGroup) {
  Pipe ready, alive;
  ASSERT_GE(ready.w, 0);
  ASSERT_GE(alive.w, 0);
  // The program and a child of it in its group, both waiting for a signal.
  const pid_t launcher = startLauncher("sleep 30 & echo up >&5; exec 5>&-; wait", {{ready.w, 5}, {alive.w, 3}});
  ASSERT_GT(launcher, 0);
  ready.closeWrite();
  alive.closeWrite();
  char buf[8];
  pollfd p{ready.r, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the program did not start within 20 s";
  ASSERT_GT(::read(ready.r, buf, sizeof buf), 0);
  ASSERT_TRUE(os::signalChild(launcher, SIGTERM)) << std::strerror(errno);
  const int status = endOfLauncher(launcher, 10s);
  ASSERT_NE(status, -1) << "the launcher did not end within 10 s of SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "wait status " << status;
  EXPECT_TRUE(seesEnd(alive.r, 200ms)) << "the program's child still runs";
}

// --own-xserver: the program has a display of its own, and the X server
// ends with it.
TEST(TestLauncher, AnOwnXServerServesTheProgramAndEndsWithIt) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/Xvfb on this machine";
  Pipe out;
  ASSERT_GE(out.w, 0);
  // The program names its display and the inode of the display's socket:
  // once the launcher ended, that socket is gone (another X server started
  // meanwhile may hold the number again, with a socket of its own).
  const pid_t launcher = startLauncher("echo \"$DISPLAY $(stat -c %i /tmp/.X11-unix/X${DISPLAY#:})\" >&3",
                                       {{out.w, 3}}, {"--own-xserver"});
  ASSERT_GT(launcher, 0);
  out.closeWrite();
  const int status = endOfLauncher(launcher, 40s);
  ASSERT_NE(status, -1) << "the launcher did not end within 40 s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  char buf[64] = {};
  const ssize_t n = ::read(out.r, buf, sizeof buf - 1);
  ASSERT_GT(n, 1) << "the program printed no display";
  ASSERT_EQ(buf[0], ':') << buf;
  // Xvfb removes its socket when it ends.
  unsigned display = 0;
  unsigned long long inode = 0;
  ASSERT_EQ(std::sscanf(buf, ":%u %llu", &display, &inode), 2) << buf;
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  struct stat st {};
  const bool there = ::stat(socket.c_str(), &st) == 0 && static_cast<unsigned long long>(st.st_ino) == inode;
  EXPECT_FALSE(there) << socket << " is still the program's X server's: it outlived the launcher";
}

// ---- The scripts' signals (scripts/process.sh) -----------------------------
//
// The demo's script and its client follower signal a number kept from
// earlier only while it is a child of theirs not reaped yet, or still the
// process that started at the time noted with it.
TEST(ScriptSignals, OnlyAnUnreapedChildOrTheProcessThatStartedThen) {
  const std::string script = std::string(". '") + KALMORA_SOURCE_DIR + "/scripts/process.sh'\n" + R"sh(
    sleep 30 & child=$!
    signal_child "$child" 0 && echo child-alive
    signal_child "$PPID" 0 || echo parent-refused
    start=$(process_start "$child")
    signal_started "$child" "$((start + 1))" 0 || echo other-start-refused
    signal_started "$child" "$start" KILL && echo started-killed
    wait "$child"
    signal_child "$child" 0 || echo reaped-refused
    signal_started "$child" "$start" 0 || echo gone-refused
  )sh";
  Pipe out;
  ASSERT_GE(out.w, 0);
  const pid_t shell = ::fork();
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    ::dup2(out.w, 1);
    ::execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  out.closeWrite();
  std::string said;
  char buf[256];
  for (ssize_t n; (n = ::read(out.r, buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
  const int status = waitChild(shell, 20s);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(said,
            "child-alive\nparent-refused\nother-start-refused\nstarted-killed\nreaped-refused\ngone-refused\n");
}

// ---- A bystander that gets the program's number ----------------------------
//
// In a pid namespace of its own the next pid can be chosen
// (/proc/sys/kernel/ns_last_pid). The program exits at once and leaves a
// child in its group that ignores SIGTERM for 0.3 s, one that left the group
// with setsid, and one more outside the group that ignores SIGTERM for a
// second, so that the launcher is still at work after the first is gone. As
// soon as that one is gone, the program's pid is free, and a bystander
// leading a session of that number (as `setsid sleep 30` would) is started.
// The launcher must end the setsid leftover and leave the bystander alone.
// The scenario runs as the namespace's init; it reports one line on `report`.

void say(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) {
  }
}

bool writeFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ::close(fd);
  return ok;
}

bool exists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// pid -> the wait status of each child the scenario reaped.
struct Reaped {
  std::vector<std::pair<pid_t, int>> seen;
  void reapAll() {
    int status;
    for (pid_t r; (r = ::waitpid(-1, &status, WNOHANG)) > 0;) seen.emplace_back(r, status);
  }
  bool has(pid_t pid, int* status) const {
    for (const auto& [p, s] : seen)
      if (p == pid) return *status = s, true;
    return false;
  }
};

[[noreturn]] void bystanderScenario(int report) {
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
    say(report, std::string("skip: cannot mount a /proc of the namespace: ") + std::strerror(errno));
    ::_exit(0);
  }
  if (!writeFile("/proc/sys/kernel/ns_last_pid", "100")) {
    say(report, std::string("skip: cannot choose the next pid (ns_last_pid): ") + std::strerror(errno));
    ::_exit(0);
  }
  int names[2];
  if (::pipe2(names, O_CLOEXEC | O_NONBLOCK) != 0) ::_exit(1);
  // Each child says it is ready (trap set, session left) on the pipe the
  // program reads before it exits.
  const pid_t launcher = startLauncher(
      "echo P $$ >&5;"
      " ( sh -c 'trap \"\" TERM; echo T $$ >&5; echo; exec sleep 0.3 >/dev/null' &"
      "   setsid sh -c 'echo S $$ >&5; echo; exec sleep 30 >/dev/null' &"
      "   setsid sh -c 'trap \"\" TERM; echo; exec sleep 1 >/dev/null' & ) | { read a; read b; read c; };"
      " exit 0",
      {{names[1], 5}});
  ::close(names[1]);
  const auto deadline = Clock::now() + 15s;
  pid_t program = 0, ignorer = 0, leftover = 0, bystander = 0;
  std::string text, named;
  Reaped reaped;
  int launcherStatus = -1;
  while (Clock::now() < deadline) {
    reaped.reapAll();
    char buf[256];
    for (ssize_t n; (n = ::read(names[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    for (size_t nl; (nl = text.find('\n')) != std::string::npos; text.erase(0, nl + 1)) {
      named += text.substr(0, nl) + ";";
      const pid_t pid = pid_t(std::atol(text.c_str() + 2));
      (text[0] == 'P' ? program : text[0] == 'T' ? ignorer : leftover) = pid;
    }
    if (reaped.has(launcher, &launcherStatus)) break;
    // The program's number is free once it and the last of its group are gone.
    if (!bystander && program && ignorer && !exists(ignorer) && !exists(program) && ::kill(-program, 0) != 0) {
      writeFile("/proc/sys/kernel/ns_last_pid", std::to_string(program - 1));
      const pid_t got = ::fork();
      if (got == 0) {
        if (::getpid() != program) ::_exit(0);
        ::setsid();
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      if (got == program) bystander = got;
    }
    std::this_thread::sleep_for(1ms);
  }
  if (launcherStatus == -1) {
    say(report, "fail: the launcher did not end within 15 s (program " + std::to_string(program) + ")");
    ::_exit(0);
  }
  if (!program || !ignorer || !leftover) {
    say(report, "fail: the program named only these of its processes: \"" + named + "\", launcher status " + std::to_string(launcherStatus));
    ::_exit(0);
  }
  if (!bystander) {
    say(report, "fail: no bystander could be given the program's pid " + std::to_string(program));
    ::_exit(0);
  }
  std::string verdict = "ok";
  int status = 0;
  reaped.reapAll();
  if (reaped.has(bystander, &status)) {
    verdict = "fail: the bystander with the program's pid " + std::to_string(program) + " ended, wait status " +
              std::to_string(status);
  }
  if (exists(leftover) && !reaped.has(leftover, &status)) {
    verdict += std::string(verdict == "ok" ? "fail:" : ";") + " the leftover that left the group with setsid (" +
               std::to_string(leftover) + ") still runs";
  }
  say(report, verdict);
  // Leaving, the namespace's init takes everything in it along.
  ::_exit(0);
}

TEST(TestLauncher, ABystanderGivenTheProgramsPidIsLeftAlone) {
  Pipe report;
  ASSERT_GE(report.w, 0);
  const pid_t outer = ::fork();
  ASSERT_GE(outer, 0);
  if (outer == 0) {
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
      say(report.w, std::string("skip: no pid namespace of our own here (unshare: ") + std::strerror(errno) + ")");
      ::_exit(0);
    }
    const pid_t init = ::fork();
    if (init == 0) bystanderScenario(report.w);
    int status = 0;
    while (init > 0 && ::waitpid(init, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  report.closeWrite();
  std::string line;
  char buf[512];
  pollfd p{report.r, POLLIN, 0};
  const auto deadline = Clock::now() + 30s;
  while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
    if (::poll(&p, 1, 100) == 1) {
      const ssize_t n = ::read(report.r, buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, size_t(n));
    }
  }
  endOfLauncher(outer, 20s);
  if (line.rfind("skip: ", 0) == 0) GTEST_SKIP() << line;
  EXPECT_EQ(line, "ok\n");
}

}  // namespace
