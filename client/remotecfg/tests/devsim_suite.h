#pragma once
// The fixture every remote configuration suite against devsim shares: one
// devsim for the suite with the suite's own devices and password file, the
// dialog's pages as the program registers them, the configuration cache
// emptied, and the suite's logins ended after each case. Needs the main
// window's test fixture (hub_fixture.h, client/mainwindow/tests).
//
// A suite derives as `class X : public rcwalk::DevsimSuite<X>` and says,
// publicly:
//   static constexpr const char* kPassword = "pw-...";  // also the file's name
//   static std::vector<std::string> devsimArgs(const std::string& pwFile);
// and, where it differs from the default:
//   static constexpr bool kSkinDir = true;          // the program's skin for every case
//   static constexpr bool kClearFactories = false;  // keep the page factories after a case
// Extra per-case steps go in the suite's own SetUp/TearDown around these.
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "core/globals.h"
#include "suite_devsim.h"   // platform/orvalink/tests
#include "hub_fixture.h"     // client/mainwindow/tests
#include "orvalink/orvalink.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_config_setting.h"

namespace rcwalk {

template <class Suite>
class DevsimSuite : public HubTest {
 public:
  static constexpr bool kSkinDir = false;
  static constexpr bool kClearFactories = true;

 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(sim.start(Suite::kPassword, &Suite::devsimArgs)); }
  static void TearDownTestSuite() { sim.stop(); }
  void SetUp() override {
    HubTest::SetUp();
    MainWindow::registerBuiltInPages();
    RemoteCfgData::getInstance()->clear();
    appDir = g_appDirPath;
    if (Suite::kSkinDir) g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);  // the program's skin
  }
  void TearDown() override {
    g_appDirPath = appDir;
    for (int h : handles)
      if (h > 0) OL_Loc_Logout(h);
    if (Suite::kClearFactories) RemoteConfigSetting::clearPageFactories();
    HubTest::TearDown();
  }

  static inline oltest::SuiteDevsim sim;
  std::vector<int> handles;
  QString appDir;
};

}  // namespace rcwalk
