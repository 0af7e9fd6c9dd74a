#include "core/recording_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>

#include <sys/stat.h>

#include <algorithm>

#include "core/core_config.h"
#include "core/globals.h"
#include "core/log_categories.h"
#include "os/data_root.h"

namespace recjournal {

namespace {

constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;
// A picture bigger than this gets no digest, and so is never removed.
constexpr qint64 kMaxDigestBytes = 64 * 1024 * 1024;
// A file's time may lag the clock by the file system's grain.
constexpr qint64 kTimeGrainMs = 2000;

// What a file is on its drive, as lstat says: a plain file only.
struct Identity {
  qint64 size = -1;
  QString mtimeNs, dev, ino;  // 64-bit values as decimal text (a JSON number holds 53 bits)
  qint64 mtimeMs = 0;
};

bool identityOf(const QString& path, Identity* out) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out->size = static_cast<qint64>(st.st_size);
  const qint64 ns = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  out->mtimeNs = QString::number(ns);
  out->mtimeMs = ns / 1000000;
  out->dev = QString::number(static_cast<quint64>(st.st_dev));
  out->ino = QString::number(static_cast<quint64>(st.st_ino));
  return true;
}

// The SHA-256 of the file's bytes, hex; empty when it cannot be read whole
// or is bigger than kMaxDigestBytes.
QString digestOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxDigestBytes) return QString();
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!h.addData(&f) || !f.atEnd()) return QString();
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
// journal was last written.
struct State {
  QList<Entry> files, previews;
  QStringList forgottenFiles, forgottenPreviews;
  bool writeDue = false;
};

QMap<QString, State>& states() {
  static QMap<QString, State> s;
  return s;
}

QList<Entry> entriesOf(const QJsonValue& v) {
  QList<Entry> out;
  for (const QJsonValue& e : v.toArray()) {
    if (out.size() >= kMaxEntries) break;
    Entry entry = entryOf(e);
    if (!entry.path.isEmpty() && QDir::isAbsolutePath(entry.path) && !hasPath(out, entry.path))
      out << std::move(entry);
  }
  return out;
}

QList<Entry> without(QList<Entry> list, const QList<Entry>& taken) {
  for (const Entry& e : taken) removePath(&list, e.path);
  return list;
}

QList<Entry> without(QList<Entry> list, const QStringList& taken) {
  for (const QString& p : taken) removePath(&list, p);
  return list;
}

QList<Entry> joined(const QList<Entry>& a, const QList<Entry>& b) {
  QList<Entry> out = a;
  for (const Entry& e : b)
    if (!hasPath(out, e.path)) out << e;
  return out;
}

QJsonArray toJson(const QList<Entry>& list) {
  QJsonArray out;
  for (const Entry& e : list) out.append(e.toJson());
  return out;
}

// What the journal holds besides this process's entries: what an earlier
// process left (only this process writes it while it runs).
State leftIn(const QString& root, const State& own) {
  State left;
  QFile f(journalPath(root));
  if (!f.exists()) return left;
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxJournalBytes) {
    qCWarning(lcCore, "recording journal %s could not be read", qUtf8Printable(f.fileName()));
    return left;
  }
  const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
  left.files = without(without(entriesOf(o.value(QStringLiteral("files"))), own.files), own.forgottenFiles);
  left.previews =
      without(without(entriesOf(o.value(QStringLiteral("previews"))), own.previews), own.forgottenPreviews);
  return left;
}

void write(const QString& root, const State& left, const State& own) {
  const QString path = journalPath(root);
  const QList<Entry> files = joined(left.files, own.files);
  const QList<Entry> previews = joined(left.previews, own.previews);
  if (files.isEmpty() && previews.isEmpty()) {
    if (QFile::exists(path) && !QFile::remove(path))
      qCWarning(lcCore, "recording journal %s could not be removed", qUtf8Printable(path));
    return;
  }
  QJsonObject o;
  o.insert(QStringLiteral("files"), toJson(files));
  o.insert(QStringLiteral("previews"), toJson(previews));
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) < 0 ||
      !out.commit())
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
    if (hasPath(l, path) || l.size() >= kMaxEntries) return;
    Entry e;
    e.path = path;
    // A recording's file is written from now on.
    if (list == &State::files) e.sinceMs = QDateTime::currentMSecsSinceEpoch();
    l << e;
    (own.*forgotten).removeAll(path);
  } else {
    // A file named to the user is forgotten, also one the process before left.
    removePath(&l, path);
    if (!(own.*forgotten).contains(path) && (own.*forgotten).size() < kMaxEntries) own.*forgotten << path;
  }
  writeSoon(root);
}

bool isPicture(const QFileInfo& fi) {
  static const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                 QStringLiteral("png")};
  return fi.isFile() && !fi.isSymLink() && kinds.contains(fi.suffix().toLower());
}

// Whether the file at the preview's name is the picture that was written as
// it: the same size, time, device and inode, and the same bytes.
bool isThePreviewWritten(const Entry& e) {
  Identity now;
  if (!e.known() || !identityOf(e.path, &now)) return false;
  if (now.size != e.id.size || now.mtimeNs != e.id.mtimeNs || now.dev != e.id.dev || now.ino != e.id.ino) return false;
  return digestOf(e.path) == e.digest;
}

// The file and the parts the recording layer cut from it ("<stem>_<n>.mp4"
// beside it), those that are there.
QStringList filesOfRecording(const QString& file) {
  const QFileInfo fi(file);
  QStringList out;
  // An empty file holds no picture: nothing to name.
  if (fi.isFile() && fi.size() > 0) out << fi.absoluteFilePath();
  const QDir dir = fi.dir();
  if (!dir.exists()) return out;
  const QRegularExpression part(QStringLiteral("^%1_\\d+\\.%2$")
                                    .arg(QRegularExpression::escape(fi.completeBaseName()),
                                         QRegularExpression::escape(fi.suffix())));
  QStringList parts;
  for (const QString& name : dir.entryList({fi.completeBaseName() + QStringLiteral("_*")}, QDir::Files))
    if (part.match(name).hasMatch() && QFileInfo(dir.absoluteFilePath(name)).size() > 0)
      parts << dir.absoluteFilePath(name);
  // _2 after _1, _10 after _9.
  std::sort(parts.begin(), parts.end(), [](const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return out + parts;
}

// The root the panes write their recordings under: the configured video
// folder, else the program's own.
QString recordingRoot() {
  QString base = coreConfig()->videoPath();
  if (base.isEmpty()) base = g_appDirPath + QStringLiteral("/Video");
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

// Whether the file begins as the recorder begins every file: a fragmented
// MP4, an "ftyp" box and then a "moov" that announces fragments ("mvex").
// A picture, a text or an MP4 of another program does not.
bool beginsAsRecorderWrites(const QString& path) {
  constexpr qint64 kHead = 256 * 1024;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(kHead);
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

// Why file is not a recording of the recording root as a pane wrote it
// (empty when it is one): it is to lie in a device folder of the root
// ("<device>/<yyyyMMdd>/" or "<device>/<yyyyMMdd>/CH_<nn>/"), no link on the
// way, named as the panes name their recordings and the parts cut from
// them, begun as the recorder begins a file, and written since its
// recording began (when the journal knows when that was).
QString whyNotARecording(const QString& file, const QString& root, qint64 sinceMs) {
  static const QRegularExpression name(QStringLiteral("^Record\\d{1,3}_\\d{14}(_\\d{1,6}){0,2}\\.mp4$"));
  static const QRegularExpression day(QStringLiteral("^\\d{8}$"));
  static const QRegularExpression channel(QStringLiteral("^CH_\\d{2}$"));
  const QFileInfo fi(file);
  Identity id;
  if (!identityOf(file, &id)) return QStringLiteral("not a plain file");
  if (!name.match(fi.fileName()).hasMatch()) return QStringLiteral("not named as a recording");
  const QString rootNow = QFileInfo(root).canonicalFilePath();
  const QString folderNow = QFileInfo(fi.absolutePath()).canonicalFilePath();
  if (rootNow.isEmpty() || folderNow.isEmpty() || !folderNow.startsWith(rootNow + QLatin1Char('/')))
    return QStringLiteral("not under the recording root %1").arg(root);
  const QStringList below = folderNow.mid(rootNow.size() + 1).split(QLatin1Char('/'));
  const bool deviceFolder = (below.size() == 2 || below.size() == 3) && day.match(below[1]).hasMatch() &&
                            (below.size() == 2 || channel.match(below[2]).hasMatch());
  if (!deviceFolder) return QStringLiteral("not in a device folder of the recording root %1").arg(root);
  if (sinceMs > 0 && id.mtimeMs + kTimeGrainMs < sinceMs) return QStringLiteral("not written since its recording began");
  if (!beginsAsRecorderWrites(file)) return QStringLiteral("not a file the recorder wrote");
  return QString();
}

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

Left takeLeft() {
  Left left;
  const QString root = currentRoot();
  if (root.isEmpty()) return left;
  if (states()[root].writeDue) flush(root);
  const State& own = states()[root];
  const State earlier = leftIn(root, own);
  if (earlier.files.isEmpty() && earlier.previews.isEmpty()) {
    // One that names nothing that can be read goes as well.
    if (QFile::exists(journalPath(root))) write(root, State{}, own);
    return left;
  }
  for (const Entry& e : earlier.previews) {
    const QFileInfo fi(e.path);
    if (!fi.exists() && !fi.isSymLink()) continue;
    // Only the very picture written as the recording's preview.
    if (isPicture(fi) && isThePreviewWritten(e)) {
      if (QFile::remove(e.path)) {
        ++left.previewsRemoved;
      } else {
        qCWarning(lcCore, "preview %s of a recording of the last run could not be removed", qUtf8Printable(e.path));
      }
      continue;
    }
    ++left.previewsLeft;
    qCInfo(lcCore, "%s, named a preview by the recording journal, is left: %s", qUtf8Printable(e.path),
           e.known() ? "it is not the picture written as that preview" : "the journal does not know the picture written");
  }
  const QString recordings = recordingRoot();
  for (const Entry& e : earlier.files) {
    for (const QString& kept : filesOfRecording(e.path)) {
      if (left.files.contains(kept)) continue;
      const QString why = whyNotARecording(kept, recordings, e.sinceMs);
      if (why.isEmpty())
        left.files << kept;
      else
        qCInfo(lcCore, "%s, named a recording by the recording journal, is not named: %s", qUtf8Printable(kept),
               qUtf8Printable(why));
    }
  }
  write(root, State{}, own);
  return left;
}

}  // namespace recjournal
