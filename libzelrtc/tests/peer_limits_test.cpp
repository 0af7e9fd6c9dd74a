// What a remote peer's messages may make a connection keep or do: each bound
// of zelrtc_peer_limits.h driven from the peer's side with far more entries
// than it allows (candidates and hole-punch checks, media channels, relays).
#include <gtest/gtest.h>

#include <cjson/cJSON.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <cerrno>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "dbg.h"
#include "engine_clock_test.h"
#include "main.h"
#include "tmr.h"
#include "namespace_child.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_engine_impl.h"
#include "zelrtc_media_metadata.h"
#include "zelrtc_p2p_transport.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_nat.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_signaling_exchange.h"
#include "zelrtc_test_access.h"
#include "punch_request.h"

using namespace zelrtc;

namespace {

class PeerLimits : public zelrtc_test::EngineClockTest {};

// A candidates text as a peer sends it: n entries from `first` on, every
// fourth of them to an address no check may go to.
std::string Candidates(int n, int first, bool description) {
  static const char* refused[] = {"0.0.0.0", "224.0.0.251", "255.255.255.255", "239.1.2.3",
                                  "0.1.2.3", "240.0.0.1"};
  cJSON* o = cJSON_CreateObject();
  cJSON* arr = cJSON_AddArrayToObject(o, "candidates");
  for (int i = first; i < first + n; ++i) {
    cJSON* c = cJSON_CreateObject();
    std::string ip = i % 4 == 0 ? refused[(i / 4) % 6]
                                : "198.51." + std::to_string((i / 250) % 250) + "." +
                                      std::to_string(i % 250 + 1);
    cJSON_AddStringToObject(c, "ip", ip.c_str());
    cJSON_AddNumberToObject(c, "port", 4000 + i % 3);
    cJSON_AddNumberToObject(c, "type", i % 2);
    cJSON_AddItemToArray(arr, c);
    if (i % 7 == 0) cJSON_AddItemToArray(arr, cJSON_Duplicate(c, 1));  // repeated entries
  }
  if (!description) cJSON_AddNumberToObject(o, "launch", 0);
  cJSON_AddNumberToObject(o, "nat", 2);
  cJSON_AddStringToObject(o, "pwd", "peer-credential");
  char* t = cJSON_PrintUnformatted(o);
  std::string s = t;
  cJSON_free(t);
  cJSON_Delete(o);
  return s;
}

// 10,000 candidates in a description and in candidates messages: the
// connection keeps at most its bound, none of a refused address, and the
// checks to them go out one per pacing interval within the attempt's budget
// until the attempt ends.
TEST_F(PeerLimits, TenThousandCandidatesMakeBoundedPacedChecksToAllowedAddressesOnly) {
  RtcConnection rtc(3, nullptr, nullptr, nullptr, nullptr, 0);
  P2PConnection p2p(&rtc);
  std::map<std::string, size_t> sent;  // "ip:port" -> checks
  std::vector<uint64_t> times;
  p2p.SetCheckObserver([&](const std::string& ip, uint16_t port) {
    sent[ip + ":" + std::to_string(port)]++;
    times.push_back(zelrtc::tmr_jiffies());
  });
  P2PTransport* a = new P2PTransport(&rtc, &p2p, "192.0.2.10", 1);
  P2PTransport* b = new P2PTransport(&rtc, &p2p, "192.0.2.11", 1);
  ASSERT_EQ(p2p.AttachTransport(a), 0);
  ASSERT_EQ(p2p.AttachTransport(b), 0);
  // The interfaces are those of the transports: the attempt starts with them
  // and opens no socket of its own.
  LocalNIC n1, n2;
  n1.address = "192.0.2.10";
  n2.address = "192.0.2.11";
  n1.family = n2.family = AF_INET;
  Config::Instance().SetNicList({n1, n2});

  p2p.SetRemoteDescription(Candidates(10000, 0, true));
  EXPECT_LE(p2p.GetPeerCandidates().size(), limits::kMaxRemoteCandidates);
  a->GatherDone();  // the public address is known: checks to every candidate
  b->GatherDone();
  for (int m = 0; m < 5; ++m) {
    EXPECT_EQ(p2p.AddCandidates(Candidates(10000, 10000 * (m + 1), false)), 0);
    EXPECT_LE(p2p.GetPeerCandidates().size(), limits::kMaxRemoteCandidates);
    EXPECT_LE(p2p.QueuedChecks(), limits::kMaxQueuedChecks);
  }
  std::set<std::string> kept;
  for (const CandidatePeer* c : p2p.GetPeerCandidates()) {
    EXPECT_FALSE(P2PConnection::IsRefusedTarget(c->ip)) << c->ip;
    EXPECT_TRUE(kept.insert(c->ip + ":" + std::to_string(c->port)).second) << c->ip;
  }
  EXPECT_EQ(p2p.GetPeerCandidates().size(), limits::kMaxRemoteCandidates);

  // Refused addresses are not even queued (asked while the transports are
  // the attempt's: the retry ticks below close them).
  for (const char* ip : {"0.0.0.0", "224.0.0.1", "255.255.255.255", "::", "ff02::1", "x"})
    EXPECT_FALSE(p2p.QueueCheck(a, ip, 9, 1)) << ip;

  const uint64_t start = zelrtc::tmr_jiffies();
  Advance(20000);  // the retry ticks punch again and again
  ASSERT_FALSE(times.empty());
  size_t total = 0;
  for (const auto& e : sent) {
    total += e.second;
    EXPECT_TRUE(kept.count(e.first)) << "check to " << e.first << ", never a kept candidate";
  }
  EXPECT_LE(total, limits::kMaxChecksPerAttempt);
  EXPECT_EQ(total, p2p.ChecksSent());
  for (size_t i = 1; i < times.size(); ++i)
    ASSERT_GE(times[i] - times[i - 1], limits::kCheckPaceMs) << "checks " << i - 1 << ", " << i;
  EXPECT_GE(times.front(), start);
}

// Checks queued after the queue ran empty still wait for their pacing
// interval.
TEST_F(PeerLimits, ThePacingHoldsAcrossAnEmptyQueue) {
  RtcConnection rtc(2, nullptr, nullptr, nullptr, nullptr, 0);
  P2PConnection p2p(&rtc);
  std::vector<uint64_t> times;
  p2p.SetCheckObserver([&](const std::string&, uint16_t) { times.push_back(zelrtc::tmr_jiffies()); });
  P2PTransport* a = new P2PTransport(&rtc, &p2p, "192.0.2.10", 1);
  ASSERT_EQ(p2p.AttachTransport(a), 0);
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(p2p.QueueCheck(a, "198.51.100.7", uint16_t(5000 + round), 1));
    Advance(round % 2 ? 1 : 3);  // less than the interval: the queue is empty again
  }
  Advance(100);
  ASSERT_EQ(times.size(), 4u);
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_GE(times[i] - times[i - 1], limits::kCheckPaceMs) << i;
}

// Once a pair is chosen no check waiting goes out.
TEST_F(PeerLimits, ChecksStopOnceATunnelStands) {
  RtcConnection rtc(4, nullptr, nullptr, nullptr, nullptr, 0);
  P2PConnection p2p(&rtc);
  size_t sent = 0;
  p2p.SetCheckObserver([&](const std::string&, uint16_t) { ++sent; });
  P2PTransport* a = new P2PTransport(&rtc, &p2p, "192.0.2.10", 1);
  ASSERT_EQ(p2p.AttachTransport(a), 0);
  p2p.SetRemoteDescription(Candidates(40, 0, true));
  a->GatherDone();
  Advance(int(limits::kCheckPaceMs) * 3);
  const size_t before = sent;
  EXPECT_GT(before, 0u);
  EXPECT_GT(p2p.QueuedChecks(), 0u);
  a->PunchSuccessed("198.51.0.2", 4002);
  Advance(1000);
  EXPECT_EQ(sent, before);
  EXPECT_EQ(p2p.QueuedChecks(), 0u);
}


// A metadata message of n channels the peer pushes (direction 1), ids from
// `first` on.
std::string Metadata(int n, int first) {
  std::vector<ZELRTC_MediaMetadata> recs(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    ZELRTC_MediaMetadata& m = recs[size_t(i)];
    memset(&m, 0, sizeof m);
    snprintf(m.streamId, sizeof m.streamId, "cam%d", first + i);
    m.direction = 1;
    m.videoEnable = 1;
    m.videoCodec = 1;
    m.videoPt = 96;
    m.ssrc = uint32_t(1000 + first + i);
  }
  return MediaMetadata::MediaMetadataToString(recs.data(), n);
}

struct Channels {
  static void OnData(void*, const char*, int kind, const unsigned char*, unsigned, void* u) {
    if (kind == ZELRTC_DATA_CHANNEL) ++static_cast<Channels*>(u)->announced;
  }
  size_t announced = 0;
};

// 10,000 metadata entries in one message, then in many: at most the bound of
// channels is open and announced to the host, and the entries past the
// bound of one message are not even read (the array is walked once).
TEST_F(PeerLimits, TenThousandMetadataEntriesOpenAtMostTheBoundOfChannels) {
  Channels host;
  RtcConnection rtc(5, nullptr, &Channels::OnData, &host, nullptr, 0);
  EXPECT_EQ(rtc.SetRemoteMediaMetadata(Metadata(10000, 0)), -1);  // refused in part
  EXPECT_EQ(RtcConnectionTestAccess::ChannelCount(rtc), limits::kMaxMetadataEntries);
  for (int m = 0; m < 200; ++m) rtc.SetRemoteMediaMetadata(Metadata(50, 10000 + 50 * m));
  EXPECT_EQ(RtcConnectionTestAccess::ChannelCount(rtc), limits::kMaxMediaChannels);
  EXPECT_EQ(host.announced, limits::kMaxMediaChannels);
  // A channel already open still takes its metadata.
  EXPECT_EQ(rtc.SetRemoteMediaMetadata(Metadata(1, 0)), 0);
  EXPECT_EQ(RtcConnectionTestAccess::ChannelCount(rtc), limits::kMaxMediaChannels);

  // The "meta" array of an offer or answer: the same bound of entries.
  const std::string text = Metadata(10000, 0);
  cJSON* root = cJSON_Parse(text.c_str());
  ASSERT_NE(root, nullptr);
  int count = -1;
  ZELRTC_MediaMetadata* recs = MediaMetadata::JsonToMediaMetadataArray(root, count);
  ASSERT_NE(recs, nullptr);
  EXPECT_EQ(size_t(count), limits::kMaxMetadataEntries);
  EXPECT_STREQ(recs[count - 1].streamId, ("cam" + std::to_string(count - 1)).c_str());
  delete[] recs;
  cJSON_Delete(root);
}

// Listening sockets on 127.0.0.1 (never accepting): the relays of the test.
struct Listeners {
  explicit Listeners(int n) {
    for (int i = 0; i < n; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof a;
      if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
          getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        continue;
      }
      fds.push_back(fd);
      RelayNode node;
      node.host = "127.0.0.1";
      node.port = ntohs(a.sin_port);
      node.network = 1;
      nodes.push_back(node);
    }
  }
  ~Listeners() {
    for (int fd : fds) close(fd);
  }
  std::vector<int> fds;
  std::vector<RelayNode> nodes;
};

// An answer lists 40 relays, of which the caller offered a dozen, then comes
// three times: at most the bound of relay connections opens, only to
// offered relays, none twice, and the repeated answers change nothing.
TEST_F(PeerLimits, AnAnswerOpensAtMostTheBoundOfRelaysAndOnlyOnce) {
  Listeners offered(12);
  ASSERT_EQ(offered.nodes.size(), 12u);
  RtcConnection rtc(6, 0, 1, "peer", nullptr, nullptr, nullptr, nullptr, "our-token", 0, nullptr,
                    nullptr, 0, false, false, false);
  rtc.SetOfferedRelaysForTests(offered.nodes);
  std::vector<RelayNode> answer;
  for (int i = 0; i < 28; ++i) {  // relays the peer chose
    RelayNode n;
    n.host = "127.0.0.1";
    n.port = uint16_t(1 + i);
    answer.push_back(n);
  }
  answer.insert(answer.begin() + 3, offered.nodes.begin(), offered.nodes.end());
  answer.insert(answer.begin(), offered.nodes[0]);  // listed twice
  ASSERT_GE(answer.size(), 40u);
  EXPECT_EQ(rtc.IncomingCall("answer", "", &answer), 0);
  const size_t first = rtc.RelayConnectionCount();
  EXPECT_GT(first, 0u);
  EXPECT_LE(first, limits::kMaxRelayConnections);
  std::set<std::pair<std::string, uint16_t>> seen;
  for (const RelayNode& n : rtc.GetRelayNodes()) {
    EXPECT_TRUE(rtc.WasOffered(n)) << n.host << ":" << n.port;
    EXPECT_TRUE(seen.insert({n.host, n.port}).second) << n.port;
  }
  EXPECT_EQ(rtc.IncomingCall("answer", "", &answer), 1);
  EXPECT_EQ(rtc.IncomingCall("answer", "", &answer), 1);
  EXPECT_EQ(rtc.RelayConnectionCount(), first);
}

// The peer's relay changes (each naming a new relay, with a token of its
// own) open at most the bound of relay connections; the ones past it are
// refused before a connect, and a change to a relay held opens none.
TEST_F(PeerLimits, RelayChangesFromThePeerOpenAtMostTheBoundOfRelays) {
  // The peer's relays run on this host (127.0.0.1): allowed.
  ASSERT_EQ(Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1"), 0);
  Listeners named(int(limits::kMaxRelayConnections) + 4);
  ASSERT_EQ(named.nodes.size(), limits::kMaxRelayConnections + 4);
  RtcConnection rtc(8, nullptr, nullptr, nullptr, nullptr, 0);
  size_t opened = 0;
  for (const RelayNode& n : named.nodes)
    if (rtc.ChangeRelayConnection(n.host, n.port, 1, "peer-token", 0) == 0) ++opened;
  EXPECT_EQ(opened, limits::kMaxRelayConnections);
  EXPECT_EQ(rtc.RelayConnectionCount(), limits::kMaxRelayConnections);
  // A relay already held (its login not done yet) is no new connection.
  EXPECT_EQ(rtc.ChangeRelayConnection(named.nodes[0].host, named.nodes[0].port, 1, "peer-token", 0),
            -1);
  EXPECT_EQ(rtc.RelayConnectionCount(), limits::kMaxRelayConnections);
}

// A relay entry whose port is no port (out of 1..65535, not a whole number,
// not a number) is dropped as a whole like any other malformed entry, from a
// peer's offer or answer and from the service's relay list alike: its port is
// never cut down to 16 bits and dialled.
TEST_F(PeerLimits, ARelayPortOutsideThePortRangeDropsItsEntry) {
  const struct {
    const char* port;  // the JSON value
    int kept;          // the port taken, 0 when the entry is dropped
  } cases[] = {{"70000", 0},  {"65536", 0}, {"131073", 0}, {"0", 0},       {"-1", 0},
               {"-65535", 0}, {"4000.5", 0}, {"1e20", 0},  {"\"4000\"", 0}, {"null", 0},
               {"1", 1},      {"4000", 4000}, {"65535", 65535}};
  for (const auto& c : cases) {
    const std::string text = std::string(R"({"relay":[{"ip":"127.0.0.1","port":)") + c.port +
                             R"(,"network":1},{"ip":"127.0.0.2","port":5000,"network":1}]})";
    cJSON* root = cJSON_Parse(text.c_str());
    ASSERT_NE(root, nullptr) << text;
    std::vector<RelayNode> list;
    SignalingExchange::GetRelayList(root, list, false, false);
    ASSERT_EQ(list.size(), c.kept ? 2u : 1u) << c.port;
    EXPECT_EQ(list.back().host, "127.0.0.2") << c.port;  // the entry after it is still read
    if (c.kept) {
      EXPECT_EQ(list.front().port, c.kept) << c.port;
    }

    SignalingExchange ex(nullptr);
    ASSERT_EQ(ex.UpdateRelayList(cJSON_GetObjectItemCaseSensitive(root, "relay")), 0);
    const std::vector<RelayNode> config = Config::Instance().GetRelayList();
    ASSERT_EQ(config.size(), c.kept ? 2u : 1u) << c.port;
    if (c.kept) {
      EXPECT_EQ(config.front().port, c.kept) << c.port;
    }
    cJSON_Delete(root);
  }
}

// Nor is a relay's network cut down to 16 bits: 65540 would have become 4,
// the multi-line relay every side dials.
TEST_F(PeerLimits, ARelayNetworkOutsideSixteenBitsDropsItsEntry) {
  const struct {
    const char* network;
    int kept;  // the network taken, -1 when the entry is dropped
  } cases[] = {{"65540", -1}, {"65536", -1}, {"-1", -1}, {"4.5", -1}, {"\"4\"", -1},
               {"0", 0},      {"4", 4},      {"65535", 65535}};
  for (const auto& c : cases) {
    const std::string text = std::string(R"({"relay":[{"ip":"127.0.0.1","port":4000,"network":)") + c.network +
                             R"(},{"ip":"127.0.0.2","port":5000,"network":1}]})";
    cJSON* root = cJSON_Parse(text.c_str());
    ASSERT_NE(root, nullptr) << text;
    std::vector<RelayNode> list;
    SignalingExchange::GetRelayList(root, list, false, false);
    ASSERT_EQ(list.size(), c.kept >= 0 ? 2u : 1u) << c.network;
    EXPECT_EQ(list.back().host, "127.0.0.2") << c.network;
    if (c.kept >= 0) {
      EXPECT_EQ(list.front().network, c.kept) << c.network;
    }
    SignalingExchange ex(nullptr);
    ASSERT_EQ(ex.UpdateRelayList(cJSON_GetObjectItemCaseSensitive(root, "relay")), 0);
    EXPECT_EQ(Config::Instance().GetRelayList().size(), c.kept >= 0 ? 2u : 1u) << c.network;
    cJSON_Delete(root);
  }
}

// The relays of one offer: the first ones of the list only, none twice.
TEST_F(PeerLimits, AnOffersRelayListIsBoundedAndDeduplicated) {
  // The peer's relays run on this host (127.0.0.1): allowed.
  ASSERT_EQ(Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1"), 0);
  Listeners given(int(limits::kMaxAnswerRelays) + 4);
  RtcConnection rtc(7, nullptr, nullptr, nullptr, nullptr, 0);
  std::vector<RelayNode> list = given.nodes;
  list.insert(list.begin(), given.nodes[1]);
  rtc.CreateRelayConnections(&list, RtcConnection::RelayOrigin::kPeer);
  EXPECT_EQ(rtc.RelayConnectionCount(), limits::kMaxAnswerRelays - 1);
  rtc.CreateRelayConnections(&list, RtcConnection::RelayOrigin::kPeer);  // again: nothing new
  EXPECT_EQ(rtc.RelayConnectionCount(), limits::kMaxAnswerRelays - 1);
}

}  // namespace

namespace {

// Every hole-punch request waits for its answer for a while: however many a
// transport is asked to send, at most the bound of them waits at once.
TEST_F(PeerLimits, ATransportKeepsAtMostTheBoundOfRequestsWaiting) {
  RtcConnection rtc(8, nullptr, nullptr, nullptr, nullptr, 0);
  P2PConnection p2p(&rtc);
  P2PTransport* t = new P2PTransport(&rtc, &p2p, "192.0.2.10", 1);
  ASSERT_EQ(p2p.AttachTransport(t), 0);
  for (int i = 0; i < 5000; ++i) t->SendCheck("198.51.100.1", uint16_t(1000 + i % 50));
  EXPECT_EQ(t->PendingRequests(), limits::kMaxPendingRequests);
  Advance(2100);  // they time out
  EXPECT_EQ(t->PendingRequests(), 0u);
  t->SendCheck("198.51.100.1", 1000);
  EXPECT_EQ(t->PendingRequests(), 1u);
}

// Every datagram of a test at the send call, with its destination and time,
// swallowed there: none leaves this process.
struct SendTap {
  struct Datagram {
    std::string ip;
    uint16_t port;
    uint64_t at;
  };
  SendTap() { zelrtc_engine_udp_set_send_filter(&SendTap::On, this); }
  ~SendTap() { zelrtc_engine_udp_set_send_filter(nullptr, nullptr); }
  static bool On(const EngineUdp*, const struct sa* to, unsigned, void* arg) {
    char ip[64] = {0};
    if (to) sa_ntop(to, ip, sizeof ip);
    static_cast<SendTap*>(arg)->sent.push_back({ip, to ? sa_port(to) : uint16_t(0),
                                                zelrtc::tmr_jiffies()});
    return false;
  }
  size_t To(const std::string& prefix) const {
    size_t n = 0;
    for (const Datagram& d : sent) n += d.ip.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<Datagram> sent;
};

void ExpectPaced(const SendTap& tap) {
  for (size_t i = 1; i < tap.sent.size(); ++i)
    ASSERT_GE(tap.sent[i].at - tap.sent[i - 1].at, limits::kCheckPaceMs)
        << "datagrams " << i - 1 << " and " << i << " of " << tap.sent.size();
}

LocalNIC Nic(const char* address) {
  LocalNIC n;
  n.address = address;
  n.family = AF_INET;
  return n;
}

// A fresh configuration for a case, allow-loopback-peers (property 56) on
// where told, off (its default) otherwise.
void ResetConfig(bool allowLoopbackPeers) {
  Config::Instance().ResetForTests();
  if (allowLoopbackPeers) {
    ASSERT_EQ(Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1"), 0);
  }
}

// A connection attempt with one transport, on the interface address `local`,
// attached to it (`attached`: what AttachTransport answered).
struct OneTransportAttempt {
  OneTransportAttempt(int id, const std::string& local)
      : rtc(id, nullptr, nullptr, nullptr, nullptr, 0),
        p2p(&rtc),
        t(new P2PTransport(&rtc, &p2p, local, 1)),
        attached(p2p.AttachTransport(t)) {}
  RtcConnection rtc;
  P2PConnection p2p;
  P2PTransport* t;
  int attached;
};

// The description of a peer behind a symmetric NAT naming 127.0.0.1 and
// 192.168.1.1, our NAT port-restricted: the retry timer runs port
// prediction every second for 141 s. Its probes are checks of the attempt:
// the connection sends no more datagrams than the attempt's budget, one per
// pacing interval, and none to this host's loopback (the peer runs
// elsewhere).
TEST_F(PeerLimits, PortPredictionAgainstASymmetricPeerSendsWithinTheAttemptsBudgetAndPace) {
  SendTap tap;
  Config::Instance().SetNatType(3);
  Config::Instance().SetNicList({Nic("192.0.2.10")});
  OneTransportAttempt conn(11, "192.0.2.10");
  ASSERT_EQ(conn.attached, 0);
  ASSERT_EQ(conn.p2p.SetRemoteDescription(
                R"({"candidates":[{"ip":"127.0.0.1","port":40000,"type":1},)"
                R"({"ip":"192.168.1.1","port":40000,"type":1}],"nat":4,"pwd":"peer-credential"})"),
            0);
  conn.t->GatherDone();
  Advance(150000);
  EXPECT_GT(conn.t->CollisionProbesSent(), 0u) << "port prediction never ran";
  EXPECT_EQ(tap.sent.size(), limits::kMaxChecksPerAttempt);
  EXPECT_EQ(tap.To("127."), 0u);
  EXPECT_EQ(tap.To("192.168.1.1"), tap.sent.size());
  ExpectPaced(tap);
}

// Port prediction's probes wait in the connection's paced queue: a sample
// larger than the queue pauses while it is full and goes on as checks go
// out, every port of it probed once in its order; the next pass stops where
// the attempt's budget is spent, and a pass after that probes nothing.
TEST_F(PeerLimits, APortPredictionSampleLargerThanTheQueueGoesOnUntilTheBudgetIsSpent) {
  const unsigned sample = unsigned(limits::kMaxQueuedChecks) * 3 + 17;
  ASSERT_LT(sample, limits::kMaxChecksPerAttempt);
  ASSERT_EQ(Config::Instance().SetProperty(38, std::to_string(sample).c_str()), 0);
  SendTap tap;
  OneTransportAttempt conn(9, "192.0.2.10");
  ASSERT_EQ(conn.attached, 0);
  CandidatePeer wan;
  wan.ip = "198.51.100.9";
  wan.port = 40000;
  wan.type = 1;
  conn.t->Collision({&wan});
  const std::vector<uint16_t> first = conn.t->Samples();
  size_t most = 0;
  for (int ms = 0; ms < 5000; ms += 10) {
    Advance(10);
    most = std::max(most, conn.p2p.QueuedChecks());
  }
  ASSERT_EQ(tap.sent.size(), sample);
  EXPECT_LE(most, limits::kMaxQueuedChecks);
  for (size_t i = 0; i < sample; ++i) {
    ASSERT_EQ(tap.sent[i].port, first[i]) << "probe " << i;
    ASSERT_EQ(tap.sent[i].ip, wan.ip) << "probe " << i;
  }
  conn.t->Collision({&wan});  // the next second's pass
  Advance(5000);
  EXPECT_EQ(tap.sent.size(), limits::kMaxChecksPerAttempt);
  conn.t->Collision({&wan});
  Advance(5000);
  EXPECT_EQ(tap.sent.size(), limits::kMaxChecksPerAttempt) << "probes past the budget";
  EXPECT_EQ(conn.p2p.ChecksSent(), limits::kMaxChecksPerAttempt);
  ExpectPaced(tap);
}

// Near the end of the port range a pass still probes a full sample of ports
// never probed before: with few free ports they are taken in ascending order
// at once, with a few more the random draws mostly find used ones and the
// free ports in ascending order make up the rest.
TEST_F(PeerLimits, APortPredictionPassNearTheEndOfTheRangeProbesFreePortsOnly) {
  const int sample = 100;
  const struct {
    const char* what;
    unsigned free;  // the highest ports of the range, never probed
    bool ascending;
  } cases[] = {{"150 free ports (no more than three samples)", 150, true},
               {"301 free ports (draws first)", 301, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(Config::Instance().SetProperty(38, std::to_string(sample).c_str()), 0);
    SendTap tap;
    OneTransportAttempt conn(12, "192.0.2.10");
    ASSERT_EQ(conn.attached, 0);
    const uint32_t firstFree = 65536 - c.free;
    std::set<uint16_t>& used = conn.t->MutableUsedPorts();
    for (uint32_t p = 1025; p < firstFree; ++p) used.insert(uint16_t(p));
    CandidatePeer wan;
    wan.ip = "198.51.100.9";
    wan.port = 40000;
    wan.type = 1;
    conn.t->Collision({&wan});
    Advance(5000);
    ASSERT_EQ(tap.sent.size(), size_t(sample)) << c.what;
    std::set<uint16_t> probed;
    for (size_t i = 0; i < tap.sent.size(); ++i) {
      const uint16_t port = tap.sent[i].port;
      EXPECT_GE(port, firstFree) << c.what << ": probe " << i << " to a port probed before";
      EXPECT_TRUE(probed.insert(port).second) << c.what << ": port " << port << " twice";
      if (c.ascending) {
        EXPECT_EQ(port, firstFree + i) << c.what << ": probe " << i;
      }
    }
    // The draws end where the ascending ports take over: those stand in order.
    size_t k = tap.sent.size() - 1;
    while (k > 0 && tap.sent[k - 1].port < tap.sent[k].port) --k;
    EXPECT_LT(k, size_t(sample) / 2) << c.what << ": the free ports were not made up in order";
  }
}

size_t ToLoopback(const SendTap& tap) {
  return tap.To("127.") + tap.To("::1") + tap.To("::ffff:127.");
}

// The datagrams to an address of this host: loopback, or one of `nics` (the
// interface list the test gave the engine).
size_t ToThisHost(const SendTap& tap, const std::vector<std::string>& nics) {
  size_t n = ToLoopback(tap);
  for (const SendTap::Datagram& d : tap.sent)
    n += std::count(nics.begin(), nics.end(), d.ip) ? 1 : 0;
  return n;
}

// A loopback address the peer names reaches this host's own services: it is
// checked only where this endpoint is told its peers may run on this host
// (allow-loopback-peers, property 56), whatever the peer's candidates say.
// An address elsewhere is checked either way.
TEST_F(PeerLimits, APeersLoopbackAddressIsCheckedOnlyWhereLoopbackPeersAreAllowed) {
  const struct {
    const char* name;
    const char* candidates;
  } cases[] = {
      {"loopback as local address",
       R"([{"ip":"127.0.0.1","port":40000,"type":0},{"ip":"203.0.113.5","port":40001,"type":0}])"},
      {"loopback as public address",
       R"([{"ip":"127.1.2.3","port":40002,"type":1},{"ip":"203.0.113.5","port":40001,"type":0}])"},
      {"loopback in its IPv4-mapped spelling",
       R"([{"ip":"::ffff:127.0.0.2","port":40000,"type":0},{"ip":"203.0.113.5","port":40001,"type":0}])"},
  };
  for (const bool allow : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (allow ? ", loopback peers allowed" : ""));
      ASSERT_NO_FATAL_FAILURE(ResetConfig(allow));
      SendTap tap;
      Config::Instance().SetNicList({Nic("192.0.2.10")});
      OneTransportAttempt conn(12, "192.0.2.10");
      ASSERT_EQ(conn.attached, 0);
      ASSERT_EQ(conn.p2p.SetRemoteDescription(std::string(R"({"candidates":)") + c.candidates +
                                         R"(,"nat":2,"pwd":"peer-credential"})"),
                0);
      conn.t->GatherDone();
      Advance(1000);  // within the first retry's wait
      EXPECT_GT(tap.To("203.0.113.5"), 0u) << "the address elsewhere was never checked";
      EXPECT_EQ(ToLoopback(tap) > 0, allow);
    }
  }
}

// This build has no HAVE_INET6: an IPv6 candidate, loopback or not, is
// dropped as it is read, so nothing is ever sent to one (an IPv4-mapped one
// is read as its IPv4 address, the cases above and below).
TEST_F(PeerLimits, IPv6CandidatesAreDroppedAsTheyAreRead) {
#ifdef HAVE_INET6
  GTEST_SKIP() << "this build reads IPv6 candidates (HAVE_INET6)";
#else
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow ? "loopback peers allowed" : "loopback peers not allowed");
    ASSERT_NO_FATAL_FAILURE(ResetConfig(allow));
    SendTap tap;
    Config::Instance().SetNicList({Nic("192.0.2.10")});
    OneTransportAttempt conn(14, "192.0.2.10");
    ASSERT_EQ(conn.attached, 0);
    // (An IPv4-mapped address, ::ffff:a.b.c.d, is read as its IPv4 one.)
    const char* v6[] = {"::1", "::127.0.0.1", "2001:db8::5", "fe80::1", "::"};
    std::string text = R"({"candidates":[)";
    for (const char* ip : v6) {
      EXPECT_TRUE(P2PConnection::IsRefusedTarget(ip)) << ip;
      text += std::string(R"({"ip":")") + ip + R"(","port":40000,"type":1},)";
    }
    text += R"({"ip":"224.0.0.251","port":40000,"type":1},)";
    text += R"({"ip":"203.0.113.5","port":40001,"type":0}],"nat":2,"pwd":"peer-credential"})";
    // The log names why each was refused: IPv6 is not reached by this
    // build, whatever address it names; the multicast one is no unicast.
    static std::vector<std::string> logged;
    logged.clear();
    dbg_handler_set([](int, const char* t, int length, void*) { logged.emplace_back(t, size_t(length)); }, nullptr);
    const int set = conn.p2p.SetRemoteDescription(text);
    dbg_handler_set(nullptr, nullptr);
    ASSERT_EQ(set, 0);
    std::string refusal;
    for (const std::string& line : logged)
      if (line.find("Candidates refused") != std::string::npos) refusal = line;
    EXPECT_NE(refusal.find("1 not a unicast address, 5 IPv6, which this build does not reach, 0 not an IP address"),
              std::string::npos)
        << refusal;
    ASSERT_EQ(conn.p2p.GetPeerCandidates().size(), 1u);
    EXPECT_EQ(conn.p2p.GetPeerCandidates()[0]->ip, "203.0.113.5");
    conn.t->GatherDone();
    Advance(1000);
    EXPECT_GT(tap.sent.size(), 0u);
    EXPECT_EQ(tap.To("203.0.113.5"), tap.sent.size());
  }
#endif
}

// The IPv6 spellings of loopback (::1, ::ffff:127.0.0.0/104) are checked
// only where loopback peers are allowed; this build never reads an IPv6
// candidate, so the case cannot run here.
TEST_F(PeerLimits, APeersIPv6LoopbackIsCheckedOnlyWhereLoopbackPeersAreAllowed) {
#ifndef HAVE_INET6
  GTEST_SKIP() << "no build defines HAVE_INET6: IPv6 candidates are dropped as they are read "
                  "(IPv6CandidatesAreDroppedAsTheyAreRead), so no check can reach ::1";
#else
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow ? "loopback peers allowed" : "loopback peers not allowed");
    ASSERT_NO_FATAL_FAILURE(ResetConfig(allow));
    SendTap tap;
    Config::Instance().SetNicList({Nic("192.0.2.10")});
    OneTransportAttempt conn(14, "192.0.2.10");
    ASSERT_EQ(conn.attached, 0);
    ASSERT_EQ(conn.p2p.SetRemoteDescription(
                  R"({"candidates":[{"ip":"::1","port":40000,"type":0},)"
                  R"({"ip":"::ffff:127.0.0.2","port":40000,"type":0},)"
                  R"({"ip":"203.0.113.5","port":40001,"type":0}],"nat":2,"pwd":"peer-credential"})"),
              0);
    conn.t->GatherDone();
    Advance(1000);
    EXPECT_GT(tap.To("203.0.113.5"), 0u);
    EXPECT_EQ(ToLoopback(tap) > 0, allow);
  }
#endif
}

// A peer that names this host's own interface addresses (from the engine's
// interface list) as its public addresses behind a symmetric NAT, as its
// local ones, or in a later candidates message: each of them reaches this
// host's own services as 127.0.0.1 does. With allow-loopback-peers off no
// datagram goes to any of them (where port prediction sent 296 checks to
// distinct ports of each, one sweep an address); on, the attempt sends its
// budget of checks, paced, to them. Our NAT is port-restricted, so the retry
// timer runs port prediction for 141 s.
TEST_F(PeerLimits, APeerNamingThisHostsAddressesGetsNoDatagramToThemUnlessAllowed) {
  const std::vector<std::string> nics = {"192.0.2.10", "192.0.2.11"};
  const struct {
    const char* name;
    const char* description;
    const char* candidates;  // a candidates message after it ("" none)
    bool sweep;              // port prediction probes this host (many ports)
    size_t onSent;           // datagrams with the setting on (0: the attempt's budget)
  } cases[] = {
      {"our address as the symmetric peer's public one",
       R"({"candidates":[{"ip":"192.0.2.10","port":40000,"type":1}],"nat":4,"pwd":"peer-credential"})",
       "", true, 0},
      {"both our addresses as its public ones",
       R"({"candidates":[{"ip":"192.0.2.10","port":40000,"type":1},)"
       R"({"ip":"192.0.2.11","port":40100,"type":1}],"nat":4,"pwd":"peer-credential"})",
       "", true, 0},
      {"our address in its IPv4-mapped spelling as its public one",
       R"({"candidates":[{"ip":"::ffff:192.0.2.11","port":40000,"type":1}],"nat":4,"pwd":"peer-credential"})",
       "", true, 0},
      {"our address echoed as its local one",
       R"({"candidates":[{"ip":"192.0.2.11","port":40001,"type":0}],"nat":4,"pwd":"peer-credential"})",
       "", false, 3},  // the gather's check, sent three times
      {"our addresses in a candidates message, public and local",
       R"({"candidates":[{"ip":"192.0.2.10","port":40001,"type":0}],"nat":4,"pwd":"peer-credential"})",
       R"({"candidates":[{"ip":"192.0.2.11","port":40000,"type":1},)"
       R"({"ip":"192.0.2.10","port":40002,"type":0}],"nat":4,"pwd":"peer-credential"})",
       true, 0},
  };
  for (const bool allow : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (allow ? ", loopback peers allowed" : ""));
      ASSERT_NO_FATAL_FAILURE(ResetConfig(allow));
      Config::Instance().SetNatType(3);
      Config::Instance().SetNicList({Nic(nics[0].c_str()), Nic(nics[1].c_str())});
      SendTap tap;
      OneTransportAttempt conn(15, nics[0]);
      ASSERT_EQ(conn.attached, 0);
      ASSERT_EQ(conn.p2p.SetRemoteDescription(c.description), 0);
      conn.t->GatherDone();
      if (*c.candidates) {
        ASSERT_EQ(conn.p2p.AddCandidates(c.candidates), 0);
      }
      Advance(150000);
      std::map<std::string, std::set<uint16_t>> ports;
      for (const SendTap::Datagram& d : tap.sent) ports[d.ip].insert(d.port);
      if (!allow) {
        EXPECT_EQ(ToThisHost(tap, nics), 0u)
            << ports[nics[0]].size() << " and " << ports[nics[1]].size()
            << " distinct ports of this host's addresses";
        EXPECT_EQ(tap.sent.size(), 0u) << "the peer named no address elsewhere";
        continue;
      }
      EXPECT_EQ(tap.sent.size(), c.onSent ? c.onSent : limits::kMaxChecksPerAttempt);
      EXPECT_EQ(ToThisHost(tap, nics), tap.sent.size());
      if (c.sweep) {
        EXPECT_GT(ports[nics[0]].size() + ports[nics[1]].size(), 100u) << "no sweep of this host";
      }
      ExpectPaced(tap);
    }
  }
}

// The same with the engine's own interface list, as it gathers it from this
// host (its first IPv4 address that is not loopback): every datagram is
// swallowed at the send call, none leaves this process.
TEST_F(PeerLimits, APeerNamingAnAddressOfTheGatheredInterfaceListGetsNoDatagramUnlessAllowed) {
  NatDetector::GatherNicList();
  std::string own;
  for (const LocalNIC& n : Config::Instance().GetNicList())
    if (n.family == AF_INET && n.address.rfind("127.", 0) != 0) {
      own = n.address;
      break;
    }
  if (own.empty()) GTEST_SKIP() << "this host has no IPv4 interface address but loopback";
  const std::vector<LocalNIC> gathered = Config::Instance().GetNicList();
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(own + (allow ? ", loopback peers allowed" : ""));
    ASSERT_NO_FATAL_FAILURE(ResetConfig(allow));
    Config::Instance().SetNatType(3);
    Config::Instance().SetNicList(gathered);
    SendTap tap;
    OneTransportAttempt conn(16, own);
    ASSERT_EQ(conn.attached, 0);
    ASSERT_EQ(conn.p2p.SetRemoteDescription(R"({"candidates":[{"ip":")" + own +
                                       R"(","port":40000,"type":1},{"ip":")" + own +
                                       R"(","port":40001,"type":0}],"nat":4,"pwd":"p"})"),
              0);
    conn.t->GatherDone();
    Advance(150000);
    EXPECT_EQ(tap.To(own), allow ? limits::kMaxChecksPerAttempt : 0u);
    EXPECT_EQ(tap.sent.size(), allow ? limits::kMaxChecksPerAttempt : 0u);
  }
}

// This host with two interface addresses of its own: a child process in a
// network namespace of its own (gone with it), lo up and an interface
// holding 203.0.113.71 and .72 (one end of a veth pair), an nftables counter of the UDP datagrams
// that really leave its sockets for each of them, for loopback and for any
// address. The engine gathers its interface list there as it does anywhere,
// opens a real socket on each interface address, and a symmetric peer's
// description names both addresses as its public ones and one as its local
// one. With allow-loopback-peers off nothing is sent to either; on, the
// attempt sends its budget of checks, paced, to both.
namespace hostns {

const char* const kAddresses[] = {"203.0.113.71", "203.0.113.72"};

using nschild::Sh;

// The packets of each counter of the table, in its rules' order.
std::vector<long> Counters() {
  std::vector<long> out;
  FILE* f = popen("nft list table ip zhost 2>/dev/null", "r");
  if (!f) return out;
  char line[512];
  while (fgets(line, sizeof line, f)) {
    const char* p = strstr(line, "counter packets ");
    if (p) out.push_back(atol(p + strlen("counter packets ")));
  }
  pclose(f);
  return out;
}

// What the child reports, one line: "skip REASON" or
// "sent ALLOW A B LOOPBACK ANY PACED" per setting.
void Child(int out) {
  auto say = [out](const std::string& line) { nschild::Say(out, line); };
  if (unshare(CLONE_NEWNET) != 0) {
    say(std::string("skip no network namespace of its own: ") + strerror(errno));
    return;
  }
  std::string setup = "ip link set lo up && ip link add zh0 type veth peer name zh1";
  for (const char* a : kAddresses) setup += std::string(" && ip addr add ") + a + "/32 dev zh0";
  if (Sh(setup + " && ip link set zh0 up && ip link set zh1 up") != 0) {
    say("skip ip(8) could not make the namespace's interface");
    return;
  }
  const std::string rules = std::string("nft 'table ip zhost { chain out { type filter hook output "
                                        "priority 0; policy accept; ip daddr ") +
                            kAddresses[0] + " meta l4proto udp counter; ip daddr " + kAddresses[1] +
                            " meta l4proto udp counter; ip daddr 127.0.0.0/8 meta l4proto udp "
                            "counter; meta l4proto udp counter; }; }'";
  if (Sh(rules) != 0 || Counters().size() != 4) {
    say("skip nft(8) could not count the namespace's datagrams");
    return;
  }
  zelrtc::libre_init();
  dbg_handler_set([](int, const char*, int, void*) {}, nullptr);
  for (const bool allow : {false, true}) {
    Config::Instance().ResetForTests();
    test_clock_enable(1000000);
    if (allow) Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1");
    Config::Instance().SetNatType(3);
    NatDetector::GatherNicList();
    Sh("nft reset counters table ip zhost");
    std::vector<uint64_t> times;
    {
      RtcConnection rtc(18, nullptr, nullptr, nullptr, nullptr, 0);
      P2PConnection p2p(&rtc);
      p2p.SetCheckObserver([&](const std::string&, uint16_t) { times.push_back(zelrtc::tmr_jiffies()); });
      size_t opened = 0;
      for (const LocalNIC& n : Config::Instance().GetNicList()) {
        if (n.family != AF_INET || n.address.rfind("127.", 0) == 0) continue;
        P2PTransport* t = new P2PTransport(&rtc, &p2p, n.address, 1);
        if (t->Connect(n.address, 0, "", 0) != 0) {
          delete t;
          continue;
        }
        p2p.AttachTransport(t);
        ++opened;
      }
      if (opened != 2) {
        say("skip the engine's interface list has not the namespace's two addresses");
        return;
      }
      const std::string d = std::string(R"({"candidates":[{"ip":")") + kAddresses[1] +
                            R"(","port":40000,"type":1},{"ip":")" + kAddresses[0] +
                            R"(","port":40100,"type":1},{"ip":")" + kAddresses[0] +
                            R"(","port":40001,"type":0}],"nat":4,"pwd":"peer-credential"})";
      p2p.SetRemoteDescription(d);
      for (P2PTransport* t : std::vector<P2PTransport*>(P2PConnectionTestAccess::Transports(p2p)))
        t->GatherDone();
      for (int ms = 0; ms < 150000; ++ms) {
        test_clock_advance(1);
        tmr_poll();
      }
    }
    test_clock_disable();
    bool paced = true;
    for (size_t i = 1; i < times.size(); ++i) paced &= times[i] - times[i - 1] >= limits::kCheckPaceMs;
    const std::vector<long> c = Counters();
    if (c.size() != 4) {
      say("skip nft(8) could not read the counters");
      return;
    }
    say("sent " + std::to_string(allow) + " " + std::to_string(c[0]) + " " + std::to_string(c[1]) +
        " " + std::to_string(c[2]) + " " + std::to_string(c[3]) + " " + std::to_string(paced));
  }
}

}  // namespace hostns

TEST(PeerThisHost, AddressesOfThisHostsInterfacesInANamespaceGetNoDatagramUnlessAllowed) {
  if (const char* why = nschild::WhyNoNamespace()) GTEST_SKIP() << why;
  if (hostns::Sh("nft --version") != 0) GTEST_SKIP() << "nft(8) (nftables) is not installed";
  const nschild::Report report = nschild::Run(hostns::Child, std::chrono::seconds(120));
  const std::string& text = report.text;
  const bool ended = report.ended;
  ASSERT_TRUE(ended) << "the namespace's child did not end in 120 s; it said: " << text;
  if (text.rfind("skip ", 0) == 0) GTEST_SKIP() << text.substr(5);
  std::istringstream lines(text);
  std::string line;
  int runs = 0;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string word;
    int allow = -1, paced = 0;
    long a = -1, b = -1, loopback = -1, any = -1;
    in >> word >> allow >> a >> b >> loopback >> any >> paced;
    if (word == "skip") GTEST_SKIP() << line.substr(5);
    ASSERT_EQ(word, "sent") << text;
    SCOPED_TRACE(allow ? "allow-loopback-peers on" : "allow-loopback-peers off (default)");
    ++runs;
    EXPECT_EQ(loopback, 0) << "datagrams to 127.0.0.0/8";
    if (!allow) {
      EXPECT_EQ(a, 0) << "datagrams to " << hostns::kAddresses[0];
      EXPECT_EQ(b, 0) << "datagrams to " << hostns::kAddresses[1];
      EXPECT_EQ(any, 0) << "UDP datagrams at all";
    } else {
      EXPECT_GT(a, 1) << "no sweep of " << hostns::kAddresses[0];
      EXPECT_GT(b, 1) << "no sweep of " << hostns::kAddresses[1];
      EXPECT_EQ(a + b, long(limits::kMaxChecksPerAttempt));
      EXPECT_EQ(any, a + b);
      EXPECT_EQ(paced, 1);
    }
  }
  EXPECT_EQ(runs, 2) << text;
  EXPECT_TRUE(report.exitedCleanly()) << text;
}

// A request from an address of this host (one of its interfaces, or
// loopback) is answered, and its sender probed, only where loopback peers
// are allowed: the answers would be datagrams to this host's own services.
// One from elsewhere is answered either way.
TEST_F(PeerLimits, ARequestFromAnAddressOfThisHostIsAnsweredOnlyWhereLoopbackPeersAreAllowed) {
  const std::vector<std::string> nics = {"192.0.2.10", "192.0.2.11"};
  const struct {
    const char* from;
    bool thisHost;
  } cases[] = {{"192.0.2.11", true}, {"192.0.2.10", true}, {"127.0.0.1", true},
               {"203.0.113.5", false}};
  for (const bool allow : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.from) + (allow ? ", loopback peers allowed" : ""));
      ASSERT_NO_FATAL_FAILURE(ResetConfig(allow));
      Config::Instance().SetNicList({Nic(nics[0].c_str()), Nic(nics[1].c_str())});
      SendTap tap;
      OneTransportAttempt conn(17, nics[0]);
      ASSERT_EQ(conn.attached, 0);
      const std::vector<unsigned char> ext =
          zelrtc_test::PunchRequest(conn.p2p.LocalCredential(), 7, nics[0] + ":40000", "nonce-01");
      struct sa from;
      ASSERT_EQ(sa_set_str(&from, c.from, 5000), 0);
      conn.t->HandleMessage(&from, 49, ext.data(), unsigned(ext.size()), nullptr, 0);
      Advance(100);
      if (c.thisHost && !allow) {
        EXPECT_EQ(tap.sent.size(), 0u) << "answers to this host's " << c.from;
        EXPECT_TRUE(conn.p2p.GetPeerCandidates().empty()) << "kept as a learnt candidate";
      } else {
        EXPECT_GE(tap.To(c.from), 3u) << "two answers and a probe of the sender";
        EXPECT_EQ(tap.To(c.from), tap.sent.size());
      }
    }
  }
}

// A peer's description that echoes this host's own address (192.0.2.10, as
// our description has just sent it) as the peer's local address beside
// 127.0.0.1, and names 127.0.0.1 as its public address behind a symmetric
// NAT; our NAT is port-restricted, so the retry timer runs port prediction
// for 141 s. The echo decides nothing: with allow-loopback-peers off (the
// default) no datagram of the attempt goes to 127.0.0.0/8 (where it made
// all 600 checks, 296 distinct ports of 127.0.0.1); on, the attempt sends
// its budget of checks, paced.
const char kEchoingDescription[] =
    R"({"candidates":[{"ip":"127.0.0.1","port":40000,"type":0},)"
    R"({"ip":"192.0.2.10","port":40001,"type":0},{"ip":"127.0.0.1","port":40002,"type":1}],)"
    R"("nat":4,"pwd":"peer-credential"})";

TEST_F(PeerLimits, APeerEchoingOurAddressBesideLoopbackGetsNoCheckToLoopbackUnlessAllowed) {
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow ? "allow-loopback-peers on" : "allow-loopback-peers off (default)");
    ASSERT_NO_FATAL_FAILURE(ResetConfig(allow));
    EXPECT_EQ(Config::Instance().AllowLoopbackPeers(), allow);
    Config::Instance().SetNatType(3);
    Config::Instance().SetNicList({Nic("192.0.2.10")});
    SendTap tap;
    OneTransportAttempt conn(13, "192.0.2.10");
    ASSERT_EQ(conn.attached, 0);
    ASSERT_EQ(conn.p2p.SetRemoteDescription(kEchoingDescription), 0);
    conn.t->GatherDone();
    Advance(150000);
    std::set<uint16_t> loopbackPorts;
    for (const SendTap::Datagram& d : tap.sent)
      if (d.ip.rfind("127.", 0) == 0) loopbackPorts.insert(d.port);
    if (allow) {
      EXPECT_EQ(tap.sent.size(), limits::kMaxChecksPerAttempt);
      EXPECT_GT(loopbackPorts.size(), 1u) << "port prediction never probed 127.0.0.1";
    } else {
      EXPECT_EQ(ToLoopback(tap), 0u) << loopbackPorts.size() << " distinct ports of 127.0.0.1";
      EXPECT_LE(tap.sent.size(), limits::kMaxChecksPerAttempt);
    }
    ExpectPaced(tap);
  }
}

// A peer that lists many public addresses gets port prediction on at most
// the bound of them, the first ones it listed: the sample's probes are not
// multiplied onto every host the peer named.
TEST_F(PeerLimits, PortPredictionProbesAtMostTheBoundOfThePeersAddresses) {
  ASSERT_EQ(Config::Instance().SetProperty(38, "40"), 0);
  OneTransportAttempt conn(10, "192.0.2.10");
  ASSERT_EQ(conn.attached, 0);
  std::vector<CandidatePeer> wan(32);
  std::vector<CandidatePeer*> list;
  for (size_t i = 0; i < wan.size(); ++i) {
    wan[i].ip = "198.51.100." + std::to_string(i + 1);
    wan[i].port = uint16_t(40000 + i);
    wan[i].type = 1;
    list.push_back(&wan[i]);
  }
  conn.t->Collision(list);
  Advance(3000);
  EXPECT_EQ(conn.t->CollisionAddresses(), (std::set<std::string>{"198.51.100.1", "198.51.100.2"}));
  EXPECT_EQ(conn.t->CollisionProbesSent(), 40u * limits::kMaxCollisionAddresses) << "probes beyond the bound's addresses";
}

}  // namespace
