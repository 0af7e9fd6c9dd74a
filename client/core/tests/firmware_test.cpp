/*
 * Builds firmware packages byte by byte and checks what the readers return for good and damaged
 * ones. For the first format, build() turns a PackageParts into bytes, the FmwFiles fixture writes
 * them to a temporary directory or passes them from memory, and the tests compare texts, image
 * data and error codes. Checksums are filled in from the inside out, so a test can damage a field
 * before them, to reach the range checks, or after them, to reach one checksum check. The
 * FIRMWARE88 format has its own builder, pack88, and is checked in memory only.
 */
#include "core/firmware_pack_header.h"
#include "core/fmw_header.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Stores v with the lowest byte first: 0x12345678 becomes 78 56 34 12. The four bytes from off
// must already exist, since the vector is not grown.
void put32(std::vector<unsigned char>& b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t crcOf(const unsigned char* p, size_t n) { return static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n))); }

// Builds a package; hooks may change the layout before (fixed) or after (raw) the CRCs.
struct PackageParts {
  // Values up to 7 get the magic ZELFMW22 and higher ones ZELALG22.
  int type = 1;
  // Pairs of tag and text. The position matters as well as the tag: in this package type image 0
  // takes its text from position 2 and image 1 from position 3.
  std::vector<std::pair<int, std::string>> texts = {{1, "pkg"}, {2, "v1.0"}, {4, "IPC-A,IPC-B"}, {9, "img0"}};
  // The lengths differ so that a test can tell from the size which image it was given.
  std::vector<std::string> images = {std::string(3000, 'a'), std::string(10, 'b')};
  // Damage done here is covered by the checksums computed afterwards, so the reader has to notice
  // the bad value itself.
  std::function<void(std::vector<unsigned char>&)> beforeCrc;
  // Damage done here leaves the stored checksums as they were, so a changed byte no longer matches
  // the ones that cover it.
  std::function<void(std::vector<unsigned char>&)> afterCrc;
};

// Layout by byte offset: magic at 0, file CRC at 8, header CRC at 12, fixed-area CRC at 16, text
// table CRC at 20, header size at 24, file size at 28, type at 32, type text at 36, text count at
// 48, image count at 52, and image slots of 24 bytes from 56. Eight slots fill the space up to
// 248, where the 12-byte text entries start. The text bytes follow, then the images.
std::vector<unsigned char> build(const PackageParts& s) {
  const size_t n = s.texts.size();
  size_t textBytes = 0;
  for (auto& t : s.texts) textBytes += t.second.size();
  // With the default parts this is 248 + 48 + 22 = 318, and the whole file is 318 + 3010 = 3328
  // bytes.
  const size_t headerSize = 248 + 12 * n + textBytes;
  size_t imageBytes = 0;
  for (auto& i : s.images) imageBytes += i.size();
  std::vector<unsigned char> b(headerSize + imageBytes, 0);
  std::memcpy(b.data(), s.type <= 7 ? "ZELFMW22" : "ZELALG22", 8);
  put32(b, 24, static_cast<uint32_t>(headerSize));
  put32(b, 28, static_cast<uint32_t>(b.size()));
  put32(b, 32, static_cast<uint32_t>(s.type));
  // Twelve characters fill the field and leave no room for a terminator, so readers of it must
  // compare by length.
  std::memcpy(b.data() + 36, "TYPETEXT1234", 12);
  put32(b, 48, static_cast<uint32_t>(n));
  put32(b, 52, static_cast<uint32_t>(s.images.size()));
  size_t pos = headerSize;
  for (size_t i = 0; i < s.images.size(); ++i) {
    // A slot holds an 8-byte id, then start, size and CRC; its last four bytes stay zero. By
    // default image 0 starts at 318 and image 1 at 3318.
    const size_t slot = 56 + 24 * i;
    for (int k = 0; k < 8; ++k) b[slot + k] = static_cast<unsigned char>(0x10 + i + k);
    put32(b, slot + 8, static_cast<uint32_t>(pos));
    put32(b, slot + 12, static_cast<uint32_t>(s.images[i].size()));
    std::memcpy(b.data() + pos, s.images[i].data(), s.images[i].size());
    put32(b, slot + 16, crcOf(b.data() + pos, s.images[i].size()));
    pos += s.images[i].size();
  }
  size_t textPos = 248 + 12 * n;
  for (size_t i = 0; i < n; ++i) {
    const size_t e = 248 + 12 * i;
    put32(b, e, static_cast<uint32_t>(s.texts[i].first));
    // An empty text gets start 0 instead of a position, and the reader must accept that although 0
    // lies outside the text area.
    put32(b, e + 4, s.texts[i].second.empty() ? 0 : static_cast<uint32_t>(textPos));
    put32(b, e + 8, static_cast<uint32_t>(s.texts[i].second.size()));
    std::memcpy(b.data() + textPos, s.texts[i].second.data(), s.texts[i].second.size());
    textPos += s.texts[i].second.size();
  }
  if (s.beforeCrc) s.beforeCrc(b);
  // The count is read back from the bytes because beforeCrc may have changed it. A huge count is
  // treated as an empty table, which keeps the checksum below from running past the buffer.
  const uint32_t vaN = static_cast<uint32_t>(b[48] | b[49] << 8 | b[50] << 16 | b[51] << 24);
  const size_t table = vaN < 1000 ? 12 * vaN : 0;
  // Covers bytes 24 to 247, image slots included, so the image CRCs must already be in place.
  put32(b, 16, crcOf(b.data() + 24, 224));
  if (248 + table <= b.size()) put32(b, 20, crcOf(b.data() + 248, table));
  // Uses the real header size, not the stored field, which a hook may have set to something
  // absurd.
  std::vector<unsigned char> hdr(b.begin() + 24, b.begin() + std::min(b.size(), headerSize));
  put32(b, 12, crcOf(hdr.data(), hdr.size()));
  // Has to come last: it starts at byte 12 and so covers the three checksums written just before
  // it.
  put32(b, 8, crcOf(b.data() + 12, b.size() - 12));
  if (s.afterCrc) s.afterCrc(b);
  return b;
}

// Each test gets its own fixture object and so its own directory, which is removed with its files
// when the test ends.
class FmwFiles : public ::testing::Test {
 protected:
  // Writing under the same name replaces the earlier file, so a test that needs two files at once
  // must pass a second name.
  std::string write(const std::vector<unsigned char>& b, const char* name = "pkg.bin") {
    const std::string path = dir.path().toStdString() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);  // an empty vector's data() may be null
    std::fclose(f);
    return path;
  }
  // Returns the reader's error code. The start value -99 shows up if the reader never sets one,
  // and a handle must come back exactly when the code is 0.
  int parseFile(const std::vector<unsigned char>& b) {
    int err = -99;
    fmw_header* h = create_fmw_header(write(b).c_str(), &err);
    if (h) destroy_fmw_header(h);
    EXPECT_EQ(h != nullptr, err == 0);
    return err;
  }
  // The size is separate from the vector so that a test can claim fewer bytes than there are, or 0
  // for unknown. The null argument selects the built-in CRC function.
  int parseMemory(const std::vector<unsigned char>& b, unsigned size) {
    int err = -99;
    fmw_header* h = create_fmw_header_from_cache(reinterpret_cast<const char*>(b.data()), size, 1, 1, nullptr, &err);
    if (h) destroy_fmw_header(h);
    return err;
  }
  QTemporaryDir dir;
};

TEST_F(FmwFiles, ValidPackageAndItsAccessors) {
  const auto b = build(PackageParts());
  int err = -1;
  fmw_header* h = create_fmw_header(write(b).c_str(), &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_STREQ(get_va_text_by_tag(h, 4), "IPC-A,IPC-B");
  EXPECT_EQ(get_va_text_by_tag(h, 77), nullptr);
  unsigned hdrCrc = 0, hdrSize = 0;
  unsigned fileCrc = get_fmw_crc(h, &hdrCrc);
  unsigned ownCrc = 0;
  // Starts at byte 12, where the file CRC starts, with a length far beyond the end, so the result
  // must cover the rest of the file. The second name leaves the package behind h untouched.
  ASSERT_EQ(compute_file_crc(write(b, "copy.bin").c_str(), 12, 0xFFFFFFFFu, &ownCrc), 0);
  EXPECT_EQ(fileCrc, ownCrc);
  EXPECT_EQ(get_fmw_size(h, &hdrSize), b.size());
  // The four text lengths on top of the fixed area and the table give 318.
  EXPECT_EQ(hdrSize, 248u + 12 * 4 + 3 + 4 + 11 + 4);
  int type = 0;
  EXPECT_EQ(std::memcmp(get_fmw_type(h, &type), "TYPETEXT1234", 12), 0);
  EXPECT_EQ(type, 1);
  uint64_t id = 0;
  int start = 0;
  unsigned size = 0, crc = 0;
  EXPECT_STREQ(get_img_info_by_type(h, 1, &id, &start, &size, &crc), "IPC-A,IPC-B");  // slot 0, text 2
  EXPECT_EQ(size, 3000u);
  // The first image begins directly behind the header.
  EXPECT_EQ(static_cast<size_t>(start), hdrSize);
  EXPECT_STREQ(get_img_info_by_type(h, 2, nullptr, nullptr, &size, nullptr), "img0");  // slot 1, text 3
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(get_img_info_by_type(h, 0x30, nullptr, nullptr, nullptr, nullptr), nullptr);  // slot 4: text 6 absent
  EXPECT_EQ(get_img_info_by_type(h, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
  int count = 0;
  EXPECT_STREQ(get_img_info_by_index(h, 1, &count, nullptr, nullptr, nullptr, nullptr), "img0");
  EXPECT_EQ(count, 2);
  // With two images the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_EQ(get_img_info_by_index(h, 2, &count, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(get_img_info_by_index(h, -1, &count, nullptr, nullptr, nullptr, nullptr), nullptr);

  // The same bytes read from memory must give a header that compares equal to the one read from
  // the file.
  fmw_header* mem =
      create_fmw_header_from_cache(reinterpret_cast<const char*>(b.data()), static_cast<unsigned>(b.size()), 1, 1,
                                   nullptr, &err);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(compare_fmw_header(h, mem, 0), 0);
  EXPECT_EQ(compare_fmw_header(h, nullptr, 0), -1);
  destroy_fmw_header(mem);
  EXPECT_EQ(destroy_fmw_header(h), 0);
  EXPECT_EQ(destroy_fmw_header(nullptr), -1);
}

// Image 0 takes the text at position 1 here, not at position 2 as in the package of type 1. Lookup
// by type and lookup by index must agree on that.
TEST_F(FmwFiles, AlgorithmPackageNumbersTextsFromOne) {
  PackageParts s;
  s.type = 256;
  s.texts = {{1, "alg"}, {5, "model"}};
  s.images = {std::string(20, 'z')};
  int err = -1;
  const auto b = build(s);
  fmw_header* h = create_fmw_header(write(b).c_str(), &err);
  ASSERT_NE(h, nullptr) << err;
  EXPECT_STREQ(get_img_info_by_type(h, 256, nullptr, nullptr, nullptr, nullptr), "model");
  EXPECT_STREQ(get_img_info_by_index(h, 0, nullptr, nullptr, nullptr, nullptr, nullptr), "model");
  destroy_fmw_header(h);
}

// One way to damage a package and the error code it must give; apply edits the parts before they
// are built, mostly by installing a hook.
struct Corruption {
  const char* what;
  int code;
  std::function<void(PackageParts&)> apply;
};

// Also fixes the order of the checks. Flipping byte 40 breaks the fixed-area, header and file CRCs
// together, yet code 10 is expected, so the innermost check comes first. In the same way 13 comes
// before 14, 14 before 15, and a damaged image byte gives the file code 15, not the image code 16.
TEST_F(FmwFiles, EachCorruptionHasItsCode) {
  // The returned function runs long after this call has ended, so it keeps its own copies of off
  // and v.
  auto at = [](size_t off, uint32_t v) { return [=](std::vector<unsigned char>& b) { put32(b, off, v); }; };
  const std::vector<Corruption> cases = {
      {"magic", 9, [](PackageParts& s) { s.afterCrc = [](std::vector<unsigned char>& b) { b[0] = 'X'; }; }},
      {"type 7 with ZELALG22", 9, [](PackageParts& s) {
         // 7 is the last type that goes with ZELFMW22 and 8 the first that goes with ZELALG22. No
         // checksum covers the magic, so only the comparison with the type can catch the swap.
         s.type = 7;
         s.afterCrc = [](std::vector<unsigned char>& b) { std::memcpy(b.data(), "ZELALG22", 8); };
       }},
      {"type 8 with ZELFMW22", 9, [](PackageParts& s) {
         s.type = 8;
         s.afterCrc = [](std::vector<unsigned char>& b) { std::memcpy(b.data(), "ZELFMW22", 8); };
       }},
      {"fixed-area crc", 10, [](PackageParts& s) { s.afterCrc = [](std::vector<unsigned char>& b) { b[40] ^= 1; }; }},
      {"va-mark crc", 13, [](PackageParts& s) { s.afterCrc = [](std::vector<unsigned char>& b) { b[248] ^= 1; }; }},
      {"header crc", 14, [](PackageParts& s) { s.afterCrc = [](std::vector<unsigned char>& b) { b[248 + 48] ^= 1; }; }},
      {"file crc", 15, [](PackageParts& s) { s.afterCrc = [](std::vector<unsigned char>& b) { b.back() ^= 1; }; }},
      {"image crc", 16, [](PackageParts& s) {
         s.afterCrc = [](std::vector<unsigned char>& b) {
           b[56 + 16] ^= 1;  // stored image CRC, then repair the outer CRCs
           // Repaired from the inside out, as in build(). The text table CRC needs no repair
           // because the table has not changed.
           put32(b, 16, crcOf(b.data() + 24, 224));
           // Two bytes are enough for the default header: 318 is stored as 62 and 1, and 62 + 256
           // = 318.
           const uint32_t hs = b[24] | b[25] << 8;
           put32(b, 12, crcOf(b.data() + 24, hs - 24));
           put32(b, 8, crcOf(b.data() + 12, b.size() - 12));
         };
       }},
      {"huge va_nums", 20, [&](PackageParts& s) { s.beforeCrc = at(48, 0x7FFFFFFF); }},
      {"negative va_nums", 20, [&](PackageParts& s) { s.beforeCrc = at(48, 0xFFFFFFFF); }},
      {"header size below the fixed area", 20, [&](PackageParts& s) { s.beforeCrc = at(24, 20); }},
      {"header size beyond the file", 20, [&](PackageParts& s) { s.beforeCrc = at(24, 1 << 30); }},
      {"file size beyond the file", 20, [&](PackageParts& s) { s.beforeCrc = at(28, 1 << 30); }},
      {"image count 9", 20, [&](PackageParts& s) { s.beforeCrc = at(52, 9); }},
      {"image past the file", 20, [&](PackageParts& s) { s.beforeCrc = at(56 + 12, 1 << 20); }},
      {"negative image start", 20, [&](PackageParts& s) { s.beforeCrc = at(56 + 8, 0xFFFFFF00u); }},
      {"text start outside the header", 20, [&](PackageParts& s) { s.beforeCrc = at(248 + 4, 0x7FFFFFF0u); }},
      {"text inside the fixed area", 20, [&](PackageParts& s) { s.beforeCrc = at(248 + 4, 10); }},
      {"text size beyond the header", 20, [&](PackageParts& s) { s.beforeCrc = at(248 + 8, 0xFFFFFFFFu); }},
  };
  // Every case starts from fresh default parts, so no damage carries over to the next one.
  for (const Corruption& c : cases) {
    PackageParts s;
    c.apply(s);
    EXPECT_EQ(parseFile(build(s)), c.code) << c.what;
  }
}

TEST_F(FmwFiles, ShortAndTruncatedFiles) {
  // One byte less than the fixed area, which has a code of its own.
  EXPECT_EQ(parseFile(std::vector<unsigned char>(247, 0)), 2);
  auto b = build(PackageParts());
  b.resize(b.size() - 100);  // the size fields now promise more than the file holds
  EXPECT_EQ(parseFile(b), 20);
  // Now even the header, 318 bytes long, is cut short.
  b.resize(300);
  EXPECT_EQ(parseFile(b), 20);
  // Longer than its size field: refused before any CRC runs over the file.
  auto longer = build(PackageParts());
  longer.push_back(0);
  EXPECT_EQ(parseFile(longer), 20);

  // 248 bytes, no texts, no images: only the file CRC decides.
  PackageParts bare;
  bare.texts.clear();
  bare.images.clear();
  const auto ok = build(bare);
  EXPECT_EQ(ok.size(), 248u);
  EXPECT_EQ(parseFile(ok), 0);
  auto badCrc = ok;
  // The file CRC field lies before the range of every checksum, so changing it disturbs no other
  // check.
  put32(badCrc, 8, 1);
  EXPECT_EQ(parseFile(badCrc), 15);

  int err = 0;
  // A null path, an empty path and a missing file are told apart by their codes.
  EXPECT_EQ(create_fmw_header(nullptr, &err), nullptr);
  EXPECT_EQ(err, 18);
  EXPECT_EQ(create_fmw_header("", &err), nullptr);
  EXPECT_EQ(err, 19);
  EXPECT_EQ(create_fmw_header((dir.path() + "/missing").toUtf8().constData(), &err), nullptr);
  EXPECT_EQ(err, 3);
}

TEST_F(FmwFiles, MemoryImages) {
  const auto b = build(PackageParts());
  EXPECT_EQ(parseMemory(b, static_cast<unsigned>(b.size())), 0);
  EXPECT_EQ(parseMemory(b, 0), 0);  // size not given: the file size field is trusted
  // Too short for the fixed area gives 5 for memory, where a file gives 2.
  EXPECT_EQ(parseMemory(b, 247), 5);
  EXPECT_EQ(parseMemory(b, static_cast<unsigned>(b.size() - 1)), 20);  // shorter than its file size field
  int err = 0;
  EXPECT_EQ(create_fmw_header_from_cache(nullptr, 0, 1, 1, nullptr, &err), nullptr);
  EXPECT_EQ(err, 6);
  EXPECT_EQ(create_fmw_header_from_cache(reinterpret_cast<const char*>(b.data()), 0, 1, 0, nullptr, &err), nullptr);
  EXPECT_EQ(err, 17);
  // A caller's CRC function replaces the built-in one for data in memory.
  auto alwaysZero = [](const void*, unsigned, unsigned) -> unsigned { return 0; };
  EXPECT_EQ(create_fmw_header_from_cache(reinterpret_cast<const char*>(b.data()), static_cast<unsigned>(b.size()),
                                         1, 1, alwaysZero, &err),
            nullptr);
  // The fixed-area check is the first to use the caller's function, and its 0 does not match the
  // stored value.
  EXPECT_EQ(err, 10);
}

// The first of two equal tags wins, and an empty text is reported as null, not as an empty string.
TEST_F(FmwFiles, DuplicateTagsAndEmptyTexts) {
  PackageParts s;
  s.texts = {{4, "first"}, {4, "second"}, {7, ""}};
  s.images.clear();
  int err = -1;
  fmw_header* h = create_fmw_header(write(build(s)).c_str(), &err);
  ASSERT_NE(h, nullptr) << err;
  EXPECT_STREQ(get_va_text_by_tag(h, 4), "first");
  EXPECT_EQ(get_va_text_by_tag(h, 7), nullptr);
  destroy_fmw_header(h);
}

// The small helpers of the library's interface, each with what it gives for
// a good argument and for the ones it refuses.
TEST_F(FmwFiles, InterfaceHelpers) {
  const auto b = build(PackageParts());
  const std::string pkg = write(b);
  const std::string empty = write({}, "empty.bin");
  int err = -1;
  fmw_header* h = create_fmw_header(pkg.c_str(), &err);
  ASSERT_NE(h, nullptr) << err;
  // A time text is taken when it names a moment within a few seconds of now.
  const auto near = [](const char* text, const char* format) {
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QString::fromLatin1(format));
    return t.isValid() && std::llabs(t.secsTo(QDateTime::currentDateTime())) <= 5 ? std::string("now")
                                                                                    : std::string("not now: ") + text;
  };
  // The buffer is filled with x and closed with a zero, so a refused call can be seen to have left
  // the first byte alone. The size passed on is the real one: 64 is accepted, 63 refused.
  const auto timeText = [&](int size, const char* format, const char* qtFormat) {
    std::vector<char> buf(static_cast<size_t>(std::max(size, 1)), 'x');
    buf.back() = '\0';
    const int r = get_time_string(buf.data(), size, format);
    if (r != 0) return std::to_string(r) + (buf.front() == 'x' ? " untouched" : " written");
    return near(buf.data(), qtFormat);
  };
  // Each result is turned into a string so that numbers, texts and times fit in one table.
  struct Case {
    const char* what;
    std::function<std::string()> got;
    std::string want;
  } cases[] = {
      {"version", [] { return std::string(get_fmw_header_version()); }, "V1.0.11"},
      {"int of a tag that has a text", [&] { return std::to_string(get_va_int_by_tag(h, 4)); }, "0"},
      {"int of an absent tag", [&] { return std::to_string(get_va_int_by_tag(h, 77)); }, "0"},
      {"int without a handle", [] { return std::to_string(get_va_int_by_tag(nullptr, 4)); }, "0"},
      {"size of a package", [&] { return std::to_string(get_file_size(pkg.c_str())); }, std::to_string(b.size())},
      {"size of an empty file", [&] { return std::to_string(get_file_size(empty.c_str())); }, "0"},
      {"size of a missing file",
       [&] { return std::to_string(get_file_size((dir.path().toStdString() + "/none.bin").c_str())); }, "0"},
      {"size without a path", [] { return std::to_string(get_file_size(nullptr)); }, "0"},
      {"time, default format", [&] { return timeText(64, nullptr, "yyyyMMddHHmmss"); }, "now"},
      {"time, own format", [&] { return timeText(80, "%Y-%m-%d %H:%M:%S", "yyyy-MM-dd HH:mm:ss"); }, "now"},
      {"time, buffer below 64 bytes", [&] { return timeText(63, nullptr, ""); }, "-1 untouched"},
      {"time without a buffer", [] { return std::to_string(get_time_string(nullptr, 64, nullptr)); }, "-1"},
  };
  // The functions run only here and use h by reference, so the header must not be destroyed before
  // this loop.
  for (const Case& c : cases) EXPECT_EQ(c.got(), c.want) << c.what;
  destroy_fmw_header(h);
}

// Hex parsing skips a leading 0x, stops at the first character that is not a hex digit and reads
// no more characters than the second argument allows: "12g4" gives 0x12 = 18, and "ffff" with
// limit 2 gives 0xff = 255. 0xCBF43926 is the well-known CRC-32 check value for the digits 1 to 9.
TEST(FmwHelpers, HexAndCrc) {
  EXPECT_EQ(hex_to_u64("0x1F", 10), 31u);
  EXPECT_EQ(hex_to_u64("ff", 10), 255u);
  EXPECT_EQ(hex_to_u64("0x", 10), 0u);
  EXPECT_EQ(hex_to_u64("12g4", 10), 18u);
  EXPECT_EQ(hex_to_u64("ffff", 2), 255u);
  EXPECT_EQ(hex_to_u64(nullptr, 10), 0u);
  EXPECT_EQ(compute_crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(compute_crc32(nullptr, 9), 0u);
  EXPECT_EQ(compute_crc32("", 0), 0u);
}

// ---- FIRMWARE88 -----------------------------------------------------------

std::vector<char> pack88(uint8_t flags, int s1, int s2, int s3, int fileSize, const char* magic = "FIRMWARE88") {
  std::vector<char> buf(8192, 0);
  FirmwarePackHeader h{};
  // Just the first eight characters are stored, so the magic passed in needs at least eight and
  // the rest has no effect.
  std::memcpy(h.magic, magic, 8);
  h.file_size = fileSize;
  h.flags = flags;
  h.image1Size = s1;
  h.image2Size = s2;
  h.image3Size = s3;
  std::memset(h.supportedModels, 'M', sizeof(h.supportedModels));  // no terminator on purpose
  // Computed once the other fields are set; a field changed after this would no longer match.
  h.crc = calcFirmwarePackHeaderCrc(&h);
  std::memcpy(buf.data(), &h, sizeof(h));
  return buf;
}

TEST(FirmwarePack, Checks) {
  // Flag bits 1, 2 and 4 say which images count. Flags 5 skip the second image, so its 999 is
  // ignored and 1556 + 100 + 300 = 1956. In the overflow row two sizes of 0x7FFFFFFF add up to -2
  // in 32 bits, and 1556 - 2 = 1554 would match the file size, so the sum must be made in a wider
  // type.
  struct Case { const char* what; uint8_t flags; int s1, s2, s3, fileSize, total; const char* magic; int result, o1, o2, o3; };
  const Case cases[] = {
      {"no images", 0, 0, 0, 0, 1556, 1556, "FIRMWARE88", 0, 0, 0, 0},
      {"one byte too many", 0, 0, 0, 0, 1557, 1557, "FIRMWARE88", -1, 0, 0, 0},
      {"flags 5", 5, 100, 999, 300, 1956, 1956, "FIRMWARE88", 0, 100, 0, 300},
      {"all three", 7, 1, 2, 3, 1562, 1562, "FIRMWARE88", 0, 1, 2, 3},
      {"eight characters only", 0, 0, 0, 0, 1556, 1556, "FIRMWAREzz", 0, 0, 0, 0},
      {"wrong magic", 0, 0, 0, 0, 1556, 1556, "FIRMWAR_88", -1, 0, 0, 0},
      {"negative sizes that sum right", 3, -100, 100, 0, 1556, 1556, "FIRMWARE88", -1, 0, 0, 0},
      {"32-bit overflow of the sum", 3, 0x7FFFFFFF, 0x7FFFFFFF, 0, 1554, 1554, "FIRMWARE88", -1, 0x7FFFFFFF, 0, 0},
      {"file cut in the image", 1, 2000, 0, 0, 3556, 3556 * 6 / 10, "FIRMWARE88", -1, 0, 0, 0},
      {"file cut to the header and one byte", 1, 2000, 0, 0, 3556, 1557, "FIRMWARE88", -1, 0, 0, 0},
      {"file longer than its header says", 1, 2000, 0, 0, 3556, 3557, "FIRMWARE88", -1, 0, 0, 0},
      {"buffer shorter than the header", 0, 0, 0, 0, 1556, 1000, "FIRMWARE88", -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto buf = pack88(c.flags, c.s1, c.s2, c.s3, c.fileSize, c.magic);
    int o1 = -1, o2 = -1, o3 = -1;
    FirmwarePackHeader copy{};
    EXPECT_EQ(checkFirmwarePackHeader(buf.data(), c.total, &o1, &o2, &o3, &copy), c.result) << c.what;
    // The sizes are compared only on success; in the refused rows the last three numbers are not
    // used.
    if (c.result == 0) {
      EXPECT_EQ(o1, c.o1) << c.what;
      EXPECT_EQ(o2, c.o2) << c.what;
      EXPECT_EQ(o3, c.o3) << c.what;
    }
  }
}

TEST(FirmwarePack, WrongCrcStillFillsTheCopy) {
  auto buf = pack88(0, 0, 0, 0, 1556);
  // Changed after the CRC was stored. The copy must still hold all 1556 bytes, the altered one
  // included, and null size pointers are accepted.
  buf[100] ^= 1;
  FirmwarePackHeader copy{};
  EXPECT_EQ(checkFirmwarePackHeader(buf.data(), 1556, nullptr, nullptr, nullptr, &copy), -1);
  EXPECT_EQ(std::memcmp(&copy, buf.data(), 1556), 0);
  // The model text is read within its field even without a terminator.
  EXPECT_EQ(firmwarePackModels(copy).size(), 268u);
  EXPECT_EQ(calcFirmwareCrc("123456789", 9), 0xCBF43926u);
  // The CRC of the first piece is the start value for the next, and the result equals that of the
  // whole text in one call.
  EXPECT_EQ(calcFirmwareCrc("6789", 4, calcFirmwareCrc("12345", 5)), 0xCBF43926u);  // piece by piece
}

}  // namespace
