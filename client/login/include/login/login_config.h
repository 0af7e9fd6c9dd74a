#pragma once
// The login dialog's stored choices: the object "LoginConfig" inside the
// "SystemConfig" document of the local database. The document also carries
// other owners' objects; every write here replaces "LoginConfig" only.
//
// The document is encrypted at rest by the database layer, so the two tokens
// of the QR-scan login are stored as plain strings inside it.
//
// Read-modify-write of "SystemConfig" runs under the process-wide lock of
// core/system_config_doc.h, which every writer of the document in this
// program takes, so two owners never lose each other's update.
#include <QString>

#include "core/log_secret.h"
#include "core/system_config_doc.h"

enum LoginMode : int { LOGIN_MODE_LOCAL = 0, LOGIN_MODE_ACCOUNT = 1, LOGIN_MODE_SCAN = 2 };

struct LoginSettings {
  bool localAutoLogin = false;
  QString localLastUser;
  bool cloudAutoLogin = false;
  QString cloudLastUser;
  bool scanAutoLogin = false;
  QString scanLastUser;
  LogSecret scanAccessToken;  // the tokens print as *** in a log
  LogSecret scanRefreshToken;
  int loginMode = LOGIN_MODE_LOCAL;
};

// Result of reading the stored document.
enum class LoginConfigRead {
  Missing,    // no document (or an empty one): the caller takes the legacy items
  NotObject,  // a text that is not a JSON object: nothing read
  Read,       // settings filled from the document
};

// Fills *out from the stored document (members missing from it keep the
// values *out has).
LoginConfigRead loadLoginSettings(LoginSettings* out);
// The same from a document text (for the reader of a loaded text).
LoginConfigRead parseLoginSettings(const QString& text, LoginSettings* out);

// Writes "LoginConfig" from s; a stored text that is not a JSON object, or a
// stored document that cannot be read, is left unchanged (false). Other
// members of the document stay.
bool saveLoginSettings(const LoginSettings& s);

// Sets "AutoLogin" false in one member ("LocalUser", "CloudUser" or
// "ScanCodeUser") of "LoginConfig". With createWhenUnreadable a missing or
// unreadable document becomes one that holds only "LoginConfig"; without it
// nothing is written unless a document was loaded.
bool clearStoredAutoLogin(const char* member, bool createWhenUnreadable);
