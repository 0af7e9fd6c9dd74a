// Draws the tool's skin pictures (buttons, title icon) into a folder at build
// time, so no binary pictures live in the sources. Normal pictures are drawn
// in grey, the hover ("A") pictures in the accent colour.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, const QColor&, int)>;

// Paints one square picture on a transparent ground and writes it. The drawing gets the size as
// its last argument and places its shapes by fractions of it.
bool save(const QString& dir, const QString& name, int size, const QColor& c, const Draw& draw) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, c, size);
  // Painting must be finished before the image is written out.
  p.end();
  // Qt picks the format from the name's suffix and returns false if it has no writer for it or the
  // file cannot be written.
  return img.save(dir + "/" + name);
}

QPen pen(const QColor& c, int s) {
  // The line is a twelfth of the size but at least 2 pixels wide: 5 for a picture of 64, 2 for one
  // of 24.
  QPen p(c, std::max(2, s / 12));
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

}  // namespace

// Returns 2 without a folder argument, 1 if a picture could not be written and 0 otherwise, so a
// build step can tell failure from success.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: clipvane_skin_gen <folder>\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  // The result is not looked at here: if the folder cannot be made, the saves below fail and set
  // the exit code.
  QDir().mkpath(dir);
  const QColor normal(0x60, 0x60, 0x60), accent(0x1E, 0x88, 0xE5);
  // The name has no suffix. The style sheets of the buttons load these pictures by file name, so a
  // name changed here must change there too.
  struct Icon {
    const char* name;
    Draw draw;
  };
  const Icon icons[] = {
      {"title_help", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
         QPainterPath q;
         // The hook of the question mark: one curve over the top, a second back to the middle.
         q.moveTo(s * 0.38, s * 0.38);
         q.cubicTo(s * 0.38, s * 0.2, s * 0.64, s * 0.2, s * 0.62, s * 0.4);
         q.cubicTo(s * 0.6, s * 0.52, s * 0.5, s * 0.5, s * 0.5, s * 0.62);
         p.drawPath(q);
         // The round cap of the pen turns this single point into a dot as wide as the line.
         p.drawPoint(QPointF(s * 0.5, s * 0.74));
       }},
      {"title_config", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         p.drawEllipse(QRectF(s * 0.32, s * 0.32, s * 0.36, s * 0.36));
         for (int i = 0; i < 8; ++i) {
           // Each tooth is drawn upwards from the centre after turning by its own angle. Without
           // the save and restore the moves and turns would add up.
           p.save();
           p.translate(s / 2.0, s / 2.0);
           p.rotate(i * 45);
           p.drawLine(QPointF(0, -s * 0.22), QPointF(0, -s * 0.4));
           p.restore();
         }
       }},
      {"title_minsize", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         p.drawLine(QPointF(s * 0.2, s * 0.7), QPointF(s * 0.8, s * 0.7));
       }},
      {"title_maxsize", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
       }},
      {"title_close", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         p.drawLine(QPointF(s * 0.22, s * 0.22), QPointF(s * 0.78, s * 0.78));
         p.drawLine(QPointF(s * 0.78, s * 0.22), QPointF(s * 0.22, s * 0.78));
       }},
      {"gun_channel", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         p.setBrush(c);
         p.drawRoundedRect(QRectF(s * 0.12, s * 0.35, s * 0.55, s * 0.3), 3, 3);
         // The circle starts at 0.67, just where the body ends (0.12 + 0.55).
         p.drawEllipse(QRectF(s * 0.67, s * 0.4, s * 0.2, s * 0.2));
       }},
      {"ball_channel", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         // Angles count in sixteenths of a degree, anticlockwise from three o'clock, so this is
         // the lower half of the ellipse. Its flat edge lies at 0.05 + 0.4 = 0.45, the height of
         // the line drawn next.
         p.drawChord(QRectF(s * 0.18, s * 0.05, s * 0.64, s * 0.8), 180 * 16, 180 * 16);
         p.drawLine(QPointF(s * 0.18, s * 0.45), QPointF(s * 0.82, s * 0.45));
         // Set after the dome, which therefore stays an outline while the small circle is filled.
         p.setBrush(c);
         p.drawEllipse(QRectF(s * 0.42, s * 0.55, s * 0.16, s * 0.16));
       }},
      {"play", [](QPainter& p, const QColor& c, int s) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         QPolygonF t;
         t << QPointF(s * 0.3, s * 0.2) << QPointF(s * 0.8, s * 0.5) << QPointF(s * 0.3, s * 0.8);
         p.drawPolygon(t);
       }},
      {"pause", [](QPainter& p, const QColor& c, int s) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         // The bars span 0.25 to 0.42 and 0.58 to 0.75, evenly about the middle.
         p.drawRect(QRectF(s * 0.25, s * 0.2, s * 0.17, s * 0.6));
         p.drawRect(QRectF(s * 0.58, s * 0.2, s * 0.17, s * 0.6));
       }},
      {"full_screen", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         // Corners at a and b with arms of length l: 12.8, 51.2 and about 14 pixels at size 64.
         const double a = s * 0.2, b = s * 0.8, l = s * 0.22;
         p.drawPolyline(QPolygonF() << QPointF(a, a + l) << QPointF(a, a) << QPointF(a + l, a));
         p.drawPolyline(QPolygonF() << QPointF(b - l, a) << QPointF(b, a) << QPointF(b, a + l));
         p.drawPolyline(QPolygonF() << QPointF(a, b - l) << QPointF(a, b) << QPointF(a + l, b));
         p.drawPolyline(QPolygonF() << QPointF(b - l, b) << QPointF(b, b) << QPointF(b, b - l));
       }},
      {"exit_full_screen", [](QPainter& p, const QColor& c, int s) {
         p.setPen(pen(c, s));
         const double a = s * 0.2, b = s * 0.8, l = s * 0.22;
         // The arms end at the same points as in full_screen, but the corner is moved inwards by
         // l, so the brackets face the other way.
         p.drawPolyline(QPolygonF() << QPointF(a, a + l) << QPointF(a + l, a + l) << QPointF(a + l, a));
         p.drawPolyline(QPolygonF() << QPointF(b - l, a) << QPointF(b - l, a + l) << QPointF(b, a + l));
         p.drawPolyline(QPolygonF() << QPointF(a, b - l) << QPointF(a + l, b - l) << QPointF(a + l, b));
         p.drawPolyline(QPolygonF() << QPointF(b - l, b) << QPointF(b - l, b - l) << QPointF(b, b - l));
       }},
  };
  bool ok = true;
  for (const Icon& icon : icons) {
    // The save stands before the && so that a failure does not keep the remaining pictures from
    // being tried.
    ok = save(dir, QString(icon.name) + ".png", 64, normal, icon.draw) && ok;
    ok = save(dir, QString(icon.name) + "A.png", 64, accent, icon.draw) && ok;
  }
  // The tool's own icon: a film strip with an arrow.
  Draw logo = [](QPainter& p, const QColor& c, int s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x32, 0x38));
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.16, s * 0.88, s * 0.68), s * 0.08, s * 0.08);
    p.setBrush(Qt::white);
    // Five holes along each edge, the last ending at 0.84, within the strip's end at 0.94.
    for (int i = 0; i < 5; ++i) {
      p.drawRect(QRectF(s * (0.12 + i * 0.16), s * 0.2, s * 0.08, s * 0.07));
      p.drawRect(QRectF(s * (0.12 + i * 0.16), s * 0.73, s * 0.08, s * 0.07));
    }
    // Only the arrow takes the colour passed in; the strip and its holes have fixed colours.
    p.setBrush(c);
    QPolygonF arrow;
    arrow << QPointF(s * 0.3, s * 0.42) << QPointF(s * 0.55, s * 0.42) << QPointF(s * 0.55, s * 0.33)
          << QPointF(s * 0.75, s * 0.5) << QPointF(s * 0.55, s * 0.67) << QPointF(s * 0.55, s * 0.58)
          << QPointF(s * 0.3, s * 0.58);
    p.drawPolygon(arrow);
  };
  ok = save(dir, "Export.png", 64, accent, logo) && ok;
  // A failure here does not touch ok, as the second attempt decides: in a folder that cannot be
  // written it fails too.
  if (!save(dir, "Export.ico", 64, accent, logo)) {
    // Without the ico plugin the icon is stored as PNG data under the same name.
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    logo(p, accent, 64);
    p.end();
    ok = img.save(dir + "/Export.ico", "PNG") && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "clipvane_skin_gen: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
