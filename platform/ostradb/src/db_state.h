#pragma once
// The process's one database connection and the small helpers every cms_db_
// function uses: the call lock, cached prepared statements, transactions.
#include "secrets.h"

#include <sqlite3.h>
#include <sys/types.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ostradb {

struct DbState {
  std::mutex mu;  // serialises every call
  sqlite3* conn = nullptr;
  pid_t pid = 0;  // the process that opened conn; a forked child must reopen
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;  // the descriptor that proved the file at open, closed after conn
  SecretKey key{};
  std::unordered_map<const char*, sqlite3_stmt*> stmts;  // keyed by the SQL literal
};

DbState& state();

// Maps an SQLite result to a CMS_DB_ code.
int sqliteError(int rc);

// Prints one diagnostic line to stderr (never a secret).
void warn(const char* what);

// A prepared statement from the connection's cache, reset and unbound when
// the wrapper goes away. Text keys are bound as blobs, so they compare byte
// for byte whatever their encoding.
class Stmt {
 public:
  Stmt(DbState& s, const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  bool ok() const { return st_ != nullptr; }
  int prepareError() const { return prepareRc_; }

  void bindKey(int i, const char* text) { bindBlob(i, text, std::strlen(text)); }
  void bindBlob(int i, const void* p, size_t n);
  void bindBlob(int i, const std::vector<unsigned char>& v) { bindBlob(i, v.data(), v.size()); }
  void bindNull(int i) { sqlite3_bind_null(st_, i); }
  void bindInt(int i, sqlite3_int64 v) { sqlite3_bind_int64(st_, i, v); }
  void bindText(int i, const std::string& s) {
    sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(st_); }

  sqlite3_int64 colInt(int i) { return sqlite3_column_int64(st_, i); }
  bool colIsNull(int i) { return sqlite3_column_type(st_, i) == SQLITE_NULL; }
  const unsigned char* colBlob(int i) { return static_cast<const unsigned char*>(sqlite3_column_blob(st_, i)); }
  size_t colBytes(int i) { return static_cast<size_t>(sqlite3_column_bytes(st_, i)); }
  std::string colText(int i) {
    const unsigned char* t = sqlite3_column_text(st_, i);
    return t ? std::string(reinterpret_cast<const char*>(t), colBytes(i)) : std::string();
  }

 private:
  sqlite3_stmt* st_ = nullptr;
  int prepareRc_ = SQLITE_OK;
};

// Holds the call lock, taken once the saves queued before are done;
// error() is CMS_DB_ERR_NOT_OPEN when this process has no open database.
class Session {
 public:
  Session();
  int error() const { return error_; }
  DbState& db() { return s_; }

 private:
  struct WriteOrder {
    WriteOrder();
  };
  DbState& s_;
  WriteOrder order_;  // before the lock: the writer takes it too
  std::lock_guard<std::mutex> lock_;
  int error_;
};

// One transaction; rolled back unless commit() succeeded.
class Txn {
 public:
  Txn(DbState& s, bool write);
  ~Txn();
  Txn(const Txn&) = delete;
  Txn& operator=(const Txn&) = delete;
  int error() const { return error_; }
  int commit();

 private:
  DbState& s_;
  bool write_;
  bool open_ = false;
  int error_ = 0;
};

// Runs one SQL text without results (schema, pragmas); a CMS_DB_ code.
int execSql(sqlite3* conn, const char* sql);

// The file a database path names: the path itself, or when no such file
// exists, the one file in its folder whose name differs only in letter case.
std::string resolveDbPath(const std::string& path);

// Opens dbPath as the process's database (see cms_db_init). Called with the
// lock held.
int openDatabase(DbState& s, const std::string& dbPath, bool create);
void closeDatabase(DbState& s);

}  // namespace ostradb
