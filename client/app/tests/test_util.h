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

// Polls pred every few milliseconds (running the event loop) until it holds or
// timeoutMs have passed.
template <class Pred>
bool waitUntil(Pred pred, int timeoutMs);

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class Pred>
bool waitUntil(Pred pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(5);
  }
  return true;
}
