// The play-state columns of device rows, written without the rest of the row.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"
#include "row_io.h"

#include <cstddef>
#include <cstring>

using namespace ostradb;

// The rows go in and out: each one's status is filled in here. All texts are checked before the
// first write, so a row that is too long leaves every device unchanged.
extern "C" int cms_db_setDevicePlayStatus(const char* owner, DbPlayStatus* rows, int count) {
  if (count < 0 || (count > 0 && rows == nullptr)) return CMS_DB_ERR_PARAM;
  int rc = checkOwner(owner);
  if (rc != CMS_DB_OK) return rc;
  for (int i = 0; i < count; ++i) {
    if (!terminated(rows[i].key) || !terminated(rows[i].devId) || !terminated(rows[i].playStatusText)) {
      return CMS_DB_ERR_TOO_LONG;
    }
  }
  if (count == 0) return CMS_DB_OK;

  // A device that is not stored does not stop the others. With three rows and the second unknown,
  // the statuses are OK, NOT_FOUND, OK and the call still returns OK, so the caller has to look at
  // each status. Any other error ends the call at that row.
  return inWriteTxn([&](DbState& s) -> int {
    for (int i = 0; i < count; ++i) {
      DbPlayStatus& e = rows[i];
      sqlite3_int64 id = 0;
      DbDevInfo img;
      {
        Stmt find(s, "SELECT id, row FROM devices WHERE owner=?1 AND dkey=?2 AND dev_id=?3");
        if (!find.ok()) return sqliteError(find.prepareError());
        find.bindKey(1, owner);
        find.bindKey(2, e.key);
        find.bindKey(3, e.devId);
        int step = find.step();
        if (step == SQLITE_DONE) {
          e.status = CMS_DB_ERR_NOT_FOUND;
          continue;
        }
        if (step != SQLITE_ROW) return sqliteError(step);
        // The size is compared before the copy, which would otherwise read past a shorter blob.
        if (find.colBytes(1) != sizeof img) return CMS_DB_ERR_FORMAT;
        id = find.colInt(0);
        // Copied while the statement is still on its row: SQLite's blob pointer ends with the
        // reset at the close of this block.
        std::memcpy(&img, find.colBlob(1), sizeof img);
      }
      img.playStatus = e.playStatus;
      // Cleared to its full length first, so that a shorter text leaves no tail of the longer one
      // in the stored bytes.
      std::memset(img.playStatusText, 0, sizeof img.playStatusText);
      std::memcpy(img.playStatusText, e.playStatusText, strnlen(e.playStatusText, sizeof e.playStatusText));
      int r = execStmt(s, "UPDATE devices SET row=?1 WHERE id=?2", [&](Stmt& up) {
        up.bindBlob(1, &img, sizeof img);
        up.bindInt(2, id);
      });
      if (r != CMS_DB_OK) return r;
      e.status = CMS_DB_OK;
    }
    return CMS_DB_OK;
  });
}
