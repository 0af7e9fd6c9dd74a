#pragma once
// Polls a condition with a deadline, letting the event loop run meanwhile.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class Pred>
bool waitUntil(Pred pred, int timeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}
