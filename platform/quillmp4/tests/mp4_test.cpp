// MP4 files written, read back frame by frame and checked with ffprobe.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "mp4_test_support.h"
#include "os/own_files.h"
#include "quillmp4/mp4_reader.h"
#include "quillmp4/mp4_writer.h"
#include "quillmp4/quillmp4.h"
#include "testenv/killed_act.h"
#include "vidaplay/aac.h"
#include "vidaplay/g711.h"
#include "vidaplay/test_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes the program holds (its
// interface, declared here: the compiler's headers for it are not always there).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

extern char **environ;

using namespace quillmp4;
using vidaplay::AudioCodec;
using vidaplay::VideoCodec;
using vidaplay::testsrc::EncodedFrame;
using vidaplay::testsrc::TestVideoEncoder;

namespace {

using mp4test::TempDir;

// Runs a program with an argument list (no shell) and returns its standard output.
std::string run(const std::vector<std::string> &args, int *status = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (r == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
    int st = 0;
    waitpid(pid, &st, 0);
    if (status) *status = st;
  } else if (status) {
    *status = -1;
  }
  close(fds[0]);
  return out;
}

bool haveFfprobe() {
  int st = 0;
  run({"ffprobe", "-version"}, &st);
  return st == 0;
}

// ffprobe's key=value lines for one stream kind ("v:0" / "a:0") and the format.
std::map<std::string, std::string> probe(const std::string &path, const std::string &select) {
  std::string out = run({"ffprobe", "-v", "error", "-select_streams", select, "-show_entries",
                         "stream=codec_name,width,height,sample_rate,channels,duration,nb_read_packets:format=duration",
                         "-count_packets", "-of", "default=noprint_wrappers=1", path});
  std::map<std::string, std::string> kv;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t nl = out.find('\n', pos);
    std::string line = out.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
      std::string key = line.substr(0, eq);
      if (kv.count(key)) key = "format_" + key;  // the format's duration comes second
      kv[key] = line.substr(eq + 1);
    }
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return kv;
}

const std::vector<EncodedFrame> &frames(VideoCodec codec, int count = 75) {
  static std::map<int, std::vector<EncodedFrame>> cache;
  auto &v = cache[static_cast<int>(codec) * 1000 + count];
  if (v.empty()) {
    TestVideoEncoder enc(codec, 352, 288, 25, 25);
    if (enc.ok()) v = enc.encode(count);
  }
  return v;
}

vidaplay::VideoParams videoParams(VideoCodec codec) {
  vidaplay::VideoParams p;
  p.codec = codec;
  p.width = 2304;  // placeholders, as the export tool passes them
  p.height = 1296;
  p.frameRate = 25;
  return p;
}

vidaplay::AudioParams g711(AudioCodec codec = AudioCodec::G711A) {
  vidaplay::AudioParams p;
  p.codec = codec;
  p.sampleRate = 8000;
  p.channels = 1;
  p.bitsPerSample = 16;
  return p;
}

// Writes video (and 40 ms G.711 blocks of a 440 Hz tone) with times from base.
void writeClip(Mp4Writer &w, const std::vector<EncodedFrame> &v, int64_t base, AudioCodec audio) {
  auto tone = vidaplay::testsrc::makeTone(440.0, 8000, 8000 * 4, 8000.0);
  size_t audioPos = 0;
  int64_t audioMs = base;
  for (const auto &f : v) {
    const int64_t t = base + f.ptsMs;
    ASSERT_EQ(WriteResult::Written, w.writeVideo(f.data.data(), f.data.size(), t, f.key));
    while (audio != AudioCodec::None && audioMs <= t && audioPos + 320 <= tone.size()) {
      uint8_t g[320];
      if (audio == AudioCodec::G711A)
        vidaplay::encodeAlaw(tone.data() + audioPos, 320, g);
      else
        vidaplay::encodeUlaw(tone.data() + audioPos, 320, g);
      ASSERT_EQ(WriteResult::Written, w.writeAudio(g, 320, audioMs));
      audioPos += 320;
      audioMs += 40;
    }
  }
}

// Decodes one Annex B frame with libavcodec and reads the pattern's frame number.
int decodePatternNumber(VideoCodec codec, const std::vector<uint8_t> &annexB) {
  const AVCodec *c = avcodec_find_decoder(codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
  AVCodecContext *ctx = avcodec_alloc_context3(c);
  avcodec_open2(ctx, c, nullptr);
  AVPacket *pkt = av_packet_alloc();
  AVFrame *frame = av_frame_alloc();
  av_new_packet(pkt, (int)annexB.size());
  std::memcpy(pkt->data, annexB.data(), annexB.size());
  int number = -1;
  if (avcodec_send_packet(ctx, pkt) == 0) {
    avcodec_send_packet(ctx, nullptr);
    if (avcodec_receive_frame(ctx, frame) == 0)
      number = vidaplay::testsrc::readFrameNumber(frame->data[0], frame->linesize[0], frame->width, frame->height);
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  return number;
}

TEST(Mp4Writer, H264WithG711IsReadBackFrameByFrameAndProbed) {
  const auto &v = frames(VideoCodec::H264);
  ASSERT_EQ(75u, v.size());
  TempDir dir;
  const std::string path = dir.file("clip.mp4");
  Mp4Writer w;
  ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), g711())) << w.lastError();
  writeClip(w, v, 1700000000000LL, AudioCodec::G711A);
  EXPECT_EQ(352, w.width());
  EXPECT_EQ(288, w.height());
  ASSERT_TRUE(w.close()) << w.lastError();

  Mp4Reader r;
  ASSERT_TRUE(r.open(path)) << r.lastError();
  EXPECT_EQ(VideoCodec::H264, r.video().codec);
  EXPECT_EQ(352, r.video().width);
  EXPECT_EQ(288, r.video().height);
  EXPECT_EQ(25, r.video().frameRate);
  EXPECT_FALSE(r.video().codecData.empty());
  EXPECT_EQ(AudioCodec::AAC, r.audio().codec);
  EXPECT_EQ(8000, r.audio().sampleRate);
  EXPECT_NEAR(3000, r.durationMs(), 150);
  Mp4Frame f;
  std::vector<Mp4Frame> video;
  std::vector<int16_t> pcm;
  int64_t lastAudio = -1;
  const AVCodec *aacCodec = avcodec_find_decoder(AV_CODEC_ID_AAC);
  AVCodecContext *aac = avcodec_alloc_context3(aacCodec);
  ASSERT_EQ(0, avcodec_open2(aac, aacCodec, nullptr));
  AVPacket *pkt = av_packet_alloc();
  AVFrame *af = av_frame_alloc();
  while (r.readFrame(&f)) {
    if (f.isVideo) {
      video.push_back(f);
      continue;
    }
    EXPECT_GT(f.timeMs, lastAudio);
    lastAudio = f.timeMs;
    vidaplay::AdtsHeader h;
    ASSERT_TRUE(vidaplay::parseAdtsHeader(f.data.data(), f.data.size(), &h));
    av_new_packet(pkt, (int)f.data.size());
    std::memcpy(pkt->data, f.data.data(), f.data.size());
    if (avcodec_send_packet(aac, pkt) == 0)
      while (avcodec_receive_frame(aac, af) == 0)
        for (int i = 0; i < af->nb_samples; ++i)
          pcm.push_back((int16_t)(reinterpret_cast<float *>(af->data[0])[i] * 32767));
    av_packet_unref(pkt);
  }
  av_frame_free(&af);
  av_packet_free(&pkt);
  avcodec_free_context(&aac);
  EXPECT_TRUE(r.atEnd());
  ASSERT_EQ(75u, video.size());
  for (size_t i = 0; i < video.size(); ++i) {
    EXPECT_EQ(v[i].ptsMs, video[i].timeMs) << i;
    EXPECT_EQ(v[i].key, video[i].keyFrame) << i;
  }
  EXPECT_EQ(0, decodePatternNumber(VideoCodec::H264, video[0].data));
  EXPECT_EQ(50, decodePatternNumber(VideoCodec::H264, video[50].data));  // a key frame, Annex B with its SPS
  ASSERT_GT(pcm.size(), 16000u);
  EXPECT_NEAR(440.0, vidaplay::testsrc::dominantFrequency(pcm.data() + 1024, pcm.size() - 1024, 8000), 2.0);

  if (!haveFfprobe()) GTEST_SKIP() << "ffprobe missing";
  auto pv = probe(path, "v:0");
  EXPECT_EQ("h264", pv["codec_name"]);
  EXPECT_EQ("352", pv["width"]);
  EXPECT_EQ("288", pv["height"]);
  EXPECT_EQ("75", pv["nb_read_packets"]);
  EXPECT_NEAR(3.0, std::stod(pv["format_duration"].empty() ? "0" : pv["format_duration"]), 0.2);
  auto pa = probe(path, "a:0");
  EXPECT_EQ("aac", pa["codec_name"]);
  EXPECT_EQ("8000", pa["sample_rate"]);
  EXPECT_EQ("1", pa["channels"]);
  EXPECT_NEAR(3.0, std::stod(pa["duration"].empty() ? "0" : pa["duration"]), 0.3);
}

TEST(Mp4Writer, ExportToolFunctionsWriteH265FromTheFirstKeyFrame) {
  const auto &v = frames(VideoCodec::H265);
  if (v.empty()) GTEST_SKIP() << "libx265 missing";
  TempDir dir;
  const std::string path = dir.file("20240105_093015.mp4");
  VideoMediaHeader vh;
  std::memset(&vh, 0, sizeof(vh));
  std::strcpy(vh.codec, "H265");
  vh.width = 2304;
  vh.height = 1296;
  vh.reserved = 8;
  vh.frameRate = 15;
  vh.bitRate = 2000;
  std::memcpy(vh.codecData, v[3].data.data(), std::min<size_t>(256, v[3].data.size()));  // frame bytes, length 0
  AudioMediaHeader ah;
  std::memset(&ah, 0, sizeof(ah));
  std::strcpy(ah.codec, "G711U");
  ah.sampleRate = 8000;
  ah.bitsPerSample = 16;
  ah.channels = 1;
  ah.extra = 8;
  ah.bitRate = 64000;
  EXPECT_EQ(-1, Mp4WriterWriteFrame(v[0].data.data(), (int)v[0].data.size(), 1, 0, 1));  // nothing open
  ASSERT_EQ(0, Mp4WriterCreate(path.c_str(), vh, ah));
  // The range starts mid-GOP: frames before the key frame at 25 are skipped, not failed.
  const int64_t t0 = 1704443415000LL;
  for (size_t i = 10; i < v.size(); ++i) {
    EXPECT_EQ(1, Mp4WriterWriteFrame(v[i].data.data(), (int)v[i].data.size(), 1, t0 + v[i].ptsMs, v[i].key)) << i;
    uint8_t silence[160];
    std::memset(silence, 0xFF, sizeof(silence));
    EXPECT_EQ(1, Mp4WriterWriteFrame(silence, 160, 0, t0 + v[i].ptsMs, 1));
  }
  EXPECT_EQ(0, Mp4WriterWriteFrame(nullptr, 0, 1, t0, 1));
  EXPECT_EQ(0, Mp4WriterClose());
  EXPECT_EQ(0, Mp4WriterClose());  // nothing open: nothing done
  Mp4Reader r;
  ASSERT_TRUE(r.open(path)) << r.lastError();
  EXPECT_EQ(VideoCodec::H265, r.video().codec);
  EXPECT_EQ(352, r.video().width);
  Mp4Frame f;
  int videoCount = 0;
  bool first = true;
  while (r.readFrame(&f)) {
    if (!f.isVideo) continue;
    if (first) {
      EXPECT_TRUE(f.keyFrame);
      EXPECT_EQ(0, f.timeMs);
      EXPECT_EQ(25, decodePatternNumber(VideoCodec::H265, f.data));
      first = false;
    }
    ++videoCount;
  }
  EXPECT_EQ(50, videoCount);
  if (!haveFfprobe()) GTEST_SKIP() << "ffprobe missing";
  auto pv = probe(path, "v:0");
  EXPECT_EQ("hevc", pv["codec_name"]);
  EXPECT_EQ("352", pv["width"]);
  EXPECT_EQ("288", pv["height"]);
  EXPECT_EQ("aac", probe(path, "a:0")["codec_name"]);
}

TEST(Mp4Writer, TimesNeverGoBackwards) {
  const auto &v = frames(VideoCodec::H264);
  TempDir dir;
  const std::string path = dir.file("jumps.mp4");
  Mp4Writer w;
  ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), vidaplay::AudioParams())) << w.lastError();
  // 40 ms steps, then a repeated time, then a clock jump back by 10 s.
  std::vector<int64_t> times;
  for (int i = 0; i < 30; ++i) times.push_back(100000 + i * 40);
  times.push_back(times.back());
  for (int i = 0; i < 20; ++i) times.push_back(90000 + i * 40);
  for (size_t i = 0; i < times.size(); ++i)
    ASSERT_EQ(WriteResult::Written, w.writeVideo(v[i].data.data(), v[i].data.size(), times[i], v[i].key));
  ASSERT_TRUE(w.close());
  Mp4Reader r;
  ASSERT_TRUE(r.open(path));
  Mp4Frame f;
  int64_t last = -1;
  int n = 0;
  while (r.readFrame(&f)) {
    EXPECT_GT(f.timeMs, last) << n;
    if (n > 0) {
      EXPECT_LE(f.timeMs - last, 40) << n;  // the jump does not open a hole either
    }
    last = f.timeMs;
    ++n;
  }
  EXPECT_EQ((int)times.size(), n);
}

TEST(Mp4Writer, RefusesBadInputWithoutLosingFiles) {
  const auto &v = frames(VideoCodec::H264);
  TempDir dir;
  const std::string existing = dir.file("keep.mp4");
  {
    std::ofstream(existing) << "precious";
  }
  Mp4Writer w;
  EXPECT_FALSE(w.open(existing, videoParams(VideoCodec::H264), g711()));
  std::ifstream in(existing);
  std::string content;
  in >> content;
  EXPECT_EQ("precious", content);  // never overwritten
  EXPECT_FALSE(w.open(dir.file("x.mp4"), videoParams(VideoCodec::MJPEG), g711()));
  vidaplay::AudioParams badAudio = g711();
  badAudio.sampleRate = 12345;
  EXPECT_FALSE(w.open(dir.file("x.mp4"), videoParams(VideoCodec::H264), badAudio));
  EXPECT_FALSE(w.open(dir.file("missing-folder/x.mp4"), videoParams(VideoCodec::H264), g711()));
  EXPECT_EQ(WriteResult::Error, w.writeVideo(v[0].data.data(), v[0].data.size(), 0, true));  // not open

  // Garbage and audio before any key frame are skipped; a file that never
  // got a key frame is removed on close.
  const std::string empty = dir.file("empty.mp4");
  ASSERT_TRUE(w.open(empty, videoParams(VideoCodec::H264), g711()));
  std::vector<uint8_t> garbage(3000, 0x5A);
  EXPECT_EQ(WriteResult::Skipped, w.writeVideo(garbage.data(), garbage.size(), 0, true));
  uint8_t g[160] = {};
  EXPECT_EQ(WriteResult::Skipped, w.writeAudio(g, sizeof(g), 0));
  EXPECT_EQ(WriteResult::Skipped, w.writeVideo(v[1].data.data(), v[1].data.size(), 40, false));
  EXPECT_EQ(WriteResult::Error, w.writeVideo(nullptr, 0, 80, false));
  EXPECT_TRUE(w.close());
  struct stat st;
  EXPECT_NE(0, stat(empty.c_str(), &st));
  EXPECT_FALSE(w.keptFile()) << "the writer tells its recorder the file is gone";

  // A key frame whose SPS is damaged is an error, not a crash.
  ASSERT_TRUE(w.open(dir.file("badsps.mp4"), videoParams(VideoCodec::H264), g711()));
  std::vector<uint8_t> broken = v[0].data;
  for (size_t i = 5; i < 20 && i < broken.size(); ++i) broken[i] = 0x00;
  EXPECT_NE(WriteResult::Written, w.writeVideo(broken.data(), broken.size(), 0, true));
  // Then a good stream still starts the file.
  EXPECT_EQ(WriteResult::Written, w.writeVideo(v[0].data.data(), v[0].data.size(), 40, true));
  EXPECT_FALSE(w.keptFile()) << "still open";
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(w.keptFile());
  EXPECT_EQ(0, stat(dir.file("badsps.mp4").c_str(), &st));
}

// A file that got no picture goes on close, but only the writer's own: a
// file another program swapped in at its name at that moment (a rename that
// exchanges the two) stays there as it was; so too where that name is taken
// again while the file taken is looked at (it is kept in the program's
// folder). The writer removed whatever was at the name.
TEST(Mp4Writer, AFileSwappedInAtItsNameIsNeverRemoved) {
  for (const bool retaken : {false, true}) {
    SCOPED_TRACE(retaken ? "its name taken again" : "swapped in");
    TempDir dir;
    const std::string path = dir.file("empty.mp4"), users = dir.file("users.mp4");
    { std::ofstream(users) << "precious"; }
    struct stat mine {};
    ASSERT_EQ(0, ::stat(users.c_str(), &mine));
    Mp4Writer w;
    ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), g711())) << w.lastError();
    int swaps = 0;
    os::ownfiles::OwnFileHooks &hooks = os::ownfiles::ownFileHooks();
    hooks.beforeTaking = [&](int at, const QString &name) {
      ASSERT_EQ(name, "empty.mp4");
      ASSERT_EQ(0, ::renameat2(at, "users.mp4", at, "empty.mp4", RENAME_EXCHANGE)) << std::strerror(errno);
      ++swaps;
    };
    hooks.taken = [&](int, const QString &) {
      if (retaken) std::ofstream(path) << "another";
    };
    EXPECT_TRUE(w.close());
    hooks = os::ownfiles::OwnFileHooks();
    EXPECT_EQ(swaps, 1);
    const std::string kept = dir.file(std::string(os::ownfiles::kOwnFolder) + "/empty.mp4");
    const std::string at = retaken ? kept : path;
    struct stat st {};
    ASSERT_EQ(0, ::stat(at.c_str(), &st)) << at;
    EXPECT_EQ(st.st_ino, mine.st_ino);
    std::string content;
    std::ifstream(at) >> content;
    EXPECT_EQ(content, "precious");
    if (retaken) {
      std::ifstream(path) >> content;
      EXPECT_EQ(content, "another");
      ::unlink(kept.c_str());
    }
    ::rmdir(dir.file(os::ownfiles::kOwnFolder).c_str());
  }
}

// A writer given its folder by descriptor makes its file in that very
// folder: a link put at the folder's path since (to a user's folder) gets
// nothing, and a name where a link is is refused, not written through. An
// empty file it made is removed there.
TEST(Mp4Writer, AWriterGivenItsFolderWritesThereWhateverItsPathLeadsTo) {
  const auto &v = frames(VideoCodec::H264);
  TempDir dir;
  const std::string day = dir.file("day"), aside = dir.file("day-aside"), users = dir.file("users");
  ASSERT_EQ(0, ::mkdir(day.c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(users.c_str(), 0755));
  const int folder = ::open(day.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(0, ::rename(day.c_str(), aside.c_str()));
  ASSERT_EQ(0, ::symlink(users.c_str(), day.c_str()));
  ASSERT_EQ(0, ::symlink(dir.file("users/gone.mp4").c_str(), (aside + "/linked.mp4").c_str()));

  Mp4Writer w;
  EXPECT_FALSE(w.openAt(folder, "linked.mp4", day + "/linked.mp4", videoParams(VideoCodec::H264), g711()));
  EXPECT_FALSE(w.openAt(folder, "../x.mp4", day + "/../x.mp4", videoParams(VideoCodec::H264), g711()));
  ASSERT_TRUE(w.openAt(folder, "120000-av-0.mp4", day + "/120000-av-0.mp4", videoParams(VideoCodec::H264), g711()))
      << w.lastError();
  ASSERT_EQ(WriteResult::Written, w.writeVideo(v[0].data.data(), v[0].data.size(), 0, true));
  EXPECT_TRUE(w.close()) << w.lastError();
  EXPECT_TRUE(w.keptFile());
  EXPECT_EQ(w.keptPath(), aside + "/120000-av-0.mp4");
  struct stat st {};
  EXPECT_EQ(0, ::stat((aside + "/120000-av-0.mp4").c_str(), &st));
  EXPECT_GT(st.st_size, 0);

  ASSERT_TRUE(w.openAt(folder, "130000-av-0.mp4", day + "/130000-av-0.mp4", videoParams(VideoCodec::H264), g711()));
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.keptFile()) << "a file without a picture is not kept";
  EXPECT_NE(0, ::lstat((aside + "/130000-av-0.mp4").c_str(), &st));
  ::close(folder);

  EXPECT_NE(0, ::lstat(dir.file("users/gone.mp4").c_str(), &st)) << "written through the link at its name";
  DIR *d = ::opendir(users.c_str());
  ASSERT_TRUE(d);
  int names = 0;
  while (const dirent *e = ::readdir(d)) names += e->d_name[0] != '.';
  ::closedir(d);
  EXPECT_EQ(names, 0) << "written behind the link in place of its folder";
  ::unlink((aside + "/linked.mp4").c_str());
  ::unlink((aside + "/120000-av-0.mp4").c_str());
  ::rmdir(aside.c_str());
  ::unlink(day.c_str());
  ::rmdir(users.c_str());
}

// A file removed from outside while it was written is gone once closed; the
// writer does not report it as kept.
TEST(Mp4Writer, AFileRemovedWhileWrittenIsNotKept) {
  const auto &v = frames(VideoCodec::H264);
  TempDir dir;
  const std::string path = dir.file("removed.mp4");
  Mp4Writer w;
  ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), g711())) << w.lastError();
  ASSERT_EQ(WriteResult::Written, w.writeVideo(v[0].data.data(), v[0].data.size(), 0, true));
  ASSERT_EQ(0, ::unlink(path.c_str()));
  EXPECT_TRUE(w.close()) << w.lastError();
  EXPECT_FALSE(w.keptFile());
}

TEST(Mp4Writer, ACrashLeavesAPlayablePrefix) {
  const auto &v = frames(VideoCodec::H264);
  TempDir dir;
  const std::string path = dir.file("crash.mp4");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Mp4Writer w;
    if (!w.open(path, videoParams(VideoCodec::H264), g711())) _exit(2);
    for (const auto &f : v) w.writeVideo(f.data.data(), f.data.size(), f.ptsMs, f.key);
    _exit(0);  // no close, no destructors: as if the process died
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status));
  Mp4Reader r;
  ASSERT_TRUE(r.open(path)) << r.lastError();
  Mp4Frame f;
  int n = 0;
  while (r.readFrame(&f)) ++n;
  // Every fragment completed before the last key frame is there (50 of 75 frames at least).
  EXPECT_GE(n, 50);
  EXPECT_GE(Mp4Reader::probeDurationMs(path), 1900);
  if (!haveFfprobe()) GTEST_SKIP() << "ffprobe missing";
  auto pv = probe(path, "v:0");
  EXPECT_EQ("h264", pv["codec_name"]);
  EXPECT_GE(std::stoi(pv["nb_read_packets"].empty() ? "0" : pv["nb_read_packets"]), 50);
}

TEST(Mp4Reader, SeeksToTheKeyFrameAtOrBeforeATime) {
  const auto &v = frames(VideoCodec::H264);
  TempDir dir;
  const std::string path = dir.file("seek.mp4");
  {
    Mp4Writer w;
    ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), g711()));
    writeClip(w, v, 5000, AudioCodec::G711A);
    ASSERT_TRUE(w.close());
  }
  Mp4Reader r;
  ASSERT_TRUE(r.open(path));
  struct Case {
    int64_t at, key;
  };
  for (Case c : {Case{1500, 1000}, Case{1000, 1000}, Case{999, 0}, Case{2960, 2000}, Case{-5, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.at);
    ASSERT_TRUE(r.seekToKeyFrame(c.at)) << r.lastError();
    Mp4Frame f;
    do {
      ASSERT_TRUE(r.readFrame(&f));
    } while (!f.isVideo);
    EXPECT_TRUE(f.keyFrame);
    EXPECT_EQ(c.key, f.timeMs);
  }
  // From the start, skip to the next key frame: the one at 1 s.
  ASSERT_TRUE(r.seekToKeyFrame(0));
  Mp4Frame f;
  do {
    ASSERT_TRUE(r.readFrame(&f));
  } while (!f.isVideo);
  ASSERT_TRUE(r.skipToNextKeyFrame());
  ASSERT_TRUE(r.readFrame(&f));
  EXPECT_TRUE(f.isVideo);
  EXPECT_TRUE(f.keyFrame);
  EXPECT_EQ(1000, f.timeMs);
  EXPECT_EQ(25, decodePatternNumber(VideoCodec::H264, f.data));
  ASSERT_TRUE(r.readFrame(&f));  // and reading goes on after it
  EXPECT_GT(f.timeMs, 990);
}

// The bytes the process's heap holds now (the sanitizer's count in its build).
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// The key frame a skip holds for the next read is let go when something else
// comes first (a seek, as a drag of the time line makes one after another, or
// another skip): a reader moved about for long holds no more than one.
TEST(Mp4Reader, AKeyFrameHeldForTheNextReadGoesWhenPassedOver) {
  const auto &v = frames(VideoCodec::H264);
  TempDir dir;
  const std::string path = dir.file("held.mp4");
  {
    Mp4Writer w;
    ASSERT_TRUE(w.open(path, videoParams(VideoCodec::H264), g711()));
    writeClip(w, v, 5000, AudioCodec::G711A);
    ASSERT_TRUE(w.close());
  }
  struct Case {
    const char *what;
    std::function<bool(Mp4Reader &)> passOver;
  };
  const Case cases[] = {
      {"a seek", [](Mp4Reader &r) { return r.seekToKeyFrame(0); }},
      {"another skip", [](Mp4Reader &r) { return r.skipToNextKeyFrame(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Mp4Reader r;
    ASSERT_TRUE(r.open(path)) << r.lastError();
    // The size of the key frame a skip from the start holds (the first one).
    ASSERT_TRUE(r.skipToNextKeyFrame()) << r.lastError();
    Mp4Frame f;
    ASSERT_TRUE(r.readFrame(&f));
    ASSERT_TRUE(f.keyFrame);
    const size_t keySize = f.data.size();
    ASSERT_GT(keySize, 1000u);
    auto round = [&] {
      ASSERT_TRUE(r.seekToKeyFrame(0)) << r.lastError();
      ASSERT_TRUE(r.skipToNextKeyFrame()) << r.lastError();
      ASSERT_TRUE(c.passOver(r)) << r.lastError();
    };
    for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(round());  // the reader's own buffers are made
    const size_t before = heapInUse();
    const int rounds = 200;
    for (int i = 0; i < rounds; ++i) ASSERT_NO_FATAL_FAILURE(round());
    const size_t after = heapInUse();
    EXPECT_LT(after > before ? after - before : 0, keySize * rounds / 4)
        << "the heap grew by " << (after - before) << " bytes over " << rounds << " rounds; a key frame is " << keySize;
    // Reading still goes on from the frame a skip holds.
    ASSERT_TRUE(r.seekToKeyFrame(0)) << r.lastError();
    ASSERT_TRUE(r.skipToNextKeyFrame()) << r.lastError();
    ASSERT_TRUE(r.readFrame(&f));
    EXPECT_TRUE(f.isVideo);
    EXPECT_TRUE(f.keyFrame);
    EXPECT_EQ(0, f.timeMs);
  }
}

TEST(Mp4Reader, BadFilesAreErrors) {
  TempDir dir;
  Mp4Reader r;
  EXPECT_FALSE(r.open(dir.file("none.mp4")));
  EXPECT_FALSE(r.lastError().empty());
  const std::string garbage = dir.file("garbage.mp4");
  {
    std::ofstream out(garbage, std::ios::binary);
    for (int i = 0; i < 10000; ++i) out.put(static_cast<char>((i * 7919) & 0xFF));
  }
  EXPECT_FALSE(r.open(garbage));
  EXPECT_LT(Mp4Reader::probeDurationMs(garbage), 0);
  // A real file cut to its first few hundred bytes (the header only).
  const auto &v = frames(VideoCodec::H264);
  const std::string full = dir.file("full.mp4");
  {
    Mp4Writer w;
    ASSERT_TRUE(w.open(full, videoParams(VideoCodec::H264), g711()));
    writeClip(w, v, 0, AudioCodec::G711A);
    ASSERT_TRUE(w.close());
  }
  std::ifstream in(full, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t cut : {size_t(16), size_t(400), bytes.size() / 2}) {
    SCOPED_TRACE(cut);
    const std::string part = dir.file("cut" + std::to_string(cut) + ".mp4");
    std::ofstream(part, std::ios::binary).write(bytes.data(), (std::streamsize)cut);
    Mp4Reader cr;
    if (cr.open(part)) {
      Mp4Frame f;
      int n = 0;
      while (cr.readFrame(&f) && n < 1000) ++n;
      EXPECT_LT(n, 75 + 80);
    }
  }
  Mp4Frame f;
  Mp4Reader closed;
  EXPECT_FALSE(closed.readFrame(&f));
  EXPECT_FALSE(closed.seekToKeyFrame(0));
}

}  // namespace

// A file an act of an earlier run took into the folder's own folder and was
// killed before acting on (a recording's or a download's file, or the
// user's swapped in at that instant) is back when the writer next makes a
// file in that folder: under its name, or beside the file that has its
// name now.
TEST(Mp4Writer, WhatAKilledActLeftInItsFolderIsBackWhenAFileIsMadeThere) {
  for (const bool nameTaken : {false, true}) {
    SCOPED_TRACE(nameTaken ? "its name taken meanwhile" : "its name free");
    TempDir dir;
    { std::ofstream(dir.file("users.mp4")) << "precious"; }
    struct stat mine {};
    ASSERT_EQ(0, ::stat(dir.file("users.mp4").c_str(), &mine));
    ASSERT_TRUE(testenv::leaveTakenByKilledAct(dir.file(""), "users.mp4"));
    if (nameTaken) std::ofstream(dir.file("users.mp4")) << "another";
    Mp4Writer w;
    ASSERT_TRUE(w.open(dir.file("next.mp4"), videoParams(VideoCodec::H264), g711())) << w.lastError();
    const std::string back = dir.file(nameTaken ? "users-2.mp4" : "users.mp4");
    struct stat st {};
    ASSERT_EQ(0, ::lstat(back.c_str(), &st)) << back << " is not there";
    EXPECT_EQ(st.st_ino, mine.st_ino);
    std::string content;
    std::ifstream(back) >> content;
    EXPECT_EQ(content, "precious");
    if (nameTaken) {
      std::ifstream(dir.file("users.mp4")) >> content;
      EXPECT_EQ(content, "another");
    }
    EXPECT_NE(0, ::lstat(dir.file(os::ownfiles::kOwnFolder).c_str(), &st)) << "the program's folder is left";
    EXPECT_TRUE(w.close());
    ::unlink(back.c_str());
    ::unlink(dir.file("users.mp4").c_str());
  }
}
