// A stand-in for the client in the watchdog's tests. It lives in a test folder
// next to a copy of kalwatch; its data root is $KALMORA_HOME (else its own
// folder). There it records its starts in dummy.log, keeps its ini young and
// beats its heartbeat (as the client does while its user interface runs), and obeys one
// command at a time from the file dummy.cmd (the file is removed when the
// command is taken):
//   exit          end with status 0 without telling the watchdog
//   crash         abort()
//   stop          SIGSTOP itself (a hang that answers nothing)
//   quiet         stop touching the ini and beating (a hang of the user interface)
//   fullroot      stop touching the ini but keep beating (a working client on
//                 a full data root, which cannot rewrite its ini)
//   endwatch PID  the normal exit path: end the watchdog (SIGTERM), then exit 0
//   plainterm     let SIGTERM end the process (as before its handler is set)
// SIGTERM, SIGINT and SIGHUP take the client's close path: the data root's
// watchdog (the holder of its lock) is ended with SIGTERM, then exit 0.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "os/data_root.h"
#include "os/heartbeat.h"
#include "os/instance_lock.h"
#include "os/process.h"

namespace {

volatile sig_atomic_t g_closeRequested = 0;

void onClose(int) { g_closeRequested = 1; }

std::string folder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/'));
}

void note(const std::string& dir, const std::string& what) {
  std::string line = what + " " + std::to_string(::getpid()) + "\n";
  int fd = ::open((dir + "/dummy.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
}

}  // namespace

int main() {
  const char* home = std::getenv("KALMORA_HOME");
  const std::string dir = home && *home ? std::string(home) : folder();
  const std::string ini = dir + "/kalmora.ini";
  const std::string cmdFile = dir + "/dummy.cmd";
  struct sigaction sa {};
  sa.sa_handler = onClose;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  struct rlimit noCore = {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  note(dir, "start");

  bool quiet = false, iniStale = false;
  os::HeartbeatWriter heartbeat;
  for (int tick = 0;; ++tick) {
    if (g_closeRequested) {
      note(dir, "close");
      const pid_t dog = os::InstanceLock(os::dataRootLockName("Kalwatch", dir)).holderPid();
      if (dog > 1) os::killProcessWithExe(dog, folder() + "/kalwatch", SIGTERM);
      return 0;
    }
    if (!quiet && !iniStale && tick % 2 == 0) ::utimensat(AT_FDCWD, ini.c_str(), nullptr, 0);
    if (!quiet && tick % 2 == 0) heartbeat.beat(os::heartbeatPath(dir));
    std::ifstream in(cmdFile);
    if (in) {
      std::string cmd, arg;
      in >> cmd >> arg;
      in.close();
      ::unlink(cmdFile.c_str());
      note(dir, cmd);
      if (cmd == "exit") return 0;
      if (cmd == "crash") std::abort();
      if (cmd == "stop") ::raise(SIGSTOP);
      if (cmd == "quiet") quiet = true;
      if (cmd == "fullroot") iniStale = true;
      if (cmd == "plainterm") ::signal(SIGTERM, SIG_DFL);
      if (cmd == "endwatch") {
        os::killProcessWithExe(static_cast<pid_t>(std::atol(arg.c_str())), folder() + "/kalwatch", SIGTERM);
        return 0;
      }
    }
    ::usleep(50 * 1000);
  }
}
