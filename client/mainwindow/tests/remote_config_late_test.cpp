// The remote configuration dialog against devsim: it opens on the answer to
// the request the user made, for that device, and on its network
// configuration only; a refusal, a garbled answer and no answer by the
// deadline are told; an answer to a request the user replaced or gave up
// opens nothing, and a late one leaves an open dialog alone.
#include <atomic>
#include <memory>
#include <string>

#include "device/answer_router.h"
#include "device/device_request.h"
#include "device/live/pane_commands.h"
#include "devsim_process.h"
#include "hub_fixture.h"
#include "orvalink/orvalink.h"

namespace {

// A remote configuration dialog that only says what happens to it. While it
// "runs", whileOpen runs: the user at work in it.
class NotingRemoteConfig : public RemoteConfigDialogIf {
 public:
  NotingRemoteConfig(CallLog* log, QString key, std::function<void()> whileOpen)
      : m_log(log), m_key(std::move(key)), m_whileOpen(std::move(whileOpen)) {}
  ~NotingRemoteConfig() override {
    *m_alive = false;
    m_log->add(m_running ? "goneWhileOpen" : "gone", m_key);
  }
  QWidget* widget() override { return &m_widget; }
  void initPages() override {}
  void updateDeviceCapability(ORV_DEV_INFO*, const QString&) override {}
  int execDialog() override {
    m_running = true;
    // Copies: the window may delete this object from within.
    const std::function<void()> run = m_whileOpen;
    const std::shared_ptr<bool> alive = m_alive;
    CallLog* log = m_log;
    const QString key = m_key;
    if (run) run();
    if (*alive) m_running = false;
    log->add("closed", key);
    return 0;
  }

 private:
  CallLog* m_log;
  QString m_key;
  std::function<void()> m_whileOpen;
  bool m_running = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  QWidget m_widget;
};

class RemoteConfigLate : public HubTest {
 protected:
  void TearDown() override {
    setDeviceAnswerDeadlineMs(0);
    // The devices' sessions go before the devsim they talk to.
    DeviceRegistry::DevInfoPtrMap map;
    reg_->getDevInfoPtrMap(&map, false);
    for (const DevInfoPtr& d : map)
      if (d->loginHandle > 0) OL_Loc_Logout(d->loginHandle);
    HubTest::TearDown();
  }
  // Two devsim cameras, slow and next (IDs prefix + "S"/"N" and this run's
  // tag), added to the window and logged in by its login pass.
  void startTwoCameras(const std::string& prefix) {
    const std::string tag = uniqueTag();
    slowId = prefix + "S" + tag;
    nextId = prefix + "N" + tag;
    const std::string password = oltest::passwordFile("late-pass");
    ASSERT_TRUE(sim.start({"--device", "id=" + slowId + ",remote-config=1,password-file=" + password, "--device",
                           "id=" + nextId + ",remote-config=1,password-file=" + password}));
    slow = camera(sim.port(slowId));
    next = camera(sim.port(nextId));
    w_->onLoginTimer(false);
    ASSERT_TRUE(waitUntil([&] { return slow->devIsOnline == 1 && next->devIsOnline == 1; }, 20000))
        << "logged in: " << slow->devIsOnline << " " << next->devIsOnline;
  }
  oltest::Devsim sim;
  std::string slowId, nextId;
  DevInfoPtr slow, next;

  DevInfoPtr camera(int port) {
    const QString key = QStringLiteral("127.0.0.1:%1").arg(port);
    DevInfoPtr d = addRecord(key, DEV_KIND_LOCAL);
    d->devPort = port;
    fitText(d->user, QByteArray("admin"));
    fitText(d->password, QByteArray("late-pass"));
    return d;
  }
  // As the device tree's menu asks: the request, then the window told which
  // device it went to.
  bool ask(const DevInfoPtr& d) {
    const int rc = OL_Loc_GetConfig(d->loginHandle, 300, 0, nullptr, 0, nullptr, -1);
    send(EVENT_REMOTE_CONFIG_CHANNEL, -1, rc < 0 ? 0 : payloadParam(d.get()));
    return rc >= 0;
  }
  // Every network configuration that reaches the client, by login handle
  // (heard after the window took it).
  QList<int> answered;
  AnswerSubscription heard = AnswerRouter::instance().subscribe(
      QString(), {300}, [this](const DeviceAnswer& a) { answered.append(a.loginHandle); });
  static std::string uniqueTag() {
    static std::atomic<int> run{0};
    return std::to_string(::getpid() % 1000) + "x" + std::to_string(run++);
  }
};

const QString kToldNoConfig = QStringLiteral("box:The device did not send its configuration. Please try again.");
const QString kToldNoAnswer = QStringLiteral("box:The device did not answer in time");

TEST_F(RemoteConfigLate, ALateAnswerLeavesTheOpenDialogAlone) {
  ASSERT_NO_FATAL_FAILURE(startTwoCameras("RC"));

  CallLog* log = &log_;
  const int slowHandle = slow->loginHandle;
  const QString nextKey = keyText(next.get());
  bool lateBeforeOpen = false;
  MainWindow::setRemoteConfigFactory([&, log](QWidget*, ORV_DEV_INFO* dev, int) -> RemoteConfigDialogIf* {
    const QString key = keyText(dev);
    log->add("rcOpen", key);
    if (key == nextKey) lateBeforeOpen = answered.contains(slowHandle);
    // The user works in the dialog until the first device's answer came in,
    // and a moment longer.
    return new NotingRemoteConfig(log, key, [&] {
      waitUntil([&] { return answered.contains(slowHandle); }, 10000);
      waitUntil([] { return false; }, 300);
    });
  });

  // The first camera answers late; the user gives up on it and asks for the next.
  ASSERT_NE(sim.control("delay " + slowId + " 3000").find("\"ok\":true"), std::string::npos);
  ASSERT_TRUE(ask(slow));
  ASSERT_TRUE(ask(next));

  ASSERT_TRUE(waitUntil([&] { return log_.has("closed:" + keyText(next.get())); }, 20000))
      << log_.calls.join(' ').toStdString();
  ASSERT_FALSE(lateBeforeOpen) << "the first camera answered before the next one's dialog opened";
  EXPECT_TRUE(answered.contains(slowHandle)) << "the late answer came while the dialog was open";
  EXPECT_EQ(log_.count("rcOpen:" + keyText(next.get())), 1);
  EXPECT_FALSE(log_.has("rcOpen:" + keyText(slow.get()))) << "the late answer opened its device's dialog";
  EXPECT_FALSE(log_.has("goneWhileOpen:" + keyText(next.get()))) << "the open dialog was deleted under the user";
  EXPECT_FALSE(w_->remoteConfigOpen());
  sim.control("delay " + slowId + " 0");
}


TEST_F(RemoteConfigLate, OpensOnTheNetworkConfigurationOnlyAndTellsWhyNot) {
  const std::string id = "RCA" + uniqueTag();
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=" + id + ",remote-config=1,password-file=" + oltest::passwordFile("late-pass")}));
  DevInfoPtr cam = camera(sim.port(id));
  w_->onLoginTimer(false);
  ASSERT_TRUE(waitUntil([&] { return cam->devIsOnline == 1; }, 20000)) << "logged in: " << cam->devIsOnline;
  CallLog* log = &log_;
  MainWindow::setRemoteConfigFactory([log](QWidget*, ORV_DEV_INFO* dev, int) -> RemoteConfigDialogIf* {
    log->add("rcOpen", keyText(dev));
    return new NotingRemoteConfig(log, keyText(dev), nullptr);
  });
  using Answer = oltest::Devsim::Answer;
  const struct Case {
    const char* name;
    Answer fault;
    QString seen;  // what the user gets: the dialog, or a box
  } cases[] = {
      {"refused", Answer::Refuse, kToldNoConfig},
      {"garbled", Answer::Garble, kToldNoConfig},
      {"not answered", Answer::Silent, kToldNoAnswer},
      {"answered", Answer::Off, "rcOpen:" + keyText(cam.get())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.calls.clear();
    // A device that stays silent is given a short deadline; the others the
    // usual one (their answers come at once).
    setDeviceAnswerDeadlineMs(c.fault == Answer::Silent ? 1000 : 0);
    ASSERT_TRUE(sim.failAnswer(id, "get", 300, c.fault));
    ASSERT_TRUE(ask(cam));
    ASSERT_TRUE(waitUntil([&] { return log_.has(c.seen); }, 20000)) << log_.calls.join(' ').toStdString();
    // One outcome, and only that one.
    for (const QString& other : {kToldNoConfig, kToldNoAnswer, "rcOpen:" + keyText(cam.get())})
      if (other != c.seen) EXPECT_FALSE(log_.has(other)) << log_.calls.join(' ').toStdString();
    EXPECT_EQ(log_.count(c.seen), 1) << log_.calls.join(' ').toStdString();
  }
}

// The user asked one camera, which answers late: an answer that comes once
// the user asked another camera (whose dialog has closed again), or after the
// device was told not to have answered, opens nothing.
TEST_F(RemoteConfigLate, AnAnswerToARequestNoLongerAwaitedOpensNothing) {
  ASSERT_NO_FATAL_FAILURE(startTwoCameras("RL"));
  CallLog* log = &log_;
  MainWindow::setRemoteConfigFactory([log](QWidget*, ORV_DEV_INFO* dev, int) -> RemoteConfigDialogIf* {
    log->add("rcOpen", keyText(dev));
    return new NotingRemoteConfig(log, keyText(dev), nullptr);
  });
  const QString slowOpen = "rcOpen:" + keyText(slow.get());
  const QString nextClosed = "closed:" + keyText(next.get());
  const struct Case {
    const char* name;
    int delayMs;     // how late the first camera answers
    int deadlineMs;  // 0: the usual deadline
    bool moveOn;     // the user asks the next camera meanwhile
    QString before;  // what the user saw before the late answer came
  } cases[] = {
      {"the user moved on to the next camera", 3000, 0, true, nextClosed},
      {"the deadline passed", 4000, 1000, false, kToldNoAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.calls.clear();
    answered.clear();
    setDeviceAnswerDeadlineMs(c.deadlineMs);
    ASSERT_NE(sim.control("delay " + slowId + " " + std::to_string(c.delayMs)).find("\"ok\":true"), std::string::npos);
    ASSERT_TRUE(ask(slow));
    if (c.moveOn) ASSERT_TRUE(ask(next));
    ASSERT_TRUE(waitUntil([&] { return log_.has(c.before); }, 20000)) << log_.calls.join(' ').toStdString();
    ASSERT_TRUE(waitUntil([&] { return answered.contains(slow->loginHandle); }, 20000))
        << "the first camera's answer never came; " << log_.calls.join(' ').toStdString();
    // What the window does with the answer it did just now (the handler
    // above hears it after the window).
    EXPECT_FALSE(log_.has(slowOpen)) << "the answer opened its camera's dialog: " << log_.calls.join(' ').toStdString();
    EXPECT_EQ(log_.count("rcOpen:" + keyText(next.get())), c.moveOn ? 1 : 0) << log_.calls.join(' ').toStdString();
    sim.control("delay " + slowId + " 0");
  }
}

// The user asks a slow camera for its configuration twice, from a pane's
// menu: the window awaits the second request only. The first request's
// late answer is not the second's: the dialog opens on the answer that
// names the request the window awaits (the pane's call noted the identity
// the SDK gave it; the camera echoes it).
TEST_F(RemoteConfigLate, AskedTwiceTheDialogOpensOnTheSecondRequestsAnswer) {
  ASSERT_NO_FATAL_FAILURE(startTwoCameras("RT"));
  CallLog* log = &log_;
  int answeredAtOpen = -1;
  MainWindow::setRemoteConfigFactory([&, log](QWidget*, ORV_DEV_INFO* dev, int) -> RemoteConfigDialogIf* {
    log->add("rcOpen", keyText(dev));
    answeredAtOpen = answered.count(slow->loginHandle);
    return new NotingRemoteConfig(log, keyText(dev), nullptr);
  });
  ASSERT_NE(sim.control("delay " + slowId + " 1500").find("\"ok\":true"), std::string::npos);
  const auto askFromPane = [&] {
    const int rc = paneCommands().locGetConfig(slow->loginHandle, 300, 0, -1);
    send(EVENT_REMOTE_CONFIG_CHANNEL, -1, rc < 0 ? 0 : payloadParam(slow.get()));
    return rc >= 0;
  };
  ASSERT_TRUE(askFromPane());
  ASSERT_TRUE(askFromPane());
  ASSERT_TRUE(waitUntil([&] { return answered.count(slow->loginHandle) == 2; }, 20000))
      << "answers: " << answered.count(slow->loginHandle) << "; " << log_.calls.join(' ').toStdString();
  EXPECT_EQ(log_.count("rcOpen:" + keyText(slow.get())), 1) << log_.calls.join(' ').toStdString();
  EXPECT_EQ(answeredAtOpen, 1) << "the dialog opened on the first request's answer";
  sim.control("delay " + slowId + " 0");
}

}  // namespace
