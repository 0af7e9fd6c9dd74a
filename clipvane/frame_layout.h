#pragma once
// The main window's frame arithmetic: the unit taken from the screen, the
// start-up size, the scaled place of every widget and the resize zones.
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>

namespace frame {

// u = max(15, availableWidth / 128).
int Unit(int availableWidth);
// 42u + 30 wide; 0.625 (W0 - 10) + (u + 10) + 25 + 16u + 5 high.
QSize StartupSize(int u);
// Smallest size a resize may reach.
constexpr int kMinWidth = 660;
constexpr int kMinHeight = 671;

// Widget object name -> rectangle for a window of W x H ("VideoWnd" for the
// preview). The channel buttons are present only when dual is set.
QMap<QString, QRect> Layout(int W, int H, int u, bool dual);

// The eight edge and corner zones (left, right, top, bottom, top-left,
// bottom-left, top-right, bottom-right), inclusive corners.
std::array<QRect, 8> ResizeZones(int W, int H);

// The window rectangle after a drag in `zone` by dx, dy from the geometry at
// the press (normal) and the current one (cur). Returns cur when the move
// would make the window too small.
QRect ResizedGeometry(int zone, const QRect& normal, const QRect& cur, int dx, int dy);

}  // namespace frame
