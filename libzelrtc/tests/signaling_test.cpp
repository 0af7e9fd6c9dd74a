// Signalling JSON: what the four senders build and what the parsers hand on.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "zelrtc_config.h"
#include "zelrtc_dns_cache.h"
#include "zelrtc_media_metadata.h"
#include "zelrtc_signaling_exchange.h"

using namespace zelrtc;

// These offsets pin a packed layout with no padding: ssrc takes the four bytes 25 to 28, which is
// not a multiple of four, and direction follows directly at 29. streamId runs from 30 up to
// streamChannel at 66, so it has 36 bytes including the terminator. Adding, resizing or reordering
// a field before one of these stops the build here.
static_assert(offsetof(ZELRTC_MediaMetadata, videoCodec) == 15, "layout");
static_assert(offsetof(ZELRTC_MediaMetadata, ssrc) == 25, "layout");
static_assert(offsetof(ZELRTC_MediaMetadata, direction) == 29, "layout");
static_assert(offsetof(ZELRTC_MediaMetadata, streamId) == 30, "layout");
static_assert(offsetof(ZELRTC_MediaMetadata, streamChannel) == 66, "layout");
static_assert(offsetof(ZELRTC_MediaMetadata, streamType) == 67, "layout");

namespace {

// One record serves all four recorded callbacks. The text in what tells which callback filled it,
// and fields that callback does not receive keep their defaults, so a zero or empty value only
// means something together with what.
struct Call {
  std::string what;
  std::string userId, peerId, routing, caller, called, type, sdp, token;
  int network = 0, nat = 0, alwaysTcp = 0, reliable = 0, encrypt = 0, disableP2P = 0;
  int keyIndex = 0, metaCount = 0;
  std::vector<RelayNode> relays;
  unsigned receipt = 0;
  std::string candidates;
};

// Plays the host's side of SignalingExchange: each callback copies its arguments into a record and
// reports success with 0. Tests call the parser and then look here, so what the parser handed on
// and which failures it reported can be checked separately through calls and events.
struct Sink : SignalingSink {
  std::vector<Call> calls;
  std::vector<std::pair<int, int>> events;  // event, code
  // Runs parallel to events: the entry at an index holds the payload of the event at the same
  // index, so both must be cleared together if a test reads payloads after a clear.
  std::vector<std::string> eventData;
  int IncomingHandshake(const std::string& userId, const std::string& peerId,
                        const std::string& routing, const std::string& caller,
                        const std::string& called, const std::string& type,
                        const std::string& sdp, int network, int nat, int alwaysTcp,
                        int reliable, int encrypt, int disableP2P, std::vector<RelayNode>* relays,
                        const std::string& token, int keyIndex, ZELRTC_MediaMetadata*,
                        int count) override {
    Call c;
    c.what = "handshake";
    c.userId = userId;
    c.peerId = peerId;
    c.routing = routing;
    c.caller = caller;
    c.called = called;
    c.type = type;
    c.sdp = sdp;
    c.network = network;
    c.nat = nat;
    c.alwaysTcp = alwaysTcp;
    c.reliable = reliable;
    c.encrypt = encrypt;
    c.disableP2P = disableP2P;
    // The list is copied by value because the pointer belongs to the caller. It is dereferenced
    // unchecked, so the parser has to pass a list even when the message names no relay; an empty
    // one is recorded as empty.
    c.relays = *relays;
    c.token = token;
    c.keyIndex = keyIndex;
    // Of the metadata only the count is kept; the array itself is not looked at here.
    c.metaCount = count;
    calls.push_back(c);
    return 0;
  }
  int SetEndpointInfo(unsigned int id, const std::string& caller,
                      const std::string& called) override {
    Call c;
    c.what = "endpoint";
    c.receipt = id;
    c.caller = caller;
    c.called = called;
    calls.push_back(c);
    return 0;
  }
  int AddCandidates(const std::string& userId, const std::string& peerId, const std::string& type,
                    const std::string& candidates) override {
    Call c;
    c.what = "candidates";
    c.userId = userId;
    c.peerId = peerId;
    c.type = type;
    c.candidates = candidates;
    calls.push_back(c);
    return 0;
  }
  int UpdateTURN(const std::string& userId, const std::string& peerId, const std::string& type,
                 std::vector<RelayNode>* relays, const std::string& token, int keyIndex) override {
    Call c;
    c.what = "turn";
    c.userId = userId;
    c.peerId = peerId;
    c.type = type;
    c.relays = *relays;
    c.token = token;
    c.keyIndex = keyIndex;
    calls.push_back(c);
    return 0;
  }
  void PostSignalingEvent(void*, int event, int code, const unsigned char* data,
                          unsigned int length) override {
    events.emplace_back(event, code);
    // The payload comes with a length, so it is copied by length and not as a C string. A null
    // pointer becomes an empty string, which keeps one eventData entry for each event.
    eventData.emplace_back(data ? std::string(reinterpret_cast<const char*>(data), length) : "");
  }
};

// The sender callback is a free function and gets no test object, so what it captures lives in
// this static list. The list outlives a single test, which is why SetUp empties it.
std::vector<std::pair<int, std::string>>& sent() {
  static std::vector<std::pair<int, std::string>> s;
  return s;
}
// Stands in for the host's transport: it stores the message type and a copy of the text, taken by
// length, so the text can be read after the send call has returned. Peer and routing are not
// recorded.
void sender(unsigned char type, const char* text, unsigned int len, const char* peerId,
            const char* routing, void*) {
  sent().emplace_back(type, std::string(text, len));
}

class SignalingTest : public ::testing::Test {
 protected:
  // Config and the DNS cache are process-wide, so both are reset before the exchange is used;
  // otherwise an operator, property or cached name from one test would change the JSON of the
  // next. The user ID "me" is the one the incoming test messages carry in "id".
  void SetUp() override {
    Config::Instance().ResetForTests();
    Config::Instance().SetUserId("me");
    DnsCache::Instance()->ClearForTests();
    sent().clear();
    ex.SetExternalSender(&sender, nullptr, nullptr, nullptr);
  }
  void TearDown() override { Config::Instance().ResetForTests(); }
  // Parses the newest captured message. Something must have been sent before, since back() on an
  // empty list is undefined, and the caller owns the returned tree and frees it with cJSON_Delete.
  cJSON* LastSent() { return cJSON_Parse(sent().back().second.c_str()); }
  int Offer(const std::string& text) {
    return ex.OnOffer(text.data(), unsigned(text.size()), "gw", 0, nullptr);
  }
  Sink sink;
  // Declared after sink because it is built from the sink's address; members are destroyed in
  // reverse order, so the sink outlives the exchange.
  SignalingExchange ex{&sink};
};

// cJSON keeps an object's members as a linked list in the order of the text, so comparing this
// result checks the order of the keys as well as their presence. The argument must not be null.
std::vector<std::string> keys(const cJSON* o) {
  std::vector<std::string> k;
  for (const cJSON* c = o->child; c; c = c->next) k.push_back(c->string);
  return k;
}
// Gives the "ip" of each relay in message order. A message without "relay" gives an empty list,
// but a relay without an "ip" string would crash the test, as the lookup result is used unchecked.
std::vector<std::string> relay_ips(const cJSON* o) {
  std::vector<std::string> out;
  const cJSON* r = cJSON_GetObjectItemCaseSensitive(o, "relay");
  for (int i = 0; r && i < cJSON_GetArraySize(r); ++i)
    out.push_back(cJSON_GetObjectItemCaseSensitive(cJSON_GetArrayItem(r, i), "ip")->valuestring);
  return out;
}

}  // namespace

TEST_F(SignalingTest, OfferWithoutAndWithAnEmptyRelayList) {
  // The relay list is a null pointer here. Although a token and key index are passed, the expected
  // keys hold neither of them.
  ASSERT_EQ(ex.SendOffer(7, "peer", "gw", "c1", "c2", "", 127, nullptr, "tok", 1, nullptr, 0,
                         false, false, nullptr),
            0);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].first, 1);
  cJSON* o = LastSent();
  EXPECT_EQ(keys(o), (std::vector<std::string>{"id", "peer", "caller_relay_id", "called_relay_id",
                                               "type", "sdp", "receipt", "p2p", "network", "nat",
                                               "reliable_transport"}));
  EXPECT_EQ(sent()[0].second.find(' '), std::string::npos);  // printed unformatted
  cJSON_Delete(o);
  std::vector<RelayNode> empty;
  // Now the list exists but is empty, and both flags are true. The token and its index are written
  // although there is still no "relay" key, so a null list and an empty one are different inputs.
  // The flags add "always_use_tcp" and "disable_p2p" at the end, and "p2p" is absent.
  ex.SendOffer(7, "peer", "gw", "c1", "c2", "", 127, &empty, "tok", 1, nullptr, 0, true, true,
               nullptr);
  o = LastSent();
  EXPECT_EQ(keys(o), (std::vector<std::string>{"id", "peer", "caller_relay_id", "called_relay_id",
                                               "type", "sdp", "receipt", "relay_token",
                                               "relay_key_index", "network", "nat",
                                               "reliable_transport", "always_use_tcp",
                                               "disable_p2p"}));
  cJSON_Delete(o);
}

TEST_F(SignalingTest, RelaySelectionByOperator) {
  std::vector<RelayNode> list = {{"n1", 1, 1}, {"n2", 2, 2}, {"bgp", 4, 4}};
  // Our operator is 1 and the offer names 2 for the peer. The node of network 2 is chosen over the
  // one of network 1, and the node of network 4 goes along, so three candidates become n2 and bgp.
  Config::Instance().SetNetworkOperator(1);
  std::vector<RelayNode> sentRelays;
  ex.SendOffer(1, "peer", "", "a", "b", "", 2, &list, "t", 0, nullptr, 0, false, false,
               &sentRelays);
  cJSON* o = LastSent();
  EXPECT_EQ(relay_ips(o), (std::vector<std::string>{"n2", "bgp"}));
  cJSON_Delete(o);
  // The last argument of SendOffer receives the nodes that were written, so the caller can tell
  // which relays the peer has been told about.
  ASSERT_EQ(sentRelays.size(), 2u);
  EXPECT_EQ(sentRelays[0].host, "n2");
  EXPECT_EQ(sentRelays[1].host, "bgp");

  // Neither the peer's nor our operator: BGP nodes plus the first other one.
  std::vector<RelayNode> list2 = {{"n1", 1, 1}, {"bgp", 4, 4}, {"n2", 2, 2}};
  Config::Instance().SetNetworkOperator(3);
  // The values 5 and 3 equal none of the list's networks 1, 4 and 2. So n1, the first node that is
  // not BGP, is kept and n2 is dropped. The result keeps the order of the list, with n1 ahead of
  // bgp.
  ex.SendTURN("peer", "", 5, &list2, "t", 2);
  o = LastSent();
  EXPECT_EQ(relay_ips(o), (std::vector<std::string>{"n1", "bgp"}));
  EXPECT_EQ(std::string(cJSON_GetObjectItemCaseSensitive(o, "type")->valuestring), "TURN");
  cJSON_Delete(o);
  ASSERT_EQ(list2.size(), 2u);  // the TURN list is replaced by what was written
  EXPECT_EQ(list2[0].host, "n1");
}

TEST_F(SignalingTest, RelayObjectsUseTheDnsCache) {
  DnsCache::Instance()->Cache("relay.example", "10.1.1.1");
  // One node is given by name and the other by address. The single cache entry serves both
  // directions: the name gets its address, and the address gets its name back, so both relay
  // objects end up with the same "domain" and "ip".
  std::vector<RelayNode> list = {{"relay.example", 443, 1}, {"10.1.1.1", 80, 1}};
  ex.SendAnswer("peer", "", "a", "b", "sdp", &list, nullptr, 0);
  cJSON* o = LastSent();
  const cJSON* r = cJSON_GetObjectItemCaseSensitive(o, "relay");
  ASSERT_EQ(cJSON_GetArraySize(r), 2);
  const cJSON* first = cJSON_GetArrayItem(r, 0);
  EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(first, "domain")->valuestring, "relay.example");
  EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(first, "ip")->valuestring, "10.1.1.1");
  const cJSON* second = cJSON_GetArrayItem(r, 1);
  EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(second, "domain")->valuestring, "relay.example");
  EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(second, "ip")->valuestring, "10.1.1.1");
  // Unlike an offer, an answer carries no receipt.
  EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(o, "receipt"), nullptr);
  cJSON_Delete(o);
}

TEST_F(SignalingTest, AnswerFlagsMetaAndExtension) {
  // SendAnswer has no flag arguments as SendOffer does, so optional keys such as "encrypt_stream"
  // are steered through Config. The properties therefore have to be set before the send.
  Config::Instance().SetProperty(42, "1");
  Config::Instance().SetProperty(5, "2");
  // Installing the extension getter replaces the whole set of callbacks, so the sender has to be
  // passed again or nothing would be captured. The getter writes its text into the caller's
  // buffer, bounded by size, and does so only for type 2, the type it is asked about for an
  // answer.
  ex.SetExternalSender(
      &sender,
      [](unsigned char type, const char*, char* buf, unsigned int size, void*) {
        if (type == 2) snprintf(buf, size, "ext-text");
        return 0;
      },
      nullptr, nullptr);
  ZELRTC_MediaMetadata m{};
  strcpy(m.streamId, "cam0");
  m.direction = 1;
  // 0xDEADBEEF is 3735928559, above the signed 32-bit maximum of 2147483647. A conversion through
  // a signed int on the way to JSON or back would therefore show up in the comparison below.
  m.ssrc = 0xDEADBEEF;
  m.audioFreq = 44100;
  ex.SendAnswer("peer", "", "a", "b", "", nullptr, &m, 1);
  cJSON* o = LastSent();
  EXPECT_EQ(keys(o), (std::vector<std::string>{"id", "peer", "caller_relay_id", "called_relay_id",
                                               "type", "sdp", "network", "nat",
                                               "reliable_transport", "support_extension",
                                               "encrypt_stream", "disable_p2p", "meta",
                                               "extension"}));
  int n = 0;
  // Reads the metadata back from the JSON just sent, so writer and parser are checked against each
  // other. The count comes back in n, and the array belongs to the caller, who frees it with
  // delete[].
  ZELRTC_MediaMetadata* back = MediaMetadata::JsonToMediaMetadataArray(o, n);
  ASSERT_EQ(n, 1);
  const uint32_t ssrc = back[0].ssrc, freq = back[0].audioFreq;  // packed: copy first
  EXPECT_EQ(ssrc, 0xDEADBEEFu);
  EXPECT_EQ(freq, 44100u);
  EXPECT_STREQ(back[0].streamId, "cam0");
  delete[] back;
  cJSON_Delete(o);
  // A getter that returns 0 with an empty buffer: support, no extension.
  ex.SetExternalSender(&sender, [](unsigned char, const char*, char*, unsigned, void*) { return 0; },
                       nullptr, nullptr);
  ex.SendOffer(1, "peer", "", "a", "b", "", 1, nullptr, "", 0, nullptr, 0, false, false, nullptr);
  o = LastSent();
  EXPECT_NE(cJSON_GetObjectItemCaseSensitive(o, "support_extension"), nullptr);
  EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(o, "extension"), nullptr);
  cJSON_Delete(o);
}

TEST_F(SignalingTest, OfferTokenIsMaskedInTheLogButSentToThePeer) {
  std::vector<RelayNode> list = {{"n1", 1, 127}};
  ex.SendOffer(1, "peer", "", "a", "b", "", 127, &list, "s3cr3t", 0, nullptr, 0, false, false,
               nullptr);
  // Looks only at the text handed to the sender: the token must be there unmasked, because the
  // peer needs it. The log itself is searched in NoLogLineOfAnyMessageKindHoldsASecret.
  EXPECT_NE(sent().back().second.find("s3cr3t"), std::string::npos);
}

TEST_F(SignalingTest, ParsedOfferDefaultsAndRelays) {
  // The closing brace is left off on purpose, so each case can append its own fields and then
  // close the object.
  const std::string base =
      R"({"id":"me","peer":"you","caller_relay_id":"c1","called_relay_id":"c2","type":"offer","sdp":"")";
  ASSERT_EQ(Offer(base + "}"), 0);
  ASSERT_EQ(sink.calls.size(), 1u);
  const Call& c = sink.calls[0];
  // Defaults for fields the offer leaves out: network 127, nat 0 and key index -1. The index
  // cannot default to 0, because 0 is an index a message may really carry.
  EXPECT_EQ(c.network, 127);
  EXPECT_EQ(c.nat, 0);
  EXPECT_EQ(c.routing, "gw");
  EXPECT_EQ(c.token, "");
  EXPECT_EQ(c.keyIndex, -1);
  EXPECT_TRUE(c.relays.empty());

  // The reference c points into this vector and is dangling from here on, so the checks below
  // index the vector again.
  sink.calls.clear();
  Offer(base + R"(,"network":2,"nat":3,"always_use_tcp":1,"encrypt_stream":1,"relay":[)" +
        R"({"ip":"10.0.0.1","port":443,"network":1},{"ip":"10.0.0.2","port":"443","network":1},)" +
        R"({"ip":"","port":1,"network":1},{"ip":"10.0.0.3","port":80,"network":4}],)" +
        R"("relay_token":"tk","relay_key_index":2})");
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0].network, 2);
  EXPECT_EQ(sink.calls[0].nat, 3);
  EXPECT_EQ(sink.calls[0].alwaysTcp, 1);
  EXPECT_EQ(sink.calls[0].encrypt, 1);
  ASSERT_EQ(sink.calls[0].relays.size(), 2u);
  EXPECT_EQ(sink.calls[0].relays[1].network, 4);
  EXPECT_EQ(sink.calls[0].token, "tk");
  EXPECT_EQ(sink.calls[0].keyIndex, 2);

  // A token without a numeric key index is not taken.
  sink.calls.clear();
  Offer(base + R"(,"relay":[{"ip":"10.0.0.1","port":443,"network":1}],"relay_token":"tk","relay_key_index":"2"})");
  // The string "2" is not converted to a number. Token and index are taken as a pair or not at
  // all, so the token falls back to empty along with the index.
  EXPECT_EQ(sink.calls[0].token, "");
  EXPECT_EQ(sink.calls[0].keyIndex, -1);
}

TEST_F(SignalingTest, FailuresPostEvents) {
  struct Case {
    // Selects the parser: 4 offer, 5 answer, 6 candidate, 7 TURN. The same digit leads the
    // library's own codes in hex: 0x40012 for an offer that is not JSON, 0x50006 for an answer
    // with a field missing.
    int kind;
    std::string text;
    // The code is either made by the parser or taken over from the message's "error": 262145 is
    // 0x40001 and arrives unchanged. An empty caller_relay_id gives the same code as a missing
    // sdp, 0x40006.
    int event, code;
  } cases[] = {
      {4, "not json", 6, 0x40012},
      {4, R"({"id":"me","peer":"you","caller_relay_id":"","called_relay_id":"c2","type":"offer","sdp":""})", 6, 0x40006},
      {4, R"({"id":"me","peer":"you","caller_relay_id":"a","called_relay_id":"c2","type":"offer"})", 6, 0x40006},
      {4, R"({"error":262145})", 6, 262145},
      {5, R"({"id":"me","peer":"you","type":"answer","sdp":""})", 7, 0x50006},
      {5, "{", 7, 0x50012},
      {6, R"({"id":"me","peer":"you","type":"candidate"})", 8, 0x60006},
      {7, R"({"id":"me","type":"TURN"})", 15, 0x70006},
      {7, R"({"error":458753,"msg":"no"})", 15, 458753},
      // Error codes outside 0..2^32-1 are no codes (as a non-number is).
      {4, R"({"error":8.88889e+87})", 6, 0},
      {7, R"({"error":-1})", 15, 0},
  };
  for (const Case& c : cases) {
    // Each case must post exactly one event, so those of the case before are removed first.
    sink.events.clear();
    int r = 0;
    const unsigned n = unsigned(c.text.size());
    if (c.kind == 4) r = ex.OnOffer(c.text.data(), n, "", 0, nullptr);
    if (c.kind == 5) r = ex.OnAnswer(c.text.data(), n, nullptr);
    if (c.kind == 6) r = ex.OnCandidate(c.text.data(), n, nullptr);
    if (c.kind == 7) r = ex.OnTURN(c.text.data(), n, 0, nullptr);
    EXPECT_EQ(r, -1) << c.text;
    ASSERT_EQ(sink.events.size(), 1u) << c.text;
    EXPECT_EQ(sink.events[0].first, c.event) << c.text;
    EXPECT_EQ(sink.events[0].second, c.code) << c.text;
  }
  // None of the failed messages may reach a recording callback; a failure is reported through the
  // event alone.
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(SignalingTest, ServerReplies) {
  // A successful offer reply without data: -1 and no event.
  std::string t = R"({"error":262144})";
  EXPECT_EQ(ex.OnOffer(t.data(), unsigned(t.size()), "", 0, nullptr), -1);
  EXPECT_TRUE(sink.events.empty());
  t = R"({"error":262144,"data":{"receipt":9,"caller_relay_id":"x","called_relay_id":"y"}})";
  EXPECT_EQ(ex.OnOffer(t.data(), unsigned(t.size()), "", 0, nullptr), 0);
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0].what, "endpoint");
  EXPECT_EQ(sink.calls[0].receipt, 9u);
  EXPECT_EQ(sink.calls[0].called, "y");
  // 327680 is 0x50000, the same success code for an answer. Here a reply without data is complete
  // and returns 0.
  t = R"({"error":327680})";
  EXPECT_EQ(ex.OnAnswer(t.data(), unsigned(t.size()), nullptr), 0);
  EXPECT_TRUE(sink.events.empty());
  // A receipt outside the connection ID range is refused like a missing one.
  for (const char* receipt : {"1e300", "-1", "4294967296"}) {
    t = std::string(R"({"error":262144,"data":{"receipt":)") + receipt +
        R"(,"caller_relay_id":"x","called_relay_id":"y"}})";
    EXPECT_EQ(ex.OnOffer(t.data(), unsigned(t.size()), "", 0, nullptr), -1) << receipt;
  }
  // Still only the endpoint call of the valid reply: a refused receipt never reaches
  // SetEndpointInfo.
  EXPECT_EQ(sink.calls.size(), 1u);
}

TEST_F(SignalingTest, CandidatesTurnAndCaseSensitiveKeys) {
  std::string t = R"({"id":"me","peer":"you","type":"candidate","candidates":"[1,2]"})";
  EXPECT_EQ(ex.OnCandidate(t.data(), unsigned(t.size()), nullptr), 0);
  ASSERT_EQ(sink.calls.size(), 1u);
  // The candidates are themselves JSON text inside a string and are handed on as that text, not
  // parsed at this stage.
  EXPECT_EQ(sink.calls[0].candidates, "[1,2]");
  t = R"({"id":"me","peer":"you","type":"TURN","relay":[{"domain":"r.example","ip":"10.9.9.9","port":5,"network":1}],"relay_token":"tk","relay_key_index":0})";
  EXPECT_EQ(ex.OnTURN(t.data(), unsigned(t.size()), 1, nullptr), 0);
  ASSERT_EQ(sink.calls.size(), 2u);
  ASSERT_EQ(sink.calls[1].relays.size(), 1u);
  EXPECT_EQ(sink.calls[1].relays[0].host, "r.example");  // recorded by domain
  EXPECT_EQ(sink.calls[1].relays[0].address, "10.9.9.9");  // with the peer's hint
  // Keys are case-sensitive: "ID" is not "id".
  sink.events.clear();
  // cJSON's plain cJSON_GetObjectItem ignores case and would accept "ID". The parser must use the
  // case-sensitive lookup for this message to count as lacking its "id".
  t = R"({"ID":"me","peer":"you","type":"TURN"})";
  EXPECT_EQ(ex.OnTURN(t.data(), unsigned(t.size()), 0, nullptr), -1);
  EXPECT_EQ(sink.events.size(), 1u);
}

// A peer's domain hints stay with the relay nodes of its message: neither an
// offer (for us or for another user) nor a TURN message writes the DNS cache
// every other link resolves through.
TEST_F(SignalingTest, PeerDomainHintsNeverWriteTheSharedDnsCache) {
  DnsCache::Instance()->Cache("live.example", "10.1.1.1");
  const std::string relay =
      R"("relay":[{"domain":"live.example","ip":"10.66.6.6","port":443,"network":1},)"
      R"({"domain":"r.example","ip":"10.66.6.7","port":443,"network":1}],"relay_token":"t","relay_key_index":0})";
  // The return value is left unchecked because only the effect on the cache matters here, whether
  // the offer is for this user or for someone else.
  for (const char* to : {"someone-else", "me"}) {
    const std::string t = std::string(R"({"id":")") + to +
                          R"(","peer":"you","caller_relay_id":"c1","called_relay_id":"c2","type":"offer","sdp":"",)" +
                          relay;
    ex.OnOffer(t.data(), unsigned(t.size()), "", 1, nullptr);
  }
  const std::string turn = R"({"id":"me","peer":"you","type":"TURN",)" + relay;
  EXPECT_EQ(ex.OnTURN(turn.data(), unsigned(turn.size()), 1, nullptr), 0);
  std::string ip;
  EXPECT_TRUE(DnsCache::Instance()->Verify("live.example", ip));
  EXPECT_EQ(ip, "10.1.1.1");
  EXPECT_FALSE(DnsCache::Instance()->Verify("r.example", ip)) << ip;
  ASSERT_FALSE(sink.calls.empty());
  // The last recorded call is the TURN message, sent after both offers.
  ASSERT_EQ(sink.calls.back().relays.size(), 2u);
  EXPECT_EQ(sink.calls.back().relays[0].host, "live.example");
  EXPECT_EQ(sink.calls.back().relays[0].address, "10.66.6.6");
  // Handed on in an answer, the node keeps its name and the peer's address.
  ex.SendAnswer("peer", "", "a", "b", "", &sink.calls.back().relays, nullptr, 0);
  cJSON* o = LastSent();
  // The second node is the telling one: r.example is not in the cache, so its "ip" can only come
  // from the address stored in the node itself.
  const cJSON* second = cJSON_GetArrayItem(cJSON_GetObjectItemCaseSensitive(o, "relay"), 1);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(second, "domain")->valuestring, "r.example");
  EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(second, "ip")->valuestring, "10.66.6.7");
  cJSON_Delete(o);
}

TEST_F(SignalingTest, ServiceConfiguration) {
  Config& c = Config::Instance();
  EXPECT_EQ(ex.OnConfig("nope"), -1);
  // The relay whose port is a string is skipped while the rest of the configuration is applied, so
  // the call still returns 0 with one relay. The "nat" text is stored in Config and also posted as
  // the payload of event 17.
  EXPECT_EQ(ex.OnConfig(R"({"relay":[{"ip":"1.1.1.1","port":1,"network":2},{"ip":"2.2.2.2","port":"x","network":1}],"nat":"n1:1,n2:2"})"), 0);
  ASSERT_EQ(c.GetRelayList().size(), 1u);
  EXPECT_EQ(c.GetRelayList()[0].host, "1.1.1.1");
  EXPECT_EQ(c.GetNatTestServer(), "n1:1,n2:2");
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].first, 17);
  EXPECT_EQ(sink.eventData[0], "n1:1,n2:2");
  // Relay servers assigned by the host are kept; "nat" still applies.
  c.AssignRelayServer("9.9.9.9:9", nullptr);
  // The call succeeds although its relay list is not used, so a return of 0 does not tell that the
  // relays were replaced.
  EXPECT_EQ(ex.OnConfig(R"({"relay":[{"ip":"1.1.1.1","port":1,"network":2}],"nat":"n3:3,n4:4"})"), 0);
  EXPECT_EQ(c.GetRelayList()[0].host, "9.9.9.9");
  EXPECT_EQ(c.GetNatTestServer(), "n3:3,n4:4");
}

namespace {
std::vector<std::string>& logged() {
  static std::vector<std::string> l;
  return l;
}
// Copies each log line by its length, as the text is only borrowed for the call.
void capture(int, const char* text, int length, void*) { logged().emplace_back(text, size_t(length)); }
}  // namespace

// At the most verbose level, every kind of signalling message, sent or
// received, well-formed or not, leaves the punch credential, the relay token
// and passwords out of the log (the peer still gets them).
TEST_F(SignalingTest, NoLogLineOfAnyMessageKindHoldsASecret) {
  // Level and handler are process-wide, so the old level is kept and put back at the end. Only
  // EXPECT checks stand in between: a failing ASSERT would return early and leave the capture
  // handler installed for later tests.
  const int level = dbg_level();
  dbg_init(DBG_LV_TRACE, 0);
  dbg_handler_set(&capture, nullptr);
  logged().clear();
  // The digit after a secret tells its origin: 1 sent, 2 received, 3 from the configuration. The
  // search below uses the words without digits and so covers all of them.
  const std::string sdp = R"({"candidates":[{"ip":"10.0.0.1","port":4000,"type":0}],"nat":2,"pwd":"PWDSECRET1"})";
  std::vector<RelayNode> list = {{"10.0.0.9", 443, 1}};
  ex.SendOffer(1, "peer", "", "a", "b", sdp, 127, &list, "TOKSECRET1", 0, nullptr, 0, false,
               false, nullptr);
  ex.SendAnswer("peer", "", "a", "b", sdp, &list, nullptr, 0);
  ex.SendCandidates("peer", "", sdp);
  ex.SendTURN("peer", "", 1, &list, "TOKSECRET1", 0);
  // Shows that masking is limited to the log. Each of the four messages must hold at least one
  // secret when it reaches the sender: the offer both, the answer and the candidates the password,
  // the TURN message the token.
  size_t sentWithSecret = 0;
  for (const auto& s : sent())
    if (s.second.find("PWDSECRET1") != std::string::npos ||
        s.second.find("TOKSECRET1") != std::string::npos)
      ++sentWithSecret;
  EXPECT_EQ(sentWithSecret, 4u);

  // Received, as a peer sends them (the description is a JSON string).
  const std::string esc = R"({\"candidates\":[{\"ip\":\"10.0.0.1\",\"port\":4000,\"type\":0}],\"nat\":2,\"pwd\":\"PWDSECRET2\"})";
  const std::string head = R"({"id":"me","peer":"you","caller_relay_id":"c1","called_relay_id":"c2",)";
  const std::string relay =
      R"("relay":[{"ip":"10.0.0.1","port":443,"network":1}],"relay_token":"TOKSECRET2","relay_key_index":1)";
  // Pairs the parser's number, as in FailuresPostEvents, with a message. Refused messages are
  // included because error paths tend to log the raw text, and some carry a secret under a key the
  // message kind does not normally use.
  const std::vector<std::pair<int, std::string>> in = {
      {4, head + R"("type":"offer","sdp":")" + esc + R"(",)" + relay + "}"},
      {4, head + R"("type":"offer",)" + relay + "}"},  // no sdp: wrong
      {5, head + R"("type":"answer","sdp":")" + esc + R"(",)" + relay + "}"},
      {5, R"({"id":"me","peer":"you","type":"answer","sdp":"","pwd":"PWDSECRET2"})"},
      {6, R"({"id":"me","peer":"you","type":"candidate","candidates":")" + esc + R"("})"},
      {6, R"({"id":"me","peer":"you","type":"candidate","pwd":"PWDSECRET2"})"},
      {7, R"({"id":"me","peer":"you","type":"TURN",)" + relay + "}"},
      {7, R"({"id":"me","type":"TURN","relay_token":"TOKSECRET2"})"},
      {4, R"({"error":1,"msg":"bad","relay_token":"TOKSECRET2","password":"PASSSECRET"})"},
  };
  for (const auto& m : in) {
    const unsigned n = unsigned(m.second.size());
    if (m.first == 4) ex.OnOffer(m.second.data(), n, "", 0, nullptr);
    if (m.first == 5) ex.OnAnswer(m.second.data(), n, nullptr);
    if (m.first == 6) ex.OnCandidate(m.second.data(), n, nullptr);
    if (m.first == 7) ex.OnTURN(m.second.data(), n, 1, nullptr);
  }
  ex.OnConfig(R"({"relay":[{"ip":"1.1.1.1","port":1,"network":2}],"nat":"n1:1","token":"TOKSECRET3","password":"PASSSECRET"})");
  // The handler is removed before the captured lines are read: a line logged during the loop would
  // be appended to the very vector being walked and could invalidate its iterators.
  dbg_handler_set(nullptr, nullptr);
  dbg_init(level, 0);
  // Guards against an empty pass: with nothing captured, the search for secrets would succeed
  // without having tested anything.
  EXPECT_GT(logged().size(), 10u);
  size_t offers = 0;
  for (const std::string& line : logged()) {
    for (const char* secret : {"PWDSECRET", "TOKSECRET", "PASSSECRET"})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // Three offers are fed in above, yet one line in total is expected to name OnOffer, so a new
    // log line containing that word changes this count.
    if (line.find("OnOffer") != std::string::npos) ++offers;
  }
  EXPECT_EQ(offers, 1u);  // the message itself is logged, masked
}
