#pragma once
// The factories and boxes registered with the main window (one set per process).
#include "mainwindow/main_window.h"

namespace mw {

struct Factories {
  MainWindow::PageFactory pages[MainWindow::kPageCount];
  std::function<void()> pageStarts[MainWindow::kPageCount];
  MainWindow::LoginFactory login;
  MainWindow::RemoteConfigFactory remoteConfig;
  MainWindow::InfoBox infoBox;
  MainWindow::InvalidLoginBox invalidLoginBox;
  MainWindow::SearchWait searchWait;
  MainWindow::ListChoice listChoice;
  MainWindow::AutoModifyIP autoModifyIP;
  MainWindow::YesNoBox yesNoBox;
  MainWindow::NameSyncHooks nameSync;
  MainWindow::AboutBox aboutBox;
  MainWindow::UpgradePrompt upgradePrompt;
};
Factories& factories();

}  // namespace mw
