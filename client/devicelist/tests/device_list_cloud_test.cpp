// The device list against cloudsim, whose directory leads cloud device 1001 to
// a devsim PTZ camera: the camera's preset list comes back through the cloud
// control session and reaches the PTZ panel below the tree, as the main
// window hands it on; a cloud device renamed in the tree is renamed in the
// account.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>

#include <mutex>

#include "cloud_fixture.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/ptz_control.h"
#include "device_list_fixture.h"
#include "devname/dev_name_management.h"
#include "devsim_process.h"
#include "function/kalmora_client_function.h"
#include "function/websocket_client.h"
#include "nvrconfig/nvr_config.h"
#include "orvalink/wire.h"
#include "ostradb/cms_db.h"
#include "ptz/mainview_ptz_widget.h"
#include "ptz/ptz_preset_widget.h"
#include "ptz/ptz_texts.h"

namespace {

std::mutex g_m;
std::vector<QByteArray> g_ptzAnswers;

int onAux(int type, const char* data, int length) {
  if (type != OL_AUX_PTZ_ANSWER || !data) return 0;
  std::lock_guard<std::mutex> l(g_m);
  g_ptzAnswers.push_back(QByteArray(data, static_cast<int>(strnlen(data, static_cast<size_t>(length)))));
  return 0;
}

class DeviceListCloud : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    ASSERT_EQ(cms_db_init((home.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    std::strcpy(g_localUserName, "admin");
    std::strcpy(g_cloudUserName, "cloud");
    // The client core starts the SDK afresh: it comes before the SDK is
    // pointed at the local cloud.
    core = new KalmoraClientFunction(nullptr);
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=PCAM,type=camera,ptz=1,main=320x240,sub=176x144,fps=5,password-file=" + pw,
                           "--device", "id=CNVR,type=nvr,channels=4,main=176x144,sub=176x144,fps=5,password-file=" + pw}));
    startCloud();
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("PCAM")) +
                            "},\"1002\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CNVR")) + "}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    signIn();
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);
    OL_SetAuxResponseCallBack(&onAux);
    PtzRequestLog::instance().clear();

    DeviceHost::instance().setRegistry(&registry);
    grid = std::make_shared<dlt::FakeGrid>();
    prompts = std::make_shared<dlt::FakePrompts>();
    MainviewDeviceList::Services s;
    s.registry = &registry;
    s.grid = grid;
    s.prompts = prompts;
    s.eventTarget = &sink;
    s.runModeFlags = 0;
    list = std::make_unique<MainviewDeviceList>(nullptr, s);
    list->addGroupRow("Home", 1, true);
    cam = cloudDevice("1001", "Door");
  }
  void TearDown() override {
    list.reset();
    OL_SetAuxResponseCallBack(nullptr);
    OL_StopAll();
    delete core;
    DeviceHost::instance().setRegistry(nullptr);
    cloudtest::CloudFixture::TearDown();
    sim.stop();
    cms_db_uninit();
    std::lock_guard<std::mutex> l(g_m);
    g_ptzAnswers.clear();
  }

  DevInfoPtr cloudDevice(const char* id, const char* name, int kind = DEV_KIND_CLOUD) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, id);
    fitText(d->devId, id);
    fitText(d->devName, name);
    fitText(d->groupName, "Home");
    d->isBinder = 1;
    d->devIsOnline = 1;
    d->capIotPtzControl = true;
    EXPECT_EQ(registry.addDevInfo(id, d), 0);
    list->addDeviceRow(d.get());
    return d;
  }

  // A bound, online cloud NVR (the account's 1002) of four channels, with
  // its channel records; its row is the caller's to add.
  DevInfoPtr cloudNvr(const char* sn = "", const char* name = "") {
    DevInfoPtr nvr = makeDevInfo();
    nvr->type = DEV_KIND_CLOUD_NVR;
    fitText(nvr->key, "1002");
    fitText(nvr->devId, "1002");
    fitText(nvr->devSn, sn);
    fitText(nvr->devName, name);
    fitText(nvr->groupName, "Home");
    nvr->isBinder = 1;
    nvr->devIsOnline = 1;
    nvr->channelCount = 4;
    EXPECT_EQ(registry.addDevInfo("1002", nvr), 0);
    registry.createChannelDevInfos(nvr.get());
    return nvr;
  }

  // Hands the PTZ answers that arrived to the list as the main window does
  // with AUX answer 8197, until pred holds.
  bool pumpUntil(const std::function<bool()>& pred) {
    return waitUntil([&] {
      std::vector<QByteArray> got;
      {
        std::lock_guard<std::mutex> l(g_m);
        got.swap(g_ptzAnswers);
      }
      for (QByteArray& a : got) give(a);
      return pred();
    }, 10000);
  }
  void give(QByteArray text) {
    TDevMessageInfo m;
    m.code = OL_AUX_PTZ_ANSWER;
    m.text = text.data();
    list->onPtzResponse(&m, true);
  }

  QString cloudName(const char* id) {
    const cloudtest::Answer a = cloudtest::request(0, 1, "/kalmora-member-device/device/list", "current=1&size=100");
    cloudtest::J j(a.text);
    for (int i = 0; i < j.size("data.records"); ++i) {
      const std::string at = "data.records." + std::to_string(i);
      const cJSON* v = j.at(at + ".devId");
      const std::string devId = cJSON_IsNumber(v) ? std::to_string(v->valueint) : j.str(at + ".devId");
      if (devId == id) return QString::fromStdString(j.str(at + ".devName"));
    }
    return QString();
  }

  QTemporaryDir home;
  oltest::Devsim sim;
  DeviceRegistry registry;
  dlt::EventSink sink;
  std::shared_ptr<dlt::FakeGrid> grid;
  std::shared_ptr<dlt::FakePrompts> prompts;
  std::unique_ptr<MainviewDeviceList> list;
  KalmoraClientFunction* core = nullptr;
  DevInfoPtr cam;
};

TEST_F(DeviceListCloud, ACloudCamerasPresetListReachesThePanel) {
  // The camera keeps presets 3 and 8.
  PTZControl ptz;
  for (const char* p : {"3", "8"}) ASSERT_EQ(ptz.sendCommand(cam.get(), ptztext::setPreset(p).constData()), 0);
  auto presets = [&] {
    const std::string s = sim.control("ptz PCAM 0");
    return orvalink::wire::Json::parse(s.data(), s.size()).getString("presets");
  };
  ASSERT_TRUE(waitUntil([&] { return presets() == "3,8"; }, 10000)) << sim.control("ptz PCAM 0");

  // Its pane plays and is selected; the PTZ button asks for the lists.
  grid->playing = cam.get();
  list->ptzButton()->click();
  ASSERT_TRUE(list->ptzShown());
  MainviewPTZWidget* panel = list->ptzWidget();
  ASSERT_TRUE(pumpUntil([&] { return panel->presets().size() == 2; }));
  QStandardItemModel* rows = panel->presetPage()->model();
  ASSERT_EQ(rows->rowCount(), 2);
  EXPECT_EQ(rows->item(0)->text(), "Preset point:3");
  EXPECT_EQ(rows->item(1)->text(), "Preset point:8");

  // Another cloud camera's list is not this one's.
  give("<DevId>1002</DevId><GetPresetList>\n1^5^\n</GetPresetList>");
  EXPECT_EQ(panel->presets().size(), 2);
  // A cut answer without its closing tag is dropped whole.
  give("<DevId>1001<GetPresetList>\n1^5^\n</GetPresetList>");
  EXPECT_EQ(panel->presets().size(), 2);
}

TEST_F(DeviceListCloud, ACloudNvrChannelsListReachesThatChannelOnly) {
  DevInfoPtr nvr = cloudNvr();
  ORV_DEV_INFO* ch[5] = {};
  for (int c : {2, 3}) {
    registry.getDevInfo(DeviceRegistry::channelMapKey("1002", c), &ch[c]);
    ASSERT_NE(ch[c], nullptr);
    ch[c]->devIsOnline = 1;
    ch[c]->capIotPtzControl = true;
  }
  // Channel 3 keeps preset 4.
  PTZControl ptz;
  ASSERT_EQ(ptz.sendCommand(ch[3], ptztext::setPreset("4").constData()), 0);
  ASSERT_TRUE(waitUntil([&] {
    const std::string st = sim.control("ptz CNVR 2");
    return orvalink::wire::Json::parse(st.data(), st.size()).getString("presets") == "4";
  }, 10000)) << sim.control("ptz CNVR 2");

  // Channel 2 plays and asks; channel 3 is selected before its list comes.
  grid->playing = ch[2];
  list->ptzButton()->click();
  ASSERT_TRUE(list->ptzShown());
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard<std::mutex> l(g_m);
    return !g_ptzAnswers.empty();
  }, 10000));
  grid->playing = ch[3];
  list->updatePtzPanel(ch[3], true);
  MainviewPTZWidget* panel = list->ptzWidget();
  pumpUntil([] { return true; });
  EXPECT_TRUE(panel->presets().isEmpty()) << "channel 2's list shown for channel 3";
  list->requestPtzLists(ch[3]);
  ASSERT_TRUE(pumpUntil([&] { return panel->presets().size() == 1; }));
  EXPECT_EQ(panel->presetPage()->model()->item(0)->text(), "Preset point:4");
}

TEST_F(DeviceListCloud, ACloudDeviceRenamedInTheTreeIsRenamedInTheAccount) {
  // Where the core's cloud requests run.
  std::mutex m;
  QStringList onGui, offGui;
  KalmoraClientFunction::setRequestObserver([&](const char* path) {
    std::lock_guard<std::mutex> l(m);
    (QThread::currentThread() == qApp->thread() ? onGui : offGui) << QString::fromUtf8(path);
  });
  struct ObserverOff {
    ~ObserverOff() { KalmoraClientFunction::setRequestObserver(nullptr); }
  } observerOff;
  ASSERT_EQ(cloudName("1001"), "Door");
  // Asked on the worker: the item keeps its old name until the cloud renamed it.
  EXPECT_EQ(list->renameDevice(cam.get(), "Porch"), 1);
  EXPECT_STREQ(cam->devName, "Door");
  ASSERT_TRUE(pumpUntil([&] { return list->deviceItem(cam.get())->text() == "Porch"; }))
      << list->deviceItem(cam.get())->text().toStdString();
  EXPECT_EQ(cloudName("1001"), "Porch");
  EXPECT_STREQ(cam->devName, "Porch");
  ASSERT_FALSE(sink.types.empty());
  EXPECT_EQ(sink.types.back(), EVENT_DEVICES_CHANGED);

  // A device the account does not hold keeps its name and says why.
  DevInfoPtr stranger = cloudDevice("1009", "Shed");
  sink.types.clear();
  prompts->infos.clear();
  EXPECT_EQ(list->renameDevice(stranger.get(), "Barn"), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(pumpUntil([&] { return !prompts->infos.isEmpty(); })) << "the refusal never came";
  EXPECT_TRUE(prompts->infos.last().startsWith("Error|")) << prompts->infos.last().toStdString();
  EXPECT_STREQ(stranger->devName, "Shed");
  EXPECT_EQ(list->deviceItem(stranger.get())->text(), "Shed");
  EXPECT_TRUE(sink.types.empty());
  KalmoraClientFunction::setRequestObserver(nullptr);
  std::lock_guard<std::mutex> l(m);
  EXPECT_TRUE(onGui.isEmpty()) << "on the GUI thread: " << onGui.join(' ').toStdString();
  EXPECT_EQ(offGui.count("/kalmora-member-device/device/modify/name"), 2) << offGui.join(' ').toStdString();
}

// A cloud NVR's channel renamed in the tree is named in the account over the
// push link: the tree shows the new name, and the database keeps it, only
// once the cloud took it; a refusal, or a link that stays down until the
// answer is overdue, keeps the old name and says why.
TEST_F(DeviceListCloud, ACloudNvrChannelRenamedInTheTreeWaitsForTheCloud) {
  DevInfoPtr nvr = cloudNvr("SN1002", "Yard");
  list->addDeviceRow(nvr.get());
  ORV_DEV_INFO* ch = nullptr;
  registry.getDevInfo(DeviceRegistry::channelMapKey("1002", 1), &ch);
  ASSERT_NE(ch, nullptr);
  fitText(ch->devName, "Gate");
  WebSocketClient* link = core->webSocketClient();
  ASSERT_NE(link, nullptr);
  link->setAnswerTimeoutMs(500);
  // cloudsim serves the push link as plain WebSocket here.
  ASSERT_EQ(OL_SetCloudSetting("push.plain_ws", "1"), 0);
  struct PlainOff {
    ~PlainOff() { OL_SetCloudSetting("push.plain_ws", "0"); }
  } plainOff;
  auto stored = [&] {
    DbChannelName rows[8];
    int count = 8;
    if (cms_db_getNVRChannelName(g_cloudOwnerText, "1002", rows, &count) != 0) return QString("?");
    for (int i = 0; i < count; ++i)
      if (rows[i].channel == 1) return QString::fromUtf8(rows[i].name);
    return QString();
  };
  struct Row {
    const char* name;
    bool linkUp;
    int cloudCode;
    const char* typed;
    bool taken;
  };
  const Row rows[] = {
      {"the push link down until the answer is overdue", false, 200, "Drive", false},
      {"the cloud refuses", true, 500, "Porch", false},
      {"the cloud takes it", true, 200, "Garden", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(cloud.Post("/_control/push/config", "{\"modifyCode\":" + std::to_string(row.cloudCode) + "}").status, 200);
    if (row.linkUp && !link->isValid()) {
      QString msg;
      ASSERT_EQ(core->connectPushServer(msg), 200) << msg.toStdString();
      ASSERT_TRUE(waitUntil([&] { return link->isValid(); }, 10000))
          << "the push link never came up: " << link->lastUrl().toString(QUrl::RemoveQuery).toStdString() << " "
          << cloud.Get("/_control/push/clients").body;
    }
    ASSERT_EQ(link->isValid(), row.linkUp);
    const QString before = QString::fromUtf8(ch->devName);
    ASSERT_NE(list->deviceItem(ch), nullptr);
    const QString shown = list->deviceItem(ch)->text();
    prompts->infos.clear();
    EXPECT_EQ(list->renameDevice(ch, row.typed), 1) << "asked, not done";
    EXPECT_EQ(QString::fromUtf8(ch->devName), before) << "shown before the cloud answered";
    if (row.taken) {
      ASSERT_TRUE(waitUntil([&] { return QString::fromUtf8(ch->devName) == row.typed; }, 10000))
          << prompts->infos.join("; ").toStdString();
      EXPECT_EQ(stored(), row.typed);
      EXPECT_TRUE(prompts->infos.isEmpty()) << prompts->infos.join("; ").toStdString();
      EXPECT_EQ(list->deviceItem(ch)->text(), row.typed);
    } else {
      ASSERT_TRUE(waitUntil([&] { return !prompts->infos.isEmpty(); }, 10000)) << "the failure was never told";
      EXPECT_TRUE(prompts->infos.last().startsWith("Error|")) << prompts->infos.last().toStdString();
      EXPECT_EQ(QString::fromUtf8(ch->devName), before);
      EXPECT_EQ(list->deviceItem(ch)->text(), shown);
      EXPECT_NE(stored(), row.typed);
    }
  }
}

}  // namespace

namespace {

// The main window's part in a rename: the names it is sent (event 1009).
class NameSink : public QWidget {
 public:
  NameSink() { g_mainWindow = this; }
  ~NameSink() override {
    if (g_mainWindow.load() == this) g_mainWindow = nullptr;
  }
  QStringList names;

 protected:
  bool event(QEvent* e) override {
    if (static_cast<int>(e->type()) == EVENT_DEVICES_CHANGED) {
      auto* k = static_cast<KalmoraEvent*>(e);
      const ORV_DEV_INFO* rec = eventPayload<ORV_DEV_INFO>(k);
      for (int i = 0; rec && i < k->param2(); ++i) names << fieldText(rec[i].devName);
      return true;
    }
    return QWidget::event(e);
  }
};

// A cloud device's rename handed to the name synchronisation (its switch on)
// is asked of the cloud by an exchange that ends at once: the cloud's answer
// still renames the device in the client, and a refusal is told.
TEST_F(DeviceListCloud, ARenameHandedToTheNameSynchronisationTakesTheCloudsAnswer) {
  DevNameManagement* names = DevNameManagement::getInstance();
  ASSERT_FALSE(names->isSynEnabled());  // the camera's title is not written first
  NameSink mainWindow;
  struct HandlerReset {
    ~HandlerReset() { MainviewDeviceList::setRenameHandler(nullptr); }
  } handlerReset;
  MainviewDeviceList::setRenameHandler([names](ORV_DEV_INFO* dev, const QString& name) {
    names->renameDevice(dev, name);
    return true;
  });
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo("1001", cam), 0);
  ASSERT_EQ(cloudName("1001"), "Door");
  EXPECT_EQ(list->renameDevice(cam.get(), "Porch"), 1);
  // The exchange ended at once: its manager goes as the main loop lets it
  // (a wait here runs no deferred deletion).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(pumpUntil([&] { return mainWindow.names.contains("Porch"); }))
      << "the cloud's answer was never taken; the cloud holds " << cloudName("1001").toStdString();
  EXPECT_EQ(cloudName("1001"), "Porch");
  EXPECT_TRUE(prompts->infos.isEmpty()) << prompts->infos.join("; ").toStdString();

  // A device the account does not hold keeps its name and says why.
  DevInfoPtr stranger = cloudDevice("1009", "Shed");
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo("1009", stranger), 0);
  EXPECT_EQ(list->renameDevice(stranger.get(), "Barn"), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(pumpUntil([&] { return !prompts->infos.isEmpty(); })) << "the refusal never came";
  EXPECT_TRUE(prompts->infos.last().startsWith("Error|")) << prompts->infos.last().toStdString();
  EXPECT_FALSE(mainWindow.names.contains("Barn"));
  EXPECT_EQ(list->deviceItem(stranger.get())->text(), "Shed");
}

TEST_F(DeviceListCloud, MaintenanceEntriesReachCloudDevicesThroughTheCloud) {
  struct Engineer {
    int was = cloudEngineerStatus.exchange(1);
    ~Engineer() { cloudEngineerStatus = was; }
  } engineer;
  DevInfoPtr nvr = cloudDevice("1002", "Yard NVR", DEV_KIND_CLOUD_NVR);
  // A cloud NVR's remote configuration opens the grid's NVR window on its
  // Channel group (here without a modal loop), whose stream page asks the
  // NVR for channel 1's capability.
  nvr->channelCount = 4;
  registerNvrVideoPages();
  CNVRConfig nvrWindow(nullptr);
  CNVRConfig::setExecHook([](CNVRConfig* w) {
    w->show();
    return 0;
  });
  struct HookReset {
    ~HookReset() {
      CNVRConfig::setExecHook(nullptr);
      CNVRConfig::clearPageFactories();
    }
  } hookReset;
  // Each entry's request, counted by the device by its code (the camera's
  // configuration 300, the stream page's capability read of channel 1, which
  // travels as SET 2561, the channel manager's list 3803). Not the device's
  // count of all its commands: one still on its way when the count is taken
  // (the NVR window asks 2561 twice as it opens) would be taken for the next
  // entry's.
  struct Case {
    const DevInfoPtr& dev;
    const char* entry;
    const char* simDevice;
    const char* family;
    int code;
  } cases[] = {
      {cam, "Remote configuration", "PCAM", "get", 300},
      {nvr, "Remote configuration", "CNVR", "set", 2561},
      {nvr, "Video Manage", "CNVR", "get", 3803},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    QStandardItem* row = list->deviceItem(c.dev.get());
    ASSERT_TRUE(row);
    const long long before = sim.received(c.simDevice, c.family, c.code);
    ASSERT_GE(before, 0);
    ASSERT_TRUE(list->triggerMenuEntry(row, c.entry)) << list->menuEntries(row).join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return sim.received(c.simDevice, c.family, c.code) > before; }, 10000))
        << c.simDevice << ": " << sim.control(std::string("received ") + c.simDevice);
  }
  EXPECT_TRUE(prompts->infos.isEmpty()) << prompts->infos.join("; ").toStdString();
}

}  // namespace
