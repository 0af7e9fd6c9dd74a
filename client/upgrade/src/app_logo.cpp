/*
 * Returns the logo scaled to fit a square of the given side: logo.png, else the emblem cut from
 * the left of login_logo.png, else a null pixmap, which the caller has to test for.
 */
#include "upgrade/app_logo.h"

#include <QImage>

#include "core/globals.h"

QPixmap appLogo(int side) {
  const QString folder = g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/");
  QPixmap logo(folder + QStringLiteral("logo.png"));
  if (logo.isNull()) {
    const QPixmap wide(folder + QStringLiteral("login_logo.png"));
    if (!wide.isNull()) {
      // The emblem ends at the first fully transparent column after it.
      const QImage img = wide.toImage().convertToFormat(QImage::Format_ARGB32);
      int end = img.width();
      bool seen = false;
      for (int x = 0; x < img.width(); ++x) {
        bool clear = true;
        for (int y = 0; y < img.height() && clear; ++y) clear = qAlpha(img.pixel(x, y)) == 0;
        if (!clear) seen = true;
        if (clear && seen) {
          end = x;
          break;
        }
      }
      // With the gap at column 44 in a picture 48 high the cut is 44 by 48; without a gap it is at
      // most a square.
      logo = wide.copy(0, 0, qMin(end, wide.height()), wide.height());
    }
  }
  if (logo.isNull()) return QPixmap();
  return logo.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
