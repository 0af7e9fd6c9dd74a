// Start step main_window: what a main window needs in a test program.
//  - the client's resources (skins, pictures);
//  - no ping of device or cloud hosts: every address answers "unreachable";
//  - no quit request carried from one case to the next: a main window that
//    closes asks the event loop to end; with no loop running the request
//    stays, and every later dialog's exec() in this process returns at once
//    (a dialog of the next case closes before its work is done). Each case
//    starts after a loop was run and ended here.
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "function/kalmora_client_function.h"
#include "resources/client_resources.h"
#include "testenv/test_main.h"

namespace {

class NoPendingQuit : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
};

const testenv::StartStep kMainWindow(
    testenv::StartPhase::AfterApplication,
    [](int&, char**) {
      initClientResources();
      KalmoraClientFunction::setPinger([](const QString&, int) { return false; });
      ::testing::UnitTest::GetInstance()->listeners().Append(new NoPendingQuit);
    },
    -1);  // before the configuration, as the client's start does

}  // namespace
