#pragma once
// The maker's cloud as the client sees it: the account and device REST API,
// the relay directory of cloud devices, the upgrade and firmware servers, a
// file server, and the push WebSocket (PushServer). Everything lives in
// memory; the seed file gives the starting data (CloudState::data):
//
//   {"accounts":[{"userId":"10001","userName":"demo@example.com","password":"...",
//                 "nickName":"Demo","engineer":{"identity":1,"engineerStatus":1}}],
//    "tokenLifetime":3600, "bizDomain":"", "bizDomainBackup":"",
//    "groups":[{"groupName":"Home","seq":1}],
//    "devices":[{"devId":1001,"devSn":"SN1001","devName":"Door",...,"ownerId":"10001",
//                "isLowPower":1,"onlineStatus4g":0}],
//    "sharePermissions":[{"devId":1001,"sharePermission":"001",...}],
//    "directory":{"1001":{"host":"127.0.0.1","port":19001,"user":"admin","password":"...",
//                         "connectType":"P2P", "simControl":PORT, "simId":"BAT1"}},
//    (simControl/simId: the devsim control port and device id of a battery
//    device; the low-power status then reports its real state, and wake and
//    release change it)
//    "vaServices":{"SN1001":{"comboType":1,"remind":0,"isTstCard":0,"isLifeFree":false,
//                            "purchased":false}},
//    "channelNames":{"1002":[{"devId":"1002-CH-1","devChName":"Gate"}]},
//    "appUpgrade":{"version":"1.0.13.0","versionCode":7,"isForceUpgrade":false,
//                  "upgradeStrategy":0,"releaseNotes":"...","file":"app/setup.bin",
//                  "content":"...", "announcedMd5"?: digest named instead of the file's},
//    "maintenance":{"forceUpgrade":0,"downloadUrl":""},
//    "listPageLimit":50   (the device list pages by at most this many records,
//                          whatever size is asked: a cloud paging by fewer)
//    "firmware":[{"deviceIdentify":"IPC-A1","version":"V2.0.0","file":"fw/ipc-a1.bin",
//                 "content":"..." | "contentBase64":"..." | "path":"on-disk file",
//                 "targetIdentify":"offered firmware's identify (default deviceIdentify)",
//                 "md5":"digest announced instead of the file's own"}]}
//
// "bizDomain" empty or absent: the token answer names the address of the
// listener the token request came on (https://127.0.0.1:TLSPORT over TLS),
// as do the download, firmware and purchase addresses of other answers.
//
// Passwords: the client sends OL_EncodePassword's text (hex SHA-256 of the
// password); an account holds "password" (plain, hashed here) or
// "passwordSha256". Tokens are random base64 (with '+', '/' and '='), so a
// client that inserts them into a query or a form body without
// percent-encoding is caught: query strings and form bodies are decoded as
// servers do, '+' being a space.
//
// REST answers use the envelope {"code":200,"msg":"success","data":...}; the
// token answer has its members at the root. Business endpoints need
// "Authorization: Bearer <access token>": without one, or with an expired or
// unknown one, HTTP 401 {"code":401,"msg":...}.
//
// Control interface (besides the base's):
//   POST /_control/scan          {"token"?: latest, "status":2|3|4, "userName"?: first account}
//   GET  /_control/cloud         sessions, QR codes, wake and release requests, logouts
//   GET  /_control/tokens        every token made so far (access, refresh, push, QR, IoT)
//   POST /_control/tokens/expire every access token, push token and QR code expires now
//   GET  /_control/sessions      {"access":[{"token","userId","expiresAt"}],"refresh":[{"token","userId"}]}
//   PUT  /_control/sessions      the same object: replaces the sessions (a cloud started again after
//                                an outage knows the sessions it gave out)
//   POST /_control/directory     {"ID":{"host","port","user","password","connectType"}} merged
//   GET  /_control/push/frames?since=S   frames received on the push link
//   GET  /_control/push/clients  connections (clientId, login, reconn)
//   POST /_control/push/send     {"client":-1,"biz":"...","data":{...},"msgId"?,"type"?:1,
//                                 "as"?:"binary"|"text"} or {"raw":"<base64 frame>"}
//   POST /_control/push/drop     {"client":-1}  closes connections (-1: all)
//   POST /_control/push/config   {"autoAnswer":true,"modifyCode":200}
//   POST /_control/device/online {"devId":"1001","online":0|1}  the device goes online or offline:
//                                its "devIsOnline" in the list changes, and a change is an event
//                                of the account's online events
//   POST /_control/device/online/reset  the online events and their cursor start anew (as in a
//                                cloud started again), under a new epoch
//
// Online events (business, bearer): GET /kalmora-member-device/device/online/events?since=N
//   {"code":200,"msg":"success","data":{"next":M,"events":[{"seq":n,"devId":"1001","online":1}]}}
//   the account's devices' changes after N, oldest first, at most kEventsPerAnswer of them (M: the
//   last one given, or N). Without since: no events and M the latest, where a session starts.
//   A since past the latest (a cursor of an earlier start) gets no events and M the latest.
//   data.epoch: the instance of the events (a text that changes when they start anew).
//   The last kEventsKept changes are kept.
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "cloudsim/cloudsim.h"

class QWebSocketServer;
class QWebSocket;

namespace cloudsim {

// Decodes an application/x-www-form-urlencoded text ('+' is a space).
QHash<QString, QString> decodeForm(const QByteArray& text);
QByteArray sha256Hex(const QByteArray& data);
// A random token of n bytes, base64 (standard alphabet, with padding).
QString randomToken(int n = 24);
// Every token randomToken made in this process, oldest first (served at
// GET /_control/tokens, so that a test can look for them in a client's logs).
QStringList tokensMade();

class PushServer;

class CloudService : public QObject {
  Q_OBJECT
 public:
  // Registers the REST, directory, upgrade and file handlers on sim's router.
  // seedDir: where seed-relative "path" entries are read from.
  CloudService(CloudSim* sim, const QString& seedDir, QObject* parent = nullptr);
  ~CloudService() override;

  // Starts the push WebSocket on address:port (0: a free port) and adds
  // "ws_port" to the start line.
  bool startPush(const QHostAddress& address, quint16 port, QString* error);
  // The wss:// push listener (after startPush), adding "wss_port" to the
  // start line; the push-server answer then hands out this port and "wss".
  bool startPushTls(const QHostAddress& address, quint16 port, const QString& certFile, const QString& keyFile,
                    QString* error);
  quint16 pushPort() const;

  // The address of the listener req came on, as a cloud names its front
  // end: "https://127.0.0.1:TLSPORT" for a request over TLS, else
  // "http://127.0.0.1:PORT" (a cloud reached over https hands out https
  // addresses only).
  QString baseUrl(const HttpRequest& req) const;

  struct Session {
    QString userId;
    qint64 expiresAt = 0;  // ms since the epoch
  };
  // The account of a valid access token; false when unknown or expired.
  bool accessValid(const QString& token, QString* userId) const;
  // A connection token for the push link, good for one connection.
  QString issuePushToken(const QString& userId);
  bool takePushToken(const QString& token, QString* userId);
  // True when the token would be taken (not spent).
  bool accessValidPushToken(const QString& token) const;
  QJsonObject& data() { return sim_->state().data; }

 private:
  void registerAccount(Router& r);
  void registerDevices(Router& r);
  void registerUpgrade(Router& r);
  void registerControl(Router& r);

  bool authorize(const HttpRequest& req, HttpResponse& res, QString* userId);
  QJsonObject accountByName(const QString& name) const;
  QJsonObject accountById(const QString& id) const;
  QJsonObject issueTokens(const QString& userId, const HttpRequest& req);
  QJsonArray devicesOf(const QString& userId) const;
  // Devices whose directory entry names a device simulator ("simControl":
  // its control port, "simId": the device there) sleep and wake for real:
  // the low-power calls are passed on to it.
  bool hasSimulatedPower(const QString& devId) const;
  QJsonObject simulatedPower(const QString& devId, const QString& verb) const;
  QByteArray fileContent(const QJsonObject& entry, bool* ok) const;

  CloudSim* sim_;
  QString seedDir_;
  std::unique_ptr<PushServer> push_;

  QHash<QString, Session> access_;
  QHash<QString, QString> refresh_;     // refresh token -> user id
  QHash<QString, QString> encrypts_;    // one-time QR credential -> user id
  QHash<QString, qint64> pushTokens_;   // connection token -> expiry (ms)
  QHash<QString, QString> pushUsers_;
  // Expired access tokens, push tokens and QR codes are dropped.
  void pruneExpired();
  static constexpr qint64 kQrLifetimeMs = 10 * 60 * 1000;
  struct QrCode {
    qint64 createdAt = 0;
    int status = 0;
    QString encrypt;
    QString userId;
  };
  QHash<QString, QrCode> qr_;
  QString lastQr_;
  QJsonArray wakes_, releases_, logouts_;
  struct OnlineEvent {
    quint64 seq = 0;
    QString devId, ownerId;
    int online = 0;
  };
  QList<OnlineEvent> onlineEvents_;
  quint64 onlineSeq_ = 0;
  // This cloud's instance, in every online-events answer: a new one with
  // every start and every reset of the events.
  QString onlineEpoch_;
  static constexpr int kEventsKept = 1000;
  static constexpr int kEventsPerAnswer = 100;
};

// The push WebSocket: checks "token" and "clientId" of the URL, records
// every MessageData frame, answers the two channel-name requests and pushes
// the server's messages when told to.
class PushServer : public QObject {
  Q_OBJECT
 public:
  explicit PushServer(CloudService* service, QObject* parent = nullptr);
  ~PushServer() override;
  bool listen(const QHostAddress& address, quint16 port, QString* error);
  quint16 port() const;
  // The wss:// listener beside the plain one; PEM files.
  bool listenTls(const QHostAddress& address, quint16 port, const QString& certFile, const QString& keyFile,
                 QString* error);
  quint16 tlsPort() const;

  QJsonArray frames(quint64 since) const;
  QJsonArray clients() const;
  // Sends a frame to one client (index) or all (-1); returns how many got it.
  int send(int client, const QByteArray& frame, bool asText);
  int drop(int client);
  void configure(const QJsonObject& o);

  // Serialises one MessageData frame.
  static QByteArray frame(const QString& msgId, int type, const QByteArray& body);

 private:
  struct Client {
    int index = 0;
    QWebSocket* socket = nullptr;
    QString clientId;
    QString userId;
    bool loggedIn = false;
    int reconn = -1;
    bool open = true;
  };
  void onNewConnection(QWebSocketServer* from);
  void onMessage(Client* c, const QByteArray& payload, bool text);
  void answer(Client* c, const QString& biz, const QJsonObject& data, const QString& msgId);

  CloudService* service_;
  QWebSocketServer* server_;
  QWebSocketServer* tlsServer_ = nullptr;
  QList<std::shared_ptr<Client>> clients_;
  int nextIndex_ = 0;
  static constexpr int kClosedKept = 64;  // closed connections kept for the control listing
  QJsonArray frames_;
  quint64 seq_ = 0;
  bool autoAnswer_ = true;
  int modifyCode_ = 200;
};

}  // namespace cloudsim
