#include "mainwindow/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include <signal.h>

#include <chrono>
#include <cstring>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "core/sys_utils.h"
#include "device/live/play_management.h"
#include "function/data_acquision_ctrl.h"
#include "function/installer_check.h"
#include "function/kalmora_client_function.h"
#include "orvalink/orvalink_cloud.h"
#include "os/data_root.h"
#include "os/instance_lock.h"
#include "os/process.h"
#include "ostradb/cms_db.h"
#include "ui_mainwindow.h"

bool g_autoStartFlag = false;
bool g_installedFlag = false;
pid_t MainWindow::m_watchdogPid = 0;

// The compiled-in pictures of the main window (a resource of this library).
static void initMainWindowSkin() {
  static const bool done = [] {
    Q_INIT_RESOURCE(mainwindow_skin);
    return true;
  }();
  (void)done;
}

namespace {

const char kSkinFolder[] = "/Skin/Default/MainWinodw/";
constexpr int kTitleHeight = 80;
constexpr int kAliveStampMs = 5000;

QString watchdogExe() { return QString::fromStdString(os::executableDir()) + QStringLiteral("/kalwatch"); }

}  // namespace

QString MainWindow::skinPath(const QString& name) {
  const QString installed = QCoreApplication::applicationDirPath() + QLatin1String(kSkinFolder) + name;
  if (QFileInfo::exists(installed)) return installed;
  return QStringLiteral(":") + QLatin1String(kSkinFolder) + name;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  initMainWindowSkin();
  ui = new Ui::MainWindowClass();
  ui->setupUi(this);
  g_mainWindow = this;

  m_upgradePutOff = false;
  m_upgradeTimerId = m_devNameSyncTimerId = 0;
  m_bootAutomaticAction = nullptr;
  m_pFurther2 = nullptr;

  PlayManagement::getInstance();

  KalmoraClientFunction* core = g_clientFunction;
  if (!core) core = new KalmoraClientFunction(this);
  if (core) {
    connect(core, &KalmoraClientFunction::signalGetNVRChannelNameResult, this, &MainWindow::slotGetNVRChannelNameResult);
    connect(core, &KalmoraClientFunction::signalCheckUpgradeVersionResult, this,
            &MainWindow::slotCheckUpgradeVersionResult);
  }
  m_firstUpgradeAnswer = false;

  QPalette pal = palette();
  pal.setBrush(QPalette::Window, QBrush(QColor(235, 235, 235, 255)));
  setAutoFillBackground(true);
  setPalette(pal);

  connect(ui->m_btnClose, SIGNAL(clicked()), this, SLOT(onBtnCloseClicked()));
  connect(ui->m_btnMax, SIGNAL(clicked()), this, SLOT(onBtnMaxClicked()));
  connect(ui->m_btnMin, SIGNAL(clicked()), this, SLOT(onBtnMinClicked()));
  connect(ui->m_btnMenu, SIGNAL(clicked()), this, SLOT(onBtnMenuClicked()));
  connect(ui->m_btnCloudUser, SIGNAL(clicked()), this, SLOT(onBtnCloudUserClicked()));

  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalDevice4GPurchased, this,
          &MainWindow::slotDevice4GPurchased);
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, this, &MainWindow::slotCloseApp);

  setWindowTitle(g_productName);

  skinButton(ui->m_btnClose, QStringLiteral("mw_close.png"), QStringLiteral("mw_closA.png"),
             QStringLiteral("mw_closeA.png"));
  skinButton(ui->m_btnMax, QStringLiteral("mw_maxsize.png"), QStringLiteral("mw_maxsizeA.png"),
             QStringLiteral("mw_maxsizeA.png"));
  skinButton(ui->m_btnMin, QStringLiteral("mw_minsize.png"), QStringLiteral("mw_minsizeA.png"),
             QStringLiteral("mw_minsizeA.png"));

  ui->m_lblImage->setAlignment(Qt::AlignCenter);
  ui->m_lblImage->setPixmap(QPixmap(skinPath(QStringLiteral("login_logo.png"))));

  m_remoteConfigChannel = -1;
  m_maximized = true;
  g_installedFlag = false;

  loadSettings();
  m_mainMenu = nullptr;
  initWindowFrame();
  g_autoStartFlag = m_loginConfig.autoStart != 0;
  m_watchdogTimerId = startTimer(60000, Qt::CoarseTimer);
  ui->m_lbFactorymodetips->hide();
  ui->m_btnMenu->setToolTip(tr("More features"));
  ui->m_btnMenu->setStyleSheet(QStringLiteral("border: none;"));
  setMenuButtonPicture(QStringLiteral("mw_user.png"));
  setCloudUserButton(false);

  m_devNameSynOSD = ClientConfig::getInstance()->isDevNameSynOSD();
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSetDevNameSynDevOSD, ModuleSignalCtrl::getInstance(),
          [this](bool enable) { m_devNameSynOSD = enable; }, Qt::DirectConnection);

  m_titlePixmap.load(skinPath(QStringLiteral("mw_title.png")));
  m_aliveTimerId = startTimer(kAliveStampMs, Qt::CoarseTimer);
  ClientConfig::getInstance()->setAppAliveTime();
}

MainWindow::~MainWindow() {
  if (g_mainWindow == this) g_mainWindow = nullptr;
  delete ui;
  ui = nullptr;
}

void MainWindow::skinButton(QPushButton* button, const QString& normal, const QString& pressed, const QString& hover) {
  const QString sheet =
      QStringLiteral("QPushButton {border-image:url(%1); font-size:12pt;}").arg(skinPath(normal)) +
      QStringLiteral("QPushButton:hover:pressed {border-image:url(%1);}").arg(skinPath(pressed)) +
      QStringLiteral("QPushButton:hover:!pressed:!checked {border-image:url(%1);}").arg(skinPath(hover)) +
      QStringLiteral("QPushButton:checked {border-image:url(%1);}").arg(skinPath(pressed));
  button->setStyleSheet(sheet);
  button->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::setMenuButtonPicture(const QString& name) {
  ui->m_btnMenu->setIcon(QIcon(skinPath(name)));
  ui->m_btnMenu->setIconSize(QSize(24, 24));
}

void MainWindow::setCloudUserButton(bool signedIn) {
  ui->m_btnCloudUser->setIcon(QIcon(skinPath(signedIn ? QStringLiteral("CloudLogin.png")
                                                      : QStringLiteral("CloudNotLogin.png"))));
  ui->m_btnCloudUser->setIconSize(QSize(24, 24));
  ui->m_btnCloudUser->setText(signedIn ? QString::fromUtf8(g_cloudUserName) : tr("Not Logged In"));
}

void MainWindow::loadSettings() {
  std::memset(&m_loginConfig, 0, sizeof m_loginConfig);
  std::memset(&m_liveViewConfig, 0, sizeof m_liveViewConfig);
  getConfigItem(CFG_ITEM_LOGIN, &m_loginConfig);
  getConfigItem(CFG_ITEM_LIVE_VIEW, &m_liveViewConfig);
}

void MainWindow::initWindowFrame() {
  Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint;
  if (m_liveViewConfig.fullScreen == 1) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  if (m_liveViewConfig.fullScreen == 1) show();
  ui->centralWidget->setMouseTracking(true);
  m_mousePressed = false;
  m_hitRegion = 8;
}

void MainWindow::applyScreenSizes(bool primaryScreen) {
  QScreen* screen = primaryScreen ? QGuiApplication::primaryScreen() : this->screen();
  const int width = screen ? screen->geometry().width() : 1280;
  int size = width / 100;
  if (size < 16) size = 15;
  for (QPushButton* b : {ui->m_btnClose, ui->m_btnMax, ui->m_btnMin, ui->m_btnMenu}) b->setFixedSize(size, size);
  ui->m_lbFactorymodetips->setStyleSheet(QStringLiteral("color: red; font-size: 20px;"));
  ui->m_lbFactorymodetips->setFixedHeight(kTitleHeight - size);
}

void MainWindow::startVersionCheck() {
  m_firstUpgradeAnswer = false;
  if (g_clientFunction) g_clientFunction->requestCheckUpgradeVersion();
}

void MainWindow::startLoginSequence() {
  // The login dialog and the pages come with the login page's own code; until
  // then the window shows itself at its working size.
  applyScreenSizes(true);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  resize(qMin(1176, area.width()), qMin(664, area.height()));
  move(area.center() - rect().center());
  m_maximized = false;
  show();
  raise();
}

void MainWindow::killTimerId(int* id) {
  if (*id) killTimer(*id);
  *id = 0;
}

// ---------------------------------------------------------------------------
// Watchdog

void MainWindow::startWatchdogNow() {
  const std::string exe = watchdogExe().toStdString();
  os::SpawnOptions options;
  options.workingDir = os::executableDir();
  const os::SpawnResult r = os::spawnDetached(exe, {"kalmora"}, options);
  if (r.pid > 0)
    m_watchdogPid = r.pid;
  else
    qWarning("the watchdog %s could not be started (errno %d)", exe.c_str(), r.error);
}

bool MainWindow::endWatchdog() {
  const pid_t pid = os::InstanceLock("Kalwatch").holderPid();
  if (pid <= 1) return false;
  const std::string exe = watchdogExe().toStdString();
  if (!os::killProcessWithExe(pid, exe, SIGTERM)) return false;
  os::waitForExit(pid, std::chrono::milliseconds(3000));
  os::reapChild(pid);
  if (pid == m_watchdogPid) m_watchdogPid = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Timers and events

void MainWindow::timerEvent(QTimerEvent* event) {
  const int id = event->timerId();
  if (id == m_watchdogTimerId) {
    killTimerId(&m_watchdogTimerId);
    startWatchdogNow();
  } else if (id == m_upgradeTimerId) {
    killTimerId(&m_upgradeTimerId);
    if (g_clientFunction) g_clientFunction->requestCheckUpgradeVersion();
  } else if (id == m_aliveTimerId) {
    ClientConfig::getInstance()->setAppAliveTime();
  } else {
    QMainWindow::timerEvent(event);
  }
}

void MainWindow::customEvent(QEvent* event) {
  auto* e = static_cast<KalmoraEvent*>(event);
  const int type = static_cast<int>(event->type());
  // The handlers of the posted payloads free them in every case.
  switch (type) {
    case EVENT_NVR_CHANNELS:
      freeDevEventInfo(eventPayload<TDevEventInfo>(e));
      return;
    case EVENT_DEVICE_AUX_RESPONSE:
      freeDevMessageInfo(eventPayload<TDevMessageInfo>(e));
      return;
    case EVENT_PLAYER_EXCEPTION:
      delete eventPayload<TPlayerEventInfo>(e);
      return;
    case EVENT_CLOUD_ONLINE_STATUS:
      if (!m_closing) m_cloudOnlineStatusKnown = true;
      delete eventPayload<QJsonArray>(e);
      return;
    case EVENT_CLOUD_GROUPS: {
      QJsonArray* groups = eventPayload<QJsonArray>(e);
      if (!m_closing && groups && e->param2() == 1) m_cloudGroups = *groups;
      delete groups;
      return;
    }
    case EVENT_CLOUD_DEVICE_AUX_RESPONSE: {
      TAuxResponseInfo* info = eventPayload<TAuxResponseInfo>(e);
      if (!m_closing && info && g_clientFunction) {
        const char* data = info->data ? info->data : "";
        switch (info->responseType) {
          case AUX_CLOUD_DEVICE_LIST: m_pendingDeviceListText = QString::fromUtf8(data); break;
          case AUX_SHARE_PERMISSION: m_pendingSharePermissionText = QString::fromUtf8(data); break;
          case AUX_TOKEN_ANSWER: {
            QString scratch;
            g_clientFunction->parseTokenResponse(data, scratch);
            break;
          }
          case AUX_IOT_TOKEN: cms_db_saveSiotToken(data); break;
          default: break;
        }
      }
      freeAuxResponseInfo(info);
      return;
    }
    default:
      QMainWindow::customEvent(event);
  }
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (!m_titlePixmap.isNull()) p.drawPixmap(QRect(0, 0, width(), kTitleHeight), m_titlePixmap);
  QMainWindow::paintEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }

void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (m_maximized) return;
  if (event->button() == Qt::LeftButton) {
    m_mousePressed = true;
    if (m_hitRegion == 8) {
      const QPoint offset = event->globalPos() - frameGeometry().topLeft();
      m_pressX = offset.x();
      m_pressY = offset.y();
    }
  }
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (m_maximized) return;
  if (m_mousePressed && (event->buttons() & Qt::LeftButton) && m_hitRegion == 8 && m_pressY >= 0 &&
      m_pressY <= kTitleHeight)
    move(event->globalPos() - QPoint(m_pressX, m_pressY));
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (m_maximized) return;
  if (event->button() == Qt::LeftButton) {
    m_mousePressed = false;
    if (m_hitRegion != 8) {
      releaseMouse();
      setCursor(Qt::ArrowCursor);
    }
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString());
}

// ---------------------------------------------------------------------------
// Title-bar buttons

void MainWindow::onBtnCloseClicked() { close(); }
void MainWindow::onBtnMinClicked() { showMinimized(); }

void MainWindow::onBtnMaxClicked() {
  QScreen* own = screen();
  if (!own || own->geometry().width() < 1280) return;
  QScreen* under = QGuiApplication::screenAt(QCursor::pos());
  if (!under) under = own;
  const QRect area = under->availableGeometry();
  if (m_maximized) {
    QSize size(1176, 664);
    if (area.width() >= 2560) size = QSize(area.width() / 2, area.height() * 2 / 3);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(area.center());
    setGeometry(r);
    m_maximized = false;
  } else {
    setGeometry(area);
    m_maximized = true;
  }
  applyScreenSizes(false);
}

void MainWindow::onBtnMenuClicked() {
  if (!m_mainMenu) {
    m_mainMenu = new QMenu(this);
    QAction* boot = m_mainMenu->addAction(tr("Boot Automatic"), this, SLOT(onActBootAutomatic()));
    boot->setCheckable(true);
    boot->setChecked(g_autoStartFlag);
    m_mainMenu->addAction(tr("Lock Screen"), this, SLOT(onActLockScreen()));
    m_mainMenu->addAction(tr("Change User"), this, SLOT(onActChangeUser()));
    m_mainMenu->addAction(tr("Modify Password"), this, SLOT(onActModifyPassword()));
    m_mainMenu->addAction(tr("Clipvane"), this, SLOT(onClipvane()));
    m_mainMenu->addAction(tr("About"), this, SLOT(onActAbout()));
  }
  m_mainMenu->popup(QCursor::pos());
}

void MainWindow::onBtnCloudUserClicked() {
  if (g_clientFunction && g_clientFunction->hasCloudSession()) {
    if (!m_cloudUserMenu) {
      m_cloudUserMenu = new QMenu(this);
      m_cloudUserMenu->addAction(tr("Log Out"), this, SLOT(onActLogoutCloud()));
    }
    m_cloudUserMenu->popup(QCursor::pos());
  } else {
    onLoginAnother();
  }
}

// ---------------------------------------------------------------------------
// Menu actions

void MainWindow::onActBootAutomatic() {
  g_autoStartFlag = !g_autoStartFlag;
  if (g_autoStartFlag)
    setAutoStart();
  else
    removeAutoStart();
  int autoStart = g_autoStartFlag ? 1 : 0;
  setConfigItem(CFG_ITEM_AUTO_START, &autoStart);
}

void MainWindow::onActChangeUser() {
  std::string stored;
  if (cms_db_loadJsonData("SystemConfig", stored) == 0) {
    QJsonObject top = QJsonDocument::fromJson(QByteArray::fromStdString(stored)).object();
    QJsonObject login = top.value(QStringLiteral("LoginConfig")).toObject();
    for (const char* who : {"LocalUser", "CloudUser", "ScanCodeUser"}) {
      QJsonObject user = login.value(QLatin1String(who)).toObject();
      if (user.isEmpty()) continue;
      user.insert(QStringLiteral("AutoLogin"), false);
      login.insert(QLatin1String(who), user);
    }
    top.insert(QStringLiteral("LoginConfig"), login);
    cms_db_saveJsonData("SystemConfig", QJsonDocument(top).toJson(QJsonDocument::Indented).toStdString());
  }
  emit ModuleSignalCtrl::getInstance()->signalCloseApp(true, QString());
}

void MainWindow::onClipvane() {
  const QString exe = QString::fromStdString(os::executableDir()) + QStringLiteral("/clipvane");
  if (!QProcess::startDetached(exe, QStringList())) qWarning("cannot start %s", qPrintable(exe));
}

void MainWindow::onActLogoutCloud() {
  killTimerId(&m_cloudRefreshTimerId);
  if (g_clientFunction) {
    OL_CloudLogout();
    QString msg;
    g_clientFunction->logout(msg);
  }
  setCloudUserButton(false);
}

// The login dialog, the lock screen, the password dialog and the about page
// belong to their own pages; these entries reach them once they exist.
void MainWindow::onLoginTimer(bool autoPlay) { killTimerId(&m_deviceLoginTimerId); }
void MainWindow::onLoginTimer() { onLoginTimer(true); }
void MainWindow::onLoginAnother() {}
void MainWindow::onActLockScreen() {}
void MainWindow::onActModifyPassword() {}
void MainWindow::onActAbout() {
  killTimerId(&m_upgradeTimerId);
  m_upgradeTimerId = startTimer(600000, Qt::CoarseTimer);
}

// ---------------------------------------------------------------------------
// Hub and client-core slots

void MainWindow::slotDevice4GPurchased(QString devSN, QString devID) {
  KalmoraClientFunction* core = g_clientFunction;
  if (!core || !isValidCloudId(devSN) || !core->m_pDeviceRegistry) return;
  ORV_DEV_INFO* dev = nullptr;
  if (core->m_pDeviceRegistry->getDevInfoBySerial(devSN.toUtf8().constData(), &dev) != 0 || !dev) return;
  QString msg;
  core->queryDevice4GService(devSN, msg);
  dev->purchaseTime = QDateTime::currentMSecsSinceEpoch();
}

void MainWindow::slotCheckUpgradeVersionResult(int code, QString msg, TUpgradeInfo upgradeVerInfo) {
  killTimerId(&m_upgradeTimerId);
  const int ignored = ClientConfig::getInstance()->getIgnoreVersion();
  if (!upgradeVerInfo.downloadUrl.isEmpty() && upgradeVerInfo.versionCode != ignored) {
    // The offer is kept and announced on the menu button; the upgrade dialog
    // shows it from there.
    m_lastUpgradeInfo = upgradeVerInfo;
    setMenuButtonPicture(QStringLiteral("mw_user_update.png"));
  } else if (upgradeVerInfo.downloadUrl.isEmpty()) {
    setMenuButtonPicture(QStringLiteral("mw_user.png"));
  }
  if (m_closing) return;
  if (!m_firstUpgradeAnswer) {
    m_firstUpgradeAnswer = true;
    startLoginSequence();
  }
  m_upgradeTimerId = startTimer(600000, Qt::CoarseTimer);
}

void MainWindow::slotIgnoreUpgrateNewVer(TUpgradeInfo upgradeVerInfo) {
  ClientConfig::getInstance()->setIgnoreVersion(upgradeVerInfo.versionCode);
  setMenuButtonPicture(QStringLiteral("mw_user.png"));
}

void MainWindow::slotCancleUpgrateNewVer(TUpgradeInfo upgradeVerInfo) {
  m_upgradePutOff = true;
  m_lastUpgradeInfo = upgradeVerInfo;
  setMenuButtonPicture(QStringLiteral("mw_user_update.png"));
}

void MainWindow::slotGetNVRChannelNameResult(QList<TNVR_ChannelInfo> nvrChannelInfoList) {
  KalmoraClientFunction* core = g_clientFunction;
  if (!core || !core->m_pDeviceRegistry) return;
  for (const TNVR_ChannelInfo& entry : nvrChannelInfoList) {
    ORV_DEV_INFO* dev = nullptr;
    if (core->m_pDeviceRegistry->findDevInfo(entry.deviceId, &dev, true) != 0 || !dev) continue;
    if (!isCloudDevice(dev)) continue;
    fitText(dev->devName, entry.name);
  }
}

void MainWindow::slotCloseApp(bool bRestartApp, QString upgradeFile) {
  if (m_closing) return;
  m_closing = true;
  endWatchdog();
  KalmoraClientFunction* core = g_clientFunction;
  if (core) core->removeSdkCallbacks();
  OL_StopAll();
  for (int* id : {&m_watchdogTimerId, &m_upgradeTimerId, &m_cloudRefreshTimerId, &m_deviceLoginTimerId,
                  &m_restoreTimerId, &m_groupPreviewTimerId, &m_patrolTimerId, &m_devNameSyncTimerId})
    killTimerId(id);
  if (core && core->hasCloudSession()) {
    OL_Call198();
    OL_CloudLogout();
    QString msg;
    core->logout(msg);
  }
  DataAcquisionCtrl::getInstance()->recordExit();
  delete core;
  g_clientFunction = nullptr;
  QCoreApplication::exit(bRestartApp ? 777 : 0);
  if (!upgradeFile.isEmpty()) {
    QString why;
    if (verifyInstaller(upgradeFile, m_lastUpgradeInfo, &why)) {
      QProcess::startDetached(upgradeFile, QStringList());
    } else {
      qWarning("the installer %s is not started: %s", qPrintable(upgradeFile), qPrintable(why));
      QFile::remove(upgradeFile);
    }
  }
}
