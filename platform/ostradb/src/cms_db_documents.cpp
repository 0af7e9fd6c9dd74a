// The system configuration row, the JSON documents and the IoT token pair.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"
#include "row_io.h"

#include <cstring>
#include <string>
#include <vector>

using namespace ostradb;

namespace {

int checkConfigRow(const DbSystemConfig& c) {
  if (!terminated(c.picturePath) || !terminated(c.videoPath) || !terminated(c.recordPath) ||
      !terminated(c.lastUser)) {
    return CMS_DB_ERR_TOO_LONG;
  }
  return CMS_DB_OK;
}

int checkJsonKey(const std::string& key) {
  if (key.empty() || key.find('\0') != std::string::npos) return CMS_DB_ERR_PARAM;
  if (key.size() > CMS_DB_MAX_JSON_KEY) return CMS_DB_ERR_TOO_LONG;
  return CMS_DB_OK;
}

constexpr const char* kTokenName = "token";
constexpr const char* kClientIdName = "client_id";

// Stores one IoT value: the token sealed, the client ID as it is (it is an
// identifier the client sends in the clear anyway).
int saveSiot(const char* name, const char* value, size_t max, bool secret) {
  int rc = checkKey(value, max);
  if (rc != CMS_DB_OK) return rc;
  return inWriteTxn([&](DbState& s) {
    return execStmt(s,
                    "INSERT INTO siot(name, value, secret) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(name) DO UPDATE SET value=excluded.value, secret=excluded.secret",
                    [&](Stmt& up) {
                      size_t len = std::strlen(value);
                      up.bindText(1, name);
                      if (secret) {
                        up.bindNull(2);
                        up.bindBlob(3, seal(s.key, value, len));
                      } else {
                        up.bindBlob(2, value, len);
                        up.bindNull(3);
                      }
                    });
  });
}

// Opens a (value, secret) pair: the sealed value when there is one, else a
// value stored in clear by an older file.
bool openValue(DbState& s, Stmt& q, int valueCol, int secretCol, std::vector<unsigned char>& out) {
  if (!q.colIsNull(secretCol)) return unseal(s.key, q.colBlob(secretCol), q.colBytes(secretCol), out);
  if (q.colIsNull(valueCol)) return false;
  out.assign(q.colBlob(valueCol), q.colBlob(valueCol) + q.colBytes(valueCol));
  return true;
}

}  // namespace

namespace {

// The stored row of user as it is; rc the row check's result.
int readConfigRow(const char* user, DbSystemConfig* out, int& check) {
  if (out == nullptr) return CMS_DB_ERR_PARAM;
  int rc = checkOwner(user);
  if (rc != CMS_DB_OK) return rc;
  Session session;
  if (session.error()) return session.error();
  Stmt q(session.db(), "SELECT row FROM system_config WHERE owner=?1");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, user);
  int step = q.step();
  if (step == SQLITE_DONE) return CMS_DB_ERR_NOT_FOUND;
  if (step != SQLITE_ROW) return sqliteError(step);
  if (q.colBytes(0) != sizeof(DbSystemConfig)) return CMS_DB_ERR_FORMAT;
  std::memcpy(out, q.colBlob(0), sizeof *out);
  check = checkConfigRow(*out);
  return CMS_DB_OK;
}

}  // namespace

extern "C" int cms_db_getSystemConfig(const char* user, DbSystemConfig* out) {
  DbSystemConfig row;
  int check = CMS_DB_OK;
  const int rc = readConfigRow(user, out ? &row : nullptr, check);
  if (rc != CMS_DB_OK) return rc;
  if (check != CMS_DB_OK) {
    // Left out as the other tables' damaged rows are: the caller keeps its defaults.
    reportBadRow("system_config", check);
    return CMS_DB_ERR_FORMAT;
  }
  *out = row;
  return CMS_DB_OK;
}

extern "C" int cms_db_getSystemConfigAsStored(const char* user, DbSystemConfig* out) {
  DbSystemConfig row;
  int check = CMS_DB_OK;
  const int rc = readConfigRow(user, out ? &row : nullptr, check);
  if (rc != CMS_DB_OK) return rc;
  *out = row;
  return check;
}

extern "C" int cms_db_saveSystemConfig(const char* user, const DbSystemConfig* in) {
  if (in == nullptr) return CMS_DB_ERR_PARAM;
  int rc = checkOwner(user);
  if (rc == CMS_DB_OK) rc = checkConfigRow(*in);
  if (rc != CMS_DB_OK) return rc;
  return inWriteTxn([&](DbState& s) {
    return execStmt(s,
                    "INSERT INTO system_config(owner, row) VALUES(?1, ?2) "
                    "ON CONFLICT(owner) DO UPDATE SET row=excluded.row",
                    [&](Stmt& up) {
                      up.bindKey(1, user);
                      up.bindBlob(2, in, sizeof *in);
                    });
  });
}

long cms_db_loadJsonData(const std::string& key, std::string& json) {
  int rc = checkJsonKey(key);
  if (rc != CMS_DB_OK) return rc;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Stmt q(s, "SELECT value, secret FROM json_data WHERE jkey=?1");
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindBlob(1, key.data(), key.size());
  int step = q.step();
  if (step == SQLITE_DONE) return CMS_DB_ERR_NOT_FOUND;
  if (step != SQLITE_ROW) return sqliteError(step);
  std::vector<unsigned char> plain;
  if (!openValue(s, q, 0, 1, plain)) return CMS_DB_ERR_CRYPTO;
  json.assign(plain.begin(), plain.end());
  sodium_memzero(plain.data(), plain.size());
  return CMS_DB_OK;
}

long cms_db_saveJsonData(const std::string& key, const std::string& json) {
  int rc = checkJsonKey(key);
  if (rc != CMS_DB_OK) return rc;
  if (json.size() > CMS_DB_MAX_JSON) return CMS_DB_ERR_TOO_LONG;
  return inWriteTxn([&](DbState& s) {
    return execStmt(s,
                    "INSERT INTO json_data(jkey, value, secret) VALUES(?1, NULL, ?2) "
                    "ON CONFLICT(jkey) DO UPDATE SET value=NULL, secret=excluded.secret",
                    [&](Stmt& up) {
                      up.bindBlob(1, key.data(), key.size());
                      up.bindBlob(2, seal(s.key, json.data(), json.size()));
                    });
  });
}

extern "C" int cms_db_saveSiotToken(const char* token) {
  return saveSiot(kTokenName, token, sizeof(DbSiotTokenInfo::token) - 1, true);
}

extern "C" int cms_db_saveSiotClientId(const char* clientId) {
  return saveSiot(kClientIdName, clientId, sizeof(DbSiotTokenInfo::clientId) - 1, false);
}

extern "C" int cms_db_getSiotTokenInfo(DbSiotTokenInfo* out) {
  if (out == nullptr) return CMS_DB_ERR_PARAM;
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Stmt q(s, "SELECT name, value, secret FROM siot WHERE name IN ('token', 'client_id')");
  if (!q.ok()) return sqliteError(q.prepareError());
  DbSiotTokenInfo found;
  std::memset(&found, 0, sizeof found);
  bool any = false;
  int step;
  while ((step = q.step()) == SQLITE_ROW) {
    std::string name = q.colText(0);
    std::vector<unsigned char> plain;
    bool isToken = name == kTokenName;
    char* field = isToken ? found.token : found.clientId;
    size_t width = isToken ? sizeof found.token : sizeof found.clientId;
    if (!openValue(s, q, 1, 2, plain)) {
      warn("the stored IoT token could not be opened with this key file");
      continue;
    }
    if (plain.size() < width && std::memchr(plain.data(), 0, plain.size()) == nullptr) {
      std::memcpy(field, plain.data(), plain.size());
      any = true;
    }
    if (!plain.empty()) sodium_memzero(plain.data(), plain.size());
  }
  if (step != SQLITE_DONE) {
    sodium_memzero(&found, sizeof found);
    return sqliteError(step);
  }
  std::memcpy(out, &found, sizeof found);
  sodium_memzero(&found, sizeof found);
  return any ? CMS_DB_OK : CMS_DB_ERR_NOT_FOUND;
}

extern "C" int cms_db_loadSiotTokenInfo(const char** token, const char** clientId) {
  // The texts handed out belong to this thread's record until its next call.
  static thread_local DbSiotTokenInfo record;
  sodium_memzero(&record, sizeof record);
  int rc = cms_db_getSiotTokenInfo(&record);
  if (rc != CMS_DB_OK && rc != CMS_DB_ERR_NOT_FOUND) sodium_memzero(&record, sizeof record);
  if (token) *token = record.token;
  if (clientId) *clientId = record.clientId;
  return rc;
}
