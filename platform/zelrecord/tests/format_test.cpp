#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "format.h"
#include "zelrecord/test_card.h"

using namespace zelrecord;

TEST(ZelFormat, Crc32MatchesTheIeeeCheckValue) {
  EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
  // Fed in two pieces it is the same (the card writer continues a CRC).
  EXPECT_EQ(crc32("6789", 4, crc32("12345", 5)), 0xCBF43926u);
  EXPECT_EQ(crc32("", 0), 0u);
}

// Cards written before keep their sums: long buffers (summed in folded
// blocks) and every short tail and misalignment give zlib's CRC-32.
TEST(ZelFormat, Crc32OfLongAndMisalignedBuffersIsZlibs) {
  std::vector<uint8_t> bytes(3 << 20);
  uint32_t x = 0x12345678;
  for (uint8_t& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 23);
  }
  for (const size_t offset : {0, 1, 3, 7, 15})
    for (const size_t length : {1, 15, 16, 63, 64, 65, 255, 256, 4095, 4097, 1 << 20, (3 << 20) - 15}) {
      const uint8_t* at = bytes.data() + offset;
      EXPECT_EQ(crc32(at, length), uint32_t(::crc32(0, at, uInt(length)))) << offset << "+" << length;
    }
  // Continued over a split at any point, the sum of the whole.
  const uint32_t whole = crc32(bytes.data(), 100000);
  for (const size_t split : {1, 31, 64, 4096, 99999}) EXPECT_EQ(crc32(bytes.data() + split, 100000 - split, crc32(bytes.data(), split)), whole) << split;
}

TEST(ZelFormat, RootIndexRoundTripsAndRejectsDamage) {
  RootIndex r;
  r.state = 1;
  r.channels = 2;
  r.created = 1700000000;
  uint8_t b[kRootSize];
  encodeRoot(r, b);
  RootIndex back;
  ASSERT_TRUE(decodeRoot(b, sizeof b, &back));
  EXPECT_EQ(back.channels, 2u);
  EXPECT_EQ(back.created, 1700000000);
  EXPECT_FALSE(decodeRoot(b, sizeof b - 1, &back));  // short
  b[16] ^= 1;
  EXPECT_FALSE(decodeRoot(b, sizeof b, &back));  // CRC
}

TEST(ZelFormat, FrameRecordRoundTripsAndBoundsTheLength) {
  FrameRecord f;
  f.type = 2;
  f.subType = 2;
  f.channel = 1;
  f.frameNo = 77;
  f.length = 1234;
  f.timestamp = 0x123456789ull;
  f.showTime = 1700000001;
  uint8_t b[kFrameRecordSize];
  encodeFrameRecord(f, b);
  FrameRecord back;
  ASSERT_TRUE(decodeFrameRecord(b, sizeof b, &back));
  EXPECT_EQ(back.frameNo, 77u);
  EXPECT_EQ(back.channel, 1);
  EXPECT_EQ(back.timestamp, 0x123456789ull);
  f.length = 17u * 1024u * 1024u;  // over the limit, even with a valid CRC
  encodeFrameRecord(f, b);
  EXPECT_FALSE(decodeFrameRecord(b, sizeof b, &back));
}

TEST(ZelFormat, SegmentEntryRejectsInvertedTimesAndUnknownCodecs) {
  SegmentEntry s;
  s.first = 100;
  s.last = 50;
  uint8_t b[kSegmentEntrySize];
  encodeSegment(s, b);
  SegmentEntry back;
  EXPECT_FALSE(decodeSegment(b, sizeof b, &back));
  s.last = 150;
  s.video = 7;
  encodeSegment(s, b);
  EXPECT_FALSE(decodeSegment(b, sizeof b, &back));
  s.video = 2;
  encodeSegment(s, b);
  EXPECT_TRUE(decodeSegment(b, sizeof b, &back));
}

TEST(ZelFormat, KeyFrameRule) {
  struct Case { int type, sub; bool key; } cases[] = {
      {1, 1, true}, {1, 2, false}, {1, 0, false}, {2, 1, true}, {2, 2, true}, {2, 0, false}, {3, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(isKeyFrame(c.type, c.sub), c.key) << c.type << "/" << c.sub;
}

TEST(ZelFormat, UlawEncoderMatchesG711) {
  EXPECT_EQ(linearToUlaw(0), 0xFF);
  EXPECT_EQ(linearToUlaw(-1), 0x7F);
  EXPECT_EQ(linearToUlaw(32767), 0x80);
  EXPECT_EQ(linearToUlaw(-32768), 0x00);
}

// libx265 keeps a few allocations of its encoder to the end of the process
// (its own, not ours); the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265\n"; }
