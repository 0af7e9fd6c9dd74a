#pragma once
// The single-instance guard and link of one program and one user.
//
// - Guard: an flock on "<lock folder>/<name>.lock" (os::InstanceLock). The
//   kernel drops it when the holder ends in any way, so a crashed or killed
//   instance never blocks the next start; the file names the holder's PID.
// - Link: a local socket "<lock folder>/<name>.sock" on which the holder
//   listens. The lock folder is private to the user (mode 0700), so only the
//   same user's programs can connect. A connection that ends without a
//   request makes the holder emit showUp(); a connection that sends the line
//   "quit" is answered with "ok <pid>" and makes the holder emit
//   quitRequested(), after which it is expected to close itself cleanly. A
//   connection that sends "language" is answered with "language <n>" (the
//   language the holder shows, -1 when it named none) and changes nothing
//   else: a start that asks the user about the holder asks in that language,
//   read from the holder instead of from the data root's database.
// - <name> is the instance key reduced to a plain file name: characters other
//   than ASCII letters, digits, '_' and '-' become '_', followed by '-' and
//   eight hexadecimal digits of the key's SHA-1, so two keys never share a lock.
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

namespace os {
class InstanceLock;
}

class InstanceGuard : public QObject {
  Q_OBJECT
 public:
  // folder empty: the user's lock folder (os::InstanceLock::defaultFolder()).
  explicit InstanceGuard(const QString& key, const QString& folder = QString(), QObject* parent = nullptr);
  ~InstanceGuard() override;

  QString key() const { return m_key; }
  // The file name stem of the lock and socket files.
  static QString fileStem(const QString& key);
  QString lockPath() const;
  QString serverPath() const;

  // Takes the guard without waiting; true when this object holds it.
  bool tryAcquire();
  bool isHeld() const;
  // The folder of the lock and socket files (empty when none could be used).
  QString folder() const { return m_folder; }
  // errno of the last failed tryAcquire(): EWOULDBLOCK while another process
  // holds the guard; anything else means the lock file cannot be used.
  int lastError() const;
  // Takes the guard once its holder lets it go, waiting at most timeoutMs:
  // woken when the holder closes the lock file (it does as it ends), and
  // trying every intervalMs in any case (at least one try). An error other
  // than EWOULDBLOCK ends the wait at once.
  bool acquireWithin(int timeoutMs, int intervalMs);
  // The PID of the process holding the guard, 0 when it is free or unknown.
  pid_t holderPid() const;

  // Holder: listens on the server path. A socket left there by an ended
  // holder (a socket of ours of one name) is removed first, through the
  // folder's descriptor and by its identity; anything else at the name (a
  // user's file, a link) stays, and listen() is false with listenProblem()
  // saying what is there. The socket is bound new
  // (a bind never replaces a name). False when listening fails; the guard
  // is kept then.
  bool listen();
  QString listenProblem() const { return m_listenProblem; }
  bool isListening() const;
  // Holder: closes the server, removes its socket file (only the socket it
  // bound, by its identity) and drops the guard.
  void release();

  // Another start: connects to the holder within timeoutMs and disconnects
  // at once; true when the connection was made.
  bool contactRunning(int timeoutMs);
  // Another start: asks the holder to quit. True when it answered "ok";
  // *answerPid gets the PID it named.
  bool requestQuit(int timeoutMs, pid_t* answerPid = nullptr);
  // Holder: the language it shows (a value of item 15), told to a start that
  // asks; -1 (the default) tells none.
  void setLanguage(int language) { m_language = language; }
  // Another start: the holder's language, or -1 when it told none within
  // timeoutMs (no holder, a holder that named none, an older program).
  int askLanguage(int timeoutMs);

 signals:
  void showUp();
  void quitRequested();

 private slots:
  void onNewConnection();

 private:
  void handleSocket(QLocalSocket* socket);

  QString m_key;
  QString m_folder;
  std::unique_ptr<os::InstanceLock> m_lock;
  // The listening socket, bound by us, and the identity of its file.
  int m_listenFd = -1;
  QSocketNotifier* m_notifier = nullptr;
  dev_t m_socketDev = 0;
  ino_t m_socketIno = 0;
  QString m_listenProblem;
  int m_language = -1;
};
