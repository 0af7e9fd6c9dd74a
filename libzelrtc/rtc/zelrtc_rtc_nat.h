#pragma once
// NAT type detection and the records it shares with the P2P transports.
//
// NatDetector is the seam between the engine and the NAT type test: the
// connection manager owns at most one detector at a time; it creates one
// through the installed factory when a test is due, calls Start, and closes
// and deletes it in CloseNatTest (when Start fails or the detector reports
// the end of its test). This file installs the factory of NatTypeDetector.
//
// NatTypeDetector runs the classic decision order against two NAT test
// servers (our own framed UDP messages, type 49, items 161/162/163 out and
// 161/164/165 back):
//   1. plain request to server No.1 (up to five tries; none answered: UDP
//      forbidden, type 5);
//   2. the mapped address is one of our own interfaces: ask No.1 to answer
//      from its other interface; answered: full cone / open (1), silent:
//      firewall, symmetric (4);
//   3. behind NAT: the same request; answered: full cone (1); silent: a plain
//      request to server No.2 (up to five tries; none: the type stays);
//   4. No.2 saw another mapping: symmetric (4) (another address also keeps
//      the second WAN address);
//   5. same mapping: ask No.1 to answer from another port; answered:
//      restricted cone (2), silent: port-restricted cone (3).
// Time-outs are 1000 ms on carrier networks (operator 1..3), else 2000 ms.
//
// Choices of this implementation:
//  - Transaction ids are random (never a pending one), and an answer counts
//    only from where it may come: a plain request's answer from the server
//    it was sent to, a changed-port answer from that server's address, a
//    changed-interface answer from anywhere but the server's own address.
//  - The local port starts at 3489 and moves up on bind failures at most
//    100 times; then any port is taken.
//  - The end of the test is reported through a queued call, never from
//    inside a handler: the manager deletes the detector after the handler
//    has returned, and nothing runs on the detector once it asked to end.
//
// GatherNicList refreshes Config's list of local interface addresses
// (libre's net_if_apply); a second call within a second with a non-empty
// list changes nothing. Engine thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tmr.h"
#include "zelrtc_udp_client.h"

namespace zelrtc {

// One NAT test server (numeric IPv4 address text after resolution).
struct EndpointAddr {
  std::string host;
  uint16_t port = 0;
};

// One outstanding request with its timer and handler (NAT test and P2P
// transports).
struct OperationCB {
  uint16_t id = 0;
  void* owner = nullptr;
  tmr timer{};
  void (*handler)(void* op) = nullptr;
  // 0 no response (yet), 1 response received, 2 finished, 3 handed on to
  // the next test; 4 sending failed (P2P transports).
  uint8_t state = 0;
  std::string mappedAddress;
  uint16_t mappedPort = 0;
  // P2P transports: the destination of the request.
  std::string secondText;
  uint16_t secondNumber = 0;
  // P2P transports: the nonce of a hole-punch request.
  std::string nonce;
  // NAT test: server index and test flag, for the source check.
  int server = 0;
  int flag = 0;
};

class NatDetector {
 public:
  typedef NatDetector* (*Factory)(const std::string& servers);

  virtual ~NatDetector() {}
  // 0 when the first request went out; any other value ends the test at once.
  virtual int Start() = 0;
  virtual void Close() = 0;

  static void SetFactory(Factory f);
  static Factory GetFactory();
  // The factory of NatTypeDetector (installed at load time).
  static NatDetector* CreateDefault(const std::string& servers);
  static void GatherNicList();
  // True when text is the address of one of our interfaces.
  static bool IsWAN(const std::string& text);
};

class NatTypeDetector : public NatDetector, public UdpConnection {
 public:
  static constexpr int kBindAttempts = 100;
  static constexpr uint16_t kFirstPort = 3489;

  explicit NatTypeDetector(const std::string& servers);
  ~NatTypeDetector() override;

  int Start() override;
  void Close() override;
  void HandleMessage(const struct sa* from, unsigned short type, const unsigned char* ext,
                     unsigned int extLength, const unsigned char* payload,
                     unsigned int payloadLength) override;

  int CreateRequest(void (*handler)(void*), int flag, int server, uint64_t timeoutMs,
                    uint8_t extraCopies);
  int SendRequest(uint16_t id, int flag, uint8_t extraCopies);
  int Remove(OperationCB* op);

  static void ReachableHandler(void* op);
  static void FirewallHandler(void* op);
  static void FullconeHandler(void* op);
  static void SymmetricHandler(void* op);
  static void RestrictedHandler(void* op);

  // Asks the manager to end the test (queued; see the head of the file).
  void End();

  const std::vector<EndpointAddr>& Servers() const { return servers_; }
  bool Ended() const { return ended_; }

 private:
  uint16_t NextId();
  bool SourceAllowed(const OperationCB* op, const struct sa* from) const;

  std::vector<EndpointAddr> servers_;
  std::map<uint16_t, OperationCB*> operations_;
  uint16_t retryCount_ = 0;
  uint16_t lastId_ = 0;
  uint16_t wanPort_ = 0;
  std::string wanAddress_;
  uint16_t boundPort_ = 0;
  bool ended_ = false;
};

}  // namespace zelrtc
