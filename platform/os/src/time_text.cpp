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

}  // namespace

QString timeText(const QDateTime& when, const QString& format) {
  return when.isValid() ? machine().toString(when, format) : QString();
}

QString timeText(const QDate& day, const QString& format) {
  return day.isValid() ? machine().toString(day, format) : QString();
}

QString timeText(const QTime& time, const QString& format) {
  return time.isValid() ? machine().toString(time, format) : QString();
}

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

QString shownTime(const QDateTime& when, const QString& format) {
  return when.isValid() ? QLocale().toString(when, format) : QString();
}

QString shownTime(const QDate& day, const QString& format) {
  return day.isValid() ? QLocale().toString(day, format) : QString();
}

QString shownTime(const QTime& time, const QString& format) {
  return time.isValid() ? QLocale().toString(time, format) : QString();
}

}  // namespace os
