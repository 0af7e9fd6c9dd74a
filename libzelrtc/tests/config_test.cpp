// The numbered properties and the relay-list parser.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "dbg.h"
#include "zelrtc_config.h"

using namespace zelrtc;

// Feeds the numbered text properties and the address parsers of the shared Config, then reads the
// typed getters back to see what each text turned into. The result of a call and the stored value
// are checked separately, because a call that returns -1 must also leave a known value behind. All
// tests work on one process-wide object, so the fixture resets it before and after each test. Two
// tests install hooks to watch what a change sets off, and the last one runs a writer thread
// against a reader.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { c.ResetForTests(); }
  void TearDown() override {
    // Property 1 moves the logger's own level as well as the Config's, so resetting the Config is
    // not enough: dbg_init puts the logger back to level 3 for whatever runs next in the process.
    c.ResetForTests();
    dbg_init(3, DBG_FLAG_ANSI);
  }
  Config& c = Config::Instance();
};

// Numbers 0 to 56 are the known ones and 57 is the first refused. The loop shows that null is
// refused for each known number, text and numeric kinds alike.
TEST_F(ConfigTest, RefusesNullValuesAndUnknownNumbers) {
  EXPECT_EQ(c.SetProperty(57, "1"), -1);
  EXPECT_EQ(c.SetProperty(1000, "1"), -1);
  for (unsigned p = 0; p < 57; ++p) EXPECT_EQ(c.SetProperty(p, nullptr), -1) << p;
}

// These defaults are also the expected values of refused rows in PropertyTable: property 9 with
// "ms" returns -1 and the getter still gives 6000.
TEST_F(ConfigTest, Defaults) {
  EXPECT_EQ(c.GetLogLevel(), 3);
  EXPECT_EQ(c.GetLogPath(), "./log/zelrtc");
  EXPECT_FALSE(c.HasUserId());
  EXPECT_EQ(c.GetNetworkOperator(), 127);
  EXPECT_EQ(c.GetIceGatherTimeout(), 2000u);
  EXPECT_EQ(c.GetRtcOpenTimeout(), 6000u);
  EXPECT_EQ(c.GetSendQueueSize(), 100u);
  EXPECT_EQ(c.GetSendQueueParticleSize(), 1024u);
  EXPECT_EQ(c.GetSendQueueParticleSpaceThreshold(), 102400u);
  EXPECT_EQ(c.GetTcpSocketSndBufSize(), 524288u);
  EXPECT_EQ(c.GetTcpSocketRcvBufSize(), 8192u);
  EXPECT_EQ(c.GetCollisionSampleSize(), 460u);
  EXPECT_EQ(c.GetCollisionThreshold(), 141u);
  EXPECT_EQ(c.GetMinVideoBitrate(), 100u);
  EXPECT_EQ(c.GetMaxVideoBitrate(), 8000u);
  EXPECT_EQ(c.GetInitialVideoBitrate(), 3000u);
  EXPECT_EQ(c.GetMempoolMaxBytes(), 2097152u);
  EXPECT_EQ(c.GetMempoolScalableThreshold(), 18432u);
  EXPECT_TRUE(c.PreferredUdpTransport());
  EXPECT_FALSE(c.AllowLoopbackPeers());
}

// One row per property kind: the text, the result, and what it stores.
struct Row {
  unsigned prop;
  const char* value;
  int result;
  // Each getter is cast to long long so that flags, signed and unsigned values fit in one table.
  std::function<long long(Config&)> read;
  // The value read after the call, whatever its result. For most refused rows this is the default.
  long long want;
};

// Numbers are read from the front of the text, so "2500ms" gives 2500 while "ms" is refused.
// Several sizes are scaled by 1024 ("2" becomes 2048 for property 14) and some times by 1000 ("5"
// becomes 5000 for property 24). Out-of-range choices may be replaced instead of refused: property
// 36 turns "7" into 2 and property 41 turns "200" into 127.
TEST_F(ConfigTest, PropertyTable) {
  // Flags accept odd text but not an empty one: "2" counts as on, "abc" as off, "" returns -1. The
  // result and the stored value can differ in kind: property 25 returns -1 for both "0" and "-3",
  // yet reads 0 after the first and 50 after the second.
  const Row rows[] = {
      {8, "1500", 0, [](Config& c) { return (long long)c.GetIceGatherTimeout(); }, 1500},
      {9, "ms", -1, [](Config& c) { return (long long)c.GetRtcOpenTimeout(); }, 6000},
      {9, "2500ms", 0, [](Config& c) { return (long long)c.GetRtcOpenTimeout(); }, 2500},
      {10, "0", -1, [](Config& c) { return (long long)c.GetP2PTimeout(); }, 2000},
      {11, "-5", -1, [](Config& c) { return (long long)c.GetP2PDataTimeout(); }, 10000},
      {12, "", -1, [](Config& c) { return (long long)c.GetRelayUdpDataTimeout(); }, 15000},
      {13, "64", 0, [](Config& c) { return (long long)c.GetSendQueueSize(); }, 64},
      {14, "2", 0, [](Config& c) { return (long long)c.GetSendQueueParticleSize(); }, 2048},
      {15, "0", -1, [](Config& c) { return (long long)c.GetSendQueueParticleSpaceThreshold(); }, 102400},
      {16, "512", 0, [](Config& c) { return (long long)c.GetTcpRecvBufferSize(); }, 524288},
      {17, "1", 0, [](Config& c) { return (long long)c.GetUdpSocketSndBufSize(); }, 1024},
      {18, "2", 0, [](Config& c) { return (long long)c.GetUdpSocketRcvBufSize(); }, 2048},
      {19, "4", 0, [](Config& c) { return (long long)c.GetTcpSocketSndBufSize(); }, 4096},
      {20, "16", 0, [](Config& c) { return (long long)c.GetTcpSocketRcvBufSize(); }, 16384},
      {21, "8", 0, [](Config& c) { return (long long)c.GetReliableTransmissionSndBufSize(); }, 8192},
      {22, "10", 0, [](Config& c) { return (long long)c.GetAudioRtpCachePackets(); }, 10},
      {23, "20", 0, [](Config& c) { return (long long)c.GetVideoRtpCachePackets(); }, 20},
      {24, "5", 0, [](Config& c) { return (long long)c.GetRtpFeedbackInterval(); }, 5000},
      {25, "0", -1, [](Config& c) { return (long long)c.GetRtpNackInterval(); }, 0},
      {25, "-3", -1, [](Config& c) { return (long long)c.GetRtpNackInterval(); }, 50},
      {26, "4", 0, [](Config& c) { return (long long)c.GetRtpNackMaxCount(); }, 4},
      {27, "1", 0, [](Config& c) { return (long long)c.EnableNackByTCP(); }, 1},
      {28, "abc", 0, [](Config& c) { return (long long)c.EnableAckByTCP(); }, 0},
      {29, "", -1, [](Config& c) { return (long long)c.EnableStatRtpLossrate(); }, 0},
      {31, "100", 0, [](Config& c) { return (long long)c.GetRtpDemuxerJitterBufferDelay(); }, 100},
      {32, "1400", 0, [](Config& c) { return (long long)c.GetMaxsizePerRtpPacket(); }, 1400},
      {33, "2", 0, [](Config& c) { return (long long)c.EnableRetransmitByTCP(); }, 1},
      {34, "1", 0, [](Config& c) { return (long long)c.EnableRtpPacer(); }, 1},
      {35, "50", 0, [](Config& c) { return (long long)c.GetRtpPacerQueueThreshold(); }, 50},
      {36, "7", 0, [](Config& c) { return (long long)c.GetAutoTransportRule(); }, 2},
      {36, "-1", -1, [](Config& c) { return (long long)c.GetAutoTransportRule(); }, 1},
      {36, "0", 0, [](Config& c) { return (long long)c.GetAutoTransportRule(); }, 0},
      {37, "1", 0, [](Config& c) { return (long long)c.BgpRelayActived(); }, 1},
      {40, "3", 0, [](Config& c) { return (long long)c.GetCollisionSockets(); }, 3},
      {41, "200", 0, [](Config& c) { return (long long)c.GetNetworkOperator(); }, 127},
      {41, "2", 0, [](Config& c) { return (long long)c.GetNetworkOperator(); }, 2},
      {41, "0", -1, [](Config& c) { return (long long)c.GetNetworkOperator(); }, 127},
      {42, "1", 0, [](Config& c) { return (long long)c.EnableVideoEncryption(); }, 1},
      {43, "1", 0, [](Config& c) { return (long long)c.EnableDelayedP2P(); }, 1},
      {44, "4096", 0, [](Config& c) { return (long long)c.GetMempoolMaxBytes(); }, 4194304},
      {45, "9", 0, [](Config& c) { return (long long)c.GetMempoolScalableThreshold(); }, 9216},
      {46, "1", 0, [](Config& c) { return (long long)c.EnableAlwaysUseTcpTransport(); }, 1},
      {47, "9", 0, [](Config& c) { return (long long)c.GetRtpPreCacheMaxSize(); }, 9},
      {48, "90000", 0, [](Config& c) { return (long long)c.GetRtpTimebase(); }, 90000},
      {49, "5", 0, [](Config& c) { return (long long)c.GetStallingSensitivity(); }, 5},
      {50, "0", -1, [](Config& c) { return (long long)c.GetExplicitBandwidth(); }, 0},
      {50, "900", 0, [](Config& c) { return (long long)c.GetExplicitBandwidth(); }, 900},
      {51, "2", 0, [](Config& c) { return (long long)c.GetNoReadableDataDurationThreshold(); }, 2000},
      {52, "3", 0, [](Config& c) { return (long long)c.GetAutoTransportThreshold(); }, 3},
      {53, "0", 0, [](Config& c) { return (long long)c.PreferredUdpTransport(); }, 0},
      {55, "1", 0, [](Config& c) { return (long long)c.EnableUseIspIpMapping(); }, 1},
      {56, "1", 0, [](Config& c) { return (long long)c.AllowLoopbackPeers(); }, 1},
      {56, "0", 0, [](Config& c) { return (long long)c.AllowLoopbackPeers(); }, 0},
      {56, "", -1, [](Config& c) { return (long long)c.AllowLoopbackPeers(); }, 0},
      {5, "1", 0, [](Config& c) { return (long long)c.GetP2pNetworkMode(); }, 1},
      {5, "0", -1, [](Config& c) { return (long long)c.GetP2pNetworkMode(); }, 0},
      {5, "3", -1, [](Config& c) { return (long long)c.GetP2pNetworkMode(); }, 0},
      {7, "-1", -1, [](Config& c) { return (long long)c.GetRelayAccessKeyIndex(); }, 0},
      {7, "4", 0, [](Config& c) { return (long long)c.GetRelayAccessKeyIndex(); }, 4},
  };
  for (const Row& r : rows) {
    // Rows repeat a number with different texts, so each must start from the defaults. Without
    // this, property 36 would still hold 2 from "7" when the "-1" row expects 1.
    c.ResetForTests();
    // The text is streamed into the failure message, so a row must not hold a null value.
    EXPECT_EQ(c.SetProperty(r.prop, r.value), r.result) << r.prop << " '" << r.value << "'";
    EXPECT_EQ(r.read(c), r.want) << r.prop << " '" << r.value << "'";
  }
}

TEST_F(ConfigTest, UserIdAndTexts) {
  EXPECT_EQ(c.SetProperty(0, ""), -1);
  EXPECT_FALSE(c.HasUserId());
  EXPECT_EQ(c.SetProperty(0, "alice"), 0);
  EXPECT_EQ(c.GetUserId(), "alice");
  // Ids travel in one-byte item lengths: longer ones are refused.
  EXPECT_EQ(c.SetProperty(0, std::string(65, 'x').c_str()), -1);
  // 64 characters is the longest id accepted; the 65 just above is one too many.
  EXPECT_EQ(c.SetProperty(0, std::string(64, 'x').c_str()), 0);
  EXPECT_EQ(c.SetProperty(6, ""), -1);
  EXPECT_EQ(c.SetProperty(6, "tok"), 0);
  EXPECT_EQ(c.GetRelayAccessToken(), "tok");
  EXPECT_EQ(c.SetProperty(3, ""), -1);
  // The server list is kept and read back as one text, not split into entries.
  EXPECT_EQ(c.SetProperty(3, "n1:3478,n2:3479"), 0);
  EXPECT_EQ(c.GetNatTestServer(), "n1:3478,n2:3479");
}

TEST_F(ConfigTest, LogLevelWordsAndLogDir) {
  // Level words match in any case: "WARN" gives 2 here and "Trace" gives 5 below.
  EXPECT_EQ(c.SetProperty(1, "WARN"), 0);
  EXPECT_EQ(c.GetLogLevel(), 2);
  EXPECT_EQ(dbg_level(), 2);
  // An unknown word is not refused. It returns 0 and sets level 3, replacing the 2 set just
  // before.
  EXPECT_EQ(c.SetProperty(1, "warning"), 0);
  EXPECT_EQ(c.GetLogLevel(), 3);
  EXPECT_EQ(c.SetProperty(1, "off"), 0);
  // -1 lies below level 0, so even the most urgent lines are filtered out.
  EXPECT_EQ(c.GetLogLevel(), -1);
  EXPECT_EQ(c.SetProperty(1, "Trace"), 0);
  EXPECT_EQ(c.GetLogLevel(), 5);
  EXPECT_EQ(c.SetProperty(2, ""), -1);
  EXPECT_EQ(c.SetProperty(2, "/var/tmp/logs"), 0);
  EXPECT_EQ(c.GetLogPath(), "/var/tmp/logs/zelrtc");
  // A trailing slash does not double the separator: both spellings end in "/logs/zelrtc".
  EXPECT_EQ(c.SetProperty(2, "/var/tmp/logs/"), 0);
  EXPECT_EQ(c.GetLogPath(), "/var/tmp/logs/zelrtc");
}

TEST_F(ConfigTest, CollisionSampleAndThreshold) {
  EXPECT_EQ(c.SetProperty(38, "100"), 0);
  EXPECT_EQ(c.GetCollisionSampleSize(), 100u);
  // Setting the sample size also derives a new threshold, smaller for a larger sample: 100 gives
  // 646 and 460 gives 141.
  EXPECT_EQ(c.GetCollisionThreshold(), 646u);
  EXPECT_EQ(c.SetProperty(39, "646"), 0);
  // The derived value is the upper limit for property 39. 646 passes, 647 is refused and the
  // stored threshold stays as it was.
  EXPECT_EQ(c.SetProperty(39, "647"), -1);
  EXPECT_EQ(c.GetCollisionThreshold(), 646u);
  c.ResetForTests();
  EXPECT_EQ(c.SetProperty(38, "460"), 0);
  EXPECT_EQ(c.GetCollisionThreshold(), 141u);
}

TEST_F(ConfigTest, BitrateRange) {
  EXPECT_EQ(c.SetProperty(30, "500,4000"), 0);
  EXPECT_EQ(c.GetMinVideoBitrate(), 500u);
  EXPECT_EQ(c.GetMaxVideoBitrate(), 4000u);
  // Two numbers set the minimum and maximum and leave the initial rate alone; 3000 lies inside 500
  // to 4000.
  EXPECT_EQ(c.GetInitialVideoBitrate(), 3000u);
  // A minimum above the maximum, a zero minimum and a single number are all refused, and the
  // earlier minimum of 500 survives the three attempts.
  EXPECT_EQ(c.SetProperty(30, "4000,500"), -1);
  EXPECT_EQ(c.SetProperty(30, "0,100"), -1);
  EXPECT_EQ(c.SetProperty(30, "100"), -1);
  EXPECT_EQ(c.GetMinVideoBitrate(), 500u);
  // The optional third number is the initial rate, here 600 between 200 and 800.
  EXPECT_EQ(c.SetProperty(30, "200,800,600"), 0);
  EXPECT_EQ(c.GetInitialVideoBitrate(), 600u);
}

TEST_F(ConfigTest, RelayListParser) {
  std::vector<RelayNode> list;
  // Entries are host:port with an optional network number. The second entry repeats the first
  // one's host and port and is dropped, so three entries give two nodes and the first one's
  // network counts. The 10 is stored as 4, and a missing number as 1.
  EXPECT_EQ(c.AssignRelayServer("10.0.0.1:443:10,10.0.0.1:443,10.0.0.2:8000", &list), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].host, "10.0.0.1");
  EXPECT_EQ(list[0].port, 443);
  EXPECT_EQ(list[0].network, 4);
  EXPECT_EQ(list[1].host, "10.0.0.2");
  EXPECT_EQ(list[1].port, 8000);
  EXPECT_EQ(list[1].network, 1);
  EXPECT_FALSE(c.AssignedRelayServer());  // not the Config's own list

  // Without hooks property 4 parses at once into the Config's own list.
  EXPECT_EQ(c.SetProperty(4, "r1:1000:2"), 0);
  EXPECT_TRUE(c.AssignedRelayServer());
  ASSERT_EQ(c.GetRelayList().size(), 1u);
  // A list without one usable entry returns -1 and still empties the stored list, so the r1 relay
  // from before is gone.
  EXPECT_EQ(c.SetProperty(4, "nocolon,alsonone"), -1);
  EXPECT_TRUE(c.GetRelayList().empty());
}

TEST_F(ConfigTest, NatTraversalSplitsAtTheLastColon) {
  // The address has colons of its own, so the split must come at the last one: "2001:db8::1" and
  // 3478.
  EXPECT_EQ(c.SetNatTraversalServer("2001:db8::1:3478"), 0);
  EXPECT_EQ(c.GetNatTraversalIP(), "2001:db8::1");
  EXPECT_EQ(c.GetNatTraversalPort(), 3478);
  EXPECT_EQ(c.SetNatTraversalServer("nocolon"), -1);
  EXPECT_EQ(c.SetNatTraversalServer(""), -1);
}

TEST_F(ConfigTest, FeatureOnlyActsOnChange) {
  // The hook captures nothing, so its counter is static and has to be zeroed by hand before
  // counting.
  static int updates = 0;
  ConfigHooks h;
  h.updateFeature = [] { ++updates; };
  c.SetHooks(h);
  updates = 0;
  EXPECT_EQ(c.SetProperty(54, ""), -1);
  EXPECT_EQ(c.SetProperty(54, "f1"), 0);
  EXPECT_EQ(c.SetProperty(54, "f1"), 0);
  EXPECT_EQ(c.SetProperty(54, "f2"), 0);
  // Only "f1" and "f2" count as changes; the empty text is refused and the repeated "f1" is
  // silent.
  EXPECT_EQ(updates, 2);
  c.SetHooks(ConfigHooks());
}

TEST_F(ConfigTest, NatTypeEventOnlyForKnownChanges) {
  static std::vector<int> posted;
  ConfigHooks h;
  h.postSignalingEvent = [](void*, int e, int, const unsigned char* d, unsigned n) {
    // A payload that is not four bytes long leaves 0. The bytes are copied with memcpy because a
    // byte pointer promises no int alignment.
    int v = 0;
    if (n == 4) memcpy(&v, d, 4);
    // Packs event and type into one number: event 14 with type 3 becomes 1403.
    posted.push_back(e * 100 + v);
  };
  c.SetHooks(h);
  posted.clear();
  c.SetNatType(3);
  c.SetNatType(3);
  c.SetNatType(5);
  c.SetNatType(0);
  c.SetNatType(1);
  c.NotifyNatChanged();
  // The first 3 posts 1403 and its repeat nothing. Types 5 and 0 are silent, 1 posts 1401, and
  // NotifyNatChanged posts the current type again although it has not changed.
  EXPECT_EQ(posted, (std::vector<int>{1403, 1401, 1401}));
  EXPECT_FALSE(c.UnknowNatType());
  c.SetNatType(5);
  EXPECT_TRUE(c.UnknowNatType());
  c.SetHooks(ConfigHooks());
}

TEST_F(ConfigTest, TextsAreSafeAcrossThreads) {
  // Writers and readers of text fields on several threads at once (run under
  // the sanitizers this catches unlocked string access).
  std::atomic<bool> stop{false};
  std::thread w([&] {
    for (int i = 0; i < 2000; ++i) {
      c.SetProperty(6, (std::string("token-") + std::to_string(i)).c_str());
      c.SetProperty(54, (std::string("feature-") + std::to_string(i)).c_str());
      c.SetProperty(3, "a:1,b:2");
    }
    // Set after the last write, so the reader keeps going for as long as texts are changing.
    stop = true;
  });
  size_t total = 0;
  while (!stop) {
    total += c.GetRelayAccessToken().size() + c.GetFeature().size() + c.GetNatTestServer().size();
  }
  // The join comes before the final read, which then sees the last texts: "token-1999",
  // "feature-1999" and "a:1,b:2" add 29 characters, so the total cannot stay 0.
  w.join();
  // The writer may finish before the reader's first turn: read once more.
  total += c.GetRelayAccessToken().size() + c.GetFeature().size() + c.GetNatTestServer().size();
  EXPECT_GT(total, 0u);
}
