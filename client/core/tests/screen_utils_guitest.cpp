/*
 * Checks style sheets, label fonts and screen lookups on real Qt widgets and the primary screen,
 * so a QApplication must exist first. Skin image paths start from the global install directory,
 * which each style sheet test sets for itself. The screen test switches the global main window
 * pointer between null and a local widget to cover both ways of choosing a screen.
 */
#include "core/globals.h"
#include "core/screen_utils.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(ScreenUtils, ButtonStyleSheetForTheMainWindowSkin) {
  g_installDirPath = "/opt/kalmora";
  QPushButton button;
  // The last two names are empty: the checked rule falls back to mw_closeA.png, while the disabled
  // rule is left out altogether.
  setButtonStyleSheet(&button, 1, "mw_close.png", "mw_closeA.png", "mw_closeA.png", "", "");
  const QString dir = "/opt/kalmora/Skin/Default/MainWinodw/";
  EXPECT_EQ(button.styleSheet(),
            "QPushButton {border-image:url(" + dir + "mw_close.png); font-size:12pt;}"
            "QPushButton:hover:pressed {border-image:url(" + dir + "mw_closeA.png);}"
            "QPushButton:hover:!pressed:!checked {border-image:url(" + dir + "mw_closeA.png);}"
            "QPushButton:checked {border-image:url(" + dir + "mw_closeA.png);}");
  // A QPushButton accepts focus by default, so this policy comes from the call.
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

TEST(ScreenUtils, SkinPrefixesAndDisabledRule) {
  g_installDirPath = "/a";
  EXPECT_EQ(skinFolderPrefix(0), "/a/Skin/Default/Login/");
  EXPECT_EQ(skinFolderPrefix(2), "/a/Skin/Default/Playback/");
  EXPECT_EQ(skinFolderPrefix(3), "/a/Skin/Default/PTZ/");
  EXPECT_EQ(skinFolderPrefix(4), "");
  EXPECT_EQ(skinFolderPrefix(-1), "");
  // The empty third name is the hover image. It has no fallback, so its rule holds the bare folder
  // path.
  const QString sheet = buttonStyleSheet(3, "ptz_up.png", "ptz_upA.png", "", "chk.png", "ptz_upDisable.png");
  EXPECT_TRUE(sheet.contains("QPushButton:hover:!pressed:!checked {border-image:url(/a/Skin/Default/PTZ/);}"));
  EXPECT_TRUE(sheet.contains("QPushButton:checked {border-image:url(/a/Skin/Default/PTZ/chk.png);}"));
  EXPECT_TRUE(sheet.endsWith("QPushButton:disabled{border-image:url(/a/Skin/Default/PTZ/ptz_upDisable.png);}"));
  // Another skin value takes the names as they are (absolute or resource paths).
  EXPECT_TRUE(buttonStyleSheet(4, ":/x.png", ":/y.png", ":/y.png", "", "").startsWith(
      "QPushButton {border-image:url(:/x.png);"));
}

TEST(ScreenUtils, LabelFontColor) {
  QLabel label;
  setLabelFontColor(&label, QColor(10, 20, 30), 18);
  EXPECT_EQ(label.font().pixelSize(), 18);
  // 75 is QFont::Bold on the Qt 5 weight scale; Qt 6 uses 700 for it.
  EXPECT_EQ(label.font().weight(), 75);
  EXPECT_EQ(label.palette().color(QPalette::Active, QPalette::WindowText), QColor(10, 20, 30));
  // The disabled group needs the colour too, or a disabled label would show the palette's own.
  EXPECT_EQ(label.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(10, 20, 30));
  setLabelFontColor(nullptr, Qt::red, 10);  // no crash
}

TEST(ScreenUtils, ScreensAndFallbacks) {
  QScreen* primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);
  const QRect g = primary->geometry();
  EXPECT_EQ(getScreenGeometryAt(g.center()), g);
  EXPECT_EQ(getScreenIndex(g.topLeft()), 0);
  // QRect::bottomRight() is the last pixel inside, x + width - 1, not one past it.
  EXPECT_EQ(getScreenIndex(g.bottomRight()), 0);  // edges included
  EXPECT_EQ(getScreenIndex(QPoint(-100000, -100000)), -1);
  EXPECT_TRUE(getScreenGeometryAt(QPoint(-100000, -100000)).isNull());
  EXPECT_EQ(getPrimaryScreenWidth(), g.width());
  // Without a main window the width comes from the screen under the cursor.
  g_mainWindow = nullptr;
  EXPECT_EQ(getMainWindowScreenWidth(), getCursorScreenWidth());
  QWidget window;
  window.setGeometry(g.x() + 10, g.y() + 10, 100, 100);
  g_mainWindow = &window;
  EXPECT_EQ(getMainWindowScreenWidth(), g.width());
  // The widget is local to this test, so the global must be cleared before it goes out of scope.
  g_mainWindow = nullptr;
  EXPECT_EQ(moveToCursorScreen(&window), 0);
}

}  // namespace
