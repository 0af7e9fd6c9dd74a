/*
 * Runs one playback port: input copies packets into a bounded queue, and the port's decode thread
 * takes them out, decodes them and passes pictures and PCM to the decode callback. mutex_ guards
 * the queue and the configuration, cbMutex_ is held while a callback runs, and poolMutex_ guards
 * the reusable packets. Each queued item carries the generation and the configuration number it
 * was queued under; reset raises the first and openStream the second, which lets the decode thread
 * recognise outdated data. Video starts at a key frame after an open, a reset or a failure.
 */
#include "port.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "decode_threads.h"
#include "log.h"
#include "vidaplay/annexb.h"
#include "vidaplay/aac.h"
#include "vidaplay/g711.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vidaplay {
namespace {

// Also keeps length plus FFmpeg's padding well inside an int in takePacket.
constexpr int kMaxInputBytes = 64 * 1024 * 1024;
constexpr int kMaxQueueFrames = 10000;
// Bytes a port may hold waiting, whatever the frame count (a flood of huge frames).
constexpr size_t kMaxQueuedBytes = 128u * 1024 * 1024;
// Counts errors in a row: a decoded picture sets the count back to zero.
constexpr int kFailAfterErrors = 100;

// Reasons carried in value1 of event 9.
constexpr int kFailOpen = 1;
constexpr int kFailDecode = 2;
constexpr int kFailInternal = 3;
constexpr int kFailInjected = 4;

std::string avError(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(err, buf, sizeof(buf));
  return buf;
}

AVCodecID videoCodecId(VideoCodec c) {
  switch (c) {
    case VideoCodec::H264: return AV_CODEC_ID_H264;
    case VideoCodec::H265: return AV_CODEC_ID_HEVC;
    case VideoCodec::MJPEG: return AV_CODEC_ID_MJPEG;
    default: return AV_CODEC_ID_NONE;
  }
}

// Rounds up to a multiple of 32: 1920 stays 1920, 1918 becomes 1920 and 33 becomes 64.
inline int align32(int v) { return (v + 31) & ~31; }

// Returns -1, meaning no fault, when the variable is unset, empty, negative, above 1000000000 or
// does not start with a number.
int envFaultAfter() {
  const char *v = std::getenv("VP_FAULT_EVENT9");
  if (!v || !*v) return -1;
  char *end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end == v || n < 0 || n > 1000000000) return -1;
  return static_cast<int>(n);
}

struct RangeLuts {
  uint8_t luma[256];
  uint8_t chroma[256];
  RangeLuts() {
    for (int i = 0; i < 256; ++i) {
      // Maps 0..255 to 16..235, with 127 added to round: 0 gives 16, and 255 gives 16 + 219 = 235.
      luma[i] = static_cast<uint8_t>(16 + (i * 219 + 127) / 255);
      // Chroma is scaled around 128 to 16..240. Integer division cuts toward zero, so the rounding
      // term takes the sign of the distance from 128; 128 itself stays 128.
      chroma[i] = static_cast<uint8_t>(128 + ((i - 128) * 224 + (i >= 128 ? 127 : -127)) / 255);
    }
  }
};
const RangeLuts &rangeLuts() {
  static const RangeLuts luts;
  return luts;
}
const uint8_t *lumaLut() { return rangeLuts().luma; }
const uint8_t *chromaLut() { return rangeLuts().chroma; }

// Full range (JPEG) to limited range, in place.
void compressRange(uint8_t *plane, int pitch, int width, int rows, const uint8_t *lut) {
  // Touches width bytes per row and leaves the padding up to pitch alone. For interleaved chroma
  // the width is therefore twice the number of samples.
  for (int y = 0; y < rows; ++y) {
    uint8_t *l = plane + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) l[x] = lut[l[x]];
  }
}

// Shared by the decode threads of all ports, hence atomic. openVideo counts up and closeVideo
// down, and threadsWanted reads it to share out the cores.
std::atomic<int> g_openVideoDecoders{0};
std::atomic<int> g_coresForTests{0};

}  // namespace

// All or nothing: asking for 2 on 8 cores gives 2 while four decoders are open (4 * 2 <= 8), and 1
// once there are five. The product is taken in long long so that large arguments cannot overflow.
int decodeThreadsFor(int asked, int openDecoders, int cores) {
  if (asked <= 1) return 1;
  return static_cast<long long>(std::max(openDecoders, 1)) * asked <= cores ? asked : 1;
}

// The override is looked at on every call, ahead of the cached value, so a test can change it at
// any time. If the affinity cannot be read, the hardware thread count is used, or 1 when that is
// unknown and reported as 0.
int usableCores() {
  const int set = g_coresForTests.load();
  if (set > 0) return set;
  static const int cores = [] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0) return CPU_COUNT(&mask);
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
  }();
  return cores;
}

void setUsableCores(int cores) { g_coresForTests = cores > 0 ? cores : 0; }

int openVideoDecoders() { return g_openVideoDecoders.load(); }

// The decode thread's codec state. Only the decode thread touches it.
class Decoders {
 public:
  // The one frame serves both video and audio. If it cannot be allocated, the exception reaches
  // run, which reports it and ends the thread.
  explicit Decoders(Port &port) : port_(port) {
    frame_ = av_frame_alloc();
    if (!frame_) throw std::bad_alloc();
  }
  // Goes through closeVideo rather than freeing the context directly, so that the process-wide
  // decoder count is given back.
  ~Decoders() {
    closeVideo();
    closeAudio();
    av_frame_free(&frame_);
    sws_freeContext(sws_);
  }

  void process(Port::Item &item, const Port::Snapshot &cfg) {
    // The first item after a reset brings a new generation. Flushing drops what the decoders still
    // hold of the old stream, and without its reference pictures the video decoder has to wait for
    // a key frame.
    if (item.generation != generation_) {
      generation_ = item.generation;
      if (vctx_) avcodec_flush_buffers(vctx_);
      if (actx_) avcodec_flush_buffers(actx_);
      needKey_ = true;
    }
    if (item.kind == VP_STREAM_VIDEO) {
      if (!cfg.videoOpen || item.config != cfg.videoConfig) return;  // from a stream since replaced
      processVideo(item, cfg);
    } else {
      if (!cfg.audioOpen || item.config != cfg.audioConfig) return;
      processAudio(item, cfg);
    }
  }

  // Called from run's exception handler. The exception may have struck in the middle of a decode,
  // so the video decoder is closed and the next key frame opens a new one.
  void internalFailure(const char *what) {
    port_.deliverEvent(VP_EVENT_DECODE_FAILED, kFailInternal, 0);
    logMessage(VP_LOG_ERROR, "port %d: decode thread error: %s", port_.id(), what);
    closeVideo();
    needKey_ = true;
  }

 private:
  // ---- video ----
  void closeVideo() {
    // The test keeps the count right when nothing is open: openVideo, fail and the destructor all
    // call this whether or not a decoder exists.
    if (vctx_) {
      --g_openVideoDecoders;
      port_.videoThreads_ = 0;
    }
    avcodec_free_context(&vctx_);
  }

  // The threads this port's decoder should have now (see decode_threads.h).
  int threadsWanted(const Port::Snapshot &cfg) const {
    // A decoder that is already open is in the count; one about to open is not yet, so it adds
    // itself.
    return decodeThreadsFor(cfg.threads, g_openVideoDecoders.load() + (vctx_ ? 0 : 1), usableCores());
  }

  // The codec the stream's data is in: the header's, until the data shows
  // another (see processVideo).
  VideoCodec streamCodec(const Port::Snapshot &cfg) const {
    // A codec found in the data holds for the configuration it was seen under. After a new header
    // the numbers differ and the header's codec applies again.
    return codecConfig_ == cfg.videoConfig && dataCodec_ != VideoCodec::None ? dataCodec_ : cfg.video.codec;
  }

  // On failure vctx_ is null and *err holds the FFmpeg error. The vConfig_, vCodec_ and vThreads_
  // fields are set after a successful open, as they describe the open decoder and processVideo
  // compares them with what it needs.
  bool openVideo(const Port::Snapshot &cfg, int *err) {
    closeVideo();
    const VideoCodec streamed = streamCodec(cfg);
    const AVCodec *codec = avcodec_find_decoder(videoCodecId(streamed));
    if (!codec) {
      *err = AVERROR_DECODER_NOT_FOUND;
      return false;
    }
    const int threads = threadsWanted(cfg);
    vctx_ = avcodec_alloc_context3(codec);
    if (!vctx_) {
      *err = AVERROR(ENOMEM);
      return false;
    }
    ++g_openVideoDecoders;  // closeVideo counts it out again
    vctx_->thread_count = threads;
    // The header's codec data belongs to the header's codec.
    if (!cfg.video.codecData.empty() && streamed == cfg.video.codec) {
      size_t n = cfg.video.codecData.size();
      // FFmpeg requires zeroed padding after the extradata because its readers may run past the
      // end. The context owns the block and frees it with itself, so it must come from FFmpeg's
      // allocator.
      vctx_->extradata = static_cast<uint8_t *>(av_mallocz(n + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!vctx_->extradata) {
        closeVideo();
        *err = AVERROR(ENOMEM);
        return false;
      }
      std::memcpy(vctx_->extradata, cfg.video.codecData.data(), n);
      vctx_->extradata_size = static_cast<int>(n);
    }
    int r = avcodec_open2(vctx_, codec, nullptr);
    if (r < 0) {
      closeVideo();
      *err = r;
      return false;
    }
    vConfig_ = cfg.videoConfig;
    vCodec_ = streamed;
    vThreads_ = threads;
    port_.videoThreads_ = threads;
    return true;
  }

  // Closes the decoder and waits for the next key frame to open it again. The event goes out once
  // per run of failures, until a picture is decoded, so a stream that cannot be decoded does not
  // repeat it at each key frame; always overrides that for injected faults.
  void fail(int reason, int err, bool always) {
    logMessage(VP_LOG_ERROR, "port %d: video decoding failed (reason %d): %s", port_.id(), reason,
               err ? avError(err).c_str() : "-");
    closeVideo();
    needKey_ = true;
    errors_ = 0;
    if (always || !failureReported_) {
      failureReported_ = true;
      port_.deliverEvent(VP_EVENT_DECODE_FAILED, reason, err);
    }
  }

  void processVideo(Port::Item &item, const Port::Snapshot &cfg) {
    if (!item.pkt) {  // end of stream: hand out what the decoder holds
      if (vctx_) {
        if (avcodec_send_packet(vctx_, nullptr) >= 0) receiveVideo(item, cfg);
        avcodec_flush_buffers(vctx_);
      }
      return;
    }
    // Counts down the video packets to let through: with 3, three packets pass and the fourth
    // fails, after which the counter is -1 and off. injectFault may store a new value at the same
    // moment; the exchange then fails, reloads fault, and the loop decides again.
    int fault = port_.faultAfter_.load();
    while (fault >= 0) {
      if (fault == 0) {
        if (port_.faultAfter_.compare_exchange_strong(fault, -1)) {
          fail(kFailInjected, 0, true);
          return;
        }
      } else if (port_.faultAfter_.compare_exchange_strong(fault, fault - 1)) {
        break;
      }
    }
    if (codecConfig_ != cfg.videoConfig) {  // a new header names the codec again
      codecConfig_ = cfg.videoConfig;
      dataCodec_ = VideoCodec::None;
    }
    const uint8_t *data = item.pkt->data;
    const size_t size = static_cast<size_t>(item.pkt->size);
    // A camera whose encoder was switched between H.264 and H.265 sends the
    // other codec on the same stream, with no new header. Its key frames open
    // with that codec's parameter sets, which every packet is looked at for
    // (the look reads only the first units' headers unless the packet opens
    // that way).
    const VideoCodec streamed = streamCodec(cfg);
    const VideoCodec other = codecChangeOf(data, size, streamed);
    if (other != VideoCodec::None) {
      logMessage(VP_LOG_WARNING, "port %d: the stream's data is %s, not %s: the decoder opens again for it", port_.id(),
                 videoCodecName(other), videoCodecName(streamed));
      // streamCodec returns the new codec from here on, so the key frame test below reads the
      // packet as that codec and the decoder counts as stale.
      dataCodec_ = other;
      needKey_ = true;
    }
    const VideoCodec codec = streamCodec(cfg);
    // A nonzero frameType from the caller is enough; otherwise the data is examined.
    const bool key = item.frameType != 0 || isKeyFrame(data, size, codec);
    if (needKey_ && !key) return;
    // A decoder for another configuration or codec is replaced without draining. One whose thread
    // count alone changed is drained first, and that waits for a key frame, since the new decoder
    // has no earlier pictures to refer to.
    const bool stale = !vctx_ || vConfig_ != cfg.videoConfig || vCodec_ != codec;
    if (stale || (key && vThreads_ != threadsWanted(cfg))) {
      // Another thread count from this key frame on: the pictures the decoder
      // still holds come out first.
      if (!stale && avcodec_send_packet(vctx_, nullptr) >= 0) receiveVideo(item, cfg);
      int err = 0;
      if (!openVideo(cfg, &err)) {
        // fail sets needKey_, so opening is tried again at the next key frame and not for every
        // packet.
        fail(kFailOpen, err, false);
        return;
      }
    }
    needKey_ = false;
    // The timestamp travels through the decoder with its packet, so a picture that comes out later
    // or in another order still gets its own.
    item.pkt->pts = item.timeStamp;
    item.pkt->dts = AV_NOPTS_VALUE;
    if (key) item.pkt->flags |= AV_PKT_FLAG_KEY;
    int r = avcodec_send_packet(vctx_, item.pkt);
    if (r < 0 && r != AVERROR(EAGAIN)) {
      // A single bad packet is skipped and decoding goes on; the hundredth error without a picture
      // in between closes the decoder.
      if (++errors_ >= kFailAfterErrors) fail(kFailDecode, r, false);
      return;
    }
    receiveVideo(item, cfg);
  }

  void receiveVideo(const Port::Item &item, const Port::Snapshot &cfg) {
    // One packet may yield no picture, as when frame threads hold it back, or several while
    // draining. EAGAIN means more input is needed; EOF means a drain is complete.
    for (;;) {
      int r = avcodec_receive_frame(vctx_, frame_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      if (r < 0) {
        if (++errors_ >= kFailAfterErrors) fail(kFailDecode, r, false);
        return;
      }
      // A picture proves the decoder works, which also re-arms the failure event for the next run
      // of errors.
      errors_ = 0;
      failureReported_ = false;
      emitVideo(item, cfg);
      av_frame_unref(frame_);
    }
  }

  void emitVideo(const Port::Item &item, const Port::Snapshot &cfg) {
    const int w = frame_->width, h = frame_->height;
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return;
    YuvFrameInfo info;
    std::memset(&info, 0, sizeof(info));
    info.width = w;
    info.height = h;
    // pts holds the 32-bit input timestamp, so the cast gives it back unchanged. Without one, the
    // packet being processed lends its own.
    info.timeStamp = frame_->pts == AV_NOPTS_VALUE ? item.timeStamp : static_cast<uint32_t>(frame_->pts);
    info.frameRate = cfg.video.frameRate;
    info.mediaKind = VP_MEDIA_VIDEO;
    // The setting picks the output layout here: NV12 when on, three planes when off. openVideo
    // opens the same decoder for both.
    const bool nv12 = cfg.hwaccel == VP_HWACCEL_ON;
    const AVPixelFormat fmt = static_cast<AVPixelFormat>(frame_->format);
    // Chroma sizes round up so that an odd last column or row keeps its colour: a width of 1919
    // has 960 chroma samples.
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    if (!nv12 && fmt == AV_PIX_FMT_YUV420P) {
      // No copy: the planes point into the decoder's frame, which receiveVideo releases right
      // after the callback, so a receiver that needs the picture longer has to copy it.
      for (int i = 0; i < 3; ++i) {
        info.plane[i] = frame_->data[i];
        info.pitch[i] = frame_->linesize[i];
      }
      info.yuvStyle = 1;
    } else if (nv12 && fmt == AV_PIX_FMT_YUV420P) {
      // Luma stays in the decoder's frame and just the chroma is interleaved into buffer_, two
      // bytes per sample pair. A width of 1918 gives 959 pairs, 1918 bytes and a pitch of 1920.
      const int uvPitch = align32(2 * cw);
      buffer_.resize(static_cast<size_t>(uvPitch) * ch);
      for (int y = 0; y < ch; ++y) {
        const uint8_t *u = frame_->data[1] + static_cast<size_t>(y) * frame_->linesize[1];
        const uint8_t *v = frame_->data[2] + static_cast<size_t>(y) * frame_->linesize[2];
        uint8_t *out = buffer_.data() + static_cast<size_t>(y) * uvPitch;
        for (int x = 0; x < cw; ++x) {
          out[2 * x] = u[x];
          out[2 * x + 1] = v[x];
        }
      }
      info.plane[0] = frame_->data[0];
      info.pitch[0] = frame_->linesize[0];
      info.plane[1] = buffer_.data();
      info.pitch[1] = uvPitch;
      info.yuvStyle = 0;
    } else {
      // Anything else (10-bit, 4:2:2, 4:4:4, full-range JPEG formats, NV12 from
      // the decoder) is converted to the 8-bit 4:2:0 layout asked for.
      const AVPixelFormat dst = nv12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
      // JPEG formats are full range: name their layout and give the range explicitly.
      AVPixelFormat src = fmt;
      bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG;
      switch (fmt) {
        case AV_PIX_FMT_YUVJ420P: src = AV_PIX_FMT_YUV420P; fullRange = true; break;
        case AV_PIX_FMT_YUVJ422P: src = AV_PIX_FMT_YUV422P; fullRange = true; break;
        case AV_PIX_FMT_YUVJ444P: src = AV_PIX_FMT_YUV444P; fullRange = true; break;
        case AV_PIX_FMT_YUVJ440P: src = AV_PIX_FMT_YUV440P; fullRange = true; break;
        default: break;
      }
      // Returns the same context while size and formats are unchanged; otherwise it frees the old
      // one and makes another, so the result must replace sws_.
      sws_ = sws_getCachedContext(sws_, w, h, src, w, h, dst, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!sws_) {
        logMessage(VP_LOG_WARNING, "port %d: cannot convert pixel format %d", port_.id(), frame_->format);
        return;
      }

      // For 1920x1080 in three planes, the pitches are 1920 and 960 and the planes take 2073600
      // and twice 518400 bytes. As NV12 the single chroma plane has pitch 1920 and 1036800 bytes.
      const int yPitch = align32(w);
      const int cPitch = nv12 ? align32(2 * cw) : align32(cw);
      const size_t ySize = static_cast<size_t>(yPitch) * h;
      const size_t cSize = static_cast<size_t>(cPitch) * ch;
      buffer_.resize(ySize + cSize * (nv12 ? 1 : 2) + 64);
      // These pointers are taken after the resize, which may move the buffer.
      uint8_t *dstData[4] = {buffer_.data(), buffer_.data() + ySize, nv12 ? nullptr : buffer_.data() + ySize + cSize,
                             nullptr};
      int dstStride[4] = {yPitch, cPitch, nv12 ? 0 : cPitch, 0};
      if (sws_scale(sws_, frame_->data, frame_->linesize, 0, h, dstData, dstStride) != h) return;
      // Runs on the converted copy in buffer_. The decoder's own frame must not be changed,
      // because later pictures may be predicted from it.
      if (fullRange) {
        // The unscaled converters copy values as they are: bring them to limited range here.
        compressRange(dstData[0], dstStride[0], w, h, lumaLut());
        if (nv12) {
          compressRange(dstData[1], dstStride[1], 2 * cw, ch, chromaLut());
        } else {
          compressRange(dstData[1], dstStride[1], cw, ch, chromaLut());
          compressRange(dstData[2], dstStride[2], cw, ch, chromaLut());
        }
      }
      for (int i = 0; i < 3; ++i) {
        info.plane[i] = dstData[i];
        info.pitch[i] = dstStride[i];
      }
      info.yuvStyle = nv12 ? 0 : 1;
    }
    port_.deliverFrame(&info, item.generation);
  }

  // ---- audio ----
  void closeAudio() {
    // Frees the decoder and the resampler and clears the remembered format, so the next AAC frame
    // sets up a resampler of its own.
    avcodec_free_context(&actx_);
    swr_free(&swr_);
    swrRate_ = 0;
    swrFormat_ = -1;
    swrChannels_ = 0;
  }

  bool openAac(const Port::Snapshot &cfg) {
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    if (!codec) return false;
    actx_ = avcodec_alloc_context3(codec);
    if (!actx_) return false;
    // Raw AAC frames do not state their rate and channels, so the decoder gets them as a
    // configuration built from the header. If none can be built, the decoder is opened without it.
    std::vector<uint8_t> asc = aacLcAudioSpecificConfig(cfg.audio.sampleRate, cfg.audio.channels);
    if (!asc.empty()) {
      actx_->extradata = static_cast<uint8_t *>(av_mallocz(asc.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (actx_->extradata) {
        std::memcpy(actx_->extradata, asc.data(), asc.size());
        actx_->extradata_size = static_cast<int>(asc.size());
      }
    }
    actx_->sample_rate = cfg.audio.sampleRate;
    av_channel_layout_default(&actx_->ch_layout, cfg.audio.channels);
    if (avcodec_open2(actx_, codec, nullptr) < 0) {
      avcodec_free_context(&actx_);
      return false;
    }
    return true;
  }

  void processAudio(Port::Item &item, const Port::Snapshot &cfg) {
    // The number is stored even if the AAC decoder fails to open, so the attempt and its log line
    // come once per configuration; decodeAac then ignores the packets.
    if (aConfig_ != cfg.audioConfig) {
      closeAudio();
      aConfig_ = cfg.audioConfig;
      if (cfg.audio.codec == AudioCodec::AAC && !openAac(cfg))
        logMessage(VP_LOG_ERROR, "port %d: cannot open the AAC decoder", port_.id());
    }
    if (!item.pkt) return;
    const uint8_t *data = item.pkt->data;
    const size_t n = static_cast<size_t>(item.pkt->size);
    switch (cfg.audio.codec) {
      case AudioCodec::G711A:
      case AudioCodec::G711U:
        // One byte is one sample: 160 bytes of 8000 Hz mono are 20 ms and become 320 bytes of PCM.
        pcm_.resize(n);
        if (cfg.audio.codec == AudioCodec::G711A)
          decodeAlaw(data, n, pcm_.data());
        else
          decodeUlaw(data, n, pcm_.data());
        emitPcm(item, pcm_.data(), n, cfg.audio.sampleRate, cfg.audio.channels);
        break;
      case AudioCodec::PCM:
        // Dividing by two drops an odd last byte. The copy also aligns the samples, which the
        // packet data need not be.
        pcm_.resize(n / 2);
        std::memcpy(pcm_.data(), data, (n / 2) * 2);
        emitPcm(item, pcm_.data(), n / 2, cfg.audio.sampleRate, cfg.audio.channels);
        break;
      case AudioCodec::AAC:
        decodeAac(item);
        break;
      default:
        break;
    }
  }

  void decodeAac(Port::Item &item) {
    if (!actx_) return;
    if (avcodec_send_packet(actx_, item.pkt) < 0) return;  // a bad audio frame is skipped
    for (;;) {
      int r = avcodec_receive_frame(actx_, frame_);
      if (r < 0) return;
      const int ch = frame_->ch_layout.nb_channels;
      if (ch <= 0 || frame_->nb_samples <= 0) {
        av_frame_unref(frame_);
        continue;
      }
      // Input and output rate are the same, so this changes just the sample format and interleaves
      // the channels. It is rebuilt when a frame differs from the last, as the rate or channels in
      // the data may change or disagree with the header.
      if (!swr_ || swrRate_ != frame_->sample_rate || swrFormat_ != frame_->format || swrChannels_ != ch) {
        swr_free(&swr_);
        AVChannelLayout layout;
        av_channel_layout_default(&layout, ch);
        if (swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_S16, frame_->sample_rate, &layout,
                                static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0) {
          swr_free(&swr_);
          av_frame_unref(frame_);
          return;
        }
        swrRate_ = frame_->sample_rate;
        swrFormat_ = frame_->format;
        swrChannels_ = ch;
      }
      // Equal rates mean no more samples come out than went in, so nb_samples per channel is
      // enough room.
      pcm_.resize(static_cast<size_t>(frame_->nb_samples) * ch);
      uint8_t *out[1] = {reinterpret_cast<uint8_t *>(pcm_.data())};
      int got = swr_convert(swr_, out, frame_->nb_samples, const_cast<const uint8_t **>(frame_->extended_data),
                            frame_->nb_samples);
      if (got > 0) emitPcm(item, pcm_.data(), static_cast<size_t>(got) * ch, frame_->sample_rate, ch);
      av_frame_unref(frame_);
    }
  }

  // count is the total over all channels. Audio travels in the picture struct: plane[0] points at
  // the samples, and both pcmLength and pitch[0] give their length in bytes. The samples lie in
  // pcm_ and are overwritten by the next audio packet.
  void emitPcm(const Port::Item &item, int16_t *samples, size_t count, int rate, int channels) {
    if (count == 0) return;
    YuvFrameInfo info;
    std::memset(&info, 0, sizeof(info));
    info.timeStamp = item.timeStamp;
    info.mediaKind = VP_MEDIA_AUDIO;
    info.pcmLength = static_cast<int32_t>(count * 2);
    info.plane[0] = reinterpret_cast<uint8_t *>(samples);
    info.pitch[0] = info.pcmLength;
    info.sampleRate = rate;
    info.channels = channels;
    info.bitsPerSample = 16;
    port_.deliverFrame(&info, item.generation);
  }

  Port &port_;
  uint64_t generation_ = 0;
  AVFrame *frame_ = nullptr;
  // video
  AVCodecContext *vctx_ = nullptr;
  uint64_t vConfig_ = 0;
  int vThreads_ = 0;
  // While true, packets that are not key frames are dropped. It starts true because a new decoder
  // has nothing to predict from.
  bool needKey_ = true;
  int errors_ = 0;
  bool failureReported_ = false;
  VideoCodec vCodec_ = VideoCodec::None;      // the codec vctx_ is open for
  VideoCodec dataCodec_ = VideoCodec::None;   // the codec the data showed, None: the header's
  uint64_t codecConfig_ = 0;                  // the stream configuration dataCodec_ belongs to
  SwsContext *sws_ = nullptr;
  // Reused from picture to picture to avoid an allocation each time; a converted picture's planes
  // point in here.
  std::vector<uint8_t> buffer_;
  // audio
  AVCodecContext *actx_ = nullptr;
  uint64_t aConfig_ = 0;
  SwrContext *swr_ = nullptr;
  int swrRate_ = 0, swrFormat_ = -1, swrChannels_ = 0;
  std::vector<int16_t> pcm_;
};

// ---------------------------------------------------------------------------

Port::Port(int id) : id_(id) { faultAfter_ = envFaultAfter(); }

// Running threads hold a shared pointer to the port, so the last reference may be dropped on the
// decode thread itself. A thread cannot join itself, hence the detach. The pool is emptied after
// the join, since recycle on that thread may still add to it.
Port::~Port() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopRequested_ = true;
    clearQueueLocked(-1);
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }
  std::lock_guard<std::mutex> lock(poolMutex_);
  for (AVPacket *&p : pool_) av_packet_free(&p);
  pool_.clear();
}

bool Port::onDecodeThread() const { return std::this_thread::get_id() == threadId_.load(); }

void Port::freeItem(Item &item) { av_packet_free(&item.pkt); }

// Looks for a pooled buffer with room for the data and the padding, starting with the one returned
// last, and allocates if none fits. Returns null when out of memory; otherwise the caller owns the
// packet.
AVPacket *Port::takePacket(int length) {
  const int need = length + AV_INPUT_BUFFER_PADDING_SIZE;
  AVPacket *pkt = nullptr;
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    for (size_t i = pool_.size(); i-- > 0;) {
      if (pool_[i]->buf->size >= static_cast<size_t>(need)) {
        pkt = pool_[i];
        pool_.erase(pool_.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  if (pkt) {
    // Only the buffer is kept: every other field starts as in a new packet.
    AVBufferRef *buf = pkt->buf;
    // Detached first, because av_packet_unref would release the buffer along with the other
    // fields.
    pkt->buf = nullptr;
    av_packet_unref(pkt);
    pkt->buf = buf;
    pkt->data = buf->data;
    pkt->size = length;
    // A reused buffer still has old data here, and FFmpeg expects zeros after the packet.
    std::memset(pkt->data + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    return pkt;
  }
  pkt = av_packet_alloc();
  if (!pkt || av_new_packet(pkt, length) < 0) {
    av_packet_free(&pkt);
    return nullptr;
  }
  return pkt;
}

// Takes the packet from the item in any case, then pools or frees it. The limits on buffer size
// and pool length bound the memory the pool can hold.
void Port::recycle(Item &item) {
  AVPacket *pkt = item.pkt;
  item.pkt = nullptr;
  if (!pkt) return;
  // A buffer the decoder still holds a reference to is not reused.
  if (pkt->buf && av_buffer_is_writable(pkt->buf) && pkt->buf->size <= static_cast<size_t>(kPooledBytes)) {
    std::lock_guard<std::mutex> lock(poolMutex_);
    if (pool_.size() < kPooledPackets) {
      pool_.push_back(pkt);
      return;
    }
  }
  av_packet_free(&pkt);
}

// The caller holds mutex_. A negative kind clears both streams. An end-of-stream item has no
// packet, so it counts as a queued frame but adds no bytes.
void Port::clearQueueLocked(int kind) {
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (kind < 0 || it->kind == kind) {
      if (it->kind == VP_STREAM_VIDEO) --queuedVideo_;
      else --queuedAudio_;
      if (it->pkt) queuedBytes_ -= static_cast<size_t>(it->pkt->size);
      freeItem(*it);
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
}

int Port::openStream(const void *header, int length, int kind, int bufferFrames) {
  if (!header || length <= 0) return VP_ERR_PARAM;
  // Zero or less asks for the default of 40 frames; larger requests are cut to 10000.
  const int cap = bufferFrames > 0 ? std::min(bufferFrames, kMaxQueueFrames) : 40;
  std::string error;
  if (kind == VP_STREAM_VIDEO) {
    VideoParams p;
    bool ok = parseVideoHeader(header, length, &p, &error);
    std::lock_guard<std::mutex> lock(mutex_);
    clearQueueLocked(VP_STREAM_VIDEO);
    // Raised for a bad header too: the old stream is closed and its queued packets are gone either
    // way. For a good one, the new number makes the decode thread reopen its decoder even if the
    // parameters are identical.
    ++config_.videoConfig;
    if (!ok) {
      config_.videoOpen = false;
      logMessage(VP_LOG_WARNING, "port %d: video stream not opened: %s", id_, error.c_str());
      return VP_ERR_HEADER;
    }
    config_.video = std::move(p);
    config_.videoOpen = true;
    capVideo_ = cap;
    waitKey_ = true;
    return VP_OK;
  }
  if (kind == VP_STREAM_AUDIO) {
    AudioParams p;
    bool ok = parseAudioHeader(header, length, &p, &error);
    std::lock_guard<std::mutex> lock(mutex_);
    clearQueueLocked(VP_STREAM_AUDIO);
    ++config_.audioConfig;
    if (!ok) {
      config_.audioOpen = false;
      logMessage(VP_LOG_WARNING, "port %d: audio stream not opened: %s", id_, error.c_str());
      return VP_ERR_HEADER;
    }
    config_.audio = p;
    config_.audioOpen = true;
    capAudio_ = cap;
    return VP_OK;
  }
  return VP_ERR_PARAM;
}

int Port::reset() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clearQueueLocked(-1);
    waitKey_ = true;
    // Raised under mutex_, the lock input holds while stamping and queuing, so a packet is either
    // cleared above or carries the new generation.
    generation_.fetch_add(1);
  }
  // A picture of the old stream being handed out right now finishes first;
  // none is handed out after this (deliverFrame checks the generation).
  if (!onDecodeThread()) {
    // Taking cbMutex_ is what waits for a running callback. On the decode thread, inside a
    // callback, that lock is already held and taking it again would deadlock.
    std::lock_guard<std::mutex> cb(cbMutex_);
    frameCounter_ = 0;
  } else {
    frameCounter_ = 0;
  }
  return VP_OK;
}

int Port::play() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_) return VP_OK;
  if (thread_.joinable()) thread_.join();  // a thread that ended by itself
  running_ = true;
  stopRequested_ = false;
  // The thread's own shared pointer keeps the port alive until run returns, so the port must
  // itself be owned by a shared_ptr.
  auto self = shared_from_this();
  try {
    thread_ = std::thread([self] { self->run(); });
  } catch (const std::exception &) {
    running_ = false;
    return VP_ERR_NOMEM;
  }
  // The new thread needs mutex_ to take its first item, so the id is in place before a picture
  // callback can call back into the port.
  threadId_ = thread_.get_id();
  return VP_OK;
}

int Port::stop() {
  {
    // Released before the join below, since run needs mutex_ to see the request and to finish.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) {
      clearQueueLocked(-1);
      return VP_OK;
    }
    stopRequested_ = true;
  }
  wake_.notify_all();
  if (onDecodeThread()) {
    // Called from this port's own callback: the thread ends when it returns.
    if (thread_.joinable()) thread_.detach();
    return VP_OK;
  }
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  stopRequested_ = false;
  threadId_ = std::thread::id();
  // Clears what was queued while the thread was ending. The next play starts with a new decoder,
  // so input waits for a key frame again.
  clearQueueLocked(-1);
  waitKey_ = true;
  return VP_OK;
}

// The caller holds mutex_. A closed stream is not called full, which lets input report it as not
// open. The frame limit is per stream; the byte limit covers video and audio together.
bool Port::fullLocked(int kind, int length) const {
  const bool open = kind == VP_STREAM_VIDEO ? config_.videoOpen : config_.audioOpen;
  const int queued = kind == VP_STREAM_VIDEO ? queuedVideo_ : queuedAudio_;
  const int cap = kind == VP_STREAM_VIDEO ? capVideo_ : capAudio_;
  return open && (queued >= cap || queuedBytes_ + static_cast<size_t>(length) > kMaxQueuedBytes);
}

int Port::input(int kind, const void *data, int length, int frameType, uint32_t timeStamp) {
  // Null data with zero length marks the end of the video stream. It is queued like a packet, so
  // the decoder is drained after everything before it.
  const bool endOfStream = kind == VP_STREAM_VIDEO && !data && length == 0;
  if (!endOfStream && (!data || length <= 0 || length > kMaxInputBytes)) return VP_ERR_PARAM;
  AVPacket *pkt = nullptr;
  if (!endOfStream) {
    // A full queue refuses before the copy: a caller that retries until
    // there is room pays no packet and no copy per refusal.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (fullLocked(kind, length)) return VP_ERR_QUEUE_FULL;
    }
    // Allocation and copy run without mutex_, so a large frame does not hold up the decode thread;
    // that is why the state is checked again below.
    pkt = takePacket(length);
    if (!pkt) return VP_ERR_NOMEM;
    std::memcpy(pkt->data, data, static_cast<size_t>(length));
  }
  Item item;
  item.kind = kind;
  item.pkt = pkt;
  item.frameType = frameType;
  item.timeStamp = timeStamp;
  int result = VP_OK;
  bool drop = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kind == VP_STREAM_VIDEO) {
      if (!config_.videoOpen) {
        result = VP_ERR_NOT_OPEN;
      } else if (fullLocked(kind, length)) {
        result = VP_ERR_QUEUE_FULL;
      } else if (waitKey_ && !endOfStream) {
        const VideoCodec other = codecChangeOf(pkt->data, pkt->size, config_.video.codec);
        if (frameType != 0 || isKeyFrame(pkt->data, pkt->size, config_.video.codec) ||
            (other != VideoCodec::None && isKeyFrame(pkt->data, pkt->size, other)))
          waitKey_ = false;  // the other codec's key frame: the decoder opens for it
        else
          drop = true;  // cannot be decoded before a key frame: taken and dropped
      }
      item.config = config_.videoConfig;
    } else {
      if (!config_.audioOpen)
        result = VP_ERR_NOT_OPEN;
      else if (fullLocked(kind, length))
        result = VP_ERR_QUEUE_FULL;
      item.config = config_.audioConfig;
    }
    if (result == VP_OK && !drop) {
      // Stamped under the same lock as the push, so no reset can fall between the two.
      item.generation = generation_.load();
      queue_.push_back(item);
      if (kind == VP_STREAM_VIDEO) ++queuedVideo_;
      else ++queuedAudio_;
      if (pkt) queuedBytes_ += static_cast<size_t>(pkt->size);
    }
  }
  if (result != VP_OK || drop) {
    // Not queued (the queue filled since the check, the stream closed, or a
    // frame before the first key frame): its buffer serves a later input.
    recycle(item);
    return result;
  }
  wake_.notify_one();
  return VP_OK;
}

int Port::inputVideo(const void *data, int length, int frameType, uint32_t timeStamp) {
  return input(VP_STREAM_VIDEO, data, length, frameType, timeStamp);
}

int Port::inputAudio(const void *data, int length, uint32_t timeStamp) {
  if (!data || length <= 0) return VP_ERR_PARAM;
  return input(VP_STREAM_AUDIO, data, length, 0, timeStamp);
}

int Port::queued(int kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (kind == VP_STREAM_VIDEO) return queuedVideo_;
  if (kind == VP_STREAM_AUDIO) return queuedAudio_;
  return VP_ERR_PARAM;
}

int Port::setDecodeCallback(VP_DecodeCallBack cb, void *user) {
  if (onDecodeThread()) {  // inside our own callback: cbMutex_ is ours already
    decodeCb_ = cb;
    decodeUser_ = user;
    return VP_OK;
  }
  // Waits for a running callback, so once this returns to another thread the old function and its
  // user pointer are no longer used.
  std::lock_guard<std::mutex> lock(cbMutex_);
  decodeCb_ = cb;
  decodeUser_ = user;
  return VP_OK;
}

int Port::setEventCallback(VP_PlayEventCallBack cb, void *user) {
  if (onDecodeThread()) {
    eventCb_ = cb;
    eventUser_ = user;
    return VP_OK;
  }
  std::lock_guard<std::mutex> lock(cbMutex_);
  eventCb_ = cb;
  eventUser_ = user;
  return VP_OK;
}

int Port::setHwAccel(int mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Values other than VP_HWACCEL_ON count as off. The decode thread picks the setting up with the
  // next item it takes.
  config_.hwaccel = mode == VP_HWACCEL_ON ? VP_HWACCEL_ON : VP_HWACCEL_OFF;
  return VP_OK;
}

int Port::setThreads(int threads) {
  // An accepted count takes effect when the decoder next opens or at the next key frame, and
  // decodeThreadsFor may still reduce it to one.
  if (threads < 1 || threads > 16) return VP_ERR_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  config_.threads = threads;
  return VP_OK;
}

int Port::setPlayMode(int mode) {
  if (mode < 0) return VP_ERR_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  playMode_ = mode;
  return VP_OK;
}

int Port::playMode() {
  std::lock_guard<std::mutex> lock(mutex_);
  return playMode_;
}

int Port::injectFault(int afterPackets) {
  // Zero fails the next video packet; a negative value turns the fault off.
  faultAfter_ = afterPackets < 0 ? -1 : afterPackets;
  return VP_OK;
}

// The generation is compared under cbMutex_. reset raises it and then takes the same lock, so a
// frame of the old stream is either finished before reset returns or dropped here. Pictures and
// audio blocks share one counter, which advances even with no callback set.
void Port::deliverFrame(YuvFrameInfo *frame, uint64_t generation) {
  std::lock_guard<std::mutex> lock(cbMutex_);
  if (generation_.load() != generation) return;
  frame->frameNumber = ++frameCounter_;
  if (decodeCb_) decodeCb_(id_, frame, decodeUser_);
}

void Port::deliverEvent(int event, int v1, int v2) {
  // The lock shared with deliverFrame keeps a port's event and decode callbacks from overlapping.
  std::lock_guard<std::mutex> lock(cbMutex_);
  if (eventCb_) eventCb_(id_, event, v1, v2, eventUser_);
}

void Port::run() {
  std::unique_ptr<Decoders> decoders;
  try {
    // Without decoders the loop is skipped: the event is sent and running_ cleared, so play can
    // try again.
    decoders.reset(new Decoders(*this));
  } catch (const std::exception &) {
    deliverEvent(VP_EVENT_DECODE_FAILED, kFailInternal, 0);
  }
  Snapshot cfg;
  while (decoders) {
    Item item;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The condition is tested before sleeping, so a packet queued while the thread was busy is
      // not missed.
      wake_.wait(lock, [this] { return stopRequested_ || !queue_.empty(); });
      if (stopRequested_) break;
      item = queue_.front();
      queue_.pop_front();
      if (item.kind == VP_STREAM_VIDEO) --queuedVideo_;
      else --queuedAudio_;
      if (item.pkt) queuedBytes_ -= static_cast<size_t>(item.pkt->size);
      // Copy the configuration only when it changed (the codec data is small).
      if (cfg.videoConfig != config_.videoConfig || cfg.videoOpen != config_.videoOpen) {
        cfg.video = config_.video;
        cfg.videoOpen = config_.videoOpen;
        cfg.videoConfig = config_.videoConfig;
      }
      if (cfg.audioConfig != config_.audioConfig || cfg.audioOpen != config_.audioOpen) {
        cfg.audio = config_.audio;
        cfg.audioOpen = config_.audioOpen;
        cfg.audioConfig = config_.audioConfig;
      }
      cfg.hwaccel = config_.hwaccel;
      cfg.threads = config_.threads;
    }
    // An exception that left the thread function would end the process. Caught here, it costs one
    // item and the loop goes on.
    try {
      decoders->process(item, cfg);
    } catch (const std::exception &e) {
      decoders->internalFailure(e.what());
    }
    recycle(item);
  }
  // Closed before running_ is cleared, so a new thread cannot start while the old decoder still
  // exists and is counted.
  decoders.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  stopRequested_ = false;
}

}  // namespace vidaplay
