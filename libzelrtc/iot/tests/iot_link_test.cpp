// The IoT link without a running engine: properties, frame bytes, readers,
// login texts, login answers, the token rules and the export checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <mutex>
#include <string>
#include <vector>

#include "dbg.h"
#include "iot_events.h"
#include "vovare.h"
#include "vovare_app.h"
#include "vovare_config.h"
#include "vovare_frames.h"
#include "vovare_main.h"
#include "vovare_platform.h"
#include "vovare_tcp_device.h"
#include "zelrtc_config.h"

using iottest::Event;
using iottest::EventLog;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<unsigned char>(x));
  return b;
}
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Magic() { return Str("$ZEL"); }

// Log lines captured through the library's log handler.
struct LogCapture {
  LogCapture() {
    zelrtc::dbg_init(zelrtc::DBG_LV_DEBUG, 0);
    zelrtc::dbg_handler_set(&LogCapture::Handler, this);
  }
  ~LogCapture() {
    zelrtc::dbg_handler_set(nullptr, nullptr);
    zelrtc::dbg_init(zelrtc::DBG_LV_INFO, 0);
  }
  static void Handler(int, const char* text, int length, void* arg) {
    LogCapture* self = static_cast<LogCapture*>(arg);
    std::lock_guard<std::mutex> g(self->lock);
    self->lines.emplace_back(text, size_t(length));
  }
  std::string All() {
    std::lock_guard<std::mutex> g(lock);
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
  std::string Find(const std::string& what) {
    std::lock_guard<std::mutex> g(lock);
    for (const std::string& l : lines)
      if (l.find(what) != std::string::npos) return l;
    return "";
  }
  std::mutex lock;
  std::vector<std::string> lines;
};

class ConfigReset : public ::testing::Test {
 protected:
  void SetUp() override { vovare::Config::Instance().ResetForTests(); }
  void TearDown() override { vovare::Config::Instance().ResetForTests(); }
};

// ---- Properties ------------------------------------------------------------

typedef ConfigReset IotConfigTest;

TEST_F(IotConfigTest, AccessAddressSplitsAtTheLastColon) {
  vovare::Config& c = vovare::Config::Instance();
  EXPECT_EQ(VOVARE_SetProperties(0, "10.0.0.1:7000"), 0);
  EXPECT_EQ(c.GetAccessIP(), "10.0.0.1");
  EXPECT_EQ(c.GetAccessPort(), 7000);
  EXPECT_EQ(VOVARE_SetProperties(0, "a:b:9000"), 0);
  EXPECT_EQ(c.GetAccessIP(), "a:b");
  EXPECT_EQ(c.GetAccessPort(), 9000);
  // Refused, the old address kept: no port, no host, a port that is no
  // number or outside 1..65535.
  for (const char* bad : {"nocolon", "", ":80", "h:", "h:x", "h:99999", "h:65536", "h:0", "h:-1",
                          "h:80x", "h: 80", "h:000080"}) {
    EXPECT_EQ(VOVARE_SetProperties(0, bad), -1) << bad;
    EXPECT_EQ(c.GetAccessIP(), "a:b") << bad;
    EXPECT_EQ(c.GetAccessPort(), 9000) << bad;
  }
  EXPECT_EQ(VOVARE_SetProperties(0, "h:65535"), 0);
  EXPECT_EQ(c.GetAccessPort(), 65535);
  EXPECT_EQ(VOVARE_SetProperties(0, "h:1"), 0);
  EXPECT_EQ(c.GetAccessPort(), 1);
}

TEST_F(IotConfigTest, EachPropertyAcceptsAndRefusesAsDocumented) {
  struct Case {
    unsigned id;
    const char* text;
    int result;
  } cases[] = {
      {1, "1", 0},        {1, "2", 0},          {1, "3", -1},     {1, "x", -1},
      {2, "c1", 0},       {2, "", -1},          {3, "SN9", 0},    {3, "", -1},
      {4, "tok", 0},      {4, "", -1},          {5, "7", 0},      {5, "-1", -1},
      {5, "abc", 0},      {6, "a1", 0},         {6, "", -1},      {7, "3000", 0},
      {7, "-5", -1},      {7, "notanumber", 0}, {8, "1.0.3", 0},  {8, "", -1},
      {9, "20000", 0},    {9, "-1", -1},        {10, "1", -1},    {99, "1", -1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(VOVARE_SetProperties(k.id, k.text), k.result) << k.id << " " << k.text;
  for (unsigned id = 0; id <= 10; ++id) EXPECT_EQ(VOVARE_SetProperties(id, nullptr), -1) << id;
}

TEST_F(IotConfigTest, RefusedValuesKeepTheOldOnesAndNonNumbersReadAsZero) {
  vovare::Config& c = vovare::Config::Instance();
  EXPECT_EQ(c.GetAccessProtocol(), 2);
  EXPECT_EQ(c.GetReconnectThreshold(), 10000);
  EXPECT_EQ(c.GetCustomHeartbeatInterval(), 0);
  ASSERT_EQ(VOVARE_SetProperties(5, "4"), 0);
  ASSERT_EQ(VOVARE_SetProperties(5, "-1"), -1);
  EXPECT_EQ(c.GetKeyIndex(), 4);
  ASSERT_EQ(VOVARE_SetProperties(1, "3"), -1);
  EXPECT_EQ(c.GetAccessProtocol(), 2);
  ASSERT_EQ(VOVARE_SetProperties(7, "soon"), 0);
  EXPECT_EQ(c.GetReconnectThreshold(), 0);
  ASSERT_EQ(VOVARE_SetProperties(4, "tok-1"), 0);
  ASSERT_EQ(VOVARE_SetProperties(4, ""), -1);
  EXPECT_EQ(c.GetToken(), "tok-1");
  c.ClearToken();
  EXPECT_EQ(c.GetToken(), "");
}

// ---- Frame bytes -------------------------------------------------------------

TEST(IotFrameTest, AppMessageBytes) {
  Bytes out;
  ASSERT_TRUE(vovare::EncodeFullFrame(out, vovare::kFrameAppMessage,
                                      vovare::AppMessageItems(1, "ABC", "", "", 0, 0), "ping", 4));
  const Bytes want = Concat(Magic(), B({0x0F, 0x0B, 0, 0, 0, 4, 0x03, 0x03, 'A', 'B', 'C', 0x05,
                                        0x01, 0x01, 0x06, 0x01, 0x00, 'p', 'i', 'n', 'g'}));
  EXPECT_EQ(out, want);
}

TEST(IotFrameTest, AppMessageOptionalItems) {
  struct Case {
    int kind;
    const char* gw;
    const char* mid;
    int option;
    int feedback;
    Bytes items;
  } cases[] = {
      // kind 0 and 3 write no kind item; feedback 0 no feedback item; option always.
      {0, "", "", 0, 0, B({3, 1, 'S', 6, 1, 0})},
      {3, "", "", 7, 0, B({3, 1, 'S', 6, 1, 7})},
      {2, "g", "m1", 1, 9, B({3, 1, 'S', 2, 1, 'g', 5, 1, 2, 8, 1, 9, 6, 1, 1, 7, 2, 'm', '1'})},
  };
  for (const Case& k : cases) {
    Bytes out;
    ASSERT_TRUE(vovare::EncodeFullFrame(
        out, 3, vovare::AppMessageItems(k.kind, "S", k.gw, k.mid, uint8_t(k.option),
                                        uint8_t(k.feedback)),
        nullptr, 0));
    const Bytes want = Concat(Concat(Magic(), B({0x0F, int(k.items.size()), 0, 0, 0, 0})), k.items);
    EXPECT_EQ(out, want) << k.kind;
  }
}

TEST(IotFrameTest, DeviceMessageBytesAndGatewayForm) {
  Bytes out;
  ASSERT_TRUE(vovare::EncodeFullFrame(out, vovare::kFrameDeviceMessage,
                                      vovare::DeviceMessageItems("u1", "g1", '0', "m7"), "ok", 2));
  const Bytes want = Concat(Magic(), B({0x13, 0x0C, 0, 0, 0, 2, 0x04, 0x02, 'u', '1', 0x02, 0x02,
                                        'g', '1', 0x07, 0x02, 'm', '7', 'o', 'k'}));
  EXPECT_EQ(out, want);
  for (char gturn : {char(1), 'x', '1'}) {
    ASSERT_TRUE(vovare::EncodeFullFrame(out, 4, vovare::DeviceMessageItems("u1", "g1", gturn, ""),
                                        nullptr, 0));
    EXPECT_EQ(out[14], 0x01) << int(gturn);
  }
  for (char gturn : {char(0), '0'}) {
    ASSERT_TRUE(vovare::EncodeFullFrame(out, 4, vovare::DeviceMessageItems("u1", "g1", gturn, ""),
                                        nullptr, 0));
    EXPECT_EQ(out[14], 0x02) << int(gturn);
  }
}

TEST(IotFrameTest, PeerMessageBytes) {
  Bytes out;
  ASSERT_TRUE(vovare::EncodeFullFrame(out, vovare::kFramePeerMessage,
                                      vovare::PeerMessageItems("p1", "g1", "m", 3), "x", 1));
  const Bytes want = Concat(Magic(), B({0x23, 0x0E, 0, 0, 0, 1, 4, 2, 'p', '1', 2, 2, 'g', '1', 8,
                                        1, 3, 7, 1, 'm', 'x'}));
  EXPECT_EQ(out, want);
  ASSERT_TRUE(vovare::EncodeFullFrame(out, 8, vovare::PeerMessageItems("p1", "", "", 0), "x", 1));
  EXPECT_EQ(out, Concat(Magic(), B({0x23, 4, 0, 0, 0, 1, 4, 2, 'p', '1', 'x'})));
}

TEST(IotFrameTest, TextsThatWouldWrapALengthByteAreRefused) {
  Bytes out;
  const std::string t255(255, 'a'), t256(256, 'a');
  // 255 bytes fit an item, but not the area with the item's own two bytes.
  EXPECT_FALSE(vovare::EncodeFullFrame(out, 8, vovare::PeerMessageItems(t255, "", "", 0), "x", 1));
  EXPECT_FALSE(vovare::EncodeFullFrame(out, 8, vovare::PeerMessageItems(t256, "", "", 0), "x", 1));
  const std::string t253(253, 'a');
  EXPECT_TRUE(vovare::EncodeFullFrame(out, 8, vovare::PeerMessageItems(t253, "", "", 0), "x", 1));
  EXPECT_EQ(out[5], 255);
  // Several items that pass 255 together.
  EXPECT_FALSE(vovare::EncodeFullFrame(
      out, 3, vovare::AppMessageItems(1, std::string(200, 's'), std::string(60, 'g'), "", 0, 0),
      nullptr, 0));
}

// ---- Readers, through the role clients -----------------------------------------

struct Link {
  explicit Link(int role) : platform(role, 2, 7, &EventLog::Callback, &log) {
    if (role == VOVARE_ROLE_APP)
      client = new vovare::IotApp(&platform, "127.0.0.1", 9, "tok-1", 2, 15000);
    else
      client = new vovare::IotTcpDevice(&platform, "127.0.0.1", 9, "tok-1", 2, 15000);
  }
  ~Link() { delete client; }
  int Frame(unsigned type, const Bytes& ext, const std::string& payload) {
    return client->OnTcpConnectionPacketReceived(
        uint16_t(type), ext.empty() ? nullptr : ext.data(), unsigned(ext.size()),
        payload.empty() ? nullptr : reinterpret_cast<const unsigned char*>(payload.data()),
        unsigned(payload.size()));
  }
  int Answer(const std::string& json) { return Frame(1, Bytes(), json); }
  EventLog log;
  vovare::IotPlatform platform;
  vovare::IotConnection* client;
};

TEST(IotReaderTest, PeerMessageTakesTheFirstOfEachTag) {
  Link l(VOVARE_ROLE_APP);
  l.Frame(8, B({2, 2, 'g', '1', 4, 2, 'p', '1', 4, 2, 'p', '2', 8, 1, 3}), "hi");
  const std::vector<Event> e = l.log.All();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].event, VOVARE_EVENT_PEER_MESSAGE);
  EXPECT_EQ(e[0].peer, "p1");
  EXPECT_EQ(e[0].gateway, "g1");
  EXPECT_EQ(e[0].feedback, 3u);
  EXPECT_EQ(e[0].payload, "hi");
  EXPECT_EQ(e[0].len, 2u);
}

TEST(IotReaderTest, FramesWithoutTheNeededItemsGiveNoEvent) {
  struct Case {
    int role;
    unsigned type;
    Bytes ext;
    const char* why;
  } cases[] = {
      {VOVARE_ROLE_APP, 8, B({2, 2, 'g', '1', 8, 1, 3}), "peer without peer id"},
      {VOVARE_ROLE_APP, 8, B({4, 0}), "peer with a 2-byte area"},
      {VOVARE_ROLE_APP, 8, B({4, 9, 'p', '1'}), "peer id running past the area"},
      {VOVARE_ROLE_APP, 4, B({8, 1, 5}), "device message with only feedback"},
      {VOVARE_ROLE_APP, 4, B({3, 0, 8, 1, 5}), "device message with an empty serial number"},
      {VOVARE_ROLE_DEVICE, 3, B({4, 2, 'u', '1'}), "app message without gateway"},
      {VOVARE_ROLE_DEVICE, 3, B({2, 2, 'g', '1'}), "app message without user id"},
      {VOVARE_ROLE_DEVICE, 3, B({4, 2, 'u', '1', 2, 200, 'g'}), "gateway running past the area"},
      {VOVARE_ROLE_DEVICE, 4, B({3, 2, 'S', 'N'}), "a device message on a device link"},
      {VOVARE_ROLE_APP, 3, B({4, 2, 'u', '1', 2, 1, 'g'}), "an app message on an app link"},
      {VOVARE_ROLE_APP, 6, B({4, 2, 'u', '1'}), "report"},
  };
  for (const Case& k : cases) {
    Link l(k.role);
    EXPECT_EQ(l.Frame(k.type, k.ext, "payload"), 0) << k.why;
    EXPECT_TRUE(l.log.All().empty()) << k.why;
  }
}

TEST(IotReaderTest, ItemsBeforeAnOverlongOneAreKept) {
  Link l(VOVARE_ROLE_APP);
  l.Frame(8, B({4, 2, 'p', '1', 2, 9, 'g', '1'}), "x");
  const std::vector<Event> e = l.log.All();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].peer, "p1");
  EXPECT_FALSE(e[0].hasGateway);
}

TEST(IotReaderTest, DeviceMessageToTheApp) {
  LogCapture logs;
  Link l(VOVARE_ROLE_APP);
  l.Frame(4, B({8, 1, 5, 3, 3, 'S', 'N', '1'}), "busy");
  const std::vector<Event> e = l.log.All();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].event, VOVARE_EVENT_DEVICE_MESSAGE);
  EXPECT_EQ(e[0].sn, "SN1");
  EXPECT_EQ(e[0].feedback, 5u);
  EXPECT_EQ(e[0].len, 4u);
  EXPECT_EQ(e[0].payload, "busy");
  EXPECT_THAT(logs.Find("Received sn(SN1) feedback(5)"), HasSubstr(": busy"));
}

TEST(IotReaderTest, AppMessageToTheDevice) {
  struct Case {
    Bytes ext;
    bool hasUser, hasGateway;
    const char* user;
    const char* gateway;
    bool gturn;
    unsigned feedback;
  } cases[] = {
      {B({3, 3, 'S', 'N', '9', 2, 2, 'g', '1', 4, 2, 'u', '1', 5, 1, 1, 6, 1, 0}), true, true, "u1",
       "g1", false, 0},
      {B({1, 2, 'g', '1', 2, 2, 'g', '2', 4, 2, 'u', '1'}), true, true, "u1", "g1", true, 0},
      {B({4, 0, 2, 0, 8, 1, 2}), false, false, "", "", false, 2},
      // Each text its own string: a long user id is not overwritten by the gateway.
      {B({4, 11, 'u', 's', 'e', 'r', '-', 'l', 'o', 'n', 'g', 'i', 'd', 2, 2, 'g', 'w'}), true,
       true, "user-longid", "gw", false, 0},
  };
  for (const Case& k : cases) {
    Link l(VOVARE_ROLE_DEVICE);
    l.Frame(3, k.ext, "text");
    const std::vector<Event> e = l.log.All();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].event, VOVARE_EVENT_APP_MESSAGE);
    EXPECT_EQ(e[0].hasUser, k.hasUser);
    EXPECT_EQ(e[0].hasGateway, k.hasGateway);
    EXPECT_EQ(e[0].user, k.user);
    EXPECT_EQ(e[0].gateway, k.gateway);
    EXPECT_EQ(e[0].gturn, k.gturn);
    EXPECT_EQ(e[0].feedback, k.feedback);
    EXPECT_EQ(e[0].payload, "text");
  }
}

TEST(IotReaderTest, PayloadsAreLoggedOnlyUpToTheirLength) {
  LogCapture logs;
  Link l(VOVARE_ROLE_DEVICE);
  // The payload sits in a larger buffer without a terminator after it.
  const std::string buffer = "busyXXXXXXXXXXXXXXXX";
  const Bytes ext = B({8, 1, 2});
  l.client->OnTcpConnectionPacketReceived(3, ext.data(), unsigned(ext.size()),
                                          reinterpret_cast<const unsigned char*>(buffer.data()), 4);
  l.client->OnTcpConnectionPacketReceived(5, nullptr, 0,
                                          reinterpret_cast<const unsigned char*>(buffer.data()), 4);
  const std::string fb = logs.Find("Received feedback(2)");
  EXPECT_THAT(fb, HasSubstr("busy"));
  EXPECT_THAT(fb, Not(HasSubstr("X")));
  const std::string server = logs.Find("Received server message");
  EXPECT_THAT(server, HasSubstr("busy"));
  EXPECT_THAT(server, Not(HasSubstr("X")));
}

TEST(IotReaderTest, ServerMessages) {
  Link l(VOVARE_ROLE_APP);
  l.Frame(5, Bytes(), "");
  EXPECT_TRUE(l.log.All().empty());
  l.Frame(5, Bytes(), "notice");
  const std::vector<Event> e = l.log.All();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].event, VOVARE_EVENT_SERVER_MESSAGE);
  EXPECT_EQ(e[0].data, "notice");
  EXPECT_EQ(e[0].len, 6u);
}

// ---- Login texts ---------------------------------------------------------------

std::vector<std::string> Keys(const std::string& json) {
  std::vector<std::string> keys;
  cJSON* root = cJSON_Parse(json.c_str());
  for (cJSON* it = root ? root->child : nullptr; it; it = it->next) keys.push_back(it->string);
  cJSON_Delete(root);
  return keys;
}

typedef ConfigReset IotLoginTest;

TEST_F(IotLoginTest, AppLoginText) {
  vovare::Config& c = vovare::Config::Instance();
  c.SetSignalingAccessID("a1");
  c.SetClientID("c1");
  Link l(VOVARE_ROLE_APP);
  const std::string json = static_cast<vovare::IotApp*>(l.client)->LoginJson(false);
  EXPECT_THAT(Keys(json), ElementsAre("accessId", "userId", "token", "keyVersion", "timestamp"));
  EXPECT_EQ(json.find(' '), std::string::npos);
  EXPECT_THAT(json, HasSubstr("\"accessId\":\"a1\",\"userId\":\"c1\",\"token\":\"tok-1\","
                              "\"keyVersion\":2,\"timestamp\":"));
}

TEST_F(IotLoginTest, DeviceLoginText) {
  vovare::Config& c = vovare::Config::Instance();
  c.SetDeviceSN("SN9");
  c.SetFirmwareVersion("1.0.3");
  Link l(VOVARE_ROLE_DEVICE);
  const std::string json = static_cast<vovare::IotTcpDevice*>(l.client)->LoginJson(false);
  EXPECT_THAT(Keys(json), ElementsAre("deviceSN", "firmwareVersion", "token", "keyVersion",
                                      "heartbeatEcho", "netModuleType", "deviceType", "timestamp"));
  EXPECT_THAT(json, HasSubstr("\"deviceSN\":\"SN9\",\"firmwareVersion\":\"1.0.3\",\"token\":"
                              "\"tok-1\",\"keyVersion\":2,\"heartbeatEcho\":true,"
                              "\"netModuleType\":0,\"deviceType\":7,\"timestamp\":"));
}

TEST_F(IotLoginTest, TheTokenIsNotLogged) {
  LogCapture logs;
  for (int role : {VOVARE_ROLE_APP, VOVARE_ROLE_DEVICE}) {
    Link l(role);
    EXPECT_EQ(l.client->Login(), 0);  // not connected: built, handed over, refused
  }
  EXPECT_FALSE(logs.Find("IotApp: Send handshake message").empty());
  EXPECT_FALSE(logs.Find("IotTcpDevice: Send handshake message").empty());
  EXPECT_THAT(logs.All(), Not(HasSubstr("tok-1")));
}

// ---- Login answers ---------------------------------------------------------------

typedef ConfigReset IotAnswerTest;

TEST_F(IotAnswerTest, SuccessfulAnswers) {
  struct Case {
    int role;
    int custom;
    const char* answer;
    std::vector<int> events;
    unsigned long long heartbeat;
  } cases[] = {
      {VOVARE_ROLE_APP, 0, "{\"error\":65536}", {4}, 15000},
      {VOVARE_ROLE_APP, 0, "{\"error\":65536,\"sessionId\":\"\"}", {4}, 15000},
      {VOVARE_ROLE_APP, 0, "{\"error\":65536,\"sessionId\":\"s-1\"}", {13, 4}, 15000},
      {VOVARE_ROLE_DEVICE, 0, "{\"error\":65536,\"sessionId\":\"s-1\"}", {4}, 15000},
      {VOVARE_ROLE_APP, 0, "{\"error\":65536,\"heartbeat\":30000}", {4}, 30000},
      {VOVARE_ROLE_APP, 20000, "{\"error\":65536,\"heartbeat\":30000}", {4}, 20000},
      {VOVARE_ROLE_APP, 0, "{\"error\":65536,\"heartbeat\":0}", {4}, 15000},
      {VOVARE_ROLE_DEVICE, 12000, "{\"error\":65536}", {4}, 12000},
  };
  for (const Case& k : cases) {
    vovare::Config::Instance().SetCustomHeartbeatInterval(std::to_string(k.custom));
    Link l(k.role);
    EXPECT_EQ(l.Answer(k.answer), 0) << k.answer;
    EXPECT_EQ(l.log.Numbers(), k.events) << k.answer;
    EXPECT_TRUE(l.client->LoggedIn());
    EXPECT_EQ(l.client->GetHeartbeatInterval(), k.heartbeat) << k.answer;
    EXPECT_EQ(l.client->GetHeartbeatTimeout(), k.heartbeat * 3 / 2) << k.answer;
  }
}

TEST_F(IotAnswerTest, SessionIdBecomesTheEngineUserId) {
  Link l(VOVARE_ROLE_APP);
  ASSERT_EQ(l.Answer("{\"error\":65536,\"sessionId\":\"s-1\",\"network\":2}"), 0);
  const std::vector<Event> e = l.log.All();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].event, VOVARE_EVENT_SESSION_ID);
  EXPECT_EQ(e[0].data, "s-1");
  EXPECT_EQ(e[0].len, 3u);
  EXPECT_EQ(zelrtc::Config::Instance().GetUserId(), "s-1");
  EXPECT_EQ(zelrtc::Config::Instance().GetNetworkOperator(), 2);
}

TEST_F(IotAnswerTest, RefusedAndUnusableAnswers) {
  struct Case {
    const char* answer;
    int code;
    bool rejected;
  } cases[] = {
      {"{\"error\":65539}", 65539, true},   {"{\"error\":65559}", 65559, true},
      {"{\"error\":65554}", 65554, true},   {"{\"error\":65562}", 65562, true},
      {"{\"error\":65537}", 65537, false},  {"{\"error\":131072}", 131072, false},
      {"not json", 65554, false},           {"{\"result\":1}", 65542, false},
      {"{\"error\":\"65536\"}", 65542, false},
  };
  for (const Case& k : cases) {
    Link l(VOVARE_ROLE_APP);
    EXPECT_EQ(l.Answer(k.answer), -1) << k.answer;
    const std::vector<Event> e = l.log.All();
    ASSERT_EQ(e.size(), 1u) << k.answer;
    EXPECT_EQ(e[0].event, VOVARE_EVENT_LOGIN_FAILED);
    EXPECT_EQ(e[0].code, k.code) << k.answer;
    EXPECT_EQ(l.client->TokenRejected(), k.rejected) << k.answer;
    EXPECT_FALSE(l.client->LoggedIn());
  }
}

TEST_F(IotAnswerTest, TheAnswerIsLoggedWithoutSecrets) {
  LogCapture logs;
  Link l(VOVARE_ROLE_APP);
  ASSERT_EQ(l.Answer("{\"error\":65536,\"sessionId\":\"s-hidden\",\"token\":\"tk-hidden\","
                     "\"config\":{\"relay_token\":\"rt-hidden\"}}"),
            0);
  const std::string line = logs.Find("Handshake response");
  EXPECT_THAT(line, HasSubstr("\"error\":65536"));
  EXPECT_THAT(line, Not(HasSubstr("hidden")));
  EXPECT_THAT(logs.All(), Not(HasSubstr("tk-hidden")));
  EXPECT_THAT(logs.All(), Not(HasSubstr("rt-hidden")));
}

// ---- Token rules -------------------------------------------------------------------

typedef ConfigReset IotTokenTest;

TEST_F(IotTokenTest, DisconnectionAfterARefusedToken) {
  struct Case {
    const char* answer;
    bool redirected;
    int code;
    const char* tokenAfter;
  } cases[] = {
      {"{\"error\":65539}", false, 65559, ""},
      {"{\"error\":65539}", true, 0, "tok-cfg"},
      {"{\"error\":131072}", false, 0, "tok-cfg"},
      {"{\"error\":65536}", false, 0, "tok-cfg"},
  };
  for (const Case& k : cases) {
    vovare::Config::Instance().SetToken("tok-cfg");
    Link l(VOVARE_ROLE_APP);
    l.Answer(k.answer);
    if (k.redirected) l.client->UpdateToken("tok-cfg", 1);
    l.log.Clear();
    l.client->OnTcpConnectionClosed();
    const std::vector<Event> e = l.log.All();
    ASSERT_EQ(e.size(), 1u) << k.answer;
    EXPECT_EQ(e[0].event, VOVARE_EVENT_DISCONNECTED);
    EXPECT_EQ(e[0].code, k.code) << k.answer;
    EXPECT_EQ(vovare::Config::Instance().GetToken(), k.tokenAfter) << k.answer;
    EXPECT_FALSE(l.client->TokenUpdated());
  }
}

TEST_F(IotTokenTest, DisconnectionTakesANewConfiguredToken) {
  Link l(VOVARE_ROLE_DEVICE);
  vovare::Config::Instance().SetToken("tok-2");
  vovare::Config::Instance().SetKeyIndex("5");
  l.client->OnTcpConnectionClosed();
  // The next login sends them.
  EXPECT_THAT(l.client->LoginJson(false), HasSubstr("\"token\":\"tok-2\",\"keyVersion\":5,"));
}

TEST_F(IotTokenTest, EveryFifthAttemptWithoutATokenAsksTheHost) {
  Link l(VOVARE_ROLE_APP);
  std::vector<int> codes;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(l.client->PreConnect(), -1);
    codes.push_back(int(l.log.Count(VOVARE_EVENT_DISCONNECTED)));
  }
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
  for (const Event& e : l.log.All()) EXPECT_EQ(e.code, int(VOVARE_ERR_TOKEN_MISSING));
  // The count started again at the fifth.
  for (int i = 0; i < 3; ++i) l.client->PreConnect();
  EXPECT_EQ(l.client->TokenNullCount(), 3u);
}

TEST_F(IotTokenTest, ATokenForTheSameEndpointLetsTheClientConnect) {
  vovare::Config::Instance().SetAccessAddr("127.0.0.1:9");
  vovare::Config::Instance().SetToken("tok");
  Link l(VOVARE_ROLE_APP);
  EXPECT_EQ(l.client->PreConnect(), 0);
  EXPECT_TRUE(l.log.All().empty());
}

// ---- Export checks ------------------------------------------------------------------

typedef ConfigReset IotExportTest;

TEST_F(IotExportTest, ConnectRefusals) {
  EventLog log;
  const size_t before = vovare::IotMain::Instance()->QueueLength();
  EXPECT_EQ(VOVARE_Connect(0, 2, 0, &EventLog::Callback, &log), nullptr);
  EXPECT_EQ(VOVARE_Connect(3, 2, 0, &EventLog::Callback, &log), nullptr);
  EXPECT_EQ(VOVARE_Connect(2, 0, 0, &EventLog::Callback, &log), nullptr);
  EXPECT_EQ(VOVARE_Connect(2, 3, 0, &EventLog::Callback, &log), nullptr);
  EXPECT_TRUE(log.All().empty());
  // A device without a serial number: event 2 on the caller's thread, no handle.
  EXPECT_EQ(VOVARE_Connect(1, 2, 0, &EventLog::Callback, &log), nullptr);
  const std::vector<Event> e = log.All();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].handle, nullptr);
  EXPECT_EQ(e[0].event, VOVARE_EVENT_CONNECT_FAILED);
  EXPECT_EQ(e[0].code, int(VOVARE_ERR_DEVICE_SN_MISSING));
  EXPECT_EQ(VOVARE_Connect(1, 2, 0, nullptr, nullptr), nullptr);  // no callback: no crash
  EXPECT_EQ(vovare::IotMain::Instance()->QueueLength(), before);
}

TEST_F(IotExportTest, SendArgumentChecks) {
  vovare::IotMain* m = vovare::IotMain::Instance();
  void* h = reinterpret_cast<void*>(uintptr_t(0x7777));
  const size_t before = m->QueueLength();
  EXPECT_EQ(VOVARE_Report(h, nullptr, 4, 0), -1);
  EXPECT_EQ(VOVARE_Report(h, "data", 0, 0), -1);
  EXPECT_EQ(VOVARE_Report(h, "data", -3, 0), -1);
  EXPECT_EQ(VOVARE_PeerSend(h, "p1", "g1", nullptr, 4, nullptr, 0), -1);
  EXPECT_EQ(VOVARE_PeerSend(h, "p1", "g1", "data", 0, nullptr, 0), -1);
  EXPECT_EQ(m->QueueLength(), before);
  // Messages without payload, and null texts, are queued.
  EXPECT_EQ(VOVARE_AppSend(h, 1, "SN", nullptr, nullptr, 0, nullptr, 0, 0), 0);
  EXPECT_EQ(VOVARE_DeviceSend(h, nullptr, nullptr, 0, nullptr, 5, nullptr), 0);
  EXPECT_EQ(VOVARE_Report(h, "data", 4, 1), 0);
  EXPECT_EQ(VOVARE_PeerSend(h, "p1", nullptr, "data", 4, nullptr, 0), 0);
  EXPECT_EQ(VOVARE_RedirectAccess(h, nullptr, nullptr, 0), 0);
  VOVARE_ReconnectImmediately(h);
  EXPECT_EQ(VOVARE_Close(h), 0);
  EXPECT_EQ(m->QueueLength(), before + 7);
}

}  // namespace
