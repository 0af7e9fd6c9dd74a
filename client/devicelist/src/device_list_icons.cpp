#include "device_list_icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include "core/globals.h"
#include "widgets/skin.h"

namespace {

// The first match wins, so the order matters: "icnPlayRecord.png" holds both words and comes out
// red because Record is tested before Play. A name with no match, such as "icnGunOnline.png", gets
// the blue at the end.
QColor stateColour(const QString& name) {
  if (name.contains(QLatin1String("Offline"))) return QColor(150, 150, 150);
  if (name.contains(QLatin1String("ErrPw"))) return QColor(230, 150, 20);
  if (name.contains(QLatin1String("Dormancy"))) return QColor(90, 90, 200);
  if (name.contains(QLatin1String("Record"))) return QColor(210, 30, 30);
  if (name.contains(QLatin1String("Play"))) return QColor(26, 160, 55);
  return QColor(40, 120, 210);
}

QPixmap drawIcon(const QString& name) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor c = stateColour(name);
  p.setPen(QPen(c.darker(130), 1));
  p.setBrush(c);
  if (name == QLatin1String("icnService.png")) {
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(3, 2, 10, 12);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(5, 5, 11, 5);
    p.drawLine(5, 8, 11, 8);
  } else if (name == QLatin1String("icnGroup.png")) {
    p.setBrush(QColor(230, 190, 80));
    p.setPen(QColor(170, 130, 40));
    p.drawRect(1, 4, 14, 10);
    p.drawRect(1, 2, 6, 2);
  } else if (name.contains(QLatin1String("Nvr")) || name.contains(QLatin1String("GunBall"))) {
    // This test has to precede the Ball and Gun ones, since "icnGunBallOffline.png" contains both
    // of those words too.
    p.drawRoundedRect(1, 4, 14, 8, 2, 2);
    p.setPen(Qt::white);
    p.drawPoint(4, 8);
    p.drawPoint(7, 8);
  } else if (name.contains(QLatin1String("Ball"))) {
    p.drawEllipse(2, 2, 12, 12);
  } else if (name.contains(QLatin1String("Gun"))) {
    p.drawRect(1, 5, 11, 6);
    p.drawRect(12, 7, 3, 2);
  } else {
    p.drawRoundedRect(1, 4, 10, 8, 2, 2);
    QPolygon lens;
    lens << QPoint(11, 8) << QPoint(15, 5) << QPoint(15, 11);
    p.drawPolygon(lens);
  }
  if (name.contains(QLatin1String("Play"))) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygon tri;
    tri << QPoint(4, 6) << QPoint(8, 8) << QPoint(4, 10);
    p.drawPolygon(tri);
  }
  return pm;
}

}  // namespace

const QIcon& deviceListIcon(const QString& name) {
  // The cache has no lock and holds pixmap icons, so calls belong on the GUI thread. An entry is
  // never refreshed: a skin file added later shows after a restart.
  static QHash<QString, QIcon> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it.value();
  skin::ensureResources();
  const QString path = skin::file(g_appDir, QString::fromLatin1(skin::kMainWindow), name);
  QIcon icon;
  if (QFile::exists(path)) icon = QIcon(path);
  if (icon.isNull()) icon = QIcon(drawIcon(name));
  return cache.insert(name, icon).value();
}

QString deviceIconName(int family, DevIconState state) {
  static const char* const camera[] = {"icnOffline.png", "icnOnline.png",      "icnPlay.png",     "icnRecord.png",
                                       "icnPlayRecord.png", "icnErrPwCamera.png", "icn4gDormancy.png"};
  static const char* const gun[] = {"icnGunOffline.png", "icnGunOnline.png",     "icnGunPlay.png",
                                    "icnGunRecord.png",  "icnGunPlayRecord.png", "icnGunErrPw.png",
                                    "icn4GGunDormancy.png"};
  static const char* const ball[] = {"icnBallOffline.png", "icnBallOnline.png",     "icnBallPlay.png",
                                     "icnBallRecord.png",  "icnBallPlayRecord.png", "icnBallErrPw.png",
                                     "icn4GBallDormancy.png"};
  // Any family but 1 and 2 falls back to camera. The state is a bare index, so each table must
  // follow the enum's order: family 1 with PlayRecord (4) gives "icnGunPlayRecord.png".
  const char* const* table = family == 1 ? gun : family == 2 ? ball : camera;
  return QString::fromLatin1(table[static_cast<int>(state)]);
}
