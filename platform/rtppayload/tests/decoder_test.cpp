// Unpackers on packets from other senders and on damaged input: aggregation
// packets, several AUs in one packet, loss and damage flags.
#include <gtest/gtest.h>

#include "kit_util.h"

using namespace kit_test;

namespace {

// Puts the 12-byte fixed header in front of the payload. The SSRC is fixed at 9, so all packets of
// a test come from one source and only the sequence number, timestamp, type and marker vary.
Bytes Packet(int pt, uint16_t seq, uint32_t ts, int marker, const Bytes& payload) {
  Bytes b(12);
  rtp_packet_write_header(b.data(), pt, marker, seq, ts, 9);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// Big-endian 16-bit field, used for aggregation sizes and for AU headers: 500 becomes 01 f4.
Bytes Be16(size_t v) { return Bytes{uint8_t(v >> 8), uint8_t(v)}; }

// FU-A packets of a NAL unit of `size` bytes, 400 bytes a fragment.
std::vector<Bytes> FuA(uint16_t seq, uint32_t ts, const Bytes& nal) {
  std::vector<Bytes> out;
  // Starts at 1 because the NAL header byte is not sent as payload. Its bits travel in the two FU
  // bytes, and the receiver rebuilds it from them.
  size_t off = 1;
  while (off < nal.size()) {
    const size_t n = std::min<size_t>(400, nal.size() - off);
    // FU header: the NAL type in the low five bits, 0x80 on the first fragment and 0x40 on the
    // last. A 1500-byte IDR unit has 1499 bytes to send, cut as 400, 400, 400 and 299, and its
    // first FU header is 0x85.
    uint8_t fu = nal[0] & 0x1f;
    if (off == 1) fu |= 0x80;
    if (off + n == nal.size()) fu |= 0x40;
    // The FU indicator keeps the top three bits of the NAL header and carries type 28, so 0x65
    // gives 0x7c.
    Bytes pl{uint8_t((nal[0] & 0xe0) | 28), fu};
    pl.insert(pl.end(), nal.begin() + long(off), nal.begin() + long(off + n));
    out.push_back(Packet(96, seq++, ts, off + n == nal.size(), pl));
    off += n;
  }
  return out;
}

}  // namespace

TEST(Unpacker, H264StapA) {
  const Bytes a = Nal264(7, 12), b = Nal264(8, 4), c = Nal264(6, 9);
  // 0x78 is type 24 (STAP-A) with the reference bits set. Each unit follows its own 16-bit size.
  const Bytes stap = Cat({Bytes{0x78}, Be16(a.size()), a, Be16(b.size()), b, Be16(c.size()), c});
  const std::vector<Unit> u = Unpack(96, "H264", {Packet(96, 1, 10, 0, stap)});
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[0].data, a);
  EXPECT_EQ(u[1].data, b);
  EXPECT_EQ(u[2].data, c);
  // A size past the end: what is left goes out damaged.
  const Bytes bad = Cat({Bytes{0x78}, Be16(a.size()), a, Be16(500), b});
  const std::vector<Unit> v = Unpack(96, "H264", {Packet(96, 1, 10, 0, bad)});
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1].flags, RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
}

TEST(Unpacker, H265AggregationPacket) {
  const Bytes a = Nal265(32, 10), b = Nal265(33, 20);
  // In H.265 the type sits in bits 1 to 6 of the first header byte, hence 48 << 1 for an
  // aggregation packet. The second byte, 1, is layer 0 with temporal id plus one.
  const Bytes ap = Cat({Bytes{48 << 1, 1}, Be16(a.size()), a, Be16(b.size()), b});
  const std::vector<Unit> u = Unpack(98, "H265", {Packet(98, 1, 10, 0, ap)});
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[0].data, a);
  EXPECT_EQ(u[1].data, b);
}

TEST(Unpacker, LossAndDamageFlags) {
  const Bytes idr = Nal264(5, 1500, 2);
  std::vector<Bytes> fu = FuA(10, 3000, idr);  // 4 fragments: 10..13
  ASSERT_EQ(fu.size(), 4u);

  struct Case {
    const char* what;
    std::vector<Bytes> packets;
    // One entry for each expected unit, so the length of the list also checks how many units come
    // out.
    std::vector<int> flags;  // of the units handed out, in order
  };
  // Leaves 10, 11 and 13. The gap in the numbers adds the LOST flag to the damage.
  std::vector<Bytes> midLost = fu;
  midLost.erase(midLost.begin() + 2);
  std::vector<Bytes> startLost(fu.begin() + 1, fu.end());
  // Sequence numbers 10, 11, 12 have no gap, but the end fragment never arrives before the
  // timestamp changes. So the partial unit is damaged yet not marked as lost, and the unit after
  // it is clean.
  std::vector<Bytes> cut(fu.begin(), fu.begin() + 2);
  cut.push_back(Packet(96, 12, 6000, 1, Nal264(1, 30)));
  // A gap marks only the first unit after it: in 1, 2, 5, 6 that is the unit of packet 5. Across
  // the wrap, 65534 to 1 skips 65535 and 0 and has to count as loss, not as an old packet.
  const Case cases[] = {
      {"complete run", fu, {0}},
      {"middle fragment lost", midLost,
       {RTP_PAYLOAD_FLAG_PACKET_CORRUPT | RTP_PAYLOAD_FLAG_PACKET_LOST}},
      {"start lost (first packet seen)", startLost, {RTP_PAYLOAD_FLAG_PACKET_CORRUPT}},
      {"run cut by the next frame", cut, {RTP_PAYLOAD_FLAG_PACKET_CORRUPT, 0}},
      {"gap between single units",
       {Packet(96, 1, 1, 1, Nal264(1, 9)), Packet(96, 2, 2, 1, Nal264(1, 9)),
        Packet(96, 5, 5, 1, Nal264(1, 9)), Packet(96, 6, 6, 1, Nal264(1, 9))},
       {0, 0, RTP_PAYLOAD_FLAG_PACKET_LOST, 0}},
      {"loss across the wrap",
       {Packet(96, 65534, 1, 1, Nal264(1, 9)), Packet(96, 1, 2, 1, Nal264(1, 9))},
       {0, RTP_PAYLOAD_FLAG_PACKET_LOST}},
      {"repeat and foreign type ignored",
       {Packet(96, 1, 1, 1, Nal264(1, 9)), Packet(96, 1, 1, 1, Nal264(1, 9)),
        Packet(97, 2, 1, 1, Nal264(1, 9)), Packet(96, 2, 2, 1, Nal264(1, 9))},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Unit> u = Unpack(96, "H264", c.packets);
    ASSERT_EQ(u.size(), c.flags.size());
    for (size_t i = 0; i < u.size(); ++i) EXPECT_EQ(u[i].flags, c.flags[i]) << i;
  }
  const std::vector<Unit> whole = Unpack(96, "H264", fu);
  EXPECT_EQ(whole[0].data, idr);
}

TEST(Unpacker, AacSeveralAusAndBrokenFragments) {
  const Bytes a = Filler(30, 1), b = Filler(40, 2), c = Filler(50, 3);
  // The first field is the length of the AU headers in bits: three headers of 16 make 48. Each
  // header holds a 13-bit size above a 3-bit index, so 30 << 3 means 30 bytes with index 0.
  const Bytes three = Cat({Be16(48), Be16(30 << 3), Be16(40 << 3), Be16(50 << 3), a, b, c});
  std::vector<Unit> u = Unpack(97, "mpeg4-generic", {Packet(97, 1, 1, 1, three)});
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[2].data, c);

  const Bytes au = Filler(3000, 4);
  std::vector<Bytes> pk = Pack(97, "mpeg4-generic", au, 0);
  ASSERT_EQ(pk.size(), 3u);
  pk.erase(pk.begin() + 1);
  u = Unpack(97, "mpeg4-generic", pk);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0].flags, RTP_PAYLOAD_FLAG_PACKET_CORRUPT | RTP_PAYLOAD_FLAG_PACKET_LOST);

  // An AU-headers-length that is not whole 16-bit headers.
  u = Unpack(97, "mpeg4-generic", {Packet(97, 1, 1, 1, Cat({Be16(13), Be16(8), a}))});
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0].flags, RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
}

TEST(Unpacker, HandlerCanStopTheInput) {
  struct Stop {
    static int Out(void*, const void*, int, uint32_t, int) { return -5; }
  };
  rtp_payload_handler h{nullptr, nullptr, &Stop::Out};
  rtp_payload_decoder* d = rtp_payload_decode_create(8, "", &h, nullptr);
  ASSERT_TRUE(d);
  const Bytes p = Packet(8, 1, 1, 0, Filler(10, 1));
  // The handler's own return value has to reach the caller unchanged. Five bytes cannot hold an
  // RTP header, and the different result, -1, tells that refusal from the handler's.
  EXPECT_EQ(rtp_payload_decode_input(d, p.data(), int(p.size())), -5);
  EXPECT_EQ(rtp_payload_decode_input(d, p.data(), 5), -1);
  rtp_payload_decode_destroy(d);
}
