#pragma once
// Runs the engine's event loop on a thread of its own for socket tests, and
// runs functions on it.
#include <functional>
#include <thread>

namespace zelrtc_test {

class LoopThread {
 public:
  LoopThread();
  ~LoopThread();
  // Runs f on the loop thread and waits for it (false on time-out).
  bool Run(std::function<void()> f, int timeoutMs = 5000);

 private:
  std::thread thread_;
};

// Polls pred every millisecond until it holds or the deadline passes.
bool WaitFor(std::function<bool()> pred, int timeoutMs = 5000);

}  // namespace zelrtc_test
