#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core/login_state.h"
#include "login/account_store.h"
#include "login/login_globals.h"
#include "ostradb/cms_db.h"

// Every test starts with no accounts, no "SystemConfig" and no one logged in.
class LoginStateTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    for (const DbUserInfo& r : accounts::loadUsers()) cms_db_delUser(r.name);
    cms_db_saveJsonData("SystemConfig", "");  // no document, as on a first run
    g_isLocalLogin = g_isCloudLogin = false;
    g_localUserName[0] = g_cloudUserName[0] = '\0';
    setLoginPassword(g_localUserPassword, "");
    setLoginPassword(g_cloudUserPassword, "");
    g_factoryRepairMode = 0;
  }
  // True when any file of the database (with its journal) holds the text.
  static bool databaseHolds(const QByteArray& text) {
    const QDir dir(qEnvironmentVariable("KALMORA_HOME"));
    for (const QString& name : dir.entryList({"Kalmora.db*"}, QDir::Files)) {
      QFile f(dir.filePath(name));
      if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) return true;
    }
    return false;
  }
  static std::string storedDocument() {
    std::string text;
    cms_db_loadJsonData("SystemConfig", text);
    return text;
  }
};
