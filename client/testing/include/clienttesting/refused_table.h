// A database file that refuses the client's writes, the way another program
// opening the same file can make it: its own connection either puts triggers
// on one table that abort every insert, update and delete there (as a full
// disk or a read-only copy refuses them; reads go on and answer at once), or
// holds the file's write lock in an open transaction (a write then waits out
// the layer's busy time and fails), or takes one table out of the client's
// sight (a damaged file: every read and write of it fails at once). Each is
// taken away when the object goes.
#pragma once

#include <sqlite3.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace clienttesting {

// Runs sql on its own connection to the database file at path.
inline bool execOnDatabase(const std::string &path, const std::string &sql) {
  sqlite3 *db = nullptr;
  bool done = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(db);
  return done;
}

// The writes named in ops (all three by default: "insert", "update",
// "delete") of one table are refused; the others go on.
class RefusedTable {
 public:
  RefusedTable(std::string dbPath, std::string table,
               std::initializer_list<const char *> ops = {"insert", "update", "delete"})
      : m_path(std::move(dbPath)), m_table(std::move(table)), m_ops(ops.begin(), ops.end()) {
    std::string sql;
    for (const std::string &op : m_ops)
      sql += "CREATE TRIGGER refuse_" + op + "_" + m_table + " BEFORE " + op + " ON " + m_table +
             " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    m_ok = execOnDatabase(m_path, sql);
  }
  ~RefusedTable() {
    std::string sql;
    for (const std::string &op : m_ops) sql += "DROP TRIGGER IF EXISTS refuse_" + op + "_" + m_table + ";";
    execOnDatabase(m_path, sql);
  }
  RefusedTable(const RefusedTable &) = delete;
  RefusedTable &operator=(const RefusedTable &) = delete;
  bool ok() const { return m_ok; }

 private:
  std::string m_path;
  std::string m_table;
  std::vector<std::string> m_ops;
  bool m_ok = false;
};

class UnreadableTable {
 public:
  UnreadableTable(std::string dbPath, std::string table) : m_path(std::move(dbPath)), m_table(std::move(table)) {
    m_ok = exec("ALTER TABLE " + m_table + " RENAME TO " + hidden());
  }
  ~UnreadableTable() {
    if (m_ok) exec("ALTER TABLE " + hidden() + " RENAME TO " + m_table);
  }
  UnreadableTable(const UnreadableTable &) = delete;
  UnreadableTable &operator=(const UnreadableTable &) = delete;
  bool ok() const { return m_ok; }

 private:
  std::string hidden() const { return m_table + "_out_of_sight"; }
  bool exec(const std::string &sql) const { return execOnDatabase(m_path, sql); }
  std::string m_path;
  std::string m_table;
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

}  // namespace clienttesting
