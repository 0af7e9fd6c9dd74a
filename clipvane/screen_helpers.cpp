/*
 * Finds the screen under a point, and the usable area of the one under the cursor.
 */
#include "screen_helpers.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QScreen>

int GetScreenIndexAt(QPoint pos) {
  const auto screens = QGuiApplication::screens();
  for (int i = 0; i < screens.size(); ++i)
    if (screens[i]->geometry().contains(pos)) return i;
  return -1;
}

QRect GetCursorScreenAvailableGeometry() {
  const auto screens = QGuiApplication::screens();
  int i = GetScreenIndexAt(QCursor::pos());
  // Outside every screen the primary one serves; with no screen at all the rectangle is null and
  // its width 0.
  if (i < 0) return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
  return screens[i]->availableGeometry();
}

int GetCursorScreenWidth() { return GetCursorScreenAvailableGeometry().width(); }

