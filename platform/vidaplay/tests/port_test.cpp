// Decoder ports end to end: streams encoded here with libavcodec go through a
// port and come back as pictures that are checked for count, order, size and
// colour.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "collector.h"
#include "decode_threads.h"
#include "vidaplay/aac.h"
#include "vidaplay/annexb.h"
#include "vidaplay/test_source.h"
#include "vidaplay/vidaplay.h"

using vidaplay::AudioCodec;
using vidaplay::VideoCodec;
using vidaplay::testsrc::EncodedFrame;
using vidaplay::testsrc::TestVideoEncoder;
using vptest::Collector;

namespace {

// Drives ports through their public calls: encoded frames or tones go in, a collector gathers what
// the decode callback hands out, and the test compares it with the frame numbers and colours drawn
// into the pictures. Video streams come from a cache shared by the tests, so they are read-only.
// The usual order is open, set callbacks, play, feed, wait on the collector, then stop the port
// before reading the collected vectors without a lock. Some tests hold the decode thread in its
// callback or leave the port unstarted to make the queue's state predictable.
struct Stream {
  VideoCodec codec;
  int width, height, fps;
  std::vector<EncodedFrame> frames;
};

// Streams are encoded once per process; the encoders are the slow part.
const Stream &stream(VideoCodec codec, int width, int height, int count) {
  // The mutex is held during encoding too, so two threads asking for the same stream can't both
  // encode it.
  static std::mutex m;
  static std::vector<std::unique_ptr<Stream>> cache;
  std::lock_guard<std::mutex> lock(m);
  for (auto &s : cache)
    if (s->codec == codec && s->width == width && s->height == height && (int)s->frames.size() == count) return *s;
  auto s = std::make_unique<Stream>();
  s->codec = codec;
  s->width = width;
  s->height = height;
  s->fps = 25;
  // The last argument puts a key frame at every tenth picture: 0, 10 and 20 in a stream of 30. The
  // picture counts expected by the drop, fault and reset tests depend on these positions.
  TestVideoEncoder enc(codec, width, height, 25, 10);
  // An encoder that isn't ok leaves frames empty, so callers compare the frame count before they
  // index into it.
  if (enc.ok()) s->frames = enc.encode(count);
  // The cache holds pointers, so growing the vector moves those and not the Stream objects.
  // References returned earlier stay valid.
  cache.push_back(std::move(s));
  return *cache.back();
}

// Gives a test one fresh port and a collector. The collector is a member and so outlives
// TearDown(), which detaches it from the port; a test that registers a collector of its own as a
// local has to stop the port before that local goes.
class PortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VP_Init();
    port = VP_GetPort();
    ASSERT_GE(port, 1);
  }
  // Runs after a failed ASSERT as well, so a test may return early without cleaning up. A test
  // that has freed its port itself sets port to 0 to keep this from touching it again.
  void TearDown() override {
    if (port > 0) {
      VP_SetDecodeCallBack(port, nullptr, nullptr);
      VP_SetPlayEventCallBack(port, nullptr, nullptr);
      VP_Stop(port);
      VP_FreePort(port);
    }
  }
  // buffer is the number of frames the queue takes before input is refused. A failed ASSERT in
  // here leaves this helper but not the test that called it.
  void openVideo(VideoCodec codec, int w, int h, int fps = 25, int buffer = 40) {
    VideoStreamHeader hdr = vidaplay::testsrc::makeVideoStreamHeader(codec, w, h, fps);
    ASSERT_EQ(VP_OK, VP_OpenStream(port, &hdr, sizeof(hdr), VP_STREAM_VIDEO, buffer));
  }
  // Feeds every frame, retrying on a full queue, then marks the end of the stream.
  void feed(const std::vector<EncodedFrame> &frames, uint32_t tsBase = 1000) {
    for (const auto &f : frames) {
      int r;
      // The count starts again for each frame, so the limit means about 20 seconds or more without
      // room for one frame, not a limit on the whole stream.
      int spins = 0;
      while ((r = VP_InputVideoData(port, f.data.data(), (int)f.data.size(), f.key ? 1 : 0,
                                    tsBase + (uint32_t)f.ptsMs)) == VP_ERR_QUEUE_FULL) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_LT(++spins, 20000);
      }
      ASSERT_EQ(VP_OK, r);
    }
    int r;
    // A null pointer with length 0 is the end mark. It can meet a full queue like a frame, hence
    // the same retry. Decoders may hold back pictures, notably with frame threads, and the mark
    // brings out the last ones without further input.
    while ((r = VP_InputVideoData(port, nullptr, 0, 0, 0)) == VP_ERR_QUEUE_FULL)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(VP_OK, r);
  }
  int port = 0;
  Collector collector;
};

struct DecodeCase {
  VideoCodec codec;
  int width, height;
  int hwaccel;  // 1 NV12, 2 I420
  int threads;
};

class PortDecodeTest : public PortTest, public ::testing::WithParamInterface<DecodeCase> {};

// Picture i must show pattern number i, which proves order and completeness at once: a lost,
// doubled or swapped picture shifts the numbers even where the total is right.
TEST_P(PortDecodeTest, DecodesEveryFrameInOrderWithSizeAndColour) {
  const DecodeCase c = GetParam();
  if (!vidaplay::testsrc::encoderAvailable(c.codec)) GTEST_SKIP() << "encoder missing for " << vidaplay::videoCodecName(c.codec);
  const Stream &s = stream(c.codec, c.width, c.height, 30);
  ASSERT_EQ(30u, s.frames.size());
  openVideo(c.codec, c.width, c.height, 25);
  ASSERT_EQ(VP_OK, VP_SetDecodeCallBack(port, Collector::callback, &collector));
  ASSERT_EQ(VP_OK, VP_SetHwAccel(port, c.hwaccel));
  ASSERT_EQ(VP_OK, VP_SetDecodeThreads(port, c.threads));
  ASSERT_EQ(VP_OK, VP_Play(port, nullptr));
  ASSERT_EQ(VP_OK, VP_Play(port, nullptr));  // a second start changes nothing
  feed(s.frames);
  ASSERT_TRUE(collector.waitPictures(30));
  // From here the decode thread adds nothing more, so the exact count below also catches surplus
  // pictures, which waitPictures(30) would let through.
  VP_Stop(port);
  ASSERT_EQ(30u, collector.pictures.size());
  for (size_t i = 0; i < collector.pictures.size(); ++i) {
    const auto &p = collector.pictures[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(c.width, p.width);
    EXPECT_EQ(c.height, p.height);
    EXPECT_EQ((int)i, p.patternNumber);
    // The port counts from 1 while the pattern counts from 0: the first picture has pattern 0 and
    // frame number 1.
    EXPECT_EQ((int)i + 1, p.frameNumber);
    // Each picture must carry the stamp given with its own frame: the base of 1000 from feed()
    // plus that frame's ptsMs.
    EXPECT_EQ(1000u + (uint32_t)s.frames[i].ptsMs, p.timeStamp);
    EXPECT_EQ(25, p.frameRate);
    if (c.hwaccel == VP_HWACCEL_ON) {
      EXPECT_EQ(0, p.yuvStyle);
      EXPECT_EQ(0, p.pitch[2]);
      EXPECT_FALSE(p.hasPlane2);
      // An NV12 chroma row has half as many samples but two bytes for each, so a 352 wide picture
      // needs 352 bytes. An I420 chroma row needs 176. Pitches may be larger because rows can be
      // padded.
      EXPECT_GE(p.pitch[1], c.width);
    } else {
      EXPECT_EQ(1, p.yuvStyle);
      EXPECT_GE(p.pitch[2], c.width / 2);
      EXPECT_TRUE(p.hasPlane2);
    }
    EXPECT_GE(p.pitch[0], c.width);
    for (int k = 0; k < 4; ++k) {
      const auto &want = vidaplay::testsrc::patch(k);
      // Encoding is lossy, so the colours may drift a little. Six steps allow for that, while
      // swapped U and V or a wrong pitch would show wherever the patch values differ by more.
      EXPECT_NEAR(want.y, p.patchY[k], 6) << "patch " << k;
      EXPECT_NEAR(want.u, p.patchU[k], 6) << "patch " << k;
      EXPECT_NEAR(want.v, p.patchV[k], 6) << "patch " << k;
    }
  }
}

// GoogleTest accepts only letters, digits and underscores here and needs a different name for each
// case, so size, layout and thread count all go in, as in "_352x288_I420_threads1" after the
// codec's name.
std::string decodeCaseName(const ::testing::TestParamInfo<DecodeCase> &info) {
  const DecodeCase &c = info.param;
  return std::string(vidaplay::videoCodecName(c.codec)) + "_" + std::to_string(c.width) + "x" +
         std::to_string(c.height) + (c.hwaccel == VP_HWACCEL_ON ? "_NV12" : "_I420") + "_threads" +
         std::to_string(c.threads);
}

// The fourth number picks the layout and the fifth the threads. The 320x180 case also covers
// cropping: H.264 codes whole blocks of 16 rows, so 180 rows are coded as 192 and the extra 12
// must not reach the picture.
INSTANTIATE_TEST_SUITE_P(Codecs, PortDecodeTest,
                         ::testing::Values(DecodeCase{VideoCodec::H264, 352, 288, 2, 1},
                                           DecodeCase{VideoCodec::H264, 352, 288, 1, 1},
                                           DecodeCase{VideoCodec::H264, 320, 180, 2, 2},
                                           DecodeCase{VideoCodec::H265, 352, 288, 2, 1},
                                           DecodeCase{VideoCodec::H265, 352, 288, 1, 2},
                                           DecodeCase{VideoCodec::MJPEG, 320, 240, 2, 1},
                                           DecodeCase{VideoCodec::MJPEG, 320, 240, 1, 1}),
                         decodeCaseName);

TEST_F(PortTest, FramesBeforeTheFirstKeyFrameAreDropped) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  ASSERT_EQ(30u, s.frames.size());
  openVideo(VideoCodec::H264, 352, 288);
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_Play(port, nullptr);
  // Start in the middle of the first GOP (key frames at 0, 10, 20); frame types
  // claim nothing, so the port must find the key frame itself.
  std::vector<EncodedFrame> tail(s.frames.begin() + 5, s.frames.end());
  // These 25 frames and the end mark fit in the default queue of 40 even if nothing has been
  // decoded yet, so no retry is needed.
  for (auto &f : tail) ASSERT_EQ(VP_OK, VP_InputVideoData(port, f.data.data(), (int)f.data.size(), 0, (uint32_t)f.ptsMs));
  ASSERT_EQ(VP_OK, VP_InputVideoData(port, nullptr, 0, 0, 0));
  // Input starts at frame 5. Frames 5 to 9 refer back to a key frame the port never got and are
  // dropped; 10 to 29 make 20 pictures.
  ASSERT_TRUE(collector.waitPictures(20));
  VP_Stop(port);
  ASSERT_EQ(20u, collector.pictures.size());
  EXPECT_EQ(10, collector.pictures.front().patternNumber);
  EXPECT_EQ(29, collector.pictures.back().patternNumber);
}

TEST_F(PortTest, FullQueueAnswersMinus33UntilTheDecoderCatchesUp) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  ASSERT_EQ(30u, s.frames.size());
  // A queue of four makes the limit reachable with exact counts.
  openVideo(VideoCodec::H264, 352, 288, 25, 4);
  std::mutex gate;
  std::unique_lock<std::mutex> hold(gate);  // blocks the first callback
  std::atomic<int> entered{0};
  // Runs on the decode thread. The first call waits for the gate and keeps that thread from taking
  // more packets; once hold is released, later calls pass straight through.
  collector.onFrame = [&](int, YuvFrameInfo *) {
    entered++;
    std::lock_guard<std::mutex> wait(gate);
  };
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_Play(port, nullptr);
  const auto &f0 = s.frames[0];
  ASSERT_EQ(VP_OK, VP_InputVideoData(port, f0.data.data(), (int)f0.data.size(), 1, 0));
  // Frame 0 must have left the queue before the others go in. If it were still waiting there, it
  // would take one of the four places and the counts below would be off by one.
  for (int spin = 0; entered == 0 && spin < 5000; ++spin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(1, entered.load());
  // The decode thread is stuck in the callback: four frames fit, the fifth does not.
  for (int i = 1; i <= 4; ++i)
    ASSERT_EQ(VP_OK, VP_InputVideoData(port, s.frames[i].data.data(), (int)s.frames[i].data.size(), 0, i));
  // The frame whose callback is running no longer counts as queued.
  EXPECT_EQ(4, VP_GetQueuedFrames(port, VP_STREAM_VIDEO));
  EXPECT_EQ(VP_ERR_QUEUE_FULL, VP_InputVideoData(port, s.frames[5].data.data(), (int)s.frames[5].data.size(), 0, 5));
  hold.unlock();
  // Once released, the same frame goes in.
  int r = VP_ERR_QUEUE_FULL;
  // Unlocking doesn't make room at once: the decode thread first has to leave its callback and
  // take a packet. The loop is bounded so that a stuck decoder fails the test instead of hanging
  // it.
  for (int spin = 0; r == VP_ERR_QUEUE_FULL && spin < 5000; ++spin) {
    r = VP_InputVideoData(port, s.frames[5].data.data(), (int)s.frames[5].data.size(), 0, 5);
    if (r == VP_ERR_QUEUE_FULL) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(VP_OK, r);
  VP_InputVideoData(port, nullptr, 0, 0, 0);
  // Frames 0 to 5 give six pictures, so the refused attempt neither lost frame 5 nor left a gap in
  // the references.
  EXPECT_TRUE(collector.waitPictures(6));
}

TEST_F(PortTest, InjectedFaultRaisesEvent9OnceAndDecodingResumesAtTheNextKeyFrame) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  ASSERT_EQ(30u, s.frames.size());
  openVideo(VideoCodec::H264, 352, 288);
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_SetPlayEventCallBack(port, Collector::eventCallback, &collector);
  VP_Play(port, nullptr);
  // The number is how many packets still decode before the failure: with 3, frames 0, 1 and 2 pass
  // and frame 3 fails.
  ASSERT_EQ(VP_OK, VP_InjectDecodeFault(port, 3));
  feed(s.frames);
  // Three pictures come before the fault and 20 after it, from key frame 10 to frame 29.
  ASSERT_TRUE(collector.waitPictures(3 + 20));
  VP_Stop(port);
  ASSERT_EQ(1u, collector.events.size());
  EXPECT_EQ(VP_EVENT_DECODE_FAILED, collector.events[0].event);
  EXPECT_EQ(port, collector.events[0].port);
  // Frames 0-2 decoded, frame 3 failed, 4-9 skipped up to the key frame at 10.
  ASSERT_EQ(23u, collector.pictures.size());
  EXPECT_EQ(2, collector.pictures[2].patternNumber);
  EXPECT_EQ(10, collector.pictures[3].patternNumber);
}

// The counterpart of the fault tests: normal decoding, the end mark and stopping the port must not
// be reported as failures.
TEST_F(PortTest, CleanStreamRaisesNoEvent) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  openVideo(VideoCodec::H264, 352, 288);
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_SetPlayEventCallBack(port, Collector::eventCallback, &collector);
  VP_Play(port, nullptr);
  feed(s.frames);
  ASSERT_TRUE(collector.waitPictures(30));
  VP_Stop(port);
  EXPECT_TRUE(collector.events.empty());
}

TEST_F(PortTest, GarbageAndTruncatedFramesGiveNoPictureAndNoCrash) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  openVideo(VideoCodec::H264, 352, 288);
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_SetPlayEventCallBack(port, Collector::eventCallback, &collector);
  VP_Play(port, nullptr);
  std::vector<uint8_t> garbage(5000);
  uint32_t seed = 12345;
  // The fixed seed gives the same bytes in every run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition, and the top byte is used because the low bits of such a
  // generator repeat quickly.
  for (auto &b : garbage) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(VP_OK, VP_InputVideoData(port, garbage.data(), (int)garbage.size(), 1, i));
  // Key frames cut short, and a start code with nothing after it.
  const auto &key = s.frames[0].data;
  // The cuts run from 4 bytes to half the frame, so data ends at several depths of parsing. The
  // flag still claims a key frame, which the port can't take at its word.
  for (size_t cut : {size_t(4), size_t(20), key.size() / 3, key.size() / 2})
    ASSERT_EQ(VP_OK, VP_InputVideoData(port, key.data(), (int)cut, 1, 100));
  const uint8_t lone[] = {0, 0, 0, 1};
  ASSERT_EQ(VP_OK, VP_InputVideoData(port, lone, 4, 1, 101));
  // Then the real stream still decodes.
  feed(s.frames, 5000);
  // Waits for the last pattern number rather than a count, since the test leaves open how many
  // pictures the damaged input yields. The empty() check has to come first because back() on an
  // empty vector is undefined.
  ASSERT_TRUE(collector.waitFor([&] {
    return !collector.pictures.empty() && collector.pictures.back().patternNumber == 29;
  }));
  VP_Stop(port);
  EXPECT_EQ(29, collector.pictures.back().patternNumber);
  EXPECT_TRUE(collector.events.empty());  // a few bad frames are no failure of the decoder
}

TEST_F(PortTest, AStreamThatNeverDecodesRaisesEvent9Once) {
  // MJPEG refuses bad frames outright; a hundred in a row is a failed stream.
  const Stream &s = stream(VideoCodec::MJPEG, 320, 240, 30);
  ASSERT_EQ(30u, s.frames.size());
  // A queue of 400 takes all 250 bad frames without a retry, however far the decoder has got.
  openVideo(VideoCodec::MJPEG, 320, 240, 25, 400);
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_SetPlayEventCallBack(port, Collector::eventCallback, &collector);
  VP_Play(port, nullptr);
  // A JPEG starts with FF D8. A buffer of nothing but 0x11 has no such marker, so there is no
  // picture to find in it.
  std::vector<uint8_t> bad(2000, 0x11);
  // 250 frames are two full runs of a hundred and a half more, yet one event is expected below: a
  // failure already reported isn't reported again for the next hundred.
  for (int i = 0; i < 250; ++i) ASSERT_EQ(VP_OK, VP_InputVideoData(port, bad.data(), (int)bad.size(), 1, i));
  ASSERT_TRUE(collector.waitFor([&] { return !collector.events.empty(); }));
  // Good pictures afterwards decode, and the decoder may report a new failure later.
  feed(std::vector<EncodedFrame>(s.frames.begin(), s.frames.begin() + 5));
  ASSERT_TRUE(collector.waitPictures(5));
  VP_Stop(port);
  ASSERT_EQ(1u, collector.events.size());
  EXPECT_EQ(VP_EVENT_DECODE_FAILED, collector.events[0].event);
  EXPECT_EQ(2, collector.events[0].v1);  // decoding failed (1 open, 3 internal, 4 injected)
}

// Separates two kinds of refusal: a valid port without an open stream answers VP_ERR_NOT_OPEN,
// while an unknown port number or a bad argument answers VP_ERR_PARAM.
TEST_F(PortTest, ArgumentAndStateErrors) {
  uint8_t byte = 0;
  EXPECT_EQ(VP_ERR_NOT_OPEN, VP_InputVideoData(port, &byte, 1, 1, 0));
  EXPECT_EQ(VP_ERR_NOT_OPEN, VP_InputAudioData(port, &byte, 1, 0));
  EXPECT_EQ(VP_ERR_PARAM, VP_InputVideoData(0, &byte, 1, 1, 0));
  EXPECT_EQ(VP_ERR_PARAM, VP_InputVideoData(999999, &byte, 1, 1, 0));
  EXPECT_EQ(VP_ERR_PARAM, VP_Play(0, nullptr));
  EXPECT_EQ(VP_ERR_PARAM, VP_SetDecodeThreads(port, 0));
  EXPECT_EQ(VP_ERR_PARAM, VP_SetPlayMode(port, -1));
  EXPECT_EQ(VP_OK, VP_SetPlayMode(port, 2));
  EXPECT_EQ(2, VP_GetPlayMode(port));
  openVideo(VideoCodec::H264, 352, 288);
  // A null pointer is accepted with length 0, as the end mark; with a length of 10 it is an error.
  EXPECT_EQ(VP_ERR_PARAM, VP_InputVideoData(port, nullptr, 10, 1, 0));
  EXPECT_EQ(VP_ERR_PARAM, VP_InputVideoData(port, &byte, -1, 1, 0));
  // The stream is already open, so it is the stream type 7 that is refused here, not the state of
  // the port.
  EXPECT_EQ(VP_ERR_PARAM, VP_OpenStream(port, &byte, 1, 7, 40));
  // A freed port is gone and its number is never handed out again.
  int other = VP_GetPort();
  // Port numbers rise, so a stale number kept by a caller can't come to mean somebody else's port.
  // The last check asks for a number above the freed one, not merely a different one.
  ASSERT_GT(other, port);
  EXPECT_EQ(VP_OK, VP_FreePort(other));
  EXPECT_EQ(VP_ERR_PARAM, VP_FreePort(other));
  EXPECT_EQ(VP_ERR_PARAM, VP_Play(other, nullptr));
  EXPECT_GT(VP_GetPort(), other);
}

TEST(StreamHeaders, BadHeadersAreRefusedAndCloseTheStream) {
  int port = VP_GetPort();
  ASSERT_GE(port, 1);
  VideoStreamHeader good = vidaplay::testsrc::makeVideoStreamHeader(VideoCodec::H264, 352, 288, 25);
  ASSERT_EQ(VP_OK, VP_OpenStream(port, &good, sizeof(good), VP_STREAM_VIDEO, 40));
  struct Case {
    const char *what;
    std::function<void(VideoStreamHeader &)> change;
  };
  std::vector<Case> cases = {
      {"unknown codec", [](VideoStreamHeader &h) { std::memcpy(h.codec, "VP99", 5); }},
      {"negative width", [](VideoStreamHeader &h) { h.width = -5; }},
      {"huge height", [](VideoStreamHeader &h) { h.height = 1 << 30; }},
      {"codec data too long", [](VideoStreamHeader &h) { h.codecDataLength = 257; }},
      {"negative codec data", [](VideoStreamHeader &h) { h.codecDataLength = -1; }},
      {"absurd frame rate", [](VideoStreamHeader &h) { h.frameRate = 100000; }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an intact copy, so exactly one field is wrong and a refusal can be put
    // down to that field.
    VideoStreamHeader h = good;
    c.change(h);
    EXPECT_EQ(VP_ERR_HEADER, VP_OpenStream(port, &h, sizeof(h), VP_STREAM_VIDEO, 40));
    uint8_t b = 0;
    // The port had a good stream open before the bad header came. VP_ERR_NOT_OPEN shows that the
    // refused open closed it instead of leaving the old stream in use.
    EXPECT_EQ(VP_ERR_NOT_OPEN, VP_InputVideoData(port, &b, 1, 1, 0));
    // Opens the stream again for the next case; otherwise its VP_ERR_NOT_OPEN would prove nothing.
    ASSERT_EQ(VP_OK, VP_OpenStream(port, &good, sizeof(good), VP_STREAM_VIDEO, 40));
  }
  EXPECT_EQ(VP_ERR_HEADER, VP_OpenStream(port, &good, 300, VP_STREAM_VIDEO, 40));  // wrong length
  AudioStreamHeader audio = vidaplay::testsrc::makeAudioStreamHeader(AudioCodec::G711A, 8000, 1);
  audio.channels = 0;
  EXPECT_EQ(VP_ERR_HEADER, VP_OpenStream(port, &audio, sizeof(audio), VP_STREAM_AUDIO, 40));
  // Channels go back to a valid value first, so that the sample rate is the one thing wrong.
  audio.channels = 1;
  audio.sampleRate = -8000;
  EXPECT_EQ(VP_ERR_HEADER, VP_OpenStream(port, &audio, sizeof(audio), VP_STREAM_AUDIO, 40));
  EXPECT_EQ(VP_OK, VP_FreePort(port));
}

TEST_F(PortTest, TheExportToolsHeaderFormsOpenAndDecode) {
  // 536-byte video and 276-byte audio headers with placeholder sizes, as the
  // record tool's preview builds them.
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  VideoMediaHeader v;
  // Clearing the whole header first leaves zeros behind the codec name and in the fields that
  // aren't set below, rather than whatever was on the stack.
  std::memset(&v, 0, sizeof(v));
  std::strcpy(v.codec, "H264");
  v.width = 2304;
  v.height = 1296;
  v.reserved = 8;
  v.frameRate = 15;
  v.bitRate = 2000;
  AudioMediaHeader a;
  std::memset(&a, 0, sizeof(a));
  std::strcpy(a.codec, "G711U");
  a.sampleRate = 8000;
  a.bitsPerSample = 16;
  a.channels = 1;
  a.extra = 20;
  a.bitRate = 64000;
  // The lengths are written as numbers, not sizeof, so the test pins the byte sizes a caller
  // passes even if the structs change.
  ASSERT_EQ(VP_OK, VP_OpenStream(port, &v, 536, VP_STREAM_VIDEO, 40));
  ASSERT_EQ(VP_OK, VP_OpenStream(port, &a, 276, VP_STREAM_AUDIO, 40));
  // Registers through VP_SetDecCallBack, unlike the other tests, so this call is covered with the
  // same callback type.
  VP_SetDecCallBack(port, Collector::callback, &collector);
  VP_SetPlayMode(port, 2);
  VP_Play(port, nullptr);
  feed(std::vector<EncodedFrame>(s.frames.begin(), s.frames.begin() + 10));
  ASSERT_TRUE(collector.waitPictures(10));
  VP_Stop(port);
  EXPECT_EQ(352, collector.pictures[0].width);  // the stream's size, not the header's
  EXPECT_EQ(288, collector.pictures[0].height);
  // Unlike the size, the frame rate comes from the header: the stream was encoded at 25, the
  // header says 15 and the picture reports 15.
  EXPECT_EQ(15, collector.pictures[0].frameRate);
}

TEST_F(PortTest, G711AudioDecodesToPcmWithItsTimeStamp) {
  for (AudioCodec codec : {AudioCodec::G711A, AudioCodec::G711U}) {
    SCOPED_TRACE(vidaplay::audioCodecName(codec));
    // A collector for each codec: the shared one would still hold the first codec's 25 blocks, and
    // the second wait would succeed at once.
    Collector c;
    openVideo(VideoCodec::H264, 352, 288);
    AudioStreamHeader a = vidaplay::testsrc::makeAudioStreamHeader(codec, 8000, 1);
    ASSERT_EQ(VP_OK, VP_OpenStream(port, &a, sizeof(a), VP_STREAM_AUDIO, 40));
    VP_SetDecodeCallBack(port, Collector::callback, &c);
    VP_Play(port, nullptr);
    auto tone = vidaplay::testsrc::makeTone(440.0, 8000, 8000);
    // G.711 codes each 16-bit sample as one byte, so this buffer needs as many bytes as the tone
    // has samples. The encoder is given the input length in bytes, hence the doubling.
    std::vector<uint8_t> coded(tone.size());
    VP_EncodeG711Ex(coded.data(), tone.data(), (int)tone.size() * 2, codec == AudioCodec::G711A ? VP_G711_ALAW : VP_G711_ULAW);
    // 25 blocks of 320 bytes use up the 8000 samples. At 8000 Hz, 320 samples last 40 ms, so the
    // stamps go 7000, 7040 and on to 7960.
    for (int i = 0; i < 25; ++i)
      ASSERT_EQ(VP_OK, VP_InputAudioData(port, coded.data() + i * 320, 320, 7000 + i * 40));
    ASSERT_TRUE(c.waitFor([&] { return c.audio.size() >= 25; }));
    VP_Stop(port);
    std::vector<int16_t> pcm;
    for (size_t i = 0; i < c.audio.size(); ++i) {
      EXPECT_EQ(7000u + i * 40, c.audio[i].timeStamp);
      EXPECT_EQ(8000, c.audio[i].sampleRate);
      EXPECT_EQ(1, c.audio[i].channels);
      pcm.insert(pcm.end(), c.audio[i].samples.begin(), c.audio[i].samples.end());
    }
    // The total shows that no sample was lost or added at a block boundary; the frequency check
    // then catches a mix-up of the two laws or a wrong sample rate.
    ASSERT_EQ(8000u, pcm.size());
    EXPECT_NEAR(440.0, vidaplay::testsrc::dominantFrequency(pcm.data(), pcm.size(), 8000), 2.0);
  }
}

TEST_F(PortTest, AacAudioFromTheTalkEncoderDecodesThroughAPort) {
  // 900 is the number by which the later calls name this encoder.
  ASSERT_EQ(VP_OK, VP_InitAACEncode(16000, 16, 1, 900));
  auto tone = vidaplay::testsrc::makeTone(1000.0, 16000, 16000);
  openVideo(VideoCodec::H264, 352, 288);
  AudioStreamHeader a = vidaplay::testsrc::makeAudioStreamHeader(AudioCodec::AAC, 16000, 1);
  ASSERT_EQ(VP_OK, VP_OpenStream(port, &a, sizeof(a), VP_STREAM_AUDIO, 400));
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_Play(port, nullptr);
  std::vector<uint8_t> out(8192);
  int frames = 0;
  // Steps count samples while the encoder takes bytes: 2048 samples are 4096 bytes. Of the 16000
  // samples, seven whole steps fit, up to 14336; the rest is left out.
  for (size_t off = 0; off + 2048 <= tone.size(); off += 2048) {
    int n = VP_EncodeAAC(out.data(), tone.data() + off, 4096, 900);
    ASSERT_GE(n, 0);
    // One ADTS frame per input call: each is its own audio frame for the port.
    size_t pos = 0;
    // The output of one call may hold no frame, one or several, so it is split by the size in each
    // ADTS header.
    while (pos < (size_t)n) {
      vidaplay::AdtsHeader h;
      ASSERT_TRUE(vidaplay::parseAdtsHeader(out.data() + pos, n - pos, &h));
      // An AAC frame has 1024 samples, which last 64 ms at 16000 Hz, so frame 3 is stamped 192.
      ASSERT_EQ(VP_OK, VP_InputAudioData(port, out.data() + pos, (int)h.frameSize, frames * 64));
      pos += h.frameSize;
      ++frames;
    }
  }
  VP_FreeAACEncode(900);
  ASSERT_GT(frames, 10);
  // One block fewer than the frames sent is enough, so the test doesn't depend on whether the
  // decoder hands out a block for its very first or last frame.
  ASSERT_TRUE(collector.waitFor([&] { return (int)collector.audio.size() >= frames - 1; }));
  VP_Stop(port);
  std::vector<int16_t> pcm;
  for (auto &blk : collector.audio) pcm.insert(pcm.end(), blk.samples.begin(), blk.samples.end());
  // Also guards the lines below, where 2048 is taken from an unsigned size that would wrap if it
  // were smaller.
  ASSERT_GT(pcm.size(), 8000u);
  // Leaves out the first 2048 samples, 128 ms, because an AAC encoder starts with a delay and a
  // ramp that would blur the tone's frequency and level.
  EXPECT_NEAR(1000.0, vidaplay::testsrc::dominantFrequency(pcm.data() + 2048, pcm.size() - 2048, 16000), 3.0);
  EXPECT_GT(vidaplay::testsrc::rms(pcm.data() + 2048, pcm.size() - 2048), 3000.0);
}

// After a callback is cleared, the old one never runs again, with eight ports
// decoding at once.
TEST(PortCallbacks, ClearedCallbackNeverRunsAgain) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  ASSERT_EQ(30u, s.frames.size());
  constexpr int kPorts = 8;
  struct Slot {
    int port = 0;
    std::atomic<bool> cleared{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> calls{0};
  };
  // Static, so a callback that did come too late would still find its slot in memory and be
  // counted instead of writing to a dead stack frame.
  static Slot slots[kPorts];
  // Captures nothing, so it converts to the plain function pointer the port takes; its slot
  // arrives through the user pointer.
  auto cb = [](int, YuvFrameInfo *, void *user) -> int {
    Slot *slot = static_cast<Slot *>(user);
    slot->calls++;
    std::this_thread::sleep_for(std::chrono::microseconds(500));  // widen the window
    // Looks at the flag after the sleep on purpose. If clearing returned while a callback was
    // still running, that callback would wake, see cleared set and count as late. So the test
    // demands that VP_SetDecodeCallBack waits for a running call, not just that it prevents new
    // ones.
    if (slot->cleared.load()) slot->lateCalls++;
    return -1;
  };
  for (auto &slot : slots) {
    // The slots are static: a repeated run starts afresh.
    slot.cleared = false;
    slot.lateCalls = 0;
    slot.calls = 0;
    slot.port = VP_GetPort();
    VideoStreamHeader hdr = vidaplay::testsrc::makeVideoStreamHeader(VideoCodec::H264, 352, 288, 25);
    // Four rounds of 30 frames are 120 inputs, so a queue of 200 can't fill up and the feeders
    // need no retry.
    ASSERT_EQ(VP_OK, VP_OpenStream(slot.port, &hdr, sizeof(hdr), VP_STREAM_VIDEO, 200));
    VP_SetDecodeCallBack(slot.port, cb, &slot);
    VP_Play(slot.port, nullptr);
  }
  std::vector<std::thread> feeders;
  for (auto &slot : slots) {
    feeders.emplace_back([&slot, &s] {
      for (int round = 0; round < 4; ++round)
        for (const auto &f : s.frames)
          VP_InputVideoData(slot.port, f.data.data(), (int)f.data.size(), f.key, (uint32_t)f.ptsMs);
    });
  }
  // Waiting for three calls makes sure the port is in full decode when its callback is taken away;
  // clearing an idle port would prove little.
  for (auto &slot : slots) {
    while (slot.calls.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(VP_OK, VP_SetDecodeCallBack(slot.port, nullptr, nullptr));
    // Set after the clearing call has returned. Set any earlier, it would count calls that were
    // still allowed.
    slot.cleared = true;  // from here on, any call would be late
  }
  // The feeders use the ports, so they must end before the ports are freed. Until then the other
  // side keeps getting packets with no callback set, which gives a late call its chance to show.
  for (auto &t : feeders) t.join();
  for (auto &slot : slots) {
    VP_Stop(slot.port);
    VP_FreePort(slot.port);
    EXPECT_EQ(0, slot.lateCalls.load());
  }
}

TEST_F(PortTest, ResetDropsQueuedFramesAndWaitsForTheNextKeyFrame) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  openVideo(VideoCodec::H264, 352, 288, 25, 100);
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  // Not playing yet: everything stays queued.
  for (const auto &f : s.frames) ASSERT_EQ(VP_OK, VP_InputVideoData(port, f.data.data(), (int)f.data.size(), f.key, 1));
  EXPECT_EQ(30, VP_GetQueuedFrames(port, VP_STREAM_VIDEO));
  // Drops the 30 waiting frames and also makes the port look for a key frame again, as the frames
  // fed below show.
  ASSERT_EQ(VP_OK, VP_ResetPort(port));
  EXPECT_EQ(0, VP_GetQueuedFrames(port, VP_STREAM_VIDEO));
  VP_Play(port, nullptr);
  // A delta frame right after the reset is dropped; the stream resumes at the key frame 20.
  for (int i = 15; i < 30; ++i) {
    const auto &f = s.frames[i];
    ASSERT_EQ(VP_OK, VP_InputVideoData(port, f.data.data(), (int)f.data.size(), f.key, 2));
  }
  VP_InputVideoData(port, nullptr, 0, 0, 0);
  // Frames 15 to 19 lack their key frame and are dropped; 20 to 29 make ten pictures. Any picture
  // from before the reset would push the count above ten.
  ASSERT_TRUE(collector.waitPictures(10));
  VP_Stop(port);
  ASSERT_EQ(10u, collector.pictures.size());
  EXPECT_EQ(20, collector.pictures[0].patternNumber);
  // Dropped frames don't use up numbers: the first picture handed out is number 1 although five
  // frames went in ahead of it.
  EXPECT_EQ(1, collector.pictures[0].frameNumber);
}

TEST_F(PortTest, StopAndFreeFromInsideTheCallbackDoNotDeadlock) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  openVideo(VideoCodec::H264, 352, 288);
  std::atomic<int> calls{0};
  // This hook runs on the port's own decode thread, so a VP_Stop that simply waited for that
  // thread to end would wait for itself.
  collector.onFrame = [&](int p, YuvFrameInfo *) {
    if (++calls == 2) {
      VP_SetDecodeCallBack(p, nullptr, nullptr);
      VP_Stop(p);
      // take() carries on after the hook and still reads the frame's planes, so the frame has to
      // stay valid until the callback returns, even with its port freed.
      VP_FreePort(p);
    }
  };
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_Play(port, nullptr);
  feed(std::vector<EncodedFrame>(s.frames.begin(), s.frames.begin() + 10));
  // The second picture is stored after the port was freed, which shows that the callback ran to
  // its end.
  ASSERT_TRUE(collector.waitPictures(2));
  // Freeing from the callback may finish only after the callback has returned, so this polls for
  // up to about half a second until the port number is unknown.
  for (int i = 0; i < 100 && VP_GetQueuedFrames(port, 0) != VP_ERR_PARAM; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(VP_ERR_PARAM, VP_Play(port, nullptr));  // gone
  // TearDown() skips port 0, so the freed port isn't stopped and freed a second time.
  port = 0;
  EXPECT_EQ(2, calls.load());
}

}  // namespace

namespace {

// The environment switch lets a test of another program (which cannot call
// VP_InjectDecodeFault) make every new port fail after n packets.
TEST(PortFaultInjection, EnvironmentVariableMakesNewPortsFail) {
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  ASSERT_EQ(30u, s.frames.size());
  // The variable is set just around VP_GetPort, so the port has to pick it up at creation, and
  // ports made by other tests aren't affected.
  setenv("VP_FAULT_EVENT9", "5", 1);
  int port = VP_GetPort();
  unsetenv("VP_FAULT_EVENT9");
  Collector collector;
  VideoStreamHeader hdr = vidaplay::testsrc::makeVideoStreamHeader(VideoCodec::H264, 352, 288, 25);
  ASSERT_EQ(VP_OK, VP_OpenStream(port, &hdr, sizeof(hdr), VP_STREAM_VIDEO, 40));
  VP_SetDecodeCallBack(port, Collector::callback, &collector);
  VP_SetPlayEventCallBack(port, Collector::eventCallback, &collector);
  VP_Play(port, nullptr);
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(VP_OK, VP_InputVideoData(port, s.frames[i].data.data(), (int)s.frames[i].data.size(), s.frames[i].key, i));
  ASSERT_TRUE(collector.waitFor([&] { return !collector.events.empty(); }));
  VP_SetPlayEventCallBack(port, nullptr, nullptr);
  VP_Stop(port);
  VP_FreePort(port);
  EXPECT_EQ(VP_EVENT_DECODE_FAILED, collector.events[0].event);
  // Packets 0 to 4 decode and packet 5 fails. Packets 6 to 9 hold no key frame, so nothing more
  // comes out and the count stays at five.
  EXPECT_EQ(5u, collector.pictures.size());
  // A port made after the variable is gone decodes normally.
  int clean = VP_GetPort();
  ASSERT_EQ(VP_OK, VP_InjectDecodeFault(clean, -1));
  VP_FreePort(clean);
}

}  // namespace

namespace {

TEST(VidaplayLog, MessagesReachTheLogCallback) {
  struct Sink {
    std::mutex m;
    std::vector<std::pair<int, std::string>> lines;
  };
  // Static, so the pointer handed to the library stays valid even if the test ends early with the
  // callback still set.
  static Sink sink;
  ASSERT_EQ(VP_OK, VP_SetLogCallBack(
                       [](int level, const char *text, void *user) {
                         auto *s = static_cast<Sink *>(user);
                         // Log lines may come from other threads than the test's, so the list
                         // needs its own lock.
                         std::lock_guard<std::mutex> lock(s->m);
                         s->lines.emplace_back(level, text);
                       },
                       &sink));
  int port = VP_GetPort();
  VideoStreamHeader h = vidaplay::testsrc::makeVideoStreamHeader(VideoCodec::H264, 352, 288, 25);
  h.width = -1;
  EXPECT_EQ(VP_ERR_HEADER, VP_OpenStream(port, &h, sizeof(h), VP_STREAM_VIDEO, 40));
  VP_FreePort(port);
  // Detaches the sink before its lines are read, so that later messages don't end up in this
  // test's list.
  VP_SetLogCallBack(nullptr, nullptr);
  std::lock_guard<std::mutex> lock(sink.m);
  ASSERT_FALSE(sink.lines.empty());
  // Looks at the last line, so the test also relies on VP_FreePort logging nothing after the
  // refusal.
  EXPECT_EQ(VP_LOG_WARNING, sink.lines.back().first);
  EXPECT_NE(std::string::npos, sink.lines.back().second.find("picture size out of range"));
}

}  // namespace

// Packets are kept for later inputs once decoded: a stream fed again and
// again through one port (key frames into buffers of small frames and back,
// and with frame threads, which hold on to packets) still gives every
// picture whole, in order and with its own time stamp.
TEST_F(PortTest, ReusedPacketsCarryEachFrameWhole) {
  if (!vidaplay::testsrc::encoderAvailable(VideoCodec::H264)) GTEST_SKIP() << "H.264 encoder missing";
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);
  ASSERT_EQ(30u, s.frames.size());
  // Both rounds use the same port, so the second also covers opening, setting up and playing again
  // after a stop.
  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    Collector pictures;
    openVideo(VideoCodec::H264, 352, 288, 25, 8);  // a short queue: packets go round
    ASSERT_EQ(VP_OK, VP_SetDecodeCallBack(port, Collector::callback, &pictures));
    ASSERT_EQ(VP_OK, VP_SetDecodeThreads(port, threads));
    ASSERT_EQ(VP_OK, VP_Play(port, nullptr));
    const int passes = 3;
    // Each pass ends with feed()'s end mark, so decoding must also carry on after one. The bases
    // 1000, 11000 and 21000 tell apart passes whose pictures are the same.
    for (int pass = 0; pass < passes; ++pass) feed(s.frames, 1000u + 10000u * pass);
    ASSERT_TRUE(pictures.waitPictures(30 * passes));
    VP_Stop(port);
    VP_SetDecodeCallBack(port, nullptr, nullptr);
    ASSERT_EQ(size_t(30 * passes), pictures.pictures.size());
    for (size_t i = 0; i < pictures.pictures.size(); ++i) {
      const auto &p = pictures.pictures[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(int(i % 30), p.patternNumber);
      // Picture 42 belongs to pass 1 and frame 12, so its stamp is 11000 plus that frame's ptsMs.
      // A packet reused with an old stamp would fail here even with the right picture.
      EXPECT_EQ(1000u + 10000u * uint32_t(i / 30) + uint32_t(s.frames[i % 30].ptsMs), p.timeStamp);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(vidaplay::testsrc::patch(k).y, p.patchY[k], 6) << "patch " << k;
    }
  }
}

// A decoder gets the threads asked for while every open decoder could have as
// many within the cores, else one.
TEST(DecodeThreads, TheAskedThreadsWhileTheCoresHoldThemForEveryDecoder) {
  struct Case {
    int asked, open, cores, want;
  } cases[] = {
      {1, 1, 16, 1},  {2, 1, 16, 2},  {2, 8, 16, 2},  {2, 9, 16, 1}, {2, 16, 15, 1},
      {2, 16, 4, 1},  {4, 4, 16, 4},  {4, 5, 16, 1},  {2, 1, 1, 1},  {2, 0, 2, 2},
  };
  // Asked times open must fit in the cores: 2 for 8 decoders is 16 and fits, 2 for 9 is 18 and
  // falls to one. There is no middle way: 4 asked with 5 open on 16 cores gives 1, not 3.
  for (const Case &c : cases)
    EXPECT_EQ(c.want, vidaplay::decodeThreadsFor(c.asked, c.open, c.cores))
        << c.asked << " asked, " << c.open << " open, " << c.cores << " cores";
}

// A decoder asking for two threads has them alone on two cores; once a second
// port decodes, it goes to one thread at its next key frame and back to two
// at the first key frame after the other port is gone. Every picture comes
// out, in order, across both changes (the old decoder's held pictures first).
TEST_F(PortTest, DecodeThreadsFollowTheOpenDecodersAtKeyFramesWithoutLosingAPicture) {
  if (!vidaplay::testsrc::encoderAvailable(VideoCodec::H264)) GTEST_SKIP() << "H.264 encoder missing";
  const Stream &s = stream(VideoCodec::H264, 352, 288, 30);  // key frames at 0, 10 and 20
  ASSERT_EQ(30u, s.frames.size());
  // The count covers the whole process, so a decoder left open elsewhere would change the thread
  // choice tested here.
  ASSERT_EQ(0, vidaplay::openVideoDecoders()) << "a decoder of another test is still open";
  // With two cores, one decoder with two threads fits, but two such decoders would need four, so
  // both get one.
  vidaplay::setUsableCores(2);
  struct Restore {
    // Runs on every return, a failed ASSERT included, so the pretended core count doesn't leak
    // into later tests.
    ~Restore() { vidaplay::setUsableCores(0); }
  } restore;
  // Unlike feed(), this sends no end mark, so the stream stays open between the parts and the
  // decoder may keep its latest pictures.
  auto input = [&](int p, size_t from, size_t to, uint32_t tsBase) {
    for (size_t i = from; i < to; ++i) {
      const EncodedFrame &f = s.frames[i];
      int r;
      while ((r = VP_InputVideoData(p, f.data.data(), (int)f.data.size(), f.key ? 1 : 0, tsBase + (uint32_t)f.ptsMs)) ==
             VP_ERR_QUEUE_FULL)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(VP_OK, r);
    }
  };
  Collector pictures;
  openVideo(VideoCodec::H264, 352, 288);
  ASSERT_EQ(VP_OK, VP_SetDecodeCallBack(port, Collector::callback, &pictures));
  ASSERT_EQ(VP_OK, VP_SetDecodeThreads(port, 2));
  ASSERT_EQ(VP_OK, VP_Play(port, nullptr));
  input(port, 0, 15, 1000);
  // 15 frames went in but 12 pictures are enough: with two threads the last ones may still be
  // held. Twelve also means that key frame 10 is already behind the decoder.
  ASSERT_TRUE(pictures.waitPictures(12)) << pictures.pictureCount() << " pictures";
  EXPECT_EQ(2, vidaplay::videoDecodeThreadsOf(port));

  // A second port decodes: two decoders on two cores.
  const int other = VP_GetPort();
  ASSERT_GE(other, 1);
  Collector otherPictures;
  VideoStreamHeader hdr = vidaplay::testsrc::makeVideoStreamHeader(VideoCodec::H264, 352, 288, 25);
  ASSERT_EQ(VP_OK, VP_OpenStream(other, &hdr, sizeof(hdr), VP_STREAM_VIDEO, 40));
  ASSERT_EQ(VP_OK, VP_SetDecodeCallBack(other, Collector::callback, &otherPictures));
  ASSERT_EQ(VP_OK, VP_Play(other, nullptr));
  input(other, 0, 5, 1000);
  ASSERT_TRUE(otherPictures.waitPictures(5)) << otherPictures.pictureCount() << " pictures of the second port";
  EXPECT_EQ(2, vidaplay::openVideoDecoders());
  // The second decoder is open, but the first has had no key frame since, so it must still run
  // with its two threads.
  EXPECT_EQ(2, vidaplay::videoDecodeThreadsOf(port)) << "changed before a key frame";
  // Frames 15 to 19 still belong to the old decoder; the change falls on key frame 20. Switching
  // between key frames would leave the new decoder without the pictures that the next frames refer
  // to.
  input(port, 15, 30, 1000);
  ASSERT_TRUE(pictures.waitPictures(29)) << pictures.pictureCount() << " pictures";
  EXPECT_EQ(1, vidaplay::videoDecodeThreadsOf(port));

  // The second port goes: back to two threads at the next key frame.
  VP_SetDecodeCallBack(other, nullptr, nullptr);
  VP_Stop(other);
  VP_FreePort(other);
  EXPECT_EQ(1, vidaplay::openVideoDecoders());
  // Starts again at frame 0, a key frame, so the return to two threads happens right at the first
  // input. The base of 11000 is what the stamp check below expects of the second pass.
  input(port, 0, 30, 11000);
  int r;
  while ((r = VP_InputVideoData(port, nullptr, 0, 0, 0)) == VP_ERR_QUEUE_FULL)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(VP_OK, r);
  ASSERT_TRUE(pictures.waitPictures(60)) << pictures.pictureCount() << " pictures";
  EXPECT_EQ(2, vidaplay::videoDecodeThreadsOf(port));
  VP_Stop(port);
  // This collector is a local and gone before TearDown() runs, so its callback is taken off here.
  VP_SetDecodeCallBack(port, nullptr, nullptr);
  // Two passes of 30. A switch that threw away pictures held by the old decoder would leave fewer,
  // and the pattern numbers below would show where.
  ASSERT_EQ(60u, pictures.pictures.size());
  for (size_t i = 0; i < pictures.pictures.size(); ++i) {
    const auto &p = pictures.pictures[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(int(i % 30), p.patternNumber);
    EXPECT_EQ(1000u + 10000u * uint32_t(i / 30) + uint32_t(s.frames[i % 30].ptsMs), p.timeStamp);
  }
}

// A camera whose encoder is switched between H.264 and H.265 sends the other
// codec's frames on the stream it opened, with no new header: the port
// notices from the data itself and decodes them, whether the caller marks
// the key frames or not.
TEST_F(PortTest, ACodecChangeWithoutANewHeaderIsDecodedInTheNewCodec) {
  struct Case {
    const char *what;
    VideoCodec opened, sent;
    bool keysMarked;
    bool firstOpenedCodec;  // the opened codec's frames come first
  } cases[] = {
      {"H.265 after H.264, keys marked", VideoCodec::H264, VideoCodec::H265, true, true},
      {"H.265 after H.264, keys unmarked", VideoCodec::H264, VideoCodec::H265, false, true},
      {"H.264 after H.265", VideoCodec::H265, VideoCodec::H264, true, true},
      {"H.265 from the start on an H.264 port", VideoCodec::H264, VideoCodec::H265, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (!vidaplay::testsrc::encoderAvailable(c.opened) || !vidaplay::testsrc::encoderAvailable(c.sent))
      GTEST_SKIP() << "encoder missing";
    const Stream &before = stream(c.opened, 352, 288, 30);
    const Stream &after = stream(c.sent, 352, 288, 30);
    ASSERT_EQ(30u, after.frames.size());
    Collector col;
    // A queue of 400 takes a whole run at once, so the inputs below need no retry.
    openVideo(c.opened, 352, 288, 25, 400);
    VP_SetDecodeCallBack(port, Collector::callback, &col);
    VP_SetPlayEventCallBack(port, Collector::eventCallback, &col);
    ASSERT_EQ(VP_OK, VP_Play(port, nullptr));
    size_t expected = 0;
    if (c.firstOpenedCodec) {
      feed(std::vector<EncodedFrame>(before.frames.begin(), before.frames.begin() + 12));
      expected = 12;
      // Waiting for all 12 before the codec changes fixes the position of the first new picture,
      // which the checks below use as an index.
      ASSERT_TRUE(col.waitPictures(expected));
    }
    // With keysMarked false every frame goes in as a non-key frame, so the port has to find both
    // the codec and the key frame in the data.
    for (const EncodedFrame &f : after.frames)
      ASSERT_EQ(VP_OK, VP_InputVideoData(port, f.data.data(), (int)f.data.size(), c.keysMarked && f.key ? 1 : 0,
                                         50000 + (uint32_t)f.ptsMs));
    ASSERT_EQ(VP_OK, VP_InputVideoData(port, nullptr, 0, 0, 0));
    // Kept as a value rather than asserted, so the port is stopped and the callbacks are cleared
    // before the local collector goes, even on failure.
    const bool decoded = col.waitFor([&] { return col.pictures.size() >= expected + 30; });
    VP_Stop(port);
    VP_SetDecodeCallBack(port, nullptr, nullptr);
    VP_SetPlayEventCallBack(port, nullptr, nullptr);
    EXPECT_TRUE(decoded) << "pictures: " << col.pictureCount() << ", events: " << col.events.size();
    // Fewer pictures than expected would make the indexing below run past the end, so the next
    // case follows instead.
    if (!decoded) continue;
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ((int)i, col.pictures[expected + i].patternNumber) << i;
    EXPECT_EQ(50000u, col.pictures[expected].timeStamp);
    // A codec change is handled as part of the stream, not reported as a decoding failure.
    EXPECT_TRUE(col.events.empty());
  }
}
