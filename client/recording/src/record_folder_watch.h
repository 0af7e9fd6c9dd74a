#pragma once
// A folder the engine records into, watched through a descriptor held open
// on it: after the folder (or one above it) was renamed the descriptor still
// names it where it is now, and after it was removed the system says so. The
// engine tells the user either (the files recorded in it went along, or were
// lost with it) before it writes into a folder of that name again.
#include <QString>

#include <utility>
#include <vector>

class FolderWatch {
 public:
  // Watches folder and up to levelsAbove folders above it (each level's
  // device and inode are taken now). Nothing is watched when folder is not
  // a folder.
  FolderWatch(const QString &folder, int levelsAbove);
  ~FolderWatch();
  FolderWatch(const FolderWatch &) = delete;
  FolderWatch &operator=(const FolderWatch &) = delete;

  bool isOpen() const { return m_fd >= 0; }
  QString folder() const { return m_levels.empty() ? QString() : m_levels.front().path; }

  struct Left {
    bool left = false;     // a watched level is no longer the folder at its path
    QString folder;        // the highest level that left, by its old path
    QString now;           // where that level is now; empty when removed or not found
    bool removed = false;  // the watched folder was removed, with what was in it
  };
  // Looks now. A level counts as left when its path names no folder, or
  // another one than at the start.
  Left check() const;

 private:
  struct Level {
    QString path;
    std::pair<quint64, quint64> id;  // st_dev, st_ino
  };
  int m_fd = -1;
  std::vector<Level> m_levels;  // the folder first, then the ones above it
};
