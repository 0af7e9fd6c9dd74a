#pragma once
// Where the playback pages put a snapshot of a view, and how they write it.
//
//   <picture folder>/<device name>/yyyyMMddHHmmss.jpg        a single device
//   <picture folder>/<device name>/CH_03/yyyyMMddHHmmss.jpg  channel 2 of a recorder
//
// The device name is what the device reports, so it is mapped to one safe
// folder name first. Two snapshots in one second get "_1", "_2"... suffixes
// instead of overwriting each other; a name where anything is (a file, a
// link, even a dangling one) is never written to or replaced.
#include <QDateTime>
#include <QSet>
#include <QString>

#include "os/own_files.h"
#include "render/frame_slot.h"

class QImage;

namespace capturefiles {

enum Format { kJpeg = 0, kBmp = 1, kRawYuv = 2 };

// One path component: separators, ':*?"<>|' and control characters become
// '_', leading dots and spaces go, at most 60 characters; "unknown" when
// nothing is left. Ordinary names come out unchanged.
QString safeFolderName(const QString &name);
// ".jpg", ".bmp", ".yuv" or "" for another format number.
QString extensionOf(int format);
// The folder of a device's snapshots (ending in "/").
QString captureFolder(const QString &pictureFolder, const QString &deviceName, bool perChannel, int channel);
// folder + "yyyyMMddHHmmss" + extension, with a suffix when something is at
// that name (as lstat sees it: a link counts, dangling or not) or the path is
// among the taken ones (asked for, not written yet). The name asked for:
// the write takes it only when it is still free then, else the next free one.
QString captureFilePath(const QString &folder, const QDateTime &when, int format, const QSet<QString> &taken = {});
// True when the capture at path is to be written as raw picture bytes
// (decided by the extension, never by the folder names).
bool isRawCapture(const QString &path);
// A folder, reached from root (the picture folder the user chose,
// links and all) one name at a time without following a link, the folders
// missing on the way made (os::ownfiles::openBelow); root itself is made
// when missing. Empty root: the folder as it is. Not opened: *failure
// says why (a link or another drive in place of a folder below root, or a
// folder not below it: NotWritable).
os::ownfiles::Fd openCaptureFolder(const QString &root, const QString &folder, SnapshotFailure *failure);
// Writes bytes whole to a new file at path (saveFileWhole) in its folder as
// openCaptureFolder reaches it from root: where path's name is taken by
// then, at the next free one ("_2", "_3", ...), which *saved (when given)
// names; false on any failure, with *failure (when given) saying why.
bool writeRawFile(const QString &path, const char *data, qint64 size, SnapshotFailure *failure = nullptr,
                  SavedFile *saved = nullptr, const QString &root = QString());
// Saves an image in the format of the path's extension (JPEG without one),
// written as writeRawFile writes.
bool writeImageFile(const QString &path, const QImage &image, SnapshotFailure *failure = nullptr,
                    SavedFile *saved = nullptr, const QString &root = QString());
// "Capture failed." with the reason, when known, as the playback pages say it.
QString captureFailedText(const char *context, SnapshotFailure failure);

}  // namespace capturefiles
