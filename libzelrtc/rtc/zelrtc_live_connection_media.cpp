// zelrtc::LiveConnection: the media path. The send queue and its pump,
// frames on TCP, RTP packets and feedback of the channels on TCP or the UDP
// leg, parameter-set encryption, statistics reports, everything received for
// the channels and the host, the RTP pre-cache, and transport switching.
#include <cjson/cJSON.h>

#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "rtppayload/rtp_packet.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_link_answers.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_udp_transport.h"
#include "zelrtc_utils.h"

namespace zelrtc {

// ---- host-thread queueing ------------------------------------------------------

int LiveConnection::SendData(const unsigned char* data, unsigned int length,
                             unsigned char sendClass, const char* channelName) {
  const int err = sendError_.load();
  if (err) return err;
  std::lock_guard<std::mutex> g(putLock_);
  const int r = ring_.Put(data, length, channelName ? channelName : "", RingBuffer::kKindData,
                          sendClass, 0, 0, 0, "");
  return r == 1 ? 16 : r;
}

int LiveConnection::SendMediaPacket(const char* streamId, const unsigned char* packet,
                                    unsigned int length, unsigned short headerLength,
                                    unsigned short trailerLength, int frameType,
                                    unsigned int timestamp) {
  const int err = sendError_.load();
  if (err) {
    ++fullCount_;
    return err;
  }
  if (frameType > 4 || frameType < 0) return -1;
  std::lock_guard<std::mutex> g(putLock_);
  const int r = ring_.Put(packet, length, "", frameType, 0, headerLength, trailerLength, timestamp,
                          streamId ? streamId : "");
  if (r == 1) {
    ++fullCount_;
    return 16;
  }
  if (r == 0) fullCount_ = 0;
  return r;
}

int LiveConnection::SendMediaPacket(const char* streamId, const unsigned char* payload,
                                    unsigned int payloadLength, const unsigned char* header,
                                    unsigned short headerLength, const unsigned char* trailer,
                                    unsigned short trailerLength, int frameType,
                                    unsigned int timestamp) {
  const int err = sendError_.load();
  if (err) {
    ++fullCount_;
    return err;
  }
  if (frameType > 4 || frameType < 0) return -1;
  std::lock_guard<std::mutex> g(putLock_);
  const int r = ring_.PutEx(payload, payloadLength, "", frameType, 0, header, headerLength, trailer,
                            trailerLength, timestamp, streamId ? streamId : "");
  if (r == 1) {
    ++fullCount_;
    return 16;
  }
  if (r == 0) fullCount_ = 0;
  return r;
}

int LiveConnection::IsBufferFull() {
  const int err = sendError_.load();
  if (err) return err;
  return ring_.IsFull(1) ? 16 : 0;
}

// ---- the pump ------------------------------------------------------------------

int LiveConnection::WriteableHandler() {
  const uint64_t now = tmr_jiffies();
  const Config& c = Config::Instance();
  if (!openTimedOut_ && ZelrtcFsm::GetCurrent(&fsm_) == &LiveConnection::InitState &&
      now - createdAt_ > c.GetRtcOpenTimeout() && progress_ != 3) {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Connection timed out", connection_id);
    openTimedOut_ = true;
    const std::string text = ServerAddressText(127);
    const unsigned char* d = reinterpret_cast<const unsigned char*>(text.data());
    if ((progress_ & 1) && !(progress_ & 2))
      NotifyEvent(ZELRTC_EVENT_LOGIN_UNANSWERED, 0, d, unsigned(text.size()));
    else if (!(progress_ & 1))
      NotifyEvent(ZELRTC_EVENT_SERVER_UNREACHED, 0, d, unsigned(text.size()));
    Shutdown();
    return -1;
  }
  int result = 0;
  if (readyNotified_) {
    int blocking = 0;
    if (c.EnableRtpPacer())
      for (auto& e : channels_)
        if (e.second->IsPacerRunning() && e.second->PacerQueueFull()) blocking = 16;
    if (IsUsingTCP() && IsSendBufferFull(ring_.GetPendingLength()))
      sendError_ = 16;
    else
      sendError_ = blocking;
    if (sendError_.load()) {
      MaybeChangeUdpTransport();
      result = 16;
    } else if (ring_.IsReadPending()) {
      struct mbuf* mb = nullptr;
      int kind = 0;
      unsigned char type = 0;
      unsigned short a = 0, b = 0;
      unsigned int ts = 0;
      std::string streamId, name;
      ring_.Take(&mb, kind, type, a, b, ts, streamId, name);
      if (mb && mb->end >= mb->pos)
        SendPacket(kind, type, name, mb->buf + mb->pos, unsigned(mb->end - mb->pos), a, b, ts,
                   streamId);
    }
  }
  if (!ring_.IsReadPending()) {
    if (emptySince_ == 0) emptySince_ = now;
    if (now - emptySince_ > c.GetNoReadableDataDurationThreshold()) {
      ReleaseSendQueue(true);
      emptySince_ = 0;
    }
  } else {
    emptySince_ = 0;
  }
  if (now - lastSecondTick_ > 1000) {
    lastSecondTick_ = now;
    dbg_printf(DBG_LV_DEBUG, "TcpTransport: [%u] Ringbuffer: %u bytes", connection_id,
               ring_.Memory());
    KeepAlive();
    StatPerSecond(now);
    // The pre-cache expires whether or not a channel receives: a server can
    // name any number of streams.
    if (!preCache_.empty()) CleanExpiredRtpCache(now);
  }
  return result;
}

void LiveConnection::StatPerSecond(uint64_t now) {
  const Config& c = Config::Instance();
  if (!c.EnableStatRtpLossrate() || now - lastReport_ <= c.GetRtpFeedbackInterval()) return;
  lastReport_ = now;
  std::vector<RtpStream*> list;
  for (auto& e : channels_) list.push_back(e.second);
  for (RtpStream* s : list) ReportStatistics(s);
}

int LiveConnection::SendPacket(int kind, unsigned char messageType, const std::string& name,
                               const unsigned char* data, unsigned int length,
                               uint16_t headerLength, uint16_t tailLength, uint32_t timestamp,
                               const std::string& streamId) {
  if (!IsReady()) return -1;
  if (kind >= 1 && kind <= 4) {
    RtpStream* c = GetMediaChannel(streamId);
    if (!c) return -1;
    return c->EncodeMediaPacket(kind, data, length, headerLength, tailLength, timestamp);
  }
  dbg_printf(DBG_LV_TRACE, "TcpTransport: [%u] Transmit message(%d) by multicast", connection_id,
             kind);
  return SendFrame(messageType == 3 ? kLiveData3 : kLiveData, streamId, name, data, length, -1,
                   false);
}

void LiveConnection::PrioritySending(struct mbuf* message, unsigned char sendClass,
                                     const std::string& channelName) {
  if (!message || !IsReady()) return;
  dbg_printf(DBG_LV_TRACE, "TcpTransport: [%u] Transmit message(%d) by multicast", connection_id,
             5);
  SendFrame(sendClass == 3 ? kLiveData3 : kLiveData, std::string(), channelName,
            message->buf + message->pos, unsigned(message->end - message->pos), -1, false);
}

// ---- frames ----------------------------------------------------------------------

int LiveConnection::AddExtLen(unsigned char type, int kind, bool encrypted) const {
  int n = 0;
  if (kind == 1)
    n += 3;
  else if ((type == kLiveNack || type == kLiveAck) && kind >= 0)
    n += type == kLiveAck ? 6 : 3;
  else if (kind == 8)
    n += 3;
  if (encrypted) n += 3;
  return n;
}

void LiveConnection::AddExtData(unsigned char* buf, unsigned int& pos, unsigned char type,
                                int kind, bool encrypted) const {
  if (kind == 1) {
    ExtHelper::Write(buf, pos, kTagRetransmit, (unsigned char)1);
  } else if ((type == kLiveNack || type == kLiveAck) && kind >= 0) {
    ExtHelper::Write(buf, pos, kTagFeedbackPt, (unsigned char)kind);
    if (type == kLiveAck) ExtHelper::Write(buf, pos, kTagRoutingFlag, (unsigned char)1);
  } else if (kind == 8) {
    ExtHelper::Write(buf, pos, kTagRoutingFlag, (unsigned char)1);
  }
  if (encrypted) ExtHelper::Write(buf, pos, kTagEnciphered, (unsigned char)1);
}

int LiveConnection::SendFrame(unsigned char type, const std::string& streamIdIn,
                              const std::string& nameIn, const unsigned char* payload,
                              unsigned int length, int kind, bool encrypted) {
  const std::string id = streamIdIn.substr(0, 35);
  const std::string name = nameIn.substr(0, kMaxMessageName);
  const unsigned extLen = (id.empty() ? 0 : 2u + unsigned(id.size())) +
                          (name.empty() ? 0 : 2u + unsigned(name.size())) +
                          unsigned(AddExtLen(type, kind, encrypted));
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(10 + extLen + length));
  if (!buf || length > 0x7fffffffu) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Out of memory!", connection_id);
    return -1;
  }
  unsigned pos = 0;
  if (extLen) {
    FullHeader(buf, pos, type, uint8_t(extLen), length);
    if (!id.empty()) ExtHelper::Write(buf, pos, kTagStreamId, id);
    if (!name.empty()) ExtHelper::Write(buf, pos, kTagSubject, name);
    AddExtData(buf, pos, type, kind, encrypted);
  } else {
    WithoutExtHeader(buf, pos, type, length);
  }
  if (length) ExtHelper::Write(buf, pos, payload, length);
  return Send(buf, pos);
}

int LiveConnection::SendFrameNoPayload(unsigned char type, unsigned char tag,
                                       const std::string& textIn, uint64_t value) {
  const std::string text = textIn.substr(0, 255);
  const unsigned extLen = (text.empty() ? 0 : 2u + unsigned(text.size())) + (value ? 10u : 0u);
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(6 + extLen));
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Out of memory!", connection_id);
    return -1;
  }
  unsigned pos = 0;
  if (extLen == 0) {
    Header(buf, pos, type);
  } else {
    WithoutPayloadHeader(buf, pos, type, uint8_t(extLen));
    if (!text.empty()) ExtHelper::Write(buf, pos, tag, text);
    if (value) ExtHelper::Write(buf, pos, kTagHeartbeatStamp, (unsigned long long)value);
  }
  return Send(buf, pos);
}

// ---- RTP out ----------------------------------------------------------------------

void LiveConnection::RtpPacket(const std::string& streamId, const unsigned char* packet,
                               int length, uint32_t, int retransmitted, bool parameterSet) {
  if (parameterSet && Config::Instance().EnableVideoEncryption() && encryptionAgreed_ &&
      length > 12) {
    std::vector<unsigned char> p(packet, packet + length);
    if (PayloadEncrypt(p.data(), unsigned(p.size()), payloadKey_)) {
      SendRtpPacket(streamId, p.data(), length, retransmitted, true);
      return;
    }
    // Too short for the cipher (fewer than two words): sent as it is.
  }
  SendRtpPacket(streamId, packet, length, retransmitted, false);
}

void LiveConnection::SendRtpPacket(const std::string& streamId, const unsigned char* packet,
                                   int length, int retransmitted, bool encrypted) {
  if (length < 12) return;
  dbg_printf(DBG_LV_TRACE,
             "TcpTransport: [%u] streamId: %s SSRC: %u, send rtp seq: %u pt: %u length: %u mark: %u "
             "retransmit: %d",
             connection_id, streamId.c_str(), rtp_packet_ssrc(packet), unsigned(rtp_packet_seq(packet)),
             unsigned(packet[1] & 0x7f), unsigned(length), unsigned(packet[1] >> 7), retransmitted);
  const Config& c = Config::Instance();
  const bool tcp = (retransmitted && c.EnableRetransmitByTCP()) || tcpOnly_ ||
                   c.EnableAlwaysUseTcpTransport();
  if (!tcp && IsUsingUDP() && udp_ && udp_->IsEstablished()) {
    udp_->SendData(kLiveRtp, streamId, packet, unsigned(length), retransmitted, encrypted);
    return;
  }
  SendFrame(kLiveRtp, streamId, std::string(), packet, unsigned(length), retransmitted, encrypted);
}

void LiveConnection::RtpFeedback(int kind, const std::string& streamId,
                                 const unsigned char* message, int length, int payloadType) {
  SendRtpFeedback(kind, streamId, message, length, payloadType);
}

void LiveConnection::SendRtpFeedback(int kind, const std::string& streamId,
                                     const unsigned char* data, int length, int payloadType) {
  const Config& c = Config::Instance();
  const unsigned char type = kind == 0 ? kLiveNack : kLiveAck;
  const bool ackTcp = kind == 1 && c.EnableAckByTCP();
  if (!ackTcp && !tcpOnly_ && !c.EnableAlwaysUseTcpTransport() && IsUsingUDP() && udp_ &&
      udp_->IsEstablished() && !c.EnableNackByTCP()) {
    udp_->SendData(type, streamId, data, unsigned(length), payloadType, false);
    return;
  }
  SendFrame(type, streamId, std::string(), data, unsigned(length), payloadType, false);
}

void LiveConnection::SendRtpReport(const std::string& streamId, const std::string& text) {
  SendFrame(kLiveReport, streamId, "report", reinterpret_cast<const unsigned char*>(text.data()),
            unsigned(text.size()), -1, false);
}

void LiveConnection::ReportStatistics(RtpStream* channel) {
  if (!channel) return;
  std::string text;
  if (channel->StatLossRate(text) != 0 || text.empty()) return;
  const std::string id = channel->StreamId();
  dbg_printf(DBG_LV_DEBUG, "TcpTransport: [%u] streamId: %s, %s", connection_id, id.c_str(),
             text.c_str());
  SendRtpReport(id, text);
  channel->ResetDemuxerStat();
  if (dataCb_)
    dataCb_(handle_, id.c_str(), 4, reinterpret_cast<const unsigned char*>(text.data()),
            unsigned(text.size()), user_);
}

// ---- the channels' context ------------------------------------------------------

bool LiveConnection::EnableRtpCache() {
  return !tcpOnly_ && !Config::Instance().EnableAlwaysUseTcpTransport();
}

void LiveConnection::NotifyReceiveData(const unsigned char* data, uint32_t length, int type,
                                       const char* streamId) {
  if (dataCb_) dataCb_(handle_, streamId, type, data, length, user_);
}

void LiveConnection::FeedbackQoS() {
  if (!dataCb_) return;
  for (auto& e : channels_) {
    if (!e.second->IsPushingStream()) continue;
    const StreamQoS& q = e.second->GetQoS();
    dataCb_(handle_, e.first.c_str(), 6, reinterpret_cast<const unsigned char*>(&q), sizeof q,
            user_);
  }
}

// ---- receiving --------------------------------------------------------------------

void LiveConnection::OnRecvMulticastData(const unsigned char* ext, unsigned int extLength,
                                         const unsigned char* payload,
                                         unsigned int payloadLength) {
  std::string id;
  if (ext && extLength) {
    ExtHelper::Items items;
    ExtHelper::ParseExtHeader(ext, extLength, items);
    ExtHelper::Read(&items, kTagStreamId, id);
  }
  if (dataCb_) dataCb_(handle_, id.empty() ? nullptr : id.c_str(), 0, payload, payloadLength, user_);
}

bool LiveConnection::DecryptRtp(std::vector<unsigned char>& p) {
  if (p.size() <= 12) return false;
  PayloadDecrypt(p.data(), unsigned(p.size()), payloadKey_);
  return true;
}

void LiveConnection::OnRecvRtpPacket(const unsigned char* ext, unsigned int extLength,
                                     const unsigned char* payload, unsigned int payloadLength) {
  if (!ext || !extLength) return;
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  unsigned char enc = 0, re = 0;
  std::string id;
  ExtHelper::Read(&items, kTagEnciphered, enc);
  ExtHelper::Read(&items, kTagRetransmit, re);
  if (ExtHelper::Read(&items, kTagStreamId, id) != 0 || id.empty()) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] No stream ID in extension header", connection_id);
    return;
  }
  if (!payload) return;
  if (enc && Config::Instance().EnableVideoEncryption() && encryptionAgreed_) {
    std::vector<unsigned char> p(payload, payload + payloadLength);
    if (!DecryptRtp(p)) return;
    RecvRtpPacket(id, p.data(), unsigned(p.size()), re);
    return;
  }
  if (payloadLength > 11) RecvRtpPacket(id, payload, payloadLength, re);
}

void LiveConnection::RecvRtpPacket(const std::string& streamId, const unsigned char* packet,
                                   unsigned int length, uint8_t retransmitted) {
  RtpStream* c = GetMediaChannel(streamId);
  if (!c) {
    dbg_printf(DBG_LV_TRACE, "TcpTransport: [%u] demuxer is not ready, buffer first %s",
               connection_id, streamId.c_str());
    PutRtpCache(streamId, packet, length, retransmitted);
    return;
  }
  if (!preCache_.empty() && length >= 12) GetRtpCache(streamId, rtp_packet_ssrc(packet));
  c = GetMediaChannel(streamId);
  if (c) c->DecodeRtpPacket(packet, length, retransmitted);
}

int LiveConnection::HandleRtpPacket(const std::string& streamId, const unsigned char* packet,
                                    unsigned int length, uint8_t retransmitted, int noReplay) {
  RtpStream* c = GetMediaChannel(streamId);
  if (!c) return -1;
  if (noReplay == 0 && !preCache_.empty() && length >= 12)
    GetRtpCache(streamId, rtp_packet_ssrc(packet));
  c->DecodeRtpPacket(packet, length, retransmitted);
  return 0;
}

void LiveConnection::OnRecvRtpFeedback(int kind, const unsigned char* ext, unsigned int extLength,
                                       const unsigned char* payload, unsigned int payloadLength) {
  if (!ext || !extLength) return;
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  unsigned char pt = 0;
  std::string id;
  ExtHelper::Read(&items, kTagFeedbackPt, pt);
  if (ExtHelper::Read(&items, kTagStreamId, id) != 0 || id.empty()) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] There is no stream ID in the message extension header",
               connection_id);
    return;
  }
  RtpStream* c = GetMediaChannel(id);
  if (c) c->ParseRtpFeedback(kind, payload, payloadLength, pt);
}

void LiveConnection::OnRecvRtpReport(const unsigned char* ext, unsigned int extLength,
                                     const unsigned char* payload, unsigned int payloadLength) {
  if (!ext || !extLength || !payload || !payloadLength) return;
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  std::string id;
  ExtHelper::Read(&items, kTagStreamId, id);
  RtpStream* c = GetMediaChannel(id);
  if (!c) return;
  const std::string text(reinterpret_cast<const char*>(payload), payloadLength);
  c->ParseReport(text.c_str(), false);
}

// ---- pre-cache ------------------------------------------------------------------

void LiveConnection::PutRtpCache(const std::string& streamId, const unsigned char* packet,
                                 unsigned int length, uint8_t retransmitted) {
  if (!packet || !length) return;
  auto it = preCache_.find(streamId);
  if (it == preCache_.end()) {
    if (preCache_.size() >= kPreCacheMaxLists) {
      dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] RTP cache full! streamId: %s", connection_id,
                 streamId.c_str());
      return;
    }
    it = preCache_.emplace(streamId, std::list<CachedRtp>()).first;
  }
  if (it->second.size() > Config::Instance().GetRtpPreCacheMaxSize() ||
      preCacheBytes_ + length > kPreCacheMaxBytes) {
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] RTP cache full! streamId: %s", connection_id,
               streamId.c_str());
    return;
  }
  CachedRtp e;
  e.packet.assign(packet, packet + length);
  e.retransmitted = retransmitted;
  e.time_ms = it->second.empty() ? tmr_jiffies() : 0;
  it->second.push_back(std::move(e));
  preCacheBytes_ += length;
}

void LiveConnection::GetRtpCache(const std::string& streamId, uint32_t ssrc) {
  auto it = preCache_.find(streamId);
  if (it == preCache_.end()) return;
  std::list<CachedRtp> list;
  list.swap(it->second);
  preCache_.erase(it);
  for (const CachedRtp& e : list) {
    preCacheBytes_ -= e.packet.size();
    if (e.packet.size() < 12 || rtp_packet_ssrc(e.packet.data()) != ssrc) continue;
    RtpStream* c = GetMediaChannel(streamId);
    if (c) c->DecodeRtpPacket(e.packet.data(), unsigned(e.packet.size()), e.retransmitted);
  }
}

void LiveConnection::CleanExpiredRtpCache(uint64_t now) {
  for (auto it = preCache_.begin(); it != preCache_.end();) {
    const uint64_t t = it->second.empty() ? 0 : it->second.front().time_ms;
    if (it->second.empty() || now - t > kPreCacheLifetimeMs) {
      for (const CachedRtp& e : it->second) preCacheBytes_ -= e.packet.size();
      it = preCache_.erase(it);
    } else {
      ++it;
    }
  }
}

void LiveConnection::DropPreCache() {
  preCache_.clear();
  preCacheBytes_ = 0;
}

// ---- transport switching --------------------------------------------------------

int LiveConnection::ChangeTransport(const std::string& protocol) {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Failed to cJSON_CreateObject for changeTransport",
               connection_id);
    return -1;
  }
  cJSON_AddStringToObject(o, "transport", protocol.c_str());
  char* text = cJSON_PrintUnformatted(o);
  cJSON_Delete(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] ChangeTransport cJSON_PrintUnformatted failed",
               connection_id);
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] Notify changed transport protocol: %s",
             connection_id, protocol.c_str());
  Send(kLiveTransport, reinterpret_cast<const unsigned char*>(text), unsigned(strlen(text)));
  cJSON_free(text);
  if (protocol == "udp" && udp_) ResetUdpTransport();
  tcpSelected_ = protocol == "tcp";
  return 0;
}

void LiveConnection::ResetUdpTransport() {
  if (!udp_) return;
  udp_->ResetKeepAlive();
  for (auto& e : channels_) e.second->ResetDemuxerTiming();
}

int LiveConnection::SetMediaTransport(int tcp) {
  if (tcp == 1) {
    if (ChangeTransport("tcp") != 0) return -1;
    FeedFsm(5);
    return 0;
  }
  if (tcpOnly_ || Config::Instance().EnableAlwaysUseTcpTransport() || !udp_ ||
      !udp_->IsEstablished())
    return -1;
  if (ChangeTransport("udp") != 0) return -1;
  FeedFsm(6);
  return 0;
}

void LiveConnection::MaybeChangeUdpTransport() {
  const Config& c = Config::Instance();
  if (tcpOnly_ || c.EnableAlwaysUseTcpTransport() || c.GetAutoTransportRule() == 0) return;
  if (!IsUsingTCP() || !udp_ || !udp_->IsEstablished() || fullCount_.load() <= 10) return;
  dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] TCP transmission congestion, switch to UDP",
             connection_id);
  SetMediaTransport(0);
}

void LiveConnection::OnCheckStreamHealth(void* arg) {
  LiveConnection* self = static_cast<LiveConnection*>(arg);
  self->CheckStreamHealth();
  tmr_start(&self->healthTimer_, 1000, &LiveConnection::OnCheckStreamHealth, self,
            "OnCheckStreamHealth");
}

void LiveConnection::CheckStreamHealth() {
  if (!IsReady() || Config::Instance().GetAutoTransportRule() == 0) return;
  for (auto& e : channels_) {
    if (e.second->CheckStreamHealth() != 0) {
      if (IsUsingUDP() && !IsUsingTCP()) {
        dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Change to TCP", connection_id);
        SetMediaTransport(1);
      }
      return;
    }
  }
}

void LiveConnection::CheckUdpLeg() {
  if (IsUsingTCP() && udp_ && udp_->IsEstablished()) return;
  if (udpFallbackPending_ || !udp_ || Config::Instance().GetAutoTransportRule() == 0) return;
  if (!udp_->CheckConnectionTimeout()) return;
  dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Timeout received from UDP server, will change to TCP",
             connection_id);
  udpFallbackPending_ = true;
  ChangeTransport("tcp");
  FeedFsm(5);
}

void LiveConnection::OnTransportChaned(const unsigned char* payload, unsigned int length) {
  if (!payload || !length) return;
  if (length == 1) {
    tcpSelected_ = payload[0] == 1;
    dbg_printf(DBG_LV_WARNING, "TcpTransport: [%u] Transport changed: %s", connection_id,
               payload[0] == 1 ? "TCP" : "UDP");
    if (payload[0] == 1) {
      FeedFsm(5);
    } else if (udp_) {
      udp_->ResetKeepAlive();
      FeedFsm(6);
    } else {
      CrateUdpTransport();
    }
    return;
  }
  const LinkAnswer a = ParseLinkAnswer(payload, length);
  if (!a.parsed) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Failed to parse transport message", connection_id);
    return;
  }
  if (!a.hasError) {
    dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] No error code in response", connection_id);
    return;
  }
  const int e = a.error;
  if (int(int16_t(uint16_t(uint32_t(e) >> 16))) != 8 || (uint32_t(e) & 0xffff) != 0) {
    if (!a.msg.empty())
      dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] %s", connection_id, a.msg.c_str());
    else
      dbg_printf(DBG_LV_ERROR, "TcpTransport: [%u] Unable to change transport protocol",
                 connection_id);
    return;
  }
  if (a.encryptStream) encryptionAgreed_ = true;
  const bool refresh = a.udp;
  if (refresh) {
    udpPort_ = a.udpPort;
    udpHost_ = ip_;
    dbg_printf(DBG_LV_INFO, "TcpTransport: [%u] UDP sessionId: %s, UDP endpoint: %s:%u",
               connection_id, "***", a.udpIp.c_str(), unsigned(udpPort_));
  }
  if (refresh) {
    if (udp_)
      udp_->ResetKeepAlive();
    else
      CrateUdpTransport();
  }
  NotifyEvent(ZELRTC_EVENT_TRANSPORT_CHANGED, 0, nullptr, 0);
}

}  // namespace zelrtc
