/*
 * Runs the relay leg of a call over UDP: handshake, round-trip measurement and media. Connect
 * opens the socket and sends the first handshake, and a timer repeats it until an answer sets
 * state_ to 1; HandleMessage passes on media and feedback only in that state. A second timer,
 * armed by the constructor, sends echoes whose replies feed the round-trip window. lastReceive_ is
 * the sign of life that HandleMessage and ResetKeepAlive renew and CheckConnectionTimeout reads.
 */
#include "zelrtc_udp_relay.h"

#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "zelrtc_config.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
std::string addr_text(const struct sa* s) {
  char buf[64] = {0};
  if (!s || sa_ntop(s, buf, sizeof buf) != 0) return std::string();
  return buf;
}
unsigned rounded_mean(int sum, size_t n) {
  if (!n) return 0;
  // Rounds to the nearest whole number, halves up: sum 7 over 2 samples gives (14 + 2) / 4 = 4.
  // The doubling is done in 64 bits so that it cannot overflow.
  return unsigned((uint64_t(unsigned(sum)) * 2 + n) / (2 * n));
}
}  // namespace

UdpRelay::UdpRelay(RtcConnection* connection, RelayConnection* relay, const std::string& sessionId)
    : UdpConnection(sessionId), connection_(connection), relay_(relay) {
  tmr_init(&echoTimer_);
  tmr_init(&handshakeTimer_);
  // Runs before Connect too; until the handshake is answered OnTimer just arms it again.
  tmr_start(&echoTimer_, 1000, &UdpRelay::HeartbeatHandler, this, "HeartbeatHandler");
  dbg_printf(DBG_LV_INFO, "UdpRelay: [%u] Constructor started (%p)", GetConnID(), (void*)this);
}

UdpRelay::~UdpRelay() {
  // Both timers hold a plain pointer to this object and must not fire once it is gone.
  tmr_cancel(&echoTimer_);
  tmr_cancel(&handshakeTimer_);
  dbg_printf(DBG_LV_INFO, "UdpRelay: [%u] Destructor ended (%p)", GetConnID(), (void*)this);
}

unsigned int UdpRelay::GetConnID() { return connection_ ? connection_->GetConnectionId() : 0; }

int UdpRelay::Connect(const std::string& localHost, unsigned short localPort,
                      const std::string& remoteHost, unsigned short remotePort) {
  // The socket is opened before the relay is asked, because FlowTo describes the datagram by the
  // socket's descriptor. Any answer but kYes closes it again before a handshake is sent.
  const int err = UdpConnection::Connect(localHost, localPort, remoteHost, remotePort);
  if (err) return err;
  // Nothing leaves where the relay may not be reached, as the socket sends.
  if (relay_ && relay_->MaySend(FlowTo(remoteHost, remotePort)) != TcpClient::Dial::kYes) {
    UdpConnection::Close();
    return -1;
  }
  // The relay's UDP leg carries every media stream of the call: buffers as
  // large as a tunnel's, so that a burst of many streams is not dropped
  // while the engine thread is busy elsewhere.
  zelrtc_engine_udp_raise_buffers(&udp_, kLegBuffer, kLegBuffer);
  // Must be set before the handshake goes out, as HandleMessage drops every frame while serverSet_
  // is false. A remoteHost that is not a numeric address leaves it false.
  serverSet_ = sa_set_str(&server_, remoteHost.c_str(), remotePort) == 0;
  tmr_start(&handshakeTimer_, 2000, &UdpRelay::HandshakeTimeoutHandler, this,
            "HandshakeTimeoutHandler");
  return Handshake(nullptr);
}

void UdpRelay::Close() {
  UdpConnection::Close();
  state_ = 0;
}

int UdpRelay::Handshake(const struct sa* to) {
  ++handshakesSent_;
  return UdpConnection::Send(1, to);
}

// Fires every 2 seconds while state_ is not 1. attempts_ counts the repeats: it is 0 at the first
// firing and 3 at the fourth, 8 seconds after the start, where the switch to TCP is tried. The
// eleventh firing, at 22 seconds, finds 10 and gives up.
void UdpRelay::HandshakeTimeoutHandler(void* arg) {
  UdpRelay* self = static_cast<UdpRelay*>(arg);
  if (self->state_ == 1) return;
  const unsigned id = self->GetConnID();
  const int rule = Config::Instance().GetAutoTransportRule();
  // The test is for equality, so the switch is tried once per round of attempts; rule 0 turns it
  // off. The UDP handshakes go on afterwards either way.
  if (rule != 0 && self->attempts_ == 3) {
    dbg_printf(DBG_LV_WARNING, "UdpRelay: [%u] Handshake timeout! Possible UDP restrictions", id);
    if (self->relay_->ChangeTransport(
            "tcp", rule == 1 ? std::string() : self->connection_->GetRelayPeerId()) == 0)
      ZelrtcFsm::Transit(self->relay_->GetFsm(), 5);
  }
  if (self->attempts_ > 9) {
    dbg_printf(DBG_LV_WARNING, "UdpRelay: [%u] Handshake failure reaches threshold, not retry",
               id);
    return;
  }
  dbg_printf(DBG_LV_WARNING, "UdpRelay: [%u] Handshake timeout, retry it", id);
  ++self->attempts_;
  tmr_start(&self->handshakeTimer_, 2000, &UdpRelay::HandshakeTimeoutHandler, self,
            "HandshakeTimeoutHandler");
  self->Handshake(nullptr);
}

void UdpRelay::RestartHandshake() {
  dbg_printf(DBG_LV_WARNING, "UdpRelay: [%u] Login handshake again", GetConnID());
  // A full new round: without the reset a leg that had given up would stop again at the next
  // timeout.
  attempts_ = 0;
  tmr_start(&handshakeTimer_, 2000, &UdpRelay::HandshakeTimeoutHandler, this,
            "HandshakeTimeoutHandler");
  Handshake(nullptr);
}

void UdpRelay::ResetKeepAlive() {
  // The silence that CheckConnectionTimeout measures starts again from now, even though nothing
  // was received.
  lastReceive_ = tmr_jiffies();
  if (state_ != 1 && IsOpen()) RestartHandshake();
}

bool UdpRelay::CheckConnectionTimeout() const {
  // 0 means that nothing has set the time yet, so a leg that has not heard from the relay is not
  // reported as timed out here.
  if (lastReceive_ == 0) return false;
  return tmr_jiffies() - lastReceive_ > Config::Instance().GetRelayUdpDataTimeout();
}

void UdpRelay::HeartbeatHandler(void* arg) { static_cast<UdpRelay*>(arg)->OnTimer(); }

void UdpRelay::OnTimer() {
  if (state_ == 1) {
    // When media does not go over UDP the echoes stop once echoSeq_ has passed 9, but the timer
    // keeps running so that they resume if the relay returns to UDP.
    if (!relay_->IsUsingUDP() && echoSeq_ > 9) {
      tmr_start(&echoTimer_, 5000, &UdpRelay::HeartbeatHandler, this, "HeartbeatHandler");
      return;
    }
    SendEchoMessage(echoSeq_++, tmr_jiffies(), false, nullptr);
    // echoSeq_ was raised by the send above: after echo 8 it is 9 and the next comes in 1 second,
    // after echo 9 it is 10 and the pause becomes 5 seconds.
    tmr_start(&echoTimer_, echoSeq_ > 9 ? 5000 : 1000, &UdpRelay::HeartbeatHandler, this,
              "HeartbeatHandler");
    return;
  }
  tmr_start(&echoTimer_, echoSeq_ > 9 ? 5000 : 1000, &UdpRelay::HeartbeatHandler, this,
            "HeartbeatHandler");
}

int UdpRelay::SendEchoMessage(unsigned short sequence, unsigned long long stamp, bool reply,
                              const struct sa* to) {
  // Big-endian layout: sequence in bytes 0 and 1, stamp in 2 to 9, mean round trip in 10 and 11,
  // reply flag in 12. Samples above 10000 are not counted, so the mean fits its two bytes.
  unsigned char p[13];
  p[0] = uint8_t(sequence >> 8);
  p[1] = uint8_t(sequence);
  for (int i = 0; i < 8; ++i) p[2 + i] = uint8_t(stamp >> (56 - 8 * i));
  p[10] = uint8_t(avgRtt_ >> 8);
  p[11] = uint8_t(avgRtt_);
  p[12] = reply ? 1 : 0;
  if (!reply)
    dbg_printf(DBG_LV_DEBUG, "UdpRelay: [%u] Send echo message(%u) to %s:%u", GetConnID(),
               unsigned(sequence), GetHost().c_str(), unsigned(GetPort()));
  return UdpConnection::Send(9, p, sizeof p, to);
}

void UdpRelay::OnRecvEchoMessage(const unsigned char* p, unsigned length, const struct sa* from) {
  if (!p || length != 13) return;
  const uint16_t seq = uint16_t(p[0] << 8 | p[1]);
  unsigned long long stamp = 0;
  for (int i = 0; i < 8; ++i) stamp = stamp << 8 | p[2 + i];
  if (p[12] == 0) {
    // The reply returns the sender's own sequence and stamp, so the sender measures with its own
    // clock and the two clocks need not agree.
    SendEchoMessage(seq, stamp, true, from);
    return;
  }
  const uint32_t low = uint32_t(p[6]) << 24 | uint32_t(p[7]) << 16 | uint32_t(p[8]) << 8 | p[9];
  // The low 32 bits are enough, since unsigned subtraction survives a wrap: a stamp of 0xFFFFFFF0
  // read at 0x10 gives 32 ms. A stamp ahead of the clock gives a huge value, which the next line
  // drops.
  const unsigned sample = unsigned(uint32_t(tmr_jiffies()) - low);
  if (sample > 10000) return;
  rttWindow_.push_back(sample);
  rttSum_ += int(sample);
  // rttSum_ follows the window by adding the new sample and taking off the oldest, so it must
  // change wherever rttWindow_ does.
  if (rttWindow_.size() > windowSize_) {
    rttSum_ -= int(rttWindow_.front());
    rttWindow_.pop_front();
  }
  avgRtt_ = rounded_mean(rttSum_, rttWindow_.size());
  dbg_printf(DBG_LV_DEBUG, "UdpRelay: [%u] Received echo message(%u) from %s:%u RTT: %u AVG_RTT: %u",
             GetConnID(), unsigned(seq), addr_text(from).c_str(), unsigned(sa_port(from)), sample,
             avgRtt_);
  // The connection hears of this round trip only while its media really takes this leg.
  if (connection_->ActiveRelay() == relay_ && !connection_->IsUsingP2P() && relay_->IsUsingUDP())
    connection_->UpdateRTT(avgRtt_, sample);
}

void UdpRelay::HandleMessage(const struct sa* from, unsigned short type, const unsigned char* ext,
                             unsigned int extLength, const unsigned char* payload,
                             unsigned int payloadLength) {
  const unsigned id = GetConnID();
  // Only the relay's own endpoint speaks on this leg.
  if (!from || !serverSet_ || !sa_cmp(from, &server_, SA_ALL)) {
    ++foreignDropped_;
    dbg_printf(DBG_LV_WARNING, "UdpRelay: [%u] Frame(%u) from %s:%u is not the relay's, dropped",
               id, unsigned(type), addr_text(from).c_str(), unsigned(from ? sa_port(from) : 0));
    return;
  }
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  std::string session;
  // Such a frame is dropped before it can change state_ or renew lastReceive_.
  if (ExtHelper::Read(&items, kTagSessionId, session) != 0 || session.empty()) {
    dbg_printf(DBG_LV_ERROR, "UdpRelay: [%u] No session ID in extension header(%u)", id,
               unsigned(type));
    return;
  }
  std::string streamId, peerId;
  unsigned char pt = 0, enc = 0, retransmit = 0;
  ExtHelper::Read(&items, kTagStreamId, streamId);
  ExtHelper::Read(&items, kTagPeerRelayId, peerId);
  ExtHelper::Read(&items, kTagFeedbackPt, pt);
  ExtHelper::Read(&items, kTagEnciphered, enc);
  ExtHelper::Read(&items, kTagRetransmit, retransmit);
  if (type == 1) {
    dbg_printf(DBG_LV_INFO, "UdpRelay: [%u] UDP handshake succeeded", id);
    // The retry timer is not cancelled; its handler sees state_ at 1 and ends.
    state_ = 1;
    if (!relay_->ServerTransportTcp()) ZelrtcFsm::Transit(relay_->GetFsm(), 6);
    if (relay_->TakeOver()) {
      connection_->SetActiveRelayConnection(relay_);
      relay_->Inactive();
    }
    connection_->SetRelayMediaTransport(0, 0);
  } else if (state_ == 1) {
    if (type == 6 && payload && payloadLength) {
      std::vector<unsigned char> copy;
      const unsigned char* pkt = payload;
      if (enc && Config::Instance().EnableVideoEncryption() && connection_->EnableEncryptStream()) {
        // The received bytes are const and decryption works in place, so it needs a copy. pkt then
        // names the plain packet for everything below.
        copy.assign(payload, payload + payloadLength);
        PayloadDecrypt(copy.data(), payloadLength, connection_->GetPayloadKey());
        pkt = copy.data();
      }
      // 12 bytes is the fixed RTP header; anything shorter cannot be a packet.
      if (payloadLength > 11 && !streamId.empty()) {
        connection_->SetActiveRelayConnection(relay_);
        // A packet the relay does not take (nonzero result) goes to the cache, already decrypted.
        if (relay_->HandleRtpPacket(streamId, pkt, payloadLength, retransmit, 0) != 0)
          connection_->PutRtpCache(streamId, pkt, payloadLength, retransmit);
        relay_->SetLastMediaPath(2);
      }
    } else if (type == 7 || type == 13) {
      RtpStream* ch = connection_->GetMediaChannel(streamId);
      if (ch) ch->ParseRtpFeedback(type == 13 ? 1 : 0, payload, payloadLength, pt);
    } else if (type == 2) {
      dbg_printf(DBG_LV_DEBUG, "UdpRelay: [%u] Received heartbeat response", id);
    } else if (type == 9 && payloadLength == 13) {
      OnRecvEchoMessage(payload, payloadLength, from);
    }
  }
  // Frames of any type count as a sign of life once they have passed the endpoint and session
  // checks.
  lastReceive_ = tmr_jiffies();
  // The relay is sending although no handshake has been confirmed, so login starts over at once
  // instead of waiting for the timer.
  if (state_ != 1) RestartHandshake();
}

int UdpRelay::SendData(int type, const std::string& peerId, const std::string& streamId,
                       const unsigned char* payload, unsigned length, int kind, bool encrypted) {
  // The length is written in the header before the items, so it has to match them exactly. Ids of
  // 32, 16 and 20 bytes give 34 + 18 + 22 = 74, to which AddExtLen adds the items that AddExtData
  // writes later; both must get the same type, kind and encrypted.
  unsigned ext = unsigned(sessionId_.size()) + 2 + unsigned(peerId.size()) + 2 +
                 (streamId.empty() ? 0 : unsigned(streamId.size()) + 2);
  RelayConnection::AddExtLen(type, kind, ext, encrypted);
  // Checked before the cast to one byte in FullHeader, which would silently cut a larger length.
  if (ext > 254) return -1;
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(ext + length + kHeaderFull));
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "UdpRelay: [%u] Out of memory!", GetConnID());
    return -1;
  }
  unsigned pos = 0;
  FullHeader(buf, pos, uint8_t(type), uint8_t(ext), length);
  ExtHelper::Write(buf, pos, kTagSessionId, sessionId_);
  ExtHelper::Write(buf, pos, kTagPeerRelayId, peerId);
  if (!streamId.empty()) ExtHelper::Write(buf, pos, kTagStreamId, streamId);
  relay_->AddExtData(type, kind, buf, pos, encrypted);
  ExtHelper::Write(buf, pos, payload, length);
  return UdpConnection::Send(buf, pos, nullptr);
}

}  // namespace zelrtc
