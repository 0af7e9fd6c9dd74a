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

#include <algorithm>

#include "core/log_categories.h"
#include "os/data_root.h"

namespace recjournal {

namespace {

constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;

// This process's entries, by data root, and those it forgot since the
// journal was last written.
struct State {
  QStringList files, previews;
  QStringList forgottenFiles, forgottenPreviews;
  bool writeDue = false;
};

QMap<QString, State>& states() {
  static QMap<QString, State> s;
  return s;
}

QStringList pathsOf(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& e : v.toArray()) {
    if (out.size() >= kMaxEntries) break;
    const QString p = e.toString();
    if (!p.isEmpty() && QDir::isAbsolutePath(p) && !out.contains(p)) out << p;
  }
  return out;
}

QStringList without(QStringList list, const QStringList& taken) {
  for (const QString& p : taken) list.removeAll(p);
  return list;
}

QStringList joined(const QStringList& a, const QStringList& b) {
  QStringList out = a;
  for (const QString& p : b)
    if (!out.contains(p)) out << p;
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
  left.files = without(without(pathsOf(o.value(QStringLiteral("files"))), own.files), own.forgottenFiles);
  left.previews =
      without(without(pathsOf(o.value(QStringLiteral("previews"))), own.previews), own.forgottenPreviews);
  return left;
}

void write(const QString& root, const State& left, const State& own) {
  const QString path = journalPath(root);
  const QStringList files = joined(left.files, own.files);
  const QStringList previews = joined(left.previews, own.previews);
  if (files.isEmpty() && previews.isEmpty()) {
    if (QFile::exists(path) && !QFile::remove(path))
      qCWarning(lcCore, "recording journal %s could not be removed", qUtf8Printable(path));
    return;
  }
  QJsonObject o;
  o.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
  o.insert(QStringLiteral("previews"), QJsonArray::fromStringList(previews));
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

void change(QStringList State::*list, QStringList State::*forgotten, const QString& path, bool add) {
  const QString root = currentRoot();
  if (path.isEmpty() || root.isEmpty()) return;
  State& own = states()[root];
  QStringList& l = own.*list;
  if (add) {
    if (l.contains(path) || l.size() >= kMaxEntries) return;
    l << path;
    (own.*forgotten).removeAll(path);
  } else {
    // A file named to the user is forgotten, also one the process before left.
    l.removeAll(path);
    if (!(own.*forgotten).contains(path) && (own.*forgotten).size() < kMaxEntries) own.*forgotten << path;
  }
  writeSoon(root);
}

bool isPicture(const QFileInfo& fi) {
  static const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                 QStringLiteral("png")};
  return fi.isFile() && !fi.isSymLink() && kinds.contains(fi.suffix().toLower());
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

}  // namespace

QString journalPath(const QString& dataRoot) { return QDir(dataRoot).filePath(QStringLiteral("recordings.journal")); }

void noteFile(const QString& file) { change(&State::files, &State::forgottenFiles, file, true); }
void forgetFile(const QString& file) { change(&State::files, &State::forgottenFiles, file, false); }
void notePreview(const QString& picture) { change(&State::previews, &State::forgottenPreviews, picture, true); }
void forgetPreview(const QString& picture) { change(&State::previews, &State::forgottenPreviews, picture, false); }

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
  for (const QString& p : earlier.previews) {
    // Only a picture the journal named: the recording's preview.
    if (isPicture(QFileInfo(p)) && QFile::remove(p)) ++left.previewsRemoved;
  }
  for (const QString& f : earlier.files)
    for (const QString& kept : filesOfRecording(f))
      if (!left.files.contains(kept)) left.files << kept;
  write(root, State{}, own);
  return left;
}

}  // namespace recjournal
