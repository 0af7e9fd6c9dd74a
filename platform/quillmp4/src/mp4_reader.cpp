/*
 * Reads H.264/H.265 video and AAC/G.711 audio out of an MP4 file as frames ready for a decoder,
 * using libavformat to demux. Opening first walks the file's boxes, then lets the demuxer in,
 * picks one track of each kind and prepares a bitstream filter for the video. Each read pulls
 * packets in file order: video goes through the filter into Annex B form, AAC gets an ADTS header
 * where it has none. Times handed out are milliseconds from the file's start, so seeking adds that
 * start back. One output packet is shared by normal reads and by the key frame search, which can
 * park a frame in it.
 */
#include "quillmp4/mp4_reader.h"

#include <algorithm>
#include <cstring>

#include "mp4_box_check.h"
#include "vidaplay/aac.h"
#include "vidaplay/annexb.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace quillmp4 {
namespace {

using vidaplay::AudioCodec;
using vidaplay::VideoCodec;

const char kOutOfMemory[] = "not enough memory";

std::string avError(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(err, buf, sizeof(buf));
  return buf;
}

// Rounds to the nearest millisecond: 3000 ticks at 1/90000 give 33. A missing timestamp counts as
// 0, so the AV_NOPTS_VALUE marker never enters the arithmetic.
int64_t toMs(int64_t v, AVRational tb) {
  if (v == AV_NOPTS_VALUE) return 0;
  return av_rescale_q(v, tb, AVRational{1, 1000});
}

}  // namespace

// The limit holds for the whole process and for each single libav allocation, not their sum. A
// larger request fails as if memory had run out, which openFile reports as such.
void limitAllocations() { av_max_alloc(kAllocationLimit); }

// Owns the libav objects and all state of one open file. An index of -1 means the file has no such
// track, and a null fmt means nothing is open.
struct Mp4Reader::Impl {
  AVFormatContext *fmt = nullptr;
  AVBSFContext *bsf = nullptr;
  AVPacket *pkt = nullptr;
  AVPacket *out = nullptr;
  int videoIndex = -1, audioIndex = -1;
  vidaplay::VideoParams video;
  vidaplay::AudioParams audio;
  // The file's own start time, subtracted from every frame time in fillVideo and fillAudio and
  // added again in seek and skipToNextKeyFrame.
  int64_t startMs = 0;
  int64_t durationMs = 0;
  bool atEnd = false;
  bool havePending = false;  // `out` holds a video frame to return next
  std::string error;

  ~Impl() { release(); }

  // May run at any point, even after a half-finished open or twice in a row: the libav free calls
  // accept null and reset the pointers. The error text is left alone, so it can still be read
  // after a close.
  void release() {
    av_bsf_free(&bsf);
    av_packet_free(&pkt);
    av_packet_free(&out);
    avformat_close_input(&fmt);
    videoIndex = audioIndex = -1;
    video = vidaplay::VideoParams();
    audio = vidaplay::AudioParams();
    startMs = durationMs = 0;
    atEnd = false;
    havePending = false;
  }

  // On failure this may leave some members set; open() calls release() to clear them.
  bool openFile(const std::string &path) {
    std::string fault;
    // Must come before avformat_open_input, which already sizes tables from the counts the boxes
    // state.
    if (!checkMp4Boxes(path, &fault)) {
      error = path + ": damaged MP4 file (" + fault + ")";
      return false;
    }
    // Naming the format skips probing, so a file of another kind is refused instead of being
    // opened by a different demuxer.
    const AVInputFormat *mp4 = av_find_input_format("mp4");
    int r = avformat_open_input(&fmt, path.c_str(), mp4, nullptr);
    if (r == AVERROR(ENOMEM)) {
      // Either the system has no memory left or the header asks for more in
      // one piece than the process allows (limitAllocations): both are a
      // lack of memory, not a fault found in the file.
      error = path + ": " + kOutOfMemory + " to open it";
      return false;
    }
    if (r < 0) {
      error = path + ": " + avError(r);
      return false;
    }
    // The first usable track of each kind wins; packets of the others are dropped in next().
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      AVStream *st = fmt->streams[i];
      AVCodecParameters *p = st->codecpar;
      if (p->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 &&
          (p->codec_id == AV_CODEC_ID_H264 || p->codec_id == AV_CODEC_ID_HEVC)) {
        videoIndex = static_cast<int>(i);
      } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && audioIndex < 0 &&
                 (p->codec_id == AV_CODEC_ID_AAC || p->codec_id == AV_CODEC_ID_PCM_ALAW ||
                  p->codec_id == AV_CODEC_ID_PCM_MULAW)) {
        audioIndex = static_cast<int>(i);
      }
    }
    if (videoIndex < 0 && audioIndex < 0) {
      error = path + ": no H.264/H.265 video or AAC/G.711 audio track";
      return false;
    }
    pkt = av_packet_alloc();
    out = av_packet_alloc();
    if (!pkt || !out) {
      error = path + ": " + kOutOfMemory;
      return false;
    }
    if (videoIndex >= 0 && !setupVideo()) return false;
    if (audioIndex >= 0) setupAudio();
    // Container times are in microseconds, so 1500000 becomes 1500 ms.
    startMs = fmt->start_time == AV_NOPTS_VALUE ? 0 : fmt->start_time / 1000;
    durationMs = computeDuration();
    return true;
  }

  // Prepares the filter that turns length-prefixed NAL units into Annex B start codes, and fills
  // the video parameters from the track and the filter's output.
  bool setupVideo() {
    AVStream *st = fmt->streams[videoIndex];
    const bool hevc = st->codecpar->codec_id == AV_CODEC_ID_HEVC;
    std::string fault;
    // Has to precede av_bsf_init, where the filter expands the configuration. A negative size is
    // taken as 0, which passes as too short to hold arrays.
    if (hevc && !hevcConfigHolds(st->codecpar->extradata, size_t(std::max(0, st->codecpar->extradata_size)), &fault)) {
      error = "damaged MP4 file (" + fault + ")";
      return false;
    }
    const AVBitStreamFilter *f = av_bsf_get_by_name(hevc ? "hevc_mp4toannexb" : "h264_mp4toannexb");
    int r = f ? av_bsf_alloc(f, &bsf) : AVERROR_BSF_NOT_FOUND;
    if (r >= 0) r = avcodec_parameters_copy(bsf->par_in, st->codecpar);
    if (r >= 0) {
      // The filter reads its input parameters and time base during init, so both are set before
      // it.
      bsf->time_base_in = st->time_base;
      r = av_bsf_init(bsf);
    }
    if (r < 0) {
      error = "video track: " + avError(r);
      return false;
    }
    video.codec = hevc ? VideoCodec::H265 : VideoCodec::H264;
    video.width = st->codecpar->width;
    video.height = st->codecpar->height;
    AVRational fr = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    // Rounds to the nearest whole rate: 30000/1001 gives (30000 + 500) / 1001 = 30.
    if (fr.num > 0 && fr.den > 0) video.frameRate = static_cast<int>((fr.num + fr.den / 2) / fr.den);
    const AVCodecParameters *po = bsf->par_out;
    if (po->extradata && po->extradata_size > 0) {
      std::vector<uint8_t> ps =
          vidaplay::extractParameterSets(po->extradata, static_cast<size_t>(po->extradata_size), video.codec);
      // Larger parameter sets leave codecData empty, but they still serve to find the picture size
      // below.
      if (ps.size() <= 256) video.codecData = ps;
      int w = 0, h = 0;
      if ((video.width <= 0 || video.height <= 0) &&
          vidaplay::pictureSizeFromAnnexB(ps.data(), ps.size(), video.codec, &w, &h)) {
        video.width = w;
        video.height = h;
      }
    }
    return true;
  }

  // Needs no failure path: openFile admits only three audio codecs, so what is neither AAC nor
  // A-law is mu-law. An unstated channel count is taken as mono.
  void setupAudio() {
    const AVCodecParameters *p = fmt->streams[audioIndex]->codecpar;
    audio.codec = p->codec_id == AV_CODEC_ID_AAC        ? AudioCodec::AAC
                  : p->codec_id == AV_CODEC_ID_PCM_ALAW ? AudioCodec::G711A
                                                        : AudioCodec::G711U;
    audio.sampleRate = p->sample_rate;
    audio.channels = p->ch_layout.nb_channels > 0 ? p->ch_layout.nb_channels : 1;
    audio.bitsPerSample = 16;
    audio.bitRate = static_cast<int>(p->bit_rate);
  }

  // Prefers the container's duration, in microseconds, then the longer of the chosen tracks. 0
  // means neither states one, and probeDurationMs then reads the frames.
  int64_t computeDuration() {
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) return fmt->duration / 1000;
    int64_t best = 0;
    for (int idx : {videoIndex, audioIndex}) {
      if (idx < 0) continue;
      AVStream *st = fmt->streams[idx];
      if (st->duration != AV_NOPTS_VALUE && st->duration > 0) best = std::max(best, toMs(st->duration, st->time_base));
    }
    return best;
  }

  // Reads the next packet of a wanted track into frame; false at the end or on error.
  bool next(Mp4Frame *frame, bool videoKeyOnly) {
    // A frame parked by skipToNextKeyFrame goes out first, without touching the file. A key frame
    // search ignores it, so two skips in a row move on by two key frames.
    if (havePending && !videoKeyOnly) {
      havePending = false;
      return fillVideo(frame);
    }
    // A key frame held for the next read is passed over: its buffer goes
    // (the filter fills `out` as a fresh packet and would leave it behind).
    dropPending();
    for (;;) {
      int r = av_read_frame(fmt, pkt);
      if (r == AVERROR_EOF) {
        atEnd = true;
        return false;
      }
      if (r < 0) {
        // A file cut short ends where its last complete fragment ends.
        if (fmt->pb && avio_feof(fmt->pb)) {
          atEnd = true;
        } else {
          error = r == AVERROR(ENOMEM) ? std::string("read: ") + kOutOfMemory : "read: " + avError(r);
        }
        return false;
      }
      if (pkt->stream_index == videoIndex) {
        r = av_bsf_send_packet(bsf, pkt);
        // The filter takes the packet's contents only on success; this releases them after a
        // failure and does nothing otherwise.
        av_packet_unref(pkt);
        if (r < 0) continue;  // a damaged frame is skipped
        r = av_bsf_receive_packet(bsf, out);
        if (r < 0) continue;
        if (videoKeyOnly && !(out->flags & AV_PKT_FLAG_KEY)) {
          av_packet_unref(out);
          continue;
        }
        return fillVideo(frame);
      }
      if (pkt->stream_index == audioIndex && !videoKeyOnly) {
        // An empty packet, or one for which no ADTS header can be written, is passed over and
        // reading goes on.
        bool ok = fillAudio(frame);
        av_packet_unref(pkt);
        if (ok) return true;
        continue;
      }
      av_packet_unref(pkt);
    }
  }

  void dropPending() {
    if (out) av_packet_unref(out);
    havePending = false;
  }

  // Copies the frame out of the filter's packet and empties it, so `out` is free for the next
  // packet.
  bool fillVideo(Mp4Frame *frame) {
    AVStream *st = fmt->streams[videoIndex];
    frame->isVideo = true;
    frame->keyFrame = (out->flags & AV_PKT_FLAG_KEY) != 0;
    // The presentation time is preferred, as with B-frames the decoding time differs from it.
    int64_t t = out->pts != AV_NOPTS_VALUE ? out->pts : out->dts;
    frame->timeMs = toMs(t, st->time_base) - startMs;
    frame->durationMs = out->duration > 0 ? toMs(out->duration, st->time_base) : 0;
    frame->data.assign(out->data, out->data + out->size);
    av_packet_unref(out);
    return true;
  }

  bool fillAudio(Mp4Frame *frame) {
    AVStream *st = fmt->streams[audioIndex];
    if (pkt->size <= 0) return false;
    frame->isVideo = false;
    frame->keyFrame = true;
    int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    frame->timeMs = toMs(t, st->time_base) - startMs;
    frame->durationMs = pkt->duration > 0 ? toMs(pkt->duration, st->time_base) : 0;
    if (audio.codec == AudioCodec::AAC) {
      vidaplay::AdtsHeader h;
      if (vidaplay::parseAdtsHeader(pkt->data, static_cast<size_t>(pkt->size), &h)) {
        frame->data.assign(pkt->data, pkt->data + pkt->size);  // stored with its header already
      } else {
        // The ADTS header takes 7 bytes: a 200-byte raw AAC packet becomes a 207-byte frame. The
        // length passed on is that of the payload alone.
        frame->data.resize(static_cast<size_t>(pkt->size) + 7);
        if (!vidaplay::writeAdtsHeader(frame->data.data(), audio.sampleRate, audio.channels,
                                       static_cast<size_t>(pkt->size)))
          return false;
        std::memcpy(frame->data.data() + 7, pkt->data, static_cast<size_t>(pkt->size));
      }
    } else {
      frame->data.assign(pkt->data, pkt->data + pkt->size);
    }
    return true;
  }

  // Seeks on the video track when there is one, so reading resumes at a key frame at or before
  // timeMs.
  bool seek(int64_t timeMs) {
    const int index = videoIndex >= 0 ? videoIndex : audioIndex;
    AVStream *st = fmt->streams[index];
    int64_t ts = av_rescale_q(timeMs + startMs, AVRational{1, 1000}, st->time_base);
    int r = av_seek_frame(fmt, index, ts, AVSEEK_FLAG_BACKWARD);
    // When that finds nothing, go to the start of the track, accepting a frame that is not a key
    // frame.
    if (r < 0) r = av_seek_frame(fmt, index, st->start_time != AV_NOPTS_VALUE ? st->start_time : 0,
                                 AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (r < 0) {
      error = "seek: " + avError(r);
      return false;
    }
    // The filter and the parked frame still belong to the old position and must not leak into the
    // new one. Clearing atEnd lets reading resume after the end was reached.
    if (bsf) av_bsf_flush(bsf);
    dropPending();
    atEnd = false;
    return true;
  }
};

Mp4Reader::Mp4Reader() : d(new Impl) {}
Mp4Reader::~Mp4Reader() = default;

// Closes a file still open first. A failed open leaves the reader closed, with only the error text
// kept.
bool Mp4Reader::open(const std::string &path) {
  d->release();
  d->error.clear();
  if (!d->openFile(path)) {
    std::string e = d->error;
    d->release();
    d->error = e;
    return false;
  }
  return true;
}

void Mp4Reader::close() { d->release(); }
bool Mp4Reader::isOpen() const { return d->fmt != nullptr; }
// The reference points into the reader's own state, so a later open or close changes what it
// shows.
const vidaplay::VideoParams &Mp4Reader::video() const { return d->video; }
const vidaplay::AudioParams &Mp4Reader::audio() const { return d->audio; }
int64_t Mp4Reader::durationMs() const { return d->durationMs; }
bool Mp4Reader::atEnd() const { return d->atEnd; }
const std::string &Mp4Reader::lastError() const { return d->error; }

// False means either the end or an error; atEnd() tells them apart, since reaching the end sets no
// error text.
bool Mp4Reader::readFrame(Mp4Frame *frame) {
  if (!d->fmt || !frame) {
    d->error = "not open";
    return false;
  }
  return d->next(frame, false);
}

bool Mp4Reader::seekToKeyFrame(int64_t timeMs) {
  if (!d->fmt) {
    d->error = "not open";
    return false;
  }
  return d->seek(timeMs < 0 ? 0 : timeMs);
}

bool Mp4Reader::skipToNextKeyFrame() {
  if (!d->fmt || d->videoIndex < 0) {
    d->error = "no video track";
    return false;
  }
  // All packets before the key frame are consumed, audio included, so the next readFrame starts
  // with the key frame itself.
  Mp4Frame probe;
  // Read up to the next key frame and keep it for the next readFrame.
  if (!d->next(&probe, true)) return false;
  // fillVideo consumed `out`; put the frame back as pending.
  if (av_new_packet(d->out, static_cast<int>(probe.data.size())) < 0) return false;
  std::memcpy(d->out->data, probe.data.data(), probe.data.size());
  AVStream *st = d->fmt->streams[d->videoIndex];
  // fillVideo will subtract startMs again, so it is added here: with a start of 500 ms, a frame at
  // 2000 is stored as 2500 and read back as 2000.
  d->out->pts = av_rescale_q(probe.timeMs + d->startMs, AVRational{1, 1000}, st->time_base);
  d->out->dts = d->out->pts;
  d->out->duration = av_rescale_q(probe.durationMs, AVRational{1, 1000}, st->time_base);
  // av_new_packet resets the flags, and fillVideo takes keyFrame from them.
  d->out->flags |= AV_PKT_FLAG_KEY;
  d->havePending = true;
  return true;
}

// Uses a reader of its own. Returns -1 when the file cannot be opened and 0 when no duration is
// stated and no frame can be read.
int64_t Mp4Reader::probeDurationMs(const std::string &path) {
  Mp4Reader r;
  if (!r.open(path)) return -1;
  if (r.durationMs() > 0) return r.durationMs();
  // No duration in the headers (a file cut short): read the frames' times.
  int64_t last = 0;
  // The latest end is kept, not the last one read, because tracks interleave: video at 960 + 40
  // gives 1000, and audio at 940 + 21 after it changes nothing.
  Mp4Frame f;
  while (r.readFrame(&f)) last = std::max(last, f.timeMs + f.durationMs);
  return last;
}

}  // namespace quillmp4
