#pragma once
// zelrtc::RtcConnection: one peer connection.
//
// It owns the legs that may carry the connection's traffic (relay
// connections with their UDP legs, at most one P2P connection with its
// transports and reliable sender and receiver), its media channels and the
// send queue the host fills, and it decides which leg carries traffic:
// InitState, RelayState (a relay login), P2PState (a punched tunnel) and
// ShutdownState. Events reach the host through the event callback, data,
// channel announcements and statistics through the data callback.
//
// Files: zelrtc_rtc_connection.cpp (life cycle, offer and answer),
// zelrtc_rtc_connection_relay.cpp (relay selection, watchdog, transport
// switching), zelrtc_rtc_connection_media.cpp (channels, sending, RTP
// pre-cache, statistics).
//
// Choices of this implementation:
//  - An item is taken out of the send queue only when a leg can carry it;
//    data sent ahead of the queue (send class above 1) wait in a small queue
//    of their own until a leg takes them, so nothing the host was told was
//    sent is dropped silently (an item that still finds no leg when the
//    connection closes is logged with its size).
//  - Media are never held behind reliable data: while the P2P reliable
//    sender has a message in flight, further data wait in a short hold
//    queue (SendData answers 16 once it is full) and media go on.
//  - GetActiveRelay and IsPNP, asked from host threads, read a snapshot that
//    the engine thread keeps up to date.
//
// Engine thread, except the calling-side constructor (host thread) and the
// send-queue writers (host threads under the manager's connection lock).

#include <atomic>
#include <thread>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_fsm.h"
#include "zelrtc_ringbuffer.h"
#include "zelrtc_rtc_channel.h"
#include "zelrtc_rtp_stream.h"
#include "zelrtc_tcp_client.h"

struct mbuf;

namespace zelrtc {

class RelayConnection;
class P2PConnection;
class P2PTransport;
class SignalingExchange;

struct RtpCache {
  std::vector<unsigned char> packet;
  uint64_t timestamp = 0;
  unsigned char retransmit = 0;
};

class RtcConnection : public RtpStream::StreamChannel,
                      public TcpClient::ConnectionImpl,
                      public ConnectionContext {
 public:
  // Calling side (user role 1).
  RtcConnection(unsigned int id, int networkMode, int remoteNetworkOperator, const char* peerId,
                const char* gatewayId, ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                const char* relayList, const char* relayToken, int keyIndex, void* user,
                const ZELRTC_MediaMetadata* metadata, int count, bool connectRelaysWithOffer,
                bool alwaysTcpRelay, bool ispMappingRelay);
  // Called side (user role 0).
  RtcConnection(unsigned int id, ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb, void* user,
                const ZELRTC_MediaMetadata* metadata, int count);
  ~RtcConnection() override;
  RtcConnection(const RtcConnection&) = delete;
  RtcConnection& operator=(const RtcConnection&) = delete;

  // The handle the manager gave this connection (set right after creation).
  void SetHandle(void* h) { handle_ = h; }

  // ---- life cycle, offer and answer --------------------------------------
  int Init();
  int Start(bool relayOnly);
  // An offer or answer of the peer: 0 taken, 1 a repeated answer (nothing
  // changes), -1 refused.
  int IncomingCall(const std::string& type, const std::string& sdp,
                   std::vector<RelayNode>* relays);
  int SendOfferWithSDP(SignalingExchange* exchange, const std::string& sdp);
  int ConnectPeerWithoutSDP();
  int AnswerPeerWithoutSDP();
  int DirectlyThroughRelay();
  int NoP2P();
  int MaybeRestartP2P(bool delayed);
  int AddCandidates(const std::string& json);
  int AttachTransport(P2PTransport* t);
  void Shutdown();
  void Stop();
  void NotifyEvent(int event, int value, const unsigned char* data, unsigned int length);
  void PostFsmEvent(unsigned int event) { ZelrtcFsm::Transit(&fsm_, event); }
  void CloseP2PConnections();

  // ---- identity and peer facts -------------------------------------------
  unsigned int GetConnectionId() const { return id_; }
  Fsm* GetFsm() { return &fsm_; }
  int GetUserRole() const { return role_; }
  int GetNetworkMode() const { return networkMode_; }
  void SetNetworkMode(int m) { networkMode_ = m; }
  const std::string& GetPeerId() const { return peerId_; }
  const std::string& GetUsrRouting() const { return routing_; }
  const std::string& GetCallerRelayId() const { return callerRelayId_; }
  const std::string& GetCalledRelayId() const { return calledRelayId_; }
  const std::string& GetRelayLocalId() const { return role_ == 1 ? callerRelayId_ : calledRelayId_; }
  const std::string& GetRelayPeerId() const { return role_ == 1 ? calledRelayId_ : callerRelayId_; }
  int GetPeerNatType() const { return peerNat_.load(); }
  int SetPeerId(const std::string& id);
  void SetUsrRouting(const std::string& routing);
  int SetEndpointInfo(const std::string& caller, const std::string& called);
  int SetRelayAuthInfo(const std::string& token, int keyIndex);
  void SetPeerNetworkOperator(int op);
  int GetRemoteNetworkOperator() const { return remoteNetworkOperator_; }
  void SetPeerNatType(int type);
  void SetDisableReliableTransport();
  void SetEnableEncryptStream();
  void SetAlwaysUseTcpTransport();
  void SetDisableP2P();
  void SetPrivateNetworkPeeringFlag(bool on);
  void SetPeerOnline() { peerOnline_ = true; }
  void EnableDelayRestartP2P() { delayedP2PRestart_ = true; }
  void StopP2PRetry() { p2pRetryStopped_ = true; }
  bool IsAssignRelay() const { return !assignedRelayList_.empty(); }
  bool IsUsingP2P() const;
  int IsPNP() const { return pnpSnapshot_.load(); }
  void UpdatePnpSnapshot(bool on) { pnpSnapshot_ = on ? 1 : 0; }
  // The bytes in front of a reliable segment's payload in a datagram of the
  // active P2P transport (0: none). A large message is copied into the send
  // queue with that much room before each payload, so that the sender can
  // put the headers there and hand a run of datagrams to the kernel as one
  // piece of memory. A hint: a message whose room no longer fits goes out
  // in two pieces a datagram, as any other.
  void UpdateReliableRoom(unsigned room) { reliableRoom_ = room; }
  bool IsMediaFrame(int kind) const { return unsigned(kind) < 5u; }
  bool EnableRtpCache() override;
  bool EnableReliableTransport() const { return reliableTransport_; }
  bool EnableEncryptStream() const { return peerEncryption_; }
  bool EnableAlwaysUseTcpRelay() const { return alwaysTcpRelay_; }
  bool PeerAlwaysUseTcpTransport() const { return peerAlwaysTcp_; }
  bool UseIspMappingRelay() const { return ispMappingRelay_; }
  bool HasBgpRelay() const { return hasBgpRelay_; }
  bool IsPeerOnline() const { return peerOnline_; }
  P2PConnection* GetP2PConnection() const { return p2p_; }
  const std::vector<RelayNode>& GetRelayList() const { return relayNodes_; }
  const std::vector<RelayNode>& GetRelayNodes() const { return relayNodes_; }
  const std::vector<RelayConnection*>& RelayConnections() const { return relays_; }
  const uint32_t* GetPayloadKey() const { return payloadKey_; }
  // Host threads: the active relay as the engine last saw it.
  bool GetActiveRelay(std::string& host, unsigned short& port, int& network) const;

  // ---- relays --------------------------------------------------------------
  // Where a relay list comes from. The host's own relays (the ZELRTC_ConnectPeer
  // list, property 4, ZELRTC_UpdateRelayServers, the signalling service's
  // configuration) are dialled as they are; an answer's are held to the
  // relays this side offered (they are ours); a relay the peer names (its
  // offer, its TURN message, a relay change of its own) is dialled only where
  // a P2P check may go (P2PConnection::Judge, as the link connects).
  enum class RelayOrigin { kOwn, kAnswer, kPeer };
  // Connects the relays of a list (at most the limit's first nodes, none
  // already known or connected; from an answer, only relays this side
  // offered; from the peer, none this host may not dial).
  void CreateRelayConnections(std::vector<RelayNode>* nodes, RelayOrigin origin);
  bool WasOffered(const RelayNode& node) const;
  // The first answer is taken (IncomingCall); a repeated one changes nothing.
  bool Answered() const { return answered_; }
  // Relay connections held (tests).
  size_t RelayConnectionCount() const { return relays_.size(); }
  void SetOfferedRelaysForTests(const std::vector<RelayNode>& nodes) { offeredRelays_ = nodes; }
  // Both connect unless the address the link would dial is known already and
  // may not be dialled (a relay the peer named): false / null then, and the
  // host is told as of any connect that failed (CONNECT_FAILED, EACCES).
  bool ConnectToRelay(const RelayNode& node);
  RelayConnection* ConnectToRelay(const std::string& host, unsigned short port, int network,
                                  const std::string& token, int keyIndex, bool peerNamed);
  RelayConnection* SetActiveRelayConnection();
  void SetActiveRelayConnection(RelayConnection* relay);
  RelayConnection* GetActiveRelayConnection();
  RelayConnection* ActiveRelay() const { return activeRelay_; }
  int ChangeRelayConnection(unsigned char toBgp);
  int ChangeRelayConnection(const std::string& host, unsigned short port, int network,
                            const std::string& token, int keyIndex);
  // The relays the host gives (ZELRTC_UpdateRelayServers) and those of the
  // peer's TURN message: a call on P2P without a relay is redirected to
  // them, one with relays takes the token for the ones it holds.
  int UpdateRelayServers(std::vector<RelayNode>* nodes, const std::string& token, int keyIndex) {
    return UpdateRelayServers(nodes, token, keyIndex, RelayOrigin::kOwn);
  }
  int UpdateRelayServersFromPeer(std::vector<RelayNode>* nodes, const std::string& token,
                                 int keyIndex) {
    return UpdateRelayServers(nodes, token, keyIndex, RelayOrigin::kPeer);
  }
  int UpdateRelayServers(std::vector<RelayNode>* nodes, const std::string& token, int keyIndex,
                         RelayOrigin origin);
  void CloseRelayConnections();
  void SetRelayDisabled();
  bool IsChangedToBGP() const;
  int SetRelayMediaTransport(unsigned char protocol, unsigned char askPeer);
  void MaybeChangeUdpTransport();
  int RelayWatchdog();
  // TcpClient::ConnectionImpl.
  int OnReconnectThreshold(int code) override;
  int OnConnectFailed(const std::string& host, unsigned short port, int error) override;

  // ---- media channels ------------------------------------------------------
  int OpenMediaChannel(const ZELRTC_MediaMetadata* metadata, bool start);
  int OpenMediaChannels(const ZELRTC_MediaMetadata* metadata, int count, signed char* results,
                        bool start);
  int CloseMediaChannel(const std::string& streamId, bool notify);
  int CloseMediaChannel(RtpStream* channel);
  void CloseMediaChannels();
  int MediaMetadataChanged(const ZELRTC_MediaMetadata* metadata);
  int SetRemoteMediaMetadata(const ZELRTC_MediaMetadata* metadata, bool start);
  int SetRemoteMediaMetadata(const std::string& text);
  void SendMediaMetadata(const ZELRTC_MediaMetadata* metadata);
  void AttachMediaStreams(RelayConnection* relay);
  RtpStream* GetMediaChannel(const std::string& streamId) const;
  const std::map<std::string, RtpStream*>& GetRtpStreamChannels() const { return channels_; }
  ZELRTC_MediaMetadata* CreateMediaMetadataArray(int& count) const;
  int GetMediaMetadata(ZELRTC_RtpDirection direction, ZELRTC_MetadataCb cb, void* user);
  int MediaControl(const std::string& streamId, unsigned char command);
  void OnMediaControl(const unsigned char* message, unsigned int length);
  void ResetStreamHealth();
  void UpdateRTT(unsigned int average, unsigned int sample);

  // ---- sending (host threads, under the manager's connection lock) ---------
  // With filling given, a message of kFillingMinimum bytes or more is
  // queued before its bytes are in: the caller copies them in afterwards
  // (FillingBytes::Append, waking the engine when it says so) while the
  // engine may already send them; *filling is left null when the message
  // was copied here.
  static constexpr unsigned kFillingMinimum = unsigned(RingBuffer::kSpareMinimum);
  int SendData(const unsigned char* data, unsigned int length, unsigned char messageType,
               const char* streamId, std::shared_ptr<FillingBytes>* filling = nullptr);
  int SendMediaPacket(const char* streamId, const unsigned char* packet, unsigned int length,
                      unsigned short headerLength, unsigned short trailerLength, int frameType,
                      unsigned int timestamp);
  int SendMediaPacket(const char* streamId, const unsigned char* payload,
                      unsigned int payloadLength, const unsigned char* header,
                      unsigned short headerLength, const unsigned char* trailer,
                      unsigned short trailerLength, int frameType, unsigned int timestamp);
  int IsBufferFull();
  // A host thread that entered the loop (loop_try_enter), before it queues
  // a data message: sends it at once when the connection is idle (nothing
  // queued or held ahead of it, the reliable sender free or the relay ready
  // to take it) and the leg takes it whole; kNotTaken otherwise (nothing
  // changed: the caller queues it with SendData). No host callback runs
  // here. Messages above kDirectSendMax are always queued: the engine sends
  // those in batches.
  static constexpr int kNotTaken = -2;
  static constexpr unsigned kDirectSendMax = 16u * 1280u;
  int SendNow(const unsigned char* data, unsigned int length, unsigned char messageType,
              const char* streamId);
  // Engine thread.
  void PrioritySending(const unsigned char* data, unsigned int length, unsigned char messageType,
                       const std::string& dataStreamId);
  // RtpStream::StreamChannel.
  void RtpPacket(const std::string& streamId, const unsigned char* packet, int length,
                 uint32_t timestamp, int retransmission, bool parameterSet) override;
  void RtpFeedback(int type, const std::string& streamId, const unsigned char* data, int length,
                   int extra) override;
  void SendRtpPacket(const char* streamId, const unsigned char* packet, int length,
                     unsigned int timestamp, int retransmission, bool encrypted);

  // ---- receiving and statistics --------------------------------------------
  void NotifyReceiveData(const unsigned char* data, unsigned int length, int type,
                         const char* streamId) override;
  void FeedbackConnectionState() override;
  void FeedbackQoS() override;
  void PutRtpCache(const std::string& streamId, const unsigned char* packet, unsigned int length,
                   unsigned char retransmit);
  void GetRtpCache(const std::string& streamId, unsigned int ssrc, RtpFeed* feed);
  void CleanExpiredRtpCache(unsigned long long now);
  size_t RtpCacheEntries() const { return rtpCache_.size(); }
  // Stream ids the pre-cache keeps apart at most (they come from the wire).
  static constexpr size_t kMaxRtpCacheStreams = 128;
  size_t RtpCacheLength(const std::string& streamId) const;
  void ReportStatistics(RtpStream* channel);
  // Data sent ahead of the queue: one slot per message from the host's call
  // until it is handed to a leg (any thread).
  bool TakePrioritySlot() {
    if (prioritySlots_.fetch_add(1) >= int(kPriorityLimit)) {
      prioritySlots_.fetch_sub(1);
      return false;
    }
    return true;
  }
  // Host calls that found this connection in the manager's table and run
  // outside its lock (queueing copies whole frames): the connection is
  // deleted only once none runs.
  void EnterHostCall() { hostCalls_.fetch_add(1); }
  void LeaveHostCall() { hostCalls_.fetch_sub(1); }
  void WaitForHostCalls() const {
    while (hostCalls_.load() != 0) std::this_thread::yield();
  }
  // A host call that queued something asks for a sending run on the engine
  // thread, so that the entry leaves now instead of at the next loop tick.
  // True when the caller is to post that run (none is pending yet).
  bool RequestPump() { return !pumpRequested_.exchange(true); }
  // Engine thread: the posted run.
  void PumpQueued();
  // Tests: bytes waiting in the send queue.
  unsigned QueuedBytesForTests() { return ring_.GetPendingLength(); }
  // Tests: the send queue's spare buffer.
  size_t SpareBytesForTests() const { return ring_.SpareCapacity(); }
  // The reliable sender finished a message: the next one starts at once.
  void OnReliableIdle();
  // A reliable message was given up without a relay.
  void OnReliableLost(uint32_t message, unsigned length);
  // The reliable sender is done with a message's buffer: a large one goes
  // back to the send queue for the host's next large message (kept until the
  // queue has been idle for kSpareKeepMs).
  void GiveBackSendBuffer(std::vector<unsigned char>& bytes);
  static constexpr uint64_t kSpareKeepMs = 5000;

  static void InitState(unsigned int event, void* self);
  static void RelayState(unsigned int event, void* self);
  static void P2PState(unsigned int event, void* self);
  static void ShutdownState(unsigned int event, void* self);

 protected:
  friend struct RtcConnectionTestAccess;
  // One queued item taken from the ring or the priority queue.
  struct HeldItem {
    int kind = 5;
    unsigned char messageType = 0;
    std::string dataStreamId;
    std::string mediaStreamId;
    std::vector<unsigned char> bytes;
    std::shared_ptr<FillingBytes> filling;  // instead of bytes: still being copied in
    unsigned short a = 0, b = 0;
    unsigned int timestamp = 0;
  };
  enum Leg { kLegNone, kLegP2P, kLegRelay };

  static void EventLoopHandler(void* arg);
  int WriteableHandler();
  int SendingStep();
  void IdleRelease(uint64_t now);
  void SecondTick(uint64_t now);
  Leg LegFor(int kind, unsigned char messageType, RelayConnection** relay);
  // 0 sent (or handed to a leg), 16 the leg is busy, -1 no leg.
  // 0 sent (the item's bytes may have been taken), 16 busy, -1 failed (the
  // item is left as it was).
  int SendItem(HeldItem& item);
  void FlushHeld();
  void SetHashKeys();
  void CommonInit();
  void UpdateRelaySnapshot();

  unsigned int id_;
  void* handle_ = nullptr;
  Fsm fsm_;
  int role_;
  std::atomic<int> networkMode_;  // read by host threads (GetCurrentNetworkMode)
  int remoteNetworkOperator_;
  bool connectedReported_ = false;
  bool closedReported_ = false;
  bool lostReported_ = false;
  bool changedToBgp_ = false;
  bool hasBgpRelay_ = false;
  bool announceSuppressed_ = false;
  unsigned channelsRefused_ = 0;  // peer channels refused beyond the bound
  bool delayedP2PRestart_ = false;
  bool p2pRetryStopped_ = false;
  bool peerWithoutP2P_ = false;
  bool reliableTransport_ = true;
  bool peerEncryption_ = false;
  bool peerAlwaysTcp_ = false;
  bool peerOnline_ = false;
  uint64_t presenceWaitSince_ = 0;  // a data message first waited for the peer's presence
  bool connectRelaysWithOffer_ = false;
  bool alwaysTcpRelay_ = false;
  bool ispMappingRelay_ = false;
  bool privateNetworkPeering_ = false;
  uint64_t createdAt_ = 0;
  uint64_t lastSecondTick_ = 0;
  uint64_t lastStatistics_ = 0;
  uint64_t lastTransportChange_ = 0;
  uint64_t idleSince_ = 0;
  uint64_t spareSince_ = 0;  // a buffer was given back to the send queue
  std::string routing_;
  std::string peerId_;
  std::string callerRelayId_;
  std::string calledRelayId_;
  std::atomic<int> peerNat_{0};
  int relayUnavailableCount_ = 0;
  int p2pRestartCount_ = 0;
  std::string relayToken_;
  int keyIndex_ = 0;
  P2PConnection* p2p_ = nullptr;
  RelayConnection* activeRelay_ = nullptr;
  RelayConnection* preferredRelay_ = nullptr;
  std::vector<RelayConnection*> relays_;
  std::vector<RelayNode> relayNodes_;
  std::vector<RelayNode> offeredRelays_;  // the relays our offer listed
  bool answered_ = false;
  std::string assignedRelayList_;
  tmr loopTimer_{};
  RingBuffer ring_;
  std::atomic<uint8_t> fullCount_{0};
  std::atomic<int> sendState_{0};
  std::atomic<int> dataState_{0};
  std::atomic<int> prioritySlots_{0};
  std::atomic<int> hostCalls_{0};
  std::atomic<bool> pumpRequested_{false};
  std::mutex putLock_;  // one writer of ring_ at a time
  bool flushing_ = false;
  std::map<std::string, RtpStream*> channels_;
  std::map<std::string, std::list<RtpCache>> rtpCache_;
  std::deque<HeldItem> held_;      // data waiting for the reliable sender
  std::deque<HeldItem> priority_;  // data sent ahead of the queue, waiting for a leg
  ZELRTC_EventCb eventCb_;
  ZELRTC_DataCb dataCb_;
  void* user_;
  std::string lastStateText_;
  uint32_t payloadKey_[4] = {0, 0, 0, 0};
  bool stopped_ = false;

  mutable std::mutex snapshotLock_;
  std::string snapHost_;
  unsigned short snapPort_ = 0;
  int snapNetwork_ = 0;
  bool snapValid_ = false;
  std::atomic<int> pnpSnapshot_{0};
  std::atomic<unsigned> reliableRoom_{0};

  static constexpr size_t kHeldLimit = 16;
  // How long data on the relay waits for the relay to report the peer
  // present before it goes anyway (a relay switches to another node when
  // the peer was not seen within 3500 ms).
  static constexpr uint64_t kPresenceWaitMs = 3000;
  static constexpr size_t kPriorityLimit = 64;
  static constexpr int kDrainPerTick = 1024;
  bool tookItem_ = false;
  uint64_t rtpCacheRefused_ = 0;
};

}  // namespace zelrtc
