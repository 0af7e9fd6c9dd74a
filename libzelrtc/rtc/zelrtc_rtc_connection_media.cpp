// Peer connection: media channels, the send queue and the choice of leg for
// each item, RTP packets and feedback, the RTP pre-cache and statistics.
#include <cjson/cJSON.h>

#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_media_metadata.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_udp_relay.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
std::string stream_id_of(const ZELRTC_MediaMetadata* m) {
  char id[37] = {0};
  memcpy(id, m->streamId, sizeof m->streamId);
  id[35] = 0;
  return id;
}
inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
}  // namespace

// ---- channels -------------------------------------------------------------------

RtpStream* RtcConnection::GetMediaChannel(const std::string& streamId) const {
  auto it = channels_.find(streamId);
  return it == channels_.end() ? nullptr : it->second;
}

int RtcConnection::OpenMediaChannel(const ZELRTC_MediaMetadata* metadata, bool start) {
  if (!metadata) return -1;
  const std::string id = stream_id_of(metadata);
  if (id.empty()) return -1;
  auto it = channels_.find(id);
  RtpStream* ch = nullptr;
  if (it == channels_.end()) {
    ch = new RtpStream(this, this, *metadata, !start);
    channels_[id] = ch;
  } else {
    ch = it->second;
    if (ch->CompareMetadata(*metadata) == 0) {
      dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Media stream ID(%s) exists! ", id_,
                 id.c_str());
      return 0;
    }
    dbg_printf(DBG_LV_WARNING,
               "RtcConnection: [%u] Media stream ID(%s) exists! Metadata was changed.", id_,
               id.c_str());
    ch->SetMediaMetadata(*metadata);
  }
  if (!start) return 0;
  if (ch->Start() == 0) {
    SendMediaMetadata(&ch->GetMediaMetadata());
    return 0;
  }
  CloseMediaChannel(id, false);
  return -1;
}

int RtcConnection::OpenMediaChannels(const ZELRTC_MediaMetadata* metadata, int count,
                                     signed char* results, bool start) {
  if (count <= 0 || !metadata) return 0;
  int acc = 0;
  for (int i = 0; i < count; ++i) {
    const int r = OpenMediaChannel(&metadata[i], start);
    if (results) results[i] = static_cast<signed char>(r);
    acc |= r;
  }
  return acc;
}

int RtcConnection::CloseMediaChannel(const std::string& streamId, bool notify) {
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Close media channel, streamId: %s", id_,
             streamId.c_str());
  auto it = channels_.find(streamId);
  if (it == channels_.end()) return -1;
  RtpStream* ch = it->second;
  if (notify && ch->GetState() != RtpStream::kStopped) CloseMediaChannel(ch);
  if (ch->IsRetain()) {
    ch->Stop();
  } else {
    channels_.erase(it);
    delete ch;
  }
  return 0;
}

int RtcConnection::CloseMediaChannel(RtpStream* ch) {
  const ZELRTC_MediaMetadata* m = &ch->GetMediaMetadata();
  bool anyReady = false;
  for (RelayConnection* r : relays_) {
    if (!r->IsReady()) continue;
    anyReady = true;
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Close media channel via relay %s:%u", id_,
               r->GetIp().c_str(), unsigned(r->GetPortNumber()));
    if (m->direction == 0 && m->ssrc != 0) r->SendMediaControl(ch->StreamId(), m->ssrc, 1, false);
  }
  if (anyReady) return 0;
  if (IsUsingP2P() && p2p_) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Close media channel via P2P", id_);
    if (m->direction == 0 && m->ssrc != 0) p2p_->SendMediaControl(ch->StreamId(), m->ssrc, 1);
    return 0;
  }
  return -1;
}

void RtcConnection::CloseMediaChannels() {
  for (auto& e : channels_)
    if (e.second->GetState() != RtpStream::kStopped) CloseMediaChannel(e.second);
  for (auto& e : channels_) delete e.second;
  channels_.clear();
}

void RtcConnection::SendMediaMetadata(const ZELRTC_MediaMetadata* m) {
  bool anyReady = false;
  if (networkMode_ != 1) {
    for (RelayConnection* r : relays_) {
      if (r->IsReady()) {
        anyReady = true;
        dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Open media channel via ready %s:%u", id_,
                   r->GetIp().c_str(), unsigned(r->GetPortNumber()));
        if (m->direction == 1)
          r->SendMediaMetadata(m);
        else if (m->direction == 0)
          r->SendMediaControl(stream_id_of(m), m->ssrc, 0, false);
      } else {
        dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Relay not ready %s:%u", id_,
                   r->GetIp().c_str(), unsigned(r->GetPortNumber()));
      }
    }
  }
  if (!anyReady && IsUsingP2P() && p2p_) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Transfer media control instructions through P2P",
               id_);
    if (m->direction == 1)
      p2p_->SendMediaMetadata(m);
    else if (m->direction == 0)
      p2p_->SendMediaControl(stream_id_of(m), m->ssrc, 0);
  }
  if (!IsUsingP2P() && p2p_ && role_ == 1 && !p2pRetryStopped_) p2p_->MaybeRestartP2P();
}

int RtcConnection::MediaMetadataChanged(const ZELRTC_MediaMetadata* m) {
  if (!m) return -1;
  RtpStream* ch = GetMediaChannel(stream_id_of(m));
  if (ch) {
    if (ch->CompareMetadata(*m) == 0) return -1;
    CloseMediaChannel(stream_id_of(m), true);
  }
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Create new media channel", id_);
  return OpenMediaChannel(m, true);
}

int RtcConnection::SetRemoteMediaMetadata(const ZELRTC_MediaMetadata* m, bool start) {
  if (!m || m->direction != 1) return -1;
  ZELRTC_MediaMetadata copy = *m;
  copy.direction = 0;
  copy.streamId[35] = 0;
  // The peer names the channels: past the bound, a new one is refused.
  const std::string id = stream_id_of(&copy);
  if (!GetMediaChannel(id) && channels_.size() >= limits::kMaxMediaChannels) {
    if (!channelsRefused_++)
      dbg_printf(DBG_LV_WARNING,
                 "RtcConnection: [%u] Media stream ID(%s) refused: the peer opened %u channels",
                 id_, id.c_str(), unsigned(channels_.size()));
    return -1;
  }
  if (OpenMediaChannel(&copy, start) != 0) return -1;
  if (m->streamType != 0xFF) announceSuppressed_ = !start;
  if (dataCb_)
    dataCb_(handle_, copy.streamId, ZELRTC_DATA_CHANNEL,
            reinterpret_cast<const unsigned char*>(&copy), sizeof copy, user_);
  return 0;
}

int RtcConnection::SetRemoteMediaMetadata(const std::string& text) {
  cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
  if (!root) {
    dbg_printf(DBG_LV_ERROR, "RtcConnection: [%u] Failed to parse media metadata", id_);
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Received media metadata: %s", id_, text.c_str());
  const cJSON* meta = cJSON_GetObjectItemCaseSensitive(root, "meta");
  int result = 0;
  if (cJSON_IsArray(meta)) {
    // One walk of the array; only its first entries are read.
    size_t read = 0;
    const cJSON* e = nullptr;
    cJSON_ArrayForEach(e, meta) {
      if (++read > limits::kMaxMetadataEntries) {
        dbg_printf(DBG_LV_WARNING,
                   "RtcConnection: [%u] Media metadata entries beyond the first %u not read", id_,
                   unsigned(limits::kMaxMetadataEntries));
        result = -1;
        break;
      }
      ZELRTC_MediaMetadata rec;
      memset(&rec, 0, sizeof rec);
      if (MediaMetadata::JsonToMediaMetadata(e, &rec) != 0 || SetRemoteMediaMetadata(&rec, true) != 0)
        result = -1;
    }
  }
  cJSON_Delete(root);
  return result;
}

void RtcConnection::AttachMediaStreams(RelayConnection* relay) {
  for (auto& e : channels_) {
    const ZELRTC_MediaMetadata* m = &e.second->GetMediaMetadata();
    if (m->direction == 0) relay->SendMediaControl(e.first, m->ssrc, 0, true);
  }
}

ZELRTC_MediaMetadata* RtcConnection::CreateMediaMetadataArray(int& count) const {
  if (channels_.empty()) return nullptr;
  int n = 0;
  for (const auto& e : channels_)
    if (e.second->GetMediaMetadata().direction == 1) ++n;
  if (n == 0) {
    count = 0;
    return nullptr;
  }
  ZELRTC_MediaMetadata* out = new ZELRTC_MediaMetadata[size_t(n)];
  int i = 0;
  for (const auto& e : channels_)
    if (e.second->GetMediaMetadata().direction == 1) out[i++] = e.second->GetMediaMetadata();
  count = n;
  return out;
}

int RtcConnection::GetMediaMetadata(ZELRTC_RtpDirection direction, ZELRTC_MetadataCb cb,
                                    void* user) {
  int n = 0;
  for (const auto& e : channels_)
    if (e.second->GetMediaMetadata().direction == uint8_t(direction)) ++n;
  if (n == 0) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] No stream", id_);
    return -1;
  }
  ZELRTC_MediaMetadata* recs = static_cast<ZELRTC_MediaMetadata*>(
      mem_get_pool(uint32_t(sizeof(ZELRTC_MediaMetadata) * size_t(n))));
  if (!recs) {
    dbg_printf(DBG_LV_ERROR, "RtcConnection: [%u] Out of memory!", id_);
    return -1;
  }
  int i = 0;
  for (const auto& e : channels_)
    if (e.second->GetMediaMetadata().direction == uint8_t(direction))
      recs[i++] = e.second->GetMediaMetadata();
  if (cb) cb(recs, n, user);
  return 0;
}

int RtcConnection::MediaControl(const std::string& streamId, unsigned char command) {
  RtpStream* ch = GetMediaChannel(streamId);
  if (!ch) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Not find stream %s, command: %u", id_,
               streamId.c_str(), unsigned(command));
    return -1;
  }
  if (command == ch->GetState()) return -1;
  const Config& c = Config::Instance();
  const uint64_t now = tmr_jiffies();
  if (command == 0) {
    const int rule = c.GetAutoTransportRule();
    if (!IsUsingP2P() && rule != 0 && c.GetNatType() != 5 && !alwaysTcpRelay_ &&
        !c.EnableAlwaysUseTcpTransport()) {
      RelayConnection* r = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
      if (r && r->IsUsingTCP() && r->UdpHandshakeDone() && now - lastTransportChange_ > 60000)
        SetRelayMediaTransport(0, rule == 1 ? 0 : (peerAlwaysTcp_ ? 0 : 1));
    }
    const int r = ch->MediaControl(0);
    if (r == 0 && !announceSuppressed_) SendMediaMetadata(&ch->GetMediaMetadata());
    return r;
  }
  if (command == 1) {
    RelayConnection* r = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
    if (r && r->IsUsingTCP()) lastTransportChange_ = now;
    if (now - lastStatistics_ > 1000) {
      ReportStatistics(ch);
      lastStatistics_ = now;
    }
    const ZELRTC_MediaMetadata* m = &ch->GetMediaMetadata();
    if (r && m->direction == 0 && m->ssrc != 0) r->SendMediaControl(streamId, m->ssrc, 1, true);
    const int res = ch->MediaControl(1);
    if (m->direction == 1) ring_.Skip(streamId.c_str());
    return res;
  }
  return ch->MediaControl(command);
}

void RtcConnection::OnMediaControl(const unsigned char* message, unsigned int length) {
  cJSON* root = cJSON_ParseWithLength(reinterpret_cast<const char*>(message), length);
  if (!root) {
    dbg_printf(DBG_LV_ERROR, "RtcConnection: [%u] Failed to parse media control message", id_);
    return;
  }
  char* printed = cJSON_PrintUnformatted(root);
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Received media control: %s", id_,
             printed ? printed : "");
  cJSON_free(printed);
  const cJSON* cmd = cJSON_GetObjectItemCaseSensitive(root, "cmd");
  const cJSON* sid = cJSON_GetObjectItemCaseSensitive(root, "streamId");
  if (cmd && cJSON_IsString(sid) && sid->valuestring) {
    const std::string id = sid->valuestring;
    if (cJSON_IsNumber(cmd) && cmd->valueint == 1) CloseMediaChannel(id, false);
    if (dataCb_) dataCb_(handle_, id.c_str(), ZELRTC_DATA_MEDIA_CONTROL, message, length, user_);
  }
  cJSON_Delete(root);
}

void RtcConnection::ResetStreamHealth() {
  for (auto& e : channels_) e.second->ResetDemuxerTiming();
}

void RtcConnection::UpdateRTT(unsigned int average, unsigned int sample) {
  for (auto& e : channels_) e.second->UpdateRTT(average, sample);
}

// ---- queueing (host threads) ---------------------------------------------------------

int RtcConnection::SendData(const unsigned char* data, unsigned int length,
                            unsigned char messageType, const char* streamId,
                            std::shared_ptr<FillingBytes>* filling) {
  if (filling) filling->reset();
  const int st = sendState_.load();
  if (st) return st;
  const int ds = dataState_.load();
  if (ds) return ds;
  // Larger than any peer takes in one message: refused once, here.
  if (length > DataPack::kMaxMessage) {
    dbg_printf(DBG_LV_ERROR, "RtcConnection: [%u] Data message of %u bytes refused (limit %u)",
               id_, length, DataPack::kMaxMessage);
    return -1;
  }
  std::lock_guard<std::mutex> g(putLock_);
  if (filling && data && length >= kFillingMinimum) {
    int r = -1;
    // Room for the datagram headers only where the reliable P2P sender
    // takes the message (other legs need the plain bytes).
    const unsigned room = messageType == 0 ? reliableRoom_.load() : 0;
    *filling = ring_.PutFilling(length, streamId, RingBuffer::kKindData, messageType, r, room,
                                room ? unsigned(kSegmentPayload) : 0);
    if (r != -1) return r == 1 ? 16 : r;
  }
  const int r = ring_.Put(data, length, streamId, RingBuffer::kKindData, messageType, 0, 0, 0,
                          nullptr);
  return r == 1 ? 16 : r;
}

int RtcConnection::SendNow(const unsigned char* data, unsigned int length,
                           unsigned char messageType, const char* streamId) {
  if (!data || !length || length > kDirectSendMax) return kNotTaken;
  // Held while the message goes out: a writer queueing behind it puts its
  // entry in after this one left, so the order on the wire is kept.
  std::lock_guard<std::mutex> g(putLock_);
  if (stopped_ || !connectedReported_ || flushing_ || sendState_.load() || dataState_.load() ||
      ZelrtcFsm::InOrEntering(&fsm_, &ShutdownState))
    return kNotTaken;
  if (!held_.empty() || !priority_.empty() || ring_.IsReadPending()) return kNotTaken;
  RelayConnection* relay = nullptr;
  const Leg leg = LegFor(RingBuffer::kKindData, messageType, &relay);
  if (leg == kLegP2P) {
    if (!p2p_->ActiveTransport() || !p2p_->IsDataPackerFinished()) return kNotTaken;
    return p2p_->SendRawData(RingBuffer::kKindData, data, length, 0, 0, 0, std::string()) == 0
               ? 0
               : kNotTaken;
  }
  // Over the relay only while it forwards at once: logged in, the peer
  // present there, room in its send queue (a partial frame never starts
  // here).
  if (leg != kLegRelay || !relay || !relay->IsReady() || !peerOnline_) return kNotTaken;
  if (p2p_ && p2p_->IsDataHandingOver()) return kNotTaken;
  if (relay->IsSendBufferFull(length)) return kNotTaken;
  const int r = relay->SendData(RingBuffer::kKindData, GetRelayPeerId(), data, length, 0, 0, 0,
                                std::string(), streamId ? streamId : "", messageType);
  return r == 0 ? 0 : kNotTaken;
}

int RtcConnection::SendMediaPacket(const char* streamId, const unsigned char* packet,
                                   unsigned int length, unsigned short headerLength,
                                   unsigned short trailerLength, int frameType,
                                   unsigned int timestamp) {
  if (frameType < 0 || frameType > 4) return -1;
  const int st = sendState_.load();
  if (st) {
    if (st == 16) fullCount_.fetch_add(1);
    return st;
  }
  std::lock_guard<std::mutex> g(putLock_);
  const int r = ring_.Put(packet, length, nullptr, frameType, 0, headerLength, trailerLength,
                          timestamp, streamId);
  if (r == 1) {
    fullCount_.fetch_add(1);
    return 16;
  }
  fullCount_ = 0;
  return r;
}

int RtcConnection::SendMediaPacket(const char* streamId, const unsigned char* payload,
                                   unsigned int payloadLength, const unsigned char* header,
                                   unsigned short headerLength, const unsigned char* trailer,
                                   unsigned short trailerLength, int frameType,
                                   unsigned int timestamp) {
  if (frameType < 0 || frameType > 4) return -1;
  const int st = sendState_.load();
  if (st) {
    if (st == 16) fullCount_.fetch_add(1);
    return st;
  }
  std::lock_guard<std::mutex> g(putLock_);
  const int r = ring_.PutEx(payload, payloadLength, nullptr, frameType, 0, header, headerLength,
                            trailer, trailerLength, timestamp, streamId);
  if (r == 1) {
    fullCount_.fetch_add(1);
    return 16;
  }
  fullCount_ = 0;
  return r;
}

int RtcConnection::IsBufferFull() {
  const int st = sendState_.load();
  if (st) return st;
  return ring_.IsFull(1) ? 16 : 0;
}

// ---- the sending step (engine thread) --------------------------------------------------

RtcConnection::Leg RtcConnection::LegFor(int kind, unsigned char messageType,
                                         RelayConnection** relayOut) {
  RelayConnection* relay = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
  *relayOut = relay;
  if (IsUsingP2P()) {
    if (networkMode_ == 1 || IsMediaFrame(kind) || messageType == 0) return p2p_ ? kLegP2P : kLegNone;
    if (relay) return kLegRelay;
    return p2p_ ? kLegP2P : kLegNone;
  }
  if (networkMode_ == 1) return kLegNone;
  if (messageType == 0 && preferredRelay_ && preferredRelay_->IsReady() &&
      !preferredRelay_->IsBGP()) {
    *relayOut = preferredRelay_;
    return kLegRelay;
  }
  return relay ? kLegRelay : kLegNone;
}

int RtcConnection::SendItem(HeldItem& item) {
  RelayConnection* relay = nullptr;
  const Leg leg = LegFor(item.kind, item.messageType, &relay);
  if (item.filling) {
    // The reliable sender follows the host's copy; any other way needs the
    // whole message (the host wakes the engine once it is in).
    if (leg == kLegP2P && p2p_->TakesFillingData()) {
      const int r = p2p_->SendFillingData(item.filling);
      return r == 16 ? 16 : (r == 0 ? 0 : -1);
    }
    if (!item.filling->Complete()) return 16;
    item.filling->Compact();
    item.bytes.swap(item.filling->store);
    item.filling.reset();
  }
  if (leg == kLegP2P) {
    if (!p2p_->ActiveTransport()) return -1;
    // Reliable data takes the item's bytes over instead of copying them.
    const int r =
        p2p_->SendData(item.kind, item.bytes, item.a, item.b, item.timestamp, item.mediaStreamId);
    return r == 16 ? 16 : (r == 0 ? 0 : -1);
  }
  if (leg == kLegRelay && relay) {
    // The relay forwards only to a peer that is logged in there: a data
    // message sent before the relay said the peer is present (the called
    // side may log in a moment after the caller's login succeeded) would be
    // dropped on the way. It waits here until the relay's heartbeat answer
    // says so, for at most kPresenceWaitMs; media frames go at once.
    const bool isData = !IsMediaFrame(item.kind) || item.kind == 0;
    if (isData && !peerOnline_) {
      const uint64_t now = tmr_jiffies();
      if (!presenceWaitSince_) presenceWaitSince_ = now;
      if (now - presenceWaitSince_ < kPresenceWaitMs) return 16;
    }
    // A P2P message still being handed to the relay goes first: data
    // behind it keeps its place.
    if (isData && p2p_ && p2p_->IsDataHandingOver()) return 16;
    const int r = relay->SendData(item.kind, GetRelayPeerId(), item.bytes.data(),
                                  unsigned(item.bytes.size()), item.a, item.b, item.timestamp,
                                  item.mediaStreamId, item.dataStreamId, item.messageType);
    if (r == 16) return 16;
    return r == 0 ? 0 : -1;
  }
  return -1;
}

void RtcConnection::FlushHeld() {
  while (!priority_.empty()) {
    if (SendItem(priority_.front()) != 0) break;
    priority_.pop_front();
    prioritySlots_.fetch_sub(1);
  }
  while (!held_.empty()) {
    if (SendItem(held_.front()) != 0) break;
    held_.pop_front();
  }
  dataState_ = held_.size() >= kHeldLimit ? 16 : 0;
}

void RtcConnection::OnReliableIdle() {
  if (flushing_ || !connectedReported_) return;
  flushing_ = true;
  FlushHeld();
  if (held_.empty()) SendingStep();
  flushing_ = false;
}

void RtcConnection::GiveBackSendBuffer(std::vector<unsigned char>& bytes) {
  ring_.GiveBack(bytes);
  spareSince_ = tmr_jiffies();
}

void RtcConnection::OnReliableLost(uint32_t message, unsigned length) {
  dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Reliable message %u (%u bytes) lost", id_,
             message, length);
  NotifyEvent(ZELRTC_EVENT_DATA_LOST, int(length), nullptr, 0);
}

int RtcConnection::SendingStep() {
  if (p2p_) p2p_->CheckRetransmit();
  FlushHeld();
  const unsigned pending = ring_.GetPendingLength();
  int state = 0;
  // A channel whose pacer queue is full holds the host's frames back in the
  // ring (the host sees 16 and slows down) until the pacer drained it.
  if (Config::Instance().EnableRtpPacer())
    for (auto& e : channels_)
      if (e.second->IsPacerRunning() && e.second->PacerQueueFull()) {
        state = 16;
        break;
      }
  RelayConnection* relay = nullptr;
  if (!state && !IsUsingP2P()) {
    relay = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
    if (relay && relay->IsUsingTCP() && relay->IsSendBufferFull(pending)) state = 16;
  }
  sendState_ = state;
  if (state) {
    MaybeChangeUdpTransport();
    return state;
  }
  if (pending == 0) return 0;
  // Take nothing out while no leg could carry it.
  const bool p2pUp = IsUsingP2P() && p2p_ && p2p_->ActiveTransport();
  const bool relayUp = networkMode_ != 1 && relay && relay->IsReady();
  if (!p2pUp && !relayUp && !(IsUsingP2P() && networkMode_ != 1 &&
                              (activeRelay_ || SetActiveRelayConnection())))
    return 0;
  struct mbuf* mb = nullptr;
  HeldItem item;
  std::string media, data;
  // The entry's bytes are taken over, not copied: a reliable message then
  // goes from the queue to the sender without a copy of its own.
  ring_.Take(&mb, item.kind, item.messageType, item.a, item.b, item.timestamp, media, data,
             &item.bytes, &item.filling);
  if (!mb) return 0;
  tookItem_ = true;
  item.mediaStreamId = media;
  item.dataStreamId = data;
  const bool isData = !IsMediaFrame(item.kind) || item.kind == 0;
  if (isData && !held_.empty()) {
    held_.push_back(std::move(item));
  } else {
    const int r = SendItem(item);
    if (r != 0) {
      if (isData) {
        held_.push_back(std::move(item));
      } else {
        dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] Media frame of %u bytes found no leg", id_,
                   unsigned(item.bytes.size()));
      }
    }
  }
  dataState_ = held_.size() >= kHeldLimit ? 16 : 0;
  return 0;
}

void RtcConnection::IdleRelease(uint64_t now) {
  // The ring's memory is kept (the queue writers run without the engine's
  // knowledge); only the idle time is followed.
  if (ring_.IsReadPending() || ring_.GetPendingLength()) {
    idleSince_ = 0;
  } else if (!idleSince_) {
    idleSince_ = now;
  }
  // A spare buffer of a large message is not kept for long once no message
  // follows.
  const uint64_t since = idleSince_ > spareSince_ ? idleSince_ : spareSince_;
  if (spareSince_ && idleSince_ && now - since > kSpareKeepMs) {
    ring_.DropSpare();
    spareSince_ = 0;
  }
}

void RtcConnection::PrioritySending(const unsigned char* data, unsigned int length,
                                    unsigned char messageType, const std::string& dataStreamId) {
  if (!data || !length) {
    prioritySlots_.fetch_sub(1);
    return;
  }
  HeldItem item;
  item.kind = 5;
  item.messageType = messageType;
  item.dataStreamId = dataStreamId;
  item.bytes.assign(data, data + length);
  if (priority_.empty() && SendItem(item) == 0) {
    prioritySlots_.fetch_sub(1);
    return;
  }
  // The slot taken by the host's call stays with the item until a leg took it.
  priority_.push_back(std::move(item));
}

// ---- RTP -----------------------------------------------------------------------------

void RtcConnection::RtpPacket(const std::string& stream, const unsigned char* packet, int length,
                              uint32_t timestamp, int retransmission, bool parameterSet) {
  const char* streamId = stream.c_str();
  if (!packet || length <= 0) return;
  if (parameterSet && Config::Instance().EnableVideoEncryption() && peerEncryption_ &&
      length > 12) {
    std::vector<unsigned char> copy(packet, packet + length);
    if (PayloadEncrypt(copy.data(), unsigned(length), payloadKey_)) {
      SendRtpPacket(streamId, copy.data(), length, timestamp, retransmission, true);
      return;
    }
  }
  SendRtpPacket(streamId, packet, length, timestamp, retransmission, false);
}

void RtcConnection::SendRtpPacket(const char* streamId, const unsigned char* packet, int length,
                                  unsigned int, int retransmission, bool encrypted) {
  if (IsUsingP2P() && p2p_ && (!retransmission || !Config::Instance().EnableRetransmitByTCP())) {
    p2p_->SendRtpPacket(streamId, packet, length, retransmission, encrypted);
    return;
  }
  RelayConnection* r = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
  if (!r) {
    dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] The relay server is not ready", id_);
    return;
  }
  r->SendRtpPacket(streamId, packet, length, retransmission, encrypted);
}

void RtcConnection::RtpFeedback(int type, const std::string& stream, const unsigned char* data,
                                int length, int extra) {
  const char* streamId = stream.c_str();
  const Config& c = Config::Instance();
  if (IsUsingP2P() && p2p_ &&
      ((type == 0 && !c.EnableNackByTCP()) || (type == 1 && !c.EnableAckByTCP()))) {
    p2p_->SendRtpFeedback(type, streamId, data, length, extra);
    return;
  }
  RelayConnection* r = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
  if (r) r->SendRtpFeedback(type, streamId, data, length, extra);
}

// ---- receiving -----------------------------------------------------------------------

void RtcConnection::NotifyReceiveData(const unsigned char* data, unsigned int length, int type,
                                      const char* streamId) {
  if (dataCb_) dataCb_(handle_, streamId, type, data, length, user_);
}

void RtcConnection::FeedbackConnectionState() {
  char buf[1024] = {0};
  const int p2p = IsUsingP2P() ? 1 : 0;
  const int local = Config::Instance().GetNatType();
  const int remote = peerNat_.load();
  RelayConnection* r = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
  if (r) {
    snprintf(buf, sizeof buf,
             "{\"P2P\":%d, \"rs_host\":\"%s:%u\", \"rs_network\":%d, \"rs_protocol\":\"%s\", "
             "\"local_nat\":%d, \"remote_nat\":%d}",
             p2p, r->GetIp().c_str(), unsigned(r->GetPortNumber()), r->GetNetwork(),
             r->LastMediaPath() == 2 ? "UDP" : "TCP", local, remote);
  } else {
    snprintf(buf, sizeof buf, "{\"P2P\":%d, \"local_nat\":%d, \"remote_nat\":%d}", p2p, local,
             remote);
  }
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] RTC connection state: %s", id_, buf);
  if (lastStateText_ == buf) return;
  lastStateText_ = buf;
  NotifyEvent(ZELRTC_EVENT_STATE, 0, reinterpret_cast<const unsigned char*>(buf),
              unsigned(strlen(buf)));
}

void RtcConnection::FeedbackQoS() {
  for (auto& e : channels_)
    if (e.second->IsPushingStream() && dataCb_)
      dataCb_(handle_, e.first.c_str(), ZELRTC_DATA_QOS,
              reinterpret_cast<const unsigned char*>(&e.second->GetQoS()), sizeof(StreamQoS),
              user_);
}

void RtcConnection::PutRtpCache(const std::string& streamId, const unsigned char* packet,
                                unsigned int length, unsigned char retransmit) {
  if (!length || !packet) return;
  // Stream ids come from the wire: only so many are kept apart.
  if (!rtpCache_.count(streamId) && rtpCache_.size() >= kMaxRtpCacheStreams) {
    if (rtpCacheRefused_++ == 0)
      dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] RTP cache holds %u streams, %s refused",
                 id_, unsigned(kMaxRtpCacheStreams), streamId.c_str());
    return;
  }
  std::list<RtpCache>& l = rtpCache_[streamId];
  if (l.size() > Config::Instance().GetRtpPreCacheMaxSize()) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] RTP cache full! streamId: %s", id_,
               streamId.c_str());
    return;
  }
  RtpCache e;
  e.packet.assign(packet, packet + length);
  e.retransmit = retransmit;
  e.timestamp = l.empty() ? tmr_jiffies() : 0;
  l.push_back(std::move(e));
}

size_t RtcConnection::RtpCacheLength(const std::string& streamId) const {
  auto it = rtpCache_.find(streamId);
  return it == rtpCache_.end() ? 0 : it->second.size();
}

void RtcConnection::GetRtpCache(const std::string& streamId, unsigned int ssrc, RtpFeed* feed) {
  if (rtpCache_.empty()) return;
  auto it = rtpCache_.find(streamId);
  if (it == rtpCache_.end()) return;
  std::list<RtpCache> l;
  l.swap(it->second);
  rtpCache_.erase(it);
  for (RtpCache& e : l) {
    if (e.packet.size() >= 12 && get32(e.packet.data() + 8) == ssrc)
      feed->HandleRtpPacket(streamId, e.packet.data(), unsigned(e.packet.size()), e.retransmit, 1);
  }
}

void RtcConnection::CleanExpiredRtpCache(unsigned long long now) {
  for (auto it = rtpCache_.begin(); it != rtpCache_.end();) {
    if (!it->second.empty() && now - it->second.front().timestamp > 30000)
      it = rtpCache_.erase(it);
    else
      ++it;
  }
}

void RtcConnection::ReportStatistics(RtpStream* ch) {
  std::string text;
  if (ch->StatLossRate(text) != 0 || text.empty()) return;
  dbg_printf(DBG_LV_DEBUG, "RtcConnection: [%u] streamId: %s, %s", id_, ch->StreamId().c_str(),
             text.c_str());
  if (IsUsingP2P() && p2p_) {
    p2p_->SendRtpReport(ch->StreamId().c_str(), text);
  } else if (!IsUsingP2P()) {
    RelayConnection* r = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
    if (r) r->SendRtpReport(ch->StreamId().c_str(), text);
  }
  ch->ResetDemuxerStat();
  if (dataCb_)
    dataCb_(handle_, ch->StreamId().c_str(), ZELRTC_DATA_STATISTICS,
            reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), user_);
}

void RtcConnection::SecondTick(uint64_t now) {
  const Config& c = Config::Instance();
  if (c.EnableStatRtpLossrate() && now - lastStatistics_ > c.GetRtpFeedbackInterval()) {
    for (auto& e : channels_) ReportStatistics(e.second);
    lastStatistics_ = now;
  }
  if (!rtpCache_.empty()) {
    bool pulling = false;
    for (auto& e : channels_) pulling = pulling || e.second->IsPullingStream();
    if (!pulling) CleanExpiredRtpCache(now);
  }
}

}  // namespace zelrtc
