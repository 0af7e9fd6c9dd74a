#include "watchdog.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app_report.h"
#include "os/process.h"

namespace kalwatch {

namespace {

// Reasons sent with the reports (the program quit for an unknown reason / has
// not responded for a long time).
const char kReasonGone[] = "程序未知原因闪退";
const char kReasonHung[] = "程序长时间未响应";

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWithExe(const std::string& name) {
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0;
}

}  // namespace

bool isAcceptableProgramName(const std::string& name) { return os::isPlainFileName(name); }

std::string resolveProgram(const std::string& folder, const std::string& name) {
  const std::string exact = folder + "/" + name;
  if (isFile(exact)) return exact;
  const std::string bare = endsWithExe(name) ? name.substr(0, name.size() - 4) : name;
  if (bare != name && isFile(folder + "/" + bare)) return folder + "/" + bare;

  std::vector<std::string> matches;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      if (strcasecmp(e->d_name, name.c_str()) == 0 || strcasecmp(e->d_name, bare.c_str()) == 0) {
        if (isFile(folder + "/" + e->d_name)) matches.push_back(e->d_name);
      }
    }
    ::closedir(dir);
  }
  if (matches.empty()) return exact;
  std::sort(matches.begin(), matches.end());
  return folder + "/" + matches.front();
}

Watchdog::Watchdog(const WatchOptions& options, WatchPlatform* platform, HangProbe* probe, TraceLog* trace,
                   Reporter reporter)
    : options_(options),
      platform_(platform),
      probe_(probe),
      trace_(trace),
      reporter_(std::move(reporter)),
      ini_(options.iniPath),
      expectedPid_(options.clientPid) {}

const std::string& Watchdog::programPath() {
  if (programPath_.empty() || !isFile(programPath_))
    programPath_ = resolveProgram(options_.programDir, options_.processName);
  return programPath_;
}

bool Watchdog::check() {
  platform_->reapChildren();
  const std::string& path = programPath();
  if (!resolved_) {
    resolved_ = true;
    client_ = expectedPid_ > 0 ? platform_->identify(expectedPid_, path) : platform_->findClient(path, options_.dataRoot);
    watchedSinceMs_ = platform_->nowMs();
  }
  // Crash dialogs of the system are not closed here: on Linux they do not
  // block a restart, and other programs' crash reports are not ours to end.
  if (!platform_->isRunning(client_, path)) {
    const pid_t last = client_.valid() ? client_.pid : expectedPid_;
    client_ = ClientProcess();
    if (last > 0 && platform_->endedOnPurpose(last)) {
      trace_->write(0, "Kalwatch the process id:%d was ended on purpose!\n", static_cast<int>(last));
      stopping_ = true;
      return false;
    }
    // How the client ended, so that one failing at each start is not only
    // started again and again without a word.
    int status = 0;
    if (last > 0 && platform_->childStatus(last, &status)) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == kClientStartRefusedStatus)
        trace_->write(0, "Kalwatch the process id:%d refused to start (exit status %d): its log says why!\n",
                      static_cast<int>(last), kClientStartRefusedStatus);
      else if (WIFEXITED(status))
        trace_->write(0, "Kalwatch the process id:%d ended with exit status %d!\n", static_cast<int>(last),
                      WEXITSTATUS(status));
      else if (WIFSIGNALED(status))
        trace_->write(0, "Kalwatch the process id:%d was ended by signal %d!\n", static_cast<int>(last),
                      WTERMSIG(status));
    }
    reporter_(kReasonGone, kReportCrash | kReportEnd);
    trace_->write(0, "Kalwatch First restartProcess!\n");
    return false;
  }
  const pid_t pid = client_.pid;
  // The client's heartbeat decides when it has one: a client that beats is
  // alive however old its ini is (a full data root keeps the ini from being
  // rewritten, not the heartbeat). Without a heartbeat the ini's age decides.
  // Either tells of this client only for as long as it has been watched.
  const int64_t now = platform_->nowMs();
  const int64_t watched = now - watchedSinceMs_;
  const int64_t silent = probe_->silentForMs(pid, now);
  int64_t age;
  if (silent >= 0) {
    age = std::min(silent, watched);
  } else {
    const int64_t iniAge = ini_.ageMs();
    age = iniAge < 0 ? watched : std::min(iniAge, watched);
  }
  const bool answers = age < options_.iniHangAgeMs;
  trace_->write(1, "Kalwatch the process which you want to kill hwnd:%d id:%d\n", 0, static_cast<int>(pid));
  trace_->write(1, "Kalwatch SendMessageTimeout ret:%d lastError:%d\n", answers ? 1 : 0, 0);
  if (!answers) {
    reporter_(kReasonHung, kReportEnd);
    trace_->write(0, "Kalwatch forceKillProcess and restartProcess!\n");
    forceKillProcess();
    client_ = ClientProcess();
    return false;
  }
  return true;
}

void Watchdog::forceKillProcess() {
  const std::string& path = programPath();
  const pid_t pid = platform_->isRunning(client_, path) ? client_.pid : 0;
  trace_->write(0, "Kalwatch kill the process g_ProcessName:%s id:%d\n", options_.processName.c_str(),
                static_cast<int>(pid));
  if (pid == 0) return;
  int error = 0;
  if (!platform_->killProcess(client_, path, &error)) {
    if (error == ESRCH)
      trace_->write(0, "Kalwatch OpenProcess failured lastError:%d\n", error);
    else
      trace_->write(0, "Kalwatch TerminateProcess failured ret:%d lastError:%d\n", 0, error);
  }
}

int Watchdog::restartProcess() {
  const std::string& path = programPath();
  const int access = platform_->checkExecutable(path);
  if (access != 0) {
    trace_->write(0, "Kalwatch restartProcess failured _access: %d!\n", -1);
    trace_->write(0, "Kalwatch restartProcess failured _access lastError:%d path:%s!\n", access, path.c_str());
    expectedPid_ = 0;
    resolved_ = false;
    return -2;
  }
  int error = 0;
  const pid_t pid = platform_->spawn(path, &error);
  if (pid <= 0) {
    trace_->write(0, "Kalwatch restartProcess failured CreateProcess: %d!\n", 0);
    trace_->write(0, "Kalwatch restartProcess failured CreateProcess lastError:%d path:%s!\n", error, path.c_str());
    expectedPid_ = 0;
    resolved_ = false;
    return -1;
  }
  // The client started now is the one watched from the next check on.
  expectedPid_ = pid;
  resolved_ = false;
  trace_->write(0, "Kalwatch restartProcess success retAC:%d retCP:%d path:%s!\n", 0, 1, path.c_str());
  return 0;
}

int Watchdog::run() {
  bool running = platform_->sleepFor(options_.firstWaitMs);
  while (running) {
    if (check()) {
      trace_->write(1, "Sleep 5s\n");
      running = platform_->sleepFor(options_.checkIntervalMs);
      continue;
    }
    if (stopping_) {
      trace_->write(0, "Kalwatch stop daemon: its client was ended on purpose!\n");
      return 0;
    }
    restartProcess();
    trace_->write(1, "Sleep 40s\n");
    running = platform_->sleepFor(options_.firstWaitMs);
  }
  trace_->write(0, "Kalwatch stop daemon on signal %d!\n", platform_->stopSignal());
  return 0;
}

}  // namespace kalwatch
