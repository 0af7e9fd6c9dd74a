// The cloud device list: the first list, later merges, removals, the answer
// that is not a list, and the share permissions.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <iterator>

#include "app/client_config.h"
#include "clienttesting/refused_table.h"
#include "core/dev_info_row.h"
#include "core/module_signal_ctrl.h"
#include "hub_fixture.h"
#include "login/login_globals.h"
#include "ostradb/cms_db.h"
#include "../src/cloud_list_reader.h"

// The window's answers that wait for its pages.
class MainWindowTestAccess {
 public:
  static void applyPendingList(MainWindow* w, const QByteArray& text, bool whole) {
    w->m_pendingCloudDevList = QString::fromUtf8(text);
    w->m_pendingCloudDevListWhole = whole;
    w->applyPendingCloudAnswers();
  }
};

namespace {

class CloudList : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    g_isCloudLogin = true;
    // A fresh account per test, so the database rows of one test are its own.
    static int n = 0;
    setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, QString("acct%1@example.com").arg(++n).toUtf8().constData());
  }
  void apply(const QJsonArray& list) {
    const QByteArray text = QJsonDocument(list).toJson(QJsonDocument::Compact);
    w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, text));
  }
  void applyText(const QByteArray& text) { w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, text)); }
  // The cloud devices gone from the registry and the playback module, so
  // that the next list is a first list.
  void clearCloudDevices() {
    Global::getInstance()->removeAllDevices(true);
    DeviceRegistry::DevInfoPtrMap map;
    reg_->getDevInfoPtrMap(&map, true);
    for (auto it = map.begin(); it != map.end(); ++it) reg_->delDevInfo(it.key());
  }
  int storedRows() {
    std::vector<DbDevInfo> rows(64);
    int count = 64;
    if (cms_db_getDevices(g_cloudUserName, rows.data(), &count, 0) != 0) return -1;
    return count;
  }
};

QJsonObject device(int id, const char* name, int groupId, const char* group, int online = 1) {
  return QJsonObject{{"devId", id},          {"devSn", QString("SN%1").arg(id)},
                     {"devName", name},      {"groupId", groupId},
                     {"groupName", group},   {"devIsOnline", online},
                     {"isCorrectPassword", 1}, {"devType", 1}};
}

TEST_F(CloudList, TheFirstListCreatesEveryDevice) {
  QJsonObject nvr = device(1002, "Yard NVR", 7, "Home", 0);
  nvr["devType"] = 200;
  nvr["devChannelCount"] = 4;
  nvr["devChannelStates"] = "1201";
  QJsonObject dual = device(1004, "Dual", 7, "Home");
  dual["feature"] = 1;
  dual["devChannelCount"] = 9;
  QJsonObject unnamed = device(1005, "", 0, "Ignored");
  QJsonObject huge = device(1006, "Huge", 7, "Home", 0);
  huge["devType"] = 201;
  huge["devChannelCount"] = 2147483647;
  huge["devChannelStates"] = QString(5000, '1');
  apply({device(1001, "Front door", 7, "Home"), nvr, dual, unnamed, huge});
  DevInfoPtr h = reg_->devInfo("1006");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->channelCount, MainWindow::kMaxChannels) << "a channel count from the cloud is bounded";
  EXPECT_LE(h->devChannelStates.size(), static_cast<size_t>(MainWindow::kMaxChannels));

  ASSERT_EQ(sdk_.count("setCloudDeviceList"), 1);
  DevInfoPtr n = reg_->devInfo("1002");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->type, DEV_KIND_CLOUD_NVR);
  EXPECT_EQ(n->channelCount, 4);
  EXPECT_EQ(n->devChannelStates, "0200") << "an offline NVR shows no channel online";
  DevInfoPtr d = reg_->devInfo("1004");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->channelCount, 2) << "a dual-lens camera has two channels whatever the list says";
  EXPECT_EQ(d->devChannelStates, "11");
  DevInfoPtr u = reg_->devInfo("1005");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(fieldText(u->devName), "1005") << "an empty name shows the ID";
  EXPECT_EQ(fieldText(u->groupName), ClientConfig::getInstance()->getDefaultGroupName());
  EXPECT_EQ(storedRows(), 5) << "one database row each under the account";
  EXPECT_TRUE(log_.has("addDeviceItem:1001"));
  EXPECT_TRUE(log_.has("sortGroupItems:cloud"));
}

// Numbers outside their field (a negative feature mask, a heartbeat beyond
// 64 bits) count as not given, in the first list and in a later one.
TEST_F(CloudList, NumbersOutsideTheirFieldCountAsNotGiven) {
  for (const char* round : {"first list", "later list"}) {
    SCOPED_TRACE(round);
    const QByteArray text =
        R"([{"devId":1101,"devName":"Cam","groupId":7,"groupName":"Home","devIsOnline":1,"isCorrectPassword":1,)"
        R"("devType":1,"feature":-1,"lastHeartTime":5.5e24},)"
        R"({"devId":1102,"devName":"NVR","groupId":7,"groupName":"Home","devIsOnline":1,"isCorrectPassword":1,)"
        R"("devType":200,"devChannelCount":2,"feature":1e300,"lastHeartTime":-1e300},)"
        R"({"devId":1103,"devName":"Fine","groupId":7,"groupName":"Home","devIsOnline":1,"isCorrectPassword":1,)"
        R"("devType":1,"feature":2,"lastHeartTime":1700000000000}])";
    applyText(text);
    for (const char* id : {"1101", "1102"}) {
      DevInfoPtr d = reg_->devInfo(id);
      ASSERT_NE(d, nullptr) << id;
      EXPECT_EQ(d->feature, 0u) << id;
      EXPECT_EQ(d->lastHeartTime, 0) << id;
    }
    DevInfoPtr fine = reg_->devInfo("1103");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->feature, 2u);
    EXPECT_EQ(fine->lastHeartTime, 1700000000000LL);
  }
}

// The first list copies its strings into the records' fields as the list
// read through Qt gives them: cut at a character's end where a field is too
// short, a name past 256 characters shortened first, escapes unescaped, the
// default group for group 0, the ID for an empty name.
TEST_F(CloudList, TheFirstListsTextsFitTheirFieldsAsQtReadsThem) {
  const QString e = QString::fromUtf8("\xC3\xA9");            // two bytes
  const QString han = QString::fromUtf8("\xE5\x90\x8D");       // three bytes
  const QString cam = QString::fromUtf8("\xF0\x9F\x93\xB7");  // four bytes, two UTF-16 units
  struct Case {
    const char* what;
    QString serial, group, user, password, name;
    int groupId;
  };
  const Case cases[] = {
      {"short", "SN1", "Home", "admin", "pw", "Front door", 7},
      {"each cut inside a character", QString(30, 's') + e, QString(126, 'g') + han, QString(62, 'u') + e,
       QString(61, 'p') + han, QString(254, 'n') + han, 7},
      {"a name of 256 bytes", "SN2", "Home", "", "", QString(254, 'n') + e, 7},
      {"a name of 257 bytes", "SN3", "Home", "", "", QString(255, 'n') + e, 7},
      {"a name past 256 characters", "SN4", "Home", "", "", QString(300, 'n'), 7},
      {"wide characters", cam.repeated(9), han.repeated(50), cam.repeated(20), e.repeated(40), cam.repeated(64), 7},
      {"escapes", "S\"N\\1", "Ho\nme", "a\tb", "p/w", "Door \"1\"", 7},
      {"empty", "", "", "", "", "", 0},
  };
  QJsonArray list;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    QJsonObject o = device(2000 + static_cast<int>(i), "", c.groupId, "");
    o["devSn"] = c.serial;
    o["groupName"] = c.group;
    o["devLoginUser"] = c.user;
    o["devLoginPassword"] = c.password;
    o["devName"] = c.name;
    list.append(o);
  }
  const QByteArray text = QJsonDocument(list).toJson(QJsonDocument::Compact);
  std::vector<cloudlist::Entry> plain;
  ASSERT_TRUE(cloudlist::readPlain(text, &plain)) << "the list's own reader takes it, not Qt's";
  applyText(text);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    DevInfoPtr got = reg_->devInfo(QString::number(2000 + static_cast<int>(i)));
    ASSERT_NE(got, nullptr);
    DevInfoPtr want = w_->createCloudDevInfo(list[static_cast<int>(i)].toObject());
    EXPECT_EQ(fieldBytes(got->devSn), fieldBytes(want->devSn));
    EXPECT_EQ(fieldBytes(got->groupName), fieldBytes(want->groupName));
    EXPECT_EQ(fieldBytes(got->user), fieldBytes(want->user));
    EXPECT_EQ(fieldBytes(got->password), fieldBytes(want->password));
    EXPECT_EQ(fieldBytes(got->devName), fieldBytes(want->devName));
  }
  EXPECT_EQ(fieldText(reg_->devInfo("2007")->devName), "2007");
  EXPECT_EQ(fieldText(reg_->devInfo("2001")->devSn), QString(30, 's')) << "no half character at the end";
}

// The rows a list stores are the rows of its records, column for column,
// for a first list and for the devices a merge adds: texts cut to their
// columns inside and outside characters, empty ones, the kinds whose port
// and channel mode differ.
TEST_F(CloudList, TheStoredRowsAreTheRowsOfTheRecords) {
  const QString han = QString::fromUtf8("\xE5\x90\x8D");  // three bytes
  QJsonObject longTexts = device(3001, "", 7, "");
  longTexts["devName"] = QString(62, 'n') + han;       // cut inside a character at 64
  longTexts["groupName"] = QString(127, 'g');           // the whole column
  longTexts["devLoginUser"] = QString(40, 'u');         // longer than its column
  longTexts["devLoginPassword"] = QString(30, 'p') + han;
  QJsonObject empty = device(3002, "", 0, "");
  QJsonObject nvr = device(3003, "NVR", 7, "Home");
  nvr["devType"] = 200;
  nvr["devChannelCount"] = 2;
  nvr["devChannelStates"] = "11";
  QJsonObject dual = device(3004, "Dual", 8, "Garden");
  dual["feature"] = 1;
  QJsonObject wide = device(3005, "", 7, "Home");
  wide["devName"] = han.repeated(30);
  const QJsonArray first{longTexts, empty, nvr, dual, wide};
  QJsonArray later = first;
  later.append(device(3006, "Added later", 7, "Home"));
  QJsonObject addedLong = device(3007, "", 7, "Home");
  addedLong["devName"] = QString(300, 'x');
  later.append(addedLong);
  apply(first);
  apply(later);
  ASSERT_TRUE(waitUntil([&] { return w_->pendingCloudRowWrites() == 0; })) << w_->pendingCloudRowWrites();
  std::vector<DbDevInfo> rows(64);
  int count = 64;
  ASSERT_EQ(cms_db_getDevices(g_cloudUserName, rows.data(), &count, 0), 0);
  ASSERT_EQ(count, later.size());
  auto text = [](const char* column, size_t size) { return QByteArray(column, static_cast<int>(strnlen(column, size))); };
#define COLUMN_TEXT(r, c) text((r).c, sizeof (r).c)
  for (int i = 0; i < count; ++i) {
    const DbDevInfo& got = rows[static_cast<size_t>(i)];
    const QByteArray key = COLUMN_TEXT(got, key);
    SCOPED_TRACE(key.toStdString());
    DevInfoPtr d = reg_->devInfo(QString::fromUtf8(key));
    ASSERT_NE(d, nullptr);
    DbDevInfo want;
    devInfoToRow(*d, &want);
    EXPECT_EQ(got.id, d->dbId);
    EXPECT_EQ(COLUMN_TEXT(got, name), COLUMN_TEXT(want, name));
    EXPECT_EQ(COLUMN_TEXT(got, devId), COLUMN_TEXT(want, devId));
    EXPECT_EQ(COLUMN_TEXT(got, groupName), COLUMN_TEXT(want, groupName));
    EXPECT_EQ(COLUMN_TEXT(got, user), COLUMN_TEXT(want, user));
    EXPECT_EQ(COLUMN_TEXT(got, password), COLUMN_TEXT(want, password));
    EXPECT_EQ(COLUMN_TEXT(got, playStatusText), COLUMN_TEXT(want, playStatusText));
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.playStatus, want.playStatus);
    EXPECT_EQ(got.devPort, want.devPort);
    EXPECT_EQ(got.rtspPort, want.rtspPort);
    EXPECT_EQ(got.channelMode, want.channelMode);
  }
#undef COLUMN_TEXT
  DbDevInfo probe;
  devInfoToRow(*reg_->devInfo("3001"), &probe);
  EXPECT_EQ(strnlen(probe.name, sizeof probe.name), 62u) << "the case cuts the name inside a character";
  devInfoToRow(*reg_->devInfo("3004"), &probe);
  EXPECT_EQ(probe.channelMode, 2) << "the case is a dual-lens camera";
}

TEST_F(CloudList, AWrongPasswordIsStateTwoForNewAndKnownDevices) {
  QJsonObject cam = device(1001, "Cam", 7, "Home");
  cam["isCorrectPassword"] = 0;
  apply({cam, device(1009, "Other", 7, "Home")});
  EXPECT_EQ(reg_->devInfo("1001")->devIsOnline, 2);
  apply({cam, device(1009, "Other", 7, "Home")});
  EXPECT_EQ(reg_->devInfo("1001")->devIsOnline, 2) << "a known device ends in the same state";
}

TEST_F(CloudList, LaterListsMergeMoveAndRemove) {
  live_->cloudGroups = QStringList{"Home", "Old"};
  w_->onCloudGroupList(QJsonArray{QJsonObject{{"groupName", "Home"}, {"seq", 1}}});
  apply({device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home"), device(1003, "Back", 7, "Home")});
  EXPECT_EQ(storedRows(), 3);
  log_.calls.clear();

  apply({device(1001, "Front gate", 8, "Garden"), device(1003, "Back", 7, "Home")});
  DevInfoPtr moved = reg_->devInfo("1001");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(fieldText(moved->groupName), "Garden");
  EXPECT_EQ(fieldText(moved->devName), "Front gate");
  EXPECT_LT(log_.indexOf("removeDeviceItem:1001"), log_.indexOf("addDeviceItem:1001"));
  EXPECT_EQ(reg_->devInfo("1002"), nullptr) << "a device the list no longer holds is removed";
  EXPECT_EQ(Global::getInstance()->findDevice("1002"), nullptr);
  EXPECT_EQ(storedRows(), 2) << "its database row goes too";
  EXPECT_TRUE(log_.has("removeGroupItem:Old")) << "stale cloud groups are dropped after a merge";
  EXPECT_TRUE(w_->staleCloudGroups().isEmpty());
}

// A group list that leaves out a group the account's devices still name (cut
// short, or behind the device list) does not take that group away after the
// next whole list: its item went with the rows of its devices, and no later
// list put them back, their group being unchanged. A group no device names
// still goes.
TEST_F(CloudList, AGroupListedDevicesStillNameOutlivesAGroupListWithoutIt) {
  live_->cloudGroups = QStringList{"Home", "Garden", "Old"};
  const QJsonArray list{device(1001, "Front door", 7, "Home"), device(1003, "Battery", 8, "Garden")};
  apply(list);
  w_->onCloudGroupList(QJsonArray{QJsonObject{{"groupName", "Garden"}, {"seq", 2}}});
  log_.calls.clear();
  apply(list);
  EXPECT_FALSE(log_.has("removeGroupItem:Home")) << log_.calls.join(' ').toStdString();
  EXPECT_TRUE(live_->cloudGroups.contains("Home"));
  EXPECT_FALSE(log_.has("removeDeviceItem:1001"));
  EXPECT_NE(reg_->devInfo("1001"), nullptr);
  EXPECT_TRUE(log_.has("removeGroupItem:Old")) << "a group no device names is stale";
  EXPECT_TRUE(w_->staleCloudGroups().isEmpty());
}

// A device the account no longer lists whose row the database refuses to
// delete stays (tree, playback module, row) and the window says so; the next
// whole list removes it.
TEST_F(CloudList, ARemovalTheDatabaseRefusesKeepsTheDeviceAndSaysSo) {
  apply({device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home")});
  ASSERT_EQ(storedRows(), 2);
  log_.calls.clear();
  {
    clienttesting::RefusedTable refused(ClientConfig::getInstance()->databasePath(), "devices");
    ASSERT_TRUE(refused.ok());
    apply({device(1001, "Front door", 7, "Home")});
  }
  EXPECT_NE(reg_->devInfo("1002"), nullptr) << "removed while its row stays";
  EXPECT_NE(Global::getInstance()->findDevice("1002"), nullptr);
  EXPECT_FALSE(log_.has("removeDeviceItem:1002"));
  EXPECT_EQ(storedRows(), 2);
  EXPECT_FALSE(log_.calls.filter("showHint:Devices no longer in the account could not be removed").isEmpty())
      << log_.calls.join(' ').toStdString();

  apply({device(1001, "Front door", 7, "Home")});
  EXPECT_EQ(reg_->devInfo("1002"), nullptr);
  EXPECT_EQ(Global::getInstance()->findDevice("1002"), nullptr);
  EXPECT_EQ(storedRows(), 1);
}

// A device on the local network whose device ID is one of the account's IDs
// is not the account's device: a later list neither writes the account's
// name and credentials into it nor leaves the account's device unchanged,
// and a list without the ID removes the account's device, not it.
TEST_F(CloudList, AListNeverTakesADeviceOnTheLocalNetworkForTheAccountsDevice) {
  DevInfoPtr lan = addRecord("10.0.0.9:6000", DEV_KIND_LOCAL);
  reg_->setDevId(lan.get(), "1001");
  fitText(lan->devName, "Lan cam");
  fitText(lan->password, "lan-pw");
  apply({device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home")});
  ASSERT_NE(reg_->devInfo("1001"), nullptr);
  QJsonObject renamed = device(1001, "Front gate", 7, "Home");
  renamed["devLoginPassword"] = "cloud-pw";
  apply({renamed, device(1002, "Yard", 7, "Home")});
  EXPECT_EQ(fieldText(lan->devName), "Lan cam");
  EXPECT_EQ(fieldText(lan->password), "lan-pw");
  EXPECT_EQ(fieldText(reg_->devInfo("1001")->devName), "Front gate");
  EXPECT_EQ(fieldText(reg_->devInfo("1001")->password), "cloud-pw");
  apply({device(1002, "Yard", 7, "Home")});
  EXPECT_EQ(reg_->devInfo("1001"), nullptr) << "the account's device stayed";
  EXPECT_EQ(reg_->devInfo("10.0.0.9:6000"), lan);
}

// A list the cloud did not send whole (a page failed) adds and updates, and
// removes nothing: no database row, no tree item, no pane, and the SDK keeps
// its records; the window says so. The next whole list removes as usual.
TEST_F(CloudList, APartialListRemovesNothing) {
  apply({device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home"), device(1003, "Back", 7, "Home")});
  ASSERT_EQ(storedRows(), 3);
  log_.calls.clear();
  sdk_.take();

  const QByteArray partial = QJsonDocument(QJsonArray{device(1001, "Front gate", 7, "Home"), device(1004, "New", 7, "Home")})
                                 .toJson(QJsonDocument::Compact);
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST_PARTIAL, partial));
  for (const char* id : {"1002", "1003"}) {
    EXPECT_NE(reg_->devInfo(id), nullptr) << id;
    EXPECT_NE(Global::getInstance()->findDevice(id), nullptr) << id;
  }
  EXPECT_EQ(storedRows(), 4) << "no row deleted, the new device stored";
  EXPECT_FALSE(log_.has("treeDevicesRemoved")) << log_.calls.join(' ').toStdString();
  EXPECT_EQ(fieldText(reg_->devInfo("1001")->devName), "Front gate") << "listed devices are updated";
  EXPECT_NE(reg_->devInfo("1004"), nullptr) << "and new ones added";
  const QStringList calls = sdk_.take();
  EXPECT_EQ(calls.count("mergeCloudDeviceList"), 1);
  EXPECT_EQ(calls.count("setCloudDeviceList"), 0) << "the SDK would stop the streams of the devices not named";
  EXPECT_FALSE(log_.calls.filter("showHint").isEmpty());

  apply({device(1001, "Front gate", 7, "Home"), device(1004, "New", 7, "Home")});
  EXPECT_EQ(reg_->devInfo("1002"), nullptr) << "a whole list still removes";
  EXPECT_EQ(storedRows(), 2);
}

// The rows of a list are stored off the window's thread: a record learns its
// row id only from the save's outcome, and a save that failed marks the new
// records of both a first list and a merge and says so.
TEST_F(CloudList, TheOutcomeOfStoringTheRowsReachesTheRecords) {
  apply({device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home")});
  ASSERT_TRUE(waitUntil([&] { return w_->pendingCloudRowWrites() == 0; })) << w_->pendingCloudRowWrites();
  for (const char* id : {"1001", "1002"}) {
    DevInfoPtr d = reg_->devInfo(id);
    ASSERT_NE(d, nullptr) << id;
    EXPECT_GT(d->dbId, 0) << id << ": stored, under the database's id";
    EXPECT_EQ(d->addResult, 0) << id;
  }
  EXPECT_TRUE(log_.calls.filter("showHint").isEmpty());

  const std::string path = ClientConfig::getInstance()->databasePath();
  struct Reopen {
    std::string path;
    ~Reopen() { cms_db_init(path.c_str(), CMS_DB_MODE_ATTACH); }
  } reopen{path};
  cms_db_uninit();  // every write now fails
  struct Round {
    const char* name;
    QJsonArray list;
    const char* fresh;
  };
  const Round rounds[] = {
      {"merge", {device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home"), device(1003, "New", 7, "Home")},
       "1003"},
      {"first list", {device(1011, "Porch", 7, "Home")}, "1011"},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.name);
    if (std::string(r.name) == "first list") clearCloudDevices();
    log_.calls.clear();
    apply(r.list);
    ASSERT_TRUE(waitUntil([&] { return w_->pendingCloudRowWrites() == 0; })) << w_->pendingCloudRowWrites();
    DevInfoPtr d = reg_->devInfo(r.fresh);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dbId, 0);
    EXPECT_EQ(d->addResult, -1) << "a row that was not stored is not taken for stored";
    EXPECT_FALSE(log_.calls.filter("showHint").isEmpty()) << log_.calls.join(' ').toStdString();
  }
  ASSERT_EQ(cms_db_init(path.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_OK);
  EXPECT_EQ(storedRows(), 2) << "only the rows of the first list were stored";
}

// The cloud's Log Out takes the account's records (and its password) and leaves the record of
// the same camera found on the LAN (one ID, a record on each side); the rows
// stay, and the account's next sign-in brings its devices back from them
// without a second row.
TEST_F(CloudList, TheLogOutLeavesTheSameCameraOnTheLanAndTheNextSignInRestoresTheAccounts) {
  DevInfoPtr lan = makeDevInfo();
  lan->type = DEV_KIND_LOCAL;
  fitText(lan->key, "127.0.0.9");
  fitText(lan->devId, "1001");
  ASSERT_EQ(reg_->addDevInfo("127.0.0.9", lan), 0);
  const QJsonArray list{device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home")};
  apply(list);
  ASSERT_TRUE(reg_->devInfo("1001", true));
  ASSERT_EQ(storedRows(), 2);
  ASSERT_TRUE(setLoginPassword(g_cloudUserPassword, "cloud-secret"));

  QMetaObject::invokeMethod(w_.get(), "onActLogoutCloud", Qt::DirectConnection);
  QCoreApplication::processEvents();
  EXPECT_STREQ(g_cloudUserPassword, "") << "the signed-out account's password is still held";
  EXPECT_FALSE(reg_->devInfo("1001", true));
  EXPECT_FALSE(reg_->devInfo("1002", true));
  EXPECT_EQ(reg_->devInfo("127.0.0.9", false), lan) << "the LAN camera's record went with the account";
  EXPECT_EQ(storedRows(), 2) << "the account's rows stay for its next sign-in";

  g_isCloudLogin = true;
  apply(list);
  EXPECT_TRUE(reg_->devInfo("1001", true));
  EXPECT_TRUE(reg_->devInfo("1002", true));
  EXPECT_NE(Global::getInstance()->findDevice("1002"), nullptr) << "the playback module has the device again";
  EXPECT_EQ(reg_->devInfo("127.0.0.9", false), lan);
  EXPECT_EQ(storedRows(), 2) << "the sign-in again made rows of its own";
}

// A partial list that came before the pages existed is applied as partial.
TEST_F(CloudList, APendingPartialListStaysPartial) {
  apply({device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home")});
  MainWindowTestAccess::applyPendingList(
      w_.get(), QJsonDocument(QJsonArray{device(1001, "Front door", 7, "Home")}).toJson(QJsonDocument::Compact), false);
  EXPECT_NE(reg_->devInfo("1002"), nullptr);
  EXPECT_EQ(storedRows(), 2);
}

// A merge shows each changed device's status once, after the change, in the
// live view and in the playback registry; the SDK gets the list as the cloud
// sent it.
TEST_F(CloudList, AMergeShowsEachChangedStatusOnceAndHandsTheListOn) {
  QStringList handed;
  hubSdk().setCloudDeviceList = [&handed](const char* json) {
    handed.append(QString::fromUtf8(json));
    return 0;
  };
  QJsonObject nvr = device(1002, "NVR", 7, "Home");
  nvr["devType"] = 200;
  nvr["devChannelCount"] = 2;
  nvr["devChannelStates"] = "11";
  apply({device(1001, "Cam", 7, "Home"), nvr, device(1003, "Back", 7, "Home")});
  log_.calls.clear();

  nvr["devChannelStates"] = "10";
  const QByteArray later = QJsonDocument(QJsonArray{device(1001, "Cam", 7, "Home", 0), nvr,
                                                    device(1003, "Back", 8, "Garden")})
                               .toJson(QJsonDocument::Indented);
  applyText(later);
  ASSERT_EQ(handed.size(), 2);
  EXPECT_EQ(handed.last(), QString::fromUtf8(later)) << "the text itself, not written again";

  EXPECT_EQ(reg_->devInfo("1001")->devIsOnline, 0);
  EXPECT_EQ(log_.count("updateDeviceStatus:1001"), 1);
  PlayerDevicePtr cam = Global::getInstance()->findDevice("1001");
  ASSERT_NE(cam, nullptr);
  EXPECT_FALSE(cam->online) << "the playback registry follows the listed state";
  EXPECT_EQ(reg_->devInfo("1002-CH-2")->devIsOnline, 0) << "an NVR channel the list shows offline";
  EXPECT_EQ(log_.count("updateDeviceStatus:1002-CH-2"), 1);
  EXPECT_LT(log_.indexOf("addDeviceItem:1003"), log_.calls.lastIndexOf("updateDeviceStatus:1003"))
      << "a moved device's status is shown under its new group";
}

// What a device shows: its record and its playback entry.
std::string shownState(DeviceRegistry* reg, const char* id) {
  DevInfoPtr d = reg->devInfo(id);
  PlayerDevicePtr e = Global::getInstance()->findDevice(id);
  if (!d || !e) return "missing";
  return QString("%1|%2|%3|%4|%5|%6|%7|%8|%9")
             .arg(fieldText(d->devName), fieldText(d->groupName))
             .arg(d->devIsOnline)
             .arg(QString::fromStdString(d->devChannelStates))
             .arg(d->seq)
             .arg(d->groupId)
             .arg(QString::fromStdString(e->name), QString::fromStdString(e->groupName))
             .arg(QString("%1/%2/%3").arg(e->online).arg(QString::fromStdString(e->channelStates)).arg(e->passwordCorrect))
      .toStdString();
}

// A later list leaves a device whose entry and record are as the last list
// left them alone (no refresh, nothing lost); a changed entry, or a record
// changed in between, is applied and refreshed once.
TEST_F(CloudList, AnUnchangedDeviceIsLeftAloneAndAChangedOneRefreshedOnce) {
  const QJsonArray first{device(1001, "Cam", 7, "Home"), device(1003, "Back", 7, "Home", 0)};
  apply(first);
  const std::string cam = shownState(reg_, "1001"), back = shownState(reg_, "1003");
  ASSERT_NE(cam, "missing");

  log_.calls.clear();
  apply(first);
  EXPECT_TRUE(log_.calls.filter("1001").isEmpty()) << log_.calls.join(' ').toStdString();
  EXPECT_TRUE(log_.calls.filter("1003").isEmpty()) << log_.calls.join(' ').toStdString();
  EXPECT_EQ(shownState(reg_, "1001"), cam);
  EXPECT_EQ(shownState(reg_, "1003"), back);

  log_.calls.clear();
  apply({device(1001, "Cam renamed", 7, "Home"), device(1003, "Back", 7, "Home", 0)});
  EXPECT_EQ(log_.count("updateDeviceName:1001"), 1);
  EXPECT_EQ(log_.count("updateDeviceStatus:1001"), 1);
  EXPECT_EQ(QString::fromStdString(Global::getInstance()->findDevice("1001")->name), "Cam renamed");
  EXPECT_TRUE(log_.calls.filter("1003").isEmpty()) << "the other device is still left alone";

  // Back to the first entry: applied in full, it shows what the first list
  // showed, so leaving an untouched device alone lost nothing.
  apply(first);
  EXPECT_EQ(shownState(reg_, "1001"), cam);

  // A record changed since the list (here behind the views' back) is
  // applied again even though its entry is the same.
  fitText(reg_->devInfo("1003")->devName, QByteArray("Changed here"));
  reg_->devInfo("1003")->seq = 99;
  log_.calls.clear();
  apply(first);
  EXPECT_EQ(shownState(reg_, "1003"), back);
  EXPECT_EQ(log_.count("updateDeviceName:1003"), 1);
  EXPECT_EQ(log_.count("updateDeviceStatus:1003"), 1);

  // A record registered anew behind the list's back (same key, same entry)
  // is the record the list is applied to.
  {
    DevInfoPtr fresh = makeDevInfo();
    fresh->type = DEV_KIND_CLOUD;
    fitText(fresh->key, QByteArray("1001"));
    fitText(fresh->devId, QByteArray("1001"));
    fitText(fresh->devName, QByteArray("Stale"));
    const DevInfoPtr held = reg_->devInfo("1001");  // still held elsewhere
    reg_->delDevInfo("1001");
    ASSERT_EQ(reg_->addDevInfo("1001", fresh), 0);
    apply(first);
    EXPECT_EQ(fieldText(reg_->devInfo("1001")->devName), "Cam");
  }

  // A device gone from a list and listed again is applied again.
  apply({device(1001, "Cam", 7, "Home")});
  EXPECT_EQ(reg_->devInfo("1003"), nullptr);
  log_.calls.clear();
  apply(first);
  EXPECT_EQ(shownState(reg_, "1003"), back);
  EXPECT_TRUE(log_.calls.filter("1001").isEmpty());
}

// Every record part that the list's field table names for a key: changed
// behind the list's back, it makes the same list apply the device again
// (a part the check left out would keep the changed value on a plain
// camera whose entry did not change).
TEST_F(CloudList, EveryPartAListWritesIsCheckedBeforeADeviceIsLeftAlone) {
  QJsonObject cam = device(1001, "Cam", 7, "Home");
  cam["seq"] = 3;
  cam["isTop"] = 1;
  cam["isBinder"] = 1;
  cam["supportPlatform"] = 2;
  cam["devLoginUser"] = "admin";
  cam["devLoginPassword"] = "secret";
  cam["feature"] = 4;
  cam["lastHeartTime"] = 1700000000;
  cam["devSubType"] = 1;
  cam["isBindVersion"] = 1;
  cam["devChannelCount"] = 0;
  cam["devChannelStates"] = "1";
  const QJsonArray list{cam};
  for (int f = 0; f < cloudlist::FieldCount; ++f) {
    const cloudlist::FieldEntry& entry = cloudlist::fieldEntry(cloudlist::Field(f));
    ASSERT_NE(entry.parts[0].kind, cloudlist::RecordPart::None) << entry.name << " is written into no part";
    for (const cloudlist::RecordPart& part : entry.parts) {
      if (part.kind == cloudlist::RecordPart::None) continue;
      SCOPED_TRACE(std::string(entry.name) + " part " + std::to_string(&part - entry.parts));
      apply({});
      apply(list);
      DevInfoPtr d = reg_->devInfo("1001");
      ASSERT_NE(d, nullptr);
      log_.calls.clear();
      apply(list);
      ASSERT_TRUE(log_.calls.filter("1001").isEmpty()) << "an unchanged camera is left alone";

      // The part changed in place, as another path of the client could.
      char* at = part.address(*d);
      std::string saved;
      if (part.kind == cloudlist::RecordPart::String) {
        std::string& s = *reinterpret_cast<std::string*>(at);
        saved = s;
        s += 'x';
      } else {
        const size_t size = part.kind == cloudlist::RecordPart::Text ? 2 : part.size;
        saved.assign(at, size);
        if (part.kind == cloudlist::RecordPart::Text) {
          at[0] = at[0] == 'Z' ? 'Y' : 'Z';
          at[1] = '\0';
        } else {
          at[0] ^= 1;
        }
      }
      log_.calls.clear();
      apply(list);
      // The views name a record by its key, which may be the changed part.
      const QString key = QString::fromUtf8(fieldBytes(d->key));
      EXPECT_FALSE(log_.calls.filter("1001").isEmpty() && log_.calls.filter(":" + key).isEmpty())
          << "the camera is applied again";
      if (part.kind == cloudlist::RecordPart::String)
        *reinterpret_cast<std::string*>(at) = saved;
      else
        std::memcpy(at, saved.data(), saved.size());
    }
  }
}

// With the names following the devices' titles the cloud's names are the
// first names only: the devices are asked for their titles 10 s after the
// first list (once they had time to log in) and at once after a later list,
// whose names are not applied.
TEST_F(CloudList, WithNamesFollowingTitlesTheDevicesNameThemselves) {
  int checks = 0;
  MainWindow::NameSyncHooks hooks;
  hooks.cloudListApplied = [&checks] { ++checks; };
  MainWindow::setNameSyncHooks(hooks);
  emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(true);
  struct Restore {
    ~Restore() { emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(false); }
  } restore;
  ASSERT_TRUE(w_->devNameSynOSD());

  apply({device(1001, "Front door", 7, "Home")});
  EXPECT_EQ(fieldText(reg_->devInfo("1001")->devName), "Front door");
  EXPECT_EQ(checks, 0);
  ASSERT_NE(w_->devNameSyncTimerId(), 0) << "the first list arms the title check";
  w_->fireTimer(w_->devNameSyncTimerId());
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(w_->devNameSyncTimerId(), 0) << "it fires once";

  apply({device(1001, "Renamed in the cloud", 7, "Home")});
  EXPECT_EQ(fieldText(reg_->devInfo("1001")->devName), "Front door") << "the device's title names it";
  EXPECT_EQ(checks, 2) << "a later list checks at once";
}

// With the names following the titles, a device is asked for its titles
// when its state becomes online, on every road that tells it: the cloud's
// report (8202, 8208) of a camera, a dual-lens camera or an NVR channel, a
// report after one of offline (the device came back), a local login and a
// login after a lost connection, an NVR's channel report from offline. A
// cloud list asks every device once it is applied, not each one it brought
// online. A device already online, or online with a wrong password, is not
// asked; nothing is asked while the switch is off. (Only the local login
// asked; a camera the cloud reported online waited for the next list.)
TEST_F(CloudList, TheTitlesAreAskedForOnEveryRoadThatTellsADeviceOnline) {
  QStringList asked;
  int listChecks = 0;
  MainWindow::NameSyncHooks hooks;
  hooks.cloudListApplied = [&listChecks] { ++listChecks; };
  hooks.deviceOnline = [&asked](const QString& key) { asked << key; };
  MainWindow::setNameSyncHooks(hooks);
  struct Restore {
    ~Restore() { emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(false); }
  } restore;
  emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(true);
  ASSERT_TRUE(w_->devNameSynOSD());

  QJsonObject dual = device(1004, "Dual", 7, "Home", 0);
  dual["feature"] = 1;
  QJsonObject nvr = device(1002, "Yard NVR", 7, "Home");
  nvr["devType"] = 200;
  nvr["devChannelCount"] = 2;
  nvr["devChannelStates"] = "10";
  apply({device(1001, "Cam", 7, "Home", 0), dual, nvr, device(1003, "Porch", 7, "Home", 0),
         device(1005, "Yard", 7, "Home", 0)});
  ASSERT_NE(reg_->devInfo("1004-CH-2"), nullptr);
  ASSERT_NE(reg_->devInfo("1002-CH-2"), nullptr);
  EXPECT_TRUE(asked.isEmpty()) << "the first list asks once its devices had time to log in: "
                               << asked.join(' ').toStdString();
  const auto push = [&](int type, const char* key) { w_->onCloudDeviceAuxResponse(cloudAnswer(type, key)); };

  struct Road {
    const char* what;
    std::function<void()> tell;
    QStringList expected;
  } roads[] = {
      {"the cloud reports a camera online", [&] { push(8202, "1001"); }, {"1001"}},
      {"the report again, the camera online already", [&] { push(8202, "1001"); }, {}},
      {"the camera reported offline, then online (8208)",
       [&] {
         push(8205, "1001");
         push(8208, "1001");
       },
       {"1001"}},
      {"online with a wrong password", [&] { push(8215, "1003"); }, {}},
      {"a dual-lens camera reported online", [&] { push(8202, "1004"); }, {"1004"}},
      {"an NVR channel reported online", [&] { push(8202, "1002-CH-2"); }, {"1002-CH-2"}},
  };
  for (const Road& r : roads) {
    asked.clear();
    r.tell();
    EXPECT_EQ(asked.join(QLatin1Char(' ')), r.expected.join(QLatin1Char(' '))) << r.what;
  }

  // A later list that brings a device online asks every device at its end,
  // once.
  asked.clear();
  listChecks = 0;
  apply({device(1001, "Cam", 7, "Home", 0), dual, nvr, device(1003, "Porch", 7, "Home", 0),
         device(1005, "Yard", 7, "Home", 1)});
  EXPECT_EQ(reg_->devInfo("1005")->devIsOnline, 1);
  EXPECT_TRUE(asked.isEmpty()) << asked.join(' ').toStdString();
  EXPECT_EQ(listChecks, 1);

  // A local camera's login, the loss of its connection and its next login;
  // a local NVR's channel report that finds it offline.
  DevInfoPtr cam = addRecord("10.3.3.3", DEV_KIND_LOCAL, 73);
  DevInfoPtr localNvr = addRecord("10.3.3.4", DEV_KIND_LOCAL_NVR, 74, 4);
  struct LocalRoad {
    const char* what;
    int handle;
    int code;
    QStringList expected;
  } local[] = {
      {"a local login", 73, 4, {"10.3.3.3"}},
      {"the connection lost", 73, 3, {}},
      {"the login after it", 73, 4, {"10.3.3.3"}},
      {"an NVR's channels reported while it was offline", 74, 50, {"10.3.3.4"}},
      {"and again, online by now", 74, 50, {}},
  };
  for (const LocalRoad& r : local) {
    asked.clear();
    post(EVENT_NVR_CHANNELS, payloadParam(devEvent(r.handle, r.code, r.code == 50 ? "4" : nullptr)));
    EXPECT_EQ(asked.join(QLatin1Char(' ')), r.expected.join(QLatin1Char(' '))) << r.what;
  }

  // Off: nothing is asked.
  emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(false);
  asked.clear();
  push(8205, "1001");
  push(8202, "1001");
  post(EVENT_NVR_CHANNELS, payloadParam(devEvent(73, 4, nullptr)));
  EXPECT_TRUE(asked.isEmpty()) << asked.join(' ').toStdString();
}

TEST_F(CloudList, AnAnswerThatIsNotAListChangesNothing) {
  apply({device(1001, "Front door", 7, "Home"), device(1002, "Yard", 7, "Home")});
  sdk_.take();
  for (const QByteArray& bad : {QByteArray("{\"code\":500}"), QByteArray("[{\"devId\":1"), QByteArray("garbage")}) {
    applyText(bad);
    EXPECT_NE(reg_->devInfo("1001"), nullptr) << bad.constData();
    EXPECT_NE(reg_->devInfo("1002"), nullptr) << bad.constData();
  }
  EXPECT_EQ(storedRows(), 2);
  EXPECT_EQ(sdk_.count("setCloudDeviceList"), 0);
  applyText("[]");
  EXPECT_EQ(reg_->devInfo("1001"), nullptr) << "an empty list is a list: every cloud device goes";
}

TEST_F(CloudList, AStatusTheDeviceReportedOutlivesTheList) {
  apply({device(1001, "Cam", 7, "Home")});
  w_->onCloudDeviceAuxResponse(cloudAnswer(8205, "1001"));
  EXPECT_EQ(reg_->devInfo("1001")->devIsOnline, 0);
  apply({device(1001, "Cam", 7, "Home", 1)});
  EXPECT_EQ(reg_->devInfo("1001")->devIsOnline, 0);
}

TEST_F(CloudList, SharePermissionsReachDevicesAndChannels) {
  QJsonObject nvr = device(1002, "NVR", 7, "Home");
  nvr["devType"] = 200;
  nvr["devChannelCount"] = 4;
  nvr["devChannelStates"] = "1111";
  apply({nvr});
  ASSERT_NE(reg_->devInfo("1002-CH-4"), nullptr);
  fitText(reg_->devInfo("1002-CH-3")->sharePermission, "keep");
  // A device on the local network whose device ID is a cloud ID keeps its own rights.
  DevInfoPtr lan = addRecord("10.0.0.9:6000", DEV_KIND_LOCAL);
  reg_->setDevId(lan.get(), "1005");
  const QByteArray perms =
      R"([{"devId":1002,"sharePermission":"003,004","devTypeId":200,"devChannelCount":4,"channelPermissions":"10"},)"
      R"({"devId":4242,"sharePermission":"x"},{"devId":1005,"sharePermission":"001"}])";
  EXPECT_FALSE(w_->liveViewRestored());
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_SHARE_PERMISSION, perms));
  EXPECT_EQ(fieldText(reg_->devInfo("1002")->sharePermission), "003,004");
  EXPECT_EQ(fieldText(reg_->devInfo("1002-CH-1")->sharePermission), "003,004");
  EXPECT_EQ(fieldText(reg_->devInfo("1002-CH-2")->sharePermission), "");
  EXPECT_EQ(fieldText(reg_->devInfo("1002-CH-3")->sharePermission), "keep") << "beyond the permission text";
  EXPECT_EQ(fieldText(lan->sharePermission), "") << "the account's rights reached a device on the local network";
  EXPECT_NE(w_->restoreTimerId(), 0) << "permissions before the restore start it";
}

TEST_F(CloudList, PendingAnswersAreAppliedOnceTheLiveViewExists) {
  createPages_ = false;
  TearDown();
  SetUp();
  const QByteArray list = QJsonDocument(QJsonArray{device(1001, "Cam", 7, "Home")}).toJson(QJsonDocument::Compact);
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, list));
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_SHARE_PERMISSION, R"([{"devId":1001,"sharePermission":"003"}])"));
  EXPECT_EQ(reg_->devInfo("1001"), nullptr);
  w_->runLoginSequence();  // the stand-in login builds the pages
  ASSERT_NE(w_->liveView(), nullptr);
  DevInfoPtr cam = reg_->devInfo("1001");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(fieldText(cam->sharePermission), "003") << "the kept permissions are applied after the kept list";
}

// A refresh that read no device keeps the devices shown and says so.
TEST_F(CloudList, ARefreshThatReadNothingKeepsTheDevicesAndSaysSo) {
  apply({device(1001, "Cam", 7, "Home"), device(1002, "Gate", 7, "Home")});
  ASSERT_NE(reg_->devInfo("1002"), nullptr);
  log_.calls.clear();
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST_FAILED, QByteArray()));
  EXPECT_TRUE(log_.has("showHint:The device list could not be refreshed; the devices shown are kept"))
      << log_.calls.join(' ').toStdString();
  EXPECT_NE(reg_->devInfo("1001"), nullptr);
  EXPECT_NE(reg_->devInfo("1002"), nullptr);
  EXPECT_TRUE(log_.calls.filter("removeDeviceItem").isEmpty()) << log_.calls.join(' ').toStdString();
}

// The cloud's answers to the account signed out, queued when the user signs
// out (the worker posted them first): none is taken, neither a list nor the
// groups, share permissions, data plans or online states; an answer queued
// after the sign-out is taken again.
TEST_F(CloudList, AnswersQueuedBeforeTheSignOutAreNotTaken) {
  const bool localLogin = g_isLocalLogin;
  g_isLocalLogin = true;  // the cloud logout keeps the local login
  struct Restore {
    bool v;
    ~Restore() { g_isLocalLogin = v; }
  } restore{localLogin};
  const QByteArray list = QJsonDocument(QJsonArray{device(1001, "Cam", 7, "Home"), device(1003, "Late", 8, "Garden")})
                              .toJson(QJsonDocument::Compact);
  int hintsBefore = 0;
  auto aux = [](int type, const QByteArray& text) {
    return new KalmoraEvent(EVENT_CLOUD_DEVICE_AUX_RESPONSE, payloadParam(cloudAnswer(type, text)), 0);
  };
  struct Case {
    const char* name;
    std::function<QEvent*()> answer;
    std::function<bool(MainWindow*, DeviceRegistry*)> taken;
    bool readsDevice = false;  // taken is read from the device 1001's record
  };
  const Case cases[] = {
      {"list", [&] { return aux(AUX_CLOUD_DEVICE_LIST, list); },
       [](MainWindow*, DeviceRegistry* r) { return r->devInfo("1003") != nullptr || Global::getInstance()->findDevice("1001"); }},
      {"partial list", [&] { return aux(AUX_CLOUD_DEVICE_LIST_PARTIAL, list); },
       [](MainWindow*, DeviceRegistry* r) { return r->devInfo("1003") != nullptr || Global::getInstance()->findDevice("1001"); }},
      {"share permissions", [&] { return aux(AUX_SHARE_PERMISSION, R"([{"devId":1001,"sharePermission":"003"}])"); },
       [](MainWindow*, DeviceRegistry* r) {
         const DevInfoPtr d = r->devInfo("1001");
         return d && fieldText(d->sharePermission) == "003";
       }, true},
      {"data plan", [&] { return aux(AUX_4G_SERVICE, R"({"devSn":"SN1001","vaService":{"comboType":5,"remind":3}})"); },
       [](MainWindow*, DeviceRegistry* r) {
         const DevInfoPtr d = r->devInfo("1001");
         return d && d->comboType == 5;
       }, true},
      {"failed refresh", [&] { return aux(AUX_CLOUD_DEVICE_LIST_FAILED, QByteArray()); },
       [this, &hintsBefore](MainWindow*, DeviceRegistry*) {
         return log_.calls.filter("could not be refreshed").size() > hintsBefore;
       }},
      {"groups",
       [] {
         return new KalmoraEvent(EVENT_CLOUD_GROUPS,
                                 payloadParam(new QJsonArray({QJsonObject{{"groupName", "Garden"}, {"seq", 2}}})), 1);
       },
       [](MainWindow* w, DeviceRegistry*) { return !w->cloudGroups().isEmpty(); }},
      {"online states",
       [] {
         return new KalmoraEvent(EVENT_CLOUD_ONLINE_STATUS,
                                 payloadParam(new QJsonArray({QJsonObject{{"devId", 1001}, {"devSn", "SN1001"}, {"onlineStatus4g", 7}}})), 1);
       },
       [](MainWindow*, DeviceRegistry* r) {
         const DevInfoPtr d = r->devInfo("1001");
         return d && d->onlineStatus4g == 7;
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hintsBefore = log_.calls.filter("could not be refreshed").size();
    g_isCloudLogin = true;
    apply({device(1001, "Cam", 7, "Home")});
    ASSERT_NE(reg_->devInfo("1001"), nullptr);
    ASSERT_NE(Global::getInstance()->findDevice("1001"), nullptr);
    QCoreApplication::postEvent(w_.get(), c.answer());
    const int signOutAt = log_.calls.size();
    QMetaObject::invokeMethod(w_.get(), "onActLogoutCloud", Qt::DirectConnection);
    ASSERT_FALSE(g_isCloudLogin);
    QCoreApplication::processEvents();
    const QStringList after = log_.calls.mid(signOutAt);
    EXPECT_FALSE(c.taken(w_.get(), reg_)) << after.join(' ').toStdString();
    EXPECT_TRUE(after.filter("addDeviceItem").isEmpty()) << after.join(' ').toStdString();
    EXPECT_TRUE(after.filter("addGroupItem").isEmpty()) << after.join(' ').toStdString();
    // Once the mark is through, the answers are the next account's: the
    // sign-out dropped the account's devices, so the next one's list names
    // the device an answer about a device speaks of.
    EXPECT_EQ(reg_->devInfo("1001"), nullptr) << "the signed-out account's device stays";
    if (c.readsDevice) {
      g_isCloudLogin = true;
      apply({device(1001, "Cam", 7, "Home")});
      ASSERT_NE(reg_->devInfo("1001"), nullptr);
    }
    hintsBefore = log_.calls.filter("could not be refreshed").size();
    QCoreApplication::postEvent(w_.get(), c.answer());
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.taken(w_.get(), reg_)) << "an answer after the sign-out";
    QMetaObject::invokeMethod(w_.get(), "onActLogoutCloud", Qt::DirectConnection);
    QCoreApplication::processEvents();
    clearCloudDevices();
  }
}

}  // namespace
