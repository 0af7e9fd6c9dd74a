// Decodes the same H.264 streams (352x288 and 1280x720) through a Vidaplay
// port and through libavcodec directly, in one run, and prints both frame
// rates and their ratio. Both decode single-threaded, output I420, and touch
// one luma byte per picture.
//
//   vidaplay_decode_bench [frames] [rounds]     (defaults 300 and 5)
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "vidaplay/test_source.h"
#include "vidaplay/vidaplay.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

using vidaplay::VideoCodec;
using vidaplay::testsrc::EncodedFrame;
using Clock = std::chrono::steady_clock;

namespace {

volatile unsigned g_sink = 0;

double rawDecode(const std::vector<EncodedFrame> &frames, int *decoded) {
  const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext *ctx = avcodec_alloc_context3(codec);
  ctx->thread_count = 1;
  avcodec_open2(ctx, codec, nullptr);
  AVPacket *pkt = av_packet_alloc();
  AVFrame *frame = av_frame_alloc();
  int n = 0;
  auto t0 = Clock::now();
  for (const auto &f : frames) {
    // The port copies each frame into its queue; copy here too, as a caller would.
    av_new_packet(pkt, static_cast<int>(f.data.size()));
    std::memcpy(pkt->data, f.data.data(), f.data.size());
    if (avcodec_send_packet(ctx, pkt) == 0) {
      while (avcodec_receive_frame(ctx, frame) == 0) {
        g_sink += frame->data[0][0];
        ++n;
        av_frame_unref(frame);
      }
    }
    av_packet_unref(pkt);
  }
  avcodec_send_packet(ctx, nullptr);
  while (avcodec_receive_frame(ctx, frame) == 0) {
    g_sink += frame->data[0][0];
    ++n;
    av_frame_unref(frame);
  }
  double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  *decoded = n;
  return secs;
}

struct Counter {
  std::mutex m;
  std::condition_variable cv;
  std::atomic<int> pictures{0};
  int target = 0;
};

// Wakes the waiting thread only for the last picture, so the measurement does
// not pay for a wake-up per picture that the raw loop does not have.
int onPicture(int, YuvFrameInfo *f, void *user) {
  auto *c = static_cast<Counter *>(user);
  g_sink += f->plane[0][0];
  if (++c->pictures == c->target) {
    std::lock_guard<std::mutex> lock(c->m);
    c->cv.notify_all();
  }
  return -1;
}

double portDecode(const std::vector<EncodedFrame> &frames, int width, int height, int *decoded) {
  Counter counter;
  counter.target = static_cast<int>(frames.size());
  int port = VP_GetPort();
  VideoStreamHeader hdr = vidaplay::testsrc::makeVideoStreamHeader(VideoCodec::H264, width, height, 25);
  VP_OpenStream(port, &hdr, sizeof(hdr), VP_STREAM_VIDEO, 40);
  VP_SetDecodeCallBack(port, onPicture, &counter);
  VP_SetDecodeThreads(port, 1);
  VP_SetHwAccel(port, VP_HWACCEL_OFF);
  auto t0 = Clock::now();
  VP_Play(port, nullptr);
  for (const auto &f : frames) {
    // Back off on a full queue, as the live and replay callers do.
    while (VP_InputVideoData(port, f.data.data(), static_cast<int>(f.data.size()), f.key ? 1 : 0,
                             static_cast<uint32_t>(f.ptsMs)) == VP_ERR_QUEUE_FULL)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  while (VP_InputVideoData(port, nullptr, 0, 0, 0) == VP_ERR_QUEUE_FULL)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  {
    std::unique_lock<std::mutex> lock(counter.m);
    counter.cv.wait_for(lock, std::chrono::seconds(120), [&] { return counter.pictures >= (int)frames.size(); });
  }
  double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  VP_SetDecodeCallBack(port, nullptr, nullptr);
  VP_Stop(port);
  VP_FreePort(port);
  *decoded = counter.pictures;
  return secs;
}

}  // namespace

int main(int argc, char **argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 300;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  VP_Init();
  struct Size {
    int w, h;
  };
  bool allWithin = true;
  std::printf("%-10s %8s %12s %12s %8s\n", "stream", "frames", "raw fps", "port fps", "ratio");
  for (Size s : {Size{352, 288}, Size{1280, 720}}) {
    vidaplay::testsrc::TestVideoEncoder enc(VideoCodec::H264, s.w, s.h, 25, 50);
    if (!enc.ok()) {
      std::fprintf(stderr, "H.264 encoder missing: %s\n", enc.error().c_str());
      return 1;
    }
    std::vector<EncodedFrame> frames = enc.encode(count);
    // Alternate the two, keep the best round of each (least disturbed by the machine).
    double bestRaw = 1e30, bestPort = 1e30;
    int rawFrames = 0, portFrames = 0;
    for (int r = 0; r < rounds; ++r) {
      bestRaw = std::min(bestRaw, rawDecode(frames, &rawFrames));
      bestPort = std::min(bestPort, portDecode(frames, s.w, s.h, &portFrames));
    }
    if (rawFrames != (int)frames.size() || portFrames != (int)frames.size()) {
      std::fprintf(stderr, "frame count mismatch: raw %d, port %d, expected %zu\n", rawFrames, portFrames,
                   frames.size());
      return 1;
    }
    const double rawFps = frames.size() / bestRaw, portFps = frames.size() / bestPort;
    const double ratio = portFps / rawFps;
    char name[32];
    std::snprintf(name, sizeof(name), "%dx%d", s.w, s.h);
    std::printf("%-10s %8zu %12.1f %12.1f %8.3f\n", name, frames.size(), rawFps, portFps, ratio);
    if (ratio < 0.9) allWithin = false;
  }
  std::printf("target: port within 10%% of raw libavcodec: %s\n", allWithin ? "met" : "NOT met");
  VP_Cleanup();
  return 0;
}
