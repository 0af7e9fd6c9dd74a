// The NVR maintenance page: the reboot schedule answer and request, the
// rows an NVR reached by cloud ID does not get, and the two recoveries.
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "sys_maintain_setting.h"
#include "sys_test_support.h"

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
      {"Enable=\"1\" Day=\"12\"", -1, "00:00"},
      {"Enable=\"1\" Day=\"2\" Time=\"::5::7:9\"", 2, "05:07"},
      {"Enable=\"1\" Day=\"2\" Time=\"25:00\"", 2, "00:00"},  // not a clock time: kept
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

TEST_F(MaintainPage, ApplyBeforeAnyAnswerSendsAClockTime) {
  // "Close", and the time as the NVR reads it (not the locale's "12:00 AM").
  click(&page, "m_btnSave");
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].text, QByteArray("<REQUEST_PARAM\r\nEnable=\"0\"\r\nDay=\"0\"\r\nTime=\"00:00\"\r\n/>"));
}

TEST_F(MaintainPage, ApplySendsTheSchedule) {
  struct Case {
    int index;
    const char *enable, *day;
  } cases[] = {{8, "0", "0"}, {0, "1", "8"}, {7, "1", "0"}, {1, "1", "1"}, {6, "1", "6"}};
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
    EXPECT_EQ(host.takeMessage(), "Config success");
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

TEST_F(MaintainPage, Recoveries) {
  click(&page, "m_btnSimpleRecovery");
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].kind, "cmd");
  EXPECT_EQ(requests.sent[0].code, 3022);
  EXPECT_EQ(requests.sent[0].text, "");
  click(&page, "m_btnFullRecovery");
  EXPECT_EQ(restored, std::vector<int>{7});
  EXPECT_EQ(host.takeMessage(), "");
  host.hasDevice = false;
  for (const char* b : {"m_btnSave", "m_btnSimpleRecovery", "m_btnFullRecovery"}) {
    click(&page, b);
    EXPECT_EQ(host.takeMessage(), "Please Login Device First!") << b;
  }
  EXPECT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(restored.size(), 1u);
}
