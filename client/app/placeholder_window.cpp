/*
 * Builds the placeholder's widgets and sends its Close button through the shared ModuleSignalCtrl
 * signal, so a click and a close request from elsewhere end in the same slot.
 */
#include "placeholder_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_start.h"
#include "core/module_signal_ctrl.h"

PlaceholderWindow::PlaceholderWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(g_productName);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("%1 is running.").arg(g_productName), this));
  layout->addWidget(new QLabel(tr("Data folder: %1").arg(g_appDir), this));
  auto* close = new QPushButton(tr("Close"), this);
  layout->addWidget(close);
  // Reaches slotCloseApp only through the connection made next; false asks for a plain exit.
  connect(close, &QPushButton::clicked, this, [] { emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString()); });
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, this, &PlaceholderWindow::slotCloseApp);
  resize(480, 160);
}

// The file name is ignored; only the flag matters.
void PlaceholderWindow::slotCloseApp(bool restart, const QString&) {
  if (restart)
    restartApplication();
  else
    QCoreApplication::exit(0);
}
