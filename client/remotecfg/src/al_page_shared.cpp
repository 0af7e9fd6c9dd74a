#include "al_page_shared.h"

#include <QStringList>

void scalePoints(int dstW, int dstH, int srcW, int srcH, int* points, int count) {
  if (!points || dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0 || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    int& x = points[2 * i];
    int& y = points[2 * i + 1];
    if (x == 0 && y == 0) continue;  // an unset point
    // 64-bit products: a large view size times a coordinate stays exact.
    x = static_cast<int>(static_cast<long long>(dstW) * x / srcW);
    y = static_cast<int>(static_cast<long long>(dstH) * y / srcH);
  }
}

void scalePoints(int dstW, int dstH, int srcW, int srcH, QPoint* points, int count) {
  if (!points || dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0 || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    int xy[2] = {points[i].x(), points[i].y()};
    scalePoints(dstW, dstH, srcW, srcH, xy, 1);
    points[i] = QPoint(xy[0], xy[1]);
  }
}

void normalizeTimeText(QString& text) {
  const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
  if (parts.size() < 3) return;
  text = QString::asprintf("%02d:%02d:%02d", parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

QString alXmlValue(const QString& value) { return value.toHtmlEscaped(); }

QString alXmlValue(const std::string& value) { return QString::fromStdString(value).toHtmlEscaped(); }
