// Peer connections through real NATs: network namespaces for two private
// networks behind NAT routers (nftables masquerade as a port-restricted
// cone, "fully-random" as symmetric, static rules as a full cone) and a
// public network with the relay, the NAT test and traversal server and the
// signalling broker. Loss is made with nftables rules in a router.
//
//   a (192.168.10.2) -- natA (192.168.10.1 | 203.0.113.10) --+
//                                                             br0 in pub: 203.0.113.1/.2/.3
//   b (192.168.20.2) -- natB (192.168.20.1 | 203.0.113.20) --+
//
// Routers drop new UDP flows addressed to themselves, as NAT boxes do.
//
// Needs root with ip(8) and nft(8); skipped otherwise. Every namespace is
// removed at the end of its test (with the processes in it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "peer_test_util.h"
#include "testenv/temp_path.h"

using namespace peer_test;

namespace {

// kSymmetricPool is a symmetric NAT that maps from a pool of ten ports: its
// mappings lie around the port the NAT test saw, where port prediction
// probes first, so the test does not hang on the chance of a random sample
// meeting a random mapping somewhere in 64,511 ports. What goes to the NAT
// test's second server is mapped from a pool of its own, so the test always
// sees two mappings (two draws from one pool of ten would match one time in
// ten, and the NAT be taken for a cone). kSymmetric maps what goes to that
// server from its own part of the port range for the same reason (two random
// draws over the whole range met once in a sanitizer run).
enum Kind { kPortRestricted, kSymmetric, kFullCone, kSymmetricPool };

const char* kPubA = "203.0.113.10";
const char* kPubB = "203.0.113.20";

class NatLab : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!NamespacesAvailable(why)) GTEST_SKIP() << why;
    lab_.reset(new NetLab(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::string tmplPath = testenv::tempPath("zelrtc-nat-XXXXXX");
    char* tmpl = &tmplPath[0];
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    alice_.Kill();
    bob_.Kill();
    for (Child* c : {&s_.relay, &s_.nat, &s_.broker}) c->Kill();
    lab_.reset();
    if (!dir_.empty()) peer_test::Run({"rm", "-rf", dir_});
  }

  // New UDP flows that end at the router itself are dropped before
  // conntrack keeps them: an unsolicited packet of the peer must not hold the
  // port the next outgoing mapping wants (Linux would then pick another
  // port, which no cone NAT does).
  static std::string NatRules(Kind k, const std::string& pubDev, const std::string& pub,
                              const std::string& host) {
    const std::string guard =
        "table inet zguard {\n chain in { type filter hook input priority 0; policy accept;\n"
        "  iifname \"" + pubDev + "\" meta l4proto udp ct state new drop\n }\n}\n";
    return guard + NatTable(k, pubDev, pub, host);
  }
  static std::string NatTable(Kind k, const std::string& pubDev, const std::string& pub,
                              const std::string& host) {
    if (k == kFullCone)
      return "table ip nat {\n"
             " chain pre { type nat hook prerouting priority dstnat; policy accept;\n"
             "  iifname \"" + pubDev + "\" ip daddr " + pub + " udp dport 1024-65535 dnat to " + host + "\n }\n"
             " chain post { type nat hook postrouting priority srcnat; policy accept;\n"
             "  oifname \"" + pubDev + "\" snat to " + pub + "\n }\n}\n";
    return std::string("table ip nat {\n chain post { type nat hook postrouting priority srcnat; policy accept;\n") +
           (k == kSymmetricPool
                ? "  oifname \"" + pubDev + "\" ip daddr 203.0.113.3 meta l4proto udp masquerade to :31000-31009 fully-random\n"
                  "  oifname \"" + pubDev + "\" meta l4proto udp masquerade to :30000-30009 fully-random\n"
            : k == kSymmetric
                ? "  oifname \"" + pubDev + "\" ip daddr 203.0.113.3 meta l4proto udp masquerade to :1024-29999 fully-random\n"
                  "  oifname \"" + pubDev + "\" meta l4proto udp masquerade to :30000-65535 fully-random\n"
                : std::string()) +
           "  oifname \"" + pubDev + "\" masquerade" + (k != kPortRestricted ? " fully-random" : "") +
           "\n }\n}\n";
  }

  bool Build(Kind ka, Kind kb) {
    NetLab& l = *lab_;
    pub_ = l.AddNamespace("pub");
    natA_ = l.AddNamespace("na");
    natB_ = l.AddNamespace("nb");
    a_ = l.AddNamespace("a");
    b_ = l.AddNamespace("b");
    if (pub_.empty() || natA_.empty() || natB_.empty() || a_.empty() || b_.empty()) return false;
    if (Ip(pub_, {"link", "add", "br0", "type", "bridge"}) != 0) return false;
    Ip(pub_, {"link", "set", "br0", "up"});
    for (const char* addr : {"203.0.113.1/24", "203.0.113.2/24", "203.0.113.3/24"})
      if (!l.AddAddress(pub_, "br0", addr)) return false;
    if (!l.Link(natA_, std::string(kPubA) + "/24", pub_, "")) return false;
    const std::string pubDevA = l.lastA;
    Ip(pub_, {"link", "set", l.lastB, "master", "br0"});
    if (!l.Link(natB_, std::string(kPubB) + "/24", pub_, "")) return false;
    const std::string pubDevB = l.lastA;
    Ip(pub_, {"link", "set", l.lastB, "master", "br0"});
    if (!l.Link(a_, "192.168.10.2/24", natA_, "192.168.10.1/24")) return false;
    if (!l.Link(b_, "192.168.20.2/24", natB_, "192.168.20.1/24")) return false;
    if (!l.Route(a_, "192.168.10.1") || !l.Route(b_, "192.168.20.1")) return false;
    if (!l.Forwarding(natA_) || !l.Forwarding(natB_)) return false;
    if (Nft(natA_, NatRules(ka, pubDevA, kPubA, "192.168.10.2")) != 0) return false;
    if (Nft(natB_, NatRules(kb, pubDevB, kPubB, "192.168.20.2")) != 0) return false;
    s_.ns = pub_;
    return s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "203.0.113.1", {"--token", "t1"}) &&
           s_.StartNat("203.0.113.1", "203.0.113.2", "203.0.113.3") &&
           s_.StartBroker("203.0.113.1");
  }

  // Drops UDP between the two public router addresses (both ways) with a
  // probability in percent; 100 blocks the P2P path.
  bool Impair(int percent) {
    const std::string cond = percent >= 100 ? "" : " numgen random mod 100 < " + std::to_string(percent);
    const std::string rules =
        "table inet zimpair {\n chain impair { type filter hook forward priority 0; policy accept;\n"
        "  meta l4proto udp ip saddr " + std::string(kPubA) + cond + " drop\n"
        "  meta l4proto udp ip daddr " + std::string(kPubA) + cond + " drop\n }\n}\n";
    return Nft(natB_, rules) == 0;
  }
  bool Unimpair() { return Nft(natB_, "delete table inet zimpair\n") == 0; }

  std::vector<std::string> Peer(const std::string& user, std::vector<std::string> extra) {
    std::vector<std::string> a{Bin("p2p-peer"), "--user", user, "--broker",
                               "203.0.113.1:" + std::to_string(s_.brokerPort), "--prop",
                               "2=" + dir_ + "/" + user, "--prop",
                               "3=203.0.113.1:" + std::to_string(s_.natPrimary) + ",203.0.113.3:" +
                                   std::to_string(s_.natSecond),
                               "--prop", "41=1", "--prop", "9=8000",
                               // allow-loopback-peers off, the library's default (p2p-peer
                               // turns it on for peers on one host): these are behind NATs.
                               "--prop", "56=0", "--nat-watch", "--log-match",
                               "P2P", "--log-match", "NAT:", "--exit-after-event", "99",
                               "--run-ms", "40000"};
    if (getenv("PEER_TEST_DEBUG")) a.insert(a.end(), {"--prop", "1=debug"});
    a.insert(a.end(), extra.begin(), extra.end());
    return InNamespace(user == "alice" ? a_ : b_, a);
  }
  bool StartBob(std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--channel", "cam0:0"});
    return bob_.Start(Peer("bob", extra)) &&
           Wait([&] { return s_.broker.Has("\"registered\":\"bob\"") && bob_.Has("\"ev\":\"nat\",\"type\":") &&
                             NatKnown(bob_); }, 10000);
  }
  bool StartAlice(std::vector<std::string> extra = {}) {
    std::vector<std::string> a{"--call", "bob", "--mode", "0", "--relays",
                               "203.0.113.1:" + std::to_string(s_.relayTcp) + ":1", "--token", "t1",
                               "--channel", "cam0:1", "--call-after-nat", "10000"};
    a.insert(a.end(), extra.begin(), extra.end());
    return alice_.Start(Peer("alice", a));
  }
  static bool NatKnown(const Child& c) {
    for (int t = 1; t <= 4; ++t)
      if (c.Has("\"ev\":\"nat\",\"type\":" + std::to_string(t))) return true;
    return false;
  }
  std::vector<Child*> All() { return {&alice_, &bob_, &s_.relay, &s_.nat, &s_.broker}; }
  bool Wait(const std::function<bool()>& f, int ms) { return PumpUntil(All(), f, ms); }
  static std::string Ev(int e) { return "\"ev\":\"event\",\"event\":" + std::to_string(e) + ","; }
  static std::string Nat(int t) { return "\"ev\":\"nat\",\"type\":" + std::to_string(t); }

  std::unique_ptr<NetLab> lab_;
  std::string pub_, natA_, natB_, a_, b_, dir_;
  Servers s_;
  Child alice_, bob_;
};

struct KindCase {
  const char* name;
  Kind a, b;
  int natA, natB;
  bool p2p;
  std::vector<std::string> aliceExtra, bobExtra;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class NatKinds : public NatLab, public ::testing::WithParamInterface<KindCase> {};

TEST_P(NatKinds, TypeDetectedAndTunnelAsTheTypesAllow) {
  const KindCase& c = GetParam();
  ASSERT_TRUE(Build(c.a, c.b));
  ASSERT_TRUE(StartBob(c.bobExtra)) << bob_.Dump();
  ASSERT_TRUE(StartAlice(c.aliceExtra));
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(1)) && NatKnown(alice_); }, 15000)) << alice_.Dump();
  EXPECT_TRUE(alice_.Has(Nat(c.natA))) << alice_.Dump();
  EXPECT_TRUE(bob_.Has(Nat(c.natB))) << bob_.Dump();
  if (c.p2p) {
    ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(11)) && bob_.Has(Ev(11)); }, 20000))
        << "alice:\n" << alice_.Dump() << "bob:\n" << bob_.Dump();
    alice_.Send("mode");
    ASSERT_TRUE(Wait([&] { return alice_.Has("\"ev\":\"mode\""); }, 3000));
    // Across the public network: not private-network peering.
    EXPECT_TRUE(alice_.Has("\"ev\":\"mode\",\"mode\":1,\"pnp\":0")) << alice_.Line("\"ev\":\"mode\"");
  } else {
    // Both symmetric: the first pass gives P2P up; the relay carries on.
    ASSERT_TRUE(Wait([&] { return alice_.Has("Retry P2P hole punch times"); }, 10000))
        << alice_.Dump();
    EXPECT_FALSE(alice_.Has(Ev(4)));
  }
  alice_.Send("data 4000");
  EXPECT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"data\",\"length\":4000"); }, 8000))
      << bob_.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Nat, NatKinds,
    ::testing::Values(
        KindCase{"port_restricted_both", kPortRestricted, kPortRestricted, 3, 3, true, {}, {}},
        KindCase{"full_cone_both", kFullCone, kFullCone, 1, 1, true, {}, {}},
        KindCase{"full_cone_and_port_restricted", kFullCone, kPortRestricted, 1, 3, true, {}, {}},
        KindCase{"symmetric_both", kSymmetric, kSymmetric, 4, 4, false, {}, {}},
        // Port prediction: the cone side probes the ports around the one the
        // symmetric side's NAT test saw, then a sample of the rest; the
        // symmetric side opens several mappings.
        KindCase{"port_restricted_and_symmetric", kPortRestricted, kSymmetricPool, 3, 4, true,
                 {}, {"--prop", "40=8"}}),
    [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

TEST_F(NatLab, LostTunnelFallsBackToTheRelay) {
  ASSERT_TRUE(Build(kPortRestricted, kPortRestricted));
  ASSERT_TRUE(StartBob({"--prop", "11=1500"}));
  ASSERT_TRUE(StartAlice({"--prop", "11=1500"}));
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(11)) && bob_.Has(Ev(11)); }, 15000))
      << alice_.Dump() << bob_.Dump();
  const int p2pAt = alice_.Find(Ev(11));
  ASSERT_TRUE(Impair(100));
  // Silent tunnel: deleted after the P2P data time-out, traffic to the relay.
  ASSERT_TRUE(Wait([&] { return alice_.Find(Ev(12), p2pAt) > p2pAt; }, 8000)) << alice_.Dump();
  // The peer logs the switch after it reported the event, in a write of its
  // own: the line may not have been read yet.
  EXPECT_TRUE(Wait([&] { return alice_.Has("Switch to the Relay line") || bob_.Has("Switch to the Relay line"); },
                   3000))
      << "alice:\n" << alice_.Dump() << "bob:\n" << bob_.Dump();
  alice_.Send("mode");
  ASSERT_TRUE(Wait([&] { return alice_.Has("\"ev\":\"mode\""); }, 3000)) << alice_.Dump();
  EXPECT_TRUE(alice_.Has("\"ev\":\"mode\",\"mode\":2")) << alice_.Line("\"ev\":\"mode\"");
  alice_.Send("data 2500");
  EXPECT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"data\",\"length\":2500"); }, 8000))
      << bob_.Dump();
}

TEST_F(NatLab, ForgedPunchRequestIsRefused) {
  // bob behind a full cone (reachable from anywhere); the P2P path between
  // the two routers is blocked, so only the forger reaches bob's transport.
  ASSERT_TRUE(Build(kPortRestricted, kFullCone));
  ASSERT_TRUE(Impair(100));
  ASSERT_TRUE(StartBob());
  ASSERT_TRUE(StartAlice());
  ASSERT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"signal-out\",\"type\":2"); }, 15000))
      << bob_.Dump();
  // bob's credential and relay id from his answer; his public candidate
  // from the latest description or candidates message (bob's transports are
  // renewed while the attempt runs).
  const std::string answer = bob_.Line("\"ev\":\"signal-out\",\"type\":2");
  auto after = [](const std::string& line, const std::string& key, char end) {
    const size_t p = line.find(key);
    if (p == std::string::npos) return std::string();
    const size_t s = p + key.size();
    return line.substr(s, line.find(end, s) - s);
  };
  const std::string wanKey = std::string("\\\"ip\\\":\\\"") + kPubB + "\\\",\\\"port\\\":";
  auto target = [&]() {
    for (size_t i = bob_.lines.size(); i-- > 0;) {
      const std::string& l = bob_.lines[i];
      if (l.find("\"ev\":\"signal-out\"") == std::string::npos) continue;
      const std::string port = after(l, wanKey, ',');
      if (!port.empty()) return std::string(kPubB) + ":" + port;
    }
    return std::string();
  };
  const std::string pwd = after(answer, "\\\"pwd\\\":\\\"", '\\');
  const std::string calledId = after(answer, "\"called_relay_id\":\"", '"');
  ASSERT_FALSE(target().empty()) << answer;
  ASSERT_FALSE(pwd.empty()) << answer;
  ASSERT_FALSE(calledId.empty()) << answer;
  auto forge = [&](const std::vector<std::string>& extra) {
    Child forger;
    bob_.Pump(0);
    std::vector<std::string> args{Bin("p2p-forge"), "--to", target(), "--relay-id", calledId,
                                  "--wait-ms", "400"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!forger.Start(InNamespace(pub_, args))) return std::string("not started");
    PumpUntil({&forger, &bob_}, [&] { return forger.Has("answered"); }, 5000);
    return forger.Line("answered");
  };
  // No credential, then a wrong one: refused, nothing answered.
  EXPECT_NE(forge({}).find("\"answered\":false"), std::string::npos);
  EXPECT_NE(forge({"--key", "not-the-credential"}).find("\"answered\":false"), std::string::npos);
  EXPECT_TRUE(Wait([&] { return bob_.Count("Hole punching request from 203.0.113.1") >= 2; }, 3000))
      << bob_.Dump();
  EXPECT_TRUE(bob_.Has("refused (credential)"));
  EXPECT_FALSE(bob_.Has("Add prflx candidate 203.0.113.1"));
  EXPECT_FALSE(bob_.Has(Ev(4)));
  // With the credential of the description the same request is taken: the
  // check is what refused the others.
  const std::string taken = forge({"--key", pwd});
  EXPECT_NE(taken.find("\"answered\":true"), std::string::npos) << taken << bob_.Dump();
  // A request meant for another address is refused although its MAC holds.
  EXPECT_NE(forge({"--key", pwd, "--target", "198.51.100.7:4000"}).find("\"answered\":false"),
            std::string::npos);
  // A captured request replayed from another port: the first copy is
  // answered, the replay refused; and answering a request declares no
  // tunnel: bob's own request to the forger went unanswered.
  const std::string replayed = forge({"--key", pwd, "--replay", "1"});
  EXPECT_NE(replayed.find("\"answered\":true,\"replayAnswered\":false"), std::string::npos)
      << replayed;
  EXPECT_TRUE(Wait([&] { return bob_.Has("refused (replayed)"); }, 3000)) << bob_.Dump();
  bob_.Pump(200);
  EXPECT_FALSE(bob_.Has("P2P tunnel successfully connected")) << bob_.Dump();
  EXPECT_FALSE(bob_.Has(Ev(4)));
  EXPECT_FALSE(bob_.Has(Ev(11)));
}

class ReliableLoss : public NatLab, public ::testing::WithParamInterface<int> {};

TEST_P(ReliableLoss, OneMegabyteArrivesIntact) {
  const int loss = GetParam();
  ASSERT_TRUE(Build(kPortRestricted, kPortRestricted));
  // The default send buffer (256 KiB) is smaller than the message.
  ASSERT_TRUE(StartBob());
  ASSERT_TRUE(StartAlice());
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(11)) && bob_.Has(Ev(11)); }, 15000))
      << alice_.Dump() << bob_.Dump();
  if (loss > 0) ASSERT_TRUE(Impair(loss));
  alice_.Send("data 1048576");
  ASSERT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"data\",\"length\":1048576"); }, 25000))
      << "loss " << loss << "\n" << alice_.Dump() << bob_.Dump();
  EXPECT_TRUE(bob_.Has("\"intact\":true"));
  EXPECT_FALSE(bob_.Has("\"intact\":false"));
  // Still on P2P: the reliable sender carried it.
  EXPECT_EQ(alice_.Find(Ev(12), alice_.Find(Ev(11))), -1) << alice_.Dump();
}

// P2P only (no relay to hand a message to): an outage long enough for the
// sender to give a message up. The host hears of the loss, and the stream
// goes on with the next message instead of the receiver waiting for the
// lost one for good.
TEST_F(NatLab, AGivenUpMessageIsReportedAndLaterOnesArrive) {
  ASSERT_TRUE(Build(kPortRestricted, kPortRestricted));
  // The tunnel outlives the outage (P2P data time-out 20 s).
  ASSERT_TRUE(StartBob({"--prop", "11=20000"}));
  ASSERT_TRUE(StartAlice({"--mode", "1", "--prop", "11=20000"}));
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(4)) && bob_.Has(Ev(4)); }, 15000))
      << alice_.Dump() << bob_.Dump();
  alice_.Send("data 3000");
  ASSERT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"data\",\"length\":3000"); }, 8000))
      << bob_.Dump();
  ASSERT_TRUE(Impair(100));
  alice_.Send("data 200000");
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(23)); }, 15000)) << alice_.Dump();
  EXPECT_TRUE(alice_.Has("\"event\":23,\"code\":200000")) << alice_.Line(Ev(23));
  ASSERT_TRUE(Unimpair());
  alice_.Send("data 5000");
  EXPECT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"data\",\"length\":5000"); }, 8000))
      << alice_.Dump() << bob_.Dump();
  EXPECT_FALSE(bob_.Has("\"ev\":\"data\",\"length\":200000"));
  EXPECT_FALSE(bob_.Has("\"intact\":false"));
}

// Data sent ahead of the queue (class 2) while the tunnel carries nothing:
// what does not fit is refused at the call (16), and everything accepted
// arrives once the path is back.
TEST_F(NatLab, DataAheadOfTheQueueIsRefusedWhenFullNeverDropped) {
  ASSERT_TRUE(Build(kPortRestricted, kPortRestricted));
  ASSERT_TRUE(StartBob({"--prop", "11=20000"}));
  ASSERT_TRUE(StartAlice({"--mode", "1", "--prop", "11=20000"}));
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(4)) && bob_.Has(Ev(4)); }, 15000))
      << alice_.Dump() << bob_.Dump();
  ASSERT_TRUE(Impair(100));
  alice_.Send("burst 200 2000 2");
  ASSERT_TRUE(Wait([&] { return alice_.Has("\"ev\":\"burst\""); }, 5000)) << alice_.Dump();
  const std::string burst = alice_.Line("\"ev\":\"burst\"");
  const size_t at = burst.find("\"accepted\":");
  ASSERT_NE(at, std::string::npos) << burst;
  const int accepted = atoi(burst.c_str() + at + 11);
  EXPECT_GT(accepted, 0) << burst;
  EXPECT_LT(accepted, 200) << burst;
  EXPECT_NE(burst.find("\"other\":0"), std::string::npos) << burst;
  ASSERT_TRUE(Unimpair());
  EXPECT_TRUE(Wait([&] { return bob_.Count("\"ev\":\"data\",\"length\":2000") >= accepted; },
                   15000))
      << burst << "\n" << bob_.Dump();
  bob_.Pump(300);
  EXPECT_EQ(bob_.Count("\"ev\":\"data\",\"length\":2000"), accepted);
  EXPECT_FALSE(alice_.Has(Ev(23))) << alice_.Dump();
}

INSTANTIATE_TEST_SUITE_P(Loss, ReliableLoss, ::testing::Values(0, 1, 5),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "percent_" + std::to_string(i.param);
                         });

}  // namespace
