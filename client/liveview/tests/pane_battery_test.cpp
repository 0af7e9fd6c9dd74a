// The live pane with a battery camera behind the cloud: cloudsim's relay
// directory points the camera's cloud ID at a sleeping devsim battery
// camera, and cloudsim's wake calls reach it. The cloud calls the camera
// online (its word lags the camera's), so the pane asks for the stream and
// the camera answers that it sleeps. The same camera taken for one on mains
// power, with the directory pointing where nothing answers, is a cloud
// camera that is not reached. The cases of the wait's network message run
// on both panes, Direct3D and OpenGL (under the X display of the run).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include "cloud_fixture.h"  // platform/orvalink/tests
#include "clienttesting/device_records.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "liveview/video_form.h"
#include "liveview/video_form_d3d.h"
#include "orvalink/orvalink.h"
#include "pane_test_support.h"

using namespace pt;

namespace {

QPointer<QWidget> g_answeredPane;

// The AUX answers as the client core and the main window hand them on: a
// watch's start to the live manager, then a repaint of the device's pane.
int coreAux(int type, const char* data, int length) {
  if (type != OL_AUX_STREAM_START) return 0;
  const int rc = VideoManagement::onStreamStartInfo(data, length);
  QMetaObject::invokeMethod(qApp, [] {
    if (g_answeredPane) g_answeredPane->repaint();
  }, Qt::QueuedConnection);
  return rc;
}

class PaneBatteryTest : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    oltest::fastSettings();
    ASSERT_TRUE(dir.isValid());
    g_appDirPath = dir.path();
    const std::string pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=BAT1,battery=1,sleep-after=600000,wake-delay=500,password-file=" + pw +
                                           ",main=256x144,sub=256x144,audio=none"}));
    ASSERT_NE(sim.control("sleep BAT1").find("\"ok\":true"), std::string::npos);
    startCloud();
    // The seed's camera 1001 is a battery camera with its 4G link up, and
    // the cloud lists it online.
    const std::string directory = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("BAT1")) +
                                  ",\"simControl\":" + std::to_string(sim.controlPort) + ",\"simId\":\"BAT1\"}}";
    ASSERT_EQ(cloud.Post("/_control/directory", directory).status, 200);
    ASSERT_EQ(cloud.Post("/_control/device/online", R"({"devId":"1001","online":1})").status, 200);
    OL_SetAuxResponseCallBack(&coreAux);
    OL_SetWatchDataCallBack(&VideoManagement::funWatchDataCallBack);
    signIn();
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);
    // The core's wake request, made as the core makes it.
    LivePane::setCloudWake([](const QList<int>& ids, QString& msg) {
      QJsonArray list;
      for (int id : ids) list.append(id);
      const cloudtest::Answer a =
          cloudtest::request(OL_HTTP_POST, OL_MODE_BUSINESS, "/kalmora-member-device/device/wake/low/power",
                             QJsonDocument(QJsonObject{{"devIds", list}}).toJson(QJsonDocument::Compact).toStdString());
      msg = QString::fromStdString(a.text);
      return a.present ? 200 : a.rc;
    });
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    bat = clienttesting::cloudCamera("1001", "SN1001", "Door");
    bat->feature = DEV_FEATURE_BATTERY;
    bat->onlineStatus4g = 1;
    bat->devIsOnline = 1;  // the cloud's word
    bat->isVrnCard = 0;
    ASSERT_FALSE(isLowPowerDeviceSleeping(bat.get())) << "the cloud's word leaves no cause to wake it";
    ASSERT_EQ(registry.addDevInfo("1001", bat), 0);
    if (openGL()) {
      auto *form = new VideoForm(nullptr, 0);
      paneWidget.reset(form);
      pane = form;
      messageLabel = form->messageLabel;
      hasPicture = [form] { return form->isRealPlaying(); };
    } else {
      auto *form = new VideoForm_D3D(nullptr, 0);
      paneWidget.reset(form);
      pane = form;
      messageLabel = form->messageLabel;
      hasPicture = [form] { return form->isRealPlaying(); };
    }
    pane->setGrid(&grid);
    paneWidget->resize(320, 240);
    paneWidget->show();
    grid.panes.push_back(pane);
    g_answeredPane = paneWidget.get();
  }
  // The pane of the case: OpenGL, or Direct3D.
  virtual bool openGL() const { return false; }
  void TearDown() override {
    if (pane) pane->stopRealPlay(1);
    paneWidget.reset();
    pane = nullptr;
    QThreadPool::globalInstance()->waitForDone(20000);
    LivePane::setCloudWake(nullptr);
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    OL_SetWatchDataCallBack(nullptr);
    CloudFixture::TearDown();
    sim.stop();
    g_appDirPath.clear();
  }

  std::string power() {
    const std::string s = sim.control("power BAT1");
    return orvalink::wire::Json::parse(s.data(), s.size()).getString("state");
  }
  int wakesAsked() {
    const auto a = cloud.Get("/_control/cloud");
    return QJsonDocument::fromJson(QByteArray::fromStdString(a.body)).object().value("wakes").toArray().size();
  }
  int directoryAsks() {
    const auto a = cloud.Get("/_control/requests?path=/kalmora-relay/relay/device/address");
    return QJsonDocument::fromJson(QByteArray::fromStdString(a.body)).object().value("requests").toArray().size();
  }
  // What the pane came to within ms: it plays, or it gave up with a text.
  // Every message the renderer's wait showed meanwhile is kept in toldOnTheWay.
  std::string outcome(int ms) {
    toldOnTheWay.clear();
    const bool ended = waitUntil([&] {
      const QString told = networkMessage();
      if (!told.isEmpty() && !toldOnTheWay.contains(told)) toldOnTheWay << told;
      return hasPicture() || !pane->isRealPlay();
    }, ms);
    if (!ended)
      return "still waiting after " + std::to_string(ms) + " ms (the camera " + power() + ", " +
             std::to_string(wakesAsked()) + " wake requests, " + std::to_string(directoryAsks()) +
             " directory requests, stream result " + std::to_string(bat->stream[0].iRealPlayResult) + ")";
    return hasPicture() ? "plays" : "stopped: " + pane->monitorMessageLabel()->text().toStdString();
  }
  // What the renderer's wait shows over the pane (empty: nothing).
  QString networkMessage() const { return messageLabel->isVisible() ? messageLabel->text() : QString(); }

  QTemporaryDir dir;
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  FakeGrid grid;
  DevInfoPtr bat;
  std::unique_ptr<QWidget> paneWidget;
  LivePane *pane = nullptr;
  QLabel *messageLabel = nullptr;
  std::function<bool()> hasPicture;
  QStringList toldOnTheWay;
};

}  // namespace

// The camera answers the stream asleep: the pane wakes it and plays, also
// when it wakes only after the second wake attempt (6 s in). The pane span
// without end, asking the directory every 10 s and never sending a wake.
TEST_F(PaneBatteryTest, ACameraTheCloudCallsOnlineButThatSleepsIsWokenAndPlays) {
  const struct {
    const char* name;
    int wakeDelayMs;
  } cases[] = {{"wakes at once", 500}, {"wakes late", 9000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(sim.control("wake-delay BAT1 " + std::to_string(c.wakeDelayMs)).find("\"ok\":true"), std::string::npos);
    ASSERT_EQ(pane->startRealPlay(bat.get(), 0), 0);
    // Within the wake's bound (the third attempt gives up 36 s in).
    EXPECT_EQ(outcome(34000), "plays");
    EXPECT_EQ(power(), "awake");
    EXPECT_GE(wakesAsked(), 1);
    // The wake ends with the stream: no failure follows.
    EXPECT_TRUE(waitUntil([&] { return bat->wakeState == 2; }, 2000)) << "wake state " << bat->wakeState;
    EXPECT_FALSE(pane->wakeTimer()->isActive());
    EXPECT_EQ(bat->devIsOnline, 1);
    // Put to sleep again for the next case, the pane stopped first.
    ASSERT_EQ(pane->stopRealPlay(1), 0);
    ASSERT_NE(sim.control("sleep BAT1").find("\"ok\":true"), std::string::npos);
    ASSERT_EQ(power(), "asleep");
  }
}

// A camera that does not wake: the pane gives up within the bound and says
// so, without asking for the stream after that; once the camera can wake, the
// pane opens it again. While it is woken the pane says nothing of the
// network (the wait's message came at 20 s, before the wake's own word at
// 36 s, and is untrue of a camera that sleeps).
TEST_F(PaneBatteryTest, ACameraThatDoesNotWakeIsToldWithinTheBoundAndOpensAgainLater) {
  ASSERT_NE(sim.control("never-wakes BAT1 on").find("\"ok\":true"), std::string::npos);
  ASSERT_EQ(pane->startRealPlay(bat.get(), 0), 0);
  EXPECT_EQ(outcome(45000), "stopped: Device wake up failure");
  EXPECT_TRUE(toldOnTheWay.isEmpty()) << "told while woken: " << toldOnTheWay.join(" | ").toStdString();
  EXPECT_EQ(bat->wakeState, 3);
  EXPECT_EQ(wakesAsked(), 4) << "a wake request on each of the three attempts, and the SDK's wake call on the first";
  EXPECT_EQ(bat->stream[0].iStreamHandle, 0) << "the stream request ended with the pane's play";
  const int asked = directoryAsks();
  QTest::qWait(1500);
  EXPECT_EQ(directoryAsks(), asked) << "the directory is asked after the pane gave up";

  ASSERT_NE(sim.control("never-wakes BAT1 off").find("\"ok\":true"), std::string::npos);
  ASSERT_EQ(pane->startRealPlay(bat.get(), 0), 0);
  EXPECT_EQ(outcome(34000), "plays");
  EXPECT_TRUE(pane->monitorMessageLabel()->isHidden());
}

// A pane that is not drawn (another page of the grid shown) when the camera
// answers asleep wakes nothing and asks nothing more while it is not seen;
// shown, it wakes the camera and plays.
TEST_F(PaneBatteryTest, APaneNotDrawnWakesTheCameraOnceShown) {
  paneWidget->hide();
  ASSERT_EQ(pane->startRealPlay(bat.get(), 0), 0);
  ASSERT_TRUE(waitUntil([&] { return bat->stream[0].iRealPlayResult == -304; }, 10000))
      << "stream result " << bat->stream[0].iRealPlayResult;
  const int asked = directoryAsks();
  QTest::qWait(2500);
  EXPECT_EQ(wakesAsked(), 0);
  EXPECT_EQ(directoryAsks(), asked);
  EXPECT_EQ(power(), "asleep");
  paneWidget->show();
  EXPECT_EQ(outcome(34000), "plays");
  EXPECT_EQ(power(), "awake");
}

// A cloud camera on mains power that the cloud calls online but that is not
// reached: the pane goes on asking for it every 10 s and says, as the
// renderer's wait does after 20 s, "Play failed, the current network is not
// strong"; reached again, it plays and the message goes. Each new ask began
// the wait anew: the pane spun without a word for as long as it asked.
TEST_F(PaneBatteryTest, ACloudCameraThatIsNotReachedIsToldWhileThePaneAsksAgain) {
  bat->feature = 0;  // not a battery camera: nothing to wake
  ASSERT_EQ(cloud.Post("/_control/directory", R"({"1001":{"host":"127.0.0.1","port":1}})").status, 200);
  ASSERT_EQ(pane->startRealPlay(bat.get(), 0), 0);
  const QString text = "Play failed, the current network is not strong";
  EXPECT_TRUE(waitUntil([&] { return networkMessage() == text; }, 26000))
      << "the pane says '" << messageLabel->text().toStdString() << "' after " << directoryAsks()
      << " directory requests, stream result " << bat->stream[0].iRealPlayResult;
  EXPECT_TRUE(pane->isRealPlay()) << "the pane goes on asking";
  EXPECT_EQ(wakesAsked(), 0);

  ASSERT_NE(sim.control("wake BAT1").find("\"ok\":true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return power() == "awake"; }, 10000));
  const std::string directory = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("BAT1")) + "}}";
  ASSERT_EQ(cloud.Post("/_control/directory", directory).status, 200);
  EXPECT_EQ(outcome(25000), "plays");
  EXPECT_TRUE(waitUntil([&] { return messageLabel->isHidden(); }, 3000))
      << "the pane plays under '" << messageLabel->text().toStdString() << "'";
}

class PaneBatteryBothKinds : public PaneBatteryTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool openGL() const override { return GetParam(); }
};

// A camera the pane does not know yet for a battery camera (its record says
// nothing of a battery until the cloud's list says so), not reached: the
// wait says after 20 s that the network is weak, as of any camera. Then its
// record is a battery camera's and it is reached and answers that it sleeps:
// as the wake starts, the message goes, and none shows while it is woken,
// until it plays. The message stayed over the pane through the wake; the
// OpenGL pane's wake was never tried.
TEST_P(PaneBatteryBothKinds, ANetworkMessageToldBeforeTheCameraWasKnownToSleepGoesWhenTheWakeStarts) {
  ASSERT_NE(sim.control("wake-delay BAT1 6000").find("\"ok\":true"), std::string::npos);
  bat->feature = 0;
  ASSERT_EQ(cloud.Post("/_control/directory", R"({"1001":{"host":"127.0.0.1","port":1}})").status, 200);
  ASSERT_EQ(pane->startRealPlay(bat.get(), 0), 0);
  const QString text = "Play failed, the current network is not strong";
  ASSERT_TRUE(waitUntil([&] { return networkMessage() == text; }, 26000))
      << "the pane says '" << messageLabel->text().toStdString() << "', stream result "
      << bat->stream[0].iRealPlayResult;
  EXPECT_EQ(wakesAsked(), 0) << "nothing told it sleeps yet";

  bat->feature = DEV_FEATURE_BATTERY;  // the cloud's list: a battery camera
  const std::string directory = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("BAT1")) +
                                ",\"simControl\":" + std::to_string(sim.controlPort) + ",\"simId\":\"BAT1\"}}";
  ASSERT_EQ(cloud.Post("/_control/directory", directory).status, 200);
  // The next ask finds it asleep and the wake starts.
  ASSERT_TRUE(waitUntil([&] { return pane->wakeTimer() && pane->wakeTimer()->isActive(); }, 15000))
      << "no wake started; the camera " << power() << ", stream result " << bat->stream[0].iRealPlayResult;
  const QString atTheWake = networkMessage();
  EXPECT_EQ(atTheWake.toStdString(), "") << "the network message stayed as the wake started";
  EXPECT_EQ(outcome(34000), "plays");
  EXPECT_TRUE(toldOnTheWay.isEmpty()) << "told while woken: " << toldOnTheWay.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panes, PaneBatteryBothKinds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "OpenGL" : "Direct3D"; });
