#pragma once
// The client as the main window's benchmarks run it: in a home of its own,
// reaching no cloud and no analytics server, with its resources and
// configuration in that home and a pinger that finds no host.
#include <QByteArray>
#include <QString>

#include <cstdlib>

#include "app/client_config.h"
#include "core/globals.h"
#include "function/kalmora_client_function.h"
#include "resources/client_resources.h"

namespace bench {

// The process's environment: home (and its lock folder) at home, the cloud
// and the analytics server at an address nothing answers, and the offscreen
// platform unless one is named. Before the QApplication.
inline void setClientEnvironment(const QString& home) {
  const QByteArray path = home.toUtf8();
  ::setenv("KALMORA_HOME", path.constData(), 1);
  ::setenv("KALMORA_LOCK_DIR", path.constData(), 1);
  ::setenv("KALMORA_CLOUD_URL", "http://127.0.0.1:1", 1);
  ::setenv("KALMORA_ANALYTICS_URL", "http://127.0.0.1:1", 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The client's resources and configuration in home, and a pinger that finds
// no host. Once the QApplication is made.
inline void startClientIn(const QString& home) {
  initClientResources();
  g_appDirPath = home;
  initClientConfig(home.toStdString());
  KalmoraClientFunction::setPinger([](const QString&, int) { return false; });
}

}  // namespace bench
