// Live multicast end to end: a publishing and a subscribing live-peer process
// through live-stub on 127.0.0.1. Every frame arrives with the checksum it
// was sent with, over UDP with and without loss (NACK rounds recover it) and
// across commanded changes from UDP to TCP and back; statistics reports and
// quality records reach both hosts.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "peer_test_util.h"

namespace {

using peer_test::Child;
using peer_test::PumpUntil;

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

// A locale whose decimal point is a comma (ru_RU.UTF-8), made from the C
// library's locale sources (Debian's locales package) into a folder of the
// test's own, for a child started with LOCPATH set to it: the machine need
// not have it generated. Removed with the object.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    char tmpl[] = "/tmp/zelrtc-locale-XXXXXX";
    if (!mkdtemp(tmpl)) {
      why_ = std::string("no folder for the locale: ") + strerror(errno);
      return;
    }
    dir_ = tmpl;
    const std::string cmd = "localedef -i ru_RU -f UTF-8 '" + dir_ + "/ru_RU.UTF-8' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
      why_ = "localedef could not be run";
      return;
    }
    char buf[512];
    std::string said;
    while (fgets(buf, sizeof buf, p)) said += buf;
    const int rc = pclose(p);
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0)
      why_ = "localedef -i ru_RU -f UTF-8 failed (the locales package gives its sources): " + said;
  }
  ~DecimalCommaLocale() {
    if (!dir_.empty()) (void)!system(("rm -rf '" + dir_ + "'").c_str());
  }
  // Empty when the locale was made; else why not.
  const std::string& Why() const { return why_; }
  // env(1) and the settings a child is started through to take it.
  std::vector<std::string> Prefix() const { return {"env", "LOCPATH=" + dir_, "LC_ALL=ru_RU.UTF-8"}; }

 private:
  std::string dir_, why_;
};

class LiveE2E : public ::testing::Test {
 protected:
  void StartStub(std::vector<std::string> extra) {
    std::vector<std::string> a{bin + "/live-stub"};
    a.insert(a.end(), extra.begin(), extra.end());
    ASSERT_TRUE(stub.Start(a));
    ASSERT_TRUE(PumpUntil({&stub}, [&] { return stub.Has("listening"); }, 5000));
    port = std::to_string(Field(stub.lines[size_t(stub.Find("listening"))], "tcp"));
  }
  // gop: frames per key frame. A later complete key frame lets the receiver
  // skip a gap, so a test of NACK recovery sends only the first one.
  // prefix: what the peers are started through (env(1) and its settings).
  void StartPeers(int frames, int expect, int gop = 40, const std::vector<std::string>& extra = {},
                  const std::vector<std::string>& prefix = {}) {
    // Reports every second, loss-rate statistics on.
    std::vector<std::string> subArgs = prefix;
    const std::vector<std::string> subOwn{bin + "/live-peer", "--server", "127.0.0.1:" + port, "--subscribe",
                                     "cam1", "--expect", std::to_string(expect), "--prop", "29=1",
                                     "--prop", "24=1", "--run-ms", "40000", "--linger-ms", "1500"};
    subArgs.insert(subArgs.end(), subOwn.begin(), subOwn.end());
    subArgs.insert(subArgs.end(), extra.begin(), extra.end());
    ASSERT_TRUE(sub.Start(subArgs));
    ASSERT_TRUE(PumpUntil({&stub, &sub}, [&] { return stub.Find("\"login\"") >= 0; }, 10000))
        << Dump(sub);
    std::vector<std::string> pubArgs = prefix;
    const std::vector<std::string> pubOwn{bin + "/live-peer", "--server", "127.0.0.1:" + port, "--publish",
                                     "cam1", "--frames", std::to_string(frames), "--fps", "40", "--kbps",
                                     "2000", "--gop", std::to_string(gop), "--audio", "--run-ms", "40000",
                                     "--linger-ms", "2500"};
    pubArgs.insert(pubArgs.end(), pubOwn.begin(), pubOwn.end());
    pubArgs.insert(pubArgs.end(), extra.begin(), extra.end());
    ASSERT_TRUE(pub.Start(pubArgs));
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
  stub.Send("transport all tcp");
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub}, [&] { return MaxFrame(sub) >= 70; }, 20000));
  EXPECT_GE(sub.Find("\"event\":13", int(beforeTcp)), 0) << Dump(sub);
  const size_t beforeUdp = sub.lines.size();
  stub.Send("transport all udp");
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

// Hosts that take the locale of their environment (setlocale(LC_ALL, ""), as
// every Qt program does) under one whose decimal point is a comma: the
// subscriber's statistics reports are JSON all the same ("avg":0.00, never
// 0,00), and the publisher reads them into its quality records.
TEST_F(LiveE2E, ReportsAreJsonUnderALocaleWithADecimalComma) {
  const DecimalCommaLocale locale;
  ASSERT_EQ(locale.Why(), "");
  StartStub({});
  // Over TCP: the reports reach the publisher on that road.
  StartPeers(130, 120, 40, {"--system-locale", "--transport", "tcp"}, locale.Prefix());
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub},
                        [&] { return pub.Has("\"done\"") && sub.Has("\"done\""); }, 60000))
      << Dump(sub) << Dump(pub);
  for (const Child* c : {&pub, &sub})
    ASSERT_NE(c->Line("\"ev\":\"locale\"").find("\"point\":\",\""), std::string::npos)
        << "the host runs under a decimal comma: " << c->Line("\"ev\":\"locale\"");
  int reports = 0, parsed = 0;
  std::string bad;
  for (const std::string& l : sub.lines) {
    if (l.find("\"ev\":\"data\",\"type\":4,") == std::string::npos) continue;
    ++reports;
    cJSON* line = cJSON_Parse(l.c_str());
    const cJSON* text = line ? cJSON_GetObjectItemCaseSensitive(line, "text") : nullptr;
    cJSON* report = cJSON_IsString(text) ? cJSON_Parse(text->valuestring) : nullptr;
    const cJSON* loss = report ? cJSON_GetObjectItemCaseSensitive(report, "loss") : nullptr;
    const cJSON* first = cJSON_IsArray(loss) ? cJSON_GetArrayItem(loss, 0) : nullptr;
    const cJSON* jitter = report ? cJSON_GetObjectItemCaseSensitive(report, "jitter") : nullptr;
    if (first && cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(first, "avg")) && cJSON_IsObject(jitter) &&
        cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(jitter, "std")))
      ++parsed;
    else if (bad.empty())
      bad = l;
    cJSON_Delete(report);
    cJSON_Delete(line);
  }
  EXPECT_GT(reports, 0) << Dump(sub);
  EXPECT_EQ(parsed, reports) << "a report that is no JSON: " << bad;
  EXPECT_TRUE(pub.Has("\"type\":6")) << "the publisher read no report into a quality record\n" << Dump(pub);
}

// The library's log at its most talkative never holds the link's token
// (live-peer's default, "live-token"): not from the subscribe URL
// (zrtc://...?token=...), the logins or the server's answers.
TEST_F(LiveE2E, TheTokenIsNeverLogged) {
  StartStub({});
  StartPeers(60, 50, 40, {"--logs", "--prop", "1=trace"});
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub},
                        [&] { return pub.Has("\"done\"") && sub.Has("\"done\""); }, 30000))
      << Dump(sub);
  size_t logged = 0;
  for (const Child* c : {&pub, &sub})
    for (const std::string& l : c->lines) {
      if (l.find("\"ev\":\"log\"") == std::string::npos) continue;
      ++logged;
      EXPECT_EQ(l.find("live-token"), std::string::npos) << l;
    }
  EXPECT_GT(logged, 20u) << "the library logged its links";
}

TEST_F(LiveE2E, EveryFrameThroughFivePercentUdpLoss) {
  StartStub({"--drop", "5", "--seed", "7"});
  // One key frame: with nothing to skip to, every lost packet must come back
  // by NACK, however late the retransmission is on a busy machine.
  StartPeers(130, 120, 1000);
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub}, [&] { return sub.Has("received-all"); }, 30000))
      << Dump(sub) << Dump(stub);
  ASSERT_TRUE(PumpUntil({&stub, &pub, &sub},
                        [&] { return pub.Has("\"done\"") && sub.Has("\"done\""); }, 20000));
  stub.Send("quit");
  ASSERT_TRUE(PumpUntil({&stub}, [&] { return stub.Has("\"stats\""); }, 5000));
  const std::string& stats = stub.lines[size_t(stub.Find("\"stats\""))];
  EXPECT_GT(Field(stats, "dropped"), 0) << stats;
  EXPECT_GT(Field(stats, "nacks"), 0) << stats;
  ExpectEveryFrame(120);
}

// Unsubscribing the last stream of a server and subscribing another on the
// same server at once: the connection, while it is still there, is handed
// back and stays, and the new stream plays on it (the close the unsubscribe
// queued is dropped, also when it runs before the new subscribe). Only when
// the engine closed it before the subscribe looked may a new one come.
TEST_F(LiveE2E, UnsubscribeThenSubscribeOnOneServerPlaysTheNewStream) {
  StartStub({});
  std::vector<std::string> subArgs{bin + "/live-peer", "--server", "127.0.0.1:" + port,
                                   "--subscribe", "cam1", "--then", "cam2", "--then-after", "10",
                                   "--expect", "20", "--run-ms", "40000", "--linger-ms", "500"};
  ASSERT_TRUE(sub.Start(subArgs));
  ASSERT_TRUE(PumpUntil({&stub, &sub}, [&] { return stub.Find("\"login\"") >= 0; }, 10000))
      << Dump(sub);
  Child pub2;
  for (Child* c : {&pub, &pub2}) {
    const std::string id = c == &pub ? "cam1" : "cam2";
    ASSERT_TRUE(c->Start({bin + "/live-peer", "--server", "127.0.0.1:" + port, "--publish", id,
                          "--frames", "600", "--fps", "40", "--kbps", "500", "--gop", "10",
                          "--run-ms", "40000", "--linger-ms", "200"}));
  }
  ASSERT_TRUE(PumpUntil({&stub, &pub, &pub2, &sub}, [&] { return sub.Has("received-all"); }, 30000))
      << Dump(sub) << Dump(stub);
  ASSERT_GE(sub.Find("\"switched\""), 0) << Dump(sub);
  const int switched = sub.Find("\"switched\"");
  const int received = sub.Find("received-all");
  // Frames of the new stream arrived after the switch.
  EXPECT_GE(sub.Find("\"stream\":\"cam2\"", switched), 0) << Dump(sub);
  if (sub.Has("\"switched\",\"same\":1")) {
    // Handed back: the connection was not torn down on the way (no destroyed
    // event, the handle's last, before the end).
    const int destroyed = sub.Find("\"event\":15,");
    EXPECT_TRUE(destroyed < 0 || destroyed > received) << Dump(sub);
  }
  EXPECT_GE(Field(sub.lines[size_t(received)], "frames"), 20) << sub.lines[size_t(received)];
}
