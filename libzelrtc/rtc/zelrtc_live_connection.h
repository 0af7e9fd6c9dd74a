#pragma once
// Live multicast connections.
//
// LiveConnectionBase is the seam through which the connection manager
// reaches a multicast connection for the operations it shares with peer
// connections (stop at shut-down, sending, buffer state, feature text).
//
// zelrtc::LiveConnection is one client connection to a live server, which
// relays published streams to any number of subscribers. It holds one framed
// TCP link (it is itself a TcpClient), an optional UDP leg (UdpTransport)
// and a set of media channels (RtpStream), each published (sent) or
// subscribed (received) by this side. Everything runs on the engine thread
// except the constructor (host thread, before the manager publishes it) and
// the send-queue writers SendData / SendMediaPacket (host threads that let
// go of the manager's connection lock and write under putLock_) and
// IsBufferFull (host threads under the manager's connection lock). The queue
// is freed only under both locks.
//
// What differs from a naive client, on purpose:
//  - Unsubscribing closes the channel; the connection counts as done with
//    its last channel when none is left.
//  - Parameter-set packets are enciphered with the length-keeping payload
//    cipher (no byte is lost; payloads too short for XXTEA go in clear).
//    The key words are the Config's settings plus the server host and port:
//    this hides parameter sets from a casual look; it is not secrecy.
//  - The RTP pre-cache of packets that arrive before their channel is
//    bounded in lists and bytes and expires whether or not a channel pulls.
//  - Received frames larger than the TCP receive buffer close the link.
//  - Logged login, publish, subscribe and server answers have the token,
//    password and session id masked.

#include <re.h>

#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <thread>
#include <mutex>
#include <vector>

#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_fsm.h"
#include "zelrtc_ringbuffer.h"
#include "zelrtc_rtp_stream.h"
#include "zelrtc_tcp_client.h"

struct cJSON;

namespace zelrtc {

class LiveConnectionBase {
 public:
  virtual ~LiveConnectionBase() {}
  virtual void Stop() = 0;
  virtual int SendData(const unsigned char* data, unsigned int length, unsigned char sendClass,
                       const char* channelName) = 0;
  virtual void PrioritySending(struct mbuf* message, unsigned char sendClass,
                               const std::string& channelName) = 0;
  virtual int SendMediaPacket(const char* streamId, const unsigned char* packet,
                              unsigned int length, unsigned short headerLength,
                              unsigned short trailerLength, int frameType,
                              unsigned int timestamp) = 0;
  virtual int SendMediaPacket(const char* streamId, const unsigned char* payload,
                              unsigned int payloadLength, const unsigned char* header,
                              unsigned short headerLength, const unsigned char* trailer,
                              unsigned short trailerLength, int frameType,
                              unsigned int timestamp) = 0;
  virtual int IsBufferFull() = 0;
  virtual int UpdateFeature() = 0;
  virtual const std::string& GetServerHost() const = 0;
  virtual unsigned short GetServerPort() const = 0;

  // Host calls running outside the manager's table lock (see RtcConnection).
  void EnterHostCall() { hostCalls_.fetch_add(1); }
  void LeaveHostCall() { hostCalls_.fetch_sub(1); }
  void WaitForHostCalls() const {
    while (hostCalls_.load() != 0) std::this_thread::yield();
  }

  // A host call that queued something asks for a send pump run on the engine
  // thread, so that the entry leaves now instead of at the next loop tick.
  // True when the caller is to post that run (none is pending yet).
  bool RequestPump() { return !pumpRequested_.exchange(true); }
  // Engine thread: the posted run.
  virtual void PumpQueued() { pumpRequested_ = false; }

 protected:
  std::mutex putLock_;  // one writer of the send queue at a time
  std::atomic<bool> pumpRequested_{false};

 private:
  std::atomic<int> hostCalls_{0};
};

class UdpTransport;

// Live protocol message types.
enum LiveMessage {
  kLiveLogin = 1,
  kLiveHeartbeat = 2,
  kLiveData = 3,
  kLiveMetadata = 4,
  kLiveRtp = 6,
  kLiveNack = 7,
  kLiveTransport = 8,
  kLiveEcho = 9,
  kLiveReport = 12,
  kLiveAck = 13,
  kLiveData3 = 14,
  kLivePublish = 32,
  kLiveSubscribe = 33,
  kLiveUnpublish = 34,
  kLiveUnsubscribe = 35,
  kLiveNotify = 36,
  kLiveKeyFrame = 37,
  kLiveFeature = 38,
};

class LiveConnection : public ConnectionContext,
                       public RtpStream::StreamChannel,
                       public TcpClient::ConnectionImpl,
                       public TcpClient,
                       public LiveConnectionBase {
 public:
  // Bounds of the RTP pre-cache (beyond the per-stream packet count).
  static constexpr size_t kPreCacheMaxLists = 16;
  static constexpr size_t kPreCacheMaxBytes = 8u * 1024u * 1024u;
  // Send pump runs of one host request (PumpQueued).
  static constexpr int kPumpRunsPerRequest = 64;
  static constexpr uint64_t kPreCacheLifetimeMs = 30000;
  // Longest message name carried in an extension item.
  static constexpr size_t kMaxMessageName = 64;

  LiveConnection(unsigned int id, const std::string& host, unsigned short port,
                 const std::string& token, int keyVersion, ZELRTC_EventCb eventCb,
                 ZELRTC_DataCb dataCb, void* user, bool tcpOnly, bool useIpMapping,
                 const std::string& pendingStreamId, const std::string& pendingUser,
                 const std::string& pendingPassword);
  ~LiveConnection() override;

  // The handle the host knows this connection by (set by the manager).
  void SetHandle(void* h) { handle_ = h; }

  // Session (engine thread).
  int Start();
  void Stop() override;
  void Shutdown();
  int Redirect(const std::string& host, unsigned short port, const std::string& token,
               int keyVersion, bool tcpOnly, bool useIpMapping);
  unsigned int GetConnID() override { return connection_id; }
  Fsm* GetFsm() { return &fsm_; }
  bool IsReady() const;
  bool IsUsingTCP() const;
  bool IsUsingUDP() const;
  void NotifyEvent(int event, int code, const unsigned char* data, unsigned int length);
  void ResumeEventNotifications();
  void SetHashKeys();
  void CloseUdpTransport();
  int CrateUdpTransport();
  int Login();
  void UpdateRTT(uint32_t avg, uint32_t sample);
  void FeedFsm(unsigned int event) { ZelrtcFsm::Transit(&fsm_, event); }

  // Media channels, publish and subscribe.
  int OpenMediaChannel(const ZELRTC_MediaMetadata* record);
  int CloseMediaChannel(const std::string& streamId);
  void CloseMediaChannels();
  RtpStream* GetMediaChannel(const std::string& streamId);
  int Publish(const ZELRTC_MediaMetadata* record, const std::string& user,
              const std::string& password, const std::string& profile);
  int Unpublish(const std::string& streamId);
  int Subscribe(const std::string& streamId, const std::string& user,
                const std::string& password);
  int Unsubscribe(const std::string& streamId, bool& last);
  int UpdateFeature() override;
  void OnPublishResponse(const unsigned char* ext, unsigned int extLength,
                         const unsigned char* payload, unsigned int payloadLength);
  void OnSubscribeResponse(const unsigned char* ext, unsigned int extLength,
                           const unsigned char* payload, unsigned int payloadLength);
  void OnNotifyStreamerEvent(const unsigned char* ext, unsigned int extLength,
                             const unsigned char* payload, unsigned int payloadLength);
  void OnReqKeyFrame(const unsigned char* ext, unsigned int extLength);
  void OnRecvMediaMetadata(const ZELRTC_MediaMetadata* record);

  // Host-thread send queue (under the manager's connection lock).
  int SendData(const unsigned char* data, unsigned int length, unsigned char sendClass,
               const char* channelName) override;
  void PrioritySending(struct mbuf* message, unsigned char sendClass,
                       const std::string& channelName) override;
  int SendMediaPacket(const char* streamId, const unsigned char* packet, unsigned int length,
                      unsigned short headerLength, unsigned short trailerLength, int frameType,
                      unsigned int timestamp) override;
  int SendMediaPacket(const char* streamId, const unsigned char* payload,
                      unsigned int payloadLength, const unsigned char* header,
                      unsigned short headerLength, const unsigned char* trailer,
                      unsigned short trailerLength, int frameType,
                      unsigned int timestamp) override;
  int IsBufferFull() override;
  const std::string& GetServerHost() const override { return serverHostText_; }
  unsigned short GetServerPort() const override { return port_; }

  // Media path and transport switching (engine thread).
  int WriteableHandler();
  void PumpQueued() override;
  int SendPacket(int kind, unsigned char messageType, const std::string& name,
                 const unsigned char* data, unsigned int length, uint16_t headerLength,
                 uint16_t tailLength, uint32_t timestamp, const std::string& streamId);
  int SendFrame(unsigned char type, const std::string& streamId, const std::string& name,
                const unsigned char* payload, unsigned int length, int kind, bool encrypted);
  int SendFrameNoPayload(unsigned char type, unsigned char tag, const std::string& text,
                         uint64_t value);
  void SendRtpPacket(const std::string& streamId, const unsigned char* packet, int length,
                     int retransmitted, bool encrypted);
  void SendRtpFeedback(int kind, const std::string& streamId, const unsigned char* data,
                       int length, int payloadType);
  void SendRtpReport(const std::string& streamId, const std::string& text);
  void ReportStatistics(RtpStream* channel);
  void StatPerSecond(uint64_t now);
  void OnRecvMulticastData(const unsigned char* ext, unsigned int extLength,
                           const unsigned char* payload, unsigned int payloadLength);
  void OnRecvRtpPacket(const unsigned char* ext, unsigned int extLength,
                       const unsigned char* payload, unsigned int payloadLength);
  void OnRecvRtpFeedback(int kind, const unsigned char* ext, unsigned int extLength,
                         const unsigned char* payload, unsigned int payloadLength);
  void OnRecvRtpReport(const unsigned char* ext, unsigned int extLength,
                       const unsigned char* payload, unsigned int payloadLength);
  void RecvRtpPacket(const std::string& streamId, const unsigned char* packet,
                     unsigned int length, uint8_t retransmitted);
  int HandleRtpPacket(const std::string& streamId, const unsigned char* packet,
                      unsigned int length, uint8_t retransmitted, int noReplay);
  void PutRtpCache(const std::string& streamId, const unsigned char* packet, unsigned int length,
                   uint8_t retransmitted);
  void GetRtpCache(const std::string& streamId, uint32_t ssrc);
  void CleanExpiredRtpCache(uint64_t now);
  int ChangeTransport(const std::string& protocol);
  int SetMediaTransport(int tcp);
  void MaybeChangeUdpTransport();
  void CheckStreamHealth();
  void ResetUdpTransport();
  void OnTransportChaned(const unsigned char* payload, unsigned int length);
  void CheckUdpLeg();
  // Deciphers a received parameter-set packet in place (item 10 set); false
  // when it must be dropped.
  bool DecryptRtp(std::vector<unsigned char>& packet);

  // ConnectionContext and StreamChannel.
  bool EnableRtpCache() override;
  void NotifyReceiveData(const unsigned char* data, uint32_t length, int type,
                         const char* streamId) override;
  void FeedbackQoS() override;
  void RtpPacket(const std::string& streamId, const unsigned char* packet, int length,
                 uint32_t timestamp, int retransmitted, bool parameterSet) override;
  void RtpFeedback(int kind, const std::string& streamId, const unsigned char* message,
                   int length, int payloadType) override;

  // TcpClient::ConnectionImpl and TcpClient.
  int OnReconnectThreshold(int reason) override;
  int OnConnectFailed(const std::string& ip, unsigned short port, int error) override;
  bool UseIpMapping() override { return useIpMapping_; }
  int PreConnect() override;
  void OnTcpConnectionEstablished() override;
  void OnTcpConnectionClosed() override;
  void OnTcpSendHeartbeat(unsigned char forced) override;
  void OnTcpConnectionTimeout() override;
  int OnTcpConnectionPacketReceived(unsigned short type, const unsigned char* ext,
                                    unsigned int extLength, const unsigned char* payload,
                                    unsigned int payloadLength) override;
  int OnHandshake(const unsigned char* payload, unsigned int length);
  void OnHeartbeat(const unsigned char* ext, unsigned int extLength);

  // State functions.
  static void InitState(unsigned int event, void* self);
  static void TcpState(unsigned int event, void* self);
  static void UdpState(unsigned int event, void* self);
  static void ShutdownState(unsigned int event, void* self);
  static void EventLoopHandler(void* arg);
  static void OnCheckStreamHealth(void* arg);

  // Its last channel was unsubscribed and a close is queued; a subscribe or
  // publish before that close runs takes the wish back. The host's thread
  // takes it back too, when it hands the connection out for a new stream
  // (the subscribe it queues may run after the close).
  void WantIdleClose() { idleCloseWanted_ = true; }
  void TakeBackIdleClose() { idleCloseWanted_ = false; }
  bool IdleCloseWanted() const { return idleCloseWanted_; }

  // Read access (the UDP leg, tests).
  bool TcpSelected() const { return tcpSelected_; }
  bool EncryptionAgreed() const { return encryptionAgreed_; }
  size_t PreCacheLists() const { return preCache_.size(); }

 private:
  friend class UdpTransport;
  friend struct LiveConnectionTestAccess;
  struct CachedRtp {
    std::vector<unsigned char> packet;
    uint8_t retransmitted;
    uint64_t time_ms;
  };
  // Reads a stream answer (publish, subscribe, streamer notice): its stream
  // id, the log line, its text and error code. Returns the parsed text (the
  // caller deletes it) when the code is a success of the kind's category.
  // Otherwise reports the failure as the kind's event with the stream id
  // (category:0x12 when the text does not parse, category:0x06 when it has
  // no error code, else the code itself) and returns null; null and no event
  // for an answer without a stream id part or payload.
  struct StreamAnswerKind;
  cJSON* ReadStreamAnswer(const unsigned char* ext, unsigned int extLength,
                          const unsigned char* payload, unsigned int payloadLength,
                          const StreamAnswerKind& kind, std::string& id, int& code);
  int AddExtLen(unsigned char type, int kind, bool encrypted) const;
  void AddExtData(unsigned char* buf, unsigned int& pos, unsigned char type, int kind,
                  bool encrypted) const;
  // Frees the send queue (when onlyWhenIdle, only with nothing left to read);
  // engine thread.
  void ReleaseSendQueue(bool onlyWhenIdle = false);
  void DropPreCache();
  std::string ServerAddressText(size_t maxLength) const;

  void* handle_ = nullptr;
  std::string serverHostText_;
  std::string token_;
  int keyVersion_;
  bool tcpOnly_;
  bool useIpMapping_;
  std::string pendingStreamId_, pendingUser_, pendingPassword_;
  std::string sessionId_;
  std::string udpHost_;
  unsigned short udpPort_ = 0;
  UdpTransport* udp_ = nullptr;
  Fsm fsm_;
  bool encryptionAgreed_ = false;
  std::atomic<bool> idleCloseWanted_{false};
  bool tcpSelected_ = false;
  bool udpFallbackPending_ = false;
  bool tokenExpired_ = false;
  bool readyNotified_ = false;
  bool closedNotified_ = false;
  bool disconnectedNotified_ = false;
  bool openTimedOut_ = false;
  uint8_t progress_ = 0;
  uint64_t createdAt_;
  uint64_t lastSecondTick_;
  uint64_t lastReport_;
  uint64_t emptySince_ = 0;
  RingBuffer ring_;
  std::atomic<uint8_t> fullCount_{0};
  std::atomic<int> sendError_{0};
  std::map<std::string, RtpStream*> channels_;
  std::map<std::string, std::list<CachedRtp>> preCache_;
  size_t preCacheBytes_ = 0;
  ZELRTC_EventCb eventCb_;
  ZELRTC_DataCb dataCb_;
  void* user_;
  std::deque<uint32_t> tcpRttWindow_;
  uint64_t tcpRttSum_ = 0;
  uint32_t tcpAvgRtt_ = 0;
  uint32_t payloadKey_[4] = {0, 0, 0, 0};
  tmr loopTimer_{};
  tmr healthTimer_{};
};

// A copy of a JSON text with the values of the given keys replaced by "***",
// for logs.
std::string MaskJsonValues(const std::string& json, std::initializer_list<const char*> keys);

}  // namespace zelrtc
