// devsim serves an NVR whose channels send 352x288 sub streams at 25 fps; the
// bench opens 4, 16 and 64 of them through VideoManagement (login, stream,
// media header, pooled decoder port, decode callback, pane hand-off) and
// prints the decoded frames per second and the drop ratio (frames devsim sent
// that never reached a pane). In the same run it captures one channel's
// packets and decodes them with libavcodec directly (one thread), printing
// that frame rate as the reference: how many such streams one core decodes.
//
//   device_live_bench [seconds per run] [WxH] [live|once]
//                                 (defaults 5, 352x288, live: devsim's encoding)
//
// "vs raw" is the decoded rate over the raw single-thread rate; "client cpu"
// the bench process's CPU time over wall time (100% = one core); "sent of
// due" what devsim sent of the 25 fps the channels ask for (with "once"
// devsim loops one encoding per size instead of encoding every stream).
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "device/live/video_management.h"
#include "device/video_sink.h"
#include "devsim_process.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

using Clock = std::chrono::steady_clock;

namespace {

struct Pane : VideoSink {
  std::atomic<long long> pictures{0};
  ~Pane() override { detachSink(); }
  int takePicture(const VideoPicture &) override {
    pictures++;
    return 0;
  }
};

// Packets of one live stream, captured through the device layer.
struct Capture {
  std::mutex m;
  std::vector<std::vector<uint8_t>> packets;
  bool started = false;
  static int cb(int, int type, const void *data, int len, OL_FRAME_INFO *info) {
    auto *c = static_cast<Capture *>(info->user);
    if (type != OL_DATA_VIDEO) return 0;
    std::lock_guard<std::mutex> l(c->m);
    if (!c->started && !info->frameType) return 0;  // from a key frame on
    c->started = true;
    const auto *p = static_cast<const uint8_t *>(data);
    c->packets.emplace_back(p, p + len);
    return 0;
  }
};

double rawDecodeFps(const std::vector<std::vector<uint8_t>> &packets, double seconds) {
  const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  long long n = 0;
  const auto t0 = Clock::now();
  volatile unsigned sink = 0;
  while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    for (const auto &p : packets) {
      av_new_packet(pkt, static_cast<int>(p.size()));
      std::memcpy(pkt->data, p.data(), p.size());
      if (avcodec_send_packet(ctx, pkt) == 0)
        while (avcodec_receive_frame(ctx, frame) == 0) {
          sink += frame->data[0][0];
          ++n;
          av_frame_unref(frame);
        }
      av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
  }
  return n / std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type != QtDebugMsg && type != QtInfoMsg) std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
  });
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  const std::string size = argc > 2 ? argv[2] : "352x288";
  const std::string encode = argc > 3 ? argv[3] : "live";
  oltest::fastSettings();
  const std::string pw = oltest::passwordFile("bench-pass-1");
  oltest::Devsim sim;
  if (!sim.start({"--device", "id=NVR64,type=nvr,channels=64,main=" + size + ",sub=" + size +
                                  ",fps=25,audio=none,encode=" + encode + ",password-file=" + pw})) {
    std::fprintf(stderr, "devsim did not start\n");
    return 1;
  }
  const int port = sim.port("NVR64");
  DeviceRegistry registry;
  DeviceHost::instance().setRegistry(&registry);
  VideoManagement vm;

  auto makeRec = [&](int channel) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL_NVR;
    fitText(d->key, ("127.0.0.1:" + std::to_string(port)).c_str());
    fitText(d->devId, "NVR64");
    fitText(d->user, "admin");
    fitText(d->password, "bench-pass-1");
    d->devPort = port;
    d->channelNo = channel;
    return d;
  };
  DevInfoPtr nvr = makeRec(0);
  registry.addDevInfo(fieldText(nvr->key), nvr);
  vm.login(nvr.get());
  if (!waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 10000)) {
    std::fprintf(stderr, "login failed\n");
    return 1;
  }

  // Reference: one channel's packets, decoded by libavcodec directly.
  Capture cap;
  OL_REALPLAY_PARAM p{554, 1, 0 | (1 << 8) | OL_STREAM_CODE_NVR, &cap, -1};
  const int sh = OL_Loc_RealPlay(nvr->loginHandle, &Capture::cb, &p);
  waitUntil([&] {
    std::lock_guard<std::mutex> l(cap.m);
    return cap.packets.size() >= 100;
  }, 15000);
  OL_Loc_StopRealPlay(sh);
  const double raw = rawDecodeFps(cap.packets, 2.0);
  std::printf("reference: raw libavcodec decode of the same %s H.264 stream, 1 thread: %.0f fps (%.1f streams of 25 fps)\n",
              size.c_str(), raw, raw / 25.0);

  std::printf("devsim encoding: %s\n", encode.c_str());
  std::printf("%8s %14s %16s %12s %10s %12s %14s\n", "channels", "decoded fps", "per channel fps", "drop ratio", "vs raw",
              "client cpu", "sent of due");
  for (int n : {4, 16, 64}) {
    std::vector<DevInfoPtr> recs;
    std::vector<std::unique_ptr<Pane>> panes;
    for (int c = 1; c <= n; ++c) {
      DevInfoPtr r = makeRec(c);
      r->loginHandle = nvr->loginHandle;
      registry.addDevInfo(DeviceRegistry::channelMapKey(fieldText(nvr->key), c), r);
      recs.push_back(r);
      panes.emplace_back(new Pane);
      vm.startVideo(r.get(), panes.back().get(), 1);
    }
    // Warm up until every channel decodes.
    waitUntil([&] {
      for (auto &pn : panes)
        if (pn->pictures.load() < 5) return false;
      return true;
    }, 20000);
    long long before = 0;
    for (auto &pn : panes) before += pn->pictures.load();
    const long long sentBefore = sim.stat("NVR64", "frames_sent");
    const auto t0 = Clock::now();
    const std::clock_t cpu0 = std::clock();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    long long after = 0;
    for (auto &pn : panes) after += pn->pictures.load();
    const long long sentAfter = sim.stat("NVR64", "frames_sent");
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC / secs;
    const double fps = (after - before) / secs;
    const long long sent = sentAfter - sentBefore;
    const double drop = sent > 0 ? std::max(0.0, 1.0 - static_cast<double>(after - before) / sent) : 0.0;
    const double due = 25.0 * n * secs;
    std::printf("%8d %14.0f %16.1f %11.2f%% %9.2fx %10.0f%% %13.1f%%\n", n, fps, fps / n, drop * 100.0, fps / raw,
                cpu * 100.0, due > 0 ? 100.0 * static_cast<double>(sent) / due : 0.0);
    std::fflush(stdout);
    for (size_t i = 0; i < recs.size(); ++i) {
      vm.stopVideo(recs[i].get(), panes[i].get(), 1, false);
      registry.delDevInfo(DeviceRegistry::channelMapKey(fieldText(nvr->key), static_cast<int>(i) + 1));
    }
  }
  OL_Cleanup();
  PlayManagement::getInstance()->stopAll();
  DeviceHost::instance().setRegistry(nullptr);
  return 0;
}
