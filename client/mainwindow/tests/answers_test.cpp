// The main window's answers: those of devices reached by address (1010) and
// of cloud devices and the account (1018) that are its own, the views that
// follow the device records, online status, and the remote configuration
// dialog that opens on a network configuration (from the answer router).
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "core/module_signal_ctrl.h"
#include "device/answer_router.h"
#include "hub_fixture.h"

namespace {

// Adds nothing to HubTest, which supplies the window w_, the call log log_, the SDK record sdk_
// and the registry reg_; it only gives these tests their own suite name.
class Answers : public HubTest {};

// A remote configuration dialog that records what it gets.
class FakeRemoteConfig : public RemoteConfigDialogIf {
 public:
  explicit FakeRemoteConfig(CallLog* log) : m_log(log) {}
  CallLog* m_log;
  // Runs inside execDialog, so a test can send answers at the moment when the window has its
  // dialog open.
  std::function<void()> whileOpen;
  QWidget* widget() override { return &m_widget; }
  void initPages() override { m_log->add("rcInitPages"); }
  // Returns at once without an event loop of its own, so the test goes on as if the user had
  // closed the dialog.
  int execDialog() override {
    m_log->add("rcExec");
    if (whileOpen) whileOpen();
    return 0;
  }
  void updateDeviceCapability(ORV_DEV_INFO* d, const QString&) override { m_log->add("rcCapability", keyText(d)); }
  // Held by value, so the pointer from widget() is valid only as long as the fake itself.
  QWidget m_widget;
};

// Sends one answer per row and checks both the return value and the page log. For the aging time,
// either counter at 0 means success, while text that is not XML still returns 0 because the user
// is told in a box. The value -1 is for answers that cannot be used: a serial number under the
// wrong element or an unknown handle.
TEST_F(Answers, DeviceAnswerTable) {
  addRecord("10.6.6.6", DEV_KIND_LOCAL, 70);
  struct Case {
    int command;
    int result;
    const char* text;
    int expect;
    const char* effect;  // an entry of the page log, or "" for none
  } cases[] = {
      {207, 0, "<RESPONSE_PARAM TSENSOR_TIME=\"0\"/>", 0, "box:Aging time reset succeed"},
      {207, 0, "<RESPONSE_PARAM TSENSOR_TIME=\"5\" MAX_UPTIME=\"0\"/>", 0, "box:Aging time reset succeed"},
      {207, 0, "<RESPONSE_PARAM TSENSOR_TIME=\"5\"/>", 0, "box:Aging time reset failed"},
      {207, 0, "not xml", 0, "box:Get aging time failed"},
      {1001, 0, "<RESPONSE_PARAM/>", 0, "dmAuxResponse:1001"},
      {1030, 0, "<RESPONSE_PARAM/>", 0, "dmAuxResponse:1030"},
      {1019, 0, "<RESPONSE_PARAM SerialNumber=\"SN-NEW\"/>", 0, "updateDeviceId:SN-NEW/10.6.6.6"},
      {1019, 0, "<OTHER SerialNumber=\"x\"/>", -1, ""},
      {3000, 0, "<SystemInfo SerialNumber=\"SN-NVR\"/>", 0, "updateDeviceId:SN-NVR/10.6.6.6"},
      {1549, -1, "", 0, "box:Clear function code failed"},
      {207, 0, "<x/>", -1, ""},  // below: unknown handle
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    // Only the last row uses handle 99, which belongs to no record; a row added to the table must
    // therefore go before it.
    const int handle = (i + 1 == sizeof cases / sizeof cases[0]) ? 99 : 70;
    log_.calls.clear();
    EXPECT_EQ(w_->onDeviceAuxResponse(devAnswer(handle, c.command, c.result, c.text)), c.expect) << c.command;
    // An empty effect skips the log check, so those rows test the return value alone.
    if (*c.effect) EXPECT_TRUE(log_.has(c.effect)) << c.command << " " << c.effect << " " << log_.calls.join(' ').toStdString();
  }
  // The serial-number copy is cut to 31 bytes.
  log_.calls.clear();
  const QByteArray longSerial(40, 'S');
  w_->onDeviceAuxResponse(devAnswer(70, 1019, 0, ("<RESPONSE_PARAM SerialNumber=\"" + longSerial + "\"/>").constData()));
  EXPECT_TRUE(log_.has("updateDeviceId:" + QString(31, 'S') + "/10.6.6.6"));

  // Other codes are the pages' (the answer router's): nothing here.
  log_.calls.clear();
  // Even a failed result (-1) returns 0 here and must not bring up a message.
  EXPECT_EQ(w_->onDeviceAuxResponse(devAnswer(70, 3806, -1, "<RESPONSE_PARAM/>")), 0);
  EXPECT_TRUE(log_.calls.isEmpty()) << log_.calls.join(' ').toStdString();
}

TEST_F(Answers, FunctionCodesAndVersions) {
  DevInfoPtr cam = addRecord("10.7.7.7", DEV_KIND_LOCAL, 71);
  w_->onDeviceAuxResponse(devAnswer(71, 1700, 0, "<RESPONSE_PARAM FuncCode=\"A,,B\"/>"));
  // The empty entry between the two commas must survive; a split that skips empty parts would give
  // two codes instead of three.
  EXPECT_EQ(cam->funcCodes, (QStringList{"A", "", "B"}));
  // The device layer reads the version into the record; the list shows it.
  log_.calls.clear();
  // This goes through the router rather than straight to the window, because the record has to be
  // updated before the window refreshes its list. The text shown is FileSystemVersion, not
  // KernelVersion.
  AnswerRouter::instance().deliverDeviceAnswer(
      71, 1012, "<RESPONSE_PARAM KernelVersion=\"K\" FileSystemVersion=\"V2\" FileSystemIdentify=\"FS\"/>");
  EXPECT_EQ(fieldText(cam->versionText), "V2");
  EXPECT_TRUE(log_.has("updateDeviceVersion:10.7.7.7"));
  log_.calls.clear();
  AnswerRouter::instance().deliverDeviceAnswer(71, 1012, "<RESPONSE_PARAM KernelVersion=");
  EXPECT_FALSE(log_.has("updateDeviceVersion:10.7.7.7")) << "a garbled answer changed nothing";
}

// First checks the hint for each kind of result: 0, -1 with its own reason, and another failure
// code. Then it checks that the hint is held back while a remote configuration dialog runs and
// returns afterwards.
TEST_F(Answers, FactoryResetAnswersWithAndWithoutTheRemoteConfiguration) {
  DevInfoPtr cam = addRecord("10.8.8.8", DEV_KIND_LOCAL, 73);
  const struct {
    int result;
    const char* text;
    bool reboot;
  } cases[] = {{0, "Factory reset succeed", true},
               {-1, "Factory reset failed(Failed to get the serial number)", false},
               {3, "Factory reset failed", false}};
  for (const auto& c : cases) {
    log_.calls.clear();
    // take() empties the SDK record, so the count below covers this row only.
    sdk_.take();
    w_->onDeviceAuxResponse(devAnswer(73, 1206, c.result, ""));
    EXPECT_TRUE(log_.has(QString("showHint:") + c.text)) << c.text;
    EXPECT_EQ(sdk_.count("cmd 73 1007 empty"), c.reboot ? 1 : 0) << "only a reset device is rebooted";
  }

  // While a remote configuration dialog runs it shows the answer itself (it
  // hears it from the answer router); once it has closed the answers are the
  // hub's again.
  CallLog* log = &log_;
  FakeRemoteConfig* dlg = nullptr;
  MainWindow::setRemoteConfigFactory([&dlg, log](QWidget*, ORV_DEV_INFO*, int) {
    dlg = new FakeRemoteConfig(log);
    return dlg;
  });
  MainWindow* w = w_.get();
  bool sawOpen = false;
  MainWindow::setRemoteConfigFactory([&, log, w](QWidget*, ORV_DEV_INFO*, int) {
    dlg = new FakeRemoteConfig(log);
    // The reset answer arrives from within execDialog. The log is cleared just before it, so the
    // later check for a missing hint covers what happened from here on.
    dlg->whileOpen = [&, w]() {
      sawOpen = w->remoteConfigOpen();
      log->calls.clear();
      w->onDeviceAuxResponse(devAnswer(73, 1206, 0, ""));
    };
    return dlg;
  });
  // The event makes the window await this device's configuration. Without it the 300 answer on the
  // next line would open nothing.
  send(EVENT_REMOTE_CONFIG_CHANNEL, -1, payloadParam(cam.get()));
  AnswerRouter::instance().deliverDeviceAnswer(73, 300, "<RESPONSE_PARAM><NetworkConfig/></RESPONSE_PARAM>");
  EXPECT_TRUE(sawOpen);
  EXPECT_FALSE(w_->remoteConfigOpen()) << "the configuration counts as open only while it runs";
  EXPECT_FALSE(log_.has("showHint:Factory reset succeed"));
  log_.calls.clear();
  // The same answer as the one sent while the dialog was open; only the open state differs, so
  // that alone must decide whether the hint shows.
  w_->onDeviceAuxResponse(devAnswer(73, 1206, 0, ""));
  EXPECT_TRUE(log_.has("showHint:Factory reset succeed")) << "feedback is back after the dialog closed";
}

// Two answers lead to the same channel list request, 3803, but at different times: after 3811 it
// is delayed by a timer, after 3804 it leaves at once.
TEST_F(Answers, ChannelListRequestsAfterChangesWaitOnATimer) {
  addRecord("10.9.9.9", DEV_KIND_LOCAL_NVR, 74);
  QElapsedTimer clock;
  clock.start();
  w_->onDeviceAuxResponse(devAnswer(74, 3811, 0, ""));
  EXPECT_LT(clock.elapsed(), 150) << "the GUI thread does not sleep";
  // Nothing may have been sent yet; the request appears only once waitUntil lets the timer fire.
  EXPECT_EQ(sdk_.count("getcfg 74 3803"), 0);
  EXPECT_TRUE(waitUntil([this] { return sdk_.count("getcfg 74 3803") == 1; }));
  w_->onDeviceAuxResponse(devAnswer(74, 3804, 0, ""));
  // The count is cumulative: one request from the timer and one sent directly, with no wait in
  // between.
  EXPECT_EQ(sdk_.count("getcfg 74 3803"), 2);
}

// ---------------------------------------------------------------------------
// Cloud answers (1018)

TEST_F(Answers, CloudAnswersAreRoutedByType) {
  // Cloud answers carry no handle. The device is found by the id in the text, so the record's key
  // must be the same 1001.
  DevInfoPtr cam = addRecord("1001", DEV_KIND_CLOUD);
  cam->devIsOnline = 0;
  struct Case {
    int type;
    QByteArray text;
    const char* effect;
  } cases[] = {
      {AUX_WATCH_ANSWER, "1001", "repaintDevicePane:1001"},
      {8280, "1001", "replayDevicePane:1001"},
  };
  for (const Case& c : cases) {
    w_->onCloudDeviceAuxResponse(cloudAnswer(c.type, c.text));
    EXPECT_TRUE(log_.has(c.effect)) << c.type;
  }
  // Starting from 0, the states run 1, 0, 2, 1, 0, so each row is a real change and a handler that
  // did nothing would fail on it.
  const struct {
    int type;
    int state;
  } online[] = {{8202, 1}, {8205, 0}, {8215, 2}, {8208, 1}, {8209, 0}};
  for (const auto& o : online) {
    w_->onCloudDeviceAuxResponse(cloudAnswer(o.type, "1001"));
    EXPECT_EQ(cam->devIsOnline, o.state) << o.type;
    EXPECT_TRUE(cam->onlinePinned) << "a state the device reported pins it";
  }
  EXPECT_EQ(w_->onCloudDeviceAuxResponse(cloudAnswer(3804, "<x/>")), -1) << "no DevId";
}

TEST_F(Answers, AccountAnswersBeforeTheLiveViewArePending) {
  // The fixture has already built its pages by now, so it is torn down and set up again with the
  // flag off. The flag must be set before SetUp for the window to come up without a live view.
  createPages_ = false;
  TearDown();
  SetUp();
  EXPECT_EQ(w_->liveView(), nullptr);
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, "[1]"));
  // The second list replaces the first instead of being appended, while the share permission is
  // kept separately and does not disturb it.
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, "[2]"));
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_SHARE_PERMISSION, "[3]"));
  EXPECT_EQ(w_->pendingCloudDevList(), "[2]") << "only the last list is kept";
  EXPECT_EQ(w_->pendingSharePermission(), "[3]");
}

// Covers three cases in order: no session at all, a report from an earlier session, and a report
// on the current one. Only the last may ask the user, and the answer is passed on in
// signalCloseApp.
TEST_F(Answers, AnInvalidLoginRestartsOrEndsTheClient) {
  QSignalSpy close(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp);
  // The window is cut off from the signal so that it does not act on it during the test; the spy
  // still counts every emission.
  QObject::disconnect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, w_.get(), nullptr);
  int asked = 0;
  bool again = true;
  // Replaces the message box, so no user is needed: again is the answer given and asked counts how
  // often the question came up.
  MainWindow::setInvalidLoginBox([&](QWidget*) {
    ++asked;
    return again;
  });
  // Stamps the report with a session generation, which the window compares with the current one to
  // recognise late reports.
  auto ended = [](uint64_t generation) {
    TAuxResponseInfo* info = cloudAnswer(AUX_SESSION_ENDED, "");
    info->sessionGeneration = generation;
    return info;
  };
  // No session stands (signed out, or a sign-in the user left): the SDK's
  // word on the session it still held asks nothing.
  w_->onCloudDeviceAuxResponse(ended(g_clientFunction->sessionGeneration()));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(close.count(), 0);

  // A minimal token answer that is enough to make a session stand; its domain points at the local
  // machine.
  const QByteArray token = R"({"code":200,"msg":"ok","user_id":"1","access_token":"a","refresh_token":"r",)"
                           R"("expires_in":3600,"bizDomain":"http://127.0.0.1:1"})";
  QString scratch;
  ASSERT_EQ(g_clientFunction->parseTokenResponse(token.constData(), scratch), 0);
  ASSERT_TRUE(g_clientFunction->hasCloudSession());
  // Told in a session that ended since (the generation moved): dropped.
  w_->onCloudDeviceAuxResponse(ended(g_clientFunction->sessionGeneration() - 1));
  EXPECT_EQ(asked, 0);
  for (bool choice : {true, false}) {
    again = choice;
    // The generation is read afresh on each pass, so the report is a current one both times.
    w_->onCloudDeviceAuxResponse(ended(g_clientFunction->sessionGeneration()));
    ASSERT_EQ(close.count(), 1);
    // takeFirst() also empties the spy, which is why the count is 1 again on the second pass.
    EXPECT_EQ(close.takeFirst()[0].toBool(), choice) << "Login again restarts (777); otherwise the client ends";
  }
  // One question per pass of the loop; the two reports dropped earlier add none.
  EXPECT_EQ(asked, 2);
  // Leaves no session behind in the global client object.
  g_clientFunction->signOut();
}

// Walks through the answers that must not open the dialog before the one that does: nobody
// waiting, no NetworkConfig in the answer, and the wrong device. The log is not cleared in
// between, so each check for a missing rcExec also covers the steps before it.
TEST_F(Answers, RemoteConfigurationOpensOnlyWithANetworkAnswer) {
  DevInfoPtr cam = addRecord("1001", DEV_KIND_CLOUD, 0, 2, DEV_FEATURE_MULTI_CHANNEL);
  DevInfoPtr ch3 = addRecord("1001-CH-3", DEV_KIND_CLOUD);
  ch3->channelNo = 3;
  CallLog* log = &log_;
  MainWindow* w = w_.get();
  MainWindow::setRemoteConfigFactory([log, w](QWidget*, ORV_DEV_INFO* dev, int channel) {
    log->add("rcOpen", keyText(dev) + "/" + QString::number(channel));
    auto* d = new FakeRemoteConfig(log);
    // While the dialog runs, a network mode report and an empty account device list arrive. The
    // checks on NetWorkMode and the status updates further down depend on the first of them.
    d->whileOpen = [w]() {
      AnswerRouter::instance().deliverCloudAnswer(1112, "<DevId>1001</DevId><RESPONSE_PARAM NetWorkMode=\"2\"/>");
      w->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, "[]"));
    };
    return d;
  });
  AnswerRouter& router = AnswerRouter::instance();
  // A network configuration nobody awaits (the request did not leave)
  // opens nothing.
  send(EVENT_REMOTE_CONFIG_CHANNEL, 2, 0);
  router.deliverCloudAnswer(300, "<DevId>1001</DevId><RESPONSE_PARAM><NetworkConfig/></RESPONSE_PARAM>");
  EXPECT_FALSE(log_.has("rcExec")) << "a configuration nobody awaited opened the dialog";
  // The request is made for the channel record, yet the answer is expected under the id of its
  // device, 1001.
  send(EVENT_REMOTE_CONFIG_CHANNEL, 2, payloadParam(ch3.get()));
  router.deliverCloudAnswer(300, "<DevId>1001</DevId><RESPONSE_PARAM/>");
  EXPECT_FALSE(log_.has("rcExec")) << "no NetworkConfig, no dialog";
  EXPECT_TRUE(log_.has("box:The device did not send its configuration. Please try again."));
  // The answer without a NetworkConfig ended the wait, so the configuration has to be requested
  // again.
  send(EVENT_REMOTE_CONFIG_CHANNEL, 2, payloadParam(ch3.get()));
  // Gives 1002 a record, so its answer is turned down for not being the awaited device and not
  // merely for being unknown.
  addRecord("1002", DEV_KIND_CLOUD);
  router.deliverCloudAnswer(300, "<DevId>1002</DevId><RESPONSE_PARAM><NetworkConfig/></RESPONSE_PARAM>");
  EXPECT_FALSE(log_.has("rcExec")) << "another device's configuration opened the dialog";
  // The wait outlasts the other device's answer, so no new request is needed before this one.
  router.deliverCloudAnswer(300, "<DevId>1001</DevId><RESPONSE_PARAM><NetworkConfig/></RESPONSE_PARAM>");
  // The dialog gets the channel record together with the number sent in the event, 2, and not the
  // record's channelNo, 3.
  EXPECT_TRUE(log_.has("rcOpen:1001-CH-3/2")) << "a multi-channel device opens its chosen channel";
  EXPECT_EQ(cam->NetWorkMode, 2);
  EXPECT_TRUE(log_.has("copyStateToChannels:1001"));
  EXPECT_TRUE(log_.has("updateDeviceStatus:1001")) << "the network mode changed";
  // Another network configuration on the event road is not the window's.
  log_.calls.clear();
  // These calls go directly to the window's handlers, past the router, with no request
  // outstanding.
  w_->onCloudDeviceAuxResponse(cloudAnswer(300, "<DevId>1001</DevId><RESPONSE_PARAM><NetworkConfig/></RESPONSE_PARAM>"));
  w_->onDeviceAuxResponse(devAnswer(5, 300, 0, "<NetworkConfig/>"));
  EXPECT_FALSE(log_.has("rcExec"));
}

// A window that goes while a network configuration is on its way to it opens
// nothing (and touches nothing of its own).
TEST_F(Answers, AWindowGoneBeforeItsNetworkAnswerOpensNothing) {
  DevInfoPtr cam = addRecord("10.13.0.1", DEV_KIND_LOCAL, 91);
  int opened = 0;
  MainWindow::setRemoteConfigFactory([&opened](QWidget*, ORV_DEV_INFO*, int) -> RemoteConfigDialogIf* {
    ++opened;
    return nullptr;
  });
  send(EVENT_REMOTE_CONFIG_CHANNEL, -1, payloadParam(cam.get()));
  // Posted rather than delivered, so the answer is still in the event queue when the window is
  // destroyed on the next line.
  AnswerRouter::instance().postDeviceAnswer(91, 300, "<NetworkConfig/>");
  w_.reset();
  // Delivers what is still queued. If the wait had outlived the window, the factory would be
  // called here.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(opened, 0);
}

TEST_F(Answers, DataPlanAndLowPowerAnswers) {
  DevInfoPtr cam = addRecord("1003", DEV_KIND_CLOUD, 0, 2, DEV_FEATURE_MULTI_CHANNEL);
  // The data plan answer names its device by serial number (devSn) and not by DevId, so without
  // this the record would not be found.
  reg_->setSerial(cam.get(), "SN1003");
  DevInfoPtr ch1 = addRecord("1003-CH-1", DEV_KIND_CLOUD);
  ch1->channelNo = 1;
  const QByteArray plan = R"({"devSn":"SN1003","vaService":{"comboType":2,"remind":3,"isVrnCard":0,"isLifeFree":true}})";
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_4G_SERVICE, plan));
  EXPECT_EQ(cam->comboType, 2);
  EXPECT_EQ(cam->remind, 3);
  EXPECT_EQ(cam->isVrnCard, 0);
  EXPECT_TRUE(cam->isLifeFree);
  EXPECT_EQ(ch1->remind, 3) << "copied to the channels";
  EXPECT_TRUE(log_.has("device.updateDataPlanState:1003"));

  // Set to online first, so that the drop to 0 caused by the sleep report can be seen.
  cam->devIsOnline = 1;
  log_.calls.clear();
  AnswerRouter::instance().deliverCloudAnswer(3902, "<DevId>1003</DevId><LOWER_REPORT_PARAM superlowpower=\"1\"/>");
  EXPECT_EQ(cam->devIsOnline, 0) << "a device in super-low-power sleep counts as offline";
  EXPECT_TRUE(cam->feature & DEV_FEATURE_SUPER_LOW_POWER);
  EXPECT_TRUE(log_.has("copyStateToChannels:1003"));
  AnswerRouter::instance().deliverCloudAnswer(3902, "<DevId>1003</DevId><LOWER_REPORT_PARAM superlowpower=\"0\"/>");
  EXPECT_FALSE(cam->feature & DEV_FEATURE_SUPER_LOW_POWER);
  EXPECT_EQ(cam->devIsOnline, 0) << "a report of 0 only clears the bit";
}

// ---------------------------------------------------------------------------
// Online status

TEST_F(Answers, OnlineStatusTable) {
  // devChannelStates holds one character per channel, with channel n at index n - 1. Setting
  // channel 3 on "1" therefore fills channel 2 with '0' and gives "101"; channel 4 stays absent.
  DevInfoPtr nvr = addRecord("1002", DEV_KIND_CLOUD_NVR, 0, 4);
  nvr->devChannelStates = "1";
  for (int c = 1; c <= 4; ++c) {
    DevInfoPtr ch = addRecord(DeviceRegistry::channelMapKey("1002", c), DEV_KIND_CLOUD_NVR);
    ch->channelNo = c;
  }
  w_->setDevOnlineStatus("1002-CH-3", 1, true);
  EXPECT_EQ(nvr->devChannelStates, "101") << "padded with '0' up to channel 3";
  // The record exists, so it is the NVR's channel count of 4 that stops the update. Without that
  // limit the string would be padded to 99999 characters.
  addRecord("1002-CH-99999", DEV_KIND_CLOUD_NVR)->channelNo = 99999;
  w_->setDevOnlineStatus("1002-CH-99999", 1, true);
  EXPECT_EQ(nvr->devChannelStates, "101") << "a channel beyond the NVR's count is not applied";

  sdk_.take();
  w_->setDevOnlineStatus("1002", 1, true);
  EXPECT_EQ(sdk_.take(), QStringList{"cloudcfg 1002 3803"}) << "an NVR coming online lists its channels";
  // Coming online leaves the channel states as they were; only the list request goes out.
  EXPECT_EQ(nvr->devChannelStates, "101");
  w_->setDevOnlineStatus("1002", 2, true);
  EXPECT_EQ(nvr->devIsOnline, 2);
  // Any state other than online resets an NVR's channels: the string is refilled to the full count
  // of 4 and the channel records go to 0, not to the NVR's own 2.
  EXPECT_EQ(nvr->devChannelStates, "0000");
  EXPECT_EQ(reg_->devInfo("1002-CH-1")->devIsOnline, 0);

  // Unlike an NVR, a multi-channel device passes its own state on to its channels, so state 2 with
  // two channels gives "22".
  DevInfoPtr dual = addRecord("1004", DEV_KIND_CLOUD, 0, 2, DEV_FEATURE_MULTI_CHANNEL);
  w_->setDevOnlineStatus("1004", 2, true);
  EXPECT_EQ(dual->devChannelStates, "22");

  w_->setDevOnlineStatus("unknown", 1, true);  // changes nothing, no crash
}

TEST_F(Answers, ABatteryDeviceThatDropsWhileIts4GLinkStaysUpIsAsleep) {
  QSignalSpy sleep(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalLowPowerDeviceSleep);
  DevInfoPtr bat = addRecord("1003", DEV_KIND_CLOUD, 0, 0, DEV_FEATURE_BATTERY);
  bat->NetWorkMode = 2;
  // The first row is the only one that means sleep: online before, 4G link up, not in
  // super-low-power mode. Each other row changes exactly one of these, so each condition is shown
  // to be needed.
  const struct {
    int before;
    int g4;
    bool superLow;
    bool expect;
  } cases[] = {{1, 1, false, true}, {1, 0, false, false}, {1, 1, true, false}, {2, 1, false, false}};
  for (const auto& c : cases) {
    // The fields are set again for each row because the status call below overwrites devIsOnline.
    bat->devIsOnline = c.before;
    bat->onlineStatus4g = c.g4;
    bat->feature = DEV_FEATURE_BATTERY | (c.superLow ? DEV_FEATURE_SUPER_LOW_POWER : 0);
    w_->setDevOnlineStatus("1003", 0, true);
    EXPECT_EQ(sleep.count(), c.expect ? 1 : 0) << c.before << c.g4 << c.superLow;
    sleep.clear();
  }
}

}  // namespace
