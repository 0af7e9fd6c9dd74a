#include "widgets/logo_tagline.h"

#include <QColor>
#include <QFont>
#include <QPainter>

QString LogoTagline::text() { return tr("Video surveillance"); }

QPixmap LogoTagline::paint(const QPixmap& logo) {
  if (logo.isNull()) return logo;
  QPixmap out = logo;
  const qreal scale = logo.width() / 230.0;
  QPainter p(&out);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(qMax(8, qRound(12 * scale)));
  p.setFont(f);
  p.setPen(QColor(28, 169, 54).darker(120));  // the skin's green, a shade darker
  const QRectF room(78 * scale, 48 * scale, 150 * scale, 20 * scale);
  // A longer translation keeps within the picture: it is made smaller, not cut.
  const QString line = text();
  const qreal width = p.fontMetrics().horizontalAdvance(line);
  if (width > room.width()) {
    f.setPixelSize(qMax(6, static_cast<int>(f.pixelSize() * room.width() / width)));
    p.setFont(f);
  }
  p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, line);
  return out;
}
