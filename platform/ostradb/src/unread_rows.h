// The rows left out on a load because they failed their check: kept by table,
// owner and name while the database is open, so that the user can be told
// once which could not be read, and so that no save writes over one until
// the user has deleted or replaced it (cms_db_getUnreadRows).
#pragma once
#include <string>

namespace ostradb {

// Keeps one left-out row (its name made readable: printable bytes of the
// field up to its terminator or width, at most the record's name field).
void noteUnreadRow(const char* table, const char* owner, const char* field, size_t width);
bool isUnreadRow(const char* table, const char* owner, const char* name);
// The user deleted or replaced it.
void forgetUnreadRow(const char* table, const char* owner, const char* name);
// A database opened or closed: what was noted belongs to the one before.
void clearUnreadRows();

}  // namespace ostradb
