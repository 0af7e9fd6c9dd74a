// TCP records over libre's tcp_conn.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>

#include "dbg.h"
#include "zelrtc_engine_impl.h"

namespace zelrtc {

namespace {

void estab_handler(void* arg) {
  EngineTcp* r = static_cast<EngineTcp*>(arg);
  if (r->estab) r->estab(r->arg);
}

void recv_handler(struct mbuf* mb, void* arg) {
  EngineTcp* r = static_cast<EngineTcp*>(arg);
  const size_t left = mbuf_get_left(mb);
  if (!left || !r->recv) return;
  r->recv(mbuf_buf(mb), unsigned(left), r->arg);
}

void close_handler(int err, void* arg) {
  EngineTcp* r = static_cast<EngineTcp*>(arg);
  // The connection is released and conn nulled before close runs, so the handler finds a record
  // already without a connection. Nothing here touches r after that call.
  r->conn = static_cast<struct tcp_conn*>(mem_deref(r->conn));
  if (r->close) r->close(err, r->arg);
}

std::atomic<EngineTcpConnectFilter> g_connectFilter{nullptr};
std::atomic<void*> g_connectFilterArg{nullptr};

}  // namespace

void zelrtc_engine_tcp_set_connect_filter(EngineTcpConnectFilter filter, void* arg) {
  // The argument is stored first and the filter released after it: a dial that loads the new
  // filter with acquire also sees the argument that belongs to it.
  g_connectFilterArg.store(arg, std::memory_order_relaxed);
  g_connectFilter.store(filter, std::memory_order_release);
}

// Replaces any connection the record still has. Apart from a null record, a failure is reported
// twice: through the close handler, before this returns, and as the result.
int zelrtc_engine_tcp_connect(EngineTcp* r, const char* host, uint16_t port, bool noDelay,
                              int sendQueueCapacity, int receiveSize) {
  int err = 0;
  if (!r) return EINVAL;
  if (r->conn) {
    // The handlers come off before the reference is dropped, so the old connection can no longer
    // call into a record that is about to carry a new one.
    tcp_set_handlers(r->conn, nullptr, nullptr, nullptr, nullptr);
    r->conn = static_cast<struct tcp_conn*>(mem_deref(r->conn));
  }
  sa_init(&r->remote, r->af ? r->af : AF_INET);
  err = sa_set_str(&r->remote, host ? host : "", port);
  if (err) {
    dbg_printf(DBG_LV_ERROR, "zelrtc-tcp: sa_set_str failed %s:%u, error:%d", host ? host : "",
               unsigned(port), err);
    goto fail;
  }
  if (EngineTcpConnectFilter f = g_connectFilter.load(std::memory_order_acquire)) {
    if (!f(&r->remote, g_connectFilterArg.load(std::memory_order_relaxed))) {
      err = ECONNREFUSED;
      goto fail;
    }
  }
  // tcp_connect would make the socket and dial in one step; taking the steps singly gives
  // mayConnect a bound descriptor to judge. The first error skips the remaining steps and goes to
  // fail, which frees the connection made here.
  if (r->mayConnect) {
    err = tcp_conn_alloc(&r->conn, &r->remote, estab_handler, recv_handler, close_handler, r);
    struct sa any;
    sa_init(&any, sa_af(&r->remote));
    if (!err) err = tcp_conn_bind(r->conn, &any);
    if (!err) err = r->mayConnect(tcp_conn_fd(r->conn), &r->remote, r->arg);
    if (!err) err = tcp_conn_connect(r->conn, &r->remote);
  } else {
    err = tcp_connect(&r->conn, &r->remote, estab_handler, recv_handler, close_handler, r);
  }
  if (err) {
    dbg_printf(DBG_LV_ERROR, "zelrtc-tcp: Failed to connect to server %s:%u, error:%d", host,
               unsigned(port), err);
    goto fail;
  }
  if (noDelay) {
    const int fd = tcp_conn_fd(r->conn);
    if (fd >= 0) {
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
  }
  // Set on every connect, since a reused record still holds the capacity of its previous
  // connection.
  r->txqCapacity = 524288;  // libre's default
  if (sendQueueCapacity > 0) {
    tcp_conn_txqsz_set(r->conn, size_t(sendQueueCapacity));
    r->txqCapacity = size_t(sendQueueCapacity);
  }
  if (receiveSize > 0) tcp_conn_rxsz_set(r->conn, size_t(receiveSize));
  return 0;

fail:
  if (r->conn) {
    tcp_set_handlers(r->conn, nullptr, nullptr, nullptr, nullptr);
    r->conn = static_cast<struct tcp_conn*>(mem_deref(r->conn));
  }
  if (r->close) r->close(err, r->arg);
  return err;
}

int zelrtc_engine_tcp_send(EngineTcp* r, const unsigned char* data, unsigned int length,
                           unsigned int* unsent) {
  // Preset to the full length, so that the early error returns below report the whole buffer as
  // unsent.
  if (unsent) *unsent = length;
  if (!r || !r->conn) return -1;
  if (length == 0) {
    if (unsent) *unsent = 0;
    return 0;
  }
  // libre queues the unsent rest of a partial send only when it fits and
  // otherwise reports the whole buffer as unsent although part of it went
  // out; checking the room first keeps a frame whole on the wire.
  const size_t cap = r->txqCapacity;
  if (cap && length > cap) return EMSGSIZE;
  // Exactly filling the queue is allowed: with a capacity of 524288 and 524000 bytes queued, 288
  // more pass and 300 give ENOSPC. A capacity of 0 skips both checks.
  if (cap && tcp_conn_txqsz(r->conn) + length > cap) return ENOSPC;
  struct mbuf mb;
  mb.buf = const_cast<uint8_t*>(data);
  mb.size = length;
  mb.pos = 0;
  mb.end = length;
  const int err = tcp_send(r->conn, &mb);
  if (unsent) *unsent = mb.end > mb.pos ? unsigned(mb.end - mb.pos) : 0;
  // Bytes libre has queued count as sent, so success reports 0 wherever pos was left.
  if (!err && unsent) *unsent = 0;
  return err;
}

void zelrtc_engine_tcp_close(EngineTcp* r) {
  if (!r || !r->conn) return;
  dbg_printf(DBG_LV_INFO, "zelrtc-tcp: Close the TCP connection");
  tcp_set_handlers(r->conn, nullptr, nullptr, nullptr, nullptr);
  r->conn = static_cast<struct tcp_conn*>(mem_deref(r->conn));
}

int zelrtc_engine_tcp_local_addr(EngineTcp* r, struct sa* out) {
  if (!r || !r->conn || !out) return -1;
  return tcp_conn_local_get(r->conn, out) ? -1 : 0;
}

unsigned int zelrtc_engine_tcp_get_txq_size(EngineTcp* r) {
  return r && r->conn ? unsigned(tcp_conn_txqsz(r->conn)) : 0;
}

// The record keeps txqCapacity after a close, but without a connection 0 is reported.
unsigned int zelrtc_engine_tcp_get_txq_capacity(EngineTcp* r) {
  return r && r->conn ? unsigned(r->txqCapacity) : 0;
}

// These are the kernel's buffers; libre's send queue and txqCapacity are separate and stay
// unchanged.
void zelrtc_engine_tcp_set_socket_buffer(EngineTcp* r, int sendSize, int receiveSize) {
  if (!r || !r->conn) return;
  const int fd = tcp_conn_fd(r->conn);
  if (fd < 0) return;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendSize, sizeof sendSize);
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveSize, sizeof receiveSize);
}

}  // namespace zelrtc
