// The "$ZEL" frame, its extension items, hashing, the payload cipher and the
// string helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "zelrtc_config.h"
#include "zelrtc_utils.h"

using namespace zelrtc;

namespace {
std::vector<unsigned char> bytes(std::initializer_list<int> l) {
  std::vector<unsigned char> v;
  for (int b : l) v.push_back(uint8_t(b));
  return v;
}
// Prepends the four magic bytes, so a test lists only what follows them. Plain ints are cut to
// bytes here, which avoids narrowing errors in a braced list of unsigned char.
std::vector<unsigned char> magic_plus(std::initializer_list<int> l) {
  std::vector<unsigned char> v = {'$', 'Z', 'E', 'L'};
  for (int b : l) v.push_back(uint8_t(b));
  return v;
}
}  // namespace

// The byte after the magic is the type shifted left by two, plus 2 if an extension length follows
// and 1 if a payload length follows. Type 6 with both gives 6*4+3 = 0x1B, then one extension
// length byte (5) and four payload length bytes, high byte first (300 = 0x0000012C).
TEST(Frame, HeaderWritersGiveTheKnownBytes) {
  unsigned char buf[16];
  unsigned int pos = 0;
  FullHeader(buf, pos, 6, 5, 300);
  EXPECT_EQ(std::vector<unsigned char>(buf, buf + pos),
            magic_plus({0x1B, 0x05, 0x00, 0x00, 0x01, 0x2C}));
  // pos still holds 10 from the call before, yet the result starts with the magic at offset 0: the
  // writers restart the buffer and set pos to the header size, they do not append.
  WithoutExtHeader(buf, pos, 2, 1);
  EXPECT_EQ(std::vector<unsigned char>(buf, buf + pos), magic_plus({0x09, 0, 0, 0, 1}));
  WithoutPayloadHeader(buf, pos, 11, 0);
  EXPECT_EQ(std::vector<unsigned char>(buf, buf + pos), magic_plus({0x2E, 0x00}));
  Header(buf, pos, 0);
  EXPECT_EQ(std::vector<unsigned char>(buf, buf + pos), magic_plus({0x00}));
  // A type above 63 loses its top bits.
  Header(buf, pos, 65);
  // 65*4 = 260 = 0x104, and only the low byte 0x04 is kept, so type 65 reads back as type 1.
  EXPECT_EQ(buf[4], 0x04);
}

TEST(Frame, ParseFrameFindsPartsAndNeedsTheWholeFrame) {
  unsigned char buf[32];
  unsigned int pos = 0;
  FullHeader(buf, pos, 9, 3, 2);
  // Tag, length and one character make 3 bytes, which must match the extension length announced in
  // the header above. The frame is then 10 + 3 + 2 = 15 bytes.
  ExtHelper::Write(buf, pos, 3, std::string("a"));
  buf[pos++] = 0xAA;
  buf[pos++] = 0xBB;
  FrameView f;
  ASSERT_EQ(ParseFrame(buf, pos, f), 1);
  EXPECT_EQ(f.type, 9u);
  EXPECT_EQ(f.headerSize, 10u);
  EXPECT_EQ(f.extLength, 3u);
  EXPECT_EQ(f.payloadLength, 2u);
  EXPECT_EQ(f.payload[0], 0xAA);
  EXPECT_EQ(f.totalSize, 15u);
  // Each shorter prefix, from 0 to 14 bytes, gives 0 for "more bytes needed"; -1 is kept for bytes
  // that cannot start a frame, such as the wrong magic below.
  for (unsigned n = 0; n < pos; ++n) EXPECT_EQ(ParseFrame(buf, n, f), 0) << n;
  buf[0] = 'X';
  EXPECT_EQ(ParseFrame(buf, pos, f), -1);
}

TEST(Frame, AnnouncedLengthsDoNotWrap) {
  // extension 255 + payload 0xFFFFFFFF: the sum is computed in 64 bits.
  auto v = magic_plus({0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  FrameView f;
  // Only the 10 header bytes are present, so the frame is incomplete, but totalSize is filled in
  // already. A 32-bit sum would wrap to 264 and make a huge frame look small.
  EXPECT_EQ(ParseFrame(v.data(), v.size(), f), 0);
  EXPECT_EQ(f.totalSize, 10ull + 255ull + 0xFFFFFFFFull);
}

TEST(ExtItems, WritersAndReaders) {
  unsigned char buf[128];
  unsigned int pos = 0;
  ExtHelper::Write(buf, pos, 2, std::string("sess"));
  ExtHelper::Write(buf, pos, 162);
  // The casts pick the overload, and with it the width of the stored value: 1, 2, 4 and 8 bytes in
  // these four calls.
  ExtHelper::Write(buf, pos, 4, (unsigned char)1);
  ExtHelper::Write(buf, pos, 161, (unsigned short)0x1234);
  ExtHelper::Write(buf, pos, 9, (unsigned int)0x01020304);
  ExtHelper::Write(buf, pos, 12, (unsigned long long)0x0102030405060708ull);
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(buf, pos, items);
  std::string s;
  unsigned char b = 0;
  unsigned short u16 = 0;
  unsigned int u32 = 0;
  unsigned long long u64 = 0;
  EXPECT_EQ(ExtHelper::Read(&items, 2, s), 0);
  EXPECT_EQ(s, "sess");
  // An item written without a value is still present in the map, since at() would throw for a
  // missing tag. It is told apart from an absent one by its null data and zero length.
  EXPECT_EQ(items.at(162).data, nullptr);
  EXPECT_EQ(items.at(162).length, 0);
  EXPECT_EQ(ExtHelper::Read(&items, 4, b), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(ExtHelper::Read(&items, 161, u16), 0);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(ExtHelper::Read(&items, 9, u32), 0);
  EXPECT_EQ(u32, 0x01020304u);
  EXPECT_EQ(ExtHelper::Read(&items, 12, u64), 0);
  EXPECT_EQ(u64, 0x0102030405060708ull);
  // Wrong widths and absent tags give -1 and leave the output alone.
  u16 = 7;
  // Tag 9 holds four bytes, and a read into two is refused instead of cutting the value.
  EXPECT_EQ(ExtHelper::Read(&items, 9, u16), -1);
  EXPECT_EQ(u16, 7);
  s = "keep";
  EXPECT_EQ(ExtHelper::Read(&items, 162, s), -1);
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(ExtHelper::Read(&items, 77, b), -1);
  EXPECT_EQ(ExtHelper::Read(nullptr, 2, s), -1);
}

TEST(ExtItems, FirstOccurrenceWinsAndTheAreaEndsAt254) {
  unsigned char buf[400];
  unsigned int pos = 0;
  ExtHelper::Write(buf, pos, 3, std::string("first"));
  ExtHelper::Write(buf, pos, 3, std::string("second"));
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(buf, pos, items);
  std::string s;
  ExtHelper::Read(&items, 3, s);
  EXPECT_EQ(s, "first");

  // An item reaching offset 255 ends the parse; the earlier items stay.
  pos = 0;
  ExtHelper::Write(buf, pos, 5, std::string(100, 'a'));  // 0..101
  ExtHelper::Write(buf, pos, 6, std::string(100, 'b'));  // 102..203
  // Two bytes of tag and length come before each text, so this item starts at 204 and its last
  // byte is at 256, beyond the last usable offset 254.
  ExtHelper::Write(buf, pos, 7, std::string(51, 'c'));   // ends at 257
  // Emptied so that the sizes checked below count only the items of the next parse, not tag 3 from
  // the first one.
  items.clear();
  ExtHelper::ParseExtHeader(buf, pos, items);
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(items.count(7), 0u);
  // An item running past the given length is dropped too.
  items.clear();
  ExtHelper::ParseExtHeader(buf, 150, items);
  EXPECT_EQ(items.size(), 1u);
}

TEST(Hash, Fnv1aOverSignExtendedBytes) {
  // Characters below 0x80 hash as in standard 32-bit FNV-1a; only bytes from 0x80 up differ,
  // because they are widened with their sign. 0xFF is mixed in as 0xFFFFFFFF, which flips all 32
  // bits of the state and not just the low eight. Both ends must do the same or their hashes
  // differ.
  EXPECT_EQ(fnv1a_hash("abc", 3), 0x1A47E90Bu);
  const char ff = char(0xFF);
  EXPECT_EQ(fnv1a_hash(&ff, 1), 0xF9F3A14Eu);
  EXPECT_EQ(fnv1a_hash("", 0), 0x811C9DC5u);
}

TEST(Cipher, XxteaRoundTripAndSingleWord) {
  const uint32_t key[4] = {1, 2, 3, 4};
  std::vector<uint32_t> v = {0x11111111, 0x22222222, 0x33333333};
  const auto orig = v;
  xxtea_encrypt(v.data(), unsigned(v.size()), key);
  EXPECT_NE(v, orig);
  xxtea_decrypt(v.data(), unsigned(v.size()), key);
  EXPECT_EQ(v, orig);
  uint32_t one = 0xABCDEF01;
  xxtea_encrypt(&one, 1, key);
  EXPECT_EQ(one, 0xABCDEF01u);
}

// A round trip also passes when both directions share the same mistake; fixed output words rule
// that out.
TEST(Cipher, XxteaKnownVector) {
  // Reference vector of the corrected Block TEA: zero key, two zero words.
  const uint32_t key[4] = {0, 0, 0, 0};
  uint32_t v[2] = {0, 0};
  xxtea_encrypt(v, 2, key);
  EXPECT_EQ(v[0], 0x053704abu);
  EXPECT_EQ(v[1], 0x575d8c80u);
}

TEST(Cipher, PayloadKeepsEveryByteIncludingZerosInTheLastWord) {
  // The same layout that MakePayloadKey gives for the names "a" and "b" with the default key
  // words.
  const uint32_t key[4] = {0x5A454C31u, 0x52544331u, fnv1a_hash("a", 1), fnv1a_hash("b", 1)};
  std::mt19937 rng(7);
  // The part after the 12 clear bytes runs from 0 to 63 bytes, which covers every remainder modulo
  // 4. The fixed seed makes a failure repeatable.
  for (unsigned len = 12; len < 12 + 64; ++len) {
    for (int round = 0; round < 40; ++round) {
      std::vector<unsigned char> pkt(len);
      for (auto& c : pkt) c = uint8_t(rng());
      if (len >= 16 && round % 3 == 0) pkt[len - 2] = 0;  // a zero byte in the last word
      auto enc = pkt;
      PayloadEncrypt(enc.data(), unsigned(enc.size()), key);
      ASSERT_EQ(enc.size(), pkt.size());
      EXPECT_TRUE(std::equal(enc.begin(), enc.begin() + 12, pkt.begin()));
      auto dec = enc;
      PayloadDecrypt(dec.data(), unsigned(dec.size()), key);
      ASSERT_EQ(dec, pkt) << "length " << len;
    }
  }
}

TEST(Cipher, ShortPayloadsStayInClear) {
  const uint32_t key[4] = {1, 2, 3, 4};
  // Seven bytes hold only one whole word, and XXTEA needs at least two, so the call returns false
  // and changes nothing. Nine bytes, as below, give two words to encrypt and one tail byte.
  std::vector<unsigned char> p(12 + 7, 0x5A);
  auto q = p;
  EXPECT_FALSE(PayloadEncrypt(q.data(), unsigned(q.size()), key));
  EXPECT_EQ(q, p);
  std::vector<unsigned char> r(12 + 9, 0x5A);
  auto s = r;
  EXPECT_TRUE(PayloadEncrypt(s.data(), unsigned(s.size()), key));
  EXPECT_EQ(s.back(), 0x5A);  // the tail byte past the whole words is untouched
  EXPECT_NE(s, r);
}

TEST(Cipher, KeyWordsAreSettingsWithTheirDefaults) {
  Config& c = Config::Instance();
  // Config is one instance shared by the whole process. It is reset first to see the defaults and
  // again at the end, or the words 7 and 8 would reach later tests.
  c.ResetForTests();
  uint32_t k[4];
  MakePayloadKey("caller", "called", k);
  EXPECT_EQ(k[0], 0x5A454C31u);
  EXPECT_EQ(k[1], 0x52544331u);
  EXPECT_EQ(k[2], fnv1a_hash("caller", 6));
  EXPECT_EQ(k[3], fnv1a_hash("called", 6));
  c.SetPayloadKeyWords(7, 8);
  MakePayloadKey("caller", "called", k);
  EXPECT_EQ(k[0], 7u);
  EXPECT_EQ(k[1], 8u);
  c.ResetForTests();
}

TEST(Strings, Split) {
  struct Case {
    const char* text;
    const char* sep;
    std::vector<std::string> want;
  } cases[] = {
      {",a,,b,", ",", {"a", "b"}},
      {",,,", ",", {}},
      {"", ",", {}},
      {"a,b", "", {}},
      {"1.2.3", ".", {"1", "2", "3"}},
      {"host:443:10", ":", {"host", "443", "10"}},
  };
  // Empty pieces are dropped wherever they stand, so ",a,,b," gives two parts, and an empty
  // separator gives none at all.
  for (const auto& c : cases) EXPECT_EQ(String::Split(c.text, c.sep), c.want) << c.text;
}

TEST(Strings, Replace) {
  std::string s = "a-b-c";
  String::Replace(s, "-", "+");
  EXPECT_EQ(s, "a+b+c");
  String::Replace(s, "", "x");
  EXPECT_EQ(s, "a+b+c");
  String::Replace(s, "+", "+");
  EXPECT_EQ(s, "a+b+c");
  std::string aa = "aaa";
  // Inserted text is not searched again: three letters become six, where a rescan from the same
  // place would never end.
  String::Replace(aa, "a", "aa");
  EXPECT_EQ(aa, "aaaaaa");
}

TEST(Strings, ParseURL) {
  URLInfo u;
  ASSERT_EQ(String::ParseURL("zrtc://me:pw@host.example:8443/live/a?token=t1&key=3&token=t2&e=",
                             u, "zrtc://"),
            0);
  EXPECT_EQ(u.user, "me");
  EXPECT_EQ(u.password, "pw");
  EXPECT_EQ(u.host, "host.example");
  EXPECT_EQ(u.port, "8443");
  EXPECT_EQ(u.path, "/live/a");
  // The last of repeated query keys wins, the opposite of the extension items, where the first one
  // does.
  EXPECT_EQ(u.query["token"], "t2");
  EXPECT_EQ(u.query["key"], "3");
  // Counted before it is read, because indexing the map would itself create a missing key.
  EXPECT_EQ(u.query.count("e"), 1u);
  EXPECT_EQ(u.query["e"], "");

  URLInfo bare;
  ASSERT_EQ(String::ParseURL("zrtc://10.0.0.1", bare, "zrtc://"), 0);
  EXPECT_EQ(bare.host, "10.0.0.1");
  // The port is kept as text, and "0" stands for a URL that names none.
  EXPECT_EQ(bare.port, "0");
  EXPECT_EQ(bare.path, "");
  URLInfo none;
  EXPECT_EQ(String::ParseURL("http://x", none, "zrtc://"), -1);
  EXPECT_EQ(String::ParseURL("", none, "zrtc://"), -1);
}

