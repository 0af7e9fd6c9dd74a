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

}  // namespace recdlg
