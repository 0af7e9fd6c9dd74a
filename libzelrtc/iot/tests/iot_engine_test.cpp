// The IoT link on the running engine against the stub access server: the
// call queue, logins and their answers, back-off and the no-token cycle on
// the test clock, receive and login time-outs, redirects and lost sends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "iot_events.h"
#include "testenv/refusing_port.h"
#include "iot_test_process.h"
#include "tmr.h"
#include "vovare.h"
#include "vovare_config.h"
#include "vovare_connection.h"
#include "vovare_main.h"
#include "vovare_platform.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "../../tests/zelrtc_test_access.h"

using iottest::Event;
using iottest::EventLog;
using ::testing::HasSubstr;

namespace {

zelrtc::RtcConnectionManager* M() { return zelrtc::RtcConnectionManager::Instance(); }

class IotEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vovare::Config::Instance().ResetForTests();
    ASSERT_TRUE(stub_.Start(2));
    // The manual clock starts at the real one and moves only when told.
    zelrtc::test_clock_enable(zelrtc::tmr_jiffies());
    ZELRTC_SetProperties(1, "debug");
    const std::string dir = ::testing::TempDir();
    ZELRTC_SetProperties(2, dir.c_str());
    ASSERT_EQ(ZELRTC_Startup(nullptr, &IotEngineTest::LogLine, this, 0, 0), 0);
    VOVARE_SetProperties(VOVARE_PROP_ACCESS_ADDR, stub_.Addr(0).c_str());
    VOVARE_SetProperties(VOVARE_PROP_CLIENT_ID, "c1");
    VOVARE_SetProperties(VOVARE_PROP_SIGNALING_ACCESS_ID, "a1");
    VOVARE_SetProperties(VOVARE_PROP_TOKEN, "tok-1");
    VOVARE_SetProperties(VOVARE_PROP_KEY_INDEX, "2");
  }

  void TearDown() override {
    if (HasFailure()) fprintf(stderr, "---- library log ----\n%s", AllLogs().c_str());
    if (ZELRTC_EngineStopped() == 1) {  // 1 while the engine runs
      if (link_) VOVARE_Close(link_);
      Settle();
      ZELRTC_Cleanup();
    }
    zelrtc::test_clock_disable();
    stub_.proc.Stop();
    EXPECT_EQ(vovare::IotAsynCallParams::live.load(), 0);
  }

  static void LogLine(int, const char* text, int length, void* arg) {
    IotEngineTest* self = static_cast<IotEngineTest*>(arg);
    std::lock_guard<std::mutex> g(self->logLock_);
    self->logs_.emplace_back(text, size_t(length));
  }
  size_t LogCount(const std::string& what) {
    std::lock_guard<std::mutex> g(logLock_);
    size_t n = 0;
    for (const std::string& l : logs_) n += l.find(what) != std::string::npos;
    return n;
  }
  std::string AllLogs() {
    std::lock_guard<std::mutex> g(logLock_);
    std::string s;
    for (const std::string& l : logs_) s += l + "\n";
    return s;
  }

  // Runs fn on the engine thread and waits for it.
  void OnEngine(std::function<void()> fn) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    M()->RunOnEngine([fn, done] {
      fn();
      done->set_value();
    });
    ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
  static bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Every IoT call queued so far has run (a task queued behind them).
  void Settle() {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    vovare::IotMain::Instance()->RunTask([done] { done->set_value(); });
    ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
  // The timers due at the current clock have run: a timer of 0 ms armed now
  // fires after every timer already due.
  void Turn() {
    OnEngine([] {});  // what the engine was doing has finished
    std::promise<void> done;
    void* t = ZELRTC_PostAsynCall(
        nullptr, 0, [](void* arg) { static_cast<std::promise<void>*>(arg)->set_value(); }, &done);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ZELRTC_CancelAsynCall(t);
  }
  // Moves the test clock once the engine has finished what it was doing (a
  // timer armed in a handler still running would start from the new time).
  void Advance(int64_t ms) {
    Turn();
    zelrtc::test_clock_advance(ms);
    {
      std::lock_guard<std::mutex> g(logLock_);
      logs_.push_back("(test clock +" + std::to_string(ms) + ")");
    }
    Turn();
  }

  void* ConnectApp(EventLog& log, bool waitLogin = true) {
    void* h = VOVARE_Connect(VOVARE_ROLE_APP, 2, 0, &EventLog::Callback, &log);
    if (waitLogin && h) {
      EXPECT_TRUE(log.WaitEvent(VOVARE_EVENT_LOGGED_IN));
    }
    return h;
  }
  int ClientState() {
    int s = -2;
    OnEngine([&] {
      vovare::IotPlatform* c = vovare::IotMain::Instance()->Current();
      s = c ? c->ClientState() : -2;
    });
    return s;
  }
  std::string StubStats() {
    stub_.proc.Send("stats");
    return stub_.proc.WaitPrefix("STATS ");
  }
  // Asks the stub for its counters until they show what (frames may still be
  // on their way when it answers).
  bool StubStatsShow(const std::string& what) {
    for (int i = 0; i < 200; ++i) {
      if (StubStats().find(what) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  iottest::Stub stub_;
  EventLog log_;
  void* link_ = nullptr;
  std::mutex logLock_;
  std::vector<std::string> logs_;
};

TEST_F(IotEngineTest, AppLogsInAndTakesTheSessionId) {
  link_ = ConnectApp(log_);
  ASSERT_NE(link_, nullptr);
  EXPECT_EQ(log_.Numbers(), (std::vector<int>{1, 3, 13, 4}));
  const std::vector<Event> e = log_.All();
  EXPECT_EQ(e[2].data, "sess-c1");
  for (const Event& x : e) EXPECT_EQ(x.handle, link_);
  EXPECT_EQ(zelrtc::Config::Instance().GetUserId(), "sess-c1");
  EXPECT_THAT(stub_.proc.WaitPrefix("LOGIN "),
              HasSubstr("app c1 token=tok-1 key=2 access=a1"));
  EXPECT_EQ(ClientState(), int(zelrtc::Ready));
  // The token and the session id stay out of the log.
  EXPECT_EQ(AllLogs().find("tok-1"), std::string::npos);
  EXPECT_EQ(LogCount("Handshake response: {\"error\":65536,\"sessionId\":\"***\"}"), 1u);
}

TEST_F(IotEngineTest, ProtocolOneIsRunAsTwoForTheApp) {
  link_ = VOVARE_Connect(VOVARE_ROLE_APP, 1, 0, &EventLog::Callback, &log_);
  ASSERT_NE(link_, nullptr);
  Settle();
  int protocol = 0;
  OnEngine([&] { protocol = vovare::IotMain::Instance()->Current()->Protocol(); });
  EXPECT_EQ(protocol, 2);
}

TEST_F(IotEngineTest, ServerPeerMessagesAndReports) {
  link_ = ConnectApp(log_);
  stub_.proc.Send("server c1 hello from the platform");
  Event e;
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_SERVER_MESSAGE, &e));
  EXPECT_EQ(e.data, "hello from the platform");
  stub_.proc.Send("peer c1 p9 g9 4 peer text");
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_PEER_MESSAGE, &e));
  EXPECT_EQ(e.peer, "p9");
  EXPECT_EQ(e.gateway, "g9");
  EXPECT_EQ(e.feedback, 4u);
  EXPECT_EQ(e.payload, "peer text");
  EXPECT_EQ(VOVARE_Report(link_, "r-six", 5, 2), 0);
  EXPECT_EQ(VOVARE_Report(link_, "r-seven", 7, 1), 0);
  EXPECT_EQ(stub_.proc.WaitPrefix("REPORT "), "REPORT c1 6 r-six");
  EXPECT_EQ(stub_.proc.WaitPrefix("REPORT "), "REPORT c1 7 r-seven");
}

TEST_F(IotEngineTest, CallsRunInQueueOrder) {
  link_ = ConnectApp(log_);
  // A send followed by a close: the message goes out before the link closes.
  VOVARE_AppSend(link_, 1, "SN-NONE", "", "x", 1, nullptr, 0, 0);
  VOVARE_Close(link_);
  // A send after the close names no link any more: dropped without an event.
  VOVARE_AppSend(link_, 1, "SN-NONE", "", "y", 1, "late", 0, 0);
  Settle();
  EXPECT_EQ(vovare::IotMain::Instance()->Current(), nullptr);
  EXPECT_THAT(stub_.proc.WaitPrefix("CLOSED "), HasSubstr("app c1"));
  EXPECT_TRUE(StubStatsShow("offline=1 "));
  EXPECT_EQ(log_.Count(VOVARE_EVENT_SEND_FAILED), 0u);
  EXPECT_EQ(log_.Count(VOVARE_EVENT_DISCONNECTED), 0u);  // a close posts nothing
  link_ = nullptr;
}

// Once VOVARE_Close has returned the host may free what its callback uses:
// no event of that link may come after it, even from calls queued before.
TEST_F(IotEngineTest, NoEventReachesTheHostAfterClose) {
  // The engine is held, so the connect is still queued when the host closes.
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> held = release->get_future().share();
  auto holding = std::make_shared<std::promise<void>>();
  M()->RunOnEngine([held, holding] {
    holding->set_value();
    held.wait();
  });
  ASSERT_EQ(holding->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  void* h = VOVARE_Connect(VOVARE_ROLE_APP, 2, 0, &EventLog::Callback, &log_);
  ASSERT_NE(h, nullptr);
  VOVARE_Close(h);
  const size_t atClose = log_.All().size();
  release->set_value();
  Settle();
  Turn();
  EXPECT_EQ(atClose, 0u);
  EXPECT_EQ(log_.Numbers(), std::vector<int>{});
  EXPECT_EQ(vovare::IotMain::Instance()->Current(), nullptr);

  // A logged-in link closed from the host while the platform keeps sending:
  // nothing arrives once the close has returned.
  EventLog second;
  link_ = ConnectApp(second);
  for (int i = 0; i < 50; ++i) stub_.proc.Send("server c1 message " + std::to_string(i));
  ASSERT_TRUE(second.WaitEvent(VOVARE_EVENT_SERVER_MESSAGE));
  VOVARE_Close(link_);
  const size_t afterClose = second.All().size();
  Settle();
  Turn();
  EXPECT_EQ(second.All().size(), afterClose);
  link_ = nullptr;
}

TEST_F(IotEngineTest, ASecondLinkIsRefusedAndReleased) {
  EventLog second;
  link_ = VOVARE_Connect(VOVARE_ROLE_APP, 2, 0, &EventLog::Callback, &log_);
  void* other = VOVARE_Connect(VOVARE_ROLE_APP, 2, 0, &EventLog::Callback, &second);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, link_);
  Event e;
  ASSERT_TRUE(second.WaitEvent(VOVARE_EVENT_CONNECT_FAILED, &e));
  EXPECT_EQ(e.code, int(VOVARE_ERR_LINK_EXISTS));
  EXPECT_EQ(e.handle, other);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_LOGGED_IN));
  // Closing the released handle does nothing to the current link.
  VOVARE_Close(other);
  Settle();
  EXPECT_EQ(ClientState(), int(zelrtc::Ready));
  EXPECT_EQ(second.Numbers(), (std::vector<int>{2}));
}

TEST_F(IotEngineTest, EngineEventsReachTheCurrentLink) {
  link_ = ConnectApp(log_);
  // From the engine thread, and from a host thread (handed over to the engine).
  OnEngine([] { M()->PostSignalingEvent(nullptr, 17, 5, (const unsigned char*)"nat", 3); });
  M()->PostSignalingEvent(nullptr, 8, 0x60006, nullptr, 0);
  Event e;
  ASSERT_TRUE(log_.WaitEvent(17, &e));
  EXPECT_EQ(e.code, 5);
  EXPECT_EQ(e.data, "nat");
  ASSERT_TRUE(log_.WaitEvent(8, &e));
  EXPECT_EQ(e.code, 0x60006);
  EXPECT_EQ(e.handle, link_);
}

TEST_F(IotEngineTest, LostSendsAreReported) {
  stub_.proc.Send("noanswer app");
  link_ = ConnectApp(log_, false);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_CONNECTED));
  // Connected but not logged in: messages need the login, reports do not.
  VOVARE_AppSend(link_, 1, "SN1", "", "x", 1, "m1", 0, 0);
  VOVARE_DeviceSend(link_, "u1", "g1", 0, "x", 1, nullptr);
  VOVARE_Report(link_, "rep", 3, 0);
  Settle();
  std::vector<Event> fails;
  for (const Event& e : log_.All())
    if (e.event == VOVARE_EVENT_SEND_FAILED) fails.push_back(e);
  ASSERT_EQ(fails.size(), 2u);
  EXPECT_EQ(fails[0].code, int(VOVARE_ERR_NOT_LOGGED_IN));
  EXPECT_EQ(fails[0].call, 5);
  EXPECT_EQ(fails[0].messageId, "m1");
  EXPECT_EQ(fails[1].call, 6);
}

TEST_F(IotEngineTest, RefusedMessagesAreReported) {
  link_ = ConnectApp(log_);
  const std::string longSn(300, 's');
  VOVARE_AppSend(link_, 1, longSn.c_str(), "", "x", 1, "m2", 0, 0);
  VOVARE_AppSend(link_, 1, "", "", "x", 1, "m3", 0, 0);
  VOVARE_PeerSend(link_, "", "g", "x", 1, "m4", 0);
  Settle();
  std::vector<Event> fails;
  for (const Event& e : log_.All())
    if (e.event == VOVARE_EVENT_SEND_FAILED) fails.push_back(e);
  ASSERT_EQ(fails.size(), 3u);
  for (const Event& e : fails) EXPECT_EQ(e.code, int(VOVARE_ERR_SEND_REFUSED));
  EXPECT_EQ(fails[0].messageId, "m2");
  EXPECT_EQ(fails[2].call, 8);
  EXPECT_EQ(ClientState(), int(zelrtc::Ready));  // the link stays up
}

TEST_F(IotEngineTest, LoginAnswerEvents) {
  struct Case {
    const char* answer;
    int loginCode;
    int downCode;
    const char* tokenAfter;
  } cases[] = {
      {"{\"error\":65539}", 65539, int(VOVARE_ERR_TOKEN_INVALID), ""},
      {"{\"error\":131072}", 131072, 0, "tok-1"},
      {"this is not json", int(VOVARE_ERR_ILLEGAL_HANDSHAKE_JSON), 0, "tok-1"},
      {"{\"result\":0}", int(VOVARE_ERR_NO_ERROR_CODE), 0, "tok-1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    VOVARE_SetProperties(VOVARE_PROP_TOKEN, "tok-1");
    stub_.proc.Send(std::string("answer app ") + k.answer);
    EventLog log;
    void* h = ConnectApp(log, false);
    ASSERT_TRUE(log.WaitEvent(VOVARE_EVENT_DISCONNECTED));
    const std::vector<Event> e = log.All();
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e[0].event, 1);
    EXPECT_EQ(e[1].event, 3);
    EXPECT_EQ(e[2].event, 5);
    EXPECT_EQ(e[2].code, k.loginCode);
    EXPECT_EQ(e[3].event, 0);
    EXPECT_EQ(e[3].code, k.downCode);
    EXPECT_EQ(vovare::Config::Instance().GetToken(), k.tokenAfter);
    VOVARE_Close(h);
    Settle();
  }
}

TEST_F(IotEngineTest, RejectedTokenThenTheNoTokenCycleThenARedirect) {
  stub_.proc.Send("answer app {\"error\":65539}");
  link_ = ConnectApp(log_, false);
  ASSERT_TRUE(log_.WaitEventCode(VOVARE_EVENT_LOGIN_FAILED, 65539));
  ASSERT_TRUE(log_.WaitEventCode(VOVARE_EVENT_DISCONNECTED, int(VOVARE_ERR_TOKEN_INVALID)));
  EXPECT_EQ(vovare::Config::Instance().GetToken(), "");
  // One try a second finds no token; every fifth asks the host for one.
  Turn();
  for (int second = 1; second <= 10; ++second) {
    Advance(1000);
    EXPECT_EQ(LogCount("The token is still null!"), size_t(second)) << second;
    EXPECT_EQ(log_.Count(VOVARE_EVENT_DISCONNECTED) - 1, size_t(second / 5)) << second;
  }
  EXPECT_TRUE(log_.WaitEventCode(VOVARE_EVENT_DISCONNECTED, int(VOVARE_ERR_TOKEN_MISSING), 0));
  // The host answers with a new access server and token.
  stub_.proc.Send("answer app default");
  VOVARE_RedirectAccess(link_, stub_.Addr(1).c_str(), "tok-2", 3);
  Settle();
  Advance(1000);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_LOGGED_IN));
  std::string login;
  do {
    login = stub_.proc.WaitPrefix("LOGIN ");
  } while (!login.empty() && login.find(std::to_string(stub_.ports[1])) == std::string::npos);
  EXPECT_THAT(login, HasSubstr("token=tok-2 key=3"));
}

TEST_F(IotEngineTest, ARefusedTokenAfterARedirectIsKept) {
  link_ = ConnectApp(log_);
  stub_.proc.Send("answer app {\"error\":65539}");
  VOVARE_RedirectAccess(link_, stub_.Addr(1).c_str(), "tok-2", 1);
  ASSERT_TRUE(log_.WaitEventCode(VOVARE_EVENT_LOGIN_FAILED, 65539));
  Event e;
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_DISCONNECTED, &e));
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(vovare::Config::Instance().GetToken(), "tok-2");
}

TEST_F(IotEngineTest, BackoffGrowsToTheThresholdAndStartsAgain) {
  testenv::RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  VOVARE_SetProperties(VOVARE_PROP_ACCESS_ADDR, ("127.0.0.1:" + std::to_string(refusing.port())).c_str());
  link_ = ConnectApp(log_, false);
  // The wait before each attempt, in seconds of the test clock.
  std::vector<int> waits;
  std::vector<size_t> thresholdEvents;
  for (size_t attempt = 2; attempt <= 14; ++attempt) {
    // The attempt before has ended (refused) and the next one is scheduled.
    ASSERT_TRUE(WaitUntil([&] { return log_.Count(VOVARE_EVENT_DISCONNECTED) >= attempt - 1; }))
        << attempt;
    Turn();
    thresholdEvents.push_back(log_.Count(VOVARE_EVENT_REDIRECT_NEEDED));
    int waited = 0;
    while (LogCount("Connect to server") < attempt && waited < 20) {
      Advance(1000);
      ++waited;
    }
    waits.push_back(waited);
  }
  EXPECT_EQ(waits, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}));
  EXPECT_EQ(thresholdEvents, (std::vector<size_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
  for (const Event& e : log_.All()) {
    if (e.event == VOVARE_EVENT_REDIRECT_NEEDED) {
      EXPECT_EQ(e.code, int(VOVARE_ERR_RECONNECT_THRESHOLD));
    }
  }
  // The token is kept through refused connections.
  EXPECT_EQ(vovare::Config::Instance().GetToken(), "tok-1");
}

TEST_F(IotEngineTest, AnUnusableAddressAsksForAnotherServer) {
  // A name that cannot resolve (the resolver refuses it without asking a server).
  VOVARE_SetProperties(VOVARE_PROP_ACCESS_ADDR, "bad host!:5000");
  link_ = ConnectApp(log_, false);
  ASSERT_TRUE(
      log_.WaitEventCode(VOVARE_EVENT_REDIRECT_NEEDED, int(VOVARE_ERR_CONNECTION), 30000));
  Settle();
  EXPECT_EQ(vovare::Config::Instance().GetToken(), "");
  // The link waits for a new access server and token; a redirect brings it up.
  VOVARE_RedirectAccess(link_, stub_.Addr(0).c_str(), "tok-9", 0);
  Settle();
  Advance(1000);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_LOGGED_IN));
  EXPECT_THAT(stub_.proc.WaitPrefix("LOGIN "), HasSubstr("token=tok-9"));
}

TEST_F(IotEngineTest, RedirectToTheSameEndpointKeepsTheNewToken) {
  link_ = ConnectApp(log_);
  ASSERT_FALSE(stub_.proc.WaitPrefix("LOGIN ").empty());
  VOVARE_RedirectAccess(link_, stub_.Addr(0).c_str(), "tok-3", -1);
  Settle();
  EXPECT_EQ(ClientState(), int(zelrtc::Ready));
  EXPECT_EQ(vovare::Config::Instance().GetToken(), "tok-3");
  EXPECT_EQ(vovare::Config::Instance().GetKeyIndex(), 2);  // a negative index keeps the old one
  EXPECT_EQ(log_.Count(VOVARE_EVENT_DISCONNECTED), 0u);
  // The next connection logs in with it.
  stub_.proc.Send("drop c1");
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_DISCONNECTED));
  Advance(1000);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_LOGGED_IN));
  EXPECT_THAT(stub_.proc.WaitPrefix("LOGIN "), HasSubstr("token=tok-3 key=2"));
}

TEST_F(IotEngineTest, RedirectWithoutAColonChangesNothing) {
  link_ = ConnectApp(log_);
  VOVARE_RedirectAccess(link_, "10.0.0.5", "tok-x", 7);
  Settle();
  EXPECT_EQ(vovare::Config::Instance().GetToken(), "tok-1");
  EXPECT_EQ(vovare::Config::Instance().GetKeyIndex(), 2);
  EXPECT_EQ(vovare::Config::Instance().GetAccessPort(), stub_.ports[0]);
  EXPECT_EQ(ClientState(), int(zelrtc::Ready));
}

TEST_F(IotEngineTest, RedirectMovesTheLinkToAnotherServer) {
  link_ = ConnectApp(log_);
  log_.Clear();
  VOVARE_RedirectAccess(link_, stub_.Addr(1).c_str(), "tok-2", 4);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_LOGGED_IN));
  EXPECT_EQ(log_.Numbers(), (std::vector<int>{3, 13, 4}));
  std::string login;
  do {
    login = stub_.proc.WaitPrefix("LOGIN ");
  } while (!login.empty() && login.find(std::to_string(stub_.ports[1])) == std::string::npos);
  EXPECT_THAT(login, HasSubstr("token=tok-2 key=4"));
}

TEST_F(IotEngineTest, ReceiveTimeoutTellsTheHostBeforeReconnecting) {
  link_ = ConnectApp(log_);
  stub_.proc.Send("mute c1 on");
  StubStats();  // the stub has taken the command
  log_.Clear();
  Advance(22600);  // 1.5 times the 15 s heartbeat without a byte from the server
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_LOGGED_IN));
  EXPECT_EQ(log_.Numbers(), (std::vector<int>{0, 3, 13, 4}));
  EXPECT_EQ(log_.All()[0].code, 0);
  EXPECT_EQ(LogCount("Timeout No message received from server"), 1u);
}

TEST_F(IotEngineTest, HeartbeatsFollowTheServersInterval) {
  stub_.proc.Send("answer app {\"error\":65536,\"heartbeat\":30000}");
  link_ = ConnectApp(log_);
  unsigned long long interval = 0;
  OnEngine([&] {
    interval = vovare::IotPlatformTestAccess::Client(*vovare::IotMain::Instance()->Current())->GetHeartbeatInterval();
  });
  EXPECT_EQ(interval, 30000u);
  Advance(16000);
  Settle();
  EXPECT_THAT(StubStats(), HasSubstr("heartbeats=0 "));
  Advance(15000);
  EXPECT_TRUE(StubStatsShow("heartbeats=1 "));
}

TEST_F(IotEngineTest, AnUnansweredLoginTimesOut) {
  stub_.proc.Send("noanswer app");
  link_ = ConnectApp(log_, false);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_CONNECTED));
  Advance(5001);
  Event e;
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_DISCONNECTED, &e));
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(LogCount("Handshake timeout"), 1u);
}

TEST_F(IotEngineTest, ReconnectImmediatelyActsOnlyWhileNotConnected) {
  link_ = ConnectApp(log_);
  VOVARE_ReconnectImmediately(link_);
  Settle();
  EXPECT_EQ(ClientState(), int(zelrtc::Ready));
  stub_.proc.Send("drop c1");
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_DISCONNECTED));
  // Waiting out the back-off: at once instead.
  VOVARE_ReconnectImmediately(link_);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_LOGGED_IN));
}

TEST_F(IotEngineTest, CleanupClosesTheLinkWithoutAnEvent) {
  link_ = ConnectApp(log_);
  const size_t before = log_.All().size();
  ZELRTC_Cleanup();
  EXPECT_EQ(vovare::IotMain::Instance()->Current(), nullptr);
  EXPECT_EQ(vovare::IotMain::Instance()->QueueLength(), 0u);
  EXPECT_EQ(log_.All().size(), before);
  EXPECT_THAT(stub_.proc.WaitPrefix("CLOSED "), HasSubstr("app c1"));
  link_ = nullptr;
}

TEST_F(IotEngineTest, TheDeviceRoleLogsInWithItsSerialNumber) {
  VOVARE_SetProperties(VOVARE_PROP_DEVICE_SN, "SN9");
  VOVARE_SetProperties(VOVARE_PROP_FIRMWARE_VERSION, "1.0.3");
  link_ = VOVARE_Connect(VOVARE_ROLE_DEVICE, 1, 7, &EventLog::Callback, &log_);
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_LOGGED_IN));
  EXPECT_EQ(log_.Numbers(), (std::vector<int>{1, 3, 4}));
  EXPECT_THAT(stub_.proc.WaitPrefix("LOGIN "),
              HasSubstr("device SN9 token=tok-1 key=2 fw=1.0.3 type=7"));
  // A message to an app that is not there comes back as feedback.
  VOVARE_DeviceSend(link_, "nobody", "agw", '0', "hi", 2, nullptr);
  Event e;
  ASSERT_TRUE(log_.WaitEvent(VOVARE_EVENT_APP_MESSAGE, &e));
  EXPECT_EQ(e.feedback, 1u);
  EXPECT_FALSE(e.hasUser);
  EXPECT_EQ(e.payload, "offline");
}

}  // namespace
