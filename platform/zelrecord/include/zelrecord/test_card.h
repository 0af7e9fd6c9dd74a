#pragma once
// Test and demo cards: real H.264/H.265 frames (libx264/libx265 through
// libavcodec) and a G.711 u-law tone, written with CardWriter.
//
// A segment encodes a few distinct GOPs once and repeats them with fresh
// timestamps and frame numbers, so long cards are cheap to make; every GOP
// starts with a key frame that carries its parameter sets.
#include <cstdint>
#include <string>
#include <vector>

namespace zelrecord {

struct TestSegment {
  int channel = 0;
  int codec = 1;          // 1 H.264, 2 H.265
  bool audio = true;      // G.711 u-law, 8 kHz mono, 40 ms frames
  int32_t start = 0;      // Unix seconds of the first frame
  int seconds = 60;       // length
  uint16_t recordType = 1;
};

struct TestCardPlan {
  int channels = 1;
  int width = 320;
  int height = 180;
  int fps = 10;
  int gopSeconds = 2;
  int bitrate = 0;        // bit/s; 0 for a fixed quality
  int distinctGops = 3;   // GOPs encoded per segment before they repeat
  bool noise = false;     // grain over the picture, so a bit rate target is reached
  std::vector<TestSegment> segments;  // written in this order
};

// Writes the card at `root`. False with a message in *error on failure.
bool makeTestCard(const std::string& root, const TestCardPlan& cardPlan, std::string* error);

// Unix seconds of a local date and time.
int32_t localTime(int year, int month, int day, int hour, int minute, int second);

// One encoded video frame.
struct EncodedFrame {
  std::vector<uint8_t> data;  // Annex B
  bool key = false;
};

// Encodes `count` frames of the moving test picture (channel picks the colours).
// False with a message when the encoder is missing.
bool encodeTestVideo(int codec, int width, int height, int fps, int gop, int bitrate, int count,
                     int channel, std::vector<EncodedFrame>* out, std::string* error, bool noise = false);

// G.711 u-law of one 16-bit sample.
uint8_t linearToUlaw(int16_t sample);

}  // namespace zelrecord
