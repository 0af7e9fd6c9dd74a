#pragma once
#include <QByteArray>
#include <QString>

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

// waitUntil(pred, timeoutMs): the shared polling wait of every test program.
#include "testenv/wait_until.h"
