// Two zrtc-peer processes exchange an offer and an answer through
// zrtc-broker on 127.0.0.1 and run the relay-less path to its end: set-up,
// offer and server reply, answer, open time-out, shut-down, destroyed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string buf;
  std::vector<std::string> lines;
  int status = -1;

  bool Start(const std::vector<std::string>& args) {
    int p[2];
    if (pipe(p) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, p[1], 1);
    posix_spawn_file_actions_addclose(&fa, p[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int r = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(p[1]);
    out = p[0];
    fcntl(out, F_SETFL, O_NONBLOCK);
    return r == 0;
  }
  // Reads what is there into lines.
  void Pump(int waitMs) {
    pollfd pf{out, POLLIN, 0};
    if (poll(&pf, 1, waitMs) <= 0) return;
    char tmp[8192];
    for (;;) {
      const ssize_t n = read(out, tmp, sizeof tmp);
      if (n <= 0) break;
      buf.append(tmp, size_t(n));
    }
    size_t nl;
    while ((nl = buf.find('\n')) != std::string::npos) {
      lines.push_back(buf.substr(0, nl));
      buf.erase(0, nl + 1);
    }
  }
  bool Has(const std::string& s) const {
    for (const auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
  // Index of the first line holding s at or after from, or -1.
  int Find(const std::string& s, int from = 0) const {
    for (size_t i = size_t(from); i < lines.size(); ++i)
      if (lines[i].find(s) != std::string::npos) return int(i);
    return -1;
  }
  bool Exited() {
    if (status != -1) return true;
    int st = 0;
    if (waitpid(pid, &st, WNOHANG) == pid) {
      status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
      return true;
    }
    return false;
  }
  void Kill() {
    if (pid > 0 && !Exited()) {
      kill(pid, SIGTERM);
      int st;
      waitpid(pid, &st, 0);
    }
    if (out >= 0) close(out);
    out = -1;
  }
  ~Child() { Kill(); }
};

template <typename F>
bool pump_until(std::vector<Child*> cs, F done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    for (Child* c : cs) c->Pump(5);
    if (done()) return true;
  }
  return done();
}

std::string dump(const Child& c) {
  std::string s;
  for (const auto& l : c.lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(PeersThroughBroker, OfferAnswerAndTheRelayLessPathToItsEnd) {
  const std::string bin = KALMORA_BIN_DIR;
  Child broker;
  ASSERT_TRUE(broker.Start({bin + "/zrtc-broker", "--replies"}));
  ASSERT_TRUE(pump_until({&broker}, [&] { return broker.Has("listening"); }, 5000));
  const std::string l = broker.lines[size_t(broker.Find("listening"))];
  const std::string port = l.substr(l.find(':') + 1, l.find('}') - l.find(':') - 1);
  const std::string addr = "127.0.0.1:" + port;

  Child bob;
  ASSERT_TRUE(bob.Start({bin + "/zrtc-peer", "--user", "bob", "--broker", addr, "--answer",
                         "--logs", "--prop", "9=1500", "--run-ms", "20000"}));
  ASSERT_TRUE(pump_until({&broker, &bob}, [&] { return broker.Has("\"registered\":\"bob\""); }, 5000));
  ASSERT_TRUE(pump_until({&broker, &bob}, [&] { return bob.Has("\"ev\":\"started\""); }, 5000));

  Child alice;
  ASSERT_TRUE(alice.Start({bin + "/zrtc-peer", "--user", "alice", "--broker", addr, "--connect",
                           "bob", "--logs", "--prop", "9=1500", "--channel", "cam0:1", "--open-channel", "mic0:1",
                           "--send-data", "hello", "--run-ms", "20000"}));
  const bool ended = pump_until(
      {&broker, &bob, &alice}, [&] { return alice.Exited() && bob.Exited(); }, 30000);
  for (int i = 0; i < 5; ++i) {
    alice.Pump(5);
    bob.Pump(5);
  }
  ASSERT_TRUE(ended) << "alice:\n" << dump(alice) << "bob:\n" << dump(bob);
  EXPECT_EQ(alice.status, 0) << dump(alice);
  EXPECT_EQ(bob.status, 0) << dump(bob);

  // The calling side: set-up, offer out, the server's reply, the answer in,
  // then the open time-out, shut-down and destruction, in that order.
  const int a0 = alice.Find("\"ev\":\"event\",\"handle\":1,\"event\":0,");
  const int aOffer = alice.Find("\"ev\":\"signal-out\",\"type\":1");
  const int aReply = alice.Find("\"ev\":\"server-reply\",\"type\":1,\"result\":0");
  const int aAnswer = alice.Find("\"ev\":\"signal-in\",\"type\":2,\"result\":0");
  const int aMatched = alice.Find("Received answer message from bob");
  const int a2 = alice.Find("\"event\":2,");
  const int a3 = alice.Find("\"event\":3,");
  const int a15 = alice.Find("\"event\":15,");
  EXPECT_GE(a0, 0) << dump(alice);
  EXPECT_GT(aOffer, a0);
  EXPECT_GT(aReply, aOffer);
  EXPECT_GT(aAnswer, aOffer);
  EXPECT_GT(aMatched, aOffer) << dump(alice);
  EXPECT_GT(a2, aMatched);
  EXPECT_GT(a3, a2);
  EXPECT_GT(a15, a3);
  EXPECT_TRUE(alice.Has("\"ev\":\"channel\",\"stream\":\"mic0\",\"result\":0"));
  EXPECT_TRUE(alice.Has("\"ev\":\"send-data\",\"result\":0"));
  EXPECT_TRUE(alice.Has("Offer succeeded"));

  // The called side: the incoming call is accepted, answered, and the
  // connection runs out the same way.
  const int bIn = bob.Find("\"ev\":\"incoming\",\"peer\":\"alice\"");
  const int b0 = bob.Find("\"event\":0,");
  const int bAnswer = bob.Find("\"ev\":\"signal-out\",\"type\":2");
  const int b2 = bob.Find("\"event\":2,");
  const int b15 = bob.Find("\"event\":15,");
  EXPECT_GE(bIn, 0) << dump(bob);
  EXPECT_GT(b0, bIn);
  EXPECT_GT(bAnswer, b0);
  EXPECT_GT(b2, bAnswer);
  EXPECT_GT(b15, b2);
  EXPECT_TRUE(bob.Has("No relay, switch to pure P2P"));
  // bob received alice's channel announced in the offer.
  EXPECT_TRUE(bob.Has("\"ev\":\"data\",\"handle\":1,\"stream\":\"cam0\",\"kind\":1")) << dump(bob);
}
