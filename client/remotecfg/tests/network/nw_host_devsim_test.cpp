// The pages the dialog does not create, against devsim: a host that sends
// the page's requests through the real request layer, hands each answer to
// the data store (or the PTZ parser) and then to the page, as a window that
// shows such a page does; what a save writes is read back over devsim's
// control port.
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include "suite_devsim.h"  // platform/orvalink/tests
#include "nw_adsl_widget.h"
#include "device/device_request.h"
#include "nw_ddns_widget.h"
#include "nw_platform_join_widget.h"
#include "nw_pptp_widget.h"
#include "nw_ptz_pages.h"
#include "nw_test_support.h"
#include "nw_wifi_widget.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

// Logs in to one simulated camera and plays the window around a page. A page's request travels
// through the SDK to devsim, the Recorder collects the reply, and deliver() or settle() passes it
// on to the page. Tests take count() before they trigger a request, so that an older reply with
// the same code is not mistaken for the new one.
class HostedPagesDevsim : public ::testing::Test {
 protected:
  // The Recorder is installed before any login, so the first login event is already caught. The
  // camera gets its password through a file whose path is passed to the lambda, and SetUp logs in
  // with the same password.
  static void SetUpTestSuite() {
    oltest::fastSettings();
    oltest::Recorder::instance().install();
    ASSERT_TRUE(sim.start("host-pw1", [](const std::string& pw) {
      return std::vector<std::string>{"--device",
                                      "id=CAMH,type=camera,remote-config=1,main=256x144,sub=256x144,password-file=" + pw};
    }));
  }
  static void TearDownTestSuite() { sim.stop(); }
  void SetUp() override {
    // Request layer and store are shared by the whole process, so what an earlier test left in
    // them is dropped before the new login.
    RemoteCfgRequest::resetSdk();
    RemoteCfgData::getInstance()->clear();
    handle = OL_Loc_LoginEx("127.0.0.1", sim->port("CAMH"), "admin", "host-pw1", 0, "", -1);
    // A positive handle means only that the login was started. Requests have to wait for the
    // logged-in event, which arrives later.
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitUntil([&] { return oltest::Recorder::instance().hasEvent(handle, OL_EVENT_LOGGED_IN); }));
    // The record carries the live handle, so the pages built on it send over this login.
    dev = rct::record(0, handle, "CAMH");
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, in which case there may be no handle
    // to log out.
    if (handle > 0) OL_Loc_Logout(handle);
    RemoteCfgData::getInstance()->clear();
  }
  // Number of replies recorded so far for this login and code. It serves as the baseline that
  // answer() waits to see exceeded.
  size_t count(int code) { return oltest::Recorder::instance().messages(handle, code).size(); }
  // The next answer to code after before earlier ones: its text ("" when none came).
  std::string answer(int code, size_t before) {
    // The result of the wait is not used: after 10 seconds without a reply the check below records
    // the failure, and the empty text lets the test run on.
    waitUntil([&] { return count(code) > before; }, 10000);
    auto m = oltest::Recorder::instance().messages(handle, code);
    EXPECT_GT(m.size(), before) << "no answer " << code;
    return m.size() > before ? m.back().text : std::string();
  }
  // The host's part: the answer parsed into the store, then the page refreshed.
  void deliver(int code, size_t before, RemoteCfg_Widget* page) {
    const std::string text = answer(code, before);
    // The page's read takes its answer through the answer router.
    AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(page->device()), handle, code,
                                                   QByteArray::fromStdString(text));
    // The store has to be filled before the refreshes. The first overload hands the page the raw
    // text and code, the second makes it show what the store holds.
    RemoteCfgData::getInstance()->parseResponse(text.c_str(), code);
    page->onRefreshUI(QString::fromStdString(text), code);
    page->onRefreshUI();
  }
  // The host's part for a save: the SET's answer handed to the answer
  // router, which gives it to the page's request.
  void settle(int code, size_t before, RemoteCfg_Widget* page) {
    // Called for its wait and its check. The messages are fetched again below because the router
    // needs the packed value of the reply, where deliver() passes the plain code.
    answer(code, before);
    const auto m = oltest::Recorder::instance().messages(handle, code);
    // Without this test a missing reply would lead to back() on an empty vector.
    if (m.size() > before)
      AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(page->device()), handle, m.back().packed,
                                                     QByteArray::fromStdString(m.back().text));
  }
  // Polls the simulator's control port for up to 5 seconds, since the camera may take the setting
  // a little after the page has sent it. The reply escapes its quotes, so a piece is written as
  // ESSID=\\\"sim-office\\\" to match ESSID=\"sim-office\" in the text.
  static bool stored(int code, const std::string& piece) {
    return waitUntil(
        [&] { return sim->control("param CAMH " + std::to_string(code)).find(piece) != std::string::npos; }, 5000);
  }

  // One simulator serves the whole suite, so tests work on the same camera and its settings, each
  // with a login of its own.
  static inline oltest::SuiteDevsim sim;
  DevInfoPtr dev;
  int handle = 0;
};

}  // namespace

TEST_F(HostedPagesDevsim, WifiSearchAndSave) {
  NW_WiFi_Widget page(dev.get(), nullptr);
  // Counted before setDevice(), which sends the read. Counting afterwards could include the reply
  // already and wait for a second one.
  size_t before = count(306);
  page.setDevice(dev.get());
  deliver(306, before, &page);
  EXPECT_EQ(page.combo(NW_WiFi_Widget::StartUp)->currentIndex(), 0) << "devsim's Wi-Fi is off";
  EXPECT_EQ(page.combo(NW_WiFi_Widget::Region)->currentText(), "US");
  // The user switches Wi-Fi on, searches and takes the office network.
  page.combo(NW_WiFi_Widget::StartUp)->setCurrentIndex(1);
  before = count(1050);
  boxOf([&] { page.searchButton()->click(); });
  deliver(1050, before, &page);
  ASSERT_EQ(page.searchModel()->rowCount(), 2);
  // Stands for a click on the first network found. It copies the name and encryption into the
  // edits below; key type and key are still set by hand.
  page.onTableViewClicked(page.searchModel()->index(0, 0));
  EXPECT_EQ(page.edit(NW_WiFi_Widget::Essid)->text(), "sim-office");
  EXPECT_EQ(page.combo(NW_WiFi_Widget::Encryption)->currentText(), "WPA");
  page.combo(NW_WiFi_Widget::KeyType)->setCurrentText("AES");
  page.edit(NW_WiFi_Widget::SecretKey)->setText("office-key-9");
  before = count(326);
  // The reply is handed over inside boxOf(), because the success box appears when the page
  // receives it and not at the click.
  EXPECT_EQ(boxOf([&] {
    page.saveButton()->click();
    settle(326, before, &page);
  }),
            "Success|Configuration success");
  // The settings were written with code 326 but are looked up under 306, the code they are read
  // with.
  EXPECT_TRUE(stored(306, "ESSID=\\\"sim-office\\\"")) << sim->control("param CAMH 306");
  EXPECT_TRUE(stored(306, "KeyValue=\\\"office-key-9\\\""));
  EXPECT_TRUE(stored(306, "MacMode=\\\"9\\\""));
}

// Four pages go through the same round: read, change, save, and look in the camera. Each has its
// own scope, so a page is gone before the next one is built.
TEST_F(HostedPagesDevsim, DdnsPptpAndPlatformSave) {
  {
    NW_DDNS_Widget page(dev.get(), nullptr);
    const size_t before = count(311);
    page.setDevice(dev.get());
    deliver(311, before, &page);
    EXPECT_EQ(page.providerBox()->count(), 2);
    page.providerBox()->setCurrentIndex(1);  // the user picks the second provider, which turns DDNS on
    EXPECT_EQ(page.startBox()->currentIndex(), 1);
    page.domainEdit()->setText("cam.sim.test");
    const size_t setBefore = count(331);
    EXPECT_EQ(boxOf([&] {
      page.saveButton()->click();
      settle(331, setBefore, &page);
    }),
              "success|Configuration success");
    EXPECT_TRUE(stored(311, "Domain=\\\"cam.sim.test\\\""));
    // This server was not typed. It came with the second provider of the list chosen above.
    EXPECT_TRUE(stored(311, "Server=\\\"other.sim.test\\\""));
    EXPECT_TRUE(stored(311, "Enable=\\\"1\\\""));
  }
  {
    NW_ADSL_Widget page(dev.get(), nullptr);
    const size_t before = count(310);
    page.setDevice(dev.get());
    deliver(310, before, &page);  // the page's own answer reaches the store
    EXPECT_EQ(page.startBox()->currentIndex(), 0);
    page.startBox()->setCurrentIndex(1);
    page.accountEdit()->setText("dsl-user");
    page.passwordEdit()->setText("dsl-pw");
    // The repeat must equal the password, or the page refuses the save and no reply ever comes.
    page.confirmEdit()->setText("dsl-pw");
    const size_t setBefore = count(330);
    EXPECT_EQ(boxOf([&] {
      page.saveButton()->click();
      settle(330, setBefore, &page);
    }),
              "Success|Configuration success");
    EXPECT_TRUE(stored(310, "Username=\\\"dsl-user\\\""));
  }
  {
    NW_PPTP_Widget page(dev.get(), nullptr);
    const size_t before = count(314);
    page.setDevice(dev.get());
    deliver(314, before, &page);
    EXPECT_EQ(page.mtuEdit()->text(), "1460");
    page.loginBox()->setCurrentIndex(1);
    page.serverEdit()->setText("vpn.sim.test");
    // This page reads and writes with the same code, 314. The baseline is therefore taken anew
    // after the read's answer; the old one would let that answer pass for the save's.
    const size_t setBefore = count(314);
    EXPECT_EQ(boxOf([&] {
      page.saveButton()->click();
      settle(314, setBefore, &page);
    }),
              "Successe|Configuration successe");
    EXPECT_TRUE(stored(314, "Server=\\\"vpn.sim.test\\\""));
  }
  {
    NW_PlatformJoin_Widget page(dev.get(), nullptr);
    const size_t before = count(650);
    page.setDevice(dev.get());
    deliver(650, before, &page);
    EXPECT_EQ(page.serverEdit()->text(), "127.0.0.1");
    page.loginBox()->setCurrentIndex(1);
    page.portEdit()->setText("10099");
    const size_t setBefore = count(670);
    EXPECT_EQ(boxOf([&] {
      page.saveButton()->click();
      settle(670, setBefore, &page);
    }),
              "Successe|Configuration successe");
    // Written with 670 and read back under 650. The port and the login switch must both have
    // arrived.
    EXPECT_TRUE(stored(650, "Port=\\\"10099\\\""));
    EXPECT_TRUE(stored(650, "Enable=\\\"1\\\""));
  }
}

// A SET the camera refuses, or leaves unanswered, is reported as a failure
// and changes nothing the camera keeps.
TEST_F(HostedPagesDevsim, ARefusedOrUnansweredSaveIsAFailure) {
  using Answer = oltest::Devsim::Answer;
  NW_WiFi_Widget wifi(dev.get(), nullptr);
  NW_DDNS_Widget ddns(dev.get(), nullptr);
  NW_ADSL_Widget adsl(dev.get(), nullptr);
  NW_PPTP_Widget pptp(dev.get(), nullptr);
  NW_PlatformJoin_Widget platform(dev.get(), nullptr);
  // Read and write codes per page. The read code also selects the settings compared before and
  // after a failed save; PPTP uses 314 for both.
  const struct {
    RemoteCfg_Widget* page;
    QAbstractButton* save;
    int get, set;
  } pages[] = {{&wifi, wifi.saveButton(), 306, 326}, {&ddns, ddns.saveButton(), 311, 331},
               {&adsl, adsl.saveButton(), 310, 330}, {&pptp, pptp.saveButton(), 314, 314},
               {&platform, platform.saveButton(), 650, 670}};
  // Refuse makes the camera answer with an error, Silent makes it give no answer at all. The
  // second message leaves open whether the change took effect, since the page cannot know.
  const struct {
    Answer how;
    const char* shown;
  } faults[] = {{Answer::Refuse, "Error|Configuration failure\nThe device refused the settings (error -1)."},
                {Answer::Silent, "Error|Configuration failure\nThe device did not answer.\nThe change may or may not be in force."}};
  // A deadline of 1.5 seconds lets the unanswered save give up well within the 5 seconds waited
  // for below.
  setDeviceAnswerDeadlineMs(1500);
  for (const auto& p : pages) {
    const size_t before = count(p.get);
    p.page->setDevice(dev.get());
    deliver(p.get, before, p.page);
    if (p.page == &wifi) {  // Wi-Fi on, unencrypted: nothing the page itself refuses
      wifi.combo(NW_WiFi_Widget::StartUp)->setCurrentIndex(1);
      wifi.combo(NW_WiFi_Widget::Encryption)->setCurrentIndex(0);
    }
    // Snapshot of the camera's settings before any faulty save. After each fault the camera must
    // still report exactly this text.
    const std::string kept = sim->control("param CAMH " + std::to_string(p.get));
    for (const auto& f : faults) {
      ASSERT_TRUE(sim->failAnswer("CAMH", "set", p.set, f.how));
      QStringList shown;
      // Collects every box rather than the last one. Joined with ";", a second box would make the
      // comparison below fail.
      RemoteCfg_Widget::setNotifier([&shown](QWidget*, const QString& t, const QString& x) { shown << t + "|" + x; });
      const size_t setBefore = count(p.set);
      p.save->click();
      // A silent camera sends nothing to hand over; settle() would wait 10 seconds and then fail
      // the test.
      if (f.how == Answer::Refuse) settle(p.set, setBefore, p.page);
      // For the silent case this is where the deadline runs out and the page reports the failure.
      waitUntil([&] { return !p.page->saving(); }, 5000);
      EXPECT_FALSE(p.page->saving()) << p.set;
      // The notifier refers to the local list, so it must be removed before the list goes out of
      // scope at the end of the round.
      RemoteCfg_Widget::setNotifier(nullptr);
      EXPECT_EQ(shown.join(";"), f.shown) << p.set;
      EXPECT_EQ(sim->control("param CAMH " + std::to_string(p.get)), kept) << p.set;
    }
    // Takes back the faults so that the next page starts with a camera that answers normally.
    ASSERT_TRUE(sim->clearAnswerFaults("CAMH"));
  }
  setDeviceAnswerDeadlineMs(0);
}

// Both PTZ pages are filled from one reply. Only the serial page asks for it, and the parsed
// record is then given to each of them directly, without the store.
TEST_F(HostedPagesDevsim, PtzPagesShowTheCamerasConfiguration) {
  PTZ_CFG_Widget serial(dev.get(), nullptr);
  PTZ_ADV_Widget advanced(dev.get(), nullptr);
  const size_t before = count(201);
  serial.setDevice(dev.get());
  const std::string text = answer(201, before);
  PtzConfig config;  // the dialog's record, filled by its parser
  parsePtzConfig(text.c_str(), &config);
  serial.onRefreshUI(config);
  advanced.onRefreshUI(config);
  EXPECT_EQ(serial.combo(PTZ_CFG_Widget::Protocol)->currentText(), "PELCO_D");
  EXPECT_EQ(serial.combo(PTZ_CFG_Widget::BaudRate)->currentText(), "9600");
  EXPECT_EQ(serial.addressEdit()->text(), "1");
  // For the advanced page the test checks just that its two line edits exist, not what they show.
  EXPECT_EQ(advanced.findChildren<QLineEdit*>().size(), 2);
}
