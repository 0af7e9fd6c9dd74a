#include "vovare_connection.h"

#include <cjson/cJSON.h>

#include <climits>
#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "vovare_config.h"
#include "vovare_frames.h"
#include "vovare_platform.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_utils.h"

using zelrtc::dbg_printf;
using zelrtc::DBG_LV_DEBUG;
using zelrtc::DBG_LV_ERROR;
using zelrtc::DBG_LV_INFO;
using zelrtc::DBG_LV_WARNING;

namespace vovare {

namespace {

const int kCategorySignaling = 1;

// The login answer as it may be logged: the values that identify or admit
// this client (token, session id) and the services configuration are hidden.
std::string RedactedAnswer(const cJSON* root) {
  cJSON* copy = cJSON_Duplicate(root, 1);
  if (!copy) return std::string();
  static const char* const kHidden[] = {"token", "sessionId", "config"};
  for (const char* key : kHidden) {
    if (cJSON_GetObjectItemCaseSensitive(copy, key))
      cJSON_ReplaceItemInObjectCaseSensitive(copy, key, cJSON_CreateString("***"));
  }
  char* text = cJSON_PrintUnformatted(copy);
  std::string out = text ? text : "";
  if (text) cJSON_free(text);
  cJSON_Delete(copy);
  return out;
}

}  // namespace

IotConnection::IotConnection(IotPlatform* owner, const std::string& host, unsigned short port,
                             const std::string& token, int keyIndex,
                             unsigned long long heartbeatMs, const char* name)
    : zelrtc::TcpClient(owner, host, port, heartbeatMs,
                        zelrtc::Config::Instance().GetTcpRecvBufferSize()),
      owner_(owner),
      name_(name),
      token_(token),
      keyIndex_(keyIndex) {
  EnableRestransmit(true);
}

IotConnection::~IotConnection() {}

void IotConnection::UpdateToken(const std::string& token, int keyIndex) {
  token_ = token;
  keyIndex_ = keyIndex;
  tokenUpdated_ = true;
}

int IotConnection::PreConnect() {
  Config& cfg = Config::Instance();
  if (!cfg.GetToken().empty()) {
    const std::string host = cfg.GetAccessIP();
    const unsigned short port = cfg.GetAccessPort();
    if (host == GetHostName() && port == GetPortNumber()) return 0;  // the TcpClient connects
    // A new endpoint: SetEndpoint applies it and starts the connection itself.
    SetEndpoint(host, port, noDelay_, true, kHeartbeatMs);
    // Under way: the TcpClient's own Connect that follows is a no-op. Still
    // resolving the name, or failed at once (already reported): skip this try.
    return GetState() == zelrtc::Idle ? -1 : 0;
  }
  ++tokenNullCount_;
  dbg_printf(DBG_LV_WARNING, "IotConnection: The token is still null!");
  if (tokenNullCount_ > kTokenNullLimit) {
    tokenNullCount_ = 0;
    dbg_printf(DBG_LV_WARNING, "IotConnection: Requesting to obtain token again!");
    owner_->PostEvent(VOVARE_EVENT_DISCONNECTED, int(VOVARE_ERR_TOKEN_MISSING), nullptr, 0);
  }
  return -1;
}

void IotConnection::OnTcpConnectionEstablished() {
  dbg_printf(DBG_LV_INFO, "IotConnection: Successfully connected to signaling");
  owner_->PostEvent(VOVARE_EVENT_CONNECTED, 0, nullptr, 0);
  tokenNullCount_ = 0;
  tokenRejected_ = false;
  Login();
}

void IotConnection::Disconnected() {
  Config& cfg = Config::Instance();
  const std::string configured = cfg.GetToken();
  if (configured != token_) {
    token_ = configured;
    keyIndex_ = cfg.GetKeyIndex();
  }
  int code = 0;
  if (tokenRejected_ && !tokenUpdated_) {
    cfg.ClearToken();
    dbg_printf(DBG_LV_ERROR, "IotConnection: Token is invalid");
    code = int(VOVARE_ERR_TOKEN_INVALID);
  }
  tokenUpdated_ = false;
  owner_->PostEvent(VOVARE_EVENT_DISCONNECTED, code, nullptr, 0);
}

void IotConnection::OnTcpConnectionClosed() {
  dbg_printf(DBG_LV_WARNING, "IotConnection: Signaling connection disconnected");
  Disconnected();
}

void IotConnection::OnTcpConnectionTimeout() {
  dbg_printf(DBG_LV_WARNING, "IotConnection: Timeout No message received from server");
  // The host learns that the link is down (event 0) before it comes back:
  // sends made meanwhile would otherwise vanish behind a "logged in" link.
  Close(0);
  Disconnected();
  if (GetState() == zelrtc::Idle) Connect(false);
}

void IotConnection::OnTcpSendHeartbeat(unsigned char) { Send(int(kFrameHeartbeat)); }

int IotConnection::OnTcpConnectionPacketReceived(unsigned short type, const unsigned char* ext,
                                                 unsigned int extLength,
                                                 const unsigned char* payload,
                                                 unsigned int payloadLength) {
  switch (type) {
    case kFrameLogin: return OnHandshake(payload, payloadLength);
    case kFrameServerMessage: OnServerMsg(payload, payloadLength); return 0;
    case kFramePeerMessage: OnPeerMsg(ext, extLength, payload, payloadLength); return 0;
    case kFrameAppMessage:
    case kFrameDeviceMessage:
      OnRoleMessage(type, ext, extLength, payload, payloadLength);
      return 0;
    default: return 0;
  }
}

int IotConnection::OnHandshake(const unsigned char* payload, unsigned len) {
  const std::string text = payload && len ? std::string(reinterpret_cast<const char*>(payload), len)
                                          : std::string();
  cJSON* root = cJSON_ParseWithLength(text.c_str(), text.size());
  if (!root) {
    dbg_printf(DBG_LV_ERROR, "%s: Failed to parse handshake response message", name_);
    owner_->PostEvent(VOVARE_EVENT_LOGIN_FAILED, int(VOVARE_ERR_ILLEGAL_HANDSHAKE_JSON), nullptr,
                      0);
    return -1;
  }
  if (zelrtc::dbg_enabled(DBG_LV_INFO))
    dbg_printf(DBG_LV_INFO, "%s: Handshake response: %s", name_, RedactedAnswer(root).c_str());
  const cJSON* error = cJSON_GetObjectItemCaseSensitive(root, "error");
  if (!error || !cJSON_IsNumber(error)) {
    dbg_printf(DBG_LV_ERROR, "%s: Error code not found", name_);
    owner_->PostEvent(VOVARE_EVENT_LOGIN_FAILED, int(VOVARE_ERR_NO_ERROR_CODE), nullptr, 0);
    cJSON_Delete(root);
    return -1;
  }
  const double d = error->valuedouble;
  const int value = d >= double(INT_MIN) && d <= double(UINT32_MAX)
                        ? int(uint32_t(int64_t(d)))
                        : error->valueint;
  const int category = int(int16_t(uint32_t(value) >> 16));
  const int code = int(uint32_t(value) & 0xffffu);
  if (category == kCategorySignaling && code == 0) {
    std::string sessionId;
    if (TakesSessionId()) {
      const cJSON* sid = cJSON_GetObjectItemCaseSensitive(root, "sessionId");
      if (cJSON_IsString(sid) && sid->valuestring && sid->valuestring[0]) sessionId = sid->valuestring;
    }
    const int custom = Config::Instance().GetCustomHeartbeatInterval();
    const cJSON* hb = cJSON_GetObjectItemCaseSensitive(root, "heartbeat");
    if (cJSON_IsNumber(hb) && hb->valuedouble > 0 && custom == 0) {
      const int ms = hb->valueint;
      SetHeartbeatInterval((unsigned long long)ms);
      dbg_printf(DBG_LV_INFO, "%s: Set heartbeat interval from server: %d ms", name_, ms);
    } else if (custom > 0) {
      SetHeartbeatInterval((unsigned long long)custom);
      dbg_printf(DBG_LV_INFO, "%s: Set heartbeat interval from custom: %d ms", name_, custom);
    }
    const cJSON* network = cJSON_GetObjectItemCaseSensitive(root, "network");
    if (cJSON_IsNumber(network)) {
      zelrtc::Config::Instance().SetNetworkOperator(network->valueint);
      dbg_printf(DBG_LV_INFO, "%s: Set network operator type: %d", name_, network->valueint);
    }
    const cJSON* config = cJSON_GetObjectItemCaseSensitive(root, "config");
    if (config) {
      char* services = cJSON_PrintUnformatted(config);
      if (services) {
        zelrtc::Config::Instance().SetServices(services);
        cJSON_free(services);
      } else {
        dbg_printf(DBG_LV_ERROR, "%s: OnHandshake config cJSON_PrintUnformatted failed", name_);
      }
    }
    cJSON_Delete(root);
    dbg_printf(DBG_LV_INFO, "%s: Handshake succeeded", name_);
    state_ = zelrtc::Ready;
    failCount_ = 0;
    if (!sessionId.empty()) {
      dbg_printf(DBG_LV_INFO, "%s: Set P2P endpoint ID: %s", name_, sessionId.c_str());
      ZELRTC_SetProperties(0, sessionId.c_str());
      owner_->PostEvent(VOVARE_EVENT_SESSION_ID, 0,
                        reinterpret_cast<const unsigned char*>(sessionId.c_str()),
                        unsigned(sessionId.size()));
    }
    owner_->PostEvent(VOVARE_EVENT_LOGGED_IN, 0, nullptr, 0);
    return 0;
  }
  if (category == kCategorySignaling) {
    if (code == 3 || code == 23) {
      tokenRejected_ = true;
      dbg_printf(DBG_LV_ERROR,
                 "%s: The jwt token has expired or is incorrect, will be disconnected soon", name_);
    } else if (code == 18) {
      tokenRejected_ = true;
      dbg_printf(DBG_LV_ERROR, "%s: Illegal handshake message", name_);
    } else if (code == 26) {
      tokenRejected_ = true;
      dbg_printf(DBG_LV_ERROR, "%s: The number of connections has exceeded the threshold", name_);
    }
  }
  cJSON_Delete(root);
  owner_->PostEvent(VOVARE_EVENT_LOGIN_FAILED, value, nullptr, 0);
  return -1;
}

void IotConnection::OnServerMsg(const unsigned char* payload, unsigned len) {
  if (!payload || !len) return;
  dbg_printf(DBG_LV_DEBUG, "%s: Received server message: %.*s", name_, LogLength(len),
             reinterpret_cast<const char*>(payload));
  owner_->PostEvent(VOVARE_EVENT_SERVER_MESSAGE, 0, payload, len);
}

void IotConnection::OnPeerMsg(const unsigned char* ext, unsigned extLength,
                              const unsigned char* payload, unsigned payloadLength) {
  PeerMessageFields f;
  bool truncated = false;
  if (!ReadPeerMessage(ext, extLength, f, &truncated)) return;
  if (truncated)
    dbg_printf(DBG_LV_WARNING, "%s: Extension item runs past the extension header", name_);
  if (!f.hasPeerId) {
    dbg_printf(DBG_LV_ERROR, "%s: Missing peerId in extension header", name_);
    return;
  }
  if (payload && payloadLength && f.feedback)
    dbg_printf(DBG_LV_DEBUG, "%s: Received id(%s) feedback(%u): %.*s", name_, f.peerId.c_str(),
               unsigned(f.feedback), LogLength(payloadLength),
               reinterpret_cast<const char*>(payload));
  dbg_printf(DBG_LV_DEBUG, "%s: Received message from %s, len:%lu gw:%s", name_, f.peerId.c_str(),
             (unsigned long)payloadLength, f.gatewayId.c_str());
  IotPeerMessage rec;
  rec.peerId = f.peerId.c_str();
  rec.gatewayId = f.hasGateway ? f.gatewayId.c_str() : nullptr;
  rec.data = payload;
  rec.len = payloadLength;
  rec.feedback = f.feedback;
  owner_->PostEvent(VOVARE_EVENT_PEER_MESSAGE, 0, reinterpret_cast<const unsigned char*>(&rec),
                    payloadLength);
}

int IotConnection::SendFrame(const unsigned char* frame, unsigned length) {
  const size_t queuedBefore = RetransmissionQueueSize();
  const int r = Send(frame, length);
  // 16 with the frame now waiting in the retransmission queue: it goes out
  // whole once the socket drains.
  if (r == 16 && RetransmissionQueueSize() > queuedBefore) return 0;
  return r;
}

unsigned char* IotConnection::TakeBuffer(uint64_t size) {
  unsigned char* buf =
      size && size <= UINT32_MAX ? static_cast<unsigned char*>(zelrtc::mem_get_pool(uint32_t(size)))
                                 : nullptr;
  if (!buf) dbg_printf(DBG_LV_ERROR, "%s: Out of memory!", name_);
  return buf;
}

int IotConnection::Write(const char* data, unsigned len, int flag) {
  const unsigned payload = data && len ? len : 0;
  unsigned char* buf = TakeBuffer(uint64_t(payload) + zelrtc::kHeaderPayloadOnly);
  if (!buf) return -1;
  unsigned int pos = 0;
  zelrtc::WithoutExtHeader(buf, pos, flag == 1 ? kFrameReportFlagged : kFrameReport, payload);
  if (payload) memcpy(buf + pos, data, payload);
  pos += payload;
  return SendFrame(buf, pos);
}

int IotConnection::Write(const std::string& peerId, const std::string& gatewayId,
                         const char* data, unsigned len, const std::string& messageId,
                         unsigned char feedback) {
  if (peerId.empty()) return -1;
  const FrameItems items = PeerMessageItems(peerId, gatewayId, messageId, feedback);
  const unsigned payload = data && len ? len : 0;
  const uint32_t size = FullFrameSize(items, payload);
  if (!size) {
    dbg_printf(DBG_LV_ERROR, "%s: Message texts do not fit the extension header", name_);
    return -1;
  }
  unsigned char* buf = TakeBuffer(size);
  if (!buf) return -1;
  const uint32_t n = WriteFullFrame(buf, kFramePeerMessage, items, data, payload);
  return SendFrame(buf, n);
}

// The app and device message writers live here: sending does not look at the
// link's role, so either message can go out on either link.
int IotConnection::AppWrite(unsigned char kind, const std::string& deviceSn,
                  const std::string& deviceGatewayId, const char* data, unsigned len,
                  const std::string& messageId, unsigned char option, unsigned char feedback) {
  if (deviceSn.empty()) return -1;
  const FrameItems items =
      AppMessageItems(kind, deviceSn, deviceGatewayId, messageId, option, feedback);
  const unsigned payload = data && len ? len : 0;
  const uint32_t size = FullFrameSize(items, payload);
  if (!size) {
    dbg_printf(DBG_LV_ERROR, "IotApp: Message texts do not fit the extension header");
    return -1;
  }
  unsigned char* buf = TakeBuffer(size);
  if (!buf) return -1;
  const uint32_t n = WriteFullFrame(buf, kFrameAppMessage, items, data, payload);
  if (!messageId.empty())
    dbg_printf(DBG_LV_DEBUG, "IotApp: Send message(%s) to %s, dgw:%s", messageId.c_str(),
               deviceSn.c_str(), deviceGatewayId.c_str());
  else
    dbg_printf(DBG_LV_DEBUG, "IotApp: Send message to %s, dgw:%s", deviceSn.c_str(),
               deviceGatewayId.c_str());
  return SendFrame(buf, n);
}

int IotConnection::DeviceWrite(const std::string& userId, const std::string& appGatewayId,
                                char gturn, const char* data, unsigned len, const std::string& messageId) {
  if (userId.empty() || appGatewayId.empty()) return -1;
  const FrameItems items = DeviceMessageItems(userId, appGatewayId, gturn, messageId);
  const unsigned payload = data && len ? len : 0;
  const uint32_t size = FullFrameSize(items, payload);
  if (!size) {
    dbg_printf(DBG_LV_ERROR, "IotTcpDevice: Message texts do not fit the extension header");
    return -1;
  }
  unsigned char* buf = TakeBuffer(size);
  if (!buf) return -1;
  const uint32_t n = WriteFullFrame(buf, kFrameDeviceMessage, items, data, payload);
  if (!messageId.empty())
    dbg_printf(DBG_LV_DEBUG, "IotTcpDevice: Send message(%s) to %s, agw:%s", messageId.c_str(),
               userId.c_str(), appGatewayId.c_str());
  else
    dbg_printf(DBG_LV_DEBUG, "IotTcpDevice: Send message to %s, agw:%s", userId.c_str(),
               appGatewayId.c_str());
  return SendFrame(buf, n);
}

int IotConnection::Login() {
  const std::string json = LoginJson(false);
  if (json.empty()) {
    dbg_printf(DBG_LV_ERROR, "%s: Login cJSON_PrintUnformatted failed", name_);
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "%s: Send handshake message: %s", name_, LoginJson(true).c_str());
  Send(int(kFrameLogin), reinterpret_cast<const unsigned char*>(json.data()),
       unsigned(json.size()));
  return 0;
}

std::string IotConnection::PrintAndDelete(cJSON* root) {
  if (!root) return std::string();
  char* text = cJSON_PrintUnformatted(root);
  cJSON_Delete(root);
  if (!text) return std::string();
  std::string out(text);
  cJSON_free(text);
  return out;
}

}  // namespace vovare
