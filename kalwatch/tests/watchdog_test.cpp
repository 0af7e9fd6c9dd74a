// The watch loop against a scripted platform: the order of checks, reports,
// kills, restarts and waits, and the trace lines they leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testenv/file_size_limit.h"
#include "os/heartbeat.h"
#include "trace_log.h"
#include "watchdog.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Trace lines without their time stamps.
std::vector<std::string> messages(const std::string& path) {
  std::vector<std::string> out;
  std::stringstream ss(readFile(path));
  std::string line;
  while (std::getline(ss, line)) out.push_back(line.size() > 20 ? line.substr(20) : std::string());
  return out;
}

// A small process table: the PIDs running the watched program, each with its
// start time; scripted events happen at given sleeps.
class FakePlatform : public kalwatch::WatchPlatform {
 public:
  std::map<pid_t, unsigned long long> running;  // PID -> start time
  pid_t rootClient = 0;                         // what findClient answers (when it runs)
  std::set<pid_t> endedByTerm;                  // children ended by SIGTERM
  int killError = 0;
  int executableError = 0;
  int spawnError = 0;
  pid_t nextPid = 4242;
  int sleepsLeft = 10;       // sleepFor returns false (stop) after these
  int64_t now = 0;
  std::map<int, std::function<void()>> atSleep;  // runs during the n-th sleep (0 = the first)
  std::function<void()> onSleep;                 // runs during every sleep
  int sleeps = 0;
  std::vector<std::string> calls;

  kalwatch::ClientProcess identify(pid_t pid, const std::string&) override {
    calls.push_back("identify " + std::to_string(pid));
    return entry(pid);
  }
  kalwatch::ClientProcess findClient(const std::string& exePath, const std::string&) override {
    calls.push_back("find " + exePath);
    return entry(rootClient);
  }
  bool isRunning(const kalwatch::ClientProcess& c, const std::string&) override {
    return c.valid() && entry(c.pid) == c;
  }
  bool killProcess(const kalwatch::ClientProcess& c, const std::string&, int* error) override {
    calls.push_back("kill " + std::to_string(c.pid));
    *error = killError;
    if (killError == 0) running.erase(c.pid);
    return killError == 0;
  }
  int checkExecutable(const std::string&) override { return executableError; }
  pid_t spawn(const std::string& exePath, int* error) override {
    calls.push_back("spawn " + exePath);
    *error = spawnError;
    if (spawnError) return -1;
    running[nextPid] = 1;
    return nextPid++;
  }
  void reapChildren() override {}
  bool endedOnPurpose(pid_t pid) override { return endedByTerm.count(pid) > 0; }
  std::map<pid_t, int> statuses;  // wait status of children that ended
  bool childStatus(pid_t pid, int* status) override {
    auto it = statuses.find(pid);
    if (it == statuses.end()) return false;
    *status = it->second;
    return true;
  }
  bool sleepFor(int64_t ms) override {
    calls.push_back("sleep " + std::to_string(ms));
    now += ms;
    if (onSleep) onSleep();
    auto it = atSleep.find(sleeps++);
    if (it != atSleep.end()) it->second();
    return --sleepsLeft >= 0;
  }
  int stopSignal() const override { return 15; }
  int64_t nowMs() override { return now; }

 private:
  kalwatch::ClientProcess entry(pid_t pid) const {
    kalwatch::ClientProcess c;
    auto it = running.find(pid);
    if (pid > 0 && it != running.end()) {
      c.pid = pid;
      c.started = it->second;
    }
    return c;
  }
};

class WatchdogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kalwatch-loop-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    options_.programDir = dir_;
    options_.iniPath = dir_ + "/kalmora.ini";
    options_.firstWaitMs = 40000;
    options_.checkIntervalMs = 5000;
    trace_path_ = dir_ + "/Kalcrash.txt";
    std::ofstream(dir_ + "/kalmora") << "#!/bin/sh\n";
    ::chmod((dir_ + "/kalmora").c_str(), 0755);
    std::ofstream(options_.iniPath) << "[DataAcquision]\nRecordAppCrash=0\n";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void ageIni(int seconds) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, options_.iniPath.c_str(), times, 0);
  }

  int run() {
    kalwatch::TraceLog trace(trace_path_);
    kalwatch::NoWindowProbe probe;
    kalwatch::Watchdog dog(options_, &platform_, &probe, &trace,
                           [this](const std::string& reason, int flags) { reports_.emplace_back(reason, flags); });
    return dog.run();
  }

  std::string dir_;
  std::string trace_path_;
  kalwatch::WatchOptions options_;
  FakePlatform platform_;
  std::vector<std::pair<std::string, int>> reports_;
};

}  // namespace

TEST_F(WatchdogTest, GoneClientIsReportedAsCrashAndStartedAgain) {
  platform_.sleepsLeft = 3;
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].first, "程序未知原因闪退");
  EXPECT_EQ(reports_[0].second, 3);
  const std::string exe = dir_ + "/kalmora";
  // No client of the data root runs: one is started and watched from then on.
  std::vector<std::string> expected = {"sleep 40000", "find " + exe, "spawn " + exe, "sleep 40000",
                                       "identify 4242", "sleep 5000", "sleep 5000"};
  EXPECT_EQ(platform_.calls, expected);
  std::vector<std::string> lines = {"Kalwatch First restartProcess!",
                                    "Kalwatch restartProcess success retAC:0 retCP:1 path:" + exe + "!",
                                    "Kalwatch stop daemon on signal 15!"};
  EXPECT_EQ(messages(trace_path_), lines);
}

// The watchdog watches the client it was named for (or the data root's), and
// nothing else: another process running the same file (another data root's
// client) is never looked at, killed or taken for it, also after a restart.
TEST_F(WatchdogTest, OnlyItsOwnClientIsWatched) {
  struct Case {
    const char* name;
    pid_t namedPid;  // --pid
    pid_t rootClient;
  } cases[] = {{"named by PID", 55, 0}, {"client of the data root", 0, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_ = FakePlatform();
    reports_.clear();
    options_.clientPid = c.namedPid;
    platform_.rootClient = c.rootClient;
    platform_.running = {{55, 1}, {66, 1}};  // 66: the other data root's client
    platform_.sleepsLeft = 5;
    platform_.atSleep[2] = [this] { platform_.running.erase(55); };  // kill -9 of our client
    run();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].second, 3);
    EXPECT_EQ(platform_.running.count(66), 1u);
    EXPECT_EQ(platform_.running.count(4242), 1u);  // restarted although 66 runs the same file
    for (const std::string& call : platform_.calls) EXPECT_EQ(call.find("66"), std::string::npos) << call;
    EXPECT_EQ(std::count(platform_.calls.begin(), platform_.calls.end(), "spawn " + dir_ + "/kalmora"), 1);
  }
}

// A PID that ended and was given to another process of the same file (another
// start time) is not our client: it is reported gone, never killed.
TEST_F(WatchdogTest, RecycledPidIsNotTheClient) {
  options_.clientPid = 55;
  platform_.running = {{55, 1}};
  platform_.sleepsLeft = 3;
  platform_.atSleep[1] = [this] { platform_.running[55] = 999; };
  ageIni(300);
  options_.checkIntervalMs = 200000;  // a check after this would judge a hang
  run();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].first, "程序未知原因闪退");
  EXPECT_EQ(std::count(platform_.calls.begin(), platform_.calls.end(), "kill 55"), 0);
  EXPECT_EQ(platform_.running.count(4242), 1u);
}

TEST_F(WatchdogTest, ClientEndedOnPurposeEndsTheWatchdog) {
  platform_.sleepsLeft = 10;
  // The client it started is ended by SIGTERM during the third sleep.
  platform_.atSleep[2] = [this] {
    platform_.running.erase(4242);
    platform_.endedByTerm.insert(4242);
  };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(reports_.size(), 1u);  // only the first, absent client
  EXPECT_EQ(std::count(platform_.calls.begin(), platform_.calls.end(), "spawn " + dir_ + "/kalmora"), 1);
  EXPECT_EQ(platform_.sleeps, 3);
  const std::vector<std::string> lines = messages(trace_path_);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Kalwatch the process id:4242 was ended on purpose!");
  EXPECT_EQ(lines.back(), "Kalwatch stop daemon: its client was ended on purpose!");
}

TEST_F(WatchdogTest, RunningClientWithYoungIniIsLeftAlone) {
  options_.clientPid = 55;
  platform_.running = {{55, 1}};
  platform_.sleepsLeft = 40;
  run();
  EXPECT_TRUE(reports_.empty());
  for (const auto& c : platform_.calls) {
    EXPECT_EQ(c.find("kill"), std::string::npos);
    EXPECT_EQ(c.find("spawn"), std::string::npos);
  }
}

// An old or missing ini means a hang only once the client has been watched for
// the hang time: the ini that the previous client left old, or no ini yet, is
// no sign that this client hangs.
TEST_F(WatchdogTest, OldOrMissingIniMeansHangKillAndRestart) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "ini missing" : "ini old");
    ::unlink(trace_path_.c_str());
    reports_.clear();
    platform_ = FakePlatform();
    options_.clientPid = 55;
    options_.checkIntervalMs = 60000;
    platform_.running = {{55, 1}};
    platform_.sleepsLeft = 3;
    if (missing)
      ::unlink(options_.iniPath.c_str());
    else
      ageIni(1000);
    run();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].first, "程序长时间未响应");
    EXPECT_EQ(reports_[0].second, 2);
    const std::string exe = dir_ + "/kalmora";
    std::vector<std::string> expected = {"sleep 40000", "identify 55", "sleep 60000", "sleep 60000",
                                         "kill 55",     "spawn " + exe, "sleep 40000"};
    EXPECT_EQ(platform_.calls, expected);
    std::vector<std::string> lines = {"Kalwatch forceKillProcess and restartProcess!",
                                      "Kalwatch kill the process g_ProcessName:Kalmora id:55",
                                      "Kalwatch restartProcess success retAC:0 retCP:1 path:" + exe + "!",
                                      "Kalwatch stop daemon on signal 15!"};
    EXPECT_EQ(messages(trace_path_), lines);
  }
}

TEST_F(WatchdogTest, IniJustYoungerThanTheLimitIsAlive) {
  options_.iniHangAgeMs = 120000;
  options_.clientPid = 55;
  options_.checkIntervalMs = 200000;
  platform_.running = {{55, 1}};
  ageIni(100);
  platform_.sleepsLeft = 2;
  run();
  EXPECT_TRUE(reports_.empty());
}

// A client on a full data root cannot rewrite its ini, which stays an hour
// old, but its GUI thread still beats: it is kept through 10 minutes of checks.
// Once it stops beating (a SIGSTOP, a hung GUI thread) it is killed and started
// again as soon as the hang age has passed. The beat of another PID (the
// client before) is never taken for this one's.
TEST_F(WatchdogTest, TheHeartbeatDecidesAHangNotTheIniAge) {
  const pid_t me = ::getpid();
  options_.clientPid = me;
  options_.iniHangAgeMs = 120000;
  platform_.running = {{me, 1}};
  ageIni(3600);
  const std::string path = os::heartbeatPath(dir_);
  os::HeartbeatWriter writer;
  const int64_t stopsAt = 40000 + 10 * 60 * 1000;
  platform_.onSleep = [&] {
    if (platform_.now <= stopsAt) ASSERT_TRUE(writer.beat(path));
  };
  platform_.sleepsLeft = 1 + (10 * 60 + 200) / 5;
  int64_t reportedAt = -1;
  kalwatch::TraceLog trace(trace_path_);
  kalwatch::HeartbeatProbe probe(path);
  kalwatch::Watchdog dog(options_, &platform_, &probe, &trace, [&](const std::string& reason, int) {
    reports_.emplace_back(reason, 0);
    if (reportedAt < 0) reportedAt = platform_.now;
  });
  dog.run();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].first, "程序长时间未响应");
  // The last beat was seen at the first check after stopsAt; silent from then.
  EXPECT_GE(reportedAt, stopsAt + options_.iniHangAgeMs);
  EXPECT_LE(reportedAt, stopsAt + options_.iniHangAgeMs + 2 * options_.checkIntervalMs);
  EXPECT_NE(std::find(platform_.calls.begin(), platform_.calls.end(), "kill " + std::to_string(me)),
            platform_.calls.end());

  // A heartbeat file naming another PID tells nothing of this client: the ini
  // decides (here: young, so alive), and the probe says it cannot tell.
  kalwatch::HeartbeatProbe other(path);
  EXPECT_EQ(other.silentForMs(me + 1, 0), -1);
  EXPECT_EQ(other.silentForMs(me, 0), 0);
  EXPECT_EQ(other.silentForMs(me, 7000), 7000);
  ASSERT_TRUE(writer.beat(path));
  EXPECT_EQ(other.silentForMs(me, 9000), 0);
}

// The heartbeat file: fixed size, rewritten in place, its line read back;
// anything else in its place is no beat.
TEST(Heartbeat, WritesInPlaceAndReadsBack) {
  char tmpl[] = "/tmp/kalwatch-beat-test-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string path = os::heartbeatPath(dir);
  pid_t pid = 0;
  uint64_t count = 0;
  EXPECT_FALSE(os::readHeartbeat(path, &pid, &count));
  std::ofstream(path) << std::string(100, 'z');  // a leftover of another size
  os::HeartbeatWriter writer;
  for (uint64_t n = 1; n <= 3; ++n) {
    ASSERT_TRUE(writer.beat(path));
    ASSERT_TRUE(os::readHeartbeat(path, &pid, &count));
    EXPECT_EQ(pid, ::getpid());
    EXPECT_EQ(count, n);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(os::kHeartbeatSize));
  }
  for (const std::string bad : {std::string("12345"), std::string(31, '1') + "\n", std::string("abcdefghij ") + std::string(20, '1') + "\n"}) {
    std::ofstream(path, std::ios::trunc) << bad;
    EXPECT_FALSE(os::readHeartbeat(path, &pid, &count)) << bad;
  }
  EXPECT_FALSE(writer.beat(dir + "/no/such/folder/kalmora.alive"));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST_F(WatchdogTest, FailuresAreTracedAndTheLoopGoesOn) {
  kalwatch::TraceLog trace(trace_path_);
  kalwatch::NoWindowProbe probe;
  options_.clientPid = 55;
  platform_.running = {{55, 1}};
  kalwatch::Watchdog dog(options_, &platform_, &probe, &trace, [](const std::string&, int) {});
  const std::string exe = dir_ + "/kalmora";
  ASSERT_TRUE(dog.check());

  platform_.killError = ESRCH;
  dog.forceKillProcess();
  platform_.killError = EPERM;
  dog.forceKillProcess();
  platform_.executableError = ENOENT;
  EXPECT_EQ(dog.restartProcess(), -2);
  platform_.executableError = 0;
  platform_.spawnError = ENOMEM;
  EXPECT_EQ(dog.restartProcess(), -1);
  platform_.running.clear();
  dog.forceKillProcess();

  std::vector<std::string> lines = {
      "Kalwatch kill the process g_ProcessName:Kalmora id:55",
      "Kalwatch OpenProcess failured lastError:3",
      "Kalwatch kill the process g_ProcessName:Kalmora id:55",
      "Kalwatch TerminateProcess failured ret:0 lastError:1",
      "Kalwatch restartProcess failured _access: -1!",
      "Kalwatch restartProcess failured _access lastError:2 path:" + exe + "!",
      "Kalwatch restartProcess failured CreateProcess: 0!",
      "Kalwatch restartProcess failured CreateProcess lastError:12 path:" + exe + "!",
      "Kalwatch kill the process g_ProcessName:Kalmora id:0",
  };
  EXPECT_EQ(messages(trace_path_), lines);
}

TEST_F(WatchdogTest, ProgramNameResolvesInsideTheWatchdogFolder) {
  std::ofstream(dir_ + "/Other.exe") << "x";
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Kalmora", "kalmora"},      {"kalmora", "kalmora"},   {"Kalmora.exe", "kalmora"},
      {"KALMORA.EXE", "kalmora"},  {"Other.exe", "Other.exe"}, {"Missing", "Missing"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kalwatch::resolveProgram(dir_, c.name), dir_ + "/" + c.file) << c.name;
  // An exact match wins over a case-insensitive one.
  std::ofstream(dir_ + "/Kalmora") << "x";
  EXPECT_EQ(kalwatch::resolveProgram(dir_, "Kalmora"), dir_ + "/Kalmora");
  // A folder of that name is no program.
  ::mkdir((dir_ + "/tool").c_str(), 0755);
  EXPECT_EQ(kalwatch::resolveProgram(dir_, "Tool"), dir_ + "/Tool");
}

TEST(ProgramName, OnlyPlainNamesAreWatched) {
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"Kalmora", true},  {"Kalmora.exe", true},      {"", false},
      {"../kalmora", false}, {"bin/kalmora", false}, {"/usr/bin/kalmora", false},
      {"..", false},       {std::string(255, 'k'), true}, {std::string(256, 'k'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(kalwatch::isAcceptableProgramName(c.name), c.ok) << c.name;
}

// A program that fails at once (the client refusing its start, say, on a
// data root it cannot use) is started again at the usual pace, but not
// without a word: the trace says how each one ended.
TEST_F(WatchdogTest, TheTraceSaysHowEachClientEnded) {
  const int refused = 2 << 8;  // exit status 2
  const int exited = 3 << 8;   // exit status 3
  const int segv = 11;         // ended by SIGSEGV
  // Every client started ends before the next check, with the status given.
  std::map<pid_t, int> endsWith = {{4242, refused}, {4243, refused}, {4244, exited}, {4245, segv}};
  platform_.onSleep = [&] {
    for (auto it = platform_.running.begin(); it != platform_.running.end();) {
      auto end = endsWith.find(it->first);
      if (end == endsWith.end()) {
        ++it;
        continue;
      }
      platform_.statuses[it->first] = end->second;
      it = platform_.running.erase(it);
    }
  };
  platform_.sleepsLeft = 5;
  EXPECT_EQ(run(), 0);

  std::vector<std::string> sleeps;
  for (const std::string& call : platform_.calls)
    if (call.compare(0, 6, "sleep ") == 0) sleeps.push_back(call);
  EXPECT_EQ(sleeps, std::vector<std::string>(6, "sleep 40000")) << "the usual pace between starts";

  const std::vector<std::string> lines = messages(trace_path_);
  auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(count("Kalwatch the process id:4242 refused to start (exit status 2): its log says why!"), 1) << lines.size();
  EXPECT_EQ(count("Kalwatch the process id:4243 refused to start (exit status 2): its log says why!"), 1);
  EXPECT_EQ(count("Kalwatch the process id:4244 ended with exit status 3!"), 1);
  EXPECT_EQ(count("Kalwatch the process id:4245 was ended by signal 11!"), 1);
}

// A trace line the file does not take (a full disk) is not lost without a
// word: it goes to the standard error, the first of a run with the file and
// the reason. Nor is part of it left in the file, and the file's next line
// counts what it missed.
TEST(TraceLogTest, ALineTheFileDoesNotTakeGoesToTheStandardErrorNeverInPart) {
  {
    kalwatch::TraceLog full("/dev/full");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    full.write(0, "Kalwatch First restartProcess!\n");
    full.write(0, "Kalwatch restartProcess success\n");
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string told = "kalwatch: the trace file /dev/full cannot be written (" + std::string(std::strerror(ENOSPC));
    EXPECT_NE(err.find(told + ")"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot be written"), err.rfind("cannot be written")) << "told more than once: " << err;
    EXPECT_NE(err.find("Kalwatch First restartProcess!"), std::string::npos) << err;
    EXPECT_NE(err.find("Kalwatch restartProcess success"), std::string::npos) << err;
  }

  char tmpl[] = "/tmp/kalwatch-trace-full-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string path = dir + "/Kalcrash.txt";
  kalwatch::TraceLog trace(path);
  trace.write(0, "Kalwatch start daemon!\n");
  const std::string before = readFile(path);
  ASSERT_FALSE(before.empty());
  // A disk with room for a few bytes only: the file size limit of a child.
  ASSERT_EQ(testenv::inChildWithFileSizeLimit(before.size() + 10,
                                              [&] {
                                                trace.write(0, "Kalwatch First restartProcess!\n");
                                                return 0;
                                              }),
            0);
  EXPECT_EQ(readFile(path), before) << "a line was left in part";

  // The file takes lines again: the first one it takes is followed by the
  // count of those it missed.
  kalwatch::TraceLog later(dir + "/later/Kalcrash.txt");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  later.write(0, "one\n");
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(::mkdir((dir + "/later").c_str(), 0700), 0);
  later.write(0, "two\n");
  const std::vector<std::string> taken = messages(dir + "/later/Kalcrash.txt");
  const std::vector<std::string> expected = {
      "two", "Kalwatch 1 trace lines could not be written to this file; they went to the standard error!"};
  EXPECT_EQ(taken, expected);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(TraceLogTest, LinesAreStampedCutAndFiltered) {
  char tmpl[] = "/tmp/kalwatch-trace-test-XXXXXX";
  std::string dir = ::mkdtemp(tmpl);
  const std::string path = dir + "/Kalcrash.txt";
  kalwatch::TraceLog trace(path);
  trace.write(0, "Kalwatch start daemon %s %s_%s!\n", "Kalmora", "Jan 26 2026", "10:00:00");
  trace.write(1, "Sleep 5s\n");
  trace.write(0, "%s\n", std::string(400, 'x').c_str());
  trace.setThreshold(1);
  trace.write(1, "Sleep 40s\n");

  const std::string text = readFile(path);
  std::regex stamp(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} Kalwatch start daemon Kalmora Jan 26 2026_10:00:00!\n)");
  EXPECT_TRUE(std::regex_search(text, stamp)) << text;
  EXPECT_EQ(text.find("Sleep 5s"), std::string::npos);
  EXPECT_NE(text.find("Sleep 40s"), std::string::npos);
  // The long message is cut: 199 characters in all, without its line break.
  size_t start = text.find("xxx") - 20;
  size_t end = text.find("20", text.find("xxx"));
  EXPECT_EQ(end - start, 199u);

  // Past the size limit the file moves aside.
  std::ofstream(path, std::ios::trunc) << std::string(kalwatch::TraceLog::kMaxBytes + 1, 'y');
  trace.write(0, "after rotation\n");
  EXPECT_NE(readFile(path).find("after rotation"), std::string::npos);
  EXPECT_LT(readFile(path).size(), 100u);
  EXPECT_GT(readFile(path + ".1").size(), static_cast<size_t>(kalwatch::TraceLog::kMaxBytes));

  // A trace file that cannot be opened falls back to the standard output.
  kalwatch::TraceLog broken(dir + "/no/such/folder/Kalcrash.txt");
  testing::internal::CaptureStdout();
  broken.write(0, "lost\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kalwatch Open logCrash.txt failured!\n");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
