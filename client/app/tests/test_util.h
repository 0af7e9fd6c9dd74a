#pragma once
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <map>
#include <string>

// A temporary folder removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  QString qpath() const { return QString::fromStdString(m_path); }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

QByteArray readFileBytes(const QString& path);
bool writeFileBytes(const QString& path, const QByteArray& data);

// Every process whose environment names this data root (KALMORA_HOME), by
// PID, with the file name of its program: a demo's clients and simulators.
std::map<pid_t, std::string> processesOf(const QString& home);
// Signals pid only while it is still one of the processes of this data root
// (its environment names it), checked and signalled as one process (its start
// time and program pinned through a pidfd): a number noted earlier, from the
// demo's output or a scan, may name another program by now.
bool signalProcessOf(const QString& home, pid_t pid, int signal);
// "pid:name pid:name", or "none".
std::string describe(const std::map<pid_t, std::string>& processes);

// The environment of a run of this build's demo script (scripts/run.sh) on
// the data root `home` and the lock folder `locks`: the script builds
// nothing, starts the client with the test hooks offscreen and without a
// display (the script's own path without one: the client under xvfb-run),
// and the log goes to a port nobody listens on. A case adds its own.
QProcessEnvironment demoEnvironment(const TempDir& home, const TempDir& locks);
// Starts the demo script with the environment `e` and the arguments `args`
// in the source folder, its output and errors in one channel.
void startDemoScript(QProcess* demo, const QProcessEnvironment& e, const QStringList& args = {});

// waitUntil(pred, timeoutMs): the shared polling wait of every test program.
#include "testenv/wait_until.h"
