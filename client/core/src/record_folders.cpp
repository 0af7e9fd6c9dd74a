#include "core/record_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <cstdlib>

#include "os/data_root.h"
#include "os/own_files.h"
#include "os/time_text.h"

namespace recfolder {

namespace {
QMutex g_mutex;
bool g_overridden = false;
std::vector<StorageRoot> g_roots;

std::vector<StorageRoot> sortedByLetter(std::vector<StorageRoot> roots) {
  std::stable_sort(roots.begin(), roots.end(),
                   [](const StorageRoot &a, const StorageRoot &b) { return a.letter < b.letter; });
  return roots;
}

QString trimmedPath(QString p) {
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  return p;
}
}  // namespace

std::vector<StorageRoot> storageRoots(const QString &fallbackRoot) {
  {
    QMutexLocker l(&g_mutex);
    if (g_overridden) return g_roots;
  }
  std::vector<StorageRoot> out;
  if (const char *env = std::getenv("KALMORA_DRIVES")) {
    QString byLetter[26];
    for (const QString &item : QString::fromUtf8(env).split(';', Qt::SkipEmptyParts)) {
      const int eq = item.indexOf('=');
      if (eq != 1) continue;
      const QChar letter = item.at(0).toUpper();
      if (letter < 'A' || letter > 'Z') continue;
      byLetter[letter.toLatin1() - 'A'] = trimmedPath(item.mid(2));
    }
    for (int i = 0; i < 26; ++i)
      if (!byLetter[i].isEmpty()) out.push_back({static_cast<char>('A' + i), byLetter[i]});
  }
  if (out.empty()) {
    const QString root = fallbackRoot.isEmpty() ? QString::fromStdString(os::dataRoot()) : fallbackRoot;
    out.push_back({'C', trimmedPath(root)});
  }
  return out;
}

void setStorageRoots(const std::vector<StorageRoot> &roots) {
  QMutexLocker l(&g_mutex);
  g_roots = sortedByLetter(roots);
  for (StorageRoot &r : g_roots) r.path = trimmedPath(r.path);
  g_overridden = !roots.empty();
}

qint64 freeBytes(const QString &path) {
  struct statvfs st {};
  if (::statvfs(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
}

bool isLocalWritableVolume(const QString &path) {
  const QByteArray p = QFile::encodeName(path);
  if (p.isEmpty() || !QFileInfo(path).isDir()) return false;
  struct statfs fs {};
  if (::statfs(p.constData(), &fs) != 0) return false;
  // Network and pseudo file systems are not "fixed drives".
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x517BUL:      // SMB
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x9FA0UL:      // proc
    case 0x62656572UL:  // sysfs
    case 0x1373UL:      // devfs
      return false;
    default:
      break;
  }
  struct statvfs st {};
  if (::statvfs(p.constData(), &st) != 0 || (st.f_flag & ST_RDONLY)) return false;
  return ::access(p.constData(), W_OK) == 0;
}

QString checkedStorageRoot(const QString &root) {
  if (root.isEmpty() || root.contains(QChar(0))) return QString();
  const QString clean = QDir::cleanPath(root);
  if (!QDir::isAbsolutePath(clean) || !clean.startsWith('/')) return QString();
  return clean;
}

bool isSafeFolderName(const QString &name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
         !name.contains(QChar(0));
}

QString deviceFolderName(const QString &key, bool perChannel, int channel) {
  return perChannel ? key + "-CH-" + QString::number(channel + 1) : key;
}

QString deviceFolderPath(const QString &root, const QString &deviceFolder) {
  return trimmedPath(root) + "/" + kRecordFolder + "/" + deviceFolder;
}

QString dayFolderName(const QDate &day) {
  if (!day.isValid() || day.year() < 1 || day.year() > 9999) return QString();
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", day.year(), day.month(), day.day());
  return QString::fromLatin1(text);
}

QString dayFolderPath(const QString &root, const QString &deviceFolder, const QDate &day) {
  return deviceFolderPath(root, deviceFolder) + "/" + dayFolderName(day);
}

QHash<QString, QStringList> dayFolders(const QString &root, const QString &deviceFolder) {
  QHash<QString, QStringList> out;
  const QString folder = deviceFolderPath(root, deviceFolder);
  for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!isDayFolderName(name)) continue;
    QStringList &paths = out[os::asciiDigits(name)];
    if (os::asciiDigits(name) == name)
      paths.prepend(folder + "/" + name);
    else
      paths << folder + "/" + name;
  }
  return out;
}

QString recordFileBaseName(const QTime &start, bool audio, int stream) {
  // Made on the device threads too: without QLocale, as the day's name.
  char hms[16] = "";
  if (start.isValid()) std::snprintf(hms, sizeof hms, "%02d%02d%02d", start.hour(), start.minute(), start.second());
  return QString::fromLatin1(hms) + (audio ? "-av-" : "-vv-") + QString::number(stream);
}

QString recordFileName(const QTime &start, bool audio, int stream) {
  return recordFileBaseName(start, audio, stream) + ".mp4";
}

bool parseRecordFileName(const QString &name, RecordFileName *out) {
  static const QRegularExpression re("^(\\d{6})-(av|vv)-(\\d{1,2})\\.mp4$");
  const QRegularExpressionMatch m = re.match(os::asciiDigits(name));
  if (!m.hasMatch()) return false;
  const QTime t = os::timeFromText(m.captured(1), "HHmmss");
  if (!t.isValid()) return false;
  if (out) {
    out->start = t;
    out->audio = m.captured(2) == "av";
    out->stream = m.captured(3).toInt();
  }
  return true;
}

bool passesFilters(const RecordFileName &name, int mediaFilter, int streamFilter) {
  if (mediaFilter == kMediaAudioVideo && !name.audio) return false;
  if (mediaFilter == kMediaVideo && name.audio) return false;
  if (streamFilter > 0 && name.stream + 1 != streamFilter) return false;
  return true;
}

int minuteType(char letter) {
  switch (letter) {
    case 'A': return 0;
    case 'B': return 1;
    case 'C': return 3;
    case 'I': return 4;
    default: return 0;
  }
}

QVector<int> readMinuteTypes(const QString &dayPath) {
  QFile f(dayPath + "/" + kIndexFileName);
  if (!f.exists()) return QVector<int>(kIndexMinutes, minuteType(kIndexIdle));
  if (!f.open(QIODevice::ReadOnly)) return QVector<int>();
  const QByteArray bytes = f.read(kIndexMinutes);
  if (bytes.isEmpty()) return QVector<int>();
  QVector<int> types(kIndexMinutes, minuteType(kIndexIdle));
  for (int i = 0; i < bytes.size(); ++i) types[i] = minuteType(bytes[i]);
  return types;
}

int minuteTypeAt(const QVector<int> &types, int minute) {
  return minute >= 0 && minute < types.size() ? types[minute] : 0;
}

bool markIndexMinute(const QString &dayPath, int minute, char letter) {
  if (minute < 0 || minute >= kIndexMinutes) return false;
  QFile f(dayPath + "/" + kIndexFileName);
  if (!f.open(QIODevice::ReadWrite)) return false;
  if (f.size() < kIndexMinutes) {
    const qint64 have = f.size();
    if (!f.seek(have)) return false;
    const QByteArray pad(static_cast<int>(kIndexMinutes - have), kIndexIdle);
    if (f.write(pad) != pad.size()) return false;
  }
  if (!f.seek(minute)) return false;
  return f.write(&letter, 1) == 1 && f.flush();
}

QByteArray loadDayIndexText(const QString &dayPath) {
  QByteArray text;
  QFile f(dayPath + "/" + kIndexFileName);
  if (f.exists() && f.open(QIODevice::ReadOnly)) {
    text = f.read(kIndexMinutes);
    const int nul = text.indexOf('\0');
    if (nul >= 0) text.truncate(nul);
  }
  if (text.size() < kIndexMinutes) text.append(QByteArray(kIndexMinutes - text.size(), kIndexIdle));
  return text;
}

bool storeDayIndexText(const QString &root, const QString &dayPath, const QByteArray &text, std::string *error) {
  auto fail = [error](const QString &why) {
    if (error) *error = why.toStdString();
    return false;
  };
  if (text.size() != kIndexMinutes) return fail(QStringLiteral("the index text is not one day long"));
  // The day folder is reached from the storage root one name at a time
  // (never through a link, never into another mount).
  const QString top = QDir::cleanPath(root), day = QDir::cleanPath(dayPath);
  const QString prefix = top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/');
  if (top.isEmpty() || (day != top && !day.startsWith(prefix)))
    return fail(QStringLiteral("the day folder is not below its storage root"));
  QString why;
  const os::ownfiles::Fd folder = os::ownfiles::openBelow(top, day == top ? QString() : day.mid(prefix.size()), false, &why);
  if (!folder.ok()) return fail(why);
  const QString name = QString::fromLatin1(kIndexFileName);
  // The bytes the index holds beyond its day are kept. Only the index itself
  // is read: a plain file of one name (anything else at its name is not
  // replaced, and the write below says so).
  QByteArray tail;
  {
    os::ownfiles::Plain old = os::ownfiles::openPlainIn(folder.get(), name);
    if (old.fd.ok() && old.st.st_nlink == 1 && old.st.st_size > kIndexMinutes) {
      QByteArray all;
      int readError = 0;
      if (os::ownfiles::readUpTo(old.fd.get(), kIndexKeptMax, &all, &readError, true) == os::ownfiles::Read::Failed)
        return fail(os::ownfiles::errorText(readError));
      tail = all.mid(kIndexMinutes);
    }
  }
  // Written whole and synced to a new file first: a sync that fails leaves
  // the old index, and the caller marks its minutes again with its next write.
  if (!os::ownfiles::replacePlainFile(folder.get(), name, name + QStringLiteral(".tmp"), text + tail, &why))
    return fail(why);
  return true;
}

bool isDayIndexTempName(const QString &name) {
  static const QRegularExpression re(QStringLiteral("^record\\.idx(_\\d+)?\\.tmp$"));
  return re.match(name).hasMatch();
}

bool isDayFolderName(const QString &name) {
  static const QRegularExpression re("^\\d{8}$");
  return re.match(os::asciiDigits(name)).hasMatch() && os::dateFromText(name, "yyyyMMdd").isValid();
}

QStringList recordFilesOfDay(const QString &dayPath) {
  QStringList out;
  for (const QString &n : QDir(dayPath).entryList(QDir::Files, QDir::Name))
    if (n.endsWith(".mp4")) out << n;
  return out;
}

bool dayHasRecords(const QString &dayPath) {
  if (!QFileInfo(dayPath).isDir()) return false;
  return !recordFilesOfDay(dayPath).isEmpty();
}

}  // namespace recfolder
