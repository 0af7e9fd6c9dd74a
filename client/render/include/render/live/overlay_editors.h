#pragma once
// The overlay editors both live renderers carry (OpenglRender and D3DRender):
//  - five shape editors for the analysis pages: the region polygon (up to 8
//    corners), the cross line with direction arrows, the 16:9 face and plate
//    areas and the parabola polygon (up to 4 corners);
//  - up to four privacy-mask rectangles, exchanged as "%d,%d,%d,%d;" text in
//    picture pixels;
//  - the motion-detection grid ('0' / '1' per block, row by row), edited with
//    the mouse and burnt into the picture;
//  - the green positioning rectangle of 3D positioning.
//
// Shape points are widget pixels with the origin at the top left; (0, 0)
// means "not set". The configuration pages read the members directly and
// scale them by the widget's size. Masks and the grid are edited through
// Windows-style mouse messages (the preview views pass them in).
//
// The editors run on the GUI thread. The Direct3D renderer reads them while it
// draws on a decoder thread, so every operation takes overlayMutex; readers on
// other threads take it too.
#include <QColor>
#include <QPoint>
#include <QPolygonF>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class QMouseEvent;

// Mouse message numbers of the mask and grid editors.
constexpr unsigned kWmMouseMove = 0x200;
constexpr unsigned kWmLButtonDown = 0x201;
constexpr unsigned kWmLButtonUp = 0x202;
constexpr unsigned kWmRButtonDown = 0x204;
constexpr unsigned kWmRButtonUp = 0x205;
constexpr unsigned kWmMouseLeave = 0x2A3;
// x in the low 16 bits, y in the high 16 bits, each signed.
inline int packMousePos(int x, int y) {
  return static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                          static_cast<uint16_t>(x));
}
inline QPoint unpackMousePos(int lParam) {
  return QPoint(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF));
}

// The segment crossing test of the polygon editors (floating point).
bool segmentsCross(const QPoint& p1, const QPoint& p2, const QPoint& p3, const QPoint& p4);

// Where a motion grid is burnt: a 4:2:0 picture as three planes or as luma
// plus one interleaved U/V plane.
struct YuvPlanes {
  uint8_t* y = nullptr;
  int yPitch = 0;
  uint8_t* u = nullptr;  // U plane, or the interleaved U/V plane
  int uPitch = 0;
  uint8_t* v = nullptr;  // V plane; null when interleaved
  int vPitch = 0;
  bool interleaved = false;
  int width = 0, height = 0;
};
// Outlines every cell whose character is not '0' with 2-pixel blue lines.
// Nothing happens unless the picture is at least 10 x 10, cols and rows are
// positive and cells holds exactly cols x rows characters.
void burnMotionGrid(const YuvPlanes& picture, int cols, int rows, const std::string& cells);
// The outline colour: blue (0x0000FF00 as R, G, B in bits 24-31, 16-23, 8-15)
// in BT.601, truncated.
void motionGridColour(int* y, int* cb, int* cr);

// One line to draw: a polyline in widget pixels.
struct OverlayStroke {
  enum Kind { Shape, Mask, Locate };
  QPolygonF points;
  QColor color;
  Kind kind = Shape;
};

class OverlayEditors {
 public:
  static constexpr int kMaxRegionPoints = 8;
  static constexpr int kMaxParabolaPoints = 4;
  static constexpr int kMaxMasks = 4;
  static constexpr int kMaxGridSide = 256;
  static const QColor kFinishedColour;  // orange (236, 108, 0)
  static const QColor kDrawingColour;   // yellow

  OverlayEditors();
  virtual ~OverlayEditors();

  // ---- shapes -------------------------------------------------------------------
  int setRegionVisible(int v);
  int setRegionEditable(int v);
  void setRegionFullFrame(bool v);
  void setRegionMaxPoints(int n);
  void clearRegion();
  void setDefaultRegion();
  int setCrossLineVisible(int v);
  int setCrossLineEditable(int v);
  void setCrossLineDirection(int flag);
  void clearCrossLine();
  void setDefaultCrossLine();
  int setFaceAreaVisible(int v);
  int setFaceAreaEditable(int v);
  void clearFaceArea();
  void setDefaultFaceArea();
  int setPlateAreaVisible(int v);
  int setPlateAreaEditable(int v);
  void clearPlateArea();
  void setDefaultPlateArea();
  int setParabolaAreaVisible(int v);
  int setParabolaAreaEditable(int v);
  void setParabolaMaxPoints(int n);
  void clearParabolaArea();
  void setDefaultParabolaArea();
  void trackOverlayMouse(QMouseEvent* event);

  // The mouse handling of the shapes, for the renderers' event handlers.
  void overlayLeftPress(const QPoint& m);
  void overlayRightPress();
  void overlayDoubleClick();
  void overlayMouseMove(const QPoint& m);

  bool anyShapeVisible() const;
  // The lines of every visible shape, in drawing order.
  std::vector<OverlayStroke> shapeStrokes() const;

  // ---- privacy masks ------------------------------------------------------------
  int setMaskEditMode(int mode);
  int clearMaskAreas();
  int handleMaskMouse(unsigned msg, unsigned wParam, int lParam);
  // Appends "%d,%d,%d,%d;" (picture pixels) for every finished rectangle to the
  // zero-terminated text in out, never writing past outSize bytes (a
  // rectangle that does not fit is left out). 0 when at least one was
  // written; -1 when none, or when the picture size is unknown; null out: 0.
  int getMaskAreas(char* out, int outSize);
  int setMaskAreas(const char* text, int count);
  // The rectangles to draw (the one being drawn first, then the finished
  // ones); applies a waiting mask text first when the picture size is known.
  std::vector<OverlayStroke> maskStrokes();

  // ---- motion grid ----------------------------------------------------------------
  // Stores the grid; cols and rows must be 1 to kMaxGridSide, else nothing is
  // stored and -1 is returned. A null text stores an empty one.
  int setMotionGrid(int cols, int rows, const char* cells);
  // Copies at most cols x rows characters and a terminating zero, never more
  // than outSize bytes; a null out or a size below 1 does nothing.
  void getMotionGrid(char* out, int outSize);
  void setMotionGridEnabled(int v);
  void handleGridMouse(unsigned msg, unsigned wParam, int lParam);
  // Burns the grid into a picture when enabled.
  void burnGridInto(const YuvPlanes& picture);

  // ---- positioning rectangle -------------------------------------------------------
  void setLocateRectVisible(bool v);
  void setLocateStart(QMouseEvent* event);
  void setLocateEnd(QMouseEvent* event);
  int clearLocateRect();
  void onMouseLeave(QMouseEvent* event);
  // The rectangle when visible with both corners set, else an empty list.
  std::vector<OverlayStroke> locateStrokes() const;

  // ---- state (read by the pages; GUI thread) -------------------------------------------
  int regionVisible = 0;
  bool regionEditable = false;
  bool regionFullFrame = false;
  bool regionClosed = false;
  QPoint regionPoints[kMaxRegionPoints];
  QPoint regionCursor;
  int regionMaxPoints = kMaxRegionPoints;  // the page sets its own limit

  int crossLineVisible = 0;
  bool crossLineEditable = false;
  QPoint crossLineStart, crossLineCursor, crossLineEnd;
  bool crossLineDirection = true;

  bool faceAreaVisible = false, faceAreaEditable = false;
  QPoint faceAreaStart, faceAreaCursor, faceAreaEnd;
  bool plateAreaVisible = false, plateAreaEditable = false;
  QPoint plateAreaStart, plateAreaCursor, plateAreaEnd;

  bool parabolaVisible = false, parabolaEditable = false;
  int parabolaMaxPoints = kMaxParabolaPoints;
  QPoint parabolaPoints[kMaxParabolaPoints];
  QPoint parabolaCursor;

  struct MaskRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int state = 0;  // 0 empty, 1 pressed, 2 dragging, 3 finished
  };
  MaskRect maskRects[kMaxMasks];
  int maskEditMode = 0;
  int maskIndex = 0;
  int maskCount = 0;
  char maskText[256] = {};
  int maskTextCount = 0;
  int maskTextState = 0;  // -1 waits for a picture size, 1 applied

  bool motionGridEnabled = false;
  std::string motionGridCells;
  int motionGridCols = 1, motionGridRows = 1;
  bool gridDragging = false;
  char gridPaintValue = '0';
  QPoint gridDragStart;

  bool locateRectVisible = false;
  QPoint locateStart, locateEnd;

  mutable std::recursive_mutex overlayMutex;

 protected:
  // The widget size.
  virtual int overlayWidth() const = 0;
  virtual int overlayHeight() const = 0;
  // A click that no active editor takes selects the pane.
  virtual void overlaySelect() = 0;
  virtual void overlayRepaint() {}
  // The picture size the masks are converted with; false while unknown.
  virtual bool maskPictureSize(int* w, int* h) const = 0;
  // Whether the view has a size yet (masks are refused before).
  virtual bool overlayViewKnown() const = 0;
  // Grid geometry: the OpenGL view takes the picture to span the widget's
  // width, centred vertically; the Direct3D view takes the whole widget.
  virtual bool gridLetterboxed() const = 0;
  // The size the grid drag needs (the picture's on OpenGL, the widget's on Direct3D).
  virtual bool gridSizeKnown(int* w, int* h) const = 0;

 private:
  int firstFreeMask() const;
  bool maskHitRemove(const QPoint& m);
  void resetMask(MaskRect& r);
  bool applyMaskText(int picW, int picH);
  void gridGeometry(double* cellW, double* cellH, double* top) const;
  bool polygonAccepts(const QPoint* pts, int n, const QPoint& m) const;
  void addArrow(std::vector<OverlayStroke>& out, const QPoint& p1, const QPoint& p2, const QColor& c,
                bool both) const;
};
