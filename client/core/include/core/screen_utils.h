#pragma once
// Skinned push buttons, bold coloured labels and screen sizes. GUI thread only.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// Skin folders below g_appDirPath for the skin index of setButtonStyleSheet.
enum SkinFolder { SKIN_LOGIN = 0, SKIN_MAINWINDOW = 1, SKIN_PLAYBACK = 2, SKIN_PTZ = 3 };

// The folder prefix of a skin: g_appDirPath + "/Skin/Default/<folder>/" for 0 to 3,
// empty for any other value.
QString skinFolderPrefix(int skin);

// The border-image style sheet of setButtonStyleSheet, without touching a button.
QString buttonStyleSheet(int skin, const QString& normal, const QString& pressed, const QString& hover,
                         const QString& checked, const QString& disabled);

// Replaces the button's style sheet with the skin rules and sets Qt::NoFocus.
void setButtonStyleSheet(QPushButton* button, int skin, QString normal, QString pressed, QString hover,
                         QString checked, QString disabled);

// A bold font of pixelSize and the text colour; nothing for a null widget.
void setLabelFontColor(QWidget* widget, QColor color, int pixelSize);

int getScreenIndex(QPoint pos);
QRect getScreenGeometryAt(QPoint pos);
int getCursorScreenWidth();
int getCursorScreenHeight();
int getMainWindowScreenWidth();
int getPrimaryScreenWidth();
int moveToCursorScreen(QWidget* widget);
