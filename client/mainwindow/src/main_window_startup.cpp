// Start-up after the version check: the login sequence, the pages and their
// tiles, page switching, the change of user and the cloud logout, the timers
// and the restore of the last run's live view.
#include "core/build_tag.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMutexLocker>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <cstring>

#include "app/app_start.h"
#include "app/gl_share_start.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "core/recording_journal.h"
#include "core/system_config_doc.h"
#include "core/unread_rows_notice.h"
#include "device/live/video_management.h"
#include "device/playback/global.h"
#include "hub_util.h"
#include "login/login_config.h"
#include "login/login_globals.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "mainwindow/mode_tips.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"
#include "ostradb/cms_db.h"
#include "ui_mainwindow.h"
#include "widgets/tool_page.h"
#include "core/log_categories.h"

using mw::factories;

namespace {

// Sets "AutoLogin" false in the named objects of "SystemConfig"/"LoginConfig".
// With createWhenMissing a missing or empty document becomes a new one.
// False when the database refused the document.
bool clearAutoLogin(std::initializer_list<const char*> who, bool createWhenMissing) {
  QMutexLocker lock(&systemConfigMutex());  // the login dialog and the cloud session edit the same document
  std::string stored;
  const bool loaded = cms_db_loadJsonData("SystemConfig", stored) == 0 && !stored.empty();
  if (!loaded && !createWhenMissing) return true;
  QJsonObject top = loaded ? QJsonDocument::fromJson(QByteArray::fromStdString(stored)).object() : QJsonObject();
  QJsonObject login = top.value(QStringLiteral("LoginConfig")).toObject();
  for (const char* name : who) {
    QJsonObject user = login.value(QLatin1String(name)).toObject();
    user.insert(QStringLiteral("AutoLogin"), false);
    login.insert(QLatin1String(name), user);
  }
  top.insert(QStringLiteral("LoginConfig"), login);
  const long rc = cms_db_saveJsonData("SystemConfig", QJsonDocument(top).toJson(QJsonDocument::Indented).toStdString());
  if (rc != 0) qCWarning(lcMainWindow, "MainWindow: the automatic login could not be turned off (error %ld)", rc);
  return rc == 0;
}

QString readPasswordFile(const QString& path) {
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll()).trimmed();
}

}  // namespace

// ---------------------------------------------------------------------------
// Pages

LiveViewPageIf* MainWindow::liveView() const { return dynamic_cast<LiveViewPageIf*>(m_pages[PAGE_MAIN_VIEW]); }
DeviceManagePageIf* MainWindow::deviceManage() {
  return dynamic_cast<DeviceManagePageIf*>(buildPage(PAGE_DEVICE_MANAGE));
}
PlaybackPageIf* MainWindow::devicePlayback() {
  return dynamic_cast<PlaybackPageIf*>(buildPage(PAGE_DEVICE_PLAYBACK));
}
RecordSchedulePageIf* MainWindow::recordSchedule() {
  return dynamic_cast<RecordSchedulePageIf*>(buildPage(PAGE_RECORD_SCHEDULE));
}
SystemConfigPageIf* MainWindow::systemConfig() {
  return dynamic_cast<SystemConfigPageIf*>(buildPage(PAGE_SYS_SETTING));
}

namespace {
// The order the pages are made in (the live view's place among them is
// where createPages makes it; the login makes it first).
constexpr int kPageOrder[] = {PAGE_LOCAL_PLAYBACK, PAGE_DEVICE_PLAYBACK, PAGE_MAIN_VIEW, PAGE_DEVICE_MANAGE,
                              PAGE_RECORD_SCHEDULE, PAGE_SYS_SETTING};
}  // namespace

void MainWindow::createPages() {
  m_currentPage = PAGE_MAIN_VIEW;
  layoutPageTiles(true);
  for (int id : kPageOrder) {
    if (m_pages[id] || !factories().pages[id]) continue;
    if (!m_pagePending[id] && factories().pageStarts[id]) factories().pageStarts[id]();
    m_pagePending[id] = true;
    buildPage(id);
  }
  layoutPageTiles(false);
}

void MainWindow::createStartPages() {
  m_currentPage = PAGE_MAIN_VIEW;
  layoutPageTiles(true);
  for (int id : kPageOrder) {
    if (m_pages[id] || m_pagePending[id] || !factories().pages[id]) continue;
    if (factories().pageStarts[id]) factories().pageStarts[id]();
    m_pagePending[id] = true;
  }
  buildPage(PAGE_MAIN_VIEW);
  layoutPageTiles(false);
  m_deferredPagesClock.start();
  killTimerId(&m_deferredPagesTimerId);
  for (bool pending : m_pagePending)
    if (pending) {
      m_deferredPagesTimerId = startTimer(0);
      break;
    }
}

QWidget* MainWindow::buildPage(int id) {
  if (id < 0 || id >= kPageCount) return nullptr;
  if (!m_pagePending[id]) return m_pages[id];
  m_pagePending[id] = false;
  QWidget* p = factories().pages[id] ? factories().pages[id](this) : nullptr;
  if (!p) return nullptr;
  if (p->parentWidget() != this) p->setParent(this);
  m_pages[id] = p;
  p->hide();
  // A cloud list sorts the groups of the pages already made; the device
  // playback page made after one sorts its own as the list would have.
  if (id == PAGE_DEVICE_PLAYBACK)
    if (auto* dp = dynamic_cast<PlaybackPageIf*>(p)) dp->sortGroupItems(true);
  // A cloud device chosen there replays in place of the live view's streams.
  if (id == PAGE_DEVICE_PLAYBACK && p->metaObject()->indexOfSignal("cloudPlaybackChosen()") >= 0)
    connect(p, SIGNAL(cloudPlaybackChosen()), this, SLOT(onCloudPlaybackChosen()));
  if (id == PAGE_MAIN_VIEW && p->metaObject()->indexOfSignal("sigLoginAnother()") >= 0)
    connect(p, SIGNAL(sigLoginAnother()), this, SLOT(onLoginAnother()));
  if (id == PAGE_RECORD_SCHEDULE && p->metaObject()->indexOfSlot("onRecordScheduleToStop(QString,int)") >= 0)
    connect(this, SIGNAL(recordScheduleToStop(QString, int)), p, SLOT(onRecordScheduleToStop(QString, int)));
  // A page made after the window took its size and showed its page gets
  // the place, the layout and the view the others got then.
  if (m_pagesLaidOut) placePage(id, p);
  return p;
}

void MainWindow::placePage(int id, QWidget* p) {
  applyScreenFonts(p);
  p->setGeometry(pageArea());
  if (id == PAGE_DEVICE_MANAGE)
    if (auto* dm = dynamic_cast<DeviceManagePageIf*>(p)) dm->updateLayout();
  if (id == PAGE_SYS_SETTING)
    if (auto* sc = dynamic_cast<SystemConfigPageIf*>(p)) {
      sc->updateLayout();
      sc->updateLoginModeView();
    }
  if (id == m_currentPage) showCurrentPage();
}

// The pages other than the live view, after its first picture: while the
// login pass, the restore or the first picture are still to come the build
// waits (at most kDeferredPagesMaxWaitMs after the login), then one page a
// turn, so that the event loop stays free between them.
void MainWindow::buildDeferredPages() {
  killTimerId(&m_deferredPagesTimerId);
  if (m_closing || m_closeRequested) return;
  const bool waited = !m_deferredPagesClock.isValid() || m_deferredPagesClock.elapsed() >= m_deferredPagesMaxWaitMs;
  LiveViewPageIf* lv = liveView();
  const bool pictureToCome = m_loginTimerId != 0 || m_restoreTimerId != 0 || (lv && lv->firstPicturePending());
  if (pictureToCome && !waited) {
    m_deferredPagesTimerId = startTimer(20);
    return;
  }
  for (int id : kPageOrder) {
    if (!m_pagePending[id]) continue;
    buildPage(id);
    for (bool pending : m_pagePending)
      if (pending) {
        m_deferredPagesTimerId = startTimer(0);
        break;
      }
    return;
  }
}

void MainWindow::layoutPages(bool usePrimaryScreen) {
  QScreen* s = usePrimaryScreen ? QGuiApplication::primaryScreen() : screen();
  const int width = s ? s->geometry().width() : 1280;
  const int size = std::max(width / 100, 15);
  for (QPushButton* b : {ui->m_btnClose, ui->m_btnMax, ui->m_btnMin, ui->m_btnMenu}) b->setFixedSize(size, size);
  QPalette pal = ui->m_lbFactorymodetips->palette();
  pal.setColor(QPalette::WindowText, Qt::red);
  ui->m_lbFactorymodetips->setPalette(pal);
  QFont f = ui->m_lbFactorymodetips->font();
  f.setPixelSize(20);
  ui->m_lbFactorymodetips->setFont(f);
  ui->m_lbFactorymodetips->setFixedHeight(kTitleHeight - size);
  const QRect area = pageArea();
  for (QWidget* p : m_pages) {
    if (!p) continue;
    p->setGeometry(area);
  }
  if (LiveViewPageIf* lv = liveView()) lv->updateLayout();
  if (auto* dm = builtPage<DeviceManagePageIf>(PAGE_DEVICE_MANAGE)) dm->updateLayout();
  if (auto* sc = builtPage<SystemConfigPageIf>(PAGE_SYS_SETTING)) {
    sc->updateLayout();
    sc->updateLoginModeView();
  }
}

QRect MainWindow::pageArea() const {
  return m_maximized ? QRect(1, 82, width() - 2, height() - 82) : QRect(1, 82, width() - 7, height() - 87);
}

void MainWindow::layoutPageTiles(bool hide) {
  QScreen* s = screen();
  const int sw = s ? s->geometry().width() : 1280;
  int tileWidth = 120;
  if (m_maximized) tileWidth = sw >= 2560 ? 180 : sw >= 1280 ? 145 : sw > 800 ? 120 : 80;
  for (int id = 0; id < kPageCount; ++id) {
    if ((id == PAGE_DEVICE_MANAGE || id == PAGE_LOCAL_PLAYBACK || id == PAGE_RECORD_SCHEDULE) && !g_isLocalLogin)
      continue;
    // A page the client does not have gets no tile.
    if (!factories().pages[id] && !m_pages[id]) continue;
    if (!m_pageTiles[id]) {
      m_pageTiles[id] = new ToolPage(id, this);
      m_pageTiles[id]->setAutoFillBackground(true);
    }
    ToolPage* t = m_pageTiles[id];
    t->setMinimumWidth(t->fitCaption(tileWidth));
    t->setFixedHeight(80);
    ui->m_hlayoutToolPage->addWidget(t);
    if (hide) {
      t->setShownFlag(false);
      t->hide();
    }
  }
  bool twoLines = false;
  for (ToolPage* t : m_pageTiles)
    if (t && t->captionOnTwoLines()) twoLines = true;
  for (ToolPage* t : m_pageTiles)
    if (t) t->setCompactLayout(twoLines);
  ui->m_lblImage->setFixedWidth(sw >= 2560 ? 460 : 230);
  refreshPageTiles();
}

void MainWindow::refreshPageTiles() {
  for (int id = 0; id < kPageCount; ++id) {
    ToolPage* t = m_pageTiles[id];
    if (!t) continue;
    if (id == m_currentPage) {
      t->setCurrent(true);
    } else {
      t->setCurrent(false);
      QPalette pal = t->palette();
      pal.setColor(QPalette::Window, QColor(233, 233, 233, 0));
      t->setPalette(pal);
      t->update();
    }
    t->show();
    t->setShownFlag(true);
  }
}

void MainWindow::showCurrentPage() {
  for (int id = 0; id < kPageCount; ++id) {
    QWidget* p = m_pages[id];
    if (!p) continue;
    if (id == m_currentPage) {
      if (id == PAGE_MAIN_VIEW)
        if (LiveViewPageIf* lv = liveView()) lv->repaintVisiblePanes();
      p->show();
      p->setFocus(Qt::OtherFocusReason);
    } else {
      p->hide();
    }
  }
}

int MainWindow::switchPage(int target) {
  if (target < 0 || target >= kPageCount) return 0;
  // A playback page not made yet plays nothing.
  auto* lp = builtPage<PlaybackPageIf>(PAGE_LOCAL_PLAYBACK);
  auto* dp = builtPage<PlaybackPageIf>(PAGE_DEVICE_PLAYBACK);
  if (m_currentPage == PAGE_DEVICE_PLAYBACK && (target == PAGE_MAIN_VIEW || target == PAGE_LOCAL_PLAYBACK) && dp &&
      dp->isDownloading()) {
    QMessageBox box(QMessageBox::Information, tr("Hint"),
                    tr("Currently downloading, do you want to end the download and jump to the interface?"),
                    QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(tr("Yes"));
    box.button(QMessageBox::No)->setText(tr("No"));
    if (box.exec() != QMessageBox::Yes) return 0;
    dp->endDownload();
  }
  switch (target) {
    case PAGE_MAIN_VIEW:
      // The cloud streams go to the live panes again: a cloud device
      // replayed in device playback had them handed to the playback module.
      if (g_isCloudLogin) hubSdk().setWatchDataCallBack(&VideoManagement::funWatchDataCallBack);
      if (lp) lp->stopAllPlayback();
      if (dp) dp->stopAllPlayback();
      if (m_liveViewSuspended) {
        if (LiveViewPageIf* lv = liveView()) {
          lv->restoreLocalPlayStatus(true);
          lv->restoreCloudPlayStatus(true);
        }
        m_liveViewSuspended = false;
        // A cloud account signed in meanwhile whose devices are in has had
        // its panes played by this restore; one whose list is still to come
        // plays them then.
        DeviceRegistry::DevInfoPtrMap cloud;
        if (DeviceRegistry* reg = hub::registry()) reg->getDevInfoPtrMap(&cloud, true);
        if (!cloud.isEmpty()) m_cloudPanesDue = false;
      }
      break;
    case PAGE_LOCAL_PLAYBACK:
      if (dp) dp->stopAllPlayback();
      break;
    case PAGE_DEVICE_PLAYBACK:
      if (lp) lp->stopAllPlayback();
      break;
    default: break;
  }
  m_currentPage = target;
  buildPage(target);
  refreshPageTiles();
  showCurrentPage();
  return 0;
}

// ---------------------------------------------------------------------------
// Version check, login sequence, after-login start-up

void MainWindow::startVersionCheck() {
  m_versionAnswered = false;
  if (g_clientFunction) g_clientFunction->requestCheckUpgradeVersion();
  // The login does not wait for ever for the upgrade service.
  killTimerId(&m_loginFallbackTimerId);
  m_loginFallbackTimerId = startTimer(kLoginFallbackMs, Qt::CoarseTimer);
}

void MainWindow::fetchCloudOwnerText() {
  char a[256] = {}, b[256] = {}, owner[256] = {};
  if (hubSdk().getCloudText(a, b, owner) == 0) setOwnerKey(g_cloudOwnerText, sizeof g_cloudOwnerText, owner);
}

// Without the login page the local account logs in directly; a cloud account
// named in the environment (user and a password file) is logged in as well.
bool MainWindow::standInLogin() {
  g_isLocalLogin = true;
  setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
  if (DeviceRegistry* reg = hub::registry()) reg->load(false);
  const QString user = qEnvironmentVariable("KALMORA_CLOUD_LOGIN_USER");
  const QString password = readPasswordFile(qEnvironmentVariable("KALMORA_CLOUD_LOGIN_PASSWORD_FILE"));
  if (!user.isEmpty() && !password.isEmpty() && g_clientFunction && g_runMode == 0) {
    setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, user.toUtf8().constData());
    QString msg;
    KalmoraClientFunction* core = g_clientFunction;
    // The login asks the cloud: off this thread, whose event loop goes on.
    if (KalmoraClientFunction::callOffThread([&] { return core->login(LoginPassword, user, password, msg); }) == 0) {
      g_isCloudLogin = true;
      if (DeviceRegistry* reg = hub::registry()) reg->loadGroups(true);
    } else {
      qCWarning(lcMainWindow, "the cloud login of %s failed: %s", qPrintable(user), qPrintable(msg));
      g_cloudUserName[0] = '\0';
    }
  }
  return true;
}

void MainWindow::runLoginSequence() {
  if (m_loggedIn) return;
  // The repair-mode choice comes first.
  if (m_loginConfig.runModeFlags & kRunModeFactoryMask) {
    g_runMode = 2;
    if (!(m_loginConfig.runModeFlags & 0xF0)) {
      glshare::finishShareContext();  // before a window is shown
      ModeTips tips(2);
      tips.exec();
      loadClientSettings();
    }
    if (m_loginConfig.runModeFlags & kRunModeFactoryMask) {
      ui->m_lbFactorymodetips->setText(tr("RepairMode\n%1").arg(buildTagShortVersion(clientBuildTag())));
      ui->m_lbFactorymodetips->show();
    } else {
      g_runMode = 0;
    }
  } else {
    g_runMode = 0;
  }
  ui->m_btnCloudUser->setVisible(g_runMode == 0);
  layoutPages(false);

  bool ok = false;
  bool viaDialog = false;
  // The notices of the login's answers wait for the window (tellInLiveView).
  m_holdNotices = true;
  if (factories().login) {
    std::unique_ptr<LoginDialogIf> dlg = factories().login();
    if (dlg) {
      ok = dlg->tryAutoLogin();
      if (!ok) {
        glshare::finishShareContext();
        ok = dlg->execLogin();
        viaDialog = ok;
      }
    }
  } else {
    ok = standInLogin();
  }
  if (ok) {
    m_loggedIn = true;
    initAfterLogin();
    // The pages are built (they show nothing yet): from here on windows are
    // shown, and the GUI thread may use OpenGL.
    glshare::finishShareContext();
    if (viaDialog && g_isCloudLogin) onCloudGroupList(QJsonArray());
    applyPendingCloudAnswers();
  } else {
    // No login: the client ends, as when the login dialog is cancelled.
    m_holdNotices = false;
    m_heldNotices.clear();
    emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString());
    return;
  }
  show();
  raise();
  // Over the window now shown: a window shown before it lies under it.
  showHeldNotices();
  showUnreadRowsNotice();
  showRecordingsLeftNotice();
}

// The cloud answers that came before the pages existed.
void MainWindow::applyPendingCloudAnswers() {
  if (!m_cloudGroups.isEmpty()) onCloudGroupList(QJsonArray());
  applyPendingCloudList();
  if (!m_pendingSharePermission.isEmpty()) onCloudSharePermission(nullptr);
}

// The device list that waited (for the pages, or for the sign-in's dialog)
// is applied once, for the cloud account signed in now; then it is gone, so
// that a later sign-in makes only its own list's rows. One with no account
// signed in (that of a sign-in the user left) is no account's.
void MainWindow::applyPendingCloudList() {
  if (m_pendingCloudDevList.isEmpty()) return;
  if (g_isCloudLogin) onCloudDeviceList(nullptr);
  m_pendingCloudDevList.clear();
  m_pendingCloudDevListWhole = true;
}

// Told once after the login, without waiting for the user: the stored rows
// the loads left out (the device list and the strategies are loaded by now).
void MainWindow::showUnreadRowsNotice() {
  const QString text = unreadRowsNotice();
  if (text.isEmpty()) return;
  auto* box = new QMessageBox(QMessageBox::Warning, tr("Hint"), text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("unreadRowsNotice"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// The run before ended while it recorded (killed, crashed, the power gone):
// the previews its recordings wrote are removed, and their files, which play
// up to that moment, are named once; what the journal names that is not one
// of them is left and not named. The files are checked off the window's
// thread, however long the journal; the notice comes once the check is
// done, and waits for nobody.
void MainWindow::showRecordingsLeftNotice() {
  // A check of an earlier login that still runs goes on; it tells its own.
  if (m_leftCheck && m_leftCheck->running()) return;
  m_leftCheck = std::make_unique<recjournal::LeftCheck>();
  m_leftCheck->start([this](const recjournal::Left& left) { tellRecordingsLeft(left); });
}

void MainWindow::tellRecordingsLeft(const recjournal::Left& left) {
  if (left.previewsRemoved > 0)
    qCInfo(lcMainWindow, "%d preview pictures of recordings of the last run removed", left.previewsRemoved);
  if (left.previewsLeft > 0)
    qCInfo(lcMainWindow, "%d pictures named previews by the recording journal left (each is logged with why)",
           left.previewsLeft);
  if (m_closing) return;
  QStringList parts, details;
  constexpr int kNamed = 12;  // more are counted here and all named in the details
  const auto listed = [&](const QStringList& paths) {
    QStringList shown;
    for (const QString& f : paths) shown << QDir::toNativeSeparators(f);
    QString list = shown.mid(0, kNamed).join(QLatin1Char('\n'));
    if (shown.size() > kNamed) {
      list += QLatin1Char('\n') + tr("and %1 more (see the details)").arg(shown.size() - kNamed);
      details << shown;
    }
    return list;
  };
  if (!left.files.isEmpty()) {
    qCInfo(lcMainWindow, "recordings of the last run kept: %s",
           qUtf8Printable(QStringList(left.files).join(QStringLiteral(", "))));
    parts << tr("The program ended while it recorded. These recordings are kept and play up to that moment:\n%1")
                 .arg(listed(left.files));
  }
  if (!left.unreadableJournal.isEmpty()) {
    qCWarning(lcMainWindow, "the recording journal of the last run could not be read; kept as %s",
              qUtf8Printable(left.unreadableJournal));
    parts << tr("The program ended while it recorded, and the list of its recordings could not be read (it is kept as "
                "%1). Its recordings are kept in the video folder %2 and play up to that moment.")
                 .arg(QDir::toNativeSeparators(left.unreadableJournal), QDir::toNativeSeparators(left.recordingFolder));
  }
  if (!left.kept.isEmpty()) {
    qCWarning(lcMainWindow, "files found at previews' names kept in %s: %s", qUtf8Printable(left.keptFolder),
              qUtf8Printable(QStringList(left.kept).join(QStringLiteral(", "))));
    parts << tr("These files were found where previews of those recordings were, and are not previews; their names "
                "were taken meanwhile, so they are kept in %1:\n%2")
                 .arg(QDir::toNativeSeparators(left.keptFolder), listed(left.kept));
  }
  if (parts.isEmpty()) return;
  auto* box = new QMessageBox(QMessageBox::Information, tr("Hint"), parts.join(QStringLiteral("\n\n")), QMessageBox::Ok,
                              this);
  if (!details.isEmpty()) box->setDetailedText(details.join(QLatin1Char('\n')));
  box->setObjectName(QStringLiteral("recordingsLeftNotice"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

void MainWindow::initAfterLogin() {
  QScreen* s = QGuiApplication::primaryScreen();
  const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1280, 800);
  setGeometry(QRect(0, 0, area.width(), area.height()));
  createStartPages();
  // The devices' login pass (what the first live picture waits for) starts
  // with the live view made, before the window is laid out and shown, so
  // that the devices answer while it is painted. Without devices the pass
  // searches the LAN, with a wait the user sees: that one runs once the
  // window's own events after its show are handled (a zero timer).
  killTimerId(&m_loginTimerId);
  DeviceRegistry::DevInfoPtrMap devices;
  if (DeviceRegistry* reg = hub::registry()) reg->getDevInfoPtrMap(&devices, false);
  if (!devices.isEmpty())
    onLoginTimer(true);
  else
    m_loginTimerId = startTimer(0);
  if (g_isCloudLogin) {
    startShareWait();
    fetchCloudOwnerText();
    killTimerId(&m_dataPlanTimerId);
    m_dataPlanTimerId = startTimer(60000, Qt::CoarseTimer);
  }
  setCloudUserButton(g_isCloudLogin);
  m_maximized = true;
  layoutPages(true);
  refreshPageTiles();
  showCurrentPage();
  m_pagesLaidOut = true;
  QFile css(QDir(g_appDir).filePath(QStringLiteral("replay.css")));
  setStyleSheet(css.open(QIODevice::ReadOnly) ? QString::fromUtf8(css.readAll()) : QString());
  ClientConfig::getInstance()->setInstall(false);
}

// ---------------------------------------------------------------------------
// Change of user, cloud logout, a second login

void MainWindow::onActChangeUser() {
  // Told before the restart: it would log the same user in again.
  if (!clearAutoLogin({"LocalUser", "CloudUser", "ScanCodeUser"}, false)) tellAutoLoginKept();
  emit ModuleSignalCtrl::getInstance()->signalCloseApp(true, QString());
}

void MainWindow::onActLogoutCloud() {
  if (!g_isLocalLogin) {
    onActChangeUser();
    return;
  }
  if (m_cloudUserMenu) m_cloudUserMenu->hide();
  killTimerId(&m_dataPlanTimerId);
  if (auto* dp = builtPage<PlaybackPageIf>(PAGE_DEVICE_PLAYBACK)) dp->endDownload();
  // Signed out once the session ended here; the worker tells the server.
  if (g_clientFunction) g_clientFunction->signOut();
  // The session's answers still queued here (the core posts none after the
  // sign-out) are dropped up to this mark; those kept for pages not made yet
  // go now.
  ++m_signOutMarks;
  QMetaObject::invokeMethod(this, [this] { --m_signOutMarks; }, Qt::QueuedConnection);
  m_cloudGroups = QJsonArray();
  m_pendingCloudDevList.clear();
  m_pendingSharePermission.clear();
  m_sharePermissionsKnown = false;
  dropCloudDevices();
  m_cloudPanesDue = false;
  if (LiveViewPageIf* lv = liveView()) lv->resetCloudSection();
  Global::getInstance()->removeAllDevices(true);
  g_isCloudLogin = false;
  // The signed-out account's password is not kept once its session ended.
  setLoginPassword(g_cloudUserPassword, "");
  if (!clearAutoLogin({"CloudUser", "ScanCodeUser"}, true)) tellAutoLoginKept();
  if (auto* sc = builtPage<SystemConfigPageIf>(PAGE_SYS_SETTING)) sc->updateLoginModeView();
  setCloudUserButton(false);
}

// The signed-out account's devices leave the client with it: the panes that
// show them stop, and their records go, so that the next account (or the
// same one again) starts from its own list. Their stored rows stay for the
// account's next sign-in.
void MainWindow::dropCloudDevices() {
  DeviceRegistry* reg = hub::registry();
  if (!reg) return;
  DeviceRegistry::DevInfoPtrMap map;
  reg->getDevInfoPtrMap(&map, true);
  // The devices first (each takes its channels along), then any record left.
  for (auto it = map.cbegin(); it != map.cend(); ++it)
    if (it.value() && it.value()->channelNo == 0 && !isChannelDevId(fieldBytes(it.value()->key).constData()))
      removeDeviceByKey(it.key(), true);
  map.clear();
  reg->getDevInfoPtrMap(&map, true);
  for (auto it = map.cbegin(); it != map.cend(); ++it) removeDeviceByKey(it.key(), true);
}

void MainWindow::tellAutoLoginKept() {
  infoBox(tr("Hint"), tr("The automatic login could not be turned off, so the next start may log in again."));
}

void MainWindow::onLoginAnother() {
  if (!factories().login) return;
  const bool cloud = !g_isCloudLogin;
  std::unique_ptr<LoginDialogIf> dlg = factories().login();
  if (!dlg) return;
  dlg->setLoginTypeOnly(cloud);
  // The device list of a cloud account signing in here comes while its
  // dialog runs (the login asks for it): it waits for the dialog, which
  // names the account whose rows it makes.
  struct SignInOpen {
    bool& open;
    ~SignInOpen() { open = false; }
  } signInOpen{m_cloudSignInOpen};
  m_cloudSignInOpen = cloud;
  const bool accepted = dlg->execLogin();
  m_cloudSignInOpen = false;
  if (!accepted) {
    // A list of a sign-in that failed is no account's.
    if (cloud) m_pendingCloudDevList.clear();
    return;
  }
  // The account's stored panes are kept: they are what the user left, and
  // they play again as the account's devices come back.
  if (LiveViewPageIf* lv = liveView()) lv->onAccountLoggedIn(cloud);
  if (cloud) {
    setCloudUserButton(true);
    fetchCloudOwnerText();
    killTimerId(&m_dataPlanTimerId);
    m_dataPlanTimerId = startTimer(60000, Qt::CoarseTimer);
    // Signed in after the live view came back: the account's panes play
    // once its devices are listed and their online states known (before
    // that, the restore of the start plays them).
    m_cloudPanesDue = m_liveViewRestored;
    startShareWait();
    applyPendingCloudList();
    playDueCloudPanes();
  } else {
    layoutPageTiles(false);
    if (DeviceManagePageIf* dm = deviceManage()) dm->refreshDevList();
    if (RecordSchedulePageIf* rs = recordSchedule()) rs->reloadStrategies();
    onLoginTimer(false);
  }
  if (SystemConfigPageIf* sc = systemConfig()) sc->updateLoginModeView();
}

// ---------------------------------------------------------------------------
// Timers

// The GUI thread's sign of life for the watchdog. The ini is rewritten on the
// same beat, but a full data root stops that; the heartbeat file is rewritten
// in place and never grows, so the watchdog still sees a working client.
void MainWindow::beatHeartbeat() { beatAppHeartbeat(); }

void MainWindow::timerEvent(QTimerEvent* event) { fireTimer(event->timerId()); }

void MainWindow::fireTimer(int id) {
  if (id == 0) return;
  if (id == m_dataPlanTimerId) {
    refreshDataPlanStates();
  } else if (id == m_deferredPagesTimerId) {
    buildDeferredPages();
  } else if (id == m_loginTimerId) {
    onLoginTimer(true);
  } else if (id == m_restoreTimerId) {
    restoreLiveView();
  } else if (id == m_groupPreviewTimerId) {
    killTimerId(&m_groupPreviewTimerId);
    if (LiveViewPageIf* lv = liveView()) {
      lv->openGroupPreview(m_groupPreviewName);
      lv->setTreeEnabled(true);
    }
  } else if (id == m_watchdogTimerId) {
    killTimerId(&m_watchdogTimerId);
    startWatchdogNow();
  } else if (id == m_autoPatrolTimerId) {
    killTimerId(&m_autoPatrolTimerId);
    if (LiveViewPageIf* lv = liveView()) {
      lv->setPatrolRunningFlag(!m_autoPatrol);
      lv->togglePatrol();
    }
  } else if (id == m_devNameSyncTimerId) {
    killTimerId(&m_devNameSyncTimerId);
    if (m_devNameSynOsd && mw::factories().nameSync.cloudListApplied) mw::factories().nameSync.cloudListApplied();
  } else if (id == m_upgradeCheckTimerId) {
    if (g_clientFunction) g_clientFunction->requestCheckUpgradeVersion();
  } else if (id == m_aliveTimerId) {
    ClientConfig::getInstance()->setAppAliveTime();
    beatHeartbeat();
  } else if (id == m_loginFallbackTimerId) {
    killTimerId(&m_loginFallbackTimerId);
    if (!m_versionAnswered && !m_closeRequested) {
      qCWarning(lcMainWindow, "no answer of the upgrade service; the login starts without it");
      m_versionAnswered = true;
      runLoginSequence();
    }
  }
}

// The stored panes of a cloud account signed in after the live view came
// back, once its device list and the cloud's online states are in: each
// device (an NVR with its channels) plays in the panes it played in.
void MainWindow::playDueCloudPanes() {
  // While the device playback page holds the cloud's streams, the return to
  // the live view plays them.
  if (!m_cloudPanesDue || !g_isCloudLogin || !m_cloudOnlineStatusReceived || m_liveViewSuspended) return;
  DeviceRegistry* reg = hub::registry();
  LiveViewPageIf* lv = liveView();
  if (!reg || !lv) return;
  DeviceRegistry::DevInfoPtrMap map;
  reg->getDevInfoPtrMap(&map, true);
  if (map.isEmpty()) return;  // the list is still to come
  m_cloudPanesDue = false;
  for (const DevInfoPtr& d : map)
    if (d && d->channelNo == 0) lv->restoreDevicePlayStatus(d.get());
}

bool MainWindow::restoreAwaited(const ORV_DEV_INFO* dev) const {
  // The start's restore is still to come (its devices log in, or it waits
  // for their answers or the cloud's online states): every record's panes,
  // and the view's own settings.
  if (!m_liveViewRestored && (m_restoreTimerId != 0 || m_loginTimerId != 0)) return true;
  if (!dev) return false;
  // A shared device's panes wait for the account's rights (the restore came
  // back without them).
  if (isCloudDevice(dev))
    return m_cloudPanesDue || (m_liveViewRestored && !m_sharePermissionsKnown && dev->isBinder == 0);
  return m_liveViewRestored && dev->loginHandle > 0 && m_lateRestore.contains(dev->loginHandle);
}

void MainWindow::startShareWait() {
  if (m_liveViewRestored || m_sharePermissionsKnown) return;
  m_shareWaitUntil.setRemainingTime(m_shareWaitMs, Qt::CoarseTimer);
  m_shareWaited = true;
}

void MainWindow::restoreLiveView() {
  // The cloud's panes wait for the account's share permissions, for a
  // bounded time: an answer that never comes does not hold the restore.
  if (g_isCloudLogin && !m_sharePermissionsKnown && !m_shareWaitUntil.hasExpired()) {
    killTimerId(&m_restoreTimerId);
    m_restoreTimerId = startTimer(std::max<int>(1, int(m_shareWaitUntil.remainingTime())), Qt::CoarseTimer);
    return;
  }
  if (g_isCloudLogin && !m_sharePermissionsKnown && m_shareWaited) {
    // The cloud's online states had this wait too (the core's worker asks
    // for them behind the permissions' request): no wait of their own on top.
    m_shareWaited = false;
    if (!m_cloudOnlineStatusReceived) m_restoreRearms = kMaxRestoreRearms;
    qCWarning(lcMainWindow, "MainWindow: no share permissions of the cloud within %d ms; the live view comes back "
                            "with the rights known, the shared devices' panes once the rights come",
              m_shareWaitMs);
  }
  if (g_isCloudLogin && !m_cloudOnlineStatusReceived && m_restoreRearms < kMaxRestoreRearms) {
    ++m_restoreRearms;
    killTimerId(&m_restoreTimerId);
    m_restoreTimerId = startTimer(300, Qt::CoarseTimer);
    return;
  }
  m_liveViewRestored = true;
  m_restoreDue = false;
  killTimerId(&m_restoreTimerId);
  m_lateRestore.clear();
  for (auto it = m_restoreWait.cbegin(); it != m_restoreWait.cend(); ++it) m_lateRestore.insert(it.key());
  m_restoreWait.clear();
  qCInfo(lcMainWindow, "MainWindow: live view restored (%d registered records)", hub::registry() ? hub::registry()->count() : 0);
  LiveViewPageIf* lv = liveView();
  if (!lv) return;
  if (g_isCloudLogin && !m_liveViewSuspended) {
    lv->stopAllPreview(QString(), 1);
    lv->restoreCloudPlayStatus(false);
  }
  if (g_isLocalLogin) {
    lv->restoreLocalPlayStatus(false);
    lv->setTreeEnabled(true);
    // An NVR that answered its login but has not reported its channels yet
    // (they come with the next event) had no channels to start: its panes
    // start once it did.
    if (DeviceRegistry* reg = hub::registry()) {
      DeviceRegistry::DevInfoPtrMap map;
      reg->getDevInfoPtrMap(&map, false);
      for (const DevInfoPtr& d : map)
        if (d->loginHandle > 0 && channelsUnknown(d.get())) m_lateRestore.insert(d->loginHandle);
    }
  }
  if (!g_isCloudLogin) {
    // The panes the last cloud accounts played stay empty until the cloud
    // is signed in: they say so.
    LoginSettings login;
    QList<QByteArray> owners;
    if (loadLoginSettings(&login) == LoginConfigRead::Read)
      for (const QString& user : {login.cloudLastUser, login.scanLastUser}) {
        char key[sizeof g_cloudUserName];  // the rows' owner, as a login names it
        setOwnerKey(key, sizeof key, user.toUtf8().constData());
        if (key[0] && !owners.contains(QByteArray(key))) owners << QByteArray(key);
      }
    if (!owners.isEmpty()) lv->showCloudSignInNotes(owners);
  }
  if (m_liveViewConfig.fullScreen == 1) lv->setFullScreen(true);
  if (m_liveViewConfig.patrolOn == 1) lv->togglePatrol();
  if (m_liveViewConfig.customDisplay == 1) lv->toggleDisplayMode();
}

// The one-click add of the device management page (sent, so it runs inside
// the button's click): a running patrol of the live view stops first (the
// page cannot reach the console bar); patrol starts 3 s after ten or more
// devices came in.
void MainWindow::onAutoAddDevicesEvent() {
  if (LiveViewPageIf* lv = liveView())
    if (lv->isPatrolling()) lv->togglePatrol();
  switchPage(PAGE_MAIN_VIEW);
  m_autoPatrol = true;
  int added = 0;
  if (!autoAddLanDevices(&added)) return;
  m_autoPatrol = added > 9;
  killTimerId(&m_autoPatrolTimerId);
  m_autoPatrolTimerId = startTimer(3000, Qt::CoarseTimer);
}
