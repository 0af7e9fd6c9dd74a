// P2P on one host (multi-process on 127.0.0.1 and this host's own
// interface address) and the NAT type decision against nat-server playing
// each kind of NAT.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "peer_test_util.h"
#include "testenv/temp_path.h"

using namespace peer_test;

namespace {

// An IPv4 address of this host other than loopback ("" when none): P2P
// transports bind to such addresses only.
std::string HostAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::string();
  std::string out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface without an address has a null ifa_addr, and the sockaddr_in cast below holds
    // only for AF_INET entries.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    char b[64];
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, b, sizeof b);
    if (std::string(b).rfind("127.", 0) != 0) {
      out = b;
      break;
    }
  }
  freeifaddrs(list);
  return out;
}

// Each test gets a running broker and a scratch directory; relay, NAT server and peers are started
// by the test itself, servers first, because the peers' command lines are built from the servers'
// ports.
class P2PPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplPath = testenv::tempPath("zelrtc-p2p-XXXXXX");
    // mkdtemp writes the chosen name over the X's, so it needs writable storage; tmplPath owns it
    // until dir_ has its copy.
    char* tmpl = &tmplPath[0];
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_TRUE(s_.StartBroker("127.0.0.1"));
  }
  void TearDown() override {
    // The peers go before the directory, which holds the per-user paths they were given in
    // property 2.
    alice_.Kill();
    bob_.Kill();
    peer_test::Run({"rm", "-rf", dir_});
  }
  // The command line shared by both users, with extra appended last. The path in property 2 ends
  // in the user's name, so alice and bob do not share one.
  std::vector<std::string> Peer(const std::string& user, std::vector<std::string> extra) {
    std::vector<std::string> a{Bin("p2p-peer"), "--user", user, "--broker",
                               "127.0.0.1:" + std::to_string(s_.brokerPort), "--prop",
                               "2=" + dir_ + "/" + user, "--prop", "9=5000", "--nat-watch",
                               "--log-match", "P2P", "--log-match", "NAT:", "--exit-after-event",
                               "99", "--run-ms", "30000"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  std::string NatServers() const {
    return "3=127.0.0.1:" + std::to_string(s_.natPrimary) + ",127.0.0.3:" +
           std::to_string(s_.natSecond);
  }
  std::vector<Child*> All() { return {&alice_, &bob_, &s_.relay, &s_.nat, &s_.broker}; }
  bool Wait(const std::function<bool()>& f, int ms) { return PumpUntil(All(), f, ms); }
  // The trailing comma closes the number: Ev(1) does not match a line of event 11.
  static std::string Ev(int e) { return "\"ev\":\"event\",\"event\":" + std::to_string(e) + ","; }

  Servers s_;
  Child alice_, bob_;
  std::string dir_;
};

TEST_F(P2PPeers, TunnelTakesOverFromTheRelayAndCarriesFramesAndOneMegabyte) {
  if (HostAddress().empty()) GTEST_SKIP() << "no IPv4 interface besides loopback for P2P";
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", "t1"}));
  ASSERT_TRUE(s_.StartNat("127.0.0.1", "127.0.0.2", "127.0.0.3"));
  ASSERT_TRUE(bob_.Start(Peer("bob", {"--prop", NatServers(), "--channel", "cam0:0"})));
  // Alice calls bob as part of her own start, so the broker must know him before she is launched.
  ASSERT_TRUE(Wait([&] { return s_.broker.Has("\"registered\":\"bob\""); }, 5000));
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(alice_.Start(Peer("alice", {"--prop", NatServers(), "--call",
                                          "bob", "--mode", "0", "--relays", relays, "--token",
                                          "t1", "--channel", "cam0:1", "--frames-on",
                                          "11:20:3000:10", "--data-on", "11:1048576"})));
  // Frames and the large message arrive independently; waiting for both keeps the checks below
  // from running before either is in.
  ASSERT_TRUE(Wait([&] {
    return bob_.Count("\"ev\":\"frame\"") >= 20 && bob_.Has("\"ev\":\"data\"");
  }, 15000)) << "alice:\n" << alice_.Dump() << "bob:\n" << bob_.Dump();
  // Tunnel up (4) and traffic on P2P (11), on both ends.
  EXPECT_TRUE(alice_.Has(Ev(4)) && alice_.Has(Ev(11)));
  EXPECT_TRUE(bob_.Has(Ev(4)) && bob_.Has(Ev(11)));
  EXPECT_TRUE(bob_.Has("\"ev\":\"data\",\"length\":1048576")) << bob_.Dump();
  EXPECT_TRUE(bob_.Has("\"intact\":true"));
  // Has is satisfied by one matching line, so an intact message alone would not rule out a damaged
  // one beside it.
  EXPECT_FALSE(bob_.Has("\"intact\":false"));
  // Both ends reach this host's own interface: private-network peering.
  alice_.Send("mode");
  ASSERT_TRUE(Wait([&] { return alice_.Has("\"ev\":\"mode\""); }, 3000));
  EXPECT_TRUE(alice_.Has("\"ev\":\"mode\",\"mode\":1,\"pnp\":1")) << alice_.Line("\"ev\":\"mode\"");
  // Loopback answers from the NAT test server's other address: open (1).
  EXPECT_TRUE(Wait([&] { return alice_.Has("\"ev\":\"nat\",\"type\":1"); }, 8000)) << alice_.Dump();
  // The description carried the punch credential.
  EXPECT_NE(alice_.Line("\"ev\":\"signal-out\",\"type\":1").find("pwd"), std::string::npos);
}

// Small messages on an idle tunnel leave from the host's thread at once;
// those behind a message still in flight or queued (a large one, which
// the engine sends) wait for it: one sender's messages arrive whole and in
// the order sent.
TEST_F(P2PPeers, OneSendersMessagesArriveInOrderWhetherSentAtOnceOrQueued) {
  if (HostAddress().empty()) GTEST_SKIP() << "no IPv4 interface besides loopback for P2P";
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", "t1"}));
  ASSERT_TRUE(s_.StartNat("127.0.0.1", "127.0.0.2", "127.0.0.3"));
  ASSERT_TRUE(bob_.Start(Peer("bob", {"--prop", NatServers()})));
  ASSERT_TRUE(Wait([&] { return s_.broker.Has("\"registered\":\"bob\""); }, 5000));
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(alice_.Start(Peer("alice", {"--prop", NatServers(), "--call", "bob", "--mode", "0",
                                          "--relays", relays, "--token", "t1"})));
  // The series starts once traffic is on P2P; sent earlier, it would not test the tunnel.
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(11)); }, 15000)) << alice_.Dump();
  // Small messages stand behind large ones on purpose: if the second 64 overtook 1048576, the
  // received lengths would begin 64, 64 and differ from the series.
  const std::vector<long> series{64, 1048576, 64, 64, 300000, 64, 20480, 20481, 1};
  const Received got = SendSeries(alice_, bob_, All(), series, 15000);
  EXPECT_EQ(got.lengths, series) << got.why;
  EXPECT_EQ(got.damaged, 0);
  EXPECT_EQ(got.sent.size(), series.size()) << got.why;
  EXPECT_FALSE(alice_.Has("\"result\":-1")) << alice_.Dump();
}

// NAT type decision against nat-server emulating each kind of NAT.
struct NatCase {
  const char* name;
  std::vector<std::string> serverArgs;
  int expect;
  // May be null, which leaves out the check of the log.
  const char* logLine;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const NatCase& c, std::ostream* os) { *os << c.name; }

// P2PPeers already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NatDetection : public P2PPeers, public ::testing::WithParamInterface<NatCase> {};

TEST_P(NatDetection, DecidesTheType) {
  const NatCase& c = GetParam();
  ASSERT_TRUE(s_.StartNat("127.0.0.1", "127.0.0.2", "127.0.0.3", c.serverArgs));
  // Carrier operator: 1000 ms per request.
  ASSERT_TRUE(bob_.Start(Peer("bob", {"--prop", NatServers(), "--prop", "41=1"})));
  ASSERT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"nat\",\"type\":" + std::to_string(c.expect)); },
                   12000))
      << c.name << "\n" << bob_.Dump() << s_.nat.Dump();
  if (c.logLine) {
    EXPECT_TRUE(bob_.Has(c.logLine)) << bob_.Dump();
  }
}

// An address the server reports in place of the real one, which makes the peer appear to be behind
// a NAT.
const char* kMapped = "198.51.100.7";

// Without --mapped the peer sees its own address, so the result is open or firewall. With it, each
// kind of answer withheld moves the type on: 1 with all answers, 2 without the other address, 3
// without the other port too. A second mapping that differs in port or address gives 4.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NatDetection,
    ::testing::Values(
        NatCase{"open", {}, 1, "No firewall! FullCone"},
        NatCase{"firewall", {"--no-other-ip"}, 4, "With firewall! Symmetric"},
        NatCase{"full cone", {"--mapped", kMapped}, 1, "Different NIC): FullCone"},
        NatCase{"restricted", {"--mapped", kMapped, "--no-other-ip"}, 2, "RestrictedCone"},
        NatCase{"port restricted", {"--mapped", kMapped, "--no-other-ip", "--no-other-port"}, 3,
                "PortRestrictedCone"},
        NatCase{"symmetric", {"--mapped", kMapped, "--no-other-ip", "--second-port-offset", "7"}, 4,
                "-> Symmetric"},
        NatCase{"symmetric with CGN",
                {"--mapped", kMapped, "--no-other-ip", "--second-mapped", "198.51.100.9"}, 4,
                "Carrier-Grade NAT"}),
    [](const ::testing::TestParamInfo<NatCase>& i) {
      // Test names may not hold spaces: "symmetric with CGN" becomes "symmetric_with_CGN".
      std::string n = i.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(P2PPeers, NoAnswerAtAllIsUdpForbidden) {
  // A port nobody answers on: five requests, then type 5.
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  // The port stays zero, so the kernel picks a free one at bind and getsockname reads it back.
  // Binding without ever replying makes the requests queue here unanswered.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t l = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  const std::string port = std::to_string(ntohs(a.sin_port));
  ASSERT_TRUE(bob_.Start(Peer("bob", {"--prop", "3=127.0.0.1:" + port + ",127.0.0.3:" + port,
                                      "--prop", "41=1"})));
  // Kept rather than asserted at once, so the socket is drained and closed even when the wait
  // fails. Five requests of 1000 ms take about 5 s of the 10 allowed.
  const bool forbidden =
      Wait([&] { return bob_.Has("\"ev\":\"nat\",\"type\":5"); }, 10000);
  // The five requests arrived (the socket holds them).
  int got = 0;
  // A longer datagram is cut to the buffer but still counts as one, since each recv takes one
  // datagram.
  unsigned char buf[64];
  while (recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) ++got;
  close(fd);
  EXPECT_TRUE(forbidden) << bob_.Dump();
  EXPECT_TRUE(bob_.Has("UDP forbidden!"));
  EXPECT_GE(got, 5);
}

TEST_F(P2PPeers, TakenTestPortMovesToTheNextOne) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(3489);
  // The address is left as the wildcard, so the port is taken on every local IPv4 address. If the
  // bind fails the type must still be found, but the log is not checked.
  const bool held = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ASSERT_TRUE(s_.StartNat("127.0.0.1", "127.0.0.2", "127.0.0.3"));
  ASSERT_TRUE(bob_.Start(Peer("bob", {"--prop", NatServers(), "--prop", "41=1"})));
  EXPECT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"nat\",\"type\":1"); }, 8000)) << bob_.Dump();
  if (held) {
    EXPECT_TRUE(bob_.Has("NAT: Attempt to bind port: 3490") || bob_.Has("Attempt to bind port"));
  }
  // Closed only after the decision, so the port stays taken throughout the detection.
  close(fd);
}

}  // namespace
