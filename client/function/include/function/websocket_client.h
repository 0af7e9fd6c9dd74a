#pragma once
// WebSocketClient: the push-notification link to the cloud's notification
// server. Every frame in both directions is one MessageData frame (protobuf)
// whose body is a compact JSON object {"biz": kind, "data": {...}}. The link
// sends binary messages only and accepts text and binary messages alike.
//
// On connection it logs in with the cloud access token, reports the client
// session and sends a PING frame every 10000 ms. It carries the data-plan
// purchase notice (to the hub's signalDevice4GPurchased) and the two NVR
// channel-name requests.
//
// Choices beyond the plain link (each mends a fault of the plain form):
//  - requests queued while unconnected are flushed right after the session
//    report and on every heartbeat too, not only after a received frame, so
//    they go out even when the server never sends anything;
//  - a channel-name answer is accepted only for device keys that were asked
//    for (the key itself or its channel records "<key>-CH-n"); a forged or
//    stale frame cannot rename other devices; a key the answer names again
//    is taken once (its first entry), and a channel's number is 1 to
//    kMaxPushChannelsPerDevice (push_limits.h), so an answer hands on a
//    bounded number of names for each key asked for. A key stays asked for until an
//    answer naming it has been handled, the answer time-out passes after the
//    request went out, or the link drops before an answer came (keys still
//    queued stay asked for and go out on the next connection);
//  - a channel-name change sent and not answered fails (the result signal
//    with false) when the link drops or when the answer time-out passes; one
//    queued while unconnected fails when the time-out passes before it could
//    be sent;
//  - the access token never appears in a debug line (URL or login frame);
//  - the sign-out (endSession) ends the session's requests: queued ones are
//    not sent on the link of the account signed in next.
//
// All of it runs on the GUI thread.
#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "function/client_types.h"
#include "function/push_limits.h"

class KalmoraClientFunction;
class QWebSocket;
class QTimer;
class TTimer;

class WebSocketClient : public QObject {
  Q_OBJECT
 public:
  enum MsgType { PING = 0, MSG = 1 };
  static constexpr int kHeartbeatMs = 10000;
  static constexpr int kAnswerTimeoutMs = 30000;
  static constexpr int kMaxPushMessageBytes = ::kMaxPushMessageBytes;

  explicit WebSocketClient(KalmoraClientFunction* core);
  ~WebSocketClient() override;

  bool Open(const QString& host, int port, const QString& token, const ClientInfo* info);
  Q_INVOKABLE void Close();
  // Close at the account's sign-out: what was asked in the session goes with
  // it (queued and awaited changes fail, queued and asked keys are
  // forgotten), so nothing of it goes out on the next session's link.
  Q_INVOKABLE void endSession();
  bool isValid() const;

  QString sendMsg2Sever(int msgType, const QJsonObject& body);
  void getDeviceChannelInfo(const QStringList& deviceIds);
  void modifyDeviceChannelInfo(const TNVR_ChannelInfo& info);
  void sendGetDeviceChannelInfo(const QStringList& deviceIds);
  void sendModifyDeviceChannelInfo(const TNVR_ChannelInfo& info);

  // How long a sent channel request waits for its answer (tests shorten it).
  void setAnswerTimeoutMs(int ms);
  int answerTimeoutMs() const { return m_answerTimeoutMs; }

  // Inspection (tests).
  QStringList askedChannelIds() const { return m_askedChannelIds.keys(); }
  int pendingModificationCount() const { return m_pendingModifications.size(); }
  int awaitingModificationCount() const { return m_awaitingModifications.size(); }
  QUrl lastUrl() const { return m_lastUrl; }

  // The frame's bytes and back (the protobuf MessageData).
  static QByteArray encodeFrame(const QString& msgId, int msgType, const QByteArray& body);
  // False when the parse failed; the fields hold what the parse produced.
  static bool decodeFrame(const QByteArray& bytes, QString* msgId, int* msgType, QByteArray* body);

 signals:
  void signalGetNVRChannelNameResult(QList<TNVR_ChannelInfo> nvrChannelInfoList);
  void signalModifyNVRChannelNameResult(TNVR_ChannelInfo nvrChannelInfoList, bool bSuccess, QString msg);
  // The link ended without this side ending it (the cloud went away, or
  // closed or refused the link).
  void signalLinkDropped();

 private slots:
  void slotWebSocketConnected();
  void slotWebSocketTextMessageReceived(const QString& message);
  void slotWebSocketBinaryMessageReceived(const QByteArray& message);
  void slotWebSocketHeartBeatTimeout();
  void slotWebSocketDisconnected();
  void slotWebSocketError(QAbstractSocket::SocketError error);

 private:
  friend struct WebSocketClientTestAccess;
  void handlePayload(const QByteArray& payload);
  void flushPending();
  // True for a key asked for; notes the asked key as answered (it is taken
  // out of the asked set by the next flushPending, once the whole answer has
  // been handled).
  bool wasAsked(const QString& channelKey);
  // Fails the changes and forgets the asked keys whose time is up; with
  // everything true, all of them (the link dropped).
  void expireRequests(bool linkDropped);
  void armExpiry();
  qint64 now() const { return m_clock.elapsed(); }

  TTimer* heartbeat = nullptr;
  bool m_closedHere = false;  // Close() ended the connection
  QWebSocket* socket = nullptr;
  int m_reconn = 0;
  ClientInfo clientInfo{};
  QStringList m_pendingChannelIds;
  QList<TNVR_ChannelInfo> m_pendingModifications;
  QMap<QString, TNVR_ChannelInfo> m_awaitingModifications;
  QMap<QString, qint64> m_awaitingSince;         // msgId -> when it was sent
  QList<qint64> m_pendingModificationSince;      // parallel to m_pendingModifications
  QMap<QString, qint64> m_askedChannelIds;       // key -> deadline (-1: queued, not sent yet)
  QSet<QString> m_answeredIds;
  QUrl m_lastUrl;
  QElapsedTimer m_clock;
  QTimer* m_expiryTimer = nullptr;
  int m_answerTimeoutMs = kAnswerTimeoutMs;
};
