#include "os/data_root.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

bool isWritableDir(const std::string& dir) {
  struct stat st {};
  if (dir.empty() || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string stripSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

bool makePath(const std::string& path, unsigned mode) {
  errno = 0;
  if (path.empty()) return false;
  std::string cur;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    cur = path.substr(0, pos);
    if (cur.empty()) continue;
    if (::mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  errno = 0;
  return true;
}

std::string executablePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

std::string executableDir() {
  std::string exe = executablePath();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

namespace {

// Makes root; on failure names it and the reason in *failed, and it alone in
// *refused.
bool makeRoot(const std::string& root, std::string* failed, std::string* refused) {
  if (makePath(root, 0700) && isWritableDir(root)) return true;
  const int error = errno;
  if (failed) *failed = root + ": " + (error ? std::strerror(error) : "it cannot be written");
  if (refused) *refused = root;
  return false;
}

}  // namespace

std::string resolveDataRoot(const char* kalmoraHome, const std::string& exeDir, const char* home,
                            const char* xdgDataHome, std::string* failed, std::string* refused) {
  if (failed) failed->clear();
  if (refused) refused->clear();
  if (kalmoraHome && *kalmoraHome) {
    std::string root = stripSlash(kalmoraHome);
    if (makeRoot(root, failed, refused)) return root;
    return std::string();
  }
  if (isWritableDir(exeDir)) return stripSlash(exeDir);
  std::string base;
  if (xdgDataHome && *xdgDataHome)
    base = stripSlash(xdgDataHome);
  else if (home && *home)
    base = stripSlash(home) + "/.local/share";
  else {
    if (failed) *failed = "no KALMORA_HOME, HOME or XDG_DATA_HOME is set";
    return std::string();
  }
  std::string root = base + "/Kalmora";
  if (makeRoot(root, failed, refused)) return root;
  return std::string();
}

namespace {

struct ResolvedRoot {
  std::string root;
  std::string failed;
  std::string refused;
};

const ResolvedRoot& resolvedRoot() {
  static const ResolvedRoot resolved = [] {
    ResolvedRoot r;
    r.root = resolveDataRoot(std::getenv("KALMORA_HOME"), executableDir(), std::getenv("HOME"),
                             std::getenv("XDG_DATA_HOME"), &r.failed, &r.refused);
    return r;
  }();
  return resolved;
}

}  // namespace

const std::string& dataRoot() { return resolvedRoot().root; }

const std::string& dataRootProblem() { return resolvedRoot().failed; }

const std::string& refusedDataRoot() { return resolvedRoot().refused; }

std::string canonicalFolder(const std::string& path) {
  char buf[PATH_MAX];
  if (!path.empty() && ::realpath(path.c_str(), buf)) return std::string(buf);
  return stripSlash(path);
}

std::string dataRootLockName(const std::string& program, const std::string& root) {
  // FNV-1a, 64 bits: stable across runs and builds, which is all a lock name needs.
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : canonicalFolder(root)) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(h));
  return program + "-" + hex;
}

namespace {

// The names the programs give what they keep directly in the data root: the
// database (with its journal files, key and the copies set aside), the ini
// files, the logs and traces, the heartbeat, the recordings journal and the
// lock files a data root may take.
bool isOwnFileName(const char* name) {
  static const char* const kStems[] = {"Kalmora.", "kalmora.", "Kalmora-", "Kalwatch-", "Kalcrash.",
                                       "ClipvaneConfig.", "recordings."};
  for (const char* stem : kStems)
    if (std::strncmp(name, stem, std::strlen(stem)) == 0) return true;
  return false;
}

// The database and its -wal and -shm files: their mode is the database
// layer's, which narrows the file only once it opened as its database (a
// user's file put at the name keeps its mode).
bool isDatabaseName(const char* name) {
  static const char* const kNames[] = {"kalmora.db", "kalmora.db-wal", "kalmora.db-shm"};
  for (const char* n : kNames)
    if (::strcasecmp(name, n) == 0) return true;
  return false;
}

// Takes group and other access away from one entry of the folder at that is
// the user's own: a folder, or a plain file of one name only (a user's file
// hard-linked into the root keeps its mode). The mode is set through a
// descriptor of the entry itself, opened without following a link and
// without waiting (a FIFO put at the name), once fstat shows what it is.
void keepToOwner(int at, const char* name, bool folder) {
  struct stat st {};
  if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return;
  const int fd = ::openat(at, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_uid == ::geteuid() && (folder ? S_ISDIR(now.st_mode) : S_ISREG(now.st_mode)) &&
      (folder || now.st_nlink == 1) && (now.st_mode & 077) != 0) {
    const int done = ::fchmod(fd, now.st_mode & 07700);
    (void)done;  // a mode that cannot be changed stays: nothing else to do here
  }
  ::close(fd);
}

}  // namespace

bool makeDataRootPrivate(const std::string& root) {
  ::umask(077);
  if (root.empty()) return false;
  if (canonicalFolder(root) == canonicalFolder(executableDir())) return true;
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    return (st.st_mode & 077) == 0;
  }
  if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    ::close(fd);
    return false;
  }
  // What earlier runs (or a script with another umask) left in the root: the
  // program's own files directly in it and its own folders.
  const int listing = ::dup(fd);
  if (DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
    while (dirent* e = ::readdir(dir))
      if (isOwnFileName(e->d_name) && !isDatabaseName(e->d_name)) keepToOwner(fd, e->d_name, false);
    ::closedir(dir);
  } else if (listing >= 0) {
    ::close(listing);
  }
  for (const char* folder : {"video", "record", "picture", "CrashDir", "log", "logs", "staging_file"})
    keepToOwner(fd, folder, true);
  ::close(fd);
  return true;
}

std::string dataPath(const std::string& name) { return dataRoot() + "/" + name; }

}  // namespace os
