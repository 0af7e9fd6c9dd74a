// Opening and closing the process's database.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "queued_writes.h"
#include "unread_rows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

using namespace ostradb;

extern "C" int cms_db_init(const char* dbPath, int mode) {
  if (dbPath == nullptr || dbPath[0] == '\0') return CMS_DB_ERR_PARAM;
  if (mode != CMS_DB_MODE_ATTACH && mode != CMS_DB_MODE_CREATE) return CMS_DB_ERR_PARAM;
  // The saves queued for the file open now are written to it first.
  awaitQueuedWrites();
  // The mutex is taken only after the wait: a queued save that needs it could not finish while
  // this call held it.
  DbState& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  std::string path = resolveDbPath(dbPath);

  // After a fork the child still sees the parent's connection, but its pid differs, so it counts
  // as not open here and the child opens its own.
  bool openHere = s.conn != nullptr && s.pid == ::getpid();
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  // Compared by device and inode, not by path, so another spelling of the path or a hard link is
  // still the same file.
  if (openHere && exists && st.st_dev == s.dev && st.st_ino == s.ino) return CMS_DB_OK;  // already open
  if (mode == CMS_DB_MODE_ATTACH) {
    if (openHere) return CMS_DB_ERR_OTHER_OPEN;
    // errno is still that of the stat above; a call put in between could change it.
    if (!exists) return errno == ENOENT ? CMS_DB_ERR_NOT_FOUND : CMS_DB_ERR_IO;
  }
  const int rc = openDatabase(s, path, mode == CMS_DB_MODE_CREATE);
  // Cleared only on success: when opening fails, the previous database stays open and its unread
  // rows still count.
  if (rc == CMS_DB_OK) clearUnreadRows();
  return rc;
}

extern "C" int cms_db_isOpen(const char* dbPath) {
  if (dbPath == nullptr || dbPath[0] == '\0') return CMS_DB_ERR_NOT_OPEN;
  DbState& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.conn == nullptr || s.pid != ::getpid()) return CMS_DB_ERR_NOT_OPEN;
  struct stat st {};
  const std::string path = resolveDbPath(dbPath);
  // A file deleted or replaced on disk since it was opened answers as not open, though the
  // connection still exists.
  if (::stat(path.c_str(), &st) != 0 || st.st_dev != s.dev || st.st_ino != s.ino) return CMS_DB_ERR_NOT_OPEN;
  return CMS_DB_OK;
}

extern "C" int cms_db_uninit(void) {
  awaitQueuedWrites();  // finished, never cut short
  DbState& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  closeDatabase(s);
  clearUnreadRows();
  return CMS_DB_OK;
}
