// Recording strategy rows: per owner, found by schName, stored byte for byte.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"
#include "row_io.h"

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
    for (int i = 0; i < day.iSpanCount; ++i) {
      const RecordTimeSpan& span = day.spans[i];
      if (span.startMinute < 0 || span.startMinute > 1440 || span.endMinute < 0 || span.endMinute > 1440)
        return CMS_DB_ERR_PARAM;
    }
  }
  return CMS_DB_OK;
}

}  // namespace

extern "C" int cms_db_getRecordScheme(const char* owner, RecordScheme* rows, int* count) {
  return loadOwnerRows("SELECT row FROM record_schemes WHERE owner=?1 ORDER BY id", owner, rows, count, checkSchemeRow,
                       "record_schemes");
}

extern "C" int cms_db_saveRecordScheme(const char* owner, const RecordScheme* rows, int count) {
  // A stored strategy that could not be read is not written over: it stays
  // for the user to delete or replace (cms_db_forgetUnreadRow).
  if (owner && rows && count > 0 && checkOwner(owner) == CMS_DB_OK) {
    for (int i = 0; i < count; ++i)
      if (terminated(rows[i].schName) && isUnreadRow("record_schemes", owner, rows[i].schName)) return CMS_DB_ERR_UNREAD;
  }
  return saveOwnerRows("INSERT INTO record_schemes(owner, name, row) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(owner, name) DO UPDATE SET row=excluded.row",
                       owner, rows, count, checkSchemeRow, [](const RecordScheme& r) { return r.schName; });
}

extern "C" int cms_db_delRecordScheme(const char* owner, const RecordScheme* rows, int count) {
  int rc = checkRowsIn(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  for (int i = 0; rc == CMS_DB_OK && i < count; ++i) rc = checkSchemeName(rows[i]);
  if (rc != CMS_DB_OK) return rc;
  if (count == 0) return CMS_DB_OK;
  return inWriteTxn([&](DbState& s) -> int {
    for (int i = 0; i < count; ++i) {
      int r = execStmt(s, "DELETE FROM record_schemes WHERE owner=?1 AND name=?2", [&](Stmt& del) {
        del.bindKey(1, owner);
        del.bindKey(2, rows[i].schName);
      });
      if (r != CMS_DB_OK) return r;
    }
    for (int i = 0; i < count; ++i) forgetUnreadRow("record_schemes", owner, rows[i].schName);
    return CMS_DB_OK;
  });
}
