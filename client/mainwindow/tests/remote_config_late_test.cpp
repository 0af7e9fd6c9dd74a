// The remote configuration dialog against devsim: it opens on the device's
// network configuration, not on a refusal or a garbled answer (the user is
// told), and a network configuration that comes late, for an earlier
// request, leaves the dialog of the device asked for next alone.
#include <atomic>
#include <memory>
#include <string>

#include "device/answer_router.h"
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
    // The devices' sessions go before the devsim they talk to.
    DeviceRegistry::DevInfoPtrMap map;
    reg_->getDevInfoPtrMap(&map, false);
    for (const DevInfoPtr& d : map)
      if (d->loginHandle > 0) OL_Loc_Logout(d->loginHandle);
    HubTest::TearDown();
  }
  DevInfoPtr camera(int port) {
    const QString key = QStringLiteral("127.0.0.1:%1").arg(port);
    DevInfoPtr d = addRecord(key, DEV_KIND_LOCAL);
    d->devPort = port;
    fitText(d->user, QByteArray("admin"));
    fitText(d->password, QByteArray("late-pass"));
    return d;
  }
};

TEST_F(RemoteConfigLate, ALateAnswerLeavesTheOpenDialogAlone) {
  static std::atomic<int> run{0};
  const std::string tag = std::to_string(::getpid() % 1000) + "x" + std::to_string(run++);
  const std::string slowId = "RCS" + tag, nextId = "RCN" + tag;
  const std::string password = oltest::passwordFile("late-pass");
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=" + slowId + ",remote-config=1,password-file=" + password, "--device",
                         "id=" + nextId + ",remote-config=1,password-file=" + password}));
  DevInfoPtr slow = camera(sim.port(slowId));
  DevInfoPtr next = camera(sim.port(nextId));
  w_->onLoginTimer(false);
  ASSERT_TRUE(waitUntil([&] { return slow->devIsOnline == 1 && next->devIsOnline == 1; }, 20000))
      << "logged in: " << slow->devIsOnline << " " << next->devIsOnline;

  // Every network configuration that reaches the client, by login handle.
  QList<int> answered;
  AnswerSubscription heard = AnswerRouter::instance().subscribe(
      QString(), {300}, [&](const DeviceAnswer& a) { answered.append(a.loginHandle); });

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
  send(EVENT_REMOTE_CONFIG_CHANNEL, -1);
  ASSERT_GE(OL_Loc_GetConfig(slow->loginHandle, 300, 0, nullptr, 0, nullptr, -1), 0);
  send(EVENT_REMOTE_CONFIG_CHANNEL, -1);
  ASSERT_GE(OL_Loc_GetConfig(next->loginHandle, 300, 0, nullptr, 0, nullptr, -1), 0);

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


TEST_F(RemoteConfigLate, OpensOnTheNetworkConfigurationOnly) {
  static std::atomic<int> run{0};
  const std::string id = "RCA" + std::to_string(::getpid() % 1000) + "x" + std::to_string(run++);
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=" + id + ",remote-config=1,password-file=" + oltest::passwordFile("late-pass")}));
  DevInfoPtr cam = camera(sim.port(id));
  w_->onLoginTimer(false);
  ASSERT_TRUE(waitUntil([&] { return cam->devIsOnline == 1; }, 20000)) << "logged in: " << cam->devIsOnline;
  int answers = 0;
  AnswerSubscription heard =
      AnswerRouter::instance().subscribe(QString(), {300}, [&](const DeviceAnswer&) { ++answers; });
  CallLog* log = &log_;
  MainWindow::setRemoteConfigFactory([log](QWidget*, ORV_DEV_INFO* dev, int) -> RemoteConfigDialogIf* {
    log->add("rcOpen", keyText(dev));
    return new NotingRemoteConfig(log, keyText(dev), nullptr);
  });
  using Answer = oltest::Devsim::Answer;
  const struct Case {
    const char* name;
    Answer fault;
    bool opens;
  } cases[] = {
      {"refused", Answer::Refuse, false},
      {"garbled", Answer::Garble, false},
      {"answered", Answer::Off, true},
  };
  const QString told = QStringLiteral("box:The device did not send its configuration. Please try again.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.calls.clear();
    answers = 0;
    ASSERT_TRUE(sim.failAnswer(id, "get", 300, c.fault));
    send(EVENT_REMOTE_CONFIG_CHANNEL, -1);
    ASSERT_GE(OL_Loc_GetConfig(cam->loginHandle, 300, 0, nullptr, 0, nullptr, -1), 0);
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }, 20000)) << "no answer";
    EXPECT_EQ(log_.has("rcOpen:" + keyText(cam.get())), c.opens) << log_.calls.join(' ').toStdString();
    EXPECT_EQ(log_.has(told), !c.opens) << log_.calls.join(' ').toStdString();
  }
}

}  // namespace
