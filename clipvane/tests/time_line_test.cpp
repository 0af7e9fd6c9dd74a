// The time line: scale table, time <-> x, zoom steps, clicks, pans and the
// clip grips.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "time_line.h"

// The play time the line is drawn at, and the recordings it shows.
struct TimeLineTestAccess {
  static int playTime(const TimeLine& tl) { return tl.m_playTime; }
  static const std::vector<ArchiveRecordPtr>& records(const TimeLine& tl) { return tl.m_records; }
};

namespace {

const QDate kDay(2026, 3, 9);
int at(int h, int m, int s) { return int(QDateTime(kDay, QTime(h, m, s)).toSecsSinceEpoch()); }

ArchiveRecordPtr rec(int start, int end) {
  auto r = MakeArchiveRecord(start, end, 0, 0);
  return r;
}

class TimeLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tl.resize(400, 30);
    tl.show();
    QResizeEvent re(QSize(400, 30), QSize());
    QCoreApplication::sendEvent(&tl, &re);
    tl.SetDate(QDateTime(kDay, QTime(0, 0)));
  }
  void press(Qt::MouseButton b, double x) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 10), b, b, Qt::NoModifier);
    QCoreApplication::sendEvent(&tl, &e);
  }
  void move(Qt::MouseButtons held, double x) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&tl, &e);
  }
  void release(Qt::MouseButton b, double x) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, 10), b, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tl, &e);
  }
  void wheel(double x, int delta) {
    QWheelEvent e(QPointF(x, 10), tl.mapToGlobal(QPoint(int(x), 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&tl, &e);
  }
  TimeLine tl;
};

}  // namespace

TEST(TimeScaleTable, RowsByZoomPercentage) {
  struct Case { double p; int tph, longE, midE, labelE, labelMin; } cases[] = {
      {0, 1, 2, 0, 4, 240},     {0.49, 1, 2, 0, 4, 240}, {0.5, 2, 4, 2, 4, 120}, {1.5, 6, 6, 3, 6, 60},
      {4, 12, 6, 3, 6, 30},     {8, 60, 10, 5, 10, 10},  {29.9, 60, 10, 5, 10, 10}, {30, 120, 10, 2, 10, 5},
      {75, 360, 6, 3, 6, 1},    {100, 360, 6, 3, 6, 1}};
  for (const auto& c : cases) {
    TimeScale s = GetTimeScale(c.p);
    EXPECT_EQ(s.ticksPerHour, c.tph) << c.p;
    EXPECT_EQ(s.longTickEvery, c.longE) << c.p;
    EXPECT_EQ(s.midTickEvery, c.midE) << c.p;
    EXPECT_EQ(s.labelEvery, c.labelE) << c.p;
    EXPECT_EQ(s.labelMinutes, c.labelMin) << c.p;
    EXPECT_EQ(s.labelEvery * 60 / s.ticksPerHour, s.labelMinutes) << c.p;
  }
}

TEST_F(TimeLineTest, TimeAndPixelsMapWithSixteenPixelMargins) {
  EXPECT_EQ(tl.DayEndTime() - tl.DayStartTime(), 86399);
  EXPECT_DOUBLE_EQ(tl.TimeToX(tl.DayStartTime()), 16.0);
  EXPECT_DOUBLE_EQ(tl.TimeToX(tl.DayEndTime()), 384.0);
  EXPECT_EQ(tl.XToTime(16.0), tl.DayStartTime());
  EXPECT_EQ(tl.XToTime(200.0), tl.DayStartTime() + int(184.0 / 368.0 * 86399));
}

TEST_F(TimeLineTest, WheelZoomsAroundTheMouseWithinOneTo240) {
  wheel(200, 120);
  EXPECT_FLOAT_EQ(tl.zoom(), 1.125f);
  EXPECT_EQ(tl.contentWidth(), int(400 * 1.125));
  EXPECT_EQ(tl.offset(), int(200 - 200 * 1.125));
  wheel(200, 60);  // a partial notch zooms out
  EXPECT_LT(tl.zoom(), 1.125f);
  for (int i = 0; i < 200; ++i) wheel(200, 120);
  EXPECT_FLOAT_EQ(tl.zoom(), 240.0f);
  for (int i = 0; i < 400; ++i) wheel(200, -120);
  EXPECT_FLOAT_EQ(tl.zoom(), 1.0f);
  EXPECT_EQ(tl.offset(), 0);
  EXPECT_EQ(tl.contentWidth(), 400);
  wheel(200, 120);
  QResizeEvent re(QSize(500, 30), QSize(400, 30));
  QCoreApplication::sendEvent(&tl, &re);  // a resize shows the whole day again
  EXPECT_FLOAT_EQ(tl.zoom(), 1.0f);
  EXPECT_EQ(tl.contentWidth(), 500);
}

TEST_F(TimeLineTest, ClicksSeekInsideRecordsOnly) {
  tl.SetRecords({rec(at(8, 0, 0), at(9, 0, 0)), rec(at(10, 0, 0), at(11, 30, 0))});
  EXPECT_EQ(TimeLineTestAccess::playTime(tl), at(8, 0, 0));
  QSignalSpy spy(&tl, &TimeLine::recordSelected);
  const double x = tl.TimeToX(at(8, 30, 0));
  press(Qt::LeftButton, x);
  release(Qt::LeftButton, x);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<long>(), tl.XToTime(x));
  const double gap = tl.TimeToX(at(9, 30, 0));
  press(Qt::LeftButton, gap);
  release(Qt::LeftButton, gap);
  EXPECT_EQ(spy.count(), 1);  // between two recordings: nothing
}

TEST_F(TimeLineTest, PanReleasedInAGapSeeksToTheNextRecording) {
  tl.SetRecords({rec(at(8, 0, 0), at(9, 0, 0)), rec(at(10, 0, 0), at(11, 30, 0))});
  tl.SetPlayTime(at(8, 30, 0));
  tl.grab();  // paints: the play line is drawn and its place remembered
  const double lineX = tl.playPosX();
  EXPECT_NEAR(lineX, tl.TimeToX(at(8, 30, 0)), 1.0);
  QSignalSpy spy(&tl, &TimeLine::recordSelected);
  // Move the content left until the line sits over 09:30 (the gap).
  const double shift = tl.TimeToX(at(9, 30, 0)) - tl.TimeToX(at(8, 30, 0));
  press(Qt::LeftButton, 300);
  move(Qt::LeftButton, 300 - shift);
  tl.grab();
  EXPECT_DOUBLE_EQ(tl.playPosX(), lineX);  // the line kept its place on screen
  release(Qt::LeftButton, 300 - shift);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<long>(), at(10, 0, 0));
  EXPECT_EQ(TimeLineTestAccess::playTime(tl), at(10, 0, 0));
}

TEST_F(TimeLineTest, ClipRangeAndGrips) {
  QSignalSpy spy(&tl, &TimeLine::sig_ClipSelectTime);
  tl.SetClip(true);  // no records: unset
  EXPECT_EQ(tl.clipStart(), -1);
  press(Qt::RightButton, 100);
  release(Qt::RightButton, 100);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<long>(), -1);

  tl.SetRecords({rec(at(8, 0, 0), at(9, 0, 0)), rec(at(10, 0, 0), at(11, 30, 0))});
  tl.SetClip(true);
  EXPECT_EQ(tl.clipStart(), at(8, 0, 0));
  EXPECT_EQ(tl.clipEnd(), at(11, 30, 0));

  // Start grip dragged right past the end edge stops 10 px before it.
  double xs = tl.TimeToX(tl.clipStart()), xe = tl.TimeToX(tl.clipEnd());
  press(Qt::RightButton, xs);
  for (double x = xs; x < xe + 50; x += 5) move(Qt::RightButton, x);
  release(Qt::RightButton, xe + 50);
  EXPECT_NEAR(tl.TimeToX(tl.clipStart()), xe - 10, 1.0);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).value<long>(), tl.clipStart());

  // End grip dragged beyond the right edge: day end at most.
  xe = tl.TimeToX(tl.clipEnd());
  press(Qt::RightButton, xe);
  for (double x = xe; x <= 450; x += 5) move(Qt::RightButton, x);
  release(Qt::RightButton, 450);
  EXPECT_EQ(tl.clipEnd(), tl.DayEndTime());

  tl.SetClip(false);
  EXPECT_EQ(tl.clipStart(), -1);
  EXPECT_EQ(tl.clipEnd(), -1);
}

TEST_F(TimeLineTest, ClearEmptiesAndUnzoomsButKeepsClipMode) {
  tl.SetRecords({rec(at(8, 0, 0), at(9, 0, 0))});
  tl.SetClip(true);
  wheel(200, 120);
  tl.Clear();
  EXPECT_EQ(TimeLineTestAccess::playTime(tl), 0);
  EXPECT_FLOAT_EQ(tl.zoom(), 1.0f);
  EXPECT_EQ(tl.offset(), 0);
  EXPECT_TRUE(tl.isClip());
  EXPECT_TRUE(TimeLineTestAccess::records(tl).empty());
}

// The hour labels stand whole inside the line, the first ("00:00") and the
// last ("24:00") too, whose ticks are 16 pixels from the ends: less than half
// a label, which was drawn centred on its tick and cut ("24:0"). Read from
// the pixels of the line as drawn at widths of the window, each label band's
// first and last columns left blank.
TEST_F(TimeLineTest, TheFirstAndLastHourLabelsAreWhole) {
  for (int width : {400, 731, 1200}) {
    SCOPED_TRACE(width);
    tl.resize(width, 30);
    QResizeEvent re(QSize(width, 30), QSize());
    QCoreApplication::sendEvent(&tl, &re);
    const QImage img = tl.grab().toImage();
    ASSERT_EQ(img.width(), width);
    // Text only stands below the ticks (at most 12 pixels long), dark on the
    // light background.
    const auto inked = [&](int x) {
      for (int y = 14; y < img.height(); ++y)
        if (qGray(img.pixel(x, y)) < 160) return true;
      return false;
    };
    ASSERT_GT(qGray(img.pixel(width - 1, 1)), 200) << "the background is light";
    EXPECT_FALSE(inked(0)) << "the first label meets the left end";
    EXPECT_FALSE(inked(width - 1)) << "the last label meets the right end";
    // The last label's ink spans the width of "24:00" (a cut one is narrower).
    int right = width - 1;
    while (right > 0 && !inked(right)) --right;
    int left = right;
    while (left > 3 && (inked(left - 1) || inked(left - 2) || inked(left - 3))) --left;
    QFont font = tl.font();
    font.setWeight(75);
    const int advance = QFontMetrics(font).horizontalAdvance(QStringLiteral("24:00"));
    EXPECT_GE(right - left + 1, advance * 8 / 10) << "ink " << left << ".." << right << ", label " << advance;
  }
}
