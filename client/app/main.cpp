#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "os/data_root.h"

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Kalmora %s\n", KALMORA_VERSION);
      return 0;
    }
  }
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Ondrix");
  QApplication::setApplicationName("Kalmora");
  std::printf("Kalmora %s, data root %s\n", KALMORA_VERSION, os::dataRoot().c_str());
  // Until the main window exists the program starts and leaves its event loop at once.
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
