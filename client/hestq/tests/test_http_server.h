#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the Hestq tests, living on the
// test's own thread (the client is asynchronous, so both run in one event
// loop). Every answer closes its connection.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QTcpServer>

#include <functional>

struct TestHttpRequest {
  QByteArray method;
  QByteArray target;  // path with its query, as sent
  QMap<QByteArray, QByteArray> headers;  // names in lower case
};

struct TestHttpReply {
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  bool stall = false;  // never answer
  bool drop = false;   // close without answering
  bool closeDelimited = false;  // no Content-Length: the body ends where the connection does
  bool chunked = false;         // no Content-Length: the body goes as one chunk and the last (empty) one
};

class TestHttpServer : public QTcpServer {
  Q_OBJECT
 public:
  using Route = std::function<TestHttpReply(const TestHttpRequest &)>;
  TestHttpServer();
  void setRoute(Route route) { m_route = std::move(route); }
  QString url(const QString &pathAndQuery) const;
  const QList<TestHttpRequest> &requests() const { return m_requests; }
  // A resource answered with ranges: Accept-Ranges, and 206 for "bytes=N-".
  static TestHttpReply rangeReply(const TestHttpRequest &request, const QByteArray &resource);

 private:
  void onConnection();
  Route m_route;
  QList<TestHttpRequest> m_requests;
};
