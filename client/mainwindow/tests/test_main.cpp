// The main window tests: an offscreen QApplication, a throw-away data root
// and no reachable cloud or analytics host.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/client_config.h"
#include "core/globals.h"
#include "function/kalmora_client_function.h"
#include "resources/client_resources.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  ::setenv("KALMORA_HOME", home.path().toUtf8().constData(), 1);
  ::setenv("KALMORA_LOCK_DIR", home.path().toUtf8().constData(), 1);
  ::setenv("KALMORA_CLOUD_URL", "http://127.0.0.1:1", 1);
  ::setenv("KALMORA_ANALYTICS_URL", "http://127.0.0.1:1", 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  initClientResources();
  g_appDirPath = home.path();
  initClientConfig(home.path().toStdString());
  KalmoraClientFunction::setPinger([](const QString&, int) { return false; });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
