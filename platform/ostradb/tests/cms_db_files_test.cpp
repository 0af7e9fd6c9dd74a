// The database on disk: opening, file modes, secrets at rest, torn writes and
// rows written in clear by an older file.
#include "db_fixture.h"
#include "test_hooks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

using namespace dbtest;

namespace {

// Runs SQL on the file directly, the way an older writer left it.
void rawExec(const std::string& path, const std::string& sql, const std::vector<std::string>& blobs = {}) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  for (size_t i = 0; i < blobs.size(); ++i) {
    sqlite3_bind_blob(st, static_cast<int>(i + 1), blobs[i].data(), static_cast<int>(blobs[i].size()),
                      SQLITE_TRANSIENT);
  }
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

template <typename T>
std::string bytesOf(const T& v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// The first column of the first row a query gives, as bytes ("" when none).
std::string rawBlob(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return "";
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

std::vector<std::string> unreadRows() {
  std::vector<DbUnreadRow> rows(16);
  int n = 16;
  if (cms_db_getUnreadRows(rows.data(), &n) != CMS_DB_OK) return {"error"};
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(std::string(rows[i].table) + "/" + rows[i].owner + "/" + rows[i].name);
  return out;
}

int g_hookFd = -1;
void signalAndWait() {
  char c = 'x';
  if (::write(g_hookFd, &c, 1) != 1) _exit(3);
  for (;;) ::pause();  // killed here, inside the write transaction
}

}  // namespace

TEST_F(DbTest, InitIsIdempotentAndFindsTheFileWhateverTheLetterCase) {
  DbDevInfo d = device("192.168.1.20", "DV_1");
  ASSERT_EQ(cms_db_saveDevices("alice", &d, 1, 0), CMS_DB_OK);
  EXPECT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  EXPECT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  std::string lower = dir_ + "/kalmora.db";  // the playback module's spelling
  EXPECT_EQ(cms_db_init(lower.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_OK);
  EXPECT_EQ(cms_db_init(lower.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  EXPECT_EQ(devices("alice").size(), 1u);
  EXPECT_NE(fileMode(dbPath_), 0u);
  EXPECT_EQ(fileMode(lower), 0u);  // no second file was made

  // A fresh process attaches to the existing file; reopening keeps the rows.
  cms_db_uninit();
  EXPECT_EQ(cms_db_init(lower.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_OK);
  EXPECT_EQ(devices("alice").size(), 1u);
}

TEST_F(DbTest, CreateSwitchesToAnotherFileAndAttachOpensOnlyExistingOnes) {
  DbDevInfo d = device("192.168.1.20", "DV_1");
  ASSERT_EQ(cms_db_saveDevices("alice", &d, 1, 0), CMS_DB_OK);
  std::string other = dir_ + "/Other.db";
  ASSERT_EQ(cms_db_init(other.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  EXPECT_TRUE(devices("alice").empty());
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  EXPECT_EQ(devices("alice").size(), 1u);
  cms_db_uninit();
  std::string missing = dir_ + "/Missing.db";
  EXPECT_EQ(cms_db_init(missing.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_ERR_NOT_FOUND);
  EXPECT_EQ(fileMode(missing), 0u);
}

TEST_F(DbTest, FilesAreOwnerOnly) {
  DbDevInfo d = device("192.168.1.20", "DV_1");
  ASSERT_EQ(cms_db_saveDevices("alice", &d, 1, 0), CMS_DB_OK);
  EXPECT_EQ(fileMode(dbPath_), 0600u);
  EXPECT_EQ(fileMode(dbPath_ + "-wal"), 0600u);
  EXPECT_EQ(fileMode(dir_ + "/Kalmora.key"), 0600u);

  // Files an older install left open to others are narrowed on open.
  cms_db_uninit();
  ASSERT_EQ(::chmod(dbPath_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir_ + "/Kalmora.key").c_str(), 0644), 0);
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  EXPECT_EQ(fileMode(dbPath_), 0600u);
  EXPECT_EQ(fileMode(dir_ + "/Kalmora.key"), 0600u);
  std::vector<DbDevInfo> got = devices("alice");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].password, "pw");
}

TEST_F(DbTest, SecretsAreNotReadableInTheFiles) {
  const std::string devicePw = "DevPw-7f3a9c";
  const std::string userPw = "UserPw-1b2c3d";
  const std::string token = "IotToken-e5f6a7b8c9d0";
  const std::string refresh = "RefreshTok-0a1b2c3d4e";
  DbDevInfo d = device("192.168.1.20", "DV_1", "door", devicePw);
  ASSERT_EQ(cms_db_saveDevices("alice", &d, 1, 0), CMS_DB_OK);
  DbDevInfo changed = device("192.168.1.20", "DV_1", "door", devicePw + "x");
  ASSERT_EQ(cms_db_modifyDevice("alice", &d, &changed, 0), CMS_DB_OK);
  DbUserInfo u = user("admin", userPw, 0, 0);
  ASSERT_EQ(cms_db_saveUser(&u, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveSiotToken(token.c_str()), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", "{\"LoginConfig\":{\"ScanCodeUser\":{\"refreshToken\":\"" + refresh + "\"}}}"),
            CMS_DB_OK);

  auto check = [&] {
    std::string raw = allDatabaseBytes();
    ASSERT_FALSE(raw.empty());
    EXPECT_TRUE(contains(raw, "192.168.1.20"));  // the file is readable as such
    for (const std::string& secret : {devicePw, userPw, token, refresh, std::string("ScanCodeUser")}) {
      EXPECT_FALSE(contains(raw, secret)) << secret;
    }
  };
  check();
  cms_db_uninit();  // closing checkpoints the WAL into the main file
  check();

  // And they all read back.
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  EXPECT_STREQ(devices("alice")[0].password, (devicePw + "x").c_str());
  EXPECT_STREQ(users()[0].password, userPw.c_str());
  EXPECT_EQ(cms_db_checkUser("admin", userPw.c_str()), CMS_DB_OK);
  const char* t = nullptr;
  ASSERT_EQ(cms_db_loadSiotTokenInfo(&t, nullptr), CMS_DB_OK);
  EXPECT_EQ(std::string(t), token);
}

TEST_F(DbTest, ValuesWrittenInClearByAnOlderFileStillReadAndAreSealedOnTheNextOpen) {
  // Rows as an older writer stored them: no secret column, no hash.
  DbDevInfo d = device("192.168.1.20", "DV_1", "door", "PlainDevPw42");
  DbUserInfo u = user("admin", "PlainUserPw7");
  rawExec(dbPath_, "INSERT INTO devices(owner, dkey, dev_id, row, secret) VALUES(?1, ?2, ?3, ?4, NULL)",
          {"alice", "192.168.1.20", "DV_1", bytesOf(d)});
  rawExec(dbPath_, "INSERT INTO users(name, row, secret, pwhash) VALUES(?1, ?2, NULL, NULL)", {"admin", bytesOf(u)});
  rawExec(dbPath_, "INSERT INTO json_data(jkey, value, secret) VALUES(?1, ?2, NULL)",
          {"SystemConfig", "{\"PlainDoc\":1}"});
  rawExec(dbPath_, "INSERT INTO siot(name, value, secret) VALUES('token', ?1, NULL)", {"PlainToken99"});

  auto readsBack = [&] {
    std::vector<DbDevInfo> got = devices("alice");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].password, "PlainDevPw42");
    std::vector<DbUserInfo> us = users();
    ASSERT_EQ(us.size(), 1u);
    EXPECT_STREQ(us[0].password, "PlainUserPw7");
    EXPECT_EQ(cms_db_checkUser("admin", "PlainUserPw7"), CMS_DB_OK);
    EXPECT_EQ(cms_db_checkUser("admin", "PlainUserPw8"), CMS_DB_ERR_MISMATCH);
    std::string json;
    ASSERT_EQ(cms_db_loadJsonData("SystemConfig", json), CMS_DB_OK);
    EXPECT_EQ(json, "{\"PlainDoc\":1}");
    const char* t = nullptr;
    ASSERT_EQ(cms_db_loadSiotTokenInfo(&t, nullptr), CMS_DB_OK);
    EXPECT_STREQ(t, "PlainToken99");
  };
  readsBack();  // as found

  cms_db_uninit();
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  readsBack();  // sealed now
  std::string raw = allDatabaseBytes();
  for (const char* clear : {"PlainDevPw42", "PlainUserPw7", "PlainDoc", "PlainToken99"}) {
    EXPECT_FALSE(contains(raw, clear)) << clear;
  }
}

TEST_F(DbTest, AProcessKilledInsideAWriteLeavesTheOldRows) {
  DbDevInfo old[2] = {device("192.168.1.20", "DV_1", "door", "pw1"), device("192.168.1.21", "DV_2", "yard", "pw2")};
  ASSERT_EQ(cms_db_saveDevices("alice", old, 2, 0), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", std::string("old")), CMS_DB_OK);
  std::vector<DbDevInfo> before = devices("alice");

  // Each writer dies holding its write transaction, after all its statements ran.
  const std::vector<std::function<void()>> writers = {
      [] {
        std::vector<DbDevInfo> batch;
        for (int i = 0; i < 200; ++i) batch.push_back(device("10.9.0." + std::to_string(i), "N"));
        cms_db_saveDevices("alice", batch.data(), static_cast<int>(batch.size()), 0);
      },
      [] {
        DbDevInfo stored = device("192.168.1.20", "DV_1");
        DbDevInfo changed = device("192.168.1.99", "DV_1", "moved", "pw9");
        cms_db_modifyDevice("alice", &stored, &changed, 0);
      },
      [] {
        DbDevInfo del[2] = {device("192.168.1.20", "DV_1"), device("192.168.1.21", "DV_2")};
        cms_db_delDevices("alice", del, 2);
      },
      [] { cms_db_saveJsonData("SystemConfig", std::string("new")); },
  };
  for (size_t w = 0; w < writers.size(); ++w) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      g_hookFd = fds[1];
      // The connection inherited from the parent is not used: reopen.
      if (cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE) != CMS_DB_OK) _exit(2);
      ostradb::testing::setBeforeCommitHook(signalAndWait);
      writers[w]();
      _exit(4);  // the hook never returns
    }
    ::close(fds[1]);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1) << "writer " << w << " did not reach its commit";
    ::close(fds[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::vector<DbDevInfo> after = devices("alice");
    ASSERT_EQ(after.size(), before.size()) << "writer " << w;
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << "writer " << w << " row " << i;
    }
    std::string json;
    ASSERT_EQ(cms_db_loadJsonData("SystemConfig", json), CMS_DB_OK);
    EXPECT_EQ(json, "old");
  }
  // The database is still writable after the deaths.
  DbDevInfo next = device("192.168.1.22", "DV_3");
  EXPECT_EQ(cms_db_saveDevices("alice", &next, 1, 0), CMS_DB_OK);
  EXPECT_EQ(devices("alice").size(), 3u);
}

TEST_F(DbTest, AReplacedKeyFileLeavesSecretsEmptyButTheRowsReadable) {
  DbDevInfo d = device("192.168.1.20", "DV_1", "door", "pw1");
  ASSERT_EQ(cms_db_saveDevices("alice", &d, 1, 0), CMS_DB_OK);
  DbUserInfo u = user("admin", "907315");
  ASSERT_EQ(cms_db_saveUser(&u, 1), CMS_DB_OK);
  cms_db_uninit();
  ASSERT_EQ(::unlink((dir_ + "/Kalmora.key").c_str()), 0);
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);

  std::vector<DbDevInfo> got = devices("alice");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].name, "door");
  EXPECT_STREQ(got[0].password, "");
  // The account hash does not depend on the key: the login still works.
  EXPECT_EQ(cms_db_checkUser("admin", "907315"), CMS_DB_OK);
  EXPECT_EQ(cms_db_checkUser("admin", ""), CMS_DB_ERR_MISMATCH);
}

TEST_F(DbTest, AFileOfAnotherProgramIsLeftAlone) {
  std::string foreign = dir_ + "/foreign.db";
  rawExec(foreign, "CREATE TABLE notes(x)");
  std::string before = readFile(foreign);
  EXPECT_EQ(cms_db_init(foreign.c_str(), CMS_DB_MODE_CREATE), CMS_DB_ERR_NOT_DATABASE);
  std::string text = dir_ + "/text.db";
  {
    std::ofstream out(text);
    out << "this is not a database, just some text that is long enough to be read as a header....";
  }
  EXPECT_EQ(cms_db_init(text.c_str(), CMS_DB_MODE_CREATE), CMS_DB_ERR_NOT_DATABASE);
  EXPECT_TRUE(readFile(foreign) == before) << "the other program's database was written";
  // The database that was open stays open.
  EXPECT_EQ(cms_db_saveJsonData("k", std::string("v")), CMS_DB_OK);
}

// An index that disagrees with its table (its root page replaced by a valid
// empty leaf: the pages are sound, PRAGMA quick_check says "ok") is found at
// open as damage, for every index the file lists (new ones too), and the file
// is left as it is: not rebuilt, no WAL, not one byte changed.
TEST_F(DbTest, AnIndexThatDisagreesWithItsTableIsFoundAtOpenAndTheFileLeftAlone) {
  DbDevInfo d = device("10.0.0.1", "DV_1");
  ASSERT_EQ(cms_db_saveDevices("alice", &d, 1, 0), CMS_DB_OK);
  DevGroupInfo g = group("Yard");
  ASSERT_EQ(cms_db_saveDeviceGroup("alice", &g, 1), CMS_DB_OK);
  DbChannelName c = channelName("alice", "DV_1", 1, "Gate");
  ASSERT_EQ(cms_db_saveNVRChannelName(&c), CMS_DB_OK);
  DbUserInfo u = user("bob", "pw1");
  ASSERT_EQ(cms_db_saveUser(&u, 1), CMS_DB_OK);
  RecordScheme r = scheme("Nights");
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &r, 1), CMS_DB_OK);
  DbSystemConfig config;
  std::memset(&config, 0, sizeof config);
  ASSERT_EQ(cms_db_saveSystemConfig("admin", &config), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", std::string("{}")), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveSiotToken("token"), CMS_DB_OK);
  ASSERT_EQ(cms_db_uninit(), CMS_DB_OK);

  std::vector<std::pair<std::string, int>> indexes;
  int pageSize = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, rootpage FROM sqlite_master WHERE type='index'", -1, &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
      indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int(st, 1));
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    pageSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ASSERT_GE(indexes.size(), 12u) << "the file lists fewer indexes than the schema makes";
  const std::string sound = readFile(dbPath_);
  std::string emptyLeaf(static_cast<size_t>(pageSize), '\0');
  emptyLeaf[0] = '\x0a';  // a leaf page of an index, no cells, its content area from the page's end
  emptyLeaf[5] = static_cast<char>((pageSize >> 8) & 0xff);
  emptyLeaf[6] = static_cast<char>(pageSize & 0xff);
  for (const auto& index : indexes) {
    SCOPED_TRACE(index.first);
    std::string damaged = sound;
    damaged.replace(static_cast<size_t>(index.second - 1) * pageSize, emptyLeaf.size(), emptyLeaf);
    {
      std::ofstream out(dbPath_, std::ios::binary | std::ios::trunc);
      out << damaged;
    }
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr), SQLITE_OK);
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok")
          << "the damage is one the page check alone does not see";
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_ERR_FORMAT);
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(warned, "the database file is damaged: ")) << warned;
    EXPECT_TRUE(contains(warned, index.first)) << "the index is not named: " << warned;
    EXPECT_EQ(cms_db_isOpen(dbPath_.c_str()), CMS_DB_ERR_NOT_OPEN);
    EXPECT_TRUE(readFile(dbPath_) == damaged) << "the damaged file was written";
    EXPECT_FALSE(std::ifstream(dbPath_ + "-wal").good()) << "a WAL was made beside the damaged file";
  }
  {
    std::ofstream out(dbPath_, std::ios::binary | std::ios::trunc);
    out << sound;
  }
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  EXPECT_EQ(devices("alice").size(), 1u);
}

// A row that a damaged or planted file holds is checked as a saved row is: one
// that fails is left out of the answer (and reported), the good rows come back,
// and nothing of the bad row reaches the caller's array.
TEST_F(DbTest, DamagedRowsAreLeftOutWhenLoaded) {
  RecordScheme good = scheme("Good", 2);
  RecordScheme victim = scheme("Victim", 3);
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &victim, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &good, 1), CMS_DB_OK);
  struct Damage {
    const char* name;
    void (*apply)(RecordScheme&);
  } damages[] = {
      {"device count -1", [](RecordScheme& r) { r.iDevCount = -1; }},
      {"device count -300", [](RecordScheme& r) { r.iDevCount = -300; }},
      {"device count -20,000,000", [](RecordScheme& r) { r.iDevCount = -20000000; }},
      {"device count 257", [](RecordScheme& r) { r.iDevCount = 257; }},
      {"storage path count -1", [](RecordScheme& r) { r.iStoragePathCount = -1; }},
      {"storage path count 33", [](RecordScheme& r) { r.iStoragePathCount = 33; }},
      {"span count -1", [](RecordScheme& r) { r.weekSchedule[3].iSpanCount = -1; }},
      {"span past midnight", [](RecordScheme& r) { r.weekSchedule[0].spans[1].endMinute = 1441; }},
      {"span before midnight", [](RecordScheme& r) { r.weekSchedule[0].spans[0].startMinute = -1; }},
      {"name without terminator", [](RecordScheme& r) { std::memset(r.schName, 'x', sizeof r.schName); }},
      {"device ID without terminator", [](RecordScheme& r) { std::memset(r.devs[255].devId, 'd', sizeof r.devs[255].devId); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    RecordScheme bad = victim;
    d.apply(bad);
    rawExec(dbPath_, "UPDATE record_schemes SET row=?1 WHERE name=?2", {bytesOf(bad), "Victim"});
    std::vector<RecordScheme> rows(4);
    std::memset(rows.data(), 0x5a, sizeof(RecordScheme) * rows.size());
    int count = 4;
    testing::internal::CaptureStderr();
    ASSERT_EQ(cms_db_getRecordScheme("alice", rows.data(), &count), CMS_DB_OK);
    const std::string warned = testing::internal::GetCapturedStderr();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::memcmp(&rows[0], &good, sizeof good), 0);
    EXPECT_TRUE(contains(warned, "a damaged row of record_schemes is left out")) << warned;
    // Capacity counts good rows only: with room for one, the good row fills it.
    count = 1;
    ASSERT_EQ(cms_db_getRecordScheme("alice", rows.data(), &count), CMS_DB_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::memcmp(&rows[0], &good, sizeof good), 0);
  }
}

TEST_F(DbTest, DamagedRowsOfEveryTableAreLeftOut) {
  DbDevInfo d1 = device("10.0.0.1", "DV_1"), d2 = device("10.0.0.2", "DV_2");
  ASSERT_EQ(cms_db_saveDevices("alice", &d1, 1, 0), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveDevices("alice", &d2, 1, 0), CMS_DB_OK);
  DevGroupInfo g1 = group("Yard"), g2 = group("Home");
  ASSERT_EQ(cms_db_saveDeviceGroup("alice", &g1, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveDeviceGroup("alice", &g2, 1), CMS_DB_OK);
  DbUserInfo u1 = user("bob", "pw1"), u2 = user("carol", "pw2");
  ASSERT_EQ(cms_db_saveUser(&u1, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveUser(&u2, 1), CMS_DB_OK);
  DbSystemConfig config;
  std::memset(&config, 0, sizeof config);
  config.language = 1;
  ASSERT_EQ(cms_db_saveSystemConfig("admin", &config), CMS_DB_OK);

  DbDevInfo badDev = d1;
  badDev.password[0] = 0;
  std::memset(badDev.name, 'n', sizeof badDev.name);
  rawExec(dbPath_, "UPDATE devices SET row=?1 WHERE row=(SELECT row FROM devices ORDER BY id LIMIT 1)", {bytesOf(badDev)});
  DevGroupInfo badGroup = g1;
  std::memset(badGroup.name, 'g', sizeof badGroup.name);
  rawExec(dbPath_, "UPDATE device_groups SET row=?1 WHERE name=?2", {bytesOf(badGroup), "Yard"});
  DbUserInfo badUser = u1;
  badUser.password[0] = 0;
  badUser.name[0] = 0;
  rawExec(dbPath_, "UPDATE users SET row=?1 WHERE name=?2", {bytesOf(badUser), "bob"});
  DbSystemConfig badConfig = config;
  std::memset(badConfig.picturePath, 'p', sizeof badConfig.picturePath);
  rawExec(dbPath_, "UPDATE system_config SET row=?1", {bytesOf(badConfig)});

  testing::internal::CaptureStderr();
  std::vector<DbDevInfo> devs(4);
  int n = 4;
  ASSERT_EQ(cms_db_getDevices("alice", devs.data(), &n, 0), CMS_DB_OK);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(devs[0].key, "10.0.0.2");
  DbDevInfo one;
  EXPECT_EQ(cms_db_getDeviceByKey("alice", "10.0.0.1", &one), CMS_DB_ERR_NOT_FOUND);
  ASSERT_EQ(cms_db_getDeviceByKey("alice", "10.0.0.2", &one), CMS_DB_OK);
  EXPECT_STREQ(one.name, d2.name);
  std::vector<DevGroupInfo> groups(4);
  n = 4;
  ASSERT_EQ(cms_db_loadDeviceGroup("alice", groups.data(), &n), CMS_DB_OK);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(groups[0].name, "Home");
  std::vector<DbUserInfo> users(4);
  n = 4;
  ASSERT_EQ(cms_db_loadUser(users.data(), &n), CMS_DB_OK);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(users[0].name, "carol");
  DbSystemConfig out;
  std::memset(&out, 0x11, sizeof out);
  EXPECT_EQ(cms_db_getSystemConfig("admin", &out), CMS_DB_ERR_FORMAT);
  EXPECT_EQ(out.language, 0x11111111) << "nothing of the damaged row reaches the caller";
  const std::string warned = testing::internal::GetCapturedStderr();
  for (const char* table : {"devices", "device_groups", "users", "system_config"})
    EXPECT_TRUE(contains(warned, std::string("a damaged row of ") + table + " is left out")) << table << warned;
}

// One damaged row of each table the user is told of: each is named once
// however often it is loaded, and none is written over (a strategy saved
// under its name) until the user deletes or replaces it. A device added again under its key goes beside it.
TEST_F(DbTest, RowsThatCouldNotBeReadAreNamedAndNeverWrittenOver) {
  DbDevInfo d1 = device("10.0.0.1", "DV_1"), d2 = device("10.0.0.2", "DV_2");
  ASSERT_EQ(cms_db_saveDevices("alice", &d1, 1, 0), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveDevices("alice", &d2, 1, 0), CMS_DB_OK);
  RecordScheme victim = scheme("Victim", 3), good = scheme("Good", 2);
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &victim, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &good, 1), CMS_DB_OK);

  DbDevInfo badDev = d1;
  badDev.password[0] = 0;
  std::memset(badDev.name, 'n', sizeof badDev.name);
  rawExec(dbPath_, "UPDATE devices SET row=?1 WHERE row=(SELECT row FROM devices ORDER BY id LIMIT 1)", {bytesOf(badDev)});
  RecordScheme badScheme = victim;
  badScheme.iDevCount = -1;
  rawExec(dbPath_, "UPDATE record_schemes SET row=?1 WHERE name=?2", {bytesOf(badScheme), "Victim"});
  const std::string schemeBefore = rawBlob(dbPath_, "SELECT row FROM record_schemes WHERE name=CAST('Victim' AS BLOB)");
  ASSERT_FALSE(schemeBefore.empty());

  EXPECT_EQ(unreadRows(), std::vector<std::string>{});
  testing::internal::CaptureStderr();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(devices("alice").size(), 1u);
    std::vector<RecordScheme> rows(4);
    int n = 4;
    ASSERT_EQ(cms_db_getRecordScheme("alice", rows.data(), &n), CMS_DB_OK);
    EXPECT_EQ(n, 1);
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(unreadRows(), (std::vector<std::string>{"devices/alice/10.0.0.1", "record_schemes/alice/Victim"}));

  // Not written over: a default strategy of that name, the default settings.
  RecordScheme fresh = scheme("Victim", 1);
  EXPECT_EQ(cms_db_saveRecordScheme("alice", &fresh, 1), CMS_DB_ERR_UNREAD);
  const std::string deviceBefore = rawBlob(dbPath_, "SELECT row FROM devices ORDER BY id LIMIT 1");
  EXPECT_EQ(cms_db_saveDevices("alice", &d1, 1, 0), CMS_DB_OK);  // added beside it
  EXPECT_EQ(rawBlob(dbPath_, "SELECT row FROM devices ORDER BY id LIMIT 1"), deviceBefore);
  EXPECT_EQ(rawBlob(dbPath_, "SELECT row FROM record_schemes WHERE name=CAST('Victim' AS BLOB)"), schemeBefore);
  RecordScheme other = scheme("Other", 1);
  EXPECT_EQ(cms_db_saveRecordScheme("alice", &other, 1), CMS_DB_OK) << "other strategies are saved as before";

  // The user deletes the strategy and the device, and replaces the settings.
  ASSERT_EQ(cms_db_delRecordScheme("alice", &fresh, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_delDevices("alice", &d1, 1), CMS_DB_OK);
  EXPECT_EQ(unreadRows(), std::vector<std::string>{});
  EXPECT_EQ(cms_db_saveRecordScheme("alice", &fresh, 1), CMS_DB_OK);
  // A database opened afresh starts with nothing named.
  cms_db_uninit();
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_OK);
  EXPECT_EQ(unreadRows(), std::vector<std::string>{});
}

// What is at the database's name, or at its -wal or -shm name, and is not a
// database file of its own is left as it is, mode included, and the open
// says what is there: a link (to a user's file, or dangling: nothing made
// behind it), a file of several names, a file that is no database. A user's
// database of this layer behind a hard link is not narrowed either.
TEST_F(DbTest, WhatIsAtTheNamesAndIsNotADatabaseOfItsOwnIsLeftAsItWas) {
  cms_db_uninit();
  const std::string user = dir_ + "/notes.txt", other = dir_ + "/elsewhere", nowhere = dir_ + "/nowhere";
  const std::string letter = "Shopping: milk, bread, a new camera.\n";
  ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
  const std::string ownDb = other + "/Kalmora.db";
  ASSERT_EQ(cms_db_init(ownDb.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveJsonData("k", std::string("v")), CMS_DB_OK);
  cms_db_uninit();
  ASSERT_EQ(::chmod(ownDb.c_str(), 0644), 0);
  const std::string ownBytes = readFile(ownDb);
  auto link = [](const std::string& to, const std::string& at) { ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0); };
  auto hard = [](const std::string& to, const std::string& at) { ASSERT_EQ(::link(to.c_str(), at.c_str()), 0); };
  struct Case {
    const char* name;
    std::function<void()> make;
    int error;
  } cases[] = {
      {"a link to a user's file", [&] { link(user, dbPath_); }, CMS_DB_ERR_LINK},
      {"a link to a database of its own", [&] { link(ownDb, dbPath_); }, CMS_DB_ERR_LINK},
      {"a dangling link", [&] { link(nowhere, dbPath_); }, CMS_DB_ERR_LINK},
      {"a hard link of a user's file", [&] { hard(user, dbPath_); }, CMS_DB_ERR_LINKED},
      {"a hard link of a database of its own", [&] { hard(ownDb, dbPath_); }, CMS_DB_ERR_LINKED},
      {"a user's file", [&] {
         std::ofstream(dbPath_) << letter << std::string(200, '.');
         ASSERT_EQ(::chmod(dbPath_.c_str(), 0644), 0);
       }, CMS_DB_ERR_NOT_DATABASE},
      {"a folder", [&] { ASSERT_EQ(::mkdir(dbPath_.c_str(), 0755), 0); }, CMS_DB_ERR_NOT_DATABASE},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(dbPath_.c_str(), 0644), 0); }, CMS_DB_ERR_NOT_DATABASE},
      {"links at -wal and -shm", [&] {
         link(user, dbPath_ + "-wal");
         link(nowhere, dbPath_ + "-shm");
       }, CMS_DB_ERR_LINK},
      {"a dangling link at -shm", [&] { link(nowhere, dbPath_ + "-shm"); }, CMS_DB_ERR_LINK},
      {"a hard link of a user's file at -wal", [&] { hard(user, dbPath_ + "-wal"); }, CMS_DB_ERR_LINKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* n : {"Kalmora.db", "Kalmora.db-wal", "Kalmora.db-shm", "Kalmora.key", "notes.txt"}) {
      const std::string p = dir_ + "/" + n;
      if (::rmdir(p.c_str()) != 0) ::unlink(p.c_str());
    }
    std::ofstream(user) << letter;
    ASSERT_EQ(::chmod(user.c_str(), 0644), 0);
    c.make();
    struct stat before {};
    const bool there = ::lstat(dbPath_.c_str(), &before) == 0;

    EXPECT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), c.error);
    EXPECT_EQ(cms_db_isOpen(dbPath_.c_str()), CMS_DB_ERR_NOT_OPEN);
    EXPECT_TRUE(readFile(user) == letter) << "the user's file was written";
    EXPECT_EQ(fileMode(user), 0644u) << "the user's file's mode was changed";
    EXPECT_TRUE(readFile(ownDb) == ownBytes) << "the database behind the name was written";
    EXPECT_EQ(fileMode(ownDb), 0644u) << "the database behind the name was narrowed";
    struct stat none {};
    EXPECT_NE(::lstat(nowhere.c_str(), &none), 0) << "a file was made behind a dangling link";
    struct stat after {};
    ASSERT_EQ(::lstat(dbPath_.c_str(), &after) == 0, there);
    if (there) {
      EXPECT_EQ(after.st_ino, before.st_ino) << "what was at the name was replaced";
      EXPECT_EQ(after.st_mode, before.st_mode) << "the mode of what is at the name was changed";
    }
    if (!there) {
      // Nothing at the database's name, links beside it: no database made.
      EXPECT_NE(::lstat(dbPath_.c_str(), &none), 0);
    }
  }
}

// A user's file of the key's size with a second name at the key's is not a
// key of the layer's: it is refused and keeps its mode (a key of its own left
// open to others by an older install is narrowed, as above).
TEST_F(DbTest, AUsersFileHardLinkedAtTheKeysNameKeepsItsMode) {
  cms_db_uninit();
  for (const char* n : {"Kalmora.db", "Kalmora.db-wal", "Kalmora.db-shm", "Kalmora.key"}) ::unlink((dir_ + "/" + n).c_str());
  const std::string user = dir_ + "/forty-bytes.txt", key = dir_ + "/Kalmora.key";
  const std::string letter(40, 'x');
  std::ofstream(user) << letter;
  ASSERT_EQ(::chmod(user.c_str(), 0644), 0);
  ASSERT_EQ(::link(user.c_str(), key.c_str()), 0);
  EXPECT_NE(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  cms_db_uninit();
  EXPECT_EQ(fileMode(user), 0644u) << "the user's file was narrowed";
  EXPECT_TRUE(readFile(user) == letter) << "the user's file was written";
  struct stat st {};
  ASSERT_EQ(::lstat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
}

// A database of its own that others may read is narrowed on open; so is one
// whose header does not name it yet (a file of an older version), once it
// opened as a database of this layer.
TEST_F(DbTest, ADatabaseOfItsOwnIsNarrowedOnceItOpensAsOne) {
  cms_db_uninit();
  for (const char* n : {"Kalmora.db", "Kalmora.db-wal", "Kalmora.db-shm", "Kalmora.key"}) ::unlink((dir_ + "/" + n).c_str());
  rawExec(dbPath_, "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL)");
  ASSERT_EQ(::chmod(dbPath_.c_str(), 0664), 0);
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  EXPECT_EQ(fileMode(dbPath_), 0600u);
}
