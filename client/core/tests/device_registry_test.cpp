#include "core/device_registry.h"

#include "clienttesting/refused_table.h"
#include "core/dev_info_row.h"
#include "core/globals.h"
#include "core/store_notices.h"
#include "core/unread_rows_notice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

DbDevInfo row(const char* key, const char* devId, int type, const char* name = "", const char* group = "",
              int devPort = 0, int rtspPort = 0, int channelMode = 1) {
  DbDevInfo r;
  std::memset(&r, 0, sizeof(r));
  fitText(r.key, sizeof(r.key), key);
  fitText(r.devId, sizeof(r.devId), devId);
  fitText(r.name, sizeof(r.name), name);
  fitText(r.groupName, sizeof(r.groupName), group);
  fitText(r.user, sizeof(r.user), "admin");
  fitText(r.password, sizeof(r.password), "pw");
  r.type = type;
  r.devPort = devPort;
  r.rtspPort = rtspPort;
  r.channelMode = channelMode;
  return r;
}

DbChannelName channelName(const char* owner, const char* devId, int channel, const char* name) {
  DbChannelName c;
  std::memset(&c, 0, sizeof(c));
  fitText(c.owner, sizeof(c.owner), owner);
  fitText(c.devId, sizeof(c.devId), devId);
  c.channel = channel;
  fitText(c.name, sizeof(c.name), name);
  return c;
}

// A real database file in a temporary folder, with owner keys set.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("OSTRADB_PWHASH_LIMITS", "min", 1);
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    setOwnerKey(g_localUserName, sizeof(g_localUserName), "alice");
    setOwnerKey(g_cloudUserName, sizeof(g_cloudUserName), "alice@cloud");
    setOwnerKey(g_cloudOwnerText, sizeof(g_cloudOwnerText), "owner-text");
  }
  void TearDown() override {
    cms_db_uninit();
    clearStoreNotices();
  }
  std::string dbPath() const { return (dir.path() + "/Kalmora.db").toStdString(); }
  void save(const char* owner, std::vector<DbDevInfo> rows) {
    ASSERT_EQ(cms_db_saveDevices(owner, rows.data(), static_cast<int>(rows.size()), 0), 0);
  }
  static DevInfoPtr device(int type, const char* key, const char* devId = "") {
    DevInfoPtr d = makeDevInfo();
    d->type = type;
    fitText(d->key, key);
    fitText(d->devId, devId);
    return d;
  }
  QTemporaryDir dir;
  DeviceRegistry reg;
};

TEST_F(Registry, LoadAppliesTheRowRules) {
  save("alice", {row("10.0.0.9", "A", 0, "first", "Yard"), row("10.0.0.9", "B", 0, "second"),
                 row("10.0.0.5", "N1", 1, "nvr", "", 1234), row("10.0.0.6", "O1", 8, "onvif", "", 80, 0),
                 row("10.0.0.7", "D1", 0, "dual", "", 0, 8554, 2), row("10.0.0.8", "X", 0, "other", "", 9999)});
  save("bob", {row("10.9.9.9", "Z", 0)});
  reg.load(false);

  ORV_DEV_INFO* d = nullptr;
  reg.getDevInfo("10.0.0.9", &d);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->devName, "first");  // the first row of a key wins
  EXPECT_STREQ(d->groupName, "Yard");
  EXPECT_STREQ(d->password, "pw");
  EXPECT_GT(d->dbId, 0);
  EXPECT_EQ(reg.count(), 5);  // the duplicate is not registered

  reg.getDevInfo("10.0.0.5", &d);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->devPort, 555);
  EXPECT_STREQ(d->groupName, "Default");
  reg.getDevInfo("10.0.0.6", &d);
  EXPECT_EQ(d->devPort, 80);
  EXPECT_EQ(d->rtspPort, 554);
  reg.getDevInfo("10.0.0.7", &d);
  EXPECT_EQ(d->feature, 1u);
  EXPECT_EQ(d->channelCount, 2);
  EXPECT_EQ(d->rtspPort, 8554);
  EXPECT_TRUE(isMultiChannelDevice(d));
  reg.getDevInfo("10.0.0.8", &d);
  EXPECT_EQ(d->devPort, 8091);
  reg.getDevInfo("10.9.9.9", &d);
  EXPECT_EQ(d, nullptr);  // another owner's row
}

TEST_F(Registry, DefaultGroupIsMadeOnceAndSaved) {
  reg.loadGroups(false);
  QStringList names;
  reg.getGroupNames(&names, false);
  EXPECT_EQ(names, QStringList{"Default"});
  DevGroupInfo rows[4];
  int count = 4;
  ASSERT_EQ(cms_db_loadDeviceGroup("alice", rows, &count), 0);
  EXPECT_EQ(count, 1);

  DevGroupInfo g{};
  fitText(g.name, "Garage");
  g.isAllRecording = 1;
  ASSERT_EQ(cms_db_saveDeviceGroup("alice@cloud", &g, 1), 0);
  reg.loadGroups(true);
  names.clear();
  reg.getGroupNames(&names, true);
  EXPECT_EQ(names, QStringList{"Garage"});  // taken unchanged, no default group
  QList<DevGroupInfo> cloudGroups, localGroups;
  reg.getGroupList(&cloudGroups, true);
  reg.getGroupList(&localGroups, false);
  ASSERT_EQ(cloudGroups.size(), 1);
  EXPECT_EQ(cloudGroups.at(0).isAllRecording, 1);
  for (const DevGroupInfo& g : localGroups) EXPECT_STRNE(g.name, "Garage");
}

// A first start whose database refuses writes: the tree still has its
// default group (every start makes it again), and the notice after the
// login says it is not stored. Groups that cannot be read get no default
// group over them, and are told as well.
TEST_F(Registry, ADefaultGroupTheDatabaseRefusesIsListedAndTold) {
  const QString refusedText = "The default device group could not be saved: the database refused it. It is shown for "
                              "this session only.";
  {
    clienttesting::RefusedTable refused(dbPath(), "device_groups");
    ASSERT_TRUE(refused.ok());
    reg.loadGroups(false);
    reg.loadGroups(false);  // a second load lists and tells it once
  }
  QStringList names;
  reg.getGroupNames(&names, false);
  EXPECT_EQ(names, QStringList{"Default"});
  DevGroupInfo rows[4];
  int count = 4;
  ASSERT_EQ(cms_db_loadDeviceGroup("alice", rows, &count), 0);
  EXPECT_EQ(count, 0) << "nothing was stored";
  EXPECT_EQ(unreadRowsNotice(), refusedText);

  clearStoreNotices();
  cms_db_uninit();
  DeviceRegistry unread;
  unread.loadGroups(true);
  names.clear();
  unread.getGroupNames(&names, true);
  EXPECT_TRUE(names.isEmpty());
  EXPECT_EQ(unreadRowsNotice().toStdString(), "The stored device groups could not be read; they are kept as they are.");
  ASSERT_EQ(cms_db_init(dbPath().c_str(), CMS_DB_MODE_CREATE), 0);
}

// More rows than the first read holds: the load registers every device, the
// play state of a device far down the cloud list is restored, and a stored
// channel name past the 128th is found.
TEST_F(Registry, ReadsTakeEveryStoredRowNotTheFirstThousand) {
  constexpr int kRows = 1500;
  std::vector<DbDevInfo> local, cloud;
  for (int i = 0; i < kRows; ++i) {
    local.push_back(row(("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250)).c_str(),
                        ("L" + std::to_string(i)).c_str(), 0));
    DbDevInfo c = row(std::to_string(20000 + i).c_str(), std::to_string(20000 + i).c_str(), 2);
    c.playStatus = 7000 + i;
    fitText(c.playStatusText, sizeof(c.playStatusText), ("text-" + std::to_string(i)).c_str());
    cloud.push_back(c);
  }
  save("alice", local);
  save("alice@cloud", cloud);
  reg.loadDevInfos(false);
  EXPECT_EQ(reg.count(), kRows);
  ORV_DEV_INFO* last = nullptr;
  EXPECT_EQ(reg.getDevInfo("10.1.5.249", &last), 0);
  EXPECT_NE(last, nullptr);

  for (int i : {0, 1023, 1024, kRows - 1}) {
    DevInfoPtr d = device(DEV_KIND_CLOUD, std::to_string(20000 + i).c_str());
    reg.loadRecentPlayStatus(d.get());
    EXPECT_EQ(d->playStatus, 7000 + i) << i;
    EXPECT_EQ(d->playStatusText, "text-" + std::to_string(i)) << i;
  }

  for (int c = 1; c <= 200; ++c) {
    const DbChannelName n = channelName("alice", "NVR256", c, ("Gate " + std::to_string(c)).c_str());
    ASSERT_EQ(cms_db_saveNVRChannelName(&n), 0);
  }
  DevInfoPtr nvr = device(DEV_KIND_LOCAL_NVR, "10.0.0.50", "NVR256");
  nvr->channelCount = 200;
  reg.addDevInfo("10.0.0.50", nvr);
  ASSERT_EQ(reg.createChannelDevInfos(nvr.get()), 0);
  ORV_DEV_INFO* ch = nullptr;
  reg.getDevInfo("10.0.0.50-CH-200", &ch);
  ASSERT_NE(ch, nullptr);
  EXPECT_STREQ(ch->devName, "Gate 200");
}

TEST_F(Registry, GroupListOperations) {
  DevGroupInfo a{}, b{};
  fitText(a.name, "A");
  fitText(b.name, "B");
  EXPECT_EQ(reg.addGroup(a, false), 0);
  EXPECT_EQ(reg.addGroup(b, false), 0);
  EXPECT_EQ(reg.addGroup(a, false), 0);  // existing name: unchanged
  QList<DevGroupInfo> list;
  reg.getGroupList(&list, false);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(reg.removeGroup("missing", false), 0);
  EXPECT_EQ(reg.removeGroup("A", false), 0);
  QStringList names{"kept"};
  reg.getGroupNames(&names, false);  // appends
  EXPECT_EQ(names, (QStringList{"kept", "B"}));
}

TEST_F(Registry, CloudNvrChannels) {
  DbChannelName names[] = {channelName("owner-text", "1001", 1, "Door"), channelName("owner-text", "1001", 2, "Hall"),
                           channelName("owner-text", "1001", 4, "Gate")};
  for (auto& n : names) ASSERT_EQ(cms_db_saveNVRChannelName(&n), 0);
  DevInfoPtr nvr = device(DEV_KIND_CLOUD_NVR, "1001", "1001");
  nvr->channelCount = 5;
  nvr->devChannelStates = "1021";
  nvr->devType = 200;
  ASSERT_EQ(reg.addDevInfo("1001", nvr), 0);
  ASSERT_EQ(reg.createChannelDevInfos(nvr.get()), 0);

  const char* expectName[] = {"Door", "Hall", "CH_03", "Gate", "CH_05"};
  const int expectOnline[] = {1, 0, 2, 1, 0};
  for (int c = 1; c <= 5; ++c) {
    ORV_DEV_INFO* ch = nullptr;
    reg.findDevInfo(QString("1001-CH-%1").arg(c), &ch, true);
    ASSERT_NE(ch, nullptr) << c;
    EXPECT_EQ(QString(ch->key), QString("1001-CH-%1").arg(c));
    EXPECT_EQ(ch->channelNo, c);
    EXPECT_EQ(ch->devType, 201);
    EXPECT_STREQ(ch->devName, expectName[c - 1]) << c;  // matched by channel number
    EXPECT_EQ(ch->devIsOnline, expectOnline[c - 1]) << c;
  }
  // A second call leaves the first channel records in place.
  ORV_DEV_INFO* before = nullptr;
  reg.getDevInfo("1001-CH-1", &before);
  EXPECT_EQ(reg.createChannelDevInfos(nvr.get()), 0);
  ORV_DEV_INFO* after = nullptr;
  reg.getDevInfo("1001-CH-1", &after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(reg.count(), 6);
}

TEST_F(Registry, ParentWithWrongPasswordAndFailures) {
  DevInfoPtr nvr = device(DEV_KIND_CLOUD_NVR, "2002", "2002");
  nvr->channelCount = 3;
  nvr->devIsOnline = 2;
  nvr->devChannelStates = "111";
  reg.addDevInfo("2002", nvr);
  reg.createChannelDevInfos(nvr.get());
  for (int c = 1; c <= 3; ++c) {
    ORV_DEV_INFO* ch = nullptr;
    reg.getDevInfo(QString("2002-CH-%1").arg(c), &ch);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->devIsOnline, 2);
    EXPECT_STREQ(ch->devName, QString("CH_%1").arg(c, 2, 10, QChar('0')).toUtf8().constData());
  }
  EXPECT_EQ(reg.createChannelDevInfos(nullptr), -1);
  DevInfoPtr single = device(DEV_KIND_LOCAL, "10.1.1.1");
  single->channelCount = 2;
  EXPECT_EQ(reg.createChannelDevInfos(single.get()), -1);
}

TEST_F(Registry, LocalNvrChannelsAndHandles) {
  DevInfoPtr nvr = device(DEV_KIND_LOCAL_NVR, "10.0.0.5", "NVR5");
  nvr->channelCount = 4;
  nvr->loginHandle = 77;
  reg.addDevInfo("10.0.0.5", nvr);
  reg.createChannelDevInfos(nvr.get());
  DevInfoPtr ch3 = reg.devInfoByKeyAndChannel("10.0.0.5", 3);
  ASSERT_NE(ch3, nullptr);
  EXPECT_EQ(ch3->channelNo, 3);
  EXPECT_STREQ(ch3->key, "10.0.0.5");
  EXPECT_EQ(ch3->loginHandle, 77);
  EXPECT_EQ(reg.devInfoByKeyAndChannel(nullptr, 3), nullptr);
  EXPECT_EQ(reg.devInfoByKeyAndChannel("10.0.0.5", -1), nullptr);
  EXPECT_EQ(reg.devInfoByKeyAndChannel("10.0.0.5", 9), nullptr);

  ORV_DEV_INFO* d = nullptr;
  EXPECT_EQ(reg.getDevInfoByHandle(77, &d), 0);
  EXPECT_EQ(d, nvr.get());  // the NVR, not a channel with the same handle
  ORV_DEV_INFO* ch2 = nullptr;
  reg.getDevInfo("10.0.0.5-CH-2", &ch2);
  ASSERT_EQ(reg.setStreamHandle("10.0.0.5-CH-2", ch2, 1, 9001), 0);
  EXPECT_EQ(ch2->stream[1].iStreamHandle, 9001);
  EXPECT_EQ(reg.getDevInfoByHandle(9001, &d), -1);
  EXPECT_EQ(reg.getAnyDevInfoByHandle(9001, &d), 0);
  EXPECT_EQ(d, ch2);
  EXPECT_EQ(reg.setStreamHandle("nope", ch2, 0, 1), -2);
  EXPECT_EQ(reg.setStreamHandle("10.0.0.5-CH-2", nullptr, 0, 1), -1);
  EXPECT_EQ(reg.setStreamHandle("10.0.0.5-CH-2", ch2, 2, 1), -1);

  // Handle 0 means "no handle": it never matches a device that is not logged in.
  reg.addDevInfo("10.0.0.50", device(DEV_KIND_LOCAL, "10.0.0.50"));
  EXPECT_EQ(reg.getDevInfoByHandle(0, &d), -1);
  EXPECT_EQ(reg.getAnyDevInfoByHandle(0, &d), -1);
  EXPECT_EQ(d, nullptr);
}

TEST_F(Registry, IdSerialAndKeyLookups) {
  DevInfoPtr dual = device(DEV_KIND_CLOUD, "3003", "3003");
  fitText(dual->devSn, "SN3003");
  dual->feature = DEV_FEATURE_MULTI_CHANNEL;
  dual->channelCount = 2;
  reg.addDevInfo("3003", dual);
  reg.createChannelDevInfos(dual.get());
  ORV_DEV_INFO* d = nullptr;
  EXPECT_EQ(reg.getDevInfoByDevId("3003", &d), 0);
  EXPECT_EQ(d, dual.get());  // its channel keys sort after it
  EXPECT_EQ(reg.devInfoBySerial("SN3003"), dual);
  EXPECT_EQ(reg.getDevInfoByDevIdAndChannel("3003", 2, &d), 0);
  EXPECT_EQ(d->channelNo, 2);
  EXPECT_EQ(reg.getDevInfoByDevIdAndChannel(nullptr, 2, &d), -2);
  EXPECT_EQ(reg.getDevInfoByDevId("nope", &d), -1);

  // A key present in both maps: the local record.
  DevInfoPtr local = device(DEV_KIND_LOCAL, "3003", "L");
  EXPECT_EQ(reg.addDevInfo("3003", local), 0);
  reg.getDevInfo("3003", &d);
  EXPECT_EQ(d, local.get());
  reg.findDevInfo("3003", &d, true);
  EXPECT_EQ(d, dual.get());
  EXPECT_EQ(reg.devInfo("3003", true), dual);
  EXPECT_EQ(reg.devInfo("3003", false), local);
  EXPECT_EQ(reg.devInfo("3003-CH-1", false), nullptr);
  DeviceRegistry::DevInfoMap map;
  reg.getDevInfoMap(&map, true);
  EXPECT_EQ(map.keys(), (QStringList{"3003", "3003-CH-1", "3003-CH-2"}));
}

// The look-ups by handle, id, serial and key text answer from indexes: a value
// written through the registry's setter is found under its new value and no
// longer under its old one, for every indexed field.
TEST_F(Registry, IndexedFieldsFollowTheirSetters) {
  struct Case {
    const char* what;
    std::function<void(DeviceRegistry&, ORV_DEV_INFO*, int)> set;  // writes value n
    std::function<DevInfoPtr(DeviceRegistry&, int)> find;          // looks value n up
  };
  auto text = [](int n) { return QByteArray("V") + QByteArray::number(n); };
  const std::vector<Case> cases = {
      {"login handle", [](DeviceRegistry& r, ORV_DEV_INFO* d, int n) { r.setLoginHandle(d, n); },
       [](DeviceRegistry& r, int n) { return r.devInfoByHandle(n); }},
      {"main stream handle", [](DeviceRegistry& r, ORV_DEV_INFO* d, int n) { r.setStreamHandle(d, 0, n); },
       [](DeviceRegistry& r, int n) { return r.devInfoByHandle(n); }},
      {"sub stream handle", [](DeviceRegistry& r, ORV_DEV_INFO* d, int n) { r.setStreamHandle(d, 1, n); },
       [](DeviceRegistry& r, int n) { return r.devInfoByHandle(n); }},
      {"device id", [&](DeviceRegistry& r, ORV_DEV_INFO* d, int n) { r.setDevId(d, text(n)); },
       [&](DeviceRegistry& r, int n) { return r.devInfoByDevId(text(n).constData()); }},
      {"device id and channel", [&](DeviceRegistry& r, ORV_DEV_INFO* d, int n) { r.setDevId(d, text(n)); },
       [&](DeviceRegistry& r, int n) { return r.devInfoByDevIdAndChannel(text(n).constData(), 0); }},
      {"serial", [&](DeviceRegistry& r, ORV_DEV_INFO* d, int n) { r.setSerial(d, text(n)); },
       [&](DeviceRegistry& r, int n) { return r.devInfoBySerial(text(n).constData()); }},
      {"key text", [&](DeviceRegistry& r, ORV_DEV_INFO* d, int n) { r.setKeyText(d, text(n)); },
       [&](DeviceRegistry& r, int n) { return r.devInfoByKeyAndChannel(text(n).constData(), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceRegistry r;
    DevInfoPtr other = device(DEV_KIND_LOCAL, "10.0.0.1", "OTHER");
    ASSERT_EQ(r.addDevInfo("10.0.0.1", other), 0);
    DevInfoPtr dev = device(DEV_KIND_LOCAL, "10.0.0.2", "ID");
    c.set(r, dev.get(), 41);  // before registration: indexed when added
    ASSERT_EQ(r.addDevInfo("10.0.0.2", dev), 0);
    EXPECT_EQ(c.find(r, 41), dev);
    c.set(r, dev.get(), 42);
    EXPECT_EQ(c.find(r, 42), dev);
    EXPECT_EQ(c.find(r, 41), nullptr);
    c.set(r, dev.get(), 41);  // and back
    EXPECT_EQ(c.find(r, 41), dev);
    EXPECT_EQ(c.find(r, 42), nullptr);
    r.delDevInfo("10.0.0.2");
    EXPECT_EQ(c.find(r, 41), nullptr);
    c.set(r, dev.get(), 43);  // no longer registered: written, not indexed
    EXPECT_EQ(c.find(r, 43), nullptr);
  }
}

// A field cleared or overwritten without the setter is never found under the
// value it had when the record was indexed.
TEST_F(Registry, DirectWritesNeverGiveAStaleRecord) {
  DevInfoPtr dev = device(DEV_KIND_LOCAL, "10.0.0.2", "ID2");
  fitText(dev->devSn, "SN2");
  dev->loginHandle = 51;
  dev->stream[0].iStreamHandle = 52;
  ASSERT_EQ(reg.addDevInfo("10.0.0.2", dev), 0);
  dev->loginHandle = 0;
  dev->stream[0].reset();
  dev->devId[0] = '\0';
  fitText(dev->devSn, "SN3");
  fitText(dev->key, "10.0.0.9");
  EXPECT_EQ(reg.devInfoByHandle(51), nullptr);
  EXPECT_EQ(reg.devInfoByHandle(52), nullptr);
  EXPECT_EQ(reg.devInfoByDevId("ID2"), nullptr);
  EXPECT_EQ(reg.devInfoBySerial("SN2"), nullptr);
  EXPECT_EQ(reg.devInfoByKeyAndChannel("10.0.0.2", 0), nullptr);
  // An emptied id is still found as an empty one, as by a walk over the records.
  EXPECT_EQ(reg.devInfoByDevId(""), dev);
  // Texts longer than the field can hold match nothing.
  EXPECT_EQ(reg.devInfoByDevId(std::string(sizeof(dev->devId), 'I').c_str()), nullptr);
}

// Where several records share a value the first in look-up order answers:
// local before cloud, then by map key, whatever the order they were added in.
TEST_F(Registry, SharedValuesAnswerInLookupOrder) {
  DevInfoPtr cloudA = device(DEV_KIND_CLOUD, "100", "SAME");
  DevInfoPtr localC = device(DEV_KIND_LOCAL, "10.0.0.3", "SAME");
  DevInfoPtr localB = device(DEV_KIND_LOCAL, "10.0.0.2", "SAME");
  for (ORV_DEV_INFO* d : {cloudA.get(), localC.get(), localB.get()}) {
    fitText(d->devSn, "SN");
    d->loginHandle = 9;
  }
  ASSERT_EQ(reg.addDevInfo("100", cloudA), 0);
  ASSERT_EQ(reg.addDevInfo("10.0.0.3", localC), 0);
  ASSERT_EQ(reg.addDevInfo("10.0.0.2", localB), 0);
  EXPECT_EQ(reg.devInfoByDevId("SAME"), localB);
  EXPECT_EQ(reg.devInfoBySerial("SN"), localB);
  EXPECT_EQ(reg.devInfoByHandle(9), localB);
  reg.delDevInfo("10.0.0.2");
  EXPECT_EQ(reg.devInfoByHandle(9), localC);
  reg.setLoginHandle(localC.get(), 10);
  EXPECT_EQ(reg.devInfoByHandle(9), cloudA);
  reg.delDevInfo("10.0.0.3");
  EXPECT_EQ(reg.devInfoByDevId("SAME"), cloudA);
}

// One text in different fields of different records: each look-up answers
// with the record whose own field holds it, whichever record comes first in
// look-up order, and goes on doing so as records leave; a record whose
// fields share one text is found under each of them.
TEST_F(Registry, ATextInAnotherFieldOfAnotherRecordIsNotTakenForIt) {
  DevInfoPtr bySerial = device(DEV_KIND_LOCAL, "10.0.0.1", "A");  // first in look-up order
  fitText(bySerial->devSn, "X");
  DevInfoPtr byId = device(DEV_KIND_LOCAL, "10.0.0.2", "X");
  fitText(byId->devSn, "SN-B");
  DevInfoPtr byKey = device(DEV_KIND_LOCAL, "X", "C");
  fitText(byKey->devSn, "SN-C");
  DevInfoPtr allThree = device(DEV_KIND_CLOUD, "Y", "Y");
  fitText(allThree->devSn, "Y");
  DevInfoPtr keyIsSerial = device(DEV_KIND_LOCAL, "S1", "D1");
  fitText(keyIsSerial->devSn, "S1");
  DevInfoPtr noSerial = device(DEV_KIND_CLOUD, "200", "200");
  for (const DevInfoPtr& d : {bySerial, byId, byKey, allThree, keyIsSerial, noSerial})
    ASSERT_EQ(reg.addDevInfo(fieldText(d->key), d), 0);
  struct Step {
    const char* removed;
    DevInfoPtr serial, id, key;
  };
  const Step steps[] = {
      {nullptr, bySerial, byId, byKey},
      {"10.0.0.2", bySerial, nullptr, byKey},
      {"10.0.0.1", nullptr, nullptr, byKey},
      {"X", nullptr, nullptr, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.removed ? s.removed : "all registered");
    if (s.removed) reg.delDevInfo(s.removed);
    EXPECT_EQ(reg.devInfoBySerial("X"), s.serial);
    EXPECT_EQ(reg.devInfoByDevId("X"), s.id);
    EXPECT_EQ(reg.devInfoByDevIdAndChannel("X", 0), s.id);
    EXPECT_EQ(reg.devInfoByKeyAndChannel("X", 0), s.key);
    EXPECT_EQ(reg.devInfoBySerial("Y"), allThree);
    EXPECT_EQ(reg.devInfoByDevId("Y"), allThree);
    EXPECT_EQ(reg.devInfoByKeyAndChannel("Y", 0), allThree);
    EXPECT_EQ(reg.devInfoBySerial("S1"), keyIsSerial);
    EXPECT_EQ(reg.devInfoByKeyAndChannel("S1", 0), keyIsSerial);
    EXPECT_EQ(reg.devInfoByDevId("D1"), keyIsSerial);
    EXPECT_EQ(reg.devInfoBySerial(""), noSerial) << "an empty serial is found as by a walk over the records";
  }
  reg.setSerial(allThree.get(), "Z");
  EXPECT_EQ(reg.devInfoBySerial("Z"), allThree);
  EXPECT_EQ(reg.devInfoBySerial("Y"), nullptr);
  EXPECT_EQ(reg.devInfoByDevId("Y"), allThree) << "a new serial keeps the ID and key text that shared its text";
  EXPECT_EQ(reg.devInfoByKeyAndChannel("Y", 0), allThree);
  reg.delDevInfo("Y");
  EXPECT_EQ(reg.devInfoByDevId("Y"), nullptr);
  EXPECT_EQ(reg.devInfoBySerial("Z"), nullptr);
}

TEST_F(Registry, AddOnlyOnSuccessAndRemoval) {
  EXPECT_EQ(reg.addDevInfo("k", nullptr), -1);
  DevInfoPtr first = device(DEV_KIND_LOCAL, "k");
  DevInfoPtr second = device(DEV_KIND_LOCAL, "k");
  EXPECT_EQ(reg.addDevInfo("k", first), 0);
  EXPECT_EQ(reg.addDevInfo("k", second), -2);
  EXPECT_TRUE(reg.isValidDevInfo(first.get()));
  EXPECT_FALSE(reg.isValidDevInfo(second.get()));
  EXPECT_FALSE(reg.isValidDevInfo(nullptr));

  // A callback holding a resolved record keeps it alive through the removal.
  std::weak_ptr<ORV_DEV_INFO> weak = reg.weakDevInfo(first.get());
  DevInfoPtr held = reg.acquireDevInfo(first.get());
  ORV_DEV_INFO* raw = first.get();
  first.reset();
  reg.delDevInfo("k");
  EXPECT_FALSE(reg.isValidDevInfo(raw));
  EXPECT_EQ(reg.acquireDevInfo(raw), nullptr);
  EXPECT_FALSE(weak.expired());
  EXPECT_STREQ(held->key, "k");
  held.reset();
  EXPECT_TRUE(weak.expired());
}

TEST_F(Registry, AddCopy) {
  ORV_DEV_INFO src;
  EXPECT_EQ(reg.addDevInfoCopy(nullptr, nullptr), -1);
  ORV_DEV_INFO* out = nullptr;
  EXPECT_EQ(reg.addDevInfoCopy(&src, &out), -2);

  src.type = DEV_KIND_RTSP;
  fitText(src.key, "rtsp-cam");
  fitText(src.user, "u");
  fitText(src.password, "p");
  src.devPort = 8080;
  src.rtspPort = 10554;
  src.playStatusText = "5";
  src.devChannelStates = "1";
  src.purchaseTime = 42;
  ASSERT_EQ(reg.addDevInfoCopy(&src, &out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out->devName, "rtsp-cam");  // empty name becomes the key
  EXPECT_STREQ(out->groupName, "Default");
  EXPECT_EQ(out->devPort, 8080);
  EXPECT_EQ(out->rtspPort, 10554);
  EXPECT_EQ(out->playStatusText, "5");
  EXPECT_EQ(out->purchaseTime, 42);
  EXPECT_TRUE(reg.isValidDevInfo(out));

  ORV_DEV_INFO again;
  fitText(again.key, "rtsp-cam");
  fitText(again.user, "u2");
  fitText(again.password, "p2");
  fitText(again.devName, "renamed");
  ORV_DEV_INFO* untouched = reinterpret_cast<ORV_DEV_INFO*>(0x1);
  EXPECT_EQ(reg.addDevInfoCopy(&again, &untouched), -3);
  EXPECT_EQ(untouched, reinterpret_cast<ORV_DEV_INFO*>(0x1));
  EXPECT_STREQ(out->password, "p2");
  EXPECT_STREQ(out->devName, "renamed");

  ORV_DEV_INFO nvr;
  nvr.type = DEV_KIND_LOCAL_NVR;
  fitText(nvr.key, "10.2.2.2");
  nvr.devPort = 1;
  ASSERT_EQ(reg.addDevInfoCopy(&nvr, &out), 0);
  EXPECT_EQ(out->devPort, 555);
  ORV_DEV_INFO cam;
  fitText(cam.key, "10.2.2.3");
  cam.devPort = 1;
  ASSERT_EQ(reg.addDevInfoCopy(&cam, &out), 0);
  EXPECT_EQ(out->devPort, 8091);
}

TEST_F(Registry, LowPowerIds) {
  DevInfoPtr a = device(DEV_KIND_CLOUD, "500");
  a->feature = DEV_FEATURE_BATTERY;
  DevInfoPtr b = device(DEV_KIND_CLOUD, "400");
  b->feature = DEV_FEATURE_BATTERY;
  DevInfoPtr c = device(DEV_KIND_CLOUD, "abc");
  c->feature = DEV_FEATURE_BATTERY;
  DevInfoPtr d = device(DEV_KIND_CLOUD, "300");
  d->feature = DEV_FEATURE_BATTERY;
  d->NetWorkMode = 1;
  for (auto& x : {a, b, c, d}) reg.addDevInfo(x->key, x);
  EXPECT_EQ(reg.getLowPowerCloudIds(), (QList<int>{400, 500, 0}));
}

TEST_F(Registry, RecentPlayStatusCacheIsPerOwner) {
  DbDevInfo r1 = row("7007", "7007", 2);
  r1.playStatus = (3 << 16) | 2;
  fitText(r1.playStatusText, sizeof(r1.playStatusText), "cloud-text");
  save("alice@cloud", {r1});
  DbDevInfo r2 = row("10.0.0.1", "L", 0);
  fitText(r2.playStatusText, sizeof(r2.playStatusText), "local-text");
  save("alice", {r2});

  DevInfoPtr cloud = device(DEV_KIND_CLOUD, "7007");
  DevInfoPtr local = device(DEV_KIND_LOCAL, "10.0.0.1");
  reg.loadRecentPlayStatus(cloud.get());
  reg.loadRecentPlayStatus(local.get());  // another owner: its own rows
  EXPECT_EQ(cloud->playStatusText, "cloud-text");
  EXPECT_EQ(cloud->playStatus, (3 << 16) | 2);
  EXPECT_EQ(local->playStatusText, "local-text");

  // Within a batch the cache is used; after the release the database is read again.
  DbDevInfo stored = r1, changed = r1;
  fitText(changed.playStatusText, sizeof(changed.playStatusText), "changed");
  ASSERT_EQ(cms_db_modifyDevice("alice@cloud", &stored, &changed, 0), 0);
  DevInfoPtr again = device(DEV_KIND_CLOUD, "7007");
  reg.loadRecentPlayStatus(again.get());
  EXPECT_EQ(again->playStatusText, "cloud-text");
  reg.releaseDbDeviceCache();
  reg.loadRecentPlayStatus(again.get());
  EXPECT_EQ(again->playStatusText, "changed");
}

// The rows are looked up by key: a record finds its own row among many, a
// key longer than the row's column finds the row holding its first part
// (as the row was saved), and a key without a row leaves the record alone.
TEST_F(Registry, RecentPlayStatusFindsEachRecordsOwnRow) {
  const std::string longKey(40, '7');
  std::vector<DbDevInfo> rows;
  for (int i = 0; i < 300; ++i) {
    DbDevInfo r = row(std::to_string(10000 + i).c_str(), std::to_string(10000 + i).c_str(), 2);
    r.playStatus = i;
    fitText(r.playStatusText, sizeof(r.playStatusText), ("text-" + std::to_string(i)).c_str());
    rows.push_back(r);
  }
  DbDevInfo l = row(longKey.c_str(), "L", 2);
  l.playStatus = 4242;
  rows.push_back(l);
  save("alice@cloud", rows);
  for (int i : {0, 137, 299}) {
    DevInfoPtr d = device(DEV_KIND_CLOUD, std::to_string(10000 + i).c_str());
    reg.loadRecentPlayStatus(d.get());
    EXPECT_EQ(d->playStatus, i);
    EXPECT_EQ(d->playStatusText, "text-" + std::to_string(i));
  }
  DevInfoPtr big = device(DEV_KIND_CLOUD, longKey.c_str());
  reg.loadRecentPlayStatus(big.get());
  EXPECT_EQ(big->playStatus, 4242);
  DevInfoPtr none = device(DEV_KIND_CLOUD, "99999");
  none->playStatus = 5;
  reg.loadRecentPlayStatus(none.get());
  EXPECT_EQ(none->playStatus, 5);
  EXPECT_TRUE(none->playStatusText.empty());
}

TEST_F(Registry, FailedReadsLeaveTheRegistryAlone) {
  cms_db_uninit();
  reg.load(false);
  EXPECT_EQ(reg.count(), 0);
  QStringList names;
  reg.getGroupNames(&names, false);
  EXPECT_TRUE(names.isEmpty());
  DevInfoPtr nvr = device(DEV_KIND_LOCAL_NVR, "10.0.0.5", "N");
  nvr->channelCount = 2;
  reg.addDevInfo("10.0.0.5", nvr);
  EXPECT_EQ(reg.createChannelDevInfos(nvr.get()), 0);
  ORV_DEV_INFO* ch = nullptr;
  reg.getDevInfo("10.0.0.5-CH-2", &ch);
  ASSERT_NE(ch, nullptr);
  EXPECT_STREQ(ch->devName, "CH_02");
  ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
}

// Thousands of records, many sharing an ID or a handle, added and removed
// in a shuffled order and re-indexed on the way: each look-up answers as a
// walk over the records still registered would (the indexes grow, fill
// their holes after a removal and wrap around their end without losing or
// keeping a record).
TEST_F(Registry, ManyRecordsAddedAndRemovedAnswerAsAWalkOverThem) {
  constexpr int kRecords = 3000;
  struct Rec {
    QString key;
    DevInfoPtr dev;
    bool in = false;
  };
  std::vector<Rec> recs;
  for (int i = 0; i < kRecords; ++i) {
    const bool cloud = i % 5 == 0;
    const QByteArray key = cloud ? QByteArray::number(500000 + i) : "10.2." + QByteArray::number(i);
    // Groups of one to four records share an ID; every third has no serial.
    const QByteArray id = "ID" + QByteArray::number(i / 4 - (i % 7 == 0 ? 1 : 0));
    DevInfoPtr d = device(cloud ? DEV_KIND_CLOUD : DEV_KIND_LOCAL, key.constData(), id.constData());
    if (i % 3 != 0) fitText(d->devSn, "SN" + QByteArray::number(i));
    d->loginHandle = i % 2 == 0 ? 7000 + i / 8 : 0;
    recs.push_back({QString::fromLatin1(key), d});
  }
  std::vector<size_t> order(recs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[next() % (i + 1)]);

  // The first registered record in look-up order that matches, by a walk.
  auto walk = [&](const std::function<bool(const ORV_DEV_INFO&)>& match) {
    const Rec* best = nullptr;
    for (const Rec& r : recs) {
      if (!r.in || !match(*r.dev)) continue;
      const bool cloud = isCloudDevice(r.dev.get());
      if (!best || (cloud != isCloudDevice(best->dev.get()) ? !cloud : r.key < best->key)) best = &r;
    }
    return best ? best->dev : DevInfoPtr();
  };
  // Every look-up of every record against the walk: the number that
  // answer otherwise, and the first of them.
  auto check = [&](const char* when) {
    int wrong = 0, registered = 0;
    std::string first;
    auto expect = [&](const DevInfoPtr& got, const DevInfoPtr& want, const std::string& what) {
      if (got == want) return;
      if (wrong++ == 0) first = what + (got ? " found a record" : " found none");
    };
    for (const Rec& r : recs) {
      registered += r.in;
      const ORV_DEV_INFO& d = *r.dev;
      const std::string key = r.key.toStdString();
      expect(reg.devInfo(r.key), r.in ? r.dev : nullptr, "key " + key);
      if (reg.isValidDevInfo(&d) != r.in) expect(nullptr, r.dev, "registered " + key);
      expect(reg.devInfoByDevId(d.devId), walk([&](const ORV_DEV_INFO& o) { return !std::strcmp(o.devId, d.devId); }),
             std::string("ID ") + d.devId);
      if (d.devSn[0] != '\0') expect(reg.devInfoBySerial(d.devSn), r.in ? r.dev : nullptr, std::string("serial ") + d.devSn);
      if (d.loginHandle != 0)
        expect(reg.devInfoByHandle(d.loginHandle),
               walk([&](const ORV_DEV_INFO& o) { return o.loginHandle == d.loginHandle; }),
               "handle " + std::to_string(d.loginHandle));
    }
    EXPECT_EQ(wrong, 0) << when << ": first " << first;
    EXPECT_EQ(reg.count(), registered) << when;
  };

  reg.reserveFor(kRecords / 4);  // less than comes: the indexes grow on the way
  for (size_t i : order) {
    ASSERT_EQ(reg.addDevInfo(recs[i].key, recs[i].dev), 0);
    recs[i].in = true;
  }
  check("all added");
  // Every other record in the shuffled order goes; a third of those left
  // take a new serial and a new handle.
  for (size_t n = 0; n < order.size(); n += 2) {
    reg.delDevInfo(recs[order[n]].key);
    recs[order[n]].in = false;
  }
  for (size_t n = 1; n < order.size(); n += 6) {
    Rec& r = recs[order[n]];
    reg.setSerial(r.dev.get(), "NEW" + QByteArray::number(static_cast<int>(n)));
    reg.setLoginHandle(r.dev.get(), 90000 + static_cast<int>(n) / 3);
  }
  check("half removed, some re-indexed");
  // The removed ones come back (into the entries the others left).
  for (size_t n = 0; n < order.size(); n += 2) {
    ASSERT_EQ(reg.addDevInfo(recs[order[n]].key, recs[order[n]].dev), 0);
    recs[order[n]].in = true;
  }
  check("added again");
  for (size_t i : order) {
    reg.delDevInfo(recs[i].key);
    recs[i].in = false;
  }
  check("all removed");
}

TEST_F(Registry, CallbackThreadsAgainstRemoval) {
  std::atomic<bool> stop{false};
  std::atomic<ORV_DEV_INFO*> current{nullptr};
  std::atomic<long> reads{0};
  std::thread callback([&] {
    while (!stop) {
      if (DevInfoPtr d = reg.acquireDevInfo(current.load())) {
        reads += d->key[0] == 'c';
      }
    }
  });
  for (int i = 0; i < 2000; ++i) {
    DevInfoPtr d = device(DEV_KIND_LOCAL, "cam");
    current = d.get();
    reg.addDevInfo("cam", d);
    d.reset();
    reg.delDevInfo("cam");
  }
  stop = true;
  callback.join();
  EXPECT_EQ(reg.count(), 0);
}

// ---- record <-> row ---------------------------------------------------------

TEST(DevInfoRow, RoundTripAndNarrowColumns) {
  ORV_DEV_INFO d;
  d.type = DEV_KIND_LOCAL;
  d.dbId = 12;
  fitText(d.key, std::string(40, 'k').c_str());
  fitText(d.devName, std::string(100, 'n').c_str());
  fitText(d.password, "secret");
  d.feature = DEV_FEATURE_MULTI_CHANNEL;
  d.playStatus = 0x00030001;
  d.playStatusText = "1";
  d.devPort = 8091;
  d.rtspPort = 554;
  DbDevInfo r;
  devInfoToRow(d, &r);
  EXPECT_EQ(std::strlen(r.key), 31u);
  EXPECT_EQ(std::strlen(r.name), 63u);
  EXPECT_EQ(r.channelMode, 2);
  EXPECT_EQ(r.id, 12);
  EXPECT_EQ(r.playStatus, 0x00030001);
  EXPECT_STREQ(r.playStatusText, "1");
  EXPECT_EQ(std::strlen(d.devName), 100u);  // the record keeps the whole name

  ORV_DEV_INFO back;
  devInfoFromRow(r, &back, "G");
  EXPECT_EQ(back.feature, 1u);
  EXPECT_EQ(back.channelCount, 2);
  EXPECT_STREQ(back.groupName, "G");
  EXPECT_STREQ(back.password, "secret");
  DbDevInfo again;
  devInfoToRow(back, &again);
  EXPECT_EQ(again.channelMode, 2);

  ORV_DEV_INFO nvr;
  nvr.type = DEV_KIND_CLOUD_NVR;
  devInfoToRow(nvr, &r, ROW_CHANNEL_MODE_ZERO_FOR_NON_SINGLE);
  EXPECT_EQ(r.channelMode, 0);
  devInfoToRow(nvr, &r);
  EXPECT_EQ(r.channelMode, 1);

  r.status = CMS_DB_ERR_DUPLICATE;
  applyRowSaveStatus(r, &nvr);
  EXPECT_EQ(nvr.addResult, -1);
  r.status = 0;
  r.id = 99;
  applyRowSaveStatus(r, &nvr);
  EXPECT_EQ(nvr.addResult, 0);
  EXPECT_EQ(nvr.dbId, 99);
}

}  // namespace
