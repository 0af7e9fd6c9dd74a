/*
 * Builds the readable log texts of a request and of its response. Each starts from a template
 * whose %{...} marks are replaced in turn by the address, the method, the headers and the body.
 * Headers and body are first made into plain lines, with "null" where there are none, and then
 * indented to sit below their titles.
 */
#include "hestq/http_log.h"

#include <QDebug>
#include <QRegularExpression>

#include "hestq/http_response.h"

// Debug output is off by default in this category, so the request text logged by send needs the
// category's debug level enabled as well as a log level of 4.
Q_LOGGING_CATEGORY(lcHttp, "kalmora.http", QtWarningMsg)

namespace Hestq {

const char *const kRequestLogTemplate =
    "General: \n    Request URL: %{url} \n    Request Method: %{method} \nRequest Headers: \n%{requestHeaders} "
    "\nRequest Body: \n%{requestBody}";
const char *const kResponseLogTemplate =
    "General: \n    Request URL: %{url} \n    Request Method: %{method} \n    Request Status: "
    "%{status}(%{statusString}) \nRequest Headers: \n%{requestHeaders} \nResponse Headers: \n%{responseHeaders} "
    "\nRequest Body: \n%{requestBody}";

QString bodyTypeName(int type) {
  switch (type) {
    case Raw: return QStringLiteral("Raw");
    case RawJson: return QStringLiteral("RawJson");
    case x_www_form_urlencoded: return QStringLiteral("x_www_form_urlencoded");
    case FileMap: return QStringLiteral("FileMap");
    case MultiPart: return QStringLiteral("MultiPart");
    case FormData: return QStringLiteral("FormData");
    default: return QStringLiteral("None");
  }
}

// In multiline mode ^ matches at the start of each line: "a\nb" with the prefix "=>    " becomes
// "=>    a\n=>    b". A newline at the very end starts no further line and gets no prefix.
QString indentLines(const QString &text, const QString &prefix) {
  static const QRegularExpression re(QStringLiteral("^(.*)"), QRegularExpression::MultilineOption);
  QString replacement = prefix;
  replacement.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  QString out = text;
  return out.replace(re, replacement + QStringLiteral("\\1"));
}

static QString finishHeaderText(QString text) {
  if (text.isEmpty()) return QStringLiteral("null");
  // The templates bring their own line break after the headers.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

QString headersText(const QNetworkRequest &request) {
  QString text;
  for (const QByteArray &name : request.rawHeaderList())
    text += QStringLiteral("%1: %2\n").arg(QString::fromUtf8(name)).arg(QString::fromUtf8(request.rawHeader(name)));
  return finishHeaderText(text);
}

QString replyHeadersText(QNetworkReply *reply) {
  QString text;
  if (reply) {
    for (const QByteArray &name : reply->rawHeaderList())
      text += QStringLiteral("%1: %2\n").arg(QString::fromUtf8(name)).arg(QString::fromUtf8(reply->rawHeader(name)));
  }
  return finishHeaderText(text);
}

// A FormData body with a=1 and b=2 gives "Type: FormData", "Data: " and then the lines "=>    a:
// 1" and "=>    b: 2". For a FileMap the paths are listed; the files are not read.
QString bodyText(const RequestBody &body) {
  QString text = QStringLiteral("Type: ") + bodyTypeName(body.type) + QStringLiteral("\nData: \n");
  QString data;
  switch (body.type) {
    case Raw:
    case RawJson:
    case x_www_form_urlencoded: data = QString::fromUtf8(body.value.toByteArray()); break;
    case FileMap:
    case FormData: {
      const QVariantMap map = body.value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it)
        data += it.key() + QStringLiteral(": ") + it.value().toString() + QLatin1Char('\n');
      break;
    }
    case MultiPart: {
      // The temporary QDebug has written everything into data by the end of this statement, before
      // the test for empty text below.
      QDebug(&data) << body.value;
      break;
    }
    default: break;
  }
  if (data.isEmpty()) data = QStringLiteral("null");
  text += indentLines(data, QStringLiteral("=>    "));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

QString HttpRequest::requestLogText() const {
  const QString four = QStringLiteral("    ");
  QString text = QString::fromLatin1(kRequestLogTemplate);
  text.replace(QStringLiteral("%{url}"), networkRequest.url().toString());
  text.replace(QStringLiteral("%{method}"), operationName(operation));
  text.replace(QStringLiteral("%{requestHeaders}"), indentLines(headersText(networkRequest), four));
  // The body goes in last, so text in it that looks like one of the marks is left as it is.
  text.replace(QStringLiteral("%{requestBody}"), indentLines(bodyText(body), four));
  return text;
}

QString HttpResponse::responseLogText() const {
  const QString four = QStringLiteral("    ");
  QNetworkReply *reply = m_request.reply;
  QString text = QString::fromLatin1(kResponseLogTemplate);
  text.replace(QStringLiteral("%{url}"), m_request.networkRequest.url().toString());
  text.replace(QStringLiteral("%{method}"), operationName(m_request.operation));
  // This is Qt's error code, not the HTTP status: success shows 0 and a 404 answer shows 203
  // (ContentNotFoundError). Without a reply it is 0 too.
  text.replace(QStringLiteral("%{status}"), QString::number(reply ? static_cast<int>(reply->error()) : 0));
  text.replace(QStringLiteral("%{statusString}"), reply ? reply->errorString() : QString());
  // The reply's request is preferred because send sets the multipart Content-Type on a local copy,
  // which m_request does not have.
  text.replace(QStringLiteral("%{requestHeaders}"),
               indentLines(headersText(reply ? reply->request() : m_request.networkRequest), four));
  text.replace(QStringLiteral("%{responseHeaders}"), indentLines(replyHeadersText(reply), four));
  text.replace(QStringLiteral("%{requestBody}"), indentLines(bodyText(m_request.body), four));
  return text;
}

}  // namespace Hestq
