// The time line: its zoom, its scale ticks and labels, and the record picks
// of clicks, drags, the owner's play time and the lookups.
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "playback/time_line.h"
#include "zone_scope.h"

namespace {

const QDate kDay(2026, 3, 7);

qint64 at(int h, int m, int s = 0) { return QDateTime(kDay, QTime(h, m, s)).toMSecsSinceEpoch(); }

ArchiveRecordPtr record(qint64 start, qint64 end, int colour, bool marked) {
  auto r = std::make_shared<ArchiveRecord>();
  r->startTime = start;
  r->duration = end - start;
  r->colour = colour;
  if (marked) {
    r->markStart = start;
    r->markLength = end - start;
  }
  return r;
}

class TimeLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tl.resize(1000, 56);
    tl.show();
    tl.setDate(at(12, 0));
    // 08:00-09:00 (marked, green), 10:00-11:00 (unmarked: drawn in the record colour).
    recs = {record(at(8, 0), at(9, 0), 0x00FF00, true), record(at(10, 0), at(11, 0), 0xFF00FF, false)};
    tl.setRecords(recs);
  }
  void wheel(int x, int delta) {
    QWheelEvent e(QPointF(x, 20), tl.mapToGlobal(QPoint(x, 20)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&tl, &e);
  }
  void mouse(QEvent::Type type, int x, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF p(x, 30);
    QMouseEvent e(type, p, tl.mapToGlobal(p.toPoint()), button,
                  type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(&tl, &e);
  }
  void press(int x) { mouse(QEvent::MouseButtonPress, x); }
  void move(int x) { mouse(QEvent::MouseMove, x, Qt::NoButton); }
  void release(int x) { mouse(QEvent::MouseButtonRelease, x); }
  void click(int x) {
    press(x);
    release(x);
  }
  // A left-button drag from x by dx (the strip moves), then the release.
  void drag(int x, int dx) {
    press(x);
    move(x + dx);
    release(x + dx);
  }
  void paint() { tl.grab(); }
  int xOf(qint64 t) { return static_cast<int>(std::lround(tl.xOfTime(t))); }

  TimeLine tl;
  std::vector<ArchiveRecordPtr> recs;
};

// ---- scale --------------------------------------------------------------------

TEST(TimeLineScale, StepByZoomShare) {
  struct Case {
    double p;
    ScaleStep step;
  } cases[] = {
      {0, {1, 2, 0, -1, 4, 240}},     {0.49, {1, 2, 0, -1, 4, 240}},  {0.5, {2, 4, 2, 0, 4, 120}},
      {1.49, {2, 4, 2, 0, 4, 120}},   {1.5, {6, 6, 3, 0, 6, 60}},     {3.99, {6, 6, 3, 0, 6, 60}},
      {4, {12, 6, 3, 0, 6, 30}},      {7.99, {12, 6, 3, 0, 6, 30}},   {8, {60, 10, 5, 0, 10, 10}},
      {29.99, {60, 10, 5, 0, 10, 10}}, {30, {120, 10, 2, 0, 10, 5}},  {74.99, {120, 10, 2, 0, 10, 5}},
      {75, {360, 6, 3, 0, 6, 1}},     {100, {360, 6, 3, 0, 6, 1}},   {-1, {360, 6, 3, 0, 6, 1}},
  };
  for (const Case &c : cases) EXPECT_TRUE(TimeLine::scaleStepFor(c.p) == c.step) << c.p;
}

TEST_F(TimeLineTest, TicksAndLabelsAtZoomOne) {
  const auto ticks = tl.ticks();
  ASSERT_EQ(ticks.size(), 25u);  // one an hour, 00:00 to 24:00
  EXPECT_EQ(ticks.front().x, 16);
  EXPECT_EQ(ticks.back().x, 984);
  QStringList labels;
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].length, i % 2 == 0 ? 12 : 9) << i;  // major every two, middle the others
    if (!ticks[i].label.isEmpty()) labels << ticks[i].label;
  }
  EXPECT_EQ(labels, QStringList({"00:00", "04:00", "08:00", "12:00", "16:00", "20:00", "24:00"}));
}

TEST_F(TimeLineTest, LabelSpacingFollowsTheZoom) {
  struct Case {
    int notches;
    int minutesPerLabel;
  } cases[] = {{0, 240}, {7, 120}, {13, 60}, {20, 30}, {24, 10}, {31, 5}, {35, 1}};
  for (const Case &c : cases) {
    tl.resize(1001, 56);  // a resize returns to zoom 1
    tl.resize(1000, 56);
    QCoreApplication::processEvents();
    ASSERT_EQ(tl.zoomFactor(), 1.0f);
    for (int i = 0; i < c.notches; ++i) tl.zoomAt(500, true);
    EXPECT_EQ(tl.currentScaleStep().minutesPerLabel, c.minutesPerLabel) << c.notches << " zoom " << tl.zoomFactor();
    // Consecutive labels that can be read differ by that many minutes.
    int last = -1;
    for (const auto &t : tl.ticks()) {
      if (t.label.isEmpty() || t.label == "24:00") continue;
      const int m = t.label.left(2).toInt() * 60 + t.label.mid(3).toInt();
      if (last >= 0) EXPECT_EQ(m - last, c.minutesPerLabel) << c.notches << " " << t.label.toStdString();
      last = m;
      EXPECT_GE(t.x, 0);
      EXPECT_LE(t.x, 1000);
    }
    EXPECT_GE(last, 0) << "some label in view at " << c.notches << " notches";
  }
}

TEST_F(TimeLineTest, LabelsStayInsideTheStrip) {
  // The day's end labels sit on ticks only a margin from the edges: centred
  // there they would be cut; they move inwards, the others stay centred.
  struct Case {
    int width;
    int notches;
    int dragBy;  // the strip dragged after zooming
  } cases[] = {{1000, 0, 0}, {300, 0, 0}, {1000, 7, 0}, {1000, 7, 2000}, {1000, 7, -2000}, {600, 13, 5000}};
  QFont f = tl.font();
  f.setWeight(75);
  f.setPointSize(14);
  const QFontMetrics fm(f);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width * 1000 + c.notches);
    tl.resize(c.width + 1, 56);
    tl.resize(c.width, 56);
    QCoreApplication::processEvents();
    for (int i = 0; i < c.notches; ++i) tl.zoomAt(c.width / 2, true);
    if (c.dragBy) drag(c.width / 2, c.dragBy > 0 ? c.width / 3 : -c.width / 3);
    int shown = 0;
    bool moved = false;
    for (const auto &t : tl.ticks()) {
      if (t.label.isEmpty()) continue;
      ++shown;
      SCOPED_TRACE(t.label.toStdString());
      EXPECT_EQ(t.labelWidth, fm.horizontalAdvance(t.label));
      EXPECT_GE(t.labelLeft, 0);
      EXPECT_LE(t.labelLeft + t.labelWidth, c.width);
      const bool centred = std::abs(t.labelLeft + t.labelWidth / 2.0 - t.x) <= 1.0;
      if (!centred) {
        moved = true;  // only where centring would cut it
        EXPECT_TRUE(t.x - t.labelWidth / 2.0 < 0 || t.x + t.labelWidth / 2.0 > c.width);
      }
    }
    EXPECT_GT(shown, 0);
    if (c.notches == 0) {
      EXPECT_TRUE(moved) << "00:00 and 24:00 sit at the edges";
    }
  }
}

// ---- zoom ---------------------------------------------------------------------

TEST_F(TimeLineTest, WheelZoomTable) {
  struct Case {
    const char *what;
    std::vector<int> deltas;  // at x = 500
    float zoom;
    int length, offset;
  } cases[] = {
      {"one notch in", {120}, 1.125f, 1125, -62},
      {"in then out back to 1", {120, -120}, 1.0f, 1000, 0},
      {"out at zoom 1", {-120}, 1.0f, 1000, 0},
      {"half a notch does nothing yet", {60}, 1.0f, 1000, 0},
      {"two halves make a notch in", {60, 60}, 1.125f, 1125, -62},
      {"a small step back cancels", {60, -30, -30}, 1.0f, 1000, 0},
  };
  for (const Case &c : cases) {
    tl.resize(1001, 56);
    tl.resize(1000, 56);
    for (int d : c.deltas) wheel(500, d);
    EXPECT_FLOAT_EQ(tl.zoomFactor(), c.zoom) << c.what;
    EXPECT_EQ(tl.stripLength(), c.length) << c.what;
    EXPECT_EQ(tl.stripOffset(), c.offset) << c.what;
  }
}

TEST_F(TimeLineTest, ZoomStopsAtTheEndsAndKeepsTheTimeUnderTheMouse) {
  const qint64 t0 = tl.timeAtX(500);
  for (int i = 0; i < 3; ++i) tl.zoomAt(500, true);
  EXPECT_LE(std::abs(tl.xOfTime(t0) - 500), 2.0);
  for (int i = 0; i < 200; ++i) tl.zoomAt(500, true);
  EXPECT_EQ(tl.zoomFactor(), 240.0f);
  const int length = tl.stripLength();
  tl.zoomAt(500, true);
  EXPECT_EQ(tl.stripLength(), length);
  for (int i = 0; i < 200; ++i) tl.zoomAt(500, false);
  EXPECT_EQ(tl.zoomFactor(), 1.0f);
  EXPECT_EQ(tl.stripOffset(), 0);
  EXPECT_EQ(tl.stripLength(), 1000);
}

TEST_F(TimeLineTest, ZoomNearAnEdgeNudgesTheStrip) {
  tl.zoomAt(500, true);
  const int mid = tl.stripOffset();
  tl.resize(1001, 56);
  tl.resize(1000, 56);
  tl.zoomAt(900, true);
  const int plain = tl.stripOffset();
  tl.resize(1001, 56);
  tl.resize(1000, 56);
  tl.zoomAt(985, true);  // within 20 px of the right side
  EXPECT_EQ(tl.stripOffset(), static_cast<int>(985 - 985 * 1.125) - 16);
  EXPECT_EQ(mid, -62);
  EXPECT_EQ(plain, static_cast<int>(900 - 900 * 1.125));
}

TEST_F(TimeLineTest, ResizeAndZoomOutResetADrag) {
  tl.setCurrentTime(at(12, 0));
  paint();
  drag(400, 50);
  EXPECT_EQ(tl.stripOffset(), 50);
  wheel(500, -120);  // zoom out at 1: back to no scroll
  EXPECT_EQ(tl.stripOffset(), 0);
  tl.zoomAt(500, true);
  tl.resize(800, 56);
  QCoreApplication::processEvents();
  EXPECT_EQ(tl.zoomFactor(), 1.0f);
  EXPECT_EQ(tl.stripLength(), 800);
  EXPECT_EQ(tl.stripOffset(), 0);
}

TEST_F(TimeLineTest, DragKeepsTheCursorBetweenTheDaysEnds) {
  tl.setCurrentTime(at(12, 0));
  paint();
  const int cx = tl.cursorX();
  ASSERT_EQ(cx, static_cast<int>(tl.xOfTime(at(12, 0))));
  press(500);
  move(900);
  move(999);
  EXPECT_EQ(tl.stripOffset(), cx - 16);  // 00:00 never right of the cursor
  paint();
  EXPECT_EQ(tl.cursorX(), cx);  // the cursor stays while the strip moves
  move(0);
  move(-3000);
  EXPECT_EQ(tl.stripOffset() + tl.stripLength(), cx + 16);  // 24:00 never left of it
  release(-3000);
}

// ---- picks ------------------------------------------------------------------

TEST_F(TimeLineTest, ClicksPickTheRecordUnderTheMouse) {
  struct Case {
    const char *what;
    qint64 time;
    int index;  // -1: nothing chosen
  } cases[] = {
      {"inside the first", at(8, 30), 0},
      {"inside the second", at(10, 30), 1},
      {"in the gap", at(9, 30), -1},
      {"after the last", at(13, 0), -1},
      {"before the first", at(6, 0), -1},
  };
  for (const Case &c : cases) {
    tl.onTimeout1();
    QSignalSpy picked(&tl, &TimeLine::recordSelected);
    click(xOf(c.time));
    if (c.index < 0) {
      EXPECT_EQ(picked.count(), 0) << c.what;
      continue;
    }
    ASSERT_EQ(picked.count(), 1) << c.what;
    EXPECT_EQ(picked[0][1].toInt(), c.index) << c.what;
    const qint64 t = picked[0][2].value<int64_t>();
    EXPECT_LE(std::llabs(t - c.time), 90000) << c.what;  // one pixel is about 89 s
    EXPECT_TRUE(recs[static_cast<size_t>(c.index)]->contains(t)) << c.what;
    EXPECT_EQ(tl.currentTime(), t) << c.what;
    EXPECT_TRUE(tl.clickHold()) << c.what;
  }
}

TEST_F(TimeLineTest, DragsPickFromTheCursor) {
  struct Case {
    const char *what;
    qint64 cursor;
    int index;
    qint64 time;  // 0: the time under the cursor
  } cases[] = {
      {"cursor inside a record", at(8, 30), 0, 0},
      {"cursor in a gap lands on the next start", at(9, 30), 1, at(10, 0)},
      {"cursor after every start", at(13, 0), -1, 0},
  };
  for (const Case &c : cases) {
    tl.onTimeout1();
    tl.onTimeout2();
    tl.setCurrentTime(c.cursor);
    paint();
    tl.onTimeout2();
    QSignalSpy picked(&tl, &TimeLine::recordSelected);
    press(300);
    move(301);
    move(300);
    EXPECT_TRUE(tl.dragging());
    release(300);
    EXPECT_FALSE(tl.dragging());
    if (c.index < 0) {
      EXPECT_EQ(picked.count(), 0) << c.what;
      continue;
    }
    ASSERT_EQ(picked.count(), 1) << c.what;
    EXPECT_EQ(picked[0][1].toInt(), c.index) << c.what;
    const qint64 t = picked[0][2].value<int64_t>();
    if (c.time)
      EXPECT_EQ(t, c.time) << c.what;
    else
      EXPECT_LE(std::llabs(t - c.cursor), 90000) << c.what;
  }
}

TEST_F(TimeLineTest, CursorHoldsAPickedTimeThenStepsEveryTwoSeconds) {
  click(xOf(at(8, 30)));
  const qint64 picked = tl.currentTime();
  tl.setCurrentTime(at(8, 0, 1));  // the player has not got there yet
  paint();
  EXPECT_EQ(tl.currentTime(), picked);
  tl.onTimeout1();  // the click hold ends
  tl.setCurrentTime(at(8, 40));
  paint();
  EXPECT_EQ(tl.currentTime(), at(8, 40));
  EXPECT_TRUE(tl.moveHold());
  tl.setCurrentTime(at(8, 40, 1));
  paint();
  EXPECT_EQ(tl.currentTime(), at(8, 40));  // held for two seconds
  tl.onTimeout2();
  tl.setCurrentTime(at(8, 40, 2));
  paint();
  EXPECT_EQ(tl.currentTime(), at(8, 40, 2));
}

// A playing replay sets the line's time 25 times a second. The line is
// painted again only when the cursor moves: not for a time in the cursor's
// pixel column, nor while the cursor is held (a paint then draws it where it
// is held, and takes the held time back), and once for a time in another
// column.
TEST_F(TimeLineTest, APlayTimeIsPaintedOnlyWhenTheCursorMoves) {
  struct PaintCount : QObject {
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
    int paints = 0;
  } count;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tl));
  tl.setCurrentTime(at(8, 0));
  QCoreApplication::processEvents();
  tl.onTimeout2();  // the hold of that paint ends
  tl.installEventFilter(&count);
  for (int i = 1; i <= 25; ++i) {  // a second of pictures, 40 ms apart, in one column
    tl.setCurrentTime(at(8, 0) + i * 40);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(0, count.paints) << "the cursor stayed in its column";
  EXPECT_EQ(at(8, 0) + 25 * 40, tl.currentTime());
  tl.setCurrentTime(at(8, 30));
  QCoreApplication::processEvents();
  EXPECT_EQ(1, count.paints) << "the cursor moved";
  EXPECT_TRUE(tl.moveHold());
  for (int i = 1; i <= 25; ++i) {  // held: another column, no paint, the held time kept
    tl.setCurrentTime(at(8, 40) + i * 40);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(1, count.paints) << "a held cursor was painted again";
  paint();  // a paint for another cause
  EXPECT_EQ(at(8, 30), tl.currentTime()) << "the held time";
  tl.onTimeout2();
  const int before = count.paints;
  tl.setCurrentTime(at(8, 41));
  QCoreApplication::processEvents();
  EXPECT_EQ(before + 1, count.paints);
  EXPECT_EQ(at(8, 41), tl.currentTime());
  tl.removeEventFilter(&count);
}

TEST_F(TimeLineTest, PlayTimeChecksTable) {
  struct Case {
    const char *what;
    qint64 t;
    int selected;  // index picked, -1 none
    bool over;
  } cases[] = {
      {"inside a record", at(8, 30), -1, false},
      {"in the gap", at(9, 30), 1, false},
      {"before the first", at(7, 0), 0, false},
      {"after every start", at(11, 30), -1, true},
  };
  for (const Case &c : cases) {
    QSignalSpy picked(&tl, &TimeLine::recordSelected);
    QSignalSpy over(&tl, &TimeLine::timestampOverAllRecord);
    tl.setCurrentTime(c.t);
    tl.checkTimestamp(c.t);
    EXPECT_EQ(over.count(), c.over ? 1 : 0) << c.what;
    if (c.selected < 0) {
      EXPECT_EQ(picked.count(), 0) << c.what;
      EXPECT_EQ(tl.currentTime(), c.t) << c.what;
    } else {
      ASSERT_EQ(picked.count(), 1) << c.what;
      const qint64 start = recs[static_cast<size_t>(c.selected)]->startTime;
      EXPECT_EQ(picked[0][1].toInt(), c.selected) << c.what;
      EXPECT_EQ(picked[0][2].value<int64_t>(), start) << c.what;
      EXPECT_EQ(tl.currentTime(), start) << c.what;
    }
  }
  TimeLine empty;
  QSignalSpy over(&empty, &TimeLine::timestampOverAllRecord);
  empty.checkTimestamp(at(9, 0));
  EXPECT_EQ(over.count(), 0);
}

TEST_F(TimeLineTest, LookupsTable) {
  // Two records at the same distance after a time: the earlier in the list wins.
  auto twin = record(at(10, 0), at(10, 20), 0, false);
  recs.push_back(twin);
  tl.setRecords(recs);
  EXPECT_EQ(tl.currentTime(), at(8, 0));  // the first record's start
  QSignalSpy picked(&tl, &TimeLine::recordSelected);
  tl.checkTimestamp(at(9, 30));
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked[0][1].toInt(), 1);

  struct Case {
    int index;
    ArchiveRecordPtr next, prev;
  } cases[] = {{-1, recs[0], nullptr}, {0, recs[1], nullptr}, {1, recs[2], recs[0]}, {2, nullptr, recs[1]},
               {3, nullptr, recs[2]}, {-5, nullptr, nullptr}};
  for (const Case &c : cases) {
    EXPECT_EQ(tl.nextRecord(c.index), c.next) << c.index;
    EXPECT_EQ(tl.prevRecord(c.index), c.prev) << c.index;
  }
  EXPECT_EQ(tl.firstRecord(), recs[0]);

  QSignalSpy notFound(&tl, &TimeLine::recordNotFound);
  picked.clear();
  tl.selectTime(at(10, 10));
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked[0][1].toInt(), 1);
  EXPECT_EQ(picked[0][2].value<int64_t>(), at(10, 10));
  tl.selectTime(at(9, 30));
  EXPECT_EQ(notFound.count(), 1);

  tl.clear();
  EXPECT_EQ(tl.currentTime(), 0);
  EXPECT_EQ(tl.firstRecord(), nullptr);
}

TEST_F(TimeLineTest, HoverShowsTheTimeUnderTheMouseUnclamped) {
  move(0);
  EXPECT_EQ(tl.toolTip(), "23:36:11");  // the left margin is late on the previous day
  move(16);
  EXPECT_EQ(tl.toolTip(), "00:00:00");
}

TEST_F(TimeLineTest, PaintShowsMarkedColoursRecordColourAndCursor) {
  tl.setCursorColor(qRgb(255, 0, 0));
  tl.setCurrentTime(at(12, 0));
  const QImage img = tl.grab().toImage();
  EXPECT_EQ(img.pixelColor(xOf(at(8, 30)), 45), QColor(0, 255, 0));   // its own colour: marked
  EXPECT_EQ(img.pixelColor(xOf(at(10, 30)), 45), QColor(0, 0, 255));  // no mark: the record colour
  EXPECT_EQ(img.pixelColor(xOf(at(9, 30)), 45), QColor(240, 240, 240));
  EXPECT_EQ(img.pixelColor(tl.cursorX() + 1, 45), QColor(255, 0, 0));
  // Outside the shown day no cursor is drawn and its place is kept.
  const int cx = tl.cursorX();
  tl.onTimeout2();
  tl.setCurrentTime(at(12, 0) + 86400000LL);
  const QImage next = tl.grab().toImage();
  EXPECT_EQ(tl.cursorX(), cx);
  EXPECT_EQ(next.pixelColor(cx + 1, 45), QColor(240, 240, 240));
}

// A day recorded from end to end, in strips as low as the widget allows and
// as high as the playback pages give it, at zoom 1 and zoomed in: no pixel of
// a label's text box is of the record colour, and every label's text shows
// (dark pixels in its box), while the slices fill the strip below. The
// slices were drawn over the whole height, under the labels' text.
TEST_F(TimeLineTest, RecordSlicesLeaveTheHourLabelsReadable) {
  tl.setRecords({record(at(0, 0), at(23, 59), 0xFF00FF, false)});
  QFont f = tl.font();
  f.setWeight(75);
  f.setPointSize(14);
  const QFontMetrics fm(f);
  const QColor recordColour(0, 0, 255);
  for (int height : {tl.minimumSizeHint().height(), tl.sizeHint().height(), 80}) {
    for (int notches : {0, 7}) {
      SCOPED_TRACE(QString("height %1, %2 notches").arg(height).arg(notches).toStdString());
      tl.resize(900, height);
      QCoreApplication::processEvents();
      for (int i = 0; i < notches; ++i) tl.zoomAt(450, true);
      const QImage img = tl.grab().toImage();
      int labels = 0;
      for (const auto &t : tl.ticks()) {
        if (t.label.isEmpty()) continue;
        ++labels;
        const QRect box = QRect(t.labelLeft, TimeLine::kLabelBaseline - fm.ascent(), t.labelWidth,
                                fm.ascent() + fm.descent()) & img.rect();
        int covered = 0, dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
          for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c == recordColour) ++covered;
            if (c.lightness() < 80) ++dark;
          }
        EXPECT_EQ(covered, 0) << t.label.toStdString() << " lies under a record slice";
        EXPECT_GT(dark, 0) << t.label.toStdString() << " is not drawn";
      }
      EXPECT_GT(labels, 0);
      EXPECT_EQ(img.pixelColor(450, height - 2), recordColour) << "the slice fills the strip below the labels";
    }
  }
}

TEST_F(TimeLineTest, LocalPlaybackFormsStillWork) {
  std::vector<ArchiveRecordPtr> unsorted{recs[1], recs[0]};
  tl.setCurrentTime(5);
  tl.setRecords(unsorted, kDay.addDays(-1));
  EXPECT_EQ(tl.records().front(), recs[0]);  // sorted by start
  EXPECT_EQ(tl.currentTime(), 5);            // kept
  EXPECT_EQ(tl.dayStart(), QDateTime(kDay.addDays(-1), QTime(0, 0)).toMSecsSinceEpoch());
  QSignalSpy picked(&tl, &TimeLine::recordSelected);
  EXPECT_TRUE(tl.selectRecordAt(at(9, 30)));  // a gap: the next record's start
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked[0][2].value<int64_t>(), at(10, 0));
  EXPECT_FALSE(tl.selectRecordAt(at(12, 0)));
}

}  // namespace

// ---- days the clocks change -------------------------------------------------

using pbtest::DstDay;
using pbtest::kDstDays;
using pbtest::ZoneScope;

// The strip spans the day's real length, and each label stands where its
// local time really is: on the short day the skipped hour has no label, on
// the long one the repeated hour appears twice. A record starting at a local
// clock time is drawn under that time's label.
TEST(TimeLineDst, LabelsStandAtTheRealLocalHours) {
  for (const DstDay &c : kDstDays) {
    ZoneScope zone(c.zone);
    const QDate day(c.year, c.month, c.day);
    SCOPED_TRACE(std::string(c.zone) + " " + day.toString(Qt::ISODate).toStdString());
    TimeLine tl;
    tl.resize(1000, 56);
    tl.show();
    tl.setDate(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch());
    tl.setRecords({});
    EXPECT_EQ(tl.dayEnd() + 1 - tl.dayStart(), c.hours * 3600000LL);
    for (int notches : {0, 13}) {  // four-hour labels, then hourly ones
      SCOPED_TRACE(notches);
      tl.resize(1001, 56);
      tl.resize(1000, 56);
      QCoreApplication::processEvents();
      for (int i = 0; i < notches; ++i) tl.zoomAt(500, true);
      const double pxPerMs = (tl.xOfTime(tl.dayEnd()) - tl.xOfTime(tl.dayStart())) / (tl.dayEnd() - tl.dayStart());
      int labels = 0;
      for (const auto &t : tl.ticks()) {
        if (t.label.isEmpty() || t.label == "24:00") continue;
        ++labels;
        // The local clock where the label stands reads the label (within a pixel).
        const qint64 here = tl.timeAtX(t.x + 0.5);
        const QTime shown = QTime::fromString(t.label, "HH:mm");
        ASSERT_TRUE(shown.isValid()) << t.label.toStdString();
        const int off = std::abs(QDateTime::fromMSecsSinceEpoch(here).time().secsTo(shown));
        EXPECT_LE(off, static_cast<int>(1.0 / pxPerMs / 1000) + 1) << t.label.toStdString();
      }
      EXPECT_GT(labels, 0);
    }
    // Ticks an hour apart at zoom 1: one more than the day's hours.
    tl.resize(1001, 56);
    tl.resize(1000, 56);
    QCoreApplication::processEvents();
    EXPECT_EQ(tl.ticks().size(), static_cast<size_t>(c.hours + 1));
    // A record from 20:00 local is drawn from the place its label names.
    const qint64 evening = QDateTime(day, QTime(20, 0)).toMSecsSinceEpoch();
    const double x = tl.xOfTime(evening);
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(tl.timeAtX(x)).time().hour(), 20);
    EXPECT_NEAR(x - tl.xOfTime(tl.dayStart()),
                (tl.xOfTime(tl.dayEnd()) - tl.xOfTime(tl.dayStart())) * (20 + (c.hours - 24)) / c.hours,
                2.0);
  }
}
