// Round trips of every row kind, owner isolation, row order and capacity.
#include "db_fixture.h"

#include <thread>

using namespace dbtest;

namespace {

// Compares padding and the bytes after each text's terminator too, so it holds only for structs
// cleared as a whole before they were filled, as the row builders do.
bool sameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// A device row as read back: the id is the database's, the status 0.
bool sameDevice(const DbDevInfo& stored, DbDevInfo given) {
  // given is a copy, so the caller's row keeps its id and status. stored is not touched: a row
  // read back with a status other than 0 fails the comparison.
  given.id = stored.id;
  given.status = 0;
  return sameBytes(&stored, &given, sizeof given);
}

}  // namespace

TEST_F(DbTest, DevicesRoundTripInStoredOrderWithIdsAndClearPasswords) {
  // The keys are in neither ascending nor descending text order, so a read sorted by key would not
  // pass for one in stored order. One row has an empty password and another an empty device ID,
  // which must both be accepted.
  DbDevInfo rows[3] = {device("192.168.1.20", "DV_1", "front door", "s3cret!"),
                       device("192.168.1.10", "DV_2", "yard", ""), device("10.0.0.7", "", "garage", "x")};
  rows[1].type = 1;
  rows[1].channelMode = 0;
  rows[2].type = 8;
  rows[2].devPort = 80;
  // The long text must come back whole, because sameDevice compares the entire struct.
  put(rows[2].playStatusText, std::string(1279, 'p'));
  ASSERT_EQ(cms_db_saveDevices("alice", rows, 3, 0), CMS_DB_OK);
  // The save writes each row's outcome and new id into the caller's array; the comparisons below
  // rely on those ids.
  for (const auto& r : rows) {
    EXPECT_EQ(r.status, CMS_DB_OK);
    EXPECT_GT(r.id, 0);
  }

  std::vector<DbDevInfo> got = devices("alice");
  ASSERT_EQ(got.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(sameDevice(got[i], rows[i])) << "row " << i;
    EXPECT_EQ(got[i].id, rows[i].id);
  }
  EXPECT_STREQ(got[0].password, "s3cret!");
  // Ids grow in the order the rows had in the batch.
  EXPECT_LT(got[0].id, got[1].id);
  EXPECT_LT(got[1].id, got[2].id);
}

TEST_F(DbTest, ModifyDeviceReplacesTheRowInPlaceAndDeleteRemovesIt) {
  DbDevInfo rows[3] = {device("a", "1"), device("b", "2"), device("c", "3")};
  ASSERT_EQ(cms_db_saveDevices("alice", rows, 3, 0), CMS_DB_OK);

  // The stored image names the row; the new one may change its key and ID.
  DbDevInfo stored = device("b", "2", "whatever the caller thinks", "old");
  DbDevInfo changed = device("b2", "22", "renamed", "new password");
  changed.playStatus = 7;
  // The stored image has another name and password than the saved row, and id 0, yet it finds the
  // row: key "b" with device ID "2" is enough.
  ASSERT_EQ(cms_db_modifyDevice("alice", &stored, &changed, 0), CMS_DB_OK);

  std::vector<DbDevInfo> got = devices("alice");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].id, rows[1].id);  // same row, same place
  EXPECT_TRUE(sameDevice(got[1], changed));
  EXPECT_STREQ(got[1].password, "new password");

  // The second row has to be named by its new key and device ID; after the change above no row
  // answers to "b" and "2" any more.
  DbDevInfo del[2] = {device("a", "1"), device("b2", "22")};
  ASSERT_EQ(cms_db_delDevices("alice", del, 2), CMS_DB_OK);
  got = devices("alice");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].key, "c");
  // Rows already gone count as deleted.
  EXPECT_EQ(cms_db_delDevices("alice", del, 2), CMS_DB_OK);
}

// The row of one key, without reading the owner's others: the first of that
// key in stored order, as the whole read gives it.
TEST_F(DbTest, ADeviceRowIsReadByItsKey) {
  // Two rows may share the key "b" because their device IDs differ. The lookup has to settle on
  // the one stored first, "pw1", and not on "pw3".
  DbDevInfo rows[3] = {device("b", "1", "first", "pw1"), device("a", "2"), device("b", "3", "second", "pw3")};
  ASSERT_EQ(cms_db_saveDevices("alice", rows, 3, 0), CMS_DB_OK);
  DbDevInfo got;
  ASSERT_EQ(cms_db_getDeviceByKey("alice", "b", &got), CMS_DB_OK);
  EXPECT_TRUE(sameDevice(got, rows[0]));
  EXPECT_EQ(got.id, rows[0].id);
  EXPECT_STREQ(got.password, "pw1");
  ASSERT_EQ(cms_db_getDeviceByKey("alice", "a", &got), CMS_DB_OK);
  EXPECT_EQ(got.id, rows[1].id);

  DbDevInfo untouched;
  // A recognisable fill instead of zeros, so that a failing lookup which clears or partly fills
  // the output is noticed.
  std::memset(&untouched, 0x5a, sizeof untouched);
  const DbDevInfo before = untouched;
  EXPECT_EQ(cms_db_getDeviceByKey("alice", "c", &untouched), CMS_DB_ERR_NOT_FOUND);
  EXPECT_EQ(cms_db_getDeviceByKey("bob", "b", &untouched), CMS_DB_ERR_NOT_FOUND) << "another owner's row";
  // A key of 32 characters is refused as too long, not reported as a row that does not exist.
  EXPECT_EQ(cms_db_getDeviceByKey("alice", std::string(32, 'b').c_str(), &untouched), CMS_DB_ERR_TOO_LONG);
  EXPECT_EQ(cms_db_getDeviceByKey("alice", nullptr, &untouched), CMS_DB_ERR_PARAM);
  // One comparison covers the four failed lookups above: none of them may have changed a byte of
  // the output row.
  EXPECT_TRUE(sameBytes(&untouched, &before, sizeof before));
  EXPECT_EQ(cms_db_getDeviceByKey("alice", "b", nullptr), CMS_DB_ERR_PARAM);
}

// A duplicate is the outcome of one row, not of the call: the save still returns CMS_DB_OK, so a
// caller has to look at each row's status to learn what was stored.
TEST_F(DbTest, SaveDevicesMarksDuplicatesPerRowAndStoresTheRest) {
  DbDevInfo first = device("192.168.1.20", "DV_1");
  ASSERT_EQ(cms_db_saveDevices("alice", &first, 1, 0), CMS_DB_OK);

  DbDevInfo batch[4] = {device("192.168.1.20", "DV_1"),   // already stored
                        device("192.168.1.20", "DV_9"),   // same address, another device ID
                        device("192.168.1.30", "DV_3"),
                        device("192.168.1.30", "DV_3")};  // twice in the batch
  ASSERT_EQ(cms_db_saveDevices("alice", batch, 4, 0), CMS_DB_OK);
  EXPECT_EQ(batch[0].status, CMS_DB_ERR_DUPLICATE);
  EXPECT_EQ(batch[1].status, CMS_DB_OK);
  EXPECT_EQ(batch[2].status, CMS_DB_OK);
  EXPECT_EQ(batch[3].status, CMS_DB_ERR_DUPLICATE);
  // One row from before plus batch[1] and batch[2] make three. Key and device ID together decide
  // what a duplicate is, which is why DV_9 at a known address is stored.
  EXPECT_EQ(devices("alice").size(), 3u);
  EXPECT_EQ(cms_db_saveDevices("alice", nullptr, 0, 0), CMS_DB_OK);  // an empty batch is fine
}

TEST_F(DbTest, GroupsRoundTripAndAReplacedGroupKeepsItsPlace) {
  DevGroupInfo rows[3] = {group("Default"), group("Office", 1, 0), group("Home")};
  rows[2].nodeType = 3;  // carried as stored
  rows[2].seq = 65535;
  ASSERT_EQ(cms_db_saveDeviceGroup("alice", rows, 3), CMS_DB_OK);

  // Same name as the second group with both flags turned round (1, 0 becomes 0, 1). Unlike a
  // device, a group saved again under a known name is replaced and not marked as a duplicate.
  DevGroupInfo flags = group("Office", 0, 1);
  ASSERT_EQ(cms_db_saveDeviceGroup("alice", &flags, 1), CMS_DB_OK);

  std::vector<DevGroupInfo> got = groups("alice");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(sameBytes(&got[0], &rows[0], sizeof rows[0]));
  // Still in the middle: a replacement that deleted and appended the row would put it after
  // "Home".
  EXPECT_TRUE(sameBytes(&got[1], &flags, sizeof flags));
  EXPECT_TRUE(sameBytes(&got[2], &rows[2], sizeof rows[2]));

  EXPECT_EQ(cms_db_removeDeviceGroup("alice", "Office"), CMS_DB_OK);
  got = groups("alice");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_STREQ(got[1].name, "Home");
}

TEST_F(DbTest, ChannelNamesComeBackInChannelOrderAndReplaceByChannel) {
  // Channel 3 is saved before 1 and 2, so reading in the order of saving would give 3, 1, 2 and
  // fail below.
  DbChannelName three = channelName("alice", "NVR1", 3, "gate");
  ASSERT_EQ(cms_db_saveNVRChannelName(&three), CMS_DB_OK);
  DbChannelName one = channelName("alice", "NVR1", 1, "hall");
  DbChannelName two = channelName("alice", "NVR1", 2, "stairs");
  ASSERT_EQ(cms_db_saveNVRChannelName(&one), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveNVRChannelName(&two), CMS_DB_OK);
  DbChannelName renamed = channelName("alice", "NVR1", 2, std::string(255, 'n'));
  ASSERT_EQ(cms_db_saveNVRChannelName(&renamed), CMS_DB_OK);
  // Shares channel 1 with NVR1, so it would show up, or replace "hall", if the device ID were not
  // part of the row's identity.
  DbChannelName other = channelName("alice", "NVR2", 1, "elsewhere");
  ASSERT_EQ(cms_db_saveNVRChannelName(&other), CMS_DB_OK);

  std::vector<DbChannelName> got = channelNames("alice", "NVR1");
  // Five saves leave three rows here: one replaced channel 2 and one belongs to NVR2.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].channel, 1);
  EXPECT_TRUE(sameBytes(&got[0], &one, sizeof one));
  EXPECT_TRUE(sameBytes(&got[1], &renamed, sizeof renamed));
  EXPECT_EQ(got[2].channel, 3);
  EXPECT_STREQ(got[2].name, "gate");
}

TEST_F(DbTest, UsersRoundTripWithClearPasswordsAndCheckAgainstTheHash) {
  DbUserInfo admin = user("admin", "907315");
  admin.reserved4[1] = 9;  // carried as stored
  admin.reserved72[7] = 5;
  DbUserInfo cloud = user("me@example.com", "cloud pw", 1, 0);
  ASSERT_EQ(cms_db_saveUser(&admin, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveUser(&cloud, 1), CMS_DB_OK);

  std::vector<DbUserInfo> got = users();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_GT(got[0].id, 0);
  // The id is the one field the database chooses, so it is taken over first; every other byte, the
  // reserved ones included, must equal what was saved.
  DbUserInfo expect = admin;
  expect.id = got[0].id;
  EXPECT_TRUE(sameBytes(&got[0], &expect, sizeof expect));
  EXPECT_STREQ(got[1].password, "cloud pw");
  EXPECT_EQ(got[1].loginMode, 1);

  EXPECT_EQ(cms_db_checkUser("admin", "907315"), CMS_DB_OK);
  // A known name with a wrong password is a mismatch, while an unknown name is not found. "Admin"
  // falls in the second group because user names are compared with regard to case.
  EXPECT_EQ(cms_db_checkUser("admin", "907316"), CMS_DB_ERR_MISMATCH);
  EXPECT_EQ(cms_db_checkUser("Admin", "907315"), CMS_DB_ERR_NOT_FOUND);
  EXPECT_EQ(cms_db_checkUser("admin", ""), CMS_DB_ERR_MISMATCH);

  // A password change by id replaces the row; id 0 with a known name does too.
  DbUserInfo changed = got[0];
  // put clears the whole field before it writes, so nothing of the earlier password remains behind
  // the new text. The row keeps the id it was read with, and that id selects the user to replace.
  put(changed.password, "new one");
  changed.rememberPassword = 0;
  ASSERT_EQ(cms_db_saveUser(&changed, 1), CMS_DB_OK);
  // user() leaves the id at 0, so this row can only be matched by its name; the count of two below
  // shows that no third user was added.
  DbUserInfo again = user("me@example.com", "cloud pw 2", 2, 1);
  ASSERT_EQ(cms_db_saveUser(&again, 1), CMS_DB_OK);
  got = users();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_STREQ(got[0].password, "new one");
  EXPECT_EQ(got[0].rememberPassword, 0);
  EXPECT_EQ(got[1].loginMode, 2);
  // The check has to follow the change: the old password stops working as soon as the new one is
  // stored.
  EXPECT_EQ(cms_db_checkUser("admin", "907315"), CMS_DB_ERR_MISMATCH);
  EXPECT_EQ(cms_db_checkUser("admin", "new one"), CMS_DB_OK);

  EXPECT_EQ(cms_db_delUser("admin"), CMS_DB_OK);
  EXPECT_EQ(cms_db_checkUser("admin", "new one"), CMS_DB_ERR_NOT_FOUND);
  EXPECT_EQ(users().size(), 1u);
}

TEST_F(DbTest, RecordSchemesRoundTripByteForByteAndReplaceByName) {
  RecordScheme a = scheme("Default Strategy", 1);
  RecordScheme b = scheme("Night", 2);
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &a, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &b, 1), CMS_DB_OK);
  // Same name as a but seed 3, so the byte patterns differ and a mix of old and new contents
  // cannot compare equal to a2.
  RecordScheme a2 = scheme("Default Strategy", 3);
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &a2, 1), CMS_DB_OK);

  std::vector<RecordScheme> got = schemes("alice");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(sameBytes(&got[0], &a2, sizeof a2));
  EXPECT_TRUE(sameBytes(&got[1], &b, sizeof b));

  // a still holds the contents from before the replacement, so the rest of the row plays no part
  // in finding it.
  ASSERT_EQ(cms_db_delRecordScheme("alice", &a, 1), CMS_DB_OK);  // found by name
  got = schemes("alice");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].schName, "Night");
}

TEST_F(DbTest, SystemConfigRoundTripsPerUser) {
  DbSystemConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  // A user without a saved configuration gets CMS_DB_ERR_NOT_FOUND, not a set of defaults.
  EXPECT_EQ(cms_db_getSystemConfig("admin", &cfg), CMS_DB_ERR_NOT_FOUND);
  // Gives every byte, padding and unnamed areas included, a varying value: 1, 8, 15 and so on,
  // wrapping at 256 (index 37 gives 260, stored as 4). The named fields are set after it, since
  // the fill would overwrite them.
  for (size_t i = 0; i < sizeof cfg; ++i) reinterpret_cast<unsigned char*>(&cfg)[i] = static_cast<unsigned char>(i * 7 + 1);
  put(cfg.picturePath, "/home/u/picture");
  put(cfg.videoPath, std::string(299, 'v'));
  put(cfg.recordPath, "");
  put(cfg.lastUser, "admin");
  cfg.language = 2;
  cfg.runModeFlags = 0xF;
  ASSERT_EQ(cms_db_saveSystemConfig("admin", &cfg), CMS_DB_OK);

  DbSystemConfig got;
  // Cleared so that the match below can only come from what the read filled in.
  std::memset(&got, 0, sizeof got);
  ASSERT_EQ(cms_db_getSystemConfig("admin", &got), CMS_DB_OK);
  EXPECT_TRUE(sameBytes(&got, &cfg, sizeof cfg));

  cfg.language = 1;
  ASSERT_EQ(cms_db_saveSystemConfig("admin", &cfg), CMS_DB_OK);
  ASSERT_EQ(cms_db_getSystemConfig("admin", &got), CMS_DB_OK);
  EXPECT_EQ(got.language, 1);
  EXPECT_EQ(cms_db_getSystemConfig("guest", &got), CMS_DB_ERR_NOT_FOUND);
}

TEST_F(DbTest, JsonDocumentsRoundTripAndReplace) {
  std::string text;
  EXPECT_EQ(cms_db_loadJsonData("SystemConfig", text), CMS_DB_ERR_NOT_FOUND);
  // Line breaks, indentation and non-ASCII UTF-8 text are there because the document must come
  // back byte for byte, not parsed and written out again.
  const std::string doc = "{\n    \"LoginConfig\": {\"LocalUser\": {\"AutoLogin\": true, \"Name\": \"\xc3\xa9t\xc3\xa9\"}}\n}";
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", doc), CMS_DB_OK);
  ASSERT_EQ(cms_db_saveJsonData("PatrolScheme", std::string("{}")), CMS_DB_OK);
  ASSERT_EQ(cms_db_loadJsonData("SystemConfig", text), CMS_DB_OK);
  EXPECT_EQ(text, doc);

  // An empty document is still a stored one: loading it succeeds with an empty text, where a name
  // never saved gives CMS_DB_ERR_NOT_FOUND.
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", std::string()), CMS_DB_OK);
  ASSERT_EQ(cms_db_loadJsonData("SystemConfig", text), CMS_DB_OK);
  EXPECT_EQ(text, "");
  // Replacing one document leaves the one stored under another name as it was.
  ASSERT_EQ(cms_db_loadJsonData("PatrolScheme", text), CMS_DB_OK);
  EXPECT_EQ(text, "{}");
}

TEST_F(DbTest, IotTokenPairRoundTrips) {
  const char* token = nullptr;
  const char* clientId = nullptr;
  // Even when nothing is stored, both pointers are set to empty strings, so a caller may read them
  // after CMS_DB_ERR_NOT_FOUND.
  EXPECT_EQ(cms_db_loadSiotTokenInfo(&token, &clientId), CMS_DB_ERR_NOT_FOUND);
  ASSERT_NE(token, nullptr);
  EXPECT_STREQ(token, "");
  EXPECT_STREQ(clientId, "");

  ASSERT_EQ(cms_db_saveSiotClientId("0123456789abcdef0123456789abcdef"), CMS_DB_OK);
  // Either half of the pair is enough for the load to succeed; the half not saved yet reads as an
  // empty string.
  ASSERT_EQ(cms_db_loadSiotTokenInfo(&token, &clientId), CMS_DB_OK);
  EXPECT_STREQ(token, "");
  EXPECT_STREQ(clientId, "0123456789abcdef0123456789abcdef");

  const std::string longToken(4095, 't');
  ASSERT_EQ(cms_db_saveSiotToken(longToken.c_str()), CMS_DB_OK);
  // A caller that wants only one of the two values may pass null for the other.
  ASSERT_EQ(cms_db_loadSiotTokenInfo(&token, nullptr), CMS_DB_OK);
  EXPECT_EQ(std::string(token), longToken);
  // A much shorter token after one of 4095 characters shows that nothing of the longer one stays
  // behind, and that saving a token keeps the client ID.
  ASSERT_EQ(cms_db_saveSiotToken("eyJhbGciOi.short"), CMS_DB_OK);
  DbSiotTokenInfo info;
  ASSERT_EQ(cms_db_getSiotTokenInfo(&info), CMS_DB_OK);
  EXPECT_STREQ(info.token, "eyJhbGciOi.short");
  EXPECT_STREQ(info.clientId, "0123456789abcdef0123456789abcdef");
}

TEST_F(DbTest, OwnersSeeOnlyTheirOwnRows) {
  // Same keys under two owners (and one differing only in case) stay apart.
  for (const char* owner : {"alice", "bob", "Alice"}) {
    DbDevInfo d = device("192.168.1.20", "DV_1", owner);
    ASSERT_EQ(cms_db_saveDevices(owner, &d, 1, 0), CMS_DB_OK);
    ASSERT_EQ(d.status, CMS_DB_OK) << owner;
    // The flag is 1 for bob alone, so a group read under the wrong owner shows by its value and
    // not only by the row count.
    DevGroupInfo g = group("Default", owner[0] == 'b');
    ASSERT_EQ(cms_db_saveDeviceGroup(owner, &g, 1), CMS_DB_OK);
    // The owner's first letter is the seed and so becomes the first pattern byte: 97 for "alice",
    // 98 for "bob", 65 for "Alice".
    RecordScheme r = scheme("Default Strategy", owner[0]);
    ASSERT_EQ(cms_db_saveRecordScheme(owner, &r, 1), CMS_DB_OK);
    DbChannelName c = channelName(owner, "NVR1", 1, owner);
    ASSERT_EQ(cms_db_saveNVRChannelName(&c), CMS_DB_OK);
  }
  for (const char* owner : {"alice", "bob", "Alice"}) {
    std::vector<DbDevInfo> d = devices(owner);
    ASSERT_EQ(d.size(), 1u) << owner;
    EXPECT_STREQ(d[0].name, owner);
    std::vector<DevGroupInfo> g = groups(owner);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].isAllRecording, owner[0] == 'b' ? 1 : 0);
    std::vector<RecordScheme> r = schemes(owner);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].reservedHead[0], static_cast<uint8_t>(owner[0]));
    std::vector<DbChannelName> c = channelNames(owner, "NVR1");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_STREQ(c[0].name, owner);
  }
  EXPECT_TRUE(devices("carol").empty());

  // A change or deletion under one owner leaves the others' rows alone.
  DbDevInfo stored = device("192.168.1.20", "DV_1");
  DbDevInfo changed = device("192.168.1.21", "DV_1", "moved");
  // bob's row is found although its name is "bob" and the image says "cam"; alice and Alice hold
  // the same key and device ID and must not be changed with it.
  ASSERT_EQ(cms_db_modifyDevice("bob", &stored, &changed, 0), CMS_DB_OK);
  ASSERT_EQ(cms_db_delDevices("alice", &stored, 1), CMS_DB_OK);
  ASSERT_EQ(cms_db_removeDeviceGroup("alice", "Default"), CMS_DB_OK);
  EXPECT_TRUE(devices("alice").empty());
  EXPECT_STREQ(devices("Alice")[0].key, "192.168.1.20");
  EXPECT_STREQ(devices("bob")[0].key, "192.168.1.21");
  EXPECT_EQ(groups("bob").size(), 1u);
  // Changing a row that is not there is an error, whereas deleting one counts as done.
  EXPECT_EQ(cms_db_modifyDevice("carol", &changed, &stored, 0), CMS_DB_ERR_NOT_FOUND);
}

TEST_F(DbTest, ReadsStopAtTheCapacityAndCountTheRowsWritten) {
  std::vector<DbDevInfo> many;
  for (int i = 0; i < 1025; ++i) many.push_back(device("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), "DV"));
  ASSERT_EQ(cms_db_saveDevices("alice", many.data(), 1025, 0), CMS_DB_OK);

  // Capacity 1024 gives the first 1024 rows in stored order; the buffer's
  // slot past the capacity is never written.
  std::vector<DbDevInfo> buf(1025);
  std::memset(buf.data(), 0xAB, sizeof(DbDevInfo) * buf.size());
  // The count goes in as the capacity of the buffer and comes out as the number of rows written.
  int count = 1024;
  ASSERT_EQ(cms_db_getDevices("alice", buf.data(), &count, 0), CMS_DB_OK);
  EXPECT_EQ(count, 1024);
  EXPECT_STREQ(buf[0].key, "10.0.0.0");
  EXPECT_STREQ(buf[1023].key, "10.0.3.255");
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&buf[1024])[0], 0xAB);

  count = 4096;
  std::vector<DbDevInfo> big(4096);
  ASSERT_EQ(cms_db_getDevices("alice", big.data(), &count, 0), CMS_DB_OK);
  EXPECT_EQ(count, 1025);
  EXPECT_STREQ(big[1024].key, "10.0.4.0");

  // With capacity 0 there is nothing to write, so a null buffer is accepted and the call succeeds.
  count = 0;
  ASSERT_EQ(cms_db_getDevices("alice", nullptr, &count, 0), CMS_DB_OK);
  EXPECT_EQ(count, 0);

  // The count says how large a buffer the whole read needs, per owner.
  int stored = -1;
  ASSERT_EQ(cms_db_countDevices("alice", &stored), CMS_DB_OK);
  EXPECT_EQ(stored, 1025);
  // An owner without rows is counted as 0 and is not an error.
  ASSERT_EQ(cms_db_countDevices("nobody", &stored), CMS_DB_OK);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(cms_db_countDevices(nullptr, &stored), CMS_DB_ERR_PARAM);
  EXPECT_EQ(cms_db_countDevices("alice", nullptr), CMS_DB_ERR_PARAM);

  // The same rule for the other row reads.
  for (int i = 0; i < 3; ++i) {
    DevGroupInfo g = group("G" + std::to_string(i));
    ASSERT_EQ(cms_db_saveDeviceGroup("alice", &g, 1), CMS_DB_OK);
    DbChannelName c = channelName("alice", "NVR", i + 1, "c");
    ASSERT_EQ(cms_db_saveNVRChannelName(&c), CMS_DB_OK);
    RecordScheme r = scheme("S" + std::to_string(i));
    ASSERT_EQ(cms_db_saveRecordScheme("alice", &r, 1), CMS_DB_OK);
    DbUserInfo u = user("U" + std::to_string(i), "p");
    ASSERT_EQ(cms_db_saveUser(&u, 1), CMS_DB_OK);
  }
  DevGroupInfo g[2];
  DbChannelName c[2];
  std::vector<RecordScheme> r(2);
  DbUserInfo u[2];
  // Has to be set again before each read, because the call before it replaced the capacity with
  // its row count. Each buffer has two slots for three stored rows.
  int n = 2;
  ASSERT_EQ(cms_db_loadDeviceGroup("alice", g, &n), CMS_DB_OK);
  EXPECT_EQ(n, 2);
  EXPECT_STREQ(g[1].name, "G1");
  n = 2;
  ASSERT_EQ(cms_db_getNVRChannelName("alice", "NVR", c, &n), CMS_DB_OK);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(c[1].channel, 2);
  n = 2;
  ASSERT_EQ(cms_db_getRecordScheme("alice", r.data(), &n), CMS_DB_OK);
  EXPECT_EQ(n, 2);
  EXPECT_STREQ(r[1].schName, "S1");
  n = 2;
  ASSERT_EQ(cms_db_loadUser(u, &n), CMS_DB_OK);
  EXPECT_EQ(n, 2);
  EXPECT_STREQ(u[1].name, "U1");
}

TEST_F(DbTest, CallsFromSeveralThreadsAllLand) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value, since the loop changes and then ends its own t while the threads
    // still run.
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i) {
        // Thread and round are both part of the key, so no two saves collide: 4 threads times 25
        // rounds give the 100 rows expected below.
        DbDevInfo d = device("10.1." + std::to_string(t) + "." + std::to_string(i), "DV");
        EXPECT_EQ(cms_db_saveDevices("alice", &d, 1, 0), CMS_DB_OK);
        EXPECT_EQ(cms_db_saveJsonData("doc" + std::to_string(t), std::to_string(i)), CMS_DB_OK);
      }
    });
  }
  // All threads must be joined before the rows are counted, and before the vector goes, as
  // destroying a joinable std::thread ends the process.
  for (auto& th : threads) th.join();
  EXPECT_EQ(devices("alice").size(), 100u);
  std::string text;
  ASSERT_EQ(cms_db_loadJsonData("doc3", text), CMS_DB_OK);
  // Only thread 3 writes doc3, in order from 0 to 24, so its last save must be the one that
  // remains.
  EXPECT_EQ(text, "24");
}
