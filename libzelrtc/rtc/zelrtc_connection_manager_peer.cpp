// The manager's operations on peer connections: creating, starting, closing
// and finding them, routing signalling into them, channels, sending, relays.
#include <cstring>

#include "dbg.h"
#include "main.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_rtc_connection.h"

namespace zelrtc {

RtcConnection* RtcConnectionManager::Lookup(void* handle) {
  auto it = peers_.find(handle);
  return it == peers_.end() ? nullptr : it->second;
}

RtcConnection* RtcConnectionManager::FindConnection(void* handle) {
  MutexLock g(connMutex_);
  return Lookup(handle);
}

int RtcConnectionManager::FindConnection(const std::string& peerId) {
  MutexLock g(connMutex_);
  for (const auto& e : peers_)
    if (e.second->GetPeerId() == peerId) return int(IdOf(e.first));
  return 0;
}

bool RtcConnectionManager::FindMulticast(void* handle) {
  MutexLock g(connMutex_);
  return multicasts_.count(handle) != 0;
}

void* RtcConnectionManager::ConnectPeer(int networkMode, int remoteNetworkOperator,
                                        const char* peerId, const char* userRouting,
                                        ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                                        const char* relayList, const char* relayToken,
                                        int relayKeyIndex, void* user,
                                        const ZELRTC_MediaMetadata* local, int count,
                                        bool connectRelaysWithOffer, bool alwaysTcp,
                                        bool ispMapping) {
  if (!Config::Instance().HasUserId()) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: User ID cannot be set to null");
    return nullptr;
  }
  if (!peerId || !*peerId) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: Peer ID cannot be set to null");
    return nullptr;
  }
  if (strlen(peerId) > Config::kMaxIdLength) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: Peer ID longer than %u bytes", unsigned(Config::kMaxIdLength));
    return nullptr;
  }
  const uint32_t id = NextConnectionId();
  if (!id) return nullptr;
  RtcConnection* c = new RtcConnection(id, networkMode, remoteNetworkOperator, peerId, userRouting,
                                       eventCb, dataCb, relayList, relayToken, relayKeyIndex, user,
                                       local, count, connectRelaysWithOffer, alwaysTcp, ispMapping);
  void* h = HandleOf(id);
  c->SetHandle(h);
  dbg_printf(DBG_LV_INFO, "RTCMGR: Create RTC connection succeeded for %s", peerId);
  MutexLock g(connMutex_);
  peers_.emplace(h, c);
  PushStack(new RtcAsynCallParams(kCallOpenRtcConnection, h));
  return h;
}

void* RtcConnectionManager::AnswerPeer(ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb, void* user,
                                       const ZELRTC_MediaMetadata* local, int count) {
  if (!Config::Instance().HasUserId()) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: User ID cannot be set to null");
    return nullptr;
  }
  const uint32_t id = NextConnectionId();
  if (!id) return nullptr;
  RtcConnection* c = new RtcConnection(id, eventCb, dataCb, user, local, count);
  void* h = HandleOf(id);
  c->SetHandle(h);
  dbg_printf(DBG_LV_INFO, "RTCMGR: Create RTC connection succeeded");
  MutexLock g(connMutex_);
  peers_.emplace(h, c);
  return h;
}

int RtcConnectionManager::DisconnectPeer(void* handle) {
  PushStack(new RtcAsynCallParams(kCallCloseRtcConnection, handle));
  return 0;
}

int RtcConnectionManager::OpenRtcConnection(void* handle) {
  dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn init RTC connection: %p", handle);
  RtcConnection* c = FindConnection(handle);
  if (!c) return -1;
  if (c->Init() == 1) return c->Start(c->GetNetworkMode() == 2);
  return -1;
}

int RtcConnectionManager::CloseRtcConnection(void* handle) {
  dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn close RTC connection: %p", handle);
  RtcConnection* c = nullptr;
  {
    MutexLock g(connMutex_);
    auto it = peers_.find(handle);
    if (it == peers_.end()) return 13;
    c = it->second;
    peers_.erase(it);
  }
  c->WaitForHostCalls();
  delete c;
  return 0;
}

int RtcConnectionManager::GetCurrentNetworkMode(void* handle) {
  MutexLock g(connMutex_);
  RtcConnection* c = Lookup(handle);
  if (!c) return 13;
  if (c->IsUsingP2P()) return 1;
  return c->GetNetworkMode() == 1 ? -1 : 2;
}

int RtcConnectionManager::GetPeerNatType(void* handle, int* peerNat) {
  if (handle) {
    MutexLock g(connMutex_);
    RtcConnection* c = Lookup(handle);
    if (peerNat) *peerNat = c ? c->GetPeerNatType() : 0;
  }
  return Config::Instance().GetNatType();
}

int RtcConnectionManager::IsPNP(void* handle) {
  MutexLock g(connMutex_);
  RtcConnection* c = Lookup(handle);
  return c && c->IsUsingP2P() ? c->IsPNP() : 0;
}

// The same for a peer connection.
void RtcConnectionManager::RequestPeerPump(void* handle, RtcConnection* connection) {
  if (!connection->RequestPump()) return;
  RunOnEngine([this, handle] {
    RtcConnection* c = nullptr;
    {
      MutexLock g(connMutex_);
      c = Lookup(handle);
    }
    if (c) c->PumpQueued();
  });
}

// A host call queued an entry on a live connection: one send pump run on
// the engine thread takes it (and whatever follows it before the run), so
// it does not wait for the connection's loop tick. The connection is looked
// up again there: it may have been closed in between.
void RtcConnectionManager::RequestMulticastPump(void* handle, LiveConnectionBase* connection) {
  if (!connection->RequestPump()) return;
  RunOnEngine([this, handle] {
    LiveConnectionBase* c = nullptr;
    {
      MutexLock g(connMutex_);
      auto it = multicasts_.find(handle);
      if (it != multicasts_.end()) c = it->second;
    }
    if (c) c->PumpQueued();
  });
}

int RtcConnectionManager::SendMediaPacket(void* handle, const char* streamId,
                                          const unsigned char* packet, unsigned int length,
                                          unsigned short headerLength,
                                          unsigned short trailerLength, int frameType,
                                          unsigned int timestamp, unsigned char multicast) {
  MutexLock g(connMutex_);
  if (multicast) {
    auto it = multicasts_.find(handle);
    if (it == multicasts_.end()) return 13;
    LiveConnectionBase* m = it->second;
    m->EnterHostCall();
    g.Unlock();
    const int r = m->SendMediaPacket(streamId, packet, length, headerLength, trailerLength,
                                     frameType, timestamp);
    if (r == 0) RequestMulticastPump(handle, m);
    m->LeaveHostCall();
    return r;
  }
  RtcConnection* c = Lookup(handle);
  if (!c) return 13;
  c->EnterHostCall();
  g.Unlock();
  const int r = c->SendMediaPacket(streamId, packet, length, headerLength, trailerLength,
                                   frameType, timestamp);
  if (r == 0) RequestPeerPump(handle, c);
  c->LeaveHostCall();
  return r;
}

int RtcConnectionManager::SendMediaPacket(void* handle, const char* streamId,
                                          const unsigned char* payload, unsigned int payloadLength,
                                          const unsigned char* header, unsigned short headerLength,
                                          const unsigned char* trailer,
                                          unsigned short trailerLength, int frameType,
                                          unsigned int timestamp, unsigned char multicast) {
  MutexLock g(connMutex_);
  if (multicast) {
    auto it = multicasts_.find(handle);
    if (it == multicasts_.end()) return 13;
    LiveConnectionBase* m = it->second;
    m->EnterHostCall();
    g.Unlock();
    const int r = m->SendMediaPacket(streamId, payload, payloadLength, header, headerLength,
                                     trailer, trailerLength, frameType, timestamp);
    if (r == 0) RequestMulticastPump(handle, m);
    m->LeaveHostCall();
    return r;
  }
  RtcConnection* c = Lookup(handle);
  if (!c) return 13;
  c->EnterHostCall();
  g.Unlock();
  const int r = c->SendMediaPacket(streamId, payload, payloadLength, header, headerLength,
                                   trailer, trailerLength, frameType, timestamp);
  if (r == 0) RequestPeerPump(handle, c);
  c->LeaveHostCall();
  return r;
}

int RtcConnectionManager::IsBufferFull(void* handle, unsigned char multicast) {
  MutexLock g(connMutex_);
  if (multicast) {
    auto it = multicasts_.find(handle);
    return it == multicasts_.end() ? 13 : it->second->IsBufferFull();
  }
  RtcConnection* c = Lookup(handle);
  return c ? c->IsBufferFull() : 13;
}

int RtcConnectionManager::AsynSendData(void* handle, const unsigned char* data,
                                       unsigned int length, unsigned char sendClass,
                                       const char* channelName, unsigned char multicast) {
  if (data && length && sendClass > 1) {
    // Data ahead of the queue: refused (16) when the engine has not taken
    // enough of what waits, never accepted and dropped later. A message
    // larger than that room (and than any peer takes) could never go: -1,
    // not "try later".
    const bool tooLarge = length > kMaxQueuedDataBytes;
    if (!tooLarge && queuedDataBytes_.load() + length > kMaxQueuedDataBytes) return 16;
    if (!multicast) {
      MutexLock g(connMutex_);
      RtcConnection* c = Lookup(handle);
      if (!c) return 13;
      if (tooLarge) return -1;
      if (!c->TakePrioritySlot()) return 16;
    } else {
      MutexLock g(connMutex_);
      if (!multicasts_.count(handle)) return 13;
      if (tooLarge) return -1;
    }
    queuedDataBytes_.fetch_add(length);
    RtcAsynSendMsg* p = new RtcAsynSendMsg(handle);
    p->message.Assign(data, length);
    p->multicast = multicast;
    p->sendClass = sendClass;
    p->channelName = channelName ? channelName : "";
    return PushStack(p);
  }
  MutexLock g(connMutex_);
  if (multicast) {
    auto it = multicasts_.find(handle);
    if (it == multicasts_.end()) return 13;
    LiveConnectionBase* m = it->second;
    m->EnterHostCall();
    g.Unlock();
    const int r = m->SendData(data, length, sendClass, channelName);
    if (r == 0) RequestMulticastPump(handle, m);
    m->LeaveHostCall();
    return r;
  }
  RtcConnection* c = Lookup(handle);
  if (!c) return 13;
  c->EnterHostCall();
  g.Unlock();
  // A small message on an idle connection leaves from this thread when the
  // loop is waiting: it does not wait for the engine thread to be woken and
  // scheduled. Otherwise it is queued for the engine's send run.
  int r = RtcConnection::kNotTaken;
  if (data && length <= RtcConnection::kDirectSendMax && loop_try_enter()) {
    r = c->SendNow(data, length, sendClass, channelName);
    loop_leave();
  }
  if (r == RtcConnection::kNotTaken) {
    // A large message is queued first and copied in after: the engine
    // sends what is in while the rest is copied.
    std::shared_ptr<FillingBytes> filling;
    r = c->SendData(data, length, sendClass, channelName, &filling);
    if (r == 0) RequestPeerPump(handle, c);
    if (r == 0 && filling) FillIn(handle, c, *filling, data);
  }
  c->LeaveHostCall();
  return r;
}

void RtcConnectionManager::FillIn(void* handle, RtcConnection* c, FillingBytes& filling,
                                  const unsigned char* data) {
  // Small first pieces get the first segments out soon; later ones are
  // larger (each is one store the engine sees).
  uint32_t piece = kFillFirstPiece;
  // New memory is not faulted in ahead here (PageFaulter): the copy runs
  // beside the wire already, and faulting threads on the sending side slowed
  // the engine's sends (a call's first 64 MiB message, in runs side by side:
  // 0.29-0.36x of TCP with them, 0.34-0.44x without).
  for (uint32_t at = 0; at < filling.length;) {
    const uint32_t n = filling.length - at < piece ? filling.length - at : piece;
    if (filling.Append(data + at, n)) RequestPeerPump(handle, c);
    at += n;
    if (piece < kFillPiece) piece *= 2;
  }
  RequestPeerPump(handle, c);
}

void RtcConnectionManager::SendData(RtcAsynSendMsg* p) {
  if (!p->message.buf) return;
  queuedDataBytes_.fetch_sub(uint64_t(p->message.end));
  if (p->multicast) {
    LiveConnectionBase* c = nullptr;
    {
      MutexLock g(connMutex_);
      auto it = multicasts_.find(p->handle);
      if (it == multicasts_.end()) return;
      c = it->second;
    }
    struct mbuf mb;
    mb.buf = p->message.buf;
    mb.size = p->message.size;
    mb.pos = 0;
    mb.end = p->message.end;
    c->PrioritySending(&mb, p->sendClass, p->channelName);
    return;
  }
  RtcConnection* c = FindConnection(p->handle);
  if (c)
    c->PrioritySending(p->message.buf, unsigned(p->message.end), p->sendClass, p->channelName);
}

int RtcConnectionManager::GetRelayServer(void* handle, char* host, unsigned int hostSize,
                                         unsigned short& port, int& network) {
  MutexLock g(connMutex_);
  RtcConnection* c = Lookup(handle);
  if (!c) return 13;
  std::string h;
  unsigned short p = 0;
  int n = 0;
  if (!c->GetActiveRelay(h, p, n)) return 13;
  if (host && hostSize) snprintf(host, hostSize, "%s", h.c_str());
  port = p;
  network = n;
  return 0;
}

namespace {
RtcAsynMessage* message_call(int type, void* handle, const char* text, unsigned int length) {
  RtcAsynMessage* m = new RtcAsynMessage(type, handle);
  m->message.Assign(text, length);
  return m;
}
}  // namespace

int RtcConnectionManager::AsynParseOffer(void* handle, const char* text, unsigned int length,
                                         const char* userRouting, unsigned char useDomain) {
  if (!text || !length) return -1;
  RtcAsynMessage* m = message_call(kCallParseOffer, handle, text, length);
  m->userRouting = userRouting ? userRouting : "";
  m->flag = useDomain;
  return PushStack(m);
}

int RtcConnectionManager::AsynParseAnswer(void* handle, const char* text, unsigned int length) {
  if (!text || !length) return -1;
  return PushStack(message_call(kCallParseAnswer, handle, text, length));
}

int RtcConnectionManager::AsynParseCandidates(void* handle, const char* text,
                                              unsigned int length) {
  if (!text || !length) return -1;
  return PushStack(message_call(kCallParseCandidates, handle, text, length));
}

int RtcConnectionManager::AsynParseTURN(void* handle, const char* text, unsigned int length,
                                        unsigned char useDomain) {
  if (!text || !length) return -1;
  RtcAsynMessage* m = message_call(kCallParseTURN, handle, text, length);
  m->flag = useDomain;
  return PushStack(m);
}

int RtcConnectionManager::AsynOpenMediaChannel(void* handle, const ZELRTC_MediaMetadata* records,
                                               int count, ZELRTC_ChannelResultCb cb, void* user) {
  if (count <= 0 || !records) return -1;
  RtcAsynOpenMediaChannel* p = new RtcAsynOpenMediaChannel(handle);
  p->message.Assign(records, sizeof(ZELRTC_MediaMetadata) * size_t(count));
  p->count = count;
  p->cb = cb;
  p->user = user;
  return PushStack(p);
}

int RtcConnectionManager::OpenMediaChannel(RtcAsynOpenMediaChannel* p) {
  dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn open media channel");
  RtcConnection* c = FindConnection(p->handle);
  if (!c || !p->message.buf || p->count <= 0) return -1;
  const ZELRTC_MediaMetadata* recs = reinterpret_cast<const ZELRTC_MediaMetadata*>(p->message.buf);
  std::vector<signed char> results(size_t(p->count), -1);
  const int r = c->OpenMediaChannels(recs, p->count, results.data(), true);
  if (p->cb) {
    for (int i = 0; i < p->count; ++i) {
      char id[37] = {0};
      memcpy(id, recs[i].streamId, 36);
      dbg_printf(DBG_LV_DEBUG, "RTCMGR: Notify media channel opened: %s", id);
      p->cb(id, int(results[size_t(i)]), p->user);
      dbg_printf(DBG_LV_DEBUG, "RTCMGR: Notify media channel opened (%s) return", id);
    }
  }
  return r;
}

int RtcConnectionManager::AsynCloseMediaChannel(void* handle, const char* streamId) {
  if (!streamId || !*streamId) return -1;
  RtcAsynCloseMediaChannel* p = new RtcAsynCloseMediaChannel(handle);
  p->streamId = streamId;
  return PushStack(p);
}

int RtcConnectionManager::AsynMediaMetadataChanged(void* handle, const ZELRTC_MediaMetadata* r) {
  if (!handle || !r || !r->streamId[0]) return -1;
  RtcAsynMessage* m = new RtcAsynMessage(kCallMetadataChanged, handle);
  m->message.Assign(r, sizeof *r);
  return PushStack(m);
}

int RtcConnectionManager::AsynGetMediaMetadata(void* handle, ZELRTC_RtpDirection direction,
                                               ZELRTC_MetadataCb cb, void* user) {
  if (!cb) return -1;
  RtcAsynGetMediaMetadata* p = new RtcAsynGetMediaMetadata(handle);
  p->direction = direction;
  p->cb = cb;
  p->user = user;
  return PushStack(p);
}

int RtcConnectionManager::AsynMediaControl(void* handle, const char* streamId,
                                           unsigned char command) {
  if (!streamId) return -1;
  RtcAsynMediaControl* p = new RtcAsynMediaControl(kCallMediaControl, handle);
  p->streamId = streamId;
  p->command = command;
  return PushStack(p);
}

int RtcConnectionManager::AsynChangeRelayConnection(void* handle, unsigned char mode) {
  RtcAsynChangeRelay* p = new RtcAsynChangeRelay(handle);
  p->mode = mode;
  PushStack(p);
  return 0;
}

int RtcConnectionManager::AsynSetRelayMediaTransport(void* handle, unsigned char transport,
                                                     unsigned char flag) {
  RtcAsynChangeProtocol* p = new RtcAsynChangeProtocol(handle);
  p->transport = transport;
  p->flag = flag;
  PushStack(p);
  return 0;
}

int RtcConnectionManager::AsynAssignRelayServers(const char* relayList) {
  if (!relayList) return -1;
  if (thread_.IsRunning() && !stopping_) {
    RtcAsynAssignRelay* p = new RtcAsynAssignRelay;
    p->relayList = relayList;
    return PushStack(p);
  }
  return Config::Instance().AssignRelayServer(relayList, nullptr);
}

int RtcConnectionManager::AsynUpdateRelayServers(void* handle, const char* relayList,
                                                 const char* token, int keyIndex) {
  if (!relayList || !token) return -1;
  Config& c = Config::Instance();
  if (!handle) {
    c.AssignRelayServer(relayList, nullptr);
    c.SetRelayAccessToken(token);
    c.SetRelayAccessKeyIndex(keyIndex < 0 ? 0u : unsigned(keyIndex));
    dbg_printf(DBG_LV_INFO, "RTCMGR: Relay token updated, key index %d", keyIndex);
  }
  if (!signaling_) {
    dbg_printf(DBG_LV_WARNING, "RTCMGR: The signaling server is not ready");
    return -1;
  }
  RtcAsynUpdateTURN* p = new RtcAsynUpdateTURN(handle);
  p->relayList = relayList;
  p->token = token;
  p->keyIndex = keyIndex;
  return PushStack(p);
}

int RtcConnectionManager::UpdateRelayServers(void* handle, const std::string& list,
                                             const std::string& token, int keyIndex) {
  MutexLock g(connMutex_);
  if (handle) {
    RtcConnection* c = Lookup(handle);
    if (!c || c->GetUserRole() != 1 || !c->IsAssignRelay()) return -1;
    return RtcConnectionUpdate(c, list, token, keyIndex);
  }
  for (auto& e : peers_)
    if (e.second->GetUserRole() == 1 && !e.second->IsAssignRelay())
      RtcConnectionUpdate(e.second, list, token, keyIndex);
  return 0;
}

int RtcConnectionManager::RtcConnectionUpdate(RtcConnection* c, const std::string& list,
                                              const std::string& token, int keyIndex) {
  std::string h;
  unsigned short p = 0;
  int n = 0;
  if (c->GetNetworkMode() == 1 || !c->IsUsingP2P() || c->GetActiveRelay(h, p, n)) return -1;
  std::vector<RelayNode> nodes;
  if (Config::Instance().AssignRelayServer(list, &nodes) != 0) return -1;
  if (!signaling_) return -1;
  if (signaling_->SendTURN(c->GetPeerId(), c->GetUsrRouting(), c->GetRemoteNetworkOperator(), &nodes, token, keyIndex) != 0)
    return -1;
  return c->UpdateRelayServers(&nodes, token, keyIndex);
}

void RtcConnectionManager::AsynUpdateFeature() {
  PushStack(new RtcAsynCallParams(kCallUpdateFeature, nullptr));
}

int RtcConnectionManager::UpdateServices(const std::string& services) {
  if (signaling_) return signaling_->OnConfig(services);
  std::lock_guard<std::mutex> g(servicesLock_);
  pendingServices_ = services;
  return -1;
}

void RtcConnectionManager::RestartP2P() {
  MutexLock g(connMutex_);
  for (auto& e : peers_) e.second->MaybeRestartP2P(true);
}

int RtcConnectionManager::IncomingHandshake(
    const std::string& userId, const std::string& peerId, const std::string& userRouting,
    const std::string& callerRelayId, const std::string& calledRelayId, const std::string& type,
    const std::string& sdp, int peerNetworkOperator, int peerNatType, int alwaysUseTcp,
    int reliableTransport, int encryptStream, int disableP2P, std::vector<RelayNode>* relays,
    const std::string& relayToken, int relayKeyIndex, ZELRTC_MediaMetadata* remote, int count) {
  if (userId != Config::Instance().GetUserId()) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: User id is incorrect");
    return -1;
  }
  auto options = [&](RtcConnection* c) {
    c->SetPeerNetworkOperator(peerNetworkOperator);
    c->SetPeerNatType(peerNatType);
    if (reliableTransport == 0) c->SetDisableReliableTransport();
    if (encryptStream == 1) c->SetEnableEncryptStream();
    if (alwaysUseTcp == 1) c->SetAlwaysUseTcpTransport();
    if (disableP2P == 1) c->SetDisableP2P();
  };
  auto channels = [&](RtcConnection* c) {
    for (int i = 0; remote && i < count; ++i) c->SetRemoteMediaMetadata(&remote[i], false);
  };
  if (type == "answer") {
    RtcConnection* c = nullptr;
    {
      MutexLock g(connMutex_);
      for (auto& e : peers_)
        if (e.second->GetPeerId() == peerId && e.second->GetCalledRelayId() == calledRelayId) {
          c = e.second;
          break;
        }
    }
    if (!c) return -1;
    if (c->Answered()) {
      dbg_printf(DBG_LV_WARNING, "RTCMGR: [%u] Answer repeated, ignored", c->GetConnectionId());
      return 0;
    }
    options(c);
    const int r = c->IncomingCall(type, sdp, relays);
    if (r == 1) return 0;  // a repeated answer
    if (r != 0) return r;
    channels(c);
    return 0;
  }
  if (type == "offer") {
    if (!incoming_) return -1;
    void* h = incoming_(peerId.c_str(), userRouting.c_str(), incomingUser_);
    RtcConnection* c = h ? FindConnection(h) : nullptr;
    if (!c) {
      dbg_printf(DBG_LV_WARNING, "RTCMGR: You have rejected the call");
      return -1;
    }
    c->SetPeerId(peerId);
    c->SetUsrRouting(userRouting);
    c->SetEndpointInfo(callerRelayId, calledRelayId);
    c->SetRelayAuthInfo(relayToken, relayKeyIndex);
    options(c);
    c->Init();
    std::string handed = sdp;
    if (Config::Instance().GetP2pNetworkMode() == 2) {
      c->Start(true);
      handed.clear();
    } else {
      c->Start(false);
    }
    const int r = c->IncomingCall(type, handed, relays);
    if (r != 0) return r;
    channels(c);
    return 0;
  }
  return -1;
}

int RtcConnectionManager::SetEndpointInfo(unsigned int connectionId,
                                          const std::string& callerRelayId,
                                          const std::string& calledRelayId) {
  RtcConnection* c = nullptr;
  {
    MutexLock g(connMutex_);
    for (auto& e : peers_)
      if (e.second->GetConnectionId() == connectionId) {
        c = e.second;
        break;
      }
  }
  return c ? c->SetEndpointInfo(callerRelayId, calledRelayId) : -1;
}

int RtcConnectionManager::AddCandidates(const std::string& userId, const std::string& peerId,
                                        const std::string& type, const std::string& candidates) {
  if (userId != Config::Instance().GetUserId()) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: User id is incorrect");
    return -1;
  }
  if (type != "candidate") return -1;
  RtcConnection* c = nullptr;
  {
    MutexLock g(connMutex_);
    for (auto& e : peers_)
      if (e.second->GetPeerId() == peerId) {
        c = e.second;
        break;
      }
  }
  return c ? c->AddCandidates(candidates) : -1;
}

int RtcConnectionManager::UpdateTURN(const std::string& userId, const std::string& peerId,
                                     const std::string& type, std::vector<RelayNode>* relays,
                                     const std::string& token, int keyIndex) {
  if (userId != Config::Instance().GetUserId()) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: User id is incorrect");
    return -1;
  }
  if (type != "TURN") return -1;
  RtcConnection* c = nullptr;
  {
    MutexLock g(connMutex_);
    for (auto& e : peers_)
      if (e.second->GetPeerId() == peerId) {
        c = e.second;
        break;
      }
  }
  // The TURN message comes from the peer: the relays it names are its own.
  return c && relays ? c->UpdateRelayServersFromPeer(relays, token, keyIndex) : -1;
}

}  // namespace zelrtc
