/*
 * Covers the data side of a cloud firmware check: it builds the query URL from a host, turns the
 * server's XML answer into a LatestFirmwareVersionInfo, screens a download URL and derives a local
 * file name. The functions keep no state between calls, and a parse failure is reported through
 * result and message.
 */
#include "batch/cloud_firmware.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDomDocument>

#include "function/kalmora_client_function.h"

QString unescapeXmlEntities(const QString &text) {
  QString s = text;
  s.replace(QLatin1String("&amp;"), QLatin1String("&"));
  s.replace(QLatin1String("&apos;"), QLatin1String("'"));
  s.replace(QLatin1String("&gt;"), QLatin1String(">"));
  s.replace(QLatin1String("&lt;"), QLatin1String("<"));
  s.replace(QLatin1String("&quot;"), QLatin1String("\""));
  return s;
}

LatestFirmwareVersionInfo parseLatestVersionInfo(const QString &answer, const QString &identify) {
  LatestFirmwareVersionInfo info;
  info.req_identify = identify;
  // Stays the asked text even when the answer overwrites req_identify below: an answer to NVR-X
  // that names DEVID-A still carries identities {NVR-X}.
  info.identities = QStringList{identify};
  QDomDocument doc;
  if (!doc.setContent(answer, false)) {
    info.result = -1;
    info.message = QCoreApplication::translate("BatchOperationDlg", "Data parsing error");
    return info;
  }
  const QDomElement root = doc.documentElement();
  info.result = root.firstChildElement(QStringLiteral("ret")).text().toInt();
  info.message = root.firstChildElement(QStringLiteral("error")).text();
  const QDomElement update = root.firstChildElement(QStringLiteral("update"));
  if (!update.isNull()) {
    const QDomElement param = update.firstChildElement(QStringLiteral("param"));
    info.req_identify = param.attribute(QStringLiteral("req_identify"));
    info.device_identify = param.attribute(QStringLiteral("device_identify"));
    info.file_url = param.attribute(QStringLiteral("file_url"));
    info.file_md5 = param.attribute(QStringLiteral("file_md5"));
    return info;
  }
  // Without an update element, a ret of 0 (or a missing one, which also reads as 0) becomes -1, so
  // callers see result 0 only together with an update element. A nonzero ret keeps the server's
  // own code and error text.
  if (info.result == 0) {
    info.result = -1;
    info.message = QCoreApplication::translate("BatchOperationDlg", "Latest Version");
  }
  return info;
}

QString firmwareUpdateHost() { return KalmoraClientFunction::currentHosts().upgrade; }

QUrl firmwareCheckUrl(const QString &host) {
  QString h = host.trimmed();
  while (h.endsWith(QLatin1Char('/'))) h.chop(1);
  QString base;
  if (h.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
      h.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
    base = h;
  else
    base = QStringLiteral("http://%1:%2").arg(h).arg(80);
  return QUrl(base + QStringLiteral("/update/firmware"), QUrl::TolerantMode);
}

bool isAllowedFirmwareUrl(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Replaces path separators and other characters outside the ASCII set with '_' and strips leading
// dots, so "FW-A" gives "FW-A.bin" and "a/b" gives "a_b-", eight hex digits and ".bin".
QString safeFirmwareFileName(const QString &deviceIdentify) {
  QString name;
  for (const QChar c : deviceIdentify) {
    const ushort u = c.unicode();
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                    u == '-' || u == '_';
    name += ok ? c : QLatin1Char('_');
  }
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  if (name.size() > 100) name = name.left(100);
  if (name.isEmpty() || name != deviceIdentify.left(100))
    // A changed or empty name carries a digest of the original, so two
    // identify texts never share a file.
    name += QLatin1Char('-') + QString::fromLatin1(QCryptographicHash::hash(deviceIdentify.toUtf8(),
                                                                          QCryptographicHash::Md5)
                                                        .toHex()
                                                        .left(8));
  return name + QStringLiteral(".bin");
}
