#include "test_util.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <stdexcept>
#include "testenv/temp_path.h"

TempDir::TempDir() {
  std::string tmplPath = testenv::tempPath("kalmora-app-test-XXXXXX");
  char* tmpl = &tmplPath[0];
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
