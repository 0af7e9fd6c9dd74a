#pragma once
// What the skin generators (the client's skin_gen, the main window's
// mw_skin_gen) draw and write alike: the skin colours, a transparent canvas,
// the camera mark of the window icon and the logo, and a writer that keeps
// the list of written files for the resource list.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace skin {

const QColor kGreen(28, 169, 54);
const QColor kGreenLight(72, 196, 96);

inline QImage canvas(int w, int h, QColor fill = Qt::transparent) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

// The camera mark, drawn on a 64-unit square scaled into box's height.
inline void drawCamera(QPainter& p, const QRectF& box) {
  const double s = box.height() / 64.0;
  p.save();
  p.translate(box.topLeft());
  p.scale(s, s);
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(28, 32), 16, 16);
  p.setBrush(kGreen.darker(140));
  p.drawEllipse(QPointF(28, 32), 8, 8);
  QPainterPath lens;
  lens.moveTo(44, 24);
  lens.lineTo(58, 16);
  lens.lineTo(58, 48);
  lens.lineTo(44, 40);
  lens.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(lens);
  p.restore();
}

// Writes pictures below an output folder and lists them, relative to it.
class Writer {
 public:
  // tool: the program name its error lines begin with.
  explicit Writer(const char* tool) : tool_(tool) {}

  void setOut(const QString& folder) { out_ = QDir(folder).absolutePath(); }
  const QString& out() const { return out_; }
  // Names a file placed in the output folder by other means.
  void add(const QString& rel) { written_ << rel; }

  bool save(const QImage& img, const QString& rel) {
    const QString path = out_ + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path);
    if (!writer.write(img)) {
      std::fprintf(stderr, "%s: cannot write %s: %s\n", tool_, qPrintable(path),
                   qPrintable(writer.errorString()));
      return false;
    }
    written_ << rel;
    return true;
  }

  // A Qt resource list naming every listed file by its relative name.
  bool writeQrc(const QString& qrcPath) const {
    QFile qrc(qrcPath);
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream ts(&qrc);
    ts << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString& rel : written_)
      ts << "  <file alias=\"" << rel << "\">" << out_ << '/' << rel << "</file>\n";
    ts << "</qresource>\n</RCC>\n";
    return true;
  }

 private:
  const char* tool_;
  QString out_;
  QStringList written_;
};

// The program's logo: the camera mark and the name, with room for the line
// under it (the main window's title and the login dialog show it).
inline QImage logoPicture() {
  QImage img = canvas(230, 80);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  drawCamera(p, QRectF(14, 14, 52, 52));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(30);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(70, 70, 70));
  p.drawText(QRectF(76, 10, 150, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kalmora"));
  // The line under the name (78, 48, 150 x 20) is left free: the windows
  // paint it in the user's language (LogoTagline, client/widgets).
  return img;
}

}  // namespace skin
