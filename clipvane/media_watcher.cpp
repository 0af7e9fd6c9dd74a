/*
 * Keeps the set of mount points last seen and compares it with a fresh reading of the table. The
 * notifier and the timer both end in check(), which replaces the set and emits the signals. The
 * volume functions below are separate from the watcher and share no state with it.
 */
#include "media_watcher.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStorageInfo>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

MediaWatcher::MediaWatcher(QObject* parent, const QString& mountInfo, int pollMs)
    : QObject(parent), m_path(mountInfo) {
  QFile f(m_path);
  // The first reading is only the baseline, so volumes mounted before the start are not reported
  // as arrivals.
  if (f.open(QIODevice::ReadOnly)) m_mounts = ParseMountPoints(f.readAll());
  m_fd = ::open(m_path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  if (m_fd >= 0) {
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
      // Re-arm: the condition stays set until the file is read from the start.
      char buf[4096];
      ::lseek(m_fd, 0, SEEK_SET);
      while (::read(m_fd, buf, sizeof buf) > 0) {
      }
      check();
    });
  }
  // A pollMs of 0 or less leaves the notifier as the only trigger.
  if (pollMs > 0) {
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, &MediaWatcher::check);
    m_poll->start(pollMs);
  }
}

MediaWatcher::~MediaWatcher() {
  // The notifier goes before the descriptor it watches is closed.
  delete m_notifier;
  if (m_fd >= 0) ::close(m_fd);
}

QSet<QString> MediaWatcher::ParseMountPoints(const QByteArray& text) {
  QSet<QString> out;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() < 5) continue;
    QByteArray p = f[4];
    // The backslash is decoded last: "\134040" stands for the literal text "\040", and decoding
    // \134 first would turn it into a space.
    p.replace("\\040", " ").replace("\\011", "\t").replace("\\012", "\n").replace("\\134", "\\");
    out.insert(QString::fromUtf8(p));
  }
  return out;
}

void MediaWatcher::check() {
  QFile f(m_path);
  // A failed open keeps the old set, so it is not taken for the removal of everything.
  if (!f.open(QIODevice::ReadOnly)) return;
  QSet<QString> now = ParseMountPoints(f.readAll());
  const bool added = !(now - m_mounts).isEmpty();
  const bool removed = !(m_mounts - now).isEmpty();
  // Stored before the signals go out, so a slot that calls check() again does not report the same
  // change twice.
  m_mounts = now;
  if (added) emit mediaArrived();
  if (removed) emit mediaRemoved();
}

bool HasZelFile(const QString& root) {
  return !QDir(root).entryList({"*.zel", "*.ZEL"}, QDir::Files).isEmpty();
}

bool IsRecordVolume(const VolumeEntry& v) {
  if (!v.valid || !v.ready || v.readOnly) return false;
  const QString t = v.fileSystemType.toLower();
  if (t == "vfat" || t == "msdos" || t == "exfat" || t == "fat32" || t == "fat16") return true;
  if (t == "fuseblk") return HasZelFile(v.rootPath);
  return false;
}

QList<VolumeEntry> MountedVolumes() {
  QList<VolumeEntry> out;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    VolumeEntry v;
    v.rootPath = s.rootPath();
    v.fileSystemType = QString::fromLatin1(s.fileSystemType());
    v.valid = s.isValid();
    v.ready = s.isReady();
    v.readOnly = s.isReadOnly();
    out.push_back(v);
  }
  return out;
}
