// Sources that misbehave the way cameras and damaged card records do: a key
// frame followed only by audio, parameter sets without a picture, B-frame
// streams with audio, clocks set while recording, and a disk that fills up.
// The writer must neither abort nor hang, and what it leaves must play.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testenv/file_size_limit.h"
#include "media.h"  // tools/devsim: the camera-like encoder
#include "mp4_test_support.h"
#include "quillmp4/mp4_reader.h"
#include "quillmp4/mp4_writer.h"
#include "quillmp4/quillmp4.h"
#include "vidaplay/aac.h"
#include "vidaplay/annexb.h"
#include "vidaplay/g711.h"
#include "vidaplay/test_source.h"

extern "C" {
#include <libavutil/log.h>
}

extern char** environ;

using namespace quillmp4;
using vidaplay::AudioCodec;
using vidaplay::VideoCodec;

namespace {

using mp4test::decodeComplaints;
using mp4test::MuxerLog;
using mp4test::Packet;
using mp4test::probePackets;
using mp4test::run;
using mp4test::TempDir;

vidaplay::VideoParams videoParams(VideoCodec codec) {
  vidaplay::VideoParams p;
  p.codec = codec;
  p.width = 352;
  p.height = 288;
  p.frameRate = 25;
  return p;
}

vidaplay::AudioParams audioParams(AudioCodec codec) {
  vidaplay::AudioParams p;
  p.codec = codec;
  p.sampleRate = codec == AudioCodec::AAC ? 16000 : 8000;
  p.channels = 1;
  p.bitsPerSample = 16;
  return p;
}

const std::vector<vidaplay::testsrc::EncodedFrame>& testFrames(VideoCodec codec) {
  static std::vector<vidaplay::testsrc::EncodedFrame> cache[2];
  auto& v = cache[codec == VideoCodec::H265 ? 1 : 0];
  if (v.empty()) {
    vidaplay::testsrc::TestVideoEncoder enc(codec, 160, 96, 25, 25);
    if (enc.ok()) v = enc.encode(100);
  }
  return v;
}

// Audio frames as a camera sends them: G.711 A-law blocks of 40 ms, or raw
// AAC-LC frames of 1024 samples at 16 kHz (64 ms).
struct AudioSource {
  explicit AudioSource(AudioCodec c) : codec(c) {
    if (codec == AudioCodec::AAC) {
      vidaplay::AacEncoder enc;
      enc.open(16000, 1);
      auto tone = vidaplay::testsrc::makeTone(440.0, 16000, 16000 * 20, 8000.0);
      enc.encode(tone.data(), tone.size(), [&](const uint8_t* p, size_t n, int64_t) { aac.emplace_back(p, p + n); });
    }
  }
  int64_t stepMs() const { return codec == AudioCodec::AAC ? 64 : 40; }
  // Writes the next frame at timeMs.
  WriteResult write(Mp4Writer& w, int64_t timeMs) {
    if (codec == AudioCodec::AAC) {
      const auto& f = aac[next++ % aac.size()];
      return w.writeAudio(f.data(), f.size(), timeMs);
    }
    uint8_t g[320];
    std::vector<int16_t> pcm(320, static_cast<int16_t>(1000 * ((next++ % 2) ? 1 : -1)));
    vidaplay::encodeAlaw(pcm.data(), 320, g);
    return w.writeAudio(g, sizeof g, timeMs);
  }
  AudioCodec codec;
  std::vector<std::vector<uint8_t>> aac;
  size_t next = 0;
};

// Parameter sets of an H.265 key frame, one bit of the SPS flipped, and no
// picture: the muxer's parser of such a header never returned.
const uint8_t kBrokenHevcParameterSets[] = {
    0x00, 0x00, 0x00, 0x01, 0x40, 0x01, 0x0c, 0x01, 0xff, 0xff, 0x01, 0x60, 0x00, 0x00, 0x03, 0x00, 0x90, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x1e, 0xba, 0x02, 0x40, 0x00, 0x00, 0x00, 0x01, 0x42, 0x01, 0x01, 0x01,
    0x60, 0x00, 0x00, 0x03, 0x00, 0x90, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x1e, 0xa0, 0x14, 0x20, 0x61,
    0x65, 0xba, 0x4a, 0x4c, 0x0e, 0x68, 0x08, 0x00, 0x00, 0x03, 0x00, 0x08, 0x00, 0x00, 0x03, 0x00, 0xc8, 0x40,
    0x00, 0x00, 0x00, 0x01, 0x44, 0x01, 0xc0, 0x71, 0x83, 0x12};

}  // namespace

// A file whose only video frame is its first key frame, still held for its
// decoding time, then audio: the muxer used to see the audio first and
// abort the process at close once the audio came 80 ms or more after the
// frame. Whatever the gap, the file closes whole with its one frame.
TEST(Mp4HostileSource, AKeyFrameAloneThenAudioClosesWhole) {
  const auto& v = testFrames(VideoCodec::H264);
  ASSERT_FALSE(v.empty());
  for (AudioCodec codec : {AudioCodec::G711A, AudioCodec::AAC}) {
    // The last: audio stamped three weeks later (on a clock of its own); the
    // muxer aborted on a first audio packet that far from the video.
    for (int64_t gap : {int64_t{0}, int64_t{40}, int64_t{80}, int64_t{250}, int64_t{2000}, int64_t{1849080000}}) {
      SCOPED_TRACE((codec == AudioCodec::AAC ? "AAC, gap " : "G.711, gap ") + std::to_string(gap));
      TempDir dir;
      const std::string path = dir.file("one.mp4");
      Mp4Writer w;
      ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), audioParams(codec))) << w.lastError();
      const int64_t t0 = 1700000000000LL;
      ASSERT_EQ(WriteResult::Written, w.writeVideo(v[0].data.data(), v[0].data.size(), t0, true));
      AudioSource audio(codec);
      for (int64_t t = gap; t < gap + 300; t += audio.stepMs())
        ASSERT_EQ(WriteResult::Written, audio.write(w, t0 + t));
      ASSERT_TRUE(w.close()) << w.lastError();

      Mp4Reader r;
      ASSERT_TRUE(r.open(path)) << r.lastError();
      Mp4Frame f;
      int video = 0, sound = 0;
      while (r.readFrame(&f)) (f.isVideo ? video : sound)++;
      EXPECT_TRUE(r.atEnd());
      EXPECT_EQ(1, video);
      EXPECT_GT(sound, 0);
      std::vector<Packet> packets;
      if (!probePackets(path, "v:0", packets)) continue;
      ASSERT_EQ(1u, packets.size());
      EXPECT_EQ(0, packets[0].dts);
    }
  }
}

// The same through the export tool's functions: a range with one key frame
// and less than half a second of G.711 after it.
TEST(Mp4HostileSource, ExportOfOneKeyFrameAndLittleAudio) {
  const auto& v = testFrames(VideoCodec::H264);
  ASSERT_FALSE(v.empty());
  TempDir dir;
  const std::string path = dir.file("export.mp4");
  VideoMediaHeader vh;
  std::memset(&vh, 0, sizeof vh);
  std::strcpy(vh.codec, "H264");
  vh.frameRate = 25;
  AudioMediaHeader ah;
  std::memset(&ah, 0, sizeof ah);
  std::strcpy(ah.codec, "G711A");
  ah.sampleRate = 8000;
  ah.bitsPerSample = 16;
  ah.channels = 1;
  ASSERT_EQ(0, Mp4WriterCreate(path.c_str(), vh, ah));
  const long long t0 = 1704443415000LL;
  EXPECT_EQ(1, Mp4WriterWriteFrame(v[0].data.data(), static_cast<int>(v[0].data.size()), 1, t0, 1));
  uint8_t g[320];
  std::memset(g, 0xD5, sizeof g);
  for (long long t = 80; t <= 480; t += 40) EXPECT_EQ(1, Mp4WriterWriteFrame(g, sizeof g, 0, t0 + t, 0));
  EXPECT_EQ(0, Mp4WriterClose());
  EXPECT_GT(Mp4Reader::probeDurationMs(path), -1);
  EXPECT_EQ("", decodeComplaints(path));
}

// Parameter sets alone, flagged as a key frame, never start a file (the
// muxer hung in its header on these); with a picture after them they are
// refused at once as malformed; a good key frame then starts the file.
TEST(Mp4HostileSource, MalformedParameterSetsNeverReachTheMuxer) {
  const auto& v = testFrames(VideoCodec::H265);
  if (v.empty()) GTEST_SKIP() << "no H.265 encoder";
  const std::vector<uint8_t> broken(std::begin(kBrokenHevcParameterSets), std::end(kBrokenHevcParameterSets));
  std::vector<uint8_t> withPicture = broken;
  for (const vidaplay::NalUnit& n : vidaplay::splitAnnexB(v[0].data.data(), v[0].data.size(), VideoCodec::H265)) {
    if (vidaplay::isParameterSetNal(VideoCodec::H265, n.type)) continue;
    static const uint8_t kStart[4] = {0, 0, 0, 1};
    withPicture.insert(withPicture.end(), kStart, kStart + 4);
    withPicture.insert(withPicture.end(), n.data, n.data + n.size);
  }
  TempDir dir;
  const std::string path = dir.file("hevc.mp4");
  Mp4Writer w;
  ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H265), vidaplay::AudioParams()));
  EXPECT_EQ(WriteResult::Skipped, w.writeVideo(broken.data(), broken.size(), 0, true));
  EXPECT_EQ(WriteResult::Error, w.writeVideo(withPicture.data(), withPicture.size(), 40, true));
  EXPECT_NE(std::string::npos, w.lastError().find("malformed parameter sets")) << w.lastError();
  for (int i = 0; i < 25; ++i)
    ASSERT_EQ(WriteResult::Written, w.writeVideo(v[i].data.data(), v[i].data.size(), 80 + v[i].ptsMs, v[i].key));
  ASSERT_TRUE(w.close()) << w.lastError();
  EXPECT_EQ(25, w.videoFramesWritten());

  // The export tool's functions take the same frames the same way.
  const std::string exported = dir.file("export.mp4");
  VideoMediaHeader vh;
  std::memset(&vh, 0, sizeof vh);
  std::strcpy(vh.codec, "H265");
  AudioMediaHeader ah;
  std::memset(&ah, 0, sizeof ah);
  ASSERT_EQ(0, Mp4WriterCreate(exported.c_str(), vh, ah));
  EXPECT_EQ(1, Mp4WriterWriteFrame(broken.data(), static_cast<int>(broken.size()), 1, 0, 1));
  EXPECT_EQ(0, Mp4WriterWriteFrame(withPicture.data(), static_cast<int>(withPicture.size()), 1, 40, 1));
  EXPECT_EQ(0, Mp4WriterClose());
  struct stat st;
  EXPECT_NE(0, stat(exported.c_str(), &st));  // nothing was written, so no file is left
}

// Cameras with B-frames send frames in decoding order stamped with their
// presentation times, and audio between them. The file keeps the camera's
// presentation times (from the first frame), decoding times that start at 0
// and increase, every frame shown no earlier than decoded, and the muxer
// has nothing to warn about.
TEST(Mp4HostileSource, BFrameStreamsWithAudioKeepTheCamerasTimes) {
  struct Profile {
    const char *name, *codec, *profile;
    int bframes;
  } profiles[] = {{"main", "H264", "main", 2}, {"high", "H264", "high", 3}, {"hevc", "H265", "main", 3}};
  for (const Profile& p : profiles) {
    SCOPED_TRACE(p.name);
    devsim::EncoderConfig cfg;
    cfg.codec = p.codec;
    cfg.profile = p.profile;
    cfg.bframes = p.bframes;
    cfg.width = 256;
    cfg.height = 144;
    devsim::StreamEncoder enc;
    std::string error;
    ASSERT_TRUE(enc.open(cfg, error)) << error;
    const int64_t base = 1700000000000LL;
    std::vector<devsim::EncodedFrame> frames;
    for (int i = 0; i < 75; ++i) {
      devsim::PictureStamp s;
      s.frame = i;
      s.timeMs = base + 40 * i;
      ASSERT_TRUE(enc.encode(s, static_cast<double>(s.timeMs), false, frames));
    }
    enc.flush(frames);
    ASSERT_EQ(75u, frames.size());
    // Whole, and stopped before the last B-frames of a group came (the file
    // then holds a frame whose decoding time the others cannot tell).
    for (size_t cut : {0, 1, 2}) {
    SCOPED_TRACE("the last " + std::to_string(cut) + " frames cut");
    frames.resize(75 - cut);
    TempDir dir;
    const std::string path = dir.file("camera.mp4");
    MuxerLog log;
    Mp4Writer w;
    ASSERT_TRUE(w.open(path, videoParams(std::string(p.codec) == "H265" ? VideoCodec::H265 : VideoCodec::H264),
                       audioParams(AudioCodec::G711A)));
    AudioSource audio(AudioCodec::G711A);
    int64_t audioMs = base - 200;  // the camera's audio started before the first key frame
    for (size_t i = 0; i < frames.size(); ++i) {
      const int64_t sent = base + 40 * static_cast<int64_t>(i);  // frames leave the encoder in decoding order
      for (; audioMs <= sent; audioMs += 40) audio.write(w, audioMs);
      ASSERT_EQ(WriteResult::Written, w.writeVideo(frames[i].data.data(), frames[i].data.size(),
                                                   std::llround(frames[i].timeMs), frames[i].key));
    }
    ASSERT_TRUE(w.close()) << w.lastError();
    EXPECT_EQ("", log.lines());

    std::vector<Packet> video, sound;
    if (!probePackets(path, "v:0", video) || !probePackets(path, "a:0", sound)) GTEST_SKIP() << "ffprobe missing";
    ASSERT_EQ(frames.size(), video.size());
    EXPECT_EQ(0, video[0].dts);
    std::set<long long> shown;
    for (size_t k = 0; k < video.size(); ++k) {
      EXPECT_TRUE(shown.insert(video[k].pts).second) << "two frames shown at " << video[k].pts;
      EXPECT_EQ(video[k].pts - video[0].pts, std::llround(frames[k].timeMs - frames[0].timeMs)) << k;
      EXPECT_GE(video[k].pts, video[k].dts) << k;
      if (k) EXPECT_GT(video[k].dts, video[k - 1].dts) << k;
    }
    ASSERT_FALSE(sound.empty());
    for (size_t k = 0; k < sound.size(); ++k) {
      EXPECT_GE(sound[k].dts, 0) << k;
      if (k) EXPECT_GT(sound[k].dts, sound[k - 1].dts) << k;
    }
    // The audio keeps its place beside the pictures: the first block taken
    // is the one 40 ms after the key frame (the one stamped with its time came
    // before it, when no file was started), and the G.711 becomes AAC frames
    // of 1024 samples (128 ms). The muxer moves a track's first packet to 0
    // and makes it longer, so the later ones are the ones to look at.
    ASSERT_GT(sound.size(), 5u);
    for (size_t k = 1; k < 5; ++k)
      EXPECT_NEAR(static_cast<double>(video[0].pts + 40 + 128 * k), sound[k].pts, 2.0) << k;
    EXPECT_EQ("", decodeComplaints(path));
    }
  }
}

// The camera's clock is set while it is recorded: its stamps jump by hours
// (or a year) either way. No frame is lost, the times never go back, and the
// file lasts as long as the frames it holds; a short gap of a few seconds
// (lost frames) stays a gap.
TEST(Mp4HostileSource, ClockJumpsKeepTheFileAsLongAsItsFrames) {
  const auto& v = testFrames(VideoCodec::H264);
  ASSERT_FALSE(v.empty());
  const int64_t hour = 3600 * 1000LL;
  struct Case {
    const char* what;
    std::vector<int64_t> jumps;  // applied after frames 25, 50 and 75
    int64_t expectMs;            // the file's length
  } cases[] = {
      {"-1 h, +2 h, -1 h", {-hour, 2 * hour, -hour}, 99 * 40},
      {"+1 year", {365 * 24 * hour, 0, 0}, 99 * 40},
      {"-1 year", {-365 * 24 * hour, 0, 0}, 99 * 40},
      {"a gap of 5 s", {5000, 0, 0}, 99 * 40 + 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("jumps.mp4");
    Mp4Writer w;
    ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), audioParams(AudioCodec::G711A)));
    AudioSource audio(AudioCodec::G711A);
    int64_t offset = 0;
    const int64_t base = 1700000000000LL;
    for (int i = 0; i < 100; ++i) {
      if (i > 0 && i % 25 == 0) offset += c.jumps[i / 25 - 1];
      const int64_t t = base + offset + 40 * i;
      ASSERT_EQ(WriteResult::Written, w.writeVideo(v[i].data.data(), v[i].data.size(), t, v[i].key)) << i;
      ASSERT_EQ(WriteResult::Written, audio.write(w, t)) << i;
    }
    ASSERT_TRUE(w.close()) << w.lastError();
    EXPECT_EQ(100, w.videoFramesWritten());
    EXPECT_NEAR(static_cast<double>(c.expectMs), static_cast<double>(w.durationMs()), 80.0);

    Mp4Reader r;
    ASSERT_TRUE(r.open(path)) << r.lastError();
    EXPECT_NEAR(static_cast<double>(c.expectMs), static_cast<double>(r.durationMs()), 200.0);
    Mp4Frame f;
    int video = 0;
    int64_t last = -1, lastAudio = -1;
    while (r.readFrame(&f)) {
      if (!f.isVideo) {
        EXPECT_GT(f.timeMs, lastAudio);
        EXPECT_LE(f.timeMs, c.expectMs + 200);  // the audio follows the same jumps
        lastAudio = f.timeMs;
        continue;
      }
      EXPECT_GT(f.timeMs, last) << video;
      last = f.timeMs;
      ++video;
    }
    EXPECT_EQ(100, video);
    EXPECT_EQ("", decodeComplaints(path));
  }
}

// The disk fills up while a file is written (the file size limit stands in
// for a full disk: writes past it fail as they would there). The writer says
// so and takes no more frames, and what it leaves plays to its end.
TEST(Mp4HostileSource, AWriteErrorLeavesAFilePlayableToItsEnd) {
  const auto& v = testFrames(VideoCodec::H264);
  ASSERT_FALSE(v.empty());
  TempDir dir;
  auto writeAll = [&](Mp4Writer& w, int* refused) {
    AudioSource audio(AudioCodec::G711A);
    for (int i = 0; i < 100 && *refused < 0; ++i) {
      const int64_t t = 1000 + 40 * i;
      if (w.writeVideo(v[i].data.data(), v[i].data.size(), t, v[i].key) == WriteResult::Error ||
          audio.write(w, t) == WriteResult::Error)
        *refused = i;
    }
  };
  // The whole clip's size, to fill the disk half way through.
  int refused = -1;
  {
    Mp4Writer whole;
    ASSERT_TRUE(whole.open(dir.file("whole.mp4"), videoParams(VideoCodec::H264), audioParams(AudioCodec::G711A)));
    writeAll(whole, &refused);
    ASSERT_TRUE(whole.close());
    ASSERT_EQ(-1, refused);
  }
  struct stat wholeStat {};
  ASSERT_EQ(0, stat(dir.file("whole.mp4").c_str(), &wholeStat));

  const std::string path = dir.file("full.mp4");
  Mp4Writer w;
  ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), audioParams(AudioCodec::G711A)));

  testenv::FileSizeLimit small(static_cast<rlim_t>(wholeStat.st_size / 2));
  ASSERT_TRUE(small.active());
  writeAll(w, &refused);
  const bool closed = w.close();
  small.lift();

  ASSERT_GT(refused, 0) << "the limit was never reached";
  EXPECT_TRUE(w.failed());
  EXPECT_FALSE(closed);
  EXPECT_NE(std::string::npos, w.lastError().find("mp4 write")) << w.lastError();
  EXPECT_EQ(WriteResult::Error, w.writeVideo(v[0].data.data(), v[0].data.size(), 0, true));  // closed

  Mp4Reader r;
  ASSERT_TRUE(r.open(path)) << r.lastError();
  Mp4Frame f;
  int video = 0;
  while (r.readFrame(&f)) video += f.isVideo ? 1 : 0;
  EXPECT_TRUE(r.atEnd()) << r.lastError();
  EXPECT_GT(video, 10);
  EXPECT_LT(video, refused);
  EXPECT_EQ("", decodeComplaints(path));
}

// The disk is full right after the file's header: no frame ever reaches it.
// What would be left is a file with no picture in it, listed and offered as
// a recording; the writer removes it as it removes a file that got no header.
TEST(Mp4HostileSource, AWriteErrorBeforeTheFirstFragmentLeavesNoFile) {
  const auto& v = testFrames(VideoCodec::H264);
  ASSERT_FALSE(v.empty());
  TempDir dir;
  // The header's size: what the file holds once the first frame is taken
  // (the frame itself waits for its fragment).
  struct stat headerStat {};
  {
    Mp4Writer probe;
    ASSERT_TRUE(probe.open(dir.file("probe.mp4"), videoParams(VideoCodec::H264), audioParams(AudioCodec::G711A)));
    ASSERT_NE(WriteResult::Error, probe.writeVideo(v[0].data.data(), v[0].data.size(), 1000, v[0].key));
    ASSERT_EQ(0, stat(dir.file("probe.mp4").c_str(), &headerStat));
    ASSERT_GT(headerStat.st_size, 0);
    probe.close();
  }
  const std::string path = dir.file("full.mp4");
  Mp4Writer w;
  ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), audioParams(AudioCodec::G711A)));
  testenv::FileSizeLimit small(static_cast<rlim_t>(headerStat.st_size + 64));
  ASSERT_TRUE(small.active());
  AudioSource audio(AudioCodec::G711A);
  bool refused = false;
  for (int i = 0; i < 100 && !refused; ++i) {
    const int64_t t = 1000 + 40 * i;
    refused = w.writeVideo(v[i].data.data(), v[i].data.size(), t, v[i].key) == WriteResult::Error ||
              audio.write(w, t) == WriteResult::Error;
  }
  const bool closed = w.close();
  small.lift();
  ASSERT_TRUE(refused) << "the limit was never reached";
  EXPECT_FALSE(closed);
  struct stat st {};
  EXPECT_NE(0, stat(path.c_str(), &st)) << "a file of " << st.st_size << " bytes without a frame was left";
}
