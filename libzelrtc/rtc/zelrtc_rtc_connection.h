#pragma once
// zelrtc::RtcConnection: one peer connection.
//
// This file holds the life cycle that the engine drives: the two
// constructors with the relay ids, Init / Start, the offer and the answer
// sent without a P2P description, the state machine (InitState, RelayState,
// P2PState, ShutdownState), the connection events with their latches, the
// 10 ms periodic handler with the open time-out, Shutdown / Stop and the last
// event 15 from the destructor, the channel table and the send queue that
// the host fills.
//
// The legs that carry traffic are added beside it by the relay and P2P
// modules (CreateRelayConnections, the P2P connection); until they exist a
// connection exchanges its offer and answer, keeps the relay nodes it was
// given and reaches its open time-out (event 2, then 3 and 15). Queued media
// and data stay in the send queue (16 once it is full).
//
// Engine thread, except the calling-side constructor (host thread) and the
// send-queue writers (host threads under the manager's connection lock).

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_fsm.h"
#include "zelrtc_ringbuffer.h"

namespace zelrtc {

class RtcConnection {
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
  virtual ~RtcConnection();
  RtcConnection(const RtcConnection&) = delete;
  RtcConnection& operator=(const RtcConnection&) = delete;

  // The handle the manager gave this connection (set right after creation).
  void SetHandle(void* h) { handle_ = h; }
  void* GetHandle() const { return handle_; }

  // Life cycle.
  int Init();
  int Start(bool relayOnly);
  int IncomingCall(const std::string& type, const std::string& sdp,
                   std::vector<RelayNode>* relays);
  int ConnectPeerWithoutSDP();
  int AnswerPeerWithoutSDP();
  int MaybeRestartP2P(bool delayed);
  void Shutdown();
  void Stop();
  void NotifyEvent(int event, int value, const unsigned char* data, unsigned int length);
  void PostFsmEvent(unsigned int event) { ZelrtcFsm::Transit(&fsm_, event); }

  // Identity and peer facts.
  unsigned int GetConnectionId() const { return id_; }
  int GetUserRole() const { return role_; }
  int GetNetworkMode() const { return networkMode_; }
  const std::string& GetPeerId() const { return peerId_; }
  const std::string& GetUsrRouting() const { return routing_; }
  const std::string& GetCallerRelayId() const { return callerRelayId_; }
  const std::string& GetCalledRelayId() const { return calledRelayId_; }
  const std::string& GetRelayLocalId() const { return role_ == 1 ? callerRelayId_ : calledRelayId_; }
  const std::string& GetRelayPeerId() const { return role_ == 1 ? calledRelayId_ : callerRelayId_; }
  int GetPeerNatType() const { return peerNat_.load(); }
  int SetPeerId(const std::string& id);
  void SetUsrRouting(const std::string& routing) { routing_ = routing; }
  int SetEndpointInfo(const std::string& caller, const std::string& called);
  int SetRelayAuthInfo(const std::string& token, int keyIndex);
  void SetPeerNetworkOperator(int op) { remoteNetworkOperator_ = op; }
  int GetRemoteNetworkOperator() const { return remoteNetworkOperator_; }
  void SetPeerNatType(int type);
  void SetDisableReliableTransport() { reliableTransport_ = false; }
  void SetEnableEncryptStream() { peerEncryption_ = true; }
  void SetAlwaysUseTcpTransport() { peerAlwaysTcp_ = true; }
  void SetDisableP2P() { peerWithoutP2P_ = true; }
  bool IsAssignRelay() const { return !assignedRelayList_.empty(); }
  bool IsUsingP2P() const;
  int IsPNP() const { return 0; }
  bool GetActiveRelay(std::string& host, unsigned short& port, int& network) const;
  int AddCandidates(const std::string& json);
  int UpdateRelayServers(const std::vector<RelayNode>& nodes, const std::string& token,
                         int keyIndex);
  int ChangeRelayConnection(unsigned char mode);
  int SetRelayMediaTransport(unsigned char transport, unsigned char flag);
  const std::vector<RelayNode>& GetRelayNodes() const { return relayNodes_; }
  const uint32_t* GetPayloadKey() const { return payloadKey_; }

  // Media channels (the table of channel descriptions).
  int OpenMediaChannel(const ZELRTC_MediaMetadata* record, bool notify);
  int OpenMediaChannels(const ZELRTC_MediaMetadata* records, int count, signed char* results,
                        bool notify);
  int CloseMediaChannel(const std::string& streamId, bool notify);
  int MediaMetadataChanged(const ZELRTC_MediaMetadata* record);
  int GetMediaMetadata(ZELRTC_RtpDirection direction, ZELRTC_MetadataCb cb, void* user);
  int MediaControl(const std::string& streamId, unsigned char command);
  int SetRemoteMediaMetadata(const ZELRTC_MediaMetadata* record, bool notify);

  // Sending (host threads, under the manager's connection lock).
  int SendData(const unsigned char* data, unsigned int length, unsigned char sendClass,
               const char* channelName);
  int SendMediaPacket(const char* streamId, const unsigned char* packet, unsigned int length,
                      unsigned short headerLength, unsigned short trailerLength, int frameType,
                      unsigned int timestamp);
  int SendMediaPacket(const char* streamId, const unsigned char* payload,
                      unsigned int payloadLength, const unsigned char* header,
                      unsigned short headerLength, const unsigned char* trailer,
                      unsigned short trailerLength, int frameType, unsigned int timestamp);
  int IsBufferFull();
  // Engine thread: data queued ahead of the send queue (send class above 1).
  void PrioritySending(const unsigned char* data, unsigned int length, unsigned char sendClass,
                       const std::string& channelName);

  static void InitState(unsigned int event, void* self);
  static void RelayState(unsigned int event, void* self);
  static void P2PState(unsigned int event, void* self);
  static void ShutdownState(unsigned int event, void* self);

 protected:
  static void EventLoopHandler(void* arg);
  int WriteableHandler();
  void CreateRelayConnections(const std::vector<RelayNode>& nodes);
  std::vector<ZELRTC_MediaMetadata> SendingChannels() const;
  void SetHashKeys();
  void CommonInit();

  unsigned int id_;
  void* handle_ = nullptr;
  Fsm fsm_;
  int role_;
  int networkMode_;
  int remoteNetworkOperator_;
  bool connectedReported_ = false;
  bool closedReported_ = false;
  bool lostReported_ = false;
  bool delayedP2PRestart_ = false;
  bool p2pRetryStopped_ = false;
  bool peerWithoutP2P_ = false;
  bool reliableTransport_ = true;
  bool peerEncryption_ = false;
  bool peerAlwaysTcp_ = false;
  bool connectRelaysWithOffer_ = false;
  bool alwaysTcpRelay_ = false;
  bool ispMappingRelay_ = false;
  uint64_t createdAt_ = 0;
  uint64_t lastSecondTick_ = 0;
  std::string routing_;
  std::string peerId_;
  std::string callerRelayId_;
  std::string calledRelayId_;
  std::atomic<int> peerNat_{0};
  std::string relayToken_;
  int keyIndex_ = 0;
  std::vector<RelayNode> relayNodes_;
  std::string assignedRelayList_;
  tmr loopTimer_{};
  RingBuffer ring_;
  std::atomic<int> sendState_{0};
  std::atomic<uint8_t> fullCount_{0};
  std::map<std::string, ZELRTC_MediaMetadata> channels_;
  ZELRTC_EventCb eventCb_;
  ZELRTC_DataCb dataCb_;
  void* user_;
  uint32_t payloadKey_[4] = {0, 0, 0, 0};
};

}  // namespace zelrtc
