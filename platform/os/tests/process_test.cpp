#include <filesystem>
#include "os/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>

#include "os/data_root.h"
#include "testenv/wait_until.h"
#include "testenv/temp_path.h"

using namespace std::chrono_literals;

namespace {

char stateOf(pid_t pid) {
  os::ProcessInfo info;
  return os::readProcess(pid, &info) ? info.state : '?';
}

// A spawned "sleep 60" that is always ended and reaped.
struct Sleeper {
  pid_t pid = -1;
  Sleeper() { pid = os::spawnDetached("/bin/sleep", {"60"}).pid; }
  ~Sleeper() {
    if (pid > 0 && os::signalChild(pid, SIGKILL)) ::waitpid(pid, nullptr, 0);
  }
};

class TempDir {
 public:
  TempDir() {
    std::string tmplPath = testenv::tempPath("kalmora-proc-test-XXXXXX");
    char* tmpl = &tmplPath[0];
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

TEST(ProcessList, ListsOwnProcessWithItsExecutable) {
  auto list = os::listProcesses();
  bool found = false;
  for (const auto& p : list) {
    EXPECT_EQ(p.uid, ::getuid()) << p.pid;  // same user only
    if (p.pid == ::getpid()) {
      found = true;
      EXPECT_EQ(p.exePath, os::executablePath());
      EXPECT_EQ(p.name, "platform_os_tests");
      EXPECT_TRUE(os::isAliveState(p.state));
    }
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(os::processExePath(::getpid()), os::executablePath());
}

TEST(ProcessList, ZombieIsNotAliveUntilReapedAndThenGone) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(3);
  ASSERT_TRUE(waitUntil([&] { return stateOf(child) == 'Z'; }));
  EXPECT_FALSE(os::isAlive(child));
  EXPECT_EQ(os::processExePath(child), "");
  for (pid_t p : os::findByExePath(os::executablePath())) EXPECT_NE(p, child);

  int status = 0;
  EXPECT_TRUE(os::reapChild(child, &status));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  os::ProcessInfo info;
  EXPECT_FALSE(os::readProcess(child, &info));
}

// While a process ends, its main thread can be a zombie before the other
// threads are gone, and those still hold the process's files and the locks on
// them: such a process has not ended yet.
TEST(ProcessList, ProcessWhoseMainThreadEndedFirstIsAliveUntilItsLastThread) {
  int release[2];
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(release[1]);
    std::thread([fd = release[0]] {
      char c;
      while (::read(fd, &c, 1) < 0 && errno == EINTR) {
      }
      ::syscall(SYS_exit_group, 0);
    }).detach();
    ::syscall(SYS_exit, 0);  // the main thread alone
  }
  ::close(release[0]);
  ASSERT_TRUE(waitUntil([&] { return stateOf(child) == 'Z'; }));
  EXPECT_TRUE(os::isAlive(child));
  EXPECT_FALSE(os::waitForExit(child, 100ms));
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  ::close(release[1]);
  EXPECT_TRUE(os::waitForExit(child, 5000ms));  // reaps it as well
  EXPECT_FALSE(os::isAlive(child));
  if (os::isAlive(child)) {
    os::signalChild(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
}

TEST(ProcessList, StoppedProcessIsAlive) {
  Sleeper s;
  ASSERT_GT(s.pid, 0);
  ASSERT_TRUE(os::killProcess(s.pid, SIGSTOP));
  ASSERT_TRUE(waitUntil([&] { return stateOf(s.pid) == 'T'; }));
  EXPECT_TRUE(os::isAlive(s.pid));
  auto pids = os::findByExePath(os::processExePath(s.pid));
  EXPECT_NE(std::find(pids.begin(), pids.end(), s.pid), pids.end());
}

TEST(ProcessList, ReplacedExecutableIsReportedByItsOldPath) {
  TempDir dir;
  std::string exe = dir.path() + "/sleeper";
  ASSERT_TRUE(std::filesystem::copy_file("/bin/sleep", exe));
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
  auto r = os::spawnDetached(exe, {"60"});
  ASSERT_GT(r.pid, 0);
  ASSERT_TRUE(waitUntil([&] { return os::processExePath(r.pid) == exe; }));
  ::unlink(exe.c_str());
  os::ProcessInfo info;
  ASSERT_TRUE(os::readProcess(r.pid, &info));
  EXPECT_EQ(info.exePath, exe);
  EXPECT_TRUE(info.exeDeleted);
  EXPECT_EQ(info.name, "sleeper");
  os::signalChild(r.pid, SIGKILL);
  ::waitpid(r.pid, nullptr, 0);
}

TEST(ProcessKill, RefusesGroupsAndInit) {
  for (pid_t pid : {0, -1, 1, -1234}) {
    errno = 0;
    EXPECT_FALSE(os::killProcess(pid, 0)) << pid;
    EXPECT_EQ(errno, EINVAL) << pid;
    EXPECT_FALSE(os::killProcessWithExe(pid, "/bin/sleep", 0)) << pid;
  }
}

// A number kept from a child names it only until it is reaped: then the
// kernel may give the number to anyone's next process.
TEST(ProcessKill, SignalChildReachesOnlyAnUnreapedChildOfOurs) {
  for (pid_t pid : {0, -1, 1}) {
    errno = 0;
    EXPECT_FALSE(os::signalChild(pid, 0)) << pid;
    EXPECT_EQ(errno, EINVAL) << pid;
  }
  errno = 0;
  EXPECT_FALSE(os::signalChild(::getppid(), 0)) << "our parent is no child of ours";
  EXPECT_EQ(errno, ECHILD);
  Sleeper s;
  ASSERT_GT(s.pid, 0);
  ASSERT_TRUE(os::signalChild(s.pid, SIGSTOP));
  EXPECT_TRUE(waitUntil([&] { return stateOf(s.pid) == 'T'; }));
  ASSERT_TRUE(os::signalChild(s.pid, SIGKILL));
  // Ended but not reaped: still ours, and its number still its own.
  ASSERT_TRUE(waitUntil([&] { return stateOf(s.pid) == 'Z'; }));
  EXPECT_TRUE(os::signalChild(s.pid, 0));
  ASSERT_EQ(::waitpid(s.pid, nullptr, 0), s.pid);
  errno = 0;
  EXPECT_FALSE(os::signalChild(s.pid, SIGKILL));
  EXPECT_EQ(errno, ECHILD);
  s.pid = -1;
}

TEST(ProcessKill, KillWithExeChecksTheProgram) {
  Sleeper s;
  ASSERT_GT(s.pid, 0);
  std::string exe;
  ASSERT_TRUE(waitUntil([&] { return !(exe = os::processExePath(s.pid)).empty() && exe.find("sleep") != std::string::npos; }));
  EXPECT_FALSE(os::killProcessWithExe(s.pid, "/usr/bin/other-program", SIGKILL));
  EXPECT_TRUE(os::isAlive(s.pid));
  EXPECT_TRUE(os::killProcessWithExe(s.pid, exe, SIGKILL));
  EXPECT_TRUE(os::waitForExit(s.pid, 5000ms));
  s.pid = -1;  // reaped by waitForExit
}

namespace {
int gSignalPipe = -1;
void noteSignal(int sig) {
  const char c = sig == SIGUSR1 ? '1' : '2';
  (void)!::write(gSignalPipe, &c, 1);
}
}  // namespace

// A PID names a process only together with its start time: the same program
// under a recorded start time that is not its own is another process that
// reused the PID, and it is never signalled; a process that ended is not
// signalled under its old start time either. The child notes each signal it
// gets in a pipe; a refused SIGUSR1 would be noted before the SIGUSR2 sent
// after it (a pending lower signal is delivered first), so the pipe shows
// whether any refused signal reached it.
TEST(ProcessKill, KillWithExeNeverSignalsAProcessThatReusedThePid) {
  int notes[2];
  ASSERT_EQ(::pipe(notes), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(notes[0]);
    gSignalPipe = notes[1];
    struct sigaction sa {};
    sa.sa_handler = noteSignal;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGUSR1, &sa, nullptr);
    ::sigaction(SIGUSR2, &sa, nullptr);
    (void)!::write(notes[1], "r", 1);
    for (;;) ::pause();
  }
  ::close(notes[1]);
  auto nextNote = [&] {
    char c = 0;
    ssize_t n;
    while ((n = ::read(notes[0], &c, 1)) < 0 && errno == EINTR) {
    }
    return n == 1 ? c : '?';
  };
  ASSERT_EQ(nextNote(), 'r');
  const std::string exe = os::processExePath(child);
  const unsigned long long started = os::processStartTicks(child);
  ASSERT_EQ(exe, os::executablePath());
  ASSERT_GT(started, 0u);

  for (unsigned long long recorded : {started - 1, started + 1, started + 100000}) {
    errno = 0;
    EXPECT_FALSE(os::killProcessWithExe(child, exe, SIGUSR1, recorded)) << recorded;
    EXPECT_EQ(errno, ESRCH) << recorded;
  }
  EXPECT_TRUE(os::killProcessWithExe(child, exe, SIGUSR2, started));
  EXPECT_EQ(nextNote(), '2') << "a signal under a start time not the process's own reached it";

  ASSERT_TRUE(os::killProcessWithExe(child, exe, SIGKILL, started));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(notes[0]);
  EXPECT_FALSE(os::killProcessWithExe(child, exe, SIGKILL, started));
}

TEST(ProcessKill, TerminateEndsEvenAStoppedProcess) {
  Sleeper s;
  ASSERT_GT(s.pid, 0);
  ASSERT_TRUE(os::killProcess(s.pid, SIGSTOP));
  EXPECT_TRUE(os::terminateProcess(s.pid, 2000ms));
  EXPECT_FALSE(os::isAlive(s.pid));
  s.pid = -1;
}

TEST(ProcessKill, TerminateFallsBackToSigkill) {
  // A shell that ignores SIGTERM.
  auto r = os::spawnDetached("/bin/sh", {"-c", "trap '' TERM; while :; do sleep 1; done"},
                            os::SpawnOptions{"", true, true});
  ASSERT_GT(r.pid, 0);
  ASSERT_TRUE(waitUntil([&] { return os::processExePath(r.pid) != ""; }));
  std::this_thread::sleep_for(100ms);  // let the shell install its trap
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(os::terminateProcess(r.pid, 300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  EXPECT_FALSE(os::isAlive(r.pid));
}

TEST(ProcessSpawn, PassesArgumentsUnchanged) {
  TempDir dir;
  std::string out = dir.path() + "/out.txt";
  auto r = os::spawnDetached("/bin/sh", {"-c", "echo \"$0|$1\" > \"$2\"", "a b", "c", out});
  ASSERT_GT(r.pid, 0);
  EXPECT_EQ(r.error, 0);
  ASSERT_TRUE(os::waitForExit(r.pid, 5000ms));
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "a b|c");  // arguments pass unchanged, no shell splitting
}

TEST(ProcessSpawn, ChildIsSessionLeaderAndInheritsNoDescriptors) {
  // A descriptor without close-on-exec must not reach the child.
  int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  int high = ::dup2(fd, 57);
  ASSERT_EQ(high, 57);
  auto r = os::spawnDetached("/bin/sh", {"-c", "[ -e /proc/$$/fd/57 ] && exit 7; exec sleep 30"});
  ASSERT_GT(r.pid, 0);
  EXPECT_EQ(::getsid(r.pid), r.pid);
  EXPECT_NE(::getpgid(r.pid), ::getpgid(0));
  os::signalChild(r.pid, SIGKILL);
  int status = 0;
  ::waitpid(r.pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "child saw descriptor 57";
  ::close(fd);
  ::close(high);
}

TEST(ProcessSpawn, ReportsWhyItCannotStart) {
  TempDir dir;
  std::string plain = dir.path() + "/not-executable";
  std::ofstream(plain) << "data";
  ::chmod(plain.c_str(), 0644);
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {"sleep", EINVAL},
      {"", EINVAL},
      {dir.path() + "/missing", ENOENT},
      {dir.path(), EACCES},
  };
  for (const auto& c : cases) {
    auto r = os::spawnDetached(c.path, {});
    EXPECT_EQ(r.pid, -1) << c.path;
    EXPECT_EQ(r.error, c.error) << c.path;
  }
  if (::geteuid() != 0) {  // root may execute anything with an x bit only
    auto r = os::spawnDetached(plain, {});
    EXPECT_EQ(r.pid, -1);
    EXPECT_EQ(r.error, EACCES);
  }
}

TEST(ProcessSpawn, WorkingDirectoryIsApplied) {
  TempDir dir;
  auto r = os::spawnDetached("/bin/sh", {"-c", "pwd > out.txt"}, os::SpawnOptions{dir.path(), true, false});
  ASSERT_GT(r.pid, 0);
  ASSERT_TRUE(os::waitForExit(r.pid, 5000ms));
  std::ifstream in(dir.path() + "/out.txt");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, dir.path());
}

TEST(ProcessReap, ReapChildrenCollectsEndedChildren) {
  pid_t a = os::spawnDetached("/bin/true", {}).pid;
  pid_t b = os::spawnDetached("/bin/true", {}).pid;
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_TRUE(waitUntil([&] { return !os::isAlive(a) && !os::isAlive(b); }));
  int reaped = 0;
  ASSERT_TRUE(waitUntil([&] {
    reaped += os::reapChildren();
    return reaped >= 2;
  }));
  EXPECT_EQ(os::reapChildren(), 0);
}

TEST(ProcessNames, PlainFileNames) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"Kalmora", true},       {"kalmora", true},     {"Kalmora.exe", true}, {"a b", true},
      {"", false},             {".", false},          {"..", false},         {"../kalmora", false},
      {"bin/kalmora", false},  {"/bin/sh", false},    {"x..y", false},       {"a\nb", false},
  };
  for (const auto& c : cases) EXPECT_EQ(os::isPlainFileName(c.name), c.plain) << c.name;
  EXPECT_FALSE(os::isPlainFileName(std::string(256, 'a')));
  EXPECT_TRUE(os::isPlainFileName(std::string(255, 'a')));
}

// The start time names one process: it stays while the process runs, a later
// process differs, and a process that is gone has none. The environment a
// process was started with is read per variable.
TEST(ProcessIdentity, StartTimeAndEnvironment) {
  ::setenv("KALMORA_IDENTITY_PROBE", "root=/tmp/a b", 1);
  Sleeper a;
  ::unsetenv("KALMORA_IDENTITY_PROBE");
  ASSERT_GT(a.pid, 0);
  // Until its exec has finished the child shows the parent's environment.
  std::string value;
  EXPECT_TRUE(waitUntil([&] { return os::processEnvironmentValue(a.pid, "KALMORA_IDENTITY_PROBE", &value); }));
  const unsigned long long started = os::processStartTicks(a.pid);
  EXPECT_GT(started, 0u);
  EXPECT_EQ(os::processStartTicks(a.pid), started);
  EXPECT_GE(started, os::processStartTicks(::getpid()));
  EXPECT_EQ(value, "root=/tmp/a b");
  EXPECT_FALSE(os::processEnvironmentValue(a.pid, "KALMORA_IDENTITY", &value));
  EXPECT_FALSE(os::processEnvironmentValue(a.pid, "KALMORA_IDENTITY_PROBE_NOT", &value));

  const pid_t gone = a.pid;
  os::signalChild(a.pid, SIGKILL);
  ::waitpid(a.pid, nullptr, 0);
  a.pid = -1;
  EXPECT_EQ(os::processStartTicks(gone), 0u);
  EXPECT_FALSE(os::processEnvironmentValue(gone, "PATH", &value));
  EXPECT_EQ(os::processStartTicks(0), 0u);
}
