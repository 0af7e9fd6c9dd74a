/*
 * Draws synthetic pictures and a sine tone, encodes them and writes them to a card folder through
 * CardWriter. makeTestCard drives the work: it encodes a few GOPs for a codec and channel with
 * encodeTestVideo, then loops them to fill each segment, interleaved with audio. The pictures come
 * from drawPicture and the audio bytes from linearToUlaw. The first failure ends the run with
 * false and a text in *error.
 */
#include "zelrecord/test_card.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "zelrecord/card_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace zelrecord {

// Reads the fields as local time in the process's time zone. The -1 in tm_isdst lets mktime decide
// whether daylight saving applies on that date. mktime also normalises fields out of range and
// gives -1 for a time it can't represent.
int32_t localTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return int32_t(std::mktime(&tm));
}

// G.711 mu-law: sign bit, 3-bit exponent, 4-bit mantissa, all inverted. Sample 1000 becomes 1132
// with the bias, its top bit 0x400 gives exponent 3, the mantissa is (1132 >> 6) & 15 = 1, and
// ~0x31 is 0xCE. Silence (0) gives 0xFF.
uint8_t linearToUlaw(int16_t sample) {
  const int kBias = 0x84, kClip = 32635;
  int s = sample;
  int sign = (s >> 8) & 0x80;
  // Negated as an int, so -32768 doesn't overflow.
  if (sign) s = -s;
  // 32635 plus the bias of 132 is 32767, so the sum stays within the 15 bits that the mask search
  // covers.
  if (s > kClip) s = kClip;
  s += kBias;
  int exponent = 7;
  for (int mask = 0x4000; (s & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
  int mantissa = (s >> (exponent + 3)) & 0x0F;
  return uint8_t(~(sign | (exponent << 4) | mantissa));
}

namespace {

// Fills a YUV 4:2:0 frame from its arguments alone, so the same index and channel always give the
// same picture. The order matters: box and counter are painted last and stay clear of the noise.
// The width must exceed a quarter of the height, or the box position has no valid range.
void drawPicture(AVFrame* f, int index, int channel, int fps, bool noise) {
  const int w = f->width, h = f->height;
  // Colour bars, a box that moves one step per frame and a seconds counter
  // as eight blocks along the bottom (one bit each).
  static const uint8_t bars[8][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16},
                                     {145, 54, 34},   {106, 202, 222}, {81, 90, 240},
                                     {41, 240, 110},  {16, 128, 128}};
  for (int y = 0; y < h; ++y) {
    uint8_t* row = f->data[0] + y * f->linesize[0];
    // Each channel shifts the bars by three, so channel 1 starts with bar 3 and pictures from
    // different channels can be told apart.
    for (int x = 0; x < w; ++x) row[x] = bars[(x * 8 / w + channel * 3) % 8][0];
  }
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* u = f->data[1] + y * f->linesize[1];
    uint8_t* v = f->data[2] + y * f->linesize[2];
    for (int x = 0; x < w / 2; ++x) {
      const uint8_t* b = bars[(x * 2 * 8 / w + channel * 3) % 8];
      u[x] = b[1];
      v[x] = b[2];
    }
  }
  if (noise) {
    uint32_t seed = 2654435761u * uint32_t(index + 1);
    for (int y = 0; y < h; ++y) {
      uint8_t* row = f->data[0] + y * f->linesize[0];
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // The top five bits of the seed give 0..31, so luma moves by -16..15 and is then held
        // within 16..235. Chroma gets no noise.
        row[x] = uint8_t(std::min(235, std::max(16, int(row[x]) + int(seed >> 27) - 16)));
      }
    }
  }
  int box = h / 4;
  int bx = (index * 4) % (w - box), by = h / 3;
  for (int y = by; y < by + box; ++y)
    for (int x = bx; x < bx + box; ++x) f->data[0][y * f->linesize[0] + x] = 250;
  int seconds = index / (fps > 0 ? fps : 1);
  int bw = w / 8;
  // Bit 0 is the leftmost block. Frame 75 at 25 fps is second 3, so the first two blocks are
  // bright. The count wraps after 255 seconds, and the two columns left out at the right of each
  // block keep neighbours apart.
  for (int bit = 0; bit < 8; ++bit) {
    uint8_t lum = (seconds >> bit) & 1 ? 235 : 16;
    for (int y = h - h / 10; y < h; ++y)
      for (int x = bit * bw; x < bit * bw + bw - 2 && x < w; ++x) f->data[0][y * f->linesize[0] + x] = lum;
  }
}

}  // namespace

// Appends the encoded frames to *out, which isn't cleared first and may hold some frames even when
// the result is false. gop must not be zero, as the frame loop takes a remainder by it.
bool encodeTestVideo(int codec, int width, int height, int fps, int gop, int bitrate, int count,
                     int channel, std::vector<EncodedFrame>* out, std::string* error, bool noise) {
  const char* name = codec == 2 ? "libx265" : "libx264";
  const AVCodec* enc = avcodec_find_encoder_by_name(name);
  if (!enc) {
    *error = std::string("encoder ") + name + " not available";
    return false;
  }
  AVCodecContext* ctx = avcodec_alloc_context3(enc);
  ctx->width = width;
  ctx->height = height;
  ctx->time_base = AVRational{1, fps};
  ctx->framerate = AVRational{fps, 1};
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  ctx->gop_size = gop;
  // Without B-frames, packets come out in picture order, so the list can be played from front to
  // back as it is.
  ctx->max_b_frames = 0;
  if (bitrate > 0) {
    ctx->bit_rate = bitrate;
    ctx->rc_max_rate = bitrate;
    ctx->rc_buffer_size = bitrate;
  }
  av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
  av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
  if (codec == 2) {
    // Equal keyint and min-keyint with scene cuts off put key frames exactly every gop pictures.
    // Repeated headers place the parameter sets at each key frame, so decoding can start at any
    // GOP.
    std::string params = "log-level=error:repeat-headers=1:keyint=" + std::to_string(gop) +
                         ":min-keyint=" + std::to_string(gop) + ":scenecut=0:open-gop=0";
    av_opt_set(ctx->priv_data, "x265-params", params.c_str(), 0);
  } else {
    std::string params = "keyint=" + std::to_string(gop) + ":min-keyint=" + std::to_string(gop) +
                         ":scenecut=0:repeat-headers=1";
    av_opt_set(ctx->priv_data, "x264-params", params.c_str(), 0);
    if (bitrate <= 0) av_opt_set(ctx->priv_data, "crf", "28", 0);
  }
  av_log_set_level(AV_LOG_ERROR);
  if (avcodec_open2(ctx, enc, nullptr) < 0) {
    avcodec_free_context(&ctx);
    *error = std::string("cannot open ") + name;
    return false;
  }
  AVFrame* frame = av_frame_alloc();
  frame->format = ctx->pix_fmt;
  frame->width = width;
  frame->height = height;
  av_frame_get_buffer(frame, 0);
  AVPacket* pkt = av_packet_alloc();
  bool ok = true;
  auto drain = [&](bool flushing) {
    for (;;) {
      int r = avcodec_receive_packet(ctx, pkt);
      // EAGAIN means the encoder wants another picture, EOF that it is fully flushed; neither is
      // an error.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      if (r < 0) {
        ok = false;
        return;
      }
      EncodedFrame e;
      e.data.assign(pkt->data, pkt->data + pkt->size);
      e.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
      out->push_back(std::move(e));
      av_packet_unref(pkt);
    }
    (void)flushing;
  };
  for (int i = 0; i < count && ok; ++i) {
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame
    // its own copy before it is drawn over.
    av_frame_make_writable(frame);
    drawPicture(frame, i, channel, fps, noise);
    frame->pts = i;
    frame->pict_type = (i % gop == 0) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(ctx, frame) < 0) ok = false;
    drain(false);
  }
  // A null frame starts the flush, and the drain after it collects the packets still held back.
  avcodec_send_frame(ctx, nullptr);
  drain(true);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  if (!ok) *error = "encoding failed";
  return ok;
}

bool makeTestCard(const std::string& root, const TestCardPlan& cardPlan, std::string* error) {
  CardWriter w(root, cardPlan.channels);
  if (!w.open()) {
    *error = w.error();
    return false;
  }
  const int gop = cardPlan.fps * cardPlan.gopSeconds;
  // Encoded GOPs per (codec, channel), reused by every segment that asks.
  std::vector<EncodedFrame> cache[3][2];
  std::vector<uint8_t> audio(320);
  for (const TestSegment& seg : cardPlan.segments) {
    if (seg.channel < 0 || seg.channel >= cardPlan.channels || seg.codec < 1 || seg.codec > 2) {
      *error = "bad segment";
      return false;
    }
    std::vector<EncodedFrame>& frames = cache[seg.codec][seg.channel];
    // Encoded once per codec and channel; later segments reuse the list.
    if (frames.empty()) {
      if (!encodeTestVideo(seg.codec, cardPlan.width, cardPlan.height, cardPlan.fps, gop, cardPlan.bitrate,
                           gop * cardPlan.distinctGops, seg.channel, &frames, error, cardPlan.noise))
        return false;
      // Each segment starts at the front of this list, so a key frame there makes every segment
      // decodable from its first frame.
      if (frames.empty() || !frames.front().key) {
        *error = "encoder gave no key frame first";
        return false;
      }
    }
    if (!w.beginSegment(seg.channel, seg.codec, seg.audio ? 1 : 0, seg.recordType)) {
      *error = w.error();
      return false;
    }
    const int64_t startMs = int64_t(seg.start) * 1000;
    const int64_t totalVideo = int64_t(seg.seconds) * cardPlan.fps;
    int64_t audioIndex = 0;
    double phase = 0;
    // Times are computed from the segment start, not summed, so rounding doesn't build up: at 30
    // fps the offsets are 0, 33, 66, 100 ms.
    for (int64_t i = 0; i <= totalVideo; ++i) {
      // The last round only writes the audio up to the segment's end.
      const int64_t ms = i < totalVideo ? startMs + i * 1000 / cardPlan.fps : startMs + int64_t(seg.seconds) * 1000;
      // Audio frames of 40 ms that start before this video frame go first.
      while (seg.audio && startMs + audioIndex * 40 < ms) {
        const int64_t ams = startMs + audioIndex * 40;
        for (size_t k = 0; k < audio.size(); ++k) {
          audio[k] = linearToUlaw(int16_t(8000 * std::sin(phase)));
          // 320 samples at 8000 Hz make the 40 ms of one audio frame. The phase carries on from
          // frame to frame, so the 440 Hz tone has no jumps within a segment.
          phase += 2 * M_PI * 440.0 / 8000.0;
        }
        WriterFrame a;
        a.frameType = 3;
        a.subType = 0;
        a.timestamp90k = uint64_t(ams) * 90;
        a.showTime = int32_t(ams / 1000);
        a.data = audio.data();
        a.length = uint32_t(audio.size());
        if (!w.writeFrame(seg.channel, a)) {
          *error = w.error();
          return false;
        }
        ++audioIndex;
      }
      if (i == totalVideo) break;
      // Wraps from the last encoded frame to the first, which is a key frame, so the repeat
      // doesn't depend on earlier pictures. The seconds counter in the picture starts again there,
      // while the timestamps run on.
      const EncodedFrame& e = frames[size_t(i % int64_t(frames.size()))];
      WriterFrame v;
      v.frameType = seg.codec;
      v.subType = e.key ? 1 : 0;
      v.timestamp90k = uint64_t(ms) * 90;
      v.showTime = int32_t(ms / 1000);
      v.data = e.data.data();
      v.length = uint32_t(e.data.size());
      if (!w.writeFrame(seg.channel, v)) {
        *error = w.error();
        return false;
      }
    }
    if (!w.endSegment(seg.channel)) {
      *error = w.error();
      return false;
    }
  }
  if (!w.close()) {
    *error = w.error();
    return false;
  }
  return true;
}

}  // namespace zelrecord
