// The framed TCP client: stream reassembly (fed directly and through a real
// loopback connection), oversized frames, bad magic, connect failures,
// whole-frame sending under a full socket queue.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tmr.h"
#include "test_loop.h"
#include "zelrtc_config.h"
#include "zelrtc_tcp_client.h"
#include "zelrtc_utils.h"

using zelrtc::TcpClient;
using zelrtc_test::LoopThread;
using zelrtc_test::WaitFor;

namespace {

struct Frame {
  unsigned short type;
  bool extNull, payloadNull;
  std::string ext, payload;
};

class Recorder : public TcpClient, public TcpClient::ConnectionImpl {
 public:
  Recorder(const std::string& host, unsigned short port)
      : TcpClient(this, host, port, 5000, 64) {}
  ~Recorder() override = default;
  // The handshake of a real subclass; here the link is ready at once.
  void OnTcpConnectionEstablished() override {
    state_ = zelrtc::Ready;
    ++established;
  }
  void OnTcpConnectionClosed() override { ++closed; }
  void OnTcpSendHeartbeat(unsigned char) override {}
  void OnTcpConnectionTimeout() override {}
  int OnTcpConnectionPacketReceived(unsigned short type, const unsigned char* ext,
                                    unsigned int extLength, const unsigned char* payload,
                                    unsigned int payloadLength) override {
    std::lock_guard<std::mutex> g(lock);
    frames.push_back(Frame{type, ext == nullptr, payload == nullptr,
                           std::string(reinterpret_cast<const char*>(ext ? ext : (const unsigned char*)""), extLength),
                           std::string(reinterpret_cast<const char*>(payload ? payload : (const unsigned char*)""), payloadLength)});
    return refuseNext ? 1 : 0;
  }
  int OnConnectFailed(const std::string&, unsigned short, int error) override {
    connectFailed = error;
    return 0;
  }
  int OnReconnectThreshold(int reason) override {
    lastThreshold = reason;
    return 0;
  }
  void Feed(const std::string& bytes) {
    OnPacket(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()));
  }
  void ShrinkSocketBuffers() { zelrtc::zelrtc_engine_tcp_set_socket_buffer(&tcp_, 4096, 4096); }
  unsigned Txq() { return zelrtc::zelrtc_engine_tcp_get_txq_size(&tcp_); }
  size_t FrameCount() {
    std::lock_guard<std::mutex> g(lock);
    return frames.size();
  }
  std::mutex lock;
  std::vector<Frame> frames;
  std::atomic<int> established{0}, closed{0}, connectFailed{0}, lastThreshold{0};
  bool refuseNext = false;
};

std::string frame(unsigned char type, const std::string& ext, const std::string& payload,
                  bool extFlag, bool payloadFlag) {
  std::string out(10 + ext.size() + payload.size(), '\0');
  unsigned char* b = reinterpret_cast<unsigned char*>(&out[0]);
  unsigned int pos = 0;
  if (extFlag && payloadFlag)
    zelrtc::FullHeader(b, pos, type, uint8_t(ext.size()), unsigned(payload.size()));
  else if (payloadFlag)
    zelrtc::WithoutExtHeader(b, pos, type, unsigned(payload.size()));
  else if (extFlag)
    zelrtc::WithoutPayloadHeader(b, pos, type, uint8_t(ext.size()));
  else
    zelrtc::Header(b, pos, type);
  memcpy(b + pos, ext.data(), ext.size());
  pos += unsigned(ext.size());
  memcpy(b + pos, payload.data(), payload.size());
  pos += unsigned(payload.size());
  out.resize(pos);
  return out;
}

}  // namespace

TEST(TcpReassembly, SplitFramesSeveralPerChunkAndEmptyParts) {
  Recorder r("127.0.0.1", 1);
  r.Reset();  // as after the engine reports the connection up
  const std::string a = frame(3, "\x03\x01s", "hello", true, true);
  const std::string b = frame(4, "", "", true, false);  // extension bit, length 0: 6 bytes
  const std::string c = frame(5, "", "x", false, true);
  const std::string d = frame(6, "", "", false, false);
  ASSERT_EQ(b.size(), 6u);
  // One byte at a time: delivered once, when the last byte arrives.
  for (size_t i = 0; i < a.size(); ++i) {
    r.Feed(a.substr(i, 1));
    EXPECT_EQ(r.FrameCount(), i + 1 == a.size() ? 1u : 0u) << i;
  }
  // Several frames in one chunk, with the last one cut in two.
  const std::string all = b + c + d + a;
  r.Feed(all.substr(0, all.size() - 3));
  EXPECT_EQ(r.FrameCount(), 4u);
  r.Feed(all.substr(all.size() - 3));
  ASSERT_EQ(r.FrameCount(), 5u);
  EXPECT_EQ(r.frames[0].payload, "hello");
  EXPECT_EQ(r.frames[0].ext, "\x03\x01s");
  EXPECT_EQ(r.frames[1].type, 4);
  EXPECT_TRUE(r.frames[1].extNull);
  EXPECT_TRUE(r.frames[1].payloadNull);
  EXPECT_EQ(r.frames[2].payload, "x");
  EXPECT_TRUE(r.frames[2].extNull);
  EXPECT_EQ(r.frames[3].type, 6);
  EXPECT_EQ(r.frames[4].payload, "hello");
  EXPECT_EQ(r.GetState(), zelrtc::Connected);
}

TEST(TcpReassembly, BufferGrowsForLargeFramesAndReusesItself) {
  Recorder r("127.0.0.1", 1);
  r.Reset();
  const std::string big = frame(2, "", std::string(10000, 'q'), false, true);
  r.Feed(big.substr(0, 5000));
  r.Feed(big.substr(5000));
  ASSERT_EQ(r.FrameCount(), 1u);
  EXPECT_EQ(r.frames[0].payload.size(), 10000u);
  const uint32_t cap = r.BufferCapacity();
  EXPECT_GE(cap, 10000u);
  for (int i = 0; i < 50; ++i) r.Feed(frame(2, "", std::string(100, 'z'), false, true));
  EXPECT_EQ(r.FrameCount(), 51u);
  EXPECT_EQ(r.BufferCapacity(), cap);  // never shrinks, no regrowth
}

TEST(TcpReassembly, BadMagicClosesAndSchedulesAReconnect) {
  Recorder r("127.0.0.1", 1);
  r.Reset();
  r.Feed(frame(1, "", "ok", false, true));
  r.Feed("GET / HTTP/1.1\r\n");
  EXPECT_EQ(r.FrameCount(), 1u);
  EXPECT_EQ(r.GetState(), zelrtc::Idle);
  EXPECT_EQ(r.closed.load(), 1);
  EXPECT_TRUE(r.ReconnectPending());
}

TEST(TcpReassembly, OversizedAnnouncedLengthClosesWithoutBuffering) {
  Recorder r("127.0.0.1", 1);
  r.Reset();
  r.SetMaxFrameSize(1 << 20);
  // A header announcing 4 GB: refused as soon as the header is complete.
  std::string hdr = frame(2, "", "", false, true);
  hdr[5] = '\xFF';
  hdr[6] = '\xFF';
  hdr[7] = '\xFF';
  hdr[8] = '\xF0';
  r.Feed(hdr);
  EXPECT_EQ(r.GetState(), zelrtc::Idle);
  EXPECT_EQ(r.closed.load(), 1);
  EXPECT_LT(r.BufferCapacity(), 1u << 20);
  EXPECT_EQ(r.FrameCount(), 0u);
}

TEST(TcpReassembly, NonZeroPacketResultClosesAndStopsDelivery) {
  Recorder r("127.0.0.1", 1);
  r.Reset();
  r.refuseNext = true;
  r.Feed(frame(1, "", "a", false, true) + frame(1, "", "b", false, true));
  EXPECT_EQ(r.FrameCount(), 1u);
  EXPECT_EQ(r.GetState(), zelrtc::Idle);
}

TEST(TcpClientSettings, BackoffHeartbeatAndStates) {
  Recorder r("127.0.0.1", 1);
  r.SetDelayBackoffStrategy(500, 200);
  EXPECT_EQ(r.GetReconnectThreshold(), 1000u);
  EXPECT_EQ(r.GetReconnectStep(), 500u);
  r.SetHeartbeatInterval(0);
  EXPECT_EQ(r.GetHeartbeatInterval(), 5000u);
  r.SetHeartbeatInterval(3001);
  EXPECT_EQ(r.GetHeartbeatTimeout(), 4501u);
  EXPECT_TRUE(r.IsSendBufferFull(1));  // no connection: size and capacity read 0
  EXPECT_EQ(r.Send(1), -1);            // not connected
  r.Reset();
  r.Reconnect(true);  // only in Idle or Connecting
  EXPECT_EQ(r.GetState(), zelrtc::Connected);
  EXPECT_FALSE(r.ReconnectPending());
}

namespace {
// A listening socket on 127.0.0.1 with an ephemeral port.
struct Server {
  int lfd = -1;
  unsigned short port = 0;
  Server() {
    lfd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(lfd, 4);
    socklen_t len = sizeof a;
    getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Server() { close(lfd); }
  int Accept(int timeoutMs = 5000) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(lfd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return accept(lfd, nullptr, nullptr);
  }
};

// A client with retransmission on, connected to a loopback server whose end
// (fd) the test reads, the client's socket send queue queueKiB KiB.
struct RetransmittingLink {
  explicit RetransmittingLink(const char* queueKiB) {
    zelrtc::Config::Instance().ResetForTests();
    zelrtc::Config::Instance().SetProperty(19, queueKiB);
    loop.Run([&] {
      r = new Recorder("127.0.0.1", srv.port);
      r->EnableRestransmit(true);
      r->Connect(true);
    });
    fd = srv.Accept();
  }
  ~RetransmittingLink() {
    if (fd >= 0) close(fd);
    loop.Run([&] { delete r; });
    zelrtc::Config::Instance().ResetForTests();
  }
  bool Up() { return fd >= 0 && WaitFor([&] { return r->established.load() == 1; }); }
  Server srv;
  LoopThread loop;
  Recorder* r = nullptr;
  int fd = -1;
};
}  // namespace

TEST(TcpClientSocket, FramesThroughALoopbackConnection) {
  Server srv;
  LoopThread loop;
  Recorder* r = nullptr;
  loop.Run([&] {
    r = new Recorder("127.0.0.1", srv.port);
    EXPECT_EQ(r->Connect(true), 0);
  });
  const int fd = srv.Accept();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(WaitFor([&] { return r->established.load() == 1; }));
  const std::string f1 = frame(7, "\x03\x02id", std::string(3000, 'p'), true, true);
  const std::string f2 = frame(8, "", "", false, false);
  const std::string both = f1 + f2;
  // Split in uneven pieces with pauses so the client sees several chunks.
  size_t off = 0;
  for (size_t piece : {7u, 1000u, 2u, 5000u}) {
    const size_t n = std::min(piece, both.size() - off);
    ASSERT_EQ(send(fd, both.data() + off, n, 0), ssize_t(n));
    off += n;
    usleep(2000);
  }
  ASSERT_TRUE(WaitFor([&] { return r->FrameCount() == 2; }));
  EXPECT_EQ(r->frames[0].type, 7);
  EXPECT_EQ(r->frames[0].payload.size(), 3000u);
  EXPECT_EQ(r->frames[1].type, 8);
  // Bad magic from the server: the client closes and, one second later,
  // connects again.
  ASSERT_EQ(send(fd, "XXXXXXXX", 8, 0), 8);
  ASSERT_TRUE(WaitFor([&] { return r->closed.load() == 1; }));
  char c;
  EXPECT_EQ(recv(fd, &c, 1, 0), 0);  // the client closed its end
  close(fd);
  const int fd2 = srv.Accept(5000);
  EXPECT_GE(fd2, 0);
  ASSERT_TRUE(WaitFor([&] { return r->established.load() == 2; }));
  if (fd2 >= 0) close(fd2);
  loop.Run([&] { delete r; });
}

TEST(TcpClientSocket, NamesResolveOffTheEngineThread) {
  Server srv;
  LoopThread loop;
  Recorder* r = nullptr;
  int res = -2;
  loop.Run([&] {
    r = new Recorder("localhost", srv.port);
    res = r->Connect(false);
  });
  EXPECT_EQ(res, 0);  // returns at once; the lookup runs on a worker
  const int fd = srv.Accept();
  EXPECT_GE(fd, 0);
  EXPECT_TRUE(WaitFor([&] { return r->established.load() == 1; }));
  EXPECT_TRUE(r->GetIp() == "127.0.0.1" || r->GetIp() == "::1") << r->GetIp();
  if (fd >= 0) close(fd);
  loop.Run([&] { delete r; });
}

TEST(TcpClientSocket, RefusedConnectReturnsToIdleWithAReconnect) {
  unsigned short port;
  {
    Server s;  // take a free port, then close it
    port = s.port;
  }
  LoopThread loop;
  Recorder* r = nullptr;
  loop.Run([&] {
    r = new Recorder("127.0.0.1", port);
    r->Connect(false);
  });
  ASSERT_TRUE(WaitFor([&] { return r->closed.load() >= 1; }));
  bool idle = false, pending = false;
  loop.Run([&] {
    idle = r->GetState() == zelrtc::Idle || r->GetState() == zelrtc::Connecting;
    pending = r->ReconnectPending() || r->GetState() == zelrtc::Connecting;
  });
  EXPECT_TRUE(idle);
  EXPECT_TRUE(pending);
  loop.Run([&] { delete r; });
}

// An address to dial later (where it goes is not known yet) is no refusal:
// the connect fails as a lost one (EAGAIN, never EACCES) and the next
// reconnect asks again and dials it.
TEST(TcpClientSocket, AnAddressToDialLaterIsDialledAtTheNextReconnect) {
  class Later : public Recorder {
   public:
    using Recorder::Recorder;
    Dial MayDial(const std::string&) override { return ++asked == 1 ? Dial::kLater : Dial::kYes; }
    std::atomic<int> asked{0};
  };
  Server srv;
  LoopThread loop;
  Later* r = nullptr;
  loop.Run([&] {
    r = new Later("127.0.0.1", srv.port);
    r->Connect(true);
  });
  ASSERT_TRUE(WaitFor([&] { return r->asked.load() >= 1; }));
  EXPECT_EQ(r->connectFailed.load(), EAGAIN);
  const int fd = srv.Accept(30000);
  EXPECT_GE(fd, 0) << "never dialled after it was asked " << r->asked.load()
                   << " time(s); the last connect failure: " << r->connectFailed.load();
  if (fd >= 0) {
    EXPECT_TRUE(WaitFor([&] { return r->established.load() == 1; }));
    close(fd);
  }
  loop.Run([&] { delete r; });
}

TEST(TcpClientSocket, FullSocketQueueNeverTearsAFrame) {
  RetransmittingLink link("8");  // 8 KiB send queue
  ASSERT_TRUE(link.Up());
  LoopThread& loop = link.loop;
  Recorder* r = link.r;
  const int fd = link.fd;
  loop.Run([&] { r->ShrinkSocketBuffers(); });
  const int kFrames = 300;
  int busy = 0;
  size_t queuedPeak = 0;
  loop.Run([&] {
    for (int i = 0; i < kFrames; ++i) {
      std::string body(3000, char('a' + i % 26));
      memcpy(&body[0], &i, sizeof i);
      const int res = r->Send(9, reinterpret_cast<const unsigned char*>(body.data()),
                              unsigned(body.size()));
      EXPECT_TRUE(res == 0 || res == 16) << res;
      busy += res == 16;
      queuedPeak = std::max(queuedPeak, r->RetransmissionQueueSize());
    }
  });
  // Read everything: every frame arrives whole and in order.
  zelrtc::FrameView fv;
  std::string in;
  int next = 0;
  char buf[65536];
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (next < kFrames && std::chrono::steady_clock::now() < end) {
    timeval tv{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n > 0) in.append(buf, size_t(n));
    for (;;) {
      const int p = zelrtc::ParseFrame(reinterpret_cast<const unsigned char*>(in.data()), in.size(), fv);
      ASSERT_NE(p, -1) << "torn frame after " << next;
      if (p == 0) break;
      int idx;
      memcpy(&idx, fv.payload, sizeof idx);
      ASSERT_EQ(idx, next);
      ASSERT_EQ(fv.payloadLength, 3000u);
      EXPECT_EQ(fv.payload[2999], char('a' + idx % 26));
      ++next;
      in.erase(0, size_t(fv.totalSize));
    }
  }
  EXPECT_EQ(next, kFrames);
  EXPECT_TRUE(in.empty());
  // The send that meets the full queue reports 16; its frame is queued whole
  // like every later one, and all arrive.
  EXPECT_LE(busy, 1);
  EXPECT_GT(queuedPeak, 0u);  // and the retransmission queue was used
}

TEST(TcpClientSocket, TheRetransmissionQueueIsBoundedAndRefusesWholeFrames) {
  RetransmittingLink link("64");  // 64 KiB send queue
  ASSERT_TRUE(link.Up());
  LoopThread& loop = link.loop;
  Recorder* r = link.r;
  const int fd = link.fd;
  loop.Run([&] { r->ShrinkSocketBuffers(); });
  // The peer reads nothing meanwhile: far more than the bound is offered.
  const unsigned kBody = 30000;
  const int kFrames = int(2 * zelrtc::TcpClient::kMaxRetransmissionBytes / kBody);
  std::vector<int> accepted;
  uint64_t peak = 0;
  loop.Run([&] {
    for (int i = 0; i < kFrames; ++i) {
      std::string body(kBody, char('a' + i % 26));
      memcpy(&body[0], &i, sizeof i);
      const uint64_t before = r->RetransmissionQueueBytes();
      const int res = r->Send(9, reinterpret_cast<const unsigned char*>(body.data()), kBody);
      EXPECT_TRUE(res == 0 || res == 16) << res;
      // 16 with its tail queued (the send that met the full socket) still
      // arrives; 16 without is refused whole.
      if (res == 0 || r->RetransmissionQueueBytes() > before) accepted.push_back(i);
      peak = std::max(peak, r->RetransmissionQueueBytes());
    }
  });
  EXPECT_LE(peak, zelrtc::TcpClient::kMaxRetransmissionBytes + kBody);
  EXPECT_LT(accepted.size(), size_t(kFrames));
  // What was taken arrives whole and in order; nothing refused shows up.
  zelrtc::FrameView fv;
  std::string in;
  size_t next = 0;
  std::vector<char> buf(1 << 20);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (next < accepted.size() && std::chrono::steady_clock::now() < end) {
    timeval tv{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
    if (n > 0) in.append(buf.data(), size_t(n));
    for (;;) {
      const int p = zelrtc::ParseFrame(reinterpret_cast<const unsigned char*>(in.data()), in.size(), fv);
      ASSERT_NE(p, -1) << "torn frame after " << next;
      if (p == 0) break;
      int idx;
      memcpy(&idx, fv.payload, sizeof idx);
      ASSERT_LT(next, accepted.size());
      ASSERT_EQ(idx, accepted[next]);
      ++next;
      in.erase(0, size_t(fv.totalSize));
    }
  }
  EXPECT_EQ(next, accepted.size());
}

// A frame larger than the socket queue (and one larger than the
// retransmission bound) is taken (0) and reaches the peer whole, in pieces of
// the queue's room, with the frames sent behind it after it; a 16 (the
// queue holds a large frame) means not taken: sent again, it arrives once.
TEST(TcpClientSocket, FramesLargerThanTheSocketQueueGoWholeAndInOrder) {
  RetransmittingLink link("64");  // 64 KiB send queue
  ASSERT_TRUE(link.Up());
  LoopThread& loop = link.loop;
  Recorder* r = link.r;
  const int fd = link.fd;
  // The peer reads all the time, into one string.
  std::mutex inLock;
  std::string in;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    std::vector<char> buf(1 << 20);
    timeval tv{0, 100000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (!stop) {
      const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
      if (n > 0) {
        std::lock_guard<std::mutex> g(inLock);
        in.append(buf.data(), size_t(n));
      }
    }
  });
  const std::vector<unsigned> sizes{
      1u << 20, 100, unsigned(zelrtc::TcpClient::kMaxRetransmissionBytes) + 4096, 70000, 1};
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::string body(sizes[i], char('a' + i));
    int res = 16;
    const bool taken = WaitFor([&] {
      loop.Run([&] {
        res = r->Send(9, reinterpret_cast<const unsigned char*>(body.data()), sizes[i]);
      });
      return res != 16;
    }, 20000);
    ASSERT_TRUE(taken) << "frame " << i << " refused with 16 until the deadline";
    ASSERT_EQ(res, 0) << "frame " << i;
  }
  // Everything read parses into the frames sent, each once.
  size_t next = 0;
  std::string left;
  const bool all = WaitFor([&] {
    std::lock_guard<std::mutex> g(inLock);
    zelrtc::FrameView fv;
    for (;;) {
      const int p =
          zelrtc::ParseFrame(reinterpret_cast<const unsigned char*>(in.data()), in.size(), fv);
      if (p <= 0 || next >= sizes.size()) {
        EXPECT_NE(p, -1) << "torn frame after " << next;
        break;
      }
      EXPECT_EQ(fv.payloadLength, sizes[next]) << next;
      const std::string want(sizes[next], char('a' + next));
      EXPECT_EQ(0, memcmp(want.data(), fv.payload, std::min<size_t>(want.size(), fv.payloadLength)))
          << next;
      ++next;
      in.erase(0, size_t(fv.totalSize));
    }
    return next == sizes.size();
  }, 20000);
  EXPECT_TRUE(all) << "frames read whole: " << next;
  stop = true;
  reader.join();
  EXPECT_TRUE(in.empty()) << in.size() << " bytes beyond the frames sent";
  size_t queued = 1;
  loop.Run([&] { queued = r->RetransmissionQueueSize(); });
  EXPECT_EQ(queued, 0u);
}

#include "zelrtc.h"
#include "zelrtc_rtc_connection.h"

namespace {

// The events of one peer connection, from the loop thread.
struct EventLog {
  static void On(void*, int event, int code, const unsigned char* data, unsigned length,
                 void* user) {
    EventLog* self = static_cast<EventLog*>(user);
    std::lock_guard<std::mutex> g(self->lock);
    self->events.push_back({event, code, data ? std::string((const char*)data, length) : ""});
  }
  bool Has(int event, int code) {
    std::lock_guard<std::mutex> g(lock);
    for (const auto& e : events)
      if (e.event == event && e.code == code) return true;
    return false;
  }
  std::string Dump() {
    std::lock_guard<std::mutex> g(lock);
    std::string s;
    for (const auto& e : events)
      s += " " + std::to_string(e.event) + "/" + std::to_string(e.code) + "/" + e.text;
    return s;
  }
  struct Event {
    int event, code;
    std::string text;
  };
  std::mutex lock;
  std::vector<Event> events;
};

// A relay the peer names by a host name is checked at the address the name
// resolves to: "localhost" reaches a listener on 127.0.0.1 only with
// allow-loopback-peers on; off, the connect is refused before a socket is
// made and the host is told (CONNECT_FAILED, EACCES, "127.0.0.1:port").
TEST(TcpClientSocket, APeersRelayNamedByAHostNameIsCheckedAtTheAddressItResolvesTo) {
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow ? "allow-loopback-peers on" : "allow-loopback-peers off");
    zelrtc::Config::Instance().ResetForTests();
    if (allow) {
      ASSERT_EQ(zelrtc::Config::Instance().SetProperty(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1"), 0);
    }
    Server srv;
    EventLog log;
    LoopThread loop;
    zelrtc::RtcConnection* rtc = nullptr;
    loop.Run([&] {
      rtc = new zelrtc::RtcConnection(41, &EventLog::On, nullptr, &log, nullptr, 0);
      rtc->SetRelayAuthInfo("caller-token", 1);
      std::vector<zelrtc::RelayNode> nodes(1);
      nodes[0].host = "localhost";
      nodes[0].port = srv.port;
      rtc->CreateRelayConnections(&nodes, zelrtc::RtcConnection::RelayOrigin::kPeer);
    });
    if (allow) {
      const int fd = srv.Accept(10000);
      EXPECT_GE(fd, 0) << "no connect to the relay; events:" << log.Dump();
      if (fd >= 0) close(fd);
    } else {
      const int refused = 0x30000 | EACCES;
      EXPECT_TRUE(WaitFor([&] { return log.Has(ZELRTC_EVENT_CONNECT_FAILED, refused); }, 10000))
          << "events:" << log.Dump();
      const int fd = srv.Accept(1);
      EXPECT_LT(fd, 0) << "a connect reached the listener";
      if (fd >= 0) close(fd);
      EXPECT_NE(log.Dump().find("127.0.0.1:" + std::to_string(srv.port)), std::string::npos)
          << log.Dump();
    }
    loop.Run([&] { delete rtc; });
  }
}

}  // namespace
