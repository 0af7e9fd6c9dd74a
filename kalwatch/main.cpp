// Kalwatch, the watchdog that keeps the client running.
//
//   kalwatch [options] [program name]
//
// The program name (default "Kalmora") names a file in the watchdog's own
// folder; see resolveProgram() for how "Kalmora" finds bin/kalmora. Options
// (each also as an environment variable, the option wins):
//   --first-wait-ms N    KALWATCH_FIRST_WAIT_MS    wait after start and restart (40000)
//   --check-ms N         KALWATCH_CHECK_MS         between checks (5000)
//   --hang-ms N          KALWATCH_HANG_MS          ini age that means a hang (120000)
//   --probe-ms N         KALWATCH_PROBE_MS         hang probe time-out (120000)
//   --report-timeout-ms N KALWATCH_REPORT_TIMEOUT_MS  whole analytics upload (10000)
//   --trace-file PATH    KALWATCH_TRACE_FILE       trace file (<data root>/Kalcrash.txt)
//   --verbose            KALWATCH_VERBOSE=1        also write level-1 trace messages
//   --pid N                                        the client to watch (the client names itself)
//   --version
// One watchdog runs per data root (its lock is named after the root), and it
// watches that root's client only. Ends cleanly on SIGTERM, SIGINT or SIGHUP,
// and when its client was ended on purpose. Exit codes: 0 after a stop signal
// or such an end, -1 (255) when another instance runs for the data root, 1
// when it cannot start (no data root, or its lock file cannot be used), 2 for
// bad arguments.
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app_report.h"
#include "os/data_root.h"
#include "os/heartbeat.h"
#include "os/instance_lock.h"
#include "trace_log.h"
#include "watch_platform.h"
#include "watchdog.h"

namespace {

bool parseMs(const char* text, int64_t* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < 0) return false;
  *out = v;
  return true;
}

struct MsOption {
  const char* flag;
  const char* env;
  int64_t* value;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("Kalwatch 1.0.0\n");
    return 0;
  }
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Usage: kalwatch [options] [program name]\n"
        "Keeps the program of that name in kalwatch's own folder running (default Kalmora).\n"
        "  --first-wait-ms N      wait after start and after a restart (40000)\n"
        "  --check-ms N           time between checks (5000)\n"
        "  --hang-ms N            ini age that counts as a hang (120000)\n"
        "  --probe-ms N           hang probe time-out (120000)\n"
        "  --report-timeout-ms N  limit of one analytics upload (10000)\n"
        "  --trace-file PATH      trace file (<data root>/Kalcrash.txt)\n"
        "  --verbose              write level-1 trace messages too\n"
        "  --pid N                watch the client with this process id (else the data root's client)\n"
        "Each option can also be given as KALWATCH_FIRST_WAIT_MS, KALWATCH_CHECK_MS, KALWATCH_HANG_MS,\n"
        "KALWATCH_PROBE_MS, KALWATCH_REPORT_TIMEOUT_MS, KALWATCH_TRACE_FILE, KALWATCH_VERBOSE=1.\n");
    return 0;
  }
  // A peer closing during an upload must not end the watchdog; programs it
  // starts get default signal dispositions again.
  ::signal(SIGPIPE, SIG_IGN);
  // A file size limit (ulimit -f) makes a write past it fail with EFBIG, which
  // is told like a full disk, instead of ending the program without a word.
  ::signal(SIGXFSZ, SIG_IGN);
  kalwatch::PosixWatchPlatform::holdWaitedSignals();

  kalwatch::WatchOptions options;
  int64_t reportTimeoutMs = 10000;
  std::string tracePath;
  bool verbose = false;
  bool haveName = false;
  MsOption msOptions[] = {
      {"--first-wait-ms", "KALWATCH_FIRST_WAIT_MS", &options.firstWaitMs},
      {"--check-ms", "KALWATCH_CHECK_MS", &options.checkIntervalMs},
      {"--hang-ms", "KALWATCH_HANG_MS", &options.iniHangAgeMs},
      {"--probe-ms", "KALWATCH_PROBE_MS", &options.probeTimeoutMs},
      {"--report-timeout-ms", "KALWATCH_REPORT_TIMEOUT_MS", &reportTimeoutMs},
  };
  for (const MsOption& o : msOptions) {
    const char* env = std::getenv(o.env);
    if (env && *env && !parseMs(env, o.value)) {
      std::fprintf(stderr, "kalwatch: %s is not a number of milliseconds: %s\n", o.env, env);
      return 2;
    }
  }
  if (const char* env = std::getenv("KALWATCH_TRACE_FILE")) tracePath = env;
  if (const char* env = std::getenv("KALWATCH_VERBOSE")) verbose = std::strcmp(env, "1") == 0;

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool matched = false;
    for (const MsOption& o : msOptions) {
      const std::string flag = o.flag;
      std::string value;
      if (arg == flag && i + 1 < argc) {
        value = argv[++i];
      } else if (arg.compare(0, flag.size() + 1, flag + "=") == 0) {
        value = arg.substr(flag.size() + 1);
      } else {
        continue;
      }
      matched = true;
      if (!parseMs(value.c_str(), o.value)) {
        std::fprintf(stderr, "kalwatch: %s needs a number of milliseconds, not \"%s\"\n", o.flag, value.c_str());
        return 2;
      }
    }
    if (matched) continue;
    if (arg == "--trace-file" && i + 1 < argc) {
      tracePath = argv[++i];
    } else if (arg.compare(0, 13, "--trace-file=") == 0) {
      tracePath = arg.substr(13);
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--pid" || arg.compare(0, 6, "--pid=") == 0) {
      const std::string value = arg == "--pid" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(6);
      int64_t pid = 0;
      if (!parseMs(value.c_str(), &pid) || pid <= 1 || pid > 0x7fffffff) {
        std::fprintf(stderr, "kalwatch: --pid needs a process id, not \"%s\"\n", value.c_str());
        return 2;
      }
      options.clientPid = static_cast<pid_t>(pid);
    } else if (arg.compare(0, 2, "--") == 0 || haveName) {
      std::fprintf(stderr, "kalwatch: unknown argument \"%s\"\n", arg.c_str());
      return 2;
    } else {
      options.processName = arg;
      haveName = true;
    }
  }

  const std::string dataRoot = os::dataRoot();
  if (dataRoot.empty()) {
    // The client refuses to start without its data root, so there is nothing
    // to watch: restarting it would only repeat its refusal.
    std::fprintf(stderr, "kalwatch: no folder for the data root: %s\n", os::dataRootProblem().c_str());
    return 1;
  }
  // What the watchdog writes (its trace, the ini key of the report) is its user's only.
  os::makeDataRootPrivate(dataRoot);
  if (tracePath.empty()) tracePath = dataRoot + "/Kalcrash.txt";
  kalwatch::TraceLog trace(tracePath, verbose ? 1 : 0);

  if (haveName) trace.write(1, "Kalwatch cmd: %s %s\n", argv[0], options.processName.c_str());
  if (!kalwatch::isAcceptableProgramName(options.processName)) {
    // Only a plain file name in the watchdog's own folder may be watched.
    trace.write(0, "Kalwatch refuses the program name %s!\n", options.processName.c_str());
    std::fprintf(stderr, "kalwatch: the program name must be a plain file name: %s\n", options.processName.c_str());
    return 2;
  }
  trace.write(0, "\n");
  trace.write(0, "Kalwatch start daemon %s %s_%s!\n", options.processName.c_str(), __DATE__, __TIME__);

  options.programDir = os::executableDir();
  options.dataRoot = dataRoot;
  // One watchdog per data root: two clients of two roots each have their own.
  os::InstanceLock lock(os::dataRootLockName("Kalwatch", options.dataRoot));
  if (!lock.tryLock() && lock.lastError() != EWOULDBLOCK) {
    // Not another watchdog: the lock file cannot be made or opened (the lock
    // folder cannot be used, a full disk). Said as it is, not as a second start.
    const os::LockFolder folder = os::InstanceLock::folder();
    const std::string where = lock.path().empty() ? folder.path : lock.path();
    const std::string why = lock.path().empty() && !folder.problem.empty() ? folder.problem
                                                                          : std::strerror(lock.lastError());
    trace.write(0, "Kalwatch cannot use its lock file %s: %s!\n", where.c_str(), why.c_str());
    std::fprintf(stderr, "kalwatch: the lock file %s cannot be used: %s\n", where.c_str(), why.c_str());
    return 1;
  }
  if (!lock.isLocked()) {
    trace.write(0, "Kalwatch is already started!\n");
    std::printf("Kalwatch is already started!\n");
    std::fflush(stdout);
    return -1;
  }
  // No system-wide error mode exists to change here: crashes show no blocking
  // message boxes on Linux.
  trace.write(1, "Kalwatch modifyRegErrMode skipped: no system error mode on this platform\n");

  options.iniPath = options.dataRoot + "/kalmora.ini";

  kalwatch::ReportSettings report;
  report.stagingFile = dataRoot + "/staging_file/sensors_cached_data.json";
  report.flushDeadlineMs = static_cast<long>(reportTimeoutMs);
  report.transferTimeoutMs = std::min<long>(report.transferTimeoutMs, report.flushDeadlineMs);
  report.connectTimeoutMs = std::min<long>(report.connectTimeoutMs, report.flushDeadlineMs);
  const kalwatch::IniFile ini(options.iniPath);

  kalwatch::PosixWatchPlatform platform;
  kalwatch::HeartbeatProbe probe(os::heartbeatPath(options.dataRoot));
  kalwatch::Watchdog watchdog(options, &platform, &probe, &trace, [&](const std::string& reason, int flags) {
    kalwatch::reportAppEvent(ini, report, reason, flags, &trace);
  });
  return watchdog.run();
}
