#pragma once
// One cloud request through the SDK, with its answer copied out and released.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "orvalink/orvalink_cloud.h"

namespace cloudreq {

// The SDK call's value; *answer holds the answer text followed by one NUL, or
// is empty when no answer text came.
// Tells the request observer (KalmoraClientFunction::setRequestObserver).
void noteRequest(const char* path);
// Tells the core whether the cloud answered a request of mode (rc: the SDK
// call's value).
void noteAnswer(int mode, int rc, bool answered);
// True when a request of mode would carry the token of a session the cloud
// refused: it is not sent.
bool ofRefusedSession(int mode);

// Whether a request of mode to path may go now: none of a session the cloud
// refused goes (every request of the core is asked here as it is about to
// leave); the request observer is told of each that goes.
inline bool mayGo(int mode, const char* path) {
  if (ofRefusedSession(mode)) return false;
  noteRequest(path);
  return true;
}

// The session the calling thread's requests belong to while a SessionPin
// lives: its generation, and the access token they carry instead of the one
// the SDK holds when they leave (empty: the SDK's).
struct PinnedSession {
  QByteArray token;
  uint64_t generation = 0;
};

inline const PinnedSession*& pinnedSessionSlot() {
  static thread_local const PinnedSession* session = nullptr;
  return session;
}

// While it lives, the calling thread's requests carry the token of the
// session of generation, and their answers are that session's: a step or a
// job of one session never goes out with the token of a session that began
// while it ran. Without a token (the core knows none for that session), the
// SDK's: a sign-in in this same session generation is the one it is for.
class SessionPin {
 public:
  SessionPin(const QByteArray& token, uint64_t generation) : m_previous(pinnedSessionSlot()) {
    m_session.token = token;
    m_session.generation = generation;
    pinnedSessionSlot() = &m_session;
  }
  ~SessionPin() {
    pinnedSessionSlot() = m_previous;
    m_session.token.fill('\0');
  }
  SessionPin(const SessionPin&) = delete;
  SessionPin& operator=(const SessionPin&) = delete;

 private:
  PinnedSession m_session;
  const PinnedSession* m_previous;
};

inline int request(int method, int mode, const char* path, const QByteArray& params, QByteArray* answer) {
  answer->clear();
  // A session the cloud refused sends nothing more.
  if (!mayGo(mode, path)) return OL_HTTP_ERR_NO_HOST;
  char* text = nullptr;
  const PinnedSession* pinned = pinnedSessionSlot();
  const int r = (pinned && !pinned->token.isEmpty())
                    ? OL_HttpRequestWithToken(method, mode, path, params.constData(), pinned->token.constData(), &text)
                    : OL_HttpRequest(method, mode, path, params.constData(), &text);
  answer->clear();
  noteAnswer(mode, r, text != nullptr);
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
