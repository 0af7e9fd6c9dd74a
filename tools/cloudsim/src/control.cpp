#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cloudsim/cloudsim.h"

namespace cloudsim {

namespace {

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

bool parseJson(const HttpRequest& req, HttpResponse& res, QJsonDocument* doc) {
  QJsonParseError err{};
  *doc = QJsonDocument::fromJson(req.body, &err);
  if (doc->isNull()) {
    res = HttpResponse::error(400, "body is not JSON: " + err.errorString());
    return false;
  }
  return true;
}

}  // namespace

void registerControlHandlers(Router& router, CloudState& state, const std::function<void()>& quit,
                             const std::function<quint16()>& port) {
  router.get("/_control/health", [port](HttpRequest&, HttpResponse& res) {
    res.setJson(compact(QJsonObject{{"ok", true}, {"port", port()}}));
  });

  router.post("/_control/script", [&state](HttpRequest& req, HttpResponse& res) {
    QJsonDocument doc;
    if (!parseJson(req, res, &doc)) return;
    QJsonArray entries = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
    QList<ScriptEntry> parsed;
    for (const QJsonValue& v : entries) {
      ScriptEntry e;
      QString error;
      if (!v.isObject() || !ScriptEntry::fromJson(v.toObject(), &e, &error)) {
        res = HttpResponse::error(400, error.isEmpty() ? QString("a script entry must be an object") : error);
        return;
      }
      parsed.append(e);
    }
    for (const auto& e : parsed) state.addScript(e);
    res.setJson(compact(QJsonObject{{"ok", true}, {"count", parsed.size()}}));
  });
  router.get("/_control/script", [&state](HttpRequest&, HttpResponse& res) {
    res.setJson(compact(QJsonObject{{"scripts", state.scripts()}}));
  });
  router.del("/_control/script", [&state](HttpRequest&, HttpResponse& res) {
    state.clearScripts();
    res.setJson(compact(QJsonObject{{"ok", true}}));
  });

  router.get("/_control/requests", [&state](HttpRequest& req, HttpResponse& res) {
    const QString path = req.query.queryItemValue("path", QUrl::FullyDecoded);
    const quint64 since = req.query.queryItemValue("since").toULongLong();
    res.setJson(compact(QJsonObject{{"requests", state.requests(path, since)}}));
  });
  router.del("/_control/requests", [&state](HttpRequest&, HttpResponse& res) {
    state.clearRequests();
    res.setJson(compact(QJsonObject{{"ok", true}}));
  });

  router.get("/_control/analytics", [&state](HttpRequest& req, HttpResponse& res) {
    const QString event = req.query.queryItemValue("event", QUrl::FullyDecoded);
    QJsonArray batches, records;
    for (const AnalyticsBatch& b : state.analytics()) {
      QJsonArray kept;
      for (const QJsonValue& r : b.records) {
        if (!event.isEmpty() && r.toObject().value("event").toString() != event) continue;
        kept.append(r);
        records.append(r);
      }
      batches.append(QJsonObject{{"seq", static_cast<double>(b.seq)}, {"project", b.project}, {"records", kept}});
    }
    res.setJson(compact(QJsonObject{{"batches", batches}, {"records", records}}));
  });
  router.del("/_control/analytics", [&state](HttpRequest&, HttpResponse& res) {
    state.clearAnalytics();
    res.setJson(compact(QJsonObject{{"ok", true}}));
  });

  router.get("/_control/state", [&state](HttpRequest&, HttpResponse& res) { res.setJson(compact(state.data)); });
  router.put("/_control/state", [&state](HttpRequest& req, HttpResponse& res) {
    QJsonDocument doc;
    if (!parseJson(req, res, &doc)) return;
    if (!doc.isObject()) {
      res = HttpResponse::error(400, "the state must be a JSON object");
      return;
    }
    state.data = doc.object();
    res.setJson(compact(QJsonObject{{"ok", true}}));
  });

  router.post("/_control/shutdown", [quit](HttpRequest&, HttpResponse& res) {
    res.setJson(compact(QJsonObject{{"ok", true}}));
    quit();
  });
}

}  // namespace cloudsim
