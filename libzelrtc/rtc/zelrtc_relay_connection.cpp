// Relay connection: login, heartbeat and presence, failover, relay change,
// the transport state machine and the media and data messages.
#include "zelrtc_relay_connection.h"

#include <cjson/cJSON.h>
#include <netinet/in.h>

#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "vovare_config.h"
#include "zelrtc_config.h"
#include "zelrtc_datapack.h"
#include "zelrtc_link_answers.h"
#include "zelrtc_media_metadata.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_udp_relay.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
const unsigned kMaxExt = 254;
// The largest payload of a frame: a data message of the library's maximum.
const unsigned kMaxPayload = DataPack::kMaxMessage;
const uint32_t kMaxFrame = kMaxPayload + kHeaderFull + kMaxExt;

std::string print_json(cJSON* o) {
  char* t = cJSON_PrintUnformatted(o);
  std::string s = t ? t : "";
  cJSON_free(t);
  return s;
}

// The answer as logged: the session id (a credential of the UDP leg) masked.
std::string masked_answer(const cJSON* root) {
  cJSON* copy = cJSON_Duplicate(root, 1);
  if (!copy) return std::string();
  if (cJSON_GetObjectItemCaseSensitive(copy, "sessionId"))
    cJSON_ReplaceItemInObjectCaseSensitive(copy, "sessionId", cJSON_CreateString("***"));
  const std::string s = print_json(copy);
  cJSON_Delete(copy);
  return s;
}

inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

unsigned rounded_mean(int sum, size_t n) {
  if (!n) return 0;
  return unsigned((uint64_t(unsigned(sum)) * 2 + n) / (2 * n));
}
}  // namespace

RelayConnection::RelayConnection(RtcConnection* connection, const std::string& host,
                                 unsigned short port, int network, const std::string& token,
                                 int keyIndex, bool takeOver)
    : TcpClient(connection, host, port, 5000, Config::Instance().GetTcpRecvBufferSize()),
      connection_(connection),
      token_(token),
      keyIndex_(keyIndex),
      network_(network),
      takeOver_(takeOver) {
  EnableRestransmit(true);
  // A data message of any size a peer may send (up to the library's
  // maximum) arrives as one frame.
  SetMaxFrameSize(kMaxFrame);
  MapBGPToCarrierIP(ip_);
  bgp_ = network == 4;
  tmr_init(&healthTimer_);
  tmr_start(&healthTimer_, 1000, &RelayConnection::OnCheckStreamHealth, this,
            "OnCheckStreamHealth");
  ZelrtcFsm::Initialize(&fsm_, &RelayConnection::InitState, nullptr, this);
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Constructor started (%p)", GetConnID(), (void*)this);
}

RelayConnection::~RelayConnection() {
  tmr_cancel(&healthTimer_);
  ZelrtcFsm::Dispose(&fsm_);
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Close relay UDP transport", GetConnID());
  if (transport_) {
    transport_->Close();
    delete transport_;
    transport_ = nullptr;
  }
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Destructor ended (%p)", GetConnID(), (void*)this);
}

int RelayConnection::PreConnect() { return token_.empty() ? -1 : 0; }
unsigned int RelayConnection::GetConnID() {
  return connection_ ? connection_->GetConnectionId() : 0;
}
bool RelayConnection::UseIpMapping() {
  return connection_ ? connection_->UseIspMappingRelay() : false;
}

TcpClient::Dial RelayConnection::MayDial(const std::string& ip) {
  return MaySend(Flow::From(-1, IPPROTO_TCP, ip, port_));
}

TcpClient::Dial RelayConnection::MaySend(const Flow& flow) {
  if (!peerNamed_) return Dial::kYes;
  std::string why;
  const P2PConnection::Reach reach = P2PConnection::Judge(flow, &why);
  if (reach == P2PConnection::Reach::kMay) return Dial::kYes;
  if (reach == P2PConnection::Reach::kNotNow) {
    dbg_printf(DBG_LV_WARNING,
               "TcpRelay: [%u] Relay named by the peer not reached now, where it goes is not known "
               "(%s): %s; asked again at the next attempt",
               GetConnID(), why.c_str(), flow.Text().c_str());
    return Dial::kLater;
  }
  const char* refusal = P2PConnection::RefusalOf(flow.destination);
  dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Relay named by the peer refused (%s): %s", GetConnID(),
             reach == P2PConnection::Reach::kRefused
                 ? (refusal ? refusal : "not an address a peer may name")
                 : "an address of this host, allow-loopback-peers is off",
             flow.Text().c_str());
  return Dial::kRefused;
}

int RelayConnection::ConnectNow() {
  if (PreConnect() != 0) {
    dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] No relay token yet, connect later", GetConnID());
    Reconnect(false);
    return 0;
  }
  return Connect(true);
}

bool RelayConnection::Matches(const std::string& host, unsigned short port) const {
  return (host == host_ || host == ip_) && port == port_;
}

bool RelayConnection::UdpHandshakeDone() const { return transport_ && transport_->GetState() == 1; }
unsigned RelayConnection::UdpRtt() const { return transport_ ? transport_->AverageRtt() : 0; }

// ---- login ----------------------------------------------------------------------------

void RelayConnection::OnTcpConnectionEstablished() {
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Connected to server %s:%u", GetConnID(), ip_.c_str(),
             unsigned(port_));
  progress_ |= 1;
  connection_->NotifyEvent(ZELRTC_EVENT_RELAY_TCP_UP, 0, nullptr, 0);
  Login();
}

int RelayConnection::Login() {
  tokenExpired_ = false;
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Failed to cJSON_CreateObject for login", GetConnID());
    return -1;
  }
  const std::string id = connection_->GetUserRole() == 1 ? connection_->GetCallerRelayId()
                                                          : connection_->GetCalledRelayId();
  cJSON_AddStringToObject(o, "id", id.c_str());
  std::string client = vovare::Config::Instance().GetClientID();
  const size_t us = client.find('_');
  if (us != std::string::npos) client = client.substr(0, us);
  if (!client.empty()) cJSON_AddStringToObject(o, "clientId", client.c_str());
  if (!sessionId_.empty()) cJSON_AddStringToObject(o, "sessionId", sessionId_.c_str());
  cJSON_AddNumberToObject(o, "timestamp", double(tmr_unix_timestamp()));
  cJSON_AddStringToObject(o, "token", token_.c_str());
  cJSON_AddNumberToObject(o, "keyVersion", keyIndex_);
  char* text = cJSON_PrintUnformatted(o);
  if (!text) {
    cJSON_Delete(o);
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Login cJSON_PrintUnformatted failed", GetConnID());
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Login as %s%s%s, key version %d", GetConnID(),
             id.c_str(), client.empty() ? "" : ", client ", client.c_str(), keyIndex_);
  const int r = TcpClient::Send(1, reinterpret_cast<const unsigned char*>(text),
                                unsigned(strlen(text)));
  cJSON_free(text);
  cJSON_Delete(o);
  return r;
}

void RelayConnection::SetToken(const std::string& token, int keyIndex) {
  token_ = token;
  keyIndex_ = keyIndex;
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Relay token updated, key index %d", GetConnID(),
             keyIndex);
}

bool RelayConnection::CheckAccessToken(int& code) {
  if (connection_->GetUserRole() == 0) return false;
  const Config& c = Config::Instance();
  const std::vector<RelayNode> list = c.GetRelayList();
  if (list.empty()) return false;
  bool found = false;
  for (const RelayNode& n : list)
    if ((n.host == host_ || n.host == ip_) && n.port == port_) {
      found = true;
      break;
    }
  if (!found) return false;
  const std::string t = c.GetRelayAccessToken();
  if (t == token_) return false;
  code = 0;
  token_ = t;
  keyIndex_ = c.GetRelayAccessKeyIndex();
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Update token from config", GetConnID());
  return true;
}

int RelayConnection::OnHandshake(const unsigned char* payload, unsigned length) {
  const unsigned id = GetConnID();
  const LinkAnswer a = ParseLinkAnswer(payload, length);
  if (!a.parsed) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Failed to parse handshake response message", id);
    connection_->NotifyEvent(ZELRTC_EVENT_LOGIN_FAILED, 0x30012, nullptr, 0);
    return -1;
  }
  {
    cJSON* root = cJSON_ParseWithLength(reinterpret_cast<const char*>(payload), length);
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] OnHandshake response: %s", id,
               masked_answer(root).c_str());
    cJSON_Delete(root);
  }
  if (!a.hasError) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] No error code in handshake response", id);
    connection_->NotifyEvent(ZELRTC_EVENT_LOGIN_FAILED, 0x30006, nullptr, 0);
    return -1;
  }
  const int code = a.error;
  if (code != 0x30000) {
    if (!a.msg.empty())
      dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] %s", id, a.msg.c_str());
    else
      dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Handshake failed", id);
    if ((code & 0xffff) == 3) {
      dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] The jwt token has expired and will be cleaned up",
                 id);
      tokenExpired_ = true;
    }
    connection_->NotifyEvent(ZELRTC_EVENT_LOGIN_FAILED, code, nullptr, 0);
    return -1;
  }
  if (a.hasSessionId) sessionId_ = a.sessionId;
  if (a.keepaliveMs) {
    SetHeartbeatInterval(a.keepaliveMs);
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Set heartbeat interval: %llu ms", id,
               (unsigned long long)a.keepaliveMs);
  }
  if (a.udp) {
    udpHost_ = ip_;
    udpPort_ = a.udpPort;
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] UDP sessionId: ***, UDP endpoint: %s:%u", id,
               a.udpIp.c_str(), unsigned(udpPort_));
    CrateUdpTransport();
  }
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Handshake succeeded", id);
  state_ = Ready;
  handshakeTime_ = tmr_jiffies();
  failCount_ = 0;
  ZelrtcFsm::Transit(&fsm_, 5);
  if (takeOver_) connection_->AttachMediaStreams(this);
  connection_->SetActiveRelayConnection();
  connection_->PostFsmEvent(1);
  OnTcpSendHeartbeat(1);
  connection_->NotifyEvent(ZELRTC_EVENT_LOGIN_OK, 0, nullptr, 0);
  connection_->NotifyEvent(ZELRTC_EVENT_CONNECTED, 0, nullptr, 0);
  return 0;
}

// ---- heartbeat ----------------------------------------------------------------------------

void RelayConnection::OnTcpSendHeartbeat(unsigned char forced) {
  if (state_ != Ready) return;
  const unsigned long long now = tmr_jiffies();
  if (forced == 1 && connection_->ActiveRelay() == this)
    SendData(2, kTagPeerRelayId, connection_->GetRelayPeerId(), now);
  else
    SendData(2, 0, std::string(), now);
  CheckUdpSilence();
}

void RelayConnection::OnHeartbeat(const unsigned char* ext, unsigned extLength,
                                  const unsigned char* payload, unsigned length) {
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  std::string peer;
  unsigned long long stamp = 0;
  ExtHelper::Read(&items, kTagPeerRelayId, peer);
  ExtHelper::Read(&items, kTagHeartbeatStamp, stamp);
  const uint64_t now = tmr_jiffies();
  if (stamp != 0 && ZelrtcFsm::InOrEntering(&fsm_, &TcpState)) {
    const unsigned sample = unsigned(uint32_t(now - stamp));
    if (sample > 10000) return;
    rttWindow_.push_back(sample);
    rttSum_ += int(sample);
    if (rttWindow_.size() > windowSize_) {
      rttSum_ -= int(rttWindow_.front());
      rttWindow_.pop_front();
    }
    avgRtt_ = rounded_mean(rttSum_, rttWindow_.size());
    if (connection_->ActiveRelay() == this && !connection_->IsUsingP2P())
      connection_->UpdateRTT(avgRtt_, sample);
  }
  if (length != 1 || !payload || peer != connection_->GetRelayPeerId()) return;
  const unsigned id = GetConnID();
  if (payload[0] != 0) {
    offlineCount_ = 0;
    if (!connection_->IsPeerOnline()) connection_->SetPeerOnline();
    if (connection_->ActiveRelay() != this) {
      dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Set activated relay %s:%u", id, ip_.c_str(),
                 unsigned(port_));
      connection_->SetActiveRelayConnection(this);
    }
    return;
  }
  if (connection_->IsUsingP2P()) {
    offlineCount_ = 0;
    return;
  }
  const uint64_t since = now - handshakeTime_;
  if (offlineCount_ <= 9 && since < 10000) {
    ++offlineCount_;
    if (!connection_->IsPeerOnline() && since > 3000) {
      NotifyTimeout();
      dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Peer is not online yet, switch to BGP node", id);
      connection_->ChangeRelayConnection(1);
    }
  }
  if (offlineCount_ > 9 || since >= 10000) {
    if (connection_->ActiveRelay() == this) {
      dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] The peer is offline", id);
      connection_->PostFsmEvent(2);
    }
  }
}

void RelayConnection::OnTcpConnectionTimeout() {
  if (connection_->IsUsingP2P()) return;
  if (ZelrtcFsm::InOrEntering(&fsm_, &UdpState) && transport_ &&
      !transport_->CheckConnectionTimeout())
    return;
  if (connection_->ActiveRelay() == this && connection_->ChangeRelayConnection(0) != 0) {
    dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Timeout received from server, will close data channel",
               GetConnID());
    connection_->PostFsmEvent(2);
  }
}

void RelayConnection::NotifyTimeout() {
  char text[128] = {0};
  snprintf(text, sizeof text, "%s:%u", ip_.c_str(), unsigned(port_));
  if ((progress_ & 3) == 3) return;
  connection_->NotifyEvent((progress_ & 1) ? ZELRTC_EVENT_LOGIN_UNANSWERED
                                           : ZELRTC_EVENT_SERVER_UNREACHED,
                           0, reinterpret_cast<const unsigned char*>(text),
                           unsigned(strlen(text)));
}

void RelayConnection::OnTcpConnectionClosed() {
  const unsigned id = GetConnID();
  dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Disconnected to server %s:%u", id, ip_.c_str(),
             unsigned(port_));
  int code = 0;
  if (tokenExpired_) {
    int c = 0x30017;
    if (!CheckAccessToken(c)) {
      code = 0x30017;
      token_.clear();
      dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Token is invalid", id);
    }
    tokenExpired_ = false;
  }
  ZelrtcFsm::Initialize(&fsm_, &RelayConnection::InitState, nullptr, this);
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Close relay UDP transport", id);
  CloseUdpTransport();
  if (ZelrtcFsm::InOrEntering(connection_->GetFsm(), &RtcConnection::ShutdownState)) {
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Transmission channel is closing", id);
    return;
  }
  RelayConnection* active = connection_->ActiveRelay();
  if (!active || active == this) {
    if (connection_->ChangeRelayConnection(0) != 0) {
      connection_->SetRelayDisabled();
      if (!connection_->IsUsingP2P())
        connection_->NotifyEvent(ZELRTC_EVENT_RELAY_LOST,
                                 connection_->GetUserRole() == 1 ? code : 0, nullptr, 0);
    }
    if (!active) {
      if (connection_->IsUsingP2P()) connection_->NotifyEvent(ZELRTC_EVENT_CONNECTED, 0, nullptr, 0);
      return;
    }
  }
  active = connection_->ActiveRelay();
  if (active && active != this && active->IsBGP() && !bgp_) {
    reconnectEnabled_ = false;
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Non-BGP connections will no longer be reconnected",
               id);
  }
}

// ---- relay change --------------------------------------------------------------------------

int RelayConnection::ChangeConnection(const std::string& host, unsigned short port, int network) {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Failed to cJSON_CreateObject for changeConnection",
               GetConnID());
    return -1;
  }
  cJSON_AddStringToObject(o, "host", host.c_str());
  cJSON_AddNumberToObject(o, "port", port);
  cJSON_AddNumberToObject(o, "network", network);
  char* text = cJSON_PrintUnformatted(o);
  cJSON_Delete(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] ChangeConnection cJSON_PrintUnformatted failed",
               GetConnID());
    return -1;
  }
  const int r = SendData(10, connection_->GetRelayPeerId(), std::string(), "relay-changed",
                         reinterpret_cast<const unsigned char*>(text), unsigned(strlen(text)), -1,
                         false);
  cJSON_free(text);
  return r == 0 ? 0 : -1;
}

void RelayConnection::OnRelayChanged(const unsigned char* payload, unsigned length) {
  RelayChange change;
  if (!ParseRelayChange(payload, length, change)) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Failed to parse relay-change message", GetConnID());
    return;
  }
  if (!Matches(change.host, change.port))
    connection_->ChangeRelayConnection(change.host, change.port, change.network, change.token,
                                       change.keyIndex);
}

// ---- frame dispatch ---------------------------------------------------------------------------

int RelayConnection::OnTcpConnectionPacketReceived(unsigned short type, const unsigned char* ext,
                                                   unsigned int extLength,
                                                   const unsigned char* payload,
                                                   unsigned int payloadLength) {
  switch (type) {
    case 1:
      progress_ |= 2;
      return OnHandshake(payload, payloadLength);
    case 2: OnHeartbeat(ext, extLength, payload, payloadLength); break;
    case 3:
    case 14: OnRelayData(ext, extLength, payload, payloadLength); break;
    case 4:
      if (payload && payloadLength)
        connection_->SetRemoteMediaMetadata(
            std::string(reinterpret_cast<const char*>(payload), payloadLength));
      break;
    case 5:
      if (payload && payloadLength) connection_->OnMediaControl(payload, payloadLength);
      break;
    case 6: OnRtp(ext, extLength, payload, payloadLength); break;
    case 7:
    case 13: OnFeedback(type, ext, extLength, payload, payloadLength); break;
    case 8:
      // A transport notice belongs to a logged-in link; before the login it
      // would make the relay ready without its handshake.
      if (state_ == Ready)
        OnTransportChaned(payload, payloadLength);
      else
        dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Transport notice before the login ignored",
                   GetConnID());
      break;
    case 10: OnRelayChanged(payload, payloadLength); break;
    case 11: {
      stoppingP2P_ = true;
      dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Notify to stop P2P!", GetConnID());
      if (connection_->IsUsingP2P() && connection_->GetP2PConnection())
        connection_->GetP2PConnection()->SwitchToRelay();
      stoppingP2P_ = false;
      break;
    }
    case 12: OnReport(ext, extLength, payload, payloadLength); break;
    default: break;
  }
  return 0;
}

// ---- transport state machine --------------------------------------------------------------------

void RelayConnection::Report(int event) {
  if (connection_->ActiveRelay() == this && !connection_->IsUsingP2P())
    connection_->NotifyEvent(event, 0, nullptr, 0);
}

void RelayConnection::InitState(unsigned int event, void* arg) {
  RelayConnection* self = static_cast<RelayConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] FSM -> %u", self->GetConnID(), event);
  if (event == 5) {
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] FSM -> change to TCP", self->GetConnID());
    ZelrtcFsm::Change(&self->fsm_, &TcpState);
    self->Report(ZELRTC_EVENT_MEDIA_TCP);
  } else if (event == 6) {
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] FSM -> change to UDP", self->GetConnID());
    ZelrtcFsm::Change(&self->fsm_, &UdpState);
    self->Report(ZELRTC_EVENT_MEDIA_UDP);
  }
}

void RelayConnection::TcpState(unsigned int event, void* arg) {
  RelayConnection* self = static_cast<RelayConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] FSM -> %u", self->GetConnID(), event);
  if (event == 6) {
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] FSM -> change to UDP", self->GetConnID());
    self->udpTimeoutHandled_ = false;
    ZelrtcFsm::Change(&self->fsm_, &UdpState);
    self->Report(ZELRTC_EVENT_MEDIA_UDP);
  }
}

void RelayConnection::UdpState(unsigned int event, void* arg) {
  RelayConnection* self = static_cast<RelayConnection*>(arg);
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] FSM -> %u", self->GetConnID(), event);
  if (event == 5) {
    dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] FSM -> change to TCP", self->GetConnID());
    ZelrtcFsm::Change(&self->fsm_, &TcpState);
    self->Report(ZELRTC_EVENT_MEDIA_TCP);
  }
}

bool RelayConnection::IsReady() const {
  return ZelrtcFsm::InOrEntering(&fsm_, &TcpState) || ZelrtcFsm::InOrEntering(&fsm_, &UdpState);
}
bool RelayConnection::IsUsingTCP() const { return ZelrtcFsm::InOrEntering(&fsm_, &TcpState); }
bool RelayConnection::IsUsingUDP() const { return ZelrtcFsm::InOrEntering(&fsm_, &UdpState); }

void RelayConnection::NotifyTransport() {
  if (IsUsingTCP())
    connection_->NotifyEvent(ZELRTC_EVENT_MEDIA_TCP, 0, nullptr, 0);
  else if (IsUsingUDP())
    connection_->NotifyEvent(ZELRTC_EVENT_MEDIA_UDP, 0, nullptr, 0);
}

int RelayConnection::ChangeTransport(const std::string& transport, const std::string& peerId) {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Failed to cJSON_CreateObject for changeTransport",
               GetConnID());
    return -1;
  }
  cJSON_AddStringToObject(o, "transport", transport.c_str());
  if (!peerId.empty()) {
    cJSON* p = cJSON_AddObjectToObject(o, "peer");
    cJSON_AddStringToObject(p, "id", peerId.c_str());
    cJSON_AddStringToObject(p, "transport", transport.c_str());
  }
  char* text = cJSON_PrintUnformatted(o);
  cJSON_Delete(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] ChangeTransport cJSON_PrintUnformatted failed",
               GetConnID());
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Notify changed transport protocol: %s", GetConnID(),
             transport.c_str());
  TcpClient::Send(8, reinterpret_cast<const unsigned char*>(text), unsigned(strlen(text)));
  cJSON_free(text);
  if (transport == "udp" && transport_) {
    transport_->ResetKeepAlive();
    connection_->ResetStreamHealth();
  }
  serverTransportTcp_ = transport == "tcp";
  return 0;
}

void RelayConnection::OnTransportChaned(const unsigned char* payload, unsigned length) {
  const unsigned id = GetConnID();
  if (payload && length == 1) {
    serverTransportTcp_ = payload[0] == 1;
    dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Transport changed: %s", id,
               payload[0] == 1 ? "TCP" : "UDP");
    if (payload[0] == 1) {
      ZelrtcFsm::Transit(&fsm_, 5);
    } else if (transport_) {
      transport_->ResetKeepAlive();
      ZelrtcFsm::Transit(&fsm_, 6);
    } else {
      CrateUdpTransport();
    }
    return;
  }
  const LinkAnswer a = ParseLinkAnswer(payload, length);
  if (!a.parsed) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Failed to parse transport message", id);
    return;
  }
  if (!a.hasError) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] No error code in response", id);
  } else if (a.error != 0x80000) {
    if (!a.msg.empty())
      dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] %s", id, a.msg.c_str());
    else
      dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Unable to change transport protocol", id);
  } else {
    if (a.udp) {
      udpHost_ = ip_;
      udpPort_ = a.udpPort;
      dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] UDP sessionId: ***, UDP endpoint: %s:%u", id,
                 a.udpIp.c_str(), unsigned(udpPort_));
      if (transport_)
        transport_->ResetKeepAlive();
      else
        CrateUdpTransport();
    }
    connection_->NotifyEvent(ZELRTC_EVENT_TRANSPORT_CHANGED, 0, nullptr, 0);
  }
}

int RelayConnection::CrateUdpTransport() {
  CloseUdpTransport();
  if (connection_->EnableAlwaysUseTcpRelay() || Config::Instance().EnableAlwaysUseTcpTransport())
    return -1;
  if (udpHost_.empty() || !udpPort_) return -1;
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Create relay UDP transport", GetConnID());
  // The leg goes to the address the TCP link dialled, held to the same rule
  // as its datagrams leave (UdpRelay::Connect asks before its first).
  transport_ = new UdpRelay(connection_, this, sessionId_);
  const int r = transport_->Connect("0.0.0.0", 0, udpHost_, udpPort_);
  if (r != 0) CloseUdpTransport();
  return r;
}

void RelayConnection::CloseUdpTransport() {
  if (!transport_) return;
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Close relay UDP transport", GetConnID());
  transport_->Close();
  delete transport_;
  transport_ = nullptr;
}

void RelayConnection::ResetUdpTransport() {
  if (!transport_) return;
  transport_->ResetKeepAlive();
  connection_->ResetStreamHealth();
}

void RelayConnection::CheckUdpSilence() {
  if (ZelrtcFsm::InOrEntering(&fsm_, &TcpState) && UdpHandshakeDone()) return;
  if (udpTimeoutHandled_ || connection_->ActiveRelay() != this || !transport_) return;
  const int rule = Config::Instance().GetAutoTransportRule();
  if (rule != 0 && transport_->CheckConnectionTimeout()) {
    dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Timeout received from UDP server, will change to TCP",
               GetConnID());
    udpTimeoutHandled_ = true;
    ChangeTransport("tcp", rule == 1 ? std::string() : connection_->GetRelayPeerId());
    ZelrtcFsm::Transit(&fsm_, 5);
  }
}

void RelayConnection::OnCheckStreamHealth(void* arg) {
  RelayConnection* self = static_cast<RelayConnection*>(arg);
  if (self->connection_->ActiveRelay() == self && self->IsReady()) self->CheckStreamHealth();
  tmr_start(&self->healthTimer_, 1000, &RelayConnection::OnCheckStreamHealth, self,
            "OnCheckStreamHealth");
}

void RelayConnection::CheckStreamHealth() {
  const Config& c = Config::Instance();
  const int rule = c.GetAutoTransportRule();
  if (rule == 0 || connection_->IsUsingP2P()) return;
  bool unhealthy = false;
  for (const auto& e : connection_->GetRtpStreamChannels())
    if (e.second->CheckStreamHealth() != 0) {
      unhealthy = true;
      break;
    }
  if (!unhealthy) return;
  const unsigned char peer = rule == 1 ? 0 : (connection_->PeerAlwaysUseTcpTransport() ? 0 : 1);
  const int threshold = c.GetAutoTransportThreshold();
  if (IsUsingTCP() && bgp_) return;
  if (IsUsingUDP()) {
    if (switchCount_ < threshold || bgp_ || !connection_->HasBgpRelay()) {
      dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Change to TCP", GetConnID());
      ++switchCount_;
      connection_->SetRelayMediaTransport(1, peer);
      return;
    }
  }
  if (UdpHandshakeDone() && switchCount_ < threshold && !connection_->EnableAlwaysUseTcpRelay() &&
      !c.EnableAlwaysUseTcpTransport()) {
    dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Change back to UDP", GetConnID());
    ++switchCount_;
    connection_->SetRelayMediaTransport(0, peer);
    return;
  }
  if (bgp_) return;
  dbg_printf(DBG_LV_WARNING, "TcpRelay: [%u] Change to next realy", GetConnID());
  connection_->ChangeRelayConnection(0);
  if (!connection_->IsChangedToBGP()) switchCount_ = 0;
  connection_->NotifyEvent(ZELRTC_EVENT_TO_RELAY, 0, nullptr, 0);
}

// ---- frames out --------------------------------------------------------------------------------

void RelayConnection::AddExtLen(int type, int kind, unsigned& length, bool encrypted) {
  if (kind == 1)
    length += 3;
  else if ((type == 7 || type == 13) && kind >= 0)
    length += type == 13 ? 6 : 3;
  else if (kind == 8)
    length += 3;
  if (encrypted) length += 3;
}

void RelayConnection::AddExtData(int type, int kind, unsigned char* buf, unsigned& off,
                                 bool encrypted) {
  if (kind == 1) {
    ExtHelper::Write(buf, off, kTagRetransmit, static_cast<unsigned char>(1));
  } else if ((type == 7 || type == 13) && kind >= 0) {
    ExtHelper::Write(buf, off, kTagFeedbackPt, static_cast<unsigned char>(kind & 0xff));
    if (type == 13)
      ExtHelper::Write(buf, off, kTagRoutingFlag,
                       static_cast<unsigned char>(connection_->IsUsingP2P() ? 0 : 1));
  } else if (kind == 8) {
    ExtHelper::Write(buf, off, kTagRoutingFlag, static_cast<unsigned char>(1));
  }
  if (encrypted) ExtHelper::Write(buf, off, kTagEnciphered, static_cast<unsigned char>(1));
}

int RelayConnection::SendData(int type, const std::string& peerId, const std::string& streamId,
                              const std::string& subject, const unsigned char* payload,
                              unsigned length, int kind, bool encrypted) {
  unsigned ext = unsigned(peerId.size()) + 2 + (streamId.empty() ? 0 : unsigned(streamId.size()) + 2) +
                 (subject.empty() ? 0 : unsigned(subject.size()) + 2);
  AddExtLen(type, kind, ext, encrypted);
  if (ext > kMaxExt || peerId.size() > 255 || streamId.size() > 255 || subject.size() > 255) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Extension of %u bytes does not fit a frame",
               GetConnID(), ext);
    return -1;
  }
  if (length > kMaxPayload) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Payload of %u bytes over the limit %u", GetConnID(),
               length, kMaxPayload);
    return -1;
  }
  std::vector<unsigned char> own;
  unsigned char* buf = FrameBuffer(ext + length + kHeaderFull, own);
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Out of memory!", GetConnID());
    return -1;
  }
  unsigned pos = 0;
  FullHeader(buf, pos, uint8_t(type), uint8_t(ext), length);
  ExtHelper::Write(buf, pos, kTagPeerRelayId, peerId);
  if (!streamId.empty()) ExtHelper::Write(buf, pos, kTagStreamId, streamId);
  if (!subject.empty()) ExtHelper::Write(buf, pos, kTagSubject, subject);
  AddExtData(type, kind, buf, pos, encrypted);
  ExtHelper::Write(buf, pos, payload, length);
  return SendBuilt(buf, pos, own);
}

int RelayConnection::SendData(int type, int tag, const std::string& text,
                              unsigned long long stamp) {
  unsigned ext = (text.empty() || !tag ? 0 : unsigned(text.size()) + 2) + (stamp ? 10 : 0);
  if (ext > kMaxExt) return -1;
  unsigned char buf[kHeaderExtOnly + kMaxExt];
  unsigned pos = 0;
  if (ext == 0) {
    Header(buf, pos, uint8_t(type));
  } else {
    WithoutPayloadHeader(buf, pos, uint8_t(type), uint8_t(ext));
    if (!text.empty() && tag) ExtHelper::Write(buf, pos, static_cast<unsigned char>(tag), text);
    if (stamp) ExtHelper::Write(buf, pos, kTagHeartbeatStamp, stamp);
  }
  return TcpClient::Send(buf, pos);
}

int RelayConnection::ProxySendData(unsigned marker, const std::string& peerId,
                                   const unsigned char* data, unsigned length) {
  const unsigned ext = unsigned(peerId.size()) + 2 + 6;
  if (ext > kMaxExt) return -1;
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(ext + length + kHeaderFull));
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Out of memory!", GetConnID());
    return -1;
  }
  unsigned pos = 0;
  FullHeader(buf, pos, 3, uint8_t(ext), length);
  ExtHelper::Write(buf, pos, kTagPeerRelayId, peerId);
  ExtHelper::Write(buf, pos, kTagProxyMarker, static_cast<unsigned int>(marker));
  ExtHelper::Write(buf, pos, data, length);
  return TcpClient::Send(buf, pos);
}

int RelayConnection::DisableP2P() {
  if (stoppingP2P_) return 0;
  return SendData(11, kTagPeerRelayId, connection_->GetRelayPeerId(), 0);
}

void RelayConnection::SendRtpPacket(const char* streamId, const unsigned char* packet, int length,
                                    int retransmit, bool encrypted) {
  if (!packet || length < 12) return;
  dbg_printf(DBG_LV_TRACE,
             "TcpRelay: [%u] streamId: %s SSRC: %u, send rtp seq: %u pt: %u length: %u mark: %u "
             "retransmit: %d",
             GetConnID(), streamId, get32(packet + 8), unsigned(packet[2] << 8 | packet[3]),
             unsigned(packet[1] & 0x7f), unsigned(length), unsigned(packet[1] >> 7), retransmit);
  const Config& c = Config::Instance();
  const bool forceTcp = (retransmit == 1 && c.EnableRetransmitByTCP()) ||
                        connection_->EnableAlwaysUseTcpRelay() || c.EnableAlwaysUseTcpTransport();
  if (!forceTcp && IsUsingUDP() && UdpHandshakeDone()) {
    transport_->SendData(6, connection_->GetRelayPeerId(), streamId, packet, unsigned(length),
                         retransmit, encrypted);
    return;
  }
  SendData(6, connection_->GetRelayPeerId(), streamId, std::string(), packet, unsigned(length),
           retransmit, encrypted);
}

void RelayConnection::SendRtpFeedback(int ack, const char* streamId, const unsigned char* data,
                                      int length, int payloadType) {
  const int type = ack ? 13 : 7;
  const Config& c = Config::Instance();
  if ((ack != 1 || !c.EnableAckByTCP()) && !connection_->EnableAlwaysUseTcpRelay() &&
      !c.EnableAlwaysUseTcpTransport() && IsUsingUDP() && UdpHandshakeDone() &&
      !c.EnableNackByTCP()) {
    transport_->SendData(type, connection_->GetRelayPeerId(), streamId, data, unsigned(length),
                         payloadType, false);
    return;
  }
  SendData(type, connection_->GetRelayPeerId(), streamId, std::string(), data, unsigned(length),
           payloadType, false);
}

void RelayConnection::SendRtpReport(const char* streamId, const std::string& json) {
  SendData(12, connection_->GetRelayPeerId(), streamId, "report",
           reinterpret_cast<const unsigned char*>(json.data()), unsigned(json.size()), -1, false);
}

int RelayConnection::SendMediaMetadata(const ZELRTC_MediaMetadata* metadata) {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Failed to cJSON_CreateObject for sendMediaMetadata",
               GetConnID());
    return -1;
  }
  cJSON* arr = MediaMetadata::MediaMetadataToJson(metadata, nullptr);
  if (!arr) {
    cJSON_Delete(o);
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] MediaMetadataToJson failed", GetConnID());
    return -1;
  }
  cJSON_AddItemToObject(o, "meta", arr);
  char* text = cJSON_PrintUnformatted(o);
  cJSON_Delete(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] SendMediaMetadata cJSON_PrintUnformatted failed",
               GetConnID());
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Send media metadata: %s", GetConnID(), text);
  const int r = SendData(4, connection_->GetRelayPeerId(), std::string(), "metadata",
                         reinterpret_cast<const unsigned char*>(text), unsigned(strlen(text)),
                         connection_->ActiveRelay() == this ? -1 : 8, false);
  cJSON_free(text);
  return r;
}

int RelayConnection::SendMediaControl(const std::string& streamId, unsigned ssrc, int command,
                                      bool forced) {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] Failed to cJSON_CreateObject for sendMediaControl",
               GetConnID());
    return -1;
  }
  cJSON_AddNumberToObject(o, "cmd", command);
  cJSON_AddNumberToObject(o, "ssrc", double(ssrc));
  cJSON_AddStringToObject(o, "streamId", streamId.c_str());
  char* text = cJSON_PrintUnformatted(o);
  cJSON_Delete(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] SendMediaControl cJSON_PrintUnformatted failed",
               GetConnID());
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "TcpRelay: [%u] Send media control: %s", GetConnID(), text);
  const int r = SendData(5, connection_->GetRelayPeerId(), streamId, "media-control",
                         reinterpret_cast<const unsigned char*>(text), unsigned(strlen(text)),
                         forced || connection_->ActiveRelay() != this ? 8 : -1, false);
  cJSON_free(text);
  return r;
}

int RelayConnection::SendData(int type, const std::string& peerId, const unsigned char* data,
                              unsigned length, unsigned short a, unsigned short b, unsigned c,
                              const std::string& name, const std::string& subject,
                              unsigned char channel) {
  if (ZelrtcFsm::GetCurrent(&fsm_) == &InitState || !IsReady()) return -1;
  if (type != 0 && connection_->IsMediaFrame(type)) {
    RtpStream* ch = connection_->GetMediaChannel(name);
    if (!ch) return -1;
    return ch->EncodeMediaPacket(type, data, length, a, b, c);
  }
  dbg_printf(DBG_LV_TRACE, "TcpRelay: [%u] Transmit message(%d) by relay", GetConnID(), type);
  return SendData(channel == 3 ? 14 : 3, peerId, name, subject, data, length, -1, false);
}

// ---- frames in ---------------------------------------------------------------------------------

void RelayConnection::OnRelayData(const unsigned char* ext, unsigned extLength,
                                  const unsigned char* payload, unsigned length) {
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  std::string streamId;
  unsigned marker = 0;
  ExtHelper::Read(&items, kTagStreamId, streamId);
  ExtHelper::Read(&items, kTagProxyMarker, marker);
  if (!payload || !length) return;
  if (marker == 1) {
    if (connection_->GetP2PConnection())
      connection_->GetP2PConnection()->HandleMessage(nullptr, payload, length);
    return;
  }
  connection_->NotifyReceiveData(payload, length, ZELRTC_DATA_FRAME,
                                 streamId.empty() ? nullptr : streamId.c_str());
}

void RelayConnection::OnRtp(const unsigned char* ext, unsigned extLength,
                            const unsigned char* payload, unsigned length) {
  if (!ext || !extLength) return;
  connection_->SetActiveRelayConnection(this);
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  unsigned char enc = 0, retransmit = 0;
  std::string streamId;
  ExtHelper::Read(&items, kTagEnciphered, enc);
  ExtHelper::Read(&items, kTagRetransmit, retransmit);
  ExtHelper::Read(&items, kTagStreamId, streamId);
  if (streamId.empty()) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] No stream ID in extension header", GetConnID());
    return;
  }
  if (enc && Config::Instance().EnableVideoEncryption() && connection_->EnableEncryptStream()) {
    if (length > 12) {
      std::vector<unsigned char> copy(payload, payload + length);
      PayloadDecrypt(copy.data(), length, connection_->GetPayloadKey());
      RecvRtpPacket(streamId, copy.data(), length, retransmit);
    }
  } else if (payload && length > 11) {
    RecvRtpPacket(streamId, payload, length, retransmit);
  }
  lastMediaPath_ = 1;
}

void RelayConnection::RecvRtpPacket(const std::string& streamId, const unsigned char* packet,
                                    unsigned length, unsigned char retransmit) {
  if (length <= 11) return;
  if (HandleRtpPacket(streamId, packet, length, retransmit, 0) != 0) {
    dbg_printf(DBG_LV_TRACE, "TcpRelay: [%u] demuxer is not ready, buffer first %s", GetConnID(),
               streamId.c_str());
    connection_->PutRtpCache(streamId, packet, length, retransmit);
  }
}

int RelayConnection::HandleRtpPacket(const std::string& streamId, const unsigned char* packet,
                                     unsigned int length, unsigned char retransmit,
                                     unsigned char fromCache) {
  RtpStream* ch = connection_->GetMediaChannel(streamId);
  if (!ch) return -1;
  if (!fromCache && length >= 12) connection_->GetRtpCache(streamId, get32(packet + 8), this);
  ch->DecodeRtpPacket(packet, length, retransmit);
  return 0;
}

void RelayConnection::OnFeedback(unsigned short type, const unsigned char* ext,
                                 unsigned extLength, const unsigned char* payload,
                                 unsigned length) {
  if (!ext || !extLength) return;
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  unsigned char pt = 0;
  std::string streamId;
  ExtHelper::Read(&items, kTagFeedbackPt, pt);
  ExtHelper::Read(&items, kTagStreamId, streamId);
  if (streamId.empty()) {
    dbg_printf(DBG_LV_ERROR, "TcpRelay: [%u] There is no stream ID in the message extension header",
               GetConnID());
    return;
  }
  RtpStream* ch = connection_->GetMediaChannel(streamId);
  if (ch) ch->ParseRtpFeedback(type == 13 ? 1 : 0, payload, length, pt);
}

void RelayConnection::OnReport(const unsigned char* ext, unsigned extLength,
                               const unsigned char* payload, unsigned length) {
  if (!ext || !extLength || !payload || !length) return;
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  std::string streamId;
  ExtHelper::Read(&items, kTagStreamId, streamId);
  RtpStream* ch = connection_->GetMediaChannel(streamId);
  if (ch) {
    const std::string text(reinterpret_cast<const char*>(payload), length);
    ch->ParseReport(text.c_str(), false);
  }
}

}  // namespace zelrtc
