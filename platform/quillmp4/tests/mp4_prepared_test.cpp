// Frames made ready on the caller's thread (prepareVideo) must give the file
// the Annex B form gives, byte for byte, with the same answers per frame:
// before the first key frame, with start codes of three bytes and zeros
// after units, with bytes before the first start code, for H.265, and when
// the disk fills up half way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testenv/file_size_limit.h"
#include "mp4_test_support.h"
#include "quillmp4/mp4_writer.h"
#include "quillmp4/quillmp4.h"
#include "vidaplay/annexb.h"
#include "vidaplay/g711.h"
#include "vidaplay/test_source.h"

using namespace quillmp4;
using vidaplay::AudioCodec;
using vidaplay::VideoCodec;

namespace {

struct Frame {
  std::vector<uint8_t> data;
  bool key = false;
};

std::vector<Frame> encoded(VideoCodec codec) {
  vidaplay::testsrc::TestVideoEncoder enc(codec, 160, 96, 25, 25);
  std::vector<Frame> out;
  if (!enc.ok()) return out;
  for (auto& f : enc.encode(100)) out.push_back({f.data, f.key});
  return out;
}

// Every 4-byte start code made a 3-byte one, two zeros after the frame's last unit.
std::vector<Frame> shortCodesAndTrailingZeros(std::vector<Frame> frames) {
  for (Frame& f : frames) {
    std::vector<uint8_t> d;
    for (size_t i = 0; i < f.data.size(); ++i) {
      if (i + 3 < f.data.size() && f.data[i] == 0 && f.data[i + 1] == 0 && f.data[i + 2] == 0 && f.data[i + 3] == 1)
        continue;  // the leading zero of a 4-byte code
      d.push_back(f.data[i]);
    }
    d.push_back(0);
    d.push_back(0);
    f.data = d;
  }
  return frames;
}

// Every third frame led by bytes that are no start code.
std::vector<Frame> bytesBeforeTheFirstCode(std::vector<Frame> frames) {
  for (size_t i = 0; i < frames.size(); i += 3) {
    static const uint8_t lead[] = {0xab, 0x00, 0xcd};
    frames[i].data.insert(frames[i].data.begin(), lead, lead + sizeof lead);
  }
  return frames;
}

// The file starts late: frames of the first group (no key picture), then
// the key frame's parameter sets alone flagged as key (which never start a
// file), then the rest.
std::vector<Frame> lateStart(std::vector<Frame> frames) {
  std::vector<Frame> out(frames.begin() + 10, frames.begin() + 25);
  out.push_back({vidaplay::extractParameterSets(frames[0].data.data(), frames[0].data.size(), VideoCodec::H264), true});
  out.insert(out.end(), frames.begin() + 25, frames.end());
  return out;
}

vidaplay::VideoParams videoParams(VideoCodec codec) {
  vidaplay::VideoParams p;
  p.codec = codec;
  p.width = 352;
  p.height = 288;
  p.frameRate = 25;
  return p;
}

vidaplay::AudioParams g711() {
  vidaplay::AudioParams p;
  p.codec = AudioCodec::G711A;
  p.sampleRate = 8000;
  p.channels = 1;
  p.bitsPerSample = 16;
  return p;
}

using WriteOne = std::function<WriteResult(Mp4Writer&, const Frame&, int64_t)>;

// Writes the frames (40 ms apart, G.711 beside them) until the first Error;
// the answers to the video frames.
std::vector<WriteResult> writeClip(Mp4Writer& w, const std::vector<Frame>& frames, const WriteOne& video) {
  std::vector<WriteResult> results;
  for (size_t i = 0; i < frames.size(); ++i) {
    const int64_t t = 5000 + 40 * int64_t(i);
    results.push_back(video(w, frames[i], t));
    uint8_t g[320];
    std::vector<int16_t> pcm(320, int16_t(i % 2 ? 1200 : -1200));
    vidaplay::encodeAlaw(pcm.data(), 320, g);
    if (results.back() == WriteResult::Error || w.writeAudio(g, sizeof g, t) == WriteResult::Error) break;
  }
  return results;
}

const WriteOne kAnnexB = [](Mp4Writer& w, const Frame& f, int64_t t) {
  return w.writeVideo(f.data.data(), f.data.size(), t, f.key);
};

// One prepared frame buffer for the whole clip, as the export's queue
// reuses its buffers.
WriteOne preparedForm(VideoCodec codec) {
  auto frame = std::make_shared<PreparedVideo>();
  return [frame, codec](Mp4Writer& w, const Frame& f, int64_t t) {
    Mp4Writer::prepareVideo(f.data.data(), f.data.size(), codec, frame.get());
    return w.writeVideo(frame.get(), t, f.key);
  };
}

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

}  // namespace

TEST(Mp4Prepared, FramesMadeReadyElsewhereGiveTheSameFile) {
  const std::vector<Frame> h264 = encoded(VideoCodec::H264), h265 = encoded(VideoCodec::H265);
  ASSERT_EQ(100u, h264.size());
  ASSERT_EQ(100u, h265.size());
  struct Case {
    const char* what;
    VideoCodec codec;
    std::vector<Frame> frames;
    bool diskFills;
  };
  const Case cases[] = {
      {"H.264", VideoCodec::H264, h264, false},
      {"H.264, 3-byte start codes, zeros after units", VideoCodec::H264, shortCodesAndTrailingZeros(h264), false},
      {"H.264, bytes before the first start code", VideoCodec::H264, bytesBeforeTheFirstCode(h264), false},
      {"H.264, late start after parameter sets alone", VideoCodec::H264, lateStart(h264), false},
      {"H.265", VideoCodec::H265, h265, false},
      {"H.264, the disk fills half way", VideoCodec::H264, h264, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mp4test::TempDir dir;
    off_t limit = 0;
    if (c.diskFills) {
      Mp4Writer whole;
      ASSERT_TRUE(whole.open(dir.file("whole.mp4"), videoParams(c.codec), g711()));
      writeClip(whole, c.frames, kAnnexB);
      ASSERT_TRUE(whole.close());
      struct stat st {};
      ASSERT_EQ(0, stat(dir.file("whole.mp4").c_str(), &st));
      limit = st.st_size / 2;
    }
    std::vector<WriteResult> results[2];
    bool closed[2] = {false, false}, failed[2] = {false, false};
    const std::string paths[2] = {dir.file("annexb.mp4"), dir.file("prepared.mp4")};
    for (int form = 0; form < 2; ++form) {
      Mp4Writer w;
      ASSERT_TRUE(w.open(paths[form], videoParams(c.codec), g711()));
      {
        std::unique_ptr<testenv::FileSizeLimit> full(c.diskFills ? new testenv::FileSizeLimit(limit) : nullptr);
        results[form] = writeClip(w, c.frames, form == 0 ? kAnnexB : preparedForm(c.codec));
        closed[form] = w.close();
      }
      failed[form] = w.failed();
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(closed[0], closed[1]);
    EXPECT_EQ(failed[0], failed[1]);
    EXPECT_EQ(c.diskFills, failed[1]);
    const std::vector<uint8_t> a = fileBytes(paths[0]), b = fileBytes(paths[1]);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << a.size() << " bytes from Annex B, " << b.size() << " prepared";
    EXPECT_EQ("", mp4test::decodeComplaints(paths[1]));
  }
}

// Nothing open, an empty frame, a closed file: refused, as in Annex B; the
// export tool's function answers as its frame function does.
TEST(Mp4Prepared, RefusalsAndTheToolsFunction) {
  const std::vector<Frame> h264 = encoded(VideoCodec::H264);
  ASSERT_FALSE(h264.empty());
  PreparedVideo frame;
  Mp4Writer w;
  Mp4Writer::prepareVideo(h264[0].data.data(), h264[0].data.size(), VideoCodec::H264, &frame);
  EXPECT_TRUE(frame.keyPicture);
  EXPECT_EQ(WriteResult::Error, w.writeVideo(&frame, 0, true));  // nothing open
  EXPECT_EQ(-1, Mp4WriterWritePreparedVideo(&frame, 0, 1));

  mp4test::TempDir dir;
  const std::string path = dir.file("tool.mp4");
  VideoMediaHeader vh{};
  std::strcpy(vh.codec, "H264");
  vh.frameRate = 25;
  AudioMediaHeader ah{};  // no audio track
  ASSERT_EQ(0, Mp4WriterCreate(path.c_str(), vh, ah));
  Mp4Writer::prepareVideo(nullptr, 0, VideoCodec::H264, &frame);
  EXPECT_EQ(0, Mp4WriterWritePreparedVideo(&frame, 0, 1));  // empty: refused, the file goes on
  for (size_t i = 0; i < h264.size(); ++i) {
    Mp4Writer::prepareVideo(h264[i].data.data(), h264[i].data.size(), VideoCodec::H264, &frame);
    ASSERT_EQ(1, Mp4WriterWritePreparedVideo(&frame, 40 * (long long)i, h264[i].key)) << i;
  }
  ASSERT_EQ(0, Mp4WriterClose());
  EXPECT_EQ(-1, Mp4WriterWritePreparedVideo(&frame, 5000, 0));  // closed
  std::vector<mp4test::Packet> packets;
  ASSERT_TRUE(mp4test::probePackets(path, "v:0", packets));
  EXPECT_EQ(h264.size(), packets.size());
  EXPECT_EQ("", mp4test::decodeComplaints(path));
}
