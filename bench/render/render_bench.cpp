// Renders 16 and 64 live panes of 352x288 pictures at 25 fps in each render
// mode and prints, per run: pictures handed in, drawn, dropped, and the GUI
// thread's busy time per 40 ms tick (event handling, paints included).
//
//   render_bench [--seconds S]        (run under Xvfb: xvfb-run -a ...)
//
// Pictures are decoded once from the synthetic H.264 source (as I420) and
// handed in by one feeder thread per 16 panes, every 40 ms, as decoder threads
// would. As a reference, the cost of one picture copy (the hand-off of the
// OpenGL panes) is measured in the same run.
#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "render/frame_slot.h"
#include "render/live/d3d_render.h"
#include "render/live/opengl_render.h"
#include "render/render_switches.h"
#include "vidaplay/test_source.h"
#include "vidaplay/vidaplay.h"

namespace {

// Counts the GUI thread's time inside event dispatch.
class TimedApp : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      const bool r = QApplication::notify(receiver, event);
      --depth_;
      return r;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const bool r = QApplication::notify(receiver, event);
    busyNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    --depth_;
    return r;
  }
  int64_t busyNs = 0;

 private:
  int depth_ = 0;
};

struct Picture {
  std::vector<uint8_t> y, u, v;
  YuvFrameInfo info{};
};

std::vector<std::unique_ptr<Picture>> g_pictures;
std::mutex g_decodeMutex;

int collect(int, YuvFrameInfo* f, void*) {
  if (f->mediaKind != VP_MEDIA_VIDEO) return 0;
  auto p = std::make_unique<Picture>();
  p->y.assign(f->plane[0], f->plane[0] + f->pitch[0] * f->height);
  p->u.assign(f->plane[1], f->plane[1] + f->pitch[1] * f->height / 2);
  p->v.assign(f->plane[2], f->plane[2] + f->pitch[2] * f->height / 2);
  p->info = *f;
  p->info.plane[0] = p->y.data();
  p->info.plane[1] = p->u.data();
  p->info.plane[2] = p->v.data();
  std::lock_guard<std::mutex> lock(g_decodeMutex);
  g_pictures.push_back(std::move(p));
  return 0;
}

bool preparePictures(int count) {
  using namespace vidaplay;
  testsrc::TestVideoEncoder enc(VideoCodec::H264, 352, 288, 25);
  if (!enc.ok()) return false;
  auto frames = enc.encode(count);
  const VideoStreamHeader h = testsrc::makeVideoStreamHeader(VideoCodec::H264, 352, 288, 25, &frames[0]);
  const int port = VP_GetPort();
  VP_SetDecodeCallBack(port, collect, nullptr);
  VP_OpenStream(port, &h, sizeof h, VP_STREAM_VIDEO, 200);
  VP_Play(port, nullptr);
  for (auto& f : frames)
    while (VP_InputVideoData(port, f.data.data(), static_cast<int>(f.data.size()), f.key, static_cast<uint32_t>(f.ptsMs)) ==
           VP_ERR_QUEUE_FULL)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  for (int i = 0; i < 500; ++i) {
    {
      std::lock_guard<std::mutex> lock(g_decodeMutex);
      if (static_cast<int>(g_pictures.size()) >= count) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  VP_SetDecodeCallBack(port, nullptr, nullptr);
  VP_FreePort(port);
  return !g_pictures.empty();
}

void run(TimedApp& app, int mode, int panes, int seconds) {
  applyRenderMode(mode);
  QWidget window;
  auto* grid = new QGridLayout(&window);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(1);
  const int cols = panes == 16 ? 4 : 8;
  std::vector<OpenglRender*> gl;
  std::vector<D3DRender*> d3d;
  for (int i = 0; i < panes; ++i) {
    if (mode == 1) {
      auto* p = new D3DRender(&window);
      p->displayMode = 3;
      p->setStopRender(false);
      d3d.push_back(p);
      grid->addWidget(p, i / cols, i % cols);
    } else {
      auto* p = new OpenglRender(&window);
      p->displayMode = 3;
      gl.push_back(p);
      grid->addWidget(p, i / cols, i % cols);
    }
  }
  window.resize(1408, 1152);
  window.show();
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 3000) {
    app.processEvents(QEventLoop::AllEvents, 20);
    bool ready = true;
    for (auto* p : gl) ready = ready && p->glReady;
    if (ready) break;
  }
  for (auto* p : gl) p->setStopRender(false);

  std::atomic<bool> running{true};
  std::atomic<int64_t> handedIn{0};
  std::vector<std::thread> feeders;
  const int perThread = 16;
  for (int t = 0; t < panes / perThread; ++t) {
    feeders.emplace_back([&, t] {
      auto next = std::chrono::steady_clock::now();
      size_t k = static_cast<size_t>(t);
      while (running) {
        YuvFrameInfo* f = &g_pictures[k++ % g_pictures.size()]->info;
        for (int i = t * perThread; i < (t + 1) * perThread; ++i) {
          if (mode == 1)
            d3d[i]->DisplayYuvBuffer(f, 1);
          else
            gl[i]->DisplayYuvBuffer(f, 1);
          ++handedIn;
        }
        next += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(next);
      }
    });
  }
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    for (auto* p : gl) p->update();
  });
  app.busyNs = 0;
  tick.start(40);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000) app.processEvents(QEventLoop::AllEvents, 10);
  tick.stop();
  running = false;
  for (auto& t : feeders) t.join();
  app.processEvents();
  int64_t drawn = 0;
  for (auto* p : gl) drawn += p->framesDrawn;
  for (auto* p : d3d) drawn += p->framesDrawn;
  const double busyPerTickMs = ticks ? app.busyNs / 1e6 / ticks : 0;
  const char* names[] = {"OpenGL shader", "Direct3D (software)", "frame image"};
  std::printf("mode %d %-20s panes %2d: handed in %7lld, drawn %7lld, dropped %7lld (%5.1f%%), "
              "drawn fps/pane %5.1f, GUI thread %6.2f ms per 40 ms tick\n",
              mode, names[mode], panes, static_cast<long long>(handedIn.load()), static_cast<long long>(drawn),
              static_cast<long long>(handedIn - drawn), handedIn ? 100.0 * (handedIn - drawn) / handedIn : 0.0,
              drawn / static_cast<double>(panes) / (clock.elapsed() / 1000.0), busyPerTickMs);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  TimedApp app(argc, argv);
  int seconds = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
  if (!preparePictures(50)) {
    std::fprintf(stderr, "render_bench: no pictures (libx264 missing?)\n");
    return 1;
  }
  // Reference: the copy every OpenGL pane makes per picture.
  {
    const auto t0 = std::chrono::steady_clock::now();
    const int n = 2000;
    for (int i = 0; i < n; ++i) makeFrameBuffer(&g_pictures[i % g_pictures.size()]->info, 1);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
    std::printf("reference: one 352x288 picture copy into the pool: %.1f us\n", us);
  }
  for (int mode : {0, 1, 2})
    for (int panes : {16, 64}) run(app, mode, panes, seconds);
  g_pictures.clear();
  return 0;
}
