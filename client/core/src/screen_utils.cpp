// QDesktopWidget numbering is what the callers of getScreenIndex expect.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include "core/screen_utils.h"

#include "core/globals.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// Skins ship with the program: they are read from the install folder, not from
// the data root, which may be elsewhere (KALMORA_HOME).
QString skinFolderPrefix(int skin) {
  const QString base = installDirPath();
  switch (skin) {
    case SKIN_LOGIN: return base + QStringLiteral("/Skin/Default/Login/");
    case SKIN_MAINWINDOW: return base + QStringLiteral("/Skin/Default/MainWinodw/");
    case SKIN_PLAYBACK: return base + QStringLiteral("/Skin/Default/Playback/");
    case SKIN_PTZ: return base + QStringLiteral("/Skin/Default/PTZ/");
    default: return QString();
  }
}

QString buttonStyleSheet(int skin, const QString& normal, const QString& pressed, const QString& hover,
                         const QString& checked, const QString& disabled) {
  const QString prefix = skinFolderPrefix(skin);
  const QString normalPath = prefix + normal;
  const QString pressedPath = prefix + pressed;
  const QString checkedPath = checked.isEmpty() ? prefix + pressed : prefix + checked;
  const QString hoverPath = prefix + hover;
  const QString disabledPath = prefix + disabled;
  QString sheet = QStringLiteral("QPushButton {border-image:url(%1); font-size:12pt;}").arg(normalPath) +
                  QStringLiteral("QPushButton:hover:pressed {border-image:url(%1);}").arg(pressedPath) +
                  QStringLiteral("QPushButton:hover:!pressed:!checked {border-image:url(%1);}")
                      .arg(hoverPath) +
                  QStringLiteral("QPushButton:checked {border-image:url(%1);}").arg(checkedPath);
  if (!disabled.isEmpty())
    sheet += QStringLiteral("QPushButton:disabled{border-image:url(%1);}").arg(disabledPath);
  return sheet;
}

void setButtonStyleSheet(QPushButton* button, int skin, QString normal, QString pressed, QString hover,
                         QString checked, QString disabled) {
  if (!button) return;
  button->setStyleSheet(buttonStyleSheet(skin, normal, pressed, hover, checked, disabled));
  button->setFocusPolicy(Qt::NoFocus);
}

void setLabelFontColor(QWidget* widget, QColor color, int pixelSize) {
  if (!widget) return;
  QFont font = widget->font();
  if (pixelSize > 0) font.setPixelSize(pixelSize);
  font.setWeight(75);
  widget->setFont(font);
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(color, Qt::SolidPattern));
  widget->setPalette(palette);
}

int getScreenIndex(QPoint pos) {
  QDesktopWidget* desktop = QApplication::desktop();
  if (!desktop) return -1;
  const int n = desktop->numScreens();
  for (int i = 0; i < n; ++i)
    if (desktop->screenGeometry(i).contains(pos, false)) return i;
  return -1;
}

QRect getScreenGeometryAt(QPoint pos) {
  for (QScreen* s : QGuiApplication::screens())
    if (s && s->geometry().contains(pos, false)) return s->geometry();
  return QRect();
}

int getCursorScreenWidth() { return getScreenGeometryAt(QCursor::pos()).width(); }
int getCursorScreenHeight() { return getScreenGeometryAt(QCursor::pos()).height(); }

namespace {
QRect mainWindowScreen() {
  QWidget* window = g_mainWindow.load();
  if (!window) return QRect();
  return getScreenGeometryAt(window->geometry().center());
}
}  // namespace

int getMainWindowScreenWidth() {
  const QRect r = mainWindowScreen();
  if (r.isValid()) return r.width();
  return getCursorScreenWidth();
}

int getPrimaryScreenWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : getCursorScreenWidth();
}

int moveToCursorScreen(QWidget* widget) {
  if (!widget) return 0;
  QScreen* target = nullptr;
  const QPoint cursor = QCursor::pos();
  for (QScreen* s : QGuiApplication::screens()) {
    if (s && s->availableGeometry().contains(cursor, false)) {
      target = s;
      break;
    }
  }
  if (QWindow* w = widget->windowHandle()) w->setScreen(target);
  return 0;
}
