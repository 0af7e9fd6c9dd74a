// The NVR configuration test programs' main: a QApplication (offscreen), a
// throw-away data root with its configuration and database, then GoogleTest.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/client_config.h"
#include "core/globals.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  ::setenv("KALMORA_HOME", home.path().toUtf8().constData(), 1);
  ::setenv("KALMORA_LOCK_DIR", home.path().toUtf8().constData(), 1);
  ::setenv("OSTRADB_PWHASH_LIMITS", "min", 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  g_appDirPath = home.path();
  initClientConfig(home.path().toStdString());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
