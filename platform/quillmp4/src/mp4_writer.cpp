#include "quillmp4/mp4_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "os/open_place.h"
#include "os/own_files.h"
#include "vidaplay/aac.h"
#include "vidaplay/annexb.h"
#include "vidaplay/g711.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace quillmp4 {
namespace {

// The folder of a file's path.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The writer's own file at path (made new by it: its device and inode in
// made) removed through the program's own folder of its folder; a file
// another program put at its name stays.
void removeOwnFile(const std::string& path, const struct stat& made) {
  const size_t slash = path.rfind('/');
  const QString name = QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
  int error = 0;
  const os::ownfiles::Fd at = os::ownfiles::openFolder(QString::fromStdString(folderOf(path)), &error);
  if (!at.ok()) return;
  const os::ownfiles::OwnAct act = os::ownfiles::actOnOwnFile(at.get(), name, made.st_dev, made.st_ino);
  if (act.result == os::ownfiles::OwnAct::NotOurs || act.result == os::ownfiles::OwnAct::Failed)
    qWarning("mp4 writer: %s, written without a picture, is not removed: %s", path.c_str(), qUtf8Printable(act.why));
}

using vidaplay::AudioCodec;
using vidaplay::VideoCodec;

constexpr size_t kMaxFrameBytes = 64 * 1024 * 1024;
// Whole fragments (about a second of video) leave in one or a few writes.
constexpr int kIoBufferSize = 1024 * 1024;

std::string avError(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(err, buf, sizeof(buf));
  return buf;
}

// Keeps one track's times strictly increasing: a frame that is not after the
// previous one moves just after it, and the rest of the track keeps the shift.
class MonotonicClock {
 public:
  explicit MonotonicClock(int64_t maxStep = 1000) : maxStep_(maxStep) {}
  int64_t map(int64_t t) {
    if (!started_) {
      started_ = true;
      last_ = t;
      return t;
    }
    int64_t out = t + offset_;
    if (out <= last_) {
      const int64_t step = step_ > 0 ? step_ : 1;
      offset_ += last_ + step - out;
      out = last_ + step;
    } else {
      step_ = std::min<int64_t>(out - last_, maxStep_);
    }
    last_ = out;
    return out;
  }
  bool started() const { return started_; }
  int64_t last() const { return last_; }

 private:
  int64_t maxStep_;
  bool started_ = false;
  int64_t last_ = 0;
  int64_t offset_ = 0;
  int64_t step_ = 0;
};

// How far a track's time stamps may move before the move counts as a jump of
// the source's clock rather than reordering, lost frames or a pause.
constexpr int64_t kBackJumpMs = 1000;
constexpr int64_t kForwardJumpMs = 10000;
// Input times beyond this (about 35,000 years from 1970) are cut to it, so
// that no difference of two times overflows.
constexpr int64_t kMaxInputMs = int64_t{1} << 50;

int64_t clampInput(int64_t t) { return std::max(-kMaxInputMs, std::min(kMaxInputMs, t)); }

// True when the buffer holds at least one coded slice (a picture), not only
// parameter sets, SEI or delimiters.
bool hasSlice(const uint8_t* data, size_t size, VideoCodec codec) {
  for (const vidaplay::NalUnit& n : vidaplay::splitAnnexB(data, size, codec)) {
    if (codec == VideoCodec::H264 && n.type >= 1 && n.type <= 5) return true;
    if (codec == VideoCodec::H265 && n.type >= 0 && n.type <= 31) return true;
  }
  return false;
}

// Parameter sets go into the file's header, where the muxer reads them with
// parsers of its own that do not all stop at malformed input. They are first
// given to the decoder, whose parser refuses every set it cannot read whole;
// only sets it takes reach the muxer.
bool parameterSetsDecodable(const std::vector<uint8_t>& ps, VideoCodec codec, std::string* why) {
  const AVCodec* c = avcodec_find_decoder(codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
  if (!c) {
    *why = "no decoder to check the parameter sets";
    return false;
  }
  AVCodecContext* ctx = avcodec_alloc_context3(c);
  if (!ctx) {
    *why = "out of memory";
    return false;
  }
  ctx->extradata = static_cast<uint8_t*>(av_mallocz(ps.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  bool ok = false;
  if (ctx->extradata) {
    std::memcpy(ctx->extradata, ps.data(), ps.size());
    ctx->extradata_size = static_cast<int>(ps.size());
    ctx->err_recognition = AV_EF_EXPLODE;
    ctx->thread_count = 1;
    ctx->log_level_offset = 24;  // the refusal is reported by the writer, not as a decoder error
    ok = avcodec_open2(ctx, c, nullptr) == 0;
    if (!ok) *why = "malformed parameter sets";
  } else {
    *why = "out of memory";
  }
  avcodec_free_context(&ctx);
  return ok;
}

int writePacket(void* opaque, uint8_t* buf, int size) {
  int fd = *static_cast<int*>(opaque);
  int done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, buf + done, static_cast<size_t>(size - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return AVERROR(errno);
    }
    done += static_cast<int>(n);
  }
  return size;
}

int64_t seekFile(void* opaque, int64_t offset, int whence) {
  int fd = *static_cast<int*>(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat st;
    return fstat(fd, &st) == 0 ? st.st_size : AVERROR(errno);
  }
  off_t r = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return r < 0 ? AVERROR(errno) : static_cast<int64_t>(r);
}

}  // namespace

struct Mp4Writer::Impl {
  mutable std::mutex mutex;
  std::string path;
  std::string error;
  int sysError = 0;  // errno behind the file's latest write failure
  vidaplay::VideoParams video;
  vidaplay::AudioParams audio;
  bool open = false;
  bool kept = false;  // the last file closed was left on disk
  std::string keptAt;  // where it was left

  int fd = -1;
  // The folder it was made in, when the caller gave its descriptor (kept
  // while the file is open), and its name there.
  int folderFd = -1;
  std::string name;
  // The file it made (O_EXCL), by device and inode: the only one it removes.
  struct stat made {};
  bool madeKnown = false;
  AVFormatContext* fmt = nullptr;
  AVIOContext* io = nullptr;
  AVStream* vst = nullptr;
  AVStream* ast = nullptr;
  AVPacket* pkt = nullptr;
  bool headerWritten = false;
  bool writeFailed = false;
  // Bytes of the file that end with a whole box (the header or a fragment):
  // after a write error the file is cut back to them.
  int64_t committed = 0;
  int64_t headerEnd = 0;  // where the header ends: no frame lies before it
  int64_t lastOut[2] = {INT64_MIN, INT64_MIN};  // latest decoding time handed to the muxer, per stream

  std::vector<uint8_t> parameterSets;  // the latest seen before the first key frame
  // H.264 frames go to the muxer as the file stores them (each unit after its
  // size), converted here in the one copy a frame gets, with the decoder
  // configuration (avcC) as the track's extradata; left in Annex B, the muxer
  // would parse and copy every frame once more. H.265 stays Annex B (the
  // muxer builds its configuration record).
  bool lengthPrefixed = false;
  std::vector<uint8_t> sample;  // a frame written without being held, converted
  std::vector<uint8_t> scratch;  // a prepared frame back in Annex B
  int width = 0, height = 0;

  MonotonicClock audioClock;
  // File times are input times minus timeBase, shared by both tracks. A track
  // whose stamps jump (the source's clock was set) moves timeBase so that it
  // goes on one step after its latest time; the other track follows.
  int64_t videoLatest = 0, audioLatest = 0;
  bool videoSeen = false, audioSeen = false;
  // Audio stamped far from the video when it starts (another clock) is
  // moved beside the video's latest frame by this much, for the whole file.
  int64_t audioOffset = 0;
  // Video arrives in decoding order stamped with presentation times; frames
  // are held a few at a time until their decoding time is known (see
  // writeVideo in the header).
  static constexpr size_t kReorderWindow = 6;
  struct HeldFrame {
    std::vector<uint8_t> data;
    int64_t pts = 0;
    bool key = false;
  };
  std::deque<HeldFrame> held;
  // Buffers of written frames, for the next ones (at most one more than the
  // window holds).
  std::vector<std::vector<uint8_t>> spareFrames;
  std::multiset<int64_t> unsortedPts;  // presentation times not yet given out as decoding times
  bool delayKnown = false;
  int64_t reorderDelay = 0;  // decoding runs this far ahead of presentation; the whole file is shifted by it
  int64_t lastDts = INT64_MIN;
  bool explicitDts = false;  // the caller gives decoding times itself
  int64_t timeBase = 0;      // input time of file time 0 (the first key frame, moved by jumps)
  // The muxer measures every track from the first packet it is given, so the
  // first one must be the first video frame: audio that comes while that
  // frame is still held waits here (times in samples, before the shift).
  struct PendingAudio {
    std::vector<uint8_t> data;
    int64_t pts = 0, duration = 0;
  };
  static constexpr size_t kMaxPendingAudio = 512;
  std::vector<PendingAudio> pendingAudio;
  bool videoOut = false;  // the first video frame is in the muxer
  int64_t lastVideoMs = -1;
  int64_t videoFrames = 0, audioFrames = 0;

  vidaplay::AacEncoder aac;      // G.711 / PCM to AAC
  int64_t audioSampleBase = -1;  // audio time (ms, file time) of encoder sample 0
  int64_t samplesFed = 0;        // samples given to the encoder
  std::vector<int16_t> pcm;

  ~Impl() { closeLocked(); }

  void fail(const std::string& text) { error = text; }
  // A failure of the file itself: its system error (AVERROR(errno)) is kept
  // beside the text, so that callers can tell a full disk from other faults.
  void failWith(const std::string& text, int averr) {
    error = text;
    if (averr < 0 && averr > -4096) sysError = -averr;
  }

  void releaseAll() {
    if (fmt) {
      fmt->pb = nullptr;
      avformat_free_context(fmt);
      fmt = nullptr;
    }
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    av_packet_free(&pkt);
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
    vst = ast = nullptr;
    headerWritten = false;
  }

  bool startFile(const uint8_t* keyFrame, size_t keySize) {
    std::vector<uint8_t> ps = vidaplay::extractParameterSets(keyFrame, keySize, video.codec);
    if (!vidaplay::hasCompleteParameterSets(ps.data(), ps.size(), video.codec)) {
      // Parameter sets sent ahead of the key frame, or given in the header.
      std::vector<uint8_t> merged = parameterSets;
      merged.insert(merged.end(), ps.begin(), ps.end());
      if (vidaplay::hasCompleteParameterSets(merged.data(), merged.size(), video.codec)) {
        ps = vidaplay::extractParameterSets(merged.data(), merged.size(), video.codec);
      } else if (vidaplay::hasCompleteParameterSets(video.codecData.data(), video.codecData.size(), video.codec)) {
        ps = vidaplay::extractParameterSets(video.codecData.data(), video.codecData.size(), video.codec);
      } else {
        return false;  // not startable yet
      }
    }
    int w = 0, h = 0;
    if (!vidaplay::pictureSizeFromAnnexB(ps.data(), ps.size(), video.codec, &w, &h)) {
      fail("key frame without a readable sequence parameter set");
      return false;
    }
    std::string why;
    if (!parameterSetsDecodable(ps, video.codec, &why)) {
      fail("key frame refused: " + why);
      return false;
    }
    width = w;
    height = h;

    int r = avformat_alloc_output_context2(&fmt, nullptr, "mp4", nullptr);
    if (r < 0 || !fmt) {
      fail("mp4 muxer: " + avError(r));
      return false;
    }
    uint8_t* buf = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    io = buf ? avio_alloc_context(buf, kIoBufferSize, 1, &fd, nullptr, writePacket, seekFile) : nullptr;
    if (!io) {
      av_free(buf);
      fail("out of memory");
      releaseAll();
      return false;
    }
    // A fragment's samples leave the muxer in one large block: straight to
    // the file, not copied through the buffer first (which keeps the boxes'
    // small fields).
    io->direct = 1;
    fmt->pb = io;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;

    vst = avformat_new_stream(fmt, nullptr);
    if (!vst) {
      fail("out of memory");
      releaseAll();
      return false;
    }
    vst->time_base = AVRational{1, 1000};
    AVCodecParameters* vp = vst->codecpar;
    vp->codec_type = AVMEDIA_TYPE_VIDEO;
    vp->codec_id = video.codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    if (video.codec == VideoCodec::H265) vp->codec_tag = MKTAG('h', 'v', 'c', '1');
    vp->width = w;
    vp->height = h;
    vp->format = AV_PIX_FMT_YUV420P;
    std::vector<uint8_t> avcC;
    lengthPrefixed = video.codec == VideoCodec::H264 && vidaplay::h264DecoderConfiguration(ps.data(), ps.size(), &avcC);
    const std::vector<uint8_t>& extradata = lengthPrefixed ? avcC : ps;
    vp->extradata = static_cast<uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!vp->extradata) {
      fail("out of memory");
      releaseAll();
      return false;
    }
    std::memcpy(vp->extradata, extradata.data(), extradata.size());
    vp->extradata_size = static_cast<int>(extradata.size());
    if (video.frameRate > 0 && video.frameRate <= 240) vst->avg_frame_rate = AVRational{video.frameRate, 1};

    if (audio.codec != AudioCodec::None) {
      ast = avformat_new_stream(fmt, nullptr);
      if (!ast) {
        fail("out of memory");
        releaseAll();
        return false;
      }
      AVCodecParameters* ap = ast->codecpar;
      ap->codec_type = AVMEDIA_TYPE_AUDIO;
      ap->codec_id = AV_CODEC_ID_AAC;
      ap->sample_rate = audio.sampleRate;
      av_channel_layout_default(&ap->ch_layout, audio.channels);
      std::vector<uint8_t> asc;
      // AAC-LC either way (the encoder's configuration is plain AAC-LC), 1024 samples a frame.
      asc = vidaplay::aacLcAudioSpecificConfig(audio.sampleRate, audio.channels);
      ap->frame_size = 1024;
      ap->bit_rate = audio.sampleRate <= 16000 ? 32000 * audio.channels : 64000 * audio.channels;
      ap->extradata = static_cast<uint8_t*>(av_mallocz(asc.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!ap->extradata) {
        fail("out of memory");
        releaseAll();
        return false;
      }
      std::memcpy(ap->extradata, asc.data(), asc.size());
      ap->extradata_size = static_cast<int>(asc.size());
      ast->time_base = AVRational{1, audio.sampleRate};
    }

    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    av_dict_set(&opts, "frag_duration", "1000000", 0);
    r = avformat_write_header(fmt, &opts);
    av_dict_free(&opts);
    if (r < 0) {
      failWith("mp4 header: " + avError(r), r);
      releaseAll();
      return false;
    }
    avio_flush(io);
    if (io->error < 0) {
      failWith("mp4 header: " + avError(io->error), io->error);
      releaseAll();
      return false;
    }
    committed = ::lseek(fd, 0, SEEK_CUR);
    headerEnd = committed;
    pkt = av_packet_alloc();
    if (!pkt) {
      fail("out of memory");
      releaseAll();
      return false;
    }
    headerWritten = true;
    return true;
  }

  bool writePacketTo(AVStream* st, const uint8_t* data, size_t size, int64_t pts, int64_t duration, AVRational tb,
                     bool key) {
    return writePacketTo(st, data, size, pts, pts, duration, tb, key);
  }

  bool writePacketTo(AVStream* st, const uint8_t* data, size_t size, int64_t pts, int64_t dts, int64_t duration,
                     AVRational tb, bool key) {
    // The muxer aborts the process on some orders it cannot store (a track
    // that goes back, a first packet before another track's, a sample longer
    // than 2^31 of its time scale, which for the first packet of a track is
    // its own time); the times above never make them, and this makes sure of
    // it. One hour in either time base is far more than any step the clocks
    // above allow.
    int64_t& last = lastOut[st == vst ? 0 : 1];
    const int64_t hour = int64_t{3600} * tb.den / (tb.num > 0 ? tb.num : 1);
    const int64_t firstLimit = st == vst ? (int64_t{1} << 26) : (int64_t{1} << 30);  // ms (the muxer counts 1/16 ms) / samples
    if (dts < 0 || pts < dts || duration <= 0 || duration > hour || (last != INT64_MIN && dts <= last) ||
        (last != INT64_MIN && dts - last > hour) || (last == INT64_MIN && dts > firstLimit) ||
        (st != vst && !videoOut)) {
      fail("packet times out of order for the file; packet left out");
      return false;
    }
    // The caller's bytes as they are (a packet without a buffer of its own):
    // the muxer copies them into its fragment, so a copy here would be a
    // second one of every frame.
    pkt->data = const_cast<uint8_t*>(data);
    pkt->size = static_cast<int>(size);
    pkt->stream_index = st->index;
    pkt->pts = pts;
    pkt->dts = dts;
    pkt->duration = duration;
    if (key) pkt->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(pkt, tb, st->time_base);
    int r = av_write_frame(fmt, pkt);
    av_packet_unref(pkt);
    if (r < 0) {
      failWith("mp4 write: " + avError(r), r);
      writeFailed = true;
      return false;
    }
    last = dts;
    avio_flush(io);  // hand each finished fragment to the kernel at once
    if (io->error < 0) {
      failWith("mp4 write: " + avError(io->error), io->error);
      writeFailed = true;
      return false;
    }
    // The muxer writes whole fragments, so what has reached the file now ends
    // with one. After the flush the context's position is the file's (no
    // system call per frame to ask).
    committed = avio_tell(io);
    return true;
  }

  int64_t frameDuration() const { return video.frameRate > 0 ? 1000 / video.frameRate : 40; }

  // Input time (ms) to file time for one track. A move back by more than a
  // second or forward by more than ten from the track's latest time is a jump
  // of the source's clock: the file goes on one step after that latest time,
  // and both tracks take the new base, so the file never holds time it has
  // no frames for and never goes back.
  int64_t toFileTime(int64_t inputMs, bool isVideo, int64_t step) {
    int64_t t = clampInput(inputMs) - timeBase + (isVideo ? 0 : audioOffset);
    int64_t& latest = isVideo ? videoLatest : audioLatest;
    bool& seen = isVideo ? videoSeen : audioSeen;
    if (!isVideo && !seen && (t < videoLatest - kForwardJumpMs || t > videoLatest + kForwardJumpMs)) {
      audioOffset += videoLatest - t;
      t = videoLatest;
    }
    if (seen && (t < latest - kBackJumpMs || t > latest + kForwardJumpMs)) {
      const int64_t to = latest + step;
      timeBase += t - to;
      t = to;
    }
    if (!seen || t > latest) latest = t;
    seen = true;
    return t;
  }

  // Gives the oldest held frame its decoding time and writes it. The decoding
  // times are the presentation times in sorted order; the presentation times
  // are moved later by the reordering delay seen in the first frames (and the
  // audio with them), so that no frame is decoded before the file starts. A
  // frame shown later than the window can tell is shown at its decoding time.
  bool emitHeld() {
    if (!delayKnown) {
      std::vector<int64_t> sorted;
      for (const HeldFrame& h : held) sorted.push_back(h.pts);
      std::sort(sorted.begin(), sorted.end());
      for (size_t i = 0; i < held.size(); ++i) reorderDelay = std::max(reorderDelay, sorted[i] - held[i].pts);
      delayKnown = true;
    }
    HeldFrame f = std::move(held.front());
    held.pop_front();
    int64_t dts = *unsortedPts.begin();
    unsortedPts.erase(unsortedPts.begin());
    const int64_t shown = f.pts + reorderDelay;
    // Frames missing from the stream (a recording stopped before the
    // B-frames of its last group came) can leave a frame with a decoding
    // time after its own presentation: it is decoded just in time instead,
    // so that it is not shown at another frame's time.
    if (dts > shown) dts = shown;
    if (lastDts != INT64_MIN && dts <= lastDts) dts = lastDts + 1;
    const int64_t pts = std::max(shown, dts);
    lastDts = dts;
    if (!writePacketTo(vst, f.data.data(), f.data.size(), pts, dts, frameDuration(), AVRational{1, 1000}, f.key))
      return false;
    if (spareFrames.size() <= kReorderWindow) spareFrames.push_back(std::move(f.data));
    return videoStarted();
  }

  // The first video frame is in: the audio that waited for it follows.
  bool videoStarted() {
    if (videoOut) return true;
    videoOut = true;
    std::vector<PendingAudio> waiting;
    waiting.swap(pendingAudio);
    for (const PendingAudio& a : waiting)
      if (!writeAudioPacket(a.data.data(), a.data.size(), a.pts, a.duration)) return false;
    return true;
  }

  bool flushHeld() {
    while (!held.empty())
      if (!emitHeld()) return false;
    return true;
  }

  // One audio packet, pts in samples of file time. Until the first video
  // frame is in the muxer it waits; audio more than a second past the held
  // video (a source whose video stalls) lets the held frames go first.
  bool writeAudioPacket(const uint8_t* p, size_t n, int64_t pts, int64_t duration) {
    const int rate = audio.sampleRate;
    if (!videoOut) {
      pendingAudio.push_back(PendingAudio{std::vector<uint8_t>(p, p + n), pts, duration});
      int64_t heldMax = INT64_MIN;
      for (const HeldFrame& h : held) heldMax = std::max(heldMax, h.pts);
      if (pendingAudio.size() > kMaxPendingAudio || (heldMax != INT64_MIN && pts * 1000 / rate > heldMax + 1000))
        return flushHeld();
      return true;
    }
    const int64_t shifted = pts + reorderDelay * rate / 1000;
    return writePacketTo(ast, p, n, shifted, shifted, duration, AVRational{1, rate}, true);
  }

  // Checks a frame and starts the file at the first key frame. Skipped or
  // Error when the frame is not to be written; Written when it may go on.
  // A key frame is a frame with a key picture, or one flagged as key that
  // holds a picture and complete parameter sets; parameter sets alone never
  // start a file.
  WriteResult acceptVideo(const uint8_t* data, size_t size, int64_t timeMs, bool keyFlag, bool* key) {
    if (!open) {
      fail("no file open");
      return WriteResult::Error;
    }
    if (!data || size == 0 || size > kMaxFrameBytes) {
      fail("empty or oversized video frame");
      return WriteResult::Error;
    }
    if (writeFailed) return WriteResult::Error;
    *key = vidaplay::isKeyFrame(data, size, video.codec) ||
           (keyFlag && !headerWritten && vidaplay::hasCompleteParameterSets(data, size, video.codec) &&
            hasSlice(data, size, video.codec));
    if (!headerWritten) {
      std::vector<uint8_t> ps = vidaplay::extractParameterSets(data, size, video.codec);
      if (!ps.empty()) {
        parameterSets.insert(parameterSets.end(), ps.begin(), ps.end());
        if (parameterSets.size() > 4096) parameterSets.erase(parameterSets.begin(), parameterSets.end() - 4096);
      }
      if (!*key) return WriteResult::Skipped;
      error.clear();
      if (!startFile(data, size)) return error.empty() ? WriteResult::Skipped : WriteResult::Error;
      timeBase = clampInput(timeMs);
    }
    return WriteResult::Written;
  }

  WriteResult writeVideoLocked(const uint8_t* data, size_t size, int64_t timeMs, bool keyFlag) {
    bool key = false;
    const WriteResult r = acceptVideo(data, size, timeMs, keyFlag, &key);
    if (r != WriteResult::Written) return r;
    if (explicitDts) {
      fail("decoding times were given for this file");
      return WriteResult::Error;
    }
    HeldFrame f;
    // A buffer of a frame written before, when there is one: its memory is
    // reused instead of a new allocation per frame.
    takeSpare(&f.data);
    if (lengthPrefixed)
      vidaplay::annexBToLengthPrefixed(data, size, video.codec, &f.data);
    else
      f.data.assign(data, data + size);
    return holdVideo(std::move(f), timeMs, key);
  }

  void takeSpare(std::vector<uint8_t>* out) {
    if (spareFrames.empty()) return;
    *out = std::move(spareFrames.back());
    spareFrames.pop_back();
  }

  // A prepared frame whose form is the file's goes in as it is: the checks
  // the Annex B form makes after the file started, on what prepareVideo
  // found. Any other (the file not started, a frame of another form, a
  // failed or closed file) takes the Annex B path with the frame's units.
  WriteResult writePreparedLocked(PreparedVideo* frame, int64_t timeMs, bool keyFlag) {
    const bool asFileHolds = open && headerWritten && !writeFailed && frame->codec == video.codec &&
                             frame->lengthPrefixed == lengthPrefixed;
    if (!asFileHolds) {
      if (!frame->lengthPrefixed) return writeVideoLocked(frame->data.data(), frame->data.size(), timeMs, keyFlag);
      preparedToAnnexBImpl(*frame, &scratch);
      return writeVideoLocked(scratch.data(), scratch.size(), timeMs, keyFlag);
    }
    if (frame->sourceSize == 0 || frame->sourceSize > kMaxFrameBytes) {
      fail("empty or oversized video frame");
      return WriteResult::Error;
    }
    if (explicitDts) {
      fail("decoding times were given for this file");
      return WriteResult::Error;
    }
    HeldFrame f;
    f.data = std::move(frame->data);
    frame->data.clear();
    takeSpare(&frame->data);
    return holdVideo(std::move(f), timeMs, frame->keyPicture);
  }

  static void preparedToAnnexBImpl(const PreparedVideo& frame, std::vector<uint8_t>* out) {
    out->clear();
    if (!frame.lengthPrefixed) {
      out->assign(frame.data.begin(), frame.data.end());
      return;
    }
    const uint8_t* p = frame.data.data();
    const size_t n = frame.data.size();
    out->reserve(n);
    static const uint8_t kStart[4] = {0, 0, 0, 1};
    for (size_t pos = 0; pos + 4 <= n;) {
      const size_t len = size_t(p[pos]) << 24 | size_t(p[pos + 1]) << 16 | size_t(p[pos + 2]) << 8 | p[pos + 3];
      pos += 4;
      if (len > n - pos) break;  // not made by prepareVideo
      out->insert(out->end(), kStart, kStart + 4);
      out->insert(out->end(), p + pos, p + pos + len);
      pos += len;
    }
  }

  // Holds a taken frame until its decoding time is known.
  WriteResult holdVideo(HeldFrame&& f, int64_t timeMs, bool key) {
    int64_t t = toFileTime(timeMs, true, frameDuration());
    if (t < 0) t = 0;
    f.pts = t;
    f.key = key;
    held.push_back(std::move(f));
    unsortedPts.insert(t);
    lastVideoMs = std::max(lastVideoMs, t);
    ++videoFrames;
    if (held.size() > kReorderWindow && !emitHeld()) return WriteResult::Error;
    return WriteResult::Written;
  }

  WriteResult writeVideoLocked(const uint8_t* data, size_t size, int64_t ptsMs, int64_t dtsMs, bool keyFlag) {
    bool key = false;
    const WriteResult r = acceptVideo(data, size, dtsMs, keyFlag, &key);
    if (r != WriteResult::Written) return r;
    if (!held.empty()) {
      fail("presentation-only times were given for this file");
      return WriteResult::Error;
    }
    explicitDts = true;
    // The presentation time keeps its distance from the decoding time (at
    // most the reordering a window of frames can hold).
    const int64_t ahead = std::max<int64_t>(0, std::min<int64_t>(clampInput(ptsMs) - clampInput(dtsMs), 60000));
    int64_t dts = toFileTime(dtsMs, true, frameDuration());
    if (dts < 0) dts = 0;
    if (lastDts != INT64_MIN && dts <= lastDts) dts = lastDts + 1;
    const int64_t pts = dts + ahead;
    if (lengthPrefixed) {
      vidaplay::annexBToLengthPrefixed(data, size, video.codec, &sample);
      data = sample.data();
      size = sample.size();
    }
    if (!writePacketTo(vst, data, size, pts, dts, frameDuration(), AVRational{1, 1000}, key)) return WriteResult::Error;
    lastDts = dts;
    lastVideoMs = std::max(lastVideoMs, pts);
    ++videoFrames;
    if (!videoStarted()) return WriteResult::Error;
    return WriteResult::Written;
  }

  WriteResult writeAudioLocked(const uint8_t* data, size_t size, int64_t timeMs) {
    if (!open) {
      fail("no file open");
      return WriteResult::Error;
    }
    if (!data || size == 0 || size > kMaxFrameBytes) {
      fail("empty or oversized audio frame");
      return WriteResult::Error;
    }
    if (writeFailed) return WriteResult::Error;
    if (!ast || !headerWritten) return WriteResult::Skipped;
    const int rate = audio.sampleRate;
    if (audio.codec == AudioCodec::AAC) {
      const int64_t fileMs = toFileTime(timeMs, false, 1024 * 1000 / rate);
      return writeAacLocked(data, size, fileMs);
    }
    // G.711 / PCM: decode, then encode to AAC. The encoder's sample clock
    // gives the AAC frames their times; it starts at the first audio frame.
    size_t samples = 0;
    if (audio.codec == AudioCodec::G711A || audio.codec == AudioCodec::G711U) {
      pcm.resize(size);
      if (audio.codec == AudioCodec::G711A)
        vidaplay::decodeAlaw(data, size, pcm.data());
      else
        vidaplay::decodeUlaw(data, size, pcm.data());
      samples = size / static_cast<size_t>(audio.channels);
    } else {
      pcm.resize(size / 2);
      std::memcpy(pcm.data(), data, (size / 2) * 2);
      samples = (size / 2) / static_cast<size_t>(audio.channels);
    }
    if (samples == 0) return WriteResult::Skipped;
    if (!aac.isOpen() && !aac.open(audio.sampleRate, audio.channels)) {
      fail("audio encoder: " + aac.lastError());
      return WriteResult::Error;
    }
    const int64_t fileMs = toFileTime(timeMs, false, static_cast<int64_t>(samples) * 1000 / rate);
    if (audioSampleBase < 0) audioSampleBase = fileMs < 0 ? 0 : fileMs;
    // A gap in the input (lost frames, a paused source) moves the clock on;
    // otherwise the sample count alone keeps the times.
    const int64_t expected = audioSampleBase + samplesFed * 1000 / rate;
    if (fileMs > expected + 1000) audioSampleBase += fileMs - expected;
    samplesFed += static_cast<int64_t>(samples);
    bool ok = true;
    bool encoded = aac.encode(pcm.data(), samples, [&](const uint8_t* p, size_t n, int64_t ptsSamples) {
      if (ok) ok = writeEncodedAudio(p, n, ptsSamples);
    });
    if (!encoded) {
      fail("audio encoder: " + aac.lastError());
      return WriteResult::Error;
    }
    if (!ok) return WriteResult::Error;
    ++audioFrames;
    return WriteResult::Written;
  }

  // ptsSamples is the encoder's time: the packet decodes to input samples
  // [ptsSamples, ptsSamples + 1024) (its first packet, negative, holds only the
  // encoder's priming). A packet that would start before the file is dropped;
  // the last one lasts only as long as the real samples in it.
  bool writeEncodedAudio(const uint8_t* p, size_t n, int64_t ptsSamples) {
    const int rate = audio.sampleRate;
    int64_t pts = audioSampleBase * rate / 1000 + ptsSamples;
    if (pts < 0) return true;
    int64_t duration = std::min<int64_t>(aac.frameSize(), samplesFed - ptsSamples);
    if (duration < 1) duration = 1;
    return writeAudioPacket(p, n, audioClock.map(pts), duration);
  }

  WriteResult writeAacLocked(const uint8_t* data, size_t size, int64_t fileMs) {
    // ADTS frames (one or several) or one raw frame.
    const int rate = audio.sampleRate;
    size_t pos = 0;
    bool any = false;
    while (pos < size) {
      vidaplay::AdtsHeader h;
      const uint8_t* payload;
      size_t payloadSize;
      if (vidaplay::parseAdtsHeader(data + pos, size - pos, &h)) {
        if (h.frameSize > size - pos) {
          fail("truncated ADTS frame");
          return any ? WriteResult::Written : WriteResult::Error;
        }
        payload = data + pos + h.headerSize;
        payloadSize = h.frameSize - h.headerSize;
        pos += h.frameSize;
      } else if (pos == 0) {
        payload = data;
        payloadSize = size;
        pos = size;
      } else {
        break;  // trailing bytes that are not a frame
      }
      if (payloadSize == 0) continue;
      int64_t pts = (fileMs < 0 ? 0 : fileMs) * rate / 1000;
      int64_t mapped = audioClock.map(pts);
      if (!writeAudioPacket(payload, payloadSize, mapped, 1024)) return WriteResult::Error;
      fileMs += 1024 * 1000 / rate;
      any = true;
    }
    if (!any) return WriteResult::Skipped;
    ++audioFrames;
    return WriteResult::Written;
  }

  // Finishes the file. After a write error (a full disk) nothing more is
  // written: the file is cut back to its last whole fragment, which leaves
  // it playable to its end; the result is false.
  bool closeLocked() {
    if (!open) return true;
    bool ok = !writeFailed;
    if (headerWritten) {
      if (!writeFailed && !flushHeld()) ok = false;
      if (!writeFailed && !videoStarted()) ok = false;
      if (ast && aac.isOpen() && !writeFailed && samplesFed > 0) {
        aac.flush([&](const uint8_t* p, size_t n, int64_t ptsSamples) {
          if (ok) ok = writeEncodedAudio(p, n, ptsSamples);
        });
      }
      if (!writeFailed) {
        int r = av_write_trailer(fmt);
        if (r < 0) {
          failWith("mp4 trailer: " + avError(r), r);
          writeFailed = true;
        }
        avio_flush(io);
        if (io->error < 0) {
          if (!writeFailed) failWith("mp4 trailer: " + avError(io->error), io->error);
          writeFailed = true;
        }
      }
      if (writeFailed) {
        ok = false;
        if (fd >= 0 && committed > 0 && ::ftruncate(fd, static_cast<off_t>(committed)) != 0)
          fail(error + "; cutting back to the last fragment: " + std::strerror(errno));
      }
      if (fd >= 0 && ::fsync(fd) != 0) {
        if (!writeFailed) fail(std::string("fsync: ") + std::strerror(errno));
        ok = false;
      }
    }
    // Cut back to its header, a file holds no frame either.
    const bool empty = !headerWritten || (writeFailed && committed <= headerEnd);
    // A file whose name went while it was written (removed, or moved to
    // another drive: a copy made there holds what was written until then)
    // is not kept here; one moved on its drive (its folder renamed) is kept
    // where it is now. Without /proc the path it was opened at stands.
    const os::OpenPlace place = os::placeOfOpen(fd);
    const bool removed = place.gone;
    const std::string where = removed ? std::string() : place.path.empty() ? path : place.path;
    releaseAll();
    aac.close();
    held.clear();
    unsortedPts.clear();
    pendingAudio.clear();
    // Nothing playable was written: the file goes, where it is now, proved
    // to be the one it made where nobody else can swap it (never another
    // file that took its name).
    if (empty && !removed && !where.empty() && madeKnown) {
      if (folderFd >= 0) {
        const os::ownfiles::OwnAct act =
            os::ownfiles::actOnOwnFile(folderFd, QString::fromStdString(name), made.st_dev, made.st_ino);
        if (act.result == os::ownfiles::OwnAct::NotOurs || act.result == os::ownfiles::OwnAct::Failed)
          qWarning("mp4 writer: %s, written without a picture, is not removed: %s", where.c_str(),
                   qUtf8Printable(act.why));
      } else {
        removeOwnFile(where, made);
      }
    }
    if (folderFd >= 0) ::close(folderFd);
    folderFd = -1;
    kept = !empty && !removed;
    keptAt = kept ? where : std::string();
    open = false;
    return ok;
  }
};

Mp4Writer::Mp4Writer() : d(new Impl) {}
Mp4Writer::~Mp4Writer() {
  std::lock_guard<std::mutex> lock(d->mutex);
  d->closeLocked();
}

bool Mp4Writer::open(const std::string& path, const vidaplay::VideoParams& video, const vidaplay::AudioParams& audio) {
  std::lock_guard<std::mutex> lock(d->mutex);
  return openLocked(-1, std::string(), path, video, audio);
}

bool Mp4Writer::openAt(int folderFd, const std::string& name, const std::string& path,
                       const vidaplay::VideoParams& video, const vidaplay::AudioParams& audio) {
  std::lock_guard<std::mutex> lock(d->mutex);
  if (folderFd < 0 || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    d->fail("not one name in a folder: " + name);
    return false;
  }
  return openLocked(folderFd, name, path, video, audio);
}

bool Mp4Writer::openLocked(int folderFd, const std::string& name, const std::string& path,
                           const vidaplay::VideoParams& video, const vidaplay::AudioParams& audio) {
  if (d->open) {
    d->fail("a file is already open");
    return false;
  }
  d->sysError = 0;
  d->kept = false;
  d->keptAt.clear();
  d->madeKnown = false;
  std::string err;
  if (path.empty()) {
    d->fail("empty path");
    return false;
  }
  if (video.codec != VideoCodec::H264 && video.codec != VideoCodec::H265) {
    d->fail("video must be H264 or H265");
    return false;
  }
  if (!vidaplay::validateVideoParams(video, &err)) {
    d->fail(err);
    return false;
  }
  if (audio.codec != AudioCodec::None) {
    if (!vidaplay::validateAudioParams(audio, &err)) {
      d->fail(err);
      return false;
    }
    if (vidaplay::aacSampleRateIndex(audio.sampleRate) < 0 || audio.channels > 2) {
      d->fail("audio rate or channel count not possible in AAC");
      return false;
    }
  }
  // What an act of an earlier run on a file of this folder, ended half-way,
  // left in the folder's own hidden folder is back first (logged, with the
  // name it got where its own is taken).
  int fd = -1;
  int folder = -1;
  if (folderFd >= 0) {
    // The very folder the caller reached: the file is made in it by its one
    // name, never through a link (O_EXCL | O_NOFOLLOW).
    folder = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) {
      d->failWith(path + ": " + std::strerror(errno), AVERROR(errno));
      return false;
    }
    os::ownfiles::restoreLeftovers(folder);
    if (os::ownfiles::ownFileHooks().beforeTaking)
      os::ownfiles::ownFileHooks().beforeTaking(folder, QString::fromStdString(name));
    fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } else {
    os::ownfiles::restoreLeftoversOf(QString::fromStdString(folderOf(path)));
    if (os::ownfiles::ownFileHooks().beforeTaking)
      os::ownfiles::ownFileHooks().beforeTaking(AT_FDCWD, QString::fromStdString(path));
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    const int error = errno;
    if (folder >= 0) ::close(folder);
    d->failWith(path + ": " + std::strerror(error), AVERROR(error));
    return false;
  }
  Impl& s = *d;
  s.path = path;
  s.folderFd = folder;
  s.name = name;
  s.video = video;
  s.audio = audio;
  s.fd = fd;
  s.madeKnown = ::fstat(fd, &s.made) == 0;
  s.open = true;
  s.writeFailed = false;
  s.parameterSets.clear();
  s.width = s.height = 0;
  s.committed = 0;
  s.headerEnd = 0;
  s.lastOut[0] = s.lastOut[1] = INT64_MIN;
  s.videoLatest = s.audioLatest = 0;
  s.videoSeen = s.audioSeen = false;
  s.audioOffset = 0;
  s.pendingAudio.clear();
  s.videoOut = false;
  s.held.clear();
  s.unsortedPts.clear();
  s.delayKnown = false;
  s.reorderDelay = 0;
  s.lastDts = INT64_MIN;
  s.explicitDts = false;
  s.audioClock = MonotonicClock(audio.sampleRate > 0 ? audio.sampleRate : 1000);
  s.samplesFed = 0;
  s.timeBase = 0;
  s.lastVideoMs = -1;
  s.videoFrames = s.audioFrames = 0;
  s.audioSampleBase = -1;
  s.error.clear();
  return true;
}

bool Mp4Writer::isOpen() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->open;
}

WriteResult Mp4Writer::writeVideo(const uint8_t* data, size_t size, int64_t timeMs, bool keyFrame) {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->writeVideoLocked(data, size, timeMs, keyFrame);
}

WriteResult Mp4Writer::writeVideo(const uint8_t* data, size_t size, int64_t ptsMs, int64_t dtsMs, bool keyFrame) {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->writeVideoLocked(data, size, ptsMs, dtsMs, keyFrame);
}

WriteResult Mp4Writer::writeVideo(PreparedVideo* frame, int64_t timeMs, bool keyFrame) {
  std::lock_guard<std::mutex> lock(d->mutex);
  if (!frame) {
    d->fail("empty or oversized video frame");
    return WriteResult::Error;
  }
  return d->writePreparedLocked(frame, timeMs, keyFrame);
}

void Mp4Writer::prepareVideo(const uint8_t* data, size_t size, VideoCodec codec, PreparedVideo* out) {
  out->codec = codec;
  out->sourceSize = data ? size : 0;
  out->keyPicture = data && size > 0 && vidaplay::isKeyFrame(data, size, codec);
  // Only a frame that starts with a start code is converted: then its units
  // are all of it, and the Annex B form can be had back whole.
  const bool startsWithCode =
      data && size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || (data[2] == 0 && data[3] == 1));
  out->lengthPrefixed = codec == VideoCodec::H264 && startsWithCode;
  if (out->lengthPrefixed)
    vidaplay::annexBToLengthPrefixed(data, size, codec, &out->data);
  else if (data)
    out->data.assign(data, data + size);
  else
    out->data.clear();
}

void Mp4Writer::preparedToAnnexB(const PreparedVideo& frame, std::vector<uint8_t>* out) {
  Impl::preparedToAnnexBImpl(frame, out);
}

WriteResult Mp4Writer::writeAudio(const uint8_t* data, size_t size, int64_t timeMs) {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->writeAudioLocked(data, size, timeMs);
}

bool Mp4Writer::close() {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->closeLocked();
}

const std::string& Mp4Writer::lastError() const { return d->error; }
int Mp4Writer::lastSystemError() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->sysError;
}
bool Mp4Writer::keptFile() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->kept;
}
std::string Mp4Writer::keptPath() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->keptAt;
}
bool Mp4Writer::madeFile(uint64_t* dev, uint64_t* ino) const {
  std::lock_guard<std::mutex> lock(d->mutex);
  if (!d->madeKnown) return false;
  if (dev) *dev = static_cast<uint64_t>(d->made.st_dev);
  if (ino) *ino = static_cast<uint64_t>(d->made.st_ino);
  return true;
}
bool Mp4Writer::failed() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->writeFailed;
}
int64_t Mp4Writer::videoFramesWritten() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->videoFrames;
}
int64_t Mp4Writer::audioFramesWritten() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->audioFrames;
}
int64_t Mp4Writer::durationMs() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->lastVideoMs < 0 ? 0 : d->lastVideoMs;
}
int Mp4Writer::width() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->width;
}
int Mp4Writer::height() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->height;
}

}  // namespace quillmp4
