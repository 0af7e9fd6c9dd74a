// The engine: start-up and shut-down, the engine thread, the call queue,
// user timers, the wake-up socket and the external signalling hook.
// The operations on peer connections are in zelrtc_connection_manager_peer.cpp.
#include "zelrtc_connection_manager.h"

#include <chrono>
#include <thread>

#include "dbg.h"
#include "main.h"
#include "mem.h"
#include "zelrtc_engine_impl.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_nat.h"

namespace zelrtc {

extern const char* const kZelrtcVersion;
const char* const kZelrtcVersion = "1.5.1.3";

namespace {
const uint64_t kTimerHandleBase = uint64_t(1) << 40;
const std::chrono::seconds kStartupWait(10);

int hook_start_nat(bool queued) { return RtcConnectionManager::Instance()->StartNatTest(queued); }
int hook_assign_relays(const std::string& text) {
  return RtcConnectionManager::Instance()->AsynAssignRelayServers(text.c_str());
}
void hook_update_feature() { RtcConnectionManager::Instance()->AsynUpdateFeature(); }
void hook_post_event(void* c, int e, int code, const unsigned char* d, unsigned int n) {
  RtcConnectionManager::Instance()->PostSignalingEvent(c, e, code, d, n);
}
int hook_services(const std::string& text) {
  return RtcConnectionManager::Instance()->UpdateServices(text);
}
}  // namespace

RtcConnectionManager* RtcConnectionManager::Instance() {
  // Process lifetime: host threads may still call in while the process exits.
  static RtcConnectionManager* m = new RtcConnectionManager;
  return m;
}

RtcConnectionManager::RtcConnectionManager() : wakeup_(""), thread_("engineLoop", 0) {
  Config& c = Config::Instance();
  mem_set_pool(c.GetMempoolMaxBytes(), c.GetMempoolScalableThreshold());
  mem_get_pool(4096);
  tmr_init(&natRetryTimer_);
  ConfigHooks h;
  h.startNatTest = hook_start_nat;
  h.assignRelays = hook_assign_relays;
  h.updateFeature = hook_update_feature;
  h.postSignalingEvent = hook_post_event;
  h.updateServices = hook_services;
  c.SetHooks(h);
}

RtcConnectionManager::~RtcConnectionManager() {
  dbg_printf(DBG_LV_DEBUG, "RTCMGR: Destructor ended");
  mem_free_pool();
}

bool RtcConnectionManager::OnEngineThread() const {
  return thread_.IsCurrentThread() || loop_entered_by_host();
}

int RtcConnectionManager::Startup(const char* natTestServer, ZELRTC_LogHandler logHandler,
                                  void* logUser, int priorityMode, int priority) {
  if (thread_.IsRunning()) {
    dbg_printf(DBG_LV_WARNING, "RTCMGR: Kernel initialized");
    return -1;
  }
  Config& c = Config::Instance();
  dbg_init(c.GetLogLevel(), DBG_FLAG_TIME | DBG_FLAG_ANSI);
  dbg_logfile_set(c.GetLogPath().c_str());
  if (logHandler) dbg_handler_set(logHandler, logUser);
  if (natTestServer && *natTestServer) c.SetNatTestServer(natTestServer, true);
  dbg_printf(DBG_LV_ALERT, "RTCMGR: Initialize and start the kernel. version: %s build: %s %s",
             kZelrtcVersion, __DATE__, __TIME__);
  stopping_ = false;
  {
    std::lock_guard<std::mutex> g(readyLock_);
    ready_ = false;
  }
  if (!thread_.Start(&RtcConnectionManager::EngineThreadProc, this, priorityMode == 1,
                     priority)) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: The engine thread could not be started");
    return -1;
  }
  std::unique_lock<std::mutex> g(readyLock_);
  if (!readyCv_.wait_for(g, kStartupWait, [this] { return ready_; })) {
    g.unlock();
    dbg_printf(DBG_LV_ERROR, "RTCMGR: The event loop did not come up");
    stopping_ = true;
    zelrtc_engine_destroy();
    thread_.Stop();
    return -1;
  }
  return 0;
}

bool RtcConnectionManager::EngineThreadProc(void* arg) {
  RtcConnectionManager* m = static_cast<RtcConnectionManager*>(arg);
  // A wake-up of the engine (a datagram, a host's call) is served at once,
  // not after the slice of whatever runs on the processor (a few ms).
  // A large reliable message sent or reassembled meanwhile holds the
  // default slice (SliceHold).
  const bool shortSlices = Thread::TakeShortSlices(kEngineSliceNs);
  dbg_printf(DBG_LV_INFO, "RTCMGR: Engine time slices of %llu us %s", kEngineSliceNs / 1000,
             shortSlices ? "taken" : "not available");
  const int r = zelrtc_engine_init(&RtcConnectionManager::InitApp,
                                   &RtcConnectionManager::NetworkInitialized, m);
  if (r == 0) return false;
  m->appInitialised_ = false;
  while (!m->stopping_) {
    dbg_printf(DBG_LV_WARNING, "RTCMGR: Restart event loop");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (m->stopping_) break;
    zelrtc_engine_init(nullptr, &RtcConnectionManager::NetworkInitialized, m);
  }
  return false;
}

void RtcConnectionManager::NetworkInitialized(void* arg) {
  RtcConnectionManager* m = static_cast<RtcConnectionManager*>(arg);
  dbg_printf(DBG_LV_INFO, "RTCMGR: Network signal");
  {
    std::lock_guard<std::mutex> g(m->readyLock_);
    m->ready_ = true;
  }
  m->readyCv_.notify_all();
  // Calls queued while no loop ran wait for a post: give them one.
  m->AsynSend();
}

void RtcConnectionManager::InitApp(void* arg) {
  RtcConnectionManager* m = static_cast<RtcConnectionManager*>(arg);
  m->appInitialised_ = true;
  if (Config::Instance().GetP2pNetworkMode() != 2) {
    NatDetector::GatherNicList();
    if (m->NatTestMayStart()) m->PushStack(new RtcAsynCallParams(kCallNatTestStart, nullptr));
  }
}

int RtcConnectionManager::AsynInitSignaling(ZELRTC_IncomingCallCb incoming,
                                            ZELRTC_SenderCb sender, ZELRTC_ExtGetterCb getter,
                                            ZELRTC_ExtNotifierCb notifier, void* user) {
  if (!thread_.IsRunning() || stopping_) {
    dbg_printf(DBG_LV_WARNING, "RTCMGR: Kernel not initialized");
    return -1;
  }
  if (!Config::Instance().HasUserId()) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: User id must not be set to null");
    return -1;
  }
  RtcAsynInitSignaling* p = new RtcAsynInitSignaling;
  p->incoming = incoming;
  p->sender = sender;
  p->getter = getter;
  p->notifier = notifier;
  p->user = user;
  return PushStack(p);
}

int RtcConnectionManager::InitSignaling(RtcAsynInitSignaling* p) {
  dbg_printf(DBG_LV_INFO, "RTCMGR: Initialize worker");
  incoming_ = p->incoming;
  incomingUser_ = p->user;
  if (signaling_) {
    dbg_printf(DBG_LV_WARNING, "RTCMGR: External signaling object created");
    return 0;
  }
  dbg_printf(DBG_LV_INFO, "RTCMGR: Create external signaling");
  signaling_ = new SignalingExchange(this);
  signaling_->SetExternalSender(p->sender, p->getter, p->notifier, p->user);
  std::string pending;
  {
    std::lock_guard<std::mutex> g(servicesLock_);
    pending.swap(pendingServices_);
  }
  if (!pending.empty()) signaling_->OnConfig(pending);
  return 0;
}

void RtcConnectionManager::AsynUninit() {
  if (OnEngineThread()) {
    dbg_printf(DBG_LV_ERROR,
               "RTCMGR: Cleanup called on the engine thread (from a callback); ignored");
    return;
  }
  if (stopping_ || !thread_.IsRunning()) return;
  dbg_printf(DBG_LV_INFO, "RTCMGR: Stop all work and release resources");
  stopping_ = true;
  PushStack(new RtcAsynCallParams(kCallUninit, nullptr));
  dbg_printf(DBG_LV_INFO, "RTCMGR: Wait for worker thread to exit");
  thread_.Stop();
  dbg_printf(DBG_LV_INFO, "RTCMGR: Worker thread exited");
}

void RtcConnectionManager::Uninit() {
  SignalingEvent* ext = extSignal_.exchange(nullptr);
  if (ext) ext->OnClose();
  delete signaling_;
  signaling_ = nullptr;
  for (;;) {
    RtcConnection* c = nullptr;
    {
      MutexLock g(connMutex_);
      if (peers_.empty()) break;
      c = peers_.begin()->second;
      peers_.erase(peers_.begin());
    }
    c->WaitForHostCalls();
    c->Stop();
    delete c;
  }
  for (;;) {
    LiveConnectionBase* c = nullptr;
    {
      MutexLock g(connMutex_);
      if (multicasts_.empty()) break;
      c = multicasts_.begin()->second;
      multicasts_.erase(multicasts_.begin());
    }
    c->WaitForHostCalls();
    c->Stop();
    delete c;
  }
  auto dropQueue = [this] {
    MutexLock g(queueMutex_);
    for (RtcAsynCallParams* p : queue_) {
      if (p->type == kCallUserTimer && !static_cast<RtcAsynTimer*>(p)->start) {
        // A cancel still queued: its record is no longer among the live ones.
        tmr* record = static_cast<tmr*>(p->handle);
        tmr_cancel(record);
        delete record;
      }
      delete p;
    }
    queue_.clear();
  };
  dropQueue();
  CloseNatTest();
  tmr_cancel(&natRetryTimer_);
  dropQueue();
  {
    // Every user timer dies with the engine: its handle is unknown from now on.
    std::lock_guard<std::mutex> g(timerLock_);
    for (auto& e : userTimers_) {
      tmr_cancel(e.second);
      delete e.second;
    }
    userTimers_.clear();
  }
  if (wakeupOpen_.exchange(false)) wakeup_.Close();
  zelrtc_engine_destroy();
  dbg_close();
}

int RtcConnectionManager::EngineStopped() const { return thread_.IsRunning() ? 1 : 0; }

void* RtcConnectionManager::PostAsynCall(void* timer, unsigned int delayMs, ZELRTC_TimerFn fn,
                                         void* arg) {
  tmr* record = nullptr;
  void* handle = timer;
  {
    std::lock_guard<std::mutex> g(timerLock_);
    if (!timer) {
      record = new tmr;
      tmr_init(record);
      const uint64_t h = kTimerHandleBase + ++timerCounter_;
      userTimers_[h] = record;
      handle = reinterpret_cast<void*>(uintptr_t(h));
    } else {
      auto it = userTimers_.find(IdOf(timer));
      if (it == userTimers_.end()) {
        dbg_printf(DBG_LV_WARNING, "RTCMGR: Unknown timer handle %p", timer);
        return nullptr;
      }
      record = it->second;
    }
  }
  RtcAsynTimer* p = new RtcAsynTimer(record);
  p->delay = delayMs;
  p->fn = fn;
  p->arg = arg;
  p->start = true;
  PushStack(p);
  return handle;
}

int RtcConnectionManager::CancelAsynCall(void* timer) {
  if (!timer) return -1;
  tmr* record = nullptr;
  {
    std::lock_guard<std::mutex> g(timerLock_);
    auto it = userTimers_.find(IdOf(timer));
    if (it == userTimers_.end()) {
      dbg_printf(DBG_LV_WARNING, "RTCMGR: Unknown timer handle %p", timer);
      return -1;
    }
    record = it->second;
    userTimers_.erase(it);  // a later post or cancel of this handle is refused
  }
  RtcAsynTimer* p = new RtcAsynTimer(record);
  p->start = false;
  return PushStack(p) == 0 ? 0 : -1;
}

void RtcConnectionManager::UserTimer(RtcAsynTimer* p) {
  tmr* record = static_cast<tmr*>(p->handle);
  if (!record) return;
  if (p->start) {
    // A start queued before a cancel that has run already finds no record.
    std::lock_guard<std::mutex> g(timerLock_);
    bool live = false;
    for (const auto& e : userTimers_)
      if (e.second == record) live = true;
    if (!live) return;
  }
  tmr_start_real(record, p->delay, p->fn, p->arg, "params->m_cb");
  if (!p->start) {
    tmr_cancel(record);
    delete record;
  }
}

int RtcConnectionManager::PushStack(RtcAsynCallParams* params) {
  MutexLock g(queueMutex_);
  queue_.push_back(params);
  re_async_send(&RtcConnectionManager::EventHandler, this);
  return 0;
}

RtcAsynCallParams* RtcConnectionManager::PopStack() {
  MutexLock g(queueMutex_);
  if (queue_.empty()) return nullptr;
  RtcAsynCallParams* p = queue_.front();
  queue_.pop_front();
  return p;
}

void RtcConnectionManager::AsynSend() {
  MutexLock g(queueMutex_);
  re_async_send(&RtcConnectionManager::EventHandler, this);
}

int RtcConnectionManager::RunOnEngine(std::function<void()> task) {
  return PushStack(new RtcAsynEngineTask(std::move(task)));
}

void RtcConnectionManager::EventHandler(void* arg) {
  RtcConnectionManager* m = static_cast<RtcConnectionManager*>(arg);
  for (RtcAsynCallParams* p = m->PopStack(); p; p = m->PopStack()) {
    const bool uninit = p->type == kCallUninit;
    m->AsynCallImpl(p);
    delete p;
    if (uninit) break;  // the rest was deleted unrun
  }
  SignalingEvent* ext = m->extSignal_.load();
  if (ext) ext->OnHandle();
}

void RtcConnectionManager::AsynCallImpl(RtcAsynCallParams* p) {
  if (!p) return;
  switch (p->type) {
    case kCallEngineTask: {
      RtcAsynEngineTask* t = static_cast<RtcAsynEngineTask*>(p);
      if (t->task) t->task();
      return;
    }
    case kCallInitSignaling: InitSignaling(static_cast<RtcAsynInitSignaling*>(p)); return;
    case kCallOpenRtcConnection: OpenRtcConnection(p->handle); return;
    case kCallCloseRtcConnection: CloseRtcConnection(p->handle); return;
    case kCallUninit: Uninit(); return;
    case kCallNatTestStart:
      if (Config::Instance().GetP2pNetworkMode() != 2) CreateAndStartDetector();
      return;
    case kCallRestartP2P: RestartP2P(); return;
    case kCallOpenMediaChannel: OpenMediaChannel(static_cast<RtcAsynOpenMediaChannel*>(p)); return;
    case kCallCloseMediaChannel: {
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn close media channel");
      RtcConnection* c = FindConnection(p->handle);
      if (c) c->CloseMediaChannel(static_cast<RtcAsynCloseMediaChannel*>(p)->streamId, true);
      return;
    }
    case kCallAssignRelay:
      Config::Instance().AssignRelayServer(static_cast<RtcAsynAssignRelay*>(p)->relayList, nullptr);
      return;
    case kCallUpdateRelayServers: {
      RtcAsynUpdateTURN* t = static_cast<RtcAsynUpdateTURN*>(p);
      UpdateRelayServers(t->handle, t->relayList, t->token, t->keyIndex);
      return;
    }
    case kCallSendData: SendData(static_cast<RtcAsynSendMsg*>(p)); return;
    case kCallChangeRelay: {
      RtcConnection* c = FindConnection(p->handle);
      if (c) c->ChangeRelayConnection(static_cast<RtcAsynChangeRelay*>(p)->mode);
      return;
    }
    case kCallSetRelayMediaTransport: {
      RtcConnection* c = FindConnection(p->handle);
      RtcAsynChangeProtocol* t = static_cast<RtcAsynChangeProtocol*>(p);
      if (c) c->SetRelayMediaTransport(t->transport, t->flag);
      return;
    }
    case kCallParseOffer:
    case kCallParseAnswer:
    case kCallParseCandidates:
    case kCallParseTURN: {
      if (!signaling_) return;
      RtcAsynMessage* m = static_cast<RtcAsynMessage*>(p);
      const char* text = reinterpret_cast<const char*>(m->message.buf);
      const unsigned n = unsigned(m->message.end);
      if (p->type == kCallParseOffer)
        signaling_->OnOffer(text, n, m->userRouting, m->flag, p->handle);
      else if (p->type == kCallParseAnswer)
        signaling_->OnAnswer(text, n, p->handle);
      else if (p->type == kCallParseCandidates)
        signaling_->OnCandidate(text, n, p->handle);
      else
        signaling_->OnTURN(text, n, m->flag, p->handle);
      return;
    }
    case kCallMediaControl: {
      RtcConnection* c = FindConnection(p->handle);
      RtcAsynMediaControl* t = static_cast<RtcAsynMediaControl*>(p);
      if (c) c->MediaControl(t->streamId, t->command);
      return;
    }
    case kCallMetadataChanged: {
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn change media metadata");
      RtcConnection* c = FindConnection(p->handle);
      RtcAsynMessage* m = static_cast<RtcAsynMessage*>(p);
      if (c && m->message.end >= sizeof(ZELRTC_MediaMetadata))
        c->MediaMetadataChanged(reinterpret_cast<const ZELRTC_MediaMetadata*>(m->message.buf));
      return;
    }
    case kCallGetMediaMetadata: {
      RtcConnection* c = FindConnection(p->handle);
      RtcAsynGetMediaMetadata* t = static_cast<RtcAsynGetMediaMetadata*>(p);
      if (c) c->GetMediaMetadata(t->direction, t->cb, t->user);
      return;
    }
    case kCallUserTimer: UserTimer(static_cast<RtcAsynTimer*>(p)); return;
    case kCallOpenMulticast:
    case kCallCloseMulticast:
    case kCallRedirectMulticast:
    case kCallPublish:
    case kCallUnpublish:
    case kCallSubscribe:
    case kCallUnsubscribe:
    case kCallUpdateFeature: MulticastCall(p); return;
    default:
      // 0 and numbers above 29.
      return;
  }
}

int RtcConnectionManager::CreateWakeupFd() {
  if (wakeupOpen_) return 0;
  if (wakeup_.Connect("127.0.0.1", 0, "", 0)) return -1;
  std::string ip;
  unsigned short port = 0;
  if (wakeup_.GetLocalAddr(ip, port)) return -1;
  const int r = wakeup_.SetEndpoint(ip, port);
  if (r == 0) wakeupOpen_ = true;
  return r;
}

void RtcConnectionManager::WakeupIO() {
  if (!wakeupOpen_) {
    dbg_printf(DBG_LV_ALERT, "RTCMGR: Wakeup RTC loop: %d", -1);
    return;
  }
  const int r = wakeup_.SendWakeup();
  dbg_printf(DBG_LV_ALERT, "RTCMGR: Wakeup RTC loop: %d", r);
}

void RtcConnectionManager::SetExtSignalingCallback(SignalingEvent* event) {
  // The hook is in place before the task that opens its socket is queued:
  // the engine thread may run that task (and tell the hook it ran) before
  // this thread goes on, and a hook set after it would never hear it.
  extSignal_ = event;
  // The socket is entered into the loop's table, which belongs to the engine
  // thread: open it there (at once when called on it, else queued).
  if (OnEngineThread()) {
    CreateWakeupFd();
  } else {
    RunOnEngine([this] { CreateWakeupFd(); });
  }
  Config::Instance().NotifyNatChanged();
}

void RtcConnectionManager::PostSignalingEvent(void* connection, int event, int code,
                                              const unsigned char* data, unsigned int length) {
  SignalingEvent* ext = extSignal_.load();
  if (!ext) return;
  dbg_printf(DBG_LV_INFO, "RTCMGR: Post sigEvent: %d", event);
  ext->OnEvent(connection, event, code, data, length);
}

// ---- NAT test -------------------------------------------------------------

bool RtcConnectionManager::NatTestMayStart() const {
  const Config& c = Config::Instance();
  return c.GetP2pNetworkMode() != 2 && appInitialised_ && !natDetector_ &&
         !c.GetNatTestServer().empty();
}

void RtcConnectionManager::CreateAndStartDetector() {
  if (natDetector_) {
    // A second start while a test runs would orphan the first detector.
    dbg_printf(DBG_LV_DEBUG, "RTCMGR: NAT test already running");
    return;
  }
  NatDetector::Factory f = NatDetector::GetFactory();
  if (!f) {
    dbg_printf(DBG_LV_DEBUG, "RTCMGR: No NAT detector in this build");
    return;
  }
  NatDetector* d = f(Config::Instance().GetNatTestServer());
  if (!d) return;
  natDetector_ = d;
  if (d->Start() != 0) CloseNatTest();
}

int RtcConnectionManager::StartNatTest(bool queued) {
  if (!NatTestMayStart()) return 0;
  if (queued) {
    PushStack(new RtcAsynCallParams(kCallNatTestStart, nullptr));
    return 0;
  }
  if (Config::Instance().GetP2pNetworkMode() != 2) CreateAndStartDetector();
  return 0;
}

void RtcConnectionManager::NatTimerProc(void* arg) {
  RtcConnectionManager* m = static_cast<RtcConnectionManager*>(arg);
  if (m->NatTestMayStart()) m->CreateAndStartDetector();
}

void RtcConnectionManager::CloseNatTest() {
  if (natDetector_) {
    NatDetector* d = natDetector_;
    natDetector_ = nullptr;
    d->Close();
    delete d;
  }
  const Config& c = Config::Instance();
  if (!c.UnknowNatType() && !c.GetNicList().empty()) {
    PushStack(new RtcAsynCallParams(kCallRestartP2P, nullptr));
    return;
  }
  if (stopping_) return;
  tmr_start(&natRetryTimer_, 2000, &RtcConnectionManager::NatTimerProc, this, "NatTimerProc");
}

uint32_t RtcConnectionManager::NextConnectionId() {
  MutexLock g(connMutex_);
  if (idCounter_ >= 0x7fffffffu) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: Connection ids exhausted");
    return 0;
  }
  return ++idCounter_;
}

}  // namespace zelrtc
