// Small pieces: record colours, the day string, the calendar dots, the slider.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "archive_record.h"
#include "clipvane_window.h"
#include "my_calendar.h"

// Each test builds its own objects from literal values, so no card is read. Two of them meet in
// the day string: one makes it from a month mask, the other gives such a string to the calendar,
// where index 0 is day 1.
TEST(ClipvaneSegment, ColourByRecordTypeAndChannel) {
  // Bits 2 and 3 together give 0x008080, not the 0x00FF00 of bit 3 alone. Bit 1 gives 0xFFFF00 on
  // channel 0 but 0x0000FF on channel 1, where bit 17, sixteen higher, gives 0xFFFF00.
  struct Case { uint32_t type; int channel; int colour; } cases[] = {
      {0, 0, 0x0000FF},          {1u << 1, 0, 0xFFFF00},  {1u << 4, 0, 0xFFFF00},   {1u << 5, 0, 0xFFFF00},
      {(1u << 2) | (1u << 3), 0, 0x008080}, {1u << 3, 0, 0x00FF00}, {1u << 6, 0, 0x008080}, {1u << 7, 0, 0xFF00FF},
      {(1u << 2) | (1u << 4), 0, 0xFFFF00}, {0x00000002, 1, 0x0000FF}, {0x00020000, 1, 0xFFFF00}};
  for (const auto& c : cases) EXPECT_EQ(RecordTypeColor(c.type, c.channel), c.colour) << std::hex << c.type;
  auto r = MakeArchiveRecord(100, 160, 1u << 3, 0);
  EXPECT_EQ(r->startTime, 100);
  EXPECT_EQ(r->duration, 60);
  EXPECT_EQ(r->markStart, 100);
  EXPECT_EQ(r->markLength, 60);
  EXPECT_EQ(r->color, 0x00FF00);
  EXPECT_EQ(ArchiveRecord().color, 0x0000FF);
}

TEST(ClipvaneLoading, MonthMaskBecomesA31CharacterDayString) {
  QString s;
  // 5 has bits 0 and 2 set, so days 1 and 3: the lowest bit comes first.
  Clipvane::MonthDaysToString(5, s);
  EXPECT_EQ(s, QString("101") + QString(28, '0'));
  // The string is reused and must be replaced, not appended to. Bit 30 is the one left, as day 31.
  Clipvane::MonthDaysToString(int(0xC0000000u), s);  // bit 31 is ignored
  EXPECT_EQ(s.size(), 31);
  EXPECT_EQ(s.right(1), "1");
  EXPECT_EQ(s.count('1'), 1);
}

TEST(ClipvaneCalendar, DotsOnlyOnFlaggedDaysOfTheFlaggedMonth) {
  MyCalendar cal;
  std::string days(31, '0');
  days[1] = '1';
  days[15] = '1';
  cal.SetRecordDays("202312", days);
  EXPECT_TRUE(cal.HasRecordDot(QDate(2023, 12, 2)));
  EXPECT_TRUE(cal.HasRecordDot(QDate(2023, 12, 16)));
  EXPECT_FALSE(cal.HasRecordDot(QDate(2023, 12, 3)));
  EXPECT_FALSE(cal.HasRecordDot(QDate(2023, 11, 2)));
  EXPECT_FALSE(cal.HasRecordDot(QDate(2024, 1, 16)));
  // Replaces the 31 characters: day 16 now lies past the end and has no dot.
  cal.SetRecordDays("202312", "01");  // shorter than the day number
  EXPECT_TRUE(cal.HasRecordDot(QDate(2023, 12, 2)));
  EXPECT_FALSE(cal.HasRecordDot(QDate(2023, 12, 16)));
  cal.SetRecordDays("", days);
  EXPECT_FALSE(cal.HasRecordDot(QDate(2023, 12, 2)));
}

TEST(ClipvaneSlider, LeftClickJumpsToThePosition) {
  MySlider s;
  s.setOrientation(Qt::Horizontal);
  s.setRange(0, 100);
  s.resize(200, 20);
  QMouseEvent mid(QEvent::MouseButtonPress, QPointF(100, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&s, &mid);
  EXPECT_EQ(s.value(), 50);
  // The slider stands at 50 here, so an ignored click would fail the check.
  QMouseEvent left(QEvent::MouseButtonPress, QPointF(0, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&s, &left);
  EXPECT_EQ(s.value(), 0);
}
