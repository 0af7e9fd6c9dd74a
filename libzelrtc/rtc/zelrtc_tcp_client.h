#pragma once
// zelrtc::TcpClient: base of every long-lived framed TCP link (relay, live
// multicast, device links).
//
// It owns one TCP connection made through the engine's socket layer, cuts
// "$ZEL" frames out of the byte stream and hands each to the subclass, sends
// framed messages (optionally keeping unsent frames in a retransmission
// queue), sends heartbeats, notices a silent server and reconnects with a
// growing delay. Engine thread only; no locks.
//
// Differences from a naive client, on purpose:
//  - Host names are resolved off the engine thread (AsyncResolver): Connect
//    and SetEndpoint with a name return 0 at once and go on when the answer
//    arrives (a name that does not resolve reports reason 6 to the owner).
//  - A frame is never sent in part: a send the socket queue cannot take as a
//    whole is refused (16) or queued whole for retransmission (0: it goes,
//    the caller must not send it again); a hard send error closes the link
//    instead of skipping bytes.
//  - With retransmission on, a frame larger than the socket queue's capacity
//    is queued whole and handed to the socket queue in pieces as room frees
//    up; nothing else enters the stream until its last byte went, so the
//    peer reads the same frame as from one send. The queue's byte bound
//    keeps later frames out while it is full, but an empty queue takes one
//    frame of any size (its bytes exist already; the frame builders bound
//    it), so no frame is refused for ever.
//  - An announced frame larger than MaxFrameSize() closes the link.
//  - A connect that fails at once returns to Idle and schedules a reconnect
//    through the connection-lost sequence.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tmr.h"
#include "zelrtc_engine_impl.h"
#include "zelrtc_host_addresses.h"

namespace zelrtc {

enum TcpClientState { Idle = 0, Connecting = 1, Connected = 2, Ready = 3, Destroying = 4 };

struct RetransmissionPacket {
  explicit RetransmissionPacket(const unsigned char* d, unsigned int n);
  // Takes the bytes over (no copy); bytes is left empty.
  explicit RetransmissionPacket(std::vector<unsigned char>& bytes);
  ~RetransmissionPacket();
  RetransmissionPacket(const RetransmissionPacket&) = delete;
  RetransmissionPacket& operator=(const RetransmissionPacket&) = delete;
  std::vector<unsigned char> storage;
  unsigned char* data;
  unsigned char* cursor;
  unsigned int size;
  unsigned int remaining;
};

class TcpClient {
 public:
  class ConnectionImpl {
   public:
    virtual ~ConnectionImpl() {}
    // 4: the reconnect delay reached its threshold (non-zero stops
    // reconnecting); 6: the endpoint cannot be used (bad address or name).
    virtual int OnReconnectThreshold(int reason) { return 0; }
    virtual int OnConnectFailed(const std::string& ip, unsigned short port, int error) {
      return 0;
    }
  };

  static const uint32_t kDefaultMaxFrame = 4u * 1024u * 1024u;

  TcpClient(ConnectionImpl* impl, const std::string& host, unsigned short port,
            unsigned long long heartbeatInterval, unsigned int bufferSize);
  virtual ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  virtual int PreConnect() { return 0; }
  virtual unsigned int GetConnID() { return 0; }
  virtual bool UseIpMapping() { return false; }
  // Whether the link may dial ip, the address it is about to connect to (a
  // name resolved, a hint or mapping applied). Asked at every connect: a
  // refused address is not dialled, reported to the owner (OnConnectFailed,
  // EACCES) and not tried again; one to dial later is not dialled now (where
  // it would go is not known yet): the connect fails as a lost connection
  // (OnConnectFailed, EAGAIN) and the next reconnect asks again.
  enum class Dial { kYes, kRefused, kLater };
  virtual Dial MayDial(const std::string& ip) { return Dial::kYes; }
  // Where MaysConnectBeRefused, the same asked again of the connection as
  // it will go, once its socket is bound to its own port (flow: TCP from
  // that port to the address dialled), with the same outcomes; elsewhere the
  // socket connects unbound, its port picked as it connects.
  virtual bool MayConnectBeRefused() { return false; }
  virtual Dial MayConnect(const Flow& flow) { return Dial::kYes; }
  // The address the link dials is known (a literal, a hint) and refused.
  bool DialRefused() { return !needResolve_ && MayDial(ip_) == Dial::kRefused; }
  virtual void OnTcpConnectionEstablished() = 0;
  virtual void OnTcpConnectionClosed() = 0;
  virtual void OnTcpSendHeartbeat(unsigned char forced) = 0;
  virtual void OnTcpConnectionTimeout() = 0;
  virtual int OnTcpConnectionPacketReceived(unsigned short type, const unsigned char* ext,
                                            unsigned int extLength, const unsigned char* payload,
                                            unsigned int payloadLength) = 0;

  int SetEndpoint(const std::string& host, unsigned short port, bool noDelay, bool update,
                  unsigned long long heartbeatInterval);
  int Connect(bool noDelay);
  void Reconnect(bool now);
  void Close(int notify);

  int Send(int type);
  int Send(int type, const unsigned char* data, unsigned int length);
  int Send(const unsigned char* frame, unsigned int length);
  // The same, taking the frame's bytes over when it has to be queued (no
  // copy); frame is left empty or as it was.
  int Send(std::vector<unsigned char>& frame);
  // Where to build a frame of total bytes: the scratch pool, or for a frame
  // above the pool's maximum (a large data message) own, which SendBuilt
  // then hands to the retransmission queue without a copy. Null when out of
  // memory.
  static unsigned char* FrameBuffer(unsigned int total, std::vector<unsigned char>& own);
  // Sends the first length bytes of a frame built in FrameBuffer.
  int SendBuilt(const unsigned char* buf, unsigned int length, std::vector<unsigned char>& own);
  int DoSend(const unsigned char* data, unsigned int length, unsigned int& unsent);

  void PushRetransmissionQueue(const unsigned char* data, unsigned int length);
  void PushRetransmissionQueue(std::vector<unsigned char>& frame);
  void ClearRetransmissionQueue();
  void OnRetransmit();
  void EnableRestransmit(bool on) { retransmitEnabled_ = on; }
  bool IsSendBufferFull(unsigned int length);
  void KeepAlive() { OnTcpSendHeartbeat(1); }
  void SetHeartbeatInterval(unsigned long long ms);
  void SetDelayBackoffStrategy(unsigned long long step, unsigned long long threshold);
  void MapBGPToCarrierIP(std::string& ip);
  int GetLocalAddr(std::string& ip, unsigned short& port);
  void Reset();

  // Receiving: one chunk of the byte stream (the engine's receive handler).
  void OnPacket(const unsigned char* data, unsigned int length);

  void SetMaxFrameSize(uint32_t bytes) { maxFrame_ = bytes; }

  TcpClientState GetState() const { return state_; }
  // Dials ip (an address literal) for the host name instead of resolving
  // it; nothing else learns of it. Before the first connect.
  void UseAddressHint(const std::string& ip);
  const std::string& GetIp() const { return ip_; }
  const std::string& GetHostName() const { return host_; }
  unsigned short GetPortNumber() const { return port_; }
  size_t RetransmissionQueueSize() const { return retransmitQueue_.size(); }
  uint64_t RetransmissionQueueBytes() const { return retransmitBytes_; }
  // Unsent frames kept for retransmission at most; beyond, Send refuses (16)
  // (except for a frame that meets an empty queue).
  static constexpr uint64_t kMaxRetransmissionBytes = 8ull * 1024 * 1024;
  unsigned long long GetHeartbeatInterval() const { return heartbeatInterval_; }
  unsigned long long GetHeartbeatTimeout() const { return heartbeatTimeout_; }
  unsigned long long GetReconnectThreshold() const { return reconnectThreshold_; }
  unsigned long long GetReconnectStep() const { return reconnectStep_; }
  bool ReconnectPending() const { return tmr_is_pending(&reconnectTimer_) == 1; }
  uint32_t BufferCapacity() const { return uint32_t(buffer_.size()); }

  // Engine and timer callbacks.
  static int EstablishedHandler(void* arg);
  static void ReceiveHandler(const unsigned char* data, unsigned int length, void* arg);
  static int CloseHandler(int error, void* arg);
  static int MayConnectHandler(int fd, const struct sa* to, void* arg);
  static void ConnectTimeout(void* arg);
  static void HandshakeTimeout(void* arg);
  static void HeartbeatHandler(void* arg);
  static void ReconnectHandler(void* arg);
  static void RetransmissionHandler(void* arg);

 protected:
  void ConnectionLost();
  void OnTimer();
  int SendFrame(const unsigned char* frame, unsigned int length,
                std::vector<unsigned char>* owned);
  int DoConnect();
  // A connect MayDial or MayConnect did not let go: -1.
  int NotDialled(Dial dial);
  void CloseEngine();
  void CancelResolution();
  void ApplyEndpoint(const std::string& resolved);
  static void OnResolved(uint64_t id, bool ok, const std::string& v4, const std::string& v6,
                         void* arg);

  ConnectionImpl* impl_;
  EngineTcp tcp_;
  Dial connectVerdict_ = Dial::kYes;  // MayConnect's, of the connect under way
  tmr connectTimer_{}, handshakeTimer_{}, heartbeatTimer_{}, reconnectTimer_{}, retransmitTimer_{};
  std::string host_;
  std::string ip_;
  unsigned short port_;
  unsigned long long heartbeatInterval_;
  unsigned long long heartbeatTimeout_;
  uint16_t failCount_ = 0;
  uint32_t readOffset_ = 0;
  uint32_t initialCapacity_;
  uint32_t bufferFill_ = 0;
  std::vector<unsigned char> buffer_;
  uint64_t lastHeartbeatSent_ = 0;
  uint64_t lastReceived_ = 0;
  unsigned long long reconnectBase_ = 1000;
  unsigned long long reconnectStep_ = 1000;
  unsigned long long reconnectThreshold_ = 10000;
  unsigned long long reconnectDelay_ = 0;
  bool noDelay_ = false;
  bool retransmitEnabled_ = false;
  bool reconnectEnabled_ = true;
  TcpClientState state_ = Idle;
  std::deque<RetransmissionPacket*> retransmitQueue_;
  uint64_t retransmitBytes_ = 0;
  uint32_t maxFrame_ = kDefaultMaxFrame;

  // Name resolution in flight.
  enum ResolveFor { kResolveNone, kResolveConnect, kResolveEndpoint };
  uint64_t resolveId_ = 0;
  ResolveFor resolveFor_ = kResolveNone;
  bool needResolve_ = false;
  struct PendingEndpoint {
    std::string host;
    unsigned short port = 0;
    bool noDelay = false;
    bool update = false;
    unsigned long long heartbeat = 0;
  } pendingEndpoint_;
  bool connectInProgress_ = false;
  int connectError_ = 0;
};

}  // namespace zelrtc
