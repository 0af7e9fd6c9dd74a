// H.264 reaches the file as MP4 samples hold it (each unit after its size)
// with a decoder configuration the writer builds itself: the configuration
// must be the one the muxer builds from the same Annex B parameter sets, and
// the samples the stream's units, so players see what they saw before.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mp4_test_support.h"
#include "quillmp4/mp4_writer.h"
#include "vidaplay/annexb.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

using vidaplay::VideoCodec;

namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The contents of the first box of that type (found by its name; the files
// here are small and hold one video track).
std::vector<uint8_t> boxContents(const std::vector<uint8_t>& file, const char* type) {
  for (size_t i = 4; i + 4 <= file.size(); ++i) {
    if (std::memcmp(file.data() + i, type, 4) != 0) continue;
    const uint32_t size = be32(file.data() + i - 4);
    if (size < 8 || i - 4 + size > file.size()) continue;
    return std::vector<uint8_t>(file.begin() + long(i) + 4, file.begin() + long(i - 4 + size));
  }
  return {};
}

// One key frame of a 64x64 picture from libx264 with that profile and
// picture format, parameter sets in the stream; empty when the encoder
// cannot make it.
std::vector<uint8_t> keyFrame(const char* profile, AVPixelFormat format) {
  const AVCodec* c = avcodec_find_encoder_by_name("libx264");
  if (!c) return {};
  AVCodecContext* ctx = avcodec_alloc_context3(c);
  ctx->width = 64;
  ctx->height = 64;
  ctx->pix_fmt = format;
  ctx->time_base = AVRational{1, 25};
  ctx->gop_size = 1;
  av_opt_set(ctx->priv_data, "profile", profile, 0);
  av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
  std::vector<uint8_t> out;
  if (avcodec_open2(ctx, c, nullptr) == 0) {
    AVFrame* f = av_frame_alloc();
    f->format = format;
    f->width = 64;
    f->height = 64;
    av_frame_get_buffer(f, 0);
    for (int p = 0; p < 3; ++p)
      for (int y = 0; y < (p == 0 || format == AV_PIX_FMT_YUV422P ? 64 : 32); ++y)
        std::memset(f->data[p] + y * f->linesize[p], 90 + 40 * p + y, size_t(f->linesize[p]));
    f->pts = 0;
    AVPacket* pkt = av_packet_alloc();
    if (avcodec_send_frame(ctx, f) == 0 && avcodec_send_frame(ctx, nullptr) == 0 &&
        avcodec_receive_packet(ctx, pkt) == 0)
      out.assign(pkt->data, pkt->data + pkt->size);
    av_packet_free(&pkt);
    av_frame_free(&f);
  }
  avcodec_free_context(&ctx);
  return out;
}

// The avcC the muxer writes when it is given the sets in Annex B form.
std::vector<uint8_t> muxerConfiguration(const std::vector<uint8_t>& sets, const std::string& path) {
  AVFormatContext* fmt = nullptr;
  if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()) < 0) return {};
  AVStream* st = avformat_new_stream(fmt, nullptr);
  st->time_base = AVRational{1, 1000};
  st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  st->codecpar->codec_id = AV_CODEC_ID_H264;
  st->codecpar->width = 64;
  st->codecpar->height = 64;
  st->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  std::memcpy(st->codecpar->extradata, sets.data(), sets.size());
  st->codecpar->extradata_size = int(sets.size());
  std::vector<uint8_t> box;
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "movflags", "frag_keyframe+empty_moov", 0);
  if (avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0) {
    if (avformat_write_header(fmt, &opts) >= 0) av_write_trailer(fmt);
    avio_closep(&fmt->pb);
    box = boxContents(fileBytes(path), "avcC");
  }
  av_dict_free(&opts);
  avformat_free_context(fmt);
  return box;
}

struct ProfileCase {
  const char* profile;
  AVPixelFormat format;
};

class SampleForm : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(SampleForm, ConfigurationIsTheMuxersAndSamplesAreTheUnits) {
  const std::vector<uint8_t> key = keyFrame(GetParam().profile, GetParam().format);
  if (key.empty()) GTEST_SKIP() << "libx264 cannot make " << GetParam().profile;
  const std::vector<uint8_t> sets = vidaplay::extractParameterSets(key.data(), key.size(), VideoCodec::H264);
  ASSERT_FALSE(sets.empty());
  mp4test::TempDir dir;
  const std::vector<uint8_t> want = muxerConfiguration(sets, dir.file("muxer.mp4"));
  ASSERT_FALSE(want.empty());

  quillmp4::Mp4Writer w;
  vidaplay::VideoParams vp;
  vp.codec = VideoCodec::H264;
  vp.frameRate = 25;
  ASSERT_TRUE(w.open(dir.file("ours.mp4"), vp, vidaplay::AudioParams())) << w.lastError();
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(quillmp4::WriteResult::Written, w.writeVideo(key.data(), key.size(), 1000 + 40 * i, true));
  ASSERT_TRUE(w.close()) << w.lastError();
  const std::vector<uint8_t> file = fileBytes(dir.file("ours.mp4"));
  EXPECT_EQ(want, boxContents(file, "avcC"));

  // The first sample of the first fragment: the key frame's units, each
  // after its 4-byte size.
  std::vector<uint8_t> units;
  vidaplay::annexBToLengthPrefixed(key.data(), key.size(), VideoCodec::H264, &units);
  const std::vector<uint8_t> mdat = boxContents(file, "mdat");
  ASSERT_GE(mdat.size(), units.size());
  EXPECT_EQ(units, std::vector<uint8_t>(mdat.begin(), mdat.begin() + long(units.size())));
}

INSTANTIATE_TEST_SUITE_P(Profiles, SampleForm,
                         ::testing::Values(ProfileCase{"baseline", AV_PIX_FMT_YUV420P},
                                           ProfileCase{"main", AV_PIX_FMT_YUV420P},
                                           ProfileCase{"high", AV_PIX_FMT_YUV420P},
                                           ProfileCase{"high422", AV_PIX_FMT_YUV422P}),
                         [](const ::testing::TestParamInfo<ProfileCase>& i) { return std::string(i.param.profile); });

}  // namespace
