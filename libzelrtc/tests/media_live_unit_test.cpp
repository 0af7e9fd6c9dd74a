// A live connection without its server: publish / subscribe bookkeeping,
// unsubscribing, the bounded RTP pre-cache, the masking of logged JSON and
// the send pump requests of host calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "media_util.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_test_access.h"
#include "zelrtc_utils.h"

using namespace zelrtc;
using namespace media_test;

namespace {

struct Events {
  std::vector<std::pair<int, int>> events;  // event, code
  std::vector<int> data;
  static void OnEvent(void*, int e, int code, const unsigned char*, unsigned, void* u) {
    static_cast<Events*>(u)->events.emplace_back(e, code);
  }
  static void OnData(void*, const char*, int type, const unsigned char*, unsigned, void* u) {
    static_cast<Events*>(u)->data.push_back(type);
  }
};

class LiveUnit : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    c.reset(new LiveConnection(9, "127.0.0.1", 9, "t", 1, &Events::OnEvent, &Events::OnData, &ev,
                               false, true, "", "", ""));
  }
  void TearDown() override {
    c.reset();
    MediaFixture::TearDown();
  }
  void Ready() {
    ZelrtcFsm::Initialize(c->GetFsm(), &LiveConnection::InitState, nullptr, c.get());
    c->FeedFsm(5);
    ASSERT_TRUE(c->IsReady());
    ASSERT_TRUE(c->IsUsingTCP());
  }
  Events ev;
  std::unique_ptr<LiveConnection> c;
};

}  // namespace

TEST_F(LiveUnit, RequestsBeforeTheLoginAreRefused) {
  const ZELRTC_MediaMetadata m = Meta("cam", 1);
  EXPECT_EQ(c->Publish(&m, "", "", ""), -1);
  EXPECT_EQ(c->Subscribe("cam", "", ""), -1);
  bool last = true;
  EXPECT_EQ(c->Unsubscribe("cam", last), -1);
  EXPECT_EQ(c->UpdateFeature(), -1);
  EXPECT_EQ(LiveConnectionTestAccess::ChannelCount(*c), 0u);
  ASSERT_EQ(ev.events.size(), 2u);
  EXPECT_EQ(ev.events[0], std::make_pair(21, 0x90020));
  EXPECT_EQ(ev.events[1], std::make_pair(22, 0xa0020));
}

TEST_F(LiveUnit, UnsubscribeClosesTheChannel) {
  Ready();
  ZELRTC_MediaMetadata a = Meta("a", 0), b = Meta("b", 0), p = Meta("p", 1);
  ASSERT_EQ(c->OpenMediaChannel(&a), 0);
  ASSERT_EQ(c->OpenMediaChannel(&b), 0);
  ASSERT_EQ(c->OpenMediaChannel(&p), 0);
  EXPECT_EQ(c->OpenMediaChannel(&a), 0);  // exists, unchanged
  bool last = true;
  EXPECT_EQ(c->Unsubscribe("p", last), -1);  // published here
  EXPECT_EQ(c->Unpublish("a"), -1);           // subscribed here
  c->Unsubscribe("a", last);
  EXPECT_FALSE(last);
  EXPECT_EQ(c->GetMediaChannel("a"), nullptr);
  c->Unpublish("p");
  EXPECT_EQ(c->GetMediaChannel("p"), nullptr);
  c->Unsubscribe("b", last);
  EXPECT_TRUE(last);  // no channel is left
  EXPECT_EQ(LiveConnectionTestAccess::ChannelCount(*c), 0u);
}

// Publish and subscribe answers and streamer notices: what a malformed,
// failed or successful one reports, with the stream id of its ext part.
TEST_F(LiveUnit, StreamAnswersReportTheirFailures) {
  enum Kind { kPublish, kSubscribe, kNotice };
  struct Case {
    Kind kind;
    const char* text;
    int event, code;  // event 0: none
    int data;         // data callback type, 0: none
  };
  const Case cases[] = {
      {kPublish, "not json", 21, 0x90012, 0},
      {kPublish, "{}", 21, 0x90006, 0},
      {kPublish, "{\"error\":589825,\"msg\":\"no\"}", 21, 0x90001, 0},
      {kPublish, "{\"error\":655360}", 21, 0xa0000, 0},  // another category's success
      {kPublish, "{\"error\":589824}", 21, 0x90006, 0},  // no URL
      {kPublish, "{\"error\":589824,\"url\":\"zrtc://h:1/?streamId=cam\"}", 0, 0, 8},
      {kSubscribe, "not json", 22, 0xa0012, 0},
      {kSubscribe, "{}", 22, 0xa0006, 0},
      {kSubscribe, "{\"error\":655361}", 22, 0xa0001, 0},
      {kSubscribe, "{\"error\":655360}", 22, 0xa0006, 0},  // no metadata
      {kNotice, "not json", 21, 0x90012, 0},
      {kNotice, "{}", 21, 0x90006, 0},
      {kNotice, "{\"error\":589827}", 21, 0x90003, 0},
      {kNotice, "{\"error\":589824}", 21, 0x90000, 0},
  };
  unsigned char ext[64];
  unsigned int extLength = 0;
  ExtHelper::Write(ext, extLength, kTagStreamId, std::string("cam"));
  for (const Case& t : cases) {
    SCOPED_TRACE(t.text);
    ev.events.clear();
    ev.data.clear();
    const unsigned char* text = reinterpret_cast<const unsigned char*>(t.text);
    const unsigned int length = unsigned(strlen(t.text));
    if (t.kind == kPublish) c->OnPublishResponse(ext, extLength, text, length);
    if (t.kind == kSubscribe) c->OnSubscribeResponse(ext, extLength, text, length);
    if (t.kind == kNotice) c->OnNotifyStreamerEvent(ext, extLength, text, length);
    if (t.event) {
      ASSERT_EQ(ev.events.size(), 1u);
      EXPECT_EQ(ev.events[0], std::make_pair(t.event, t.code));
    } else {
      EXPECT_TRUE(ev.events.empty());
    }
    if (t.data) {
      ASSERT_EQ(ev.data.size(), 1u);
      EXPECT_EQ(ev.data[0], t.data);
    } else {
      EXPECT_TRUE(ev.data.empty());
    }
  }
  // An answer without its stream id part or text is dropped unreported.
  ev.events.clear();
  c->OnPublishResponse(nullptr, 0, reinterpret_cast<const unsigned char*>("{}"), 2);
  c->OnSubscribeResponse(ext, extLength, nullptr, 0);
  EXPECT_TRUE(ev.events.empty());
}

TEST_F(LiveUnit, PreCacheIsBoundedAndReplaysOneSsrc) {
  Ready();
  const Bytes pkt = Rtp(96, 1, 1, 1, Filler(100), 77);
  for (int i = 0; i < 600; ++i) c->PutRtpCache("s", pkt.data(), unsigned(pkt.size()), 0);
  for (int i = 0; i < 40; ++i)
    c->PutRtpCache("other" + std::to_string(i), pkt.data(), unsigned(pkt.size()), 0);
  EXPECT_EQ(c->PreCacheLists(), LiveConnection::kPreCacheMaxLists);
  // A channel for "s": the first packet of it replays the cached ones of its SSRC.
  ZELRTC_MediaMetadata m = Meta("s", 0, true, false, 77);
  ASSERT_EQ(c->OpenMediaChannel(&m), 0);
  const Bytes first = Rtp(96, 2, 2, 1, Filler(100), 77);
  c->RecvRtpPacket("s", first.data(), unsigned(first.size()), 0);
  EXPECT_EQ(c->PreCacheLists(), LiveConnection::kPreCacheMaxLists - 1);
  // Lists expire after 30 s whether or not a channel receives.
  c->CleanExpiredRtpCache(Now() + LiveConnection::kPreCacheLifetimeMs + 1);
  EXPECT_EQ(c->PreCacheLists(), 0u);
}

TEST_F(LiveUnit, ServerRecordsOpenReceiveChannels) {
  Ready();
  ZELRTC_MediaMetadata m = Meta("pub", 1);
  c->OnRecvMediaMetadata(&m);
  ASSERT_NE(c->GetMediaChannel("pub"), nullptr);
  EXPECT_EQ(c->GetMediaChannel("pub")->GetMediaMetadata().direction, 0);
  EXPECT_EQ(ev.data, std::vector<int>({1}));
  ZELRTC_MediaMetadata r = Meta("recv", 0);
  c->OnRecvMediaMetadata(&r);  // a record that does not publish is ignored
  EXPECT_EQ(c->GetMediaChannel("recv"), nullptr);
}

TEST(LiveMask, SecretsAreMaskedInLoggedJson) {
  const std::string in =
      "{\"id\":\"u_1\",\"token\":\"abc\",\"sessionId\":\"s-9\",\"inner\":{\"password\":\"pw\"},"
      "\"keyVersion\":3}";
  const std::string out = MaskJsonValues(in, {"token", "sessionId", "password"});
  EXPECT_EQ(out.find("abc"), std::string::npos) << out;
  EXPECT_EQ(out.find("s-9"), std::string::npos) << out;
  EXPECT_EQ(out.find("pw\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"keyVersion\":3"), std::string::npos) << out;
  EXPECT_EQ(MaskJsonValues("token=abc", {"token"}).find("abc"), std::string::npos);
}

// Host calls ask for a send pump run once until it has run; a run that finds
// the connection not logged in yet must still take the request back, or no
// later entry would ever ask again and each would wait for the loop tick.
TEST_F(LiveUnit, PumpRequestsCoalesceUntilTheRunEvenBeforeTheLogin) {
  EXPECT_TRUE(c->RequestPump());
  EXPECT_FALSE(c->RequestPump());
  c->PumpQueued();
  EXPECT_TRUE(c->RequestPump());
  Ready();
  EXPECT_FALSE(c->RequestPump());
  c->PumpQueued();
  EXPECT_TRUE(c->RequestPump());
}

// The link to the live server drops while the host publishes: the close
// handler frees the send queue on the engine thread while host threads write
// into it. Under the sanitizers a write into a freed queue is a finding; here
// every put either lands in a queue that exists or in the next one.
TEST_F(LiveUnit, SendQueueFreedByTheCloseHandlerWhileTheHostPublishes) {
  Ready();
  std::atomic<bool> stop{false};
  std::atomic<long> queued{0};
  const Bytes frame = Filler(1500);
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w)
    writers.emplace_back([&] {
      while (!stop.load()) {
        if (c->SendMediaPacket("cam", frame.data(), unsigned(frame.size()), 0, 0, 1, 90) == 0)
          ++queued;
        c->SendData(frame.data(), 200, 0, "ch");
      }
    });
  const Bytes first = Filler(64);
  for (int i = 0; i < 400; ++i) {
    // Each round puts the queue in use again (a full queue is in use too)
    // before the link drops.
    c->SendMediaPacket("cam", first.data(), unsigned(first.size()), 0, 0, 1, 90);
    c->OnTcpConnectionClosed();
  }
  stop = true;
  for (auto& t : writers) t.join();
  EXPECT_GT(queued.load(), 0);
}

// Subscribe answers of the live server name the streams they open: however
// many it sends, at most the bound of channels opens on one connection.
TEST_F(LiveUnit, ServerOpenedChannelsAreBounded) {
  Ready();
  for (int i = 0; i < 1000; ++i) {
    const std::string id = "s" + std::to_string(i);
    ZELRTC_MediaMetadata m = Meta(id.c_str(), 1);
    c->OnRecvMediaMetadata(&m);
  }
  EXPECT_EQ(LiveConnectionTestAccess::ChannelCount(*c), limits::kMaxMediaChannels);
  EXPECT_EQ(ev.data.size(), limits::kMaxMediaChannels);  // one announcement each
}
