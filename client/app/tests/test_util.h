#pragma once
#include <QByteArray>
#include <QString>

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
// "pid:name pid:name", or "none".
std::string describe(const std::map<pid_t, std::string>& processes);

// waitUntil(pred, timeoutMs): the shared polling wait of every test program.
#include "testenv/wait_until.h"
