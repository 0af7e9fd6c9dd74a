// screen_grab <file.png> [delay ms]: saves a picture of the whole X screen (the
// root window), for looking at the client under Xvfb.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_grab <file.png> [delay ms]\n");
    return 2;
  }
  if (argc > 2) QThread::msleep(static_cast<unsigned long>(QString::fromLocal8Bit(argv[2]).toInt()));
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  const QPixmap shot = screen->grabWindow(0);
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "screen_grab: cannot grab or write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
