#pragma once
// The local cloud's HTTP/1.1 server on cpp-httplib: keep-alive, chunked
// bodies, "Expect: 100-continue", gzip request bodies and the size limits are
// the library's. It listens in plain HTTP and, given a certificate and key
// (PEM files), also with TLS on a second port. Requests arrive on the
// library's worker threads and are answered on the Qt thread that owns the
// server, so handlers and the state need no locks.
//
// An idle kept-alive connection is closed after setKeepAliveSeconds (60 s
// unless set). Each request is logged in the state and answered by a scripted entry when
// one matches, else by the router. Paths under /_control/ (the control
// interface) are neither logged nor scripted. A scripted "delay" waits on the
// worker thread; "hang" holds the connection without an answer until the
// client goes or the server stops; "close" closes it without an answer.
#include <QHostAddress>
#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cloudsim/router.h"
#include "cloudsim/state.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace cloudsim {

class HttpServer : public QObject {
  Q_OBJECT
 public:
  HttpServer(Router* router, CloudState* state, QObject* parent = nullptr);
  ~HttpServer() override;
  // Port 0 picks a free port.
  bool listen(const QHostAddress& address, quint16 port, QString* error);
  // The TLS listener (HTTPS); certFile and keyFile are PEM files.
  bool listenTls(const QHostAddress& address, quint16 port, const QString& certFile, const QString& keyFile,
                 QString* error);
  // How long an idle kept-alive connection stays open before the server
  // closes it, as a cloud's front end does (a client that asks every few
  // seconds keeps its connection); 1 to 3600 s, set before listening.
  bool setKeepAliveSeconds(int seconds);
  quint16 port() const { return port_; }
  quint16 tlsPort() const { return tlsPort_; }
  QHostAddress address() const { return address_; }

  static bool isControlPath(const QString& path) { return path.startsWith("/_control/"); }

 private:
  struct Listener;
  bool start(Listener& l, const QHostAddress& address, quint16 port, quint16* bound, QString* error);
  void serve(const httplib::Request& in, httplib::Response& out, quint16 localPort);
  // Runs job on this object's thread and waits for it; false when the
  // server stops first.
  bool onOwnerThread(const std::function<void()>& job);
  void stopAll();

  Router* router_;
  CloudState* state_;
  QHostAddress address_;
  quint16 port_ = 0, tlsPort_ = 0;
  int keepAliveSeconds_ = 60;
  std::atomic<bool> stopping_{false};
  std::vector<std::unique_ptr<Listener>> listeners_;
};

}  // namespace cloudsim
