#pragma once
// zelrtc::RelayConnection: one framed TCP link from a peer connection to one
// relay server, with its optional UDP leg (zelrtc::UdpRelay).
//
// It logs in with the relay token (opaque text, never logged), keeps itself
// alive with heartbeats that measure the round-trip time and tell whether
// the peer is present, fails the connection over to other relays, follows
// and announces relay changes, runs the small transport state machine that
// says which leg carries RTP (InitState, TcpState, UdpState; events 5 to
// TCP, 6 to UDP) and frames the media and data messages for the relay,
// which routes them by the peer's relay id (item 6).
//
// TCP frame types: 1 login/answer, 2 heartbeat, 3 relay data, 4 metadata,
// 5 media control, 6 RTP, 7 NACK, 8 transport change, 10 relay change,
// 11 stop P2P, 12 RTP report, 13 ACK, 14 relay data of channel 3.
//
// Choices of this implementation:
//  - A relay-change message carries the new relay's host, port and network
//    only: our relay token is not handed to the peer. A received change
//    without token is followed with the connection's own token.
//  - The server's session id (a credential of the UDP leg) is not written
//    to the log; the handshake answer is logged with it masked.
//
// Engine thread only; no locks.

#include <deque>
#include <string>

#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_fsm.h"
#include "zelrtc_host_addresses.h"
#include "zelrtc_rtc_channel.h"
#include "zelrtc_tcp_client.h"

namespace zelrtc {

class RtcConnection;
class UdpRelay;

class RelayConnection : public TcpClient, public RtpFeed {
 public:
  RelayConnection(RtcConnection* connection, const std::string& host, unsigned short port,
                  int network, const std::string& token, int keyIndex, bool takeOver);
  ~RelayConnection() override;

  // TcpClient.
  int PreConnect() override;
  unsigned int GetConnID() override;
  bool UseIpMapping() override;
  // A relay the peer named may be dialled only where a P2P check may go
  // (P2PConnection::Judge, a TCP connect to ip at the relay's port); the
  // host's relays anywhere.
  Dial MayDial(const std::string& ip) override;
  bool MayConnectBeRefused() override { return peerNamed_; }
  Dial MayConnect(const Flow& flow) override { return MaySend(flow); }
  // The same for the relay's UDP leg, a datagram as flow says.
  Dial MaySend(const Flow& flow);
  void OnTcpConnectionEstablished() override;
  void OnTcpConnectionClosed() override;
  void OnTcpSendHeartbeat(unsigned char forced) override;
  void OnTcpConnectionTimeout() override;
  int OnTcpConnectionPacketReceived(unsigned short type, const unsigned char* ext,
                                    unsigned int extLength, const unsigned char* payload,
                                    unsigned int payloadLength) override;
  // RtpFeed.
  int HandleRtpPacket(const std::string& streamId, const unsigned char* packet,
                      unsigned int length, unsigned char retransmit,
                      unsigned char fromCache) override;

  // Connects unless the token is empty (then retries later). 0 or the error.
  int ConnectNow();

  // Login and token.
  int Login();
  void SetToken(const std::string& token, int keyIndex);
  bool CheckAccessToken(int& code);
  void NotifyTimeout();
  int ChangeConnection(const std::string& host, unsigned short port, int network);
  void Inactive() { takeOver_ = false; }
  // The relay comes from the peer (its offer, TURN message or relay change):
  // its TCP link and UDP leg go only where MayDial lets them. Before the
  // first connect.
  void SetPeerNamed() { peerNamed_ = true; }

  // Transport state machine.
  static void InitState(unsigned int event, void* self);
  static void TcpState(unsigned int event, void* self);
  static void UdpState(unsigned int event, void* self);
  Fsm* GetFsm() { return &fsm_; }
  bool IsReady() const;
  bool IsUsingTCP() const;
  bool IsUsingUDP() const;
  void NotifyTransport();
  int ChangeTransport(const std::string& transport, const std::string& peerId);
  int CrateUdpTransport();
  void CloseUdpTransport();
  void ResetUdpTransport();
  void CheckStreamHealth();
  static void OnCheckStreamHealth(void* arg);

  // Media and data.
  int SendData(int type, const std::string& peerId, const std::string& streamId,
               const std::string& subject, const unsigned char* payload, unsigned length, int kind,
               bool encrypted);
  int SendData(int type, int tag, const std::string& text, unsigned long long stamp);
  int ProxySendData(unsigned marker, const std::string& peerId, const unsigned char* data,
                    unsigned length);
  int DisableP2P();
  void SendRtpPacket(const char* streamId, const unsigned char* packet, int length,
                     int retransmit, bool encrypted);
  void SendRtpFeedback(int ack, const char* streamId, const unsigned char* data, int length,
                       int payloadType);
  void SendRtpReport(const char* streamId, const std::string& json);
  int SendMediaMetadata(const ZELRTC_MediaMetadata* metadata);
  int SendMediaControl(const std::string& streamId, unsigned ssrc, int command, bool forced);
  int SendData(int type, const std::string& peerId, const unsigned char* data, unsigned length,
               unsigned short a, unsigned short b, unsigned c, const std::string& name,
               const std::string& subject, unsigned char channel);
  void RecvRtpPacket(const std::string& streamId, const unsigned char* packet, unsigned length,
                     unsigned char retransmit);
  static void AddExtLen(int type, int kind, unsigned& length, bool encrypted);
  void AddExtData(int type, int kind, unsigned char* buffer, unsigned& offset, bool encrypted);

  // Facts.
  bool UdpHandshakeDone() const;
  int GetNetwork() const { return network_; }
  bool IsBGP() const { return bgp_; }
  bool ServerTransportTcp() const { return serverTransportTcp_; }
  bool TakeOver() const { return takeOver_; }
  uint8_t LastMediaPath() const { return lastMediaPath_; }
  void SetLastMediaPath(uint8_t p) { lastMediaPath_ = p; }
  unsigned AverageRtt() const { return avgRtt_; }
  unsigned UdpRtt() const;
  bool Matches(const std::string& host, unsigned short port) const;

 private:
  int OnHandshake(const unsigned char* payload, unsigned length);
  void OnHeartbeat(const unsigned char* ext, unsigned extLength, const unsigned char* payload,
                   unsigned length);
  void OnRelayChanged(const unsigned char* payload, unsigned length);
  void OnTransportChaned(const unsigned char* payload, unsigned length);
  void OnRelayData(const unsigned char* ext, unsigned extLength, const unsigned char* payload,
                   unsigned length);
  void OnRtp(const unsigned char* ext, unsigned extLength, const unsigned char* payload,
             unsigned length);
  void OnFeedback(unsigned short type, const unsigned char* ext, unsigned extLength,
                  const unsigned char* payload, unsigned length);
  void OnReport(const unsigned char* ext, unsigned extLength, const unsigned char* payload,
                unsigned length);
  void CheckUdpSilence();
  void Report(int event);

  Fsm fsm_;
  UdpRelay* transport_ = nullptr;
  RtcConnection* connection_;
  std::string token_;
  int keyIndex_;
  bool tokenExpired_ = false;
  std::string sessionId_;
  std::string udpHost_;
  uint16_t udpPort_ = 0;
  int network_;
  int switchCount_ = 0;
  bool takeOver_;
  bool peerNamed_ = false;
  bool bgp_ = false;
  bool serverTransportTcp_ = false;
  bool stoppingP2P_ = false;
  bool udpTimeoutHandled_ = false;
  uint32_t offlineCount_ = 0;
  uint64_t handshakeTime_ = 0;
  uint8_t progress_ = 0;
  tmr healthTimer_{};
  uint8_t lastMediaPath_ = 0;
  unsigned avgRtt_ = 0;
  int rttSum_ = 0;
  std::deque<unsigned> rttWindow_;
  unsigned windowSize_ = 10;
};

}  // namespace zelrtc
