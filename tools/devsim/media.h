// Synthetic media of the device simulator, and the helpers tests use to read
// it back: a test pattern whose frame number is drawn as 16 black/white
// blocks, its H.264/H.265 encoding with libavcodec, G.711 A-law and tone
// measurement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devsim {

// The frame number (16 bits) is drawn as 16 blocks of 16x16 luma pixels along
// the top left, most significant bit first: white = 1, black = 0.
constexpr int kNumberBlocks = 16;
constexpr int kBlockSize = 16;

void drawPattern(uint8_t *y, int yPitch, uint8_t *u, int uPitch, uint8_t *v, int vPitch, int width, int height,
                 int frameNumber);
// -1 when the picture is too small to hold the blocks.
int readFrameNumber(const uint8_t *y, int yPitch, int width, int height);

struct EncodedFrame {
    std::vector<uint8_t> data;  // Annex B
    bool key = false;
    int number = 0;
};

struct EncodedLoop {
    std::string codec;  // "H264" / "H265"
    int width = 0, height = 0, fps = 25;
    std::vector<uint8_t> codecData;  // parameter sets (Annex B) of the first key frame
    std::vector<EncodedFrame> frames;
};

// Encodes `count` frames (numbers 0..count-1) with a key frame every `gop`
// frames. Returns null with error when the encoder is missing or fails.
std::shared_ptr<EncodedLoop> encodeLoop(const std::string &codec, int width, int height, int fps, int count, int gop,
                                        std::string &error);

// Extracts the parameter-set NAL units (SPS/PPS, and VPS for H.265) of an
// Annex B access unit, with their start codes.
std::vector<uint8_t> parameterSets(const std::string &codec, const std::vector<uint8_t> &annexB);

// G.711 A-law.
uint8_t alawEncode(int16_t pcm);
int16_t alawDecode(uint8_t a);
// A tone of `samples` samples at `frequency` Hz, from sample `start`.
void makeTone(double frequency, int sampleRate, int64_t start, int samples, double amplitude, int16_t *out);
// Strongest frequency between lowHz and highHz (Goertzel, 10 Hz steps).
double dominantFrequency(const int16_t *pcm, size_t count, int sampleRate, double lowHz = 100, double highHz = 3900);
double rms(const int16_t *pcm, size_t count);

// A small decoder for tests: Annex B in, the frame number of each decoded
// picture out.
class FrameNumberDecoder {
public:
    explicit FrameNumberDecoder(const std::string &codec);
    ~FrameNumberDecoder();
    bool ok() const;
    // Decodes one access unit; appends the numbers of the pictures it yields
    // (-1 for an unreadable picture) and their sizes.
    bool decode(const uint8_t *data, size_t length, std::vector<int> &numbers);
    int width() const;
    int height() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace devsim
