/*
 * Draws a synthetic video pattern that carries its own frame number, encodes it through
 * libavcodec, and makes and measures test tones. An encoder object redraws one reused frame for
 * each encodeNext call, converts it to full range for MJPEG, sends it and takes back one packet.
 * The drawing and reading code share the same block size and bit layout, so a decoded luma plane
 * can be turned back into its frame number; change both sides together. The stream header helpers
 * fill parameter structs and pass them to the vidaplay functions of the same names.
 */
#include "vidaplay/test_source.h"

#include <cmath>
#include <cstring>

#include "vidaplay/annexb.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

namespace vidaplay {
namespace testsrc {
namespace {

// Red, green, blue, grey in BT.601 limited range.
const Patch kPatches[4] = {
    {81, 90, 240, 255, 0, 0},
    {145, 54, 34, 0, 255, 0},
    {41, 240, 110, 0, 0, 255},
    {126, 128, 128, 128, 128, 128},
};

// Sixteen bits hold frame numbers 0 to 65535; frame 65536 is drawn, and read back, as 0.
constexpr int kBits = 16;
constexpr uint8_t kBlack = 16;
constexpr uint8_t kWhite = 235;

// Divides the width into 18 blocks: 16 bits plus one block of margin on each side. The size is
// kept even, so half a block is exact, and is clamped to 2..32. Width 352 gives 19, then 18; width
// 640 gives 35, then 34, then 32.
int blockSize(int width) {
  int b = width / (kBits + 2);
  b &= ~1;
  return b < 2 ? 2 : (b > 32 ? 32 : b);
}

// Depends only on the coordinates, so a given frame number draws the same picture on each run. The
// sum peaks at 60 + 127 + 15 = 202, so it cannot wrap in a byte.
uint8_t texture(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Smooth-ish texture: a gradient plus a little pseudo-random detail.
  return static_cast<uint8_t>(60 + ((x + y) & 0x7F) + ((h >> 28) & 0x0F));
}

std::string avError(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(err, buf, sizeof(buf));
  return buf;
}

// A null result means the codec has no encoder here; callers must test it before the libavcodec
// lookup.
const char *encoderName(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::H264: return "libx264";
    case VideoCodec::H265: return "libx265";
    case VideoCodec::MJPEG: return "mjpeg";
    default: return nullptr;
  }
}

// MJPEG pictures are full range: stretch the limited-range pattern so that a
// decoder that converts back to limited range gives the pattern's values.
void toFullRange(AVFrame *f, int w, int h) {
  for (int y = 0; y < h; ++y) {
    uint8_t *l = f->data[0] + static_cast<size_t>(y) * f->linesize[0];
    for (int x = 0; x < w; ++x) {
      // Maps 16 to 0 and 235 to 255; red's luma 81 becomes 65 * 255 / 219 = 75. The change is made
      // in place, so a second pass over the same picture would stretch it again.
      int v = (l[x] - 16) * 255 / 219;
      l[x] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
  }
  for (int p = 1; p < 3; ++p) {
    for (int y = 0; y < (h + 1) / 2; ++y) {
      uint8_t *l = f->data[p] + static_cast<size_t>(y) * f->linesize[p];
      for (int x = 0; x < (w + 1) / 2; ++x) {
        // Chroma is stretched around its neutral value 128, so grey stays grey, while 240 becomes
        // 127 + 128 = 255.
        int v = (l[x] - 128) * 255 / 224 + 128;
        l[x] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
      }
    }
  }
}

}  // namespace

// The index wraps, so 5 gives the same patch as 1.
const Patch &patch(int i) { return kPatches[i & 3]; }

// Gives a luma position in the middle of a patch, away from edges that compression blurs. At
// 640x480, patch 2 is sampled at x = 160 * 2 + 80 = 400, y = 360.
void patchCentre(int i, int width, int height, int *x, int *y) {
  *x = (width / 4) * (i & 3) + width / 8;
  *y = height * 3 / 4;
}

void drawPattern(uint8_t *y, int yPitch, uint8_t *u, int uPitch, uint8_t *v, int vPitch, int width, int height,
                 int frameNumber) {
  const int b = blockSize(width);
  const int bitsTop = b / 2;
  const int bitsBottom = bitsTop + b;
  const int patchTop = height / 2;
  // Luma.
  for (int row = 0; row < height; ++row) {
    uint8_t *line = y + static_cast<size_t>(row) * yPitch;
    // Shifting the texture by two pixels per frame makes the whole background scroll left.
    for (int x = 0; x < width; ++x) line[x] = texture(x + 2 * frameNumber, row);
  }
  // Moving box in the upper half, below the bits.
  const int box = height / 8 > 4 ? height / 8 : 4;
  // Keeps the modulo divisor at 1 or more, even when the box is as wide as the picture. At 640x480
  // the box is 60, the span 580, and the motion repeats after 145 frames.
  const int span = width - box > 1 ? width - box : 1;
  const int bx = (frameNumber * 4) % span;
  // The black band ends two blocks down and the box starts half a block lower, so the box never
  // touches the bits.
  const int by = bitsBottom + b;
  for (int row = by; row < by + box && row < patchTop; ++row)
    for (int x = bx; x < bx + box && x < width; ++x) y[static_cast<size_t>(row) * yPitch + x] = 200;
  // Frame number: 16 blocks, most significant bit first, on a black band.
  for (int row = 0; row < bitsBottom + bitsTop && row < height; ++row)
    std::memset(y + static_cast<size_t>(row) * yPitch, kBlack, static_cast<size_t>(width));
  for (int bit = 0; bit < kBits; ++bit) {
    // Frame 5 is binary 101, so only blocks 13 and 15 are white.
    const bool on = (frameNumber >> (kBits - 1 - bit)) & 1;
    const int x0 = b + bit * b;
    for (int row = bitsTop; row < bitsBottom && row < height; ++row)
      for (int x = x0; x < x0 + b && x < width; ++x) y[static_cast<size_t>(row) * yPitch + x] = on ? kWhite : kBlack;
  }
  // Flat patches in the lower half.
  for (int row = patchTop; row < height; ++row)
    for (int x = 0; x < width; ++x) y[static_cast<size_t>(row) * yPitch + x] = kPatches[(x * 4 / width) & 3].y;
  // Chroma: neutral above, the patch colours below.
  const int cw = (width + 1) / 2, ch = (height + 1) / 2;
  for (int row = 0; row < ch; ++row) {
    for (int x = 0; x < cw; ++x) {
      uint8_t uu = 128, vv = 128;
      if (row * 2 >= patchTop) {
        // Doubling x turns the chroma column into a luma column, so the colour edges line up with
        // the luma patches.
        const Patch &p = kPatches[((x * 2) * 4 / width) & 3];
        uu = p.u;
        vv = p.v;
      }
      u[static_cast<size_t>(row) * uPitch + x] = uu;
      v[static_cast<size_t>(row) * vPitch + x] = vv;
    }
  }
}

// Samples one pixel at the centre of each bit block, where coding blur from the edges is least.
// Returns -1 when the layout does not fit or a sample is ambiguous.
int readFrameNumber(const uint8_t *y, int yPitch, int width, int height) {
  const int b = blockSize(width);
  const int row = b / 2 + b / 2;
  // The left margin and 16 blocks must fit: at width 640 they need 544 pixels, while width 33 is
  // refused because 34 are needed.
  if (row >= height || b + kBits * b > width) return -1;
  int value = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    const int x = b + bit * b + b / 2;
    const uint8_t s = y[static_cast<size_t>(row) * yPitch + x];
    if (s > 100 && s < 160) return -1;  // neither black nor white: not our pattern
    value = (value << 1) | (s >= 128 ? 1 : 0);
  }
  return value;
}

struct TestVideoEncoder::Impl {
  VideoCodec codec = VideoCodec::None;
  int width = 0, height = 0, fps = 25, gop = 25;
  AVCodecContext *ctx = nullptr;
  AVFrame *frame = nullptr;
  AVPacket *pkt = nullptr;
  int next = 0;
  std::string error;
  // The free functions accept null pointers, so a partly built object is destroyed correctly.
  ~Impl() {
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&pkt);
  }
};

bool encoderAvailable(VideoCodec codec) {
  const char *name = encoderName(codec);
  return name && avcodec_find_encoder_by_name(name) != nullptr;
}

TestVideoEncoder::TestVideoEncoder(VideoCodec codec, int width, int height, int fps, int gop) : d(new Impl) {
  d->codec = codec;
  d->width = width;
  d->height = height;
  d->fps = fps > 0 ? fps : 25;
  d->gop = gop > 0 ? gop : d->fps;
  const char *name = encoderName(codec);
  const AVCodec *enc = name ? avcodec_find_encoder_by_name(name) : nullptr;
  if (!enc) {
    d->error = std::string("encoder not available: ") + (name ? name : "?");
    return;
  }
  d->ctx = avcodec_alloc_context3(enc);
  d->frame = av_frame_alloc();
  d->pkt = av_packet_alloc();
  if (!d->ctx || !d->frame || !d->pkt) {
    d->error = "out of memory";
    return;
  }
  d->ctx->width = width;
  d->ctx->height = height;
  d->ctx->time_base = AVRational{1, d->fps};
  d->ctx->framerate = AVRational{d->fps, 1};
  d->ctx->gop_size = d->gop;
  // Without B-frames there is no reordering, so the packet received after a send belongs to that
  // same frame.
  d->ctx->max_b_frames = 0;
  d->ctx->pix_fmt = codec == VideoCodec::MJPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
  // Frame threading would delay output, and encodeNext treats a missing packet as a failure.
  d->ctx->thread_count = 1;
  AVDictionary *opts = nullptr;
  if (codec == VideoCodec::H264) {
    av_dict_set(&opts, "preset", "veryfast", 0);
    av_dict_set(&opts, "tune", "zerolatency", 0);
    av_dict_set(&opts, "x264-params", "scenecut=0:keyint_min=1", 0);
    // The cast comes before the multiplication so that large pictures do not overflow int. 640x480
    // gives 921600 bits per second.
    d->ctx->bit_rate = static_cast<int64_t>(width) * height * 3;
  } else if (codec == VideoCodec::H265) {
    av_dict_set(&opts, "preset", "ultrafast", 0);
    av_dict_set(&opts, "tune", "zerolatency", 0);
    std::string params = "log-level=error:scenecut=0:repeat-headers=1:min-keyint=" + std::to_string(d->gop) +
                         ":keyint=" + std::to_string(d->gop);
    av_dict_set(&opts, "x265-params", params.c_str(), 0);
    d->ctx->bit_rate = static_cast<int64_t>(width) * height * 3;
  } else {
    d->ctx->qmin = d->ctx->qmax = 4;
    d->ctx->color_range = AVCOL_RANGE_JPEG;
  }
  int r = avcodec_open2(d->ctx, enc, &opts);
  // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
  // and failure alike.
  av_dict_free(&opts);
  if (r < 0) {
    d->error = "encoder open: " + avError(r);
    // This also sets ctx to null, which is what makes ok() return false.
    avcodec_free_context(&d->ctx);
    return;
  }
  // Format and size must be set before av_frame_get_buffer, which works out the planes from them.
  d->frame->format = d->ctx->pix_fmt;
  d->frame->width = width;
  d->frame->height = height;
  r = av_frame_get_buffer(d->frame, 32);
  if (r < 0) {
    d->error = "frame buffer: " + avError(r);
    avcodec_free_context(&d->ctx);
  }
}

TestVideoEncoder::~TestVideoEncoder() = default;

bool TestVideoEncoder::ok() const { return d->ctx != nullptr; }
const std::string &TestVideoEncoder::error() const { return d->error; }
int TestVideoEncoder::width() const { return d->width; }
int TestVideoEncoder::height() const { return d->height; }
int TestVideoEncoder::fps() const { return d->fps; }

bool TestVideoEncoder::encodeNext(EncodedFrame *out) {
  if (!d->ctx) return false;
  // The encoder may still hold a reference to the last picture; this gives the frame its own
  // buffer before it is drawn over.
  if (av_frame_make_writable(d->frame) < 0) return false;
  // The number is used up even if encoding then fails, so a later call goes on with the next one.
  const int n = d->next++;
  drawPattern(d->frame->data[0], d->frame->linesize[0], d->frame->data[1], d->frame->linesize[1],
              d->frame->data[2], d->frame->linesize[2], d->width, d->height, n);
  if (d->codec == VideoCodec::MJPEG) toFullRange(d->frame, d->width, d->height);
  d->frame->pts = n;
  // Forces an intra picture at frames 0, gop, 2 * gop and so on; the others are left to the
  // encoder.
  d->frame->pict_type = (n % d->gop == 0) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  int r = avcodec_send_frame(d->ctx, d->frame);
  if (r < 0) {
    d->error = "encode: " + avError(r);
    return false;
  }
  r = avcodec_receive_packet(d->ctx, d->pkt);
  if (r < 0) {
    // zerolatency encoders give one packet per frame; anything else is an error here
    d->error = "no packet for frame " + std::to_string(n) + ": " + avError(r);
    return false;
  }
  out->data.assign(d->pkt->data, d->pkt->data + d->pkt->size);
  out->key = (d->pkt->flags & AV_PKT_FLAG_KEY) != 0;
  out->index = n;
  // Computed from the frame index rather than summed, so rounding does not build up: at 30 fps the
  // times are 0, 33, 66, 100.
  out->ptsMs = static_cast<int64_t>(n) * 1000 / d->fps;
  av_packet_unref(d->pkt);
  return true;
}

// Stops at the first failure, so the result can be shorter than count. The count must not be
// negative, as it is cast to size_t.
std::vector<EncodedFrame> TestVideoEncoder::encode(int count) {
  std::vector<EncodedFrame> frames;
  frames.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    EncodedFrame f;
    if (!encodeNext(&f)) break;
    frames.push_back(std::move(f));
  }
  return frames;
}

VideoStreamHeader makeVideoStreamHeader(VideoCodec codec, int width, int height, int fps,
                                        const EncodedFrame *firstKey) {
  VideoParams p;
  p.codec = codec;
  p.width = width;
  p.height = height;
  p.frameRate = fps;
  if (firstKey) {
    p.codecData = extractParameterSets(firstKey->data.data(), firstKey->data.size(), codec);
    // Parameter sets longer than 256 bytes are dropped whole rather than cut short.
    if (p.codecData.size() > 256) p.codecData.clear();
  }
  VideoStreamHeader h;
  // The qualified name picks the function in the outer namespace, not this one.
  vidaplay::makeVideoStreamHeader(p, &h);
  return h;
}

AudioStreamHeader makeAudioStreamHeader(AudioCodec codec, int sampleRate, int channels) {
  AudioParams p;
  p.codec = codec;
  p.sampleRate = sampleRate;
  p.channels = channels;
  p.bitsPerSample = 16;
  AudioStreamHeader h;
  vidaplay::makeAudioStreamHeader(p, &h);
  return h;
}

// The start argument is a sample offset: passing the number of samples already made continues the
// wave without a phase jump. Amplitude is in sample units and must stay within the int16_t range.
// At 1000 Hz and 8000 samples per second, sample 2 is the positive peak.
std::vector<int16_t> makeTone(double frequency, int sampleRate, int samples, double amplitude, int64_t start) {
  std::vector<int16_t> out(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    double t = static_cast<double>(start + i) / sampleRate;
    out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * t)));
  }
  return out;
}

// Runs the Goertzel recurrence at 1 Hz steps and returns the strongest frequency. Ties keep the
// lowest, so empty input gives lowHz; a range with lowHz above highHz gives 0. Run time grows with
// count times the width of the range.
double dominantFrequency(const int16_t *pcm, size_t count, int sampleRate, double lowHz, double highHz) {
  double best = 0.0, bestPower = -1.0;
  for (double f = lowHz; f <= highHz; f += 1.0) {
    const double w = 2.0 * M_PI * f / sampleRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < count; ++i) {
      double s = pcm[i] + coeff * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    // The power is not normalised, which is enough because all candidates use the same samples.
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    if (power > bestPower) {
      bestPower = power;
      best = f;
    }
  }
  return best;
}

double rms(const int16_t *pcm, size_t count) {
  // Avoids dividing by zero. For scale, a long sine of amplitude 1000 measures about 707.
  if (count == 0) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
  return std::sqrt(sum / count);
}

}  // namespace testsrc
}  // namespace vidaplay

// libx265 keeps some encoder allocations until process exit; under
// LeakSanitizer (the sanitizer build of the tests) they are not ours to report.
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions() {
  // The LeakSanitizer runtime finds this hook by its exact C name and reads one suppression per
  // line.
  return "leak:libx265.so\n";
}
