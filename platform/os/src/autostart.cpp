#include "os/autostart.h"

#include "os/data_root.h"
#include "os/own_files.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <cerrno>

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

namespace {

// The autostart folder, reached from the configuration folder one name at a
// time (no link followed), made when missing and asked for.
ownfiles::Fd autostartFolder(bool create) {
  const std::string base = configHome();
  if (base.empty()) return ownfiles::Fd();
  QString why;
  return ownfiles::openBelow(QString::fromStdString(base), QStringLiteral("autostart"), create, &why);
}

// What is at the entry's name: Absent, Entry (a plain file of one name: the
// entry an earlier run wrote, st its identity) or Other (a link, a folder, a
// file hard-linked from elsewhere: the user's, never replaced or removed).
enum class AtName { Absent, Entry, Other };
AtName atName(int folder, const QString& name, struct stat* st) {
  if (!ownfiles::statIn(folder, name, st)) return errno == ENOENT ? AtName::Absent : AtName::Other;
  return S_ISREG(st->st_mode) && st->st_nlink == 1 ? AtName::Entry : AtName::Other;
}

ownfiles::NameFor onlyName(const QString& name) {
  return [name](int n) { return n == 1 ? name : QString(); };
}

}  // namespace

bool setAutostart(const std::string& appName, const std::string& exePath) {
  const std::string path = autostartEntryPath(appName);
  if (path.empty() || exePath.empty() || exePath.find('\n') != std::string::npos) return false;
  const std::string base = configHome();
  if (!makePath(base, 0700)) return false;
  ownfiles::Fd folder = autostartFolder(true);
  if (!folder.ok()) return false;
  const QString name = QString::fromStdString(appName + ".desktop");
  std::ostringstream text;
  text << "[Desktop Entry]\nType=Application\nName=" << appName << "\nExec=" << desktopExecQuote(exePath)
       << "\nX-GNOME-Autostart-enabled=true\nTerminal=false\n";
  const QByteArray bytes = QByteArray::fromStdString(text.str());
  struct stat old {};
  const AtName was = atName(folder.get(), name, &old);
  if (was == AtName::Other) return false;
  // The new entry is written whole to a free name first; the old one goes
  // (only when it still is the file looked at), then the new one takes the
  // name with a rename that replaces nothing.
  QString why;
  const QString temp = QStringLiteral(".%1.new").arg(name);
  ownfiles::NewFile made = ownfiles::createFree(folder.get(), ownfiles::numbered(temp), 0600, 100);
  if (!made.fd.ok()) return false;
  const bool written = ownfiles::writeWhole(made.fd.get(), bytes, &why);
  made.fd.reset();
  if (!written) {
    ownfiles::actOnOwnFile(folder.get(), made.name, made.st.st_dev, made.st.st_ino);
    return false;
  }
  if (was == AtName::Entry) {
    const ownfiles::OwnAct gone = ownfiles::actOnOwnFile(folder.get(), name, old.st_dev, old.st_ino);
    if (gone.result != ownfiles::OwnAct::Done && gone.result != ownfiles::OwnAct::Absent) {
      ownfiles::actOnOwnFile(folder.get(), made.name, made.st.st_dev, made.st.st_ino);
      return false;
    }
  }
  return !ownfiles::publishFree(folder.get(), made.name, made.st, onlyName(name), &why).isEmpty();
}

bool removeAutostart(const std::string& appName) {
  const std::string path = autostartEntryPath(appName);
  if (path.empty()) return false;
  ownfiles::Fd folder = autostartFolder(false);
  if (!folder.ok()) {
    struct stat none {};
    return ::lstat((configHome() + "/autostart").c_str(), &none) != 0 && errno == ENOENT;
  }
  const QString name = QString::fromStdString(appName + ".desktop");
  struct stat st {};
  switch (atName(folder.get(), name, &st)) {
    case AtName::Absent:
      return true;
    case AtName::Other:
      return false;
    case AtName::Entry:
      break;
  }
  const ownfiles::OwnAct gone = ownfiles::actOnOwnFile(folder.get(), name, st.st_dev, st.st_ino);
  return gone.result == ownfiles::OwnAct::Done || gone.result == ownfiles::OwnAct::Absent;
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
