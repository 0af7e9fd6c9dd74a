#pragma once
// zelrtc::RtpMuxer: the send side of one medium of a pushing media channel.
//
// It configures an RTP payload packer (platform/rtppayload) for the
// medium's encoding, hands every packet the packer produces to its owner
// through one callback, and keeps the packets it produced for retransmission
// (NACK replays them, ACK forgets them and measures the send delay).
//
// Engine thread only. The packet buffer handed to the callback is one buffer
// reused for every packet: the callback copies what it keeps.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct rtp_payload_encoder;

namespace zelrtc {

class RtpMuxer;

// One RTP packet held by the pacer queue or the retransmission cache. Whoever
// holds a Packet deletes it (and with it its bytes).
struct Packet {
  Packet(const unsigned char* bytes, int n, uint32_t ts, RtpMuxer* m, bool ps);
  ~Packet();
  Packet(const Packet&) = delete;
  Packet& operator=(const Packet&) = delete;
  unsigned char* data;
  int length;
  uint32_t timestamp;
  int retransmitted = 0;
  RtpMuxer* muxer;
  bool parameter_set;
};

// Every packet produced or replayed: bytes, length, RTP timestamp,
// retransmitted (1 for a replay), user argument, the muxer, and the cached
// Packet for a replay (null for a first transmission).
typedef void (*RtpPacketCallback)(const unsigned char* packet, int length, uint32_t timestamp,
                                  int retransmitted, void* user, RtpMuxer* muxer, Packet* cached);

class RtpMuxer {
 public:
  // codec_kind values.
  enum { kNone = 0, kH264 = 1, kH265 = 2, kPcma = 6, kPcmu = 7, kAac = 8 };

  RtpMuxer(RtpPacketCallback onPacket, void* user, uint32_t cacheCapacity);
  ~RtpMuxer();
  RtpMuxer(const RtpMuxer&) = delete;
  RtpMuxer& operator=(const RtpMuxer&) = delete;

  // 0, or -1 when no packer takes the payload type and name.
  int Init(int payloadType, const std::string& encoding, uint16_t firstSeq, uint32_t ssrc,
           int maxPacketSize);
  // ssrc := the packer's SSRC + 1 (0 becomes 1); the packer sends with it.
  void IncSSRC(uint32_t& ssrc);
  bool Is_VPS_SPS_PPS(const unsigned char* packet, int length) const;
  // The wire frame with its protected tail; 0 or a negative error.
  int InputFrame(const unsigned char* frame, uint32_t length, uint32_t tail, uint32_t timestamp);
  // Kind 0 NACK: replays the cached packets of the list, returns how many.
  // Kind 1 ACK: forgets them; returns reference - newest acknowledged
  // timestamp, or -1. Other kinds: 0.
  int HandleRtpFeedback(int kind, const std::vector<uint16_t>& seqs, uint32_t reference);
  // 0 cached (the cache owns the packet), -1 not cached (the caller keeps it).
  int CacheRtpPacket(const unsigned char* bytes, int length, uint32_t timestamp,
                     int retransmitted, RtpMuxer* muxer, bool parameterSet, Packet* packet);

  // The pacer of the owning channel: a NACK replay while it runs hands the
  // cached packet over to its queue (H.264 and H.265 only).
  void SetPacer(class PacedSender* pacer) { pacer_ = pacer; }

  uint8_t GetPayloadType() const { return payload_type_; }
  uint8_t GetCodecKind() const { return codec_kind_; }
  size_t CacheSize() const { return cache_.size(); }
  size_t CacheOrderSize() const { return cache_order_.size(); }
  bool IsCached(uint16_t seq) const { return cache_.count(seq) != 0; }
  uint32_t LastAckedTimestamp() const { return last_acked_timestamp_; }
  // A cached packet is replayed at most once in this many ms.
  static constexpr uint64_t kMinReplayInterval = 20;

  // The packer's handlers.
  static void* RtpAlloc(void* param, int bytes);
  static void RtpFree(void* param, void* packet);
  static int RtpPacket(void* param, const void* packet, int bytes, uint32_t timestamp, int flags);
  unsigned char* AllocRtpBuffer(int size);
  int OutputRtpPacket(const unsigned char* packet, int length, uint32_t timestamp, int flags);

 private:
  struct CacheEntry {
    Packet* packet;
    std::list<uint16_t>::iterator order;
    uint64_t replayedAt = 0;  // engine clock of its last replay
  };
  void Uncache(std::unordered_map<uint16_t, CacheEntry>::iterator it, bool freePacket);

  rtp_payload_encoder* encoder_ = nullptr;
  RtpPacketCallback on_packet_;
  void* user_;
  uint8_t payload_type_ = 0;
  uint8_t codec_kind_ = kNone;
  unsigned char* rtp_buffer_ = nullptr;
  uint32_t rtp_buffer_size_ = 0;
  // Keyed by sequence number (hashed: one probe a packet, not a tree walk).
  std::unordered_map<uint16_t, CacheEntry> cache_;
  // Insertion order of the cached packets, oldest first; holds exactly the
  // sequence numbers in cache_ (a packet leaving the cache leaves the order).
  std::list<uint16_t> cache_order_;
  uint32_t cache_capacity_;
  uint32_t last_acked_timestamp_ = 0;
  class PacedSender* pacer_ = nullptr;
};

}  // namespace zelrtc
