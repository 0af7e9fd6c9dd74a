/*
 * Turns the RTP packets of one stream into whole frames and produces the ACK and NACK feedback for
 * them. A packet enters through RtpDemuxer::InputRtpPacket and, on video, waits in a start cache
 * until a flush; it then passes through the core's reorder queue and payload decoder. Decoded
 * units come back through OnFrame and Unit to OutputFrame, which gathers them by timestamp or
 * trailer and hands the result to the frame callback. Loss checks run after a handled packet and
 * from a 10 ms timer, and both routes share the pacing table lost_info_. Init must succeed before
 * packets are accepted.
 */
#include "zelrtc_rtp_demuxer.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dbg.h"
#include "rtppayload/rtp_payload.h"
#include "zelrtc_config.h"

namespace zelrtc {

// ---- the core ----------------------------------------------------------------

namespace {

const int kMaxPacketSize = 0xA00000;
// These tags are only compared inside the core to pick a key frame search. They are set from the
// encoding name, so the payload type number plays no part.
const int kCodecTagH264 = 98;
const int kCodecTagH265 = 100;

// One heap block holds the parsed packet and its bytes. raw is declared with one element but
// allocated with capacity bytes, so it must stay the last member.
struct PacketBuffer {
  int capacity;  // bytes of raw
  int length;
  rtp_packet pkt;
  unsigned char raw[1];
};

// The queue deals only in rtp_packet pointers, so the enclosing block is found by stepping back
// over the offset of pkt. This is valid only for packets that live inside a PacketBuffer.
PacketBuffer* BufferOf(rtp_packet* p) {
  return reinterpret_cast<PacketBuffer*>(reinterpret_cast<char*>(p) -
                                         offsetof(PacketBuffer, pkt));
}

}  // namespace

struct rtp_demuxer {
  int codec_tag = 0;
  // At most one idle buffer is kept for the next packet. spare_capacity mirrors its capacity and
  // is 0 when there is none, so the two must change together.
  PacketBuffer* spare_buffer = nullptr;
  int spare_capacity = 0;
  int max_packet_size = kMaxPacketSize;
  rtp_queue* queue = nullptr;
  rtp_payload_decoder* decoder = nullptr;
  rtp_demuxer_onpacket on_packet = nullptr;
  void* on_packet_param = nullptr;
};

namespace {

// Takes ownership of b. The larger of b and the current spare survives and the other is freed; on
// a tie b is freed. With a 1500-byte spare, a returned 4000-byte buffer replaces it, while a
// returned 1500-byte one is released.
void Recycle(rtp_demuxer* d, PacketBuffer* b) {
  if (b->capacity > d->spare_capacity) {
    free(d->spare_buffer);
    d->spare_buffer = b;
    d->spare_capacity = b->capacity;
  } else {
    free(b);
  }
}

void rtp_demuxer_freepkt(void* param, rtp_packet* pkt) {
  Recycle(static_cast<rtp_demuxer*>(param), BufferOf(pkt));
}

// Bridges the decoder to the owner's callback. The decoder was created with the demuxer as its
// parameter, so param is the core and on_packet_param is passed on in its place.
int rtp_onpacket(void* param, const void* unit, int length, uint32_t ts, int flags) {
  rtp_demuxer* d = static_cast<rtp_demuxer*>(param);
  if (!d->on_packet) return -1;
  return d->on_packet(d->on_packet_param, unit, length, ts, flags);
}

}  // namespace

rtp_demuxer* rtp_demuxer_create(int jitterMs, int clockRate, int payloadType,
                                const char* encoding, rtp_demuxer_onpacket onPacket,
                                void* onPacketParam) {
  rtp_demuxer* d = new (std::nothrow) rtp_demuxer;
  if (!d) return nullptr;
  rtp_payload_handler h{nullptr, nullptr, &rtp_onpacket};
  d->decoder = rtp_payload_decode_create(payloadType, encoding, &h, d);
  d->queue = rtp_queue_create(jitterMs, clockRate, &rtp_demuxer_freepkt, d);
  // Destroy accepts a half-built demuxer, so one failure path covers either object being absent.
  if (!d->decoder || !d->queue) {
    rtp_demuxer_destroy(&d);
    return nullptr;
  }
  d->on_packet = onPacket;
  d->on_packet_param = onPacketParam;
  if (encoding && strcasecmp(encoding, "H264") == 0) d->codec_tag = kCodecTagH264;
  if (encoding && strcasecmp(encoding, "H265") == 0) d->codec_tag = kCodecTagH265;
  return d;
}

// Takes the address of the caller's pointer and nulls it, so a second call does nothing and
// returns 0.
int rtp_demuxer_destroy(rtp_demuxer** pd) {
  if (!pd || !*pd) return 0;
  rtp_demuxer* d = *pd;
  if (d->decoder) rtp_payload_decode_destroy(d->decoder);
  // The queue's free callback goes through Recycle, which uses d and its spare buffer. The queue
  // therefore has to be destroyed before either of them is released.
  if (d->queue) rtp_queue_destroy(d->queue);
  free(d->spare_buffer);
  delete d;
  *pd = nullptr;
  return 0;
}

// Copies the packet, queues it, decodes what has become readable, then looks for a key frame to
// jump to. afterWrite runs only when the call gets to the end: a rejected packet or a decoder
// error returns before it.
int rtp_demuxer_input(rtp_demuxer* d, const void* data, int length,
                      rtp_demuxer_after_write afterWrite, void* afterWriteParam) {
  if (!d || !data) return -22;
  if (length < RTP_FIXED_HEADER || length > d->max_packet_size) return -22;
  const unsigned char* raw = static_cast<const unsigned char*>(data);
  // This byte holds the marker bit and the 7-bit payload type in RTP, but the whole packet type in
  // RTCP. A sender report has 200 here, which as RTP would be payload type 72 with the marker set,
  // so RTP types 64 to 95 with a marker are ignored too.
  if (raw[1] >= 192 && raw[1] <= 223) return 0;  // RTCP on the same port
  PacketBuffer* b = d->spare_buffer;
  if (!b || b->capacity < length) {
    const int cap = std::max(1500, length);
    // If realloc fails the old block is still valid and still held by spare_buffer, so returning
    // here leaks nothing. The floor of 1500 bytes lets ordinary packets reuse the block without
    // growing it.
    PacketBuffer* nb =
        static_cast<PacketBuffer*>(realloc(b, offsetof(PacketBuffer, raw) + size_t(cap)));
    if (!nb) return -12;
    nb->capacity = cap;
    d->spare_buffer = b = nb;
    d->spare_capacity = cap;
  }
  memcpy(b->raw, raw, size_t(length));
  b->length = length;
  // The block comes from realloc or an earlier packet, so pkt is constructed afresh before it is
  // parsed. It is parsed from b->raw, not from the caller's data, which need not outlive this
  // call.
  new (&b->pkt) rtp_packet();
  if (rtp_packet_deserialize(&b->pkt, b->raw, length) != 0) return -12;
  // The buffer must stop being the spare before the queue gets it. Otherwise a Recycle during the
  // write could free it, or the next packet could overwrite it while it is queued.
  d->spare_buffer = nullptr;
  d->spare_capacity = 0;
  const int w = rtp_queue_write(d->queue, &b->pkt);
  // With a result below 1 the buffer is still ours, so it goes back to the spare slot. A result of
  // 0 reaches the caller as handled, but without decoding or afterWrite.
  if (w < 1) {
    Recycle(d, b);
    return w;
  }
  for (rtp_packet* p = rtp_queue_read(d->queue); p; p = rtp_queue_read(d->queue)) {
    PacketBuffer* pb = BufferOf(p);
    const int r = rtp_payload_decode_input(d->decoder, pb->raw, pb->length);
    // Recycled before the result is checked, so a decoder error does not leak the buffer.
    Recycle(d, pb);
    if (r < 0) return r;
  }
  // Stays -1 for other codecs, which leaves the queue alone. A positive k discards that many
  // packets undecoded: k = 3 pops three and recycles their buffers.
  int k = -1;
  if (d->codec_tag == kCodecTagH264) k = rtp_find_keyframe_h264(d->queue);
  if (d->codec_tag == kCodecTagH265) k = rtp_find_keyframe_hevc(d->queue);
  if (k == 0) {
    rtp_queue_skip(d->queue);
  } else if (k > 0) {
    for (int i = 0; i < k; ++i) {
      rtp_packet* p = rtp_queue_pop(d->queue);
      if (p) Recycle(d, BufferOf(p));
    }
  }
  if (afterWrite) afterWrite(afterWriteParam);
  return 0;
}

int rtp_demuxer_missing(rtp_demuxer* d, uint8_t* buffer, int length, rtp_queue_filter filter,
                        void* filterParam) {
  return d ? rtp_queue_missing(d->queue, buffer, length, filter, filterParam) : 0;
}

float rtp_demuxer_stats(rtp_demuxer* d, uint16_t lost) {
  return d ? rtp_queue_stats(d->queue, lost) : 0.0f;
}

void rtp_demuxer_reset_stats(rtp_demuxer* d) {
  if (d) rtp_queue_reset_stats(d->queue);
}

// The queue still belongs to the demuxer, so the pointer must not be used after
// rtp_demuxer_destroy.
rtp_queue* rtp_demuxer_queue(rtp_demuxer* d) { return d ? d->queue : nullptr; }

// ---- the receive side ----------------------------------------------------------

namespace {

// Clock rates of the static RTP/AVP profile (RFC 3551); 0 where none.
int StaticClockRate(int pt) {
  switch (pt) {
    case 6: return 16000;
    case 10:
    case 11: return 44100;
    case 16: return 11025;
    case 17: return 22050;
    case 14:
    case 25:
    case 26:
    case 28:
    case 31:
    case 32:
    case 33:
    case 34: return 90000;
    case 0:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    // G.722 has an RTP clock of 8000 although it samples at 16 kHz, so it belongs in this group.
    case 9:
    case 12:
    case 13:
    case 15:
    case 18: return 8000;
    default: return 0;
  }
}

// The trailer is 0, 0, 1 and a two-byte big-endian length of the host header in front of it. Only
// the marker is tested here, so a caller that uses the length must check it against n.
bool EndsWithTrailer(const unsigned char* u, int n) {
  return n > 4 && u[n - 5] == 0 && u[n - 4] == 0 && u[n - 3] == 1;
}

}  // namespace

RtpDemuxer::RtpDemuxer(RtpFrameCallback onFrame, RtpFeedbackCallback onFeedback, void* user,
                       uint8_t isVideo)
    : on_frame_(onFrame), on_feedback_(onFeedback), user_(user), is_video_(isVideo) {
  tmr_init(&loss_timer_);
  tmr_init(&cache_timer_);
  memset(nack_buffer_, 0, sizeof nack_buffer_);
  dbg_printf(DBG_LV_INFO, "RtpDemuxer: Constructor started (%p)", static_cast<void*>(this));
}

RtpDemuxer::~RtpDemuxer() {
  // Both handlers work on this object and the loss handler also uses core_, so the timers are
  // cancelled before anything is torn down.
  tmr_cancel(&loss_timer_);
  tmr_cancel(&cache_timer_);
  rtp_demuxer_destroy(&core_);
  cache_.clear();
  lost_info_.clear();
  dbg_printf(DBG_LV_INFO, "RtpDemuxer: Destructor ended (%p)", static_cast<void*>(this));
}

// Works once per object: a second call returns -1 and leaves the running core as it is. After a
// failed creation core_ stays null, so Init may be tried again.
int RtpDemuxer::Init(int payloadType, const std::string& encoding, int jitterMs) {
  if (core_) {
    dbg_printf(DBG_LV_WARNING, "RtpDemuxer: RTP demuxer created");
    return -1;
  }
  if (encoding.empty()) {
    dbg_printf(DBG_LV_ERROR, "RtpDemuxer: Encoding name cannot be empty");
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "RtpDemuxer: Create RTP demuxer \"%s\" payload: %d", encoding.c_str(),
             payloadType);
  // Host timestamps count GetRtpTimebase() units a second (the RTP
  // timestamps carry them unchanged), whatever the time base is.
  const uint32_t timebase = Config::Instance().GetRtpTimebase();
  // The configured time base wins if it fits a positive int. Otherwise the static table is used,
  // and a payload type without an entry there, such as 96, ends up at 90000.
  int clock = timebase > 0 && timebase <= 0x7fffffffu ? int(timebase) : StaticClockRate(payloadType);
  if (clock == 0) clock = 90000;
  core_ = rtp_demuxer_create(jitterMs, clock, payloadType, encoding.c_str(), &RtpDemuxer::OnFrame,
                             this);
  if (!core_) {
    dbg_printf(DBG_LV_ERROR, "RtpDemuxer: Failed to create RTP demuxer");
    return -1;
  }
  clock_rate_ = clock;
  encoding_ = encoding;
  payload_type_ = payloadType;
  if (jitterMs > 0) lost_info_lifetime_ms_ = jitterMs;
  tmr_start(&cache_timer_, 1000, &RtpDemuxer::CacheTimerHandler, this, "CacheTimerHandler");
  return 0;
}

// The position in kRates is the sampling frequency index that goes into the ADTS header: 48000
// gives 3 and 44100 gives 4. An unlisted rate returns -1 and keeps the previous index.
int RtpDemuxer::SetADTS(uint32_t rate, uint8_t channels) {
  if (channels == 0) return -1;
  channels_ = channels;
  static const uint32_t kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                    22050, 16000, 12000, 11025, 8000,  7350};
  for (int i = 0; i < 13; ++i) {
    if (kRates[i] == rate) {
      sample_rate_index_ = i;
      return 0;
    }
  }
  return -1;
}

void RtpDemuxer::UpdateRTT(uint32_t rtt) {
  // Values outside 11 to 9999 ms are ignored and the last good one stays. rtt_ms_ spaces repeated
  // requests and can also serve as the NACK interval.
  if (rtt > 10 && rtt < 10000) rtt_ms_ = rtt;
}

void RtpDemuxer::AddLossSeq(uint16_t seq) { lost_seqs_.insert(seq); }

float RtpDemuxer::StatLossRate(float& mn, float& mx) {
  const size_t lost = retransmitted_seqs_.size() + lost_seqs_.size();
  // The core takes a 16-bit count, so the sum is capped at 65535 instead of wrapping to a small
  // number.
  const float ratio = rtp_demuxer_stats(core_, uint16_t(lost > 65535 ? 65535 : lost));
  if (ratio > max_loss_ratio_) max_loss_ratio_ = ratio;
  // A minimum of 0 counts as not set yet. ResetStat leaves both extremes alone, so they span
  // resets.
  if (ratio < min_loss_ratio_ || min_loss_ratio_ == 0) min_loss_ratio_ = ratio;
  mn = min_loss_ratio_;
  mx = max_loss_ratio_;
  return ratio;
}

void RtpDemuxer::ResetStat() {
  retransmitted_seqs_.clear();
  lost_seqs_.clear();
  rtp_demuxer_reset_stats(core_);
}

int RtpDemuxer::FeedCore(const unsigned char* packet, uint32_t length) {
  // OnLossPacket is passed as the after-write hook, so each packet that gets through the core also
  // runs a loss check and restarts the 10 ms timer.
  return rtp_demuxer_input(core_, packet, int(length), &RtpDemuxer::OnLossPacket, this);
}

int RtpDemuxer::InputRtpPacket(const unsigned char* packet, uint32_t length,
                               uint8_t retransmitted) {
  if (!core_ || !packet || !length) return -1;
  // Too short to hold a sequence number or SSRC, so it goes straight to the core, which rejects it
  // with -22 before any header field is read here.
  if (length < RTP_FIXED_HEADER) return FeedCore(packet, length);
  const uint16_t seq = rtp_packet_seq(packet);
  MakeACK(seq);
  if (Config::Instance().EnableStatRtpLossrate()) {
    lost_seqs_.erase(seq);
    if (retransmitted) retransmitted_seqs_.insert(seq);
  }
  // Audio never waits in the cache. Video does until the first FlushCache, which clears caching_
  // for the rest of the object's life.
  if (!caching_ || !is_video_) {
    const int r = FeedCore(packet, length);
    if (r != 0) {
      dbg_printf(DBG_LV_TRACE, "RtpDemuxer: Input rtp packet to demuxer failed seq:%u, pt:%u",
                 unsigned(seq), unsigned(packet[1] & 0x7f));
      return r;
    }
    return 0;
  }
  if (cache_.count(seq)) return 0;
  cache_[seq].data.assign(packet, packet + length);
  tmr_start(&loss_timer_, 10, &RtpDemuxer::OnLossPacket, this, "OnLossPacket");
  int nal = -1;
  if (length > RTP_FIXED_HEADER) {
    const unsigned char b = packet[RTP_FIXED_HEADER];
    // The H.265 type sits in bits 1 to 6 of the first byte and the H.264 type in the low five:
    // 0x40 gives 32 (VPS) and 0x67 gives 7 (SPS).
    if (encoding_ == "H265") nal = (b >> 1) & 0x3f;
    if (encoding_ == "H264") nal = b & 0x1f;
  }
  const size_t n = cache_.size();
  const uint32_t ssrc = rtp_packet_ssrc(packet);
  // Sequence number 0 is taken as the start of a stream, so only packets with its SSRC are fed and
  // the rest of the cache is dropped.
  if (seq == 0) {
    FlushCache(ssrc, true);
    return 0;
  }
  const bool start = (encoding_ == "H264" && nal == 7) || (encoding_ == "H265" && nal == 32);
  if (start || n > 99) {
    FlushCache(ssrc, false);
    // The count includes the packet just stored, so the hundredth one forces the flush and returns
    // 100 even though the cache has been fed to the core.
    if (n > 99) {
      dbg_printf(DBG_LV_WARNING, "RtpDemuxer: RTP out of order > 100");
      return 100;
    }
    return 0;
  }
  if (n % 10 == 0) NackForFirstKeyframe(int(n));
  return 0;
}

namespace {
// The oldest of a set of sequence numbers spanning less than half the
// number space, and the newest.
template <typename Map>
void Extremes(const Map& m, uint16_t& oldest, uint16_t& newest) {
  // The map must not be empty. Differences are taken modulo 65536: with {0, 65535}, 65535 - 0
  // reads as -1 in 16 signed bits, so 65535 is the oldest and 0 the newest.
  oldest = newest = m.begin()->first;
  for (const auto& e : m)
    if (int16_t(uint16_t(e.first - oldest)) < 0) oldest = e.first;
  for (const auto& e : m)
    if (uint16_t(e.first - oldest) > uint16_t(newest - oldest)) newest = e.first;
}
}  // namespace

int RtpDemuxer::FlushCache(uint32_t triggerSsrc, bool sameSsrcOnly) {
  if (cache_.empty()) return 0;
  uint16_t oldest, newest;
  Extremes(cache_, oldest, newest);
  // Oldest first in modulo order, so a cache that wraps (..., 65535, 0) is
  // fed in the order the packets were sent.
  std::vector<uint16_t> order;
  order.reserve(cache_.size());
  for (const auto& e : cache_) order.push_back(e.first);
  std::sort(order.begin(), order.end(), [oldest](uint16_t a, uint16_t b) {
    return uint16_t(a - oldest) < uint16_t(b - oldest);
  });
  std::map<uint16_t, CachePacket> cache;
  // The cache is emptied and caching_ cleared before feeding, because FeedCore runs OnLossPacket,
  // which must by then ask the core for gaps instead of the cache.
  cache.swap(cache_);
  caching_ = false;
  for (uint16_t s : order) {
    const std::vector<unsigned char>& p = cache[s].data;
    if (sameSsrcOnly && rtp_packet_ssrc(p.data()) != triggerSsrc) continue;
    if (FeedCore(p.data(), uint32_t(p.size())) == 0) cached_ssrc_ = triggerSsrc;
  }
  dbg_printf(DBG_LV_INFO, "RtpDemuxer: Dump RTP cache");
  return 0;
}

// Decides whether seq may be requested now and records the request if so. The first is granted at
// once; later ones must be at least one round trip apart. The limit is compared with the requests
// already made, so a limit of 3 lets four through in all.
bool RtpDemuxer::PaceRequest(uint16_t seq, uint64_t now) {
  auto it = lost_info_.find(seq);
  if (it == lost_info_.end()) {
    lost_info_[seq] = LostSeqInfo{now, 1};
    return true;
  }
  if (now - it->second.last_ms < rtt_ms_) return false;
  if (Config::Instance().GetRtpNackMaxCount() < it->second.count) return false;
  ++it->second.count;
  it->second.last_ms = now;
  return true;
}

void RtpDemuxer::NackForFirstKeyframe(int limit) {
  if (limit <= 0 || cache_.empty()) return;
  uint16_t oldest, newest;
  Extremes(cache_, oldest, newest);
  // A stream that starts in our cache near 0 started at 0; one joined
  // mid-way is asked only for the gaps between what has arrived.
  const uint16_t base = oldest < 100 && uint16_t(newest - oldest) < 1000 && newest >= oldest
                            ? 0
                            : oldest;
  const uint16_t span = uint16_t(newest - base);
  const uint64_t now = tmr_jiffies();
  int n = 0;
  // The counter is wider than 16 bits so that the loop ends even when span is 65535.
  for (uint32_t i = 0; i <= span; ++i) {
    const uint16_t s = uint16_t(base + i);
    if (cache_.count(s)) continue;
    if (!PaceRequest(s, now)) continue;
    if (n == 100) {
      dbg_printf(DBG_LV_TRACE, "RtpDemuxer: NACK for RTP cache");
      if (on_feedback_) on_feedback_(0, nack_buffer_, n * 2, payload_type_, user_);
      return;
    }
    nack_buffer_[2 * n] = uint8_t(s >> 8);
    nack_buffer_[2 * n + 1] = uint8_t(s);
    ++n;
  }
  if (n > 0) {
    dbg_printf(DBG_LV_TRACE, "RtpDemuxer: NACK for RTP cache");
    if (on_feedback_) on_feedback_(0, nack_buffer_, n * 2, payload_type_, user_);
  }
}

// Collects sequence numbers and, once there are 33 distinct ones, sends them as records of a
// 16-bit base and a 32-bit mask, both big-endian. The set is used up even when no feedback
// callback is present.
void RtpDemuxer::MakeACK(uint16_t seq) {
  // A sorted vector of at most a few dozen numbers (no node per packet).
  const auto at = std::lower_bound(ack_seqs_.begin(), ack_seqs_.end(), seq);
  if (at == ack_seqs_.end() || *at != seq) ack_seqs_.insert(at, seq);
  if (ack_seqs_.size() <= 32) return;
  std::vector<unsigned char> msg;
  msg.reserve(64);
  auto it = ack_seqs_.begin();
  uint16_t base = *it;
  uint32_t mask = 0;
  ++it;
  bool stopped = false;
  auto append = [&](uint16_t b, uint32_t m) {
    if (msg.size() + 6 > 1024) return false;
    const unsigned char rec[6] = {uint8_t(b >> 8),  uint8_t(b),      uint8_t(m >> 24),
                                  uint8_t(m >> 16), uint8_t(m >> 8), uint8_t(m)};
    msg.insert(msg.end(), rec, rec + 6);
    return true;
  };
  for (; it != ack_seqs_.end(); ++it) {
    const uint16_t s = *it;
    const uint16_t d = uint16_t(s - base);
    if (d >= 1 && d <= 32) {
      // Bit d - 1 stands for base + d. The numbers 10, 12 and 50 give base 10 with mask 0x2, then
      // base 50 with mask 0; 33 consecutive numbers fit in one record with all mask bits set.
      mask |= 1u << (d - 1);
      continue;
    }
    if (!append(base, mask)) {
      stopped = true;
      break;
    }
    base = s;
    mask = 0;
  }
  if (!stopped && !append(base, mask)) stopped = true;
  // The numbers walked leave the set; after an early stop `it` and what
  // follows stay for the next message.
  if (stopped) {
    auto first = ack_seqs_.begin();
    auto last = std::lower_bound(ack_seqs_.begin(), ack_seqs_.end(), base);
    ack_seqs_.erase(first, last);
  } else {
    ack_seqs_.clear();
  }
  if (!on_feedback_ || msg.empty()) return;
  on_feedback_(1, msg.data(), int(msg.size()), payload_type_, user_);
  // Without ACK by TCP the same message goes out twice. Its numbers have already left the set, so
  // a lost message would not be rebuilt from here.
  if (!Config::Instance().EnableAckByTCP())
    on_feedback_(1, msg.data(), int(msg.size()), payload_type_, user_);
}

// Runs both as a timer handler and after a packet is handled, so the elapsed time since
// last_nack_ms_, not the call rate, limits how often requests go out.
void RtpDemuxer::OnLossPacket(void* param) {
  RtpDemuxer* self = static_cast<RtpDemuxer*>(param);
  const uint64_t now = tmr_jiffies();
  if (self->last_nack_ms_ == 0) self->last_nack_ms_ = now;
  uint32_t interval = Config::Instance().GetRtpNackInterval();
  // A configured interval below 10 ms gives way to the round-trip time. At 20 ms, with only the
  // timer running, a check at 20 ms is still too early and the one at 30 ms sends.
  if (interval <= 9) interval = self->rtt_ms_;
  if (now - self->last_nack_ms_ > interval) {
    if (self->is_video_ && self->caching_) {
      self->NackForFirstKeyframe(int(self->cache_.size()));
    } else {
      const int n = rtp_demuxer_missing(self->core_, self->nack_buffer_,
                                        int(sizeof self->nack_buffer_), &RtpDemuxer::OnStatPacket,
                                        self);
      if (n > 0 && self->on_feedback_)
        self->on_feedback_(0, self->nack_buffer_, n, self->payload_type_, self->user_);
    }
    self->last_nack_ms_ = now;
  }
  tmr_start(&self->loss_timer_, 10, &RtpDemuxer::OnLossPacket, self, "OnLossPacket");
}

// Filter for the core's list of missing packets: 0 when a request for seq is due, -1 when pacing
// refuses it. Returning 0 already counts as a request made.
int RtpDemuxer::OnStatPacket(uint16_t seq, void* param) {
  RtpDemuxer* self = static_cast<RtpDemuxer*>(param);
  return self->PaceRequest(seq, tmr_jiffies()) ? 0 : -1;
}

void RtpDemuxer::CacheTimerHandler(void* param) {
  RtpDemuxer* self = static_cast<RtpDemuxer*>(param);
  const uint64_t now = tmr_jiffies();
  for (auto it = self->lost_info_.begin(); it != self->lost_info_.end();) {
    // Age is measured from the last request. Once an entry is gone, the same number starts again
    // with a fresh request count, which also matters when sequence numbers wrap around.
    if (now - it->second.last_ms > uint64_t(self->lost_info_lifetime_ms_))
      it = self->lost_info_.erase(it);
    else
      ++it;
  }
  tmr_start(&self->cache_timer_, 1000, &RtpDemuxer::CacheTimerHandler, self, "CacheTimerHandler");
}

int RtpDemuxer::OnFrame(void* param, const void* unit, int length, uint32_t ts, int flags) {
  return static_cast<RtpDemuxer*>(param)->Unit(static_cast<const unsigned char*>(unit), length,
                                               ts, flags);
}

int RtpDemuxer::Unit(const unsigned char* u, int n, uint32_t ts, int flags) {
  if (!u || n <= 0) return 0;
  // An AAC unit that already begins with the ADTS sync bits is passed on unchanged, so it does not
  // get a second header.
  if (encoding_ == "mpeg4-generic" && !(n >= 2 && u[0] == 0xff && (u[1] & 0xf0) == 0xf0)) {
    // The ADTS length counts the AAC bytes only, not the host header part and
    // the 5-byte trailer that travel behind them.
    int aac = n;
    if (EndsWithTrailer(u, n)) {
      const int h = (u[n - 2] << 8) | u[n - 1];
      // A length that does not fit the unit means the marker was just audio data, so all n bytes
      // count. With n = 120 and h = 15, aac is 100 and len is 107.
      if (h + 5 <= n) aac = n - h - 5;
    }
    const int len = aac + 7;
    if (adts_buffer_.size() < size_t(n) + 7) adts_buffer_.resize(size_t(n) + 7);
    unsigned char* a = adts_buffer_.data();
    a[0] = 0xff;
    a[1] = 0xf1;
    a[2] = uint8_t(0x40 | (sample_rate_index_ << 2) | (channels_ >> 2));
    // The 13-bit length is spread over three bytes. For 107 they carry 0, 13 and 3, since 13 * 8 +
    // 3 = 107.
    a[3] = uint8_t(((channels_ & 3) << 6) | ((len >> 11) & 3));
    a[4] = uint8_t((len >> 3) & 0xff);
    a[5] = uint8_t(((len & 7) << 5) | 0x1f);
    a[6] = 0xfc;
    // All n bytes are copied, trailer included, so OutputFrame can still recognise the end of the
    // frame.
    memcpy(a + 7, u, size_t(n));
    OutputFrame(a, n + 7, ts, flags);
    return 0;
  }
  OutputFrame(u, n, ts, flags);
  return 0;
}

void RtpDemuxer::DeliverFrame() {
  if (!frame_open_) return;
  // Cleared before the callback, so a nested call finds nothing to deliver. The callback gets a
  // pointer into frame_buffer_, which is valid only until it returns, and it must not destroy this
  // object.
  frame_open_ = false;
  if (on_frame_)
    on_frame_(frame_buffer_.data(), int(frame_buffer_.size()), frame_timestamp_, frame_flags_,
              frame_key_ ? 1 : 0, is_video_, user_);
  frame_buffer_.clear();
  frame_flags_ = 0;
}

void RtpDemuxer::OutputFrame(const unsigned char* u, int n, uint32_t ts, int flags) {
  // A frame still open when a loss is seen never got its trailer: it is
  // incomplete. (Complete frames leave at their trailer below.)
  if ((flags & RTP_PAYLOAD_FLAG_PACKET_LOST) && frame_open_)
    frame_flags_ |= RTP_PAYLOAD_FLAG_PACKET_CORRUPT;
  // A new timestamp closes the previous frame. This has to come before frame_timestamp_ and
  // frame_key_ are overwritten, because DeliverFrame reports them for the old frame.
  if (frame_open_ && ts != frame_timestamp_) DeliverFrame();
  frame_timestamp_ = ts;
  const bool h264 = encoding_ == "H264", h265 = encoding_ == "H265";
  if (h264) {
    const int t = u[0] & 0x1f;
    // IDR slices and the SPS and PPS parameter sets count as key. Each unit sets the flag anew, so
    // the last one in the frame decides.
    frame_key_ = t == 5 || t == 7 || t == 8;
  } else if (h265) {
    const int t = (u[0] >> 1) & 0x3f;
    // Types 16 to 21 are random access pictures and 32 to 34 are VPS, SPS and PPS.
    frame_key_ = (t >= 16 && t <= 21) || (t >= 32 && t <= 34);
  } else {
    frame_key_ = false;
  }
  const bool first = !frame_open_;
  if (first) {
    frame_open_ = true;
    frame_flags_ = 0;
    frame_buffer_.clear();
  }
  frame_flags_ |= flags;
  // The 4 allows for the longest start code. The check comes before the insert, so the buffer
  // never grows past the limit.
  if (frame_buffer_.size() + size_t(n) + 4 > kMaxFrameSize) {
    dbg_printf(DBG_LV_WARNING, "RtpDemuxer: Frame longer than %u bytes dropped",
               unsigned(kMaxFrameSize));
    frame_open_ = false;
    frame_buffer_.clear();
    return;
  }
  if (h264 || h265) {
    static const unsigned char kStart[4] = {0, 0, 0, 1};
    // The first unit of a frame gets a four-byte start code and later ones three bytes: units of
    // 10 and 100 bytes make a frame of 14 + 103 = 117 bytes.
    if (first)
      frame_buffer_.insert(frame_buffer_.end(), kStart, kStart + 4);
    else
      frame_buffer_.insert(frame_buffer_.end(), kStart + 1, kStart + 4);
  }
  frame_buffer_.insert(frame_buffer_.end(), u, u + n);
  // A trailer ends the frame at once, without waiting for a packet with the next timestamp.
  if (EndsWithTrailer(u, n)) DeliverFrame();
}

}  // namespace zelrtc
