#include "vovare_main.h"

#include <cstdio>
#include <cstring>

#include "dbg.h"
#include "vovare_config.h"
#include "vovare_connection.h"
#include "vovare_platform.h"
#include "zelrtc_config.h"

using zelrtc::dbg_printf;
using zelrtc::DBG_LV_ALERT;
using zelrtc::DBG_LV_DEBUG;
using zelrtc::DBG_LV_ERROR;
using zelrtc::DBG_LV_INFO;
using zelrtc::RtcConnectionManager;

namespace vovare {

std::atomic<long> IotAsynCallParams::live{0};

IotAsynCallParams::IotAsynCallParams(int t, void* h) : type(t), handle(h) { ++live; }
IotAsynCallParams::~IotAsynCallParams() { --live; }

IotAsynConnect::IotAsynConnect(IotPlatform* l)
    : IotAsynCallParams(kIotCallConnect, l ? l->Handle() : nullptr), link(l) {}
IotAsynConnect::~IotAsynConnect() { delete link; }

namespace {

std::string TextOf(const char* s) { return s ? std::string(s) : std::string(); }

std::vector<char> CopyOf(const char* data, int size) {
  if (!data || size <= 0) return std::vector<char>();
  return std::vector<char>(data, data + size);
}

}  // namespace

namespace {
// Set once the singleton exists (link objects made without it have no gate to forget).
std::atomic<IotMain*> g_made{nullptr};
}  // namespace

IotMain* IotMain::Instance() {
  // Process lifetime: the engine keeps a pointer to it as its handler.
  static IotMain* m = [] {
    auto* made = new IotMain;
    g_made = made;
    return made;
  }();
  return m;
}

IotMain::IotMain() { Attach(); }

IotMain::~IotMain() {
  dbg_printf(DBG_LV_DEBUG, "IotMain: Destructor ended");
  for (IotAsynCallParams* p : queue_) delete p;
  queue_.clear();
}

void IotMain::Attach() {
  bool expected = false;
  if (!attached_.compare_exchange_strong(expected, true)) return;
  RtcConnectionManager::Instance()->SetExtSignalingCallback(this);
}

size_t IotMain::QueueLength() {
  std::lock_guard<std::mutex> g(mutex_);
  return queue_.size();
}

int IotMain::RunTask(std::function<void()> fn) {
  Attach();
  return PushStack(new IotAsynTask(std::move(fn)));
}

int IotMain::PushStack(IotAsynCallParams* params) {
  std::lock_guard<std::mutex> g(mutex_);
  queue_.push_back(params);
  RtcConnectionManager::Instance()->AsynSend();
  return 0;
}

IotAsynCallParams* IotMain::PopStack() {
  std::lock_guard<std::mutex> g(mutex_);
  if (queue_.empty()) return nullptr;
  IotAsynCallParams* p = queue_.front();
  queue_.pop_front();
  return p;
}

// ---- Exports (any thread) ------------------------------------------------

void* IotMain::AsynConnectPlatform(int role, int protocol, int deviceType,
                                   IotEventCallback callback, void* user) {
  Attach();
  if (role != VOVARE_ROLE_DEVICE && role != VOVARE_ROLE_APP) {
    dbg_printf(DBG_LV_ERROR, "IotMain: Unsupported role: %d", role);
    return nullptr;
  }
  if (protocol != VOVARE_PROTOCOL_1 && protocol != VOVARE_PROTOCOL_2) {
    dbg_printf(DBG_LV_ERROR, "IotMain: Unsupported protocol: %d", protocol);
    return nullptr;
  }
  if (role == VOVARE_ROLE_APP) protocol = VOVARE_PROTOCOL_2;
  if (role == VOVARE_ROLE_DEVICE && Config::Instance().GetDeviceSN().empty()) {
    dbg_printf(DBG_LV_ERROR, "IotMain: Please set deviceSN");
    if (callback)
      callback(nullptr, VOVARE_EVENT_CONNECT_FAILED, int(VOVARE_ERR_DEVICE_SN_MISSING), nullptr, 0,
               user);
    return nullptr;
  }
  IotPlatform* link = new IotPlatform(role, protocol, deviceType, callback, user);
  void* handle = link->Handle();
  {
    std::lock_guard<std::mutex> g(mutex_);
    gates_[handle] = link->Gate();
  }
  RtcConnectionManager::Instance()->WakeupIO();
  PushStack(new IotAsynConnect(link));
  dbg_printf(DBG_LV_ALERT, "IotMain: Create signaling connection succeeded");
  return handle;
}

void IotMain::ForgetGate(void* handle) {
  IotMain* m = g_made.load();
  if (!m) return;
  std::lock_guard<std::mutex> g(m->mutex_);
  m->gates_.erase(handle);
}

int IotMain::AsynClosePlatform(void* handle) {
  Attach();
  // The link stops calling the host now, not when the queued close runs.
  std::shared_ptr<CallbackGate> gate;
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto it = gates_.find(handle);
    if (it != gates_.end()) gate = it->second;
  }
  if (gate) {
    std::lock_guard<std::recursive_mutex> g(gate->lock);
    gate->closed = true;
  }
  return PushStack(new IotAsynCallParams(kIotCallClose, handle));
}

int IotMain::AsynRedirectAccess(void* handle, const char* address, const char* token,
                                int keyIndex) {
  Attach();
  IotAsynRedirect* p = new IotAsynRedirect(handle);
  p->address = TextOf(address);
  p->token = TextOf(token);
  p->keyIndex = keyIndex;
  return PushStack(p);
}

int IotMain::AsynReconnectImmediately(void* handle) {
  Attach();
  return PushStack(new IotAsynCallParams(kIotCallReconnect, handle));
}

int IotMain::AsynSend(void* handle, int kind, const char* deviceSn, const char* deviceGatewayId,
                      const char* data, int size, const char* messageId, int option,
                      unsigned int feedback) {
  Attach();
  IotAsynAppSend* p = new IotAsynAppSend(handle);
  p->kind = kind;
  p->deviceSn = TextOf(deviceSn);
  p->deviceGatewayId = TextOf(deviceGatewayId);
  p->messageId = TextOf(messageId);
  p->option = uint8_t(option & 0xff);
  p->feedback = uint8_t(feedback & 0xffu);
  p->data = CopyOf(data, size);
  return PushStack(p);
}

int IotMain::AsynSend(void* handle, const char* userId, const char* appGatewayId, char gturn,
                      const char* data, int size, const char* messageId) {
  Attach();
  IotAsynDeviceSend* p = new IotAsynDeviceSend(handle);
  p->userId = TextOf(userId);
  p->appGatewayId = TextOf(appGatewayId);
  p->messageId = TextOf(messageId);
  p->gturn = gturn;
  p->data = CopyOf(data, size);
  return PushStack(p);
}

int IotMain::AsynSend(void* handle, const char* data, int len, int flag) {
  Attach();
  if (!data || len <= 0) return -1;
  IotAsynReport* p = new IotAsynReport(handle);
  p->flag = flag;
  p->data = CopyOf(data, len);
  return PushStack(p);
}

int IotMain::AsynSend(void* handle, const char* peerId, const char* gatewayId, const char* data,
                      int size, const char* messageId, unsigned int feedback) {
  Attach();
  if (!data || size <= 0) return -1;
  IotAsynPeerSend* p = new IotAsynPeerSend(handle);
  p->peerId = TextOf(peerId);
  p->gatewayId = TextOf(gatewayId);
  p->messageId = TextOf(messageId);
  p->feedback = uint8_t(feedback & 0xffu);
  p->data = CopyOf(data, size);
  return PushStack(p);
}

// ---- Engine thread ---------------------------------------------------------

void IotMain::OnHandle() {
  for (IotAsynCallParams* p = PopStack(); p; p = PopStack()) {
    Run(p);
    delete p;
  }
}

IotPlatform* IotMain::Named(void* handle) const {
  IotPlatform* c = current_.load();
  return c && handle && c->Handle() == handle ? c : nullptr;
}

void IotMain::Run(IotAsynCallParams* p) {
  switch (p->type) {
    case kIotCallConnect: ConnectPlatform(static_cast<IotAsynConnect*>(p)); return;
    case kIotCallClose: ClosePlatform(p); return;
    case kIotCallRedirect: RedirectAccess(static_cast<IotAsynRedirect*>(p)); return;
    case kIotCallReconnect: ReconnectImmediately(p); return;
    case kIotCallAppSend: Send(static_cast<IotAsynAppSend*>(p)); return;
    case kIotCallDeviceSend: Send(static_cast<IotAsynDeviceSend*>(p)); return;
    case kIotCallReport: Send(static_cast<IotAsynReport*>(p)); return;
    case kIotCallPeerSend: Send(static_cast<IotAsynPeerSend*>(p)); return;
    case kIotCallEngineEvent: {
      IotAsynEngineEvent* e = static_cast<IotAsynEngineEvent*>(p);
      IotPlatform* c = current_.load();
      if (c)
        c->PostEvent(e->event, e->code, e->hasData ? e->data.data() : nullptr,
                     unsigned(e->data.size()));
      return;
    }
    case kIotCallTask: {
      IotAsynTask* t = static_cast<IotAsynTask*>(p);
      if (t->fn) t->fn();
      return;
    }
    default: return;
  }
}

void IotMain::ConnectPlatform(IotAsynConnect* p) {
  dbg_printf(DBG_LV_INFO, "IotMain: Asyn init signaling connection");
  zelrtc::Config::Instance().NotifyNatChanged();
  if (!p->link) return;
  if (current_.load()) {
    dbg_printf(DBG_LV_ERROR, "IotMain: The signaling connection instance already exists");
    p->link->PostEvent(VOVARE_EVENT_CONNECT_FAILED, int(VOVARE_ERR_LINK_EXISTS), nullptr, 0);
    return;  // the call object deletes the link
  }
  const Config& cfg = Config::Instance();
  IotPlatform* link = p->link;
  if (link->ConnectAccessServer(cfg.GetAccessIP(), cfg.GetAccessPort(), cfg.GetToken(),
                                cfg.GetKeyIndex(), int(IotConnection::kHeartbeatMs)) == 0) {
    current_ = link;
    p->link = nullptr;
  }
}

void IotMain::ClosePlatform(IotAsynCallParams* p) {
  dbg_printf(DBG_LV_INFO, "IotMain: Asyn close signaling connection");
  IotPlatform* c = Named(p->handle);
  if (!c) return;
  current_ = nullptr;
  c->Close();
  delete c;
  dbg_printf(DBG_LV_ALERT, "IotMain: Signaling connection destroyed");
}

void IotMain::RedirectAccess(IotAsynRedirect* p) {
  // The token is not written to the log.
  dbg_printf(DBG_LV_INFO, "IotMain: Asyn redirect access: %s, key index: %d", p->address.c_str(),
             p->keyIndex);
  IotPlatform* c = Named(p->handle);
  if (!c) return;
  Config& cfg = Config::Instance();
  if (cfg.SetAccessAddr(p->address) != 0) return;
  char key[16];
  snprintf(key, sizeof key, "%d", p->keyIndex);
  cfg.SetKeyIndex(key);
  cfg.SetToken(p->token);
  c->RedirectAccess(cfg.GetAccessIP(), cfg.GetAccessPort());
}

void IotMain::ReconnectImmediately(IotAsynCallParams* p) {
  dbg_printf(DBG_LV_INFO, "IotMain: Reconnect immediately");
  IotPlatform* c = Named(p->handle);
  if (c) c->ReconnectImmediately();
}

void IotMain::SendFailed(int call, const std::string& messageId, int result, int stateBefore,
                         bool needsLogin) {
  IotPlatform* c = current_.load();
  if (!c) return;
  const bool ready = needsLogin ? stateBefore == zelrtc::Ready
                                : (stateBefore == zelrtc::Connected || stateBefore == zelrtc::Ready);
  int code = int(VOVARE_ERR_SEND_FAILED);
  if (!ready)
    code = int(VOVARE_ERR_NOT_LOGGED_IN);
  else if (result == -1)
    code = int(VOVARE_ERR_SEND_REFUSED);
  dbg_printf(zelrtc::DBG_LV_WARNING, "IotMain: Message not sent (call %d, result %d)", call,
             result);
  IotSendFailure rec;
  rec.call = call;
  rec.messageId = messageId.empty() ? nullptr : messageId.c_str();
  rec.result = result;
  c->PostEvent(VOVARE_EVENT_SEND_FAILED, code, reinterpret_cast<const unsigned char*>(&rec), 0);
}

void IotMain::Send(IotAsynAppSend* p) {
  IotPlatform* c = Named(p->handle);
  if (!c) return;
  const int state = c->ClientState();
  const int r = c->Send(p->kind, p->deviceSn, p->deviceGatewayId,
                        p->data.empty() ? nullptr : p->data.data(), unsigned(p->data.size()),
                        p->messageId, p->option, p->feedback);
  if (r != 0) SendFailed(kIotCallAppSend, p->messageId, r, state, true);
}

void IotMain::Send(IotAsynDeviceSend* p) {
  IotPlatform* c = Named(p->handle);
  if (!c) return;
  const int state = c->ClientState();
  const int r = c->Send(p->userId, p->appGatewayId, p->gturn,
                        p->data.empty() ? nullptr : p->data.data(), unsigned(p->data.size()),
                        p->messageId);
  if (r != 0) SendFailed(kIotCallDeviceSend, p->messageId, r, state, true);
}

void IotMain::Send(IotAsynReport* p) {
  IotPlatform* c = Named(p->handle);
  if (!c) return;
  const int state = c->ClientState();
  const int r = c->Send(p->data.data(), unsigned(p->data.size()), p->flag);
  if (r != 0) SendFailed(kIotCallReport, std::string(), r, state, false);
}

void IotMain::Send(IotAsynPeerSend* p) {
  IotPlatform* c = Named(p->handle);
  if (!c) return;
  const int state = c->ClientState();
  const int r = c->Send(p->peerId, p->gatewayId, p->data.data(), unsigned(p->data.size()),
                        p->messageId, p->feedback);
  if (r != 0) SendFailed(kIotCallPeerSend, p->messageId, r, state, false);
}

void IotMain::OnEvent(void*, int event, int code, const unsigned char* data, unsigned int length) {
  if (!RtcConnectionManager::Instance()->OnEngineThread()) {
    // Raised on a host thread: the link belongs to the engine thread, so the
    // event is handed over with a copy of its data.
    IotAsynEngineEvent* e = new IotAsynEngineEvent;
    e->event = event;
    e->code = code;
    e->hasData = data != nullptr;
    if (data && length) e->data.assign(data, data + length);
    PushStack(e);
    return;
  }
  IotPlatform* c = current_.load();
  if (c) c->PostEvent(event, code, data, length);
}

void IotMain::OnClose() {
  dbg_printf(DBG_LV_INFO, "IotMain: Stop signaling connection and release resources");
  IotPlatform* c = current_.exchange(nullptr);
  if (c) {
    c->Close();
    delete c;
    dbg_printf(DBG_LV_ALERT, "IotMain: Signaling connection destroyed");
  }
  std::deque<IotAsynCallParams*> dropped;
  {
    std::lock_guard<std::mutex> g(mutex_);
    dropped.swap(queue_);
  }
  for (IotAsynCallParams* p : dropped) delete p;
  attached_ = false;
}

}  // namespace vovare
