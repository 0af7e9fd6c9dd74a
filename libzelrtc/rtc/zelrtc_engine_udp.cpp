// UDP records over libre's udp_sock. The default destination is kept in the
// record and passed to every send: the socket is never connect()ed, so that
// answers from other addresses (NAT tests, hole punching) still arrive.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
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
// batch stops as soon as the descriptor is no longer ours.
constexpr unsigned kBatch = 32;
constexpr unsigned kDatagram = 8192;

void udp_batch_read(int flags, void* arg) {
  EngineUdp* r = static_cast<EngineUdp*>(arg);
  if (!(flags & FDF_READ) || !r->sock) return;
  const int fd = udp_sock_fd(r->sock, AF_INET);
  if (fd < 0) return;
  struct Batch {
    unsigned char data[kBatch][kDatagram];
    struct sockaddr_storage from[kBatch];
    struct iovec iov[kBatch];
    struct mmsghdr msgs[kBatch];
  };
  static thread_local std::unique_ptr<Batch> batch;  // the engine thread's, kept
  if (!batch) batch.reset(new Batch);
  Batch* b = batch.get();
  for (int round = 0; round < 8; ++round) {
    for (unsigned i = 0; i < kBatch; ++i) {
      b->iov[i].iov_base = b->data[i];
      b->iov[i].iov_len = kDatagram;
      b->msgs[i].msg_hdr = msghdr{};
      b->msgs[i].msg_hdr.msg_name = &b->from[i];
      b->msgs[i].msg_hdr.msg_namelen = sizeof b->from[i];
      b->msgs[i].msg_hdr.msg_iov = &b->iov[i];
      b->msgs[i].msg_hdr.msg_iovlen = 1;
    }
    const int n = recvmmsg(fd, b->msgs, kBatch, MSG_DONTWAIT, nullptr);
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
      if (b->msgs[i].msg_hdr.msg_flags & MSG_TRUNC) continue;
      struct sa src;
      if (sa_set_sa(&src, reinterpret_cast<const struct sockaddr*>(&b->from[i]))) continue;
      if (r->recv && b->msgs[i].msg_len) r->recv(&src, b->data[i], b->msgs[i].msg_len, r->arg);
      if (!fd_is_registered(fd, &udp_batch_read, r)) return;
    }
    if (n < int(kBatch)) return;
  }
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
namespace {
constexpr unsigned kSendBatch = 32;
constexpr unsigned kSendDatagram = 1500;

struct SendBatch {
  bool active = false;  // inside a loop turn
  unsigned count = 0;
  int fd = -1;
  struct udp_sock* sock = nullptr;  // referenced while count > 0
  unsigned char data[kSendBatch][kSendDatagram];
  struct sockaddr_storage to[kSendBatch];
  struct iovec iov[kSendBatch];
  struct mmsghdr msgs[kSendBatch];
};

SendBatch& send_batch() {
  static thread_local std::unique_ptr<SendBatch> b;  // the engine thread's, kept
  if (!b) b.reset(new SendBatch);
  return *b;
}

void flush_batch(SendBatch& b) {
  unsigned done = 0;
  while (done < b.count) {
    const int n = sendmmsg(b.fd, b.msgs + done, b.count - done, MSG_DONTWAIT);
    if (n > 0) {
      done += unsigned(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // This datagram is refused (full buffer, no route, filtered): it is lost
    // as if on the wire; the rest still go.
    dbg_printf(DBG_LV_DEBUG, "zelrtc-udp: send failed: %d", n < 0 ? errno : 0);
    ++done;
  }
  b.count = 0;
  b.fd = -1;
  b.sock = static_cast<struct udp_sock*>(mem_deref(b.sock));
}
}  // namespace

void zelrtc_engine_udp_batch_begin() { send_batch().active = true; }

void zelrtc_engine_udp_batch_flush() {
  SendBatch& b = send_batch();
  if (b.count) flush_batch(b);
}

void zelrtc_engine_udp_batch_end() {
  zelrtc_engine_udp_batch_flush();
  send_batch().active = false;
}

int zelrtc_engine_udp_send(EngineUdp* r, const struct sa* dst, const unsigned char* data,
                           unsigned int length) {
  if (!r || !r->sock) return -1;
  if (length > zelrtc_engine_get_mtu_size()) {
    dbg_printf(DBG_LV_ERROR, "zelrtc-udp: Message is too long: %lu", (unsigned long)length);
    return -1;
  }
  const struct sa* to = dst ? dst : &r->remote;
  SendBatch& b = send_batch();
  const int af = sa_af(to);
  const int fd = (af == AF_INET || af == AF_INET6) ? udp_sock_fd(r->sock, af) : -1;
  if (b.active && fd >= 0 && length <= kSendDatagram && sa_port(to) != 0 &&
      to->len <= sizeof(struct sockaddr_storage)) {
    if (b.count && (b.fd != fd || b.sock != r->sock)) flush_batch(b);
    if (!b.count) {
      b.fd = fd;
      b.sock = static_cast<struct udp_sock*>(mem_ref(r->sock));
    }
    const unsigned i = b.count++;
    memcpy(b.data[i], data, length);
    memcpy(&b.to[i], &to->u.sa, to->len);
    b.iov[i].iov_base = b.data[i];
    b.iov[i].iov_len = length;
    b.msgs[i].msg_hdr = msghdr{};
    b.msgs[i].msg_hdr.msg_name = &b.to[i];
    b.msgs[i].msg_hdr.msg_namelen = to->len;
    b.msgs[i].msg_hdr.msg_iov = &b.iov[i];
    b.msgs[i].msg_hdr.msg_iovlen = 1;
    if (b.count == kSendBatch) flush_batch(b);
    return 0;
  }
  struct mbuf mb;
  mb.buf = const_cast<uint8_t*>(data);
  mb.size = length;
  mb.pos = 0;
  mb.end = length;
  return udp_send(r->sock, dst ? dst : &r->remote, &mb);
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

void zelrtc_engine_udp_close(EngineUdp* r) {
  if (!r || !r->sock) return;
  dbg_printf(DBG_LV_INFO, "zelrtc-udp: Close the UDP connection");
  r->sock = static_cast<struct udp_sock*>(mem_deref(r->sock));
}

int zelrtc_engine_udp_local_addr(EngineUdp* r, struct sa* out) {
  if (!r || !r->sock || !out) return -1;
  return udp_local_get(r->sock, out) ? -1 : 0;
}

int zelrtc_engine_udp_get_ttl(EngineUdp* r) {
  if (!r || !r->sock) return -1;
  const int fd = udp_sock_fd(r->sock, AF_INET);
  if (fd < 0) return -1;
  int ttl = 0;
  socklen_t len = sizeof ttl;
  if (getsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, &len) != 0) return -1;
  return ttl;
}

int zelrtc_engine_udp_set_ttl(EngineUdp* r, int ttl) {
  if (!r || !r->sock) return -1;
  return udp_setsockopt(r->sock, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) ? -1 : 0;
}

}  // namespace zelrtc
