#include "app/start_problems.h"

#include "app/app_start.h"
#include "app/client_config.h"
#include "app/single_application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>

#include "core/globals.h"
#include "core/log_writer.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "ostradb/cms_db.h"

namespace {

QString tr(const char* text) { return QCoreApplication::translate("StartProblem", text); }

bool displayPresent() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The next answer of the test hook; empty when the hook is not set.
QString nextTestAnswer() {
  static int taken = 0;
  if (!qEnvironmentVariableIsSet("KALMORA_TEST_START_ANSWER")) return QString();
  const QStringList answers =
      qEnvironmentVariable("KALMORA_TEST_START_ANSWER").split(QLatin1Char(','), Qt::SkipEmptyParts);
  const int index = taken++;
  return index < answers.size() ? answers[index].trimmed().toLower() : QStringLiteral("quit");
}

void saveTestShot(QWidget* box) {
  static int shots = 0;
  const QString folder = qEnvironmentVariable("KALMORA_TEST_START_SHOTS");
  if (folder.isEmpty() || !box) return;
  box->grab().save(QDir(folder).filePath(QStringLiteral("start-%1.png").arg(++shots)));
}

void toStandardError(const QString& title, const QString& text) {
  std::fprintf(stderr, "%s: %s: %s\n", g_productName.toUtf8().constData(), title.toUtf8().constData(),
               text.toUtf8().constData());
  std::fflush(stderr);
}

// How often a start question beats the heartbeat while it waits.
constexpr int kQuestionBeatMs = 1000;

// Shows box and returns the button taken: the person's, or the test hook's
// (matched by the button's role name) without waiting. A box of the data
// root's own instance (beats) keeps its heartbeat going while the person
// reads it: the watchdog, which restarts a client that crashed, would
// otherwise take a start waiting on its question for a hung one, kill it and
// put up the question anew.
QAbstractButton* runBox(QMessageBox& box, const QMap<QString, QAbstractButton*>& byAnswer,
                        QAbstractButton* fallback, bool beats = true) {
  const QString answer = nextTestAnswer();
  if (answer.isNull()) {
    QTimer beat;
    if (beats) {
      QObject::connect(&beat, &QTimer::timeout, [] { beatAppHeartbeat(); });
      beatAppHeartbeat();
      beat.start(kQuestionBeatMs);
    }
    box.exec();
    return box.clickedButton() ? box.clickedButton() : fallback;
  }
  box.show();
  QCoreApplication::processEvents();
  saveTestShot(&box);
  box.hide();
  return byAnswer.value(answer, fallback);
}

// A start notice with only OK: on standard error, in the log when asked, and
// in a box when there is a display.
void tellNotice(QMessageBox::Icon icon, const QString& title, const QString& text, bool logged) {
  toStandardError(title, text);
  if (logged) writeLog(0, "%s", text.toUtf8().constData());
  if (!displayPresent()) return;
  QMessageBox box(icon, title, text, QMessageBox::Ok);
  box.setButtonText(QMessageBox::Ok, tr("OK"));
  runBox(box, {}, nullptr);
}

// The free space below which a database cannot take its write-ahead log and
// shared memory file, nor its next pages: the disk counts as full.
constexpr unsigned long long kDatabaseRoomBytes = 1024 * 1024;

// True when the folder holding path has less room for this user than a
// database needs.
bool diskFullAt(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  struct statvfs fs {};
  if (::statvfs(folder.constData(), &fs) != 0) return false;
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kDatabaseRoomBytes;
}

// The free room of the folder's volume for this user; false when unknown.
bool freeRoomAt(const QString& folder, unsigned long long* bytes) {
  struct statvfs fs {};
  if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0) return false;
  *bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  return true;
}

}  // namespace

QString startFailedTitle() { return tr("Startup Failed"); }

QString translatedReason(const QString& reason) {
  // The folder checks below the client word their reasons in English, and the
  // system's error texts are those of the C library's locale: the known ones
  // are put into the language of the message they end.
  struct Known {
    const char* english;
    const char* text;
  };
  static const Known fixed[] = {
      {"it is a symbolic link", QT_TRANSLATE_NOOP("StartProblem", "it is a symbolic link")},
      {"it is not a folder", QT_TRANSLATE_NOOP("StartProblem", "it is not a folder")},
      {"it is not a file", QT_TRANSLATE_NOOP("StartProblem", "it is not a file")},
      {"other users have access to it", QT_TRANSLATE_NOOP("StartProblem", "other users have access to it")},
      {"it is not an absolute path", QT_TRANSLATE_NOOP("StartProblem", "it is not an absolute path")},
      {"it cannot be written", QT_TRANSLATE_NOOP("StartProblem", "it cannot be written")},
  };
  for (const Known& k : fixed)
    if (reason.endsWith(QLatin1String(k.english)))
      return reason.left(reason.size() - int(std::strlen(k.english))) + tr(k.text);
  static const QLatin1String otherUser("it belongs to another user (uid ");
  const int at = reason.indexOf(otherUser);
  if (at >= 0 && reason.endsWith(QLatin1Char(')'))) {
    const QString uid = reason.mid(at + otherUser.size(), reason.size() - at - otherUser.size() - 1);
    return reason.left(at) + tr("it belongs to another user (uid %1)").arg(uid);
  }
  struct KnownError {
    int error;
    const char* text;
  };
  static const KnownError errors[] = {
      {ENOTDIR, QT_TRANSLATE_NOOP("StartProblem", "a part of the path is a file, not a folder")},
      {EACCES, QT_TRANSLATE_NOOP("StartProblem", "permission denied")},
      {EPERM, QT_TRANSLATE_NOOP("StartProblem", "the operation is not permitted")},
      {EROFS, QT_TRANSLATE_NOOP("StartProblem", "the file system is read-only")},
      {ENOSPC, QT_TRANSLATE_NOOP("StartProblem", "the disk is full")},
      {ENOENT, QT_TRANSLATE_NOOP("StartProblem", "a part of the path does not exist")},
      {EEXIST, QT_TRANSLATE_NOOP("StartProblem", "a file of that name is in the way")},
      {EISDIR, QT_TRANSLATE_NOOP("StartProblem", "it is a folder")},
      {ELOOP, QT_TRANSLATE_NOOP("StartProblem", "it is a symbolic link, or the path holds too many of them")},
  };
  for (const KnownError& e : errors) {
    const QString system = QString::fromLocal8Bit(std::strerror(e.error));
    if (reason.endsWith(system)) return reason.left(reason.size() - system.size()) + tr(e.text);
  }
  return reason;
}

QString dataRootProblemText(const QString& problem) {
  return tr("The data folder cannot be created or written: %1.\n"
            "Set KALMORA_HOME to a folder you can write, or correct the folder's permissions.")
      .arg(translatedReason(problem));
}

QString lockFolderProblemText(const QString& folder, const QString& problem) {
  return tr("The lock folder %1 cannot be used: %2.\n"
            "Without it the program cannot make sure that it runs only once.")
      .arg(folder, translatedReason(problem));
}

QString lockFileProblemText(const QString& file, const QString& problem) {
  return tr("The lock file %1 cannot be used: %2.\n"
            "Without it the program cannot make sure that it runs only once.")
      .arg(file, translatedReason(problem));
}

void refuseStart(int& argc, char** argv, const std::function<QString()>& text) {
  // Without a display, an application object all the same: the line on
  // standard error is translated too.
  std::unique_ptr<QCoreApplication> own;
  if (!QCoreApplication::instance())
    own.reset(displayPresent() ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
  // The installer's language, or the one the ini names (the data root's, or
  // the refused folder's where it can be read): the database is not open at
  // this point.
  ClientConfig* config = ClientConfig::getInstance();
  loadTranslators(config ? config->iniLanguage(0) : 0);
  const QString title = startFailedTitle();
  const QString message = text();
  toStandardError(title, message);
  writeLog(0, "The start is refused: %s", message.toUtf8().constData());
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok);
    box.setButtonText(QMessageBox::Ok, tr("OK"));
    // The refusal may come before this process is known to own the data
    // root: another instance's heartbeat is not written over.
    runBox(box, {}, nullptr, false);
  }
  std::fflush(nullptr);
  std::exit(kStartFailedExitCode);
}

// The name among the database's own and its -wal and -shm names that is
// what the layer told (a link, or a file of other names too), as it is now;
// the database's name when none is.
static QString nameAtFault(int error, const QString& path) {
  for (const char* side : {"", "-wal", "-shm"}) {
    const QString name = path + QLatin1String(side);
    struct stat st {};
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0) continue;
    if (error == CMS_DB_ERR_LINK ? S_ISLNK(st.st_mode) : (S_ISREG(st.st_mode) && st.st_nlink > 1)) return name;
  }
  return path;
}

QString databaseProblemText(int error, const QString& path) {
  // The database layer reports a disk that cannot take its writes as an I/O
  // error: a full disk is named, since freeing space is the remedy.
  if (error == CMS_DB_ERR_IO && diskFullAt(path))
    return tr("The database %1 cannot be opened: the disk that holds it is full.\n"
              "Free some space on it, then choose Retry.")
        .arg(path);
  switch (error) {
    case CMS_DB_ERR_BUSY:
      return tr("The database %1 is locked by another program.\n"
                "Close the program that holds it (a backup tool, for example), then choose Retry.")
          .arg(path);
    case CMS_DB_ERR_READ_ONLY:
      return tr("The database %1 cannot be written: the file or its folder is read-only.\n"
                "Make it writable, then choose Retry.")
          .arg(path);
    case CMS_DB_ERR_FORMAT:
      return tr("The database %1 is damaged and cannot be read. It is left as it is.\n"
                "Restore it from a backup and choose Retry, or start with a new database (the damaged file is "
                "kept beside it).")
          .arg(path);
    case CMS_DB_ERR_IO:
      return tr("The database %1 cannot be read or written: the system refused it (a disk error, or a limit on the "
                "size of files).\n"
                "Check the disk that holds it, then choose Retry.")
          .arg(path);
    case CMS_DB_ERR_LINK:
      return tr("The database %1 cannot be opened: %2 is a symbolic link. It is left as it is, and so is what it "
                "leads to.\n"
                "Put the database itself in place of the link (or remove the link), then choose Retry.")
          .arg(path, nameAtFault(error, path));
    case CMS_DB_ERR_LINKED:
      return tr("The database %1 cannot be opened: %2 has other names too (a hard link of another file). It is left "
                "as it is.\n"
                "Put a copy of its own in its place (or remove the other names), then choose Retry.")
          .arg(path, nameAtFault(error, path));
    case CMS_DB_ERR_NOT_DATABASE:
      return tr("The file %1 is not a database of the program. It is left as it is.\n"
                "Move it away (the program then starts with a new database) or put the database in its place, then "
                "choose Retry.")
          .arg(path);
    case CMS_DB_ERR_NEWER:
      return tr("The database %1 was written by a newer version of the program and cannot be read by this one.\n"
                "Start the newer version, or start with a new database (the file is kept beside it).")
          .arg(path);
    default:
      return tr("The database %1 cannot be opened (error %2).").arg(path).arg(error);
  }
}

bool newDatabaseOffered(int error) { return error == CMS_DB_ERR_FORMAT || error == CMS_DB_ERR_NEWER; }

DatabaseAnswer askAboutDatabase(int error, const QString& path) {
  const QString title = tr("Database Problem");
  const QString text = databaseProblemText(error, path);
  toStandardError(title, text);
  if (!displayPresent() && !qEnvironmentVariableIsSet("KALMORA_TEST_START_ANSWER")) return DatabaseAnswer::Quit;
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton);
  QPushButton* retry = box.addButton(tr("Retry"), QMessageBox::AcceptRole);
  QPushButton* fresh = newDatabaseOffered(error) ? box.addButton(tr("New Database"), QMessageBox::DestructiveRole)
                                                 : nullptr;
  QPushButton* quit = box.addButton(tr("Quit"), QMessageBox::RejectRole);
  box.setDefaultButton(retry);
  box.setEscapeButton(quit);
  QMap<QString, QAbstractButton*> byAnswer{{QStringLiteral("retry"), retry}, {QStringLiteral("quit"), quit}};
  if (fresh) byAnswer.insert(QStringLiteral("new"), fresh);
  QAbstractButton* taken = runBox(box, byAnswer, quit);
  if (taken == retry) return DatabaseAnswer::Retry;
  if (fresh && taken == fresh) return DatabaseAnswer::NewDatabase;
  return DatabaseAnswer::Quit;
}

// The name a user knows a stored setting by.
static QString settingName(const QString& field) {
  static const struct {
    const char* field;
    const char* name;
  } names[] = {
      {"lastUser", QT_TRANSLATE_NOOP("StartProblem", "last user name")},
      {"videoPath", QT_TRANSLATE_NOOP("StartProblem", "manual recording folder")},
      {"picturePath", QT_TRANSLATE_NOOP("StartProblem", "snapshot folder")},
      {"recordPath", QT_TRANSLATE_NOOP("StartProblem", "recording folder")},
      {"language", QT_TRANSLATE_NOOP("StartProblem", "language")},
      {"renderMode", QT_TRANSLATE_NOOP("StartProblem", "render mode")},
      {"playMode", QT_TRANSLATE_NOOP("StartProblem", "play mode")},
      {"hwaccel", QT_TRANSLATE_NOOP("StartProblem", "hardware decoding")},
      {"nvrFastFrame", QT_TRANSLATE_NOOP("StartProblem", "NVR playback frames")},
      {"hangUpReminder", QT_TRANSLATE_NOOP("StartProblem", "hang-up reminder")},
      {"timeSync", QT_TRANSLATE_NOOP("StartProblem", "time synchronisation")},
  };
  for (const auto& n : names)
    if (field == QLatin1String(n.field)) return tr(n.name);
  return field;
}

void tellRepairedSettings(const QStringList& fields) {
  QStringList names;
  for (const QString& f : fields) names << settingName(f);
  const QString title = tr("Settings Repaired");
  const QString text = tr("Some stored settings were damaged and have been put back to their defaults: %1.\n"
                          "All other settings are kept.")
                           .arg(names.join(tr(", ")));
  tellNotice(QMessageBox::Information, title, text, false);
}

QString dataFolderProblemText(const QString& folder, const QString& problem) {
  return tr("The folder %1 cannot be created or written: %2.\n"
            "The program starts, but the snapshots, downloads and recordings it keeps there are not saved until the "
            "folder can be used. Choose another folder in the system settings, or correct the folder's permissions.")
      .arg(folder, translatedReason(problem));
}

QString dataFolderProblemsText(const QList<BlockedFolder>& folders) {
  if (folders.size() == 1) return dataFolderProblemText(folders[0].folder, folders[0].problem);
  QStringList lines;
  for (const BlockedFolder& f : folders) lines << tr("%1: %2").arg(f.folder, translatedReason(f.problem));
  return tr("These folders cannot be created or written:\n%1\n"
            "The program starts, but the snapshots, downloads and recordings it keeps there are not saved until the "
            "folders can be used. Choose other folders in the system settings, or correct the folders' permissions.")
      .arg(lines.join(QLatin1Char('\n')));
}

void tellDataFolderProblems(const QList<BlockedFolder>& folders) {
  if (folders.isEmpty()) return;
  const QString title = tr("Folder Problem");
  const QString text = dataFolderProblemsText(folders);
  tellNotice(QMessageBox::Warning, title, text, true);
}

bool holdsUnreadableIniLines(const QByteArray& text) {
  if (text.contains('\0')) return true;
  for (const QByteArray& raw : text.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') ? line.endsWith(']') : line.contains('=')) continue;
    return true;
  }
  return false;
}

QString settingsFileUnusableText(const QString& path, const QString& problem) {
  return tr("The settings file %1 cannot be used: %2.\n"
            "The program starts with the defaults of the settings it holds, and changes to them are not saved "
            "until the file can be used.")
      .arg(path, translatedReason(problem));
}

QString settingsFileDamagedText(const QString& path, const QString& keptAs) {
  return tr("The settings file %1 is damaged: some of its lines cannot be read.\n"
            "The settings that can be read are kept. A copy of the damaged file is kept as %2.")
      .arg(path, keptAs);
}

QString settingsFileDamagedUncopiedText(const QString& path, const QString& problem) {
  return tr("The settings file %1 is damaged: some of its lines cannot be read.\n"
            "The settings that can be read are kept. No copy of the damaged file could be kept: %2.")
      .arg(path, translatedReason(problem));
}

namespace {

// What keeps the settings file from being read and written; empty when
// nothing does. *text receives what it holds.
QString settingsFileProblem(const QString& path, QByteArray* text) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) return QString::fromLocal8Bit(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a file");
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  QFile file;
  const bool read = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  if (read) *text = file.readAll();
  if (!read || file.error() != QFileDevice::NoError) return QString::fromLocal8Bit(std::strerror(EIO));
  if (::access(name.constData(), W_OK) != 0) return QStringLiteral("it cannot be written");
  return QString();
}

// Copies the damaged file beside itself, at the first free name of
// "<name>.damaged-<time>", "<name>.damaged-<time>-2", ...: the exclusive
// create decides which is free (a name where anything is, a dangling link
// too, is taken, and nothing is written through a link). The copy's path,
// or empty with *problem saying why none was made.
QString keepDamagedCopy(const QString& path, const QByteArray& text, QString* problem) {
  const QFileInfo info(path);
  int error = 0;
  const os::ownfiles::Fd folder = os::ownfiles::openFolder(info.absolutePath(), &error);
  if (!folder.ok()) {
    *problem = QString::fromLocal8Bit(std::strerror(error));
    return QString();
  }
  const QString stamp = os::timeText(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = info.fileName() + QStringLiteral(".damaged-") + stamp;
  os::ownfiles::NewFile copy = os::ownfiles::createFree(
      folder.get(), [&base](int n) { return n <= 1 ? base : base + QStringLiteral("-%1").arg(n); }, 0600);
  if (!copy.fd.ok()) {
    *problem = copy.error != 0 ? QString::fromLocal8Bit(std::strerror(copy.error)) : copy.why;
    return QString();
  }
  QString why;
  const bool written = os::ownfiles::writeWhole(copy.fd.get(), text, &why);  // synced
  copy.fd.reset();
  if (!written) {
    // A copy cut short is no copy: it is not left to be taken for one (only
    // the file this create made goes, never what another put at its name).
    os::ownfiles::actOnOwnFile(folder.get(), copy.name, copy.st.st_dev, copy.st.st_ino);
    *problem = why;
    return QString();
  }
  return info.dir().filePath(copy.name);
}

}  // namespace

void checkSettingsFile(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || (!info.exists() && !info.isSymLink())) return;  // a first start makes it
  QByteArray text;
  const QString problem = settingsFileProblem(path, &text);
  QString message;
  if (!problem.isEmpty()) {
    message = settingsFileUnusableText(path, problem);
  } else if (holdsUnreadableIniLines(text)) {
    QString copyProblem;
    const QString kept = keepDamagedCopy(path, text, &copyProblem);
    message = kept.isEmpty() ? settingsFileDamagedUncopiedText(path, copyProblem) : settingsFileDamagedText(path, kept);
  } else {
    return;
  }
  const QString title = tr("Settings File Problem");
  tellNotice(QMessageBox::Warning, title, message, true);
}

QString dataRootFullText(const QString& folder, unsigned long long freeBytes) {
  return tr("The disk that holds the data folder %1 is full (%2 KB free).\n"
            "The program starts, but its settings, the database and the log cannot be saved until some space is "
            "freed on it: changes made meanwhile may be lost.")
      .arg(folder)
      .arg(freeBytes / 1024);
}

bool checkDataRootRoom(const QString& folder) {
  unsigned long long room = 0;
  if (folder.isEmpty() || !freeRoomAt(folder, &room) || room >= kDatabaseRoomBytes) return true;
  tellNotice(QMessageBox::Warning, tr("Disk Full"), dataRootFullText(folder, room), false);
  return false;
}

QString dataRootFilledText(const QString& folder, unsigned long long freeBytes) {
  return tr("The disk that holds the data folder %1 is full (%2 KB free).\n"
            "Settings, database changes and the log are not saved until some space is freed on it.")
      .arg(folder)
      .arg(freeBytes / 1024);
}

DataRootRoomWatch::DataRootRoomWatch(const QString& folder, bool fullAtStart, QObject* parent)
    : QObject(parent), m_folder(folder), m_full(fullAtStart) {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("KALMORA_TEST_ROOM_CHECK_MS", &ok);
  m_timer.setInterval(ok && ms > 0 ? ms : kRoomCheckMs);
  connect(&m_timer, &QTimer::timeout, this, &DataRootRoomWatch::check);
  if (!m_folder.isEmpty()) m_timer.start();
}

DataRootRoomWatch::~DataRootRoomWatch() { delete m_box.data(); }

void DataRootRoomWatch::check() {
  unsigned long long room = 0;
  if (!freeRoomAt(m_folder, &room)) return;
  const bool full = room < kDatabaseRoomBytes;
  if (full == m_full) return;
  m_full = full;
  if (!full) {
    // Room again: the notice has done its work; the next filling is told anew.
    if (m_box) m_box->close();
    return;
  }
  const QString title = tr("Disk Full");
  const QString text = dataRootFilledText(m_folder, room);
  if (displayPresent() && !m_box) {
    // Not modal: the program runs on, and what it cannot save meanwhile is
    // what the notice says.
    m_box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok);
    m_box->setButtonText(QMessageBox::Ok, tr("OK"));
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->setModal(false);
    m_box->show();
    saveTestShot(m_box);
  }
  toStandardError(title, text);
}
