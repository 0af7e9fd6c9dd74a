#pragma once
// The shapes every cms_db_ table call takes: one write transaction under the
// call lock, one statement run to completion, fixed-size row images read back.
#include "db_state.h"
#include "ostradb/cms_db.h"
#include "row_checks.h"
#include "sealed_fields.h"
#include "unread_rows.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace ostradb {

// Runs body(DbState&) inside one write transaction under the call lock. The
// body returns a CMS_DB_ code; anything but CMS_DB_OK rolls the transaction
// back and is returned as it is, else the commit's code is returned.
template <typename Body>
int inWriteTxn(Body&& body) {
  Session session;
  if (session.error()) return session.error();
  DbState& s = session.db();
  Txn txn(s, true);
  if (txn.error()) return txn.error();
  int rc = body(s);
  if (rc != CMS_DB_OK) return rc;
  return txn.commit();
}

// Prepares sql (from the cache), lets bind(Stmt&) fill its parameters and
// runs it to the end: CMS_DB_OK, or the prepare or step error as a CMS_DB_ code.
template <typename Bind>
int execStmt(DbState& s, const char* sql, Bind&& bind) {
  Stmt st(s, sql);
  if (!st.ok()) return sqliteError(st.prepareError());
  bind(st);
  int step = st.step();
  if (step != SQLITE_DONE) return sqliteError(step);
  return CMS_DB_OK;
}

// A stored row that fails the check its kind is written with (a text without
// its terminator, a count past its table) is reported and left out: a damaged
// or planted file never hands the caller more than a row the client could
// have written.
inline void reportBadRow(const char* table, int rc) {
  std::string what = std::string("a damaged row of ") + table + " is left out (error " + std::to_string(rc) + ")";
  warn(what.c_str());
}

// The rows the user is told of by name when one is left out (the others are
// reported only): devices by their key, strategies by their name.
inline void noteBadRow(const char* table, const char* owner, const DbDevInfo& r) {
  if (owner) noteUnreadRow(table, owner, r.key, sizeof r.key);
}
inline void noteBadRow(const char* table, const char* owner, const RecordScheme& r) {
  if (owner) noteUnreadRow(table, owner, r.schName, sizeof r.schName);
}
template <typename Row>
inline void noteBadRow(const char*, const char*, const Row&) {}

// Reads fixed-size row images from a query whose first column is the row,
// at most capacity of them. A row of another size is a corrupt file; a row
// that fails checkRow is left out.
template <typename Row, typename Check>
int readRows(Stmt& q, Row* rows, int* count, int capacity, Check&& checkRow, const char* table,
             const char* owner = nullptr) {
  int n = 0, step = SQLITE_DONE;  // no room at all (capacity 0 or less): nothing read
  while (n < capacity && (step = q.step()) == SQLITE_ROW) {
    if (q.colBytes(0) != sizeof(Row)) {
      step = SQLITE_CORRUPT;
      break;
    }
    std::memcpy(&rows[n], q.colBlob(0), sizeof(Row));
    const int rc = checkRow(rows[n]);
    if (rc != CMS_DB_OK) {
      reportBadRow(table, rc);
      noteBadRow(table, owner, rows[n]);
      std::memset(&rows[n], 0, sizeof(Row));
      continue;
    }
    ++n;
  }
  if (n == capacity) step = SQLITE_DONE;
  if (step != SQLITE_DONE) return sqliteError(step);
  *count = n;
  return CMS_DB_OK;
}

// Reads rows from a query of (id, row, secret): the row image with its id
// and its sealed password put back; a row that fails checkRow is left out.
// On failure the rows already filled are wiped, so no password is left behind
// in the caller's array.
template <typename Row, typename Check>
int readSealedRows(DbState& s, Stmt& q, Row* rows, int* count, int capacity, Check&& checkRow, const char* table,
                   const char* owner = nullptr) {
  int n = 0, step = SQLITE_DONE;  // no room at all (capacity 0 or less): nothing read
  while (n < capacity && (step = q.step()) == SQLITE_ROW) {
    if (q.colBytes(1) != sizeof(Row)) {
      step = SQLITE_CORRUPT;
      break;
    }
    Row& out = rows[n];
    std::memcpy(&out, q.colBlob(1), sizeof out);
    out.id = static_cast<int32_t>(q.colInt(0));
    restoreField(s, out.password, sizeof out.password, q.colBlob(2), q.colBytes(2), q.colIsNull(2));
    const int rc = checkRow(out);
    if (rc != CMS_DB_OK) {
      reportBadRow(table, rc);
      noteBadRow(table, owner, out);
      sodium_memzero(&out, sizeof out);
      continue;
    }
    ++n;
  }
  if (n == capacity) step = SQLITE_DONE;
  if (step != SQLITE_DONE) {
    if (n > 0) sodium_memzero(rows, sizeof(Row) * static_cast<size_t>(n));
    return sqliteError(step);
  }
  *count = n;
  return CMS_DB_OK;
}

// Tables of row images per owner, found by (owner, name): device groups and
// recording strategies.

// Loads an owner's rows; sql selects the row column for ?1 = owner, in order.
// Rows that fail checkRow are left out (and do not take a place).
template <typename Row, typename Check>
int loadOwnerRows(const char* sql, const char* owner, Row* rows, int* count, Check&& checkRow, const char* table) {
  int rc = checkCapacity(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  if (rc != CMS_DB_OK) {
    if (count) *count = 0;
    return rc;
  }
  int capacity = *count;
  *count = 0;
  Session session;
  if (session.error()) return session.error();
  Stmt q(session.db(), sql);
  if (!q.ok()) return sqliteError(q.prepareError());
  q.bindKey(1, owner);
  return readRows(q, rows, count, capacity, checkRow, table, owner);
}

// Stores rows in one transaction after checkRow has passed every one of them;
// sql takes ?1 = owner, ?2 = the row's name (nameOf), ?3 = the row image.
template <typename Row, typename Check, typename NameOf>
int saveOwnerRows(const char* sql, const char* owner, const Row* rows, int count, Check&& checkRow,
                  NameOf&& nameOf) {
  int rc = checkRowsIn(rows, count);
  if (rc == CMS_DB_OK) rc = checkOwner(owner);
  for (int i = 0; rc == CMS_DB_OK && i < count; ++i) rc = checkRow(rows[i]);
  if (rc != CMS_DB_OK) return rc;
  if (count == 0) return CMS_DB_OK;
  return inWriteTxn([&](DbState& s) -> int {
    for (int i = 0; i < count; ++i) {
      int r = execStmt(s, sql, [&](Stmt& up) {
        up.bindKey(1, owner);
        up.bindKey(2, nameOf(rows[i]));
        up.bindBlob(3, &rows[i], sizeof rows[i]);
      });
      if (r != CMS_DB_OK) return r;
    }
    return CMS_DB_OK;
  });
}

}  // namespace ostradb
