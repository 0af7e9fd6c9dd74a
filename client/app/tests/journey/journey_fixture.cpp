#include "journey_fixture.h"

#include <QMenu>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstring>

#include "batch/batch_install.h"
#include "app/app_start.h"
#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/record_folders.h"
#include "core/login_state.h"
#include "device/device_host.h"
#include "device/playback/global.h"
#include "devicelist/mainview_device_list.h"
#include "function/kalmora_client_function.h"
#include "journey_screen.h"
#include "testenv/modal_guard.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/main_view_console_form.h"
#include "liveview/mainview_video_widget.h"
#include "login/login_globals.h"
#include "login/login_widget.h"
#include "mainwindow/main_window.h"
#include "mainwindow/translators.h"
#include "orvalink/orvalink.h"
#include "ostradb/cms_db.h"
#include "render/audio/audio_player_sink.h"
#include "translations/client_translations.h"
#include "ui_mainwindow.h"

namespace journey {

void pumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

namespace {

QJsonObject cloudDevice(int id, const char* serial, const char* name, int type, int subType, int channels,
                        const char* group, int groupId) {
  QJsonObject d{{"devId", id},
                {"devSn", serial},
                {"devName", name},
                {"devType", type},
                {"devSubType", subType},
                {"devChannelCount", channels},
                {"devChannelStates", QString(channels, QLatin1Char('1'))},
                {"devIsOnline", 1},
                {"isCorrectPassword", 1},
                {"groupId", groupId},
                {"groupName", group},
                {"supportPlatform", 1},
                {"feature", 0},
                {"isBinder", 1},
                {"ownerId", "10001"}};
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Peers

oltest::Devsim& FirstHourJourney::sharedDevsim() {
  static oltest::Devsim sim;
  return sim;
}
cloudsim_testing::CloudSimProcess& FirstHourJourney::sharedCloud() {
  static cloudsim_testing::CloudSimProcess sim;
  return sim;
}
QTemporaryDir& FirstHourJourney::peersDir() {
  static QTemporaryDir dir;
  return dir;
}

void FirstHourJourney::startPeers() {
  if (!devsim.devices.empty() && cloud.running()) return;  // started by an earlier journey
  // The devices of the README's demo: a camera, an NVR with four channels and
  // a battery camera, all with one password (the client's default device
  // login, as LAN-found devices use it).
  const std::string pw = oltest::passwordFile(devicePassword());
  const std::string common = ",main=640x360,sub=320x180,fps=15,password-file=" + pw;
  ASSERT_TRUE(devsim.start({"--device", "id=CAM1,type=camera,serial=SN1001,cloud-id=1001" + common,  //
                            "--device", "id=NVR1,type=nvr,channels=4,serial=SN1002,cloud-id=1002" + common,
                            "--device", "id=BAT1,type=camera,battery=1,serial=SN1003,cloud-id=1003" + common}))
      << "devsim did not start";

  const auto entry = [&](const char* id) {
    return QJsonObject{{"host", "127.0.0.1"},
                       {"port", devsimPort(id)},
                       {"user", "admin"},
                       {"password", QString::fromStdString(devicePassword())},
                       {"connectType", "P2P"}};
  };
  QJsonObject battery = cloudDevice(1003, "SN1003", "Garden battery camera", 1, 3, 1, "Garden", 2);
  battery["feature"] = 2;
  battery["isLowPower"] = 1;
  const QJsonObject seed{
      {"accounts", QJsonArray{QJsonObject{{"userId", "10001"},
                                          {"userName", QString::fromStdString(cloudUser())},
                                          {"password", QString::fromStdString(cloudPassword())},
                                          {"nickName", "First"},
                                          {"engineer", QJsonObject{{"identity", 0}, {"engineerStatus", 0}}}}}},
      {"tokenLifetime", 3600},
      {"groups", QJsonArray{QJsonObject{{"groupName", "Home"}, {"seq", 1}}, QJsonObject{{"groupName", "Garden"}, {"seq", 2}}}},
      {"devices", QJsonArray{cloudDevice(1001, "SN1001", "Front door", 1, 0, 1, "Home", 1),
                             cloudDevice(1002, "SN1002", "Yard NVR", 200, 0, 4, "Home", 1), battery}},
      {"sharePermissions", QJsonArray()},
      {"vaServices", QJsonObject{{"SN1003", QJsonObject{{"comboType", 0}, {"remind", 0}, {"isTstCard", 0},
                                                        {"isLifeFree", false}}}}},
      {"channelNames", QJsonObject{{"1002", QJsonArray{QJsonObject{{"devId", "1002-CH-1"}, {"devChName", "Gate"}},
                                                       QJsonObject{{"devId", "1002-CH-2"}, {"devChName", "Drive"}},
                                                       QJsonObject{{"devId", "1002-CH-3"}, {"devChName", "Garage"}},
                                                       QJsonObject{{"devId", "1002-CH-4"}, {"devChName", "Back"}}}}}},
      {"directory", QJsonObject{{"1001", entry("CAM1")}, {"1002", entry("NVR1")}, {"1003", entry("BAT1")}}},
      {"maintenance", QJsonObject{{"forceUpgrade", 0}, {"downloadUrl", ""}}}};
  const QString seedPath = peersDir().filePath(QStringLiteral("cloud-seed.json"));
  QFile f(seedPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QJsonDocument(seed).toJson());
  f.close();
  std::string error;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath.toStdString()})) << error;
}

// ---------------------------------------------------------------------------
// Fixture

void FirstHourJourney::SetUp() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(home.isValid());
  m_startDay = QDate::currentDate();
  m_shotDir = QStringLiteral(KALMORA_JOURNEY_SHOT_DIR "/") + QLatin1String(GetParam().name);
  QDir(m_shotDir).removeRecursively();
  QDir().mkpath(m_shotDir);

  if (!QStandardPaths::findExecutable("openbox").isEmpty() && qEnvironmentVariableIsEmpty("KALMORA_E2E_NO_WM")) {
    wm = std::make_unique<QProcess>();
    wm->start(QStringLiteral("openbox"), QStringList());
    wm->waitForStarted(5000);
    // Managing the screen once it has named itself on the root window; a
    // window mapped before that is left where it is and moved later.
    waitUntil(
        [] {
          QProcess xprop;
          xprop.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
          if (!xprop.waitForFinished(2000)) return false;
          return xprop.readAllStandardOutput().contains("window id");
        },
        5000);
  }

  ASSERT_NO_FATAL_FAILURE(startPeers());
  // The simulated devices answer from 127.0.0.1, outside the PC's segment:
  // their addresses stay as they are.
  m_knownPrompts.append({QStringLiteral("network segment"), QMessageBox::No});
  // The same question as the Chinese run shows it (matched through the
  // catalogues of the windows that ask it).
  m_knownPrompts.append({QStringLiteral("There are different network segment, modify these device's IP?"), QMessageBox::No});
  watchForUnexpectedModals();

  // The program's settings as the demo sets them: the cloud's hosts, the
  // plain push link of the local cloud, the LAN search aimed at the
  // simulator, the default device login of LAN-found devices.
  qputenv("KALMORA_HOME", home.path().toUtf8());
  // The data root is resolved once a process, so the storage roots of this
  // run are named here: its own data root, not the one of an earlier run in
  // the same process (gone with it, and never made again by the recording).
  recfolder::setStorageRoots({{'C', home.path()}});
  qputenv("KALMORA_LOCK_DIR", home.path().toUtf8());
  qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud.BaseUrl()));
  qputenv("KALMORA_ANALYTICS_URL", QByteArray::fromStdString(cloud.BaseUrl()));
  qputenv("ORVALINK_CLOUD_PUSH_PLAIN_WS", "1");
  oltest::fastSettings();
  // No step waits for a device to fall silent: a link is dropped only after
  // 2 s without keep-alive answers (600 ms in the fast settings), which a
  // loaded sanitizer run can take to schedule a thread.
  OL_SetSetting("keepalive.misses", "10");
  OL_SetSetting("search.targets", ("127.0.0.1:" + std::to_string(devsim.searchPort)).c_str());
  // A search lasts until the steps have what they wait for (a search of a
  // fixed second and a half ended before a loaded simulator answered).
  OL_SetSetting("search.duration_ms", "20000");
  setDefaultDeviceCredentials("admin", devicePassword());
  // The search waits until the simulator's three devices answered, not the
  // ten seconds of the dialog; when they do not, it says what came.
  MainWindow::setSearchWait([](QWidget*) {
    if (!waitUntil([] { return OL_GetSearchCount() >= 3; }, 20000)) {
      QStringList ids;
      for (int i = 0; i < OL_GetSearchCount(); ++i) {
        OL_SEARCH_DEV_INFO r{};
        if (OL_GetSearchResult(i, &r) == 0) ids << QString::fromLatin1(r.deviceId, int(strnlen(r.deviceId, sizeof r.deviceId)));
      }
      ADD_FAILURE() << "the LAN search had " << OL_GetSearchCount() << " of the simulator's 3 devices after 20 s ("
                    << ids.join(", ").toStdString() << "; searching " << (OL_IsSearching() ? "yes" : "no") << ")";
    }
    return true;
  });

  // What an installer leaves in an empty data root: the language chosen in
  // it (English); the default language run leaves nothing.
  // KALMORA_JOURNEY_LOG_LEVEL (journey_log_check --all-categories) sets the
  // client's log level, which the device and player SDKs log at too.
  const QByteArray logLevel = qgetenv("KALMORA_JOURNEY_LOG_LEVEL");
  if (GetParam().language != 0 || !logLevel.isEmpty()) {
    QFile ini(home.filePath("kalmora.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[UI_CONFIG]\n");
    if (GetParam().language != 0)
      ini.write(QStringLiteral("Install=true\nLanguageType=%1\n").arg(GetParam().language).toUtf8());
    if (!logLevel.isEmpty()) ini.write("LogLevel=" + QByteArray::number(logLevel.toInt()) + '\n');
  }
  g_appDir = home.path();
  g_appDirPath = home.path();
  // As main() does: the data root's log (the message handler is journey_main's).
  setLogFolder(home.path().toStdString());
  // The datagrams go to journey_log_check's port (the test environment aimed
  // KALMORA_LOG_PORT at the discard port before main()).
  const int checkPort = qEnvironmentVariableIntValue("KALMORA_JOURNEY_LOG_PORT");
  if (checkPort > 0 && checkPort < 65536) setLogPort(checkPort);
  // The program is installed in the build's bin folder (skins, tools).
  g_installDirPath = QStringLiteral(KALMORA_BIN_DIR);
  // Its result tells whether a stored configuration was found (none here).
  initClientConfig(home.path().toStdString());
}

void FirstHourJourney::TearDown() {
  // A key the journey's tools pressed and never released stays down on the X
  // server; its repeats would close the next journey's windows as they open.
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    EXPECT_EQ(keysHeldDown(), QStringList()) << "keys left down on the X server by the journey";
  const bool checked = !qEnvironmentVariableIsEmpty("KALMORA_JOURNEY_LOG_DIR") && !IsSkipped();
  const QStringList secrets = checked ? secretsOfTheRun() : QStringList();
  if (window) closeClient();
  m_modalGuard.reset();
  for (QTranslator* t : translators) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  translators.clear();
  MainWindow::setSearchWait(nullptr);
  OL_Cleanup();
  OL_SetSetting("search.targets", "");
  OL_SetSetting("search.duration_ms", "10000");
  cms_db_uninit();
  if (wm) {
    wm->terminate();
    wm->waitForFinished(3000);
    wm.reset();
  }
  qunsetenv("ORVALINK_CLOUD_PUSH_PLAIN_WS");
  recfolder::setStorageRoots({});
  setLogFolder(std::string());
  if (checked) leaveLogsForTheCheck(secrets);
  if (!m_latinTexts.isEmpty()) {
    QFile f(m_shotDir + QStringLiteral("/latin-texts.txt"));
    if (f.open(QIODevice::WriteOnly)) f.write(m_latinTexts.join(QLatin1Char('\n')).toUtf8());
  }
}

QStringList FirstHourJourney::secretsOfTheRun() const {
  // The passwords of the devices, of the cloud account and of the local
  // administrator, and those of the simulated devices' other accounts (the
  // NVR's viewer, the camera's admin and guest), which their configuration
  // answers carry, and the client's built-in factory device password.
  QStringList out{QString::fromStdString(devicePassword()), QString::fromStdString(cloudPassword()),
                  LoginWidget::adminInitialPassword(), QStringLiteral("Guest2024"), QStringLiteral("admin1"),
                  QStringLiteral("guest1"), QStringLiteral("907315")};
  if (cloud.running()) {
    const QJsonObject made = QJsonDocument::fromJson(QByteArray::fromStdString(cloud.Get("/_control/tokens").body)).object();
    for (const QJsonValue& t : made.value(QStringLiteral("tokens")).toArray()) out << t.toString();
  }
  return out;
}

void FirstHourJourney::leaveLogsForTheCheck(const QStringList& secrets) {
  const QString dir = qEnvironmentVariable("KALMORA_JOURNEY_LOG_DIR");
  if (dir.isEmpty()) return;
  QFile list(dir + QStringLiteral("/secrets"));
  if (list.open(QIODevice::WriteOnly | QIODevice::Append)) {
    QList<QByteArray> all;
    for (const QString& s : secrets) all << s.toUtf8();
    // The data root's key: its bytes and their written forms.
    QFile keyFile(home.filePath(QStringLiteral("Kalmora.key")));
    if (keyFile.open(QIODevice::ReadOnly)) {
      const QByteArray key = keyFile.readAll().right(32);
      if (key.size() == 32) all << key << key.toHex() << key.toHex().toUpper() << key.toBase64();
    }
    for (const QByteArray& s : all)
      if (!s.isEmpty()) list.write(s.toHex() + '\n');
  }
  QDir().mkpath(dir + QStringLiteral("/logs"));
  for (const QString& name : {QStringLiteral("kalmora.log"), QStringLiteral("kalmora.log.1")})
    if (QFile::exists(home.filePath(name)))
      QFile::copy(home.filePath(name), dir + QStringLiteral("/logs/") + QLatin1String(GetParam().name) + '-' + name);
}

// ---------------------------------------------------------------------------
// The client

namespace {

// The catalogues as main() installs them (installTranslators), for a
// process that starts the client more than once.
void installCatalogues(std::vector<QTranslator*>* out) {
  for (QTranslator* t : *out) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  out->clear();
  initClientTranslations();
  ClientConfig* config = ClientConfig::getInstance();
  g_installMode = config && config->isInstall();
  const bool stored = isConfigLoadedFromDatabase();
  int storedLanguage = 0;
  if (!g_installMode && stored && getConfigItem(CFG_ITEM_LANGUAGE, &storedLanguage) != 0) storedLanguage = 0;
  const int installerLanguage = (g_installMode && config) ? config->getLanguageType() : 0;
  const LanguageChoice choice = chooseLanguage(g_installMode, stored, storedLanguage, installerLanguage, 0);
  for (const QString& name : translationFilesFor(choice.files)) {
    auto* t = new QTranslator();
    const bool loaded = name.startsWith(QLatin1String("qt_"))
                            ? t->load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath))
                            : t->load(QStringLiteral(":/translations/") + name + QStringLiteral(".qm"));
    if (!loaded) {
      delete t;
      continue;
    }
    QCoreApplication::installTranslator(t);
    out->push_back(t);
  }
  // Qt's calendars and dates in the language of the texts, as the program's
  // start sets them.
  QLocale::setDefault(localeFor(choice.files));
  int language = choice.language;
  setConfigItemNoSave(CFG_ITEM_LANGUAGE, &language);
}

}  // namespace

void FirstHourJourney::startClient() {
  installCatalogues(&translators);
  // The render mode of the stored settings, as main() applies it before the
  // window is built.
  applyRenderModeFromConfig();
  DeviceHost::instance().setPlaybackAudio(AudioPlayerSink::playback());
  // The device management page finds the batch dialog through its hook.
  installBatchMaintenance();
  window = new MainWindow;
  window->startVersionCheck();
}

void FirstHourJourney::closeClient() {
  if (!window) return;
  if (window->isVisible()) {
    click(window->form()->m_btnClose);
  } else {
    window->close();
  }
  waitUntil([&] { return window->isClosing(); }, 10000);
  delete window.data();
  // The close handling ended the program's event loop (QCoreApplication::
  // exit, which main() returns from); without a loop running here that
  // stays pending and every later dialog's exec() would return at once. A
  // loop run to its end settles it, as the end of main() does.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  DeviceHost::instance().setPlaybackAudio(nullptr);
  // What a new process starts with.
  g_isLocalLogin = false;
  g_isCloudLogin = false;
  g_runMode = 0;
  g_localUserName[0] = '\0';
  g_cloudUserName[0] = '\0';
  g_cloudOwnerText[0] = '\0';
  g_localUserPassword[0] = '\0';
  g_cloudUserPassword[0] = '\0';
  // The playback module's lists of devices (a process-wide object) as a new
  // process has them: empty. Left as they were, the next start's first cloud
  // device list was merged into the devices of this run.
  Global::getInstance()->removeAllDevices(true);
  Global::getInstance()->removeAllDevices(false);
  QCoreApplication::processEvents();
  // A new process reads its configuration from the database again (the
  // language, the render mode and the rest that this run saved).
  initClientConfig(g_appDir.toStdString());
}

MainView* FirstHourJourney::liveView() const {
  return window ? dynamic_cast<MainView*>(window->page(PAGE_MAIN_VIEW)) : nullptr;
}
MainviewDeviceList* FirstHourJourney::deviceList() const {
  MainView* lv = liveView();
  return lv ? dynamic_cast<MainviewDeviceList*>(lv->m_deviceList) : nullptr;
}
MainViewConsoleForm* FirstHourJourney::console() const {
  MainView* lv = liveView();
  return lv ? lv->m_consoleForm : nullptr;
}
MainviewVideoWidget* FirstHourJourney::grid() const {
  MainView* lv = liveView();
  return lv ? lv->m_videoWidget : nullptr;
}
GridPane* FirstHourJourney::pane(int index) const {
  MainviewVideoWidget* g = grid();
  return g ? g->pane(index) : nullptr;
}
QStandardItem* FirstHourJourney::treeItemOf(const ORV_DEV_INFO* dev) const {
  MainviewDeviceList* dl = deviceList();
  return dl && dev ? dl->deviceItem(dev) : nullptr;
}
ORV_DEV_INFO* FirstHourJourney::record(const QString& key) const {
  if (!g_clientFunction || !g_clientFunction->m_pDeviceRegistry) return nullptr;
  return g_clientFunction->m_pDeviceRegistry->devInfo(key).get();
}
std::string FirstHourJourney::serialOf(const std::string& devsimId) {
  // The serials the devices are started with: the LAN search names them so,
  // and a device added from it is stored under that ID.
  static const std::map<std::string, std::string> serials{{"CAM1", "SN1001"}, {"NVR1", "SN1002"}, {"BAT1", "SN1003"}};
  const auto it = serials.find(devsimId);
  return it == serials.end() ? devsimId : it->second;
}
ORV_DEV_INFO* FirstHourJourney::localRecord(const std::string& devsimId) const {
  if (!g_clientFunction || !g_clientFunction->m_pDeviceRegistry) return nullptr;
  return g_clientFunction->m_pDeviceRegistry->devInfoByDevId(serialOf(devsimId).c_str()).get();
}
ORV_DEV_INFO* FirstHourJourney::localChannel(const std::string& devsimId, int channel) const {
  if (!g_clientFunction || !g_clientFunction->m_pDeviceRegistry) return nullptr;
  return g_clientFunction->m_pDeviceRegistry->devInfoByDevIdAndChannel(serialOf(devsimId).c_str(), channel).get();
}

QString FirstHourJourney::lanAddState() const {
  QStringList answers;
  for (int i = 0; i < OL_GetSearchCount(); ++i) {
    OL_SEARCH_DEV_INFO info{};
    if (OL_GetSearchResult(i, &info) == 0)
      answers << QStringLiteral("%1@%2:%3").arg(fieldText(info.deviceId), fieldText(info.ip)).arg(info.devicePort);
  }
  QStringList records;
  if (g_clientFunction && g_clientFunction->m_pDeviceRegistry) {
    DeviceRegistry::DevInfoPtrMap map;
    g_clientFunction->m_pDeviceRegistry->getDevInfoPtrMap(&map, false);
    for (auto it = map.begin(); it != map.end(); ++it) records << it.key();
    map.clear();
    g_clientFunction->m_pDeviceRegistry->getDevInfoPtrMap(&map, true);
    for (auto it = map.begin(); it != map.end(); ++it) records << QStringLiteral("cloud ") + it.key();
  }
  return QStringLiteral("local login %1, cloud login %2, window %3, search %4, targets %5, answers [%6], records [%7]")
      .arg(g_isLocalLogin)
      .arg(g_isCloudLogin)
      .arg(window ? (window->loggedIn() ? "logged in" : "not logged in") : "gone")
      .arg(OL_IsSearching() ? "running" : "idle")
      .arg(QStringLiteral("127.0.0.1:%1").arg(devsim.searchPort))
      .arg(answers.join(QStringLiteral(", ")), records.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------------------
// Driving

void FirstHourJourney::watchForUnexpectedModals() {
  m_modalGuard = std::make_unique<QTimer>();
  auto since = std::make_shared<QElapsedTimer>();
  QObject::connect(m_modalGuard.get(), &QTimer::timeout, [this, since]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_modalArmed) {
      since->invalidate();
      return;
    }
    if (!since->isValid()) since->start();
    // A question a new user answers the same way every time: answered as
    // the user would, with its screenshot kept.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      for (const auto& prompt : m_knownPrompts) {
        const QByteArray source = prompt.first.toUtf8();
        if (!box->text().contains(prompt.first) &&
            box->text() != QCoreApplication::translate("MainWindow", source.constData()) &&
            box->text() != QCoreApplication::translate("DeviceManageWidget", source.constData()))
          continue;
        if (since->elapsed() < 300) return;
        since->invalidate();
        const QString file = QStringLiteral("%1-prompt").arg(++m_shotNumber, 2, 10, QLatin1Char('0'));
        grabScreen(m_shotDir, file);
        // The question is readable: every character of its texts is drawn.
        for (const QString& problem : glyphProblems(box)) ADD_FAILURE() << file.toStdString() << ": " << problem.toStdString();
        if (QAbstractButton* b = box->button(static_cast<QMessageBox::StandardButton>(prompt.second)))
          b->click();
        else
          box->done(prompt.second);
        return;
      }
    }
    if (since->elapsed() < 1500) return;
    since->invalidate();
    QStringList texts;
    for (QLabel* l : modal->findChildren<QLabel*>())
      if (!l->text().isEmpty()) texts << l->text();
    grabScreen(m_shotDir, QStringLiteral("unexpected-%1").arg(++m_shotNumber, 2, 10, QLatin1Char('0')));
    ADD_FAILURE() << "an unexpected " << modal->metaObject()->className() << " \""
                  << modal->windowTitle().toStdString() << "\": " << texts.join(QStringLiteral(" | ")).toStdString();
    if (auto* d = qobject_cast<QDialog*>(modal)) d->done(QDialog::Rejected);
  });
  m_modalGuard->start(100);
}

void FirstHourJourney::waitForSteadyPlace(QWidget* window, int ms) {
  QPointer<QWidget> guard(window);
  QPoint last(0, 0);
  QElapsedTimer steady;
  steady.start();
  waitUntil(
      [&] {
        if (!guard) return true;
        const QPoint now = screenPos(guard);
        if (now != last || now == QPoint(0, 0)) {
          last = now;
          steady.restart();
        }
        return steady.elapsed() >= 200;
      },
      ms);
}

void FirstHourJourney::whenModal(const char* className, std::function<void(QWidget*)> action, int ms) {
  m_modalHandled = false;
  m_modalArmed = true;
  auto* timer = new QTimer;
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  // The step drives the window it waits for, however long that takes (the
  // batch dialog runs its operations): the shared modal guard leaves it be
  // while the timer lives.
  auto allowed = std::make_shared<testenv::ModalAllowed>();
  const QByteArray wanted = className ? QByteArray(className) : QByteArray();
  QObject::connect(timer, &QTimer::timeout, [this, timer, since, wanted, action, ms, allowed]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && (wanted.isEmpty() || modal->inherits(wanted.constData()))) {
      timer->stop();
      timer->deleteLater();
      m_modalHandled = true;
      // Shown, placed by the window manager (which may move it again after
      // it mapped it) and drawn: its place has stayed the same for 200 ms.
      waitForSteadyPlace(modal);
      pumpFor(150);
      QPointer<QWidget> guard(modal);
      action(modal);
      m_modalArmed = false;
      if (guard && guard->isVisible()) {
        ADD_FAILURE() << modal->metaObject()->className() << " is still open after its step";
        if (auto* d = qobject_cast<QDialog*>(guard.data())) d->done(QDialog::Rejected);
      }
      return;
    }
    if (since->elapsed() > ms) {
      m_modalArmed = false;
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(20);
}

bool FirstHourJourney::mouseDrag(QPoint from, QPoint to) {
  QProcess xdo;
  const auto n = [](int v) { return QString::number(v); };
  QStringList args = {"mousemove", n(from.x()), n(from.y()), "sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
  for (int i = 1; i <= 8; ++i) {
    const QPoint p = from + (to - from) * i / 8;
    args << "mousemove" << n(p.x()) << n(p.y()) << "sleep" << "0.1";
  }
  args << "mousemove" << n(to.x() + 2) << n(to.y() + 2) << "sleep" << "0.3" << "mouseup" << "1";
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForStarted(5000)) return false;
  waitUntil([&] { return xdo.state() == QProcess::NotRunning; }, 20000);
  return xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
}

bool FirstHourJourney::openPage(int pageId, const std::function<bool()>& shown) {
  QTest::mousePress(window->pageTile(pageId), Qt::LeftButton);
  return waitUntil([&] { return window->currentPage() == pageId && (!shown || shown()); }, 5000);
}

void FirstHourJourney::click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is not visible";
  ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString() << " is not enabled";
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

QMenu* FirstHourJourney::openCloudUserMenu() {
  QMenu* menu = nullptr;
  click(window->form()->m_btnCloudUser);
  const bool shown = waitUntil(
      [&] {
        for (QMenu* m : window->findChildren<QMenu*>())
          if (m->isVisible()) menu = m;
        return menu != nullptr;
      },
      3000);
  EXPECT_TRUE(shown) << "the cloud user menu";
  return menu;
}

bool FirstHourJourney::signInToTheCloudIn(QWidget* dlg, bool autoLogin, const std::function<void()>& beforeLogin) {
  auto* user = dlg->findChild<QComboBox*>(QStringLiteral("m_UserNameCmbBox"));
  auto* password = dlg->findChild<QLineEdit*>(QStringLiteral("m_PasswordlineEdit"));
  EXPECT_NE(user, nullptr);
  EXPECT_NE(password, nullptr);
  if (!user || !password) return false;
  user->setFocus();
  user->lineEdit()->clear();
  QTest::keyClicks(user->lineEdit(), QString::fromStdString(cloudUser()));
  password->setFocus();
  password->clear();
  QTest::keyClicks(password, QString::fromStdString(cloudPassword()));
  if (autoLogin) tick(dlg->findChild<QCheckBox*>(QStringLiteral("m_AutoLoginChk")));
  if (beforeLogin) beforeLogin();
  click(dlg->findChild<QWidget*>(QStringLiteral("m_LoginBtn")));
  const bool signedIn = waitUntil([&] { return !dlg->isVisible(); }, 20000);
  if (!signedIn) {
    auto* info = dlg->findChild<QLabel*>(QStringLiteral("m_lblTextInfo"));
    ADD_FAILURE() << "cloud login: " << (info ? info->text().toStdString() : std::string("(no message)"));
  }
  return signedIn;
}

void FirstHourJourney::tick(QCheckBox* box) {
  ASSERT_NE(box, nullptr);
  if (box->isChecked()) return;
  ASSERT_TRUE(box->isVisible() && box->isEnabled()) << box->objectName().toStdString();
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.isValid() ? indicator.center() : QPoint(4, box->height() / 2));
  ASSERT_TRUE(box->isChecked()) << box->objectName().toStdString() << " \"" << box->text().toStdString()
                                << "\" was not ticked by a click on its box";
}

QPoint FirstHourJourney::rowCentre(QStandardItem* item) {
  MainviewDeviceList* dl = deviceList();
  if (!dl || !item) return QPoint();
  QTreeView* view = dl->treeView();
  for (QStandardItem* p = item->parent(); p; p = p->parent()) view->expand(p->index());
  view->scrollTo(item->index());
  QApplication::processEvents();
  const QRect r = view->visualRect(item->index());
  return screenPos(view->viewport(), QPoint(r.left() + 30, r.center().y()));
}

// ---------------------------------------------------------------------------
// What the user sees

QImage FirstHourJourney::shot(const QString& name) {
  pumpFor(150);  // the last frames drawn
  const QString file = QStringLiteral("%1-%2").arg(++m_shotNumber, 2, 10, QLatin1Char('0')).arg(name);
  const QImage img = grabScreen(m_shotDir, file);
  EXPECT_FALSE(img.isNull()) << "no screenshot for " << name.toStdString();
  for (const QString& problem : visibleTextProblems()) ADD_FAILURE() << file.toStdString() << ": " << problem.toStdString();
  if (GetParam().language == 0)
    for (const QString& t : visibleLatinTexts()) m_latinTexts << file + QStringLiteral(": ") + t;
  return img;
}

void FirstHourJourney::expectPicture(const QImage& img, QWidget* area, const QString& what) {
  QString why;
  EXPECT_TRUE(looksLikePicture(img, screenRect(area), &why)) << what.toStdString() << ": " << why.toStdString();
}

void FirstHourJourney::expectDrawn(const QImage& img, QWidget* w, const QString& what) {
  QString why;
  EXPECT_TRUE(looksDrawn(img, w, &why)) << what.toStdString() << ": " << why.toStdString();
}

void startWithWindowManagerOfCase(const Language& language, const std::function<void()>& start) {
  const bool noWm = std::string(language.name).find("NoWindowManager") != std::string::npos;
  const QByteArray before = qgetenv("KALMORA_E2E_NO_WM");
  if (noWm) qputenv("KALMORA_E2E_NO_WM", "1");
  start();
  if (noWm) {
    if (before.isNull())
      qunsetenv("KALMORA_E2E_NO_WM");
    else
      qputenv("KALMORA_E2E_NO_WM", before);
  }
}

}  // namespace journey
