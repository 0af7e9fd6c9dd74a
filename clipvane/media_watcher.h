#pragma once
// Card arrival and removal on Linux: the kernel marks /proc/self/mountinfo
// readable with an exceptional condition whenever the mount table changes.
// The watcher compares the mount points before and after and reports an
// arrival (a mount point was added) or a removal. A slow poll backs the
// notification up.
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;

class MediaWatcher : public QObject {
  Q_OBJECT
 public:
  explicit MediaWatcher(QObject* parent = nullptr, const QString& mountInfo = "/proc/self/mountinfo",
                        int pollMs = 3000);
  ~MediaWatcher() override;
  bool isWatching() const { return m_notifier != nullptr; }
  // Reads the table again and reports changes.
  void check();
  // Mount points of a mountinfo text (field 5, with \040 escapes decoded).
  static QSet<QString> ParseMountPoints(const QByteArray& text);

 signals:
  void mediaArrived();
  void mediaRemoved();

 private:
  QString m_path;
  int m_fd = -1;
  QSocketNotifier* m_notifier = nullptr;
  QTimer* m_poll = nullptr;
  QSet<QString> m_mounts;
};

// One mounted volume as the scan sees it.
struct VolumeEntry {
  QString rootPath;
  QString fileSystemType;
  bool valid = true;
  bool ready = true;
  bool readOnly = false;
};

// True when a volume can hold a camera's card: a writable FAT or exFAT file
// system (Linux names vfat, msdos, exfat; also fat16/fat32). A FUSE volume
// ("fuseblk", exFAT through FUSE) counts only when its root holds a *.zel file.
bool IsRecordVolume(const VolumeEntry& v);
// True when the folder directly holds a file matching *.zel or *.ZEL.
bool HasZelFile(const QString& root);
// The mounted volumes of the system.
QList<VolumeEntry> MountedVolumes();
