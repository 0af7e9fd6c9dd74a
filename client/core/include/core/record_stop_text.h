#pragma once
// The words that tell the user a manual recording (of a live pane or of a
// replay) stopped by itself: one translation context for every page that
// shows them.
#include <QString>

// Why a recording stopped by itself, as the notices group them.
enum RecordStopKind { kRecordWriteFailed = 0, kRecordDiskFull = 1, kRecordFolderGone = 2 };
// "the disk is full" or "the file could not be written".
QString recordStopCause(bool diskFull);
// The words of a kind: those two, or "its folder was moved or removed".
QString recordStopCauseOf(int kind);
// Why a recording's file could not be made at its start: the disk is full,
// else the system's words for systemError (errno; 0: none known, "the file
// could not be written").
QString recordRefusedCause(bool diskFull, int systemError);
// Why a recording asked of a pane did not start though nothing was refused:
// "its stream is not playing yet" (no picture has come).
QString recordNotPlayingCause();
// Why a recording did not start because a name of its folder below the
// recordings' root is not a folder of the root's own (a link, another
// drive): "its folder is a link or on another drive, not a folder of its own".
QString recordNotOwnFolderCause();
// The notice for deviceName's recording whose folder was moved to another
// drive or removed while it wrote (the system does not say which), with the
// file written so far.
QString recordLostMessage(const QString& deviceName);
// The notice for deviceName's recording whose folder was moved or removed
// while it wrote: its file is now at where and plays up to then.
QString recordMovedMessage(const QString& deviceName, const QString& where);
// The notice for deviceName's recording stopped by itself for kind (a
// RecordStopKind): for a folder gone, where the file is now (keptFile) or
// that it went with it; else recordStopMessage's.
QString recordStopNotice(const QString& deviceName, int kind, bool fileKept, const QString& keptFile);
// The notice for deviceName's recording, stopped for cause: fileKept, it left
// a file that plays up to then; else none was written ("could not start").
QString recordStopMessage(const QString& deviceName, const QString& cause, bool fileKept);
inline QString recordStopMessage(const QString& deviceName, bool diskFull, bool fileKept) {
  return recordStopMessage(deviceName, recordStopCause(diskFull), fileKept);
}
