// Automatic adding of LAN devices: records from the search answers, the
// default login as a setting, the group choice, conflicts and the one-click
// add's patrol.
#include <cstring>

#include "device/device_host.h"
#include "hub_fixture.h"
#include "ostradb/cms_db.h"

namespace {

class LanAdd : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    static int n = 0;
    setOwnerKey(g_localUserName, sizeof g_localUserName, QString("lan%1").arg(++n).toUtf8().constData());
  }
  void TearDown() override {
    setDefaultDeviceCredentials("admin", "907315");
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
  setDefaultDeviceCredentials("installer", "from-settings");
  ORV_DEV_INFO* records = nullptr;
  int count = 0;
  ASSERT_EQ(w_->collectSearchedDevices(&records, &count), 1);
  std::unique_ptr<ORV_DEV_INFO[]> owned(records);
  ASSERT_EQ(count, 5);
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
  ASSERT_EQ(w_->conflictDevices().size(), 1);
  EXPECT_EQ(w_->conflictDevices()[0].position, 4);

  answers_.clear();
  EXPECT_EQ(w_->collectSearchedDevices(&records, &count), -1) << "no answer";
}

TEST_F(LanAdd, TheFlowAddsSavesAndPreviewsTheGroup) {
  answer("CAM1", "IPC-100", "192.168.1.20");
  answer("CAM2", "IPC-100", "192.168.1.20");  // a second device at that address is left out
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
