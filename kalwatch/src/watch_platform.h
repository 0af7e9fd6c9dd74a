#pragma once
// What the watch loop needs of the system, behind small interfaces so that the
// loop can be driven by a fake in tests and by /proc and POSIX in the program.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace kalwatch {

class WatchPlatform {
 public:
  virtual ~WatchPlatform() = default;
  // The watched program: an alive (not zombie) process of our user whose
  // executable is exePath; with several, the last in PID order. 0 = none.
  virtual pid_t findProcess(const std::string& exePath) = 0;
  // Ends pid with SIGKILL when it still runs exePath and waits for it to go.
  // false with *error (errno) when it was not ours to kill (ESRCH) or the signal failed.
  virtual bool killProcess(pid_t pid, const std::string& exePath, int* error) = 0;
  // 0 when exePath is an executable file, else the errno of the check.
  virtual int checkExecutable(const std::string& exePath) = 0;
  // Starts exePath without arguments in a new session; the PID or -1 with *error.
  virtual pid_t spawn(const std::string& exePath, int* error) = 0;
  // Collects ended children (the clients this watchdog started).
  virtual void reapChildren() = 0;
  // Waits ms milliseconds. false when a stop was asked for (SIGTERM, SIGINT,
  // SIGHUP); stopSignal() then names it.
  virtual bool sleepFor(int64_t ms) = 0;
  virtual int stopSignal() const = 0;
};

// Whether the watched program answers. There is no window message to send on
// Linux; NoWindowProbe always says "no answer", which hands the decision to
// the ini age test (a client that rewrites its ini regularly is alive).
class HangProbe {
 public:
  virtual ~HangProbe() = default;
  // true when pid answered within timeoutMs.
  virtual bool answers(pid_t pid, int64_t timeoutMs) = 0;
};

class NoWindowProbe : public HangProbe {
 public:
  bool answers(pid_t, int64_t) override { return false; }
};

// The real platform: /proc, pidfd signals, posix_spawn, sigtimedwait.
// The constructor blocks SIGTERM, SIGINT, SIGHUP and SIGCHLD in the calling
// thread so that sleepFor() can wait for them; spawned programs get an empty
// signal mask and default dispositions.
class PosixWatchPlatform : public WatchPlatform {
 public:
  PosixWatchPlatform();
  pid_t findProcess(const std::string& exePath) override;
  bool killProcess(pid_t pid, const std::string& exePath, int* error) override;
  int checkExecutable(const std::string& exePath) override;
  pid_t spawn(const std::string& exePath, int* error) override;
  void reapChildren() override;
  bool sleepFor(int64_t ms) override;
  int stopSignal() const override { return stopSignal_; }

 private:
  int stopSignal_ = 0;
};

}  // namespace kalwatch
