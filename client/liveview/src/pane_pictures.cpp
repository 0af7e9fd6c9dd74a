/*
 * Supplies the small pictures of a video pane by file name. A file from the skin folder wins;
 * without a usable one, builtIn draws a replacement with QPainter. panePicture keeps each result
 * in a cache, so a name is looked up and drawn once per run.
 */
#include "liveview/pane_pictures.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "core/globals.h"
#include "widgets/skin.h"

namespace {

const QColor kIdle(200, 200, 200);
const QColor kActive(72, 196, 96);
const QColor kRed(234, 0, 0);

QImage blank(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before drawing.
  img.fill(Qt::transparent);
  return img;
}

// A 20 x 20 console button picture: a dark round plate with a glyph.
QImage button(char glyph, bool pressed) {
  QImage img = blank(20, 20);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, pressed ? 200 : 140));
  p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 4, 4);
  const QColor c = pressed ? kActive : kIdle;
  QPen pen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The plate is already drawn here, so a glyph without a case yields the bare plate.
  switch (glyph) {
    case 'r':  // record
      p.setPen(Qt::NoPen);
      p.setBrush(pressed ? kRed : QColor(220, 70, 70));
      p.drawEllipse(QPointF(10, 10), 5, 5);
      break;
    case 't': {  // microphone
      p.drawRoundedRect(QRectF(7.5, 3.5, 5, 8), 2.5, 2.5);
      QPainterPath arc;
      arc.moveTo(5, 9.5);
      arc.cubicTo(5, 15, 15, 15, 15, 9.5);
      p.drawPath(arc);
      p.drawLine(QPointF(10, 14), QPointF(10, 17));
      break;
    }
    case 'v': {  // speaker
      QPolygonF body;
      body << QPointF(4, 8) << QPointF(7, 8) << QPointF(11, 4.5) << QPointF(11, 15.5) << QPointF(7, 12)
           << QPointF(4, 12);
      p.setBrush(c);
      p.drawPolygon(body);
      p.setBrush(Qt::NoBrush);
      // drawArc takes sixteenths of a degree. Starting at -60 and spanning 120 degrees gives a
      // wave open to the left, centred on the line to the right of the speaker.
      p.drawArc(QRectF(10, 6.5, 5, 7), -60 * 16, 120 * 16);
      p.drawArc(QRectF(10, 4.5, 8, 11), -60 * 16, 120 * 16);
      break;
    }
    case 's':  // camera
      p.drawRoundedRect(QRectF(3.5, 6.5, 13, 9), 1.5, 1.5);
      p.drawRect(QRectF(7.5, 4.5, 4, 2));
      p.drawEllipse(QPointF(10, 11), 2.6, 2.6);
      break;
    case 'c':  // close
      p.drawLine(QPointF(6, 6), QPointF(14, 14));
      p.drawLine(QPointF(14, 6), QPointF(6, 14));
      break;
    case 'd': {  // siren
      p.setBrush(pressed ? kRed : QColor(230, 150, 40));
      p.setPen(Qt::NoPen);
      QPainterPath dome;
      dome.moveTo(5, 14);
      dome.lineTo(5, 10);
      // Starts at the left end of the circle, which is the point (5, 10) just reached, and a
      // negative sweep runs clockwise over the top to (15, 10).
      dome.arcTo(QRectF(5, 5, 10, 10), 180, -180);
      dome.lineTo(15, 14);
      dome.closeSubpath();
      p.drawPath(dome);
      p.setBrush(c);
      p.drawRect(QRectF(3.5, 14, 13, 2.5));
      break;
    }
    default:
      break;
  }
  return img;
}

// One drawing serves both pictures; noAuthority adds a red stroke from the lower left to the upper
// right.
QImage idlePicture(bool noAuthority) {
  QImage img = blank(240, 180);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor grey(90, 90, 90);
  QPen pen(grey, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  // A camera body with its lens.
  p.drawRoundedRect(QRectF(40, 50, 120, 80), 14, 14);
  QPolygonF lensHood;
  lensHood << QPointF(160, 75) << QPointF(205, 55) << QPointF(205, 125) << QPointF(160, 105);
  p.drawPolygon(lensHood);
  p.drawEllipse(QPointF(100, 90), 20, 20);
  if (noAuthority) {
    p.setPen(QPen(QColor(200, 60, 60), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 160), QPointF(215, 20));
  }
  return img;
}

QImage drivingMark() {
  QImage img = blank(48, 48);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  QPainterPath dome;
  dome.moveTo(10, 36);
  dome.lineTo(10, 24);
  // The circle's left end is (10, 24), where the line above stops, so the side and the arc join
  // without a gap.
  dome.arcTo(QRectF(10, 10, 28, 28), 180, -180);
  dome.lineTo(38, 36);
  dome.closeSubpath();
  p.drawPath(dome);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6, 36, 36, 6));
  p.setPen(QPen(QColor(255, 200, 0), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 14), QPointF(9, 18));
  p.drawLine(QPointF(44, 14), QPointF(39, 18));
  p.drawLine(QPointF(24, 2), QPointF(24, 7));
  return img;
}

// The names are lookup keys compared exactly, case included, so they must be spelled as the
// callers ask for them. An unknown name returns a null image.
QImage builtIn(const QString& name) {
  struct Btn {
    const char* name;
    char glyph;
    bool pressed;
  };
  static const Btn buttons[] = {
      {"vc_record.png", 'r', false}, {"vc_recordA.png", 'r', true}, {"vc_talk.png", 't', false},
      {"vc_talkA.png", 't', true},   {"vc_voice.png", 'v', false},  {"vc_voiceA.png", 'v', true},
      {"vc_snap.png", 's', false},   {"vc_snapA.png", 's', true},   {"vc_close.png", 'c', false},
      {"vc_closeA.png", 'c', true},  {"drive_away_noraml.png", 'd', false}, {"drive_away_on.png", 'd', true},
  };
  for (const Btn& b : buttons)
    if (name == QLatin1String(b.name)) return button(b.glyph, b.pressed);
  if (name == QLatin1String("video_logo.png")) return idlePicture(false);
  if (name == QLatin1String("No_Authority.png")) return idlePicture(true);
  if (name == QLatin1String("drive_away_status.png")) return drivingMark();
  return QImage();
}

}  // namespace

// Returns an empty string when the skin has no such file, so a caller can tell that from a usable
// path.
QString paneSkinFile(const QString& name) {
  const QString path = skin::file(installDirPath(), QString::fromLatin1(skin::kMainWindow), name);
  return QFileInfo::exists(path) ? path : QString();
}

QPixmap panePicture(const QString& name) {
  // The cache is shared by all callers and never emptied. Null pictures are stored too, so a skin
  // file that is added or changed after the first request for its name shows only after a restart.
  // QPixmap belongs to the GUI thread, and so does this function.
  static QHash<QString, QPixmap> cache;
  auto it = cache.constFind(name);
  if (it != cache.constEnd()) return *it;
  QPixmap pm;
  const QString file = paneSkinFile(name);
  if (!file.isEmpty()) pm.load(file);
  // Covers both a missing file and one that exists but cannot be read as a picture.
  if (pm.isNull()) pm = QPixmap::fromImage(builtIn(name));
  cache.insert(name, pm);
  return pm;
}
