/*
 * Keeps the recording schemes in memory and in step with the database. The helpers in recscheme
 * read and fill the fixed-size fields of a scheme: names, storage paths, device entries and the
 * weekly time table. RecordSchemeList holds two views: m_schemes is what callers see and edit,
 * m_stored is what a refused save falls back to. loadRecordSchemes fills both and notes whether
 * the read was complete; later writes go through writeToDb, which refuses them when it was not.
 * Writers take m_saveMutex first and m_mutex second, and m_mutex is never held during a database
 * call.
 */
#include "recording/record_scheme.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStorageInfo>

#include <cstring>
#include <memory>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/record_folders.h"
#include "core/stored_rows.h"
#include "core/sys_utils.h"

namespace recscheme {

const std::vector<int> &fileMinuteChoices() {
  static const std::vector<int> choices{5, 10, 20, 30, 40, 50, 60};
  return choices;
}

// ---- texts -------------------------------------------------------------------------

QByteArray utf8Prefix(const QString &text, int maxBytes) {
  // Works on whole code points, so a multi-byte character is never cut in half. With "aé€" and
  // maxBytes 5 the sizes are 1, 2 and 3: the first two make 3 bytes, the third would make 6, so
  // the result is "aé".
  QByteArray out;
  if (maxBytes <= 0) return out;
  const QVector<uint> codes = text.toUcs4();
  for (uint code : codes) {
    const QByteArray one = QString::fromUcs4(&code, 1).toUtf8();
    // Stopping here, rather than skipping on to a shorter character, is what keeps the result a
    // true prefix.
    if (out.size() + one.size() > maxBytes) break;
    out += one;
  }
  return out;
}

bool fitsUtf8(const QString &text, int maxBytes) { return text.toUtf8().size() <= maxBytes; }

// Judges the trimmed text, while setSchemeName stores the name as given, so a caller should pass
// on the trimmed form. Characters are counted as code points: one outside the basic plane is two
// QChars but counts once here, and takes four bytes in the byte check.
NameCheck checkName(const QString &name) {
  const QString t = name.trimmed();
  if (t.isEmpty()) return NameCheck::Empty;
  if (t.toUcs4().size() > kNameMaxChars) return NameCheck::TooManyChars;
  if (!fitsUtf8(t, kNameBytes)) return NameCheck::TooManyBytes;
  return NameCheck::Ok;
}

// Reads a fixed field up to its first zero byte, or to its full size when no zero is found, so an
// unterminated field is not read past its end.
template <size_t N>
static QByteArray fieldBytes(const char (&field)[N]) {
  return QByteArray(field, static_cast<int>(strnlen(field, N)));
}

// Takes at most N - 1 bytes, so the field always ends in a zero: a 32-byte field holds 31. Text
// that is too long is refused whole, leaving the field as it was.
template <size_t N>
static bool storeText(char (&field)[N], const QByteArray &bytes) {
  if (bytes.size() > static_cast<int>(N) - 1) return false;
  // Clears the whole field first, since the copy below writes no terminator and a shorter text
  // would otherwise keep the tail of the old one.
  std::memset(field, 0, N);
  std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

QByteArray schemeNameBytes(const RecordScheme &scheme) { return fieldBytes(scheme.schName); }
QString schemeName(const RecordScheme &scheme) { return QString::fromUtf8(schemeNameBytes(scheme)); }

bool setSchemeName(RecordScheme *scheme, const QString &name) {
  if (!scheme || name.isEmpty()) return false;
  return storeText(scheme->schName, name.toUtf8());
}

QString storagePath(const RecordScheme &scheme, int index) {
  // The count is a plain field of the record and may hold any number, so it is clamped before it
  // bounds an array index.
  const int count = std::min(std::max(scheme.iStoragePathCount, 0), kMaxStoragePaths);
  if (index < 0 || index >= count) return QString();
  return QString::fromUtf8(fieldBytes(scheme.szStoragePath[index]));
}

QStringList storagePaths(const RecordScheme &scheme) {
  QStringList out;
  const int count = std::min(std::max(scheme.iStoragePathCount, 0), kMaxStoragePaths);
  for (int i = 0; i < count; ++i) out << storagePath(scheme, i);
  return out;
}

// All or nothing: every path is checked before the first byte changes, so on false the old paths
// and count still stand. An empty list is accepted and clears the paths.
bool setStoragePaths(RecordScheme *scheme, const QStringList &paths) {
  if (!scheme || paths.size() > kMaxStoragePaths) return false;
  for (const QString &p : paths)
    if (p.isEmpty() || !fitsUtf8(p, kStoragePathBytes)) return false;
  std::memset(scheme->szStoragePath, 0, sizeof scheme->szStoragePath);
  for (int i = 0; i < paths.size(); ++i) storeText(scheme->szStoragePath[i], paths[i].toUtf8());
  scheme->iStoragePathCount = paths.size();
  return true;
}

// ---- device entries ----------------------------------------------------------------

bool setDeviceEntry(RecordSchemeDevice *entry, const char *devId, int devType, int channel, int streamType) {
  if (!entry || !devId || !*devId) return false;
  // Looking one byte past the limit is enough to tell an id that just fits from one that is too
  // long, without scanning further.
  const size_t len = strnlen(devId, kDevIdBytes + 1);
  if (len > static_cast<size_t>(kDevIdBytes)) return false;
  // Zeroes the whole entry, including the rest of the id field. devId must therefore not point
  // into the same entry, or it would be wiped before the copy.
  std::memset(entry, 0, sizeof *entry);
  std::memcpy(entry->devId, devId, len);
  entry->devType = devType;
  entry->channel = channel;
  entry->streamType = streamType;
  return true;
}

// Compares up to the first zero in each buffer, within each buffer's own size, so bytes after the
// terminator do not matter.
static bool sameId(const char (&a)[32], const char *b, size_t bSize) {
  const size_t la = strnlen(a, sizeof a);
  const size_t lb = strnlen(b, bSize);
  return la == lb && std::memcmp(a, b, la) == 0;
}

// Id, type and channel together identify a device; the stream type is left out, so an entry
// matches whichever stream it records.
bool entryMatches(const RecordSchemeDevice &entry, const ORV_DEV_INFO *dev) {
  if (!dev) return false;
  return sameId(entry.devId, dev->devId, sizeof dev->devId) && entry.devType == dev->type &&
         entry.channel == dev->channelNo;
}

bool sameEntry(const RecordSchemeDevice &a, const RecordSchemeDevice &b) {
  return sameId(a.devId, b.devId, sizeof b.devId) && a.devType == b.devType && a.channel == b.channel;
}

static int deviceCount(const RecordScheme &scheme) {
  return std::min(std::max(scheme.iDevCount, 0), kMaxDevices);
}

int findDeviceEntry(const RecordScheme &scheme, const ORV_DEV_INFO *dev) {
  const int n = deviceCount(scheme);
  for (int i = 0; i < n; ++i)
    if (entryMatches(scheme.devs[i], dev)) return i;
  return -1;
}

// The new entry takes over the stream type of the first one, so a scheme keeps a common stream
// setting as it grows. Duplicates are not looked for here; findDeviceEntry answers that
// beforehand. The count goes up only once the entry is filled.
bool appendDevice(RecordScheme *scheme, const ORV_DEV_INFO *dev) {
  if (!scheme || !dev) return false;
  const int n = deviceCount(*scheme);
  if (n >= kMaxDevices) return false;
  const int stream = scheme->devs[0].streamType;  // zero while the scheme has no entry
  if (!setDeviceEntry(&scheme->devs[n], dev->devId, dev->type, dev->channelNo, stream)) return false;
  scheme->iDevCount = n + 1;
  return true;
}

// Drops every entry that matches by id and channel; unlike entryMatches, the device type is not
// compared. Returns how many went.
int removeDevices(RecordScheme *scheme, const QList<RecordSchemeDevice> &removed) {
  if (!scheme) return 0;
  const int n = deviceCount(*scheme);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const RecordSchemeDevice &e = scheme->devs[i];
    bool drop = false;
    for (const RecordSchemeDevice &r : removed) {
      if (sameId(e.devId, r.devId, sizeof r.devId) && e.channel == r.channel) {
        drop = true;
        break;
      }
    }
    if (drop) continue;
    // Closes the gaps in place and keeps the order. Removing B from A, B, C: at i = 2 kept is 1,
    // so C moves to slot 1, slot 2 is zeroed below and the result is 1.
    if (kept != i) scheme->devs[kept] = e;
    ++kept;
  }
  // Clears all unused slots, not just the freed ones. appendDevice relies on this: with no entry
  // left it reads a zero stream type from slot 0.
  for (int i = kept; i < kMaxDevices; ++i) std::memset(&scheme->devs[i], 0, sizeof scheme->devs[i]);
  scheme->iDevCount = kept;
  return n - kept;
}

// ---- time table --------------------------------------------------------------------

int dayIndex(const QDate &date) { return date.isValid() ? date.dayOfWeek() - 1 : -1; }

// Both ends belong to the span: 600 to 660 covers minute 600 and minute 660 alike.
bool spanCovers(const RecordTimeSpan &span, int minute) {
  return span.startMinute <= minute && minute <= span.endMinute;
}

bool dayCovers(const RecordDaySchedule &day, int minute) {
  const int n = std::min(std::max(day.iSpanCount, 0), kMaxSpans);
  for (int i = 0; i < n; ++i)
    if (spanCovers(day.spans[i], minute)) return true;
  return false;
}

// Day 0 is Monday, as dayIndex counts; its -1 for an invalid date gives false here. Minutes run
// from 0 to kDayMinutes - 1.
bool schemeCovers(const RecordScheme &scheme, int day, int minute) {
  if (day < 0 || day >= kDays || minute < 0 || minute >= kDayMinutes) return false;
  return dayCovers(scheme.weekSchedule[day], minute);
}

// ---- storage candidates -------------------------------------------------------------

bool isLocalWritableFolder(const QString &path) {
  const QFileInfo fi(path);
  if (!fi.exists() || !fi.isDir() || !fi.isWritable()) return false;
  const QStorageInfo si(path);
  if (!si.isValid() || !si.isReady() || si.isReadOnly()) return false;
  // Network and pseudo file systems are not what a fixed drive is.
  static const QList<QByteArray> remote{"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs",
                                         "9p", "afs", "ceph", "glusterfs", "proc", "sysfs", "devtmpfs"};
  return !remote.contains(si.fileSystemType().toLower());
}

// Reports unusable roots too, with usable false, so the caller can tell them apart. freeKnown is
// set only when the free space could be read.
std::vector<StorageCandidate> examineStorageRoots() {
  std::vector<StorageCandidate> out;
  for (const recfolder::StorageRoot &root : recfolder::storageRoots()) {
    StorageCandidate c;
    c.path = QDir(root.path).absolutePath();
    c.usable = isLocalWritableFolder(c.path);
    qint64 gb = 0;
    if (c.usable && getDiskFreeSpaceGB(c.path, &gb)) {
      c.freeKnown = true;
      c.freeGB = gb;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace recscheme

// ---- the list ----------------------------------------------------------------------

using namespace recscheme;

// The default owner is a function, not a stored name: g_localUserName is read at each call, so a
// later change of user is picked up. At most 31 bytes are taken.
RecordSchemeList::RecordSchemeList()
    : m_owner([] { return QByteArray(g_localUserName, static_cast<int>(strnlen(g_localUserName, 31))); }),
      m_storage(&examineStorageRoots) {}

void RecordSchemeList::setOwnerProvider(OwnerProvider owner) {
  QMutexLocker l(&m_mutex);
  m_owner = std::move(owner);
}

void RecordSchemeList::setStorageProvider(StorageProvider storage) {
  QMutexLocker l(&m_mutex);
  m_storage = std::move(storage);
}

QByteArray RecordSchemeList::owner() const {
  // The provider is copied under the lock and called outside it, so it may itself use the list's
  // reading methods and does not hold up other threads.
  OwnerProvider fn;
  {
    QMutexLocker l(&m_mutex);
    fn = m_owner;
  }
  return fn ? fn() : QByteArray();
}

// The caller must hold m_mutex. Names are compared byte for byte, and of several equal names the
// first wins.
int RecordSchemeList::indexOfLocked(const QByteArray &name) const {
  for (int i = 0; i < m_schemes.size(); ++i)
    if (schemeNameBytes(m_schemes[i]) == name) return i;
  return -1;
}

static void logDbResult(const char *what, const RecordScheme &scheme, int rc) {
  if (rc != 0) writeLog(0, "%s, db error, schName=%s, rc=%d", what, schemeNameBytes(scheme).constData(), rc);
}

// Brings both views in line with the outcome of a save. takeIntoList is true when the saved data
// came from the caller; it is false when it was copied from the list, which may have been edited
// since, so the older copy must not replace the newer entry.
void RecordSchemeList::settleSave(const RecordScheme &scheme, int rc, bool takeIntoList) {
  const QByteArray name = schemeNameBytes(scheme);
  QMutexLocker l(&m_mutex);
  const int i = indexOfLocked(name);
  if (rc == 0) {
    m_stored.insert(name, scheme);
    if (takeIntoList && i >= 0) std::memcpy(&m_schemes[i], &scheme, sizeof scheme);
    return;
  }
  // Refused: the list shows what the database still holds.
  const auto kept = m_stored.constFind(name);
  // Example: a scheme stored with iTimeFile 30 is edited to 60 and the save is refused; the list
  // entry goes back to 30. Without a stored copy the entry stays as it is.
  if (i >= 0 && kept != m_stored.constEnd()) std::memcpy(&m_schemes[i], &kept.value(), sizeof scheme);
}

int RecordSchemeList::initRecordScheme(RecordScheme *scheme) const {
  if (!scheme) return -1;
  // Everything not set below stays zero, including the name and the devices, so a caller sets the
  // name after this call.
  std::memset(scheme, 0, sizeof *scheme);
  scheme->iSchType = 1;
  scheme->iReserved1 = 0;
  scheme->iReserved2 = 3;
  scheme->iReserved3 = 30;
  scheme->iRecordAudio = 1;
  scheme->iStoragePathCount = 0;

  StorageProvider fn;
  {
    QMutexLocker l(&m_mutex);
    fn = m_storage;
  }
  const std::vector<StorageCandidate> candidates = fn ? fn() : std::vector<StorageCandidate>();
  for (const StorageCandidate &c : candidates) {
    if (scheme->iStoragePathCount >= kMaxStoragePaths) break;
    if (!c.usable) continue;
    // A folder whose free space is unknown is still accepted; only a known value below
    // kMinDefaultFreeGB rules it out.
    if (c.freeKnown) {
      writeLog(0, "init schedule, path=%s, space=%lld", c.path.toUtf8().constData(),
               static_cast<long long>(c.freeGB));
      if (c.freeGB < kMinDefaultFreeGB) continue;
    }
    const QByteArray bytes = c.path.toUtf8();
    // Paths that are too long are skipped, not shortened, since a cut path would name another
    // folder.
    if (bytes.isEmpty() || bytes.size() > kStoragePathBytes) continue;
    storeText(scheme->szStoragePath[scheme->iStoragePathCount], bytes);
    ++scheme->iStoragePathCount;
  }
  scheme->iTimeFile = kDefaultFileMinutes;
  // One span from 0 to kDayMinutes on each day means recording round the clock.
  for (RecordDaySchedule &day : scheme->weekSchedule) {
    day.iSpanCount = 1;
    day.spans[0].startMinute = 0;
    day.spans[0].endMinute = kDayMinutes;
  }
  return 0;
}

int RecordSchemeList::loadRecordSchemes() {
  // Read once, so that the rows and a default written below belong to the same user.
  const QByteArray who = owner();
  std::vector<RecordScheme> rows;
  const storedrows::ReadResult read = storedrows::readAllRows(
      [&who](RecordScheme *out, int *n) { return cms_db_getRecordScheme(who.constData(), out, n); }, &rows,
      storedrows::kMaxSchemeRows, 64);
  const int rc = read.rc;
  if (rc != 0) writeLog(0, "loadRecordSchemes, db error, rc=%d", rc);
  if (rc == 0 && !read.whole)
    writeLog(0, "loadRecordSchemes, more than %d strategies stored", storedrows::kMaxSchemeRows);
  const int count = static_cast<int>(rows.size());

  QList<RecordScheme> loaded;
  loaded.reserve(count);
  for (int i = 0; i < count; ++i) loaded.append(rows[i]);

  // No strategy because none could be read is not an empty list: the
  // default is then made for this run only, never written over a stored one.
  const bool unread = rc != 0;
  if (loaded.isEmpty()) {
    RecordScheme def;
    initRecordScheme(&def);
    setSchemeName(&def, QString::fromLatin1(kDefaultStrategyName));
    def.iTimeFile = kDefaultFileMinutes;
    def.iSchType = 0;
    def.iTurnOn = 0;
    def.iDiskFullPolicy = 0;
    def.iReserved1 = 0;
    def.iRecordAudio = 1;
    def.iReserved4 = 0;
    def.iDevCount = 0;
    // Calls the database directly because writeToDb would go by m_unreadRc, which still describes
    // the previous load. A refusal is only logged.
    if (!unread) logDbResult("loadRecordSchemes", def, cms_db_saveRecordScheme(who.constData(), &def, 1));
    loaded.append(def);
  }
  // List, read result and stored copies change under one lock, so no other thread sees a new list
  // with an old flag.
  QMutexLocker l(&m_mutex);
  m_schemes = loaded;
  // A list that is not the stored one holds every write back: it would
  // write over strategies nobody has seen (the default over the stored
  // default, a deletion of a name stored twice).
  m_unreadRc = unread ? rc : read.whole ? 0 : CMS_DB_ERR_UNREAD;
  // What a refused save goes back to. The default strategy counts as stored
  // also when the database refused it here: every start makes it again.
  m_stored.clear();
  for (const RecordScheme &s : loaded)
    if (!m_stored.contains(schemeNameBytes(s))) m_stored.insert(schemeNameBytes(s), s);  // the first of a name
  // Also 0 after a failed read; unreadResult carries that outcome.
  return 0;
}

// Writes first and appends after, so a refused scheme never shows in the list. Only an empty or
// oversized name is turned down here; checkName and hasRecordScheme cover the rest beforehand.
int RecordSchemeList::addRecordScheme(const QString &schName) {
  RecordScheme rec;
  initRecordScheme(&rec);
  if (!setSchemeName(&rec, schName)) {
    writeLog(0, "addRecordScheme, name does not fit, bytes=%d", static_cast<int>(schName.toUtf8().size()));
    return -1;
  }
  QMutexLocker saving(&m_saveMutex);
  const int rc = writeToDb(owner(), rec, false);
  logDbResult("addRecordScheme", rec, rc);
  if (rc != 0) return kDbRefused;
  QMutexLocker l(&m_mutex);
  m_schemes.append(rec);
  m_stored.insert(schemeNameBytes(rec), rec);
  return 0;
}

bool RecordSchemeList::hasRecordScheme(const QString &schName) const {
  QMutexLocker l(&m_mutex);
  return indexOfLocked(schName.toUtf8()) >= 0;
}

int RecordSchemeList::getRecordScheme(const QString &schName, RecordScheme *out) const {
  if (!out) return -1;
  QMutexLocker l(&m_mutex);
  const int i = indexOfLocked(schName.toUtf8());
  if (i < 0) return -2;
  std::memcpy(out, &m_schemes[i], sizeof *out);
  return 0;
}

int RecordSchemeList::getRecordSchemeList(QList<RecordScheme> &out) const {
  QMutexLocker l(&m_mutex);
  out = m_schemes;
  return 0;
}

QStringList RecordSchemeList::getRecordSchemeNames() const {
  QMutexLocker l(&m_mutex);
  QStringList names;
  for (const RecordScheme &s : m_schemes) names << schemeName(s);
  return names;
}

// Changes the list only. m_stored keeps the old state until a save succeeds, which is what makes
// the way back in settleSave possible. The name is the key, so a scheme cannot be renamed this
// way.
int RecordSchemeList::updateRecordScheme(const RecordScheme *scheme) {
  if (!scheme) return -1;
  QMutexLocker l(&m_mutex);
  const int i = indexOfLocked(schemeNameBytes(*scheme));
  if (i < 0) return -2;
  std::memcpy(&m_schemes[i], scheme, sizeof *scheme);
  return 0;
}

int RecordSchemeList::saveRecordScheme(const RecordScheme *scheme) {
  if (!scheme) return -1;
  const RecordScheme copy = *scheme;  // scheme may be the caller's, changing meanwhile
  QMutexLocker saving(&m_saveMutex);
  const int rc = writeToDb(owner(), copy, false);
  logDbResult("saveRecordScheme", copy, rc);
  settleSave(copy, rc, true);
  return rc == 0 ? 0 : kDbRefused;
}

int RecordSchemeList::saveAllRecordSchemes() {
  const QByteArray who = owner();
  // The copies are taken under the save lock: a save made meanwhile is
  // never written over by an older copy.
  QMutexLocker saving(&m_saveMutex);
  QList<RecordScheme> copy;
  getRecordSchemeList(copy);
  bool refused = false;
  for (const RecordScheme &s : copy) {
    const int rc = writeToDb(who, s, false);
    logDbResult("saveAllRecordSchemes", s, rc);
    settleSave(s, rc, false);
    // One refusal does not stop the loop: each remaining scheme is still tried, and the result
    // tells that at least one failed.
    refused = refused || rc != 0;
  }
  return refused ? kDbRefused : 0;
}

int RecordSchemeList::delRecordScheme(const QString &schName) {
  QMutexLocker saving(&m_saveMutex);  // no late save may bring the row back
  // A copy is taken so that m_mutex is free during the database call and readers need not wait for
  // it.
  RecordScheme victim;
  {
    QMutexLocker l(&m_mutex);
    const int i = indexOfLocked(schName.toUtf8());
    if (i < 0) return -1;
    victim = m_schemes[i];
  }
  const int rc = writeToDb(owner(), victim, true);
  logDbResult("delRecordScheme", victim, rc);
  if (rc != 0) return kDbRefused;
  QMutexLocker l(&m_mutex);
  // The first of that name again: another thread may have changed the list meanwhile.
  const int i = indexOfLocked(schemeNameBytes(victim));
  if (i >= 0) m_schemes.removeAt(i);
  m_stored.remove(schemeNameBytes(victim));
  return 0;
}

// Appends to out without clearing it, so results for several devices can be gathered in one list.
bool RecordSchemeList::getDeviceSchemes(const ORV_DEV_INFO *dev, QList<RecordScheme> &out) const {
  if (!dev) return false;
  QMutexLocker l(&m_mutex);
  bool found = false;
  for (const RecordScheme &s : m_schemes) {
    if (findDeviceEntry(s, dev) >= 0) {
      out.append(s);
      found = true;
    }
  }
  return found;
}

bool RecordSchemeList::getDeviceSchemeNames(const ORV_DEV_INFO *dev, QStringList &names) const {
  if (!dev) return false;
  QMutexLocker l(&m_mutex);
  bool found = false;
  for (const RecordScheme &s : m_schemes) {
    if (findDeviceEntry(s, dev) >= 0) {
      names << schemeName(s);
      found = true;
    }
  }
  return found;
}

int RecordSchemeList::updateStorageOrder(const RecordScheme *scheme) {
  if (!scheme) return -1;
  QMutexLocker l(&m_mutex);
  const int i = indexOfLocked(schemeNameBytes(*scheme));
  if (i < 0) return -2;
  RecordScheme &cur = m_schemes[i];
  QStringList now = storagePaths(cur), proposed = storagePaths(*scheme);
  QStringList a = now, b = proposed;
  a.sort();
  b.sort();
  // Accepts a new order, not a new set of paths. With "/a", "/b" in the list, "/b", "/a" is taken
  // over, while "/b", "/c" changes nothing and still returns 0. Only the list changes; saving is a
  // separate step.
  if (a == b && now != proposed) setStoragePaths(&cur, proposed);
  return 0;
}

// Only the name of the argument counts: what gets written is the list's own entry, read under the
// save lock. saveRecordScheme, by contrast, writes the caller's data.
int RecordSchemeList::saveCurrentRecordScheme(const RecordScheme *scheme) {
  if (!scheme) return -1;
  QMutexLocker saving(&m_saveMutex);
  RecordScheme cur;
  if (getRecordScheme(schemeName(*scheme), &cur) != 0) return -2;
  const int rc = writeToDb(owner(), cur, false);
  logDbResult("saveCurrentRecordScheme", cur, rc);
  settleSave(cur, rc, false);
  return rc == 0 ? 0 : kDbRefused;
}

int RecordSchemeList::unreadResult() const {
  QMutexLocker l(&m_mutex);
  return m_unreadRc;
}

// Call it with m_mutex free, since unreadResult locks it. The methods that use it hold
// m_saveMutex, which keeps their writes in order.
int RecordSchemeList::writeToDb(const QByteArray &who, const RecordScheme &scheme, bool erase) const {
  // A list that is not the stored one writes nothing (see loadRecordSchemes).
  if (unreadResult() != 0) return CMS_DB_ERR_UNREAD;
  return erase ? cms_db_delRecordScheme(who.constData(), &scheme, 1)
               : cms_db_saveRecordScheme(who.constData(), &scheme, 1);
}

int RecordSchemeList::size() const {
  QMutexLocker l(&m_mutex);
  return m_schemes.size();
}
