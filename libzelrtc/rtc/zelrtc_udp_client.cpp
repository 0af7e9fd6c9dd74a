/*
 * Exchanges datagrams that carry one frame each over a single engine socket. Connect fills udp_
 * with two trampolines and this object as their argument; the engine then calls back through them
 * into OnPacket, which checks the frame and hands its parts to the virtual HandleMessage. The Send
 * overloads that build a frame differ in where they build it: in the scratch pool, on the stack or
 * in the caller's own memory. They agree on the header: with a session id the frame gets an
 * extension area, without one it has none.
 */
#include "zelrtc_udp_client.h"

#include <netinet/in.h>

#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "zelrtc_config.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
void udp_recv_trampoline(const struct sa* from, const unsigned char* data, unsigned int length,
                         void* arg) {
  UdpConnection::ReceiveHandler(from, data, length, arg);
}
void udp_batch_end_trampoline(void* arg) { static_cast<UdpConnection*>(arg)->OnReadBatchEnd(); }
}  // namespace

UdpConnection::UdpConnection(const std::string& sessionId)
    : sessionId_(sessionId.substr(0, kMaxSessionId)) {
  if (sessionId.size() > kMaxSessionId)
    dbg_printf(DBG_LV_WARNING, "UdpConnection: session id of %u bytes cut to %u",
               unsigned(sessionId.size()), unsigned(kMaxSessionId));
}

UdpConnection::~UdpConnection() {
  // The derived part is already destroyed here, so the virtual GetConnID could only give the
  // base's 0, which is what the log line prints.
  zelrtc_engine_udp_close(&udp_);
  dbg_printf(DBG_LV_DEBUG, "UdpConnection: [%u] Destructor ended", 0u);
}

int UdpConnection::Connect(const std::string& localHost, unsigned short localPort,
                           const std::string& remoteHost, unsigned short remotePort) {
  dbg_printf(DBG_LV_INFO, "UdpConnection: [%u] UDP listen %s:%u, connect to %s:%u", GetConnID(),
             localHost.c_str(), unsigned(localPort), remoteHost.c_str(), unsigned(remotePort));
  // With the socket already open only the default destination changes; localHost and localPort are
  // ignored.
  if (udp_.sock) return SetEndpoint(remoteHost, remotePort);
  udp_.af = AF_INET;
  udp_.recv = udp_recv_trampoline;
  udp_.batchEnd = udp_batch_end_trampoline;
  // The engine calls back with this address, so the object has to stay where it is while the
  // socket is open.
  udp_.arg = this;
  const Config& c = Config::Instance();
  const int err = zelrtc_engine_udp_connect(
      &udp_, localHost.c_str(), localPort, remoteHost.empty() ? nullptr : remoteHost.c_str(),
      remotePort, int(c.GetUdpSocketSndBufSize()), int(c.GetUdpSocketRcvBufSize()));
  if (err) {
    dbg_printf(DBG_LV_ERROR, "UdpConnection: [%u] UDP listen %s:%u failed", GetConnID(),
               localHost.c_str(), unsigned(localPort));
    // Close is virtual, so a derived class also resets its own state when the connect fails.
    Close();
    return err;
  }
  return 0;
}

void UdpConnection::Close() { zelrtc_engine_udp_close(&udp_); }

Flow UdpConnection::FlowTo(const std::string& ip, unsigned short port) const {
  // Flow::From gets -1 as the descriptor until the socket exists. An address family still at 0
  // counts as IPv4, the one Connect sets.
  const int fd = udp_.sock ? udp_sock_fd(udp_.sock, udp_.af ? udp_.af : AF_INET) : -1;
  return Flow::From(fd, IPPROTO_UDP, ip, port);
}

void UdpConnection::HandleMessage(const struct sa* from, unsigned short type,
                                  const unsigned char*, unsigned int, const unsigned char*,
                                  unsigned int) {
  // The base only notes wake-ups: frames of type 0 from the loopback address. Other frames are
  // dropped without a word, so a derived class overrides this to receive anything.
  if (type != 0 || !from) return;
  char ip[64] = {0};
  if (sa_ntop(from, ip, sizeof ip) == 0 && strcmp(ip, "127.0.0.1") == 0)
    dbg_printf(DBG_LV_ALERT, "UdpConnection: Received UDP wakeup packet");
}

int UdpConnection::SetEndpoint(const std::string& host, unsigned short port) {
  return zelrtc_engine_udp_set_endpoint(&udp_, host.c_str(), port);
}

std::string UdpConnection::GetHost() const {
  char ip[64] = {0};
  if (!sa_isset(&udp_.remote, SA_ADDR)) return std::string();
  sa_ntop(&udp_.remote, ip, sizeof ip);
  return ip;
}

unsigned short UdpConnection::GetPort() const { return sa_port(&udp_.remote); }

int UdpConnection::GetLocalAddr(std::string& ip, unsigned short& port) {
  struct sa local;
  // On failure ip and port keep the values the caller gave them.
  if (zelrtc_engine_udp_local_addr(&udp_, &local)) return -1;
  char buf[64] = {0};
  sa_ntop(&local, buf, sizeof buf);
  ip = buf;
  port = sa_port(&local);
  return 0;
}

int UdpConnection::Send(int type, const struct sa* to) {
  const unsigned n = unsigned(sessionId_.size());
  if (n) {
    // The session item takes n + 2 bytes (tag, length, id), which leaves 6 of the n + 8 for the
    // header. An id of 128 bytes gives an extension length of 130, within its one byte.
    unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(n + 8));
    if (!buf) return -1;
    unsigned pos = 0;
    WithoutPayloadHeader(buf, pos, uint8_t(type), uint8_t(n + 2));
    ExtHelper::Write(buf, pos, kTagSessionId, sessionId_);
    return zelrtc_engine_udp_send(&udp_, to, buf, pos);
  }
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(5));
  if (!buf) return -1;
  unsigned pos = 0;
  Header(buf, pos, uint8_t(type));
  return zelrtc_engine_udp_send(&udp_, to, buf, pos);
}

int UdpConnection::Send(int type, const unsigned char* data, unsigned int length,
                        const struct sa* to) {
  const unsigned n = unsigned(sessionId_.size());
  // The bound comes before the sizes are added up: 0x7fffffff + 128 + 12 still fits 32 bits, so
  // the buffer size cannot wrap to a small number.
  if (length > 0x7fffffffu) return -1;
  if (n) {
    unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(n + length + 12));
    if (!buf) return -1;
    unsigned pos = 0;
    FullHeader(buf, pos, uint8_t(type), uint8_t(n + 2), length);
    ExtHelper::Write(buf, pos, kTagSessionId, sessionId_);
    ExtHelper::Write(buf, pos, data, length);
    return zelrtc_engine_udp_send(&udp_, to, buf, pos);
  }
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(length + 9));
  if (!buf) return -1;
  unsigned pos = 0;
  WithoutExtHeader(buf, pos, uint8_t(type), length);
  ExtHelper::Write(buf, pos, data, length);
  return zelrtc_engine_udp_send(&udp_, to, buf, pos);
}

int UdpConnection::Send(int type, const unsigned char* head, unsigned int headLength,
                        const unsigned char* data, unsigned int length, const struct sa* to,
                        bool lend) {
  const unsigned n = unsigned(sessionId_.size());
  // Added in 64 bits, as two large 32-bit lengths could wrap and pass the check below. The limit
  // on headLength is what keeps the head inside the frame array.
  const uint64_t total = uint64_t(headLength) + length;
  if (total > 0x7fffffffu || headLength > kMaxPieceHead) return -1;
  // Frame header (at most 12 bytes), the session item (n + 2) and the head.
  unsigned char frame[12 + 255 + 2 + kMaxPieceHead];
  unsigned pos = 0;
  if (n) {
    if (n + 2 > 255) return -1;
    FullHeader(frame, pos, uint8_t(type), uint8_t(n + 2), unsigned(total));
    ExtHelper::Write(frame, pos, kTagSessionId, sessionId_);
  } else {
    WithoutExtHeader(frame, pos, uint8_t(type), unsigned(total));
  }
  ExtHelper::Write(frame, pos, head, headLength);
  // The frame array ends with this call, so lend can concern data alone.
  return zelrtc_engine_udp_send_lent(&udp_, to, frame, pos, data, length, lend);
}

unsigned UdpConnection::FrameRoom(unsigned headLength) const {
  const unsigned n = unsigned(sessionId_.size());
  // These are the bytes SendInPlace writes before the payload; both must change together. With a
  // 32-byte id and a 12-byte head it is kHeaderFull + 46.
  return (n ? unsigned(kHeaderFull) + 2 + n : unsigned(kHeaderPayloadOnly)) + headLength;
}

int UdpConnection::SendInPlace(int type, const unsigned char* head, unsigned int headLength,
                               unsigned char* room, unsigned int roomLength, unsigned int length,
                               const struct sa* to, bool& placed) {
  placed = false;
  const unsigned n = unsigned(sessionId_.size());
  const uint64_t total = uint64_t(headLength) + length;
  // A refusal returns 0 with placed still false. As 0 is also a possible result of the send, the
  // caller has to look at placed to know whether the frame was built.
  if (!room || n + 2 > 255 || headLength > kMaxPieceHead || total > 0x7fffffffu ||
      roomLength != FrameRoom(headLength))
    return 0;
  unsigned pos = 0;
  if (n) {
    FullHeader(room, pos, uint8_t(type), uint8_t(n + 2), unsigned(total));
    ExtHelper::Write(room, pos, kTagSessionId, sessionId_);
  } else {
    WithoutExtHeader(room, pos, uint8_t(type), unsigned(total));
  }
  ExtHelper::Write(room, pos, head, headLength);
  // Set before the send: an error from the engine comes back with placed true, since the room has
  // been overwritten by then.
  placed = true;
  // Headers and payload lie next to each other, so they go as one lent piece with no separate
  // head.
  return zelrtc_engine_udp_send_lent(&udp_, to, nullptr, 0, room, roomLength + length, true);
}

int UdpConnection::Send(const unsigned char* frame, unsigned int length, const struct sa* to) {
  return zelrtc_engine_udp_send(&udp_, to, frame, length);
}

int UdpConnection::SendWakeup() {
  unsigned char buf[kHeaderBare];
  unsigned pos = 0;
  // Type 0 is the one the base HandleMessage looks for.
  Header(buf, pos, 0);
  return zelrtc_engine_udp_send(&udp_, nullptr, buf, pos);
}

int UdpConnection::ReceiveHandler(const struct sa* from, const unsigned char* data,
                                  unsigned int length, void* connection) {
  static_cast<UdpConnection*>(connection)->OnPacket(from, data, length);
  return 0;
}

void UdpConnection::OnPacket(const struct sa* from, const unsigned char* data,
                             unsigned int length) {
  if (length < kHeaderBare) {
    dbg_printf(DBG_LV_ERROR, "UdpConnection: [%u] Illegal packet received, packet too small",
               GetConnID());
    return;
  }
  FrameView f;
  const int r = ParseFrame(data, length, f);
  // The frame must fill the datagram exactly: two frames of 20 bytes sent together give a
  // totalSize of 20 against a length of 40 and are refused.
  bool ok = r == 1 && f.totalSize == length;
  // An extension or payload that is announced but empty makes the frame illegal, so a length of 0
  // in HandleMessage means that the part is absent.
  if (ok && f.hasExt && f.extLength == 0) ok = false;
  if (ok && f.hasPayload && f.payloadLength == 0) ok = false;
  if (!ok) {
    dbg_printf(DBG_LV_ERROR, "UdpConnection: [%u] Illegal packet received", GetConnID());
    return;
  }
  // An absent part gets a pointer to where it would start, not null, so handlers must go by the
  // length. Both pointers lead into the received datagram; a handler that wants to alter the bytes
  // works on a copy.
  const unsigned char* ext = f.ext ? f.ext : data + f.headerSize;
  const unsigned char* payload = f.payload ? f.payload : data + f.headerSize + f.extLength;
  HandleMessage(from, uint16_t(f.type), ext, f.extLength, payload, f.payloadLength);
}

}  // namespace zelrtc
