// Kalwatch as a program: a copy of it and of a dummy client ("kalmora") in a
// test folder, cloudsim as the analytics endpoint, intervals in milliseconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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
#include "os/data_root.h"
#include "trace_log.h"
#include "os/process.h"
#include "testenv/wait_until.h"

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
    writeIni(ini());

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
    // Only those not reaped yet are still ours to signal.
    for (pid_t pid : started_) {
      if (os::signalChild(pid, SIGKILL)) ::waitpid(pid, nullptr, 0);
    }
    // Clients started by the watchdog belong to nobody now: end them by path
    // (this case's own folder), each checked and signalled as one process.
    for (const std::string& exe : {dir_ + "/kalmora", dir_ + "/elsewhere/kalmora"})
      for (pid_t pid : os::findByExePath(exe)) os::killProcessWithExe(pid, exe, SIGKILL);
    cloud_.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void writeIni(const std::string& path) {
    const QString start = QDateTime::currentDateTime().addSecs(-30).toString("yyyy-MM-dd HH:mm:ss");
    QSettings s(QString::fromStdString(path), QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    s.setValue("DataAcquision/RecordAppCrash", 0);
    s.setValue("DataAcquision/AppStartTime", start);
    s.setValue("DataAcquision/DistinctId", "mac_serial");
    s.setValue("DataAcquision/LocalLogin", 1);
    s.setValue("DataAcquision/Version", "1.0.0");
    s.setValue("UI_CONFIG/TestMode", 1);
    s.sync();
  }

  std::string ini() const { return dir_ + "/kalmora.ini"; }
  std::string trace(const std::string& root = std::string()) const {
    return readFile((root.empty() ? dir_ : root) + "/Kalcrash.txt");
  }
  int starts(const std::string& root = std::string()) const {
    return countOf(readFile((root.empty() ? dir_ : root) + "/dummy.log"), "start ");
  }
  // The PID of the client that started last in a data root.
  pid_t lastStart(const std::string& root) const {
    const std::string log = readFile(root + "/dummy.log");
    const size_t at = log.rfind("start ");
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::atol(log.c_str() + at + 6));
  }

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
    if (!waitUntil([&] { return os::reapChild(pid, &status); }, static_cast<int>(timeout.count()))) return -1000;
    started_.erase(std::remove(started_.begin(), started_.end(), pid), started_.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  void command(const std::string& cmd, const std::string& root = std::string()) {
    const std::string where = root.empty() ? dir_ : root;
    std::string tmp = where + "/dummy.cmd.tmp";
    std::ofstream(tmp) << cmd << "\n";
    ::rename(tmp.c_str(), (where + "/dummy.cmd").c_str());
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
  ASSERT_TRUE(waitUntil([&] { return starts() == 1; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return trace().find("Kalwatch start daemon Kalmora ") != std::string::npos; }, 15000));
  command(c.command);

  const std::string success = "Kalwatch restartProcess success retAC:0 retCP:1 path:" + exe + "!";
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(), success) == 1; }, 15000)) << trace();
  ASSERT_TRUE(waitUntil([&] { return starts() == 2; }, 15000));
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
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(), success) == 2; }, 15000)) << trace();
  ASSERT_TRUE(waitUntil([&] { return starts() == 3; }, 15000));
  EXPECT_EQ(received().size(), records.size()) << "a second report in one client run";
}

INSTANTIATE_TEST_SUITE_P(Failures, KalwatchFailureTest,
                         ::testing::Values(FailureCase{"Exit", "exit", false}, FailureCase{"Crash", "crash", false},
                                           FailureCase{"Stop", "stop", true}, FailureCase{"Quiet", "quiet", true}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A working client whose ini cannot be rewritten (a full data root) keeps
// beating and is not taken for hung, however old the ini grows.
TEST_F(KalwatchTest, AClientThatBeatsIsKeptWhileItsIniGrowsOld) {
  const std::string exe = dir_ + "/kalmora";
  const pid_t client = startClient(exe);
  startWatchdog();
  ASSERT_TRUE(waitUntil([&] { return trace().find("Kalwatch start daemon Kalmora ") != std::string::npos; }, 15000));
  command("fullroot");
  // Three times the hang age (2.5 s) without a touch of the ini.
  const auto iniAgeMs = [&] {
    struct stat st {};
    if (::stat(ini().c_str(), &st) != 0) return int64_t(-1);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec - st.st_mtim.tv_sec) * 1000 + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
  };
  ASSERT_TRUE(waitUntil([&] { return iniAgeMs() > 7500; }, 30000)) << "ini age " << iniAgeMs();
  EXPECT_TRUE(os::isAlive(client));
  EXPECT_EQ(starts(), 1);
  EXPECT_EQ(trace().find("Kalwatch forceKillProcess"), std::string::npos) << trace();
  // Stopped, the same client is taken for hung and started again.
  command("stop");
  ASSERT_TRUE(waitUntil([&] { return starts() == 2; }, 20000)) << trace();
  EXPECT_NE(trace().find("Kalwatch kill the process g_ProcessName:Kalmora id:" + std::to_string(client)),
            std::string::npos);
}

TEST_F(KalwatchTest, SecondInstanceIsRefusedAndAKilledOneLeavesNoLock) {
  pid_t first = startWatchdog();
  ASSERT_TRUE(waitUntil([&] { return trace().find("Kalwatch start daemon") != std::string::npos; }, 15000));
  // Let the first take the lock (it does right after the start line).
  std::this_thread::sleep_for(100ms);

  const std::string out = dir_ + "/second.out";
  auto second = os::spawnDetached("/bin/sh", {"-c", "exec \"$0\" Kalmora > \"$1\"", dir_ + "/kalwatch", out});
  ASSERT_GT(second.pid, 0);
  started_.push_back(second.pid);
  EXPECT_EQ(exitStatus(second.pid), 255);  // -1
  EXPECT_EQ(readFile(out), "Kalwatch is already started!\n");
  EXPECT_NE(trace().find("Kalwatch is already started!"), std::string::npos);

  ASSERT_TRUE(os::signalChild(first, SIGKILL));
  EXPECT_EQ(exitStatus(first), -SIGKILL);
  pid_t third = startWatchdog();
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(), "Kalwatch start daemon") == 3; }, 15000));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(os::isAlive(third)) << trace();
  EXPECT_EQ(countOf(trace(), "Kalwatch is already started!"), 1);
}

TEST_F(KalwatchTest, ClientThatEndsTheWatchdogFirstIsNotRestarted) {
  pid_t client = startClient(dir_ + "/kalmora");
  pid_t dog = startWatchdog();
  ASSERT_TRUE(waitUntil([&] { return trace().find("Kalwatch start daemon") != std::string::npos; }, 15000));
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
  // Its own data root, so that its starts are not counted as ours.
  ::setenv("KALMORA_HOME", (dir_ + "/elsewhere").c_str(), 1);
  pid_t stranger = startClient(dir_ + "/elsewhere/kalmora");
  ::setenv("KALMORA_HOME", dir_.c_str(), 1);
  startWatchdog({"kalmora"});
  const std::string success = "Kalwatch restartProcess success retAC:0 retCP:1 path:" + dir_ + "/kalmora!";
  ASSERT_TRUE(waitUntil([&] { return trace().find(success) != std::string::npos; }, 15000)) << trace();
  EXPECT_NE(trace().find("Kalwatch First restartProcess!"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return starts() == 1; }, 15000));  // our folder's client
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
  ASSERT_TRUE(waitUntil([&] { return starts() == 1; }, 15000)) << trace();
  EXPECT_NE(trace().find("Kalwatch start daemon Kalmora "), std::string::npos);
  EXPECT_EQ(received().size(), 2);  // a client that is not there counts as vanished
}

// Two clients of two data roots run the same program file, each with its own
// watchdog. A killed client is started again by its own watchdog only; a
// client ended on purpose ends its own watchdog only; the other pair goes on.
TEST_F(KalwatchTest, TwoDataRootsEachKeepTheirOwnClient) {
  const std::string rootA = dir_;
  const std::string rootB = dir_ + "/rootB";
  ASSERT_EQ(::mkdir(rootB.c_str(), 0700), 0);
  writeIni(rootB + "/kalmora.ini");
  const std::string exe = dir_ + "/kalmora";

  pid_t clientA = startClient(exe);
  pid_t dogA = startWatchdog({"Kalmora", "--verbose", "--pid", std::to_string(clientA)});
  ::setenv("KALMORA_HOME", rootB.c_str(), 1);
  pid_t clientB = startClient(exe);
  pid_t dogB = startWatchdog({"Kalmora", "--verbose", "--pid", std::to_string(clientB)});
  ::setenv("KALMORA_HOME", rootA.c_str(), 1);

  // Both watchdogs run (one per data root) and have checked their clients.
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(rootA), "Sleep 5s") >= 2 && countOf(trace(rootB), "Sleep 5s") >= 2; }, 15000))
      << trace(rootA) << trace(rootB);
  EXPECT_EQ(trace(rootA).find("already started"), std::string::npos);
  EXPECT_EQ(trace(rootB).find("already started"), std::string::npos);

  // kill -9 of A's client: A's watchdog starts it again; B is not touched.
  ASSERT_TRUE(os::signalChild(clientA, SIGKILL));
  EXPECT_EQ(exitStatus(clientA), -SIGKILL);
  ASSERT_TRUE(waitUntil([&] { return starts(rootA) == 2; }, 15000)) << trace(rootA);
  const pid_t restartedA = lastStart(rootA);
  EXPECT_NE(restartedA, clientA);
  EXPECT_TRUE(os::isAlive(clientB));
  EXPECT_TRUE(os::isAlive(dogA));
  EXPECT_TRUE(os::isAlive(dogB));
  EXPECT_EQ(starts(rootB), 1);

  // SIGTERM to B's client: its close path ends B's watchdog, nothing restarts it.
  ASSERT_TRUE(os::signalChild(clientB, SIGTERM));
  EXPECT_EQ(exitStatus(clientB), 0);
  EXPECT_EQ(exitStatus(dogB), 0);
  EXPECT_NE(trace(rootB).find("Kalwatch stop daemon on signal 15!"), std::string::npos) << trace(rootB);
  // Longer than a first wait and several checks of A's watchdog.
  const int checksBefore = countOf(trace(rootA), "Sleep 5s");
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(rootA), "Sleep 5s") >= checksBefore + 3; }, 15000));
  EXPECT_EQ(starts(rootB), 1);
  EXPECT_TRUE(os::isAlive(restartedA));
  EXPECT_TRUE(os::isAlive(dogA));
  EXPECT_EQ(starts(rootA), 2);

  // The restarted client is the watchdog's own child; ended on purpose it ends
  // the watchdog too; being no child of ours, it is signalled only while it
  // still runs this case's program.
  ASSERT_TRUE(os::killProcessWithExe(restartedA, exe, SIGTERM));
  EXPECT_EQ(exitStatus(dogA), 0);
  EXPECT_TRUE(waitUntil([&] { return !os::isAlive(restartedA); }, 15000));
  std::this_thread::sleep_for(1000ms);  // longer than the first wait
  EXPECT_EQ(starts(rootA), 2);
}

// A client of the watchdog's own that SIGTERM ends without its close path (it
// had no handler yet) ends the watchdog instead of being started again.
TEST_F(KalwatchTest, ChildEndedBySignalIsNotStartedAgain) {
  pid_t dog = startWatchdog({"Kalmora", "--verbose"});
  ASSERT_TRUE(waitUntil([&] { return starts() == 1; }, 15000)) << trace();
  const pid_t child = lastStart(dir_);
  ASSERT_TRUE(waitUntil([&] { return countOf(trace(), "Sleep 5s") >= 1; }, 15000)) << trace();
  command("plainterm");
  ASSERT_TRUE(waitUntil([&] { return readFile(dir_ + "/dummy.log").find("plainterm") != std::string::npos; }, 15000));
  ASSERT_TRUE(os::killProcessWithExe(child, dir_ + "/kalmora", SIGTERM));
  EXPECT_EQ(exitStatus(dog), 0);
  EXPECT_NE(trace().find("Kalwatch the process id:" + std::to_string(child) + " was ended on purpose!"),
            std::string::npos)
      << trace();
  EXPECT_EQ(starts(), 1);
}

// The start makes the data root private: the program's own files and folders
// lose group and other access, and nothing else does. A user's file
// hard-linked into the root (under a name of the program's or another), a
// link to a user's file and a FIFO at the program's names keep their modes,
// and the start goes on (here to its refusal of the program name).
TEST_F(KalwatchTest, StartKeepsTheDataRootPrivateAndLeavesTheUsersFilesAlone) {
  const std::string root = dir_ + "/root";
  ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "/picture").c_str(), 0755), 0);
  auto makeFile = [](const std::string& path) {
    std::ofstream(path) << "the user's";
    return ::chmod(path.c_str(), 0644) == 0;
  };
  ASSERT_TRUE(makeFile(root + "/kalmora.ini"));
  for (const char* name : {"notes.txt", "photo.jpg", "diary.txt"}) ASSERT_TRUE(makeFile(dir_ + "/" + name));
  ASSERT_EQ(::link((dir_ + "/notes.txt").c_str(), (root + "/notes.txt").c_str()), 0);
  ASSERT_EQ(::link((dir_ + "/photo.jpg").c_str(), (root + "/Kalmora.db").c_str()), 0);
  ASSERT_EQ(::symlink((dir_ + "/diary.txt").c_str(), (root + "/kalmora.log").c_str()), 0);
  ASSERT_EQ(::mkfifo((root + "/kalmora.alive").c_str(), 0644), 0);
  ASSERT_EQ(::chmod((root + "/picture").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((root + "/kalmora.alive").c_str(), 0644), 0);

  ::setenv("KALMORA_HOME", root.c_str(), 1);
  const int rc = std::system(("timeout -k 5 20 '" + dir_ + "/kalwatch' ../kalmora 2> /dev/null").c_str());
  ::setenv("KALMORA_HOME", dir_.c_str(), 1);
  ASSERT_TRUE(WIFEXITED(rc)) << rc;
  EXPECT_EQ(WEXITSTATUS(rc), 2);  // it got past the privacy to the name it refuses
  auto mode = [](const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 01000u;
  };
  EXPECT_EQ(mode(root), 0700u);
  EXPECT_EQ(mode(root + "/picture"), 0700u);
  EXPECT_EQ(mode(root + "/kalmora.ini"), 0600u);
  EXPECT_EQ(mode(dir_ + "/notes.txt"), 0644u);
  EXPECT_EQ(mode(dir_ + "/photo.jpg"), 0644u);
  EXPECT_EQ(mode(dir_ + "/diary.txt"), 0644u);
  EXPECT_EQ(mode(root + "/kalmora.alive"), 0644u);
}

// The trace file the user names is never written through a link, nor as a
// file hard-linked from elsewhere (the lines go to the standard error); a
// FIFO without a reader at its name does not hold the start, and the old copy a full trace turns into replaces only an earlier
// old copy, never a link put at its name.
TEST_F(KalwatchTest, ATraceFileTheUserNamesLeavesTheUsersFilesAlone) {
  const std::string notes = dir_ + "/notes.txt";
  const std::string trace = dir_ + "/trace.txt";
  const std::string users = "the user's own text\n";
  const std::string full(kalwatch::TraceLog::kMaxBytes + 1, 'y');
  enum Thing { Link, HardLink, Fifo, LinkAtOld, OldCopy };
  const struct {
    const char* what;
    Thing thing;
    bool written;  // the trace takes the refusal's line
  } cases[] = {
      {"a link at the trace's name", Link, false},
      {"a file hard-linked at the trace's name", HardLink, false},
      {"a FIFO at the trace's name", Fifo, false},
      {"a link at the old copy's name of a full trace", LinkAtOld, true},
      {"an earlier old copy of a full trace", OldCopy, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& p : {trace, trace + ".1", notes}) ::unlink(p.c_str());
    std::ofstream(notes) << users;
    switch (c.thing) {
      case Link:
        ASSERT_EQ(::symlink(notes.c_str(), trace.c_str()), 0);
        break;
      case HardLink:
        ASSERT_EQ(::link(notes.c_str(), trace.c_str()), 0);
        break;
      case Fifo:
        ASSERT_EQ(::mkfifo(trace.c_str(), 0600), 0);
        break;
      case LinkAtOld:
        std::ofstream(trace) << full;
        ASSERT_EQ(::symlink(notes.c_str(), (trace + ".1").c_str()), 0);
        break;
      case OldCopy:
        std::ofstream(trace) << full;
        std::ofstream(trace + ".1") << "an earlier old copy\n";
        break;
    }
    const std::string err = dir_ + "/stderr.txt";
    const int rc = std::system(
        ("timeout -k 5 20 '" + dir_ + "/kalwatch' --trace-file '" + trace + "' ../kalmora 2> '" + err + "'").c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << rc;
    EXPECT_EQ(WEXITSTATUS(rc), 2) << "it ends refusing the name, not held";
    EXPECT_EQ(readFile(notes), users);
    const std::string said = readFile(err);
    const std::string refusal = "Kalwatch refuses the program name ../kalmora!";
    struct stat st {};
    ASSERT_EQ(::lstat(trace.c_str(), &st), 0);
    if (c.written) {
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_NE(readFile(trace).find(refusal), std::string::npos) << said;
    } else {
      EXPECT_EQ(c.thing == Link ? S_ISLNK(st.st_mode) : c.thing == Fifo ? S_ISFIFO(st.st_mode) : st.st_nlink == 2u,
                true);
      EXPECT_NE(said.find("kalwatch: the trace file " + trace + " cannot be written"), std::string::npos) << said;
      EXPECT_NE(said.find(refusal), std::string::npos) << said;
    }
    if (c.thing == LinkAtOld) {
      ASSERT_EQ(::lstat((trace + ".1").c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link at the old copy's name stays";
    }
    if (c.thing == OldCopy) {
      EXPECT_EQ(readFile(trace + ".1"), full) << "the full trace is the old copy now";
      EXPECT_LT(readFile(trace).size(), 400u);
    }
  }
}

// A data root that cannot be made (here: under a file) ends the watchdog at
// once with its reason: the client would refuse to start there, and a
// watchdog restarting it would only repeat the refusal.
TEST_F(KalwatchTest, ADataRootThatCannotBeMadeEndsTheWatchdogSayingWhy) {
  const std::string file = dir_ + "/a-file";
  std::ofstream(file) << "x";
  const std::string bad = file + "/root";
  const std::string err = dir_ + "/stderr.txt";
  ::setenv("KALMORA_HOME", bad.c_str(), 1);
  // Bounded, so a watchdog that goes on regardless fails the test instead of holding it.
  const int rc = std::system(("timeout 20 '" + dir_ + "/kalwatch' Kalmora 2> '" + err + "'").c_str());
  ::setenv("KALMORA_HOME", dir_.c_str(), 1);
  ASSERT_TRUE(WIFEXITED(rc)) << rc;
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  const std::string said = readFile(err);
  EXPECT_NE(said.find("kalwatch: no folder for the data root: " + bad + ": "), std::string::npos) << said;
  EXPECT_EQ(starts(), 0);
  EXPECT_EQ(trace().find("Kalwatch start daemon"), std::string::npos) << trace();
}

// A lock file that cannot be made is no second watchdog: the start ends
// saying which file and why, and not that another instance runs.
TEST_F(KalwatchTest, ALockFileThatCannotBeMadeEndsTheWatchdogSayingWhy) {
  const std::string file = dir_ + "/a-file";
  std::ofstream(file) << "x";
  const struct {
    const char* name;
    std::string lockDir;
    std::string named;  // what the message names
  } cases[] = {
      {"lock folder below a file", file + "/locks", file + "/locks"},
      {"a folder in the lock file's place", dir_ + "/lock", dir_ + "/lock/" + os::dataRootLockName("Kalwatch", dir_)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.lockDir == dir_ + "/lock") {
      ASSERT_TRUE(std::filesystem::create_directories(c.named + ".lock"));
      // The lock folder itself as the programs make it: no one else enters it.
      ASSERT_EQ(::chmod(c.lockDir.c_str(), 0700), 0);
    }
    const std::string err = dir_ + "/stderr.txt";
    ::setenv("KALMORA_LOCK_DIR", c.lockDir.c_str(), 1);
    const int rc = std::system(("timeout 20 '" + dir_ + "/kalwatch' Kalmora > /dev/null 2> '" + err + "'").c_str());
    ::setenv("KALMORA_LOCK_DIR", (dir_ + "/lock").c_str(), 1);
    ASSERT_TRUE(WIFEXITED(rc)) << rc;
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string said = readFile(err);
    EXPECT_NE(said.find("kalwatch: the lock file " + c.named), std::string::npos) << said;
    EXPECT_EQ(trace().find("already started"), std::string::npos) << trace();
    EXPECT_NE(trace().find("Kalwatch cannot use its lock file " + c.named), std::string::npos) << trace();
    EXPECT_EQ(starts(), 0);
  }
}

// Under a limit on the size of files (ulimit -f 0: a full disk for this
// process) the watchdog says its trace cannot be written and goes on
// watching until it is told to stop; the limit's signal does not end it
// without a word.
TEST_F(KalwatchTest, AFileSizeLimitIsToldNotDiedOf) {
  QProcess watchdog;
  watchdog.start("sh", {"-c", "ulimit -f 0 && exec \"$0\" Kalmora", QString::fromStdString(dir_ + "/kalwatch")});
  ASSERT_TRUE(watchdog.waitForStarted(5000));
  QByteArray said;
  const QByteArray told =
      QByteArray::fromStdString("the trace file " + dir_ + "/Kalcrash.txt cannot be written (File too large)");
  const bool toldIt = waitUntil([&] {
    watchdog.waitForReadyRead(50);
    said += watchdog.readAllStandardError();
    return said.contains(told) || watchdog.state() == QProcess::NotRunning;
  }, 10000) && said.contains(told);
  EXPECT_TRUE(toldIt) << said.toStdString();
  ASSERT_EQ(watchdog.state(), QProcess::Running) << "it ended; it said: " << said.toStdString();
  ASSERT_TRUE(os::signalChild(static_cast<pid_t>(watchdog.processId()), SIGTERM));
  ASSERT_TRUE(watchdog.waitForFinished(10000));
  said += watchdog.readAllStandardError();
  EXPECT_EQ(watchdog.exitStatus(), QProcess::NormalExit) << said.toStdString();
  EXPECT_EQ(watchdog.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("Kalwatch stop daemon on signal 15")) << said.toStdString();
}

TEST_F(KalwatchTest, PidOptionMustNameAProcess) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--pid"}, {"--pid", "0"}, {"--pid", "1"}, {"--pid", "x"}, {"--pid=-5"}}) {
    pid_t pid = startWatchdog(args);
    EXPECT_EQ(exitStatus(pid), 2) << args.back();
  }
}
