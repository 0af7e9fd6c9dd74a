#include "vovare_platform.h"

#include <atomic>
#include <cstdio>

#include "dbg.h"
#include "vovare_app.h"
#include "vovare_config.h"
#include "vovare_connection.h"
#include "vovare_main.h"
#include "vovare_tcp_device.h"

using zelrtc::dbg_printf;
using zelrtc::DBG_LV_DEBUG;
using zelrtc::DBG_LV_ERROR;
using zelrtc::DBG_LV_INFO;
using zelrtc::DBG_LV_WARNING;

namespace vovare {

namespace {
// Link handles: 0x10000, 0x10001, ... never reused within the process.
std::atomic<uintptr_t> g_nextHandle{0x10000};
}  // namespace

IotPlatform::IotPlatform(int role, int protocol, int deviceType, IotEventCallback callback,
                         void* user)
    : role_(role),
      protocol_(protocol),
      deviceType_(deviceType),
      callback_(callback),
      user_(user),
      handle_(reinterpret_cast<void*>(g_nextHandle.fetch_add(1))) {
  dbg_printf(DBG_LV_INFO, "IotPlatform: Constructor started (%p)", handle_);
}

IotPlatform::~IotPlatform() {
  delete client_;
  client_ = nullptr;
  IotMain::ForgetGate(handle_);
  dbg_printf(DBG_LV_INFO, "IotPlatform: Destructor ended (%p)", handle_);
}

int IotPlatform::ClientState() const { return client_ ? int(client_->GetState()) : -1; }

int IotPlatform::ConnectAccessServer(const std::string& host, unsigned short port,
                                     const std::string& token, int keyIndex, int heartbeatMs) {
  if (client_) {
    dbg_printf(DBG_LV_WARNING, "IotPlatform: The signal connector has been created");
    return 0;
  }
  const unsigned long long hb = heartbeatMs > 0 ? (unsigned long long)heartbeatMs
                                                : IotConnection::kHeartbeatMs;
  if (role_ == VOVARE_ROLE_DEVICE) {
    client_ = new IotTcpDevice(this, host, port, token, keyIndex, hb);
  } else if (role_ == VOVARE_ROLE_APP) {
    client_ = new IotApp(this, host, port, token, keyIndex, hb);
  } else {
    dbg_printf(DBG_LV_ERROR, "IotPlatform: Unsupported client type: %d", role_);
    return -1;
  }
  PostEvent(VOVARE_EVENT_CREATED, 0, nullptr, 0);
  client_->SetDelayBackoffStrategy(1000,
                                   (unsigned long long)Config::Instance().GetReconnectThreshold());
  // A start that fails at once has been reported (events 2 and 0, or 12) and
  // the TcpClient retries by itself; an unusable address is handled in
  // OnReconnectThreshold.
  client_->Connect(true);
  return 0;
}

void IotPlatform::PostEvent(int event, int code, const unsigned char* data, unsigned len) {
  if (!callback_) return;
  std::lock_guard<std::recursive_mutex> g(gate_->lock);
  if (gate_->closed) return;  // the host has closed this link
  dbg_printf(DBG_LV_DEBUG, "IotPlatform: Callback event: %d", event);
  callback_(handle_, event, code, data, len, user_);
  dbg_printf(DBG_LV_DEBUG, "IotPlatform: Callback event (%d) return", event);
}

int IotPlatform::OnReconnectThreshold(int reason) {
  PostEvent(VOVARE_EVENT_REDIRECT_NEEDED, 0x10000 + reason, nullptr, 0);
  dbg_printf(DBG_LV_INFO, "IotPlatform: Reconnect timeout, requesting access server again");
  if (reason == 6 && client_) {
    // The address cannot be used: wait for the host to give a new access
    // server and token (the no-token cycle keeps asking for one).
    Config::Instance().ClearToken();
    client_->Reconnect(true);
  }
  return 0;
}

int IotPlatform::OnConnectFailed(const std::string& host, unsigned short port, int error) {
  char text[64];
  const int n = snprintf(text, sizeof text, "%s:%u", host.c_str(), unsigned(port));
  const unsigned len = n < 0 ? 0u : (n >= int(sizeof text) ? unsigned(sizeof text - 1) : unsigned(n));
  PostEvent(VOVARE_EVENT_CONNECT_FAILED, 0x10000 + error, reinterpret_cast<const unsigned char*>(text),
            len);
  return 0;
}

void IotPlatform::Close() {
  delete client_;
  client_ = nullptr;
}

int IotPlatform::Send(int kind, const std::string& deviceSn, const std::string& deviceGatewayId,
                      const char* data, unsigned len, const std::string& messageId,
                      unsigned char option, unsigned char feedback) {
  if (!client_ || !client_->LoggedIn()) return -1;
  return client_->AppWrite(static_cast<unsigned char>(kind), deviceSn, deviceGatewayId, data, len,
                           messageId, option, feedback);
}

int IotPlatform::Send(const std::string& userId, const std::string& appGatewayId, char gturn,
                      const char* data, unsigned len, const std::string& messageId) {
  if (!client_ || !client_->LoggedIn()) return -1;
  return client_->DeviceWrite(userId, appGatewayId, gturn, data, len, messageId);
}

int IotPlatform::Send(const char* data, unsigned len, int flag) {
  if (!client_) return -1;
  return client_->Write(data, len, flag);
}

int IotPlatform::Send(const std::string& peerId, const std::string& gatewayId, const char* data,
                      unsigned len, const std::string& messageId, unsigned char feedback) {
  if (!client_) return -1;
  return client_->Write(peerId, gatewayId, data, len, messageId, feedback);
}

int IotPlatform::RedirectAccess(const std::string& host, unsigned short port) {
  if (!client_) return -1;
  Config& cfg = Config::Instance();
  client_->UpdateToken(cfg.GetToken(), cfg.GetKeyIndex());
  const bool sameEndpoint = host == client_->GetHostName() && port == client_->GetPortNumber();
  const int r = client_->SetEndpoint(host, port, client_->NoDelay(), true,
                                     IotConnection::kHeartbeatMs);
  if (r != 0) {
    if (sameEndpoint && client_->Up()) {
      // Still connected to this very server: the link stays up and the new
      // token is kept for the next login.
      dbg_printf(DBG_LV_INFO, "IotPlatform: Redirected to the current endpoint, link kept");
      return 0;
    }
    Config::Instance().ClearToken();
    client_->Reconnect(true);
  }
  return 0;
}

void IotPlatform::ReconnectImmediately() {
  dbg_printf(DBG_LV_INFO, "IotPlatform: Reconnect immediately!");
  if (client_) client_->Reconnect(true);
}

}  // namespace vovare
