// The configuration object against a real database and ini file in a
// temporary data folder.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <atomic>
#include <cstring>

#include <QFile>
#include <functional>
#include <thread>
#include <vector>

#include "app/client_config.h"
#include "core/core_config.h"
#include "ostradb/cms_db.h"
#include "test_util.h"

#include <sqlite3.h>

namespace {

// Compares member by member, so bytes between the fields can't make equal settings look different.
// A field added to BasicConfig has to be added here too, or the restart and refusal tests below
// won't notice that it was lost.
bool sameBasic(const BasicConfig& a, const BasicConfig& b) {
  return a.language == b.language && a.reservedValue == b.reservedValue && a.hangUpReminder == b.hangUpReminder &&
         a.renderMode == b.renderMode && a.playMode == b.playMode && a.hwaccel == b.hwaccel &&
         a.multiThreadDecode == b.multiThreadDecode && a.nvrFastFrame == b.nvrFastFrame &&
         a.netSegmentAdapt == b.netSegmentAdapt && a.devNameSynOSD == b.devNameSynOSD &&
         a.synchronousReplay == b.synchronousReplay;
}

bool sameTime(const TimeSyncConfig& a, const TimeSyncConfig& b) {
  return a.enable == b.enable && a.syncInterval == b.syncInterval && a.maxTimeError == b.maxTimeError;
}

// strcmp stops at the first terminator, so leftovers behind it don't count. Both sides need
// terminated texts, which is why the test with unterminated texts compares by other means.
bool samePaths(const ClientConfigPaths& a, const ClientConfigPaths& b) {
  return std::strcmp(a.videoPath, b.videoPath) == 0 && std::strcmp(a.picturePath, b.picturePath) == 0 &&
         std::strcmp(a.recordPath, b.recordPath) == 0;
}

// Several values differ on purpose from the defaults the tests below expect, such as renderMode 0
// against 2, multiThreadDecode 0 against 1 and reservedValue 77 against 10. A field that falls
// back to its default is then seen as a difference. Each value must also stay in range, since the
// setters refuse a block that breaks a rule.
BasicConfig unusualBasic() {
  BasicConfig b{};
  b.language = 3;
  b.reservedValue = 77;
  b.hangUpReminder = true;
  b.renderMode = 0;
  b.playMode = 2;
  b.hwaccel = 1;
  b.multiThreadDecode = 0;
  b.nvrFastFrame = 1;
  b.netSegmentAdapt = 1;
  b.devNameSynOSD = true;
  b.synchronousReplay = true;
  return b;
}

// Each test gets a new fixture and so a new folder, but the ClientConfig object and the open
// database belong to the whole process. State therefore passes from test to test unless it is
// reset or opened anew.
class ClientConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg = ClientConfig::getInstance();
    ASSERT_NE(cfg, nullptr);
    // The singleton still holds what the previous test left in it. Without the reset a first start
    // could read back values that were never in this test's folder.
    cfg->reset();
  }

  // The result is nonzero on an empty folder, because no record is found there, so tests that only
  // need a running configuration ignore it.
  int start() { return cfg->init(dir.path()); }
  // What a new start of the program finds: the object as built, then init.
  int restart() {
    // Only the memory is cleared and the folder keeps its database and ini file, so what a getter
    // returns afterwards has come from disk.
    cfg->reset();
    return cfg->init(dir.path());
  }
  // Reads the row directly from the database, past ClientConfig, which lets a test tell a saved
  // value from one that is only in memory. A failed read is reported and gives a zeroed record, as
  // ASSERT can't be used in a function that returns a value.
  DbSystemConfig stored() {
    DbSystemConfig r{};
    EXPECT_EQ(cms_db_getSystemConfig("admin", &r), 0);
    return r;
  }
  // Gives an empty object both when the document can't be loaded and when its text is not a JSON
  // object, so a contains() check fails in either case.
  QJsonObject defaultConfig() {
    std::string text;
    if (cms_db_loadJsonData("DefaultConfig", text) != 0) return QJsonObject();
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  }
  void setIni(const QString& key, const QVariant& value) {
    // The local QSettings writes its changes to the file when it is destroyed at the end of this
    // function, so an init that follows reads them.
    QSettings s(dir.qpath() + "/kalmora.ini", QSettings::IniFormat);
    s.setValue(key, value);
  }
  // Opens the database and stores a record as an earlier run would have.
  void storeRecord(const DbSystemConfig& r) {
    // A failing ASSERT leaves only this helper, and the calling test runs on. Calling it again
    // while the same database is open is expected to succeed, and the loops below rely on that.
    ASSERT_EQ(cms_db_init(dir.file("Kalmora.db").c_str(), CMS_DB_MODE_CREATE), 0);
    ASSERT_EQ(cms_db_saveSystemConfig("admin", &r), 0);
  }
  // Takes the record as the object is built, before any init, so its folder texts are still empty.
  // As a side effect the configuration in memory is dropped, so a test has to call restart()
  // before it uses the getters again.
  DbSystemConfig defaultsRecord() {
    cfg->reset();
    return cfg->record();
  }

  TempDir dir;
  ClientConfig* cfg = nullptr;
};

// A start on another data root that holds no record does not report the
// record the earlier one held.
TEST_F(ClientConfigTest, AnEmptyDataRootAfterAStoredOneIsNotLoadedFromTheDatabase) {
  // The first start finds nothing and stores the defaults. That gives the restart on the next line
  // a record to load, so it returns 0.
  start();
  ASSERT_EQ(restart(), 0);
  ASSERT_TRUE(isConfigLoadedFromDatabase());
  TempDir empty;
  // There is no reset before this init on purpose. The object still holds the first root's loaded
  // flag and folders, and init itself has to replace them.
  EXPECT_NE(cfg->init(empty.path()), 0);
  EXPECT_FALSE(isConfigLoadedFromDatabase());
  // Its folders are its own, not the earlier root's.
  ClientConfigPaths p{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_PATHS, &p), 0);
  EXPECT_EQ(std::string(p.videoPath), empty.path() + "/video");
  EXPECT_EQ(std::string(p.picturePath), empty.path() + "/picture");
  EXPECT_EQ(std::string(p.recordPath), empty.path() + "/record");
  // Closes the database while the folder of the local variable still exists, since that variable
  // is destroyed at the end of this body.
  cms_db_uninit();
}

// Checks the stored row and the values in memory separately, because a first start saves the
// defaults but leaves the folder texts empty in the row.
TEST_F(ClientConfigTest, FreshInstallStoresTheDefaults) {
  EXPECT_NE(start(), 0);  // no record was stored yet
  EXPECT_FALSE(isConfigLoadedFromDatabase());
  EXPECT_EQ(cfg->iniPath(), dir.qpath() + "/kalmora.ini");

  const DbSystemConfig r = stored();
  EXPECT_EQ(r.renderMode, 2);
  EXPECT_EQ(r.multiThreadDecode, 1);
  EXPECT_EQ(r.reservedValue, 10);
  EXPECT_EQ(r.hangUpReminder, 1);  // off
  EXPECT_EQ(r.devNameSynOSD, 0);
  EXPECT_EQ(r.timeSyncEnable, 1);
  // The word packs both numbers, the interval above bit 12 and the largest error in the low 12
  // bits: 60 * 4096 + 10 = 245770.
  EXPECT_EQ(r.timeSyncWord, 245770);
  EXPECT_EQ(r.runModeFlags, 0);
  // Folders are filled in memory only.
  EXPECT_STREQ(r.videoPath, "");
  EXPECT_STREQ(r.picturePath, "");
  ClientConfigPaths p{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_PATHS, &p), 0);
  EXPECT_EQ(std::string(p.videoPath), dir.path() + "/video");
  EXPECT_EQ(std::string(p.picturePath), dir.path() + "/picture");
  EXPECT_EQ(std::string(p.recordPath), dir.path() + "/record");

  const QJsonObject doc = defaultConfig();
  // SetSynTime must not be there yet. Its presence marks that the time synchronisation was saved
  // at some time, and a later start uses that to tell a user's choice from a default.
  EXPECT_EQ(doc.keys(), QStringList{"DevNameSyn_OSD"});

  // The next start finds the record.
  EXPECT_EQ(restart(), 0);
  EXPECT_TRUE(isConfigLoadedFromDatabase());
  TimeSyncConfig t{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_TIME_SYNC, &t), 0);
  EXPECT_TRUE(sameTime(t, TimeSyncConfig{true, 60, 10}));
}

TEST_F(ClientConfigTest, FreshInstallTakesDevNameSynFromTheIni) {
  // Has to be written before start(), as init reads the ini while it builds the first record.
  setIni("DEFAULT_CONFIG/DevNameSyn_OSD", 1);
  start();
  EXPECT_TRUE(cfg->isDevNameSynOSD());
  EXPECT_EQ(stored().devNameSynOSD, 1);
}

// Runs every listed item through the same steps: set and read back, restart and read again, then
// change without saving and restart. The cases share one database, so each begins with what the
// earlier ones stored.
TEST_F(ClientConfigTest, EveryItemSurvivesARestart) {
  start();
  // The items have different types, so a case handles them as raw memory: fill writes the test
  // value, same compares two buffers, and size is the buffer length the item needs. A wrong size
  // would let getConfigItem write past the buffer.
  struct Case {
    const char* name;
    int item;
    std::function<void(void*)> fill;
    std::function<bool(const void*, const void*)> same;
    size_t size;
  };
  const std::vector<Case> cases = {
      {"1 all", CFG_ITEM_ALL,
       [&](void* p) {
         auto* a = static_cast<ClientConfigAll*>(p);
         copyConfigText(a->paths.videoPath, 300, "/srv/v");
         copyConfigText(a->paths.picturePath, 300, "/srv/p");
         copyConfigText(a->paths.recordPath, 300, "/srv/r");
         a->basic = unusualBasic();
         a->timeSync = {true, 30, 5};
       },
       [](const void* x, const void* y) {
         auto* a = static_cast<const ClientConfigAll*>(x);
         auto* b = static_cast<const ClientConfigAll*>(y);
         return samePaths(a->paths, b->paths) && sameBasic(a->basic, b->basic) && sameTime(a->timeSync, b->timeSync);
       },
       sizeof(ClientConfigAll)},
      {"2 paths", CFG_ITEM_PATHS,
       [](void* p) {
         auto* a = static_cast<ClientConfigPaths*>(p);
         copyConfigText(a->videoPath, 300, "/media/v");
         copyConfigText(a->picturePath, 300, "/media/p");
         copyConfigText(a->recordPath, 300, "/media/r");
       },
       [](const void* x, const void* y) {
         return samePaths(*static_cast<const ClientConfigPaths*>(x), *static_cast<const ClientConfigPaths*>(y));
       },
       sizeof(ClientConfigPaths)},
      {"3 basic", CFG_ITEM_BASIC, [](void* p) { *static_cast<BasicConfig*>(p) = unusualBasic(); },
       [](const void* x, const void* y) {
         return sameBasic(*static_cast<const BasicConfig*>(x), *static_cast<const BasicConfig*>(y));
       },
       sizeof(BasicConfig)},
      {"4 time sync", CFG_ITEM_TIME_SYNC, [](void* p) { *static_cast<TimeSyncConfig*>(p) = {false, 120, 4000}; },
       [](const void* x, const void* y) {
         return sameTime(*static_cast<const TimeSyncConfig*>(x), *static_cast<const TimeSyncConfig*>(y));
       },
       sizeof(TimeSyncConfig)},
      {"5 live view", CFG_ITEM_LIVE_VIEW, [](void* p) { *static_cast<LiveViewConfig*>(p) = {1, 1, 9}; },
       [](const void* x, const void* y) { return std::memcmp(x, y, sizeof(LiveViewConfig)) == 0; },
       sizeof(LiveViewConfig)},
      {"11 auto start", CFG_ITEM_AUTO_START, [](void* p) { *static_cast<int*>(p) = 1; },
       [](const void* x, const void* y) { return *static_cast<const int*>(x) == *static_cast<const int*>(y); },
       sizeof(int)},
      {"12 auto login", CFG_ITEM_AUTO_LOGIN, [](void* p) { *static_cast<int*>(p) = 1; },
       [](const void* x, const void* y) { return *static_cast<const int*>(x) == *static_cast<const int*>(y); },
       sizeof(int)},
      {"13 last user", CFG_ITEM_LAST_USER, [](void* p) { copyConfigText(static_cast<char*>(p), 32, "operator"); },
       [](const void* x, const void* y) {
         return std::strcmp(static_cast<const char*>(x), static_cast<const char*>(y)) == 0;
       },
       32},
      {"14 run mode", CFG_ITEM_RUN_MODE, [](void* p) { *static_cast<int*>(p) = kRunModeNoRemind; },
       [](const void* x, const void* y) { return *static_cast<const int*>(x) == *static_cast<const int*>(y); },
       sizeof(int)},
      {"15 language", CFG_ITEM_LANGUAGE, [](void* p) { *static_cast<int*>(p) = 2; },
       [](const void* x, const void* y) { return *static_cast<const int*>(x) == *static_cast<const int*>(y); },
       sizeof(int)},
      {"16 login", CFG_ITEM_LOGIN,
       [](void* p) {
         auto* l = static_cast<LoginConfigBlock*>(p);
         l->autoStart = 1;
         l->autoLogin = 1;
         copyConfigText(l->lastUser, 32, "admin2");
         l->runModeFlags = 0x11;
       },
       [](const void* x, const void* y) {
         auto* a = static_cast<const LoginConfigBlock*>(x);
         auto* b = static_cast<const LoginConfigBlock*>(y);
         return a->autoStart == b->autoStart && a->autoLogin == b->autoLogin &&
                std::strcmp(a->lastUser, b->lastUser) == 0 && a->runModeFlags == b->runModeFlags;
       },
       sizeof(LoginConfigBlock)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> in(c.size, 0), out(c.size, 0), unsaved(c.size, 0);
    c.fill(in.data());
    ASSERT_EQ(setConfigItem(c.item, in.data()), 0);
    ASSERT_EQ(getConfigItem(c.item, out.data()), 0);
    EXPECT_TRUE(c.same(in.data(), out.data())) << "in memory";
    restart();
    // Clears the values read before the restart, so the second comparison can't pass on what the
    // buffer still held.
    std::fill(out.begin(), out.end(), 0);
    ASSERT_EQ(getConfigItem(c.item, out.data()), 0);
    EXPECT_TRUE(c.same(in.data(), out.data())) << "after a restart";

    // The same item set without saving is gone after a restart.
    c.fill(unsaved.data());
    std::fill(in.begin(), in.end(), 0);
    // From here on the buffer holds what the database gave after the restart, not what fill wrote,
    // so the last check compares with the stored value.
    ASSERT_EQ(getConfigItem(c.item, in.data()), 0);  // what is stored now
    std::vector<char> changed = in;
    // Only the last user and the items of int size go through the unsaved step, and the larger
    // blocks go on to the next case. For the language, 2 is stored, 3 is set without saving, and
    // the restart has to bring back 2.
    if (c.item == CFG_ITEM_LAST_USER)
      copyConfigText(changed.data(), 32, "someone-else");
    else if (c.size == sizeof(int))
      *reinterpret_cast<int*>(changed.data()) += 1;
    else
      continue;
    ASSERT_EQ(setConfigItemNoSave(c.item, changed.data()), 0);
    restart();
    ASSERT_EQ(getConfigItem(c.item, out.data()), 0);
    EXPECT_TRUE(c.same(in.data(), out.data())) << "unsaved change kept";
  }
}

TEST_F(ClientConfigTest, ItemOneKeepsEveryBasicAndTimeField) {
  start();
  // Item 1 is set as one block including the folders, so it is read first and only the two parts
  // under test are replaced.
  ClientConfigAll all{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_ALL, &all), 0);
  all.basic = unusualBasic();
  all.timeSync = {false, 90, 7};
  ASSERT_EQ(setConfigItem(CFG_ITEM_ALL, &all), 0);
  const DbSystemConfig r = stored();
  EXPECT_EQ(r.renderMode, 0);
  EXPECT_EQ(r.playMode, 2);
  EXPECT_EQ(r.multiThreadDecode, 0);
  EXPECT_EQ(r.nvrFastFrame, 1);
  // In the stored row 2 means that the reminder is on and 1 that it is off, unlike the plain bool
  // in BasicConfig.
  EXPECT_EQ(r.hangUpReminder, 2);
  EXPECT_EQ(r.synchronousReplay, 1);
  EXPECT_EQ(r.devNameSynOSD, 1);
  EXPECT_EQ(r.timeSyncEnable, 0);
  // 90 * 4096 + 7 = 368647. The interval and the error are stored even though the synchronisation
  // is switched off, so they come back with it.
  EXPECT_EQ(r.timeSyncWord, (90 << 12) | 7);
  // Both keys are marked saved, so the next start keeps the stored choices.
  const QJsonObject doc = defaultConfig();
  EXPECT_TRUE(doc.contains("DevNameSyn_OSD"));
  EXPECT_TRUE(doc.contains("SetSynTime"));
  // The ini now says the opposite of the stored choice. On a fresh installation this entry
  // decides, but here the key in the DefaultConfig document has to win over it.
  setIni("DEFAULT_CONFIG/DevNameSyn_OSD", 0);
  restart();
  ClientConfigAll back{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_ALL, &back), 0);
  EXPECT_TRUE(sameBasic(back.basic, all.basic));
  EXPECT_TRUE(sameTime(back.timeSync, all.timeSync));
}

TEST_F(ClientConfigTest, IntegerItemsFollowTheBasicSettings) {
  start();
  BasicConfig b = unusualBasic();
  ASSERT_EQ(setConfigItem(CFG_ITEM_BASIC, &b), 0);
  const struct {
    int item;
    int expected;
  } cases[] = {{CFG_ITEM_HWACCEL, 1}, {CFG_ITEM_MULTI_THREAD_DECODE, 0}, {CFG_ITEM_NVR_FAST_FRAME, 1},
               {CFG_ITEM_PLAY_MODE, 2}, {CFG_ITEM_NET_SEGMENT_ADAPT, 1}, {CFG_ITEM_LANGUAGE, 3}};
  for (const auto& c : cases) {
    // -5 is none of the expected values, so a getter that returns 0 without writing its result is
    // noticed.
    int v = -5;
    EXPECT_EQ(getConfigItem(c.item, &v), 0) << c.item;
    EXPECT_EQ(v, c.expected) << c.item;
  }
  // The core services read the same values.
  int v = -5;
  EXPECT_EQ(coreConfig()->configItemInt(CFG_ITEM_MULTI_THREAD_DECODE, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(coreConfig()->videoPath(), dir.qpath() + "/video");
}

// Refusals have to leave no trace, so the test compares the caller's buffer, the whole stored row
// and the ini path with what they were before.
TEST_F(ClientConfigTest, BadItemsAndPointersAreRefused) {
  start();
  const DbSystemConfig before = stored();
  int buf = 12345;
  // The items run from 1 to 16, so these lie just outside both ends, plus a negative one.
  for (int item : {0, 17, -1}) {
    EXPECT_EQ(getConfigItem(item, &buf), -1);
    EXPECT_EQ(setConfigItem(item, &buf), -1);
    EXPECT_EQ(setConfigItemNoSave(item, &buf), -1);
  }
  EXPECT_EQ(buf, 12345);
  // These numbers lie inside the range but can't be set. Nothing is checked here about reading
  // them.
  for (int item : {6, 7, 8, 9, 10}) EXPECT_EQ(setConfigItem(item, &buf), -1) << item;
  EXPECT_EQ(getConfigItem(CFG_ITEM_BASIC, nullptr), -1);
  EXPECT_EQ(setConfigItem(CFG_ITEM_BASIC, nullptr), -1);
  EXPECT_EQ(cfg->setAllConfig(nullptr, true), -1);
  const DbSystemConfig after = stored();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
  // An empty data folder changes nothing.
  const QString ini = cfg->iniPath();
  // The empty folder has to be refused before init changes anything, or the object would be left
  // between two data folders.
  EXPECT_EQ(initClientConfig(""), -1);
  EXPECT_EQ(cfg->iniPath(), ini);
}

// A save writes the whole record and not only the item it was called for. The language is 0 in the
// row and 3 in memory, and saving the auto start item carries the 3 into the row.
TEST_F(ClientConfigTest, UnsavedLanguageIsWrittenWithTheNextSave) {
  start();
  const int chinese = 0, russian = 3;
  ASSERT_EQ(setConfigItem(CFG_ITEM_LANGUAGE, &chinese), 0);
  ASSERT_EQ(setConfigItemNoSave(CFG_ITEM_LANGUAGE, &russian), 0);
  // Still the value saved first, which shows that the unsaved set reached memory only.
  EXPECT_EQ(stored().language, 0);
  BasicConfig b{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_BASIC, &b), 0);
  EXPECT_EQ(b.language, 3);
  const int autoStart = 1;
  ASSERT_EQ(setConfigItem(CFG_ITEM_AUTO_START, &autoStart), 0);
  EXPECT_EQ(stored().language, 3);
}

TEST_F(ClientConfigTest, TextsThatFillTheirFieldAreCutAndTerminated) {
  start();
  char name[32];
  // The setter has to limit its reading by the field's 32 bytes, as there is no end to find. It
  // keeps 31 characters and puts the terminator in the last byte.
  std::memset(name, 'u', sizeof(name));  // no terminator at all
  ASSERT_EQ(setConfigItem(CFG_ITEM_LAST_USER, name), 0);  // the database refuses unterminated texts
  char back[32];
  ASSERT_EQ(getConfigItem(CFG_ITEM_LAST_USER, back), 0);
  EXPECT_EQ(std::string(back), std::string(31, 'u'));
  EXPECT_EQ(std::string(stored().lastUser), std::string(31, 'u'));

  ClientConfigPaths p{};
  std::memset(p.videoPath, 'v', sizeof(p.videoPath));
  // 298 bytes of 'p' and then the first byte of a two-byte UTF-8 character.
  std::memset(p.picturePath, 'p', sizeof(p.picturePath));
  // The field holds 299 bytes and a terminator. A plain cut would keep byte 298, the first half of
  // the character, and drop byte 299, so the cut has to move back to 298 bytes for the text to
  // stay valid UTF-8.
  p.picturePath[298] = '\xC3';
  p.picturePath[299] = '\xA9';
  ASSERT_EQ(setConfigItem(CFG_ITEM_PATHS, &p), 0);
  ClientConfigPaths out{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_PATHS, &out), 0);
  EXPECT_EQ(std::string(out.videoPath), std::string(299, 'v'));
  EXPECT_EQ(std::string(out.picturePath), std::string(298, 'p')) << "half a character left at the end";
  EXPECT_EQ(std::string(stored().picturePath), std::string(298, 'p'));

  // copyConfigText on its own.
  char small[6];
  // The size passed includes the terminator, so 5 of the 8 characters fit into the 6 bytes.
  copyConfigText(small, sizeof(small), "abcdefgh");
  EXPECT_STREQ(small, "abcde");
  copyConfigText(small, sizeof(small), "ab\xE2\x82\xAC");  // "ab€" is 5 bytes: fits
  EXPECT_STREQ(small, "ab\xE2\x82\xAC");
  copyConfigText(small, sizeof(small), "abc\xE2\x82\xAC");  // 6 bytes: the whole character goes
  EXPECT_STREQ(small, "abc");
  // A null source gives an empty text and is not an error.
  copyConfigText(small, sizeof(small), nullptr);
  EXPECT_STREQ(small, "");
}

// An empty folder in a set is replaced by the default one below the data folder, and that default
// is saved as well. This differs from a first start, where the defaults are filled in memory and
// the row keeps empty texts.
TEST_F(ClientConfigTest, EmptyPathsGetTheirDefaultFolder) {
  start();
  ClientConfigPaths p{};
  copyConfigText(p.videoPath, 300, "/mnt/rec");
  ASSERT_EQ(setConfigItem(CFG_ITEM_PATHS, &p), 0);
  ClientConfigPaths out{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_PATHS, &out), 0);
  EXPECT_STREQ(out.videoPath, "/mnt/rec");
  EXPECT_EQ(std::string(out.picturePath), dir.path() + "/picture");
  EXPECT_EQ(std::string(stored().picturePath), dir.path() + "/picture");
}

// Factory mode adds its flags to the stored run mode and changes nothing else in the record.
// Settings that differ from the defaults are stored first, so that a record rebuilt from the
// defaults would show.
TEST_F(ClientConfigTest, FactoryModeKeepsTheStoredSettings) {
  start();
  BasicConfig b = unusualBasic();
  ASSERT_EQ(setConfigItem(CFG_ITEM_BASIC, &b), 0);
  LoginConfigBlock l{1, 1, "", kRunModeNoRemind};
  copyConfigText(l.lastUser, 32, "bob");
  ASSERT_EQ(setConfigItem(CFG_ITEM_LOGIN, &l), 0);

  // The entry is read at the next init, so the running configuration is not touched by it until
  // the restart.
  setIni("UI_CONFIG/FacMode", 1);
  EXPECT_EQ(restart(), 0);
  // No setter was called after the restart, so the flags found in the row were saved by init
  // itself.
  const DbSystemConfig r = stored();
  EXPECT_EQ(r.runModeFlags, kRunModeNoRemind | kRunModeFactoryMask);
  EXPECT_EQ(r.renderMode, 0) << "the stored record was replaced by the defaults";
  EXPECT_EQ(r.playMode, 2);
  EXPECT_STREQ(r.lastUser, "bob");
  EXPECT_EQ(r.autoLogin, 1);
  BasicConfig back{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_BASIC, &back), 0);
  EXPECT_TRUE(sameBasic(back, b));
  int mode = 0;
  ASSERT_EQ(getConfigItem(CFG_ITEM_RUN_MODE, &mode), 0);
  EXPECT_EQ(mode & kRunModeFactoryMask, kRunModeFactoryMask);

  // A fresh installation in factory mode: the defaults with the factory flags.
  TempDir other;
  // The temporary QSettings is destroyed at the end of this statement, which puts the entry into
  // the file before init reads it.
  QSettings(other.qpath() + "/kalmora.ini", QSettings::IniFormat).setValue("UI_CONFIG/FacMode", 1);
  cfg->reset();
  cfg->init(other.path());
  DbSystemConfig f{};
  ASSERT_EQ(cms_db_getSystemConfig("admin", &f), 0);
  EXPECT_EQ(f.runModeFlags, kRunModeFactoryMask);
  EXPECT_EQ(f.renderMode, 2);
}

TEST_F(ClientConfigTest, StoredFlagsLoadAsTheyWereMeant) {
  // Each stored number is paired with the bool it has to load as. The reminder is on for 0 and 2
  // and off for 1. For the device name 0x100 is false and 0x101 true, so that higher bit doesn't
  // count. For the synchronous replay 7 is as true as 1.
  const struct {
    int hangUp;
    bool expectHangUp;
    int devName;
    bool expectDevName;
    int syncReplay;
    bool expectReplay;
  } cases[] = {{0, true, 0, false, 0, false}, {1, false, 1, true, 1, true}, {2, true, 0x100, false, 7, true},
               {2, true, 0x101, true, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hangUp);
    // The order matters: this resets the object, storeRecord opens the database, and only then can
    // writeDefaultConfig store its key. The restart loads the row with both in place.
    DbSystemConfig r = defaultsRecord();
    r.hangUpReminder = c.hangUp;
    r.devNameSynOSD = c.devName;
    r.synchronousReplay = c.syncReplay;
    storeRecord(r);
    cfg->writeDefaultConfig("DevNameSyn_OSD", true);  // keep devNameSynOSD as stored
    EXPECT_EQ(restart(), 0);
    EXPECT_EQ(cfg->isHangUpReminder(), c.expectHangUp);
    EXPECT_EQ(cfg->isDevNameSynOSD(), c.expectDevName);
    EXPECT_EQ(cfg->isSynchronousReplay(), c.expectReplay);
  }
}

TEST_F(ClientConfigTest, TimeSyncDefaultsApplyAsDocumented) {
  // Disabled with an empty word: enabled in memory, not saved.
  DbSystemConfig r = defaultsRecord();
  r.timeSyncEnable = 0;
  r.timeSyncWord = 0;
  storeRecord(r);
  // The key is written with the value false and still keeps the name setting as stored. This keeps
  // the name synchronisation out of the way of the time checks.
  cfg->writeDefaultConfig("DevNameSyn_OSD", false);
  restart();
  TimeSyncConfig t{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_TIME_SYNC, &t), 0);
  EXPECT_TRUE(sameTime(t, TimeSyncConfig{true, 60, 10}));
  EXPECT_EQ(stored().timeSyncEnable, 0);
  EXPECT_EQ(stored().timeSyncWord, 0);

  // Disabled with a word and never saved: switched on and saved once.
  r.timeSyncWord = (30 << 12) | 3;
  storeRecord(r);
  restart();
  ASSERT_EQ(getConfigItem(CFG_ITEM_TIME_SYNC, &t), 0);
  EXPECT_TRUE(sameTime(t, TimeSyncConfig{true, 60, 10}));
  EXPECT_EQ(stored().timeSyncEnable, 1);
  EXPECT_EQ(stored().timeSyncWord, 245770);
  EXPECT_TRUE(defaultConfig().contains("SetSynTime"));

  // Disabled by the user (the key is there): stays disabled.
  TimeSyncConfig off{false, 30, 3};
  ASSERT_EQ(setConfigItem(CFG_ITEM_TIME_SYNC, &off), 0);
  restart();
  ASSERT_EQ(getConfigItem(CFG_ITEM_TIME_SYNC, &t), 0);
  EXPECT_TRUE(sameTime(t, off));
}

// A key can't be added to a document that is not an object. Reading then reports that nothing was
// found and writing leaves the text as it is, while a real object gets the new key beside those it
// has.
TEST_F(ClientConfigTest, DefaultConfigThatIsNotAnObjectIsKept) {
  start();
  ASSERT_EQ(cms_db_saveJsonData("DefaultConfig", "[1,2]"), 0);
  QJsonValue v;
  EXPECT_FALSE(cfg->readDefaultConfig("DevNameSyn_OSD", &v));
  cfg->writeDefaultConfig("SetSynTime", true);
  std::string text;
  ASSERT_EQ(cms_db_loadJsonData("DefaultConfig", text), 0);
  EXPECT_EQ(text, "[1,2]");

  ASSERT_EQ(cms_db_saveJsonData("DefaultConfig", "{\"A\":1}"), 0);
  cfg->writeDefaultConfig("SetSynTime", false);
  // The result says whether the key is there and the second argument carries its value, so a
  // stored false is still found.
  ASSERT_TRUE(cfg->readDefaultConfig("SetSynTime", &v));
  EXPECT_EQ(v, QJsonValue(false));
  ASSERT_TRUE(cfg->readDefaultConfig("A", &v));
  EXPECT_EQ(v.toInt(), 1);
}

// The document that tells the user's choices from defaults (the time
// synchronisation switched off, the name synchronisation) cannot be read: a
// text that is no object, or one whose sealed bytes were damaged. The start
// keeps the stored choices instead of taking the defaults for them and
// storing those, and the document is never written over.
TEST_F(ClientConfigTest, AnUnreadableDefaultConfigKeepsTheStoredChoices) {
  const struct {
    const char* name;
    // An ASSERT inside one of these functions ends only that function, and the loop goes on to the
    // checks below.
    std::function<void()> spoil;
    long load;  // what the database answers for the document
  } cases[] = {
      {"not an object", [] { ASSERT_EQ(cms_db_saveJsonData("DefaultConfig", "[1,2]"), 0); }, 0},
      {"damaged seal",
       [this] {
         sqlite3* raw = nullptr;
         ASSERT_EQ(sqlite3_open(dir.file("Kalmora.db").c_str(), &raw), SQLITE_OK);
         // The configuration may have the same file open, so this second connection waits up to
         // 5000 ms for a lock and doesn't fail at once.
         sqlite3_busy_timeout(raw, 5000);
         // The zeros have the length of the old bytes, so only the content is spoiled. The key is
         // cast because SQLite never finds a text equal to a blob; without the cast no row would
         // match, which the count of changes below would show.
         const char* damage =
             "UPDATE json_data SET secret=zeroblob(length(secret)) WHERE jkey=CAST('DefaultConfig' AS BLOB)";
         EXPECT_EQ(sqlite3_exec(raw, damage, nullptr, nullptr, nullptr), SQLITE_OK);
         EXPECT_EQ(sqlite3_changes(raw), 1);
         sqlite3_close(raw);
       },
       CMS_DB_ERR_CRYPTO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DbSystemConfig r = defaultsRecord();
    r.timeSyncEnable = 0;
    r.timeSyncWord = (30 << 12) | 3;
    r.devNameSynOSD = 1;
    storeRecord(r);
    ASSERT_EQ(cms_db_saveJsonData("DefaultConfig", "{\"DevNameSyn_OSD\":true,\"SetSynTime\":false}"), 0);
    c.spoil();
    // Makes a wrong fallback visible. If the unreadable document were taken for one without keys,
    // the name setting would turn to this 0 and the time synchronisation to on with 60 and 10.
    setIni("DEFAULT_CONFIG/DevNameSyn_OSD", 0);
    std::string before;
    ASSERT_EQ(cms_db_loadJsonData("DefaultConfig", before), c.load);

    EXPECT_EQ(restart(), 0);
    TimeSyncConfig t{};
    ASSERT_EQ(getConfigItem(CFG_ITEM_TIME_SYNC, &t), 0);
    EXPECT_TRUE(sameTime(t, TimeSyncConfig{false, 30, 3})) << t.enable << " " << t.syncInterval;
    EXPECT_TRUE(cfg->isDevNameSynOSD());
    const DbSystemConfig after = stored();
    // Covers the whole row, so a start that writes back a single changed field is caught too.
    EXPECT_EQ(std::memcmp(&after, &r, sizeof r), 0) << "the stored record was written over";
    // A save of the name synchronisation says the document was not stored.
    BasicConfig b{};
    ASSERT_EQ(getConfigItem(CFG_ITEM_BASIC, &b), 0);
    // The setting can't be marked as saved in a document that can't be read, so the caller has to
    // get an error and not a success that the next start would contradict.
    EXPECT_NE(cfg->setBasicConfig(&b, true), 0);
    std::string now;
    EXPECT_EQ(cms_db_loadJsonData("DefaultConfig", now), c.load) << "the document was written over";
    EXPECT_EQ(now, before) << "the document was written over";
  }
}

TEST_F(ClientConfigTest, ReadersOnOtherThreadsNeverSeeHalfAChange) {
  start();
  BasicConfig a = unusualBasic();
  BasicConfig b{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_BASIC, &b), 0);
  // The two blocks have to differ, or a mixture of them could not be told from either. This check
  // also has to come before the threads: a return while they are running would destroy joinable
  // threads, which ends the program.
  ASSERT_FALSE(sameBasic(a, b));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        BasicConfig got{};
        getConfigItem(CFG_ITEM_BASIC, &got);
        // The writer only ever sets one of the two whole blocks, so a copy that equals neither was
        // taken in the middle of a change.
        if (!sameBasic(got, a) && !sameBasic(got, b)) ++torn;
        int mt = -1;
        getConfigItem(CFG_ITEM_MULTI_THREAD_DECODE, &mt);
        if (mt != a.multiThreadDecode && mt != b.multiThreadDecode) ++torn;
      }
    });
  }
  // Even rounds set the start values and odd rounds the unusual ones. Without saving, the rounds
  // change memory only and keep the readers busy with many changes in a short time.
  for (int i = 0; i < 3000; ++i) setConfigItemNoSave(CFG_ITEM_BASIC, (i % 2) ? &a : &b);
  stop = true;
  // The threads use local variables by reference, so they have to end before the test leaves, and
  // the count is final only after the last join.
  for (auto& t : readers) t.join();
  EXPECT_EQ(torn.load(), 0);
}

// A database that cannot be opened leaves the record unavailable: the
// session runs on defaults in memory, every save of the whole record is
// refused, and the file keeps what the user stored.
TEST_F(ClientConfigTest, ARecordThatWasNeverLoadedIsNeverWrittenOver) {
  DbSystemConfig r = defaultsRecord();
  r.autoLogin = 1;
  copyConfigText(r.lastUser, sizeof r.lastUser, "operator7");
  storeRecord(r);
  // Closed first, so that the connection below works on a file the configuration no longer has
  // open and the bytes read afterwards stay still.
  ASSERT_EQ(cms_db_uninit(), 0);
  const std::string path = dir.file("Kalmora.db");
  // A newer version's file: opened by nobody here.
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  const QByteArray before = readFileBytes(QString::fromStdString(path));
  cfg->reset();
  EXPECT_EQ(cfg->init(dir.path()), CMS_DB_ERR_NEWER);
  EXPECT_EQ(cfg->databaseError(), CMS_DB_ERR_NEWER);
  EXPECT_EQ(cfg->databasePath(), path);
  EXPECT_FALSE(isConfigLoadedFromDatabase());
  // Returns 0 for an open database, as the last line of this test shows, so nonzero here means
  // that this file is not open.
  EXPECT_NE(cms_db_isOpen(path.c_str()), 0) << "open and loaded disagree";
  const int autoLogin = 0;
  // Memory holds the defaults now. If this save went through, it would put them over the stored
  // user and auto login.
  EXPECT_EQ(setConfigItem(CFG_ITEM_AUTO_LOGIN, &autoLogin), CMS_DB_ERR_NOT_OPEN);
  BasicConfig b{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_BASIC, &b), 0);
  EXPECT_NE(cfg->setBasicConfig(&b, true), 0);
  EXPECT_TRUE(readFileBytes(QString::fromStdString(path)) == before);

  // Asked for, a new database: the old file kept beside it as it was.
  std::string kept;
  // Not found is the expected answer here: the new database is open and holds no record, just as
  // on a first start. The error state is therefore 0 on the next line.
  EXPECT_EQ(cfg->startWithNewDatabase(&kept), CMS_DB_ERR_NOT_FOUND);
  EXPECT_EQ(cfg->databaseError(), 0);
  EXPECT_TRUE(readFileBytes(QString::fromStdString(kept)) == before) << kept;
  EXPECT_EQ(cms_db_isOpen(path.c_str()), 0);
}

// Every stored number is held to the rules the setters apply: one out of
// range takes its default (the others are kept), and a set that breaks a
// rule is refused and changes nothing.
TEST_F(ClientConfigTest, StoredNumbersOutOfRangeTakeTheirDefaults) {
  DbSystemConfig r = defaultsRecord();
  r.renderMode = 99;
  r.language = 42;
  r.playMode = -7;
  r.autoLogin = 1;
  // Valid values next to the bad ones show that the repair works on single fields and doesn't
  // throw the record away.
  r.hwaccel = 1;
  storeRecord(r);
  EXPECT_EQ(restart(), 0);
  EXPECT_TRUE(isConfigLoadedFromDatabase());
  BasicConfig b{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_BASIC, &b), 0);
  EXPECT_EQ(b.renderMode, 2);
  EXPECT_EQ(b.language, 0);
  EXPECT_EQ(b.playMode, 0);
  EXPECT_EQ(b.hwaccel, 1);
  int autoLogin = 0;
  ASSERT_EQ(getConfigItem(CFG_ITEM_AUTO_LOGIN, &autoLogin), 0);
  EXPECT_EQ(autoLogin, 1);
  const QStringList repaired = cfg->repairedFields();
  EXPECT_TRUE(repaired.contains("renderMode") && repaired.contains("language") && repaired.contains("playMode"))
      << repaired.join(' ').toStdString();
  // Numbers out of range are listed as repaired, but the row itself passed the database's check,
  // so it doesn't count as damaged.
  EXPECT_FALSE(cfg->recordRepairedFromDamage());

  // A setter refuses what a load would repair: the same 99 gives -1 here and is not replaced by
  // the default 2.
  BasicConfig bad = b;
  bad.renderMode = 99;
  EXPECT_EQ(cfg->setBasicConfig(&bad, true), -1);
  const int language = 42;
  EXPECT_EQ(setConfigItem(CFG_ITEM_LANGUAGE, &language), -1);
  ASSERT_EQ(getConfigItem(CFG_ITEM_BASIC, &b), 0);
  EXPECT_EQ(b.renderMode, 2);
  EXPECT_EQ(b.language, 0);
}

// The time synchronisation numbers are held to the time page's rules: a
// stored interval or largest error below 2 takes the defaults (and is named
// as repaired); a set outside them, or beyond what the stored word holds, is
// refused and changes nothing; the largest numbers the word holds come back.
TEST_F(ClientConfigTest, TimeSyncNumbersAreHeldToThePagesRules) {
  // A word is read as interval = word / 4096 with the rest as the error. (5 << 12) | 3 = 20483
  // gives 5 and 3, which both pass, while (60 << 12) | 1 = 245761 gives an error of 1, below the
  // limit of 2, and so the defaults.
  struct Stored {
    int32_t word;
    bool repaired;
  } rows[] = {
      {(0 << 12) | 10, true}, {(1 << 12) | 10, true}, {(60 << 12) | 0, true},
      {(60 << 12) | 1, true}, {(5 << 12) | 3, false},
  };
  for (const Stored& row : rows) {
    SCOPED_TRACE(row.word);
    DbSystemConfig r = defaultsRecord();
    r.timeSyncEnable = 1;
    r.timeSyncWord = row.word;
    storeRecord(r);
    EXPECT_EQ(restart(), 0);
    TimeSyncConfig t{};
    ASSERT_EQ(getConfigItem(CFG_ITEM_TIME_SYNC, &t), 0);
    if (row.repaired) {
      EXPECT_TRUE(sameTime(t, TimeSyncConfig{true, 60, 10}));
      EXPECT_TRUE(cfg->repairedFields().contains("timeSync")) << cfg->repairedFields().join(' ').toStdString();
    } else {
      EXPECT_TRUE(sameTime(t, TimeSyncConfig{true, 5, 3}));
      EXPECT_FALSE(cfg->repairedFields().contains("timeSync"));
    }
  }
  const TimeSyncConfig before{true, 30, 5};
  ASSERT_EQ(setConfigItem(CFG_ITEM_TIME_SYNC, &before), 0);
  // The third interval, 0x100000, needs 21 bits where the word has 20, and the error 0x1000 needs
  // 13 where it has 12. The last entry shows that the numbers are checked even when the
  // synchronisation is off.
  const TimeSyncConfig refused[] = {{true, 1, 10}, {true, 60, 1}, {true, 0x100000, 10}, {true, 60, 0x1000}, {false, -5, 10}};
  for (const TimeSyncConfig& bad : refused) {
    SCOPED_TRACE(bad.syncInterval);
    EXPECT_EQ(setConfigItem(CFG_ITEM_TIME_SYNC, &bad), -1);
    TimeSyncConfig t{};
    ASSERT_EQ(getConfigItem(CFG_ITEM_TIME_SYNC, &t), 0);
    EXPECT_TRUE(sameTime(t, before));
  }
  // Together these fill all 32 bits, so the word is -1 when read as a signed number. The interval
  // has to be taken out without its sign, or it would come back as -1 and not as 0xFFFFF.
  const TimeSyncConfig largest{true, 0xFFFFF, 0xFFF};
  ASSERT_EQ(setConfigItem(CFG_ITEM_TIME_SYNC, &largest), 0);
  EXPECT_EQ(restart(), 0);
  TimeSyncConfig t{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_TIME_SYNC, &t), 0);
  EXPECT_TRUE(sameTime(t, largest));
}

// A stored row that fails the database's row check (a text without its
// terminator) is repaired field by field: that text takes its default, the
// rest loads, and the next save keeps the rest.
TEST_F(ClientConfigTest, ADamagedTextIsRepairedAndTheRestKept) {
  DbSystemConfig r = defaultsRecord();
  r.autoLogin = 1;
  copyConfigText(r.videoPath, sizeof r.videoPath, "/srv/cctv/video");
  r.language = 1;
  storeRecord(r);
  DbSystemConfig damaged = r;
  // Fills the field to its last byte, so no terminator is left. The database refuses such a text
  // on a save, which is why the row is written below through SQLite directly.
  std::memset(damaged.lastUser, 'x', sizeof damaged.lastUser);
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("Kalmora.db").c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // Has no condition and so changes every row, which is enough here because only one user's
    // record was stored.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "UPDATE system_config SET row=?1", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_blob(st, 1, &damaged, sizeof damaged, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    // The statement has to be finalized first, as sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_close(raw);
  }
  EXPECT_EQ(restart(), 0);
  EXPECT_TRUE(cfg->recordRepairedFromDamage());
  EXPECT_EQ(cfg->repairedFields(), QStringList{"lastUser"});
  // Starts with a text that is not empty, so the check below can't pass if the getter writes
  // nothing.
  char user[32] = "?";
  ASSERT_EQ(getConfigItem(CFG_ITEM_LAST_USER, user), 0);
  EXPECT_STREQ(user, "");
  const int autoStart = 1;
  // Saving an unrelated item writes the whole repaired record. The checks after it therefore show
  // that the intact fields came from the damaged row and were not replaced by defaults.
  ASSERT_EQ(setConfigItem(CFG_ITEM_AUTO_START, &autoStart), 0);
  const DbSystemConfig now = stored();
  EXPECT_EQ(now.autoLogin, 1);
  EXPECT_EQ(now.autoStart, 1);
  EXPECT_EQ(now.language, 1);
  EXPECT_STREQ(now.videoPath, "/srv/cctv/video");
  EXPECT_STREQ(now.lastUser, "");
}

}  // namespace

// A save the database refuses leaves in effect what was stored before it: the
// values read back, and those the client goes by, are never the unsaved ones.
TEST_F(ClientConfigTest, ASaveTheDatabaseRefusesChangesNothingInEffect) {
  struct Case {
    const char* name;
    std::function<int()> save;
  } cases[] = {
      {"basic", [] { BasicConfig b = unusualBasic(); return setConfigItem(CFG_ITEM_BASIC, &b); }},
      {"time sync", [] { TimeSyncConfig t{false, 7, 3}; return setConfigItem(CFG_ITEM_TIME_SYNC, &t); }},
      {"paths",
       [] {
         ClientConfigPaths p{};
         std::strcpy(p.videoPath, "/elsewhere/v");
         std::strcpy(p.picturePath, "/elsewhere/p");
         std::strcpy(p.recordPath, "/elsewhere/r");
         return setConfigItem(CFG_ITEM_PATHS, &p);
       }},
      {"all",
       [] {
         ClientConfigAll a{};
         // Fills the block with the current folders, so the set changes only the basic and time
         // parts.
         getConfigItem(CFG_ITEM_ALL, &a);
         a.basic = unusualBasic();
         a.timeSync = TimeSyncConfig{false, 9, 4};
         return setConfigItem(CFG_ITEM_ALL, &a);
       }},
      {"auto login", [] { int on = 1; return setConfigItem(CFG_ITEM_AUTO_LOGIN, &on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opens the database again and loads what the previous case stored at its end, so every case
    // begins with memory and row in agreement.
    restart();
    ClientConfigAll before{};
    ASSERT_EQ(getConfigItem(CFG_ITEM_ALL, &before), 0);
    // The record is kept beside the values from the getters, because a refused save has to take
    // back both.
    const DbSystemConfig record = cfg->record();
    cms_db_uninit();  // every database write now fails
    EXPECT_NE(c.save(), 0);
    ClientConfigAll after{};
    ASSERT_EQ(getConfigItem(CFG_ITEM_ALL, &after), 0);
    EXPECT_TRUE(sameBasic(before.basic, after.basic));
    EXPECT_TRUE(sameTime(before.timeSync, after.timeSync));
    EXPECT_TRUE(samePaths(before.paths, after.paths));
    const DbSystemConfig now = cfg->record();
    EXPECT_EQ(std::memcmp(&record, &now, sizeof record), 0) << "the record in memory moved";
    int playMode = -1;
    ASSERT_EQ(getConfigItem(CFG_ITEM_PLAY_MODE, &playMode), 0);
    EXPECT_EQ(playMode, before.basic.playMode);
    // Stored again, the same save takes.
    ASSERT_EQ(cms_db_init(dir.file("Kalmora.db").c_str(), CMS_DB_MODE_ATTACH), 0);
    EXPECT_EQ(c.save(), 0);
  }
  cms_db_uninit();
}
