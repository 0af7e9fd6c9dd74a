#include "app/mini_dumper.h"

#include <QDir>

#include <cstring>

#include "core/globals.h"
#include "core/log_categories.h"
#include "os/crash_dump.h"
#include "os/data_root.h"

MiniDumper::MiniDumper(QObject* parent) : QObject(parent) {
  QString root = g_appDir;
  if (root.isEmpty()) root = QString::fromStdString(os::dataRoot());
  setDumpRoot(root);
}

MiniDumper::~MiniDumper() = default;  // the handlers stay installed

void MiniDumper::setCrashCallback(CrashCallback callback) { m_callback = callback; }

bool MiniDumper::setDumpRoot(const QString& root) {
  if (root.isEmpty()) return false;
  const QString folder = QDir::fromNativeSeparators(root) + QStringLiteral("/CrashDir");
  int error = 0;
  if (!os::installCrashHandlers(folder.toStdString(), &error)) return false;
  // The handlers are in place all the same, but a crash of this run would
  // leave no report for the next start: said in the log.
  if (error != 0)
    qCWarning(lcApp, "The crash folder %s cannot be made or written (%s): a crash of this run leaves no report.",
              os::crashFolder().c_str(), std::strerror(error));
  m_dumpRoot = root;
  return true;
}

QString MiniDumper::crashFolder() const { return QString::fromStdString(os::crashFolder()); }

QString MiniDumper::getCallStack(const QString& dumpPath) {
  return QString::fromStdString(os::callStackText(dumpPath.toStdString()));
}

int MiniDumper::reportPendingCrashes(bool send) {
  const std::vector<os::PendingCrash> pending = os::takePendingCrashes(os::crashFolder());
  for (const os::PendingCrash& crash : pending) {
    if (!send || !m_callback || !os::exceptionInfoKind(crash.kind)) continue;
    m_callback(getCallStack(QString::fromStdString(crash.dumpPath)));
  }
  return static_cast<int>(pending.size());
}
