#pragma once
// The remembered accounts of the login dialog: rows of the local database.
//
// An account is identified by its name and its kind (local: login mode 0;
// cloud: modes 1 and 2). The database keeps one row per name, so a cloud
// account never takes the row of a local account of the same name (its row is
// then not remembered) and deleting a cloud account never deletes a local one.
//
// What is stored:
//  - local accounts: the password (sealed at rest and kept as a slow hash by
//    the database layer, which checks it with cms_db_checkUser);
//  - cloud password logins: the password only when remember-password or
//    auto-login is chosen, otherwise an empty one;
//  - cloud token logins (QR scan, refresh token): no password.
// Names and passwords longer than 31 bytes are refused, never cut.
#include <QList>
#include <QString>

#include "ostradb/cms_db.h"


namespace accounts {

constexpr int kMaxTextBytes = 31;

bool isCloudMode(int loginMode);
bool sameKind(int modeA, int modeB);

// Every stored row with a name, in stored order (none when they could not be read).
QList<DbUserInfo> loadUsers();
// The same into *out: 0, or the database's code when the rows could not be
// read (*out is empty then).
int readUsers(QList<DbUserInfo>* out);
// The first row of that name and kind (mode 0 local; 1 or 2 cloud); null if none.
const DbUserInfo* findUser(const QList<DbUserInfo>& rows, const QString& name, int loginMode);
QString rowName(const DbUserInfo& row);
QString rowPassword(const DbUserInfo& row);

// Stores the account row of a successful login. method 0 local, 1 cloud
// password, 2 and 3 cloud tokens (stored as mode 2). keepCopy: the user chose
// remember-password or auto-login. 0, or a negative code (nothing stored).
int saveUserRow(int method, const QString& user, const QString& password, bool remember, bool keepCopy);

// Deletes the row of that name when it is of that kind; 0 also when none.
int deleteUser(const QString& name, int loginMode);

// 0 exactly when a local account of that name has that password;
// CMS_DB_ERR_NOT_FOUND (no local account of that name) or CMS_DB_ERR_MISMATCH
// (another password) when the password is wrong; any other code when the
// accounts could not be read (the password was not checked: see
// isWrongPasswordResult).
int checkLocalUser(const QString& name, const QString& password);

// True when a checkLocalUser result says the name or the password is wrong,
// false for a success and for accounts that could not be read.
bool isWrongPasswordResult(int rc);

// Replaces a local account's password (remember off). A missing row, an empty
// or over-long password is refused. 0 on success.
int changeLocalPassword(const QString& name, const QString& newPassword);

}  // namespace accounts
