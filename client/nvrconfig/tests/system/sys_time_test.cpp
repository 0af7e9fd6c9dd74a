// The NVR time page: its zone list and offsets, the shift of the shown time
// on a zone change, the answer 2505 with its daylight-saving rule, and the
// TimeConfig text with its checks.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "sys_test_support.h"
#include "sys_time_setting.h"

using namespace nvrsys;

namespace {
class TimePage : public ::testing::Test {
 protected:
  TimePage() : page(3, nullptr, &host) {}
  QComboBox* combo(const char* name) { return child<QComboBox>(&page, name); }
  QDateTimeEdit* when() { return child<QDateTimeEdit>(&page, "m_dateTimeEditSystemTime"); }
  QString startRule() {
    return QString("%1 %2 %3 %4")
        .arg(combo("m_StartTimeMonth")->currentText(), combo("m_StartTimeOrder")->currentText(),
             combo("m_StartTimeWeek")->currentText(), child<QTimeEdit>(&page, "m_StartTimeHourMinute")->text());
  }
  void answer(const std::string& xml) { page.onTimeConfigResponse(xml.c_str()); }
  FakeHost host;
  Requests requests;
  QSysCnfTimeSetting page;
};
}  // namespace

TEST_F(TimePage, ZoneListAndOffsets) {
  EXPECT_EQ(combo("m_cbxTimezoneSet")->count(), 34);
  ASSERT_EQ(page.zoneOffsets().size(), 34);
  struct Case {
    int index;
    QString offset;
  } cases[] = {{0, "+00:00"},  {6, "+4:30"},  {8, "+05:30"}, {13, "+08:00"},
               {22, "-10:00"}, {24, "-8:00"}, {28, "-4:30"}, {33, "-1:00"}};
  for (const Case& c : cases) EXPECT_EQ(page.zoneOffsets()[c.index], c.offset) << c.index;
}

TEST_F(TimePage, ZoneChangeShiftsTheShownTime) {
  const QDateTime start(QDate(2025, 1, 15), QTime(10, 0, 0));
  when()->setDateTime(start);
  auto shifted = [&](long long seconds) { return QDateTime::fromSecsSinceEpoch(start.toSecsSinceEpoch() + seconds); };
  combo("m_cbxTimezoneSet")->setCurrentIndex(13);  // GMT+08:00
  EXPECT_EQ(when()->dateTime(), shifted(8 * 3600));
  EXPECT_EQ(page.lastZoneIndex(), 13);
  combo("m_cbxTimezoneSet")->setCurrentIndex(28);  // GMT-4:30
  EXPECT_EQ(when()->dateTime(), shifted(-4 * 3600 - 1800));
  combo("m_cbxTimezoneSet")->setCurrentIndex(6);  // "+4:30" without its leading zero
  EXPECT_EQ(when()->dateTime(), shifted(4 * 3600 + 1800));
  combo("m_cbxTimezoneSet")->setCurrentIndex(0);
  EXPECT_EQ(when()->dateTime(), start);
}

TEST_F(TimePage, AnswerSetsZoneWithoutShiftingItsTime) {
  for (int zone : {0, 13, 13, 20}) {
    answer("<TimeConfig Timezone=\"" + std::to_string(zone) + "\" Time=\"2024-3-9 7:5:0\"/>");
    EXPECT_EQ(combo("m_cbxTimezoneSet")->currentIndex(), zone);
    EXPECT_EQ(page.lastZoneIndex(), zone);
    EXPECT_EQ(when()->text(), "2024-03-09 07:05:00") << zone;
  }
  // Values outside the list or the format list leave the boxes as they are
  // (and the answer is not read: see AGarbledNumberIsNotReadAndNothingIsApplied).
  answer("<TimeConfig Timezone=\"34\" Format=\"4\"/>");
  answer("<TimeConfig Timezone=\"-1\"/>");
  EXPECT_EQ(combo("m_cbxTimezoneSet")->currentIndex(), 20);
  EXPECT_EQ(page.lastZoneIndex(), 20);
  EXPECT_EQ(combo("m_cbxDateFormate")->currentIndex(), 0);
  answer("<TimeConfig Format=\"3\"/>");
  EXPECT_EQ(combo("m_cbxDateFormate")->currentIndex(), 3);
}

TEST_F(TimePage, TimeValuesThatAreNotTaken) {
  answer("<TimeConfig Time=\"2024-03-09 07:05:00\"/>");
  for (const char* bad :
       {"2024-03-09", "2024-3-9 7:5", "2024-13-40 99:00:00", "junk:", "99999999999-3-9 7:5:0", "2024/3/9 7:5:0"}) {
    answer(std::string("<TimeConfig Time=\"") + bad + "\"/>");
    EXPECT_EQ(when()->text(), "2024-03-09 07:05:00") << bad;
  }
}

TEST_F(TimePage, DateFormatsByCapability) {
  page.initDateFormatCombo(true);
  EXPECT_EQ(combo("m_cbxDateFormate")->count(), 6);
  EXPECT_EQ(combo("m_cbxDateFormate")->itemText(5), "DD-MM-YYYY hh:mm:ss");
  answer("<TimeConfig Format=\"5\"/>");
  page.initDateFormatCombo(false);
  EXPECT_EQ(combo("m_cbxDateFormate")->count(), 4);
  EXPECT_EQ(combo("m_cbxDateFormate")->currentIndex(), 0);
}

TEST_F(TimePage, DaylightSavingRule) {
  struct Case {
    const char* rule;
    QString shown;
  } cases[] = {{"3:2:0:02:00", "March Second Sunday 02:00"},        {"0:0:0:00:00", "January First Sunday 00:00"},
               {"12:5:6:23:59", "December Finally Saturday 23:59"}, {"3:2", "March Second Sunday 00:00"},
               {"10::5::0:03:00", "October Finally Sunday 03:00"},  {"4:1:2:03:00:99:98", "April First Tuesday 03:00"}};
  for (const Case& c : cases) {
    answer(std::string("<TimeConfig><SummerTime WeekStartTime=\"") + c.rule + "\"/></TimeConfig>");
    EXPECT_EQ(startRule(), c.shown) << c.rule;
  }
  answer("<TimeConfig><SummerTime WeekStartTime=\"13:2:9:25:00\"/></TimeConfig>");
  EXPECT_EQ(startRule(), "April Second Tuesday 03:00");  // numbers past their lists keep those boxes
}

TEST_F(TimePage, DstSwitchAndClockShift) {
  auto* dst = child<QCheckBox>(&page, "m_checkBoxDST");
  EXPECT_FALSE(dst->isChecked());
  EXPECT_FALSE(combo("m_StartTimeMonth")->isEnabled());
  answer("<TimeConfig Enable=\"1\"><SummerTime Enable=\"1\" OffSet=\"45\"/></TimeConfig>");
  EXPECT_TRUE(dst->isChecked());
  EXPECT_TRUE(combo("m_StartTimeMonth")->isEnabled());
  EXPECT_TRUE(child<QLineEdit>(&page, "m_lineEditAdjust")->isEnabled());
  EXPECT_EQ(combo("m_cbxClockAdjust")->currentText(), "Delayed");
  EXPECT_EQ(child<QLineEdit>(&page, "m_lineEditAdjust")->text(), "45");
  answer("<TimeConfig><SummerTime Enable=\"0\" OffSet=\"-30\"/></TimeConfig>");
  EXPECT_FALSE(dst->isChecked());
  EXPECT_FALSE(combo("m_EndTimeWeek")->isEnabled());
  EXPECT_EQ(combo("m_cbxClockAdjust")->currentText(), "Advance");
  EXPECT_EQ(child<QLineEdit>(&page, "m_lineEditAdjust")->text(), "30");
  answer("<TimeConfig><SummerTime OffSet=\"0\"/></TimeConfig>");
  EXPECT_EQ(combo("m_cbxClockAdjust")->currentText(), "Advance");
  EXPECT_EQ(child<QLineEdit>(&page, "m_lineEditAdjust")->text(), "0");
  // A child written with content is skipped; the user's partial check counts as on.
  answer("<TimeConfig><SummerTime Enable=\"1\"><x/></SummerTime></TimeConfig>");
  EXPECT_FALSE(dst->isChecked());
  dst->setCheckState(Qt::PartiallyChecked);
  EXPECT_TRUE(combo("m_EndTimeWeek")->isEnabled());
}

TEST_F(TimePage, ApplySendsTheWholeSetting) {
  answer(
      "<TimeConfig Timezone=\"13\" Format=\"2\" Time=\"2024-3-9 7:05:00\">"
      "<SummerTime Enable=\"0\" OffSet=\"-30\" WeekStartTime=\"3:2:0:02:00\" WeekEndTime=\"10:5:0:03:00\"/>"
      "</TimeConfig>");
  click(&page, "m_btnSave");
  EXPECT_EQ(host.takeMessage(), "") << "nothing is told before the NVR answers";
  answerSave(2525, Nvr::Takes);
  EXPECT_EQ(host.takeMessage(), "Config Success");
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].kind, "set");
  EXPECT_EQ(requests.sent[0].code, 2525);
  EXPECT_EQ(requests.sent[0].channel, -1);
  EXPECT_EQ(requests.sent[0].text,
            lines({"<TimeConfig", "Enable=\"1\"", "Timezone=\"13\"", "Format=\"2\"", "Time=\"2024-03-09 07:05:00\"",
                   ">", "<SummerTime", "Enable=\"0\"", "OffSet=\"-30\"", "WeekStartTime=\"3:2:0:02:00\"",
                   "WeekEndTime=\"10:5:0:03:00\"", "/>", "</TimeConfig>"}));
  click(&page, "m_btnSave");
  answerSave(2525, Nvr::Refuses);
  EXPECT_EQ(host.takeMessage(), "Config Fail");
  requests.result = -1;
  click(&page, "m_btnSave");
  EXPECT_EQ(host.takeMessage(), "Config Fail");
}

TEST_F(TimePage, ApplyOnlyAfterTheNvrsTimeWasRead) {
  EXPECT_FALSE(child<QPushButton>(&page, "m_btnSave")->isEnabled());
  answer("<TimeConfig Timezone=\"13\" Format=\"2\" Time=\"2024-3-9 7:05:00\"><SummerTime Enable=\"0\"");
  EXPECT_EQ(host.takeMessage(), NvrPageGuard::notReadText());
  click(&page, "m_btnSave");
  EXPECT_TRUE(requests.sent.empty());
}

TEST_F(TimePage, ApplyChecks) {
  answer("<TimeConfig Timezone=\"13\" Format=\"2\" Time=\"2024-3-9 7:05:00\"/>");
  const int year = QDate::currentDate().year();
  struct Case {
    const char* what;
    int handle;
    QString adjust;
    int year;
    QString message;
    bool dst = true;
  } cases[] = {
      {"not logged in", 0, "60", year, "Please Login Device First!"},
      {"empty shift", 7, "", year, "NVR clock adjustment can not be less than or equal to zero!"},
      {"zero shift", 7, "0", year, "NVR clock adjustment can not be less than or equal to zero!"},
      {"61 minutes", 7, "61", year, "NVR clock adjustment can not be greater than 60 minutes!"},
      {"1969", 7, "60", 1969, "Time Config Fail!"},
      {"21 years ahead", 7, "60", year + 21, "Time Config Fail!"},
      {"past 3000", 7, "60", 3100, "Time Config Fail!"},
      {"20 years ahead", 7, "60", year + 20, "Config Success"},
      {"1970", 7, "1", 1970, "Config Success"},
      // Summer time off: its adjustment (disabled, out of the user's reach)
      // goes back as the NVR sent it, whatever it holds.
      {"zero shift, summer time off", 7, "0", year, "Config Success", false},
      {"61 minutes, summer time off", 7, "61", year, "Config Success", false},
  };
  for (const Case& c : cases) {
    requests.sent.clear();
    host.dev->loginHandle = c.handle;
    child<QCheckBox>(&page, "m_checkBoxDST")->setChecked(c.dst);
    child<QLineEdit>(&page, "m_lineEditAdjust")->setText(c.adjust);
    when()->setDateTime(QDateTime(QDate(c.year, 6, 1), QTime(12, 0)));
    click(&page, "m_btnSave");
    if (!requests.sent.empty()) answerSave(2525, Nvr::Takes);
    EXPECT_EQ(host.takeMessage(), c.message) << c.what;
    EXPECT_EQ(requests.sent.size(), c.message == "Config Success" ? 1u : 0u) << c.what;
  }
}

TEST_F(TimePage, AnswerWithoutDeviceIsIgnored) {
  host.hasDevice = false;
  answer("<TimeConfig Timezone=\"5\"/>");
  EXPECT_EQ(combo("m_cbxTimezoneSet")->currentIndex(), 0);
}

// The zone, the date format and the summer time switch and offset go back
// as shown: one the NVR garbled ("abc" read as 0, "2x" as 2) is no number.
// The answer is not read, the page says so and nothing can be applied; an
// absent or empty one reads as before.
TEST_F(TimePage, AGarbledNumberIsNotReadAndNothingIsApplied) {
  const struct {
    const char* name;
    const char* answer;
    bool read;
  } cases[] = {
      {"a zone with a suffix", "<TimeConfig Timezone=\"13x\" Format=\"2\"/>", false},
      {"a date format that is a word", "<TimeConfig Timezone=\"13\" Format=\"ymd\"/>", false},
      {"a summer time switch that is a word", "<TimeConfig><SummerTime Enable=\"on\" OffSet=\"30\"/></TimeConfig>", false},
      {"an offset past int", "<TimeConfig><SummerTime Enable=\"1\" OffSet=\"-2147483649\"/></TimeConfig>", false},
      // Past the lists the boxes kept what they showed, and Apply wrote it.
      {"a zone past the list", "<TimeConfig Timezone=\"34\" Format=\"2\"/>", false},
      {"a negative zone", "<TimeConfig Timezone=\"-1\" Format=\"2\"/>", false},
      {"a date format past the list", "<TimeConfig Timezone=\"13\" Format=\"4\"/>", false},
      {"well-formed", "<TimeConfig Timezone=\"13\" Format=\"2\"><SummerTime Enable=\"1\" OffSet=\"-30\"/></TimeConfig>",
       true},
      {"an empty date format", "<TimeConfig Timezone=\"13\" Format=\"\"><SummerTime Enable=\"1\" OffSet=\"-30\"/></TimeConfig>",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QSysCnfTimeSetting fresh(3, nullptr, &host);
    host.takeMessage();
    fresh.onTimeConfigResponse(c.answer);
    EXPECT_EQ(child<QPushButton>(&fresh, "m_btnSave")->isEnabled(), c.read);
    EXPECT_EQ(host.takeMessage(), c.read ? QString() : NvrPageGuard::notReadText());
    requests.sent.clear();
    click(&fresh, "m_btnSave");
    EXPECT_EQ(requests.sent.size(), c.read ? 1u : 0u);
    if (c.read) answerSave(2525, Nvr::Takes);
    host.takeMessage();
  }
}

// The window takes another NVR whose answer names no clock and no summer
// time start or end: Apply sends none of the previous NVR's (they went back
// to the page's first entries), so that NVR's rule and clock never reach
// this one.
TEST_F(TimePage, TheNextNvrGetsNoneOfThePreviousNvrsClockOrSummerTime) {
  answer(
      "<TimeConfig Timezone=\"13\" Format=\"2\" Time=\"2024-3-9 7:05:00\">"
      "<SummerTime Enable=\"1\" OffSet=\"30\" WeekStartTime=\"10:2:3:04:30\" WeekEndTime=\"4:5:6:05:15\"/>"
      "</TimeConfig>");
  ASSERT_EQ(startRule(), "October Second Wednesday 04:30");
  page.resetForDevice();  // the window took the next NVR
  answer("<TimeConfig Timezone=\"5\" Format=\"1\"><SummerTime Enable=\"1\" OffSet=\"30\"/></TimeConfig>");
  click(&page, "m_btnSave");
  ASSERT_EQ(requests.sent.size(), 1u);
  const QByteArray sent = requests.sent[0].text;
  EXPECT_TRUE(sent.contains("WeekStartTime=\"1:1:0:00:00\"")) << sent.constData();
  EXPECT_TRUE(sent.contains("WeekEndTime=\"1:1:0:00:00\"")) << sent.constData();
  EXPECT_FALSE(sent.contains("2024-03-09")) << "the previous NVR's clock: " << sent.constData();
  answerSave(2525, Nvr::Takes);
}
