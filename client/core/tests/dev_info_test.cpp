/*
 * Pins down the device record and its helpers: defaults, blocks made on first use, second field
 * names, reset, the tests for kind, power and network, the reminder and permission rules, and the
 * id and text functions. Most tests fill a few fields of a local record and ask a helper about it;
 * the table tests make a new record for each row, so no row inherits another's fields. The last
 * two tests go through makeDevInfo instead and look at record addresses and lifetimes, including
 * what happens when a freed place is used again.
 */
#include "core/dev_info.h"
#include "core/dev_info_life.h"
#include "testenv/freed_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Several defaults are not zero, so zero-filling a record is no substitute for constructing it:
// code relying on the mode, the card flag or the ports would see other values.
TEST(DevInfo, FreshRecordHasTheDefaults) {
  ORV_DEV_INFO d;
  EXPECT_EQ(d.type, 0);
  EXPECT_EQ(d.NetWorkMode, -1);
  EXPECT_EQ(d.isVrnCard, 1);
  EXPECT_EQ(d.rtspPort, 554);
  EXPECT_EQ(d.devPort, 8091);
  EXPECT_TRUE(d.isCorrectPassword);
  EXPECT_EQ(d.key[0], 0);
  EXPECT_EQ(d.devName[0], 0);
  EXPECT_TRUE(d.playStatusText.empty());
  EXPECT_TRUE(d.funCodeList.isEmpty());
  for (const LiveStreamSession& s : d.stream) {
    EXPECT_EQ(s.iStreamHandle, 0);
    EXPECT_EQ(s.iPlayPort, 0);
    EXPECT_FALSE(s.bStarted);
    EXPECT_TRUE(s.lstStreamWnd.isEmpty());
  }
  // A battery cloud camera counts as low power right away: only mode 1 excludes it.
  d.type = DEV_KIND_CLOUD;
  d.feature = DEV_FEATURE_BATTERY;
  EXPECT_TRUE(isLowPowerDevice(&d));
}

// A stream's saved media header is made on first use: a new record holds
// none; the first use, from two threads at once, makes one for both; it
// reads as zeros until written and keeps what a copy writes into it.
TEST(DevInfo, AStreamsMediaHeaderIsMadeOnFirstUse) {
  ORV_DEV_INFO d;
  for (const LiveStreamSession& s : d.stream) EXPECT_FALSE(s.mediaHeader.made());
  // The two threads take different ways in, the implicit pointer conversion and bytes(), and both
  // must end at the same block.
  unsigned char* seen[2] = {};
  std::thread a([&] { seen[0] = d.stream[1].mediaHeader; });
  std::thread b([&] { seen[1] = d.stream[1].mediaHeader.bytes(); });
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_FALSE(d.stream[0].mediaHeader.made()) << "the other stream's header is not made";
  std::vector<unsigned char> packet(kStreamHeaderSize);
  // Gives 1, 8, 15 and so on; the values repeat only after 256 bytes, so a shifted or partial copy
  // would not compare equal.
  for (int i = 0; i < kStreamHeaderSize; ++i) packet[i] = static_cast<unsigned char>(i * 7 + 1);
  EXPECT_EQ(std::count(seen[0], seen[0] + kStreamHeaderSize, 0), kStreamHeaderSize);
  std::memcpy(d.stream[1].mediaHeader, packet.data(), packet.size());
  EXPECT_EQ(std::memcmp(d.stream[1].mediaHeader + 0, packet.data(), packet.size()), 0);
  EXPECT_EQ(d.stream[1].mediaHeader[kStreamHeaderSize - 1], packet.back());
  d.stream[1].reset();
  EXPECT_EQ(std::count(seen[0], seen[0] + kStreamHeaderSize, 0), kStreamHeaderSize) << "reset zeroes it in place";
}

// The network block of a LAN search record the same: none in a new record
// (a cloud list's records never have one), zeros until written, what was
// written until the record is reset, then zeros in place.
TEST(DevInfo, TheNetworkBlockIsMadeOnFirstUse) {
  ORV_DEV_INFO d;
  EXPECT_FALSE(d.netParam.made());
  // Forming the pointer is already a use and makes the block, which is why made() is true
  // afterwards although nothing was written.
  EXPECT_EQ(std::count(d.netParam + 0, d.netParam + kDevSearchInfoSize, 0), kDevSearchInfoSize);
  ASSERT_TRUE(d.netParam.made());
  // Eleven characters and the terminator.
  std::memcpy(d.netParam + 100, "255.255.0.0", 12);
  EXPECT_STREQ(reinterpret_cast<const char*>(d.netParam.bytes()) + 100, "255.255.0.0");
  unsigned char* block = d.netParam;
  resetDevInfo(&d);
  EXPECT_EQ(d.netParam.bytes(), block);
  EXPECT_EQ(std::count(block, block + kDevSearchInfoSize, 0), kDevSearchInfoSize) << "a reset zeroes it in place";
}

// Writes through one name and reads through the other. A second name that became a field of its
// own would leave the first at its default and fail here.
TEST(DevInfo, SecondNamesShareTheStorage) {
  ORV_DEV_INFO d;
  d.devKind = 3;
  EXPECT_EQ(d.type, 3);
  fitText(d.keyText, "10.0.0.5");
  EXPECT_STREQ(d.key, "10.0.0.5");
  d.recentlyPlayText = "1";
  EXPECT_EQ(d.playStatusText, "1");
  d.funcCodes << "A";
  EXPECT_EQ(d.funCodeList.size(), 1);
  d.streams[1].iPlayPort = 7;
  EXPECT_EQ(d.stream[1].iPlayPort, 7);
  d.onlinePinned = true;
  EXPECT_TRUE(d.onlineByPush);
  d.iot_drive_away = true;
  // The flag is read back through the helper that depends on it, not through its other name.
  EXPECT_TRUE(supportsDriveAway(&d));
}

// Gives the fields values that differ from their defaults before the reset, so that a cleared
// field and a kept one can be told apart. A field added to the record belongs to one of the two
// groups checked below.
TEST(DevInfo, ResetKeepsTheKeptFieldsAndTheSessions) {
  ORV_DEV_INFO d;
  d.type = 2;
  fitText(d.key, "1001");
  fitText(d.password, "secret");
  d.playStatusText = "3";
  d.isBinder = 1;
  d.seq = 9;
  d.groupId = 77;
  d.isCorrectPassword = false;
  d.onlineStatus4g = 1;
  d.wakeState = 3;
  d.talkState = 3;
  d.recordStartTime = 123;
  d.capIotPtzDigScale = true;
  d.capDistributorSimpleRestore = true;
  d.capIotDriveAway = true;
  d.NetWorkMode = 2;
  d.devChannelStates = "1021";
  d.funCodeList << "x";
  d.rtspPort = 1;
  d.devPort = 2;
  d.isVrnCard = 0;
  d.stream[0].iStreamHandle = 5;
  d.stream[0].bSound = true;
  d.stream[0].mediaHeader[100] = 1;
  int pane = 0;  // only its place in the list counts: never followed
  d.stream[0].lstStreamWnd.append(VideoSinkRef(reinterpret_cast<VideoSink*>(&pane), 1));

  EXPECT_EQ(resetDevInfo(&d), 0);
  EXPECT_EQ(d.type, 0);
  EXPECT_EQ(d.key[0], 0);
  EXPECT_EQ(d.password[0], 0);
  EXPECT_EQ(d.NetWorkMode, -1);
  EXPECT_TRUE(d.devChannelStates.empty());
  EXPECT_TRUE(d.funCodeList.isEmpty());
  EXPECT_FALSE(d.capIotDriveAway);
  EXPECT_EQ(d.stream[0].iStreamHandle, 0);
  EXPECT_FALSE(d.stream[0].bSound);
  EXPECT_EQ(d.stream[0].mediaHeader[100], 0);
  // What a new record holds without a reset.
  const ORV_DEV_INFO fresh;
  // The reset record and one never reset pass the same checks, so the constructor and resetDevInfo
  // cannot drift apart in these values.
  for (const ORV_DEV_INFO* r : {static_cast<const ORV_DEV_INFO*>(&d), &fresh}) {
    EXPECT_EQ(r->NetWorkMode, -1);
    EXPECT_EQ(r->rtspPort, 554);
    EXPECT_EQ(r->devPort, 8091);
    EXPECT_EQ(r->isVrnCard, 1);
  }
  // kept
  EXPECT_EQ(d.playStatusText, "3");
  EXPECT_EQ(d.isBinder, 1);
  EXPECT_EQ(d.seq, 9);
  EXPECT_EQ(d.groupId, 77);
  EXPECT_FALSE(d.isCorrectPassword);
  EXPECT_EQ(d.onlineStatus4g, 1);
  EXPECT_EQ(d.wakeState, 3);
  EXPECT_EQ(d.talkState, 3);
  EXPECT_EQ(d.recordStartTime, 123);
  EXPECT_TRUE(d.capIotPtzDigScale);
  EXPECT_TRUE(d.capDistributorSimpleRestore);
  // The session's handle and sound flag are cleared, but its window list stays.
  ASSERT_EQ(d.stream[0].lstStreamWnd.size(), 1);
  // The reset must leave the mutex unlocked. The lock taken to show this is released at once, so
  // the record is not destroyed with it held.
  EXPECT_TRUE(d.stream[0].mtxStreamWnd.tryLock());
  d.stream[0].mtxStreamWnd.unlock();
}

// One row per device type with the answer expected from each kind test. multiWithBit0 is the
// answer once the multi-channel feature is set; without the feature the answer is false for each
// type.
struct KindCase {
  int type;
  bool nvr, cloud, single, onvifRtsp, multiWithBit0;
};

// Covers types 0 to 9. Types 1 and 3 are NVRs, 2 and 3 are cloud devices, so type 3 is both. Types
// 0, 2, 4 and 8 are single devices, and these are also the ones that the feature flag can turn
// into multi-channel devices.
TEST(DevInfo, KindTests) {
  const KindCase cases[] = {
      {0, false, false, true, false, true},  {1, true, false, false, false, false},
      {2, false, true, true, false, true},   {3, true, true, false, false, false},
      {4, false, false, true, true, true},   {5, false, false, false, false, false},
      {6, false, false, false, false, false}, {7, false, false, false, false, false},
      {8, false, false, true, true, true},   {9, false, false, false, false, false},
  };
  for (const KindCase& c : cases) {
    ORV_DEV_INFO d;
    d.type = c.type;
    SCOPED_TRACE(c.type);
    EXPECT_EQ(isNVRDevice(&d), c.nvr);
    EXPECT_EQ(isCloudDevice(&d), c.cloud);
    EXPECT_EQ(isSingleDevice(&d), c.single);
    EXPECT_EQ(isOnvifOrRtspDevice(&d), c.onvifRtsp);
    EXPECT_FALSE(isMultiChannelDevice(&d));
    d.feature = DEV_FEATURE_MULTI_CHANNEL;
    EXPECT_EQ(isMultiChannelDevice(&d), c.multiWithBit0);
  }
  // The helpers take a null record as "no" and do not require callers to check.
  EXPECT_FALSE(isNVRDevice(nullptr));
  EXPECT_FALSE(isCloudDevice(nullptr));
  EXPECT_FALSE(isSingleDevice(nullptr));
  EXPECT_FALSE(isMultiChannelDevice(nullptr));
  EXPECT_FALSE(isLowPowerDevice(nullptr));
  EXPECT_FALSE(is4GDevice(nullptr));
  EXPECT_FALSE(supportsDriveAway(nullptr));
}

// The first five members are inputs in the order in which the test copies them, the last three the
// expected answers.
struct PowerCase {
  int type;
  uint64_t feature;
  int netWorkMode, online4g, online;
  bool lowPower, sleeping, is4g;
};

// Sleeping needs three things together: a low-power device, 4G status 1 and the device itself not
// online. The third and fourth rows differ only in the online value, 0 against 1, and sleeping
// changes from true to false. The sixth row shows that 4G does not depend on the battery feature:
// type 2 with mode 2 is enough.
TEST(DevInfo, BatteryAnd4GTests) {
  const PowerCase cases[] = {
      {2, 2, -1, 1, 0, true, true, false},  {2, 2, 1, 1, 0, false, false, false},
      {2, 2, 2, 1, 0, true, true, true},    {2, 2, 2, 1, 1, true, false, true},
      {2, 2, 0, 0, 0, true, false, false},  {2, 0, 2, 1, 0, false, false, true},
      {3, 2, -1, 1, 0, false, false, false}, {0, 2, 2, 1, 0, false, false, false},
  };
  for (const PowerCase& c : cases) {
    ORV_DEV_INFO d;
    d.type = c.type;
    d.feature = c.feature;
    d.NetWorkMode = c.netWorkMode;
    d.onlineStatus4g = c.online4g;
    d.devIsOnline = c.online;
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.feature << "/" << c.netWorkMode);
    EXPECT_EQ(isLowPowerDevice(&d), c.lowPower);
    EXPECT_EQ(isLowPowerDeviceSleeping(&d), c.sleeping);
    EXPECT_EQ(is4GDevice(&d), c.is4g);
  }
}

// The first argument decides in these cases: 3 and 4 give no reminder, while 0, 1, 2 and 5 do.
TEST(DevInfo, DataPlanRemindByState) {
  EXPECT_TRUE(needDataPlanRemindByState(0, 1));
  EXPECT_FALSE(needDataPlanRemindByState(3, 0));
  EXPECT_TRUE(needDataPlanRemindByState(5, 2));
  EXPECT_TRUE(needDataPlanRemindByState(1, 0));
  EXPECT_TRUE(needDataPlanRemindByState(2, 0));
  EXPECT_FALSE(needDataPlanRemindByState(4, 0));
}

// The eight inputs are all int, so values in the wrong order would still compile; keep the rows in
// the order of these members.
struct PlanCase {
  int type, subType, combo, vrn, netMode, online4g, online, remind;
  bool expected;
};

// With combo 1 the card and either 4G mode or 4G status are enough, and the first two rows pass
// with remind 0. With combo 0 the online state and remind matter as well: the sixth and seventh
// rows have the same type, card and mode, but online with remind 1 gives no reminder and offline
// with remind 5 gives one.
TEST(DevInfo, DataPlanReminder) {
  const PlanCase cases[] = {
      {2, 3, 1, 1, 2, 0, 1, 0, true},   // combo 1, 4G mode
      {2, 6, 1, 1, -1, 1, 0, 0, true},  // combo 1, 4G online
      {2, 3, 1, 0, 2, 1, 0, 0, false},  // combo 1 without card
      {2, 3, 1, 1, 1, 0, 0, 0, false},  // combo 1, neither
      {3, 3, 0, 1, 2, 0, 1, 1, true},   // online but 4G mode, remind 1
      {2, 3, 0, 1, 1, 0, 1, 1, false},  // online, fixed network
      {2, 3, 0, 1, 1, 0, 0, 5, true},   // offline, remind 5
      {2, 3, 0, 1, 1, 0, 0, 3, false},  // remind 3 is no block
      {2, 3, 0, 0, 2, 0, 0, 1, false},  // no card
      {2, 4, 1, 1, 2, 1, 0, 1, false},  // sub type 4: never
      {0, 3, 1, 1, 2, 1, 0, 1, false},  // local kind: never
  };
  for (const PlanCase& c : cases) {
    ORV_DEV_INFO d;
    d.type = c.type;
    d.devSubType = c.subType;
    d.comboType = c.combo;
    d.isVrnCard = c.vrn;
    d.NetWorkMode = c.netMode;
    d.onlineStatus4g = c.online4g;
    d.devIsOnline = c.online;
    d.remind = c.remind;
    EXPECT_EQ(needDataPlanReminder(&d), c.expected) << "case subType " << c.subType << " combo " << c.combo
                                                    << " remind " << c.remind;
  }
  EXPECT_FALSE(needDataPlanReminder(nullptr));
}

TEST(DevInfo, SharePermission) {
  // A new record has type 0, a local device, and is granted whatever is asked, even an empty code.
  ORV_DEV_INFO local;
  EXPECT_TRUE(hasSharePermission(&local, "004"));
  EXPECT_TRUE(hasSharePermission(&local, ""));
  ORV_DEV_INFO shared;
  shared.type = DEV_KIND_CLOUD;
  // A shared cloud device has only the listed codes, here two separated by a comma.
  fitText(shared.sharePermission, "001,002");
  EXPECT_TRUE(hasSharePermission(&shared, "001"));
  EXPECT_TRUE(hasSharePermission(&shared, "002"));
  EXPECT_FALSE(hasSharePermission(&shared, "004"));
  // The binder has each permission, so "004" is granted although the list still lacks it.
  shared.isBinder = 1;
  EXPECT_TRUE(hasSharePermission(&shared, "004"));
  EXPECT_FALSE(hasSharePermission(nullptr, "001"));
}

// playStatus packs two values: the pane number in the low 16 bits and a state above them. State 3
// gives sub 1 and state 2 gives sub 0; (3 << 16) | 5 is therefore pane 5, sub 1.
TEST(DevInfo, SplitInfo) {
  ORV_DEV_INFO d;
  int pane = -1, sub = -1;
  d.playStatus = (3 << 16) | 5;
  EXPECT_TRUE(getDevSplitInfo(&d, &pane, &sub));
  EXPECT_EQ(pane, 5);
  EXPECT_EQ(sub, 1);
  d.playStatus = (2 << 16) | 0xFFFF;
  EXPECT_TRUE(getDevSplitInfo(&d, &pane, &sub));
  EXPECT_EQ(pane, 0xFFFF);
  EXPECT_EQ(sub, 0);
  // A marker value: with state 1 the call returns false, yet it still writes the pane and leaves
  // sub alone. Callers must check the result before they use sub.
  sub = 9;
  d.playStatus = (1 << 16) | 4;
  EXPECT_FALSE(getDevSplitInfo(&d, &pane, &sub));
  EXPECT_EQ(pane, 4);
  EXPECT_EQ(sub, 9);
}

TEST(DevInfo, IdHelpers) {
  EXPECT_EQ(getDevIdWithoutChannel("12345-CH-2"), "12345");
  // The id is also cut to 20 characters, so the letters end at T.
  EXPECT_EQ(getDevIdWithoutChannel("ABCDEFGHIJKLMNOPQRSTUVWXYZ-CH-1"), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(getDevIdWithoutChannel("plain"), "plain");
  EXPECT_EQ(getDevIdWithoutChannel(nullptr), "");
  EXPECT_TRUE(isChannelDevId("1-CH-1"));
  // Both dashes around CH are needed to mark a channel.
  EXPECT_FALSE(isChannelDevId("1-CH1"));
  EXPECT_EQ(getDevIdFromXml("<DevId>778899</DevId>"), "778899");
  EXPECT_EQ(getDevIdFromXml("<Other>1</Other>"), "");
  EXPECT_EQ(getDevIdFromXml("not xml"), "");

  // Refused are the empty id, the DV_ form and ids that start with eight zeros or eight F in
  // either case. Six F pass, and so does "FFFFFFFe1", where the eighth character is an e.
  struct { const char* id; bool valid; } ids[] = {
      {"", false},         {"DV_1700000000", false}, {"FFFFFFFF12", false}, {"ffffffff", false},
      {"00000000123", false}, {"12345678", true},    {"ffffff", true},      {"FFFFFFFe1", true},
  };
  for (const auto& c : ids) EXPECT_EQ(isValidCloudId(QString::fromLatin1(c.id)), c.valid) << c.id;
}

TEST(DevInfo, FitTextCutsAndTerminates) {
  char field[8];
  // Filled with non-zero bytes, so a terminator found later must have been written by fitText.
  std::memset(field, 'x', sizeof(field));
  fitText(field, "abcdefghijk");
  // Seven characters and the terminator fill the eight bytes.
  EXPECT_STREQ(field, "abcdefg");
  fitText(field, "ab");
  EXPECT_STREQ(field, "ab");
  EXPECT_EQ(field[7], 0);
  // The cast picks the overload for C strings; a null pointer empties the field.
  fitText(field, static_cast<const char*>(nullptr));
  EXPECT_STREQ(field, "");
  // "aaaaaa" + a two-byte character: the character does not fit and is dropped whole.
  fitText(field, QString::fromUtf8("aaaaaa\xC3\xA9"));
  EXPECT_STREQ(field, "aaaaaa");
}

TEST(DevInfo, ChannelProtocol) {
  ORV_DEV_INFO d;
  applyChannelProtocol(&d, "ONVIF");
  EXPECT_EQ(d.channelProtocol, 1);
  // The comparison minds the case: "rtsp" is not taken as RTSP, and the value is still 1
  // afterwards. An unlisted name such as "ZEL" gives 0.
  applyChannelProtocol(&d, "rtsp");
  EXPECT_EQ(d.channelProtocol, 1);
  applyChannelProtocol(&d, "RTSP");
  EXPECT_EQ(d.channelProtocol, 2);
  applyChannelProtocol(&d, "ZEL");
  EXPECT_EQ(d.channelProtocol, 0);
}

// A derived type, to show that the player helpers accept pointers to classes built on
// PlayerDeviceFields.
struct TestPlayerDevice : PlayerDeviceFields {
  int extra = 0;
};

// Runs the player forms on one object whose fields change step by step, so each check also depends
// on the values set before it.
TEST(DevInfo, PlayerDeviceForms) {
  auto p = std::make_shared<TestPlayerDevice>();
  p->type = 3;
  EXPECT_TRUE(isNVRPlayerDevice(p));
  EXPECT_TRUE(isCloudPlayerDevicePtr(p));
  p->type = 2;
  p->feature = 2;
  p->NetWorkMode = 2;
  EXPECT_TRUE(is4GPlayerDeviceObj(p.get()));
  EXPECT_TRUE(isLowPowerPlayerDevice(p));
  p->online4g = true;
  // No sub-type gate for the player form.
  p->comboType = 1;
  EXPECT_TRUE(needDataPlanReminderForPlayer(p));
  p->sharePermission = "001";
  EXPECT_TRUE(hasSharePermissionForPlayer(p, "001"));
  EXPECT_FALSE(hasSharePermissionForPlayer(p, "005"));
  // An empty pointer is answered with false, as a null record is.
  std::shared_ptr<TestPlayerDevice> none;
  EXPECT_FALSE(isNVRPlayerDevice(none));
  EXPECT_FALSE(needDataPlanReminderForPlayer(none));
  EXPECT_FALSE(hasSharePermissionForPlayer(none, "001"));
}

}  // namespace

namespace {

// The first record of the process is the arena's first allocation (no chunk
// yet); records freed and made again reuse slots and come back reset.
TEST(DevInfo, MadeRecordsAreDistinctFreshAndReusable) {
  std::vector<DevInfoPtr> records;
  for (int i = 0; i < 64; ++i) {
    records.push_back(makeDevInfo());
    ASSERT_NE(records.back(), nullptr);
    EXPECT_EQ(records.back()->devPort, 8091);
    // Marks each record with its own number; the second loop finds a wrong number if two records
    // share storage.
    records.back()->channelCount = i;
  }
  for (int i = 0; i < 64; ++i) EXPECT_EQ(records[i]->channelCount, i);
  // Records made one after the other must lie at least one record size apart, in either direction,
  // so they cannot overlap.
  for (size_t i = 1; i < records.size(); ++i)
    EXPECT_GE(std::abs(reinterpret_cast<const char*>(records[i].get()) -
                       reinterpret_cast<const char*>(records[i - 1].get())),
              static_cast<std::ptrdiff_t>(sizeof(ORV_DEV_INFO)));
  // Frees the last 54 records, marked 10 to 63. The 54 made next must show 0, not an old mark,
  // even where they reuse a slot.
  records.resize(10);
  for (int i = 0; i < 54; ++i) {
    records.push_back(makeDevInfo());
    EXPECT_EQ(records.back()->channelCount, 0);
  }
}


// A record's life, asked by its address, ends with its last owner. Its place
// is handed out again only once nothing holds that life (the life holds the
// place), so a holder never meets a later record there; a later record made
// at the place is another record, whose own life the address names then. A
// record not made by makeDevInfo has none.
TEST(DevInfo, ARecordsLifeEndsWithItAndIsNoLaterRecordsAtItsAddress) {
  DevInfoPtr held = makeDevInfo();
  const ORV_DEV_INFO* heldPlace = held.get();
  // Kept to the end of the test: this weak pointer is what holds the place back from later
  // records.
  const std::weak_ptr<ORV_DEV_INFO> heldLife = devInfoLife(heldPlace);
  EXPECT_EQ(heldLife.lock(), held);
  held.reset();
  EXPECT_TRUE(heldLife.expired());
  EXPECT_TRUE(devInfoLife(heldPlace).expired()) << "a freed record still has a life";

  // This record's life is asked for only in temporaries that end with their statement. Nothing
  // holds the life after reset(), so the place can be given out again, unlike heldPlace.
  DevInfoPtr first = makeDevInfo();
  const ORV_DEV_INFO* place = first.get();
  EXPECT_EQ(devInfoLife(place).lock(), first);
  first.reset();
  EXPECT_TRUE(devInfoLife(place).expired()) << "a freed record still has a life";
  // Keeps the records made during the search alive, so the loop below can compare their addresses
  // with heldPlace.
  std::vector<DevInfoPtr> later;
  const DevInfoPtr again = testenv::madeAtFreedPlace(place, &later);
  ASSERT_NE(again, nullptr) << "no record of " << later.size() << " made afterwards took the freed place";
  EXPECT_EQ(devInfoLife(place).lock(), again) << "the address does not name the later record's life";
  EXPECT_TRUE(heldLife.expired()) << "a later record revived a life still held";
  for (const DevInfoPtr& d : later) {
    EXPECT_NE(d.get(), heldPlace) << "a later record took the place of a record whose life is held";
    EXPECT_EQ(devInfoLife(d.get()).lock(), d);
  }
  // A local record was not made by makeDevInfo, so its address leads to no life, and neither does
  // null.
  ORV_DEV_INFO plain;
  EXPECT_TRUE(devInfoLife(&plain).expired());
  EXPECT_TRUE(devInfoLife(nullptr).expired());
}

}  // namespace
