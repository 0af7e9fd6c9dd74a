// An app and a device, each an iot_peer process on the shared library, talk
// through the stub access server: messages both ways in order, peer
// messages, a redirect ordered by the platform, and a soak of 10,000
// messages each way with no loss and no memory growth.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iot_test_process.h"

using iottest::Child;
using iottest::Stub;
using ::testing::HasSubstr;

namespace {

const std::string kBin = KALMORA_BIN_DIR;

class IotE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(stub_.Start(2)); }
  void TearDown() override {
    app_.Send("quit");
    device_.Send("quit");
    EXPECT_EQ(app_.Stop(), 0);
    EXPECT_EQ(device_.Stop(), 0);
    stub_.proc.Stop();
  }

  bool StartPeer(Child& c, const std::string& role, const std::string& id,
                 const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {kBin + "/iot_peer", "--role",  role,  "--server",
                                     stub_.Addr(0),      "--id",    id,    "--token",
                                     "tok-" + id,        "--log-dir", ::testing::TempDir()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (!c.Start(argv)) return false;
    // The link may come up (EVENT 4) before the program says it is ready,
    // or after: both lines are waited for (and taken), in either order.
    bool ready = false, connected = false;
    while (!ready || !connected) {
      const std::string l = c.Wait([&](const std::string& l) {
        return (!ready && l == "READY") || (!connected && l.rfind("EVENT 4 ", 0) == 0);
      });
      if (l.empty()) break;
      (l == "READY" ? ready : connected) = true;
    }
    if (ready && connected) return true;
    std::string seen;
    for (const std::string& l : c.Lines()) seen += "  " + l + "\n";
    ADD_FAILURE() << "the " << role << " " << id << " did not connect; what it printed:\n" << seen;
    return false;
  }
  // What the programs printed (the account of a wait that gave up).
  std::string Seen() {
    std::string s;
    for (const auto& p : {std::make_pair("stub", &stub_.proc), std::make_pair("app", &app_),
                          std::make_pair("device", &device_)}) {
      s += std::string(p.first) + ":\n";
      for (const std::string& l : p.second->Lines()) s += "  " + l + "\n";
    }
    return s;
  }
  size_t Mem(Child& c) {
    c.Send("mem");
    const std::string l = c.WaitPrefix("MEM ");
    return l.empty() ? 0 : std::stoul(l.substr(4));
  }

  Stub stub_;
  Child app_, device_;
};

TEST_F(IotE2eTest, AppToDeviceToAppInOrder) {
  ASSERT_TRUE(StartPeer(device_, "device", "SN9", {"--device-type", "7"}));
  ASSERT_TRUE(StartPeer(app_, "app", "c1"));
  for (int i = 1; i <= 3; ++i) app_.Send("send SN9 - hello-" + std::to_string(i));
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(device_.WaitPrefix("EVENT 9 "),
              "EVENT 9 0 user=c1 gw=agw-c1 gturn=0 fb=0 len=7 data=hello-" + std::to_string(i));
  device_.Send("reply answer-1");
  device_.Send("reply answer-2");
  EXPECT_EQ(app_.WaitPrefix("EVENT 10 "), "EVENT 10 0 sn=SN9 fb=0 len=8 data=answer-1");
  EXPECT_EQ(app_.WaitPrefix("EVENT 10 "), "EVENT 10 0 sn=SN9 fb=0 len=8 data=answer-2");
  // Peer messages both ways, with feedback.
  device_.Send("peer c1 gw-d 5 to the app");
  EXPECT_EQ(app_.WaitPrefix("EVENT 16 "), "EVENT 16 0 peer=SN9 gw=gw-d fb=5 len=10 data=to the app");
  app_.Send("peer SN9 - 0 to the device");
  EXPECT_EQ(device_.WaitPrefix("EVENT 16 "),
            "EVENT 16 0 peer=c1 gw=(null) fb=0 len=13 data=to the device");
  // A message to a device that is not there comes back as feedback.
  app_.Send("send SN-NONE - lost");
  EXPECT_EQ(app_.WaitPrefix("EVENT 10 "), "EVENT 10 0 sn=SN-NONE fb=1 len=7 data=offline");
}

TEST_F(IotE2eTest, ThePlatformRedirectsTheApp) {
  ASSERT_TRUE(StartPeer(device_, "device", "SN9", {"--echo"}));
  ASSERT_TRUE(StartPeer(app_, "app", "c1"));
  stub_.proc.Send("redirect c1 " + stub_.Addr(1) + " tok-new");
  std::string login;
  do {
    login = stub_.proc.WaitPrefix("LOGIN ");
  } while (!login.empty() && login.find(" app ") == std::string::npos);
  do {
    login = stub_.proc.WaitPrefix("LOGIN ");
  } while (!login.empty() && login.find(" app ") == std::string::npos);
  EXPECT_THAT(login, HasSubstr(std::to_string(stub_.ports[1]) + " app c1 token=tok-new")) << Seen();
  ASSERT_FALSE(app_.WaitPrefix("EVENT 4 ").empty()) << Seen();
  // Messages flow through the new server as before.
  app_.Send("send SN9 - after-redirect");
  EXPECT_EQ(app_.WaitPrefix("EVENT 10 "), "EVENT 10 0 sn=SN9 fb=0 len=14 data=after-redirect")
      << Seen();
}

TEST_F(IotE2eTest, TenThousandMessagesEachWayWithoutLossOrGrowth) {
  ASSERT_TRUE(StartPeer(device_, "device", "SN9", {"--echo"}));
  ASSERT_TRUE(StartPeer(app_, "app", "c1"));
  app_.Send("quiet on");
  device_.Send("quiet on");
  const int kRounds = 10, kPerRound = 1000;
  size_t appBase = 0, deviceBase = 0;
  for (int round = 1; round <= kRounds; ++round) {
    // A window of 1000 messages in flight; the echoes come back before the next.
    app_.Send("burst " + std::to_string(kPerRound) + " SN9 -");
    ASSERT_EQ(app_.WaitPrefix("PROGRESS ", 120000),
              "PROGRESS " + std::to_string(round * kPerRound));
    if (round == 1) {
      appBase = Mem(app_);
      deviceBase = Mem(device_);
    }
  }
  app_.Send("count");
  device_.Send("count");
  EXPECT_EQ(app_.WaitPrefix("COUNT "), "COUNT rx=10000 order=ok tx=10000");
  EXPECT_EQ(device_.WaitPrefix("COUNT "), "COUNT rx=10000 order=ok tx=10000");
  stub_.proc.Send("stats");
  EXPECT_THAT(stub_.proc.WaitPrefix("STATS "), HasSubstr("app2dev=10000 dev2app=10000 "));
  // Heap in use after the first 1000 and after all 10,000: no growth beyond
  // allocator noise.
  const size_t appEnd = Mem(app_), deviceEnd = Mem(device_);
  const size_t kSlack = 256 * 1024;
  EXPECT_LT(appEnd, appBase + kSlack) << appBase << " -> " << appEnd;
  EXPECT_LT(deviceEnd, deviceBase + kSlack) << deviceBase << " -> " << deviceEnd;
}

}  // namespace
