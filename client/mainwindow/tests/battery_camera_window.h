#pragma once
// The main window with one battery camera of devsim reached by address: the
// camera found by the LAN search and logged in as the program does it, a
// message box the pages open read into told_ and closed (no case waits on
// one). id_ is the camera's ID (prefix and this process's number, so that
// copies of the program running at once each have their own).
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "devsim_process.h"
#include "orvalink/orvalink.h"
#include "pages_window.h"

class BatteryCameraWindow : public PagesWindow {
 protected:
  // keys: the camera's devsim keys besides its ID, type, battery and password.
  void startBatteryCamera(const std::string& prefix, const std::string& password, const std::string& keys) {
    ASSERT_NO_FATAL_FAILURE(useOwnDataRoot());
    id_ = prefix + std::to_string(::getpid() % 100000);
    const std::string pw = oltest::passwordFile(password);
    ASSERT_TRUE(sim_.start({"--device", "id=" + id_ + ",type=camera,battery=1," + keys + ",password-file=" + pw}));
    setDefaultDeviceCredentials("admin", password.c_str());
    OL_SetSetting("search.targets", ("127.0.0.1:" + std::to_string(sim_.searchPort)).c_str());
    OL_SetSetting("search.interval_ms", "100");
    OL_SetSetting("search.duration_ms", "600000");
    MainWindow::setSearchWait([](QWidget*) { return waitUntil([] { return OL_GetSearchCount() >= 1; }, 20000); });
    MainWindow::setAutoModifyIP(
        [](QWidget*, const QString&, const QList<MainWindow::SearchedAnswer>&, ORV_DEV_INFO*, int) {});
    boxCloser_.setInterval(20);
    QObject::connect(&boxCloser_, &QTimer::timeout, [this] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
          told_ << box->text();
          box->done(QMessageBox::Ok);
        }
    });
    boxCloser_.start();
  }
  void stopBatteryCamera() {
    boxCloser_.stop();
    PagesWindow::TearDown();
    OL_SetSetting("search.targets", "");
    setDefaultDeviceCredentials("admin", "907315");
    sim_.stop();
  }
  // The camera's record in the program's device list, once it is there.
  DevInfoPtr record() const {
    DeviceRegistry* reg = registry();
    if (!reg) return nullptr;
    DeviceRegistry::DevInfoPtrMap map;
    reg->getDevInfoPtrMap(&map, false);
    for (const DevInfoPtr& d : map)
      if (d && fieldText(d->devId).toStdString() == id_) return d;
    return nullptr;
  }
  std::string id_;
  oltest::Devsim sim_;
  QTimer boxCloser_;
  QStringList told_;
};
