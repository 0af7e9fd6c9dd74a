#include "db_state.h"

#include "ostradb/cms_db.h"
#include "queued_writes.h"
#include "sealed_fields.h"
#include "test_hooks.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ostradb {

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kApplicationId = 0x4F534442;  // "OSDB"

testing::BeforeCommitHook g_beforeCommit = nullptr;
bool g_pagesOnly = false;

const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta(
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS devices(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner BLOB NOT NULL,
  dkey BLOB NOT NULL,
  dev_id BLOB NOT NULL,
  row BLOB NOT NULL,
  secret BLOB);
CREATE INDEX IF NOT EXISTS devices_by_owner ON devices(owner, id);
CREATE UNIQUE INDEX IF NOT EXISTS devices_by_key ON devices(owner, dkey, dev_id);
CREATE TABLE IF NOT EXISTS device_groups(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner BLOB NOT NULL,
  name BLOB NOT NULL,
  row BLOB NOT NULL,
  UNIQUE(owner, name));
CREATE INDEX IF NOT EXISTS device_groups_by_owner ON device_groups(owner, id);
CREATE TABLE IF NOT EXISTS channel_names(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner BLOB NOT NULL,
  dev_id BLOB NOT NULL,
  channel INTEGER NOT NULL,
  row BLOB NOT NULL,
  UNIQUE(owner, dev_id, channel));
CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name BLOB NOT NULL UNIQUE,
  row BLOB NOT NULL,
  secret BLOB,
  pwhash TEXT);
CREATE TABLE IF NOT EXISTS record_schemes(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner BLOB NOT NULL,
  name BLOB NOT NULL,
  row BLOB NOT NULL,
  UNIQUE(owner, name));
CREATE INDEX IF NOT EXISTS record_schemes_by_owner ON record_schemes(owner, id);
CREATE TABLE IF NOT EXISTS system_config(
  owner BLOB PRIMARY KEY,
  row BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS json_data(
  jkey BLOB PRIMARY KEY,
  value BLOB,
  secret BLOB);
CREATE TABLE IF NOT EXISTS siot(
  name TEXT PRIMARY KEY,
  value BLOB,
  secret BLOB);
)SQL";

const char* const kOurTables[] = {"meta",  "devices",        "device_groups", "channel_names", "users",
                                  "record_schemes", "system_config", "json_data", "siot", "sqlite_sequence"};

int queryInt(sqlite3* conn, const char* sql, int& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(conn, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return sqliteError(rc);
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) out = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return rc == SQLITE_ROW ? CMS_DB_OK : sqliteError(rc);
}

// True when the file holds tables that are not this layer's: then it is some
// other program's database and is left alone.
int hasForeignTables(sqlite3* conn, bool& foreign) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(conn, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr);
  if (rc != SQLITE_OK) return sqliteError(rc);
  foreign = false;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    bool ours = false;
    for (const char* t : kOurTables) ours = ours || (name && std::strcmp(name, t) == 0);
    if (!ours) foreign = true;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? CMS_DB_OK : sqliteError(rc);
}

// Why opening a file failed, told apart for the user: locked by another
// program, not writable, damaged. rc is the CMS_DB_ code of the failing step,
// raw SQLite's (extended) result of it.
int openError(int rc, int raw) {
  switch (raw & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return CMS_DB_ERR_BUSY;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return CMS_DB_ERR_READ_ONLY;
    case SQLITE_NOTADB:
      return CMS_DB_ERR_NOT_DATABASE;
    case SQLITE_CORRUPT:
      return CMS_DB_ERR_FORMAT;
    default:
      return rc;
  }
}

// Every page of the file is read and its structure checked, and every index
// is checked against its table, before anything is written into it: a
// damaged page of any table (not only of the one the start reads first) is
// found at open, and so is an index that disagrees with its table (a page of
// it replaced by a valid but empty one, which the page check alone takes
// for sound: a lookup through it then misses rows that are there, and a
// unique index lets the same row be stored twice). The file is left as it
// is: an index is not rebuilt from its table, since a table that lost rows
// disagrees with its indexes the same way, and a rebuild would make that
// loss look sound. The check reads the whole file once and looks every row
// up in each of its table's indexes: on a warm cache about 26 ms for 15 MB
// and 0.5 s for 246 MB, 1.6 and 1.9 times the page check alone
// (bench/ostradb).
int checkFile(sqlite3* conn) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(conn, testing::openCheckSql(), -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    rc = openError(sqliteError(rc), sqlite3_extended_errcode(conn));
    sqlite3_finalize(st);
    return rc;
  }
  const int step = sqlite3_step(st);
  std::string finding;
  if (step == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    finding = text ? text : "";
  }
  sqlite3_finalize(st);
  if (step != SQLITE_ROW) return openError(sqliteError(step), sqlite3_extended_errcode(conn));
  if (finding == "ok") return CMS_DB_OK;
  // SQLite's own words (page numbers, row numbers, b-tree and index names),
  // never row contents.
  warn(("the database file is damaged: " + finding.substr(0, 200)).c_str());
  return CMS_DB_ERR_FORMAT;
}

// Read only: CMS_DB_ERR_NOT_DATABASE for a database of another program (its
// application id, or tables not this layer's in a file without a version),
// CMS_DB_ERR_NEWER for one a newer version wrote.
int checkOwner(sqlite3* conn) {
  int version = 0, appId = 0;
  bool foreign = false;
  int rc = queryInt(conn, "PRAGMA user_version", version);
  if (rc == CMS_DB_OK) rc = queryInt(conn, "PRAGMA application_id", appId);
  if (rc != CMS_DB_OK) return openError(rc, sqlite3_extended_errcode(conn));
  if (appId != 0 && appId != kApplicationId) return CMS_DB_ERR_NOT_DATABASE;
  if (version > kSchemaVersion) return CMS_DB_ERR_NEWER;
  if (version == 0) {
    rc = hasForeignTables(conn, foreign);
    if (rc != CMS_DB_OK) return openError(rc, sqlite3_extended_errcode(conn));
    if (foreign) return CMS_DB_ERR_NOT_DATABASE;
  }
  return CMS_DB_OK;
}

int prepareSchema(sqlite3* conn) {
  int rc = execSql(conn, "BEGIN IMMEDIATE");
  if (rc != CMS_DB_OK) return openError(rc, sqlite3_extended_errcode(conn));
  int version = 0, appId = 0;
  bool foreign = false;
  rc = queryInt(conn, "PRAGMA user_version", version);
  if (rc == CMS_DB_OK) rc = queryInt(conn, "PRAGMA application_id", appId);
  if (rc == CMS_DB_OK && appId != 0 && appId != kApplicationId) rc = CMS_DB_ERR_NOT_DATABASE;
  if (rc == CMS_DB_OK && version > kSchemaVersion) rc = CMS_DB_ERR_NEWER;
  if (rc == CMS_DB_OK && version == 0) {
    rc = hasForeignTables(conn, foreign);
    if (rc == CMS_DB_OK && foreign) rc = CMS_DB_ERR_NOT_DATABASE;
  }
  if (rc == CMS_DB_OK) rc = execSql(conn, kSchema);
  if (rc == CMS_DB_OK && version == 0) {
    char sql[96];
    std::snprintf(sql, sizeof sql, "PRAGMA user_version=%d; PRAGMA application_id=%d", kSchemaVersion,
                  kApplicationId);
    rc = execSql(conn, sql);
  }
  if (rc == CMS_DB_OK) rc = execSql(conn, "COMMIT");
  if (rc != CMS_DB_OK) {
    if (rc != CMS_DB_ERR_NEWER && rc != CMS_DB_ERR_NOT_DATABASE) rc = openError(rc, sqlite3_extended_errcode(conn));
    execSql(conn, "ROLLBACK");
  }
  return rc;
}

// The key file must be the one the stored secrets were sealed with; a
// replaced or lost key file leaves them unreadable, which is worth a line.
int checkKeyFingerprint(sqlite3* conn, const SecretKey& key) {
  std::string fp = keyFingerprint(key);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(conn, "SELECT value FROM meta WHERE name='key_check'", -1, &st, nullptr);
  if (rc != SQLITE_OK) return sqliteError(rc);
  rc = sqlite3_step(st);
  bool same = false, present = false;
  if (rc == SQLITE_ROW) {
    present = true;
    const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    same = v && fp == v;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sqliteError(rc);
  if (same) return CMS_DB_OK;
  if (present) warn("the key file does not belong to this database; secrets stored before cannot be read");
  rc = sqlite3_prepare_v2(conn, "INSERT INTO meta(name, value) VALUES('key_check', ?1) "
                                "ON CONFLICT(name) DO UPDATE SET value=excluded.value", -1, &st, nullptr);
  if (rc != SQLITE_OK) return sqliteError(rc);
  sqlite3_bind_text(st, 1, fp.c_str(), -1, SQLITE_TRANSIENT);
  rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? CMS_DB_OK : sqliteError(rc);
}

std::string dirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file at the database's name, opened by this process to be its
// database: made new (O_EXCL, so born 0600 and never through a link), or the
// file there when it is a plain file of one name, reached without following
// a link (O_NOFOLLOW) and without waiting (O_NONBLOCK). Nothing is changed in
// what is there. *fd, *st and *made on success; else the CMS_DB_ code that
// says what is at the name.
int openOwnFile(const std::string& path, bool create, int* fd, struct stat* st, bool* made) {
  *made = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (create) {
      *fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK, 0600);
      if (*fd >= 0) {
        *made = true;
        break;
      }
      if (errno != EEXIST) break;
    }
    *fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (*fd >= 0 || errno != ENOENT || !create) break;  // gone meanwhile: made anew
  }
  if (*fd < 0) {
    const int error = errno;
    struct stat there {};
    if (error == ELOOP || (::lstat(path.c_str(), &there) == 0 && S_ISLNK(there.st_mode))) return CMS_DB_ERR_LINK;
    if (error == ENOENT && !create) return CMS_DB_ERR_NOT_FOUND;
    if (error == EISDIR || error == ENXIO) return CMS_DB_ERR_NOT_DATABASE;
    if (error == EACCES || error == EROFS || error == EPERM) return CMS_DB_ERR_READ_ONLY;
    return CMS_DB_ERR_IO;
  }
  int rc = CMS_DB_OK;
  if (::fstat(*fd, st) != 0)
    rc = CMS_DB_ERR_IO;
  else if (!S_ISREG(st->st_mode))
    rc = CMS_DB_ERR_NOT_DATABASE;
  else if (st->st_nlink != 1)
    rc = CMS_DB_ERR_LINKED;
  else if ((st->st_mode & 002) != 0 && st->st_uid != ::geteuid())
    rc = CMS_DB_ERR_IO;  // a file anyone may write, not ours to narrow
  if (rc != CMS_DB_OK) {
    ::close(*fd);
    *fd = -1;
  }
  return rc;
}

// The WAL and shared-memory files SQLite keeps beside the database: taken
// only as plain files of one name (or not there yet); a link at either name
// would have the database's pages written through it.
int checkSideFiles(const std::string& path) {
  for (const char* side : {"-wal", "-shm"}) {
    struct stat st {};
    if (::lstat((path + side).c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      return CMS_DB_ERR_IO;
    }
    if (S_ISLNK(st.st_mode)) return CMS_DB_ERR_LINK;
    if (!S_ISREG(st.st_mode)) return CMS_DB_ERR_NOT_DATABASE;
    if (st.st_nlink != 1) return CMS_DB_ERR_LINKED;
  }
  return CMS_DB_OK;
}

// True when the open file's header names it a database of this layer
// (SQLite's magic and this layer's application id): such a file may be
// narrowed before SQLite opens it, so that a WAL it makes takes the narrow
// mode. Any other file is narrowed only once it opened as this layer's.
bool headerIsOurs(int fd) {
  unsigned char head[100];
  if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
  if (std::memcmp(head, "SQLite format 3", 16) != 0) return false;
  const uint32_t id = (uint32_t(head[68]) << 24) | (uint32_t(head[69]) << 16) | (uint32_t(head[70]) << 8) | head[71];
  return id == static_cast<uint32_t>(kApplicationId);
}

void registerForkHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    pthread_atfork([] { state().mu.lock(); }, [] { state().mu.unlock(); }, [] { state().mu.unlock(); });
    // Closing at exit checkpoints the WAL into the main file; a call still
    // running and the saves queued finish first, later calls get
    // CMS_DB_ERR_NOT_OPEN.
    std::atexit([] {
      awaitQueuedWrites();
      std::lock_guard<std::mutex> lock(state().mu);
      closeDatabase(state());
    });
  });
}

}  // namespace


namespace testing {
void setBeforeCommitHook(BeforeCommitHook hook) { g_beforeCommit = hook; }
void checkPagesOnlyAtOpen(bool pagesOnly) { g_pagesOnly = pagesOnly; }
const char* openCheckSql() { return g_pagesOnly ? "PRAGMA quick_check(1)" : "PRAGMA integrity_check(1)"; }
}  // namespace testing

DbState& state() {
  static DbState* s = new DbState();  // never destroyed: calls may come during exit
  return *s;
}

int sqliteError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return CMS_DB_OK;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
      return CMS_DB_ERR_FORMAT;
    case SQLITE_CONSTRAINT:
      return CMS_DB_ERR_DUPLICATE;
    case SQLITE_TOOBIG:
      return CMS_DB_ERR_TOO_LONG;
    case SQLITE_MISUSE:
    case SQLITE_RANGE:
      return CMS_DB_ERR_PARAM;
    default:
      return CMS_DB_ERR_IO;
  }
}

void warn(const char* what) { std::fprintf(stderr, "ostradb: %s\n", what); }

int execSql(sqlite3* conn, const char* sql) {
  return sqliteError(sqlite3_exec(conn, sql, nullptr, nullptr, nullptr));
}

Stmt::Stmt(DbState& s, const char* sql) {
  auto it = s.stmts.find(sql);
  if (it != s.stmts.end()) {
    st_ = it->second;
    return;
  }
  prepareRc_ = sqlite3_prepare_v3(s.conn, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
  if (prepareRc_ != SQLITE_OK) {
    sqlite3_finalize(st_);
    st_ = nullptr;
    return;
  }
  s.stmts.emplace(sql, st_);
}

Stmt::~Stmt() {
  if (st_) {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
}

void Stmt::bindBlob(int i, const void* p, size_t n) {
  static const char empty = 0;
  sqlite3_bind_blob(st_, i, p ? p : &empty, static_cast<int>(n), SQLITE_TRANSIENT);
}

Session::WriteOrder::WriteOrder() { awaitQueuedWrites(); }

Session::Session() : s_(state()), lock_(s_.mu), error_(CMS_DB_OK) {
  if (s_.conn == nullptr || s_.pid != ::getpid()) error_ = CMS_DB_ERR_NOT_OPEN;
}

Txn::Txn(DbState& s, bool write) : s_(s), write_(write) {
  Stmt begin(s_, write ? "BEGIN IMMEDIATE" : "BEGIN");
  if (!begin.ok()) {
    error_ = sqliteError(begin.prepareError());
    return;
  }
  int rc = begin.step();
  if (rc != SQLITE_DONE) {
    error_ = sqliteError(rc);
    return;
  }
  open_ = true;
}

Txn::~Txn() {
  if (!open_) return;
  Stmt rollback(s_, "ROLLBACK");
  if (rollback.ok()) rollback.step();
}

int Txn::commit() {
  if (!open_) return error_ ? error_ : CMS_DB_ERR_IO;
  if (write_ && g_beforeCommit) g_beforeCommit();
  Stmt commitStmt(s_, "COMMIT");
  if (!commitStmt.ok()) return sqliteError(commitStmt.prepareError());
  int rc = commitStmt.step();
  if (rc != SQLITE_DONE) return sqliteError(rc);  // the destructor rolls back
  open_ = false;
  return CMS_DB_OK;
}

// When the named file does not exist but exactly one file in its folder has
// the same name apart from letter case, that file is meant (the client and
// its playback module spell the database name differently).
std::string resolveDbPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) return path;
  std::string dir = dirOf(path);
  size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return path;
  std::string match;
  int matches = 0;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, base.c_str()) == 0) {
      match = e->d_name;
      ++matches;
    }
  }
  ::closedir(d);
  if (matches != 1) return path;
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + match;
}

void closeDatabase(DbState& s) {
  if (s.conn && s.pid == ::getpid()) {
    for (auto& kv : s.stmts) sqlite3_finalize(kv.second);
    sqlite3_close_v2(s.conn);
  }
  // The descriptor that proved the file goes only after SQLite let go of it:
  // a close of any descriptor of the file drops the process's locks on it.
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  // A connection inherited over fork() belongs to the parent: it is dropped
  // without closing, since closing could disturb the parent's locks and WAL.
  s.stmts.clear();
  s.conn = nullptr;
  s.pid = 0;
  s.path.clear();
  s.dev = 0;
  s.ino = 0;
  sodium_memzero(s.key.data(), s.key.size());
}

int openDatabase(DbState& s, const std::string& dbPath, bool create) {
  registerForkHandlers();
  if (!initSodium()) return CMS_DB_ERR_CRYPTO;

  // The file is made or opened by this process first (never through a
  // link, only a plain file of one name): a new one is born 0600, and the WAL
  // and shared-memory files take the database file's mode.
  int fd = -1;
  struct stat st {};
  bool made = false;
  int rc = checkSideFiles(dbPath);
  if (rc == CMS_DB_OK) rc = openOwnFile(dbPath, create, &fd, &st, &made);
  if (rc != CMS_DB_OK) {
    if (fd >= 0) ::close(fd);
    return rc;
  }
  // A file others may read or write is narrowed only once it is known to be
  // this layer's database (its header says so, or it opened as one below);
  // only access is taken away: a file its user made read-only stays so.
  bool narrow = !made && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid();
  if (narrow && headerIsOurs(fd)) {
    if (::fchmod(fd, st.st_mode & 0700) != 0) {
      ::close(fd);
      return CMS_DB_ERR_IO;
    }
    narrow = false;
  }

  DbState fresh;
  fresh.fd = fd;
  sqlite3* conn = nullptr;
  int src = sqlite3_open_v2(dbPath.c_str(), &conn,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW,
                            nullptr);
  if (src != SQLITE_OK) {
    sqlite3_close_v2(conn);
    closeDatabase(fresh);
    struct stat there {};
    if (::lstat(dbPath.c_str(), &there) == 0 && S_ISLNK(there.st_mode)) return CMS_DB_ERR_LINK;
    return openError(sqliteError(src), src);
  }
  sqlite3_busy_timeout(conn, 5000);
  sqlite3_extended_result_codes(conn, 1);

  fresh.conn = conn;
  fresh.pid = ::getpid();
  fresh.path = dbPath;
  fresh.dev = st.st_dev;
  fresh.ino = st.st_ino;

  // What SQLite opened is the file proved above (nothing put in its place
  // meanwhile), and its side files are still plain files of one name.
  struct stat there {};
  if (::lstat(dbPath.c_str(), &there) != 0 || !S_ISREG(there.st_mode) || there.st_dev != st.st_dev ||
      there.st_ino != st.st_ino) {
    closeDatabase(fresh);
    return S_ISLNK(there.st_mode) ? CMS_DB_ERR_LINK : CMS_DB_ERR_BUSY;
  }
  rc = checkSideFiles(dbPath);
  if (rc != CMS_DB_OK) {
    closeDatabase(fresh);
    return rc;
  }

  // The file first: even the journal mode is not switched in a damaged file.
  rc = checkFile(conn);
  if (rc != CMS_DB_OK) {
    closeDatabase(fresh);
    return rc;
  }

  // A file of another program, or of a newer version, is left as it is:
  // told before the journal mode (which is written into the file's header)
  // is switched.
  rc = checkOwner(conn);
  if (rc != CMS_DB_OK) {
    closeDatabase(fresh);
    return rc;
  }

  // WAL keeps readers and the one writer apart and a crash mid-write away
  // from the stored rows; FULL syncs every commit to disk before it returns.
  sqlite3_stmt* jm = nullptr;
  const int prepared = sqlite3_prepare_v2(conn, "PRAGMA journal_mode=WAL", -1, &jm, nullptr);
  rc = prepared == SQLITE_OK ? CMS_DB_OK : openError(sqliteError(prepared), sqlite3_extended_errcode(conn));
  if (rc == CMS_DB_OK) {
    int step = sqlite3_step(jm);
    if (step != SQLITE_ROW) {
      rc = openError(sqliteError(step), sqlite3_extended_errcode(conn));
    } else {
      const char* mode = reinterpret_cast<const char*>(sqlite3_column_text(jm, 0));
      if (!mode || ::strcasecmp(mode, "wal") != 0) rc = CMS_DB_ERR_IO;
    }
  }
  sqlite3_finalize(jm);
  if (rc == CMS_DB_OK) rc = execSql(conn, "PRAGMA synchronous=FULL; PRAGMA secure_delete=ON");
  if (rc == CMS_DB_OK) rc = prepareSchema(conn);
  // It opened as this layer's database: now it is narrowed.
  if (rc == CMS_DB_OK && narrow && ::fchmod(fresh.fd, st.st_mode & 0700) != 0) rc = CMS_DB_ERR_IO;
  if (rc == CMS_DB_OK) rc = loadOrCreateKey(keyFilePath(dbPath), fresh.key);
  if (rc == CMS_DB_OK) rc = checkKeyFingerprint(conn, fresh.key);
  bool migrated = false;
  if (rc == CMS_DB_OK && migratePlainSecrets(fresh, migrated) != CMS_DB_OK) {
    // The clear values stay readable as they are; the next open tries again.
    warn("values stored in clear could not be sealed yet");
    migrated = false;
  }
  if (rc == CMS_DB_OK && migrated) {
    // Move the re-written pages into the main file and empty the WAL, so that
    // the clear values do not linger in either.
    sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  }
  if (rc != CMS_DB_OK) {
    closeDatabase(fresh);
    return rc;
  }
  // The file's check read the whole file into the page cache: given back, so
  // that a page is read from the disk when it is used (and a page damaged
  // while the program runs is met there).
  sqlite3_db_release_memory(conn);

  closeDatabase(s);
  s.conn = fresh.conn;
  s.pid = fresh.pid;
  s.path = fresh.path;
  s.dev = fresh.dev;
  s.ino = fresh.ino;
  s.fd = fresh.fd;
  fresh.fd = -1;
  s.key = fresh.key;
  s.stmts = std::move(fresh.stmts);
  sodium_memzero(fresh.key.data(), fresh.key.size());
  fresh.conn = nullptr;
  return CMS_DB_OK;
}

}  // namespace ostradb
