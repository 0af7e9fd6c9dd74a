#pragma once
// A clock for the idle monitor whose time moves only when the test says so
// (MouseMonitor::setClock): its timers fire, in the order they fall due, when
// advance() passes them.
#include <algorithm>
#include <memory>
#include <vector>

#include "liveview/mouse_monitor.h"

namespace clienttesting {

class MonitorTestClock : public MonitorClock {
 public:
  class Timer : public MonitorTimer {
   public:
    explicit Timer(MonitorTestClock* c) : clock(c) {}
    ~Timer() override {
      clock->timers.erase(std::remove(clock->timers.begin(), clock->timers.end(), this), clock->timers.end());
    }
    void setInterval(int ms) override { intervalMs = ms; }
    int interval() const override { return intervalMs; }
    void setSingleShot(bool s) override { single = s; }
    void start() override {
      active = true;
      due = clock->now + intervalMs;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    MonitorTestClock* clock;
    int intervalMs = 0;
    bool single = false;
    bool active = false;
    qint64 due = 0;
  };

  std::unique_ptr<MonitorTimer> makeTimer() override {
    auto t = std::make_unique<Timer>(this);
    timers.push_back(t.get());
    return t;
  }

  // Moves the time forward, firing every timer that falls due on the way.
  void advance(qint64 ms) {
    const qint64 end = now + ms;
    for (;;) {
      Timer* next = nullptr;
      for (Timer* t : timers)
        if (t->active && t->due <= end && (next == nullptr || t->due < next->due)) next = t;
      if (next == nullptr) break;
      now = next->due;
      if (next->single)
        next->active = false;
      else
        next->due = now + std::max(1, next->intervalMs);
      if (next->onTimeout) next->onTimeout();
    }
    now = end;
  }

  qint64 now = 0;
  std::vector<Timer*> timers;
};

}  // namespace clienttesting
