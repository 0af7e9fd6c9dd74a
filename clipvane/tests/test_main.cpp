// Test main: a QApplication first (widgets and queued signals need it), with
// the data root in a fresh temporary folder of this process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app_paths.h"

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(clipvane);
  QTemporaryDir home;
  qputenv("KALMORA_HOME", home.path().toUtf8());
  clipvane::setAppFolder(home.path());
  // Test discovery runs without the test's environment: never need a display for it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
