// The time setup page: the GET it sends, the fields an answer fills, the
// mode and DST rules, the rule texts, the clock command and SET texts a
// save builds, and the results it reports.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "dialog_support.h"
#include "remotecfg/sy_pages.h"
#include "sy_clock_time_widget.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

// The texts each request carried, by kind and code.
struct TextRequests {
  // Puts recording handlers into the shared request table. They capture this, so the object must
  // stay in place and outlive each request made while it is installed. A test declares it before
  // the first call whose request it wants to see.
  TextRequests() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int, int code, const char* t, int ch) { return note("get", code, t, ch); };
    s.localSet = [this](int, int code, const char* t, int ch) { return note("set", code, t, ch); };
    // The third integer of a command is dropped, so a test that needs it must extend note().
    s.localCommand = [this](int, int code, int, const char* t, int ch) { return note("cmd", code, t, ch); };
  }
  // Takes the handlers out again, since they would otherwise point at a destroyed object when the
  // next test sends something.
  ~TextRequests() { RemoteCfgRequest::resetSdk(); }
  // Adds one entry to both lists per request, so lines[i] and texts[i] describe the same request.
  // The return value is what the page sees as the outcome of sending, not the device's later
  // answer.
  int note(const char* kind, int code, const char* text, int ch) {
    lines << QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch);
    // A request without text is stored as an empty string, which keeps the two lists the same
    // length.
    texts << QString::fromUtf8(text ? text : "");
    return result;
  }
  QStringList lines, texts;
  // 0 lets a request go out. A test sets -1 to make sending fail.
  int result = 0;
};

// The sample most tests build on. 1200 is counted in minutes from GMT-12:00, so it means 1200 / 60
// - 12 = GMT+08:00.
const char* const kAnswer =
    R"(<TimeConfig TimeMode="MANUAL" TimeZone="1200"><NTPConfig ServerIP="ntp.example" ServerPort="123" )"
    R"(RefreshInterval="60"/><DST Enable="1" StartTime="M03W5D0T02:00:00" EndTime="M10W4D6T03:30:00" Delta="60"/>)"
    R"(</TimeConfig>)";

class ClockPage : public ::testing::Test {
 protected:
  // Creates only the device record. The page depends on the capabilities under test, so each test
  // has to call make() before it touches page.
  void SetUp() override { dev = record(0, 5, "CAM5"); }
  // Replaces the page with a new one for the given capabilities. Pointers to the earlier page or
  // its controls are invalid afterwards. The new page has no controls until its first answer.
  SY_ClockTime_Widget* make(bool halfHour, bool dst) {
    // The record the page copies (kept by the fixture, as a dialog keeps its own).
    cap = DeviceCapability();
    cap.timezone_halfhour = halfHour;
    cap.dst_support = dst;
    page = std::make_unique<SY_ClockTime_Widget>(dev.get(), nullptr, &cap);
    page->setChannel(2);
    return page.get();
  }
  // Clicks Save and returns the box it showed as "title|text".
  // Clicks Save, answers the save as the device would (result), and returns
  // what the page showed.
  QString save(int result = 0) {
    // The result given here is the device's answer to a save that went out. A failure to send
    // comes from TextRequests::result instead.
    return rcsave::messagesOf([this] { page->saveButton()->click(); }, page.get(), result);
  }
  // Asks isHidden() because the page itself is never shown here. isVisible() would be false for
  // every control, whatever the page had decided about its row.
  static bool shown(QWidget* w) { return !w->isHidden(); }
  DevInfoPtr dev;
  // Declared before page and so destroyed after it, which keeps the address given to the page's
  // constructor valid for the page's whole life.
  DeviceCapability cap;
  std::unique_ptr<SY_ClockTime_Widget> page;
};

}  // namespace

TEST_F(ClockPage, AsksForTheClockGroupAndBuildsOnTheFirstAnswer) {
  TextRequests rq;
  make(true, true);
  page->setDevice(dev.get());
  EXPECT_EQ(rq.lines, QStringList({"get 202 ch2"}));
  // The controls do not exist before an answer, so their accessors return null until then.
  EXPECT_EQ(page->modeBox(), nullptr);
  // Any first answer builds the controls, none of it is read.
  page->onRefreshUI("not xml", 202);
  ASSERT_NE(page->modeBox(), nullptr);
  EXPECT_EQ(page->zoneBox()->count(), 34);
  // With no time mode read yet, the rows of both modes are visible together.
  EXPECT_TRUE(shown(page->serverEdit()) && shown(page->timeField()) && shown(page->syncBox()));
  EXPECT_TRUE(page->offsetBox()->isEnabled());
  EXPECT_EQ(page->startTime()->time(), QTime(0, 0, 0));
  page->onRefreshUI(kAnswer, 1005);  // another code: nothing read
  EXPECT_EQ(page->serverEdit()->text(), "");
  // The replacement renames the opening and the closing tag, so the text stays well formed and
  // only the root name can be the reason it is ignored.
  page->onRefreshUI(QString(kAnswer).replace("TimeConfig", "TimeCfg"), 202);
  EXPECT_EQ(page->serverEdit()->text(), "");
}

TEST_F(ClockPage, ZoneListsAndTheMinutesOfEachEntry) {
  make(true, false);
  page->onRefreshUI("", 202);
  EXPECT_EQ(page->zoneBox()->itemText(8), "(GMT-04:30)Caracas");
  // Entries hold minutes from GMT-12:00: 1065 is 17 h 45 min, which is GMT+05:45.
  EXPECT_EQ(page->zoneMinutes().value(23), 1065);
  EXPECT_EQ(page->zoneMinutes().last(), 1500);
  make(false, false);
  page->onRefreshUI("", 202);
  ASSERT_EQ(page->zoneBox()->count(), 26);
  // Without half-hour zones the index alone gives the minutes: entry 20 is 1200, GMT+08:00, and
  // entry 25 is 1500, GMT+13:00.
  for (int j = 0; j < 26; ++j) EXPECT_EQ(page->zoneMinutes().value(j), 60 * j) << j;
  EXPECT_EQ(page->zoneBox()->itemText(25), "(GMT+13:00)Nukualofa, the Samoa Islands");
  EXPECT_EQ(page->zoneBox()->itemText(20), "(GMT+08:00)Beijing, Kuala Lumpur, Singapore");
}

TEST_F(ClockPage, AnswerFillsTheFields) {
  make(true, true);
  page->onRefreshUI(kAnswer, 202);
  EXPECT_EQ(page->modeBox()->currentIndex(), 0);
  EXPECT_EQ(page->zoneBox()->currentIndex(), 27);
  EXPECT_EQ(page->serverEdit()->text(), "ntp.example");
  EXPECT_EQ(page->portEdit()->text(), "123");
  EXPECT_EQ(page->intervalEdit()->text(), "60");
  EXPECT_EQ(page->dstBox()->currentIndex(), 1);
  EXPECT_TRUE(page->endWeekday()->isEnabled());
  // The rule text counts months and weeks from 1 and the boxes from 0, so M03 is index 2 and W5 is
  // index 4. Weekdays count from 0 in both, so D0 stays 0.
  EXPECT_EQ(page->startMonth()->currentIndex(), 2);
  EXPECT_EQ(page->startWeek()->currentIndex(), 4);
  EXPECT_EQ(page->startWeekday()->currentIndex(), 0);
  EXPECT_EQ(page->startTime()->time(), QTime(2, 0, 0));
  EXPECT_EQ(page->endMonth()->currentText(), "Oct.");
  EXPECT_EQ(page->endWeek()->currentText(), "Fourth");
  EXPECT_EQ(page->endWeekday()->currentText(), "Saturday");
  EXPECT_EQ(page->endTime()->time(), QTime(3, 30, 0));
  EXPECT_EQ(page->offsetBox()->currentText(), "60 minutes");
  // The whole-hour list finds the same zone at its own index.
  make(false, true);
  page->onRefreshUI(kAnswer, 202);
  EXPECT_EQ(page->zoneBox()->currentIndex(), 20);
  // A DST element without Enable disables the rule's controls; an NTP element
  // without attributes empties its edits.
  page->onRefreshUI(R"(<TimeConfig><NTPConfig/><DST/></TimeConfig>)", 202);
  // The same page held ntp.example from the answer before, so an empty edit proves that a missing
  // attribute overwrites the old value.
  EXPECT_EQ(page->serverEdit()->text(), "");
  EXPECT_EQ(page->dstBox()->currentIndex(), 0);
  EXPECT_FALSE(page->startMonth()->isEnabled());
  EXPECT_FALSE(page->offsetBox()->isEnabled());
}

TEST_F(ClockPage, ModeRowsByTimeMode) {
  struct Case {
    const char* mode;
    // Only the exact spellings MANUAL and KALMORA pick their entries. Any other text tried here,
    // lower-case manual included, falls to the NTP entry.
    int index;
    bool ntp, time;
  } cases[] = {
      {"MANUAL", 0, false, true}, {"NTP", 1, true, false},     {"manual", 1, true, false},
      {"KALMORA", 2, false, false}, {"anything", 1, true, false},
  };
  for (const Case& c : cases) {
    // A new page per case, so no row can keep its visibility from the case before.
    make(true, true);
    page->onRefreshUI(QString(R"(<TimeConfig TimeMode="%1"/>)").arg(c.mode), 202);
    EXPECT_EQ(page->modeBox()->currentIndex(), c.index) << c.mode;
    EXPECT_EQ(shown(page->serverLabel()), c.ntp) << c.mode;
    EXPECT_EQ(shown(page->intervalEdit()), c.ntp) << c.mode;
    EXPECT_EQ(shown(page->timeLabel()), c.time) << c.mode;
    EXPECT_EQ(shown(page->timeField()), c.time) << c.mode;
    EXPECT_EQ(shown(page->syncBox()), c.time) << c.mode;
  }
  // The user's choice follows the same rule.
  page->modeBox()->setCurrentIndex(0);
  // The last case left the box on NTP, so choosing entry 0 is a real change and the rows switch
  // without a new answer.
  EXPECT_TRUE(shown(page->timeField()));
  EXPECT_FALSE(shown(page->portEdit()));
}

TEST_F(ClockPage, ZoneAndOffsetValuesThatMatchNothing) {
  struct Case {
    const char* zone;
    // 27 therefore means the selection was kept. A match needs the exact text of an entry: 0480
    // with its leading zero selects nothing, and 1201 is not rounded to 1200.
    int index;  // after a first answer selected index 27 (1200)
  } zones[] = {{"0", 0}, {"-1", 27}, {"0480", 27}, {"1201", 27}, {"1500", 33}, {"", 27}};
  for (const auto& c : zones) {
    make(true, true);
    // Selects an entry other than the first, so that a kept selection can be told from a jump to
    // index 0.
    page->onRefreshUI(R"(<TimeConfig TimeZone="1200"/>)", 202);
    page->onRefreshUI(QString(R"(<TimeConfig TimeZone="%1"/>)").arg(c.zone), 202);
    EXPECT_EQ(page->zoneBox()->currentIndex(), c.index) << c.zone;
  }
  struct Offset {
    const char* delta;
    // The indexes follow delta / 30 - 1 in whole numbers: 45 gives 0 and 149 gives 3. 0 and x give
    // -1, and 150 would give 4, past the last entry, so the box ends with no selection.
    int index;
  } offsets[] = {{"30", 0}, {"60", 1}, {"45", 0}, {"120", 3}, {"149", 3}, {"0", -1}, {"150", -1}, {"x", -1}};
  for (const auto& c : offsets) {
    make(true, true);
    page->onRefreshUI(QString(R"(<TimeConfig><DST Delta="%1"/></TimeConfig>)").arg(c.delta), 202);
    EXPECT_EQ(page->offsetBox()->currentIndex(), c.index) << c.delta;
  }
}

TEST_F(ClockPage, DaylightSavingRuleTexts) {
  // Month and week are passed as box indexes and written one higher, the month with two digits: 9,
  // 4, 0 becomes M10W5D0.
  EXPECT_EQ(SY_ClockTime_Widget::buildDstRule(9, 4, 0, "03:00:00"), "M10W5D0T03:00:00");
  EXPECT_EQ(SY_ClockTime_Widget::buildDstRule(0, 0, 6, "23:59:59"), "M01W1D6T23:59:59");
  struct Case {
    const char* rule;
    int month, week, weekday;
    QTime time;
  } cases[] = {
      {"M10W5D0T03:00:00", 9, 4, 0, QTime(3, 0, 0)},
      // A one-digit month: the month box loses its item, the rest stays.
      {"M3W5D0T02:00:00", -1, 1, 1, QTime(1, 1, 1)},
      {"M12W2", 11, 1, 1, QTime(1, 1, 1)},
      {"", 5, 1, 1, QTime(1, 1, 1)},
  };
  for (const Case& c : cases) {
    make(true, true);
    page->onRefreshUI("", 202);
    // These starting values differ from what a new page shows, so a part of the rule that is not
    // read can be recognised by its old value.
    page->startMonth()->setCurrentIndex(5);
    page->startWeek()->setCurrentIndex(1);
    page->startWeekday()->setCurrentIndex(1);
    page->startTime()->setTime(QTime(1, 1, 1));
    page->onRefreshUI(QString(R"(<TimeConfig><DST Enable="1" StartTime="%1"/></TimeConfig>)").arg(c.rule), 202);
    EXPECT_EQ(page->startMonth()->currentIndex(), c.month) << c.rule;
    EXPECT_EQ(page->startWeek()->currentIndex(), c.week) << c.rule;
    EXPECT_EQ(page->startWeekday()->currentIndex(), c.weekday) << c.rule;
    EXPECT_EQ(page->startTime()->time(), c.time) << c.rule;
  }
}

TEST_F(ClockPage, SaveSendsTheClockCommandAndTheGroup) {
  struct Case {
    const char* what;
    bool halfHour, dst;
    const char* answer;
    // The clock text carries Time only in manual mode. The group text has a DST element only when
    // the device supports it, even if the answer contained one.
    QString clock, group;
  } cases[] = {
      {"manual with DST", true, true, kAnswer,
       "<REQUEST_PARAM\r\nTime=\"20261219 08:09:10\"\r\nTimeZone=\"1200\"\r\n/>",
       "<TimeConfig\r\nTimeMode=\"MANUAL\"\r\nTimeZone=\"1200\"\r\n>\r\n"
       "<NTPConfig\r\nServerIP=\"ntp.example\"\r\nServerPort=\"123\"\r\nRefreshInterval=\"60\"\r\n/>\r\n"
       "<DST\r\nEnable=\"1\"\r\nStartTime=\"M03W5D0T02:00:00\"\r\nEndTime=\"M10W4D6T03:30:00\"\r\nDelta=\"60\"\r\n/>"
       "\r\n</TimeConfig>"},
      {"NTP without DST support: two line ends before the close", false, false,
       R"(<TimeConfig TimeMode="NTP" TimeZone="1500"><NTPConfig ServerIP="" ServerPort="" RefreshInterval=""/>)"
       R"(<DST Enable="1" Delta="0"/></TimeConfig>)",
       "<REQUEST_PARAM\r\nTimeZone=\"1500\"\r\n/>",
       "<TimeConfig\r\nTimeMode=\"NTP\"\r\nTimeZone=\"1500\"\r\n>\r\n"
       "<NTPConfig\r\nServerIP=\"\"\r\nServerPort=\"\"\r\nRefreshInterval=\"\"\r\n/>\r\n\r\n</TimeConfig>"},
      {"cloud, no offset item sends 30", true, true,
       R"(<TimeConfig TimeMode="KALMORA" TimeZone="1065"><DST Enable="0" StartTime="M01W1D1T00:00:00" )"
       R"(EndTime="M12W5D6T23:00:00" Delta="150"/></TimeConfig>)",
       "<REQUEST_PARAM\r\nTimeZone=\"1065\"\r\n/>",
       "<TimeConfig\r\nTimeMode=\"KALMORA\"\r\nTimeZone=\"1065\"\r\n>\r\n"
       "<NTPConfig\r\nServerIP=\"\"\r\nServerPort=\"\"\r\nRefreshInterval=\"\"\r\n/>\r\n"
       "<DST\r\nEnable=\"0\"\r\nStartTime=\"M01W1D1T00:00:00\"\r\nEndTime=\"M12W5D6T23:00:00\"\r\nDelta=\"30\"\r\n/>"
       "\r\n</TimeConfig>"},
  };
  for (const Case& c : cases) {
    // Created anew for each case, so the indexes into lines and texts start at 0.
    TextRequests rq;
    make(c.halfHour, c.dst);
    page->onRefreshUI(c.answer, 202);
    // A fixed time makes the clock text predictable. It is set after the answer because the field
    // does not exist earlier.
    page->timeField()->setDateTime(QDateTime(QDate(2026, 12, 19), QTime(8, 9, 10)));
    EXPECT_EQ(save(), "Successe|Configuration successe") << c.what;
    // Manual: the clock, then (once taken) the settings; otherwise the
    // settings, then (once taken) the zone-only clock.
    const bool manual = c.group.contains(QLatin1String("\"MANUAL\""));
    EXPECT_EQ(rq.lines, manual ? QStringList({"cmd 1005 ch2", "set 222 ch2"}) : QStringList({"set 222 ch2", "cmd 1005 ch2"}))
        << c.what << ": " << rq.lines.join(", ").toStdString();
    ASSERT_EQ(rq.texts.size(), 2);
    // The two requests swap places with the mode, so the index of each text does too.
    EXPECT_EQ(rq.texts[manual ? 0 : 1], c.clock) << c.what;
    EXPECT_EQ(rq.texts[manual ? 1 : 0], c.group) << c.what;
  }
}

TEST_F(ClockPage, SaveFailureAndTypedTextInTheRequest) {
  TextRequests rq;
  // Sending itself fails, so the device's answer, 0 by default in save(), plays no part.
  rq.result = -1;
  make(true, false);
  page->onRefreshUI(R"(<TimeConfig TimeMode="NTP" TimeZone="720"/>)", 202);
  // A quote typed into a field cannot end its attribute.
  page->serverEdit()->setText(R"(ntp"/><X a="1)");
  EXPECT_EQ(save(), "Error|Configuration failure");
  // The settings did not leave: the zone-only clock, which follows them
  // once taken, is not sent either.
  ASSERT_EQ(rq.texts.size(), 1);
  // Quotes and angle brackets arrive as entities, so the whole input stays inside ServerIP.
  EXPECT_TRUE(rq.texts[0].contains("ServerIP=\"ntp&quot;/&gt;&lt;X a=&quot;1\"")) << rq.texts[0].toStdString();
  EXPECT_EQ(page->serverEdit()->text(), R"(ntp"/><X a="1)") << "the input is kept";
}

TEST_F(ClockPage, SyncBoxMakesTheTimeFollowThePcClock) {
  make(true, true);
  page->onRefreshUI(kAnswer, 202);
  const QDateTime old(QDate(2001, 1, 1), QTime(0, 0, 0));
  page->timeField()->setDateTime(old);
  page->syncBox()->setChecked(true);
  // Taken a second early, with another second allowed below, because the field may show a time
  // slightly older than this moment.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->timeField()->dateTime() != old; }, 3000));
  EXPECT_GE(page->timeField()->dateTime(), before.addSecs(-1));
  page->syncBox()->setChecked(false);
  page->timeField()->setDateTime(old);
  // Waits a little over a second, so that an update still running once a second would have
  // replaced the old time.
  QTest::qWait(1200);
  EXPECT_EQ(page->timeField()->dateTime(), old) << "unticked: the field stays";
}

// In the dialog: a record that arrives after the dialog built its pages
// still chooses the zone list, so a half-hour zone is found (a whole-hour
// list would leave GMT-12:00 selected, and a save would move the clock).
TEST(ClockPageInDialog, CapabilityThatArrivesLaterPicksTheZoneList) {
  RemoteConfigSetting::setFactoryModeReader([] { return false; });
  DevInfoPtr d = record(0, 13, "CAM13");
  // With no cached record the dialog has to ask for the capabilities, which is the 1020 command
  // expected below.
  DeviceCapabilityCache::getInstance()->handleMap.clear();
  registerSystemConfigPages();
  {
    // Declared before the dialog and so destroyed after it, which keeps the recording in place
    // while the dialog closes.
    Requests rq;
    RemoteConfigSetting dlg(nullptr, d.get(), -1);
    dlg.init(d.get(), -1);
    EXPECT_TRUE(rq.lines.contains("cmd 1020 ch-1"));
    // The record arrives only now, after init(), yet before the clock page has had the answer that
    // builds its zone list.
    dlg.updateDeviceCapability(d.get(), capAnswer("timezone_halfhour;dst_support"));
    auto* page = qobject_cast<SY_ClockTime_Widget*>(dlg.page(501));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(dlg.selectPage(501));
    EXPECT_TRUE(rq.lines.contains("get 202 ch-1"));
    dlg.onDeviceResponse(d.get(), R"(<TimeConfig TimeMode="NTP" TimeZone="1050"/>)", packed(202));
    EXPECT_EQ(dlg.shownPage(), page);
    // 1050 minutes are 17 h 30 min from GMT-12:00, which is GMT+05:30, an entry only the half-hour
    // list has.
    EXPECT_EQ(page->zoneBox()->currentText(), "(GMT+05:30)Mumbai, Calcutta, Madras, New Delhi");
  }
  // The factories, the mode reader and the cache are shared by the whole process, so they are put
  // back once the dialog is gone.
  RemoteConfigSetting::clearPageFactories();
  RemoteConfigSetting::setFactoryModeReader(nullptr);
  DeviceCapabilityCache::getInstance()->handleMap.clear();
}
