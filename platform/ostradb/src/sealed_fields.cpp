/*
 * Keeps passwords and other secrets encrypted in the database: it seals them on the way in, opens
 * them on the way out, and converts rows that still hold them in clear. Sealing and opening both
 * use the key in DbState, so a value reads back only under the key it was sealed with. The
 * conversion runs table by table inside one transaction; each step first collects its rows in
 * memory, then rewrites them and wipes the clear copies. The first error stops the later steps and
 * undoes the earlier ones.
 */
#include "sealed_fields.h"

#include "ostradb/cms_db.h"
#include "row_io.h"

#include <atomic>
#include <cstring>
#include <string>

namespace ostradb {

namespace {

// The atomic exchange hands false to the first caller only, so a list of many unreadable rows
// gives one line per process, even with several threads.
void warnUnreadable() {
  static std::atomic<bool> said{false};
  if (!said.exchange(true)) warn("a stored secret could not be opened with this key file; it reads as empty");
}

struct PlainRow {
  sqlite3_int64 id;
  std::vector<unsigned char> row;
};

// Runs fn on each row. Callers copy what they need, because column pointers die with the next
// step, and update only after the query has ended, since their updates change the very columns it
// filters on.
template <typename Fn>
int collect(DbState& s, const char* sql, Fn&& fn) {
  Stmt q(s, sql);
  if (!q.ok()) return sqliteError(q.prepareError());
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) fn(q);
  return rc == SQLITE_DONE ? CMS_DB_OK : sqliteError(rc);
}

int migrateDevices(DbState& s, bool& changed) {
  std::vector<PlainRow> rows;
  int rc = collect(s, "SELECT id, row FROM devices WHERE secret IS NULL", [&](Stmt& q) {
    // The password offset is valid only in an image of exactly this size; other rows stay as they
    // are and do not fail the migration.
    if (q.colBytes(1) != sizeof(DbDevInfo)) return;
    rows.push_back({q.colInt(0), std::vector<unsigned char>(q.colBlob(1), q.colBlob(1) + q.colBytes(1))});
  });
  for (size_t i = 0; rc == CMS_DB_OK && i < rows.size(); ++i) {
    char* pw = reinterpret_cast<char*>(rows[i].row.data()) + offsetof(DbDevInfo, password);
    std::vector<unsigned char> sealed = sealField(s, pw, kPasswordField);
    // Cleared before the update binds the image, so the stored row no longer carries the password.
    sodium_memzero(pw, kPasswordField);
    rc = execStmt(s, "UPDATE devices SET row=?1, secret=?2 WHERE id=?3", [&](Stmt& up) {
      up.bindBlob(1, rows[i].row);
      up.bindBlob(2, sealed);
      up.bindInt(3, rows[i].id);
    });
    changed = true;
  }
  for (auto& r : rows) sodium_memzero(r.row.data(), r.row.size());
  return rc;
}

// Takes users lacking a seal, a hash or both. The password comes from the row image when there is
// no seal, otherwise from the seal.
int migrateUsers(DbState& s, bool& changed) {
  struct UserRow {
    sqlite3_int64 id;
    std::vector<unsigned char> row;
    bool hasSecret;
    std::vector<unsigned char> secret;
  };
  std::vector<UserRow> rows;
  int rc = collect(s, "SELECT id, row, secret FROM users WHERE secret IS NULL OR pwhash IS NULL", [&](Stmt& q) {
    if (q.colBytes(1) != sizeof(DbUserInfo)) return;
    UserRow r{q.colInt(0), std::vector<unsigned char>(q.colBlob(1), q.colBlob(1) + q.colBytes(1)), !q.colIsNull(2),
              {}};
    if (r.hasSecret) r.secret.assign(q.colBlob(2), q.colBlob(2) + q.colBytes(2));
    rows.push_back(std::move(r));
  });
  for (size_t i = 0; rc == CMS_DB_OK && i < rows.size(); ++i) {
    UserRow& r = rows[i];
    char* pw = reinterpret_cast<char*>(r.row.data()) + offsetof(DbUserInfo, password);
    char plain[kPasswordField];
    std::memcpy(plain, pw, sizeof plain);
    if (r.hasSecret) {
      // Sealed but not hashed: hash what the seal holds. A seal this key cannot
      // open is left as it is, so that no empty password becomes valid.
      std::vector<unsigned char> opened;
      bool ok = unseal(s.key, r.secret.data(), r.secret.size(), opened) && opened.size() == sizeof plain &&
                std::memchr(opened.data(), 0, sizeof plain);
      if (ok) std::memcpy(plain, opened.data(), sizeof plain);
      if (!opened.empty()) sodium_memzero(opened.data(), opened.size());
      if (!ok) {
        sodium_memzero(plain, sizeof plain);
        continue;
      }
    }
    // The hash covers the bytes before the terminator, the seal the whole field: for "abc" 3 bytes
    // are hashed, but the full width is sealed, as restoreField expects.
    std::string hash = hashPassword(plain, strnlen(plain, sizeof plain));
    std::vector<unsigned char> sealed = sealField(s, plain, sizeof plain);
    sodium_memzero(plain, sizeof plain);
    sodium_memzero(pw, kPasswordField);
    if (hash.empty()) {
      rc = CMS_DB_ERR_CRYPTO;  // the rows read so far are wiped below
      break;
    }
    rc = execStmt(s, "UPDATE users SET row=?1, secret=?2, pwhash=?3 WHERE id=?4", [&](Stmt& up) {
      up.bindBlob(1, r.row);
      up.bindBlob(2, sealed);
      up.bindText(3, hash);
      up.bindInt(4, r.id);
    });
    changed = true;
  }
  for (auto& r : rows) sodium_memzero(r.row.data(), r.row.size());
  return rc;
}

// Clear values of a (key, value, secret) table: json_data or siot.
int migrateValues(DbState& s, const char* select, const char* update, bool& changed) {
  std::vector<std::pair<std::vector<unsigned char>, std::vector<unsigned char>>> rows;
  int rc = collect(s, select, [&](Stmt& q) {
    rows.emplace_back(std::vector<unsigned char>(q.colBlob(0), q.colBlob(0) + q.colBytes(0)),
                      std::vector<unsigned char>(q.colBlob(1), q.colBlob(1) + q.colBytes(1)));
  });
  for (size_t i = 0; rc == CMS_DB_OK && i < rows.size(); ++i) {
    std::vector<unsigned char> sealed = seal(s.key, rows[i].second.data(), rows[i].second.size());
    rc = execStmt(s, update, [&](Stmt& up) {
      // Parameter order is fixed for both update texts: ?1 the seal, ?2 the key.
      up.bindBlob(1, sealed);
      up.bindBlob(2, rows[i].first);
    });
    changed = true;
  }
  for (auto& r : rows) sodium_memzero(r.second.data(), r.second.size());
  return rc;
}

}  // namespace

std::vector<unsigned char> sealField(DbState& s, const char* field, size_t width) {
  return seal(s.key, field, width);
}

void restoreField(DbState& s, char* field, size_t width, const unsigned char* secret, size_t secretLen,
                  bool secretIsNull) {
  if (secretIsNull) return;  // written in clear by an older file: the row image holds it
  std::vector<unsigned char> plain;
  // The opened value must fill the field exactly and hold a terminator, or the field is zeroed and
  // reads as an empty string.
  if (unseal(s.key, secret, secretLen, plain) && plain.size() == width && std::memchr(plain.data(), 0, width)) {
    std::memcpy(field, plain.data(), width);
  } else {
    std::memset(field, 0, width);
    warnUnreadable();
  }
  if (!plain.empty()) sodium_memzero(plain.data(), plain.size());
}

// Starts its own transaction, so none may be open on the connection, and takes no call lock
// itself. IMMEDIATE claims the write lock before the first read, so no other connection can alter
// rows between collecting and updating.
int migratePlainSecrets(DbState& s, bool& changed) {
  changed = false;
  int rc = execSql(s.conn, "BEGIN IMMEDIATE");
  if (rc != CMS_DB_OK) return rc;
  rc = migrateDevices(s, changed);
  if (rc == CMS_DB_OK) rc = migrateUsers(s, changed);
  if (rc == CMS_DB_OK) {
    rc = migrateValues(s, "SELECT jkey, value FROM json_data WHERE secret IS NULL AND value IS NOT NULL",
                       "UPDATE json_data SET value=NULL, secret=?1 WHERE jkey=?2", changed);
  }
  if (rc == CMS_DB_OK) {
    // Keys are bound as blobs, and SQLite never finds a blob equal to a text, hence the cast of
    // name in the update.
    rc = migrateValues(s, "SELECT name, value FROM siot WHERE name='token' AND secret IS NULL AND value IS NOT NULL",
                       "UPDATE siot SET value=NULL, secret=?1 WHERE CAST(name AS BLOB)=?2", changed);
  }
  if (rc == CMS_DB_OK) rc = execSql(s.conn, "COMMIT");
  if (rc != CMS_DB_OK) {
    execSql(s.conn, "ROLLBACK");
    // After the rollback no rewritten row remains, whatever the steps had reported.
    changed = false;
  }
  return rc;
}

}  // namespace ostradb
