#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Clipvane 1.0.0\n");
      return 0;
    }
  QApplication app(argc, argv);
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
