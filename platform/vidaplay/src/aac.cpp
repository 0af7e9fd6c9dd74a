/*
 * Encodes interleaved 16-bit PCM to AAC LC through libavcodec, and builds or reads the small
 * headers that describe such a stream. Samples collect in a pending buffer until they fill a codec
 * frame, which is converted to planar float and sent; finished packets then go straight to the
 * caller's callback. open must succeed before encode, and flush ends the stream. Encoder failures
 * return false and leave their text for lastError.
 */
#include "vidaplay/aac.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

namespace vidaplay {
namespace {

// The position in this table is the frequency index stored in both headers, so the order is fixed
// by MPEG-4: 44100 is 4.
constexpr int kRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

std::string avError(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(err, buf, sizeof(buf));
  return buf;
}

}  // namespace

int aacSampleRateIndex(int sampleRate) {
  for (int i = 0; i < 13; ++i)
    if (kRates[i] == sampleRate) return i;
  return -1;
}

// Packs 5 bits of object type, 4 of rate index and 4 of channels from the top down. 44100 Hz
// stereo gives 0x1000 | 0x200 | 0x10 = 0x1210, so the bytes are 0x12, 0x10. Unsupported input
// gives an empty vector.
std::vector<uint8_t> aacLcAudioSpecificConfig(int sampleRate, int channels) {
  int idx = aacSampleRateIndex(sampleRate);
  if (idx < 0 || channels < 1 || channels > 7) return {};
  const int objectType = 2;  // AAC LC
  uint16_t v = static_cast<uint16_t>((objectType << 11) | (idx << 7) | (channels << 3));
  return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)};
}

// out needs room for 7 bytes. The 13-bit length field counts the header too, so the largest
// payload is 8191 - 7 = 8184 bytes.
bool writeAdtsHeader(uint8_t *out, int sampleRate, int channels, size_t payloadSize) {
  int idx = aacSampleRateIndex(sampleRate);
  size_t frameLength = payloadSize + 7;
  if (idx < 0 || channels < 1 || channels > 7 || frameLength > 0x1FFF) return false;
  const int profile = 1;  // LC (object type 2) - 1
  out[0] = 0xFF;
  out[1] = 0xF1;  // MPEG-4, layer 0, no CRC
  out[2] = static_cast<uint8_t>((profile << 6) | (idx << 2) | ((channels >> 2) & 1));
  // The length is spread over three bytes as 2, 8 and 3 bits: a 200-byte payload makes 207, stored
  // as 0, 25 and 7.
  out[3] = static_cast<uint8_t>(((channels & 3) << 6) | ((frameLength >> 11) & 3));
  out[4] = static_cast<uint8_t>((frameLength >> 3) & 0xFF);
  out[5] = static_cast<uint8_t>(((frameLength & 7) << 5) | 0x1F);
  out[6] = 0xFC;
  return true;
}

bool parseAdtsHeader(const uint8_t *data, size_t size, AdtsHeader *out) {
  if (!data || size < 7) return false;
  // The mask ignores the MPEG version and CRC bits, so either value of both passes.
  if (data[0] != 0xFF || (data[1] & 0xF6) != 0xF0) return false;
  bool protectionAbsent = data[1] & 1;
  int profile = (data[2] >> 6) & 3;
  int idx = (data[2] >> 2) & 0xF;
  int channels = ((data[2] & 1) << 2) | ((data[3] >> 6) & 3);
  size_t frameLength = ((size_t(data[3]) & 3) << 11) | (size_t(data[4]) << 3) | (data[5] >> 5);
  size_t headerSize = protectionAbsent ? 7 : 9;
  // Indices 13 to 15 have no entry in kRates. The length is not compared with size: frameSize may
  // reach past the bytes given.
  if (idx >= 13 || frameLength < headerSize) return false;
  out->profile = profile;
  out->sampleRate = kRates[idx];
  out->channels = channels;
  out->headerSize = headerSize;
  out->frameSize = frameLength;
  return true;
}

struct AacEncoder::Impl {
  AVCodecContext *ctx = nullptr;
  AVFrame *frame = nullptr;
  AVPacket *pkt = nullptr;
  std::vector<int16_t> pending;  // interleaved samples not yet in a frame
  int64_t nextPts = 0;
  std::string error;

  ~Impl() { release(); }
  // Can run repeatedly, since the free calls accept null and reset the pointers. error is kept, so
  // the message of a failed open outlives the cleanup.
  void release() {
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    pending.clear();
    nextPts = 0;
  }

  // Wanting more input and end of stream both count as success. The packet is unreferenced after
  // fn returns, so fn must copy what it wants to keep.
  bool drain(const PacketFn &fn) {
    for (;;) {
      int r = avcodec_receive_packet(ctx, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        error = "aac encoder: " + avError(r);
        return false;
      }
      if (fn) fn(pkt->data, static_cast<size_t>(pkt->size), pkt->pts);
      av_packet_unref(pkt);
    }
  }

  bool sendFrame(const int16_t *pcm, int samples, const PacketFn &fn) {
    int ch = ctx->ch_layout.nb_channels;
    frame->nb_samples = ctx->frame_size;
    frame->format = ctx->sample_fmt;
    // av_frame_get_buffer sizes the planes from the sample count, format and layout, so all three
    // are set before it.
    int r = av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
    if (r >= 0) r = av_frame_get_buffer(frame, 0);
    if (r >= 0) r = av_frame_make_writable(frame);
    if (r < 0) {
      error = "aac encoder frame: " + avError(r);
      return false;
    }
    for (int c = 0; c < ch; ++c) {
      float *dst = reinterpret_cast<float *>(frame->data[c]);
      // Scales to -1.0 up to just below 1.0 and fills the frame with silence past samples, which
      // matters for the short last frame in flush.
      for (int i = 0; i < ctx->frame_size; ++i)
        dst[i] = (i < samples) ? pcm[i * ch + c] / 32768.0f : 0.0f;
    }
    frame->pts = nextPts;
    // Timestamps count samples per channel, matching the 1 / sampleRate time base set in open.
    nextPts += ctx->frame_size;
    r = avcodec_send_frame(ctx, frame);
    av_frame_unref(frame);
    if (r < 0) {
      error = "aac encoder send: " + avError(r);
      return false;
    }
    return drain(fn);
  }
};

AacEncoder::AacEncoder() : d(new Impl) {}
AacEncoder::~AacEncoder() = default;

bool AacEncoder::open(int sampleRate, int channels, int bitRate) {
  d->release();
  if (aacSampleRateIndex(sampleRate) < 0 || channels < 1 || channels > 2) {
    d->error = "aac encoder: unsupported rate or channel count";
    return false;
  }
  const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!codec) {
    d->error = "aac encoder not available";
    return false;
  }
  d->ctx = avcodec_alloc_context3(codec);
  d->frame = av_frame_alloc();
  d->pkt = av_packet_alloc();
  if (!d->ctx || !d->frame || !d->pkt) {
    d->error = "out of memory";
    d->release();
    return false;
  }
  d->ctx->sample_rate = sampleRate;
  av_channel_layout_default(&d->ctx->ch_layout, channels);
  d->ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
  d->ctx->profile = FF_PROFILE_AAC_LOW;
  // Without a given rate, 16000 Hz mono gets 32000 bit/s and 44100 Hz stereo gets 128000.
  if (bitRate <= 0) bitRate = (sampleRate <= 16000 ? 32000 : 64000) * channels;
  d->ctx->bit_rate = bitRate;
  d->ctx->time_base = AVRational{1, sampleRate};
  int r = avcodec_open2(d->ctx, codec, nullptr);
  if (r < 0) {
    d->error = "aac encoder open: " + avError(r);
    d->release();
    return false;
  }
  return true;
}

bool AacEncoder::isOpen() const { return d->ctx != nullptr; }
void AacEncoder::close() { d->release(); }
int AacEncoder::sampleRate() const { return d->ctx ? d->ctx->sample_rate : 0; }
int AacEncoder::channels() const { return d->ctx ? d->ctx->ch_layout.nb_channels : 0; }
int AacEncoder::frameSize() const { return d->ctx ? d->ctx->frame_size : 0; }
const std::string &AacEncoder::lastError() const { return d->error; }

std::vector<uint8_t> AacEncoder::extradata() const {
  if (d->ctx && d->ctx->extradata && d->ctx->extradata_size > 0)
    return std::vector<uint8_t>(d->ctx->extradata, d->ctx->extradata + d->ctx->extradata_size);
  // When closed, the rate reads as 0, which has no index, so the result is empty.
  return aacLcAudioSpecificConfig(sampleRate(), channels());
}

// count is samples per channel. With 1024-sample stereo frames, 1500 samples add 3000 values: 2048
// are sent and 952 wait for the next call.
bool AacEncoder::encode(const int16_t *pcm, size_t count, const PacketFn &fn) {
  if (!d->ctx) {
    d->error = "aac encoder not open";
    return false;
  }
  const int ch = d->ctx->ch_layout.nb_channels;
  const size_t frameSamples = static_cast<size_t>(d->ctx->frame_size) * ch;
  d->pending.insert(d->pending.end(), pcm, pcm + count * ch);
  size_t used = 0;
  while (d->pending.size() - used >= frameSamples) {
    if (!d->sendFrame(d->pending.data() + used, d->ctx->frame_size, fn)) {
      d->pending.erase(d->pending.begin(), d->pending.begin() + used);
      return false;
    }
    used += frameSamples;
  }
  d->pending.erase(d->pending.begin(), d->pending.begin() + used);
  return true;
}

bool AacEncoder::flush(const PacketFn &fn) {
  if (!d->ctx) return true;
  const int ch = d->ctx->ch_layout.nb_channels;
  if (!d->pending.empty()) {
    int samples = static_cast<int>(d->pending.size() / ch);
    if (!d->sendFrame(d->pending.data(), samples, fn)) return false;
    d->pending.clear();
  }
  // A null frame starts draining, after which the codec takes no more input until it is reopened.
  // A second flush gets AVERROR_EOF here and still succeeds.
  int r = avcodec_send_frame(d->ctx, nullptr);
  if (r < 0 && r != AVERROR_EOF) {
    d->error = "aac encoder flush: " + avError(r);
    return false;
  }
  return d->drain(fn);
}

}  // namespace vidaplay
