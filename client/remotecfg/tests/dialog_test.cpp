// The remote configuration dialog: its page tree from the capability record,
// its opening requests, page switching, and the answer routing (with
// recording pages in place of the configuration pages).
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTest>
#include <QTextCodec>
#include <QTranslator>
#include <QTreeView>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

#include "dialog_support.h"
#include "device/device_request.h"
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "core/globals.h"
#include "remotecfg/an_pages.h"
#include "remotecfg/nw_pages.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "remotecfg/st_pages.h"

using namespace rct;

namespace {

class Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteConfigSetting::setFactoryModeReader([this] { return factoryMode; });
    // The pages each case files are its own: a suite before it may have
    // left the program's page factories registered.
    RemoteConfigSetting::clearPageFactories();
    RemoteCfgData::getInstance()->clear();
    clearCache();
  }
  static void clearCache() {
    DeviceCapabilityCache::getInstance()->handleMap.clear();
    DeviceCapabilityCache::getInstance()->cloudMap.clear();
  }
  void TearDown() override {
    dlg.reset();
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    RemoteConfigSetting::clearPageFactories();
    RemoteCfgData::getInstance()->clear();
    clearCache();
  }
  // A dialog for a device whose capability record holds caps.
  RemoteConfigSetting* open(ORV_DEV_INFO* dev, const QString& caps, int channel = -1) {
    DeviceCapabilityCache::getInstance()->update(dev, capAnswer(caps));
    dlg.reset(new RemoteConfigSetting(nullptr, dev, channel));
    dlg->init(dev, channel);
    return dlg.get();
  }
  bool factoryMode = false;
  std::unique_ptr<RemoteConfigSetting> dlg;
};

}  // namespace

TEST_F(Dialog, PageTreeFollowsTheCapabilityRecord) {
  const QString network = "Network Setup: Network Status, Ethernet Setup, MediaStream Setup";
  const QString media = "Media Setup: Video Capture, Time and Title, Video Encode, Media Info";
  const QString system =
      "System Setup: Account manage , Time Setup, Devices Language, Log Setup, System Maintain, Regular Maintain, "
      "Device Info";
  struct Case {
    const char* what;
    int kind;
    const char* caps;
    bool factory;
    QStringList tree;
  } cases[] = {
      {"a plain camera", 0, "", false, {network, media, "Smart Analyze: Motion Alarm", system}},
      {"a camera with the usual extras", 0,
       "p2p_function_config;SUPPORT_GB28181;audio_support;picture_capture;video_mask;gpio_input;LightBoard_SinglePWM_IPC;"
       "RegionDetection;FaceAnalysis;no_log",
       false,
       {"Network Setup: Network Status, Ethernet Setup, Cloudhost Config, MediaStream Setup, GB28181 Setup",
        "Media Setup: Video Capture, Time and Title, Video Encode, Picture Capture, Audio Capture, Audio Encode, "
        "Light setting, Privacy Mask, Media Info",
        "Smart Analyze: IO Input Alarm, Motion Alarm, Humanoid detection, Face recognition",
        "System Setup: Account manage , Time Setup, Devices Language, System Maintain, Regular Maintain, Device Info"}},
      {"a cloud camera", 2, "p2p_function_config;audio_support", false,
       {"Network Setup: Network Status, Ethernet Setup",
        "Media Setup: Video Capture, Time and Title, Video Encode, Audio Capture, Media Info",
        "Smart Analyze: Motion Alarm",
        "System Setup: Account manage , Time Setup, System Maintain, Regular Maintain, Device Info"}},
      {"humanoid alarm instead of motion alarm", 0, "iot_humanoid_alarm", false,
       {network, media, "Smart Analyze: Humanoid detection", system}},
      {"parabola needs the algorithm too", 0, "SupportAlgorithmService;VehicleCrossDet;HumanFormDet_V1;VehicleAnalysis",
       false,
       {network, media,
        "Smart Analyze: Motion Alarm, License Plate Recognition, Humanoid detection, Vehicle shape detection", system}},
      {"hardware group needs factory mode", 0, "HWCFG_INFO_IPC", false,
       {network, media, "Smart Analyze: Motion Alarm", system}},
      {"factory mode and hardware information", 0, "HWCFG_INFO_IOT", true,
       {network, media, "Smart Analyze: Motion Alarm", system, "Hardware setup: Audio board input"}},
      {"factory mode without hardware information", 0, "", true,
       {network, media, "Smart Analyze: Motion Alarm", system}},
  };
  int handle = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Requests rq;
    factoryMode = c.factory;
    ++handle;
    DevInfoPtr d = record(c.kind, handle, ("DEV" + std::to_string(handle)).c_str());
    open(d.get(), c.caps);
    EXPECT_EQ(treeLines(*dlg), c.tree);
    // Pages whose row is missing still exist (and the cloud host GET goes out).
    EXPECT_NE(dlg->page(105), nullptr);
    EXPECT_NE(dlg->page(700), nullptr);
  }
}

TEST_F(Dialog, OpeningRequestsTitleAndFirstPage) {
  struct Case {
    int channel;
    const char* title;
  } cases[] = {{-1, "Remote Config"}, {0, "Remote Config [Gun-Channel]"}, {2, "Remote Config [Ball-Channel]"}};
  for (const Case& c : cases) {
    Requests rq;
    RecordingPages pages{100};
    DevInfoPtr d = record(0, 5100 + c.channel, "CAM");
    open(d.get(), "p2p_function_config", c.channel);
    EXPECT_EQ(dlg->titleText(), c.title);
    EXPECT_EQ(rq.lines, QStringList({"get 315 ch" + QString::number(c.channel), "cmd 1030 ch-1"}));
    // Network Status sends its own request and is awaited behind the wait page.
    EXPECT_EQ(pages.log, QStringList({"100:setDevice ch-1"}));
    EXPECT_EQ(dlg->currentPage(), dlg->page(100));
    EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
    EXPECT_EQ(dlg->waitPage()->waitText(), "Get System Config Information...");
  }
}

// Without a record of its own the dialog files only the pages every device
// has; it asks the device for its list and files again when it comes.
TEST_F(Dialog, ADeviceWithoutCapabilityRecordIsAskedForOne) {
  Requests rq;
  DevInfoPtr d = record(0, 5200, "CAM");
  dlg.reset(new RemoteConfigSetting(nullptr, d.get(), -1));
  dlg->init(d.get(), -1);
  EXPECT_TRUE(rq.lines.contains("cmd 1020 ch-1"));
  EXPECT_FALSE(dlg->isFiled(307));
  // Another device's list changes nothing.
  DevInfoPtr other = record(0, 5201, "CAM2");
  dlg->updateDeviceCapability(other.get(), capAnswer("video_mask"));
  EXPECT_FALSE(dlg->isFiled(307));
  dlg->updateDeviceCapability(d.get(), capAnswer("video_mask;gpio_input"));
  EXPECT_TRUE(dlg->isFiled(307));
  EXPECT_TRUE(dlg->isFiled(200));
  EXPECT_TRUE(treeLines(*dlg).contains("Smart Analyze: IO Input Alarm, Motion Alarm"));
  EXPECT_EQ(dlg->shownPage(), dlg->page(100)) << "Network Status is not offered yet: it shows at once";
  EXPECT_TRUE(DeviceCapabilityCache::getInstance()->getCapability(d.get()).video_mask);
  // A cloud device's list arrives as the bare value, and later lists only
  // change the copy (nothing is filed again).
  dlg->updateDeviceCapability(d.get(), QString("audio_support"));
  EXPECT_TRUE(dlg->capability().audio_support);
  EXPECT_FALSE(dlg->isFiled(304));
}

// Cloud records carry no login handle (0): comparing handles made every cloud
// device "the same", so one camera's capability list replaced another's in an
// open dialog. Cloud records match by cloud ID (and channel).
TEST_F(Dialog, CapabilityUpdatesOfAnotherCloudDeviceAreIgnored) {
  Requests rq;
  DevInfoPtr a = record(2, 0, "CLOUD-A"), b = record(2, 0, "CLOUD-B"), local = record(0, 5300, "L");
  open(a.get(), "video_mask");
  DeviceCapability other;
  other.audio_support = true;
  dlg->updateDeviceCapability(b.get(), other);
  dlg->updateDeviceCapability(local.get(), other);
  EXPECT_FALSE(dlg->capability().audio_support);
  DevInfoPtr sameId = record(2, 0, "CLOUD-A");
  dlg->updateDeviceCapability(sameId.get(), other);
  EXPECT_TRUE(dlg->capability().audio_support) << "another record of the same cloud device";
  // Devices reached by address match by their login handle.
  DevInfoPtr cam = record(0, 5301, "C"), sameHandle = record(0, 5301, "C-copy");
  open(cam.get(), "");
  dlg->updateDeviceCapability(sameHandle.get(), other);
  EXPECT_TRUE(dlg->capability().audio_support);
}

TEST_F(Dialog, SwitchingPages) {
  Requests rq;
  RecordingPages pages{100, 101, 300, 302, 201, 504};
  DevInfoPtr d = record(0, 5400, "CAM");
  open(d.get(), "", 1);
  pages.log.clear();
  rq.lines.clear();
  ASSERT_TRUE(dlg->selectPage(302));
  EXPECT_EQ(pages.log, QStringList({"300:stopPreview", "201:stopPreview", "302:setDeviceInfo", "302:setDevice ch1"}));
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  // The network restart text is replaced when the next page is selected.
  dlg->waitPage()->setWaitText("Restarting the network, please wait...");
  pages.log.clear();
  ASSERT_TRUE(dlg->selectPage(301));  // no page here yet: shown at once, nothing sent
  EXPECT_EQ(dlg->shownPage(), dlg->page(301));
  EXPECT_TRUE(static_cast<RemoteCfg_UnavailableWidget*>(dlg->page(301))->text().contains("not available yet"));
  EXPECT_TRUE(rq.lines.isEmpty());
  ASSERT_TRUE(dlg->selectPage(201));
  EXPECT_EQ(dlg->waitPage()->waitText(), "Get System Config Information...");
  // System Maintain is shown at once; it gets the capability and no wait.
  pages.log.clear();
  ASSERT_TRUE(dlg->selectPage(504));
  EXPECT_EQ(dlg->shownPage(), dlg->page(504));
  EXPECT_TRUE(pages.log.contains("504:setDeviceInfo"));
  // The page already current: nothing.
  pages.log.clear();
  dlg->selectPage(504);
  EXPECT_TRUE(pages.log.isEmpty());
  EXPECT_FALSE(dlg->selectPage(700)) << "no row without the hardware group";
  // Return and Enter leave the dialog open; Esc closes it as the close button
  // does, stopping the previews.
  dlg->show();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &k);
    EXPECT_TRUE(dlg->isVisible()) << key;
  }
  pages.log.clear();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dlg.get(), &esc);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(pages.log, QStringList({"302:stopPreview", "300:stopPreview", "201:stopPreview"}));
  dlg->show();
  pages.log.clear();
  dlg->onCloseBtnClick();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(pages.log, QStringList({"302:stopPreview", "300:stopPreview", "201:stopPreview"}));
}

// Closed as a window manager closes it (Alt+F4), the dialog leaves nothing of
// its camera behind, as its close button does: its previews stop and the
// configuration store is emptied. (The store kept the camera's cloud
// password, and the next camera's Network Status page, which reads no
// password of its own, drew it into that camera's QR code.)
TEST_F(Dialog, ClosedByTheWindowManagerItLeavesNothingOfItsCamera) {
  Requests rq;
  RecordingPages pages{100, 101, 300, 302, 201, 504};
  DevInfoPtr d = record(0, 5400, "CAM");
  open(d.get(), "", 1);
  dlg->show();
  RemoteCfgData* store = RemoteCfgData::getInstance();
  store->p2pConfig.Passwd = "pw-of-CAM";
  store->lanConfig.IPAddress = "10.0.0.7";
  store->alarmConfig.m_Enable_ac_mda = "1";
  pages.log.clear();
  ASSERT_TRUE(dlg->close());
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(pages.log, QStringList({"302:stopPreview", "300:stopPreview", "201:stopPreview"}));
  EXPECT_EQ(store->p2pConfig.Passwd, "");
  EXPECT_EQ(store->lanConfig.IPAddress, "");
  EXPECT_EQ(store->alarmConfig.m_Enable_ac_mda, "");
  // Opened again for another camera, whose network configuration the opener
  // had the store read just before: that stays.
  store->lanConfig.IPAddress = "10.0.0.8";
  DevInfoPtr other = record(0, 5401, "CAM2");
  open(other.get(), "", -1);
  EXPECT_EQ(store->lanConfig.IPAddress, "10.0.0.8");
  EXPECT_EQ(store->p2pConfig.Passwd, "");
}

TEST_F(Dialog, AnswersRefreshOnlyTheCurrentPage) {
  Requests rq;
  RecordingPages pages{100, 101, 105, 300, 302, 500, 506};
  DevInfoPtr d = record(0, 5500, "CAM");
  open(d.get(), "p2p_function_config");
  // The Network Status page's read of the cloud host answer (its Cloudhost
  // Config page is filed) came back.
  AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(d.get()), d->loginHandle, packed(315),
                                                 "<P2PConfig Enable=\"1\" SyncTime=\"1\" Passwd=\"\"/>");
  pages.log.clear();
  // 1026 for the current page: parsed, refreshed, shown.
  dlg->onDeviceResponse(d.get(), "<RESPONSE_PARAM><CLOUD LoginStatus=\"1\" ID=\"X\"/></RESPONSE_PARAM>", packed(1026));
  EXPECT_EQ(pages.log, QStringList({"100:refresh"}));
  EXPECT_EQ(dlg->shownPage(), dlg->page(100));
  // 1026 again while another page is current: parsed, not shown.
  dlg->selectPage(101);
  pages.log.clear();
  dlg->onDeviceResponse(d.get(), "<RESPONSE_PARAM><CLOUD LoginStatus=\"0\" ID=\"Y\"/></RESPONSE_PARAM>", packed(1026));
  EXPECT_EQ(RemoteCfgData::getInstance()->cloudStatus.ID, "Y");
  EXPECT_TRUE(pages.log.isEmpty());
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  // Another device's answer changes nothing, even with a known code.
  DevInfoPtr other = record(0, 5500, "CAM");
  dlg->onDeviceResponse(other.get(), "<LANConfig MacAddress=\"m\" Gateway=\"g\" IPAddress=\"6.6.6.6\"/>", packed(305));
  dlg->onDeviceResponse(nullptr, "<LANConfig MacAddress=\"m\" Gateway=\"g\" IPAddress=\"6.6.6.6\"/>", packed(305));
  EXPECT_TRUE(RemoteCfgData::getInstance()->lanConfig.IPAddress.empty());
  EXPECT_TRUE(pages.log.isEmpty());
  // A refusal is not the device's settings: nothing is stored or shown.
  dlg->onDeviceResponse(d.get(), "<LANConfig MacAddress=\"m\" Gateway=\"g\" IPAddress=\"7.7.7.7\"/>", packed(305, -1));
  EXPECT_TRUE(RemoteCfgData::getInstance()->lanConfig.IPAddress.empty());
  EXPECT_TRUE(pages.log.isEmpty());
  EXPECT_TRUE(dlg->waitPage()->failureShown());
  dlg->onDeviceResponse(d.get(), "<LANConfig MacAddress=\"m\" Gateway=\"g\" IPAddress=\"7.7.7.7\"/>", packed(305));
  EXPECT_EQ(RemoteCfgData::getInstance()->lanConfig.IPAddress, "7.7.7.7");
  EXPECT_EQ(pages.log, QStringList({"101:refresh"}));
  // Device type values reach their pages whether current or not.
  pages.log.clear();
  dlg->onDeviceResponse(d.get(), "<RESPONSE_PARAM IPC_Type=\"100\" DevMType=\"7\"/>", packed(1030));
  EXPECT_EQ(pages.log, QStringList({"300:ipcType 100", "302:ipcType 100", "100:showUI 7"}));
  // Account: 203 refreshes under 206; a change's outcome (its SET 223) asks
  // for the list again.
  dlg->selectPage(500);
  pages.log.clear();
  rq.lines.clear();
  dlg->onDeviceResponse(d.get(), "<UserConfig/>", packed(203));
  EXPECT_EQ(pages.log, QStringList({"500:refresh 206 <UserConfig/>"}));
  pages.log.clear();
  dlg->page(500)->onSaveOutcome(223, true);
  EXPECT_TRUE(pages.log.isEmpty());
  EXPECT_EQ(rq.lines, QStringList({"get 203 ch-1"}));
  // Codes the routing does not name are ignored.
  dlg->onDeviceResponse(d.get(), "<x/>", packed(4242));
  EXPECT_TRUE(pages.log.isEmpty());
}

TEST_F(Dialog, MediaAnswerAndPrivacyMaskOrder) {
  Requests rq;
  RecordingPages pages{307, 308};
  DevInfoPtr d = record(0, 5600, "CAM");
  open(d.get(), "video_mask");
  dlg->selectPage(307);
  pages.log.clear();
  dlg->onDeviceResponse(d.get(), "not xml", packed(500));
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(pages.log.isEmpty()) << "an answer that does not parse refreshes nothing";
  dlg->onDeviceResponse(d.get(), "<MediaConfig><Video><Mask><MainStream Area1Width=\"50\"/></Mask></Video></MediaConfig>",
                        packed(500));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(pages.log, QStringList({"307:refreshMedia", "307:startPreview", "307:event1015"}));
  EXPECT_EQ(dlg->shownPage(), dlg->page(307));
  EXPECT_EQ(dlg->mediaConfig().m_mArea1Width, 50);
}

TEST_F(Dialog, NetworkRestartAndItsEnd) {
  Requests rq;
  RecordingPages pages{101, 105};
  DevInfoPtr d = record(0, 5700, "CAM");
  open(d.get(), "p2p_function_config");
  dlg->selectPage(105);
  dlg->onDeviceResponse(d.get(), "<P2PConfig Enable=\"1\" SyncTime=\"1\" Passwd=\"old\"/>", packed(315));
  static_cast<RecordingPage*>(dlg->page(105))->password = "new-pass1";
  pages.log.clear();
  // A refused save restarts nothing and keeps the password the device has.
  dlg->page(105)->onSaveOutcome(335, false);
  EXPECT_TRUE(pages.log.isEmpty());
  EXPECT_EQ(RemoteCfgData::getInstance()->p2pConfig.Passwd, "old");
  EXPECT_EQ(dlg->shownPage(), dlg->page(105));
  dlg->page(105)->onSaveOutcome(335, true);
  EXPECT_EQ(RemoteCfgData::getInstance()->p2pConfig.Passwd, "new-pass1");
  EXPECT_EQ(pages.log, QStringList({"105:restartNetwork"}));
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  EXPECT_EQ(dlg->waitPage()->waitText(), "Restarting the network, please wait...");
  EXPECT_EQ(rq.lines.last(), "cmd 1027 ch-1");
  // The restart's end (its answer) shows the page again without asking anything.
  rq.lines.clear();
  pages.log.clear();
  AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(d.get()), d->loginHandle, packed(1027),
                                                 "<RESPONSE_PARAM/>");
  EXPECT_EQ(dlg->shownPage(), dlg->page(105));
  EXPECT_TRUE(pages.log.isEmpty());
  EXPECT_TRUE(rq.lines.isEmpty());
  // An Ethernet save restarts only while Ethernet Setup is the current page.
  dlg->page(101)->onSaveOutcome(325, true);
  EXPECT_TRUE(pages.log.isEmpty());
}

// The current page after an answer that is not its settings: the wait page
// says they could not be read and offers Retry, which asks again; a good
// answer then shows the page. The other network saves restart only when taken.
TEST_F(Dialog, AnUnreadAnswerShowsTheFailureAndRetryAsksAgain) {
  Requests rq;
  RecordingPages pages{101, 108, 111, 307};
  DevInfoPtr d = record(0, 5750, "CAM");
  open(d.get(), "SUPPORT_GB28181;video_mask");
  const struct {
    int page;
    const char* text;
    int packedCode;
    const char* says;
  } cases[] = {
      {101, "<LANConfig MacAddress=\"m\" Gateway=\"g\"/>", packed(305, -1), "error -1"},
      {101, "<LANConfig MacAddress=\"m\" Gat\xff\xfe<&", packed(305), "could not be understood"},
      {101, "<RESPONSE_PARAM Result=\"0\"/>", packed(305), "could not be understood"},  // not a LANConfig
      {108, "", packed(600), "could not be understood"},
      {111, "<GB28181 Enable=\"1\"", packed(316), "could not be understood"},
      {307, "<MediaConfig><Video>", packed(500), "could not be understood"},
      {307, "<MediaConfig><Video><Mask/></Video></MediaConfig>", packed(500, -5), "error -5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(dlg->selectPage(c.page) || dlg->currentPage() == dlg->page(c.page));
    pages.log.clear();
    rq.lines.clear();
    dlg->onDeviceResponse(d.get(), c.text, c.packedCode);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
    EXPECT_TRUE(dlg->waitPage()->failureShown());
    EXPECT_TRUE(dlg->waitPage()->waitText().contains("could not be read")) << dlg->waitPage()->waitText().toStdString();
    EXPECT_TRUE(dlg->waitPage()->waitText().contains(c.says)) << dlg->waitPage()->waitText().toStdString();
    EXPECT_FALSE(pages.log.join(",").contains("refresh")) << pages.log.join(",").toStdString();
    // Retry asks the page's device again and waits.
    dlg->waitPage()->retryButton()->click();
    EXPECT_TRUE(pages.log.contains(QString::number(c.page) + ":setDevice ch-1")) << pages.log.join(",").toStdString();
    EXPECT_FALSE(dlg->waitPage()->failureShown());
    EXPECT_EQ(dlg->waitPage()->waitText(), "Get System Config Information...");
  }
  // The good answer after a Retry shows the page.
  pages.log.clear();
  dlg->onDeviceResponse(d.get(), "<MediaConfig><Video><Mask><MainStream/></Mask></Video></MediaConfig>", packed(500));
  EXPECT_EQ(dlg->shownPage(), dlg->page(307));
  // Network saves the device refused restart nothing; taken ones restart.
  for (int page : {101, 108, 111}) {
    dlg->selectPage(page);
    const int set = page == 101 ? 325 : page == 108 ? 620 : 336;
    pages.log.clear();
    dlg->page(page)->onSaveOutcome(set, false);
    EXPECT_FALSE(pages.log.contains(QString::number(page) + ":restartNetwork")) << set;
    dlg->page(page)->onSaveOutcome(set, true);
    EXPECT_TRUE(pages.log.contains(QString::number(page) + ":restartNetwork")) << set;
    EXPECT_EQ(dlg->waitPage()->waitText(), "Restarting the network, please wait...");
  }
}

// No answer within the deadline: the wait page says so and offers Retry; an
// answer in time ends the wait.
TEST_F(Dialog, AnAnswerThatNeverComesEndsInRetry) {
  setDeviceAnswerDeadlineMs(60);
  Requests rq;
  RecordingPages pages{100, 101};
  DevInfoPtr d = record(0, 5760, "CAM");
  open(d.get(), "");
  auto failed = [&] {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000 && !dlg->waitPage()->failureShown()) QTest::qWait(10);
    return dlg->waitPage()->failureShown();
  };
  // The first page never answered.
  ASSERT_TRUE(failed());
  EXPECT_TRUE(dlg->waitPage()->waitText().contains("did not answer"));
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  dlg->waitPage()->retryButton()->click();
  EXPECT_FALSE(dlg->waitPage()->failureShown());
  dlg->onDeviceResponse(d.get(), "<RESPONSE_PARAM><CLOUD LoginStatus=\"1\" ID=\"X\"/></RESPONSE_PARAM>", packed(1026));
  EXPECT_EQ(dlg->shownPage(), dlg->page(100));
  QTest::qWait(150);  // past the deadline: the page stays
  EXPECT_EQ(dlg->shownPage(), dlg->page(100));
  // A network restart that never ends gives the same failure.
  dlg->selectPage(101);
  dlg->onDeviceResponse(d.get(), "<LANConfig MacAddress=\"m\" Gateway=\"g\"/>", packed(305));
  dlg->page(101)->onSaveOutcome(325, true);
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  EXPECT_TRUE(failed());
  setDeviceAnswerDeadlineMs(0);
}

// The network restart ends by its own answer: taken, the page again; refused,
// unsent or unanswered, the wait page says so with Retry; an answer of
// another device, or one that came before, ends nothing.
TEST_F(Dialog, ANetworkRestartEndsByItsOwnAnswer) {
  Requests rq;
  RecordingPages pages{101};
  DevInfoPtr d = record(0, 5710, "CAM");
  DevInfoPtr other = record(0, 5711, "CAM2");
  open(d.get(), "");
  auto answer = [](ORV_DEV_INFO* dev, int result) {
    AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(dev), dev->loginHandle, packed(1027, result),
                                                   "<RESPONSE_PARAM/>");
  };
  struct Case {
    const char* name;
    int sendResult;
    int deadlineMs;
    int result;  // the device's answer (1: none)
    const char* says;  // null: the page is shown again
  } cases[] = {
      {"taken", 0, 0, 0, nullptr},
      {"refused", 0, 0, -2, "The network restart was not confirmed: it answered with error -2."},
      {"not sent", -1, 0, 1, "The network restart was not confirmed: the command could not be sent."},
      {"silent", 0, 60, 1, "The network restart was not confirmed: the device did not answer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setDeviceAnswerDeadlineMs(c.deadlineMs);
    ASSERT_TRUE(dlg->selectPage(101) || dlg->currentPage() == dlg->page(101));
    dlg->onDeviceResponse(d.get(), "<LANConfig MacAddress=\"m\" Gateway=\"g\"/>", packed(305));
    ASSERT_EQ(dlg->shownPage(), dlg->page(101));
    answer(d.get(), 0);  // a restart's answer before any restart: nobody's
    RemoteCfgRequest::sdk().localCommand = [&](int, int code, int, const char*, int ch) {
      rq.note("cmd", code, ch);
      return c.sendResult;
    };
    dlg->page(101)->onSaveOutcome(325, true);
    EXPECT_EQ(rq.lines.last(), "cmd 1027 ch-1");
    if (c.sendResult == 0) {
      EXPECT_EQ(dlg->waitPage()->waitText(), "Restarting the network, please wait...");
      answer(other.get(), 0);
      EXPECT_EQ(dlg->shownPage(), dlg->waitPage()) << "another camera's answer ended the restart";
      EXPECT_FALSE(dlg->waitPage()->failureShown());
    }
    if (c.result != 1) answer(d.get(), c.result);
    if (c.deadlineMs)
      EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->waitPage()->failureShown(); }, 5000))
          << dlg->waitPage()->waitText().toStdString();
    if (!c.says) {
      EXPECT_EQ(dlg->shownPage(), dlg->page(101));
    } else {
      EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
      EXPECT_TRUE(dlg->waitPage()->failureShown());
      EXPECT_EQ(dlg->waitPage()->waitText(), c.says);
      // Retry reads the page again.
      pages.log.clear();
      dlg->waitPage()->retryButton()->click();
      EXPECT_TRUE(pages.log.contains("101:setDevice ch-1")) << pages.log.join(",").toStdString();
    }
    RemoteCfgRequest::sdk().localCommand = [&](int, int code, int, const char*, int ch) { return rq.note("cmd", code, ch); };
  }
  setDeviceAnswerDeadlineMs(0);
}

// One store serves every device and is never cleared by its parsers: a page
// whose answer failed or never came showed the device configured before
// (its DDNS, PPTP, Wi-Fi and cloud passwords among it), and a save sent those
// values to this device. Closing the dialog empties the store; opening keeps
// only the network configuration the main window parsed for the new device.
TEST_F(Dialog, NoValuesOfTheDeviceConfiguredBefore) {
  Requests rq;
  RemoteCfgData* store = RemoteCfgData::getInstance();
  DevInfoPtr a = record(0, 5900, "CAM-A");
  open(a.get(), "");
  ASSERT_EQ(store->parseResponse("<P2PConfig Enable=\"1\" SyncTime=\"1\" Passwd=\"a-cloud\"/>", 315), 0);
  ASSERT_EQ(store->parseResponse("<NetworkConfig><PPTPConfig Password=\"a-vpn\"/></NetworkConfig>", 300), 0);
  dlg->onCloseBtnClick();
  EXPECT_TRUE(store->p2pConfig.Passwd.empty());
  EXPECT_TRUE(store->pptpConfig.Password.empty());
  // Late answers of the closed dialog's device, then the next device's own
  // network configuration, then its dialog.
  ASSERT_EQ(store->parseResponse("<RESPONSE_PARAM IPC_Type=\"100\" DevMType=\"9\"/>", 1030), 0);
  ASSERT_EQ(store->parseResponse("<LightConfig LightMode=\"2\"/>", 1300), 0);
  ASSERT_EQ(store->parseResponse("<NetworkConfig><LANConfig IPAddress=\"10.0.0.2\"/></NetworkConfig>", 300), 0);
  DevInfoPtr b = record(0, 5901, "CAM-B");
  open(b.get(), "");
  EXPECT_EQ(store->ipcType.IPC_Type, 101);
  EXPECT_EQ(store->ipcType.DevMType, 100);
  EXPECT_EQ(store->lightConfig.LightMode, 0);
  EXPECT_EQ(store->lanConfig.IPAddress, "10.0.0.2") << "this device's network configuration stays";
}

TEST_F(Dialog, AClickOnARowSelectsItsPage) {
  Requests rq;
  RecordingPages pages{308};
  DevInfoPtr d = record(0, 6000, "CAM");
  open(d.get(), "");
  dlg->resize(1000, 720);
  dlg->show();
  QStandardItemModel* m = dlg->treeModel();
  QModelIndex row;
  for (int g = 0; g < m->rowCount(); ++g)
    for (int r = 0; r < m->item(g)->rowCount(); ++r)
      if (m->item(g)->child(r)->text() == "Media Info") row = m->item(g)->child(r)->index();
  ASSERT_TRUE(row.isValid());
  const QRect rect = dlg->treeView()->visualRect(row);
  ASSERT_FALSE(rect.isEmpty());
  QTest::mouseClick(dlg->treeView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  EXPECT_EQ(dlg->currentPage(), dlg->page(308));
  EXPECT_EQ(pages.log, QStringList({"308:setDevice ch-1"}));
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  // A click on a group row does nothing.
  QTest::mouseClick(dlg->treeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    dlg->treeView()->visualRect(m->item(0)->index()).center());
  EXPECT_EQ(dlg->currentPage(), dlg->page(308));
}

// The algorithm list comes after the capability list: it sets the parabola
// flag of the cached record and of the open dialog's copy, and the open
// dialog files its tree again with the parabola page.
TEST_F(Dialog, AlgorithmListReachesCacheAndCopy) {
  Requests rq;
  DevInfoPtr d = record(0, 6100, "CAM");
  open(d.get(), "SupportAlgorithmService");
  EXPECT_TRUE(rq.lines.contains("get 1428 ch-1"));
  EXPECT_FALSE(dlg->capability().parabolaAvailable());
  const QString list = "<Algorithms><ls><algorithmId>HA</algorithmId><install>1</install></ls></Algorithms>";
  DevInfoPtr other = record(0, 6101, "CAM2");
  dlg->updateDeviceCapability(other.get(), list);
  EXPECT_FALSE(dlg->capability().algorithmHA) << "another device's list";
  dlg->updateDeviceCapability(d.get(), list);
  EXPECT_TRUE(dlg->capability().parabolaAvailable());
  EXPECT_TRUE(DeviceCapabilityCache::getInstance()->getCapability(d.get()).algorithmHA);
  EXPECT_TRUE(dlg->isFiled(257)) << "the open dialog offers the parabola page at once";
  RemoteConfigSetting again(nullptr, d.get(), -1);
  again.init(d.get(), -1);
  EXPECT_TRUE(again.isFiled(257)) << "the next opening offers the parabola page";
}

// The audio board page's save replaces the light page (a new page object in
// the stack, the map and the tree row).
TEST_F(Dialog, AudioBoardSaveRebuildsTheLightPage) {
  Requests rq;
  factoryMode = true;
  QStringList log;
  RemoteConfigSetting::setPageFactory(700, [&log](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new AudioBoardPage(700, &log, dev, parent);
  });
  int lightPages = 0;
  RemoteConfigSetting::setPageFactory(306, [&log, &lightPages](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    ++lightPages;
    return new RecordingPage(306, &log, dev, parent);
  });
  DevInfoPtr d = record(0, 6200, "CAM");
  open(d.get(), "HWCFG_INFO_IPC;LightBoard_DoublePWM_IPC");
  ASSERT_EQ(lightPages, 1);
  ASSERT_TRUE(dlg->selectPage(700));
  RemoteCfg_Widget* before = dlg->page(306);
  static_cast<AudioBoardPage*>(dlg->page(700))->saved();
  EXPECT_EQ(lightPages, 2);
  RemoteCfg_Widget* after = dlg->page(306);
  EXPECT_NE(after, before);
  EXPECT_EQ(dlg->currentPage(), dlg->page(700)) << "the audio board page stays current";
  log.clear();
  ASSERT_TRUE(dlg->selectPage(306));
  EXPECT_EQ(dlg->currentPage(), after);
  EXPECT_TRUE(log.contains("306:setDevice ch-1"));
}

TEST(PageBase, StartValuesWaitTextAndButtonSize) {
  RemoteCfg_Widget page(nullptr, nullptr);
  EXPECT_TRUE(page.m_title.isEmpty());
  EXPECT_EQ(page.channel(), -1);
  EXPECT_EQ(page.setDeviceInfo(nullptr), 0);
  EXPECT_TRUE(page.waitsForAnswer());
  QPushButton button;
  page.setButtonFixedSize(nullptr);  // ignored
  page.setButtonFixedSize(&button);
  EXPECT_EQ(button.size(), QGuiApplication::primaryScreen()->geometry().width() >= 2560 ? QSize(120, 30) : QSize(75, 23));
  ZEL_Wait_Widge wait(nullptr, nullptr);
  EXPECT_EQ(wait.waitText(), "Get System Config Information...");
  wait.setWaitText("Restarting the network, please wait...");
  EXPECT_EQ(wait.waitText(), "Restarting the network, please wait...");
}

// A failure text wraps to the page's width and shows whole, with its cause,
// whatever the page's size: every line fits inside the label.
TEST(PageBase, AFailureTextShowsWholeAtEveryWidth) {
  const QString text =
      "The settings could not be read from the device: the answer to the request could not be understood.";
  for (int width : {260, 420, 640, 900, 1400}) {
    SCOPED_TRACE(width);
    ZEL_Wait_Widge wait(nullptr, nullptr);
    wait.resize(width, 300);
    wait.showFailure(text);
    wait.show();
    QApplication::processEvents();
    auto *label = wait.findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    EXPECT_LE(label->geometry().right(), wait.width());
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the wrapped text is cut";
    EXPECT_GE(wait.retryButton()->y(), label->geometry().bottom());
  }
}

// The dialog's read failure in each language at small, usual and large
// sizes: the whole text with its cause shows on the wait page, above Retry.
// With KALMORA_SCREENSHOT_DIR set, each one is saved there to be looked at.
TEST_F(Dialog, TheReadFailureShowsWholeInEachLanguageAndSize) {
  Requests rq;
  RecordingPages pages{101};
  DevInfoPtr d = record(0, 5790, "CAM");
  const struct {
    const char* language;
    const char* catalogue;  // none: the source texts
  } languages[] = {{"zh", KALMORA_BIN_DIR "/translations/kalmora_zh.qm"},
                   {"en", nullptr},
                   {"tr", KALMORA_BIN_DIR "/translations/kalmora_turkey.qm"},
                   {"ru", KALMORA_BIN_DIR "/translations/kalmora_ru.qm"}};
  for (const auto& l : languages) {
    QTranslator translator;
    if (l.catalogue) {
      ASSERT_TRUE(translator.load(QString::fromUtf8(l.catalogue))) << l.catalogue;
      QCoreApplication::installTranslator(&translator);
    }
    for (const QSize size : {QSize(640, 420), QSize(1000, 720), QSize(1600, 1000)}) {
      SCOPED_TRACE(std::string(l.language) + " " + std::to_string(size.width()));
      open(d.get(), "");
      dlg->resize(size);
      dlg->show();
      ASSERT_TRUE(dlg->selectPage(101) || dlg->currentPage() == dlg->page(101));
      dlg->onDeviceResponse(d.get(), "<LANConfig MacAddress=\"m\" Gat\xff\xfe<&", packed(305));
      QApplication::processEvents();
      ASSERT_TRUE(dlg->waitPage()->failureShown());
      const QString text = dlg->waitPage()->waitText();
      EXPECT_TRUE(text.startsWith(QCoreApplication::translate("RemoteConfigSetting",
                                                              "The settings could not be read from the device: %1")
                                      .section("%1", 0, 0)))
          << text.toStdString();
      QLabel* label = nullptr;
      for (QLabel* c : dlg->waitPage()->findChildren<QLabel*>())
        if (c->text() == text) label = c;
      ASSERT_NE(label, nullptr);
      EXPECT_TRUE(label->isVisible());
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "cut: " << text.toStdString();
      EXPECT_LE(label->mapTo(dlg->waitPage(), QPoint(label->width(), 0)).x(), dlg->waitPage()->width());
      EXPECT_GE(dlg->waitPage()->retryButton()->y(), label->geometry().bottom());
      EXPECT_GE(dlg->waitPage()->retryButton()->width(), dlg->waitPage()->retryButton()->sizeHint().width())
          << "Retry cut: " << dlg->waitPage()->retryButton()->text().toStdString();
      const QString shots = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
      if (!shots.isEmpty())
        dlg->grab().save(QDir(shots).filePath(QString("remote_read_failure_%1_%2.png").arg(l.language).arg(size.width())));
      dlg.reset();
    }
    QCoreApplication::removeTranslator(&translator);
  }
}

// A recovery the device refused is not followed by the reboot.
TEST_F(Dialog, ARefusedRecoveryIsNotFollowedByAReboot) {
  Requests rq;
  RecordingPages pages{504};
  DevInfoPtr d = record(0, 5770, "CAM");
  open(d.get(), "");
  ASSERT_TRUE(dlg->selectPage(504));
  for (int code : {1002, 1096, 1801}) {
    pages.log.clear();
    dlg->page(504)->onSaveOutcome(code, false);
    EXPECT_FALSE(pages.log.contains("504:reboot")) << code;
    dlg->page(504)->onSaveOutcome(code, true);
    EXPECT_TRUE(pages.log.contains("504:reboot")) << code;
  }
  // The reboot's own outcome is followed by nothing.
  pages.log.clear();
  dlg->page(504)->onSaveOutcome(1007, true);
  EXPECT_TRUE(pages.log.isEmpty());
}

// The GB28181 answer is read in GBK, the code page its page writes.
TEST(SipPlatformAnswer, TextsAreReadAsGbk) {
  QTextCodec* gbk = QTextCodec::codecForName("GBK");
  ASSERT_NE(gbk, nullptr);
  const QString name = QString::fromUtf8("大门口");
  const QByteArray xml = gbk->fromUnicode("<GB28181 Enable=\"1\" DevName=\"" + name + "\" DevID=\"7\"/>");
  RemoteCfgData::getInstance()->clear();
  ASSERT_EQ(RemoteCfgData::getInstance()->parseResponse(xml.constData(), 316), 0);
  EXPECT_EQ(RemoteCfgData::getInstance()->sipPlatformConfig.DevName, name);
  RemoteCfgData::getInstance()->clear();
}

// The shown dialog hears its device's answers from the answer router: by
// login handle (a channel's dialog its device's login) and by cloud ID.
TEST_F(Dialog, ThePagesHearTheAnswersToTheirOwnReadsFromTheAnswerRouter) {
  DeviceRegistry registry;
  DeviceRegistry* before = DeviceHost::instance().registry();
  DeviceHost::instance().setRegistry(&registry);
  Requests rq;
  RecordingPages pages{100, 101, 105};
  DevInfoPtr nvr = record(DEV_KIND_LOCAL_NVR, 5600, "NVR");
  fitText(nvr->key, "127.0.0.1:5600");
  DevInfoPtr other = record(DEV_KIND_LOCAL, 5601, "CAM");
  fitText(other->key, "127.0.0.1:5601");
  DevInfoPtr cloud = record(DEV_KIND_CLOUD, 0, "C77");
  fitText(cloud->key, "C77");
  for (const DevInfoPtr& d : {nvr, other, cloud}) ASSERT_EQ(registry.addDevInfo(fieldText(d->key), d), 0);
  // The dialog of the NVR's channel 2: its record shares the NVR's key and login.
  DevInfoPtr channel = record(DEV_KIND_LOCAL_NVR, 5600, "NVR", 2);
  fitText(channel->key, "127.0.0.1:5600");
  open(channel.get(), "p2p_function_config", 1);
  AnswerRouter& router = AnswerRouter::instance();
  const QByteArray status = "<RESPONSE_PARAM><CLOUD LoginStatus=\"1\" ID=\"X\"/></RESPONSE_PARAM>";
  pages.log.clear();
  // The status page's read, as the Network Status page sends it.
  ASSERT_EQ(dlg->page(100)->readByCommand(1026), 0);
  router.deliverDeviceAnswer(5601, packed(1026), status);
  router.deliverCloudAnswer(1026, "<DevId>C77</DevId>" + status);
  EXPECT_TRUE(pages.log.isEmpty()) << "other devices: " << pages.log.join(" | ").toStdString();
  router.deliverDeviceAnswer(5600, packed(1026), status);
  EXPECT_EQ(pages.log, QStringList({"100:refresh"}));
  EXPECT_EQ(RemoteCfgData::getInstance()->cloudStatus.ID, "X");
  // An answer no read of the dialog awaits is nobody's.
  pages.log.clear();
  router.deliverDeviceAnswer(5600, packed(1026), status);
  EXPECT_TRUE(pages.log.isEmpty()) << "unasked: " << pages.log.join(" | ").toStdString();
  // A cloud camera's dialog: the text after its DevId.
  open(cloud.get(), "p2p_function_config");
  pages.log.clear();
  ASSERT_EQ(dlg->page(100)->readByCommand(1026), 0);
  router.deliverCloudAnswer(1026, "<DevId>C77</DevId><RESPONSE_PARAM><CLOUD LoginStatus=\"1\" ID=\"Y\"/></RESPONSE_PARAM>");
  EXPECT_EQ(pages.log, QStringList({"100:refresh"}));
  EXPECT_EQ(RemoteCfgData::getInstance()->cloudStatus.ID, "Y");
  // Gone with its dialog: its reads with it.
  dlg->page(100)->readByCommand(1026);
  dlg.reset();
  router.deliverCloudAnswer(1026, "<DevId>C77</DevId>" + status);
  DeviceHost::instance().setRegistry(before);
}

namespace {

// Every request of the layer as "<kind> <code>", each given an identity that
// its answer names, as a camera reached by address echoes it.
struct NamedRequests {
  NamedRequests() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int h, int code, const char*, int) { return note(h, "get", code); };
    s.localSet = [this](int h, int code, const char*, int) { return note(h, "set", code); };
    s.localCommand = [this](int h, int code, int, const char*, int) { return note(h, "cmd", code); };
    s.localIot = [this](int h, int code, int, const char*, int) { return note(h, "iot", code); };
    s.localHardware = [this](int h, int code, int, const char*) { return note(h, "hw", code); };
  }
  ~NamedRequests() { RemoteCfgRequest::resetSdk(); }
  int note(int handle, const char* kind, int code) {
    lines << QString("%1 %2").arg(kind).arg(code);
    idOf[code] = ++next;
    RemoteCfgRequest::noteLocalSent(handle, code, next);
    return 0;
  }
  QStringList lines;
  QMap<int, quint32> idOf;  // the identity of the last request of each code
  quint32 next = 7000;
};

}  // namespace

// The pages that show what two reads brought. One read fails while the other
// still waits; Retry asks for both again, and the page shows once both
// answers of the new round were read (the failure of the round before kept it
// unread, and the page said "did not answer" at the deadline though both
// answers came). The late answer of the round before answers no request of
// the new one, and the failure names the read that failed.
TEST_F(Dialog, RetryWhileAReadOfTheRoundStillWaitsReadsThePageAgain) {
  // The region page starts its preview once shown: the software views,
  // with no stream behind them.
  struct Previews {
    const int renderMode = g_renderMode.load();
    Previews() {
      g_renderMode = 1;
      RmCfgPreviewStreams::get().startVideo = [](ORV_DEV_INFO*, VideoSink*, int) { return 0; };
      RmCfgPreviewStreams::get().stopVideo = [](ORV_DEV_INFO*, VideoSink*, int, bool) { return 0; };
    }
    ~Previews() {
      RmCfgPreviewStreams::reset();
      g_renderMode = renderMode;
    }
  } previews;
  registerNetworkConfigPages();
  registerMediaStorageConfigPages();
  registerAnalysisConfigPages();
  NamedRequests rq;
  DevInfoPtr d = record(0, 5800, "CAM");
  struct Read {
    const char* line;
    int code;
    const char* answer;
    const char* name;  // as the failure names it
  };
  const struct {
    const char* page;
    int id;
    const char* caps;
    Read reads[2];
  } pages[] = {
      {"Network Status",
       100,
       "p2p_function_config",
       {{"cmd 1026", 1026, R"(<RESPONSE_PARAM><CLOUD LoginStatus="1" ID="X"/></RESPONSE_PARAM>)", "network status"},
        {"get 315", 315, R"(<P2PConfig Enable="1" SyncTime="1" Passwd=""/>)", "cloud host settings"}}},
      {"Light setting",
       306,
       "LightBoard_DoublePWM_IPC;iot_light_control",
       {{"get 1300", 1300, R"(<LightConfig LightMode="2" LightModeRange="1,2"/>)", "light board settings"},
        {"iot 1520", 1520, R"(<RESPONSE_PARAM IotLightMode="1" IotTimingStart="18:00:00" DefIotLightVal="60"/>)",
         "IoT light settings"}}},
      {"Humanoid detection",
       252,
       "RegionDet_V1;iot_ptz_track",
       {{"get 1402", 1402, R"(<SmartConfig><RegionDetection Enable="1"/></SmartConfig>)", "detection rules"},
        {"iot 1522", 1522, R"(<HumanAlarmConfig><TrackAlarm CenterMode="1"/></HumanAlarmConfig>)",
         "IoT alarm settings"}}},
  };
  const struct {
    const char* what;
    const char* text;
    int result;
    const char* says;
  } failures[] = {{"refused", "<RESPONSE_PARAM Result=\"-1\"/>", -1, "error -1"},
                  {"garbled", "<RESPONSE_PARAM Result=\"0\" \xff\xfe<&\x01", 0, "could not be understood"}};
  AnswerRouter& router = AnswerRouter::instance();
  auto answer = [&](int code, const char* text, int result, quint32 id) {
    router.deliverDeviceAnswerOf(AnswerRouter::deviceKey(d.get()), d->loginHandle, packed(code, result),
                                 QByteArray(text), id);
  };
  for (const auto& p : pages)
    for (int failed = 0; failed < 2; ++failed)
      for (const auto& f : failures) {
        const Read& bad = p.reads[failed];
        const Read& waiting = p.reads[1 - failed];
        SCOPED_TRACE(std::string(p.page) + ": " + bad.line + " " + f.what + " while " + waiting.line + " waits");
        open(d.get(), p.caps);
        ASSERT_TRUE(dlg->currentPage() == dlg->page(p.id) || dlg->selectPage(p.id));
        RemoteCfg_Widget* page = dlg->page(p.id);
        ASSERT_EQ(page->readingCodes().size(), 2);
        answer(bad.code, f.text, f.result, rq.idOf.value(bad.code));
        ZEL_Wait_Widge* wait = dlg->waitPage();
        ASSERT_EQ(dlg->shownPage(), wait);
        ASSERT_TRUE(wait->failureShown());
        EXPECT_TRUE(wait->waitText().contains(f.says)) << wait->waitText().toStdString();
        EXPECT_TRUE(wait->waitText().contains(bad.name)) << wait->waitText().toStdString();
        EXPECT_FALSE(wait->waitText().contains(waiting.name)) << wait->waitText().toStdString();

        const quint32 earlier = rq.idOf.value(waiting.code);
        rq.lines.clear();
        wait->retryButton()->click();
        QStringList asked = rq.lines;
        asked.sort();
        EXPECT_EQ(asked, QStringList({p.reads[0].line, p.reads[1].line})) << "every read of the page asked again";
        EXPECT_FALSE(wait->failureShown());
        // The round before's answer comes late, garbled: it answers no
        // request of this round.
        answer(waiting.code, failures[1].text, 0, earlier);
        EXPECT_FALSE(wait->failureShown()) << wait->waitText().toStdString();
        EXPECT_EQ(page->readingCodes().size(), 2) << "the late answer was taken for this round's";
        answer(waiting.code, waiting.answer, 0, rq.idOf.value(waiting.code));
        EXPECT_EQ(dlg->shownPage(), wait) << "shown before both reads of the round were taken";
        answer(bad.code, bad.answer, 0, rq.idOf.value(bad.code));
        EXPECT_EQ(dlg->shownPage(), page) << wait->waitText().toStdString();
        EXPECT_TRUE(page->exchange().isRead());
      }
  dlg.reset();  // before the previews' calls go
}
