// H.264 (RFC 6184) and H.265 (RFC 7798) packers and unpackers.
#include <cstring>

#include "internal.h"

namespace rtppayload {
namespace {

const int kH264FuA = 28;
const int kH264StapA = 24;
const int kH265Ap = 48;
const int kH265Fu = 49;

// One class serves both codecs; hevc_ selects the header size, the type field and the fragment
// layout.
class H26xEncoder : public Encoder {
 public:
  H26xEncoder(bool hevc, int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
              void* param, int maxSize)
      : Encoder(hevc ? RTP_PAYLOAD_H265 : RTP_PAYLOAD_H264, pt, seq, ssrc, h, param, maxSize),
        hevc_(hevc) {}

  int Input(const uint8_t* data, int bytes, uint32_t ts, int tail) override {
    // The units point into the caller's frame, so units_ holds usable pointers only during this
    // call. SplitAnnexB empties the vector first.
    SplitAnnexB(data, bytes, tail, units_);
    const size_t n = units_.size();
    for (size_t i = 0; i < n; ++i) {
      const bool last = i + 1 == n;
      const int r = Unit(units_[i].data, units_[i].length, last);
      if (r < 0) return r;
    }
    return 0;
  }

 private:
  int Unit(const uint8_t* nal, int len, bool last) {
    if (len + RTP_FIXED_HEADER <= max_) {
      // Reading nal[0] relies on SplitAnnexB never producing an empty unit. An H.264 first byte of
      // 0x65 has type 5 and counts as a slice; 0x06 has type 6 and does not, so it gets no marker
      // even as the last unit.
      bool slice;
      if (hevc_)
        slice = ((nal[0] >> 1) & 0x3f) < 32;
      else
        slice = (nal[0] & 0x1f) < 6;
      return Emit(last && slice ? 1 : 0, nullptr, 0, nal, len);
    }
    const int hdr = hevc_ ? 2 : 1;   // NAL header bytes replaced by the FU headers
    const int fuHdr = hevc_ ? 3 : 2;  // payload header + FU header
    // With a 1200-byte maximum this leaves 1186 bytes per H.264 fragment and 1185 per H.265
    // fragment.
    const int room = max_ - RTP_FIXED_HEADER - fuHdr;
    if (room <= 0 || len <= hdr) return -1;
    uint8_t prefix[3];
    int type;
    if (hevc_) {
      type = (nal[0] >> 1) & 0x3f;
      // Mask 0x81 keeps the forbidden bit and the top layer id bit around the 6-bit type, which
      // becomes 49. The original type moves to the FU header: first byte 0x26 (type 19) gives 0x62
      // here and 0x93 in the first FU header.
      prefix[0] = uint8_t((nal[0] & 0x81) | (kH265Fu << 1));
      prefix[1] = nal[1];
    } else {
      type = nal[0] & 0x1f;
      prefix[0] = uint8_t((nal[0] & 0xe0) | kH264FuA);
    }
    // The NAL header is not sent as data; the receiver rebuilds it from the prefix.
    const uint8_t* p = nal + hdr;
    int left = len - hdr;
    bool first = true;
    while (left > 0) {
      const int chunk = left > room ? room : left;
      const bool end = chunk == left;
      uint8_t fu = uint8_t(type);
      // Start (0x80) and end (0x40) never meet in one packet: a unit too long for a single packet
      // has more than room bytes left after its header, so there are at least two fragments.
      if (first) fu |= 0x80;
      if (end) fu |= 0x40;
      prefix[fuHdr - 1] = fu;
      const int r = Emit(end && last ? 1 : 0, prefix, fuHdr, p, chunk);
      if (r < 0) return r;
      p += chunk;
      left -= chunk;
      first = false;
    }
    return 0;
  }

  bool hevc_;
  std::vector<NalUnit> units_;
};

class H26xDecoder : public Decoder {
 public:
  H26xDecoder(bool hevc, int pt, const rtp_payload_handler& h, void* param)
      : Decoder(hevc ? RTP_PAYLOAD_H265 : RTP_PAYLOAD_H264, pt, h, param), hevc_(hevc) {}

 protected:
  int Packet(const rtp_packet& pkt, bool gap) override {
    const uint8_t* p = pkt.payload;
    const int n = pkt.payload_length;
    const uint32_t ts = pkt.timestamp;
    if (gap && fu_.active) fu_.damaged = true;
    const int hdr = hevc_ ? 2 : 1;
    if (n < hdr) return 0;
    const int type = hevc_ ? (p[0] >> 1) & 0x3f : p[0] & 0x1f;
    const bool isFu = hevc_ ? type == kH265Fu : type == kH264FuA;
    // A packet that is no fragment, or a fragment with another timestamp, cannot continue the open
    // run. Flushing before the new packet is handled keeps units in order of arrival.
    if (!isFu || (fu_.active && fu_.ts != ts)) {
      const int r = FlushBroken();
      if (r < 0) return r;
    }
    if (isFu) return Fragment(p, n, ts);
    if (hevc_ ? type == kH265Ap : type == kH264StapA) return Aggregate(p, n, ts, hdr);
    if (hevc_ ? type > kH265Fu : (type == 0 || type > 23)) {
      // STAP-B, MTAP, FU-B, PACI and reserved types are not taken.
      return Unit(p, n, ts, RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
    }
    return Unit(p, n, ts, 0);
  }

 private:
  // A fragment run that will not be completed goes out as damaged.
  int FlushBroken() {
    if (!fu_.active) return 0;
    const int r = Unit(fu_.data.data(), int(fu_.data.size()), fu_.ts,
                       RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
    fu_.Clear();
    return r;
  }

  int Fragment(const uint8_t* p, int n, uint32_t ts) {
    const int fuHdr = hevc_ ? 3 : 2;
    if (n < fuHdr) return 0;
    const uint8_t fu = p[fuHdr - 1];
    const bool s = fu & 0x80, e = fu & 0x40;
    if (s) {
      // A second start within the same timestamp also ends an unfinished run, since Start would
      // discard its bytes.
      const int r = FlushBroken();
      if (r < 0) return r;
      fu_.Start(ts);
      if (hevc_) {
        // This reverses the packer's split: payload header 0x62 with FU header 0x93 gives 0x26
        // again. For H.264, 0x7c with 0x85 gives 0x65.
        fu_.data.push_back(uint8_t((p[0] & 0x81) | ((fu & 0x3f) << 1)));
        fu_.data.push_back(p[1]);
      } else {
        fu_.data.push_back(uint8_t((p[0] & 0xe0) | (fu & 0x1f)));
      }
    } else if (!fu_.active) {
      // A run whose start is missing: keep what comes, hand it out damaged.
      fu_.Start(ts);
      // No NAL header is rebuilt for such a run, so its data begins with fragment bytes.
      fu_.damaged = true;
    }
    fu_.data.insert(fu_.data.end(), p + fuHdr, p + n);
    if (!e) return 0;
    const int flags = fu_.damaged ? RTP_PAYLOAD_FLAG_PACKET_CORRUPT : 0;
    // The handler reads from fu_.data, so the run is cleared after the call, whatever the result.
    const int r = Unit(fu_.data.data(), int(fu_.data.size()), ts, flags);
    fu_.Clear();
    return r;
  }

  int Aggregate(const uint8_t* p, int n, uint32_t ts, int hdr) {
    int off = hdr;
    // Each unit follows a 16-bit size. In a 20-byte STAP-A with units of 10 and 5 bytes, they
    // start at offsets 3 and 15. A single byte left at the end is ignored.
    while (off + 2 <= n) {
      const int size = rtp_be16(p + off);
      off += 2;
      // Once a size is wrong, later boundaries are unknown, so the rest goes out as one corrupt
      // unit, its size field included.
      if (size == 0 || off + size > n) return Unit(p + off - 2, n - off + 2, ts,
                                                  RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
      const int r = Unit(p + off, size, ts, 0);
      if (r < 0) return r;
      off += size;
    }
    return 0;
  }

  bool hevc_;
  Reassembly fu_;
};

}  // namespace

Encoder* NewH264Encoder(int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
                        void* param, int maxSize) {
  return new H26xEncoder(false, pt, seq, ssrc, h, param, maxSize);
}
Encoder* NewH265Encoder(int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
                        void* param, int maxSize) {
  return new H26xEncoder(true, pt, seq, ssrc, h, param, maxSize);
}
Decoder* NewH264Decoder(int pt, const rtp_payload_handler& h, void* param) {
  return new H26xDecoder(false, pt, h, param);
}
Decoder* NewH265Decoder(int pt, const rtp_payload_handler& h, void* param) {
  return new H26xDecoder(true, pt, h, param);
}

}  // namespace rtppayload
