#include "core/log_secret.h"

#include <QDebug>

#include <ostream>

QDebug operator<<(QDebug debug, const LogSecret& secret) {
  QDebugStateSaver saver(debug);
  debug.noquote() << secret.logText();
  return debug;
}

std::ostream& operator<<(std::ostream& out, const LogSecret& secret) { return out << secret.logText(); }
