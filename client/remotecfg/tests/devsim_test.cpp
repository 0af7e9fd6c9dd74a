// The remote configuration against devsim, opened the way the program opens
// it: the device list's GET 300 goes to a devsim camera and the main window,
// told of it, opens the registered dialog on its answer. The dialog sends its
// opening requests, asks for the capability list it does not hold yet, files
// its tree from devsim's real answer and shows its first page.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "dialog_support.h"
#include "dialog_walk.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "devsim_suite.h"
#include "hub_fixture.h"     // client/mainwindow/tests
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "device/answer_router.h"
#include "remotecfg/remote_cfg_data.h"

using namespace rct;

namespace {

class RemoteConfigDevsim : public rcwalk::DevsimSuite<RemoteConfigDevsim> {
 public:
  static constexpr const char* kPassword = "pw-rc";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device",
                            "id=CAM1,type=camera,remote-config=1,caps=audio_support,main=320x180,sub=256x144,password-file=" + pwFile,
                            "--device",
                            "id=NVR1,type=nvr,channels=4,remote-config=1,main=320x180,sub=256x144,audio=none,password-file=" +
                                pwFile,
                            "--device",
                            "id=BAT1,type=camera,battery=1,sleep-after=3600000,remote-config=1,main=320x180,sub=256x144,"
                            "audio=none,password-file=" + pwFile};
  }
  static constexpr bool kClearFactories = false;

 protected:
  int login(const std::string& id) {
    const long long before = sim->stat(id, "logins_ok");
    const int h = OL_Loc_LoginEx("127.0.0.1", sim->port(id), "admin", "pw-rc", 0, "", 0);
    EXPECT_GT(h, 0);
    // devsim counts the login before its answer reaches the client.
    EXPECT_TRUE(waitUntil([&] { return sim->stat(id, "logins_ok") > before && OL_Loc_IsLoggedIn(h) == 1; }, 10000));
    handles.push_back(h);
    DeviceCapabilityCache::getInstance()->handleMap.remove(h);  // a handle an earlier case used
    return h;
  }

  // Asks the device for its remote configuration as the device list does and
  // runs `whileOpen` on the dialog the main window opens, every 20 ms, until
  // it returns true (then the dialog is closed) or 15 s pass.
  bool openAndWatch(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& whileOpen) {
    bool done = false, seen = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dlg = qobject_cast<RemoteConfigSetting*>(QApplication::activeModalWidget());
      if (!dlg || done) return;
      seen = true;
      const bool ok = whileOpen(dlg);
      if (ok || clock.elapsed() > 15000) {
        done = true;
        result = ok;
        dlg->onCloseBtnClick();
      }
    });
    poll.start();
    EXPECT_EQ(rcwalk::askForRemoteConfig(dev), 0);
    const bool finished = waitUntil([&] { return done; }, 20000);
    poll.stop();
    EXPECT_TRUE(seen) << "no remote configuration dialog opened";
    return finished && result;
  }

  bool result = false;
};

void saveShot(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w->grab().save(dir + "/" + name);
}

}  // namespace

TEST_F(RemoteConfigDevsim, CameraOpensFromTheMainWindowAndShowsItsFirstPage) {
  const int h = login("CAM1");
  DevInfoPtr cam = addRecord(QString("127.0.0.1:%1").arg(sim->port("CAM1")), DEV_KIND_LOCAL, h);
  fitText(cam->devName, "Front door");
  // The dialog's pictures come from the program's skin folder.
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  QStringList tree;
  const bool ok = openAndWatch(cam.get(), [&](RemoteConfigSetting* dlg) {
    tree = treeLines(*dlg);
    RemoteCfgData* store = RemoteCfgData::getInstance();
    // The cloud host answer (GET 315) and the device type (command 1030)
    // came back and were routed; the capability list (1020) filed the tree.
    const bool answered = store->p2pConfig.SyncTime == "1" && store->ipcType.DefaultIP == "127.0.0.1";
    const bool filed = dlg->isFiled(105) && dlg->isFiled(304);
    if (!answered || !filed || dlg->shownPage() != dlg->page(100)) return false;
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_camera.png");
    return true;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok) << tree.join(" | ").toStdString();
  EXPECT_EQ(tree, QStringList({
                      "Network Setup: Network Status, Ethernet Setup, Cloudhost Config, MediaStream Setup, GB28181 Setup",
                      "Media Setup: Video Capture, Time and Title, Video Encode, Picture Capture, Audio Capture, "
                      "Audio Encode, Privacy Mask, Media Info",
                      "Smart Analyze: IO Input Alarm, Motion Alarm, Humanoid detection",
                      "System Setup: Account manage , Time Setup, Devices Language, Log Setup, System Maintain, "
                      "Regular Maintain, Device Info",
                  }));
  EXPECT_TRUE(DeviceCapabilityCache::getInstance()->getCapability(cam.get()).timezone_halfhour);
  EXPECT_FALSE(w_->remoteConfigOpen());
}

TEST_F(RemoteConfigDevsim, NvrAndItsChannelFromTheNvrsCapabilityList) {
  const int h = login("NVR1");
  DevInfoPtr nvr = addRecord(QString("127.0.0.1:%1").arg(sim->port("NVR1")), DEV_KIND_LOCAL_NVR, h, 4);
  const QStringList expected = {
      "Network Setup: Network Status, Ethernet Setup, MediaStream Setup, GB28181 Setup",
      "Media Setup: Video Capture, Time and Title, Video Encode, Media Info",
      "Smart Analyze: Motion Alarm",
      "System Setup: Account manage , Time Setup, Devices Language, Log Setup, System Maintain, Regular Maintain, "
      "Device Info",
  };
  QStringList tree;
  EXPECT_TRUE(openAndWatch(nvr.get(), [&](RemoteConfigSetting* dlg) {
    tree = treeLines(*dlg);
    return dlg->isFiled(111);
  })) << tree.join(" | ").toStdString();
  EXPECT_EQ(tree, expected);
  // A channel of the NVR shares its login and so its capability record: its
  // dialog files the same pages without asking again.
  Requests rq;
  DevInfoPtr channel = makeDevInfo();
  channel->type = DEV_KIND_LOCAL_NVR;
  channel->loginHandle = h;
  channel->channelNo = 2;
  fitText(channel->key, fieldText(nvr->key).toUtf8().constData());  // a channel record shares its NVR's key
  RemoteConfigSetting dlg(nullptr, channel.get(), 1);
  dlg.init(channel.get(), 1);
  EXPECT_EQ(treeLines(dlg), expected);
  EXPECT_EQ(dlg.titleText(), "Remote Config [Ball-Channel]");
  // The Network Status page asks for the status (1026) on the dialog's own channel, -1.
  EXPECT_EQ(rq.lines, QStringList({"get 315 ch1", "cmd 1030 ch-1", "cmd 1026 ch-1"}));
}

// What devsim answers for the codes the parsers read, through the real
// request layer: each answer parses into the store.
TEST_F(RemoteConfigDevsim, DevsimAnswersEveryParsedCode) {
  const int h = login("CAM1");
  DevInfoPtr cam = addRecord(QString("127.0.0.1:%1").arg(sim->port("CAM1")), DEV_KIND_LOCAL, h);
  std::map<int, QByteArray> answers;
  AnswerSubscription all = AnswerRouter::instance().subscribe(QString(), {}, [&](const DeviceAnswer& a) {
    if (a.loginHandle == h) answers[a.code] = a.text;
  });
  RemoteCfgRequest* rq = RemoteCfgRequest::getInstance();
  for (int code : {305, 315, 316, 600, 1300}) EXPECT_EQ(rq->getConfig(cam.get(), code, nullptr, -1), 0);
  for (int code : {1026, 1031}) EXPECT_EQ(rq->sendCommand(cam.get(), code, 0, "", -1), 0);
  EXPECT_EQ(rq->sendIotCommand(cam.get(), 1520, 0, nullptr, -1), 0);
  EXPECT_EQ(rq->sendHardwareCommand(cam.get(), 1201, 0, nullptr), 0);
  const std::vector<int> codes = {305, 315, 316, 600, 1026, 1031, 1201, 1300, 1520};
  ASSERT_TRUE(waitUntil([&] { return answers.size() >= codes.size(); }, 10000)) << answers.size();
  RemoteCfgData* store = RemoteCfgData::getInstance();
  for (int code : codes) EXPECT_EQ(store->parseResponse(answers[code].constData(), code), 0) << code;
  EXPECT_EQ(store->lanConfig.IPAddress, "127.0.0.1");
  EXPECT_EQ(store->lanConfig.DHCP, "STATIC") << "the status answer (1026) came last";
  EXPECT_EQ(store->sipPlatformConfig.ServerPort, QString("5060"));
  EXPECT_EQ(store->mediaStreamConfig.RTPPacketSize, "1400");
  EXPECT_EQ(store->videoCap.CapList, "320*180,H264,0,2048,256,8192,25,1,25,0,1;256*144,H264,1,512,64,2048,25,1,25,0,1;");
  EXPECT_EQ(store->hardwareConfig.HWVersion, "HW-sim");
  EXPECT_EQ(store->lightConfig.LightVal, 50);
  EXPECT_EQ(store->iotLightConfig.DefIotLightVal, 50);
  MediaConfigInfo media;
  EXPECT_EQ(rq->getConfig(cam.get(), 500, nullptr, -1), 0);
  ASSERT_TRUE(waitUntil([&] { return answers.count(500) > 0; }, 10000));
  EXPECT_EQ(store->dealMediaPrivateHideConfigXml(answers[500].constData(), &media), 0);
  EXPECT_EQ(media.m_mResolution, QByteArray("320*180"));
  EXPECT_EQ(media.m_Enable_audio, QByteArray("1"));
}

// A battery camera reached by address falls asleep while its configuration
// is open: its login is answered asleep from then on, and the page asked next
// says it sleeps, in the low-power text, not that the device did not answer
// (told after the answer's deadline, about 25 s).
TEST_F(RemoteConfigDevsim, APageOfABatteryCameraThatFellAsleepSaysItSleeps) {
  const int h = login("BAT1");
  DevInfoPtr cam = addRecord(QString("127.0.0.1:%1").arg(sim->port("BAT1")), DEV_KIND_LOCAL, h);
  cam->devIsOnline = 1;
  bool slept = false, selected = false;
  QString seen;
  const bool ok = openAndWatch(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!slept) {
      // Opened and read while awake.
      if (!dlg->isFiled(105) || dlg->shownPage() != dlg->page(100)) return false;
      slept = true;
      EXPECT_NE(sim->control("sleep BAT1").find("\"ok\":true"), std::string::npos);
      return false;
    }
    // Its next login is answered asleep.
    if (!(cam->feature & DEV_FEATURE_SUPER_LOW_POWER)) return false;
    if (!selected) {
      // Another page of those it filed, which reads its settings anew.
      for (int id : {101, 105, 301, 302, 304})
        if (!selected && dlg->isFiled(id)) selected = dlg->selectPage(id);
      return false;
    }
    ZEL_Wait_Widge* wait = dlg->waitPage();
    if (dlg->shownPage() != wait || !wait->failureShown()) return false;
    seen = wait->waitText();
    return true;
  });
  EXPECT_TRUE(slept) << "the dialog was not read while awake";
  EXPECT_TRUE(ok) << "slept " << slept << ", marked asleep " << ((cam->feature & DEV_FEATURE_SUPER_LOW_POWER) != 0)
                  << ", page selected " << selected << ", told '" << seen.toStdString() << "'";
  EXPECT_TRUE(seen.contains("has entered a low power state")) << seen.toStdString();
  EXPECT_FALSE(seen.contains("did not answer")) << seen.toStdString();
}
