// UDP records over libre's udp_sock. The default destination is kept in the
// record and passed to every send: the socket is never connect()ed, so that
// answers from other addresses (NAT tests, hole punching) still arrive.
#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>
#include <memory>

#include "dbg.h"
#include "main.h"
#include "zelrtc_engine_impl.h"

namespace zelrtc {

namespace {
void udp_recv_handler(const struct sa* src, struct mbuf* mb, void* arg) {
  EngineUdp* r = static_cast<EngineUdp*>(arg);
  const size_t left = mbuf_get_left(mb);
  if (!left || !r->recv) return;
  r->recv(src, mbuf_buf(mb), unsigned(left), r->arg);
}

// Reads what the socket holds in batches (recvmmsg) instead of one datagram
// a poll pass. A receiver may close or delete its socket while it runs: the
// batch stops as soon as the descriptor is no longer ours. A socket with
// UDP GRO may be handed several datagrams of one sender in one buffer (the
// control message names their size): they are cut apart again here, so the
// receiver sees each datagram as sent. The socket is read until it is
// empty (at most kMaxReads messages); then the receiver's batchEnd runs (a place to
// answer once for all of it).
constexpr unsigned kBatch = 32;
constexpr unsigned kDatagram = 8192;
constexpr unsigned kGroBuffer = 65536;
// The datagrams of one read land in kBatchBytes, which stay in the
// processor's cache from one read to the next: with 32 GRO buffers of 64 KiB
// (2 MiB) each read's bytes came from memory the reads before had evicted,
// and the receiver's copy into the message read them from there. A socket
// with GRO takes 4 buffers a read, one without it 32 datagrams; a batch
// makes at most kMaxReads of those messages (256, as 8 reads of 32 did).
constexpr unsigned kBatchBytes = 256u * 1024u;
constexpr unsigned kMaxReads = 256;

void udp_batch_read(int flags, void* arg) {
  EngineUdp* r = static_cast<EngineUdp*>(arg);
  if (!(flags & FDF_READ) || !r->sock) return;
  const int fd = udp_sock_fd(r->sock, AF_INET);
  if (fd < 0) return;
  struct Batch {
    unsigned char data[kBatchBytes];
    struct sockaddr_storage from[kBatch];
    struct iovec iov[kBatch];
    struct mmsghdr msgs[kBatch];
    alignas(struct cmsghdr) unsigned char control[kBatch][CMSG_SPACE(sizeof(int))];
  };
  static thread_local std::unique_ptr<Batch> batch;  // the engine thread's, kept
  if (!batch) batch.reset(new Batch);
  Batch* b = batch.get();
  const bool gro = r->gro;
  const unsigned size = gro ? kGroBuffer : kDatagram;
  const unsigned count = kBatchBytes / size < kBatch ? kBatchBytes / size : kBatch;
  bool any = false;
  for (unsigned done = 0; done < kMaxReads; done += count) {
    for (unsigned i = 0; i < count; ++i) {
      b->iov[i].iov_base = b->data + size_t(i) * size;
      b->iov[i].iov_len = size;
      b->msgs[i].msg_hdr = msghdr{};
      b->msgs[i].msg_hdr.msg_name = &b->from[i];
      b->msgs[i].msg_hdr.msg_namelen = sizeof b->from[i];
      b->msgs[i].msg_hdr.msg_iov = &b->iov[i];
      b->msgs[i].msg_hdr.msg_iovlen = 1;
      if (gro) {
        b->msgs[i].msg_hdr.msg_control = b->control[i];
        b->msgs[i].msg_hdr.msg_controllen = sizeof b->control[i];
      }
    }
    const int n = recvmmsg(fd, b->msgs, count, MSG_DONTWAIT, nullptr);
    if (n <= 0) break;
    any = true;
    for (int i = 0; i < n; ++i) {
      const struct msghdr& h = b->msgs[i].msg_hdr;
      if (h.msg_flags & MSG_TRUNC) continue;
      struct sa src;
      if (sa_set_sa(&src, reinterpret_cast<const struct sockaddr*>(&b->from[i]))) continue;
      const unsigned total = b->msgs[i].msg_len;
      unsigned segment = total;
      if (gro) {
        for (struct cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(const_cast<struct msghdr*>(&h), c))
          if (c->cmsg_level == SOL_UDP && c->cmsg_type == UDP_GRO &&
              c->cmsg_len >= CMSG_LEN(sizeof(int))) {
            int size = 0;
            memcpy(&size, CMSG_DATA(c), sizeof size);
            if (size > 0 && unsigned(size) < total) segment = unsigned(size);
          }
      }
      for (unsigned off = 0; off < total && r->recv; off += segment) {
        const unsigned len = total - off < segment ? total - off : segment;
        r->recv(&src, static_cast<unsigned char*>(b->iov[i].iov_base) + off, len, r->arg);
        if (!fd_is_registered(fd, &udp_batch_read, r)) return;
      }
    }
    // What arrived while this part was handled is read before the batch
    // ends (a sender on another core goes on meanwhile): one answer for all
    // of it instead of one a wake-up. An empty socket ends the batch.
  }
  if (any && r->batchEnd) r->batchEnd(r->arg);
}
}  // namespace

int zelrtc_engine_udp_connect(EngineUdp* r, const char* localHost, uint16_t localPort,
                              const char* remoteHost, uint16_t remotePort, int sendBuffer,
                              int receiveBuffer) {
  if (!r) return EINVAL;
  const int af = r->af ? r->af : AF_INET;
  if (sa_set_str(&r->local, localHost ? localHost : "", localPort)) {
    sa_init(&r->local, af);
    sa_set_port(&r->local, localPort);
  }
  if (remoteHost && *remoteHost) {
    if (sa_set_str(&r->remote, remoteHost, remotePort)) sa_init(&r->remote, af);
  }
  struct udp_sock* us = nullptr;
  const int err = udp_listen(&us, &r->local, udp_recv_handler, r);
  if (err) {
    dbg_printf(DBG_LV_ERROR, "zelrtc-udp: Failed to listen local UDP %s:%u",
               localHost ? localHost : "", unsigned(localPort));
    return err;
  }
  r->sock = us;
  const int fd = udp_sock_fd(us, af);
  if (fd >= 0) fd_listen(fd, FDF_READ, &udp_batch_read, r, "udp_batch_read");
  if (sendBuffer > 0) udp_setsockopt(us, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
  if (receiveBuffer > 0)
    udp_setsockopt(us, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  udp_local_get(us, &r->local);
  return 0;
}

int zelrtc_engine_udp_set_endpoint(EngineUdp* r, const char* host, uint16_t port) {
  if (!r) return -1;
  return sa_set_str(&r->remote, host ? host : "", port);
}

// ---- batched sending ----------------------------------------------------
//
// While the loop runs a turn, datagrams are collected (copied) and handed to
// the kernel together with sendmmsg: at the end of the turn, when the batch
// is full, or before a datagram for another socket. The batch holds a
// reference on each socket, so a socket closed in the same turn still sends
// what was queued on it. Outside a loop turn every datagram goes out at once.
//
// Consecutive datagrams of a batch to one destination with one size (the
// last of a run may be shorter) go to the kernel as one UDP GSO send
// (UDP_SEGMENT): the kernel cuts it into the same datagrams, but takes it
// through the stack once. The wire sees exactly what separate sends give.
// A kernel or route that refuses GSO is remembered and the datagrams go one
// by one from then on.
namespace {
// A full batch is cut into GSO runs of at most kGsoMaxBytes: 64 full-size
// tunnel datagrams made runs of 49 and 15 (31 on average, each crossing the
// path as one packet); 256 make runs of 49 but for the last.
constexpr unsigned kSendBatch = 256;
constexpr unsigned kSendDatagram = 1500;
constexpr unsigned kGsoMaxSegments = 64;
constexpr unsigned kGsoMaxBytes = 65000;

struct SendBatch {
  bool active = false;  // inside a loop turn
  unsigned count = 0;
  int fd = -1;
  struct udp_sock* sock = nullptr;  // referenced while count > 0
  unsigned char data[kSendBatch][kSendDatagram];
  // The destinations of the batch, each once for the datagrams in a row
  // that go to it: a datagram names its entry. Copying the address for every
  // datagram touched a line of memory each, which the copies of the payloads
  // had evicted since the batch before.
  struct sockaddr_storage to[kSendBatch];
  socklen_t toLen[kSendBatch];
  unsigned destinations = 0;
  uint16_t dest[kSendBatch];
  unsigned length[kSendBatch];  // of each datagram
  // Each datagram as two pieces: what was copied into data (all of it, or
  // the head of one whose payload was lent), and the lent payload (empty
  // when none).
  struct iovec iov[2 * kSendBatch];
  // The pieces of each run as handed to the kernel: empty ones left out,
  // and pieces that follow one another in memory (datagrams whose headers
  // were written in front of their payloads, one after the other) joined
  // into one, which the kernel copies in one go.
  struct iovec runIov[2 * kSendBatch];
  // One message per run of datagrams, each with room for a UDP_SEGMENT
  // control message.
  struct mmsghdr msgs[kSendBatch];
  unsigned runStart[kSendBatch];
  unsigned runLength[kSendBatch];
  alignas(struct cmsghdr) unsigned char control[kSendBatch][CMSG_SPACE(sizeof(uint16_t))];
};

std::atomic<bool> g_gsoUsable{true};
std::atomic<uint64_t> g_gsoSends{0};

// The engine thread's, kept. A host thread that entered the loop to send
// has none (it is not made for it): its datagrams go at once. Every
// datagram reads it: it is a plain pointer in the static TLS block, read
// without a call (a thread_local of the library that owns an object is
// found through the dynamic TLS look-up, two calls a datagram); its holder
// owns the batch and clears the pointer when the thread ends.
thread_local SendBatch* t_batch __attribute__((tls_model("initial-exec"))) = nullptr;
struct BatchHolder {
  std::unique_ptr<SendBatch> batch;
  ~BatchHolder() { t_batch = nullptr; }
};
thread_local BatchHolder t_batchHolder;

SendBatch& send_batch() {
  if (!t_batch) {
    t_batchHolder.batch.reset(new SendBatch);
    t_batch = t_batchHolder.batch.get();
  }
  return *t_batch;
}

// The batch's last destination is to (compared in place for IPv4, the
// address of nearly every datagram: a library call for it cost as much as
// the rest of the comparison).
bool same_address(const struct sockaddr_storage& kept, socklen_t keptLength, const struct sa* to) {
  if (keptLength != to->len) return false;
  if (to->len == sizeof(struct sockaddr_in)) {
    uint64_t a[2], b[2];
    static_assert(sizeof a == sizeof(struct sockaddr_in), "an IPv4 address is two words");
    memcpy(a, &kept, sizeof a);
    memcpy(b, &to->u.sa, sizeof b);
    return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
  }
  return memcmp(&kept, &to->u.sa, to->len) == 0;
}

bool same_destination(const SendBatch& b, unsigned i, unsigned j) { return b.dest[i] == b.dest[j]; }

// Groups the batch into runs (one message each) from datagram first on.
unsigned build_runs(SendBatch& b, unsigned first, bool gso) {
  unsigned runs = 0;
  unsigned pieces = 0;  // of runIov in use
  for (unsigned i = first; i < b.count;) {
    const size_t size = b.length[i];
    unsigned n = 1;
    size_t bytes = size;
    if (gso) {
      while (i + n < b.count && n < kGsoMaxSegments && same_destination(b, i, i + n) &&
             b.length[i + n] <= size && bytes + b.length[i + n] <= kGsoMaxBytes) {
        bytes += b.length[i + n];
        ++n;
        if (b.length[i + n - 1] < size) break;  // a shorter one ends the run
      }
    }
    // The kernel joins the pieces of a message and, for a GSO run, cuts
    // the result into datagrams of the run's size: the datagrams are the
    // ones queued, whether a payload was lent or copied.
    struct msghdr& h = b.msgs[runs].msg_hdr;
    h = msghdr{};
    h.msg_name = &b.to[b.dest[i]];
    h.msg_namelen = b.toLen[b.dest[i]];
    struct iovec* out = b.runIov + pieces;
    unsigned k = 0;
    for (unsigned j = 2 * i; j < 2 * (i + n); ++j) {
      const struct iovec& v = b.iov[j];
      if (!v.iov_len) continue;
      if (k && static_cast<unsigned char*>(out[k - 1].iov_base) + out[k - 1].iov_len ==
                   static_cast<unsigned char*>(v.iov_base)) {
        out[k - 1].iov_len += v.iov_len;
        continue;
      }
      out[k++] = v;
    }
    pieces += k;
    h.msg_iov = out;
    h.msg_iovlen = k;
    if (n > 1) {
      h.msg_control = b.control[runs];
      h.msg_controllen = sizeof b.control[runs];
      struct cmsghdr* c = CMSG_FIRSTHDR(&h);
      c->cmsg_level = SOL_UDP;
      c->cmsg_type = UDP_SEGMENT;
      c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
      const uint16_t segment = uint16_t(size);
      memcpy(CMSG_DATA(c), &segment, sizeof segment);
    }
    b.runStart[runs] = i;
    b.runLength[runs] = n;
    ++runs;
    i += n;
  }
  return runs;
}

void flush_batch(SendBatch& b) {
  bool gso = g_gsoUsable.load(std::memory_order_relaxed);
  unsigned runs = build_runs(b, 0, gso);
  unsigned done = 0;
  while (done < runs) {
    const int n = sendmmsg(b.fd, b.msgs + done, runs - done, MSG_DONTWAIT);
    if (n > 0) {
      for (unsigned k = done; k < done + unsigned(n); ++k)
        if (b.runLength[k] > 1) g_gsoSends.fetch_add(1, std::memory_order_relaxed);
      done += unsigned(n);
      continue;
    }
    const int err = n < 0 ? errno : 0;
    if (n < 0 && err == EINTR) continue;
    if (gso && b.runLength[done] > 1 && err != EAGAIN && err != ENOBUFS) {
      // The run was refused as a whole (a path MTU below its datagrams, or
      // a kernel without UDP GSO): the rest of the batch goes datagram by
      // datagram, and a kernel that cannot segment is not asked again.
      if (err == EIO || err == ENOPROTOOPT || err == EOPNOTSUPP) {
        dbg_printf(DBG_LV_INFO, "zelrtc-udp: UDP GSO refused (%d), datagrams go one by one",
                   err);
        g_gsoUsable.store(false, std::memory_order_relaxed);
      }
      gso = false;
      runs = build_runs(b, b.runStart[done], false);
      done = 0;
      continue;
    }
    // This datagram (or run) is refused (full buffer, no route, filtered):
    // it is lost as if on the wire; the rest still go.
    dbg_printf(DBG_LV_DEBUG, "zelrtc-udp: send failed: %d", err);
    ++done;
  }
  b.count = 0;
  b.destinations = 0;
  b.fd = -1;
  b.sock = static_cast<struct udp_sock*>(mem_deref(b.sock));
}
}  // namespace

uint64_t zelrtc_engine_udp_gso_sends() { return g_gsoSends.load(std::memory_order_relaxed); }

void zelrtc_engine_udp_set_gso(bool enabled) { g_gsoUsable.store(enabled, std::memory_order_relaxed); }

void zelrtc_engine_udp_batch_begin() { send_batch().active = true; }

void zelrtc_engine_udp_batch_flush() {
  if (t_batch && t_batch->count) flush_batch(*t_batch);
}

void zelrtc_engine_udp_batch_end() {
  zelrtc_engine_udp_batch_flush();
  send_batch().active = false;
}

namespace {
std::atomic<EngineUdpSendFilter> g_sendFilter{nullptr};
std::atomic<void*> g_sendFilterArg{nullptr};
}  // namespace

void zelrtc_engine_udp_set_send_filter(EngineUdpSendFilter filter, void* arg) {
  g_sendFilterArg.store(arg, std::memory_order_relaxed);
  g_sendFilter.store(filter, std::memory_order_release);
}

int zelrtc_engine_udp_send(EngineUdp* r, const struct sa* dst, const unsigned char* data,
                           unsigned int length) {
  return zelrtc_engine_udp_send2(r, dst, data, length, nullptr, 0);
}

int zelrtc_engine_udp_send2(EngineUdp* r, const struct sa* dst, const unsigned char* head,
                            unsigned int headLength, const unsigned char* payload,
                            unsigned int payloadLength) {
  return zelrtc_engine_udp_send_lent(r, dst, head, headLength, payload, payloadLength, false);
}

int zelrtc_engine_udp_send_lent(EngineUdp* r, const struct sa* dst, const unsigned char* head,
                                unsigned int headLength, const unsigned char* payload,
                                unsigned int payloadLength, bool lend) {
  if (const EngineUdpSendFilter filter = g_sendFilter.load(std::memory_order_acquire)) {
    if (r && !filter(r, dst ? dst : &r->remote, headLength + payloadLength,
                     g_sendFilterArg.load(std::memory_order_relaxed)))
      return 0;
  }
  if (!r || !r->sock) return -1;
  const unsigned length = headLength + payloadLength;
  if (length > zelrtc_engine_get_mtu_size()) {
    dbg_printf(DBG_LV_ERROR, "zelrtc-udp: Message is too long: %lu", (unsigned long)length);
    return -1;
  }
  const struct sa* to = dst ? dst : &r->remote;
  const int af = sa_af(to);
  const int fd = (af == AF_INET || af == AF_INET6) ? udp_sock_fd(r->sock, af) : -1;
  SendBatch* const batch = t_batch;
  if (batch && batch->active && fd >= 0 && length <= kSendDatagram && sa_port(to) != 0 &&
      to->len <= sizeof(struct sockaddr_storage)) {
    SendBatch& b = *batch;
    if (b.count && (b.fd != fd || b.sock != r->sock)) flush_batch(b);
    if (!b.count) {
      b.fd = fd;
      b.sock = static_cast<struct udp_sock*>(mem_ref(r->sock));
    }
    const unsigned i = b.count++;
    if (headLength) memcpy(b.data[i], head, headLength);
    const bool lent = lend && payloadLength;
    if (payloadLength && !lent) memcpy(b.data[i] + headLength, payload, payloadLength);
    const unsigned last = b.destinations - 1;
    if (!b.destinations || !same_address(b.to[last], b.toLen[last], to)) {
      memcpy(&b.to[b.destinations], &to->u.sa, to->len);
      b.toLen[b.destinations] = to->len;
      ++b.destinations;
    }
    b.dest[i] = uint16_t(b.destinations - 1);
    b.length[i] = length;
    b.iov[2 * i].iov_base = b.data[i];
    b.iov[2 * i].iov_len = lent ? headLength : length;
    b.iov[2 * i + 1].iov_base = lent ? const_cast<unsigned char*>(payload) : nullptr;
    b.iov[2 * i + 1].iov_len = lent ? payloadLength : 0;
    if (b.count == kSendBatch) flush_batch(b);
    return 0;
  }
  // Outside a batch the datagram goes at once; two pieces are joined first.
  std::vector<unsigned char> joined;
  const unsigned char* data = head;
  if (payloadLength) {
    joined.resize(length);
    if (headLength) memcpy(joined.data(), head, headLength);
    memcpy(joined.data() + headLength, payload, payloadLength);
    data = joined.data();
  }
  struct mbuf mb;
  mb.buf = const_cast<uint8_t*>(data);
  mb.size = length;
  mb.pos = 0;
  mb.end = length;
  return udp_send(r->sock, to, &mb);
}

int zelrtc_engine_udp_raise_buffers(EngineUdp* r, int sendBuffer, int receiveBuffer) {
  if (!r || !r->sock) return -1;
  const int fd = udp_sock_fd(r->sock, AF_INET);
  if (fd < 0) return -1;
  auto raise = [fd](int opt, int want) {
    int have = 0;
    socklen_t len = sizeof have;
    // The kernel reports twice what was set.
    if (getsockopt(fd, SOL_SOCKET, opt, &have, &len) == 0 && have / 2 >= want) return;
    setsockopt(fd, SOL_SOCKET, opt, &want, sizeof want);
  };
  if (sendBuffer > 0) raise(SO_SNDBUF, sendBuffer);
  if (receiveBuffer > 0) raise(SO_RCVBUF, receiveBuffer);
  return 0;
}

int zelrtc_engine_udp_enable_gro(EngineUdp* r) {
  if (!r || !r->sock) return -1;
  const int fd = udp_sock_fd(r->sock, AF_INET);
  const int one = 1;
  if (fd < 0 || setsockopt(fd, SOL_UDP, UDP_GRO, &one, sizeof one) != 0) return -1;
  r->gro = true;
  return 0;
}

void zelrtc_engine_udp_close(EngineUdp* r) {
  if (!r || !r->sock) return;
  dbg_printf(DBG_LV_INFO, "zelrtc-udp: Close the UDP connection");
  // A send batch may still hold the socket until the end of the turn: the
  // reader is taken off now, so that a read in progress stops at once and no
  // later one reaches this record.
  const int fd = udp_sock_fd(r->sock, AF_INET);
  if (fd >= 0 && fd_is_registered(fd, &udp_batch_read, r)) fd_close(fd);
  r->sock = static_cast<struct udp_sock*>(mem_deref(r->sock));
  r->gro = false;
}

int zelrtc_engine_udp_local_addr(EngineUdp* r, struct sa* out) {
  if (!r || !r->sock || !out) return -1;
  return udp_local_get(r->sock, out) ? -1 : 0;
}

}  // namespace zelrtc
