#pragma once
// zelrtc::UdpRelay: the UDP leg of a relay connection.
//
// One UDP socket aimed at the relay's UDP port, opened after the TCP
// handshake announced "udpTransport". It logs in with the session id of the
// TCP handshake (type 1, item 2), carries RTP (6) and RTP feedback (7, 13)
// while the relay's transport state is UdpState, measures the round-trip
// time with 13-byte echo messages (type 9) and reports silence through
// CheckConnectionTimeout.
//
// Handshakes are repeated every 2000 ms: media fall back to TCP at the
// fourth time-out (when the auto transport rule allows) and the leg stops
// after the eleventh handshake. Echo requests go out once a second for the
// first ten, then every 5 s while in UdpState.
//
// Only datagrams from the relay's UDP endpoint are taken: a frame from any
// other source is dropped even when it carries our session id.
//
// Engine thread only.

#include <deque>
#include <string>

#include "tmr.h"
#include "zelrtc_udp_client.h"

namespace zelrtc {

class RtcConnection;
class RelayConnection;

class UdpRelay : public UdpConnection {
 public:
  UdpRelay(RtcConnection* connection, RelayConnection* relay, const std::string& sessionId);
  ~UdpRelay() override;

  static constexpr int kLegBuffer = 4 * 1024 * 1024;
  int Connect(const std::string& localHost, unsigned short localPort,
              const std::string& remoteHost, unsigned short remotePort) override;
  void Close() override;
  void HandleMessage(const struct sa* from, unsigned short type, const unsigned char* ext,
                     unsigned int extLength, const unsigned char* payload,
                     unsigned int payloadLength) override;
  unsigned int GetConnID() override;

  int Handshake(const struct sa* to);
  void ResetKeepAlive();
  bool CheckConnectionTimeout() const;
  int SendData(int type, const std::string& peerId, const std::string& streamId,
               const unsigned char* payload, unsigned length, int kind, bool encrypted);
  int SendEchoMessage(unsigned short sequence, unsigned long long stamp, bool reply,
                      const struct sa* to);
  void OnRecvEchoMessage(const unsigned char* payload, unsigned length, const struct sa* from);

  static void HeartbeatHandler(void* leg);
  static void HandshakeTimeoutHandler(void* leg);
  void OnTimer();

  unsigned GetState() const { return state_; }
  unsigned AverageRtt() const { return avgRtt_; }

 private:
  void RestartHandshake();

  RtcConnection* connection_;
  RelayConnection* relay_;
  unsigned state_ = 0;
  tmr echoTimer_{};
  tmr handshakeTimer_{};
  uint64_t lastReceive_ = 0;
  uint8_t attempts_ = 0;
  uint16_t echoSeq_ = 0;
  unsigned avgRtt_ = 0;
  int rttSum_ = 0;
  std::deque<unsigned> rttWindow_;
  unsigned windowSize_ = 10;
  struct sa server_ {};
  bool serverSet_ = false;
  uint64_t handshakesSent_ = 0;
  uint64_t foreignDropped_ = 0;
};

}  // namespace zelrtc
