// The forms an act takes beyond a plain call: flags and modes held in a
// variable, a folder or a picture reached through an expression, the writers
// and libraries that write by path, and the acts taken as functions to call.
// Each is in a function of its own; beside them the same done safely.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLocalServer>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

extern "C" {
#include <libavformat/avformat.h>
}

void autoDir(const QString& p) {
  // The type QDir is never spelled out. For p "/x/part" dir is "/x", so the first call removes
  // /x/part and the second all of /x.
  auto dir = QFileInfo(p).dir();
  dir.remove(QStringLiteral("part"));
  dir.removeRecursively();
}
void autoPicture(const QImage& img, const QString& p) {
  const auto small = img.scaledToWidth(8);
  small.save(p);
}
void heldFlags(const char* p) {
  int flags = O_WRONLY | O_CREAT;
  // The value that reaches open is put together over two statements: O_WRONLY | O_CREAT | O_TRUNC.
  flags |= O_TRUNC;
  ::close(::open(p, flags, 0600));
}
void heldFlagsAt(int d, const char* p) {
  const int flags = O_RDWR | O_CREAT;
  ::close(::openat(d, p, flags, 0600));
}
void givenFlags(const char* p, int flags) { ::close(::open(p, flags, 0600)); }
void writeNoFollow(int d, const char* p) { ::close(::openat(d, p, O_WRONLY | O_APPEND)); }
void heldMode(const QString& p) {
  QFile f(p);
  const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
  f.open(mode);
}
// Folder and name both come from p, so the file removed is p itself: "/x/a.png" gives "/x" and
// "a.png".
void infoDir(const QString& p) { QFileInfo(p).dir().remove(QFileInfo(p).fileName()); }
void scaledSave(const QImage& img, const QString& p) { img.scaled(2, 2).save(p); }
void writer(const QImage& img, const QString& p) {
  QImageWriter w(p);
  w.write(img);
}
void writerNamed(const QImage& img, const QString& p) {
  QImageWriter w;
  w.setFileName(p);
  w.write(img);
}
void stream(const char* p) {
  std::fstream f(p, std::ios::out | std::ios::trunc);
  f << "x";
}
void socketName(const QString& p) { QLocalServer::removeServer(p); }
void settings(const QString& p) {
  QSettings s(p, QSettings::IniFormat);
  s.setValue("a", 1);
  s.sync();
}
// Two objects share the name copy in different scopes: the inner one is a QFile that only reads,
// the outer one a QSettings whose change is written out when it is destroyed.
void sameName(const QString& p) {
  {
    QFile copy(p);
    copy.open(QIODevice::ReadOnly);
  }
  QSettings copy(p, QSettings::IniFormat);
  copy.setValue("a", 1);
}
void tempRename(const QString& p) {
  QTemporaryFile t;
  // The temporary file has no name until it is opened, so this must come before the rename.
  t.open();
  t.rename(p);
}
void database(const char* p) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(p, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}
void modeFollowed(const char* p) {
  // A descriptor opened only for reading is enough for fchmod, and without O_NOFOLLOW a link at p
  // is followed, so the mode lands on its target.
  const int fd = ::open(p, O_RDONLY);
  ::fchmod(fd, 0600);
}
void modeOfNames(const char* p) {
  // O_NOFOLLOW refuses a symbolic link but not a hard link, so the new owner shows under every
  // other name of the same file.
  const int fd = ::open(p, O_RDWR | O_NOFOLLOW);
  ::fchown(fd, 0, 0);
}
void modeMaybeFolder(int d, const char* p, bool folder) {
  // O_DIRECTORY is added only when folder is true; otherwise a plain file with several names can
  // be opened too.
  const int fd = ::openat(d, p, O_RDONLY | O_NOFOLLOW | (folder ? O_DIRECTORY : 0));
  ::fchmod(fd, 0700);
}
void swapNames(int d, const char* a, const char* b) { ::renameat2(d, a, d, b, RENAME_EXCHANGE); }
void bySyscall(int d, const char* a, const char* b) { ::syscall(SYS_renameat2, d, a, d, b, 0); }
// Nothing is removed here: the act happens when the caller invokes what was stored.
void taken(std::function<int(const char*)>& call, std::function<bool(const QString&)>& member) {
  call = &::unlink;
  member = &QFile::remove;
}
int handedOn(int (*call)(const char*, const char*)) { return call("a", "b"); }
// rename is passed as a pointer, and the call through it is made in handedOn, where its name does
// not appear.
int handsOn() { return handedOn(::rename); }
void cut(const char* p) { ::truncate(p, 0); }
void created(const char* p) { ::close(::creat(p, 0600)); }
void resized(const QString& p) { QFile::resize(p, 0); }
void permitted(const QString& p) { QFile::setPermissions(p, QFileDevice::ReadOwner); }
void copied(const QString& a, const QString& b) {
  QFile f(a);
  f.copy(b);
}
void removedAt(int d, const char* p) { ::unlinkat(d, p, 0); }
void folderGone(const char* p) { ::rmdir(p); }
void linked(const char* a, const char* b) { ::link(a, b); }
void fsCopy(const std::string& a, const std::string& b) { std::filesystem::copy_file(a, b); }
void locked(const QString& p) {
  QLockFile lock(p);
  lock.tryLock();
}
void heldFopenMode(const char* p) {
  const char* mode = "a";
  std::fclose(std::fopen(p, mode));
}
void muxed(const char* p) {
  AVIOContext* io = nullptr;
  avio_open2(&io, p, AVIO_FLAG_WRITE, nullptr, nullptr);
  AVFormatContext* out = nullptr;
  avformat_alloc_output_context2(&out, nullptr, "image2", p);
}

void safely(const QString& p, int d, const char* a, const char* b, bool& open) {
  int made = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  const int fd = ::openat(d, a, made, 0600);
  ::fchmod(fd, 0600);
  const int plain = ::openat(d, a, O_RDWR | O_NOFOLLOW);
  struct stat st {};
  // The link count and the mode change go through the same descriptor, so both concern one file
  // even if the name changes meanwhile; a failed open makes fstat fail and skips the change.
  if (::fstat(plain, &st) == 0 && st.st_nlink == 1) ::fchmod(plain, 0600);
  const int flags = O_RDONLY | O_NOFOLLOW;
  ::close(::open(a, flags));
  // O_DIRECTORY lets only a folder through, and a folder has no hard links, so no link count is
  // checked.
  const int folder = ::open(a, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  ::fchmod(folder, 0700);
  QFile in(p);
  const QIODevice::OpenMode mode = QIODevice::ReadOnly;
  in.open(mode);
  const unsigned noReplace = RENAME_NOREPLACE;
  ::renameat2(d, a, d, b, noReplace);
  QBuffer buffer;
  QImageWriter toBuffer(&buffer, "png");
  QTemporaryFile temp;
  temp.open();
  // fileName() returns a QString, so remove cuts characters from a temporary text: "photo" becomes
  // "hoto".
  QFileInfo(p).fileName().remove(0, 1);
  QSettings reader(p, QSettings::IniFormat);
  (void)reader.value("a");
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  AVIOContext* io = nullptr;
  avio_open2(&io, a, AVIO_FLAG_READ, nullptr, nullptr);
  AVFormatContext* out = nullptr;
  // With a null file name the context names no file to write.
  avformat_alloc_output_context2(&out, nullptr, "mp4", nullptr);
  const char* readMode = "rb";
  std::fclose(std::fopen(a, readMode));
  std::ifstream read(a);
  open = true;
}
