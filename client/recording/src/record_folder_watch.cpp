#include "record_folder_watch.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/open_place.h"

namespace {

bool identityOf(const QString &path, std::pair<quint64, quint64> *id) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *id = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
  return true;
}

// The parent of a clean absolute path ("" above the top).
QString parentOf(const QString &path) {
  const int slash = path.lastIndexOf('/');
  if (slash <= 0) return slash == 0 && path.size() > 1 ? QStringLiteral("/") : QString();
  return path.left(slash);
}

}  // namespace

FolderWatch::FolderWatch(const QString &folder, int levelsAbove) {
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  std::pair<quint64, quint64> id;
  if (!identityOf(path, &id)) return;
  m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) return;
  struct stat st {};
  if (::fstat(m_fd, &st) != 0 || static_cast<quint64>(st.st_dev) != id.first ||
      static_cast<quint64>(st.st_ino) != id.second) {
    ::close(m_fd);  // it changed between the look and the open: not watched
    m_fd = -1;
    return;
  }
  m_levels.push_back({path, id});
  for (int i = 0; i < levelsAbove; ++i) {
    path = parentOf(path);
    if (path.isEmpty() || !identityOf(path, &id)) break;
    m_levels.push_back({path, id});
    if (path == QLatin1String("/")) break;
  }
}

FolderWatch::~FolderWatch() {
  if (m_fd >= 0) ::close(m_fd);
}

FolderWatch::Left FolderWatch::check() const {
  Left out;
  if (m_fd < 0 || m_levels.empty()) return out;
  // The highest level that is not where it was: what the user moved or removed.
  int top = -1;
  for (int i = static_cast<int>(m_levels.size()) - 1; i >= 0; --i) {
    std::pair<quint64, quint64> id;
    if (!identityOf(m_levels[i].path, &id) || id != m_levels[i].id) {
      top = i;
      break;
    }
  }
  if (top < 0) return out;
  out.left = true;
  out.folder = m_levels[top].path;
  const os::OpenPlace place = os::placeOfOpen(m_fd);
  if (place.gone) {
    out.gone = true;
    return out;
  }
  if (place.path.empty()) return out;
  QString now = QFile::decodeName(QByteArray::fromStdString(place.path));
  // The watched folder is now at 'now'; the level that moved is as many
  // levels above it as it was above the folder. Named only when it is that
  // folder indeed (a rename of a level between the two is not guessed at).
  std::pair<quint64, quint64> id;
  if (!identityOf(now, &id) || id != m_levels.front().id) return out;
  for (int i = 0; i < top && !now.isEmpty(); ++i) now = parentOf(now);
  if (!identityOf(now, &id) || id != m_levels[top].id) return out;
  out.now = now;
  return out;
}
