// Decodes the same H.264 streams (352x288 and 1280x720) through a Vidaplay
// port and through libavcodec directly (the anchor), in one run, and prints
// their frame rates and ratio. Both decode single-threaded, output I420, and
// touch one luma byte per picture; both timings include opening the decoder.
//
// The two paths run in alternating trials (anchor, port, anchor, port, ...),
// each on threads started for its trial: the anchor decodes on one, the
// port's caller hands frames in from one while the port decodes on its own.
// A trial pair meets the machine's load of the same moment, so each pair
// gives a ratio, and the median of the pairs is the figure; every pair is
// printed. Next to the wall-clock ratio: the CPU time per picture of each
// path (the port's decode thread plus the thread handing frames in), which a
// loaded machine shifts less than the wall clock of a two-thread path.
//
// A trial decodes the stream a number of laps in a row (its first frame is a
// key frame), as many as make the anchor's trial last about 1 s (or the
// seconds given): a 352x288 stream of 300 frames decodes in some 50 ms, so
// short that one preemption moved a trial's ratio by a tenth, and trials of
// 0.4 s still gave medians 0.94 to 1.01 on a loaded machine.
//
//   vidaplay_decode_bench [frames] [trials] [seconds]   (defaults 300, 15, 1.0)
#include <time.h>

#include <algorithm>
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

// The port's queue. The caller backs off on a full queue for a quarter of
// the time the queue takes to decode (from the anchor's warm-up pass): the
// decoder never runs dry, and the caller wakes about four times while the
// queue empties, whatever the picture size. A fixed 2 ms woke it 500 times a second, at
// 1280x720 once per two pictures, and its wake-ups (CPU, preemptions of the
// decode thread) were counted against the port; 200 us cost 15-20 us per
// 352x288 picture.
constexpr int kQueueFrames = 40;

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Timing {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds of CPU of the threads doing the work
  double feedCpu = 0;  // of it, the port's caller handing frames in
};

Timing rawDecode(const std::vector<EncodedFrame> &frames, int laps, int *decoded) {
  // The decoder is opened inside the timed span, as the port opens its own
  // once its decode thread runs.
  const double cpu0 = threadCpuSeconds();
  auto t0 = Clock::now();
  const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext *ctx = avcodec_alloc_context3(codec);
  ctx->thread_count = 1;
  avcodec_open2(ctx, codec, nullptr);
  AVPacket *pkt = av_packet_alloc();
  AVFrame *frame = av_frame_alloc();
  int n = 0;
  for (int lap = 0; lap < laps; ++lap) {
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
  }
  avcodec_send_packet(ctx, nullptr);
  while (avcodec_receive_frame(ctx, frame) == 0) {
    g_sink += frame->data[0][0];
    ++n;
    av_frame_unref(frame);
  }
  Timing t;
  t.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  t.cpu = threadCpuSeconds() - cpu0;
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  *decoded = n;
  return t;
}

struct Counter {
  std::mutex m;
  std::condition_variable cv;
  std::atomic<int> pictures{0};
  int target = 0;
  double decodeCpu = 0;  // the decode thread's CPU time at the last picture
};

// Wakes the waiting thread only for the last picture, so the measurement does
// not pay for a wake-up per picture that the raw loop does not have.
int onPicture(int, YuvFrameInfo *f, void *user) {
  auto *c = static_cast<Counter *>(user);
  g_sink += f->plane[0][0];
  if (c->pictures + 1 == c->target) c->decodeCpu = threadCpuSeconds();  // a thread of this round's own
  if (++c->pictures == c->target) {
    std::lock_guard<std::mutex> lock(c->m);
    c->cv.notify_all();
  }
  return -1;
}

// The port's caller: hands the frames in from the calling thread (started
// for the trial, as the anchor's is) and waits for the last picture.
Timing portDecode(const std::vector<EncodedFrame> &frames, int laps, std::chrono::microseconds backOff, int width,
                  int height, int *decoded) {
  Counter counter;
  counter.target = static_cast<int>(frames.size()) * laps;
  int port = VP_GetPort();
  VideoStreamHeader hdr = vidaplay::testsrc::makeVideoStreamHeader(VideoCodec::H264, width, height, 25);
  VP_OpenStream(port, &hdr, sizeof(hdr), VP_STREAM_VIDEO, kQueueFrames);
  VP_SetDecodeCallBack(port, onPicture, &counter);
  VP_SetDecodeThreads(port, 1);
  VP_SetHwAccel(port, VP_HWACCEL_OFF);
  const double cpu0 = threadCpuSeconds();
  auto t0 = Clock::now();
  VP_Play(port, nullptr);
  // Back off on a full queue, as the live and replay callers do (they wait
  // 50 ms); see kQueueFrames for how long.
  const int64_t lapMs = static_cast<int64_t>(frames.size()) * 40;
  for (int lap = 0; lap < laps; ++lap) {
    for (const auto &f : frames) {
      while (VP_InputVideoData(port, f.data.data(), static_cast<int>(f.data.size()), f.key ? 1 : 0,
                               static_cast<uint32_t>(f.ptsMs + lap * lapMs)) == VP_ERR_QUEUE_FULL)
        std::this_thread::sleep_for(backOff);
    }
  }
  while (VP_InputVideoData(port, nullptr, 0, 0, 0) == VP_ERR_QUEUE_FULL) std::this_thread::sleep_for(backOff);
  {
    std::unique_lock<std::mutex> lock(counter.m);
    counter.cv.wait_for(lock, std::chrono::seconds(120), [&] { return counter.pictures >= counter.target; });
  }
  Timing t;
  t.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double inputCpu = threadCpuSeconds() - cpu0;
  VP_SetDecodeCallBack(port, nullptr, nullptr);
  VP_Stop(port);
  VP_FreePort(port);
  t.cpu = inputCpu + counter.decodeCpu;
  t.feedCpu = inputCpu;
  *decoded = counter.pictures;
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// One trial of a path, on a thread of its own started for it.
template <class Run>
Timing onFreshThread(Run &&run) {
  Timing t;
  std::thread worker([&] { t = run(); });
  worker.join();
  return t;
}

}  // namespace

int main(int argc, char **argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 300;
  const int trials = argc > 2 ? std::atoi(argv[2]) : 15;
  const double trialSeconds = argc > 3 ? std::atof(argv[3]) : 1.0;
  if (count < 1 || trials < 1 || !(trialSeconds > 0 && trialSeconds <= 60)) {
    std::fprintf(stderr, "usage: vidaplay_decode_bench [frames >= 1] [trials >= 1] [seconds per trial, 0-60]\n");
    return 2;
  }
  VP_Init();
  struct Size {
    int w, h;
  };
  bool wallMet = true, cpuMet = true;
  for (Size s : {Size{352, 288}, Size{1280, 720}}) {
    vidaplay::testsrc::TestVideoEncoder enc(VideoCodec::H264, s.w, s.h, 25, 50);
    if (!enc.ok()) {
      std::fprintf(stderr, "H.264 encoder missing: %s\n", enc.error().c_str());
      return 1;
    }
    const std::vector<EncodedFrame> frames = enc.encode(count);
    if (frames.empty() || !frames[0].key) {
      std::fprintf(stderr, "the encoded stream does not start with a key frame\n");
      return 1;
    }
    int laps = 1, rawFrames = 0, portFrames = 0;
    auto raw = [&] { return rawDecode(frames, laps, &rawFrames); };
    std::chrono::microseconds backOff(2000);
    auto port = [&] { return portDecode(frames, laps, backOff, s.w, s.h, &portFrames); };
    // One untimed pass of each first: both then find the library code and
    // the frames in memory; the anchor's pass sets the laps.
    const Timing first = onFreshThread(raw);
    onFreshThread(port);
    laps = std::max(1, std::min(100, static_cast<int>(trialSeconds / std::max(first.wall, 1e-6) + 0.5)));
    const double perPicture = first.wall / static_cast<double>(frames.size());
    backOff = std::chrono::microseconds(std::max<long>(100, static_cast<long>(perPicture * kQueueFrames / 4 * 1e6)));
    const int pictures = static_cast<int>(frames.size()) * laps;
    const double n = pictures;

    std::printf("\n%dx%d, %zu frames x %d laps, %d trials, port caller backs off %ld us (anchor: libavcodec on the "
                "same frames)\n",
                s.w, s.h, frames.size(), laps, trials, static_cast<long>(backOff.count()));
    std::printf("%-6s %12s %12s %10s %16s %16s %10s %14s\n", "trial", "anchor fps", "port fps", "ratio",
                "anchor CPU us/pic", "port CPU us/pic", "CPU ratio", "of it feeding");
    std::vector<double> rawFps, portFps, wallRatio, rawCpu, portCpu, cpuRatio, feedCpu;
    for (int t = 0; t < trials; ++t) {
      const Timing a = onFreshThread(raw);
      if (rawFrames != pictures) {
        std::fprintf(stderr, "anchor decoded %d of %d pictures\n", rawFrames, pictures);
        return 1;
      }
      const Timing b = onFreshThread(port);
      if (portFrames != pictures) {
        std::fprintf(stderr, "port decoded %d of %d pictures\n", portFrames, pictures);
        return 1;
      }
      rawFps.push_back(n / a.wall);
      portFps.push_back(n / b.wall);
      wallRatio.push_back(a.wall / b.wall);
      rawCpu.push_back(a.cpu * 1e6 / n);
      portCpu.push_back(b.cpu * 1e6 / n);
      cpuRatio.push_back(a.cpu / b.cpu);
      feedCpu.push_back(b.feedCpu * 1e6 / n);
      std::printf("%-6d %12.1f %12.1f %10.3f %16.1f %16.1f %10.3f %14.1f\n", t + 1, rawFps.back(), portFps.back(),
                  wallRatio.back(), rawCpu.back(), portCpu.back(), cpuRatio.back(), feedCpu.back());
    }
    const double wall = median(wallRatio), cpu = median(cpuRatio);
    std::printf("%-6s %12.1f %12.1f %10.3f %16.1f %16.1f %10.3f %14.1f\n", "median", median(rawFps), median(portFps),
                wall, median(rawCpu), median(portCpu), cpu, median(feedCpu));
    std::printf("%dx%d: anchor %.1f fps, port %.1f fps, ratio %.3f (wall), %.3f (CPU); lowest pair %.3f / %.3f\n", s.w,
                s.h, median(rawFps), median(portFps), wall, cpu, *std::min_element(wallRatio.begin(), wallRatio.end()),
                *std::min_element(cpuRatio.begin(), cpuRatio.end()));
    if (wall < 0.95) wallMet = false;
    if (cpu < 0.95) cpuMet = false;
  }
  std::printf("\ntarget: port at least 0.95x of raw libavcodec (median of the trial pairs): wall %s, CPU %s\n",
              wallMet ? "met" : "NOT met", cpuMet ? "met" : "NOT met");
  VP_Cleanup();
  return 0;
}
