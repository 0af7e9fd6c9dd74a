/*
 * Packs media frames into RTP packets and keeps sent packets so that they can be replayed.
 * InputFrame gives a frame to the encoder that Init created, and the encoder works through the
 * static handlers: AllocRtpBuffer lends it the shared buffer and OutputRtpPacket forwards the
 * finished packet to the owner's callback. The owner returns sent packets through CacheRtpPacket,
 * and HandleRtpFeedback later finds them by sequence number to replay or drop them. The map and
 * the order list change together, so eviction can start with the oldest packet. Until Init has
 * succeeded, InputFrame returns -1.
 */
#include "zelrtc_rtp_muxer.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>

#include "dbg.h"
#include "tmr.h"
#include "rtppayload/rtp_packet.h"
#include "rtppayload/rtp_payload.h"
#include "zelrtc_config.h"
#include "zelrtc_paced_sender.h"

namespace zelrtc {

Packet::Packet(const unsigned char* bytes, int n, uint32_t ts, RtpMuxer* m, bool ps)
    : data(new unsigned char[size_t(n > 0 ? n : 1)]),
      length(n),
      timestamp(ts),
      muxer(m),
      parameter_set(ps) {
  if (n > 0) memcpy(data, bytes, size_t(n));
}

Packet::~Packet() { delete[] data; }

RtpMuxer::RtpMuxer(RtpPacketCallback onPacket, void* user, uint32_t cacheCapacity)
    : on_packet_(onPacket), user_(user), cache_capacity_(cacheCapacity) {
  dbg_printf(DBG_LV_INFO, "RtpMuxer: Constructor started (%p)", static_cast<void*>(this));
}

RtpMuxer::~RtpMuxer() {
  rtp_payload_encode_destroy(encoder_);
  free(rtp_buffer_);
  for (auto& e : cache_) delete e.second.packet;
  cache_.clear();
  cache_order_.clear();
  dbg_printf(DBG_LV_INFO, "RtpMuxer: Destructor ended (%p)", static_cast<void*>(this));
}

int RtpMuxer::Init(int payloadType, const std::string& name, uint16_t firstSeq, uint32_t ssrc,
                   int maxPacketSize) {
  dbg_printf(DBG_LV_INFO, "RtpMuxer: Create RTP muxer \"%s\" payload: %d, ssrc: %u, seq: %u",
             name.c_str(), payloadType, ssrc, unsigned(firstSeq));
  // Sizes below 564 are raised: 300 becomes 564, while 1200 stays 1200.
  rtp_packet_setsize(maxPacketSize < 564 ? 564 : maxPacketSize);
  rtp_payload_handler h{&RtpMuxer::RtpAlloc, &RtpMuxer::RtpFree, &RtpMuxer::RtpPacket};
  // The new encoder is created before the old one goes, so a failed Init leaves the earlier
  // encoder and codec kind in use.
  rtp_payload_encoder* e = rtp_payload_encode_create(payloadType, name.c_str(), firstSeq, ssrc,
                                                     &h, this);
  if (!e) {
    dbg_printf(DBG_LV_ERROR, "RtpMuxer: Failed to create RTP muxer");
    return -1;
  }
  rtp_payload_encode_destroy(encoder_);
  encoder_ = e;
  payload_type_ = uint8_t(payloadType);
  if (name == "H265")
    codec_kind_ = kH265;
  else if (name == "H264")
    codec_kind_ = kH264;
  else if (name == "PCMA")
    codec_kind_ = kPcma;
  else if (name == "PCMU")
    codec_kind_ = kPcmu;
  else if (name == "mpeg4-generic")
    codec_kind_ = kAac;
  else
    codec_kind_ = kNone;
  return 0;
}

void RtpMuxer::IncSSRC(uint32_t& ssrc) {
  if (!encoder_) return;
  // The value comes from the encoder; the argument is output only. 41 gives 42, and 4294967295
  // wraps to 0, which becomes 1.
  ssrc = rtp_payload_encode_get_ssrc(encoder_) + 1;
  if (ssrc == 0) ssrc = 1;
  rtp_payload_encode_set_ssrc(encoder_, ssrc);
}

bool RtpMuxer::Is_VPS_SPS_PPS(const unsigned char* p, int n) const {
  if (!p || n <= 12) return false;
  // Byte 12 is the first payload byte behind an RTP header without extras. For H.265, 0x40 gives
  // type 32 (VPS); for H.264, 0x67 gives type 7 (SPS). A parameter set inside an aggregation or
  // fragmentation packet shows that packet's type instead and is not recognised.
  const unsigned char b = p[12];
  if (codec_kind_ == kH265) {
    const int t = (b >> 1) & 0x3f;
    return t == 32 || t == 33 || t == 34;
  }
  if (codec_kind_ == kH264) {
    const int t = b & 0x1f;
    return t == 7 || t == 8;
  }
  return false;
}

int RtpMuxer::InputFrame(const unsigned char* frame, uint32_t length, uint32_t tail,
                         uint32_t timestamp) {
  if (!encoder_ || !frame || !length) return -1;
  return rtp_payload_encode_input(encoder_, frame, int(length), timestamp, int(tail));
}

void* RtpMuxer::RtpAlloc(void* param, int bytes) {
  return static_cast<RtpMuxer*>(param)->AllocRtpBuffer(bytes);
}

// The buffer belongs to the muxer and serves the next packet too; freeing it here would leave
// rtp_buffer_ dangling.
void RtpMuxer::RtpFree(void*, void*) {}

int RtpMuxer::RtpPacket(void* param, const void* packet, int bytes, uint32_t ts, int flags) {
  return static_cast<RtpMuxer*>(param)->OutputRtpPacket(static_cast<const unsigned char*>(packet),
                                                        bytes, ts, flags);
}

unsigned char* RtpMuxer::AllocRtpBuffer(int size) {
  if (size <= 0) return nullptr;
  // The buffer only grows: after 600 bytes, a request for 1200 replaces it, and a later 800 reuses
  // the 1200. Old contents are not carried over. If malloc fails, the size stays recorded and the
  // next call tries again.
  if (rtp_buffer_size_ < uint32_t(size)) {
    if (rtp_buffer_) {
      dbg_printf(DBG_LV_DEBUG, "RtpMuxer: Free %d bytes for RTP muxer (%u)", int(rtp_buffer_size_),
                 unsigned(payload_type_));
      free(rtp_buffer_);
      rtp_buffer_ = nullptr;
    }
    rtp_buffer_size_ = uint32_t(size);
  }
  if (!rtp_buffer_) {
    rtp_buffer_ = static_cast<unsigned char*>(malloc(rtp_buffer_size_));
    dbg_printf(DBG_LV_DEBUG, "RtpMuxer: Malloc %d bytes for RTP muxer (%u)", int(rtp_buffer_size_),
               unsigned(payload_type_));
  }
  return rtp_buffer_;
}

int RtpMuxer::OutputRtpPacket(const unsigned char* packet, int length, uint32_t ts, int flags) {
  if (length > 12 && on_packet_) on_packet_(packet, length, ts, flags, user_, this, nullptr);
  return 0;
}

void RtpMuxer::Uncache(std::unordered_map<uint16_t, CacheEntry>::iterator it, bool freePacket) {
  // The list node is found through the map entry, so it has to go before the entry does.
  cache_order_.erase(it->second.order);
  if (freePacket) delete it->second.packet;
  cache_.erase(it);
}

int RtpMuxer::CacheRtpPacket(const unsigned char* bytes, int length, uint32_t timestamp,
                             int retransmitted, RtpMuxer* muxer, bool parameterSet,
                             Packet* packet) {
  if (cache_capacity_ == 0) return -1;
  while (cache_order_.size() >= cache_capacity_) {
    auto it = cache_.find(cache_order_.front());
    if (it != cache_.end())
      Uncache(it, true);
    else
      cache_order_.pop_front();
  }
  const unsigned char* raw = packet ? packet->data : bytes;
  const int n = packet ? packet->length : length;
  if (!raw || n < 12) return -1;
  const uint16_t seq = uint16_t((raw[2] << 8) | raw[3]);
  if (cache_.empty()) cache_.reserve(std::min<size_t>(cache_capacity_, 4096));
  // Inserting a placeholder first finds a duplicate with one lookup, before a Packet is allocated.
  // The packet already stored under that number stays.
  auto slot = cache_.emplace(seq, CacheEntry{nullptr, cache_order_.end()});
  if (!slot.second) return -1;
  if (!packet) {
    packet = new Packet(bytes, length, timestamp, muxer, parameterSet);
    packet->retransmitted = retransmitted;
  }
  cache_order_.push_back(seq);
  auto last = cache_order_.end();
  --last;
  slot.first->second.packet = packet;
  slot.first->second.order = last;
  return 0;
}

int RtpMuxer::HandleRtpFeedback(int kind, const std::vector<uint16_t>& seqs, uint32_t reference) {
  PacedSender* pacer = pacer_;
  const bool paced = Config::Instance().EnableRtpPacer() && pacer && pacer->IsPacerRunning() &&
                     (codec_kind_ == kH264 || codec_kind_ == kH265);
  if (kind == 0) {
    // Each sequence number once per feedback, and not again within
    // kMinReplayInterval: repeated or overlapping lists cost one resend.
    int replayed = 0;
    const uint64_t now = tmr_jiffies();
    std::vector<uint16_t> list(seqs);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (uint16_t s : list) {
      auto it = cache_.find(s);
      if (it == cache_.end()) continue;
      // Zero means not replayed yet. After a replay at 1000, a NACK at 1015 is ignored and one at
      // 1020 is served.
      if (it->second.replayedAt && now - it->second.replayedAt < kMinReplayInterval) continue;
      it->second.replayedAt = now;
      Packet* p = it->second.packet;
      // This must come before the callback: RtpStream asks IsCached to decide between queueing
      // this packet and queueing a copy.
      if (paced) Uncache(it, false);  // the pacer queue owns it now
      ++replayed;
      if (on_packet_) on_packet_(p->data, p->length, p->timestamp, 1, user_, this, p);
    }
    return replayed;
  }
  if (kind != 1) return 0;
  if (seqs.empty()) return -1;
  uint32_t newest = 0;
  for (uint16_t s : seqs) {
    auto it = cache_.find(s);
    if (it != cache_.end()) {
      if (reference) {
        const uint32_t ts = rtp_packet_timestamp(it->second.packet->data);
        // RTP timestamps wrap: compared by their distance.
        if (newest == 0 || int32_t(ts - newest) > 0) newest = ts;
      }
      Uncache(it, true);
    }
    if (paced) pacer->RemovePacket(payload_type_, s, reference != 0, newest);
  }
  // A delay is reported only when the acknowledged timestamp moves forward and is not ahead of the
  // reference. With reference 9000, newest 8800 and last 8700 the result is 200; the same ACK
  // again gives -1. The unit is RTP timestamp ticks, not milliseconds.
  if (reference == 0 || newest == 0 ||
      (last_acked_timestamp_ != 0 && int32_t(newest - last_acked_timestamp_) <= 0) ||
      int32_t(reference - newest) < 0)
    return -1;
  last_acked_timestamp_ = newest;
  return int(reference - newest);
}

}  // namespace zelrtc
