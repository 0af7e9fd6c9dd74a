// Where a relay the peer names makes this host dial: the relays of the
// peer's offer, of its TURN message and of a relay change it sends go only
// where a P2P check may go, never to loopback or an address of this host
// unless allow-loopback-peers (property 56) is on, and the relays the host
// gives are dialled as they are. Every connect is seen at the engine's call
// (and refused there: nothing leaves the process).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "dbg.h"
#include "engine_clock_test.h"
#include "main.h"
#include "namespace_child.h"
#include "punch_request.h"
#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_engine_impl.h"
#include "zelrtc_host_addresses.h"
#include "zelrtc_ip_mapping.h"
#include "zelrtc_p2p_transport.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_nat.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_signaling_exchange.h"
#include "zelrtc_test_access.h"

using namespace zelrtc;

namespace {

std::string Text(const struct sa* a) {
  char ip[64] = {0};
  if (a) sa_ntop(a, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(a ? sa_port(a) : 0);
}

// Every TCP connect of the engine while it lives, "ip:port" -> count, each
// refused at the call.
struct ConnectTap {
  ConnectTap() { zelrtc_engine_tcp_set_connect_filter(&ConnectTap::On, this); }
  ~ConnectTap() { zelrtc_engine_tcp_set_connect_filter(nullptr, nullptr); }
  static bool On(const struct sa* to, void* arg) {
    static_cast<ConnectTap*>(arg)->dialled[Text(to)]++;
    return false;
  }
  int To(const std::string& target) const {
    auto it = dialled.find(target);
    return it == dialled.end() ? 0 : it->second;
  }
  std::map<std::string, int> dialled;
};

// Every datagram at the send call, "ip:port" -> count, swallowed there.
struct SendTap {
  SendTap() { zelrtc_engine_udp_set_send_filter(&SendTap::On, this); }
  ~SendTap() { zelrtc_engine_udp_set_send_filter(nullptr, nullptr); }
  static bool On(const EngineUdp*, const struct sa* to, unsigned, void* arg) {
    char ip[64] = {0};
    if (to) sa_ntop(to, ip, sizeof ip);
    static_cast<SendTap*>(arg)->sent[ip]++;
    static_cast<SendTap*>(arg)->sentTo[std::string(ip) + ":" + std::to_string(to ? sa_port(to) : 0)]++;
    return false;
  }
  int To(const std::string& ip) const {
    auto it = sent.find(ip);
    return it == sent.end() ? 0 : it->second;
  }
  int To(const std::string& ip, uint16_t port) const {
    auto it = sentTo.find(ip + ":" + std::to_string(port));
    return it == sentTo.end() ? 0 : it->second;
  }
  std::map<std::string, int> sent;
  std::map<std::string, int> sentTo;  // by "ip:port"
};

// The manager's part for one call, in the test's thread under the test
// clock: the offer goes to the connection as the manager hands it
// (IncomingCall "offer"), the TURN message as the manager hands it (the
// peer's relays). The manager's own road, from the TURN message the host
// hands to the engine, is PeerTurnMessage's.
struct OneCall : SignalingSink {
  explicit OneCall(RtcConnection& c) : rtc(c) {}
  int IncomingHandshake(const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&, const std::string& type,
                        const std::string& sdp, int, int, int, int, int, int,
                        std::vector<RelayNode>* relays, const std::string& token, int keyIndex,
                        ZELRTC_MediaMetadata*, int) override {
    rtc.SetRelayAuthInfo(token, keyIndex);
    rtc.Init();
    return rtc.IncomingCall(type, sdp, relays);
  }
  int SetEndpointInfo(unsigned, const std::string&, const std::string&) override { return 0; }
  int AddCandidates(const std::string&, const std::string&, const std::string&,
                    const std::string&) override {
    return 0;
  }
  int UpdateTURN(const std::string&, const std::string&, const std::string&,
                 std::vector<RelayNode>* relays, const std::string& token, int keyIndex) override {
    return rtc.UpdateRelayServersFromPeer(relays, token, keyIndex);
  }
  void PostSignalingEvent(void*, int, int, const unsigned char*, unsigned) override {}
  RtcConnection& rtc;
};

const char kOutside[] = "198.51.100.8";  // a relay elsewhere, listed beside the one of the case
const uint16_t kOutsidePort = 7009;

std::string RelayEntry(const std::string& ip, uint16_t port, const std::string& domain = "") {
  return "{" + (domain.empty() ? std::string() : "\"domain\":\"" + domain + "\",") + "\"ip\":\"" +
         ip + "\",\"port\":" + std::to_string(port) + ",\"network\":1}";
}

std::string Offer(const std::string& relays) {
  return R"({"id":"me","peer":"you","caller_relay_id":"c1","called_relay_id":"c2","type":"offer","sdp":"","relay":[)" +
         relays + R"(],"relay_token":"caller-token","relay_key_index":1})";
}

std::string Turn(const std::string& relays) {
  return R"({"id":"me","peer":"you","type":"TURN","relay":[)" + relays +
         R"(],"relay_token":"peer-token","relay_key_index":2})";
}

// The roads a peer's relay takes to a connect. Each gets the peer's relay
// (ip:port, named as the address itself) and the outside relay beside it
// where the road carries a list; returns the connects seen.
enum class Road { kOffer, kTurn, kRelayChange };
const char* Name(Road r) {
  return r == Road::kOffer ? "offer" : r == Road::kTurn ? "TURN message" : "relay change";
}

// What the host is told of refused relays: "host:port" of each
// CONNECT_FAILED with EACCES.
struct Refusals {
  static void On(void*, int event, int code, const unsigned char* data, unsigned length, void* user) {
    if (event == ZELRTC_EVENT_CONNECT_FAILED && code == (0x30000 | EACCES))
      static_cast<Refusals*>(user)->told.emplace_back(reinterpret_cast<const char*>(data), length);
  }
  std::vector<std::string> told;
};

struct Outcome {
  std::map<std::string, int> dialled;
  std::vector<std::string> told;
};

Outcome Drive(Road road, const std::string& ip, uint16_t port) {
  ConnectTap tap;
  Refusals refusals;
  RtcConnection rtc(21, &Refusals::On, nullptr, &refusals, nullptr, 0);
  OneCall call(rtc);
  SignalingExchange ex(&call);
  const std::string list = RelayEntry(ip, port) + "," + RelayEntry(kOutside, kOutsidePort);
  if (road == Road::kOffer) {
    const std::string t = Offer(list);
    ex.OnOffer(t.data(), unsigned(t.size()), "", 0, nullptr);
  } else if (road == Road::kTurn) {
    // A call that runs on P2P without a relay: redirected to the peer's list.
    rtc.SetRelayAuthInfo("our-token", 1);
    rtc.Init();
    rtc.PostFsmEvent(3);
    EXPECT_TRUE(rtc.IsUsingP2P());
    const std::string t = Turn(list);
    ex.OnTURN(t.data(), unsigned(t.size()), 0, nullptr);
  } else {
    // An honest relay of the call carries the peer's change, with a token of
    // the peer's own.
    rtc.SetRelayAuthInfo("our-token", 1);
    RelayConnection relay(&rtc, kOutside, kOutsidePort, 1, "our-token", 1, false);
    const std::string change = "{\"host\":\"" + ip + "\",\"port\":" + std::to_string(port) +
                               ",\"network\":1,\"token\":\"peer-token\",\"key\":2}";
    relay.OnTcpConnectionPacketReceived(10, nullptr, 0,
                                        reinterpret_cast<const unsigned char*>(change.data()),
                                        unsigned(change.size()));
  }
  return Outcome{tap.dialled, refusals.told};
}

std::string Listed(const std::map<std::string, int>& dialled) {
  std::string s;
  for (const auto& e : dialled) s += " " + e.first + " x" + std::to_string(e.second);
  return s.empty() ? " none" : s;
}

class PeerRelayDestinations : public zelrtc_test::EngineClockTest {
 protected:
  void SetUp() override {
    EngineClockTest::SetUp();
    Config::Instance().SetUserId("me");
  }
};

LocalNIC Nic(const std::string& address) {
  LocalNIC n;
  n.address = address;
  n.family = AF_INET;
  return n;
}

// An IPv4 address of one of this machine's own interfaces other than
// loopback, empty when it has none.
std::string OwnInterfaceAddress() {
  ifaddrs* all = nullptr;
  std::string found;
  if (getifaddrs(&all) != 0) return found;
  for (const ifaddrs* i = all; i && found.empty(); i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    char ip[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, ip, sizeof ip);
    if (strncmp(ip, "127.", 4) != 0) found = ip;
  }
  freeifaddrs(all);
  return found;
}

// Each road with each kind of address, allow-loopback-peers off and on: an
// address of this host (loopback, the engine's interface list, this
// machine's own interface) is dialled only with it on, one no peer may name
// (the unspecified address, which a connect takes for this host) never, an
// outside one always; the outside relay listed beside is dialled either way.
TEST_F(PeerRelayDestinations, APeersRelayIsDialledOnlyWhereAP2PCheckMayGo) {
  struct Case {
    std::string what, ip;
    bool thisHost, neverNamed;
  };
  std::vector<Case> cases = {{"loopback", "127.0.0.1", true, false},
                             {"loopback of the /8", "127.9.8.7", true, false},
                             {"the engine's interface list", "192.0.2.10", true, false},
                             {"the unspecified address", "0.0.0.0", false, true},
                             {"outside", "203.0.113.40", false, false}};
  const std::string own = OwnInterfaceAddress();
  if (!own.empty()) cases.push_back({"this machine's interface " + own, own, true, false});
  uint16_t port = 7001;
  for (const Road road : {Road::kOffer, Road::kTurn, Road::kRelayChange}) {
    for (const bool allow : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(road)) + ", " + c.what +
                     (allow ? ", allow-loopback-peers on" : ", allow-loopback-peers off"));
        Config::Instance().ResetForTests();
        Config::Instance().SetUserId("me");
        if (allow) {
          ASSERT_EQ(Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1"), 0);
        }
        Config::Instance().SetNicList({Nic("192.0.2.10")});
        ++port;
        const Outcome out = Drive(road, c.ip, port);
        const std::map<std::string, int>& seen = out.dialled;
        auto count = [&](const std::string& target) {
          auto it = seen.find(target);
          return it == seen.end() ? 0 : it->second;
        };
        const bool dialled = !c.neverNamed && (!c.thisHost || allow);
        EXPECT_EQ(count(c.ip + ":" + std::to_string(port)), dialled ? 1 : 0) << "dialled:" << Listed(seen);
        // A refused relay is reported to the host, with its address.
        EXPECT_EQ(out.told, dialled ? std::vector<std::string>{}
                                    : std::vector<std::string>{c.ip + ":" + std::to_string(port)});
        if (road != Road::kRelayChange) {
          EXPECT_EQ(count(std::string(kOutside) + ":" + std::to_string(kOutsidePort)), 1)
              << "the outside relay beside it; dialled:" << Listed(seen);
        }
        size_t others = 0;
        for (const auto& e : seen)
          if (e.first != c.ip + ":" + std::to_string(port) &&
              e.first != std::string(kOutside) + ":" + std::to_string(kOutsidePort))
            others += size_t(e.second);
        EXPECT_EQ(others, 0u) << "connects elsewhere";
      }
    }
  }
}

// The address checked is the one dialled: a peer's domain hint, and the ISP
// mapping of an outside address, that lead to loopback are refused; the
// host's own relays, loopback included, are dialled as they are.
TEST_F(PeerRelayDestinations, TheAddressDialledIsTheOneChecked) {
  {
    SCOPED_TRACE("a domain hint naming loopback");
    ConnectTap tap;
    RtcConnection rtc(22, nullptr, nullptr, nullptr, nullptr, 0);
    OneCall call(rtc);
    SignalingExchange ex(&call);
    const std::string t = Offer(RelayEntry("127.0.0.1", 7101, "relay.example") + "," +
                                RelayEntry("203.0.113.41", 7102, "other.example"));
    ex.OnOffer(t.data(), unsigned(t.size()), "", 1, nullptr);
    EXPECT_EQ(tap.To("127.0.0.1:7101"), 0);
    EXPECT_EQ(tap.To("203.0.113.41:7102"), 1);
  }
  {
    SCOPED_TRACE("an outside address the ISP mapping takes to loopback");
    ASSERT_EQ(Config::Instance().SetProperty(55, "1"), 0);
    ASSERT_EQ(Config::Instance().SetNetworkOperator(1), 0);
    IpMapping::Instance()->Cache("203.0.113.42", "127.0.0.1", "127.0.0.1", "127.0.0.1");
    ConnectTap tap;
    RtcConnection rtc(23, nullptr, nullptr, nullptr, nullptr, 0);
    OneCall call(rtc);
    SignalingExchange ex(&call);
    const std::string t = Offer(RelayEntry("203.0.113.42", 7103));
    ex.OnOffer(t.data(), unsigned(t.size()), "", 0, nullptr);
    EXPECT_EQ(tap.To("127.0.0.1:7103"), 0);
    EXPECT_EQ(tap.dialled.size(), 0u) << "dialled:" << Listed(tap.dialled);
    // The host's own relay at that address goes where the mapping says.
    RtcConnection own(24, nullptr, nullptr, nullptr, nullptr, 0);
    own.SetRelayAuthInfo("our-token", 1);
    std::vector<RelayNode> nodes(1);
    nodes[0].host = "203.0.113.42";
    nodes[0].port = 7104;
    own.CreateRelayConnections(&nodes, RtcConnection::RelayOrigin::kOwn);
    EXPECT_EQ(tap.To("127.0.0.1:7104"), 1);
    IpMapping::Instance()->ClearForTests();
  }
  {
    SCOPED_TRACE("the host's relays on loopback, allow-loopback-peers off");
    ConnectTap tap;
    RtcConnection rtc(25, nullptr, nullptr, nullptr, nullptr, 0);
    rtc.SetRelayAuthInfo("our-token", 1);
    std::vector<RelayNode> nodes(2);
    nodes[0].host = "127.0.0.1";
    nodes[0].port = 7105;
    nodes[1].host = "127.0.0.1";
    nodes[1].port = 7106;
    rtc.CreateRelayConnections(&nodes, RtcConnection::RelayOrigin::kOwn);
    EXPECT_EQ(tap.To("127.0.0.1:7105"), 1);
    EXPECT_EQ(tap.To("127.0.0.1:7106"), 1);
    // The caller's answer names the relays it offered: ours, dialled.
    RtcConnection caller(26, nullptr, nullptr, nullptr, nullptr, 0);
    caller.SetRelayAuthInfo("our-token", 1);
    caller.SetOfferedRelaysForTests({nodes[0]});
    std::vector<RelayNode> answer = {nodes[0]};
    EXPECT_EQ(caller.IncomingCall("answer", "", &answer), 0);
    EXPECT_EQ(tap.To("127.0.0.1:7105"), 2);
    // The host's multi-line relay, listed but not dialled while another
    // relay serves: the peer's change to it goes there (a relay of the
    // call's own list), and so does the watchdog's switch to BGP.
    RtcConnection listed(28, nullptr, nullptr, nullptr, nullptr, 0);
    listed.SetRelayAuthInfo("our-token", 1);
    std::vector<RelayNode> own(2);
    own[0].host = "203.0.113.43";
    own[0].port = 7107;
    own[1].host = "127.0.0.1";
    own[1].port = 7108;
    own[1].network = 4;
    listed.CreateRelayConnections(&own, RtcConnection::RelayOrigin::kOwn);
    EXPECT_EQ(tap.To("127.0.0.1:7108"), 0);
    // (The change reports -1: the tap refuses the connect it sees.)
    listed.ChangeRelayConnection("127.0.0.1", 7108, 4, "peer-token", 2);
    EXPECT_EQ(tap.To("127.0.0.1:7108"), 1);
  }
}

// A relay change to a relay of the peer's offer that this host refused, and
// the multi-line relay of the peer's offer taken later (the relay watchdog's
// switch to BGP): held to the same rule.
TEST_F(PeerRelayDestinations, LaterRoadsToThePeersRelaysMeetTheSameRule) {
  ConnectTap tap;
  RtcConnection rtc(27, nullptr, nullptr, nullptr, nullptr, 0);
  OneCall call(rtc);
  SignalingExchange ex(&call);
  const std::string bgp = R"({"ip":"127.0.0.1","port":7202,"network":4})";
  const std::string t = Offer(RelayEntry("127.0.0.1", 7201) + "," + bgp);
  ex.OnOffer(t.data(), unsigned(t.size()), "", 0, nullptr);
  EXPECT_EQ(tap.dialled.size(), 0u);
  EXPECT_EQ(rtc.ChangeRelayConnection("127.0.0.1", 7201, 1, "", 0), -1);
  EXPECT_EQ(rtc.ChangeRelayConnection("127.0.0.1", 7201, 1, "peer-token", 2), -1);
  EXPECT_EQ(rtc.ChangeRelayConnection(1), -1);
  EXPECT_EQ(tap.dialled.size(), 0u) << "dialled:" << Listed(tap.dialled);
  EXPECT_EQ(rtc.RelayConnectionCount(), 0u);
}

// The child in a network namespace of its own whose only interface address
// is 10.77.0.1/24 on zr0 (a veth up at both ends), with the library up and
// its log quiet; false, once "skip REASON" is said on out, where that cannot
// be made.
bool EnterZr0Namespace(int out) {
  if (unshare(CLONE_NEWNET) != 0) {
    nschild::Say(out, std::string("skip no network namespace of its own: ") + strerror(errno));
    return false;
  }
  if (nschild::Sh("ip link set lo up && ip link add zr0 type veth peer name zr1 && "
                  "ip addr add 10.77.0.1/24 dev zr0 && ip link set zr0 up && ip link set zr1 up") != 0) {
    nschild::Say(out, "skip ip(8) could not make the namespace's interface");
    return false;
  }
  zelrtc::libre_init();
  dbg_handler_set([](int, const char*, int, void*) {}, nullptr);
  return true;
}

// ---- an address added after the engine's start ---------------------------

namespace laterns {

using nschild::Sh;

// In a network namespace of its own: the engine starts with 10.77.0.1 on
// zr0, then 10.77.0.9 (allow off) or 10.77.0.10 (allow on) is added to zr0
// and a peer names it, as a P2P candidate and as a relay of its offer. One
// line per setting: "run ALLOW DATAGRAMS CONNECTS OUTSIDE", or "skip REASON".
void Child(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  for (const bool allow : {false, true}) {
    const std::string later = allow ? "10.77.0.10" : "10.77.0.9";
    Config::Instance().ResetForTests();
    Config::Instance().SetUserId("me");
    test_clock_enable(1000000);
    if (allow) Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1");
    NatDetector::GatherNicList();  // the engine's start
    // Asked once before it exists: what is known of the host then is no
    // answer for later.
    if (P2PConnection::IsThisHost(later)) {
      say("skip " + later + " is an address of this host before it was added");
      return;
    }
    if (Sh("ip addr add " + later + "/32 dev zr0") != 0) {
      say("skip ip(8) could not add " + later);
      return;
    }
    SendTap sent;
    ConnectTap dialled;
    {
      RtcConnection rtc(31, nullptr, nullptr, nullptr, nullptr, 0);
      P2PConnection p2p(&rtc);
      P2PTransport* t = new P2PTransport(&rtc, &p2p, "10.77.0.1", 1);
      p2p.AttachTransport(t);
      p2p.SetRemoteDescription(R"({"candidates":[{"ip":")" + later +
                               R"(","port":40000,"type":0}],"nat":2,"pwd":"peer-credential"})");
      t->GatherDone();
      for (int ms = 0; ms < 3000; ++ms) {
        test_clock_advance(1);
        tmr_poll();
      }
      RtcConnection callee(32, nullptr, nullptr, nullptr, nullptr, 0);
      OneCall call(callee);
      SignalingExchange ex(&call);
      const std::string offer = Offer(RelayEntry(later, 7001) + "," + RelayEntry(kOutside, kOutsidePort));
      ex.OnOffer(offer.data(), unsigned(offer.size()), "", 0, nullptr);
    }
    test_clock_disable();
    say("run " + std::to_string(allow) + " " + std::to_string(sent.To(later)) + " " +
        std::to_string(dialled.To(later + ":7001")) + " " +
        std::to_string(dialled.To(std::string(kOutside) + ":" + std::to_string(kOutsidePort))));
  }
}

}  // namespace laterns

TEST(PeerLaterAddress, AnAddressAddedAfterTheStartIsThisHostsAtOnce) {
  if (const char* why = nschild::WhyNoNamespace()) GTEST_SKIP() << why;
  const nschild::Report report = nschild::Run(laterns::Child, std::chrono::seconds(60));
  const std::string& text = report.text;
  ASSERT_TRUE(report.ended) << "the namespace's child did not end in 60 s; it said: " << text;
  const nschild::Lines lines = nschild::ReadLines(text);
  if (!lines.skip.empty()) GTEST_SKIP() << lines.skip;
  ASSERT_EQ(lines.other, "") << text;
  for (const std::string& run : lines.runs) {
    std::istringstream in(run);
    int allow = -1, datagrams = -1, connects = -1, outside = -1;
    in >> allow >> datagrams >> connects >> outside;
    SCOPED_TRACE(allow ? "allow-loopback-peers on" : "allow-loopback-peers off (default)");
    if (allow) {
      EXPECT_GT(datagrams, 0) << "checks of the added address";
      EXPECT_EQ(connects, 1) << "connects to the relay at the added address";
    } else {
      EXPECT_EQ(datagrams, 0) << "datagrams to the address added after the start";
      EXPECT_EQ(connects, 0) << "connects to the relay at the address added after the start";
    }
    EXPECT_EQ(outside, 1) << "the outside relay beside it";
  }
  EXPECT_EQ(lines.runs.size(), 2u) << text;
  EXPECT_TRUE(report.exitedCleanly()) << text;
}

// ---- a range a local route gives this host -------------------------------

namespace localroutens {

using nschild::Sh;

const char kRange[] = "192.0.2.0/24";
const char kCandidate[] = "192.0.2.77";
const char kRelay[] = "192.0.2.78";

// The P2P roads from a peer to a datagram, each to ip from a transport on
// local: its local candidate in a description, its public one behind a
// symmetric NAT (port prediction sweeps the ports near it), a candidates
// message after a description naming an outside candidate, and a hole-punch
// request from it (answered, and its sender probed). The datagrams to ip
// of each, in that order.
std::vector<int> P2PRoads(const std::string& ip, const std::string& local) {
  std::vector<int> sent;
  for (int road = 0; road < 4; ++road) {
    SendTap tap;
    RtcConnection rtc(33, nullptr, nullptr, nullptr, nullptr, 0);
    P2PConnection p2p(&rtc);
    P2PTransport* t = new P2PTransport(&rtc, &p2p, local, 1);
    p2p.AttachTransport(t);
    const std::string candidate = R"({"ip":")" + ip + R"(","port":40000,"type":)";
    if (road == 0) {
      p2p.SetRemoteDescription(R"({"candidates":[)" + candidate + R"(0}],"nat":2,"pwd":"peer-credential"})");
    } else if (road == 1) {
      Config::Instance().SetNatType(3);
      p2p.SetRemoteDescription(R"({"candidates":[)" + candidate + R"(1}],"nat":4,"pwd":"peer-credential"})");
    } else if (road == 2) {
      p2p.SetRemoteDescription(R"({"candidates":[{"ip":"198.51.100.20","port":40000,"type":0}],"nat":2,)"
                               R"("pwd":"peer-credential"})");
      p2p.AddCandidates(R"({"candidates":[)" + candidate + R"(0}],"nat":2,"pwd":"peer-credential"})");
    }
    t->GatherDone();
    if (road == 3) {
      const std::vector<unsigned char> ext =
          zelrtc_test::PunchRequest(p2p.LocalCredential(), 7, local + ":40000", "nonce-01");
      struct sa from;
      if (sa_set_str(&from, ip.c_str(), 5000) == 0)
        t->HandleMessage(&from, 49, ext.data(), unsigned(ext.size()), nullptr, 0);
    }
    for (int ms = 0; ms < 5000; ++ms) {
      test_clock_advance(1);
      tmr_poll();
    }
    sent.push_back(tap.To(ip));
    Config::Instance().SetNatType(0);
  }
  return sent;
}
const char* const kP2PRoads[] = {"its local candidate in a description",
                                 "its public candidate behind a symmetric NAT (port prediction)",
                                 "a candidates message", "a hole-punch request from it"};

// In a network namespace of its own, whose only interface address is
// 10.77.0.1 on zr0: after the engine's start a local route gives this host
// the whole of 192.0.2.0/24 (no interface holds its addresses), and a peer
// names 192.0.2.77 on each P2P road and 192.0.2.78 as a relay, in its
// offer, its TURN message and a relay change. One line per setting: "run
// ALLOW OFFER TURN CHANGE OUTSIDE_OFFER OUTSIDE_TURN" and the datagrams of
// each P2P road, or "skip REASON".
void Child(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  test_clock_enable(1000000);
  Config::Instance().ResetForTests();
  Config::Instance().SetUserId("me");
  NatDetector::GatherNicList();  // the engine's start
  // Asked before the route exists: the answer the kernel gave then is no
  // answer once the route is there.
  if (P2PConnection::IsThisHost(kCandidate) || P2PConnection::IsThisHost(kRelay)) {
    say("skip the range is this host's before its local route was added");
    return;
  }
  if (Sh(std::string("ip route add local ") + kRange + " dev lo") != 0) {
    say(std::string("skip ip(8) could not add the local route of ") + kRange);
    return;
  }
  uint16_t port = 7300;
  for (const bool allow : {false, true}) {
    Config::Instance().ResetForTests();
    Config::Instance().SetUserId("me");
    if (allow) Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1");
    NatDetector::GatherNicList();
    std::string line = "run " + std::to_string(allow);
    const std::string outside = std::string(kOutside) + ":" + std::to_string(kOutsidePort);
    int outsideOf[2] = {0, 0};
    for (const Road road : {Road::kOffer, Road::kTurn, Road::kRelayChange}) {
      ++port;
      const Outcome o = Drive(road, kRelay, port);
      auto it = o.dialled.find(std::string(kRelay) + ":" + std::to_string(port));
      line += " " + std::to_string(it == o.dialled.end() ? 0 : it->second);
      if (road != Road::kRelayChange) {
        auto at = o.dialled.find(outside);
        outsideOf[road == Road::kOffer ? 0 : 1] = at == o.dialled.end() ? 0 : at->second;
      }
    }
    line += " " + std::to_string(outsideOf[0]) + " " + std::to_string(outsideOf[1]);
    for (const int sent : P2PRoads(kCandidate, "10.77.0.1")) line += " " + std::to_string(sent);
    say(line);
  }
  test_clock_disable();
}

}  // namespace localroutens

// A host that answers a whole range (`ip route add local 192.0.2.0/24 dev
// lo`) is this host at every address of it, though none of its interfaces
// holds one: a peer's candidate there gets no check and its relays there
// are not dialled, on any road, unless allow-loopback-peers is on.
TEST(PeerLocalRoute, ARangeALocalRouteGivesThisHostIsThisHosts) {
  if (const char* why = nschild::WhyNoNamespace()) GTEST_SKIP() << why;
  const nschild::Report report = nschild::Run(localroutens::Child, std::chrono::seconds(60));
  const std::string& text = report.text;
  ASSERT_TRUE(report.ended) << "the namespace's child did not end in 60 s; it said: " << text;
  const nschild::Lines lines = nschild::ReadLines(text);
  if (!lines.skip.empty()) GTEST_SKIP() << lines.skip;
  ASSERT_EQ(lines.other, "") << text;
  for (const std::string& run : lines.runs) {
    std::istringstream in(run);
    int allow = -1, offer = -1, turn = -1, change = -1, outsideOffer = -1, outsideTurn = -1;
    int datagrams[4] = {-1, -1, -1, -1};
    in >> allow >> offer >> turn >> change >> outsideOffer >> outsideTurn;
    for (int& d : datagrams) in >> d;
    ASSERT_FALSE(in.fail()) << text;
    SCOPED_TRACE(allow ? "allow-loopback-peers on" : "allow-loopback-peers off (default)");
    for (int road = 0; road < 4; ++road) {
      if (allow)
        EXPECT_GT(datagrams[road], 0) << "datagrams to the range on the road of " << localroutens::kP2PRoads[road];
      else
        EXPECT_EQ(datagrams[road], 0) << "datagrams to the range on the road of " << localroutens::kP2PRoads[road];
    }
    const int dials = allow ? 1 : 0;
    EXPECT_EQ(offer, dials) << "connects to the offer's relay in the range";
    EXPECT_EQ(turn, dials) << "connects to the TURN message's relay in the range";
    EXPECT_EQ(change, dials) << "connects to the relay change's relay in the range";
    EXPECT_EQ(outsideOffer, 1) << "the outside relay beside it in the offer";
    EXPECT_EQ(outsideTurn, 1) << "the outside relay beside it in the TURN message";
  }
  EXPECT_EQ(lines.runs.size(), 2u) << text;
  EXPECT_TRUE(report.exitedCleanly()) << text;
}

// ---- where a datagram goes is asked as it will leave ----------------------

namespace routens {

using nschild::Sh;

// The checks a P2P attempt sends to ip:port for a peer's local candidate
// there, from a transport on local. With prepare, the transport's socket is
// opened first and prepare(fd) sets it as a host's socket may be set (a
// mark, an interface, a type of service); -1 when that could not be done.
// meanwhile runs once the checks are queued, before the first goes out.
int ChecksTo(const std::string& local, const std::string& ip, uint16_t port,
             const std::function<bool(int fd)>& prepare = nullptr,
             const std::function<void()>& meanwhile = nullptr) {
  SendTap tap;
  RtcConnection rtc(41, nullptr, nullptr, nullptr, nullptr, 0);
  P2PConnection p2p(&rtc);
  P2PTransport* t = new P2PTransport(&rtc, &p2p, local, 1);
  p2p.AttachTransport(t);
  if (prepare && (t->Connect(local, 0, "", 0) != 0 || !prepare(UdpConnectionTestAccess::Fd(*t)))) return -1;
  p2p.SetRemoteDescription(R"({"candidates":[{"ip":")" + ip + R"(","port":)" + std::to_string(port) +
                           R"(,"type":0}],"nat":2,"pwd":"peer-credential"})");
  t->GatherDone();
  if (meanwhile) meanwhile();
  for (int ms = 0; ms < 3000; ++ms) {
    test_clock_advance(1);
    tmr_poll();
  }
  return tap.To(ip, port);
}

// The connects to the relay ip:port a peer's offer names.
int DialsTo(const std::string& ip, uint16_t port) {
  const Outcome o = Drive(Road::kOffer, ip, port);
  auto it = o.dialled.find(ip + ":" + std::to_string(port));
  return it == o.dialled.end() ? 0 : it->second;
}

// Connections a listener on port (any address of this host) accepted for
// a relay at ip:port that the peer names in its offer (peer) or the host
// gives (dialled as it is): 1 once the listener has it, 0 when none came
// within 300 ms (a connect over loopback is there at once).
int AcceptedFrom(const std::string& ip, uint16_t port, bool peer) {
  const int l = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (l < 0) return -1;
  const int one = 1;
  setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(port);
  if (bind(l, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 || listen(l, 8) != 0) {
    close(l);
    return -1;
  }
  int accepted = 0;
  {
    RtcConnection rtc(43, nullptr, nullptr, nullptr, nullptr, 0);
    OneCall call(rtc);
    SignalingExchange ex(&call);
    if (peer) {
      const std::string t = Offer(RelayEntry(ip, port));
      ex.OnOffer(t.data(), unsigned(t.size()), "", 0, nullptr);
    } else {
      rtc.SetRelayAuthInfo("our-token", 1);
      std::vector<RelayNode> nodes(1);
      nodes[0].host = ip;
      nodes[0].port = port;
      rtc.CreateRelayConnections(&nodes, RtcConnection::RelayOrigin::kOwn);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{l, POLLIN, 0};
      if (poll(&p, 1, int(left)) <= 0) continue;
      const int c = accept4(l, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        ++accepted;
        close(c);
        break;  // the one connect made
      }
    }
  }
  close(l);
  return accepted;
}

// The datagrams the UDP leg of a relay the peer named at ip sends to its
// UDP port, once the relay's login answer names that port.
int LegDatagramsTo(const std::string& ip, uint16_t udpPort) {
  SendTap tap;
  RtcConnection rtc(44, nullptr, nullptr, nullptr, nullptr, 0);
  rtc.SetRelayAuthInfo("our-token", 1);
  RelayConnection relay(&rtc, ip, 7001, 1, "our-token", 1, false);
  relay.SetPeerNamed();
  const std::string answer = R"({"error":196608,"sessionId":"leg","udpTransport":{"ip":")" + ip +
                             R"(","port":)" + std::to_string(udpPort) + "}}";
  relay.OnTcpConnectionPacketReceived(1, nullptr, 0, reinterpret_cast<const unsigned char*>(answer.data()),
                                      unsigned(answer.size()));
  return tap.To(ip, udpPort);
}

void Reset(bool allow) {
  Config::Instance().ResetForTests();
  Config::Instance().SetUserId("me");
  if (allow) Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1");
  NatDetector::GatherNicList();
}

// Sets an option of a socket; false when the kernel refuses it.
bool Option(int fd, int level, int name, int value) {
  return fd >= 0 && setsockopt(fd, level, name, &value, sizeof value) == 0;
}

// The local table looked up after rules of a test's own (pref 100 instead
// of 0), 198.18.8.0/24 a local range of it that rule 50 makes a blackhole.
const char kLocalTableLater[] =
    "ip route add local 198.18.8.0/24 dev lo && ip rule add pref 100 lookup local && ip rule del pref 0 && "
    "ip rule add pref 50 to 198.18.8.0/24 blackhole";

// Policy rules that send a datagram or connection to this host by more
// than its destination: each case is the datagram a rule sends here
// ("ruled") and the same datagram or connection but for the attribute the
// rule matches ("unruled"). A connection reaches this host only where its
// source is one of this host's (the local table's) and its answers come
// back: the TCP case's rules let TCP to and from port 7967 of the blackhole
// range reach the local table. One line per case and setting: "run ALLOW
// CASE RULED UNRULED", or "skip REASON".
void PolicyChild(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  if (Sh("ip route add local 198.18.6.0/24 dev lo table 106 && ip route add local 198.18.7.0/24 dev zr0 table 107 && "
         "ip addr add 10.77.0.2/24 dev zr0 && ip rule add dport 7966 lookup 106 && " + std::string(kLocalTableLater) +
         " && ip rule add pref 40 to 198.18.8.0/24 ipproto tcp dport 7967 lookup local && "
         "ip rule add pref 41 to 198.18.8.0/24 ipproto tcp sport 7967 lookup local && "
         "ip rule add pref 42 to 198.18.8.9 ipproto tcp sport 1024-65534 lookup local && "
         "ip rule add ipproto udp dport 7971 lookup 106 && "

         "ip rule add from 10.77.0.2 lookup 106 && "
         "ip rule add fwmark 0x66 lookup 106 && ip rule add tos 0x10 lookup 106 && ip rule add oif zr0 lookup 107") != 0) {
    say("skip ip(8) could not add the routes and rules");
    return;
  }
  test_clock_enable(1000000);
  const int zr0 = int(if_nametoindex("zr0"));
  for (const bool allow : {false, true}) {
    Reset(allow);
    const std::string a = "run " + std::to_string(allow) + " ";
    auto line = [&](const char* what, int ruled, int unruled) {
      say(a + what + " " + std::to_string(ruled) + " " + std::to_string(unruled));
    };
    line("dport", ChecksTo("10.77.0.1", "198.18.6.7", 7966), ChecksTo("10.77.0.1", "198.18.6.7", 7965));
    // A rule on TCP: the relay's link connects there; a datagram to the
    // same address and port does not go by it, nor a connect to another port.
    line("ipproto-tcp", DialsTo("198.18.8.8", 7967), ChecksTo("10.77.0.1", "198.18.8.8", 7967));
    line("ipproto-tcp-other-port", 0, DialsTo("198.18.8.8", 7968));
    // A rule on TCP's source port: met only where the connection is asked
    // from its own port (with allow-loopback-peers on it is reached: the
    // rule takes it to the listener). The host's own relay connects
    // unbound and goes by the blackhole.
    line("tcp-sport", AcceptedFrom("198.18.8.9", 7969, true), AcceptedFrom("198.18.8.9", 7969, false));
    // A relay's UDP leg: its datagrams go as UDP to the port the relay's
    // answer names.
    line("udp-leg", LegDatagramsTo("198.18.6.12", 7971), LegDatagramsTo("198.18.6.12", 7972));
    line("from", ChecksTo("10.77.0.2", "198.18.6.9", 4000), ChecksTo("10.77.0.1", "198.18.6.9", 4000));
    line("fwmark",
         ChecksTo("10.77.0.1", "198.18.6.10", 4000, [](int fd) { return Option(fd, SOL_SOCKET, SO_MARK, 0x66); }),
         ChecksTo("10.77.0.1", "198.18.6.10", 4000, [](int fd) { return fd >= 0; }));
    line("tos", ChecksTo("10.77.0.1", "198.18.6.11", 4000, [](int fd) { return Option(fd, IPPROTO_IP, IP_TOS, 0x10); }),
         ChecksTo("10.77.0.1", "198.18.6.11", 4000, [](int fd) { return fd >= 0; }));
    line("oif",
         ChecksTo("10.77.0.1", "198.18.7.5", 4000,
                  [zr0](int fd) {
                    return fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, "zr0", 4) == 0 && zr0 > 0;
                  }),
         ChecksTo("10.77.0.1", "198.18.7.5", 4000, [](int fd) { return fd >= 0; }));
  }
  test_clock_disable();
}

// A rule added or removed after an answer was kept: the next attempt goes
// by it. Datagrams to 198.18.6.7 go elsewhere until a rule sends them to
// table 106 (a local range); a connect to 198.18.8.8 goes to a blackhole
// until that rule is removed. One line per setting: "run ALLOW
// CHECKS_BEFORE CHECKS_RULED CHECKS_BACK DIALS_BEFORE DIALS_RULED
// DIALS_BACK MS QUEUED" (MS: from the first answer to the last attempt
// under the changed rules; QUEUED: checks queued before a rule came and sent
// after it), or "skip REASON".
void RuleChangeChild(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  if (Sh("ip route add local 198.18.6.0/24 dev lo table 106 && " + std::string(kLocalTableLater)) != 0) {
    say("skip ip(8) could not add the routes and rules");
    return;
  }
  test_clock_enable(1000000);
  for (const bool allow : {false, true}) {
    Reset(allow);
    int checks[3], dials[3];
    checks[0] = ChecksTo("10.77.0.1", "198.18.6.7", 40000);
    dials[0] = DialsTo("198.18.8.8", 7001);
    const auto answered = std::chrono::steady_clock::now();
    if (Sh("ip rule add to 198.18.6.0/24 lookup 106 && ip rule del pref 50") != 0) {
      say("skip ip(8) could not change the rules");
      return;
    }
    checks[1] = ChecksTo("10.77.0.1", "198.18.6.7", 40000);
    dials[1] = DialsTo("198.18.8.8", 7001);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered).count();
    Sh("ip rule del to 198.18.6.0/24 lookup 106 && ip rule add pref 50 to 198.18.8.0/24 blackhole");
    checks[2] = ChecksTo("10.77.0.1", "198.18.6.7", 40000);
    dials[2] = DialsTo("198.18.8.8", 7001);
    // Checks queued before the rule came and sent after it: they go by it.
    const int queued = ChecksTo("10.77.0.1", "198.18.6.7", 40000, nullptr,
                                [] { Sh("ip rule add to 198.18.6.0/24 lookup 106"); });
    Sh("ip rule del to 198.18.6.0/24 lookup 106");
    std::string line = "run " + std::to_string(allow);
    for (int c : checks) line += " " + std::to_string(c);
    for (int d : dials) line += " " + std::to_string(d);
    say(line + " " + std::to_string(ms) + " " + std::to_string(queued));
  }
  test_clock_disable();
}

// The log's lines of the child, kept.
std::vector<std::string>& Logged() {
  static std::vector<std::string> lines;
  return lines;
}

// No answer from the kernel, or an error that is no route verdict: nothing
// goes to 198.18.6.7 and .8 (a local route gives this host the range) nor
// to 10.77.0.200 (elsewhere), and an attempt after the kernel answers again
// asks again. One line per way of failing: "run WAY THIS_HOST_CHECKS
// THIS_HOST_DIALS ELSEWHERE_CHECKS", then "run logged N" (the log's lines
// that say why nothing was sent), or "skip REASON".
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

void NoAnswerChild(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  if (Sh("ip route add local 198.18.6.0/24 dev lo") != 0) {
    say("skip ip(8) could not add the local route");
    return;
  }
  dbg_handler_set([](int, const char* text, int length, void*) { Logged().emplace_back(text, size_t(length)); },
                  nullptr);
  test_clock_enable(1000000);
  Reset(false);
  auto attempt = [&](const std::string& way, const std::function<void()>& before, const std::function<void()>& after) {
    int counts[3];
    const char* targets[3] = {"198.18.6.7", "198.18.6.8", "10.77.0.200"};
    for (int i = 0; i < 3; ++i) {
      before();
      counts[i] = i == 1 ? DialsTo(targets[i], 7001) : ChecksTo("10.77.0.1", targets[i], 40000);
      after();
    }
    say("run " + way + " " + std::to_string(counts[0]) + " " + std::to_string(counts[1]) + " " +
        std::to_string(counts[2]));
  };
  // No netlink socket can be opened: every descriptor is taken while the
  // attempt is made (first of all: no question was asked before). Not under
  // the sanitizers: their runtime needs descriptors of its own (a pipe) to
  // check the memory it reads, and reports a fault of its own without them.
  std::vector<int> taken;
  if (!kSanitized) {
    attempt(
        "no-socket",
        [&] {
          for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
        },
        [&] {
          for (int fd : taken) close(fd);
          taken.clear();
        });
  }
  const std::pair<const char*, int> failures[] = {
      {"EACCES", EACCES}, {"EINVAL", EINVAL}, {"ENOBUFS", ENOBUFS}, {"no-answer", -1}};
  for (const auto& f : failures) {
    const int error = f.second;
    attempt(f.first, [error] { HostAddresses::FailQuestionsForTests(error); },
            [] { HostAddresses::FailQuestionsForTests(0); });
  }
  attempt("answered", [] {}, [] {});
  // A kernel that refuses the protocol and port attributes: asked without
  // them, it answers (kept last: the process asks without them from then on).
  attempt("ports-refused", [] { HostAddresses::FailQuestionsForTests(EINVAL, true); },
          [] { HostAddresses::FailQuestionsForTests(0); });
  size_t logged = 0;
  for (const std::string& l : Logged())
    if (l.find("is not known") != std::string::npos) ++logged;
  say("run logged " + std::to_string(logged) + " 0 0");
  test_clock_disable();
}

// IPv6 addresses of this host that no interface lists as its own address:
// the subnet-router anycast address (forwarding on), a link-local one with
// its zone; and ones that are not. One line each: "run NAME THIS_HOST", or
// "skip REASON".
void ScopedChild(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  if (Sh("sysctl -qw net.ipv6.conf.all.forwarding=1 && ip -6 addr add 2001:db8:1::5/64 dev zr0 nodad && "
         "ip -6 addr add fe80::77/64 dev zr0 nodad") != 0) {
    say("skip ip(8) could not give zr0 its IPv6 addresses");
    return;
  }
  const std::string index = std::to_string(if_nametoindex("zr0"));
  const std::string otherIndex = std::to_string(if_nametoindex("zr1"));
  const std::pair<std::string, std::string> cases[] = {
      {"anycast", "2001:db8:1::"},        {"global", "2001:db8:1::5"},  {"link-local-zone", "fe80::77%zr0"},
      {"link-local-index", "fe80::77%" + index}, {"link-local-bare", "fe80::77"}, {"mapped", "::ffff:10.77.0.1"},
      {"not-held-on-link", "2001:db8:1::9"},    {"not-held-link-local", "fe80::78%zr0"},
      // Held on zr0, named with another link's zone: not this host's there.
      {"not-held-other-zone", "fe80::77%zr1"},  {"not-held-other-index", "fe80::77%" + otherIndex}};
  for (const auto& c : cases) say("run " + c.first + " " + std::to_string(P2PConnection::IsThisHost(c.second)));
}

// An address the kernel routes nowhere is kept as that answer: repeated
// checks to it ask nothing more and open no socket. One line per kind of
// route: "run KIND CHECKS FIRST_QUESTIONS LATER_QUESTIONS LATER_SOCKETS",
// or "skip REASON".
void NowhereChild(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  if (Sh("ip route add blackhole 198.18.9.0/24 && ip route add unreachable 198.18.10.0/24 && "
         "ip route add prohibit 198.18.11.0/24 && ip route add throw 198.18.13.0/24") != 0) {
    say("skip ip(8) could not add the routes");
    return;
  }
  test_clock_enable(1000000);
  Reset(false);
  const std::pair<const char*, const char*> kinds[] = {{"blackhole", "198.18.9.1"},
                                                       {"unreachable", "198.18.10.1"},
                                                       {"prohibit", "198.18.11.1"},
                                                       {"no-route", "198.18.12.1"},
                                                       {"throw", "198.18.13.1"}};
  for (const auto& k : kinds) {
    const HostAddresses::Counts c0 = HostAddresses::CountsForTests();
    const int checks = ChecksTo("10.77.0.1", k.second, 40000);
    const HostAddresses::Counts c1 = HostAddresses::CountsForTests();
    // The same checks again, as the attempt's re-checks ask them.
    RtcConnection rtc(42, nullptr, nullptr, nullptr, nullptr, 0);
    P2PConnection p2p(&rtc);
    P2PTransport t(&rtc, &p2p, "10.77.0.1", 1);
    bool allowed = true;
    for (int i = 0; i < 50; ++i) allowed = P2PConnection::MayCheck(t.CheckFlow(k.second, 40000)) && allowed;
    const HostAddresses::Counts c2 = HostAddresses::CountsForTests();
    say(std::string("run ") + k.first + " " + std::to_string(allowed ? checks : -1) + " " +
        std::to_string(c1.questions - c0.questions) + " " + std::to_string(c2.questions - c1.questions) + " " +
        std::to_string(c2.sockets - c1.sockets));
  }
  test_clock_disable();
}

// Runs child in a namespace of its own: its "run" lines' fields in *runs
// and all it said in *text; false when the test is skipped (no namespace
// of its own here, or the child's "skip" line says why).
bool Runs(void (*child)(int), std::vector<std::vector<std::string>>* runs, std::string* text) {
  if (const char* why = nschild::WhyNoNamespace()) {
    [why] { GTEST_SKIP() << why; }();
    return false;
  }
  const nschild::Report report = nschild::Run(child, std::chrono::seconds(60));
  *text = report.text;
  EXPECT_TRUE(report.ended) << "the namespace's child did not end in 60 s; it said: " << report.text;
  const nschild::Lines lines = nschild::ReadLines(report.text);
  if (!lines.skip.empty()) {
    [&lines] { GTEST_SKIP() << lines.skip; }();
    return false;
  }
  EXPECT_EQ(lines.other, "") << report.text;
  EXPECT_TRUE(report.exitedCleanly()) << report.text;
  for (const std::string& run : lines.runs) {
    std::istringstream in(run);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    runs->push_back(fields);
  }
  return true;
}

int N(const std::string& s) { return std::atoi(s.c_str()); }

// The watch of route changes fails once, at its opening (a descriptor limit)
// or as it is read, and then a rule sends 198.18.6.0/24 to this host (a
// local range of table 106): the checks after the rule go by it, none from
// the answer of before, and the rule's removal brings them back. The log
// says it once for all the questions of the failure. One line per way:
// "run WAY CHECKS_BEFORE CHECKS_RULED CHECKS_BACK LOGGED MS", or "skip REASON".
void WatchLostChild(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  if (Sh("ip route add local 198.18.6.0/24 dev lo table 106") != 0) {
    say("skip ip(8) could not add the local route");
    return;
  }
  dbg_handler_set([](int, const char* text, int length, void*) { Logged().emplace_back(text, size_t(length)); },
                  nullptr);
  test_clock_enable(1000000);
  for (const bool reading : {false, true}) {
    Reset(false);
    Logged().clear();
    HostAddresses::BreakWatchForTests(reading);
    int checks[3];
    checks[0] = ChecksTo("10.77.0.1", "198.18.6.7", 40000);
    const auto answered = std::chrono::steady_clock::now();
    if (Sh("ip rule add to 198.18.6.0/24 lookup 106") != 0) {
      say("skip ip(8) could not add the rule");
      return;
    }
    checks[1] = ChecksTo("10.77.0.1", "198.18.6.7", 40000);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered).count();
    Sh("ip rule del to 198.18.6.0/24 lookup 106");
    checks[2] = ChecksTo("10.77.0.1", "198.18.6.7", 40000);
    size_t logged = 0;
    for (const std::string& l : Logged())
      if (l.find("HostAddresses:") != std::string::npos && l.find("watch") != std::string::npos &&
          l.find("watched again") == std::string::npos)
        ++logged;
    say(std::string("run ") + (reading ? "read-fails" : "open-refused") + " " + std::to_string(checks[0]) + " " +
        std::to_string(checks[1]) + " " + std::to_string(checks[2]) + " " + std::to_string(logged) + " " +
        std::to_string(ms));
  }
  test_clock_disable();
}

// One question asked again and again, as the same socket asks it (a flow
// of fixed ports): how the watch of route changes decides what is kept.
// A watch that fails as it is read, or is refused once at its opening, is
// opened again within the question: its answer is kept, and the same
// question next asks the kernel nothing. A watch that cannot be had for a
// whole question keeps nothing: a rule added after it is met by the next
// question, though the watch opened then has no change to tell. One line
// per case: "run CASE PLACE_FIRST PLACE_NEXT QUESTIONS_FIRST QUESTIONS_NEXT"
// (a place is here, elsewhere or unknown), or "skip REASON".
void WatchKeepChild(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (!EnterZr0Namespace(out)) return;
  if (Sh("ip route add local 198.18.6.0/24 dev lo table 106") != 0) {
    say("skip ip(8) could not add the local route");
    return;
  }
  Flow flow;
  flow.destination = "198.18.6.7";
  flow.destinationPort = 40000;
  flow.sourcePort = 5000;
  auto place = [&flow] {
    const HostAddresses::Place p = HostAddresses::Route(flow).place;
    return std::string(p == HostAddresses::Place::kThisHost ? "here"
                       : p == HostAddresses::Place::kElsewhere ? "elsewhere"
                                                               : "unknown");
  };
  struct Case {
    const char* name;
    bool reading;
    int refusedOpens;
    bool rule;  // a rule makes the range this host's between the two questions
  };
  const Case cases[] = {{"read-fails", true, 0, false},
                        {"open-refused-once", false, 1, false},
                        {"open-refused-once-rule", false, 1, true},
                        {"no-watch-rule", false, 2, true}};
  for (const Case& c : cases) {
    place();  // a watch that works, and the answer of before kept
    HostAddresses::BreakWatchForTests(c.reading, c.refusedOpens);
    const HostAddresses::Counts c0 = HostAddresses::CountsForTests();
    const std::string first = place();
    const HostAddresses::Counts c1 = HostAddresses::CountsForTests();
    if (c.rule && Sh("ip rule add to 198.18.6.0/24 lookup 106") != 0) {
      say("skip ip(8) could not add the rule");
      return;
    }
    const std::string next = place();
    const HostAddresses::Counts c2 = HostAddresses::CountsForTests();
    if (c.rule) Sh("ip rule del to 198.18.6.0/24 lookup 106");
    say(std::string("run ") + c.name + " " + first + " " + next + " " + std::to_string(c1.questions - c0.questions) +
        " " + std::to_string(c2.questions - c1.questions));
  }
}

}  // namespace routens

// A policy rule that sends a datagram to this host by its destination port,
// its protocol, its source, its socket's mark, type of service or interface
// is met as the datagram meets it: no check goes there and no relay is
// dialled there, unless allow-loopback-peers is on; the same datagram
// without that attribute goes, with the setting either way.
TEST(PeerRouteQuestion, APolicyRuleIsMetAsTheDatagramMeetsIt) {
  std::vector<std::vector<std::string>> runs;
  std::string text;
  if (!routens::Runs(routens::PolicyChild, &runs, &text)) return;
  for (const auto& r : runs) {
    ASSERT_EQ(r.size(), 4u) << text;
    const bool allow = r[0] == "1";
    SCOPED_TRACE(r[1] + (allow ? ", allow-loopback-peers on" : ", allow-loopback-peers off (default)"));
    if (r[1] == "ipproto-tcp-other-port") {
      EXPECT_EQ(routens::N(r[3]), 1) << "connects to the relay at a port the rule does not name";
      continue;
    }
    if (r[1] == "tcp-sport") {
      EXPECT_EQ(routens::N(r[2]), allow ? 1 : 0) << "connections the listener accepted of the peer's relay";
      EXPECT_EQ(routens::N(r[3]), 0) << "connections the listener accepted of the host's relay";
      continue;
    }
    if (allow)
      EXPECT_GT(routens::N(r[2]), 0) << "where the rule sends it to this host";
    else
      EXPECT_EQ(routens::N(r[2]), 0) << "where the rule sends it to this host";
    EXPECT_GT(routens::N(r[3]), 0) << "the same without what the rule matches";
  }
  EXPECT_EQ(runs.size(), 18u) << text;
}

// A rule added after an answer was kept sends the next attempt's datagrams
// and connects by it at once, and its removal too.
TEST(PeerRouteQuestion, ARuleChangeDropsTheKeptAnswers) {
  std::vector<std::vector<std::string>> runs;
  std::string text;
  if (!routens::Runs(routens::RuleChangeChild, &runs, &text)) return;
  for (const auto& r : runs) {
    ASSERT_EQ(r.size(), 9u) << text;
    const bool allow = r[0] == "1";
    SCOPED_TRACE(std::string(allow ? "allow-loopback-peers on" : "allow-loopback-peers off (default)") +
                 ", the rule's attempt " + r[7] + " ms after the first answer");
    EXPECT_GT(routens::N(r[1]), 0) << "checks before the rule";
    EXPECT_EQ(routens::N(r[4]), 1) << "connects before the rule";
    EXPECT_EQ(routens::N(r[2]) > 0, allow) << "checks with the rule: " << r[2];
    EXPECT_EQ(routens::N(r[5]), allow ? 1 : 0) << "connects with the rule";
    EXPECT_GT(routens::N(r[3]), 0) << "checks after the rule's removal";
    EXPECT_EQ(routens::N(r[6]), 1) << "connects after the rule's removal";
    EXPECT_EQ(routens::N(r[8]) > 0, allow) << "checks queued before the rule and sent after it: " << r[8];
  }
  EXPECT_EQ(runs.size(), 2u) << text;
}

// Without the kernel's answer (no socket to ask on, an error that is no
// route verdict, silence) nothing is sent, to this host or elsewhere, and
// the log says why; once the kernel answers, the next attempt asks again.
TEST(PeerRouteQuestion, NoAnswerSendsNothingNowAndAsksAgain) {
  std::vector<std::vector<std::string>> runs;
  std::string text;
  if (!routens::Runs(routens::NoAnswerChild, &runs, &text)) return;
  for (const auto& r : runs) {
    ASSERT_EQ(r.size(), 4u) << text;
    SCOPED_TRACE(r[0]);
    if (r[0] == "logged") {
      EXPECT_GT(routens::N(r[1]), 0) << "no line of the log says why nothing was sent";
      continue;
    }
    EXPECT_EQ(routens::N(r[1]), 0) << "checks to the range a local route gives this host";
    EXPECT_EQ(routens::N(r[2]), 0) << "connects to a relay in that range";
    if (r[0] == "answered" || r[0] == "ports-refused")
      EXPECT_GT(routens::N(r[3]), 0) << "checks elsewhere once the kernel answers";
    else
      EXPECT_EQ(routens::N(r[3]), 0) << "checks elsewhere while the kernel does not answer";
  }
  EXPECT_EQ(runs.size(), routens::kSanitized ? 7u : 8u) << text;
}

// A watch of route changes that failed once (refused at its opening, or
// failing as it is read) is no reason to keep an answer a rule changed
// since: the checks after the rule go by it, and the log said so once.
TEST(PeerRouteQuestion, AWatchThatFailedOnceKeepsNoStaleAnswer) {
  std::vector<std::vector<std::string>> runs;
  std::string text;
  if (!routens::Runs(routens::WatchLostChild, &runs, &text)) return;
  for (const auto& r : runs) {
    ASSERT_EQ(r.size(), 6u) << text;
    SCOPED_TRACE(r[0] + ", the rule's checks " + r[5] + " ms after the first answer");
    EXPECT_GT(routens::N(r[1]), 0) << "checks before the rule (elsewhere)";
    EXPECT_EQ(routens::N(r[2]), 0) << "checks after the rule made the range this host's";
    EXPECT_GT(routens::N(r[3]), 0) << "checks after the rule's removal";
    EXPECT_EQ(routens::N(r[4]), 1) << "lines of the log telling of the failed watch\n" << text;
  }
  EXPECT_EQ(runs.size(), 2u) << text;
}

// The watch of route changes opened again within the question that found
// it failed keeps that question's answer; a question without any watch
// keeps none, so a rule added after it is met by the next question.
TEST(PeerRouteQuestion, AnAnswerIsKeptOnlyWhileAWatchTellsOfChanges) {
  std::vector<std::vector<std::string>> runs;
  std::string text;
  if (!routens::Runs(routens::WatchKeepChild, &runs, &text)) return;
  for (const auto& r : runs) {
    ASSERT_EQ(r.size(), 5u) << text;
    SCOPED_TRACE(r[0]);
    EXPECT_EQ(r[1], "elsewhere") << "the range before the rule";
    EXPECT_GE(routens::N(r[3]), 1) << "questions of the first ask: the failed watch's answers are not used";
    if (r[0] == "read-fails" || r[0] == "open-refused-once") {
      EXPECT_EQ(r[2], "elsewhere");
      EXPECT_EQ(routens::N(r[4]), 0) << "the watch opened again within the first question: its answer is kept";
    } else {
      EXPECT_EQ(r[2], "here") << "the rule added after the first question is met (no answer of before)";
    }
  }
  EXPECT_EQ(runs.size(), 4u) << text;
}

// The subnet-router anycast address and a link-local address given with
// its zone are this host's; an address on the link no interface holds is
// not, nor one held on one link named with another link's zone.
TEST(PeerRouteQuestion, AnycastAndScopedAddressesAreThisHosts) {
  std::vector<std::vector<std::string>> runs;
  std::string text;
  if (!routens::Runs(routens::ScopedChild, &runs, &text)) return;
  for (const auto& r : runs) {
    ASSERT_EQ(r.size(), 2u) << text;
    const bool held = r[0].rfind("not-held", 0) != 0;
    EXPECT_EQ(r[1] == "1", held) << r[0];
  }
  EXPECT_EQ(runs.size(), 10u) << text;
}

// An address routed nowhere (a blackhole, unreachable, prohibit or throw
// route, or none) is kept as that answer for its second: the attempt's
// checks ask once, and fifty more checks ask nothing and open no socket.
TEST(PeerRouteQuestion, AnAnswerRoutedNowhereIsKept) {
  std::vector<std::vector<std::string>> runs;
  std::string text;
  if (!routens::Runs(routens::NowhereChild, &runs, &text)) return;
  for (const auto& r : runs) {
    ASSERT_EQ(r.size(), 5u) << text;
    SCOPED_TRACE(r[0]);
    EXPECT_GT(routens::N(r[1]), 0) << "checks to an address routed nowhere (-1: a later check refused)";
    EXPECT_GE(routens::N(r[2]), 1) << "questions of the attempt";
    EXPECT_EQ(routens::N(r[3]), 0) << "questions of the later checks";
    EXPECT_EQ(routens::N(r[4]), 0) << "sockets opened for the later checks";
  }
  EXPECT_EQ(runs.size(), 5u) << text;
}

// ---- a TURN message as the host hands it to the engine -------------------

// What the engine thread does on a call, seen from the test's thread: every
// TCP connect ("ip:port" -> count, refused at the call), every datagram
// (swallowed), and the refusals told to the host ("host:port" of each
// CONNECT_FAILED with EACCES). Installed before the engine starts, removed
// after it ended.
struct EngineSight {
  EngineSight() {
    zelrtc_engine_tcp_set_connect_filter(&EngineSight::OnConnect, this);
    zelrtc_engine_udp_set_send_filter([](const EngineUdp*, const struct sa*, unsigned, void*) { return false; },
                                      nullptr);
  }
  ~EngineSight() {
    zelrtc_engine_tcp_set_connect_filter(nullptr, nullptr);
    zelrtc_engine_udp_set_send_filter(nullptr, nullptr);
  }
  static bool OnConnect(const struct sa* to, void* arg) {
    EngineSight* s = static_cast<EngineSight*>(arg);
    std::lock_guard<std::mutex> g(s->lock);
    s->dialled[Text(to)]++;
    return false;
  }
  static void OnEvent(void*, int event, int code, const unsigned char* data, unsigned length, void* user) {
    if (event != ZELRTC_EVENT_CONNECT_FAILED || code != (0x30000 | EACCES)) return;
    EngineSight* s = static_cast<EngineSight*>(user);
    std::lock_guard<std::mutex> g(s->lock);
    s->told.emplace_back(reinterpret_cast<const char*>(data), length);
  }
  int To(const std::string& target) {
    std::lock_guard<std::mutex> g(lock);
    auto it = dialled.find(target);
    return it == dialled.end() ? 0 : it->second;
  }
  std::string Seen() {
    std::lock_guard<std::mutex> g(lock);
    std::string t = "dialled:" + Listed(dialled) + "; told:";
    for (const std::string& r : told) t += " " + r;
    return t;
  }
  std::mutex lock;
  std::map<std::string, int> dialled;
  std::vector<std::string> told;
  void* call = nullptr;  // the call the peer's offer made (engine thread)
};

// Runs fn on the engine thread after everything queued before it; false
// when the engine did not get to it within 10 s.
bool OnEngine(std::function<void()> fn) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ran = done->get_future();
  if (RtcConnectionManager::Instance()->RunOnEngine([fn, done] {
        fn();
        done->set_value();
      }) != 0)
    return false;
  return ran.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

const char kOfferRelay[] = "198.51.100.9";  // the relay of the peer's offer
const uint16_t kOfferRelayPort = 7010;

const char* ScratchDir() {
  const char* t = std::getenv("TMPDIR");
  return t && *t == '/' ? t : "/tmp";
}

namespace turnchild {

// One call of this host's engine, started in a process of its own (the
// engine's start and end are the process's, not the suite's): the peer's
// offer makes the call, its checks reach the peer (the call goes on P2P),
// then the host hands over the peer's TURN message naming a relay on
// loopback (port) and the outside one. Says "run ON_P2P LOOPBACK OUTSIDE
// TOLD", TOLD the refusals told to the host separated by commas, or "fail
// WHAT".
void Run(int out, bool allow, uint16_t port) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  Config::Instance().ResetForTests();
  ZELRTC_SetProperties(2, ScratchDir());
  ZELRTC_SetProperties(0, "me");
  ZELRTC_SetProperties(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, allow ? "1" : "0");
  EngineSight sight;
  if (ZELRTC_Startup(
          nullptr, [](int, const char*, int, void*) {}, nullptr, 0, 0) != 0) {
    say("fail the engine did not start");
    return;
  }
  // The peer's offer is answered by a call of this host; the relay it
  // names is dialled (and refused by the sight, so the call has none).
  if (ZELRTC_Init(
          [](const char*, const char*, void* user) {
            EngineSight* s = static_cast<EngineSight*>(user);
            s->call = ZELRTC_AnswerPeer(&EngineSight::OnEvent, nullptr, s, nullptr, 0);
            return s->call;
          },
          [](unsigned char, const char*, unsigned, const char*, const char*, void*) {}, nullptr, nullptr,
          &sight) != 0) {
    say("fail the engine's signalling did not start");
    ZELRTC_Cleanup();
    return;
  }
  const std::string offer = Offer(RelayEntry(kOfferRelay, kOfferRelayPort));
  ZELRTC_ParseOffer(nullptr, offer.data(), int(offer.size()), "", 0);
  void* h = nullptr;
  bool onP2P = false;
  const bool ran = OnEngine([&sight, &h, &onP2P] {
    h = sight.call;
    RtcConnection* c = RtcConnectionManager::Instance()->FindConnection(h);
    if (!c) return;
    c->PostFsmEvent(3);  // its checks reached the peer
    onP2P = c->IsUsingP2P();
  });
  if (!ran || !h) {
    say(std::string("fail ") + (ran ? "the offer made no call; " : "the engine ran nothing queued; ") + sight.Seen());
    ZELRTC_Cleanup();
    return;
  }
  const std::string turn = Turn(RelayEntry("127.0.0.1", port) + "," + RelayEntry(kOutside, kOutsidePort));
  ZELRTC_ParseTURN(h, turn.data(), int(turn.size()), 0);
  if (!OnEngine([] {})) {
    say("fail the engine did not run the TURN message; " + sight.Seen());
    ZELRTC_Cleanup();
    return;
  }
  std::string told;
  {
    std::lock_guard<std::mutex> g(sight.lock);
    for (const std::string& t : sight.told) told += (told.empty() ? "" : ",") + t;
  }
  say("run " + std::to_string(onP2P) + " " + std::to_string(sight.To("127.0.0.1:" + std::to_string(port))) + " " +
      std::to_string(sight.To(std::string(kOutside) + ":" + std::to_string(kOutsidePort))) + " " +
      (told.empty() ? "-" : told));
  ZELRTC_DisconnectPeer(h);
  ZELRTC_Cleanup();
}

}  // namespace turnchild

// A call of the peer "you" that runs on P2P without a relay (the one of
// the peer's offer could not be reached) gets the peer's TURN message
// through ZELRTC_ParseTURN, as the host hands over what the peer sent: its
// relay on loopback is dialled only with allow-loopback-peers on (off, the
// host is told of the refusal), the outside relay beside it either way.
TEST(PeerTurnMessage, ItsRelaysAreThePeersWhereverTheHostHandsItOver) {
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow ? "allow-loopback-peers on" : "allow-loopback-peers off (default)");
    const uint16_t port = allow ? 7402 : 7401;
    const nschild::Report report =
        nschild::Run([allow, port](int out) { turnchild::Run(out, allow, port); }, std::chrono::seconds(60));
    ASSERT_TRUE(report.ended) << "the engine's process did not end in 60 s; it said: " << report.text;
    EXPECT_TRUE(report.exitedCleanly()) << report.text;
    std::istringstream in(report.text);
    std::string word, told;
    int onP2P = -1, loopback = -1, outside = -1;
    in >> word >> onP2P >> loopback >> outside >> told;
    ASSERT_EQ(word, "run") << report.text;
    EXPECT_EQ(onP2P, 1) << "the call is not on P2P; " << report.text;
    // (A relay dialled may be dialled again: the call retries those it
    // could not reach.)
    if (allow)
      EXPECT_GE(loopback, 1) << "connects to the TURN message's relay on loopback; " << report.text;
    else
      EXPECT_EQ(loopback, 0) << "connects to the TURN message's relay on loopback; " << report.text;
    EXPECT_GE(outside, 1) << "connects to the outside relay beside it; " << report.text;
    EXPECT_EQ(told, allow ? "-" : "127.0.0.1:" + std::to_string(port)) << "the refusals told to the host";
  }
}

}  // namespace
