// The anchor of mainwindow_startup_bench: a bare Qt program of its own (Qt
// Widgets only, none of the client's libraries), started as a process the way
// the client is. It shows one 1280 x 800 window and prints, at its first
// paint, "exec_to_main first_paint_from_main" in ms, then ends.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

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

struct Window : QWidget {
  QElapsedTimer* clock = nullptr;
  double execToMain = 0;
  void paintEvent(QPaintEvent*) override {
    std::printf("%.1f %.1f\n", execToMain, clock->nsecsElapsed() / 1e6);
    std::fflush(stdout);
    ::_exit(0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double execToMain = sinceExecMs();
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  Window w;
  w.clock = &clock;
  w.execToMain = execToMain;
  w.resize(1280, 800);
  w.show();
  return app.exec();
}
