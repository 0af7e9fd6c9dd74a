#pragma once
// The device playback window against the local cloud and devsim: the
// account's cloud camera 1001 is devsim's battery camera BAT1, asleep at the
// start, its recordings today ending at 01:30 and beginning again at 08:00.
#include "cloud_fixture.h"  // platform/orvalink/tests
#include "clienttesting/device_records.h"
#include "device_test_support.h"
#include "playback/record_wnd.h"

#include <QLabel>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

namespace pbtest {

using namespace dt;

inline int routeCloudAux(int type, const char *data, int length) {
  return OrvalinkImpl::onAuxResponse(type, data, length);
}

class RecordWndCloud : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    fastOrvalink();
    pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=BAT1,battery=1,sleep-after=60000,wake-delay=300,password-file=" + pw +
                                           ",main=320x180,sub=320x180,audio=none," + recordDays() + deviceKeys()}));
    sim.control("sleep BAT1");
    startCloud();
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("BAT1")) +
                            ",\"simControl\":" + std::to_string(sim.controlPort) + ",\"simId\":\"BAT1\"}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    signIn();
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);
    OL_SetAuxResponseCallBack(&routeCloudAux);
    // The client core's plain watch callback; choosing the cloud device in the
    // window hands the replay data to the playback module.
    OL_SetWatchDataCallBack(&VideoManagement::funWatchDataCallBack);

    ASSERT_TRUE(dataDir.isValid());
    g = Global::getInstance();
    g->setAppDir(dataDir.path().toStdString());
    ASSERT_EQ(cms_db_init(g->dbPath().c_str(), CMS_DB_MODE_CREATE), 0);
    g->init();
    DeviceHost::instance().setRegistry(&registry);
    rec = clienttesting::cloudCamera("1001", "SN1001", "Door");
    ASSERT_EQ(registry.addDevInfo("1001", rec), 0);
    wnd = std::make_unique<RecordWnd>();
    wnd->resize(1280, 800);
    wnd->show();
  }
  void TearDown() override {
    if (wnd) wnd->stopAllReplay();
    wnd.reset();
    OL_SetWatchDataCallBack(nullptr);
    OL_SetAuxResponseCallBack(nullptr);
    OL_StopAll();
    g->shutdown();
    OrvalinkImpl::getInstance()->uninit();
    g->setRecordWnd(nullptr);
    PlayManagement::getInstance()->stopAll();
    DeviceHost::instance().setRegistry(nullptr);
    CloudFixture::TearDown();
    sim.stop();
  }
  // The days the camera recorded (devsim's keys).
  virtual std::string recordDays() const { return "record-days=1"; }
  // More devsim keys of the camera (",key=value...").
  virtual std::string deviceKeys() const { return std::string(); }
  // How many downloads the camera was asked for, and how many it holds open, from its own count.
  int downloadCount(const char *what) {
    const std::string state = sim.control("download-state BAT1");
    const std::string key = std::string("\"") + what + "\":";
    const size_t at = state.find(key);
    return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + key.size());
  }
  QString progress() const { return wnd->downloadProgressLabel()->text(); }
  // The account's camera in the page's list, woken, the cloud calling it online.
  PlayerDevicePtr awakeCamera() {
    g->addDevice(rec.get());
    PlayerDevicePtr d = g->findDevice("1001");
    if (!d) {
      ADD_FAILURE() << "the camera is not in the page's list";
      return nullptr;
    }
    d->isBinder = 1;
    if (sim.control("wake BAT1").find("\"ok\":true") == std::string::npos ||
        !waitUntil([&] { return power() == "awake"; }, 10000)) {
      ADD_FAILURE() << "the camera did not wake: " << power();
      return nullptr;
    }
    d->online = true;
    return d;
  }
  std::string power() {
    const std::string s = sim.control("power BAT1");
    return orvalink::wire::Json::parse(s.data(), s.size()).getString("state");
  }

  oltest::Devsim sim;
  std::string pw;
  QTemporaryDir dataDir;
  std::shared_ptr<Global> g;
  DeviceRegistry registry;
  DevInfoPtr rec;
  std::unique_ptr<RecordWnd> wnd;
};

}  // namespace pbtest
