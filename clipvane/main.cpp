// Clipvane: previews a camera's record card and exports time ranges to MP4.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTranslator>

#include <csignal>
#include <cstdio>

#include "app_paths.h"
#include "clipvane_window.h"
#include "system_config_dialog.h"
#include "os/data_root.h"

namespace {

// Without its data root Clipvane has nowhere for its settings, logs and
// default export folder: it says why (in the default language, as no
// setting can be read) and ends. KALMORA_TEST_START_ANSWER set: the box is
// shown and closed at once, for the tests.
int refuseStart(const std::string& problem) {
  QTranslator zh;
  if (zh.load(":/clipvane_zh.qm")) QCoreApplication::installTranslator(&zh);
  const QString text =
      QCoreApplication::translate("ClipvaneStart",
                                  "Clipvane cannot start: the folder for its settings, logs and exports "
                                  "cannot be used.\n%1")
          .arg(QString::fromStdString(problem));
  std::fprintf(stderr, "clipvane: %s\n", text.toUtf8().constData());
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Clipvane"), text, QMessageBox::Ok);
  if (qEnvironmentVariableIsSet("KALMORA_TEST_START_ANSWER")) {
    box.show();
    QCoreApplication::processEvents();
  } else {
    box.exec();
  }
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A file size limit (ulimit -f) makes a write past it fail with EFBIG, which
  // is told like a full disk, instead of ending the program without a word.
  ::signal(SIGXFSZ, SIG_IGN);
  Q_INIT_RESOURCE(clipvane);
  QApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(clipvane::skinFolder() + "Export.ico"));
  // Started by the client: "--language" and the client's language.
  const QStringList args = QCoreApplication::arguments();
  const int at = args.indexOf(QStringLiteral("--language"));
  if (at > 0 && at + 1 < args.size() && !SystemConfigDialog::SetLanguageOfStart(args.at(at + 1)))
    std::fprintf(stderr, "clipvane: --language %s is no language of Clipvane's; its own setting holds\n",
                 args.at(at + 1).toUtf8().constData());
  if (os::dataRoot().empty()) return refuseStart(os::dataRootProblem());
  int code;
  {
    Clipvane window;
    window.show();
    code = app.exec();
  }
  return code;
}
