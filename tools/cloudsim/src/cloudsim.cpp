#include "cloudsim/cloudsim.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

namespace cloudsim {

CloudSim::CloudSim(QObject* parent) : QObject(parent) {}

CloudSim::~CloudSim() = default;

bool CloudSim::loadSeed(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = "cannot open seed file " + path + ": " + f.errorString();
    return false;
  }
  QJsonParseError perr{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &perr);
  if (!doc.isObject()) {
    *error = "seed file " + path + " is not a JSON object: " + perr.errorString();
    return false;
  }
  state_.data = doc.object();
  return true;
}

bool CloudSim::start(const QHostAddress& address, quint16 port, QString* error, int keepAliveSeconds) {
  if (!registered_) {
    registered_ = true;
    // The quit is delayed a little so that the answer to the request leaves first.
    registerControlHandlers(
        router_, state_, [this] { QTimer::singleShot(50, this, [this] { emit quitRequested(); }); },
        [this] { return this->port(); });
    registerAnalyticsHandlers(router_, state_);
  }
  server_.reset(new HttpServer(&router_, &state_, this));
  if (!server_->setKeepAliveSeconds(keepAliveSeconds)) {
    *error = QString("not an idle close from 1 to 3600 s: %1").arg(keepAliveSeconds);
    return false;
  }
  return server_->listen(address, port, error);
}

bool CloudSim::startTls(const QHostAddress& address, quint16 port, const QString& certFile, const QString& keyFile,
                        QString* error) {
  if (!server_) {
    *error = "the plain listener is not started";
    return false;
  }
  return server_->listenTls(address, port, certFile, keyFile, error);
}

QJsonObject CloudSim::readyInfo() const {
  QJsonObject o = readyExtra_;
  o["host"] = server_ ? server_->address().toString() : QString();
  o["port"] = port();
  if (tlsPort()) o["tls_port"] = tlsPort();
  o["pid"] = static_cast<double>(QCoreApplication::applicationPid());
  return o;
}

}  // namespace cloudsim
