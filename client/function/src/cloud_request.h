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

// The access token the calling thread's requests carry instead of the one
// the SDK holds when they leave (null: the SDK's).
inline const QByteArray*& pinnedTokenSlot() {
  static thread_local const QByteArray* token = nullptr;
  return token;
}

// While it lives, the calling thread's requests carry token: a worker job of
// one session never goes out with the token of a session that began while it
// ran (an empty token: no Authorization).
class TokenPin {
 public:
  explicit TokenPin(const QByteArray& token) : m_token(token), m_previous(pinnedTokenSlot()) {
    pinnedTokenSlot() = &m_token;
  }
  ~TokenPin() {
    pinnedTokenSlot() = m_previous;
    m_token.fill('\0');
  }
  TokenPin(const TokenPin&) = delete;
  TokenPin& operator=(const TokenPin&) = delete;

 private:
  QByteArray m_token;
  const QByteArray* m_previous;
};

inline int request(int method, int mode, const char* path, const QByteArray& params, QByteArray* answer) {
  noteRequest(path);
  char* text = nullptr;
  const QByteArray* pinned = pinnedTokenSlot();
  const int r = pinned ? OL_HttpRequestWithToken(method, mode, path, params.constData(), pinned->constData(), &text)
                       : OL_HttpRequest(method, mode, path, params.constData(), &text);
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
