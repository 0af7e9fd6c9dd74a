// Account service: tokens (password, QR "encrypt", refresh), logout, user
// information, the QR-code login, the maintenance check; helpers shared by
// the other endpoint groups; the cloud's own control endpoints.
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QMutex>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

#include "cloudsim/cloud_service.h"

namespace cloudsim {

namespace {

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The code travels in the JSON body, apart from the HTTP status: most refusals here still go out
// as HTTP 200, and authorize() is the one that passes 401 for both. Undefined data leaves the
// "data" key out, while a JSON null would keep it.
void envelope(HttpResponse& res, int code, const QString& msg, const QJsonValue& data = QJsonValue::Undefined,
              int status = 200) {
  QJsonObject o{{"code", code}, {"msg", msg}};
  if (!data.isUndefined()) o["data"] = data;
  res.setJson(compact(o), status);
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Works on the raw target, so that decodeForm sees the text still encoded and applies its own rule
// for plus signs.
QHash<QString, QString> queryOf(const HttpRequest& req) {
  const int q = req.target.indexOf('?');
  return q < 0 ? QHash<QString, QString>() : decodeForm(req.target.mid(q + 1));
}

}  // namespace

// Splits at the first '=' only, so "t=ab==" keeps the value "ab==". An item without '=' becomes a
// key with an empty value, and of a repeated key the last one stays.
QHash<QString, QString> decodeForm(const QByteArray& text) {
  QHash<QString, QString> out;
  for (const QByteArray& item : text.split('&')) {
    if (item.isEmpty()) continue;
    const int eq = item.indexOf('=');
    QByteArray k = eq < 0 ? item : item.left(eq), v = eq < 0 ? QByteArray() : item.mid(eq + 1);
    // Plus signs become blanks before the percent decoding, not after it: "1%2B1+x" gives "1+1 x",
    // while the other order would lose the real plus.
    k.replace('+', ' ');
    v.replace('+', ' ');
    out.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(k)), QString::fromUtf8(QByteArray::fromPercentEncoding(v)));
  }
  return out;
}

QByteArray sha256Hex(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(); }

namespace {
// Guards g_tokens, which every CloudService of the process shares. The list only grows: tokens
// stay in it after they expire or are used.
QMutex g_tokensLock;
QStringList g_tokens;
}  // namespace

// Returns n random bytes as base64, so 18 bytes give 24 characters and no padding. The text may
// contain '+' and '/', so a client must percent-encode it in a query, or decodeForm turns the plus
// into a blank. Each token is also noted for tokensMade().
QString randomToken(int n) {
  QByteArray b(n, '\0');
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
  const QString token = QString::fromLatin1(b.toBase64());
  QMutexLocker lock(&g_tokensLock);
  g_tokens.append(token);
  return token;
}

QStringList tokensMade() {
  QMutexLocker lock(&g_tokensLock);
  return g_tokens;
}

// The sim must outlive this object, since the handlers reach it through sim_. The fresh epoch goes
// out with the online events and lets a client see that its cursor belongs to another run, whose
// count began anew.
CloudService::CloudService(CloudSim* sim, const QString& seedDir, QObject* parent)
    : QObject(parent), sim_(sim), seedDir_(seedDir), onlineEpoch_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  Router& r = sim_->router();
  registerAccount(r);
  registerDevices(r);
  registerUpgrade(r);
  registerControl(r);
}

CloudService::~CloudService() = default;

QString CloudService::baseUrl(const HttpRequest& req) const {
  if (req.tls && sim_->tlsPort()) return "https://127.0.0.1:" + QString::number(sim_->tlsPort());
  return "http://127.0.0.1:" + QString::number(sim_->port());
}

// Creates the push server, which does not exist before this call; the other methods therefore test
// push_ first. The port announced is the one really bound, which matters when port 0 was asked
// for.
bool CloudService::startPush(const QHostAddress& address, quint16 port, QString* error) {
  push_.reset(new PushServer(this));
  if (!push_->listen(address, port, error)) return false;
  sim_->addReadyField("ws_port", push_->port());
  return true;
}

// Adds a second listener to the same PushServer rather than making another, so plain and secure
// clients share one server object.
bool CloudService::startPushTls(const QHostAddress& address, quint16 port, const QString& certFile,
                                const QString& keyFile, QString* error) {
  if (!push_) {
    *error = "the plain push listener is not started";
    return false;
  }
  if (!push_->listenTls(address, port, certFile, keyFile, error)) return false;
  sim_->addReadyField("wss_port", push_->tlsPort());
  return true;
}

// 0 also stands for "no push server", and the push address handler relies on that.
quint16 CloudService::pushPort() const { return push_ ? push_->port() : 0; }

// A token is no longer valid in the very millisecond of its expiry. An expired entry is only
// refused here, not removed; pruneExpired does that. userId may be null and is written only on
// success.
bool CloudService::accessValid(const QString& token, QString* userId) const {
  auto it = access_.find(token);
  if (it == access_.end() || it->expiresAt <= nowMs()) return false;
  if (userId) *userId = it->userId;
  return true;
}

// On false the 401 answer is already in res, so the caller has only to return. On true userId, if
// given, names the session's account.
bool CloudService::authorize(const HttpRequest& req, HttpResponse& res, QString* userId) {
  const QByteArray h = req.header("authorization");
  if (!h.startsWith("Bearer ")) {
    envelope(res, 401, "unauthorized", QJsonValue::Undefined, 401);
    return false;
  }
  // 7 is the length of "Bearer " with its blank.
  if (!accessValid(QString::fromLatin1(h.mid(7).trimmed()), userId)) {
    envelope(res, 401, "token invalid or expired", QJsonValue::Undefined, 401);
    return false;
  }
  return true;
}

// Runs whenever tokens, push tokens or QR codes are issued, which keeps the maps from growing
// without end. Between those calls expired entries stay in place, so access and push tokens are
// checked against the clock at each use.
void CloudService::pruneExpired() {
  const qint64 now = nowMs();
  for (auto it = access_.begin(); it != access_.end();) it = it->expiresAt <= now ? access_.erase(it) : std::next(it);
  for (auto it = pushTokens_.begin(); it != pushTokens_.end();) {
    if (it.value() > now) {
      ++it;
      continue;
    }
    // pushUsers_ has the same keys as pushTokens_, and its entry goes first, because it.key()
    // cannot be read once the iterator is erased.
    pushUsers_.remove(it.key());
    it = pushTokens_.erase(it);
  }
  for (auto it = qr_.begin(); it != qr_.end();) it = it->createdAt + kQrLifetimeMs <= now ? qr_.erase(it) : std::next(it);
}

// The token is valid for ten minutes. Its expiry and its user lie in two maps under the same key,
// so whatever adds or removes one must do the same with the other.
QString CloudService::issuePushToken(const QString& userId) {
  pruneExpired();
  const QString t = randomToken(18);
  pushTokens_[t] = nowMs() + 10 * 60 * 1000;
  pushUsers_[t] = userId;
  return t;
}

// Looks without using the token up; takePushToken is the call that spends it.
bool CloudService::accessValidPushToken(const QString& token) const {
  auto it = pushTokens_.find(token);
  return it != pushTokens_.end() && it.value() > nowMs();
}

// Gives the user and spends the token in one step, so a second call with the same token fails.
// userId is read before the entries go.
bool CloudService::takePushToken(const QString& token, QString* userId) {
  auto it = pushTokens_.find(token);
  if (it == pushTokens_.end() || it.value() <= nowMs()) return false;
  if (userId) *userId = pushUsers_.value(token);
  // A connection token serves one connection.
  pushTokens_.erase(it);
  pushUsers_.remove(token);
  return true;
}

// Gives the first match, or an empty object when there is none; callers tell the two apart with
// isEmpty().
QJsonObject CloudService::accountByName(const QString& name) const {
  for (const QJsonValue& v : sim_->state().data.value("accounts").toArray())
    if (v.toObject().value("userName").toString() == name) return v.toObject();
  return QJsonObject();
}

QJsonObject CloudService::accountById(const QString& id) const {
  for (const QJsonValue& v : sim_->state().data.value("accounts").toArray()) {
    const QJsonValue u = v.toObject().value("userId");
    // A seed may write userId as text or as a number. Format 'f' with no decimals keeps all
    // digits: 12345678 stays so, where the default format would give 1.23457e+07 and match
    // nothing.
    if ((u.isString() ? u.toString() : QString::number(u.toDouble(), 'f', 0)) == id) return v.toObject();
  }
  return QJsonObject();
}

// Opens a session for a user already checked by the caller, and builds the token answer. Its
// fields lie at the top level, not under "data", so envelope() is not used.
QJsonObject CloudService::issueTokens(const QString& userId, const HttpRequest& req) {
  pruneExpired();
  // In seconds, and told to the client as such; the session keeps milliseconds, so 3600 becomes
  // now + 3600000. A lifetime of 0 gives a token that is expired from the start, which a test can
  // use to force a refresh.
  const int lifetime = sim_->state().data.value("tokenLifetime").toInt(3600);
  // "tokenBytes": access tokens of that many random bytes (base64), for
  // clients that must take long tokens.
  const int tokenBytes = sim_->state().data.value("tokenBytes").toInt(0);
  // The bound of 48000 bytes makes at most 64000 characters of base64. The refresh token keeps its
  // usual size.
  const QString access = tokenBytes > 0 ? randomToken(qBound(1, tokenBytes, 48000)) : randomToken(),
                refresh = randomToken();
  access_[access] = Session{userId, nowMs() + static_cast<qint64>(lifetime) * 1000};
  refresh_[refresh] = userId;
  const QJsonObject& d = sim_->state().data;
  // Without a bizDomain in the state, the client is sent back to this cloud over the scheme it
  // used.
  const QString biz = d.value("bizDomain").toString().isEmpty() ? baseUrl(req) : d.value("bizDomain").toString();
  const QString bizBackup = d.value("bizDomainBackup").toString();
  QJsonObject o{{"code", 200},
                {"msg", "success"},
                {"user_id", userId},
                {"access_token", access},
                {"refresh_token", refresh},
                {"token_type", "bearer"},
                {"expires_in", lifetime},
                {"bizDomain", biz},
                {"bizIp", "127.0.0.1"}};
  if (!bizBackup.isEmpty()) {
    o["bizDomainBackup"] = bizBackup;
    o["bizIpBackup"] = "127.0.0.1";
  }
  // "bizDomainAnswer": the answer's bizDomain as it stands (any JSON value,
  // an empty text or null among them; {"omit": true} leaves the key out),
  // for clients that must meet odd answers.
  if (d.contains("bizDomainAnswer")) {
    // Comes after the object is filled, so it overrides the bizDomain set above. An object without
    // a true "omit" is passed on like any other value.
    const QJsonValue v = d.value("bizDomainAnswer");
    if (v.isObject() && v.toObject().value("omit").toBool())
      o.remove("bizDomain");
    else
      o["bizDomain"] = v;
  }
  return o;
}

// Registers the login routes. The three grants differ only in how they find userId; each refusal
// returns at once, and the rest meet at one issueTokens call.
void CloudService::registerAccount(Router& r) {
  r.post("/kalmora-member-auth/oauth/token", [this](HttpRequest& req, HttpResponse& res) {
    const QHash<QString, QString> f = decodeForm(req.body);
    const QString grant = f.value("grant_type");
    QString userId;
    if (grant == "kalmora_password") {
      const QJsonObject acc = accountByName(f.value("username"));
      // The client sends the SHA-256 of the password as lower-case hex, and the texts are compared
      // as they are. A stored passwordSha256 wins over a plain password, which is hashed here
      // first.
      const QByteArray want = acc.contains("passwordSha256") ? acc.value("passwordSha256").toString().toLatin1()
                                                             : sha256Hex(acc.value("password").toString().toUtf8());
      // An unknown name gets the same answer as a wrong password; isEmpty() makes it fail whatever
      // password was sent.
      if (acc.isEmpty() || f.value("password").toLatin1() != want) {
        envelope(res, 10040101, "incorrect user name or password");
        return;
      }
      userId = acc.value("userId").toString();
    } else if (grant == "kalmora_encrypt") {
      // These credentials come from the /_control/scan handler and serve one login: the entry is
      // erased once its user has been copied.
      auto it = encrypts_.find(f.value("encrypt"));
      if (it == encrypts_.end()) {
        envelope(res, 10040201, "QR login credential invalid or used");
        return;
      }
      userId = it.value();
      encrypts_.erase(it);
    } else if (grant == "kalmora_refresh_token") {
      auto it = refresh_.find(f.value("refresh_token"));
      if (it == refresh_.end()) {
        envelope(res, 401, "refresh token invalid");
        return;
      }
      // Copied before the erase, which ends the iterator. The access token given out earlier is
      // not touched and stays valid until its own expiry.
      userId = it.value();
      refresh_.erase(it);  // each refresh token serves once
    } else {
      envelope(res, 400, "unsupported grant type");
      return;
    }
    res.setJson(compact(issueTokens(userId, req)));
  });

  // Needs no valid session: unknown or missing tokens are passed over and the answer is still
  // success.
  r.post("/kalmora-member-auth/logout", [this](HttpRequest& req, HttpResponse& res) {
    const QJsonObject body = QJsonDocument::fromJson(req.body).object();
    const QString rt = body.value("refreshToken").toString();
    if (!rt.isEmpty()) refresh_.remove(rt);
    const QByteArray h = req.header("authorization");
    if (h.startsWith("Bearer ")) access_.remove(QString::fromLatin1(h.mid(7).trimmed()));
    // Notes only whether each token was sent, not its value, so a test can check what the client's
    // logout carried.
    logouts_.append(QJsonObject{{"refreshToken", !rt.isEmpty()}, {"bearer", h.startsWith("Bearer ")}});
    envelope(res, 200, "success");
  });

  r.get("/kalmora-client/user/info", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    const QJsonObject acc = accountById(userId);
    // nickName falls back to the user name, and an account without an engineer object gets one
    // with zeros, so both keys have a usable value.
    QJsonObject data{{"userId", userId},
                     {"userName", acc.value("userName")},
                     {"nickName", acc.value("nickName").toString(acc.value("userName").toString())},
                     {"engineer", acc.value("engineer").isObject()
                                      ? acc.value("engineer")
                                      : QJsonValue(QJsonObject{{"identity", 0}, {"engineerStatus", 0}})}};
    envelope(res, 200, "success", data);
  });

  // Starts the QR login, so no session is asked for. The client then polls the status route while
  // a test plays the phone through /_control/scan; at status 3 the poll yields "encrypt", which
  // the token route takes as a kalmora_encrypt grant.
  r.get("/kalmora-client/scan/login/qr_code", [this](HttpRequest&, HttpResponse& res) {
    pruneExpired();
    const QString token = randomToken(18);
    QrCode code;
    code.createdAt = nowMs();
    qr_[token] = code;
    // Lets a later scan leave the token out and mean the newest code.
    lastQr_ = token;
    envelope(res, 200, "success", QJsonObject{{"fixedCode", "kalmora://scan-login?token="}, {"token", token}});
  });

  r.get("/kalmora-client/scan/login/authorization/status", [this](HttpRequest& req, HttpResponse& res) {
    auto it = qr_.find(queryOf(req).value("token"));
    if (it == qr_.end()) {
      envelope(res, 10050404, "QR code unknown or expired");
      return;
    }
    QJsonObject data{{"status", it->status}};
    // Handed out only at status 3, as the credential is enough by itself to log in.
    if (it->status == 3) data["encrypt"] = it->encrypt;
    envelope(res, 200, "success", data);
  });

  r.get("/kalmora-resource/version/upgrade/check", [this](HttpRequest&, HttpResponse& res) {
    // Read anew on each request, so a change to the state shows at the next check. Without a
    // maintenance entry the answer is 0 and an empty address.
    const QJsonObject m = sim_->state().data.value("maintenance").toObject();
    envelope(res, 200, "success",
             QJsonObject{{"forceUpgrade", m.value("forceUpgrade").toInt(0)},
                         {"downloadUrl", m.value("downloadUrl").toString()}});
  });

  // Every service answers a plain GET of "/" (the client's network check).
  r.get("/", [](HttpRequest&, HttpResponse& res) { envelope(res, 200, "ok"); });
}

// Registers the routes with which tests steer and inspect the cloud. None of them asks for a
// token, and their refusals use real HTTP error codes instead of an envelope with status 200.
void CloudService::registerControl(Router& r) {
  r.post("/_control/scan", [this](HttpRequest& req, HttpResponse& res) {
    const QJsonObject o = QJsonDocument::fromJson(req.body).object();
    const QString token = o.value("token").toString(lastQr_);
    auto it = qr_.find(token);
    if (it == qr_.end()) {
      res = HttpResponse::error(404, "no such QR code");
      return;
    }
    it->status = o.value("status").toInt();
    const QJsonArray accounts = sim_->state().data.value("accounts").toArray();
    // Without a userName the first account of the seed does the scanning.
    QJsonObject acc = o.contains("userName") ? accountByName(o.value("userName").toString())
                                             : (accounts.isEmpty() ? QJsonObject() : accounts.at(0).toObject());
    if (acc.isEmpty()) {
      res = HttpResponse::error(400, "no such account");
      return;
    }
    it->userId = acc.value("userId").toString();
    // The credential is made once per code. A repeated scan with status 3 returns the same text
    // and does not put it back into encrypts_, so a credential already used stays used.
    if (it->status == 3 && it->encrypt.isEmpty()) {
      it->encrypt = o.contains("encrypt") ? o.value("encrypt").toString() : randomToken(24);
      encrypts_[it->encrypt] = it->userId;
    }
    res.setJson(compact(QJsonObject{{"ok", true}, {"token", token}, {"encrypt", it->encrypt}}));
  });

  r.get("/_control/cloud", [this](HttpRequest&, HttpResponse& res) {
    QJsonArray qr;
    for (auto it = qr_.begin(); it != qr_.end(); ++it)
      qr.append(QJsonObject{{"token", it.key()}, {"status", it->status}});
    // "sessions" counts what is still valid, "sessionsKept" all entries in the map; the difference
    // is what the next prune would drop.
    int live = 0;
    for (const Session& s : access_)
      if (s.expiresAt > nowMs()) ++live;
    res.setJson(compact(QJsonObject{{"sessions", live},
                                    {"sessionsKept", access_.size()},
                                    {"pushTokensKept", pushTokens_.size()},
                                    {"refreshTokens", refresh_.size()},
                                    {"qr", qr},
                                    {"wakes", wakes_},
                                    {"releases", releases_},
                                    {"logouts", logouts_},
                                    {"pushPort", pushPort()}}));
  });

  r.get("/_control/tokens", [](HttpRequest&, HttpResponse& res) {
    res.setJson(compact(QJsonObject{{"tokens", QJsonArray::fromStringList(tokensMade())}}));
  });

  // The sessions the cloud knows (access and refresh tokens), to be handed
  // to a cloudsim started in its place: a cloud that comes back after an
  // outage still knows the sessions it gave out.
  r.get("/_control/sessions", [this](HttpRequest&, HttpResponse& res) {
    // expiresAt is wall-clock time in milliseconds, not a remaining span, so it keeps its meaning
    // in the process that takes the sessions over.
    QJsonArray access, refresh;
    for (auto it = access_.cbegin(); it != access_.cend(); ++it)
      access.append(QJsonObject{{"token", it.key()}, {"userId", it->userId}, {"expiresAt", it->expiresAt}});
    for (auto it = refresh_.cbegin(); it != refresh_.cend(); ++it)
      refresh.append(QJsonObject{{"token", it.key()}, {"userId", it.value()}});
    res.setJson(compact(QJsonObject{{"access", access}, {"refresh", refresh}}));
  });

  // Replaces all sessions rather than adding to them. Both maps are built aside and assigned at
  // the end, so a malformed body leaves the present sessions alone. Entries without a token are
  // skipped, and one without expiresAt counts as expired.
  r.put("/_control/sessions", [this](HttpRequest& req, HttpResponse& res) {
    const QJsonDocument doc = QJsonDocument::fromJson(req.body);
    if (!doc.isObject() || !doc.object().value("access").isArray() || !doc.object().value("refresh").isArray()) {
      res = HttpResponse::error(400, "the sessions must be {\"access\":[...],\"refresh\":[...]}");
      return;
    }
    QHash<QString, Session> access;
    QHash<QString, QString> refresh;
    for (const QJsonValue& v : doc.object().value("access").toArray()) {
      const QJsonObject o = v.toObject();
      if (o.value("token").toString().isEmpty()) continue;
      access[o.value("token").toString()] =
          Session{o.value("userId").toString(), static_cast<qint64>(o.value("expiresAt").toDouble())};
    }
    for (const QJsonValue& v : doc.object().value("refresh").toArray()) {
      const QJsonObject o = v.toObject();
      if (!o.value("token").toString().isEmpty()) refresh[o.value("token").toString()] = o.value("userId").toString();
    }
    access_ = access;
    refresh_ = refresh;
    res.setJson(compact(QJsonObject{{"ok", true}, {"access", access_.size()}, {"refresh", refresh_.size()}}));
  });

  // Makes access tokens, push tokens and QR codes expire at once. Refresh tokens are left out on
  // purpose of the route's effect: a client can still renew its session with one.
  r.post("/_control/tokens/expire", [this](HttpRequest&, HttpResponse& res) {
    for (Session& s : access_) s.expiresAt = 0;
    for (auto it = pushTokens_.begin(); it != pushTokens_.end(); ++it) it.value() = 0;
    // pruneExpired adds the lifetime to createdAt, which gives 0 here and so lies in the past.
    for (QrCode& q : qr_) q.createdAt = -kQrLifetimeMs;
    res.setJson(compact(QJsonObject{{"ok", true}}));
  });

  r.post("/_control/directory", [this](HttpRequest& req, HttpResponse& res) {
    const QJsonDocument doc = QJsonDocument::fromJson(req.body);
    if (!doc.isObject()) {
      res = HttpResponse::error(400, "the directory entries must be an object");
      return;
    }
    // Merges: a key that is sent replaces the whole entry of that device, and the others stay. The
    // value read is a copy, so the result has to be written back below.
    QJsonObject dir = sim_->state().data.value("directory").toObject();
    const QJsonObject add = doc.object();
    for (auto it = add.begin(); it != add.end(); ++it) dir[it.key()] = it.value();
    sim_->state().data["directory"] = dir;
    res.setJson(compact(QJsonObject{{"ok", true}, {"count", dir.size()}}));
  });

  // Sets a device's online state and records an event for the online/events route if the state
  // really changed.
  r.post("/_control/device/online", [this](HttpRequest& req, HttpResponse& res) {
    const QJsonObject o = QJsonDocument::fromJson(req.body).object();
    const QJsonValue idValue = o.value("devId");
    const QString id = idValue.isDouble() ? QString::number(idValue.toDouble(), 'f', 0) : idValue.toString();
    const QJsonValue onlineValue = o.value("online");
    // toInt(-1) gives -1 for a number that is not whole, so 0.5 is refused, as are true and "1",
    // which are not numbers.
    if (id.isEmpty() || !onlineValue.isDouble() || (onlineValue.toInt(-1) != 0 && onlineValue.toInt(-1) != 1)) {
      res = HttpResponse::error(400, "devId and online (0 or 1) are needed");
      return;
    }
    const int online = onlineValue.toInt();
    QJsonArray devices = sim_->state().data.value("devices").toArray();
    for (int i = 0; i < devices.size(); ++i) {
      QJsonObject d = devices.at(i).toObject();
      const QJsonValue did = d.value("devId");
      if ((did.isDouble() ? QString::number(did.toDouble(), 'f', 0) : did.toString()) != id) continue;
      // A device without devIsOnline reads as -1, so its first report counts as a change.
      // Reporting the same state twice makes no second event.
      const bool changed = d.value("devIsOnline").toInt(-1) != online;
      d["devIsOnline"] = online;
      devices[i] = d;
      // devices and d are copies of JSON values; without both write-backs the new state would be
      // lost.
      sim_->state().data["devices"] = devices;
      if (changed) {
        const QJsonValue owner = d.value("ownerId");
        // The count goes up before it is stored, so the first event has number 1 and a cursor of 0
        // means "from the beginning". The owner is kept with the event so that the events route
        // can filter by account.
        onlineEvents_.append(OnlineEvent{++onlineSeq_, id,
                                         owner.isDouble() ? QString::number(owner.toDouble(), 'f', 0) : owner.toString(),
                                         online});
        while (onlineEvents_.size() > kEventsKept) onlineEvents_.removeFirst();
      }
      res.setJson(compact(QJsonObject{{"ok", true}, {"changed", changed}, {"seq", static_cast<double>(onlineSeq_)}}));
      return;
    }
    res = HttpResponse::error(404, "no such device");
  });

  r.post("/_control/device/online/reset", [this](HttpRequest&, HttpResponse& res) {
    // Acts like a restart for the event feed: the count begins again and the new epoch tells
    // clients that their old cursors no longer apply.
    onlineEvents_.clear();
    onlineSeq_ = 0;
    onlineEpoch_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    res.setJson(compact(QJsonObject{{"ok", true}, {"epoch", onlineEpoch_}}));
  });

  r.get("/_control/push/frames", [this](HttpRequest& req, HttpResponse& res) {
    // A missing or unreadable "since" counts as 0.
    const quint64 since = req.query.queryItemValue("since").toULongLong();
    res.setJson(compact(QJsonObject{{"frames", push_ ? push_->frames(since) : QJsonArray()}}));
  });
  r.get("/_control/push/clients", [this](HttpRequest&, HttpResponse& res) {
    res.setJson(compact(QJsonObject{{"clients", push_ ? push_->clients() : QJsonArray()}}));
  });
  r.post("/_control/push/send", [this](HttpRequest& req, HttpResponse& res) {
    const QJsonObject o = QJsonDocument::fromJson(req.body).object();
    if (!push_) {
      res = HttpResponse::error(409, "the push server is not running");
      return;
    }
    QByteArray frame;
    // "raw" is base64 and goes out byte for byte, so a test can send frames that PushServer::frame
    // would not build. Otherwise the frame is made from biz, data, msgId and type, with a new UUID
    // and type 1 as defaults.
    if (o.contains("raw")) {
      frame = QByteArray::fromBase64(o.value("raw").toString().toLatin1());
    } else {
      QJsonObject body{{"biz", o.value("biz").toString()}};
      if (o.contains("data")) body["data"] = o.value("data");
      frame = PushServer::frame(o.value("msgId").toString(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                                o.value("type").toInt(1), QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    // ok is true only if something was sent; frameHex shows the exact bytes, also for a frame
    // built here.
    const int n = push_->send(o.value("client").toInt(-1), frame, o.value("as").toString() == "text");
    res.setJson(compact(QJsonObject{{"ok", n > 0}, {"sent", n}, {"frameHex", QString::fromLatin1(frame.toHex())}}));
  });
  r.post("/_control/push/drop", [this](HttpRequest& req, HttpResponse& res) {
    const QJsonObject o = QJsonDocument::fromJson(req.body).object();
    // Without a push server nothing is dropped, and that is still a success.
    const int n = push_ ? push_->drop(o.value("client").toInt(-1)) : 0;
    res.setJson(compact(QJsonObject{{"ok", true}, {"dropped", n}}));
  });
  r.post("/_control/push/config", [this](HttpRequest& req, HttpResponse& res) {
    if (push_) push_->configure(QJsonDocument::fromJson(req.body).object());
    res.setJson(compact(QJsonObject{{"ok", true}}));
  });
}

}  // namespace cloudsim
