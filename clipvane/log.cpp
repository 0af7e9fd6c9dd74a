#include "log.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <string>

#include "os/own_files.h"

namespace {

std::atomic<int> g_level{0};
std::mutex g_lock;
char g_path[260] = {0};
LogClock (*g_clock)() = nullptr;

const char* const kLevelNames[4] = {"NONE", "ERROR", "DEBUG", "ALLLOG"};

// Where the lines of a day's log go when what is at its name is not a log
// file of the tool's own: the name asked and the free name taken instead.
std::mutex g_freeNameLock;
std::string g_askedName;
std::string g_takenName;

LogClock realClock() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}

void applyLevel(int level) {
  if (level < 4) g_level = level;
}

// Removes a folder with its contents; links inside are removed as links,
// never followed.
void removeTree(const QString& path) {
  QDir dir(path);
  const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& fi : entries) {
    if (fi.isSymLink() || !fi.isDir())
      QFile::remove(fi.absoluteFilePath());
    else
      removeTree(fi.absoluteFilePath());
  }
  QDir().rmdir(path);
}

}  // namespace

void LogInit(int level, const char* path) {
  applyLevel(level);
  if (path) {
    std::lock_guard<std::mutex> lock(g_lock);
    std::memset(g_path, 0, sizeof g_path);
    std::strncpy(g_path, path, sizeof g_path - 1);
    // A new start of the writer looks at the name again.
    std::lock_guard<std::mutex> names(g_freeNameLock);
    g_askedName.clear();
    g_takenName.clear();
  }
}

void LogSetLevel(int level) { applyLevel(level); }

int LogGetLevel() { return g_level; }

QString LogGetPath() {
  std::lock_guard<std::mutex> lock(g_lock);
  return QString::fromUtf8(g_path);
}

void LogSetClockForTest(LogClock (*clock)()) { g_clock = clock; }

void LogPrint(int level, const char* format, ...) {
  if (level > g_level || level > 3 || level < 0) return;
  LogClock c = g_clock ? g_clock() : realClock();
  char line[51200];
  int n = std::snprintf(line, sizeof line, " [%s][%02d/%02d %02d:%02d:%02d.%03d]", kLevelNames[level], c.day,
                        c.month, c.hour, c.minute, c.second, c.millisecond);
  if (n < 0) return;
  va_list args;
  va_start(args, format);
  int m = std::vsnprintf(line + n, sizeof line - size_t(n) - 1, format, args);
  va_end(args);
  if (m < 0) return;
  // A line that does not fit is cut at the buffer's end (51,198 bytes).
  size_t length = std::min(size_t(n) + size_t(m), sizeof line - 2);
  line[length] = 0;
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_path[0]) return;
  LogWriteFile(g_path, line, int(length));
}

namespace {

// The file at path opened to append: made when missing, never through a
// link (O_NOFOLLOW) and never waiting on a FIFO (O_NONBLOCK), and taken only
// as a plain file of one name. -1 when it cannot be opened; *notOurs when
// what is at the name is not a log file of ours (a link, a file of other
// names too, a folder, a FIFO): it stays as it is.
int openToAppend(const std::string& path, bool* notOurs) {
  *notOurs = false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    *notOurs = errno == ELOOP || errno == EISDIR || errno == ENXIO;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    *notOurs = true;
    ::close(fd);
    return -1;
  }
  return fd;
}

// A new file beside the day's log name, at the first free name
// ("2024-01-03_2.log", ...), for the lines the name cannot take; said once
// on standard error. -1 when none can be made.
int takeFreeName(const std::string& asked, const std::string& refused) {
  const size_t slash = asked.rfind('/');
  const QString folderPath = QString::fromUtf8(slash == std::string::npos ? "." : asked.substr(0, slash + 1).c_str());
  const QString base = QString::fromUtf8(asked.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
  int error = 0;
  os::ownfiles::Fd folder = os::ownfiles::openFolder(folderPath, &error);
  if (!folder.ok()) return -1;
  os::ownfiles::NewFile made = os::ownfiles::createFree(folder.get(), os::ownfiles::numbered(base), 0644);
  if (!made.fd.ok()) {
    std::fprintf(stderr, "clipvane: %s is not a log file of its own and is left as it is; no other name could be "
                 "made for the log: %s\n", refused.c_str(), made.why.toUtf8().constData());
    return -1;
  }
  const std::string taken =
      (slash == std::string::npos ? std::string() : asked.substr(0, slash + 1)) + made.name.toUtf8().constData();
  std::fprintf(stderr, "clipvane: %s is not a log file of its own (a link, a file of other names, or not a file) "
               "and is left as it is; the log goes to %s\n", refused.c_str(), taken.c_str());
  g_askedName = asked;
  g_takenName = taken;
  const int fd = ::dup(made.fd.get());
  return fd;
}

}  // namespace

int LogWriteFile(const char* path, const char* data, int length) {
  std::lock_guard<std::mutex> names(g_freeNameLock);
  const std::string asked = path;
  const std::string target = asked == g_askedName && !g_takenName.empty() ? g_takenName : asked;
  int fd = -1;
  bool notOurs = false;
  for (int attempt = 0; attempt < 3 && fd < 0 && !notOurs; ++attempt) {
    fd = openToAppend(target, &notOurs);
    if (fd < 0 && !notOurs) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (fd < 0 && notOurs) fd = takeFreeName(asked, target);
  if (fd < 0) return 0;
  // Another running instance appends to the same day's file: take turns.
  ::flock(fd, LOCK_EX);
  int last = 0;
  if (length > 0) {
    ssize_t w = ::write(fd, data, size_t(length));
    last = int(w < 0 ? 0 : w);
  }
  ssize_t w = ::write(fd, "\r\n", 2);
  last = int(w < 0 ? 0 : w);
  ::fdatasync(fd);
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return last;
}

void CleanLogDir(const QString& dirPath) {
  QFileInfo self(dirPath.endsWith('/') ? dirPath.left(dirPath.size() - 1) : dirPath);
  if (self.isSymLink()) return;
  QDir dir(dirPath);
  if (!dir.exists() && !QDir().mkdir(dirPath)) return;
  for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) removeTree(fi.absoluteFilePath());
  QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
  QFileInfoList logs;
  for (const QFileInfo& fi : files) {
    if (fi.fileName().endsWith(QLatin1String(".log")))
      logs.push_back(fi);
    else
      QFile::remove(fi.absoluteFilePath());
  }
  for (int i = 0; i + 2 < logs.size(); ++i) QFile::remove(logs[i].absoluteFilePath());
}
