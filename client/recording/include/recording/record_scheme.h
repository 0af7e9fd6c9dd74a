#pragma once
// A recording strategy (RecordScheme) and the list of strategies that the
// recording engine keeps.
//
// The record itself is the database row of the local database layer
// (ostradb/cms_db.h): 19792 bytes, little-endian, no padding. The same bytes
// are the copy in memory, the copy a thread or dialog works on and the stored
// row, so its layout is checked here field by field as well.
//
// Texts inside the record are UTF-8 and zero-terminated inside their field:
//   schName            at most 31 bytes (the editors allow 10 characters, which
//                      can take up to 40 bytes: such a name is refused, never
//                      cut, so that two names never become one key);
//   szStoragePath[i]   at most 255 bytes;
//   devs[i].devId      at most 31 bytes.
//
// Weekdays count from Monday (index 0) to Sunday (6). A span is two minute
// numbers since local midnight, 0..1440; minute m lies in it when
// startMinute <= m <= endMinute.
#include "ostradb/cms_db.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

struct ORV_DEV_INFO;

// ---- layout ------------------------------------------------------------------

static_assert(sizeof(RecordTimeSpan) == 4, "RecordTimeSpan is 4 bytes");
static_assert(offsetof(RecordTimeSpan, startMinute) == 0, "RecordTimeSpan.startMinute");
static_assert(offsetof(RecordTimeSpan, endMinute) == 2, "RecordTimeSpan.endMinute");
static_assert(sizeof(RecordDaySchedule) == 36, "RecordDaySchedule is 36 bytes");
static_assert(offsetof(RecordDaySchedule, iSpanCount) == 0, "RecordDaySchedule.iSpanCount");
static_assert(offsetof(RecordDaySchedule, spans) == 4, "RecordDaySchedule.spans");
static_assert(sizeof(RecordSchemeDevice) == 44, "RecordSchemeDevice is 44 bytes");
static_assert(offsetof(RecordSchemeDevice, devId) == 0, "RecordSchemeDevice.devId");
static_assert(offsetof(RecordSchemeDevice, devType) == 32, "RecordSchemeDevice.devType");
static_assert(offsetof(RecordSchemeDevice, channel) == 36, "RecordSchemeDevice.channel");
static_assert(offsetof(RecordSchemeDevice, streamType) == 40, "RecordSchemeDevice.streamType");
static_assert(sizeof(RecordScheme) == 19792, "RecordScheme is 19792 bytes");
static_assert(offsetof(RecordScheme, reservedHead) == 0, "RecordScheme.reservedHead");
static_assert(offsetof(RecordScheme, schName) == 8, "RecordScheme.schName");
static_assert(offsetof(RecordScheme, iSchType) == 40, "RecordScheme.iSchType");
static_assert(offsetof(RecordScheme, iTurnOn) == 44, "RecordScheme.iTurnOn");
static_assert(offsetof(RecordScheme, iDiskFullPolicy) == 48, "RecordScheme.iDiskFullPolicy");
static_assert(offsetof(RecordScheme, iReserved1) == 52, "RecordScheme.iReserved1");
static_assert(offsetof(RecordScheme, szStoragePath) == 56, "RecordScheme.szStoragePath");
static_assert(offsetof(RecordScheme, iStoragePathCount) == 8248, "RecordScheme.iStoragePathCount");
static_assert(offsetof(RecordScheme, iTimeFile) == 8252, "RecordScheme.iTimeFile");
static_assert(offsetof(RecordScheme, iReserved2) == 8256, "RecordScheme.iReserved2");
static_assert(offsetof(RecordScheme, iReserved3) == 8260, "RecordScheme.iReserved3");
static_assert(offsetof(RecordScheme, iRecordAudio) == 8264, "RecordScheme.iRecordAudio");
static_assert(offsetof(RecordScheme, iReserved4) == 8268, "RecordScheme.iReserved4");
static_assert(offsetof(RecordScheme, weekSchedule) == 8272, "RecordScheme.weekSchedule");
static_assert(offsetof(RecordScheme, devs) == 8524, "RecordScheme.devs");
static_assert(offsetof(RecordScheme, iDevCount) == 19788, "RecordScheme.iDevCount");

namespace recscheme {

constexpr int kSchemeBytes = 19792;
constexpr int kNameBytes = 31;          // schName without its terminating zero
constexpr int kNameMaxChars = 10;       // what the new-strategy dialog allows
constexpr int kDevIdBytes = 31;         // devId without its terminating zero
constexpr int kMaxStoragePaths = 32;
constexpr int kStoragePathBytes = 255;  // one szStoragePath slot without its zero
constexpr int kMaxDevices = 256;        // entries of devs
constexpr int kEditorMaxDevices = 20;   // what the device picker lets a strategy hold
constexpr int kMaxSpans = 8;            // spans of one day
constexpr int kDays = 7;
constexpr int kDayMinutes = 1440;
constexpr int kDefaultFileMinutes = 10;
constexpr int kMinDefaultFreeGB = 5;    // a default storage root needs this much free
constexpr int kMinStartFreeGB = 1;      // a switched-on strategy starts with a save path this free
constexpr const char *kDefaultStrategyName = "Default Strategy";

// The file lengths in minutes that the advanced settings offer.
const std::vector<int> &fileMinuteChoices();

// ---- texts of the record -------------------------------------------------------

// The UTF-8 bytes of text, cut at a character boundary so that at most
// maxBytes bytes remain (no character is ever split).
QByteArray utf8Prefix(const QString &text, int maxBytes);
// True when text, as UTF-8, fits a field of maxBytes bytes plus its zero.
bool fitsUtf8(const QString &text, int maxBytes);
// Whether a strategy name (trimmed first) can be stored: not empty, at most
// 10 characters, at most 31 UTF-8 bytes.
enum class NameCheck { Ok, Empty, TooManyChars, TooManyBytes };
NameCheck checkName(const QString &name);

// The name decoded from UTF-8 (up to the first zero inside the field).
QString schemeName(const RecordScheme &scheme);
QByteArray schemeNameBytes(const RecordScheme &scheme);
// Stores name (exactly, no trimming) with its zero; false, and the field
// untouched, when it is empty or longer than 31 bytes of UTF-8.
bool setSchemeName(RecordScheme *scheme, const QString &name);

// Storage path slot i, decoded; empty for a slot outside 0..count-1.
QString storagePath(const RecordScheme &scheme, int index);
QStringList storagePaths(const RecordScheme &scheme);
// Replaces the storage paths (at most 32, each at most 255 bytes); false and
// nothing changed when one does not fit. The unused slots become zero.
bool setStoragePaths(RecordScheme *scheme, const QStringList &paths);

// ---- device entries ------------------------------------------------------------

// Fills one entry; false (entry untouched) when devId is empty or longer
// than 31 bytes.
bool setDeviceEntry(RecordSchemeDevice *entry, const char *devId, int devType, int channel, int streamType);
// Same device ID text, kind and channel.
bool entryMatches(const RecordSchemeDevice &entry, const ORV_DEV_INFO *dev);
bool sameEntry(const RecordSchemeDevice &a, const RecordSchemeDevice &b);  // ID, kind, channel
// Index of the entry matching dev, -1 when none.
int findDeviceEntry(const RecordScheme &scheme, const ORV_DEV_INFO *dev);
// Appends an entry for dev taking entry 0's stream (0 when there is none);
// false when the scheme is full (256) or dev's ID does not fit.
bool appendDevice(RecordScheme *scheme, const ORV_DEV_INFO *dev);
// Keeps, in order, every entry that no element of removed names by ID and
// channel; zero-fills the rest; returns how many were removed.
int removeDevices(RecordScheme *scheme, const QList<RecordSchemeDevice> &removed);

// ---- time table ----------------------------------------------------------------

// Day index of a date: Monday 0 .. Sunday 6.
int dayIndex(const QDate &date);
bool spanCovers(const RecordTimeSpan &span, int minute);
bool dayCovers(const RecordDaySchedule &day, int minute);
// Whether the scheme records on that weekday (0..6) at that minute (0..1439).
bool schemeCovers(const RecordScheme &scheme, int day, int minute);

// ---- storage candidates for the defaults ---------------------------------------

struct StorageCandidate {
  QString path;          // absolute folder of the root
  bool usable = false;   // exists and is a local, writable file system
  bool freeKnown = false;
  qint64 freeGB = 0;     // whole GiB (bytes >> 30), valid when freeKnown
};
// The candidate storage roots (recfolder::storageRoots), each examined.
std::vector<StorageCandidate> examineStorageRoots();
// True for a folder on a local, writable file system (what a fixed drive is).
bool isLocalWritableFolder(const QString &path);

}  // namespace recscheme

// The strategies in memory, in the order the database returned them followed
// by those added since. Every operation takes the list's lock, so the GUI
// thread and the recording threads may call it at once; records go in and out
// only as whole copies. Database calls carry the owner key (the logged-in local
// user, g_localUserName, unless setOwnerProvider says otherwise).
//
// The list holds what the database holds: a change the database refuses (it
// is locked by another program, read-only, its disk is full) is not made in
// memory either, so that nothing is shown as kept that a restart would lose
// or bring back. For that the list remembers the last copy of each strategy
// that the database took (the copies it loaded, added and saved).
//
// Results follow the engine's contract: 0 success; -1 a null argument, an
// unknown name for delRecordScheme, or a name that does not fit the record for
// addRecordScheme; -2 no scheme of that name; -3 (kDbRefused) the database
// refused the write, and the list is as it was before the call (the failure
// is logged with the database's own code).
class RecordSchemeList {
 public:
  using OwnerProvider = std::function<QByteArray()>;
  using StorageProvider = std::function<std::vector<recscheme::StorageCandidate>()>;

  static constexpr int kDbRefused = -3;

  RecordSchemeList();

  // Tests and the engine may give their own owner key and storage candidates.
  void setOwnerProvider(OwnerProvider owner);
  void setStorageProvider(StorageProvider storage);

  int initRecordScheme(RecordScheme *scheme) const;
  // Reads the owner's strategies; with none stored, the default strategy is
  // made and stored (kept in memory also when the database refuses it, as
  // every start makes it again). Returns 0.
  //
  // Strategies that cannot be read (the database answers an error) are no
  // empty list: the default strategy is then made for this run only, and
  // until a load reads them the list writes nothing (every add, save and
  // delete is refused, -3), so that nothing is written over strategies that
  // are stored but not listed. unreadResult() says so for the pages.
  int loadRecordSchemes();
  // 0 when the last load read the stored strategies; else the database's
  // error (CMS_DB_ERR_UNREAD when more were stored than a load holds).
  int unreadResult() const;
  // A new strategy with the defaults, stored first: on a refusal it is not
  // added (-3).
  int addRecordScheme(const QString &schName);
  bool hasRecordScheme(const QString &schName) const;
  int getRecordScheme(const QString &schName, RecordScheme *out) const;
  int getRecordSchemeList(QList<RecordScheme> &out) const;
  QStringList getRecordSchemeNames() const;
  // Replaces the copy in memory only; a saveRecordScheme of it follows.
  int updateRecordScheme(const RecordScheme *scheme);
  // Stores scheme. Once the database took it, it is also the list's copy of
  // that name (so a caller may save without updating first). On a refusal
  // (-3) the list's copy goes back to the last one the database took, which
  // takes back an updateRecordScheme made for this save.
  int saveRecordScheme(const RecordScheme *scheme);
  // Stores every copy of the list; -3 when the database refused one of them
  // (that one goes back as in saveRecordScheme, the others are stored).
  int saveAllRecordSchemes();
  // Deletes from the database and then from the list; on a refusal (-3) the
  // strategy stays in both.
  int delRecordScheme(const QString &schName);
  bool getDeviceSchemes(const ORV_DEV_INFO *dev, QList<RecordScheme> &out) const;
  bool getDeviceSchemeNames(const ORV_DEV_INFO *dev, QStringList &names) const;

  int size() const;

  // The schedule thread's write-back: it copied the strategy when it started
  // and stores it again with its storage roots ordered by free space. Only
  // that order is taken over (when the strategy still has the same roots);
  // whatever the page changed meanwhile stays. 0 done; -1 null; -2 no
  // strategy of that name.
  int updateStorageOrder(const RecordScheme *scheme);
  // Saves the list's own copy of the strategy named like scheme (-2 when it
  // has none), so that a late save never writes an older copy. On a refusal
  // (-3) the copy goes back to the last stored one: the new order is only
  // kept once it is stored (the thread orders the roots again when it starts).
  int saveCurrentRecordScheme(const RecordScheme *scheme);

 private:
  int indexOfLocked(const QByteArray &name) const;
  // Saves (or, with erase, deletes) the owner's row of scheme; the
  // database's result, or CMS_DB_ERR_UNREAD without a write while the list is
  // not the stored one.
  int writeToDb(const QByteArray &who, const RecordScheme &scheme, bool erase) const;
  QByteArray owner() const;
  // After a database write of scheme (rc its result), under m_saveMutex:
  // records what the database took, or puts the list's copy back to it.
  void settleSave(const RecordScheme &scheme, int rc, bool takeIntoList);

  mutable QMutex m_mutex;
  // Orders the database writes of strategies, so that a save of the list's
  // current copy and a caller's save of a newer one never cross.
  QMutex m_saveMutex;
  QList<RecordScheme> m_schemes;
  // By name: the last copy the database took (loaded, added or saved here;
  // also the default strategy a load made), what a refused save goes back to.
  QHash<QByteArray, RecordScheme> m_stored;
  OwnerProvider m_owner;
  StorageProvider m_storage;
  int m_unreadRc = 0;  // see unreadResult
};
