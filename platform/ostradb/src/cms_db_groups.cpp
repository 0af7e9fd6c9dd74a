// Device group rows (per owner, found by name) and NVR channel name rows
// (found by owner, device ID and channel).
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"
#include "row_io.h"

#include <cstring>

using namespace ostradb;

namespace {

// Used for loading as well as saving, so a stored row has to meet the same rule as a new one. The
// terminator is looked for before the name is used as a string.
int checkGroupRow(const DevGroupInfo& g) {
  if (!terminated(g.name)) return CMS_DB_ERR_TOO_LONG;
  if (g.name[0] == '\0') return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

// Channels count from 1, so 0 is refused. An empty devId or an empty channel name passes; only
// their terminators are required.
int checkChannelRow(const DbChannelName& c) {
  if (!terminated(c.owner) || !terminated(c.devId) || !terminated(c.name)) return CMS_DB_ERR_TOO_LONG;
  if (c.channel < 1) return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

}  // namespace

extern "C" int cms_db_loadDeviceGroup(const char* owner, DevGroupInfo* rows, int* count) {
  return loadOwnerRows("SELECT row FROM device_groups WHERE owner=?1 ORDER BY id", owner, rows, count, checkGroupRow,
                       "device_groups");
}

// A name already stored for this owner has only its row column replaced and keeps its id. As
// loading sorts by id, saving A, then B, then A again still lists A before B. The lambda must go
// on taking the row by reference: it returns a pointer into it.
extern "C" int cms_db_saveDeviceGroup(const char* owner, const DevGroupInfo* rows, int count) {
  return saveOwnerRows("INSERT INTO device_groups(owner, name, row) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(owner, name) DO UPDATE SET row=excluded.row",
                       owner, rows, count, checkGroupRow, [](const DevGroupInfo& r) { return r.name; });
}

// Only the group row goes. Device rows carry the group's name inside their own row image, which
// this leaves as it was.
extern "C" int cms_db_removeDeviceGroup(const char* owner, const char* groupName) {
  int rc = checkOwner(owner);
  if (rc == CMS_DB_OK) rc = checkKey(groupName, sizeof(DevGroupInfo::name) - 1);
  if (rc != CMS_DB_OK) return rc;
  return inWriteTxn([&](DbState& s) -> int {
    return execStmt(s, "DELETE FROM device_groups WHERE owner=?1 AND name=?2", [&](Stmt& del) {
      del.bindKey(1, owner);
      del.bindKey(2, groupName);
    });
  });
}

extern "C" int cms_db_getNVRChannelName(const char* owner, const char* devId, DbChannelName* rows, int* count) {
  int rc = checkCapacity(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  if (rc == CMS_DB_OK) rc = checkKey(devId, sizeof(DbChannelName::devId) - 1);
  if (rc != CMS_DB_OK) {
    // count may itself be the null pointer that was refused.
    if (count) *count = 0;
    return rc;
  }
  // count goes in as the room in rows and comes out as the number of rows, so the room is read
  // before it is set to 0.
  int capacity = *count;
  *count = 0;
  // Declared before the statement, so it is destroyed after it: the cached statement is reset
  // while the database's mutex is still held.
  Session session;
  if (session.error()) return session.error();
  Stmt q(session.db(),
         "SELECT row FROM channel_names WHERE owner=?1 AND dev_id=?2 ORDER BY channel, id");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, owner);
  q.bindKey(2, devId);
  return readRows(q, rows, count, capacity, checkChannelRow, "channel_names");
}

extern "C" int cms_db_saveNVRChannelName(const DbChannelName* row) {
  if (row == nullptr) return CMS_DB_ERR_PARAM;
  int rc = checkChannelRow(*row);
  if (rc != CMS_DB_OK) return rc;
  return inWriteTxn([&](DbState& s) -> int {
    return execStmt(s,
                    "INSERT INTO channel_names(owner, dev_id, channel, row) VALUES(?1, ?2, ?3, ?4) "
                    "ON CONFLICT(owner, dev_id, channel) DO UPDATE SET row=excluded.row",
                    [&](Stmt& up) {
                      // The key columns are taken from the same row that is stored as the blob, so
                      // the two agree. An existing channel keeps its key columns and id and gets
                      // the new blob.
                      up.bindKey(1, row->owner);
                      up.bindKey(2, row->devId);
                      up.bindInt(3, row->channel);
                      up.bindBlob(4, row, sizeof *row);
                    });
  });
}
