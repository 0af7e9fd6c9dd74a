// The RTP packet parser and writer, format choice and the packet size.
#include <gtest/gtest.h>

#include "kit_util.h"

using namespace kit_test;

TEST(RtpPacket, WriteAndParseFixedHeader) {
  uint8_t b[20] = {};
  // The marker and a sequence number of all ones sit next to other fields, and the timestamp and
  // SSRC have four different bytes, so a spilled bit or a wrong byte order shows up below.
  ASSERT_EQ(rtp_packet_write_header(b, 96, 1, 65535, 0xdeadbeef, 0x01020304), 12);
  b[12] = 0x65;
  rtp_packet p;
  ASSERT_EQ(rtp_packet_deserialize(&p, b, 20), 0);
  EXPECT_EQ(p.version, 2);
  EXPECT_EQ(p.marker, 1);
  EXPECT_EQ(p.payload_type, 96);
  EXPECT_EQ(p.seq, 65535);
  EXPECT_EQ(p.timestamp, 0xdeadbeefu);
  EXPECT_EQ(p.ssrc, 0x01020304u);
  EXPECT_EQ(p.payload, b + 12);
  EXPECT_EQ(p.payload_length, 8);
  // Rewrites the SSRC in place. The checks after it make sure that the neighbouring fields kept
  // their values.
  rtp_packet_set_ssrc(b, 42);
  EXPECT_EQ(rtp_packet_ssrc(b), 42u);
  EXPECT_EQ(rtp_packet_seq(b), 65535);
  EXPECT_EQ(rtp_packet_marker(b), 1);
  EXPECT_EQ(rtp_packet_pt(b), 96);
}

TEST(RtpPacket, CsrcExtensionAndPadding) {
  // V=2 P=1 X=1 CC=2
  Bytes b = {0xb2, 0x60, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3,  // fixed header
             0, 0, 0, 10, 0, 0, 0, 11,                  // two CSRCs
             0xbe, 0xde, 0, 1, 1, 2, 3, 4,              // extension: one word
             9, 9, 9,                                   // payload
             0, 0, 3};                                  // padding of 3
  // The 34 bytes are 12 fixed, 8 of CSRCs, 4 of extension header, 4 of extension data, 3 of
  // payload and 3 of padding. The last padding byte counts itself, so 34 - 28 - 3 leaves a payload
  // of 3.
  rtp_packet p;
  ASSERT_EQ(rtp_packet_deserialize(&p, b.data(), int(b.size())), 0);
  EXPECT_EQ(p.csrc_count, 2);
  EXPECT_EQ(p.csrc[1], 11u);
  EXPECT_EQ(p.ext_profile, 0xbede);
  // On the wire the extension length is 1, in 32-bit words; the parser reports bytes.
  EXPECT_EQ(p.ext_length, 4u);
  EXPECT_EQ(p.ext_data[0], 1);
  EXPECT_EQ(p.payload_length, 3);
  EXPECT_EQ(p.payload[0], 9);
}

TEST(RtpPacket, RefusesMalformed) {
  // Each row breaks one rule. 0x81 announces a CSRC, which needs 16 bytes where 14 are given. 0x90
  // announces an extension of 5 words with none behind it. 0xa0 sets the padding bit, and the last
  // byte then claims 40 bytes of the 2 available, or 0, although the count must include itself.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"11 bytes", Bytes(11, 0x80)},
      {"version 1", Bytes{0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"CSRC past the end", Bytes{0x81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
      {"extension past the end", Bytes{0x90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}},
      {"padding past the end", Bytes{0xa0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 40}},
      {"padding of 0", Bytes{0xa0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    rtp_packet p;
    EXPECT_NE(rtp_packet_deserialize(&p, c.bytes.data(), int(c.bytes.size())), 0) << c.what;
  }
}

TEST(RtpPayload, FormatChoice) {
  // Names match in either case. Types 0 and 8 need no name, while 96 needs a known one. A known
  // name does not help outside the accepted range: 20 and 128 are refused even as H264.
  struct Case {
    int pt;
    const char* name;
    rtp_payload_kind kind;
  } cases[] = {
      {96, "H264", RTP_PAYLOAD_H264},         {96, "h264", RTP_PAYLOAD_H264},
      {98, "H265", RTP_PAYLOAD_H265},         {98, "hevc", RTP_PAYLOAD_H265},
      {97, "MPEG4-GENERIC", RTP_PAYLOAD_AAC}, {8, "", RTP_PAYLOAD_PLAIN},
      {0, nullptr, RTP_PAYLOAD_PLAIN},        {8, "PCMA", RTP_PAYLOAD_PLAIN},
      {9, "", RTP_PAYLOAD_NONE},              {96, nullptr, RTP_PAYLOAD_NONE},
      {96, "", RTP_PAYLOAD_NONE},             {96, "VP8", RTP_PAYLOAD_NONE},
      {20, "H264", RTP_PAYLOAD_NONE},         {128, "H264", RTP_PAYLOAD_NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rtp_payload_find(c.pt, c.name), c.kind) << c.pt << " " << (c.name ? c.name : "null");
    Packets out;
    rtp_payload_handler h = PacketHandler();
    rtp_payload_encoder* e = rtp_payload_encode_create(c.pt, c.name, 0, 1, &h, &out);
    EXPECT_EQ(e != nullptr, c.kind != RTP_PAYLOAD_NONE);
    if (e) {
      EXPECT_EQ(rtp_payload_encode_kind(e), c.kind);
    }
    // For the refused rows e is null here, so destroy is called with null too; the same holds for
    // the decoder below.
    rtp_payload_encode_destroy(e);
    Units units;
    rtp_payload_handler uh = UnitHandler();
    rtp_payload_decoder* d = rtp_payload_decode_create(c.pt, c.name, &uh, &units);
    EXPECT_EQ(d != nullptr, c.kind != RTP_PAYLOAD_NONE);
    rtp_payload_decode_destroy(d);
  }
}

TEST(RtpPayload, PackerTakesSizeAtCreationAndSsrcCanChange) {
  // The packet size is a global setting, so it is saved here and put back at the end for the tests
  // that follow.
  const int old = rtp_packet_getsize();
  // Ten bytes would not even hold the 12-byte header.
  EXPECT_EQ(rtp_packet_setsize(10), -1);
  ASSERT_EQ(rtp_packet_setsize(600), 0);
  Packets out;
  rtp_payload_handler h = PacketHandler();
  rtp_payload_encoder* e = rtp_payload_encode_create(8, "", 7, 1000, &h, &out);
  ASSERT_TRUE(e);
  // Changes the global size after creation; the encoder has to keep the 600 it started with.
  rtp_packet_setsize(1200);
  EXPECT_EQ(rtp_payload_encode_max_size(e), 600);
  EXPECT_EQ(rtp_payload_encode_get_ssrc(e), 1000u);
  rtp_payload_encode_set_ssrc(e, 1001);
  Bytes frame = Filler(700, 3);
  ASSERT_EQ(rtp_payload_encode_input(e, frame.data(), int(frame.size()), 160, 0), 0);
  // 600 bytes less the 12 of the header leave 588 for payload, so 700 bytes travel as 588 and 112.
  ASSERT_EQ(out.list.size(), 2u);
  EXPECT_EQ(out.list[0].size(), 600u);
  EXPECT_EQ(rtp_packet_ssrc(out.list[1].data()), 1001u);
  uint16_t seq = 0;
  uint32_t ts = 0;
  rtp_payload_encode_getinfo(e, &seq, &ts);
  // The two packets used 7 and 8; getinfo reports the next number to be used.
  EXPECT_EQ(seq, 9);
  EXPECT_EQ(ts, 160u);
  EXPECT_EQ(rtp_payload_encode_input(e, nullptr, 10, 0, 0), -1);
  EXPECT_EQ(rtp_payload_encode_input(e, frame.data(), 0, 0, 0), -1);
  rtp_payload_encode_destroy(e);
  rtp_packet_setsize(old);
}
