// Names of a cloud NVR's channels while they follow the devices' titles. A
// channel renamed in the client: the name is the account's too, so it is
// stored and shown only once the cloud took it over cloudsim's push link; a
// refusal, or a link down until the answer is overdue, is told and leaves the
// old name. Titles a page wrote: only the written NVR's answer makes them the
// channels' names.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>

#include "cloud_fixture.h"  // platform/orvalink/tests
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_request.h"
#include "devname/dev_name_management.h"
#include "devname/dev_name_manager.h"
#include "devname/title_text.h"
#include "devname_test_support.h"
#include "function/kalmora_client_function.h"
#include "function/websocket_client.h"
#include "ostradb/cms_db.h"

using namespace dnt;

namespace {

class CloudNvrNames : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    sink = new HubSink();
    // The client core starts the SDK afresh: it comes before the SDK is
    // pointed at the local cloud.
    core = new KalmoraClientFunction(sink);
    startCloud();
    signIn();
    // A fresh owner per case, so the stored channel names are this case's.
    static int n = 0;
    setOwnerKey(g_cloudOwnerText, sizeof g_cloudOwnerText,
                QString("rename%1-%2@example.com").arg(QCoreApplication::applicationPid()).arg(++n).toUtf8().constData());
    link = core->webSocketClient();
    ASSERT_NE(link, nullptr);
    link->setAnswerTimeoutMs(500);
    // cloudsim serves the push link as plain WebSocket here.
    ASSERT_EQ(OL_SetCloudSetting("push.plain_ws", "1"), 0);

    nvr = makeDevInfo();
    nvr->type = DEV_KIND_CLOUD_NVR;
    fitText(nvr->key, "1002");
    fitText(nvr->devId, "1002");
    fitText(nvr->devSn, "SN1002");
    nvr->devIsOnline = 1;
    nvr->channelCount = 4;
    ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo("1002", nvr), 0);
    core->m_pDeviceRegistry->createChannelDevInfos(nvr.get());
    ch = core->m_pDeviceRegistry->devInfo(DeviceRegistry::channelMapKey("1002", 1));
    ASSERT_NE(ch, nullptr);
    fitText(ch->devName, "Gate");
    ch->devIsOnline = 1;
  }
  void TearDown() override {
    OL_SetCloudSetting("push.plain_ws", "0");
    if (DevNameManagement::getInstance()->isSynEnabled()) DevNameManagement::getInstance()->slotSetDevNameSynDevOSD(false);
    DevNameManagement::getInstance()->stopAll();
    delete core;
    delete sink;
    cloudtest::CloudFixture::TearDown();
  }
  bool linkUp() {
    if (link->isValid()) return true;
    QString msg;
    if (core->connectPushServer(msg) != 200) return false;
    return waitUntil([&] { return link->isValid(); }, 10000);
  }
  // A page's write of channel 1's title (index 0): its own SET 525 (to the
  // recorder of requests), the title handed to the coordinator once the NVR
  // took it.
  std::unique_ptr<DeviceRequest> pageWrite(RequestOutcome* outcome = nullptr) {
    ORV_DEV_INFO* dev = nvr.get();
    return DeviceRequest::set(dev, 525, 0, "<Overlay/>", [dev, outcome](const RequestOutcome& o) {
      if (outcome) *outcome = o;
      if (o.taken()) DevNameManagement::getInstance()->nvrChannelTitlesTaken(dev, {{0, QStringLiteral("Lane")}});
    });
  }
  QString stored() {
    DbChannelName rows[8];
    int count = 8;
    if (cms_db_getNVRChannelName(g_cloudOwnerText, "1002", rows, &count) != 0) return QStringLiteral("?");
    for (int i = 0; i < count; ++i)
      if (rows[i].channel == 1) return QString::fromUtf8(rows[i].name);
    return QString();
  }

  HubSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
  WebSocketClient* link = nullptr;
  DevInfoPtr nvr, ch;
};

TEST_F(CloudNvrNames, TheNameIsStoredAndShownOnlyOnceTheCloudTookIt) {
  struct Row {
    const char* name;
    bool titleWrite;  // the channel's title is written first (the configuration right)
    bool linkUp;
    int cloudCode;
    const char* typed;
    bool taken;
  };
  const Row rows[] = {
      {"no title, the push link down until the answer is overdue", false, false, 200, "Drive", false},
      {"the device took the title, the cloud refuses", true, true, 500, "Porch", false},
      {"the device took the title, the cloud takes it", true, true, 200, "Garden", true},
  };
  DevNameManagement* names = DevNameManagement::getInstance();
  QSignalSpy failed(names, &DevNameManagement::signalRenameFailed);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.linkUp) ASSERT_TRUE(linkUp()) << cloud.Get("/_control/push/clients").body;
    ASSERT_EQ(link->isValid(), row.linkUp);
    ASSERT_EQ(cloud.Post("/_control/push/config", "{\"modifyCode\":" + std::to_string(row.cloudCode) + "}").status,
              200);
    fitText(ch->sharePermission, row.titleWrite ? "003" : "");
    ch->isBinder = 0;
    failed.clear();
    sink->renames.clear();
    const QString before = stored();

    RequestRecorder requests;
    DevNameManager m(QStringLiteral("rename"), true);
    m.setChannelName(ch.get(), QString::fromUtf8(row.typed), true);
    if (row.titleWrite) {
      // The channel's overlay, then the device's word on the new title.
      ASSERT_TRUE(m.isListening());
      m.slotDeviceAUXResponse(-1, 501,
                              "<DevId>1002-CH-1</DevId><Video ChannelId=\"0\"><Overlay Enable=\"1\" Transparency=\"0\">"
                              "<TimeOverlay PosX=\"0\" PosY=\"0\" Format=\"YYYY-MM-DD\" WeekDisplayEn=\"0\"/>"
                              "<TitleOverlay PosX=\"1\" PosY=\"1\" Title=\"" +
                                  titleToHex(QStringLiteral("Gate")).toUtf8() + "\"/></Overlay></Video>");
      ASSERT_FALSE(requests.requests.empty());
      EXPECT_TRUE(requests.requests.back().set) << "the title was not written";
      AnswerRouter::instance().deliverCloudAnswer(525, "<DevId>1002-CH-1</DevId>");
      EXPECT_FALSE(m.waitsForSetAnswer());
    }
    EXPECT_TRUE(sink->renames.empty()) << "shown before the cloud answered";
    EXPECT_EQ(stored(), before) << "stored before the cloud answered";
    if (row.taken) {
      ASSERT_TRUE(waitUntil([&] { return !sink->renames.empty(); }, 10000));
      EXPECT_EQ(sink->renames.back().name, QString::fromUtf8(row.typed));
      EXPECT_EQ(sink->renames.back().key, "1002-CH-1");
      EXPECT_EQ(stored(), QString::fromUtf8(row.typed));
      settle(50);
      EXPECT_EQ(failed.count(), 0);
    } else {
      ASSERT_TRUE(waitUntil([&] { return failed.count() > 0; }, 10000)) << "the failure was never told";
      EXPECT_EQ(failed.count(), 1);
      EXPECT_EQ(failed.at(0).at(0).toString(), QString::fromUtf8(row.typed));
      EXPECT_FALSE(failed.at(0).at(1).toString().isEmpty()) << "told without a reason";
      EXPECT_TRUE(sink->renames.empty());
      EXPECT_EQ(stored(), before);
    }
  }
}

// A page wrote a title to the NVR 1002: the answer of another cloud NVR
// whose ID holds that number (11002) is not the page's, and names nothing.
TEST_F(CloudNvrNames, TitlesAPageWroteWaitForTheirOwnNvrsAnswer) {
  DevInfoPtr other = makeDevInfo();
  other->type = DEV_KIND_CLOUD_NVR;
  fitText(other->key, "11002");
  fitText(other->devId, "11002");
  other->devIsOnline = 1;
  other->channelCount = 4;
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo("11002", other), 0);
  core->m_pDeviceRegistry->createChannelDevInfos(other.get());
  DevNameManagement* coord = DevNameManagement::getInstance();
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  sink->renames.clear();
  RequestRecorder requests;
  const auto page = pageWrite();
  AnswerRouter::instance().deliverCloudAnswer(525, "<DevId>11002-CH-1</DevId><RESPONSE_PARAM Result=\"0\"/>");
  EXPECT_TRUE(page->pending()) << "another NVR's answer taken for the page's";
  EXPECT_TRUE(sink->renames.empty());
  AnswerRouter::instance().deliverCloudAnswer(525, "<DevId>1002-CH-1</DevId><RESPONSE_PARAM Result=\"0\"/>");
  EXPECT_FALSE(page->pending());
  ASSERT_EQ(sink->renames.size(), 1u);
  EXPECT_EQ(sink->renames[0].key, "1002-CH-1");
  EXPECT_EQ(sink->renames[0].name, QStringLiteral("Lane"));
}

// A cloud NVR that refuses a page's title write says so in the answer's type
// or in its text's Result: the write ends at once, its titles never become
// names (they waited for the window and, refused in the text, were taken).
TEST_F(CloudNvrNames, ARefusedTitleWriteEndsAtOnceAndNamesNothing) {
  const struct {
    const char* what;
    int type;
    QByteArray text;
    bool taken;
  } cases[] = {
      {"refused in the type", static_cast<int>(0xFFu << 24 | 525u), QByteArray(), false},
      {"refused in the text", 525, "<RESPONSE_PARAM Result=\"-1\"/>", false},
      {"taken", 525, "<RESPONSE_PARAM Result=\"0\"/>", true},
  };
  DevNameManagement* coord = DevNameManagement::getInstance();
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sink->renames.clear();
    RequestRecorder requests;
    RequestOutcome outcome;
    const auto page = pageWrite(&outcome);
    AnswerRouter::instance().deliverCloudAnswer(c.type, "<DevId>1002-CH-1</DevId>" + c.text);
    EXPECT_FALSE(page->pending()) << "the write still waits for its deadline";
    EXPECT_EQ(outcome.taken(), c.taken);
    if (c.taken) {
      ASSERT_EQ(sink->renames.size(), 1u);
      EXPECT_EQ(sink->renames[0].name, QStringLiteral("Lane"));
    } else {
      EXPECT_TRUE(sink->renames.empty()) << "a refused title became the channel's name";
    }
  }
}

}  // namespace
