// The UDP connection: strict one-datagram-one-frame check, session item,
// the 1500-byte limit, the default destination and the wake-up frame.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "dbg.h"
#include "test_loop.h"
#include "zelrtc_udp_client.h"
#include "zelrtc_utils.h"

using zelrtc_test::LoopThread;
using zelrtc_test::WaitFor;

namespace {
class Sink : public zelrtc::UdpConnection {
 public:
  explicit Sink(const std::string& session) : UdpConnection(session) {}
  void HandleMessage(const struct sa* from, unsigned short type, const unsigned char* ext,
                     unsigned int extLength, const unsigned char* payload,
                     unsigned int payloadLength) override {
    std::lock_guard<std::mutex> g(lock);
    got.push_back(std::to_string(type) + ":" + std::to_string(extLength) + ":" +
                  std::to_string(payloadLength));
    UdpConnection::HandleMessage(from, type, ext, extLength, payload, payloadLength);
  }
  size_t Count() {
    std::lock_guard<std::mutex> g(lock);
    return got.size();
  }
  std::mutex lock;
  std::vector<std::string> got;
};

int raw_send(unsigned short port, const std::string& bytes) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const ssize_t n = sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  close(fd);
  return int(n);
}

std::vector<std::string>& logs() {
  static std::vector<std::string> l;
  return l;
}
std::mutex g_logLock;
}  // namespace

TEST(UdpConnection, StrictFramesSessionItemAndLimits) {
  // The lines counted below are this run's only (a repeated run counted the
  // earlier runs' lines too).
  {
    std::lock_guard<std::mutex> g(g_logLock);
    logs().clear();
  }
  zelrtc::dbg_init(5, 0);
  zelrtc::dbg_handler_set(
      [](int, const char* t, int n, void*) {
        std::lock_guard<std::mutex> g(g_logLock);
        logs().emplace_back(t, size_t(n));
      },
      nullptr);
  LoopThread loop;
  Sink* rx = nullptr;
  Sink* tx = nullptr;
  std::string ip;
  unsigned short port = 0;
  loop.Run([&] {
    rx = new Sink("");
    ASSERT_EQ(rx->Connect("127.0.0.1", 0, "", 0), 0);
    ASSERT_EQ(rx->GetLocalAddr(ip, port), 0);
    tx = new Sink("0123456789");
    ASSERT_EQ(tx->Connect("127.0.0.1", 0, "127.0.0.1", port), 0);
    EXPECT_EQ(tx->GetHost(), "127.0.0.1");
    EXPECT_EQ(tx->GetPort(), port);
    // A second Connect keeps the socket and only moves the destination.
    std::string lip;
    unsigned short lport = 0, lport2 = 0;
    tx->GetLocalAddr(lip, lport);
    EXPECT_EQ(tx->Connect("127.0.0.1", 0, "127.0.0.1", port), 0);
    tx->GetLocalAddr(lip, lport2);
    EXPECT_EQ(lport, lport2);
    EXPECT_EQ(tx->Send(3, nullptr), 0);  // 18 bytes: 6 header + item of 12
    const unsigned char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(tx->Send(4, data, 4, nullptr), 0);
    std::vector<unsigned char> big(1501, 0);
    EXPECT_EQ(tx->Send(big.data(), 1501, nullptr), -1);
  });
  ASSERT_TRUE(WaitFor([&] { return rx->Count() == 2; }));
  EXPECT_EQ(rx->got[0], "3:12:0");
  EXPECT_EQ(rx->got[1], "4:12:4");

  // Raw datagrams: a valid bare frame (the wake-up), one with a trailing
  // byte, a flagged empty payload, a 4-byte one.
  raw_send(port, std::string("$ZEL\x00", 5));
  raw_send(port, std::string("$ZEL\x00", 5) + "x");
  raw_send(port, std::string("$ZEL\x01\x00\x00\x00\x00", 9));
  raw_send(port, "$ZEL");
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> g(g_logLock);
    int n = 0;
    for (auto& l : logs()) n += l.find("Illegal packet received") != std::string::npos;
    return n >= 3;
  }));
  EXPECT_EQ(rx->Count(), 3u);
  {
    std::lock_guard<std::mutex> g(g_logLock);
    int wake = 0, small = 0, too = 0;
    for (auto& l : logs()) {
      wake += l == "UdpConnection: Received UDP wakeup packet";
      small += l.find("packet too small") != std::string::npos;
      too += l.find("zelrtc-udp: Message is too long: 1501") != std::string::npos;
    }
    EXPECT_EQ(wake, 1);
    EXPECT_EQ(small, 1);
    EXPECT_EQ(too, 1);
  }
  // The wake-up frame may be sent from another thread.
  loop.Run([&] { rx->SetEndpoint("127.0.0.1", port); });
  EXPECT_EQ(rx->SendWakeup(), 0);
  ASSERT_TRUE(WaitFor([&] { return rx->Count() == 4; }));
  loop.Run([&] {
    delete rx;
    delete tx;
  });
  zelrtc::dbg_handler_set(nullptr, nullptr);
  zelrtc::dbg_init(3, zelrtc::DBG_FLAG_ANSI);
}

// Datagrams sent within one loop turn go out together at its end: more than
// one batch of them, to two destinations taking turns, arrive complete and in
// order, also when the sending socket is closed in the same turn.
TEST(UdpConnection, DatagramsOfATurnArriveInOrderEvenWhenTheSocketClosesInIt) {
  LoopThread loop;
  int rx[2];
  uint16_t ports[2];
  for (int k = 0; k < 2; ++k) {
    rx[k] = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(rx[k], reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(rx[k], reinterpret_cast<sockaddr*>(&a), &len);
    ports[k] = ntohs(a.sin_port);
  }
  const int kCount = 75;
  zelrtc::EngineUdp udp;
  bool ok = false;
  ASSERT_TRUE(loop.Run([&] {
    if (zelrtc::zelrtc_engine_udp_connect(&udp, "127.0.0.1", 0, "127.0.0.1", ports[0], 0, 0)) return;
    struct sa other;
    sa_set_str(&other, "127.0.0.1", ports[1]);
    ok = true;
    for (int i = 0; i < kCount; ++i) {
      const std::string text = "d" + std::to_string(i);
      // Runs of three to the default destination, then one to the other.
      ok &= zelrtc::zelrtc_engine_udp_send(&udp, i % 4 == 3 ? &other : nullptr,
                                           reinterpret_cast<const unsigned char*>(text.data()),
                                           unsigned(text.size())) == 0;
    }
    zelrtc::zelrtc_engine_udp_close(&udp);
  }));
  EXPECT_TRUE(ok);
  for (int k = 0; k < 2; ++k) {
    std::vector<std::string> want, got;
    for (int i = 0; i < kCount; ++i)
      if ((i % 4 == 3) == (k == 1)) want.push_back("d" + std::to_string(i));
    timeval tv{2, 0};
    setsockopt(rx[k], SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (got.size() < want.size()) {
      char buf[64];
      const ssize_t n = recv(rx[k], buf, sizeof buf, 0);
      if (n <= 0) break;
      got.emplace_back(buf, size_t(n));
    }
    EXPECT_EQ(got, want) << "destination " << k;
    close(rx[k]);
  }
}

// Runs of one size to one destination leave as one GSO send; a receiver with
// GRO may get them in one read and cuts them apart again. Whichever of the
// two is on, and however a datagram was handed over (whole, in two pieces,
// with its payload lent, lent whole from memory right behind the one before
// it), the receiver sees every datagram alone, whole and
// in order, and one batch end after each read.
struct GsoCase {
  bool gso;
  bool gro;
};

class UdpBatches : public ::testing::TestWithParam<GsoCase> {};

TEST_P(UdpBatches, EveryDatagramArrivesAloneWholeAndInOrder) {
  const GsoCase c = GetParam();
  LoopThread loop;
  struct Got {
    std::mutex lock;
    std::vector<std::string> datagrams;
    int batchEnds = 0;
  } got;
  zelrtc::EngineUdp rx, tx;
  rx.recv = [](const struct sa*, const unsigned char* d, unsigned n, void* arg) {
    Got* g = static_cast<Got*>(arg);
    std::lock_guard<std::mutex> l(g->lock);
    g->datagrams.emplace_back(reinterpret_cast<const char*>(d), n);
  };
  rx.batchEnd = [](void* arg) {
    Got* g = static_cast<Got*>(arg);
    std::lock_guard<std::mutex> l(g->lock);
    ++g->batchEnds;
  };
  rx.arg = &got;
  // Runs of full-size datagrams ending in a shorter one, a run longer than a
  // batch, single datagrams of other sizes between them.
  std::vector<std::string> sent;
  const size_t sizes[] = {1300, 1300, 1300, 700, 1300, 9, 9, 9, 1472, 1472, 1};
  for (int round = 0; round < 3; ++round)
    for (size_t s : sizes) {
      std::string d(s, char('a' + sent.size() % 26));
      d[0] = char(sent.size());
      d[s - 1] = char(sent.size() >> 8);
      sent.push_back(d);
    }
  for (int i = 0; i < 300; ++i) sent.push_back(std::string(1200, char('A' + i % 26)) + char(i));
  // The long run also lies back to back in one buffer, as the reliable
  // sender lays out its datagrams: most of it is lent whole from there (the
  // batch joins consecutive ones into one piece for the kernel).
  const size_t backToBack = sent.size() - 300;
  std::string block;
  std::vector<size_t> offsets;
  for (size_t i = backToBack; i < sent.size(); ++i) {
    offsets.push_back(block.size());
    block += sent[i];
  }
  const uint64_t gsoBefore = zelrtc::zelrtc_engine_udp_gso_sends();
  bool ok = false;
  ASSERT_TRUE(loop.Run([&] {
    zelrtc::zelrtc_engine_udp_set_gso(c.gso);
    if (zelrtc::zelrtc_engine_udp_connect(&rx, "127.0.0.1", 0, nullptr, 0, 0, 1 << 20)) return;
    if (c.gro && zelrtc::zelrtc_engine_udp_enable_gro(&rx) != 0) return;
    struct sa at;
    zelrtc::zelrtc_engine_udp_local_addr(&rx, &at);
    if (zelrtc::zelrtc_engine_udp_connect(&tx, "127.0.0.1", 0, "127.0.0.1", sa_port(&at), 0, 0))
      return;
    ok = true;
    // Whole, as a head and a payload copied in, and as a head and a lent
    // payload (read where it lies when the batch goes out), mixed in runs.
    for (size_t i = 0; i < sent.size(); ++i) {
      const unsigned char* d = reinterpret_cast<const unsigned char*>(sent[i].data());
      const unsigned n = unsigned(sent[i].size());
      const unsigned head = n < 19 ? n / 2 : 19;
      if (i >= backToBack && i % 7 != 0)
        ok &= zelrtc::zelrtc_engine_udp_send_lent(
                  &tx, nullptr, nullptr, 0,
                  reinterpret_cast<const unsigned char*>(block.data()) + offsets[i - backToBack], n,
                  true) == 0;
      else if (i % 3 == 0)
        ok &= zelrtc::zelrtc_engine_udp_send(&tx, nullptr, d, n) == 0;
      else
        ok &= zelrtc::zelrtc_engine_udp_send_lent(&tx, nullptr, d, head, d + head, n - head,
                                                  i % 3 == 2) == 0;
    }
  }));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> l(got.lock);
    return got.datagrams.size() >= sent.size();
  }));
  loop.Run([&] {
    zelrtc::zelrtc_engine_udp_close(&tx);
    zelrtc::zelrtc_engine_udp_close(&rx);
    zelrtc::zelrtc_engine_udp_set_gso(true);
  });
  std::lock_guard<std::mutex> l(got.lock);
  ASSERT_EQ(got.datagrams.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(got.datagrams[i], sent[i]) << "datagram " << i;
  EXPECT_GE(got.batchEnds, 1);
  if (c.gso)
    EXPECT_GT(zelrtc::zelrtc_engine_udp_gso_sends(), gsoBefore);
  else
    EXPECT_EQ(zelrtc::zelrtc_engine_udp_gso_sends(), gsoBefore);
}

INSTANTIATE_TEST_SUITE_P(GsoGro, UdpBatches,
                         ::testing::Values(GsoCase{false, false}, GsoCase{true, false},
                                           GsoCase{false, true}, GsoCase{true, true}),
                         [](const ::testing::TestParamInfo<GsoCase>& i) {
                           return std::string(i.param.gso ? "Gso" : "Plain") +
                                  (i.param.gro ? "ToGro" : "ToPlain");
                         });

// A receiver that closes its socket while a read is handed to it gets no
// more of that read, also when a datagram it sent just before still holds
// the socket in the turn's send batch.
TEST(UdpConnection, ClosingInsideAReadStopsTheRead) {
  LoopThread loop;
  struct State {
    zelrtc::EngineUdp udp;
    struct sa to;
    int calls = 0;
  } st;
  const int other = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(other, reinterpret_cast<sockaddr*>(&a), &len);
  sa_set_str(&st.to, "127.0.0.1", ntohs(a.sin_port));
  st.udp.arg = &st;
  st.udp.recv = [](const struct sa*, const unsigned char*, unsigned, void* arg) {
    State* s = static_cast<State*>(arg);
    if (++s->calls > 1) return;
    const unsigned char answer[] = "bye";
    zelrtc::zelrtc_engine_udp_send(&s->udp, &s->to, answer, 3);
    zelrtc::zelrtc_engine_udp_close(&s->udp);
  };
  bool ok = false;
  ASSERT_TRUE(loop.Run([&] {
    if (zelrtc::zelrtc_engine_udp_connect(&st.udp, "127.0.0.1", 0, nullptr, 0, 0, 0)) return;
    struct sa at;
    zelrtc::zelrtc_engine_udp_local_addr(&st.udp, &at);
    // Five datagrams wait in the socket before the loop reads it.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sa_port(&at));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok = true;
    for (int i = 0; i < 5; ++i)
      ok &= sendto(other, "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 5;
  }));
  ASSERT_TRUE(ok);
  // The answer sent from inside the read arrives: the read has run.
  timeval tv{2, 0};
  setsockopt(other, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[16];
  EXPECT_EQ(recv(other, buf, sizeof buf, 0), 3);
  ASSERT_TRUE(loop.Run([] {}));
  EXPECT_EQ(st.calls, 1);
  close(other);
}

// A frame given as a head and a payload (a reliable segment: its header and
// its bytes where they lie in the message) leaves exactly as the same frame
// given in one piece, with and without a session item, queued in a turn's
// batch or sent at once.
TEST(UdpConnection, AFrameInTwoPiecesLeavesAsTheSameDatagram) {
  LoopThread loop;
  const int rx = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(rx, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(rx, reinterpret_cast<sockaddr*>(&a), &len);
  const unsigned short port = ntohs(a.sin_port);
  std::vector<unsigned char> head(19), payload(1280);
  for (size_t i = 0; i < head.size(); ++i) head[i] = uint8_t(0xA0 + i);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 7);
  std::vector<unsigned char> joined(head);
  joined.insert(joined.end(), payload.begin(), payload.end());
  int sends = 0;
  for (const char* session : {"", "0123456789"}) {
    for (bool batched : {true, false}) {
      Sink* tx = nullptr;
      bool ok = false;
      ASSERT_TRUE(loop.Run([&] {
        tx = new Sink(session);
        if (tx->Connect("127.0.0.1", 0, "127.0.0.1", port) != 0) return;
        if (!batched) zelrtc::zelrtc_engine_udp_batch_end();
        ok = tx->Send(3, joined.data(), unsigned(joined.size()), nullptr) == 0 &&
             tx->Send(3, head.data(), unsigned(head.size()), payload.data(),
                      unsigned(payload.size()), nullptr) == 0 &&
             tx->Send(3, head.data(), unsigned(head.size()), nullptr, 0, nullptr) == 0;
        if (!batched) zelrtc::zelrtc_engine_udp_batch_begin();
      }));
      ASSERT_TRUE(ok) << session << " " << batched;
      sends += 3;
      timeval tv{2, 0};
      setsockopt(rx, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      std::string got[3];
      for (std::string& g : got) {
        char buf[2048];
        const ssize_t n = recv(rx, buf, sizeof buf, 0);
        ASSERT_GT(n, 0) << session << " " << batched;
        g.assign(buf, size_t(n));
      }
      EXPECT_EQ(got[0], got[1]) << session << " " << batched;
      EXPECT_GT(got[0].size(), joined.size());
      EXPECT_EQ(got[0].substr(got[0].size() - joined.size()),
                std::string(joined.begin(), joined.end()));
      // A head alone is a frame with that payload.
      EXPECT_EQ(got[2].substr(got[2].size() - head.size()), std::string(head.begin(), head.end()));
      loop.Run([&] {
        tx->Close();
        delete tx;
      });
    }
  }
  EXPECT_EQ(sends, 12);
  close(rx);
}
