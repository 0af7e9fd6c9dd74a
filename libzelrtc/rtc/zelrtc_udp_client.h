#pragma once
// zelrtc::UdpConnection: base of every UDP socket of the library (UDP relay,
// P2P transport, NAT detector, live multicast UDP, the engine's wake-up
// socket).
//
// It binds one local socket, keeps an optional default destination (passed
// to every send; the socket is never connect()ed), sends "$ZEL" frames that
// carry the session id as item 2, and hands every received datagram that is
// exactly one well-formed frame to HandleMessage. Engine thread only, except
// SendWakeup.

#include <re.h>

#include <string>

#include "zelrtc_engine_impl.h"
#include "zelrtc_host_addresses.h"

namespace zelrtc {

class UdpConnection {
 public:
  // Session ids longer than this are cut (they travel in a one-byte length
  // inside a 254-byte extension area).
  static const size_t kMaxSessionId = 128;

  explicit UdpConnection(const std::string& sessionId);
  virtual ~UdpConnection();
  UdpConnection(const UdpConnection&) = delete;
  UdpConnection& operator=(const UdpConnection&) = delete;

  virtual int Connect(const std::string& localHost, unsigned short localPort,
                      const std::string& remoteHost, unsigned short remotePort);
  virtual void Close();
  virtual void HandleMessage(const struct sa* from, unsigned short type, const unsigned char* ext,
                             unsigned int extLength, const unsigned char* payload,
                             unsigned int payloadLength);
  virtual unsigned int GetConnID() { return 0; }
  // After the datagrams of one read of the socket were handled.
  virtual void OnReadBatchEnd() {}

  int SetEndpoint(const std::string& host, unsigned short port);
  std::string GetHost() const;
  unsigned short GetPort() const;
  int GetLocalAddr(std::string& ip, unsigned short& port);
  bool IsOpen() const { return udp_.sock != nullptr; }
  // A datagram of this socket, as it is bound and set, to ip:port (where
  // it goes is asked with it: HostAddresses). Before the socket is open,
  // from no bound address or port.
  Flow FlowTo(const std::string& ip, unsigned short port) const;
  const std::string& GetSessionId() const { return sessionId_; }

  int Send(int type, const struct sa* to);
  int Send(int type, const unsigned char* data, unsigned int length, const struct sa* to);
  // The same frame with a payload given in two pieces (a small head, at most
  // kMaxPieceHead bytes, and the rest): written once, where it is queued.
  // With lend set, inside the engine's send batch the rest is not copied
  // but read when the batch goes out (zelrtc_engine_udp_send_lent): the
  // caller keeps it unchanged until then.
  int Send(int type, const unsigned char* head, unsigned int headLength,
           const unsigned char* data, unsigned int length, const struct sa* to,
           bool lend = false);
  static constexpr unsigned kMaxPieceHead = 64;
  // Bytes in front of the payload of such a frame with a head of
  // headLength bytes (frame header, session item, head).
  unsigned FrameRoom(unsigned headLength) const;
  // The same frame built in place: room holds FrameRoom(headLength) bytes
  // free for the headers, the payload of length bytes follows it in memory.
  // The headers are written there and the whole datagram is lent to the
  // send batch (unchanged until it goes out). false in placed when room is
  // not exactly that large (nothing was sent).
  int SendInPlace(int type, const unsigned char* head, unsigned int headLength,
                  unsigned char* room, unsigned int roomLength, unsigned int length,
                  const struct sa* to, bool& placed);
  int Send(const unsigned char* frame, unsigned int length, const struct sa* to);
  // The bare type-0 frame to the default destination, built in a buffer of
  // its own (not the scratch pool): callable from any thread.
  int SendWakeup();

  static int ReceiveHandler(const struct sa* from, const unsigned char* data, unsigned int length,
                            void* connection);
  void OnPacket(const struct sa* from, const unsigned char* data, unsigned int length);

 protected:
  friend struct UdpConnectionTestAccess;
  EngineUdp udp_;
  std::string sessionId_;
};

}  // namespace zelrtc
