// The strategy table refusing writes, or the file's write lock held by
// another connection (client/testing's refused_table.h), and a strategy
// table that cannot be read.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <string>
#include <utility>

#include "clienttesting/refused_table.h"

namespace rst {

class RefusedSchemeTable : public clienttesting::RefusedTable {
 public:
  explicit RefusedSchemeTable(std::string dbPath) : RefusedTable(std::move(dbPath), "record_schemes") {}
};

using clienttesting::LockedDatabase;

// The first value of a one-row query on the closed database file at path;
// empty when it gives no row.
inline QByteArray queryBlob(const std::string &path, const char *sql) {
  sqlite3 *db = nullptr;
  QByteArray out;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  sqlite3_stmt *st = nullptr;
  ok = ok && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_step(st) == SQLITE_ROW;
  if (ok) out = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Damages the database file at path (closed, or open in this process: a
// file damaged before it is opened is refused by the open) as a torn disk
// does: the first
// overflow page of the last strategy row points past the end of the file,
// so that no read of the owner's strategies gets through. False when the
// table has no such page.
inline bool damageLastSchemeRow(const std::string &path) {
  const QByteArray where =
      queryBlob(path,
                "SELECT CAST(pageno AS TEXT) || ' ' || CAST((SELECT page_size FROM pragma_page_size) AS TEXT) "
                "FROM dbstat WHERE name='record_schemes' AND pagetype='overflow' AND path LIKE '%+000000' "
                "ORDER BY path DESC LIMIT 1");
  const QList<QByteArray> parts = where.split(' ');
  if (parts.size() != 2) return false;
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadWrite)) return false;
  if (!f.seek((parts[0].toLongLong() - 1) * parts[1].toLongLong())) return false;
  return f.write("\x7f\xff\xff\xff", 4) == 4;
}

}  // namespace rst
