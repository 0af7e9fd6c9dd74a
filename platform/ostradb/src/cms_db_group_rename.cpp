// Renaming a device group: the new group row, the group column of every
// device row of that group, and the old group row, in one transaction.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"
#include "row_io.h"

#include <cstring>
#include <vector>

using namespace ostradb;

extern "C" int cms_db_renameDeviceGroup(const char* owner, const char* oldName, const char* newName,
                                        int keepOldGroup) {
  int rc = checkOwner(owner);
  if (rc == CMS_DB_OK) rc = checkKey(oldName, sizeof(DevGroupInfo::name) - 1);
  if (rc == CMS_DB_OK) rc = checkKey(newName, sizeof(DevGroupInfo::name) - 1);
  if (rc != CMS_DB_OK) return rc;
  // A device row's group field and a group row's name hold the same 127 bytes.
  static_assert(sizeof(DbDevInfo::groupName) == sizeof(DevGroupInfo::name), "group name fields agree");
  if (oldName[0] == '\0' || newName[0] == '\0' || std::strcmp(oldName, newName) == 0) return CMS_DB_ERR_PARAM;

  return inWriteTxn([&](DbState& s) -> int {
    {
      Stmt taken(s, "SELECT 1 FROM device_groups WHERE owner=?1 AND name=?2");
      if (!taken.ok()) return sqliteError(taken.prepareError());
      taken.bindKey(1, owner);
      taken.bindKey(2, newName);
      int step = taken.step();
      if (step == SQLITE_ROW) return CMS_DB_ERR_DUPLICATE;
      if (step != SQLITE_DONE) return sqliteError(step);
    }
    // The new row carries the old row's flags (none when it was never stored).
    DevGroupInfo row;
    std::memset(&row, 0, sizeof row);
    {
      Stmt old(s, "SELECT row FROM device_groups WHERE owner=?1 AND name=?2");
      if (!old.ok()) return sqliteError(old.prepareError());
      old.bindKey(1, owner);
      old.bindKey(2, oldName);
      int step = old.step();
      if (step == SQLITE_ROW) {
        if (old.colBytes(0) != sizeof row) return sqliteError(SQLITE_CORRUPT);
        std::memcpy(&row, old.colBlob(0), sizeof row);
      } else if (step != SQLITE_DONE) {
        return sqliteError(step);
      }
    }
    std::memset(row.name, 0, sizeof row.name);
    std::memcpy(row.name, newName, std::strlen(newName));
    int r = execStmt(s, "INSERT INTO device_groups(owner, name, row) VALUES(?1, ?2, ?3)", [&](Stmt& ins) {
      ins.bindKey(1, owner);
      ins.bindKey(2, newName);
      ins.bindBlob(3, &row, sizeof row);
    });
    if (r != CMS_DB_OK) return r;

    // Only the group field of each device row changes; every other column
    // (the recently played state, the sealed password) stays as stored.
    struct Moved {
      sqlite3_int64 id;
      DbDevInfo img;
    };
    std::vector<Moved> moved;
    {
      Stmt q(s, "SELECT id, row FROM devices WHERE owner=?1 ORDER BY id");
      if (!q.ok()) return sqliteError(q.prepareError());
      q.bindKey(1, owner);
      int step;
      while ((step = q.step()) == SQLITE_ROW) {
        if (q.colBytes(1) != sizeof(DbDevInfo)) return sqliteError(SQLITE_CORRUPT);
        Moved m;
        m.id = q.colInt(0);
        std::memcpy(&m.img, q.colBlob(1), sizeof m.img);
        if (strncmp(m.img.groupName, oldName, sizeof m.img.groupName) != 0) continue;
        std::memset(m.img.groupName, 0, sizeof m.img.groupName);
        std::memcpy(m.img.groupName, newName, std::strlen(newName));
        moved.push_back(m);
      }
      if (step != SQLITE_DONE) return sqliteError(step);
    }
    for (const Moved& m : moved) {
      r = execStmt(s, "UPDATE devices SET row=?1 WHERE id=?2", [&](Stmt& up) {
        up.bindBlob(1, &m.img, sizeof m.img);
        up.bindInt(2, m.id);
      });
      if (r != CMS_DB_OK) return r;
    }
    if (keepOldGroup) {
      // The old group stays as an empty group without flags.
      DevGroupInfo empty;
      std::memset(&empty, 0, sizeof empty);
      std::memcpy(empty.name, oldName, std::strlen(oldName));
      return execStmt(s,
                      "INSERT INTO device_groups(owner, name, row) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(owner, name) DO UPDATE SET row=excluded.row",
                      [&](Stmt& up) {
                        up.bindKey(1, owner);
                        up.bindKey(2, oldName);
                        up.bindBlob(3, &empty, sizeof empty);
                      });
    }
    return execStmt(s, "DELETE FROM device_groups WHERE owner=?1 AND name=?2", [&](Stmt& del) {
      del.bindKey(1, owner);
      del.bindKey(2, oldName);
    });
  });
}
