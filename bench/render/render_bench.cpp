// Live panes in each render mode: 1, 4, 16 and 64 panes of 352x288, 16
// panes of 1280x720 and 64 of 1920x1080 in one 1408x1152 window, pictures
// at 25 fps. Prints, per
// mode and case: pictures handed in, drawn, dropped (%), the GUI thread's busy
// time per 40 ms tick and per drawn picture (event handling, paints
// included), the process CPU time per drawn picture, and the ratios against
// the Direct3D (software) path measured in the same run.
//
//   render_bench [--seconds S] [--repeat N] [--mode M] [--case cif1|cif4|cif16|cif64|hd16|fhd64]
//   (run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" render_bench)
//
// Pictures are decoded once from the synthetic H.264 source (as I420) and
// handed in every 40 ms by one feeder thread per pane, as each stream's
// decoder thread would (the Direct3D pane draws on that thread; pictures a
// pane keeps its thread from handing in on time count as dropped). The window's 40 ms timer calls update() on every pane as the video
// grid does; the panes also ask the render scheduler for a repaint when a new
// picture is ready. One second of warm-up (shader compilation) is not counted.
//
// The anchor is the Direct3D (software) mode of the same run: the same
// pictures, panes and window, drawn by QPainter on each stream's thread. The
// ratios are each mode's figure over it; the modes' order alternates between
// runs (--repeat), the first run starting with the anchor.
#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/frame_slot.h"
#include "render/gl_yuv_converter.h"
#include "render/live/d3d_render.h"
#include "render/live/live_render_scheduler.h"
#include "render/live/opengl_render.h"
#include "render/render_switches.h"
#include "vidaplay/test_source.h"
#include "vidaplay/vidaplay.h"
#include "bench_event_loop.h"
#include "bench_timed_app.h"

namespace {

using bench::TimedApp;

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

bool preparePictures(int w, int h, int count) {
  using namespace vidaplay;
  {
    std::lock_guard<std::mutex> lock(g_decodeMutex);
    g_pictures.clear();
  }
  testsrc::TestVideoEncoder enc(VideoCodec::H264, w, h, 25);
  if (!enc.ok()) return false;
  auto frames = enc.encode(count);
  const VideoStreamHeader hd = testsrc::makeVideoStreamHeader(VideoCodec::H264, w, h, 25, &frames[0]);
  const int port = VP_GetPort();
  VP_SetDecodeCallBack(port, collect, nullptr);
  VP_OpenStream(port, &hd, sizeof hd, VP_STREAM_VIDEO, 200);
  VP_Play(port, nullptr);
  for (auto& f : frames)
    while (VP_InputVideoData(port, f.data.data(), static_cast<int>(f.data.size()), f.key, static_cast<uint32_t>(f.ptsMs)) ==
           VP_ERR_QUEUE_FULL)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  for (int i = 0; i < 1000; ++i) {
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

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct Result {
  int64_t handedIn = 0, drawn = 0;
  double busyPerTickMs = 0, busyPerFrameMs = 0, cpuPerFrameMs = 0, fpsPerPane = 0;
  double dropped() const { return handedIn ? 100.0 * double(handedIn - drawn) / double(handedIn) : 0.0; }
};

Result run(TimedApp& app, int mode, int panes, int seconds) {
  applyRenderMode(mode);
  QWidget window;
  auto* grid = new QGridLayout(&window);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(1);
  int cols = 1;
  while (cols * cols < panes) ++cols;
  std::vector<OpenglRender*> gl;
  std::vector<D3DRender*> d3d;
  std::vector<QWidget*> all;
  for (int i = 0; i < panes; ++i) {
    if (mode == 1) {
      auto* p = new D3DRender(&window);
      p->displayMode = 3;
      p->setStopRender(false);
      d3d.push_back(p);
      all.push_back(p);
      grid->addWidget(p, i / cols, i % cols);
    } else {
      auto* p = new OpenglRender(&window);
      p->displayMode = 3;
      gl.push_back(p);
      all.push_back(p);
      grid->addWidget(p, i / cols, i % cols);
    }
  }
  window.resize(1408, 1152);
  window.show();
  bench::runEventLoopUntil(
      [&] {
        bool ready = true;
        for (auto* p : gl) ready = ready && p->glReady;
        return ready;
      },
      3000);
  for (auto* p : gl) p->setStopRender(false);

  std::atomic<bool> running{true};
  std::atomic<bool> counting{false};
  std::atomic<int64_t> handedIn{0};
  std::vector<std::thread> feeders;
  for (int i = 0; i < panes; ++i) {
    feeders.emplace_back([&, i] {
      // Streams start at different moments within the 40 ms.
      auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(40000 * i / panes);
      size_t k = static_cast<size_t>(i);
      while (running) {
        std::this_thread::sleep_until(next);
        YuvFrameInfo* f = &g_pictures[k++ % g_pictures.size()]->info;
        if (mode == 1)
          d3d[i]->DisplayYuvBuffer(f, 1);
        else
          gl[i]->DisplayYuvBuffer(f, 1);
        if (counting) ++handedIn;
        const auto period = std::chrono::milliseconds(40);
        next += period;
        // A stream whose pane held it up by whole periods has lost those
        // pictures, as a live decoder whose queue is full does: they count as
        // handed in and not drawn.
        const auto now = std::chrono::steady_clock::now();
        if (next + period <= now) {
          const auto behind = (now - next) / period;
          if (counting) handedIn += behind;
          next += period * behind;
        }
      }
    });
  }
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    LiveRenderScheduler::repaintVisible(all);  // what the grid's 40 ms timer does
  });
  tick.start(40);
  // Warm-up: shader variants are compiled at the first pictures.
  QElapsedTimer clock;
  clock.start();
  bench::runEventLoopFor(1000);
  auto drawnNow = [&] {
    int64_t n = 0;
    for (auto* p : gl) n += p->framesDrawn;
    for (auto* p : d3d) n += p->framesDrawn;
    return n;
  };
  const int64_t drawnBefore = drawnNow();
  const int64_t batchesBefore = GlYuvConverter::instance().batches();
  const int64_t convertedBefore = GlYuvConverter::instance().pictures();
  const int64_t passesBefore = LiveRenderScheduler::instance().passes();
  // Pictures handed in before counting starts may still be drawn: count from
  // the first picture after the switch, and stop counting before the end so
  // the last pictures handed in can be drawn.
  counting = true;
  ticks = 0;
  app.busyNs = 0;
  const double cpu0 = processCpuSeconds();
  clock.restart();
  bench::runEventLoopFor(seconds * 1000);
  counting = false;
  const double elapsedS = clock.elapsed() / 1000.0;
  const double cpu = processCpuSeconds() - cpu0;
  const int64_t busyNs = app.busyNs;
  const int tickCount = ticks;
  if (std::getenv("RENDER_BENCH_VERBOSE")) {
    const int64_t b = GlYuvConverter::instance().batches() - batchesBefore;
    const int64_t c = GlYuvConverter::instance().pictures() - convertedBefore;
    std::printf("  mode %d: %d ticks, %lld scheduler passes, %lld shader batches (%.1f pictures each)\n", mode, tickCount,
                static_cast<long long>(LiveRenderScheduler::instance().passes() - passesBefore), static_cast<long long>(b),
                b ? double(c) / double(b) : 0.0);
  }
  // Let the last counted pictures reach the screen (one tick).
  bench::runEventLoopFor(60);
  const int64_t drawn = drawnNow() - drawnBefore;
  tick.stop();
  running = false;
  for (auto& t : feeders) t.join();
  app.processEvents();
  Result r;
  r.handedIn = handedIn;
  r.drawn = std::min(drawn, r.handedIn);
  r.busyPerTickMs = tickCount ? busyNs / 1e6 / tickCount : 0;
  r.busyPerFrameMs = r.drawn ? busyNs / 1e6 / double(r.drawn) : 0;
  r.cpuPerFrameMs = r.drawn ? cpu * 1000.0 / double(r.drawn) : 0;
  r.fpsPerPane = r.drawn / double(panes) / elapsedS;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  TimedApp app(argc, argv);
  int seconds = 5, repeat = 1, onlyMode = -1;
  std::string onlyCase;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--mode") == 0) onlyMode = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--case") == 0) onlyCase = argv[i + 1];
  }
  struct Case {
    const char* name;
    int panes, w, h;
  };
  const Case cases[] = {{"cif1", 1, 352, 288},   {"cif4", 4, 352, 288},  {"cif16", 16, 352, 288},
                        {"cif64", 64, 352, 288}, {"hd16", 16, 1280, 720}, {"fhd64", 64, 1920, 1080}};
  const char* names[] = {"OpenGL shader", "Direct3D (software)", "frame image"};
  const char* lp = std::getenv("LP_NUM_THREADS");
  std::printf("render_bench: %d s per run after 1 s warm-up, %d run(s); LP_NUM_THREADS=%s; %u hardware threads\n",
              seconds, repeat, lp ? lp : "(unset)", std::thread::hardware_concurrency());
  bool printedGl = false;
  for (const Case& c : cases) {
    if (!onlyCase.empty() && onlyCase != c.name) continue;
    if (!preparePictures(c.w, c.h, 50)) {
      std::fprintf(stderr, "render_bench: no pictures (libx264 missing?)\n");
      return 1;
    }
    for (int rep = 0; rep < repeat; ++rep) {
      std::map<int, Result> results;
      // The modes take turns: which one runs first alternates from run to
      // run, so that neither gets the warmer or the quieter machine every time.
      std::vector<int> order{1, 0, 2};
      if (rep % 2) std::reverse(order.begin(), order.end());
      for (int mode : order) {
        if (onlyMode >= 0 && mode != onlyMode && mode != 1) continue;
        results[mode] = run(app, mode, c.panes, seconds);
        if (mode != 1 && !printedGl && GlYuvConverter::instance().ready()) {
          std::printf("OpenGL: %s / %s / %s\n", qPrintable(GlYuvConverter::instance().glVendor()),
                      qPrintable(GlYuvConverter::instance().glRenderer()), qPrintable(GlYuvConverter::instance().glVersion()));
          printedGl = true;
        }
      }
      std::printf("\n%d panes of %dx%d at 25 fps (run %d, modes in the order %d %d %d)\n", c.panes, c.w, c.h, rep + 1,
                  order[0], order[1], order[2]);
      std::printf("| mode | handed in | drawn | dropped | fps/pane | GUI thread ms per 40 ms tick | GUI ms per drawn frame | CPU ms per drawn frame | GUI vs D3D | CPU vs D3D |\n");
      std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
      const Result& ref = results[1];
      for (int mode : {0, 1, 2}) {
        auto it = results.find(mode);
        if (it == results.end()) continue;
        const Result& r = it->second;
        std::printf("| %d %s | %lld | %lld | %.2f %% | %.1f | %.2f | %.3f | %.3f | %.2fx | %.2fx |\n", mode, names[mode],
                    static_cast<long long>(r.handedIn), static_cast<long long>(r.drawn), r.dropped(), r.fpsPerPane,
                    r.busyPerTickMs, r.busyPerFrameMs, r.cpuPerFrameMs, ref.busyPerTickMs > 0 ? r.busyPerTickMs / ref.busyPerTickMs : 0.0,
                    ref.cpuPerFrameMs > 0 ? r.cpuPerFrameMs / ref.cpuPerFrameMs : 0.0);
      }
      std::fflush(stdout);
    }
  }
  g_pictures.clear();
  return 0;
}
