// APP core: a QCoreApplication, so that timers, queued signals and the
// translation functions have an application object; the waits run its event
// loop.
#include <QCoreApplication>

#include "testenv/test_main.h"
#include "testenv/wait_until.h"

namespace testenv {

int runWithApplication(int& argc, char** argv, int (*body)(int&, char**)) {
  QCoreApplication app(argc, argv);
  setEventPump(&pumpQtEvents);
  const int result = body(argc, argv);
  setEventPump(nullptr);
  return result;
}

}  // namespace testenv
