/*
 * Gives the tests scratch folders, whole-file reads and writes, and a hold on the demo's
 * processes. KALMORA_HOME ties a run to its data root: demoEnvironment sets it, startDemoScript
 * passes that environment to run.sh, and processesOf and signalProcessOf recognise the processes
 * that carry the same value.
 */
#include "test_util.h"

#include <QDir>
#include <QFile>

#include "os/process.h"

#include <cstdlib>
#include <stdexcept>

// Directly under /tmp, not in the run's temporary folder: an instance's
// socket in a lock folder made here has to fit a socket address (107 bytes).
TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/kalmora-app-test-XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  m_path = tmpl;
}

TempDir::~TempDir() { QDir(QString::fromStdString(m_path)).removeRecursively(); }

// An empty result can mean an empty file or one that did not open.
QByteArray readFileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(data) == data.size();
}

std::map<pid_t, std::string> processesOf(const QString& home) {
  std::map<pid_t, std::string> found;
  // Compared with whole NUL-separated entries, so the root /tmp/a does not match a process of
  // /tmp/ab.
  const QByteArray wanted = "KALMORA_HOME=" + home.toUtf8();
  const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
    if (!number || !os::isAlive(pid)) continue;
    QFile status("/proc/" + entry + "/status");
    // A killed process stays in /proc as a zombie until it is reaped; counting it would hold up a
    // wait for an empty map.
    if (status.open(QIODevice::ReadOnly) && status.readAll().contains("\nState:\tZ")) continue;
    QFile environ("/proc/" + entry + "/environ");
    if (!environ.open(QIODevice::ReadOnly)) continue;
    if (!environ.readAll().split('\0').contains(wanted)) continue;
    const std::string exe = os::processExePath(pid);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole string is kept, even an
    // empty one.
    found[pid] = exe.substr(exe.rfind('/') + 1);
  }
  return found;
}

bool signalProcessOf(const QString& home, pid_t pid, int signal) {
  // The kernel can reuse a pid, so the start time and the executable read here go along with the
  // signal.
  const unsigned long long started = os::processStartTicks(pid);
  const std::string exe = os::processExePath(pid);
  std::string value;
  if (started == 0 || exe.empty() || !os::processEnvironmentValue(pid, "KALMORA_HOME", &value) ||
      value != home.toStdString())
    return false;
  return os::killProcessWithExe(pid, exe, signal, started);
}

std::string describe(const std::map<pid_t, std::string>& processes) {
  std::string s;
  for (const auto& p : processes) s += std::to_string(p.first) + ":" + p.second + " ";
  return s.empty() ? "none" : s;
}

QProcessEnvironment demoEnvironment(const TempDir& home, const TempDir& locks) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("KALMORA_HOME", home.qpath());
  e.insert("KALMORA_LOCK_DIR", locks.qpath());
  e.insert("KALMORA_BUILD_DIR", KALMORA_BIN_DIR "/..");
  e.insert("KALMORA_DEMO_SKIP_BUILD", "1");
  e.insert("KALMORA_DEMO_CLIENT", "kalmora_test_hooks");
  e.insert("KALMORA_LOG_PORT", "9");
  e.insert("QT_QPA_PLATFORM", "offscreen");
  e.remove("DISPLAY");
  return e;
}

void startDemoScript(QProcess* demo, const QProcessEnvironment& e, const QStringList& args) {
  demo->setProcessEnvironment(e);
  // Standard error joins standard output, so one readAll() on the process returns both.
  demo->setProcessChannelMode(QProcess::MergedChannels);
  demo->setWorkingDirectory(KALMORA_SOURCE_DIR);
  demo->start("bash", QStringList{QStringLiteral(KALMORA_SOURCE_DIR "/scripts/run.sh")} + args);
}
