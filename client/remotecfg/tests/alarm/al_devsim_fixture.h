#pragma once
// The fixture of the alarm pages' devsim cases: one devsim camera with the
// alarm capabilities (gpio input and output, the 22 x 18 block grid) for the
// suite, its alarm configuration put back to devsim's seed before each case,
// the dialog opened as the device list opens it, a page selected as the user
// selects it, and devsim's stored answer 800 read over the control port.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "dialog_support.h"
#include "hub_fixture.h"  // client/mainwindow/tests
#include "dialog_walk.h"
#include "devsim_suite.h"
#include "remotecfg/remote_cfg_data.h"

namespace alt {

using namespace rct;

class AlarmDevsimFixture : public rcwalk::DevsimSuite<AlarmDevsimFixture> {
 public:
  static constexpr const char* kPassword = "pw-al";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device", "id=CAMAL,type=camera,remote-config=1,caps=gpio_output/MOTION_DETECT_22X18_BLOCK_ADD,"
                        "main=320x180,sub=256x144,password-file=" + pwFile};
  }

 protected:
  static void SetUpTestSuite() {
    DevsimSuite::SetUpTestSuite();
    if (::testing::Test::HasFatalFailure()) return;
    seed = new std::string(alarmConfig());
    ASSERT_FALSE(seed->empty());
  }
  static void TearDownTestSuite() {
    delete seed;
    seed = nullptr;
    DevsimSuite::TearDownTestSuite();
  }
  void SetUp() override {
    DevsimSuite::SetUp();
    // Every case starts from devsim's seed, whatever an earlier case saved.
    ASSERT_NE(sim->control("set-param CAMAL 800 " + *seed).find("\"ok\":true"), std::string::npos);
  }
  DevInfoPtr camera() {
    const int h = rcwalk::loginCamera(*sim, "CAMAL", "pw-al");
    handles.push_back(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMAL")), DEV_KIND_LOCAL, h);
  }
  // Opens the dialog as the device list does and runs step on it every 20 ms
  // until it returns true (the dialog is then closed) or 15 s pass.
  bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step) {
    return rcwalk::openAndRun(dev, step, 15000);
  }

  static bool selectOnce(RemoteConfigSetting* dlg, int id, bool* selected) {
    return rcwalk::selectOnce(dlg, id, selected);
  }

  // devsim's stored answer 800, its JSON string escapes undone.
  static std::string stored800() {
    const std::string s = sim->control("param CAMAL 800");
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '\\' || i + 1 == s.size()) {
        out += s[i];
        continue;
      }
      const char c = s[++i];
      out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
  }
  // The AlarmConfig document devsim stores now.
  static std::string alarmConfig() {
    const std::string s = stored800();
    const size_t a = s.find("<AlarmConfig"), b = s.rfind("</AlarmConfig>");
    return a == std::string::npos || b == std::string::npos ? std::string() : s.substr(a, b + 14 - a);
  }
  static void saveShot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name);
  }

  inline static std::string* seed = nullptr;
};

}  // namespace alt
