#pragma once
// The watch loop: wait, then check the client every few seconds; start it again
// when it has gone, kill and start it again when it hangs; report both.
//
// The watched program is the file of the given name in the watchdog's own
// folder (see resolveProgram). The watchdog watches one process of it, never
// every process running that file: the one whose PID it was given (the client
// names itself when it starts its watchdog), else the one client of its data
// root, and after a restart the client it started. That process is known by
// its PID and start time, so another data root's client, or a process that
// got a recycled PID, is never checked, killed or taken for ours. A client
// that was ended on purpose (a child of ours ended by SIGTERM, SIGINT or
// SIGHUP) ends the watchdog instead of being started again.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ini_file.h"
#include "trace_log.h"
#include "watch_platform.h"

namespace kalwatch {

struct WatchOptions {
  std::string processName = "Kalmora";  // as given on the command line
  std::string programDir;               // the watchdog's own folder
  std::string iniPath;                  // the client's kalmora.ini
  int64_t firstWaitMs = 40000;          // after start and after every restart
  int64_t checkIntervalMs = 5000;       // between checks of a running client
  int64_t probeTimeoutMs = 120000;      // how long the hang probe may wait
  int64_t iniHangAgeMs = 120000;        // an ini older than this (with no answer) means a hang
  pid_t clientPid = 0;                  // the client to watch (--pid); 0: the data root's client
  std::string dataRoot;                 // the data root whose client is watched
};

// The file that a name means in a folder: the name itself when that file
// exists; else, for a name ending in ".exe", the name without it; else the one
// entry of the folder whose name matches either case-insensitively (sorted
// first wins). When nothing matches, folder + "/" + name.
std::string resolveProgram(const std::string& folder, const std::string& name);

// True when the command-line name is acceptable: a plain file name (no "/",
// no "..", no control characters) of at most 255 bytes, the longest file name
// Linux has; a longer name is refused rather than cut.
bool isAcceptableProgramName(const std::string& name);

class Watchdog {
 public:
  using Reporter = std::function<void(const std::string& reason, int flags)>;

  Watchdog(const WatchOptions& options, WatchPlatform* platform, HangProbe* probe, TraceLog* trace,
           Reporter reporter);

  // Runs until a stop signal or until the client was ended on purpose; returns 0 then.
  int run();

  // One check of a running client, as the loop does it: true when it is still
  // fine; false when it has gone or hangs (reported, killed when hung), or was
  // ended on purpose (the loop then ends).
  bool check();
  // Starts the client: 0, -1 (the start failed) or -2 (the file is missing).
  int restartProcess();
  void forceKillProcess();

  // The path of the watched program, resolved anew when the file is missing.
  const std::string& programPath();

  // The process watched now (invalid before the first check and when none runs).
  const ClientProcess& client() const { return client_; }

 private:
  WatchOptions options_;
  WatchPlatform* platform_;
  HangProbe* probe_;
  TraceLog* trace_;
  Reporter reporter_;
  IniFile ini_;
  std::string programPath_;
  ClientProcess client_;
  pid_t expectedPid_ = 0;       // the client named or started, looked up at the next check
  bool resolved_ = false;       // client_ holds the result of that look-up
  int64_t watchedSinceMs_ = 0;  // when the watched client was looked up
  bool stopping_ = false;
};

// The exit status of a client that refused its start (a data root, lock
// folder or database it cannot use; its message and log say which).
constexpr int kClientStartRefusedStatus = 2;

}  // namespace kalwatch
