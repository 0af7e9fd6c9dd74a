#pragma once
// A folder of a user's own for a test to put a link to: made anew holding
// one letter of the user's ("letter.txt"), and what it holds at a look.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace testenv {

// Anything at path goes; path is made holding the user's letter. False when
// that could not be done.
inline bool makeUsersFolder(const QString& path) {
  if (!QDir(path).removeRecursively() && QFileInfo::exists(path)) return false;
  if (!QDir().mkpath(path)) return false;
  QFile f(path + "/letter.txt");
  return f.open(QIODevice::WriteOnly) && f.write("dear") == 4;
}

// Every name in the folder, hidden ones too.
inline QStringList entriesOf(const QString& path) {
  return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace testenv
