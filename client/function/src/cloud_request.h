#pragma once
// One cloud request through the SDK, with its answer copied out and released.
#include <QByteArray>
#include <QString>

#include "orvalink/orvalink_cloud.h"

namespace cloudreq {

// The SDK call's value; *answer holds the answer text followed by one NUL, or
// is empty when no answer text came.
// Tells the request observer (KalmoraClientFunction::setRequestObserver).
void noteRequest(const char* path);

inline int request(int method, int mode, const char* path, const QByteArray& params, QByteArray* answer) {
  noteRequest(path);
  char* text = nullptr;
  const int r = OL_HttpRequest(method, mode, path, params.constData(), &text);
  answer->clear();
  if (!text) return r;
  *answer = QByteArray(text);
  OL_Free(text);
  answer->append('\0');
  return r;
}

inline bool hasAnswer(const QByteArray& answer) { return !answer.isEmpty(); }

// Percent-encodes a value for a query or form body.
inline QString encoded(const QString& text) {
  return QString::fromStdString(orvalink::cloud::percentEncode(text.toUtf8().toStdString()));
}

}  // namespace cloudreq
