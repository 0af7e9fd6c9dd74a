#pragma once
// The device playback window against devsim: the playback module started on
// a temporary data folder, devsim with an NVR of four channels and a camera,
// devices logged in through the live manager and registered with the
// playback module, and the window itself.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "device/live/play_management.h"
#include "device_test_support.h"  // client/device/tests
#include "playback/my_calendar.h"
#include "playback/record_wnd.h"
#include "playback/time_line.h"

namespace rwtest {

using dt::settle;

inline qint64 todayAt(int h, int m, int s = 0) {
  return QDateTime(QDate::currentDate(), QTime(h, m, s)).toMSecsSinceEpoch();
}

// A manual clock for the seek follow-up.
struct FakeTick {
  qint64 now = 1000000;
};

class RecordWndDevsim : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::fastOrvalink();
    const std::string pw = dt::pwFile();
    ASSERT_TRUE(sim.start(devsimArgs(pw)));
    ASSERT_TRUE(dir.isValid());
    g = Global::getInstance();
    g->setAppDir(dir.path().toStdString());
    ASSERT_EQ(cms_db_init(g->dbPath().c_str(), CMS_DB_MODE_CREATE), 0);
    g->init();
    DeviceHost::instance().setRegistry(&registry);
    makeWindow();
  }
  // The simulated devices: small pictures without sound.
  virtual std::vector<std::string> devsimArgs(const std::string &pw) const {
    return {"--device", "id=NVR1,type=nvr,channels=4,sub=320x180,main=320x180,audio=none,password-file=" + pw,
            "--device", "id=CAM1,type=camera,sub=320x180,main=320x180,audio=none,password-file=" + pw};
  }
  // The window (again), in the render mode of the process at the time.
  void makeWindow() {
    if (wnd) wnd->stopAllReplay();
    wnd.reset();
    wnd = std::make_unique<RecordWnd>();
    wnd->resize(1280, 800);
    wnd->show();
    wnd->timing().downloadWaitMs = 0;
    wnd->setConfirmHandler([](const QString &) { return true; });
  }
  void TearDown() override {
    if (wnd) wnd->stopAllReplay();
    wnd.reset();
    g->shutdown();
    OrvalinkImpl::getInstance()->uninit();
    g->setRecordWnd(nullptr);
    OL_Cleanup();
    PlayManagement::getInstance()->stopAll();
    DeviceHost::instance().setRegistry(nullptr);
  }
  DevInfoPtr addLoggedIn(const char *id, int kind) {
    DevInfoPtr rec = dt::makeRecord(id, kind, sim.port(id), dt::devsimPassword());
    registry.addDevInfo(fieldText(rec->key), rec);
    vm.login(rec.get());
    g->addDevice(rec.get());
    records.push_back(rec);
    return rec;
  }
  // The NVR logged in, with its four channel entries online.
  void addNvr() {
    addLoggedIn("NVR1", DEV_KIND_LOCAL_NVR);
    ASSERT_TRUE(waitUntil([&] {
      PlayerDevicePtr c = g->findDevice("NVR1-CH-4");
      PlayerDevicePtr n = g->findDevice("NVR1");
      return c && n && n->online && c->online;
    }));
  }
  // CAM1 logged in and online; null when it did not come online.
  PlayerDevicePtr onlineCamera() {
    addLoggedIn("CAM1", DEV_KIND_LOCAL);
    PlayerDevicePtr cam;
    const bool online = waitUntil([&] {
      cam = g->findDevice("CAM1");
      return cam && cam->online;
    });
    return online ? cam : nullptr;
  }
  // Clicks the device and waits until its view shows its pictures.
  // A click on the device's row, then its first picture; a machine under load
  // may take long to decode it, and a wait that gives up says what it saw.
  ::testing::AssertionResult clickAndPlay(const PlayerDevicePtr &d, int timeoutMs = 30000) {
    wnd->clickDevice(d);
    if (waitUntil([&] { return d->playState.load() == 0 && d->pictureShown.load(); }, timeoutMs))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no picture within " << timeoutMs << " ms: play state "
                                         << d->playState.load() << ", picture shown " << d->pictureShown.load()
                                         << ", hint '" << wnd->hintText().toStdString() << "'";
  }

  // Checks "synchronous replay" in the control bar as the user does (a
  // click, when it is not checked yet).
  ::testing::AssertionResult turnSynchronousReplayOn() {
    auto *box = wnd->findChild<QCheckBox *>("checkBox_syn");
    if (!box) return ::testing::AssertionFailure() << "no synchronous replay box";
    if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    if (box->isChecked()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the box stays unchecked after a click";
  }

  oltest::Devsim sim;
  QTemporaryDir dir;
  std::shared_ptr<Global> g;
  DeviceRegistry registry;
  VideoManagement vm;
  std::vector<DevInfoPtr> records;
  std::unique_ptr<RecordWnd> wnd;
};

}  // namespace rwtest
