#include "core/frame_buffer.h"

#include "core/memory_ctrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
inline uint8_t clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
}  // namespace

namespace {
template <int N>
void pickOf(uint8_t* out, const uint8_t* row, int64_t count) {
  for (int64_t x = 0; x < count; ++x) out[x] = row[x * N];
}
}  // namespace

#if defined(__x86_64__)
// 32 bytes out of 32 * n (n 2 or 4) at a time; returns how many were picked.
__attribute__((target("avx2"))) int64_t pickAvx2(uint8_t* out, const uint8_t* row, int64_t rowBytes, int n,
                                                 int64_t count) {
  int64_t x = 0;
  if (n == 2) {
    const __m256i mask = _mm256_set1_epi16(0xFF);
    for (; x + 32 <= count && (x + 32) * 2 <= rowBytes; x += 32) {
      const __m256i* in = reinterpret_cast<const __m256i*>(row + x * 2);
      const __m256i packed = _mm256_packus_epi16(_mm256_and_si256(_mm256_loadu_si256(in), mask),
                                                 _mm256_and_si256(_mm256_loadu_si256(in + 1), mask));
      // packus works within each 128-bit lane: put the quarters in order.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(packed, 0xD8));
    }
  } else {
    const __m256i mask = _mm256_set1_epi32(0xFF);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (; x + 32 <= count && (x + 32) * 4 <= rowBytes; x += 32) {
      const __m256i* in = reinterpret_cast<const __m256i*>(row + x * 4);
      const __m256i ab = _mm256_packs_epi32(_mm256_and_si256(_mm256_loadu_si256(in), mask),
                                            _mm256_and_si256(_mm256_loadu_si256(in + 1), mask));
      const __m256i cd = _mm256_packs_epi32(_mm256_and_si256(_mm256_loadu_si256(in + 2), mask),
                                            _mm256_and_si256(_mm256_loadu_si256(in + 3), mask));
      const __m256i packed = _mm256_packus_epi16(ab, cd);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(packed, order));
    }
  }
  return x;
}
#endif

void pickEveryNth(uint8_t* out, const uint8_t* row, int64_t rowBytes, int n, int64_t count) {
  int64_t x = 0;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && (n == 2 || n == 4)) x = pickAvx2(out, row, rowBytes, n, count);
#endif
#if defined(__SSE2__)
  if (n == 2 || n == 4) {
    // 16 bytes out of 16 * n: every n-th byte masked and packed.
    const __m128i mask = n == 2 ? _mm_set1_epi16(0xFF) : _mm_set1_epi32(0xFF);
    for (; x + 16 <= count && (x + 16) * n <= rowBytes; x += 16) {
      const __m128i* in = reinterpret_cast<const __m128i*>(row + x * n);
      __m128i picked;
      if (n == 2) {
        picked = _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(in), mask), _mm_and_si128(_mm_loadu_si128(in + 1), mask));
      } else {
        const __m128i lo = _mm_packs_epi32(_mm_and_si128(_mm_loadu_si128(in), mask),
                                           _mm_and_si128(_mm_loadu_si128(in + 1), mask));
        const __m128i hi = _mm_packs_epi32(_mm_and_si128(_mm_loadu_si128(in + 2), mask),
                                           _mm_and_si128(_mm_loadu_si128(in + 3), mask));
        picked = _mm_packus_epi16(lo, hi);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), picked);
    }
  }
#endif
  out += x;
  row += x * n;
  count -= x;
  switch (n) {
    case 2: return pickOf<2>(out, row, count);
    case 3: return pickOf<3>(out, row, count);
    case 4: return pickOf<4>(out, row, count);
    default:
      for (int64_t i = 0; i < count; ++i) out[i] = row[i * n];
  }
}

void pickEveryNthRows(uint8_t* out, int64_t outPitch, const uint8_t* in, int64_t inPitch, int n, int64_t count,
                      int64_t rows) {
  // The bytes of a row that the picking reads (whole cache lines ahead).
  const int64_t span = std::min(inPitch, count * n);
  for (int64_t j = 0; j < rows; ++j) {
    const uint8_t* row = in + j * n * inPitch;
#if defined(__SSE2__)
    // The decoder's picture is mostly out of the cache by now, and the rows
    // are n rows apart: ask for the next one while this one is picked.
    if (j + 1 < rows)
      for (int64_t k = 0; k < span; k += 64) _mm_prefetch(reinterpret_cast<const char*>(row + n * inPitch + k), _MM_HINT_T0);
#endif
    pickEveryNth(out + j * outPitch, row, inPitch, n, count);
  }
}

void yuvToRgbFixed(int y, int u, int v, uint8_t* rgb) {
  rgb[0] = clamp255(y + (((v - 128) * 1436) >> 10));
  rgb[1] = clamp255(y - ((352 * u + 731 * v - 138624) >> 10));
  rgb[2] = clamp255(y + (((u - 128) * 1815) >> 10));
}

void yuvToRgbFloat(int y, int u, int v, uint8_t* rgb) {
  const float fy = static_cast<float>(y);
  const float fu = static_cast<float>(u) - 128.0f;
  const float fv = static_cast<float>(v) - 128.0f;
  rgb[0] = static_cast<uint8_t>(std::trunc(fmaxf(0.0f, fminf(255.0f, fv * 1.402f + fy)) + 0.5f));
  rgb[1] = static_cast<uint8_t>(std::trunc(fmaxf(0.0f, fminf(255.0f, (fy - fu * 0.3441f) - fv * 0.7141f)) + 0.5f));
  rgb[2] = static_cast<uint8_t>(std::trunc(fmaxf(0.0f, fminf(255.0f, fu * 1.772f + fy)) + 0.5f));
}

void registerFrameBufferMetaType() {
  static const int id = qRegisterMetaType<FrameBufferPtr>("FrameBufferPtr");
  (void)id;
}

FrameBuffer::~FrameBuffer() { releaseData(); }

void FrameBuffer::releaseData() {
  if (!data) return;
  capacity = 0;
  used = 0;
  CMemoryCtrl::getInstance()->freeMem(data);
  data = nullptr;
}

void FrameBuffer::copyFrame(const YuvFrameInfo* frame, int fmt, int stepWanted) {
  if (!frame) return;
  format = fmt;
  used = 0;
  step = 1;
  width = pictureWidth = frame->width;
  height = pictureHeight = frame->height;
  for (int i = 0; i < 4; ++i) pitch[i] = frame->pitch[i];

  const int64_t h = height, w = width;
  if (w <= 0 || h <= 0 || pitch[0] < 0 || pitch[1] < 0 || pitch[2] < 0) return;
  const bool threePlanes = fmt != 0;
  const uint8_t* y = frame->plane[0];
  const uint8_t* p1 = frame->plane[1];
  const uint8_t* p2 = frame->plane[2];
  if (!y || !p1 || (threePlanes && !p2)) return;

  if (stepWanted > 1) {
    const int64_t n = stepWanted;
    const int64_t sw = (w / n) & ~int64_t(1), sh = (h / n) & ~int64_t(1);
    // Every row read lies inside its source plane.
    const bool rowsFit = pitch[0] >= w && (threePlanes ? pitch[1] >= w / 2 && pitch[2] >= w / 2 : pitch[1] >= w);
    if (sw > 0 && sh > 0 && rowsFit) return copyStepped(y, p1, p2, static_cast<int>(n), sw, sh);
  }

  const int64_t lumaBytes = h * pitch[0];
  const int64_t chroma1Bytes = (h * pitch[1]) / 2;
  const int64_t chroma2Bytes = (h * pitch[2]) / 2;
  const int64_t total = lumaBytes + chroma1Bytes + chroma2Bytes;
  if (total <= 0 || total > kMaxPictureBytes) return;
  if (!reserve(total)) return;

  char* out = data;
  if (pitch[0] == width) {
    std::memcpy(out, y, static_cast<size_t>(lumaBytes));
    out += lumaBytes;
    if (!threePlanes) {
      std::memcpy(out, p1, static_cast<size_t>(chroma1Bytes));
      out += chroma1Bytes;
    } else {
      std::memcpy(out, p2, static_cast<size_t>(chroma2Bytes));
      out += chroma2Bytes;
      std::memcpy(out, p1, static_cast<size_t>(chroma1Bytes));
      out += chroma1Bytes;
    }
  } else if (pitch[0] > width) {
    // Pack row by row; every row copied must lie inside its source plane.
    const int64_t half = h / 2;
    if (!threePlanes && pitch[1] < w) return;
    if (threePlanes && (pitch[1] < w / 2 || pitch[2] < w / 2)) return;
    for (int64_t j = 0; j < h; ++j) {
      std::memcpy(out, y + j * pitch[0], static_cast<size_t>(w));
      out += w;
    }
    if (!threePlanes) {
      for (int64_t j = 0; j < half; ++j) {
        std::memcpy(out, p1 + j * pitch[1], static_cast<size_t>(w));
        out += w;
      }
    } else {
      const int64_t cw = w / 2;
      for (int64_t j = 0; j < half; ++j) {
        std::memcpy(out, p2 + j * pitch[2], static_cast<size_t>(cw));
        out += cw;
      }
      for (int64_t j = 0; j < half; ++j) {
        std::memcpy(out, p1 + j * pitch[1], static_cast<size_t>(cw));
        out += cw;
      }
    }
  }
  used = static_cast<int32_t>(out - data);
  // Every byte up to used was written above; only what lies behind it (the
  // rows' padding a packed copy leaves out) is cleared, not the whole
  // picture before it is overwritten.
  if (used < total) std::memset(data + used, 0, static_cast<size_t>(total - used));
}

bool FrameBuffer::reserve(int64_t total) {
  if (capacity < total) {
    capacity = 0;
    if (data) CMemoryCtrl::getInstance()->freeMem(data);
    // Not cleared: the copy writes every byte up to used and clears the rest.
    data = CMemoryCtrl::getInstance()->allocMemUncleared(static_cast<int>(total));
    if (data) capacity = static_cast<int32_t>(total);
  }
  return data != nullptr;
}

void FrameBuffer::copyStepped(const uint8_t* y, const uint8_t* p1, const uint8_t* p2, int n, int64_t sw, int64_t sh) {
  const bool threePlanes = format != 0;
  const int64_t total = sw * sh + (threePlanes ? 2 * (sw / 2) * (sh / 2) : sw * (sh / 2));
  if (total > kMaxPictureBytes || !reserve(total)) return;
  uint8_t* out = reinterpret_cast<uint8_t*>(data);
  // sw * n <= width and sh * n <= height: every pixel read is inside its plane.
  // Rows are read up to their pitch at most (the vector picking reads whole
  // blocks; the pitch covers at least the picture's width).
  pickEveryNthRows(out, sw, y, pitch[0], n, sw, sh);
  out += sw * sh;
  if (threePlanes) {
    const int64_t cw = sw / 2;
    for (const uint8_t* plane : {p2, p1}) {
      const int64_t planePitch = plane == p2 ? pitch[2] : pitch[1];
      pickEveryNthRows(out, cw, plane, planePitch, n, cw, sh / 2);
      out += cw * (sh / 2);
    }
  } else {
    for (int64_t j = 0; j < sh / 2; ++j) {
      const uint8_t* row = p1 + j * n * pitch[1];
      for (int64_t x = 0; x < sw / 2; ++x) {
        out[2 * x] = row[2 * x * n];
        out[2 * x + 1] = row[2 * x * n + 1];
      }
      out += sw;
    }
  }
  width = static_cast<int32_t>(sw);
  height = static_cast<int32_t>(sh);
  pitch[0] = width;
  pitch[1] = threePlanes ? width / 2 : width;
  pitch[2] = threePlanes ? width / 2 : 0;
  pitch[3] = 0;
  step = n;
  used = static_cast<int32_t>(total);
}

int64_t FrameBuffer::bytesNeededForImage() const {
  const int64_t w = width, h = height;
  if (w <= 0 || h <= 0) return -1;
  const int64_t luma = w * h;
  if (format == 0) {
    // Reads chroma[c] and chroma[c + 1] with c = w * (j / 2) + (k & ~1).
    const int64_t maxC = w * ((h - 1) / 2) + ((w - 1) & ~int64_t(1)) + 1;
    return luma + maxC + 1;
  }
  // V at w*h, U at (w*h*5)/4, index c = (w/2) * (j/2) + k/2.
  const int64_t maxC = (w / 2) * ((h - 1) / 2) + (w - 1) / 2;
  const int64_t uOffset = (luma * 5) >> 2;
  return uOffset + maxC + 1;
}

QImage FrameBuffer::toImage(char** rgbOut, bool fixedPoint) const {
  if (rgbOut) *rgbOut = nullptr;
  if (!data || !rgbOut) return QImage();
  const int64_t need = bytesNeededForImage();
  if (need < 0 || need > used || need > capacity) return QImage();
  const int64_t w = width, h = height;
  const int64_t rgbBytes = w * h * 3;
  if (rgbBytes > FrameBuffer::kMaxPictureBytes || rgbBytes > INT32_MAX) return QImage();
  char* rgb = CMemoryCtrl::getInstance()->allocMem(static_cast<int>(rgbBytes));
  if (!rgb) return QImage();
  *rgbOut = rgb;

  const uint8_t* src = reinterpret_cast<const uint8_t*>(data);
  const uint8_t* yPlane = src;
  const int64_t luma = w * h;
  uint8_t* dst = reinterpret_cast<uint8_t*>(rgb);
  void (*convert)(int, int, int, uint8_t*) = fixedPoint ? yuvToRgbFixed : yuvToRgbFloat;

  if (format == 0) {
    const uint8_t* uv = src + luma;
    for (int64_t j = 0; j < h; ++j) {
      const uint8_t* yRow = yPlane + j * w;
      const uint8_t* cRow = uv + w * (j / 2);
      uint8_t* out = dst + 3 * j * w;
      for (int64_t k = 0; k < w; ++k) {
        const int64_t c = k & ~int64_t(1);
        convert(yRow[k], cRow[c], cRow[c + 1], out + 3 * k);
      }
    }
  } else {
    const uint8_t* vPlane = src + luma;
    const uint8_t* uPlane = src + ((luma * 5) >> 2);
    const int64_t cw = w / 2;
    for (int64_t j = 0; j < h; ++j) {
      const uint8_t* yRow = yPlane + j * w;
      const uint8_t* uRow = uPlane + cw * (j / 2);
      const uint8_t* vRow = vPlane + cw * (j / 2);
      uint8_t* out = dst + 3 * j * w;
      if (fixedPoint) {
        // The chroma terms do not depend on Y: one computation per pixel pair.
        int64_t k = 0;
        for (; k + 1 < w; k += 2) {
          const int u = uRow[k >> 1], v = vRow[k >> 1];
          const int rd = ((v - 128) * 1436) >> 10;
          const int gd = (352 * u + 731 * v - 138624) >> 10;
          const int bd = ((u - 128) * 1815) >> 10;
          for (int64_t x = k; x < k + 2; ++x) {
            const int y = yRow[x];
            uint8_t* px = out + 3 * x;
            px[0] = clamp255(y + rd);
            px[1] = clamp255(y - gd);
            px[2] = clamp255(y + bd);
          }
        }
        for (; k < w; ++k) yuvToRgbFixed(yRow[k], uRow[k >> 1], vRow[k >> 1], out + 3 * k);
      } else {
        for (int64_t k = 0; k < w; ++k) yuvToRgbFloat(yRow[k], uRow[k >> 1], vRow[k >> 1], out + 3 * k);
      }
    }
  }
  return QImage(reinterpret_cast<const uchar*>(rgb), static_cast<int>(w), static_cast<int>(h),
                static_cast<int>(3 * w), QImage::Format_RGB888);
}
