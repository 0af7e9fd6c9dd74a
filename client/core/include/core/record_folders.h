#pragma once
// The folders of the recordings kept on this PC, shared by the recording
// engine that writes them, the local record search that reads them and the
// settings that offer the storage places.
//
//   <storage root>/record/<device folder>/<yyyyMMdd>/HHmmss-av-S.mp4
//                                                    HHmmss-vv-S.mp4
//                                                    record.idx
//
//  - storage root: one of storageRoots(), each standing for a drive letter;
//  - device folder: the device's key text, with "-CH-<n>" (n 1-based) for a
//    channel of a recorder or of a multi-channel device;
//  - HHmmss: the local start time on the folder's day; "av" when sound was
//    recorded, "vv" when not; S the stream digit (0 main, 1 sub);
//  - record.idx: 1440 bytes, one per minute of the day, no header. The
//    writer puts 'C' (nothing taken in that minute) or 'A' (taken). The
//    reader maps 'A' 0, 'B' 1, 'C' 3, 'I' 4, anything else 0; a missing file
//    counts as all 'C', a short one is padded with 'C', an empty one gives 0.
//
// Paths are built exactly (no wildcard listing), so a key holding '*', '?' or
// '[' still finds its folder and case is never folded.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <string>
#include <vector>

namespace recfolder {

// ---- storage roots --------------------------------------------------------

struct StorageRoot {
  char letter = 'C';  // the drive letter the root stands for
  QString path;       // the folder, without a trailing slash
};

// The candidate storage roots in letter order: the KALMORA_DRIVES folders
// ("C=/data/c;D=/mnt/d"), else one root C at fallbackRoot (the data root when
// empty). An override set by setStorageRoots() wins over both.
std::vector<StorageRoot> storageRoots(const QString &fallbackRoot = QString());
// Replaces the roots (tests, settings); an empty list restores the default.
void setStorageRoots(const std::vector<StorageRoot> &roots);
// Free bytes of the volume holding path (statvfs); -1 when it cannot be asked.
qint64 freeBytes(const QString &path);
// What stands for "a fixed drive": a folder on a local (not network, not
// pseudo) file system that this process can write to.
bool isLocalWritableVolume(const QString &path);
// A storage root the recording engine may write below and delete in: an
// absolute folder path, cleaned, without a trailing slash ("" when root is
// empty, relative or holds a NUL). "/" stays "/".
QString checkedStorageRoot(const QString &root);

// ---- names ----------------------------------------------------------------

constexpr const char *kRecordFolder = "record";
constexpr const char *kIndexFileName = "record.idx";
constexpr int kIndexMinutes = 1440;
constexpr char kIndexIdle = 'C';   // nothing was taken in the minute
constexpr char kIndexTaken = 'A';  // a batch was taken in the minute

// A key text usable as one folder name (not empty, no separator, not "." or "..").
bool isSafeFolderName(const QString &name);
// "<key>" or "<key>-CH-<channel + 1>" (channel 0-based).
QString deviceFolderName(const QString &key, bool perChannel, int channel);
// "<root>/record/<device folder>"
QString deviceFolderPath(const QString &root, const QString &deviceFolder);
// A day folder's name, yyyyMMdd, made without QLocale: QDate::toString with
// a format asks the system locale (Qt 5), which is not safe from several
// threads at once, and a channel's writer that got no day in its path wrote
// its files into the device folder. Empty for an invalid date.
QString dayFolderName(const QDate &day);
// "<root>/record/<device folder>/<yyyyMMdd>"
QString dayFolderPath(const QString &root, const QString &deviceFolder, const QDate &day);
// The day folders of a device folder, listed once, by their day's name
// (yyyyMMdd): the folder of that name, and any an earlier run named in the
// digits of its system locale ("٢٠٢٦١٢٣١"), which holds the same day's files.
// Full paths; the ASCII one first.
QHash<QString, QStringList> dayFolders(const QString &root, const QString &deviceFolder);

struct RecordFileName {
  QTime start;
  bool audio = false;  // "av"
  int stream = 0;      // 0 main, 1 sub
};
// "HHmmss-av-0" (the name the writer is given; it adds ".mp4")
QString recordFileBaseName(const QTime &start, bool audio, int stream);
// "HHmmss-av-0.mp4"
QString recordFileName(const QTime &start, bool audio, int stream);
// False for anything not of that form; a name in other digits (an earlier
// run's, "٠٢٣٦٣٥-vv-0.mp4") reads as the same.
bool parseRecordFileName(const QString &name, RecordFileName *out);

// ---- filters --------------------------------------------------------------

// Media filter: 0 only "av", 1 only "vv", any other (10) no filter.
enum MediaFilter { kMediaAudioVideo = 0, kMediaVideo = 1, kMediaAny = 10 };
// Stream filter: 0 all, n > 0 only stream digit n - 1 (1 main, 2 sub).
enum StreamFilter { kStreamAll = 0, kStreamMain = 1, kStreamSub = 2 };
bool passesFilters(const RecordFileName &name, int mediaFilter, int streamFilter);

// ---- the day index ----------------------------------------------------------

// The reader's type for one record.idx byte.
int minuteType(char letter);
// The 1440 minute types of a day folder; empty when the file is empty or
// unreadable (every minute then has type 0).
QVector<int> readMinuteTypes(const QString &dayPath);
// The type of the minute `minute` in types (0 when out of range).
int minuteTypeAt(const QVector<int> &types, int minute);
// Marks one minute in the day's record.idx, creating it all 'C' first; false
// when the file cannot be written.
bool markIndexMinute(const QString &dayPath, int minute, char letter);

// The writer's side of record.idx: the text of a day folder's index as the
// recording engine caches it: at most the first 1440 bytes, cut at the first
// NUL, padded with 'C' to 1440 (a missing or unreadable file gives 1440 'C').
QByteArray loadDayIndexText(const QString &dayPath);
// Writes text (1440 bytes) at the start of the day's record.idx, keeping any
// bytes the file holds beyond 1440 (up to kIndexKeptMax in all), through a
// new file (record.idx.tmp, numbered when taken) written whole and synced,
// so a crash leaves the old or the new index. The day folder (dayPath, below
// root) is reached from the storage root root by descriptor, no link
// followed. The index is replaced only when what is at its name is a plain
// file of one name, or nothing; a link (never written through), a folder, a
// file of other names stays as it is. False when it cannot be written, its
// sync to the disk fails or its name holds something else (the old index is
// then left as it was), with the reason in *error when given.
constexpr qint64 kIndexKeptMax = 4 << 20;
bool storeDayIndexText(const QString &root, const QString &dayPath, const QByteArray &text,
                       std::string *error = nullptr);
// The names the index's new file takes while it is written ("record.idx.tmp",
// "record.idx_2.tmp", ...): the program's own, left behind only by a crash.
bool isDayIndexTempName(const QString &name);
// A day folder's name: exactly 8 digits forming a valid date (yyyyMMdd);
// other decimal digits (an earlier run's name) read as the same.
bool isDayFolderName(const QString &name);

// Record files (by exact name, sorted) of a day folder.
QStringList recordFilesOfDay(const QString &dayPath);
// True when the day folder holds at least one ".mp4".
bool dayHasRecords(const QString &dayPath);

}  // namespace recfolder
