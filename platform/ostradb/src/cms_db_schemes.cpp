// Recording strategy rows: per owner, found by schName, stored byte for byte.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"

#include <cstring>

using namespace ostradb;

namespace {

int checkSchemeName(const RecordScheme& r) {
  if (!terminated(r.schName)) return CMS_DB_ERR_TOO_LONG;
  if (r.schName[0] == '\0') return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

// Every text terminated and every count inside its table, so that a reader
// can walk the row without looking past its arrays.
int checkSchemeRow(const RecordScheme& r) {
  int rc = checkSchemeName(r);
  if (rc != CMS_DB_OK) return rc;
  for (const auto& path : r.szStoragePath) {
    if (!terminated(path)) return CMS_DB_ERR_TOO_LONG;
  }
  for (const auto& dev : r.devs) {
    if (!terminated(dev.devId)) return CMS_DB_ERR_TOO_LONG;
  }
  if (r.iStoragePathCount < 0 || r.iStoragePathCount > 32) return CMS_DB_ERR_PARAM;
  if (r.iDevCount < 0 || r.iDevCount > 256) return CMS_DB_ERR_PARAM;
  for (const auto& day : r.weekSchedule) {
    if (day.iSpanCount < 0 || day.iSpanCount > 8) return CMS_DB_ERR_PARAM;
  }
  return CMS_DB_OK;
}

}  // namespace

extern "C" int cms_db_getRecordScheme(const char* owner, RecordScheme* rows, int* count) {
  int rc = checkCapacity(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  if (rc != CMS_DB_OK) {
    if (count) *count = 0;
    return rc;
  }
  int capacity = *count;
  *count = 0;
  Session session;
  if (session.error()) return session.error();
  Stmt q(session.db(), "SELECT row FROM record_schemes WHERE owner=?1 ORDER BY id LIMIT ?2");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, owner);
  q.bindInt(2, capacity);
  int n = 0, step;
  while ((step = q.step()) == SQLITE_ROW) {
    if (q.colBytes(0) != sizeof(RecordScheme)) {
      step = SQLITE_CORRUPT;
      break;
    }
    std::memcpy(&rows[n], q.colBlob(0), sizeof(RecordScheme));
    ++n;
  }
  if (step != SQLITE_DONE) return sqliteError(step);
  *count = n;
  return CMS_DB_OK;
}

extern "C" int cms_db_saveRecordScheme(const char* owner, const RecordScheme* rows, int count) {
  int rc = checkRowsIn(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  for (int i = 0; rc == CMS_DB_OK && i < count; ++i) rc = checkSchemeRow(rows[i]);
  if (rc != CMS_DB_OK) return rc;
  if (count == 0) return CMS_DB_OK;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Txn txn(s, true);
  if (txn.error()) return txn.error();
  for (int i = 0; i < count; ++i) {
    Stmt up(s, "INSERT INTO record_schemes(owner, name, row) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(owner, name) DO UPDATE SET row=excluded.row");
    if (!up.ok()) return sqliteError(up.prepareError());
    up.bindKey(1, owner);
    up.bindKey(2, rows[i].schName);
    up.bindBlob(3, &rows[i], sizeof rows[i]);
    int step = up.step();
    if (step != SQLITE_DONE) return sqliteError(step);
  }
  return txn.commit();
}

extern "C" int cms_db_delRecordScheme(const char* owner, const RecordScheme* rows, int count) {
  int rc = checkRowsIn(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  for (int i = 0; rc == CMS_DB_OK && i < count; ++i) rc = checkSchemeName(rows[i]);
  if (rc != CMS_DB_OK) return rc;
  if (count == 0) return CMS_DB_OK;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Txn txn(s, true);
  if (txn.error()) return txn.error();
  for (int i = 0; i < count; ++i) {
    Stmt del(s, "DELETE FROM record_schemes WHERE owner=?1 AND name=?2");
    if (!del.ok()) return sqliteError(del.prepareError());
    del.bindKey(1, owner);
    del.bindKey(2, rows[i].schName);
    int step = del.step();
    if (step != SQLITE_DONE) return sqliteError(step);
  }
  return txn.commit();
}
