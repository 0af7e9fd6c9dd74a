#pragma once
// The engine's socket layer over libre: starting and stopping the loop on the
// engine thread, framed-socket records for TCP and UDP.
//
// Every function runs on the engine thread, except zelrtc_engine_destroy
// (any thread) and zelrtc_engine_udp_send_any_thread (the wake-up datagram).

#include <re.h>

#include <cstddef>
#include <cstdint>

namespace zelrtc {

typedef void (*EngineHandler)(void* arg);

// The engine thread's body: runs the loop until it ends. 0 when a loop was
// already running in the process (only init is called), -1 after a loop has
// ended or failed to start (start is then still called, so a waiting thread
// is released).
int zelrtc_engine_init(EngineHandler init, EngineHandler start, void* arg);
void zelrtc_engine_destroy();
// AF_INET, AF_INET6 (with an optional %zone) or EINVAL.
int zelrtc_engine_sa_family(const char* text);
unsigned int zelrtc_engine_get_mtu_size();

// ---- TCP ----------------------------------------------------------------
struct EngineTcp {
  int af = 0;
  struct sa remote {};
  struct tcp_conn* conn = nullptr;
  int (*estab)(void* arg) = nullptr;
  void (*recv)(const unsigned char* data, unsigned int length, void* arg) = nullptr;
  int (*close)(int err, void* arg) = nullptr;
  void* arg = nullptr;
  size_t txqCapacity = 0;  // libre has no getter; the value we set
  // Optional: asked once the socket is made and bound to an ephemeral port
  // of no address in particular, before it connects (where the connection
  // goes is then asked as it will go, from its own port): 0 connects, an
  // errno refuses the connect with that error.
  int (*mayConnect)(int fd, const struct sa* to, void* arg) = nullptr;
};

int zelrtc_engine_tcp_connect(EngineTcp* r, const char* host, uint16_t port, bool noDelay,
                              int sendQueueCapacity, int receiveSize);
// Sees every connect at the call, its destination resolved (tests and
// fuzzing count where a connection dials, and keep it on this host): a
// filter returning false refuses the connect (ECONNREFUSED) before any
// socket is made. Null removes the filter. Set while no engine thread dials.
typedef bool (*EngineTcpConnectFilter)(const struct sa* to, void* arg);
void zelrtc_engine_tcp_set_connect_filter(EngineTcpConnectFilter filter, void* arg);
// The send result (0 or errno). Never sends part of a buffer: when the
// connection's send queue has no room for all of it, nothing is sent and
// ENOSPC is returned with unsent = length. A buffer larger than the queue
// capacity gives EMSGSIZE.
int zelrtc_engine_tcp_send(EngineTcp* r, const unsigned char* data, unsigned int length,
                           unsigned int* unsent);
// Closes the socket without calling the close handler.
void zelrtc_engine_tcp_close(EngineTcp* r);
int zelrtc_engine_tcp_local_addr(EngineTcp* r, struct sa* out);
unsigned int zelrtc_engine_tcp_get_txq_size(EngineTcp* r);
unsigned int zelrtc_engine_tcp_get_txq_capacity(EngineTcp* r);
void zelrtc_engine_tcp_set_socket_buffer(EngineTcp* r, int sendSize, int receiveSize);

// ---- UDP ----------------------------------------------------------------
struct EngineUdp {
  int af = 0;
  struct sa local {};
  struct sa remote {};  // the default destination (never connect()ed)
  struct udp_sock* sock = nullptr;
  void (*recv)(const struct sa* src, const unsigned char* data, unsigned int length,
               void* arg) = nullptr;
  void* arg = nullptr;
  // After the datagrams of one read are handed to recv (optional).
  void (*batchEnd)(void* arg) = nullptr;
  bool gro = false;  // set by zelrtc_engine_udp_enable_gro
};

int zelrtc_engine_udp_connect(EngineUdp* r, const char* localHost, uint16_t localPort,
                              const char* remoteHost, uint16_t remotePort, int sendBuffer,
                              int receiveBuffer);
int zelrtc_engine_udp_set_endpoint(EngineUdp* r, const char* host, uint16_t port);
// Raises the socket's send and receive buffers to at least these sizes (the
// system's maximum caps them); 0 or -1.
int zelrtc_engine_udp_raise_buffers(EngineUdp* r, int sendBuffer, int receiveBuffer);
// Lets the kernel hand several same-sized datagrams of one sender over in
// one read (UDP GRO); the reader cuts them apart, so recv still sees each
// datagram alone. 0, or -1 when the kernel refuses.
int zelrtc_engine_udp_enable_gro(EngineUdp* r);
// Sends one datagram (to dst, or the default destination). Inside a loop
// turn the datagram is queued and goes out with the others of the turn in
// one sendmmsg (0 is then returned; a datagram the kernel refuses is lost
// like one lost on the wire); outside, it is sent at once with its result.
int zelrtc_engine_udp_send(EngineUdp* r, const struct sa* dst, const unsigned char* data,
                           unsigned int length);
// The same for a datagram given in two pieces (a head and a payload), which
// are joined where the datagram is queued instead of in a buffer of their own.
int zelrtc_engine_udp_send2(EngineUdp* r, const struct sa* dst, const unsigned char* head,
                            unsigned int headLength, const unsigned char* payload,
                            unsigned int payloadLength);
// The same; with lend set, a datagram queued in the turn's batch takes only
// the head in and reads the payload where it lies when the batch goes to
// the kernel (zelrtc_engine_udp_batch_flush, a full batch, another socket's
// datagram or the end of the turn): the caller keeps those bytes as they are
// until then. Outside a batch the datagram is sent at once, as without lend.
int zelrtc_engine_udp_send_lent(EngineUdp* r, const struct sa* dst, const unsigned char* head,
                                unsigned int headLength, const unsigned char* payload,
                                unsigned int payloadLength, bool lend);
// Sees every datagram at the send call, before the socket is looked at
// (tests and fuzzing count what a connection sends, and keep it on this
// host): a filter returning false swallows the datagram, which is then
// reported sent. Null removes the filter. Set while no engine thread sends.
typedef bool (*EngineUdpSendFilter)(const EngineUdp* record, const struct sa* to,
                                    unsigned int length, void* arg);
void zelrtc_engine_udp_set_send_filter(EngineUdpSendFilter filter, void* arg);
// The loop's turn: begin opens the batch, flush sends what is queued, end
// flushes and closes it (engine thread).
void zelrtc_engine_udp_batch_begin();
void zelrtc_engine_udp_batch_flush();
void zelrtc_engine_udp_batch_end();
// Runs of datagrams of a batch to one destination with one size go out as
// one UDP GSO send each; sends done that way so far (statistics, tests), and
// GSO switched off or on again (tests; a kernel refusing it switches it off).
uint64_t zelrtc_engine_udp_gso_sends();
void zelrtc_engine_udp_set_gso(bool enabled);
void zelrtc_engine_udp_close(EngineUdp* r);
int zelrtc_engine_udp_local_addr(EngineUdp* r, struct sa* out);

// Broken-link errors of the platform that the framed client treats as 22.
bool zelrtc_engine_is_broken_link(int err);

}  // namespace zelrtc
