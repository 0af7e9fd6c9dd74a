#include "os/data_root.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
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
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

std::string resolveDataRoot(const char* kalmoraHome, const std::string& exeDir, const char* home,
                            const char* xdgDataHome) {
  if (kalmoraHome && *kalmoraHome) {
    std::string root = stripSlash(kalmoraHome);
    if (makePath(root, 0700)) return root;
    return std::string();
  }
  if (isWritableDir(exeDir)) return stripSlash(exeDir);
  std::string base;
  if (xdgDataHome && *xdgDataHome)
    base = stripSlash(xdgDataHome);
  else if (home && *home)
    base = stripSlash(home) + "/.local/share";
  else
    return std::string();
  std::string root = base + "/Kalmora";
  if (makePath(root, 0700)) return root;
  return std::string();
}

const std::string& dataRoot() {
  static const std::string root =
      resolveDataRoot(std::getenv("KALMORA_HOME"), executableDir(), std::getenv("HOME"),
                      std::getenv("XDG_DATA_HOME"));
  return root;
}

std::string dataPath(const std::string& name) { return dataRoot() + "/" + name; }

}  // namespace os
