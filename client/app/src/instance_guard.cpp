#include "app/instance_guard.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

#include "os/instance_lock.h"

namespace {

constexpr int kRequestWaitMs = 2000;  // how long a connection may stay silent
const char kQuitRequest[] = "quit\n";
const char kLanguageRequest[] = "language\n";
const char kLanguageAnswer[] = "language ";

// Sends request on a new connection to path and reads one answer line (at
// most 64 bytes) within timeoutMs; empty when none came.
QByteArray exchange(const QString& path, const char* request, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  QLocalSocket socket;
  socket.connectToServer(path, QIODevice::ReadWrite);
  if (!socket.waitForConnected(timeoutMs)) return QByteArray();
  socket.write(request);
  if (!socket.waitForBytesWritten(timeoutMs)) return QByteArray();
  QByteArray answer;
  while (!answer.contains('\n') && answer.size() < 64) {
    const int left = timeoutMs - static_cast<int>(timer.elapsed());
    if (left <= 0) break;
    if (!socket.bytesAvailable() && !socket.waitForReadyRead(left)) break;
    answer += socket.read(64 - answer.size());
  }
  socket.disconnectFromServer();
  return answer.contains('\n') ? answer.left(answer.indexOf('\n')) : QByteArray();
}

}  // namespace

InstanceGuard::InstanceGuard(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent), m_key(key) {
  m_folder = folder.isEmpty() ? QString::fromStdString(os::InstanceLock::defaultFolder()) : folder;
  while (m_folder.size() > 1 && m_folder.endsWith(QLatin1Char('/'))) m_folder.chop(1);
  m_lock.reset(new os::InstanceLock(fileStem(key).toStdString(), m_folder.toStdString()));
}

InstanceGuard::~InstanceGuard() { release(); }

QString InstanceGuard::fileStem(const QString& key) {
  QString stem;
  const QByteArray utf8 = key.toUtf8();
  for (const char c : utf8) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-';
    stem += plain ? QLatin1Char(c) : QLatin1Char('_');
  }
  if (stem.size() > 64) stem.truncate(64);
  const QByteArray hash = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex().left(8);
  return stem + QLatin1Char('-') + QString::fromLatin1(hash);
}

QString InstanceGuard::lockPath() const { return QString::fromStdString(m_lock->path()); }

QString InstanceGuard::serverPath() const {
  if (m_folder.isEmpty()) return QString();
  return m_folder + QLatin1Char('/') + fileStem(m_key) + QStringLiteral(".sock");
}

bool InstanceGuard::tryAcquire() { return m_lock->tryLock(); }

bool InstanceGuard::isHeld() const { return m_lock->isLocked(); }

int InstanceGuard::lastError() const { return m_lock->lastError(); }

bool InstanceGuard::acquireWithin(int timeoutMs, int intervalMs) {
  return m_lock->lockWithin(timeoutMs, intervalMs);
}

pid_t InstanceGuard::holderPid() const { return m_lock->holderPid(); }

bool InstanceGuard::listen() {
  if (!isHeld()) return false;
  const QString path = serverPath();
  if (path.isEmpty()) return false;
  if (!m_server) {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceGuard::onNewConnection);
  }
  if (m_server->isListening()) return true;
  // Only the holder of the guard gets here, so a socket file is a leftover.
  QLocalServer::removeServer(path);
  return m_server->listen(path);
}

bool InstanceGuard::isListening() const { return m_server && m_server->isListening(); }

void InstanceGuard::release() {
  if (m_server) {
    const bool wasListening = m_server->isListening();
    m_server->close();
    if (wasListening && isHeld()) QFile::remove(serverPath());
  }
  m_lock->unlock();
}

void InstanceGuard::onNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) handleSocket(socket);
}

void InstanceGuard::handleSocket(QLocalSocket* socket) {
  // A connection asks the holder to quit, asks for its language, or only
  // says that another start happened; which one is known once it sends a
  // line or goes away.
  enum class Request { Contact, Quit, Language };
  auto done = std::make_shared<bool>(false);
  auto finish = [this, socket, done](Request request) {
    if (*done) return;
    *done = true;
    if (request == Request::Quit || request == Request::Language) {
      const QByteArray answer = request == Request::Quit
                                    ? QByteArray("ok ") + QByteArray::number(static_cast<qint64>(::getpid())) + "\n"
                                    : QByteArray(kLanguageAnswer) + QByteArray::number(m_language) + "\n";
      socket->write(answer);
      socket->flush();
      socket->waitForBytesWritten(200);
    }
    socket->disconnectFromServer();
    socket->deleteLater();
    if (request == Request::Quit)
      emit quitRequested();
    else if (request == Request::Contact)
      emit showUp();
  };
  connect(socket, &QLocalSocket::readyRead, this, [socket, finish]() {
    if (!socket->canReadLine() && socket->bytesAvailable() < 64) return;
    const QByteArray line = socket->readLine(64);
    finish(line == kQuitRequest ? Request::Quit : line == kLanguageRequest ? Request::Language : Request::Contact);
  });
  connect(socket, &QLocalSocket::disconnected, this, [finish]() { finish(Request::Contact); });
  QTimer::singleShot(kRequestWaitMs, socket, [finish]() { finish(Request::Contact); });
  if (socket->state() != QLocalSocket::ConnectedState) finish(Request::Contact);
}

bool InstanceGuard::contactRunning(int timeoutMs) {
  const QString path = serverPath();
  if (path.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(path, QIODevice::ReadWrite);
  const bool connected = socket.waitForConnected(timeoutMs);
  if (connected) {
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  }
  return connected;
}

bool InstanceGuard::requestQuit(int timeoutMs, pid_t* answerPid) {
  const QString path = serverPath();
  if (path.isEmpty()) return false;
  const QByteArray answer = exchange(path, kQuitRequest, timeoutMs);
  if (!answer.startsWith("ok ")) return false;
  if (answerPid) *answerPid = static_cast<pid_t>(answer.mid(3).trimmed().toLongLong());
  return true;
}

int InstanceGuard::askLanguage(int timeoutMs) {
  const QString path = serverPath();
  if (path.isEmpty()) return -1;
  const QByteArray answer = exchange(path, kLanguageRequest, timeoutMs);
  if (!answer.startsWith(kLanguageAnswer)) return -1;
  bool ok = false;
  const int language = answer.mid(static_cast<int>(sizeof kLanguageAnswer) - 1).trimmed().toInt(&ok);
  return ok && language >= 0 ? language : -1;
}
