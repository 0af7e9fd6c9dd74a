// The pages, the login dialog and the remote configuration dialog that this
// program is built with. Each page registers its factory here when its area
// is part of the build (and its library is linked into client_mainwindow);
// a page id without a factory has no tile and no steps that need it.
//
// Built in today: the live view page and the login dialog (with the lock
// screen and the local password change of the main menu); no remote
// configuration dialog.
#include <QPointer>

#include "devicelist/mainview_device_list.h"
#include "devicemanage/count_down_dlg.h"
#include "devicemanage/device_management.h"
#include "liveview/main_view.h"
#include "login/lock_screen_widget.h"
#include "login/login_widget.h"
#include "login/password_modify_dlg.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "playback/playback_pages.h"
#include "playback/record_wnd.h"
#include "recording/record_schedule.h"
#include "settings/sys_basic_config.h"
#include "settings/system_config.h"
#include "widgets/tool_page.h"

void MainWindow::registerBuiltInPages() {
  installMainviewDeviceList();
  // A live view page installed before the window (a test's) is kept.
  if (!hasPageFactory(PAGE_MAIN_VIEW))
    registerPageFactory(PAGE_MAIN_VIEW, [](MainWindow* window) -> QWidget* { return new MainView(window, window); });
  if (!hasPageFactory(PAGE_LOCAL_PLAYBACK))
    registerPageFactory(PAGE_LOCAL_PLAYBACK, [](MainWindow* window) -> QWidget* { return new CLocalVideoPlayback(window); });
  if (!hasPageFactory(PAGE_DEVICE_PLAYBACK))
    registerPageFactory(PAGE_DEVICE_PLAYBACK, [](MainWindow* window) -> QWidget* { return new CDeviceVideoPlayback(window); });
  if (!hasPageFactory(PAGE_SYS_SETTING))
    registerPageFactory(PAGE_SYS_SETTING, [](MainWindow* window) -> QWidget* {
      // A save of the basic settings restarts a running patrol of the live view.
      QPointer<MainWindow> w(window);
      CSysBasicConfig::setPatrolRestarter([w]() {
        LiveViewPageIf* lv = w ? w->liveView() : nullptr;
        if (lv && lv->isPatrolling()) {
          lv->togglePatrol();
          lv->togglePatrol();
        }
      });
      return new CSystemConfig(window);
    });
  if (!hasPageFactory(PAGE_RECORD_SCHEDULE))
    registerPageFactory(PAGE_RECORD_SCHEDULE, [](MainWindow* window) -> QWidget* { return new RecordSchedule(window); });
  if (!hasPageFactory(PAGE_DEVICE_MANAGE))
    registerPageFactory(PAGE_DEVICE_MANAGE, [](MainWindow* window) -> QWidget* { return new CDeviceManagement(window); });
  // The automatic LAN add waits on the search's count-down dialog (a test's wait is kept).
  if (!mw::factories().searchWait)
    setSearchWait([](QWidget* parent) {
      CCountDownDlg dlg(parent);
      return dlg.exec() == QDialog::Accepted;
    });
  setLoginDialogFactory([]() -> std::unique_ptr<LoginDialogIf> { return std::make_unique<LoginWidget>(nullptr); });
}

bool MainWindow::lockScreenAvailable() { return LockScreenWidget::canUnlock(); }

void MainWindow::onActLockScreen() {
  LockScreenWidget lock(this);
  lock.exec();
}

void MainWindow::onActModifyPassword() {
  PasswordModifyDlg dlg(this);
  dlg.exec();
}
