#pragma once
// A main window with the program's own pages (the real live view page, its
// device tree and grid), logged in as the program logs in without its
// dialog, for the cases that drive it against devsim or cloudsim.
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "device/playback/global.h"
#include "devicelist/mainview_device_list.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "testenv/wait_until.h"

// The program's own pages, and no box that waits for an answer: a question
// is answered no, a message is noted in boxes (when given).
inline void useBuiltInPagesWithoutBoxes(QStringList* boxes) {
  MainWindow::clearFactories();
  MainWindow::setBuiltInPagesEnabled(true);
  MainWindow::setYesNoBox([](QWidget*, const QString&) { return false; });
  MainWindow::setInfoBox([boxes](QWidget*, const QString&, const QString& text) {
    if (boxes) *boxes << text;
  });
}

// A main window with the program's own pages, logged in as the program logs
// in without its dialog; the window and the client core go with the test.
class PagesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    useBuiltInPagesWithoutBoxes(&boxes);
    // The playback pages' trees list the process's device list: a case of
    // the same program that ran before may have left its devices in it.
    forgetDevices();
  }
  void TearDown() override {
    closeWindow();
    delete g_clientFunction;
    g_clientFunction = nullptr;
    MainWindow::clearFactories();
    g_isLocalLogin = g_isCloudLogin = false;
    forgetDevices();
    if (ownDataRoot_) {
      g_appDirPath = oldHome_;
      initClientConfig(oldHome_.toStdString());
    }
  }
  static void forgetDevices() {
    Global::getInstance()->removeAllDevices(true);
    Global::getInstance()->removeAllDevices(false);
  }
  // restoreDeadlineMs: how long the live view's restore waits for the
  // devices' login answers.
  void openWindow(int restoreDeadlineMs = MainWindow::kRestoreDeadlineMs) {
    w_ = std::make_unique<MainWindow>();
    MainWindow::setLoginDialogFactory(nullptr);
    w_->setRestoreDeadlineMs(restoreDeadlineMs);
    w_->runLoginSequence();
  }
  void closeWindow() {
    w_.reset();
    delete g_clientFunction;
    g_clientFunction = nullptr;
  }
  MainviewDeviceList* deviceList() const {
    QWidget* live = w_ ? w_->existingPage(PAGE_MAIN_VIEW) : nullptr;
    return live ? live->findChild<MainviewDeviceList*>() : nullptr;
  }
  // The user clicks the page's tile; the page once it shows.
  QWidget* openPage(int id) {
    QTest::mouseClick(w_->pageTile(id), Qt::LeftButton);
    waitUntil([&] { return w_->currentPage() == id && w_->existingPage(id); }, 10000);
    return w_->existingPage(id);
  }
  DeviceRegistry* registry() const { return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr; }
  // A data root of the case's own (the first start finds no device), put
  // back as it was by the case's end; no cloud account logs in by itself.
  void useOwnDataRoot() {
    ASSERT_TRUE(home_.isValid());
    oldHome_ = g_appDirPath;
    g_appDirPath = home_.path();
    // (Its result says that no stored configuration was there.)
    initClientConfig(home_.path().toStdString());
    qunsetenv("KALMORA_CLOUD_LOGIN_USER");
    ownDataRoot_ = true;
  }

  std::unique_ptr<MainWindow> w_;
  QStringList boxes;
  QTemporaryDir home_;
  QString oldHome_;
  bool ownDataRoot_ = false;
};

