#pragma once
// The cloud firmware check of batch maintenance: its answer record, the
// reading of the update server's XML answer, the request address and the
// safe forms around the offered download.
//
// Safe forms kept here:
//  - the update server is reached over HTTPS when the host setting names an
//    https:// address; a bare host name keeps the update server's own form,
//    plain HTTP on port 80, which is what that peer speaks;
//  - an offered file address is used only with the http or https scheme;
//  - the local file name of an offered firmware comes from its identify text
//    reduced to a safe name (letters, digits, '.', '-', '_'; never "." or
//    ".." and never empty), so server text cannot leave the folder.
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

struct LatestFirmwareVersionInfo {
  int result = -1;
  QString message;
  QString req_identify;
  QStringList identities;
  QString device_identify;
  QString file_url;
  QString file_md5;
};
Q_DECLARE_METATYPE(LatestFirmwareVersionInfo)

// "&amp;" -> "&", then "&apos;", "&gt;", "&lt;", "&quot;", in this order.
QString unescapeXmlEntities(const QString &text);

// The record read from an answer to the check for identify (texts of the
// local outcomes through tr() of the batch dialog's context).
LatestFirmwareVersionInfo parseLatestVersionInfo(const QString &answer, const QString &identify);

// The update host in force (the client core's upgrade host setting, chosen by
// test mode; KALMORA_CLOUD_URL for tests and the demo).
QString firmwareUpdateHost();
// The check address for a host setting: "https://h[:p]" or "http://h[:p]"
// as given, a bare "h" as "http://h:80"; path "/update/firmware".
QUrl firmwareCheckUrl(const QString &host);
// True for http and https addresses with a host.
bool isAllowedFirmwareUrl(const QUrl &url);
// The local name of an offered firmware: safe identify text + ".bin".
QString safeFirmwareFileName(const QString &deviceIdentify);
