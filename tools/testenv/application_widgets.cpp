// APP widgets: a QApplication, drawing offscreen unless QT_QPA_PLATFORM names
// a platform (the programs under Xvfb are registered with xcb; ctest lists the
// cases without the test's environment, where no display need be there).
#include <QApplication>

#include "testenv/test_main.h"
#include "testenv/wait_until.h"

namespace testenv {

int runWithApplication(int& argc, char** argv, int (*body)(int&, char**)) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setEventPump(&pumpQtEvents);
  const int result = body(argc, argv);
  setEventPump(nullptr);
  return result;
}

}  // namespace testenv
