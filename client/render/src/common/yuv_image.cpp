#include "render/yuv_image.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
inline uint8_t clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline QRgb pixelOf(int y, int rd, int gd, int bd) {
  return 0xFF000000u | (uint32_t(clamp255(y + rd)) << 16) | (uint32_t(clamp255(y - gd)) << 8) | clamp255(y + bd);
}

// The painting formula over n pixels whose luma and chroma were gathered.
void convertGathered(const uint8_t* ys, const uint8_t* us, const uint8_t* vs, int n, QRgb* out) {
  int i = 0;
#if defined(__SSE2__)
  // The same integer arithmetic: products summed in 32 bits by madd, the
  // shifts arithmetic, the clamp to 0..255 that of the saturating packs.
  const __m128i zero = _mm_setzero_si128();
  const __m128i kR = _mm_set1_epi32(1436), kB = _mm_set1_epi32(1815);
  const __m128i kG = _mm_set1_epi32((731 << 16) | 352), g0 = _mm_set1_epi32(138624);
  const __m128i c128 = _mm_set1_epi16(128);
  for (; i + 8 <= n; i += 8) {
    const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ys + i)), zero);
    const __m128i u = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(us + i)), zero);
    const __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(vs + i)), zero);
    const __m128i e = _mm_sub_epi16(v, c128), d = _mm_sub_epi16(u, c128);
    auto half = [&](__m128i yh, __m128i eh, __m128i dh, __m128i uvh) {
      const __m128i rd = _mm_srai_epi32(_mm_madd_epi16(eh, kR), 10);
      const __m128i gd = _mm_srai_epi32(_mm_sub_epi32(_mm_madd_epi16(uvh, kG), g0), 10);
      const __m128i bd = _mm_srai_epi32(_mm_madd_epi16(dh, kB), 10);
      struct { __m128i r, g, b; } c = {_mm_add_epi32(yh, rd), _mm_sub_epi32(yh, gd), _mm_add_epi32(yh, bd)};
      return c;
    };
    const auto lo = half(_mm_unpacklo_epi16(y, zero), _mm_unpacklo_epi16(e, zero), _mm_unpacklo_epi16(d, zero),
                         _mm_unpacklo_epi16(u, v));
    const auto hi = half(_mm_unpackhi_epi16(y, zero), _mm_unpackhi_epi16(e, zero), _mm_unpackhi_epi16(d, zero),
                         _mm_unpackhi_epi16(u, v));
    const __m128i r16 = _mm_packs_epi32(lo.r, hi.r), g16 = _mm_packs_epi32(lo.g, hi.g), b16 = _mm_packs_epi32(lo.b, hi.b);
    const __m128i r8 = _mm_packus_epi16(r16, r16), g8 = _mm_packus_epi16(g16, g16), b8 = _mm_packus_epi16(b16, b16);
    const __m128i bg = _mm_unpacklo_epi8(b8, g8);
    const __m128i ra = _mm_unpacklo_epi8(r8, _mm_set1_epi8(static_cast<char>(0xFF)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(bg, ra));
  }
#endif
  for (; i < n; ++i) {
    const int u = us[i], v = vs[i];
    out[i] = pixelOf(ys[i], ((v - 128) * 1436) >> 10, (352 * u + 731 * v - 138624) >> 10, ((u - 128) * 1815) >> 10);
  }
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
  // Source column and chroma offset of every output column; the luma and
  // chroma an output row reads are gathered, then converted in blocks.
  std::vector<int> xs(static_cast<size_t>(ow)), cs(static_cast<size_t>(ow));
  for (int x = 0; x < ow; ++x) {
    const int sx = static_cast<int>(int64_t(x) * w / ow);
    xs[static_cast<size_t>(x)] = sx;
    cs[static_cast<size_t>(x)] = p.format == 0 ? (sx & ~1) : (sx >> 1);
  }
  std::vector<uint8_t> gathered(static_cast<size_t>(ow) * 3);
  uint8_t* ys = gathered.data();
  uint8_t* us = ys + ow;
  uint8_t* vs = us + ow;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(p.data);
  const int64_t luma = int64_t(w) * h;
  for (int j = 0; j < oh; ++j) {
    const int sy = static_cast<int>(int64_t(j) * h / oh);
    const uint8_t* yRow = src + int64_t(sy) * w;
    if (p.format == 0) {
      const uint8_t* cRow = src + luma + int64_t(w) * (sy / 2);
      for (int x = 0; x < ow; ++x) {
        const int c = cs[static_cast<size_t>(x)];
        ys[x] = yRow[xs[static_cast<size_t>(x)]];
        us[x] = cRow[c];
        vs[x] = cRow[c + 1];
      }
    } else {
      const int cw = w / 2;
      const uint8_t* vRow = src + luma + int64_t(cw) * (sy / 2);
      const uint8_t* uRow = src + ((luma * 5) >> 2) + int64_t(cw) * (sy / 2);
      for (int x = 0; x < ow; ++x) {
        const int c = cs[static_cast<size_t>(x)];
        ys[x] = yRow[xs[static_cast<size_t>(x)]];
        us[x] = uRow[c];
        vs[x] = vRow[c];
      }
    }
    convertGathered(ys, us, vs, ow, reinterpret_cast<QRgb*>(image.scanLine(j)));
  }
  return image;
}
