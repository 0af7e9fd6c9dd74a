/*
 * Drives login, keep-alive and media exchange for one UDP leg on behalf of its owner. Connect arms
 * a timer and sends a login, which the time-out handler repeats until a login message from the
 * server sets established_. From then on HandleMessage passes RTP and feedback to the owner, which
 * also supplies the state machine, the decryption and the extra extension items. A second timer,
 * started by the constructor and re-armed by its own handler, sends echo requests whose answers
 * feed a sliding round-trip average. Both timer handlers and the receive path branch on
 * established_.
 */
#include "zelrtc_udp_transport.h"

#include <cmath>
#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "zelrtc_config.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
const uint64_t kHandshakeMs = 2000;
// In milliseconds. The cap also keeps the average within the two bytes an echo message has for it.
const uint32_t kMaxRttSample = 10000;
const size_t kRttWindow = 10;

void put_be64(unsigned char* p, uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = uint8_t(v);
    v >>= 8;
  }
}
uint64_t be64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}
}  // namespace

UdpTransport::UdpTransport(LiveConnection* owner, const std::string& sessionId, uint64_t)
    : UdpConnection(sessionId), owner_(owner) {
  tmr_init(&echoTimer_);
  tmr_init(&handshakeTimer_);
  // Ticks from construction on, but HeartbeatHandler sends nothing until established_ is 1.
  tmr_start(&echoTimer_, 1000, &UdpTransport::HeartbeatHandler, this, "HeartbeatHandler");
  dbg_printf(DBG_LV_INFO, "UdpTransport: [%u] Constructor started (%p)", ConnIdForLog(),
             static_cast<void*>(this));
}

UdpTransport::~UdpTransport() {
  // Both timers carry this as their argument, so a tick after destruction would run on freed
  // memory.
  tmr_cancel(&echoTimer_);
  tmr_cancel(&handshakeTimer_);
  dbg_printf(DBG_LV_INFO, "UdpTransport: [%u] Destructor ended (%p)", ConnIdForLog(),
             static_cast<void*>(this));
  rttWindow_.clear();
}

unsigned int UdpTransport::ConnIdForLog() const { return owner_ ? owner_->GetConnID() : 0; }

int UdpTransport::Connect(const std::string& localHost, unsigned short localPort,
                          const std::string& remoteHost, unsigned short remotePort) {
  const int err = UdpConnection::Connect(localHost, localPort, remoteHost, remotePort);
  // Returning here leaves the handshake timer unarmed, so no retries run for a leg that failed to
  // open.
  if (err) return err;
  tmr_start(&handshakeTimer_, kHandshakeMs, &UdpTransport::HandshakeTimeoutHandler, this,
            "HandshakeTimeoutHandler");
  return Send(kLiveLogin, nullptr);
}

void UdpTransport::Close() {
  UdpConnection::Close();
  // HeartbeatHandler stops sending echo requests once this is 0; only another login message sets
  // it again.
  established_ = 0;
}

void UdpTransport::SendHandshake(const struct sa* to) {
  tmr_start(&handshakeTimer_, kHandshakeMs, &UdpTransport::HandshakeTimeoutHandler, this,
            "HandshakeTimeoutHandler");
  // The result is dropped because the timer armed above repeats a login that was not sent or got
  // lost.
  Send(kLiveLogin, to);
}

int UdpTransport::Handshake(const struct sa* to) {
  tmr_start(&handshakeTimer_, kHandshakeMs, &UdpTransport::HandshakeTimeoutHandler, this,
            "HandshakeTimeoutHandler");
  return Send(kLiveLogin, to);
}

void UdpTransport::RestartHandshake() {
  dbg_printf(DBG_LV_WARNING, "UdpTransport: [%u] Login handshake again", ConnIdForLog());
  // Grants a full set of retries again and lets the fall-back at count 3 happen once more.
  handshakeRetries_ = 0;
  SendHandshake(nullptr);
}

void UdpTransport::HandshakeTimeoutHandler(void* arg) {
  UdpTransport* self = static_cast<UdpTransport*>(arg);
  // A login answer does not cancel this timer; the pending tick simply ends here.
  if (self->established_ == 1) return;
  const unsigned id = self->ConnIdForLog();
  // The count is raised after this test, so time-outs one to three leave it at 3 and the fourth
  // one enters. Event 5 is fed only if the owner accepted the change, and the login is retried on
  // UDP either way.
  if (self->handshakeRetries_ == 3 && Config::Instance().GetAutoTransportRule() != 0) {
    dbg_printf(DBG_LV_WARNING, "UdpTransport: [%u] Handshake timeout! Possible UDP restrictions",
               id);
    if (self->owner_ && self->owner_->ChangeTransport("tcp") == 0) self->owner_->FeedFsm(5);
  }
  // Ten retries bring the count to 10, so the eleventh time-out stops without re-arming the timer.
  if (self->handshakeRetries_ > 9) {
    dbg_printf(DBG_LV_WARNING, "UdpTransport: [%u] Handshake failure reaches threshold, not retry",
               id);
    return;
  }
  dbg_printf(DBG_LV_WARNING, "UdpTransport: [%u] Handshake timeout, retry it", id);
  ++self->handshakeRetries_;
  self->SendHandshake(nullptr);
}

bool UdpTransport::CheckConnectionTimeout() const {
  // Zero means nothing has been received yet, which is not counted as a time-out; the handshake
  // retries cover that phase.
  return lastReceiveTime_ != 0 &&
         tmr_jiffies() - lastReceiveTime_ > Config::Instance().GetRelayUdpDataTimeout();
}

void UdpTransport::ResetKeepAlive() {
  // Counts as a reception, so the silence measured by CheckConnectionTimeout starts from now.
  lastReceiveTime_ = tmr_jiffies();
  if (established_ == 1) return;
  RestartHandshake();
}

int UdpTransport::SendData(unsigned char type, const std::string& streamId,
                           const unsigned char* data, unsigned int length, int kind,
                           bool encrypted) {
  const std::string id = streamId.substr(0, 255);
  // Each item costs two bytes, tag and length, on top of its value: a 16-byte session id and a
  // 10-byte stream id take 18 + 12 = 30, plus the owner's items. AddExtLen must return exactly
  // what AddExtData writes for the same arguments, since both the buffer size and the header's
  // length byte depend on it.
  const unsigned extLen = 2u + unsigned(sessionId_.size()) + (id.empty() ? 0 : 2u + unsigned(id.size())) +
                          unsigned(owner_->AddExtLen(type, kind, encrypted));
  // The extension length has one byte in the header, and the payload limit keeps the 32-bit size
  // sum below from wrapping.
  if (extLen > 255 || length > 0x7fffffffu) return -1;
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(10 + extLen + length));
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "UdpTransport: [%u] Out of memory!", ConnIdForLog());
    return -1;
  }
  unsigned pos = 0;
  FullHeader(buf, pos, type, uint8_t(extLen), length);
  ExtHelper::Write(buf, pos, kTagSessionId, sessionId_);
  if (!id.empty()) ExtHelper::Write(buf, pos, kTagStreamId, id);
  owner_->AddExtData(buf, pos, type, kind, encrypted);
  ExtHelper::Write(buf, pos, data, length);
  // The buffer is handed to Send and not released here.
  return Send(buf, pos, nullptr);
}

// Layout: sequence in bytes 0-1, time in 2-9, our average in 10-11, all big-endian, then the
// answer flag in 12.
void UdpTransport::SendEchoMessage(uint16_t seq, uint64_t time, bool answer, const struct sa* to) {
  unsigned char p[kEchoSize];
  p[0] = uint8_t(seq >> 8);
  p[1] = uint8_t(seq);
  put_be64(p + 2, time);
  p[10] = uint8_t(avgRtt_ >> 8);
  p[11] = uint8_t(avgRtt_);
  p[12] = answer ? 1 : 0;
  Send(kLiveEcho, p, kEchoSize, to);
}

void UdpTransport::HeartbeatHandler(void* arg) {
  UdpTransport* self = static_cast<UdpTransport*>(arg);
  if (self->established_ == 1) {
    const bool onUdp = ZelrtcFsm::GetCurrent(self->owner_->GetFsm()) == &LiveConnection::UdpState;
    // Off UDP, the ten quick probes still run to give a first average; after them the timer only
    // polls every 5 s for a return to UdpState.
    if (!onUdp && self->echoSequence_ > 9) {
      tmr_start(&self->echoTimer_, 5000, &UdpTransport::HeartbeatHandler, self, "HeartbeatHandler");
      return;
    }
    const uint16_t seq = self->echoSequence_++;
    dbg_printf(DBG_LV_DEBUG, "UdpTransport: [%u] Send echo message(%u) to %s:%u",
               self->ConnIdForLog(), unsigned(seq), self->GetHost().c_str(),
               unsigned(self->GetPort()));
    self->SendEchoMessage(seq, tmr_jiffies(), false, nullptr);
  }
  // Sequence numbers 0 to 8 are followed by a 1 s wait; sending number 9 raises the counter to 10
  // and the wait to 5 s.
  tmr_start(&self->echoTimer_, self->echoSequence_ > 9 ? 5000 : 1000, &UdpTransport::HeartbeatHandler,
            self, "HeartbeatHandler");
}

void UdpTransport::OnEcho(const struct sa* from, const unsigned char* p) {
  const uint16_t seq = uint16_t(p[0] << 8 | p[1]);
  if (p[12] == 0) {
    // Sequence and time go back unchanged, so the requester measures with its own clock and the
    // two clocks need not agree.
    SendEchoMessage(seq, be64(p + 2), true, from);
    return;
  }
  // Unsigned 32-bit subtraction survives a wrap of the low word. A time later than now gives a
  // huge value, which the next test discards.
  const uint32_t sample = uint32_t(tmr_jiffies()) - uint32_t(be64(p + 2));
  if (sample > kMaxRttSample) return;
  rttWindow_.push_back(sample);
  rttSum_ += sample;
  // An eleventh sample pushes out the oldest, which must leave the sum before it leaves the queue.
  if (rttWindow_.size() > kRttWindow) {
    rttSum_ -= rttWindow_.front();
    rttWindow_.pop_front();
  }
  // The window holds at least the sample just added, so the divisor is not zero. Samples 20 and 31
  // give 25.5, rounded to 26.
  avgRtt_ = uint32_t(std::lround(float(rttSum_) / float(rttWindow_.size())));
  char ip[64] = {0};
  if (from) sa_ntop(from, ip, sizeof ip);
  dbg_printf(DBG_LV_DEBUG, "UdpTransport: [%u] Received echo message(%u) from %s:%u RTT: %u AVG_RTT: %u",
             ConnIdForLog(), unsigned(seq), ip, from ? unsigned(sa_port(from)) : 0u, sample, avgRtt_);
  if (owner_->IsUsingUDP()) owner_->UpdateRTT(avgRtt_, sample);
}

void UdpTransport::OnRecvRtpPacket(const std::string& streamId, const unsigned char* packet,
                                   unsigned int length, uint8_t retransmitted) {
  // A non-zero result means the owner did not take the packet, so it is put in the cache instead.
  if (owner_->HandleRtpPacket(streamId, packet, length, retransmitted, 0) != 0)
    owner_->PutRtpCache(streamId, packet, length, retransmitted);
}

void UdpTransport::OnRecvRtpFeedback(int kind, const std::string& streamId, uint8_t pt,
                                     const unsigned char* data, unsigned int length) {
  RtpStream* c = owner_->GetMediaChannel(streamId);
  // Feedback for a stream without a media channel is dropped.
  if (c) c->ParseRtpFeedback(kind, data, length, pt);
}

void UdpTransport::HandleMessage(const struct sa* from, unsigned short type,
                                 const unsigned char* ext, unsigned int extLength,
                                 const unsigned char* payload, unsigned int payloadLength) {
  // Only the server the leg was opened to is listened to.
  if (!from || !sa_cmp(from, &udp_.remote, SA_ALL)) {
    // Leaves before lastReceiveTime_ is updated, so foreign traffic cannot make a silent server
    // look alive.
    dbg_printf(DBG_LV_DEBUG, "UdpTransport: [%u] Datagram from a foreign address dropped",
               ConnIdForLog());
    return;
  }
  ExtHelper::Items items;
  if (ext && extLength) ExtHelper::ParseExtHeader(ext, extLength, items);
  std::string streamId;
  // Read leaves its target untouched when the item is absent, so these zeros are the defaults.
  unsigned char pt = 0, enc = 0, re = 0;
  ExtHelper::Read(&items, kTagStreamId, streamId);
  ExtHelper::Read(&items, kTagFeedbackPt, pt);
  ExtHelper::Read(&items, kTagEnciphered, enc);
  ExtHelper::Read(&items, kTagRetransmit, re);
  if (type == kLiveLogin) {
    dbg_printf(DBG_LV_INFO, "UdpTransport: [%u] UDP handshake succeeded", ConnIdForLog());
    // Set before the owner is called, so IsEstablished() already holds during those calls.
    established_ = 1;
    if (!owner_->TcpSelected()) owner_->FeedFsm(6);
    owner_->SetMediaTransport(0);
  } else if (established_ == 1) {
    switch (type) {
      case kLiveRtp:
        if (payload && payloadLength) {
          if (enc && Config::Instance().EnableVideoEncryption() && owner_->EncryptionAgreed()) {
            // The payload is const, so decryption works on a copy; a packet that fails to decrypt
            // is dropped.
            std::vector<unsigned char> p(payload, payload + payloadLength);
            if (owner_->DecryptRtp(p)) OnRecvRtpPacket(streamId, p.data(), unsigned(p.size()), re);
          } else {
            OnRecvRtpPacket(streamId, payload, payloadLength, re);
          }
        }
        break;
      case kLiveNack:
      case kLiveAck:
        OnRecvRtpFeedback(type == kLiveNack ? 0 : 1, streamId, pt, payload, payloadLength);
        break;
      case kLiveHeartbeat:
        dbg_printf(DBG_LV_DEBUG, "UdpTransport: [%u] Received heartbeat response", ConnIdForLog());
        break;
      case kLiveEcho:
        // OnEcho reads up to byte 12 without checking, so the exact size is required here.
        if (payload && payloadLength == kEchoSize) OnEcho(from, payload);
        break;
      default: break;
    }
  }
  lastReceiveTime_ = tmr_jiffies();
  // Other messages that arrive before the login answer are not processed; they trigger a fresh
  // login with the retry count reset.
  if (established_ == 0) RestartHandshake();
}

}  // namespace zelrtc
