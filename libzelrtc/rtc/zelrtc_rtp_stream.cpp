// zelrtc::RtpStream: the media channel (send and receive paths, media
// control, health) and its loss recovery and statistics.
#include "zelrtc_rtp_stream.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbg.h"
#include "rtppayload/rtp_packet.h"
#include "rtppayload/rtp_payload.h"
#include "zelrtc_config.h"
#include "zelrtc_rtp_demuxer.h"
#include "zelrtc_number_text.h"
#include "zelrtc_rtp_muxer.h"

namespace zelrtc {

RtpStream::RtpStream(ConnectionContext* context, StreamChannel* channel,
                     const ZELRTC_MediaMetadata& metadata, bool retain)
    : context_(context), channel_(channel), metadata_(metadata), retain_(retain) {
  // The id is printed with %s in many places, so its last byte is forced to zero. SetMediaMetadata
  // repeats this for each new copy.
  metadata_.streamId[35] = 0;
  memset(feedback_buffer_, 0, sizeof feedback_buffer_);
  dbg_printf(DBG_LV_INFO, "RtpStream: [%u] Creating media streamId: %s", ConnId(),
             metadata_.streamId);
}

RtpStream::~RtpStream() {
  DestroyMuxers();
  DestroyDemuxers();
  Release();
  state_ = kStopped;
  dbg_printf(DBG_LV_INFO, "RtpStream: [%u] Destructor ended streamId: %s", ConnId(),
             metadata_.streamId);
}

std::string RtpStream::StreamId() const {
  return std::string(metadata_.streamId, strnlen(metadata_.streamId, sizeof metadata_.streamId));
}

// The names must match the strings RtpMuxer::Init compares, including case, because they also
// select the codec kind there. An unknown codec gives an empty name.
const char* RtpStream::GetAudioEncodingName(int codec) {
  switch (codec) {
    case 1: return "PCMA";
    case 2: return "PCMU";
    case 3: return "mpeg4-generic";
    default: return "";
  }
}

const char* RtpStream::GetVideoEncodingName(int codec) {
  switch (codec) {
    case 1: return "H264";
    case 2: return "H265";
    default: return "";
  }
}

// A medium without a muxer or demuxer is left as it is (CloseMuxer and
// CloseDemuxer say so with -1).
void RtpStream::DestroyMuxers() {
  CloseMuxer(0);
  CloseMuxer(1);
}

void RtpStream::DestroyDemuxers() {
  CloseDemuxer(0);
  CloseDemuxer(1);
}

int RtpStream::Start() {
  int r = 0;
  // Direction 1 sends and 0 receives; another value creates nothing. The state turns to running
  // whatever the creation returned, so a failure shows in the result, not in the state.
  if (metadata_.direction == 1)
    r = CreateMuxer();
  else if (metadata_.direction == 0)
    r = CreateDemuxer(false);
  state_ = kRunning;
  return r;
}

void RtpStream::Stop() {
  DestroyMuxers();
  DestroyDemuxers();
  Release();
  state_ = kStopped;
}

void RtpStream::SetMediaMetadata(const ZELRTC_MediaMetadata& m) {
  metadata_ = m;
  metadata_.streamId[35] = 0;
  // Existing muxers keep their codec, payload type and SSRC; only the bitrate follows the new
  // metadata at once. The larger of the requested and the initial rate counts, plus a quarter: 800
  // against 500 gives 1000. A negative request counts as 0.
  if (video_muxer_ || audio_muxer_) {
    const uint32_t init = Config::Instance().GetInitialVideoBitrate();
    const uint32_t v = uint32_t(metadata_.videoBitrate > 0 ? metadata_.videoBitrate : 0);
    SetBitrate(uint32_t(std::max(v, init) * 1.25));
  }
}

int RtpStream::CompareMetadata(const ZELRTC_MediaMetadata& m) const {
  // Compares raw bytes against the live copy. CreateMuxer and DecodeRtpPacket change the SSRC in
  // that copy, so the metadata once passed in can later compare as different.
  return memcmp(&metadata_, &m, sizeof m);
}

int RtpStream::CreateMuxer() {
  if (metadata_.direction != 1) {
    dbg_printf(DBG_LV_WARNING, "RtpStream: [%u] Stream direction: %d, streamId: %s", ConnId(),
               int(metadata_.direction), metadata_.streamId);
    return -1;
  }
  // Waiting packets refer to the muxers about to go.
  for (Packet* p : queue_) delete p;
  queue_.clear();
  queue_size_ = 0;
  DestroyMuxers();
  const Config& c = Config::Instance();
  // Without a context the cache is on. When it is off, the capacity of 0 makes CacheRtpPacket
  // refuse every packet, and a NACK then finds nothing to replay.
  const bool cache = !context_ || context_->EnableRtpCache();
  // metadata_.ssrc stays unchanged until both muxers exist, so both start from the same value:
  // with 41, audio and video both send with 42, and 42 is stored at the end. A restart thus raises
  // the SSRC, which DecodeRtpPacket on a receiving stream takes as a new start.
  uint32_t working = metadata_.ssrc;
  const int maxSize = int(c.GetMaxsizePerRtpPacket());
  if (metadata_.audioEnable) {
    audio_muxer_ = NewMuxer("audio", metadata_.audioCodec, metadata_.audioPt,
                            GetAudioEncodingName(metadata_.audioCodec),
                            cache ? c.GetAudioRtpCachePackets() : 0, maxSize);
    if (!audio_muxer_) return -1;
    audio_muxer_->IncSSRC(working);
  }
  if (metadata_.videoEnable) {
    video_muxer_ = NewMuxer("video", metadata_.videoCodec, metadata_.videoPt,
                            GetVideoEncodingName(metadata_.videoCodec),
                            cache ? c.GetVideoRtpCachePackets() : 0, maxSize);
    // An audio muxer created before this stays in place, and metadata_.ssrc keeps its old value.
    if (!video_muxer_) return -1;
    video_muxer_->IncSSRC(working);
  }
  metadata_.ssrc = working;
  const uint32_t v = uint32_t(metadata_.videoBitrate > 0 ? metadata_.videoBitrate : 0);
  SetBitrate(uint32_t(std::max(v, c.GetInitialVideoBitrate()) * 1.25));
  return 0;
}

int RtpStream::CreateDemuxer(bool videoOnly) {
  if (metadata_.direction != 0) {
    dbg_printf(DBG_LV_WARNING, "RtpStream: [%u] Stream direction: %d, streamId: %s", ConnId(),
               int(metadata_.direction), metadata_.streamId);
    return -1;
  }
  const int delay = int(Config::Instance().GetRtpDemuxerJitterBufferDelay());
  // An SSRC change replaces only the video demuxer, so audio keeps its demuxer and the state in
  // it.
  if (videoOnly) {
    CloseDemuxer(0);
    if (!metadata_.videoEnable) return 0;
  } else {
    DestroyDemuxers();
    if (metadata_.audioEnable) {
      audio_demuxer_ = NewDemuxer("audio", metadata_.audioCodec, metadata_.audioPt,
                                  GetAudioEncodingName(metadata_.audioCodec), 0, delay);
      if (!audio_demuxer_) return -1;
      if (metadata_.audioCodec == 3) audio_demuxer_->SetADTS(metadata_.audioFreq,
                                                             metadata_.audioChannels);
    }
    if (!metadata_.videoEnable) return 0;
  }
  video_demuxer_ = NewDemuxer("video", metadata_.videoCodec, metadata_.videoPt,
                              GetVideoEncodingName(metadata_.videoCodec), 1, delay);
  return video_demuxer_ ? 0 : -1;
}

RtpMuxer* RtpStream::NewMuxer(const char* medium, int codec, uint8_t pt, const char* encoding,
                              uint32_t cachePackets, int maxSize) {
  RtpMuxer* m = new RtpMuxer(&RtpStream::OnRtpPacket, this, cachePackets);
  // The stream is its own pacer. The audio muxer gets it as well, but its codec kinds keep audio
  // replays out of the paced path.
  m->SetPacer(this);
  if (m->Init(pt, encoding, 0, metadata_.ssrc, maxSize) != 0) {
    dbg_printf(DBG_LV_ERROR,
               "RtpStream: [%u] Failed to create %s muxer, codec:%d, payload:%d, streamId:%s",
               ConnId(), medium, codec, int(pt), metadata_.streamId);
    // Returning null after the delete means the caller's member never points to a muxer that
    // failed to initialise.
    delete m;
    return nullptr;
  }
  dbg_printf(DBG_LV_INFO,
             "RtpStream: [%u] Created %s muxer, codec:%d, payload:%d, ssrc:%u, streamId:%s",
             ConnId(), medium, codec, int(pt), metadata_.ssrc, metadata_.streamId);
  return m;
}

RtpDemuxer* RtpStream::NewDemuxer(const char* medium, int codec, uint8_t pt,
                                  const char* encoding, uint8_t isVideo, int delay) {
  // The demuxer reports frames and feedback through static functions and passes this pointer back
  // as their user argument, so it must not outlive the stream.
  RtpDemuxer* d = new RtpDemuxer(&RtpStream::OnFrame, &RtpStream::OnRtpFeedback, this, isVideo);
  if (d->Init(pt, encoding, delay) != 0) {
    dbg_printf(DBG_LV_ERROR,
               "RtpStream: [%u] Failed to create %s demuxer, codec:%d, payload:%d, streamId:%s",
               ConnId(), medium, codec, int(pt), metadata_.streamId);
    delete d;
    return nullptr;
  }
  dbg_printf(DBG_LV_INFO, "RtpStream: [%u] Created %s demuxer, codec:%d, payload:%d, streamId:%s",
             ConnId(), medium, codec, int(pt), metadata_.streamId);
  return d;
}

int RtpStream::CloseMuxer(int index) {
  // Index 0 is video and 1 is audio. The pointer is cleared after the delete, so a second close
  // returns -1 instead of deleting twice.
  RtpMuxer** m = index == 0 ? &video_muxer_ : index == 1 ? &audio_muxer_ : nullptr;
  if (!m || !*m) return -1;
  delete *m;
  *m = nullptr;
  return 0;
}

int RtpStream::CloseDemuxer(int index) {
  RtpDemuxer** d = index == 0 ? &video_demuxer_ : index == 1 ? &audio_demuxer_ : nullptr;
  if (!d || !*d) return -1;
  delete *d;
  *d = nullptr;
  return 0;
}

void RtpStream::ClearStatistics(bool all) {
  frame_intervals_.clear();
  interval_sum_ms_ = 0;
  interval_sumsq_ms_ = 0;
  last_frame_ms_ = 0;
  mean_interval_ms_ = 0;
  interval_std_ms_ = 0;
  smooth_start_ms_ = 0;
  VideoRtpJitterReset();
  // A resume after a pause stops here and keeps the run time, the stall totals and the frame
  // window; a restart clears them too. The zeroed smooth_start_ms_ stops the run clock until the
  // next key frame.
  if (!all) return;
  max_interval_ms_ = min_interval_ms_ = 0;
  run_time_ms_ = 0;
  stall_total_ms_ = 0;
  stalling_rate_ = 0;
  frame_window_.clear();
  stalled_frames_ = 0;
}

int RtpStream::RestartStream() {
  const uint64_t now = tmr_jiffies();
  key_wait_start_ms_ = first_packet_wait_ms_ = now;
  // The new demuxer starts without a reference picture, so OnFrameImpl drops video until a key
  // frame arrives.
  key_frame_received_ = false;
  error_count_ = 0;
  first_packet_ms_ = last_unpack_ms_ = last_key_request_ms_ = 0;
  rtt_max_ms_ = rtt_min_ms_ = 0;
  ClearStatistics(true);
  int r = 0;
  if (metadata_.direction == 1)
    r = CreateMuxer();
  else if (metadata_.direction == 0)
    r = CreateDemuxer(false);
  state_ = kRunning;
  return r;
}

int RtpStream::ResetStreamStat() {
  if (state_ != kPaused) return -1;
  state_ = kRunning;
  const uint64_t now = tmr_jiffies();
  // If video had already started, the time spent paused must not count as silence in
  // CheckStreamHealth. If it had not, first_packet_ms_ stays 0 and the wait for the first packet
  // goes on.
  if (first_packet_ms_) first_packet_ms_ = last_unpack_ms_ = now;
  error_count_ = 0;
  last_key_request_ms_ = 0;
  ClearStatistics(false);
  return 0;
}

int RtpStream::ResetStreamTimer() {
  const uint64_t now = tmr_jiffies();
  // Before the first video packet both waiting periods start again from now; afterwards only the
  // unpack timer moves.
  if (first_packet_ms_ == 0) key_wait_start_ms_ = first_packet_wait_ms_ = now;
  last_unpack_ms_ = now;
  // CheckStreamHealth reports nothing until this is set.
  health_armed_ = true;
  return 0;
}

int RtpStream::MediaControl(uint8_t command) {
  dbg_printf(DBG_LV_INFO, "RtpStream: [%u] Media control: %u, streamId: %s", ConnId(),
             unsigned(command), metadata_.streamId);
  switch (command) {
    case 0: return RestartStream();
    case 1: Stop(); return 0;
    case 2:
      state_ = kPaused;
      // Banks the time run so far: started at 1000 and paused at 6000, it adds 5000. Zeroing the
      // start keeps the pause itself out of the stalling rate.
      if (smooth_start_ms_) {
        run_time_ms_ += tmr_jiffies() - smooth_start_ms_;
        smooth_start_ms_ = 0;
      }
      return 0;
    case 3: return ResetStreamStat();
    case 4: return ResetStreamTimer();
    default: return -1;
  }
}

void RtpStream::RequestKeyframe(uint64_t now) {
  // At most one request goes out in each 2000 ms, however many callers ask: after one at 1000, a
  // call at 3000 is still dropped and one at 3001 passes. A resume or restart zeroes the time, so
  // the next request passes at once.
  if (last_key_request_ms_ != 0 && now - last_key_request_ms_ <= 2000) return;
  last_key_request_ms_ = now;
  if (context_) context_->NotifyReceiveData(nullptr, 0, kNotifyKeyFrameNeeded, metadata_.streamId);
}

// ---- send path ------------------------------------------------------------------

int RtpStream::EncodeMediaPacket(int type, const unsigned char* frame, uint32_t length,
                                 uint16_t h, uint16_t t, uint32_t timestamp) {
  RtpMuxer* m = nullptr;
  // Type 4 is audio and 1 to 3 are video; another type finds no muxer and fails below.
  if (type == 4)
    m = audio_muxer_;
  else if (type >= 1 && type <= 3)
    m = video_muxer_;
  if (!m || !frame || length == 0 || length < h) return -1;
  // The scratch buffer only grows and is shared with OnFrameImpl. The 5 extra bytes hold the
  // trailer.
  if (scratch_.size() < size_t(length) + 5) scratch_.resize(size_t(length) + 5);
  unsigned char* s = scratch_.data();
  // Moves the first h bytes behind the rest and adds 0, 0, 1 and h in big-endian. For length 100
  // and h 10, bytes 10 to 99 come first, the old bytes 0 to 9 land at 90 to 99, and the trailer
  // fills 100 to 104. OnFrameImpl undoes exactly this layout, so both must change together.
  memcpy(s, frame + h, length - h);
  memcpy(s + (length - h), frame, h);
  s[length] = 0;
  s[length + 1] = 0;
  s[length + 2] = 1;
  s[length + 3] = uint8_t(h >> 8);
  s[length + 4] = uint8_t(h);
  // The tail covers the trailer, the moved h bytes and the t bytes before them: t 16 and h 10 give
  // 31.
  return m->InputFrame(s, length + 5, uint32_t(t) + h + 5, timestamp);
}

void RtpStream::OnRtpPacket(const unsigned char* packet, int length, uint32_t ts, int retransmitted,
                            void* user, RtpMuxer* muxer, Packet* cached) {
  static_cast<RtpStream*>(user)->OnRtpPacketImpl(packet, length, ts, retransmitted, muxer, cached);
}

void RtpStream::OnRtpPacketImpl(const unsigned char* packet, int length, uint32_t ts,
                                int retransmitted, RtpMuxer* muxer, Packet* cached) {
  const bool video = muxer && muxer == video_muxer_;
  const bool ps = video && muxer->Is_VPS_SPS_PPS(packet, length);
  // This is the reference for the delay measured on an ACK. A replay carries an old timestamp and
  // would move it backwards.
  if (video && !retransmitted) last_video_timestamp_ = ts;
  // Only video is paced; audio goes straight to the channel below.
  if (video && Config::Instance().EnableRtpPacer() && IsPacerRunning()) {
    Packet* p = cached;
    // A replay the muxer still keeps in its cache is queued as a copy, so that
    // the cache and the queue never own one packet together.
    if (p && length >= 4 && muxer->IsCached(rtp_packet_seq(packet))) p = nullptr;
    if (!p) p = new Packet(packet, length, ts, muxer, ps);
    p->retransmitted = retransmitted;
    // Replays go ahead of waiting video because the receiver is already held up by the gap.
    if (retransmitted)
      QueueFront(p);
    else
      QueueBack(p);
    // A paced packet is not cached yet; PacedSend does that once it has been sent.
    return;
  }
  if (channel_) channel_->RtpPacket(StreamId(), packet, length, ts, retransmitted, ps);
  // The packet sits in the muxer's reused buffer, so the cache takes a copy. A replay on this path
  // is still cached and is not added again.
  if (!retransmitted && muxer) muxer->CacheRtpPacket(packet, length, ts, 0, muxer, ps, nullptr);
}

int RtpStream::PacedSend(Packet* p) {
  if (!channel_) return -1;
  channel_->RtpPacket(StreamId(), p->data, p->length, p->timestamp, p->retransmitted,
                      p->parameter_set);
  if (!p->muxer) return -1;
  // Passes on who owns the packet: 0 means the cache has taken it, -1 leaves it with the caller. A
  // queued copy of a packet that is still cached is refused as a duplicate and so gives -1.
  return p->muxer->CacheRtpPacket(nullptr, 0, 0, 0, nullptr, false, p);
}

// ---- receive path ---------------------------------------------------------------

int RtpStream::DecodeRtpPacket(const unsigned char* packet, uint32_t length,
                               uint8_t retransmitted) {
  if (!packet || length <= 12) return 0;
  const int pt = packet[1] & 0x7f;
  const unsigned marker = packet[1] >> 7;
  const uint16_t seq = rtp_packet_seq(packet);
  const uint32_t ssrc = rtp_packet_ssrc(packet);
  const uint64_t now = tmr_jiffies();
  auto audio = [&]() -> int {
    dbg_printf(DBG_LV_TRACE,
               "RtpStream: [%u] streamId: %s SSRC: %u, recv audio rtp seq: %u length: %u mark: %u",
               ConnId(), metadata_.streamId, ssrc, unsigned(seq), length, marker);
    return audio_demuxer_->InputRtpPacket(packet, length, retransmitted);
  };
  const bool audioTakes = audio_demuxer_ && audio_demuxer_->GetPayloadType() == pt;
  if (!video_demuxer_) return audioTakes ? audio() : 0;
  if (pt == metadata_.videoPt) {
    const uint32_t expected = metadata_.ssrc;
    // Senders raise the SSRC at each restart, so a lower one belongs to an earlier run. With 42
    // expected, 41 is dropped and 43 switches the stream over. Zero is let through.
    if (ssrc < expected && ssrc != 0) {
      dbg_printf(DBG_LV_WARNING,
                 "RtpStream: [%u] streamId: %s SSRC: %u, recv video rtp seq: %u length: %u "
                 "mark: %u, discard!",
                 ConnId(), metadata_.streamId, ssrc, unsigned(seq), length, marker);
      return 0;
    }
    if (ssrc > expected) {
      dbg_printf(DBG_LV_INFO, "RtpStream: [%u] streamId: %s SSRC changed: %u", ConnId(),
                 metadata_.streamId, ssrc);
      metadata_.ssrc = ssrc;
      const uint32_t cachedSsrc = video_demuxer_->GetCachedSsrc();
      // The queue of the old demuxer holds numbers from the earlier run, which would clash with
      // the new sequence. A cached SSRC of 0 keeps the current demuxer.
      if (cachedSsrc != 0 && cachedSsrc != ssrc) CreateDemuxer(true);
      if (context_) {
        context_->NotifyReceiveData(reinterpret_cast<const unsigned char*>(&ssrc), 4,
                                    kNotifySsrcChanged, metadata_.streamId);
        // Announces the start again only if video was already running; for the very first packet
        // the block below does it, so the notice is not sent twice.
        if (first_packet_ms_)
          context_->NotifyReceiveData(nullptr, 0, kNotifyVideoStarted, metadata_.streamId);
      }
      // Rebuilding the demuxer can fail and leave the pointer null, and the code below uses it.
      if (!video_demuxer_) return 0;
    }
    if (first_packet_ms_ == 0) {
      // Ends the wait that CheckStreamHealth watches for the first packet.
      first_packet_wait_ms_ = 0;
      first_packet_ms_ = last_unpack_ms_ = now;
      dbg_printf(DBG_LV_INFO,
                 "RtpStream: [%u] streamId: %s SSRC: %u, the first video rtp packet received. "
                 "seq: %u length: %u mark: %u",
                 ConnId(), metadata_.streamId, ssrc, unsigned(seq), length, marker);
      if (context_) context_->NotifyReceiveData(nullptr, 0, kNotifyVideoStarted, metadata_.streamId);
    }
    if (audioTakes) return audio();
  } else if (audioTakes) {
    return audio();
  }
  dbg_printf(DBG_LV_TRACE,
             "RtpStream: [%u] streamId: %s SSRC: %u, recv video rtp seq: %u length: %u mark: %u",
             ConnId(), metadata_.streamId, ssrc, unsigned(seq), length, marker);
  // Jitter needs packets in forward order without replays. After 65500, number 20 counts because
  // the wrapped distance is 56; after 100, a late 90 has distance 65526 and is left out.
  if (!retransmitted &&
      (seq == 0 || seq > last_jitter_seq_ || uint16_t(seq - last_jitter_seq_) <= 299)) {
    last_jitter_seq_ = seq;
    VideoRtpJitterAnalyzer(rtp_packet_timestamp(packet));
  }
  // A result of 100 from the demuxer leads to a key frame request, which is rate limited like the
  // others.
  if (video_demuxer_->InputRtpPacket(packet, length, retransmitted) == 100) RequestKeyframe(now);
  return 0;
}

void RtpStream::OnFrame(const unsigned char* frame, int length, uint32_t ts, int flags,
                        uint8_t key, uint8_t isVideo, void* user) {
  static_cast<RtpStream*>(user)->OnFrameImpl(frame, length, ts, flags, key, isVideo);
}

void RtpStream::OnFrameImpl(const unsigned char* frame, int length, uint32_t ts, int flags,
                            uint8_t key, uint8_t isVideo) {
  if (length <= 0) return;
  const uint64_t now = tmr_jiffies();
  if (flags & RTP_PAYLOAD_FLAG_PACKET_CORRUPT) {
    dbg_printf(DBG_LV_WARNING, "RtpStream: [%u] The packet data is corrupt, streamId: %s",
               ConnId(), metadata_.streamId);
    // Two video errors between health checks are enough for CheckStreamHealth to report a failure.
    if (isVideo) ++error_count_;
    return;
  }
  if (isVideo && metadata_.videoEnable) {
    if (key_frame_received_) {
      // A frame after a loss may refer to data that never arrived, so it and the following non-key
      // frames are held back until a key frame. A key frame with the same flag is accepted because
      // it needs no earlier picture.
      if (!key && (flags & RTP_PAYLOAD_FLAG_PACKET_LOST)) {
        key_frame_received_ = false;
        dbg_printf(DBG_LV_WARNING, "RtpStream: [%u] Some packets lost before the packet, streamId: %s",
                   ConnId(), metadata_.streamId);
        ++error_count_;
        key_wait_start_ms_ = now;
        RequestKeyframe(now);
        return;
      }
    } else {
      if (!key) {
        if (last_unpack_ms_ == 0) RequestKeyframe(now);
        // An ignored frame still shows that media arrives. The missing key frame has its own 3000
        // ms timer in CheckStreamHealth.
        last_unpack_ms_ = now;
        dbg_printf(DBG_LV_TRACE,
                   "RtpStream: [%u] Waiting for key-frame, ignore the current P frame, streamId: %s",
                   ConnId(), metadata_.streamId);
        return;
      }
      key_frame_received_ = true;
      error_count_ = 0;
      dbg_printf(DBG_LV_WARNING, "RtpStream: [%u] Received first key-frame, streamId: %s",
                 ConnId(), metadata_.streamId);
    }
    // The run clock for the stalling rate starts with a key frame, so the wait for the first
    // picture does not count as run time.
    if (key && smooth_start_ms_ == 0 && state_ == kRunning) smooth_start_ms_ = now;
  }
  if (scratch_.size() < size_t(length)) scratch_.resize(size_t(length));
  // The last two bytes give the size of the part the sender moved to the end. With 105 bytes and h
  // 10, body is 90: bytes 90 to 99 go back to the front, bytes 0 to 89 follow, and 100 bytes are
  // delivered without the trailer.
  const int h = (frame[length - 2] << 8) | frame[length - 1];
  // Keeps body from going negative; a frame whose h does not fit is not delivered.
  if (length >= h + 5) {
    unsigned char* s = scratch_.data();
    const int body = length - 5 - h;
    memcpy(s, frame + body, size_t(h));
    memcpy(s + h, frame, size_t(body));
    if (context_)
      context_->NotifyReceiveData(s, uint32_t(length - 5), kNotifyFrame, metadata_.streamId);
    // When a video demuxer exists, audio frames do not refresh the timer, since they would hide
    // stalled video. In an audio-only stream they are the sign of life.
    if (isVideo || !video_demuxer_) last_unpack_ms_ = now;
    if (isVideo) VideoSmoothnessAnalyzer(ts);
  }
  if (isVideo && key && context_) context_->FeedbackConnectionState();
}

int RtpStream::CheckStreamHealth() {
  if (metadata_.direction != 0 || state_ != kRunning || !health_armed_) return 0;
  const uint64_t now = tmr_jiffies();
  // Asks again every 3000 ms until a key frame comes. This alone does not make the check fail.
  if (!key_frame_received_ && now - key_wait_start_ms_ >= 3000) {
    RequestKeyframe(now);
    key_wait_start_ms_ = now;
  }
  if (first_packet_ms_) {
    const uint64_t since = last_unpack_ms_ ? now - last_unpack_ms_ : 0;
    // Healthy means a frame within 5000 ms and fewer than two errors. The count is cleared on each
    // check, so a single error is forgotten and only errors between two checks add up.
    if (last_unpack_ms_ == 0 || (since <= 5000 && error_count_ < 2)) {
      error_count_ = 0;
      return 0;
    }
    dbg_printf(DBG_LV_WARNING, "RtpStream: [%u] RTP unpack over time: %llu, RTP error: %u, streamId: %s",
               ConnId(), (unsigned long long)since, error_count_, metadata_.streamId);
    // Restarts the period so that continued silence is reported about every 5 seconds rather than
    // on every check.
    if (since > 5000) last_unpack_ms_ = now;
  } else {
    if (first_packet_wait_ms_ && now - first_packet_wait_ms_ > 4000 && video_demuxer_) {
      dbg_printf(DBG_LV_WARNING,
                 "RtpStream: [%u] The first video rtp packet has not arrived yet, streamId: %s",
                 ConnId(), metadata_.streamId);
      // Zero disables this branch, so the missing first packet is reported once per wait.
      first_packet_wait_ms_ = 0;
    } else {
      error_count_ = 0;
      return 0;
    }
  }
  error_count_ = 0;
  RequestKeyframe(now);
  return -1;
}

void RtpStream::UpdateRTT(uint32_t avg, uint32_t sample) {
  if (video_demuxer_) video_demuxer_->UpdateRTT(avg);
  if (audio_demuxer_) audio_demuxer_->UpdateRTT(avg);
  rtt_max_ms_ = std::max(rtt_max_ms_, sample);
  // Zero stands for no sample yet; without that test the minimum would stay 0.
  if (rtt_min_ms_ == 0 || sample < rtt_min_ms_) rtt_min_ms_ = sample;
  rtt_avg_ms_ = avg;
}

void RtpStream::ResetDemuxerStat() {
  if (audio_demuxer_) audio_demuxer_->ResetStat();
  if (video_demuxer_) video_demuxer_->ResetStat();
}

void RtpStream::AddLossSeq(uint16_t seq, uint8_t pt) {
  if (audio_demuxer_ && audio_demuxer_->GetPayloadType() == pt)
    audio_demuxer_->AddLossSeq(seq);
  else if (video_demuxer_ && video_demuxer_->GetPayloadType() == pt)
    video_demuxer_->AddLossSeq(seq);
}

// ---- loss recovery --------------------------------------------------------------

void RtpStream::OnRtpFeedback(int kind, const unsigned char* data, int length, int pt,
                              void* user) {
  RtpStream* self = static_cast<RtpStream*>(user);
  if (!self || !data || length <= 0 || !self->channel_) return;
  // Missing numbers are packed into base and mask blocks before sending; an acknowledgement goes
  // out as the demuxer made it.
  if (kind == 0) {
    const int n = self->MakeNACK(data, length, pt, self->feedback_buffer_,
                                 int(sizeof self->feedback_buffer_));
    if (n > 0) self->channel_->RtpFeedback(0, self->StreamId(), self->feedback_buffer_, n, pt);
  } else if (kind == 1) {
    self->channel_->RtpFeedback(1, self->StreamId(), data, length, pt);
  }
}

int RtpStream::MakeNACK(const unsigned char* list, int length, int pt, unsigned char* out,
                        int outSize) {
  const int count = length / 2;
  dbg_printf(DBG_LV_TRACE, "RtpStream: [%u] streamId: %s retransmision packets: %d", ConnId(),
             metadata_.streamId, count);
  if (count <= 0) return -1;
  const bool stat = Config::Instance().EnableStatRtpLossrate();
  // Losses are counted in a pass of their own, so numbers that no longer fit into the output still
  // enter the statistics.
  for (int i = 0; i < count; ++i) {
    const uint16_t s = uint16_t((list[2 * i] << 8) | list[2 * i + 1]);
    if (stat) AddLossSeq(s, uint8_t(pt));
    dbg_printf(DBG_LV_TRACE, "RtpStream: [%u] streamId: %s, nack seq: %u, pt: %u", ConnId(),
               metadata_.streamId, unsigned(s), unsigned(pt));
  }
  int written = 0;
  auto write = [&](uint16_t base, uint32_t mask) {
    // Each block takes 6 bytes: a 16-bit base and a 32-bit mask, both big-endian.
    if (written + 6 > outSize) return false;
    unsigned char* p = out + written;
    p[0] = uint8_t(base >> 8);
    p[1] = uint8_t(base);
    p[2] = uint8_t(mask >> 24);
    p[3] = uint8_t(mask >> 16);
    p[4] = uint8_t(mask >> 8);
    p[5] = uint8_t(mask);
    written += 6;
    return true;
  };
  uint16_t base = uint16_t((list[0] << 8) | list[1]);
  uint32_t mask = 0;
  for (int i = 1; i < count; ++i) {
    const uint16_t s = uint16_t((list[2 * i] << 8) | list[2 * i + 1]);
    const uint16_t d = uint16_t(s - base);
    // Bit d - 1 stands for base + d. The list 100, 101, 103, 140 sets bits 0 and 2, so mask is 5;
    // 140 lies 40 away, so the block is written and 140 becomes the next base. A repeat of the
    // base has distance 0 and is ignored, and after 65535 number 0 has distance 1.
    if (d >= 1 && d <= 32) {
      mask |= 1u << (d - 1);
    } else if (d != 0) {
      if (!write(base, mask)) return written;
      base = s;
      mask = 0;
    }
  }
  // The last block is still open when the loop ends and would be lost without this.
  write(base, mask);
  return written;
}

void RtpStream::ParseRtpFeedback(int kind, const unsigned char* body, uint32_t length,
                                 uint8_t pt) {
  std::vector<uint16_t> seqs;
  // Reverses MakeNACK: base 100 with mask 5 becomes 100, 101 and 103. An incomplete block at the
  // end is ignored, and a null body yields no numbers.
  for (uint32_t off = 0; body && off + 6 <= length; off += 6) {
    const uint16_t base = uint16_t((body[off] << 8) | body[off + 1]);
    const uint32_t mask = (uint32_t(body[off + 2]) << 24) | (uint32_t(body[off + 3]) << 16) |
                          (uint32_t(body[off + 4]) << 8) | body[off + 5];
    seqs.push_back(base);
    for (int k = 0; k < 32; ++k)
      if (mask & (1u << k)) seqs.push_back(uint16_t(base + k + 1));
  }
  if (seqs.empty()) return;
  if (audio_muxer_ && audio_muxer_->GetPayloadType() == pt) {
    // Reference 0 means no delay is measured for audio.
    audio_muxer_->HandleRtpFeedback(kind, seqs, 0);
    return;
  }
  if (!video_muxer_ || video_muxer_->GetPayloadType() != pt) return;
  const Config& c = Config::Instance();
  if (kind == 1) {
    const bool delays = metadata_.streamType != 255;
    // The newest timestamp sent serves as the reference, so the result is how far the acknowledged
    // video lags behind the sender. Stream type 255 goes without this measurement.
    const int d = video_muxer_->HandleRtpFeedback(1, seqs, delays ? last_video_timestamp_ : 0);
    if (delays && d >= 0) {
      uint32_t ms = uint32_t(d);
      const uint32_t tb = c.GetRtpTimebase();
      // Ticks become milliseconds: 9000 at time base 90000 are 100 ms. The product is formed in 64
      // bits because it could overflow 32. Half of an RTT of 60 then makes it 130.
      if (tb && tb != 1000) ms = uint32_t(uint64_t(ms) * 1000u / tb);
      ms += rtt_avg_ms_ / 2;
      qos_.send_delay_ms = ms;
      AddDelaySample(ms);
    }
  } else if (kind == 0) {
    const bool paced = c.EnableRtpPacer() && IsPacerRunning();
    // The record holds how many packets were asked for; the counter below holds how many were
    // found and replayed.
    if (paced) AddNackRecord(tmr_jiffies(), uint32_t(seqs.size()));
    const int n = video_muxer_->HandleRtpFeedback(0, seqs, 0);
    if (paced && n > 0) AddRetransmitted(uint32_t(n));
  }
}

void RtpStream::ParseReport(const char* text, bool viaP2P) {
  dbg_printf(DBG_LV_DEBUG, "RtpStream: [%u] Recv report: %s, streamId: %s", ConnId(),
             text ? text : "", metadata_.streamId);
  if (!video_muxer_ || !text) return;
  cJSON* root = cJSON_Parse(text);
  if (!root) return;
  const cJSON* loss = cJSON_GetObjectItemCaseSensitive(root, "loss");
  if (cJSON_IsArray(loss)) {
    const cJSON* e;
    cJSON_ArrayForEach(e, loss) {
      const cJSON* p = cJSON_GetObjectItemCaseSensitive(e, "payload");
      // A report can hold several media; only the entry with this stream's video payload type
      // counts.
      if (!cJSON_IsNumber(p) || p->valueint != video_muxer_->GetPayloadType()) continue;
      const cJSON* avg = cJSON_GetObjectItemCaseSensitive(e, "avg");
      // A peer-to-peer report describes the path itself. Otherwise the value belongs to the
      // receiver, and the path values come from the relay section further down.
      if (cJSON_IsNumber(avg)) (viaP2P ? qos_.path_loss : qos_.receiver_loss) = avg->valuedouble;
      break;
    }
  }
  const cJSON* fps = cJSON_GetObjectItemCaseSensitive(root, "fps");
  if (cJSON_IsObject(fps)) {
    const cJSON* r = cJSON_GetObjectItemCaseSensitive(fps, "stallingRate");
    const cJSON* f = cJSON_GetObjectItemCaseSensitive(fps, "stallingFreq");
    if (cJSON_IsNumber(r)) qos_.stalling_rate = r->valuedouble;
    if (cJSON_IsNumber(f)) qos_.stalling_freq = f->valuedouble;
  }
  const cJSON* jitter = cJSON_GetObjectItemCaseSensitive(root, "jitter");
  if (cJSON_IsObject(jitter)) {
    const cJSON* cur = cJSON_GetObjectItemCaseSensitive(jitter, "cur");
    if (cJSON_IsNumber(cur)) (viaP2P ? qos_.path_jitter : qos_.receiver_jitter) = cur->valuedouble;
  }
  if (!viaP2P) {
    const cJSON* relay = cJSON_GetObjectItemCaseSensitive(root, "relay");
    if (cJSON_IsObject(relay)) {
      const cJSON* l = cJSON_GetObjectItemCaseSensitive(relay, "loss");
      const cJSON* j = cJSON_GetObjectItemCaseSensitive(relay, "jitter");
      const cJSON* d = cJSON_GetObjectItemCaseSensitive(relay, "delay");
      if (cJSON_IsNumber(l)) qos_.path_loss = l->valuedouble;
      if (cJSON_IsNumber(j)) qos_.path_jitter = j->valuedouble;
      if (metadata_.streamType != 255 && cJSON_IsNumber(d)) {
        uint32_t v = uint32_t(d->valueint);
        const uint32_t tb = Config::Instance().GetRtpTimebase();
        // Converted like the delay in ParseRtpFeedback, again with half the average RTT added.
        if (tb && tb != 1000) v = uint32_t(uint64_t(v) * 1000u / tb);
        const cJSON* rtt = cJSON_GetObjectItemCaseSensitive(root, "RTT");
        const cJSON* avg = cJSON_IsObject(rtt) ? cJSON_GetObjectItemCaseSensitive(rtt, "avg")
                                                : nullptr;
        if (cJSON_IsNumber(avg)) v += uint32_t(avg->valueint) >> 1;
        qos_.relay_delay_ms = v;
      }
    }
  }
  // The pointers read above all belong to this tree, so the values are copied out before it is
  // freed.
  cJSON_Delete(root);
  // Runs even if the report held only some of the sections; fields without a value keep their
  // earlier one.
  if (context_) context_->FeedbackQoS();
}

int RtpStream::StatLossRate(std::string& text) {
  if (state_ == kPaused) return -1;
  // Every number goes in as JSON has it, whatever the host's locale.
  auto fixed2 = [](double v) { return FixedText(v, 2); };
  bool first = true;
  // Until the first video packet has arrived no loss entries are written, and an empty text then
  // ends in -1.
  if (first_packet_ms_) {
    RtpDemuxer* ds[2] = {video_demuxer_, audio_demuxer_};
    for (int type = 0; type < 2; ++type) {
      RtpDemuxer* d = ds[type];
      if (!d) continue;
      float mn = 0, mx = 0;
      const float r = d->StatLossRate(mn, mx);
      if (first)
        text += text.empty() ? "{\"loss\":[" : ",";
      else
        text += ",";
      first = false;
      // The ratios are written as percentages: 0.0123 becomes 1.23. Type 0 is video and 1 is
      // audio.
      text += "{\"type\":" + std::to_string(type) + ",\"payload\":" + std::to_string(unsigned(d->GetPayloadType())) +
              ",\"avg\":" + fixed2(double(r) * 100) + ",\"min\":" + fixed2(double(mn) * 100) +
              ",\"max\":" + fixed2(double(mx) * 100) + "}";
    }
  }
  if (text.empty()) return -1;
  text += "],\"RTT\":{\"avg\":" + std::to_string(rtt_avg_ms_) + ",\"min\":" + std::to_string(rtt_min_ms_) +
          ",\"max\":" + std::to_string(rtt_max_ms_) + "}";
  double freq = 0;
  // The share of stalled frames in the window, as a percentage: 3 of 120 give 2.5.
  if (!frame_window_.empty() && stalled_frames_)
    freq = double(stalled_frames_) * 100.0 / double(frame_window_.size());
  // Despite its key, this section holds the intervals between frames in milliseconds, not a frame
  // rate. ParseReport reads stallingRate and stallingFreq from it, so the keys must stay the same
  // on both sides.
  text += ",\"fps\":{\"avg\":" + FixedText(mean_interval_ms_, 0) + ",\"min\":" + std::to_string(min_interval_ms_) +
          ",\"max\":" + std::to_string(max_interval_ms_) + ",\"std\":" + fixed2(interval_std_ms_) +
          ",\"stallingRate\":" + fixed2(stalling_rate_) + ",\"stallingFreq\":" + fixed2(freq) + "}";
  double cur, avg, mx, mn, sd, mean, range, median;
  int trend;
  rolling_jitter_.GetRollingMetrics(cur, avg, mx, mn, trend);
  stat_jitter_.GetJitterMetrics(sd, mean, range, median);
  text += ",\"jitter\":{\"cur\":" + fixed2(cur) + ",\"std\":" + fixed2(sd) + ",\"avg\":" + fixed2(mean) +
          ",\"min\":" + fixed2(mn) + ",\"max\":" + fixed2(mx) + ",\"trend\":" + std::to_string(trend) + "}}";
  return 0;
}

void RtpStream::VideoRtpJitterAnalyzer(uint32_t ts) {
  const double arrival = GetTickCount();
  // Host timestamps count the configured time base a second.
  const uint32_t tb = Config::Instance().GetRtpTimebase();
  const int rate = tb ? int(tb) : 1000;
  // The RFC estimate has to be updated first, because the rolling window takes its new value as a
  // sample.
  rfc_jitter_.UpdatePacket(rate, double(ts), arrival);
  stat_jitter_.UpdatePacket(arrival);
  rolling_jitter_.AddSample(rfc_jitter_.GetJitterMs(), -1);
}

void RtpStream::VideoRtpJitterReset() {
  rfc_jitter_.Reset();
  stat_jitter_.Reset();
  rolling_jitter_.Reset();
  // With 0 stored, the next packet passes the order test in DecodeRtpPacket whatever its number.
  last_jitter_seq_ = 0;
}

void RtpStream::VideoSmoothnessAnalyzer(uint32_t ts) {
  const uint64_t now = tmr_jiffies();
  frame_window_.push_back(frameContext{ts, false});
  // The first frame has no predecessor and only sets the starting time.
  if (last_frame_ms_ == 0) {
    last_frame_ms_ = now;
  } else {
    const uint64_t interval = now - last_frame_ms_;
    frame_intervals_.push_back(interval);
    interval_sum_ms_ += interval;
    interval_sumsq_ms_ += interval * interval;
    last_frame_ms_ = now;
    max_interval_ms_ = std::max(max_interval_ms_, uint32_t(interval));
    if (min_interval_ms_ == 0 || min_interval_ms_ > interval) min_interval_ms_ = uint32_t(interval);
    if (frame_intervals_.size() > interval_window_) {
      // The sums must lose exactly what leaves the deque, or mean and deviation would drift away
      // from the window.
      interval_sum_ms_ -= frame_intervals_.front();
      interval_sumsq_ms_ -= frame_intervals_.front() * frame_intervals_.front();
      frame_intervals_.pop_front();
    }
    const double n = double(frame_intervals_.size());
    mean_interval_ms_ = double(interval_sum_ms_) / n;
    // From the window's running sums (exact integers) instead of a pass over
    // the window every frame.
    const double var = double(interval_sumsq_ms_) / n - mean_interval_ms_ * mean_interval_ms_;
    // Rounding can push the variance of nearly equal intervals slightly below zero, where sqrt
    // would return NaN.
    interval_std_ms_ = var > 0 ? std::sqrt(var) : 0.0;
    const uint64_t m = uint64_t(mean_interval_ms_);
    const uint64_t s = Config::Instance().GetStallingSensitivity();
    // The mean already includes this interval. With mean 40 and sensitivity 200 the limit is 200,
    // so an interval of 250 is a stall and adds 210 ms. With mean 100 the limit is 300, so 250
    // goes to the second branch, which marks the frame but adds no stall time.
    if (interval > m && interval >= std::max(3 * m, s)) {
      frame_window_.back().stalled = true;
      ++stalled_frames_;
      stall_total_ms_ += interval - m;
    } else if (interval > s) {
      frame_window_.back().stalled = true;
      ++stalled_frames_;
    }
    if (smooth_start_ms_) {
      // Earlier runs plus the current one: 500 ms of stalls in 10000 ms give a rate of 5 percent.
      // A zero run time is skipped to avoid dividing by it.
      const uint64_t r = run_time_ms_ + now - smooth_start_ms_;
      if (r) stalling_rate_ = std::min(100.0f, float(stall_total_ms_) * 100.0f / float(r));
    }
  }
  // Five seconds in the configured time base.
  const uint32_t tb = Config::Instance().GetRtpTimebase();
  const uint32_t limit = uint32_t(5ull * (tb ? tb : 1000));
  // Drops old frames beyond 125 or beyond the time limit. A single remaining frame has distance 0
  // from itself, so the newest one stays.
  while (!frame_window_.empty() &&
         (frame_window_.size() > 125 ||
          uint32_t(frame_window_.back().timestamp - frame_window_.front().timestamp) > limit)) {
    // stalled_frames_ must match the marks in the window, because StatLossRate divides it by the
    // window's size.
    if (frame_window_.front().stalled) --stalled_frames_;
    frame_window_.pop_front();
  }
}

}  // namespace zelrtc
