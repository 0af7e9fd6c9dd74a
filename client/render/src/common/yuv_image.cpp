#include "render/yuv_image.h"

#include <vector>

#include "d3d9/pixel_mix.h"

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
// out[i] = (a[i] * (256 - w) + b[i] * w + 128) >> 8 for n bytes, w in 0..256
// (the sums stay below 65536: 16-bit lanes hold them exactly).
void mixRows(const uint8_t* a, const uint8_t* b, uint32_t w, int n, uint8_t* out) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w)), wa = _mm_set1_epi16(static_cast<short>(256 - w));
  const __m128i half = _mm_set1_epi16(128);
  auto mix = [&](__m128i x, __m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), half), 8);
  };
  for (; i + 16 <= n; i += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = mix(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
    const __m128i hi = mix(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<uint8_t>((a[i] * (256 - w) + b[i] * w + 128) >> 8);
}

// The chroma of pixels 0..w-1 of a row from a plane at half the width: each
// sample for the two pixels it covers.
void upsampleChroma(const uint8_t* c, int w, uint8_t* out) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 32 <= w; x += 32) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x / 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi8(v, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 16), _mm_unpackhi_epi8(v, v));
  }
#endif
  for (; x < w; ++x) out[x] = c[x >> 1];
}

// The same from an interleaved U/V row (NV12): U and V apart.
void upsampleInterleavedChroma(const uint8_t* uv, int w, uint8_t* us, uint8_t* vs) {
  int x = 0;
#if defined(__SSE2__)
  // Eight U/V pairs: U the low byte of each 16-bit lane, V the high one;
  // each doubled within its lane.
  const __m128i low = _mm_set1_epi16(0x00FF);
  for (; x + 16 <= w; x += 16) {
    const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(uv + x));
    const __m128i u = _mm_and_si128(pairs, low), v = _mm_srli_epi16(pairs, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(us + x), _mm_or_si128(u, _mm_slli_epi16(u, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(vs + x), _mm_or_si128(v, _mm_slli_epi16(v, 8)));
  }
#endif
  for (; x < w; ++x) {
    us[x] = uv[x & ~1];
    vs[x] = uv[(x & ~1) + 1];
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

QImage yuvToSmoothImage(const FrameBuffer& p, QSize out) {
  if (!p.data) return QImage();
  const int64_t need = p.bytesNeededForImage();
  if (need < 0 || need > p.used || need > p.capacity) return QImage();
  const int w = p.width, h = p.height;
  out = conversionSize(w, h, out);
  if (out == QSize(w, h)) return yuvToScaledImage(p, out);  // nothing to mix
  const int ow = out.width(), oh = out.height();
  QImage image(ow, oh, QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  // Per output column: the source column read first and the weight of the next.
  std::vector<int> at(static_cast<size_t>(ow));
  std::vector<uint16_t> wx(static_cast<size_t>(ow));
  for (int x = 0; x < ow; ++x) {
    uint32_t weight = 0;
    at[static_cast<size_t>(x)] = d3d9::sampleTap(x, w, ow, true, &weight);
    wx[static_cast<size_t>(x)] = static_cast<uint16_t>(weight);
  }
  // Per output row: the two source rows mixed (luma, and the chroma rows
  // under them) into one, converted, then mixed column by column. The
  // conversion is affine up to its clamp, so mixing before it gives the mix
  // of the converted pixels.
  const int cw = p.format == 0 ? w : w / 2;  // bytes of a chroma row (NV12: U/V pairs)
  std::vector<uint8_t> scratch(static_cast<size_t>(w) * 3 + static_cast<size_t>(cw) * 4);
  uint8_t* ys = scratch.data();
  uint8_t* us = ys + w;
  uint8_t* vs = us + w;
  uint8_t* c0 = vs + w;  // mixed chroma rows (I420: U then V)
  uint8_t* c1 = c0 + 2 * cw;
  std::vector<QRgb> row(static_cast<size_t>(w) + 1);  // one pixel past the end, which the column mix reads
  const uint8_t* src = reinterpret_cast<const uint8_t*>(p.data);
  const int64_t luma = int64_t(w) * h;
  const uint8_t* vPlane = src + luma;                    // I420 as stored: V, then U
  const uint8_t* uPlane = src + ((luma * 5) >> 2);
  for (int j = 0; j < oh; ++j) {
    uint32_t wy = 0;
    const int y0 = d3d9::sampleTap(j, h, oh, true, &wy);
    const int y1 = wy ? y0 + 1 : y0;
    const uint8_t* yRow = src + int64_t(y0) * w;
    if (wy) {
      mixRows(yRow, src + int64_t(y1) * w, wy, w, ys);
      yRow = ys;
    }
    const int cy0 = y0 / 2, cy1 = y1 / 2;
    if (p.format == 0) {
      const uint8_t* cRow = src + luma + int64_t(cw) * cy0;
      if (cy1 != cy0) {
        mixRows(cRow, src + luma + int64_t(cw) * cy1, wy, cw, c0);
        cRow = c0;
      }
      upsampleInterleavedChroma(cRow, w, us, vs);
    } else {
      const uint8_t* uRow = uPlane + int64_t(cw) * cy0;
      const uint8_t* vRow = vPlane + int64_t(cw) * cy0;
      if (cy1 != cy0) {
        mixRows(uRow, uPlane + int64_t(cw) * cy1, wy, cw, c0);
        mixRows(vRow, vPlane + int64_t(cw) * cy1, wy, cw, c1);
        uRow = c0;
        vRow = c1;
      }
      upsampleChroma(uRow, w, us);
      upsampleChroma(vRow, w, vs);
    }
    convertGathered(yRow, us, vs, w, row.data());
    row[static_cast<size_t>(w)] = row[static_cast<size_t>(w) - 1];
    d3d9::blendColumns(row.data(), at.data(), wx.data(), ow, reinterpret_cast<QRgb*>(image.scanLine(j)));
  }
  return image;
}
