#include "os/autostart.h"

#include "os/data_root.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace os {

namespace {

bool plainName(const std::string& n) {
  return !n.empty() && n.find('/') == std::string::npos && n != "." && n != ".." && n.size() < 200;
}

std::string configHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config";
  return std::string();
}

// Inverse of desktopExecQuote for the first argument of an Exec line.
std::string unquoteExec(const std::string& v) {
  std::string out;
  if (!v.empty() && v[0] == '"') {
    for (size_t i = 1; i < v.size(); ++i) {
      char c = v[i];
      if (c == '\\' && i + 1 < v.size()) {
        out += v[++i];
      } else if (c == '"') {
        break;
      } else if (c == '%' && i + 1 < v.size() && v[i + 1] == '%') {
        out += '%';
        ++i;
      } else {
        out += c;
      }
    }
    return out;
  }
  size_t end = v.find(' ');
  return v.substr(0, end);
}

}  // namespace

std::string desktopExecQuote(const std::string& path) {
  std::string q = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
    if (c == '%') q += '%';
    q += c;
  }
  q += '"';
  // The desktop-entry value level escapes backslashes once more.
  std::string out;
  for (char c : q) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string autostartEntryPath(const std::string& appName) {
  const std::string base = configHome();
  if (base.empty() || !plainName(appName)) return std::string();
  return base + "/autostart/" + appName + ".desktop";
}

bool setAutostart(const std::string& appName, const std::string& exePath) {
  const std::string path = autostartEntryPath(appName);
  if (path.empty() || exePath.empty() || exePath.find('\n') != std::string::npos) return false;
  const std::string dir = path.substr(0, path.rfind('/'));
  if (!makePath(dir, 0700)) return false;
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::trunc);
    if (!f) return false;
    f << "[Desktop Entry]\nType=Application\nName=" << appName << "\nExec=" << desktopExecQuote(exePath)
      << "\nX-GNOME-Autostart-enabled=true\nTerminal=false\n";
    f.flush();
    if (!f) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool removeAutostart(const std::string& appName) {
  const std::string path = autostartEntryPath(appName);
  if (path.empty()) return false;
  if (::unlink(path.c_str()) == 0) return true;
  return ::access(path.c_str(), F_OK) != 0;
}

bool readAutostart(const std::string& appName, std::string* exePath, size_t maxBytes) {
  if (exePath) exePath->clear();
  const std::string path = autostartEntryPath(appName);
  if (path.empty()) return false;
  std::ifstream f(path);
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    if (line.compare(0, 5, "Exec=") != 0) continue;
    std::string raw = line.substr(5);
    // Undo the value-level escaping, then the Exec quoting.
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') {
        value += '\\';
        ++i;
      } else {
        value += raw[i];
      }
    }
    if (value.size() > maxBytes) return true;
    if (exePath) *exePath = unquoteExec(value);
    return true;
  }
  return true;
}

}  // namespace os
