// Automatic adding of LAN devices: records from the search answers, the
// default login as a setting, the group choice, the address change of
// conflicting devices and of other network segments, and the one-click add's
// patrol.
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include <arpa/inet.h>

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "app/client_config.h"
#include "clienttesting/refused_table.h"
#include "core/net_utils.h"
#include "devsim_process.h"

#include "device/device_host.h"
#include "hub_fixture.h"
#include "ostradb/cms_db.h"

namespace {

// The network-segment adaptation setting (part of the basic settings).
int setSegmentAdapt(int on) {
  BasicConfig b{};
  if (getConfigItem(CFG_ITEM_BASIC, &b) != 0) return -1;
  b.netSegmentAdapt = on;
  return setConfigItemNoSave(CFG_ITEM_BASIC, &b);
}

class LanAdd : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    static int n = 0;
    setOwnerKey(g_localUserName, sizeof g_localUserName, QString("lan%1").arg(++n).toUtf8().constData());
  }
  void TearDown() override {
    setDefaultDeviceCredentials("admin", "907315");
    // A later case must not search this case's devsim port (another run's
    // devsim may have it by then).
    OL_SetSetting("search.targets", "");
    HubTest::TearDown();
  }
  void answer(const char* id, const char* model, const char* ip, const char* mask = "255.255.255.0",
              uint32_t feature = 0, int port = 0) {
    OL_SEARCH_DEV_INFO a;
    std::memset(&a, 0, sizeof a);
    std::strcpy(a.deviceId, id);
    std::strcpy(a.model, model);
    std::strcpy(a.ip, ip);
    std::strcpy(a.mask, mask);
    a.feature = feature;
    a.devicePort = port;
    answers_.push_back(a);
  }
  int rows() {
    std::vector<DbDevInfo> r(64);
    int count = 64;
    return cms_db_getDevices(g_localUserName, r.data(), &count, 0) == 0 ? count : -1;
  }
};

TEST_F(LanAdd, AnswersBecomeRecordsByType) {
  answer("CAM1", "IPC-100", "192.168.1.20", "255.255.255.0", DEV_FEATURE_MULTI_CHANNEL);
  answer("NVR1", "NVR-8", "192.168.1.21");
  answer("ONV1", "ONVIF_IPNC", "10.9.9.9", "255.0.0.0", 0, 8899);
  answer("CAM2", "IPC-100", "172.16.0.5", "255.255.0.0");
  answer("CAM3", "IPC-100", "192.168.1.20");  // same address, another device
  answer("CAM4", "IPC-100", "192.168.1.20", "255.255.255.0", 0, 9000);  // a port of its own: reached apart
  answer("CAM5", "IPC-100", "192.168.1.20", "255.255.255.0", 0, 9000);  // and that port again
  setDefaultDeviceCredentials("installer", "from-settings");
  ORV_DEV_INFO* records = nullptr;
  int count = 0;
  ASSERT_EQ(w_->collectSearchedDevices(&records, &count), 1);
  std::unique_ptr<ORV_DEV_INFO[]> owned(records);
  ASSERT_EQ(count, 7);
  EXPECT_EQ(records[0].type, DEV_KIND_LOCAL);
  EXPECT_EQ(records[0].channelCount, 2);
  EXPECT_EQ(records[0].devPort, 8091);
  EXPECT_EQ(records[1].type, DEV_KIND_LOCAL_NVR);
  EXPECT_EQ(records[1].devPort, 555);
  EXPECT_EQ(records[2].type, DEV_KIND_ONVIF);
  EXPECT_EQ(records[2].devPort, 8899);
  EXPECT_EQ(records[2].rtspPort, 8899);
  EXPECT_EQ(fieldText(records[0].user), "installer") << "the default login is the setting's";
  EXPECT_EQ(fieldText(records[0].password), "from-settings");
  EXPECT_EQ(fieldText(records[3].key), "172.16.0.5");
  ASSERT_EQ(w_->otherSegmentDevices().size(), 1) << "ONVIF answers are never re-addressed";
  EXPECT_EQ(w_->otherSegmentDevices()[0].position, 3);
  ASSERT_EQ(w_->conflictDevices().size(), 2);
  EXPECT_EQ(w_->conflictDevices()[0].position, 4);
  EXPECT_EQ(w_->conflictDevices()[1].position, 6) << "the same address and port";

  answers_.clear();
  EXPECT_EQ(w_->collectSearchedDevices(&records, &count), -1) << "no answer";
}

TEST_F(LanAdd, TheFlowAddsSavesAndPreviewsTheGroup) {
  answer("CAM1", "IPC-100", "192.168.1.20");
  answer("CAM2", "IPC-100", "192.168.1.20");  // still at that address after the address change: left out
  answer("NVR1", "NVR-8", "192.168.1.21");
  MainWindow::setSearchWait([](QWidget*) { return true; });
  int added = 0;
  ASSERT_TRUE(w_->autoAddLanDevices(&added));
  EXPECT_EQ(added, 2);
  DevInfoPtr cam = reg_->devInfo("192.168.1.20");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(fieldText(cam->devId), "CAM1") << "the first device keeps its record and login";
  EXPECT_NE(reg_->devInfo("192.168.1.21"), nullptr);
  EXPECT_EQ(rows(), 2);
  EXPECT_TRUE(log_.has("refreshDevList"));
  EXPECT_TRUE(log_.has("setTreeEnabled:0"));
  EXPECT_NE(w_->groupPreviewTimerId(), 0);
  EXPECT_EQ(w_->groupPreviewName(), ClientConfig::getInstance()->getDefaultGroupName());
  EXPECT_EQ(sdk_.take().mid(0, 2), (QStringList{"search 192.168.1.10", "stop search"}));
  w_->fireTimer(w_->groupPreviewTimerId());
  EXPECT_TRUE(log_.has("openGroupPreview:" + ClientConfig::getInstance()->getDefaultGroupName()));
  EXPECT_TRUE(log_.has("setTreeEnabled:1"));
}

// A device joins the live view only once its row is stored: with the device
// table refusing writes (a full disk, a copy the client cannot write) the
// tree stays as the database is and the user reads why; a later run with
// room adds them. A device found again that is stored already keeps its
// record as it stands (name, login).
TEST_F(LanAdd, OnlyStoredDevicesJoinAndARefusalIsTold) {
  answer("CAM1", "IPC-100", "192.168.1.20");
  answer("NVR1", "NVR-8", "192.168.1.21");
  MainWindow::setSearchWait([](QWidget*) { return true; });
  int added = 7;
  {
    clienttesting::RefusedTable refused(ClientConfig::getInstance()->databasePath(), "devices");
    ASSERT_TRUE(refused.ok());
    EXPECT_FALSE(w_->autoAddLanDevices(&added));
  }
  EXPECT_EQ(added, 0);
  EXPECT_EQ(reg_->devInfo("192.168.1.20"), nullptr);
  EXPECT_EQ(reg_->devInfo("192.168.1.21"), nullptr);
  EXPECT_FALSE(log_.has("addDeviceItem:192.168.1.20"));
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(log_.has("box:The devices found could not be saved on this computer and were not added."))
      << log_.calls.join(" | ").toStdString();

  log_.calls.clear();
  ASSERT_TRUE(w_->autoAddLanDevices(&added));
  EXPECT_EQ(added, 2);
  EXPECT_EQ(rows(), 2);
  DevInfoPtr cam = reg_->devInfo("192.168.1.20");
  ASSERT_NE(cam, nullptr);
  EXPECT_GT(cam->dbId, 0) << "the record carries its row's id";
  EXPECT_FALSE(log_.calls.join(" ").contains("box:"));

  // The user named the camera and gave it its login; a second one-click add
  // finds it again.
  fitText(cam->devName, "Door");
  fitText(cam->password, "own-secret");
  log_.calls.clear();
  EXPECT_FALSE(w_->autoAddLanDevices(&added)) << "nothing new";
  EXPECT_EQ(added, 0);
  EXPECT_EQ(fieldText(cam->devName), "Door");
  EXPECT_EQ(fieldText(cam->password), "own-secret");
  EXPECT_EQ(rows(), 2);
  EXPECT_FALSE(log_.calls.join(" ").contains("box:")) << "a device stored already is no refusal";
}

// A device list the database cannot read (a page of the device table
// damaged while the client runs) is no first start: the user is told, and no
// search adds devices over the stored ones.
TEST_F(LanAdd, AStoredListThatCannotBeReadIsToldAndNotSearchedOver) {
  const std::string original = ClientConfig::getInstance()->databasePath();
  struct Reopen {
    std::string path;
    ~Reopen() { EXPECT_EQ(cms_db_init(path.c_str(), CMS_DB_MODE_CREATE), 0); }
  } reopen{original};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("Kalmora.db").toStdString();
  ASSERT_EQ(cms_db_init(path.c_str(), CMS_DB_MODE_CREATE), 0);
  DbDevInfo row{};
  fitText(row.key, "192.168.1.30");
  fitText(row.devId, "STORED1");
  ASSERT_EQ(cms_db_saveDevices(g_localUserName, &row, 1, 0), 0);
  ASSERT_EQ(cms_db_uninit(), 0);
  // The device table's page, overwritten.
  int page = 0, pageSize = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                     "WHERE name='devices'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    page = sqlite3_column_int(st, 0);
    pageSize = sqlite3_column_int(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ASSERT_GT(page, 1);
  // Damaged once open (a disk that fails while the client runs): a file
  // damaged before is refused by the open itself.
  ASSERT_EQ(cms_db_init(path.c_str(), CMS_DB_MODE_CREATE), 0);
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(static_cast<qint64>(page - 1) * pageSize));
    ASSERT_EQ(f.write(QByteArray(pageSize, '\xff')), pageSize);
  }
  reg_->load(false);
  ASSERT_TRUE(reg_->deviceRowsUnread(false));

  answer("CAM1", "IPC-100", "192.168.1.20");
  MainWindow::setSearchWait([](QWidget*) { return true; });
  w_->onLoginTimer(true);
  EXPECT_EQ(sdk_.count("stop search"), 0) << "no first-start search: " << sdk_.take().join(" | ").toStdString();
  EXPECT_EQ(reg_->devInfo("192.168.1.20"), nullptr);
  EXPECT_TRUE(log_.has("box:The stored device list could not be read, so no devices are shown. The stored devices "
                       "are kept as they are."))
      << log_.calls.join(" | ").toStdString();
}

// Devices on this host (the loopback address, the adapter's own address) are
// added where they are: no question about another segment, no new address.
TEST_F(LanAdd, DevicesOnThisHostAreNeverAnotherSegment) {
  answer("LOOP1", "IPC-100", "127.0.0.1", "255.255.255.0", 0, 47016);
  answer("LOOP2", "NVR-8", "127.0.0.1", "255.0.0.0", 0, 47017);
  answer("OWN1", "IPC-100", "192.168.1.10", "255.255.0.0", 0, 47018);  // the adapter's address, a wider mask
  MainWindow::setSearchWait([](QWidget*) { return true; });
  int asked = 0, readdressed = 0;
  MainWindow::setYesNoBox([&](QWidget*, const QString&) { return ++asked, true; });
  MainWindow::setAutoModifyIP([&](QWidget*, const QString&, const QList<MainWindow::SearchedAnswer>&, ORV_DEV_INFO*,
                                  int) { ++readdressed; });
  int added = 0;
  ASSERT_TRUE(w_->autoAddLanDevices(&added));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(readdressed, 0);
  EXPECT_EQ(added, 3);
  for (const char* key : {"127.0.0.1:47016", "127.0.0.1:47017", "192.168.1.10:47018"})
    EXPECT_NE(reg_->devInfo(key), nullptr) << key;
}

TEST_F(LanAdd, ClosingTheSearchOrTheGroupChoiceAddsNothing) {
  answer("CAM1", "IPC-100", "192.168.1.20");
  int added = 7;
  EXPECT_FALSE(w_->autoAddLanDevices(&added));
  EXPECT_EQ(added, 0);
  EXPECT_EQ(sdk_.count("stop search"), 1) << "the search stops either way";

  for (const char* g : {"A", "B"}) {
    DevGroupInfo group{};
    fitText(group.name, g);
    reg_->addGroup(group, false);
  }
  QStringList offered;
  MainWindow::setSearchWait([](QWidget*) { return true; });
  MainWindow::setListChoice([&offered](const QString& title, const QStringList& groups, QString*) {
    EXPECT_EQ(title, "Group Choice");
    offered = groups;
    return false;
  });
  EXPECT_FALSE(w_->autoAddLanDevices(&added));
  EXPECT_GE(offered.size(), 2);
  EXPECT_EQ(reg_->devInfo("192.168.1.20"), nullptr);
}

// Other network segments and conflicting addresses go through one address
// change. Its stand-in gives every listed device the next free address in
// its record, as the dialog's worker does (found by device ID), or none.
TEST_F(LanAdd, ConflictsAndOtherSegmentsGoThroughTheAddressChange) {
  struct Case {
    const char* name;
    int adaptSetting;  // the network-segment adaptation setting
    bool answerYes;    // the answer to the question
    bool changes;      // the dialog gave the addresses (not closed early)
    int asked;
    QStringList titles;
    QList<QList<int>> positions, indices;  // per run
    int otherLeft, conflictsLeft;          // the lists after the flow
    int added;
  };
  const QString segments = "modify different network segment devices";
  const QString conflicts = "modify conflict ip devices";
  const QList<Case> cases = {
      // Segments first, then each conflict not yet listed; both lists handled.
      {"question answered Yes", 0, true, true, 1, {segments}, {{2, 3, 1}}, {{3, 4, 2}}, 0, 0, 5},
      {"setting on: no question", 1, false, true, 0, {segments}, {{2, 3, 1}}, {{3, 4, 2}}, 0, 0, 5},
      // The segments keep their addresses; the conflicts are still offered.
      {"question answered No", 0, false, true, 1, {conflicts}, {{1, 3}}, {{2, 4}}, 2, 2, 5},
      // Nothing changed: the second device at each address is left out.
      {"dialog closed at once", 0, true, false, 1, {segments}, {{2, 3, 1}}, {{3, 4, 2}}, 0, 0, 3},
  };
  answer("CAM1", "IPC-100", "192.168.1.20");
  answer("LOST", "IPC-100", "192.168.1.99");  // SDK index 1 cannot be read
  answer("CAM2", "IPC-100", "192.168.1.20");  // conflicts with CAM1
  answer("FAR1", "IPC-100", "10.0.0.5");      // another segment
  answer("FAR2", "IPC-100", "10.0.0.5");      // another segment, conflicts with FAR1
  answer("ONV1", "ONVIF_IPNC", "10.0.0.9");   // ONVIF: never re-addressed
  auto readable = hubSdk().searchResult;
  hubSdk().searchResult = [readable](int i, OL_SEARCH_DEV_INFO* out) { return i == 1 ? -1 : readable(i, out); };
  MainWindow::setSearchWait([](QWidget*) { return true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceRegistry::DevInfoPtrMap known;  // each case starts without devices, stored or not
    static int run = 0;
    setOwnerKey(g_localUserName, sizeof g_localUserName, QString("lanc%1").arg(++run).toUtf8().constData());
    reg_->getDevInfoPtrMap(&known, false);
    for (const QString& key : known.keys()) reg_->delDevInfo(key);
    Global::getInstance()->removeAllDevices(false);
    ASSERT_EQ(setSegmentAdapt(c.adaptSetting), 0);
    int asked = 0;
    MainWindow::setYesNoBox([&](QWidget*, const QString& text) {
      EXPECT_EQ(text, "There are different network segment, modify these device's IP?");
      ++asked;
      return c.answerYes;
    });
    QStringList titles;
    QList<QList<int>> positions, indices;
    int next = 200;
    MainWindow::setAutoModifyIP([&](QWidget* parent, const QString& title, const QList<MainWindow::SearchedAnswer>& devs,
                                    ORV_DEV_INFO* records, int count) {
      EXPECT_EQ(parent, w_.get());
      EXPECT_EQ(count, 5);
      titles.append(title);
      positions.append(QList<int>());
      indices.append(QList<int>());
      for (const MainWindow::SearchedAnswer& d : devs) {
        positions.back().append(d.position);
        indices.back().append(d.searchIndex);
        if (!c.changes) continue;
        for (int j = 0; j < count; ++j)
          if (fieldText(records[j].devId) == fieldText(d.info.deviceId)) {
            fitText(records[j].key, QString("192.168.1.%1").arg(next++).toUtf8());
            break;
          }
      }
    });
    int added = 0;
    w_->autoAddLanDevices(&added);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(positions, c.positions) << "the record positions";
    EXPECT_EQ(indices, c.indices) << "the SDK's result indices";
    EXPECT_EQ(w_->otherSegmentDevices().size(), c.otherLeft);
    EXPECT_EQ(w_->conflictDevices().size(), c.conflictsLeft);
    EXPECT_EQ(added, c.added);
    DevInfoPtr first = reg_->devInfo("192.168.1.20");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fieldText(first->devId), "CAM1") << "the first device keeps its address";
    if (c.changes) {
      DevInfoPtr moved = reg_->devInfoByDevId("CAM2");
      ASSERT_NE(moved, nullptr);
      EXPECT_NE(fieldText(moved->key), "192.168.1.20");
    }
    EXPECT_NE(reg_->devInfo("10.0.0.9"), nullptr);
  }
  setSegmentAdapt(0);
}

// Against devsim: the PC's adapter is 192.168.1.10/24 here, so two devsim
// cameras on loopback addresses sit in another segment. With the setting on,
// the client's own dialog gives them free addresses of the address scan's
// network (a test range whose "pings" never leave the process); devsim takes
// them and the devices are added under them.
TEST_F(LanAdd, OtherSegmentDevicesGetFreeAddressesOnDevsim) {
  static std::atomic<int> run{0};
  const int k = run++;
  const std::string p = "MW" + std::to_string(::getpid() % 1000) + "x" + std::to_string(k) + "-";
  const std::string net = "127." + std::to_string(200 + ::getpid() % 50) + "." + std::to_string(k % 250) + ".";
  const std::string scan = "127.67." + std::to_string(::getpid() % 250) + ".";
  const std::string pw = oltest::passwordFile("mw-test-pass");
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=" + p + "FAR1,ip=" + net + "21,password-file=" + pw, "--device",
                         "id=" + p + "FAR2,ip=" + net + "22,password-file=" + pw}));
  setDefaultDeviceCredentials("admin", "mw-test-pass");
  OL_SetSetting("search.targets", ("127.0.0.1:" + std::to_string(sim.searchPort)).c_str());
  OL_SetSetting("search.interval_ms", "100");
  OL_SetSetting("search.duration_ms", "600000");

  // The real search calls; the fixture's adapter list stays.
  HubSdk fixture = hubSdk();
  resetHubSdk();
  HubSdk real = hubSdk();
  hubSdk() = fixture;
  hubSdk().startLanSearch = real.startLanSearch;
  hubSdk().stopLanSearch = real.stopLanSearch;
  hubSdk().searchCount = real.searchCount;
  hubSdk().searchResult = real.searchResult;

  // The address scan sees one adapter of the test range; nothing answers.
  struct Restore {
    ~Restore() {
      setLocalAdapterSource(nullptr);
      setPingProber(nullptr);
      setNeighbourLookup(nullptr);
      setSegmentAdapt(0);
    }
  } restore;
  const QString scanNet = QString::fromStdString(scan);
  setLocalAdapterSource([scanNet] {
    return QVector<TLocalIPInfo>{TLocalIPInfo{scanNet + "10", "255.255.255.0", "", "eth0"}};
  });
  std::mutex m;
  bool outside = false;
  setPingProber([&](uint32_t netOrder) {
    std::lock_guard<std::mutex> l(m);
    if (!numberToIpv4(ntohl(netOrder)).startsWith(scanNet)) outside = true;
    return 1;
  });
  setNeighbourLookup([](uint32_t) { return false; });
  ASSERT_EQ(setSegmentAdapt(1), 0);

  auto found = [&p]() {
    int seen = 0;
    for (int i = 0; i < OL_GetSearchCount(); ++i) {
      OL_SEARCH_DEV_INFO r;
      if (OL_GetSearchResult(i, &r) == 0 && fieldText(r.deviceId).startsWith(QString::fromStdString(p))) ++seen;
    }
    return seen == 2;
  };
  MainWindow::setSearchWait([&](QWidget*) { return waitUntil(found, 15000); });
  QString title;
  MainWindow::setAutoModifyIP([&](QWidget* parent, const QString& t, const QList<MainWindow::SearchedAnswer>& devs,
                                  ORV_DEV_INFO* records, int count) {
    title = t;
    MainWindow::autoModifyIPDialog(parent, t, devs, records, count, 1, 5);  // short pauses
  });
  int added = 0;
  ASSERT_TRUE(w_->autoAddLanDevices(&added));
  EXPECT_EQ(title, "modify different network segment devices");
  EXPECT_FALSE(outside) << "the scan stays in its network";

  // Each camera took one of the two highest free addresses and is registered under it.
  std::set<QString> taken;
  for (const char* name : {"FAR1", "FAR2"}) {
    const std::string id = p + name;
    DevInfoPtr dev = reg_->devInfoByDevId(id.c_str());
    ASSERT_NE(dev, nullptr) << name;
    const QString key = fieldText(dev->key);
    EXPECT_TRUE(key == scanNet + "254" || key == scanNet + "253") << key.toStdString();
    EXPECT_EQ(fieldText(dev->devName), key);
    taken.insert(key);
    EXPECT_TRUE(waitUntil([&] {
      return sim.control("stats " + id).find("\"ip\":\"" + key.toStdString() + "\"") != std::string::npos;
    }, 5000)) << sim.control("stats " + id);
  }
  EXPECT_EQ(taken.size(), 2u);
  EXPECT_EQ(reg_->devInfo(QString::fromStdString(net + "21")), nullptr) << "no record at the old address";
  sim.stop();
}

// The device management page's one-click add cannot reach the console bar:
// the main window stops a running patrol before its search.
TEST_F(LanAdd, OneClickAddStopsARunningPatrolFirst) {
  for (bool running : {true, false}) {
    SCOPED_TRACE(running ? "patrol running" : "no patrol");
    live_->patrolling = running;
    log_.calls.clear();
    bool stoppedBeforeSearch = false;
    MainWindow::setSearchWait([&](QWidget*) {
      stoppedBeforeSearch = !live_->patrolling;
      return false;  // closed: nothing is added
    });
    send(EVENT_AUTO_ADD_DEVICES, 0);
    EXPECT_TRUE(stoppedBeforeSearch);
    EXPECT_EQ(log_.count("togglePatrol"), running ? 1 : 0);
    EXPECT_EQ(w_->autoPatrolTimerId(), 0) << "no patrol timer without added devices";
  }
}

TEST_F(LanAdd, TenOrMoreDevicesFromTheOneClickAddStartPatrol) {
  for (int count : {9, 10}) {
    answers_.clear();
    for (int i = 0; i < count; ++i)
      answer(QString("C%1-%2").arg(count).arg(i).toUtf8().constData(), "IPC-100",
             QString("192.168.1.%1").arg(100 + count * 10 + i).toUtf8().constData());
    MainWindow::setSearchWait([](QWidget*) { return true; });
    send(EVENT_AUTO_ADD_DEVICES, 0);
    ASSERT_NE(w_->autoPatrolTimerId(), 0);
    EXPECT_EQ(w_->autoPatrol(), count > 9);
    live_->patrolling = false;
    log_.calls.clear();
    w_->fireTimer(w_->autoPatrolTimerId());
    EXPECT_TRUE(log_.has(QString("setPatrolRunningFlag:") + (count > 9 ? "0" : "1")));
    EXPECT_TRUE(log_.has("togglePatrol"));
  }
}

}  // namespace
