// A cloud camera configured by its cloud ID: cloudsim's directory points the
// ID at a devsim camera, the dialog's requests go out by ID, and the answers
// come back through the SDK's AUX callback led by <DevId>, handed to the
// dialog as the main window hands them (the capability list as the bare
// SystemConfigString value).
#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#include "cloud_fixture.h"    // platform/orvalink/tests
#include "devsim_process.h"   // platform/orvalink/tests
#include "dialog_support.h"
#include "remotecfg/remote_cfg_data.h"
#include "clienttesting/device_records.h"

using namespace rct;

namespace {

std::mutex g_answersMutex;
std::deque<std::pair<int, QByteArray>> g_answers;

int collect(int type, const char* data, int length) {
  std::lock_guard<std::mutex> l(g_answersMutex);
  g_answers.emplace_back(type, data ? QByteArray(data, static_cast<int>(strnlen(data, static_cast<size_t>(length))))
                                    : QByteArray());
  return 0;
}

class CloudRemoteConfig : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    {
      std::lock_guard<std::mutex> l(g_answersMutex);
      g_answers.clear();
    }
    pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=CCAM,type=camera,remote-config=1,caps=audio_support,main=320x180,"
                                       "sub=256x144,password-file=" + pw}));
    startCloud();
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CCAM")) + "}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    signIn();
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);
    OL_SetAuxResponseCallBack(&collect);
    RemoteCfgData::getInstance()->clear();
    DeviceCapabilityCache::getInstance()->cloudMap.remove(QStringLiteral("1001"));
  }
  void TearDown() override {
    OL_SetAuxResponseCallBack(nullptr);
    OL_StopAll();
    cloudtest::CloudFixture::TearDown();
    sim.stop();
    RemoteCfgData::getInstance()->clear();
    DeviceCapabilityCache::getInstance()->cloudMap.remove(QStringLiteral("1001"));
  }
  // Hands the collected answers to the dialog until pred holds (15 s at most).
  bool pump(RemoteConfigSetting& dlg, ORV_DEV_INFO* dev, const std::function<bool()>& pred) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
      if (t.elapsed() > 15000) return false;
      std::deque<std::pair<int, QByteArray>> batch;
      {
        std::lock_guard<std::mutex> l(g_answersMutex);
        batch.swap(g_answers);
      }
      for (const auto& a : batch) {
        const int end = a.second.indexOf("</DevId>");
        if (!a.second.startsWith("<DevId>") || end < 0) continue;
        const QByteArray text = a.second.mid(end + 8);
        if (a.first == 1020) {
          QDomDocument doc;
          doc.setContent(text);
          dlg.updateDeviceCapability(dev, doc.documentElement().attribute(QStringLiteral("SystemConfigString")));
        } else {
          dlg.onDeviceResponse(dev, text.constData(), a.first);
        }
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(5);
    }
    return true;
  }
  std::string pw;
  oltest::Devsim sim;
};

}  // namespace

TEST_F(CloudRemoteConfig, CloudCameraByIdFromOpeningToItsTree) {
  DevInfoPtr cam = clienttesting::onlineCloudCamera("1001", "Door");
  RemoteConfigSetting dlg(nullptr, cam.get(), -1);
  dlg.init(cam.get(), -1);  // GET 315, command 1030 and, without a record, command 1020, all by ID
  RemoteCfgData* store = RemoteCfgData::getInstance();
  const bool ok = pump(dlg, cam.get(), [&] {
    return dlg.isFiled(304) && store->p2pConfig.SyncTime == "1" && store->ipcType.DefaultIP == "127.0.0.1" &&
           dlg.shownPage() == dlg.page(100);  // the Network Status page once its status answer is in
  });
  EXPECT_TRUE(ok) << treeLines(dlg).join(" | ").toStdString();
  // A cloud camera offers neither the cloud host nor the stream access, audio
  // encoding, language or log pages.
  EXPECT_EQ(treeLines(dlg),
            QStringList({"Network Setup: Network Status, Ethernet Setup, GB28181 Setup",
                         "Media Setup: Video Capture, Time and Title, Video Encode, Picture Capture, Audio Capture, "
                         "Privacy Mask, Media Info",
                         "Smart Analyze: IO Input Alarm, Motion Alarm, Humanoid detection",
                         "System Setup: Account manage , Time Setup, System Maintain, Regular Maintain, Device Info"}));
  EXPECT_TRUE(DeviceCapabilityCache::getInstance()->cloudMap.contains(QStringLiteral("1001")));
  EXPECT_EQ(dlg.shownPage(), dlg.page(100));
}
