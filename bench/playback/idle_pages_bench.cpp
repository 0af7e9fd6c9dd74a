// idle_pages_bench: what the playback pages cost with nothing playing, beside
// the live view playing seven streams (the reference of the same run).
//
//   idle_pages_bench [--mode 0|1|2] [--seconds N]
//
// Rows, each over N seconds (default 5) of the event loop, the window shown at
// 1600 x 900 with its default layout:
//   - Device Video Playback (RecordWnd) idle: no device chosen, nothing playing;
//   - Local Video Playback (LocalVideoReplayWnd) idle;
//   - the live grid with seven devsim sub streams (352x288, 15 fps) playing.
// Each row: the process CPU (user + system, % of one core), the GUI thread's
// busy time (% of the wall time) and the paints of the window's widgets per
// second. An idle page should cost below 2 % of a core.
// OpenGL needs an X server: run under xvfb-run -a -s "-screen 0 1920x1080x24".
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>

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
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "devsim_process.h"
#include "liveview/grid_pane.h"
#include "liveview/live_pane.h"
#include "liveview/mainview_video_widget.h"
#include "orvalink/orvalink.h"
#include "ostradb/cms_db.h"
#include "playback/local_video_replay_wnd.h"
#include "playback/record_wnd.h"
#include "render/render_switches.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

int64_t guiBusyNs() { return static_cast<bench::TimedApp*>(QCoreApplication::instance())->busyNs; }

// Counts the paint events of a window's widgets.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  long long paints = 0;
};

const char* modeName(int mode) {
  return mode == 0 ? "OpenGL (YUV shader)" : mode == 1 ? "Direct3D (software)" : "OpenGL (frame image)";
}

void measure(int mode, const char* what, QWidget* window, int seconds) {
  PaintCounter counter;
  QList<QWidget*> all = window->findChildren<QWidget*>();
  all << window;
  for (QWidget* w : all) w->installEventFilter(&counter);
  bench::runEventLoopFor(1500);  // shown, first paints done
  counter.paints = 0;
  const double cpu0 = cpuSeconds();
  const int64_t busy0 = guiBusyNs();
  QElapsedTimer t;
  t.start();
  bench::runEventLoopFor(seconds * 1000);
  const double wall = t.nsecsElapsed() / 1e9;
  const double cpu = cpuSeconds() - cpu0;
  const double busy = (guiBusyNs() - busy0) / 1e9;
  for (QWidget* w : all) w->removeEventFilter(&counter);
  std::printf("mode %d %-22s %-44s CPU %6.1f%% of one core, GUI thread busy %5.1f%%, %7.1f paints/s\n", mode,
              modeName(mode), what, 100.0 * cpu / wall, 100.0 * busy / wall, counter.paints / wall);
  std::fflush(stdout);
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

// The reference: seven channels of a devsim NVR live in the 9-pane layout.
void liveSeven(int mode, int seconds) {
  const int channels = 7;
  oltest::fastSettings();
  const std::string pw = oltest::passwordFile("idle-bench-pass");
  oltest::Devsim sim;
  if (!sim.start({"--device", "id=NVR1,type=nvr,channels=7,main=640x360,sub=352x288,fps=15,password-file=" + pw})) {
    std::printf("mode %d: devsim did not start\n", mode);
    return;
  }
  DeviceRegistry registry;
  VideoManagement vm;
  DeviceHost::instance().setRegistry(&registry);
  LivePane::setServices(&vm, nullptr);
  DevInfoPtr nvr = makeDevInfo();
  nvr->type = DEV_KIND_LOCAL_NVR;
  fitText(nvr->key, ("127.0.0.1:" + std::to_string(sim.port("NVR1"))).c_str());
  fitText(nvr->devId, "NVR1");
  fitText(nvr->user, "admin");
  fitText(nvr->password, "idle-bench-pass");
  nvr->devPort = sim.port("NVR1");
  nvr->channelCount = channels;
  nvr->devChannelStates = std::string(static_cast<size_t>(channels), '1');
  std::vector<ORV_DEV_INFO*> chans;
  if (registry.addDevInfo(fieldText(nvr->key), nvr) == 0 && vm.login(nvr.get()) == 0 &&
      waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 10000)) {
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
  }
  if (static_cast<int>(chans.size()) == channels) {
    applyRenderMode(mode);
    auto s = std::make_shared<BenchServices>();
    s->reg = &registry;
    QWidget page;
    page.resize(1600, 900);
    auto* grid = new MainviewVideoWidget(&page, s, mode == 1);
    grid->setGeometry(0, 0, 1600, 900);
    page.show();
    grid->setSplitScreen(9, false);
    for (ORV_DEV_INFO* ch : chans) grid->startPreview(ch);
    const bool all = bench::runEventLoopUntil([&] { return grid->getRenderingPaneCount() == channels; }, 30000);
    measure(mode, all ? "live view, 7 streams playing (reference)" : "live view, 7 streams (NOT all playing)", &page,
            seconds);
    grid->stopAllPreview(QString(), 1);
    bench::runEventLoopFor(300);
  } else {
    std::printf("mode %d: devsim NVR did not log in\n", mode);
  }
  vm.logout(nvr.get());
  LivePane::setServices(nullptr, nullptr);
  DeviceHost::instance().setRegistry(nullptr);
  sim.stop();
}

void idlePages(int mode, int seconds) {
  applyRenderMode(mode);
  {
    RecordWnd wnd;
    wnd.resize(1600, 900);
    wnd.show();
    measure(mode, "Device Video Playback, idle", &wnd, seconds);
  }
  {
    LocalVideoReplayWnd wnd;
    wnd.resize(1600, 900);
    wnd.show();
    measure(mode, "Local Video Playback, idle", &wnd, seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::TimedApp app(argc, argv);
  QTemporaryDir home;
  g_appDirPath = home.path();
  int mode = -1;
  int seconds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mode" && i + 1 < argc)
      mode = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: idle_pages_bench [--mode 0|1|2] [--seconds N]\n");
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
  const std::vector<int> modes = mode < 0 ? std::vector<int>{0, 1, 2} : std::vector<int>{mode};
  // The idle rows first: what a live run leaves running while it winds down
  // is not counted against an idle page.
  for (int m : modes) idlePages(m, seconds);
  for (int m : modes) liveSeven(m, seconds);
  g->shutdown();
  OrvalinkImpl::getInstance()->uninit();
  OL_Cleanup();
  return 0;
}
