// The NVR network pages against devsim: each page's GET answered from
// devsim's parameter store and handed to the window as the main window
// does, a value changed on the page, Apply, and the store read back over
// devsim's control port.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>

#include <gtest/gtest.h>

#include "suite_devsim.h"  // platform/orvalink/tests
#include "net_cloud_pw_set.h"
#include "net_test_support.h"

using namespace nett;

namespace {

class NvrNetworkDevsim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    oltest::fastSettings();
    oltest::Recorder::instance().install();
    ASSERT_TRUE(sim.start("NvrNet2024", [](const std::string& pw) {
      return std::vector<std::string>{"--device", "id=NVRN,type=nvr,channels=4,remote-config=1,cloud-id=CLDNVR1,"
                                                  "main=256x144,sub=256x144,audio=none,password-file=" + pw};
    }));
  }
  static void TearDownTestSuite() { sim.stop(); }
  void SetUp() override {
    RemoteCfgRequest::resetSdk();
    dev = nvr(0, 4);
    dev->capGb28181AlarmInput = true;
    handle = OL_Loc_LoginEx("127.0.0.1", sim->port("NVRN"), "admin", "NvrNet2024", 0, "", -1);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitUntil([&] { return oltest::Recorder::instance().hasEvent(handle, OL_EVENT_LOGGED_IN); }));
    dev->loginHandle = handle;
    w = std::make_unique<Window>(dev.get());
  }
  void TearDown() override {
    w.reset();
    if (handle > 0) OL_Loc_Logout(handle);
  }
  // Waits for the NVR's next answer to code and hands it to the window as
  // the main window does; the answer's result byte.
  int deliver(int code, size_t before) {
    QElapsedTimer t;
    t.start();
    while (oltest::Recorder::instance().messages(handle, code).size() <= before && t.elapsed() < 10000) {
      QCoreApplication::processEvents();
      QThread::msleep(2);
    }
    auto m = oltest::Recorder::instance().messages(handle, code);
    EXPECT_GT(m.size(), before) << "no answer " << code;
    if (m.size() <= before) return -99;
    nett::Window::handOn(w->window.get(), dev.get(), m.back().text.c_str(), m.back().packed);
    return static_cast<int8_t>(static_cast<uint32_t>(m.back().packed) >> 24);
  }
  size_t count(int code) { return oltest::Recorder::instance().messages(handle, code).size(); }
  // Opens a page as the navigation does (its GET goes to devsim) and hands
  // it the answer.
  void open(int group, int code) {
    const size_t before = count(code);
    w->window->setCurrentGroupIndex(-1);
    w->window->selectGroup(group);
    deliver(code, before);
  }
  static bool stored(int code, const std::string& piece) {
    return waitUntil(
        [&] { return sim->control("param NVRN " + std::to_string(code)).find(piece) != std::string::npos; }, 5000);
  }
  // The window as the user sees it, with the page in front.
  void shot(QWidget* page, const QString& name) {
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    CNVRConfig::setScreenReader([](QRect* full, QRect* available) {
      *full = QRect(0, 0, 1920, 1080);
      *available = QRect(0, 0, 1920, 1040);
    });
    w->window->resize(w->window->ruleSize());
    w->window->pageStack()->setCurrentWidget(page);
    w->window->show();
    QCoreApplication::processEvents();
    w->window->grab().save(dir + "/" + name);
    w->window->hide();
    CNVRConfig::setScreenReader(nullptr);
  }

  static inline oltest::SuiteDevsim sim;
  DevInfoPtr dev;
  int handle = 0;
  std::unique_ptr<Window> w;
};

}  // namespace

TEST_F(NvrNetworkDevsim, LanSettingsAreSaved) {
  open(NVR_GROUP_NETWORK, 2005);
  QSysCnfEthernetSetting* lan = w->lan;
  EXPECT_EQ(lan->m_lineEditIPAddress->text(), "127.0.0.1");
  EXPECT_EQ(lan->m_lineEditCloudID->text(), "CLDNVR1");
  EXPECT_EQ(lan->m_lineEditCloudState->text(), "Online");
  // devsim's gateway is its own address, which Apply refuses; the user sets another.
  lan->m_lineEditGateway->setText("127.0.0.254");
  emit lan->m_lineEditGateway->editingFinished();
  lan->m_lineEditSecondDNS->setText("127.0.0.53");
  lan->m_lineEditMTUSet->setText("1400");
  shot(lan, "nvr_lan_devsim.png");
  const size_t before = count(2025);
  lan->m_btnSave->click();
  EXPECT_EQ(deliver(2025, before), 0);
  EXPECT_EQ(w->box(), "Hint|Config Success");
  EXPECT_TRUE(stored(2005, "Gateway=\\\"127.0.0.254\\\"")) << sim->control("param NVRN 2005");
  EXPECT_TRUE(stored(2005, "MTU=\\\"1400\\\""));
  EXPECT_TRUE(stored(2005, "DNS2=\\\"127.0.0.53\\\""));
  // The next visit shows what the NVR now holds.
  open(NVR_GROUP_NETWORK, 2005);
  EXPECT_EQ(lan->m_lineEditGateway->text(), "127.0.0.254");
}

TEST_F(NvrNetworkDevsim, CloudPasswordIsReadAndSet) {
  QEthernetCloudPwSet* dlg = w->lan->cloudPasswordDialog();
  ASSERT_TRUE(sim->control("set-param NVRN 2515 <CloudConfig Passwd=\"cloud0123\"/>").find("\"ok\":true") !=
              std::string::npos);
  size_t before = count(2515);
  w->lan->onCloudPwSetBtnClicked();  // the hidden button's slot: GET 2515 and the dialog
  deliver(2515, before);
  EXPECT_EQ(w->window->cloudPassword(), "cloud0123");
  EXPECT_EQ(dlg->m_lineEditPassword->text(), "cloud0123");
  dlg->m_lineEditPassword->setText("newcloud42");
  dlg->m_lineEditPasswordComfirm->setText("newcloud42");
  before = count(2535);
  dlg->m_btnOK->click();
  EXPECT_EQ(deliver(2535, before), 0);
  EXPECT_TRUE(stored(2515, "Passwd=\\\"newcloud42\\\""));
}

TEST_F(NvrNetworkDevsim, Gb28181AccessIsSaved) {
  const size_t before = count(2015);
  // The GB28181 item brought to the front as the mouse does: its read.
  QCoreApplication::postEvent(w->window.get(), new KalmoraEvent(EVENT_NAV_ITEM_HOVER, NVR_PAGE_GB28181, 0));
  QCoreApplication::sendPostedEvents(w->window.get());
  deliver(2015, before);
  QSysCnfGB28181Setting* gb = w->gb;
  EXPECT_EQ(gb->m_TableWidgetChn->rowCount(), 4);
  EXPECT_EQ(gb->m_TableWidgetInput->rowCount(), 2);
  EXPECT_FALSE(gb->m_EnableChkBox->isChecked());
  gb->m_EnableChkBox->click();
  gb->m_lineEditAuthPass->setText("sip&pass");
  EXPECT_EQ(gb->applyVideoChnSipID(3, 4, "34020000001310000044"), 0);
  shot(gb, "nvr_gb28181_devsim.png");
  const size_t setBefore = count(2035);
  gb->m_btnSave->click();
  EXPECT_EQ(deliver(2035, setBefore), 0);
  EXPECT_EQ(w->box(), "Hint|Config Success") << gb->m_lblTextInfo->text().toStdString();
  EXPECT_TRUE(stored(2015, "Enable=\\\"1\\\"")) << sim->control("param NVRN 2015");
  EXPECT_TRUE(stored(2015, "ch4_SipDeviceID=\\\"34020000001310000044\\\""));
  EXPECT_TRUE(stored(2015, "SipUserPassword=\\\"sip&amp;pass\\\""));
  EXPECT_TRUE(stored(2015, "AlarmIn_2=\\\"34020000001340000002\\\""));
}
