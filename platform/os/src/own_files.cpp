#include "os/own_files.h"

#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace os::ownfiles {

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    reset();
    m_fd = o.m_fd;
    o.m_fd = -1;
  }
  return *this;
}

void Fd::reset() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString kindOf(mode_t mode) {
  if (S_ISREG(mode)) return QStringLiteral("file");
  if (S_ISLNK(mode)) return QStringLiteral("link");
  if (S_ISDIR(mode)) return QStringLiteral("folder");
  if (S_ISFIFO(mode)) return QStringLiteral("fifo");
  if (S_ISSOCK(mode)) return QStringLiteral("socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("device");
  return QStringLiteral("unknown");
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool statIn(int at, const QString& name, struct stat* st) {
  return ::fstatat(at, QFile::encodeName(name).constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool removeIn(int at, const QString& name) { return ::unlinkat(at, QFile::encodeName(name).constData(), 0) == 0; }

Fd openFolder(const QString& path, int* error) {
  Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  *error = fd.ok() ? 0 : errno;
  return fd;
}

QString pathOf(int fd) {
  char buf[4096];
  const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
  const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
  if (n <= 0) return QString();
  return QFile::decodeName(QByteArray(buf, static_cast<int>(n)));
}

namespace {

bool oneName(const QByteArray& name) { return !name.isEmpty() && name != "." && name != ".." && !name.contains('/'); }

// openat2 where the kernel has it: the name neither a link nor a mount
// point. A kernel without it: no link followed (a mount is then refused by
// the rename out of it, which no mount crosses).
int openNoCrossing(int at, const QByteArray& name, int flags) {
  static std::atomic<bool> noOpenat2{false};
  if (!noOpenat2) {
    open_how how{};
    how.flags = static_cast<quint64>(flags | O_NOFOLLOW | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, at, name.constData(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    noOpenat2 = true;
  }
  return ::openat(at, name.constData(), flags | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

Fd openFolderIn(int at, const QString& name, int* error) {
  const QByteArray local = QFile::encodeName(name);
  if (!oneName(local)) {
    *error = EINVAL;
    return Fd();
  }
  Fd fd(openNoCrossing(at, local, O_RDONLY | O_DIRECTORY));
  *error = fd.ok() ? 0 : errno;
  return fd;
}

Fd ownFolderIn(int at, const QString& name, QString* why) {
  const QByteArray local = QFile::encodeName(name);
  if (::mkdirat(at, local.constData(), 0700) != 0 && errno != EEXIST) {
    *why = QStringLiteral("%1 cannot be made: %2").arg(name, errorText(errno));
    return Fd();
  }
  int error = 0;
  Fd fd = openFolderIn(at, name, &error);
  if (!fd.ok()) *why = QStringLiteral("%1 cannot be opened as a folder of its own: %2").arg(name, errorText(error));
  return fd;
}

namespace {

Plain plainOf(int fd, int openError, int at, const QByteArray& name) {
  Plain p;
  p.fd = Fd(fd);
  if (p.fd.ok()) {
    if (::fstat(p.fd.get(), &p.st) != 0) {
      p.why = errorText(errno);
      p.fd.reset();
    } else if (!S_ISREG(p.st.st_mode)) {
      p.why = QStringLiteral("it is a %1, not a plain file").arg(kindOf(p.st.st_mode));
      p.fd.reset();
    }
    return p;
  }
  if (openError == ENOENT) {
    p.absent = true;
    return p;
  }
  if (::fstatat(at, name.constData(), &p.st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(p.st.st_mode))
    p.why = QStringLiteral("it is a %1, not a plain file").arg(kindOf(p.st.st_mode));
  else
    p.why = errorText(openError);
  return p;
}

}  // namespace

Plain openPlainIn(int at, const QString& name) {
  const QByteArray local = QFile::encodeName(name);
  if (!oneName(local)) {
    Plain p;
    p.why = QStringLiteral("not a name of its folder");
    return p;
  }
  const int fd = ::openat(at, local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  return plainOf(fd, fd < 0 ? errno : 0, at, local);
}

Plain openPlain(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  const int fd = ::open(local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  return plainOf(fd, fd < 0 ? errno : 0, AT_FDCWD, local);
}

Read readUpTo(int fd, qint64 max, QByteArray* out, int* error, bool head) {
  out->clear();
  *error = 0;
  static constexpr qint64 kChunk = 64 * 1024;
  for (;;) {
    const qint64 room = max + 1 - out->size();
    const qint64 want = room < kChunk ? room : kChunk;
    const int at = out->size();
    out->resize(at + static_cast<int>(want));
    const ssize_t n = ::pread(fd, out->data() + at, static_cast<size_t>(want), at);
    if (n < 0 && errno == EINTR) {
      out->resize(at);
      continue;
    }
    if (n < 0) {
      *error = errno;
      out->clear();
      return Read::Failed;
    }
    out->resize(at + static_cast<int>(n));
    if (out->size() > max && head) {
      out->truncate(static_cast<int>(max));
      return Read::Whole;
    }
    if (out->size() > max) {
      out->clear();
      return Read::TooBig;
    }
    if (n == 0) return Read::Whole;
  }
}

bool listNames(int folder, const std::function<bool(const char* name)>& each) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (!dir) {
    if (listed >= 0) ::close(listed);
    return false;
  }
  while (const dirent* d = ::readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    if (!each(d->d_name)) break;
  }
  ::closedir(dir);
  return true;
}

bool replaceWith(int at, const QString& name, const QByteArray& bytes, QString* why) {
  const QByteArray local = QFile::encodeName(name);
  const QByteArray temp = local + ".new";
  const auto create = [&] {
    return Fd(::openat(at, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  };
  Fd out = create();
  if (!out.ok() && errno == EEXIST) {
    // One a run before left (ended while it wrote it): the program's own
    // name, gone if it is a file or a link; anything else is not replaced.
    struct stat st {};
    if (::fstatat(at, temp.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
      ::unlinkat(at, temp.constData(), 0);
    out = create();
  }
  if (!out.ok()) {
    *why = QStringLiteral("%1 cannot be made: %2").arg(QFile::decodeName(temp), errorText(errno));
    return false;
  }
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(out.get(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = QStringLiteral("%1 cannot be written: %2").arg(QFile::decodeName(temp), errorText(n < 0 ? errno : ENOSPC));
      ::unlinkat(at, temp.constData(), 0);
      return false;
    }
    done += n;
  }
  if (::fsync(out.get()) != 0) {
    *why = QStringLiteral("%1 cannot be written: %2").arg(QFile::decodeName(temp), errorText(errno));
    ::unlinkat(at, temp.constData(), 0);
    return false;
  }
  out.reset();
  if (::renameat(at, temp.constData(), at, local.constData()) != 0) {
    *why = QStringLiteral("%1 cannot replace %2: %3").arg(QFile::decodeName(temp), name, errorText(errno));
    ::unlinkat(at, temp.constData(), 0);
    return false;
  }
  return true;
}

bool moveNoReplace(int from, const QString& name, int to, const QString& toName) {
  return ::renameat2(from, QFile::encodeName(name).constData(), to, QFile::encodeName(toName).constData(),
                     RENAME_NOREPLACE) == 0;
}

QString moveToFreeName(int from, const QString& name, int to, const QString& base, QString* why) {
  constexpr int kTries = 1000;
  for (int n = 1; n <= kTries; ++n) {
    QString candidate = base;
    if (n > 1) {
      // "picture-2.jpg": the number before the suffix, when there is one.
      const int dot = base.lastIndexOf(QLatin1Char('.'));
      candidate = dot > 0 ? base.left(dot) + QStringLiteral("-%1").arg(n) + base.mid(dot)
                          : base + QStringLiteral("-%1").arg(n);
    }
    if (moveNoReplace(from, name, to, candidate)) return candidate;
    if (errno == EEXIST) continue;
    *why = errorText(errno);
    return QString();
  }
  *why = QStringLiteral("%1 names in use").arg(kTries);
  return QString();
}

NameFor numbered(const QString& name, const QString& sep) {
  return [name, sep](int n) {
    if (n <= 1) return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString number = sep + QString::number(n);
    return dot > 0 ? name.left(dot) + number + name.mid(dot) : name + number;
  };
}

NewFile createFree(int at, const NameFor& nameFor, mode_t mode, int tries) {
  NewFile made;
  for (int n = 1; n <= tries; ++n) {
    const QString name = nameFor(n);
    const QByteArray local = QFile::encodeName(name);
    if (!oneName(local)) {
      made.error = EINVAL;
      made.why = QStringLiteral("%1 is not a name of its folder").arg(name);
      return made;
    }
    Fd fd(::openat(at, local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
    if (!fd.ok()) {
      if (errno == EEXIST) continue;
      made.error = errno;
      made.why = QStringLiteral("%1 cannot be made: %2").arg(name, errorText(made.error));
      return made;
    }
    if (::fstat(fd.get(), &made.st) != 0) {
      made.error = errno;
      made.why = QStringLiteral("%1 cannot be made: %2").arg(name, errorText(made.error));
      ::unlinkat(at, local.constData(), 0);  // made by this open an instant ago, by this descriptor's name
      return made;
    }
    made.fd = std::move(fd);
    made.name = name;
    return made;
  }
  made.why = QStringLiteral("%1 names in use").arg(tries);
  return made;
}

bool writeWhole(int fd, const QByteArray& bytes, QString* why) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = errorText(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += n;
  }
  if (::fsync(fd) != 0) {
    *why = errorText(errno);
    return false;
  }
  return true;
}

QString publishFree(int at, const QString& temp, const struct stat& tempId, const NameFor& nameFor, QString* why) {
  constexpr int kTries = 1000;
  int error = 0;
  for (int n = 1; n <= kTries; ++n) {
    const QString name = nameFor(n);
    if (!oneName(QFile::encodeName(name))) {
      error = EINVAL;
      break;
    }
    if (moveNoReplace(at, temp, at, name)) return name;
    error = errno;
    if (error != EEXIST) break;
  }
  *why = error == EEXIST ? QStringLiteral("%1 names in use").arg(kTries) : errorText(error);
  actOnOwnFile(at, temp, tempId.st_dev, tempId.st_ino);
  return QString();
}

QString publishNew(int at, const NameFor& nameFor, const QByteArray& bytes, QString* why, struct stat* id,
                   mode_t mode) {
  static std::atomic<unsigned> serial{0};
  const QString first = nameFor(1);
  const QString tempBase = QStringLiteral(".%1.%2-%3.part").arg(first).arg(::getpid()).arg(++serial);
  NewFile temp = createFree(at, numbered(tempBase), mode, 100);
  if (!temp.fd.ok()) {
    *why = temp.why;
    return QString();
  }
  QString writeWhy;
  if (!writeWhole(temp.fd.get(), bytes, &writeWhy)) {
    *why = QStringLiteral("%1 cannot be written: %2").arg(temp.name, writeWhy);
    temp.fd.reset();
    actOnOwnFile(at, temp.name, temp.st.st_dev, temp.st.st_ino);
    return QString();
  }
  temp.fd.reset();
  const QString name = publishFree(at, temp.name, temp.st, nameFor, why);
  if (!name.isEmpty() && id) *id = temp.st;
  return name;
}

namespace {

// rel's names below the folder at (owned by the caller), reached one at a
// time; shown: how the failing name is told (reached + "/" + name).
Fd walkBelow(int at, const QString& shown, const QString& rel, bool create, QString* why, int* errorOut) {
  int error = 0;
  const auto fail = [&](const QString& text) {
    *why = text;
    if (errorOut) *errorOut = error;
    return Fd();
  };
  Fd here(::fcntl(at, F_DUPFD_CLOEXEC, 0));
  if (!here.ok()) {
    error = errno;
    return fail(QStringLiteral("%1 cannot be opened: %2").arg(shown, errorText(error)));
  }
  QString reached = shown;
  for (const QString& name : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    reached += QLatin1Char('/') + name;
    if (!oneName(QFile::encodeName(name))) {
      error = EINVAL;
      return fail(QStringLiteral("%1 is not one folder name").arg(reached));
    }
    if (create && ::mkdirat(here.get(), QFile::encodeName(name).constData(), 0755) != 0 && errno != EEXIST) {
      error = errno;
      return fail(QStringLiteral("%1 cannot be made: %2").arg(reached, errorText(error)));
    }
    Fd next = openFolderIn(here.get(), name, &error);
    if (!next.ok()) {
      if (error == ELOOP || error == EXDEV || error == ENOTDIR) {
        error = kNotOwnFolder;
        return fail(QStringLiteral("%1 is not a folder of its own (a link, another drive or a file)").arg(reached));
      }
      return fail(QStringLiteral("%1 cannot be opened: %2").arg(reached, errorText(error)));
    }
    here = std::move(next);
  }
  if (errorOut) *errorOut = 0;
  return here;
}

}  // namespace

Fd openBelow(const QString& root, const QString& rel, bool create, QString* why, int* errorOut) {
  int error = 0;
  const Fd at = openFolder(root, &error);
  if (!at.ok()) {
    *why = QStringLiteral("%1 cannot be opened: %2").arg(root, errorText(error));
    if (errorOut) *errorOut = error;
    return Fd();
  }
  return walkBelow(at.get(), root, rel, create, why, errorOut);
}

Fd openBelowAt(int at, const QString& rel, bool create, QString* why, int* errorOut) {
  return walkBelow(at, pathOf(at), rel, create, why, errorOut);
}

bool notOwnFolder(int error) { return error == kNotOwnFolder; }

bool relBelow(const QString& root, const QString& path, QString* rel) {
  const QStringList top = root.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QStringList all = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (root.startsWith(QLatin1Char('/')) != path.startsWith(QLatin1Char('/')) || all.size() < top.size()) return false;
  for (int i = 0; i < top.size(); ++i)
    if (all.at(i) != top.at(i)) return false;
  const QStringList below = all.mid(top.size());
  for (const QString& name : below)
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  *rel = below.join(QLatin1Char('/'));
  return true;
}

OwnFileHooks& ownFileHooks() {
  static OwnFileHooks hooks;
  return hooks;
}

namespace {

// Said once per run of the program: a name left in a program's folder is
// looked at by every act in that folder.
void warnOnce(const QString& key, const QString& text) {
  static std::mutex mutex;
  static QSet<QString> said;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (said.contains(key) || said.size() >= 4096) return;
    said.insert(key);
  }
  qWarning("own files: %s", qUtf8Printable(text));
}

// "<pid>-<serial>-<name>": the name an act gives what it takes. Digits
// without a leading zero, a name of its folder after them.
bool parseTaken(const QByteArray& entry, pid_t* pid, QByteArray* name) {
  const int first = entry.indexOf('-');
  const int second = first > 0 ? entry.indexOf('-', first + 1) : -1;
  if (first <= 0 || second <= first + 1) return false;
  const auto digits = [](const QByteArray& d) {
    if (d.isEmpty() || d.size() > 18 || d.at(0) == '0') return false;
    for (const char c : d)
      if (c < '0' || c > '9') return false;
    return true;
  };
  const QByteArray p = entry.left(first), n = entry.mid(second + 1);
  if (!digits(p) || !digits(entry.mid(first + 1, second - first - 1)) || !oneName(n)) return false;
  const qint64 value = p.toLongLong();
  if (value <= 0 || value > 0x3fffffff) return false;
  *pid = static_cast<pid_t>(value);
  *name = n;
  return true;
}

qint64 nsOf(const struct timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Whether the process pid may be the one that made the entry: it runs (not
// a zombie) and started no later than the entry was made (its ctime, set by
// the rename that took it). Unknown counts as may be.
bool makerMayRun(pid_t pid, const struct stat& entry) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  // Gone meanwhile where /proc is there; else (no /proc, not readable) unknown.
  if (!stat.open(QIODevice::ReadOnly)) return stat.exists() || !QFile::exists(QStringLiteral("/proc/self/stat"));
  const QByteArray line = stat.readAll();
  // "pid (comm) state ppid ...": comm may hold anything, up to the last ')'.
  const int close = line.lastIndexOf(')');
  if (close < 0) return true;
  const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
  if (fields.isEmpty() || fields.at(0) == "Z" || fields.at(0) == "X") return false;
  // The start, in clock ticks since boot, is the 22nd field (19th after comm).
  bool ok = false;
  const qint64 ticks = fields.size() > 19 ? fields.at(19).toLongLong(&ok) : 0;
  const long hz = ::sysconf(_SC_CLK_TCK);
  struct timespec real {};
  struct timespec boot {};
  if (!ok || hz <= 0 || ::clock_gettime(CLOCK_REALTIME, &real) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
    return true;
  const qint64 startedNs = nsOf(real) - nsOf(boot) + ticks * (1000000000 / hz);
  // A tick, and a wall clock read twice, are not exact: within a few
  // seconds, it may be the maker.
  constexpr qint64 kSlackNs = qint64(3) * 1000000000;
  return startedNs <= nsOf(entry.st_ctim) + kSlackNs;
}

// The program's folder of at held by an act (shared) or by a restore
// (alone, never waiting). EINTR is tried again.
bool lockFolder(int fd, int how) {
  for (;;) {
    if (::flock(fd, how) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

QList<Restored> restoreLeftovers(int at) {
  QList<Restored> restored;
  Fd own(openNoCrossing(at, QByteArray(kOwnFolder), O_RDONLY | O_DIRECTORY));
  if (!own.ok()) {
    const int error = errno;
    if (error != ENOENT)
      warnOnce(pathOf(at) + QLatin1Char('/') + QLatin1String(kOwnFolder),
               QStringLiteral("%1/%2 is not a folder of the program's own (%3): what is in it is left")
                   .arg(pathOf(at), QLatin1String(kOwnFolder), errorText(error)));
    return restored;
  }
  struct stat folder {};
  if (::fstat(own.get(), &folder) != 0 || folder.st_uid != ::geteuid()) return restored;
  // An act in flight here (of this process or another) holds it: what it
  // took is its own, and is left until the next time.
  if (!lockFolder(own.get(), LOCK_EX | LOCK_NB)) return restored;
  const QString ownPath = pathOf(own.get());
  struct Entry {
    QByteArray entry, name;
  };
  std::vector<Entry> entries;
  int read = 0;
  listNames(own.get(), [&](const char* n) {
    const QByteArray entry(n);
    Entry e{entry, QByteArray()};
    pid_t pid = 0;
    if (!parseTaken(entry, &pid, &e.name))
      warnOnce(ownPath + QLatin1Char('/') + QFile::decodeName(entry),
               QStringLiteral("%1/%2 is left as it is: it is not named as an act names what it takes")
                   .arg(ownPath, QFile::decodeName(entry)));
    else if (struct stat st {}; ::fstatat(own.get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                !makerMayRun(pid, st))
      entries.push_back(e);
    return ++read < kRestoreReadMax && static_cast<int>(entries.size()) < kRestoreMax;
  });
  const QString atPath = pathOf(at);
  for (const Entry& e : entries) {
    const QString entry = QFile::decodeName(e.entry), name = QFile::decodeName(e.name);
    QString as;
    QString why;
    if (moveNoReplace(own.get(), entry, at, name))
      as = name;
    else if (errno == EEXIST)
      as = moveToFreeName(own.get(), entry, at, name, &why);
    else
      why = errorText(errno);
    if (as.isEmpty()) {
      qWarning("own files: %s/%s, left by an act that ended half-way, cannot be put back: %s", qUtf8Printable(ownPath),
               qUtf8Printable(entry), qUtf8Printable(why));
      continue;
    }
    const Restored r{name, as, atPath + QLatin1Char('/') + as};
    if (as == name)
      qInfo("own files: %s, left in %s by an act that ended half-way, is back under its name", qUtf8Printable(r.path),
            qUtf8Printable(ownPath));
    else
      qWarning("own files: %s/%s, left in %s by an act that ended half-way, is back as %s (its name is taken)",
               qUtf8Printable(atPath), qUtf8Printable(name), qUtf8Printable(ownPath), qUtf8Printable(r.path));
    restored << r;
  }
  ::unlinkat(at, kOwnFolder, AT_REMOVEDIR);
  return restored;
}

QList<Restored> restoreLeftoversOf(const QString& folder) {
  // Where nothing was left, one look (the folder's own opened only then).
  struct stat st {};
  if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kOwnFolder)).constData(), &st) != 0 &&
      errno == ENOENT)
    return {};
  int error = 0;
  const Fd at = openFolder(folder, &error);
  return at.ok() ? restoreLeftovers(at.get()) : QList<Restored>();
}

OwnAct actOnOwnFile(int at, const QString& name, dev_t dev, ino_t ino, const QStringList& to) {
  OwnAct act;
  // What an act that ended half-way left here is back first: a file it took
  // (the user's among them) is never hidden in the program's folder.
  act.restored = restoreLeftovers(at);
  static std::atomic<unsigned> serial{0};
  const QString taken = QStringLiteral("%1-%2-%3").arg(::getpid()).arg(++serial).arg(name);
  OwnFileHooks& hooks = ownFileHooks();
  Fd own;
  for (int attempt = 0;; ++attempt) {
    QString why;
    own = ownFolderIn(at, QString::fromLatin1(kOwnFolder), &why);
    if (!own.ok()) {
      act.why = why;
      return act;
    }
    // Held until the act is done (the descriptor closed): no restore takes
    // what this act took. Without it the act goes on; a restore leaves the
    // entries of a process that runs.
    lockFolder(own.get(), LOCK_SH);
    if (hooks.beforeTaking && attempt == 0) hooks.beforeTaking(at, name);
    // Whatever is at the name at this instant is taken: what is proved below
    // is the file taken, where nobody else moves it.
    if (moveNoReplace(at, name, own.get(), taken)) break;
    const int error = errno;
    // The program's folder gone meanwhile (another act of the program
    // removed it, empty, after its own): made again.
    struct stat st {};
    if (error == ENOENT && attempt < 3 && statIn(at, name, &st)) continue;
    act.result = error == ENOENT ? OwnAct::Absent : OwnAct::Failed;
    act.why = error == ENOENT ? QStringLiteral("nothing is at its name") : errorText(error);
    ::unlinkat(at, kOwnFolder, AT_REMOVEDIR);
    return act;
  }
  if (hooks.taken) hooks.taken(at, name);
  struct stat st {};
  // A plain file, or a socket the program bound (its single-instance link).
  const bool ours = statIn(own.get(), taken, &st) && (S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode)) &&
                    st.st_dev == dev && st.st_ino == ino;
  if (ours && to.isEmpty()) {
    if (removeIn(own.get(), taken)) {
      act.result = OwnAct::Done;
      ::unlinkat(at, kOwnFolder, AT_REMOVEDIR);
      return act;
    }
    act.why = QStringLiteral("it could not be removed: %1").arg(errorText(errno));
  } else if (ours) {
    act.why = QStringLiteral("no name of %1 is free").arg(to.size());
    for (const QString& next : to) {
      if (moveNoReplace(own.get(), taken, at, next)) {
        act.result = OwnAct::Done;
        act.name = next;
        ::unlinkat(at, kOwnFolder, AT_REMOVEDIR);
        return act;
      }
      if (errno == EEXIST) continue;
      act.why = QStringLiteral("it could not be renamed to %1: %2").arg(next, errorText(errno));
      break;
    }
  } else {
    act.result = OwnAct::NotOurs;
    act.why = QStringLiteral("another file was put at its name");
  }
  // Back under its name: the program's file not acted on, or another's.
  if (moveNoReplace(own.get(), taken, at, name)) {
    ::unlinkat(at, kOwnFolder, AT_REMOVEDIR);
    return act;
  }
  // Its name was taken meanwhile: it stays in the program's folder, under
  // its own name there when that is free.
  const int error = errno;
  QString keptWhy;
  QString keptName = moveToFreeName(own.get(), taken, own.get(), name, &keptWhy);
  if (keptName.isEmpty()) keptName = taken;
  act.result = act.result == OwnAct::Failed ? OwnAct::Failed : OwnAct::NotOurs;
  act.kept = pathOf(own.get()) + QLatin1Char('/') + keptName;
  act.why += QStringLiteral("; it could not be put back (%1): it is kept as %2")
                 .arg(error == EEXIST ? QStringLiteral("its name was taken meanwhile") : errorText(error), act.kept);
  return act;
}

namespace {

// What is at a name is a plain file of one name.
bool plainOfOneName(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

QString notReplacedWhy(const QString& name, const struct stat& st) {
  return S_ISREG(st.st_mode)
             ? QStringLiteral("%1 has other names (%2 links): it is left as it is").arg(name).arg(st.st_nlink)
             : QStringLiteral("%1 is a %2, not a file of the program's: it is left as it is").arg(name, kindOf(st.st_mode));
}

}  // namespace

bool replacePlainFile(int at, const QString& name, const QString& tempName, const QByteArray& bytes, QString* why) {
  const QByteArray local = QFile::encodeName(name);
  if (!oneName(local)) {
    *why = QStringLiteral("%1 is not a name of its folder").arg(name);
    return false;
  }
  struct stat seen {};
  if (::fstatat(at, local.constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!plainOfOneName(seen)) {
      *why = notReplacedWhy(name, seen);
      return false;
    }
  } else if (errno != ENOENT) {
    *why = QStringLiteral("%1 cannot be looked at: %2").arg(name, errorText(errno));
    return false;
  }
  NewFile temp = createFree(at, numbered(tempName), 0644, 100);
  if (!temp.fd.ok()) {
    *why = temp.why;
    return false;
  }
  const QByteArray tempLocal = QFile::encodeName(temp.name);
  const auto dropTemp = [&] { actOnOwnFile(at, temp.name, temp.st.st_dev, temp.st.st_ino); };
  QString writeWhy;
  if (!writeWhole(temp.fd.get(), bytes, &writeWhy)) {
    *why = writeWhy;
    temp.fd.reset();
    dropTemp();
    return false;
  }
  temp.fd.reset();
  if (ownFileHooks().beforePlacing) ownFileHooks().beforePlacing(at, name);
  // Nothing at the name: a rename that replaces nothing. Something came
  // there meanwhile: it is looked at as below.
  if (moveNoReplace(at, temp.name, at, name)) return true;
  if (errno != EEXIST) {
    *why = QStringLiteral("%1 cannot be put at %2: %3").arg(temp.name, name, errorText(errno));
    dropTemp();
    return false;
  }
  if (::renameat2(at, tempLocal.constData(), at, local.constData(), RENAME_EXCHANGE) != 0) {
    *why = QStringLiteral("%1 cannot be exchanged with %2: %3").arg(temp.name, name, errorText(errno));
    dropTemp();
    return false;
  }
  // What was at the name is at the temporary name now, the new file at the
  // name. Looked at through a descriptor opened without following a link.
  Plain out = openPlainIn(at, temp.name);
  if (out.fd.ok() && plainOfOneName(out.st)) {
    out.fd.reset();
    const OwnAct act = actOnOwnFile(at, temp.name, out.st.st_dev, out.st.st_ino);
    if (act.result != OwnAct::Done && act.result != OwnAct::Absent)
      qWarning("own files: the file %s replaced is left at %s: %s", qUtf8Printable(name), qUtf8Printable(temp.name),
               qUtf8Printable(act.why));
    return true;
  }
  struct stat came {};
  if (out.fd.ok())
    came = out.st;
  else if (::fstatat(at, tempLocal.constData(), &came, AT_SYMLINK_NOFOLLOW) != 0)
    came.st_mode = 0;
  *why = notReplacedWhy(name, came);
  out.fd.reset();
  // Put back: it goes to its name again, the new file to the temporary one,
  // where it is removed (proved to be the file made).
  if (::renameat2(at, tempLocal.constData(), at, local.constData(), RENAME_EXCHANGE) == 0) {
    dropTemp();
  } else {
    *why += QStringLiteral("; it could not be put back (%1): it is at %2, and %3 holds the new file")
                .arg(errorText(errno), temp.name, name);
  }
  return false;
}

}  // namespace os::ownfiles
