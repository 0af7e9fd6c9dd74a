#include "login/account_store.h"

#include <cstring>
#include <vector>

namespace accounts {

namespace {

bool fits(const QByteArray& b) { return b.size() <= kMaxTextBytes; }

void copyText(char* dst, const QByteArray& b) {
  std::memset(dst, 0, 32);
  std::memcpy(dst, b.constData(), static_cast<size_t>(b.size()));
}

// The stored row of that name, any kind: 0 and the row, CMS_DB_ERR_NOT_FOUND
// when none is stored, or the database's code when the rows could not be read.
int storedRow(const QString& name, DbUserInfo* out) {
  QList<DbUserInfo> rows;
  const int rc = readUsers(&rows);
  if (rc != 0) return rc;
  for (const DbUserInfo& r : rows)
    if (rowName(r) == name) {
      *out = r;
      return 0;
    }
  return CMS_DB_ERR_NOT_FOUND;
}

}  // namespace

bool isCloudMode(int loginMode) { return loginMode == 1 || loginMode == 2; }
bool sameKind(int a, int b) { return isCloudMode(a) == isCloudMode(b); }

QString rowName(const DbUserInfo& row) { return QString::fromUtf8(row.name, static_cast<int>(strnlen(row.name, 32))); }
QString rowPassword(const DbUserInfo& row) {
  return QString::fromUtf8(row.password, static_cast<int>(strnlen(row.password, 32)));
}

QList<DbUserInfo> loadUsers() {
  QList<DbUserInfo> out;
  readUsers(&out);
  return out;
}

int readUsers(QList<DbUserInfo>* out) {
  out->clear();
  // The read stops at the buffer's capacity: a full buffer may leave rows
  // unread, so it is read again into a larger one until every row came (a
  // row beyond it would be missing for the login check, and a cloud account
  // of its name would replace it).
  std::vector<DbUserInfo> rows(256);
  int count = 0;
  for (;;) {
    count = static_cast<int>(rows.size());
    const int rc = cms_db_loadUser(rows.data(), &count);
    if (rc != 0) return rc;
    if (count < static_cast<int>(rows.size()) || rows.size() >= (1u << 20)) break;
    rows.resize(rows.size() * 2);
  }
  for (int i = 0; i < count; ++i)
    if (rows[i].name[0] != '\0') out->append(rows[i]);
  return 0;
}

const DbUserInfo* findUser(const QList<DbUserInfo>& rows, const QString& name, int loginMode) {
  for (const DbUserInfo& r : rows)
    if (sameKind(r.loginMode, loginMode) && rowName(r) == name) return &r;
  return nullptr;
}

int saveUserRow(int method, const QString& user, const QString& password, bool remember, bool keepCopy) {
  const int mode = method == 0 ? 0 : method == 1 ? 1 : 2;
  const QByteArray name = user.toUtf8();
  // Token logins store no secret; a cloud password only when it must be given back.
  QByteArray secret;
  if (mode == 0 || (mode == 1 && keepCopy)) secret = password.toUtf8();
  if (name.isEmpty() || !fits(name) || !fits(secret)) return CMS_DB_ERR_TOO_LONG;
  DbUserInfo row;
  std::memset(&row, 0, sizeof row);
  DbUserInfo old;
  const int read = storedRow(user, &old);
  // Unread rows are not written over blind: the stored row may be a local one.
  if (read != 0 && read != CMS_DB_ERR_NOT_FOUND) return read;
  if (read == 0) {
    // A cloud account never replaces the local account of that name.
    if (isCloudMode(mode) && !isCloudMode(old.loginMode)) return CMS_DB_ERR_DUPLICATE;
    row = old;
  }
  copyText(row.name, name);
  copyText(row.password, secret);
  row.loginMode = mode;
  row.rememberPassword = remember ? 1 : 0;
  return cms_db_saveUser(&row, 1);
}

int deleteUser(const QString& name, int loginMode) {
  DbUserInfo old;
  const int read = storedRow(name, &old);
  if (read == CMS_DB_ERR_NOT_FOUND) return 0;
  if (read != 0) return read;
  if (!sameKind(old.loginMode, loginMode)) return 0;
  return cms_db_delUser(name.toUtf8().constData());
}

int checkLocalUser(const QString& name, const QString& password) {
  if (name.isEmpty()) return CMS_DB_ERR_NOT_FOUND;
  DbUserInfo row;
  const int read = storedRow(name, &row);
  if (read != 0) return read;
  if (row.loginMode != 0) return CMS_DB_ERR_NOT_FOUND;
  return cms_db_checkUser(name.toUtf8().constData(), password.toUtf8().constData());
}

bool isWrongPasswordResult(int rc) { return rc == CMS_DB_ERR_NOT_FOUND || rc == CMS_DB_ERR_MISMATCH; }

int changeLocalPassword(const QString& name, const QString& newPassword) {
  const QByteArray secret = newPassword.toUtf8();
  if (secret.isEmpty() || !fits(secret)) return CMS_DB_ERR_TOO_LONG;
  if (name.isEmpty()) return CMS_DB_ERR_NOT_FOUND;
  DbUserInfo row;
  const int read = storedRow(name, &row);
  if (read != 0) return read;
  if (row.loginMode != 0) return CMS_DB_ERR_NOT_FOUND;
  copyText(row.password, secret);
  row.rememberPassword = 0;
  return cms_db_saveUser(&row, 1);
}

}  // namespace accounts
