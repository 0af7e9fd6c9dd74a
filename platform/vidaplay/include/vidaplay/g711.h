// G.711 A-law and mu-law by table (ITU-T G.711), signed 16-bit linear PCM.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vidaplay {

uint8_t linearToAlaw(int16_t pcm);
uint8_t linearToUlaw(int16_t pcm);
int16_t alawToLinear(uint8_t code);
int16_t ulawToLinear(uint8_t code);

// count samples in, count bytes out (and back).
void encodeAlaw(const int16_t *pcm, size_t count, uint8_t *out);
void encodeUlaw(const int16_t *pcm, size_t count, uint8_t *out);
void decodeAlaw(const uint8_t *in, size_t count, int16_t *pcm);
void decodeUlaw(const uint8_t *in, size_t count, int16_t *pcm);

}  // namespace vidaplay
