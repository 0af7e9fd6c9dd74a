// Start-up to the first live picture after an automatic login. The data root
// holds one devsim camera that was playing in pane 1 when the client last
// closed. Each run is a process of its own that starts as main() does
// (configuration, render mode, application, the start values in the ini,
// resources, translators, the window and its version check, which fails at
// once against a closed port);
// the local account logs in without a dialog, as an automatic login does.
// It reports, from the entry of main (and from the exec of the process):
// logged in, the devices' login pass, the live view restore, and the first
// picture the pane rendered; and, in turns with it (which of the two runs
// first alternates), the anchor: mainwindow_startup_bare, a bare Qt program
// of its own beside this one (Qt Widgets only), to its first paint, and the
// ratio of each turn; the median and the range of those ratios.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" mainwindow_startup_bench [--runs N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_start.h"
#include "app/client_config.h"
#include "app/gl_share_start.h"
#include "core/dev_info_row.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "devsim_process.h"
#include "function/data_acquision_ctrl.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "mainwindow/main_window.h"
#include "mainwindow/translators.h"
#include "os/data_root.h"
#include "ostradb/cms_db.h"
#include "resources/client_resources.h"

namespace {

const char* kPassword = "bench-pass";

// Milliseconds since the process was started (exec), from /proc.
double sinceExecMs() {
  std::ifstream f("/proc/self/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < s.size()) {
    const size_t next = s.find(' ', at);
    fields.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  if (fields.size() < 20) return -1;
  const double startTicks = std::atof(fields[19].c_str());  // field 22: start time in ticks after boot
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (now.tv_sec + now.tv_nsec / 1e9) * 1000.0 - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

// The camera's row under the local account, playing in pane 1 (main stream).
int prepare(int port) {
  const std::string root = os::dataRoot();
  g_appDir = QString::fromStdString(root);
  initClientConfig(root);
  ORV_DEV_INFO d;
  DeviceRegistry::initDevInfo(&d);
  d.type = DEV_KIND_LOCAL;
  const QByteArray key = "127.0.0.1:" + QByteArray::number(port);
  fitText(d.key, key);
  fitText(d.devId, key);
  fitText(d.devName, QByteArray("Bench camera"));
  fitText(d.user, QByteArray("admin"));
  fitText(d.password, QByteArray(kPassword));
  fitText(d.groupName, ClientConfig::getInstance()->getDefaultGroupName());
  d.devPort = port;
  d.playStatus = (2 << 16) | 0;
  DbDevInfo row{};
  devInfoToRow(d, &row);
  const int rc = cms_db_saveDevices("admin", &row, 1, 0);
  cms_db_uninit();
  return rc == 0 ? 0 : 1;
}

// One start: prints "exec_to_main login pass restore picture" in ms.
int child(int argc, char** argv) {
  const double execToMain = sinceExecMs();
  QElapsedTimer t;
  t.start();
  const std::string root = os::dataRoot();
  g_appDir = QString::fromStdString(root);
  initClientConfig(root);
  const RenderModeChoice render = applyRenderModeFromConfig();
  QApplication app(argc, argv);
  (void)render;  // no share context, as main() makes none
  DataAcquisionCtrl::getInstance()->recordStart();  // the start values, as main() writes them
  initClientResources();
  installTranslators(0);
  MainWindow window;
  MainWindow::setLoginDialogFactory(nullptr);  // the local account logs in without a dialog
  window.startVersionCheck();
  double login = -1, pass = -1, restore = -1;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const double now = t.nsecsElapsed() / 1e6;
    if (login < 0 && window.loggedIn()) login = now;
    if (pass < 0 && login >= 0 && window.loginTimerId() == 0) pass = now;
    if (restore < 0 && window.liveViewRestored()) restore = now;
    auto* lv = dynamic_cast<MainView*>(window.page(PAGE_MAIN_VIEW));
    GridPane* p = lv && lv->m_videoWidget ? lv->m_videoWidget->pane(0) : nullptr;
    if (p && p->isRenderingFrames()) {
      std::printf("%.1f %.1f %.1f %.1f %.1f\n", execToMain, login, pass, restore, now);
      std::fflush(stdout);
      ::_exit(0);  // the figure is taken; the shutdown is not part of it
    }
    if (now > 30000) {
      std::printf("timeout %.1f %.1f %.1f\n", login, pass, restore);
      std::fflush(stdout);
      ::_exit(2);
    }
  });
  poll.start();
  return app.exec();
}

struct Stats {
  std::vector<double> v;
  void add(double x) { v.push_back(x); }
  void print(const char* name) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    std::printf("  %-28s", name);
    for (double x : v) std::printf(" %8.1f", x);
    std::printf("   min %.1f / median %.1f / max %.1f ms\n", s.front(), s[s.size() / 2], s.back());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--child") return child(argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "--prepare") return prepare(std::atoi(argv[2]));
  int runs = 3;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));

  QCoreApplication app(argc, argv);
  QTemporaryDir home;
  const std::string pw = oltest::passwordFile(kPassword);
  oltest::Devsim sim;
  if (!sim.start({"--device", "id=BENCHCAM,password-file=" + pw})) {
    std::fprintf(stderr, "devsim did not start\n");
    return 1;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KALMORA_HOME", home.path());
  env.insert("KALMORA_LOCK_DIR", home.path());
  env.insert("KALMORA_CLOUD_URL", "http://127.0.0.1:1");
  env.insert("KALMORA_ANALYTICS_URL", "http://127.0.0.1:1");
  const QString bareProgram = QCoreApplication::applicationDirPath() + "/mainwindow_startup_bare";
  auto run = [&](const QStringList& args, QString* out, const QString& program = QString()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program, args);
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitCode();
  };
  if (run({"--prepare", QString::number(sim.port("BENCHCAM"))}, nullptr) != 0) {
    std::fprintf(stderr, "the data root could not be prepared\n");
    return 1;
  }
  double load[3] = {};
  getloadavg(load, 3);
  std::printf("start-up to the first live picture after an automatic login (%d runs, load %.2f %.2f %.2f, %ld cores)\n",
              runs, load[0], load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
  Stats exec, login, pass, restore, picture, total, bareMain, barePaint, bareTotal, ratio;
  for (int i = 0; i < runs; ++i) {
    QString line;
    // The anchor and the client in turns, so that both see the same load;
    // which of them runs first alternates.
    auto runBare = [&] {
      if (run({}, &line, bareProgram) != 0) {
        std::printf("  bare window run %d failed: %s\n", i + 1, qPrintable(line));
        return false;
      }
      const QStringList b = line.split(' ');
      if (b.size() != 2) return false;
      bareMain.add(b[0].toDouble());
      barePaint.add(b[1].toDouble());
      bareTotal.add(b[0].toDouble() + b[1].toDouble());
      return true;
    };
    auto runClient = [&] {
      if (run({"--child"}, &line) != 0) {
        std::printf("  run %d failed: %s\n", i + 1, qPrintable(line));
        return false;
      }
      const QStringList f = line.split(' ');
      if (f.size() != 5) return false;
      exec.add(f[0].toDouble());
      login.add(f[1].toDouble());
      pass.add(f[2].toDouble());
      restore.add(f[3].toDouble());
      picture.add(f[4].toDouble());
      total.add(f[0].toDouble() + f[4].toDouble());
      return true;
    };
    const bool ok = i % 2 == 0 ? runBare() && runClient() : runClient() && runBare();
    if (!ok) return 1;
    ratio.v.push_back(bareTotal.v.back() > 0 ? total.v.back() / bareTotal.v.back() : 0.0);
  }
  std::printf("  ms from the entry of main, by run:\n");
  login.print("logged in");
  pass.print("devices' login pass");
  restore.print("live view restored");
  picture.print("first picture");
  exec.print("exec to main");
  total.print("exec to first picture");
  std::printf("  anchor, mainwindow_startup_bare (a bare Qt program) in the same turns:\n");
  bareMain.print("exec to main");
  barePaint.print("first paint from main");
  bareTotal.print("exec to first paint");
  {
    std::vector<double> r = ratio.v;
    std::sort(r.begin(), r.end());
    std::printf("  exec to first picture over the bare program's exec to first paint, each turn's own: median %.2fx "
                "(%.2f-%.2fx; goal: median <= 2.0x, every run <= 2.5x)\n",
                r[r.size() / 2], r.front(), r.back());
  }
  auto over = [](const Stats& s, double limit) {
    return static_cast<int>(std::count_if(s.v.begin(), s.v.end(), [limit](double x) { return x > limit; }));
  };
  std::printf("  runs over 600 ms: %d of %d from the entry of main, %d of %d from exec\n", over(picture, 600), runs,
              over(total, 600), runs);
  std::printf("  goal: first picture under 600 ms from the start\n");
  return 0;
}
