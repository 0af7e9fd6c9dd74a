#pragma once
// HTTP/1.1 messages of the local cloud, as its handlers see them (the
// protocol itself is cpp-httplib's, see http_server.h).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace cloudsim {

struct HttpRequest {
  QByteArray method;              // upper case as received ("GET", "POST", ...)
  QByteArray target;              // request target as received ("/sa?project=default")
  QString path;                   // decoded path ("/sa")
  QUrlQuery query;                // decoded query
  QByteArray version;             // "HTTP/1.1" or "HTTP/1.0"
  QHash<QByteArray, QByteArray> headers;  // names in lower case; repeated headers joined by ", "
  QByteArray body;                // de-chunked; still compressed when the client compressed it
  QHash<QString, QString> params;         // path parameters captured by the router ("{id}")
  QString peer;                   // "127.0.0.1:54321"
  bool tls = false;               // it came on the TLS listener
  quint64 seq = 0;                // arrival number in this server run

  QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
  bool keepAlive() const;
};

struct HttpResponse {
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  void setHeader(const QByteArray& name, const QByteArray& value);
  void setJson(const QByteArray& json, int statusCode = 200);
  static HttpResponse json(const QByteArray& json, int statusCode = 200);
  static HttpResponse error(int statusCode, const QString& message);
  static QByteArray reasonPhrase(int status);
};

}  // namespace cloudsim
