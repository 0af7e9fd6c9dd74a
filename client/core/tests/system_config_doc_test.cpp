// The shared "SystemConfig" document when the stored one cannot be read: an
// owner's change is not stored over the other owners' members.
#include "core/system_config_doc.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "ostradb/cms_db.h"

namespace {

// Reads the stored bytes through a connection of its own, so they can be compared without being
// opened by the database layer. Gives an empty string when the row is missing or a step fails.
std::string sealedValue(const std::string& db) {
  sqlite3* h = nullptr;
  std::string out;
  if (sqlite3_open(db.c_str(), &h) == SQLITE_OK) {
    sqlite3_busy_timeout(h, 5000);
    sqlite3_stmt* st = nullptr;
    // The key is cast because SQLite never treats a text value as equal to a blob, even when their
    // bytes match.
    if (sqlite3_prepare_v2(h, "SELECT secret FROM json_data WHERE jkey=CAST('SystemConfig' AS BLOB)", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    // Finalizing a null statement does nothing, so a failed prepare needs no branch of its own.
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

bool execSql(const std::string& db, const char* sql) {
  sqlite3* h = nullptr;
  bool ok = sqlite3_open(db.c_str(), &h) == SQLITE_OK;
  sqlite3_busy_timeout(h, 5000);
  // The SQL runs only if the open succeeded, while the handle is closed either way, as SQLite asks
  // even after a failed open.
  ok = ok && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(h);
  return ok;
}

}  // namespace

// Takes one edit through three states of the document: readable, present but damaged, and absent.
// Only the damaged one refuses it.
TEST(SystemConfigDoc, ADocumentThatCannotBeReadIsNotWrittenOverByAnEdit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string db = dir.filePath("Kalmora.db").toStdString();
  ASSERT_EQ(cms_db_init(db.c_str(), CMS_DB_MODE_CREATE), 0);
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", R"({"LoginConfig":{"LocalUser":{"AutoLogin":true}}})"), 0);
  auto pageEdit = [](QJsonObject& root) {
    root.insert("VideoPageConfig", QJsonObject{{"LastPageIndex", 2}});
    return true;
  };
  ASSERT_TRUE(updateSystemConfig(pageEdit)) << "a readable document takes the edit";

  // The sealed value damaged (a torn write, another key file): it no longer opens.
  ASSERT_TRUE(execSql(db, "UPDATE json_data SET secret=CAST(zeroblob(64) AS BLOB) WHERE "
                          "jkey=CAST('SystemConfig' AS BLOB)"));
  std::string text;
  // The load must fail with something other than "not found". That difference separates a document
  // to be kept from one that may be created, as the end of this test does.
  ASSERT_NE(cms_db_loadJsonData("SystemConfig", text), CMS_DB_ERR_NOT_FOUND);
  ASSERT_NE(cms_db_loadJsonData("SystemConfig", text), 0);
  // Taken after the damage, so the comparison below shows that the refused edit left even the
  // unreadable bytes alone.
  const std::string before = sealedValue(db);
  EXPECT_FALSE(updateSystemConfig(pageEdit));
  EXPECT_EQ(sealedValue(db), before) << "the stored document was replaced by the edit alone";

  // No document at all: the edit makes one.
  ASSERT_TRUE(execSql(db, "DELETE FROM json_data"));
  EXPECT_TRUE(updateSystemConfig(pageEdit));
  ASSERT_EQ(cms_db_loadJsonData("SystemConfig", text), 0);
  EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().contains("VideoPageConfig"));
  cms_db_uninit();
}
