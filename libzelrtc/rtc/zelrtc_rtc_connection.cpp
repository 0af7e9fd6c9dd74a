// Peer connection: construction, life cycle, state machine, periodic
// handler, offer and answer, P2P restarts.
#include "zelrtc_rtc_connection.h"

#include <cstring>

#include "dbg.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_p2p_transport.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_signaling_exchange.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
// Shared by calling-side connections in the process. The atomic add gives concurrent constructors
// different numbers, and the 16-bit value wraps from 65535 to 0, so a suffix is at most "-65535",
// which fits the ten-byte buffer it is printed into.
std::atomic<uint16_t> g_relayIdCounter{0};

// rand_str fills the buffer up to its last byte and ends it with a NUL, so nine bytes yield eight
// random characters.
std::string random_chars8() {
  char buf[9] = {0};
  rand_str(buf, sizeof buf);
  return std::string(buf, 8);
}
}  // namespace

// createdAt_ is where WriteableHandler starts counting the open timeout. The timer is initialised
// here rather than in Init because Stop, which the destructor runs, cancels it even when Init was
// never called.
void RtcConnection::CommonInit() {
  createdAt_ = lastSecondTick_ = lastStatistics_ = tmr_jiffies();
  tmr_init(&loopTimer_);
}

// The calling side makes up both relay ids itself, its own and the peer's, and sends the pair in
// the offer. The called side is handed its pair through SetEndpointInfo.
RtcConnection::RtcConnection(unsigned int id, int networkMode, int remoteNetworkOperator,
                             const char* peerId, const char* gatewayId, ZELRTC_EventCb eventCb,
                             ZELRTC_DataCb dataCb, const char* relayList, const char* relayToken,
                             int keyIndex, void* user, const ZELRTC_MediaMetadata* metadata,
                             int count, bool connectRelaysWithOffer, bool alwaysTcpRelay,
                             bool ispMappingRelay)
    : ConnectionContext(id),
      id_(id),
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
  // With mode 2 (relay only) P2P restarts are switched off from the start. The same flag travels
  // in the offer, so the peer learns of it too.
  if (networkMode_ == 2) p2pRetryStopped_ = true;

  const Config& c = Config::Instance();
  // An id is built as user id, a dash and eight random characters. The called id also carries
  // digits from a hash of the caller id, taken before the counter suffix is added, so the suffix
  // has no part in the hash.
  callerRelayId_ = c.GetUserId() + "-" + random_chars8();
  const uint32_t h = fnv1a_hash(callerRelayId_.data(), int(callerRelayId_.size()));
  char digits[10];
  snprintf(digits, sizeof digits, "%u", h);
  calledRelayId_ = peerId_ + "-" + random_chars8() + digits;
  char suffix[10];
  snprintf(suffix, sizeof suffix, "-%u", unsigned(g_relayIdCounter.fetch_add(1)));
  // Both ids get the same suffix, so the two ends of one call can be matched in a log by their
  // last part.
  callerRelayId_ += suffix;
  calledRelayId_ += suffix;
  dbg_printf(DBG_LV_INFO, "RtcConnection: CONNID: [%u] %s -> %s", id_, callerRelayId_.c_str(),
             calledRelayId_.c_str());

  // A relay list from the host counts only together with a non-empty token and a key index of 0 or
  // more. Otherwise neither is stored, and the configured token is not used in its place; that one
  // serves only a null list.
  if (relayList) {
    if (relayToken && *relayToken && keyIndex >= 0) {
      relayToken_ = relayToken;
      keyIndex_ = keyIndex;
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Relay token set up, key index %d", id_,
                 keyIndex);
      assignedRelayList_ = relayList;
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Assign relay list: %s", id_, relayList);
    }
  } else {
    const std::string t = c.GetRelayAccessToken();
    if (!t.empty() && c.GetRelayAccessKeyIndex() >= 0) {
      relayToken_ = t;
      keyIndex_ = c.GetRelayAccessKeyIndex();
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Relay token set up, key index %d", id_,
                 keyIndex_);
    }
  }
  // A null metadata pointer ends the loop before count matters. The channels are opened with start
  // set to false.
  for (int i = 0; metadata && i < count; ++i) OpenMediaChannel(&metadata[i], false);
  if (c.EnableVideoEncryption()) SetHashKeys();
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Constructor started (%p)", id_, (void*)this);
}

// The called side begins without a peer id, relay ids or payload key; they are filled in later
// through the setters. The network mode comes from the configuration here, not from the host's
// call.
RtcConnection::RtcConnection(unsigned int id, ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                             void* user, const ZELRTC_MediaMetadata* metadata, int count)
    : ConnectionContext(id),
      id_(id),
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

// DESTROYED is reported after Stop has closed the legs and channels, so it is the last event this
// object sends. Stop does nothing the second time if the connection was stopped before.
RtcConnection::~RtcConnection() {
  Stop();
  NotifyEvent(ZELRTC_EVENT_DESTROYED, 0, nullptr, 0);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Destructor ended (%p)", id_, (void*)this);
}

// The caller's id goes first on either side. If A calls B, A passes (own A, peer B) and B passes
// (peer A, own B), so both derive the key from the same order. Swapping the arguments in one
// branch would leave the two ends with different keys.
void RtcConnection::SetHashKeys() {
  const std::string own = Config::Instance().GetUserId();
  if (role_ == 1)
    MakePayloadKey(own, peerId_, payloadKey_);
  else
    MakePayloadKey(peerId_, own, payloadKey_);
}

// Returns the user role, not an error code. A relay-only caller sends its offer from here, after
// SETUP was reported; other callers wait for Start.
int RtcConnection::Init() {
  tmr_start(&loopTimer_, 10, &RtcConnection::EventLoopHandler, this, "EventLoopHandler");
  ZelrtcFsm::Initialize(&fsm_, &RtcConnection::InitState, nullptr, this);
  NotifyEvent(ZELRTC_EVENT_SETUP, 0, nullptr, 0);
  if (role_ == 1 && networkMode_ == 2) ConnectPeerWithoutSDP();
  return role_;
}

// ---- identity setters ------------------------------------------------------

int RtcConnection::SetPeerId(const std::string& id) {
  peerId_ = id;
  // The payload key depends on the peer id, so it has to be derived again whenever the id changes.
  // On the called side this is where the key is first made.
  if (Config::Instance().EnableVideoEncryption()) SetHashKeys();
  return 0;
}

void RtcConnection::SetUsrRouting(const std::string& routing) {
  routing_ = routing;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Set peer gatewayId: %s (%s)", id_,
             routing_.c_str(), peerId_.c_str());
}

// The ids are kept as caller and called, not as local and peer. GetRelayLocalId and GetRelayPeerId
// choose between them by role, so the order of the arguments is the same on both sides.
int RtcConnection::SetEndpointInfo(const std::string& caller, const std::string& called) {
  callerRelayId_ = caller;
  calledRelayId_ = called;
  dbg_printf(DBG_LV_INFO, "RtcConnection: CONNID: [%u] %s -> %s", id_, callerRelayId_.c_str(),
             calledRelayId_.c_str());
  return 0;
}

// A refused pair changes nothing: the token and key index set earlier stay in use.
int RtcConnection::SetRelayAuthInfo(const std::string& token, int keyIndex) {
  if (token.empty() || keyIndex < 0) return -1;
  relayToken_ = token;
  keyIndex_ = keyIndex;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Relay token set up, key index %d", id_, keyIndex);
  return 0;
}

void RtcConnection::SetPeerNetworkOperator(int op) {
  remoteNetworkOperator_ = op;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Network type-pair <%d:%d>", id_,
             Config::Instance().GetNetworkOperator(), op);
}

void RtcConnection::SetPeerNatType(int type) {
  if (peerNat_.load() == type) return;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Peer NAT type has changed: %d", id_, type);
  peerNat_ = type;
  // The event carries four bytes from this local variable, so the pointer is good only until the
  // callback returns.
  const int32_t v = type;
  NotifyEvent(ZELRTC_EVENT_PEER_NAT, 0, reinterpret_cast<const unsigned char*>(&v), 4);
}

void RtcConnection::SetDisableReliableTransport() {
  reliableTransport_ = false;
  // Without reliable sending no headers need to go in front of a payload, so the room kept for
  // them in the send queue is dropped as well.
  reliableRoom_ = 0;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Peer unsupported reliable transmission", id_);
}

void RtcConnection::SetEnableEncryptStream() {
  peerEncryption_ = true;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Peer support video encryption", id_);
}

void RtcConnection::SetDisableP2P() {
  peerWithoutP2P_ = true;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Peer does not support P2P", id_);
}

void RtcConnection::SetPrivateNetworkPeeringFlag(bool on) {
  privateNetworkPeering_ = on;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Private network peering: %d", id_, int(on));
}

bool RtcConnection::IsUsingP2P() const { return ZelrtcFsm::InOrEntering(&fsm_, &P2PState); }

// False only when the mode is relay only and TCP is forced, by this connection or by the
// configuration. Every other combination keeps the cache.
bool RtcConnection::EnableRtpCache() {
  return !(networkMode_ == 2 &&
           (alwaysTcpRelay_ || Config::Instance().EnableAlwaysUseTcpTransport()));
}

// ---- events ----------------------------------------------------------------

void RtcConnection::NotifyEvent(int event, int value, const unsigned char* data,
                                unsigned int length) {
  // CONNECTED, SHUTDOWN and RELAY_LOST are filtered against repeats. Each flag is set before the
  // callback runs, so a nested notification from inside the callback is already swallowed.
  if (!eventCb_) return;
  if (event == ZELRTC_EVENT_CONNECTED) {
    if (connectedReported_) return;
    connectedReported_ = true;
  } else if (event == ZELRTC_EVENT_SHUTDOWN) {
    if (closedReported_) return;
    closedReported_ = true;
  } else if (event == ZELRTC_EVENT_RELAY_LOST) {
    // Cleared before the repeat check, so even a loss that is not reported again takes effect.
    // connectedReported_ also gates sending in the loop and in PumpQueued, which therefore pause
    // until CONNECTED is reported again.
    connectedReported_ = false;
    if (lostReported_) return;
    lostReported_ = true;
  }
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] Callback event: %d", id_, event);
  eventCb_(handle_, event, value, data, length, user_);
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] Callback event (%d) return", id_, event);
}

// ---- state machine -----------------------------------------------------------

void RtcConnection::InitState(unsigned int event, void* arg) {
  // Events as the states handle them: 1 a relay is ready, 2 shut down, 3 a P2P tunnel is ready, 4
  // P2P is lost. Mode 1 (pure P2P) refuses the relay and mode 2 (relay only) refuses P2P; a
  // refused event leaves the state as it is.
  RtcConnection* self = static_cast<RtcConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> %u", self->id_, event);
  if (event == 1 && self->networkMode_ != 1) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> change to relay", self->id_);
    ZelrtcFsm::Change(&self->fsm_, &RelayState);
    self->NotifyEvent(ZELRTC_EVENT_TO_RELAY, 0, nullptr, 0);
  } else if (event == 3 && self->networkMode_ != 2) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> change to P2P", self->id_);
    for (auto& e : self->channels_) e.second->ResetDemuxerTiming();
    ZelrtcFsm::Change(&self->fsm_, &P2PState);
    self->NotifyEvent(ZELRTC_EVENT_TO_P2P, 0, nullptr, 0);
  }
}

void RtcConnection::RelayState(unsigned int event, void* arg) {
  RtcConnection* self = static_cast<RtcConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> %u", self->id_, event);
  // A call already running on a relay still moves up to P2P when a tunnel comes through later,
  // unless the mode is relay only.
  if (event == 3 && self->networkMode_ != 2) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> change to P2P", self->id_);
    for (auto& e : self->channels_) e.second->ResetDemuxerTiming();
    ZelrtcFsm::Change(&self->fsm_, &P2PState);
    self->NotifyEvent(ZELRTC_EVENT_TO_P2P, 0, nullptr, 0);
  } else if (event == 2) {
    // The state changes first, so that anything the next two calls set off already finds the
    // connection shutting down. Shutdown keeps the same order.
    ZelrtcFsm::Change(&self->fsm_, &ShutdownState);
    RtcConnectionManager::Instance()->DisconnectPeer(self->handle_);
    self->NotifyEvent(ZELRTC_EVENT_SHUTDOWN, 0, nullptr, 0);
  }
}

void RtcConnection::P2PState(unsigned int event, void* arg) {
  RtcConnection* self = static_cast<RtcConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> %u", self->id_, event);
  // Only the loss of the tunnel matters here, and in pure P2P mode even that is ignored, since
  // there is no relay to fall back to.
  if (event != 4 || self->networkMode_ == 1) return;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] FSM -> change to relay", self->id_);
  ZelrtcFsm::Change(&self->fsm_, &RelayState);
  // The relay already active is preferred, and another is chosen only if there is none. Without
  // either the call cannot go on and is shut down, and TO_RELAY is not reported.
  RelayConnection* relay = self->activeRelay_ ? self->activeRelay_ : self->SetActiveRelayConnection();
  if (!relay) {
    self->Shutdown();
    return;
  }
  relay->DisableP2P();
  // The P2P object is deleted only once it is no longer enabled. Otherwise it is kept, and
  // WriteableHandler may restart it from the relay state.
  if (self->p2p_ && !self->p2p_->P2PEnabled()) {
    self->p2p_->Stop(false);
    delete self->p2p_;
    self->p2p_ = nullptr;
  }
  self->pnpSnapshot_ = 0;
  self->NotifyEvent(ZELRTC_EVENT_TO_RELAY, 0, nullptr, 0);
  relay->NotifyTransport();
}

void RtcConnection::ShutdownState(unsigned int, void*) {}

void RtcConnection::Shutdown() {
  ZelrtcFsm::Change(&fsm_, &ShutdownState);
  RtcConnectionManager::Instance()->DisconnectPeer(handle_);
  NotifyEvent(ZELRTC_EVENT_SHUTDOWN, 0, nullptr, 0);
}

// Does nothing without a P2P object. Clearing the pointer matters because other methods take a
// non-null p2p_ as usable, and Stop calls this again.
void RtcConnection::CloseP2PConnections() {
  if (!p2p_) return;
  p2p_->Stop(false);
  delete p2p_;
  p2p_ = nullptr;
  pnpSnapshot_ = 0;
}

void RtcConnection::Stop() {
  // Stop is reached both directly and from the destructor; the flag makes the second call
  // harmless.
  if (stopped_) return;
  stopped_ = true;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Stop RTC connection", id_);
  size_t lost = 0;
  for (const HeldItem& h : priority_) lost += h.bytes.size();
  // A message still being copied in has no bytes of its own yet, so its announced length is
  // counted instead. Entries still in the ring are not part of this sum.
  for (const HeldItem& h : held_) lost += h.filling ? h.filling->length : h.bytes.size();
  if (lost)
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] %u bytes of data were never sent", id_,
               unsigned(lost));
  priority_.clear();
  held_.clear();
  CloseMediaChannels();
  // The timer is cancelled and the state machine disposed before the relay and P2P objects go, so
  // no tick or state change can reach a leg that is being torn down.
  tmr_cancel(&loopTimer_);
  ZelrtcFsm::Dispose(&fsm_);
  CloseRelayConnections();
  CloseP2PConnections();
  rtpCache_.clear();
}

// ---- periodic handler ----------------------------------------------------------

void RtcConnection::EventLoopHandler(void* arg) {
  RtcConnection* self = static_cast<RtcConnection*>(arg);
  if (ZelrtcFsm::InOrEntering(&self->fsm_, &ShutdownState)) return;
  // One pass of the periodic work, then the send queue is drained while a
  // leg takes its items (a bounded number a tick, so that receiving and
  // timers keep their turn).
  if (self->WriteableHandler() == 0 && self->connectedReported_) {
    for (int i = 0; i < kDrainPerTick; ++i) {
      // Reset before each step, because SendingStep returning 0 does not by itself mean progress.
      // A step that took no item ends the drain instead of spinning through the remaining rounds.
      self->tookItem_ = false;
      if (self->SendingStep() != 0 || !self->tookItem_) break;
      if (ZelrtcFsm::InOrEntering(&self->fsm_, &ShutdownState)) return;
    }
  }
  // The timer fires once per start, so the loop lives on only by this re-arming. It ends on
  // shutdown or when the state machine has no current state.
  if (!ZelrtcFsm::InOrEntering(&self->fsm_, &ShutdownState) &&
      ZelrtcFsm::GetCurrent(&self->fsm_) != nullptr)
    tmr_start(&self->loopTimer_, 10, &RtcConnection::EventLoopHandler, self, "EventLoopHandler");
}

void RtcConnection::PumpQueued() {
  // Cleared first: an entry queued while this run drains asks for another.
  pumpRequested_ = false;
  // Does nothing before CONNECTED was reported, during a flush or on shutdown; queued entries then
  // stay where they are for a later tick.
  if (!connectedReported_ || flushing_ || ZelrtcFsm::InOrEntering(&fsm_, &ShutdownState)) return;
  // What the host queued leaves at once, as far as the legs take it; the
  // periodic work and what is left stay with the loop tick.
  for (int i = 0; i < kDrainPerTick; ++i) {
    tookItem_ = false;
    if (SendingStep() != 0 || !tookItem_) break;
    if (ZelrtcFsm::InOrEntering(&fsm_, &ShutdownState)) return;
  }
}

// Runs on each 10 ms tick: open timeout, one sending step, idle release, then the once-a-second
// work. A result other than 0 keeps EventLoopHandler from draining further in this tick.
int RtcConnection::WriteableHandler() {
  const uint64_t now = tmr_jiffies();
  // The timeout applies only while neither relay nor P2P has taken over. Once the state has left
  // InitState, the age of the connection no longer matters.
  if (ZelrtcFsm::GetCurrent(&fsm_) == &InitState &&
      now - createdAt_ > Config::Instance().GetRtcOpenTimeout()) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Connection timed out", id_);
    NotifyEvent(ZELRTC_EVENT_TIMEOUT, 0, nullptr, 0);
    Shutdown();
    return -1;
  }
  int result = 0;
  if (connectedReported_) result = SendingStep();
  IdleRelease(now);
  // Jiffies are milliseconds. With the last run at 5000, a tick at 6000 still returns here and one
  // at 6001 goes on; the next run then comes after 7001.
  if (now - lastSecondTick_ <= 1000) return result;
  lastSecondTick_ = now;
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] Ringbuffer: %u bytes", id_, ring_.Memory());
  if (IsUsingP2P()) {
    if (p2p_) {
      // A working tunnel gives back the full allowance, so a later fall to the relay starts
      // counting restarts from 0 again.
      relayUnavailableCount_ = 0;
      p2pRestartCount_ = 0;
      p2p_->CheckP2PConnectionAlive();
    }
  } else {
    if (RelayWatchdog() != 0) return -1;
    // Only the caller retries, so the two sides do not restart against each other. Counts 0 to 9
    // pass, which allows ten successful restarts.
    if (role_ == 1 && !p2pRetryStopped_ && !peerWithoutP2P_ && p2pRestartCount_ <= 9) {
      if (!privateNetworkPeering_ && peerNat_.load() == 4 &&
          Config::Instance().GetNatType() == 4)
        p2pRestartCount_ = 10;
      if (p2p_ && p2p_->IsOver() && MaybeRestartP2P(false) == 0) {
        ++p2pRestartCount_;
        dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Restart P2P time: %d", id_,
                   p2pRestartCount_);
      }
    }
  }
  SecondTick(now);
  return result;
}

// ---- offer and answer ------------------------------------------------------------

int RtcConnection::Start(bool relayOnly) {
  if (relayOnly) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Start with relay", id_);
    return 0;
  }
  dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Start with P2P", id_);
  // A second call keeps the existing P2P object. The called side stops after creating it and waits
  // for the peer's offer to supply the description.
  if (p2p_) return 0;
  p2p_ = new P2PConnection(this);
  if (role_ == 0) return 0;
  const Config& c = Config::Instance();
  if (c.EnableDelayedP2P()) {
    p2p_->NoCandidates();
    return 0;
  }
  // When adapters may not be enumerated, gathering is not even tried. Either way the call
  // continues relay only, and p2p_ stays allocated until the connection is closed or falls back.
  if (c.NotEnumNetworkAdapters() || p2p_->Start(1) != 0) {
    if (c.NotEnumNetworkAdapters()) {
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
  return 0;
}

// Pure P2P offers carry no relays, an empty token and key index 0. Otherwise the list assigned by
// the host is used, and the configured one if nothing was assigned or the assignment fails.
int RtcConnection::SendOfferWithSDP(SignalingExchange* ex, const std::string& sdp) {
  if (!ex) return -1;
  int count = 0;
  ZELRTC_MediaMetadata* meta = CreateMediaMetadataArray(count);
  std::vector<RelayNode> nodes;
  const bool pureP2P = networkMode_ == 1;
  if (!pureP2P) {
    if (assignedRelayList_.empty() ||
        Config::Instance().AssignRelayServer(assignedRelayList_, &nodes) != 0)
      nodes = Config::Instance().GetRelayList();
  }
  // Recorded before sending, since the relays named in the answer are held against this list.
  offeredRelays_ = nodes;
  std::vector<RelayNode> out;
  const int r = ex->SendOffer(id_, peerId_, routing_, callerRelayId_, calledRelayId_, sdp,
                              remoteNetworkOperator_, pureP2P ? nullptr : &nodes,
                              pureP2P ? std::string() : relayToken_, pureP2P ? 0 : keyIndex_,
                              meta, meta ? count : 0, p2pRetryStopped_, alwaysTcpRelay_,
                              connectRelaysWithOffer_ ? &out : nullptr);
  // The metadata array belongs to this method, so it is freed whether or not the offer went out.
  // The relays in out are dialled only after a successful send.
  delete[] meta;
  if (r == 0 && !out.empty()) CreateRelayConnections(&out, RelayOrigin::kOwn);
  return r;
}

// Unlike SendOfferWithSDP this fills in relays in any mode, because an offer without a description
// has no other way to reach the peer. Returns -1 without a signalling connection.
int RtcConnection::ConnectPeerWithoutSDP() {
  int count = 0;
  ZELRTC_MediaMetadata* meta = CreateMediaMetadataArray(count);
  SignalingExchange* ex = RtcConnectionManager::Instance()->GetSignalingConnection();
  if (!ex) {
    delete[] meta;
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Connect to peer without SDP (via Relay)", id_);
  std::vector<RelayNode> nodes;
  if (assignedRelayList_.empty() ||
      Config::Instance().AssignRelayServer(assignedRelayList_, &nodes) != 0)
    nodes = Config::Instance().GetRelayList();
  offeredRelays_ = nodes;
  std::vector<RelayNode> out;
  const int r = ex->SendOffer(id_, peerId_, routing_, callerRelayId_, calledRelayId_, "",
                              remoteNetworkOperator_, &nodes, relayToken_, keyIndex_, meta,
                              meta ? count : 0, p2pRetryStopped_, alwaysTcpRelay_,
                              connectRelaysWithOffer_ ? &out : nullptr);
  delete[] meta;
  if (r == 0 && !out.empty()) CreateRelayConnections(&out, RelayOrigin::kOwn);
  return r;
}

int RtcConnection::AnswerPeerWithoutSDP() {
  SignalingExchange* ex = RtcConnectionManager::Instance()->GetSignalingConnection();
  if (!ex) return -1;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Peer response without SDP (via Relay)", id_);
  int count = 0;
  ZELRTC_MediaMetadata* meta = CreateMediaMetadataArray(count);
  const int r = ex->SendAnswer(peerId_, routing_, callerRelayId_, calledRelayId_, "",
                               networkMode_ == 1 ? nullptr : &relayNodes_, meta,
                               meta ? count : 0);
  delete[] meta;
  return r;
}

int RtcConnection::DirectlyThroughRelay() {
  dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] ICE gatherer closed, directly through relay",
             id_);
  // Set before the answer is built: AnswerPeerWithoutSDP leaves the relay list out in mode 1, and
  // this path depends on relays.
  networkMode_ = 2;
  return role_ == 1 ? ConnectPeerWithoutSDP() : AnswerPeerWithoutSDP();
}

int RtcConnection::NoP2P() {
  const int r = DirectlyThroughRelay();
  RtcConnectionManager::Instance()->StartNatTest(false);
  return r;
}

int RtcConnection::IncomingCall(const std::string& type, const std::string& sdp,
                                std::vector<RelayNode>* relays) {
  bool restart = false;
  if (type == "answer") {
    if (answered_) {
      dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Repeated answer from %s ignored", id_,
                 peerId_.c_str());
      return 1;
    }
    // From here on GetAnswered-style checks and repeated answers see the call as answered, even if
    // a later step fails.
    answered_ = true;
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Received answer message from %s", id_,
               peerId_.c_str());
    // When relays were connected along with the offer, they are already being dialled and the
    // answer's list is not needed.
    if (!connectRelaysWithOffer_) CreateRelayConnections(relays, RelayOrigin::kAnswer);
  } else if (type == "offer") {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Received offer message from %s", id_,
               peerId_.c_str());
    if (relays && !relays->empty()) {
      CreateRelayConnections(relays, RelayOrigin::kPeer);
    } else if (networkMode_ == 2) {
      dbg_printf(DBG_LV_ERROR,
                 "RtcConnection: [%u] No relay and P2P disabled, unable to establish connection",
                 id_);
      return -1;
    } else {
      // An offer without relays leaves P2P as the only path. In mode 1 a relay event is then
      // refused by InitState.
      networkMode_ = 1;
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] No relay, switch to pure P2P", id_);
    }
    if (!sdp.empty()) return p2p_ ? p2p_->SetRemoteDescription(sdp) : 0;
    AnswerPeerWithoutSDP();
    if (!p2p_) return 0;
    // MaybeRestartP2P(true) gives up unless this flag is set, so it must be raised before the call
    // at the end. restart skips the description check, since the description is known to be empty
    // here.
    delayedP2PRestart_ = true;
    restart = true;
  }
  if (!restart) {
    if (!p2p_) return 0;
    if (!sdp.empty()) return p2p_->SetRemoteDescription(sdp);
  }
  if (peerWithoutP2P_ || p2pRetryStopped_) return 0;
  if (Config::Instance().UnknowNatType()) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Local P2P not ready, restart later", id_);
    // The call below returns -1 for the same reason and leaves the flag up, so a later delayed
    // restart can still go through.
    delayedP2PRestart_ = true;
  }
  MaybeRestartP2P(true);
  return 0;
}

// Returns -1 when nothing was started. With delayed true it acts only if a restart was put off
// earlier; the periodic handler passes false and ignores that flag. The flag is cleared only once
// gathering really begins.
int RtcConnection::MaybeRestartP2P(bool delayed) {
  if (p2pRetryStopped_ || peerWithoutP2P_ || IsUsingP2P() || !p2p_ ||
      (delayed && !delayedP2PRestart_) || Config::Instance().UnknowNatType())
    return -1;
  dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Restart P2P right now", id_);
  delayedP2PRestart_ = false;
  return p2p_->GatherAndSendCandidates();
}

int RtcConnection::AddCandidates(const std::string& json) {
  if (!p2p_ || json.empty()) return -1;
  return p2p_->AddCandidates(json);
}

int RtcConnection::AttachTransport(P2PTransport* t) {
  if (!p2p_) return -1;
  return p2p_->AttachTransport(t);
}

}  // namespace zelrtc
