#include "core/module_signal_ctrl.h"

#include <QCoreApplication>
#include <QThread>

ModuleSignalCtrl* ModuleSignalCtrl::getInstance() {
  static ModuleSignalCtrl* instance = [] {
    auto* hub = new ModuleSignalCtrl;
    if (QCoreApplication* app = QCoreApplication::instance())
      if (hub->thread() != app->thread()) hub->moveToThread(app->thread());
    return hub;
  }();
  return instance;
}
