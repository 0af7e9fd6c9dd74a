#pragma once
// The one wait of the tests: polls a condition with a deadline, letting the
// event loop run meanwhile. It returns whether the condition came true, so a
// test states what it needs: ASSERT_TRUE(waitUntil(...)) or EXPECT_TRUE(...).
// (QtTest's QTRY_* macros only return from the function on failure, which a
// GoogleTest body does not see.)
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
