#include "trace_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kalwatch {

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
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && st.st_size > kMaxBytes)
    std::rename(path_.c_str(), (path_ + ".1").c_str());
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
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
