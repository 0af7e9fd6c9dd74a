// The client program's entry: start-up values, configuration, the single
// instance, the crash dumper, the window and the event loop, and the restart
// when the loop ends with the restart code.
//
// Hooks for tests, only in the test build of this file (kalmora_test_hooks,
// KALMORA_TEST_HOOKS defined), never in the shipped kalmora (environment):
//   KALMORA_TEST_RESTART_ONCE=<file>  when the file exists once the event loop
//                                     runs, it is removed and the program asks
//                                     for a restart, as a change of user does.
//   KALMORA_TEST_CRASH=1              the program crashes (a write through a
//                                     null pointer) once the event loop runs.
//   KALMORA_TEST_PRESS=<a,b,...>      presses the buttons of these object
//                                     names in turn, as a user does, each once
//                                     it shows and can be pressed (a checkable
//                                     one until it is checked), and prints
//                                     "pressed <name>" for each.
//   KALMORA_TEST_REPORT_NOTICES=1     prints "notice <object name>: <text>"
//                                     for each message box once it shows,
//                                     and again each time its text changed.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#ifdef KALMORA_TEST_HOOKS
#include <QAbstractButton>
#include <QMessageBox>

#include <memory>
#endif

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/app_start.h"
#include "app/client_config.h"
#include "app/gl_share_start.h"
#include "app/instance_guard.h"
#include "app/mini_dumper.h"
#include "app/single_application.h"
#include "app/start_problems.h"
#include "batch/batch_install.h"
#include "core/log_writer.h"
#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "core/text_utils.h"
#include "device/device_host.h"
#include "device/playback/global.h"
#include "os/data_root.h"
#include "os/instance_lock.h"
#include "os/process.h"
#include "quillmp4/mp4_reader.h"
#include "function/data_acquision_ctrl.h"
#include "mainwindow/main_window.h"
#include "render/audio/audio_player_sink.h"
#include "mainwindow/translators.h"
#include "resources/client_resources.h"

namespace {

// Hands the call-stack text of a crash to the usage analytics' crash report
// (staged; the next upload sends it).
void crashCallback(const QString& callStack) {
  writeLog(0, "The previous run crashed. %s", callStack.toUtf8().constData());
  DataAcquisionCtrl::getInstance()->recordCrash(callStack);
}

// Until the database can be used: says what is wrong with it and does what
// the user answers. False when the user chose to quit, or a termination
// signal ended the start.
bool settleDatabase(ClientConfig* config, const std::string& dataRoot, const SingleApplication& app) {
  while (config->databaseError() != 0) {
    const int error = config->databaseError();
    const QString path = QString::fromStdString(config->databasePath());
    const DatabaseAnswer answer = askAboutDatabase(error, path);
    if (app.endRequested()) return false;
    switch (answer) {
      case DatabaseAnswer::Quit: return false;
      case DatabaseAnswer::Retry: initClientConfig(dataRoot); break;
      case DatabaseAnswer::NewDatabase: config->startWithNewDatabase(); break;
    }
  }
  if (config->recordRepairedFromDamage()) {
    tellRepairedSettings(config->repairedFields());
    config->storeRepairedRecord();
  }
  return true;
}

// The start report: the start values of the ini section DataAcquision, which
// the watchdog reads, and the start events.
void writeStartValues() { DataAcquisionCtrl::getInstance()->recordStart(); }

}  // namespace

#ifdef KALMORA_TEST_HOOKS
// Global and not inlined, so that a crash dump names it.
__attribute__((noinline, no_sanitize_undefined)) void crashForTests() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

namespace {

void armRestartHook() {
  const QString flag = qEnvironmentVariable("KALMORA_TEST_RESTART_ONCE");
  if (flag.isEmpty()) return;
  QTimer::singleShot(0, [flag]() {
    if (QFile::exists(flag) && QFile::remove(flag)) emit ModuleSignalCtrl::getInstance()->signalCloseApp(true, QString());
  });
}

void armPressHook() {
  const QStringList names = qEnvironmentVariable("KALMORA_TEST_PRESS").split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (names.isEmpty()) return;
  auto* timer = new QTimer(qApp);
  auto next = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, names, next] {
    if (*next >= names.size()) {
      timer->stop();
      return;
    }
    const QString name = names.at(*next);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      for (QAbstractButton* b : top->findChildren<QAbstractButton*>(name)) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        b->click();
        if (b->isCheckable() && !b->isChecked()) return;  // again at the next turn
        std::printf("pressed %s\n", name.toUtf8().constData());
        std::fflush(stdout);
        ++*next;
        return;
      }
    }
  });
  timer->start(500);
}

void armNoticeReportHook() {
  if (qEnvironmentVariable("KALMORA_TEST_REPORT_NOTICES") != QLatin1String("1")) return;
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      // A box shown again with other words (one that grows while it is
      // open) is told again.
      if (!box || !box->isVisible() || box->property("kalmoraTestReported").toString() == box->text()) continue;
      box->setProperty("kalmoraTestReported", box->text());
      std::printf("notice %s: %s\n", box->objectName().toUtf8().constData(),
                  box->text().replace(QLatin1Char('\n'), QStringLiteral(" | ")).toUtf8().constData());
      std::fflush(stdout);
    }
  });
  timer->start(200);
}

void armCrashHook() {
  if (qEnvironmentVariable("KALMORA_TEST_CRASH") != QLatin1String("1")) return;
  QTimer::singleShot(0, [] { crashForTests(); });
}

}  // namespace
#endif  // KALMORA_TEST_HOOKS

int main(int argc, char* argv[]) {
  // A closed pipe or socket is an error to handle where it happens, not a reason to end.
  ::signal(SIGPIPE, SIG_IGN);
  // A file size limit (ulimit -f) makes a write past it fail with EFBIG, which
  // is told like a full disk, instead of ending the program without a word.
  ::signal(SIGXFSZ, SIG_IGN);
  // Qt's messages go to standard error and the data root's log; the logging
  // categories decide which (QT_LOGGING_RULES turns debug output on).
  installLogMessageHandler();
  // The local record files are MP4: the bound on any one libav* allocation
  // holds for the whole run, before any thread decodes or reads.
  quillmp4::limitAllocations();

  // The application folder and the configuration kept in it.
  const std::string& dataRoot = os::dataRoot();
  ClientConfig* config = ClientConfig::getInstance();
  // Without its data root the program would run with no ini, database or
  // log: it does not start. The refusal speaks the language the refused
  // folder's ini names, where it can be read (a read-only folder's): the ini
  // is only read, nothing is made or written there.
  if (dataRoot.empty()) {
    if (config && !os::refusedDataRoot().empty()) config->setIniFolder(os::refusedDataRoot());
    refuseStart(argc, argv, [] { return dataRootProblemText(QString::fromStdString(os::dataRootProblem())); });
  }
  // What a surveillance client records and keeps is its user's only: the data
  // root 0700, every file written 0600 and every folder made 0700 (also on a
  // storage root elsewhere).
  os::makeDataRootPrivate(dataRoot);
  if (!dataRoot.empty()) {
    setLogFolder(dataRoot);
    g_appDir = QString::fromStdString(dataRoot);
    // Until the data root's single instance is known to be this process,
    // only its ini is read (the program's name, the installer's language).
    if (config) config->setIniFolder(dataRoot);
  }
  loadAppTitle();
  QCoreApplication::setApplicationName(g_productName);
  QCoreApplication::setOrganizationName(QStringLiteral("Ondrix"));

  // The single instance first: the database is opened (and made) only by the
  // instance that owns the data root, so a start that is turned away leaves
  // the data root as it was.
  const os::LockFolder lockFolder = os::InstanceLock::folder();
  if (!lockFolder.problem.empty())
    refuseStart(argc, argv, [&] {
      return lockFolderProblemText(QString::fromStdString(lockFolder.path), QString::fromStdString(lockFolder.problem));
    });
  if (!lockFolder.note.empty()) writeLog(0, "Lock files go to %s: %s", lockFolder.path.c_str(), lockFolder.note.c_str());
  std::unique_ptr<InstanceGuard> guard = SingleApplication::claimInstance();
  if (!guard->isHeld() && guard->lastError() != EWOULDBLOCK)
    refuseStart(argc, argv, [&] {
      return lockFileProblemText(guard->lockPath(), QString::fromLocal8Bit(std::strerror(guard->lastError())));
    });
  const bool owned = guard->isHeld();
  if (owned && !dataRoot.empty()) initClientConfig(dataRoot);
  const bool databaseUnsettled = config && owned && config->databaseError() != 0;
  // The render mode is needed before the application object. A start that
  // must ask first reads it only after the answer, and shares the OpenGL
  // contexts as the modes that need it do (Qt makes the share context with
  // the application object). Otherwise the modes that share have it made
  // while the window is built (app/gl_share_start.h).
  const RenderModeChoice render = applyRenderModeFromConfig();
  if (!owned || databaseUnsettled) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
  if (config) setLogLevel(config->getLogLevel());
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);

  QString restartPath;
  int result = 0;
  {
    // Returns only in the single running instance.
    SingleApplication app(argc, argv, std::move(guard));
    if (!owned && !dataRoot.empty()) {
      // The running instance gave way: this one owns the data root now.
      initClientConfig(dataRoot);
    }
    // A settings file that cannot be used or is damaged is told about
    // before the start writes it (a damaged one is copied aside first).
    if (config) checkSettingsFile(config->iniPath());
    // A termination signal during the start ends it with nothing left to close.
    auto endedBySignal = [&] {
      if (!app.endRequested()) return false;
      if (config) config->waitForBackgroundWrites();
      return true;
    };
    // A database that cannot be used is told about before anything runs on
    // it; the stored record is never replaced by defaults meanwhile.
    if (config && !settleDatabase(config, dataRoot, app)) return endedBySignal() ? 0 : kStartFailedExitCode;
    if (endedBySignal()) return 0;
    // A database that could be opened on a disk that is (nearly) full: what
    // the program would save from now on (settings, rows, the log) is refused.
    const bool roomAtStart = checkDataRootRoom(QString::fromStdString(dataRoot));
    if (endedBySignal()) return 0;
    if (!owned || databaseUnsettled) {
      applyRenderModeFromConfig();
      // The log level read before the database was open was the default.
      if (config) setLogLevel(config->getLogLevel());
    }
    // No share context is made: no view of the window is an OpenGL widget
    // (the live panes and the replay views paint images; the shader runs on
    // the render thread's own context), so nothing would share through it,
    // and making it loaded the OpenGL driver beside the start, in the
    // frame-image mode too, which never needs it. The window's take-over of
    // the context (MainWindow::runLoginSequence) does nothing without one.
    (void)render;

    // The crash handlers, then the report of crashes of earlier runs (unless
    // the watchdog reported that run already), then this run's start values.
    MiniDumper* dumper = TSingleton<MiniDumper>::getInstance();
    dumper->setCrashCallback(crashCallback);
    const bool reportedByWatchdog = config && config->getRecordAppCrash() == 1;
    dumper->reportPendingCrashes(!reportedByWatchdog);
    writeStartValues();

    initClientResources();
    const QString icon = QCoreApplication::applicationDirPath() + QStringLiteral("/kalmora.ico");
    QApplication::setWindowIcon(QIcon(QFileInfo::exists(icon) ? icon : QStringLiteral(":/kalmora.ico")));
    restartPath = QCoreApplication::applicationFilePath();
    QApplication::setFont(applicationFont(getPrimaryScreenWidth()));

    // The window's language, now that the stored record is known: the
    // start's questions may have come in another one (the language the ini
    // names, while the record could not be read), whose catalogues go first.
    // A later start asks its question in this language.
    app.dropStartTranslators();
    app.guard()->setLanguage(installTranslators(config ? config->iniLanguage(0) : 0));
    // The data folders of the stored paths (snapshots, downloads,
    // recordings): those that cannot be made or written are told now, all
    // in one message, not found out feature by feature (or start by start)
    // later. The program runs on without them.
    if (!Global::getInstance()->applyConfiguredFolders()) {
      QList<BlockedFolder> blocked;
      for (const Global::DataFolderProblem& p : Global::getInstance()->dataFolderProblems())
        blocked.append(BlockedFolder{QString::fromStdString(p.folder), QString::fromStdString(p.reason)});
      tellDataFolderProblems(blocked);
    }
    if (endedBySignal()) return 0;
    // The panes' live sound goes to the live view's player, the replays'
    // sound to the playback module's shared player.
    AudioPlayerSink::installSinks();

    // The device management page finds the batch dialog through its hook.
    installBatchMaintenance();
    if (endedBySignal()) return 0;
    MainWindow window;
    // A disk that fills up while the program runs is told as it happens.
    DataRootRoomWatch roomWatch(QString::fromStdString(dataRoot), !roomAtStart);
    // The window closes the program on a termination signal from here on.
    app.windowTakesClose();
    if (endedBySignal()) return 0;
#ifdef KALMORA_TEST_HOOKS
    // Before the login, which may run its dialog from the version check.
    armPressHook();
    armNoticeReportHook();
#endif
    window.startVersionCheck();

#ifdef KALMORA_TEST_HOOKS
    armRestartHook();
    armCrashHook();
#endif
    QTimer::singleShot(0, []() {
      std::printf("%s %s: running (pid %d, data folder %s)\n", g_productName.toUtf8().constData(), KALMORA_VERSION,
                  static_cast<int>(::getpid()), g_appDir.toUtf8().constData());
      std::fflush(stdout);
    });
    result = app.exec();
    DataAcquisionCtrl::getInstance()->shutdown();
    AudioPlayerSink::removeSinks();
  }
  // The ini keys written beside the start are on the disk before the program
  // ends (or starts again).
  if (config) config->waitForBackgroundWrites();
  // The guard is released here, so the new process can take it. The process's
  // exit status keeps the low eight bits of the result (777 reads as 9).
  if (result == kRestartExitCode) {
    os::SpawnOptions options;
    os::spawnDetached(restartPath.toStdString(), {}, options);
  }
  return result;
}
