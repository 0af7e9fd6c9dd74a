// Device rows: stored per owner, found by (key, device ID), the password
// sealed in the secret column.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"
#include "row_io.h"
#include "sealed_fields.h"

#include <cstring>

using namespace ostradb;

namespace {

// A row that may be stored: every text terminated inside its field, a key.
int checkDeviceRow(const DbDevInfo& r) {
  if (!terminated(r.key) || !terminated(r.name) || !terminated(r.devId) || !terminated(r.groupName) ||
      !terminated(r.user) || !terminated(r.password) || !terminated(r.playStatusText)) {
    return CMS_DB_ERR_TOO_LONG;
  }
  if (r.key[0] == '\0') return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

int checkDeviceKey(const DbDevInfo& r) {
  if (!terminated(r.key) || !terminated(r.devId)) return CMS_DB_ERR_TOO_LONG;
  return CMS_DB_OK;
}

// The row image as stored: id, status and password zeroed (the password goes
// sealed into the secret column).
DbDevInfo storedImage(const DbDevInfo& r) {
  DbDevInfo img = r;
  img.id = 0;
  img.status = 0;
  std::memset(img.password, 0, sizeof img.password);
  return img;
}

}  // namespace

extern "C" int cms_db_getDevices(const char* owner, DbDevInfo* rows, int* count, int reserved) {
  int rc = checkCapacity(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  if (rc == CMS_DB_OK && reserved != 0) rc = CMS_DB_ERR_PARAM;
  if (rc != CMS_DB_OK) {
    if (count) *count = 0;
    return rc;
  }
  int capacity = *count;
  *count = 0;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Stmt q(s, "SELECT id, row, secret FROM devices WHERE owner=?1 ORDER BY id");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, owner);
  rc = readSealedRows(s, q, rows, count, capacity, checkDeviceRow, "devices", owner);
  for (int i = 0; i < *count; ++i) rows[i].status = 0;
  return rc;
}

extern "C" int cms_db_getDeviceByKey(const char* owner, const char* key, DbDevInfo* out) {
  if (out == nullptr) return CMS_DB_ERR_PARAM;
  int rc = checkOwner(owner);
  if (rc == CMS_DB_OK) rc = checkKey(key, sizeof(out->key) - 1);
  if (rc != CMS_DB_OK) return rc;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Stmt q(s, "SELECT id, row, secret FROM devices WHERE owner=?1 AND dkey=?2 ORDER BY id");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, owner);
  q.bindKey(2, key);
  DbDevInfo row;
  int count = 0;
  rc = readSealedRows(s, q, &row, &count, 1, checkDeviceRow, "devices", owner);
  if (rc != CMS_DB_OK) return rc;
  if (count == 0) return CMS_DB_ERR_NOT_FOUND;
  row.status = 0;
  *out = row;
  sodium_memzero(&row, sizeof row);
  return CMS_DB_OK;
}

extern "C" int cms_db_countDevices(const char* owner, int* count) {
  if (count == nullptr) return CMS_DB_ERR_PARAM;
  *count = 0;
  int rc = checkOwner(owner);
  if (rc != CMS_DB_OK) return rc;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Stmt q(s, "SELECT COUNT(*) FROM devices WHERE owner=?1");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, owner);
  const int step = q.step();
  if (step != SQLITE_ROW) return sqliteError(step);
  const sqlite3_int64 n = q.colInt(0);
  *count = n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
  return CMS_DB_OK;
}

extern "C" int cms_db_saveDevices(const char* owner, DbDevInfo* rows, int count, int reserved) {
  int rc = checkRowsIn(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  if (rc == CMS_DB_OK && reserved != 0) rc = CMS_DB_ERR_PARAM;
  if (rc != CMS_DB_OK) return rc;
  // Malformed rows refuse the whole batch before anything is written.
  int bad = CMS_DB_OK;
  for (int i = 0; i < count; ++i) {
    int r = checkDeviceRow(rows[i]);
    if (r != CMS_DB_OK && bad == CMS_DB_OK) bad = r;
  }
  auto failAll = [&](int err) {
    for (int i = 0; i < count; ++i) {
      int r = checkDeviceRow(rows[i]);
      rows[i].status = r != CMS_DB_OK ? r : CMS_DB_ERR_ABORTED;
    }
    return err;
  };
  if (bad != CMS_DB_OK) return failAll(bad);
  if (count == 0) return CMS_DB_OK;

  std::vector<int32_t> ids(static_cast<size_t>(count), 0);
  rc = inWriteTxn([&](DbState& s) -> int {
    for (int i = 0; i < count; ++i) {
      const DbDevInfo& r = rows[i];
      DbDevInfo img = storedImage(r);
      std::vector<unsigned char> sealed = sealField(s, r.password, sizeof r.password);
      int e = execStmt(s,
                       "INSERT INTO devices(owner, dkey, dev_id, row, secret) VALUES(?1, ?2, ?3, ?4, ?5) "
                       "ON CONFLICT(owner, dkey, dev_id) DO NOTHING",
                       [&](Stmt& ins) {
                         ins.bindKey(1, owner);
                         ins.bindKey(2, r.key);
                         ins.bindKey(3, r.devId);
                         ins.bindBlob(4, &img, sizeof img);
                         ins.bindBlob(5, sealed);
                       });
      if (e != CMS_DB_OK) return e;
      // No row added: the owner already has this key and device ID.
      ids[static_cast<size_t>(i)] =
          sqlite3_changes(s.conn) == 1 ? static_cast<int32_t>(sqlite3_last_insert_rowid(s.conn)) : 0;
    }
    return CMS_DB_OK;
  });
  if (rc != CMS_DB_OK) return failAll(rc);
  for (int i = 0; i < count; ++i) {
    int32_t id = ids[static_cast<size_t>(i)];
    rows[i].status = id != 0 ? CMS_DB_OK : CMS_DB_ERR_DUPLICATE;
    if (id != 0) rows[i].id = id;
  }
  return CMS_DB_OK;
}

extern "C" int cms_db_modifyDevice(const char* owner, const DbDevInfo* storedRow, const DbDevInfo* newRow,
                                   int reserved) {
  if (storedRow == nullptr || newRow == nullptr || reserved != 0) return CMS_DB_ERR_PARAM;
  int rc = checkOwner(owner);
  if (rc == CMS_DB_OK) rc = checkDeviceKey(*storedRow);
  if (rc == CMS_DB_OK) rc = checkDeviceRow(*newRow);
  if (rc != CMS_DB_OK) return rc;

  return inWriteTxn([&](DbState& s) -> int {
    sqlite3_int64 id = 0;
    {
      Stmt find(s, "SELECT id FROM devices WHERE owner=?1 AND dkey=?2 AND dev_id=?3");
      if (!find.ok()) return sqliteError(find.prepareError());
      find.bindKey(1, owner);
      find.bindKey(2, storedRow->key);
      find.bindKey(3, storedRow->devId);
      int step = find.step();
      if (step == SQLITE_DONE) return CMS_DB_ERR_NOT_FOUND;
      if (step != SQLITE_ROW) return sqliteError(step);
      id = find.colInt(0);
    }
    DbDevInfo img = storedImage(*newRow);
    std::vector<unsigned char> sealed = sealField(s, newRow->password, sizeof newRow->password);
    // A constraint error: the new key names another row.
    return execStmt(s, "UPDATE devices SET dkey=?1, dev_id=?2, row=?3, secret=?4 WHERE id=?5", [&](Stmt& up) {
      up.bindKey(1, newRow->key);
      up.bindKey(2, newRow->devId);
      up.bindBlob(3, &img, sizeof img);
      up.bindBlob(4, sealed);
      up.bindInt(5, id);
    });
  });
}

extern "C" int cms_db_delDevices(const char* owner, const DbDevInfo* rows, int count) {
  int rc = checkRowsIn(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  for (int i = 0; rc == CMS_DB_OK && i < count; ++i) rc = checkDeviceKey(rows[i]);
  if (rc != CMS_DB_OK) return rc;
  if (count == 0) return CMS_DB_OK;

  return inWriteTxn([&](DbState& s) -> int {
    for (int i = 0; i < count; ++i) {
      int r = execStmt(s, "DELETE FROM devices WHERE owner=?1 AND dkey=?2 AND dev_id=?3", [&](Stmt& del) {
        del.bindKey(1, owner);
        del.bindKey(2, rows[i].key);
        del.bindKey(3, rows[i].devId);
      });
      if (r != CMS_DB_OK) return r;
    }
    for (int i = 0; i < count; ++i) forgetUnreadRow("devices", owner, rows[i].key);
    return CMS_DB_OK;
  });
}
