// The NVR user and system pages against devsim: each page's GET answered
// from the simulated NVR, a value changed on the page as the user changes
// it, the page's save, and the NVR's stored state read back (a second GET,
// or devsim's control port).
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QThread>
#include <QTranslator>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cstdlib>

#include "suite_devsim.h"  // platform/orvalink/tests
#include "testenv/other_digits.h"
#include "sys_add_user_dlg.h"
#include "sys_general_setting.h"
#include "sys_maintain_setting.h"
#include "sys_peripheral_setting.h"
#include "sys_system_info.h"
#include "sys_test_support.h"
#include "sys_time_setting.h"
#include "sys_user_setting.h"
#include "widgets/message_box.h"

using namespace nvrsys;

namespace {

// Runs the configuration pages against one simulator process that the whole suite shares. SetUp
// logs in to NVRS and puts the handle into host.dev, through which both the helpers and the pages
// send. ask() fetches an answer that the test gives straight to a page's parser. For a save, the
// test notes count(), clicks, and lets handOver() wait for the new answer and deliver it to the
// page. Nothing restarts the simulator between tests, so a setting stored by one test is still
// there for the next.
class SystemPagesDevsim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    oltest::fastSettings();
    // Installed before any login, because SetUp and waitAnswer() learn of events and answers only
    // from what the recorder has kept.
    oltest::Recorder::instance().install();
    // The values given to NVRS are the ones the tests expect: disks=2 makes the two rows of the
    // disk table, the serial and cloud-id are read on the system information page, and the fixed
    // clock is the text of the Time page. Change them together.
    ASSERT_TRUE(sim.start("Nvr2024pw", [](const std::string& pw) {
      // NVRS's clock stands still (its pages' pictures and texts stay the
      // same); NVRH keeps the host's, as every device does by default.
      return std::vector<std::string>{"--device",
                                      "id=NVRS,type=nvr,channels=4,remote-config=1,disks=2,serial=SN-NVR-9,"
                                      "cloud-id=CLD123,main=256x144,sub=256x144,audio=none,"
                                      "fixed-clock=2026-03-09T07:05:00,password-file=" + pw,
                                      "--device",
                                      "id=NVRH,type=nvr,channels=4,remote-config=1,main=256x144,sub=256x144,"
                                      "audio=none,password-file=" + pw};
    }));
  }
  static void TearDownTestSuite() { sim.stop(); }
  void SetUp() override {
    RemoteCfgRequest::resetSdk();
    handle = OL_Loc_LoginEx("127.0.0.1", sim->port("NVRS"), "admin", "Nvr2024pw", 0, "", -1);
    ASSERT_GT(handle, 0);
    // A positive handle does not yet mean that the login is complete, so the tests begin only
    // after the logged-in event for this very handle.
    ASSERT_TRUE(waitUntil([&] { return oltest::Recorder::instance().hasEvent(handle, OL_EVENT_LOGGED_IN); }));
    // The pages take their login from here. With a handle of 0 or below, the disk page's poll, for
    // one, sends nothing.
    host.dev->loginHandle = handle;
    fitText(host.dev->password, "Nvr2024pw");
  }
  // Runs even when an ASSERT in SetUp failed, hence the test of the handle. A test that logs in
  // elsewhere must store the new handle in this member, so that it is the one closed here.
  void TearDown() override {
    if (handle > 0) OL_Loc_Logout(handle);
  }
  // Sends a request the way the window does and returns the NVR's answer.
  std::string ask(const char* kind, int code) {
    // Counted before the request goes out. Counted afterwards, a quick answer would already be
    // included and waitAnswer() would wait its full ten seconds for another one.
    const size_t before = oltest::Recorder::instance().messages(handle, code).size();
    RemoteCfgRequest* r = RemoteCfgRequest::getInstance();
    // Only the word "get" selects a GET; any other kind goes out as a command with an empty text.
    const int sent = std::string(kind) == "get" ? r->getConfig(host.dev.get(), code, nullptr, -1)
                                                : r->sendCommand(host.dev.get(), code, 0, "", -1);
    // Not an ASSERT, since those can't be used in a function that returns a value. After a failed
    // send the wait below still runs and gives an empty text.
    EXPECT_GE(sent, 0) << code;
    return waitAnswer(code, before);
  }
  // Waits until more than `before` messages with this code are recorded for the current handle, at
  // most 10 seconds. With before = 2 it returns once there are 3. The newest message's text is
  // returned, or an empty string with a failed expectation if none came.
  std::string waitAnswer(int code, size_t before) {
    QElapsedTimer t;
    t.start();
    while (oltest::Recorder::instance().messages(handle, code).size() <= before && t.elapsed() < 10000) {
      // No event loop runs during a test, so the pages' timers and queued calls, such as the pause
      // after a format command, advance only through this call.
      QCoreApplication::processEvents();
      QThread::msleep(2);
    }
    auto m = oltest::Recorder::instance().messages(handle, code);
    EXPECT_GT(m.size(), before) << "no answer " << code;
    return m.size() > before ? m.back().text : std::string();
  }
  // Waits for the NVR's answer to a SET or command the page just sent.
  int waitResult(int code, size_t before) {
    waitAnswer(code, before);
    auto m = oltest::Recorder::instance().messages(handle, code);
    return m.empty() ? -99 : static_cast<int8_t>(static_cast<uint32_t>(m.back().packed) >> 24);
  }
  // Waits for the NVR's answer to a SET or command the page sent and hands
  // it to the page with its result, as the window does; returns the result.
  int handOver(NvrConfigPage* page, int code, size_t before) {
    const std::string text = waitAnswer(code, before);
    auto m = oltest::Recorder::instance().messages(handle, code);
    // The result is the top byte of `packed`, read as signed. The unsigned cast keeps the shift
    // from copying the sign, and int8_t brings it back: 0xFF000000 shifted by 24 is 0xFF, which
    // becomes -1. The value -99 stands for no message at all.
    const int result = m.empty() ? -99 : static_cast<int8_t>(static_cast<uint32_t>(m.back().packed) >> 24);
    // Delivered with its result rather than given to a parser, so that the page's own handling of
    // a finished save runs and leaves its message in the host.
    nvrAnswers(host.dev.get(), code, result, text.c_str());
    return result;
  }
  // Take this right before the step that sends, and again for every further request with the same
  // code.
  size_t count(int code) { return oltest::Recorder::instance().messages(handle, code).size(); }
  // Reads what the simulator has stored, bypassing the pages and the login. It asks about NVRS
  // whichever device is logged in. The reply is JSON, so quotes inside the stored text appear as
  // \" in the returned string. Being static, it can be called from lambdas that capture nothing.
  static std::string param(int code) { return sim->control("param NVRS " + std::to_string(code)); }

  static inline oltest::SuiteDevsim sim;
  int handle = 0;
  FakeHost host;
};

}  // namespace

TEST_F(SystemPagesDevsim, UsersAreListedAddedAndDeleted) {
  QSysCnfUserSetting page(2, nullptr, &host);
  page.resize(563, 277);
  page.parseUserConfig(ask("get", 2510).c_str());
  auto* table = child<QTableWidget>(&page, "m_TableWidget");
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->item(0, 1)->text(), "admin");
  EXPECT_EQ(table->item(0, 2)->text(), "Locate");
  EXPECT_EQ(table->item(1, 1)->text(), "guest");
  saveShot(&page, "nvr_users.png");

  // Add "Operator" as the user does, in the dialog.
  click(&page, "m_btnAddUser");
  QAddUserDlg* dlg = page.addUserDialog();
  // The name contains a double quote, the character that ends an attribute value, to check that it
  // reaches the NVR and comes back whole.
  child<QLineEdit>(dlg, "m_lineEditUserName")->setText("Op\"erator");
  child<QLineEdit>(dlg, "m_lineEditPassword")->setText("Oper8tor");
  child<QLineEdit>(dlg, "m_lineEditPswConfim")->setText("Oper8tor");
  child<QLineEdit>(dlg, "m_lineEditEmail")->setText("op@nvr.org");
  // Entry 1 is stored as Status "1", which the second GET checks below.
  child<QComboBox>(dlg, "m_cbxUsable")->setCurrentIndex(1);
  saveShot(dlg, "nvr_add_user.png");
  size_t before = count(2530);
  click(dlg, "m_btnOK");
  EXPECT_EQ(handOver(&page, 2530, before), 0);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(table->rowCount(), 3);

  // A fresh page holds nothing of what was typed into the first one, so its list can only come
  // from the NVR's answer.
  QSysCnfUserSetting reread(2, nullptr, &host);
  reread.parseUserConfig(ask("get", 2510).c_str());
  ASSERT_EQ(reread.userList().size(), 3u);
  EXPECT_EQ(userField(reread.userList()[2]->Username), "Op\"erator");
  EXPECT_EQ(userField(reread.userList()[2]->Email), "op@nvr.org");
  EXPECT_EQ(userField(reread.userList()[2]->Status), "1");

  // Delete guest.
  table->selectRow(1);
  // Adding and deleting share the code 2530. If the add brought the count to 1, the delete has to
  // wait for 2; with the old count the wait would end at once on the add's answer.
  before = count(2530);
  click(&page, "m_btnDeleteUser");
  EXPECT_EQ(handOver(&page, 2530, before), 0);
  EXPECT_EQ(table->rowCount(), 2);
  reread.parseUserConfig(ask("get", 2510).c_str());
  ASSERT_EQ(reread.userList().size(), 2u);
  // With guest gone, the added user moves up from index 2 to index 1.
  EXPECT_EQ(userField(reread.userList()[1]->Username), "Op\"erator");
}

TEST_F(SystemPagesDevsim, GeneralSettingsAreSaved) {
  QSysCnfGeneralSetting page(1, nullptr, &host);
  page.parseGeneralConfig(ask("get", 2500).c_str());
  EXPECT_EQ(child<QComboBox>(&page, "m_cbxTransparency")->currentIndex(), 1);
  EXPECT_EQ(child<QLineEdit>(&page, "m_lineEditDeviceID")->text(), "NVRS");
  auto* res = child<QComboBox>(&page, "m_cbxResolution");
  EXPECT_EQ(res->count(), 4);
  EXPECT_EQ(res->currentText(), "1920*1080");
  saveShot(&page, "nvr_general.png");
  child<QComboBox>(&page, "m_cbxTransparency")->setCurrentIndex(2);
  // Chosen by its text, as the entries and their order are the NVR's. Were the text missing,
  // findText would give -1, the box would have no selection, and the comparison after the second
  // GET would fail.
  res->setCurrentIndex(res->findText("3840*2160"));
  child<QComboBox>(&page, "m_cbxBootWizard")->setCurrentIndex(1);
  const size_t before = count(2520);
  click(&page, "m_btnSave");
  EXPECT_EQ(handOver(&page, 2520, before), 0);
  EXPECT_EQ(host.takeMessage(), "Config Success");

  QSysCnfGeneralSetting reread(1, nullptr, &host);
  reread.parseGeneralConfig(ask("get", 2500).c_str());
  EXPECT_EQ(child<QComboBox>(&reread, "m_cbxTransparency")->currentIndex(), 2);
  EXPECT_EQ(child<QComboBox>(&reread, "m_cbxResolution")->currentText(), "3840*2160");
  EXPECT_EQ(child<QComboBox>(&reread, "m_cbxResolution")->count(), 4);  // the NVR's list stays
  EXPECT_EQ(child<QComboBox>(&reread, "m_cbxBootWizard")->currentIndex(), 1);
  // The test never touches the language, so this checks that a save does not lose a value it was
  // not meant to change.
  EXPECT_EQ(reread.language(), "en_us");
}

TEST_F(SystemPagesDevsim, TimeAndDaylightSavingAreSaved) {
  QSysCnfTimeSetting page(3, nullptr, &host);
  page.onTimeConfigResponse(ask("get", 2505).c_str());
  EXPECT_EQ(child<QComboBox>(&page, "m_cbxTimezoneSet")->currentIndex(), 13);
  EXPECT_EQ(child<QComboBox>(&page, "m_cbxDateFormate")->currentIndex(), 1);
  // This is the fixed-clock value from SetUpTestSuite; it can be compared exactly because that
  // clock does not advance.
  EXPECT_EQ(child<QDateTimeEdit>(&page, "m_dateTimeEditSystemTime")->text(), "2026-03-09 07:05:00");
  child<QCheckBox>(&page, "m_checkBoxDST")->setChecked(true);
  // The entries count from 0, so index 3 is April.
  child<QComboBox>(&page, "m_StartTimeMonth")->setCurrentIndex(3);
  child<QComboBox>(&page, "m_cbxClockAdjust")->setCurrentIndex(1);
  child<QLineEdit>(&page, "m_lineEditAdjust")->setText("30");
  saveShot(&page, "nvr_time.png");
  const size_t before = count(2525);
  click(&page, "m_btnSave");
  EXPECT_EQ(handOver(&page, 2525, before), 0);
  EXPECT_EQ(host.takeMessage(), "Config Success");

  QSysCnfTimeSetting reread(3, nullptr, &host);
  reread.onTimeConfigResponse(ask("get", 2505).c_str());
  EXPECT_TRUE(child<QCheckBox>(&reread, "m_checkBoxDST")->isChecked());
  EXPECT_EQ(child<QComboBox>(&reread, "m_StartTimeMonth")->currentText(), "April");
  EXPECT_EQ(child<QComboBox>(&reread, "m_cbxClockAdjust")->currentText(), "Advance");
  EXPECT_EQ(child<QLineEdit>(&reread, "m_lineEditAdjust")->text(), "30");
  EXPECT_EQ(child<QComboBox>(&reread, "m_cbxTimezoneSet")->currentIndex(), 13);
}

// An NVR whose clock no test fixed reads the host's time on its Time page,
// and takes the time the page saves: read again, the page shows that time
// running on.
TEST_F(SystemPagesDevsim, TheTimePageShowsTheNvrsClockWhichIsTheHostsByDefault) {
  const int fixed = handle;
  // Replacing the member turns ask(), count(), handOver() and TearDown to NVRH; the old handle is
  // kept only to be logged out.
  handle = OL_Loc_LoginEx("127.0.0.1", sim->port("NVRH"), "admin", "Nvr2024pw", 0, "", -1);
  // Logged out before the check that follows, because a failed ASSERT leaves the test and TearDown
  // knows only the new handle.
  OL_Loc_Logout(fixed);
  ASSERT_GT(handle, 0);
  ASSERT_TRUE(waitUntil([&] { return oltest::Recorder::instance().hasEvent(handle, OL_EVENT_LOGGED_IN); }));
  // The pages send through host.dev, not through the fixture's handle, so both must name the same
  // login.
  host.dev->loginHandle = handle;
  QSysCnfTimeSetting page(3, nullptr, &host);
  page.onTimeConfigResponse(ask("get", 2505).c_str());
  auto* when = child<QDateTimeEdit>(&page, "m_dateTimeEditSystemTime");
  // The absolute value is taken because either clock may be ahead. The two minutes allowed cover
  // the time between the answer and this comparison.
  const qint64 apart = std::llabs(when->dateTime().secsTo(QDateTime::currentDateTime()));
  EXPECT_LE(apart, 120) << "the NVR shows " << when->text().toStdString() << ", the host "
                        << QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();

  // The page as the user sees it, in Chinese and in English.
  for (const char* lang : {"zh", "en"}) {
    QTranslator t;
    // The pictures and the translation files they need matter only when a screenshot directory is
    // set; otherwise the loop ends at its first language.
    if (!qEnvironmentVariableIsSet("KALMORA_SCREENSHOT_DIR")) break;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    // Installed before the page is built, so that the texts set during construction are already
    // translated.
    QCoreApplication::installTranslator(&t);
    QSysCnfTimeSetting shown(3, nullptr, &host);
    shown.resize(760, 420);
    shown.onTimeConfigResponse(ask("get", 2505).c_str());
    saveShot(&shown, QStringLiteral("nvr_time_host_clock_%1.png").arg(lang));
    // Removed again because the messages checked below are compared in English.
    QCoreApplication::removeTranslator(&t);
  }

  // Forty days are 3456000 seconds, far beyond the 120 allowed below, so a clock that ignored the
  // save can't pass by chance.
  const QDateTime set = QDateTime::currentDateTime().addDays(-40);
  when->setDateTime(set);
  const size_t before = count(2525);
  click(&page, "m_btnSave");
  EXPECT_EQ(handOver(&page, 2525, before), 0);
  EXPECT_EQ(host.takeMessage(), "Config Success");
  QSysCnfTimeSetting reread(3, nullptr, &host);
  reread.onTimeConfigResponse(ask("get", 2505).c_str());
  const qint64 after = set.secsTo(child<QDateTimeEdit>(&reread, "m_dateTimeEditSystemTime")->dateTime());
  EXPECT_GE(after, 0);
  EXPECT_LE(after, 120) << "the NVR's clock did not take the time saved";
}

TEST_F(SystemPagesDevsim, DiskIsFormattedAndWatched) {
  QSysCnfPeripheralSetting page(16, nullptr, &host);
  // Answers the question before formatting, which would otherwise wait for a user.
  page.setConfirm([] { return true; });
  page.onDiskStatusResponse(ask("cmd", 3500).c_str());
  auto* table = child<QTableWidget>(&page, "m_TableWidget");
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->item(0, 0)->text(), "HDD1");
  // Sizes from 1024 MB up are shown in GB with one decimal: 1907712 MB / 1024 gives 1863.0GB.
  EXPECT_EQ(table->item(0, 2)->text(), "1863.0GB");
  EXPECT_EQ(table->item(1, 3)->text(), "Normal");
  page.onStoragePolicyResponse(ask("get", 3502).c_str());
  EXPECT_EQ(child<QComboBox>(&page, "m_cbxHardDiskFull")->count(), 3);
  page.resize(616, 287);
  saveShot(&page, "nvr_disk.png");

  // One ticked disk means one format command, and so a single answer to hand over.
  table->item(1, 0)->setCheckState(Qt::Checked);
  const size_t before = count(3501);
  page.onFormatBtnClicked();
  // The answer may come during the pause after the command (a timer): it is
  // judged when the pause ends.
  EXPECT_EQ(handOver(&page, 3501, before), 0);  // devsim took the disk's VerifyMark
  EXPECT_TRUE(waitUntil([&] { return !page.isSendingFormat(); }));
  EXPECT_EQ(host.takeMessage(), "Config Success");
  EXPECT_TRUE(page.isFormatWatchRunning());
  // The poll's answers show the disk formatting, then formatted (each
  // handed to the poll that asked for it).
  QStringList states;
  // The poll is called directly instead of waiting for its timer. The limit of five rounds keeps a
  // watch that never ends from hanging the test; three rounds are expected.
  for (int i = 0; i < 5 && page.isFormatWatchRunning(); ++i) {
    // Counted anew in each round, since the first read of the list and the earlier polls have left
    // answers with this code too.
    const size_t n = count(3500);
    page.OnGetDiskStatusTimer();
    EXPECT_EQ(handOver(&page, 3500, n), 0);
    states << table->item(1, 3)->text();
  }
  EXPECT_EQ(states, QStringList({"Formating", "Formating", "Formation finished"}));
  EXPECT_FALSE(page.isFormatWatchRunning());
  EXPECT_EQ(table->item(1, 1)->text(), "0MB");

  // Changing the choice sends the policy at once, without a save button, so the count must be
  // taken before the index is set.
  const size_t p = count(3503);
  child<QComboBox>(&page, "m_cbxHardDiskFull")->setCurrentIndex(1);
  EXPECT_EQ(handOver(&page, 3503, p), 0);
  EXPECT_EQ(host.takeMessage(), "Config Success");
  const std::string stored = param(3502);
  EXPECT_NE(stored.find("StoragePolicy=\\\"1\\\""), std::string::npos) << stored;
  // The page's SET carries only StoragePolicy; the set of possible policies has to survive it on
  // the NVR.
  EXPECT_NE(stored.find("StorageCapSet=\\\"0,1,2\\\""), std::string::npos) << stored;
}

// The NVR's disk list torn in the middle (devsim's corrupt-answers) lists no
// disk and says so; whole again, it lists both.
TEST_F(SystemPagesDevsim, ATornDiskListIsNotShown) {
  QSysCnfPeripheralSetting page(16, nullptr, &host);
  auto* table = child<QTableWidget>(&page, "m_TableWidget");
  struct Corrupt {
    Corrupt() { EXPECT_NE(sim->control("corrupt-answers NVRS on").find("\"ok\":true"), std::string::npos); }
    // Switched off in the destructor, so that NVRS gives whole answers to the later tests even if
    // the ASSERT below leaves this one early.
    ~Corrupt() { sim->control("corrupt-answers NVRS off"); }
  };
  {
    Corrupt corrupt;
    const std::string torn = ask("cmd", 3500);
    // Makes sure that a damaged answer arrived and not an empty one: the page takes an empty text
    // as a list without disks and shows no message.
    ASSERT_NE(torn.find("<RESPONSE_PARAM"), std::string::npos) << torn;
    page.onDiskStatusResponse(torn.c_str());
  }
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_EQ(host.takeMessage(), "The NVR's disk list could not be read. Open the page again to retry.");
  page.onDiskStatusResponse(ask("cmd", 3500).c_str());
  EXPECT_EQ(table->rowCount(), 2);
  EXPECT_EQ(host.takeMessage(), "");
}

TEST_F(SystemPagesDevsim, RebootScheduleAndSystemInformation) {
  QSynCnfMaintainSetting page(14, nullptr, &host);
  page.parseMaintainConfig(ask("cmd", 3020).c_str());
  EXPECT_EQ(child<QComboBox>(&page, "m_cbxSetTimeReboot")->currentText(), "Sunday");
  EXPECT_EQ(child<QTimeEdit>(&page, "m_timeEditHourMinute")->text(), "03:00");
  child<QComboBox>(&page, "m_cbxSetTimeReboot")->setCurrentIndex(1);
  child<QTimeEdit>(&page, "m_timeEditHourMinute")->setTime(QTime(4, 30));
  saveShot(&page, "nvr_maintain.png");
  const size_t before = count(3025);
  click(&page, "m_btnSave");
  EXPECT_EQ(handOver(&page, 3025, before), 0);
  // This page writes "success" with a small s, unlike the pages above, and the comparison is
  // exact.
  EXPECT_EQ(host.takeMessage(), "Config success");
  QSynCnfMaintainSetting reread(14, nullptr, &host);
  reread.parseMaintainConfig(ask("cmd", 3020).c_str());
  EXPECT_EQ(child<QComboBox>(&reread, "m_cbxSetTimeReboot")->currentText(), "Monday");
  EXPECT_EQ(child<QTimeEdit>(&reread, "m_timeEditHourMinute")->text(), "04:30");

  QSysCnfSystemInfo info(13, nullptr, &host);
  // isVisible() is true only for a widget whose window is shown, so the check of the label below
  // needs this.
  info.show();
  info.initPage();
  info.onSystemInfoResponse(ask("cmd", 3000).c_str());
  EXPECT_EQ(child<QLineEdit>(&info, "m_lineEditProductSerialNum")->text(), "SN-NVR-9");
  EXPECT_EQ(child<QLineEdit>(&info, "m_lineEditCloudIDNum")->text(), "CLD123");
  EXPECT_EQ(child<QLineEdit>(&info, "m_lineEditTelnetPort")->text(), "23");
  EXPECT_TRUE(child<QLabel>(&info, "label")->isVisible());  // the record's password
  saveShot(&info, "nvr_system_info_devsim.png");
}

TEST_F(SystemPagesDevsim, RecoveriesRestoreTheNvrsSettings) {
  QSynCnfMaintainSetting page(14, nullptr, &host);
  auto transparency = [] {
    const std::string general = param(2500);
    const size_t at = general.find("Transparency=\\\"");
    // The text searched for is 15 characters long: 12 for the name, then the equals sign, the
    // backslash and the quote. The character after it is the value, read as one digit. A missing
    // attribute gives an empty string, which equals neither "1" nor "2".
    return at == std::string::npos ? std::string() : general.substr(at + 15, 1);
  };
  for (const char* button : {"m_btnSimpleRecovery", "m_btnFullRecovery"}) {
    // Set to 2 for each button, as the recovery before it has put back the 1. Without this the
    // second button would find the expected value already there.
    ASSERT_NE(sim->control("set-param NVRS 2500 <GeneralConfig Transparency=\"2\" Language=\"en_us\"/>").find("true"),
              std::string::npos);
    ASSERT_EQ(transparency(), "2");
    const size_t before = count(3022);
    click(&page, button);
    EXPECT_EQ(transparency(), "2") << button << ": nothing before the question is answered";
    // The click only opened the question and returned; accepting it here is what sends the
    // recovery.
    page.questionBox()->onbtnOkClicked();
    EXPECT_TRUE(waitUntil([&] { return transparency() == "1"; })) << button << ": the seed is back";
    // The simple recovery reports only once the NVR's answer reaches the page. The full one has
    // its message ready without any answer being handed over.
    if (std::string(button) == "m_btnSimpleRecovery") {
      EXPECT_EQ(handOver(&page, 3022, before), 0);
      EXPECT_EQ(host.takeMessage(), "Simple recovery done");
    } else {
      EXPECT_EQ(host.takeMessage(), "Full recovery sent: the NVR restores its factory settings.");
    }
  }
}

// A stored language outside the program's four leaves Qt's dates on the
// system's locale (the client's start sets that as the default), and under
// one of other digits the time edits show them ("٠٧:٠٥"). The NVR gets the
// edits' values in its own form, ASCII digits: the Time page's clock and
// both summer-time rules, and the reboot schedule's time (they went out as
// the edits showed them, which the NVR took for no time).
TEST_F(SystemPagesDevsim, TimeEditsReachTheNvrInAsciiDigitsUnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  // Must come before the pages are built, since a widget takes the default locale when it is
  // created.
  QLocale::setDefault(QLocale::system());
  const auto sent = [](int code) {
    const std::string s = param(code);
    // Parsing the reply turns the escaped quotes back into plain ones, so the searches below need
    // no backslashes, unlike those made on param() directly.
    return orvalink::wire::Json::parse(s.data(), s.size()).getString("text");
  };

  QSysCnfTimeSetting page(3, nullptr, &host);
  page.onTimeConfigResponse(ask("get", 2505).c_str());
  auto* clock = child<QDateTimeEdit>(&page, "m_dateTimeEditSystemTime");
  clock->setDateTime(QDateTime(QDate(2026, 4, 5), QTime(6, 7, 8)));
  ASSERT_NE(clock->text(), "2026-04-05 06:07:08") << "the edit shows ASCII digits: the case shows nothing";
  child<QCheckBox>(&page, "m_checkBoxDST")->setChecked(true);
  child<QLineEdit>(&page, "m_lineEditAdjust")->setText("30");
  child<QTimeEdit>(&page, "m_StartTimeHourMinute")->setTime(QTime(2, 15));
  child<QTimeEdit>(&page, "m_EndTimeHourMinute")->setTime(QTime(23, 45));
  size_t before = count(2525);
  click(&page, "m_btnSave");
  EXPECT_EQ(handOver(&page, 2525, before), 0);
  const std::string time = sent(2525);
  EXPECT_NE(time.find("Time=\"2026-04-05 06:07:08\""), std::string::npos) << time;
  // The leading colon and the closing quote tie the match to the end of a rule's value. The two
  // rules have different times, so neither can be taken for the other.
  EXPECT_NE(time.find(":02:15\""), std::string::npos) << time;
  EXPECT_NE(time.find(":23:45\""), std::string::npos) << time;
  QSysCnfTimeSetting reread(3, nullptr, &host);
  reread.onTimeConfigResponse(ask("get", 2505).c_str());
  // Compared as a date, not as text, because this edit shows the locale's digits as well.
  EXPECT_EQ(child<QDateTimeEdit>(&reread, "m_dateTimeEditSystemTime")->date(), QDate(2026, 4, 5))
      << "the NVR's clock did not take the time saved";
  EXPECT_EQ(child<QTimeEdit>(&reread, "m_EndTimeHourMinute")->time(), QTime(23, 45));

  QSynCnfMaintainSetting maintain(14, nullptr, &host);
  maintain.parseMaintainConfig(ask("cmd", 3020).c_str());
  child<QTimeEdit>(&maintain, "m_timeEditHourMinute")->setTime(QTime(4, 30));
  before = count(3025);
  click(&maintain, "m_btnSave");
  EXPECT_EQ(handOver(&maintain, 3025, before), 0);
  // The schedule is looked up under 3020, the code it is read with, although it is saved with
  // 3025.
  const std::string reboot = sent(3020);
  EXPECT_NE(reboot.find("Time=\"04:30\""), std::string::npos) << reboot;
}

TEST(SystemPagesLocale, TimeEditsReachTheNvrInAsciiDigitsUnderEverySystemLocale) {
  // The test is named by a string the compiler can't check: renaming the fixture or the test means
  // changing it here too.
  EXPECT_TRUE(testenv::passesUnderOtherDigits(
      "SystemPagesDevsim.TimeEditsReachTheNvrInAsciiDigitsUnderALocaleOfOtherDigitsChild"));
}
