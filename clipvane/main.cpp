// Clipvane: previews a camera's record card and exports time ranges to MP4.
#include <QApplication>
#include <QIcon>

#include "app_paths.h"
#include "clipvane_window.h"

int main(int argc, char* argv[]) {
  Q_INIT_RESOURCE(clipvane);
  QApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(clipvane::skinFolder() + "Export.ico"));
  int code;
  {
    Clipvane window;
    window.show();
    code = app.exec();
  }
  return code;
}
