/*
 * Opens in two attempts: an exclusive create first, then, only where something already has the
 * name, a plain open whose descriptor is examined with fstat, so the checks concern the very file
 * that is written.
 */
#include "download_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Hestq {

int openDownloadFile(const QString &path, bool append) {
  const QByteArray name = QFile::encodeName(path);
  int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd >= 0 || errno != EEXIST) return fd;
  fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR) errno = EEXIST;
    return -1;
  }
  struct stat st {};
  const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  if (!plain && !(S_ISCHR(st.st_mode))) {
    ::close(fd);
    errno = EEXIST;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // Emptying waits until the checks have passed: O_TRUNC in the open would already have wiped a
  // file that is then refused.
  if (plain && (append ? ::lseek(fd, 0, SEEK_END) < 0 : ::ftruncate(fd, 0) != 0)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace Hestq
