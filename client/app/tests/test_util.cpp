#include "test_util.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <stdexcept>

// Directly under /tmp, not in the run's temporary folder: an instance's
// socket in a lock folder made here has to fit a socket address (107 bytes).
TempDir::TempDir() {
  char tmpl[] = "/tmp/kalmora-app-test-XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  m_path = tmpl;
}

TempDir::~TempDir() { QDir(QString::fromStdString(m_path)).removeRecursively(); }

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
