/*
 * Takes analytics batches posted to /sa, unpacks a gzip body, parses the JSON, checks the records
 * and stores them in the shared CloudState. The handler holds a reference to that state, which
 * must outlive the router. Each failure answers 400 and stores nothing.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cloudsim/cloudsim.h"

namespace cloudsim {

void registerAnalyticsHandlers(Router& router, CloudState& state) {
  router.post("/sa", [&state](HttpRequest& req, HttpResponse& res) {
    QByteArray body = req.body;
    // A body that begins with the gzip bytes 1f 8b is unpacked even without the header.
    const bool gz = req.header("content-encoding").toLower().contains("gzip") ||
                    (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f &&
                     static_cast<unsigned char>(body[1]) == 0x8b);
    if (gz) {
      QByteArray plain;
      if (!gunzip(body, &plain)) {
        res = HttpResponse::error(400, "body is not valid gzip");
        return;
      }
      body = plain;
    }
    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &perr);
    QJsonArray records;
    if (doc.isArray()) {
      records = doc.array();
    } else if (doc.isObject()) {
      records.append(doc.object());
    } else {
      res = HttpResponse::error(400, "body is not a JSON array of records: " + perr.errorString());
      return;
    }
    // Checked in full before storing, so one bad record rejects the whole batch; an empty array
    // passes.
    for (const QJsonValue& r : records) {
      if (!r.isObject() || r.toObject().value("event").toString().isEmpty()) {
        res = HttpResponse::error(400, "every record needs an \"event\"");
        return;
      }
    }
    AnalyticsBatch batch;
    batch.seq = req.seq;
    batch.project = req.query.queryItemValue("project", QUrl::FullyDecoded);
    batch.records = records;
    state.addAnalytics(batch);
    res.setJson("{\"code\":0}");
  });
}

}  // namespace cloudsim
