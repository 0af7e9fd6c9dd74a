/*
 * Runs one login call away from the GUI thread: setParams stores the input before the start, and
 * run reports through signalLoginResult.
 */
#include "login/login_thread.h"

#include "function/kalmora_client_function.h"

LoginThread::LoginThread() : QThread(nullptr) {}

LoginThread::~LoginThread() { wait(); }

void LoginThread::setParams(int method, const QString& user, const QString& password) {
  m_method = method;
  m_user = user;
  m_password = LogSecret(password);
}

void LoginThread::run() {
  m_stop = false;
  QString msg;
  const LoginMethod method = static_cast<LoginMethod>(m_method);
  // Copied once, so both signals of this run carry the same attempt number.
  const int attempt = m_attempt;
  if (m_method != LoginQRCode) emit signalLoginResult(attempt, method, 999, QString());
  // Stays -1 when there is neither m_call nor g_clientFunction.
  int result = -1;
  if (m_call)
    result = m_call(m_method, m_user, m_password.reveal(), msg);
  else if (g_clientFunction)
    result = g_clientFunction->login(m_method, m_user, m_password.reveal(), msg);
  emit signalLoginResult(attempt, method, result, msg);
  m_stop = true;
}
