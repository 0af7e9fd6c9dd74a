// Date and time texts: the formats the check must find, held in a literal, a
// constant or a variable, and the calls that are no date format.
#include <QDateTime>
#include <QUuid>
#include <QVariant>

namespace {
const QString kStamp = QStringLiteral("yyyyMMddHHmmss");
}  // namespace

QString names(const QDateTime& t, const QUuid& id, const QVariant& v, const QString& chosen) {
  QString s = t.toString("yyyyMMdd");         // found: a literal format
  s += t.toString(kStamp);                    // found: a format in a constant
  s += t.date().toString(chosen);             // found: a format in a variable
  s += t.toString(Qt::SystemLocaleShortDate); // found: the system locale's format
  s += t.toString(Qt::ISODate);               // not: no locale
  s += id.toString(QUuid::WithoutBraces);     // not: no date
  s += v.toString();                          // not: no format
  return s;
}
