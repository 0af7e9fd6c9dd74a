#include "zelrtc_datapack.h"

#include <cstdlib>
#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "tmr.h"
#include "zelrtc_number_text.h"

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

namespace {
// Wrap-safe order of 32-bit counters.
inline bool after_or_at(uint32_t a, uint32_t b) { return int32_t(a - b) >= 0; }
}  // namespace

DataPack::DataPack(ReliableHost* host, uint32_t bufferSize)
    : host_(host), scratch_(kSegmentHeader + kSegmentPayload), bufferSize_(bufferSize) {}

DataPack::~DataPack() { ReturnLent(); }

void DataPack::ReturnLent() {
  if (!lent_) return;
  lent_ = false;
  host_->ReliableFlushLent();
}

int DataPack::Check(unsigned length) const {
  if (length == 0) return -1;
  const unsigned id = host_->ReliableConnId();
  if (length > kMaxMessage) {
    dbg_printf(DBG_LV_WARNING, "P2P_PACK: [%u] Message of %u bytes refused (limit %u)", id, length,
               kMaxMessage);
    return -1;
  }
  if (busy_) {
    dbg_printf(DBG_LV_DEBUG, "P2P_PACK: [%u] Not enough space for %u bytes", id, length);
    return 16;
  }
  if (data_.capacity() == 0)
    dbg_printf(DBG_LV_INFO, "P2P_PACK: [%u] Create buffer(%d) for UDP pack", id, int(bufferSize_));
  return 0;
}

int DataPack::Input(const unsigned char* data, unsigned length, ReliableLink* transport) {
  if (!data) return -1;
  const int r = Check(length);
  if (r != 0) return r;
  data_.assign(data, data + length);
  filling_.reset();
  Plain(data_.data());
  Start(length, transport);
  return 0;
}

int DataPack::Input(std::vector<unsigned char>& bytes, ReliableLink* transport) {
  if (bytes.size() > kMaxMessage) return Check(kMaxMessage + 1u);
  const int r = Check(unsigned(bytes.size()));
  if (r != 0) return r;
  data_.swap(bytes);
  std::vector<unsigned char>().swap(bytes);
  filling_.reset();
  Plain(data_.data());
  Start(uint32_t(data_.size()), transport);
  return 0;
}

int DataPack::Input(std::shared_ptr<FillingBytes>& bytes, ReliableLink* transport) {
  if (!bytes) return -1;
  const int r = Check(bytes->length);
  if (r != 0) return r;
  if (bytes->gap && bytes->piece != kSegmentPayload) return -1;  // not laid out for segments
  filling_ = std::move(bytes);
  base_ = filling_->base;
  gap_ = filling_->gap;
  stride_ = kSegmentPayload + gap_;
  room_ = gap_ ? filling_->base : nullptr;
  placedLink_ = nullptr;
  readyKnown_ = 0;
  Start(filling_->length, transport);
  return 0;
}

void DataPack::Plain(const unsigned char* bytes) {
  base_ = bytes;
  stride_ = kSegmentPayload;
  gap_ = 0;
  room_ = nullptr;
  placedLink_ = nullptr;
}

bool DataPack::PieceReady(uint32_t i) {
  if (!filling_) return true;
  const uint32_t off = i * kSegmentPayload;
  const uint32_t n = length_ - off < kSegmentPayload ? length_ - off : kSegmentPayload;
  // Where the piece ends in the store, from this sender's own copy of the
  // layout: the host's thread writes the filling's fields beside it while it
  // copies, and reading them for every piece took that memory from it each
  // time (as reading its count of bytes in did: that is read again only
  // once the count last read falls short).
  const uint32_t end = uint32_t(Payload(i) - base_) + n;
  if (readyKnown_ >= end) return true;
  readyKnown_ = filling_->Ready();
  // Not in yet: the host wakes the engine with its next piece.
  return readyKnown_ >= end || filling_->Wait(end);
}

void DataPack::Start(uint32_t length, ReliableLink* transport) {
  const uint32_t k = uint32_t((uint64_t(length) + kSegmentPayload - 1) / kSegmentPayload);
  pieces_.assign(k, Piece());
  order_.clear();
  orderHead_ = 0;
  busy_ = true;
  handingOver_ = false;
  length_ = length;
  count_ = k;
  if (k > kBulkSegments) bulk_.Take();
  acked_ = 0;
  nextNew_ = 0;
  inflight_ = 0;
  timeouts_ = 0;
  oldOutstanding_ = 0;
  anyAcked_ = false;
  firstSegment_ = segmentSeq_;
  segmentSeq_ = uint16_t(segmentSeq_ + k);
  ++messageSeq_;
  roundEnd_ = sendNo_;
  roundSent_ = roundLost_ = 0;
  lastProgress_ = tmr_jiffies();
  probes_ = 0;
  Retransmit(transport);
}

int ReliableLink::SendSegment(const unsigned char* header, unsigned headerLength,
                              const unsigned char* payload, unsigned payloadLength) {
  std::vector<unsigned char> joined(header, header + headerLength);
  joined.insert(joined.end(), payload, payload + payloadLength);
  return SendReliable(joined.data(), unsigned(joined.size()));
}

unsigned DataPack::BuildSegment(uint32_t i) {
  const unsigned n = SegmentHeader(i, scratch_.data());
  memcpy(scratch_.data() + kSegmentHeader, Payload(i), n);
  return kSegmentHeader + n;
}

unsigned DataPack::SegmentHeader(uint32_t i, unsigned char* s) const {
  const uint32_t off = i * kSegmentPayload;
  const unsigned n = length_ - off < kSegmentPayload ? length_ - off : kSegmentPayload;
  uint8_t kind = 8;
  if (count_ == 1)
    kind = 13;
  else if (i == 0)
    kind = 12;
  else if (i + 1 == count_)
    kind = 15;
  s[0] = kind;
  put16(s + 1, uint16_t(n));
  put32(s + 3, off);
  put16(s + 7, uint16_t(count_));
  put32(s + 9, length_);
  put32(s + 13, messageSeq_ - 1);
  put16(s + 17, uint16_t(firstSegment_ + i));
  return n;
}

int DataPack::SendPiece(ReliableLink* t, uint32_t i, bool resend, uint64_t now) {
  if (!t) return -1;
  // Header and payload go to the link as two pieces: the payload is read
  // from the message where it lies, not copied into a segment first (nor
  // into the link's queue: it is lent until the message is let go).
  unsigned char header[kSegmentHeader];
  const unsigned n = SegmentHeader(i, header);
  bool placed = false;
  int r = 0;
  if (room_) {
    // Headers written in place replace those of an earlier send of the same
    // piece: one still queued through another link (another session item)
    // leaves first.
    if (placedLink_ != t && placedLink_) ReturnLent();
    placedLink_ = t;
    r = t->SendSegmentInPlace(header, kSegmentHeader, room_ + size_t(i) * stride_, gap_, n,
                              placed);
  }
  if (!placed) r = t->SendSegmentLent(header, kSegmentHeader, Payload(i), n);
  lent_ = true;
  if (r != 0 && !resend) return r;  // a new piece waits for the next pass
  Piece& p = pieces_[i];
  if (resend && oldOutstanding_ && !after_or_at(p.sendNo, rtoSendNo_)) --oldOutstanding_;
  p.lastSend = now;
  p.sendNo = sendNo_++;
  if (!resend) p.firstSendNo = p.sendNo;
  if (resend) {
    p.resent = 1;
    ++resends_;
  } else {
    p.state = 1;
    ++inflight_;
  }
  ++roundSent_;
  order_.push_back(Sent{p.sendNo, i});
  return 0;
}

uint64_t DataPack::TimeoutFor(unsigned n) const {
  uint64_t base;
  if (rto_) {
    base = rto_;
  } else {
    const bool pnp = host_->ReliableIsPNP();
    base = (!pnp && rtt_ > 7) ? 3ull * rtt_ : kMinTimeout;
  }
  if (base > kMaxTimeout) base = kMaxTimeout;
  uint64_t t = base;
  for (unsigned i = 0; i < n && t < kMaxTimeout; ++i) t *= 2;
  return t > kMaxTimeout ? kMaxTimeout : t;
}

bool DataPack::MaybeRetransmitImmediately(uint64_t elapsed) const {
  return elapsed > TimeoutFor(timeouts_);
}

void DataPack::Retransmit(ReliableLink* transport) {
  if (!busy_ || !transport) return;
  if (handingOver_) {
    // The relay carries the rest of the message; the tunnel sends nothing.
    ContinueHandover();
    return;
  }
  uint64_t now = tmr_jiffies();
  // The clock is read again every kClockEvery sends of the pass, not for
  // each one (a read cost about a tenth of a segment's send).
  unsigned sinceClock = 0;
  auto sendTime = [&]() {
    if (++sinceClock >= kClockEvery) {
      now = tmr_jiffies();
      sinceClock = 0;
    }
    return now;
  };
  // Oldest sends first: lost ones (later sends acknowledged) go again at
  // once, the oldest one after the time-out; sends are in time order, so
  // the first one that is neither ends the pass.
  unsigned budget = 4096;
  while (orderHead_ < order_.size() && budget) {
    const Sent s = order_[orderHead_];
    Piece& p = pieces_[s.index];
    if (p.state != 1 || p.sendNo != s.sendNo) {
      ++orderHead_;
      continue;
    }
    const bool lost = anyAcked_ && after_or_at(highestAcked_, s.sendNo + kDupThreshold);
    if (lost) {
      ++orderHead_;
      ++roundLost_;
      SendPiece(transport, s.index, true, sendTime());
      --budget;
      continue;
    }
    // Time-outs in a row are counted from the previous one, not from each
    // segment's own send: one silent round trip is one time-out.
    const uint64_t since = p.lastSend > lastTimeout_ ? p.lastSend : lastTimeout_;
    if (!MaybeRetransmitImmediately(now - since)) break;
    if (timeouts_ >= kMaxResends) {
      GiveUp();
      return;
    }
    ++timeouts_;
    lastTimeout_ = now;
    lastProgress_ = now;  // the time-out probes; the next probe waits again
    ssthresh_ = cwnd_ / 2 < kMinWindow ? kMinWindow : cwnd_ / 2;
    cwnd_ = ssthresh_;
    // What is on the wire is presumed lost for the window: new segments go
    // out, and their acknowledgements tell which of the old ones are lost
    // (a spurious time-out costs no resends). Without new data the oldest
    // few are probed at once.
    rtoSendNo_ = sendNo_;
    oldOutstanding_ = inflight_;
    const unsigned probes = nextNew_ < count_ ? 1 : kTailProbes;
    const size_t end = order_.size();  // the probes themselves are not probed again
    for (unsigned k = 0; k < probes && orderHead_ < end; ++orderHead_) {
      const Sent o = order_[orderHead_];
      Piece& q = pieces_[o.index];
      if (q.state != 1 || q.sendNo != o.sendNo) continue;
      SendPiece(transport, o.index, true, sendTime());
      ++k;
    }
    roundEnd_ = sendNo_;
    roundSent_ = roundLost_ = 0;
    break;
  }
  // Everything is sent and the acknowledgements stopped: the tail may be
  // lost. Probe it instead of waiting for the time-out.
  if (nextNew_ == count_ && inflight_ > oldOutstanding_ && probes_ < kMaxProbes &&
      srtt_ >= 0 && now - lastProgress_ >= ProbeDelay()) {
    ++probes_;
    ++probesSent_;
    lastProgress_ = now;
    const size_t end = order_.size();
    unsigned k = 0;
    for (size_t at = orderHead_; at < end && k < kTailProbes; ++at) {
      const Sent o = order_[at];
      const Piece& q = pieces_[o.index];
      if (q.state != 1 || q.sendNo != o.sendNo) continue;
      SendPiece(transport, o.index, true, sendTime());
      ++k;
    }
  }
  if (orderHead_ > 4096 && orderHead_ * 2 > order_.size()) {
    order_.erase(order_.begin(), order_.begin() + long(orderHead_));
    orderHead_ = 0;
  }
  while (budget && nextNew_ < count_ && double(inflight_ - oldOutstanding_) < cwnd_) {
    if (room_ && nextNew_ + kWriteAhead < count_) {
      // The headers go in front of the payload, into memory the host's
      // thread copied the message into (another processor's cache): the
      // room of the piece a few sends ahead is asked for now, so that the
      // writes into each room do not wait for its line one after another.
      const unsigned char* ahead = room_ + size_t(nextNew_ + kWriteAhead) * stride_;
      __builtin_prefetch(ahead, 1);
      __builtin_prefetch(ahead + gap_ - 1, 1);
    }
    if (!PieceReady(nextNew_)) break;
    if (SendPiece(transport, nextNew_, false, sendTime()) != 0) break;
    ++nextNew_;
    --budget;
    // The first run and the last segment leave at once (see the header):
    // the last would otherwise wait for the reads of acknowledgements that
    // came in meanwhile, in the same turn.
    if (nextNew_ == kFirstRun || nextNew_ == count_) transport->Flush();
  }
}

uint64_t DataPack::ProbeDelay() const {
  const uint64_t twice = uint64_t(2 * srtt_ + 0.5);
  return twice > kMinProbe ? twice : kMinProbe;
}

const DataPack::Piece* DataPack::Oldest() const {
  for (size_t at = orderHead_; at < order_.size(); ++at) {
    const Piece& p = pieces_[order_[at].index];
    if (p.state == 1 && p.sendNo == order_[at].sendNo) return &p;
  }
  return nullptr;
}

uint64_t DataPack::NextDue(uint64_t now) const {
  if (!busy_ || inflight_ == 0) return 0;
  const Piece* p = Oldest();
  if (!p) return 0;
  const uint64_t since = p->lastSend > lastTimeout_ ? p->lastSend : lastTimeout_;
  uint64_t due = since + TimeoutFor(timeouts_);
  if (nextNew_ == count_ && probes_ < kMaxProbes && srtt_ >= 0) {
    const uint64_t probe = lastProgress_ + ProbeDelay();
    if (probe < due) due = probe;
  }
  return due > now ? due - now : 1;
}

void DataPack::Sample(uint64_t r) {
  // RFC 6298, 2.2 and 2.3, with a clock granularity of 1 ms.
  const double R = double(r);
  if (srtt_ < 0) {
    srtt_ = R;
    rttvar_ = R / 2;
  } else {
    const double d = srtt_ > R ? srtt_ - R : R - srtt_;
    rttvar_ = 0.75 * rttvar_ + 0.25 * d;
    srtt_ = 0.875 * srtt_ + 0.125 * R;
  }
  const double v = 4 * rttvar_ > 1.0 ? 4 * rttvar_ : 1.0;
  uint64_t rto = uint64_t(srtt_ + v + 0.5);
  if (rto < kMinTimeout) rto = kMinTimeout;
  if (rto > kMaxTimeout) rto = kMaxTimeout;
  rto_ = rto;
}

void DataPack::EndRound() {
  // A round trip that lost more than a tenth of what it sent is taken as
  // congestion; scattered losses below that are the path's own.
  if (roundSent_ && roundLost_ * 10 > roundSent_) {
    double f = 1.0 - double(roundLost_) / double(roundSent_);
    if (f < 0.5) f = 0.5;
    cwnd_ *= f;
    if (cwnd_ < kMinWindow) cwnd_ = kMinWindow;
    ssthresh_ = cwnd_;
  }
  roundEnd_ = sendNo_;
  roundSent_ = roundLost_ = 0;
}

void DataPack::Ack(uint16_t segment, uint64_t now) {
  const uint32_t i = uint16_t(segment - firstSegment_);
  if (i >= count_) return;
  Piece& p = pieces_[i];
  if (p.state != 1) return;
  p.state = 2;
  --inflight_;
  ++acked_;
  lastProgress_ = now;
  probes_ = 0;
  if (!p.resent) Sample(now - p.lastSend);
  // Which send of a resent segment got through is not known: its
  // acknowledgement stands for the first send only, so that a spurious
  // time-out cannot make the whole window look lost.
  if (oldOutstanding_ && !after_or_at(p.sendNo, rtoSendNo_)) --oldOutstanding_;
  const uint32_t acked = p.resent ? p.firstSendNo : p.sendNo;
  if (!anyAcked_ || after_or_at(acked, highestAcked_)) highestAcked_ = acked;
  anyAcked_ = true;
  timeouts_ = 0;
  if (cwnd_ < ssthresh_)
    cwnd_ += 1;
  else
    cwnd_ += 8.0 / cwnd_ > 0.125 ? 8.0 / cwnd_ : 0.125;
  if (cwnd_ > kMaxWindow) cwnd_ = kMaxWindow;
  if (after_or_at(p.sendNo, roundEnd_)) EndRound();
}

void DataPack::Feedback(const unsigned char* ack, unsigned length) {
  if (!busy_ || !ack || length < kSegmentHeader) return;
  if (get32(ack + 13) != messageSeq_ - 1) return;
  const uint64_t now = tmr_jiffies();
  if (ack[1] == 0 && ack[2] == 0) {
    Ack(get16(ack + 17), now);
  } else {
    for (unsigned off = kSegmentHeader; off + 6 <= length; off += 6) {
      const uint16_t base = get16(ack + off);
      const uint32_t bits = get32(ack + off + 2);
      Ack(base, now);
      for (uint32_t b = bits; b; b &= b - 1) Ack(uint16_t(base + 1 + __builtin_ctz(b)), now);
    }
  }
  if (acked_ == count_) Finish();
}

void DataPack::Finish() {
  ReturnLent();
  dbg_printf(DBG_LV_DEBUG,
             "P2P_PACK: [%u] Message %u done: %u segments, %llu resends so far, window %u, srtt "
             "%s ms, rto %llu ms",
             host_->ReliableConnId(), messageSeq_ - 1, count_, (unsigned long long)resends_,
             unsigned(cwnd_), FixedText(srtt_, 1).c_str(), (unsigned long long)TimeoutFor(0));
  busy_ = false;
  bulk_.Release();
  handingOver_ = false;
  order_.clear();
  orderHead_ = 0;
  inflight_ = 0;
  oldOutstanding_ = 0;
  // A message the host copied in: its buffer is taken over once the host is
  // done with it, else only the reference goes (the host frees it).
  if (filling_) {
    if (filling_->Complete()) {
      std::vector<unsigned char> taken;
      taken.swap(filling_->store);
      if (taken.capacity() > bufferSize_) host_->ReliableBufferDone(taken);
    }
    filling_.reset();
    if (length_ > bufferSize_) std::vector<Piece>().swap(pieces_);
  }
  // Keep the configured capacity, give back what a large message took (to
  // the host, which may fill it with its next large message).
  if (data_.capacity() > bufferSize_) {
    host_->ReliableBufferDone(data_);
    std::vector<unsigned char>().swap(data_);
    std::vector<Piece>().swap(pieces_);
  }
  Plain(nullptr);
}

void DataPack::UpdateRTT(uint32_t average) { rtt_ = average; }

void DataPack::GiveUp() {
  const unsigned id = host_->ReliableConnId();
  const uint32_t n = count_ - acked_;
  const int r = TaskHandover();
  if (!busy_) {
    dbg_printf(DBG_LV_WARNING,
               "P2P_PACK: [%u] Tunnel unresponsive, %u segments handed to the relay", id,
               unsigned(n));
    return;
  }
  if (r == 16) {
    dbg_printf(DBG_LV_WARNING,
               "P2P_PACK: [%u] Tunnel unresponsive, %u of %u segments wait to be handed to the "
               "relay",
               id, unsigned(count_ - acked_), unsigned(n));
    return;
  }
  dbg_printf(DBG_LV_ERROR, "P2P_PACK: [%u] Message lost after %u resends (%u segments, no relay)",
             id, kMaxResends, unsigned(n));
  Drop();
}

void DataPack::ContinueHandover() {
  if (!HandingOver()) return;
  if (TaskHandover() != -1) return;
  // The relay went away in the middle: the rest cannot go.
  dbg_printf(DBG_LV_ERROR, "P2P_PACK: [%u] Message lost in its hand-over (%u segments, no relay)",
             host_->ReliableConnId(), unsigned(count_ - acked_));
  Drop();
}

void DataPack::Drop() {
  ++lost_;
  const uint32_t message = messageSeq_ - 1, length = length_;
  Finish();
  // The next message starts over with a fresh estimate of the window.
  cwnd_ = kInitialWindow;
  ssthresh_ = kMaxWindow;
  timeouts_ = 0;
  host_->ReliableLost(message, length);
}

int DataPack::TaskHandover() {
  if (!busy_) return 0;
  for (uint32_t i = 0; i < count_; ++i) {
    if (pieces_[i].state == 2) continue;
    if (!PieceReady(i)) {
      // The host is still copying it in: the rest goes when it is in.
      handingOver_ = true;
      return 16;
    }
    const unsigned n = BuildSegment(i);
    const int r = host_->ReliableHandOver(scratch_.data(), n);
    if (r != 0) {
      // A full queue: the segments from this one go on the next call.
      if (r == 16) handingOver_ = true;
      return r == 16 ? 16 : -1;
    }
    if (pieces_[i].state == 1) --inflight_;
    pieces_[i].state = 2;
    ++acked_;
  }
  Finish();
  return 0;
}

// ---- receiver -------------------------------------------------------------

DataUnPack::DataUnPack(ReliableHost* host) : host_(host) {}

DataUnPack::~DataUnPack() { ClearBuffer(); }

void DataUnPack::Reset() {
  bulk_.Release();
  bits_.clear();
  held_ = 0;
  prefix_ = 0;
  highest_ = 0;
  owed_ = 0;
  rangeFrom_ = 0;
  reportedTo_ = 0;
  fills_ = 0;
  fillOverflow_ = false;
  shaped_ = false;
}

void DataUnPack::FreeBuffer() {
  faulter_.Stop();
  free(buffer_);
  buffer_ = nullptr;
  capacity_ = 0;
}

void DataUnPack::ClearBuffer() {
  finalOwed_ = false;
  finalLink_ = nullptr;
  expected_ = 0;
  Reset();
  FreeBuffer();
}

void DataUnPack::ReleaseIdle(uint64_t now) {
  if (capacity_ <= kKeptCapacity || shaped_ || now - lastLarge_ <= kKeepMs) return;
  FreeBuffer();
}

unsigned char* DataUnPack::AllocBuffer(uint32_t size) {
  if (size <= capacity_) return buffer_;
  // Only pieces that arrived are ever read, so the buffer is not cleared.
  unsigned char* b = static_cast<unsigned char*>(malloc(size));
  if (!b) return nullptr;
  FreeBuffer();
  mem_advise_large(b, size);
  buffer_ = b;
  capacity_ = size;
  // New memory: its pages are faulted in beside the segments' copies.
  faulter_.Start(b, size);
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
    return -1;
  }
  const uint32_t want = T - O < kSegmentPayload ? T - O : kSegmentPayload;
  if (K != pieces || O % kSegmentPayload != 0 || L != want) {
    dbg_printf(DBG_LV_WARNING, "P2P_UNPACK: [%u] Segment does not fit its message, dropped", id);
    ++refused_;
    return -1;
  }
  if (M != expected_) {
    if (int32_t(M - expected_) < 0) {
      // Resent because its acknowledgement was lost: it was taken (or the
      // sender is past it), say so once more.
      dbg_printf(DBG_LV_DEBUG, "P2P_UNPACK: [%u] Message index error", id);
      SingleAck(M, S, transport);
      return -1;
    }
    // The sender has moved on: whatever is held of the expected message
    // will not be completed.
    if (shaped_ && held_) {
      ++skipped_;
      dbg_printf(DBG_LV_WARNING,
                 "P2P_UNPACK: [%u] Message %u given up by the sender (%u of %u pieces held), "
                 "continuing at %u",
                 id, expected_, held_, unsigned(count_), M);
    }
    Reset();
    expected_ = M;
  }
  const uint32_t index = O / kSegmentPayload;
  const uint16_t first = uint16_t(S - index);
  if (!shaped_) {
    if (!AllocBuffer(T)) {
      dbg_printf(DBG_LV_ERROR, "P2P_UNPACK: [%u] Not enough memory", id);
      return -1;
    }
    shaped_ = true;
    if (K > DataPack::kBulkSegments) bulk_.Take();
    count_ = K;
    total_ = T;
    firstSegment_ = first;
    bits_.assign((size_t(K) + 63) / 64, 0);
  } else if (count_ != K || total_ != T || firstSegment_ != first) {
    dbg_printf(DBG_LV_WARNING, "P2P_UNPACK: [%u] Segment disagrees with its message, dropped", id);
    ++refused_;
    return -1;
  }
  if (Has(index)) {
    dbg_printf(DBG_LV_DEBUG, "P2P_UNPACK: [%u] Duplicate data packets", id);
    SingleAck(M, S, transport);
    MakeACK(M, transport);
    return 0;
  }
  // The length is hidden from the compiler: knowing it is at most 1280, it
  // copied inline with rep movsq, a third slower for a segment than the
  // library's copy.
  size_t n = L;
  asm("" : "+r"(n));
  memcpy(buffer_ + O, seg + kSegmentHeader, n);
  bits_[index >> 6] |= uint64_t(1) << (index & 63);
  ++held_;
  const bool inOrder = index == highest_;
  if (index < highest_) {
    // A hole filled: named in the next acknowledgement.
    if (fills_ < kFills)
      fillList_[fills_++] = index;
    else
      fillOverflow_ = true;
  }
  if (index + 1 > highest_) highest_ = index + 1;
  while (prefix_ < count_ && Has(prefix_)) ++prefix_;
  ++owed_;
  if (held_ == count_) {
    // A message of one segment that came in a tunnel's read reaches the
    // host first: its acknowledgement goes at the end of the read
    // (EndBatch), not in front of the delivery, where its send (the whole
    // loopback path into the sender's socket, and the sender's wake-up)
    // held up every small message. A larger message is acknowledged at
    // once: the sender's next message waits for it, not for the host.
    if (batched_ && count_ == 1 && transport) {
      SendFinalAck(transport);
      finalOwed_ = true;
      finalLink_ = transport;
      finalMessage_ = M;
      finalSegment_ = S;
      owed_ = 0;
    } else {
      MakeACK(M, transport);
    }
    const uint32_t total = total_;
    expected_ = M + 1;
    Reset();
    if (total > kKeptCapacity) lastLarge_ = tmr_jiffies();
    host_->ReliableDeliver(buffer_, total);
    return 0;
  }
  if (owed_ >= (batched_ ? kBatchAckEvery : 2u) || !inOrder || held_ == 1)
    MakeACK(M, transport);
  return 0;
}

void DataUnPack::FlushAck(ReliableLink* transport) {
  if (finalOwed_) SendFinalAck(transport);
  if (owed_ && shaped_) MakeACK(expected_, transport);
}

void DataUnPack::EndBatch(ReliableLink* transport) {
  // The link whose read it came in (any other answers it on the tick).
  if (finalOwed_ && transport == finalLink_) SendFinalAck(transport);
  if (owed_ >= 2 && shaped_) MakeACK(expected_, transport);
}

void DataUnPack::SendFinalAck(ReliableLink* transport) {
  if (!finalOwed_ || !transport) return;
  finalOwed_ = false;
  finalLink_ = nullptr;
  SingleAck(finalMessage_, finalSegment_, transport);
  transport->Flush();
}

uint32_t DataUnPack::NextHeld(uint32_t i, uint32_t end) const {
  while (i < end) {
    const uint64_t w = bits_[i >> 6] >> (i & 63);
    if (w) {
      i += uint32_t(__builtin_ctzll(w));
      return i < end ? i : end;
    }
    i = (i | 63) + 1;
  }
  return end;
}

uint32_t DataUnPack::Bits32After(uint32_t i) const {
  // Pieces i + 1 .. i + 32 (those below highest_), bit 0 first.
  uint32_t v = 0;
  const uint32_t from = i + 1;
  const uint32_t w = from >> 6, sh = from & 63;
  uint64_t lo = w < bits_.size() ? bits_[w] >> sh : 0;
  if (sh && w + 1 < bits_.size()) lo |= bits_[w + 1] << (64 - sh);
  v = uint32_t(lo);
  if (highest_ <= from) return 0;
  const uint32_t n = highest_ - from;
  if (n < 32) v &= (1u << n) - 1;
  return v;
}

void DataUnPack::MakeACK(uint32_t message, ReliableLink* transport) {
  if (!held_ || !transport) return;
  owed_ = 0;
  ack_.resize(kMaxAckBytes);
  unsigned char* p = ack_.data();
  unsigned pos = kSegmentHeader;
  const unsigned maxEntries = (kMaxAckBytes - kSegmentHeader) / 6;
  unsigned entries = 0;
  auto entry = [&](uint32_t i) {
    put16(p + pos, uint16_t(firstSegment_ + i));
    put32(p + pos + 2, Bits32After(i));
    pos += 6;
    ++entries;
  };
  // What changed since the previous acknowledgement, not the whole set: the
  // end of the complete prefix (the oldest hole), the pieces that filled
  // holes, and the range of new pieces since the one before the previous
  // acknowledgement (each new piece is named twice, so one lost
  // acknowledgement costs no resend).
  if (prefix_ > 0) entry(prefix_ - 1);
  uint32_t from = rangeFrom_;
  if (fillOverflow_) {
    from = prefix_ ? prefix_ - 1 : 0;
  } else {
    for (unsigned k = 0; k < fills_ && entries + 1 < maxEntries; ++k) entry(fillList_[k]);
  }
  uint32_t i = NextHeld(from, highest_);
  const unsigned budget = maxEntries - entries;
  // When the range does not fit, its newest part is named.
  if (budget && highest_ > i && highest_ - i > budget * 33) {
    const uint32_t jump = highest_ - (budget - 1) * 33;
    if (jump > i) i = NextHeld(jump, highest_);
  }
  while (i < highest_ && entries < maxEntries) {
    entry(i);
    i = NextHeld(i + 33, highest_);
  }
  rangeFrom_ = reportedTo_;
  reportedTo_ = highest_;
  fills_ = 0;
  fillOverflow_ = false;
  const unsigned area = pos - kSegmentHeader;
  memset(p, 0, kSegmentHeader);
  p[0] = 23;
  put16(p + 1, uint16_t(area));
  put16(p + 7, 1);
  put32(p + 9, area);
  put32(p + 13, message);
  transport->SendReliable(p, pos);
  // The sender waits for it: it goes now, not after the rest of this read.
  transport->Flush();
}

}  // namespace zelrtc
