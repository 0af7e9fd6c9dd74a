#pragma once
// The title band that the recording dialogs draw over their top.
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "core/globals.h"

namespace recdlg {

constexpr int kTitleBandHeight = 27;

inline void paintTitleBand(QWidget *dialog, const QRect &band) {
  QPainter p(dialog);
  if (!p.isActive()) return;
  const QPixmap title(g_appDirPath + "/Skin/Default/MainWinodw/drop_title.png");
  if (!title.isNull()) p.drawPixmap(band, title, title.rect());
}

// A device state picture of the skin's Playback folder, or a small drawing of
// it when the skin has none (so the state column never stays blank).
inline QPixmap statePicture(const QString &name) {
  QPixmap pm(g_appDirPath + "/Skin/Default/Playback/" + name);
  if (!pm.isNull()) return pm.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QColor c(40, 120, 210);  // online
  if (name.contains("Offline")) c = QColor(150, 150, 150);
  if (name.contains("ErrPw")) c = QColor(230, 150, 20);
  if (name.contains("Record")) c = QColor(210, 30, 30);
  if (name.contains("Play") && !name.contains("Record")) c = QColor(26, 160, 55);
  pm = QPixmap(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(c.darker(130), 1));
  p.setBrush(c);
  p.drawRoundedRect(1, 4, 10, 8, 2, 2);
  QPolygon lens;
  lens << QPoint(11, 8) << QPoint(15, 5) << QPoint(15, 11);
  p.drawPolygon(lens);
  return pm;
}

}  // namespace recdlg
