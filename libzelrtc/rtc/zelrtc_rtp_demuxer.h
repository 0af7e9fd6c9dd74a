#pragma once
// The receive path of one elementary stream.
//
// rtp_demuxer (the core): parses raw RTP packets, puts them through the
// reorder queue, feeds the packets that come out in order to the payload
// kit's unpacker, and on H.264 / H.265 streams skips to a complete key frame
// further down the queue so that a stream blocked by a lost packet resumes
// there. RTCP packets on the same port are ignored. Results: 0 handled,
// -22 bad length, -12 unparsable / no memory, or the queue's rejection.
//
// zelrtc::RtpDemuxer: the stream's receive side as a media channel uses it:
// assembles units into whole frames (Annex B for H.264/H.265, ADTS for AAC,
// plain for G.711), acknowledges received packets in ACK bitmaps, asks for
// missing ones in NACK lists paced by the round-trip time and a per-packet
// request limit, keeps a loss ratio and, on a video stream, holds everything
// in a start cache until the first key frame can be decoded.
//
// Engine thread only (two timers of the loop).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tmr.h"
#include "zelrtc_rtp_queue.h"

struct rtp_payload_decoder;

namespace zelrtc {

typedef int (*rtp_demuxer_onpacket)(void* param, const void* unit, int length,
                                    uint32_t timestamp, int flags);
typedef void (*rtp_demuxer_after_write)(void* param);

struct rtp_demuxer;

rtp_demuxer* rtp_demuxer_create(int jitterMs, int clockRate, int payloadType,
                                const char* encoding, rtp_demuxer_onpacket onPacket,
                                void* onPacketParam);
int rtp_demuxer_destroy(rtp_demuxer** demuxer);
int rtp_demuxer_input(rtp_demuxer* d, const void* data, int length,
                      rtp_demuxer_after_write afterWrite, void* afterWriteParam);
int rtp_demuxer_missing(rtp_demuxer* d, uint8_t* buffer, int length, rtp_queue_filter filter,
                        void* filterParam);
float rtp_demuxer_stats(rtp_demuxer* d, uint16_t lost);
void rtp_demuxer_reset_stats(rtp_demuxer* d);
rtp_queue* rtp_demuxer_queue(rtp_demuxer* d);

// Frame: bytes, length, RTP timestamp, flags (the payload kit's: 0x100
// packets were lost before the frame, 0x200 damaged data), key, is_video.
typedef void (*RtpFrameCallback)(const unsigned char* frame, int length, uint32_t timestamp,
                                 int flags, uint8_t key, uint8_t isVideo, void* user);
// Feedback body: kind 0 NACK list (2-byte sequence numbers), kind 1 ACK
// bitmap (6-byte records), with the stream's payload type.
typedef void (*RtpFeedbackCallback)(int kind, const unsigned char* data, int length,
                                    int payloadType, void* user);

class RtpDemuxer {
 public:
  // Frames longer than this are dropped as damaged.
  static const uint32_t kMaxFrameSize = 16u * 1024u * 1024u;

  RtpDemuxer(RtpFrameCallback onFrame, RtpFeedbackCallback onFeedback, void* user,
             uint8_t isVideo);
  ~RtpDemuxer();
  RtpDemuxer(const RtpDemuxer&) = delete;
  RtpDemuxer& operator=(const RtpDemuxer&) = delete;

  int Init(int payloadType, const std::string& encoding, int jitterMs);
  int SetADTS(uint32_t sampleRate, uint8_t channels);
  // 0 handled, 100 when the start cache overflowed (a key frame is due), -1
  // not initialised or empty input, or the core's negative result.
  int InputRtpPacket(const unsigned char* packet, uint32_t length, uint8_t retransmitted);
  void UpdateRTT(uint32_t rttMs);
  void AddLossSeq(uint16_t seq);
  float StatLossRate(float& min, float& max);
  void ResetStat();

  int GetPayloadType() const { return payload_type_; }
  uint32_t GetCachedSsrc() const { return cached_ssrc_; }
  bool IsCaching() const { return caching_; }
  size_t CachedPackets() const { return cache_.size(); }
  uint32_t GetRtt() const { return rtt_ms_; }
  int ClockRate() const { return clock_rate_; }
  size_t LostInfoCount() const { return lost_info_.size(); }

  // Callbacks given to the core and the timers.
  static int OnFrame(void* param, const void* unit, int length, uint32_t timestamp, int flags);
  static void OnLossPacket(void* param);
  static int OnStatPacket(uint16_t seq, void* param);
  static void CacheTimerHandler(void* param);

 private:
  struct CachePacket {
    std::vector<unsigned char> data;
  };
  struct LostSeqInfo {
    uint64_t last_ms;
    uint8_t count;
  };
  int Unit(const unsigned char* unit, int length, uint32_t timestamp, int flags);
  void OutputFrame(const unsigned char* unit, int length, uint32_t timestamp, int flags);
  void DeliverFrame();
  void MakeACK(uint16_t seq);
  void NackForFirstKeyframe(int limit);
  int FlushCache(uint32_t triggerSsrc, bool sameSsrcOnly);
  bool PaceRequest(uint16_t seq, uint64_t now);
  int FeedCore(const unsigned char* packet, uint32_t length);

  rtp_demuxer* core_ = nullptr;
  RtpFrameCallback on_frame_;
  RtpFeedbackCallback on_feedback_;
  void* user_;
  std::string encoding_;
  int payload_type_ = 0;
  uint8_t is_video_;
  int clock_rate_ = 0;
  std::vector<unsigned char> adts_buffer_;
  uint8_t channels_ = 2;
  int sample_rate_index_ = 3;
  uint64_t last_nack_ms_ = 0;
  unsigned char nack_buffer_[200];
  std::vector<unsigned char> frame_buffer_;  // the frame being assembled (no key byte)
  bool frame_open_ = false;
  bool frame_key_ = false;
  int frame_flags_ = 0;
  uint32_t frame_timestamp_ = 0;
  uint32_t rtt_ms_ = 20;
  std::map<uint16_t, CachePacket> cache_;
  bool caching_ = true;
  uint32_t cached_ssrc_ = 0;
  tmr loss_timer_{};
  tmr cache_timer_{};
  std::map<uint16_t, LostSeqInfo> lost_info_;
  int lost_info_lifetime_ms_ = 5000;
  std::set<uint16_t> retransmitted_seqs_;
  std::set<uint16_t> lost_seqs_;
  std::vector<uint16_t> ack_seqs_;  // sorted, unique
  float max_loss_ratio_ = 0;
  float min_loss_ratio_ = 0;
};

}  // namespace zelrtc
