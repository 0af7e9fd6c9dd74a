#pragma once
// The window the program shows until the main window is part of the build:
// the product name, the data folder, and a Close button. Closing it (or
// ModuleSignalCtrl::signalCloseApp) ends the event loop with 0, or with the
// restart code when a restart is asked for.
#include <QWidget>

class PlaceholderWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlaceholderWindow(QWidget* parent = nullptr);

 private slots:
  void slotCloseApp(bool restart, const QString& upgradeFile);
};
