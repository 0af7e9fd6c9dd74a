// The engine through its exported functions: start-up and clean-up, the call
// queue's order, user timers, handles, sending, channels, the open time-out,
// the NAT test seam and the external signalling hook.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_rtc_nat.h"
#include "testenv/wait_until.h"

using namespace zelrtc;

namespace {

// Runs the real engine on its own thread and drives it from the test thread through the exported
// functions. Work is queued to that thread, so most results arrive later and the tests poll with
// waitUntil. Log lines and connection events come back through callbacks into shared lists, which
// this lock guards. Where order matters, a test first queues a task that blocks the engine, queues
// the calls under test and then lets go. A test that stops the engine itself starts it again for
// the fixture's clean-up.
std::mutex g_lock;
std::vector<std::string> g_log;
void log_handler(int, const char* text, int len, void*) {
  std::lock_guard<std::mutex> g(g_lock);
  g_log.emplace_back(text, size_t(len));
}
int log_count(const std::string& s) {
  std::lock_guard<std::mutex> g(g_lock);
  int n = 0;
  // The comparison adds 0 or 1, so a line counts once however often it holds the text.
  for (auto& l : g_log) n += l.find(s) != std::string::npos;
  return n;
}

// Handles are kept as numbers, so events can still be matched after their connection is gone.
std::vector<std::pair<intptr_t, int>> g_events;
void on_event(void* h, int e, int, const unsigned char*, unsigned int, void*) {
  std::lock_guard<std::mutex> g(g_lock);
  g_events.emplace_back(reinterpret_cast<intptr_t>(h), e);
}
// Returns a copy, so a test can look through it while the engine goes on adding events.
std::vector<int> events_of(void* h) {
  std::lock_guard<std::mutex> g(g_lock);
  std::vector<int> out;
  for (auto& e : g_events)
    if (e.first == reinterpret_cast<intptr_t>(h)) out.push_back(e.second);
  return out;
}

// The engine's log file goes to the temporary folder of the run (removed
// with it), never to one shared by every run of the suite.
const char* ScratchDir() {
  const char* t = std::getenv("TMPDIR");
  // A relative or unset TMPDIR is ignored in favour of /tmp.
  return t && *t == '/' ? t : "/tmp";
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config::Instance().ResetForTests();
    {
      // The inner block releases the lock before ZELRTC_Startup, whose log lines go through
      // log_handler and take the same lock. Holding it across the start would deadlock.
      std::lock_guard<std::mutex> g(g_lock);
      g_log.clear();
      g_events.clear();
    }
    ZELRTC_SetProperties(1, "debug");
    ZELRTC_SetProperties(2, ScratchDir());
    ASSERT_EQ(ZELRTC_SetProperties(0, "tester"), 0);
    ASSERT_EQ(ZELRTC_Startup(nullptr, log_handler, nullptr, 0, 0), 0);
  }
  void TearDown() override {
    // The engine stops first, so the factory and the Config are not changed under a running engine
    // thread.
    ZELRTC_Cleanup();
    NatDetector::SetFactory(nullptr);
    Config::Instance().ResetForTests();
  }
  // Zeroed options; ZELRTC_ConnectPeer refuses a null pointer here, so even plain calls pass this.
  ZELRTC_ConnectOptions opts{};
};

}  // namespace

// Uses no fixture because it needs the engine down at the start.
TEST(EngineLife, StartupTwiceInitBeforeStartupAndStoppedFlag) {
  Config::Instance().ResetForTests();
  ZELRTC_SetProperties(2, ScratchDir());
  EXPECT_EQ(ZELRTC_EngineStopped(), 0);
  EXPECT_EQ(ZELRTC_Init(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  ASSERT_EQ(ZELRTC_Startup(nullptr, log_handler, nullptr, 1, 0), 0);  // highest: best effort
  // The returned value runs against the function's name: 1 while the engine runs, 0 before
  // start-up and after clean-up.
  EXPECT_EQ(ZELRTC_EngineStopped(), 1);
  EXPECT_EQ(ZELRTC_Startup(nullptr, log_handler, nullptr, 0, 0), -1);
  EXPECT_GE(log_count("RTCMGR: Kernel initialized"), 1);
  // The engine is running now, but the reset left no user id, so Init still fails.
  EXPECT_EQ(ZELRTC_Init(nullptr, nullptr, nullptr, nullptr, nullptr), -1);  // no user id
  ZELRTC_Cleanup();
  EXPECT_EQ(ZELRTC_EngineStopped(), 0);
  // A second start-up after clean-up waits for its loop again.
  ASSERT_EQ(ZELRTC_Startup(nullptr, log_handler, nullptr, 0, 1), 0);
  EXPECT_EQ(ZELRTC_EngineStopped(), 1);
  ZELRTC_Cleanup();
  ZELRTC_Cleanup();  // not running: returns at once
}

TEST_F(EngineTest, CallsRunInTheOrderTheyWereQueued) {
  auto* m = RtcConnectionManager::Instance();
  std::atomic<bool> hold{true};
  // Blocks the engine thread until hold is cleared, so all 200 calls pile up behind this task
  // before the first one runs.
  m->RunOnEngine([&] {
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  std::mutex orderLock;
  std::vector<int> appended, ran;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // One lock covers both noting the id and queueing its task. Without it another thread
        // could slip in between and the noted order would no longer be the queue order.
        std::lock_guard<std::mutex> g(orderLock);
        // The id tells thread and turn apart: 2003 is thread 2, turn 3.
        const int id = t * 1000 + i;
        appended.push_back(id);
        // The id is captured by value because the loop variable is gone by the time the task runs.
        m->RunOnEngine([&, id] { ran.push_back(id); });
      }
    });
  for (auto& th : threads) th.join();
  hold = false;
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard<std::mutex> g(orderLock);
    return ran.size() == appended.size();
  }));
  std::lock_guard<std::mutex> g(orderLock);
  EXPECT_EQ(ran, appended);
}

namespace {
// Atomic because the engine thread counts while the test thread reads.
std::atomic<int> g_fired{0};
void count_fire(void*) { ++g_fired; }
}  // namespace

TEST_F(EngineTest, UserTimersFireOncePerPostAndOnlyCancelFrees) {
  g_fired = 0;
  // A null first argument asks for a new timer; passing an existing handle posts that timer again.
  void* t = ZELRTC_PostAsynCall(nullptr, 0, count_fire, nullptr);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(waitUntil([] { return g_fired == 1; }));
  // The wait gives a timer that wrongly repeats the time to fire a second time.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(g_fired.load(), 1);
  EXPECT_EQ(ZELRTC_PostAsynCall(t, 0, count_fire, nullptr), t);  // re-post the same handle
  ASSERT_TRUE(waitUntil([] { return g_fired == 2; }));
  EXPECT_EQ(ZELRTC_CancelAsynCall(t), 0);
  // The handle is dead now: a post or a cancel of it is refused.
  EXPECT_EQ(ZELRTC_PostAsynCall(t, 0, count_fire, nullptr), nullptr);
  EXPECT_EQ(ZELRTC_CancelAsynCall(t), -1);
  EXPECT_EQ(ZELRTC_CancelAsynCall(nullptr), -1);
  EXPECT_EQ(ZELRTC_CancelAsynCall(reinterpret_cast<void*>(0x1234)), -1);
  // Post and cancel queued before the handler runs: never fires.
  auto* m = RtcConnectionManager::Instance();
  std::atomic<bool> hold{true};
  m->RunOnEngine([&] {
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  void* t2 = ZELRTC_PostAsynCall(nullptr, 0, count_fire, nullptr);
  EXPECT_EQ(ZELRTC_CancelAsynCall(t2), 0);
  hold = false;
  std::atomic<bool> drained{false};
  // Queued behind the post and the cancel, so once this has run the engine has dealt with both.
  m->RunOnEngine([&] { drained = true; });
  ASSERT_TRUE(waitUntil([&] { return drained.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Still the two firings from the first handle; the cancelled one added none.
  EXPECT_EQ(g_fired.load(), 2);
}

TEST_F(EngineTest, CleanupOnTheEngineThreadIsRefused) {
  // The callback captures nothing, so the flag is static and cleared before use.
  static std::atomic<bool> returned{false};
  returned = false;
  ZELRTC_PostAsynCall(nullptr, 0,
                      [](void*) {
                        ZELRTC_Cleanup();
                        returned = true;
                      },
                      nullptr);
  // Clean-up has to return and not wait for the thread it is running on. The engine is then still
  // up, which the 1 in the next check shows.
  ASSERT_TRUE(waitUntil([] { return returned.load(); }));
  EXPECT_EQ(ZELRTC_EngineStopped(), 1);
  EXPECT_EQ(log_count("Cleanup called on the engine thread"), 1);
}

TEST_F(EngineTest, HandlesAreNeverReused) {
  ASSERT_EQ(ZELRTC_Init(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZELRTC_ConnectPeer("", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts),
            nullptr);
  EXPECT_EQ(log_count("RTCMGR: Peer ID cannot be set to null"), 1);
  // Peer ids have the same limit as user ids: 65 characters are too many.
  EXPECT_EQ(ZELRTC_ConnectPeer(std::string(65, 'p').c_str(), nullptr, on_event, nullptr, nullptr,
                               nullptr, 0, nullptr, nullptr, 0, &opts),
            nullptr);
  EXPECT_EQ(ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, nullptr),
            nullptr);
  void* a = ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts);
  ASSERT_NE(a, nullptr);
  // A second call to the same peer makes a second connection with its own handle, and the lookup
  // by name finds the older one.
  void* b = ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts);
  EXPECT_EQ(ZELRTC_FindConnection(a), 1);
  EXPECT_EQ(ZELRTC_FindFirstConnection("peer"), int(reinterpret_cast<intptr_t>(a)));
  EXPECT_EQ(ZELRTC_FindFirstConnection("nobody"), 0);
  EXPECT_EQ(ZELRTC_DisconnectPeer(a), 0);
  // Disconnecting is only queued, so the handle stays known for a while after the call returns 0.
  ASSERT_TRUE(waitUntil([&] { return ZELRTC_FindConnection(a) == 0; }));
  // Event 15 is the last one a connection reports, so the test waits until it has arrived.
  ASSERT_TRUE(waitUntil([&] { return !events_of(a).empty() && events_of(a).back() == 15; }));
  void* c = ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts);
  EXPECT_NE(c, a);
  EXPECT_EQ(ZELRTC_FindConnection(a), 0);
  // With the first connection gone, the lookup moves on to b, which is older than the one just
  // made.
  EXPECT_EQ(ZELRTC_FindFirstConnection("peer"), int(reinterpret_cast<intptr_t>(b)));
  // 13 is the answer for a handle that no longer names a connection.
  EXPECT_EQ(ZELRTC_GetCurrentNetworkMode(a), 13);
  int peerNat = 77;
  ZELRTC_GetNatType(nullptr, &peerNat);
  // A null handle leaves the caller's variable alone, while a closed one writes 0.
  EXPECT_EQ(peerNat, 77);
  ZELRTC_GetNatType(a, &peerNat);
  EXPECT_EQ(peerNat, 0);
  EXPECT_EQ(ZELRTC_IsPNP(a), 0);
  char host[64];
  unsigned short port = 0;
  int net = 0;
  EXPECT_EQ(ZELRTC_GetRelayServer(b, host, sizeof host, &port, &net), 13);  // no active relay
}

// Host threads queue frames and read the state while the engine closes the
// connection: every call answers (0, 16, 13), none touches a closed one
// (the sanitizer build watches), and the network mode reads cleanly.
TEST_F(EngineTest, HostCallsRaceAClosingConnectionSafely) {
  void* h = ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts);
  ASSERT_NE(h, nullptr);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0}, gone{0}, calls{0};
  std::vector<std::thread> hosts;
  for (int t = 0; t < 3; ++t)
    hosts.emplace_back([&, t] {
      std::vector<unsigned char> frame(2000, uint8_t(t));
      while (!stop.load()) {
        // Thread 2 sends plain data and the other two send media, so both paths meet the closing
        // connection.
        const int r = t == 2 ? ZELRTC_SendData(h, frame.data(), int(frame.size()), 0, nullptr)
                             : ZELRTC_SendMediaPacket(h, "cam", frame.data(),
                                                      unsigned(frame.size()), 0, 0, 2, 0);
        const int mode = ZELRTC_GetCurrentNetworkMode(h);
        ++calls;
        // 0 means queued, 16 a full queue and 13 a connection that is gone. Any other answer
        // counts as bad.
        if (r != 0 && r != 16 && r != 13) ++bad;
        if (mode != 2 && mode != 1 && mode != -1 && mode != 13) ++bad;
        // The connection may close between the two calls, so a thread stops once both of them say
        // 13.
        if (r == 13 && mode == 13) {
          ++gone;
          return;
        }
      }
    });
  // More than 300 calls make sure that traffic is flowing before the disconnect is queued.
  ASSERT_TRUE(waitUntil([&] { return calls.load() > 300; }));
  ASSERT_EQ(ZELRTC_DisconnectPeer(h), 0);
  // An EXPECT lets the test go on to set stop and join the threads even if one of them missed the
  // closing.
  EXPECT_TRUE(waitUntil([&] { return gone.load() == 3; }));
  stop = true;
  for (auto& t : hosts) t.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST_F(EngineTest, SendingRules) {
  // Set before connecting, so that the new connection's queue is made with this size.
  ZELRTC_SetProperties(13, "4");  // a send queue of four entries
  void* h = ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts);
  const unsigned char d[3] = {1, 2, 3};
  // A number that was not handed out as a handle.
  void* dead = reinterpret_cast<void*>(intptr_t(999999));
  EXPECT_EQ(ZELRTC_SendData(dead, d, 3, 2, nullptr), 13);  // ahead of the queue: also looked up
  EXPECT_EQ(ZELRTC_SendData(dead, d, 3, 0, nullptr), 13);
  EXPECT_EQ(ZELRTC_SendData(h, nullptr, 3, 0, nullptr), -1);
  EXPECT_EQ(ZELRTC_IsBufferFull(h), 0);
  // The first of three sends that are accepted and fill the queue up to its limit.
  EXPECT_EQ(ZELRTC_SendData(h, d, 3, 0, "chan"), 0);
  EXPECT_EQ(ZELRTC_SendMediaPacket(h, "cam", d, 3, 0, 0, 1, 0), 0);
  EXPECT_EQ(ZELRTC_SendMediaPacketEx(h, "cam", d, 3, d, 1, d, 1, 4, 0), 0);
  EXPECT_EQ(ZELRTC_SendMediaPacket(h, "cam", d, 3, 0, 0, 1, 0), 16);  // 3 of 4 used: full
  EXPECT_EQ(ZELRTC_IsBufferFull(h), 16);
  // The bad value 5 gives -1 and not 16 although the queue is full, so the arguments are checked
  // first.
  EXPECT_EQ(ZELRTC_SendMediaPacket(h, "cam", d, 3, 0, 0, 5, 0), -1);
  EXPECT_EQ(ZELRTC_SendMediaPacket(dead, "cam", d, 3, 0, 0, 1, 0), 13);
  EXPECT_EQ(ZELRTC_IsBufferFull(dead), 13);
  EXPECT_EQ(ZELRTC_MulticastIsBufferFull(h), 13);  // not a multicast handle
}

namespace {
std::mutex g_chLock;
std::vector<std::string> g_results;
void on_channel(const char* id, int result, void*) {
  std::lock_guard<std::mutex> g(g_chLock);
  g_results.push_back(std::string(id) + "=" + std::to_string(result));
}
// -1 means no answer yet, which keeps it apart from a reported count of 0.
std::atomic<int> g_metaCount{-1};
void on_meta(const ZELRTC_MediaMetadata*, int count, void*) { g_metaCount = count; }
}  // namespace

TEST_F(EngineTest, MediaChannelsReportEachResultInOrder) {
  void* h = ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts);
  ZELRTC_MediaMetadata recs[3] = {};
  strcpy(recs[0].streamId, "a");
  strcpy(recs[1].streamId, "a");  // the same id with other metadata: the channel is updated
  strcpy(recs[2].streamId, "b");
  // Record 1 keeps direction 0, so it turns "a" from 1 to 0 while "b" stays at 1. That is why the
  // query further down counts one record and not two.
  recs[0].direction = recs[2].direction = 1;
  EXPECT_EQ(ZELRTC_OpenMediaChannel(h, recs, 0, on_channel, nullptr), -1);
  g_results.clear();
  EXPECT_EQ(ZELRTC_OpenMediaChannel(h, recs, 3, on_channel, nullptr), 0);
  ASSERT_TRUE(waitUntil([] {
    std::lock_guard<std::mutex> g(g_chLock);
    return g_results.size() == 3;
  }));
  // Each record gets its own result, the repeated id included, in the order of the array.
  EXPECT_EQ(g_results, (std::vector<std::string>{"a=0", "a=0", "b=0"}));
  EXPECT_EQ(ZELRTC_GetMediaMetadata(h, ZELRTC_RTP_SEND, nullptr, nullptr), -1);
  g_metaCount = -1;
  EXPECT_EQ(ZELRTC_GetMediaMetadata(h, ZELRTC_RTP_SEND, on_meta, nullptr), 0);
  ASSERT_TRUE(waitUntil([] { return g_metaCount == 1; }));  // "a" now receives
  EXPECT_EQ(ZELRTC_CloseMediaChannel(h, ""), -1);
  EXPECT_EQ(ZELRTC_MediaMetadataChanged(nullptr, &recs[0]), -1);
  EXPECT_EQ(ZELRTC_MediaControl(h, nullptr, 0), -1);
}

TEST_F(EngineTest, OpenTimeoutThenShutdownAndDestroyed) {
  // Shortens the open time-out from its default of 6000 ms. It is set before connecting so that it
  // applies to this connection.
  ZELRTC_SetProperties(9, "150");
  ASSERT_EQ(ZELRTC_Init(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  void* h = ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts);
  ASSERT_TRUE(waitUntil([&] { return !events_of(h).empty() && events_of(h).back() == 15; }));
  // Set-up, time-out, shut-down and destroyed, each reported once and in this order.
  EXPECT_EQ(events_of(h), (std::vector<int>{0, 2, 3, 15}));
  EXPECT_EQ(ZELRTC_FindConnection(h), 0);
  EXPECT_GE(log_count("] Connection timed out"), 1);
}

TEST_F(EngineTest, CleanupStopsOpenConnections) {
  void* h = ZELRTC_ConnectPeer("peer", nullptr, on_event, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr, 0, &opts);
  // Waits for a first event, so the connection is really in progress when clean-up begins.
  ASSERT_TRUE(waitUntil([&] { return !events_of(h).empty(); }));
  ZELRTC_Cleanup();
  // Checked without waiting: clean-up returns only after the final event has been delivered.
  EXPECT_EQ(events_of(h).back(), 15);
  EXPECT_EQ(ZELRTC_FindConnection(h), 0);
  ASSERT_EQ(ZELRTC_Startup(nullptr, log_handler, nullptr, 0, 0), 0);  // for TearDown
}

TEST_F(EngineTest, RelayUpdatesBeforeInitSetTheLibraryWideValues) {
  EXPECT_EQ(ZELRTC_UpdateRelayServers(nullptr, nullptr, "t", 1), -1);
  // The call returns -1 because Init has not run, yet the token, key index and relay list are
  // stored, as the next checks show.
  EXPECT_EQ(ZELRTC_UpdateRelayServers(nullptr, "10.0.0.9:443", "tok", 3), -1);
  EXPECT_EQ(Config::Instance().GetRelayAccessToken(), "tok");
  EXPECT_EQ(Config::Instance().GetRelayAccessKeyIndex(), 3);
  ASSERT_EQ(Config::Instance().GetRelayList().size(), 1u);
  EXPECT_GE(log_count("RTCMGR: The signaling server is not ready"), 1);
  // While the engine runs the relay-list property is carried to it.
  EXPECT_EQ(ZELRTC_SetProperties(4, "10.0.0.7:80:2"), 0);
  ASSERT_TRUE(waitUntil([] {
    auto l = Config::Instance().GetRelayList();
    // The old list has one entry too, so the size alone would not show that the update has
    // arrived.
    return l.size() == 1 && l[0].host == "10.0.0.7";
  }));
}

namespace {
// g_detectors counts the detectors ever built, g_live those not yet deleted.
std::atomic<int> g_detectors{0}, g_live{0};
struct FakeDetector : NatDetector {
  FakeDetector() {
    ++g_detectors;
    ++g_live;
  }
  ~FakeDetector() override { --g_live; }
  // Reports success and does nothing more, so the detector stays in place until the engine closes
  // it.
  int Start() override { return 0; }
  void Close() override {}
};
}  // namespace

TEST_F(EngineTest, OnlyOneNatDetectorAtATime) {
  g_detectors = 0;
  g_live = 0;
  NatDetector::SetFactory([](const std::string&) -> NatDetector* { return new FakeDetector; });
  auto* m = RtcConnectionManager::Instance();
  std::atomic<bool> hold{true};
  // With the engine held, neither start has taken effect when the other is queued, so the second
  // must be turned away when it runs.
  m->RunOnEngine([&] {
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  // Two starts queued back to back pass the queue-time checks.
  ZELRTC_SetProperties(3, "127.0.0.1:3478,127.0.0.1:3479");
  ZELRTC_SetProperties(3, "127.0.0.1:3478,127.0.0.1:3479");
  hold = false;
  std::atomic<bool> drained{false};
  // Runs after both starts, so the counts are final once it is done.
  m->RunOnEngine([&] { drained = true; });
  ASSERT_TRUE(waitUntil([&] { return drained.load(); }));
  EXPECT_EQ(g_detectors.load(), 1);
  EXPECT_EQ(g_live.load(), 1);
  ZELRTC_Cleanup();
  EXPECT_EQ(g_live.load(), 0);  // closed and deleted at clean-up
  ASSERT_EQ(ZELRTC_Startup(nullptr, log_handler, nullptr, 0, 0), 0);
}

namespace {
struct Hook : SignalingEvent {
  std::atomic<int> handles{0}, closes{0}, nat{0};
  void OnClose() override { ++closes; }
  void OnHandle() override { ++handles; }
  void OnEvent(void*, int event, int, const unsigned char* d, unsigned int n) override {
    // Only event 14 with a four-byte payload carries a NAT type; other events are ignored.
    if (event == 14 && n == 4) {
      int v;
      memcpy(&v, d, 4);
      nat = v;
    }
  }
};
}  // namespace

TEST_F(EngineTest, ExternalSignallingHookAndWakeup) {
  // Static, so the object outlives the test body while the engine holds a pointer to it. The
  // counters are therefore cleared by hand.
  static Hook hook;
  hook.handles = hook.closes = hook.nat = 0;
  auto* m = RtcConnectionManager::Instance();
  // Set before the hook is installed, so there is a known type to hand over at once.
  Config::Instance().SetNatType(3);
  m->SetExtSignalingCallback(&hook);  // from this (host) thread
  EXPECT_EQ(hook.nat.load(), 3);       // the known NAT type at once
  // The hook may hear a turn of the engine that ended before the task opening
  // its wake-up socket was queued: a task queued after that one runs once the
  // socket is open.
  std::atomic<bool> opened{false};
  ASSERT_EQ(m->RunOnEngine([&opened] { opened = true; }), 0);
  ASSERT_TRUE(waitUntil([&] { return opened.load() && hook.handles.load() >= 1; }))
      << "engine task run: " << opened.load() << ", turns the hook heard: " << hook.handles.load();
  // The wake-up socket was opened on the engine thread; waking works from here.
  m->WakeupIO();
  ASSERT_TRUE(waitUntil([] { return log_count("UdpConnection: Received UDP wakeup packet") >= 1; }));
  // The count is taken after the earlier turns, and one AsynSend must then raise it by exactly
  // one.
  const int before = hook.handles.load();
  m->AsynSend();
  ASSERT_TRUE(waitUntil([&] { return hook.handles.load() == before + 1; }));
  ZELRTC_Cleanup();
  // Clean-up tells the hook about the end once.
  EXPECT_EQ(hook.closes.load(), 1);
  ASSERT_EQ(ZELRTC_Startup(nullptr, log_handler, nullptr, 0, 0), 0);
}
