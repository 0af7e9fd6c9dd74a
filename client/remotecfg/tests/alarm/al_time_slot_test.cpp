// The analysis time slots: loading a schedule column from the device's
// period text or slot lists, and the editor's checks when the user sets,
// clears or closes a slot.
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>

#include "al_edit_time_slot_widget.h"
#include "al_item_widget_factory.h"
#include "al_support.h"

namespace {

class TimeSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = std::make_unique<AL_ItemWidgetFactory>(2, nullptr, 0);  // face: 3 schedule columns
    panel->setupItems();
    panel->layoutItems();
  }
  QWidget* cell(int row, int column = 1) const { return panel->timeSlotCell(row, column); }
  // A row as "start-end" when filled, "" when empty (only the add button shows).
  QString row(int r, int column = 1) const {
    QWidget* c = cell(r, column);
    if (!c->layout()->itemAt(3)->widget()->isHidden()) return QString();
    return AL_ItemWidgetFactory::timeSlotLabel(c, 0) + "-" + AL_ItemWidgetFactory::timeSlotLabel(c, 2);
  }
  QStringList rows(int column = 1) const {
    QStringList out;
    for (int r = 0; r < 4; ++r) out << row(r, column);
    return out;
  }
  void set(int r, const char* start, const char* end, int column = 1) {
    AL_ItemWidgetFactory::setTimeSlotLabel(cell(r, column), 0, start);
    AL_ItemWidgetFactory::setTimeSlotLabel(cell(r, column), 2, end);
    AL_ItemWidgetFactory::showTimeSlotFilled(cell(r, column));
  }
  // Runs the editor of a cell with the given times and presses OK.
  void edit(int r, const QTime& start, const QTime& end, int column = 1) {
    EditTimeSlotWidget dlg(cell(r, column), panel.get());
    dlg.startEdit()->setTime(start);
    dlg.endEdit()->setTime(end);
    dlg.show();
    dlg.okButton()->click();
    stillOpen = dlg.isVisible();
  }
  std::unique_ptr<AL_ItemWidgetFactory> panel;
  bool stillOpen = false;
};

}  // namespace

TEST_F(TimeSlots, PeriodTextFillsTheColumn) {
  const QString kept = "11:11:11-12:12:12";
  const struct {
    const char* text;
    int count;
    QStringList expected;
  } cases[] = {
      {"[08:00:00-12:00:00],[13:30:00-18:00:00],", 2, {"08:00:00-12:00:00", "13:30:00-18:00:00", "", ""}},
      {"[08:00:00-12:00:00],[13:30:00-18:00:00],", 0, {"", "", "", ""}},
      // The third part is the empty text after the last comma: parsing stops there.
      {"[08:00:00-12:00:00],[13:30:00-18:00:00],", 3, {"08:00:00-12:00:00", "13:30:00-18:00:00", kept, kept}},
      {"[8:0:0-9:30:0],", 1, {"08:00:00-09:30:00", "", "", ""}},
      {"]08:00:00-09:00:00[,", 1, {kept, kept, kept, kept}},
      {"[08:00:00-09:00:00],[10:00-11:00:00],", 2, {"08:00:00-09:00:00", kept, kept, kept}},
      {"[1:0:0-2:0:0],[3:0:0-4:0:0],[5:0:0-6:0:0],[7:0:0-8:0:0],[9:0:0-10:0:0],", 5,
       {"01:00:00-02:00:00", "03:00:00-04:00:00", "05:00:00-06:00:00", "07:00:00-08:00:00"}},
      // Not a time of day: shown filled with empty texts; a start after its end as it comes.
      {"[25:00:00-26:00:00],[18:00:00-08:00:00],", 2, {"-", "18:00:00-08:00:00", "", ""}},
      {"", 2, {kept, kept, kept, kept}},
  };
  for (const auto& c : cases) {
    for (int r = 0; r < 4; ++r) set(r, "11:11:11", "12:12:12");
    fillTimeSlotsFromText(panel.get(), c.text, c.count, 1);
    EXPECT_EQ(rows(), c.expected) << c.text << " count " << c.count;
    EXPECT_EQ(rows(2), QStringList({"", "", "", ""})) << "another column is left alone";
  }
  // The period text the panel writes reads back the same.
  fillTimeSlotsFromText(panel.get(), "[08:00:00-12:00:00],[13:30:00-18:00:00],", 2, 3);
  int count = 0;
  EXPECT_EQ(panel->timeSlotText(3, &count), "[08:00:00-12:00:00],[13:30:00-18:00:00],");
  EXPECT_EQ(count, 2);
}

// A schedule of an answer: its count says how many slots of the text the
// column shows; a count the device did not send, or one that is no number,
// leaves the column as it showed (never emptied, for a save to write back).
TEST_F(TimeSlots, AScheduleColumnTakesOnlyACountThatIsANumber) {
  const QString text = "[08:00:00-12:00:00],[13:30:00-18:00:00],";
  const QString kept = "11:11:11-12:12:12";
  const struct {
    const char* count;
    QStringList expected;
  } cases[] = {
      {"2", {"08:00:00-12:00:00", "13:30:00-18:00:00", "", ""}},
      {" 1 ", {"08:00:00-12:00:00", "", "", ""}},
      {"0", {"", "", "", ""}},
      {"", {kept, kept, kept, kept}},
      {"2x", {kept, kept, kept, kept}},
      {"x", {kept, kept, kept, kept}},
      {"-1", {kept, kept, kept, kept}},
  };
  for (const auto& c : cases) {
    for (int r = 0; r < 4; ++r) set(r, "11:11:11", "12:12:12");
    showScheduleColumn(panel.get(), c.count, text, 1);
    EXPECT_EQ(rows(), c.expected) << "count '" << c.count << "'";
  }
}

TEST_F(TimeSlots, SlotListsFillTheColumn) {
  fillTimeSlotsFromLists(panel.get(), {"08:00:00", "20:00:00"}, {"09:00:00", "23:59:59"}, 2, 2);
  EXPECT_EQ(rows(2), QStringList({"08:00:00-09:00:00", "20:00:00-23:59:59", "", ""}));
  fillTimeSlotsFromLists(panel.get(), {"08:00:00"}, {"09:00:00"}, 0, 2);
  EXPECT_EQ(rows(2), QStringList({"", "", "", ""}));
  // A count beyond the lists reads only what they hold.
  fillTimeSlotsFromLists(panel.get(), {"08:00:00"}, {"09:00:00", "10:00:00"}, 4, 2);
  EXPECT_EQ(rows(2), QStringList({"08:00:00-09:00:00", "", "", ""}));
  // A panel without a table, or none at all: nothing happens.
  AL_ItemWidgetFactory line(1, nullptr, 0);
  line.setupItems();
  fillTimeSlotsFromLists(&line, {"08:00:00"}, {"09:00:00"}, 1, 1);
  fillTimeSlotsFromText(&line, "[08:00:00-09:00:00],", 1, 1);
  fillTimeSlotsFromText(nullptr, "[08:00:00-09:00:00],", 1, 1);
  fillTimeSlotsFromText(panel.get(), "[08:00:00-09:00:00],", 1, 9);  // no such column
}

TEST_F(TimeSlots, TheEditorOpensOnTheCellsTimes) {
  {
    EditTimeSlotWidget dlg(cell(0), panel.get());
    EXPECT_EQ(dlg.startEdit()->time(), QTime(0, 0, 0));
    EXPECT_EQ(dlg.endEdit()->time(), QTime(0, 0, 0));
    EXPECT_EQ(dlg.size(), QSize(300, 200));
    EXPECT_EQ(dlg.parentWidget(), panel.get());
  }
  set(1, "07:15:00", "08:45:30");
  EditTimeSlotWidget dlg(cell(1), panel.get());
  EXPECT_EQ(dlg.startEdit()->time(), QTime(7, 15, 0));
  EXPECT_EQ(dlg.endEdit()->time(), QTime(8, 45, 30));
  // The title-bar button closes and changes nothing.
  dlg.show();
  dlg.startEdit()->setTime(QTime(1, 0, 0));
  dlg.closeButton()->click();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(row(1), "07:15:00-08:45:30");
}

TEST_F(TimeSlots, OkChecksTheSlotAgainstTheOtherRowsOfItsColumn) {
  alt::MessageCatcher boxes;
  set(0, "08:00:00", "12:00:00");
  const struct {
    QTime start, end;
    int column;
    bool accepted;
    const char* warning;
  } cases[] = {
      {QTime(10, 0, 0), QTime(9, 0, 0), 1, false,
       "warning|Time input error: Start time is later than end time, please re-enter!"},
      {QTime(10, 0, 0), QTime(10, 0, 0), 1, false, "warning|Each time period cannot be crossed or included!"},
      {QTime(12, 0, 0), QTime(13, 0, 0), 1, false, "warning|Each time period cannot be crossed or included!"},
      {QTime(7, 0, 0), QTime(13, 0, 0), 1, false, "warning|Each time period cannot be crossed or included!"},
      {QTime(9, 0, 0), QTime(10, 0, 0), 1, false, "warning|Each time period cannot be crossed or included!"},
      {QTime(7, 0, 0), QTime(8, 0, 0), 1, false, "warning|Each time period cannot be crossed or included!"},
      {QTime(12, 0, 1), QTime(13, 0, 0), 1, true, nullptr},
      {QTime(7, 0, 0), QTime(13, 0, 0), 2, true, nullptr},  // another column
  };
  for (const auto& c : cases) {
    boxes.shown.clear();
    set(2, "00:00:00", "00:00:00", c.column);
    AL_ItemWidgetFactory::showTimeSlotEmpty(cell(2, c.column));
    edit(2, c.start, c.end, c.column);
    const QString slot = c.start.toString("hh:mm:ss") + "-" + c.end.toString("hh:mm:ss");
    EXPECT_EQ(row(2, c.column), c.accepted ? slot : QString()) << slot.toStdString();
    EXPECT_EQ(stillOpen, !c.accepted) << slot.toStdString();
    EXPECT_EQ(boxes.shown, c.warning ? QStringList({c.warning}) : QStringList()) << slot.toStdString();
  }
  // A filled slot moved over its own old times only is accepted.
  edit(0, QTime(9, 0, 0), QTime(12, 0, 0));
  EXPECT_EQ(row(0), "09:00:00-12:00:00");
}

TEST_F(TimeSlots, ZeroTimesAndCloseTimeSlotEmptyTheCell) {
  set(3, "08:00:00", "09:00:00");
  edit(3, QTime(0, 0, 0), QTime(0, 0, 0));
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(AL_ItemWidgetFactory::timeSlotLabel(cell(3), 0), "00:00:00");
  EXPECT_FALSE(stillOpen);
  set(3, "08:00:00", "09:00:00");
  EditTimeSlotWidget dlg(cell(3), panel.get());
  dlg.show();
  dlg.closeSlotButton()->click();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(AL_ItemWidgetFactory::timeSlotLabel(cell(3), 2), "00:00:00");
}

TEST_F(TimeSlots, AClickOnACellOpensTheEditorForIt) {
  panel->show();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<EditTimeSlotWidget*>(QApplication::activeModalWidget());
    if (!dlg) return;
    opened = true;
    dlg->startEdit()->setTime(QTime(6, 30, 0));
    dlg->endEdit()->setTime(QTime(7, 0, 0));
    dlg->okButton()->click();
  });
  // Only the add button of an empty cell can be clicked.
  auto* add = qobject_cast<QPushButton*>(cell(1, 3)->layout()->itemAt(3)->widget());
  ASSERT_NE(add, nullptr);
  add->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(row(1, 3), "06:30:00-07:00:00");
  // A filled cell opens on its start label's click.
  opened = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<EditTimeSlotWidget*>(QApplication::activeModalWidget());
    if (!dlg) return;
    opened = dlg->startEdit()->time() == QTime(6, 30, 0);
    dlg->closeSlotButton()->click();
  });
  auto* start = qobject_cast<MyLabel*>(cell(1, 3)->layout()->itemAt(0)->widget());
  ASSERT_NE(start, nullptr);
  emit start->clicked();
  EXPECT_TRUE(opened);
  EXPECT_EQ(row(1, 3), "");
}
