#pragma once
// HTTP/1.1 server on a QTcpServer: keep-alive, pipelined requests answered in
// order, chunked bodies, "Expect: 100-continue", limits on header and body size.
// Each request is logged in the state and answered by a scripted entry when one
// matches, else by the router. Paths under /_control/ (the control interface)
// are neither logged nor scripted.
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include "cloudsim/router.h"
#include "cloudsim/state.h"

class QTcpSocket;

namespace cloudsim {

class HttpServer : public QObject {
  Q_OBJECT
 public:
  HttpServer(Router* router, CloudState* state, QObject* parent = nullptr);
  // Port 0 picks a free port.
  bool listen(const QHostAddress& address, quint16 port, QString* error);
  quint16 port() const { return server_.serverPort(); }
  QHostAddress address() const { return server_.serverAddress(); }
  int openConnections() const { return connections_; }

  static bool isControlPath(const QString& path) { return path.startsWith("/_control/"); }

 private:
  void onNewConnection();
  friend class HttpConnection;
  Router* router_;
  CloudState* state_;
  QTcpServer server_;
  int connections_ = 0;
};

}  // namespace cloudsim
