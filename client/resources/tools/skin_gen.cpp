// Draws the client's own skin pictures: every picture the widgets name, in the
// folders of the skin tree, plus the window icon and the busy animation.
//
//   skin_gen <output folder> [<qrc file> <extra file>...]
//
// Writes <output folder>/Skin/Default/<folder>/<name> and
// <output folder>/kalmora.ico; with a qrc file name it also copies the extra
// files (style sheets) into the output folder and writes a resource list naming
// everything, relative to the output folder.
#include <QDir>
#include <QFont>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "skin_paint.h"

namespace {

using skin::canvas;
using skin::kGreen;
using skin::kGreenLight;

// The writer that the drawing code and main share. main gives it the output folder before generate
// runs, since out() is part of the paths built below. Code that writes a file without save, namely
// writeGif, the logo block and main's extra files, has to report the name with add.
skin::Writer g_writer("skin_gen");

bool save(const QImage& img, const QString& rel) { return g_writer.save(img, rel); }

// Blue marks the active state in the layout, console bar and PTZ pictures, with kGrey as the
// normal ink; the login symbols turn green instead. kLine is for thin borders.
const QColor kBlue(40, 120, 210);
const QColor kGrey(110, 110, 110);
const QColor kLine(150, 150, 150);

// ---- split-screen layout pictures --------------------------------------------

struct Cell {
  // x and y are the column and row of the top left unit, w and h the span: {2, 0, 2, 2} covers
  // columns 2 and 3 of rows 0 and 1.
  int x, y, w, h;  // in grid units
};

// Lists the cells of an n-way split and stores the units per side in *gridOut, which must not be
// null. Each branch sets both, so the caller can scale every layout with one formula. leftRight
// matters only for n = 2. A count without a case of its own, such as 64, gives an 8 x 8 grid.
std::vector<Cell> layoutCells(int n, bool leftRight, int* gridOut) {
  std::vector<Cell> cells;
  auto uniform = [&](int g) {
    *gridOut = g;
    for (int r = 0; r < g; ++r)
      for (int c = 0; c < g; ++c) cells.push_back({c, r, 1, 1});
  };
  auto bigPlus = [&](int g, int big) {  // one big cell top-left, the rest small
    *gridOut = g;
    // The loop adds a single unit wherever the row or the column lies outside the big cell. With g
    // = 3 and big = 2 that makes 1 + (9 - 4) = 6 cells, with g = 4 and big = 3 it makes 1 + (16 -
    // 9) = 8.
    cells.push_back({0, 0, big, big});
    for (int r = 0; r < g; ++r)
      for (int c = 0; c < g; ++c)
        if (r >= big || c >= big) cells.push_back({c, r, 1, 1});
  };
  switch (n) {
    case 1: uniform(1); break;
    case 2:
      *gridOut = 2;
      // The unit is the same on both axes, so two halves need a 2 x 2 grid in which each cell
      // spans two units one way.
      if (leftRight) {
        cells = {{0, 0, 1, 2}, {1, 0, 1, 2}};
      } else {
        cells = {{0, 0, 2, 1}, {0, 1, 2, 1}};
      }
      break;
    case 4: uniform(2); break;
    case 6: bigPlus(3, 2); break;
    case 8: bigPlus(4, 3); break;
    case 9: uniform(3); break;
    case 10:
      *gridOut = 4;
      // Two big cells fill rows 0 and 1, then rows 2 and 3 add eight single ones: 2 + 8 = 10.
      cells = {{0, 0, 2, 2}, {2, 0, 2, 2}};
      for (int r = 2; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cells.push_back({c, r, 1, 1});
      break;
    case 13:
      *gridOut = 4;
      // The centre cell covers rows and columns 1 and 2. The loop leaves out those four units, so
      // the count is 1 + (16 - 4) = 13.
      cells.push_back({1, 1, 2, 2});
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          if (!(r >= 1 && r <= 2 && c >= 1 && c <= 2)) cells.push_back({c, r, 1, 1});
      break;
    case 16: uniform(4); break;
    case 25: uniform(5); break;
    case 36: uniform(6); break;
    case 49: uniform(7); break;
    default: uniform(8); break;
  }
  return cells;
}

QImage splitPicture(int n, bool leftRight, bool active) {
  const int size = 48;
  QImage img = canvas(size, size);
  QPainter p(&img);
  // Without antialiasing the cell edges stay sharp even where the unit is a fraction of a pixel.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect box(4, 4, 40, 40);
  p.fillRect(box, active ? QColor(220, 238, 255) : QColor(250, 250, 250));
  int g = 1;
  const auto cells = layoutCells(n, leftRight, &g);
  // Kept as a double because 40 does not divide evenly by every grid: seven columns give 5.71
  // pixels each, where whole numbers would give 5 and leave 5 pixels empty at the right and
  // bottom.
  const double unit = 40.0 / g;
  const QColor fill = active ? kBlue : QColor(170, 170, 170);
  for (const Cell& c : cells) {
    QRectF r(box.left() + c.x * unit, box.top() + c.y * unit, c.w * unit, c.h * unit);
    // One pixel off each side leaves a gap of 2 pixels between neighbours. In the densest grid, 8
    // x 8, the unit is 5 pixels and the filled square is still 3.
    r.adjust(1, 1, -1, -1);
    p.fillRect(r, fill);
  }
  p.setPen(QPen(active ? kBlue.darker(130) : kGrey, 2));
  p.drawRect(box.adjusted(0, 0, -1, -1));
  return img;
}

// ---- page tiles ----------------------------------------------------------------

QImage tilePicture(const std::function<void(QPainter&)>& draw) {
  // The page symbols share this set-up, and draw gets the painter with the white pen and no brush.
  // A symbol with a filled part has to set the brush itself, after the parts that must stay
  // hollow.
  QImage img = canvas(64, 64);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  draw(p);
  return img;
}

void drawMonitor(QPainter& p) {
  p.drawRoundedRect(QRectF(8, 10, 48, 32), 4, 4);
  p.drawLine(32, 42, 32, 52);
  p.drawLine(20, 54, 44, 54);
  p.setBrush(Qt::white);
  QPainterPath play;
  play.moveTo(27, 18);
  play.lineTo(40, 26);
  play.lineTo(27, 34);
  play.closeSubpath();
  p.drawPath(play);
}

void drawDevices(QPainter& p) {
  for (int i = 0; i < 3; ++i) {
    const int y = 10 + i * 16;
    p.drawRoundedRect(QRectF(10, y, 44, 12), 3, 3);
    // The white brush is for the dot only. Without save and restore the frames of the second and
    // third row would come out as solid bars.
    p.save();
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(18, y + 6), 2, 2);
    p.restore();
  }
}

void drawFilm(QPainter& p) {
  p.drawRoundedRect(QRectF(10, 10, 44, 44), 4, 4);
  p.drawLine(20, 10, 20, 54);
  p.drawLine(44, 10, 44, 54);
  // Runs for y = 18, 32 and 46, which gives three marks on each edge strip.
  for (int y = 18; y <= 46; y += 14) {
    p.drawLine(10, y, 20, y);
    p.drawLine(44, y, 54, y);
  }
}

void drawRemote(QPainter& p) {
  QPainterPath cloud;
  cloud.addEllipse(QRectF(12, 22, 20, 20));
  cloud.addEllipse(QRectF(24, 14, 24, 24));
  cloud.addRoundedRect(QRectF(10, 30, 44, 16), 8, 8);
  // simplified() merges the three overlapping shapes into one outline. Drawn as they are, their
  // inner arcs would cross the cloud.
  p.drawPath(cloud.simplified());
  p.drawLine(32, 46, 32, 56);
  p.drawLine(26, 50, 32, 56);
  p.drawLine(38, 50, 32, 56);
}

void drawCalendar(QPainter& p) {
  p.drawRoundedRect(QRectF(10, 14, 44, 40), 4, 4);
  p.drawLine(10, 24, 54, 24);
  p.drawLine(22, 8, 22, 18);
  p.drawLine(42, 8, 42, 18);
  p.save();
  p.setBrush(Qt::white);
  // The squares start at x = 17, 29 and 41 and at y = 31 and 42, so with a size of 4 they stay
  // inside the page, below the header line at 24.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) p.drawRect(QRectF(17 + c * 12, 31 + r * 11, 4, 4));
  p.restore();
}

void drawGear(QPainter& p) {
  const QPointF c(32, 32);
  for (int i = 0; i < 8; ++i) {
    // Eight teeth, 45 degrees apart, run from radius 14, the edge of the ring drawn below, to
    // radius 22. For i = 2 the angle is 90 degrees and the tooth goes from (32, 46) to (32, 54),
    // downwards, as y grows towards the bottom.
    const double a = i * M_PI / 4;
    p.drawLine(c + QPointF(std::cos(a) * 14, std::sin(a) * 14), c + QPointF(std::cos(a) * 22, std::sin(a) * 22));
  }
  p.drawEllipse(c, 14, 14);
  p.drawEllipse(c, 5, 5);
}

// ---- buttons, strips, backgrounds ------------------------------------------------

QImage buttonPicture(bool active) {
  QImage img = canvas(96, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient grad(0, 0, 0, 32);
  grad.setColorAt(0, active ? kGreenLight.lighter(110) : QColor(252, 252, 252));
  grad.setColorAt(1, active ? kGreen : QColor(222, 222, 222));
  p.setBrush(grad);
  p.setPen(QPen(active ? kGreen.darker(120) : kLine, 1));
  // The half pixel puts the 1 pixel pen on pixel centres, so the antialiased border stays sharp:
  // it runs from 0.5 to 95.5 and fills the first and last of the 96 columns. The other bordered
  // pictures below use the same offset.
  p.drawRoundedRect(QRectF(0.5, 0.5, 95, 31), 4, 4);
  return img;
}

QImage closePicture(bool active) {
  QImage img = canvas(24, 24);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The red plate has to be painted before the cross, which would otherwise be hidden. Its pen is
  // switched off so that no outline shows, and the pen for the cross is set afterwards.
  if (active) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 67, 54));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 3, 3);
  }
  p.setPen(QPen(active ? Qt::white : QColor(90, 90, 90), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(7, 7), QPointF(17, 17));
  p.drawLine(QPointF(17, 7), QPointF(7, 17));
  return img;
}

// The add button of an empty time slot in the analysis settings: a plus in a
// rounded square, green while hovered or pressed.
QImage addPicture(bool active) {
  QImage img = canvas(16, 16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(active ? kGreen : QColor(120, 120, 120), 1.2));
  p.setBrush(active ? QColor(232, 246, 235) : Qt::white);
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  p.setPen(QPen(active ? kGreen : QColor(90, 90, 90), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 4), QPointF(8, 12));
  p.drawLine(QPointF(4, 8), QPointF(12, 8));
  return img;
}

// The delete button beside the add button (the patrol schemes): a minus in
// the same rounded square, red while hovered or pressed.
QImage delPicture(bool active) {
  QImage img = canvas(16, 16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor red(214, 60, 50);
  p.setPen(QPen(active ? red : QColor(120, 120, 120), 1.2));
  p.setBrush(active ? QColor(250, 234, 232) : Qt::white);
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  p.setPen(QPen(active ? red : QColor(90, 90, 90), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 8), QPointF(12, 8));
  return img;
}

// The help button beside the cloud user name: a question mark in a ring.
QImage helpPicture(bool active) {
  QImage img = canvas(20, 20);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor c = active ? kGreen : QColor(120, 120, 120);
  p.setPen(QPen(c, 1.6));
  p.setBrush(active ? QColor(232, 246, 235) : Qt::white);
  p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
  QFont f(QStringLiteral("DejaVu Sans"));
  // A size in pixels keeps the mark in proportion to the 20 pixel ring whatever the screen's
  // resolution; a point size would depend on it. Drawing text also needs the QGuiApplication that
  // main creates first.
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
  return img;
}

QImage titleStrip() {
  QImage img = canvas(400, 27);
  QPainter p(&img);
  QLinearGradient grad(0, 0, 0, 27);
  grad.setColorAt(0, QColor(250, 250, 250));
  grad.setColorAt(1, QColor(214, 222, 230));
  p.fillRect(img.rect(), grad);
  // Covers the last two rows of the gradient, 25 and 26.
  p.fillRect(QRect(0, 25, 400, 2), kGreen);
  return img;
}

QImage tileBackground() {
  QImage img = canvas(150, 87);
  QPainter p(&img);
  QLinearGradient grad(0, 0, 0, 87);
  grad.setColorAt(0, kGreenLight);
  grad.setColorAt(1, kGreen.darker(115));
  p.fillRect(img.rect(), grad);
  p.fillRect(QRect(0, 84, 150, 3), QColor(255, 200, 60));
  return img;
}

// The stand-in of a snapshot or recording that has no picture (320 x 180):
// a grey panel with a landscape picture crossed out.
QImage noImagePicture() {
  QImage img = canvas(320, 180, QColor(236, 236, 236));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(kLine, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 319, 179));
  // Centred across the width: (320 - 90) / 2 = 115. Everything below is placed relative to this
  // frame. For a QRectF, right() and bottom() are exactly left + width and top + height, here 205
  // and 122, without the minus one of QRect.
  const QRectF frame(115, 52, 90, 70);
  p.setPen(QPen(kGrey, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(250, 250, 250));
  p.drawRoundedRect(frame, 6, 6);
  QPainterPath hills;
  // The hill line runs through (123, 112), (149, 82), (167, 96), (179, 92) and (197, 112). The
  // path is left open, so the pen draws no base line, although the brush fills it as if it were
  // closed.
  hills.moveTo(frame.left() + 8, frame.bottom() - 10);
  hills.lineTo(frame.left() + 34, frame.top() + 30);
  hills.lineTo(frame.left() + 52, frame.bottom() - 26);
  hills.lineTo(frame.left() + 64, frame.top() + 40);
  hills.lineTo(frame.right() - 8, frame.bottom() - 10);
  p.drawPath(hills);
  p.drawEllipse(QPointF(frame.right() - 20, frame.top() + 18), 7, 7);
  // The stroke comes last so that it crosses over the picture, and it reaches 8 pixels beyond the
  // frame at both ends.
  p.setPen(QPen(QColor(200, 70, 60), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(frame.left() - 8, frame.bottom() + 8), QPointF(frame.right() + 8, frame.top() - 8));
  return img;
}

QImage displayModePicture(bool fill, bool active) {
  QImage img = canvas(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(active ? kBlue : kGrey, 2));
  p.drawRect(QRectF(5, 8, 22, 16));
  // The fill mode shows a solid block inside the outline, the other mode a plus sign.
  if (fill) {
    p.fillRect(QRectF(8, 11, 16, 10), active ? kBlue : kGrey);
  } else {
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
    p.drawLine(QPointF(16, 12), QPointF(16, 20));
  }
  return img;
}

QImage eyePicture(bool open, bool active) {
  QImage img = canvas(24, 24);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor c = active ? kGreen : QColor(120, 120, 120);
  p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
  QPainterPath eye;
  eye.moveTo(3, 12);
  // A quadratic curve goes only halfway towards its control point: between y = 12 at the corners
  // and a control point at 3 the lid peaks at 7.5, and the lower one at 16.5. That leaves room for
  // the pupil, which spans 9 to 15.
  eye.quadTo(12, 3, 21, 12);
  eye.quadTo(12, 21, 3, 12);
  p.drawPath(eye);
  // Set after the outline is drawn, so that only the pupil is filled.
  p.setBrush(c);
  p.drawEllipse(QPointF(12, 12), 3, 3);
  if (!open) p.drawLine(QPointF(5, 19), QPointF(19, 5));
  return img;
}

QImage appIcon(int size) {
  QImage img = canvas(size, size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  skin::drawCamera(p, QRectF(0, 0, size, size));
  return img;
}

// ---- an animated GIF of a busy spinner ----------------------------------------------
// Qt reads GIF but does not write it, so this is a small GIF89a writer: a fixed
// 6x6x6 colour cube plus greys, one transparent index, and LZW data that resets
// its table often enough that codes never grow past 9 bits.

class BitWriter {
 public:
  // Appends the low bits of code, least significant bit first, as GIF packs its LZW codes. From an
  // empty writer, put(256, 9) emits byte 0 and keeps one bit of value 1; put(5, 9) then makes 1 |
  // (5 << 1) = 11 and emits 0x0B, keeping two bits. The code must fit in the given width, as it is
  // not masked and stray bits would spoil the next one.
  void put(unsigned code, int bits) {
    acc_ |= static_cast<uint32_t>(code) << n_;
    n_ += bits;
    // Fewer than 8 bits are left after this loop, so a 9 bit code brings the accumulator to at
    // most 16 of its 32 bits.
    while (n_ >= 8) {
      bytes_.push_back(static_cast<unsigned char>(acc_ & 0xFF));
      acc_ >>= 8;
      n_ -= 8;
    }
  }
  // Call this once, after the last code: it pads the remaining bits with zeros to a full byte. The
  // collected bytes are not cleared, so each frame needs a writer of its own.
  std::vector<unsigned char> finish() {
    if (n_ > 0) bytes_.push_back(static_cast<unsigned char>(acc_ & 0xFF));
    acc_ = 0;
    n_ = 0;
    return bytes_;
  }

 private:
  std::vector<unsigned char> bytes_;
  uint32_t acc_ = 0;
  int n_ = 0;
};

// Maps a pixel to its entry in the colour table that writeGif writes; the two must keep the same
// layout. Opaque white becomes 5 * 36 + 5 * 6 + 5 = 215, the highest colour index, so no visible
// pixel can collide with the transparent index 255.
int paletteIndex(QRgb px) {
  // GIF has no partial transparency, so a pixel is either dropped or drawn in full. Soft edges
  // below half opacity disappear.
  if (qAlpha(px) < 128) return 255;
  const QColor c = QColor::fromRgba(qUnpremultiply(px));
  // Adding 127 rounds to the nearest of the six levels, which lie 51 apart: 25 gives 252 / 255 =
  // 0, 26 gives 257 / 255 = 1. A grey of 40 therefore becomes level 1 on all channels, index 43,
  // and shows as 51.
  const int r = (c.red() * 5 + 127) / 255, g = (c.green() * 5 + 127) / 255, b = (c.blue() * 5 + 127) / 255;
  return r * 36 + g * 6 + b;
}

// Builds the whole file in memory and writes it in one go. frames must not be empty, and the
// frames must all have the size of the first, since its width and height are used for the header
// and for reading every frame. delayCs is in hundredths of a second. Returns false if the file
// cannot be opened or fully written.
bool writeGif(const std::vector<QImage>& frames, int delayCs, const QString& rel) {
  const QString path = g_writer.out() + QLatin1Char('/') + rel;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const int w = frames.front().width(), h = frames.front().height();
  QByteArray out("GIF89a");
  // GIF stores 16 bit numbers with the low byte first: 51 becomes 0x33 0x00 and 300 becomes 0x2C
  // 0x01.
  auto u16 = [&](int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
  };
  u16(w);
  u16(h);
  out.append(static_cast<char>(0xF7));  // global colour table, 8 bits, 256 entries
  out.append(static_cast<char>(255));   // background: the transparent index
  out.append('\0');
  for (int i = 0; i < 256; ++i) {
    int r, g, b;
    // The reverse of paletteIndex: index 43 splits into 43 / 36 = 1, (43 / 6) % 6 = 1 and 43 % 6 =
    // 1, each times 51. The 40 entries after the cube are greys in steps of 6. All 256 entries
    // have to be written, because the header announces that many.
    if (i < 216) {
      r = (i / 36) * 51;
      g = ((i / 6) % 6) * 51;
      b = (i % 6) * 51;
    } else {
      r = g = b = (i - 216) * 6;
    }
    out.append(static_cast<char>(r));
    out.append(static_cast<char>(g));
    out.append(static_cast<char>(b));
  }
  // The length is given because the block holds zero bytes, at which a plain string append would
  // stop: 3 bytes of introducer, 11 of identifier and 5 of data make 19. A loop count of zero
  // stands for endless repetition.
  out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
  for (const QImage& frame : frames) {
    out.append("\x21\xF9\x04", 3);
    // Bit 0 turns the transparent index on, and the value 2 in bits 2 to 4 asks for the frame to
    // be cleared before the next. Without the clearing, the old spokes would show through the
    // transparent pixels of the following frame.
    out.append(static_cast<char>(0x09));  // dispose to background, transparency on
    u16(delayCs);
    out.append(static_cast<char>(255));
    out.append('\0');
    out.append(',');
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out.append('\0');
    // With 8 bit symbols the codes 0 to 255 are pixels, 256 clears the table and 257 ends the
    // data. Codes therefore start 9 bits wide.
    out.append(static_cast<char>(8));  // LZW minimum code size
    BitWriter bits;
    int run = 0;
    // The stream opens with a clear code, so the decoder starts from an empty table.
    bits.put(256, 9);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Pixels are sent as plain codes and never as table entries, but the decoder still adds an
        // entry for each code after the first. The table starts at 258, so 250 pixels bring it to
        // 258 + 249 = 507, below the 512 at which the decoder would expect 10 bit codes. A longer
        // run would go past that point and garble the picture.
        if (run == 250) {
          bits.put(256, 9);
          run = 0;
        }
        bits.put(static_cast<unsigned>(paletteIndex(frame.pixel(x, y))), 9);
        ++run;
      }
    bits.put(257, 9);
    const std::vector<unsigned char> data = bits.finish();
    // Image data goes out in blocks of at most 255 bytes, each led by its length in one byte. A 51
    // x 51 frame has 2601 pixel codes, 11 clear codes and the end code, 2613 * 9 bits or 2940
    // bytes: eleven full blocks and one of 135.
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = std::min<size_t>(255, data.size() - i);
      out.append(static_cast<char>(n));
      out.append(reinterpret_cast<const char*>(data.data() + i), static_cast<int>(n));
    }
    // An empty block ends the frame's data.
    out.append('\0');
  }
  out.append(';');
  if (f.write(out) != out.size()) return false;
  f.close();
  // Reached only when every byte was accepted, so a failed file is not reported.
  g_writer.add(rel);
  return true;
}

std::vector<QImage> spinnerFrames() {
  std::vector<QImage> frames;
  const int n = 12;
  for (int k = 0; k < n; ++k) {
    QImage img = canvas(51, 51);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < n; ++i) {
      // The angle starts at the top and grows clockwise because of the sine for x and the negative
      // cosine for y: spoke 3 of 12 points to the right.
      const double a = 2 * M_PI * i / n;
      // In frame k the head is spoke k, and the spokes behind it grow older one by one. Adding n
      // keeps the left side of % from going negative: k = 0 and i = 1 give 11, the oldest spoke.
      const int age = (k - i + n) % n;  // 0: the head of the spinner
      // Older spokes are paler: age 1 gives 58, age 11 gives 238, nearly white.
      const int shade = std::min(255, 40 + age * 18);
      p.setPen(QPen(age == 0 ? kGreen : QColor(shade, shade, shade), 4.5, Qt::SolidLine, Qt::RoundCap));
      const QPointF c(25.5, 25.5);
      p.drawLine(c + QPointF(std::sin(a) * 10, -std::cos(a) * 10), c + QPointF(std::sin(a) * 20, -std::cos(a) * 20));
    }
    frames.push_back(img);
  }
  return frames;
}

// ---- live view console bar pictures --------------------------------------------

// One console bar button: a 32 x 32 symbol in grey (normal), blue (active),
// red (checked, the recording button) or light grey (disabled).
enum class BarState { Normal, Active, Checked, Disabled };
// The kind picks the symbol and the state only its colour, except that a checked "record" also
// gets a dot. An unknown kind raises no error and returns the bare canvas, so a misspelt entry in
// generate's table would go unnoticed.
QImage consoleBarPicture(const QString& kind, BarState state) {
  QImage img = canvas(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor c = state == BarState::Active    ? kBlue
                   : state == BarState::Checked ? QColor(210, 50, 40)
                   : state == BarState::Disabled ? QColor(190, 190, 190)
                                                 : kGrey;
  p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (kind == "full") {
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) {
        // k is one corner of the symbol, and both strokes run from it towards the middle. For sx =
        // 1 and sy = 1 it is (26, 25), with lines to (20, 25) and (26, 19).
        const QPointF k(16 + sx * 10, 16 + sy * 9);
        p.drawLine(k, k - QPointF(sx * 6, 0));
        p.drawLine(k, k - QPointF(0, sy * 6));
      }
  } else if (kind == "stop") {
    p.drawEllipse(QRectF(6, 6, 20, 20));
    p.fillRect(QRectF(12, 12, 8, 8), c);
  } else if (kind == "patrolConfig") {
    p.drawEllipse(QRectF(8, 8, 16, 16));
    p.drawEllipse(QRectF(13, 13, 6, 6));
    for (int i = 0; i < 8; ++i) {
      const double a = M_PI * i / 4;
      p.drawLine(QPointF(16 + std::cos(a) * 8, 16 + std::sin(a) * 8), QPointF(16 + std::cos(a) * 11, 16 + std::sin(a) * 11));
    }
  } else if (kind == "patrol") {
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at 30 degrees and spans 300, which leaves a gap of 60 degrees on the right for the
    // arrow head below.
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 300 * 16);
    p.drawLine(QPointF(24.5, 9), QPointF(25, 14));
    p.drawLine(QPointF(25, 14), QPointF(20, 13));
  } else if (kind == "zoom") {
    p.drawEllipse(QRectF(6, 6, 15, 15));
    p.drawLine(QPointF(19, 19), QPointF(26, 26));
    p.drawLine(QPointF(10, 13.5), QPointF(17, 13.5));
    p.drawLine(QPointF(13.5, 10), QPointF(13.5, 17));
  } else if (kind == "capture") {
    p.drawRoundedRect(QRectF(5, 10, 22, 15), 2, 2);
    p.drawRect(QRectF(11, 7, 8, 3));
    p.drawEllipse(QRectF(12, 13, 8, 8));
  } else if (kind == "record") {
    p.drawRoundedRect(QRectF(4, 9, 17, 14), 2, 2);
    p.drawPolygon(QPolygonF({QPointF(21, 14), QPointF(28, 10), QPointF(28, 22), QPointF(21, 18)}));
    // The comma joins both calls into one statement, so the brush and the dot both depend on the
    // condition.
    if (state == BarState::Checked) p.setBrush(c), p.drawEllipse(QRectF(9, 13, 6, 6));
  } else if (kind == "more") {
    for (int x : {9, 16, 23}) p.setBrush(c), p.drawEllipse(QPointF(x, 16), 2, 2);
  } else if (kind == "floating") {
    p.drawRect(QRectF(5, 7, 22, 18));
    p.fillRect(QRectF(15, 16, 10, 7), c);
  } else if (kind == "previous" || kind == "next") {
    // d mirrors the chevron about x = 16: for "next" it runs (13, 8), (19, 14), (13, 20), for
    // "previous" (19, 8), (13, 14), (19, 20).
    const double d = kind == "next" ? 1 : -1;
    p.drawLine(QPointF(16 - d * 3, 8), QPointF(16 + d * 3, 14));
    p.drawLine(QPointF(16 + d * 3, 14), QPointF(16 - d * 3, 20));
  } else if (kind == "leftShow" || kind == "leftHide") {
    // The same mirroring about x = 4, at the left edge of the picture: "leftHide" has its tip at x
    // = 5.5, "leftShow" at 2.5.
    const double d = kind == "leftHide" ? 1 : -1;
    p.drawLine(QPointF(4 - d * 1.5, 12), QPointF(4 + d * 1.5, 16));
    p.drawLine(QPointF(4 + d * 1.5, 16), QPointF(4 - d * 1.5, 20));
  }
  return img;
}

// The page area behind the page arrows and text: a rounded light field.
QImage pageBackground(bool disabled) {
  QImage img = canvas(108, 28);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(kLine, 1));
  p.setBrush(disabled ? QColor(228, 228, 228) : QColor(250, 250, 250));
  p.drawRoundedRect(QRectF(0.5, 0.5, 107, 27), 6, 6);
  return img;
}

// ---- PTZ panel pictures ------------------------------------------------------

// A PTZ pad key (36 x 25): a rounded key with a symbol; normal grey, pressed
// blue, disabled light grey. Kinds: an arrow towards (dx, dy), "auto", "plus",
// "minus", "zoom", "focus", "iris".
QImage ptzPadPicture(const QString& kind, int dx, int dy, BarState state) {
  // dx and dy count only for "arrow". A state other than Active or Disabled gets the normal
  // colours, and an unknown kind gives a key without a symbol.
  QImage img = canvas(36, 25);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor face = state == BarState::Active ? QColor(210, 228, 248) : state == BarState::Disabled ? QColor(236, 236, 236) : QColor(248, 248, 248);
  const QColor ink = state == BarState::Active ? kBlue : state == BarState::Disabled ? QColor(190, 190, 190) : kGrey;
  p.setPen(QPen(kLine, 1));
  p.setBrush(face);
  p.drawRoundedRect(QRectF(0.5, 0.5, 35, 24), 4, 4);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF c(18, 12.5);
  if (kind == QLatin1String("arrow")) {
    // Dividing by the length makes the diagonal arrows as long as the straight ones, so dx and dy
    // must not both be zero. u points along the arrow and n across it: for (1, 0) the tip is (24,
    // 12.5) and the base runs from (15, 17.5) to (15, 7.5). For (-1, -1) the tip is about (13.8,
    // 8.3).
    const double len = std::hypot(double(dx), double(dy));
    const QPointF u(dx / len, dy / len), n(-u.y(), u.x());
    const QPointF tip = c + u * 6;
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({tip, c - u * 3 + n * 5, c - u * 3 - n * 5}));
  } else if (kind == QLatin1String("auto")) {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 6, 6);
    p.drawEllipse(c, 1.5, 1.5);
  } else if (kind == QLatin1String("plus") || kind == QLatin1String("minus")) {
    p.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
    // Both kinds share the horizontal stroke above, and the plus adds the vertical one.
    if (kind == QLatin1String("plus")) p.drawLine(c + QPointF(0, -5), c + QPointF(0, 5));
  } else if (kind == QLatin1String("zoom")) {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c + QPointF(-2, -1.5), 5, 5);
    p.drawLine(c + QPointF(1.5, 2), c + QPointF(6, 6.5));
  } else if (kind == QLatin1String("focus")) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(c.x() - 7, c.y() - 6, 14, 12));
    p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
    p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
  } else if (kind == QLatin1String("iris")) {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 7, 7);
    for (int i = 0; i < 6; ++i) {
      const double a = i * M_PI / 3;
      // Each blade starts at radius 2.5 and ends on the ring at radius 7, but 0.9 radians further
      // round. That slant makes six spokes look like a shutter.
      p.drawLine(c + QPointF(std::cos(a) * 2.5, std::sin(a) * 2.5), c + QPointF(std::cos(a + 0.9) * 7, std::sin(a + 0.9) * 7));
    }
  }
  return img;
}

// The small 18 x 18 page buttons: call (play), edit (pencil), delete (cross),
// watch (eye), stop (square).
QImage ptzSmallPicture(const QString& kind, bool active) {
  QImage img = canvas(18, 18);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink = active ? kBlue : kGrey;
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (kind == QLatin1String("run")) {
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(5, 3.5), QPointF(14, 9), QPointF(5, 14.5)}));
  } else if (kind == QLatin1String("edit")) {
    p.drawLine(QPointF(4, 14), QPointF(13, 5));
    p.drawLine(QPointF(11, 3), QPointF(15, 7));
    p.drawLine(QPointF(3, 15), QPointF(6, 15));
  } else if (kind == QLatin1String("delete")) {
    p.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
  } else if (kind == QLatin1String("watch")) {
    p.drawEllipse(QPointF(9, 9), 6.5, 3.8);
    // Set after the eye's outline, which has to stay hollow.
    p.setBrush(ink);
    p.drawEllipse(QPointF(9, 9), 1.8, 1.8);
  } else if (kind == QLatin1String("stop")) {
    p.setBrush(ink);
    p.drawRect(QRectF(5, 5, 8, 8));
  }
  return img;
}

// The speed slider's groove and its minus / plus end caps.
QImage ptzSpeedPicture(int part) {
  // Part 0 is the wide groove, which returns early; 1 is the minus cap and 2 the plus cap, both 30
  // pixels wide. The height is the same for all, so the parts line up.
  QImage img = canvas(part == 0 ? 120 : 30, 24);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (part == 0) {
    p.setPen(QPen(kLine, 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 23), 11, 11);
    return img;
  }
  p.setPen(QPen(kGrey, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 12), QPointF(20, 12));
  if (part == 2) p.drawLine(QPointF(15, 7), QPointF(15, 17));
  return img;
}

// The device list's "PTZ Control" bar (230 x 34, stretched to the button):
// a light face with a line above and a chevron at the right end, pointing
// down while the panel below is open (dl_btnDown) and up while it is closed
// (dl_btnUp).
QImage ptzToggleBarPicture(bool open) {
  QImage img = canvas(230, 34);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(img.rect(), open ? QColor(222, 236, 252) : QColor(246, 246, 246));
  p.setPen(QPen(kLine, 1));
  p.drawLine(QPointF(0, 0.5), QPointF(230, 0.5));
  p.setPen(QPen(open ? kBlue : kGrey, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // y grows downwards, so a tip at 20 under a base at 14 points down, and the swapped values point
  // up.
  const double tip = open ? 20 : 14, base = open ? 14 : 20;
  p.drawPolyline(QPolygonF({QPointF(206, base), QPointF(212, tip), QPointF(218, base)}));
  return img;
}

// A plain dialog button face.
QImage commonButtonPicture(bool active) {
  QImage img = canvas(75, 23);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(active ? kBlue : kLine, 1));
  p.setBrush(active ? QColor(222, 236, 252) : QColor(246, 246, 246));
  p.drawRoundedRect(QRectF(0.5, 0.5, 74, 22), 3, 3);
  return img;
}

bool generatePtz() {
  // &= does not short-circuit, here or in generate: after a failed save the remaining pictures are
  // still written, and the failure shows only in the result.
  bool ok = true;
  const QString ptz = QStringLiteral("Skin/Default/PTZ/");
  struct Dir { const char* name; int dx, dy; };
  // dy = -1 is up, as in picture coordinates.
  const Dir dirs[] = {{"leftUp", -1, -1}, {"up", 0, -1}, {"rightUp", 1, -1}, {"left", -1, 0},
                      {"right", 1, 0},    {"leftDown", -1, 1}, {"down", 0, 1}, {"rightDown", 1, 1}};
  // The second member is the file name's ending for the state: "leftUp" gives ptz_leftUp.png,
  // ptz_leftUpA.png and ptz_leftUpDisable.png.
  const std::pair<BarState, const char*> states[] = {
      {BarState::Normal, ""}, {BarState::Active, "A"}, {BarState::Disabled, "Disable"}};
  for (const auto& st : states) {
    for (const Dir& d : dirs)
      ok &= save(ptzPadPicture(QStringLiteral("arrow"), d.dx, d.dy, st.first),
                 ptz + QStringLiteral("ptz_%1%2.png").arg(QLatin1String(d.name), QLatin1String(st.second)));
    ok &= save(ptzPadPicture(QStringLiteral("auto"), 0, 0, st.first), ptz + QStringLiteral("ptz_auto%1.png").arg(QLatin1String(st.second)));
    ok &= save(ptzPadPicture(QStringLiteral("plus"), 0, 0, st.first), ptz + QStringLiteral("ptz_increase%1.png").arg(QLatin1String(st.second)));
    ok &= save(ptzPadPicture(QStringLiteral("minus"), 0, 0, st.first), ptz + QStringLiteral("ptz_decrease%1.png").arg(QLatin1String(st.second)));
    // The three lens keys below get no pressed picture. The loop thus writes 3 * 11 + 2 * 3 = 39
    // files.
    if (st.first == BarState::Active) continue;
    ok &= save(ptzPadPicture(QStringLiteral("zoom"), 0, 0, st.first), ptz + QStringLiteral("ptz_light%1.png").arg(QLatin1String(st.second)));
    ok &= save(ptzPadPicture(QStringLiteral("focus"), 0, 0, st.first), ptz + QStringLiteral("ptz_focus%1.png").arg(QLatin1String(st.second)));
    ok &= save(ptzPadPicture(QStringLiteral("iris"), 0, 0, st.first), ptz + QStringLiteral("ptz_range%1.png").arg(QLatin1String(st.second)));
  }
  // Pairs the drawing kind with the file name. The kinds must match the strings tested in
  // ptzSmallPicture, or the file comes out blank.
  const std::pair<const char*, const char*> small[] = {{"run", "ptz_presetRun"}, {"edit", "ptz_presetEdit"},
      {"delete", "ptz_presetDelete"}, {"watch", "ptz_watch"}, {"stop", "ptz_cruiseStop"}};
  for (const auto& s : small) {
    ok &= save(ptzSmallPicture(QLatin1String(s.first), false), ptz + QLatin1String(s.second) + QStringLiteral(".png"));
    ok &= save(ptzSmallPicture(QLatin1String(s.first), true), ptz + QLatin1String(s.second) + QStringLiteral("A.png"));
  }
  ok &= save(ptzSpeedPicture(0), ptz + QStringLiteral("ptz_speedg_bk.png"));
  ok &= save(ptzSpeedPicture(1), ptz + QStringLiteral("ptz_speedg_bkSub.png"));
  ok &= save(ptzSpeedPicture(2), ptz + QStringLiteral("ptz_speedg_bkAdd.png"));
  ok &= save(ptzToggleBarPicture(true), ptz + QStringLiteral("dl_btnDown.png"));
  ok &= save(ptzToggleBarPicture(false), ptz + QStringLiteral("dl_btnUp.png"));
  // The spelling is part of the resource path and is repeated in generate; a change in only one
  // place would split the pictures over two folders.
  const QString mw = QStringLiteral("Skin/Default/MainWinodw/");
  ok &= save(commonButtonPicture(false), mw + QStringLiteral("btnCommon.png"));
  ok &= save(commonButtonPicture(true), mw + QStringLiteral("btnCommonA.png"));
  return ok;
}

bool generate() {
  bool ok = true;
  const QString mw = QStringLiteral("Skin/Default/MainWinodw/");
  const QString login = QStringLiteral("Skin/Default/Login/");
  // Apart from 64, which uses the default grid, each count needs its own case in layoutCells.
  // Otherwise its picture would show 64 cells.
  const int layouts[] = {1, 2, 4, 6, 8, 9, 10, 13, 16, 25, 36, 49, 64};
  for (int n : layouts) {
    ok &= save(splitPicture(n, false, false), mw + QStringLiteral("mvc_%1.png").arg(n));
    ok &= save(splitPicture(n, false, true), mw + QStringLiteral("mvc_%1A.png").arg(n));
  }
  // The side by side form exists only for two cells, so it has names of its own outside the loop.
  ok &= save(splitPicture(2, true, false), mw + QStringLiteral("mvc_2_lr.png"));
  ok &= save(splitPicture(2, true, true), mw + QStringLiteral("mvc_2A_lr.png"));
  ok &= save(displayModePicture(true, false), mw + QStringLiteral("mvc_fill.png"));
  ok &= save(displayModePicture(true, true), mw + QStringLiteral("mvc_fillA.png"));
  ok &= save(displayModePicture(false, false), mw + QStringLiteral("mvc_custom.png"));
  ok &= save(displayModePicture(false, true), mw + QStringLiteral("mvc_customA.png"));
  // The live view console bar (names as the bar asks for them, misspellings included).
  struct BarPicture { const char* kind; const char* file; BarState state; };
  // Each row names a symbol, the file without its ending and the colour state. Only the states
  // listed here get a file; a new state or button needs a new row.
  const BarPicture bar[] = {
      {"full", "mvc_full", BarState::Normal}, {"full", "mvc_fullA", BarState::Active},
      {"stop", "mvc_stop", BarState::Normal}, {"stop", "mvc_stopA", BarState::Active},
      {"patrolConfig", "mvc_patrolConfig", BarState::Normal}, {"patrolConfig", "mvc_patrolConfigA", BarState::Active},
      {"patrolConfig", "mvc_patrolConfigD", BarState::Disabled},
      {"patrol", "mvc_patrol", BarState::Normal}, {"patrol", "mvc_patrolA", BarState::Active},
      {"zoom", "mvc_zoom", BarState::Normal}, {"zoom", "mvc_zoomA", BarState::Active},
      {"capture", "mvc_Capture_normal", BarState::Normal}, {"capture", "mvc_Capture_hover", BarState::Active},
      {"record", "mvc_record", BarState::Normal}, {"record", "mvc_recordA", BarState::Active},
      {"record", "mvc_recordC", BarState::Checked},
      {"more", "mvc_more", BarState::Normal}, {"more", "mvc_moreA", BarState::Active},
      {"floating", "mvc_FloatingWindow", BarState::Normal}, {"floating", "mvc_FloatingWindoA", BarState::Active},
      {"previous", "page_previous_normal", BarState::Normal}, {"previous", "page_previous_A", BarState::Active},
      {"previous", "page_previous_D", BarState::Disabled},
      {"next", "page_next_normal", BarState::Normal}, {"next", "page_next_A", BarState::Active},
      {"next", "page_next_D", BarState::Disabled},
      {"leftShow", "mv_leftShow", BarState::Normal}, {"leftHide", "mv_leftHide", BarState::Normal}};
  for (const BarPicture& b : bar)
    ok &= save(consoleBarPicture(QLatin1String(b.kind), b.state), mw + QLatin1String(b.file) + QStringLiteral(".png"));
  ok &= save(pageBackground(false), mw + QStringLiteral("page_background.png"));
  ok &= save(pageBackground(true), mw + QStringLiteral("page_background_D.png"));

  ok &= save(tilePicture(drawMonitor), mw + QStringLiteral("tp_MainView.png"));
  ok &= save(tilePicture(drawDevices), mw + QStringLiteral("tp_DeviceManagement.png"));
  ok &= save(tilePicture(drawFilm), mw + QStringLiteral("tp_Playback.png"));
  ok &= save(tilePicture(drawRemote), mw + QStringLiteral("tp_RemotePlayback.png"));
  ok &= save(tilePicture(drawCalendar), mw + QStringLiteral("tp_RecordSchedule.png"));
  ok &= save(tilePicture(drawGear), mw + QStringLiteral("tp_SystemConfiguration.png"));
  ok &= save(tileBackground(), mw + QStringLiteral("mw_back.png"));

  ok &= save(buttonPicture(false), mw + QStringLiteral("mw_button.png"));
  ok &= save(buttonPicture(true), mw + QStringLiteral("mw_buttonA.png"));
  ok &= save(closePicture(false), mw + QStringLiteral("mw_close.png"));
  ok &= save(closePicture(true), mw + QStringLiteral("mw_closeA.png"));
  ok &= save(titleStrip(), mw + QStringLiteral("drop_title.png"));
  ok &= save(noImagePicture(), mw + QStringLiteral("no_image.png"));
  ok &= save(addPicture(false), mw + QStringLiteral("add.png"));
  ok &= save(addPicture(true), mw + QStringLiteral("addA.png"));
  ok &= save(delPicture(false), mw + QStringLiteral("del.png"));
  ok &= save(delPicture(true), mw + QStringLiteral("delA.png"));
  // A delay of 8 is 80 ms per frame, so the 12 frames make a turn in just under a second.
  ok &= writeGif(spinnerFrames(), 8, mw + QStringLiteral("wait.gif"));

  ok &= save(eyePicture(true, false), login + QStringLiteral("lg_eye_open.png"));
  ok &= save(eyePicture(true, true), login + QStringLiteral("lg_eye_openA.png"));
  ok &= save(eyePicture(false, false), login + QStringLiteral("lg_eye_close.png"));
  ok &= save(eyePicture(false, true), login + QStringLiteral("lg_eye_closeA.png"));
  ok &= save(helpPicture(false), login + QStringLiteral("help2.png"));
  ok &= save(helpPicture(true), login + QStringLiteral("help2-1.png"));
  // The login dialog's logo, named without an extension as the dialog asks
  // for it (the reader goes by the content).
  {
    // The format has to be named, as there is no file extension to choose it by.
    QImageWriter logo(g_writer.out() + QLatin1Char('/') + login + QStringLiteral("login_logo"), "png");
    // The folder must exist before write opens the file.
    QDir().mkpath(g_writer.out() + QLatin1Char('/') + login);
    ok &= logo.write(skin::logoPicture());
    g_writer.add(login + QStringLiteral("login_logo"));
  }

  ok &= save(appIcon(64), QStringLiteral("kalmora.ico"));
  ok &= generatePtz();
  return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Must be set before the application object is created, which picks its platform plugin then.
  // The offscreen plugin lets the tool run on a build machine without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: skin_gen <output folder> [<qrc file> <extra file>...]\n");
    // Exit code 2 means wrong usage, 1 a failed write or copy, 0 success.
    return 2;
  }
  g_writer.setOut(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(g_writer.out());
  // A failed picture stops the run before the resource list is written.
  if (!generate()) return 1;
  if (argc >= 3) {
    for (int i = 3; i < argc; ++i) {
      const QString src = QString::fromLocal8Bit(argv[i]);
      // Only the file name is kept, so the extra files land directly in the output folder,
      // whatever folder they come from.
      const QString name = QFileInfo(src).fileName();
      const QString dst = g_writer.out() + QLatin1Char('/') + name;
      // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first. On a
      // first run there is nothing to remove, and the result is ignored.
      QFile::remove(dst);
      if (!QFile::copy(src, dst)) {
        std::fprintf(stderr, "skin_gen: cannot copy %s\n", qPrintable(src));
        return 1;
      }
      g_writer.add(name);
    }
    // Comes last, when the pictures and the extra files have all been added to the writer.
    if (!g_writer.writeQrc(QString::fromLocal8Bit(argv[2]))) return 1;
  }
  return 0;
}
