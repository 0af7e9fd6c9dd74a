#pragma once
// The request and response log texts of the Hestq client and their pieces.
// They are written to the kalmora.http category's debug output only at log
// level 4 or more (and only when QT_LOGGING_RULES turns kalmora.http.debug on);
// the client's errors and warnings go to that category too.
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include "hestq/http_request.h"

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

namespace Hestq {

extern const char *const kRequestLogTemplate;
extern const char *const kResponseLogTemplate;

QString bodyTypeName(int type);
QString headersText(const QNetworkRequest &request);
QString replyHeadersText(QNetworkReply *reply);
QString bodyText(const RequestBody &body);
QString indentLines(const QString &text, const QString &prefix);

}  // namespace Hestq
