#pragma once
// The request and response log texts of the Hestq client and their pieces.
// They are written to Qt's debug output only at log level 4 or more.
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include "hestq/http_request.h"

namespace Hestq {

extern const char *const kRequestLogTemplate;
extern const char *const kResponseLogTemplate;

QString bodyTypeName(int type);
QString headersText(const QNetworkRequest &request);
QString replyHeadersText(QNetworkReply *reply);
QString bodyText(const RequestBody &body);
QString indentLines(const QString &text, const QString &prefix);

}  // namespace Hestq
