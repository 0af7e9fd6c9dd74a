/*
 * Builds the names of capture folders and files and writes pictures into them. captureFolder and
 * captureFilePath propose a path when a snapshot is asked for; writeRawFile and writeImageFile
 * later check that there is a picture, open the folder through openCaptureFolder and hand that
 * open folder to the save call. Failures come back as a SnapshotFailure, which captureFailedText
 * turns into the message for the user.
 */
#include "playback/capture_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QCoreApplication>

#include <sys/stat.h>

#include <cerrno>

#include "os/time_text.h"

namespace capturefiles {

// Makes one path component of any name: "..\cam:1" first becomes ".._cam_1" and then, without its
// leading dots, "_cam_1". Spaces at the end are cut after the limit of 60, since the cut itself
// can leave one there. Different names may give the same folder, as "a:b" and "a_b" do.
QString safeFolderName(const QString &name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    const bool bad = c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
    out.append(bad ? QChar('_') : c);
  }
  int start = 0;
  while (start < out.size() && (out.at(start) == '.' || out.at(start) == ' ')) ++start;
  out = out.mid(start);
  if (out.size() > 60) out.truncate(60);
  while (out.endsWith(' ')) out.chop(1);
  return out.isEmpty() ? QStringLiteral("unknown") : out;
}

QString extensionOf(int format) {
  switch (format) {
    case kJpeg: return ".jpg";
    case kBmp: return ".bmp";
    case kRawYuv: return ".yuv";
    default: return QString();
  }
}

// Channels count from 0 here and from 1 in the folder: "/pics", "Door" and channel 2 give
// "/pics/Door/CH_03/".
QString captureFolder(const QString &pictureFolder, const QString &deviceName, bool perChannel, int channel) {
  QString base = pictureFolder;
  if (!base.endsWith('/')) base += '/';
  base += safeFolderName(deviceName) + "/";
  if (perChannel) base += QString("CH_%1/").arg(channel + 1, 2, 10, QChar('0'));
  return base;
}

QString captureFilePath(const QString &folder, const QDateTime &when, int format, const QSet<QString> &taken) {
  const QString stem = folder + os::timeText(when, "yyyyMMddHHmmss");
  const QString ext = extensionOf(format);
  // Something at the name, as lstat sees it: a link is taken, whatever it
  // leads to (QFileInfo::exists follows it, and a dangling one looks free).
  const auto somethingAt = [](const QString &name) {
    struct stat st {};
    // An error other than "no such entry" counts as taken, so a name that cannot be looked at is
    // not offered.
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0 || errno != ENOENT;
  };
  QString path = stem + ext;
  // With the plain name taken, "_1" is tried next, up to "_999". The result is a proposal; what is
  // free is settled when the file is written.
  for (int i = 1; (taken.contains(path) || somethingAt(path)) && i < 1000; ++i)
    path = stem + "_" + QString::number(i) + ext;
  return path;
}

bool isRawCapture(const QString &path) { return QFileInfo(path).suffix() == "yuv"; }

os::ownfiles::Fd openCaptureFolder(const QString &root, const QString &folder, SnapshotFailure *failure) {
  namespace own = os::ownfiles;
  int error = 0;
  if (root.isEmpty()) {
    own::Fd at = own::openFolder(folder, &error);
    if (!at.ok() && failure) *failure = snapshotFailureOf(error);
    return at;
  }
  QString rel, why;
  // Both paths are cleaned first, so that a ".." in the folder cannot make it look as if it lay
  // below the root.
  if (!own::relBelow(QDir::cleanPath(root), QDir::cleanPath(folder), &rel)) {
    qWarning("capture: %s is not below the picture folder %s", qUtf8Printable(folder), qUtf8Printable(root));
    if (failure) *failure = SnapshotFailure::NotWritable;
    return own::Fd();
  }
  // The root is made the ordinary way; the walk that refuses links covers the names below it.
  if (!QDir().mkpath(root)) {
    if (failure) *failure = SnapshotFailure::FolderMissing;
    return own::Fd();
  }
  own::Fd at = own::openBelow(root, rel, true, &why, &error);
  if (!at.ok()) {
    qWarning("capture: %s not written into: %s", qUtf8Printable(folder), qUtf8Printable(why));
    // A link or another drive in place of a folder of the program's: told
    // as a folder that may not be written to, and nothing goes behind it.
    if (failure) *failure = own::notOwnFolder(error) ? SnapshotFailure::NotWritable : snapshotFailureOf(error);
  }
  return at;
}

// The bytes are wrapped, not copied, so data must stay valid until the call returns.
bool writeRawFile(const QString &path, const char *data, qint64 size, SnapshotFailure *failure, SavedFile *saved,
                  const QString &root) {
  if (!data || size <= 0) {
    if (failure) *failure = SnapshotFailure::NoPicture;
    return false;
  }
  const os::ownfiles::Fd at = openCaptureFolder(root, QFileInfo(path).path(), failure);
  if (!at.ok()) return false;
  return saveFileWhole(path, QByteArray::fromRawData(data, static_cast<int>(size)), failure, saved, at.get());
}

bool writeImageFile(const QString &path, const QImage &image, SnapshotFailure *failure, SavedFile *saved,
                    const QString &root) {
  if (image.isNull()) {
    if (failure) *failure = SnapshotFailure::NoPicture;
    return false;
  }
  const os::ownfiles::Fd at = openCaptureFolder(root, QFileInfo(path).path(), failure);
  if (!at.ok()) return false;
  return saveImageWhole(image, path, failure, "JPG", saved, at.get());
}

QString captureFailedText(const char *context, SnapshotFailure failure) {
  const QString why = snapshotFailureText(failure);
  return why.isEmpty() ? QCoreApplication::translate(context, "Capture failed")
                       : QCoreApplication::translate(context, "Capture failed. %1").arg(why);
}

}  // namespace capturefiles
