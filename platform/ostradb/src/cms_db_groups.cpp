// Device group rows (per owner, found by name) and NVR channel name rows
// (found by owner, device ID and channel).
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"

#include <cstring>

using namespace ostradb;

namespace {

int checkGroupRow(const DevGroupInfo& g) {
  if (!terminated(g.name)) return CMS_DB_ERR_TOO_LONG;
  if (g.name[0] == '\0') return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

int checkChannelRow(const DbChannelName& c) {
  if (!terminated(c.owner) || !terminated(c.devId) || !terminated(c.name)) return CMS_DB_ERR_TOO_LONG;
  if (c.channel < 1) return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

// Reads fixed-size row images from a query whose first column is the row.
template <typename Row>
int readRows(Stmt& q, Row* rows, int* count) {
  int n = 0, step;
  while ((step = q.step()) == SQLITE_ROW) {
    if (q.colBytes(0) != sizeof(Row)) {
      step = SQLITE_CORRUPT;
      break;
    }
    std::memcpy(&rows[n], q.colBlob(0), sizeof(Row));
    ++n;
  }
  if (step != SQLITE_DONE) return sqliteError(step);
  *count = n;
  return CMS_DB_OK;
}

}  // namespace

extern "C" int cms_db_loadDeviceGroup(const char* owner, DevGroupInfo* rows, int* count) {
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
  Stmt q(session.db(), "SELECT row FROM device_groups WHERE owner=?1 ORDER BY id LIMIT ?2");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, owner);
  q.bindInt(2, capacity);
  return readRows(q, rows, count);
}

extern "C" int cms_db_saveDeviceGroup(const char* owner, const DevGroupInfo* rows, int count) {
  int rc = checkRowsIn(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  for (int i = 0; rc == CMS_DB_OK && i < count; ++i) rc = checkGroupRow(rows[i]);
  if (rc != CMS_DB_OK) return rc;
  if (count == 0) return CMS_DB_OK;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Txn txn(s, true);
  if (txn.error()) return txn.error();
  for (int i = 0; i < count; ++i) {
    Stmt up(s, "INSERT INTO device_groups(owner, name, row) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(owner, name) DO UPDATE SET row=excluded.row");
    if (!up.ok()) return sqliteError(up.prepareError());
    up.bindKey(1, owner);
    up.bindKey(2, rows[i].name);
    up.bindBlob(3, &rows[i], sizeof rows[i]);
    int step = up.step();
    if (step != SQLITE_DONE) return sqliteError(step);
  }
  return txn.commit();
}

extern "C" int cms_db_removeDeviceGroup(const char* owner, const char* groupName) {
  int rc = checkOwner(owner);
  if (rc == CMS_DB_OK) rc = checkKey(groupName, sizeof(DevGroupInfo::name) - 1);
  if (rc != CMS_DB_OK) return rc;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Txn txn(s, true);
  if (txn.error()) return txn.error();
  Stmt del(s, "DELETE FROM device_groups WHERE owner=?1 AND name=?2");
  if (!del.ok()) return sqliteError(del.prepareError());
  del.bindKey(1, owner);
  del.bindKey(2, groupName);
  int step = del.step();
  if (step != SQLITE_DONE) return sqliteError(step);
  return txn.commit();
}

extern "C" int cms_db_getNVRChannelName(const char* owner, const char* devId, DbChannelName* rows, int* count) {
  int rc = checkCapacity(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  if (rc == CMS_DB_OK) rc = checkKey(devId, sizeof(DbChannelName::devId) - 1);
  if (rc != CMS_DB_OK) {
    if (count) *count = 0;
    return rc;
  }
  int capacity = *count;
  *count = 0;
  Session session;
  if (session.error()) return session.error();
  Stmt q(session.db(),
         "SELECT row FROM channel_names WHERE owner=?1 AND dev_id=?2 ORDER BY channel, id LIMIT ?3");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, owner);
  q.bindKey(2, devId);
  q.bindInt(3, capacity);
  return readRows(q, rows, count);
}

extern "C" int cms_db_saveNVRChannelName(const DbChannelName* row) {
  if (row == nullptr) return CMS_DB_ERR_PARAM;
  int rc = checkChannelRow(*row);
  if (rc != CMS_DB_OK) return rc;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Txn txn(s, true);
  if (txn.error()) return txn.error();
  Stmt up(s, "INSERT INTO channel_names(owner, dev_id, channel, row) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(owner, dev_id, channel) DO UPDATE SET row=excluded.row");
  if (!up.ok()) return sqliteError(up.prepareError());
  up.bindKey(1, row->owner);
  up.bindKey(2, row->devId);
  up.bindInt(3, row->channel);
  up.bindBlob(4, row, sizeof *row);
  int step = up.step();
  if (step != SQLITE_DONE) return sqliteError(step);
  return txn.commit();
}
