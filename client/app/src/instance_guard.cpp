/*
 * Keeps one holder per key through a lock, and lets later starts reach that holder over a Unix
 * socket in the same folder. The holder takes the lock with tryAcquire or acquireWithin and then
 * calls listen, which refuses without it. From then on the event loop hands each connection to
 * handleSocket, which ends in showUp, quitRequested or a language answer. The asking side needs no
 * lock: contactRunning, requestQuit and askLanguage work out the same socket path from key and
 * folder.
 */
#include "app/instance_guard.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/instance_lock.h"
#include "os/own_files.h"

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
    // Reading gets only what connecting and writing left over: with 500 ms asked for and 120 gone,
    // 380 remain.
    const int left = timeoutMs - static_cast<int>(timer.elapsed());
    if (left <= 0) break;
    // Bytes already buffered are taken first, because waitForReadyRead waits for new ones.
    if (!socket.bytesAvailable() && !socket.waitForReadyRead(left)) break;
    answer += socket.read(64 - answer.size());
  }
  socket.disconnectFromServer();
  // An answer cut off before its newline counts as none, so "ok 12" out of "ok 1234" is not taken
  // for a whole pid.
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

// Both sides must arrive at the same name, so it depends on the key alone. Each byte outside the
// plain set becomes one underscore, which makes "a b" and "a.b" both "a_b"; the hash, taken over
// the whole key before any cut, tells them apart. The result has at most 64 + 1 + 8 = 73
// characters, all ASCII.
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
  if (m_listenFd >= 0) return true;
  m_listenProblem.clear();
  const QString name = fileStem(m_key) + QStringLiteral(".sock");
  const auto refuse = [&](const QString& why) {
    m_listenProblem = why;
    return false;
  };
  int error = 0;
  // The stats, removals and chmod below go through this descriptor and so stay in one folder even
  // if its path is renamed meanwhile; bind takes the full path.
  os::ownfiles::Fd folder = os::ownfiles::openFolder(m_folder, &error);
  if (!folder.ok()) return refuse(os::ownfiles::errorText(error));
  // Only the holder of the guard gets here, so a socket of ours at the name
  // is one an ended holder left. Whatever else is there is not ours.
  struct stat st {};
  if (os::ownfiles::statIn(folder.get(), name, &st)) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
      return refuse(QStringLiteral("a %1 that is not the program's is at its name; it is left as it is")
                        .arg(os::ownfiles::kindOf(st.st_mode)));
    // Device and inode from the stat above go along, so that a file which replaced the socket
    // since then is reported as NotOurs.
    const os::ownfiles::OwnAct gone = os::ownfiles::actOnOwnFile(folder.get(), name, st.st_dev, st.st_ino);
    if (gone.result == os::ownfiles::OwnAct::NotOurs)
      return refuse(QStringLiteral("another file took its name; it is left as it is"));
    if (gone.result == os::ownfiles::OwnAct::Failed)
      return refuse(QStringLiteral("the socket an earlier run left cannot be removed: %1").arg(gone.why));
  }
  const QByteArray native = path.toLocal8Bit();
  sockaddr_un addr{};
  // The >= leaves room for the terminating zero, which the zeroed addr supplies: with a sun_path
  // of 108 bytes, 107 is the longest path accepted.
  if (native.size() >= static_cast<int>(sizeof addr.sun_path)) return refuse(QStringLiteral("its path is too long"));
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
  // Non-blocking is required by onNewConnection, which accepts until nothing waits; a blocking
  // socket would hang its thread there.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return refuse(os::ownfiles::errorText(errno));
  // A bind makes a new name and never replaces one (EADDRINUSE).
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // Saved first, since close may overwrite errno.
    const int bindError = errno;
    ::close(fd);
    return refuse(os::ownfiles::errorText(bindError));
  }
  struct stat made {};
  if (!os::ownfiles::statIn(folder.get(), name, &made) || !S_ISSOCK(made.st_mode)) {
    ::close(fd);
    return refuse(QStringLiteral("the socket it bound is gone"));
  }
  // Kept for release and for the clean-up just below, which remove the socket only by this
  // identity. The mode is set before listen because a connect is refused until then, so nobody
  // gets in under the mode that bind gave.
  m_socketDev = made.st_dev;
  m_socketIno = made.st_ino;
  // Only its user may connect (the lock folder is private to the user as a
  // rule; the data root it falls back to may not be).
  if (::fchmodat(folder.get(), name.toLocal8Bit().constData(), S_IRWXU, 0) != 0 ||
      ::listen(fd, 16) != 0) {
    const int listenError = errno;
    ::close(fd);
    os::ownfiles::actOnOwnFile(folder.get(), name, m_socketDev, m_socketIno);
    return refuse(os::ownfiles::errorText(listenError));
  }
  // Set only once everything has succeeded, since isListening, release and a repeated listen go by
  // it.
  m_listenFd = fd;
  m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &InstanceGuard::onNewConnection);
  return true;
}

bool InstanceGuard::isListening() const { return m_listenFd >= 0; }

// The order matters: the notifier goes before the descriptor it watches is closed, and the lock
// goes last, so that no next holder is setting up its socket under the same name during the
// removal. A repeated call skips the socket part.
void InstanceGuard::release() {
  if (m_listenFd >= 0) {
    delete m_notifier;
    m_notifier = nullptr;
    // The socket it bound, by its identity, while it is still bound (so that
    // its inode is not another file's yet): a file put at its name since
    // stays.
    int error = 0;
    os::ownfiles::Fd folder = os::ownfiles::openFolder(m_folder, &error);
    if (folder.ok() && isHeld())
      os::ownfiles::actOnOwnFile(folder.get(), fileStem(m_key) + QStringLiteral(".sock"), m_socketDev, m_socketIno);
    ::close(m_listenFd);
    m_listenFd = -1;
  }
  m_lock->unlock();
}

void InstanceGuard::onNewConnection() {
  // One activation can stand for several waiting connections, so the queue is emptied.
  for (;;) {
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none waiting (EAGAIN), or the peer went first
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
      ::close(fd);
      delete socket;
      continue;
    }
    handleSocket(socket);
  }
}

void InstanceGuard::handleSocket(QLocalSocket* socket) {
  // A connection asks the holder to quit, asks for its language, or only
  // says that another start happened; which one is known once it sends a
  // line or goes away.
  enum class Request { Contact, Quit, Language };
  // Shared by the copies of finish in the connections below, which outlive this call. The first to
  // run wins; disconnectFromServer inside finish can itself raise disconnected, which then returns
  // at once.
  auto done = std::make_shared<bool>(false);
  auto finish = [this, socket, done](Request request) {
    if (*done) return;
    *done = true;
    if (request == Request::Quit || request == Request::Language) {
      const QByteArray answer = request == Request::Quit
                                    ? QByteArray("ok ") + QByteArray::number(static_cast<qint64>(::getpid())) + "\n"
                                    : QByteArray(kLanguageAnswer) + QByteArray::number(m_language) + "\n";
      // Answered before quitRequested is emitted, as its receiver may end the process. The wait
      // holds this thread for up to 200 ms.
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
    // Part of a line stays buffered until more arrives; 64 bytes without a newline are judged as
    // they are and count as Contact.
    if (!socket->canReadLine() && socket->bytesAvailable() < 64) return;
    const QByteArray line = socket->readLine(64);
    // The newline is part of the comparison, so "quit\r\n" is only a Contact.
    finish(line == kQuitRequest ? Request::Quit : line == kLanguageRequest ? Request::Language : Request::Contact);
  });
  connect(socket, &QLocalSocket::disconnected, this, [finish]() { finish(Request::Contact); });
  // With the socket as its context, the timer is dropped once the socket is deleted.
  QTimer::singleShot(kRequestWaitMs, socket, [finish]() { finish(Request::Contact); });
  // A peer that left before the connects above raises no further disconnected signal.
  if (socket->state() != QLocalSocket::ConnectedState) finish(Request::Contact);
}

// Sends nothing: the holder takes the bare disconnect as a Contact and emits showUp. True means
// that the connection was made, not that the holder has acted on it.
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

// True means that the holder answered, not that it has ended; acquireWithin can wait for its lock.
// answerPid is written only on success: "ok 4321" gives 4321.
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
  // sizeof counts the terminating zero, hence the minus one: 10 - 1 = 9 characters are skipped,
  // and "language 2" gives 2. Text that is no number, or a negative one, gives -1 like a missing
  // answer.
  const int language = answer.mid(static_cast<int>(sizeof kLanguageAnswer) - 1).trimmed().toInt(&ok);
  return ok && language >= 0 ? language : -1;
}
