// Every kind of act the check names, each in a function of its own, and
// beside them the same calls done safely, which it does not name.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

void qfileRemove(const QString& p) { QFile::remove(p); }
// Here the act is a member call: the path went in at f's constructor, so the rename line itself
// mentions p only to build the new name.
void qfileMember(const QString& p) {
  QFile f(p);
  f.rename(p + ".old");
}
void qdirRemove(const QString& p) { QDir(p).removeRecursively(); }
void fsRemove(const std::string& p) { std::filesystem::remove_all(p); }
void stdRename(const char* a, const char* b) { std::rename(a, b); }
void plainUnlink(const char* p) { unlink(p); }
void oldRenameat(int d, const char* a, const char* b) { ::renameat(d, a, d, b); }
void fopenWrite(const char* p) { std::fclose(std::fopen(p, "w")); }
void openTrunc(const char* p) { ::close(::open(p, O_WRONLY | O_CREAT | O_TRUNC, 0600)); }
// Without O_EXCL an existing file is opened as it stands, and without O_TRUNC it keeps its
// contents.
void openCreat(const char* p) { ::close(::open(p, O_WRONLY | O_CREAT, 0600)); }
void streamOut(const char* p) { std::ofstream out(p); }
void saveFile(const QString& p) { QSaveFile s(p); }
// WriteOnly alone implies Truncate for a QFile, so whatever p held is emptied on opening.
void qfileOpen(const QString& p) {
  QFile f(p);
  f.open(QIODevice::WriteOnly);
}
void byPath(const char* p) { ::chmod(p, 0600); }
void listedOne(const QString& p) { QFile::remove(p); }
void pictureSave(const QImage& image, const QString& p) { image.save(p); }

void safely(const QString& p, int d, const char* a, const char* b, std::vector<int>& v) {
  QFile f(p);
  // NewOnly makes the open fail when p exists, so no earlier contents are lost.
  f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  QFile byDescriptor;
  // No path is looked up here; AutoCloseHandle hands d over to the QFile, which closes it at the
  // end of the function.
  byDescriptor.open(d, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QFile in(p);
  in.open(QIODevice::ReadOnly);
  std::fclose(std::fopen(a, "rb"));
  std::fclose(std::fopen(a, "wx"));
  ::close(::open(a, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
  ::renameat2(d, a, d, b, RENAME_NOREPLACE);
  // This std::remove is the algorithm: {0, 3, 0, 5} has 3 and 5 moved to the front, then erase
  // cuts the tail.
  v.erase(std::remove(v.begin(), v.end(), 0), v.end());
  QStringList names;
  names.removeAll(p);
  ::fchmod(d, 0600);
  QImage picture;
  picture.save(&buffer, "PNG");
  // QFile::remove(p) in a comment, and "unlink(p)" in a text, are no acts.
  const char* text = "rename(a, b)";
  (void)text;
}
