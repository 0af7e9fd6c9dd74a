// Draws the main window's own skin pictures (title band, logo, window
// buttons, menu and cloud-account buttons) into
// <output folder>/Skin/Default/MainWinodw/ and writes a resource list naming
// them.
//
//   mw_skin_gen <output folder> <qrc file>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

#include "skin_paint.h"

namespace {

using skin::canvas;
using skin::kGreen;


skin::Writer g_writer("mw_skin_gen");

bool save(const QImage& img, const QString& name) {
  return g_writer.save(img, QStringLiteral("Skin/Default/MainWinodw/") + name);
}

QImage titleBand() {
  QImage img = canvas(400, 80);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, 80);
  g.setColorAt(0, QColor(252, 253, 252));
  g.setColorAt(1, QColor(218, 228, 222));
  p.fillRect(img.rect(), g);
  p.fillRect(QRect(0, 77, 400, 3), kGreen);
  return img;
}

QImage windowButton(char kind, bool active) {
  QImage img = canvas(24, 24);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (active) {
    p.setPen(Qt::NoPen);
    p.setBrush(kind == 'c' ? QColor(180, 45, 36) : QColor(200, 212, 204));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 3, 3);
  }
  const QColor ink = (active && kind == 'c') ? Qt::white : QColor(90, 90, 90);
  p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  switch (kind) {
    case 'n': p.drawLine(QPointF(7, 16), QPointF(17, 16)); break;
    case 'x': p.drawRect(QRectF(7, 7, 10, 10)); break;
    default:
      p.drawLine(QPointF(7, 7), QPointF(17, 17));
      p.drawLine(QPointF(17, 7), QPointF(7, 17));
      break;
  }
  return img;
}

QImage menuButton(bool update) {
  QImage img = canvas(24, 24);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(90, 90, 90), 2.0, Qt::SolidLine, Qt::RoundCap));
  for (int y : {7, 12, 17}) p.drawLine(QPointF(6, y), QPointF(18, y));
  if (update) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 67, 54));
    p.drawEllipse(QPointF(19, 5), 4, 4);
  }
  return img;
}

QImage cloud(bool signedIn) {
  QImage img = canvas(24, 24);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path;
  path.addEllipse(QPointF(8, 14), 5, 5);
  path.addEllipse(QPointF(13, 10), 6, 6);
  path.addEllipse(QPointF(18, 14), 4.5, 4.5);
  path.addRect(QRectF(8, 14, 10, 5));
  p.setPen(Qt::NoPen);
  p.setBrush(signedIn ? kGreen : QColor(160, 160, 160));
  p.drawPath(path.simplified());
  if (!signedIn) {
    p.setPen(QPen(QColor(224, 67, 54), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(20, 20));
  }
  return img;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: mw_skin_gen <output folder> <qrc file>\n");
    return 2;
  }
  g_writer.setOut(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  ok &= save(titleBand(), QStringLiteral("mw_title.png"));
  ok &= save(skin::logoPicture(), QStringLiteral("login_logo.png"));
  ok &= save(windowButton('c', true), QStringLiteral("mw_closA.png"));
  ok &= save(windowButton('x', false), QStringLiteral("mw_maxsize.png"));
  ok &= save(windowButton('x', true), QStringLiteral("mw_maxsizeA.png"));
  ok &= save(windowButton('n', false), QStringLiteral("mw_minsize.png"));
  ok &= save(windowButton('n', true), QStringLiteral("mw_minsizeA.png"));
  ok &= save(menuButton(false), QStringLiteral("mw_user.png"));
  ok &= save(menuButton(true), QStringLiteral("mw_user_update.png"));
  ok &= save(cloud(true), QStringLiteral("CloudLogin.png"));
  ok &= save(cloud(false), QStringLiteral("CloudNotLogin.png"));
  if (!ok) return 1;
  return g_writer.writeQrc(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
