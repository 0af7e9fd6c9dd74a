// Damaged MP4 files whose boxes state more entries than they hold are refused
// with a clear error before the demuxer sizes its tables from them (a small
// fragmented file once made it ask for about 2 GB).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "quillmp4/mp4_reader.h"
#include "quillmp4/mp4_writer.h"
#include "vidaplay/test_source.h"
#include "testenv/temp_path.h"

extern "C" {
#include <libavutil/mem.h>
}

using namespace quillmp4;
using vidaplay::VideoCodec;

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes &b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}
Bytes box(const char *type, const Bytes &body) {
  Bytes b;
  put32(b, uint32_t(body.size() + 8));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes &p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}
uint32_t be32(const uint8_t *p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

class Mp4Damaged : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplPath = testenv::tempPath("quillmp4-damaged-XXXXXX");
    char* tmpl = &tmplPath[0];
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    vidaplay::testsrc::TestVideoEncoder enc(VideoCodec::H264, 176, 144, 25, 25);
    ASSERT_TRUE(enc.ok());
    vidaplay::VideoParams vp;
    vp.codec = VideoCodec::H264;
    vp.width = 176;
    vp.height = 144;
    vp.frameRate = 25;
    Mp4Writer w;
    ASSERT_TRUE(w.open(path("good.mp4"), vp, vidaplay::AudioParams()));
    for (const auto &f : enc.encode(30)) w.writeVideo(f.data.data(), f.data.size(), f.ptsMs, f.key);
    ASSERT_TRUE(w.close());
    std::ifstream in(path("good.mp4"), std::ios::binary);
    good_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The header: every top-level box before the first fragment.
    for (size_t pos = 0; pos + 8 <= good_.size();) {
      const uint32_t size = be32(&good_[pos]);
      if (std::string(reinterpret_cast<const char *>(&good_[pos + 4]), 4) == "moof" || size < 8) break;
      pos += size;
      header_.assign(good_.begin(), good_.begin() + long(pos));
    }
    ASSERT_GT(header_.size(), 100u);
  }
  void TearDown() override {
    for (const std::string &f : made_) unlink(f.c_str());
    rmdir(dir_.c_str());
  }
  std::string path(const std::string &name) {
    made_.push_back(dir_ + "/" + name);
    return made_.back();
  }
  std::string write(const std::string &name, const Bytes &bytes) {
    const std::string p = path(name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), long(bytes.size()));
    return p;
  }
  // A fragment whose track run states count samples with the given flags.
  Bytes fragment(uint32_t trunFlags, uint32_t count) {
    Bytes mfhd, tfhd, trun;
    put32(mfhd, 0);
    put32(mfhd, 1);
    put32(tfhd, 0x020000);  // default-base-is-moof
    put32(tfhd, 1);
    put32(trun, trunFlags);
    put32(trun, count);
    return cat({box("moof", cat({box("mfhd", mfhd), box("traf", cat({box("tfhd", tfhd), box("trun", trun)}))})),
                box("mdat", Bytes(16, 0))});
  }

  std::string dir_;
  std::vector<std::string> made_;
  Bytes good_, header_;
};

TEST_F(Mp4Damaged, TheWritersFilesPass) {
  Mp4Reader r;
  ASSERT_TRUE(r.open(path("good.mp4"))) << r.lastError();
  Mp4Frame f;
  int n = 0;
  while (r.readFrame(&f)) ++n;
  EXPECT_EQ(n, 30);
  // Cut inside the last fragment, as a crash leaves it: still read.
  Mp4Reader cut;
  EXPECT_TRUE(cut.open(write("cut.mp4", Bytes(good_.begin(), good_.end() - 100)))) << cut.lastError();
}

TEST_F(Mp4Damaged, CountsBeyondTheirBoxesAreRefused) {
  struct Case {
    const char *name;
    Bytes bytes;
  };
  Bytes bigStco = good_;
  for (size_t i = 4; i + 12 <= bigStco.size(); ++i)
    if (std::string(reinterpret_cast<const char *>(&bigStco[i]), 4) == "stco") {
      bigStco[i + 8] = 0x10;  // entry count 0x10000000 in an empty table
      break;
    }
  // The same table one byte too short for its count: the demuxer reads the
  // count from the byte after the box and sized the table from it.
  Bytes shortStco = bigStco;
  for (size_t i = 4; i + 12 <= shortStco.size(); ++i)
    if (std::string(reinterpret_cast<const char *>(&shortStco[i]), 4) == "stco") {
      ASSERT_EQ(be32(&shortStco[i - 4]), 16u);  // an empty table
      shortStco[i - 1] = 15;
      break;
    }
  // A table box among a sample entry's boxes: the demuxer reads it there as
  // in its place (a 1.5 KB file made it ask for 1.3 GB). The avcC box of the
  // avc1 entry becomes a chunk offsets table stating 256M entries.
  Bytes tableInEntry = good_;
  for (size_t i = 4; i + 12 <= tableInEntry.size(); ++i)
    if (std::string(reinterpret_cast<const char *>(&tableInEntry[i]), 4) == "avcC") {
      std::memcpy(&tableInEntry[i], "stco", 4);
      const uint8_t table[] = {0, 0, 0, 0, 0x10, 0, 0, 0};  // version and flags, entry count
      std::memcpy(&tableInEntry[i + 4], table, sizeof table);
      break;
    }
  // The same in an entry whose code the demuxer does not know: a video track's
  // entry all the same, by its handler.
  // (The entry's code follows the stsd's version, count and the entry's size.)
  Bytes tableInUnknownEntry = tableInEntry;
  bool renamed = false;
  for (size_t i = 16; i + 4 <= tableInUnknownEntry.size() && !renamed; ++i)
    if (std::string(reinterpret_cast<const char *>(&tableInUnknownEntry[i]), 4) == "avc1" &&
        std::string(reinterpret_cast<const char *>(&tableInUnknownEntry[i - 16]), 4) == "stsd") {
      tableInUnknownEntry[i + 3] = '0';
      renamed = true;
    }
  ASSERT_TRUE(renamed);
  const Case cases[] = {
      {"chunk offsets table whose count lies past its box", shortStco},
      {"chunk offsets table among a sample entry's boxes", tableInEntry},
      {"the same in an entry of an unknown code", tableInUnknownEntry},
      {"track run of 80M samples without per-sample fields", cat({header_, fragment(0, 0x05000000)})},
      {"track run of 8M sizes in 8 bytes", cat({header_, fragment(0x200, 0x00800000)})},
      {"chunk offsets table of 256M entries", bigStco},
      {"moov that runs past the end", Bytes(good_.begin(), good_.begin() + long(header_.size()) - 20)},
      // A 64-bit box size of 2^64 - 16 wrapped the walk back to the box
      // before it, then to this one again: opening the file never returned.
      {"64-bit box size near 2^64", cat({header_, box("free", Bytes(8, 0)),
                                         {0, 0, 0, 1, 'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0},
                                         Bytes(300, 0)})},
  };
  for (const Case &c : cases) {
    Mp4Reader r;
    EXPECT_FALSE(r.open(write("bad.mp4", c.bytes))) << c.name;
    EXPECT_NE(r.lastError().find("damaged MP4 file"), std::string::npos) << c.name << ": " << r.lastError();
    // Refused by the box check, before the demuxer sized anything from it.
    EXPECT_TRUE(r.lastError().find("more than") != std::string::npos ||
                r.lastError().find("past the end") != std::string::npos)
        << c.name << ": " << r.lastError();
    EXPECT_LT(Mp4Reader::probeDurationMs(made_.back()), 0) << c.name;
  }
}

// A 1.5 KB file whose HEVC configuration states 65535 NAL units in a
// 100-byte box kept the Annex B filter growing a buffer for seconds (and to
// 2 GB). The demuxer reads a sample entry by its own size even where it runs
// past the end of its stsd box, so the check must follow it there too.
TEST_F(Mp4Damaged, AnHevcConfigurationStatingMoreUnitsThanItHoldsIsRefused) {
  vidaplay::testsrc::TestVideoEncoder enc(VideoCodec::H265, 176, 144, 25, 25);
  if (!enc.ok()) GTEST_SKIP() << "no H.265 encoder in libavcodec";
  vidaplay::VideoParams vp;
  vp.codec = VideoCodec::H265;
  vp.width = 176;
  vp.height = 144;
  vp.frameRate = 25;
  Mp4Writer w;
  ASSERT_TRUE(w.open(path("h265.mp4"), vp, vidaplay::AudioParams()));
  for (const auto &f : enc.encode(5)) w.writeVideo(f.data.data(), f.data.size(), f.ptsMs, f.key);
  ASSERT_TRUE(w.close());
  std::ifstream in(made_.back(), std::ios::binary);
  const Bytes good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  {
    Mp4Reader r;
    ASSERT_TRUE(r.open(made_.back())) << r.lastError();
  }
  auto find = [&](const char *type) {
    for (size_t i = 4; i + 30 <= good.size(); ++i)
      if (std::string(reinterpret_cast<const char *>(&good[i]), 4) == type) return i;
    return size_t(0);
  };
  const size_t hvcc = find("hvcC"), stsd = find("stsd");
  ASSERT_NE(hvcc, 0u);
  ASSERT_NE(stsd, 0u);
  ASSERT_LT(stsd, hvcc);
  const size_t at = hvcc + 4;    // the configuration's body
  ASSERT_GE(good[at + 22], 1);  // at least one array
  struct Case {
    const char *name;
    bool shortStsd;
  };
  for (const Case &c : {Case{"inside its sample entry", false}, Case{"in an entry that runs past its stsd", true}}) {
    Bytes bytes = good;
    bytes[at + 24] = 0xFF;  // the first array's unit count: 65535
    bytes[at + 25] = 0xFF;
    if (c.shortStsd) {
      // The stsd box now ends where the hvcC box begins.
      const uint32_t size = uint32_t(hvcc - 4 - (stsd - 4));
      for (int k = 0; k < 4; ++k) bytes[stsd - 4 + size_t(k)] = uint8_t(size >> (8 * (3 - k)));
    }
    Mp4Reader r;
    EXPECT_FALSE(r.open(write("hvcc.mp4", bytes))) << c.name;
    EXPECT_NE(r.lastError().find("hvcC"), std::string::npos) << c.name << ": " << r.lastError();
  }
}

// An open does nothing to the process beyond its file: the bound on libav*
// allocations is set by the start of a program that reads MP4 files
// (limitAllocations), never by the first open, so the other libav* users of
// a process (the decoders) are bound alike from its start, or not at all.
TEST_F(Mp4Damaged, AnOpenLeavesTheProcessAllocationLimitAlone) {
  const std::string file = path("good.mp4");
  EXPECT_EXIT(
      {
        Mp4Reader r;
        const bool opened = r.open(file);
        void *big = av_malloc(kAllocationLimit + (size_t(1) << 20));
        const bool allowed = big != nullptr;
        av_free(big);
        std::fprintf(stderr, "opened: %d; an allocation above the bound after it: %s\n", int(opened),
                     allowed ? "allowed" : "refused");
        std::_Exit(opened && allowed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A process without the memory an open needs (here: a bound below the
// demuxer's read buffer) is told so; the file is not called damaged.
TEST_F(Mp4Damaged, RunningOutOfMemoryIsToldAsSuchNotAsDamage) {
  const std::string file = path("good.mp4");
  EXPECT_EXIT(
      {
        av_max_alloc(size_t(16) << 10);
        Mp4Reader r;
        const bool opened = r.open(file);
        const std::string error = r.lastError();
        std::fprintf(stderr, "opened: %d; %s\n", int(opened), error.c_str());
        const bool told = error.find("not enough memory") != std::string::npos &&
                          error.find("damaged MP4") == std::string::npos && error.find(file) != std::string::npos;
        std::_Exit(!opened && told ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "not enough memory");
}

}  // namespace
