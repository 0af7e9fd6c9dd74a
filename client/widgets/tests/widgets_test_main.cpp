// Test entry for the widget tests: a QApplication first, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/globals.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // CTest lists the cases without the test environment: stay off any display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Skin files are placed beside the programs by the build.
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  return RUN_ALL_TESTS();
}
