#include "device/playback/local_record_drives.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

#include "device/playback/global.h"

namespace {
QMutex g_mutex;
bool g_set = false;
std::vector<std::pair<char, QString>> g_drives;
}  // namespace

std::vector<std::pair<char, QString>> localRecordDrives() {
  {
    QMutexLocker l(&g_mutex);
    if (g_set) return g_drives;
  }
  std::vector<std::pair<char, QString>> out;
  if (const char *env = std::getenv("KALMORA_DRIVES")) {
    QString byLetter[26];
    for (const QString &item : QString::fromUtf8(env).split(';', Qt::SkipEmptyParts)) {
      const int eq = item.indexOf('=');
      if (eq != 1) continue;
      const QChar letter = item.at(0).toUpper();
      if (letter < 'A' || letter > 'Z') continue;
      byLetter[letter.toLatin1() - 'A'] = item.mid(2);
    }
    for (int i = 0; i < 26; ++i)
      if (!byLetter[i].isEmpty()) out.emplace_back(static_cast<char>('A' + i), byLetter[i]);
  }
  if (out.empty()) out.emplace_back('C', QString::fromStdString(Global::getInstance()->appDir()));
  return out;
}

void setLocalRecordDrives(const std::vector<std::pair<char, QString>> &drives) {
  QMutexLocker l(&g_mutex);
  g_drives = drives;
  std::sort(g_drives.begin(), g_drives.end(),
            [](const std::pair<char, QString> &a, const std::pair<char, QString> &b) { return a.first < b.first; });
  g_set = !drives.empty();
}
