/*
 * Text helpers: one rewrites a time such as "7:5:0" as "07:05:00", the others escape a value
 * before it enters an XML attribute.
 */
#include "al_page_shared.h"

#include <QStringList>

void normalizeTimeText(QString& text) {
  const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
  if (parts.size() < 3) return;
  text = QString::asprintf("%02d:%02d:%02d", parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

QString alXmlValue(const QString& value) { return value.toHtmlEscaped(); }

QString alXmlValue(const std::string& value) { return QString::fromStdString(value).toHtmlEscaped(); }
