#pragma once
// What a request's holder heard, as "kind/result/text" lines: the device
// layer's request tests compare these.
#include <QString>
#include <QStringList>

#include <string>

#include "device/device_request.h"

namespace requesttest {

inline const char* kindName(RequestOutcome::Kind k) {
  switch (k) {
    case RequestOutcome::Taken: return "taken";
    case RequestOutcome::Refused: return "refused";
    case RequestOutcome::Garbled: return "garbled";
    case RequestOutcome::NoAnswer: return "no answer";
  }
  return "?";
}

struct Heard {
  QStringList lines;
  DeviceRequest::Done fn() {
    return [this](const RequestOutcome& o) {
      lines.append(QStringLiteral("%1/%2/%3").arg(kindName(o.kind)).arg(o.result).arg(QString::fromUtf8(o.text)));
    };
  }
  std::string text() const { return lines.join(QStringLiteral(" | ")).toStdString(); }
};

}  // namespace requesttest
