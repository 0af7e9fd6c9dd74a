/*
 * Keeps the push link to the cloud: protobuf frames over a web socket, with a JSON body whose
 * "biz" member names the message. Open builds the address and starts connecting; once connected,
 * the client logs in, reports its session, starts the heartbeat and sends what was queued.
 * Incoming messages of both kinds go through handlePayload, which matches answers to requests and
 * emits the result signals. Channel queries and name changes made while the link is down wait in
 * lists. Their deadlines, and those of requests under way, share one single-shot timer that
 * armExpiry sets and expireRequests serves.
 */
#include "function/websocket_client.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

#include <cstring>
#include <string>

#include "MessageProto.pb.h"
#include "core/module_signal_ctrl.h"
#include "core/ttimer.h"
#include "function/push_json.h"
#include "orvalink/orvalink_cloud.h"
#include "core/log_categories.h"
#include "os/time_text.h"

namespace {

QString stamp() { return os::timeText(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")); }

// The field is a fixed array that may be filled to its last byte without a NUL, so the search for
// the end stops at size.
QString fieldText(const char* field, size_t size) {
  return QString::fromUtf8(field, static_cast<int>(strnlen(field, size)));
}
// A macro because sizeof has to see the array member itself; passed to a function it would decay
// to a pointer. It needs clientInfo in scope.
#define CLIENT_FIELD(f) fieldText(clientInfo.f, sizeof clientInfo.f)

// The URL with the value of its token parameter left out.
QString maskedUrl(const QUrl& url) {
  QUrl copy(url);
  QUrlQuery q(copy);
  // The parameter is put back without a value, so the log still shows that a token was present.
  if (q.hasQueryItem(QStringLiteral("token"))) {
    q.removeAllQueryItems(QStringLiteral("token"));
    q.addQueryItem(QStringLiteral("token"), QString());
  }
  copy.setQuery(q);
  return copy.toString();
}

// The push link trusts what the cloud layer trusts: exactly the certificates
// of its CA file (http.ca_file) when one is set, the system's store
// otherwise. The server's certificate is always checked: a file that cannot
// be read or holds no certificate trusts nothing.
QSslConfiguration pushSslConfiguration() {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setPeerVerifyMode(QSslSocket::VerifyPeer);
  char caFile[4096];
  const int length = OL_GetCloudCaFile(caFile, sizeof caFile);
  // A length of 0 means that no CA file is set; the default configuration then keeps the system's
  // store.
  if (length == 0) return config;
  QList<QSslCertificate> cas;
  // A negative length leaves the list empty. That empty list is still set below, replacing the
  // system's certificates, so the handshake fails instead of falling back to them.
  if (length > 0)
    cas = QSslCertificate::fromPath(QString::fromUtf8(caFile, length), QSsl::Pem,
                                    QSslCertificate::PatternSyntax::FixedString);
  if (cas.isEmpty())
    qCWarning(lcFunction).noquote() << stamp() +
                                QStringLiteral(" WebSocketClient: no certificate in the CA file, nothing is trusted");
  config.setCaCertificates(cas);
  return config;
}

// The most of a message body one debug line shows.
constexpr int kMaxLoggedBodyChars = 1024;

// Members whose values are credentials: a token of any kind, a password, the
// one-time sign-in text.
bool isSecretMember(const QString& key) {
  // Compared in lower case and mostly by substring, so "accessToken" and "refresh_token" both
  // match. "pwd" and "encrypt" have to be the whole name.
  const QString k = key.toLower();
  return k.contains(QLatin1String("token")) || k.contains(QLatin1String("password")) ||
         k.contains(QLatin1String("passwd")) || k == QLatin1String("pwd") || k.contains(QLatin1String("secret")) ||
         k == QLatin1String("encrypt");
}

// Walks objects and arrays to any depth and works on copies, so the message itself keeps its
// values. A secret member is replaced as a whole, even when it holds an object or array, and
// nothing below it is shown.
QJsonValue maskedValue(const QJsonValue& value) {
  if (value.isObject()) {
    QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
      it.value() = isSecretMember(it.key()) ? QJsonValue(QStringLiteral("***")) : maskedValue(it.value());
    return o;
  }
  if (value.isArray()) {
    QJsonArray a = value.toArray();
    for (int i = 0; i < a.size(); ++i) a[i] = maskedValue(a.at(i));
    return a;
  }
  return value;
}

// A body as a debug line shows it: credentials as ***, and no more than
// kMaxLoggedBodyChars of it (a message may be megabytes long).
QString loggedBody(const QJsonObject& body) {
  const QByteArray json = QJsonDocument(maskedValue(body).toObject()).toJson(QJsonDocument::Compact);
  // The limit applies to the UTF-8 bytes. UTF-8 continuation bytes have the form 10xxxxxx: if a
  // three-byte character starts at byte 1023, byte 1024 is a continuation, so the cut moves back
  // to 1023 and the character is left out whole.
  if (json.size() <= kMaxLoggedBodyChars) return QString::fromUtf8(json);
  // Cut at a character's start, so the line stays valid text.
  int cut = kMaxLoggedBodyChars;
  while (cut > 0 && (static_cast<unsigned char>(json.at(cut)) & 0xC0) == 0x80) --cut;
  // The number is the size of the masked JSON, which can differ from that of the message.
  return QString::fromUtf8(json.left(cut)) + QStringLiteral("...(%1 bytes)").arg(json.size());
}

}  // namespace

WebSocketClient::WebSocketClient(KalmoraClientFunction* core) : QObject(nullptr) {
  heartbeat = new TTimer(kHeartbeatMs, this);
  // Created without a parent, so the destructor deletes it; the two timers are children of this
  // object and go with it.
  socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr);
  // A longer message ends the connection (close code 1009) before it is held.
  socket->setMaxAllowedIncomingFrameSize(kMaxPushMessageBytes);
  // The frame limit alone would not do, as a message may be split over many frames.
  socket->setMaxAllowedIncomingMessageSize(kMaxPushMessageBytes);
  connect(socket, &QWebSocket::connected, this, &WebSocketClient::slotWebSocketConnected);
  connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketClient::slotWebSocketTextMessageReceived);
  connect(socket, &QWebSocket::binaryMessageReceived, this, &WebSocketClient::slotWebSocketBinaryMessageReceived);
  connect(socket, &QWebSocket::disconnected, this, &WebSocketClient::slotWebSocketDisconnected);
  connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
          &WebSocketClient::slotWebSocketError);
  connect(heartbeat, &TTimer::signalTimeout, this, &WebSocketClient::slotWebSocketHeartBeatTimeout);
  m_clock.start();
  m_expiryTimer = new QTimer(this);
  // Fires once per arming; expireRequests ends by arming it for the next deadline.
  m_expiryTimer->setSingleShot(true);
  connect(m_expiryTimer, &QTimer::timeout, this, [this] { expireRequests(false); });
}

// 0 or a negative value restores the default. Sent and queued changes store their start time, so
// the new limit applies to them at once, while channel keys already asked for store a finished
// deadline and keep it.
void WebSocketClient::setAnswerTimeoutMs(int ms) {
  m_answerTimeoutMs = ms > 0 ? ms : kAnswerTimeoutMs;
  armExpiry();
}

// Finds the nearest deadline over the three kinds of request and sets the timer to it, or stops
// the timer when there is none. It has to run after a change to these containers that adds or
// moves a deadline.
void WebSocketClient::armExpiry() {
  qint64 earliest = -1;
  auto consider = [&](qint64 deadline) {
    // -1 in earliest means that nothing was found yet. A negative deadline marks a key that is
    // queued and not yet sent, so it starts no timer.
    if (deadline >= 0 && (earliest < 0 || deadline < earliest)) earliest = deadline;
  };
  for (auto it = m_awaitingSince.cbegin(); it != m_awaitingSince.cend(); ++it) consider(it.value() + m_answerTimeoutMs);
  for (qint64 since : m_pendingModificationSince) consider(since + m_answerTimeoutMs);
  for (auto it = m_askedChannelIds.cbegin(); it != m_askedChannelIds.cend(); ++it) consider(it.value());
  if (earliest < 0) {
    m_expiryTimer->stop();
    return;
  }
  // An overdue deadline gives 0 and fires at once; with the deadline at 5000 and the time at 4200
  // the wait is 800 ms. The upper bound of a day keeps the value within an int, and a timer that
  // fires too early finds nothing due and is armed again.
  m_expiryTimer->start(static_cast<int>(qBound<qint64>(0, earliest - now(), 24LL * 3600 * 1000)));
}

// Fails the requests that are out of time. With linkDropped set, those already sent fail
// regardless of their age, because their answer would have come over the lost connection; changes
// still queued are judged by age in both cases.
void WebSocketClient::expireRequests(bool linkDropped) {
  const qint64 t = now();
  // Changes that went out: their answers are matched by msgId (the answer
  // handler takes them out of m_awaitingModifications).
  QList<TNVR_ChannelInfo> failed;
  QStringList failedTexts;
  for (auto it = m_awaitingSince.begin(); it != m_awaitingSince.end();) {
    auto awaiting = m_awaitingModifications.find(it.key());
    if (awaiting == m_awaitingModifications.end()) {
      it = m_awaitingSince.erase(it);  // answered
      continue;
    }
    // A request whose deadline equals the current time has expired.
    if (!linkDropped && it.value() + m_answerTimeoutMs > t) {
      ++it;
      continue;
    }
    failed.append(awaiting.value());
    failedTexts.append(linkDropped ? tr("websocket disconnected,modify failed") : tr("no answer in time,modify failed"));
    m_awaitingModifications.erase(awaiting);
    it = m_awaitingSince.erase(it);
  }
  // Changes still queued: they fail when the link stayed down too long.
  for (int i = 0; i < m_pendingModifications.size();) {
    // The two lists run in parallel: index i of one belongs to index i of the other, so entries
    // are removed from both. Removal moves the next entry to i, which is why i stays put.
    if (m_pendingModificationSince.value(i) + m_answerTimeoutMs > t) {
      ++i;
      continue;
    }
    failed.append(m_pendingModifications.takeAt(i));
    m_pendingModificationSince.removeAt(i);
    failedTexts.append(tr("websocket invalid,modify failed"));
  }
  // Keys asked for whose answer is overdue, or lost with the link (keys
  // still queued are asked again on the next connection).
  for (auto it = m_askedChannelIds.begin(); it != m_askedChannelIds.end();) {
    const bool queued = it.value() < 0;
    // Overdue keys are dropped without a signal; an answer that arrives later is then no longer
    // accepted by wasAsked.
    if (!queued && (linkDropped || it.value() <= t))
      it = m_askedChannelIds.erase(it);
    else
      ++it;
  }
  armExpiry();
  // Emitted last, when the containers and the timer are consistent again, since a connected slot
  // may call back into this object and add requests.
  for (int i = 0; i < failed.size(); ++i) emit signalModifyNVRChannelNameResult(failed.at(i), false, failedTexts.at(i));
}

WebSocketClient::~WebSocketClient() {
  if (heartbeat) heartbeat->stop();
  if (socket) {
    // The signals are cut before the close, so that slotWebSocketDisconnected does not run on an
    // object being destroyed.
    socket->disconnect(this);
    socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    delete socket;
    socket = nullptr;
  }
}

// A socket that is still connecting counts as not valid, so requests made in that phase are
// queued.
bool WebSocketClient::isValid() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }

// true means that the connection attempt was started; its outcome arrives through the connected,
// disconnected and error slots.
bool WebSocketClient::Open(const QString& host, int port, const QString& token, const ClientInfo* info) {
  Close();
  if (!socket) return false;
  // Without info the details from the previous call stay in use. The byte copy requires ClientInfo
  // to remain a plain structure.
  if (info) std::memcpy(&clientInfo, info, sizeof clientInfo);
  char url[2048];
  std::memset(url, 0, sizeof url);
  const QByteArray clientId = CLIENT_FIELD(clientId).toUtf8();
  // After a failed build the buffer is emptied, so that no partly written address is used.
  if (OL_BuildPushUrl(host.toUtf8().constData(), port, token.toUtf8().constData(), clientId.constData(), url,
                      sizeof url) < 0)
    url[0] = 0;
  m_lastUrl = QUrl(QString::fromUtf8(url), QUrl::TolerantMode);
  qCDebug(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient::Open:") + maskedUrl(m_lastUrl);
  // Has to precede open, because the handshake uses the configuration the socket holds at that
  // time.
  socket->setSslConfiguration(pushSslConfiguration());
  socket->open(m_lastUrl);
  return true;
}

// Says goodbye and closes a live link. Queued and awaited requests are not touched here;
// endSession is the call that discards them.
void WebSocketClient::Close() {
  if (heartbeat) heartbeat->stop();
  if (isValid()) {
    // Set before the close, because slotWebSocketDisconnected reads it to tell an end from this
    // side from a dropped link.
    m_closedHere = true;
    QJsonObject body;
    body.insert(QStringLiteral("biz"), QStringLiteral("kalmora_app_logout"));
    body.insert(QStringLiteral("data"), QJsonObject());
    sendMsg2Sever(MSG, body);
    // Pushes the logout out of the send buffer before the close begins.
    socket->flush();
    socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
  }
}

void WebSocketClient::endSession() {
  Close();
  // Collected after Close: changes that a disconnect during it has already failed are gone from
  // the containers and so are not reported twice.
  QList<TNVR_ChannelInfo> failed = m_pendingModifications;
  for (auto it = m_awaitingModifications.cbegin(); it != m_awaitingModifications.cend(); ++it) failed.append(it.value());
  m_pendingModifications.clear();
  m_pendingModificationSince.clear();
  m_awaitingModifications.clear();
  m_awaitingSince.clear();
  m_pendingChannelIds.clear();
  m_askedChannelIds.clear();
  m_answeredIds.clear();
  // With the containers empty this stops the timer.
  armExpiry();
  // Emitted after the clearing, so that a request made by a connected slot is not wiped along with
  // the old ones.
  for (const TNVR_ChannelInfo& info : failed)
    emit signalModifyNVRChannelNameResult(info, false, tr("websocket invalid,modify failed"));
}

// The body is passed with its length, so bytes of value 0 inside it survive. A frame that cannot
// be serialized gives an empty array.
QByteArray WebSocketClient::encodeFrame(const QString& msgId, int msgType, const QByteArray& body) {
  MessageData frame;
  frame.set_msgid(msgId.toStdString());
  frame.set_msgtype(static_cast<MessageData_Type>(msgType));
  frame.set_msgbody(std::string(body.constData(), static_cast<size_t>(body.size())));
  std::string out;
  if (!frame.SerializeToString(&out)) out.clear();
  return QByteArray(out.data(), static_cast<int>(out.size()));
}

// The outputs are filled even when parsing fails, with whatever was read, so the return value
// decides whether they may be used. Outputs the caller does not need may be null.
bool WebSocketClient::decodeFrame(const QByteArray& bytes, QString* msgId, int* msgType, QByteArray* body) {
  MessageData frame;
  const bool ok = frame.ParseFromString(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (msgId) *msgId = QString::fromStdString(frame.msgid());
  if (msgType) *msgType = static_cast<int>(frame.msgtype());
  if (body) *body = QByteArray(frame.msgbody().data(), static_cast<int>(frame.msgbody().size()));
  return ok;
}

// Returns the new message id, under which the caller can recognise the answer, or an empty string
// when the link is down and nothing was sent. A returned id tells that the message went to the
// socket, not that it arrived.
QString WebSocketClient::sendMsg2Sever(int msgType, const QJsonObject& body) {
  if (!isValid()) return QString();
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
  const QByteArray bytes = encodeFrame(id, msgType, json);
  qCDebug(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient::sendMsg2Sever:") + loggedBody(body) +
                            QStringLiteral(",data.size():") + QString::number(bytes.size());
  socket->sendBinaryMessage(bytes);
  return id;
}

// The order matters: the login goes first, then the session report, and queued requests follow
// last.
void WebSocketClient::slotWebSocketConnected() {
  // The token whatever its length (the SDK bounds it).
  QByteArray token;
  // The first call asks for the length alone and the second fetches the text, with one byte more
  // for the NUL. If the length differs the second time, the token changed in between and is
  // discarded rather than used cut short.
  const int length = OL_GetAccessTokenSized(nullptr, 0);
  if (length > 0) {
    token.fill('\0', length + 1);
    if (OL_GetAccessTokenSized(token.data(), token.size()) == length)
      token.truncate(length);
    else
      token.clear();
  }
  if (token.isEmpty()) {
    // A link that cannot log in sends no heartbeat and would count as up
    // for ever: it is closed, and the low-power tick opens it again.
    qCWarning(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient: no access token for the login; "
                                                                "the link is closed and opened again later");
    if (socket) socket->abort();
    return;
  }

  QJsonObject loginData;
  loginData.insert(QStringLiteral("token"), QString::fromUtf8(token));
  // Becomes 1 once a connection has ended, see slotWebSocketDisconnected.
  loginData.insert(QStringLiteral("reconn"), m_reconn);
  QJsonObject login;
  login.insert(QStringLiteral("biz"), QStringLiteral("kalmora_app_login"));
  login.insert(QStringLiteral("data"), loginData);
  sendMsg2Sever(MSG, login);
  // Overwrites the token in this buffer as soon as the login has been handed to the socket.
  token.fill('\0');

  QJsonObject session;
  session.insert(QStringLiteral("deviceName"), CLIENT_FIELD(osName));
  session.insert(QStringLiteral("appVersion"), CLIENT_FIELD(appVersion));
  session.insert(QStringLiteral("osVersion"), CLIENT_FIELD(platform));
  session.insert(QStringLiteral("language"), CLIENT_FIELD(language));
  session.insert(QStringLiteral("applicationType"), CLIENT_FIELD(appType));
  session.insert(QStringLiteral("appVersionCode"), 6);
  QJsonObject report;
  report.insert(QStringLiteral("biz"), QStringLiteral("report_client_session"));
  report.insert(QStringLiteral("data"), session);
  sendMsg2Sever(MSG, report);

  // Started after the login; the time-out slot starts it anew after each ping.
  heartbeat->start();
  flushPending();
}

// Text messages carry the same frames, so they are turned back into bytes and take the same path.
void WebSocketClient::slotWebSocketTextMessageReceived(const QString& message) { handlePayload(message.toUtf8()); }

void WebSocketClient::slotWebSocketBinaryMessageReceived(const QByteArray& message) { handlePayload(message); }

void WebSocketClient::handlePayload(const QByteArray& payload) {
  if (payload.isEmpty()) return;
  QString msgId;
  QByteArray bodyBytes;
  QJsonObject body;
  QString fault;
  if (!decodeFrame(payload, &msgId, nullptr, &bodyBytes)) {
    // What a frame cut short or garbled yields is not the server's message.
    qCWarning(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient: a push message of %1 bytes dropped, "
                                                                "it is no MessageData frame")
                                                     .arg(payload.size());
    // A dropped message still shows that the link is up, so the queue is worked off here as well.
    flushPending();
    return;
  }
  if (!parsePushJson(bodyBytes, &body, &fault)) {
    qCWarning(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient: push message ") + msgId +
                                QStringLiteral(" dropped, its body is not usable JSON (") + fault +
                                QStringLiteral(")");
    flushPending();
    return;
  }
  qCDebug(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient::slotWebSocketTextMessageReceived:") +
                                       msgId + QLatin1Char(' ') + loggedBody(body) +
                                       QStringLiteral(",data.size():") + QString::number(payload.size());
  if (body.contains(QLatin1String("biz"))) {
    const QString biz = body.value(QLatin1String("biz")).toString();
    const QJsonObject data = body.value(QLatin1String("data")).toObject();
    if (biz == QLatin1String("pc_flow_commodity_purchase_notice")) {
      if (!data.isEmpty()) {
        const QString sn = data.value(QLatin1String("deviceSn")).toString();
        const QString id = data.value(QLatin1String("deviceId")).toString();
        // One of the two identifiers is enough to announce the purchase.
        if (!sn.isEmpty() || !id.isEmpty()) emit ModuleSignalCtrl::getInstance()->signalDevice4GPurchased(sn, id);
      }
    } else if (biz == QLatin1String("res_get_device_channel_info")) {
      if (!data.isEmpty()) {
        QList<TNVR_ChannelInfo> list;
        // A channel the answer names again is taken once (its first entry).
        QSet<QString> named;
        for (const QJsonValue& v : data.value(QLatin1String("deviceChannels")).toArray()) {
          const QJsonObject o = v.toObject();
          TNVR_ChannelInfo info;
          info.deviceId = o.value(QLatin1String("devId")).toString();
          info.name = o.value(QLatin1String("devChName")).toString();
          // The test for repeats comes first. wasAsked also notes the key as answered, so it
          // belongs here, where the entry is about to be used, and entries nobody asked for are
          // ignored.
          if (named.contains(info.deviceId) || !wasAsked(info.deviceId)) continue;
          named.insert(info.deviceId);
          list.append(info);
        }
        if (!list.isEmpty()) emit signalGetNVRChannelNameResult(list);
      }
    } else if (biz == QLatin1String("res_modify_device_channel_info")) {
      // The answer carries the id of the request's frame. An id that is unknown, already answered
      // or expired finds nothing and is ignored.
      auto it = m_awaitingModifications.find(msgId);
      if (it != m_awaitingModifications.end()) {
        // Copied before the erase, which invalidates the iterator.
        const TNVR_ChannelInfo info = it.value();
        // The matching start time stays in m_awaitingSince; expireRequests removes it when it
        // finds no change under that id.
        m_awaitingModifications.erase(it);
        int code = -1;
        QString msg;
        if (!data.isEmpty()) {
          // An answer without data keeps -1, one whose data has no code gives 0; both count as
          // failure, since 200 alone is success.
          code = data.value(QLatin1String("code")).toInt(0);
          msg = data.value(QLatin1String("msg")).toString();
        }
        if (msg.isEmpty()) msg = tr("unknown error(%1),modify failed").arg(code);
        emit signalModifyNVRChannelNameResult(info, code == 200, msg);
      }
    }
  }
  // Runs after the whole answer has been handled, so that several channels of one device can all
  // match the same asked key before it is removed.
  flushPending();
}

void WebSocketClient::flushPending() {
  // Keys whose answer has been handled are no longer asked for.
  if (!m_answeredIds.isEmpty()) {
    // A key asked for again while the link was down holds -1; it is waiting to be sent and has to
    // stay.
    for (const QString& id : m_answeredIds)
      if (m_askedChannelIds.value(id, -1) >= 0) m_askedChannelIds.remove(id);
    m_answeredIds.clear();
    armExpiry();
  }
  if (!isValid()) return;
  if (!m_pendingChannelIds.isEmpty()) {
    // Copied and cleared before sending, as the send starts from the list and fills the records
    // for sent keys anew.
    const QStringList ids = m_pendingChannelIds;
    m_pendingChannelIds.clear();
    sendGetDeviceChannelInfo(ids);
  }
  if (!m_pendingModifications.isEmpty()) {
    // The queue is emptied first: a failed send emits a signal, and a slot may queue a new change,
    // which must not be lost. A change that is sent gets a fresh start time, so the wait in the
    // queue does not shorten the time for its answer.
    const QList<TNVR_ChannelInfo> changes = m_pendingModifications;
    m_pendingModifications.clear();
    m_pendingModificationSince.clear();
    for (const TNVR_ChannelInfo& c : changes) sendModifyDeviceChannelInfo(c);
  }
}

// Accepts a key that was asked for as it stands, or a channel of a device that was asked for. With
// "ABC" asked for, "ABC-CH-3" matches and "ABC" is noted as answered. The key stays in
// m_askedChannelIds until flushPending removes it.
bool WebSocketClient::wasAsked(const QString& channelKey) {
  if (channelKey.isEmpty()) return false;
  QString key = channelKey;
  if (!m_askedChannelIds.contains(key)) {
    const int ch = channelKey.indexOf(QStringLiteral("-CH-"));
    // -1 means there is no channel part, 0 that the device part before it is empty.
    if (ch <= 0) return false;
    // A channel the client can have: its number from 1 to the bound, in
    // plain digits.
    const QStringRef number = channelKey.midRef(ch + 4);
    bool ok = false;
    const int n = number.toInt(&ok);
    // Comparing the number with its own text refuses other spellings: "03" reads as 3 but is not
    // "3".
    if (!ok || n < 1 || n > kMaxPushChannelsPerDevice || number.toString() != QString::number(n)) return false;
    key = channelKey.left(ch);
    if (!m_askedChannelIds.contains(key)) return false;
  }
  // The key noted is the one asked for, which for a channel is the device part.
  m_answeredIds.insert(key);
  return true;
}

// Sends a ping with an empty body and uses the occasion to send what is still queued. On a dead
// link the ping does nothing.
void WebSocketClient::slotWebSocketHeartBeatTimeout() {
  sendMsg2Sever(PING, QJsonObject());
  flushPending();
  heartbeat->start();
}

void WebSocketClient::slotWebSocketDisconnected() {
  qCDebug(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient::slotWebSocketDisconnected");
  // A link the server refused or ended says why (a token it did not take, a
  // message past the bound); the next low-power tick opens it again.
  if (socket && socket->closeCode() != QWebSocketProtocol::CloseCodeNormal)
    qCWarning(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient: the push link closed (code %1: %2)")
                                                     .arg(static_cast<int>(socket->closeCode()))
                                                     .arg(socket->closeReason().isEmpty() ? socket->errorString()
                                                                                          : socket->closeReason());
  // Not ended by this side: the peer closed it, or the connection broke (a
  // cloud that went away leaves the normal close code in place).
  const bool dropped = !m_closedHere;
  // Reset at once, so that the flag speaks for this one disconnect.
  m_closedHere = false;
  // The socket is no longer connected, so this just stops the heartbeat.
  Close();
  // Set after an end from either side; the next login passes it on as "reconn".
  m_reconn = 1;
  // No answer comes for what went out on the lost connection.
  expireRequests(true);
  // Comes last, when failed requests are settled, so a slot that opens the link again starts from
  // a consistent state.
  if (dropped) emit signalLinkDropped();
}

// Writes to the log and changes no state; requests are settled on disconnect or by the timer.
void WebSocketClient::slotWebSocketError(QAbstractSocket::SocketError error) {
  // A refused certificate ends here (SslHandshakeFailedError): say why.
  qCWarning(lcFunction).noquote() << stamp() + QStringLiteral(" WebSocketClient::slotWebSocketError: %1 %2")
                                        .arg(static_cast<int>(error))
                                        .arg(socket ? socket->errorString() : QString());
}

void WebSocketClient::getDeviceChannelInfo(const QStringList& deviceIds) {
  // Asked for from now on; the time-out runs once the request goes out.
  for (const QString& id : deviceIds) m_askedChannelIds.insert(id, -1);
  if (isValid()) {
    sendGetDeviceChannelInfo(deviceIds);
    return;
  }
  // The first query is taken over as it is; later ones add the ids not yet in the list, so one
  // request covers them when the link is up.
  if (m_pendingChannelIds.isEmpty()) {
    m_pendingChannelIds = deviceIds;
    return;
  }
  for (const QString& id : deviceIds)
    if (!m_pendingChannelIds.contains(id, Qt::CaseSensitive)) m_pendingChannelIds.append(id);
}

void WebSocketClient::sendGetDeviceChannelInfo(const QStringList& deviceIds) {
  // The keys of one request share a deadline, set before the send so that the timer covers them
  // even if the message does not go out.
  const qint64 deadline = now() + m_answerTimeoutMs;
  for (const QString& id : deviceIds) m_askedChannelIds.insert(id, deadline);
  armExpiry();
  QJsonObject data;
  data.insert(QStringLiteral("deviceIds"), QJsonArray::fromStringList(deviceIds));
  QJsonObject body;
  body.insert(QStringLiteral("biz"), QStringLiteral("req_get_device_channel_info"));
  body.insert(QStringLiteral("data"), data);
  sendMsg2Sever(MSG, body);
}

void WebSocketClient::modifyDeviceChannelInfo(const TNVR_ChannelInfo& info) {
  if (isValid()) {
    sendModifyDeviceChannelInfo(info);
  } else {
    m_pendingModifications.append(info);
    // Appended together with the change, as the two lists are read by the same index. Arming the
    // timer lets a change fail in time even when no connection comes about.
    m_pendingModificationSince.append(now());
    armExpiry();
  }
}

void WebSocketClient::sendModifyDeviceChannelInfo(const TNVR_ChannelInfo& info) {
  QJsonObject data;
  data.insert(QStringLiteral("deviceId"), info.deviceId);
  data.insert(QStringLiteral("deviceSn"), info.deviceSn);
  data.insert(QStringLiteral("cloudId"), info.cloudId);
  data.insert(QStringLiteral("name"), info.name);
  QJsonObject body;
  body.insert(QStringLiteral("biz"), QStringLiteral("req_modify_device_channel_info"));
  body.insert(QStringLiteral("data"), data);
  // The answer is matched through this id, so the change is stored under it together with its
  // start time. An empty id means that nothing was sent, and the caller hears of the failure at
  // once.
  const QString id = sendMsg2Sever(MSG, body);
  if (!id.isEmpty()) {
    m_awaitingModifications.insert(id, info);
    m_awaitingSince.insert(id, now());
    armExpiry();
  } else
    emit signalModifyNVRChannelNameResult(info, false, tr("websocket invalid,modify failed"));
}
