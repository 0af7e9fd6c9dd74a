// Talk-back encoders, RGB converters, Annex B parsing and header parsing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "vidaplay/aac.h"
#include "vidaplay/annexb.h"
#include "vidaplay/g711.h"
#include "vidaplay/media_params.h"
#include "vidaplay/test_source.h"
#include "vidaplay/vidaplay.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

using namespace vidaplay;
using namespace vidaplay::testsrc;

namespace {

double snrDb(const std::vector<int16_t> &ref, const std::vector<int16_t> &got) {
  double sig = 0, noise = 0;
  for (size_t i = 0; i < ref.size(); ++i) {
    sig += double(ref[i]) * ref[i];
    double e = double(ref[i]) - got[i];
    noise += e * e;
  }
  return 10.0 * std::log10(sig / (noise + 1e-9));
}

TEST(G711, RoundTripKeepsTheToneAndAGoodSignalToNoiseRatio) {
  for (int law : {VP_G711_ALAW, VP_G711_ULAW}) {
    SCOPED_TRACE(law);
    auto tone = makeTone(1000.0, 8000, 8000, 10000.0);
    std::vector<uint8_t> coded(tone.size());
    ASSERT_EQ((int)tone.size(), VP_EncodeG711Ex(coded.data(), tone.data(), (int)tone.size() * 2, law));
    std::vector<int16_t> back(tone.size());
    if (law == VP_G711_ALAW)
      decodeAlaw(coded.data(), coded.size(), back.data());
    else
      decodeUlaw(coded.data(), coded.size(), back.data());
    EXPECT_NEAR(1000.0, dominantFrequency(back.data(), back.size(), 8000), 1.0);
    EXPECT_GT(snrDb(tone, back), 30.0);
  }
}

TEST(G711, TalkBlockOf2048BytesGives1024ALawBytes) {
  auto tone = makeTone(500.0, 8000, 1024);
  std::vector<uint8_t> out(1100, 0xEE);
  EXPECT_EQ(1024, VP_EncodeG711(out.data(), tone.data(), 2048));
  EXPECT_EQ(0xEE, out[1024]);  // nothing written past the block
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(linearToAlaw(tone[i]), out[i]);
  EXPECT_EQ(VP_ERR_PARAM, VP_EncodeG711(nullptr, tone.data(), 2048));
  EXPECT_EQ(VP_ERR_PARAM, VP_EncodeG711Ex(out.data(), tone.data(), 2048, 7));
}

TEST(G711, KnownCodes) {
  // Silence and full scale in both laws.
  EXPECT_EQ(0xD5, linearToAlaw(0));
  EXPECT_EQ(0xFF, linearToUlaw(0));
  EXPECT_EQ(0xAA, linearToAlaw(32767));
  EXPECT_EQ(0x80, linearToUlaw(32767));
  EXPECT_EQ(0x2A, linearToAlaw(-32768));
  EXPECT_EQ(0x00, linearToUlaw(-32768));
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(c, linearToAlaw(alawToLinear((uint8_t)c))) << c;
    if (c != 0x7F) {  // -0 and +0 share a value in mu-law
      EXPECT_EQ(c, linearToUlaw(ulawToLinear((uint8_t)c))) << c;
    }
  }
}

// Decodes concatenated ADTS frames with libavcodec's AAC decoder.
std::vector<int16_t> decodeAdts(const std::vector<uint8_t> &adts, int *rate) {
  const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
  AVCodecContext *ctx = avcodec_alloc_context3(codec);
  EXPECT_EQ(0, avcodec_open2(ctx, codec, nullptr));
  AVPacket *pkt = av_packet_alloc();
  AVFrame *frame = av_frame_alloc();
  std::vector<int16_t> pcm;
  size_t pos = 0;
  while (pos < adts.size()) {
    AdtsHeader h;
    if (!parseAdtsHeader(adts.data() + pos, adts.size() - pos, &h)) break;
    av_new_packet(pkt, (int)h.frameSize);
    std::memcpy(pkt->data, adts.data() + pos, h.frameSize);
    pos += h.frameSize;
    if (avcodec_send_packet(ctx, pkt) == 0) {
      while (avcodec_receive_frame(ctx, frame) == 0) {
        *rate = frame->sample_rate;
        const float *s = reinterpret_cast<const float *>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i) pcm.push_back((int16_t)std::lround(s[i] * 32767.0f));
      }
    }
    av_packet_unref(pkt);
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  return pcm;
}

TEST(AacTalkEncoder, ToneSurvivesEncodeAndDecode) {
  for (int rate : {8000, 16000}) {
    SCOPED_TRACE(rate);
    ASSERT_EQ(VP_OK, VP_InitAACEncode(rate, 16, 1, 3));
    auto tone = makeTone(700.0, rate, rate * 2, 9000.0);
    std::vector<uint8_t> adts;
    std::vector<uint8_t> out(4096 + 1024);
    int calls = 0, positive = 0;
    for (size_t off = 0; off + 2048 <= tone.size(); off += 2048) {
      int n = VP_EncodeAAC(out.data(), tone.data() + off, 4096, 3);
      ASSERT_GE(n, 0);
      ++calls;
      if (n > 0) ++positive;
      adts.insert(adts.end(), out.begin(), out.begin() + n);
    }
    EXPECT_GE(positive, calls - 1);  // only the first call may come back empty
    ASSERT_EQ(VP_OK, VP_FreeAACEncode(3));
    int decodedRate = 0;
    auto pcm = decodeAdts(adts, &decodedRate);
    EXPECT_EQ(rate, decodedRate);
    ASSERT_GT(pcm.size(), size_t(rate));
    EXPECT_NEAR(700.0, dominantFrequency(pcm.data() + 2048, pcm.size() - 2048, rate), 2.0);
    EXPECT_GT(rms(pcm.data() + 2048, pcm.size() - 2048), 4000.0);
  }
}

TEST(AacTalkEncoder, BadArgumentsAndUnknownSlots) {
  short pcm[2048] = {};
  uint8_t out[8192];
  EXPECT_EQ(VP_ERR_NOT_OPEN, VP_EncodeAAC(out, pcm, 4096, 77));
  EXPECT_EQ(VP_ERR_PARAM, VP_InitAACEncode(8000, 8, 1, 1));
  EXPECT_EQ(VP_ERR_PARAM, VP_InitAACEncode(12345, 16, 1, 1));
  EXPECT_EQ(VP_ERR_PARAM, VP_InitAACEncode(8000, 16, 1, -1));
  EXPECT_EQ(VP_ERR_PARAM, VP_FreeAACEncode(77));
  ASSERT_EQ(VP_OK, VP_InitAACEncode(8000, 16, 1, 1));
  EXPECT_EQ(VP_ERR_PARAM, VP_EncodeAAC(out, nullptr, 4096, 1));
  EXPECT_EQ(VP_ERR_PARAM, VP_EncodeAAC(out, pcm, 0, 1));
  EXPECT_EQ(VP_OK, VP_FreeAACEncode(1));
}

TEST(Adts, HeaderRoundTrip) {
  uint8_t h[7];
  ASSERT_TRUE(writeAdtsHeader(h, 8000, 1, 100));
  AdtsHeader p;
  ASSERT_TRUE(parseAdtsHeader(h, 7, &p));
  EXPECT_EQ(8000, p.sampleRate);
  EXPECT_EQ(1, p.channels);
  EXPECT_EQ(107u, p.frameSize);
  EXPECT_EQ(1, p.profile);
  EXPECT_FALSE(writeAdtsHeader(h, 12345, 1, 100));
  const uint8_t junk[7] = {0x12, 0x34, 0, 0, 0, 0, 0};
  EXPECT_FALSE(parseAdtsHeader(junk, 7, &p));
  EXPECT_FALSE(parseAdtsHeader(h, 3, &p));
}

// A known picture: the four colour patches of the test pattern, packed as the
// record tool packs pictures (plane 0, plane 2, plane 1 / luma + interleaved).
struct Packed {
  std::vector<uint8_t> i420;  // Y, V, U
  std::vector<uint8_t> nv12;  // Y, UV
};

Packed packPattern(int w, int h) {
  std::vector<uint8_t> y(w * h), u((w / 2) * (h / 2)), v((w / 2) * (h / 2));
  drawPattern(y.data(), w, u.data(), w / 2, v.data(), w / 2, w, h, 5);
  Packed p;
  p.i420 = y;
  p.i420.insert(p.i420.end(), v.begin(), v.end());
  p.i420.insert(p.i420.end(), u.begin(), u.end());
  p.nv12 = y;
  for (size_t i = 0; i < u.size(); ++i) {
    p.nv12.push_back(u[i]);
    p.nv12.push_back(v[i]);
  }
  return p;
}

void expectPatches(const std::vector<uint8_t> &rgb, int w, int h, int bpp) {
  for (int i = 0; i < 4; ++i) {
    int x, y;
    patchCentre(i, w, h, &x, &y);
    const uint8_t *px = &rgb[(y * w + x) * bpp];
    const Patch &want = patch(i);
    EXPECT_NEAR(want.r, px[0], 4) << "patch " << i;
    EXPECT_NEAR(want.g, px[1], 4) << "patch " << i;
    EXPECT_NEAR(want.b, px[2], 4) << "patch " << i;
    if (bpp == 4) {
      EXPECT_EQ(255, px[3]);
    }
  }
}

TEST(RgbConversion, KnownPictureGivesTheExpectedColours) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{320, 240}, Size{64, 48}, Size{66, 50}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Packed p = packPattern(s.w, s.h);
    std::vector<uint8_t> rgb(s.w * s.h * 4, 0);
    int lineSize[4] = {s.w, s.w / 2, s.w / 2, 0};
    ASSERT_EQ(VP_OK, VP_ConvertToRGBEx(s.w, s.h, lineSize, p.i420.data(), rgb.data(), 24));
    expectPatches(rgb, s.w, s.h, 3);
    ASSERT_EQ(VP_OK, VP_ConvertToRGBEx(s.w, s.h, lineSize, p.i420.data(), rgb.data(), 32));
    expectPatches(rgb, s.w, s.h, 4);
    ASSERT_EQ(VP_OK, VP_ConvertToRGB24(s.w, s.h, p.nv12.data(), rgb.data()));
    expectPatches(rgb, s.w, s.h, 3);
  }
}

TEST(RgbConversion, OddSizesAndPaddedLinesAreHandled) {
  // 33x17: chroma halves truncate (16x8), as the callers pack them.
  const int w = 33, h = 17;
  std::vector<uint8_t> buf(w * h + 2 * (w / 2) * (h / 2), 128);
  for (int i = 0; i < w * h; ++i) buf[i] = 235;  // white
  std::vector<uint8_t> rgb(w * h * 3 + 16, 0x5A);
  int ls[4] = {w, w / 2, w / 2, 0};
  ASSERT_EQ(VP_OK, VP_ConvertToRGBEx(w, h, ls, buf.data(), rgb.data(), 24));
  for (int i = 0; i < w * h * 3; ++i) ASSERT_NEAR(255, rgb[i], 1) << i;
  EXPECT_EQ(0x5A, rgb[w * h * 3]);  // nothing written past the picture
  // Padded luma lines (pitch 48 for width 33).
  std::vector<uint8_t> padded(48 * h + 2 * 24 * (h / 2), 128);
  for (int r = 0; r < h; ++r) std::memset(&padded[r * 48], 16, 48);  // black
  int ls2[4] = {48, 24, 24, 0};
  ASSERT_EQ(VP_OK, VP_ConvertToRGBEx(w, h, ls2, padded.data(), rgb.data(), 24));
  for (int i = 0; i < w * h * 3; ++i) ASSERT_NEAR(0, rgb[i], 1) << i;
}

TEST(RgbConversion, BadArgumentsAreRefused) {
  std::vector<uint8_t> buf(64 * 64 * 2), rgb(64 * 64 * 4);
  int ls[4] = {64, 32, 32, 0};
  EXPECT_EQ(VP_ERR_PARAM, VP_ConvertToRGBEx(0, 64, ls, buf.data(), rgb.data(), 24));
  EXPECT_EQ(VP_ERR_PARAM, VP_ConvertToRGBEx(64, -1, ls, buf.data(), rgb.data(), 24));
  EXPECT_EQ(VP_ERR_PARAM, VP_ConvertToRGBEx(64, 64, ls, buf.data(), rgb.data(), 16));
  EXPECT_EQ(VP_ERR_PARAM, VP_ConvertToRGBEx(64, 64, nullptr, buf.data(), rgb.data(), 24));
  int shortLine[4] = {32, 32, 32, 0};
  EXPECT_EQ(VP_ERR_PARAM, VP_ConvertToRGBEx(64, 64, shortLine, buf.data(), rgb.data(), 24));
  EXPECT_EQ(VP_ERR_PARAM, VP_ConvertToRGB24(100000, 64, buf.data(), rgb.data()));
  EXPECT_EQ(VP_ERR_PARAM, VP_ConvertToRGB24(64, 64, nullptr, rgb.data()));
}

struct SizeCase {
  VideoCodec codec;
  int w, h;
};

class SpsSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SpsSizeTest, SizeAndKeyFlagsComeFromTheStream) {
  const SizeCase c = GetParam();
  if (!encoderAvailable(c.codec)) GTEST_SKIP() << "encoder missing";
  TestVideoEncoder enc(c.codec, c.w, c.h, 25, 5);
  ASSERT_TRUE(enc.ok()) << enc.error();
  auto frames = enc.encode(6);
  ASSERT_EQ(6u, frames.size());
  int w = 0, h = 0;
  ASSERT_TRUE(pictureSizeFromAnnexB(frames[0].data.data(), frames[0].data.size(), c.codec, &w, &h));
  EXPECT_EQ(c.w, w);
  EXPECT_EQ(c.h, h);
  EXPECT_TRUE(hasCompleteParameterSets(frames[0].data.data(), frames[0].data.size(), c.codec));
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(i % 5 == 0, isKeyFrame(frames[i].data.data(), frames[i].data.size(), c.codec)) << i;
  EXPECT_FALSE(pictureSizeFromAnnexB(frames[1].data.data(), frames[1].data.size(), c.codec, &w, &h));
  // Every truncation of the key frame is parsed without reading out of bounds.
  for (size_t n = 0; n < 64 && n < frames[0].data.size(); ++n) {
    std::vector<uint8_t> cut(frames[0].data.begin(), frames[0].data.begin() + n);
    int tw = 0, th = 0;
    if (pictureSizeFromAnnexB(cut.data(), cut.size(), c.codec, &tw, &th)) {
      EXPECT_GT(tw, 0);
      EXPECT_GT(th, 0);
    }
    isKeyFrame(cut.data(), cut.size(), c.codec);
    extractParameterSets(cut.data(), cut.size(), c.codec);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpsSizeTest,
                         ::testing::Values(SizeCase{VideoCodec::H264, 352, 288}, SizeCase{VideoCodec::H264, 1920, 1080},
                                           SizeCase{VideoCodec::H264, 202, 98}, SizeCase{VideoCodec::H265, 352, 288},
                                           SizeCase{VideoCodec::H265, 1920, 1080}, SizeCase{VideoCodec::H265, 202, 98}),
                         [](const ::testing::TestParamInfo<SizeCase> &i) {
                           return std::string(videoCodecName(i.param.codec)) + "_" + std::to_string(i.param.w) +
                                  "x" + std::to_string(i.param.h);
                         });

TEST(AnnexB, SplitsStartCodesOfBothLengths) {
  const uint8_t s[] = {0xAA, 0, 0, 0, 1, 0x67, 1, 2, 0, 0, 1, 0x68, 3, 0, 0, 0, 1, 0x65, 4, 5, 6};
  auto units = splitAnnexB(s, sizeof(s), VideoCodec::H264);
  ASSERT_EQ(3u, units.size());
  EXPECT_EQ(7, units[0].type);
  EXPECT_EQ(3u, units[0].size);
  EXPECT_EQ(8, units[1].type);
  EXPECT_EQ(2u, units[1].size);
  EXPECT_EQ(5, units[2].type);
  EXPECT_EQ(4u, units[2].size);
  EXPECT_TRUE(isKeyFrame(s, sizeof(s), VideoCodec::H264));
  auto ps = extractParameterSets(s, sizeof(s), VideoCodec::H264);
  const uint8_t want[] = {0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3};
  EXPECT_EQ(std::vector<uint8_t>(want, want + sizeof(want)), ps);
  EXPECT_TRUE(splitAnnexB(nullptr, 0, VideoCodec::H264).empty());
  const uint8_t none[] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(splitAnnexB(none, sizeof(none), VideoCodec::H264).empty());
}

// H.265 parameter sets of another layer than the base one are left out: the
// decoder ignores them, and a garbled one (here an encoder's text after the
// header of an SPS of layer 36) kept the MP4 muxer's header writing busy for
// minutes.
TEST(AnnexB, H265ParameterSetsOfAnotherLayerAreLeftOut) {
  const uint8_t s[] = {0, 0, 0, 1, 0x40, 0x01, 0x0c, 0,    0,    0,    1,    0x42, 0x01, 0x01, 0, 0, 0, 1,
                       0x44, 0x01, 0xc0, 0,    0,    0, 1,    0x43, 0x20, 'x',  '2',  '6',  '5', 0, 0, 1,
                       0x40, 0x09, 0x0c, 0,    0,    1, 0x26, 0x01, 0xaf};
  const auto ps = extractParameterSets(s, sizeof(s), VideoCodec::H265);
  const uint8_t want[] = {0, 0, 0, 1, 0x40, 0x01, 0x0c, 0, 0, 0, 1, 0x42, 0x01, 0x01, 0, 0, 0, 1, 0x44, 0x01, 0xc0};
  EXPECT_EQ(std::vector<uint8_t>(want, want + sizeof(want)), ps);
}

// Start codes wherever the 16-, 32- and 64-byte steps of the walk put them
// (straddling a step, in the last bytes, a 4-byte code split across a step)
// and zero runs that are not start codes: the units are the ones a
// byte-by-byte reading finds.
TEST(AnnexB, StartCodesAreFoundAtEveryPositionOfTheWalk) {
  auto reference = [](const std::vector<uint8_t>& b) {
    std::vector<std::pair<size_t, size_t>> units;  // offset, size
    size_t start = SIZE_MAX;
    for (size_t i = 0; i + 2 < b.size(); ++i) {
      if (b[i] != 0 || b[i + 1] != 0 || b[i + 2] != 1) continue;
      if (start != SIZE_MAX) {
        size_t end = i;
        while (end > start && b[end - 1] == 0) --end;
        if (end > start) units.push_back({start, end - start});
      }
      start = i + 3;
      i += 2;
    }
    if (start != SIZE_MAX) {
      size_t end = b.size();
      while (end > start && b[end - 1] == 0) --end;
      if (end > start) units.push_back({start, end - start});
    }
    return units;
  };
  for (size_t size : {3, 4, 16, 17, 18, 31, 32, 33, 47, 64, 65, 66, 100, 127, 128, 129, 130, 200}) {
    for (size_t at = 0; at + 3 <= size; ++at) {
      for (const bool four : {false, true}) {
        std::vector<uint8_t> b(size, 0x41);
        if (size > 20) b[at > 10 ? 5 : size - 6] = 0;  // lone zeros that start nothing
        if (size > 20) b[at > 10 ? 6 : size - 5] = 0;
        size_t code = at;
        if (four && at > 0) b[--code] = 0;
        b[at] = 0;
        b[at + 1] = 0;
        b[at + 2] = 1;
        const auto want = reference(b);
        const auto got = splitAnnexB(b.data(), b.size(), VideoCodec::H264);
        ASSERT_EQ(want.size(), got.size()) << size << " " << at << " " << four;
        for (size_t i = 0; i < want.size(); ++i) {
          EXPECT_EQ(b.data() + want[i].first, got[i].data) << size << " " << at << " " << i;
          EXPECT_EQ(want[i].second, got[i].size) << size << " " << at << " " << i;
        }
      }
    }
  }
}

// The key-frame test stops at the first slice without reading on to its end;
// it decides as the first picture unit of the full split does, also where a
// unit is empty (a start code right after another) or starts with a zero
// byte (an H.265 unit of type 0), and where the slice sits past 64 bytes.
// The other codec is named only by a key frame that opens with its
// parameter sets; a stream's own frames never name it, nor do the other
// codec's pictures between key frames, nor MJPEG.
TEST(AnnexB, ACodecChangeIsReadOnlyFromTheOtherCodecsParameterSets) {
  if (!encoderAvailable(VideoCodec::H264) || !encoderAvailable(VideoCodec::H265))
    GTEST_SKIP() << "an H.264 or H.265 encoder is missing";
  for (const VideoCodec sent : {VideoCodec::H264, VideoCodec::H265}) {
    SCOPED_TRACE(videoCodecName(sent));
    const VideoCodec other = sent == VideoCodec::H264 ? VideoCodec::H265 : VideoCodec::H264;
    TestVideoEncoder enc(sent, 352, 288, 25, 5);
    ASSERT_TRUE(enc.ok()) << enc.error();
    const auto frames = enc.encode(6);
    ASSERT_EQ(6u, frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      const uint8_t *d = frames[i].data.data();
      const size_t n = frames[i].data.size();
      EXPECT_EQ(VideoCodec::None, codecChangeOf(d, n, sent)) << i;
      EXPECT_EQ(i == 0 || i == 5 ? sent : VideoCodec::None, codecChangeOf(d, n, other)) << i;
      EXPECT_EQ(VideoCodec::None, codecChangeOf(d, n, VideoCodec::MJPEG)) << i;
    }
    // Cut short, a key frame names its codec only while its parameter sets are whole.
    for (size_t cut = 0; cut < 80 && cut < frames[0].data.size(); ++cut) {
      const VideoCodec named = codecChangeOf(frames[0].data.data(), cut, other);
      if (named != VideoCodec::None) {
        EXPECT_TRUE(hasCompleteParameterSets(frames[0].data.data(), cut, sent)) << cut;
      }
      if (cut < 8) {
        EXPECT_EQ(VideoCodec::None, named) << cut;
      }
    }
  }
}

TEST(AnnexB, KeyFrameIsDecidedByTheFirstPictureUnit) {
  auto reference = [](const std::vector<uint8_t> &b, VideoCodec codec) {
    for (const NalUnit &u : splitAnnexB(b.data(), b.size(), codec)) {
      if (codec == VideoCodec::H264 && u.type >= 1 && u.type <= 5) return u.type == 5;
      if (codec == VideoCodec::H265 && u.type >= 0 && u.type <= 31) return u.type >= 16 && u.type <= 21;
    }
    return false;
  };
  const uint8_t h264Heads[] = {0x67, 0x68, 0x06, 0x65, 0x41, 0x00, 0x09};
  const uint8_t h265Heads[] = {0x40, 0x42, 0x44, 0x4E, 0x26, 0x02, 0x00, 0x20, 0x2A};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  int keys = 0, others = 0;
  for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::H265}) {
    const uint8_t *heads = codec == VideoCodec::H264 ? h264Heads : h265Heads;
    const size_t headCount = codec == VideoCodec::H264 ? sizeof(h264Heads) : sizeof(h265Heads);
    for (int round = 0; round < 400; ++round) {
      std::vector<uint8_t> b;
      const int units = 1 + int(next() % 5);
      for (int i = 0; i < units; ++i) {
        if (next() % 2) b.push_back(0);  // a 4-byte start code
        b.insert(b.end(), {0, 0, 1});
        if (next() % 6 == 0) continue;   // an empty unit
        b.push_back(heads[next() % headCount]);
        if (codec == VideoCodec::H265) b.push_back(0x01);
        const size_t body = next() % 90;
        for (size_t k = 0; k < body; ++k) b.push_back(uint8_t(0x10 + next() % 0xE0));
        if (next() % 4 == 0) b.push_back(0);  // a trailing zero
      }
      const bool want = reference(b, codec);
      (want ? keys : others)++;
      ASSERT_EQ(want, isKeyFrame(b.data(), b.size(), codec)) << videoCodecName(codec) << " round " << round;
    }
  }
  EXPECT_GT(keys, 50);
  EXPECT_GT(others, 50);
}

// The form MP4 samples hold: each unit after its 4-byte size, whatever the
// length of its start code; bytes before the first code and trailing zeros
// are left out, and the output's old contents go.
TEST(AnnexB, LengthPrefixedUnitsReplaceTheStartCodes) {
  const uint8_t s[] = {0xAA, 0, 0, 0, 1, 0x67, 1, 2, 0, 0, 1, 0x68, 3, 0, 0, 0, 0, 1, 0x65, 4, 5, 6, 0, 0};
  std::vector<uint8_t> out = {9, 9, 9};
  EXPECT_EQ(3u, annexBToLengthPrefixed(s, sizeof(s), VideoCodec::H264, &out));
  const uint8_t want[] = {0, 0, 0, 3, 0x67, 1, 2, 0, 0, 0, 2, 0x68, 3, 0, 0, 0, 4, 0x65, 4, 5, 6};
  EXPECT_EQ(std::vector<uint8_t>(want, want + sizeof(want)), out);
  const uint8_t none[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(0u, annexBToLengthPrefixed(none, sizeof(none), VideoCodec::H264, &out));
  EXPECT_TRUE(out.empty());
}

// The decoder configuration record: refused without an SPS and a PPS or
// with more SPS than the record can count; a Main-profile SPS ends it after
// the PPS, a High one adds its chroma format and bit depths.
TEST(AnnexB, DecoderConfigurationNeedsBothSetsAndCountsThem) {
  std::vector<uint8_t> out;
  const uint8_t spsOnly[] = {0, 0, 0, 1, 0x67, 77, 0x40, 30, 0xE8};
  EXPECT_FALSE(h264DecoderConfiguration(spsOnly, sizeof(spsOnly), &out));
  const uint8_t main[] = {0, 0, 0, 1, 0x67, 77, 0x40, 30, 0xE8, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80};
  ASSERT_TRUE(h264DecoderConfiguration(main, sizeof(main), &out));
  const uint8_t wantMain[] = {1, 77, 0x40, 30, 0xFF, 0xE1, 0, 5, 0x67, 77, 0x40, 30, 0xE8,
                              1, 0, 4, 0x68, 0xCE, 0x38, 0x80};
  EXPECT_EQ(std::vector<uint8_t>(wantMain, wantMain + sizeof(wantMain)), out);
  // High 4:2:2 at 10 bits: sps id 0, chroma_format_idc 2, depths 2 and 2
  // (bits 1 011 011 011 -> 0xB6 0xD8 after the level).
  const uint8_t high[] = {0, 0, 0, 1, 0x67, 122, 0, 40, 0xB6, 0xD8, 0, 0, 1, 0x68, 0xCE};
  ASSERT_TRUE(h264DecoderConfiguration(high, sizeof(high), &out));
  const uint8_t tail[] = {0xFC | 2, 0xF8 | 2, 0xF8 | 2, 0};
  ASSERT_GE(out.size(), sizeof(tail));
  EXPECT_EQ(std::vector<uint8_t>(tail, tail + sizeof(tail)), std::vector<uint8_t>(out.end() - 4, out.end()));
  std::vector<uint8_t> many;
  for (int i = 0; i < 32; ++i) many.insert(many.end(), main, main + 9);
  many.insert(many.end(), main + 9, main + sizeof(main));
  EXPECT_FALSE(h264DecoderConfiguration(many.data(), many.size(), &out));
}

TEST(AnnexB, MalformedSpsIsRefused) {
  int w, h;
  // SPS claiming 2^20 macroblocks of width (ue with many leading zeros), and one cut short.
  const uint8_t huge[] = {0x67, 66, 0, 30, 0x80 | 0x40, 0, 0, 0, 0x01, 0xFF, 0xFF};
  EXPECT_FALSE(parseH264SpsSize(huge, sizeof(huge), &w, &h));
  const uint8_t cut[] = {0x67, 66, 0};
  EXPECT_FALSE(parseH264SpsSize(cut, sizeof(cut), &w, &h));
  const uint8_t zeros[] = {0x67, 100, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(parseH264SpsSize(zeros, sizeof(zeros), &w, &h));
  const uint8_t hevc[] = {0x42, 0x01, 0x01};
  EXPECT_FALSE(parseH265SpsSize(hevc, sizeof(hevc), &w, &h));
}

TEST(MediaParams, HeadersRoundTripAndNamesAreLenient) {
  VideoParams v;
  v.codec = VideoCodec::H265;
  v.width = 1280;
  v.height = 720;
  v.frameRate = 30;
  v.codecData = {0, 0, 0, 1, 0x40, 1};
  VideoStreamHeader sh;
  ASSERT_TRUE(makeVideoStreamHeader(v, &sh));
  EXPECT_EQ(0, std::memcmp(sh.codec, "H265", 4));
  EXPECT_EQ(120, sh.frameRateX4);
  VideoParams back;
  std::string err;
  ASSERT_TRUE(parseVideoHeader(&sh, sizeof(sh), &back, &err)) << err;
  EXPECT_EQ(VideoCodec::H265, back.codec);
  EXPECT_EQ(v.codecData, back.codecData);
  VideoMediaHeader mh;
  ASSERT_TRUE(makeVideoMediaHeader(v, &mh));
  ASSERT_TRUE(parseVideoHeader(&mh, sizeof(mh), &back, &err)) << err;
  EXPECT_EQ(1280, back.width);
  EXPECT_EQ(VideoCodec::H264, videoCodecFromName("avc"));
  EXPECT_EQ(VideoCodec::H265, videoCodecFromName(" hevc "));
  EXPECT_EQ(VideoCodec::None, videoCodecFromName("VP8"));
  EXPECT_EQ(AudioCodec::G711U, audioCodecFromName("pcmu"));
  EXPECT_EQ(AudioCodec::G711A, audioCodecFromName("G711A"));
  // A 32-byte codec name without terminator is read up to its field's end.
  VideoStreamHeader full;
  std::memset(&full, 0, sizeof(full));
  std::memset(full.codec, 'X', 32);
  EXPECT_FALSE(parseVideoHeader(&full, sizeof(full), &back, &err));
  EXPECT_FALSE(parseVideoHeader(nullptr, 316, &back, &err));
}

}  // namespace
