// Upgrade service (the client's own upgrade offer), the firmware update
// server (XML) and the file server behind both (with byte ranges).
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include "cloudsim/cloud_service.h"

namespace cloudsim {

namespace {

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QHash<QString, QString> queryOf(const HttpRequest& req) {
  const int q = req.target.indexOf('?');
  return q < 0 ? QHash<QString, QString>() : decodeForm(req.target.mid(q + 1));
}

QString xmlEscape(QString s) {
  s.replace('&', "&amp;");
  s.replace('<', "&lt;");
  s.replace('>', "&gt;");
  s.replace('"', "&quot;");
  return s;
}

}  // namespace

QByteArray CloudService::fileContent(const QJsonObject& entry, bool* ok) const {
  *ok = true;
  if (entry.contains("content")) return entry.value("content").toString().toUtf8();
  if (entry.contains("contentBase64")) return QByteArray::fromBase64(entry.value("contentBase64").toString().toLatin1());
  if (entry.contains("path")) {
    const QString p = entry.value("path").toString();
    QFile f(QDir::isAbsolutePath(p) ? p : QDir(seedDir_).filePath(p));
    if (f.open(QIODevice::ReadOnly)) return f.readAll();
  }
  *ok = false;
  return QByteArray();
}

void CloudService::registerUpgrade(Router& r) {
  r.get("/kalmora-upgrade/app/upgrade/get/version", [this](HttpRequest& req, HttpResponse& res) {
    const auto q = queryOf(req);
    bool okA = false, okO = false;
    const int appCode = q.value("appVersionCode").toInt(&okA);
    q.value("osVersionCode").toInt(&okO);
    if (!okA || !okO) {
      res.setJson(compact(QJsonObject{{"code", 400}, {"msg", "appVersionCode and osVersionCode are needed"}}));
      return;
    }
    const QJsonObject offer = sim_->state().data.value("appUpgrade").toObject();
    QJsonObject data;
    if (!offer.isEmpty() && offer.value("versionCode").toInt() > appCode) {
      bool ok = false;
      const QByteArray content = fileContent(offer, &ok);
      const QString file = offer.value("file").toString("app/kalmora-setup.bin");
      data = QJsonObject{{"version", offer.value("version")},
                         {"versionCode", offer.value("versionCode")},
                         {"isForceUpgrade", offer.value("isForceUpgrade").toBool(false)},
                         {"upgradeStrategy", offer.value("upgradeStrategy").toInt(0)},
                         {"releaseNotes", offer.value("releaseNotes").toString()},
                         {"fileSize", ok ? static_cast<double>(content.size()) : offer.value("fileSize").toDouble()},
                         // "announcedMd5" makes the answer name another digest than the file's
                         // (the client's check of a corrupt download).
                         {"fileMd5", offer.contains("announcedMd5") ? offer.value("announcedMd5").toString()
                                     : ok ? QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex())
                                          : offer.value("fileMd5").toString()},
                         {"fileSha256", ok ? QString::fromLatin1(sha256Hex(content)) : QString()},
                         {"downloadUrl", offer.value("downloadUrl").toString(baseUrl(req) + "/files/" + file)}};
    }
    res.setJson(compact(QJsonObject{{"code", 200}, {"msg", "success"}, {"data", data}}));
  });

  // Firmware update server: GET /update/firmware?device_identify=X&v=fw_update_v1.
  r.get("/update/firmware", [this](HttpRequest& req, HttpResponse& res) {
    const auto q = queryOf(req);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>";
    if (q.value("v") != "fw_update_v1") {
      xml += "<ret>1</ret><error>unsupported request version</error></response>\n";
    } else {
      const QString identify = q.value("device_identify");
      QJsonObject found;
      for (const QJsonValue& v : sim_->state().data.value("firmware").toArray())
        if (v.toObject().value("deviceIdentify").toString() == identify) found = v.toObject();
      if (found.isEmpty()) {
        xml += "<ret>0</ret><error></error></response>\n";
      } else {
        bool ok = false;
        const QByteArray content = fileContent(found, &ok);
        const QString file = found.value("file").toString("firmware/" + identify + ".bin");
        const QString url = baseUrl(req) + "/files/" + QString::fromLatin1(QUrl::toPercentEncoding(file, "/"));
        xml += "<ret>0</ret><error></error><update><param req_identify=\"" + xmlEscape(identify).toUtf8() +
               "\" device_identify=\"" + xmlEscape(found.value("targetIdentify").toString(identify)).toUtf8() +
               "\" version=\"" + xmlEscape(found.value("version").toString()).toUtf8() + "\" file_url=\"" +
               xmlEscape(url).toUtf8() + "\" file_md5=\"" +
               // "md5" announces a digest of its own (a test of a file that fails it).
               (found.contains("md5") ? xmlEscape(found.value("md5").toString()).toUtf8()
                : ok                  ? QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()
                                      : QByteArray()) +
               "\"/></update></response>\n";
      }
    }
    res.status = 200;
    res.body = xml;
    res.setHeader("Content-Type", "application/xml; charset=utf-8");
  });

  // Files named by the upgrade answers; "Range: bytes=N-" resumes.
  r.get("/files/*", [this](HttpRequest& req, HttpResponse& res) {
    const QString name = req.params.value("*");
    QJsonObject entry;
    const QJsonObject offer = sim_->state().data.value("appUpgrade").toObject();
    if (offer.value("file").toString("app/kalmora-setup.bin") == name) entry = offer;
    for (const QJsonValue& v : sim_->state().data.value("firmware").toArray()) {
      const QJsonObject f = v.toObject();
      if (f.value("file").toString("firmware/" + f.value("deviceIdentify").toString() + ".bin") == name) entry = f;
    }
    bool ok = false;
    const QByteArray content = entry.isEmpty() ? QByteArray() : fileContent(entry, &ok);
    if (!ok) {
      res = HttpResponse::error(404, "no such file");
      return;
    }
    res.setHeader("Content-Type", "application/octet-stream");
    res.setHeader("Accept-Ranges", "bytes");
    const QByteArray range = req.header("range");
    if (range.startsWith("bytes=") && range.endsWith('-')) {
      bool okN = false;
      const qint64 from = range.mid(6, range.size() - 7).toLongLong(&okN);
      if (!okN || from < 0 || from > content.size()) {
        res.status = 416;
        res.setHeader("Content-Range", "bytes */" + QByteArray::number(content.size()));
        return;
      }
      res.status = 206;
      res.setHeader("Content-Range", "bytes " + QByteArray::number(from) + "-" + QByteArray::number(content.size() - 1) +
                                         "/" + QByteArray::number(content.size()));
      res.body = content.mid(static_cast<int>(from));
      return;
    }
    res.status = 200;
    res.body = content;
  });

  r.get("/mall/purchase", [](HttpRequest&, HttpResponse& res) {
    res.status = 200;
    res.body = "<html><body>Data plan purchase page of the local cloud.</body></html>";
    res.setHeader("Content-Type", "text/html; charset=utf-8");
  });
}

}  // namespace cloudsim
