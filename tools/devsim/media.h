// Synthetic media of the device simulator, and the helpers tests use to read
// it back: a test picture that carries its frame number, the identity of its
// stream (device, channel, stream) and its time stamp, both as blocks a test
// can read after decoding and as text a person can read; its live H.264/H.265
// encoding with libavcodec (Baseline, Main or High with B-frames, H.265 with
// reordering); G.711 A-law and tone measurement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devsim {

// Blocks of 16x16 luma pixels along the top left, 16 bits a row, most
// significant bit first: white = 1, black = 0.
//   row 0: frame number (16 bits)
//   row 1: device tag (deviceTag of the device id)
//   row 2: channel (high byte, 0-based) and stream (low byte, 0 main, 1 sub)
//   rows 3-5: time stamp in whole milliseconds (48 bits; ms since the epoch
//             for live, ms of the day for replay)
// Pictures narrower than 256 or lower than 16 pixels carry no blocks; below
// 96 pixels only the frame number. A text line under the blocks repeats the
// identity and the time for a person watching.
constexpr int kNumberBlocks = 16;
constexpr int kBlockSize = 16;
constexpr int kStampRows = 6;

struct PictureStamp {
    int frame = 0;
    int deviceTag = 0;
    int channel = 0;
    int stream = 0;
    int64_t timeMs = 0;
    bool live = true;   // text shows a date and time (live) or a time of day (replay)
    std::string label;  // device id as text (shown only)
};

// Stable 16-bit tag of a device id (zlib CRC-32 folded to 16 bits).
int deviceTag(const std::string &deviceId);

void drawPicture(uint8_t *y, int yPitch, uint8_t *u, int uPitch, uint8_t *v, int vPitch, int width, int height,
                 const PictureStamp &stamp);
// The frame number alone (identity 0, time 0).
void drawPattern(uint8_t *y, int yPitch, uint8_t *u, int uPitch, uint8_t *v, int vPitch, int width, int height,
                 int frameNumber);
// -1 when the picture is too small to hold the blocks or they are unreadable.
int readFrameNumber(const uint8_t *y, int yPitch, int width, int height);
// false when the picture holds no readable stamp.
bool readStamp(const uint8_t *y, int yPitch, int width, int height, PictureStamp &out);

// How a stream is encoded, like a camera's encoder settings.
struct EncoderConfig {
    std::string codec = "H264";        // "H264" / "H265"
    std::string profile = "baseline";  // H.264: baseline, main, high (H.265: main)
    int bframes = 0;                   // consecutive B-frames (0: presentation = decoding order)
    int width = 352, height = 288;
    int fps = 25;
    int gop = 25;  // a key frame every gop pictures (frame number % gop == 0)
    bool intraOnly = false;
};

// Default B-frames of a profile: baseline 0, main 2, high 3.
int defaultBFrames(const std::string &codec, const std::string &profile);

struct EncodedFrame {
    std::vector<uint8_t> data;  // Annex B
    bool key = false;
    int number = 0;     // frame number of the picture
    int64_t pts = 0;    // presentation index (input order)
    int64_t dts = 0;    // decoding index (output order)
    double timeMs = 0;  // the picture's time stamp
};

// One live encoder: pictures in, coded frames out in decoding order.
class StreamEncoder {
public:
    StreamEncoder();
    ~StreamEncoder();
    StreamEncoder(const StreamEncoder &) = delete;
    StreamEncoder &operator=(const StreamEncoder &) = delete;

    bool open(const EncoderConfig &config, std::string &error);
    const EncoderConfig &config() const;
    // Draws and encodes one picture; forceKey makes it an IDR. Coded frames
    // that come out are appended to out (none while B-frames are held back).
    bool encode(const PictureStamp &stamp, double timeMs, bool forceKey, std::vector<EncodedFrame> &out);
    // Ends the stream: the frames still held come out. The encoder takes no
    // more pictures afterwards.
    bool flush(std::vector<EncodedFrame> &out);
    // Pictures given but not yet out.
    int pending() const;

private:
    bool drain(std::vector<EncodedFrame> &out);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Extracts the parameter-set NAL units (SPS/PPS, and VPS for H.265) of an
// Annex B access unit, with their start codes.
std::vector<uint8_t> parameterSets(const std::string &codec, const std::vector<uint8_t> &annexB);

// G.711 A-law and the tone helpers (vidaplay's codec, shared with the player).
uint8_t alawEncode(int16_t pcm);
int16_t alawDecode(uint8_t a);
// A tone of `samples` samples at `frequency` Hz, from sample `start`.
void makeTone(double frequency, int sampleRate, int64_t start, int samples, double amplitude, int16_t *out);
// Strongest frequency between lowHz and highHz (Goertzel, 10 Hz steps).
double dominantFrequency(const int16_t *pcm, size_t count, int sampleRate, double lowHz = 100, double highHz = 3900);
double rms(const int16_t *pcm, size_t count);

// A small decoder for tests: Annex B in, what each decoded picture carries out.
class FrameNumberDecoder {
public:
    explicit FrameNumberDecoder(const std::string &codec);
    ~FrameNumberDecoder();
    bool ok() const;
    // Decodes one access unit (null or empty: the end of the stream, the
    // pictures still held come out); appends the numbers of the pictures it
    // yields (-1 for an unreadable picture).
    bool decode(const uint8_t *data, size_t length, std::vector<int> &numbers);
    // The same, with the full stamps (frame -1 when unreadable).
    bool decodeStamps(const uint8_t *data, size_t length, std::vector<PictureStamp> &stamps);
    int width() const;
    int height() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace devsim
