#pragma once
// zelrtc::RtcChannel: the media channel of a peer connection, keyed by its
// stream id, and zelrtc::RtpFeed, the receiving side of a leg.
//
// This channel packs each queued frame into RTP packets itself: a 12-byte
// RTP header (payload type from the channel's metadata: video for frame
// types 1..3, audio for 4; the channel's SSRC; a running sequence number;
// the frame's time stamp) followed by one descriptor byte (bit 0 first
// piece of a frame, bit 1 last piece, bits 2..4 the frame type) and at most
// Config::GetMaxsizePerRtpPacket() - 13 bytes of the frame. The marker bit
// is set on a frame's last packet. The receiving channel joins the pieces of
// one frame when their sequence numbers follow each other and hands the
// whole frame to the connection (data type 0); a frame with a missing piece
// is dropped. There is no retransmission, no pacing and no jitter buffer:
// feedback and reports from the peer are accepted and ignored, and a
// channel always reports itself healthy.
//
// The operations keep the names and meanings the connection relies on
// (Start, Stop, MediaControl, EncodeMediaPacket, DecodeRtpPacket, ...), so
// that a full RTP stream can take its place. Engine thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "zelrtc.h"

namespace zelrtc {

// The receiving side of a leg as the media code sees it.
class RtpFeed {
 public:
  virtual ~RtpFeed() {}
  // 0 when a channel took the packet, -1 when no channel has that stream id.
  virtual int HandleRtpPacket(const std::string& streamId, const unsigned char* packet,
                              unsigned int length, unsigned char retransmit,
                              unsigned char fromCache) = 0;
};

class RtcChannel {
 public:
  // What a channel needs of its connection.
  class Sink {
   public:
    virtual ~Sink() {}
    virtual void RtpPacket(const char* streamId, const unsigned char* packet, int length,
                           unsigned int timestamp, int retransmission, bool parameterSet) = 0;
    virtual void NotifyReceiveData(const unsigned char* data, unsigned int length, int type,
                                   const char* streamId) = 0;
    virtual void FeedbackConnectionState() = 0;
    virtual unsigned int GetConnectionIdForChannels() const = 0;
  };

  enum { kRunning = 0, kStopped = 1, kPaused = 2 };
  static const unsigned kHeader = 12;
  static const unsigned kDescriptor = 1;

  RtcChannel(Sink* sink, const ZELRTC_MediaMetadata* metadata, bool retain);

  int Start();
  void Stop();
  // 0 restart, 1 stop, 2 pause, 3 resume (only when paused), 4 stamp.
  int MediaControl(unsigned char command);
  const ZELRTC_MediaMetadata* GetMediaMetadata() const { return &meta_; }
  void SetMediaMetadata(const ZELRTC_MediaMetadata* m);
  int CompareMetadata(const ZELRTC_MediaMetadata* m) const;
  bool IsRetain() const { return retain_; }
  bool IsPushingStream() const { return meta_.direction == 1 && state_ == kRunning; }
  bool IsPullingStream() const { return meta_.direction == 0 && state_ == kRunning; }
  uint32_t GetState() const { return state_; }
  const std::string& StreamId() const { return streamId_; }

  void ResetDemuxerTiming() {}
  void ResetDemuxerStat();
  void UpdateRTT(unsigned int average, unsigned int sample);
  int CheckStreamHealth() const { return 0; }

  int EncodeMediaPacket(int type, const unsigned char* frame, unsigned int length,
                        unsigned short a, unsigned short b, unsigned int timestamp);
  int DecodeRtpPacket(const unsigned char* packet, unsigned int length, unsigned char retransmit);
  int ParseRtpFeedback(int kind, const unsigned char* data, unsigned int length,
                       unsigned char payloadType);
  int ParseReport(const std::string& report, bool flag);
  // Receive statistics text; -1 while paused or with nothing to report.
  int StatLossRate(std::string& text) const;
  const unsigned char* QoS() const { return qos_; }

  // Counters (tests and statistics).
  uint64_t PacketsSent() const { return packetsSent_; }
  uint64_t PacketsReceived() const { return packetsReceived_; }
  uint64_t FramesDelivered() const { return framesDelivered_; }
  uint64_t FramesDropped() const { return framesDropped_; }

 private:
  Sink* sink_;
  ZELRTC_MediaMetadata meta_;
  std::string streamId_;
  bool retain_;
  uint32_t state_ = kStopped;
  uint16_t seq_ = 0;
  uint32_t ssrc_ = 0;
  // Receiving.
  std::vector<unsigned char> frame_;
  bool inFrame_ = false;
  uint16_t nextSeq_ = 0;
  bool haveSsrc_ = false;
  uint32_t peerSsrc_ = 0;
  bool firstVideo_ = false;
  bool haveSeq_ = false;
  uint16_t highestSeq_ = 0;
  uint64_t expected_ = 0;
  uint64_t packetsSent_ = 0, packetsReceived_ = 0, framesDelivered_ = 0, framesDropped_ = 0;
  uint64_t statReceived_ = 0, statExpected_ = 0;
  unsigned int rttAvg_ = 0, rttMin_ = 0, rttMax_ = 0;
  unsigned char qos_[64] = {0};
};

}  // namespace zelrtc
