#pragma once
// ReachabilityCheck: whether a device reached by address answers on its
// port, asked without blocking the caller's thread. start() opens a TCP
// connection to (host, port) on the event loop and closes it again as soon as
// it is made; finished() reports the outcome once: reachable, or why not (the
// connection refused, the host not found or not answering within the time).
// cancel() ends a running check without a report. One check at a time; a new
// start() cancels the one before.
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

class ReachabilityCheck : public QObject {
  Q_OBJECT
 public:
  explicit ReachabilityCheck(QObject* parent = nullptr);
  ~ReachabilityCheck() override;

  // The time a check waits for the device: 5000 ms unless a test chose
  // another (0 restores the default).
  static int defaultTimeoutMs();

  void start(const QString& host, int port, int timeoutMs = defaultTimeoutMs());
  void cancel();
  bool isRunning() const { return m_socket != nullptr; }

 signals:
  // reason is empty when reachable.
  void finished(bool reachable, const QString& reason);

 private:
  void finish(bool reachable, const QString& reason);

  QTcpSocket* m_socket = nullptr;
  QTimer* m_timer = nullptr;
  // Counts the checks started and cancelled: a report queued for a check
  // (the invalid address) is dropped once another check began or it ended.
  quint64 m_generation = 0;
};
