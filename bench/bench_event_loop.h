#pragma once
// Event-loop helpers shared by the Qt benchmarks.
//
// A benchmark must wait the way the program waits: in an event loop that
// sleeps until a timer, a socket or a posted event is due. A loop of
// processEvents(flags, ms) returns as soon as the queue is empty and spins,
// so every CPU figure taken around it would include one busy core.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace bench {

// Runs the event loop for ms milliseconds.
inline void runEventLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until cond() holds (tested every pollMs) or ms have
// passed; returns cond().
template <class Cond>
bool runEventLoopUntil(Cond cond, int ms, int pollMs = 5) {
  if (cond()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (cond()) loop.quit();
  });
  poll.start(pollMs);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return cond();
}

}  // namespace bench
