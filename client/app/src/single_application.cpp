#include "app/single_application.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_start.h"
#include "app/client_config.h"
#include "app/instance_guard.h"
#include "app/start_problems.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/module_signal_ctrl.h"
#include "os/data_root.h"
#include "os/process.h"
#include "translations/client_translations.h"

namespace {

// The write end of the pipe that the termination signals write to.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

enum class TestAnswer { Ask, Yes, No };

TestAnswer testAnswer() {
  const QByteArray v = qgetenv("KALMORA_TEST_INSTANCE_ANSWER").toLower();
  if (v == "yes") return TestAnswer::Yes;
  if (v == "no") return TestAnswer::No;
  return TestAnswer::Ask;
}

int guardWaitMs() {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue("KALMORA_TEST_GUARD_WAIT_MS", &ok);
  return ok && v >= 0 ? v : 5000;
}

[[noreturn]] void leave(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

QString programFolder() { return QString::fromStdString(os::executableDir()); }

QIcon programIcon() {
  const QString onDisk = programFolder() + QStringLiteral("/kalmora.ico");
  return QIcon(QFileInfo::exists(onDisk) ? onDisk : QStringLiteral(":/kalmora.ico"));
}

}  // namespace

struct SingleApplicationPrivate {
  std::unique_ptr<InstanceGuard> guard;
  // The translators of the start's own questions (dropStartTranslators).
  QList<QTranslator*> translators;
  QSocketNotifier* signalNotifier = nullptr;
  // Set once the main window closes the program on a termination signal.
  bool windowCloses = false;
  bool endRequested = false;
};

std::unique_ptr<InstanceGuard> SingleApplication::claimInstance() {
  const QString key = instanceKey(QCoreApplication::organizationName(), QCoreApplication::applicationName(),
                                  QString::fromStdString(os::dataRoot()));
  std::unique_ptr<InstanceGuard> guard(new InstanceGuard(key));
  // Only a guard held by another process is worth the wait (an instance
  // that is closing, as at a restart): this start takes it as the holder
  // closes it. A lock file that cannot be opened at all stays so (the start
  // reports it): the wait then ends at its first try.
  guard->acquireWithin(guardWaitMs(), 50);
  return guard;
}

SingleApplication::SingleApplication(int& argc, char** argv, std::unique_ptr<InstanceGuard> guard)
    : QApplication(argc, argv), d(new SingleApplicationPrivate) {
  d->guard = guard ? std::move(guard) : claimInstance();

  // The application folder: where the ini, the database, the logs and the crash folder live.
  g_appDir = QDir::fromNativeSeparators(QString::fromStdString(os::dataRoot()));

  const TestAnswer answer = testAnswer();
  // Every message of the start goes to standard error too, in the start's
  // language, as the start's other messages do (app/start_problems.h).
  auto toStandardError = [](const QString& title, const QString& text) {
    std::fprintf(stderr, "%s: %s: %s\n", g_productName.toUtf8().constData(), title.toUtf8().constData(),
                 text.toUtf8().constData());
    std::fflush(stderr);
  };
  auto warn = [answer, toStandardError](const QString& title, const QString& text) {
    toStandardError(title, text);
    if (answer == TestAnswer::Ask) QMessageBox::warning(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
  };

  bool held = d->guard->isHeld();
  // Before the questions below, so that they come in the configured language:
  // the running instance's, as it tells it (the data root's database is not
  // this start's to open while another instance owns the data root).
  // Holding it, the stored record's language, or where the record cannot
  // be read (yet) the one the ini names: a start that must ask about its
  // database asks in the user's language, not in the default one.
  // A start that cannot reach the running instance (still starting, or not
  // listening) asks nothing, but says why it ends, in the language the ini
  // names.
  ClientConfig* config = ClientConfig::getInstance();
  const int iniLanguage = config ? config->iniLanguage(0) : 0;
  const bool contacted = !held && d->guard->contactRunning(100);
  if (contacted) {
    const int theirs = d->guard->askLanguage(500);
    loadTranslators(theirs >= 0 ? theirs : iniLanguage, &d->translators);
  } else {
    loadTranslators(iniLanguage, &d->translators);
  }

  if (!held) {
    const QString title = tr("Application Already Running");
    const QString running = tr("The application is already running.");
    // No answer: nothing to ask about, but the start that ends says why.
    if (!contacted) {
      toStandardError(title, running);
      leave(0);
    }

    const QString question = tr("Do you want to close the existing process and start a new one?");
    toStandardError(title, running + QLatin1Char(' ') + question);
    bool replace = answer == TestAnswer::Yes;
    if (answer == TestAnswer::Ask) {
      QMessageBox box;
      box.setWindowTitle(title);
      box.setText(running);
      box.setInformativeText(question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      box.setButtonText(QMessageBox::Yes, tr("Yes"));
      box.setButtonText(QMessageBox::No, tr("Cancel"));
      box.setIcon(QMessageBox::Question);
      box.setWindowIcon(programIcon());
      replace = box.exec() == QMessageBox::Yes;
    }
    if (!replace) leave(0);

    // First the clean way: the running instance closes itself.
    if (d->guard->requestQuit(2000)) held = d->guard->acquireWithin(10000, 50);

    if (!held) {
      // It did not close: end the holder of the guard, if it is a copy of this program.
      const pid_t pid = d->guard->holderPid();
      if (pid > 1 && pid != ::getpid()) {
        const std::string exe = os::processExePath(pid);
        const QString ours = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QString theirs = QFileInfo(QString::fromStdString(exe)).fileName();
        bool ended = false;
        if (!exe.empty() && theirs.compare(ours, Qt::CaseInsensitive) == 0) {
          if (os::killProcessWithExe(pid, exe, SIGTERM))
            ended = os::waitForExit(pid, std::chrono::milliseconds(2000));
          if (!ended && os::killProcessWithExe(pid, exe, SIGKILL))
            ended = os::waitForExit(pid, std::chrono::milliseconds(2000));
          if (!ended) ended = !os::isAlive(pid);
        }
        if (!ended) {
          warn(tr("Close Failed"), tr("Unable to close the existing process, please close it manually and try again."));
          leave(kStartFailedExitCode);
        }
      }
      // Ended: its guard is free as soon as the kernel closed its files.
      held = d->guard->acquireWithin(2500, 200);
      if (!held) {
        warn(tr("Startup Failed"),
             tr("Unable to start new kalmora, please try again later.\n(If multiple attempts still fail, please restart your computer)"));
        leave(kStartFailedExitCode);
      }
    }
  }

  // Without its socket the instance runs on; a later start cannot reach it
  // and says the program is running already.
  if (!d->guard->listen() && !d->guard->listenProblem().isEmpty())
    writeLog(0, "The single-instance socket %s is not used: %s", d->guard->serverPath().toUtf8().constData(),
             d->guard->listenProblem().toUtf8().constData());
  connect(d->guard.get(), &InstanceGuard::showUp, this, &SingleApplication::slotConnectionEstablished);
  connect(d->guard.get(), &InstanceGuard::quitRequested, this, &SingleApplication::slotQuitRequested);

  // SIGTERM, SIGINT and SIGHUP close the program the same way as a quit request.
  if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  }
  if (g_signalPipe[0] >= 0) {
    d->signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(d->signalNotifier, &QSocketNotifier::activated, this, [this]() {
      char buf[16];
      while (::read(g_signalPipe[0], buf, sizeof(buf)) > 0) {
      }
      if (d->windowCloses) {
        slotQuitRequested();
        return;
      }
      // No window yet to close: the start's own question (a nested event
      // loop) and every later one end at once, and the start goes no further.
      if (!d->endRequested) qInfo("start: ended by a termination signal before the main window ran");
      d->endRequested = true;
      QCoreApplication::exit(0);
    });
  }
}

SingleApplication::~SingleApplication() {
  if (d->signalNotifier) d->signalNotifier->setEnabled(false);
  d->guard->release();
}

bool SingleApplication::notify(QObject* receiver, QEvent* event) { return QApplication::notify(receiver, event); }

InstanceGuard* SingleApplication::guard() const { return d->guard.get(); }

void SingleApplication::windowTakesClose() { d->windowCloses = true; }

void SingleApplication::dropStartTranslators() {
  for (QTranslator* t : d->translators) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  d->translators.clear();
}

bool SingleApplication::endRequested() const { return d->endRequested; }

void SingleApplication::slotConnectionEstablished() { emit showUp(); }

void SingleApplication::slotQuitRequested() {
  // Queued, so that a request that arrives while start-up is still running
  // reaches the main window once the event loop runs.
  QTimer::singleShot(0, this, []() { emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString()); });
}

// ---- translators ------------------------------------------------------------

namespace {

bool installTranslation(const QString& fileName, const QStringList& folders, QList<QTranslator*>* installed) {
  for (const QString& folder : folders) {
    auto* translator = new QTranslator(QCoreApplication::instance());  // deleted with the application
    if (translator->load(fileName, folder)) {
      QCoreApplication::installTranslator(translator);
      if (installed) installed->append(translator);
      return true;
    }
    delete translator;
  }
  return false;
}

}  // namespace

int loadTranslators(int defaultLanguage, QList<QTranslator*>* installed) {
  ClientConfig* config = ClientConfig::getInstance();
  const bool install = config && config->isInstall();
  int language = defaultLanguage;
  if (install) {
    language = config->getLanguageType();
  } else if (isConfigLoadedFromDatabase()) {
    getConfigItem(CFG_ITEM_LANGUAGE, &language);
  }

  initClientTranslations();
  const QString program = programFolder();
  const QStringList ours = {program, program + QStringLiteral("/translations"), QStringLiteral(":/translations")};
  switch (language) {
    case 0:
      installTranslation(QStringLiteral("kalmora_zh.qm"), ours, installed);
      installTranslation(QStringLiteral("qt_zh_CN.qm"),
                         {program + QStringLiteral("/translations"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)},
                         installed);
      break;
    case 1: installTranslation(QStringLiteral("kalmora_en.qm"), ours, installed); break;
    case 2:
      installTranslation(QStringLiteral("kalmora_turkey.qm"), ours, installed);
      installTranslation(QStringLiteral("qt_tr.qm"),
                         {program + QStringLiteral("/translations"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)},
                         installed);
      break;
    case 3:
      installTranslation(QStringLiteral("kalmora_ru.qm"), ours, installed);
      installTranslation(QStringLiteral("qt_ru.qm"),
                         {program + QStringLiteral("/translations"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)},
                         installed);
      break;
    default: break;
  }
  // Only a record that is known takes it (a stored one, or a new one): a
  // record that could not be read stays as it is, so that no default in
  // memory can take the place of the user's choice.
  if (config && config->databaseError() == 0) setConfigItemNoSave(CFG_ITEM_LANGUAGE, &language);
  return language;
}

