// The title exchange end to end against devsim: a camera and an NVR channel
// reached by address, and a cloud camera through cloudsim's directory. Each
// case checks the exact GET and SET texts the device received (devsim's
// request log), the title the device holds afterwards and the rename the
// main window was sent.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>

#include "app/client_config.h"
#include "cloud_fixture.h"  // platform/orvalink/tests
#include "clienttesting/refused_table.h"
#include "core/device_registry.h"
#include "devname/dev_name_management.h"
#include "devname/edit_channel_name_dlg.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "device/device_request.h"
#include "devname/dev_name_manager.h"
#include "devname/title_text.h"
#include "devname_test_support.h"
#include "suite_devsim.h"    // platform/orvalink/tests
#include "function/kalmora_client_function.h"
#include "ostradb/cms_db.h"
#include "orvalink/orvalink.h"

using namespace dnt;

namespace {

struct LoggedRequest {
  int code;
  std::string family;
  int channel;
  std::string text;
};

std::vector<LoggedRequest> loggedRequests(oltest::Devsim& sim, const std::string& dev) {
  const std::string s = sim.control("titles " + dev);
  cloudtest::J j(s);
  std::vector<LoggedRequest> out;
  for (int i = 0; i < j.size("requests"); ++i) {
    const std::string p = "requests." + std::to_string(i);
    out.push_back({static_cast<int>(j.num(p + ".code")), j.str(p + ".family"), static_cast<int>(j.num(p + ".channel")),
                   j.str(p + ".text")});
  }
  return out;
}

std::string deviceTitle(oltest::Devsim& sim, const std::string& dev, int ch) {
  cloudtest::J j(sim.control("titles " + dev));
  return j.str("titles." + std::to_string(ch));
}

std::string hexOf(const char* utf8) { return titleToHex(QString::fromUtf8(utf8)).toStdString(); }

// The stored name of an NVR1 channel, as an earlier case (or run) may have left it.
void storeChannelName(int channel, const char* name) {
  DbChannelName row;
  std::memset(&row, 0, sizeof row);
  std::strncpy(row.owner, "admin", sizeof row.owner - 1);
  std::strncpy(row.devId, "NVR1", sizeof row.devId - 1);
  row.channel = channel;
  std::strncpy(row.name, name, sizeof row.name - 1);
  ASSERT_EQ(cms_db_saveNVRChannelName(&row), 0);
}

// The SET 525 text for devsim's default overlay values.
std::string cameraSetText(const std::string& chanId, const std::string& hex) {
  return "<Overlay\nEnable=\"1\"\nTransparency=\"0\"\nChanID=\"" + chanId +
         "\"\n>\n<TimeOverlay\nPosX=\"0\"\nPosY=\"0\"\nFormat=\"YYYY-MM-DD hh:mm:ss\"\nWeekDisplayEn=\"0\" />"
         "\n<TitleOverlay\nPosX=\"1\"\nPosY=\"1\"\nTitle=\"" +
         hex + "\" />\n</Overlay>";
}

class DevsimExchange : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(sim.start("pw-titles", [](const std::string& pw) {
      return std::vector<std::string>{"--device", "id=CAM1,type=camera,main=320x180,sub=256x144,password-file=" + pw,
                                      "--device",
                                      "id=NVR1,type=nvr,channels=4,main=320x180,sub=256x144,audio=none,password-file=" + pw,
                                      "--device",
                                      "id=NVR2,type=nvr,channels=4,main=320x180,sub=256x144,audio=none,password-file=" + pw};
    }));
  }
  static void TearDownTestSuite() { sim.stop(); }
  void SetUp() override {
    setDeviceAnswerDeadlineMs(0);
    sink = new HubSink();
    core = new KalmoraClientFunction(sink);
    setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
    sim->control("titles-clear CAM1");
    sim->control("titles-clear NVR1");
    for (int ch = 0; ch < 4; ++ch) sim->control("title NVR1 " + std::to_string(ch) + " ");
    sim->control("title CAM1 0 ");
    camHandle = login("CAM1");
    nvrHandle = login("NVR1");
  }
  void TearDown() override {
    // What a case switched on or made devsim do is undone, also for a case
    // that stopped at a failed assertion.
    sim->control("answer-fail NVR1 clear");
    DevNameManagement* coord = DevNameManagement::getInstance();
    coord->slotSetDevNameSynDevOSD(false);
    coord->stopAll();
    settle(10);
    for (int h : {camHandle, nvrHandle})
      if (h > 0) OL_Loc_Logout(h);
    delete core;
    delete sink;
    setDeviceAnswerDeadlineMs(0);
  }
  int login(const std::string& id) {
    const long long before = sim->stat(id, "logins_ok");
    const std::string port = std::to_string(sim->port(id));
    const int h = OL_Loc_LoginEx("127.0.0.1", sim->port(id), "admin", "pw-titles", 0, "", 0);
    EXPECT_GT(h, 0);
    // devsim counts the login before its answer reaches the client: the
    // login is up once the SDK says so.
    EXPECT_TRUE(waitUntil([&] { return sim->stat(id, "logins_ok") > before && OL_Loc_IsLoggedIn(h) == 1; }));
    return h;
  }
  // devsim's NVR1 and its four channels in the registry: the NVR's record,
  // its key and the channels' records.
  void registerNvr(DevInfoPtr* nvr, QString* key, std::vector<DevInfoPtr>* channels) {
    *nvr = record(1, "NVR1", nvrHandle, 0, "NVR");
    *key = QString::fromUtf8(fieldBytes((*nvr)->key));
    ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(*key, *nvr), 0);
    for (int c = 1; c <= 4; ++c) {
      channels->push_back(record(1, "NVR1", nvrHandle, c, "CH"));
      ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(DeviceRegistry::channelMapKey(*key, c), channels->back()), 0);
    }
  }
  // devsim's NVR1 in the registry, channel 1 titled "Drive" and the name
  // synchronisation on, its first check over and no rename noted yet.
  void syncedNvrTitledDrive(DevInfoPtr* nvr) {
    DevNameManagement* coord = DevNameManagement::getInstance();
    coord->stopAll();
    coord->slotSetDevNameSynDevOSD(false);
    sim->control("title NVR1 1 " + hexOf("Drive"));
    QString key;
    std::vector<DevInfoPtr> channels;
    ASSERT_NO_FATAL_FAILURE(registerNvr(nvr, &key, &channels));
    (*nvr)->channelCount = 4;
    coord->slotSetDevNameSynDevOSD(true);
    ASSERT_TRUE(waitUntil([&] { return coord->runningManagers().isEmpty(); }));
    sink->renames.clear();
  }
  // A record in the registry, as the device list has it: the device layer
  // knows the device whose answers it hands to the requests by it.
  DevInfoPtr registered(int kind, const std::string& id, int handle, int channelNo, const char* name) {
    DevInfoPtr d = record(kind, id, handle, channelNo, name);
    const QString key = QString::fromUtf8(fieldBytes(d->key));
    EXPECT_EQ(core->m_pDeviceRegistry->addDevInfo(channelNo > 0 ? DeviceRegistry::channelMapKey(key, channelNo) : key, d), 0);
    return d;
  }
  DevInfoPtr record(int kind, const std::string& id, int handle, int channelNo, const char* name) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, ("127.0.0.1:" + std::to_string(sim->port(id))).c_str());
    fitText(d->devId, id.c_str());
    fitText(d->devName, name);
    d->loginHandle = handle;
    d->channelNo = channelNo;
    d->channelCount = kind == 1 ? 4 : 0;
    d->devIsOnline = 1;
    return d;
  }

  static inline oltest::SuiteDevsim sim;
  HubSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
  int camHandle = 0, nvrHandle = 0;
};

TEST_F(DevsimExchange, CameraWithoutTitleGetsTheClientNameWritten) {
  DevInfoPtr cam = registered(0, "CAM1", camHandle, 0, "Front door");
  DevNameManager m(QStringLiteral("r1"), true);
  QSignalSpy finished(&m, &DevNameManager::signalFinished);
  ASSERT_EQ(m.startExchange(cam.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_EQ(finished.at(0).at(0).toString(), QStringLiteral("r1"));
  EXPECT_FALSE(m.isListening());

  const auto reqs = loggedRequests(*sim, "CAM1");
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].code, 501);
  EXPECT_EQ(reqs[0].family, "get");
  EXPECT_EQ(reqs[0].channel, -1);
  EXPECT_EQ(reqs[0].text, "");
  EXPECT_EQ(reqs[1].code, 525);
  EXPECT_EQ(reqs[1].family, "set");
  EXPECT_EQ(reqs[1].channel, -1);
  EXPECT_EQ(reqs[1].text, cameraSetText("", hexOf("Front door")));
  EXPECT_EQ(deviceTitle(*sim, "CAM1", 0), hexOf("Front door"));
}

TEST_F(DevsimExchange, CameraTitleBecomesTheClientNameWithoutAWrite) {
  sim->control("title CAM1 0 " + hexOf("大门摄像机一号二号三号四号五号六号七"));
  DevInfoPtr cam = registered(0, "CAM1", camHandle, 0, "Front door");
  DevNameManager m(QStringLiteral("r2"), true);
  QSignalSpy finished(&m, &DevNameManager::signalFinished);
  ASSERT_EQ(m.startExchange(cam.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  ASSERT_EQ(sink->renames.size(), 1u);
  EXPECT_EQ(sink->renames[0].name, QString::fromUtf8("大门摄像机一号二号三号四号五号六"));  // the first 16
  const auto reqs = loggedRequests(*sim, "CAM1");
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].code, 501);
}

TEST_F(DevsimExchange, CameraShowingTheClientNameChangesNothingAndEndsByTheWindow) {
  setDeviceAnswerDeadlineMs(400);
  sim->control("title CAM1 0 " + hexOf("Front door"));
  DevInfoPtr cam = registered(0, "CAM1", camHandle, 0, "Front door");
  DevNameManager m(QStringLiteral("r3"), true);
  QSignalSpy finished(&m, &DevNameManager::signalFinished);
  ASSERT_EQ(m.startExchange(cam.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 5000));
  EXPECT_TRUE(sink->renames.empty());
  EXPECT_EQ(loggedRequests(*sim, "CAM1").size(), 1u);
}

TEST_F(DevsimExchange, NvrChannelByAddressGetsItsNameWritten) {
  DevInfoPtr ch = registered(1, "NVR1", nvrHandle, 2, "Garage");
  DevNameManager m(QStringLiteral("r4"), true);
  QSignalSpy finished(&m, &DevNameManager::signalFinished);
  ASSERT_EQ(m.startExchange(ch.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  const auto reqs = loggedRequests(*sim, "NVR1");
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].code, 2550);
  EXPECT_EQ(reqs[0].family, "get");
  EXPECT_EQ(reqs[0].channel, -1);
  EXPECT_EQ(reqs[0].text, "<REQUEST_PARAM\r\nChannelId=\"1\"\r\n/>");
  EXPECT_EQ(reqs[1].code, 2555);
  EXPECT_EQ(reqs[1].family, "set");
  EXPECT_EQ(reqs[1].channel, -1);
  EXPECT_EQ(reqs[1].text,
            "\r\n<Overlay\r\nChannelId=\"1\"\r\nEnable=\"1\"\r\nTransparency=\"0\"\r\n>"
            "\r\n<TimeOverlay\r\nPosX=\"0\"\r\nPosY=\"0\"\r\nFormat=\"YYYY-MM-DD hh:mm:ss\"\r\n/>"
            "\r\n<TitleOverlay\r\nPosX=\"1\"\r\nPosY=\"1\"\r\nOsdTitle=\"" +
                hexOf("Garage") + "\"\r\n/>\r\n</Overlay>");
  EXPECT_EQ(deviceTitle(*sim, "NVR1", 1), hexOf("Garage"));
  EXPECT_EQ(deviceTitle(*sim, "NVR1", 0), "");  // the other channels keep theirs
}

TEST_F(DevsimExchange, ChannelRenameIsStoredOnlyAfterTheDeviceConfirmed) {
  sim->control("title NVR1 2 " + hexOf("Old"));
  DevInfoPtr ch = registered(1, "NVR1", nvrHandle, 3, "Old");
  DevNameManager m(QStringLiteral("r5"), true);
  QSignalSpy finished(&m, &DevNameManager::signalFinished);
  m.setChannelName(ch.get(), QString::fromUtf8("车库^Back"), true);
  EXPECT_TRUE(m.isListening());
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_EQ(deviceTitle(*sim, "NVR1", 2), hexOf("车库^Back"));
  ASSERT_EQ(sink->renames.size(), 1u);
  EXPECT_EQ(sink->renames[0].name, QString::fromUtf8("车库^Back"));
  EXPECT_EQ(sink->renames[0].channel, 3);
  DbChannelName rows[8] = {};
  int count = 8;
  ASSERT_EQ(cms_db_getNVRChannelName("admin", "NVR1", rows, &count), 0);
  bool stored = false;
  for (int i = 0; i < count; ++i)
    if (rows[i].channel == 3) stored = QString::fromUtf8(rows[i].name) == QString::fromUtf8("车库^Back");
  EXPECT_TRUE(stored);

  // Renaming to the name it has does nothing, not even a GET.
  sim->control("titles-clear NVR1");
  fitText(ch->devName, "Same");
  DevNameManager again(QStringLiteral("r6"), true);
  again.setChannelName(ch.get(), QStringLiteral("Same"), true);
  EXPECT_FALSE(again.isListening());
  settle(100);
  EXPECT_TRUE(loggedRequests(*sim, "NVR1").empty());
}

// No channel of the test NVR has name among its stored channel names.
void expectNoStoredName(const char* name) {
  DbChannelName rows[8] = {};
  int count = 8;
  cms_db_getNVRChannelName("admin", "NVR1", rows, &count);
  for (int i = 0; i < count; ++i) EXPECT_NE(QString::fromUtf8(rows[i].name), QString::fromUtf8(name));
}

// A rename the NVR refuses (or leaves unanswered) is told as failed at the
// end of the window, and nothing of it is stored or shown; one it takes is
// not told as failed.
TEST_F(DevsimExchange, ARenameTheNvrDoesNotTakeIsToldAndNotStored) {
  DevNameManagement* coord = DevNameManagement::getInstance();
  coord->stopAll();
  coord->slotSetDevNameSynDevOSD(true);
  ASSERT_TRUE(waitUntil([&] { return coord->runningManagers().isEmpty(); }));
  coord->checkTimer()->stop();  // the next check would take the records made here: not this case's
  setDeviceAnswerDeadlineMs(400);
  sim->control("title NVR1 1 " + hexOf("Old"));
  DevInfoPtr ch = registered(1, "NVR1", nvrHandle, 2, "Old");
  QSignalSpy failed(coord, &DevNameManagement::signalRenameFailed);
  struct Case {
    const char* fault;  // answer-fail of the title's SET
    bool takes;
  } cases[] = {{"refuse", false}, {"silent", false}, {nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "no fault");
    failed.clear();
    sink->renames.clear();
    sim->control("answer-fail NVR1 clear");
    storeChannelName(2, "Old");
    if (c.fault) {
      const std::string r = sim->control(std::string("answer-fail NVR1 set 2555 ") + c.fault);
      ASSERT_NE(r.find("\"ok\":true"), std::string::npos) << r;
    }
    coord->renameChannel(ch.get(), QStringLiteral("Dock"));
    ASSERT_TRUE(waitUntil([&] { return coord->runningManagers().isEmpty(); }, 5000));
    settle(50);
    if (c.takes) {
      EXPECT_EQ(failed.count(), 0);
      EXPECT_EQ(deviceTitle(*sim, "NVR1", 1), hexOf("Dock"));
      ASSERT_EQ(sink->renames.size(), 1u);
      EXPECT_EQ(sink->renames[0].name, QStringLiteral("Dock"));
      continue;
    }
    ASSERT_EQ(failed.count(), 1) << "a rename the NVR did not take ended without a word";
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Dock"));
    EXPECT_EQ(deviceTitle(*sim, "NVR1", 1), hexOf("Old"));
    EXPECT_TRUE(sink->renames.empty());
    expectNoStoredName("Dock");
  }
}

// A rename the device took but the database refused (the file locked by
// another program, a full disk) is told, with the reason, and the client's
// name stays the stored one: the tree is not sent a name the next start
// would not have.
TEST_F(DevsimExchange, ARenameTheDatabaseRefusesIsTold) {
  DevNameManagement* coord = DevNameManagement::getInstance();
  coord->stopAll();
  coord->slotSetDevNameSynDevOSD(true);
  ASSERT_TRUE(waitUntil([&] { return coord->runningManagers().isEmpty(); }));
  coord->checkTimer()->stop();  // the next check would take the records made here: not this case's
  setDeviceAnswerDeadlineMs(400);
  QSignalSpy failed(coord, &DevNameManagement::signalRenameFailed);
  struct Case {
    const char* what;
    const char* table;  // where the name is stored
    int kind, channelNo;
    std::string id;
  } cases[] = {{"NVR channel", "channel_names", 1, 2, "NVR1"}, {"camera", "devices", 0, 0, "CAM1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    failed.clear();
    sink->renames.clear();
    DevInfoPtr d = registered(c.kind, c.id, c.kind == 1 ? nvrHandle : camHandle, c.channelNo, "Old");
    if (c.channelNo > 0) {
      storeChannelName(c.channelNo, "Old");
    } else {
      DbDevInfo row{};
      fitText(row.key, fieldBytes(d->key));
      fitText(row.devId, fieldBytes(d->devId));
      fitText(row.name, "Old");
      DbDevInfo earlier = row;  // a row an earlier run left
      cms_db_delDevices("admin", &earlier, 1);
      ASSERT_EQ(cms_db_saveDevices("admin", &row, 1, 0), 0);
      ASSERT_EQ(row.status, 0);
    }
    {
      clienttesting::RefusedTable refused(ClientConfig::getInstance()->databasePath(), c.table);
      ASSERT_TRUE(refused.ok());
      if (c.channelNo > 0)
        coord->renameChannel(d.get(), QStringLiteral("Dock"));
      else
        coord->renameDevice(d.get(), QStringLiteral("Dock"));
      ASSERT_TRUE(waitUntil([&] { return coord->runningManagers().isEmpty(); }, 5000));
      settle(50);
    }
    ASSERT_EQ(failed.count(), 1) << "a rename the database refused ended without a word";
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Dock"));
    EXPECT_EQ(failed.at(0).at(1).toString(), QStringLiteral("The name could not be saved."));
    EXPECT_TRUE(sink->renames.empty());
    if (c.channelNo > 0) {
      expectNoStoredName("Dock");
    } else {
      DbDevInfo rows[16] = {};
      int count = 16;
      ASSERT_EQ(cms_db_getDevices("admin", rows, &count, 0), 0);
      for (int i = 0; i < count; ++i) EXPECT_NE(std::string(rows[i].name), "Dock");
      DbDevInfo made{};
      fitText(made.key, fieldBytes(d->key));
      fitText(made.devId, fieldBytes(d->devId));
      cms_db_delDevices("admin", &made, 1);
    }
  }
}

// While a rename waits for the NVR's answer to its SET 2555, the NVR answers
// another write on the same login (a SET 525 of another channel): that answer
// is not the rename's. The rename's own SET is never answered, so it is told
// as failed and nothing of it is stored or shown.
TEST_F(DevsimExchange, AnAnswerToAnotherWriteOfTheNvrIsNotTheRenamesAnswer) {
  DevNameManagement* coord = DevNameManagement::getInstance();
  coord->stopAll();
  coord->slotSetDevNameSynDevOSD(true);
  ASSERT_TRUE(waitUntil([&] { return coord->runningManagers().isEmpty(); }));
  coord->checkTimer()->stop();  // the next check would take the record made here: not this case's
  setDeviceAnswerDeadlineMs(2500);
  sim->control("answer-fail NVR1 clear");
  sim->control("title NVR1 1 " + hexOf("Old"));
  DevInfoPtr ch = registered(1, "NVR1", nvrHandle, 2, "Old");
  storeChannelName(2, "Old");
  QSignalSpy failed(coord, &DevNameManagement::signalRenameFailed);
  sink->renames.clear();
  const std::string r = sim->control("answer-fail NVR1 set 2555 silent");
  ASSERT_NE(r.find("\"ok\":true"), std::string::npos) << r;
  coord->renameChannel(ch.get(), QStringLiteral("Dock"));
  ASSERT_TRUE(waitUntil([&] { return cloudtest::J(sim->control("answer-fail NVR1")).num("received.set.2555") >= 1; }))
      << sim->control("answer-fail NVR1");
  const long long before = cloudtest::J(sim->control("answer-fail NVR1")).num("received.set.525");
  const std::string other = cameraSetText("3", hexOf("Yard"));
  ASSERT_EQ(OL_Loc_SetConfig(nvrHandle, 525, 0, other.c_str(), static_cast<int>(other.size()), 3), 0);
  ASSERT_TRUE(waitUntil([&] { return cloudtest::J(sim->control("answer-fail NVR1")).num("received.set.525") > before; }));
  settle(200);  // the other write's answer has come back
  EXPECT_EQ(failed.count(), 0) << "the rename ended before its window";
  ASSERT_TRUE(waitUntil([&] { return coord->runningManagers().isEmpty(); }, 5000));
  settle(50);
  ASSERT_EQ(failed.count(), 1) << "another write's answer was taken for the rename's";
  EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Dock"));
  EXPECT_TRUE(sink->renames.empty());
  expectNoStoredName("Dock");
}

TEST_F(DevsimExchange, TitlesWrittenByAPageAreAppliedWhenTheNvrConfirms) {
  DevNameManagement* coord = DevNameManagement::getInstance();
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  // The registry's channel records of the NVR, found by the login handle.
  DevInfoPtr nvr = record(1, "NVR1", nvrHandle, 0, "NVR");
  DevInfoPtr ch1 = record(1, "NVR1", nvrHandle, 1, "CH_01");
  DevInfoPtr ch2 = record(1, "NVR1", nvrHandle, 2, "CH_02");
  const QString key = QString::fromUtf8(fieldBytes(nvr->key));
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(key, nvr), 0);
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(DeviceRegistry::channelMapKey(key, 1), ch1), 0);
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(DeviceRegistry::channelMapKey(key, 2), ch2), 0);

  // The page's SET: its titles (by channel index) go to the coordinator once
  // the NVR took it.
  const QMap<int, QString> titles{{0, QStringLiteral("Lane")}, {1, QStringLiteral("Dock")}};
  const std::string set = "ChannelCount=2\r\n<Overlay\r\nChannelId=\"0\"\r\n>\r\n<TitleOverlay\r\nOsdTitle=\"" +
                          hexOf("Lane") + "\"\r\n/>\r\n</Overlay>\r\n<Overlay\r\nChannelId=\"1\"\r\n>\r\n" +
                          "<TitleOverlay\r\nOsdTitle=\"" + hexOf("Dock") + "\"\r\n/>\r\n</Overlay>\r\n";
  bool ended = false;
  ORV_DEV_INFO* dev = nvr.get();
  const auto page =
      DeviceRequest::set(dev, 2555, -1, QByteArray::fromStdString(set), [&](const RequestOutcome& o) {
        ended = true;
        EXPECT_TRUE(o.taken());
        if (o.taken()) coord->nvrChannelTitlesTaken(dev, titles);
      });
  ASSERT_TRUE(waitUntil([&] { return ended; }));
  ASSERT_EQ(sink->renames.size(), 2u);
  std::map<int, QString> byChannel;
  for (const Rename& r : sink->renames) byChannel[r.channel] = r.name;
  EXPECT_EQ(byChannel[1], QStringLiteral("Lane"));
  EXPECT_EQ(byChannel[2], QStringLiteral("Dock"));
  // Nothing stored: the page's titles are names in the client only.
  expectNoStoredName("Lane");
}

// A page's titles wait for the answer to the SET the page sent. While the NVR
// leaves that SET unanswered it answers another write on the same login (of
// the other title code): the titles stay the page's, and become the
// channels' names only when the page's own SET is answered (that of the
// page's next save: the first still awaits its own).
TEST_F(DevsimExchange, APageTitleWaitsForTheAnswerOfTheCodeThePageSent) {
  DevNameManagement* coord = DevNameManagement::getInstance();
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  DevInfoPtr nvr;
  QString key;
  std::vector<DevInfoPtr> channels;
  ASSERT_NO_FATAL_FAILURE(registerNvr(&nvr, &key, &channels));
  // An NVR page's block for channel index idx, and a camera page's text.
  const auto nvrBlock = [](int idx, const char* name) {
    return "ChannelCount=1\r\n<Overlay\r\nChannelId=\"" + std::to_string(idx) +
           "\"\r\n>\r\n<TitleOverlay\r\nOsdTitle=\"" + hexOf(name) + "\"\r\n/>\r\n</Overlay>\r\n";
  };
  struct Write {
    int code;
    int channelIndex;
    std::string text;
  };
  struct Case {
    const char* what;
    Write page;   // the page's SET, whose answer the titles wait for
    Write other;  // another write on the same login
  } cases[] = {
      {"NVR page (2555), another write 525", {2555, 1, nvrBlock(1, "Dock")}, {525, 2, cameraSetText("2", hexOf("Yard"))}},
      {"camera page (525), another write 2555", {525, 1, cameraSetText("1", hexOf("Dock"))}, {2555, 2, nvrBlock(2, "Yard")}},
  };
  const auto send = [&](const Write& w) {
    return OL_Loc_SetConfig(nvrHandle, w.code, 0, w.text.c_str(), static_cast<int>(w.text.size()),
                            w.code == 2555 ? -1 : w.channelIndex);
  };
  // The page's save: its own SET, the title handed to the coordinator once
  // the NVR took it; ended counts the saves that ended.
  int ended = 0;
  const auto save = [&](const Write& w) {
    ORV_DEV_INFO* dev = nvr.get();
    const int index = w.channelIndex;
    return DeviceRequest::set(dev, w.code, w.code == 2555 ? -1 : index, QByteArray::fromStdString(w.text),
                              [&ended, coord, dev, index](const RequestOutcome& o) {
                                ++ended;
                                if (o.taken()) coord->nvrChannelTitlesTaken(dev, {{index, QStringLiteral("Dock")}});
                              });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink->renames.clear();
    sim->control("answer-fail NVR1 clear");
    const std::string r = sim->control("answer-fail NVR1 set " + std::to_string(c.page.code) + " silent");
    ASSERT_NE(r.find("\"ok\":true"), std::string::npos) << r;
    // Answers of the other write as the pages hear them (after the manager,
    // which subscribed first).
    int otherAnswers = 0;
    AnswerSubscription heard = AnswerRouter::instance().subscribe(
        QString(), {c.other.code}, [&](const DeviceAnswer& a) { otherAnswers += a.loginHandle == nvrHandle; });

    ended = 0;
    const auto first = save(c.page);
    ASSERT_TRUE(first->pending());
    ASSERT_EQ(send(c.other), 0);
    ASSERT_TRUE(waitUntil([&] { return otherAnswers >= 1; })) << sim->control("answer-fail NVR1");
    settle(20);
    EXPECT_EQ(ended, 0) << "the other write's answer ended the page's wait";
    EXPECT_TRUE(sink->renames.empty()) << "titles applied on another write's answer: " << sink->renames.size();

    // The page's own SET answered: its title becomes the channel's name.
    sim->control("answer-fail NVR1 clear");
    sink->renames.clear();
    const auto second = save(c.page);
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }));
    EXPECT_FALSE(second->pending());
    EXPECT_TRUE(first->pending()) << "the second save's answer taken for the first's";
    ASSERT_EQ(sink->renames.size(), 1u);
    EXPECT_EQ(sink->renames[0].channel, c.page.channelIndex + 1);
    EXPECT_EQ(sink->renames[0].name, QStringLiteral("Dock"));
  }
}

// The whole road of the settings switch: the basic page announces the switch
// on the hub, the coordinator checks the registry's devices at once and the
// devsim NVR channel gets the client's name as its title; a rename from the
// device list afterwards reaches the title too.
TEST_F(DevsimExchange, SwitchingSyncOnWritesTitlesAndRenamesFollow) {
  DevNameManagement* coord = DevNameManagement::getInstance();
  coord->stopAll();
  coord->slotSetDevNameSynDevOSD(false);
  DevInfoPtr nvr = record(1, "NVR1", nvrHandle, 0, "NVR");
  DevInfoPtr ch3 = record(1, "NVR1", nvrHandle, 3, "Loading bay");
  const QString key = QString::fromUtf8(fieldBytes(nvr->key));
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(key, nvr), 0);
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(DeviceRegistry::channelMapKey(key, 3), ch3), 0);

  emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(true);
  ASSERT_TRUE(coord->isSynEnabled());
  ASSERT_TRUE(waitUntil([&] { return deviceTitle(*sim, "NVR1", 2) == hexOf("Loading bay"); }));
  ASSERT_TRUE(waitUntil([&] { return coord->runningManagers().isEmpty(); }));

  coord->renameChannel(ch3.get(), QStringLiteral("Dock 3"));
  ASSERT_TRUE(waitUntil([&] { return deviceTitle(*sim, "NVR1", 2) == hexOf("Dock 3"); }));
  ASSERT_TRUE(waitUntil([&] {
    for (const Rename& r : sink->renames)
      if (r.channel == 3 && r.name == QStringLiteral("Dock 3")) return true;
    return false;
  }));
  coord->slotSetDevNameSynDevOSD(false);
  coord->stopAll();
  settle(10);
}

// The channel name editor against the NVR: the channel's title is read into
// the name field, a new name is written to it and copied to another channel
// in one SET, and with synchronisation on the client's channel names follow
// once the NVR has confirmed.
TEST_F(DevsimExchange, EditorRenamesAndCopiesOnTheNvr) {
  DevNameManagement* coord = DevNameManagement::getInstance();
  DevInfoPtr nvr;
  ASSERT_NO_FATAL_FAILURE(syncedNvrTitledDrive(&nvr));

  EditChannelNameDlg dlg;
  // The NVR's channel answers come back to the editor's own requests.
  dlg.show();
  dlg.setDevice(nvr.get(), 1);
  ASSERT_TRUE(waitUntil([&] { return dlg.m_lineEditChannelName->text() == QStringLiteral("Drive"); }));
  dlg.m_lineEditChannelName->setText(QString::fromUtf8("车道"));
  dlg.onbtnChannelNameCopyClicked();
  // The quiet answers fill every channel's record (devsim's overlays are enabled).
  ASSERT_TRUE(waitUntil([&] {
    QMap<int, OsdOverlayInfo*> map;
    dlg.getOsdInfoMap(map);
    for (int c = 0; c < 4; ++c)
      if (!map.value(c) || map.value(c)->enable != 1) return false;
    return true;
  }));
  dlg.channelSelector()->channelBox(3)->setChecked(true);
  dlg.channelSelector()->onbtnOkClicked();
  sim->control("titles-clear NVR1");
  dlg.onbtnOkClicked();
  // It closes once the NVR took the titles.
  EXPECT_TRUE(waitUntil([&] { return !dlg.isVisible(); }));
  ASSERT_TRUE(waitUntil([&] { return deviceTitle(*sim, "NVR1", 3) == hexOf("车道"); }));
  EXPECT_EQ(deviceTitle(*sim, "NVR1", 1), hexOf("车道"));
  const auto reqs = loggedRequests(*sim, "NVR1");
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].code, 2555);
  EXPECT_EQ(reqs[0].text.rfind("ChannelCount=2\r\n<Overlay\r\nChannelId=\"1\"", 0), 0u) << reqs[0].text;
  // The names follow in the client (not stored: the editor's titles are the device's).
  ASSERT_TRUE(waitUntil([&] {
    int n = 0;
    for (const Rename& r : sink->renames) n += (r.name == QString::fromUtf8("车道")) ? 1 : 0;
    return n == 2;
  }));
  coord->slotSetDevNameSynDevOSD(false);
  coord->stopAll();
  settle(10);
}

// Titles the NVR refuses are not the channels' names: the editor says so and
// stays open, and the client's names stay as they were.
TEST_F(DevsimExchange, TheEditorsTitlesTheNvrRefusesNameNothing) {
  DevNameManagement* coord = DevNameManagement::getInstance();
  DevInfoPtr nvr;
  ASSERT_NO_FATAL_FAILURE(syncedNvrTitledDrive(&nvr));
  coord->checkTimer()->stop();  // the next check: not this case's

  EditChannelNameDlg dlg;
  dlg.show();
  dlg.setDevice(nvr.get(), 1);
  ASSERT_TRUE(waitUntil([&] { return dlg.m_lineEditChannelName->text() == QStringLiteral("Drive"); }));
  const std::string r = sim->control("answer-fail NVR1 set 2555 refuse");
  ASSERT_NE(r.find("\"ok\":true"), std::string::npos) << r;
  dlg.m_lineEditChannelName->setText(QStringLiteral("Lane"));
  dlg.onbtnOkClicked();
  ASSERT_FALSE(dlg.m_OKBtn->isEnabled()) << "the save did not go out";
  ASSERT_TRUE(waitUntil([&] { return dlg.m_OKBtn->isEnabled(); })) << sim->control("answer-fail NVR1");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.m_lblTextInfo->text(), QStringLiteral("The NVR did not take the new name."));
  settle(20);
  EXPECT_TRUE(sink->renames.empty()) << "a refused title became the name of channel " << sink->renames[0].channel;
  EXPECT_EQ(deviceTitle(*sim, "NVR1", 1), hexOf("Drive"));
  coord->slotSetDevNameSynDevOSD(false);
  coord->stopAll();
  settle(10);
}

// The editor given another NVR: what the first NVR answered is neither shown
// nor saved for the second, whose channel is editable only once it answered.
TEST_F(DevsimExchange, TheEditorGivenAnotherNvrWritesNothingOfTheFirst) {
  DevNameManagement::getInstance()->stopAll();
  sim->control("title NVR1 1 " + hexOf("Drive"));
  sim->control("titles-clear NVR2");
  sim->control("title NVR2 1 " + hexOf("Gate"));
  const int nvr2Handle = login("NVR2");
  ASSERT_GT(nvr2Handle, 0);
  DevInfoPtr first = record(1, "NVR1", nvrHandle, 0, "NVR");
  DevInfoPtr second = record(1, "NVR2", nvr2Handle, 0, "NVR2");
  first->channelCount = second->channelCount = 4;
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(QString::fromUtf8(fieldBytes(first->key)), first), 0);
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(QString::fromUtf8(fieldBytes(second->key)), second), 0);

  EditChannelNameDlg dlg;
  dlg.show();
  dlg.setDevice(first.get(), 1);
  ASSERT_TRUE(waitUntil([&] { return dlg.m_lineEditChannelName->text() == QStringLiteral("Drive"); }));
  ASSERT_TRUE(dlg.m_OKBtn->isEnabled());

  // The second NVR does not answer its channel reads.
  const std::string r = sim->control("answer-fail NVR2 set 2550 silent");
  ASSERT_NE(r.find("\"ok\":true"), std::string::npos) << r;
  dlg.setDevice(second.get(), 1);
  // Channel 1 is read first as the channels are listed, then the chosen one.
  ASSERT_TRUE(waitUntil([&] { return cloudtest::J(sim->control("answer-fail NVR2")).num("received.set.2550") >= 2; }))
      << sim->control("answer-fail NVR2");
  EXPECT_TRUE(dlg.m_lineEditChannelName->text().isEmpty()) << "the first NVR's name shown for the second";
  EXPECT_FALSE(dlg.m_OKBtn->isEnabled()) << "a save offered before the second NVR's channel was read";
  dlg.m_lineEditChannelName->setText(QStringLiteral("Yard"));
  dlg.onbtnOkClicked();
  EXPECT_FALSE(dlg.saving());
  for (const LoggedRequest& q : loggedRequests(*sim, "NVR2"))
    EXPECT_NE(q.code, 2555) << "the first NVR's overlay written to the second: " << q.text;
  EXPECT_EQ(deviceTitle(*sim, "NVR2", 1), hexOf("Gate"));

  // Once it answers, its own name shows and may be saved.
  sim->control("answer-fail NVR2 clear");
  dlg.CmbBoxIPChannelChanged();
  ASSERT_TRUE(waitUntil([&] { return dlg.m_lineEditChannelName->text() == QStringLiteral("Gate"); }));
  EXPECT_TRUE(dlg.m_OKBtn->isEnabled());
  dlg.close();
  OL_Loc_Logout(nvr2Handle);
  settle(10);
}

// ---------------------------------------------------------------------------
// A cloud camera: cloudsim's directory points its ID at a devsim camera; the
// answers come back through the SDK's AUX callback led by <DevId>.

int cloudAux(int type, const char* data, int length) {
  if (type == 501 || type == 525 || type == 2550 || type == 2555)
    // The whole record, as the client's callback hands it on: the identity
    // of the request it answers follows the text.
    AnswerRouter::instance().postCloudAnswer(type, data && length > 0 ? QByteArray(data, length) : QByteArray());
  return 0;
}

class CloudExchange : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=CCAM,type=camera,main=320x180,sub=256x144,password-file=" + pw}));
    startCloud();
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CCAM")) + "}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    signIn();
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);
    OL_SetAuxResponseCallBack(&cloudAux);
  }
  void TearDown() override {
    OL_SetAuxResponseCallBack(nullptr);
    OL_StopAll();
    cloudtest::CloudFixture::TearDown();
    sim.stop();
  }
  std::string pw;
  oltest::Devsim sim;
  HubSink sink;
};

TEST_F(CloudExchange, CloudCameraWithoutTitleGetsTheClientNameWritten) {
  DevInfoPtr cam = makeDevInfo();
  cam->type = 2;
  fitText(cam->key, "1001");
  fitText(cam->devId, "1001");
  fitText(cam->devName, "Porch");
  cam->devIsOnline = 1;
  DevNameManager m(QStringLiteral("c1"), true);
  QSignalSpy finished(&m, &DevNameManager::signalFinished);
  ASSERT_EQ(m.startExchange(cam.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 15000));
  const auto reqs = loggedRequests(sim, "CCAM");
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].code, 501);
  EXPECT_EQ(reqs[0].family, "get");
  EXPECT_EQ(reqs[0].text, "");
  EXPECT_EQ(reqs[1].code, 525);
  EXPECT_EQ(reqs[1].family, "set");
  EXPECT_EQ(reqs[1].text, cameraSetText("", hexOf("Porch")));
  EXPECT_EQ(deviceTitle(sim, "CCAM", 0), hexOf("Porch"));

  // Then the camera's own title comes back as the client's name.
  sim.control("title CCAM 0 " + hexOf("Gate 2"));
  DevNameManager again(QStringLiteral("c2"), true);
  QSignalSpy done(&again, &DevNameManager::signalFinished);
  ASSERT_EQ(again.startExchange(cam.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }, 15000));
  ASSERT_FALSE(sink.renames.empty());
  EXPECT_EQ(sink.renames.back().name, QStringLiteral("Gate 2"));
  EXPECT_EQ(sink.renames.back().key, "1001");
}

}  // namespace
