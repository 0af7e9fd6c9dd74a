#pragma once
// The client's application object.
//
// The single-instance guard (InstanceGuard, keyed by instanceKey() of the
// organisation and application names, which the caller must have set, and
// the data root: one instance per data root) is taken first, by
// claimInstance(), before anything of the data root but its ini is opened:
// main() opens the database only once the guard is its own, so a start that
// is turned away leaves the data root as it was. claimInstance() waits up to
// five seconds for a guard that is held (the previous instance may still be
// ending).
// The constructor builds the QApplication, points g_appDir at the data root
// and, holding the guard, installs the translators of the configured
// language. A start that does not hold it contacts the running instance
// (which emits showUp()), installs the translators of the language that
// instance tells (InstanceGuard::askLanguage) and asks the user whether to
// end it and start anew.
// "Yes" asks the running instance over the link to close itself cleanly and
// waits for the guard; only when it is still held after that does it end the
// holder of the guard by its PID (SIGTERM, then SIGKILL), and only when that
// process runs an executable of the same file name. Every start that does not
// end up holding the guard ends the process inside the constructor with exit
// code 0, so the code after the constructor only runs in the single instance.
//
// The running instance turns a quit request of a replacing start into
// ModuleSignalCtrl::signalCloseApp(false, ""): the main window's clean close.
// SIGTERM, SIGINT or SIGHUP do the same once the main window took the close
// over (windowTakesClose); before that, while the start still runs (its
// questions included), they end every event loop running or to come and set
// endRequested(): the start ends there, with exit code 0.
//
// Hooks for tests (environment):
//   KALMORA_TEST_INSTANCE_ANSWER  "yes" or "no": answers the "already running"
//                                 question without showing it; warnings go to
//                                 standard error only, not in a message box.
// The question and the warnings go to standard error in any case, in the
// language of the start (a start that reaches no running instance says so
// there too, and ends).
//   KALMORA_TEST_GUARD_WAIT_MS    claimInstance()'s wait for a held guard
//                                 (default 5000).
#include <QApplication>

#include <memory>

#include "app/instance_guard.h"

struct SingleApplicationPrivate;

class SingleApplication : public QApplication {
  Q_OBJECT
 public:
  // The guard of the data root, held when it could be taken (within the
  // wait), else not held: another instance owns the data root.
  static std::unique_ptr<InstanceGuard> claimInstance();

  // guard: claimInstance()'s result; null claims it here.
  SingleApplication(int& argc, char** argv, std::unique_ptr<InstanceGuard> guard = nullptr);
  ~SingleApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

  // The guard this instance holds.
  InstanceGuard* guard() const;

  // From now on a termination signal closes through the main window.
  void windowTakesClose();
  // A termination signal came while the start ran: it ends at once.
  bool endRequested() const;
  // Removes the translators the constructor installed for the start's own
  // questions, once the stored record has decided the window's language
  // (whose translators the caller installs next): a catalogue of the start's
  // language left beneath would answer every text the window's own
  // catalogue does not hold.
  void dropStartTranslators();

 signals:
  void showUp();

 private slots:
  void slotConnectionEstablished();
  void slotQuitRequested();

 private:
  std::unique_ptr<SingleApplicationPrivate> d;
};

// Installs the translators of the start-up language on the running
// application and sets item 15 (in memory) to it, unless the record could
// not be read (the database is locked, read-only or damaged): that stays as
// it is. Language: UI_CONFIG/LanguageType while UI_CONFIG/Install is set;
// else item 15 when a stored record was loaded; else defaultLanguage (the
// application object passes the language the ini names). Files: kalmora_zh.qm with Qt's own
// qt_zh_CN.qm (0), kalmora_turkey.qm (2), kalmora_ru.qm (3), none for English
// (1), looked up beside the executable, in its translations folder and in the
// compiled-in resources (":/translations"). Returns the language; the
// translators installed are appended to *installed when it is given.
class QTranslator;
int loadTranslators(int defaultLanguage, QList<QTranslator*>* installed = nullptr);
