#pragma once
// What the watch loop needs of the system, behind small interfaces so that the
// loop can be driven by a fake in tests and by /proc and POSIX in the program.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

namespace kalwatch {

// One process for good: its PID and its start time (a recycled PID has
// another start time, so it is never taken for the client that had it).
struct ClientProcess {
  pid_t pid = 0;
  unsigned long long started = 0;
  bool valid() const { return pid > 0; }
  bool operator==(const ClientProcess& o) const { return pid == o.pid && started == o.started; }
};

class WatchPlatform {
 public:
  virtual ~WatchPlatform() = default;
  // The process pid when it is alive (not a zombie), ours and runs exePath;
  // an invalid ClientProcess otherwise.
  virtual ClientProcess identify(pid_t pid, const std::string& exePath) = 0;
  // The client of one data root that runs without a watchdog naming it: the
  // one alive process of our user running exePath whose environment resolves
  // to dataRoot. Invalid when there is none, or more than one.
  virtual ClientProcess findClient(const std::string& exePath, const std::string& dataRoot) = 0;
  // true while that very process is alive and still runs exePath.
  virtual bool isRunning(const ClientProcess& client, const std::string& exePath) = 0;
  // Ends that very process with SIGKILL and waits for it to go; false with
  // *error (errno) when it was gone or not ours to kill (ESRCH) or the signal
  // failed.
  virtual bool killProcess(const ClientProcess& client, const std::string& exePath, int* error) = 0;
  // 0 when exePath is an executable file, else the errno of the check.
  virtual int checkExecutable(const std::string& exePath) = 0;
  // Starts exePath without arguments in a new session; the PID or -1 with *error.
  virtual pid_t spawn(const std::string& exePath, int* error) = 0;
  // Collects ended children (the clients this watchdog started) and keeps
  // their wait status for endedOnPurpose().
  virtual void reapChildren() = 0;
  // true when pid is a child of ours that was ended by SIGTERM, SIGINT or
  // SIGHUP: the user or the system ended it, it did not fail.
  virtual bool endedOnPurpose(pid_t pid) = 0;
  // The wait status of pid when it is a child of ours that has ended; false
  // when it is not known (not our child, or not ended).
  virtual bool childStatus(pid_t pid, int* status) {
    (void)pid;
    (void)status;
    return false;
  }
  // Waits ms milliseconds. false when a stop was asked for (SIGTERM, SIGINT,
  // SIGHUP); stopSignal() then names it.
  virtual bool sleepFor(int64_t ms) = 0;
  virtual int stopSignal() const = 0;
  // A steady clock in milliseconds.
  virtual int64_t nowMs() = 0;
};

// Whether the watched program's user interface still works. On Linux there
// is no window message to send; the client shows life through its heartbeat
// file instead (os/heartbeat.h), rewritten in place by its GUI thread, which a
// full disk does not stop.
class HangProbe {
 public:
  virtual ~HangProbe() = default;
  // How long, in ms of the watch loop's clock, the client pid has shown no
  // sign of life; -1 when this probe cannot tell (the watch loop then goes by
  // the age of the client's ini file).
  virtual int64_t silentForMs(pid_t pid, int64_t nowMs) = 0;
};

// A probe that never can tell.
class NoWindowProbe : public HangProbe {
 public:
  int64_t silentForMs(pid_t, int64_t) override { return -1; }
};

// Reads the heartbeat file: a client whose beat counter moved since the last
// check has just shown life; one whose counter stands has been silent since
// it was last seen moving. A beat of another PID (the client before) is not
// this client's.
class HeartbeatProbe : public HangProbe {
 public:
  explicit HeartbeatProbe(std::string path);
  int64_t silentForMs(pid_t pid, int64_t nowMs) override;

 private:
  std::string path_;
  pid_t seenPid_ = 0;
  uint64_t seenCount_ = 0;
  int64_t changedAtMs_ = 0;
};

// The real platform: /proc, pidfd signals, posix_spawn, sigtimedwait.
// Only the watched client is ever signalled: by PID, checked against its
// start time and executable.
// The constructor blocks SIGTERM, SIGINT, SIGHUP and SIGCHLD in the calling
// thread so that sleepFor() can wait for them; spawned programs get an empty
// signal mask and default dispositions.
class PosixWatchPlatform : public WatchPlatform {
 public:
  // Holds back the signals the watch waits for (a stop, a child's end) until
  // it waits for them: a stop asked while the watchdog is still starting
  // ends it through its own stop, not by the signal's default.
  static void holdWaitedSignals();
  PosixWatchPlatform();
  ClientProcess identify(pid_t pid, const std::string& exePath) override;
  ClientProcess findClient(const std::string& exePath, const std::string& dataRoot) override;
  bool isRunning(const ClientProcess& client, const std::string& exePath) override;
  bool killProcess(const ClientProcess& client, const std::string& exePath, int* error) override;
  int checkExecutable(const std::string& exePath) override;
  pid_t spawn(const std::string& exePath, int* error) override;
  void reapChildren() override;
  bool endedOnPurpose(pid_t pid) override;
  bool childStatus(pid_t pid, int* status) override;
  bool sleepFor(int64_t ms) override;
  int stopSignal() const override { return stopSignal_; }
  int64_t nowMs() override;

 private:
  int stopSignal_ = 0;
  std::map<pid_t, int> ended_;  // wait status of reaped children
};

}  // namespace kalwatch
