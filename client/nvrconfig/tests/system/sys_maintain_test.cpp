// The NVR maintenance page: the reboot schedule answer and request, the
// rows an NVR reached by cloud ID does not get, and the two recoveries.
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "sys_maintain_setting.h"
#include "sys_test_support.h"
#include "widgets/message_box.h"

using namespace nvrsys;

namespace {
class MaintainPage : public ::testing::Test {
 protected:
  MaintainPage() : page(14, nullptr, &host) {
    QSynCnfMaintainSetting::setRestoreFactory([this](int h) {
      restored.push_back(h);
      return 0;
    });
  }
  ~MaintainPage() override { QSynCnfMaintainSetting::setRestoreFactory(nullptr); }
  QComboBox* day() { return child<QComboBox>(&page, "m_cbxSetTimeReboot"); }
  QTimeEdit* time() { return child<QTimeEdit>(&page, "m_timeEditHourMinute"); }
  FakeHost host;
  Requests requests;
  std::vector<int> restored;
  QSynCnfMaintainSetting page;
};
}  // namespace

TEST_F(MaintainPage, AnswerSetsDayAndTime) {
  struct Case {
    const char* attrs;
    int day;
    QString time;
  } cases[] = {
      {"Enable=\"1\" Day=\"8\" Time=\"02:30\"", 0, "02:30"},
      {"Enable=\"1\" Day=\"0\"", 7, "00:00"},
      {"Enable=\"1\" Day=\"7\"", 7, "00:00"},
      {"Enable=\"1\" Day=\"3\"", 3, "00:00"},
      {"Enable=\"0\" Day=\"3\" Time=\"04:15\"", 8, "04:15"},
      {"Day=\"3\" Enable=\"1\"", 8, "00:00"},  // the day before Enable is ignored
      {"Day=\"3\"", 8, "00:00"},
      {"Enable=\"1\" Day=\"2\" Time=\"::5::7:9\"", 2, "05:07"},
      {"Enable=\"1\" Day=\"2\" Time=\"7\"", 2, "07:00"},
  };
  for (const Case& c : cases) {
    QSynCnfMaintainSetting fresh(14, nullptr, &host);
    fresh.parseMaintainConfig((std::string("<RESPONSE_PARAM ") + c.attrs + "/>").c_str());
    EXPECT_EQ(child<QComboBox>(&fresh, "m_cbxSetTimeReboot")->currentIndex(), c.day) << c.attrs;
    EXPECT_EQ(child<QTimeEdit>(&fresh, "m_timeEditHourMinute")->text(), c.time) << c.attrs;
  }
}

TEST_F(MaintainPage, AnswerWithContentOrWithoutDeviceChangesNothing) {
  page.parseMaintainConfig("<R Enable=\"1\" Day=\"3\" Time=\"01:00\"><X/></R>");
  EXPECT_EQ(day()->currentIndex(), 8);
  host.hasDevice = false;
  page.parseMaintainConfig("<R Enable=\"1\" Day=\"3\" Time=\"01:00\"/>");
  EXPECT_EQ(day()->currentIndex(), 8);
  EXPECT_EQ(time()->text(), "00:00");
}

// The schedule is written whole: Apply waits for the NVR's schedule.
TEST_F(MaintainPage, ApplyOnlyAfterTheScheduleWasRead) {
  for (const char* answer : {static_cast<const char*>(nullptr), "<RESPONSE_PARAM Enable=\"1\" Day=\"3\"",
                             "<RESPONSE_PARAM Day=\"3\"/>"}) {
    QSynCnfMaintainSetting fresh(14, nullptr, &host);
    if (answer) fresh.parseMaintainConfig(answer);
    EXPECT_FALSE(child<QPushButton>(&fresh, "m_btnSave")->isEnabled()) << (answer ? answer : "none");
    click(&fresh, "m_btnSave");
    EXPECT_TRUE(requests.sent.empty());
  }
  page.parseMaintainConfig("<RESPONSE_PARAM Enable=\"0\" Day=\"0\" Time=\"00:00\"/>");
  click(&page, "m_btnSave");
  ASSERT_EQ(requests.sent.size(), 1u);
  // "Close", and the time as the NVR reads it (not the locale's "12:00 AM").
  EXPECT_EQ(requests.sent[0].text, QByteArray("<REQUEST_PARAM\r\nEnable=\"0\"\r\nDay=\"0\"\r\nTime=\"00:00\"\r\n/>"));
}

TEST_F(MaintainPage, ApplySendsTheScheduleAndTheNvrsAnswerDecides) {
  ShortDeadline deadline;
  page.parseMaintainConfig("<RESPONSE_PARAM Enable=\"0\" Day=\"0\" Time=\"01:00\"/>");
  struct Case {
    int index;
    const char *enable, *day;
    Nvr nvr;
    QString message;
  } cases[] = {{8, "0", "0", Nvr::Takes, "Config success"},
               {0, "1", "8", Nvr::Takes, "Config success"},
               {7, "1", "0", Nvr::Refuses, "Config fail"},
               {1, "1", "1", Nvr::Silent, silentFailure("Config fail")},
               {6, "1", "6", Nvr::Takes, "Config success"}};
  time()->setTime(QTime(3, 0));
  for (const Case& c : cases) {
    requests.sent.clear();
    day()->setCurrentIndex(c.index);
    click(&page, "m_btnSave");
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].kind, "cmd");
    EXPECT_EQ(requests.sent[0].code, 3025);
    EXPECT_EQ(requests.sent[0].text, QByteArray("<REQUEST_PARAM\r\nEnable=\"") + c.enable + "\"\r\nDay=\"" + c.day +
                                         "\"\r\nTime=\"03:00\"\r\n/>");
    EXPECT_FALSE(host.box->isVisible());
    answerSave(3025, c.nvr);
    EXPECT_EQ(outcome(host, c.nvr), c.message);
  }
  requests.result = -1;
  click(&page, "m_btnSave");
  EXPECT_EQ(host.takeMessage(), "Config fail");
}

TEST_F(MaintainPage, CloudNvrGetsNeitherScheduleNorFullRecovery) {
  page.show();
  page.updateRecoveryButtons();
  EXPECT_TRUE(child<QWidget>(&page, "widget_RobotSetup")->isVisible());
  EXPECT_TRUE(child<QPushButton>(&page, "m_btnFullRecovery")->isVisible());
  host.dev->type = DEV_KIND_CLOUD_NVR;
  host.dev->loginHandle = 0;
  page.updateRecoveryButtons();
  EXPECT_FALSE(child<QWidget>(&page, "widget_RobotSetup")->isVisible());
  EXPECT_FALSE(child<QPushButton>(&page, "m_btnFullRecovery")->isVisible());
  EXPECT_FALSE(child<QLabel>(&page, "m_labelFullRecovery")->isVisible());
  EXPECT_TRUE(child<QPushButton>(&page, "m_btnSimpleRecovery")->isVisible());
  click(&page, "m_btnSimpleRecovery");
  EXPECT_EQ(host.takeMessage(), "Please Login Device First!");
  EXPECT_TRUE(requests.sent.empty());
}

// Both recoveries are asked first; Cancel sends nothing, OK runs the
// recovery and its outcome is shown.
TEST_F(MaintainPage, RecoveriesAskFirstAndShowTheirOutcome) {
  ShortDeadline deadline;
  QNvrWebMessageBox* question = page.questionBox();
  for (const char* b : {"m_btnSimpleRecovery", "m_btnFullRecovery"}) {
    click(&page, b);
    EXPECT_TRUE(question->isVisible()) << b;
    EXPECT_TRUE(question->isCancelVisible()) << b;
    question->onbtnCancleClicked();
  }
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_TRUE(restored.empty());
  EXPECT_EQ(host.takeMessage(), "");

  struct Case {
    Nvr nvr;
    QString message;
  } simple[] = {{Nvr::Takes, "Simple recovery done"},
                {Nvr::Refuses, "Simple recovery failed"},
                {Nvr::Silent, silentFailure("Simple recovery failed")}};
  for (const Case& c : simple) {
    requests.sent.clear();
    click(&page, "m_btnSimpleRecovery");
    EXPECT_TRUE(question->text().contains("network settings and cloud password settings are kept"));
    question->onbtnOkClicked();
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].kind, "cmd");
    EXPECT_EQ(requests.sent[0].code, 3022);
    EXPECT_EQ(requests.sent[0].text, "");
    answerSave(3022, c.nvr);
    EXPECT_EQ(outcome(host, c.nvr), c.message);
  }

  click(&page, "m_btnFullRecovery");
  question->onbtnOkClicked();
  EXPECT_EQ(restored, std::vector<int>{7});
  EXPECT_EQ(host.takeMessage(), "Full recovery sent: the NVR restores its factory settings.");
  QSynCnfMaintainSetting::setRestoreFactory([](int) { return -3; });
  click(&page, "m_btnFullRecovery");
  question->onbtnOkClicked();
  EXPECT_EQ(host.takeMessage(), "Full recovery failed");

  requests.sent.clear();
  host.hasDevice = false;
  for (const char* b : {"m_btnSimpleRecovery", "m_btnFullRecovery"}) {
    click(&page, b);
    EXPECT_EQ(host.takeMessage(), "Please Login Device First!") << b;
    EXPECT_FALSE(question->isVisible()) << b;
  }
  EXPECT_TRUE(requests.sent.empty());
}

// A question asked for one NVR never runs on the NVR the window takes next.
TEST_F(MaintainPage, QuestionOfThePreviousNvrRunsNothing) {
  click(&page, "m_btnFullRecovery");
  ASSERT_TRUE(page.questionBox()->isVisible());
  page.resetForDevice();
  EXPECT_FALSE(page.questionBox()->isVisible());
  page.questionBox()->onbtnOkClicked();
  EXPECT_TRUE(restored.empty());
}

// The switch and the day go back as the box shows them: one the NVR garbled
// is no number ("abc" was read as 0: never; "3x" as 3). The answer is not
// read and nothing can be applied; an empty day reads as before.
TEST_F(MaintainPage, AGarbledNumberIsNotReadAndNothingIsApplied) {
  const struct {
    const char* attrs;
    bool read;
  } cases[] = {
      {"Enable=\"yes\" Day=\"3\" Time=\"01:00\"", false},
      {"Enable=\"1\" Day=\"3x\" Time=\"01:00\"", false},
      {"Enable=\"1\" Day=\"99999999999\" Time=\"01:00\"", false},
      // A day the box does not hold showed none, and Apply wrote Day="-1";
      // a time that is no clock time left the one shown before to be written.
      {"Enable=\"1\" Day=\"12\" Time=\"01:00\"", false},
      {"Enable=\"1\" Day=\"3\" Time=\"25:00\"", false},
      {"Enable=\"1\" Day=\"3\" Time=\"ab:30\"", false},
      {"Enable=\"0\" Day=\"12\" Time=\"01:00\"", true},  // no reboot: the day is not read
      {"Enable=\"1\" Day=\"3\" Time=\"01:00\"", true},
      {"Enable=\"0\" Day=\"\" Time=\"01:00\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attrs);
    QSynCnfMaintainSetting fresh(14, nullptr, &host);
    fresh.parseMaintainConfig((std::string("<RESPONSE_PARAM ") + c.attrs + "/>").c_str());
    EXPECT_EQ(child<QPushButton>(&fresh, "m_btnSave")->isEnabled(), c.read);
    requests.sent.clear();
    click(&fresh, "m_btnSave");
    EXPECT_EQ(requests.sent.size(), c.read ? 1u : 0u);
  }
}
