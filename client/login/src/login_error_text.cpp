/*
 * Turns result codes of logins and of the account database into translated sentences for the user.
 * getLoginErrorText maps login codes, and getCloudLoginFailureText corrects one of them for
 * password logins before handing over to it. databaseReasonText gives a short reason that
 * accountsUnreadText and builtInAccountNotStoredText put inside a full sentence. loginTextHasLink
 * tells whether a finished text carries a link.
 */
#include "login/login_error_text.h"

#include <QObject>
#include <QRegularExpression>

#include "ostradb/cms_db.h"

// The strings given to tr() are also the keys of the translations: rewording one detaches its
// translations, and the source text is then shown as it stands. That goes for the ipc_err_ names
// too. withCode matters only for codes without a case of their own.
QString getLoginErrorText(int code, bool withCode) {
  switch (code) {
    case -228:
      // The download page is reached over HTTPS.
      return QObject::tr(
          "The version has stopped maintenance. Please go to <a href=\"https://www.kalmora.test/cient-software.html\">"
          "the official website</a> to download the latest version");
    // The cloud layer's failures (OL_HTTP_ERR_*).
    case -2: return QObject::tr("No cloud server is set up, please check the server address");
    case -3: return QObject::tr("The cloud server could not be reached, please check the network and try again");
    case -4: return QObject::tr("The cloud server did not answer in time, please check the network and try again later");
    case -8:
      return QObject::tr(
          "The cloud server's certificate was refused, so no secure connection was made. Please check the server "
          "address and the computer's date and time");
    case -9: return QObject::tr("The cloud server sent an empty answer, please try again later");
    case -11: return QObject::tr("The cloud server's answer was too large to be accepted, please try again later");
    case -12:
      // A cloud reached over https named a plain http:// business domain.
      return QObject::tr(
          "The cloud server gave an unencrypted (http) address for the account's services, so the sign-in was "
          "stopped to keep the account safe. Please check the server settings");
    case -13:
      // The cloud named an address for the account's services that is none
      // ("//host:port", spaces inside, another scheme).
      return QObject::tr(
          "The cloud server gave an invalid address for the account's services, so the sign-in was stopped. "
          "Please check the server settings");
    case -200: return QObject::tr("The cloud server's answer could not be read, please try again later");
    case -122: return QObject::tr("ipc_err_user_not_find");
    case -119: return QObject::tr("ipc_err_rsp_timeout");
    case -118: return QObject::tr("ipc_err_invalid_random_data");
    case -117: return QObject::tr("ipc_err_invalid_session");
    case -116: return QObject::tr("ipc_err_auth_code_null");
    case -108: return QObject::tr("ipc_err_login_server_timeout");
    case -105: return QObject::tr("ipc_err_user_password");
    case -104: return QObject::tr("ipc_err_dev_lock");
    case -103: return QObject::tr("ipc_err_not_find_dev");
    case -102: return QObject::tr("ipc_err_socket");
    case -101: return QObject::tr("ipc_err_invalid_addr");
    case -100: return QObject::tr("ipc_err_outoff_memory");
    case 10040001: return QObject::tr("Parameter verification exception, please try again later");
    // Codes that share a label share a text on purpose here: the user has to do the same thing for
    // both.
    case 10040101:
    case 10040111: return QObject::tr("Login has expired,please login again");
    case 10040112: return QObject::tr("Long time unused, please login again");
    case 10040113:
      return QObject::tr("Your password has been changed. To confirm account security,please login again");
    case 10040114:
    case 30000611: return QObject::tr("Account cancelled, please reapply");
    case 10040301: return QObject::tr("Service unavailable, please try again later");
    case 10040302: return QObject::tr("Access is too frequent, please try again later");
    case 10040401: return QObject::tr("Wrong request, please try again later");
    case 10040501: return QObject::tr("Method not allowed, please try again later");
    case 10040601: return QObject::tr("Request cannot be accepted, please try again later");
    case 10050097: return QObject::tr("Status has changed,please login again");
    case 10050098:
    case 10050099: return QObject::tr("Server error,please try again later");
    case 30100204: return QObject::tr("Account or password error, please try again");
    case 30100205: return QObject::tr("Account locked, please try again later");
    case 30100206: return QObject::tr("Account frozen, please handle through mobile app");
    case 30100207: return QObject::tr("Too many incorrect account or password attempts, please try again another day");
    default: break;
  }
  QString text = QObject::tr("ipc_err_unkown");
  // Code 0 gets no suffix. An unlisted code such as 12345 gives "ipc_err_unkown(12345)" with
  // withCode, and "ipc_err_unkown" without it.
  if (withCode && code != 0) text += QStringLiteral("(%1)").arg(code);
  return text;
}

// For a password login 10040101 is shown with the text of 30100204, "Account or password error,
// please try again", because "Login has expired" would puzzle someone who has just typed a
// password. With another method the same code keeps the expired text.
QString getCloudLoginFailureText(int method, int code) {
  // A local copy of the enum's value: if LoginPassword changes, this has to change with it, or the
  // special case silently applies to the wrong method.
  constexpr int kPasswordLogin = 1;  // LoginPassword
  if (method == kPasswordLogin && code == 10040101) return getLoginErrorText(30100204, true);
  return getLoginErrorText(code, true);
}

// Returns a fragment without capital or full stop, since the callers place it in brackets within a
// sentence. An unlisted code still leaves a number to report, for example "database error 77".
QString databaseReasonText(int code) {
  QString reason;
  switch (code) {
    case CMS_DB_ERR_READ_ONLY: reason = QObject::tr("the database file cannot be written"); break;
    case CMS_DB_ERR_BUSY: reason = QObject::tr("the database is locked by another program"); break;
    case CMS_DB_ERR_IO: reason = QObject::tr("the database file could not be read"); break;
    case CMS_DB_ERR_FORMAT: reason = QObject::tr("the database is damaged"); break;
    case CMS_DB_ERR_CRYPTO:
    case CMS_DB_ERR_UNREAD: reason = QObject::tr("the database's key file could not be used"); break;
    case CMS_DB_ERR_NEWER: reason = QObject::tr("the database was written by a newer version of the program"); break;
    case CMS_DB_ERR_NOT_OPEN: reason = QObject::tr("the database is not open"); break;
    default: reason = QObject::tr("database error %1").arg(code); break;
  }
  return reason;
}

// For failures in which the password was never compared, so the user is not told it was wrong. The
// lock screen uses it when checkLocalUser returns a code that is neither 0 nor a wrong-password
// result. CMS_DB_ERR_BUSY reads "The accounts could not be read (the database is locked by another
// program), so...".
QString accountsUnreadText(int code) {
  return QObject::tr("The accounts could not be read (%1), so the password was not checked. Please try again")
      .arg(databaseReasonText(code));
}

// Asks for a new program start and not just another try, as the account is not stored and retyping
// the password cannot help.
QString builtInAccountNotStoredText(int code) {
  return QObject::tr("The built-in account could not be stored (%1), so it cannot log in yet. Please check the "
                     "database and start the program again")
      .arg(databaseReasonText(code));
}

// Looks for href with double quotes, as in the text for -228. A translation of that text has to
// keep this form, or the link is not noticed. The expression is static, so it is built once, on
// the first call.
bool loginTextHasLink(const QString& text) {
  static const QRegularExpression re(QStringLiteral("href=\"(.*?)\""));
  return re.match(text).hasMatch();
}
