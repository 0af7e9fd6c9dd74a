/*
 * Answers each connection with one reply chosen by the installed route. onConnection() gathers
 * bytes per socket until the header block is complete, records the parsed request in m_requests,
 * then calls the route and writes its reply out by hand. Request bodies are not parsed. It all
 * runs from signals, so the owning thread must be running an event loop.
 */
#include "test_http_server.h"

#include <QTcpSocket>

TestHttpServer::TestHttpServer() {
  // Port 0 lets the system pick a free port, which url() reads back through serverPort().
  listen(QHostAddress::LocalHost, 0);
  connect(this, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

QString TestHttpServer::url(const QString &pathAndQuery) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(pathAndQuery);
}

TestHttpReply TestHttpServer::rangeReply(const TestHttpRequest &request, const QByteArray &resource) {
  TestHttpReply r;
  r.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
  const QByteArray range = request.headers.value("range");
  // Only open-ended ranges count: "bytes=0-9" falls through to the full body with status 200.
  if (range.startsWith("bytes=") && range.endsWith("-")) {
    // Drops the six characters of "bytes=" and the final dash: "bytes=5-" has size 8, so mid(6, 1)
    // gives "5".
    const qint64 from = range.mid(6, range.size() - 7).toLongLong();
    r.status = 206;
    r.body = resource.mid(from);
    r.headers.append(qMakePair(QByteArray("Content-Range"), QByteArray("bytes ") + QByteArray::number(from) + "-" +
                                           QByteArray::number(resource.size() - 1) + "/" +
                                           QByteArray::number(resource.size())));
    return r;
  }
  r.body = resource;
  return r;
}

void TestHttpServer::onConnection() {
  while (QTcpSocket *socket = nextPendingConnection()) {
    auto *buffer = new QByteArray();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The buffer must outlive every readyRead call, so it is freed with its socket.
    connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const int end = buffer->indexOf("\r\n\r\n");
      // Headers may arrive in several pieces; once handled, later bytes must not trigger a second
      // reply.
      if (end < 0 || socket->property("handled").toBool()) return;
      socket->setProperty("handled", true);
      TestHttpRequest req;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      req.method = first.value(0);
      req.target = first.value(1);
      for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0) req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
      }
      m_requests.append(req);
      const TestHttpReply reply = m_route ? m_route(req) : TestHttpReply{404, "no route", {}, false, false};
      // The socket stays open, so the client is left waiting.
      if (reply.stall) return;
      if (reply.drop) {
        socket->abort();
        return;
      }
      QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
      bool hasLength = false;
      for (const auto &h : reply.headers) {
        out += h.first + ": " + h.second + "\r\n";
        if (h.first.toLower() == "content-length") hasLength = true;
      }
      if (reply.chunked)
        out += "Transfer-Encoding: chunked\r\n";
      else if (!hasLength && !reply.closeDelimited)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
      out += "Connection: close\r\n\r\n";
      if (reply.chunked) {
        // The chunk size is in hex: 26 bytes give "1a". An empty body skips this, since a
        // zero-size chunk already ends the stream.
        if (!reply.body.isEmpty()) out += QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n";
        out += "0\r\n\r\n";
      } else {
        out += reply.body;
      }
      socket->write(out);
      // Unlike abort(), this lets pending output go out before closing.
      socket->disconnectFromHost();
    });
  }
}
