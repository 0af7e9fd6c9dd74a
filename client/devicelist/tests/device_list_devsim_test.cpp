// The device list against devsim: a camera and a four-channel NVR logged in
// through the device layer; each maintenance entry of the menu reaches the
// simulated device; a picture of the panel with its menu open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTreeView>

#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "device_list_fixture.h"
#include "nvrconfig/nvr_config.h"
#include "orvalink/orvalink.h"

namespace {

class AlwaysYes : public dlt::FakePrompts {};

class DeviceListDevsim : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    g_appDirPath = home.path();
    ASSERT_EQ(cms_db_init((home.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    std::strcpy(g_localUserName, "admin");
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile("list-pass-29");
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x240,sub=176x144,fps=5,password-file=" + pw,
                           "--device", "id=NVR1,type=nvr,channels=4,main=320x240,sub=176x144,fps=5,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&registry);
    prompts = std::make_shared<AlwaysYes>();
    MainviewDeviceList::Services s;
    s.registry = &registry;
    s.grid = std::make_shared<dlt::FakeGrid>();
    s.prompts = prompts;
    s.eventTarget = &sink;
    s.runModeFlags = 0;
    list = std::make_unique<MainviewDeviceList>(nullptr, s);
    list->removeLoginRow(false);
    list->addGroupRow("Default", 65535, false);
    cam = addDevice("CAM1", "Front door", DEV_KIND_LOCAL, 0);
    nvr = addDevice("NVR1", "Yard NVR", DEV_KIND_LOCAL_NVR, 4);
  }
  void TearDown() override {
    list.reset();
    for (const DevInfoPtr& d : {cam, nvr})
      if (d) vm.logout(d.get());
    DeviceHost::instance().setRegistry(nullptr);
    OL_Cleanup();
    cms_db_uninit();
    g_appDirPath.clear();
  }

  DevInfoPtr addDevice(const char* id, const char* name, int kind, int channels) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, ("127.0.0.1:" + std::to_string(sim.port(id))).c_str());
    fitText(d->devId, id);
    fitText(d->devName, name);
    fitText(d->groupName, "Default");
    fitText(d->user, "admin");
    fitText(d->password, "list-pass-29");
    d->devPort = sim.port(id);
    d->channelCount = channels;
    d->devChannelStates = std::string(static_cast<size_t>(channels), '1');
    EXPECT_EQ(registry.addDevInfo(fieldText(d->key), d), 0);
    EXPECT_EQ(vm.login(d.get()), 0);
    EXPECT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(d->loginHandle) == 1; }, 10000));
    d->devIsOnline = 1;
    if (channels > 0) {
      registry.createChannelDevInfos(d.get());
      for (int c = 1; c <= channels; ++c) {
        ORV_DEV_INFO* ch = nullptr;
        registry.getDevInfoByDevIdAndChannel(id, c, &ch);
        if (!ch) continue;
        ch->devIsOnline = 1;
        ch->loginHandle = d->loginHandle;
      }
    }
    list->addDeviceRow(d.get());
    return d;
  }

  QTemporaryDir home;
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  dlt::EventSink sink;
  std::shared_ptr<AlwaysYes> prompts;
  std::unique_ptr<MainviewDeviceList> list;
  DevInfoPtr cam, nvr;
};

}  // namespace

TEST_F(DeviceListDevsim, TheTreeShowsTheNvrWithItsChannels) {
  QStandardItem* nvrRow = list->deviceItem(nvr.get());
  ASSERT_TRUE(nvrRow);
  EXPECT_EQ(nvrRow->rowCount(), 4);
  EXPECT_EQ(list->deviceItem(cam.get())->data(kIconNameRole).toString(), "icnOnline.png");
  EXPECT_EQ(nvrRow->child(0)->data(kIconNameRole).toString(), "icnOnline.png");
}

TEST_F(DeviceListDevsim, MaintenanceEntriesReachTheDevice) {
  // What each entry makes the device count: a restart or a reset, or the
  // read it sends, by its code (the NVR window's General page reads 2500,
  // the channel manager's list is 3803). Not the device's count of all its
  // commands: one still on its way when the count is taken (the NVR window
  // reads 2500 twice as it opens) would be taken for the next entry's.
  struct Case {
    const char* entry;
    const char* device;
    const char* counter;  // null: the GET of code
    int code;
    long long grows;
  } cases[] = {
      {"Reboot device", "CAM1", "reboots", 0, 1},
      {"Restore factory", "CAM1", "restores", 0, 1},
      {"Remote configuration", "NVR1", nullptr, 2500, 1},
      {"Video Manage", "NVR1", nullptr, 3803, 1},
  };
  // The NVR's remote configuration opens the grid's NVR window (here without
  // a modal loop), whose General page asks the NVR for its settings.
  CNVRConfig nvrWindow(nullptr);
  CNVRConfig::setExecHook([](CNVRConfig* w) {
    w->show();
    return 0;
  });
  struct HookReset {
    ~HookReset() { CNVRConfig::setExecHook(nullptr); }
  } hookReset;
  for (const Case& c : cases) {
    DevInfoPtr d = std::string(c.device) == "CAM1" ? cam : nvr;
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(d->loginHandle) == 1; }, 15000)) << c.entry;
    auto count = [&] { return c.counter ? sim.stat(c.device, c.counter) : sim.received(c.device, "get", c.code); };
    const long long before = count();
    const long long loginsBefore = sim.stat(c.device, "logins_ok");
    ASSERT_GE(before, 0) << c.entry;
    ASSERT_TRUE(list->triggerMenuEntry(list->deviceItem(d.get()), c.entry)) << c.entry;
    EXPECT_TRUE(waitUntil([&] { return count() >= before + c.grows; }, 10000))
        << c.entry << ": " << sim.control(std::string("received ") + c.device);
    const bool restarts = std::string(c.entry) == "Reboot device" || std::string(c.entry) == "Restore factory";
    if (std::string(c.entry) == "Restore factory") {
      // The restart follows the reset.
      EXPECT_TRUE(waitUntil([&] { return sim.stat("CAM1", "reboots") >= 2; }, 10000));
    }
    if (restarts) {
      // The next entry goes out only once the device is back: the device
      // layer logged in again after the restart (until then the old
      // connection may still look logged in and lose what is sent on it).
      EXPECT_TRUE(waitUntil([&] { return sim.stat(c.device, "logins_ok") > loginsBefore; }, 15000)) << c.entry;
    }
  }
}

TEST_F(DeviceListDevsim, APictureOfThePanelWithItsMenuOpen) {
  // A cloud group with a cloud camera, as the cloud's device list brings it.
  list->removeLoginRow(true);
  list->addGroupRow("Home", 1, true);
  DevInfoPtr cloudCam = makeDevInfo();
  cloudCam->type = DEV_KIND_CLOUD;
  fitText(cloudCam->key, "1001");
  fitText(cloudCam->devId, "1001");
  fitText(cloudCam->devName, "Garden camera");
  fitText(cloudCam->groupName, "Home");
  cloudCam->devIsOnline = 1;
  cloudCam->isBinder = 1;
  ASSERT_EQ(registry.addDevInfo("1001", cloudCam), 0);
  list->addDeviceRow(cloudCam.get());

  list->resize(260, 520);
  list->show();
  list->treeView()->expandAll();
  QApplication::processEvents();
  QStandardItem* row = list->deviceItem(nvr.get());
  const QRect r = list->treeView()->visualRect(row->index());
  std::unique_ptr<QMenu> menu(list->buildContextMenu(row));
  ASSERT_TRUE(menu);
  const QPoint at = list->treeView()->viewport()->mapTo(list.get(), r.center());
  menu->popup(list->mapToGlobal(at));
  QApplication::processEvents();
  waitUntil([&] { return menu->isVisible(); }, 2000);
  QImage shot(list->width() + menu->width() + 20, std::max(list->height(), at.y() + menu->height()) + 10,
              QImage::Format_RGB32);
  shot.fill(QColor(60, 60, 60));
  QPainter p(&shot);
  p.drawPixmap(0, 0, list->grab());
  p.drawPixmap(at.x(), at.y(), menu->grab());
  p.end();
  const QString out = qEnvironmentVariable("DEVICELIST_SHOT_DIR", QDir::tempPath());
  EXPECT_TRUE(shot.save(out + "/devicelist_menu.png"));
  EXPECT_EQ(menu->actions().size(), 7);
  menu->hide();
}
