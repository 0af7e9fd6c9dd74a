#pragma once
// One cloud login off the GUI thread. The attempt's user name and password
// travel with the thread and come back with its result, so a second press of
// Login never mixes two attempts and no global is written from this thread.
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

#include "core/log_secret.h"
#include "function/client_types.h"

class LoginThread : public QThread {
  Q_OBJECT
 public:
  // The login call: (method, user, password, msg) -> result code.
  using LoginCall = std::function<int(int, const QString&, const QString&, QString&)>;

  LoginThread();
  ~LoginThread() override;

  void setOwner(QObject* owner) { m_owner = owner; }
  void setStop(bool stop) { m_stop = stop; }
  bool stopFlag() const { return m_stop; }
  void setParams(int method, const QString& user, const QString& password);
  // The number of the attempt the next run makes; its results carry it.
  void setAttempt(int attempt) { m_attempt = attempt; }
  // Replaces the client core's login (tests).
  void setLoginCall(LoginCall call) { m_call = std::move(call); }

  int method() const { return m_method; }
  QString user() const { return m_user; }
  QString password() const { return m_password.reveal(); }

 signals:
  // ret 999: the attempt is under way; then its result.
  void signalLoginResult(int attempt, LoginMethod method, int ret, QString msg);

 protected:
  void run() override;

 private:
  std::atomic<bool> m_stop{true};
  QObject* m_owner = nullptr;
  int m_method = 0;
  int m_attempt = 0;
  QString m_user;
  LogSecret m_password;  // prints as *** in a log
  LoginCall m_call;
};
