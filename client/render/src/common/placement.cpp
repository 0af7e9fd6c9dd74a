/*
 * Works out where a w by h picture goes in a W by H area for a numeric mode: centred at its own
 * size, fitted with its proportions kept, or stretched over everything. One function returns a
 * corner and a size, the other returns edges, with fitted modes converted to picture pixels.
 * Non-positive sizes and unknown modes give a default-constructed result.
 */
#include "render/placement.h"

#include <algorithm>

Placement placePicture(int mode, int W, int H, int w, int h, float zoomScale, int offsetX, int offsetY) {
  Placement p;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return p;
  switch (mode) {
    case 0:
    case 2: {
      const int x = W > w ? (W - w) / 2 : 0;
      const int y = H > h ? (H - h) / 2 : 0;
      // A picture larger than the area starts at 0 and is cut to it: W 800 with w 1000 gives x 0,
      // width 800; w 600 gives x 100, width 600.
      p = {true, x, y, x + w > W ? W : w, y + h > H ? H : h};
      return p;
    }
    case 1:
    case 4: {
      const float s = std::min(static_cast<float>(W) / w, static_cast<float>(H) / h);
      const float sw = w * s, sh = h * s;
      float x = 0, y = 0;
      if (W / sw > H / sh)
        x = (W - sw) * 0.5f;
      else
        y = (H - sh) * 0.5f;
      // An 800 by 600 area and a 1600 by 900 picture give s 0.5 and y 75; the one-pixel inset
      // makes that 1, 76, 798, 448.
      if (mode == 1) {
        p = {true, static_cast<int>(x + 1), static_cast<int>(y + 1), static_cast<int>(sw - 2),
             static_cast<int>(sh - 2)};
      } else {
        p = {true, static_cast<int>(offsetX + x), static_cast<int>(offsetY + y), static_cast<int>(zoomScale * sw),
             static_cast<int>(zoomScale * sh)};
      }
      return p;
    }
    case 3:
      p = {true, 0, 0, W, H};
      return p;
    default:
      return p;
  }
}

BackBufferRect placeInBackBuffer(int mode, int W, int H, int w, int h, float zoomScale) {
  BackBufferRect r;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return r;
  const double rx = static_cast<double>(W) / w, ry = static_cast<double>(H) / h;
  const double s = std::min(rx, ry);
  switch (mode) {
    case 0:
    case 2: {
      const long x = W > w ? (W - w) / 2 : 0;
      const long y = H > h ? (H - h) / 2 : 0;
      r = {true, x, y, x + (w + x > W ? W : w), y + (h + y > H ? H : h)};
      return r;
    }
    case 1:
    case 4: {
      double left = 0, top = 0;
      // Dividing by rx or ry turns area pixels into picture pixels: for that same example the
      // 75-pixel bar becomes a top of 112.5, cut to 112.
      if (rx > ry)
        left = (W - w * s) / rx / 2;
      else
        top = (H - h * s) / ry / 2;
      const double scale = mode == 4 ? zoomScale : 1.0;
      r.placed = true;
      r.left = static_cast<long>(left);
      r.top = static_cast<long>(top);
      r.right = static_cast<long>(left + scale * w * s / rx);
      r.bottom = static_cast<long>(top + scale * h * s / ry);
      return r;
    }
    case 3:
      r = {true, 0, 0, w, h};
      return r;
    default:
      return r;
  }
}
