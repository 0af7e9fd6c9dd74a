/*
 * Takes pictures of the whole screen and judges them, and checks the texts of the widgets now
 * visible. The pixel checks work in screen coordinates: screenPos() finds a widget's place,
 * screenRect() makes an area of it, and the colour counts clip that area to the shot. The text
 * checks leave the shot aside and walk the live widgets through forEachVisibleIn() and
 * drawnTexts(), returning one line per problem, so an empty list means none was found. Shot and
 * widgets are read at different moments, so the window should not move in between.
 */
#include "journey_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTextDocument>
#include <QVector>
#include <QWidget>

namespace journey {

// An empty dir means the shot is only returned, not kept. Without a screen the result is a null
// image, which has an empty rect, so the checks below find no area in it.
QImage grabScreen(const QString& dir, const QString& name) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QImage();
  const QImage shot = screen->grabWindow(0).toImage();
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
  }
  return shot;
}

// Asks the X server where the top-level window is and adds the widget's offset inside it: a window
// at 100,50 with the widget at 10,20 gives 110,70. Whenever the server cannot be asked, Qt's own
// mapping is the answer.
QPoint screenPos(const QWidget* w, QPoint local) {
  if (!w) return QPoint();
  const QWidget* top = w->window();
  // winId() would create a native window for a widget that has none yet, so that case must leave
  // before it.
  if (!top->testAttribute(Qt::WA_WState_Created) || QGuiApplication::platformName() != QLatin1String("xcb"))
    return w->mapToGlobal(local);
  QProcess xdo;
  xdo.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                        QString::number(top->winId())});
  if (!xdo.waitForFinished(5000) || xdo.exitStatus() != QProcess::NormalExit || xdo.exitCode() != 0)
    return w->mapToGlobal(local);
  int x = 0, y = 0, found = 0;
  for (const QByteArray& line : xdo.readAllStandardOutput().split('\n')) {
    bool ok = false;
    if (line.startsWith("X=")) x = line.mid(2).toInt(&ok);
    if (line.startsWith("Y=")) y = line.mid(2).toInt(&ok);
    if (ok) ++found;
  }
  // Both coordinates must have parsed; one alone would mix a real value with the initial 0.
  if (found != 2) return w->mapToGlobal(local);
  return QPoint(x, y) + w->mapTo(top, local);
}

QRect screenRect(const QWidget* w) {
  if (!w || !w->isVisible()) return QRect();
  return QRect(screenPos(w), w->size());
}

// Samples every third pixel both ways and drops the alpha byte, so a 30x30 area gives 100 samples.
// An area off the shot counts 0 colours.
int colourCount(const QImage& shot, const QRect& area) {
  QSet<QRgb> colours;
  const QRect r = area.intersected(shot.rect());
  for (int y = r.top(); y <= r.bottom(); y += 3)
    for (int x = r.left(); x <= r.right(); x += 3) colours.insert(shot.pixel(x, y) & 0xFFFFFF);
  return colours.size();
}

// A sample is dark only when all three channels are below 24: (20,20,40) is not. An area without
// samples counts as wholly black, so it cannot pass as a picture.
double darkShare(const QImage& shot, const QRect& area) {
  const QRect r = area.intersected(shot.rect());
  int dark = 0, all = 0;
  for (int y = r.top(); y <= r.bottom(); y += 3)
    for (int x = r.left(); x <= r.right(); x += 3) {
      const QRgb p = shot.pixel(x, y);
      ++all;
      if (qRed(p) < 24 && qGreen(p) < 24 && qBlue(p) < 24) ++dark;
    }
  return all ? double(dark) / all : 1.0;
}

bool looksLikePicture(const QImage& shot, const QRect& area, QString* why) {
  const QRect r = area.intersected(shot.rect());
  // This only catches areas off the screen or cut to a sliver. The 60 colours below ask for more:
  // a square needs 22 pixels a side (8 x 8 = 64 samples) to reach them.
  if (r.width() < 16 || r.height() < 16) {
    if (why) *why = QStringLiteral("the area is not on the screen");
    return false;
  }
  const int colours = colourCount(shot, r);
  const double dark = darkShare(shot, r);
  // The simulators' pictures are gradients with text: hundreds of colours.
  // An idle pane or a black video area has a handful.
  const bool ok = colours >= 60 && dark < 0.85;
  if (why) *why = QStringLiteral("%1 colours, %2% black").arg(colours).arg(int(dark * 100));
  return ok;
}

// Asks far less than looksLikePicture(): two sampled colours are enough. why is filled on success
// too.
bool looksDrawn(const QImage& shot, const QWidget* w, QString* why) {
  const QRect r = screenRect(w).intersected(shot.rect());
  if (r.isEmpty()) {
    if (why) *why = QStringLiteral("not visible");
    return false;
  }
  // A frameless top-level window placed by the window manager may not know
  // its place on the screen yet: its own rendering is read then.
  int colours = colourCount(shot, r);
  // Reached only when part of the widget's area lies on the shot; one wholly outside has already
  // failed as not visible.
  if (colours < 2) {
    const QImage own = const_cast<QWidget*>(w)->grab().toImage();
    colours = colourCount(own, own.rect());
  }
  if (why)
    *why = QStringLiteral("%1 colours at %2,%3 %4x%5").arg(colours).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  return colours >= 2;
}

namespace {

QString who(const QWidget* w) {
  QString name = w->objectName();
  if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
  const QWidget* top = w->window();
  return QStringLiteral("%1 in %2").arg(name, top ? QString::fromLatin1(top->metaObject()->className()) : QString());
}

// Strips markup, so that tag names are not taken for words the user sees.
QString plain(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  QTextDocument doc;
  doc.setHtml(text);
  return doc.toPlainText();
}

// isVisible() stays true for a widget scrolled out of its parent or covered by a sibling; the
// visible region is empty then.
bool shownOnScreen(const QWidget* w) {
  return w->isVisible() && w->width() > 4 && w->height() > 4 && !w->visibleRegion().isEmpty();
}

// The texts Qt draws for a widget.
QStringList drawnTexts(const QWidget* w) {
  QStringList texts;
  if (auto* l = qobject_cast<const QLabel*>(w)) texts << plain(l->text());
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) texts << b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) texts << g->title();
  // Only the placeholder counts: what was typed into the field is data, not the program's wording.
  if (auto* e = qobject_cast<const QLineEdit*>(w)) texts << (e->text().isEmpty() ? e->placeholderText() : QString());
  if (auto* c = qobject_cast<const QComboBox*>(w)) texts << c->currentText();
  return texts;
}

// Every visible widget of one window (the window first, with its title).
template <class F>
void forEachVisibleIn(const QWidget* top, F f) {
  // The window itself comes with its title only, whatever its size. Child dialogs are found here
  // under their parent and again as top-level windows, hence the removal of duplicates in the
  // callers.
  f(const_cast<QWidget*>(top), QStringList{top->windowTitle()});
  for (QWidget* w : top->findChildren<QWidget*>())
    if (shownOnScreen(w)) f(w, drawnTexts(w));
}

// Every visible widget of the visible top-level windows, with its texts.
template <class F>
void forEachVisible(F f) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) forEachVisibleIn(top, f);
}

}  // namespace

QString charactersWithoutGlyph(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QString missing;
  // Whole code points, so that a character outside the 16-bit range is looked up once and not as
  // two surrogate halves.
  const QVector<uint> characters = text.toUcs4();
  for (uint c : characters) {
    if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control || QChar::category(c) == QChar::Other_Format)
      continue;
    if (metrics.inFontUcs4(c)) continue;
    const QString one = QString::fromUcs4(&c, 1);
    if (!missing.contains(one)) missing += one;
  }
  return missing;
}

QStringList glyphProblems(const QWidget* window) {
  QStringList problems;
  forEachVisibleIn(window, [&](QWidget* w, const QStringList& texts) {
    // A top-level window's title is drawn by the window manager.
    if (w->isWindow()) return;
    for (const QString& t : texts) {
      const QString missing = charactersWithoutGlyph(t, w->font());
      if (!missing.isEmpty())
        problems << QStringLiteral("%1: no glyph for \"%2\" in \"%3\" (font %4)").arg(who(w), missing, t, w->font().family());
    }
  });
  return problems;
}

QStringList visibleTextProblems() {
  // Matches "%1", "%L1" and "%n", but not "50% done" or "%name".
  static const QRegularExpression placeholder(QStringLiteral("%L?\\d|%n\\b"));
  QStringList problems;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) problems << glyphProblems(top);
  forEachVisible([&](QWidget* w, const QStringList& texts) {
    for (const QString& t : texts)
      if (placeholder.match(t).hasMatch()) problems << QStringLiteral("%1: placeholder left in \"%2\"").arg(who(w), t);
    auto* b = qobject_cast<QAbstractButton*>(w);
    // From here on only buttons with neither text nor icon are left.
    if (!b || !b->text().isEmpty() || !b->icon().isNull()) return;
    if (b->width() < 12 || b->height() < 12) return;
    // A button without text and icon is drawn from its skin pictures: it
    // needs one, and the picture must be there.
    static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    auto m = url.globalMatch(b->styleSheet());
    if (!m.hasNext()) {
      // A colour swatch (a legend) is one colour by its style sheet.
      if (b->styleSheet().contains(QLatin1String("background"))) return;
      // Drawn some other way (its own painting, a parent's style): it must
      // not be one flat area.
      const QImage img = b->grab().toImage();
      // Two colours still count as blank, such as a flat face with a plain frame.
      if (colourCount(img, img.rect()) < 3) problems << QStringLiteral("%1: blank button").arg(who(w));
      return;
    }
    // Only the first url of the button's own style sheet is looked at. Quotes are cut off:
    // url(":/a.png") gives :/a.png.
    QString path = m.next().captured(1).trimmed();
    if (path.startsWith(QLatin1Char('"')) || path.startsWith(QLatin1Char('\''))) path = path.mid(1, path.size() - 2);
    if (!QFileInfo::exists(path)) problems << QStringLiteral("%1: its picture %2 is missing").arg(who(w), path);
  });
  problems.removeDuplicates();
  return problems;
}

// Lists texts with three Latin letters in a row and no Chinese character: "Login" is listed, while
// "OK" and a Chinese text with "Login" in it are not.
QStringList visibleLatinTexts() {
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
  static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
  QStringList out;
  forEachVisible([&](QWidget* w, const QStringList& texts) {
    for (const QString& t : texts)
      if (latin.match(t).hasMatch() && !han.match(t).hasMatch()) out << QStringLiteral("%1: \"%2\"").arg(who(w), t);
  });
  out.removeDuplicates();
  return out;
}

}  // namespace journey
