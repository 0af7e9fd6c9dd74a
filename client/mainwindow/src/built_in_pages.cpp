// The pages, the login dialog and the remote configuration dialog that this
// program is built with. Each page registers its factory here when its area
// is part of the build (and its library is linked into client_mainwindow);
// a page id without a factory has no tile and no steps that need it.
//
// Built in today: the live view page and the login dialog (with the lock
// screen and the local password change of the main menu); no remote
// configuration dialog.
#include <QPointer>

#include <memory>

#include "core/globals.h"
#include "devicelist/mainview_device_list.h"
#include "devicemanage/count_down_dlg.h"
#include "devicemanage/device_management.h"
#include "liveview/main_view.h"
#include "liveview/main_view_console_form.h"
#include "login/lock_screen_widget.h"
#include "login/login_widget.h"
#include "login/password_modify_dlg.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "playback/playback_pages.h"
#include "devname/dev_name_management.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "liveview/grid_services.h"
#include "liveview/patrol_config_dlg.h"
#include "upgrade/about_widget.h"
#include "upgrade/purchase_guidance_dlg.h"
#include "upgrade/upgrade_dlg.h"
#include "playback/batch_path_dlg.h"
#include "playback/record_wnd.h"
#include "recording/record_add_devices_dlg.h"
#include "recording/record_schedule.h"
#include "nvrconfig/nvr_config.h"
#include "remotecfg/remote_config_setting.h"
#include "remotecfg/remote_cfg_store_answers.h"
#include "remotecfg/al_pages.h"
#include "remotecfg/an_pages.h"
#include "remotecfg/md_pages.h"
#include "remotecfg/nw_pages.h"
#include "remotecfg/st_pages.h"
#include "remotecfg/sy_pages.h"
#include "settings/sys_basic_config.h"
#include "settings/system_config.h"
#include "widgets/tool_page.h"

void MainWindow::registerBuiltInPages() {
  installMainviewDeviceList();
  // The NVR configuration window's pages (the grid creates the window).
  registerNvrConfigPages();
  // A live view page installed before the window (a test's) is kept.
  if (!hasPageFactory(PAGE_MAIN_VIEW))
    registerPageFactory(PAGE_MAIN_VIEW, [](MainWindow* window) -> QWidget* {
      auto* page = new MainView(window, window);
      QPointer<MainWindow> w(window);
      page->setNameSyncSource([w] { return w && w->devNameSyncOsd(); });
      return page;
    });
  // The playback pages come after the first live picture; the playback
  // module's device table takes the devices' events from the login on (its
  // tasks drop what is posted before they run), as when the pages came with
  // the login.
  if (!hasPageFactory(PAGE_LOCAL_PLAYBACK)) {
    registerPageFactory(PAGE_LOCAL_PLAYBACK, [](MainWindow* window) -> QWidget* { return new CLocalVideoPlayback(window); });
    registerPageStart(PAGE_LOCAL_PLAYBACK, [] { Global::getInstance()->init(); });
  }
  if (!hasPageFactory(PAGE_DEVICE_PLAYBACK)) {
    registerPageFactory(PAGE_DEVICE_PLAYBACK, [](MainWindow* window) -> QWidget* { return new CDeviceVideoPlayback(window); });
    registerPageStart(PAGE_DEVICE_PLAYBACK, [] {
      Global::getInstance()->init();
      OrvalinkImpl::getInstance()->init();
    });
  }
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
  // Channel names follow the devices' titles; the about box and the upgrade prompt.
  NameSyncHooks hooks;
  hooks.cloudListApplied = [] { DevNameManagement::getInstance()->checkAllDevNameSynDevOSD(); };
  hooks.deviceOnline = [](const QString& key) { DevNameManagement::getInstance()->syncDeviceByKey(key.toUtf8().constData()); };
  hooks.deviceRemoved = [](ORV_DEV_INFO* dev) { DevNameManagement::getInstance()->removeDevice(dev); };
  hooks.stopAll = [] { DevNameManagement::getInstance()->stopAll(); };
  setNameSyncHooks(hooks);
  // Built now, so it hears the settings page switch the synchronisation on;
  // it follows the switch of this start's settings (a window started before
  // in the process may have left it otherwise).
  DevNameManagement::getInstance()->takeStoredSwitch();
  // While the names follow the titles, the device list's renames go through the coordinator.
  MainviewDeviceList::setRenameHandler([](ORV_DEV_INFO* dev, const QString& name) {
    DevNameManagement* names = DevNameManagement::getInstance();
    if (!names->isSynEnabled()) return false;
    if (dev->channelNo >= 1)
      names->renameChannel(dev, name);
    else
      names->renameDevice(dev, name);
    return true;
  });
  // The live panes' "activate now" opens the purchase guidance dialog.
  GridServices::setPurchaseDialogRunner(
      [](QWidget* parent, const QString& devName, const QString& devSN, const QString& devId) {
        PurchaseGuidanceDlg dlg(parent);
        dlg.setDeviceInfo(devName, devSN, devId);
        dlg.exec();
      });
  // The grid's snapshot and recording results go to the playback module's
  // result browser, which each grid makes once (as its child) and keeps.
  GridServices::setResultDialogRunner([](QWidget* grid, int kind, const QList<BatchPathInfo>& items) {
    BatchPathDlg* dlg = grid ? grid->findChild<BatchPathDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!dlg) {
      dlg = new BatchPathDlg(grid);
      if (!grid) dlg->setAttribute(Qt::WA_DeleteOnClose);
    }
    dlg->setPathList(kind, items);
    // The live view goes on while the list shows (it used to block the
    // window, and without a window manager nothing could close it).
    dlg->present();
  });
  // The live view's electronic zoom switches the playback pages' views too
  // (the local page first), each only while that page exists.
  MainViewConsoleForm::setPlaybackZoomHook([](bool on) {
    auto* w = qobject_cast<MainWindow*>(g_mainWindow.load());
    if (!w) return;
    for (auto* page : {dynamic_cast<PlaybackPageIf*>(w->existingPage(PAGE_LOCAL_PLAYBACK)),
                       dynamic_cast<PlaybackPageIf*>(w->existingPage(PAGE_DEVICE_PLAYBACK))}) {
      if (!page) continue;
      if (on)
        page->startDigitalZoom();
      else
        page->stopDigitalZoom();
    }
  });
  // The patrol dialog adds devices through the recording module's picker in its patrol mode.
  PatrolConfigDlg::setDevicePickerFactory(
      [](const QString& schemeId, PatrolSchemeManager* store, QWidget* parent) -> QDialog* {
        return new recordAddDevicesDlg(schemeId, parent, store);
      });
  setAboutBox([](MainWindow* window, const TUpgradeInfo& pending) {
    AboutWidget box(window);
    box.setUpgradeInfo(pending);
    QObject::connect(&box, &AboutWidget::signalDownloadStarted, window, &MainWindow::slotUpgradeDownloadStarted);
    QObject::connect(&box, &AboutWidget::signalDownloadEnded, window, &MainWindow::slotUpgradeDownloadEnded);
    box.exec();
  });
  setUpgradePrompt([](MainWindow* window, QWidget* parent, const TUpgradeInfo& offer) {
    // Kept as the pending offer while the prompt runs: the close handling
    // checks a downloaded installer against it.
    window->slotCancleUpgrateNewVer(offer);
    UpgradeDlg dlg(parent);
    dlg.setUpgradeInfo(offer);
    QObject::connect(&dlg, &UpgradeDlg::signalIgnoreBtnBtnClicked, window, &MainWindow::slotIgnoreUpgrateNewVer);
    QObject::connect(&dlg, &UpgradeDlg::signalCancleBtnBtnClicked, window, &MainWindow::slotCancleUpgrateNewVer);
    QObject::connect(&dlg, &UpgradeDlg::signalDownloadStarted, window, &MainWindow::slotUpgradeDownloadStarted);
    QObject::connect(&dlg, &UpgradeDlg::signalDownloadEnded, window, &MainWindow::slotUpgradeDownloadEnded);
    dlg.exec();
  });
  // The remote configuration dialog (a test's factory is kept).
  if (!mw::factories().remoteConfig)
    setRemoteConfigFactory([](QWidget* parent, ORV_DEV_INFO* dev, int channel) -> RemoteConfigDialogIf* {
      return new RemoteConfigSetting(parent, dev, channel);
    });
  // The remote configuration's stores follow the devices' answers.
  RemoteCfgStoreAnswers::start();
  // The remote configuration's pages.
  registerSystemConfigPages();
  registerAlarmConfigPages();
  registerAnalysisConfigPages();
  registerVideoConfigPages();
  registerMediaStorageConfigPages();
  registerNetworkConfigPages();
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
