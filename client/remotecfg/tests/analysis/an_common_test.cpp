// The shared pieces of the analysis pages: point lists of the 1600 x 900
// reference frame, the conversion of drawn figures into it, the attribute
// lines of the SET texts and the small text readers.
#include <gtest/gtest.h>

#include "an_common.h"

using namespace an;

namespace {

// Checks the shared helpers with tables of inputs and expected results, with no widget or camera
// involved. Points come back through pointList as one text, so a wrong count, order or value shows
// in a single comparison. Parsing is covered first, then the conversions that choose between a
// figure drawn in a view and the one the device already has, then the SET lines and the text
// readers. The tests share no state and need no order.
QString listOf(const QVector<QPoint>& pts) { return pointList(pts); }

}  // namespace

// The maximum fixes the size of the result, while the count only limits how many points are read.
// Count 1 with maximum 4 gives [1,2] and three [0,0]; count -3 reads nothing and still returns two
// points. A part that is no number costs only its own coordinate, so [7,8] keeps its place after
// "[x,y]".
TEST(AnalysisPointList, ReadsUpToItsCountAndItsMaximum) {
  const struct {
    const char* text;
    int count, max;
    const char* expect;  // the points read back as a list, all max of them
  } cases[] = {
      {"[100,200],[300,200],[300,400],[100,400],", 4, 8, "[100,200],[300,200],[300,400],[100,400],[0,0],[0,0],[0,0],[0,0],"},
      {"[1,2],[3,4],", 1, 4, "[1,2],[0,0],[0,0],[0,0],"},
      {"[1,2],[3,4],", 9, 2, "[1,2],[3,4],"},        // a count above the maximum reads no further
      {"[1,2],[3,", 3, 3, "[1,2],[3,0],[0,0],"},      // missing and broken parts read 0
      {"", 2, 2, "[0,0],[0,0],"},
      {"[5,6],", -3, 2, "[0,0],[0,0],"},
      {"[x,y],[7,8],", 2, 2, "[0,0],[7,8],"},
  };
  for (const auto& c : cases) EXPECT_EQ(listOf(parsePointList(c.text, c.count, c.max)), c.expect) << c.text;
}

// Too few parts give four zeros, not a half-read area: "[160,90],[800" has three parts and loses
// its good ones too. With four parts a bad one reads 0 alone, so "[a,1],[2,b]" gives 0, 1, 2, 0.
TEST(AnalysisPointList, AreaCornersNeedFourParts) {
  const struct {
    const char* text;
    int x1, y1, x2, y2;
  } cases[] = {
      {"[160,90],[800,450]", 160, 90, 800, 450},
      {"[160,90],[800,450],", 160, 90, 800, 450},
      {"[160,90],[800", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {"[a,1],[2,b]", 0, 1, 2, 0},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that the expected zeros were written by parseArea and not left over.
    int a = -1, b = -1, d = -1, e = -1;
    parseArea(c.text, &a, &b, &d, &e);
    EXPECT_EQ(QVector<int>({a, b, d, e}), QVector<int>({c.x1, c.y1, c.x2, c.y2})) << c.text;
  }
}

// An unset corner counts differently by source. Inside the stored figure it is sent as [0,0] to
// keep the corner order, while in a drawn figure it is dropped and the later points move up.
TEST(AnalysisFrame, RegionPointsToSend) {
  const QVector<QPoint> none(8);
  QVector<QPoint> stored4(8), storedGap(8);
  stored4[0] = {100, 200}, stored4[1] = {300, 200}, stored4[2] = {300, 400}, stored4[3] = {100, 400};
  storedGap[0] = {10, 10}, storedGap[2] = {20, 20};
  QPoint empty[8] = {};
  // The default region is matched as a whole, not scaled: plain scaling would turn (1,1) into
  // (2,2) and (639,359) into (1597,897), short of the frame's edge.
  QPoint def640[8] = {{1, 1}, {639, 1}, {639, 359}, {1, 359}};
  QPoint drawn800[8] = {{400, 225}, {0, 0}, {800, 0}};
  const struct {
    const char* what;
    const QPoint* view;
    int w, h;
    const QVector<QPoint>& stored;
    int max;
    const char* expect;
  } cases[] = {
      {"nothing drawn: the device's figure again", empty, 640, 360, stored4, 8, "[100,200],[300,200],[300,400],[100,400],"},
      {"nothing drawn, nothing known", empty, 640, 360, none, 8, ""},
      {"an inner empty corner is written, trailing ones not", empty, 640, 360, storedGap, 3, "[10,10],[0,0],[20,20],"},
      {"the view's default region is the whole frame", def640, 640, 360, none, 4,
       "[1,1],[1599,1],[1599,899],[1,899],"},
      {"with a maximum of 3 only its first three", def640, 640, 360, none, 3, "[1,1],[1599,1],[1599,899],"},
      {"drawn points scale, unset ones are left out", drawn800, 800, 450, none, 8, "[800,450],[1600,0],"},
      {"a zero-sized view sends the pixels", drawn800, 0, 450, none, 8, "[400,225],[800,0],"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(listOf(regionPointsToSend(c.view, 8, c.w, c.h, c.stored, c.max)), c.expect) << c.what;
}

// View points into the reference frame: x * 1600 / w and y * 900 / h in
// integer arithmetic truncating toward zero, (0, 0) kept as an unset point,
// nothing changed for a view without a size.
TEST(AnalysisFrame, ViewPointsScaleIntoTheReferenceFrame) {
  // A set point can end up looking unset: in the 3000 x 1000 view (1,1) gives 1600 / 3000 and 900
  // / 1000, both 0.
  const struct {
    int w, h;
    QVector<QPoint> in;
    const char* expect;
  } cases[] = {
      {800, 450, {{10, 20}, {0, 0}, {799, 449}}, "[20,40],[0,0],[1598,898],"},
      {400, 300, {{1, 1}, {333, 299}}, "[4,3],[1332,897],"},
      {3000, 1000, {{1599, 899}, {1, 1}}, "[852,809],[0,0],"},  // truncated toward zero
      {0, 450, {{10, 20}}, "[10,20],"},
      {800, -1, {{10, 20}}, "[10,20],"},
      {800, 450, {}, ""},
      {800, 450, {{0, 7}}, "[0,14],"},  // only (0, 0) is unset
  };
  for (const auto& c : cases)
    EXPECT_EQ(listOf(regionToFrame(c.in.constData(), c.in.size(), c.w, c.h)), c.expect) << c.w << "x" << c.h;
}

// The default centre line is also a special case, since scaling would give (800,2) and (800,900).
// Once one end is drawn the stored line is ignored entirely: the missing end goes out as [0,0],
// not as the stored (799,899).
TEST(AnalysisFrame, LinePointsToSend) {
  const QPoint stored[2] = {{799, 0}, {799, 899}};
  const QPoint none[2] = {};
  const struct {
    const char* what;
    QPoint s, e;
    int w, h;
    const QPoint (&stored)[2];
    const char* expect;
  } cases[] = {
      {"nothing drawn", {}, {}, 640, 360, stored, "[799,0],[799,899],"},
      {"nothing drawn, nothing known", {}, {}, 640, 360, none, "[0,0],[0,0],"},
      {"the default centre line", {320, 1}, {320, 360}, 640, 360, none, "[799,0],[799,899],"},
      {"a drawn line scales", {320, 90}, {320, 270}, 640, 360, none, "[800,225],[800,675],"},
      {"only the start drawn", {320, 90}, {}, 640, 360, stored, "[800,225],[0,0],"},
      {"a zero-sized view sends the pixels", {320, 90}, {10, 20}, 640, 0, none, "[320,90],[10,20],"},
  };
  for (const auto& c : cases) {
    QPoint s, e;
    linePointsToSend(c.s, c.e, c.w, c.h, c.stored, &s, &e);
    EXPECT_EQ(listOf({s, e}), c.expect) << c.what;
  }
}

// The corners are put in order after drawing, so both directions give 160,90 to 800,450. Without a
// view size the stored area is sent, unlike the region and line helpers, which send the raw
// pixels.
TEST(AnalysisFrame, AreaToSend) {
  const int stored[4] = {160, 90, 800, 450};
  const int none[4] = {};
  const struct {
    const char* what;
    QPoint a, b;
    int w, h;
    const int (&stored)[4];
    QVector<int> expect;
  } cases[] = {
      {"the view's whole area", {1, 1}, {639, 359}, 640, 360, none, {1, 1, 1599, 899}},
      {"a drawn area scales", {64, 36}, {320, 180}, 640, 360, none, {160, 90, 800, 450}},
      {"drawn from its lower right corner", {320, 180}, {64, 36}, 640, 360, none, {160, 90, 800, 450}},
      {"an 800 x 450 view", {400, 225}, {80, 45}, 800, 450, none, {160, 90, 800, 450}},
      {"nothing drawn: the known area", {}, {}, 640, 360, stored, {160, 90, 800, 450}},
      {"nothing drawn, nothing known", {}, {}, 640, 360, none, {0, 0, 0, 0}},
      {"a view without size", {64, 36}, {320, 180}, 0, 0, stored, {160, 90, 800, 450}},
  };
  for (const auto& c : cases) {
    // Left unset on purpose of the check: areaToSend has to fill all four values, even when
    // nothing is known.
    int out[4];
    areaToSend(c.a, c.b, c.w, c.h, c.stored, out);
    EXPECT_EQ(QVector<int>(out, out + 4), c.expect) << c.what;
  }
}

TEST(AnalysisSetText, AttributeLinesAreEscaped) {
  const Element e{"VehicleAnalysis", {{"Enable", 1}, {"AnalysisPeriod", "[08:00:00-12:00:00],"}, {"Name", "a\"<b>&c"}}};
  EXPECT_EQ(joinLines(elementLines(e), "\r\n", true),
            "<VehicleAnalysis\r\nEnable=\"1\"\r\nAnalysisPeriod=\"[08:00:00-12:00:00],\"\r\n"
            "Name=\"a&quot;&lt;b&gt;&amp;c\"\r\n/>\r\n");
  // The raw "<a" passes through, so the escaping seen above is done by elementLines. The last
  // argument decides whether a separator follows the final line.
  EXPECT_EQ(joinLines({"<a", "/>"}, "\n", false), "<a\n/>");
}

TEST(AnalysisTexts, NumbersRangesSlotsAndTimes) {
  EXPECT_EQ(num(QString("42")), 42);
  EXPECT_EQ(num(QString("")), 0);
  EXPECT_EQ(num(QString("4x")), 0);
  int lo = -1, hi = -1;
  EXPECT_TRUE(splitRange(QString("1,30"), &lo, &hi));
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 30);
  EXPECT_TRUE(splitRange(QString(",10,,90"), &lo, &hi)) << "empty parts are dropped";
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 90);
  // Reset so that the refused texts below can be seen to leave the output alone.
  lo = hi = -1;
  EXPECT_FALSE(splitRange(QString("5"), &lo, &hi));
  EXPECT_FALSE(splitRange(QString(""), &lo, &hi));
  EXPECT_EQ(lo, -1);
  // True here does not promise two usable numbers: the part after the comma is empty.
  EXPECT_TRUE(hasRangeParts("1,"));
  EXPECT_FALSE(hasRangeParts("10"));

  // A pair is dropped only when both its times are midnight. The rest close up in step, so the
  // third pair lands at index 1 of both lists.
  const QString starts[4] = {"08:00:00", "00:00:00", "13:00:00", "00:00:00"};
  const QString ends[4] = {"12:00:00", "00:00:00", "18:00:00", "06:00:00"};
  QStringList s, e;
  keptPairs(starts, ends, &s, &e);
  EXPECT_EQ(s, QStringList({"08:00:00", "13:00:00", "00:00:00"})) << "midnight to 6 is a used slot";
  EXPECT_EQ(e, QStringList({"12:00:00", "18:00:00", "06:00:00"}));

  // Two times are given and six are filled in, so a caller can index all eight without checking
  // the size.
  EXPECT_EQ(slotTimes("08:00:00,09:00:00,").join(' '),
            "08:00:00 09:00:00 00:00:00 00:00:00 00:00:00 00:00:00 00:00:00 00:00:00");
  EXPECT_EQ(slotTimes(QString()).size(), 8);

}
