#include "zelrtc_datapack.h"

#include <cstdlib>
#include <cstring>

#include "dbg.h"
#include "tmr.h"

namespace zelrtc {

namespace {
inline void put16(unsigned char* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
inline void put32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
inline uint16_t get16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
}  // namespace

// ---- sender ---------------------------------------------------------------

DataPack::DataPack(ReliableHost* host, uint32_t bufferSize) : host_(host), bufferSize_(bufferSize) {}

DataPack::~DataPack() { free(buffer_); }

int DataPack::Input(const unsigned char* data, unsigned length, ReliableLink* transport) {
  if (!data || length == 0) return -1;
  const unsigned id = host_->ReliableConnId();
  if (!buffer_) {
    if (bufferSize_ == 0) {
      dbg_printf(DBG_LV_DEBUG, "P2P_PACK: [%u] Not enough space for %u bytes", id, length);
      return 16;
    }
    dbg_printf(DBG_LV_INFO, "P2P_PACK: [%u] Create buffer(%d) for UDP pack", id, int(bufferSize_));
    buffer_ = static_cast<unsigned char*>(malloc(bufferSize_));
    if (!buffer_) {
      dbg_printf(DBG_LV_ERROR, "P2P_PACK: [%u] Out of memory!", id);
      return 16;
    }
  }
  const uint64_t k = (uint64_t(length) + kSegmentPayload - 1) / kSegmentPayload;
  if (!pending_.empty() || uint64_t(bufferSize_) < k * kSegmentRecord || k > 0xffff) {
    dbg_printf(DBG_LV_DEBUG, "P2P_PACK: [%u] Not enough space for %u bytes", id, length);
    return 16;
  }
  order_.clear();
  unsigned q = 0;
  for (uint64_t i = 0; i < k; ++i) {
    const unsigned off = unsigned(i * kSegmentPayload);
    const unsigned n = length - off < kSegmentPayload ? length - off : kSegmentPayload;
    unsigned char* r = buffer_ + q;
    memset(r, 0, 8);
    unsigned char* s = r + 8;
    uint8_t kind = 8;
    if (k == 1)
      kind = 13;
    else if (i == 0)
      kind = 12;
    else if (i + 1 == k)
      kind = 15;
    s[0] = kind;
    put16(s + 1, uint16_t(n));
    put32(s + 3, off);
    put16(s + 7, uint16_t(k));
    put32(s + 9, length);
    put32(s + 13, messageSeq_);
    put16(s + 17, segmentSeq_);
    memcpy(s + kSegmentHeader, data + off, n);
    Entry e;
    e.position = q;
    e.length = kSegmentHeader + n;
    if (pending_.emplace(segmentSeq_, e).second) order_.push_back(segmentSeq_);
    ++segmentSeq_;
    q += e.length + 8;
  }
  ++messageSeq_;
  Retransmit(transport);
  return 0;
}

int DataPack::SendSegment(ReliableLink* t, Entry& e) {
  const uint64_t now = tmr_jiffies();
  unsigned char* r = buffer_ + e.position;
  for (int i = 0; i < 8; ++i) r[i] = uint8_t(now >> (56 - 8 * i));
  e.lastSend = now;
  e.sent = true;
  return t ? t->SendReliable(r + 8, e.length) : -1;
}

uint64_t DataPack::TimeoutFor(unsigned resends) const {
  const bool pnp = host_->ReliableIsPNP();
  const uint64_t base = (!pnp && rtt_ > 7) ? 3ull * rtt_ : 20ull;
  uint64_t t = base;
  for (unsigned i = 0; i < resends && t < kMaxTimeout; ++i) t *= 2;
  if (t > kMaxTimeout) t = kMaxTimeout;
  return t < base ? base : t;
}

bool DataPack::MaybeRetransmitImmediately(uint64_t elapsed) const {
  const bool pnp = host_->ReliableIsPNP();
  if (!pnp && rtt_ > 7) return elapsed > 3ull * rtt_;
  return elapsed > 20;
}

void DataPack::Retransmit(ReliableLink* transport) {
  if (pending_.empty() || !buffer_) return;
  const uint64_t now = tmr_jiffies();
  unsigned inflight = 0;
  for (uint16_t s : order_) {
    auto it = pending_.find(s);
    if (it != pending_.end() && it->second.sent) ++inflight;
  }
  bool giveUp = false;
  for (uint16_t s : order_) {
    auto it = pending_.find(s);
    if (it == pending_.end()) continue;
    Entry& e = it->second;
    if (!e.sent) {
      if (inflight >= kWindow) continue;
      SendSegment(transport, e);
      ++inflight;
      continue;
    }
    if (now - e.lastSend <= TimeoutFor(e.resends)) continue;
    if (e.resends >= kMaxResends) {
      giveUp = true;
      break;
    }
    ++e.resends;
    ++resends_;
    SendSegment(transport, e);
  }
  if (giveUp) GiveUp();
}

void DataPack::GiveUp() {
  const unsigned id = host_->ReliableConnId();
  const size_t n = pending_.size();
  TaskHandover();
  if (pending_.empty()) {
    dbg_printf(DBG_LV_WARNING,
               "P2P_PACK: [%u] Tunnel unresponsive, %u segments handed to the relay", id,
               unsigned(n));
    return;
  }
  ++lost_;
  dbg_printf(DBG_LV_ERROR, "P2P_PACK: [%u] Message lost after %u resends (%u segments, no relay)",
             id, kMaxResends, unsigned(pending_.size()));
  pending_.clear();
  order_.clear();
}

void DataPack::Feedback(const unsigned char* ack, unsigned length) {
  if (!ack || length < kSegmentHeader) return;
  if (ack[1] == 0 && ack[2] == 0) {
    Remove(get16(ack + 17));
    return;
  }
  for (unsigned off = kSegmentHeader; off + 6 <= length; off += 6) {
    const uint16_t base = get16(ack + off);
    const uint32_t bits = get32(ack + off + 2);
    Remove(base);
    for (unsigned i = 0; i < 32; ++i)
      if (bits & (1u << i)) Remove(uint16_t(base + 1 + i));
  }
}

void DataPack::Remove(uint16_t segment) {
  if (pending_.erase(segment) && pending_.empty()) order_.clear();
}

void DataPack::UpdateRTT(uint32_t average) {
  if (average < 50) rtt_ = average;
}

void DataPack::TaskHandover() {
  if (pending_.empty() || !buffer_) return;
  std::vector<uint16_t> order = order_;
  for (uint16_t s : order) {
    auto it = pending_.find(s);
    if (it == pending_.end()) continue;
    if (!host_->ReliableHandOver(buffer_ + it->second.position + 8, it->second.length)) return;
    pending_.erase(it);
  }
  order_.clear();
}

// ---- receiver -------------------------------------------------------------

DataUnPack::DataUnPack(ReliableHost* host) : host_(host) {}

DataUnPack::~DataUnPack() { ClearBuffer(); }

void DataUnPack::ClearBuffer() {
  capacity_ = 0;
  expected_ = 0;
  received_.clear();
  pieces_.clear();
  shaped_ = false;
  free(buffer_);
  buffer_ = nullptr;
}

unsigned char* DataUnPack::AllocBuffer(uint32_t size) {
  if (size <= capacity_) return buffer_;
  unsigned char* b = static_cast<unsigned char*>(realloc(buffer_, size));
  if (!b) return nullptr;
  memset(b + capacity_, 0, size - capacity_);
  buffer_ = b;
  capacity_ = size;
  return buffer_;
}

void DataUnPack::SingleAck(uint32_t message, uint16_t segment, ReliableLink* transport) {
  if (!transport) return;
  unsigned char a[kSegmentHeader] = {0};
  a[0] = 23;
  put32(a + 13, message);
  put16(a + 17, segment);
  transport->SendReliable(a, sizeof a);
}

int DataUnPack::Input(const unsigned char* seg, unsigned length, ReliableLink* transport) {
  const unsigned id = host_->ReliableConnId();
  if (!seg || length < kSegmentHeader) {
    ++refused_;
    return -1;
  }
  const uint16_t L = get16(seg + 1);
  const uint32_t O = get32(seg + 3);
  const uint16_t K = get16(seg + 7);
  const uint32_t T = get32(seg + 9);
  const uint32_t M = get32(seg + 13);
  const uint16_t S = get16(seg + 17);
  if (length != unsigned(L) + kSegmentHeader) {
    dbg_printf(DBG_LV_DEBUG, "P2P_UNPACK: [%u] Message header error", id);
    ++refused_;
    return -1;
  }
  if (M != expected_) {
    dbg_printf(DBG_LV_DEBUG, "P2P_UNPACK: [%u] Message index error", id);
    SingleAck(M, S, transport);
    return -1;
  }
  if (T == 0 || L == 0 || L > kSegmentPayload) {
    ++refused_;
    return -1;
  }
  if (T > kMaxMessage) {
    dbg_printf(DBG_LV_WARNING, "P2P_UNPACK: [%u] Message of %u bytes refused (limit %u)", id, T,
               kMaxMessage);
    ++refused_;
    return -1;
  }
  const uint64_t pieces = (uint64_t(T) + kSegmentPayload - 1) / kSegmentPayload;
  if (uint64_t(O) + L > T) {
    dbg_printf(DBG_LV_DEBUG, "P2P_UNPACK: [%u] Data filling failed", id);
    ++refused_;
    MakeACK(M, transport);
    return 0;
  }
  const uint32_t want = T - O < kSegmentPayload ? T - O : kSegmentPayload;
  if (K != pieces || O % kSegmentPayload != 0 || L != want) {
    dbg_printf(DBG_LV_WARNING, "P2P_UNPACK: [%u] Segment does not fit its message, dropped", id);
    ++refused_;
    return -1;
  }
  const uint16_t index = uint16_t(O / kSegmentPayload);
  const uint16_t first = uint16_t(S - index);
  if (!shaped_) {
    if (!AllocBuffer(T)) {
      dbg_printf(DBG_LV_ERROR, "P2P_UNPACK: [%u] Not enough memory", id);
      return -1;
    }
    shaped_ = true;
    count_ = K;
    total_ = T;
    firstSegment_ = first;
  } else if (count_ != K || total_ != T || firstSegment_ != first) {
    dbg_printf(DBG_LV_WARNING, "P2P_UNPACK: [%u] Segment disagrees with its message, dropped", id);
    ++refused_;
    return -1;
  }
  if (pieces_.count(index)) {
    dbg_printf(DBG_LV_DEBUG, "P2P_UNPACK: [%u] Duplicate data packets", id);
    MakeACK(M, transport);
    return 0;
  }
  memcpy(buffer_ + O, seg + kSegmentHeader, L);
  received_.insert(S);
  pieces_.insert(index);
  MakeACK(M, transport);
  if (pieces_.size() == count_) {
    const uint32_t total = total_;
    expected_ = M + 1;
    received_.clear();
    pieces_.clear();
    shaped_ = false;
    host_->ReliableDeliver(buffer_, total);
  }
  return 0;
}

void DataUnPack::MakeACK(uint32_t message, ReliableLink* transport) {
  if (received_.empty() || !transport) return;
  std::vector<unsigned char> p(kSegmentHeader + 64, 0);
  unsigned pos = kSegmentHeader;
  auto finish = [&](unsigned end) {
    const unsigned area = end - kSegmentHeader;
    p[0] = 23;
    put16(&p[1], uint16_t(area));
    put32(&p[3], 0);
    put16(&p[7], 1);
    put32(&p[9], area);
    put32(&p[13], message);
    put16(&p[17], 0);
    transport->SendReliable(p.data(), end);
  };
  auto it = received_.begin();
  uint16_t base = *it;
  uint32_t bitmap = 0;
  for (++it; it != received_.end(); ++it) {
    const uint16_t s = *it;
    const uint16_t d = uint16_t(s - base);
    if (d <= 32) {
      bitmap |= 1u << (d - 1);
      continue;
    }
    if (pos + 6 > p.size()) {
      if (p.size() + 64 > 1024) {
        finish(pos);
        return;
      }
      p.resize(p.size() + 64, 0);
    }
    put16(&p[pos], base);
    put32(&p[pos + 2], bitmap);
    pos += 6;
    base = s;
    bitmap = 0;
  }
  if (pos + 6 > p.size()) p.resize(p.size() + 64, 0);
  put16(&p[pos], base);
  put32(&p[pos + 2], bitmap);
  pos += 6;
  finish(pos);
}

}  // namespace zelrtc
