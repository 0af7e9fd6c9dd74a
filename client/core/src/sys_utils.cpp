#include "core/sys_utils.h"

#include "core/globals.h"
#include "os/autostart.h"
#include "os/data_root.h"
#include "os/instance_lock.h"
#include "os/net_adapters.h"
#include "os/process.h"
#include "os/run_program.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutex>
#include <QProcess>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include "core/log_categories.h"

bool autoStartEnabled = false;

namespace {

const char kAutostartName[] = "Kalmora";
QMutex g_hooks;
std::function<void(const QString&)> g_failureHandler;
std::function<int(const QString&)> g_folderOpener;

void showFailure(const QString& text) {
  std::function<void(const QString&)> h;
  {
    QMutexLocker lock(&g_hooks);
    h = g_failureHandler;
  }
  if (h) {
    h(text);
    return;
  }
  // Not waited for: the window goes on behind the box.
  auto* box = new QMessageBox(QMessageBox::Critical, QObject::tr("failure"), text, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// What xdg-open's status says, in our words (its own: 1 a wrong call, 2 no
// such file, 3 no program found for it, 4 the program failed).
QString openerStatusText(const QString& folder, int status) {
  switch (status) {
    case 2: return QObject::tr("The folder %1 could not be shown: it is no longer there.").arg(folder);
    case 3:
      return QObject::tr("The folder %1 could not be shown: no file manager is set up on this system to open "
                         "folders.")
          .arg(folder);
    default:
      return QObject::tr("The folder %1 could not be shown: the file manager failed (xdg-open ended with status %2).")
          .arg(folder)
          .arg(status);
  }
}

// The desktop's own opener, xdg-open, started with the folder as its one
// argument and not waited for: it may stay as long as the file manager it
// starts, and the window goes on meanwhile. A status other than 0 is told
// when it comes; a file manager that stays open is no failure. 0 once
// started, ENOENT when this system has no xdg-open.
int openWithXdgOpen(const QString& folder) {
  const std::string opener = os::findProgram("xdg-open");
  if (opener.empty()) return ENOENT;
  // The application's: one still running when the client quits ends with it
  // (a file manager it started goes on, a process of its own).
  auto* p = new QProcess(QCoreApplication::instance());
  p->setProgram(QString::fromStdString(opener));
  p->setArguments({folder});
  p->setStandardInputFile(QProcess::nullDevice());
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  QObject::connect(p, &QProcess::errorOccurred, p, [p, folder](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    showFailure(QObject::tr("The folder %1 could not be shown: the program to open folders (%2) did not start.")
                    .arg(folder, p->program()));
    p->deleteLater();
  });
  QObject::connect(p, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), p,
                   [p, folder](int status, QProcess::ExitStatus how) {
                     if (how != QProcess::NormalExit || status != 0) {
                       qCWarning(lcCore) << "xdg-open" << folder << "ended with" << status << how;
                       showFailure(openerStatusText(folder, how == QProcess::NormalExit ? status : -1));
                     }
                     p->deleteLater();
                   });
  p->start();
  return 0;
}

int openFolder(const QString& folder) {
  std::function<int(const QString&)> o;
  {
    QMutexLocker lock(&g_hooks);
    o = g_folderOpener;
  }
  return o ? o(folder) : openWithXdgOpen(folder);
}

// The programs shipped with the client (the watchdog among them) sit in the
// install folder; the data root (g_appDirPath) may be elsewhere (KALMORA_HOME).
QString appDir() { return installDirPath(); }

// Steps 1 to 3 shared by both openers: the cleaned path, or empty after a message.
QString checkedPath(QString path) {
  if (path.isEmpty()) {
    showFailure(QObject::tr("Path is empty"));
    return QString();
  }
  path = path.trimmed();
  if (path.size() >= 2 && path.startsWith('"') && path.endsWith('"')) path = path.mid(1, path.size() - 2);
  if (!QFileInfo::exists(path)) {
    showFailure(QObject::tr("Path does not exist:") + path);
    return QString();
  }
  return path;
}

QString errorText(int err) {
  switch (err) {
    case ENOENT: return QObject::tr("The system cannot find the specified file");
    case ENOTDIR: return QObject::tr("The system cannot find the specified path");
    case EACCES:
    case EPERM: return QObject::tr("Access denied");
    case ENOMEM: return QObject::tr("Insufficient storage space, unable to process this command");
    case EINVAL: return QObject::tr("Parameter error");
    default: return QObject::tr("Unknown error: %1").arg(err);
  }
}

void listInto(const QString& folder, const QDateTime& since, QStringList* out, QSet<QString>* visited) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  if (canonical.isEmpty() || visited->contains(canonical)) return;  // link cycles end here
  visited->insert(canonical);
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& e : entries) {
    if (e.isDir()) {
      listInto(e.absoluteFilePath(), since, out, visited);
    } else {
      qCDebug(lcCore) << e.absoluteFilePath() << e.lastModified() << since;
      if (e.lastModified() > since) out->append(e.absoluteFilePath());
    }
  }
}

}  // namespace

void setFailureMessageHandler(std::function<void(const QString&)> handler) {
  QMutexLocker lock(&g_hooks);
  g_failureHandler = std::move(handler);
}

void setFolderOpener(std::function<int(const QString&)> opener) {
  QMutexLocker lock(&g_hooks);
  g_folderOpener = std::move(opener);
}

bool setAutoStart() { return os::setAutostart(kAutostartName, os::executablePath()); }

bool removeAutoStart() { return os::removeAutostart(kAutostartName); }

void readAutoStart() {
  std::string exe;
  if (!os::readAutostart(kAutostartName, &exe, 200)) return;
  autoStartEnabled = !exe.empty();
}

int killProcessById(uint32_t pid) {
  os::ProcessInfo info;
  if (pid <= 1 || !os::readProcess(static_cast<pid_t>(pid), &info) || info.uid != ::getuid()) {
    qCWarning(lcCore, "OpenProcess failured:%d", ESRCH);
    return -1;
  }
  const bool ok = os::killProcess(static_cast<pid_t>(pid), SIGTERM);
  qCDebug(lcCore, "TerminateProcess ret:%d lastError:%d", ok ? 1 : 0, ok ? 0 : errno);
  return 0;
}

QString getFileMd5(QString path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  QCryptographicHash hash(QCryptographicHash::Md5);
  char buf[8192];
  for (;;) {
    const qint64 n = f.read(buf, sizeof(buf));
    if (n < 0) return QString();
    if (n == 0) break;
    hash.addData(buf, static_cast<int>(n));
  }
  return QString::fromLatin1(hash.result().toHex());
}

bool getDiskFreeSpaceGB(QString path, qint64* freeGB) {
  uint64_t bytes = 0;
  if (!os::diskFreeBytes(path.toStdString(), &bytes)) return false;
  if (freeGB) *freeGB = static_cast<qint64>(bytes >> 30);
  return true;
}

bool makeDir(const char* path) {
  if (!path || !*path) return false;
  const QString p = QString::fromUtf8(path);
  if (QFileInfo::exists(p)) return true;
  return QDir().mkpath(p);
}

QStringList listFilesModifiedAfter(QString folder, QDateTime since) {
  QStringList out;
  if (!QDir(folder).exists()) {
    qCDebug(lcCore) << "Directory does not exist:" << folder;
    return out;
  }
  QSet<QString> visited;
  listInto(folder, since, &out, &visited);
  return out;
}

void openInExplorer(QString original) {
  const QString path = checkedPath(original);
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  // The Linux file managers take a folder: a file is shown by opening its folder.
  const QString folder = QDir::toNativeSeparators(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
  const int err = openFolder(folder);
  if (err == 0) return;
  if (err == ENOENT) {
    showFailure(QObject::tr("The folder %1 could not be shown: this system has no program to open folders "
                            "(xdg-open, of the xdg-utils package, and a file manager).")
                    .arg(folder));
    return;
  }
  showFailure(QObject::tr("The folder %1 could not be shown: %2.").arg(folder, errorText(err)));
}
