#pragma once
// The program's own files, where another program may act on the same
// folders at the same time: every file the recordings journal and the
// start's check of what an earlier run left touch, and every file a
// download removes or renames (the page's and the device layer's writer's),
// is reached through these: a folder descriptor opened once and the names
// in it, never a path looked up again.
//
// - The journal and its folder (the data root): read only when it is a plain
//   file, opened without following a link and without waiting (a FIFO, a
//   device); written whole to a new file of the data root that is then
//   renamed over the name (what is at the name, a link among them, is
//   replaced, never written through); whatever else is at its name is set
//   aside under a free name, never removed.
// - The roots of the pictures and recordings: each opened once by its path
//   as configured, every folder below reached from that descriptor one name
//   at a time, never through a link and never into another mount.
// - A file in such a folder: opened without following a link and without
//   waiting, and acted on through what fstat says of the opened file.
// - Names moved between folders never replace a name that is taken.
// - A file the program made, known by device and inode, is removed or
//   renamed only through actOnOwnFile: proved to be that file in the
//   program's own folder, where nobody else moves it. What such an act ended
//   half-way (a kill, a crash, the power gone) left there is brought back
//   by the next act in that folder, and before a file is made in it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <functional>

namespace os::ownfiles {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : m_fd(fd) {}
  Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return m_fd; }
  bool ok() const { return m_fd >= 0; }
  void reset();

 private:
  int m_fd = -1;
};

QString errorText(int error);

// What a name is, as lstat says it (for the log and the names set aside):
// "file", "link", "folder", "fifo", "device", "socket".
QString kindOf(mode_t mode);

// A folder opened by its path (a root as configured, the data root): links
// on the way are followed, as the user set them up. error gets errno.
Fd openFolder(const QString& path, int* error);
// The path of an open folder as the kernel names it now.
QString pathOf(int fd);
// A folder of the folder at, by its one name: no link followed, no mount
// crossed (EXDEV), never a name with a slash, "." or "..". error gets errno.
Fd openFolderIn(int at, const QString& name, int* error);
// The program's own folder of the folder at (made, mode 0700, when not
// there): never a link, never another mount.
Fd ownFolderIn(int at, const QString& name, QString* why);

// A name of a folder opened to be read: a plain file only, never through a
// link, never waiting for a writer (O_NOFOLLOW | O_NONBLOCK). absent: not
// there (ENOENT); else, when it is not opened, st holds what lstat says of
// it (st.st_mode 0 when even that fails) and why says why.
struct Plain {
  Fd fd;
  struct stat st {};
  bool absent = false;
  QString why;
};
Plain openPlainIn(int at, const QString& name);
// The same by path: the program's own file it just wrote.
Plain openPlain(const QString& path);

// Reads the open file from its start up to max bytes. Whole: all of it
// (its first max bytes, when head); TooBig: it holds more; Failed: error
// says why.
enum class Read { Whole, TooBig, Failed };
Read readUpTo(int fd, qint64 max, QByteArray* out, int* error, bool head = false);

// Each name of the open folder (not "." and ".."), read once, until each
// returns false. False when the folder cannot be listed.
bool listNames(int folder, const std::function<bool(const char* name)>& each);

// The name of the folder at replaced by a file that holds bytes, written
// whole (and synced) to a new file of that folder first.
bool replaceWith(int at, const QString& name, const QByteArray& bytes, QString* why);

// The name of folder from moved to folder to, under base, else "base-2",
// "base-3", ... (a name that is taken is never replaced). The name it got,
// empty (and why) when it could not be moved.
QString moveToFreeName(int from, const QString& name, int to, const QString& base, QString* why);
// A rename that never replaces what is at to. errno when it fails.
bool moveNoReplace(int from, const QString& name, int to, const QString& toName);

// A name of the folder at for the n-th try (n from 1): "base.ext", then
// "base<sep>2.ext", "base<sep>3.ext", ... (the number before the suffix).
using NameFor = std::function<QString(int n)>;
NameFor numbered(const QString& name, const QString& sep = QStringLiteral("_"));

// A new file of the folder at, made at the first of nameFor(1),
// nameFor(2), ... that is free: O_CREAT | O_EXCL | O_NOFOLLOW, so a name
// where anything is (a link, even a dangling one, among them) counts as
// taken and nothing is written through a link. fd is open for writing; name
// is the name it took, st what fstat says of the descriptor (its identity,
// for a later actOnOwnFile). On failure fd is not open and why says why.
struct NewFile {
  Fd fd;
  QString name;
  struct stat st {};
  QString why;
  int error = 0;  // on failure, the errno behind why (0 when no name was free)
};
NewFile createFree(int at, const NameFor& nameFor, mode_t mode = 0644, int tries = 1000);

// bytes written whole to fd (EINTR retried, a short write of a full drive
// told) and synced. why says why not.
bool writeWhole(int fd, const QByteArray& bytes, QString* why);

// The program's own file temp of the folder at (made by createFree, known
// by its identity) published under the first free name of nameFor with a
// rename that never replaces what is at a name (RENAME_NOREPLACE). The name
// it got; empty and why when none: temp is then removed through
// actOnOwnFile (only when it still is that file).
QString publishFree(int at, const QString& temp, const struct stat& tempId, const NameFor& nameFor, QString* why);

// bytes written whole and synced to a new temporary file of the folder at,
// then published as publishFree does. The name it got (id its identity);
// empty and why when it could not be written or published (nothing is left
// behind, no name is replaced).
QString publishNew(int at, const NameFor& nameFor, const QByteArray& bytes, QString* why, struct stat* id = nullptr,
                   mode_t mode = 0644);

// The folder rel (names joined by '/', empty for the root itself) below
// root: root opened by its path (links on the way followed, as the user set
// them up), each name of rel then opened with openFolderIn (no link
// followed, no mount crossed); a missing one made (mode 0755) when create.
// why says which name failed and why; error (when given) gets its errno,
// or kNotOwnFolder where a name of rel is not a folder of its own (a link,
// dangling or not, another mount, something that is no folder). The root
// itself is the user's: its failures are its errno.
Fd openBelow(const QString& root, const QString& rel, bool create, QString* why, int* error = nullptr);
// The same from the open folder at (its own descriptor, which stays open):
// rel's names reached from it as openBelow reaches them; rel empty gives a
// copy of at.
Fd openBelowAt(int at, const QString& rel, bool create, QString* why, int* error = nullptr);
// Whether an error of openBelow or openBelowAt is kNotOwnFolder.
constexpr int kNotOwnFolder = -1;
bool notOwnFolder(int error);
// rel of path below root ("a/b" for root "/r" and path "/r/a/b/"; empty for
// root itself), by the names as written (no link looked up): false when
// path is not below root or holds "." or "..".
bool relBelow(const QString& root, const QString& path, QString* rel);

// What a name of the folder at is, as lstat says (a link is not followed).
bool statIn(int at, const QString& name, struct stat* st);
// The name of the folder at removed (a link goes, not what it leads to;
// never a folder).
bool removeIn(int at, const QString& name);

bool sameFile(const struct stat& a, const struct stat& b);

// A file the program made in the folder at, known by its device and inode,
// removed (to empty) or renamed to the first of the names to that is free
// in that folder, only once it is proved to be that file where nobody else
// can swap it: whatever is at name is taken with a rename that replaces
// nothing into the program's own folder of that folder (kOwnFolder, mode
// 0700, made for the act and gone again once empty), proved there by device
// and inode, and removed there, or moved from there to its new name (never
// over a file). A file taken that is not it goes back under its name; where
// that name was taken meanwhile it stays in the program's folder under a
// free name (kept names it), never removed. What a killed act left in the
// program's folder of at is brought back first (restoreLeftovers, in
// restored); an act holds a shared lock on the program's folder from before
// its take until after it, so that none is brought back while in flight.
struct Restored {
  QString name;  // the name it was taken from
  QString as;    // the name it is back under: name, or a free numbered one when name is taken
  QString path;  // where it is now
};
struct OwnAct {
  enum Result {
    Done,     // removed, or renamed to name
    Absent,   // nothing at its name
    NotOurs,  // another file was at its name: put back, or kept
    Failed,   // it stays under its name (why)
  };
  Result result = Failed;
  QString name;  // Done, renamed: the name it got
  QString kept;  // NotOurs, not put back: its path in the program's folder
  QString why;
  QList<Restored> restored;  // what an act that ended half-way had left, back in the folder
};
constexpr char kOwnFolder[] = ".kalmora-own";
OwnAct actOnOwnFile(int at, const QString& name, dev_t dev, ino_t ino, const QStringList& to = QStringList());

// What acts of a process that ended half-way (killed, crashed, the power
// gone between the take and the act) left in the program's folder of the
// folder at, each named "<pid>-<serial>-<name>", brought back under name, or
// (name taken) under a free numbered name ("name-2.ext"): never over a file,
// never removed, never opened (a link or a FIFO goes back as it is). Left
// where they are: everything while an act holds the folder; an entry whose
// process still runs and started before the entry was made (a pid used
// again by a later process is not it); a name of another form (logged once).
// At most kRestoreMax are put back and kRestoreReadMax names read per call
// (what is left is for the next). The folder goes once empty.
// Each put back is logged (under another name as a warning that says where).
// Cheap where nothing was left: one open of the program's folder (ENOENT).
constexpr int kRestoreMax = 64;
constexpr int kRestoreReadMax = 16 * kRestoreMax;
QList<Restored> restoreLeftovers(int at);
// The same for a folder by its path (where a file is about to be made in it).
QList<Restored> restoreLeftoversOf(const QString& folder);

// Seams of the tests: beforeTaking is called right before a file is taken
// from its name (the moment another program could put its own file there);
// beforePlacing right before replacePlainFile puts its new file at the name
// it has looked at (the same moment for a replace).
struct OwnFileHooks {
  std::function<void(int at, const QString& name)> beforeTaking;
  std::function<void(int at, const QString& name)> taken;
  std::function<void(int at, const QString& name)> beforePlacing;
};
OwnFileHooks& ownFileHooks();

// The program's own file of a fixed name in the folder at (a day's index),
// replaced by a file that holds bytes: written whole (and synced) to a new
// file of that folder (createFree at numbered(tempName)), then put at name
// only when what is there is a plain file of one name (link count 1) or
// nothing. Put there with a rename that replaces nothing when the name is
// free, else by an exchange (RENAME_EXCHANGE) whose outcome is looked at
// through a descriptor: what came out is removed through actOnOwnFile with
// the identity that descriptor gives when it is a plain file of one name,
// and put back at name by a second exchange when it is anything else (a
// link, a folder, a FIFO, a file of other names). Never written through a
// link. False (why says why) leaves what is at name as it was, and no new
// file behind.
bool replacePlainFile(int at, const QString& name, const QString& tempName, const QByteArray& bytes, QString* why);

}  // namespace os::ownfiles
