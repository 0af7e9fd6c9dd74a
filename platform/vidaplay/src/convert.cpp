// YUV 4:2:0 to RGB converters (BT.601, limited range), as the record tool's
// preview and snapshots use them. Even sizes go through libswscale; odd sizes,
// whose chroma planes the callers pack with truncated halves, are converted
// here pixel by pixel.
#include <cstdint>
#include <cstring>

#include "vidaplay/media_params.h"
#include "vidaplay/vidaplay.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// Owns one scaler context and frees it when its thread ends, as the only instance is thread_local.
struct SwsHolder {
  SwsContext *ctx = nullptr;
  ~SwsHolder() { sws_freeContext(ctx); }
};

inline uint8_t clip8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Fixed-point conversion with factors scaled by 256; adding 128 rounds before the shift. With
// neutral chroma, y = 16 gives 0 and y = 235 gives (65262 + 128) >> 8 = 255. Chroma can push
// results out of range, hence the clipping.
inline void yuvToRgb(int y, int u, int v, uint8_t *out) {
  int c = 298 * (y - 16);
  int d = u - 128;
  int e = v - 128;
  out[0] = clip8((c + 409 * e + 128) >> 8);
  out[1] = clip8((c - 100 * d - 208 * e + 128) >> 8);
  out[2] = clip8((c + 516 * d + 128) >> 8);
}

// Planes: Y with yPitch; chroma either separate U/V or interleaved UV (v == nullptr).
void convertManual(int w, int h, const uint8_t *y, int yPitch, const uint8_t *u, int uPitch, const uint8_t *v,
                   int vPitch, uint8_t *rgb, int bytesPerPixel) {
  // Chroma sizes round down but never below 1. At width 5 there are 2 chroma columns, so x = 4
  // would pick column 2 and is held at column 1; the last odd row is handled the same way.
  const int cw = w / 2 > 0 ? w / 2 : 1;
  const int ch = h / 2 > 0 ? h / 2 : 1;
  for (int row = 0; row < h; ++row) {
    int crow = row / 2 < ch ? row / 2 : ch - 1;
    const uint8_t *yl = y + static_cast<size_t>(row) * yPitch;
    const uint8_t *ul = u + static_cast<size_t>(crow) * uPitch;
    const uint8_t *vl = v ? v + static_cast<size_t>(crow) * vPitch : nullptr;
    uint8_t *out = rgb + static_cast<size_t>(row) * w * bytesPerPixel;
    for (int x = 0; x < w; ++x) {
      int cx = x / 2 < cw ? x / 2 : cw - 1;
      int uu, vv;
      if (vl) {
        uu = ul[cx];
        vv = vl[cx];
      } else {
        uu = ul[2 * cx];
        vv = ul[2 * cx + 1];
      }
      yuvToRgb(yl[x], uu, vv, out);
      if (bytesPerPixel == 4) out[3] = 255;
      out += bytesPerPixel;
    }
  }
}

bool convertSws(int w, int h, const uint8_t *y, int yPitch, const uint8_t *u, int uPitch, const uint8_t *v,
                int vPitch, uint8_t *rgb, int bytesPerPixel) {
  static thread_local SwsHolder holder;
  AVPixelFormat src = v ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_NV12;
  AVPixelFormat dst = bytesPerPixel == 4 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
  // Reuses the context while size and formats stay the same and replaces it otherwise. Being per
  // thread, it needs no lock.
  holder.ctx = sws_getCachedContext(holder.ctx, w, h, src, w, h, dst, SWS_POINT, nullptr, nullptr, nullptr);
  if (!holder.ctx) return false;
  const uint8_t *srcData[4] = {y, u, v, nullptr};
  int srcStride[4] = {yPitch, uPitch, v ? vPitch : 0, 0};
  uint8_t *dstData[4] = {rgb, nullptr, nullptr, nullptr};
  int dstStride[4] = {w * bytesPerPixel, 0, 0, 0};
  return sws_scale(holder.ctx, srcData, srcStride, 0, h, dstData, dstStride) == h;
}

int convert(int w, int h, const uint8_t *y, int yPitch, const uint8_t *u, int uPitch, const uint8_t *v, int vPitch,
            uint8_t *rgb, int bytesPerPixel) {
  // Widths below 8 also take the manual path, as does a picture the scaler fails on, so this
  // function has no failure result.
  if ((w % 2) == 0 && (h % 2) == 0 && w >= 8) {
    if (convertSws(w, h, y, yPitch, u, uPitch, v, vPitch, rgb, bytesPerPixel)) return VP_OK;
  }
  convertManual(w, h, y, yPitch, u, uPitch, v, vPitch, rgb, bytesPerPixel);
  return VP_OK;
}

bool sizeOk(int w, int h) {
  return w > 0 && h > 0 && w <= vidaplay::kMaxPictureSide && h <= vidaplay::kMaxPictureSide;
}

}  // namespace

// Expects a packed luma plane followed by U/V pairs, and writes width * 3 bytes per row without
// padding.
extern "C" int VP_ConvertToRGB24(int width, int height, const void *yuv, void *rgb) {
  if (!yuv || !rgb || !sizeOk(width, height)) return VP_ERR_PARAM;
  const uint8_t *y = static_cast<const uint8_t *>(yuv);
  const uint8_t *uv = y + static_cast<size_t>(width) * height;
  // The interleaved plane holds width / 2 pairs per row.
  int uvPitch = (width / 2) * 2;
  // Width 1 still has one chroma pair, while width 5 has two and a pitch of 4.
  if (uvPitch == 0) uvPitch = 2;
  return convert(width, height, y, width, uv, uvPitch, nullptr, 0, static_cast<uint8_t *>(rgb), 3);
}

// lineSize needs three entries: the pitches of Y, U and V, or of Y and the interleaved plane with
// a zero third entry. Output rows are packed at 3 or 4 bytes per pixel, whatever the input
// pitches.
extern "C" int VP_ConvertToRGBEx(int width, int height, const int *lineSize, const void *yuv, void *rgb, int bits) {
  if (!lineSize || !yuv || !rgb || !sizeOk(width, height)) return VP_ERR_PARAM;
  if (bits != 24 && bits != 32) return VP_ERR_PARAM;
  const int bpp = bits / 8;
  const int l0 = lineSize[0], l1 = lineSize[1], l2 = lineSize[2];
  const int half = width / 2 > 0 ? width / 2 : 1;
  // The pitches are checked before they are used to find the later planes; the buffer's own length
  // is not known here, so the caller must supply complete planes.
  if (l0 < width || l0 > 4 * vidaplay::kMaxPictureSide) return VP_ERR_PARAM;
  const uint8_t *y = static_cast<const uint8_t *>(yuv);
  const uint8_t *afterY = y + static_cast<size_t>(l0) * height;
  if (l2 == 0) {
    // Luma followed by one interleaved U/V plane.
    if (l1 < 2 * half || l1 > 4 * vidaplay::kMaxPictureSide) return VP_ERR_PARAM;
    return convert(width, height, y, l0, afterY, l1, nullptr, 0, static_cast<uint8_t *>(rgb), bpp);
  }
  if (l1 < half || l2 < half || l1 > 4 * vidaplay::kMaxPictureSide || l2 > 4 * vidaplay::kMaxPictureSide)
    return VP_ERR_PARAM;
  const int chromaRows = height / 2 > 0 ? height / 2 : 1;
  // V comes before U in memory, though lineSize lists U first. For a 4x4 picture with pitches 4,
  // 2, 2, Y takes bytes 0 to 15, V starts at 16 and U at 16 + 2 * 2 = 20.
  const uint8_t *v = afterY;                                       // plane 2
  const uint8_t *u = v + static_cast<size_t>(l2) * chromaRows;     // plane 1
  return convert(width, height, y, l0, u, l1, v, l2, static_cast<uint8_t *>(rgb), bpp);
}
