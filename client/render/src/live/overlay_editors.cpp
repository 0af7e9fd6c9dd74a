/*
 * Lets a user draw shapes, privacy masks, a motion grid and a positioning box over a live picture.
 * Mouse events change state kept in widget coordinates, and the stroke methods turn that state
 * into line lists for painting; the motion grid is instead written straight into the YUV picture.
 * The state is guarded by overlayMutex, which must be recursive because locked methods call each
 * other, while helpers such as firstFreeMask rely on the caller's lock. For the shapes a null
 * QPoint, that is (0, 0), means "not placed yet", so that pixel cannot serve as a corner.
 */
#include "render/live/overlay_editors.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using Lock = std::lock_guard<std::recursive_mutex>;

// Shapes switch from kDrawingColour to kFinishedColour once their last point is placed; masks and
// the positioning box are green throughout.
const QColor OverlayEditors::kFinishedColour(236, 108, 0);
const QColor OverlayEditors::kDrawingColour(Qt::yellow);

// Solves for the crossing without dividing: a / d is the position along p3-p4 and b / d the
// position along p1-p2, and both must lie between 0 and 1. For (0,0)-(10,10) against
// (0,10)-(10,0), d is -200 and a and b are both -100, so each segment is cut at its middle.
bool segmentsCross(const QPoint& p1, const QPoint& p2, const QPoint& p3, const QPoint& p4) {
  const double d = double(p4.y() - p3.y()) * (p2.x() - p1.x()) - double(p4.x() - p3.x()) * (p2.y() - p1.y());
  // A zero d means parallel segments or one of zero length; these count as not crossing, even when
  // they overlap.
  if (d == 0) return false;
  const double a = double(p1.y() - p3.y()) * (p2.x() - p1.x()) - double(p1.x() - p3.x()) * (p2.y() - p1.y());
  const double b = double(p1.y() - p3.y()) * (p4.x() - p3.x()) - double(p1.x() - p3.x()) * (p4.y() - p3.y());
  // The sign of d decides which way the comparisons run. A touching end point counts as a crossing
  // here but not in the negative case below, so swapping the two ends of a segment can change the
  // answer for segments that only touch.
  if (d > 0) return a >= 0 && a <= d && b >= 0 && b <= d;
  return a > d && a < 0 && b > d && b < 0;
}

// Converts one fixed colour to video-range YCbCr. The shifts read red from the top byte, so the
// word gives r = 0, g = 0, b = 255, and after truncation y = 40, cb = 239, cr = 109: a blue.
void motionGridColour(int* y, int* cb, int* cr) {
  const uint32_t word = 0x0000FF00u;
  const double r = (word >> 24) & 0xFF, g = (word >> 16) & 0xFF, b = (word >> 8) & 0xFF;
  *y = static_cast<int>(0.257 * r + 0.504 * g + 0.098 * b + 16);
  *cb = static_cast<int>(-0.148 * r - 0.291 * g + 0.439 * b + 128);
  *cr = static_cast<int>(0.439 * r - 0.368 * g - 0.071 * b + 128);
}

// Draws a hollow box, two luma pixels thick, in each cell whose character is not '0'. The cells
// are stored row by row, and chroma is taken to be half the luma size in both directions. In the
// interleaved layout p.u holds Cb and Cr in turn and p.v is not used.
void burnMotionGrid(const YuvPlanes& p, int cols, int rows, const std::string& cells) {
  if (!p.y || !p.u || (!p.interleaved && !p.v)) return;
  if (p.width < 10 || p.height < 10 || cols <= 0 || rows <= 0) return;
  // The product is taken in 64 bits so that large counts cannot overflow. An empty cell text fails
  // this test too, which is how a grid without cells stays undrawn.
  if (static_cast<int64_t>(cols) * rows != static_cast<int64_t>(cells.size())) return;
  int cy, cb, cr;
  motionGridColour(&cy, &cb, &cr);
  // Integer division: pixels left over at the right and bottom edges belong to no cell. A width of
  // 645 with 22 columns gives cells 29 wide and leaves 7 pixels.
  const int cw = p.width / cols, ch = p.height / rows;
  if (cw <= 0 || ch <= 0) return;
  auto lumaBox = [&](int x0, int y0, int x1, int y1) {  // [x0, x1) x [y0, y1), clipped
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(p.width, x1);
    y1 = std::min(p.height, y1);
    // The width is floored at zero because clipping can leave x1 below x0, and a negative length
    // would become a huge size_t.
    for (int y = y0; y < y1; ++y) std::memset(p.y + static_cast<size_t>(y) * p.yPitch + x0, cy, std::max(0, x1 - x0));
  };
  auto chromaBox = [&](int x0, int y0, int x1, int y1) {  // in chroma samples
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(p.width / 2, x1);
    y1 = std::min(p.height / 2, y1);
    for (int y = y0; y < y1; ++y) {
      if (p.interleaved) {
        uint8_t* row = p.u + static_cast<size_t>(y) * p.uPitch;
        for (int x = x0; x < x1; ++x) {
          row[2 * x] = static_cast<uint8_t>(cb);
          row[2 * x + 1] = static_cast<uint8_t>(cr);
        }
      } else {
        if (x1 > x0) {
          std::memset(p.u + static_cast<size_t>(y) * p.uPitch + x0, cb, x1 - x0);
          std::memset(p.v + static_cast<size_t>(y) * p.vPitch + x0, cr, x1 - x0);
        }
      }
    }
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (cells[static_cast<size_t>(r) * cols + c] == '0') continue;
      // Corners are moved inwards and rounded to even numbers so that each luma edge covers whole
      // chroma samples and neighbouring boxes stay apart. With cw = 29 and c = 1, x1 is 30 and x2
      // is 56.
      const int x1 = ((c * cw + 2) / 2) * 2, y1 = ((r * ch + 2) / 2) * 2;
      const int x2 = (((c + 1) * cw - 2) / 2) * 2, y2 = (((r + 1) * ch - 2) / 2) * 2;
      // Below four pixels the two opposite edges, two pixels each, would overlap.
      if (x2 - x1 < 4 || y2 - y1 < 4) continue;
      lumaBox(x1, y1, x2, y1 + 2);
      lumaBox(x1, y2 - 2, x2, y2);
      lumaBox(x1, y1, x1 + 2, y2);
      lumaBox(x2 - 2, y1, x2, y2);
      // The same four edges in chroma samples; two luma pixels make one sample, so these are one
      // sample thick.
      chromaBox(x1 / 2, y1 / 2, x2 / 2, y1 / 2 + 1);
      chromaBox(x1 / 2, y2 / 2 - 1, x2 / 2, y2 / 2);
      chromaBox(x1 / 2, y1 / 2, x1 / 2 + 1, y2 / 2);
      chromaBox(x2 / 2 - 1, y1 / 2, x2 / 2, y2 / 2);
    }
  }
}

OverlayEditors::OverlayEditors() = default;
OverlayEditors::~OverlayEditors() = default;

// ---- shapes ------------------------------------------------------------------------

int OverlayEditors::setRegionVisible(int v) {
  Lock l(overlayMutex);
  regionVisible = v;
  return 0;
}
int OverlayEditors::setRegionEditable(int v) {
  Lock l(overlayMutex);
  regionEditable = v != 0;
  return 0;
}
void OverlayEditors::setRegionFullFrame(bool v) {
  Lock l(overlayMutex);
  regionFullFrame = v;
}
void OverlayEditors::setRegionMaxPoints(int n) {
  Lock l(overlayMutex);
  // Clamped to the array size, since the press handler and shapeStrokes use this number as a bound
  // on regionPoints.
  regionMaxPoints = std::max(0, std::min(kMaxRegionPoints, n));
}
// Leaves regionVisible and regionEditable alone. Editing is switched off when a polygon is
// finished, so drawing a new one also needs setRegionEditable.
void OverlayEditors::clearRegion() {
  Lock l(overlayMutex);
  for (auto& p : regionPoints) p = QPoint();
  regionCursor = QPoint();
  regionFullFrame = false;
  regionClosed = false;
}
void OverlayEditors::setDefaultRegion() {
  Lock l(overlayMutex);
  // Takes overlayMutex a second time on this thread, which a plain mutex would not survive.
  clearRegion();
  const int w = overlayWidth(), h = overlayHeight();
  // The corners sit one pixel inside the widget; a first corner at (0, 0) would read as unset.
  regionPoints[0] = QPoint(1, 1);
  regionPoints[1] = QPoint(w - 1, 1);
  regionPoints[2] = QPoint(w - 1, h - 1);
  regionPoints[3] = QPoint(1, h - 1);
}
int OverlayEditors::setCrossLineVisible(int v) {
  Lock l(overlayMutex);
  crossLineVisible = v;
  return 0;
}
int OverlayEditors::setCrossLineEditable(int v) {
  Lock l(overlayMutex);
  crossLineEditable = v != 0;
  return 0;
}
void OverlayEditors::setCrossLineDirection(int flag) {
  Lock l(overlayMutex);
  // A flag of zero gives an arrow on both sides of the line, any other value an arrow on one side;
  // see addArrow.
  crossLineDirection = flag == 0;
}
void OverlayEditors::clearCrossLine() {
  Lock l(overlayMutex);
  crossLineStart = crossLineCursor = crossLineEnd = QPoint();
}
void OverlayEditors::setDefaultCrossLine() {
  Lock l(overlayMutex);
  const int w = overlayWidth(), h = overlayHeight();
  // A vertical line down the middle. Starting at y = 1 keeps the start from being null even when w
  // / 2 is 0.
  crossLineStart = QPoint(w / 2, 1);
  crossLineEnd = QPoint(w / 2, h);
}
int OverlayEditors::setFaceAreaVisible(int v) {
  Lock l(overlayMutex);
  faceAreaVisible = v != 0;
  return 0;
}
int OverlayEditors::setFaceAreaEditable(int v) {
  Lock l(overlayMutex);
  faceAreaEditable = v != 0;
  return 0;
}
void OverlayEditors::clearFaceArea() {
  Lock l(overlayMutex);
  faceAreaStart = faceAreaCursor = faceAreaEnd = QPoint();
}
void OverlayEditors::setDefaultFaceArea() {
  Lock l(overlayMutex);
  faceAreaStart = QPoint(1, 1);
  faceAreaEnd = QPoint(overlayWidth() - 1, overlayHeight() - 1);
}
int OverlayEditors::setPlateAreaVisible(int v) {
  Lock l(overlayMutex);
  plateAreaVisible = v != 0;
  return 0;
}
int OverlayEditors::setPlateAreaEditable(int v) {
  Lock l(overlayMutex);
  plateAreaEditable = v != 0;
  return 0;
}
void OverlayEditors::clearPlateArea() {
  Lock l(overlayMutex);
  plateAreaStart = plateAreaCursor = plateAreaEnd = QPoint();
}
void OverlayEditors::setDefaultPlateArea() {
  Lock l(overlayMutex);
  plateAreaStart = QPoint(1, 1);
  plateAreaEnd = QPoint(overlayWidth() - 1, overlayHeight() - 1);
}
int OverlayEditors::setParabolaAreaVisible(int v) {
  Lock l(overlayMutex);
  parabolaVisible = v != 0;
  return 0;
}
int OverlayEditors::setParabolaAreaEditable(int v) {
  Lock l(overlayMutex);
  parabolaEditable = v != 0;
  return 0;
}
void OverlayEditors::setParabolaMaxPoints(int n) {
  Lock l(overlayMutex);
  parabolaMaxPoints = std::max(0, std::min(kMaxParabolaPoints, n));
}
void OverlayEditors::clearParabolaArea() {
  Lock l(overlayMutex);
  for (auto& p : parabolaPoints) p = QPoint();
  parabolaCursor = QPoint();
}
void OverlayEditors::setDefaultParabolaArea() {
  Lock l(overlayMutex);
  clearRegion();  // the region polygon, as the pages expect
  const int w = overlayWidth(), h = overlayHeight();
  parabolaPoints[0] = QPoint(1, 1);
  parabolaPoints[1] = QPoint(w - 1, 1);
  parabolaPoints[2] = QPoint(w - 1, h - 1);
  parabolaPoints[3] = QPoint(1, h - 1);
}

// Checks the two edges that adding m would create: from the last point to m, and from m back to
// the first point. Edges sharing an end point with the new one are left out, as they would meet
// there anyway. With n = 3 the tests are 2-m against 0-1, and m-0 against 1-2.
bool OverlayEditors::polygonAccepts(const QPoint* pts, int n, const QPoint& m) const {
  if (n < 3) return true;
  for (int k = 0; k <= n - 3; ++k) {
    if (segmentsCross(pts[n - 1], m, pts[k], pts[k + 1])) return false;
    if (segmentsCross(m, pts[0], pts[k + 1], pts[k + 2])) return false;
  }
  return true;
}

namespace {
// The second corner of a 16:9 area for a click at m; y may leave the widget.
int sixteenNineY(const QPoint& start, const QPoint& m) {
  // The height follows from the width alone; the mouse's y only picks the direction. From (100,
  // 100) to (260, 150) the width is 160, dy is 90 and the result is 190; a mouse at y = 100 or
  // above gives 10.
  const int dy = std::abs(start.x() - m.x()) * 9 / 16;
  return start.y() < m.y() ? start.y() + dy : start.y() - dy;
}
}  // namespace

// Offers one press to every editor in turn, so several visible and editable shapes can each take a
// point from the same click. An inactive editor other than the region calls overlaySelect instead,
// so that can run up to four times per press, with the mutex held.
void OverlayEditors::overlayLeftPress(const QPoint& m) {
  Lock l(overlayMutex);
  const int H = overlayHeight();
  // 1. region
  if (regionVisible && regionEditable) {
    const int limit = std::min(regionMaxPoints, static_cast<int>(kMaxRegionPoints));
    int n = 0;
    while (n < limit && !regionPoints[n].isNull()) ++n;
    // A press at (0, 0) is dropped, because storing it would leave the slot looking empty.
    if (n < limit && !m.isNull()) {
      // Up to three points can be placed without a crossing test. From the fourth on, a point is
      // refused if the region was closed by a right press or if it would make the outline cross
      // itself.
      const bool refused = n >= 3 && (regionClosed || !polygonAccepts(regionPoints, n, m));
      if (!refused) {
        regionPoints[n] = m;
        // The last allowed point ends editing, which also protects the finished polygon from
        // overlayDoubleClick.
        if (n + 1 == regionMaxPoints) regionEditable = false;
      }
    }
  }
  // 2. cross line
  if (crossLineVisible && crossLineEditable) {
    // The first press sets the start, the second the end, and the second also ends editing.
    if (crossLineStart.isNull()) {
      crossLineStart = m;
    } else if (crossLineEnd.isNull()) {
      crossLineEnd = m;
      crossLineEditable = false;
    }
  } else {
    overlaySelect();
  }
  // 3. face area, 4. plate area
  auto area = [&](bool visible, bool& editable, QPoint& start, QPoint& cursor, QPoint& end, bool plate) {
    if (!(visible && editable)) {
      overlaySelect();
      return;
    }
    if (start.isNull()) {
      start = m;
      return;
    }
    if (!end.isNull()) return;
    const int y = sixteenNineY(start, m);
    // The derived y can leave the widget even though the click was inside it. The face area
    // accepts 2 to H - 1, the plate area 2 to H - 2.
    const bool outside = plate ? !(y > 1 && y < H - 1) : (y < 2 || y > H - 1);
    // Out of range, the corner falls back to the last one overlayMouseMove accepted, which is the
    // box the user currently sees.
    end = outside ? cursor : QPoint(m.x(), y);
    editable = false;
  };
  area(faceAreaVisible, faceAreaEditable, faceAreaStart, faceAreaCursor, faceAreaEnd, false);
  area(plateAreaVisible, plateAreaEditable, plateAreaStart, plateAreaCursor, plateAreaEnd, true);
  // 5. parabola
  if (parabolaVisible && parabolaEditable) {
    const int limit = std::min(parabolaMaxPoints, static_cast<int>(kMaxParabolaPoints));
    int n = 0;
    while (n < limit && !parabolaPoints[n].isNull()) ++n;
    if (n < limit && !m.isNull()) {
      bool refused = n >= 3 && !polygonAccepts(parabolaPoints, n, m);
      for (int i = 0; i < n && !refused; ++i)
        if (parabolaPoints[i] == m) refused = true;
      // The point that completes the shape is refused if it and the first three all share one x or
      // one y, since they would lie on a straight line and enclose nothing.
      if (!refused && n + 1 == parabolaMaxPoints && n >= 3) {
        const QPoint* p = parabolaPoints;
        const bool sameX = p[0].x() == m.x() && p[1].x() == m.x() && p[2].x() == m.x();
        const bool sameY = p[0].y() == m.y() && p[1].y() == m.y() && p[2].y() == m.y();
        refused = sameX || sameY;
      }
      if (!refused) {
        parabolaPoints[n] = m;
        if (n + 1 == parabolaMaxPoints) parabolaEditable = false;
      }
    }
  } else {
    overlaySelect();
  }
}

// Closes the region early, before regionMaxPoints is reached. Three points are the least that
// enclose an area; with fewer, the press changes nothing.
void OverlayEditors::overlayRightPress() {
  Lock l(overlayMutex);
  if (!regionVisible) return;
  int set = 0;
  for (const auto& p : regionPoints)
    if (!p.isNull()) ++set;
  if (set >= 3) {
    // From now on shapeStrokes counts the points actually placed, so the edge from the last one
    // back to the first is drawn and the colour turns to finished.
    regionClosed = true;
    regionEditable = false;
  }
}

// Starts over only the shapes still being edited; finished ones have their editable flag off and
// keep their points.
void OverlayEditors::overlayDoubleClick() {
  Lock l(overlayMutex);
  if (regionVisible && regionEditable) clearRegion();
  if (crossLineVisible && crossLineEditable) clearCrossLine();
  if (faceAreaVisible && faceAreaEditable) clearFaceArea();
  if (plateAreaVisible && plateAreaEditable) clearPlateArea();
  if (parabolaVisible && parabolaEditable) {
    for (auto& p : parabolaPoints) p = QPoint();
    parabolaCursor = QPoint();
  }
}

void OverlayEditors::trackOverlayMouse(QMouseEvent* event) {
  if (event) overlayMouseMove(event->pos());
}

// Moves the loose end of each visible shape that has its first point. It stores no corner; that
// takes a press.
void OverlayEditors::overlayMouseMove(const QPoint& m) {
  Lock l(overlayMutex);
  const int H = overlayHeight();
  if (regionVisible && !regionPoints[0].isNull()) regionCursor = m;
  if (crossLineVisible && !crossLineStart.isNull()) crossLineCursor = m;
  if (faceAreaVisible && !faceAreaStart.isNull()) {
    const int y = sixteenNineY(faceAreaStart, m);
    // A 16:9 corner outside the widget is not stored, so faceAreaCursor keeps the last one that
    // fitted, ready for overlayLeftPress to fall back on.
    if (y <= 1 || y >= H - 1) return;
    faceAreaCursor = QPoint(m.x(), y);
  }
  if (plateAreaVisible && !plateAreaStart.isNull()) {
    const int y = sixteenNineY(plateAreaStart, m);
    if (y <= 1 || y >= H - 1) return;
    plateAreaCursor = QPoint(m.x(), y);
  }
  if (parabolaVisible && !parabolaPoints[0].isNull()) parabolaCursor = m;
}

// Covers the five drawn shapes only; masks, the motion grid and the positioning box have switches
// of their own.
bool OverlayEditors::anyShapeVisible() const {
  Lock l(overlayMutex);
  return regionVisible || crossLineVisible || faceAreaVisible || plateAreaVisible || parabolaVisible;
}

namespace {
void addLine(std::vector<OverlayStroke>& out, const QPointF& a, const QPointF& b, const QColor& c) {
  OverlayStroke s;
  s.points << a << b;
  s.color = c;
  out.push_back(s);
}
void addBox(std::vector<OverlayStroke>& out, const QPoint& a, const QPoint& b, const QColor& c,
            OverlayStroke::Kind kind) {
  OverlayStroke s;
  s.points << QPointF(a.x(), a.y()) << QPointF(b.x(), a.y()) << QPointF(b.x(), b.y()) << QPointF(a.x(), b.y())
           << QPointF(a.x(), a.y());
  s.color = c;
  s.kind = kind;
  out.push_back(s);
}

// The edge rule shared by the region and the parabola.
void polygonEdges(std::vector<OverlayStroke>& out, const QPoint* pts, int count, const QPoint& cursor,
                  const QColor& c, bool closeAtEnd) {
  // Walks the points in pairs and stops at the first unset one, where the line to the cursor takes
  // over. With three of five points set it draws 0-1, 1-2, 2-cursor and, since i is then 2,
  // cursor-0 as a preview of the closed shape.
  for (int i = 0; i <= count - 2; ++i) {
    if (pts[i].isNull()) break;
    if (!pts[i + 1].isNull()) {
      addLine(out, pts[i], pts[i + 1], c);
      if (closeAtEnd && i == count - 2) addLine(out, pts[count - 1], pts[0], c);
    } else {
      if (!cursor.isNull()) {
        addLine(out, pts[i], cursor, c);
        if (i > 1) addLine(out, cursor, pts[0], c);
      }
      break;
    }
  }
}
}  // namespace

// Draws an arrow from the middle of the line at a right angle to it, and a mirrored one if both is
// set. For (320, 1) to (320, 480) in a 640 by 480 widget, a is 32 and the middle is (320, 240), so
// the tips are at (288, 240) and (352, 240).
void OverlayEditors::addArrow(std::vector<OverlayStroke>& out, const QPoint& p1, const QPoint& p2, const QColor& c,
                              bool both) const {
  const int W = overlayWidth(), H = overlayHeight();
  const double L = std::hypot(double(p2.x() - p1.x()), double(p2.y() - p1.y()));
  // Two equal points give no direction, and a / L below would divide by zero.
  if (L <= 0) return;
  double a = L / 3;
  // Caps the arrow at a fifteenth of the widget height so that long lines do not get huge arrows.
  if (a > H / 15) a = H / 15;
  const QPointF m(p1.x() + (p2.x() - p1.x()) / 2, p1.y() + (p2.y() - p1.y()) / 2);
  // The line's direction turned by 90 degrees; it has length L, so scaling by a / L gives length
  // a.
  const QPointF n(double(p1.y() - p2.y()), double(p2.x() - p1.x()));
  for (int side = 0; side < (both ? 2 : 1); ++side) {
    const double k = (side == 0 ? 1.0 : -1.0) * a / L;
    QPointF t(m.x() + k * n.x(), m.y() + k * n.y());
    t.setX(std::max(0.0, std::min(double(W), t.x())));
    t.setY(std::max(0.0, std::min(double(H), t.y())));
    addLine(out, m, t, c);
    // Half a turn points back from the tip to the line, and the barbs spread 0.5 radians to either
    // side of that. It is computed after the tip is clamped, so the head fits the visible shaft.
    const double theta = std::atan2(t.y() - m.y(), t.x() - m.x()) + 3.1415926;
    for (double d : {0.5, -0.5}) {
      const QPointF barb(t.x() + a / 2 * std::cos(theta + d), t.y() + a / 2 * std::sin(theta + d));
      addLine(out, t, barb, c);
    }
  }
}

std::vector<OverlayStroke> OverlayEditors::shapeStrokes() const {
  Lock l(overlayMutex);
  std::vector<OverlayStroke> out;
  if (regionVisible) {
    int count;
    if (regionFullFrame) {
      count = 4;
    } else if (regionClosed) {
      count = 0;
      for (const auto& p : regionPoints)
        if (!p.isNull()) ++count;
    } else {
      // While the region is open, the whole allowed count is used, so polygonEdges meets the unset
      // slots and draws the line to the cursor.
      count = regionMaxPoints;
    }
    count = std::min(count, static_cast<int>(kMaxRegionPoints));
    bool finished = count > 0;
    for (int i = 0; i < count; ++i)
      if (regionPoints[i].isNull()) finished = false;
    polygonEdges(out, regionPoints, count, regionCursor, finished ? kFinishedColour : kDrawingColour, true);
  }
  if (crossLineVisible && !crossLineStart.isNull()) {
    if (!crossLineEnd.isNull()) {
      addLine(out, crossLineStart, crossLineEnd, kFinishedColour);
      addArrow(out, crossLineStart, crossLineEnd, kFinishedColour, crossLineDirection);
    } else if (!crossLineCursor.isNull()) {
      addLine(out, crossLineStart, crossLineCursor, kDrawingColour);
      addArrow(out, crossLineStart, crossLineCursor, kDrawingColour, crossLineDirection);
    }
  }
  auto area = [&](bool visible, const QPoint& start, const QPoint& cursor, const QPoint& end) {
    if (!visible || start.isNull()) return;
    if (!end.isNull())
      addBox(out, start, end, kFinishedColour, OverlayStroke::Shape);
    else if (!cursor.isNull())
      addBox(out, start, cursor, kDrawingColour, OverlayStroke::Shape);
  };
  area(faceAreaVisible, faceAreaStart, faceAreaCursor, faceAreaEnd);
  area(plateAreaVisible, plateAreaStart, plateAreaCursor, plateAreaEnd);
  if (parabolaVisible) {
    int set = 0;
    for (const auto& p : parabolaPoints)
      if (!p.isNull()) ++set;
    const bool finished = set == parabolaMaxPoints && set > 0;
    const QColor c = finished ? kFinishedColour : kDrawingColour;
    // One slot more than is set, so that polygonEdges reaches the first empty one and draws the
    // line to the cursor. With two points and a cursor, count is 3.
    const int count = (!parabolaCursor.isNull() && set < kMaxParabolaPoints) ? set + 1 : set;
    polygonEdges(out, parabolaPoints, std::min(count, static_cast<int>(kMaxParabolaPoints)), parabolaCursor, c,
                 false);
    // polygonEdges is told not to close this shape, so the edge back to the first point is added
    // here once every slot is filled.
    if (set == kMaxParabolaPoints) addLine(out, parabolaPoints[3], parabolaPoints[0], c);
  }
  return out;
}

// ---- privacy masks -------------------------------------------------------------------

int OverlayEditors::firstFreeMask() const {
  for (int i = 0; i < kMaxMasks; ++i) {
    const MaskRect& r = maskRects[i];
    if (r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0) return i;
  }
  return 0;
}

void OverlayEditors::resetMask(MaskRect& r) {
  // Blank the slot before searching, so that the search can hand this same slot out again.
  r = MaskRect();
  maskIndex = firstFreeMask();
}

// Removes every mask under the point, so overlapping ones go together. Empty slots have zero size
// and cannot be hit.
bool OverlayEditors::maskHitRemove(const QPoint& m) {
  bool removed = false;
  for (auto& r : maskRects) {
    const int x = std::min(r.x1, r.x2), y = std::min(r.y1, r.y2);
    const int dx = std::abs(r.x2 - r.x1), dy = std::abs(r.y2 - r.y1);
    const bool inside = m.x() >= x && m.x() < x + dx && m.y() >= y && m.y() < y + dy;
    // The right and bottom edges are outside, and the exact top-left corner is excluded here.
    // Together these keep a mask from being hit by its own (x2, y2), whichever way it was dragged,
    // which matters when handleMaskMouse uses that point for a leave event.
    if (inside && !(m.x() == x && m.y() == y)) {
      r = MaskRect();
      if (maskCount > 0) --maskCount;
      removed = true;
    }
  }
  return removed;
}

int OverlayEditors::setMaskEditMode(int mode) {
  Lock l(overlayMutex);
  if (mode != 0 && mode != 1) mode = 0;
  // Asking for mode 1 while it is already on keeps the masks. Entering or leaving the mode wipes
  // them, so call this before setMaskAreas; text still waiting to be applied survives, as
  // maskTextState is not touched.
  if (mode == 1 && maskEditMode != 0) {
    maskEditMode = mode;
    return mode;
  }
  for (auto& r : maskRects) r = MaskRect();
  maskIndex = 0;
  maskCount = 0;
  maskEditMode = mode;
  overlayRepaint();
  return mode;
}

int OverlayEditors::clearMaskAreas() {
  Lock l(overlayMutex);
  for (auto& r : maskRects) r = MaskRect();
  maskIndex = 0;
  maskCount = 0;
  return 0;
}

// Runs one mask slot through its states: 0 empty, 1 pressed, 2 being dragged, 3 finished. A press
// on an existing mask deletes it instead of starting a new one.
int OverlayEditors::handleMaskMouse(unsigned msg, unsigned wParam, int lParam) {
  Lock l(overlayMutex);
  if (maskEditMode == 0 || !overlayViewKnown()) return 0;
  QPoint m = unpackMousePos(lParam);
  const int W = overlayWidth(), H = overlayHeight();
  if (maskIndex < 0 || maskIndex >= kMaxMasks) maskIndex = firstFreeMask();
  MaskRect& r = maskRects[maskIndex];
  const bool empty = r.state == 0 && r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0;

  // With every slot in use nothing new can be drawn, so the only action left is deleting, done on
  // button release.
  if (maskCount >= kMaxMasks) {
    if (msg == kWmLButtonUp) {
      maskHitRemove(m);
      maskIndex = firstFreeMask();
    }
    return 0;
  }
  if (msg == kWmMouseLeave) {
    if (empty) return 0;
    // The event's own position is not used for a leave; the last dragged corner stands in, so the
    // mask ends where the user last saw it.
    m = QPoint(r.x2, r.y2);
  }
  if (msg == kWmLButtonUp && empty) return 0;
  m.setX(std::max(0, std::min(W, m.x())));
  m.setY(std::max(0, std::min(H, m.y())));

  auto release = [&] {
    if (r.state == 2) {
      // Both sides must exceed 10 pixels. A drag from (20, 20) to (30, 60) is 10 wide and is
      // thrown away, which frees the slot.
      if (std::abs(r.x1 - r.x2) > 10 && std::abs(r.y1 - r.y2) > 10) {
        r.state = 3;
        maskIndex = firstFreeMask();
        ++maskCount;
      } else {
        resetMask(r);
      }
    }
  };
  switch (msg) {
    case kWmMouseMove:
      if (r.state == 1 || r.state == 2) {
        r.x2 = m.x();
        r.y2 = m.y();
        r.state = 2;
      }
      break;
    case kWmLButtonDown:
      if (maskHitRemove(m)) {
        resetMask(maskRects[maskIndex]);
      } else if (empty) {
        r.state = 1;
        r.x1 = r.x2 = m.x();
        r.y1 = r.y2 = m.y();
      }
      break;
    case kWmMouseLeave:
      if (maskHitRemove(m))
        resetMask(maskRects[maskIndex]);
      else
        release();
      break;
    case kWmLButtonUp:
      release();
      break;
    default:
      break;
  }
  return 0;
}

// Appends the finished masks to the text already in out as "x,y,w,h;" in picture pixels, so out
// must hold a terminated string on entry. In a 640 by 480 view of a 1920 by 1080 picture, a mask
// from (100, 40) to (200, 140) becomes "300,90,300,225;". It returns -1 if nothing was written.
int OverlayEditors::getMaskAreas(char* out, int outSize) {
  Lock l(overlayMutex);
  if (!out) return 0;
  if (outSize <= 0) return -1;
  int w = 0, h = 0;
  if (!maskPictureSize(&w, &h) || w <= 0 || h <= 0) return -1;
  const int W = overlayWidth(), H = overlayHeight();
  if (W <= 0 || H <= 0) return -1;
  size_t len = strnlen(out, static_cast<size_t>(outSize));
  if (len >= static_cast<size_t>(outSize)) return -1;  // not a terminated text
  bool wrote = false;
  for (const auto& r : maskRects) {
    if (r.state != 3) continue;
    char item[64];
    const int n = std::snprintf(item, sizeof item, "%d,%d,%d,%d;", std::min(r.x1, r.x2) * w / W,
                                std::min(r.y1, r.y2) * h / H, std::abs(r.x2 - r.x1) * w / W,
                                std::abs(r.y2 - r.y1) * h / H);
    // The extra byte is for the terminator. An item that does not fit is left out whole, and a
    // shorter one after it may still be added.
    if (n <= 0 || len + static_cast<size_t>(n) + 1 > static_cast<size_t>(outSize)) continue;
    std::memcpy(out + len, item, static_cast<size_t>(n) + 1);
    len += static_cast<size_t>(n);
    wrote = true;
  }
  return wrote ? 0 : -1;
}

// Turns maskText into finished masks, scaling picture pixels to the widget, the reverse of
// getMaskAreas: x = 300 in a 1920 wide picture lands at 100 in a 640 wide view. The caller must
// pass w and h above zero, as both are divisors.
bool OverlayEditors::applyMaskText(int w, int h) {
  // Without the view's size the masks cannot be placed: the text stays
  // pending and is applied once the view has its size (maskStrokes).
  if (!overlayViewKnown()) {
    maskTextState = -1;
    return false;
  }
  const int W = overlayWidth(), H = overlayHeight();
  maskTextState = 1;
  char copy[256];
  std::memcpy(copy, maskText, sizeof copy);
  copy[255] = 0;
  std::vector<std::string> tokens;
  std::string cur;
  for (const char* p = copy;; ++p) {
    if (*p == ',' || *p == ';' || *p == 0) {
      // Empty fields are dropped rather than read as 0, so a doubled comma shifts the values after
      // it. Parsing stops at 16 numbers, enough for four rectangles.
      if (!cur.empty()) tokens.push_back(cur.substr(0, 7));
      cur.clear();
      if (*p == 0 || tokens.size() >= 16) break;
    } else {
      cur.push_back(*p);
    }
  }
  for (int i = 0; i < maskTextCount; ++i) {
    auto tok = [&](int k) { return k < static_cast<int>(tokens.size()) ? std::atoi(tokens[k].c_str()) : 0; };
    const int x = tok(4 * i), y = tok(4 * i + 1), rw = tok(4 * i + 2), rh = tok(4 * i + 3);
    // Missing numbers read as 0, so a rectangle cut short in the text ends up here; its slot keeps
    // what it held.
    if (rw <= 10 || rh <= 10) continue;
    MaskRect& r = maskRects[i];
    const bool wasFinished = r.state == 3;
    r.x1 = static_cast<int>(static_cast<int64_t>(x) * W / w);
    r.x2 = r.x1 + static_cast<int>(static_cast<int64_t>(rw) * W / w);
    r.y1 = static_cast<int>(static_cast<int64_t>(y) * H / h);
    r.y2 = r.y1 + static_cast<int>(static_cast<int64_t>(rh) * H / h);
    r.state = 3;
    // Overwriting a finished mask must not count it twice, because maskCount decides when
    // handleMaskMouse treats the set as full.
    if (!wasFinished) ++maskCount;
    maskIndex = firstFreeMask();
  }
  return true;
}

int OverlayEditors::setMaskAreas(const char* text, int count) {
  Lock l(overlayMutex);
  // The count is used as an index limit into maskRects, hence the upper bound.
  if (!text || count > kMaxMasks) return -1;
  if (count < 0) count = 0;
  std::strncpy(maskText, text, sizeof maskText - 1);
  maskText[sizeof maskText - 1] = 0;
  maskTextCount = count;
  int w = 0, h = 0;
  if (!maskPictureSize(&w, &h) || w <= 0 || h <= 10) {
    // Returns -1, but the text is kept and maskStrokes tries it again, so this result does not
    // mean the masks are lost.
    maskTextState = -1;
    return -1;
  }
  return applyMaskText(w, h) ? 0 : -1;
}

// Not const, because it also applies waiting mask text and trims the rectangle being dragged.
// Outside edit mode 1 it returns before either, so waiting text stays waiting.
std::vector<OverlayStroke> OverlayEditors::maskStrokes() {
  Lock l(overlayMutex);
  std::vector<OverlayStroke> out;
  if (maskEditMode != 1) return out;
  int w = 0, h = 0;
  if (maskTextState == -1 && maskPictureSize(&w, &h) && w > 10 && h > 10) applyMaskText(w, h);
  const int W = overlayWidth(), H = overlayHeight();
  if (maskIndex < 0 || maskIndex >= kMaxMasks) maskIndex = firstFreeMask();
  MaskRect& r = maskRects[maskIndex];
  if (r.state == 2) {
    // References to whichever field holds the smaller or larger value, so trimming to the widget
    // writes back in place and keeps the drag direction.
    int& xl = r.x1 < r.x2 ? r.x1 : r.x2;
    int& xh = r.x1 < r.x2 ? r.x2 : r.x1;
    int& yl = r.y1 < r.y2 ? r.y1 : r.y2;
    int& yh = r.y1 < r.y2 ? r.y2 : r.y1;
    xl = std::max(1, xl);
    xh = std::min(W, xh);
    yl = std::max(1, yl);
    yh = std::min(H, yh);
  }
  if (r.state != 0) addBox(out, QPoint(r.x1, r.y1), QPoint(r.x2, r.y2), Qt::green, OverlayStroke::Mask);
  for (int i = 0; i < kMaxMasks; ++i) {
    if (maskRects[i].state != 3) continue;
    if (i == maskIndex && r.state != 0) continue;  // already drawn
    addBox(out, QPoint(maskRects[i].x1, maskRects[i].y1), QPoint(maskRects[i].x2, maskRects[i].y2), Qt::green,
           OverlayStroke::Mask);
  }
  return out;
}

// ---- motion grid ----------------------------------------------------------------------

int OverlayEditors::setMotionGrid(int cols, int rows, const char* cells) {
  Lock l(overlayMutex);
  if (cols <= 0 || rows <= 0 || cols > kMaxGridSide || rows > kMaxGridSide) return -1;
  motionGridCols = cols;
  motionGridRows = rows;
  // Reads at most one character more than the largest grid needs, so a text that is too long still
  // fails the later size comparison.
  motionGridCells = cells ? std::string(cells, strnlen(cells, static_cast<size_t>(kMaxGridSide) * kMaxGridSide + 1))
                          : std::string();
  return 0;
}

void OverlayEditors::getMotionGrid(char* out, int outSize) {
  Lock l(overlayMutex);
  if (!out || outSize < 1) return;
  // Copies the shortest of the stored text, the grid size and the space in out less one byte, so
  // the result is terminated even when cut.
  size_t n = std::min(motionGridCells.size(), static_cast<size_t>(motionGridCols) * motionGridRows);
  n = std::min(n, static_cast<size_t>(outSize - 1));
  std::memcpy(out, motionGridCells.data(), n);
  out[n] = 0;
}

void OverlayEditors::setMotionGridEnabled(int v) {
  Lock l(overlayMutex);
  motionGridEnabled = v != 0;
}

void OverlayEditors::burnGridInto(const YuvPlanes& picture) {
  // Held while the pixels are written, so a mouse edit cannot change the cells halfway through a
  // picture.
  Lock l(overlayMutex);
  if (!motionGridEnabled) return;
  burnMotionGrid(picture, motionGridCols, motionGridRows, motionGridCells);
}

// Gives the cell size and top offset in widget pixels; the column and row counts must be above
// zero. A 1920 by 1080 picture letterboxed in 640 by 480 is 360 high with 60 above it, so 18 rows
// are 20 pixels each.
void OverlayEditors::gridGeometry(double* cellW, double* cellH, double* top) const {
  const int W = overlayWidth(), H = overlayHeight();
  double ph = H, t = 0;
  if (gridLetterboxed()) {
    int w = 0, h = 0;
    if (gridSizeKnown(&w, &h) && w > 0) {
      ph = static_cast<double>(h) * W / w;
      t = (H - ph) / 2;
    }
  }
  *cellW = static_cast<double>(W) / motionGridCols;
  *cellH = ph / motionGridRows;
  *top = t;
}

// The left button paints '1' and the right button '0' over dragged cells, while a left click
// without a real drag flips one cell. Cells change only when the text length matches the grid.
void OverlayEditors::handleGridMouse(unsigned msg, unsigned wParam, int lParam) {
  Lock l(overlayMutex);
  const QPoint m = unpackMousePos(lParam);
  if (motionGridCols <= 0 || motionGridRows <= 0) return;
  const size_t cellCount = static_cast<size_t>(motionGridCols) * motionGridRows;
  double cw, ch, top;
  switch (msg) {
    case kWmLButtonDown:
    case kWmRButtonDown:
      gridDragStart = m;
      gridDragging = true;
      gridPaintValue = msg == kWmLButtonDown ? '1' : '0';
      return;
    case kWmMouseMove: {
      int w = 0, h = 0;
      if (!gridDragging || !gridSizeKnown(&w, &h) || w < 10 || h < 10) return;
      gridGeometry(&cw, &ch, &top);
      const int x0 = std::min(gridDragStart.x(), m.x()), x1 = std::max(gridDragStart.x(), m.x());
      const int y0 = std::min(gridDragStart.y(), m.y()), y1 = std::max(gridDragStart.y(), m.y());
      gridDragStart = QPoint(x0, y0);
      // Movement of half a cell or less in either direction paints nothing, so a slightly shaky
      // click is not taken for a drag.
      if (!(x1 - x0 > cw / 2 && y1 - y0 > ch / 2)) return;
      if (motionGridCells.size() != cellCount) return;
      for (int r = 0; r < motionGridRows; ++r)
        for (int c = 0; c < motionGridCols; ++c) {
          const int cx = static_cast<int>(c * cw + cw / 2), cy = static_cast<int>(top + r * ch + ch / 2);
          // A cell is painted once its centre lies strictly inside the dragged rectangle; touching
          // its edge is not enough.
          if (cx > x0 && cx < x1 && cy > y0 && cy < y1)
            motionGridCells[static_cast<size_t>(r) * motionGridCols + c] = gridPaintValue;
        }
      return;
    }
    case kWmLButtonUp: {
      // Cleared before the checks below, so that an early return cannot leave the drag running.
      gridDragging = false;
      int w = 0, h = 0;
      if (!motionGridEnabled || !gridSizeKnown(&w, &h) || w <= 9 || h < 10) return;
      gridGeometry(&cw, &ch, &top);
      // A release more than half a cell away in both directions belongs to a drag, whose painting
      // is done by the move events, so no cell is flipped.
      if (std::abs(m.x() - gridDragStart.x()) > cw / 2 && std::abs(m.y() - gridDragStart.y()) > ch / 2) return;
      if (motionGridCells.size() != cellCount) return;
      for (int r = 0; r < motionGridRows; ++r)
        for (int c = 0; c < motionGridCols; ++c) {
          const int x1 = static_cast<int>(c * cw), x2 = static_cast<int>((c + 1) * cw);
          const int y1 = static_cast<int>(top + r * ch), y2 = static_cast<int>(top + (r + 1) * ch);
          // The borders are excluded, so a click exactly on a grid line changes nothing.
          if (m.x() > x1 && m.x() < x2 && m.y() > y1 && m.y() < y2) {
            char& cell = motionGridCells[static_cast<size_t>(r) * motionGridCols + c];
            // Any character but '0' counts as set, as in burnMotionGrid, and turns into '0'.
            cell = cell == '0' ? '1' : '0';
            return;
          }
        }
      return;
    }
    case kWmRButtonUp:
      gridDragging = false;
      return;
    default:
      return;
  }
}

// ---- positioning rectangle ------------------------------------------------------------

void OverlayEditors::setLocateRectVisible(bool v) {
  Lock l(overlayMutex);
  locateRectVisible = v;
}
void OverlayEditors::setLocateStart(QMouseEvent* event) {
  if (!event) return;
  Lock l(overlayMutex);
  locateStart = event->pos();
}
void OverlayEditors::setLocateEnd(QMouseEvent* event) {
  if (!event) return;
  Lock l(overlayMutex);
  // The start is stored even while the box is hidden, the end only while it is shown.
  if (locateRectVisible) locateEnd = event->pos();
}
int OverlayEditors::clearLocateRect() {
  Lock l(overlayMutex);
  locateStart = locateEnd = QPoint();
  return 0;
}
void OverlayEditors::onMouseLeave(QMouseEvent*) {}

std::vector<OverlayStroke> OverlayEditors::locateStrokes() const {
  Lock l(overlayMutex);
  std::vector<OverlayStroke> out;
  // Both corners must be set, so clearLocateRect hides the box without touching its visible flag.
  if (!locateRectVisible || locateStart.isNull() || locateEnd.isNull()) return out;
  addBox(out, locateStart, locateEnd, Qt::green, OverlayStroke::Locate);
  return out;
}
