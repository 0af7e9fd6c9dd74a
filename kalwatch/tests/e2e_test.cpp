// Kalwatch as a program: a copy of it and of a dummy client ("kalmora") in a
// test folder, cloudsim as the analytics endpoint, intervals in milliseconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cloudsim/testing/cloudsim_process.h"
#include "os/process.h"

using namespace std::chrono_literals;

namespace {

const char kGone[] = "程序未知原因闪退";
const char kHung[] = "程序长时间未响应";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 15000ms) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class KalwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kalwatch-e2e-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ASSERT_EQ(std::system(("cp '" KALWATCH_BINARY "' '" + dir_ + "/kalwatch' && cp '" DUMMY_CLIENT_BINARY "' '" +
                           dir_ + "/kalmora'")
                              .c_str()),
              0);
    std::string error;
    ASSERT_TRUE(cloud_.Start(&error)) << error;
    const QString start = QDateTime::currentDateTime().addSecs(-30).toString("yyyy-MM-dd HH:mm:ss");
    QSettings s(QString::fromStdString(ini()), QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    s.setValue("DataAcquision/RecordAppCrash", 0);
    s.setValue("DataAcquision/AppStartTime", start);
    s.setValue("DataAcquision/DistinctId", "mac_serial");
    s.setValue("DataAcquision/LocalLogin", 1);
    s.setValue("DataAcquision/Version", "1.0.0");
    s.setValue("UI_CONFIG/TestMode", 1);
    s.sync();

    // Everything the children need: their own data root, lock folder,
    // analytics endpoint and short intervals.
    ::setenv("KALMORA_HOME", dir_.c_str(), 1);
    ::setenv("KALMORA_LOCK_DIR", (dir_ + "/lock").c_str(), 1);
    ::setenv("KALMORA_ANALYTICS_URL", cloud_.BaseUrl().c_str(), 1);
    ::setenv("KALWATCH_FIRST_WAIT_MS", "700", 1);
    ::setenv("KALWATCH_CHECK_MS", "150", 1);
    ::setenv("KALWATCH_HANG_MS", "2500", 1);
    ::setenv("KALWATCH_REPORT_TIMEOUT_MS", "3000", 1);
  }

  void TearDown() override {
    for (pid_t pid : started_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    // Clients started by the watchdog belong to nobody now: end them by path.
    for (const std::string& exe : {dir_ + "/kalmora", dir_ + "/elsewhere/kalmora"})
      for (pid_t pid : os::findByExePath(exe)) os::killProcess(pid, SIGKILL);
    cloud_.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string ini() const { return dir_ + "/kalmora.ini"; }
  std::string trace() const { return readFile(dir_ + "/Kalcrash.txt"); }
  int starts() const { return countOf(readFile(dir_ + "/dummy.log"), "start "); }

  pid_t startClient(const std::string& exe) {
    auto r = os::spawnDetached(exe, {});
    EXPECT_GT(r.pid, 0);
    started_.push_back(r.pid);
    return r.pid;
  }

  pid_t startWatchdog(const std::vector<std::string>& args = {"Kalmora"}) {
    auto r = os::spawnDetached(dir_ + "/kalwatch", args);
    EXPECT_GT(r.pid, 0);
    started_.push_back(r.pid);
    return r.pid;
  }

  // Waits for a child of the test to end; its exit status, or -1000 on time-out.
  int exitStatus(pid_t pid, std::chrono::milliseconds timeout = 10000ms) {
    int status = 0;
    if (!waitUntil([&] { return os::reapChild(pid, &status); }, timeout)) return -1000;
    started_.erase(std::remove(started_.begin(), started_.end(), pid), started_.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  void command(const std::string& cmd) {
    std::string tmp = dir_ + "/dummy.cmd.tmp";
    std::ofstream(tmp) << cmd << "\n";
    ::rename(tmp.c_str(), (dir_ + "/dummy.cmd").c_str());
  }

  QJsonArray received() {
    auto reply = cloud_.Get("/_control/analytics");
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object()["records"].toArray();
  }

  std::string recordAppCrash() {
    QSettings s(QString::fromStdString(ini()), QSettings::IniFormat);
    return s.value("DataAcquision/RecordAppCrash").toString().toStdString();
  }

  std::string dir_;
  std::vector<pid_t> started_;
  cloudsim_testing::CloudSimProcess cloud_;
};

struct FailureCase {
  const char* name;
  const char* command;
  bool hang;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.command; }

class KalwatchFailureTest : public KalwatchTest, public ::testing::WithParamInterface<FailureCase> {};

}  // namespace

// Each way of failing gives its trace lines, one restart, exactly one report,
// and RecordAppCrash=1; a second failure in the same client run restarts the
// client again but sends nothing.
TEST_P(KalwatchFailureTest, RestartsAndReportsOnce) {
  const FailureCase& c = GetParam();
  const std::string exe = dir_ + "/kalmora";
  pid_t first = startClient(exe);
  startWatchdog();
  ASSERT_TRUE(waitUntil([&] { return starts() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return trace().find("Kalwatch start daemon Kalmora ") != std::string::npos; }));
  command(c.command);

  const std::string success = "Kalwatch restartProcess success retAC:0 retCP:1 path:" + exe + "!";
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(), success) == 1; })) << trace();
  ASSERT_TRUE(waitUntil([&] { return starts() == 2; }));
  const std::string t = trace();
  if (c.hang) {
    EXPECT_NE(t.find("Kalwatch forceKillProcess and restartProcess!"), std::string::npos) << t;
    EXPECT_NE(t.find("Kalwatch kill the process g_ProcessName:Kalmora id:" + std::to_string(first)), std::string::npos)
        << t;
    EXPECT_LT(t.find("Kalwatch forceKillProcess and restartProcess!"), t.find(success));
  } else {
    EXPECT_NE(t.find("Kalwatch First restartProcess!"), std::string::npos) << t;
    EXPECT_LT(t.find("Kalwatch First restartProcess!"), t.find(success));
  }
  EXPECT_FALSE(os::isAlive(first));

  // The report went out before the restart.
  QJsonArray records = received();
  if (c.hang) {
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].toObject()["event"].toString(), "QVEnd");
    EXPECT_EQ(records[0].toObject()["properties"].toObject()["method"].toString(), kHung);
  } else {
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].toObject()["event"].toString(), "QVCrashed");
    EXPECT_EQ(records[0].toObject()["properties"].toObject()["$app_crashed_reason"].toString(), kGone);
    EXPECT_EQ(records[1].toObject()["event"].toString(), "QVEnd");
    EXPECT_EQ(records[1].toObject()["properties"].toObject()["method"].toString(), kGone);
  }
  EXPECT_EQ(recordAppCrash(), "1");

  // The restarted client is the watchdog's child; it fails too, in the same run.
  command(c.command);
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(), success) == 2; })) << trace();
  ASSERT_TRUE(waitUntil([&] { return starts() == 3; }));
  EXPECT_EQ(received().size(), records.size()) << "a second report in one client run";
}

INSTANTIATE_TEST_SUITE_P(Failures, KalwatchFailureTest,
                         ::testing::Values(FailureCase{"Exit", "exit", false}, FailureCase{"Crash", "crash", false},
                                           FailureCase{"Stop", "stop", true}, FailureCase{"Quiet", "quiet", true}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(KalwatchTest, SecondInstanceIsRefusedAndAKilledOneLeavesNoLock) {
  pid_t first = startWatchdog();
  ASSERT_TRUE(waitUntil([&] { return trace().find("Kalwatch start daemon") != std::string::npos; }));
  // Let the first take the lock (it does right after the start line).
  std::this_thread::sleep_for(100ms);

  const std::string out = dir_ + "/second.out";
  auto second = os::spawnDetached("/bin/sh", {"-c", "exec \"$0\" Kalmora > \"$1\"", dir_ + "/kalwatch", out});
  ASSERT_GT(second.pid, 0);
  started_.push_back(second.pid);
  EXPECT_EQ(exitStatus(second.pid), 255);  // -1
  EXPECT_EQ(readFile(out), "Kalwatch is already started!\n");
  EXPECT_NE(trace().find("Kalwatch is already started!"), std::string::npos);

  ::kill(first, SIGKILL);
  EXPECT_EQ(exitStatus(first), -SIGKILL);
  pid_t third = startWatchdog();
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(), "Kalwatch start daemon") == 3; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(os::isAlive(third)) << trace();
  EXPECT_EQ(countOf(trace(), "Kalwatch is already started!"), 1);
}

TEST_F(KalwatchTest, ClientThatEndsTheWatchdogFirstIsNotRestarted) {
  pid_t client = startClient(dir_ + "/kalmora");
  pid_t dog = startWatchdog();
  ASSERT_TRUE(waitUntil([&] { return trace().find("Kalwatch start daemon") != std::string::npos; }));
  command("endwatch " + std::to_string(dog));
  EXPECT_EQ(exitStatus(client), 0);
  EXPECT_EQ(exitStatus(dog), 0);
  EXPECT_NE(trace().find("Kalwatch stop daemon on signal 15!"), std::string::npos);
  std::this_thread::sleep_for(1000ms);  // longer than the first wait
  EXPECT_EQ(starts(), 1);
  EXPECT_EQ(received().size(), 0);
  EXPECT_EQ(recordAppCrash(), "0");
}

TEST_F(KalwatchTest, SameNamedProgramElsewhereIsNeitherTakenForTheClientNorKilled) {
  ASSERT_EQ(std::system(("mkdir '" + dir_ + "/elsewhere' && cp '" DUMMY_CLIENT_BINARY "' '" + dir_ +
                         "/elsewhere/kalmora'")
                            .c_str()),
            0);
  pid_t stranger = startClient(dir_ + "/elsewhere/kalmora");
  startWatchdog({"kalmora"});
  const std::string success = "Kalwatch restartProcess success retAC:0 retCP:1 path:" + dir_ + "/kalmora!";
  ASSERT_TRUE(waitUntil([&] { return trace().find(success) != std::string::npos; })) << trace();
  EXPECT_NE(trace().find("Kalwatch First restartProcess!"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return starts() == 1; }));  // our folder's client
  EXPECT_TRUE(os::isAlive(stranger));
}

TEST_F(KalwatchTest, RefusesNamesWithPathsAndUnknownOptions) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"../kalmora"}, {"bin/kalmora"}, {"/bin/sh"}, {".."}, {"--no-such-option"}, {"--check-ms", "abc"}}) {
    pid_t pid = startWatchdog(args);
    EXPECT_EQ(exitStatus(pid), 2) << args[0];
  }
  EXPECT_EQ(trace().find("Kalwatch start daemon"), std::string::npos);
}

TEST_F(KalwatchTest, AbsentClientIsStartedFromTheWatchdogFolder) {
  // Without arguments the watchdog watches "Kalmora", which is bin/kalmora here.
  startWatchdog({});
  ASSERT_TRUE(waitUntil([&] { return starts() == 1; })) << trace();
  EXPECT_NE(trace().find("Kalwatch start daemon Kalmora "), std::string::npos);
  EXPECT_EQ(received().size(), 2);  // a client that is not there counts as vanished
}
