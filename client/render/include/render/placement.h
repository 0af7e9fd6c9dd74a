#pragma once
// Where a picture of w x h goes in a view, for the five display modes:
//   0, 2  natural size, centred (cut to the view when larger)
//   1     fitted with its proportions and a one-pixel margin
//   3     paved: stretched over the whole view
//   4     fitted, scaled by a zoom factor and moved by an offset
// W and H are the view size as the renderer keeps it (the OpenGL views keep
// the widget size minus one). Values are computed in floating point and
// truncated, as the views always did.
#include <QRect>

struct Placement {
  bool placed = false;  // false for modes outside 0..4 (nothing changes)
  int x = 0, y = 0, width = 0, height = 0;
  QRect rect() const { return QRect(x, y, width, height); }
};

// The OpenGL views (viewport and viewRect).
Placement placePicture(int mode, int W, int H, int w, int h, float zoomScale = 1.0f, int offsetX = 0,
                       int offsetY = 0);

// The Direct3D views: the rectangle inside the back buffer (the picture's
// size, later stretched over the whole window) that keeps the picture's look.
struct BackBufferRect {
  bool placed = false;
  long left = 0, top = 0, right = 0, bottom = 0;
};
BackBufferRect placeInBackBuffer(int mode, int W, int H, int w, int h, float zoomScale = 1.0f);
