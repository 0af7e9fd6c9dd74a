// zelrtc::LiveConnection: the session (construction, state machine, events,
// event loop, life cycle), the login and TCP link, publish and subscribe.
// The media path and transport switching are in zelrtc_live_connection_media.cpp.
#include "zelrtc_live_connection.h"
#include "zelrtc_peer_limits.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_link_answers.h"
#include "zelrtc_media_metadata.h"
#include "zelrtc_udp_transport.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {

const uint64_t kHeartbeatMs = 5000;
const uint64_t kRedirectHeartbeatMs = 15000;
const int kCategoryLogin = 3, kCategoryPublish = 9, kCategorySubscribe = 10;

int Category(int v) { return int(int16_t(uint16_t(uint32_t(v) >> 16))); }
int Code(int v) { return int(uint32_t(v) & 0xffff); }

void MaskItems(cJSON* node, std::initializer_list<const char*> keys) {
  for (cJSON* c = node ? node->child : nullptr; c; c = c->next) {
    bool hit = false;
    if (c->string)
      for (const char* k : keys)
        if (strcmp(c->string, k) == 0) hit = true;
    if (hit && (cJSON_IsString(c) || cJSON_IsNumber(c))) {
      cJSON_ReplaceItemViaPointer(node, c, cJSON_CreateString("***"));
      return MaskItems(node, keys);  // the list changed: walk it again
    }
    if (cJSON_IsObject(c) || cJSON_IsArray(c)) MaskItems(c, keys);
  }
}

std::string Text(const cJSON* o, const char* key) {
  const cJSON* it = cJSON_GetObjectItemCaseSensitive(o, key);
  return cJSON_IsString(it) && it->valuestring ? it->valuestring : "";
}

}  // namespace

std::string MaskJsonValues(const std::string& json, std::initializer_list<const char*> keys) {
  cJSON* root = cJSON_Parse(json.c_str());
  if (!root) return "(" + std::to_string(json.size()) + " bytes, not JSON)";
  MaskItems(root, keys);
  char* t = cJSON_PrintUnformatted(root);
  std::string out = t ? t : "";
  cJSON_free(t);
  cJSON_Delete(root);
  return out;
}

LiveConnection::LiveConnection(unsigned int id, const std::string& host, unsigned short port,
                               const std::string& token, int keyVersion, ZELRTC_EventCb eventCb,
                               ZELRTC_DataCb dataCb, void* user, bool tcpOnly, bool useIpMapping,
                               const std::string& pendingStreamId, const std::string& pendingUser,
                               const std::string& pendingPassword)
    : ConnectionContext(id),
      TcpClient(this, host, port, kHeartbeatMs, Config::Instance().GetTcpRecvBufferSize()),
      serverHostText_(host),
      token_(token),
      keyVersion_(keyVersion),
      tcpOnly_(tcpOnly),
      useIpMapping_(useIpMapping),
      pendingStreamId_(pendingStreamId),
      pendingUser_(pendingUser),
      pendingPassword_(pendingPassword),
      createdAt_(tmr_jiffies()),
      lastSecondTick_(createdAt_),
      lastReport_(createdAt_),
      ring_(Config::Instance().GetSendQueueSize(), Config::Instance().GetSendQueueParticleSize(),
            Config::Instance().GetSendQueueParticleSpaceThreshold()),
      eventCb_(eventCb),
      dataCb_(dataCb),
      user_(user) {
  ZelrtcFsm::Dispose(&fsm_);
  EnableRestransmit(true);
  MapBGPToCarrierIP(ip_);
  // A frame larger than the receive buffer is no frame of this protocol.
  SetMaxFrameSize(Config::Instance().GetTcpRecvBufferSize());
  SetHashKeys();
  tmr_init(&loopTimer_);
  tmr_init(&healthTimer_);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Constructor started (%p)", connection_id,
             static_cast<void*>(this));
}

LiveConnection::~LiveConnection() {
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Stop multicast connection", connection_id);
  CloseMediaChannels();
  tmr_cancel(&loopTimer_);
  tmr_cancel(&healthTimer_);
  ZelrtcFsm::Dispose(&fsm_);
  CloseUdpTransport();
  DropPreCache();
  NotifyEvent(ZELRTC_EVENT_DESTROYED, 0, nullptr, 0);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Destructor ended (%p)", connection_id,
             static_cast<void*>(this));
  ring_.Release();
}

void LiveConnection::SetHashKeys() {
  const Config& c = Config::Instance();
  if (!c.EnableVideoEncryption()) return;
  payloadKey_[0] = c.GetPayloadKeyWord0();
  payloadKey_[1] = c.GetPayloadKeyWord1();
  payloadKey_[2] = fnv1a_hash(serverHostText_.data(), int(serverHostText_.size()));
  payloadKey_[3] = port_;
}

std::string LiveConnection::ServerAddressText(size_t maxLength) const {
  char buf[128];
  snprintf(buf, sizeof buf, "%s:%u", ip_.c_str(), unsigned(port_));
  std::string s = buf;
  if (s.size() > maxLength) s.resize(maxLength);
  return s;
}

// ---- session ------------------------------------------------------------------

int LiveConnection::Start() {
  if (tmr_is_pending(&loopTimer_) == 1) return 0;
  tmr_start(&loopTimer_, 10, &LiveConnection::EventLoopHandler, this, "EventLoopHandler");
  tmr_start(&healthTimer_, 1000, &LiveConnection::OnCheckStreamHealth, this,
            "OnCheckStreamHealth");
  ZelrtcFsm::Initialize(&fsm_, &LiveConnection::InitState, nullptr, this);
  NotifyEvent(ZELRTC_EVENT_SETUP, 0, nullptr, 0);
  return Connect(true);
}

void LiveConnection::Stop() {
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Stop multicast connection", connection_id);
  CloseMediaChannels();
  tmr_cancel(&loopTimer_);
  tmr_cancel(&healthTimer_);
  ZelrtcFsm::Dispose(&fsm_);
  CloseUdpTransport();
  DropPreCache();
}

void LiveConnection::Shutdown() {
  ZelrtcFsm::Change(&fsm_, &LiveConnection::ShutdownState);
  RtcConnectionManager::Instance()->CloseMulticast(handle_);
  NotifyEvent(ZELRTC_EVENT_SHUTDOWN, 0, nullptr, 0);
}

bool LiveConnection::IsReady() const { return IsUsingTCP() || IsUsingUDP(); }
bool LiveConnection::IsUsingTCP() const {
  return ZelrtcFsm::InOrEntering(&fsm_, &LiveConnection::TcpState);
}
bool LiveConnection::IsUsingUDP() const {
  return ZelrtcFsm::InOrEntering(&fsm_, &LiveConnection::UdpState);
}

void LiveConnection::NotifyEvent(int event, int code, const unsigned char* data,
                                 unsigned int length) {
  if (!eventCb_) return;
  if (event == ZELRTC_EVENT_CONNECTED) {
    if (readyNotified_) return;
    readyNotified_ = true;
  } else if (event == ZELRTC_EVENT_SHUTDOWN) {
    if (closedNotified_) return;
    closedNotified_ = true;
  } else if (event == ZELRTC_EVENT_RELAY_LOST) {
    readyNotified_ = false;
    if (disconnectedNotified_) return;
    disconnectedNotified_ = true;
  }
  dbg_printf(DBG_LV_DEBUG, "TcpTransport: [%u] Callback event: %d", connection_id, event);
  eventCb_(handle_, event, code, data, length, user_);
  dbg_printf(DBG_LV_DEBUG, "TcpTransport: [%u] Callback event (%d) return", connection_id, event);
}

void LiveConnection::ResumeEventNotifications() {
  readyNotified_ = closedNotified_ = disconnectedNotified_ = false;
}

void LiveConnection::CloseUdpTransport() {
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Close multicast UDP transport", connection_id);
  if (!udp_) return;
  udp_->Close();
  delete udp_;
  udp_ = nullptr;
}

int LiveConnection::CrateUdpTransport() {
  if (udp_) CloseUdpTransport();
  if (tcpOnly_ || Config::Instance().EnableAlwaysUseTcpTransport()) return -1;
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Create multicast UDP transport", connection_id);
  udp_ = new UdpTransport(this, sessionId_, 0);
  return udp_->Connect("0.0.0.0", 0, udpHost_, udpPort_);
}

void LiveConnection::UpdateRTT(uint32_t avg, uint32_t sample) {
  for (auto& e : channels_) e.second->UpdateRTT(avg, sample);
}

void LiveConnection::InitState(unsigned int event, void* arg) {
  LiveConnection* self = static_cast<LiveConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] FSM -> %u", self->connection_id, event);
  if (event == 5) {
    dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] FSM -> change to TCP", self->connection_id);
    ZelrtcFsm::Change(&self->fsm_, &LiveConnection::TcpState);
    self->NotifyEvent(ZELRTC_EVENT_MEDIA_TCP, 0, nullptr, 0);
  } else if (event == 6) {
    dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] FSM -> change to UDP", self->connection_id);
    ZelrtcFsm::Change(&self->fsm_, &LiveConnection::UdpState);
    self->NotifyEvent(ZELRTC_EVENT_MEDIA_UDP, 0, nullptr, 0);
  }
}

void LiveConnection::TcpState(unsigned int event, void* arg) {
  LiveConnection* self = static_cast<LiveConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] FSM -> %u", self->connection_id, event);
  if (event == 6) {
    dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] FSM -> change to UDP", self->connection_id);
    self->udpFallbackPending_ = false;
    ZelrtcFsm::Change(&self->fsm_, &LiveConnection::UdpState);
    self->NotifyEvent(ZELRTC_EVENT_MEDIA_UDP, 0, nullptr, 0);
  }
}

void LiveConnection::UdpState(unsigned int event, void* arg) {
  LiveConnection* self = static_cast<LiveConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] FSM -> %u", self->connection_id, event);
  if (event == 5) {
    dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] FSM -> change to TCP", self->connection_id);
    ZelrtcFsm::Change(&self->fsm_, &LiveConnection::TcpState);
    self->NotifyEvent(ZELRTC_EVENT_MEDIA_TCP, 0, nullptr, 0);
  }
}

void LiveConnection::ShutdownState(unsigned int event, void* arg) {
  LiveConnection* self = static_cast<LiveConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] FSM -> %u", self->connection_id, event);
}

void LiveConnection::EventLoopHandler(void* arg) {
  LiveConnection* self = static_cast<LiveConnection*>(arg);
  if (ZelrtcFsm::GetCurrent(&self->fsm_) == &LiveConnection::ShutdownState) return;
  for (int i = 0; i < 10; ++i) {
    if (self->WriteableHandler() != 0) break;
    if (self->ring_.CurrentCacheLevel() <= 0.3) break;
  }
  if (ZelrtcFsm::GetCurrent(&self->fsm_) != &LiveConnection::ShutdownState)
    tmr_start(&self->loopTimer_, 10, &LiveConnection::EventLoopHandler, self, "EventLoopHandler");
}

void LiveConnection::PumpQueued() {
  // Cleared first: an entry queued while this run drains asks for another.
  pumpRequested_ = false;
  if (!readyNotified_ || ZelrtcFsm::GetCurrent(&fsm_) == &LiveConnection::ShutdownState) return;
  // What the host queued leaves at once, as far as TCP and the pacers take
  // it; the rest waits for the loop tick, which keeps its own pace.
  for (int i = 0; i < kPumpRunsPerRequest && ring_.IsReadPending(); ++i)
    if (WriteableHandler() != 0) break;
}

// ---- login and TCP link -----------------------------------------------------------

int LiveConnection::PreConnect() {
  ResumeEventNotifications();
  return token_.empty() ? -1 : 0;
}

int LiveConnection::OnReconnectThreshold(int reason) {
  NotifyEvent(ZELRTC_EVENT_RELAY_LOST, 0x30000 | reason, nullptr, 0);
  return 0;
}

int LiveConnection::OnConnectFailed(const std::string& ip, unsigned short port, int error) {
  char text[64];
  snprintf(text, sizeof text, "%s:%u", ip.c_str(), unsigned(port));
  dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Failed to connect multicast server %s:%u, err: %d",
             connection_id, ip.c_str(), unsigned(port), error);
  NotifyEvent(ZELRTC_EVENT_CONNECT_FAILED, 0x30000 | (error & 0xffff),
              reinterpret_cast<const unsigned char*>(text), unsigned(strlen(text)));
  return 0;
}

void LiveConnection::OnTcpConnectionEstablished() {
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Connected to server %s:%u", connection_id,
             ip_.c_str(), unsigned(port_));
  progress_ |= 1;
  ResumeEventNotifications();
  NotifyEvent(ZELRTC_EVENT_RELAY_TCP_UP, 0, nullptr, 0);
  Login();
}

void LiveConnection::OnTcpConnectionClosed() {
  dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Disconnected to server %s:%u", connection_id,
             ip_.c_str(), unsigned(port_));
  int code = 0;
  if (tokenExpired_) {
    token_.clear();
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Token is invalid", connection_id);
    code = 0x30017;
  }
  const bool closing = ZelrtcFsm::GetCurrent(&fsm_) == &LiveConnection::ShutdownState ||
                       ZelrtcFsm::GetNext(&fsm_) == &LiveConnection::ShutdownState;
  if (fsm_.current) ZelrtcFsm::Initialize(&fsm_, &LiveConnection::InitState, nullptr, this);
  CloseUdpTransport();
  if (closing) {
    if (closing) ZelrtcFsm::Change(&fsm_, &LiveConnection::ShutdownState);
    dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Transmission channel is closing", connection_id);
    return;
  }
  NotifyEvent(ZELRTC_EVENT_RELAY_LOST, code, nullptr, 0);
  ReleaseSendQueue();
}

// The host's senders write into the queue under putLock_ only (they let go
// of the manager's connection lock first), so the queue is freed under both:
// a writer is either done or has not begun.
void LiveConnection::ReleaseSendQueue(bool onlyWhenIdle) {
  MutexLock g(RtcConnectionManager::Instance()->ConnectionMutex());
  std::lock_guard<std::mutex> p(putLock_);
  if (onlyWhenIdle && ring_.IsReadPending()) return;
  ring_.Release();
}

void LiveConnection::OnTcpConnectionTimeout() {
  if (IsUsingUDP() && udp_ && !udp_->CheckConnectionTimeout()) return;
  dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Timeout received from server, will close data channel",
             connection_id);
  ZelrtcFsm::Change(&fsm_, &LiveConnection::ShutdownState);
  RtcConnectionManager::Instance()->CloseMulticast(handle_);
  NotifyEvent(ZELRTC_EVENT_SHUTDOWN, 0, nullptr, 0);
}

int LiveConnection::Login() {
  tokenExpired_ = false;
  const Config& c = Config::Instance();
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Failed to cJSON_CreateObject for login",
               connection_id);
    return -1;
  }
  char id[128];
  snprintf(id, sizeof id, "%s_%u", c.GetUserId().c_str(), connection_id);
  cJSON_AddStringToObject(o, "id", id);
  if (!sessionId_.empty()) cJSON_AddStringToObject(o, "sessionId", sessionId_.c_str());
  cJSON_AddNumberToObject(o, "timestamp", double(tmr_unix_timestamp()));
  cJSON_AddStringToObject(o, "token", token_.c_str());
  cJSON_AddNumberToObject(o, "keyVersion", keyVersion_);
  if (c.EnableVideoEncryption()) cJSON_AddNumberToObject(o, "encryptStream", 1);
  const std::string feature = c.GetFeature();
  if (!feature.empty()) cJSON_AddStringToObject(o, "feature", feature.c_str());
  char* text = cJSON_PrintUnformatted(o);
  cJSON_Delete(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Login cJSON_PrintUnformatted failed",
               connection_id);
    return -1;
  }
  const std::string body = text;
  cJSON_free(text);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Send handshake message: %s", connection_id,
             MaskJsonValues(body, {"token", "sessionId"}).c_str());
  return Send(kLiveLogin, reinterpret_cast<const unsigned char*>(body.data()),
              unsigned(body.size()));
}

int LiveConnection::OnHandshake(const unsigned char* payload, unsigned int length) {
  progress_ |= 2;
  const std::string text(reinterpret_cast<const char*>(payload ? payload : (const unsigned char*)""),
                         payload ? length : 0);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] OnHandshake response: %s", connection_id,
             MaskJsonValues(text, {"sessionId", "token"}).c_str());
  const LinkAnswer a = ParseLinkAnswer(payload, length);
  if (!a.parsed) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Failed to parse handshake response message",
               connection_id);
    NotifyEvent(ZELRTC_EVENT_LOGIN_FAILED, 0x30012, nullptr, 0);
    return -1;
  }
  if (!a.hasError) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] No error code in handshake response",
               connection_id);
    NotifyEvent(ZELRTC_EVENT_LOGIN_FAILED, 0x30006, nullptr, 0);
    return -1;
  }
  const int e = a.error;
  if (Category(e) != kCategoryLogin || Code(e) != 0) {
    if (!a.msg.empty())
      dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] %s", connection_id, a.msg.c_str());
    else
      dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Handshake failed", connection_id);
    if (Code(e) == 3) {
      dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] The jwt token has expired and will be cleaned up",
                 connection_id);
      tokenExpired_ = true;
    }
    NotifyEvent(ZELRTC_EVENT_LOGIN_FAILED, e, nullptr, 0);
    return -1;
  }
  if (a.hasSessionId) sessionId_ = a.sessionId;
  if (a.keepaliveMs) {
    SetHeartbeatInterval(a.keepaliveMs);
    dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Set heartbeat interval: %llu ms", connection_id,
               (unsigned long long)a.keepaliveMs);
  }
  const bool createUdp = a.udp;
  if (createUdp) {
    udpPort_ = a.udpPort;
    udpHost_ = ip_;  // always the address the TCP link goes to
    dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] UDP sessionId: %s, UDP endpoint: %s:%u",
               connection_id, "***", a.udpIp.c_str(), unsigned(udpPort_));
  }
  if (createUdp) CrateUdpTransport();
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Handshake succeeded", connection_id);
  state_ = Ready;
  failCount_ = 0;
  FeedFsm(5);
  if (!pendingStreamId_.empty()) {
    const std::string s = pendingStreamId_, u = pendingUser_, p = pendingPassword_;
    pendingStreamId_.clear();
    pendingUser_.clear();
    pendingPassword_.clear();
    Subscribe(s, u, p);
  }
  NotifyEvent(ZELRTC_EVENT_LOGIN_OK, 0, nullptr, 0);
  NotifyEvent(ZELRTC_EVENT_CONNECTED, 0, nullptr, 0);
  return 0;
}

void LiveConnection::OnTcpSendHeartbeat(unsigned char) {
  if (state_ == Ready) SendFrameNoPayload(kLiveHeartbeat, 0, std::string(), tmr_jiffies());
  CheckUdpLeg();
}

void LiveConnection::OnHeartbeat(const unsigned char* ext, unsigned int extLength) {
  ExtHelper::Items items;
  if (ext && extLength) ExtHelper::ParseExtHeader(ext, extLength, items);
  unsigned long long sent = 0;
  if (ExtHelper::Read(&items, kTagHeartbeatStamp, sent) != 0 || sent == 0) return;
  if (!IsUsingTCP()) return;
  const uint32_t sample = uint32_t(tmr_jiffies() - sent);
  if (sample > 10000) return;
  tcpRttWindow_.push_back(sample);
  tcpRttSum_ += sample;
  if (tcpRttWindow_.size() > 10) {
    tcpRttSum_ -= tcpRttWindow_.front();
    tcpRttWindow_.pop_front();
  }
  tcpAvgRtt_ = uint32_t(std::lround(float(tcpRttSum_) / float(tcpRttWindow_.size())));
  UpdateRTT(tcpAvgRtt_, sample);
}

int LiveConnection::OnTcpConnectionPacketReceived(unsigned short type, const unsigned char* ext,
                                                  unsigned int extLength,
                                                  const unsigned char* payload,
                                                  unsigned int payloadLength) {
  switch (type) {
    case kLiveLogin: return OnHandshake(payload, payloadLength) == 0 ? 0 : 0;
    case kLiveHeartbeat: OnHeartbeat(ext, extLength); break;
    case kLiveData:
    case kLiveData3: OnRecvMulticastData(ext, extLength, payload, payloadLength); break;
    case kLiveMetadata:
      if (payload && payloadLength == sizeof(ZELRTC_MediaMetadata)) {
        ZELRTC_MediaMetadata m;
        memcpy(&m, payload, sizeof m);
        OnRecvMediaMetadata(&m);
      }
      break;
    case kLiveRtp: OnRecvRtpPacket(ext, extLength, payload, payloadLength); break;
    case kLiveNack:
    case kLiveAck:
      OnRecvRtpFeedback(type == kLiveNack ? 0 : 1, ext, extLength, payload, payloadLength);
      break;
    case kLiveTransport: OnTransportChaned(payload, payloadLength); break;
    case kLiveReport: OnRecvRtpReport(ext, extLength, payload, payloadLength); break;
    case kLivePublish: OnPublishResponse(ext, extLength, payload, payloadLength); break;
    case kLiveSubscribe: OnSubscribeResponse(ext, extLength, payload, payloadLength); break;
    case kLiveNotify: OnNotifyStreamerEvent(ext, extLength, payload, payloadLength); break;
    case kLiveKeyFrame: OnReqKeyFrame(ext, extLength); break;
    default: break;
  }
  return 0;
}

int LiveConnection::Redirect(const std::string& host, unsigned short port,
                             const std::string& token, int keyVersion, bool tcpOnly,
                             bool useIpMapping) {
  serverHostText_ = host;
  token_ = token;
  keyVersion_ = keyVersion;
  tcpOnly_ = tcpOnly;
  useIpMapping_ = useIpMapping;
  const unsigned short oldPort = port_;
  port_ = port;
  SetHashKeys();
  port_ = oldPort;
  ResumeEventNotifications();
  dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Authentication credentials updated",
             connection_id);
  return SetEndpoint(host, port, true, true, kRedirectHeartbeatMs);
}

// ---- publish and subscribe --------------------------------------------------------

RtpStream* LiveConnection::GetMediaChannel(const std::string& streamId) {
  auto it = channels_.find(streamId);
  return it == channels_.end() ? nullptr : it->second;
}

int LiveConnection::OpenMediaChannel(const ZELRTC_MediaMetadata* record) {
  if (!record) return -1;
  ZELRTC_MediaMetadata m = *record;
  m.streamId[35] = 0;
  const std::string id = m.streamId;
  RtpStream* c = GetMediaChannel(id);
  if (!c) {
    c = new RtpStream(this, this, m, false);
    channels_[id] = c;
  } else if (c->CompareMetadata(m) == 0) {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Media stream ID(%s) exists! ", connection_id,
               id.c_str());
    return 0;
  } else {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Media stream ID(%s) exists! Metadata was changed.",
               connection_id, id.c_str());
    c->SetMediaMetadata(m);
  }
  if (c->Start() == 0) return m.direction != 0 ? 0 : c->MediaControl(4);
  CloseMediaChannel(id);
  return -1;
}

int LiveConnection::CloseMediaChannel(const std::string& streamId) {
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Close media channel, streamId: %s", connection_id,
             streamId.c_str());
  auto it = channels_.find(streamId);
  if (it == channels_.end()) return -1;
  RtpStream* c = it->second;
  channels_.erase(it);
  delete c;
  return 0;
}

void LiveConnection::CloseMediaChannels() {
  std::map<std::string, RtpStream*> all;
  all.swap(channels_);
  for (auto& e : all) delete e.second;
}

int LiveConnection::Publish(const ZELRTC_MediaMetadata* record, const std::string& user,
                            const std::string& password, const std::string& profile) {
  if (!record) return -1;
  idleCloseWanted_ = false;
  char id[36] = {0};
  memcpy(id, record->streamId, 35);
  if (!IsReady()) {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Multicast connection not ready", connection_id);
    NotifyEvent(ZELRTC_EVENT_PUBLISH, 0x90020, reinterpret_cast<const unsigned char*>(id),
                unsigned(strlen(id)));
    return -1;
  }
  if (OpenMediaChannel(record) != 0) return -1;
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Failed to cJSON_CreateObject for publish",
               connection_id);
    return -1;
  }
  cJSON* arr = MediaMetadata::MediaMetadataToJson(record, nullptr);
  if (!arr || cJSON_GetArraySize(arr) < 1) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] MediaMetadataToJson failed", connection_id);
    cJSON_Delete(arr);
    cJSON_Delete(o);
    return -1;
  }
  cJSON_AddItemToObject(o, "metadata", cJSON_DetachItemFromArray(arr, 0));
  cJSON_Delete(arr);
  if (!user.empty()) {
    cJSON_AddStringToObject(o, "username", user.c_str());
    cJSON_AddStringToObject(o, "password", password.c_str());
  }
  if (!profile.empty()) cJSON_AddStringToObject(o, "profile", profile.c_str());
  char* text = cJSON_PrintUnformatted(o);
  cJSON_Delete(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Publish cJSON_PrintUnformatted failed",
               connection_id);
    return -1;
  }
  const std::string body = text;
  cJSON_free(text);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Publish metadata: %s", connection_id,
             MaskJsonValues(body, {"password"}).c_str());
  return SendFrame(kLivePublish, id, "publish", reinterpret_cast<const unsigned char*>(body.data()),
                   unsigned(body.size()), -1, false);
}

int LiveConnection::Unpublish(const std::string& streamId) {
  if (!IsReady()) {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Multicast connection not ready", connection_id);
    return -1;
  }
  RtpStream* c = GetMediaChannel(streamId);
  if (!c || c->GetMediaMetadata().direction != 1 || CloseMediaChannel(streamId) != 0) return -1;
  return SendFrameNoPayload(kLiveUnpublish, kTagStreamId, streamId, 0);
}

int LiveConnection::Subscribe(const std::string& streamId, const std::string& user,
                              const std::string& password) {
  idleCloseWanted_ = false;
  if (!IsReady()) {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Multicast connection not ready", connection_id);
    NotifyEvent(ZELRTC_EVENT_SUBSCRIBE, 0xa0020, reinterpret_cast<const unsigned char*>(streamId.data()),
                unsigned(streamId.size()));
    return -1;
  }
  if (user.empty()) return SendFrameNoPayload(kLiveSubscribe, kTagStreamId, streamId, 0);
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Failed to cJSON_CreateObject for subscribe",
               connection_id);
    return -1;
  }
  cJSON_AddStringToObject(o, "username", user.c_str());
  cJSON_AddStringToObject(o, "password", password.c_str());
  char* text = cJSON_PrintUnformatted(o);
  cJSON_Delete(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Subscribe cJSON_PrintUnformatted failed",
               connection_id);
    return -1;
  }
  const std::string body = text;
  cJSON_free(text);
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Subscribe stream: %s", connection_id,
             MaskJsonValues(body, {"password"}).c_str());
  return SendFrame(kLiveSubscribe, streamId, "subscribe",
                   reinterpret_cast<const unsigned char*>(body.data()), unsigned(body.size()), -1,
                   false);
}

int LiveConnection::Unsubscribe(const std::string& streamId, bool& last) {
  last = false;
  if (!IsReady()) {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Multicast connection not ready", connection_id);
    return -1;
  }
  RtpStream* c = GetMediaChannel(streamId);
  if (!c || c->GetMediaMetadata().direction != 0) return -1;
  const int r = SendFrameNoPayload(kLiveUnsubscribe, kTagStreamId, streamId, 0);
  // The channel goes with its subscription: a dead channel would go on
  // asking for key frames and judging the transport.
  CloseMediaChannel(streamId);
  last = channels_.empty();
  return r;
}

int LiveConnection::UpdateFeature() {
  if (!IsReady()) return -1;
  const std::string f = Config::Instance().GetFeature();
  return Send(kLiveFeature, reinterpret_cast<const unsigned char*>(f.data()), unsigned(f.size()));
}

namespace {
// The stream id (item 3) and the parsed payload of an answer; false when
// either part is missing.
bool AnswerParts(const unsigned char* ext, unsigned int extLength, const unsigned char* payload,
                 unsigned int payloadLength, std::string& streamId, std::string& text) {
  if (!ext || !extLength || !payload || !payloadLength) return false;
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  ExtHelper::Read(&items, kTagStreamId, streamId);
  text.assign(reinterpret_cast<const char*>(payload), payloadLength);
  return true;
}
}  // namespace

// How one kind of stream answer is reported and logged.
struct LiveConnection::StreamAnswerKind {
  int event;             // the event its failures go out as
  int category;          // the error category of its success
  const char* name;      // "<name>: <text>" when it arrives
  const char* unparsed;  // "Failed to parse <unparsed>"
  const char* noCode;    // "No error code in <noCode>"
};

cJSON* LiveConnection::ReadStreamAnswer(const unsigned char* ext, unsigned int extLength,
                                        const unsigned char* payload,
                                        unsigned int payloadLength, const StreamAnswerKind& kind,
                                        std::string& id, int& code) {
  std::string text;
  if (!AnswerParts(ext, extLength, payload, payloadLength, id, text)) return nullptr;
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] %s: %s", connection_id, kind.name,
             MaskJsonValues(text, {"sessionId", "token", "password"}).c_str());
  const unsigned char* d = reinterpret_cast<const unsigned char*>(id.data());
  cJSON* root = cJSON_Parse(text.c_str());
  if (!root) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Failed to parse %s", connection_id,
               kind.unparsed);
    NotifyEvent(kind.event, (kind.category << 16) | 0x12, d, unsigned(id.size()));
    return nullptr;
  }
  const cJSON* err = cJSON_GetObjectItemCaseSensitive(root, "error");
  if (!err) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] No error code in %s", connection_id,
               kind.noCode);
    cJSON_Delete(root);
    NotifyEvent(kind.event, (kind.category << 16) | 0x06, d, unsigned(id.size()));
    return nullptr;
  }
  code = err->valueint;
  if (Category(code) != kind.category || Code(code) != 0) {
    const std::string msg = Text(root, "msg");
    if (!msg.empty()) dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] %s", connection_id, msg.c_str());
    cJSON_Delete(root);
    NotifyEvent(kind.event, code, d, unsigned(id.size()));
    return nullptr;
  }
  return root;
}

void LiveConnection::OnPublishResponse(const unsigned char* ext, unsigned int extLength,
                                       const unsigned char* payload, unsigned int payloadLength) {
  static const StreamAnswerKind kind = {ZELRTC_EVENT_PUBLISH, kCategoryPublish,
                                        "OnPublish response", "publish response message",
                                        "publish response"};
  std::string id;
  int code = 0;
  cJSON* root = ReadStreamAnswer(ext, extLength, payload, payloadLength, kind, id, code);
  if (!root) return;
  const unsigned char* d = reinterpret_cast<const unsigned char*>(id.data());
  const cJSON* url = cJSON_GetObjectItemCaseSensitive(root, "url");
  if (cJSON_IsString(url) && url->valuestring) {
    const std::string u = url->valuestring;
    cJSON_Delete(root);
    if (dataCb_)
      dataCb_(handle_, id.c_str(), 8, reinterpret_cast<const unsigned char*>(u.data()),
              unsigned(u.size()), user_);
    return;
  }
  cJSON_Delete(root);
  dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] No URL in publish response", connection_id);
  NotifyEvent(ZELRTC_EVENT_PUBLISH, 0x90006, d, unsigned(id.size()));
}

void LiveConnection::OnSubscribeResponse(const unsigned char* ext, unsigned int extLength,
                                         const unsigned char* payload,
                                         unsigned int payloadLength) {
  static const StreamAnswerKind kind = {ZELRTC_EVENT_SUBSCRIBE, kCategorySubscribe,
                                        "OnSubscribe response", "subscribe response message",
                                        "subscribe response"};
  std::string id;
  int code = 0;
  cJSON* root = ReadStreamAnswer(ext, extLength, payload, payloadLength, kind, id, code);
  if (!root) return;
  ZELRTC_MediaMetadata m;
  const cJSON* meta = cJSON_GetObjectItemCaseSensitive(root, "metadata");
  const bool ok = meta && MediaMetadata::JsonToMediaMetadata(meta, &m) == 0;
  cJSON_Delete(root);
  if (!ok) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] No media metadata in subscribe response",
               connection_id);
    NotifyEvent(ZELRTC_EVENT_SUBSCRIBE, 0xa0006, reinterpret_cast<const unsigned char*>(id.data()),
                unsigned(id.size()));
    return;
  }
  OnRecvMediaMetadata(&m);
}

void LiveConnection::OnRecvMediaMetadata(const ZELRTC_MediaMetadata* record) {
  if (!record || record->direction != 1) return;
  ZELRTC_MediaMetadata m = *record;
  m.direction = 0;
  m.streamId[35] = 0;
  // The server names the stream: past the bound, a new channel is refused.
  if (!GetMediaChannel(m.streamId) && channels_.size() >= limits::kMaxMediaChannels) {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Media stream ID(%s) refused: %u channels open",
               connection_id, m.streamId, unsigned(channels_.size()));
    return;
  }
  if (OpenMediaChannel(&m) != 0) return;
  if (dataCb_)
    dataCb_(handle_, m.streamId, 1, reinterpret_cast<const unsigned char*>(&m), sizeof m, user_);
}

void LiveConnection::OnNotifyStreamerEvent(const unsigned char* ext, unsigned int extLength,
                                           const unsigned char* payload,
                                           unsigned int payloadLength) {
  static const StreamAnswerKind kind = {ZELRTC_EVENT_PUBLISH, kCategoryPublish,
                                        "Notification message", "notification message",
                                        "notification message"};
  std::string id;
  int code = 0;
  cJSON* root = ReadStreamAnswer(ext, extLength, payload, payloadLength, kind, id, code);
  if (!root) return;  // a failure notice went out as the event already
  cJSON_Delete(root);
  NotifyEvent(ZELRTC_EVENT_PUBLISH, code, reinterpret_cast<const unsigned char*>(id.data()),
              unsigned(id.size()));
}

void LiveConnection::OnReqKeyFrame(const unsigned char* ext, unsigned int extLength) {
  if (!ext || !extLength) return;
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  std::string id;
  if (ExtHelper::Read(&items, kTagStreamId, id) != 0 || id.empty()) return;
  if (dataCb_) dataCb_(handle_, id.c_str(), 3, nullptr, 0, user_);
}

}  // namespace zelrtc
