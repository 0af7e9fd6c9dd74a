#include "core/recording_journal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "core/core_config.h"
#include "core/globals.h"
#include "core/log_categories.h"
#include "os/data_root.h"
#include "os/time_text.h"

namespace recjournal {

namespace {

// A picture bigger than this gets no digest, and so is never removed.
constexpr qint64 kMaxDigestBytes = 64 * 1024 * 1024;
// A file's time may lag the clock by the file system's grain.
constexpr qint64 kTimeGrainMs = 2000;
// The check of what an earlier process left gives up after this: what it
// did not reach is kept for the next start.
constexpr qint64 kCheckBudgetMs = 20000;

// What a file is on its drive, as lstat says: a plain file only.
struct Identity {
  qint64 size = -1;
  QString mtimeNs, dev, ino;  // 64-bit values as decimal text (a JSON number holds 53 bits)
  qint64 mtimeMs = 0;
};

bool identityOfStat(const struct stat& st, Identity* out) {
  if (!S_ISREG(st.st_mode)) return false;
  out->size = static_cast<qint64>(st.st_size);
  const qint64 ns = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  out->mtimeNs = QString::number(ns);
  out->mtimeMs = ns / 1000000;
  out->dev = QString::number(static_cast<quint64>(st.st_dev));
  out->ino = QString::number(static_cast<quint64>(st.st_ino));
  return true;
}

bool identityOf(const QString& path, Identity* out) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && identityOfStat(st, out);
}

// The SHA-256 of the bytes read from fd, hex; empty when they cannot be read
// whole, are more than kMaxDigestBytes, or the reading is called off.
QString digestOfFd(int fd, const std::atomic<bool>* cancel) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  static constexpr int kChunk = 64 * 1024;
  QByteArray chunk(kChunk, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    if (cancel && cancel->load()) return QString();
    const ssize_t n = ::read(fd, chunk.data(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return QString();
    if (n == 0) break;
    total += n;
    if (total > kMaxDigestBytes) return QString();
    h.addData(chunk.constData(), static_cast<int>(n));
  }
  return QString::fromLatin1(h.result().toHex());
}

// The digest of the file at path (this process's own picture, just written).
QString digestOf(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return QString();
  struct stat st {};
  const QString digest = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? digestOfFd(fd, nullptr) : QString();
  ::close(fd);
  return digest;
}

// One entry: the file it names and what the journal knows of it. A preview
// is known once its picture was written (all of size, time, device, inode
// and digest); a recording's file keeps when its recording began.
struct Entry {
  QString path;
  Identity id;
  QString digest;
  qint64 sinceMs = 0;

  bool known() const {
    return id.size >= 0 && !id.mtimeNs.isEmpty() && !id.dev.isEmpty() && !id.ino.isEmpty() && digest.size() == 64;
  }
  QJsonValue toJson() const {
    QJsonObject o{{QStringLiteral("path"), path}};
    if (known()) {
      o.insert(QStringLiteral("size"), static_cast<double>(id.size));
      o.insert(QStringLiteral("mtime"), id.mtimeNs);
      o.insert(QStringLiteral("dev"), id.dev);
      o.insert(QStringLiteral("ino"), id.ino);
      o.insert(QStringLiteral("sha256"), digest);
    }
    if (sinceMs > 0) o.insert(QStringLiteral("since"), static_cast<double>(sinceMs));
    return o;
  }
};

bool isDecimal(const QString& t) {
  static const QRegularExpression digits(QStringLiteral("^\\d{1,20}$"));
  return digits.match(t).hasMatch();
}

// An entry as the journal holds it: a bare name (as earlier versions wrote
// it: nothing known of the file) or an object; anything malformed in an
// object is taken as not known.
Entry entryOf(const QJsonValue& v) {
  Entry e;
  if (v.isString()) {
    e.path = v.toString();
    return e;
  }
  const QJsonObject o = v.toObject();
  e.path = o.value(QStringLiteral("path")).toString();
  const double size = o.value(QStringLiteral("size")).toDouble(-1);
  const double since = o.value(QStringLiteral("since")).toDouble(0);
  const QString mtime = o.value(QStringLiteral("mtime")).toString();
  const QString dev = o.value(QStringLiteral("dev")).toString();
  const QString ino = o.value(QStringLiteral("ino")).toString();
  const QString digest = o.value(QStringLiteral("sha256")).toString().toLower();
  static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
  if (size >= 0 && size <= 9.0e15 && size == static_cast<double>(static_cast<qint64>(size)) && isDecimal(mtime) &&
      isDecimal(dev) && isDecimal(ino) && hex.match(digest).hasMatch()) {
    e.id.size = static_cast<qint64>(size);
    e.id.mtimeNs = mtime;
    e.id.dev = dev;
    e.id.ino = ino;
    e.digest = digest;
  }
  if (since > 0 && since <= 9.0e15) e.sinceMs = static_cast<qint64>(since);
  return e;
}

bool hasPath(const QList<Entry>& list, const QString& p) {
  return std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.path == p; });
}

void removePath(QList<Entry>* list, const QString& p) {
  list->erase(std::remove_if(list->begin(), list->end(), [&](const Entry& e) { return e.path == p; }), list->end());
}

// This process's entries, by data root, and those it forgot since the
// journal was last written. Each list is in the order its entries came,
// the oldest first.
struct State {
  QList<Entry> files, previews;
  QStringList forgottenFiles, forgottenPreviews;
  bool writeDue = false;
};

QMap<QString, State>& states() {
  static QMap<QString, State> s;
  return s;
}

// The entries of a list of the journal, at most kMaxEntries: its newest
// (the last), each name once.
QList<Entry> entriesOf(const QJsonValue& v) {
  const QJsonArray array = v.toArray();
  QList<Entry> out;
  QSet<QString> seen;
  int i = array.size() - 1;
  for (; i >= 0 && out.size() < kMaxEntries; --i) {
    Entry entry = entryOf(array.at(i));
    if (entry.path.isEmpty() || !QDir::isAbsolutePath(entry.path) || seen.contains(entry.path)) continue;
    seen.insert(entry.path);
    out << std::move(entry);
  }
  // More than this program writes: the oldest are passed over, and said so.
  if (i >= 0)
    qCWarning(lcCore, "recording journal: %d older entries of a list past the %d read are passed over", i + 1,
              kMaxEntries);
  std::reverse(out.begin(), out.end());
  return out;
}

QSet<QString> pathsOf(const QList<Entry>& list) {
  QSet<QString> out;
  out.reserve(list.size());
  for (const Entry& e : list) out.insert(e.path);
  return out;
}

QList<Entry> without(const QList<Entry>& list, const QSet<QString>& taken) {
  QList<Entry> out;
  for (const Entry& e : list)
    if (!taken.contains(e.path)) out << e;
  return out;
}

QList<Entry> joined(const QList<Entry>& a, const QList<Entry>& b) {
  QList<Entry> out = a;
  const QSet<QString> inA = pathsOf(a);
  for (const Entry& e : b)
    if (!inA.contains(e.path)) out << e;
  return out;
}

QJsonArray toJson(const QList<Entry>& list) {
  QJsonArray out;
  for (const Entry& e : list) out.append(e.toJson());
  return out;
}

// What this process's own entries are, for what an earlier one left: its
// entries and those it forgot.
struct Own {
  QSet<QString> files, previews;
};

Own ownOf(const State& own) {
  Own o{pathsOf(own.files), pathsOf(own.previews)};
  for (const QString& p : own.forgottenFiles) o.files.insert(p);
  for (const QString& p : own.forgottenPreviews) o.previews.insert(p);
  return o;
}

// The journal's bytes; false (and why, logged) when it is there but is not
// read. A journal that is not there reads as empty.
bool readJournal(const QString& path, QByteArray* bytes) {
  QFile f(path);
  bytes->clear();
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) {
    qCWarning(lcCore, "recording journal %s could not be read: %s", qUtf8Printable(path),
              qUtf8Printable(f.errorString()));
    return false;
  }
  if (f.size() > kMaxJournalBytes) {
    qCWarning(lcCore, "recording journal %s could not be read: it holds %lld bytes, more than a journal is written with (%lld)",
              qUtf8Printable(path), static_cast<long long>(f.size()), static_cast<long long>(kMaxJournalBytes));
    return false;
  }
  *bytes = f.read(kMaxJournalBytes + 1);
  if (bytes->size() > kMaxJournalBytes) {
    qCWarning(lcCore, "recording journal %s could not be read: it grew past %lld bytes as it was read",
              qUtf8Printable(path), static_cast<long long>(kMaxJournalBytes));
    bytes->clear();
    return false;
  }
  return true;
}

// What a journal's bytes hold besides this process's own entries; what
// cannot be parsed is logged with the reason and holds nothing.
State parsed(const QString& path, const QByteArray& bytes, const Own& own) {
  State left;
  if (bytes.isEmpty()) return left;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    qCWarning(lcCore, "recording journal %s could not be read: %s at byte %d", qUtf8Printable(path),
              qUtf8Printable(error.errorString()), error.offset);
    return left;
  }
  if (!doc.isObject()) {
    qCWarning(lcCore, "recording journal %s could not be read: it holds no object", qUtf8Printable(path));
    return left;
  }
  const QJsonObject o = doc.object();
  left.files = without(entriesOf(o.value(QStringLiteral("files"))), own.files);
  left.previews = without(entriesOf(o.value(QStringLiteral("previews"))), own.previews);
  return left;
}

// What the journal holds besides this process's entries: what an earlier
// process left (only this process writes it while it runs).
State leftIn(const QString& root, const State& own) {
  const QString path = journalPath(root);
  QByteArray bytes;
  if (!readJournal(path, &bytes)) return State{};
  return parsed(path, bytes, ownOf(own));
}

int jsonBytesOf(const Entry& e) {
  return QJsonDocument(QJsonArray{e.toJson()}).toJson(QJsonDocument::Compact).size() - 2 + 1;  // and its comma
}

// The journal within what it reads: kMaxEntries of each list and
// kMaxJournalBytes in all. The oldest go first: each list holds what an
// earlier process left and then this one's entries, each in the order it
// came; of the two lists, the one that holds more.
void bound(QList<Entry>* files, QList<Entry>* previews, QByteArray* text) {
  bool cut = false;
  for (QList<Entry>* list : {files, previews}) {
    if (list->size() > kMaxEntries) {
      list->erase(list->begin(), list->begin() + (list->size() - kMaxEntries));
      cut = true;
    }
  }
  const auto textOf = [&] {
    QJsonObject o;
    o.insert(QStringLiteral("files"), toJson(*files));
    o.insert(QStringLiteral("previews"), toJson(*previews));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
  };
  *text = textOf();
  if (text->size() <= kMaxJournalBytes) {
    if (cut) qCInfo(lcCore, "recording journal: the oldest entries are dropped, past %d of a kind", kMaxEntries);
    return;
  }
  std::vector<int> fileBytes, previewBytes;
  qint64 fileTotal = 0, previewTotal = 0;
  for (const Entry& e : *files) fileTotal += fileBytes.emplace_back(jsonBytesOf(e));
  for (const Entry& e : *previews) previewTotal += previewBytes.emplace_back(jsonBytesOf(e));
  int fileCut = 0, previewCut = 0;
  qint64 total = text->size();
  while (total > kMaxJournalBytes && (fileCut < files->size() || previewCut < previews->size())) {
    const bool fromFiles = previewCut == previews->size() || (fileCut < files->size() && fileTotal >= previewTotal);
    const int n = fromFiles ? fileBytes[fileCut++] : previewBytes[previewCut++];
    (fromFiles ? fileTotal : previewTotal) -= n;
    total -= n;
  }
  files->erase(files->begin(), files->begin() + fileCut);
  previews->erase(previews->begin(), previews->begin() + previewCut);
  qCInfo(lcCore, "recording journal: %d oldest entries dropped, to stay within %lld bytes", fileCut + previewCut,
         static_cast<long long>(kMaxJournalBytes));
  *text = textOf();
}

void write(const QString& root, const State& left, const State& own) {
  const QString path = journalPath(root);
  QList<Entry> files = joined(left.files, own.files);
  QList<Entry> previews = joined(left.previews, own.previews);
  if (files.isEmpty() && previews.isEmpty()) {
    if (QFile::exists(path) && !QFile::remove(path))
      qCWarning(lcCore, "recording journal %s could not be removed", qUtf8Printable(path));
    return;
  }
  QByteArray text;
  bound(&files, &previews, &text);
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(text) < 0 || !out.commit())
    qCWarning(lcCore, "recording journal %s could not be written: %s", qUtf8Printable(path),
              qUtf8Printable(out.errorString()));
}

QString currentRoot() { return QString::fromStdString(os::dataRoot()); }

// Writes the journal of the root: what the earlier process left and this
// process's entries.
void flush(const QString& root) {
  State& own = states()[root];
  own.writeDue = false;
  const State left = leftIn(root, own);
  own.forgottenFiles.clear();
  own.forgottenPreviews.clear();
  write(root, left, own);
}

// The changes of one turn of the event loop (a one-click start of 64 panes)
// are written once, after it: each write goes to the disk whole before it
// replaces the journal.
void writeSoon(const QString& root) {
  State& own = states()[root];
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) {
    flush(root);
    return;
  }
  if (own.writeDue) return;
  own.writeDue = true;
  QTimer::singleShot(0, app, [root] {
    if (states()[root].writeDue) flush(root);
  });
}

void change(QList<Entry> State::*list, QStringList State::*forgotten, const QString& path, bool add) {
  const QString root = currentRoot();
  if (path.isEmpty() || root.isEmpty()) return;
  State& own = states()[root];
  QList<Entry>& l = own.*list;
  if (add) {
    if (hasPath(l, path)) return;
    // A run that notes more than the journal holds keeps its newest.
    if (l.size() >= kMaxEntries) l.removeFirst();
    Entry e;
    e.path = path;
    // A recording's file is written from now on.
    if (list == &State::files) e.sinceMs = QDateTime::currentMSecsSinceEpoch();
    l << e;
    (own.*forgotten).removeAll(path);
  } else {
    // A file named to the user is forgotten, also one the process before left.
    removePath(&l, path);
    if (!(own.*forgotten).contains(path)) {
      if ((own.*forgotten).size() >= kMaxEntries) (own.*forgotten).removeFirst();
      own.*forgotten << path;
    }
  }
  writeSoon(root);
}

// The root the panes write their recordings under: the configured video
// folder, else the program's own.
QString recordingRoot() {
  QString base = coreConfig()->videoPath();
  if (base.isEmpty()) base = g_appDirPath + QStringLiteral("/Video");
  return base;
}

// The root the panes write their pictures (and so the recordings' previews)
// under: the configured picture folder, else the program's own.
QString pictureRoot() {
  QString base = coreConfig()->picturePath();
  if (base.isEmpty()) base = g_appDirPath + QStringLiteral("/picture");
  return base;
}

quint32 be32(const QByteArray& b, qint64 at) {
  const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
  return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The box at `at` of b: its type and its end, within `end`; false when it
// does not fit there.
bool boxAt(const QByteArray& b, qint64 at, qint64 end, QByteArray* type, qint64* boxEnd, qint64* bodyAt) {
  if (at < 0 || at + 8 > end) return false;
  quint64 size = be32(b, at);
  qint64 header = 8;
  if (size == 1) {
    if (at + 16 > end) return false;
    size = (quint64(be32(b, at + 8)) << 32) | be32(b, at + 12);
    header = 16;
  }
  // 0 (up to the end of the file) is no box the recorder opens a file with.
  if (size < quint64(header) || size > quint64(end - at)) return false;
  *type = b.mid(static_cast<int>(at + 4), 4);
  *boxEnd = at + static_cast<qint64>(size);
  *bodyAt = at + header;
  return true;
}

// Whether the bytes begin as the recorder begins every file: a fragmented
// MP4, an "ftyp" box and then a "moov" that announces fragments ("mvex").
// A picture, a text or an MP4 of another program does not.
bool beginsAsRecorderWrites(const QByteArray& head) {
  QByteArray type;
  qint64 end = 0, body = 0;
  if (!boxAt(head, 0, head.size(), &type, &end, &body) || type != "ftyp" || end < 16 || end > 1024) return false;
  qint64 at = end;
  while (boxAt(head, at, head.size(), &type, &end, &body) && (type == "free" || type == "skip")) at = end;
  if (!boxAt(head, at, head.size(), &type, &end, &body) || type != "moov") return false;
  const qint64 moovEnd = end;
  for (qint64 child = body; boxAt(head, child, moovEnd, &type, &end, &body); child = end)
    if (type == "mvex") return true;
  return false;
}

// ---------------------------------------------------------------------------
// The check of what an earlier process left, on the check's worker: every
// folder is opened below its root without following a link, listed at most
// once, and each file is checked, read and removed through the folder it
// is in.

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : m_fd(fd) {}
  Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      m_fd = o.m_fd;
      o.m_fd = -1;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return m_fd; }
  bool ok() const { return m_fd >= 0; }
  void reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
};

// A root the start acts below: the folder as configured, and resolved once.
struct Root {
  QString configured;  // cleaned
  QString resolved;    // no link left in it; empty when the folder is not there
  QString label;       // as configured, for the log
};

Root rootOf(const QString& configured) {
  Root r;
  r.label = configured;
  r.configured = QDir::cleanPath(configured);
  r.resolved = QFileInfo(configured).canonicalFilePath();
  return r;
}

// The folders of a path's folder below the root (empty for the root itself);
// false when it is not under the root, either as configured or as resolved.
bool foldersBelow(const Root& root, const QString& folder, QStringList* below) {
  const QString f = QDir::cleanPath(folder);
  for (const QString& base : {root.configured, root.resolved}) {
    if (base.isEmpty()) continue;
    if (f == base) {
      below->clear();
      return true;
    }
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (f.startsWith(prefix)) {
      *below = f.mid(prefix.size()).split(QLatin1Char('/'));
      return true;
    }
  }
  return false;
}

// The folder below the root, opened from the resolved root one folder at a
// time, none of them followed if it is a link. Why not, when it cannot be
// (gone: a folder on the way is not there).
Fd openBelow(const Root& root, const QStringList& below, QString* why, bool* gone = nullptr) {
  if (gone) *gone = false;
  if (root.resolved.isEmpty()) {
    *why = QStringLiteral("the folder %1 is not there").arg(root.label);
    if (gone) *gone = true;
    return Fd();
  }
  Fd at(::open(QFile::encodeName(root.resolved).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at.ok()) {
    *why = QStringLiteral("the folder %1 cannot be opened: %2").arg(root.label, QString::fromLocal8Bit(std::strerror(errno)));
    return Fd();
  }
  for (const QString& name : below) {
    Fd next(::openat(at.get(), QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.ok()) {
      const int error = errno;
      struct stat st {};
      if (::fstatat(at.get(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        *why = QStringLiteral("its folder %1 is a link").arg(name);
      else if (error == ENOENT && gone)
        *gone = true;
      else if (error == ENOENT)
        *why = QStringLiteral("its folder %1 is not there").arg(name);
      else
        *why = QStringLiteral("its folder %1 cannot be opened: %2").arg(name, QString::fromLocal8Bit(std::strerror(error)));
      return Fd();
    }
    at = std::move(next);
  }
  return at;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the folder opened as fd is still the one at its place below the root.
bool stillInPlace(const Root& root, const QStringList& below, int fd) {
  QString why;
  const Fd now = openBelow(root, below, &why);
  struct stat a {}, b {};
  return now.ok() && ::fstat(fd, &a) == 0 && ::fstat(now.get(), &b) == 0 && sameFile(a, b);
}

// A folder the journal names, opened below its root: the folders on the way
// there, and why not (gone: it is not there, and what it held with it).
struct OpenFolder {
  QStringList below;
  Fd fd;
  QString why;
  bool gone = false;
};

OpenFolder openFolder(const Root& root, const QString& folder, const QString& notUnder) {
  OpenFolder f;
  if (!foldersBelow(root, folder, &f.below))
    f.why = notUnder.arg(root.label);
  else
    f.fd = openBelow(root, f.below, &f.why, &f.gone);
  return f;
}

// The entries of a list grouped by the folder they name, in the order each
// folder first comes.
struct Group {
  QString folder;  // as the journal names it
  QList<int> entries;
};

QVector<Group> byFolder(const QList<Entry>& list) {
  QVector<Group> groups;
  QHash<QString, int> at;
  for (int i = 0; i < list.size(); ++i) {
    const QString folder = QFileInfo(list[i].path).absolutePath();
    auto it = at.find(folder);
    if (it == at.end()) {
      it = at.insert(folder, groups.size());
      groups.push_back(Group{folder, {}});
    }
    groups[*it].entries << i;
  }
  return groups;
}

struct CheckInput {
  QString journal;  // its name, for the log
  QByteArray bytes;
  Own own;
  Root recordings, pictures;
};

struct CheckOutcome {
  Left left;
  State unchecked;  // what the check did not reach: kept for the next start
};

class Checker {
 public:
  Checker(const CheckInput& in, const std::atomic<bool>& cancel)
      : m_in(in), m_cancel(cancel), m_begun(std::chrono::steady_clock::now()) {}

  CheckOutcome run() {
    if (TestHooks& hooks = testHooks(); hooks.checkBegins) hooks.checkBegins();
    const State earlier = parsed(m_in.journal, m_in.bytes, m_in.own);
    // The recordings first: naming them is what the user is to be told.
    checkFiles(earlier.files);
    checkPreviews(earlier.previews);
    return std::move(m_out);
  }

 private:
  bool stopped() {
    if (m_stopped) return true;
    if (m_cancel.load()) {
      m_stopped = true;
    } else if (std::chrono::steady_clock::now() - m_begun > std::chrono::milliseconds(kCheckBudgetMs)) {
      m_stopped = true;
      qCWarning(lcCore, "recording journal %s: the check of the last run's entries took longer than %lld ms; those "
                        "not reached are kept for the next start",
                qUtf8Printable(m_in.journal), static_cast<long long>(kCheckBudgetMs));
    }
    return m_stopped;
  }

  void leavePreview(const Entry& e, const QString& why) {
    ++m_out.left.previewsLeft;
    qCInfo(lcCore, "%s, named a preview by the recording journal, is left: %s", qUtf8Printable(e.path),
           qUtf8Printable(why));
  }

  void checkPreviews(const QList<Entry>& previews) {
    for (const Group& g : byFolder(previews)) {
      OpenFolder folder = openFolder(m_in.pictures, g.folder, QStringLiteral("it is not under the picture folder %1"));
      for (int i : g.entries) {
        const Entry& e = previews[i];
        if (stopped()) {
          m_out.unchecked.previews << e;
          continue;
        }
        if (!folder.fd.ok()) {
          // One whose folder is gone is gone with it.
          if (!folder.gone) leavePreview(e, folder.why);
          continue;
        }
        checkPreview(e, folder.fd.get(), folder.below);
      }
    }
  }

  // The very picture written as the preview, by all the journal knows of it,
  // checked, read and removed through its folder.
  void checkPreview(const Entry& e, int folder, const QStringList& below) {
    const QString name = QFileInfo(e.path).fileName();
    const QByteArray local = QFile::encodeName(name);
    static const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                   QStringLiteral("png")};
    struct stat named {};
    if (::fstatat(folder, local.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) leavePreview(e, QStringLiteral("it cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
      return;
    }
    if (S_ISLNK(named.st_mode)) return leavePreview(e, QStringLiteral("it is a link"));
    if (!S_ISREG(named.st_mode)) return leavePreview(e, QStringLiteral("it is not a plain file"));
    if (!kinds.contains(QFileInfo(name).suffix().toLower())) return leavePreview(e, QStringLiteral("it is not a picture"));
    if (!e.known()) return leavePreview(e, QStringLiteral("the journal does not know the picture written"));
    const QString notIt = QStringLiteral("it is not the picture written as that preview");
    Identity now;
    if (!identityOfStat(named, &now) || now.size != e.id.size || now.mtimeNs != e.id.mtimeNs || now.dev != e.id.dev ||
        now.ino != e.id.ino)
      return leavePreview(e, notIt);
    const Fd file(::openat(folder, local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file.ok() || ::fstat(file.get(), &opened) != 0 || !sameFile(opened, named))
      return leavePreview(e, QStringLiteral("it was moved while it was checked"));
    const QString digest = digestOfFd(file.get(), &m_cancel);
    if (digest.isEmpty() && m_cancel.load()) {
      m_out.unchecked.previews << e;
      return;
    }
    if (digest != e.digest) return leavePreview(e, notIt);
    if (TestHooks& hooks = testHooks(); hooks.beforeRemoval) hooks.beforeRemoval(e.path);
    // Removed only while its name, in its folder still at its place, is the
    // file read.
    struct stat atName {};
    if (!stillInPlace(m_in.pictures, below, folder))
      return leavePreview(e, QStringLiteral("its folder was moved while it was checked"));
    if (::fstatat(folder, local.constData(), &atName, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(atName, opened))
      return leavePreview(e, QStringLiteral("it was moved while it was checked"));
    if (::unlinkat(folder, local.constData(), 0) != 0) {
      qCWarning(lcCore, "preview %s of a recording of the last run could not be removed: %s", qUtf8Printable(e.path),
                std::strerror(errno));
      return;
    }
    ++m_out.left.previewsRemoved;
  }

  void notNamed(const QString& path, const QString& why) {
    qCInfo(lcCore, "%s, named a recording by the recording journal, is not named: %s", qUtf8Printable(path),
           qUtf8Printable(why));
  }

  // A folder's names, listed once: the parts the recording layer cut
  // ("<stem>_<n>.<suffix>"), by "<stem>.<suffix>".
  bool partsIn(int folder, QHash<QString, QStringList>* parts) {
    const int listed = ::dup(folder);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
      if (listed >= 0) ::close(listed);
      return false;
    }
    ::rewinddir(dir);
    static const QRegularExpression part(QStringLiteral("^(.+)_\\d+\\.([^.]+)$"));
    int n = 0;
    while (const dirent* d = ::readdir(dir)) {
      if (++n % 1024 == 0 && stopped()) break;
      const QString name = QFile::decodeName(d->d_name);
      const QRegularExpressionMatch m = part.match(name);
      if (m.hasMatch()) (*parts)[m.captured(1) + QLatin1Char('.') + m.captured(2)] << name;
    }
    ::closedir(dir);
    return true;
  }

  void checkFiles(const QList<Entry>& files) {
    QSet<QString> named;
    for (const Group& g : byFolder(files)) {
      OpenFolder folder = openFolder(m_in.recordings, g.folder, QStringLiteral("not under the recording root %1"));
      QHash<QString, QStringList> parts;
      if (folder.fd.ok() && !partsIn(folder.fd.get(), &parts)) {
        folder.why = QStringLiteral("its folder cannot be listed");
        folder.fd.reset();
      }
      for (int i : g.entries) {
        const Entry& e = files[i];
        if (stopped()) {
          m_out.unchecked.files << e;
          continue;
        }
        if (!folder.fd.ok()) {
          if (!folder.gone) notNamed(e.path, folder.why);
          continue;
        }
        const QFileInfo fi(e.path);
        QStringList names;
        struct stat st {};
        // An empty file holds no picture: nothing to name.
        if (::fstatat(folder.fd.get(), QFile::encodeName(fi.fileName()).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (!S_ISREG(st.st_mode) || st.st_size > 0))
          names << fi.fileName();
        QStringList cut = parts.value(fi.completeBaseName() + QLatin1Char('.') + fi.suffix());
        // _2 after _1, _10 after _9.
        std::sort(cut.begin(), cut.end(), [](const QString& a, const QString& b) {
          return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        for (const QString& name : names + cut) {
          const QString path = g.folder + QLatin1Char('/') + name;
          if (named.contains(path)) continue;
          const QString not_ = whyNotARecording(folder.fd.get(), folder.below, name, e.sinceMs, cut.contains(name));
          if (!not_.isEmpty()) {
            notNamed(path, not_);
            continue;
          }
          named.insert(path);
          m_out.left.files << path;
        }
      }
    }
  }

  // Why the file of the folder is not a recording of the recording root as
  // a pane wrote it (empty when it is one): it is to lie in a device folder
  // ("<device>/<yyyyMMdd>/" or "<device>/<yyyyMMdd>/CH_<nn>/"), be a plain
  // file named as the panes name their recordings and the parts cut from
  // them (a part that holds nothing is passed over), begun as the recorder
  // begins a file, and written since its recording began (when the journal
  // knows when that was). A name an earlier run made in the digits of its
  // system locale reads as the same number.
  QString whyNotARecording(int folder, const QStringList& below, const QString& name, qint64 sinceMs, bool isPart) {
    static const QRegularExpression recording(QStringLiteral("^Record\\d{1,3}_\\d{14}(_\\d{1,6}){0,2}\\.mp4$"));
    static const QRegularExpression day(QStringLiteral("^\\d{8}$"));
    static const QRegularExpression channel(QStringLiteral("^CH_\\d{2}$"));
    const QByteArray local = QFile::encodeName(name);
    struct stat st {};
    if (::fstatat(folder, local.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      return QStringLiteral("not a plain file");
    if (isPart && st.st_size == 0) return QStringLiteral("it holds nothing");
    if (!recording.match(os::asciiDigits(name)).hasMatch()) return QStringLiteral("not named as a recording");
    const bool deviceFolder = (below.size() == 2 || below.size() == 3) &&
                              day.match(os::asciiDigits(below[1])).hasMatch() &&
                              (below.size() == 2 || channel.match(below[2]).hasMatch());
    if (!deviceFolder) return QStringLiteral("not in a device folder of the recording root %1").arg(m_in.recordings.label);
    Identity id;
    identityOfStat(st, &id);
    if (sinceMs > 0 && id.mtimeMs + kTimeGrainMs < sinceMs) return QStringLiteral("not written since its recording began");
    constexpr qint64 kHead = 256 * 1024;
    const Fd file(::openat(folder, local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file.ok() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
      return QStringLiteral("not a plain file");
    QByteArray head(kHead, Qt::Uninitialized);
    qint64 got = 0;
    while (got < kHead) {
      const ssize_t n = ::read(file.get(), head.data() + got, static_cast<size_t>(kHead - got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += n;
    }
    head.truncate(static_cast<int>(got));
    if (!beginsAsRecorderWrites(head)) return QStringLiteral("not a file the recorder wrote");
    return QString();
  }

  const CheckInput& m_in;
  const std::atomic<bool>& m_cancel;
  const std::chrono::steady_clock::time_point m_begun;
  bool m_stopped = false;
  CheckOutcome m_out;
};

}  // namespace

QString journalPath(const QString& dataRoot) { return QDir(dataRoot).filePath(QStringLiteral("recordings.journal")); }

void noteFile(const QString& file) { change(&State::files, &State::forgottenFiles, file, true); }
void forgetFile(const QString& file) { change(&State::files, &State::forgottenFiles, file, false); }
void notePreview(const QString& picture) { change(&State::previews, &State::forgottenPreviews, picture, true); }
void forgetPreview(const QString& picture) { change(&State::previews, &State::forgottenPreviews, picture, false); }

void notePreviewWritten(const QString& picture) {
  const QString root = currentRoot();
  if (picture.isEmpty() || root.isEmpty()) return;
  State& own = states()[root];
  for (Entry& e : own.previews) {
    if (e.path != picture) continue;
    Entry now;
    now.path = picture;
    if (identityOf(picture, &now.id)) now.digest = digestOf(picture);
    // A picture that cannot be read whole now stays one the journal knows
    // nothing of: the next start leaves it.
    if (!now.known()) now = Entry{picture, Identity{}, QString(), 0};
    e = now;
    writeSoon(root);
    return;
  }
}

TestHooks& testHooks() {
  static TestHooks hooks;
  return hooks;
}

struct LeftCheck::Run {
  QString root;
  CheckInput input;
  std::function<void(const Left&)> done;
  std::atomic<bool> cancel{false};
  std::atomic<bool> running{false};
  std::thread worker;
};

LeftCheck::LeftCheck(QObject* parent) : QObject(parent) {}

LeftCheck::~LeftCheck() {
  if (!m_run) return;
  m_run->cancel = true;
  if (m_run->worker.joinable()) m_run->worker.join();
}

bool LeftCheck::running() const { return m_run && m_run->running.load(); }

void LeftCheck::start(std::function<void(const Left&)> done) {
  if (m_run) return;
  m_run = std::make_unique<Run>();
  Run& run = *m_run;
  run.done = std::move(done);
  run.root = currentRoot();
  run.running = true;
  const auto finish = [this](const CheckOutcome& out) {
    Run& r = *m_run;
    if (r.worker.joinable()) r.worker.join();
    if (!r.root.isEmpty()) {
      // The earlier process's entries go, but for those not reached.
      const State& own = states()[r.root];
      if (!out.unchecked.files.isEmpty() || !out.unchecked.previews.isEmpty() || QFile::exists(journalPath(r.root)))
        write(r.root, out.unchecked, own);
    }
    r.running = false;
    if (r.done) r.done(out.left);
  };
  // Told after the caller's turn, as a check that runs is.
  const auto soon = [this, finish](CheckOutcome out) {
    QMetaObject::invokeMethod(this, [finish, out] { finish(out); }, Qt::QueuedConnection);
  };
  if (run.root.isEmpty()) return soon(CheckOutcome{});
  State& own = states()[run.root];
  if (own.writeDue) flush(run.root);
  CheckInput& in = run.input;
  in.journal = journalPath(run.root);
  // Read now, before this process writes it again.
  if (!QFile::exists(in.journal) || !readJournal(in.journal, &in.bytes) || in.bytes.isEmpty())
    return soon(CheckOutcome{});
  in.own = ownOf(own);
  in.recordings = rootOf(recordingRoot());
  in.pictures = rootOf(pictureRoot());
  run.worker = std::thread([this, soon] {
    Run& r = *m_run;
    soon(Checker(r.input, r.cancel).run());
  });
}

}  // namespace recjournal
