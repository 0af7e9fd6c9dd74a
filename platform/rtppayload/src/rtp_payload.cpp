// The flat interface: format choice, creation and the shared packet loops.
#include <strings.h>

#include <atomic>

#include "internal.h"

namespace {
// Atomic, so the size can be set on one thread while another creates a packer.
std::atomic<int> g_maxPacket{1200};
}

struct rtp_payload_encoder {
  rtppayload::Encoder* impl;
};
struct rtp_payload_decoder {
  rtppayload::Decoder* impl;
};

rtp_payload_kind rtp_payload_find(int pt, const char* name) {
  if (pt < 0 || pt > 127) return RTP_PAYLOAD_NONE;
  if (pt < 96 || !name) return pt == 0 || pt == 8 ? RTP_PAYLOAD_PLAIN : RTP_PAYLOAD_NONE;
  if (strcasecmp(name, "H264") == 0) return RTP_PAYLOAD_H264;
  if (strcasecmp(name, "H265") == 0 || strcasecmp(name, "HEVC") == 0) return RTP_PAYLOAD_H265;
  if (strcasecmp(name, "mpeg4-generic") == 0) return RTP_PAYLOAD_AAC;
  return RTP_PAYLOAD_NONE;
}

int rtp_packet_setsize(int bytes) {
  if (bytes < 64) return -1;
  // Existing packers keep the size they copied into max_ at creation.
  g_maxPacket = bytes;
  return 0;
}

int rtp_packet_getsize() { return g_maxPacket; }

rtp_payload_encoder* rtp_payload_encode_create(int pt, const char* name, uint16_t seq,
                                               uint32_t ssrc, const rtp_payload_handler* h,
                                               void* param) {
  // free may be null, as Emit checks it before calling; alloc and packet are called unchecked and
  // so are required here.
  if (!h || !h->alloc || !h->packet) return nullptr;
  using namespace rtppayload;
  const int max = g_maxPacket;
  Encoder* e = nullptr;
  switch (rtp_payload_find(pt, name)) {
    case RTP_PAYLOAD_H264: e = NewH264Encoder(pt, seq, ssrc, *h, param, max); break;
    case RTP_PAYLOAD_H265: e = NewH265Encoder(pt, seq, ssrc, *h, param, max); break;
    case RTP_PAYLOAD_AAC: e = NewAacEncoder(pt, seq, ssrc, *h, param, max); break;
    case RTP_PAYLOAD_PLAIN: e = NewPlainEncoder(pt, seq, ssrc, *h, param, max); break;
    default: return nullptr;
  }
  return new rtp_payload_encoder{e};
}

void rtp_payload_encode_destroy(rtp_payload_encoder* e) {
  if (!e) return;
  delete e->impl;
  delete e;
}

int rtp_payload_encode_input(rtp_payload_encoder* e, const void* frame, int bytes,
                             uint32_t timestamp, int tail) {
  if (!e || !frame || bytes <= 0) return -1;
  if (tail < 0) tail = 0;
  // With tail between 0 and bytes, the limit computed in SplitAnnexB stays within the frame.
  if (tail > bytes) tail = bytes;
  // Emit reads the timestamp from ts_, not from an argument, so it must be set before Input runs.
  e->impl->ts_ = timestamp;
  return e->impl->Input(static_cast<const uint8_t*>(frame), bytes, timestamp, tail);
}

void rtp_payload_encode_getinfo(const rtp_payload_encoder* e, uint16_t* seq, uint32_t* ts) {
  if (!e) return;
  if (seq) *seq = e->impl->seq_;
  if (ts) *ts = e->impl->ts_;
}

uint32_t rtp_payload_encode_get_ssrc(const rtp_payload_encoder* e) {
  return e ? e->impl->ssrc_ : 0;
}

void rtp_payload_encode_set_ssrc(rtp_payload_encoder* e, uint32_t ssrc) {
  if (e) e->impl->ssrc_ = ssrc;
}

rtp_payload_kind rtp_payload_encode_kind(const rtp_payload_encoder* e) {
  return e ? e->impl->kind_ : RTP_PAYLOAD_NONE;
}

int rtp_payload_encode_max_size(const rtp_payload_encoder* e) { return e ? e->impl->max_ : 0; }

rtp_payload_decoder* rtp_payload_decode_create(int pt, const char* name,
                                               const rtp_payload_handler* h, void* param) {
  if (!h || !h->packet) return nullptr;
  using namespace rtppayload;
  Decoder* d = nullptr;
  switch (rtp_payload_find(pt, name)) {
    case RTP_PAYLOAD_H264: d = NewH264Decoder(pt, *h, param); break;
    case RTP_PAYLOAD_H265: d = NewH265Decoder(pt, *h, param); break;
    case RTP_PAYLOAD_AAC: d = NewAacDecoder(pt, *h, param); break;
    case RTP_PAYLOAD_PLAIN: d = NewPlainDecoder(pt, *h, param); break;
    default: return nullptr;
  }
  return new rtp_payload_decoder{d};
}

void rtp_payload_decode_destroy(rtp_payload_decoder* d) {
  if (!d) return;
  delete d->impl;
  delete d;
}

int rtp_payload_decode_input(rtp_payload_decoder* d, const void* packet, int bytes) {
  if (!d || !packet || bytes <= 0) return -1;
  return d->impl->Input(static_cast<const uint8_t*>(packet), bytes);
}

namespace rtppayload {

int Encoder::Emit(int marker, const uint8_t* prefix, int prefixLen, const uint8_t* data,
                  int len) {
  const int n = RTP_FIXED_HEADER + prefixLen + len;
  uint8_t* buf = static_cast<uint8_t*>(handler_.alloc(param_, n));
  // A refused buffer uses up no sequence number, but packets of this frame already emitted stay
  // sent.
  if (!buf) return -12;
  rtp_packet_write_header(buf, pt_, marker, seq_, ts_, ssrc_);
  uint8_t* p = buf + RTP_FIXED_HEADER;
  for (int i = 0; i < prefixLen; ++i) *p++ = prefix[i];
  if (len > 0) __builtin_memcpy(p, data, size_t(len));
  // The number advances before the handler runs, so a packet the handler rejects still consumes
  // one.
  ++seq_;
  const int r = handler_.packet(param_, buf, n, ts_, 0);
  // The buffer is given back after a negative result as well.
  if (handler_.free) handler_.free(param_, buf);
  return r < 0 ? r : 0;
}

int Decoder::Input(const uint8_t* data, int bytes) {
  rtp_packet pkt;
  if (rtp_packet_deserialize(&pkt, data, bytes) != 0) return -1;
  // Other payload types return before lastSeq_ is touched, so their sequence numbers cause no gap
  // or drop here.
  if (pkt.payload_type != pt_) return 0;
  bool gap = false;
  if (started_) {
    // The signed 16-bit difference handles wraparound: 65535 to 0 gives 1, in order; 65535 to 2
    // gives 3, a gap; 10 to 8 gives -2 and is dropped. The first packet is taken with any number.
    const int16_t d = int16_t(uint16_t(pkt.seq - lastSeq_));
    if (d <= 0) return 0;  // a repeat or an older packet: already handled
    gap = d != 1;
  }
  started_ = true;
  lastSeq_ = pkt.seq;
  // The flag outlives this packet: if Packet hands nothing out, as with a middle fragment, the
  // next unit delivered carries the loss.
  if (gap) pendingLost_ = true;
  return Packet(pkt, gap);
}

int Decoder::Unit(const uint8_t* data, int len, uint32_t ts, int flags) {
  // Empty units are dropped before the flag is consumed, so the loss is still reported on the next
  // real unit.
  if (len <= 0) return 0;
  if (pendingLost_) {
    flags |= RTP_PAYLOAD_FLAG_PACKET_LOST;
    pendingLost_ = false;
  }
  const int r = handler_.packet(param_, data, len, ts, flags);
  return r < 0 ? r : 0;
}

// Cuts without copying, so the units point into d. For 00 00 00 01 67 AA 00 00 00 01 65 BB and
// tail 0, the units are 67 AA and 65 BB. With tail 2 the limit is 10, the second unit would begin
// there, and one 8-byte unit from offset 4 results.
void SplitAnnexB(const uint8_t* d, int n, int tail, std::vector<NalUnit>& out) {
  out.clear();
  int start = 0;
  // A leading start code is never data.
  if (n >= 4 && d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 1)
    start = 4;
  else if (n >= 3 && d[0] == 0 && d[1] == 0 && d[2] == 1)
    start = 3;
  const int limit = n - tail;  // a unit may not begin at or after this offset
  int i = start;
  while (i + 2 < n) {
    // A byte above 1 cannot be part of a start code, so none can begin at i, i + 1 or i + 2, and
    // all three are skipped.
    if (d[i + 2] > 1) {
      i += 3;
      continue;
    }
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
      const int unitStart = i + 3;
      // Later start codes lie even further into the tail, so the search can stop.
      if (unitStart >= limit) break;
      int end = i;
      // Takes off the one zero that belongs to a four-byte start code; the check against start
      // keeps end from moving before the unit.
      if (end > start && d[end - 1] == 0) --end;
      // Adjacent start codes leave nothing between them and add no unit, which the packer relies
      // on when it reads a unit's first byte.
      if (end > start) out.push_back(NalUnit{d + start, end - start});
      start = unitStart;
      i = unitStart;
      continue;
    }
    ++i;
  }
  // The last unit runs to the end of the frame; a frame without start codes becomes a single unit.
  if (n > start) out.push_back(NalUnit{d + start, n - start});
}

}  // namespace rtppayload
