// libzelrtc's roads from a peer's relay to a connect: the relays of an offer
// (the callee dials them), of a TURN message (a call on P2P is redirected to
// them) and of a relay change an honest relay carries, then the later roads
// to the same relays (the relay watchdog's switches, a change back), read as
// the signalling and the relay hand them over (the TURN message through the
// manager, to the call it finds for the peer). allow-loopback-peers is on or
// off, the ISP mapping (which a BGP table can point at loopback) on or off.
// Every connect and datagram is refused at the engine's call, and one to
// this host while allow-loopback-peers is off aborts (fuzz_destinations.h).
//
// Relays named by a host name are left out: they would be resolved through
// the system's resolver (that road is tested in zelrtc_net_tests).
//
// Input: one byte of flags (bits 0-1 the road, 3 all of them in turn; bit 2
// the peer's domain hints taken; bit 3 allow-loopback-peers on; bit 4 the
// ISP mapping on), then the text: an offer, a TURN message or a relay
// change, or for road 3 three chunks with a 2-byte length each.
#include <string>
#include <vector>

#include "dbg.h"
#include "fuzz_destinations.h"
#include "fuzz_input.h"
#include "../libzelrtc/tests/zelrtc_test_access.h"
#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_ip_mapping.h"
#include "zelrtc_link_answers.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_signaling_exchange.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}

bool literal(const std::string &s) { return zelrtc_engine_sa_family(s.c_str()) != EINVAL; }

// Names go to no resolver: only nodes whose host (or hint) is an address.
void literalsOnly(std::vector<RelayNode> *relays) {
  if (!relays) return;
  std::vector<RelayNode> kept;
  for (const RelayNode &n : *relays)
    if (literal(n.host) || literal(n.address)) kept.push_back(n);
  relays->swap(kept);
}

// Between the signalling and the manager, for the one call (a call of the
// manager): names go to no resolver, the offer is handed to the call as the
// manager hands it, and the TURN message goes to the manager itself, which
// finds the call by the peer's id and hands it the peer's relays.
struct Call : SignalingSink {
  explicit Call(RtcConnection &c) : rtc(c) {}
  int IncomingHandshake(const std::string &, const std::string &peerId, const std::string &, const std::string &,
                        const std::string &, const std::string &type, const std::string &, int, int, int, int, int,
                        int, std::vector<RelayNode> *relays, const std::string &token, int keyIndex,
                        ZELRTC_MediaMetadata *, int) override {
    literalsOnly(relays);
    rtc.SetPeerId(peerId);
    rtc.SetRelayAuthInfo(token, keyIndex);
    return rtc.IncomingCall(type, "", relays);
  }
  int SetEndpointInfo(unsigned int, const std::string &, const std::string &) override { return 0; }
  int AddCandidates(const std::string &, const std::string &, const std::string &, const std::string &) override {
    return 0;
  }
  int UpdateTURN(const std::string &userId, const std::string &peerId, const std::string &type,
                 std::vector<RelayNode> *relays, const std::string &token, int keyIndex) override {
    literalsOnly(relays);
    return RtcConnectionManager::Instance()->UpdateTURN(userId, peerId, type, relays, token, keyIndex);
  }
  void PostSignalingEvent(void *, int, int, const unsigned char *, unsigned int) override {}
  RtcConnection &rtc;
};

void advance(int ms) {
  for (int i = 0; i < ms; i += 50) {
    test_clock_advance(50);
    tmr_poll();
  }
}

void change(RelayConnection &relay, const std::string &text) {
  RelayChange c;
  if (!ParseRelayChange(reinterpret_cast<const unsigned char *>(text.data()), unsigned(text.size()), c) ||
      !literal(c.host))
    return;
  relay.OnTcpConnectionPacketReceived(10, nullptr, 0, reinterpret_cast<const unsigned char *>(text.data()),
                                      unsigned(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  fuzz::guardDestinations();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.byte();
  Config &cfg = Config::Instance();
  cfg.ResetForTests();
  cfg.SetUserId("me");
  LocalNIC nic;
  nic.address = "192.0.2.10";  // the engine's interface list
  nic.family = AF_INET;
  cfg.SetNicList({nic});
  cfg.SetProperty(46, "1");  // TCP only: no UDP leg is opened
  cfg.SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, (flags & 8) ? "1" : "0");
  IpMapping::Instance()->ClearForTests();
  if (flags & 16) {
    cfg.SetProperty(55, "1");
    cfg.SetNetworkOperator(1);
    IpMapping::Instance()->Cache("198.51.100.50", "127.0.0.1", "192.0.2.10", "0.0.0.0");
    IpMapping::Instance()->Cache("198.51.100.51", "203.0.113.9", "127.0.0.2", "127.0.0.3");
  }
  const unsigned char useDomain = (flags >> 2) & 1;
  const int road = flags & 3;
  std::string texts[3];
  if (road == 3) {
    for (std::string &t : texts) {
      const std::vector<uint8_t> c = in.chunk();
      t.assign(c.begin(), c.end());
    }
  } else {
    texts[road] = in.restText();
  }
  // The call of the peer "you" (the corpus's TURN messages come from it).
  void *const h = RtcConnectionManager::Instance()->AnswerPeer(nullptr, nullptr, nullptr, nullptr, 0);
  RtcConnection *const c = h ? RtcConnectionManager::Instance()->FindConnection(h) : nullptr;
  if (!c) abort();
  {
    RtcConnection &rtc = *c;
    rtc.SetPeerId("you");
    Call call(rtc);
    SignalingExchange ex(&call);
    rtc.Init();
    if (road == 0 || road == 3)
      (void)ex.OnOffer(texts[0].data(), unsigned(texts[0].size()), "route", useDomain, nullptr);
    if (road == 1 || road == 3) {
      rtc.SetRelayAuthInfo("our-token", 1);
      rtc.PostFsmEvent(3);  // on P2P: a TURN message redirects the call's relays
      (void)ex.OnTURN(texts[1].data(), unsigned(texts[1].size()), useDomain, nullptr);
    }
    if (road == 2 || road == 3) {
      RelayConnection honest(&rtc, "203.0.113.1", 9, 1, "our-token", 1, false);
      change(honest, texts[2]);
      for (RelayConnection *r : std::vector<RelayConnection *>(rtc.RelayConnections())) change(*r, texts[2]);
    }
    // The later roads to the relays the call holds or lists.
    (void)rtc.ChangeRelayConnection(1);
    (void)rtc.ChangeRelayConnection(0);
    for (int i = 0; i < 6; ++i) {
      (void)rtc.RelayWatchdog();
      advance(1000);
    }
  }
  RtcConnectionManagerTestAccess::Close(h);
  tmr_poll();
  return 0;
}
