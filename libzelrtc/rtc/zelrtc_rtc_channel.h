#pragma once
// zelrtc::RtpFeed: the receiving side of a peer connection's leg as the
// connection's RTP pre-cache sees it. The media channels themselves are
// RtpStream objects (zelrtc_rtp_stream.h) owned by the RtcConnection.

#include <string>

namespace zelrtc {

class RtpFeed {
 public:
  virtual ~RtpFeed() {}
  // 0 when a channel took the packet, -1 when no channel has that stream id.
  virtual int HandleRtpPacket(const std::string& streamId, const unsigned char* packet,
                              unsigned int length, unsigned char retransmit,
                              unsigned char fromCache) = 0;
};

}  // namespace zelrtc
