#include "render/yuv_image.h"

#include <vector>

namespace {
inline uint8_t clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline QRgb pixelOf(int y, int rd, int gd, int bd) {
  return 0xFF000000u | (uint32_t(clamp255(y + rd)) << 16) | (uint32_t(clamp255(y - gd)) << 8) | clamp255(y + bd);
}
}  // namespace

QSize conversionSize(int w, int h, QSize placed) {
  if (w <= 0 || h <= 0) return QSize();
  if (placed.width() <= 0 || placed.height() <= 0 || placed.width() > w || placed.height() > h) return QSize(w, h);
  return placed;
}

QImage yuvToScaledImage(const FrameBuffer& p, QSize out) {
  if (!p.data) return QImage();
  const int64_t need = p.bytesNeededForImage();
  if (need < 0 || need > p.used || need > p.capacity) return QImage();
  const int w = p.width, h = p.height;
  out = conversionSize(w, h, out);
  const int ow = out.width(), oh = out.height();
  QImage image(ow, oh, QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  // Source column and chroma column of every output column.
  std::vector<int> xs(static_cast<size_t>(ow));
  for (int x = 0; x < ow; ++x) xs[static_cast<size_t>(x)] = static_cast<int>(int64_t(x) * w / ow);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(p.data);
  const int64_t luma = int64_t(w) * h;
  for (int j = 0; j < oh; ++j) {
    const int sy = static_cast<int>(int64_t(j) * h / oh);
    const uint8_t* yRow = src + int64_t(sy) * w;
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(j));
    if (p.format == 0) {
      const uint8_t* cRow = src + luma + int64_t(w) * (sy / 2);
      for (int x = 0; x < ow; ++x) {
        const int sx = xs[static_cast<size_t>(x)];
        const int c = sx & ~1;
        const int u = cRow[c], v = cRow[c + 1];
        line[x] = pixelOf(yRow[sx], ((v - 128) * 1436) >> 10, (352 * u + 731 * v - 138624) >> 10,
                          ((u - 128) * 1815) >> 10);
      }
    } else {
      const int cw = w / 2;
      const uint8_t* vRow = src + luma + int64_t(cw) * (sy / 2);
      const uint8_t* uRow = src + ((luma * 5) >> 2) + int64_t(cw) * (sy / 2);
      int lastC = -1, rd = 0, gd = 0, bd = 0;
      for (int x = 0; x < ow; ++x) {
        const int sx = xs[static_cast<size_t>(x)];
        const int c = sx >> 1;
        if (c != lastC) {
          const int u = uRow[c], v = vRow[c];
          rd = ((v - 128) * 1436) >> 10;
          gd = (352 * u + 731 * v - 138624) >> 10;
          bd = ((u - 128) * 1815) >> 10;
          lastC = c;
        }
        line[x] = pixelOf(yRow[sx], rd, gd, bd);
      }
    }
  }
  return image;
}
