// A database file that refuses the client's writes, the way another program
// opening the same file can make it: its own connection either puts triggers
// on the strategy table that abort every insert, update and delete (as a full
// disk or a read-only copy refuses them; reads go on and answer at once), or
// holds the file's write lock in an open transaction (a write then waits out
// the layer's busy time and fails). Either is taken away when the object goes.
#pragma once

#include <sqlite3.h>

#include <string>
#include <utility>

namespace rst {

class RefusedSchemeTable {
 public:
  explicit RefusedSchemeTable(std::string dbPath) : m_path(std::move(dbPath)) {
    m_ok = exec(m_path,
                "CREATE TRIGGER refuse_insert BEFORE INSERT ON record_schemes BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                "CREATE TRIGGER refuse_update BEFORE UPDATE ON record_schemes BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                "CREATE TRIGGER refuse_delete BEFORE DELETE ON record_schemes BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }
  ~RefusedSchemeTable() {
    exec(m_path,
         "DROP TRIGGER IF EXISTS refuse_insert; DROP TRIGGER IF EXISTS refuse_update;"
         "DROP TRIGGER IF EXISTS refuse_delete;");
  }
  RefusedSchemeTable(const RefusedSchemeTable &) = delete;
  RefusedSchemeTable &operator=(const RefusedSchemeTable &) = delete;
  bool ok() const { return m_ok; }

 private:
  static bool exec(const std::string &path, const char *sql) {
    sqlite3 *db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      done = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return done;
  }
  std::string m_path;
  bool m_ok = false;
};

class LockedDatabase {
 public:
  explicit LockedDatabase(const std::string &dbPath) {
    if (sqlite3_open_v2(dbPath.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
      m_ok = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LockedDatabase() {
    if (m_ok) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
  }
  LockedDatabase(const LockedDatabase &) = delete;
  LockedDatabase &operator=(const LockedDatabase &) = delete;
  bool ok() const { return m_ok; }

 private:
  sqlite3 *m_db = nullptr;
  bool m_ok = false;
};

}  // namespace rst
