// AAC (RFC 3640 AAC-hbr) and plain (G.711) packers and unpackers.
#include "internal.h"

namespace rtppayload {
namespace {

const int kAuHeaderSection = 4;  // AU-headers-length (16 bits) + one 16-bit AU header
const uint32_t kMaxAuSize = (1u << 13) - 1;

// Input leaves ts unused because Emit stamps packets with ts_, which rtp_payload_encode_input sets
// first. It leaves tail unused too, so an AU is cut by size alone.
class AacEncoder : public Encoder {
 public:
  using Encoder::Encoder;
  int Input(const uint8_t* data, int bytes, uint32_t ts, int tail) override {
    if (uint32_t(bytes) > kMaxAuSize) return -1;  // the 13-bit size cannot carry it
    // With a 1200-byte maximum, 1184 bytes of AU data fit in a packet; a 2000-byte AU goes out as
    // 1184 and 816 bytes, with the marker on the second.
    const int room = max_ - RTP_FIXED_HEADER - kAuHeaderSection;
    if (room <= 0) return -1;
    uint8_t hdr[kAuHeaderSection];
    rtp_put_be16(hdr, 16);
    // The size fills the upper 13 bits and leaves the 3 index bits zero. It is written once,
    // before the loop, so every fragment carries the size of the whole AU (2000 is stored as
    // 16000).
    rtp_put_be16(hdr + 2, uint16_t(uint32_t(bytes) << 3));
    int left = bytes;
    const uint8_t* p = data;
    while (left > 0) {
      const int chunk = left > room ? room : left;
      const bool end = chunk == left;
      const int r = Emit(end ? 1 : 0, hdr, kAuHeaderSection, p, chunk);
      if (r < 0) return r;
      p += chunk;
      left -= chunk;
    }
    return 0;
  }
};

class PlainEncoder : public Encoder {
 public:
  using Encoder::Encoder;
  int Input(const uint8_t* data, int bytes, uint32_t ts, int tail) override {
    const int room = max_ - RTP_FIXED_HEADER;
    if (room <= 0) return -1;
    // The cap keeps left - tail positive below, since a frame is split only while left exceeds
    // room. With room 1188, left 1200 and tail 40, the first chunk shrinks from 1188 to 1160 and
    // the last packet carries 40 bytes.
    if (tail > room) tail = room;
    int left = bytes;
    const uint8_t* p = data;
    while (left > 0) {
      int chunk = left > room ? room : left;
      // Keep the protected tail in the last packet.
      if (chunk < left && left - chunk < tail) chunk = left - tail;
      const int r = Emit(0, nullptr, 0, p, chunk);
      if (r < 0) return r;
      p += chunk;
      left -= chunk;
    }
    return 0;
  }
};

class AacDecoder : public Decoder {
 public:
  using Decoder::Decoder;

 protected:
  int Packet(const rtp_packet& pkt, bool gap) override {
    const uint8_t* p = pkt.payload;
    const int n = pkt.payload_length;
    const uint32_t ts = pkt.timestamp;
    if (gap && frag_.active) frag_.damaged = true;
    // Fragments of one AU share a timestamp, so a new one means the old run cannot finish. It goes
    // out first, to keep units in order.
    if (frag_.active && frag_.ts != ts) {
      const int r = FlushBroken();
      if (r < 0) return r;
    }
    if (n < 2) return 0;
    // The length counts bits: 32 means two 16-bit headers, so AU data starts 6 bytes into the
    // payload.
    const int bits = rtp_be16(p);
    const int hbytes = (bits + 7) / 8;
    const int count = bits / 16;
    if (bits % 16 != 0 || count == 0 || 2 + hbytes > n)
      return Unit(p, n, ts, RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
    const uint8_t* au = p + 2 + hbytes;
    const int avail = n - 2 - hbytes;
    if (count == 1) {
      // Packets of a run are matched by the repeated AU size. A different size ends the old run as
      // damaged; the new AU then starts its own run or, when it fits whole, falls through to the
      // loop.
      const uint32_t size = rtp_be16(p + 2) >> 3;
      if (frag_.active && frag_.expectedSize == size) return Fragment(au, avail, ts, pkt.marker);
      if (int(size) > avail || frag_.active) {
        const int r = FlushBroken();
        if (r < 0) return r;
        if (int(size) > avail) {
          frag_.Start(ts);
          frag_.expectedSize = size;
          return Fragment(au, avail, ts, pkt.marker);
        }
      }
    }
    int off = 0;
    for (int i = 0; i < count; ++i) {
      const int size = rtp_be16(p + 2 + 2 * i) >> 3;
      if (off + size > avail)
        return Unit(au + off, avail - off, ts, RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
      const int r = Unit(au + off, size, ts, 0);
      if (r < 0) return r;
      off += size;
    }
    return 0;
  }

 private:
  int Fragment(const uint8_t* d, int n, uint32_t ts, int marker) {
    frag_.data.insert(frag_.data.end(), d, d + n);
    if (frag_.data.size() < frag_.expectedSize && !marker) return 0;
    // If the first fragment was lost, no run was active to be marked damaged, but the size shows
    // it: 816 bytes collected of 2000 expected.
    int flags = frag_.damaged || frag_.data.size() != frag_.expectedSize
                    ? RTP_PAYLOAD_FLAG_PACKET_CORRUPT
                    : 0;
    const int r = Unit(frag_.data.data(), int(frag_.data.size()), ts, flags);
    // The handler is given a pointer into frag_.data, so clearing waits until Unit has returned.
    frag_.Clear();
    return r;
  }

  int FlushBroken() {
    if (!frag_.active) return 0;
    const int r = Unit(frag_.data.data(), int(frag_.data.size()), frag_.ts,
                       RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
    frag_.Clear();
    return r;
  }

  Reassembly frag_;
};

class PlainDecoder : public Decoder {
 public:
  using Decoder::Decoder;

 protected:
  int Packet(const rtp_packet& pkt, bool) override {
    return Unit(pkt.payload, pkt.payload_length, pkt.timestamp, 0);
  }
};

}  // namespace

Encoder* NewAacEncoder(int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
                       void* param, int maxSize) {
  return new AacEncoder(RTP_PAYLOAD_AAC, pt, seq, ssrc, h, param, maxSize);
}
Encoder* NewPlainEncoder(int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
                         void* param, int maxSize) {
  return new PlainEncoder(RTP_PAYLOAD_PLAIN, pt, seq, ssrc, h, param, maxSize);
}
Decoder* NewAacDecoder(int pt, const rtp_payload_handler& h, void* param) {
  return new AacDecoder(RTP_PAYLOAD_AAC, pt, h, param);
}
Decoder* NewPlainDecoder(int pt, const rtp_payload_handler& h, void* param) {
  return new PlainDecoder(RTP_PAYLOAD_PLAIN, pt, h, param);
}

}  // namespace rtppayload
