// Streams with B-frames (H.264 Main and High, H.265 with reordering) keep
// their presentation and decoding times in the MP4 file: checked with
// ffprobe's packet list and by decoding the pictures read back.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "media.h"  // tools/devsim: the camera-like encoder and the picture stamps
#include "quillmp4/mp4_reader.h"
#include "mp4_test_support.h"
#include "quillmp4/mp4_writer.h"

extern char** environ;

using namespace quillmp4;

namespace {

using mp4test::Packet;
using mp4test::TempDir;

// The video packets as ffprobe reads them, in file (decoding) order.
bool probePackets(const std::string& path, std::vector<Packet>& out) {
  return mp4test::probePackets(path, "v:0", out);
}

struct Profile {
  const char* name;
  const char* codec;
  const char* profile;
  int bframes;
};

std::vector<devsim::EncodedFrame> encode(const Profile& p, int pictures, int64_t baseMs) {
  devsim::EncoderConfig cfg;
  cfg.codec = p.codec;
  cfg.profile = p.profile;
  cfg.bframes = p.bframes;
  cfg.width = 256;
  cfg.height = 144;
  cfg.fps = 25;
  cfg.gop = 25;
  devsim::StreamEncoder enc;
  std::string error;
  std::vector<devsim::EncodedFrame> out;
  if (!enc.open(cfg, error)) return out;
  for (int i = 0; i < pictures; ++i) {
    devsim::PictureStamp s;
    s.frame = i;
    s.timeMs = baseMs + 40 * i;
    if (!enc.encode(s, static_cast<double>(s.timeMs), false, out)) return {};
  }
  enc.flush(out);
  return out;
}

const Profile kProfiles[] = {
    {"main", "H264", "main", 2},
    {"high", "H264", "high", 3},
    {"hevc", "H265", "main", 3},
};

TEST(Mp4Reorder, PresentationAndDecodingTimesSurviveInTheFile) {
  for (const Profile& p : kProfiles) {
    SCOPED_TRACE(p.name);
    const int64_t base = 5000000;
    const auto frames = encode(p, 60, base);
    ASSERT_EQ(frames.size(), 60u) << "encoder missing";
    bool reordered = false;
    for (size_t i = 1; i < frames.size(); ++i) reordered |= frames[i].timeMs < frames[i - 1].timeMs;
    ASSERT_TRUE(reordered) << "the stream has no B-frames";

    TempDir dir;
    const std::string path = dir.file(std::string(p.name) + ".mp4");
    vidaplay::VideoParams vp;
    vp.codec = std::string(p.codec) == "H265" ? vidaplay::VideoCodec::H265 : vidaplay::VideoCodec::H264;
    vp.width = 256;
    vp.height = 144;
    vp.frameRate = 25;
    Mp4Writer w;
    ASSERT_TRUE(w.open(path, vp, vidaplay::AudioParams())) << w.lastError();
    for (const auto& f : frames)
      ASSERT_EQ(WriteResult::Written, w.writeVideo(f.data.data(), f.data.size(), std::llround(f.timeMs), f.key));
    ASSERT_TRUE(w.close()) << w.lastError();
    EXPECT_EQ(w.videoFramesWritten(), 60);
    EXPECT_EQ(w.durationMs(), 59 * 40);

    // Read back in decoding order: each frame shows at its own time, and the
    // pictures decode in order. Decoding starts at 0, so the first picture
    // shows after the reordering delay (at most the B-frames held back).
    Mp4Reader r;
    ASSERT_TRUE(r.open(path)) << r.lastError();
    devsim::FrameNumberDecoder dec(p.codec);
    std::vector<int> numbers;
    Mp4Frame f;
    size_t i = 0;
    int64_t delay = -1;
    while (r.readFrame(&f)) {
      if (!f.isVideo) continue;
      ASSERT_LT(i, frames.size());
      if (delay < 0) delay = f.timeMs;
      EXPECT_EQ(f.timeMs, std::llround(frames[i].timeMs) - base + delay) << i;
      dec.decode(f.data.data(), f.data.size(), numbers);
      ++i;
    }
    EXPECT_EQ(i, frames.size());
    EXPECT_GT(delay, 0);
    EXPECT_LE(delay, 40 * p.bframes);
    dec.decode(nullptr, 0, numbers);  // drain
    ASSERT_GE(numbers.size(), 55u);
    for (size_t k = 0; k < numbers.size(); ++k) EXPECT_EQ(numbers[k], static_cast<int>(k));

    std::vector<Packet> packets;
    if (!probePackets(path, packets)) GTEST_SKIP() << "ffprobe missing";
    ASSERT_EQ(packets.size(), frames.size());
    bool differ = false;
    for (size_t k = 0; k < packets.size(); ++k) {
      EXPECT_EQ(packets[k].pts, std::llround(frames[k].timeMs) - base + delay) << k;
      EXPECT_GE(packets[k].pts, packets[k].dts) << k;
      if (k) EXPECT_GT(packets[k].dts, packets[k - 1].dts) << k;
      differ |= packets[k].pts != packets[k].dts;
    }
    EXPECT_TRUE(differ) << "ffprobe shows presentation = decoding time everywhere";
  }
}

// Decoding times the caller knows are kept as given; the two forms do not mix in one file.
TEST(Mp4Reorder, GivenDecodingTimesAreKeptAndTheFormsDoNotMix) {
  const auto frames = encode(kProfiles[0], 30, 0);
  ASSERT_EQ(frames.size(), 30u);
  TempDir dir;
  const std::string path = dir.file("given.mp4");
  vidaplay::VideoParams vp;
  vp.codec = vidaplay::VideoCodec::H264;
  vp.width = 256;
  vp.height = 144;
  vp.frameRate = 25;
  Mp4Writer w;
  ASSERT_TRUE(w.open(path, vp, vidaplay::AudioParams())) << w.lastError();
  for (const auto& f : frames) {
    const int64_t dts = 40 * (f.dts - 1);  // one frame of reordering delay
    ASSERT_EQ(WriteResult::Written, w.writeVideo(f.data.data(), f.data.size(), std::llround(f.timeMs), dts, f.key));
  }
  EXPECT_EQ(WriteResult::Error, w.writeVideo(frames[0].data.data(), frames[0].data.size(), 2000, false));
  ASSERT_TRUE(w.close());
  std::vector<Packet> packets;
  if (!probePackets(path, packets)) GTEST_SKIP() << "ffprobe missing";
  ASSERT_EQ(packets.size(), frames.size());
  // The file's time line starts at the first frame's decoding time.
  for (size_t k = 0; k < packets.size(); ++k) {
    EXPECT_EQ(packets[k].dts, 40 * frames[k].dts) << k;
    EXPECT_EQ(packets[k].pts, std::llround(frames[k].timeMs) + 40) << k;
  }
}

}  // namespace
