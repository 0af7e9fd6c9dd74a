#pragma once
// The local cloud: one HTTP server on loopback with a router, in-memory state,
// the control interface for tests and the analytics endpoint. Further endpoint
// groups register their handlers on router() before start().
//
// Control interface (JSON in and out, never logged or scripted):
//   GET    /_control/health                  {"ok":true,"port":N}
//   POST   /_control/script                  one script entry or an array of them (see state.h)
//   GET    /_control/script                  the entries left
//   DELETE /_control/script                  remove all entries
//   GET    /_control/requests?path=P&since=S  received requests (optionally one path, after seq S)
//   DELETE /_control/requests
//   GET    /_control/analytics?event=E        {"batches":[{"seq","project","records"}],"records":[...]}
//   DELETE /_control/analytics
//   GET    /_control/state                   the data object
//   PUT    /_control/state                   replace the data object
//   POST   /_control/shutdown                answer, then end the program
//
// Analytics endpoint:
//   POST /sa?project=NAME   body: a JSON array of records (or one record), gzip-compressed
//   when "Content-Encoding: gzip" is set or the body starts with the gzip magic.
//   200 {"code":0} keeps the records; 400 keeps nothing.
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <memory>

#include "cloudsim/http_server.h"
#include "cloudsim/router.h"
#include "cloudsim/state.h"

namespace cloudsim {

// Inflates gzip or zlib data; false when invalid or larger than maxOutput.
bool gunzip(const QByteArray& in, QByteArray* out, qint64 maxOutput = 64LL * 1024 * 1024);

void registerControlHandlers(Router& router, CloudState& state, const std::function<void()>& quit,
                             const std::function<quint16()>& port);
void registerAnalyticsHandlers(Router& router, CloudState& state);

class CloudSim : public QObject {
  Q_OBJECT
 public:
  explicit CloudSim(QObject* parent = nullptr);
  ~CloudSim() override;

  Router& router() { return router_; }
  CloudState& state() { return state_; }

  // Loads a seed file (a JSON object) into state().data.
  bool loadSeed(const QString& path, QString* error);

  // Registers the control and analytics handlers (once) and listens.
  // keepAliveSeconds: the idle close of kept-alive connections (see HttpServer).
  bool start(const QHostAddress& address, quint16 port, QString* error, int keepAliveSeconds = 60);
  quint16 port() const { return server_ ? server_->port() : 0; }
  // The HTTPS listener beside the plain one (after start()); PEM files.
  bool startTls(const QHostAddress& address, quint16 port, const QString& certFile, const QString& keyFile,
                QString* error);
  quint16 tlsPort() const { return server_ ? server_->tlsPort() : 0; }

  // The machine-readable start line's fields: {"host","port","pid", ...}.
  // Other servers (a WebSocket port, ...) add their fields with addReadyField.
  void addReadyField(const QString& key, const QJsonValue& value) { readyExtra_[key] = value; }
  QJsonObject readyInfo() const;

 signals:
  void quitRequested();

 private:
  Router router_;
  CloudState state_;
  std::unique_ptr<HttpServer> server_;
  QJsonObject readyExtra_;
  bool registered_ = false;
};

}  // namespace cloudsim
