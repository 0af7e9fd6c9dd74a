// The Qt pause of waitUntil: the waiting thread's events, then a short sleep.
#include <QCoreApplication>
#include <QThread>

#include "testenv/wait_until.h"

namespace testenv {

void pumpQtEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QThread::msleep(1);
}

}  // namespace testenv
