/*
 * Converts 16-bit PCM to and from A-law and mu-law bytes. Encoding computes each byte from the
 * sample's segment and its step within it; decoding is a lookup in 256-entry tables, built on
 * first use from the one-code formulas.
 */
#include "vidaplay/g711.h"

#include <array>

namespace vidaplay {
namespace {

// Top of each 8-step segment of the 13-bit (A-law) and 14-bit (mu-law) magnitude.
constexpr int kAlawSegEnd[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
constexpr int kUlawSegEnd[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
constexpr int kUlawBias = 0x84;
constexpr int kUlawClip = 8159;

int segment(int value, const int *ends) {
  for (int i = 0; i < 8; ++i)
    if (value <= ends[i]) return i;
  return 8;
}

// Gives the middle of a code's step. 0xD5 XOR 0x55 is 0x80: segment 0, step 0, positive, so the
// result is +8, for inputs 0 to 15.
int16_t alawDecodeOne(uint8_t a) {
  a ^= 0x55;
  int t = (a & 0x0F) << 4;
  int seg = (a & 0x70) >> 4;
  if (seg == 0) {
    t += 8;
  } else {
    t += 0x108;
    if (seg > 1) t <<= seg - 1;
  }
  return static_cast<int16_t>((a & 0x80) ? t : -t);
}

int16_t ulawDecodeOne(uint8_t u) {
  u = static_cast<uint8_t>(~u);
  int t = ((u & 0x0F) << 3) + kUlawBias;
  t <<= (u & 0x70) >> 4;
  return static_cast<int16_t>((u & 0x80) ? (kUlawBias - t) : (t - kUlawBias));
}

struct Tables {
  std::array<int16_t, 256> alaw{};
  std::array<int16_t, 256> ulaw{};
  Tables() {
    for (int i = 0; i < 256; ++i) {
      alaw[i] = alawDecodeOne(static_cast<uint8_t>(i));
      ulaw[i] = ulawDecodeOne(static_cast<uint8_t>(i));
    }
  }
};

const Tables &tables() {
  static const Tables t;
  return t;
}

}  // namespace

uint8_t linearToAlaw(int16_t pcm) {
  int p = pcm >> 3;
  int mask;
  if (p >= 0) {
    mask = 0xD5;
  } else {
    mask = 0x55;
    // One's complement, so -32768 fits: -4096 becomes 4095, the top of the last segment, where a
    // plain negation would give 4096.
    p = -p - 1;
  }
  int seg = segment(p, kAlawSegEnd);
  if (seg >= 8) return static_cast<uint8_t>(0x7F ^ mask);
  int aval = seg << 4;
  // Segments 0 and 1 share one step size. For pcm 1000, p is 125, the segment 2 and the step 15,
  // so aval is 0x2F and the code 0xFA.
  aval |= (seg < 2) ? ((p >> 1) & 0x0F) : ((p >> seg) & 0x0F);
  return static_cast<uint8_t>(aval ^ mask);
}

uint8_t linearToUlaw(int16_t pcm) {
  int p = pcm >> 2;
  int mask;
  if (p < 0) {
    p = -p;
    mask = 0x7F;
  } else {
    mask = 0xFF;
  }
  // A clipped 8159 plus the bias of 33 is 8192, one above the last segment end, so the loudest
  // samples leave through the seg >= 8 return.
  if (p > kUlawClip) p = kUlawClip;
  p += kUlawBias >> 2;
  int seg = segment(p, kUlawSegEnd);
  if (seg >= 8) return static_cast<uint8_t>(0x7F ^ mask);
  int uval = (seg << 4) | ((p >> (seg + 1)) & 0x0F);
  return static_cast<uint8_t>(uval ^ mask);
}

int16_t alawToLinear(uint8_t code) { return tables().alaw[code]; }
int16_t ulawToLinear(uint8_t code) { return tables().ulaw[code]; }

void encodeAlaw(const int16_t *pcm, size_t count, uint8_t *out) {
  for (size_t i = 0; i < count; ++i) out[i] = linearToAlaw(pcm[i]);
}
void encodeUlaw(const int16_t *pcm, size_t count, uint8_t *out) {
  for (size_t i = 0; i < count; ++i) out[i] = linearToUlaw(pcm[i]);
}
void decodeAlaw(const uint8_t *in, size_t count, int16_t *pcm) {
  const auto &t = tables().alaw;
  for (size_t i = 0; i < count; ++i) pcm[i] = t[in[i]];
}
void decodeUlaw(const uint8_t *in, size_t count, int16_t *pcm) {
  const auto &t = tables().ulaw;
  for (size_t i = 0; i < count; ++i) pcm[i] = t[in[i]];
}

}  // namespace vidaplay
