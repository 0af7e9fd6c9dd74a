// The demo script (scripts/run.sh) with a client that restarts itself: the
// simulators stay while the restarted client of the demo's data root runs,
// and end when the user closes it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <signal.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "core/error_texts.h"
#include "os/process.h"
#include "test_util.h"

namespace {

int countOf(const std::map<pid_t, std::string>& processes, const std::string& name) {
  int n = 0;
  for (const auto& p : processes) n += p.second == name;
  return n;
}

class DemoScript : public ::testing::Test {
 protected:
  void SetUp() override { ::chmod(locks.path().c_str(), 0700); }
  void TearDown() override {
    if (demo.state() != QProcess::NotRunning) {
      os::signalChild(static_cast<pid_t>(demo.processId()), SIGTERM);
      demo.waitForFinished(20000);
    }
    // Whatever of this data root is left (a failed case) goes too.
    for (const auto& p : processesOf(home.qpath())) signalProcessOf(home.qpath(), p.first, SIGKILL);
  }

  void startDemo() {
    QProcessEnvironment e = demoEnvironment(home, locks);
    e.insert("KALMORA_TEST_RESTART_ONCE", restartFlag);
    startDemoScript(&demo, e);
    ASSERT_TRUE(demo.waitForStarted(5000));
  }

  QString readOutput() { return QString::fromUtf8(output += demo.readAll()); }

  TempDir home;
  TempDir locks;
  QString restartFlag = home.qpath() + "/restart-once";
  QProcess demo;
  QByteArray output;
};

TEST_F(DemoScript, KeepsTheSimulatorsWhileTheRestartedClientRunsAndEndsThemWithIt) {
  ASSERT_TRUE(writeFileBytes(restartFlag, "1"));
  startDemo();
  // The first client restarts itself at once; the script names the new one.
  const QRegularExpression restarted("the client restarted itself \\(now pid (\\d+)\\)");
  QRegularExpressionMatch m;
  ASSERT_TRUE(waitUntil(
      [&] {
        m = restarted.match(readOutput());
        return m.hasMatch() || demo.state() == QProcess::NotRunning;
      },
      90000))
      << "no restart seen; the demo said:\n" << readOutput().toStdString();
  ASSERT_TRUE(m.hasMatch()) << "the demo ended (status " << demo.exitCode() << "):\n" << readOutput().toStdString();
  EXPECT_FALSE(QFile::exists(restartFlag));
  const pid_t client = static_cast<pid_t>(m.captured(1).toInt());
  ASSERT_GT(client, 0);

  // The restarted client is no child of the script, yet the simulators stay.
  std::map<pid_t, std::string> running = processesOf(home.qpath());
  EXPECT_EQ(running.count(client), 1u) << describe(running);
  EXPECT_EQ(countOf(running, "kalmora_test_hooks"), 1) << describe(running);
  EXPECT_EQ(countOf(running, "devsim"), 1) << describe(running);
  EXPECT_EQ(countOf(running, "cloudsim"), 1) << describe(running);
  EXPECT_EQ(demo.state(), QProcess::Running) << readOutput().toStdString();

  // The user closes the client: the script ends, and the simulators with it.
  ASSERT_TRUE(signalProcessOf(home.qpath(), client, SIGTERM));
  ASSERT_TRUE(waitUntil([&] { return demo.state() == QProcess::NotRunning; }, 60000))
      << "the demo still runs after its client ended; it said:\n" << readOutput().toStdString()
      << "\nprocesses of the data root: " << describe(processesOf(home.qpath()));
  EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(demo.exitCode(), 0) << readOutput().toStdString();
  ASSERT_TRUE(waitUntil([&] { return processesOf(home.qpath()).empty(); }, 20000))
      << "left running: " << describe(processesOf(home.qpath()));
}

// Stopping the demo (Ctrl+C, TERM) while a restarted client runs ends that client too.
TEST_F(DemoScript, StoppingTheDemoEndsTheRestartedClient) {
  ASSERT_TRUE(writeFileBytes(restartFlag, "1"));
  startDemo();
  ASSERT_TRUE(waitUntil(
      [&] { return readOutput().contains("the client restarted itself") || demo.state() == QProcess::NotRunning; },
      90000))
      << readOutput().toStdString();
  ASSERT_EQ(demo.state(), QProcess::Running) << readOutput().toStdString();
  ASSERT_TRUE(os::signalChild(static_cast<pid_t>(demo.processId()), SIGTERM));
  ASSERT_TRUE(waitUntil([&] { return demo.state() == QProcess::NotRunning; }, 60000)) << readOutput().toStdString();
  ASSERT_TRUE(waitUntil([&] { return processesOf(home.qpath()).empty(); }, 20000))
      << "left running: " << describe(processesOf(home.qpath()));
}

// What a newcomer needs of the demo's output and its cloud: the local
// account's password (the lock screen asks for it, and the login dialog only
// shows it as dots) is printed as the data root's ini sets it, and every data
// plan the demo's cloud gives lets the client play the camera's video.
TEST_F(DemoScript, PrintsTheLocalPasswordAndGivesEveryCameraAPlanThatPlays) {
  ASSERT_TRUE(writeFileBytes(home.qpath() + "/kalmora.ini", "[UI_CONFIG]\nAdminInitialPassword=demo-local-7\n"));
  startDemo();
  // The client has started (it says so) before the demo is stopped.
  ASSERT_TRUE(waitUntil(
      [&] { return readOutput().contains(": running (pid") || demo.state() == QProcess::NotRunning; }, 90000))
      << readOutput().toStdString();
  EXPECT_TRUE(readOutput().contains("local account:  admin / demo-local-7 ")) << readOutput().toStdString();
  // The logs named are the client's own and the simulators'.
  EXPECT_TRUE(readOutput().contains("logs:           the client's " + home.qpath() + "/kalmora.log; the simulators' " +
                                    home.qpath() + "/demo/*.log"))
      << readOutput().toStdString();
  QFile seed(home.qpath() + "/demo/cloud-seed.json");
  ASSERT_TRUE(seed.open(QIODevice::ReadOnly)) << seed.fileName().toStdString();
  const QJsonObject plans = QJsonDocument::fromJson(seed.readAll()).object().value("vaServices").toObject();
  EXPECT_FALSE(plans.isEmpty());
  for (auto it = plans.begin(); it != plans.end(); ++it) {
    const QJsonObject p = it.value().toObject();
    EXPECT_EQ(getDataPlanStatusText(p.value("remind").toInt(), 1, p.value("comboType").toInt(),
                                    p.value("isLifeFree").toBool())
                  .toStdString(),
              "")
        << it.key().toStdString();
  }
  ASSERT_TRUE(os::signalChild(static_cast<pid_t>(demo.processId()), SIGTERM));
  ASSERT_TRUE(waitUntil([&] { return demo.state() == QProcess::NotRunning; }, 60000)) << readOutput().toStdString();
  ASSERT_TRUE(waitUntil([&] { return processesOf(home.qpath()).empty(); }, 20000))
      << "left running: " << describe(processesOf(home.qpath()));
}

// The demo asked to use what a build folder holds, with no such folder (or
// one without the programs), says what to run first, as for a missing
// program, and starts nothing; it said only that a "cd" failed.
TEST_F(DemoScript, ASkippedBuildWithoutItsFolderOrProgramsSaysWhatToRun) {
  TempDir empty;
  const struct {
    const char *what;
    QString buildDir;
    QString told;
  } cases[] = {
      {"no build folder", empty.qpath() + "/build",
       "run.sh: the build folder " + empty.qpath() + "/build is missing; run scripts/build.sh " + empty.qpath() +
           "/build first (or leave KALMORA_DEMO_SKIP_BUILD unset)"},
      {"a build folder without programs", empty.qpath(),
       "run.sh: " + empty.qpath() + "/bin/kalmora_test_hooks is missing; run scripts/build.sh " + empty.qpath() +
           " first"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QProcessEnvironment e = demoEnvironment(home, locks);
    e.insert("KALMORA_BUILD_DIR", c.buildDir);
    QProcess run;
    output.clear();
    startDemoScript(&run, e);
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString said = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(c.told)) << said.toStdString();
    EXPECT_FALSE(said.contains("stopped:")) << said.toStdString();
    EXPECT_TRUE(processesOf(home.qpath()).empty()) << describe(processesOf(home.qpath()));
  }
}

}  // namespace
