// The push WebSocket: MessageData frames both ways.
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>

#include "MessageProto.pb.h"
#include "cloudsim/cloud_service.h"

namespace cloudsim {

PushServer::PushServer(CloudService* service, QObject* parent)
    : QObject(parent),
      service_(service),
      server_(new QWebSocketServer("cloudsim-push", QWebSocketServer::NonSecureMode, this)) {
  connect(server_, &QWebSocketServer::newConnection, this, [this] { onNewConnection(server_); });
}

PushServer::~PushServer() {
  for (auto& c : clients_)
    if (c->open && c->socket) c->socket->abort();
}

bool PushServer::listen(const QHostAddress& address, quint16 port, QString* error) {
  if (!server_->listen(address, port)) {
    *error = server_->errorString();
    return false;
  }
  return true;
}

quint16 PushServer::port() const { return server_->serverPort(); }

quint16 PushServer::tlsPort() const { return tlsServer_ ? tlsServer_->serverPort() : 0; }

bool PushServer::listenTls(const QHostAddress& address, quint16 port, const QString& certFile, const QString& keyFile,
                           QString* error) {
  QFile cf(certFile), kf(keyFile);
  if (!cf.open(QIODevice::ReadOnly) || !kf.open(QIODevice::ReadOnly)) {
    *error = "cannot read the TLS certificate " + certFile + " or key " + keyFile;
    return false;
  }
  const QList<QSslCertificate> chain = QSslCertificate::fromData(cf.readAll(), QSsl::Pem);
  const QByteArray keyPem = kf.readAll();
  QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
  if (key.isNull()) key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
  if (chain.isEmpty() || key.isNull()) {
    *error = "the TLS certificate or key is not PEM";
    return false;
  }
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificateChain(chain);
  config.setPrivateKey(key);
  config.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients are not asked for certificates
  tlsServer_ = new QWebSocketServer("cloudsim-push-tls", QWebSocketServer::SecureMode, this);
  tlsServer_->setSslConfiguration(config);
  connect(tlsServer_, &QWebSocketServer::newConnection, this, [this] { onNewConnection(tlsServer_); });
  if (!tlsServer_->listen(address, port)) {
    *error = tlsServer_->errorString();
    return false;
  }
  return true;
}

QByteArray PushServer::frame(const QString& msgId, int type, const QByteArray& body) {
  MessageData m;
  m.set_msgid(msgId.toStdString());
  m.set_msgtype(static_cast<MessageData::Type>(type));
  m.set_msgbody(body.toStdString());
  std::string out;
  m.SerializeToString(&out);
  return QByteArray::fromStdString(out);
}

void PushServer::onNewConnection(QWebSocketServer* from) {
  while (QWebSocket* s = from->nextPendingConnection()) {
    auto c = std::make_shared<Client>();
    c->index = nextIndex_++;
    c->socket = s;
    s->setParent(this);
    const QUrlQuery q(s->requestUrl());
    const QString token = q.queryItemValue("token", QUrl::FullyDecoded);
    c->clientId = q.queryItemValue("clientId", QUrl::FullyDecoded);
    static const QRegularExpression hex32("^[0-9a-f]{32}$");
    QString userId;
    const bool idOk = hex32.match(c->clientId).hasMatch();
    // The token is spent only by a connection that is taken.
    const bool tokenOk = idOk ? service_->takePushToken(token, &userId) : service_->accessValidPushToken(token);
    c->userId = userId;
    clients_.append(c);
    // Closed connections beyond the last few are forgotten.
    int closed = 0;
    for (int i = clients_.size() - 1; i >= 0; --i)
      if (!clients_[i]->open && ++closed > kClosedKept) clients_.removeAt(i);
    Client* raw = c.get();
    connect(s, &QWebSocket::binaryMessageReceived, this,
            [this, raw](const QByteArray& m) { onMessage(raw, m, false); });
    connect(s, &QWebSocket::textMessageReceived, this,
            [this, raw](const QString& m) { onMessage(raw, m.toUtf8(), true); });
    connect(s, &QWebSocket::disconnected, this, [raw] { raw->open = false; });
    if (!tokenOk || !idOk) {
      c->open = false;
      s->close(QWebSocketProtocol::CloseCodePolicyViolated, tokenOk ? "bad clientId" : "bad token");
    }
  }
}

void PushServer::onMessage(Client* c, const QByteArray& payload, bool text) {
  MessageData m;
  const bool parsed = m.ParseFromString(payload.toStdString());
  const QByteArray body = QByteArray::fromStdString(m.msgbody());
  const QJsonObject json = QJsonDocument::fromJson(body).object();
  const QString biz = json.value("biz").toString();
  const QJsonObject data = json.value("data").toObject();
  QJsonObject rec{{"seq", static_cast<double>(++seq_)},
                  {"client", c->index},
                  {"text", text},
                  {"parsed", parsed},
                  {"size", payload.size()},
                  {"hex", QString::fromLatin1(payload.toHex())},
                  {"msgId", QString::fromStdString(m.msgid())},
                  {"msgType", static_cast<int>(m.msgtype())},
                  {"msgBody", QString::fromUtf8(body)},
                  {"biz", biz},
                  {"at", QDateTime::currentMSecsSinceEpoch()}};
  if (biz == "kalmora_app_login") {
    QString userId;
    c->loggedIn = service_->accessValid(data.value("token").toString(), &userId) && userId == c->userId;
    c->reconn = data.value("reconn").toInt(-1);
    rec["loginAccepted"] = c->loggedIn;
  }
  frames_.append(rec);
  while (frames_.size() > 5000) frames_.removeFirst();
  if (!autoAnswer_ || !c->loggedIn) return;
  if (biz == "req_get_device_channel_info") {
    const QJsonObject names = service_->data().value("channelNames").toObject();
    QJsonArray channels;
    for (const QJsonValue& id : data.value("deviceIds").toArray())
      for (const QJsonValue& ch : names.value(id.toString()).toArray()) channels.append(ch);
    answer(c, "res_get_device_channel_info", QJsonObject{{"deviceChannels", channels}}, QString());
  } else if (biz == "req_modify_device_channel_info") {
    if (modifyCode_ == 200) {
      QJsonObject names = service_->data().value("channelNames").toObject();
      const QString device = data.value("cloudId").toString();
      QJsonArray list = names.value(device).toArray();
      bool found = false;
      for (int i = 0; i < list.size(); ++i) {
        QJsonObject e = list.at(i).toObject();
        if (e.value("devId").toString() != data.value("deviceId").toString()) continue;
        e["devChName"] = data.value("name");
        list[i] = e;
        found = true;
      }
      if (!found) list.append(QJsonObject{{"devId", data.value("deviceId")}, {"devChName", data.value("name")}});
      names[device] = list;
      service_->data()["channelNames"] = names;
    }
    answer(c, "res_modify_device_channel_info",
           QJsonObject{{"code", modifyCode_}, {"msg", modifyCode_ == 200 ? "success" : "modify refused"}},
           QString::fromStdString(m.msgid()));
  }
}

void PushServer::answer(Client* c, const QString& biz, const QJsonObject& data, const QString& msgId) {
  const QJsonObject body{{"biz", biz}, {"data", data}};
  const QString id = msgId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : msgId;
  if (c->open && c->socket)
    c->socket->sendBinaryMessage(frame(id, 1, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

QJsonArray PushServer::frames(quint64 since) const {
  QJsonArray out;
  for (const QJsonValue& v : frames_)
    if (static_cast<quint64>(v.toObject().value("seq").toDouble()) > since) out.append(v);
  return out;
}

QJsonArray PushServer::clients() const {
  QJsonArray out;
  for (const auto& c : clients_)
    out.append(QJsonObject{{"index", c->index},
                           {"clientId", c->clientId},
                           {"userId", c->userId},
                           {"open", c->open},
                           {"loggedIn", c->loggedIn},
                           {"reconn", c->reconn}});
  return out;
}

int PushServer::send(int client, const QByteArray& frame, bool asText) {
  int n = 0;
  for (auto& c : clients_) {
    if ((client >= 0 && c->index != client) || !c->open || !c->socket) continue;
    if (asText)
      c->socket->sendTextMessage(QString::fromUtf8(frame));
    else
      c->socket->sendBinaryMessage(frame);
    ++n;
  }
  return n;
}

int PushServer::drop(int client) {
  int n = 0;
  for (auto& c : clients_) {
    if ((client >= 0 && c->index != client) || !c->open || !c->socket) continue;
    c->open = false;
    c->socket->abort();  // a dropped link, not a closing handshake
    ++n;
  }
  return n;
}

void PushServer::configure(const QJsonObject& o) {
  if (o.contains("autoAnswer")) autoAnswer_ = o.value("autoAnswer").toBool();
  if (o.contains("modifyCode")) modifyCode_ = o.value("modifyCode").toInt(200);
}

}  // namespace cloudsim
