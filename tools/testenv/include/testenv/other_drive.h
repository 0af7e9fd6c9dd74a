// A folder on another drive (file system) than a given place, for the cases
// that move what the program writes to another drive the way a user's `mv`
// does it: a copy there, then a removal here.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>

namespace testenv {

class OtherDrive {
 public:
  // A new folder, removed with this, on a file system other than near's: in
  // KALMORA_TEST_OTHER_DRIVE when set, else in the first of /dev/shm,
  // /run/shm, /tmp and /var/tmp that is another device and writable.
  // reason() says why there is none.
  explicit OtherDrive(const QString& near) {
    struct stat here {};
    if (::stat(QFile::encodeName(near).constData(), &here) != 0) {
      reason_ = near + " is not there";
      return;
    }
    QStringList candidates;
    const QString set = qEnvironmentVariable("KALMORA_TEST_OTHER_DRIVE");
    if (!set.isEmpty()) candidates << set;
    candidates << "/dev/shm" << "/run/shm" << "/tmp" << "/var/tmp";
    QStringList seen;
    for (const QString& c : candidates) {
      struct stat st {};
      if (::stat(QFile::encodeName(c).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      seen << c;
      if (st.st_dev == here.st_dev) continue;
      auto dir = std::make_unique<QTemporaryDir>(c + "/kalmora-other-drive-XXXXXX");
      if (!dir->isValid()) continue;
      dir_ = std::move(dir);
      return;
    }
    reason_ = "no writable folder on another file system than " + near + " (looked at " + seen.join(", ") +
              "; KALMORA_TEST_OTHER_DRIVE names one)";
  }
  bool ok() const { return dir_ != nullptr; }
  QString path() const { return dir_ ? QDir::cleanPath(dir_->path()) : QString(); }
  QString reason() const { return reason_; }

  // Moves from (a file or a folder) into this folder with mv, as a user
  // does: mv copies it, then removes it here. A file the program made in the
  // folder meanwhile makes that removal fail; it is removed again then, as
  // the user's second rm would. True once from is no longer the one that
  // was there; movedTo: where the copy is.
  bool moveHere(const QString& from, QString* movedTo = nullptr) {
    if (!dir_) return false;
    struct stat st {};
    const QByteArray fromName = QFile::encodeName(from);
    if (::stat(fromName.constData(), &st) != 0) return false;
    const dev_t dev = st.st_dev;
    const ino_t ino = st.st_ino;
    const auto stillThere = [&] {
      struct stat now {};
      return ::stat(fromName.constData(), &now) == 0 && now.st_dev == dev && now.st_ino == ino;
    };
    QProcess mv;
    mv.start("mv", {from, path() + "/"});
    if (!mv.waitForFinished(120000)) return false;
    if (movedTo) *movedTo = QDir(path()).filePath(QFileInfo(QDir::cleanPath(from)).fileName());
    for (int i = 0; i < 50 && stillThere(); ++i) {
      if (QFileInfo(from).isDir())
        QDir(from).removeRecursively();
      else
        QFile::remove(from);
    }
    return !stillThere();
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString reason_;
};

}  // namespace testenv
