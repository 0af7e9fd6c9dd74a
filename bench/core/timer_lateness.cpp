// Lateness of 50 timers served by the timer thread: each timer re-arms itself
// from its handler (repeat value 0 keeps it armed), intervals from 10 to 59 ms.
// Prints p50, p99 and the maximum of (wall-clock time of the firing minus the
// due time); target p99 under 3 ms.
#include "core/module_signal_ctrl.h"
#include "core/ttimer.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  using Clock = std::chrono::steady_clock;
  std::mutex m;
  std::vector<double> lateMs;
  std::vector<std::unique_ptr<TTimer>> timers;
  std::vector<Clock::time_point> due(50);
  for (int i = 0; i < 50; ++i) {
    const int interval = 10 + i;
    timers.emplace_back(new TTimer(interval));
    TTimer* t = timers.back().get();
    t->setRepeat(0);
    QObject::connect(t, &TTimer::signalTimeout, t, [&, i, interval](int) {
      const auto now = Clock::now();
      std::lock_guard<std::mutex> lock(m);
      lateMs.push_back(std::chrono::duration<double, std::milli>(now - due[i]).count());
      due[i] = now + std::chrono::milliseconds(interval);
    }, Qt::DirectConnection);
    due[i] = Clock::now() + std::chrono::milliseconds(interval);
    t->start();
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  for (auto& t : timers) t->stop();
  std::vector<double> v;
  {
    std::lock_guard<std::mutex> lock(m);
    v = lateMs;
  }
  std::sort(v.begin(), v.end());
  if (v.empty()) {
    std::printf("no timer fired\n");
    return 1;
  }
  auto pct = [&](double p) { return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))]; };
  std::printf("timer lateness over %zu firings of 50 timers in %d s: p50 %.3f ms, p99 %.3f ms, max %.3f ms "
              "(target p99 < 3 ms)\n",
              v.size(), seconds, pct(0.50), pct(0.99), v.back());
  emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString());
  TTimerManager::getInstance().slotCloseApp();
  return 0;
}
