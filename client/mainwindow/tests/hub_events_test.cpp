// The event hub: dispatch of each event type, payload hand-over, the closing
// guard, and the device events 1006, 1007 to 1009, 1023 to 1026.
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/module_signal_ctrl.h"
#include "device/sdk/sdk_calls.h"
#include "hub_fixture.h"

namespace {

using HubEvents = HubTest;

TEST(HubPayload, TheFirstParameterIsCarriedWhole) {
  // A pointer above 4 GiB, as heap pointers are on 64 bits.
  const quintptr high = static_cast<quintptr>(0x7ffd12345678ULL);
  KalmoraEvent e(EVENT_DEVICE_AUX_RESPONSE, static_cast<qint64>(high), 0);
  EXPECT_EQ(reinterpret_cast<quintptr>(eventPayload<TDevMessageInfo>(&e)), high);
  auto* real = new TDevMessageInfo();
  KalmoraEvent f(EVENT_DEVICE_AUX_RESPONSE, payloadParam(real), 0);
  EXPECT_EQ(eventPayload<TDevMessageInfo>(&f), real);
  delete real;
}

TEST_F(HubEvents, SimpleEventsReachTheirHandlers) {
  send(EVENT_REMOTE_CONFIG_CHANNEL, 2);
  EXPECT_EQ(w_->remoteConfigChannel(), 2);

  post(EVENT_SWITCH_PAGE, PAGE_SYS_SETTING);
  EXPECT_EQ(w_->currentPage(), PAGE_SYS_SETTING);
  EXPECT_TRUE(settings_->isVisibleTo(w_.get()));
  EXPECT_FALSE(live_->isVisibleTo(w_.get()));

  post(EVENT_PATROL_TICK, 0);
  EXPECT_FALSE(log_.has("patrolNext")) << "patrol ticks count only on the live view";
  post(EVENT_SWITCH_PAGE, PAGE_MAIN_VIEW);
  post(EVENT_PATROL_TICK, 0);
  EXPECT_TRUE(log_.has("patrolNext"));

  // Types addressed to other receivers change nothing here.
  for (int type : {EVENT_SPLIT_SCREEN, EVENT_SELECT_PANE, EVENT_FULL_SCREEN, EVENT_NAV_GROUP_HOVER, EVENT_CALL_PRESET}) {
    const int before = log_.calls.size();
    post(type, 0);
    EXPECT_EQ(log_.calls.size(), before) << type;
  }
}

TEST_F(HubEvents, EveryPatrolStepWalksTheEnabledScheme) {
  // The tree holds a camera, an NVR channel and a battery camera; the enabled
  // scheme holds only the camera. The first step and every later one walk
  // the scheme, never the whole tree.
  DevInfoPtr cam = addRecord("127.0.0.1:4101", 0);
  DevInfoPtr nvr = addRecord("127.0.0.1:4102", 1, 0, 4);
  DevInfoPtr battery = addRecord("127.0.0.1:4103", 0);
  live_->treeDevices = {cam.get(), nvr.get(), battery.get()};
  live_->schemeDevices = {cam.get()};
  post(EVENT_SWITCH_PAGE, PAGE_MAIN_VIEW);
  for (int step = 0; step < 3; ++step) post(EVENT_PATROL_TICK, 0);
  EXPECT_EQ(log_.count("patrolNext:127.0.0.1:4101"), 3);
  EXPECT_EQ(log_.calls.filter("patrolNext").size(), 3) << log_.calls.filter("patrolNext").join(' ').toStdString();
}

TEST_F(HubEvents, OnlineStatusAndGroupListsMarkAndStore) {
  post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
  EXPECT_TRUE(w_->cloudOnlineStatusKnown()) << "a failed query still counts as an answer";

  auto* ignored = new QJsonArray({QJsonObject{{"groupName", "Lost"}, {"seq", 9}}});
  post(EVENT_CLOUD_GROUPS, payloadParam(ignored), 0);
  EXPECT_TRUE(w_->cloudGroups().isEmpty()) << "param2 other than 1: ignored (and freed)";

  live_->cloudGroups = QStringList{"Home", "Old", ClientConfig::getInstance()->getDefaultGroupName()};
  auto* groups = new QJsonArray({QJsonObject{{"groupName", "Home"}, {"seq", 1}},
                                 QJsonObject{{"groupName", "Garden"}, {"seq", 2}},
                                 QJsonObject{{"groupName", ""}, {"seq", 3}}});
  post(EVENT_CLOUD_GROUPS, payloadParam(groups), 1);
  EXPECT_EQ(w_->cloudGroups().size(), 3);
  EXPECT_TRUE(log_.has("addGroupItem:Garden/2/cloud"));
  EXPECT_FALSE(log_.has("addGroupItem:/3/cloud")) << "a group without a name adds nothing";
  EXPECT_EQ(w_->staleCloudGroups(), QStringList{"Old"}) << "the default group never goes stale";
  EXPECT_TRUE(log_.has("sortGroupItems:cloud"));
  EXPECT_TRUE(log_.has("device.sortGroupItems"));
}

TEST_F(HubEvents, CloudOnlineStatusWakesSleepingDevicesOffTheGuiThread) {
  std::atomic<bool> onGuiThread{true};
  QThread* gui = QThread::currentThread();
  SdkLog* s = &sdk_;
  hubSdk().wakeLowPower = [s, gui, &onGuiThread](const char* id) {
    onGuiThread = QThread::currentThread() == gui;
    s->add(QString("wake %1").arg(id));
    return 0;
  };
  DevInfoPtr bat = addRecord("1003", DEV_KIND_CLOUD);
  reg_->setSerial(bat.get(), "SN1003");
  DevInfoPtr cam = addRecord("1001", DEV_KIND_CLOUD);
  reg_->setSerial(cam.get(), "SN1001");
  cam->devIsOnline = 0;
  // The cloud names the battery camera three times: it is woken once.
  auto* list = new QJsonArray({QJsonObject{{"devId", 1003}, {"devSn", "SN1003"}, {"onlineStatus4g", 0}},
                               QJsonObject{{"devId", 1001}, {"devSn", "SN1001"}, {"onlineStatus4g", 1}},
                               QJsonObject{{"devId", 1009}, {"devSn", "unknown"}, {"onlineStatus4g", 0}},
                               QJsonObject{{"devId", 1003}, {"devSn", "SN1003"}, {"onlineStatus4g", 0}},
                               QJsonObject{{"devId", 1003}, {"devSn", "SN1003"}, {"onlineStatus4g", 0}}});
  post(EVENT_CLOUD_ONLINE_STATUS, payloadParam(list), 1);
  EXPECT_EQ(cam->onlineStatus4g, 1);
  EXPECT_TRUE(log_.has("updateDeviceStatus:1003"));
  EXPECT_TRUE(waitUntil([this] { return sdk_.count("wake 1003") >= 1; }));
  // A later answer's wake-up starts after the first answer's.
  DevInfoPtr other = addRecord("1005", DEV_KIND_CLOUD);
  reg_->setSerial(other.get(), "SN1005");
  other->devIsOnline = 0;
  post(EVENT_CLOUD_ONLINE_STATUS,
       payloadParam(new QJsonArray({QJsonObject{{"devId", 1005}, {"devSn", "SN1005"}, {"onlineStatus4g", 0}}})), 1);
  EXPECT_TRUE(waitUntil([this] { return sdk_.count("wake 1005") == 1; }));
  EXPECT_EQ(sdk_.count("wake 1003"), 1) << "a device named again in one answer was woken again";
  EXPECT_FALSE(onGuiThread) << "the wake request never blocks the GUI thread";
  EXPECT_EQ(sdk_.count("wake 1001"), 0);
}

// An online-status entry reaches the account's device of its ID and serial
// only: not a device on the local network with that serial, nor another
// cloud device whose serial the entry gives.
TEST_F(HubEvents, CloudOnlineStatusReachesOnlyTheAccountsDeviceOfItsIdAndSerial) {
  DevInfoPtr lan = addRecord("10.0.0.7:6000", DEV_KIND_LOCAL);
  reg_->setSerial(lan.get(), "SN2001");
  DevInfoPtr other = addRecord("1006", DEV_KIND_CLOUD);
  reg_->setSerial(other.get(), "SN1006");
  DevInfoPtr bat = addRecord("1003", DEV_KIND_CLOUD);
  reg_->setSerial(bat.get(), "SN1003");
  for (const DevInfoPtr& d : {lan, other, bat}) d->devIsOnline = 0;
  auto* list = new QJsonArray({QJsonObject{{"devId", 2001}, {"devSn", "SN2001"}, {"onlineStatus4g", 1}},
                               QJsonObject{{"devId", 1005}, {"devSn", "SN1006"}, {"onlineStatus4g", 1}},
                               QJsonObject{{"devSn", "SN1006"}, {"onlineStatus4g", 1}},
                               QJsonObject{{"devId", "1003"}, {"devSn", "SN1003"}, {"onlineStatus4g", 1}}});
  post(EVENT_CLOUD_ONLINE_STATUS, payloadParam(list), 1);
  EXPECT_EQ(lan->onlineStatus4g, 0) << "a device on the local network took the account's status";
  EXPECT_EQ(other->onlineStatus4g, 0) << "another device took an entry by its serial";
  EXPECT_EQ(bat->onlineStatus4g, 1);
}

// A data plan reaches the account's device of its serial, not a device on
// the local network with the same serial.
TEST_F(HubEvents, ADataPlanReachesOnlyTheAccountsDevice) {
  DevInfoPtr lan = addRecord("10.0.0.7:6000", DEV_KIND_LOCAL);
  reg_->setSerial(lan.get(), "SN1003");
  DevInfoPtr cam = addRecord("1003", DEV_KIND_CLOUD);
  reg_->setSerial(cam.get(), "SN1003");
  DevInfoPtr lanOnly = addRecord("10.0.0.8:6000", DEV_KIND_LOCAL);
  reg_->setSerial(lanOnly.get(), "SN2002");
  for (const char* sn : {"SN1003", "SN2002"})
    w_->onCloudDeviceAuxResponse(
        cloudAnswer(AUX_4G_SERVICE, QByteArray(R"({"devSn":")") + sn + R"(","vaService":{"comboType":5,"remind":3}})"));
  EXPECT_EQ(cam->comboType, 5);
  EXPECT_EQ(lan->comboType, 0);
  EXPECT_EQ(lanOnly->comboType, 0);
}

// A purchase notice asks again for the data plan of the account's device of
// its serial only: a device on the local network with that serial is neither
// asked about nor marked as asked.
TEST_F(HubEvents, APurchaseNoticeAsksOnlyForTheAccountsDevice) {
  DevInfoPtr lan = addRecord("10.0.0.7:6000", DEV_KIND_LOCAL);
  reg_->setSerial(lan.get(), "SN1003");
  DevInfoPtr cam = addRecord("1003", DEV_KIND_CLOUD);
  reg_->setSerial(cam.get(), "SN1003");
  DevInfoPtr lanOnly = addRecord("10.0.0.8:6000", DEV_KIND_LOCAL);
  reg_->setSerial(lanOnly.get(), "SN2002");
  emit ModuleSignalCtrl::getInstance()->signalDevice4GPurchased("SN2002", QString());
  EXPECT_EQ(lanOnly->serviceQueryTime, 0) << "a device on the local network was taken for the account's";
  EXPECT_FALSE(g_clientFunction->queued4G().contains("SN2002"));
  emit ModuleSignalCtrl::getInstance()->signalDevice4GPurchased("SN1003", "1003");
  EXPECT_NE(cam->serviceQueryTime, 0);
  EXPECT_EQ(lan->serviceQueryTime, 0);
}

TEST_F(HubEvents, WhileClosingEveryEventIsDroppedAndItsPayloadFreed) {
  DevInfoPtr cam = addRecord("10.0.0.5", DEV_KIND_LOCAL, 41);
  // The shutdown raises the closing flag before anything else; events still
  // queued are then dropped (the sanitizer build checks that each is freed).
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_NVR_CHANNELS, payloadParam(devEvent(41, 4, nullptr)), 0));
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_DEVICE_AUX_RESPONSE,
                                                         payloadParam(devAnswer(41, 207, 0, "<x/>")), 0));
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_CLOUD_DEVICE_AUX_RESPONSE,
                                                         payloadParam(cloudAnswer(8240, "")), 0));
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_CLOUD_GROUPS, payloadParam(new QJsonArray()), 1));
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_DEVICES_ADDED, payloadParam(new ORV_DEV_INFO[2]), 2));
  auto* player = new TPlayerEventInfo();
  player->event = 9;
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_PLAYER_EXCEPTION, payloadParam(player), 0));
  QMetaObject::invokeMethod(w_.get(), "slotCloseApp", Q_ARG(bool, false), Q_ARG(QString, QString()));
  QCoreApplication::processEvents();
  EXPECT_TRUE(w_->isClosing());
  EXPECT_EQ(cam->devIsOnline, 0) << "the login event was not handled";
  EXPECT_FALSE(log_.has("box:Get aging time failed"));
  EXPECT_FALSE(log_.has("disableHardwareDecoding"));
  EXPECT_EQ(g_clientFunction, nullptr);
  reg_ = nullptr;
  // The close asked the event loop to end (QCoreApplication::exit), and with
  // no loop running that request stays: every later exec() of this process
  // (the dialogs of other tests) would return at once. A loop run and ended
  // here takes it.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

TEST_F(HubEvents, AddedDevicesAreRegisteredOnceAndTheArrayIsTheHubs) {
  auto* batch = new ORV_DEV_INFO[3];
  const char* keys[] = {"1001", "1002", "1001"};
  for (int i = 0; i < 3; ++i) {
    batch[i].type = DEV_KIND_CLOUD;
    fitText(batch[i].key, keys[i]);
    fitText(batch[i].devId, keys[i]);
    fitText(batch[i].groupName, "Home");
    fitText(batch[i].devName, QString("Cam %1").arg(i).toUtf8());
    batch[i].dbId = 70 + i;
  }
  send(EVENT_DEVICES_ADDED, payloadParam(batch), 3);  // the hub deletes the array
  ORV_DEV_INFO* first = nullptr;
  ASSERT_EQ(reg_->getDevInfo("1001", &first), 0);
  EXPECT_EQ(fieldText(first->devName), "Cam 2") << "a key already registered only takes the credentials and name";
  EXPECT_EQ(first->dbId, 70) << "the record keeps the database's own row id";
  EXPECT_EQ(log_.count("addDeviceItem:1001"), 1);
  EXPECT_EQ(log_.count("addDeviceItem:1002"), 1);
  EXPECT_TRUE(log_.has("addGroupItem:Home/65535/cloud"));
  EXPECT_TRUE(log_.has("resetPatrolPosition"));
  ASSERT_NE(Global::getInstance()->findDevice("1002"), nullptr) << "the playback registry knows it";

  log_.calls.clear();
  send(EVENT_DEVICES_ADDED, 0, 0);
  EXPECT_TRUE(log_.has("resetPatrolPosition")) << "a null array still resets the patrol position";
}

TEST_F(HubEvents, ALocalRecordRefusedByTheDatabaseIsNotAdded) {
  auto* batch = new ORV_DEV_INFO[1];
  batch[0].type = DEV_KIND_LOCAL;
  fitText(batch[0].key, "10.1.1.1");
  batch[0].dbState = -1;
  send(EVENT_DEVICES_ADDED, payloadParam(batch), 1);
  EXPECT_EQ(reg_->devInfo("10.1.1.1"), nullptr);
}

TEST_F(HubEvents, RemovingAnNvrRemovesItsChannelsFirstAndTheSdkForgetsOnlyTheNvr) {
  DevInfoPtr nvr = addRecord("1002", DEV_KIND_CLOUD_NVR, 0, 16);
  for (int c = 1; c <= 16; ++c) {
    DevInfoPtr ch = makeDevInfo();
    ch->type = DEV_KIND_CLOUD_NVR;
    ch->channelNo = c;
    const QString k = DeviceRegistry::channelMapKey("1002", c);
    fitText(ch->key, k.toUtf8());
    ASSERT_EQ(reg_->addDevInfo(k, ch), 0);
  }
  DevInfoPtr other = addRecord("1005", DEV_KIND_CLOUD);
  // The payload is the registry's own record, as the device list sends it; the
  // hub reads its key and never frees it.
  ORV_DEV_INFO* own = nvr.get();
  nvr.reset();
  send(EVENT_DEVICES_REMOVED, payloadParam(own), 1);
  EXPECT_EQ(reg_->count(), 1);
  EXPECT_NE(reg_->devInfo("1005"), nullptr);
  EXPECT_EQ(sdk_.take(), QStringList{"del 1002"});
  const int firstChannel = log_.indexOf("stopDevicePreview:1002-CH-1");
  ASSERT_GE(firstChannel, 0);
  EXPECT_LT(log_.indexOf("stopDevicePreview:1002-CH-16"), log_.indexOf("stopDevicePreview:1002"));
  EXPECT_TRUE(log_.has("treeDevicesRemoved:1002"));
  EXPECT_TRUE(log_.has("scheduleDeviceRemoved:1002-CH-7"));
  EXPECT_TRUE(log_.has("removeDeviceItem:1002"));
}

TEST_F(HubEvents, ADeviceShownInTwoPanesLeavesBothWhenRemoved) {
  DevInfoPtr cam = addRecord("1001", DEV_KIND_CLOUD);
  live_->panes = {{0, "1001"}, {3, "1001"}, {5, "1005"}};
  ORV_DEV_INFO* batch = new ORV_DEV_INFO[2];
  fitText(batch[0].key, "nowhere");
  batch[0].type = DEV_KIND_CLOUD;
  fitText(batch[1].key, "1001");
  batch[1].type = DEV_KIND_CLOUD;
  send(EVENT_DEVICES_REMOVED, payloadParam(batch), 2);
  delete[] batch;  // the sender's
  EXPECT_EQ(live_->panes.size(), 1) << "no pane keeps the removed record";
  EXPECT_EQ(live_->panes.value(5), "1005");
  EXPECT_EQ(reg_->devInfo("1001"), nullptr) << "a missing record does not stop the batch";
}

// A removal reaches the playback pages once the playback registry let go of
// the entries (so that they end a download or a search by ID, not by an entry
// a device added again could be), and the device management page at once.
TEST_F(HubEvents, ARemovalReachesThePlaybackAndManagePagesThroughTheirInterfaces) {
  DevInfoPtr cam = addRecord("10.1.1.5", DEV_KIND_LOCAL);
  DevInfoPtr kept = addRecord("10.1.1.6", DEV_KIND_LOCAL);
  Global::getInstance()->addDevice(cam.get());
  ASSERT_NE(Global::getInstance()->findDevice("10.1.1.5", false), nullptr);
  ORV_DEV_INFO* batch = new ORV_DEV_INFO[1];
  fitText(batch[0].key, "10.1.1.5");
  fitText(batch[0].devId, "10.1.1.5");
  batch[0].type = DEV_KIND_LOCAL;
  send(EVENT_DEVICES_REMOVED, payloadParam(batch), 1);
  delete[] batch;
  EXPECT_TRUE(log_.has("device.deviceRemoved:10.1.1.5")) << log_.calls.join('\n').toStdString();
  EXPECT_TRUE(log_.has("local.deviceRemoved:10.1.1.5"));
  const int told = log_.indexOf("dmDevicesRemoved:10.1.1.5");
  ASSERT_GE(told, 0) << "the device management page heard nothing";
  EXPECT_GT(told, log_.indexOf("removeDeviceItem:10.1.1.5")) << "told before the removal";
  EXPECT_EQ(reg_->devInfo("10.1.1.5"), nullptr);
  EXPECT_FALSE(log_.has("device.deviceRemoved:10.1.1.6"));
}

TEST_F(HubEvents, ChangedDevicesFollowTheirCopies) {
  DevInfoPtr cam = addRecord("1001", DEV_KIND_CLOUD);
  fitText(cam->devName, "Old");
  fitText(cam->groupName, "Home");
  fitText(cam->password, "pw");

  ORV_DEV_INFO* rename = new ORV_DEV_INFO[1];
  rename[0].type = DEV_KIND_CLOUD;
  fitText(rename[0].key, "1001");
  fitText(rename[0].devName, "New");
  fitText(rename[0].groupName, "Garden");
  fitText(rename[0].password, "pw");
  rename[0].rtspPort = cam->rtspPort;
  rename[0].devPort = cam->devPort;
  send(EVENT_DEVICES_CHANGED, payloadParam(rename), 1);
  EXPECT_EQ(fieldText(cam->devName), "New");
  EXPECT_EQ(fieldText(cam->groupName), "Garden");
  EXPECT_TRUE(log_.has("updateDeviceName:1001"));
  EXPECT_TRUE(log_.has("dmUpdateDeviceName:1001"));
  EXPECT_LT(log_.indexOf("removeDeviceItem:1001"), log_.indexOf("addDeviceItem:1001"));
  EXPECT_FALSE(log_.has("stopDevicePreview:1001")) << "name and group alone do not reconnect";

  log_.calls.clear();
  live_->panes = {{1, "1001"}, {2, "1001"}};
  fitText(rename[0].password, "changed");
  send(EVENT_DEVICES_CHANGED, payloadParam(rename), 1);
  delete[] rename;
  EXPECT_EQ(fieldText(cam->password), "changed");
  EXPECT_TRUE(live_->panes.isEmpty()) << "a new password stops every pane of the device";
}

TEST_F(HubEvents, AnAddressChangeRecreatesTheRecordUnderTheNewKey) {
  DevInfoPtr cam = addRecord("10.0.0.9", DEV_KIND_LOCAL, 0);
  fitText(cam->devName, "Door");
  fitText(cam->groupName, "Home");
  fitText(cam->user, "admin");
  ORV_DEV_INFO* change = new ORV_DEV_INFO[1];
  change[0].type = DEV_KIND_LOCAL;
  fitText(change[0].key, "10.0.0.9");
  fitText(change[0].devName, "Door");
  fitText(change[0].groupName, "Home");
  fitText(change[0].user, "admin");
  change[0].addressChanged = true;
  fitText(change[0].newAddress, "127.0.0.1");
  change[0].devPort = 1;
  send(EVENT_DEVICES_CHANGED, payloadParam(change), 1);
  delete[] change;
  EXPECT_EQ(reg_->devInfo("10.0.0.9"), nullptr);
  DevInfoPtr moved = reg_->devInfo("127.0.0.1");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(fieldText(moved->devName), "Door");
  EXPECT_EQ(fieldText(moved->groupName), "Home");
  EXPECT_EQ(moved->devPort, 1);
  EXPECT_TRUE(log_.has("addDeviceItem:127.0.0.1"));
}

TEST_F(HubEvents, ClearFunctionCodeMessages) {
  addRecord("10.0.0.7", DEV_KIND_LOCAL, 77);
  const struct {
    int result;
    const char* text;
  } cases[] = {{0, "Clear function code succeed"},
               {-1, "Clear function code failed"},
               {5, "The clear function is not supported"}};
  for (const auto& c : cases) {
    EXPECT_EQ(w_->onClearFuncCodeResult(77, c.result), c.result);
    EXPECT_TRUE(log_.has(QString("box:") + c.text)) << c.text;
  }
  log_.calls.clear();
  EXPECT_EQ(w_->onClearFuncCodeResult(78, 0), -1);
  EXPECT_TRUE(log_.calls.isEmpty());
}

// ---------------------------------------------------------------------------
// SDK device events (1006)

TEST_F(HubEvents, ALoginAsksTheDeviceForItsInformationInOrder) {
  struct Case {
    int kind;
    uint64_t feature;
    QString versionText;
    int runMode;
    QStringList expected;
  } cases[] = {
      {DEV_KIND_LOCAL, 1, "", 0, {"cmd 51 1030", "cmd 51 1019 empty", "cmd 51 1012 empty"}},
      {DEV_KIND_LOCAL, 0, "V1", 0, {"cmd 51 1030", "cmd 51 1019 empty"}},
      {DEV_KIND_LOCAL_NVR, 0, "", 0, {"getcfg 51 3803", "cmd 51 3000 empty", "cmd 51 1012 empty"}},
      {DEV_KIND_ONVIF, 0, "V1", 2, {"cmd 51 1030", "cmd 51 1019 empty", "cmd 51 1700 empty"}},
  };
  for (const Case& c : cases) {
    DevInfoPtr dev = addRecord("10.2.2.2", c.kind, 51, c.feature ? 2 : 0, c.feature);
    fitText(dev->versionText, c.versionText.toUtf8());
    g_runMode = c.runMode;
    sdk_.take();
    post(EVENT_NVR_CHANNELS, payloadParam(devEvent(51, 4, nullptr)));
    EXPECT_EQ(sdk_.take(), c.expected) << c.kind;
    EXPECT_EQ(dev->devIsOnline, 1);
    if (c.feature) EXPECT_EQ(dev->devChannelStates, "11");
    EXPECT_TRUE(log_.has("dmDeviceEvent:4"));
    reg_->delDevInfo("10.2.2.2");
  }
}

// The device layer's session can answer a login before the login call
// returns (a device on the same machine, the GUI thread held up): its
// answer then waits in the queue ahead of the login's own "not logged in
// yet". Each road that logs a device in shows it on line once its login was
// answered, and off line while the answer is still to come.
std::atomic<int> g_nextLogin{7100};
int loginAnsweredAtOnce(const OL_LOGIN_INFO*) {
  const int h = g_nextLogin++;
  funDevEventCallBack(h, 4, nullptr, nullptr);
  return h;
}
int loginRefusedAtOnce(const OL_LOGIN_INFO*) {
  const int h = g_nextLogin++;
  funDevEventCallBack(h, 31, "-1", nullptr);  // a wrong password
  return h;
}
int loginNotAnswered(const OL_LOGIN_INFO*) { return g_nextLogin++; }

TEST_F(HubEvents, EachLoginRoadShowsTheDeviceOnLineOnceItsLoginWasAnswered) {
  struct Road {
    const char* name;
    std::function<DevInfoPtr()> login;  // the record logged in
  } roads[] = {
      {"the login pass",
       [this] {
         DevInfoPtr d = addRecord("10.7.7.1", DEV_KIND_LOCAL);
         fitText(d->user, "admin");
         fitText(d->password, "pw");
         d->devPort = 5000;
         d->devIsOnline = 1;  // as the last session left it
         w_->onLoginTimer(true);
         return d;
       }},
      {"a device added",
       [this] {
         auto* batch = new ORV_DEV_INFO[1];
         batch[0].type = DEV_KIND_LOCAL;
         fitText(batch[0].key, "10.7.7.1");
         fitText(batch[0].user, "admin");
         fitText(batch[0].password, "pw");
         batch[0].devPort = 5000;
         send(EVENT_DEVICES_ADDED, payloadParam(batch), 1);
         return reg_->devInfo("10.7.7.1");
       }},
      {"a new address",
       [this] {
         addRecord("10.7.7.2", DEV_KIND_LOCAL);
         ORV_DEV_INFO change[1];
         change[0].type = DEV_KIND_LOCAL;
         fitText(change[0].key, "10.7.7.2");
         fitText(change[0].user, "admin");
         fitText(change[0].password, "pw");
         change[0].addressChanged = true;
         fitText(change[0].newAddress, "10.7.7.1");
         change[0].devPort = 5000;
         send(EVENT_DEVICES_CHANGED, payloadParam(change), 1);
         return reg_->devInfo("10.7.7.1");
       }},
  };
  for (const Road& road : roads) {
    const struct Answer {
      const char* what;
      int (*login)(const OL_LOGIN_INFO*);
      int online;  // what the device shows afterwards
    } answers[] = {{"logged in before the call returned", loginAnsweredAtOnce, 1},
                   {"refused before the call returned", loginRefusedAtOnce, 2},
                   {"not answered", loginNotAnswered, 0}};
    for (const Answer& answer : answers) {
      SCOPED_TRACE(std::string(road.name) + ", " + answer.what);
      OrvalinkCalls calls = defaultOrvalinkCalls();
      calls.locLogin = answer.login;
      setOrvalinkCalls(calls);
      DevInfoPtr dev = road.login();
      ASSERT_NE(dev, nullptr);
      ASSERT_GT(dev->loginHandle, 0);
      // Both the answer and the login's own record wait in the queue now.
      for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
      EXPECT_EQ(dev->devIsOnline, answer.online);
      resetSdkCalls();
      reg_->delDevInfo("10.7.7.1");
      reg_->delDevInfo("10.7.7.2");
    }
  }
}

TEST_F(HubEvents, DeviceEventTable) {
  DevInfoPtr cam = addRecord("10.3.3.3", DEV_KIND_LOCAL, 61, 2, DEV_FEATURE_MULTI_CHANNEL);
  struct Case {
    int code;
    const char* text;
    int stateBefore;
    int stateAfter;
    const char* states;
  } cases[] = {
      {31, "-301", 1, 2, "22"},  // wrong password
      {3, nullptr, 2, 2, "22"},  // a disconnection leaves a wrong password alone
      {5, nullptr, 1, 0, "00"},
      {4, nullptr, 0, 1, "11"},
      {31, "-104", 1, 2, "22"},  // locked for too many wrong passwords
      {31, nullptr, 1, 2, "22"},
      {31, "-304", 1, 0, "00"},  // asleep: off line, not a wrong password
      {31, "-304", 2, 0, "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + (c.text ? c.text : "-"));
    cam->devIsOnline = c.stateBefore;
    fitText(cam->versionText, "V9");
    post(EVENT_NVR_CHANNELS, payloadParam(devEvent(61, c.code, c.text)));
    EXPECT_EQ(cam->devIsOnline, c.stateAfter) << c.code;
    EXPECT_EQ(cam->devChannelStates, c.states) << c.code;
    if (c.stateAfter == 0) EXPECT_EQ(cam->versionText[0], '\0');
  }
  // Talk results go to the grid with their text (the talk-opened answer's is
  // the format the capture runs with; PTZ results reach the PTZ panel from
  // the answer router), and so does the loss of the connection, which ends
  // a talk under way.
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(61, 7, nullptr)));
  EXPECT_TRUE(log_.has("onDeviceTalkEvent:10.3.3.3/7"));
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(61, 6, "audiotype=0,samplerate=8000,bits=16,channels=1,")));
  EXPECT_TRUE(log_.has("onDeviceTalkEvent:10.3.3.3/6/audiotype=0,samplerate=8000,bits=16,channels=1,"));
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(61, 2, nullptr)));
  EXPECT_TRUE(log_.has("onDeviceTalkEvent:10.3.3.3/2"));
}

TEST_F(HubEvents, NvrChannelCountsAndStatesAreBounded) {
  DevInfoPtr nvr = addRecord("10.4.4.4", DEV_KIND_LOCAL_NVR, 62);
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(62, 50, "2147483647")));
  EXPECT_EQ(nvr->channelCount, MainWindow::kMaxChannels) << "a hostile count is bounded";
  EXPECT_NE(reg_->devInfo(DeviceRegistry::channelMapKey("10.4.4.4", MainWindow::kMaxChannels)), nullptr);
  EXPECT_EQ(reg_->devInfo(DeviceRegistry::channelMapKey("10.4.4.4", MainWindow::kMaxChannels + 1)), nullptr);
  EXPECT_EQ(nvr->devIsOnline, 1);

  DevInfoPtr nvr2 = addRecord("10.4.4.5", DEV_KIND_LOCAL_NVR, 63);
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(63, 50, nullptr)));
  EXPECT_EQ(nvr2->channelCount, 0) << "a count event without its text changes no channel";
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(63, 50, "4")));
  EXPECT_EQ(nvr2->channelCount, 4);
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(63, 51, "1010")));
  EXPECT_EQ(nvr2->devChannelStates, "1010");
  EXPECT_EQ(reg_->devInfo("10.4.4.5-CH-3")->devIsOnline, 1);
  EXPECT_EQ(reg_->devInfo("10.4.4.5-CH-4")->devIsOnline, 0);
  log_.calls.clear();
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(63, 51, "1010")));
  EXPECT_FALSE(log_.has("refreshChannelItems:10.4.4.5")) << "unchanged states only log";
}

TEST_F(HubEvents, CapabilityChangesAskForBothListsAndCloudDevicesAreNotHandled) {
  addRecord("10.5.5.5", DEV_KIND_LOCAL, 64);
  for (int value : {48, 50, 47}) {
    auto* e = new TDevEventInfo();
    e->loginHandle = 64;
    e->eventCode = 23;
    char* block = new char[168]();
    std::memcpy(block + 28, &value, sizeof value);
    e->data = block;
    post(EVENT_NVR_CHANNELS, payloadParam(e));
  }
  EXPECT_EQ(sdk_.take(), (QStringList{"cmd 64 1020", "cmd 64 1800", "cmd 64 1020", "cmd 64 1800"}));

  addRecord("1009", DEV_KIND_CLOUD, 65);
  EXPECT_EQ(w_->onNvrChannelsEvent(devEvent(65, 4, nullptr)), -3);
  EXPECT_EQ(w_->onNvrChannelsEvent(devEvent(99, 4, nullptr)), -2);
  EXPECT_EQ(w_->onNvrChannelsEvent(nullptr), -1);
}

TEST_F(HubEvents, ADecoderFailureTurnsHardwareDecodingOff) {
  auto* player = new TPlayerEventInfo();
  player->event = 9;
  post(EVENT_PLAYER_EXCEPTION, payloadParam(player));
  EXPECT_TRUE(log_.has("disableHardwareDecoding"));
  EXPECT_TRUE(log_.has("onDecoderFailure:9"));
  log_.calls.clear();
  auto* other = new TPlayerEventInfo();
  other->event = 3;
  post(EVENT_PLAYER_EXCEPTION, payloadParam(other));
  EXPECT_TRUE(log_.calls.isEmpty());
}

}  // namespace

namespace {

TEST_F(HubEvents, GroupRecordingWithAStrategyAndItsLimit) {
  QString offeredTitle;
  MainWindow::setListChoice([&offeredTitle](const QString& title, const QStringList& items, QString* chosen) {
    offeredTitle = title;
    *chosen = items.value(0);
    return true;
  });
  const QByteArray group = "Home";
  send(EVENT_GROUP_RECORD, payloadParam(group.constData()), 1);
  EXPECT_EQ(offeredTitle, "Strategy Choice");
  EXPECT_LT(log_.indexOf("onRecordScheduleToStop:S1"), log_.indexOf("selectStrategy:S1"));
  EXPECT_TRUE(log_.has("box:The device in the policy has reached the upper limit(20)")) << "25 devices, 20 added";

  send(EVENT_GROUP_RECORD, payloadParam(group.constData()), 0);
  EXPECT_TRUE(log_.has("stopGroupStrategies:Home"));

  log_.calls.clear();
  MainWindow::setListChoice([](const QString&, const QStringList&, QString*) { return false; });
  send(EVENT_GROUP_RECORD, payloadParam(group.constData()), 1);
  EXPECT_FALSE(log_.has("selectStrategy:S1")) << "a refused choice changes no strategy";
}

}  // namespace

namespace {

TEST_F(HubEvents, PayloadsStillQueuedWhenTheWindowGoesAreFreed) {
  // Checked by the sanitizer build: nothing of these may leak.
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_NVR_CHANNELS, payloadParam(devEvent(1, 2, "x")), 0));
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_CLOUD_DEVICE_AUX_RESPONSE,
                                                         payloadParam(cloudAnswer(8195, "[]")), 0));
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_CLOUD_ONLINE_STATUS, payloadParam(new QJsonArray()), 1));
  w_.reset();
  EXPECT_EQ(g_mainWindow.load(), nullptr);
}

}  // namespace

namespace {

// SDK threads go on calling back while the window closes. Every payload they
// make either reaches the window before its last flush or is freed by the
// callback; a post that slipped in after the flush would be lost with its
// payload (a leak in the sanitizer build) or read the freed window.
TEST_F(HubEvents, CallbacksRacingTheWindowsEndLoseNoPayload) {
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::vector<std::thread> sdk;
  for (int t = 0; t < 3; ++t) {
    sdk.emplace_back([&] {
      while (!stop.load()) {
        funDevEventCallBack(9000 + calls.load() % 7, 4, "x", nullptr);
        calls.fetch_add(1);
      }
    });
  }
  // The window handles what arrives, so its queue is short when it goes.
  EXPECT_TRUE(waitUntil([&] { return calls.load() > 3000; }, 20000));
  w_.reset();
  const int atEnd = calls.load();
  EXPECT_TRUE(waitUntil([&] { return calls.load() > atEnd + 300; }, 20000)) << "the callbacks stopped";
  stop = true;
  for (std::thread& t : sdk) t.join();
  EXPECT_EQ(g_mainWindow.load(), nullptr);
  QCoreApplication::processEvents();
}

}  // namespace
