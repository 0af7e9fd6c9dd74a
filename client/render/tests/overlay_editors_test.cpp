// The overlay editors on their own: crossing test, shape editing rules and
// limits, masks (text both ways, mouse), the motion grid (mouse, burn).
#include <gtest/gtest.h>

#include <cstring>

#include "render/live/overlay_editors.h"

namespace {

class Editors : public OverlayEditors {
 public:
  int w = 352, h = 240;
  int picW = 704, picH = 576;
  bool pictureKnown = true, viewKnown = true, letterbox = false;
  int selects = 0;

 protected:
  int overlayWidth() const override { return w; }
  int overlayHeight() const override { return h; }
  void overlaySelect() override { ++selects; }
  bool maskPictureSize(int* pw, int* ph) const override {
    if (!pictureKnown) return false;
    *pw = picW;
    *ph = picH;
    return true;
  }
  bool overlayViewKnown() const override { return viewKnown; }
  bool gridLetterboxed() const override { return letterbox; }
  bool gridSizeKnown(int* gw, int* gh) const override {
    *gw = letterbox ? picW : w;
    *gh = letterbox ? picH : h;
    return true;
  }
};

void mask(Editors& e, unsigned msg, int x, int y) { e.handleMaskMouse(msg, 0, packMousePos(x, y)); }
void grid(Editors& e, unsigned msg, int x, int y) { e.handleGridMouse(msg, 0, packMousePos(x, y)); }

TEST(CrossingTest, Table) {
  struct Case {
    QPoint a, b, c, d;
    bool cross;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},     // an X
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},      // parallel
      {{0, 0}, {4, 4}, {6, 0}, {10, 4}, false},       // apart
      {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true},       // a plus
      {{0, 0}, {10, 0}, {5, 1}, {5, 5}, false},       // would cross only when extended
      {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true},      // touching at an end counts
  };
  for (const auto& c : cases) EXPECT_EQ(c.cross, segmentsCross(c.a, c.b, c.c, c.d)) << c.a.x() << "," << c.d.y();
}

TEST(RegionEditor, FourthClickEndsEditingAndRightClickClosesATriangle) {
  Editors e;
  e.setRegionVisible(1);
  e.setRegionEditable(1);
  e.setRegionMaxPoints(4);
  e.overlayLeftPress({10, 10});
  e.overlayLeftPress({100, 10});
  e.overlayLeftPress({100, 100});
  EXPECT_TRUE(e.regionEditable);
  e.overlayLeftPress({10, 100});
  EXPECT_FALSE(e.regionEditable);
  EXPECT_EQ(QPoint(10, 100), e.regionPoints[3]);

  Editors t;
  t.setRegionVisible(1);
  t.setRegionEditable(1);
  t.setRegionMaxPoints(6);
  t.overlayLeftPress({10, 10});
  t.overlayLeftPress({100, 10});
  t.overlayRightPress();  // two points: not yet
  EXPECT_FALSE(t.regionClosed);
  t.overlayLeftPress({50, 80});
  t.overlayRightPress();
  EXPECT_TRUE(t.regionClosed);
  EXPECT_FALSE(t.regionEditable);
  // A closed triangle draws three orange edges.
  const auto strokes = t.shapeStrokes();
  ASSERT_EQ(3u, strokes.size());
  for (const auto& s : strokes) EXPECT_EQ(OverlayEditors::kFinishedColour, s.color);
}

TEST(RegionEditor, CrossingPointsAreRefusedAndLimitsHold) {
  Editors e;
  e.setRegionVisible(1);
  e.setRegionEditable(1);
  e.setRegionMaxPoints(4);
  e.overlayLeftPress({10, 10});
  e.overlayLeftPress({100, 10});
  e.overlayLeftPress({100, 100});
  // Edge 2->3 would cross edge 0->1.
  e.overlayLeftPress({50, -20 + 0});
  EXPECT_TRUE(e.regionPoints[3].isNull());
  // Closing edge 3->0 would cross edge 1->2.
  e.overlayLeftPress({150, 50});
  EXPECT_TRUE(e.regionPoints[3].isNull());
  e.overlayLeftPress({10, 100});
  EXPECT_EQ(QPoint(10, 100), e.regionPoints[3]);

  Editors big;
  big.setRegionMaxPoints(20);
  EXPECT_EQ(OverlayEditors::kMaxRegionPoints, big.regionMaxPoints);
  big.setParabolaMaxPoints(9);
  EXPECT_EQ(OverlayEditors::kMaxParabolaPoints, big.parabolaMaxPoints);
  // (0, 0) is "not set": a click exactly there adds nothing.
  big.setRegionVisible(1);
  big.setRegionEditable(1);
  big.overlayLeftPress({0, 0});
  EXPECT_TRUE(big.regionPoints[0].isNull());
}

TEST(AreaEditors, SixteenByNineEndAndFallbackToTheCursor) {
  Editors e;
  e.setFaceAreaVisible(1);
  e.setFaceAreaEditable(1);
  e.overlayLeftPress({20, 20});
  e.overlayMouseMove({180, 60});
  EXPECT_EQ(QPoint(180, 20 + 160 * 9 / 16), e.faceAreaCursor);
  e.overlayLeftPress({180, 60});
  EXPECT_EQ(QPoint(180, 110), e.faceAreaEnd);
  EXPECT_FALSE(e.faceAreaEditable);

  Editors f;
  f.setFaceAreaVisible(1);
  f.setFaceAreaEditable(1);
  f.overlayLeftPress({20, 200});
  f.overlayMouseMove({80, 230});  // fits: y = 200 + 33
  const QPoint cursor = f.faceAreaCursor;
  f.overlayLeftPress({340, 230});  // 16:9 height would leave the widget
  EXPECT_EQ(cursor, f.faceAreaEnd);

  Editors p;
  p.setPlateAreaVisible(1);
  p.setPlateAreaEditable(1);
  p.overlayLeftPress({10, 10});
  p.overlayMouseMove({90, 50});
  const auto strokes = p.shapeStrokes();
  ASSERT_EQ(1u, strokes.size());
  EXPECT_EQ(OverlayEditors::kDrawingColour, strokes[0].color);  // yellow while drawn
  EXPECT_EQ(QPointF(10, 10), strokes[0].points.first());
}

TEST(ParabolaEditor, RefusesRepeatedAndCollinearPoints) {
  Editors e;
  e.setParabolaAreaVisible(1);
  e.setParabolaAreaEditable(1);
  e.setParabolaMaxPoints(4);
  e.overlayLeftPress({50, 10});
  e.overlayLeftPress({50, 10});  // repeated
  EXPECT_TRUE(e.parabolaPoints[1].isNull());
  e.overlayLeftPress({50, 60});
  e.overlayLeftPress({50, 120});
  e.overlayLeftPress({50, 200});  // all four on one vertical line
  EXPECT_TRUE(e.parabolaPoints[3].isNull());
  EXPECT_TRUE(e.parabolaEditable);
}

TEST(ShapeEditors, DoubleClickClearsOnlyEditableShapesAndPlainClicksSelectFourTimes) {
  Editors e;
  e.setCrossLineVisible(1);
  e.setCrossLineEditable(1);
  e.overlayLeftPress({10, 10});
  e.overlayLeftPress({100, 100});
  EXPECT_FALSE(e.crossLineEditable);
  e.overlayDoubleClick();  // finished: nothing happens
  EXPECT_EQ(QPoint(100, 100), e.crossLineEnd);
  e.setCrossLineEditable(1);
  e.overlayDoubleClick();
  EXPECT_TRUE(e.crossLineStart.isNull());

  Editors plain;
  plain.overlayLeftPress({5, 5});
  EXPECT_EQ(4, plain.selects);
}

TEST(CrossLine, DirectionZeroDrawsTwoArrows) {
  for (int flag : {0, 1}) {
    Editors e;
    e.setCrossLineVisible(1);
    e.setCrossLineDirection(flag);
    e.crossLineStart = QPoint(100, 20);
    e.crossLineEnd = QPoint(100, 200);
    const auto strokes = e.shapeStrokes();
    // The line, then per arrow a shaft and two barbs.
    EXPECT_EQ(flag == 0 ? 7u : 4u, strokes.size());
    // The first arrow lies on the right of the walk from start to end (down
    // the screen, so towards smaller x).
    const QPointF tip = strokes[1].points.last();
    EXPECT_LT(tip.x(), 100);
    EXPECT_NEAR(240 / 15, 100 - tip.x(), 1.0);  // a = L/3 capped at H/15
  }
}

TEST(Masks, TextRoundTripAndWaitingForAPictureSize) {
  Editors e;
  e.pictureKnown = false;
  EXPECT_EQ(1, e.setMaskEditMode(1));
  EXPECT_EQ(1, e.setMaskEditMode(1));  // already on: only stored
  EXPECT_EQ(-1, e.setMaskAreas("20,48,200,120;", 1));
  EXPECT_EQ(-1, e.maskTextState);
  EXPECT_STREQ("20,48,200,120;", e.maskText);
  e.pictureKnown = true;
  EXPECT_EQ(1u, e.maskStrokes().size());  // applied at the next drawing
  EXPECT_EQ(1, e.maskTextState);
  EXPECT_EQ(10, e.maskRects[0].x1);
  EXPECT_EQ(20, e.maskRects[0].y1);
  EXPECT_EQ(110, e.maskRects[0].x2);
  EXPECT_EQ(70, e.maskRects[0].y2);
  char out[64] = {};
  EXPECT_EQ(0, e.getMaskAreas(out, sizeof out));
  EXPECT_STREQ("20,48,200,120;", out);

  // The picture's size known but not yet the view's: the text stays pending,
  // is drawn once the view has its size, and a save then writes it back.
  Editors v;
  v.viewKnown = false;
  v.setMaskEditMode(1);
  EXPECT_EQ(-1, v.setMaskAreas("20,48,200,120;", 1));
  EXPECT_EQ(-1, v.maskTextState) << "taken as applied while nothing was placed";
  EXPECT_TRUE(v.maskStrokes().empty());
  EXPECT_EQ(-1, v.maskTextState);
  v.viewKnown = true;
  EXPECT_EQ(1u, v.maskStrokes().size());
  EXPECT_EQ(1, v.maskTextState);
  char saved[64] = {};
  EXPECT_EQ(0, v.getMaskAreas(saved, sizeof saved));
  EXPECT_STREQ("20,48,200,120;", saved);

  // Small rectangles in the text are ignored; more than four is refused.
  Editors s;
  s.setMaskEditMode(1);
  EXPECT_EQ(0, s.setMaskAreas("0,0,10,50;0,0,50,8;", 2));
  EXPECT_EQ(0, s.maskCount);
  EXPECT_EQ(-1, s.setMaskAreas("1,1,20,20;", 5));
  EXPECT_EQ(-1, s.setMaskAreas(nullptr, 1));
}

TEST(Masks, MouseDrawingRemovalAndBoundedOutput) {
  Editors e;
  e.setMaskEditMode(1);
  // A drag of 10 pixels or less leaves nothing.
  mask(e, kWmLButtonDown, 20, 20);
  mask(e, kWmMouseMove, 30, 60);
  mask(e, kWmLButtonUp, 30, 60);
  EXPECT_EQ(0, e.maskCount);
  char out[64] = {};
  EXPECT_EQ(-1, e.getMaskAreas(out, sizeof out));
  EXPECT_STREQ("", out);

  for (int i = 0; i < 4; ++i) {
    mask(e, kWmLButtonDown, 10 + 80 * i, 10);
    mask(e, kWmMouseMove, 60 + 80 * i, 80);
    mask(e, kWmLButtonUp, 60 + 80 * i, 80);
  }
  EXPECT_EQ(4, e.maskCount);
  // Once four exist, a press and release inside one removes it.
  mask(e, kWmLButtonDown, 100, 40);
  mask(e, kWmLButtonUp, 100, 40);
  EXPECT_EQ(3, e.maskCount);
  EXPECT_EQ(0, e.maskRects[1].state);
  EXPECT_EQ(1, e.maskIndex);

  // The output is never written past its size.
  char small[20];
  std::memset(small, 'X', sizeof small);
  small[0] = 0;
  EXPECT_EQ(0, e.getMaskAreas(small, 16));
  EXPECT_LT(std::strlen(small), 16u);
  EXPECT_EQ('X', small[17]);
  EXPECT_EQ(0, e.getMaskAreas(nullptr, 10));

  // A leave while dragging finishes the rectangle at its last corner.
  Editors l;
  l.setMaskEditMode(1);
  mask(l, kWmLButtonDown, 20, 20);
  mask(l, kWmMouseMove, 90, 90);
  mask(l, kWmMouseLeave, 500, 500);
  EXPECT_EQ(1, l.maskCount);
  EXPECT_EQ(90, l.maskRects[0].x2);
}

TEST(MotionGrid, SizeChecksAndBoundedCopy) {
  Editors e;
  EXPECT_EQ(-1, e.setMotionGrid(0, 4, "0000"));  // zero columns would divide by zero
  EXPECT_EQ(-1, e.setMotionGrid(4, -1, "0000"));
  EXPECT_EQ(1, e.motionGridCols);
  ASSERT_EQ(0, e.setMotionGrid(2, 2, "1010XXXXXXXXXXXXXXXXXX"));  // longer than the grid
  char out[8];
  std::memset(out, 'Z', sizeof out);
  e.getMotionGrid(out, sizeof out);
  EXPECT_STREQ("1010", out);
  char tiny[3];
  e.getMotionGrid(tiny, sizeof tiny);
  EXPECT_STREQ("10", tiny);
}

TEST(MotionGrid, DragPaintsAndClickToggles) {
  Editors e;
  e.w = 400;
  e.h = 300;
  e.setMotionGridEnabled(1);
  ASSERT_EQ(0, e.setMotionGrid(4, 3, "000000000000"));  // cells of 100 x 100
  grid(e, kWmLButtonDown, 10, 10);
  grid(e, kWmMouseMove, 240, 160);  // covers the centres of cells (0,0) (1,0) (0,1) (1,1)
  grid(e, kWmLButtonUp, 240, 160);  // a drag, not a toggle
  EXPECT_EQ("110011000000", e.motionGridCells);
  grid(e, kWmRButtonDown, 260, 160);
  grid(e, kWmMouseMove, 200, 130);  // less than half a cell in y: nothing
  grid(e, kWmRButtonUp, 200, 130);
  EXPECT_EQ("110011000000", e.motionGridCells);
  grid(e, kWmLButtonDown, 350, 250);
  grid(e, kWmLButtonUp, 352, 251);  // a click toggles its cell
  EXPECT_EQ("110011000001", e.motionGridCells);
  grid(e, kWmLButtonDown, 350, 250);
  grid(e, kWmLButtonUp, 350, 250);
  EXPECT_EQ("110011000000", e.motionGridCells);
}

TEST(MotionGrid, BurntOutlineInBothLayouts) {
  for (bool nv12 : {false, true}) {
    const int w = 64, h = 48;
    std::vector<uint8_t> y(w * h, 100), u(w * h / 2, 128), v(w * h / 4, 128);
    YuvPlanes p;
    p.width = w;
    p.height = h;
    p.y = y.data();
    p.yPitch = w;
    if (nv12) {
      p.u = u.data();
      p.uPitch = w;
      p.interleaved = true;
    } else {
      p.u = u.data();
      p.uPitch = w / 2;
      p.v = v.data();
      p.vPitch = w / 2;
    }
    burnMotionGrid(p, 2, 2, "1000");  // only the top-left cell (32 x 24)
    int cy, cb, cr;
    motionGridColour(&cy, &cb, &cr);
    EXPECT_EQ(40, cy);
    EXPECT_EQ(239, cb);
    EXPECT_EQ(109, cr);
    EXPECT_EQ(40, y[2 * w + 2]);      // top-left corner of the outline (inset 2)
    EXPECT_EQ(40, y[3 * w + 10]);     // second row of the top line
    EXPECT_EQ(100, y[4 * w + 10]);    // inside the cell
    EXPECT_EQ(40, y[10 * w + 29]);    // right line ends at x2 - 2 = 30
    EXPECT_EQ(100, y[10 * w + 40]);   // the other cell
    if (nv12) {
      EXPECT_EQ(239, u[1 * w + 2 * 5]);
      EXPECT_EQ(109, u[1 * w + 2 * 5 + 1]);
    } else {
      EXPECT_EQ(239, u[1 * (w / 2) + 5]);
      EXPECT_EQ(109, v[1 * (w / 2) + 5]);
    }
    // A text of the wrong length burns nothing.
    std::vector<uint8_t> y2(w * h, 100);
    p.y = y2.data();
    burnMotionGrid(p, 2, 2, "10001");
    EXPECT_EQ(100, y2[2 * w + 2]);
  }
}

TEST(LocateRect, DrawnOnlyWithBothCorners) {
  Editors e;
  e.setLocateRectVisible(true);
  EXPECT_TRUE(e.locateStrokes().empty());
  e.locateStart = QPoint(10, 10);
  e.locateEnd = QPoint(50, 40);
  ASSERT_EQ(1u, e.locateStrokes().size());
  EXPECT_EQ(0, e.clearLocateRect());
  EXPECT_TRUE(e.locateStrokes().empty());
}

}  // namespace
