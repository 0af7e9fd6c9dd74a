#pragma once
// The GUI benchmarks' application object: it counts the GUI thread's busy time.
#include <QApplication>
#include <QEvent>

#include <chrono>
#include <cstdint>

namespace bench {

// A QApplication that counts the GUI thread's time inside event dispatch
// (the outermost notify of each event only).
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

}  // namespace bench
