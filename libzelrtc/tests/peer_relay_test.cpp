// Peer connections over relays, multi-process on 127.0.0.1: relay-server,
// p2p-broker and two p2p-peer hosts.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "peer_test_util.h"
#include "relay_wire.h"
#include "testenv/temp_path.h"

using namespace peer_test;

namespace {

const char* kToken = "tok-Secret-7f3a";

class RelayPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplPath = testenv::tempPath("zelrtc-peer-XXXXXX");
    char* tmpl = &tmplPath[0];
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_TRUE(s_.StartBroker("127.0.0.1"));
  }
  void TearDown() override {
    alice_.Kill();
    bob_.Kill();
    peer_test::Run({"rm", "-rf", dir_});
  }
  std::string Broker() const { return "127.0.0.1:" + std::to_string(s_.brokerPort); }
  std::vector<std::string> Peer(const std::string& user, std::vector<std::string> extra) {
    std::vector<std::string> a{Bin("p2p-peer"), "--user", user, "--broker", Broker(), "--prop",
                               "2=" + dir_ + "/" + user, "--prop", "9=4000", "--log-match", "*",
                               "--exit-after-event", "99", "--run-ms", "25000"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  bool StartBob(std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--channel", "cam0:0"});
    if (!bob_.Start(Peer("bob", extra))) return false;
    return PumpUntil({&bob_, &s_.broker}, [&] { return s_.broker.Has("\"registered\":\"bob\""); },
                     5000) &&
           PumpUntil({&bob_}, [&] { return bob_.Has("\"ev\":\"started\""); }, 5000);
  }
  bool StartAlice(const std::string& relays, std::vector<std::string> extra = {}) {
    std::vector<std::string> a{"--call", "bob", "--mode", "2", "--relays", relays, "--token",
                               kToken, "--channel", "cam0:1"};
    a.insert(a.end(), extra.begin(), extra.end());
    return alice_.Start(Peer("alice", a));
  }
  std::vector<Child*> All() { return {&alice_, &bob_, &s_.relay, &s_.relay2, &s_.broker}; }
  bool Wait(const std::function<bool()>& f, int ms) { return PumpUntil(All(), f, ms); }
  static std::string Ev(int e) { return "\"ev\":\"event\",\"event\":" + std::to_string(e) + ","; }

  Servers s_;
  Child alice_, bob_;
  std::string dir_;
};

// The caller is connected once its own relay login succeeded; the called
// side may log in there a moment later, and the relay forwards only to a
// peer that is logged in. Data sent meanwhile waits for the relay to report
// the peer present instead of being dropped on the way.
TEST_F(RelayPeers, DataSentBeforeThePeerIsAtTheRelayWaitsForItAndArrives) {
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1",
                            {"--token", kToken, "--keepalive", "200"}));
  s_.relay.Send("hold-logins bob-");
  ASSERT_TRUE(StartBob());
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(StartAlice(relays, {"--data-on", "1:20000"}));
  ASSERT_TRUE(Wait([&] {
    return alice_.Has(Ev(1)) && alice_.Has("\"ev\":\"sent\",\"length\":20000") &&
           s_.relay.Has("\"ev\":\"login-held\"");
  }, 8000))
      << "alice:\n" << alice_.Dump() << "relay:\n" << s_.relay.Dump();
  s_.relay.Send("release-logins");
  EXPECT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"data\",\"length\":20000"); }, 8000))
      << "alice:\n" << alice_.Dump() << "bob:\n" << bob_.Dump();
  EXPECT_FALSE(bob_.Has("\"intact\":false"));
}

// Over the relay as over P2P: a small message on an idle link leaves from
// the host's thread, one behind queued data waits for it.
TEST_F(RelayPeers, OneSendersMessagesArriveInOrderWhetherSentAtOnceOrQueued) {
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  ASSERT_TRUE(StartBob());
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(StartAlice(relays));
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(1)) && bob_.Has(Ev(1)); }, 8000)) << alice_.Dump();
  const std::vector<long> series{64, 400000, 64, 64, 300000, 64, 20480, 20481, 1};
  const Received got = SendSeries(alice_, bob_, All(), series, 15000);
  EXPECT_EQ(got.lengths, series) << got.why;
  EXPECT_EQ(got.damaged, 0);
}

// A message larger than the relay link's send queue (512 KiB), than the
// frame scratch pool (2 MiB) and than the send queue's retransmission bound
// (8 MiB) goes as one relay frame, fed to the socket as room frees up; the
// messages behind it follow in order, none is lost or sent twice.
TEST_F(RelayPeers, MessagesLargerThanTheRelaySendQueueArriveWholeAndInOrder) {
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  ASSERT_TRUE(StartBob());
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(StartAlice(relays));
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(1)) && bob_.Has(Ev(1)); }, 8000)) << alice_.Dump();
  const std::vector<long> series{1048576, 64, 4194304, 16777216, 300000, 64, 1};
  const Received got = SendSeries(alice_, bob_, All(), series, 60000);
  EXPECT_EQ(got.lengths, series) << got.why;
  EXPECT_EQ(got.damaged, 0);
  EXPECT_EQ(got.sent.size(), series.size()) << got.why;
  for (const std::string& l : got.sent) EXPECT_NE(l.find("\"result\":0,"), std::string::npos) << l;
}

// Beyond the library's maximum (64 MiB) a message is refused by the send
// call itself, in the queue and ahead of it, instead of being taken and
// never sent; what is sent next arrives.
TEST_F(RelayPeers, AMessageBeyondTheMaximumIsRefusedByTheSendCallAndTheNextOneGoes) {
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  ASSERT_TRUE(StartBob());
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(StartAlice(relays));
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(1)) && bob_.Has(Ev(1)); }, 8000)) << alice_.Dump();
  struct Case {
    long length;
    int sendClass;
  };
  const Case cases[] = {{64L * 1024 * 1024 + 1, 0}, {64L * 1024 * 1024 + 2, 2}};
  for (const Case& c : cases) {
    const std::string sent = "\"ev\":\"sent\",\"length\":" + std::to_string(c.length) + ",";
    alice_.Send("data " + std::to_string(c.length) + " " + std::to_string(c.sendClass));
    ASSERT_TRUE(Wait([&] { return alice_.Has(sent); }, 20000)) << alice_.Dump();
    EXPECT_NE(alice_.Line(sent).find("\"result\":-1,"), std::string::npos)
        << "class " << c.sendClass << ": " << alice_.Line(sent);
  }
  const Received got = SendSeries(alice_, bob_, All(), {5000}, 15000);
  EXPECT_EQ(got.lengths, std::vector<long>{5000}) << got.why;
  EXPECT_EQ(got.damaged, 0);
}

TEST_F(RelayPeers, RelayOnlyConnectionCarriesFramesAndDataWithEventsInOrder) {
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  ASSERT_TRUE(StartBob());
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(StartAlice(relays, {"--frames-on", "1:30:2500:10", "--data-on", "1:20000"}));
  // Data sent ahead of the queue (class 2) before any leg is up waits for one.
  ASSERT_TRUE(Wait([&] { return alice_.Has("\"ev\":\"connect\""); }, 5000));
  alice_.Send("data 777 2");
  ASSERT_TRUE(Wait([&] {
    return bob_.Count("\"ev\":\"frame\"") >= 30 && bob_.Has("\"ev\":\"data\",\"length\":20000") &&
           bob_.Has("\"ev\":\"data\",\"length\":777");
  }, 15000))
      << "alice:\n" << alice_.Dump() << "bob:\n" << bob_.Dump();

  // Calling side: initialised, connecting, TCP up, to relay, login, connected.
  const int a0 = alice_.Find(Ev(0)), a5 = alice_.Find(Ev(5)), a7 = alice_.Find(Ev(7)),
            a12 = alice_.Find(Ev(12)), a8 = alice_.Find(Ev(8)), a1 = alice_.Find(Ev(1));
  EXPECT_GE(a0, 0);
  EXPECT_GT(a5, a0);
  EXPECT_GT(a7, a5);
  EXPECT_GT(a12, a7);
  EXPECT_GT(a8, a12);
  EXPECT_GT(a1, a8) << alice_.Dump();
  // The called side logs in with the relays of the offer the same way.
  const int b0 = bob_.Find(Ev(0)), b7 = bob_.Find(Ev(7)), b8 = bob_.Find(Ev(8)),
            b1 = bob_.Find(Ev(1));
  EXPECT_GE(b0, 0);
  EXPECT_GT(b7, b0);
  EXPECT_GT(b8, b7);
  EXPECT_GT(b1, b8);
  // Media moved to the UDP leg once it logged in (event 14), after the transport change (10).
  EXPECT_TRUE(alice_.Has(Ev(14)));
  EXPECT_TRUE(s_.relay.Has("\"ev\":\"udp-login\""));
  EXPECT_TRUE(s_.relay.Has("\"ev\":\"transport-udp\""));
  // Coded frames arrive whole (the first one a key frame, from the start),
  // the data message intact.
  EXPECT_TRUE(bob_.Has("\"ev\":\"frame\",\"stream\":\"cam0\",\"index\":0,"));
  EXPECT_TRUE(bob_.Has("\"index\":29,"));
  EXPECT_FALSE(bob_.Has("\"intact\":false")) << bob_.Dump();
  EXPECT_TRUE(bob_.Has("\"ev\":\"data\",\"length\":20000")) << bob_.Dump();
  EXPECT_TRUE(bob_.Has("\"intact\":true"));
  // The channel announced in the offer reached bob as a receiving channel.
  EXPECT_TRUE(bob_.Has("\"ev\":\"kind\",\"kind\":1,\"stream\":\"cam0\",\"length\":68,\"direction\":0"));
  // The state text names the relay.
  EXPECT_TRUE(bob_.Has("rs_host") || alice_.Has("rs_host"));

  // Neither the relay token nor the relay's session id is ever logged.
  const std::string session = s_.relay.Line("\"ev\":\"login\"");
  const size_t p = session.find("\"session\":\"");
  ASSERT_NE(p, std::string::npos);
  const std::string sid = session.substr(p + 11, 16);
  for (Child* c : {&alice_, &bob_}) {
    EXPECT_FALSE(c->Has(kToken)) << c->Dump();
    EXPECT_FALSE(c->Has(sid));
  }
  std::string files;
  peer_test::Run({"grep", "-r", "-l", kToken, dir_}, &files);
  EXPECT_EQ(files, "") << "token found in the log files";

  // Disconnect: shut-down then destroyed, and the relay sees the link close.
  alice_.Send("disconnect");
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(15)); }, 5000)) << alice_.Dump();
  EXPECT_TRUE(Wait([&] { return s_.relay.Has("\"ev\":\"disconnected\""); }, 5000));
}

TEST_F(RelayPeers, FailoverToTheSecondRelayWhenTheActiveOneIsKilled) {
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  ASSERT_TRUE(s_.StartRelay(s_.relay2, s_.relay2Tcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  // Both ends on carrier network 1: a lost relay rotates to the next ready one.
  ASSERT_TRUE(StartBob({"--prop", "41=1"}));
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1,127.0.0.1:" +
                             std::to_string(s_.relay2Tcp) + ":1";
  ASSERT_TRUE(StartAlice(relays, {"--prop", "41=1", "--operator", "1"}));
  ASSERT_TRUE(Wait([&] {
    return s_.relay.Count("\"ev\":\"login\"") >= 2 && s_.relay2.Count("\"ev\":\"login\"") >= 2 &&
           alice_.Has(Ev(1)) && bob_.Has(Ev(1));
  }, 10000)) << alice_.Dump() << bob_.Dump();
  alice_.Send("relay");
  ASSERT_TRUE(Wait([&] { return alice_.Has("\"ev\":\"relay\""); }, 3000));
  const long activePort = alice_.Number("port", "\"ev\":\"relay\"");
  Child& active = activePort == s_.relayTcp ? s_.relay : s_.relay2;
  Child& other = activePort == s_.relayTcp ? s_.relay2 : s_.relay;
  const long otherPort = activePort == s_.relayTcp ? s_.relay2Tcp : s_.relayTcp;
  ASSERT_TRUE(activePort == s_.relayTcp || activePort == s_.relay2Tcp) << alice_.Dump();

  active.Kill(9);
  // Data sent after the kill still reaches bob, over the other relay.
  ASSERT_TRUE(Wait([&] { return alice_.Has("Disconnected to server"); }, 5000)) << alice_.Dump();
  alice_.Send("data 3000");
  ASSERT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"data\",\"length\":3000"); }, 8000))
      << alice_.Dump() << bob_.Dump();
  alice_.Send("relay");
  ASSERT_TRUE(Wait([&] { return alice_.Count("\"ev\":\"relay\"") >= 2; }, 3000));
  const int last = alice_.Find("\"ev\":\"relay\"", alice_.Find("\"ev\":\"relay\"") + 1);
  EXPECT_NE(alice_.lines[size_t(last)].find("\"port\":" + std::to_string(otherPort)),
            std::string::npos)
      << alice_.Dump();
  EXPECT_FALSE(alice_.Has(Ev(3)));  // the connection lives on
  (void)other;
}

TEST_F(RelayPeers, ExpiredTokenIsReplacedFromTheConfigurationOrReportedInvalid) {
  // The relay refuses the call's token as expired; the configured relay
  // list holds this relay with a fresh token.
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1",
                            {"--token", "tok-fresh", "--expired", kToken}));
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(StartBob());
  ASSERT_TRUE(StartAlice(relays, {"--prop", "4=" + relays, "--prop", "6=tok-fresh"}));
  ASSERT_TRUE(Wait([&] { return alice_.Has(Ev(8)); }, 10000)) << alice_.Dump();
  const int refused = alice_.Find("\"event\":9,\"code\":196611");  // 0x30003
  EXPECT_GE(refused, 0) << alice_.Dump();
  EXPECT_GT(alice_.Find("Update token from config"), refused);
  EXPECT_GT(alice_.Find(Ev(8)), refused);
  EXPECT_FALSE(alice_.Has("tok-fresh"));
  alice_.Kill();
  bob_.Kill();
  s_.relay.Kill();

  // Without a fresher token the token is dropped: event 6 with 0x30017 and
  // no further login attempts.
  Servers s2;
  ASSERT_TRUE(s2.StartRelay(s2.relay, s2.relayTcp, s2.relayUdp, "127.0.0.1", {"--expired", kToken}));
  ASSERT_TRUE(StartBob());
  Child alice2;
  const std::string relays2 = "127.0.0.1:" + std::to_string(s2.relayTcp) + ":1";
  ASSERT_TRUE(alice2.Start(Peer("alice", {"--call", "bob", "--mode", "2", "--relays", relays2,
                                          "--token", kToken})));
  ASSERT_TRUE(PumpUntil({&alice2, &s2.relay, &bob_, &s_.broker},
                        [&] { return alice2.Has("\"event\":6,\"code\":196631"); }, 10000))  // 0x30017
      << alice2.Dump();
  EXPECT_TRUE(alice2.Has("Token is invalid"));
  PumpUntil({&alice2, &s2.relay, &bob_, &s_.broker}, [] { return false; }, 2500);
  EXPECT_EQ(s2.relay.Count("\"ev\":\"login-refused\",\"id\":\"alice"), 1) << s2.relay.Dump();
}

TEST_F(RelayPeers, RelayChangeMovesBothEndsWithoutHandingOverTheToken) {
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  ASSERT_TRUE(s_.StartRelay(s_.relay2, s_.relay2Tcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  ASSERT_TRUE(StartBob({"--prop", "41=1"}));
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1,127.0.0.1:" +
                             std::to_string(s_.relay2Tcp) + ":1";
  ASSERT_TRUE(StartAlice(relays, {"--prop", "41=1", "--operator", "1"}));
  ASSERT_TRUE(Wait([&] {
    return s_.relay.Count("\"ev\":\"login\"") >= 2 && s_.relay2.Count("\"ev\":\"login\"") >= 2 &&
           alice_.Has(Ev(1));
  }, 10000));
  // alice has an active relay before it changes (its answer to the query).
  alice_.Send("relay");
  ASSERT_TRUE(Wait([&] { return alice_.Has("\"ev\":\"relay\""); }, 3000));
  const int asked = alice_.Count("\"ev\":\"relay\"");
  alice_.Send("change-relay 0");
  ASSERT_TRUE(Wait([&] { return alice_.Has("Changed to relay") && bob_.Has("Changed to relay"); },
                   5000))
      << alice_.Dump() << bob_.Dump();
  // The change went to bob, without any token in it, through the relay that
  // was active when it was made (the transport rules may have moved alice
  // between relays just before, so that one is read from the relays).
  const bool viaFirst = !s_.relay.Line("\"ev\":\"relay-change\"").empty();
  Child& carrier = viaFirst ? s_.relay : s_.relay2;
  const long before = viaFirst ? s_.relayTcp : s_.relay2Tcp;
  const std::string change = carrier.Line("\"ev\":\"relay-change\"");
  ASSERT_FALSE(change.empty()) << s_.relay.Dump() << s_.relay2.Dump();
  EXPECT_EQ(change.find("token"), std::string::npos) << change;
  alice_.Send("relay");
  ASSERT_TRUE(Wait([&] { return alice_.Count("\"ev\":\"relay\"") > asked; }, 3000));
  const int now = alice_.Find("\"ev\":\"relay\"", alice_.Find("\"ev\":\"relay\"") + 1);
  EXPECT_EQ(alice_.lines[size_t(now)].find("\"port\":" + std::to_string(before)), std::string::npos)
      << "alice left the relay that carried the change";
  alice_.Send("data 1500");
  EXPECT_TRUE(Wait([&] { return bob_.Has("\"ev\":\"data\",\"length\":1500"); }, 5000));
}

TEST_F(RelayPeers, UdpLegTakesFramesOnlyFromTheRelay) {
  ASSERT_TRUE(s_.StartRelay(s_.relay, s_.relayTcp, s_.relayUdp, "127.0.0.1", {"--token", kToken}));
  ASSERT_TRUE(StartBob());
  const std::string relays = "127.0.0.1:" + std::to_string(s_.relayTcp) + ":1";
  ASSERT_TRUE(StartAlice(relays));
  ASSERT_TRUE(Wait([&] { return s_.relay.Count("\"ev\":\"udp-login\"") >= 2 && bob_.Has(Ev(14)); },
                   10000))
      << bob_.Dump() << s_.relay.Dump();
  // bob's UDP leg and session, as the relay saw them.
  const std::string login = s_.relay.Line("\"ev\":\"login\",\"id\":\"bob");
  const std::string udp = s_.relay.Line("\"ev\":\"udp-login\",\"id\":\"bob");
  const std::string sid = login.substr(login.find("\"session\":\"") + 11, 16);
  const std::string from = udp.substr(udp.find("\"from\":\"") + 8);
  const std::string port = from.substr(from.find(':') + 1, from.find('"') - from.find(':') - 1);
  // A third party that knows the session id sends bob an RTP packet (a whole
  // H.264 NAL unit of a key frame).
  const int framesBefore = bob_.Count("\"ev\":\"frame\"");
  unsigned char rtp[40] = {0x80, 0x80 | 96, 0, 1};
  rtp[12] = 0x65;
  const std::string frame = zrtc_wire::Build(
      6, {{2, sid}, {6, "bob"}, {3, "cam0"}},
      std::string(reinterpret_cast<const char*>(rtp), sizeof rtp));
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(uint16_t(atoi(port.c_str())));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  for (int i = 0; i < 3; ++i)
    sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(fd);
  EXPECT_TRUE(Wait([&] { return bob_.Has("is not the relay's, dropped"); }, 3000)) << bob_.Dump();
  EXPECT_EQ(bob_.Count("\"ev\":\"frame\""), framesBefore);
}

}  // namespace
