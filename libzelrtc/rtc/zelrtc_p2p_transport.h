#pragma once
// zelrtc::P2PTransport: one UDP socket of a P2P connection, bound to one
// local IPv4 address.
//
// It asks the P2P (NAT traversal) server for its public address (type 49
// with item 161; the answer carries 161, 164 address, 165 port), sends
// hole-punch requests to the peer's candidates (49: 161 sequence, 166 our
// session id, 167 the peer's relay id), answers the peer's requests (50,
// sent twice, and probes the sender with a request of its own), declares the
// tunnel up when a checked response to one of its requests gets
// through, and then carries the P2P connection's traffic. Against a
// symmetric NAT it also probes many ports of the peer's public address
// (collision probing: 460 sample ports a pass, 20 a tick).
//
// Hole punching is authenticated, a choice of this implementation: every
// request and response carries item 169, a nonce (8 random bytes, fresh for
// each request; a response repeats the request's), item 170, the address
// the message is sent to ("ip:port"), and item 168, an HMAC-SHA1 over the
// message type, items 161, 166, 167, 169 and 170, keyed with the credential
// of the side that answers (each side puts a random credential into its
// description and candidates). A request is answered (and its sender probed
// with a request of our own) only when its HMAC checks against our own
// credential, it names one of our addresses and its nonce was not seen
// before; a response is taken only when its HMAC checks against the peer's
// and it repeats the nonce of our request. The tunnel is declared only on
// such a response, so it can only point at an address that answered a
// fresh request: a captured request replayed from elsewhere moves nothing.
// Gather answers are taken only from the P2P server's address. Anything
// else is dropped and counted.
//
// Upper port neighbours above 65535 are folded into 1025..65535.
//
// Engine thread only.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tmr.h"
#include "zelrtc_datapack.h"
#include "zelrtc_rtc_nat.h"
#include "zelrtc_udp_client.h"

namespace zelrtc {

class RtcConnection;
class P2PConnection;
struct CandidatePeer;

class P2PTransport : public UdpConnection, public ReliableLink {
 public:
  static constexpr unsigned kMacLength = 20;
  static constexpr unsigned char kTagMac = 168;
  static constexpr unsigned char kTagNonce = 169;
  static constexpr unsigned char kTagTarget = 170;
  static constexpr unsigned kNonceLength = 8;

  P2PTransport(RtcConnection* connection, P2PConnection* p2p, const std::string& localIp,
               uint8_t launch);
  ~P2PTransport() override;

  void Attach(RtcConnection* connection, P2PConnection* p2p);
  // As UdpConnection's, with socket buffers of at least kTunnelBuffer: a
  // tunnel carries windows of reliable data and many media streams.
  int Connect(const std::string& localHost, unsigned short localPort,
              const std::string& remoteHost, unsigned short remotePort) override;
  static constexpr int kTunnelBuffer = 4 * 1024 * 1024;
  unsigned int GetConnID() override;
  void HandleMessage(const struct sa* from, unsigned short type, const unsigned char* ext,
                     unsigned int extLength, const unsigned char* payload,
                     unsigned int payloadLength) override;
  int SendReliable(const unsigned char* data, unsigned length) override;
  int SendSegment(const unsigned char* header, unsigned headerLength,
                  const unsigned char* payload, unsigned payloadLength) override;
  int SendSegmentLent(const unsigned char* header, unsigned headerLength,
                      const unsigned char* payload, unsigned payloadLength) override;
  int SendSegmentInPlace(const unsigned char* header, unsigned headerLength, unsigned char* room,
                         unsigned roomLength, unsigned payloadLength, bool& placed) override;
  void Flush() override;
  void OnReadBatchEnd() override;

  int StartGather();
  int CreateRequest(void (*handler)(void*), const std::string& id, uint64_t timeoutMs);
  int Remove(OperationCB* op);
  int SendRR(uint16_t number, const std::string& id, uint8_t type, unsigned extra,
             const std::string& nonce = std::string());
  int RequestCandidate(const CandidatePeer* candidate, unsigned extra);
  // Queues 1 + extra checks of ip:port with the P2P connection's pacer.
  int RequestCandidate(const std::string& ip, uint16_t port, unsigned extra);
  // The pacer's turn: one hole-punch request to ip:port now.
  void SendCheck(const std::string& ip, uint16_t port);
  int HolePunching(const std::string& ip, uint16_t port, unsigned extra);
  void HolePunching(const std::vector<CandidatePeer*>& candidates, unsigned extra);
  void PunchSuccessed(const std::string& ip, uint16_t port);
  static bool IsPrivateIPv4(const std::string& text);
  // Nothing came through the tunnel for the data time-out.
  bool IsReceivedTimeout();
  int SendMediaData(int type, const std::string& streamId, const unsigned char* data,
                    unsigned length, int value, bool flag);
  int SendQoS(int type, const std::string& streamId, const unsigned char* data, unsigned length);
  void GatherDone();

  // Port prediction.
  void Collision(const std::vector<CandidatePeer*>& candidates);
  static void CollisionHandler(void* transport);
  void CollectRandomSamples(int first, int count);
  // The ports firstPort..lastPort not used before, in ascending order, stored
  // from sample index first on: up to count of them, while fewer than limit
  // ports are used.
  void CollectOrderedSamples(uint16_t firstPort, uint16_t lastPort, size_t limit, int first,
                             int count);
  // The 21 samples around a port: 10 below, 10 above (each moved into
  // 1025..65535; above 65535 they continue at 1025), then the port.
  static std::vector<uint16_t> Neighbourhood(uint16_t port);

  static void P2PTravelHandler(void* op);
  static void GatherHandler(void* op);

  // Facts.
  const std::string& LocalIp() const { return localIp_; }
  // A check of this transport to ip:port as it will leave: from its socket,
  // or before the socket is open from the local address it binds.
  Flow CheckFlow(const std::string& ip, uint16_t port) const {
    Flow f = FlowTo(ip, port);
    if (!IsOpen()) f.source = localIp_;
    return f;
  }
  uint16_t LocalPort() const { return localPort_; }
  const std::string& WanIp() const { return wanIp_; }
  uint16_t WanPort() const { return wanPort_; }
  const std::string& PeerIp() const { return peerIp_; }
  uint16_t PeerPort() const { return peerPort_; }
  bool GatherDoneFlag() const { return gatherDone_ != 0; }
  bool Punched() const { return punched_ != 0; }
  uint8_t Launch() const { return launch_; }
  bool Pnp() const { return pnp_ != 0; }
  const std::vector<uint16_t>& Samples() const { return samples_; }
  std::set<uint16_t>& MutableUsedPorts() { return usedPorts_; }
  size_t PendingRequests() const { return requests_.size(); }
  // Port-prediction probes handed to the connection's paced checks since
  // the transport was made.
  uint64_t CollisionProbesSent() const { return collisionProbes_; }
  // The peer addresses port prediction probes.
  const std::set<std::string>& CollisionAddresses() const { return collisionIps_; }

  // HMAC of a punch message (tests).
  static void PunchMac(const std::string& key, uint8_t type, uint16_t seq,
                       const std::string& session, const std::string& relayId,
                       const std::string& nonce, const std::string& target,
                       unsigned char out[kMacLength]);

 private:
  int PointAt(const std::string& ip, uint16_t port);
  void LogRequest(const std::string& ip, uint16_t port);

  tmr collisionTimer_{};
  RtcConnection* rtc_;
  P2PConnection* p2p_;
  std::string localIp_;
  uint16_t localPort_ = 0;
  std::string wanIp_;
  uint16_t wanPort_ = 0;
  std::string peerIp_;
  uint16_t peerPort_ = 0;
  std::map<uint16_t, OperationCB*> requests_;
  uint16_t requestSeq_ = 0;
  uint8_t gatherDone_ = 0;
  uint8_t punched_ = 0;
  uint8_t launch_;
  uint64_t lastRecvTime_ = 0;
  // Tunnel packets are counted as they come and the time of the latest is
  // taken once a read (the clock read for each one cost a twentieth of the
  // receiving thread's time in a large transfer).
  uint64_t received_ = 0;
  uint64_t receivedStamped_ = 0;
  void StampReceived();
  int collisionIndex_ = 0;
  std::vector<uint16_t> samples_;
  std::set<std::string> collisionIps_;
  std::string symmetricTargetIp_;
  uint16_t symmetricTargetPort_ = 0;
  uint32_t gatherTimeout_ = 0;
  std::set<uint16_t> usedPorts_;
  uint8_t pnp_ = 0;
  uint64_t refused_ = 0;
  uint64_t collisionProbes_ = 0;
  uint64_t replayed_ = 0;
  struct sa peerSa_ {};
  std::string streamScratch_;
};

}  // namespace zelrtc
