/*
 * Turns a split-screen number and a widget size into pane rectangles. layoutRects picks the
 * arrangement, with a helper for the square grids and one for each uneven split; a rectangle's
 * place in the vector is its pane's place on the page. Cells are computed in float and cut to int
 * only at the end, with one pixel left free on each side. computeCachedRects runs the same code
 * for the splits listed in cachedLayouts.
 */
#include "liveview/grid_layout.h"

#include <cmath>

namespace grid_layout {
namespace {

inline int trunc(float v) { return static_cast<int>(v); }

// For n = 4 at 800x600 a cell is 400x300, so panes are 398x298 at (1,1), (401,1), (1,301) and
// (401,301), row by row. n must be a perfect square, as side is both the row and the column count.
QVector<QRect> squareRects(int n, int width, int height) {
  QVector<QRect> rects;
  const float side = sqrtf(static_cast<float>(n));
  const float cw = static_cast<float>(width) / side;
  const float ch = static_cast<float>(height) / side;
  const int w = trunc(cw - 2.0f);
  const int h = trunc(ch - 2.0f);
  for (int r = 0; static_cast<float>(r) < side; ++r) {
    for (int c = 0; static_cast<float>(c) < side; ++c) {
      rects.append(QRect(trunc(static_cast<float>(c) * cw + 1.0f), trunc(static_cast<float>(r) * ch + 1.0f), w, h));
    }
  }
  return rects;
}

// One pane of 2x2 cells, two beside it, three below. At 900x600 the large one is 598x398 and the
// others are 298x198, starting at x 601 or y 401.
QVector<QRect> sixRects(int width, int height) {
  const float cw = static_cast<float>(width) / 3.0f;
  const float ch = static_cast<float>(height) / 3.0f;
  const int w = trunc(cw - 2.0f), h = trunc(ch - 2.0f);
  QVector<QRect> rects;
  rects.append(QRect(1, 1, trunc(2.0f * cw - 2.0f), trunc(2.0f * ch - 2.0f)));
  rects.append(QRect(trunc(2.0f * cw + 1.0f), 1, w, h));
  rects.append(QRect(trunc(2.0f * cw + 1.0f), trunc(ch + 1.0f), w, h));
  for (int c = 0; c < 3; ++c) {
    rects.append(QRect(trunc(static_cast<float>(c) * cw + 1.0f), trunc(2.0f * ch + 1.0f), w, h));
  }
  return rects;
}

// A 3x3-cell pane with three to its right and four below; at 800x600 it measures 598x448.
QVector<QRect> eightRects(int width, int height) {
  const float cw = 0.25f * static_cast<float>(width);
  const float ch = 0.25f * static_cast<float>(height);
  const int w = trunc(cw - 2.0f), h = trunc(ch - 2.0f);
  QVector<QRect> rects;
  rects.append(QRect(1, 1, trunc(3.0f * cw - 2.0f), trunc(3.0f * ch - 2.0f)));
  const int x = trunc(3.0f * cw + 1.0f);
  rects.append(QRect(x, 1, w, h));
  rects.append(QRect(x, trunc(ch + 1.0f), w, h));
  rects.append(QRect(x, trunc(2.0f * ch + 1.0f), w, h));
  for (int c = 0; c < 4; ++c) {
    rects.append(QRect(trunc(static_cast<float>(c) * cw + 1.0f), trunc(3.0f * ch + 1.0f), w, h));
  }
  return rects;
}

// Two half-width panes on top, then two rows of four; all three rows have the same height.
QVector<QRect> tenRects(int width, int height) {
  const float cw = 0.25f * static_cast<float>(width);
  const float ch = static_cast<float>(height) / 3.0f;
  const int w = trunc(cw - 2.0f), h = trunc(ch - 2.0f);
  QVector<QRect> rects;
  rects.append(QRect(1, 1, trunc(2.0f * cw - 2.0f), h));
  rects.append(QRect(trunc(2.0f * cw + 1.0f), 1, trunc(2.0f * cw - 2.0f), h));
  for (int r = 1; r <= 2; ++r) {
    for (int c = 0; c < 4; ++c) {
      rects.append(QRect(trunc(static_cast<float>(c) * cw + 1.0f), trunc(static_cast<float>(r) * ch + 1.0f), w, h));
    }
  }
  return rects;
}

QVector<QRect> thirteenRects(int width, int height) {
  const float cw = 0.25f * static_cast<float>(width);
  const float ch = 0.25f * static_cast<float>(height);
  const int w = trunc(cw - 2.0f), h = trunc(ch - 2.0f);
  QVector<QRect> rects;
  for (int c = 0; c < 4; ++c) rects.append(QRect(trunc(static_cast<float>(c) * cw + 1.0f), 1, w, h));
  rects.append(QRect(1, trunc(ch + 1.0f), w, h));
  // The sixth entry is the 2x2-cell centre pane; the twelve small ones run around it in reading
  // order.
  rects.append(QRect(trunc(cw + 1.0f), trunc(ch + 1.0f), trunc(2.0f * cw - 2.0f), trunc(2.0f * ch - 2.0f)));
  rects.append(QRect(trunc(3.0f * cw + 1.0f), trunc(ch + 1.0f), w, h));
  rects.append(QRect(1, trunc(2.0f * ch + 1.0f), w, h));
  rects.append(QRect(trunc(3.0f * cw + 1.0f), trunc(2.0f * ch + 1.0f), w, h));
  for (int c = 0; c < 4; ++c) {
    rects.append(QRect(trunc(static_cast<float>(c) * cw + 1.0f), trunc(3.0f * ch + 1.0f), w, h));
  }
  return rects;
}

}  // namespace

// Keep this list equal to the cases of layoutRects: a number accepted here but missing there would
// get an empty layout.
bool isValidScreenNumber(int n) {
  switch (n) {
    case 1: case 2: case 3: case 4: case 6: case 8: case 9: case 10:
    case 13: case 16: case 25: case 36: case 49: case 64:
      return true;
    default:
      return false;
  }
}

// Split 3 is two panes side by side, where split 2 stacks them, so the number is not the pane
// count here.
int panesPerPage(int screenNumber) { return screenNumber == 3 ? 2 : screenNumber; }

QVector<QRect> layoutRects(int n, int width, int height) {
  const float fw = static_cast<float>(width);
  const float fh = static_cast<float>(height);
  switch (n) {
    case 1:
      return {QRect(1, 1, width - 2, height - 2)};
    case 2: {
      const int h = trunc(0.5f * fh - 2.0f);
      return {QRect(1, 1, width - 2, h), QRect(1, trunc(0.5f * fh + 1.0f), width - 2, h)};
    }
    case 3: {
      const int w = trunc(0.5f * fw - 2.0f);
      return {QRect(1, 1, w, height - 2), QRect(trunc(0.5f * fw + 1.0f), 1, w, height - 2)};
    }
    case 4: case 9: case 16: case 25: case 36: case 49: case 64:
      return squareRects(n, width, height);
    case 6:
      return sixRects(width, height);
    case 8:
      return eightRects(width, height);
    case 10:
      return tenRects(width, height);
    case 13:
      return thirteenRects(width, height);
    default:
      return {};
  }
}

const QList<int>& cachedLayouts() {
  static const QList<int> layouts{4, 9, 16, 25, 36, 49, 64, 6, 8, 10, 13};
  return layouts;
}

// The rectangles hold for this width and height alone; another size needs a new map. Splits 1, 2
// and 3 are not in it.
QMap<int, QVector<QRect>> computeCachedRects(int width, int height) {
  QMap<int, QVector<QRect>> cache;
  for (int n : cachedLayouts()) cache.insert(n, layoutRects(n, width, height));
  return cache;
}

}  // namespace grid_layout
