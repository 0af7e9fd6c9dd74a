// The stream the recording harnesses feed: a description byte, then frames as
// a device or a card record delivers them, each with its own time step.
//
//   byte 0: bit 0 H.265 (else H.264); bits 1-2 audio: 0 none, 1 G.711 A-law,
//           2 G.711 mu-law, 3 AAC; bit 3 16 kHz audio (else 8 kHz)
//   then per frame: a flags byte (bit 0 video, bit 1 key frame; bits 2-3 the
//   time step: 0 forward by the step, 1 back by it, 2 forward by the step in
//   minutes, 3 unchanged; bit 4 the wall clock moves on by the step in
//   seconds), the step (2 bytes), and the frame (2-byte length, then bytes).
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz_input.h"

namespace fuzz {

struct MediaStream {
  bool h265 = false;
  int audio = 0;  // 0 none, 1 G.711 A-law, 2 G.711 mu-law, 3 AAC
  int sampleRate = 8000;
};

struct MediaFrame {
  bool video = false, key = false;
  int64_t timeMs = 0;
  int64_t wallStepMs = 0;  // how far the wall clock moves before this frame
  std::vector<uint8_t> data;
};

inline MediaStream readStream(Input &in) {
  const uint8_t b = in.byte();
  MediaStream s;
  s.h265 = b & 1;
  s.audio = (b >> 1) & 3;
  s.sampleRate = (b & 8) ? 16000 : 8000;
  return s;
}

// The next frame; false at the end of the input.
inline bool readFrame(Input &in, int64_t &timeMs, MediaFrame *f) {
  if (in.left() < 3) return false;
  const uint8_t flags = in.byte();
  const int64_t step = in.u16();
  switch ((flags >> 2) & 3) {
    case 0: timeMs += step; break;
    case 1: timeMs -= step; break;
    case 2: timeMs += step * 60000; break;
    default: break;
  }
  f->video = flags & 1;
  f->key = flags & 2;
  f->timeMs = timeMs;
  f->wallStepMs = (flags & 16) ? step * 1000 : 40;
  f->data = in.chunk();
  return true;
}

}  // namespace fuzz
