#pragma once
// What a user sees, read from screenshots: a shot of the whole X screen is
// kept as a PNG for every step, and the checks look at the parts of it that
// matter (a pane shows a picture and not black, a widget is drawn and not a
// blank area), never at exact pixels. The text checks walk the visible
// windows for texts a user must never see (untranslated placeholders, blank
// buttons).
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QFont;
class QWidget;

namespace journey {

// The X screen, saved as <dir>/<name>.png when dir is not empty.
QImage grabScreen(const QString& dir, const QString& name);

// Where a point of the widget is on the screen, as the X server places its
// window (asked with xdotool). Qt's own idea of a top-level window's place
// can lag behind the window manager's move (openbox under load left a
// centred dialog at 0,0 for Qt): clicks and crops go where the user sees it.
// Qt's idea when the server cannot be asked.
QPoint screenPos(const QWidget* w, QPoint local = QPoint(0, 0));

// The keys the X server holds down now, by name ("Escape"), asked on a
// connection of its own: a key a tool pressed and never released stays down,
// and its repeats go to every window that takes the focus.
QStringList keysHeldDown();

// The widget's area in screen coordinates (empty when hidden).
QRect screenRect(const QWidget* w);

// Distinct colours in a sampled area of the image (every third pixel).
int colourCount(const QImage& shot, const QRect& area);
// Share of near-black pixels (all channels below 24) in the sampled area.
double darkShare(const QImage& shot, const QRect& area);

// A live or replayed picture: many colours and not mostly black.
bool looksLikePicture(const QImage& shot, const QRect& area, QString* why = nullptr);
// A drawn widget: visible, on the screen and not one flat colour.
bool looksDrawn(const QImage& shot, const QWidget* w, QString* why = nullptr);

// Problems a user would see in the visible top-level windows: a text with a
// placeholder left in ("%1"), a button that has neither text nor picture, a
// text with characters that no font in use can draw (empty squares or
// nothing where the text should be). Each entry names the widget and what is
// wrong.
QStringList visibleTextProblems();
// The characters of a text that the font, with the fallbacks the system
// offers it, has no glyph for (spaces and controls are not looked at).
QString charactersWithoutGlyph(const QString& text, const QFont& font);
// The glyph problems of one window and its visible children.
QStringList glyphProblems(const QWidget* window);
// Visible texts (labels, buttons, titles) holding Latin letters and no
// Chinese: in the Chinese run these are candidates for missing translations.
QStringList visibleLatinTexts();

}  // namespace journey
