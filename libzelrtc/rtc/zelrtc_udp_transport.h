#pragma once
// zelrtc::UdpTransport: the UDP leg of a live multicast connection.
//
// Offered by the live server in its handshake or transport answer, the leg
// logs in with the server-given session id (handshake with retries, falling
// back to TCP after the fourth time-out when the automatic rule is on),
// measures its own round trip with 13-byte echo messages, and carries the
// connection's RTP packets and feedback while media runs over UDP. Engine
// thread only; created, closed and deleted by its LiveConnection.

#include <cstdint>
#include <deque>
#include <string>

#include "tmr.h"
#include "zelrtc_udp_client.h"

namespace zelrtc {

class LiveConnection;

class UdpTransport : public UdpConnection {
 public:
  enum { kEchoSize = 13 };

  UdpTransport(LiveConnection* owner, const std::string& sessionId, uint64_t interval);
  ~UdpTransport() override;

  int Connect(const std::string& localHost, unsigned short localPort,
              const std::string& remoteHost, unsigned short remotePort) override;
  void Close() override;
  void HandleMessage(const struct sa* from, unsigned short type, const unsigned char* ext,
                     unsigned int extLength, const unsigned char* payload,
                     unsigned int payloadLength) override;

  int Handshake(const struct sa* to);
  // kind: the retransmission flag for RTP (type 6), the payload type for
  // feedback (7, 13).
  int SendData(unsigned char type, const std::string& streamId, const unsigned char* data,
               unsigned int length, int kind, bool encrypted);
  bool CheckConnectionTimeout() const;
  void ResetKeepAlive();
  void OnRecvRtpPacket(const std::string& streamId, const unsigned char* packet,
                       unsigned int length, uint8_t retransmitted);
  void OnRecvRtpFeedback(int kind, const std::string& streamId, uint8_t payloadType,
                         const unsigned char* data, unsigned int length);
  void SendEchoMessage(uint16_t seq, uint64_t time, bool answer, const struct sa* to);

  bool IsEstablished() const { return established_ != 0; }
  uint32_t AverageRtt() const { return avgRtt_; }

  static void HeartbeatHandler(void* arg);
  static void HandshakeTimeoutHandler(void* arg);

 private:
  void SendHandshake(const struct sa* to);
  void RestartHandshake();
  void OnEcho(const struct sa* from, const unsigned char* p);
  unsigned int ConnIdForLog() const;

  LiveConnection* owner_;
  uint32_t established_ = 0;
  uint8_t handshakeRetries_ = 0;
  uint16_t echoSequence_ = 0;
  uint64_t lastReceiveTime_ = 0;
  std::deque<uint32_t> rttWindow_;
  uint64_t rttSum_ = 0;
  uint32_t avgRtt_ = 0;
  tmr echoTimer_{};
  tmr handshakeTimer_{};
};

}  // namespace zelrtc
