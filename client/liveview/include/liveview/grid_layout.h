#pragma once
// Pane rectangles of the video grid's fourteen split layouts.
//
// A layout is named by its screen number: 1, 2 (two panes one above the
// other), 3 (two panes side by side), 4, 6, 8, 9, 10, 13, 16, 25, 36, 49 and
// 64. Cell sizes are single-precision values and every coordinate is formed as
// one float expression (product, then plus 1 or minus 2) and truncated toward
// zero once; each pane keeps one pixel free on every side of its cell. The
// source file is built without floating-point contraction so that no fused
// multiply-add changes a truncated pixel.
#include <QList>
#include <QMap>
#include <QRect>
#include <QVector>

namespace grid_layout {

// True for the fourteen screen numbers above.
bool isValidScreenNumber(int screenNumber);

// Panes per page of a layout: the screen number, 2 for screen number 3.
int panesPerPage(int screenNumber);

// The rectangles of a layout for a grid of width x height, in the order the
// page's indices take them; empty for a screen number without a layout.
QVector<QRect> layoutRects(int screenNumber, int width, int height);

// The grid layouts kept in the rectangle cache, in computation order:
// 4, 9, 16, 25, 36, 49, 64, 6, 8, 10, 13.
const QList<int>& cachedLayouts();

// The rectangle cache of the grid layouts for one size.
QMap<int, QVector<QRect>> computeCachedRects(int width, int height);

}  // namespace grid_layout
