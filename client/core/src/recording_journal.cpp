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
#include "os/own_files.h"
#include "os/data_root.h"
#include "os/time_text.h"

namespace ownfiles = os::ownfiles;

namespace recjournal {

namespace {

using ownfiles::Fd;
using ownfiles::sameFile;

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

// The SHA-256 of the bytes read from fd, hex; empty when they cannot be read
// whole, are more than kMaxDigestBytes, or the reading is called off.
QString digestOfFd(int fd, const std::atomic<bool>* cancel) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  static constexpr int kChunk = 64 * 1024;
  QByteArray chunk(kChunk, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    if (cancel && cancel->load()) return QString();
    const ssize_t n = ::pread(fd, chunk.data(), kChunk, total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return QString();
    if (n == 0) break;
    total += n;
    if (total > kMaxDigestBytes) return QString();
    h.addData(chunk.constData(), static_cast<int>(n));
  }
  return QString::fromLatin1(h.result().toHex());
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
  // A journal of an earlier run that could not be read, as it is kept now:
  // for the start to tell.
  QString unreadableAside;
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

const QString kJournalName = QStringLiteral("recordings.journal");

// The data root's folder, for one act on the journal.
Fd journalFolder(const QString& root) {
  int error = 0;
  Fd dir = ownfiles::openFolder(root, &error);
  if (!dir.ok())
    qCWarning(lcCore, "recording journal: the data root %s cannot be opened: %s", qUtf8Printable(root),
              qUtf8Printable(ownfiles::errorText(error)));
  return dir;
}

// What is at the journal's name and is no journal this program can read is
// set aside under a name that says what it is ("recordings.unreadable.journal",
// "recordings.fifo.journal", numbered when taken), never removed nor written
// over. The path it got; empty when it could not be moved (logged).
QString setAside(int dir, const QString& root, const QString& what, const QString& why) {
  QString error;
  const QString name = ownfiles::moveToFreeName(dir, kJournalName, dir,
                                                    QStringLiteral("recordings.%1.journal").arg(what), &error);
  const QString path = journalPath(root);
  if (name.isEmpty()) {
    qCWarning(lcCore, "recording journal %s cannot be read (%s) and cannot be set aside: %s", qUtf8Printable(path),
              qUtf8Printable(why), qUtf8Printable(error));
    return QString();
  }
  const QString aside = QDir(root).filePath(name);
  qCWarning(lcCore, "recording journal %s cannot be read: %s; it is kept as %s", qUtf8Printable(path),
            qUtf8Printable(why), qUtf8Printable(aside));
  return aside;
}

// Why a journal's bytes are not a journal (empty when they are one); what
// they hold then, besides this process's own entries, in left.
QString parsed(const QByteArray& bytes, const Own& own, State* left) {
  *left = State();
  // A journal that holds nothing (no byte, or blanks only) names nothing
  // the earlier run recorded: it ended cleanly as far as the journal knows.
  if (bytes.trimmed().isEmpty()) return QString();
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError)
    return QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
  if (!doc.isObject()) return QStringLiteral("it holds no object");
  const QJsonObject o = doc.object();
  for (const QString& key : {QStringLiteral("files"), QStringLiteral("previews")})
    if (o.contains(key) && !o.value(key).isArray()) return QStringLiteral("its %1 are no list").arg(key);
  left->files = without(entriesOf(o.value(QStringLiteral("files"))), own.files);
  left->previews = without(entriesOf(o.value(QStringLiteral("previews"))), own.previews);
  return QString();
}

// The journal as it stands at its name: read only when it is a plain file,
// without following a link and without waiting. Whatever else is at its
// name, and a file that cannot be read whole within the bound, is set aside
// (an unreadable journal's new name kept for the start to tell) and reads
// as nothing. there: something was at the name; st: the file read.
struct JournalBytes {
  QByteArray bytes;
  struct stat st {};
  bool there = false;
  bool read = false;
};

JournalBytes readJournal(const QString& root) {
  JournalBytes j;
  const Fd dir = journalFolder(root);
  if (!dir.ok()) return j;
  ownfiles::Plain p = ownfiles::openPlainIn(dir.get(), kJournalName);
  if (p.absent) return j;
  j.there = true;
  QString why;
  if (!p.fd.ok()) {
    // Not a file: a link, a FIFO, a folder, a device. Or a file that cannot be opened.
    if (!S_ISREG(p.st.st_mode)) {
      setAside(dir.get(), root, ownfiles::kindOf(p.st.st_mode), p.why);
      return j;
    }
    why = p.why;
  } else {
    int error = 0;
    switch (ownfiles::readUpTo(p.fd.get(), kMaxJournalBytes, &j.bytes, &error)) {
      case ownfiles::Read::Whole:
        j.st = p.st;
        j.read = true;
        return j;
      case ownfiles::Read::TooBig:
        why = QStringLiteral("it holds more than a journal is written with (%1 bytes)").arg(kMaxJournalBytes);
        break;
      case ownfiles::Read::Failed:
        why = ownfiles::errorText(error);
        break;
    }
  }
  p.fd.reset();
  const QString aside = setAside(dir.get(), root, QStringLiteral("unreadable"), why);
  if (!aside.isEmpty()) states()[root].unreadableAside = aside;
  return j;
}

// The journal read (read) whose bytes are no journal, set aside while it
// still stands at its name (what replaced it meanwhile set it aside then).
void setAsideUnreadable(const QString& root, const struct stat& read, const QString& why) {
  const Fd dir = journalFolder(root);
  struct stat now {};
  if (!dir.ok() || !ownfiles::statIn(dir.get(), kJournalName, &now) || !sameFile(now, read)) return;
  const QString aside = setAside(dir.get(), root, QStringLiteral("unreadable"), why);
  if (!aside.isEmpty()) states()[root].unreadableAside = aside;
}

// What the journal of the root holds besides this process's entries: what
// an earlier process left (only this process writes it while it runs).
// One that cannot be read is set aside and holds nothing.
State leftIn(const QString& root, const State& own) {
  const JournalBytes j = readJournal(root);
  State left;
  if (!j.read) return left;
  const QString why = parsed(j.bytes, ownOf(own), &left);
  if (why.isEmpty()) return left;
  setAsideUnreadable(root, j.st, why);
  return State{};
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

// Writes the journal: a new file of the data root, renamed over its name
// (what is at the name, a link among them, is replaced, never written
// through); none when nothing is left in it.
void write(const QString& root, const State& left, const State& own) {
  const QString path = journalPath(root);
  QList<Entry> files = joined(left.files, own.files);
  QList<Entry> previews = joined(left.previews, own.previews);
  const Fd dir = journalFolder(root);
  if (!dir.ok()) return;
  if (files.isEmpty() && previews.isEmpty()) {
    struct stat st {};
    if (!ownfiles::statIn(dir.get(), kJournalName, &st)) return;
    // Its own file, or a link put at its name (the link goes, not what it
    // leads to); anything else is set aside.
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
      if (!ownfiles::removeIn(dir.get(), kJournalName))
        qCWarning(lcCore, "recording journal %s could not be removed: %s", qUtf8Printable(path), std::strerror(errno));
    } else {
      setAside(dir.get(), root, ownfiles::kindOf(st.st_mode), QStringLiteral("it is no file"));
    }
    return;
  }
  QByteArray text;
  bound(&files, &previews, &text);
  QString why;
  if (!ownfiles::replaceWith(dir.get(), kJournalName, text, &why))
    qCWarning(lcCore, "recording journal %s could not be written: %s", qUtf8Printable(path), qUtf8Printable(why));
}

// Whether anything is at the journal's name.
bool journalThere(const QString& root) {
  const Fd dir = journalFolder(root);
  struct stat st {};
  return dir.ok() && ownfiles::statIn(dir.get(), kJournalName, &st);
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

// A root the start acts below: opened once by its path as configured (a
// link there, as the user set it up, is followed then), and every folder
// below it reached from that one descriptor, never by its path again.
struct Root {
  QString configured;  // cleaned
  QString resolved;    // the folder opened, as the kernel names it; empty when it is not opened
  QString label;       // as configured, for the log
  Fd fd;
  int error = 0;  // why it is not opened
};

Root rootOf(const QString& configured) {
  Root r;
  r.label = configured;
  r.configured = QDir::cleanPath(configured);
  r.fd = ownfiles::openFolder(configured, &r.error);
  if (r.fd.ok()) r.resolved = QDir::cleanPath(ownfiles::pathOf(r.fd.get()));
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

// The folder below the root, opened from the root's descriptor one folder
// at a time, none of them followed if it is a link nor entered if it is
// another mount. Why not, when it cannot be (gone: it is not there: a drive
// not mounted yet, a folder removed).
Fd openBelow(const Root& root, const QStringList& below, QString* why, bool* gone = nullptr) {
  if (gone) *gone = false;
  if (!root.fd.ok()) {
    if (root.error == ENOENT) {
      *why = QStringLiteral("the folder %1 is not there").arg(root.label);
      if (gone) *gone = true;
    } else {
      *why = QStringLiteral("the folder %1 cannot be opened: %2").arg(root.label, ownfiles::errorText(root.error));
    }
    return Fd();
  }
  int at = root.fd.get();
  Fd folder;
  for (const QString& name : below) {
    int error = 0;
    Fd next = ownfiles::openFolderIn(at, name, &error);
    if (!next.ok()) {
      struct stat st {};
      if (ownfiles::statIn(at, name, &st) && S_ISLNK(st.st_mode))
        *why = QStringLiteral("its folder %1 is a link").arg(name);
      else if (error == EXDEV)
        *why = QStringLiteral("its folder %1 is another mount").arg(name);
      else if (error == ENOENT)
        *why = QStringLiteral("its folder %1 is not there").arg(name);
      else
        *why = QStringLiteral("its folder %1 cannot be opened: %2").arg(name, ownfiles::errorText(error));
      if (gone) *gone = error == ENOENT;
      return Fd();
    }
    folder = std::move(next);
    at = folder.get();
  }
  if (below.isEmpty()) folder = Fd(::fcntl(root.fd.get(), F_DUPFD_CLOEXEC, 0));
  return folder;
}

// Whether the folder opened as fd is still the one at its place below the
// root, and the root still the folder at its path.
bool stillInPlace(const Root& root, const QStringList& below, int fd) {
  int error = 0;
  const Fd rootNow = ownfiles::openFolder(root.configured, &error);
  struct stat a {}, b {};
  if (!rootNow.ok() || ::fstat(root.fd.get(), &a) != 0 || ::fstat(rootNow.get(), &b) != 0 || !sameFile(a, b))
    return false;
  QString why;
  const Fd now = openBelow(root, below, &why);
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
  QString dataRoot;
  QByteArray bytes;  // the journal as read
  Own own;
  QString recordingRoot, pictureRoot;
};

struct CheckOutcome {
  Left left;
  State unchecked;     // what the check did not reach: kept for the next start
  QString unreadable;  // why the journal's bytes are no journal
};

// The folders of the data root a preview is removed in: taken from the
// user's folder into one of the program's own, proved there to be the
// preview, and removed there; a file that is not the preview is put back,
// or, where its name was taken meanwhile, kept.
constexpr char kRemovingFolder[] = "previews-removing";
constexpr char kKeptFolder[] = "previews-kept";

class Checker {
 public:
  Checker(const CheckInput& in, const std::atomic<bool>& cancel)
      : m_in(in), m_cancel(cancel), m_begun(std::chrono::steady_clock::now()) {}

  CheckOutcome run() {
    // Each root opened once, before anything else: what is put over one
    // later is not followed.
    m_recordings = rootOf(m_in.recordingRoot);
    m_pictures = rootOf(m_in.pictureRoot);
    int error = 0;
    m_data = ownfiles::openFolder(m_in.dataRoot, &error);
    if (TestHooks& hooks = testHooks(); hooks.checkBegins) hooks.checkBegins();
    State earlier;
    m_out.unreadable = parsed(m_in.bytes, m_in.own, &earlier);
    if (!m_out.unreadable.isEmpty()) return std::move(m_out);
    keepWhatARunBeforeLeftBeingRemoved();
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

  // The entry of a folder not there now (a drive not mounted yet) stays in
  // the journal: the next start looks again.
  void keepForTheNextStart(QList<Entry> State::*list, const Entry& e, const QString& why) {
    (m_out.unchecked.*list) << e;
    if (++m_keptForLater <= 3 || m_keptForLater % 1000 == 0)
      qCInfo(lcCore, "%s, named by the recording journal, is kept for the next start: %s", qUtf8Printable(e.path),
             qUtf8Printable(why));
  }

  bool removingFolder(QString* why) {
    if (m_removing.ok()) return true;
    if (!m_data.ok()) {
      *why = QStringLiteral("the data root %1 cannot be opened").arg(m_in.dataRoot);
      return false;
    }
    m_removing = ownfiles::ownFolderIn(m_data.get(), QString::fromLatin1(kRemovingFolder), why);
    return m_removing.ok();
  }

  // Where a file that is not a preview is kept when its name was taken
  // while it was checked: the folder the notice names.
  QString keep(int from, const QString& name, const QString& as) {
    QString why;
    Fd kept = m_data.ok() ? ownfiles::ownFolderIn(m_data.get(), QString::fromLatin1(kKeptFolder), &why) : Fd();
    const QString keptName = kept.ok() ? ownfiles::moveToFreeName(from, name, kept.get(), as, &why) : QString();
    const QString folder = QDir(m_in.dataRoot).filePath(QString::fromLatin1(keptName.isEmpty() ? kRemovingFolder : kKeptFolder));
    const QString path = QDir(folder).filePath(keptName.isEmpty() ? name : keptName);
    if (keptName.isEmpty())
      qCWarning(lcCore, "%s could not be moved to %s (%s); it stays as %s", qUtf8Printable(as), kKeptFolder,
                qUtf8Printable(why), qUtf8Printable(path));
    m_out.left.kept << path;
    m_out.left.keptFolder = folder;
    return path;
  }

  // A check cut off between taking a file from its name and removing or
  // putting it back (the program killed there) leaves it in the program's
  // folder: it is kept and told, not removed.
  void keepWhatARunBeforeLeftBeingRemoved() {
    if (!m_data.ok()) return;
    int error = 0;
    Fd removing = ownfiles::openFolderIn(m_data.get(), QString::fromLatin1(kRemovingFolder), &error);
    if (!removing.ok()) return;
    QStringList names;
    ownfiles::listNames(removing.get(), [&](const char* name) {
      names << QFile::decodeName(name);
      return names.size() < kMaxEntries;
    });
    for (const QString& name : names) {
      // "<pid>-<n>-<its name>": kept under its name.
      const QString as = name.section(QLatin1Char('-'), 2);
      const QString kept = keep(removing.get(), name, as.isEmpty() ? name : as);
      qCWarning(lcCore, "%s/%s/%s was left there by a check that was cut off: kept as %s", qUtf8Printable(m_in.dataRoot),
                kRemovingFolder, qUtf8Printable(name), qUtf8Printable(kept));
    }
  }

  void checkPreviews(const QList<Entry>& previews) {
    for (const Group& g : byFolder(previews)) {
      OpenFolder folder = openFolder(m_pictures, g.folder, QStringLiteral("it is not under the picture folder %1"));
      for (int i : g.entries) {
        const Entry& e = previews[i];
        if (stopped()) {
          m_out.unchecked.previews << e;
          continue;
        }
        if (!folder.fd.ok()) {
          if (folder.gone)
            keepForTheNextStart(&State::previews, e, folder.why);
          else
            leavePreview(e, folder.why);
          continue;
        }
        checkPreview(e, folder.fd.get(), folder.below);
      }
    }
  }

  // The very picture written as the preview, by all the journal knows of it,
  // checked and read through its folder; then taken from there into the
  // program's own folder, proved there once more, and removed there.
  void checkPreview(const Entry& e, int folder, const QStringList& below) {
    const QString name = QFileInfo(e.path).fileName();
    static const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                   QStringLiteral("png")};
    if (!kinds.contains(QFileInfo(name).suffix().toLower())) return leavePreview(e, QStringLiteral("it is not a picture"));
    ownfiles::Plain file = ownfiles::openPlainIn(folder, name);
    if (file.absent) return;
    if (!file.fd.ok()) return leavePreview(e, file.why);
    if (!e.known()) return leavePreview(e, QStringLiteral("the journal does not know the picture written"));
    const QString notIt = whyNotThePreview(e, file.fd.get(), file.st);
    if (notIt.isEmpty() && m_cancel.load()) {
      m_out.unchecked.previews << e;
      return;
    }
    if (!notIt.isEmpty()) return leavePreview(e, notIt);
    TestHooks& hooks = testHooks();
    if (hooks.beforeRemoval) hooks.beforeRemoval(e.path);
    if (!stillInPlace(m_pictures, below, folder))
      return leavePreview(e, QStringLiteral("its folder was moved while it was checked"));
    QString why;
    if (!removingFolder(&why)) return leavePreview(e, why);
    // Taken from the user's folder whatever is at the name at this instant:
    // what is proved below is the file taken, where nobody else moves it.
    const QString taken = QStringLiteral("%1-%2-%3").arg(::getpid()).arg(++m_taken).arg(name);
    if (hooks.beforeTaking) hooks.beforeTaking(e.path);
    if (!ownfiles::moveNoReplace(folder, name, m_removing.get(), taken)) {
      const int error = errno;
      if (error == ENOENT) return leavePreview(e, QStringLiteral("it was moved while it was checked"));
      if (error == EXDEV)
        return leavePreview(e, QStringLiteral("it is not on the drive of the data root %1, where previews are removed")
                                   .arg(m_in.dataRoot));
      return leavePreview(e, QStringLiteral("it cannot be moved: %1").arg(ownfiles::errorText(error)));
    }
    if (hooks.taken) hooks.taken(e.path);
    ownfiles::Plain held = ownfiles::openPlainIn(m_removing.get(), taken);
    QString notItNow = !held.fd.ok()                             ? held.why
                       : !sameFile(held.st, file.st)             ? QStringLiteral("another file was put at its name")
                                                                 : whyNotThePreview(e, held.fd.get(), held.st);
    held.fd.reset();
    if (notItNow.isEmpty() && m_cancel.load()) {
      // Cut short: back under its name, and looked at again next time.
      if (!ownfiles::moveNoReplace(m_removing.get(), taken, folder, name)) keep(m_removing.get(), taken, name);
      m_out.unchecked.previews << e;
      return;
    }
    if (notItNow.isEmpty()) {
      if (ownfiles::removeIn(m_removing.get(), taken)) {
        ++m_out.left.previewsRemoved;
        return;
      }
      notItNow = QStringLiteral("it could not be removed: %1").arg(ownfiles::errorText(errno));
    }
    putBack(e, folder, name, taken, notItNow);
  }

  // Why the open file is not the picture written as the preview (empty when
  // it is): its size, time, drive and inode as the journal keeps them, no
  // other name of it anywhere (a hard link is someone's name), and its
  // digest. Empty too when the reading was called off (m_cancel).
  QString whyNotThePreview(const Entry& e, int fd, const struct stat& st) {
    const QString notIt = QStringLiteral("it is not the picture written as that preview");
    Identity now;
    if (!identityOfStat(st, &now) || now.size != e.id.size || now.mtimeNs != e.id.mtimeNs || now.dev != e.id.dev ||
        now.ino != e.id.ino)
      return notIt;
    if (st.st_nlink != 1) return QStringLiteral("it has other names (%1)").arg(static_cast<qulonglong>(st.st_nlink));
    const QString digest = digestOfFd(fd, &m_cancel);
    if (digest.isEmpty() && m_cancel.load()) return QString();
    return digest == e.digest ? QString() : notIt;
  }

  // A file taken from a preview's name that is not the preview goes back
  // under that name; where the name was taken meanwhile, it is kept in the
  // program's folder the notice names. Never removed.
  void putBack(const Entry& e, int folder, const QString& name, const QString& taken, const QString& why) {
    if (ownfiles::moveNoReplace(m_removing.get(), taken, folder, name))
      return leavePreview(e, why + QStringLiteral("; it is put back"));
    const int error = errno;
    const QString kept = keep(m_removing.get(), taken, name);
    leavePreview(e, QStringLiteral("%1; it could not be put back (%2): it is kept as %3")
                        .arg(why, error == EEXIST ? QStringLiteral("its name was taken meanwhile") : ownfiles::errorText(error), kept));
  }

  void notNamed(const QString& path, const QString& why) {
    qCInfo(lcCore, "%s, named a recording by the recording journal, is not named: %s", qUtf8Printable(path),
           qUtf8Printable(why));
  }

  // A folder's names, listed once: the parts the recording layer cut
  // ("<stem>_<n>.<suffix>"), by "<stem>.<suffix>".
  bool partsIn(int folder, const QString& named, QHash<QString, QStringList>* parts) {
    if (TestHooks& hooks = testHooks(); hooks.folderListed) hooks.folderListed(named);
    static const QRegularExpression part(QStringLiteral("^(.+)_\\d+\\.([^.]+)$"));
    int n = 0;
    return ownfiles::listNames(folder, [&](const char* local) {
      if (++n % 1024 == 0 && stopped()) return false;
      const QString name = QFile::decodeName(local);
      const QRegularExpressionMatch m = part.match(name);
      if (m.hasMatch()) (*parts)[m.captured(1) + QLatin1Char('.') + m.captured(2)] << name;
      return true;
    });
  }

  void checkFiles(const QList<Entry>& files) {
    QSet<QString> named;
    for (const Group& g : byFolder(files)) {
      OpenFolder folder = openFolder(m_recordings, g.folder, QStringLiteral("not under the recording root %1"));
      QHash<QString, QStringList> parts;
      if (folder.fd.ok() && !partsIn(folder.fd.get(), g.folder, &parts)) {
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
          if (folder.gone)
            keepForTheNextStart(&State::files, e, folder.why);
          else
            notNamed(e.path, folder.why);
          continue;
        }
        const QFileInfo fi(e.path);
        QStringList names;
        struct stat st {};
        // An empty file holds no picture: nothing to name.
        if (ownfiles::statIn(folder.fd.get(), fi.fileName(), &st) &&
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
    const ownfiles::Plain file = ownfiles::openPlainIn(folder, name);
    if (!file.fd.ok()) return QStringLiteral("not a plain file");
    const struct stat& st = file.st;
    if (isPart && st.st_size == 0) return QStringLiteral("it holds nothing");
    if (!recording.match(os::asciiDigits(name)).hasMatch()) return QStringLiteral("not named as a recording");
    const bool deviceFolder = (below.size() == 2 || below.size() == 3) &&
                              day.match(os::asciiDigits(below[1])).hasMatch() &&
                              (below.size() == 2 || channel.match(below[2]).hasMatch());
    if (!deviceFolder) return QStringLiteral("not in a device folder of the recording root %1").arg(m_recordings.label);
    Identity id;
    identityOfStat(st, &id);
    if (sinceMs > 0 && id.mtimeMs + kTimeGrainMs < sinceMs) return QStringLiteral("not written since its recording began");
    constexpr qint64 kHead = 256 * 1024;
    QByteArray head;
    int error = 0;
    if (ownfiles::readUpTo(file.fd.get(), kHead, &head, &error, true) == ownfiles::Read::Failed)
      return QStringLiteral("it cannot be read: %1").arg(ownfiles::errorText(error));
    if (!beginsAsRecorderWrites(head)) return QStringLiteral("not a file the recorder wrote");
    return QString();
  }

  const CheckInput& m_in;
  Root m_recordings, m_pictures;
  Fd m_data, m_removing;
  int m_taken = 0, m_keptForLater = 0;
  const std::atomic<bool>& m_cancel;
  const std::chrono::steady_clock::time_point m_begun;
  bool m_stopped = false;
  CheckOutcome m_out;
};

}  // namespace

QString journalPath(const QString& dataRoot) { return QDir(dataRoot).filePath(kJournalName); }

void noteFile(const QString& file) { change(&State::files, &State::forgottenFiles, file, true); }
void forgetFile(const QString& file) { change(&State::files, &State::forgottenFiles, file, false); }
void notePreview(const QString& picture) { change(&State::previews, &State::forgottenPreviews, picture, true); }
void forgetPreview(const QString& picture) { change(&State::previews, &State::forgottenPreviews, picture, false); }

void notePreviewWritten(const QString& picture, quint64 dev, quint64 ino) {
  const QString root = currentRoot();
  if (picture.isEmpty() || root.isEmpty()) return;
  State& own = states()[root];
  for (Entry& e : own.previews) {
    if (e.path != picture) continue;
    Entry now;
    now.path = picture;
    // What the picture is and its digest, both of the one file opened.
    const ownfiles::Plain file = ownfiles::openPlain(picture);
    const bool written = ino == 0 || (file.fd.ok() && static_cast<quint64>(file.st.st_dev) == dev &&
                                      static_cast<quint64>(file.st.st_ino) == ino);
    if (written && file.fd.ok() && identityOfStat(file.st, &now.id)) now.digest = digestOfFd(file.fd.get(), nullptr);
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
  struct stat read {};  // the journal read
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
  const auto finish = [this](CheckOutcome out) {
    Run& r = *m_run;
    if (r.worker.joinable()) r.worker.join();
    if (!r.root.isEmpty()) {
      State& own = states()[r.root];
      // A journal whose bytes are no journal is set aside before anything
      // is written at its name.
      if (!out.unreadable.isEmpty()) setAsideUnreadable(r.root, r.read, out.unreadable);
      // The earlier process's entries go, but for those not reached.
      if (!out.unchecked.files.isEmpty() || !out.unchecked.previews.isEmpty() || journalThere(r.root))
        write(r.root, out.unchecked, own);
      // A journal that could not be read names nothing: the user is told
      // where that run's recordings are.
      if (!own.unreadableAside.isEmpty()) {
        out.left.unreadableJournal = own.unreadableAside;
        out.left.recordingFolder = recordingRoot();
        own.unreadableAside.clear();
      }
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
  in.dataRoot = run.root;
  // Read now, before this process writes it again: never waiting (a FIFO
  // at its name is set aside, as anything else that is no journal). Its
  // bytes are taken apart on the check's worker.
  JournalBytes journal = readJournal(run.root);
  if (!journal.read) return soon(CheckOutcome{});
  run.read = journal.st;
  in.bytes = std::move(journal.bytes);
  in.own = ownOf(own);
  in.recordingRoot = recordingRoot();
  in.pictureRoot = pictureRoot();
  run.worker = std::thread([this, soon] {
    Run& r = *m_run;
    soon(Checker(r.input, r.cancel).run());
  });
}

}  // namespace recjournal
