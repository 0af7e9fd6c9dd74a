#include "zelrtc_rtc_connection.h"

#include <cstring>

#include "dbg.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_signaling_exchange.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
std::atomic<uint16_t> g_relayIdCounter{0};

std::string random_chars8() {
  char buf[9] = {0};
  rand_str(buf, sizeof buf);
  return std::string(buf, 8);
}
}  // namespace

void RtcConnection::CommonInit() {
  createdAt_ = lastSecondTick_ = tmr_jiffies();
  tmr_init(&loopTimer_);
}

RtcConnection::RtcConnection(unsigned int id, int networkMode, int remoteNetworkOperator,
                             const char* peerId, const char* gatewayId, ZELRTC_EventCb eventCb,
                             ZELRTC_DataCb dataCb, const char* relayList, const char* relayToken,
                             int keyIndex, void* user, const ZELRTC_MediaMetadata* metadata,
                             int count, bool connectRelaysWithOffer, bool alwaysTcpRelay,
                             bool ispMappingRelay)
    : id_(id),
      role_(1),
      networkMode_(networkMode),
      remoteNetworkOperator_(remoteNetworkOperator),
      ring_(Config::Instance().GetSendQueueSize(), Config::Instance().GetSendQueueParticleSize(),
            Config::Instance().GetSendQueueParticleSpaceThreshold()),
      eventCb_(eventCb),
      dataCb_(dataCb),
      user_(user) {
  CommonInit();
  connectRelaysWithOffer_ = connectRelaysWithOffer;
  alwaysTcpRelay_ = alwaysTcpRelay;
  ispMappingRelay_ = ispMappingRelay;
  peerId_ = peerId ? peerId : "";
  if (gatewayId) {
    routing_ = gatewayId;
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Set peer gatewayId: %s (%s)", id_,
               routing_.c_str(), peerId_.c_str());
  }
  if (networkMode_ == 2) p2pRetryStopped_ = true;

  const Config& c = Config::Instance();
  callerRelayId_ = c.GetUserId() + "-" + random_chars8();
  const uint32_t h = fnv1a_hash(callerRelayId_.data(), int(callerRelayId_.size()));
  char digits[10];
  snprintf(digits, sizeof digits, "%u", h);
  calledRelayId_ = peerId_ + "-" + random_chars8() + digits;
  char suffix[10];
  snprintf(suffix, sizeof suffix, "-%u", unsigned(g_relayIdCounter.fetch_add(1)));
  callerRelayId_ += suffix;
  calledRelayId_ += suffix;
  dbg_printf(DBG_LV_INFO, "RtcConnection: CONNID: [%u] %s -> %s", id_, callerRelayId_.c_str(),
             calledRelayId_.c_str());

  if (relayList) {
    if (relayToken && *relayToken && keyIndex >= 0) {
      relayToken_ = relayToken;
      keyIndex_ = keyIndex;
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Relay token set, key index %d", id_, keyIndex);
      assignedRelayList_ = relayList;
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Assign relay list: %s", id_, relayList);
    }
  } else {
    const std::string t = c.GetRelayAccessToken();
    if (!t.empty() && c.GetRelayAccessKeyIndex() >= 0) {
      relayToken_ = t;
      keyIndex_ = c.GetRelayAccessKeyIndex();
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Relay token set, key index %d", id_, keyIndex_);
    }
  }
  for (int i = 0; metadata && i < count; ++i) OpenMediaChannel(&metadata[i], false);
  if (c.EnableVideoEncryption()) SetHashKeys();
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Constructor started (%p)", id_, (void*)this);
}

RtcConnection::RtcConnection(unsigned int id, ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                             void* user, const ZELRTC_MediaMetadata* metadata, int count)
    : id_(id),
      role_(0),
      networkMode_(Config::Instance().GetP2pNetworkMode()),
      remoteNetworkOperator_(0),
      ring_(Config::Instance().GetSendQueueSize(), Config::Instance().GetSendQueueParticleSize(),
            Config::Instance().GetSendQueueParticleSpaceThreshold()),
      eventCb_(eventCb),
      dataCb_(dataCb),
      user_(user) {
  CommonInit();
  p2pRetryStopped_ = networkMode_ == 2;
  for (int i = 0; metadata && i < count; ++i) OpenMediaChannel(&metadata[i], false);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Constructor started (%p)", id_, (void*)this);
}

RtcConnection::~RtcConnection() {
  Stop();
  NotifyEvent(ZELRTC_EVENT_DESTROYED, 0, nullptr, 0);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Destructor ended (%p)", id_, (void*)this);
}

void RtcConnection::SetHashKeys() {
  const std::string own = Config::Instance().GetUserId();
  if (role_ == 1)
    MakePayloadKey(own, peerId_, payloadKey_);
  else
    MakePayloadKey(peerId_, own, payloadKey_);
}

int RtcConnection::Init() {
  tmr_start(&loopTimer_, 10, &RtcConnection::EventLoopHandler, this, "EventLoopHandler");
  ZelrtcFsm::Initialize(&fsm_, &RtcConnection::InitState, nullptr, this);
  NotifyEvent(ZELRTC_EVENT_SETUP, 0, nullptr, 0);
  if (role_ == 1 && networkMode_ == 2) ConnectPeerWithoutSDP();
  return role_;
}

int RtcConnection::Start(bool relayOnly) {
  if (relayOnly) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Start with relay", id_);
    return 0;
  }
  dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Start with P2P", id_);
  if (role_ == 0) return 0;
  // No P2P connection can be made in this build: go through the relay, as
  // when the P2P connection fails to start.
  if (Config::Instance().NotEnumNetworkAdapters()) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Local P2P not ready, restart later", id_);
    delayedP2PRestart_ = true;
  }
  dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] ICE gatherer closed, directly through relay",
             id_);
  networkMode_ = 2;
  const int r = ConnectPeerWithoutSDP();
  RtcConnectionManager::Instance()->StartNatTest(false);
  return r;
}

std::vector<ZELRTC_MediaMetadata> RtcConnection::SendingChannels() const {
  std::vector<ZELRTC_MediaMetadata> out;
  for (const auto& e : channels_)
    if (e.second.direction == ZELRTC_RTP_SEND) out.push_back(e.second);
  return out;
}

int RtcConnection::ConnectPeerWithoutSDP() {
  SignalingExchange* ex = RtcConnectionManager::Instance()->GetSignalingConnection();
  if (!ex) return -1;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Connect to peer without SDP (via Relay)", id_);
  std::vector<RelayNode> nodes;
  if (assignedRelayList_.empty() ||
      Config::Instance().AssignRelayServer(assignedRelayList_, &nodes) != 0)
    nodes = Config::Instance().GetRelayList();
  const std::vector<ZELRTC_MediaMetadata> meta = SendingChannels();
  std::vector<RelayNode> out;
  const int r = ex->SendOffer(id_, peerId_, routing_, callerRelayId_, calledRelayId_, "",
                              remoteNetworkOperator_, &nodes, relayToken_, keyIndex_,
                              meta.empty() ? nullptr : meta.data(), int(meta.size()),
                              p2pRetryStopped_, alwaysTcpRelay_,
                              connectRelaysWithOffer_ ? &out : nullptr);
  relayNodes_ = nodes;
  if (r == 0 && !out.empty()) CreateRelayConnections(out);
  return r;
}

int RtcConnection::AnswerPeerWithoutSDP() {
  SignalingExchange* ex = RtcConnectionManager::Instance()->GetSignalingConnection();
  if (!ex) return -1;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Peer response without SDP (via Relay)", id_);
  const std::vector<ZELRTC_MediaMetadata> meta = SendingChannels();
  return ex->SendAnswer(peerId_, routing_, callerRelayId_, calledRelayId_, "",
                        networkMode_ == 1 ? nullptr : &relayNodes_,
                        meta.empty() ? nullptr : meta.data(), int(meta.size()));
}

void RtcConnection::CreateRelayConnections(const std::vector<RelayNode>& nodes) {
  for (const RelayNode& n : nodes) {
    bool known = false;
    for (const RelayNode& o : relayNodes_) known = known || (o.host == n.host && o.port == n.port);
    if (!known) relayNodes_.push_back(n);
  }
  if (!nodes.empty())
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] %u relay node(s) kept; no relay transport",
               id_, unsigned(nodes.size()));
}

int RtcConnection::IncomingCall(const std::string& type, const std::string& sdp,
                                std::vector<RelayNode>* relays) {
  if (type == "answer") {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Received answer message from %s", id_,
               peerId_.c_str());
    if (!connectRelaysWithOffer_ && relays) CreateRelayConnections(*relays);
    return 0;  // no P2P connection
  }
  if (type == "offer") {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Received offer message from %s", id_,
               peerId_.c_str());
    if (relays && !relays->empty()) {
      CreateRelayConnections(*relays);
    } else if (networkMode_ == 2) {
      dbg_printf(DBG_LV_ERROR,
                 "RtcConnection: [%u] No relay and P2P disabled, unable to establish connection",
                 id_);
      return -1;
    } else {
      networkMode_ = 1;
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] No relay, switch to pure P2P", id_);
    }
    if (!sdp.empty()) return 0;  // a description with no P2P connection to take it
    AnswerPeerWithoutSDP();
    return 0;
  }
  return 0;
}

int RtcConnection::MaybeRestartP2P(bool) { return -1; }

bool RtcConnection::IsUsingP2P() const { return ZelrtcFsm::InOrEntering(&fsm_, &P2PState); }

bool RtcConnection::GetActiveRelay(std::string&, unsigned short&, int&) const { return false; }

int RtcConnection::AddCandidates(const std::string& json) { return -1; }

int RtcConnection::UpdateRelayServers(const std::vector<RelayNode>& nodes,
                                      const std::string& token, int keyIndex) {
  relayNodes_ = nodes;
  if (!token.empty() && keyIndex >= 0) {
    relayToken_ = token;
    keyIndex_ = keyIndex;
  }
  return 0;
}

int RtcConnection::ChangeRelayConnection(unsigned char) { return -1; }
int RtcConnection::SetRelayMediaTransport(unsigned char, unsigned char) { return -1; }

int RtcConnection::SetPeerId(const std::string& id) {
  peerId_ = id;
  if (Config::Instance().EnableVideoEncryption()) SetHashKeys();
  return 0;
}

int RtcConnection::SetEndpointInfo(const std::string& caller, const std::string& called) {
  callerRelayId_ = caller;
  calledRelayId_ = called;
  return 0;
}

int RtcConnection::SetRelayAuthInfo(const std::string& token, int keyIndex) {
  if (token.empty() || keyIndex < 0) return -1;
  relayToken_ = token;
  keyIndex_ = keyIndex;
  return 0;
}

void RtcConnection::SetPeerNatType(int type) {
  if (peerNat_.exchange(type) == type) return;
  const int32_t v = type;
  NotifyEvent(ZELRTC_EVENT_PEER_NAT, 0, reinterpret_cast<const unsigned char*>(&v), 4);
}

void RtcConnection::NotifyEvent(int event, int value, const unsigned char* data,
                                unsigned int length) {
  if (!eventCb_) return;
  if (event == ZELRTC_EVENT_CONNECTED) {
    if (connectedReported_) return;
    connectedReported_ = true;
  } else if (event == ZELRTC_EVENT_SHUTDOWN) {
    if (closedReported_) return;
    closedReported_ = true;
  } else if (event == ZELRTC_EVENT_RELAY_LOST) {
    connectedReported_ = false;
    if (lostReported_) return;
    lostReported_ = true;
  }
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] Callback event: %d", id_, event);
  eventCb_(handle_, event, value, data, length, user_);
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] Callback event (%d) return", id_, event);
}

void RtcConnection::InitState(unsigned int event, void* arg) {
  RtcConnection* self = static_cast<RtcConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> %u", self->id_, event);
  if (event == 1 && self->networkMode_ != 1) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> change to relay", self->id_);
    ZelrtcFsm::Change(&self->fsm_, &RelayState);
    self->NotifyEvent(ZELRTC_EVENT_TO_RELAY, 0, nullptr, 0);
  } else if (event == 3 && self->networkMode_ != 2) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> change to P2P", self->id_);
    ZelrtcFsm::Change(&self->fsm_, &P2PState);
    self->NotifyEvent(ZELRTC_EVENT_TO_P2P, 0, nullptr, 0);
  }
}

void RtcConnection::RelayState(unsigned int event, void* arg) {
  RtcConnection* self = static_cast<RtcConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> %u", self->id_, event);
  if (event == 3 && self->networkMode_ != 2) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> change to P2P", self->id_);
    ZelrtcFsm::Change(&self->fsm_, &P2PState);
    self->NotifyEvent(ZELRTC_EVENT_TO_P2P, 0, nullptr, 0);
  } else if (event == 2) {
    ZelrtcFsm::Change(&self->fsm_, &ShutdownState);
    RtcConnectionManager::Instance()->DisconnectPeer(self->handle_);
    self->NotifyEvent(ZELRTC_EVENT_SHUTDOWN, 0, nullptr, 0);
  }
}

void RtcConnection::P2PState(unsigned int event, void* arg) {
  RtcConnection* self = static_cast<RtcConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> %u", self->id_, event);
  if (event == 4 && self->networkMode_ != 1) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> change to relay", self->id_);
    ZelrtcFsm::Change(&self->fsm_, &RelayState);
    // No relay to take over in this build.
    self->Shutdown();
  }
}

void RtcConnection::ShutdownState(unsigned int event, void* arg) {
  (void)event;
  (void)arg;
}

void RtcConnection::Shutdown() {
  ZelrtcFsm::Change(&fsm_, &ShutdownState);
  RtcConnectionManager::Instance()->DisconnectPeer(handle_);
  NotifyEvent(ZELRTC_EVENT_SHUTDOWN, 0, nullptr, 0);
}

void RtcConnection::Stop() {
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Stop RTC connection", id_);
  channels_.clear();
  tmr_cancel(&loopTimer_);
  ZelrtcFsm::Dispose(&fsm_);
}

void RtcConnection::EventLoopHandler(void* arg) {
  RtcConnection* self = static_cast<RtcConnection*>(arg);
  if (ZelrtcFsm::GetCurrent(&self->fsm_) == &ShutdownState) return;
  for (int i = 0; i < 10; ++i) {
    if (self->WriteableHandler() != 0) break;
    if (self->ring_.CurrentCacheLevel() <= 0.3) break;
  }
  if (ZelrtcFsm::GetCurrent(&self->fsm_) != &ShutdownState &&
      ZelrtcFsm::GetNext(&self->fsm_) != &ShutdownState)
    tmr_start(&self->loopTimer_, 10, &RtcConnection::EventLoopHandler, self, "EventLoopHandler");
}

int RtcConnection::WriteableHandler() {
  const uint64_t now = tmr_jiffies();
  if (ZelrtcFsm::GetCurrent(&fsm_) == &InitState &&
      now - createdAt_ > Config::Instance().GetRtcOpenTimeout()) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Connection timed out", id_);
    NotifyEvent(ZELRTC_EVENT_TIMEOUT, 0, nullptr, 0);
    Shutdown();
    return -1;
  }
  if (now - lastSecondTick_ <= 1000) return 0;
  lastSecondTick_ = now;
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] Ringbuffer: %u bytes", id_, ring_.Memory());
  return 0;
}

// ---- channels --------------------------------------------------------------

int RtcConnection::OpenMediaChannel(const ZELRTC_MediaMetadata* record, bool notify) {
  if (!record) return -1;
  char id[37] = {0};
  memcpy(id, record->streamId, 36);
  id[35] = 0;
  if (!id[0] || channels_.count(id)) return -1;
  ZELRTC_MediaMetadata r = *record;
  memset(r.streamId, 0, sizeof r.streamId);
  memcpy(r.streamId, id, strlen(id));
  channels_[id] = r;
  return 0;
}

int RtcConnection::OpenMediaChannels(const ZELRTC_MediaMetadata* records, int count,
                                     signed char* results, bool notify) {
  int acc = 0;
  for (int i = 0; records && i < count; ++i) {
    const int r = OpenMediaChannel(&records[i], notify);
    if (results) results[i] = static_cast<signed char>(r);
    acc |= r;
  }
  return acc;
}

int RtcConnection::CloseMediaChannel(const std::string& streamId, bool) {
  return channels_.erase(streamId) ? 0 : -1;
}

int RtcConnection::MediaMetadataChanged(const ZELRTC_MediaMetadata* record) {
  if (!record) return -1;
  char id[37] = {0};
  memcpy(id, record->streamId, 36);
  id[35] = 0;
  auto it = channels_.find(id);
  if (it == channels_.end()) return -1;
  it->second = *record;
  return 0;
}

int RtcConnection::GetMediaMetadata(ZELRTC_RtpDirection direction, ZELRTC_MetadataCb cb,
                                    void* user) {
  if (!cb) return -1;
  std::vector<ZELRTC_MediaMetadata> out;
  for (const auto& e : channels_)
    if (e.second.direction == uint8_t(direction)) out.push_back(e.second);
  if (out.empty()) return -1;
  cb(out.data(), int(out.size()), user);
  return 0;
}

int RtcConnection::MediaControl(const std::string& streamId, unsigned char command) {
  if (command > 4) return -1;
  return channels_.count(streamId) ? 0 : -1;
}

int RtcConnection::SetRemoteMediaMetadata(const ZELRTC_MediaMetadata* record, bool) {
  if (!record || record->direction != ZELRTC_RTP_SEND) return -1;
  ZELRTC_MediaMetadata r = *record;
  r.direction = ZELRTC_RTP_RECV;
  r.streamId[35] = 0;
  if (!r.streamId[0]) return -1;
  channels_[r.streamId] = r;
  if (dataCb_)
    dataCb_(handle_, r.streamId, ZELRTC_DATA_CHANNEL, reinterpret_cast<const unsigned char*>(&r),
            sizeof r, user_);
  return 0;
}

// ---- sending ---------------------------------------------------------------

int RtcConnection::SendData(const unsigned char* data, unsigned int length,
                            unsigned char sendClass, const char* channelName) {
  if (!data || !length) return -1;
  const int pending = sendState_.load();
  if (pending) return pending;
  const int r = ring_.Put(data, length, channelName, RingBuffer::kKindData, sendClass, 0, 0, 0,
                          nullptr);
  return r == 1 ? 16 : r;
}

int RtcConnection::SendMediaPacket(const char* streamId, const unsigned char* packet,
                                   unsigned int length, unsigned short headerLength,
                                   unsigned short trailerLength, int frameType,
                                   unsigned int timestamp) {
  if (frameType < 0 || frameType > 4 || !packet || !length) return -1;
  const int pending = sendState_.load();
  if (pending) return pending;
  const int r = ring_.Put(packet, length, nullptr, frameType, 0, headerLength, trailerLength,
                          timestamp, streamId);
  if (r == 1) {
    fullCount_.fetch_add(1);
    return 16;
  }
  if (r == 0) fullCount_ = 0;
  return r;
}

int RtcConnection::SendMediaPacket(const char* streamId, const unsigned char* payload,
                                   unsigned int payloadLength, const unsigned char* header,
                                   unsigned short headerLength, const unsigned char* trailer,
                                   unsigned short trailerLength, int frameType,
                                   unsigned int timestamp) {
  if (frameType < 0 || frameType > 4) return -1;
  const int pending = sendState_.load();
  if (pending) return pending;
  const int r = ring_.PutEx(payload, payloadLength, nullptr, frameType, 0, header, headerLength,
                            trailer, trailerLength, timestamp, streamId);
  if (r == 1) {
    fullCount_.fetch_add(1);
    return 16;
  }
  if (r == 0) fullCount_ = 0;
  return r;
}

int RtcConnection::IsBufferFull() {
  const int pending = sendState_.load();
  if (pending) return pending;
  return ring_.IsFull(1) ? 16 : 0;
}

void RtcConnection::PrioritySending(const unsigned char*, unsigned int length, unsigned char,
                                    const std::string&) {
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] No path for %u bytes of priority data", id_,
             length);
}

}  // namespace zelrtc
