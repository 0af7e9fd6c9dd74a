#pragma once
// A folder the engine records into, watched through a descriptor held open
// on it: after the folder (or one above it) was renamed on its drive the
// descriptor still names it where it is now; after it was removed, or moved
// to another drive (a copy, then a removal), the system says only that no
// name on its drive leads to it. The engine tells the user which it knows
// (where the files recorded in it are now, or that they went with it to
// another drive or were removed) before it writes into a folder of that name
// again.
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
    QString now;           // where that level is now; empty when gone or not found
    // No name on its drive leads to the watched folder any more: it was
    // removed or moved to another drive, with what was in it (which of the
    // two is not known).
    bool gone = false;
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
