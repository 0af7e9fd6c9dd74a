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

#include <algorithm>

#include "core/log_categories.h"
#include "os/data_root.h"

namespace recjournal {

namespace {

constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;

struct State {
  bool loaded = false;
  QStringList leftFiles, leftPreviews;  // of the process before
  QStringList files, previews;          // of this process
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

// The state of the current data root (null without one), read from its
// journal the first time: what is there was left by the process before.
State* current(QString* rootOut = nullptr) {
  const QString root = QString::fromStdString(os::dataRoot());
  if (root.isEmpty()) return nullptr;
  State& s = states()[root];
  if (rootOut) *rootOut = root;
  if (s.loaded) return &s;
  s.loaded = true;
  QFile f(journalPath(root));
  if (!f.exists()) return &s;
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxJournalBytes) {
    qCWarning(lcCore, "recording journal %s could not be read", qUtf8Printable(f.fileName()));
    return &s;
  }
  const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
  s.leftFiles = pathsOf(o.value(QStringLiteral("files")));
  s.leftPreviews = pathsOf(o.value(QStringLiteral("previews")));
  return &s;
}

QStringList joined(const QStringList& a, const QStringList& b) {
  QStringList out = a;
  for (const QString& p : b)
    if (!out.contains(p)) out << p;
  return out;
}

void write(const State& s, const QString& root) {
  const QString path = journalPath(root);
  const QStringList files = joined(s.leftFiles, s.files);
  const QStringList previews = joined(s.leftPreviews, s.previews);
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

void change(QStringList State::*list, const QString& path, bool add) {
  if (path.isEmpty()) return;
  QString root;
  State* s = current(&root);
  if (!s) return;
  QStringList& l = s->*list;
  if (add) {
    if (l.contains(path) || l.size() >= kMaxEntries) return;
    l << path;
  } else {
    // A file named to the user is forgotten, also one the process before left.
    const bool had = l.removeAll(path) > 0;
    const bool hadLeft = list == &State::files ? s->leftFiles.removeAll(path) > 0
                                               : s->leftPreviews.removeAll(path) > 0;
    if (!had && !hadLeft) return;
  }
  write(*s, root);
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
  if (fi.isFile()) out << fi.absoluteFilePath();
  const QDir dir = fi.dir();
  if (!dir.exists()) return out;
  const QRegularExpression part(QStringLiteral("^%1_\\d+\\.%2$")
                                    .arg(QRegularExpression::escape(fi.completeBaseName()),
                                         QRegularExpression::escape(fi.suffix())));
  QStringList parts;
  for (const QString& name : dir.entryList({fi.completeBaseName() + QStringLiteral("_*")}, QDir::Files))
    if (part.match(name).hasMatch()) parts << dir.absoluteFilePath(name);
  // _2 after _1, _10 after _9.
  std::sort(parts.begin(), parts.end(), [](const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return out + parts;
}

}  // namespace

QString journalPath(const QString& dataRoot) { return QDir(dataRoot).filePath(QStringLiteral("recordings.journal")); }

void noteFile(const QString& file) { change(&State::files, file, true); }
void forgetFile(const QString& file) { change(&State::files, file, false); }
void notePreview(const QString& picture) { change(&State::previews, picture, true); }
void forgetPreview(const QString& picture) { change(&State::previews, picture, false); }

Left takeLeft() {
  Left left;
  QString root;
  State* s = current(&root);
  if (!s || (s->leftFiles.isEmpty() && s->leftPreviews.isEmpty())) return left;
  for (const QString& p : s->leftPreviews) {
    // Only a picture the journal named: the recording's preview.
    if (isPicture(QFileInfo(p)) && QFile::remove(p)) ++left.previewsRemoved;
  }
  for (const QString& f : s->leftFiles)
    for (const QString& kept : filesOfRecording(f))
      if (!left.files.contains(kept)) left.files << kept;
  s->leftFiles.clear();
  s->leftPreviews.clear();
  write(*s, root);
  return left;
}

}  // namespace recjournal
