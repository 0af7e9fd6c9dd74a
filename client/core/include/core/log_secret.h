#pragma once
// A secret (a device or account password, a token, a Wi-Fi key) held so that
// no log shows it: every log path prints it as "***" — the stream operators
// (qCDebug() << s, std::ostream << s), format arguments (s.logText() for a %s)
// and texts put together for a log (s.toLogString(), as QString::arg takes
// it). Only reveal() gives the real value, for the places that must use it
// (a login, a request, a store); a log line never calls it.
//
// Passing the object itself to a printf-style log call does not compile (it
// is no trivially copyable type), so it cannot slip into a format by
// accident. The log writer's keyword mask (log_writer.h) stays as a backstop.
#include <QByteArray>
#include <QString>

#include <iosfwd>
#include <string>

class QDebug;

class LogSecret {
 public:
  LogSecret() = default;
  explicit LogSecret(const QString& value) : m_value(value) {}
  explicit LogSecret(const char* value) : m_value(QString::fromUtf8(value)) {}
  explicit LogSecret(const std::string& value) : m_value(QString::fromStdString(value)) {}
  explicit LogSecret(const QByteArray& value) : m_value(QString::fromUtf8(value)) {}

  // The real value.
  const QString& reveal() const { return m_value; }
  std::string revealUtf8() const { return m_value.toStdString(); }

  bool isEmpty() const { return m_value.isEmpty(); }
  void clear() { m_value.clear(); }

  // What a log shows of it.
  static const char* logText() { return "***"; }
  static QString toLogString() { return QStringLiteral("***"); }

  bool operator==(const LogSecret& other) const { return m_value == other.m_value; }
  bool operator!=(const LogSecret& other) const { return m_value != other.m_value; }

 private:
  QString m_value;
};

QDebug operator<<(QDebug debug, const LogSecret& secret);
std::ostream& operator<<(std::ostream& out, const LogSecret& secret);
