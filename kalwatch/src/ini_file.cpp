#include "ini_file.h"

#include <QSettings>
#include <QString>
#include <sys/stat.h>
#include <time.h>

namespace kalwatch {

namespace {

QString keyOf(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + "/" + QString::fromStdString(key);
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
