// Live multicast end to end: a publishing and a subscribing live-peer process
// through live-stub on 127.0.0.1. Every frame arrives with the checksum it
// was sent with, over UDP with and without loss (NACK rounds recover it) and
// across commanded changes from UDP to TCP and back; statistics reports and
// quality records reach both hosts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  int out = -1, in = -1;
  std::string buf;
  std::vector<std::string> lines;

  bool Start(const std::vector<std::string>& args) {
    int o[2], i[2];
    if (pipe(o) != 0 || pipe(i) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, o[1], 1);
    posix_spawn_file_actions_adddup2(&fa, i[0], 0);
    posix_spawn_file_actions_addclose(&fa, o[0]);
    posix_spawn_file_actions_addclose(&fa, i[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int r = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(o[1]);
    close(i[0]);
    out = o[0];
    in = i[1];
    fcntl(out, F_SETFL, O_NONBLOCK);
    return r == 0;
  }
  void Write(const std::string& line) {
    const std::string l = line + "\n";
    if (write(in, l.data(), l.size()) < 0) {
    }
  }
  void Pump(int waitMs) {
    pollfd pf{out, POLLIN, 0};
    if (poll(&pf, 1, waitMs) <= 0) return;
    char tmp[65536];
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
  int Find(const std::string& s, int from = 0) const {
    for (size_t i = size_t(from); i < lines.size(); ++i)
      if (lines[i].find(s) != std::string::npos) return int(i);
    return -1;
  }
  bool Has(const std::string& s) const { return Find(s) >= 0; }
  void Kill() {
    if (in >= 0) close(in);
    in = -1;
    if (pid > 0) {
      int st;
      if (waitpid(pid, &st, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &st, 0);
      }
      pid = -1;
    }
    if (out >= 0) close(out);
    out = -1;
  }
  ~Child() { Kill(); }
};

template <typename F>
bool PumpUntil(std::vector<Child*> cs, F done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    for (Child* c : cs) c->Pump(2);
    if (done()) return true;
  }
  return done();
}

long Field(const std::string& line, const std::string& key) {
  const size_t p = line.find("\"" + key + "\":");
  if (p == std::string::npos) return -1;
  return strtol(line.c_str() + p + key.size() + 3, nullptr, 10);
}

// Frame number -> checksum of the lines with this event.
std::map<long, long> Sums(const Child& c, const char* ev) {
  std::map<long, long> m;
  const std::string tag = std::string("\"ev\":\"") + ev + "\"";
  for (const std::string& l : c.lines)
    if (l.find(tag) != std::string::npos) m[Field(l, "i")] = Field(l, "sum");
  return m;
}

int MaxFrame(const Child& c) {
  int m = -1;
  for (const std::string& l : c.lines)
    if (l.find("\"ev\":\"frame\"") != std::string::npos) m = std::max(m, int(Field(l, "i")));
  return m;
}

std::string Dump(const Child& c, size_t max = 60) {
  std::string s;
  size_t n = 0;
  for (const auto& l : c.lines)
    if (l.find("\"frame\"") == std::string::npos && l.find("\"sent\"") == std::string::npos &&
        n++ < max)
      s += l + "\n";
  return s;
}

class LiveE2E : public ::testing::Test {
 protected:
  void StartStub(std::vector<std::string> extra) {
    std::vector<std::string> a{bin + "/live-stub"};
    a.insert(a.end(), extra.begin(), extra.end());
    ASSERT_TRUE(stub.Start(a));
    ASSERT_TRUE(PumpUntil({&stub}, [&] { return stub.Has("listening"); }, 5000));
    port = std::to_string(Field(stub.lines[size_t(stub.Find("listening"))], "tcp"));
  }
  void StartPeers(int frames, int expect) {
    // Reports every second, loss-rate statistics on.
    ASSERT_TRUE(sub.Start({bin + "/live-peer", "--server", "127.0.0.1:" + port, "--subscribe",
                           "cam1", "--expect", std::to_string(expect), "--prop", "29=1",
                           "--prop", "24=1", "--run-ms", "40000", "--linger-ms", "1500"}));
    ASSERT_TRUE(PumpUntil({&stub, &sub}, [&] { return stub.Find("\"login\"") >= 0; }, 10000))
        << Dump(sub);
    ASSERT_TRUE(pub.Start({bin + "/live-peer", "--server", "127.0.0.1:" + port, "--publish",
                           "cam1", "--frames", std::to_string(frames), "--fps", "40", "--kbps",
                           "2000", "--gop", "40", "--audio", "--run-ms", "40000", "--linger-ms",
                           "2500"}));
  }
  void ExpectEveryFrame(int expect) {
    const std::map<long, long> sent = Sums(pub, "sent"), got = Sums(sub, "frame");
    int missing = 0, wrong = 0;
    for (long i = 0; i < expect; ++i) {
      auto g = got.find(i);
      if (g == got.end())
        ++missing;
      else if (g->second != sent.at(i))
        ++wrong;
    }
    EXPECT_EQ(missing, 0) << Dump(sub);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(sub.Has("\"ev\":\"audio\""));
  }
  const std::string bin = KALMORA_BIN_DIR;
  std::string port;
  Child stub, pub, sub;
};

}  // namespace

TEST_F(LiveE2E, EveryFrameOverUdpThenTcpAndBackWithStatistics) {
  StartStub({});
  StartPeers(130, 120);
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub}, [&] { return MaxFrame(sub) >= 30; }, 20000))
      << Dump(sub) << Dump(stub);
  // Media started on TCP and moved to the UDP leg after its handshake.
  EXPECT_TRUE(sub.Has("\"event\":14")) << Dump(sub);
  EXPECT_TRUE(stub.Has("\"udp-handshake\""));
  const size_t beforeTcp = sub.lines.size();
  stub.Write("transport all tcp");
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub}, [&] { return MaxFrame(sub) >= 70; }, 20000));
  EXPECT_GE(sub.Find("\"event\":13", int(beforeTcp)), 0) << Dump(sub);
  const size_t beforeUdp = sub.lines.size();
  stub.Write("transport all udp");
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub}, [&] { return sub.Has("received-all"); }, 20000));
  EXPECT_GE(sub.Find("\"event\":14", int(beforeUdp)), 0) << Dump(sub);
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub},
                        [&] { return pub.Has("\"done\"") && sub.Has("\"done\""); }, 20000));
  ExpectEveryFrame(120);
  // Statistics: the subscriber's reports (data type 4) and the publisher's
  // quality records (type 6) from them.
  EXPECT_TRUE(sub.Has("\"type\":4")) << Dump(sub);
  EXPECT_TRUE(pub.Has("\"type\":6")) << Dump(pub);
  EXPECT_TRUE(pub.Has("\"type\":8"));  // the watch URL
  EXPECT_TRUE(sub.Has("\"type\":1"));  // the receive channel's record
  EXPECT_TRUE(sub.Has("\"event\":15"));
}

TEST_F(LiveE2E, EveryFrameThroughFivePercentUdpLoss) {
  StartStub({"--drop", "5", "--seed", "7"});
  StartPeers(130, 120);
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub}, [&] { return sub.Has("received-all"); }, 30000))
      << Dump(sub) << Dump(stub);
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub},
                        [&] { return pub.Has("\"done\"") && sub.Has("\"done\""); }, 20000));
  stub.Write("quit");
  ASSERT_TRUE(PumpUntil({&stub}, [&] { return stub.Has("\"stats\""); }, 5000));
  const std::string& stats = stub.lines[size_t(stub.Find("\"stats\""))];
  EXPECT_GT(Field(stats, "dropped"), 0) << stats;
  EXPECT_GT(Field(stats, "nacks"), 0) << stats;
  ExpectEveryFrame(120);
}
