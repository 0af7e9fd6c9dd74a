/*
 * Builds the translated sentences that tell why a recording stopped or never started. The cause
 * functions return a fragment, which recordStopMessage sets into a whole sentence;
 * recordStopNotice chooses the sentence from the kind and from what became of the file.
 */
#include "core/record_stop_text.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("RecordStopText", text); }
}  // namespace

QString recordStopCause(bool diskFull) {
  return diskFull ? tr("the disk is full") : tr("the file could not be written");
}

// Both values go in through one arg() call, so a device named "Cam %2" keeps its "%2" instead of
// having the cause put there.
QString recordStopMessage(const QString& deviceName, const QString& cause, bool fileKept) {
  return (fileKept ? tr("Recording of %1 stopped: %2. The file plays up to that moment.")
                   : tr("Recording of %1 could not start: %2. No file was written."))
      .arg(deviceName, cause);
}

// Any kind but the two tested here reads as a failed write.
QString recordStopCauseOf(int kind) {
  if (kind == kRecordFolderGone) return tr("its folder was moved or removed");
  return recordStopCause(kind == kRecordDiskFull);
}

// A full disk wins over the error number, and 0 carries no reason, so neither reaches strerror.
QString recordRefusedCause(bool diskFull, int systemError) {
  if (diskFull || systemError == 0) return recordStopCause(diskFull);
  return tr("the file could not be created (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
}

QString recordNotPlayingCause() { return tr("its stream is not playing yet"); }

QString recordNotOwnFolderCause() {
  return tr("its folder is a link or on another drive, not a folder of its own");
}

QString recordLostMessage(const QString& deviceName) {
  return tr("Recording of %1 stopped: its folder was moved to another drive or removed while it was written, with "
            "the file written so far.")
      .arg(deviceName);
}

QString recordMovedMessage(const QString& deviceName, const QString& where) {
  return tr("Recording of %1 stopped: its folder was moved or removed. The file is now at %2 and plays up to that "
            "moment.")
      .arg(deviceName, where);
}

QString recordStopNotice(const QString& deviceName, int kind, bool fileKept, const QString& keptFile) {
  // A kept file with an empty path gets the lost message, since there is no place to name.
  if (kind == kRecordFolderGone)
    return fileKept && !keptFile.isEmpty() ? recordMovedMessage(deviceName, QDir::toNativeSeparators(keptFile))
                                           : recordLostMessage(deviceName);
  return recordStopMessage(deviceName, recordStopCauseOf(kind), fileKept);
}
