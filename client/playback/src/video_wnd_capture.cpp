// Where the device playback page puts snapshots and manual recordings, how a
// captured picture is written, and the bookkeeping of a request.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "app/client_config.h"
#include "core/dev_info.h"
#include "core/memory_ctrl.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "core/record_stop_text.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "playback/capture_files.h"
#include "playback/video_wnd.h"

namespace viewcapture {

namespace {
constexpr int kMaxPathChars = 1023;

bool isCloudKind(int kind) { return kind == 2 || kind == 3; }
bool isSingleKind(int kind) { return kind == 0 || kind == 2 || kind == 4 || kind == 8; }
bool isNvrKind(int kind) { return kind == 1 || kind == 3; }
}  // namespace

DeviceFolderInfo folderInfoOf(const PlayerDevice &dev) {
  DeviceFolderInfo info;
  info.kind = dev.type;
  info.devId = QString::fromStdString(dev.id);
  info.addressKey = QString::fromStdString(dev.loginInfo.keyText());
  info.channelIndex = dev.channel;
  info.multiChannel = (dev.feature & 1u) != 0;
  return info;
}

QString deviceFolder(const DeviceFolderInfo &dev) {
  QString name;
  if (isCloudKind(dev.kind)) {
    const QByteArray id = dev.devId.toLatin1();
    name = getDevIdWithoutChannel(id.constData());
  } else {
    name = dev.addressKey;
  }
  // A device id or an address (an IPv6 address holds ':') is never taken as a
  // path: each becomes one component inside the base folder.
  return capturefiles::safeFolderName(name);
}

QString dayFolder(const QString &base, const DeviceFolderInfo &dev, const QDate &day) {
  QString path = base.left(kMaxPathChars);
  if (!path.endsWith('/') && !path.endsWith('\\')) path += '/';
  path += deviceFolder(dev) + '/' + os::timeText(day, "yyyyMMdd") + '/';
  if (isNvrKind(dev.kind) || (isSingleKind(dev.kind) && dev.multiChannel))
    path += QString("CH_%1/").arg(dev.channelIndex + 1, 2, 10, QChar('0'));
  return path;
}

QString pictureBase(const QString &configured, const QString &appDir) {
  return configured.isEmpty() ? appDir + "/picture" : configured;
}

QString videoBase(const QString &configured, const QString &appDir) {
  return configured.isEmpty() ? appDir + "/video" : configured;
}

QString snapshotPath(const QString &folder, const QDateTime &when, int format, const QSet<QString> &taken) {
  return capturefiles::captureFilePath(folder, when, format, taken);
}

bool writeSnapshot(const QString &path, const FrameBuffer &frame, SnapshotFailure *failure, SavedFile *saved,
                   const QString &root) {
  // Decided by the file's suffix: a folder named "yuv..." changes nothing.
  if (QFileInfo(path).suffix() == "yuv")
    return capturefiles::writeRawFile(path, frame.data, frame.used, failure, saved, root);
  return capturefiles::writeImageFile(path, frameImage(frame), failure, saved, root);
}

QString configuredPictureBase() {
  ClientConfigPaths paths{};
  getConfigItem(2, &paths);
  paths.picturePath[sizeof(paths.picturePath) - 1] = 0;
  return pictureBase(QString::fromUtf8(paths.picturePath), QString::fromStdString(Global::getInstance()->appDir()));
}

QImage frameImage(const FrameBuffer &frame) {
  char *rgb = nullptr;
  QImage img = frame.toImage(&rgb, false);
  // The image lies over a pool block: a deep copy owns its pixels, so the
  // block goes back to the pool at once (a kept preview holds no block).
  QImage copy = img.isNull() ? QImage() : img.copy();
  if (rgb) CMemoryCtrl::getInstance()->freeMem(rgb);
  return copy;
}

RecordToggle toggleReplayRecording(const PlayerDevicePtr &dev, bool recording, int speed, const QString &videoBase,
                                   const QDate &day) {
  RecordToggle t;
  if (!dev) return t;
  t.folder = dayFolder(videoBase, folderInfoOf(*dev), day);
  if (recording) {
    t.result = OrvalinkImpl::getInstance()->stopReplayRecord(dev);
    t.stopped = t.result == 0;
    return t;
  }
  if (speed < 0) return t;
  // The base is the user's, links and all; the day folder below it is
  // reached from it one name at a time, never through a link, and the
  // recording layer makes its file in that very folder by its descriptor.
  QString rel, why;
  int error = 0;
  os::ownfiles::Fd dayFd;
  if (QDir().mkpath(videoBase) && os::ownfiles::relBelow(videoBase, t.folder, &rel))
    dayFd = os::ownfiles::openBelow(videoBase, rel, true, &why, &error);
  if (!dayFd.ok()) {
    if (!why.isEmpty()) qWarning("replay recording of %s not started: %s", dev->id.c_str(), qUtf8Printable(why));
    // A link (or another drive) in place of a folder of the program's:
    // nothing is recorded behind it, and the start is told so.
    t.errorText = os::ownfiles::notOwnFolder(error)
                      ? recordStopMessage(QString::fromStdString(dev->name), recordNotOwnFolderCause(), false)
                      : QCoreApplication::translate("RecordWnd", "Failed to create file directory");
    return t;
  }
  const QByteArray folder = (t.folder.endsWith(QLatin1Char('/')) ? t.folder : t.folder + QLatin1Char('/')).toUtf8();
  t.result = OrvalinkImpl::getInstance()->startReplayRecord(dev, folder.constData(), nullptr, dayFd.get());
  t.started = t.result == 0;
  return t;
}

}  // namespace viewcapture
