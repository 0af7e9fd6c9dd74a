// The data root as the client loads it: the rows of every table of Kalmora.db
// (written straight into the file, as a damaged or planted file holds them,
// past the checks of the save calls), the JSON documents and kalmora.ini,
// read back through the calls and the loaders the client uses. A row the
// loaders hand out must pass the check it is written with; anything else is a
// finding (the harness aborts).
//
// Input: for each table a chunk that edits a valid row image (pairs of a
// 2-byte offset and a byte; a chunk of the row's exact size replaces it), then
// a chunk of JSON text for the documents, then the ini text.
#include <sqlite3.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/client_config.h"
#include "core/dev_info_row.h"
#include "fuzz_input.h"
#include "ini_file.h"
#include "ostradb/cms_db.h"
#include "recording/record_scheme.h"

namespace {

const char kOwner[] = "alice";

sqlite3* g_raw = nullptr;
std::string g_root;

void check(bool ok) {
  if (!ok) std::abort();
}

template <size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

template <typename Row>
Row edited(const Row& base, const std::vector<uint8_t>& chunk) {
  Row row = base;
  if (chunk.size() == sizeof(Row)) {
    std::memcpy(&row, chunk.data(), sizeof row);
    return row;
  }
  auto* bytes = reinterpret_cast<uint8_t*>(&row);
  for (size_t i = 0; i + 2 < chunk.size(); i += 3) {
    const size_t at = (chunk[i] | (chunk[i + 1] << 8)) % sizeof(Row);
    bytes[at] = chunk[i + 2];
  }
  return row;
}

// Replaces what a table holds with one row image (and the table's keys).
void plant(const char* sql, const void* row, size_t size, const char* name) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(g_raw, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
  sqlite3_bind_blob(st, 1, kOwner, static_cast<int>(std::strlen(kOwner)), SQLITE_STATIC);
  sqlite3_bind_blob(st, 2, name, static_cast<int>(std::strlen(name)), SQLITE_STATIC);
  sqlite3_bind_blob(st, 3, row, static_cast<int>(size), SQLITE_STATIC);
  sqlite3_step(st);
  sqlite3_finalize(st);
}

void exec(const char* sql) { sqlite3_exec(g_raw, sql, nullptr, nullptr, nullptr); }

template <size_t N>
void put(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

struct Bases {
  DbDevInfo device{};
  DevGroupInfo group{};
  DbChannelName channel{};
  DbUserInfo user{};
  RecordScheme scheme{};
  DbSystemConfig config{};
};

const Bases& bases() {
  static const Bases b = [] {
    Bases x;
    put(x.device.key, "10.0.0.1");
    put(x.device.devId, "DV_1");
    put(x.device.name, "cam");
    put(x.device.user, "admin");
    put(x.group.name, "Home");
    put(x.channel.owner, kOwner);
    put(x.channel.devId, "NVR1");
    x.channel.channel = 1;
    put(x.channel.name, "Gate");
    put(x.user.name, "bob");
    put(x.scheme.schName, "Strategy");
    x.scheme.iStoragePathCount = 1;
    put(x.scheme.szStoragePath[0], "/tmp/rec");
    x.scheme.iDevCount = 1;
    put(x.scheme.devs[0].devId, "DV_1");
    for (auto& day : x.scheme.weekSchedule) {
      day.iSpanCount = 1;
      day.spans[0] = {0, 1440};
    }
    x.config.language = 1;
    return x;
  }();
  return b;
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  ::setenv("OSTRADB_PWHASH_LIMITS", "min", 1);
  static int argc = 1;
  static char name[] = "fuzz_data_root";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
  g_root = fuzz::scratchDir();
  const std::string db = g_root + "/Kalmora.db";
  if (cms_db_init(db.c_str(), CMS_DB_MODE_CREATE) != 0) std::abort();
  // Rows through the save calls first, so that every table and key exists.
  const Bases& b = bases();
  DbDevInfo d = b.device;
  cms_db_saveDevices(kOwner, &d, 1, 0);
  cms_db_saveDeviceGroup(kOwner, &b.group, 1);
  cms_db_saveUser(&b.user, 1);
  cms_db_saveRecordScheme(kOwner, &b.scheme, 1);
  cms_db_saveSystemConfig("admin", &b.config);
  if (sqlite3_open(db.c_str(), &g_raw) != SQLITE_OK) std::abort();
  sqlite3_busy_timeout(g_raw, 5000);
}

void loadSchemes() {
  std::vector<RecordScheme> rows(4);
  int count = static_cast<int>(rows.size());
  if (cms_db_getRecordScheme(kOwner, rows.data(), &count) != CMS_DB_OK) return;
  check(count >= 0 && count <= static_cast<int>(rows.size()));
  for (int i = 0; i < count; ++i) {
    const RecordScheme& r = rows[i];
    check(terminated(r.schName) && r.schName[0] != 0);
    check(r.iDevCount >= 0 && r.iDevCount <= 256);
    check(r.iStoragePathCount >= 0 && r.iStoragePathCount <= 32);
    for (const auto& p : r.szStoragePath) check(terminated(p));
    for (const auto& dev : r.devs) check(terminated(dev.devId));
    for (const auto& day : r.weekSchedule) {
      check(day.iSpanCount >= 0 && day.iSpanCount <= 8);
      for (int s = 0; s < day.iSpanCount; ++s)
        check(day.spans[s].startMinute >= 0 && day.spans[s].startMinute <= 1440 && day.spans[s].endMinute >= 0 &&
              day.spans[s].endMinute <= 1440);
    }
  }
  // The strategy list as the recording page loads and walks it.
  RecordSchemeList list;
  list.setOwnerProvider([] { return QByteArray(kOwner); });
  list.setStorageProvider([] { return std::vector<recscheme::StorageCandidate>(); });
  list.loadRecordSchemes();
  QList<RecordScheme> loaded;
  list.getRecordSchemeList(loaded);
  ORV_DEV_INFO dev;
  std::strncpy(dev.devId, "DV_1", sizeof dev.devId - 1);
  for (const RecordScheme& s : loaded) {
    for (int day = 0; day < 7; ++day)
      for (int minute = 0; minute <= 1440; minute += 97) recscheme::schemeCovers(s, day, minute);
    recscheme::findDeviceEntry(s, &dev);
    RecordScheme copy = s;
    recscheme::appendDevice(&copy, &dev);
  }
}

void loadDevices() {
  std::vector<DbDevInfo> rows(4);
  int count = static_cast<int>(rows.size());
  if (cms_db_getDevices(kOwner, rows.data(), &count, 0) != CMS_DB_OK) return;
  for (int i = 0; i < count; ++i) {
    const DbDevInfo& r = rows[i];
    check(terminated(r.key) && terminated(r.name) && terminated(r.devId) && terminated(r.groupName) &&
          terminated(r.user) && terminated(r.password) && terminated(r.playStatusText) && r.key[0] != 0);
    ORV_DEV_INFO dev;
    devInfoFromRow(r, &dev, QStringLiteral("Default"));
  }
}

void loadTheRest() {
  std::vector<DevGroupInfo> groups(4);
  int n = 4;
  if (cms_db_loadDeviceGroup(kOwner, groups.data(), &n) == CMS_DB_OK)
    for (int i = 0; i < n; ++i) check(terminated(groups[i].name) && groups[i].name[0] != 0);
  std::vector<DbChannelName> channels(4);
  n = 4;
  if (cms_db_getNVRChannelName(kOwner, "NVR1", channels.data(), &n) == CMS_DB_OK)
    for (int i = 0; i < n; ++i)
      check(terminated(channels[i].owner) && terminated(channels[i].devId) && terminated(channels[i].name) &&
            channels[i].channel >= 1);
  std::vector<DbUserInfo> users(4);
  n = 4;
  if (cms_db_loadUser(users.data(), &n) == CMS_DB_OK)
    for (int i = 0; i < n; ++i) check(terminated(users[i].name) && terminated(users[i].password) && users[i].name[0]);
  DbSystemConfig config;
  if (cms_db_getSystemConfig("admin", &config) == CMS_DB_OK)
    check(terminated(config.picturePath) && terminated(config.videoPath) && terminated(config.recordPath) &&
          terminated(config.lastUser));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUp();
  fuzz::Input in(data, size);
  const Bases& b = bases();

  exec("DELETE FROM devices; DELETE FROM device_groups; DELETE FROM channel_names; DELETE FROM users; "
       "DELETE FROM record_schemes; DELETE FROM system_config;");
  const DbDevInfo dev = edited(b.device, in.chunk());
  plant("INSERT INTO devices(owner, dkey, dev_id, row) VALUES(?1, ?2, ?2, ?3)", &dev, sizeof dev, "k");
  const DevGroupInfo group = edited(b.group, in.chunk());
  plant("INSERT INTO device_groups(owner, name, row) VALUES(?1, ?2, ?3)", &group, sizeof group, "g");
  const DbChannelName channel = edited(b.channel, in.chunk());
  plant("INSERT INTO channel_names(owner, dev_id, channel, row) VALUES(?1, 'NVR1', 1, ?3)", &channel,
        sizeof channel, "c");
  const DbUserInfo user = edited(b.user, in.chunk());
  plant("INSERT INTO users(name, row) VALUES(?2, ?3)", &user, sizeof user, "u");
  const RecordScheme scheme = edited(b.scheme, in.chunk());
  plant("INSERT INTO record_schemes(owner, name, row) VALUES(?1, ?2, ?3)", &scheme, sizeof scheme, "s");
  const DbSystemConfig config = edited(b.config, in.chunk());
  plant("INSERT INTO system_config(owner, row) VALUES('admin', ?3)", &config, sizeof config, "x");

  // The JSON documents the client reads at its start.
  const std::vector<uint8_t> json = in.chunk();
  const std::string text(json.begin(), json.end());
  for (const char* key : {"SystemConfig", "DefaultConfig", "LoginConfig"}) cms_db_saveJsonData(key, text);

  // kalmora.ini, as the client and the watchdog read it.
  const std::string ini = in.restText();
  fuzz::writeFile(g_root + "/kalmora.ini", ini.data(), ini.size());

  loadSchemes();
  loadDevices();
  loadTheRest();

  // The client's configuration: the system configuration row, the
  // DefaultConfig document and the ini.
  ClientConfig* config0 = ClientConfig::getInstance();
  config0->init(g_root);
  config0->getLanguageType();
  config0->getLogLevel();
  config0->getDefaultGroupName();
  config0->textValue(QStringLiteral("DataAcquision/AppStartTime"));
  config0->getRecordAppCrash();
  QJsonValue v;
  config0->readDefaultConfig(QStringLiteral("DevNameSyn_OSD"), &v);

  const kalwatch::IniFile watchIni(g_root + "/kalmora.ini");
  watchIni.readInt("DataAcquision", "RecordAppCrash", 0);
  check(watchIni.readString("DataAcquision", "AppStartTime", "").size() <= 1040);
  watchIni.readInt("DataAcquision", "PatrolCount", 0);
  return 0;
}
