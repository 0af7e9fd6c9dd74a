// Business service: the account's devices (paged list, groups, rename,
// sharing rights), battery devices (online status, wake, release), the
// data-plan service and purchase codes, the push-server address, the relay
// directory of cloud devices and the IoT token.
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <algorithm>

#include "cloudsim/cloud_service.h"

namespace cloudsim {

namespace {

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

void envelope(HttpResponse& res, int code, const QString& msg, const QJsonValue& data = QJsonValue::Undefined) {
  QJsonObject o{{"code", code}, {"msg", msg}};
  if (!data.isUndefined()) o["data"] = data;
  res.setJson(compact(o));
}

// Ids may be text or numbers in seeds and requests; both become the same text, so 1001 and "1001"
// compare equal. Other kinds give an empty text, which callers read as "no id".
QString idText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
  return QString();
}

QHash<QString, QString> queryOf(const HttpRequest& req) {
  const int q = req.target.indexOf('?');
  return q < 0 ? QHash<QString, QString>() : decodeForm(req.target.mid(q + 1));
}

// One command on a device simulator's control port ("wake BAT1"); its JSON
// answer, or an empty object when the simulator did not answer in time.
QJsonObject devsimCommand(quint16 port, const QString& line) {
  // Blocks the calling handler: up to one second each to connect and to write, then up to two
  // seconds for each further piece of the answer. Reading stops at the first newline or once 64
  // KiB have come in.
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, port);
  if (!s.waitForConnected(1000)) return QJsonObject();
  s.write(line.toUtf8() + "\n");
  if (!s.waitForBytesWritten(1000)) return QJsonObject();
  QByteArray answer;
  while (!answer.contains('\n') && answer.size() < 65536 && s.waitForReadyRead(2000)) answer += s.readAll();
  return QJsonDocument::fromJson(answer.left(answer.indexOf('\n'))).object();
}

// Either the flag or the bit of value 2 in "feature" marks a battery device: feature 6 (4 + 2)
// does, 5 (4 + 1) does not. JSON numbers are doubles, hence the cast before the bit test.
bool lowPower(const QJsonObject& d) {
  return d.value("isLowPower").toInt(0) != 0 || (static_cast<qint64>(d.value("feature").toDouble()) & 2) != 0;
}

}  // namespace

// Needs both the control port and the simulator's id in the directory entry; with only one of them
// the device is treated as not simulated.
bool CloudService::hasSimulatedPower(const QString& devId) const {
  const QJsonObject entry = sim_->state().data.value("directory").toObject().value(devId).toObject();
  return entry.value("simControl").toInt(0) > 0 && !entry.value("simId").toString().isEmpty();
}

// Gives an empty object when the device has no simulator, its id is refused or no answer came, so
// callers need only test "ok".
QJsonObject CloudService::simulatedPower(const QString& devId, const QString& verb) const {
  if (!hasSimulatedPower(devId)) return QJsonObject();
  const QJsonObject entry = sim_->state().data.value("directory").toObject().value(devId).toObject();
  // The id becomes part of a command line whose words are parted by blanks, so an id such as "A B"
  // gets no command at all.
  static const QRegularExpression safeId("^[A-Za-z0-9_.-]{1,64}$");
  const QString simId = entry.value("simId").toString();
  if (!safeId.match(simId).hasMatch()) return QJsonObject();
  return devsimCommand(static_cast<quint16>(entry.value("simControl").toInt()), verb + " " + simId);
}

// A device without an ownerId belongs to every account. ownerId is taken out of the copies, so it
// does not reach clients in the answers built from them.
QJsonArray CloudService::devicesOf(const QString& userId) const {
  QJsonArray out;
  for (const QJsonValue& v : sim_->state().data.value("devices").toArray()) {
    const QJsonObject d = v.toObject();
    const QString owner = idText(d.value("ownerId"));
    if (!owner.isEmpty() && owner != userId) continue;
    QJsonObject rec = d;
    rec.remove("ownerId");
    out.append(rec);
  }
  return out;
}

void CloudService::registerDevices(Router& r) {
  r.get("/kalmora-member-device/device/list", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    const auto q = queryOf(req);
    bool okc = false, oks = false;
    const int current = q.value("current").toInt(&okc), size = q.value("size").toInt(&oks);
    // A missing or unreadable number leaves its ok flag false and is refused like one out of
    // range.
    if (!okc || !oks || current < 1 || size < 1 || size > 100) {
      envelope(res, 400, "current must be 1 or more and size 1 to 100");
      return;
    }
    // A cloud that pages by fewer records than asked ("listPageLimit"):
    // its pages, page count and size are its own.
    const int limit = sim_->state().data.value("listPageLimit").toInt(0);
    // With listPageLimit 2 and a size of 10 asked for, pages hold 2 records, and the answer's size
    // and pages follow the 2.
    const int served = limit > 0 && limit < size ? limit : size;
    const QJsonArray all = devicesOf(userId);
    QJsonArray page;
    // Computed in 64 bits, as a huge page number times the size would overflow an int. A page past
    // the end just gives no records.
    const qint64 first = static_cast<qint64>(current - 1) * served;
    for (qint64 i = first; i < all.size() && i < first + served; ++i) page.append(all.at(static_cast<int>(i)));
    // Rounds up: 5 devices at 2 a page give (5 + 1) / 2 = 3 pages; no devices give 0.
    const int pages = (all.size() + served - 1) / served;
    envelope(res, 200, "success",
             QJsonObject{
                 {"records", page}, {"total", all.size()}, {"size", served}, {"current", current}, {"pages", pages}});
  });

  // The account's devices' online changes after "since" (none without it:
  // the cursor where a session starts).
  r.get("/kalmora-member-device/device/online/events", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    const auto q = queryOf(req);
    QJsonArray events;
    quint64 next = onlineSeq_;
    if (q.contains("since")) {
      bool ok = false;
      const quint64 since = q.value("since").toULongLong(&ok);
      if (!ok) {
        envelope(res, 400, "since must be a count");
        return;
      }
      // A cursor past the latest is not of this start: it gets the latest.
      next = since > onlineSeq_ ? onlineSeq_ : since;
      for (const OnlineEvent& e : onlineEvents_) {
        // Events of other accounts are skipped, while those of devices without an owner go to
        // everyone.
        if (e.seq <= since || (!e.ownerId.isEmpty() && e.ownerId != userId)) continue;
        // A full answer stops here with next at the last event it holds, so the client's following
        // request picks up the rest. With events 5, 6 and 7 and since 5, the answer holds 6 and 7
        // and next is 7.
        if (events.size() >= kEventsPerAnswer) break;
        events.append(QJsonObject{{"seq", static_cast<double>(e.seq)}, {"devId", e.devId}, {"online", e.online}});
        next = e.seq;
      }
    }
    envelope(res, 200, "success",
             QJsonObject{{"next", static_cast<double>(next)}, {"events", events}, {"epoch", onlineEpoch_}});
  });

  r.get("/kalmora-member-device/device/group/list", [this](HttpRequest& req, HttpResponse& res) {
    // The user is not needed: groups are the same for every account, so only the token is checked.
    if (!authorize(req, res, nullptr)) return;
    envelope(res, 200, "success", sim_->state().data.value("groups").toArray());
  });

  r.post("/kalmora-member-device/device/modify/name", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    const QJsonObject body = QJsonDocument::fromJson(req.body).object();
    const QString id = idText(body.value("devId"));
    const QString name = body.value("name").toString();
    // devId must be a string in this call, whereas the wake and release calls take numbers.
    if (!body.value("devId").isString() || id.isEmpty() || name.isEmpty() || name.size() > 64) {
      envelope(res, 400, "devId (a string) and a name of 1 to 64 characters are needed");
      return;
    }
    QJsonArray devices = sim_->state().data.value("devices").toArray();
    for (int i = 0; i < devices.size(); ++i) {
      QJsonObject d = devices.at(i).toObject();
      const QString owner = idText(d.value("ownerId"));
      // Another account's device is passed over and ends as "device not found", the same answer as
      // for an id that does not exist.
      if (idText(d.value("devId")) != id || (!owner.isEmpty() && owner != userId)) continue;
      d["devName"] = name;
      devices[i] = d;
      sim_->state().data["devices"] = devices;
      envelope(res, 200, "success");
      return;
    }
    envelope(res, 30400404, "device not found");
  });

  r.get("/kalmora-member-device/device/share/permission", [this](HttpRequest& req, HttpResponse& res) {
    if (!authorize(req, res, nullptr)) return;
    envelope(res, 200, "success", sim_->state().data.value("sharePermissions").toArray());
  });

  r.get("/kalmora-member-device/device/low/power/online/status", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    const QStringList ids = queryOf(req).value("devIds").split(',', Qt::SkipEmptyParts);
    QJsonArray out;
    for (const QJsonValue& v : devicesOf(userId)) {
      const QJsonObject d = v.toObject();
      // Ids that are unknown, foreign or not battery devices are left out without an error, so the
      // answer may be shorter than the request.
      if (!ids.contains(idText(d.value("devId"))) || !lowPower(d)) continue;
      QJsonObject rec{{"devId", d.value("devId")},
                      {"devSn", d.value("devSn")},
                      {"onlineStatus4g", d.value("onlineStatus4g").toInt(0)},
                      {"isLowPower", 1}};
      // A device served by a simulator reports its own state: the 4G link is
      // up unless it never wakes; it is on line only while awake.
      const QJsonObject power = simulatedPower(idText(d.value("devId")), "power");
      // If the simulator does not answer, the seed's 4G value stays and devIsOnline is left out.
      if (power.value("ok").toBool()) {
        rec["onlineStatus4g"] = power.value("link4g").toInt(0);
        rec["devIsOnline"] = power.value("state").toString() == "awake" ? 1 : 0;
      }
      out.append(rec);
    }
    envelope(res, 200, "success", out);
  });

  // Builds the handler for both wake and release, which differ only in the verb and the log. The
  // returned lambda keeps both pointers: what points to a string literal, log to a member of this
  // service.
  auto lowPowerOp = [this](const char* what, QJsonArray* log) {
    return [this, what, log](HttpRequest& req, HttpResponse& res) {
      QString userId;
      if (!authorize(req, res, &userId)) return;
      const QJsonValue ids = QJsonDocument::fromJson(req.body).object().value("devIds");
      if (!ids.isArray()) {
        envelope(res, 400, "devIds must be an array of numbers");
        return;
      }
      QStringList mine;
      for (const QJsonValue& v : devicesOf(userId)) mine << idText(v.toObject().value("devId"));
      // An empty list is not a success. An unknown or foreign id only clears the flag, and the
      // loop goes on to serve the remaining devices.
      bool all = !ids.toArray().isEmpty();
      bool reached = true;
      for (const QJsonValue& v : ids.toArray()) {
        if (!v.isDouble() || !mine.contains(idText(v))) {
          all = false;
        } else if (hasSimulatedPower(idText(v))) {
          // Served by a simulator: the request changes the device's state.
          reached = simulatedPower(idText(v), what).value("ok").toBool() && reached;
        }
        // Every id sent is logged, refused ones too, so a test sees what the client asked for and
        // when.
        log->append(QJsonObject{{"devId", v}, {"at", QDateTime::currentMSecsSinceEpoch()}});
      }
      const QString msg = !all       ? QString("some devices are unknown")
                          : !reached ? QString("some devices did not answer")
                                     : QString("success");
      // The code is 200 even when devices failed; the client has to look at "success", which lies
      // beside the code and not under "data".
      QJsonObject o{{"code", 200}, {"msg", msg}, {"success", all && reached}};
      res.setJson(compact(o));
    };
  };
  r.post("/kalmora-member-device/device/wake/low/power", lowPowerOp("wake", &wakes_));
  r.post("/kalmora-member-device/device/release/low/power", lowPowerOp("release", &releases_));

  r.get("/kalmora-mall/iot/pc/commodity/purchase/qr_code", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    const QString sn = queryOf(req).value("deviceSn");
    bool known = false;
    // The device is looked up by serial number among the user's own, so a foreign one is "not
    // found".
    for (const QJsonValue& v : devicesOf(userId)) known = known || v.toObject().value("devSn").toString() == sn;
    if (!known) {
      envelope(res, 30600404, "device not found");
      return;
    }
    const QJsonObject va = sim_->state().data.value("vaServices").toObject().value(sn).toObject();
    if (va.value("purchased").toBool()) {
      envelope(res, 30600406, "the data plan of this device has been bought");
      return;
    }
    // The serial number is percent-encoded, so a character such as '&' in it cannot cut the
    // purchase address short.
    envelope(res, 200, "success",
             QJsonObject{
                 {"content", baseUrl(req) + "/mall/purchase?deviceSn=" + QString::fromLatin1(QUrl::toPercentEncoding(sn))},
                 {"effectiveDuration", 30}});
  });

  r.get("/kalmora-mall/device/va_service", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    const auto q = queryOf(req);
    const QString sn = q.value("devSn");
    if (q.value("type") != "4g") {
      envelope(res, 400, "unknown service type");
      return;
    }
    bool known = false;
    for (const QJsonValue& v : devicesOf(userId)) known = known || v.toObject().value("devSn").toString() == sn;
    if (!known) {
      envelope(res, 30600404, "device not found");
      return;
    }
    // A device without a plan entry is no error: its fields come out as 0 and false.
    const QJsonObject va = sim_->state().data.value("vaServices").toObject().value(sn).toObject();
    envelope(res, 200, "success",
             QJsonObject{{"devSn", sn},
                         {"vaService", QJsonObject{{"comboType", va.value("comboType").toInt(0)},
                                                   {"remind", va.value("remind").toInt(0)},
                                                   {"isTstCard", va.value("isTstCard").toInt(0)},
                                                   {"isLifeFree", va.value("isLifeFree").toBool(false)}}}});
  });

  r.get("/kalmora-netty-manager/netty/manager/get/available/netty/server", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    if (!pushPort()) {
      envelope(res, 503, "no push server", QJsonObject());
      return;
    }
    // With a wss:// listener the secure one is handed out, as a real cloud does.
    const quint16 tls = push_ ? push_->tlsPort() : 0;
    // The port goes out as text. The token is bound to this user and serves one connection, so the
    // client has to ask here again before each new one.
    envelope(res, 200, "success",
             QJsonObject{{"ip", "127.0.0.1"},
                         {"port", QString::number(tls ? tls : pushPort())},
                         {"token", issuePushToken(userId)},
                         {"scheme", tls ? "wss" : "ws"}});
  });

  r.get("/kalmora-relay/relay/device/address", [this](HttpRequest& req, HttpResponse& res) {
    QString userId;
    if (!authorize(req, res, &userId)) return;
    const QString id = queryOf(req).value("devId");
    bool mine = false;
    for (const QJsonValue& v : devicesOf(userId)) mine = mine || idText(v.toObject().value("devId")) == id;
    const QJsonObject entry = sim_->state().data.value("directory").toObject().value(id).toObject();
    // A device the user owns but that has no directory entry gets the same answer as one that is
    // not theirs.
    if (!mine || entry.isEmpty()) {
      envelope(res, 30400404, "device not served");
      return;
    }
    QJsonObject data = entry;
    data.remove("simControl");  // the simulator's own wiring, not the cloud's answer
    data.remove("simId");
    data["devId"] = id;
    // Only a default: a connectType in the directory entry stays as it is.
    if (!data.contains("connectType")) data["connectType"] = "P2P";
    envelope(res, 200, "success", data);
  });

  r.get("/kalmora-iot/iot/token", [this](HttpRequest& req, HttpResponse& res) {
    if (!authorize(req, res, nullptr)) return;
    const auto q = queryOf(req);
    // Lower-case digits only; an id with A to F is refused.
    static const QRegularExpression hex32("^[0-9a-f]{32}$");
    if (!hex32.match(q.value("clientId")).hasMatch() || q.value("instanceId").isEmpty()) {
      envelope(res, 400, "clientId (32 hex digits) and instanceId are needed");
      return;
    }
    // Each request gets a new token and no session map keeps it. The list of made tokens holds
    // only the part after "iot.".
    envelope(res, 200, "success", QJsonObject{{"iotToken", "iot." + randomToken(18)}, {"expiresIn", 86400}});
  });
}

}  // namespace cloudsim
