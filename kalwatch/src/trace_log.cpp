#include "trace_log.h"

#include "os/own_files.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kalwatch {

namespace ownfiles = os::ownfiles;

void TraceLog::write(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vwrite(level, format, args);
  va_end(args);
}

void TraceLog::vwrite(int level, const char* format, va_list args) {
  char message[200];
  std::vsnprintf(message, sizeof(message), format, args);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char line[256];
  std::snprintf(line, sizeof(line), "%04d/%02d/%02d %02d:%02d:%02d %s", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, message);
  line[199] = '\0';  // a line holds at most 199 characters

  if (level > threshold_) return;
  const int fd = openTrace(true);
  if (fd < 0) {
    const int error = errno;
    std::fputs("Kalwatch Open logCrash.txt failured!\n", stdout);
    std::fflush(stdout);
    lost(line, error);
    return;
  }
  // The line goes in one write: one that the disk takes only in part (a full
  // disk) is taken back, so the file holds whole lines only.
  const size_t length = std::strlen(line);
  ssize_t n;
  do {
    n = ::write(fd, line, length);
  } while (n < 0 && errno == EINTR);
  const int error = n < 0 ? errno : ENOSPC;
  if (n >= 0 && static_cast<size_t>(n) == length) {
    ::close(fd);
    if (lostLines_ > 0) {
      const long lostCount = lostLines_;
      lostLines_ = 0;
      write(0, "Kalwatch %ld trace lines could not be written to this file; they went to the standard error!\n",
            lostCount);
    }
    return;
  }
  if (n > 0) {
    // An appending write leaves the offset at the end of what it wrote.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end >= n) {
      const int takenBack = ::ftruncate(fd, end - n);  // when that fails too, nothing more can be done
      (void)takenBack;
    }
  }
  ::close(fd);
  lost(line, error);
}

namespace {

// The folder of a path and its last name.
void splitPath(const std::string& path, QString* folder, QString* name) {
  const size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? QStringLiteral(".")
                                       : QString::fromStdString(slash == 0 ? std::string("/") : path.substr(0, slash));
  *name = QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

int TraceLog::openTrace(bool mayTurn) {
  // The trace's folder is reached as the path names it (the user's links on
  // the way followed); the trace itself is never written through a link,
  // never waited on (a FIFO without a reader at its name), a file only when
  // it has one name, and made only where nothing is at its name.
  QString folderPath, name;
  splitPath(path_, &folderPath, &name);
  int error = 0;
  ownfiles::Fd folder = ownfiles::openFolder(folderPath, &error);
  if (!folder.ok()) {
    errno = error;
    return -1;
  }
  const QByteArray local = QFile::encodeName(name);
  int fd = -1;
  error = ENOENT;
  for (int attempt = 0; attempt < 3 && fd < 0 && error == ENOENT; ++attempt) {
    fd = ::openat(folder.get(), local.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) break;
    error = errno;
    if (error != ENOENT) break;
    ownfiles::NewFile made =
        ownfiles::createFree(folder.get(), [name](int n) { return n == 1 ? name : QString(); }, 0600, 1);
    if (made.fd.ok()) return ::dup(made.fd.get());
    if (errno != EEXIST) {
      error = errno;  // the folder takes no new file (read-only, full)
      break;
    }
    // Taken meanwhile: what is there now is opened, or refused, as above.
  }
  if (fd < 0) {
    errno = error;
    return -1;
  }
  // A terminal, /dev/null and the like, or a FIFO with a reader, take the
  // lines as they are; a file hard-linked from elsewhere is not the trace's.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISBLK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink != 1)) {
    error = S_ISREG(st.st_mode) ? EMLINK : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(st.st_mode) || !mayTurn || st.st_size <= kMaxBytes) return fd;
  // Past its size the trace becomes the one old copy (name.1): an old copy
  // that is a plain file of one name (what an earlier turn left) goes first;
  // anything else there stays, and the trace goes on growing instead.
  ::close(fd);
  const QString old = name + QStringLiteral(".1");
  struct stat oldSt {};
  if (ownfiles::statIn(folder.get(), old, &oldSt) && S_ISREG(oldSt.st_mode) && oldSt.st_nlink == 1)
    ownfiles::actOnOwnFile(folder.get(), old, oldSt.st_dev, oldSt.st_ino);
  if (!ownfiles::statIn(folder.get(), old, &oldSt))
    ownfiles::actOnOwnFile(folder.get(), name, st.st_dev, st.st_ino, QStringList{old});
  return openTrace(false);
}

void TraceLog::lost(const char* line, int error) {
  // The standard error (the client's, which started the watchdog) gets the
  // line instead, and once per run of failures why the file does not.
  if (lostLines_++ == 0)
    std::fprintf(stderr, "kalwatch: the trace file %s cannot be written (%s); its lines go here until it can\n",
                 path_.c_str(), std::strerror(error));
  std::fprintf(stderr, "kalwatch: %s", line);
  if (line[0] && line[std::strlen(line) - 1] != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace kalwatch
