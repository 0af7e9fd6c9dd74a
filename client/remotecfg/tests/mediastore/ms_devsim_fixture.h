#pragma once
// The fixture of the media and storage pages' devsim cases: one devsim
// camera with the audio, light board and IoT light capabilities for the
// suite, the dialog opened as the device list opens it, a page selected as
// the user selects it, message boxes answered, and devsim's stored answers
// read over the control port.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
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

using namespace rct;

namespace mst {

class MediaStoreDevsim : public rcwalk::DevsimSuite<MediaStoreDevsim> {
 public:
  static constexpr const char* kPassword = "pw-ms";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device", "id=CAMMS,type=camera,remote-config=1,audio=1,"
                                        "caps=audio_support/AudioCfg_V1/LightBoard_DoublePWM_IPC/"
                                        "LightBoard_LightCtrl_IPC/iot_light_control,"
                                        "main=320x180,sub=256x144,password-file=" + pwFile};
  }
  static constexpr bool kSkinDir = true;

 protected:
  DevInfoPtr camera() {
    const int h = rcwalk::loginCamera(*sim, "CAMMS", "pw-ms");
    handles.push_back(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMMS")), DEV_KIND_LOCAL, h);
  }
  // Opens the dialog as the device list does and runs step on it every 20 ms
  // until it returns true (the dialog is then closed) or 15 s pass.
  bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step) {
    return rcwalk::openAndRun(dev, step, 15000);
  }

  static bool selectOnce(RemoteConfigSetting* dlg, int id, bool* selected) {
    return rcwalk::selectOnce(dlg, id, selected);
  }

  // The message box a click shows ("title|text").
  static QString clickShows(QAbstractButton* b) {
    QString shown;
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->windowTitle() + "|" + box->text();
        box->accept();
      }
    });
    t.start();
    const int before = rcwalk::outcomes().size();
    b->click();
    // A save's outcome comes with the camera's answer to it.
    RemoteCfg_Widget* page = nullptr;
    for (QWidget* w = b; w && !page; w = w->parentWidget()) page = qobject_cast<RemoteCfg_Widget*>(w);
    QElapsedTimer wait;
    wait.start();
    while (page && page->saving() && wait.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (shown.isEmpty() && rcwalk::outcomes().size() > before) shown = rcwalk::outcomes().last();
    return shown;
  }
  // The camera's stored answer to code once it contains every part.
  static std::string storedWith(int code, std::initializer_list<const char*> parts) {
    std::string stored;
    waitUntil([&] {
      stored = sim->control("param CAMMS " + std::to_string(code));
      for (const char* p : parts)
        if (stored.find(p) == std::string::npos) return false;
      return true;
    }, 5000);
    return stored;
  }
  static void saveShot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name);
  }

};

}  // namespace mst
