/*
 * Runs one framed TCP connection over the engine's sockets: name lookup, connect, handshake limit,
 * heartbeat, backoff and reconnect. Connect looks up the host if needed and DoConnect dials;
 * received bytes reach OnPacket, which cuts them into frames for the OnTcp hooks. Send paths meet
 * in SendFrame, which queues what the socket cannot take until OnRetransmit moves it. Failures end
 * in ConnectionLost, which sets Idle, calls the hook and schedules a reconnect. state_ ties this
 * together, and since hooks may change it, it is tested again after them.
 */
#include "zelrtc_tcp_client.h"

#include <netinet/in.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "dbg.h"
#include "main.h"
#include "mem.h"
#include "ntop.h"
#include "zelrtc_config.h"
#include "zelrtc_dns_cache.h"
#include "zelrtc_ip_mapping.h"
#include "zelrtc_utils.h"

namespace zelrtc {

RetransmissionPacket::RetransmissionPacket(const unsigned char* d, unsigned int n)
    : storage(d, d + n), data(storage.data()), cursor(data), size(n), remaining(n) {}

// Takes over the bytes without copying and leaves the caller's vector empty, so its size has to be
// read before the swap.
RetransmissionPacket::RetransmissionPacket(std::vector<unsigned char>& bytes)
    : data(nullptr), cursor(nullptr), size(unsigned(bytes.size())), remaining(size) {
  storage.swap(bytes);
  data = cursor = storage.data();
}

RetransmissionPacket::~RetransmissionPacket() {}

namespace {
bool is_ip_literal(const std::string& s) { return zelrtc_engine_sa_family(s.c_str()) != EINVAL; }
}  // namespace

// The timeout is one and a half intervals: with 20000 ms, 30000 ms without data counts as a dead
// link. The receive buffer is not allocated here but when the first bytes arrive.
TcpClient::TcpClient(ConnectionImpl* impl, const std::string& host, unsigned short port,
                     unsigned long long heartbeatInterval, unsigned int bufferSize)
    : impl_(impl),
      host_(host),
      ip_(host),
      port_(port),
      heartbeatInterval_(heartbeatInterval),
      heartbeatTimeout_(heartbeatInterval * 3 / 2),
      initialCapacity_(bufferSize) {
  tmr_init(&connectTimer_);
  tmr_init(&handshakeTimer_);
  tmr_init(&heartbeatTimer_);
  tmr_init(&reconnectTimer_);
  tmr_init(&retransmitTimer_);
  // A name is resolved when the client first connects, off the engine thread.
  needResolve_ = !is_ip_literal(host_);
}

// Lets the first connect skip the lookup by using an address already known for the name. It does
// nothing once an address is settled or when ip is not a literal address; host_ keeps the name.
void TcpClient::UseAddressHint(const std::string& ip) {
  if (!needResolve_ || !is_ip_literal(ip)) return;
  ip_ = ip;
  MapBGPToCarrierIP(ip_);
  needResolve_ = false;
}

TcpClient::~TcpClient() {
  reconnectEnabled_ = false;
  // With the handlers cleared, closing the socket below cannot call back into an object whose
  // derived part is already gone.
  tcp_.estab = nullptr;
  tcp_.recv = nullptr;
  tcp_.close = nullptr;
  // The lookup and the timers hold a bare pointer to this object, so they must be cancelled before
  // it goes.
  CancelResolution();
  tmr_cancel(&connectTimer_);
  tmr_cancel(&handshakeTimer_);
  tmr_cancel(&heartbeatTimer_);
  tmr_cancel(&reconnectTimer_);
  tmr_cancel(&retransmitTimer_);
  state_ = Destroying;
  zelrtc_engine_tcp_close(&tcp_);
  state_ = Idle;
  for (RetransmissionPacket* p : retransmitQueue_) delete p;
  retransmitQueue_.clear();
  dbg_printf(DBG_LV_DEBUG, "TcpClient: [%u] Destructor ended", 0u);
}

// Leaves state_ alone: callers follow it with ConnectionLost or set Idle themselves.
void TcpClient::CloseEngine() {
  zelrtc_engine_tcp_close(&tcp_);
  // What waits belongs to the stream that ends: a frame half handed over
  // must not go on (torn) over the next connection.
  ClearRetransmissionQueue();
}

void TcpClient::CancelResolution() {
  if (resolveId_) AsyncResolver::Instance().Cancel(resolveId_);
  // With the id at 0, an answer that still arrives no longer matches and OnResolved drops it.
  resolveId_ = 0;
  resolveFor_ = kResolveNone;
}

// The common end of a connection or attempt. The socket must already be closed, and the state is
// Idle before the hook runs. A reconnect that is already pending, perhaps set by the hook, is
// kept.
void TcpClient::ConnectionLost() {
  if (state_ == Connected) {
    // Counts losses in Connected, before the link became Ready. The third lifts the delay to the
    // threshold, so Reconnect asks impl_ instead of trying on quietly. A successful TCP connect
    // does not clear the count.
    if (++failCount_ > 2) reconnectDelay_ = reconnectThreshold_;
  }
  state_ = Idle;
  OnTcpConnectionClosed();
  if (tmr_is_pending(&reconnectTimer_) != 1) Reconnect(false);
}

void TcpClient::OnResolved(uint64_t id, bool ok, const std::string& v4, const std::string& v6,
                           void* arg) {
  TcpClient* self = static_cast<TcpClient*>(arg);
  // An answer to a lookup that was cancelled or replaced is ignored.
  if (id != self->resolveId_) return;
  const ResolveFor what = self->resolveFor_;
  // Cleared before acting on the answer, because what follows may start another lookup.
  self->resolveId_ = 0;
  self->resolveFor_ = kResolveNone;
  // IPv4 is preferred; the IPv6 address is used when there is no other.
  std::string resolved = !v4.empty() ? v4 : v6;
  if (!ok || resolved.empty()) {
    const std::string& name = what == kResolveEndpoint ? self->pendingEndpoint_.host : self->host_;
    dbg_printf(DBG_LV_ERROR, "TcpClient: [%u] Domain resolution failed: %s", self->GetConnID(),
               name.c_str());
    // A failed lookup for a new endpoint leaves the present connection as it is; one made for
    // Connect ends that attempt. No reconnect is scheduled here: impl_ is told and decides.
    if (what == kResolveConnect) {
      tmr_cancel(&self->connectTimer_);
      self->state_ = Idle;
    }
    if (self->impl_) self->impl_->OnReconnectThreshold(6);
    return;
  }
  if (what == kResolveConnect) {
    if (resolved != self->host_) {
      dbg_printf(DBG_LV_ALERT, "TcpClient: [%u] %s resolves to %s", 0u, self->host_.c_str(),
                 resolved.c_str());
      DnsCache::Instance()->Verify(self->host_, resolved);
    }
    // Mapping comes after the cache call, so the cache is given the resolved address and not the
    // carrier's.
    self->MapBGPToCarrierIP(resolved);
    self->ip_ = resolved;
    self->needResolve_ = false;
    if (self->state_ != Connecting) return;  // closed meanwhile
    self->state_ = Idle;
    self->DoConnect();
  } else if (what == kResolveEndpoint) {
    self->ApplyEndpoint(resolved);
  }
}

// Stores the endpoint first, since a name is applied later from OnResolved. For a literal address
// the result is judged by the state afterwards, not by the outcome of the connect. For a name, 0
// means that the lookup has started.
int TcpClient::SetEndpoint(const std::string& host, unsigned short port, bool noDelay, bool update,
                           unsigned long long heartbeatInterval) {
  pendingEndpoint_.host = host;
  pendingEndpoint_.port = port;
  pendingEndpoint_.noDelay = noDelay;
  pendingEndpoint_.update = update;
  pendingEndpoint_.heartbeat = heartbeatInterval;
  if (is_ip_literal(host)) {
    ApplyEndpoint(host);
    return state_ == Idle || state_ == Connecting ? 0 : -1;
  }
  // There is room for one lookup at a time, so an earlier one, including that of Connect, gives
  // way.
  CancelResolution();
  resolveFor_ = kResolveEndpoint;
  resolveId_ = AsyncResolver::Instance().Resolve(host, &TcpClient::OnResolved, this);
  if (!resolveId_) {
    resolveFor_ = kResolveNone;
    dbg_printf(DBG_LV_ERROR, "TcpClient: [%u] Domain resolution failed: %s", GetConnID(),
               host.c_str());
    if (impl_) impl_->OnReconnectThreshold(6);
    return -1;
  }
  return 0;
}

void TcpClient::ApplyEndpoint(const std::string& resolvedIn) {
  // A copy, so that hooks called further down cannot change the values halfway by setting another
  // endpoint.
  const PendingEndpoint p = pendingEndpoint_;
  std::string resolved = resolvedIn;
  host_ = p.host;
  if (resolved != p.host) {
    dbg_printf(DBG_LV_ALERT, "TcpClient: [%u] %s resolves to %s", GetConnID(), p.host.c_str(),
               resolved.c_str());
    DnsCache::Instance()->Verify(p.host, resolved);
  }
  MapBGPToCarrierIP(resolved);
  // A running connection is dropped only when update is set and the address or port really
  // differs. Otherwise it stays up, and Connect below returns -1 because the state is not Idle.
  if (p.update && (resolved != ip_ || p.port != port_)) {
    dbg_printf(DBG_LV_WARNING, "TcpClient: [%u] Endpoint changed %s:%u", GetConnID(),
               resolved.c_str(), unsigned(p.port));
    ip_ = resolved;
    port_ = p.port;
    SetHeartbeatInterval(p.heartbeat);
    CloseEngine();
    CancelResolution();
    tmr_cancel(&connectTimer_);
    // Connect refuses to start from another state than Idle.
    state_ = Idle;
  }
  needResolve_ = !is_ip_literal(ip_);
  Connect(p.noDelay);
}

// Starts from Idle only. A result of 0 means the attempt is under way; success shows later in
// EstablishedHandler.
int TcpClient::Connect(bool noDelay) {
  if (state_ != Idle) return -1;
  dbg_printf(DBG_LV_ALERT, "TcpClient: [%u] Connect to server %s:%u", GetConnID(), ip_.c_str(),
             unsigned(port_));
  // The heartbeat timer re-arms itself and runs on across reconnects, so it is started only if it
  // is not running yet.
  if (tmr_is_pending(&heartbeatTimer_) != 1)
    tmr_start(&heartbeatTimer_, 1000, &TcpClient::HeartbeatHandler, this, "HeartbeatHandler");
  noDelay_ = noDelay;
  if (needResolve_) {
    // Connecting already covers the lookup, so a second Connect is refused and ConnectTimeout
    // applies to a slow lookup too.
    state_ = Connecting;
    lastReceived_ = tmr_jiffies();
    tmr_start(&connectTimer_, 10000, &TcpClient::ConnectTimeout, this, "ConnectTimeout");
    CancelResolution();
    resolveFor_ = kResolveConnect;
    resolveId_ = AsyncResolver::Instance().Resolve(host_, &TcpClient::OnResolved, this);
    if (!resolveId_) {
      resolveFor_ = kResolveNone;
      tmr_cancel(&connectTimer_);
      state_ = Idle;
      dbg_printf(DBG_LV_ERROR, "TcpClient: [%u] Domain resolution failed: %s", GetConnID(),
                 host_.c_str());
      if (impl_) impl_->OnReconnectThreshold(6);
      return -1;
    }
    return 0;
  }
  return DoConnect();
}

// Dials ip_, which must be a literal address by now. Permission is asked twice: here for the
// address, and, where a refusal is possible, through the mayConnect handler with the socket.
int TcpClient::DoConnect() {
  const int af = zelrtc_engine_sa_family(ip_.c_str());
  if (af == EINVAL) {
    dbg_printf(DBG_LV_ERROR, "TcpClient: [%u] Illegal IP: %s", GetConnID(), ip_.c_str());
    tmr_cancel(&connectTimer_);
    state_ = Idle;
    if (impl_) impl_->OnReconnectThreshold(6);
    return -1;
  }
  const Dial dial = MayDial(ip_);
  if (dial != Dial::kYes) return NotDialled(dial);
  tcp_.af = af;
  tcp_.estab = &TcpClient::EstablishedHandler;
  tcp_.recv = &TcpClient::ReceiveHandler;
  tcp_.close = &TcpClient::CloseHandler;
  tcp_.mayConnect = MayConnectBeRefused() ? &TcpClient::MayConnectHandler : nullptr;
  tcp_.arg = this;
  // Reset for each attempt, or an earlier refusal would be mistaken for the reason of this
  // failure.
  connectVerdict_ = Dial::kYes;
  lastReceived_ = tmr_jiffies();
  state_ = Connecting;
  // After a lookup the timer from Connect is still running and is kept, so the 10000 ms cover both
  // steps: a lookup of 4000 ms leaves 6000 for the connect.
  if (tmr_is_pending(&connectTimer_) != 1)
    tmr_start(&connectTimer_, 10000, &TcpClient::ConnectTimeout, this, "ConnectTimeout");
  const Config& c = Config::Instance();
  // While this is set, CloseHandler just records the error. Without it, a connect that fails at
  // once would go through ConnectionLost twice.
  connectInProgress_ = true;
  connectError_ = 0;
  const int err = zelrtc_engine_tcp_connect(&tcp_, ip_.c_str(), port_, noDelay_,
                                            int(c.GetTcpSocketSndBufSize()),
                                            int(c.GetTcpSocketRcvBufSize()));
  connectInProgress_ = false;
  if (err == 0) return 0;
  // The engine reports a refusal by the handler as a failed connect; the recorded verdict tells
  // the two apart.
  if (connectVerdict_ != Dial::kYes) return NotDialled(connectVerdict_);
  tmr_cancel(&connectTimer_);
  if (impl_) impl_->OnConnectFailed(ip_, port_, err);
  // Back to Idle with a reconnect scheduled, as for any lost connection.
  if (state_ == Connecting) ConnectionLost();
  return err;
}

// A refusal is final: reconnecting is switched off and impl_ sees EACCES. Any other verdict means
// later: impl_ sees EAGAIN and the usual backoff goes on.
int TcpClient::NotDialled(Dial dial) {
  tmr_cancel(&connectTimer_);
  if (dial == Dial::kRefused) {
    state_ = Idle;
    reconnectEnabled_ = false;
    if (impl_) impl_->OnConnectFailed(ip_, port_, EACCES);
    return -1;
  }
  // Not now: a lost connection, tried again at the next reconnect.
  if (impl_) impl_->OnConnectFailed(ip_, port_, EAGAIN);
  // Connecting rather than Connected, so that ConnectionLost does not add this to its failure
  // count.
  state_ = Connecting;
  ConnectionLost();
  return -1;
}

// Puts the verdict both in connectVerdict_, for DoConnect, and in the errno value returned. If the
// address cannot be printed, the verdict stays kYes and DoConnect treats EINVAL as an ordinary
// failure.
int TcpClient::MayConnectHandler(int fd, const struct sa* to, void* arg) {
  TcpClient* self = static_cast<TcpClient*>(arg);
  char ip[64] = {0};
  if (sa_ntop(to, ip, sizeof ip) != 0) return EINVAL;
  self->connectVerdict_ = self->MayConnect(Flow::From(fd, IPPROTO_TCP, ip, sa_port(to)));
  return self->connectVerdict_ == Dial::kYes ? 0 : self->connectVerdict_ == Dial::kRefused ? EACCES : EAGAIN;
}

// Resets the receive buffer and the backoff for the new stream. The state is Connected, not yet
// Ready: the handshake has 5000 ms to get past Connected before HandshakeTimeout closes the link.
int TcpClient::EstablishedHandler(void* arg) {
  TcpClient* self = static_cast<TcpClient*>(arg);
  tmr_cancel(&self->connectTimer_);
  dbg_printf(DBG_LV_INFO, "TcpClient: [%u] Connection succeeded", self->GetConnID());
  self->readOffset_ = 0;
  self->bufferFill_ = 0;
  if (!self->buffer_.empty()) memset(self->buffer_.data(), 0, self->buffer_.size());
  self->ClearRetransmissionQueue();  // a new stream starts with a whole frame
  self->state_ = Connected;
  self->reconnectDelay_ = self->reconnectBase_;
  self->lastHeartbeatSent_ = self->lastReceived_ = tmr_jiffies();
  self->OnTcpConnectionEstablished();
  tmr_start(&self->handshakeTimer_, 5000, &TcpClient::HandshakeTimeout, self, "HandshakeTimeout");
  return 0;
}

void TcpClient::ReceiveHandler(const unsigned char* data, unsigned int length, void* arg) {
  static_cast<TcpClient*>(arg)->OnPacket(data, length);
}

int TcpClient::CloseHandler(int error, void* arg) {
  TcpClient* self = static_cast<TcpClient*>(arg);
  if (self->connectInProgress_) {
    // A connect refused at once: DoConnect reports it and runs the lost sequence.
    self->connectError_ = error;
    return 0;
  }
  tmr_cancel(&self->connectTimer_);
  dbg_printf(DBG_LV_ALERT, "TcpClient: [%u] Connection closed(%d) %s:%u", self->GetConnID(), error,
             self->ip_.c_str(), unsigned(self->port_));
  self->ConnectionLost();
  return 0;
}

// Covers the lookup as well as the TCP connect, so both are stopped. The state test makes a late
// firing harmless.
void TcpClient::ConnectTimeout(void* arg) {
  TcpClient* self = static_cast<TcpClient*>(arg);
  if (self->state_ != Connecting) return;
  dbg_printf(DBG_LV_WARNING, "TcpClient: [%u] Connect timeout", self->GetConnID());
  self->CancelResolution();
  self->CloseEngine();
  self->ConnectionLost();
}

void TcpClient::HandshakeTimeout(void* arg) {
  TcpClient* self = static_cast<TcpClient*>(arg);
  if (self->state_ != Connected) return;
  dbg_printf(DBG_LV_WARNING, "TcpClient: [%u] Handshake timeout", self->GetConnID());
  self->CloseEngine();
  self->ConnectionLost();
}

// With notify 0 the link ends quietly in Idle, with no hook and no new reconnect. Any other value
// runs the full loss sequence.
void TcpClient::Close(int notify) {
  CloseEngine();
  CancelResolution();
  if (notify == 0) {
    state_ = Idle;
    return;
  }
  ConnectionLost();
}

// With now set, drops an attempt in progress and dials again from a timer of 0 ms, not from the
// caller's stack; a link that is up is left alone. Otherwise waits for the current delay, then
// raises it by one step.
void TcpClient::Reconnect(bool now) {
  if (now) {
    if (state_ != Idle && state_ != Connecting) return;
    CloseEngine();
    CancelResolution();
    state_ = Idle;
    tmr_start(&reconnectTimer_, 0, &TcpClient::ReconnectHandler, this, "ReconnectHandler");
    return;
  }
  // With base 1000, step 2000 and threshold 6000 the waits are 1000, 3000 and 5000. The next delay
  // would be 7000, so impl_ is asked; unless it says stop, the series starts again at 1000.
  if (reconnectDelay_ >= reconnectThreshold_) {
    const int stop = impl_ ? impl_->OnReconnectThreshold(4) : 0;
    if (stop) return;
    reconnectDelay_ = reconnectBase_;
    failCount_ = 0;
  }
  if (reconnectEnabled_) {
    tmr_start(&reconnectTimer_, reconnectDelay_, &TcpClient::ReconnectHandler, this,
              "ReconnectHandler");
    reconnectDelay_ += reconnectStep_;
  }
}

void TcpClient::ReconnectHandler(void* arg) {
  TcpClient* self = static_cast<TcpClient*>(arg);
  if (self->state_ != Idle || !self->reconnectEnabled_) return;
  if (self->PreConnect() == 0) {
    self->Connect(self->noDelay_);
    return;
  }
  // PreConnect is not ready yet. The delay is set back so that the waits do not grow while it
  // holds things up.
  self->reconnectDelay_ = 1000;
  self->Reconnect(false);
}

void TcpClient::HeartbeatHandler(void* arg) { static_cast<TcpClient*>(arg)->OnTimer(); }

// Runs once a second, and each path re-arms the timer. Hooks called from here must therefore not
// delete this object.
void TcpClient::OnTimer() {
  const uint64_t now = tmr_jiffies();
  auto rearm = [this] {
    tmr_start(&heartbeatTimer_, 1000, &TcpClient::HeartbeatHandler, this, "HeartbeatHandler");
  };
  if (state_ == Ready && now - lastHeartbeatSent_ > heartbeatInterval_) {
    OnTcpSendHeartbeat(0);
    lastHeartbeatSent_ = now;
    // Sending the heartbeat may have lost the link; the silence test below would then judge a
    // connection that is gone.
    if (state_ != Connected && state_ != Ready) {
      rearm();
      return;
    }
  }
  if (state_ != Connected && state_ != Ready) {
    rearm();
    return;
  }
  // Received bytes of any kind count as a sign of life, not just heartbeat answers. The test also
  // applies in Connected, before the handshake is done.
  if (now - lastReceived_ > heartbeatTimeout_) OnTcpConnectionTimeout();
  rearm();
}

// Collects stream bytes and delivers each whole frame. Unread bytes lie between readOffset_ and
// bufferFill_; a partial frame stays there until more arrives.
void TcpClient::OnPacket(const unsigned char* data, unsigned int length) {
  if (!data || !length) return;
  // The offsets are 32 bits wide, so the sum is checked in 64 bits before it can wrap.
  if (uint64_t(bufferFill_) + length > UINT32_MAX) {
    dbg_printf(DBG_LV_ERROR, "TcpClient: [%u] Packet too large, closing connection", GetConnID());
    CloseEngine();
    ConnectionLost();
    return;
  }
  if (buffer_.empty()) buffer_.assign(initialCapacity_ ? initialCapacity_ : 1, 0);
  // Room is first won by dropping bytes already read, and only then by growing. With both offsets
  // at 90 in a buffer of 100, 30 new bytes go to the start and nothing grows.
  if (bufferFill_ + length > buffer_.size()) {
    if (readOffset_) {
      if (readOffset_ >= bufferFill_) {
        readOffset_ = bufferFill_ = 0;
      } else {
        memmove(buffer_.data(), buffer_.data() + readOffset_, bufferFill_ - readOffset_);
        bufferFill_ -= readOffset_;
        readOffset_ = 0;
      }
    }
    if (bufferFill_ + length > buffer_.size()) buffer_.resize(size_t(bufferFill_) + length);
  }
  memcpy(buffer_.data() + bufferFill_, data, length);
  bufferFill_ += length;
  lastReceived_ = tmr_jiffies();

  for (;;) {
    // Tested each round, as the frame handler may have closed the link.
    if (state_ != Connected && state_ != Ready) return;
    const uint32_t avail = bufferFill_ - readOffset_;
    if (avail < kHeaderBare) break;
    FrameView f;
    const int r = ParseFrame(buffer_.data() + readOffset_, avail, f);
    if (r < 0) {
      dbg_printf(DBG_LV_ERROR, "TcpClient: [%u] Illegal message, closing the connection",
                 GetConnID());
      CloseEngine();
      ConnectionLost();
      return;
    }
    // Comes before the test for an incomplete frame, so a size over the limit ends the link at
    // once instead of letting the buffer grow towards it.
    if (f.totalSize > maxFrame_) {
      dbg_printf(DBG_LV_ERROR, "TcpClient: [%u] Frame of %llu bytes over the limit %u, closing",
                 GetConnID(), (unsigned long long)f.totalSize, maxFrame_);
      CloseEngine();
      ConnectionLost();
      return;
    }
    // The frame is not complete: its bytes wait for the next call.
    if (r == 0) break;
    const int res = OnTcpConnectionPacketReceived(uint16_t(f.type), f.ext, f.extLength, f.payload,
                                                  f.payloadLength);
    if (res != 0) {
      CloseEngine();
      ConnectionLost();
      return;
    }
    // The handler may return 0 and still have ended the connection. The offsets are then left
    // alone, as EstablishedHandler resets them for the next stream.
    if (state_ != Connected && state_ != Ready) return;
    const uint64_t end = uint64_t(readOffset_) + f.totalSize;
    if (end == buffer_.size()) {
      readOffset_ = bufferFill_ = 0;
      return;
    }
    readOffset_ = uint32_t(end);
    if (readOffset_ >= bufferFill_) return;
  }
  // Moves the partial frame to the front, so that the next bytes have the most room behind it.
  if (readOffset_) {
    memmove(buffer_.data(), buffer_.data() + readOffset_, bufferFill_ - readOffset_);
    bufferFill_ -= readOffset_;
    readOffset_ = 0;
  }
}

// Makes one attempt to send and sorts the outcome: 0 sent, 16 socket queue full, 22 link broken,
// -1 or another error as the engine gave it. unsent tells how much did not go. After 22 the state
// may have changed under the caller.
int TcpClient::DoSend(const unsigned char* data, unsigned int length, unsigned int& unsent) {
  unsent = length;
  const int err = zelrtc_engine_tcp_send(&tcp_, data, length, &unsent);
  if (err == 0) return 0;
  if (err == -1) return -1;
  dbg_printf(DBG_LV_ERROR, "TcpClient: [%u] TCP(%s:%u) send error: %d", GetConnID(), ip_.c_str(),
             unsigned(port_), err);
  if (err == ENOSPC || err == 16) return 16;
  if (zelrtc_engine_is_broken_link(err)) {
    // A host thread sending inside the loop leaves the loss to the engine
    // thread (its handling reaches the host's callbacks): the socket's
    // error ends the loop's wait, and the read handler or the engine's own
    // next send takes it there.
    if (loop_entered_by_host()) return 22;
    CloseEngine();
    ConnectionLost();
    return 22;
  }
  return err;
}

int TcpClient::Send(const unsigned char* frame, unsigned int length) {
  return SendFrame(frame, length, nullptr);
}

// The frame may be moved into the queue, which leaves the vector empty; callers must not count on
// its contents afterwards.
int TcpClient::Send(std::vector<unsigned char>& frame) {
  if (frame.size() > UINT32_MAX) return -1;
  return SendFrame(frame.data(), unsigned(frame.size()), &frame);
}

// Returns 0 when the frame was sent or queued, and the caller must not repeat it then. 16 means
// refused whole, so it may be tried again later. owned is null when the bytes must be copied to be
// queued.
int TcpClient::SendFrame(const unsigned char* frame, unsigned int length,
                         std::vector<unsigned char>* owned) {
  const bool up = state_ == Connected || state_ == Ready;
  if (!up) return -1;
  auto queue = [&](const unsigned char* from, unsigned int n) {
    // Only a whole owned frame can be handed over without a copy; a tail of it has to be copied.
    if (owned && from == owned->data() && n == owned->size())
      PushRetransmissionQueue(*owned);
    else
      PushRetransmissionQueue(from, n);
  };
  if (retransmitEnabled_) {
    // While packets wait, new frames must line up behind them. Sent directly, one could land in
    // the middle of a frame that is half handed over.
    if (!retransmitQueue_.empty()) {
      // Bounded: a frame that does not fit is refused whole, not queued.
      if (retransmitBytes_ + length > kMaxRetransmissionBytes) return 16;
      queue(frame, length);
      return 0;
    }
    // Larger than the socket queue can ever hold: queued whole and handed
    // to the socket queue in pieces (OnRetransmit).
    const unsigned cap = zelrtc_engine_tcp_get_txq_capacity(&tcp_);
    if (cap && length > cap) {
      queue(frame, length);
      return 0;
    }
  }
  unsigned int unsent = length;
  const int r = DoSend(frame, length, unsent);
  if (r == 16 && retransmitEnabled_ && (state_ == Connected || state_ == Ready) && unsent > 0) {
    // Queued whole (nothing of it went, or its head did): it goes, so the
    // caller must not send it again.
    if (unsent == length)
      queue(frame, length);
    else
      PushRetransmissionQueue(frame + (length - unsent), unsent);
    return 0;
  }
  return r;
}

int TcpClient::Send(int type) {
  unsigned char f[kHeaderBare];
  unsigned int pos = 0;
  Header(f, pos, uint8_t(type));
  return Send(f, pos);
}

int TcpClient::Send(int type, const unsigned char* data, unsigned int length) {
  // Checked in 64 bits, since the header added to a length near the 32-bit limit would wrap to a
  // tiny buffer.
  if (uint64_t(length) + kHeaderPayloadOnly > UINT32_MAX) return -1;
  std::vector<unsigned char> own;
  unsigned char* buf = FrameBuffer(length + kHeaderPayloadOnly, own);
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "TcpClient: Out of memory!");
    return -1;
  }
  unsigned int pos = 0;
  WithoutExtHeader(buf, pos, uint8_t(type), length);
  ExtHelper::Write(buf, pos, data, length);
  return SendBuilt(buf, pos, own);
}

// Small frames use pool memory and leave own empty, larger ones use own. SendBuilt relies on that
// to tell the two apart.
unsigned char* TcpClient::FrameBuffer(unsigned int total, std::vector<unsigned char>& own) {
  if (total <= mem_pool_max()) return static_cast<unsigned char*>(mem_get_pool(total));
  own.resize(total);
  return own.data();
}

int TcpClient::SendBuilt(const unsigned char* buf, unsigned int length,
                         std::vector<unsigned char>& own) {
  if (own.empty()) return Send(buf, length);
  // Cut to the bytes really written, as the vector's size is what gets sent. Passing the vector
  // itself lets a large frame be queued without a copy.
  own.resize(length);
  return Send(own);
}

void TcpClient::PushRetransmissionQueue(const unsigned char* data, unsigned int length) {
  retransmitQueue_.push_back(new RetransmissionPacket(data, length));
  retransmitBytes_ += length;
  tmr_start(&retransmitTimer_, 0, &TcpClient::RetransmissionHandler, this, "RetransmissionHandler");
}

void TcpClient::PushRetransmissionQueue(std::vector<unsigned char>& frame) {
  // Read first, because the packet's constructor empties the vector.
  const unsigned length = unsigned(frame.size());
  retransmitQueue_.push_back(new RetransmissionPacket(frame));
  retransmitBytes_ += length;
  tmr_start(&retransmitTimer_, 0, &TcpClient::RetransmissionHandler, this, "RetransmissionHandler");
}

// Leaves the timer as it is: OnRetransmit returns at once when it finds the queue empty.
void TcpClient::ClearRetransmissionQueue() {
  for (RetransmissionPacket* p : retransmitQueue_) delete p;
  retransmitQueue_.clear();
  retransmitBytes_ = 0;
}

void TcpClient::RetransmissionHandler(void* arg) { static_cast<TcpClient*>(arg)->OnRetransmit(); }

// Empties the queue as far as the socket allows and re-arms its timer while packets remain. It
// calls the engine directly rather than SendFrame, which would queue the bytes again.
void TcpClient::OnRetransmit() {
  if (retransmitQueue_.empty()) return;
  if (state_ != Connected && state_ != Ready) {
    ClearRetransmissionQueue();
    return;
  }
  // Send what the socket queue takes now, oldest first. A packet goes in
  // pieces of the room the socket queue has (one larger than the queue
  // could never go whole); the stream stays in order since nothing else is
  // sent while packets wait here.
  bool moved = false;
  while (!retransmitQueue_.empty()) {
    RetransmissionPacket* p = retransmitQueue_.front();
    const unsigned cap = zelrtc_engine_tcp_get_txq_capacity(&tcp_);
    const unsigned used = zelrtc_engine_tcp_get_txq_size(&tcp_);
    unsigned int n = p->remaining;
    if (cap) {
      if (used >= cap) break;
      // With a capacity of 1000, 600 used and 900 left in the packet, 400 go now and 500 stay. If
      // nothing drains meanwhile, the next round finds the queue full and stops.
      if (n > cap - used) n = cap - used;
    }
    unsigned int unsent = n;
    const int err = zelrtc_engine_tcp_send(&tcp_, p->cursor, n, &unsent);
    if (err == 0) {
      moved = true;
      p->cursor += n;
      p->remaining -= n;
      if (p->remaining) continue;
      retransmitQueue_.pop_front();
      // The packet's full size is taken off only when it is done, so a half-sent one still counts
      // whole against the limit in SendFrame.
      retransmitBytes_ -= p->size;
      delete p;
      continue;
    }
    if (err == ENOSPC) {
      // Nothing of it went out (or only a head, should a layer below ever
      // send part): the rest stays at the front.
      if (unsent > 0 && unsent < n) {
        moved = true;
        p->cursor += n - unsent;
        p->remaining -= n - unsent;
      }
      break;
    }
    // Skipping bytes would tear the stream apart: close the link instead.
    dbg_printf(DBG_LV_WARNING, "TcpClient: [%u] TCP send error: %d", GetConnID(), err);
    ClearRetransmissionQueue();
    CloseEngine();
    ConnectionLost();
    return;
  }
  // The socket queue drains at the link's pace: soon again while it takes
  // bytes (a large frame goes in many pieces), at the usual pace otherwise.
  if (!retransmitQueue_.empty())
    tmr_start(&retransmitTimer_, moved ? 2 : 10, &TcpClient::RetransmissionHandler, this,
              "RetransmissionHandler");
}

// Full from 90 percent of the socket queue, or once more than two packets wait: with a capacity of
// 1000 that is 900 bytes. The argument is not used.
bool TcpClient::IsSendBufferFull(unsigned int) {
  const unsigned size = zelrtc_engine_tcp_get_txq_size(&tcp_);
  const unsigned cap = zelrtc_engine_tcp_get_txq_capacity(&tcp_);
  return size >= unsigned(0.9 * cap) || retransmitQueue_.size() > 2;
}

void TcpClient::SetHeartbeatInterval(unsigned long long ms) {
  // 0 keeps the present interval, so ApplyEndpoint can pass on an endpoint that sets none.
  if (ms == 0) return;
  heartbeatInterval_ = ms;
  heartbeatTimeout_ = ms * 3 / 2;
}

void TcpClient::SetDelayBackoffStrategy(unsigned long long step, unsigned long long threshold) {
  reconnectStep_ = step;
  // Not below the base delay. When it equals the base, Reconnect asks impl_ before the first wait
  // already.
  reconnectThreshold_ = threshold > reconnectBase_ ? threshold : reconnectBase_;
  dbg_printf(DBG_LV_INFO, "TcpClient: [%u] backoff interval: %llu, reconnect threshold: %llu",
             GetConnID(), reconnectStep_, reconnectThreshold_);
}

// Replaces ip by the carrier's address for our operator when either switch is on. Without a
// mapping ip stays as it was, so callers can go on in both cases.
void TcpClient::MapBGPToCarrierIP(std::string& ip) {
  if (!UseIpMapping() && !Config::Instance().EnableUseIspIpMapping()) return;
  const std::string mapped = IpMapping::Instance()->Get(ip, Config::Instance().GetNetworkOperator());
  if (!mapped.empty() && mapped != ip) {
    dbg_printf(DBG_LV_INFO, "TcpClient: [%u] %s mapping to %s", GetConnID(), ip.c_str(),
               mapped.c_str());
    ip = mapped;
  }
}

// On failure returns -1 and leaves ip and port untouched.
int TcpClient::GetLocalAddr(std::string& ip, unsigned short& port) {
  struct sa local;
  if (zelrtc_engine_tcp_local_addr(&tcp_, &local)) return -1;
  char buf[64] = {0};
  sa_ntop(&local, buf, sizeof buf);
  ip = buf;
  port = sa_port(&local);
  return 0;
}

// Puts the stream state back to that of a fresh connection on the same socket. Unlike
// EstablishedHandler it calls no hook, starts no handshake timer and keeps the retransmission
// queue.
void TcpClient::Reset() {
  readOffset_ = 0;
  bufferFill_ = 0;
  if (!buffer_.empty()) memset(buffer_.data(), 0, buffer_.size());
  state_ = Connected;
  reconnectDelay_ = reconnectBase_;
  lastHeartbeatSent_ = lastReceived_ = tmr_jiffies();
}

}  // namespace zelrtc
