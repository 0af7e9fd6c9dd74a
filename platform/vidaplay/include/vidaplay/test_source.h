// Synthetic media for tests, benchmarks and the device simulator
// (target platform_vidaplay_testsrc).
//
// TestVideoEncoder encodes a moving test pattern with libavcodec (libx264,
// libx265 or mjpeg): a textured background that pans by 2 pixels per frame,
// a moving white box, four flat colour patches, and the frame number coded as
// 16 black/white blocks along the top rows, so a decoded picture tells which
// frame it is (readFrameNumber). Output is Annex B (H.264/H.265) with the
// parameter sets in front of every key frame, no B-frames, one packet per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vidaplay/media_params.h"

namespace vidaplay {
namespace testsrc {

struct EncodedFrame {
  std::vector<uint8_t> data;
  bool key = false;
  int64_t ptsMs = 0;   // frame index * 1000 / fps
  int index = 0;       // frame number coded into the picture
};

// The flat patches drawn in each quarter of the lower half of the picture,
// from left to right (BT.601 limited-range YUV, and the RGB they stand for).
struct Patch {
  uint8_t y, u, v;
  uint8_t r, g, b;
};
const Patch &patch(int i);  // i = 0..3: red, green, blue, grey
// Centre of patch i in a picture of the given size.
void patchCentre(int i, int width, int height, int *x, int *y);

// Draws the pattern of frame `frameNumber` into an I420 picture.
void drawPattern(uint8_t *y, int yPitch, uint8_t *u, int uPitch, uint8_t *v, int vPitch,
                 int width, int height, int frameNumber);
// Reads the frame number back from a decoded luma plane; -1 when unreadable.
int readFrameNumber(const uint8_t *y, int yPitch, int width, int height);

class TestVideoEncoder {
 public:
  // gop: key-frame interval in frames (0 = one per second).
  TestVideoEncoder(VideoCodec codec, int width, int height, int fps, int gop = 0);
  ~TestVideoEncoder();
  TestVideoEncoder(const TestVideoEncoder &) = delete;
  TestVideoEncoder &operator=(const TestVideoEncoder &) = delete;

  bool ok() const;
  const std::string &error() const;
  int width() const;
  int height() const;
  int fps() const;

  // Encodes the next frame; false on an encoder error.
  bool encodeNext(EncodedFrame *out);
  // Encodes count frames (each call continues the numbering).
  std::vector<EncodedFrame> encode(int count);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// True when libavcodec has an encoder for the codec (libx264 / libx265 / mjpeg).
bool encoderAvailable(VideoCodec codec);

// The media header of a test stream (codec name, size, rate; parameter sets
// from the first key frame when given).
VideoStreamHeader makeVideoStreamHeader(VideoCodec codec, int width, int height, int fps,
                                        const EncodedFrame *firstKey = nullptr);
AudioStreamHeader makeAudioStreamHeader(AudioCodec codec, int sampleRate, int channels);

// A sine tone of s16 samples (mono), starting at sample `start`.
std::vector<int16_t> makeTone(double frequency, int sampleRate, int samples, double amplitude = 8000.0,
                              int64_t start = 0);
// The strongest frequency in the samples, searched between lowHz and highHz in 1 Hz steps (Goertzel).
double dominantFrequency(const int16_t *pcm, size_t count, int sampleRate, double lowHz = 50.0,
                         double highHz = 4000.0);
// Root-mean-square of the samples.
double rms(const int16_t *pcm, size_t count);

}  // namespace testsrc
}  // namespace vidaplay
