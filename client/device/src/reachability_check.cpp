#include "device/reachability_check.h"

#include <QTcpSocket>
#include <QTimer>

#include <atomic>

ReachabilityCheck::ReachabilityCheck(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, [this] { finish(false, tr("The device did not answer in time")); });
}

ReachabilityCheck::~ReachabilityCheck() { cancel(); }

namespace {
std::atomic<int> g_timeoutMs{0};
}

int ReachabilityCheck::defaultTimeoutMs() {
  const int chosen = g_timeoutMs.load();
  return chosen > 0 ? chosen : 5000;
}

void ReachabilityCheck::start(const QString& host, int port, int timeoutMs) {
  cancel();
  if (host.isEmpty() || port <= 0 || port > 65535) {
    // Reported from the event loop, as every other outcome.
    const quint64 mine = m_generation;
    QTimer::singleShot(0, this, [this, mine] {
      if (mine == m_generation) emit finished(false, tr("The address is not valid"));
    });
    return;
  }
  m_socket = new QTcpSocket(this);
  QTcpSocket* socket = m_socket;
  connect(socket, &QTcpSocket::connected, this, [this, socket] {
    if (socket == m_socket) finish(true, QString());
  });
  connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
    if (socket != m_socket) return;
    switch (error) {
      case QAbstractSocket::ConnectionRefusedError: finish(false, tr("The device refused the connection")); break;
      case QAbstractSocket::HostNotFoundError: finish(false, tr("The address was not found")); break;
      default: finish(false, tr("The device cannot be reached")); break;
    }
  });
  m_timer->start(qMax(1, timeoutMs));
  socket->connectToHost(host, static_cast<quint16>(port));
}

void ReachabilityCheck::cancel() {
  ++m_generation;
  m_timer->stop();
  if (!m_socket) return;
  QTcpSocket* socket = m_socket;
  m_socket = nullptr;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void ReachabilityCheck::finish(bool reachable, const QString& reason) {
  cancel();
  emit finished(reachable, reason);
}
