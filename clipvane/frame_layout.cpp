/*
 * Computes pixel rectangles from plain numbers; it touches no widget and keeps no state. One unit
 * u, taken from the screen width, scales the start-up size and the widget map, while the resize
 * zones depend on the window size alone. The zone numbers ResizedGeometry takes are the indexes of
 * the ResizeZones array, so the two must change together.
 */
#include "frame_layout.h"

#include <algorithm>

namespace frame {

// 2560 / 128 gives 20; a width of 1366 would give 10 and is raised to 15.
int Unit(int availableWidth) { return std::max(15, availableWidth / 128); }

QSize StartupSize(int u) {
  const int w0 = 42 * u + 30;
  // Layout takes 17u + 35 off the height for the preview, which leaves it 0.625 of its width plus
  // 5. For u = 15, w0 is 660, h0 is int(701.25) = 701 and the preview is 650 x 411.
  const int h0 = int(0.625 * (w0 - 10) + (u + 10) + 25 + 16 * u + 5);
  return QSize(w0, h0);
}

QMap<QString, QRect> Layout(int W, int H, int u, bool dual) {
  QMap<QString, QRect> m;
  const int P = std::max(660, 40 * u + 40);
  const int X0 = (W - P) / 2;
  const int XL = X0 + 10;
  const int XR = W - X0 - 6 * u - 10;
  const int L = std::min(18 * u, W - 22 * u - 40);
  const int D = std::min(14 * u - 20, W - 20 * u - 60);
  // Top of control row k, measured from the bottom edge. Rows are 2u apart and rowH leaves 5
  // pixels between them: with H = 701 and u = 15, R(0) is 451 and R(7) is 661.
  auto R = [&](int k) { return H - (16 - 2 * k) * u - 10; };
  const int rowH = 2 * u - 5;
  m["m_btn_close"] = QRect(W - u - 5, 5, u, u);
  m["m_btn_maximize"] = QRect(W - 2 * u - 10, 5, u, u);
  m["m_btn_minimize"] = QRect(W - 3 * u - 15, 5, u, u);
  m["m_btn_systemConfig"] = QRect(W - 4 * u - 20, 5, u, u);
  m["m_btn_help"] = QRect(W - 5 * u - 25, 5, u, u);
  m["m_lb_titleIco"] = QRect(5, 5, u, u);
  m["m_lb_title"] = QRect(u + 10, 5, 14 * u, u);
  m["VideoWnd"] = QRect(5, u + 15, W - 10, H - 17 * u - 35);
  const int bw = int(2 * u * 1.5);
  if (dual) {
    m["m_btn_SwitchGunChannel"] = QRect(XL, R(0), bw, 2 * u);
    m["m_btn_SwitchBallChannel"] = QRect(XL + bw + 5, R(0), bw, 2 * u);
  }
  // The channel buttons take row 0, so the calendar then starts one row lower and is 2u shorter;
  // its bottom stays 10 pixels above the window's.
  const int calTop = dual ? R(1) : R(0);
  m["m_calendar"] = QRect(XL, calTop, 16 * u, (H - 11) - calTop + 1);
  m["label_videoDataDisc"] = QRect(XR - L - 10, R(1) - 2 * u - 5, L, rowH);
  m["comboBox_Device"] = QRect(XR - L - 10, R(1), L, rowH);
  m["m_btn_VideoFilePath"] = QRect(XR, R(1), 6 * u, rowH);
  m["m_lb_tips"] = QRect(XR - L - 10, R(2), L, rowH);
  m["pushButton_startLoading"] = QRect(XR, R(2), 6 * u, rowH);
  m["m_le_ExportSavePath"] = QRect(XR - L - 10, R(3), L, rowH);
  m["m_btn_ExportSavePath"] = QRect(XR, R(3), 6 * u, rowH);
  m["m_dt_StartTime"] = QRect(XR - 4 * u - 30 - D, R(4), D, rowH);
  m["m_lb_StartTime"] = QRect(XR - 4 * u - 20, R(4), 4 * u + 10, rowH);
  m["m_btn_Clip"] = QRect(XR, R(4), 6 * u, rowH);
  m["m_dt_EndTime"] = QRect(XR - 4 * u - 30 - D, R(5), D, rowH);
  m["m_lb_EndTime"] = QRect(XR - 4 * u - 20, R(5), 4 * u + 10, rowH);
  m["m_lb_clipTip"] = QRect(XR, R(5), 6 * u, rowH);
  m["m_pb_ExportProgress"] = QRect(XR - L - 10, R(6), L, rowH);
  m["m_btn_StartExport"] = QRect(XR, R(6), 6 * u, 4 * u);
  m["m_lb_ErrorMessageArea"] = QRect(XR - L - 10, R(7), L, 2 * u);
  return m;
}

std::array<QRect, 8> ResizeZones(int W, int H) {
  auto r = [](int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); };
  return {r(0, 5, 4, H - 6),          r(W - 5, 5, W - 1, H - 6), r(5, 0, W - 6, 4),
          r(5, H - 5, W - 6, H - 1),  r(0, 0, 4, 4),             r(0, H - 5, 4, H - 1),
          r(W - 5, 0, W - 1, 4),      r(W - 5, H - 5, W - 1, H - 1)};
}

// For the left and top edges dx and dy count from cur, for the right and bottom edges from normal.
QRect ResizedGeometry(int zone, const QRect& normal, const QRect& cur, int dx, int dy) {
  const int x = cur.x(), y = cur.y(), W = cur.width(), H = cur.height();
  switch (zone) {
    case 0:
      return W - dx >= kMinWidth ? QRect(x + dx, normal.y(), W - dx, normal.height()) : cur;
    case 1:
      return normal.width() + dx >= kMinWidth ? QRect(normal.x(), normal.y(), normal.width() + dx, H) : cur;
    case 2:
      return H - dy >= kMinHeight ? QRect(normal.x(), y + dy, normal.width(), H - dy) : cur;
    case 3:
      return normal.height() + dy >= kMinHeight ? QRect(normal.x(), normal.y(), normal.width(), normal.height() + dy)
                                                : cur;
    default:
      break;
  }
  // Corners: each axis on its own; a too small axis keeps its normal size.
  int nx = x, nw = W, ny = y, nh = H;
  bool wOk, hOk;
  if (zone == 4 || zone == 5) {
    nw = W - dx;
    nx = x + dx;
  } else {
    nw = normal.width() + dx;
  }
  if (zone == 4 || zone == 6) {
    nh = H - dy;
    ny = y + dy;
  } else {
    nh = normal.height() + dy;
  }
  // Zone 7 with normal 800 x 700, dx = -200 and dy = 20: 600 is below 660, so the width stays 800
  // while the height becomes 720.
  wOk = nw >= kMinWidth;
  hOk = nh >= kMinHeight;
  if (!wOk && !hOk) return cur;
  if (!wOk) {
    nw = normal.width();
    nx = x;
  }
  if (!hOk) {
    nh = normal.height();
    ny = y;
  }
  return QRect(nx, ny, nw, nh);
}

}  // namespace frame
