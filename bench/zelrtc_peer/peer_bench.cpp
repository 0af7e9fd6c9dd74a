// zelrtc_peer_bench: figures of peer connections, each from real processes
// (relay-server, nat-server, p2p-broker, two p2p-peer hosts):
//   - set-up time from ZELRTC_ConnectPeer to event 1 over the relay only
//     (target 50 ms) and to event 11 with P2P (target 150 ms), on loopback;
//   - reliable data over P2P with the default send buffer: on loopback the
//     call's first message (64 MiB, each trial on a new call) next to TCP on
//     a fresh connection into a fresh buffer, TCP on a fresh connection into
//     a buffer written before the clock starts, and `iperf3 -n 64M` (when
//     installed: its buffers are in place before its clock starts, and its
//     receiver reads into one 128 KiB buffer; the target's anchor), then 1,
//     8 and 64 MiB messages (each trial after an identical one) next to TCP
//     on a warmed connection and iperf3 with the same bytes, in --runs turns
//     taken in turns, with the engine threads' share of a core and their wait
//     for a processor; for the 1 MiB messages also the kernel's floor of
//     the same datagrams one message at a time without the engine (raw UDP
//     GSO to a GRO reader, in the same turns; its two threads where the
//     scheduler puts them, and never on the same processor); through
//     NATs goodput for 1, 8
//     and 64 MiB messages at 0, 1 and 5 % loss, each next to a plain TCP
//     transfer of the same bytes on the same path (with loss: network
//     namespaces and nftables, which needs root; without root only the
//     loss-free loopback figures are printed); both are timed from the
//     sending host's first call (send call, or write) to the last byte's
//     arrival at the receiving host; the TCP reference writes each message
//     from its own bytes and checks each one it read, as the hosts do;
//   - media with 64 streams over the relay and over P2P: frames lost and CPU
//     time per packet of the receiving and the sending host.
//
//   - small reliable messages (64 bytes, one at a time) over P2P and the
//     relay: one-way latency p50 and p99 next to TCP with TCP_NODELAY on a
//     warmed loopback connection, in turns; each sent once the one before
//     arrived and the bench told the host (about 8 ms apart, TCP given the
//     same idle time), and in a one-way probe where the host sends one every
//     2-3 ms on its own (TCP the same series of gaps);
//
//   zelrtc_peer_bench [--runs N]
//                     [--only setup|latency|data|data-loopback|data-first|data-nat|media]
//   (data-first: only the call's first message and its anchors)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "peer_test_util.h"

using namespace peer_test;
using Clock = std::chrono::steady_clock;

namespace {

std::string g_dir;

// Message sizes of the reliable-data figures and how many of each.
struct Size {
  long long mib;
  int count;
};
const Size kSizes[] = {{1, 8}, {8, 2}, {64, 1}};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The "t" of the first line holding s.
long T(const Child& c, const std::string& s) { return c.Number("t", s); }

std::vector<std::string> PeerArgs(const std::string& ns, const std::string& broker,
                                  const std::string& user, std::vector<std::string> extra) {
  std::vector<std::string> a{Bin("p2p-peer"), "--user", user, "--broker", broker, "--prop",
                             "2=" + g_dir + "/" + user, "--exit-after-event", "99", "--run-ms",
                             "60000"};
  a.insert(a.end(), extra.begin(), extra.end());
  return InNamespace(ns, a);
}

std::string Ev(int e) { return "\"ev\":\"event\",\"event\":" + std::to_string(e) + ","; }

// One call set up on loopback; milliseconds from connect to the event.
double SetupOnce(bool p2p) {
  Servers s;
  if (!s.StartBroker("127.0.0.1") ||
      !s.StartRelay(s.relay, s.relayTcp, s.relayUdp, "127.0.0.1", {"--token", "t"}))
    return -1;
  std::vector<std::string> nat;
  if (p2p) {
    if (!s.StartNat("127.0.0.1", "127.0.0.2", "127.0.0.3")) return -1;
    nat = {"--prop", "3=127.0.0.1:" + std::to_string(s.natPrimary) + ",127.0.0.3:" +
                         std::to_string(s.natSecond)};
  }
  const std::string broker = "127.0.0.1:" + std::to_string(s.brokerPort);
  Child bob, alice;
  std::vector<std::string> b = nat;
  bob.Start(PeerArgs("", broker, "bob", b));
  PumpUntil({&bob, &s.broker}, [&] { return s.broker.Has("\"registered\":\"bob\""); }, 5000);
  std::vector<std::string> a = nat;
  a.insert(a.end(), {"--call", "bob", "--mode", p2p ? "0" : "2", "--relays",
                     "127.0.0.1:" + std::to_string(s.relayTcp) + ":1", "--token", "t"});
  alice.Start(PeerArgs("", broker, "alice", a));
  const std::string want = p2p ? Ev(11) : Ev(1);
  if (!PumpUntil({&alice, &bob, &s.relay, &s.broker, &s.nat}, [&] { return alice.Has(want); },
                 10000))
    return -1;
  return double(T(alice, want) - T(alice, "\"ev\":\"connect\""));
}

// ---- TCP reference ----------------------------------------------------------------

long long SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

// The bytes of a message of n bytes for the TCP reference, made before the
// connection (as the hosts make theirs before a timed transfer): the sender
// writes them, the receiver compares what it read with them, as the hosts
// of the tunnel do with their test bytes.
std::vector<unsigned char> MessageBytes(size_t n) {
  std::vector<unsigned char> v(n);
  uint64_t x = uint64_t(n) ^ 0x9e3779b97f4a7c15ull;
  for (size_t i = 0; i < n; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    memcpy(v.data() + i, &x, n - i < 8 ? n - i : 8);
  }
  return v;
}

// A transfer is count messages of size bytes, each written from the
// message's own bytes (as a host hands the tunnel its message) and read
// into a buffer of the message's size, then compared with the bytes it
// should hold (as the receiving host checks each message in its data
// callback). With rounds > 1 the sender sends the same transfer rounds
// times on the one connection, each after the receiver answered the one
// before with a byte: only the last round is timed (a warmed connection).
// touched: the receiving buffer is written once before the connection is
// accepted (as iperf3's is before its clock starts), so that the transfer
// pays no page faults for it.
int TcpServe(const char* ip, int port, int rounds, long long size, int count, bool touched) {
  const std::vector<unsigned char> want = MessageBytes(size_t(size));
  // New memory, as the tunnel receiver's buffer for a call's first message;
  // warmed by the first round on a warmed connection, as the tunnel's by the
  // message before.
  const size_t msgSize = static_cast<size_t>(size);
  std::unique_ptr<unsigned char[]> msg(new unsigned char[msgSize]);  // not touched here ...
  if (touched) memset(msg.get(), 0, msgSize);  // ... unless asked
  const int l = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, ip, &a.sin_addr);
  if (bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(l, 1) != 0) return 1;
  socklen_t len = sizeof a;
  getsockname(l, reinterpret_cast<sockaddr*>(&a), &len);
  printf("{\"listening\":%u}\n", unsigned(ntohs(a.sin_port)));
  fflush(stdout);
  const int c = accept(l, nullptr, nullptr);
  long long total = 0, arrived = 0;
  bool intact = true;
  for (int round = 0; round < rounds; ++round) {
    total = 0;
    for (int k = 0; k < count; ++k) {
      size_t got = 0;
      while (got < msgSize) {
        const ssize_t n = read(c, msg.get() + got, msgSize - got);
        if (n <= 0) goto out;
        got += size_t(n);
      }
      total += (long long)got;
      // The last byte's arrival by the steady clock, which the sender's
      // first write is read on too (network namespaces share it), before
      // its message is checked (as the host's arrival is taken).
      arrived = SteadyUs();
      if (memcmp(msg.get(), want.data(), msgSize) != 0) intact = false;
    }
    if (round + 1 < rounds && write(c, "r", 1) != 1) break;
  }
out:
  printf("{\"received\":%lld,\"us\":%lld,\"intact\":%s}\n", total, arrived,
         intact ? "true" : "false");
  fflush(stdout);
  return 0;
}

int TcpSend(const char* ip, int port, long long size, int count, int rounds) {
  const std::vector<unsigned char> bytes = MessageBytes(size_t(size));
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, ip, &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
  for (int round = 0; round < rounds; ++round) {
    // The last round is timed from here, as the tunnel is timed from the
    // host's first send call.
    if (round + 1 == rounds) {
      printf("{\"first_write_us\":%lld}\n", SteadyUs());
      fflush(stdout);
    }
    for (int k = 0; k < count; ++k) {
      size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) goto out;
        done += size_t(n);
      }
    }
    char r;
    if (round + 1 < rounds && read(fd, &r, 1) != 1) break;
  }
out:
  shutdown(fd, SHUT_WR);
  char c;
  while (read(fd, &c, 1) > 0) {
  }
  close(fd);
  return 0;
}

// A TCP transfer of count messages of size bytes from a sender (in nsFrom)
// to a receiver listening on listenIp:listenPort (in nsTo; port 0 picks a
// free one), reached at connectIp (and the listening port, or connectPort
// when given); Mbit/s. warm: the same transfer goes once before on the same
// connection, untimed.
// touched: a fresh connection whose receiver's buffer was written before
// (TcpServe).
double TcpReference(const std::string& self, const std::string& nsFrom, const std::string& nsTo,
                    const std::string& listenIp, int listenPort, const std::string& connectIp,
                    int connectPort, long long size, int count, bool warm = false,
                    bool touched = false) {
  const std::string rounds = warm ? "2" : "1";
  const long long bytes = size * count;
  Child srv;
  srv.Start(InNamespace(nsTo, {self, "--tcp-serve", listenIp, std::to_string(listenPort), rounds,
                               std::to_string(size), std::to_string(count),
                               touched ? "1" : "0"}));
  if (!PumpUntil({&srv}, [&] { return srv.Has("listening"); }, 5000)) return -1;
  const long port = connectPort > 0 ? connectPort : srv.Number("listening");
  Child snd;
  snd.Start(InNamespace(nsFrom, {self, "--tcp-send", connectIp, std::to_string(port),
                                 std::to_string(size), std::to_string(count), rounds}));
  if (!PumpUntil({&srv, &snd}, [&] { return srv.Has("received") && snd.Has("first_write_us"); },
                 60000))
    return -1;
  if (srv.Number("received") != bytes || !srv.Has("\"intact\":true")) return -1;
  const double ms =
      double(srv.Number("us", "received") - snd.Number("first_write_us", "first_write_us")) /
      1000.0;
  return ms > 0 ? bytes * 8.0 / (ms * 1000.0) : -1;
}

// ---- new memory -------------------------------------------------------------------

// A new process's first write of size bytes of new memory, asked to be
// backed by huge pages as the library asks for a large message's buffers
// (the sending host's copy and the receiver's buffer of a call's first
// message are such memory): prints {"fault_us":N}.
int FreshFault(long long size) {
  const size_t n = size_t(size);
  unsigned char* p = static_cast<unsigned char*>(malloc(n));
  if (!p) return 1;
#ifdef MADV_HUGEPAGE
  const uintptr_t huge = uintptr_t(2) << 20;
  const uintptr_t from = (uintptr_t(p) + huge - 1) & ~(huge - 1);
  const uintptr_t to = (uintptr_t(p) + n) & ~(huge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
  const long long t0 = SteadyUs();
  memset(p, 1, n);
  const long long t1 = SteadyUs();
  printf("{\"fault_us\":%lld,\"sum\":%d}\n", t1 - t0, int(p[n / 2]));
  free(p);
  return 0;
}

// Milliseconds FreshFault took in a process of its own, or -1.
double FreshFaultMs(const std::string& self, long long size) {
  Child c;
  c.Start({self, "--fresh-fault", std::to_string(size)});
  if (!PumpUntil({&c}, [&] { return c.Has("fault_us"); }, 20000)) return -1;
  return double(c.Number("fault_us")) / 1000.0;
}

// ---- iperf3 -----------------------------------------------------------------------

// iperf3 found on the PATH (the bench prints its figure beside the tunnel's
// when it is installed).
bool HaveIperf3() {
  static const int have = Run({"sh", "-c", "command -v iperf3 >/dev/null 2>&1"}) == 0 ? 1 : 0;
  return have == 1;
}

// A free TCP port on loopback (for iperf3's server: it takes no port 0).
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// `iperf3 -n bytes` on loopback, a one-off server of its own: the goodput
// iperf3 reports at its receiving end (Mbit/s), or -1. Its sender writes
// from a buffer filled before the clock starts and its receiver reads into
// one buffer of 128 KiB, again and again: the best this kernel makes of one
// TCP connection, with no message kept whole.
double Iperf3(long long bytes) {
  if (!HaveIperf3()) return -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int port = FreeLoopbackPort();
    if (port <= 0) return -1;
    Child srv;
    srv.Start({"iperf3", "-s", "-1", "-B", "127.0.0.1", "-p", std::to_string(port),
               "--forceflush"});
    if (!PumpUntil({&srv}, [&] { return srv.Has("Server listening"); }, 5000)) continue;
    std::string out;
    const int rc = Run({"iperf3", "-c", "127.0.0.1", "-p", std::to_string(port), "-n",
                        std::to_string(bytes), "-J"},
                       &out);
    PumpUntil({&srv}, [&] { return srv.Exited(); }, 2000);
    if (rc != 0) continue;
    // "sum_received": {... "bits_per_second": N ...}
    const size_t at = out.find("\"sum_received\"");
    const size_t bps = at == std::string::npos ? at : out.find("\"bits_per_second\"", at);
    if (bps == std::string::npos) continue;
    const size_t colon = out.find(':', bps);
    if (colon == std::string::npos) continue;
    const double v = atof(out.c_str() + colon + 1);
    if (v > 0) return v / 1e6;
  }
  return -1;
}

// ---- kernel floor of the tunnel's datagrams ------------------------------------

// What the kernel alone makes of the tunnel's traffic on loopback: count
// messages of size bytes, one at a time as the tunnel sends them, each cut
// into datagrams of the tunnel's size that leave in runs of UDP GSO (as the
// engine's batches do) to a socket with UDP GRO, whose reader copies each
// datagram's payload into the message (as the reassembly does) and answers
// the message's last byte with one datagram, which the sender waits for
// before the next message. No engine, no headers, no acknowledgement
// bookkeeping: the ceiling of one message in flight at a time on this
// kernel, timed as the tunnel is (first send call to the last byte's
// arrival); Mbit/s of message bytes, or -1 (a datagram lost: no figure).
// Nor is the host's copy of each message made: the bytes sent stay in the
// sending thread's cache from one message to the next, where the tunnel's
// come from the host thread's copy on another processor.
// apart: the reader and the sender kept to two halves of the processors
// the bench may use (every other one each), so that they never share one,
// as the tunnel's two engine threads (in two processes, both busy) mostly
// do not; otherwise where the scheduler puts them (two threads that wake
// each other mostly share one, as TCP's two ends do).
double KernelFloor(long long size, int count, bool apart) {
  cpu_set_t halves[2];
  CPU_ZERO(&halves[0]);
  CPU_ZERO(&halves[1]);
  if (apart) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    int n = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &allowed)) CPU_SET(c, &halves[n++ % 2]);
    if (n < 2) return -1;  // one processor: nothing to keep apart
  }
  auto keep = [&](int which) {
    if (apart) pthread_setaffinity_np(pthread_self(), sizeof halves[which], &halves[which]);
  };
  const unsigned kPayload = 1280, kDatagram = 1280 + 19 + 32, kRun = 65000 / kDatagram;
  const int rx = socket(AF_INET, SOCK_DGRAM, 0), tx = socket(AF_INET, SOCK_DGRAM, 0);
  if (rx < 0 || tx < 0) {
    if (rx >= 0) close(rx);
    if (tx >= 0) close(tx);
    return -1;
  }
  const int one = 1, buffer = 4 * 1024 * 1024;
  setsockopt(rx, SOL_UDP, UDP_GRO, &one, sizeof one);
  setsockopt(rx, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  setsockopt(tx, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  setsockopt(tx, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  const timeval wait{1, 0};  // a lost datagram ends the trial
  setsockopt(rx, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  setsockopt(tx, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in ra{}, ta{};
  ra.sin_family = ta.sin_family = AF_INET;
  ra.sin_addr.s_addr = ta.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof ra;
  if (bind(rx, reinterpret_cast<sockaddr*>(&ra), sizeof ra) != 0 ||
      bind(tx, reinterpret_cast<sockaddr*>(&ta), sizeof ta) != 0 ||
      getsockname(rx, reinterpret_cast<sockaddr*>(&ra), &len) != 0 ||
      getsockname(tx, reinterpret_cast<sockaddr*>(&ta), &(len = sizeof ta)) != 0) {
    close(rx);
    close(tx);
    return -1;
  }
  const size_t n = size_t(size);
  const size_t datagrams = (n + kPayload - 1) / kPayload;
  // The message as the sender holds it: each payload behind room for its
  // headers, so that a run is one piece of memory (as the engine's are).
  std::vector<unsigned char> wire(datagrams * kDatagram, 0x5a);
  std::vector<unsigned char> message(n);
  long long last = -1;
  std::atomic<bool> ok{true};
  std::thread reader([&] {
    keep(0);
    std::vector<unsigned char> in(65536);
    for (int k = 0; k < count && ok; ++k) {
      size_t got = 0;
      while (got < n) {
        const ssize_t r = recv(rx, in.data(), in.size(), 0);
        if (r <= 0) {
          ok = false;
          return;
        }
        // A GRO read may hold several datagrams of kDatagram bytes (the
        // last one shorter).
        const size_t head = kDatagram - kPayload;
        for (size_t off = 0; off < size_t(r); off += kDatagram) {
          const size_t seg = std::min<size_t>(kDatagram, size_t(r) - off);
          if (seg <= head) continue;
          const size_t take = std::min(seg - head, n - got);
          memcpy(message.data() + got, in.data() + off + head, take);
          got += take;
        }
      }
      last = SteadyUs();
      const char done = 1;
      sendto(rx, &done, 1, 0, reinterpret_cast<sockaddr*>(&ta), sizeof ta);
    }
  });
  // The sending thread is the caller's: it is given its processor for the
  // trial and its old set back after.
  cpu_set_t before;
  CPU_ZERO(&before);
  const bool restore = apart && pthread_getaffinity_np(pthread_self(), sizeof before, &before) == 0;
  keep(1);
  long long first = -1;
  for (int k = 0; k < count && ok; ++k) {
    if (first < 0) first = SteadyUs();
    mmsghdr msgs[6];
    iovec iov[6];
    alignas(cmsghdr) unsigned char control[6][CMSG_SPACE(sizeof(uint16_t))];
    for (size_t at = 0; at < datagrams && ok;) {
      unsigned m = 0;
      for (; m < 6 && at < datagrams; ++m) {
        const size_t in = std::min<size_t>(kRun, datagrams - at);
        // The last datagram of the message is shorter, and alone in its run.
        const bool tail = at + in == datagrams && n % kPayload;
        const size_t full = tail ? in - 1 : in;
        const size_t cnt = full ? full : 1;
        const size_t bytes = full ? full * kDatagram : (kDatagram - kPayload) + n % kPayload;
        iov[m].iov_base = wire.data() + at * kDatagram;
        iov[m].iov_len = bytes;
        msgs[m].msg_hdr = msghdr{};
        msgs[m].msg_hdr.msg_name = &ra;
        msgs[m].msg_hdr.msg_namelen = sizeof ra;
        msgs[m].msg_hdr.msg_iov = &iov[m];
        msgs[m].msg_hdr.msg_iovlen = 1;
        if (cnt > 1) {
          msgs[m].msg_hdr.msg_control = control[m];
          msgs[m].msg_hdr.msg_controllen = sizeof control[m];
          cmsghdr* c = CMSG_FIRSTHDR(&msgs[m].msg_hdr);
          c->cmsg_level = SOL_UDP;
          c->cmsg_type = UDP_SEGMENT;
          c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
          const uint16_t segment = uint16_t(kDatagram);
          memcpy(CMSG_DATA(c), &segment, sizeof segment);
        }
        at += cnt;
      }
      for (unsigned sent = 0; sent < m;) {
        const int r = sendmmsg(tx, msgs + sent, m - sent, 0);
        if (r <= 0) {
          if (r < 0 && (errno == EINTR || errno == ENOBUFS || errno == EAGAIN)) continue;
          ok = false;
          break;
        }
        sent += unsigned(r);
      }
    }
    char done = 0;
    if (ok && recv(tx, &done, 1, 0) != 1) ok = false;
  }
  if (!ok) shutdown(rx, SHUT_RDWR);
  reader.join();
  if (restore) pthread_setaffinity_np(pthread_self(), sizeof before, &before);
  close(rx);
  close(tx);
  const double ms = double(last - first) / 1000.0;
  return ok && first >= 0 && ms > 0 ? double(count) * double(size) * 8.0 / (ms * 1000.0) : -1;
}

// ---- small-message latency ------------------------------------------------------

// One-way latency of small messages over TCP with TCP_NODELAY: a receiver
// process that answers each message with one byte, and a sender process
// that writes a message (its first eight bytes the steady clock at the
// write), waits for the answer, waits idleUs and then writes the next; the
// connection is warmed by kLatencyWarm messages that are not counted. The
// receiver prints {"lat":[us,...]}. The idle time is the one the call's
// messages had between an arrival and the next send: messages sent back to
// back keep both processors awake and go several times faster than single
// ones (9 against 48-95 us at 1-3 ms apart, on this machine).
const int kLatencyWarm = 20;

int TcpLatencyServe(const char* ip) {
  const int l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, ip, &a.sin_addr);
  if (bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(l, 1) != 0) return 1;
  socklen_t len = sizeof a;
  getsockname(l, reinterpret_cast<sockaddr*>(&a), &len);
  printf("{\"listening\":%u}\n", unsigned(ntohs(a.sin_port)));
  fflush(stdout);
  const int c = accept(l, nullptr, nullptr);
  const int one = 1;
  setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::vector<long long> lat;
  std::vector<char> msg;  // what was read and not taken yet
  char buf[4096];
  for (int k = 0;; ++k) {
    // Each message starts with its length (4 bytes) after the stamp. A
    // paced sender's next message may come in the same read as the one
    // before: what is behind a message stays for the next.
    auto size = [&]() -> size_t {
      if (msg.size() < 12) return 12;
      uint32_t s;
      memcpy(&s, msg.data() + 8, 4);
      return std::max<size_t>(s, 12);
    };
    while (msg.size() < size()) {
      const ssize_t n = read(c, buf, sizeof buf);
      if (n <= 0) goto done;
      msg.insert(msg.end(), buf, buf + n);
    }
    const long long now = SteadyUs();
    long long stamp;
    memcpy(&stamp, msg.data(), 8);
    msg.erase(msg.begin(), msg.begin() + long(size()));
    if (k >= kLatencyWarm) lat.push_back(now - stamp);
    if (write(c, "a", 1) != 1) break;
  }
done:
  std::string out = "{\"lat\":[";
  for (size_t i = 0; i < lat.size(); ++i) out += (i ? "," : "") + std::to_string(lat[i]);
  printf("%s]}\n", out.c_str());
  fflush(stdout);
  return 0;
}

int TcpLatencySend(const char* ip, int port, int count, int size, int idleUs) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, ip, &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::vector<char> msg(size_t(std::max(size, 12)), 'x');
  const uint32_t s = uint32_t(msg.size());
  memcpy(msg.data() + 8, &s, 4);
  for (int k = 0; k < kLatencyWarm + count; ++k) {
    if (k > 0 && idleUs > 0) usleep(useconds_t(idleUs));
    const long long now = SteadyUs();
    memcpy(msg.data(), &now, 8);
    if (write(fd, msg.data(), msg.size()) != ssize_t(msg.size())) break;
    char c;
    if (read(fd, &c, 1) != 1) break;
  }
  close(fd);
  return 0;
}

// The gap before message i + 1 of a paced probe, drawn from fromUs..toUs by
// x (the series p2p-peer's "paced" command draws for the same seed).
long PacedGap(uint64_t& x, long fromUs, long toUs) {
  x = x * 6364136223846793005ull + 1442695040888963407ull;
  return fromUs + long((x >> 33) % uint64_t(toUs - fromUs + 1));
}

// As TcpLatencySend, but each message a gap after the one before was sent
// (answered or not: the answers are read when they are there), the gaps
// drawn as PacedGap draws them from seed; the warm-up messages first, back
// to back.
int TcpPacedSend(const char* ip, int port, int count, int size, long fromUs, long toUs,
                 unsigned long seed) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, ip, &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::vector<char> msg(size_t(std::max(size, 12)), 'x');
  const uint32_t s = uint32_t(msg.size());
  memcpy(msg.data() + 8, &s, 4);
  auto send = [&] {
    const long long now = SteadyUs();
    memcpy(msg.data(), &now, 8);
    return write(fd, msg.data(), msg.size()) == ssize_t(msg.size());
  };
  char c;
  for (int k = 0; k < kLatencyWarm; ++k)
    if (!send() || read(fd, &c, 1) != 1) return 1;
  uint64_t x = seed ? seed : 1;
  auto next = Clock::now();
  for (int k = 0; k < count; ++k) {
    if (k > 0) {
      next += std::chrono::microseconds(PacedGap(x, fromUs, toUs));
      std::this_thread::sleep_until(next);
    }
    if (!send()) break;
    char drain[256];
    while (recv(fd, drain, sizeof drain, MSG_DONTWAIT) > 0) {
    }
  }
  shutdown(fd, SHUT_WR);
  while (read(fd, &c, 1) > 0) {
  }
  close(fd);
  return 0;
}

// count one-way latencies (µs) of size-byte messages over warmed TCP on
// loopback; paced (fromUs > 0): each a gap of fromUs..toUs after the one
// before (TcpPacedSend), else idleUs after the answer to the one before.
std::vector<double> TcpLatencies(const std::string& self, int count, int size, int idleUs,
                                 long fromUs = 0, long toUs = 0, unsigned long seed = 1) {
  std::vector<double> out;
  Child srv;
  srv.Start({self, "--tcp-lat-serve", "127.0.0.1"});
  if (!PumpUntil({&srv}, [&] { return srv.Has("listening"); }, 5000)) return out;
  Child snd;
  if (fromUs > 0)
    snd.Start({self, "--tcp-paced-send", "127.0.0.1", std::to_string(srv.Number("listening")),
               std::to_string(count), std::to_string(size), std::to_string(fromUs),
               std::to_string(toUs), std::to_string(seed)});
  else
    snd.Start({self, "--tcp-lat-send", "127.0.0.1", std::to_string(srv.Number("listening")),
               std::to_string(count), std::to_string(size), std::to_string(idleUs)});
  if (!PumpUntil({&srv, &snd}, [&] { return srv.Has("\"lat\""); }, 60000)) return out;
  const std::string l = srv.Line("\"lat\"");
  for (size_t p = l.find('[') + 1; p < l.size() && l[p] != ']';) {
    out.push_back(atof(l.c_str() + p));
    p = l.find_first_of(",]", p);
    if (p != std::string::npos && l[p] == ',') ++p;
  }
  return out;
}

// count small messages over an established call, each sent once the one
// before it arrived: one-way latencies (µs) from the sending host's send
// call to the receiving host's data callback. idleUs (when given): the
// median time from an arrival to the next send call.
std::vector<double> CallLatencies(Child& alice, Child& bob, std::vector<Child*> all, int count,
                                  int size, double* idleUs = nullptr, int* busy = nullptr) {
  std::vector<double> out;
  const int before = bob.Count("\"ev\":\"data\"");
  const int sentBefore = alice.Count("\"ev\":\"sent\"");
  for (int i = 0; i < count; ++i) {
    alice.Send("data " + std::to_string(size));
    if (!PumpUntil(all, [&] {
          return bob.Count("\"ev\":\"data\"") >= before + i + 1 &&
                 alice.Count("\"ev\":\"sent\"") >= sentBefore + i + 1;
        }, 10000))
      return out;
  }
  auto us = [](const std::string& l) {
    const size_t at = l.find("\"us\":");
    return at == std::string::npos ? -1.0 : atof(l.c_str() + at + 5);
  };
  std::vector<double> sent, got;
  int seen = 0;
  for (const std::string& l : alice.lines)
    if (l.find("\"ev\":\"sent\"") != std::string::npos && seen++ >= sentBefore) {
      sent.push_back(us(l));
      // A message that met a busy answer waited in the tool, not in the library.
      const size_t at = l.find("\"tries\":");
      if (busy && at != std::string::npos && atoi(l.c_str() + at + 8) > 1) ++*busy;
    }
  seen = 0;
  for (const std::string& l : bob.lines)
    if (l.find("\"ev\":\"data\"") != std::string::npos && seen++ >= before) got.push_back(us(l));
  for (size_t i = 0; i < sent.size() && i < got.size(); ++i) out.push_back(got[i] - sent[i]);
  if (idleUs) {
    std::vector<double> idle;
    for (size_t i = 0; i + 1 < sent.size() && i < got.size(); ++i) idle.push_back(sent[i + 1] - got[i]);
    *idleUs = median(idle);
  }
  return out;
}

// count small messages over an established call sent by the sending host
// on its own pace (p2p-peer's "paced": each a gap of fromUs..toUs after the
// one before was sent, drawn by seed): one-way latencies (µs) from its send
// call to the receiving host's data callback.
std::vector<double> PacedCallLatencies(Child& alice, Child& bob, std::vector<Child*> all,
                                       int count, int size, long fromUs, long toUs,
                                       unsigned long seed) {
  std::vector<double> out;
  const int before = bob.Count("\"ev\":\"data\"");
  const int sentBefore = alice.Count("\"ev\":\"sent\"");
  alice.Send("paced " + std::to_string(count) + " " + std::to_string(size) + " " +
             std::to_string(fromUs) + " " + std::to_string(toUs) + " " + std::to_string(seed));
  if (!PumpUntil(all, [&] {
        return bob.Count("\"ev\":\"data\"") >= before + count &&
               alice.Count("\"ev\":\"sent\"") >= sentBefore + count;
      }, 10000 + int(count * toUs / 1000)))
    return out;
  auto us = [](const std::string& l) {
    const size_t at = l.find("\"us\":");
    return at == std::string::npos ? -1.0 : atof(l.c_str() + at + 5);
  };
  std::vector<double> sent, got;
  int seen = 0;
  for (const std::string& l : alice.lines)
    if (l.find("\"ev\":\"sent\"") != std::string::npos && seen++ >= sentBefore)
      sent.push_back(us(l));
  seen = 0;
  for (const std::string& l : bob.lines)
    if (l.find("\"ev\":\"data\"") != std::string::npos && seen++ >= before) got.push_back(us(l));
  for (size_t i = 0; i < sent.size() && i < got.size(); ++i) out.push_back(got[i] - sent[i]);
  return out;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Small reliable messages over P2P and over the relay, each next to TCP on
// loopback, in turns of batches so that both see the same load.
void SmallMessageLatency(const std::string& self, int runs) {
  const int kSize = 64, kBatch = 100;
  for (bool p2p : {true, false}) {
    Servers s;
    s.StartBroker("127.0.0.1");
    s.StartRelay(s.relay, s.relayTcp, s.relayUdp, "127.0.0.1", {"--token", "t"});
    std::vector<std::string> nat;
    if (p2p) {
      s.StartNat("127.0.0.1", "127.0.0.2", "127.0.0.3");
      nat = {"--prop", "3=127.0.0.1:" + std::to_string(s.natPrimary) + ",127.0.0.3:" +
                           std::to_string(s.natSecond)};
    }
    const std::string broker = "127.0.0.1:" + std::to_string(s.brokerPort);
    Child bob, alice;
    bob.Start(PeerArgs("", broker, "bob", nat));
    PumpUntil({&bob, &s.broker}, [&] { return s.broker.Has("\"registered\":\"bob\""); }, 5000);
    std::vector<std::string> a = nat;
    a.insert(a.end(), {"--call", "bob", "--mode", p2p ? "0" : "2", "--relays",
                       "127.0.0.1:" + std::to_string(s.relayTcp) + ":1", "--token", "t"});
    alice.Start(PeerArgs("", broker, "alice", a));
    std::vector<Child*> all{&alice, &bob, &s.relay, &s.broker, &s.nat};
    const std::string want = p2p ? Ev(11) : Ev(1);
    if (!PumpUntil(all, [&] { return alice.Has(want) && bob.Has(Ev(1)); }, 10000)) {
      printf("small messages over %s: no connection\n", p2p ? "P2P" : "relay");
      continue;
    }
    // The call's first messages are not counted (as TCP's warm-up).
    CallLatencies(alice, bob, all, kLatencyWarm, kSize);
    std::vector<double> call, tcp, idles;
    int busy = 0;
    for (int r = 0; r < runs; ++r) {
      double idle = 0;
      const std::vector<double> c = CallLatencies(alice, bob, all, kBatch, kSize, &idle, &busy);
      idles.push_back(idle);
      const std::vector<double> t = TcpLatencies(self, kBatch, kSize, int(idle));
      call.insert(call.end(), c.begin(), c.end());
      tcp.insert(tcp.end(), t.begin(), t.end());
    }
    const double c50 = Percentile(call, 0.5), c99 = Percentile(call, 0.99);
    const double t50 = Percentile(tcp, 0.5), t99 = Percentile(tcp, 0.99);
    printf("small reliable messages, %d bytes, one at a time, loopback, over %-5s: %zu messages, "
           "p50 %.0f us, p99 %.0f us, max %.0f us, %d met a busy answer; TCP_NODELAY (warmed connection, the same %.0f us "
           "idle between messages): %zu messages, p50 %.0f us, p99 %.0f us; p50 %.2fx TCP, p99 "
           "%.2fx TCP; target p50 at most 4x TCP, p99 at most 1000 us\n",
           kSize, p2p ? "P2P" : "relay", call.size(), c50, c99, Percentile(call, 1.0), busy,
           median(idles), tcp.size(), t50, t99, t50 > 0 ? c50 / t50 : 0.0,
           t99 > 0 ? c99 / t99 : 0.0);
    fflush(stdout);
    // The one-way probe: the sending host sends a message every 2-3 ms on
    // its own (not waiting for the one before to arrive), TCP the same
    // series of gaps; batches in turns, each turn's p50 ratio kept.
    const long kFrom = 2000, kTo = 3000;
    std::vector<double> pc, pt, turnRatio;
    for (int r = 0; r < runs; ++r) {
      const unsigned long seed = 7919ul * unsigned(r + 1);
      const std::vector<double> c = PacedCallLatencies(alice, bob, all, kBatch, kSize, kFrom, kTo, seed);
      const std::vector<double> t = TcpLatencies(self, kBatch, kSize, 0, kFrom, kTo, seed);
      if (!c.empty() && !t.empty() && Percentile(t, 0.5) > 0)
        turnRatio.push_back(Percentile(c, 0.5) / Percentile(t, 0.5));
      pc.insert(pc.end(), c.begin(), c.end());
      pt.insert(pt.end(), t.begin(), t.end());
    }
    const double q50 = Percentile(pc, 0.5), q99 = Percentile(pc, 0.99);
    const double u50 = Percentile(pt, 0.5), u99 = Percentile(pt, 0.99);
    printf("small reliable messages, %d bytes, one every %ld-%ld ms (one-way, not waiting for "
           "arrival), loopback, over %-5s: %zu messages, p50 %.0f us, p99 %.0f us, max %.0f us; "
           "TCP_NODELAY, the same gaps: %zu messages, p50 %.0f us, p99 %.0f us; p50 %.2fx TCP "
           "(turns: %.2f-%.2fx, median %.2fx over %zu), p99 %.2fx TCP; target p50 at most 4x "
           "TCP, p99 at most 1000 us\n",
           kSize, kFrom / 1000, kTo / 1000, p2p ? "P2P" : "relay", pc.size(), q50, q99,
           Percentile(pc, 1.0), pt.size(), u50, u99, u50 > 0 ? q50 / u50 : 0.0,
           turnRatio.empty() ? 0.0 : *std::min_element(turnRatio.begin(), turnRatio.end()),
           turnRatio.empty() ? 0.0 : *std::max_element(turnRatio.begin(), turnRatio.end()),
           median(turnRatio), turnRatio.size(), u99 > 0 ? q99 / u99 : 0.0);
    fflush(stdout);
  }
}

// ---- reliable data ----------------------------------------------------------------

double CpuSeconds(pid_t pid, const char* thread);
// Seconds a process's thread named thread was ready to run but waited for
// a processor (its scheduler statistics), or -1.
double WaitSeconds(pid_t pid, const char* thread);

// The engine threads' CPU time over the last ReliableGoodput's wall time
// (1.0 a whole core busy), and per MiB sent (ms), sender and receiver. The
// receiver's includes the host's data callback (the test host compares the
// message with its test bytes there).
double g_sendBusy = 0, g_recvBusy = 0, g_sendCpuPerMiB = 0, g_recvCpuPerMiB = 0;
// The same threads' wait for a processor per MiB (ms; -1: unknown, no
// scheduler statistics): a thread that waits about as long as it runs is
// short of processor time (other work on the same processors), not waiting
// for its peer.
double g_sendWaitPerMiB = 0, g_recvWaitPerMiB = 0;
// How long the sending host's first send call of the last ReliableGoodput
// took (ms; a large message is copied in during it), or -1.
double g_hostCallMs = -1;
// Send calls of ReliableGoodput's messages that met a busy answer first
// (the host tried again 5 ms later: part of the transfer's time), summed.
int g_busyAnswers = 0;

// Sends count messages of size bytes over an established P2P call; Mbit/s.
double ReliableGoodput(Child& alice, Child& bob, std::vector<Child*> all, int count,
                       long long size) {
  // Both hosts make their test bytes first (making them is not part of the
  // transfer; the receiver's check of each message against them is, but for
  // the last one's, as in the TCP reference).
  const int ready = alice.Count("\"ev\":\"prepared\"") + bob.Count("\"ev\":\"prepared\"");
  alice.Send("prepare " + std::to_string(size));
  bob.Send("prepare " + std::to_string(size));
  PumpUntil(all, [&] {
    return alice.Count("\"ev\":\"prepared\"") + bob.Count("\"ev\":\"prepared\"") >= ready + 2;
  }, 20000);
  const int before = bob.Count("\"ev\":\"data\"");
  const int sentBefore = alice.Count("\"ev\":\"sent\"");
  const double send0 = CpuSeconds(alice.pid, "engineLoop"), recv0 = CpuSeconds(bob.pid, "engineLoop");
  const double sendWait0 = WaitSeconds(alice.pid, "engineLoop");
  const double recvWait0 = WaitSeconds(bob.pid, "engineLoop");
  // One thread of the sending host sends them one after the other, as the
  // TCP reference's one writer does (a thread per message had all of them
  // copied in at once, beside the engine threads on the same processors).
  std::string series = "series";
  for (int i = 0; i < count; ++i) series += " " + std::to_string(size);
  alice.Send(series);
  if (!PumpUntil(all, [&] {
        return bob.Count("\"ev\":\"data\"") >= before + count &&
               alice.Count("\"ev\":\"sent\"") >= sentBefore + count;
      }, 180000))
    return -1;
  // From the sending host's first send call to the last message's arrival
  // at the receiving host (both by the steady clock the two hosts share),
  // as the TCP reference is timed from its first write to its last byte:
  // neither the commands to the hosts nor the receiver's check of the last
  // message is part of the transfer.
  auto us = [](const std::string& l) {
    const size_t at = l.find("\"us\":");
    return at == std::string::npos ? -1.0 : atof(l.c_str() + at + 5);
  };
  double first = -1, last = -1;
  int seen = 0;
  g_hostCallMs = -1;
  for (const std::string& l : alice.lines)
    if (l.find("\"ev\":\"sent\"") != std::string::npos && seen++ >= sentBefore) {
      const double u = us(l);
      if (u >= 0 && (first < 0 || u < first)) first = u;
      const size_t at = l.find("\"returned_us\":");
      if (at != std::string::npos && u >= 0 && g_hostCallMs < 0)
        g_hostCallMs = (atof(l.c_str() + at + 14) - u) / 1000.0;
      const size_t tries = l.find("\"tries\":");
      if (tries != std::string::npos && atoi(l.c_str() + tries + 8) > 1) ++g_busyAnswers;
    }
  seen = 0;
  for (const std::string& l : bob.lines)
    if (l.find("\"ev\":\"data\"") != std::string::npos && seen++ >= before)
      last = std::max(last, us(l));
  const double ms = (last - first) / 1000.0;
  if (first < 0 || last < 0 || ms <= 0) return -1;
  // Read after the hosts reported (the commands and reports are in it too).
  const double sendCpu = CpuSeconds(alice.pid, "engineLoop") - send0;
  const double recvCpu = CpuSeconds(bob.pid, "engineLoop") - recv0;
  // A statistics file the kernel does not give (or a thread gone) leaves the
  // wait unknown (-1), never a difference of the -1s read.
  auto waited = [](double before, double after) { return before < 0 || after < before ? -1.0 : after - before; };
  const double sendWait = waited(sendWait0, WaitSeconds(alice.pid, "engineLoop"));
  const double recvWait = waited(recvWait0, WaitSeconds(bob.pid, "engineLoop"));
  const double mib = double(count) * double(size) / double(1 << 20);
  g_sendBusy = sendCpu / (ms / 1000.0);
  g_recvBusy = recvCpu / (ms / 1000.0);
  g_sendCpuPerMiB = sendCpu * 1000.0 / mib;
  g_recvCpuPerMiB = recvCpu * 1000.0 / mib;
  g_sendWaitPerMiB = sendWait < 0 ? -1 : sendWait * 1000.0 / mib;
  g_recvWaitPerMiB = recvWait < 0 ? -1 : recvWait * 1000.0 / mib;
  if (bob.Has("\"intact\":false")) return -2;
  return count * size * 8.0 / (ms * 1000.0);
}

// Two hosts a and b, each behind its own NAT router (na, nb), whose public
// sides share a bridge in pub with the relay, NAT server and broker. The
// P2P tunnel runs a - na - pub - nb - b; the TCP reference runs the same
// way (a port forward on nb to b), and the loss rule on nb drops from all
// traffic between the routers, whatever its protocol.
struct Lab {
  static constexpr int kTcpPort = 5201;  // fresh namespaces: always free
  std::unique_ptr<NetLab> lab;
  std::string pub, na, nb, a, b;
  Servers s;
  // Every link end with its namespace.
  std::vector<std::pair<std::string, std::string>> ends;
  bool Link(const std::string& nsA, const std::string& addrA, const std::string& nsB,
            const std::string& addrB) {
    if (!lab->Link(nsA, addrA, nsB, addrB)) return false;
    ends.emplace_back(nsA, lab->lastA);
    ends.emplace_back(nsB, lab->lastB);
    return true;
  }
  bool Build() {
    lab.reset(new NetLab("bench"));
    NetLab& l = *lab;
    pub = l.AddNamespace("pub");
    na = l.AddNamespace("na");
    nb = l.AddNamespace("nb");
    a = l.AddNamespace("a");
    b = l.AddNamespace("b");
    if (Ip(pub, {"link", "add", "br0", "type", "bridge"}) != 0) return false;
    Ip(pub, {"link", "set", "br0", "up"});
    for (const char* x : {"203.0.113.1/24", "203.0.113.2/24", "203.0.113.3/24"}) l.AddAddress(pub, "br0", x);
    if (!Link(na, "203.0.113.10/24", pub, "")) return false;
    const std::string da = l.lastA;
    Ip(pub, {"link", "set", l.lastB, "master", "br0"});
    if (!Link(nb, "203.0.113.20/24", pub, "")) return false;
    const std::string db = l.lastA;
    Ip(pub, {"link", "set", l.lastB, "master", "br0"});
    if (!Link(a, "192.168.10.2/24", na, "192.168.10.1/24") ||
        !Link(b, "192.168.20.2/24", nb, "192.168.20.1/24"))
      return false;
    // veth offloads would hand TCP to the routers as 64 KiB segments, so a
    // per-packet loss rule would drop a whole window's worth at a time and
    // hardly ever; one wire-sized packet per skb keeps the loss per packet,
    // as it is for the UDP datagrams of the tunnel.
    if (!Segments(1)) return false;
    l.Route(a, "192.168.10.1");
    l.Route(b, "192.168.20.1");
    l.Forwarding(na);
    l.Forwarding(nb);
    for (auto& p : {std::make_pair(na, da), std::make_pair(nb, db)}) {
      Nft(p.first, "table inet zguard {\n chain in { type filter hook input priority 0; policy accept;\n"
                   "  iifname \"" + p.second + "\" meta l4proto udp ct state new drop\n }\n}\n"
                   "table ip nat {\n chain post { type nat hook postrouting priority srcnat; policy accept;\n"
                   "  oifname \"" + p.second + "\" masquerade\n }\n}\n");
    }
    // The TCP reference's port forward on nb to b.
    if (Nft(nb, "table ip portfwd {\n chain pre { type nat hook prerouting priority dstnat; policy accept;\n"
                "  iifname \"" + db + "\" tcp dport " + std::to_string(kTcpPort) +
                    " dnat to 192.168.20.2\n }\n}\n") != 0)
      return false;
    s.ns = pub;
    return s.StartRelay(s.relay, s.relayTcp, s.relayUdp, "203.0.113.1", {"--token", "t"}) &&
           s.StartNat("203.0.113.1", "203.0.113.2", "203.0.113.3") && s.StartBroker("203.0.113.1");
  }
  // Segments per GSO skb on every link end: 1 for the lossy figures (above),
  // kUnthrottled (the kernel's default) for the loss-free anchor that TCP
  // reaches with its offloads.
  static constexpr int kUnthrottled = 65535;
  bool Segments(int n) {
    for (const auto& e : ends)
      if (Ip(e.first, {"link", "set", e.second, "gso_max_segs", std::to_string(n)}) != 0)
        return false;
    return true;
  }
  // All traffic between the two routers (the tunnel and the TCP reference),
  // both ways, lossy; signalling to the public host stays clean.
  bool Loss(int percent) {
    std::string absent;  // no table yet: nothing to delete
    Run(InNamespace(nb, {"nft", "delete", "table", "inet", "zloss"}), &absent);
    if (percent <= 0) return true;
    const std::string p = std::to_string(percent);
    return Nft(nb, "table inet zloss {\n chain impair { type filter hook forward priority 0; policy accept;\n"
                   "  ip saddr 203.0.113.10 numgen random mod 100 < " + p + " drop\n"
                   "  ip daddr 203.0.113.10 numgen random mod 100 < " + p + " drop\n }\n}\n") == 0;
  }
};

// ---- media CPU --------------------------------------------------------------------

// User and system CPU seconds of a process, or of its thread named thread.
// A thread's time is read from its scheduler statistics (nanoseconds) when
// the kernel keeps them: a transfer of tens of milliseconds is below the
// clock ticks of stat.
// The /proc folder of a process's thread named thread ("" when none).
std::string ThreadDir(pid_t pid, const char* thread) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task/";
  for (int tid = pid; tid < pid + 4096; ++tid) {
    std::ifstream c(dir + std::to_string(tid) + "/comm");
    std::string name;
    if (c && std::getline(c, name) && name == thread) return dir + std::to_string(tid);
  }
  return std::string();
}

double CpuSeconds(pid_t pid, const char* thread) {
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  if (thread) {
    const std::string dir = ThreadDir(pid, thread);
    if (dir.empty()) return -1;
    path = dir + "/stat";
    std::ifstream st(dir + "/schedstat");
    double ns = -1;
    if (st >> ns && ns >= 0) return ns / 1e9;
  }
  std::ifstream f(path);
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t r = s.rfind(')');
  if (r == std::string::npos) return -1;
  std::vector<std::string> fields;
  size_t p = r + 2;
  while (p < s.size()) {
    const size_t q = s.find(' ', p);
    fields.push_back(s.substr(p, q - p));
    if (q == std::string::npos) break;
    p = q + 1;
  }
  if (fields.size() < 13) return -1;
  return (atof(fields[11].c_str()) + atof(fields[12].c_str())) / double(sysconf(_SC_CLK_TCK));
}

double WaitSeconds(pid_t pid, const char* thread) {
  const std::string dir = ThreadDir(pid, thread);
  std::ifstream st(dir + "/schedstat");
  double ran = -1, waited = -1;
  if (dir.empty() || !(st >> ran >> waited) || waited < 0) return -1;
  return waited / 1e9;
}

// A counter of the kernel's UDP statistics for this process's network
// namespace (InDatagrams, NoPorts, RcvbufErrors, ...), or -1.
long long UdpCounter(const char* name) {
  std::ifstream f("/proc/self/net/snmp");
  std::string names, values;
  while (std::getline(f, names) && std::getline(f, values)) {
    if (names.compare(0, 4, "Udp:") != 0) continue;
    std::vector<std::string> n, v;
    std::string w;
    for (std::istringstream in(names); in >> w;) n.push_back(w);
    for (std::istringstream in(values); in >> w;) v.push_back(w);
    for (size_t i = 0; i < n.size() && i < v.size(); ++i)
      if (n[i] == name) return atoll(v[i].c_str());
  }
  return -1;
}

// UDP datagrams taken in by the sockets of the namespace. The sender's count
// would not do: a GSO send of many datagrams counts once there.
long long UdpDatagramsIn() { return UdpCounter("InDatagrams"); }

// The media figures run in a network namespace of their own when we may
// make one, so that the datagram count holds only the peers' traffic (the
// machine's other loopback users are left out).
bool g_ownNetns = false;

void MediaCpu(bool p2p) {
  Servers s;
  s.StartBroker("127.0.0.1");
  s.StartRelay(s.relay, s.relayTcp, s.relayUdp, "127.0.0.1", {"--token", "t"});
  std::vector<std::string> nat;
  if (p2p) {
    s.StartNat("127.0.0.1", "127.0.0.2", "127.0.0.3");
    nat = {"--prop", "3=127.0.0.1:" + std::to_string(s.natPrimary) + ",127.0.0.3:" +
                         std::to_string(s.natSecond)};
  }
  const std::string broker = "127.0.0.1:" + std::to_string(s.brokerPort);
  Child bob, alice;
  std::vector<std::string> b = nat;
  b.insert(b.end(), {"--quiet-frames", "--prop", "13=1000"});
  bob.Start(PeerArgs("", broker, "bob", b));
  PumpUntil({&bob, &s.broker}, [&] { return s.broker.Has("\"registered\":\"bob\""); }, 5000);
  std::vector<std::string> a = nat;
  a.insert(a.end(), {"--call", "bob", "--mode", p2p ? "0" : "2", "--relays",
                     "127.0.0.1:" + std::to_string(s.relayTcp) + ":1", "--token", "t", "--streams",
                     "64:1", "--prop", "13=1000"});
  alice.Start(PeerArgs("", broker, "alice", a));
  std::vector<Child*> all{&alice, &bob, &s.relay, &s.broker, &s.nat};
  const std::string want = p2p ? Ev(11) : Ev(1);
  if (!PumpUntil(all, [&] { return alice.Has(want) && bob.Has(Ev(1)); }, 10000)) {
    printf("media CPU (%s): no connection\n", p2p ? "P2P" : "relay");
    return;
  }
  PumpUntil(all, [] { return false; }, 500);  // channels started
  // 64 streams at 25 frames a second (one frame of each stream every 40 ms).
  const int frames = 64 * 200;
  // The engines' own cost with 64 idle channels (timers, health, reports).
  const double idleB0 = CpuSeconds(bob.pid, "engineLoop"), idleA0 = CpuSeconds(alice.pid, "engineLoop");
  const auto idleStart = Clock::now();
  PumpUntil(all, [] { return false; }, 2000);
  const double idleSecs = std::chrono::duration<double>(Clock::now() - idleStart).count();
  const double idleB = (CpuSeconds(bob.pid, "engineLoop") - idleB0) / idleSecs;
  const double idleA = (CpuSeconds(alice.pid, "engineLoop") - idleA0) / idleSecs;
  const double bob0 = CpuSeconds(bob.pid, nullptr), alice0 = CpuSeconds(alice.pid, nullptr);
  const double bobE0 = CpuSeconds(bob.pid, "engineLoop"), aliceE0 = CpuSeconds(alice.pid, "engineLoop");
  const long long dgrams0 = UdpDatagramsIn();
  const long long dropped0 = UdpCounter("RcvbufErrors") + UdpCounter("NoPorts");
  const auto start = Clock::now();
  alice.Send("frames " + std::to_string(frames) + " 1000 40 64");
  PumpUntil(all, [&] { return alice.Has("\"ev\":\"frames-sent\""); }, 120000);
  // Until every frame is in or the count stands still for a second.
  long got = -1;
  auto lastChange = Clock::now();
  for (int k = 0; k < 100; ++k) {
    const int before = bob.Count("\"ev\":\"count\"");
    bob.Send("count");
    PumpUntil(all, [&] { return bob.Count("\"ev\":\"count\"") > before; }, 3000);
    long n = -1;
    for (size_t i = bob.lines.size(); i-- > 0;)
      if (bob.lines[i].find("\"ev\":\"count\"") != std::string::npos) {
        const size_t at = bob.lines[i].find("\"frames\":");
        if (at != std::string::npos) n = atol(bob.lines[i].c_str() + at + 9);
        break;
      }
    if (n != got) lastChange = Clock::now();
    got = n;
    if (got >= frames || Clock::now() - lastChange > std::chrono::seconds(1)) break;
    PumpUntil(all, [] { return false; }, 100);
  }
  const double secs = std::chrono::duration<double>(lastChange - start).count();
  const long taken = alice.Number("count", "\"ev\":\"frames-sent\"");
  const long busy = alice.Number("busy", "\"ev\":\"frames-sent\"");
  if (taken != frames) printf("  (the sender's queue took %ld frames, %ld busy answers)\n", taken, busy);
  const double bobCpu = CpuSeconds(bob.pid, nullptr) - bob0,
               aliceCpu = CpuSeconds(alice.pid, nullptr) - alice0;
  const double bobEngine = CpuSeconds(bob.pid, "engineLoop") - bobE0;
  const double aliceEngine = CpuSeconds(alice.pid, "engineLoop") - aliceE0;
  const long long dgrams = dgrams0 >= 0 ? UdpDatagramsIn() - dgrams0 : -1;
  const long long dropped = UdpCounter("RcvbufErrors") + UdpCounter("NoPorts") - dropped0;
  const double per = got > 0 ? 1e6 / double(got) : 0.0;
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  printf("  idle engine with 64 channels: receiver %.1f ms/s, sender %.1f ms/s; per frame above "
         "idle: receiver %.1f us, sender %.1f us\n",
         idleB * 1e3, idleA * 1e3, (bobEngine - idleB * wall) * per,
         (aliceEngine - idleA * wall) * per);
  printf("media 64 streams x 25 fps over %-5s: %ld of %d frames (%.2f %% lost) in %.2f s; engine "
         "CPU per frame: receiver %.1f us, sender %.1f us (whole process: %.1f us, %.1f us, the "
         "sender's encoding its test frames included); target: nothing lost, under 10 us\n",
         p2p ? "P2P" : "relay", got, frames, 100.0 * double(frames - got) / frames, secs,
         bobEngine * per, aliceEngine * per, bobCpu * per, aliceCpu * per);
  // Over P2P each datagram is sent by one peer and received by the other, so
  // each engine handles every datagram once (media one way, feedback the
  // other); over the relay each datagram has a peer at one end and the
  // relay at the other, so each engine handles half of them.
  const double handled = p2p ? double(dgrams) : double(dgrams) / 2;
  if (dgrams > 0) {
    const double pp = 1e6 / handled;
    printf("  datagrams: %lld in the namespace (%.2f per frame%s; %lld of them dropped at a full "
           "buffer or closed port); engine CPU per packet "
           "handled: receiver %.1f us, sender %.1f us (above idle: %.1f us, %.1f us); "
           "target under 10 us\n",
           dgrams, got > 0 ? handled / double(got) : 0.0,
           g_ownNetns ? "" : ", shared namespace: other traffic included", dropped, bobEngine * pp,
           aliceEngine * pp, (bobEngine - idleB * wall) * pp, (aliceEngine - idleA * wall) * pp);
  }
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 7 && std::string(argv[1]) == "--tcp-serve")
    return TcpServe(argv[2], atoi(argv[3]), std::max(1, atoi(argv[4])), std::max(1ll, atoll(argv[5])),
                    std::max(1, atoi(argv[6])), argc >= 8 && atoi(argv[7]) == 1);
  if (argc >= 7 && std::string(argv[1]) == "--tcp-send")
    return TcpSend(argv[2], atoi(argv[3]), std::max(1ll, atoll(argv[4])), std::max(1, atoi(argv[5])),
                   std::max(1, atoi(argv[6])));
  if (argc >= 3 && std::string(argv[1]) == "--tcp-lat-serve") return TcpLatencyServe(argv[2]);
  if (argc >= 3 && std::string(argv[1]) == "--fresh-fault") return FreshFault(std::max(1ll, atoll(argv[2])));
  if (argc >= 9 && std::string(argv[1]) == "--tcp-paced-send")
    return TcpPacedSend(argv[2], atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atol(argv[6]),
                        atol(argv[7]), strtoul(argv[8], nullptr, 10));
  if (argc >= 7 && std::string(argv[1]) == "--tcp-lat-send")
    return TcpLatencySend(argv[2], atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));
  int runs = 5;
  std::string only;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--runs") runs = atoi(argv[i + 1]);
    if (std::string(argv[i]) == "--only") only = argv[i + 1];
  }
  auto part = [&](const char* name) { return only.empty() || only == name; };
  char tmpl[] = "/tmp/zelrtc-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  g_dir = tmpl;
  char self[4096] = {0};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;

  for (bool p2p : {false, true}) {
    if (!part("setup")) break;
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      const double ms = SetupOnce(p2p);
      if (ms >= 0) v.push_back(ms);
    }
    printf("set-up %-10s (ConnectPeer to event %s), loopback: median %.1f ms, best %.1f ms over %zu runs; target %d ms\n",
           p2p ? "P2P" : "relay-only", p2p ? "11" : "1", median(v),
           v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()), v.size(), p2p ? 150 : 50);
    fflush(stdout);
  }

  if (part("latency")) SmallMessageLatency(self, runs);

  // Reliable data on loopback, next to TCP on loopback, in pairs taken in
  // turns (tunnel, then TCP) so that both see the same load; medians and
  // ranges of the pairs. A trial lasts tens of milliseconds: one preemption
  // moves a single figure by half.
  if (part("data") || only == "data-loopback" || only == "data-first") {
    auto lo = [](const std::vector<double>& v) {
      return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    };
    auto hi = [](const std::vector<double>& v) {
      return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    std::vector<double> sendBusy, recvBusy, sendCpu, recvCpu;  // of the trials of a row
    std::vector<double> sendWait, recvWait;
    // The median of the trials whose wait was read ("unknown" when none).
    auto waitText = [](const std::vector<double>& v) {
      std::vector<double> known;
      for (double w : v)
        if (w >= 0) known.push_back(w);
      if (known.empty()) return std::string("unknown");
      char buf[32];
      snprintf(buf, sizeof buf, "%.2f", median(known));
      return std::string(buf);
    };
    auto row = [&](const char* what, const char* anchor, const std::vector<double>& ps,
                   const std::vector<double>& ts, const std::vector<double>& rs, double goal) {
      printf("reliable data over P2P, loopback, 0%% loss, %s: %.1f Mbit/s (%.1f-%.1f); plain TCP "
             "same bytes, %s: %.1f Mbit/s (%.1f-%.1f); %zu pairs, median %.2fx (%.2f-%.2fx); "
             "target at least %.1fx; engine threads (medians): sender %.0f %% busy, %.2f ms "
             "CPU per MiB, receiver %.0f %%, %.2f ms per MiB; waited for a processor: sender "
             "%s, receiver %s ms per MiB\n",
             what, median(ps), lo(ps), hi(ps), anchor, median(ts), lo(ts), hi(ts), rs.size(),
             median(rs), lo(rs), hi(rs), goal, 100 * median(sendBusy), median(sendCpu),
             100 * median(recvBusy), median(recvCpu), waitText(sendWait).c_str(), waitText(recvWait).c_str());
      sendBusy.clear();
      recvBusy.clear();
      sendCpu.clear();
      recvCpu.clear();
      sendWait.clear();
      recvWait.clear();
      fflush(stdout);
    };
    // A call on loopback with its tunnel up (alice calls bob).
    struct Call {
      Servers s;
      Child bob, alice;
      std::vector<Child*> all;
      bool Up() {
        s.StartBroker("127.0.0.1");
        s.StartRelay(s.relay, s.relayTcp, s.relayUdp, "127.0.0.1", {"--token", "t"});
        s.StartNat("127.0.0.1", "127.0.0.2", "127.0.0.3");
        const std::string nat = "3=127.0.0.1:" + std::to_string(s.natPrimary) + ",127.0.0.3:" +
                                std::to_string(s.natSecond);
        const std::string broker = "127.0.0.1:" + std::to_string(s.brokerPort);
        bob.Start(PeerArgs("", broker, "bob", {"--prop", nat}));
        PumpUntil({&bob, &s.broker}, [&] { return s.broker.Has("\"registered\":\"bob\""); },
                  5000);
        alice.Start(PeerArgs("", broker, "alice",
                             {"--prop", nat, "--call", "bob", "--relays",
                              "127.0.0.1:" + std::to_string(s.relayTcp) + ":1", "--token", "t"}));
        all = {&alice, &bob, &s.relay, &s.broker, &s.nat};
        return PumpUntil(all, [&] { return alice.Has(Ev(11)); }, 10000);
      }
    };
    // A further anchor of a row, taken in the same turns as the tunnel's
    // trials: its figures and the tunnel's ratio to it, turn by turn.
    struct Anchor {
      std::vector<double> v, ratio;
      void Add(double tunnel, double a) {
        if (tunnel <= 0 || a <= 0) return;
        v.push_back(a);
        ratio.push_back(tunnel / a);
      }
    };
    auto anchorRow = [&](const char* what, const Anchor& a, double goal) {
      if (a.v.empty()) return;
      printf("  %s: %.1f Mbit/s (%.1f-%.1f); the tunnel %.2fx of it at the median "
             "(%.2f-%.2fx), %zu turns%s\n",
             what, median(a.v), lo(a.v), hi(a.v), median(a.ratio), lo(a.ratio), hi(a.ratio),
             a.ratio.size(), goal > 0 ? "; target at least 0.5x" : "");
      fflush(stdout);
    };
    // The call's first message (nothing sent on it before: buffers cold),
    // each on a call of its own, next to TCP's first transfer on a fresh
    // connection into a fresh buffer, to the same on a fresh connection
    // whose receiving buffer was written before the clock started, and to
    // iperf3 (when installed), whose buffers are both in place before its
    // clock starts. The three anchors take turns in their order from one
    // turn to the next.
    {
      const long long first = 64ll << 20;
      std::vector<double> ps, ts, rs, hostMs, wallMs, faultMs;
      Anchor touched, iperf;
      for (int k = 0; k < runs; ++k) {
        Call call;
        if (!call.Up()) continue;
        const double r = ReliableGoodput(call.alice, call.bob, call.all, 1, first);
        if (r > 0 && g_hostCallMs >= 0) {
          hostMs.push_back(g_hostCallMs);
          wallMs.push_back(double(first) * 8.0 / (r * 1000.0));
        }
        sendBusy.push_back(g_sendBusy);
        recvBusy.push_back(g_recvBusy);
        sendCpu.push_back(g_sendCpuPerMiB);
        sendWait.push_back(g_sendWaitPerMiB);
        recvWait.push_back(g_recvWaitPerMiB);
        recvCpu.push_back(g_recvCpuPerMiB);
        double t = -1, w = -1, i = -1;
        for (int j = 0; j < 3; ++j) {
          switch ((j + k) % 3) {
            case 0:
              t = TcpReference(self, "", "", "127.0.0.1", 0, "127.0.0.1", 0, first, 1);
              break;
            case 1:
              w = TcpReference(self, "", "", "127.0.0.1", 0, "127.0.0.1", 0, first, 1, false,
                               true);
              break;
            default:
              i = Iperf3(first);
              break;
          }
        }
        touched.Add(r, w);
        iperf.Add(r, i);
        const double f = FreshFaultMs(self, first);
        if (f >= 0) faultMs.push_back(f);
        if (r <= 0 || t <= 0) continue;
        ps.push_back(r);
        ts.push_back(t);
        rs.push_back(r / t);
      }
      row("first message of the call, 64 MiB", "fresh connection, fresh buffer", ps, ts, rs, 0.5);
      if (!hostMs.empty())
        printf("  the sending host's send call (the message copied in): median %.1f ms (%.1f-%.1f) "
               "of the transfer's %.1f ms (%.1f-%.1f)\n",
               median(hostMs), lo(hostMs), hi(hostMs), median(wallMs), lo(wallMs), hi(wallMs));
      printf("  first messages that met a busy answer (sent again 5 ms later): %d of %zu\n",
             g_busyAnswers, ps.size());
      if (!faultMs.empty())
        printf("  a new process's first write of 64 MiB of new memory (huge pages asked, as the "
               "host's copy and the receiver's buffer each are), same turns: median %.1f ms "
               "(%.1f-%.1f); iperf3 writes none\n",
               median(faultMs), lo(faultMs), hi(faultMs));
      anchorRow("TCP on a fresh connection, receiving buffer written before the clock", touched,
                iperf.v.empty() ? 0.5 : 0);
      if (HaveIperf3())
        anchorRow("iperf3 -n 64 MiB (fresh connection, its buffers in place)", iperf, 0.5);
      else
        printf("  iperf3 not installed: the anchor is TCP with a written buffer\n");
    }
    if (only == "data-first") {
      Run({"rm", "-rf", g_dir});
      return 0;
    }
    // Later messages: each size once untimed, then each trial after an
    // identical one on the call, next to TCP after the same transfer on its
    // connection, and iperf3 sending the same bytes.
    Call call;
    if (call.Up()) {
      for (const Size& z : kSizes) {
        ReliableGoodput(call.alice, call.bob, call.all, z.count, z.mib << 20);
        std::vector<double> ps, ts, rs, fs, fts, rfs, fas, fats, rfas;
        Anchor iperf;
        for (int k = 0; k < runs; ++k) {
          const double r = ReliableGoodput(call.alice, call.bob, call.all, z.count, z.mib << 20);
          iperf.Add(r, Iperf3((z.mib << 20) * z.count));
          sendBusy.push_back(g_sendBusy);
          recvBusy.push_back(g_recvBusy);
          sendCpu.push_back(g_sendCpuPerMiB);
          sendWait.push_back(g_sendWaitPerMiB);
          recvWait.push_back(g_recvWaitPerMiB);
          recvCpu.push_back(g_recvCpuPerMiB);
          const double t = TcpReference(self, "", "", "127.0.0.1", 0, "127.0.0.1", 0,
                                        z.mib << 20, z.count, true);
          // The kernel's floor for the same messages, in the same turn (for
          // messages that its receive buffer holds whole: it has no window).
          const double f = z.mib <= 1 ? KernelFloor(z.mib << 20, z.count, false) : -1;
          const double fa = z.mib <= 1 ? KernelFloor(z.mib << 20, z.count, true) : -1;
          if (r <= 0 || t <= 0) continue;
          ps.push_back(r);
          ts.push_back(t);
          rs.push_back(r / t);
          if (f > 0) {
            fs.push_back(f);
            fts.push_back(f / t);
            rfs.push_back(r / f);
          }
          if (fa > 0) {
            fas.push_back(fa);
            fats.push_back(fa / t);
            rfas.push_back(r / fa);
          }
        }
        char what[64];
        snprintf(what, sizeof what, "%2lld MiB messages x %d", z.mib, z.count);
        row(what, "warmed connection", ps, ts, rs, 0.8);
        anchorRow("iperf3 sending the same bytes", iperf, 0);
        auto floorRow = [&](const char* where, const std::vector<double>& v,
                            const std::vector<double>& vt, const std::vector<double>& rv) {
          if (v.empty()) return;
          printf("  kernel floor of the same messages (raw UDP GSO/GRO, one message at a time, "
                 "payload copied out, no engine), %s: %.1f Mbit/s (%.1f-%.1f), median %.2fx TCP "
                 "(%.2f-%.2fx); the tunnel reaches %.2fx of it (%.2f-%.2fx), %zu trials\n",
                 where, median(v), lo(v), hi(v), median(vt), lo(vt), hi(vt), median(rv), lo(rv),
                 hi(rv), v.size());
        };
        floorRow("threads where the scheduler puts them", fs, fts, rfs);
        floorRow("threads kept on two halves of the processors", fas, fats, rfas);
        fflush(stdout);
      }
    } else {
      printf("reliable data over P2P, loopback: no tunnel\n");
    }
    fflush(stdout);
  }

  std::string why;
  if (!part("data") && only != "data-nat") {
  } else if (NamespacesAvailable(why)) {
    Lab lab;
    if (!lab.Build()) {
      printf("network lab could not be built\n");
    } else {
      const std::string broker = "203.0.113.1:" + std::to_string(lab.s.brokerPort);
      const std::string nat = "3=203.0.113.1:" + std::to_string(lab.s.natPrimary) + ",203.0.113.3:" +
                              std::to_string(lab.s.natSecond);
      Child bob, alice;
      bob.Start(PeerArgs(lab.b, broker, "bob", {"--prop", nat, "--prop", "41=1", "--nat-watch"}));
      PumpUntil({&bob, &lab.s.broker, &lab.s.nat}, [&] { return bob.Has("\"ev\":\"nat\",\"type\":3"); }, 10000);
      alice.Start(PeerArgs(lab.a, broker, "alice",
                           {"--prop", nat, "--prop", "41=1", "--nat-watch",
                            "--call-after-nat", "10000", "--call", "bob", "--relays",
                            "203.0.113.1:" + std::to_string(lab.s.relayTcp) + ":1", "--token", "t"}));
      std::vector<Child*> all{&alice, &bob, &lab.s.relay, &lab.s.broker, &lab.s.nat};
      if (PumpUntil(all, [&] { return alice.Has(Ev(11)); }, 20000)) {
        for (int loss : {0, 1, 5}) {
          if (!lab.Loss(loss)) {
            printf("network lab: the %d%% loss rule could not be set\n", loss);
            continue;
          }
          for (const Size& z : kSizes) {
            const double r = ReliableGoodput(alice, bob, all, z.count, z.mib << 20);
            const double t = TcpReference(self, lab.a, lab.b, "192.168.20.2", Lab::kTcpPort,
                                          "203.0.113.20", Lab::kTcpPort, z.mib << 20, z.count);
            printf("reliable data over P2P through NATs, %d%% loss, %2lld MiB messages x %d: "
                   "%.1f Mbit/s; plain TCP same path and loss, one packet per skb: %.1f Mbit/s "
                   "(%.2fx)\n",
                   loss, z.mib, z.count, r, t, t > 0 ? r / t : 0.0);
            if (loss == 0) {
              // The same without the one-packet-per-skb limit, which holds TCP
              // far below what the lab carries: both anchors, and the tunnel
              // on the same unthrottled links.
              if (lab.Segments(Lab::kUnthrottled)) {
                // Trials of a few milliseconds each: one preemption moves a
                // single figure by a third, so tunnel and TCP take turns over
                // several pairs and the medians are compared.
                std::vector<double> ps, ts, rs;
                int damaged = 0;
                for (int k = 0; k < runs; ++k) {
                  const double ru = ReliableGoodput(alice, bob, all, z.count, z.mib << 20);
                  const double tu = TcpReference(self, lab.a, lab.b, "192.168.20.2",
                                                 Lab::kTcpPort, "203.0.113.20", Lab::kTcpPort,
                                                 z.mib << 20, z.count);
                  if (ru == -2) ++damaged;
                  if (ru <= 0 || tu <= 0) continue;
                  ps.push_back(ru);
                  ts.push_back(tu);
                  rs.push_back(ru / tu);
                }
                auto lo = [](const std::vector<double>& v) {
                  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
                };
                auto hi = [](const std::vector<double>& v) {
                  return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
                };
                printf("  unthrottled links (GSO as the kernel sets it), %zu pairs: P2P %.1f Mbit/s "
                       "(%.1f-%.1f), plain TCP %.1f Mbit/s (%.1f-%.1f); P2P to unthrottled TCP: "
                       "median %.2fx (%.2f-%.2fx; one packet per skb: %.2fx); target at least "
                       "0.5x\n",
                       rs.size(), median(ps), lo(ps), hi(ps), median(ts), lo(ts), hi(ts),
                       median(rs), lo(rs), hi(rs), median(ts) > 0 ? r / median(ts) : 0.0);
                if (damaged) printf("  %d of %d transfers arrived damaged\n", damaged, runs);
              } else {
                printf("  unthrottled links: gso_max_segs could not be set\n");
              }
              lab.Segments(1);
            }
            fflush(stdout);
          }
        }
        lab.Loss(0);
      } else {
        printf("network lab: no tunnel\n");
      }
    }
  } else {
    printf("reliable data at 1%% and 5%% loss: skipped (%s)\n", why.c_str());
  }

  if (part("media")) {
    // Last part: the namespace change stays with the process.
    // A host's P2P candidates come from its interfaces other than loopback:
    // the namespace gets one (one end of a veth pair).
    // Its loopback cuts every GSO send into datagrams as a network card's
    // driver does (one datagram per packet, as on a wire), so receivers take
    // them one by one and the count above holds each.
    if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0 && Run({"ip", "link", "set", "lo", "up"}) == 0 &&
        Run({"ip", "link", "set", "lo", "gso_max_segs", "1"}) == 0 &&
        Run({"ip", "link", "add", "zb0", "type", "veth", "peer", "name", "zb1"}) == 0 &&
        Run({"ip", "addr", "add", "10.199.0.1/24", "dev", "zb0"}) == 0 &&
        Run({"ip", "link", "set", "zb0", "up"}) == 0 && Run({"ip", "link", "set", "zb1", "up"}) == 0)
      g_ownNetns = true;
    MediaCpu(false);
    MediaCpu(true);
  }
  Run({"rm", "-rf", g_dir});
  return 0;
}
