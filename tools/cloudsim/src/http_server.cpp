#include "cloudsim/http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace cloudsim {

// One client connection. Lives until the socket disconnects.
class HttpConnection : public QObject {
 public:
  HttpConnection(HttpServer* server, QTcpSocket* socket) : QObject(server), server_(server), socket_(socket) {
    socket_->setParent(this);
    ++server_->connections_;
    connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { finish(); });
    connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
      if (socket_->state() == QAbstractSocket::UnconnectedState) finish();
    });
  }
  ~HttpConnection() override { --server_->connections_; }

 private:
  void finish() {
    if (finished_) return;
    finished_ = true;
    deleteLater();
  }

  void onReadyRead() {
    if (closing_) {
      socket_->readAll();
      return;
    }
    parser_.feed(socket_->readAll());
    processNext();
  }

  void processNext() {
    while (!busy_ && !closing_) {
      HttpRequest req;
      HttpRequestParser::Status st = parser_.next(&req);
      if (st == HttpRequestParser::Status::NeedMore) {
        if (parser_.takeContinueRequest()) socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
        return;
      }
      if (st == HttpRequestParser::Status::Error) {
        HttpResponse res = HttpResponse::error(parser_.errorStatus(), parser_.errorText());
        socket_->write(res.serialize(false, false));
        closeAfterWrite();
        return;
      }
      handle(req);
    }
  }

  void handle(HttpRequest& req) {
    req.seq = server_->state_->nextSeq();
    req.peer = socket_->peerAddress().toString() + ":" + QString::number(socket_->peerPort());
    const bool control = HttpServer::isControlPath(req.path);
    if (!control) server_->state_->logRequest(req);

    ScriptEntry script;
    if (!control && server_->state_->takeScript(req, &script)) {
      switch (script.action) {
        case ScriptEntry::Action::Close:
          closing_ = true;
          socket_->abort();
          finish();
          return;
        case ScriptEntry::Action::Hang:
          busy_ = true;  // nothing more is answered on this connection
          return;
        case ScriptEntry::Action::Respond: {
          HttpResponse res;
          res.status = script.status;
          res.body = script.body;
          res.headers = script.headers;
          deferOrSend(req, res, script.delayMs, false);
          return;
        }
        case ScriptEntry::Action::Delay:
          deferOrSend(req, HttpResponse(), script.delayMs, true);
          return;
      }
    }
    HttpResponse res;
    server_->router_->dispatch(req, res);
    send(req, res);
  }

  void deferOrSend(const HttpRequest& req, const HttpResponse& res, int delayMs, bool route) {
    if (delayMs <= 0 && !route) {
      send(req, res);
      return;
    }
    busy_ = true;
    HttpRequest pending = req;
    QTimer::singleShot(delayMs, this, [this, pending, res, route]() mutable {
      busy_ = false;
      HttpResponse answer = res;
      if (route) server_->router_->dispatch(pending, answer);
      send(pending, answer);
      processNext();
    });
  }

  void send(const HttpRequest& req, const HttpResponse& res) {
    const bool keep = req.keepAlive();
    socket_->write(res.serialize(keep, req.method == "HEAD"));
    if (!keep) closeAfterWrite();
  }

  void closeAfterWrite() {
    closing_ = true;
    socket_->disconnectFromHost();  // sends what is buffered, then closes
  }

  HttpServer* server_;
  QTcpSocket* socket_;
  HttpRequestParser parser_;
  bool busy_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

HttpServer::HttpServer(Router* router, CloudState* state, QObject* parent)
    : QObject(parent), router_(router), state_(state) {
  connect(&server_, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port, QString* error) {
  if (!server_.listen(address, port)) {
    if (error) *error = server_.errorString();
    return false;
  }
  return true;
}

void HttpServer::onNewConnection() {
  while (QTcpSocket* s = server_.nextPendingConnection()) new HttpConnection(this, s);
}

}  // namespace cloudsim
