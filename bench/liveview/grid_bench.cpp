// grid_bench: the video grid's own hot paths.
//
//   grid_bench [--mode 0|1|2] [--seconds N] [--layouts-only | --shown-panes | --live-1080p] [--screenshot FILE]
//
// 1. Layout switching: all 14 layouts in turn on a grid of 64 real panes of
//    the render mode (no streams), the mean and worst time per switch
//    (target: under 50 ms).
// 2. Playback: a devsim NVR with 64 channels, every channel on its sub stream
//    in the 64-pane layout for N seconds (default 10): frames due at the
//    streams' rate, sent by the device, handed to the panes by the decoders
//    and drawn, per second; the drops (due but not drawn: a frame the device
//    did not deliver counts too) split by stage, the stage that limits (device,
//    decode, draw), and the process CPU (user + system, in % of one core).
// Without --mode both parts run for each render mode 0, 1 and 2.
// --screenshot FILE: 16 channels of the NVR in the 16-pane layout, saved as a
// picture of the grid once every pane shows frames (with --live-1080p: of
// 1080p25 channels).
// --live-1080p: 16 live 1080p25 channels (devsim encode=once) in layout 16
// in each render mode, CPU per pane, the GUI thread's busy time, what the
// device did not deliver (apart) and what the client dropped, by stage,
// against 16 real-time `ffmpeg -threads 1` decodes of the very stream devsim
// sends, the anchor's turns just before and just after each mode's (their
// mean); prints the ratio. The anchor is steady: each of its turns runs the
// decodes for N seconds and for 2 seconds, and ffmpeg's cost is the CPU the
// long run took beyond the short one over the seconds between them (its
// start-up, the libraries, the probe and the first key frame, left out; both
// runs are printed). The grid's window is cut by holding the device's
// streams (devsim pause-stream) and letting the client drain at both edges,
// so only frames that had time to arrive are counted, and lost ones are
// frames the device sent that the client never drew.
// OpenGL needs an X server: run under xvfb-run -a -s "-screen 0 1920x1080x24".
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_event_loop.h"
#include "bench_timed_app.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "liveview/grid_pane.h"
#include "liveview/live_pane.h"
#include "liveview/mainview_video_widget.h"
#include "os/memory.h"
#include "orvalink/orvalink.h"
#include "render/live/d3d_render.h"
#include "render/live/opengl_render.h"
#include "render/render_switches.h"

namespace {

// The process defaults without analytics or configuration writes.
class BenchServices : public GridServices {
 public:
  void setScreenMode(int) override {}
  void setPatrolState(bool) override {}
  void addTurnPageCount() override {}
  bool readLiveViewConfig(LiveViewConfig*) override { return false; }
  void writeLiveViewConfig(const LiveViewConfig&) override {}
  int updateIntervalTime() override { return 40; }
  void setAppAliveTime() override {}
  DeviceRegistry* registry() override { return reg; }
  DeviceRegistry* reg = nullptr;
};

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

void pump(int ms) { bench::runEventLoopFor(ms); }

template <class Cond>
bool pumpUntil(Cond cond, int ms) {
  return bench::runEventLoopUntil(cond, ms);
}

// The GUI thread's busy time, counted by the application object of main().
int64_t guiBusyNs() { return static_cast<bench::TimedApp*>(QCoreApplication::instance())->busyNs; }

const char* modeName(int mode) {
  return mode == 0 ? "OpenGL (YUV shader)" : mode == 1 ? "Direct3D (software)" : "OpenGL (frame image)";
}

struct Window {
  explicit Window(int mode, DeviceRegistry* reg) {
    applyRenderMode(mode);
    auto s = std::make_shared<BenchServices>();
    s->reg = reg;
    page.resize(1600, 900);
    grid = new MainviewVideoWidget(&page, s, mode == 1);
    grid->setGeometry(0, 0, 1600, 900);
    // The grid makes a pane when first asked for: here all 64 up front.
    for (int i = 0; i < MainviewVideoWidget::kPaneCount; ++i) grid->pane(i);
    page.show();
    pumpUntil([&] { return page.isVisible(); }, 2000);
    pump(200);
  }
  QWidget page;
  MainviewVideoWidget* grid = nullptr;
};

void layoutSwitching(int mode) {
  Window w(mode, nullptr);
  const int layouts[] = {1, 2, 3, 4, 6, 8, 9, 10, 13, 16, 25, 36, 49, 64};
  std::vector<double> ms;
  for (int round = 0; round < 5; ++round) {
    for (int n : layouts) {
      QElapsedTimer t;
      t.start();
      w.grid->setSplitScreen(n, false);
      QApplication::processEvents();  // the show, hide and paint work of the switch
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  double sum = 0;
  for (double v : ms) sum += v;
  std::sort(ms.begin(), ms.end());
  std::printf("mode %d %-22s layout switch with 64 panes: mean %.2f ms, median %.2f ms, worst %.2f ms over %zu switches (target < 50 ms)\n",
              mode, modeName(mode), sum / ms.size(), ms[ms.size() / 2], ms.back(), ms.size());
  std::fflush(stdout);
}

struct DevsimNvr {
  // `streams`: the device keys of the streams; `extra`: more devsim options.
  bool start(int channels, const std::string& streams = "main=640x360,sub=352x288,fps=15",
             const std::vector<std::string>& extra = {}) {
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile("grid-bench-pass");
    std::vector<std::string> args{"--device", "id=NVR1,type=nvr,channels=" + std::to_string(channels) + "," +
                                                  streams + ",password-file=" + pw};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!sim.start(args)) {
      return false;
    }
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    nvr = makeDevInfo();
    nvr->type = DEV_KIND_LOCAL_NVR;
    fitText(nvr->key, ("127.0.0.1:" + std::to_string(sim.port("NVR1"))).c_str());
    fitText(nvr->devId, "NVR1");
    fitText(nvr->user, "admin");
    fitText(nvr->password, "grid-bench-pass");
    nvr->devPort = sim.port("NVR1");
    nvr->channelCount = channels;
    nvr->devChannelStates = std::string(static_cast<size_t>(channels), '1');
    if (registry.addDevInfo(fieldText(nvr->key), nvr) != 0) return false;
    if (vm.login(nvr.get()) != 0) return false;
    if (!waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 10000)) return false;
    nvr->devIsOnline = 1;
    registry.createChannelDevInfos(nvr.get());
    for (int c = 1; c <= channels; ++c) {
      ORV_DEV_INFO* ch = nullptr;
      registry.getDevInfoByDevIdAndChannel("NVR1", c, &ch);
      if (ch) {
        ch->devIsOnline = 1;
        ch->loginHandle = nvr->loginHandle;
        chans.push_back(ch);
      }
    }
    return static_cast<int>(chans.size()) == channels;
  }
  void stop() {
    if (nvr) vm.logout(nvr.get());
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    sim.stop();
  }
  long long sent() { return sim.stat("NVR1", "frames_sent"); }

  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  DevInfoPtr nvr;
  std::vector<ORV_DEV_INFO*> chans;
};

// Pictures the panes were handed by their decoders (received) or drew.
long long paneFrames(MainviewVideoWidget* grid, int mode, bool received) {
  long long n = 0;
  for (int i = 0; i < 64; ++i) {
    GridPane* p = grid->pane(i);
    if (p == nullptr) continue;
    QWidget* w = p->widget();
    if (mode == 1) {
      if (auto* d = dynamic_cast<D3DRender*>(w)) n += received ? d->framesReceived.load() : d->framesDrawn.load();
    } else if (auto* g = dynamic_cast<OpenglRender*>(w)) {
      n += received ? g->framesReceived.load() : g->framesDrawn;
    }
  }
  return n;
}

long long drawnFrames(MainviewVideoWidget* grid, int mode) { return paneFrames(grid, mode, false); }

int renderingPanes(MainviewVideoWidget* grid) { return grid->getRenderingPaneCount(); }

void playback(int mode, int seconds) {
  DevsimNvr dev;
  if (!dev.start(64)) {
    std::printf("mode %d: devsim NVR with 64 channels did not start or log in\n", mode);
    dev.stop();
    return;
  }
  {
    Window w(mode, &dev.registry);
    w.grid->setSplitScreen(64, false);
    for (ORV_DEV_INFO* ch : dev.chans) w.grid->startPreview(ch);
    const bool all = pumpUntil([&] { return renderingPanes(w.grid) == 64; }, 30000);
    pump(1000);
    const long long sent0 = dev.sent();
    const long long received0 = paneFrames(w.grid, mode, true);
    const long long drawn0 = drawnFrames(w.grid, mode);
    const double cpu0 = cpuSeconds();
    const int64_t busy0 = guiBusyNs();
    QElapsedTimer t;
    t.start();
    pump(seconds * 1000);
    const double wall = t.nsecsElapsed() / 1e9;
    const double guiMsPerTick = (guiBusyNs() - busy0) / 1e6 / (wall / 0.040);
    const long long sent = dev.sent() - sent0;
    const long long received = paneFrames(w.grid, mode, true) - received0;
    const long long drawn = drawnFrames(w.grid, mode) - drawn0;
    const double cpu = cpuSeconds() - cpu0;
    // What the streams' rate asks for: a frame the device did not deliver
    // is as lost as one the client did not draw. Each stage's shortfall,
    // and the limit is the stage that lost the most.
    const long long expected = static_cast<long long>(64 * 15 * wall);
    const long long byDevice = std::max(0LL, expected - sent);
    const long long byDecode = std::max(0LL, sent - received);
    const long long byDraw = std::max(0LL, received - drawn);
    const long long lost = std::max(0LL, expected - drawn);
    const char* limit = lost * 100 < expected ? "none (under 1 %)"
                        : byDevice >= byDecode && byDevice >= byDraw ? "device"
                        : byDecode >= byDraw                        ? "decode"
                                                                    : "draw";
    std::printf("mode %d %-22s 64 sub streams (352x288, 15 fps) in layout 64: %d panes showing frames%s; "
                "due %.1f fps, sent %.1f fps, decoded %.1f fps, drawn %.1f fps; dropped %lld of %lld due (%.1f%%): "
                "device %lld, decode %lld, draw %lld; limit: %s; CPU %.0f%% of one core, GUI thread %.2f ms per 40 ms tick\n",
                mode, modeName(mode), renderingPanes(w.grid), all ? "" : " (not all)", expected / wall, sent / wall,
                received / wall, drawn / wall, lost, expected, expected > 0 ? 100.0 * lost / expected : 0.0, byDevice,
                byDecode, byDraw, limit, 100.0 * cpu / wall, guiMsPerTick);
    std::fflush(stdout);
    pump(300);
  }
  dev.stop();
}

// Sixteen channels opened and 1, 4, 9 or 16 panes shown (the others on
// pages not shown): CPU and resident size, against the same number of
// channels opened and shown alone (the reference: what the shown panes cost
// by themselves). Then Stop All and the resident size it gives back.
void shownPanes(int mode, int seconds) {
  DevsimNvr dev;
  if (!dev.start(16)) {
    std::printf("mode %d: devsim NVR with 16 channels did not start or log in\n", mode);
    dev.stop();
    return;
  }
  auto measure = [&](Window& w, int opened, int shown) {
    w.grid->setSelectedPane(0);
    w.grid->setSplitScreen(16, false);
    for (int i = 0; i < opened; ++i) w.grid->startPreview(dev.chans[static_cast<size_t>(i)]);
    pumpUntil([&] { return renderingPanes(w.grid) == opened; }, 30000);
    w.grid->setSelectedPane(0);
    w.grid->setSplitScreen(shown, true);
    pump(1500);
    const long long drawn0 = drawnFrames(w.grid, mode);
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    pump(seconds * 1000);
    const double wall = t.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    const long long drawn = drawnFrames(w.grid, mode) - drawn0;
    std::printf("mode %d %-22s %2d opened, %2d shown: CPU %5.1f%% of one core, RSS %6.1f MB, drawn %.1f fps\n", mode,
                modeName(mode), opened, shown, 100.0 * cpu / wall, os::residentBytes() / 1048576.0, drawn / wall);
    std::fflush(stdout);
  };
  {
    Window w(mode, &dev.registry);
    for (int shown : {1, 4, 9, 16}) {
      measure(w, shown, shown);  // the reference: only the shown channels opened
      w.grid->stopAllPreview(QString(), 1);
      pump(1500);
      measure(w, 16, shown);
      const double before = os::residentBytes() / 1048576.0;
      w.grid->stopAllPreview(QString(), 1);
      pump(1500);
      std::printf("mode %d %-22s Stop All after 16 opened: RSS %6.1f MB -> %6.1f MB\n", mode, modeName(mode), before,
                  os::residentBytes() / 1048576.0);
      std::fflush(stdout);
    }
  }
  dev.stop();
}

// CPU (user + system) of the children reaped so far, in seconds.
double childCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// `count` real-time single-threaded ffmpeg decodes of `mkv` at once for
// `seconds`: the CPU of all in seconds (`wall` set to the turn's), or -1.
double ffmpegDecodeRun(const QString& mkv, int count, double seconds, double* wall) {
  std::vector<std::unique_ptr<QProcess>> procs;
  const double cpu0 = childCpuSeconds();
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < count; ++i) {
    auto p = std::make_unique<QProcess>();
    p->start("ffmpeg", {"-v", "error", "-nostdin", "-threads", "1", "-re", "-stream_loop", "-1", "-i", mkv, "-t",
                        QString::number(seconds), "-threads", "1", "-f", "null", "-"});
    procs.push_back(std::move(p));
  }
  bool ok = true;
  for (auto& p : procs) {
    if (!p->waitForFinished(int(seconds * 1000) + 60000) || p->exitCode() != 0) {
      std::fprintf(stderr, "ffmpeg decode failed: %s\n", p->readAllStandardError().right(300).constData());
      ok = false;
    }
  }
  *wall = t.nsecsElapsed() / 1e9;
  return ok ? childCpuSeconds() - cpu0 : -1;
}

// The anchor's turn: the steady CPU of one decode in % of a core (the long
// run's CPU beyond the short one's over the wall time between them), or -1.
struct AnchorTurn {
  double steady = -1, longPct = -1, shortPct = -1;  // the last two: CPU over wall, start-up in
};
AnchorTurn ffmpegDecodes(const QString& mkv, int count, int seconds) {
  AnchorTurn a;
  double longWall = 0, shortWall = 0;
  const double longCpu = ffmpegDecodeRun(mkv, count, seconds, &longWall);
  const double shortCpu = ffmpegDecodeRun(mkv, count, 2.0, &shortWall);
  if (longCpu < 0 || shortCpu < 0 || longWall <= shortWall) return a;
  a.longPct = 100.0 * longCpu / longWall / count;
  a.shortPct = 100.0 * shortCpu / shortWall / count;
  a.steady = 100.0 * std::max(0.0, longCpu - shortCpu) / (longWall - shortWall) / count;
  return a;
}

// Holds (or lets go) every channel's streams at the device (the channels as
// the device counts them, from 0; one more does no harm).
void holdStreams(DevsimNvr& dev, int channels, bool hold) {
  for (int c = 0; c <= channels; ++c)
    for (int st = 0; st < 2; ++st)
      dev.sim.control(std::string(hold ? "pause-stream" : "resume-stream") + " NVR1 " + std::to_string(c) + " " +
                      std::to_string(st));
}

// 16 live 1080p25 channels of a devsim NVR that loops one encoding
// (encode=once) in the 16-pane layout, in each render mode: CPU per pane, the
// frames due at 25 fps that the device did not send, and the frames it sent
// that the client did not draw (by stage), against 16 real-time
// `ffmpeg -threads 1` decodes of the same encoding (devsim writes it out with
// --loop-dump; muxed into MKV here), run just before each mode's turn.
void live1080p(const std::vector<int>& modes, int seconds) {
  constexpr int kPanes = 16, kFps = 25;
  QTemporaryDir dumpDir;
  DevsimNvr dev;
  if (!dev.start(kPanes, "main=1920x1080,sub=1920x1080,fps=25,encode=once",
                 {"--loop-dump", dumpDir.path().toStdString()})) {
    std::printf("devsim NVR with 16 1080p channels did not start or log in\n");
    dev.stop();
    return;
  }
  const QString h264 = dumpDir.path() + "/loop-1920x1080-25fps-H264.h264";
  const QString mkv = dumpDir.path() + "/loop.mkv";
  bool haveMkv = false;
  for (int mode : modes) {
    Window w(mode, &dev.registry);
    w.grid->setSplitScreen(kPanes, false);
    for (ORV_DEV_INFO* ch : dev.chans) w.grid->startPreview(ch);
    const bool all = pumpUntil([&] { return renderingPanes(w.grid) == kPanes; }, 30000);
    if (!haveMkv) {
      // The loop file exists once the first stream has asked for the loop.
      pumpUntil([&] { return QFile::exists(h264); }, 10000);
      QProcess mux;
      mux.start("ffmpeg", {"-v", "error", "-y", "-nostdin", "-f", "h264", "-framerate", "25", "-i", h264, "-c", "copy",
                           mkv});
      haveMkv = mux.waitForFinished(60000) && mux.exitCode() == 0;
      if (!haveMkv) {
        std::printf("the loop %s could not be muxed into MKV\n", h264.toUtf8().constData());
        break;
      }
    }
    // The anchor's turn: the grid is stopped meanwhile, so the two do not share the machine.
    w.grid->stopAllPreview(QString(), 1);
    pump(500);
    const AnchorTurn anchorBefore = ffmpegDecodes(mkv, kPanes, seconds);
    for (ORV_DEV_INFO* ch : dev.chans) w.grid->startPreview(ch);
    const bool again = pumpUntil([&] { return renderingPanes(w.grid) == kPanes; }, 30000);
    pump(2000);
    // Both edges of the window are drained: the device holds its streams,
    // and the counts are read once the client has handed in and drawn all it
    // got (nothing has changed for 400 ms). A frame sent inside the window
    // then either reached the screen or was lost on the way.
    auto drained = [&] {
      long long last = -1;
      QElapsedTimer quiet, limit;
      quiet.start();
      limit.start();
      while (limit.elapsed() < 5000) {
        pump(50);
        const long long now = dev.sent() + paneFrames(w.grid, mode, true) + drawnFrames(w.grid, mode);
        if (now != last) {
          last = now;
          quiet.restart();
        } else if (quiet.elapsed() >= 400) {
          return true;
        }
      }
      return false;
    };
    holdStreams(dev, kPanes, true);
    const bool drained0 = drained();
    const long long sent0 = dev.sent();
    const long long received0 = paneFrames(w.grid, mode, true);
    const long long drawn0 = drawnFrames(w.grid, mode);
    holdStreams(dev, kPanes, false);
    const double cpu0 = cpuSeconds();
    const int64_t busy0 = guiBusyNs();
    QElapsedTimer t;
    t.start();
    pump(seconds * 1000);
    const double wall = t.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    const double guiMsPerTick = (guiBusyNs() - busy0) / 1e6 / (wall / 0.040);
    holdStreams(dev, kPanes, true);
    const bool drained1 = drained();
    const long long sent = dev.sent() - sent0;
    const long long received = paneFrames(w.grid, mode, true) - received0;
    const long long drawn = drawnFrames(w.grid, mode) - drawn0;
    holdStreams(dev, kPanes, false);
    // What the device did not deliver is the device's, counted apart: due at
    // 25 fps a stream over the wall time against what it sent. A held stream
    // looks for its release every 100 ms, so a device on time may send up to
    // three frames a stream fewer than the wall time asks for; only a
    // shortfall beyond that is the device falling behind.
    const long long expected = static_cast<long long>(kPanes * kFps * wall);
    const long long deviceShort = std::max(0LL, expected - sent);
    const bool deviceBehind = deviceShort > 3 * kPanes;
    // What the client lost: frames the device sent that no pane was handed
    // (decode), and pictures a pane was handed and never drew (draw).
    const long long byDecode = std::max(0LL, sent - received);
    const long long byDraw = std::max(0LL, received - drawn);
    const long long lost = byDecode + byDraw;
    const char* limit = deviceBehind && deviceShort >= lost ? "device"
                        : lost == 0                         ? "none"
                        : byDecode >= byDraw                ? "decode"
                                                            : "draw";
    const double perPane = 100.0 * cpu / wall / kPanes;
    // The anchor's second turn, just after: other work on the machine comes
    // and goes, and the mean of a turn before and one after weighs it as the
    // grid's turn between them met it.
    w.grid->stopAllPreview(QString(), 1);
    pump(500);
    const AnchorTurn anchorAfter = ffmpegDecodes(mkv, kPanes, seconds);
    const double anchor =
        anchorBefore.steady > 0 && anchorAfter.steady > 0 ? (anchorBefore.steady + anchorAfter.steady) / 2 : -1;
    const double dropped = sent > 0 ? 100.0 * lost / sent : 0.0;
    std::printf("mode %d %-22s 16 live 1080p25 panes%s: due %.1f fps, sent %.1f, decoded %.1f, drawn %.1f; the device "
                "sent %lld of %lld due (short %lld%s); the client dropped %lld of %lld sent (%.2f%%): decode %lld, draw "
                "%lld (%s); limit: %s; CPU %.1f%% of a core per pane, GUI thread %.2f ms per 40 ms tick\n",
                mode, modeName(mode), all && again ? "" : " (not all showing)", expected / wall, sent / wall,
                received / wall, drawn / wall, sent, expected, deviceShort, deviceBehind ? ", behind" : ", on time",
                lost, sent, dropped, byDecode, byDraw,
                drained0 && drained1 ? "both edges drained" : "an edge did NOT drain in 5 s", limit, perPane,
                guiMsPerTick);
    if (anchor > 0)
      std::printf("mode %d %-22s anchor: 16 ffmpeg -threads 1 real-time decodes of the same stream, steady %.1f%% of a "
                  "core each (before %.1f, after %.1f; with start-up: %ds %.1f/%.1f, 2 s %.1f/%.1f); ratio %.2fx (goal "
                  "<= 1.15x, 0 dropped: %s)\n",
                  mode, modeName(mode), anchor, anchorBefore.steady, anchorAfter.steady, seconds, anchorBefore.longPct,
                  anchorAfter.longPct, anchorBefore.shortPct, anchorAfter.shortPct, perPane / anchor,
                  deviceBehind                               ? "not measured, the device fell behind"
                  : perPane / anchor <= 1.15 && lost == 0 ? "met"
                                                            : "NOT met");
    else
      std::printf("mode %d: the ffmpeg anchor failed\n", mode);
    std::fflush(stdout);
    pump(300);
  }
  dev.stop();
}

int screenshot(int mode, const QString& file, bool fullHd) {
  DevsimNvr dev;
  const bool started = fullHd ? dev.start(16, "main=1920x1080,sub=1920x1080,fps=25,encode=once") : dev.start(16);
  if (!started) {
    std::fprintf(stderr, "devsim NVR did not start or log in\n");
    dev.stop();
    return 1;
  }
  int rc = 0;
  {
    Window w(mode, &dev.registry);
    w.grid->setSplitScreen(16, false);
    for (ORV_DEV_INFO* ch : dev.chans) w.grid->startPreview(ch);
    const bool all = pumpUntil([&] { return renderingPanes(w.grid) == 16; }, 30000);
    pump(1500);
    std::printf("%d of 16 panes show frames\n", renderingPanes(w.grid));
    QPixmap shot = w.page.screen()->grabWindow(w.page.winId());
    if (!shot.save(file)) rc = 1;
    if (!all) rc = 2;
    w.grid->stopAllPreview(QString(), 1);
    pump(300);
  }
  dev.stop();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  bench::TimedApp app(argc, argv);
  QTemporaryDir home;
  g_appDirPath = home.path();
  int mode = -1;
  int seconds = 10;
  bool layoutsOnly = false;
  bool shownOnly = false;
  bool live = false;
  QString shot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mode" && i + 1 < argc) mode = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--layouts-only") layoutsOnly = true;
    else if (a == "--shown-panes") shownOnly = true;
    else if (a == "--live-1080p") live = true;
    else if (a == "--screenshot" && i + 1 < argc) shot = QString::fromLocal8Bit(argv[++i]);
    else {
      std::fprintf(stderr,
                   "usage: grid_bench [--mode 0|1|2] [--seconds N] [--layouts-only | --shown-panes | --live-1080p] "
                   "[--screenshot FILE]\n");
      return 2;
    }
  }
  if (!shot.isEmpty()) return screenshot(mode < 0 ? 0 : mode, shot, live);
  std::vector<int> modes = mode < 0 ? std::vector<int>{0, 1, 2} : std::vector<int>{mode};
  if (live) {
    live1080p(modes, seconds);
    OL_Cleanup();
    return 0;
  }
  if (shownOnly) {
    for (int m : modes) shownPanes(m, seconds);
    OL_Cleanup();
    return 0;
  }
  for (int m : modes) layoutSwitching(m);
  if (!layoutsOnly) {
    for (int m : modes) playback(m, seconds);
  }
  OL_Cleanup();
  return 0;
}
