#include "os/time_text.h"

#include <QLocale>

namespace os {

namespace {

// The C locale's data is fixed: reading it asks nothing of the system
// locale, so this is safe from the device threads at once.
const QLocale& machine() {
  static const QLocale c = QLocale::c();
  return c;
}

// An invalid value gives an empty text, as QDateTime::toString's does.
template <typename T>
QString formatted(const QLocale& locale, const T& value, const QString& format) {
  return value.isValid() ? locale.toString(value, format) : QString();
}

}  // namespace

QString timeText(const QDateTime& when, const QString& format) { return formatted(machine(), when, format); }
QString timeText(const QDate& day, const QString& format) { return formatted(machine(), day, format); }
QString timeText(const QTime& time, const QString& format) { return formatted(machine(), time, format); }

QString asciiDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() > 0x7f && c.category() == QChar::Number_DecimalDigit && c.digitValue() >= 0)
      c = QChar('0' + c.digitValue());
  return out;
}

QDateTime dateTimeFromText(const QString& text, const QString& format) {
  return machine().toDateTime(asciiDigits(text), format);
}

QDate dateFromText(const QString& text, const QString& format) { return machine().toDate(asciiDigits(text), format); }

QTime timeFromText(const QString& text, const QString& format) { return machine().toTime(asciiDigits(text), format); }

QString shownTime(const QDateTime& when, const QString& format) { return formatted(QLocale(), when, format); }
QString shownTime(const QDate& day, const QString& format) { return formatted(QLocale(), day, format); }
QString shownTime(const QTime& time, const QString& format) { return formatted(QLocale(), time, format); }

}  // namespace os
