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
  if (i < 0) return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
  return screens[i]->availableGeometry();
}

int GetCursorScreenHeight() { return GetCursorScreenAvailableGeometry().height(); }
int GetCursorScreenWidth() { return GetCursorScreenAvailableGeometry().width(); }

int GetAvailableHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry().height() : 0;
}
int GetAvailableWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry().width() : 0;
}
int GetScreenHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : GetCursorScreenHeight();
}
int GetScreenWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : GetCursorScreenWidth();
}

QRect GetScreenRectAt(QPoint pos) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->geometry().contains(pos)) return s->geometry();
  return QRect();
}
