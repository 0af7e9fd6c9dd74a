// The regular maintenance page: the GET it sends, an answer's fields, the
// time normalisation, and the SET text a save builds.
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "dialog_support.h"
#include "sy_time_maintain_widget.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

// The page keeps the raw pointer of the record it is built on, so dev stands before page: members
// are destroyed in reverse order, and the record outlives the page.
class TimeMaintainPage : public ::testing::Test {
 protected:
  // Channel 0 set here is the "ch0" in the request lines the tests expect.
  void SetUp() override {
    dev = record(0, 4, "CAM4");
    page = std::make_unique<SY_TimeMaintain_Widget>(dev.get(), nullptr);
    page->setChannel(0);
  }
  // Clicks Save, answers the save as the device would (result), and returns
  // what the page showed.
  QString save(int result = 0) {
    // The click runs as a callback, so the messages it causes and those of the answer are gathered
    // in one text, title and body joined by "|".
    return rcsave::messagesOf([this] { page->saveButton()->click(); }, page.get(), result);
  }
  DevInfoPtr dev;
  std::unique_ptr<SY_TimeMaintain_Widget> page;
};

}  // namespace

// The controls do not exist until an answer with code 206 arrives, so enableBox() is null after
// the read has gone out. The text "<x" does not parse, yet it is enough to build them; with no
// Enable value applied, the day box stays enabled.
TEST_F(TimeMaintainPage, AsksForTheGroupAndBuildsOnTheFirstAnswer) {
  Requests rq;
  page->setDevice(dev.get());
  EXPECT_EQ(rq.lines, QStringList({"get 206 ch0"}));
  EXPECT_EQ(page->enableBox(), nullptr);
  page->onRefreshUI("<x", 206);
  ASSERT_NE(page->enableBox(), nullptr);
  EXPECT_TRUE(page->dayBox()->isEnabled());
}

TEST_F(TimeMaintainPage, TimeNormalisation) {
  // Text with two colons or more is rewritten with two digits a part, and a part that is no number
  // becomes 00. "3:30" has a single colon and comes back as it went in. "1:2:3:4" gives 01:02:00,
  // so a surplus part costs the seconds their value.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"7:5:0", "07:05:00"}, {"03:30:00", "03:30:00"}, {"3:30", "3:30"},
               {"x:1:2", "00:01:02"}, {"", ""},                 {"1:2:3:4", "01:02:00"}};
  for (const auto& c : cases) EXPECT_EQ(SY_TimeMaintain_Widget::normalizeTime(c.in), c.out) << c.in;
}

TEST_F(TimeMaintainPage, AnswersFillTheControls) {
  // Day is the index in the day list: 7 is every day, and 9, past the end, leaves the box with no
  // selection (-1). A missing Time discards the whole answer, Enable and Day included, whereas
  // 25:00:00 loses just the time and the other two still apply.
  struct Case {
    const char* what;
    const char* xml;
    int code;
    int enable, day;
    QTime time;
    bool enabled;
  } cases[] = {
      {"every day at 3:30", R"(<MaintainConfig Enable="1" Day="7" Time="3:30:0"/>)", 206, 1, 7, QTime(3, 30), true},
      {"off: values set, controls disabled", R"(<MaintainConfig Enable="0" Day="2" Time="22:00:00"/>)", 206, 0, 2,
       QTime(22, 0), false},
      {"Enable 2 counts as on", R"(<MaintainConfig Enable="2" Day="6" Time="23:59:59"/>)", 206, 1, 6,
       QTime(23, 59, 59), true},
      {"a day outside the list", R"(<MaintainConfig Enable="1" Day="9" Time="01:00:00"/>)", 206, 1, -1, QTime(1, 0),
       true},
      {"an impossible time keeps the field", R"(<MaintainConfig Enable="1" Day="1" Time="25:00:00"/>)", 206, 1, 1,
       QTime(12, 0), true},
      {"no Time: nothing changes", R"(<MaintainConfig Enable="1" Day="3"/>)", 206, 0, 0, QTime(12, 0), false},
      {"another code", R"(<MaintainConfig Enable="1" Day="3" Time="01:00:00"/>)", 205, 0, 0, QTime(12, 0), false},
      {"another root", R"(<MiscConfig Enable="1" Day="3" Time="01:00:00"/>)", 206, 0, 0, QTime(12, 0), false},
  };
  for (const Case& c : cases) {
    page = std::make_unique<SY_TimeMaintain_Widget>(dev.get(), nullptr);
    // This baseline of off, day 0 and noon makes an ignored answer recognisable: the controls must
    // still read 0, 0 and 12:00 with the fields disabled.
    page->onRefreshUI(R"(<MaintainConfig Enable="0" Day="0" Time="12:00:00"/>)", 206);
    page->onRefreshUI(c.xml, c.code);
    EXPECT_EQ(page->enableBox()->currentIndex(), c.enable) << c.what;
    EXPECT_EQ(page->dayBox()->currentIndex(), c.day) << c.what;
    EXPECT_EQ(page->timeField()->time(), c.time) << c.what;
    EXPECT_EQ(page->dayBox()->isEnabled(), c.enabled) << c.what;
    EXPECT_EQ(page->timeField()->isEnabled(), c.enabled) << c.what;
  }
}

TEST_F(TimeMaintainPage, SaveSendsTheGroup) {
  Requests rq;
  QStringList texts;
  int result = 0;
  // The lambda takes result by reference, so assigning -1 to it later makes the next send fail
  // without installing another one.
  RemoteCfgRequest::sdk().localSet = [&](int, int code, const char* text, int ch) {
    rq.note("set", code, ch);
    texts << QString::fromUtf8(text);
    return result;
  };
  // Enable 2 is shown as on, and the save below writes it back as 1, not as the 2 that was read.
  page->onRefreshUI(R"(<MaintainConfig Enable="2" Day="0" Time="01:00:00"/>)", 206);
  page->dayBox()->setCurrentText("Sunday");
  page->timeField()->setTime(QTime(23, 59, 59));
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_EQ(rq.lines, QStringList({"set 228 ch0"}));
  // The SET text is compared byte for byte: attributes are separated by CR LF, and Sunday goes out
  // as its list index, 6. Reading uses code 206, writing 228.
  EXPECT_EQ(texts.value(0), "<MaintainConfig\r\nEnable=\"1\"\r\nDay=\"6\"\r\nTime=\"23:59:59\"\r\n/>");
  result = -1;
  page->enableBox()->setCurrentIndex(0);
  // save() still passes 0 as the device's answer, so this failure comes from the send itself
  // returning -1.
  EXPECT_EQ(save(), "Error|Configuration failure");
  // Switching maintenance off disables the day and time fields but does not empty them: the text
  // still carries Day 6 and 23:59:59.
  EXPECT_EQ(texts.value(1), "<MaintainConfig\r\nEnable=\"0\"\r\nDay=\"6\"\r\nTime=\"23:59:59\"\r\n/>");
  EXPECT_FALSE(page->dayBox()->isEnabled());
  // A day the device reported outside the list is refused, not sent as -1.
  page->onRefreshUI(R"(<MaintainConfig Enable="1" Day="9" Time="01:00:00"/>)", 206);
  rq.lines.clear();
  EXPECT_EQ(save(), "Error|Please select the maintenance date");
  EXPECT_TRUE(rq.lines.isEmpty());
}

// A page given another device drops what it awaited of the one before: the
// old device's late answers to its read and its save reach nothing, and the
// new device's answers are the page's own.
TEST_F(TimeMaintainPage, AnotherDeviceDropsTheReadAndTheSaveOfTheOneBefore) {
  Requests rq;
  QStringList shown;
  RemoteCfg_Widget::setNotifier([&shown](QWidget*, const QString& t, const QString& x) { shown << t + "|" + x; });
  page->setDevice(dev.get());
  // Handing the text straight to the page fills it with a valid day, which the save needs, but
  // does not count as the device's answer: code 206 is still listed as awaited below.
  page->onRefreshUI(R"(<MaintainConfig Enable="1" Day="1" Time="01:00:00"/>)", 206);
  page->saveButton()->click();
  ASSERT_TRUE(page->saving());
  EXPECT_EQ(page->readingCodes(), QList<int>{206});
  DevInfoPtr other = record(0, 5, "CAM5");
  page->setDevice(other.get());
  EXPECT_EQ(page->readingCodes(), QList<int>{206}) << "the new device's read";
  EXPECT_FALSE(page->saving()) << "the old device's save still awaits its answer";
  rcsave::deliver(dev.get(), 228, 0);
  rcsave::deliver(dev.get(), 206, 0);
  EXPECT_TRUE(shown.isEmpty()) << shown.join(";").toStdString();
  EXPECT_EQ(page->readingCodes(), QList<int>{206}) << "the old device's answer was taken as the new one's";
  // The same code that was ignored for the old device now ends the read, so an awaited answer is
  // matched by its device as well as its code.
  rcsave::deliver(other.get(), 206, 0);
  EXPECT_TRUE(page->readingCodes().isEmpty());
  // The notifier refers to the local list shown, so it must be removed before that list goes out
  // of scope.
  RemoteCfg_Widget::setNotifier(nullptr);
}
