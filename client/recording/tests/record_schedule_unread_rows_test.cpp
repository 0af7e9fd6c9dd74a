// A data root whose database holds a damaged device row and strategy row
// (the system settings row beside them is whole): the loads leave them out,
// the notice after the login names them, and the client's own writes at load
// (the default strategy) write over none of them.
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/store_notices.h"
#include "core/unread_rows_notice.h"
#include "ostradb/cms_db.h"
#include "recording/record_scheme.h"

namespace {

// Runs one statement on a connection of its own, past the client's database code, with the
// optional blob bound as ?1. It returns the first column of the first row only if that is a BLOB.
// An UPDATE, a missing row and a failed statement all give an empty string, so callers check the
// result where it matters.
std::string query(const std::string &path, const std::string &sql, const std::string &blob = std::string()) {
  sqlite3 *db = nullptr;
  std::string out;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return out;
  // Waits up to 5 seconds for another connection's lock instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    if (!blob.empty()) sqlite3_bind_blob(st, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_BLOB)
      out.assign(static_cast<const char *>(sqlite3_column_blob(st, 0)), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
  }
  // The statement is finalized first because sqlite3_close refuses to close a connection that
  // still has one open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

template <typename T>
std::string bytesOf(const T &v) {
  return std::string(reinterpret_cast<const char *>(&v), sizeof v);
}

// The record is zeroed and each copy stops one byte short of its field, so all texts are
// terminated and the unused bytes are zero.
DbDevInfo deviceRow(const char *key, const char *id) {
  DbDevInfo d;
  std::memset(&d, 0, sizeof d);
  std::strncpy(d.key, key, sizeof d.key - 1);
  std::strncpy(d.devId, id, sizeof d.devId - 1);
  std::strncpy(d.name, id, sizeof d.name - 1);
  std::strncpy(d.user, "admin", sizeof d.user - 1);
  return d;
}

}  // namespace

TEST(UnreadRows, ADataRootWithADamagedRowOfEachTableIsToldAndNothingIsWrittenOver) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string db = dir.filePath("Kalmora.db").toStdString();
  ASSERT_EQ(cms_db_init(db.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  std::strcpy(g_localUserName, "admin");
  // The yard camera is saved before the door camera; the MIN(id) queries below count on it having
  // the lower id.
  DbDevInfo yard = deviceRow("10.0.0.7", "DV_YARD"), door = deviceRow("10.0.0.8", "DV_DOOR");
  ASSERT_EQ(cms_db_saveDevices("admin", &yard, 1, 0), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveDevices("admin", &door, 1, 0), CMS_DB_OK);
  RecordSchemeList first;
  first.setOwnerProvider([] { return QByteArray("admin"); });
  ASSERT_EQ(first.loadRecordSchemes(), 0);  // stores the default strategy
  DbSystemConfig config;
  std::memset(&config, 0, sizeof config);
  config.language = 1;
  ASSERT_EQ(cms_db_saveSystemConfig("admin", &config), CMS_DB_OK);
  cms_db_uninit();

  // The damage, as a torn disk or another program leaves it.
  DbDevInfo badYard = yard;
  // Fills the name to its last byte and so removes the terminating zero. The key stays whole, and
  // it is the text the notice is expected to show.
  std::memset(badYard.name, 'n', sizeof badYard.name);
  query(db, "UPDATE devices SET row=?1 WHERE id=(SELECT MIN(id) FROM devices)", bytesOf(badYard));
  std::string scheme = query(db, "SELECT row FROM record_schemes");
  ASSERT_EQ(scheme.size(), sizeof(RecordScheme));
  RecordScheme badScheme;
  std::memcpy(&badScheme, scheme.data(), sizeof badScheme);
  // More than the 256 device entries a strategy record has room for, so the count cannot be true.
  badScheme.iDevCount = 300;
  query(db, "UPDATE record_schemes SET row=?1", bytesOf(badScheme));
  // Taken after the damage: the test wants the damaged bytes themselves kept, not repaired or
  // replaced.
  const std::string devicesBefore = query(db, "SELECT row FROM devices WHERE id=(SELECT MIN(id) FROM devices)");
  const std::string schemeBefore = query(db, "SELECT row FROM record_schemes");
  const std::string configBefore = query(db, "SELECT row FROM system_config");

  // The login's loads.
  ASSERT_EQ(cms_db_init(db.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_OK);
  clearStoreNotices();  // what other cases' loads noted
  EXPECT_EQ(unreadRowsNotice(), QString());
  DeviceRegistry registry;
  registry.load(false);
  // Only the door camera is left; the damaged yard row is skipped without failing the whole load.
  EXPECT_EQ(registry.count(), 1);
  RecordSchemeList schemes;
  schemes.setOwnerProvider([] { return QByteArray("admin"); });
  ASSERT_EQ(schemes.loadRecordSchemes(), 0);

  const QString notice = unreadRowsNotice();
  EXPECT_TRUE(notice.contains("Devices: 10.0.0.7")) << notice.toStdString();
  EXPECT_FALSE(notice.contains("10.0.0.8")) << notice.toStdString();
  EXPECT_TRUE(notice.contains(QString("Recording strategies: ") + recscheme::kDefaultStrategyName)) << notice.toStdString();
  EXPECT_FALSE(notice.contains("system settings")) << notice.toStdString();
  // Loaded again (another page's load), each is still named once.
  registry.load(false);
  schemes.loadRecordSchemes();
  // Comparing the whole text also catches a name that is listed twice.
  EXPECT_EQ(unreadRowsNotice(), notice);

  // Closed before the rows are compared, so that a write made while closing would show up too.
  cms_db_uninit();
  EXPECT_EQ(query(db, "SELECT row FROM devices WHERE id=(SELECT MIN(id) FROM devices)"), devicesBefore);
  EXPECT_EQ(query(db, "SELECT row FROM record_schemes"), schemeBefore);
  EXPECT_EQ(query(db, "SELECT row FROM system_config"), configBefore);
  // The user name is global to the process, so it is emptied for the cases that follow.
  g_localUserName[0] = '\0';
}
