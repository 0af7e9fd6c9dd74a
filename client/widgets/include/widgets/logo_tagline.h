#pragma once
// The line under the program's name in its logo ("Video surveillance"), in
// the user's language: the skin's logo picture carries the camera mark and
// the name only, and the windows that show it paint the line at run time.
#include <QCoreApplication>
#include <QPixmap>
#include <QString>

class LogoTagline {
  Q_DECLARE_TR_FUNCTIONS(LogoTagline)
 public:
  // The line, translated.
  static QString text();
  // The logo with the line painted where the skin leaves room for it (the
  // logo is drawn 230 x 80; a picture of another size is scaled alike). A
  // null picture stays null.
  static QPixmap paint(const QPixmap& logo);
};
