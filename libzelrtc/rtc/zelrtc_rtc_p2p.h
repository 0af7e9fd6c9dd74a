#pragma once
// zelrtc::P2PConnection: the P2P side of one peer connection.
//
// Negotiation: one hole-punching transport (P2PTransport) per local IPv4
// interface, plus collision sockets against a symmetric NAT; the peer's
// candidates; the local description sent inside the offer or answer and the
// candidates messages trickled later; a retry timer that drives hole
// punching by the NAT types of both sides until a tunnel stands or the
// attempt gives up.
//
// Traffic: media, feedback, reports, metadata, control and data over the
// active transport (reliable data through DataPack / DataUnPack), echo
// messages that keep the tunnels alive and measure the round-trip time, the
// liveness check and the switch back to the relay.
//
// Candidates JSON: description {"candidates":[...],"nat":n,"pwd":"..."};
// candidates message {["launch":1|2,]"candidates":[...],"nat":n,"pwd":"..."}.
// "pwd" is this side's punch credential (see zelrtc_p2p_transport.h); a peer
// description without one leaves hole punching refused.
//
// Every count the peer's texts drive here is bounded (zelrtc_peer_limits.h):
// candidates kept and read per message, checks queued, paced and budgeted.
//
// Engine thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_datapack.h"
#include "zelrtc_rtc_channel.h"
#include "zelrtc_host_addresses.h"

struct mbuf;

namespace zelrtc {

class RtcConnection;
class P2PTransport;

struct CandidatePeer {
  std::string ip;
  uint16_t port = 0;
  uint8_t type = 0;  // 0 LAN, 1 WAN, 2 learned from a hole-punch request
  uint64_t expireTime = 0;
};

class P2PConnection : public RtpFeed, public ReliableHost {
 public:
  explicit P2PConnection(RtcConnection* connection);
  ~P2PConnection() override;
  P2PConnection(const P2PConnection&) = delete;
  P2PConnection& operator=(const P2PConnection&) = delete;

  // Attempt control.
  int Start(uint8_t launch);
  int GatherAndSendCandidates();
  void NoCandidates();
  void Stop(bool keepUnexpired);
  void RemovePeerCandidates(bool onlyExpired);
  void RetryP2P();
  void MaybeRestartP2P();
  void CreateChannels(uint8_t launch);
  int CreateChannel(const std::string& localIp, uint8_t launch);
  void AppendTransportForCone(uint8_t launch);
  void AppendTransportForSymmetric();
  int AttachTransport(P2PTransport* t);
  int DetachTransport(P2PTransport* t);
  void CloseUnavailableChannel();
  bool AnyOneGatherDone() const;
  std::vector<CandidatePeer*>& GetPeerCandidates() { return peerCandidates_; }

  // Signalling.
  int SetLocalDescription(P2PTransport* t);
  int SetRemoteDescription(const std::string& sdp);
  int AddCandidates(const std::string& text);
  static void GatherTimeoutCallback(void* self);
  static void P2PTimeoutCallback(void* self);

  // Sending.
  int SendData(int type, struct mbuf* buffer, unsigned short a, unsigned short b, unsigned c,
               const std::string& streamId);
  int SendRawData(int type, const unsigned char* data, unsigned length, unsigned short a,
                  unsigned short b, unsigned c, const std::string& streamId);
  // As SendRawData; reliable data takes the bytes over (no copy) when it
  // returns 0, and leaves them as they were otherwise.
  int SendData(int type, std::vector<unsigned char>& bytes, unsigned short a, unsigned short b,
               unsigned c, const std::string& streamId);
  // A data message the host is still copying in, to the reliable sender:
  // 0 taken (bytes moved from), 16 busy, -1 no tunnel or no reliable
  // transport (the caller sends it another way once it is whole).
  bool TakesFillingData() const;
  int SendFillingData(std::shared_ptr<FillingBytes>& bytes);
  void SendRtpPacket(const char* streamId, const unsigned char* packet, int length,
                     int retransmission, bool encrypted);
  void SendRtpFeedback(int kind, const char* streamId, const unsigned char* data, int length,
                       int payloadType);
  void SendRtpReport(const char* streamId, const std::string& text);
  int SendMediaMetadata(const ZELRTC_MediaMetadata* metadata);
  int SendMediaControl(const std::string& streamId, unsigned ssrc, int command);
  int SendEchoMessage(P2PTransport* t, uint16_t sequence, uint64_t clock, bool reply);

  // Receiving.
  void HandleMessage(P2PTransport* t, unsigned short type, const std::string& streamId,
                     unsigned char payloadType, const unsigned char* payload, unsigned length,
                     unsigned char encrypted, unsigned char retransmission);
  int HandleMessage(P2PTransport* t, const unsigned char* bytes, unsigned length);
  // The datagrams of one read of t were handled: acknowledgements and sends
  // they made due go out once for all of them.
  void OnReadBatchEnd(P2PTransport* t);
  // Starts the timer of the reliable sender's next probe or time-out.
  void ArmReliableTimer();
  static void ReliableTimerCallback(void* self);
  void OnRecvEchoMessage(P2PTransport* t, const unsigned char* payload, unsigned length);
  void OnRecvRtpPacket(const std::string& streamId, const unsigned char* packet, unsigned length,
                       unsigned char retransmission);
  int HandleRtpPacket(const std::string& streamId, const unsigned char* packet,
                      unsigned int length, unsigned char retransmit,
                      unsigned char fromCache) override;
  void OnRecvRtpFeedback(int kind, const std::string& streamId, unsigned char payloadType,
                         const unsigned char* data, unsigned length);

  // Periodic and control.
  void CheckP2PConnectionAlive();
  void CheckRetransmit();
  bool IsDataPackerFinished() const { return dataPack_.IsFinished(); }
  // Tells the connection the room before a reliable payload in a datagram
  // of the active transport (RtcConnection::UpdateReliableRoom).
  void UpdateReliableRoom();
  // A reliable message is being handed to the relay (its queue was full).
  bool IsDataHandingOver() const { return dataPack_.HandingOver(); }
  bool IsOver() const { return over_ != 0; }
  bool P2PEnabled() const { return p2pEnabled_ != 0; }
  bool IsPNP() const;
  void SetActiveTransport(P2PTransport* t);
  int SetActiveTransport();
  int CloseActiveTransport();
  void ResetRTT();
  void SwitchToRelay();

  // ReliableHost.
  unsigned ReliableConnId() const override;
  bool ReliableIsPNP() const override { return IsPNP(); }
  int ReliableHandOver(const unsigned char* segment, unsigned length) override;
  void ReliableDeliver(const unsigned char* data, unsigned length) override;
  void ReliableLost(uint32_t message, unsigned length) override;
  void ReliableBufferDone(std::vector<unsigned char>& bytes) override;
  void ReliableFlushLent() override;

  // The P2P connection whose peer connection has this relay local id.
  static P2PConnection* FindByRelayLocalId(const std::string& id);

  // Hole-punch checks: "ip:port" names one of this side's addresses (a
  // local one or a public one learnt from the P2P server); a request nonce
  // not seen before (kept for the last kNonces requests).
  bool IsOwnAddress(const std::string& target) const;
  bool TakeNonce(const std::string& nonce);
  static constexpr size_t kNonces = 1024;

  // Candidate addresses no check is ever sent to: not an address, the
  // unspecified and "this network" ones, multicast, broadcast and reserved.
  // An IPv6 address is one of them in a build without HAVE_INET6 (none
  // defines it): IPv6 candidates are dropped as they are read.
  static bool IsRefusedTarget(const std::string& ip);
  // Why a check may never go to ip (one of the texts below), or null when
  // it may: the log names the true reason.
  static const char* RefusalOf(const std::string& ip);
  static constexpr const char* kRefusedNotUnicast = "not a unicast address";
  static constexpr const char* kRefusedIPv6 = "IPv6, which this build does not reach";
  static constexpr const char* kRefusedNotAddress = "not an IP address";
  // 127.0.0.0/8, and in a build with HAVE_INET6 also ::1 and the
  // IPv4-mapped form of 127.0.0.0/8.
  static bool IsLoopback(const std::string& ip);
  // An address of this host for a plain datagram (UDP from no bound address
  // or port): a loopback one, one of this host's interfaces or of a range
  // its local or anycast routes give it, as the system holds them at the
  // question (HostAddresses; an IPv6 one with its %zone), or one of the
  // engine's interface list (Config::GetNicList), compared as addresses.
  // What the program sends is judged with its own attributes (Judge).
  static bool IsThisHost(const std::string& ip);
  // Whether a datagram or connection may go as flow (its destination, and
  // how it leaves: protocol, ports, source, its socket's mark, interface and
  // type of service): kRefused for an address no peer may name; kThisHost
  // where the kernel routes it to this host (or it is loopback or one of
  // the engine's interface list) and Config::AllowLoopbackPeers (property
  // 56) does not say the peers may run on this host: anywhere else it would
  // reach this host's own services; kNotNow where the kernel gave no answer
  // (why says why): nothing goes there now, the next attempt asks again.
  enum class Reach { kMay, kRefused, kThisHost, kNotNow };
  static Reach Judge(const Flow& flow, std::string* why = nullptr);
  // A check may go as flow (Judge says kMay; a kNotNow is logged with its
  // reason). Every datagram a peer's text or request can aim is guarded
  // here, as it will leave: the paced checks (descriptions, candidates
  // messages, re-checks, port prediction, the symmetric NAT's sockets) as
  // they are queued and again as they go out, the answer to a peer's
  // request and its probe of the sender in P2PTransport::HandleMessage; a
  // tunnel (and its echoes) stands only at an address one of them reached.
  // A relay a peer names is held to the same rule, as its TCP link
  // connects and its UDP leg sends (RelayConnection::MayDial).
  static bool MayCheck(const Flow& flow);
  // A peer address learnt from an authenticated request: kept when it is
  // new, allowed and the list has room. True when it was known already.
  bool AddLearntCandidate(const std::string& ip, uint16_t port);
  // Hole-punch checks of the transports (port prediction's probes among
  // them) go out paced: count requests of t to ip:port are queued (within
  // the queue's bound and what is left of the attempt's budget) and sent
  // one per pacing interval for the whole connection, and no more once a
  // tunnel stands or the attempt ended. False when nothing was queued
  // (refused address, full queue, budget spent, tunnel up).
  bool QueueCheck(P2PTransport* t, const std::string& ip, uint16_t port, unsigned count);
  // Checks the attempt may still queue: its budget less those sent and
  // waiting; and the room the queue has now.
  size_t ChecksLeft() const;
  size_t QueueRoom() const;
  // Counts the attempts started (a Start while one runs goes on with it and
  // its budget).
  unsigned Attempts() const { return attempts_; }
  void DropChecks();
  static void CheckPaceCallback(void* self);
  size_t QueuedChecks() const { return checks_.size(); }
  // Sees every check as it goes out (tests, fuzzing).
  void SetCheckObserver(std::function<void(const std::string& ip, uint16_t port)> f) {
    checkObserver_ = std::move(f);
  }
  size_t ChecksSent() const { return checksSent_; }

  // Credentials of hole punching.
  const std::string& LocalCredential() const { return localPwd_; }
  const std::string& PeerCredential() const { return peerPwd_; }

  // Facts.
  P2PTransport* ActiveTransport() const { return active_; }
  unsigned AverageRtt() const { return avgRtt_; }
  DataUnPack& Unpacker() { return dataUnPack_; }

 private:
  friend struct P2PConnectionTestAccess;
  std::string BuildDescription() const;
  std::string BuildCandidates(const P2PTransport* t) const;
  // Applies "nat" and "pwd"; appends the valid candidates not known yet
  // (of the message's first entries, to allowed addresses, within the
  // connection's bound); false when the text is not an object or has no
  // array.
  bool ReadCandidates(const std::string& text, int* launch, std::vector<CandidatePeer*>* added);
  void Punch(unsigned extra);
  void GiveUp();

  tmr gatherTimer_{};
  tmr p2pTimer_{};
  tmr reliableTimer_{};
  tmr checkTimer_{};
  struct PendingCheck {
    P2PTransport* transport;
    std::string ip;
    uint16_t port;
  };
  std::deque<PendingCheck> checks_;
  size_t checksSent_ = 0;
  unsigned attempts_ = 0;
  uint64_t lastCheckAt_ = 0;  // when the last check went out (0: none yet)
  std::function<void(const std::string&, uint16_t)> checkObserver_;
  DataPack dataPack_;
  DataUnPack dataUnPack_;
  std::vector<P2PTransport*> transports_;
  std::vector<CandidatePeer*> peerCandidates_;
  RtcConnection* rtc_;
  P2PTransport* active_ = nullptr;
  uint16_t echoSeq_ = 0;
  uint32_t avgRtt_ = 0;
  uint32_t rttSum_ = 0;
  std::deque<uint32_t> rttSamples_;
  uint32_t rttWindow_ = 10;
  uint8_t retryCount_ = 0;
  uint8_t symmetricAppended_ = 0;
  uint8_t launchHandled_ = 0;
  uint8_t idleGiveUps_ = 0;
  int32_t retryCredit_ = 100;
  uint8_t p2pEnabled_ = 0;
  uint8_t over_ = 1;
  uint8_t localDescriptionSent_ = 0;
  uint8_t remoteDescriptionReceived_ = 0;
  bool sendDue_ = false;  // acknowledgements came in this read
  std::string localPwd_;
  std::string peerPwd_;
  std::deque<std::string> nonceOrder_;
  std::set<std::string> nonces_;
};

}  // namespace zelrtc
