// The main window tests: an offscreen QApplication, a throw-away data root
// and no reachable cloud or analytics host.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/client_config.h"
#include "core/globals.h"
#include "function/kalmora_client_function.h"
#include "resources/client_resources.h"

namespace {

// A main window that closes asks the event loop to end; with no loop running
// the request stays, and every later dialog's exec() in this process returns
// at once (a dialog of the next case closes before its work is done). Each
// case starts without such a request: a loop is run and ended here.
class NoPendingQuit : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
};

}  // namespace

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
  ::testing::UnitTest::GetInstance()->listeners().Append(new NoPendingQuit);
  return RUN_ALL_TESTS();
}
