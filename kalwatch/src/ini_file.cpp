#include "ini_file.h"

#include <QSettings>
#include <QString>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>

namespace kalwatch {

namespace {

QString keyOf(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}

// Whether what is at path is a plain file of one name, or nothing: Qt's own
// rewrite of an ini follows a symbolic link at its name and replaces the file
// it leads to, so a link, a file of other names (a user's file hard-linked)
// or anything else there is never written.
bool plainOrAbsent(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

}  // namespace

int IniFile::readInt(const std::string& section, const std::string& key, int def) const {
  QSettings s(QString::fromStdString(path_), QSettings::IniFormat);
  s.setIniCodec("UTF-8");
  const QVariant v = s.value(keyOf(section, key));
  if (!v.isValid()) return def;
  bool ok = false;
  const int n = v.toString().trimmed().toInt(&ok);
  return ok ? n : 0;
}

std::string IniFile::readString(const std::string& section, const std::string& key, const std::string& def) const {
  QSettings s(QString::fromStdString(path_), QSettings::IniFormat);
  s.setIniCodec("UTF-8");
  const QVariant v = s.value(keyOf(section, key));
  if (!v.isValid()) return def;
  // A value with commas comes back as a list; join it as it stood in the file.
  const QString text = v.type() == QVariant::StringList ? v.toStringList().join(", ") : v.toString();
  return text.left(259).toStdString();
}

bool IniFile::writeInt(const std::string& section, const std::string& key, int value) const {
  if (!plainOrAbsent(path_)) return false;
  QSettings s(QString::fromStdString(path_), QSettings::IniFormat);
  s.setIniCodec("UTF-8");
  s.setValue(keyOf(section, key), value);
  s.sync();
  return s.status() == QSettings::NoError;
}

int64_t IniFile::ageMs() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return -1;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  int64_t nowMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  int64_t mtimeMs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  int64_t age = nowMs - mtimeMs;
  return age < 0 ? 0 : age;
}

}  // namespace kalwatch
