#pragma once
// HTTP/1.1 messages of the local cloud and an incremental request parser.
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
  // Status line, headers (with Content-Length and Connection) and the body
  // (left out for HEAD requests and 1xx/204/304 answers).
  QByteArray serialize(bool keepAlive, bool headRequest) const;
};

// Feeds bytes, yields whole requests. Limits guard against hostile peers.
class HttpRequestParser {
 public:
  enum class Status { NeedMore, Ready, Error };

  struct Limits {
    int maxHeaderBytes = 64 * 1024;
    qint64 maxBodyBytes = 32LL * 1024 * 1024;
  };

  HttpRequestParser() = default;
  explicit HttpRequestParser(const Limits& limits) : limits_(limits) {}

  // Appends data to the buffer.
  void feed(const QByteArray& data) { buffer_.append(data); }

  // Tries to complete the next request from the buffered data. On Ready,
  // *out receives it and its bytes leave the buffer. On Error, errorStatus()
  // and errorText() say why (400, 413, 431, 501, 505).
  Status next(HttpRequest* out);

  // After the header block of a request that expects "100-continue" has been
  // parsed but its body is still missing: true once per request.
  bool takeContinueRequest();

  int errorStatus() const { return errorStatus_; }
  const QString& errorText() const { return errorText_; }
  int buffered() const { return buffer_.size(); }

 private:
  Status fail(int status, const QString& text);
  bool failHead(int status, const QString& text);
  bool parseHead(const QByteArray& head, HttpRequest* req);

  Limits limits_;
  QByteArray buffer_;
  bool haveHead_ = false;
  HttpRequest pending_;
  qint64 contentLength_ = 0;
  bool chunked_ = false;
  int headEnd_ = 0;
  bool continueOwed_ = false;
  bool continueSent_ = false;
  int errorStatus_ = 0;
  QString errorText_;
};

}  // namespace cloudsim
