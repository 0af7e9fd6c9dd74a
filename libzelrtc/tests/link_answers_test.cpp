// The readers of the relay and live servers' login and transport answers
// and of relay changes: what the links act on, and numbers out of range.
#include <gtest/gtest.h>

#include <string>

#include "zelrtc_link_answers.h"

using namespace zelrtc;

namespace {
// Passes the bytes with their length, as the parser takes them; nothing here relies on a closing
// zero byte.
LinkAnswer answer(const std::string& text) {
  return ParseLinkAnswer(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()));
}
bool change(const std::string& text, RelayChange& out) {
  return ParseRelayChange(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), out);
}
}  // namespace

TEST(LinkAnswers, LoginAndTransportAnswersAsTheServersWriteThem) {
  const LinkAnswer relay =
      answer(R"({"error":196608,"sessionId":"0f3a","keepalive":5000,"udpTransport":{"ip":"127.0.0.1","port":40002}})");
  EXPECT_TRUE(relay.parsed);
  EXPECT_TRUE(relay.hasError);
  // JSON carries the code in decimal: 196608 is 0x30000, 196611 below is 0x30003 and 524288 is
  // 0x80000.
  EXPECT_EQ(relay.error, 0x30000);
  EXPECT_TRUE(relay.hasSessionId);
  EXPECT_EQ(relay.sessionId, "0f3a");
  EXPECT_EQ(relay.keepaliveMs, 5000u);
  EXPECT_TRUE(relay.udp);
  EXPECT_EQ(relay.udpIp, "127.0.0.1");
  EXPECT_EQ(relay.udpPort, 40002);

  const LinkAnswer refused = answer(R"({"error":196611,"msg":"token expired"})");
  EXPECT_EQ(refused.error, 0x30003);
  EXPECT_EQ(refused.msg, "token expired");
  // An answer without a udpTransport object leaves udp false, so udp tells whether there is an
  // address to use.
  EXPECT_FALSE(refused.udp);
  EXPECT_FALSE(refused.hasSessionId);

  const LinkAnswer transport =
      answer(R"({"error":524288,"enableEncryptStream":1,"udpTransport":{"ip":"10.0.0.1","port":9}})");
  EXPECT_EQ(transport.error, 0x80000);
  EXPECT_TRUE(transport.encryptStream);
  EXPECT_TRUE(transport.udp);

  EXPECT_FALSE(answer("not json").parsed);
  EXPECT_FALSE(answer("").parsed);
  EXPECT_FALSE(ParseLinkAnswer(nullptr, 4).parsed);
  // An answer can parse and still carry no code, so parsed and hasError have to be looked at
  // separately.
  const LinkAnswer noError = answer(R"({"msg":"ok"})");
  EXPECT_TRUE(noError.parsed);
  EXPECT_FALSE(noError.hasError);
  EXPECT_EQ(answer(R"({"error":"196608"})").error, -1);  // a text is no code
}

// A code or keep-alive beyond the range of its field was cast from double
// (undefined); a port beyond 16 bits was cut and named another port.
TEST(LinkAnswers, NumbersOutOfRangeCountAsNotGiven) {
  // Expected values when a field is unusable: -1 for the error, 0 for the keep-alive, false for
  // udp. Port 70000 cut to 16 bits would be 4464, a different but valid port, so it is refused as
  // a whole; 65535 is the highest one accepted.
  struct Case {
    const char* text;
    int error;
    uint64_t keepalive;
    bool udp;
  } cases[] = {
      {R"({"error":1e300})", -1, 0, false},
      {R"({"error":-1e300})", -1, 0, false},
      {R"({"error":196608,"keepalive":1e300})", 0x30000, 0, false},
      {R"({"error":196608,"keepalive":-5})", 0x30000, 0, false},
      {R"({"error":196608,"keepalive":0.5})", 0x30000, 0, false},
      {R"({"error":196608,"keepalive":86400000})", 0x30000, 86400000, false},
      {R"({"error":196608,"udpTransport":{"ip":"127.0.0.1","port":70000}})", 0x30000, 0, false},
      {R"({"error":196608,"udpTransport":{"ip":"127.0.0.1","port":0}})", 0x30000, 0, false},
      {R"({"error":196608,"udpTransport":{"ip":"127.0.0.1","port":-1}})", 0x30000, 0, false},
      {R"({"error":196608,"udpTransport":{"ip":"127.0.0.1","port":1e300}})", 0x30000, 0, false},
      {R"({"error":196608,"udpTransport":{"ip":"","port":40000}})", 0x30000, 0, false},
      {R"({"error":196608,"udpTransport":{"ip":"127.0.0.1","port":65535}})", 0x30000, 0, true},
  };
  for (const Case& c : cases) {
    const LinkAnswer a = answer(c.text);
    // The fields are judged one by one: a bad port or keep-alive does not spoil the error code of
    // the same answer.
    EXPECT_EQ(a.error, c.error) << c.text;
    EXPECT_EQ(a.keepaliveMs, c.keepalive) << c.text;
    EXPECT_EQ(a.udp, c.udp) << c.text;
  }
}

TEST(LinkAnswers, RelayChangeNamesAHostAndAPortInRange) {
  RelayChange c;
  ASSERT_TRUE(change(R"({"host":"127.0.0.1","port":9001,"network":1})", c));
  EXPECT_EQ(c.host, "127.0.0.1");
  EXPECT_EQ(c.port, 9001);
  EXPECT_EQ(c.network, 1);
  EXPECT_TRUE(c.token.empty());
  // The same record is filled again, so the network value 1 of the first change must not survive.
  // Out of range, network falls back to 0 and the change still counts, while a bad port rejects
  // it.
  ASSERT_TRUE(change(R"({"host":"r2","port":9002,"network":1e300,"token":"tk","key":3})", c));
  EXPECT_EQ(c.network, 0);
  EXPECT_EQ(c.token, "tk");
  EXPECT_EQ(c.keyIndex, 3);
  for (const char* bad : {R"({"host":"r","port":70000})", R"({"host":"r","port":0})", R"({"host":"","port":9})",
                          R"({"port":9})", R"({"host":"r","port":"9"})", "[]", "{"}) {
    EXPECT_FALSE(change(bad, c)) << bad;
    // The record still holds "r2" when the first bad text is parsed, so this shows that a failed
    // parse clears the host and leaves no old target behind.
    EXPECT_TRUE(c.host.empty()) << bad;
  }
}
