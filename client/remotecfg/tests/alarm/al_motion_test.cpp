// The motion alarm page: its requests, the fields an answer 800 fills, the
// block-count lists and the grid on the preview, the switches, the weekly
// schedule from the device and by hand, and the SET 822 text of a save.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "al_move_detect_widget.h"
#include "al_support.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "function/client_types.h"
#include "remotecfg/rc_limits.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "widgets/push_button.h"

namespace {

// Each field is the raw text of one attribute, so a test changes the few it cares about and lets
// xml() build the rest. The defaults describe an alarm with everything on. blockCount packs the
// grid as columns * 65536 + rows: 262148 is 4 * 65536 + 4, which is why cells has 16 characters,
// one per block.
struct Motion {
  QString enable = "1", blockCount = "262148", cells = "1111000011110000", sens = "55", threshold = "40",
          night = "1", nightSens = "60", nightThreshold = "30", nightStart = "20:00:00", nightEnd = "06:30:00",
          outEnable = "1", trigger = "HIGH", duration = "12";
  QString spans = "<Workday Day=\"1\"><TimeSpan StartTime=\"08:00:00\" EndTime=\"12:00:00\"/></Workday>";
  // duration is escaped here, so it may hold quotes and angle brackets. The other fields go in as
  // they are: spans must be finished markup, and the attribute values must not contain a quote.
  QString xml() const {
    return "<AlarmConfig><MotionDetectAlarm Enable=\"" + enable + "\" BlockCount=\"" + blockCount +
           "\" BlockConfig=\"" + cells + "\" Sensitivity=\"" + sens + "\" AlarmThreshold=\"" + threshold +
           "\" DayNightSwitch=\"" + night + "\" NightSensitivity=\"" + nightSens + "\" NightAlarmThreshold=\"" +
           nightThreshold + "\" NightStartTime=\"" + nightStart + "\" NightEndTime=\"" + nightEnd +
           "\"><EnableTimeList>" + spans +
           "</EnableTimeList><AlarmAction><AlarmOutputAction Enable=\"" + outEnable +
           "\" PortIndex=\"1\" ChannelType=\"alarmoutput1\" TriggerType=\"" + trigger + "\" Duration=\"" + duration.toHtmlEscaped() +
           "\"/></AlarmAction></MotionDetectAlarm></AlarmConfig>";
  }
};

// Holds one page and the camera it was built on. A test that needs several independent answers
// calls SetUp() again itself, because a page keeps the first capability copy it is given and
// googletest runs SetUp() once per test.
class MotionPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is a singleton shared by the whole test program, so it is emptied before and after
    // each test. Otherwise values parsed by one test would be there when the next page refreshes.
    RemoteCfgData::getInstance()->clear();
    dev = alt::camera(42);
    page = std::make_unique<AL_MoveDetect_Widget>(dev.get(), nullptr);
  }
  void TearDown() override {
    page.reset();
    RemoteCfgData::getInstance()->clear();
  }
  // The dialog's steps: capability copy, the parsed answer, the refresh and
  // the events it posted.
  void answer(const Motion& m, const DeviceCapability* cap = nullptr) {
    DeviceCapability none;
    page->setDeviceInfo(const_cast<DeviceCapability*>(cap ? cap : &none));
    // ASSERT_EQ leaves answer() and not the calling test, so after a parse failure the test body
    // goes on and its own checks fail as well.
    ASSERT_EQ(RemoteCfgData::getInstance()->parseResponse(m.xml().toUtf8().constData(), 800), 0);
    page->onRefreshUI();
    // onRefreshUI() posts the enable event when the answer turns the alarm on, and no event loop
    // runs in these tests. Delivering the page's events here is what cuts the grid to the chosen
    // entry and marks it enabled.
    QCoreApplication::sendPostedEvents(page.get());
  }
  OverlayEditors* grid() const { return page->previewOverlay(); }
  QString gridText() const {
    // The buffer is filled with zeros, so the text ends where the written cells end. The largest
    // grid in these tests is 32 x 32, or 1024 characters, far below 70000.
    std::vector<char> b(70000, '\0');
    grid()->getMotionGrid(b.data(), static_cast<int>(b.size()));
    return QString::fromLatin1(b.data());
  }
  // One line per row: row number, day number, day name, start-end. The day number is not a visible
  // column; it is kept on the first item under Qt::UserRole + 1. Example: "0 1 Monday
  // 08:00:00-12:00:00".
  QStringList tableRows() const {
    QStringList out;
    QStandardItemModel* m = page->m_timeModel;
    for (int r = 0; r < m->rowCount(); ++r)
      out << m->item(r, 0)->text() + " " + m->item(r, 0)->data(Qt::UserRole + 1).toString() + " " +
                 m->item(r, 1)->text() + " " + m->item(r, 2)->text() + "-" + m->item(r, 3)->text();
    return out;
  }
  // Declared before page so that it is destroyed after it: the page is built with the raw pointer
  // and does not own the device through it.
  DevInfoPtr dev;
  std::unique_ptr<AL_MoveDetect_Widget> page;
};

}  // namespace

TEST_F(MotionPage, OpeningAsksFor800Then700WhateverTheCapabilities) {
  alt::RequestLog rq;
  // The channel is set before the device, and both requests are expected to carry it.
  page->setChannel(2);
  page->setDevice(dev.get());
  EXPECT_EQ(rq.gets, QStringList({"get 800 ch2", "get 700 ch2"}));
  // A null capability is refused with -1 and does not count as the first copy: the next call still
  // stores its record.
  EXPECT_EQ(page->setDeviceInfo(nullptr), -1);
  DeviceCapability first;
  first.gpio_output = true;
  EXPECT_EQ(page->setDeviceInfo(&first), 0);
  DeviceCapability second;
  // A later call also returns 0 although its record is not taken over. The caller cannot tell from
  // the result whether its capabilities are in use.
  EXPECT_EQ(page->setDeviceInfo(&second), 0);
  ASSERT_NE(page->capability(), nullptr);
  EXPECT_TRUE(page->capability()->gpio_output) << "the first copy stays";
}

TEST_F(MotionPage, AnAnswerFillsTheControls) {
  // The output group's visibility follows this cached record. The copy that answer() hands to the
  // page has no gpio_output, and the group is shown all the same.
  alt::CachedCapability cached(dev.get(), "gpio_output");
  Motion m;
  answer(m);
  EXPECT_EQ(page->m_cbxStartUp->currentIndex(), 1);
  EXPECT_EQ(page->m_sldSensitivity->value(), 55);
  EXPECT_EQ(page->m_ledSensitivity->text(), "55");
  EXPECT_EQ(page->m_sldAlarmThreshold->value(), 40);
  EXPECT_EQ(page->m_cbxBlockCount->currentText(), "4*4");
  EXPECT_EQ(page->m_cbxDaynightSwitch->currentIndex(), 1);
  EXPECT_EQ(page->m_sldNightSensitivity->value(), 60);
  EXPECT_EQ(page->m_sldNightAlarmThreshold->value(), 30);
  EXPECT_EQ(page->m_dteNightStartTime->text(), "20:00:00");
  EXPECT_EQ(page->m_dteNightEndTime->text(), "06:30:00");
  EXPECT_EQ(tableRows(), QStringList({"0 1 Monday 08:00:00-12:00:00"}));
  EXPECT_EQ(page->m_cbxOutputStartUp->currentIndex(), 1);
  EXPECT_EQ(page->m_cbxOutputType->currentText(), "High");
  EXPECT_EQ(page->m_ledDuration->text(), "12");
  // isHidden() is used because the page itself is never shown here. isVisible() would be false for
  // each child, whatever the page decided.
  EXPECT_FALSE(page->m_grpAlarmOutput->isHidden());
  EXPECT_TRUE(page->m_dteNightStartTime->isEnabled());
  EXPECT_TRUE(page->m_ledDuration->isEnabled());
  EXPECT_EQ(gridText(), "1111000011110000");
  EXPECT_TRUE(grid()->motionGridEnabled);
  EXPECT_EQ(page->m_preview->viewIndex, 0);

  // Values outside the sliders' range, unknown texts and empty values.
  m.sens = "0";
  // The sliders run from 1 to 100 and clamp what they are given, so a sensitivity of 0 becomes 1
  // and a threshold of 250 becomes 100.
  m.threshold = "250";
  m.nightStart = "not a time";
  m.night = "2";
  m.outEnable = "";
  // The comparison is case-sensitive: "HIGH" selects High, while "high" ends at Low.
  m.trigger = "high";
  m.duration = "";
  // An empty Enable reads as off. Switching the alarm off also puts the night mode and output
  // combos at 0, so those two agree with the alarm whatever the answer held for them.
  m.enable = "";
  answer(m);
  EXPECT_EQ(page->m_cbxStartUp->currentIndex(), 0);
  EXPECT_EQ(page->m_sldSensitivity->value(), 1);
  EXPECT_EQ(page->m_sldAlarmThreshold->value(), 100);
  EXPECT_EQ(page->m_dteNightStartTime->text(), "20:00:00") << "an unreadable time leaves the editor";
  EXPECT_EQ(page->m_cbxDaynightSwitch->currentIndex(), 0);
  EXPECT_EQ(page->m_cbxOutputStartUp->currentIndex(), 0);
  EXPECT_EQ(page->m_cbxOutputType->currentText(), "Low");
  EXPECT_EQ(page->m_ledDuration->text(), "");
  EXPECT_FALSE(grid()->motionGridEnabled);
  // A second answer rebuilds nothing.
  EXPECT_EQ(page->findChildren<QGroupBox*>().size(), 3);
}

TEST_F(MotionPage, TheOutputGroupNeedsGpioOutputInTheCachedRecord) {
  Motion m;
  answer(m);  // no cached record at all
  EXPECT_TRUE(page->m_grpAlarmOutput->isHidden());
  // The entries of the block list come from the cached record as well. Without one the list stays
  // empty, and blockGridSize() falls back to one block instead of returning a zero size.
  EXPECT_EQ(page->m_cbxBlockCount->count(), 0);
  int cols = 0, rows = 0;
  EXPECT_EQ(page->blockGridSize(cols, rows), 1);
  EXPECT_EQ(cols, 1);
  EXPECT_EQ(rows, 1);
  // Save then sends a 1 x 1 grid.
  alt::RequestLog rq;
  alt::MessageCatcher boxes;
  page->m_btnSave->click();
  ASSERT_EQ(rq.texts.size(), 1);
  // 65537 is 1 * 65536 + 1, the fallback grid in the packed form of BlockCount.
  EXPECT_TRUE(rq.texts[0].contains("\nBlockCount=\"65537\"\n"));
}

// The tokens choose the list: the 22X18 token gives 7 entries and wins over MORE_BLOCK_SET, which
// alone gives 32; neither gives 6. A size that is not in the list gets another entry, such as 6*6
// for 8 x 6. Before the enable event the preview has the entry's columns but the received rows:
// without tokens, 22 x 18 shows as 4 x 18 and becomes 4 x 4 once the alarm is on.
TEST_F(MotionPage, BlockCountListsAndTheGrid) {
  const struct {
    const char* tokens;
    int cols, rows;
    const char* entry;
    int entries;
    int gridCols, gridRows;  // on the preview before the enable event
    int cutCols, cutRows;    // after it
  } cases[] = {
      {"MOTION_DETECT_22X18_BLOCK_ADD", 22, 18, "22*18", 7, 22, 18, 22, 18},
      {"MOTION_DETECT_22X18_BLOCK_ADD;MOTION_DETECT_MORE_BLOCK_SET", 3, 2, "3*2", 7, 3, 2, 3, 2},
      {"MOTION_DETECT_MORE_BLOCK_SET", 8, 6, "6*6", 32, 6, 6, 6, 6},
      {"MOTION_DETECT_MORE_BLOCK_SET", 32, 32, "32*32", 32, 32, 32, 32, 32},
      {"", 22, 18, "4*4", 6, 4, 18, 4, 4},
      {"", 2, 2, "2*2", 6, 2, 2, 2, 2},
      {"", 5, 5, "4*4", 6, 4, 5, 4, 4},
  };
  for (const auto& c : cases) {
    // A new page and an empty store for each case. With the page of the case before, its block
    // list and its grid could carry over into this one.
    SetUp();
    alt::CachedCapability cached(dev.get(), c.tokens);
    Motion m;
    // Columns go in the upper 16 bits and rows in the lower: 22 x 18 becomes 22 * 65536 + 18 =
    // 1441810.
    m.blockCount = QString::number(c.cols * 65536 + c.rows);
    m.cells = QString(c.cols * c.rows, '1');
    m.enable = "0";  // no enable event: the grid as received
    answer(m);
    const QString what = QString("%1 %2x%3").arg(c.tokens).arg(c.cols).arg(c.rows);
    EXPECT_EQ(page->m_cbxBlockCount->currentText(), c.entry) << what.toStdString();
    EXPECT_EQ(page->m_cbxBlockCount->count(), c.entries) << what.toStdString();
    EXPECT_EQ(grid()->motionGridCols, c.gridCols) << what.toStdString();
    EXPECT_EQ(grid()->motionGridRows, c.gridRows) << what.toStdString();
    EXPECT_FALSE(grid()->motionGridEnabled);
    // Turning the alarm on cuts the grid to the entry.
    page->m_cbxStartUp->setCurrentIndex(1);
    // Changing the combo only posts the event; the grid is not cut until the event reaches the
    // page.
    QCoreApplication::sendPostedEvents(page.get());
    EXPECT_TRUE(grid()->motionGridEnabled);
    EXPECT_EQ(grid()->motionGridCols, c.cutCols) << what.toStdString();
    EXPECT_EQ(grid()->motionGridRows, c.cutRows) << what.toStdString();
    int cols = 0, rows = 0;
    // blockGridSize() reads the selected entry and not the received count, so after the event it
    // must agree with the grid on the preview. A save relies on the same size.
    page->blockGridSize(cols, rows);
    EXPECT_EQ(cols, c.cutCols);
    EXPECT_EQ(rows, c.cutRows);
  }
}

// Old cells cannot be mapped onto a grid of another size, so a change of the entry starts with
// every block on, even those that were off before.
TEST_F(MotionPage, ANewBlockCountWatchesEveryBlock) {
  alt::CachedCapability cached(dev.get(), "MOTION_DETECT_MORE_BLOCK_SET");
  Motion m;
  m.blockCount = QString::number(4 * 65536 + 4);
  m.cells = "1000000000000001";
  answer(m);
  EXPECT_EQ(gridText(), "1000000000000001");
  // Index 31 is the last of the 32 entries, 32*32, hence the 1024 ones below. No event is
  // delivered in between: the combo's own slot sets the grid.
  page->m_cbxBlockCount->setCurrentIndex(31);
  EXPECT_EQ(grid()->motionGridCols, 32);
  EXPECT_EQ(gridText(), QString(1024, '1'));
}

TEST_F(MotionPage, TheEnableEventFillsMissingBlocksWithOnes) {
  alt::CachedCapability cached(dev.get(), "");
  Motion m;
  m.cells = "0000x0";  // short, and with a character that is neither 0 nor 1
  answer(m);
  // The six received characters come first, with x counted as 1: 000010. The ten missing blocks of
  // the 4 x 4 grid are then filled with ones, two in the first half shown here and eight in the
  // second.
  EXPECT_EQ(gridText(), "00001011" + QString(8, '1'));
  // Other events and a param1 other than 1 change nothing.
  grid()->setMotionGrid(4, 4, "0000000000000000");
  // The right event with param1 0, then another event number with param1 1. The grid was set to
  // zeros first, so a one put in by either of them would show.
  QCoreApplication::postEvent(page.get(), new KalmoraEvent(EVENT_MOTION_STARTUP, 0, 0));
  QCoreApplication::postEvent(page.get(), new KalmoraEvent(1020, 1, 0));
  QCoreApplication::sendPostedEvents(page.get());
  EXPECT_EQ(gridText(), QString(16, '0'));
}

// Switching the alarm off does more than grey out its controls: night mode and output are set to 0
// and stay there when the alarm comes back, so the user has to turn them on again.
TEST_F(MotionPage, TheSwitchesEnableTheirControls) {
  alt::CachedCapability cached(dev.get(), "gpio_output");
  Motion m;
  answer(m);
  page->m_cbxStartUp->setCurrentIndex(0);
  EXPECT_EQ(page->m_cbxDaynightSwitch->currentIndex(), 0);
  EXPECT_EQ(page->m_cbxOutputStartUp->currentIndex(), 0);
  // The element type is written out because the controls are pointers to different classes, from
  // which no common type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{page->m_sldSensitivity, page->m_cbxBlockCount,
                                                    page->m_cbxDaynightSwitch, page->m_dteNightStartTime,
                                                    page->m_sldNightAlarmThreshold, page->m_btnAdd,
                                                    page->m_btnDelete, page->m_timeTable, page->m_cbxOutputStartUp,
                                                    page->m_cbxOutputType, page->m_ledDuration})
    EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
  // These two must stay usable while the alarm is off: the combo is the way back on, and the
  // button sends the off state to the camera.
  EXPECT_TRUE(page->m_cbxStartUp->isEnabled());
  EXPECT_TRUE(page->m_btnSave->isEnabled());
  // Back on: the alarm's own controls, night mode and output stay off.
  page->m_cbxStartUp->setCurrentIndex(1);
  // The alarm switch frees its own controls only. The night and output controls wait for their own
  // switches, which are tried one after the other below.
  EXPECT_TRUE(page->m_sldSensitivity->isEnabled());
  EXPECT_TRUE(page->m_cbxDaynightSwitch->isEnabled());
  EXPECT_EQ(page->m_cbxDaynightSwitch->currentIndex(), 0);
  EXPECT_FALSE(page->m_dteNightEndTime->isEnabled());
  EXPECT_EQ(page->m_cbxOutputStartUp->currentIndex(), 0);
  EXPECT_FALSE(page->m_cbxOutputPort->isEnabled());
  page->m_cbxDaynightSwitch->setCurrentIndex(1);
  EXPECT_TRUE(page->m_ledNightSensitivity->isEnabled());
  page->m_cbxOutputStartUp->setCurrentIndex(1);
  EXPECT_TRUE(page->m_ledDuration->isEnabled());
}

// Spans are checked in the order received, each against those already listed. Touching ends count
// as a conflict, and day 7 (Everyday) conflicts with each single day in both directions. A day
// above 7 is dropped, while unreadable day text reads as 0, Sunday.
TEST_F(MotionPage, TheDevicesSpansAreCheckedAsTheyAreListed) {
  Motion m;
  m.spans =
      "<Workday Day=\"1\"><TimeSpan StartTime=\"08:00:00\" EndTime=\"12:00:00\"/>"
      "<TimeSpan StartTime=\"12:00:00\" EndTime=\"18:00:00\"/></Workday>"  // touches: dropped
      "<Workday Day=\"2\"><TimeSpan StartTime=\"08:00:00\" EndTime=\"08:00:00\"/>"  // empty: dropped
      "<TimeSpan StartTime=\"8:5:3\" EndTime=\"9\"/></Workday>"  // end minutes and seconds from the start
      "<Workday Day=\"7\"><TimeSpan StartTime=\"11:00:00\" EndTime=\"11:30:00\"/>"  // overlaps Monday
      "<TimeSpan StartTime=\"20:00:00\" EndTime=\"21:00:00\"/></Workday>"
      "<Workday Day=\"0\"><TimeSpan StartTime=\"20:30:00\" EndTime=\"22:00:00\"/></Workday>"  // overlaps Everyday
      "<Workday Day=\"8\"><TimeSpan StartTime=\"01:00:00\" EndTime=\"02:00:00\"/></Workday>"
      "<Workday Day=\"x\"><TimeSpan StartTime=\"01:00:00\" EndTime=\"02:00:00\"/></Workday>";  // day 0
  answer(m);
  // Rows are numbered as they are added, so dropped spans leave no gaps. The Tuesday end "9"
  // supplies only the hour and takes 05:03 from the start, giving 09:05:03.
  EXPECT_EQ(tableRows(), QStringList({"0 1 Monday 08:00:00-12:00:00", "1 2 Tuesday 08:05:03-09:05:03",
                                      "2 7 Everyday 20:00:00-21:00:00", "3 0 Sunday 01:00:00-02:00:00"}));
  // The five spans left out would go from the camera with the next save:
  // the page says so.
  ASSERT_NE(page->m_lblSpansLeftOut, nullptr);
  EXPECT_TRUE(page->m_lblSpansLeftOut->isVisibleTo(page.get()));
  EXPECT_TRUE(page->m_lblSpansLeftOut->text().contains(": 5.")) << page->m_lblSpansLeftOut->text().toStdString();
  // A device's list longer than the 24 spans the user may add is shown and
  // saved whole (a save that left spans out would remove them from the
  // camera); only a list past the client's bound is not read, and the spans
  // shown stay.
  auto many = [](int n) {
    Motion m;
    // The default Monday span has to go first, or the list would hold n + 1 spans.
    m.spans.clear();
    // i % 7 picks a day from 0 to 6, and i / 7 moves the start on by a minute each week, so no two
    // spans of a day touch. For i = 29 that is day 1 and minute 4: 01:04:00 to 01:04:30. Day 7 is
    // never used, since it would be compared with every other day.
    for (int i = 0; i < n; ++i)
      m.spans += QString("<Workday Day=\"%1\"><TimeSpan StartTime=\"%2:%3:00\" EndTime=\"%2:%3:30\"/></Workday>")
                     .arg(i % 7)
                     .arg(i / 7 / 60 + 1, 2, 10, QChar('0'))
                     .arg(i / 7 % 60, 2, 10, QChar('0'));
    return m;
  };
  // The same page takes one answer after another, so the row count also proves that a refresh
  // replaces the table and does not append. The note about left-out spans, visible since the first
  // answer, must disappear again.
  for (int n : {24, 30, kRcMaxTimeSpans}) {
    SCOPED_TRACE(n);
    answer(many(n));
    EXPECT_EQ(page->m_timeModel->rowCount(), n);
    EXPECT_EQ(page->buildRequestText().count("<TimeSpan "), n);
    EXPECT_FALSE(page->m_lblSpansLeftOut->isVisibleTo(page.get())) << "a whole list said to be cut";
  }
  EXPECT_EQ(RemoteCfgData::getInstance()->parseResponse(many(kRcMaxTimeSpans + 1).xml().toUtf8().constData(), 800),
            kRcListTooLong);
  // The refused answer must not touch the stored list: it still has the full length of the last
  // accepted one. Emptying it would make a later save remove those spans from the camera.
  EXPECT_EQ(RemoteCfgData::getInstance()->alarmConfig.m_EnableTimeList_ac_mda.size(), kRcMaxTimeSpans);
}

TEST_F(MotionPage, SpansAddedByHand) {
  alt::MessageCatcher boxes;
  Motion m;
  answer(m);  // Monday 08:00:00-12:00:00
  auto add = [&](int day, const QTime& start, const QTime& end) {
    // Cleared on each call, so the returned text belongs to this attempt alone. An empty result
    // means the span was accepted without a message.
    boxes.shown.clear();
    page->m_cbxWeekday->setCurrentIndex(day);
    page->m_dteStartTime->setTime(start);
    page->m_dteEndTime->setTime(end);
    page->m_btnAdd->click();
    return boxes.shown.join(";");
  };
  const QString conflict = "|Add failed, please confirm if the time conflicts!";
  EXPECT_EQ(add(1, QTime(12, 0, 0), QTime(13, 0, 0)), conflict);  // touches
  // Everyday is compared with the Monday row although the day numbers differ.
  EXPECT_EQ(add(7, QTime(11, 0, 0), QTime(11, 30, 0)), conflict);
  // Tuesday has no rows yet, so the refusal of this span and the next comes from the span itself:
  // the end must lie after the start.
  EXPECT_EQ(add(2, QTime(9, 0, 0), QTime(9, 0, 0)), conflict);
  EXPECT_EQ(add(2, QTime(10, 0, 0), QTime(9, 0, 0)), conflict);
  EXPECT_EQ(add(2, QTime(8, 0, 0), QTime(12, 0, 0)), "");
  EXPECT_EQ(tableRows().last(), "1 2 Tuesday 08:00:00-12:00:00");
  EXPECT_EQ(page->m_cbxWeekday->currentIndex(), 2) << "the editors and the day keep their values";
  // The row count doubles as the hour. Two rows exist at this point, so the loop adds Wednesday
  // 02:00-02:30 up to 23:00-23:30, with half an hour between neighbours, and stops at 24 rows.
  while (page->m_timeModel->rowCount() < 24)
    ASSERT_EQ(add(3, QTime(page->m_timeModel->rowCount(), 0, 0), QTime(page->m_timeModel->rowCount(), 30, 0)), "");
  // Saturday is free at this hour, so it is the limit that refuses the span, with a message of its
  // own.
  EXPECT_EQ(add(6, QTime(1, 0, 0), QTime(2, 0, 0)), "|No more than 24 time slots!");
  EXPECT_EQ(page->m_timeModel->rowCount(), 24);
  // Deleting renumbers the rows from 0.
  page->m_timeTable->setCurrentIndex(page->m_timeModel->index(0, 0));
  page->m_btnDelete->click();
  EXPECT_EQ(page->m_timeModel->rowCount(), 23);
  for (int r = 0; r < 23; ++r) EXPECT_EQ(page->m_timeModel->item(r, 0)->text(), QString::number(r));
  EXPECT_EQ(tableRows().first(), "0 2 Tuesday 08:00:00-12:00:00");
  // With no current row, the delete button must leave the table as it is.
  page->m_timeTable->setCurrentIndex(QModelIndex());
  page->m_btnDelete->click();
  EXPECT_EQ(page->m_timeModel->rowCount(), 23);
}

// The text is compared character by character, so the attribute order and line breaks are part of
// what is checked. The spans arrive as Monday, Sunday, Monday and leave sorted by day; each span
// gets its own Workday element, even when two share a day.
TEST_F(MotionPage, SaveSendsTheMotionDetectAlarmText) {
  alt::CachedCapability cached(dev.get(), "MOTION_DETECT_22X18_BLOCK_ADD;gpio_output");
  Motion m;
  m.blockCount = QString::number(22 * 65536 + 18);
  m.cells = QString(396, '0');
  m.cells[0] = '1';
  // A cell other than 0 or 1 goes out as 1, while the store keeps the x as received.
  m.cells[395] = 'x';
  // Covers the escaping both ways: the answer is unescaped when parsed, and the save must escape
  // the value again or the request would not be well-formed.
  m.duration = "7<\"&";
  m.spans =
      "<Workday Day=\"1\"><TimeSpan StartTime=\"08:00:00\" EndTime=\"09:00:00\"/></Workday>"
      "<Workday Day=\"0\"><TimeSpan StartTime=\"10:00:00\" EndTime=\"11:00:00\"/></Workday>"
      "<Workday Day=\"1\"><TimeSpan StartTime=\"12:00:00\" EndTime=\"13:00:00\"/></Workday>";
  answer(m);
  alt::RequestLog rq;
  alt::MessageCatcher boxes;
  page->setChannel(0);
  page->m_btnSave->click();
  // The success message belongs to the device's answer, so the answer is delivered before the
  // boxes are checked.
  rcsave::answer(page.get());  // the device takes it
  ASSERT_EQ(rq.sets, QStringList({"set 822 ch0"}));
  const QString cells = "1" + QString(394, '0') + "1";
  EXPECT_EQ(rq.texts[0],
            "<MotionDetectAlarm Enable=\"1\"\n"
            "BlockCount=\"1441810\"\n"
            "BlockConfig=\"" + cells + "\"\n"
            "Sensitivity=\"55\"\n"
            "AlarmThreshold=\"40\"\n"
            "NightSensitivity=\"60\"\n"
            "NightAlarmThreshold=\"30\"\n"
            "NightStartTime=\"20:00:00\"\n"
            "NightEndTime=\"06:30:00\"\n"
            "DayNightSwitch=\"1\">\n"
            "<EnableTimeList>\n"
            "<Workday Day=\"0\">\n"
            "<TimeSpan StartTime=\"10:00:00\"\n"
            "EndTime=\"11:00:00\"/>\n"
            "</Workday>\n"
            "<Workday Day=\"1\">\n"
            "<TimeSpan StartTime=\"08:00:00\"\n"
            "EndTime=\"09:00:00\"/>\n"
            "</Workday>\n"
            "<Workday Day=\"1\">\n"
            "<TimeSpan StartTime=\"12:00:00\"\n"
            "EndTime=\"13:00:00\"/>\n"
            "</Workday>\n"
            "</EnableTimeList>\n"
            "<AlarmAction>\n"
            "<AlarmOutputAction Enable=\"1\"\n"
            "PortIndex=\"1\"\n"
            "ChannelType=\"alarmoutput1\"\n"
            "TriggerType=\"HIGH\"\n"
            "Duration=\"7&lt;&quot;&amp;\"/>\n"
            "</AlarmAction>\n"
            "</MotionDetectAlarm>");
  EXPECT_EQ(boxes.shown, QStringList({"Successe|Configuration successe"}));
  // Neither the store nor the controls change.
  EXPECT_EQ(RemoteCfgData::getInstance()->alarmConfig.m_BlockConfig_ac_mda, m.cells.toStdString());

  // Off, with an empty table and no night mode.
  page->m_cbxStartUp->setCurrentIndex(0);
  page->m_timeModel->removeRows(0, page->m_timeModel->rowCount());
  // From here on the request itself fails, so the failure message appears without waiting for an
  // answer.
  rq.result = -1;
  boxes.shown.clear();
  page->m_btnSave->click();
  EXPECT_TRUE(rq.texts[1].startsWith("<MotionDetectAlarm Enable=\"0\"\n"));
  // An empty schedule is still sent as an empty EnableTimeList element, and the output is sent as
  // off because the alarm switch reset it.
  EXPECT_TRUE(rq.texts[1].contains("DayNightSwitch=\"0\">\n<EnableTimeList>\n</EnableTimeList>\n<AlarmAction>\n"
                                   "<AlarmOutputAction Enable=\"0\"\n"));
  // Disabled controls are still sent: the trigger type keeps its value while the output is off.
  EXPECT_TRUE(rq.texts[1].contains("TriggerType=\"HIGH\""));
  EXPECT_EQ(boxes.shown, QStringList({"Error|Configuration failure"}));
}

// Drawn cells are taken when the alarm is on and the preview is playing; otherwise the cells of
// the last answer are sent. The third save shows that a save which was answered does not write the
// drawn cells into the store: it sends the zeros again.
TEST_F(MotionPage, SaveTakesTheDrawnCellsOnlyWhileOnAndPlaying) {
  alt::CachedCapability cached(dev.get(), "");
  alt::StreamStub streams;
  alt::RequestLog rq;
  alt::MessageCatcher boxes;
  Motion m;
  m.cells = "0000000000000000";
  answer(m, &cached.record);
  grid()->setMotionGrid(4, 4, "1111111100000000");  // as the user drew it
  page->m_btnSave->click();                           // not playing: the stored cells
  page->startPreview();
  EXPECT_EQ(streams.calls, QStringList({"start 1"}));
  page->startPreview();  // started again after every refresh, playing or not
  EXPECT_EQ(streams.calls.size(), 2);
  rcsave::answerAll();  // the save before was answered: one save waits at a time
  page->m_btnSave->click();  // on and playing: the drawn cells
  page->m_cbxStartUp->setCurrentIndex(0);
  rcsave::answerAll();  // the save before was answered: one save waits at a time
  page->m_btnSave->click();  // off: the stored cells
  ASSERT_EQ(rq.texts.size(), 3);
  // The first section() takes what follows the attribute name and its opening quote, the second
  // cuts at the closing quote.
  auto cellsOf = [](const QString& text) { return text.section("BlockConfig=\"", 1).section('"', 0, 0); };
  EXPECT_EQ(cellsOf(rq.texts[0]), "0000000000000000");
  EXPECT_EQ(cellsOf(rq.texts[1]), "1111111100000000");
  EXPECT_EQ(cellsOf(rq.texts[2]), "0000000000000000");
  page->stopPreview();
  EXPECT_EQ(streams.calls.last(), "stop 1");
}

TEST_F(MotionPage, AnEmptyDurationIsRefusedOnlyWithAnAlarmOutput) {
  alt::RequestLog rq;
  alt::MessageCatcher boxes;
  Motion m;
  m.duration = "";
  DeviceCapability gpio;
  gpio.gpio_output = true;
  // The refusal goes by the page's own capability copy. There is no cached record here, so the
  // output group is hidden and the duration is still demanded.
  answer(m, &gpio);
  rcsave::answerAll();  // the save before was answered: one save waits at a time
  page->m_btnSave->click();
  EXPECT_TRUE(rq.sets.isEmpty());
  EXPECT_EQ(boxes.shown, QStringList({"|please input ouput duration value!"}));
  // Output off, or alarm off: sent.
  page->m_cbxOutputStartUp->setCurrentIndex(0);
  rcsave::answerAll();  // the save before was answered: one save waits at a time
  page->m_btnSave->click();
  EXPECT_EQ(rq.sets.size(), 1);
  // A device without gpio_output sends the empty duration.
  SetUp();
  // This runs on a new page, since the page before would keep its copy with gpio_output. The
  // request log goes on counting, so the save below is the second one and its text has index 1.
  DeviceCapability plain;
  answer(m, &plain);
  page->m_btnSave->click();
  ASSERT_EQ(rq.sets.size(), 2);
  EXPECT_TRUE(rq.texts[1].contains("\nDuration=\"\"/>\n"));
}

TEST_F(MotionPage, TheTimerRepaintsAPlayingView) {
  alt::StreamStub streams;
  // The timer may fire before any answer has arrived, so a tick on an unfilled page must do
  // nothing.
  page->repaintTick();
  Motion m;
  DeviceCapability cap;
  answer(m, &cap);
  page->repaintTick();
  EXPECT_EQ(page->timerRepaints(), 0);
  page->startPreview();
  page->repaintTick();
  EXPECT_EQ(page->timerRepaints(), 1);
  const int mode = g_renderMode.load();
  // With render mode 1 a tick does not repaint, and the count stays at 1. The mode is a global, so
  // it is put back right after the tick for the tests that follow.
  g_renderMode = 1;
  page->repaintTick();
  g_renderMode = mode;
  EXPECT_EQ(page->timerRepaints(), 1);
  // The preview is a third of the page wide, at 4:3.
  page->show();
  page->resize(1200, 900);
  QApplication::processEvents();
  // The window system may not grant the size asked for, so the check applies only when it did:
  // 1200 / 3 = 400 wide and 400 * 3 / 4 = 300 high.
  if (page->width() == 1200) EXPECT_EQ(page->previewView()->size(), QSize(400, 300));
  EXPECT_EQ(page->m_btnAdd->size(), QSize(75, 23));
}

// A count that fits no entry must never reach the grid as a size: 65535 * 65535 would not even fit
// an int. The selected entry bounds it, so the area lies between 1 and 32 * 32 = 1024.
TEST_F(MotionPage, ABlockCountBeyondEveryListFallsBack) {
  for (const char* tokens : {"", "MOTION_DETECT_MORE_BLOCK_SET", "MOTION_DETECT_22X18_BLOCK_ADD"}) {
    for (const char* count : {"-1", "4294967295", "0", "x"}) {
      SetUp();
      alt::CachedCapability cached(dev.get(), tokens);
      Motion m;
      m.blockCount = count;  // -1 reads as 65535 x 65535 blocks
      // Four cells are fewer than most of the grids need; the enable event fills the rest with
      // ones, which is why the grid is expected to be ones throughout.
      m.cells = "1111";
      answer(m);
      int cols = 0, rows = 0;
      const int area = page->blockGridSize(cols, rows);
      EXPECT_EQ(area, cols * rows) << tokens << " " << count;
      EXPECT_LE(area, 1024) << tokens << " " << count;
      EXPECT_GE(area, 1) << tokens << " " << count;
      EXPECT_EQ(grid()->motionGridCols, cols) << "the enable event cut the grid to the entry";
      EXPECT_EQ(gridText(), QString(area, '1')) << tokens << " " << count;
    }
  }
}
