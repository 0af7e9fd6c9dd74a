// Packer -> unpacker round trips over tables of frames: unit boundaries,
// fragmentation boundaries, the protected tail, markers, trailing zeros.
#include <gtest/gtest.h>

#include "kit_util.h"

using namespace kit_test;

namespace {

// The host frame in the form it travels in: payload, the moved header part,
// 00 00 01 and the header length (big-endian). Returns the protected tail.
Bytes Wire(const Bytes& hostPayload, const Bytes& header, int* tail) {
  // The tail counts the moved header part plus five bytes, three for 00 00 01 and two for the
  // length. A 4-byte header gives a tail of 9, and an empty one still gives 5.
  Bytes w = Cat({hostPayload, header, kStart3});
  w.push_back(uint8_t(header.size() >> 8));
  w.push_back(uint8_t(header.size()));
  *tail = int(header.size()) + 5;
  return w;
}

// Must build the same bytes that Wire appends after the payload, because CheckVideo expects them
// unchanged at the end of the last unit.
Bytes Trailer(const Bytes& header) {
  Bytes t = Cat({header, kStart3});
  t.push_back(uint8_t(header.size() >> 8));
  t.push_back(uint8_t(header.size()));
  return t;
}

struct VideoCase {
  const char* what;
  std::vector<Bytes> nals;  // the frame's NAL units
  Bytes header;             // the host header moved behind the payload
  // False in the cases whose last unit is not a slice, such as an SEI or a parameter set.
  bool marker;              // marker expected on the last packet
  size_t packets;           // packets expected
};

// Packs one frame, checks the RTP fields of each packet, then unpacks and compares unit by unit. A
// failed ASSERT leaves only this function, so the caller's loop goes on with the next case.
void CheckVideo(int pt, const char* name, const VideoCase& c) {
  SCOPED_TRACE(c.what);
  Bytes payload;
  for (size_t i = 0; i < c.nals.size(); ++i)
    payload = Cat({payload, i == 0 ? kStart4 : kStart3, c.nals[i]});
  int tail = 0;
  const Bytes wire = Wire(payload, c.header, &tail);
  // Sequence numbers start at 65534 so that a frame of three or more packets crosses the 16-bit
  // wrap: 65534, 65535, 0.
  const std::vector<Bytes> pk = Pack(pt, name, wire, tail, 3600, 65534, 55);
  ASSERT_EQ(pk.size(), c.packets);
  for (size_t i = 0; i < pk.size(); ++i) {
    rtp_packet p;
    ASSERT_EQ(rtp_packet_deserialize(&p, pk[i].data(), int(pk[i].size())), 0);
    EXPECT_LE(pk[i].size(), 1200u);
    EXPECT_EQ(p.seq, uint16_t(65534 + i));
    EXPECT_EQ(p.timestamp, 3600u);
    EXPECT_EQ(p.ssrc, 55u);
    EXPECT_EQ(p.payload_type, pt);
    const bool lastPacket = i + 1 == pk.size();
    EXPECT_EQ(p.marker, lastPacket && c.marker ? 1 : 0) << "packet " << i;
  }
  const std::vector<Unit> units = Unpack(pt, name, pk);
  ASSERT_EQ(units.size(), c.nals.size());
  for (size_t i = 0; i < units.size(); ++i) {
    Bytes expect = c.nals[i];
    // The unpacker hands the trailer back attached to the last unit; earlier units must come back
    // exactly as given.
    if (i + 1 == units.size()) expect = Cat({expect, Trailer(c.header)});
    EXPECT_EQ(units[i].data, expect) << "unit " << i;
    EXPECT_EQ(units[i].flags, 0);
    EXPECT_EQ(units[i].ts, 3600u);
  }
}

}  // namespace

// Fragments carry 1188 - 2 = 1186 bytes, and the one-byte NAL header is not repeated as data. The
// two-fragment unit has 2368 bytes; with the trailer 2373, less the header 2372 = 2 * 1186. In the
// key frame, 5000 + 9 - 1 = 5008 bytes need five fragments, after one packet each for the two
// parameter sets.
TEST(RoundTrip, H264) {
  const Bytes h4{0x00, 0x00, 0x01, 0x09};  // a header part that looks like a start code
  // These two zeros run straight into the trailer's 00 00 01, so a scan for start codes that
  // ignored the tail would take them for padding and lose them.
  Bytes endsInZeros = Nal264(1, 300, 3);
  endsInZeros.push_back(0);
  endsInZeros.push_back(0);
  // With the 5-byte trailer (h = 0) a unit of 1183 bytes fills 1188 + 12 = 1200.
  const VideoCase cases[] = {
      {"small slice", {Nal264(1, 50)}, {}, true, 1},
      {"slice filling one packet", {Nal264(1, 1183)}, {}, true, 1},
      {"slice one byte over", {Nal264(1, 1184)}, {}, true, 2},
      {"FU of exactly two fragments", {Nal264(5, 1 + 2 * 1186 - 5)}, {}, true, 2},
      {"FU one byte into a third", {Nal264(5, 2 + 2 * 1186 - 5)}, {}, true, 3},
      {"key frame with header part", {Nal264(7, 20), Nal264(8, 6), Nal264(5, 5000, 9)}, h4, true,
       2 + 5},
      {"last unit SEI: no marker", {Nal264(1, 100), Nal264(6, 30)}, {}, false, 2},
      {"header of 256 bytes", {Nal264(1, 400)}, Filler(256, 5), true, 1},
      {"host data ending in zeros", {endsInZeros}, {}, true, 1},
  };
  for (const VideoCase& c : cases) CheckVideo(96, "H264", c);
}

// H.265 has a two-byte NAL header and three bytes of fragment overhead, hence 1185 per fragment.
// The IDR case gives 3000 + 8 - 2 = 3006 bytes, which is three fragments.
TEST(RoundTrip, H265) {
  const VideoCase cases[] = {
      {"small slice", {Nal265(1, 50)}, {}, true, 1},
      {"slice filling one packet", {Nal265(1, 1183)}, {}, true, 1},
      {"slice one byte over", {Nal265(1, 1184)}, {}, true, 2},
      {"FU of exactly two fragments", {Nal265(19, 2 + 2 * 1185 - 5)}, {}, true, 2},
      {"FU one byte into a third", {Nal265(19, 3 + 2 * 1185 - 5)}, {}, true, 3},
      {"VPS SPS PPS IDR", {Nal265(32, 24), Nal265(33, 40), Nal265(34, 8), Nal265(19, 3000)},
       Bytes{1, 2, 3}, true, 3 + 3},
      {"last unit a parameter set: no marker", {Nal265(1, 60), Nal265(34, 8)}, {}, false, 2},
  };
  for (const VideoCase& c : cases) CheckVideo(98, "H265", c);
}

TEST(RoundTrip, ProtectedTailIsNeverSplit) {
  // A trailer that holds 00 00 01 and a header that holds 00 00 00 01 stay
  // inside the last unit; without the tail they would become units of their own.
  const Bytes header{0x00, 0x00, 0x00, 0x01, 0x41, 0x42};
  const Bytes payload = Cat({kStart4, Nal264(1, 80)});
  int tail = 0;
  const Bytes wire = Wire(payload, header, &tail);
  std::vector<Unit> units = Unpack(96, "H264", Pack(96, "H264", wire, tail));
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].data.size(), 80u + header.size() + 5);
  // Same bytes, but with no tail declared the start code inside the header ends the 80-byte unit
  // early.
  units = Unpack(96, "H264", Pack(96, "H264", wire, 0));
  EXPECT_GT(units.size(), 1u);
}

// Each packet spends 12 bytes on the RTP header and 4 on the AU header section, leaving 1184 for
// data, so 2369 bytes need a third packet.
TEST(RoundTrip, Aac) {
  struct Case {
    size_t size;
    size_t packets;
  } cases[] = {{1, 1}, {100, 1}, {1184, 1}, {1185, 2}, {2368, 2}, {2369, 3}, {5000, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Bytes frame = Filler(c.size, 4);
    if (c.size >= 5) {
      frame[c.size - 2] = 0;  // trailer-like zeros at the end are kept
      frame[c.size - 1] = 0;
    }
    // The tail stays 5 for the one-byte frame too, so a tail longer than its frame must also work.
    const std::vector<Bytes> pk = Pack(97, "mpeg4-generic", frame, 5);
    ASSERT_EQ(pk.size(), c.packets);
    for (size_t i = 0; i < pk.size(); ++i) {
      EXPECT_LE(pk[i].size(), 1200u);
      EXPECT_EQ(rtp_packet_marker(pk[i].data()), i + 1 == pk.size() ? 1 : 0);
      EXPECT_EQ(rtp_be16(&pk[i][12]), 16);                   // AU-headers-length
      EXPECT_EQ(rtp_be16(&pk[i][14]), uint16_t(c.size << 3));  // whole size, index 0
    }
    const std::vector<Unit> units = Unpack(97, "mpeg4-generic", pk);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].data, frame);
    EXPECT_EQ(units[0].flags, 0);
  }
  // The size field has 13 bits, so 8191 is the largest frame it can describe.
  EXPECT_TRUE(Pack(97, "mpeg4-generic", Filler(8192, 1), 0).empty());  // beyond 13 bits
}

// A packet holds 1188 samples, but a cut may not fall inside the tail. With 1189 bytes and a tail
// of 5, the first packet stops at 1184; with 2378 and 9, the second stops at 2369, after 1181
// bytes.
TEST(RoundTrip, G711KeepsTheTailInTheLastPacket) {
  struct Case {
    size_t size;
    int tail;
    std::vector<size_t> payloads;
  } cases[] = {
      {160, 5, {160}},
      {1188, 5, {1188}},
      {1189, 5, {1184, 5}},
      {1189, 0, {1188, 1}},
      {2376, 5, {1188, 1188}},
      {2378, 9, {1188, 1181, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Bytes frame = Filler(c.size, 6);
    const std::vector<Bytes> pk = Pack(8, "PCMA", frame, c.tail);
    ASSERT_EQ(pk.size(), c.payloads.size());
    Bytes joined;
    for (size_t i = 0; i < pk.size(); ++i) {
      EXPECT_EQ(pk[i].size() - 12, c.payloads[i]);
      EXPECT_EQ(rtp_packet_marker(pk[i].data()), 0);
      joined.insert(joined.end(), pk[i].begin() + 12, pk[i].end());
    }
    EXPECT_EQ(joined, frame);
    const std::vector<Unit> units = Unpack(8, "PCMA", pk);
    // Audio packets are not joined again: each one comes out as its own unit.
    EXPECT_EQ(units.size(), pk.size());
  }
}
