// The main window: construction, factories, the frame, the title bar and its
// menus, the watchdog and the close handling.
#include "mainwindow/main_window.h"
#include "mainwindow/translators.h"

#include <sys/stat.h>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <utility>

#include "app/app_start.h"
#include "core/device_registry.h"
#include "core/net_utils.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "core/sys_utils.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "function/data_acquision_ctrl.h"
#include "function/installer_check.h"
#include "upgrade/upgrade_files.h"
#include "function/kalmora_client_function.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"
#include "os/data_root.h"
#include "os/instance_lock.h"
#include "os/own_files.h"
#include "os/process.h"
#include "ostradb/cms_db.h"
#include "main_window_factories.h"
#include "ui_mainwindow.h"
#include "widgets/logo_tagline.h"
#include "widgets/action_widget.h"
#include "widgets/list_selector_dialog.h"
#include "core/log_categories.h"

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
constexpr int kAliveStampMs = 5000;

QString watchdogExe() { return QString::fromStdString(os::executableDir()) + QStringLiteral("/kalwatch"); }
QString clipvaneExe() { return QString::fromStdString(os::executableDir()) + QStringLiteral("/clipvane"); }

HubSdk defaultSdk() {
  HubSdk s;
  s.localCommand = [](int handle, int code, const char* text) { return OL_Loc_SendCommand(handle, code, 0, text, -1); };
  s.localConfig = [](int handle, int code) { return OL_Loc_GetConfig(handle, code, 0, nullptr, 0, nullptr, -1); };
  s.cloudCommand = [](const char* devId, int code, const char* text) { return OL_SendCommand(devId, code, text); };
  s.cloudConfig = [](const char* devId, int code, const char* request, int channel0) {
    return OL_GetConfig(devId, code, request, channel0);
  };
  s.wakeLowPower = [](const char* devId) { return OL_WakeLowPowerDevice(devId); };
  s.releaseLowPower = [](const char* devId) { return OL_ReleaseLowPowerDevice(devId); };
  // Our device layer keeps nothing per device beyond the login (ended by the
  // logout) and the cloud list (replaced whole by OL_SetCloudDeviceList), so
  // forgetting a device needs no call of its own.
  s.delDevice = [](const char*) { return 0; };
  s.setCloudDeviceList = [](const char* json) { return OL_SetCloudDeviceList(json); };
  s.mergeCloudDeviceList = [](const char* json) { return OL_MergeCloudDeviceList(json); };
  s.getCloudText = [](char* a, char* b, char* c) { return OL_GetCloudText(a, b, c); };
  s.startLanSearch = [](const QStringList& adapters) {
    OL_StartLanSearch();
    std::vector<QByteArray> texts;
    std::vector<OL_LAN_ADAPTER> entries;
    for (const QString& a : adapters) texts.push_back(a.toUtf8());
    for (const QByteArray& t : texts) entries.push_back(OL_LAN_ADAPTER{t.constData(), 0});
    return OL_StartLanSearchEx(entries.data(), static_cast<int>(entries.size()), 1, 50);
  };
  s.stopLanSearch = [] { return OL_StopLanSearch(); };
  s.searchCount = [] { return OL_GetSearchCount(); };
  s.searchResult = [](int index, OL_SEARCH_DEV_INFO* out) { return OL_GetSearchResult(index, out); };
  s.localAdapters = [](QVector<TLocalIPInfo>* out) { getLocalIPInfoList(out); };
  s.setWatchDataCallBack = [](OL_WatchDataCallBack cb) { return OL_SetWatchDataCallBack(cb); };
  return s;
}

}  // namespace

mw::Factories& mw::factories() {
  static Factories f;
  return f;
}
using mw::factories;

HubSdk& hubSdk() {
  static HubSdk sdk = defaultSdk();
  return sdk;
}
void resetHubSdk() { hubSdk() = defaultSdk(); }

void MainWindow::registerPageFactory(int pageId, PageFactory factory) {
  if (pageId >= 0 && pageId < kPageCount) factories().pages[pageId] = std::move(factory);
}
bool MainWindow::hasPageFactory(int pageId) {
  return pageId >= 0 && pageId < kPageCount && static_cast<bool>(factories().pages[pageId]);
}
void MainWindow::registerPageStart(int pageId, std::function<void()> start) {
  if (pageId >= 0 && pageId < kPageCount) factories().pageStarts[pageId] = std::move(start);
}
void MainWindow::setLoginDialogFactory(LoginFactory factory) { factories().login = std::move(factory); }
void MainWindow::setRemoteConfigFactory(RemoteConfigFactory factory) { factories().remoteConfig = std::move(factory); }
void MainWindow::setInfoBox(InfoBox box) { factories().infoBox = std::move(box); }
void MainWindow::setInvalidLoginBox(InvalidLoginBox box) { factories().invalidLoginBox = std::move(box); }
void MainWindow::setSearchWait(SearchWait wait) { factories().searchWait = std::move(wait); }
void MainWindow::setNameSyncHooks(NameSyncHooks hooks) { factories().nameSync = std::move(hooks); }
void MainWindow::setAboutBox(AboutBox box) { factories().aboutBox = std::move(box); }
void MainWindow::setUpgradePrompt(UpgradePrompt prompt) { factories().upgradePrompt = std::move(prompt); }
void MainWindow::setListChoice(ListChoice choice) { factories().listChoice = std::move(choice); }
void MainWindow::setAutoModifyIP(AutoModifyIP run) { factories().autoModifyIP = std::move(run); }
void MainWindow::setYesNoBox(YesNoBox box) { factories().yesNoBox = std::move(box); }
void MainWindow::clearFactories() { factories() = mw::Factories(); }

namespace {
bool& builtInPagesFlag() {
  static bool enabled = true;
  return enabled;
}
}  // namespace
void MainWindow::setBuiltInPagesEnabled(bool enabled) { builtInPagesFlag() = enabled; }
bool MainWindow::builtInPagesEnabled() { return builtInPagesFlag(); }

QString MainWindow::skinPath(const QString& name) {
  const QString installed = QCoreApplication::applicationDirPath() + QLatin1String(kSkinFolder) + name;
  if (QFileInfo::exists(installed)) return installed;
  return QStringLiteral(":") + QLatin1String(kSkinFolder) + name;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  initMainWindowSkin();
  if (builtInPagesEnabled()) registerBuiltInPages();
  ui = new Ui::MainWindowClass();
  ui->setupUi(this);
  g_mainWindow = this;
  // The states the device layer changes itself (the streams it opens for
  // the recording engine, the engine's schedules) reach the device list.
  DeviceHost::instance().setDeviceStatusUpdater(&MainWindow::showDeviceLayerStatus);

  PlayManagement::getInstance();

  KalmoraClientFunction* core = g_clientFunction;
  if (!core) core = new KalmoraClientFunction(this);
  if (core) {
    connect(core, &KalmoraClientFunction::signalGetNVRChannelNameResult, this, &MainWindow::slotGetNVRChannelNameResult);
    connect(core, &KalmoraClientFunction::signalCloudReachChanged, this, &MainWindow::slotCloudReachChanged);
    connect(core, &KalmoraClientFunction::signalCheckUpgradeVersionResult, this,
            &MainWindow::slotCheckUpgradeVersionResult);
    // The sign-out was shown when the session ended here: the server's answer
    // (the worker's) is only noted.
    connect(core, &KalmoraClientFunction::signalSignOutAnswered, this, [](int result, const QString& msg) {
      if (result != 0) qCInfo(lcMainWindow, "the cloud did not confirm the sign-out (%d): %s", result, qPrintable(msg));
    });
  }
  g_installedFlag = false;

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
  ui->m_lblImage->setPixmap(LogoTagline::paint(QPixmap(skinPath(QStringLiteral("login_logo.png")))));

  loadClientSettings();
  g_autoStartFlag = m_loginConfig.autoStart != 0;
  setupFrame();
  m_watchdogTimerId = startTimer(60000, Qt::CoarseTimer);
  ui->m_lbFactorymodetips->hide();
  ui->m_btnMenu->setToolTip(tr("More features"));
  ui->m_btnMenu->setStyleSheet(QStringLiteral("border: none;"));
  setMenuButtonPicture(QStringLiteral("mw_user.png"));
  setCloudUserButton(false);

  listenForDeviceRecords();

  m_devNameSynOsd = ClientConfig::getInstance()->isDevNameSynOSD();
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSetDevNameSynDevOSD, this,
          [this](bool enable) { m_devNameSynOsd = enable; });

  m_titlePixmap.load(skinPath(QStringLiteral("mw_title.png")));
  // The heartbeat, the watchdog's sign of life, is rewritten in place at
  // once. The ini's alive stamp comes with the first beat of the timer: its
  // rewrite syncs to the disk, which a busy disk makes last up to a second,
  // and the start does not wait for that before its first picture (the
  // watchdog starts a minute later and takes the ini's age only without a
  // heartbeat).
  m_aliveTimerId = startTimer(kAliveStampMs, Qt::CoarseTimer);
  beatHeartbeat();
}

MainWindow::~MainWindow() {
  DeviceHost::instance().setDeviceStatusUpdater(nullptr);
  // Returns once no other thread is posting to the window: whatever was
  // posted is queued now and goes through the flush below.
  unpublishMainWindow(this);
  // Events still queued for the window carry payloads that only the hub
  // frees: they go through the closing guard instead of being dropped whole.
  m_closing = true;
  m_remoteConfigAsk.reset();
  for (int type : {EVENT_NVR_CHANNELS, EVENT_DEVICES_ADDED, EVENT_DEVICE_AUX_RESPONSE, EVENT_CLOUD_DEVICE_AUX_RESPONSE,
                   EVENT_PLAYER_EXCEPTION, EVENT_CLOUD_ONLINE_STATUS, EVENT_CLOUD_GROUPS})
    QCoreApplication::sendPostedEvents(this, type);
  delete m_remoteConfigDlg;
  m_remoteConfigDlg = nullptr;
  delete ui;
  ui = nullptr;
}

void MainWindow::showDeviceLayerStatus(ORV_DEV_INFO* dev) {
  if (!dev) return;
  // On the GUI thread, for the window published then (none while it closes).
  const auto show = [](ORV_DEV_INFO* d) {
    auto* w = qobject_cast<MainWindow*>(DeviceHost::instance().mainWindow());
    if (!w || w->m_closing) return;
    if (LiveViewPageIf* lv = w->liveView()) lv->updateDeviceStatus(d);
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread()) {
    show(dev);
    return;
  }
  // From another thread: posted, holding the record meanwhile (a record no
  // longer registered is not shown).
  DeviceRegistry* reg = DeviceHost::instance().registry();
  DevInfoPtr keep = reg ? reg->acquireDevInfo(dev) : nullptr;
  if (!keep) return;
  QMetaObject::invokeMethod(app, [keep, show] { show(keep.get()); }, Qt::QueuedConnection);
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
  // Signed in, but the cloud refused the session (the cloud answers: its
  // word is that the sign-in no longer holds), or it does not answer: the
  // button says so.
  const bool refused = signedIn && g_clientFunction && m_refusedSession != 0 &&
                       g_clientFunction->sessionGeneration() == m_refusedSession;
  const bool unreachable = signedIn && !refused && g_clientFunction && !g_clientFunction->cloudReachable();
  const bool fine = signedIn && !refused && !unreachable;
  ui->m_btnCloudUser->setIcon(
      QIcon(skinPath(fine ? QStringLiteral("CloudLogin.png") : QStringLiteral("CloudNotLogin.png"))));
  ui->m_btnCloudUser->setIconSize(QSize(24, 24));
  const QString user = QString::fromUtf8(g_cloudUserName);
  ui->m_btnCloudUser->setText(!signedIn     ? tr("Not Logged In")
                              : refused     ? tr("%1 (sign-in no longer valid)").arg(user)
                              : unreachable ? tr("%1 (cloud not reachable)").arg(user)
                                            : user);
  ui->m_btnCloudUser->setToolTip(refused       ? tr("The cloud no longer accepts this sign-in. Please sign in again.")
                                 : unreachable ? cloudUnreachableText()
                                               : QString());
  // Without a login dialog the button only shows the state.
  ui->m_btnCloudUser->setEnabled(signedIn || static_cast<bool>(factories().login));
}

QString MainWindow::cloudUnreachableText() {
  return tr("The cloud cannot be reached. The cloud devices stay; they come back by themselves when the cloud "
            "answers again.");
}

void MainWindow::slotCloudReachChanged(bool reachable) {
  if (!g_isCloudLogin) return;
  setCloudUserButton(true);
  // A session the cloud refused is told as such, not as a cloud away.
  if (m_refusedSession != 0 && g_clientFunction && g_clientFunction->sessionGeneration() == m_refusedSession) return;
  tellInLiveView(reachable ? tr("The cloud answers again.") : cloudUnreachableText());
}

void MainWindow::tellInLiveView(const QString& text) {
  if (m_holdNotices) {
    m_heldNotices.removeAll(text);
    m_heldNotices.append(text);
    return;
  }
  if (LiveViewPageIf* lv = liveView()) lv->showHint(text);
}

void MainWindow::showHeldNotices() {
  m_holdNotices = false;
  const QStringList held = std::exchange(m_heldNotices, QStringList());
  if (!held.isEmpty()) tellInLiveView(held.join(QLatin1Char('\n')));
}

void MainWindow::loadClientSettings() {
  std::memset(&m_loginConfig, 0, sizeof m_loginConfig);
  std::memset(&m_liveViewConfig, 0, sizeof m_liveViewConfig);
  getConfigItem(CFG_ITEM_LOGIN, &m_loginConfig);
  getConfigItem(CFG_ITEM_LIVE_VIEW, &m_liveViewConfig);
  // The render mode of configuration item 3 is applied once by start-up
  // (applyRenderModeFromConfig), which owns it.
}

void MainWindow::setupFrame() {
  Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint;
  if (m_liveViewConfig.fullScreen == 1) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  ui->centralWidget->setMouseTracking(true);
  setMouseTracking(true);
  m_mousePressed = false;
  m_resizeRegion = 8;
}

void MainWindow::killTimerId(int* id) {
  if (*id) killTimer(*id);
  *id = 0;
}

void MainWindow::infoBox(const QString& title, const QString& text) {
  if (factories().infoBox) {
    factories().infoBox(this, title, text);
    return;
  }
  QMessageBox::information(this, title, text, QMessageBox::Ok);
}

bool MainWindow::chooseFromList(const QString& title, const QString& prompt, const QStringList& items,
                                QString* chosen) {
  if (factories().listChoice) return factories().listChoice(title, items, chosen);
  UniversalListSelectorDialog dlg;
  dlg.setTitleAndPrompt(title, prompt);
  dlg.setItems(items);
  if (dlg.exec() != QDialog::Accepted) return false;
  *chosen = dlg.getCurrentText();
  return !chosen->isEmpty();
}

// ---------------------------------------------------------------------------
// Watchdog

void MainWindow::startWatchdogNow() {
  const std::string exe = watchdogExe().toStdString();
  os::SpawnOptions options;
  options.workingDir = os::executableDir();
  // The watchdog watches this very process (and, after a restart, the client
  // it started), never another data root's client of the same program.
  const os::SpawnResult r = os::spawnDetached(exe, {"kalmora", "--pid", std::to_string(::getpid())}, options);
  if (r.pid > 0)
    m_watchdogPid = r.pid;
  else
    qCWarning(lcMainWindow, "the watchdog %s could not be started (errno %d)", exe.c_str(), r.error);
}

bool MainWindow::endWatchdog() {
  const std::string exe = watchdogExe().toStdString();
  // The watchdog of this data root: the one holding the root's watchdog lock
  // (the one started here may have found another there and ended itself).
  pid_t pid = os::InstanceLock(os::dataRootLockName("Kalwatch", os::dataRoot())).holderPid();
  if (pid <= 1 && m_watchdogPid > 1 && os::processExePath(m_watchdogPid) == exe) pid = m_watchdogPid;
  if (m_watchdogPid > 0 && pid != m_watchdogPid) os::reapChild(m_watchdogPid);
  if (pid <= 1) return false;
  if (!os::killProcessWithExe(pid, exe, SIGTERM)) return false;
  os::waitForExit(pid, std::chrono::milliseconds(3000));
  os::reapChild(pid);
  if (pid == m_watchdogPid) m_watchdogPid = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Frame: painting, moving and resizing

void MainWindow::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (p.isActive() && !m_titlePixmap.isNull()) p.drawPixmap(QRect(0, 0, width(), kTitleHeight), m_titlePixmap);
  QMainWindow::paintEvent(event);
}

void MainWindow::applyScreenFonts(QWidget* root) {
  QScreen* s = screen();
  const bool wide = s && s->geometry().width() >= 2560;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  if (root != this) widgets.prepend(root);
  for (QWidget* w : widgets) {
    QFont f = w->font();
    if (f.family().isEmpty() || (f.pointSize() != 12 && f.pixelSize() != 12)) continue;
    if (wide)
      f.setPointSize(12);
    else
      f.setPixelSize(12);
    w->setFont(f);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  applyScreenFonts(this);
  layoutPages(false);
  if (m_loggedIn) layoutPageTiles(false);
}

namespace {
int regionFor(const QRect& r, const QPoint& p) {
  const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom(), x = p.x(), y = p.y();
  const bool left = x >= L && x <= L + 2, right = x >= R - 2 && x <= R;
  const bool top = y >= T && y <= T + 2, bottom = y >= B - 2 && y <= B;
  if (left && top) return 4;
  if (right && bottom) return 6;
  if (left && bottom) return 5;
  if (right && top) return 7;
  if (left) return 2;
  if (right) return 3;
  if (top) return 0;
  if (bottom) return 1;
  return 8;
}
Qt::CursorShape cursorFor(int region) {
  switch (region) {
    case 0: case 1: return Qt::SizeVerCursor;
    case 2: case 3: return Qt::SizeHorCursor;
    case 4: case 6: return Qt::SizeFDiagCursor;
    case 5: case 7: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (m_maximized) return;
  if (event->button() != Qt::LeftButton) {
    QMainWindow::mousePressEvent(event);
    return;
  }
  m_mousePressed = true;
  if (m_resizeRegion == 8) m_dragOffset = event->globalPos() - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (m_maximized) return;
  const QPoint g = event->globalPos();
  const QRect r(mapToGlobal(QPoint(0, 0)), size());
  if (!m_mousePressed) {
    m_resizeRegion = regionFor(r, g);
    setCursor(cursorFor(m_resizeRegion));
  } else if (m_resizeRegion == 8) {
    if (m_dragOffset.y() >= 0 && m_dragOffset.y() <= kTitleHeight) move(g - m_dragOffset);
  } else {
    QRect n = r;
    const int minW = minimumWidth(), minH = minimumHeight();
    switch (m_resizeRegion) {
      case 0: n.setTop(r.bottom() - g.y() > minH ? g.y() : r.top()); break;
      case 1: n.setBottom(g.y() - 1); break;
      case 2: n.setLeft(r.right() - g.x() > minW ? g.x() : r.left()); break;
      case 3: n.setRight(g.x() - 1); break;
      case 4:
        n.setLeft(r.right() - g.x() > minW ? g.x() : r.left());
        n.setTop(r.bottom() - g.y() > minH ? g.y() : r.top());
        break;
      case 5: n.setLeft(g.x()); n.setBottom(g.y() - 1); break;
      case 6: n.setRight(g.x() - 1); n.setBottom(g.y() - 1); break;
      case 7: n.setRight(g.x() - 1); n.setTop(g.y()); break;
      default: break;
    }
    QScreen* s = screen();
    const QRect desk = s ? s->virtualGeometry() : QRect(0, 0, 1920, 1080);
    if (n.width() < desk.width() && n.height() < desk.height() - 40 && n.width() >= 1024 && n.height() >= 768)
      setGeometry(n);
    layoutPages(false);
  }
  QMainWindow::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (m_maximized || event->button() != Qt::LeftButton) return;
  m_mousePressed = false;
  if (m_resizeRegion != 8) {
    releaseMouse();
    setCursor(Qt::ArrowCursor);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close handling (slotCloseApp) ends the event loop itself.
  event->ignore();
  emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString());
}

// ---------------------------------------------------------------------------
// Title-bar buttons and menus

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
    const QPoint at(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    setGeometry(QRect(at, size));
    move(at);
    m_maximized = false;
  } else {
    setGeometry(area);
    m_maximized = true;
  }
  if (m_loggedIn) layoutPageTiles(false);  // the tiles come with the login
  layoutPages(false);
}

namespace {

// One entry of the title bar's menus, drawn by its own widget (a check mark
// area and a label, which may show rich text); the action keeps the plain
// text (for the accessibility layer and for finding the entry).
TWidgetAction* addMenuEntry(QMenu* menu, const QString& text, QObject* receiver, const char* slot) {
  auto* entry = new TWidgetAction(text, menu);
  static_cast<QAction*>(entry)->setText(text);
  QObject::connect(entry, SIGNAL(triggered()), receiver, slot);
  menu->addAction(entry);
  return entry;
}

void setEntryChecked(TWidgetAction* entry, bool checked) {
  if (!entry) return;
  entry->setChecked(checked);
  static_cast<QAction*>(entry)->setChecked(checked);
}

}  // namespace

// Entries whose windows the client does not have are left out of the menu:
// the lock screen while no password could end it, the export tool when it is
// not installed beside the client, About without its box.
void MainWindow::buildMainMenu() {
  delete m_mainMenu;
  m_mainMenu = new QMenu(this);
  m_actBootAutomatic = addMenuEntry(m_mainMenu, tr("Boot Automatic"), this, SLOT(onActBootAutomatic()));
  m_actBootAutomatic->setCheckable(true);
  static_cast<QAction*>(m_actBootAutomatic)->setCheckable(true);
  setEntryChecked(m_actBootAutomatic, g_autoStartFlag);
  // The lock is offered only while some password can end it.
  if (lockScreenAvailable()) addMenuEntry(m_mainMenu, tr("Lock screen"), this, SLOT(onActLockScreen()));
  addMenuEntry(m_mainMenu, tr("Change user"), this, SLOT(onActChangeUser()));
  if (g_isLocalLogin) {
    addMenuEntry(m_mainMenu, tr("modify local password"), this, SLOT(onActModifyPassword()));
    if (QFileInfo(clipvaneExe()).isExecutable()) addMenuEntry(m_mainMenu, tr("Clipvane"), this, SLOT(onClipvane()));
  } else if (factories().login) {
    addMenuEntry(m_mainMenu, tr("login local account"), this, SLOT(onLoginAnother()));
  }
  m_aboutEntry = nullptr;
  if (factories().aboutBox) {
    m_mainMenu->addSeparator();
    m_aboutEntry = addMenuEntry(m_mainMenu, tr("About"), this, SLOT(onActAbout()));
  }
  if (m_newVersionAvailable) showNewVersionMark();
}

namespace {
// A title bar button's menu opens just below the button, its right edge at
// the button's (at the pointer it lay over the account name it belongs to).
QPoint belowButton(QWidget* button, QMenu* menu) {
  const QSize size = menu->sizeHint();
  return button->mapToGlobal(QPoint(button->width() - size.width(), button->height()));
}
}  // namespace

void MainWindow::onBtnMenuClicked() {
  buildMainMenu();
  if (m_mainMenu) m_mainMenu->popup(belowButton(ui->m_btnMenu, m_mainMenu));
}

void MainWindow::onBtnCloudUserClicked() {
  if (g_isCloudLogin) {
    if (!m_cloudUserMenu) {
      m_cloudUserMenu = new QMenu(this);
      addMenuEntry(m_cloudUserMenu, tr("Log Out"), this, SLOT(onActLogoutCloud()));
    }
    m_cloudUserMenu->popup(belowButton(ui->m_btnCloudUser, m_cloudUserMenu));
  } else {
    onLoginAnother();
  }
}

void MainWindow::onActBootAutomatic() {
  if (m_mainMenu) m_mainMenu->hide();
  // The mark and the stored choice follow the entry as written: a desktop
  // entry that could not be written (or removed) leaves both as they were.
  const bool wanted = !g_autoStartFlag;
  if (!(wanted ? setAutoStart() : removeAutoStart())) {
    setEntryChecked(m_actBootAutomatic, g_autoStartFlag);
    qCWarning(lcMainWindow, "MainWindow: the autostart entry could not be %s", wanted ? "written" : "removed");
    infoBox(tr("Hint"), wanted ? tr("The client could not be set to start with the system.")
                               : tr("The client's start with the system could not be turned off."));
    return;
  }
  g_autoStartFlag = wanted;
  setEntryChecked(m_actBootAutomatic, g_autoStartFlag);
  if (systemConfig()) {
    int autoStart = g_autoStartFlag ? 1 : 0;
    setConfigItem(CFG_ITEM_AUTO_START, &autoStart);
  }
}

void MainWindow::onClipvane() {
  const QString exe = clipvaneExe();
  // Clipvane speaks the client's language, whatever its own setting says.
  static const char* const kLanguageCodes[] = {"zh", "en", "tr", "ru"};
  const int language = languageOfTexts();
  const QString code = QLatin1String(language >= 0 && language < 4 ? kLanguageCodes[language] : "zh");
  if (QProcess::startDetached(exe, {QStringLiteral("--language"), code})) return;
  // The entry is offered while the program is there; one that went since (or
  // cannot run) is said so, not left to a click that does nothing.
  qCWarning(lcMainWindow, "cannot start %s", qPrintable(exe));
  infoBox(tr("Hint"), tr("Clipvane could not be started (%1).").arg(QDir::toNativeSeparators(exe)));
}

// ---------------------------------------------------------------------------
// Upgrade marks

void MainWindow::clearNewVersionMark() {
  m_newVersionAvailable = false;
  m_pendingUpgradeInfo.version.clear();
  m_pendingUpgradeInfo.releaseNotes.clear();
  m_pendingUpgradeInfo.fileMd5.clear();
  m_pendingUpgradeInfo.downloadUrl.clear();
  if (m_aboutEntry) {
    m_aboutEntry->setText(tr("About"));
    static_cast<QAction*>(m_aboutEntry)->setText(tr("About"));
  }
  setMenuButtonPicture(QStringLiteral("mw_user.png"));
}

void MainWindow::showNewVersionMark() {
  if (m_aboutEntry) {
    // A black "About" and a red "(New Version)" on the entry's label.
    m_aboutEntry->setText(QStringLiteral("<span style='color:black;'>%1</span><span style='color:red;'>%2</span>")
                              .arg(tr("About").toHtmlEscaped(), tr("(New Version)").toHtmlEscaped()));
    static_cast<QAction*>(m_aboutEntry)->setText(tr("About") + QStringLiteral(" ") + tr("(New Version)"));
  }
  setMenuButtonPicture(QStringLiteral("mw_user_update.png"));
}

// The upgrade dialog belongs to the upgrade page; until it exists a new
// version is kept and marked on the menu button, which is what postponing it
// does.
void MainWindow::offerUpgrade(const TUpgradeInfo& info) {
  // One pending offer: the one being downloaded stays until its download ends.
  if (m_upgradeDownloadRunning) return;
  if (info.downloadUrl.isEmpty() || info.versionCode == ClientConfig::getInstance()->getIgnoreVersion()) {
    clearNewVersionMark();
    return;
  }
  // After the start-up only strategy 2 prompts; otherwise the offer is kept and marked.
  if ((m_versionAnswered && info.upgradeStrategy != 2) || !factories().upgradePrompt) {
    slotCancleUpgrateNewVer(info);
    return;
  }
  // An installer of this offer that was downloaded and verified before but
  // cannot run here is not fetched again at every start (a forced offer
  // would otherwise bring the prompt back each time): the offer stays marked.
  QString why;
  const QString downloaded = installerPath(info);
  if (verifyInstaller(downloaded, info, &why) && !downloadedInstallerRunsHere(downloaded)) {
    slotCancleUpgrateNewVer(info);
    return;
  }
  factories().upgradePrompt(this, m_versionAnswered ? this : nullptr, info);
}

void MainWindow::onActAbout() {
  if (!factories().aboutBox) return;
  killTimerId(&m_upgradeCheckTimerId);
  factories().aboutBox(this, m_newVersionAvailable ? m_pendingUpgradeInfo : TUpgradeInfo());
  if (!m_closeRequested) m_upgradeCheckTimerId = startTimer(600000, Qt::CoarseTimer);
}

void MainWindow::slotCheckUpgradeVersionResult(int code, QString, TUpgradeInfo upgradeVerInfo) {
  killTimerId(&m_upgradeCheckTimerId);
  // A check that failed (no answer, an error page or code) tells nothing of
  // the versions: an offer known from an earlier answer stays pending and
  // marked. Only an answer (code 0) offers a version or says there is none.
  if (code == 0) offerUpgrade(upgradeVerInfo);
  if (m_closeRequested) return;
  if (!m_versionAnswered) {
    m_versionAnswered = true;
    killTimerId(&m_loginFallbackTimerId);
    runLoginSequence();
  }
  m_upgradeCheckTimerId = startTimer(600000, Qt::CoarseTimer);
}

void MainWindow::slotIgnoreUpgrateNewVer(TUpgradeInfo upgradeVerInfo) {
  // The choice lives in the ini file: one it cannot take (a full or
  // read-only data root) is told, since the version is offered again.
  if (!ClientConfig::getInstance()->setIgnoreVersion(upgradeVerInfo.versionCode))
    infoBox(tr("Hint"), tr("The choice to ignore this version could not be saved; the next start offers it again."));
  clearNewVersionMark();
}

void MainWindow::slotUpgradeDownloadStarted(TUpgradeInfo offer) {
  m_upgradeDownloadRunning = false;
  slotCancleUpgrateNewVer(offer);
  m_upgradeDownloadRunning = true;
}

void MainWindow::slotUpgradeDownloadEnded() { m_upgradeDownloadRunning = false; }

void MainWindow::slotCancleUpgrateNewVer(TUpgradeInfo upgradeVerInfo) {
  m_newVersionAvailable = true;
  m_pendingUpgradeInfo = upgradeVerInfo;
  showNewVersionMark();
}

// ---------------------------------------------------------------------------
// Closing

void MainWindow::slotCloseApp(bool bRestartApp, QString upgradeFile) {
  if (m_closeRequested) return;
  if (!upgradeFile.isEmpty() && !startDownloadedInstaller(upgradeFile)) return;
  m_closeRequested = true;
  endWatchdog();
  shutdown();
  if (bRestartApp)
    restartApplication();
  else
    QCoreApplication::exit(0);
}

bool MainWindow::startDownloadedInstaller(const QString& file) {
  QString why;
  // What is at the name before its check: only that file goes when the check
  // fails, and only when it is a plain file of one name (a download's).
  const QFileInfo named(file);
  int error = 0;
  os::ownfiles::Fd folder = os::ownfiles::openFolder(named.absolutePath(), &error);
  struct stat seen {};
  const bool download = folder.ok() && os::ownfiles::statIn(folder.get(), named.fileName(), &seen) &&
                        S_ISREG(seen.st_mode) && seen.st_nlink == 1;
  // Only the digest of the same answer vouches for the file.
  if (!verifyInstaller(file, m_pendingUpgradeInfo, &why)) {
    qCWarning(lcMainWindow, "the installer %s is not started: %s", qPrintable(file), qPrintable(why));
    const bool deleted =
        download && os::ownfiles::actOnOwnFile(folder.get(), named.fileName(), seen.st_dev, seen.st_ino).result ==
                        os::ownfiles::OwnAct::Done;
    if (deleted)
      infoBox(tr("Upgrade"), tr("The downloaded installer failed its check and was deleted (%1). The client keeps running.")
                                 .arg(why));
    else
      infoBox(tr("Upgrade"), tr("The downloaded installer failed its check (%1); %2 is not the client's own download and "
                                "was left as it is. The client keeps running.")
                                 .arg(why, QDir::toNativeSeparators(named.absoluteFilePath())));
    return false;
  }
  qCWarning(lcMainWindow, "the downloaded installer is %s", qPrintable(file));
  const QString where = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  // Started only where the user allowed it (UI_CONFIG/RunDownloadedInstaller
  // 1) and where it is a program of this system; with an argument list, never
  // through a shell.
  if (!downloadedInstallerRunsHere(file, &why)) {
    qCWarning(lcMainWindow, "it is not started (%s); run it yourself to upgrade", qPrintable(why));
    infoBox(tr("Upgrade"), tr("The new version was downloaded and checked, but its installer cannot be started here "
                              "(%1). The client keeps running. The checked installer is:\n%2")
                               .arg(why, where));
    return false;
  }
  if (!QProcess::startDetached(QFileInfo(file).absoluteFilePath(), QStringList())) {
    qCWarning(lcMainWindow, "the installer %s did not start", qPrintable(file));
    infoBox(tr("Upgrade"), tr("The installer could not be started. The client keeps running. The checked installer "
                              "is:\n%1")
                               .arg(where));
    return false;
  }
  return true;
}
