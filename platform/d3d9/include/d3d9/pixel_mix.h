#pragma once
// Bilinear mixing of RGB32 rows, shared by the software Direct3D's scaled
// StretchRect and the frame-image conversions of the OpenGL views: a row
// mixed from two rows by one weight, then each output pixel mixed from two
// neighbours of that row by its own weight. Weights are 0..256 (the share of
// the second pixel); the arithmetic is exact in 16-bit lanes.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace d3d9 {

// Where output pixel i of `to` falls among `from` source pixels (16.16,
// centre to centre): the nearest pixel is the one it falls in, the linear
// mix weighs the two whose centres are around it. Returns the first source
// pixel read and sets the weight (0..255) of the next one.
inline int sampleTap(int i, int from, int to, bool linear, uint32_t* weight) {
  int64_t f = ((int64_t(2 * i + 1) * from) << 16) / (2 * int64_t(to)) - (linear ? 32768 : 0);
  if (f < 0) f = 0;
  const int at = static_cast<int>(f >> 16);
  *weight = linear ? static_cast<uint32_t>((f >> 8) & 0xFF) : 0;
  if (at < from - 1) return at;
  *weight = 0;  // the last pixel, or past it: that pixel alone
  return from - 1;
}

// a * (256 - w) + b * w over the four channels, w in 0..256.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
  return rb | ag;
}

// out[i] = blend(a[i], b[i], w) for count pixels.
inline void blendRows(const uint32_t* a, const uint32_t* b, uint32_t w, int count, uint32_t* out) {
  int i = 0;
#if defined(__SSE2__)
  // Products of a byte and a weight up to 256 and their sums stay below 65536:
  // 16-bit lanes hold them exactly.
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w)), wa = _mm_set1_epi16(static_cast<short>(256 - w));
  for (; i + 4 <= count; i += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i) out[i] = blend(a[i], b[i], w);
}

// out[i] = blend(row[at[i]], row[at[i] + 1], wx[i]) for count pixels; row
// holds one pixel past the last at[i].
#if defined(__x86_64__) && defined(__GNUC__)
#define D3D9_PIXEL_MIX_AVX2 1
// Four pixels a turn: their pairs side by side, the channels of each pair
// interleaved by one shuffle, two pixels mixed per madd.
__attribute__((target("avx2"))) inline void blendColumnsAvx2(const uint32_t* row, const int* at, const uint16_t* wx,
                                                             int count, uint32_t* out) {
  int i = 0;
  const __m256i interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,  //
                                              0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  const __m256i zero = _mm256_setzero_si256();
  auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at[k])); };
  auto weight = [&](int k) { return static_cast<int>((uint32_t(wx[k]) << 16) | (256u - wx[k])); };
  for (; i + 4 <= count; i += 4) {
    // Lane 0 holds the pairs of pixels i and i + 1, lane 1 those of i + 2 and i + 3.
    const __m256i pairs = _mm256_shuffle_epi8(
        _mm256_set_m128i(_mm_unpacklo_epi64(pair(i + 2), pair(i + 3)), _mm_unpacklo_epi64(pair(i), pair(i + 1))),
        interleave);
    const int w0 = weight(i), w1 = weight(i + 1), w2 = weight(i + 2), w3 = weight(i + 3);
    const __m256i first = _mm256_srli_epi32(
        _mm256_madd_epi16(_mm256_unpacklo_epi8(pairs, zero), _mm256_setr_epi32(w0, w0, w0, w0, w2, w2, w2, w2)), 8);
    const __m256i second = _mm256_srli_epi32(
        _mm256_madd_epi16(_mm256_unpackhi_epi8(pairs, zero), _mm256_setr_epi32(w1, w1, w1, w1, w3, w3, w3, w3)), 8);
    const __m256i words = _mm256_packs_epi32(first, second);  // lane 0: pixels i, i + 1; lane 1: i + 2, i + 3
    const __m256i bytes = _mm256_packus_epi16(words, words);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_unpacklo_epi64(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
  }
  for (; i < count; ++i) out[i] = blend(row[at[i]], row[at[i] + 1], wx[i]);
}
#endif

inline void blendColumns(const uint32_t* row, const int* at, const uint16_t* wx, int count, uint32_t* out) {
#if defined(D3D9_PIXEL_MIX_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return blendColumnsAvx2(row, at, wx, count, out);
#endif
  int i = 0;
#if defined(__SSE2__)
  // Each pixel's two neighbours, channel by channel, mixed by one madd.
  const __m128i zero = _mm_setzero_si128();
  auto pair = [&](int k) {
    const __m128i ab = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at[k]));
    return _mm_unpacklo_epi8(_mm_unpacklo_epi8(ab, _mm_srli_si128(ab, 4)), zero);
  };
  auto weights = [&](int k) { return _mm_set1_epi32(static_cast<int>((uint32_t(wx[k]) << 16) | (256u - wx[k]))); };
  for (; i + 2 <= count; i += 2) {
    const __m128i p0 = _mm_srli_epi32(_mm_madd_epi16(pair(i), weights(i)), 8);
    const __m128i p1 = _mm_srli_epi32(_mm_madd_epi16(pair(i + 1), weights(i + 1)), 8);
    const __m128i px = _mm_packs_epi32(p0, p1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(px, px));
  }
#endif
  for (; i < count; ++i) out[i] = blend(row[at[i]], row[at[i] + 1], wx[i]);
}

}  // namespace d3d9
