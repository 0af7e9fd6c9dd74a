// The playback registry, its synchronisation with device records, and the
// playback entry's own rules (names, channels, calendar, ownership).
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <thread>

#include "device_test_support.h"

using namespace dt;

// The video, picture and record paths as the configuration would hold them
// (empty: the default folder), made into the data folders.
struct GlobalTestAccess {
  static bool setPaths(const std::shared_ptr<Global>& g, const QString& video, const QString& picture, const QString& record) {
    g->m_cfgVideo = video;
    g->m_cfgPicture = picture;
    g->m_cfgRecord = record;
    return g->makeDataFolders();
  }
};

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    g = Global::getInstance();
    // The registry is the process's: each case starts with none of the
    // entries an earlier one stored (before the pages hear of anything).
    emptyRegistry();
    g->setAppDir(dir.path().toStdString());
    g->setRecordWnd(&page);
    g->setLocalVideoReplayWnd(&localPage);
  }
  void TearDown() override {
    g->shutdown();
    g->setRecordWnd(nullptr);
    g->setLocalVideoReplayWnd(nullptr);
    emptyRegistry();
  }
  void emptyRegistry() {
    for (bool cloud : {true, false}) {
      for (auto& kv : g->getDevices(cloud)) g->removeDevice(kv.second);
      for (auto& kv : g->getLocalDevices(cloud)) g->removeLocalDevice(kv.second);
    }
  }
  PlayerDevicePtr entry(const char *id, int type) {
    PlayerDevicePtr d = PlayerDevice::create();
    d->id = id;
    d->type = type;
    return d;
  }
  QTemporaryDir dir;
  std::shared_ptr<Global> g;
  FakePage page, localPage;
};

ArchiveRecordPtr slice(qint64 start, qint64 len, const char *tag = "") {
  auto r = std::make_shared<ArchiveRecord>();
  r->startTime = start;
  r->duration = len;
  r->path = tag;
  return r;
}

}  // namespace

TEST_F(RegistryTest, LookupOrderAndStoreSignals) {
  PlayerDevicePtr cloud = entry("SAME", 2), local = entry("SAME", 0);
  g->storeDevice(local, false);
  EXPECT_TRUE(page.log.empty());  // new, notify off: nothing
  g->storeDevice(cloud, true);
  ASSERT_EQ(page.log.size(), 1u);
  EXPECT_EQ(page.log[0].what, "data2");
  g->storeLocalDevice(entry("SAME", 0), true);
  g->storeLocalDevice(entry("SAME", 2), true);
  EXPECT_EQ(g->findDevice("SAME"), cloud);                 // cloud maps first
  EXPECT_FALSE(isCloudPlayerDevicePtr(g->findLocalDevice("SAME")));  // local maps first
  // A stored ID keeps its object and announces (stored, new) even without notify.
  PlayerDevicePtr fresh = entry("SAME", 2);
  fresh->name = "renamed";
  page.log.clear();
  g->storeDevice(fresh, false);
  ASSERT_EQ(page.log.size(), 1u);
  EXPECT_EQ(page.log[0].a, cloud);
  EXPECT_EQ(page.log[0].b, fresh);
  EXPECT_EQ(g->findDevice("SAME"), cloud);
  EXPECT_EQ(cloud->name, "renamed");
}

// The maps are hashed with their entries side by side: a removal moves the
// last entry into the removed one's place. Every entry stays found under
// its own ID after removals anywhere, re-adds and an ID change, the
// listings come in ID order, and the ID list names each entry once.
TEST_F(RegistryTest, EntriesStayFoundAfterRemovalsAnywhereAndListInIdOrder) {
  std::map<std::string, PlayerDevicePtr> want;
  for (int i = 0; i < 40; ++i) {
    const std::string id = std::to_string(1000 + (i * 17) % 40);  // stored out of order
    PlayerDevicePtr d = entry(id.c_str(), 2);
    g->storeDevice(d, false);
    want[id] = d;
  }
  // First, last, middle, a run, and an ID that is not there.
  for (const char *id : {"1000", "1039", "1020", "1021", "1022", "1023", "9999"}) {
    if (PlayerDevicePtr d = g->findDevice(id)) g->removeDevice(d);
    want.erase(id);
  }
  PlayerDevicePtr back = entry("1021", 2);  // removed, then stored again
  g->storeDevice(back, false);
  want["1021"] = back;
  auto check = [&] {
    for (const auto &kv : want) EXPECT_EQ(g->findDevice(kv.first.c_str()), kv.second) << kv.first;
    EXPECT_EQ(g->getDevices(true), want);
    std::vector<std::string> ids = g->deviceIds(true);
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> wantIds;
    for (const auto &kv : want) wantIds.push_back(kv.first);
    EXPECT_EQ(ids, wantIds);
  };
  check();
  for (const char *id : {"1000", "1020", "1022", "9999"}) EXPECT_EQ(g->findDevice(id), nullptr) << id;

  // An ID change takes the entry from its old ID to its new one.
  ORV_DEV_INFO rec;
  rec.type = 2;
  fitText(rec.devId, QByteArray("1005"));
  g->updateDeviceId(&rec, "2005");
  want["2005"] = want["1005"];
  want.erase("1005");
  check();
  EXPECT_EQ(g->findDevice("1005"), nullptr);
}

// The database's mode is the database layer's (narrowed once the file opens
// as its own): setting the folders leaves what is at its name as it is.
TEST_F(RegistryTest, FoldersAndAFileAtTheDatabasesNameLeftAsItIs) {
  QFile db(QString::fromStdString(g->dbPath()));
  ASSERT_TRUE(db.open(QIODevice::WriteOnly));
  db.close();
  const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther | QFileDevice::WriteGroup;
  QFile::setPermissions(db.fileName(), open);
  g->setAppDir(dir.path().toStdString());
  const auto perms = QFile::permissions(db.fileName());
  EXPECT_EQ(perms & (QFileDevice::WriteOther | QFileDevice::WriteGroup | QFileDevice::ReadOther),
            open & (QFileDevice::WriteOther | QFileDevice::WriteGroup | QFileDevice::ReadOther));

  EXPECT_EQ(g->pictureFolder(), dir.path().toStdString() + "/picture");
  GlobalTestAccess::setPaths(g, "", dir.path() + "/pics", dir.path() + "/rec/");
  EXPECT_EQ(g->pictureFolder(), dir.path().toStdString() + "/pics/");
  EXPECT_EQ(g->recordFolder(), dir.path().toStdString() + "/rec/");
  EXPECT_EQ(g->videoFolder(), dir.path().toStdString() + "/video");
  EXPECT_TRUE(QDir(dir.path() + "/pics").exists());
  EXPECT_TRUE(QDir(dir.path() + "/video").exists());
}

// Every folder that cannot be made is named with the system's reason, in
// the order they are made, and the others are made all the same: the start
// tells them all at once. A later call that can make them all clears them.
TEST_F(RegistryTest, EveryFolderThatCannotBeMadeIsNamedWithWhy) {
  QFile blocker(dir.path() + "/plain");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ASSERT_TRUE(QFile::link(dir.path() + "/loop", dir.path() + "/loop"));  // blocks root too
  EXPECT_FALSE(GlobalTestAccess::setPaths(g, dir.path() + "/loop/v", dir.path() + "/plain/pics", dir.path() + "/r"));
  const std::vector<Global::DataFolderProblem> problems = g->dataFolderProblems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].folder, dir.path().toStdString() + "/plain/pics/");
  EXPECT_EQ(problems[0].reason, std::strerror(ENOTDIR));
  EXPECT_EQ(problems[1].folder, dir.path().toStdString() + "/loop/v/");
  EXPECT_EQ(problems[1].reason, std::strerror(ELOOP));
  EXPECT_TRUE(QDir(dir.path() + "/r").exists()) << "a folder after one that failed was not made";

  EXPECT_TRUE(GlobalTestAccess::setPaths(g, dir.path() + "/v", dir.path() + "/pics", dir.path() + "/r"));
  EXPECT_TRUE(g->dataFolderProblems().empty());
  // The configured paths are the process's: later cases start without them.
  GlobalTestAccess::setPaths(g, "", "", "");
  g->setAppDir(dir.path().toStdString());
}

TEST_F(RegistryTest, AddDeviceTwiceRetiresTheDeviceEntryAndKeepsTheTwin) {
  DevInfoPtr rec = makeRecord("DEV1", DEV_KIND_LOCAL, 1, "secret");
  rec->loginHandle = 31;
  g->addDevice(rec.get());
  PlayerDevicePtr d1 = g->findDevice("DEV1"), l1 = g->findLocalDevice("DEV1");
  ASSERT_TRUE(d1 && l1);
  EXPECT_TRUE(d1->borrowedLogin.load());
  EXPECT_TRUE(l1->localSource.load());
  EXPECT_EQ(d1->loginInfo.password(), "secret");
  EXPECT_EQ(OrvalinkImpl::getInstance()->getDeviceByLoginHandle(31), d1);
  g->addDevice(rec.get());
  PlayerDevicePtr d2 = g->findDevice("DEV1");
  EXPECT_NE(d2, d1);
  EXPECT_EQ(g->findLocalDevice("DEV1"), l1);
  EXPECT_GE(page.count("remove"), 1);
  // The handle map names the new entry: device answers still find it.
  EXPECT_EQ(OrvalinkImpl::getInstance()->getDeviceByLoginHandle(31), d2);
  bool sawSelf = false;
  for (auto &e : localPage.log) sawSelf |= e.what == "data2" && e.a == l1 && e.b == l1;
  EXPECT_TRUE(sawSelf);

  // Changes, group moves, deletion.
  fitText(rec->devName, "Front door");
  rec->channelNo = 0;
  g->updateDeviceInfo(rec.get());
  EXPECT_EQ(d2->name, "Front door");
  EXPECT_EQ(l1->name, "Front door");
  EXPECT_EQ(d2->channel, -1);
  fitText(rec->groupName, "Garden");
  g->updateDeviceGroup(rec.get());
  EXPECT_EQ(d2->groupName, "Garden");
  EXPECT_EQ(l1->groupName, "Garden");
  g->delDevice(rec.get());
  EXPECT_FALSE(g->findDevice("DEV1"));
  EXPECT_FALSE(g->findLocalDevice("DEV1"));
}

TEST_F(RegistryTest, MultiChannelRecordAndIdChange) {
  DevInfoPtr rec = makeRecord("DUO", DEV_KIND_LOCAL, 1, "pw");
  rec->feature = DEV_FEATURE_MULTI_CHANNEL;
  rec->channelCount = 2;
  rec->devChannelStates = "1";
  rec->loginHandle = 41;
  g->addDevice(rec.get());
  PlayerDevicePtr d = g->findDevice("DUO");
  ASSERT_EQ(d->getChannels().size(), 2u);
  PlayerDevicePtr c0 = g->findDevice("DUO-CH-1"), c1 = g->findDevice("DUO-CH-2");
  EXPECT_EQ(c0->loginHandle.load(), 41);  // channel 0 shares the device's login
  EXPECT_TRUE(c0->online);
  EXPECT_FALSE(c1->online);  // states shorter than the count: offline
  EXPECT_TRUE(g->findLocalDevice("DUO-CH-2"));

  g->updateDeviceId(rec.get(), "DUO-NEW");
  EXPECT_FALSE(g->findDevice("DUO"));
  EXPECT_FALSE(g->findDevice("DUO-CH-1"));
  EXPECT_EQ(g->findDevice("DUO-NEW"), d);
  EXPECT_EQ(g->findDevice("DUO-NEW-CH-2"), c1);
  EXPECT_TRUE(g->findLocalDevice("DUO-NEW-CH-1"));
  EXPECT_EQ(c1->loginInfo.deviceId(), "DUO-NEW");
  EXPECT_EQ(page.count("sn"), 2);
  EXPECT_EQ(localPage.count("sn"), 2);

  // Share permissions: an existing channel changes quietly, a missing one is made.
  DevInfoPtr chRec = makeRecord("DUO-NEW", DEV_KIND_LOCAL, 1, "pw");
  fitText(chRec->sharePermission, "replay");
  page.log.clear();
  g->updateSharePermission(chRec.get(), 1);
  EXPECT_EQ(c1->sharePermission, "replay");
  EXPECT_TRUE(page.log.empty());
}

TEST(PlayerDeviceTest, NamesKindsChannelsAndDefaults) {
  PlayerDevicePtr d = PlayerDevice::create();
  EXPECT_EQ(d->type, 0);
  EXPECT_EQ(d->channel, -1);
  EXPECT_EQ(d->user, defaultDeviceUser());
  EXPECT_EQ(d->password, defaultDevicePassword());
  EXPECT_EQ(d->loginInfo.rtspPort(), 554);
  EXPECT_EQ(d->loginInfo.devicePort(), 8091);
  EXPECT_EQ(d->localReplayState.load(), 7);
  d->loginInfo.setKeyText("10.1.1.1");
  EXPECT_EQ(d->getDisplayName(), "10.1.1.1");
  EXPECT_EQ(d->getRecordFolderName(), "10.1.1.1");
  d->id = "A";
  d->type = 1;
  PlayerDevicePtr c = PlayerDevice::create();
  c->id = PlayerDevice::makeChannelId("A", 0);
  c->channel = 0;
  c->type = 1;
  c->loginInfo.setKeyText("10.1.1.1");
  d->addChannel(c);
  PlayerDevicePtr dup = PlayerDevice::create();
  dup->id = c->id;
  d->addChannel(dup);
  EXPECT_EQ(d->getChannels().size(), 1u);
  EXPECT_FALSE(dup->parentDevice);
  EXPECT_EQ(c->id, "A-CH-1");
  EXPECT_EQ(c->getDisplayName(), "CH_01");
  EXPECT_TRUE(c->isNvrChannel());
  EXPECT_TRUE(d->isNvr());
  PlayerDevicePtr c3 = PlayerDevice::create();
  c3->id = PlayerDevice::makeChannelId("A", 3);
  c3->channel = 3;
  c3->type = 1;
  c3->loginInfo.setKeyText("K");
  d->addChannel(c3);
  EXPECT_EQ(c3->getRecordFolderName(), "K-CH-4");

  // Channel states 1, 2, 0 over three channels.
  PlayerDevicePtr c2 = PlayerDevice::create();
  c2->id = PlayerDevice::makeChannelId("A", 1);
  c2->channel = 1;
  d->addChannel(c2);
  PlayerDevicePtr c4 = PlayerDevice::create();
  c4->id = PlayerDevice::makeChannelId("A", 2);
  c4->channel = 2;
  d->addChannel(c4);
  c2->online = true;
  d->channelStates = "120";
  d->applyChannelStatus(true);
  EXPECT_TRUE(c->online);
  EXPECT_TRUE(c->passwordCorrect);
  EXPECT_TRUE(c2->online);
  EXPECT_FALSE(c2->passwordCorrect);
  EXPECT_FALSE(c4->online);
  d->release();  // breaks the cycles
}

TEST(PlayerDeviceTest, CalendarOrderLookupsAndReplayEndRules) {
  PlayerDevicePtr d = PlayerDevice::create();
  d->currentDay = "20240105";
  d->addDayRecord(slice(10000, 1000, "10"));
  d->addDayRecord(slice(8000, 1000, "8"));
  d->addDayRecord(slice(9000, 500, "9a"));
  d->addDayRecord(slice(9000, 500, "9b"));
  const auto list = d->getDayRecords();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]->path, "8");
  EXPECT_EQ(list[1]->path, "9b");
  EXPECT_EQ(list[2]->path, "9a");
  EXPECT_EQ(d->findRecordIndex(9200), 1);
  EXPECT_EQ(d->findRecordIndex(9700), 3);  // the gap before 10:00
  EXPECT_EQ(d->findRecordIndex(20000), -1);
  EXPECT_EQ(d->indexOfRecordAt(9500), -1);
  EXPECT_EQ(d->getDayRecord(7), nullptr);

  PlayerDevicePtr cam = PlayerDevice::create();
  cam->currentDay = "d";
  cam->addDayRecord(slice(0, 60000));
  cam->setCurrentRecord(cam->getDayRecord(0), 0);
  cam->position.store(57000);
  EXPECT_FALSE(cam->isReplayAboutToFinish());
  cam->position.store(57001);
  EXPECT_TRUE(cam->isReplayAboutToFinish());
  EXPECT_FALSE(cam->playNextRecord());
  EXPECT_EQ(cam->position.load(), 57001);

  cam->setMonthRecordFlags("202401", "0101");
  cam->setMonthRecordFlags("202401", "");
  EXPECT_EQ(cam->getMonthRecordFlags("202401"), "0101");
  EXPECT_EQ(cam->getMonthRecordFlags("202402"), "");
  EXPECT_EQ(OrvalinkImpl::recordTypeFlags(*cam), 0x17CD);
  EXPECT_EQ(OrvalinkImpl::sdkControlCode(5), OL_REPLAY_SEEK);
  EXPECT_EQ(OrvalinkImpl::sdkControlCode(9), 9);
}

TEST(PlayerDeviceTest, LastReferenceDroppedOffTheGuiThreadIsDeletedOnIt) {
  std::atomic<bool> destroyedOffThread{false};
  QObject *probe = nullptr;
  {
    PlayerDevicePtr d = PlayerDevice::create();
    probe = d.get();
    QObject::connect(d.get(), &QObject::destroyed, [&] {
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) destroyedOffThread = true;
    });
    std::thread([moved = std::move(d)]() mutable { moved.reset(); }).join();
  }
  bool destroyed = false;
  QObject::connect(probe, &QObject::destroyed, [&] { destroyed = true; });
  ASSERT_TRUE(waitUntil([&] { return destroyed; }, 3000));
  EXPECT_FALSE(destroyedOffThread.load());
}
