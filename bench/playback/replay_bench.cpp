// replay_bench: what a playing replay costs against a live pane of the same
// stream, in the same process and render mode.
//
//   replay_bench [--mode 0|1|2] [--seconds N] [--turns N] [--size WxH] [--only replay|live]
//
// One devsim NVR with four channels (main stream WxH, default 1920x1080, 25
// fps, no sound), logged in once for both roads. Each turn runs, for each
// mode (default 2 then 1: OpenGL frame image and the software Direct3D; the
// mode that runs first alternates between turns) and for 1 and 4 streams:
//   - replay: "Device Video Playback" (RecordWnd) at 1600 x 900, today's
//     recording of channels 1..n playing, one view each of its four;
//   - live (the anchor): the live grid in its four-pane layout (main
//     streams), sized as the playback page's four views, playing the same
//     channels live.
// The replay and the live row of one count alternate which runs first. Each
// row is measured for N seconds (default 6) after its pictures came: the
// process CPU (user + system, % of one core), the GUI thread's busy time and
// the pictures drawn per second. After the turns: per mode and count, the
// median over the turns of replay / live (each turn's own pair), with the
// least and the most, of the CPU and of the CPU per picture drawn (devsim
// encodes the replays live: on a loaded machine it may send fewer pictures
// than the live loop, which the CPU alone would count in the replay's favour). Goal: 1 replay <= 1.2x one live pane, 4 <= 4.8x one
// (that is <= 1.2x four live panes).
// OpenGL needs an X server: run under xvfb-run -a -s "-screen 0 1920x1080x24".
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_event_loop.h"
#include "bench_timed_app.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "device/live/video_management.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "devsim_process.h"
#include "liveview/grid_pane.h"
#include "liveview/live_pane.h"
#include "liveview/mainview_video_widget.h"
#include "orvalink/orvalink.h"
#include "ostradb/cms_db.h"
#include "playback/record_wnd.h"
#include "render/live/d3d_render.h"
#include "render/live/opengl_render.h"
#include "render/playback/video_widget.h"
#include "render/render_switches.h"

namespace {

const char* const kPassword = "replay-bench-pass";

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

int64_t guiBusyNs() { return static_cast<bench::TimedApp*>(QCoreApplication::instance())->busyNs; }

const char* modeName(int mode) {
  return mode == 0 ? "OpenGL (YUV shader)" : mode == 1 ? "Direct3D (software)" : "OpenGL (frame image)";
}

double loadAverage() {
  double l[1] = {0};
  return getloadavg(l, 1) == 1 ? l[0] : -1;
}

struct Figures {
  double cpu = 0, busy = 0, fps = 0;
  bool ok = false;
};

// Measures `seconds` of the event loop; drawn() counts the pictures drawn.
template <class Drawn>
Figures measure(int seconds, Drawn drawn) {
  bench::runEventLoopFor(1500);  // past the first pictures and the page's start-up work
  const long long d0 = drawn();
  const double cpu0 = cpuSeconds();
  const int64_t busy0 = guiBusyNs();
  QElapsedTimer t;
  t.start();
  bench::runEventLoopFor(seconds * 1000);
  const double wall = t.nsecsElapsed() / 1e9;
  Figures f;
  f.cpu = 100.0 * (cpuSeconds() - cpu0) / wall;
  f.busy = 100.0 * (guiBusyNs() - busy0) / 1e9 / wall;
  f.fps = (drawn() - d0) / wall;
  f.ok = true;
  return f;
}

// The SDK callbacks as the client core sets them: device events reach the
// playback module.
int devEventCb(int handle, int code, const void* data, void*) {
  return OrvalinkImpl::onDeviceEvent(handle, code, static_cast<const char*>(data), nullptr);
}
int devMessageCb(int handle, int packed, const char* text, void*) {
  return OrvalinkImpl::onDeviceStatus(handle, packed, text, nullptr);
}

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

struct Nvr {
  bool start(const std::string& size) {
    oltest::fastSettings();
    OL_SetDevEventCallBack(&devEventCb, nullptr);
    OL_SetDevMessageCallBack(&devMessageCb, nullptr);
    const std::string pw = oltest::passwordFile(kPassword);
    if (!sim.start({"--device", "id=NVR1,type=nvr,channels=4,main=" + size + ",sub=352x288,fps=25,audio=none,"
                                "encode=once,password-file=" + pw})) {
      std::fprintf(stderr, "devsim did not start\n");
      return false;
    }
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    nvr = makeDevInfo();
    nvr->type = DEV_KIND_LOCAL_NVR;
    fitText(nvr->key, ("127.0.0.1:" + std::to_string(sim.port("NVR1"))).c_str());
    fitText(nvr->devId, "NVR1");
    fitText(nvr->devSn, "NVR1");
    fitText(nvr->devName, "NVR1");
    fitText(nvr->user, "admin");
    fitText(nvr->password, kPassword);
    nvr->devPort = sim.port("NVR1");
    // As the client does: the record, its login, its playback entries.
    if (registry.addDevInfo(fieldText(nvr->key), nvr) != 0 || vm.login(nvr.get()) != 0) {
      std::fprintf(stderr, "the NVR's login was refused\n");
      return false;
    }
    Global::getInstance()->addDevice(nvr.get());
    if (!waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 15000)) {
      std::fprintf(stderr, "the NVR did not log in\n");
      return false;
    }
    nvr->devIsOnline = 1;
    nvr->channelCount = 4;
    nvr->devChannelStates = "1111";
    registry.createChannelDevInfos(nvr.get());
    for (int c = 1; c <= 4; ++c) {
      ORV_DEV_INFO* ch = nullptr;
      registry.getDevInfoByDevIdAndChannel("NVR1", c, &ch);
      if (!ch) {
        std::fprintf(stderr, "no live entry of channel %d\n", c);
        return false;
      }
      ch->devIsOnline = 1;
      ch->loginHandle = nvr->loginHandle;
      chans.push_back(ch);
    }
    return bench::runEventLoopUntil(
        [&] {
          for (int c = 1; c <= 4; ++c) {
            PlayerDevicePtr d = Global::getInstance()->findDevice(("NVR1-CH-" + std::to_string(c)).c_str());
            if (!d || !d->online) {
              if (QCoreApplication::arguments().contains("--verbose"))
                std::fprintf(stderr, "waiting for NVR1-CH-%d (%s), NVR1 %d %s\n", c, d ? "offline" : "none",
                             Global::getInstance()->findDevice("NVR1") ? int(Global::getInstance()->findDevice("NVR1")->online) : -1,
                             Global::getInstance()->findDevice("NVR1") ? Global::getInstance()->findDevice("NVR1")->channelStates.c_str() : "");
              return false;
            }
          }
          return true;
        },
        15000);
  }
  void stop() {
    if (nvr) vm.logout(nvr.get());
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    sim.stop();
  }
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  DevInfoPtr nvr;
  std::vector<ORV_DEV_INFO*> chans;
};

long long replayDrawn(RecordWnd& wnd) {
  long long n = 0;
  for (int i = 0; i < 4; ++i) {
    QWidget* v = wnd.viewWidget(i);
    if (auto* g = qobject_cast<VideoWidget*>(v)) n += g->framesDrawn;
    if (auto* d = qobject_cast<VideoWidget_D3D*>(v)) n += d->framesDrawn.load();
  }
  return n;
}

// The size of the playback page's four views together, learnt by the first replay row.
QSize g_viewArea(1250, 700);

Figures replayRow(int count, int seconds) {
  RecordWnd wnd;
  wnd.resize(1600, 900);
  wnd.timing().downloadWaitMs = 0;
  wnd.setConfirmHandler([](const QString&) { return true; });
  wnd.show();
  bench::runEventLoopFor(300);
  std::vector<PlayerDevicePtr> chans;
  for (int c = 1; c <= count; ++c) {
    PlayerDevicePtr d = Global::getInstance()->findDevice(("NVR1-CH-" + std::to_string(c)).c_str());
    if (!d) return {};
    wnd.clickDevice(d);
    if (!bench::runEventLoopUntil([&] { return d->playState.load() == 0 && d->pictureShown.load(); }, 20000)) {
      std::printf("  channel %d did not play\n", c);
      wnd.stopAllReplay();
      return {};
    }
    chans.push_back(d);
  }
  if (QWidget* v0 = wnd.viewWidget(0)) {
    QRect all;
    for (int i = 0; i < 4; ++i)
      if (QWidget* v = wnd.viewWidget(i)) all |= QRect(v->mapTo(&wnd, QPoint(0, 0)), v->size());
    if (all.isValid()) g_viewArea = all.size();
    (void)v0;
  }
  Figures f = measure(seconds, [&] { return replayDrawn(wnd); });
  wnd.stopAllReplay();
  bench::runEventLoopFor(300);
  return f;
}

long long liveDrawn(MainviewVideoWidget* grid, int mode) {
  long long n = 0;
  for (int i = 0; i < 4; ++i) {
    GridPane* p = grid->pane(i);
    if (!p) continue;
    if (mode == 1) {
      if (auto* d = dynamic_cast<D3DRender*>(p->widget())) n += d->framesDrawn.load();
    } else if (auto* g = dynamic_cast<OpenglRender*>(p->widget())) {
      n += g->framesDrawn;
    }
  }
  return n;
}

Figures liveRow(Nvr& nvr, int mode, int count, int seconds) {
  auto s = std::make_shared<BenchServices>();
  s->reg = &nvr.registry;
  QWidget page;
  page.resize(1600, 900);
  auto* grid = new MainviewVideoWidget(&page, s, mode == 1);
  grid->setGeometry(0, 0, g_viewArea.width(), g_viewArea.height());
  page.show();
  grid->setSplitScreen(4, false);
  for (int i = 0; i < count; ++i) grid->startPreview(nvr.chans[static_cast<size_t>(i)]);
  Figures f;
  if (bench::runEventLoopUntil([&] { return grid->getRenderingPaneCount() == count; }, 20000))
    f = measure(seconds, [&] { return liveDrawn(grid, mode); });
  else
    std::printf("  live: %d of %d panes playing\n", grid->getRenderingPaneCount(), count);
  grid->stopAllPreview(QString(), 1);
  bench::runEventLoopFor(300);
  return f;
}

void printRow(int turn, int mode, int count, const char* what, const Figures& f) {
  if (!f.ok) {
    std::printf("turn %d mode %d %-22s %d %-7s did not play (load %.1f)\n", turn, mode, modeName(mode), count, what,
                loadAverage());
  } else {
    std::printf("turn %d mode %d %-22s %d %-7s CPU %6.1f%% of one core, GUI thread %5.1f%%, %5.1f pictures/s (load %.1f)\n",
                turn, mode, modeName(mode), count, what, f.cpu, f.busy, f.fps, loadAverage());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bench::TimedApp app(argc, argv);
  QTemporaryDir home;
  g_appDirPath = home.path();
  int mode = -1, seconds = 6, turns = 3;
  std::string size = "1920x1080", only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mode" && i + 1 < argc)
      mode = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--turns" && i + 1 < argc)
      turns = std::max(1, std::atoi(argv[++i]));
    else if (a == "--size" && i + 1 < argc)
      size = argv[++i];
    else if (a == "--verbose")
      ;
    else if (a == "--only" && i + 1 < argc)
      only = argv[++i];
    else {
      std::fprintf(stderr, "usage: replay_bench [--mode 0|1|2] [--seconds N] [--turns N] [--size WxH] [--only replay|live]\n");
      return 2;
    }
  }
  std::shared_ptr<Global> g = Global::getInstance();
  g->setAppDir(home.path().toStdString());
  if (cms_db_init(g->dbPath().c_str(), CMS_DB_MODE_CREATE) != 0 || OrvalinkImpl::getInstance()->init() != 0) {
    std::fprintf(stderr, "the playback module did not start\n");
    return 1;
  }
  g->init();
  Nvr nvr;
  if (!nvr.start(size)) {
    std::fprintf(stderr, "devsim NVR did not start or log in\n");
    return 1;
  }
  std::printf("replay_bench: %s main streams, 25 fps, %d s a row, %d turns (load %.1f at the start)\n", size.c_str(),
              seconds, turns, loadAverage());
  const std::vector<int> modes = mode < 0 ? std::vector<int>{2, 1} : std::vector<int>{mode};
  std::map<std::pair<int, int>, std::vector<double>> ratios;  // (mode, count) -> replay / live per turn
  std::map<std::pair<int, int>, std::vector<double>> perPicture;  // the same, of the CPU per picture drawn
  std::map<int, double> liveOne;                                // mode -> the last one-pane live row of the turn
  for (int turn = 0; turn < turns; ++turn) {
    std::vector<int> order = modes;
    if (turn % 2 == 1) std::reverse(order.begin(), order.end());
    for (int m : order) {
      applyRenderMode(m);
      for (int count : {1, 4}) {
        Figures replay, live;
        const bool replayFirst = (turn + count) % 2 == 0;
        for (int k = 0; k < 2; ++k) {
          if ((k == 0) == replayFirst) {
            if (only != "live") printRow(turn, m, count, "replay", replay = replayRow(count, seconds));
          } else if (only != "replay") {
            printRow(turn, m, count, "live", live = liveRow(nvr, m, count, seconds));
          }
        }
        if (replay.ok && live.ok && live.cpu > 0) {
          ratios[{m, count}].push_back(replay.cpu / live.cpu);
          if (replay.fps > 0 && live.fps > 0)
            perPicture[{m, count}].push_back((replay.cpu / replay.fps) / (live.cpu / live.fps));
        }
        if (count == 1 && live.ok) liveOne[m] = live.cpu;
        // Four views against one pane of the same turn (goal 4.8x).
        if (count == 4 && replay.ok && liveOne[m] > 0) ratios[{m, 41}].push_back(replay.cpu / liveOne[m]);
      }
    }
  }
  std::printf("replay / live, CPU of the process, median of the turns' own ratios [least, most]:\n");
  for (auto& kv : ratios) {
    std::vector<double>& r = kv.second;
    std::sort(r.begin(), r.end());
    const int views = kv.first.second == 41 ? 4 : kv.first.second;
    const int panes = kv.first.second == 41 ? 1 : kv.first.second;
    const double goal = kv.first.second == 41 ? 4.8 : 1.2;
    std::printf("mode %d %-22s %d views against %d panes: %.2fx [%.2f, %.2f] over %zu turns (goal <= %.1fx)",
                kv.first.first, modeName(kv.first.first), views, panes, r[r.size() / 2], r.front(), r.back(), r.size(),
                goal);
    auto pp = perPicture.find(kv.first);
    if (pp != perPicture.end() && !pp->second.empty()) {
      std::vector<double>& q = pp->second;
      std::sort(q.begin(), q.end());
      std::printf("; per picture drawn %.2fx [%.2f, %.2f]", q[q.size() / 2], q.front(), q.back());
    }
    std::printf("\n");
  }
  std::printf("(load %.1f at the end)\n", loadAverage());
  nvr.stop();
  g->shutdown();
  OrvalinkImpl::getInstance()->uninit();
  OL_Cleanup();
  return 0;
}
