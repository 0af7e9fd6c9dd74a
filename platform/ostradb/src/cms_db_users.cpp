// Account rows: found by id or by name; the password sealed (returned in
// clear) and kept as an Argon2id hash for cms_db_checkUser.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"
#include "row_io.h"
#include "sealed_fields.h"

#include <cstring>
#include <string>
#include <vector>

using namespace ostradb;

namespace {

// An empty password is accepted, an empty name is not, since the name is the key for lookups.
int checkUserRow(const DbUserInfo& u) {
  if (!terminated(u.name) || !terminated(u.password)) return CMS_DB_ERR_TOO_LONG;
  if (u.name[0] == '\0') return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

// The image kept in the row column carries neither id nor password: the id has its own column and
// the password goes sealed into secret. Putting either back into the image would store it twice,
// the password in clear.
DbUserInfo storedImage(const DbUserInfo& u) {
  DbUserInfo img = u;
  img.id = 0;
  std::memset(img.password, 0, sizeof img.password);
  return img;
}

}  // namespace

extern "C" int cms_db_loadUser(DbUserInfo* rows, int* count) {
  int rc = checkCapacity(rows, count);
  if (rc != CMS_DB_OK) {
    if (count) *count = 0;
    return rc;
  }
  // Read before count is reused for the number of rows returned.
  int capacity = *count;
  *count = 0;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Stmt q(s, "SELECT id, row, secret FROM users ORDER BY id");
  if (!q.ok()) return sqliteError(q.prepareError());
  return readSealedRows(s, q, rows, count, capacity, checkUserRow, "users");
}

extern "C" int cms_db_saveUser(const DbUserInfo* rows, int count) {
  int rc = checkRowsIn(rows, count);
  // All rows are checked before any is hashed or written, so one bad row refuses the whole call.
  for (int i = 0; rc == CMS_DB_OK && i < count; ++i) rc = checkUserRow(rows[i]);
  if (rc != CMS_DB_OK) return rc;
  if (count == 0) return CMS_DB_OK;

  // Hash before taking the lock: Argon2id is slow on purpose.
  std::vector<std::string> hashes;
  // hashes[i] belongs to rows[i]; the transaction below relies on that order.
  for (int i = 0; i < count; ++i) {
    hashes.push_back(hashPassword(rows[i].password, strnlen(rows[i].password, sizeof rows[i].password)));
    // An empty string means the hashing failed. It must not be stored, as cms_db_checkUser takes
    // an empty hash for a missing one.
    if (hashes.back().empty()) return CMS_DB_ERR_CRYPTO;
  }

  return inWriteTxn([&](DbState& s) -> int {
    for (int i = 0; i < count; ++i) {
      const DbUserInfo& u = rows[i];
      DbUserInfo img = storedImage(u);
      std::vector<unsigned char> sealed = sealField(s, u.password, sizeof u.password);
      const std::string& hash = hashes[static_cast<size_t>(i)];
      // An id picks the row to change, and its name may change too: id 7 with the name "bob"
      // renames row 7 to bob. With id 0 the name decides: bob's row is overwritten and keeps its
      // id, or a new row is added.
      if (u.id != 0) {
        // A constraint error: the name belongs to another row.
        int r = execStmt(s, "UPDATE users SET name=?1, row=?2, secret=?3, pwhash=?4 WHERE id=?5", [&](Stmt& up) {
          up.bindKey(1, u.name);
          up.bindBlob(2, &img, sizeof img);
          up.bindBlob(3, sealed);
          up.bindText(4, hash);
          up.bindInt(5, u.id);
        });
        if (r != CMS_DB_OK) return r;
        // To SQLite an UPDATE that matches nothing is a success, so the count of changed rows is
        // what shows an unknown id. It has to be read before another statement changes it.
        if (sqlite3_changes(s.conn) != 1) return CMS_DB_ERR_NOT_FOUND;
      } else {
        int r = execStmt(s,
                         "INSERT INTO users(name, row, secret, pwhash) VALUES(?1, ?2, ?3, ?4) "
                         "ON CONFLICT(name) DO UPDATE SET row=excluded.row, secret=excluded.secret, "
                         "pwhash=excluded.pwhash",
                         [&](Stmt& ins) {
                           ins.bindKey(1, u.name);
                           ins.bindBlob(2, &img, sizeof img);
                           ins.bindBlob(3, sealed);
                           ins.bindText(4, hash);
                         });
        if (r != CMS_DB_OK) return r;
      }
    }
    return CMS_DB_OK;
  });
}

extern "C" int cms_db_delUser(const char* name) {
  int rc = checkKey(name, sizeof(DbUserInfo::name) - 1);
  if (rc != CMS_DB_OK) return rc;
  return inWriteTxn([&](DbState& s) {
    return execStmt(s, "DELETE FROM users WHERE name=?1", [&](Stmt& del) { del.bindKey(1, name); });
  });
}

extern "C" int cms_db_checkUser(const char* name, const char* password) {
  if (name == nullptr || password == nullptr) return CMS_DB_ERR_PARAM;
  constexpr size_t kMax = sizeof(DbUserInfo::password) - 1;
  if (strnlen(name, kMax + 1) > kMax) return CMS_DB_ERR_NOT_FOUND;  // no stored name is that long
  std::string hash;
  // Zero-filled to the full field size, because the comparison below covers all of it and not just
  // the text.
  char clear[sizeof(DbUserInfo::password)] = {};
  bool haveClear = false;
  {
    // The session ends with this block, so the slow hash check below runs without holding the
    // database's mutex.
    Session session;
    if (session.error()) return session.error();
    DbState& s = session.db();
    Stmt q(s, "SELECT row, secret, pwhash FROM users WHERE name=?1");
    if (!q.ok()) return sqliteError(q.prepareError());
    q.bindKey(1, name);
    int step = q.step();
    if (step == SQLITE_DONE) return CMS_DB_ERR_NOT_FOUND;
    if (step != SQLITE_ROW) return sqliteError(step);
    if (!q.colIsNull(2)) {
      hash = q.colText(2);
    } else if (q.colBytes(0) == sizeof(DbUserInfo)) {
      // A row from an older file: no hash yet, the password sealed or in clear.
      DbUserInfo row;
      std::memcpy(&row, q.colBlob(0), sizeof row);
      restoreField(s, row.password, sizeof row.password, q.colBlob(1), q.colBytes(1), q.colIsNull(1));
      // A field without a terminator is not taken as a password; haveClear stays false and the
      // answer is a mismatch.
      if (terminated(row.password)) {
        std::memcpy(clear, row.password, strnlen(row.password, sizeof row.password));
        haveClear = true;
      }
      // The copy on the stack may hold the password in clear.
      sodium_memzero(&row, sizeof row);
    }
  }
  // A password longer than the field was never stored: refused, not cut.
  size_t len = strnlen(password, kMax + 1);
  // Mismatch is the starting answer, so an overlong password, or a row with neither a hash nor a
  // readable password, ends there.
  int rc = CMS_DB_ERR_MISMATCH;
  if (len <= kMax) {
    if (!hash.empty()) {
      if (verifyPassword(hash, password, len)) rc = CMS_DB_OK;
    } else if (haveClear) {
      // Padded with zeros like clear, so that both are compared over the whole field in constant
      // time: "ab" and "abc" differ in the third byte, 0 against 'c'.
      char given[sizeof clear] = {};
      std::memcpy(given, password, len);
      if (sodium_memcmp(given, clear, sizeof clear) == 0) rc = CMS_DB_OK;
      sodium_memzero(given, sizeof given);
    }
  }
  // Every path that filled clear comes through here; a return added above this line would skip the
  // wipe.
  sodium_memzero(clear, sizeof clear);
  return rc;
}
