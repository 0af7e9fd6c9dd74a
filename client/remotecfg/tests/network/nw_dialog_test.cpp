// The network pages inside the dialog: the pages it files, the save and
// network restart cycle, the password the dialog takes after the cloud
// host SET, and the Network Status page's way to the cloud host page.
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "device/answer_router.h"

#include <memory>

#include "hw_audio_board_input_widget.h"
#include "nw_ethernet_widget.h"
#include "nw_gb28181_widget.h"
#include "nw_meida_widget.h"
#include "nw_network_status_widget.h"
#include "nw_ptz_widget.h"
#include "nw_test_support.h"
#include "remotecfg/nw_pages.h"
#include "remotecfg/remote_config_setting.h"
#include "widgets/push_button.h"

using namespace nwt;
using rct::packed;

namespace {

const char* const kLan =
    R"(<LANConfig MacAddress="00:11:22:33:44:55" DHCP="0" IPAddress="192.168.1.10" Netmask="255.255.255.0" )"
    R"(Gateway="192.168.1.1" DNS1="8.8.8.8" DNS2="8.8.4.4" MTU="1500"/>)";

class NetworkDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteConfigSetting::setFactoryModeReader([] { return true; });
    RemoteCfgData::getInstance()->clear();
    registerNetworkConfigPages();
  }
  void TearDown() override {
    setDeviceAnswerDeadlineMs(0);
    dlg.reset();
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    RemoteConfigSetting::clearPageFactories();
    RemoteCfgData::getInstance()->clear();
    DeviceCapabilityCache::getInstance()->handleMap.clear();
  }
  RemoteConfigSetting* open(const QString& caps, int kind = 0) {
    dev = rct::record(kind, 21, "CAM21");
    DeviceCapabilityCache::getInstance()->update(dev.get(), rct::capAnswer(caps));
    dlg = std::make_unique<RemoteConfigSetting>(nullptr, dev.get(), -1);
    dlg->init(dev.get(), -1);
    dlg->show();  // a shown dialog follows its device's answers
    return dlg.get();
  }
  // The device's answer as it arrives: the answer router hands it to the
  // request awaiting it (a page's read or save), and the shown dialog
  // follows what comes after a save.
  void answer(const char* xml, int code, int result = 0) {
    AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(dev.get()), dev->loginHandle,
                                                   packed(code, result), QByteArray(xml));
  }
  // The camera takes every request (a case's own recorder replaces it);
  // declared first, so that it outlives the dialog.
  rct::Requests reachable;
  DevInfoPtr dev;
  std::unique_ptr<RemoteConfigSetting> dlg;
};

}  // namespace

TEST_F(NetworkDialog, FilesTheNetworkPagesItBuilds) {
  open("p2p_function_config;SUPPORT_GB28181;HWCFG_INFO_IPC");
  EXPECT_NE(qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100)), nullptr);
  EXPECT_NE(qobject_cast<NW_Ethernet_Widget*>(dlg->page(101)), nullptr);
  EXPECT_NE(qobject_cast<NW_Ptz_Widget*>(dlg->page(105)), nullptr);
  EXPECT_NE(qobject_cast<NW_Meida_Widget*>(dlg->page(108)), nullptr);
  EXPECT_NE(qobject_cast<NW_GB28181_Widget*>(dlg->page(111)), nullptr);
  EXPECT_NE(qobject_cast<HW_Audio_Board_Input_Widget*>(dlg->page(700)), nullptr);
  for (int id : {100, 101, 105, 108, 111, 700}) EXPECT_TRUE(dlg->isFiled(id)) << id;
  EXPECT_EQ(dlg->page(101)->m_title, "Ethernet Setup");
}

TEST_F(NetworkDialog, SaveThenRestartTheNetwork) {
  open("");
  Sent sent;
  ASSERT_TRUE(dlg->selectPage(101));
  EXPECT_EQ(sent.lines, QStringList({"get 305 ch-1"}));
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  answer(kLan, 305);
  auto* page = qobject_cast<NW_Ethernet_Widget*>(dlg->page(101));
  ASSERT_TRUE(page->isBuilt());
  EXPECT_EQ(dlg->shownPage(), page);
  page->ipEdit()->setText("192.168.1.20");
  page->saveButton()->click();
  ASSERT_EQ(sent.lines.size(), 2);
  EXPECT_EQ(sent.lines[1], "set 325 ch-1");
  // A refusal is reported on the page, which stays with what was typed; no restart.
  QStringList told;
  RemoteCfg_Widget::setNotifier([&](QWidget*, const QString& title, const QString& text) { told << title + "|" + text; });
  answer("<RESPONSE_PARAM Result=\"-1\"/>", 325, -1);
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith("Error|Configuration failure")) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains("refused")) << told[0].toStdString();
  EXPECT_EQ(sent.lines.size(), 2) << "no restart after a refusal";
  EXPECT_EQ(dlg->shownPage(), page);
  // Saved again and taken: the restart follows, with no box of its own.
  page->saveButton()->click();
  ASSERT_EQ(sent.lines.size(), 3);
  sent.lines.removeLast();
  answer("<RESPONSE_PARAM Result=\"0\"/>", 325);
  RemoteCfg_Widget::setNotifier(nullptr);
  EXPECT_EQ(told.size(), 1);
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  EXPECT_EQ(dlg->waitPage()->waitText(), "Restarting the network, please wait...");
  EXPECT_EQ(sent.lines.value(2), "cmd 1027 ch-1");
  answer("<RESPONSE_PARAM/>", 1027);
  EXPECT_EQ(dlg->shownPage(), page);
  EXPECT_EQ(page->ipEdit()->text(), "192.168.1.20") << "the page keeps what the user typed";
}

TEST_F(NetworkDialog, CloudHostSaveKeepsTheTypedPassword) {
  open("p2p_function_config;CLOUD_PASSWORD");
  Sent sent;
  ASSERT_TRUE(dlg->selectPage(105));
  answer(R"(<P2PConfig Enable="1" SyncTime="1" Passwd="oldpass11"/>)", 315);
  auto* page = qobject_cast<NW_Ptz_Widget*>(dlg->page(105));
  ASSERT_NE(page->passwordEdit(), nullptr);
  page->passwordEdit()->setText("newpass22");
  page->confirmEdit()->setText("newpass22");
  page->saveButton()->click();
  EXPECT_TRUE(sent.lines.contains("set 335 ch-1"));
  answer("<RESPONSE_PARAM/>", 335);
  EXPECT_EQ(RemoteCfgData::getInstance()->p2pConfig.Passwd, "newpass22");
  EXPECT_EQ(sent.lines.last(), "cmd 1027 ch-1");
  EXPECT_EQ(dlg->waitPage()->waitText(), "Restarting the network, please wait...");
}

TEST_F(NetworkDialog, StatusPageOpensCloudLogin) {
  open("p2p_function_config;CLOUD_PASSWORD");
  auto* status = qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100));
  ASSERT_EQ(dlg->currentPage(), status);
  answer(R"(<P2PConfig Enable="0" SyncTime="1" Passwd=""/>)", 315);
  answer(R"(<RESPONSE_PARAM><CLOUD LoginStatus="0" ID="ABC"/></RESPONSE_PARAM>)", 1026);
  ASSERT_FALSE(status->openCloudButton()->isHidden()) << "cloud login is off";
  Sent sent;
  status->openCloudButton()->click();
  EXPECT_EQ(dlg->currentPage(), dlg->page(105));
  EXPECT_EQ(sent.lines, QStringList({"get 315 ch-1"}));
  EXPECT_TRUE(dlg->openCloudFlag());
  answer(R"(<P2PConfig Enable="0" SyncTime="1" Passwd=""/>)", 315);
  auto* cloud = qobject_cast<NW_Ptz_Widget*>(dlg->page(105));
  EXPECT_FALSE(dlg->openCloudFlag());
  EXPECT_EQ(cloud->loginBox()->currentIndex(), 1);
  EXPECT_TRUE(cloud->passwordEdit()->isEnabled());

  // Login on (the cloud host page reads it again): the button hides.
  // Without the cloud host page it never shows.
  cloud->readSettings(315);
  answer(R"(<P2PConfig Enable="1" SyncTime="1" Passwd="x"/>)", 315);
  dlg->selectPage(100);
  answer(R"(<RESPONSE_PARAM><CLOUD LoginStatus="1" ID="ABC"/></RESPONSE_PARAM>)", 1026);
  EXPECT_TRUE(status->openCloudButton()->isHidden());
  open("");
  status = qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100));
  answer(R"(<RESPONSE_PARAM><CLOUD LoginStatus="0" ID="ABC"/></RESPONSE_PARAM>)", 1026);
  EXPECT_TRUE(status->openCloudButton()->isHidden());
  status->onOpenCloudClicked();
  EXPECT_EQ(dlg->currentPage(), status);
}

// The open-cloud button shows the camera's cloud login switch, which the
// cloud host answer says: a status page shown without that answer read
// offered to turn on a login that was on. A cloud host answer that is
// refused, garbled, unanswered or without a readable switch leaves the read
// failure up, whichever of the two answers comes first; Retry asks for both
// again, and the page shows once both were read.
TEST_F(NetworkDialog, TheStatusPageIsReadWithTheCloudLoginSwitch) {
  const char* const kStatusOff = R"(<RESPONSE_PARAM><CLOUD LoginStatus="0" ID="ABC"/></RESPONSE_PARAM>)";
  const struct {
    const char* what;
    const char* p2p;  // null: no answer by the deadline
    int result;
    bool statusFirst;
    const char* says;
  } cases[] = {
      {"garbled", "<RESPONSE_PARAM Result=\"0\" \xff\xfe<&\x01", 0, true, "could not be understood"},
      {"garbled, before the status", "<P2PConfig Enable=\"1\" Sy\xff\xfe<&\x01", 0, false, "could not be understood"},
      {"refused", "<RESPONSE_PARAM Result=\"-1\"/>", -1, true, "error -1"},
      {"no login switch", R"(<P2PConfig SyncTime="1" Passwd=""/>)", 0, true, "could not be understood"},
      {"an empty login switch", R"(<P2PConfig Enable="" SyncTime="1" Passwd=""/>)", 0, false, "could not be understood"},
      {"no time switch (the store keeps the last)", R"(<P2PConfig Enable="0"/>)", 0, true, "could not be understood"},
      {"a login switch that is no number", R"(<P2PConfig Enable="1x" SyncTime="1" Passwd=""/>)", 0, true,
       "should be a number"},
      {"another group's answer", R"(<LANConfig MacAddress="m" Gateway="g"/>)", 0, true, "could not be understood"},
      {"no answer", nullptr, 0, true, "did not answer"},
  };
  Sent sent;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setDeviceAnswerDeadlineMs(c.p2p ? 0 : 300);
    open("p2p_function_config");
    auto* status = qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100));
    ASSERT_EQ(dlg->currentPage(), status);
    if (c.statusFirst) answer(kStatusOff, 1026);
    if (c.p2p) {
      answer(c.p2p, 315, c.result);
    } else {
      QElapsedTimer waited;
      waited.start();
      while (!dlg->waitPage()->failureShown() && waited.elapsed() < 5000) QTest::qWait(10);
    }
    if (!c.statusFirst) answer(kStatusOff, 1026);
    setDeviceAnswerDeadlineMs(0);
    EXPECT_EQ(dlg->shownPage(), dlg->waitPage()) << "the status page shown without the login switch read";
    ASSERT_TRUE(dlg->waitPage()->failureShown()) << dlg->waitPage()->waitText().toStdString();
    EXPECT_TRUE(dlg->waitPage()->waitText().contains(c.says)) << dlg->waitPage()->waitText().toStdString();

    sent.clear();
    dlg->waitPage()->retryButton()->click();
    EXPECT_EQ(sent.lines, QStringList({"cmd 1026 ch-1", "get 315 ch-1"}));
    answer(kStatusOff, 1026);
    EXPECT_EQ(dlg->shownPage(), dlg->waitPage()) << "shown before the login switch came";
    answer(R"(<P2PConfig Enable="1" SyncTime="1" Passwd=""/>)", 315);
    EXPECT_EQ(dlg->shownPage(), status);
    EXPECT_TRUE(status->openCloudButton()->isHidden()) << "the login is on";
  }
}

TEST_F(NetworkDialog, DeviceTypeReachesTheStatusPage) {
  open("");
  answer(R"(<RESPONSE_PARAM IPC_Type="101" DevMType="101"/>)", 1030);
  EXPECT_EQ(qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100))->deviceMainType(), 101);
}
