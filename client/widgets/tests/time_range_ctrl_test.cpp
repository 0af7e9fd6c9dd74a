/*
 * Exercises a control that shows time ranges of one day along a horizontal axis, through direct
 * calls and synthetic mouse events, and checks the ranges, signals, cursors, texts and pixels that
 * result. The fixture owns a shown control of fixed size and converts between seconds of the day,
 * the absolute seconds stored in records, and pointer positions. Ranges are compared as text in
 * list order, so a wrong order fails as well as a wrong time. The gesture table builds a new
 * control for each case but still uses the fixture's control for the conversions.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "test_util.h"
#include "widgets/time_range_ctrl.h"

using namespace wtest;

namespace {

// xAt takes 33 px off the width, leaving 733 - 33 = 700. One pixel then covers about 123 seconds,
// so hitting an exact second needs fractional positions.
constexpr int kWidth = 733;  // a mouse axis of 700 px
constexpr int kHeight = 60;

// Seconds since the start of the day, without range checks: hms(12, 34, 56) is 43200 + 2040 + 56 =
// 45296. Add ds() to get the absolute time a record holds.
int64_t hms(int h, int m, int s = 0) { return h * 3600 + m * 60 + s; }

using Span = std::pair<int64_t, int64_t>;  // seconds of the day, end inclusive

// GoogleTest creates a new fixture object for every test, so ctrl starts without ranges each time.
struct TimeRangeFixture : ::testing::Test {
  TimeRangeCtrl ctrl;
  void SetUp() override {
    ctrl.resize(kWidth, kHeight);
    // The number that timeRangeChanged carries as its argument.
    ctrl.setIdentify(3);
    ctrl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl));
    // xAt computes with kWidth and not with the real width, so a window that came up in another
    // size would shift every pointer position.
    ASSERT_EQ(ctrl.width(), kWidth);
  }
  int64_t ds() const { return ctrl.dayStartSecs(); }
  // The x at which the mouse reads exactly this second of the day.
  double xAt(int64_t daySecs) const {
    // D is 86399, as the day ends at its last second. The added half second aims at the middle of
    // a second, clear of rounding at its borders: 12:00:00 gives 16 + 43200.5 / 86399 * 700, about
    // 366.008.
    const double D = double(ctrl.dayEndSecs() - ds());
    return 16.0 + (double(daySecs) + 0.5) / D * (kWidth - 33);
  }
  // A fill of 0 leaves the choice of colour to the control. The control may refuse the record or
  // merge it, so the one returned here need not appear in timeRanges afterwards.
  TimeRangePtr add(Span s, QRgb fill = 0) {
    auto r = std::make_shared<_TimeRangeRecord>();
    r->start = uint64_t(ds() + s.first);
    r->end = uint64_t(ds() + s.second);
    r->fillColor = fill;
    ctrl.addTimeRange(r);
    return r;
  }
  std::vector<Span> spans() const {
    std::vector<Span> out;
    for (const TimeRangePtr& r : ctrl.timeRanges())
      out.push_back({int64_t(r->start) - ds(), int64_t(r->end) - ds()});
    return out;
  }
};

// Turns 08:00-10:00 into "[28800,36000]", so that a failed comparison prints both lists in full.
std::string show(const std::vector<Span>& v) {
  std::string s;
  for (const Span& p : v) s += "[" + std::to_string(p.first) + "," + std::to_string(p.second) + "]";
  return s;
}

}  // namespace

TEST_F(TimeRangeFixture, DayConversions) {
  EXPECT_EQ(ctrl.dayEndSecs() - ds(), 86399);
  EXPECT_EQ(ctrl.timeToSecs(8, 0, 0) - ds(), hms(8, 0));
  EXPECT_EQ(ctrl.timeToSecs(17, 59, 59) - ds(), hms(17, 59, 59));
  EXPECT_EQ(ctrl.secsAtX(xAt(hms(12, 34, 56))) - ds(), hms(12, 34, 56));
  // Without mouse tracking Qt delivers move events only while a button is held, and the hover
  // cursors would never change.
  EXPECT_TRUE(ctrl.testAttribute(Qt::WA_MouseTracking));
  EXPECT_EQ(ctrl.defaultFillColor(), 0xFFB9CC88u);
}

// addTimeRange: starting from two ranges 08:00-10:00 and 12:00-14:00 (in that
// order), adding one more range leaves these ranges, in this order.
TEST_F(TimeRangeFixture, AddTimeRangeTable) {
  // The length is end minus start and must reach 180 seconds: 179 is refused, 180 is kept, and a
  // reversed range is refused as well. An overlapping range widens what is there, so 09:00-11:00
  // on top of 08:00-10:00 leaves 08:00-11:00.
  struct Case {
    const char* name;
    Span added;
    std::vector<Span> expected;
  } cases[] = {
      {"too short", {hms(16, 0), hms(16, 0) + 179}, {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(14, 0)}}},
      {"shortest", {hms(16, 0), hms(16, 0) + 180}, {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(14, 0)}, {hms(16, 0), hms(16, 3)}}},
      {"reversed", {hms(17, 0), hms(16, 0)}, {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(14, 0)}}},
      {"inside", {hms(8, 30), hms(9, 0)}, {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(14, 0)}}},
      {"covering both", {hms(7, 0), hms(15, 0)}, {{hms(7, 0), hms(15, 0)}}},
      {"over the end of one", {hms(9, 0), hms(11, 0)}, {{hms(8, 0), hms(11, 0)}, {hms(12, 0), hms(14, 0)}}},
      {"over the start of one", {hms(11, 0), hms(13, 0)}, {{hms(8, 0), hms(10, 0)}, {hms(11, 0), hms(14, 0)}}},
      // Bridging both neighbours used to leave them overlapping; now they merge.
      {"bridging", {hms(9, 0), hms(13, 0)}, {{hms(8, 0), hms(14, 0)}}},
  };
  for (const Case& c : cases) {
    // All cases share the fixture's control, so the ranges of the case before have to go first.
    ctrl.clearTimeRanges();
    add({hms(8, 0), hms(10, 0)});
    add({hms(12, 0), hms(14, 0)});
    QSignalSpy changed(&ctrl, &TimeRangeCtrl::timeRangeChanged);
    add(c.added);
    EXPECT_EQ(show(spans()), show(c.expected)) << c.name;
    // Ranges added by code raise no signal, even when they merge with others.
    EXPECT_EQ(changed.count(), 0) << c.name;
  }
}

TEST_F(TimeRangeFixture, BridgingLaterNeighbourFirstAlsoMerges) {
  // The later range enters first here, so the merge cannot depend on the entries being sorted by
  // time.
  add({hms(12, 0), hms(14, 0)});
  add({hms(8, 0), hms(10, 0)});
  add({hms(9, 0), hms(13, 0)});
  const auto r = ctrl.timeRanges();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(int64_t(r[0]->start) - ds(), hms(8, 0));
  EXPECT_EQ(int64_t(r[0]->end) - ds(), hms(14, 0));
  // No two finished ranges ever share a second.
  add({hms(15, 0), hms(16, 0)});
  add({hms(17, 0), hms(18, 0)});
  // Overlaps 15:00-16:00 and 17:00-18:00 and joins them into 15:00-18:00, while the range ending
  // at 14:00 stays as it is.
  add({hms(15, 30), hms(17, 30)});
  EXPECT_EQ(show(spans()), show({{hms(8, 0), hms(14, 0)}, {hms(15, 0), hms(18, 0)}}));
}

TEST_F(TimeRangeFixture, ColoursDefaultAndOwnerSharesRecords) {
  TimeRangePtr r = add({hms(1, 0), hms(2, 0)});
  // Read through the caller's pointer: the control keeps this very record and writes its default
  // colour into it.
  EXPECT_EQ(r->fillColor, 0xFFB9CC88u);
  EXPECT_EQ(r->auxColor, 0u);
  // qRgb sets the alpha byte to 255, so even black differs from the 0 that asks for the default
  // colour.
  TimeRangePtr own = add({hms(3, 0), hms(4, 0)}, qRgb(10, 20, 30));
  EXPECT_EQ(own->fillColor, qRgb(10, 20, 30));
  EXPECT_EQ(ctrl.timeRanges()[0].get(), r.get());
  EXPECT_TRUE(r->active);
}

TEST_F(TimeRangeFixture, WholeDayRangeSignalsOnceAndFillsTheAxis) {
  QSignalSpy changed(&ctrl, &TimeRangeCtrl::timeRangeChanged);
  ctrl.addWholeDayRange(0, qRgb(200, 0, 0));
  // Unlike addTimeRange, this call does signal.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
  EXPECT_EQ(show(spans()), show({{0, 86399}}));
  const QImage img = ctrl.grab().toImage();
  // A row near the bottom, below the ticks and hour labels, so that only the bar decides the
  // colour.
  const int y = kHeight - 2;
  // The bar fills the columns from 16 to kWidth - 17 = 716, both included; 15 and 717 are the
  // first ones outside it.
  EXPECT_NE(img.pixelColor(15, y), QColor(200, 0, 0));
  EXPECT_EQ(img.pixelColor(16, y), QColor(200, 0, 0));
  EXPECT_EQ(img.pixelColor(kWidth - 17, y), QColor(200, 0, 0));
  EXPECT_NE(img.pixelColor(kWidth - 16, y), QColor(200, 0, 0));
  ctrl.clearTimeRanges();
  EXPECT_TRUE(ctrl.timeRanges().empty());
  // Still the one signal from above, so clearing raises none.
  EXPECT_EQ(changed.count(), 1);
}

// One mouse gesture per case on a control that holds `initial` (in order).
// Steps: 'h' hover move, 'p' left press, 'm' move with the button held, 'r'
// left release; `y` is the pointer's y for that step.
struct Step {
  // Two more kinds exist: 'P' presses in the left margin and ignores t and y, and 'R' presses and
  // releases the right button.
  char kind;
  int64_t t;  // second of the day, or -1 for "beyond the right end"
  double y = 30;
};

TEST_F(TimeRangeFixture, MouseEditTable) {
  // Moving shifts both ends by the pointer's travel: grabbed at 09:00 and dropped at 09:30,
  // 08:00-10:00 becomes 08:30-10:30. Resizing stops at 180 seconds: with the end at 10:00, the
  // start halts at 09:57 although the pointer reaches 09:59. Sharing one second is enough to
  // merge: 16:00-18:00 dragged six hours back becomes 10:00-12:00, which meets 08:00-10:00 and
  // 12:00-14:00 and leaves 08:00-14:00.
  struct Case {
    const char* name;
    std::vector<Span> initial;
    std::vector<Step> steps;
    std::vector<Span> expected;
    // A gesture begun with the left button on the axis signals once at its release, even if the
    // range is discarded or unchanged. The right button and a press in the margin signal nothing.
    int signalCount;
  } cases[] = {
      {"draw a new range", {}, {{'h', hms(8, 0)}, {'p', hms(8, 0)}, {'m', hms(9, 0)}, {'r', hms(10, 0)}},
       {{hms(8, 0), hms(10, 0)}}, 1},
      {"draw to the left is discarded", {}, {{'p', hms(10, 0)}, {'m', hms(9, 0)}, {'r', hms(8, 0)}}, {}, 1},
      {"draw too short is discarded", {}, {{'p', hms(10, 0)}, {'r', hms(10, 2)}}, {}, 1},
      {"draw past the end stops at 23:59:59", {}, {{'p', hms(22, 0)}, {'m', -1}, {'r', -1}}, {{hms(22, 0), 86399}}, 1},
      {"draw from the axis start", {}, {{'p', 0}, {'r', hms(1, 0)}}, {{0, hms(1, 0)}}, 1},
      {"draw across a range merges", {{hms(8, 0), hms(10, 0)}}, {{'p', hms(7, 0)}, {'r', hms(9, 0)}},
       {{hms(7, 0), hms(10, 0)}}, 1},
      {"draw bridging two ranges merges all", {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(14, 0)}},
       {{'p', hms(11, 0)}, {'r', hms(12, 30)}}, {{hms(8, 0), hms(10, 0)}, {hms(11, 0), hms(14, 0)}}, 1},
      {"move the body", {{hms(8, 0), hms(10, 0)}},
       {{'h', hms(9, 0)}, {'p', hms(9, 0)}, {'m', hms(9, 20)}, {'m', hms(9, 30)}, {'r', hms(9, 30)}},
       {{hms(8, 30), hms(10, 30)}}, 1},
      {"move refused before the day starts", {{hms(0, 10), hms(1, 0)}},
       {{'h', hms(0, 30)}, {'p', hms(0, 30)}, {'m', hms(0, 5)}, {'r', hms(0, 5)}}, {{hms(0, 10), hms(1, 0)}}, 1},
      {"move to the very end is allowed", {{hms(22, 0), hms(23, 0)}},
       {{'h', hms(22, 30)}, {'p', hms(22, 30)}, {'m', hms(23, 29, 59)}, {'r', hms(23, 29, 59)}},
       {{hms(22, 59, 59), 86399}}, 1},
      {"click without moving still signals", {{hms(8, 0), hms(10, 0)}},
       {{'h', hms(9, 0)}, {'p', hms(9, 0)}, {'r', hms(9, 0)}}, {{hms(8, 0), hms(10, 0)}}, 1},
      {"resize the end edge", {{hms(8, 0), hms(10, 0)}},
       {{'h', hms(10, 0)}, {'p', hms(10, 0)}, {'m', hms(11, 0)}, {'r', hms(11, 0)}}, {{hms(8, 0), hms(11, 0)}}, 1},
      {"resize the start edge", {{hms(8, 0), hms(10, 0)}},
       {{'h', hms(8, 0)}, {'p', hms(8, 0)}, {'m', hms(7, 0)}, {'r', hms(7, 0)}}, {{hms(7, 0), hms(10, 0)}}, 1},
      {"resize never below three minutes", {{hms(8, 0), hms(10, 0)}},
       {{'h', hms(8, 0)}, {'p', hms(8, 0)}, {'m', hms(9, 59)}, {'r', hms(9, 59)}}, {{hms(9, 57), hms(10, 0)}}, 1},
      {"drag up removes", {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(13, 0)}},
       {{'h', hms(9, 0)}, {'p', hms(9, 0)}, {'m', hms(9, 0), -20}, {'r', hms(9, 0), -11}}, {{hms(12, 0), hms(13, 0)}}, 1},
      {"drag up to -10 keeps", {{hms(8, 0), hms(10, 0)}},
       {{'h', hms(9, 0)}, {'p', hms(9, 0)}, {'r', hms(9, 0), -10}}, {{hms(8, 0), hms(10, 0)}}, 1},
      {"drop inside another disappears", {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(13, 0)}},
       {{'h', hms(12, 30)}, {'p', hms(12, 30)}, {'m', hms(9, 0)}, {'r', hms(9, 0)}}, {{hms(8, 0), hms(10, 0)}}, 1},
      {"drop across a neighbour merges", {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(13, 0)}},
       {{'h', hms(12, 30)}, {'p', hms(12, 30)}, {'m', hms(10, 0)}, {'r', hms(10, 0)}}, {{hms(8, 0), hms(10, 30)}}, 1},
      {"drop bridging two merges all",
       {{hms(8, 0), hms(10, 0)}, {hms(12, 0), hms(14, 0)}, {hms(16, 0), hms(18, 0)}},
       {{'h', hms(17, 0)}, {'p', hms(17, 0)}, {'m', hms(11, 0)}, {'r', hms(11, 0)}}, {{hms(8, 0), hms(14, 0)}}, 1},
      {"right button does nothing", {{hms(8, 0), hms(10, 0)}}, {{'R', hms(9, 0)}, {'h', hms(11, 0)}},
       {{hms(8, 0), hms(10, 0)}}, 0},
      {"press in the margin does nothing", {}, {{'P', 0}, {'r', hms(3, 0)}}, {}, 0},
  };
  for (const Case& c : cases) {
    // A new control per case, so no hover state, cursor or unfinished gesture carries over.
    TimeRangeCtrl fresh;
    fresh.resize(kWidth, kHeight);
    fresh.setIdentify(5);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    for (const Span& s : c.initial) {
      auto r = std::make_shared<_TimeRangeRecord>();
      // ds() and xAt read the fixture's control, so the table relies on both controls having the
      // same day start and width.
      r->start = uint64_t(ds() + s.first);
      r->end = uint64_t(ds() + s.second);
      fresh.addTimeRange(r);
    }
    // Created after the initial ranges are in place, so it counts only what the gesture causes.
    QSignalSpy changed(&fresh, &TimeRangeCtrl::timeRangeChanged);
    for (const Step& st : c.steps) {
      // A time of -1 becomes x = 733, one past the last column and well beyond the end of the
      // axis.
      const QPointF p(st.t < 0 ? double(kWidth) : xAt(st.t), st.y);
      switch (st.kind) {
        // The cases that grab an existing range begin with this hover over the spot that is
        // pressed next.
        case 'h': move(&fresh, p, Qt::NoButton); break;
        case 'p': press(&fresh, p); break;
        // x = 5 lies left of the axis, which starts at 16.
        case 'P': press(&fresh, QPointF(5, 30)); break;
        case 'R':
          press(&fresh, p, Qt::RightButton);
          release(&fresh, p, Qt::RightButton);
          break;
        case 'm': move(&fresh, p); break;
        case 'r': release(&fresh, p); break;
      }
    }
    std::vector<Span> got;
    for (const TimeRangePtr& r : fresh.timeRanges()) got.push_back({int64_t(r->start) - ds(), int64_t(r->end) - ds()});
    EXPECT_EQ(show(got), show(c.expected)) << c.name;
    EXPECT_EQ(changed.count(), c.signalCount) << c.name;
    if (changed.count() > 0) {
      // The fixture's control uses 3, so a 5 can only come from the control under test.
      EXPECT_EQ(changed.at(0).at(0).toInt(), 5) << c.name;
    }
    // After the last step no gesture may remain open, whether it succeeded, was discarded or never
    // started.
    EXPECT_EQ(fresh.creatingRange(), nullptr) << c.name;
    EXPECT_EQ(fresh.editingRange(), nullptr) << c.name;
  }
}

TEST_F(TimeRangeFixture, RangeBeingDrawnIsNotReturnedAndShowsItsLabel) {
  move(&ctrl, QPointF(xAt(hms(8, 0)), 30), Qt::NoButton);
  press(&ctrl, QPointF(xAt(hms(8, 0)), 30));
  EXPECT_TRUE(ctrl.timeRanges().empty());
  move(&ctrl, QPointF(xAt(hms(17, 59, 30)), 30));
  EXPECT_TRUE(ctrl.timeRanges().empty());
  // The label drops the seconds without rounding: 17:59:30 reads 17:59.
  EXPECT_EQ(ctrl.editLabelText(), "08:00--17:59");
  EXPECT_EQ(ctrl.cursor().shape(), Qt::ArrowCursor);
  // An owner adding ranges meanwhile does not disturb the drawing; the drawn
  // range keeps its place in the entry order (it entered at the press).
  add({hms(20, 0), hms(21, 0)});
  EXPECT_EQ(show(spans()), show({{hms(20, 0), hms(21, 0)}}));
  release(&ctrl, QPointF(xAt(hms(17, 59, 59)), 30));
  EXPECT_EQ(show(spans()), show({{hms(8, 0), hms(17, 59, 59)}, {hms(20, 0), hms(21, 0)}}));
  EXPECT_TRUE(ctrl.editLabelText().isEmpty());
}

TEST_F(TimeRangeFixture, AtMostEightRangesByMouse) {
  // Half-hour ranges at 00:00, 02:00 and so on to 14:00. The press at 20:00 therefore hits free
  // space, and only the count can stop it.
  for (int i = 0; i < 8; ++i) add({hms(i * 2, 0), hms(i * 2, 30)});
  ASSERT_EQ(ctrl.timeRanges().size(), 8u);
  QSignalSpy changed(&ctrl, &TimeRangeCtrl::timeRangeChanged);
  press(&ctrl, QPointF(xAt(hms(20, 0)), 30));
  EXPECT_EQ(ctrl.creatingRange(), nullptr);
  release(&ctrl, QPointF(xAt(hms(21, 0)), 30));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(ctrl.timeRanges().size(), 8u);
  // Existing ranges can still be removed.
  move(&ctrl, QPointF(xAt(hms(0, 15)), 30), Qt::NoButton);
  press(&ctrl, QPointF(xAt(hms(0, 15)), 30));
  // Released far above the control. The table shows the limit: y = -10 keeps the range and -11
  // removes it.
  release(&ctrl, QPointF(xAt(hms(0, 15)), -50));
  EXPECT_EQ(ctrl.timeRanges().size(), 7u);
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(TimeRangeFixture, HoverAndDragCursors) {
  add({hms(8, 0), hms(10, 0)});
  move(&ctrl, QPointF(xAt(hms(12, 0)), 30), Qt::NoButton);
  EXPECT_EQ(ctrl.cursor().shape(), Qt::ArrowCursor);
  move(&ctrl, QPointF(xAt(hms(9, 0)), 30), Qt::NoButton);
  EXPECT_EQ(ctrl.cursor().shape(), Qt::OpenHandCursor);
  // 09:58 is 120 seconds before the end, about 1 px away, and so counts as the edge; 09:00 is
  // about 29 px away and counts as the body.
  move(&ctrl, QPointF(xAt(hms(9, 58)), 30), Qt::NoButton);
  EXPECT_EQ(ctrl.cursor().shape(), Qt::SizeHorCursor);
  press(&ctrl, QPointF(xAt(hms(9, 58)), 30));
  EXPECT_EQ(ctrl.cursor().shape(), Qt::SizeHorCursor);
  release(&ctrl, QPointF(xAt(hms(9, 58)), 30));
  EXPECT_EQ(ctrl.cursor().shape(), Qt::OpenHandCursor);
  move(&ctrl, QPointF(xAt(hms(9, 0)), 30), Qt::NoButton);
  press(&ctrl, QPointF(xAt(hms(9, 0)), 30));
  EXPECT_EQ(ctrl.cursor().shape(), Qt::ClosedHandCursor);
  // The label appears at the press, before any movement.
  EXPECT_EQ(ctrl.editLabelText(), "08:00--10:00");
  release(&ctrl, QPointF(xAt(hms(9, 0)), 30));
}

TEST_F(TimeRangeFixture, RulerLabelsAndBars) {
  add({hms(6, 0), hms(12, 0)}, qRgb(0, 0, 220));
  const QImage img = ctrl.grab().toImage();
  // The bar spans its hours over the full height, in the opaque fill colour.
  const int xMid = int(ctrl.xOfSecs(uint64_t(ds() + hms(9, 0))));
  EXPECT_EQ(img.pixelColor(xMid, kHeight - 1), QColor(0, 0, 220));
  EXPECT_NE(img.pixelColor(int(ctrl.xOfSecs(uint64_t(ds() + hms(13, 0)))), kHeight - 1), QColor(0, 0, 220));
  // A tick at midnight: 12 px tall at x = 16.
  const QColor tick = img.pixelColor(16, 5);
  EXPECT_NE(tick, img.pixelColor(17, 5));
  // A tick 12 px tall covers rows 0 to 11, so row 13 is already below it.
  EXPECT_NE(img.pixelColor(16, 11), img.pixelColor(16, 13));
}

// The hour labels stay readable over a dark range (light ink there) and
// elsewhere (the text colour).
TEST_F(TimeRangeFixture, HourLabelsStandOutFromTheBarsUnderThem) {
  add({hms(6, 0), hms(10, 0)}, qRgb(20, 40, 120));  // dark, under the 08:00 label
  add({hms(14, 0), hms(18, 0)}, qRgb(185, 204, 136));  // light, under 16:00
  const QImage img = ctrl.grab().toImage();
  // Counts label ink in a box 29 px wide and 12 rows high around the hour. The bars themselves
  // stay out of the counts: the dark one has a grey value of 45, not above 200, and the light one
  // 186, not below 60.
  auto count = [&](int hour, bool light) {
    const int x = int(ctrl.xOfSecs(uint64_t(ds() + hms(hour, 0))));
    int n = 0;
    for (int y = 13; y <= 24; ++y)
      for (int dx = -14; dx <= 14; ++dx) {
        const int g = qGray(img.pixel(x + dx, y));
        n += light ? g > 200 : g < 60;
      }
    return n;
  };
  EXPECT_GT(count(8, true), 8) << "light ink on the dark bar";
  EXPECT_GT(count(16, false), 8) << "dark ink on the light bar";
  EXPECT_GT(count(20, false), 8) << "the text colour off the bars";
  // "00:00" and "24:00" are whole: ink near both ends, none cut at the edge.
  const QImage bare = [&] {
    // A control without ranges, so that dark pixels come from the ruler alone. grab renders it
    // without it being shown.
    TimeRangeCtrl c;
    c.resize(kWidth, kHeight);
    return c.grab().toImage();
  }();
  // Counts dark pixels, not columns, in the label rows; the column to is excluded.
  auto inkColumns = [&](int from, int to) {
    int n = 0;
    for (int x = from; x < to; ++x)
      for (int y = 13; y <= 24; ++y) n += qGray(bare.pixel(x, y)) < 100;
    return n;
  };
  const int w = QFontMetrics(ctrl.font()).horizontalAdvance("00:00");
  EXPECT_GT(inkColumns(0, w), 8);
  EXPECT_GT(inkColumns(kWidth - w, kWidth), 8);
  EXPECT_EQ(inkColumns(0, 1), 0) << "nothing of 00:00 left of the edge";
}

// The hour labels at any width: none touches the next, all stay inside the
// axis, "00:00" comes first and "24:00" last (at narrow widths fewer labels,
// never overlapping ones: a Russian schedule page ran "20:0024:00" together).
// The control asks for the height that shows them whole below the ticks.
TEST(TimeRangeHourLabels, NeverOverlapAndStayInside) {
  TimeRangeCtrl ctrl;
  const QFontMetrics fm(ctrl.font());
  for (int width : {60, 120, 200, 300, 380, 520, 733, 1400}) {
    SCOPED_TRACE(width);
    const std::vector<TimeRangeCtrl::HourLabel> labels = TimeRangeCtrl::hourLabels(width, fm);
    // Stops here on an empty list, since back() needs at least one element.
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back().text, "24:00");
    // When there is room for one label only, it is "24:00", as the line above demands.
    if (labels.size() > 1) EXPECT_EQ(labels.front().text, "00:00");
    for (size_t i = 0; i < labels.size(); ++i) {
      EXPECT_GE(labels[i].left, 0) << labels[i].text.toStdString();
      EXPECT_LE(labels[i].left + labels[i].width, width) << labels[i].text.toStdString();
      // The strict comparison requires at least one free pixel between neighbours; the first label
      // has none to its left.
      if (i > 0)
        EXPECT_GT(labels[i].left, labels[i - 1].left + labels[i - 1].width)
            << labels[i - 1].text.toStdString() << " meets " << labels[i].text.toStdString();
    }
    // Hours 0, 4, 8 and so on to 24 make 24 / 4 + 1 = 7 labels.
    if (width >= 733) EXPECT_EQ(labels.size(), 7u) << "every 4 hours where there is room";
  }
  EXPECT_GE(ctrl.minimumSizeHint().height(), TimeRangeCtrl::kLongTick + fm.height());
}
