// The answer router: a page hears only the codes it asked for of its own
// device, by login handle or cloud ID, and a page that went hears nothing.
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "answer_test_support.h"
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/live/ptz_control.h"
#include "orvalink/orvalink.h"

namespace {

// Every answer a page heard, as "device/code/result/text".
struct Heard {
  QStringList lines;
};

// A page that asks for codes of one device, as a configuration page does.
class Page : public QWidget {
 public:
  Page(Heard* heard, const ORV_DEV_INFO* dev, QList<int> codes) : m_heard(heard) {
    m_answers = AnswerRouter::instance().subscribe(dev, std::move(codes), [this](const DeviceAnswer& a) {
      m_heard->lines.append(QStringLiteral("%1/%2/%3/%4")
                                .arg(a.device)
                                .arg(a.code)
                                .arg(a.result)
                                .arg(QString::fromUtf8(a.text)));
    });
  }

 private:
  Heard* m_heard;
  AnswerSubscription m_answers;
};

class AnswerRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = DeviceHost::instance().registry();
    DeviceHost::instance().setRegistry(&registry_);
    camera_ = add("127.0.0.1:7001", DEV_KIND_LOCAL, 11);
    other_ = add("127.0.0.1:7002", DEV_KIND_LOCAL, 12);
    nvr_ = add("127.0.0.1:7003", DEV_KIND_LOCAL_NVR, 13);
    // A channel record of the NVR shares its key and login.
    nvrChannel_ = makeDevInfo();
    nvrChannel_->type = DEV_KIND_LOCAL_NVR;
    fitText(nvrChannel_->key, "127.0.0.1:7003");
    nvrChannel_->loginHandle = 13;
    nvrChannel_->channelNo = 2;
    cloud_ = add("C100", DEV_KIND_CLOUD, 0);
    cloudNvr_ = add("C200", DEV_KIND_CLOUD_NVR, 0);
    cloudChannel_ = add("C200-CH-3", DEV_KIND_CLOUD_NVR, 0);
    cloudChannel_->channelNo = 3;
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    DeviceHost::instance().setRegistry(before_);
    EXPECT_EQ(AnswerRouter::instance().subscriberCount(), 0) << "a subscription outlived its page";
  }
  DevInfoPtr add(const char* key, int kind, int handle) { return addAnsweringRecord(registry_, key, kind, handle); }

  DeviceRegistry registry_;
  DeviceRegistry* before_ = nullptr;
  DevInfoPtr camera_, other_, nvr_, nvrChannel_, cloud_, cloudNvr_, cloudChannel_;
};

TEST_F(AnswerRouterTest, APageHearsOnlyItsCodesOfItsOwnDevice) {
  AnswerRouter& router = AnswerRouter::instance();
  struct Case {
    const char* name;
    ORV_DEV_INFO* subscriber;    // the page's device record
    bool cloud;                  // the road the answer takes
    int handle;                  // address road
    QByteArray cloudText;        // cloud road
    int code;
    int result;
    const char* heard;           // what the page hears, or null for nothing
  } cases[] = {
      {"own code of own device", camera_.get(), false, 11, {}, 305, 0, "127.0.0.1:7001/305/0/<A/>"},
      {"own code refused", camera_.get(), false, 11, {}, 305, -3, "127.0.0.1:7001/305/-3/<A/>"},
      {"other code of own device", camera_.get(), false, 11, {}, 306, 0, nullptr},
      {"other code of other device", camera_.get(), false, 12, {}, 306, 0, nullptr},
      {"own code of other device", camera_.get(), false, 12, {}, 305, 0, nullptr},
      {"own code, unknown handle", camera_.get(), false, 99, {}, 305, 0, nullptr},
      {"NVR channel hears its NVR's login", nvrChannel_.get(), false, 13, {}, 305, 0, "127.0.0.1:7003/305/0/<A/>"},
      {"cloud device by its ID", cloud_.get(), true, 0, "<DevId>C100</DevId><A/>", 305, 0, "C100/305/0/<A/>"},
      {"cloud ID of another device", cloud_.get(), true, 0, "<DevId>C200</DevId><A/>", 305, 0, nullptr},
      {"cloud answer naming no device", cloud_.get(), true, 0, "<A/>", 305, 0, nullptr},
      {"cloud answer with a DevId inside", cloud_.get(), true, 0, "<A/><DevId>C100</DevId>", 305, 0, nullptr},
      {"cloud answer after an XML declaration", cloud_.get(), true, 0, "<?xml version=\"1.0\"?>\n<DevId>C100</DevId><A/>",
       305, 0, "C100/305/0/<A/>"},
      {"cloud DevId inside an element after the declaration", cloud_.get(), true, 0,
       "<?xml version=\"1.0\"?><A><DevId>C100</DevId></A>", 305, 0, nullptr},
      {"other code of the cloud device", cloud_.get(), true, 0, "<DevId>C100</DevId><A/>", 306, 0, nullptr},
      {"cloud channel hears its NVR", cloudChannel_.get(), true, 0, "<DevId>C200</DevId><A/>", 305, 0,
       "C200/305/0/<A/>"},
      {"cloud NVR hears an answer of its channel", cloudNvr_.get(), true, 0, "<DevId>C200-CH-3</DevId><A/>", 305, 0,
       "C200/305/0/<A/>"},
      {"same code by address and cloud: the cloud device", camera_.get(), true, 0, "<DevId>C100</DevId><A/>", 305, 0,
       nullptr},
  };
  for (const Case& c : cases) {
    Heard heard;
    Page page(&heard, c.subscriber, {305});
    if (c.cloud)
      router.deliverCloudAnswer(c.code, c.cloudText);
    else
      router.deliverDeviceAnswer(c.handle, packedAnswer(c.code, c.result), "<A/>");
    if (c.heard)
      EXPECT_EQ(heard.lines, QStringList(c.heard)) << c.name;
    else
      EXPECT_TRUE(heard.lines.isEmpty()) << c.name << ": " << heard.lines.join(" ").toStdString();
  }
}

TEST_F(AnswerRouterTest, QueuedAnswersArriveOnTheGuiThreadInOrder) {
  Heard heard;
  Page page(&heard, camera_.get(), {});  // every code
  Page listener(&heard, cloud_.get(), {});
  AnswerRouter& router = AnswerRouter::instance();
  std::thread sdk([&] {
    router.postDeviceAnswer(11, 305, "<one/>");
    router.postCloudAnswer(2560, "<DevId>C100</DevId><two/>");
    router.postDeviceAnswer(11, packedAnswer(2525, -1), QByteArray());
  });
  sdk.join();
  EXPECT_TRUE(heard.lines.isEmpty()) << "nothing is delivered on the calling thread";
  QCoreApplication::processEvents();
  EXPECT_EQ(heard.lines,
            QStringList({"127.0.0.1:7001/305/0/<one/>", "C100/2560/0/<two/>", "127.0.0.1:7001/2525/-1/"}));
}

TEST_F(AnswerRouterTest, APageDeletedBeforeItsAnswerArrivesHearsNothing) {
  Heard heard;
  auto* page = new Page(&heard, camera_.get(), {305});
  AnswerRouter::instance().postDeviceAnswer(11, 305, QByteArray(4096, 'x'));  // in flight
  delete page;
  EXPECT_EQ(AnswerRouter::instance().subscriberCount(), 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard.lines.isEmpty());
  // A page that goes while another page's handler runs is not called for the
  // answer being delivered.
  std::unique_ptr<Page> second;
  AnswerSubscription first = AnswerRouter::instance().subscribe(camera_.get(), {305}, [&](const DeviceAnswer&) {
    second.reset();
  });
  second = std::make_unique<Page>(&heard, camera_.get(), QList<int>{305});
  AnswerRouter::instance().deliverDeviceAnswer(11, 305, "<A/>");
  EXPECT_FALSE(second);
  EXPECT_TRUE(heard.lines.isEmpty());
  // A handler may end its own subscription.
  int calls = 0;
  AnswerSubscription self;
  self = AnswerRouter::instance().subscribe(camera_.get(), {305}, [&](const DeviceAnswer&) {
    ++calls;
    self.reset();
  });
  AnswerRouter::instance().deliverDeviceAnswer(11, 305, "<A/>");
  AnswerRouter::instance().deliverDeviceAnswer(11, 305, "<A/>");
  EXPECT_EQ(calls, 1);
  first.reset();
}

TEST_F(AnswerRouterTest, SubscriptionsMoveAndEndOnce) {
  Heard heard;
  int calls = 0;
  AnswerSubscription a = AnswerRouter::instance().subscribe(camera_.get(), {305}, [&](const DeviceAnswer&) { ++calls; });
  AnswerSubscription b = std::move(a);
  EXPECT_FALSE(a.active());
  EXPECT_TRUE(b.active());
  AnswerRouter::instance().deliverDeviceAnswer(11, 305, "<A/>");
  EXPECT_EQ(calls, 1);
  b = AnswerSubscription();
  AnswerRouter::instance().deliverDeviceAnswer(11, 305, "<A/>");
  EXPECT_EQ(calls, 1);
  // No device record: no subscription (it would hear every device).
  EXPECT_FALSE(AnswerRouter::instance().subscribe(static_cast<const ORV_DEV_INFO*>(nullptr), {305},
                                                  [&](const DeviceAnswer&) { ++calls; })
                   .active());
  // The empty key is every device's, answers naming none included.
  QStringList devices;
  AnswerSubscription all =
      AnswerRouter::instance().subscribe(QString(), {305}, [&](const DeviceAnswer& x) { devices.append(x.device); });
  AnswerRouter::instance().deliverDeviceAnswer(12, 305, "<A/>");
  AnswerRouter::instance().deliverCloudAnswer(305, "<A/>");
  EXPECT_EQ(devices, QStringList({"127.0.0.1:7002", ""}));
}

TEST(AnswerOutcome, TheResultByteOrTheCloudAnswersOwnResult) {
  struct Case {
    bool cloud;
    int result;
    QByteArray text;
    int outcome;
  } cases[] = {
      {false, 0, "<RESPONSE_PARAM Result=\"-3\"/>", 0},  // the address road's byte decides
      {false, -2, "<RESPONSE_PARAM/>", -2},
      {true, 0, "<RESPONSE_PARAM Result=\"-3\"/>", -3},
      {true, 0, "  <RESPONSE_PARAM a=\"1\" Result=\"-1\"/>", -1},
      {true, 0, "<RESPONSE_PARAM Result=\"1\"/>", 0},
      {true, 0, "<RESPONSE_PARAM Result=\"-300\"/>", 0},
      {true, 0, "<OTHER Result=\"-3\"/>", 0},
      {true, -4, "<RESPONSE_PARAM Result=\"0\"/>", -4},  // the device's status in the type
  };
  for (const Case& c : cases) {
    DeviceAnswer a;
    a.cloud = c.cloud;
    a.result = c.result;
    a.text = c.text;
    EXPECT_EQ(answerOutcome(a), c.outcome) << c.text.constData();
  }
}

TEST_F(AnswerRouterTest, ACloudAnswersStatusIsItsResult) {
  QList<DeviceAnswer> heard;
  AnswerSubscription s = AnswerRouter::instance().subscribe(cloud_.get(), {300}, [&](const DeviceAnswer& a) { heard << a; });
  AnswerRouter::instance().deliverCloudAnswer(packedAnswer(300, -1), "<DevId>C100</DevId><RESPONSE_PARAM/>");
  ASSERT_EQ(heard.size(), 1);
  EXPECT_EQ(heard[0].code, 300);
  EXPECT_EQ(heard[0].result, -1);
  EXPECT_EQ(answerOutcome(heard[0]), -1);
}

// A device event reaches only those who asked for events, of its device;
// an answer of the same code never does, nor an event the answer subscribers.
TEST_F(AnswerRouterTest, EventsAndAnswersTakeSeparateLanes) {
  QStringList heard;
  AnswerRouter& router = AnswerRouter::instance();
  AnswerSubscription events = router.subscribeEvents(QString(), {21}, [&heard](const DeviceAnswer& a) {
    heard << QStringLiteral("event %1 %2 %3").arg(a.device).arg(a.code).arg(QString::fromUtf8(a.text));
  });
  AnswerSubscription answers = router.subscribe(QString(), {}, [&heard](const DeviceAnswer& a) {
    heard << QStringLiteral("answer %1 %2").arg(a.device).arg(a.code);
  });
  router.deliverDeviceEvent(11, 21, "<PTZ/>");
  router.deliverDeviceAnswer(11, 21, "<PTZ/>");
  router.deliverDeviceEvent(11, 7, "");
  router.postDeviceEvent(12, 21, "<P2/>");
  QCoreApplication::processEvents();
  EXPECT_EQ(heard, (QStringList{"event 127.0.0.1:7001 21 <PTZ/>", "answer 127.0.0.1:7001 21",
                                "event 127.0.0.1:7002 21 <P2/>"}));
}

// A login's connection drops while a PTZ preset list it asked for channel 2
// of its NVR waits: that request went with the connection, so the answer to
// the list asked for channel 3 after the loss is taken for channel 3 (the
// lost request took it, and the panel filled channel 3's list into channel
// 2's). Another login's requests stay.
TEST_F(AnswerRouterTest, ALostConnectionForgetsItsPtzRequests) {
  PtzRequestLog& log = PtzRequestLog::instance();
  log.clear();
  const std::string nvr = PtzRequestLog::localTarget(11), other = PtzRequestLog::localTarget(12);
  const char* ask = "<xml>\n<cmd>GetPresetList</cmd>\n</xml>";
  const char* list = "<GetPresetList>\n1^7^\n</GetPresetList>";
  log.noteSent(nvr, ask, 2);
  log.noteSent(other, ask, 1);
  AnswerRouter::instance().deliverDeviceEvent(11, OL_EVENT_OFFLINE, QByteArray());
  log.noteSent(nvr, ask, 3);
  EXPECT_EQ(log.takeChannel(nvr, list), 3);
  EXPECT_EQ(log.takeChannel(nvr, list), -1);
  EXPECT_EQ(log.takeChannel(other, list), 1);
  log.clear();
}

}  // namespace

// The request identity the SDK puts behind a cloud answer's text: handed
// over as DeviceAnswer::requestId, and the page's text is what it is
// without one (up to and with the NUL that ends it). Anything else behind
// the NUL is no identity and stays in the record.
TEST_F(AnswerRouterTest, ACloudAnswerNamesItsRequestBehindItsText) {
  using namespace std::string_literals;
  const QByteArray plain = QByteArray::fromStdString("<DevId>C100</DevId><A/>\0"s);
  struct Case {
    const char* name;
    std::string record;
    quint32 id;
  } cases[] = {
      {"an identity", "<DevId>C100</DevId><A/>\0RequestId=42\0"s, 42},
      {"the largest identity", "<DevId>C100</DevId><A/>\0RequestId=4294967295\0"s, 4294967295u},
      {"none", "<DevId>C100</DevId><A/>\0"s, 0},
      {"past 32 bits", "<DevId>C100</DevId><A/>\0RequestId=4294967296\0"s, 0},
      {"a leading zero", "<DevId>C100</DevId><A/>\0RequestId=042\0"s, 0},
      {"zero", "<DevId>C100</DevId><A/>\0RequestId=0\0"s, 0},
      {"not a number", "<DevId>C100</DevId><A/>\0RequestId=4x\0"s, 0},
      {"no closing NUL", "<DevId>C100</DevId><A/>\0RequestId=42"s, 0},
      {"another word", "<DevId>C100</DevId><A/>\0Request=42\0"s, 0},
  };
  for (const Case& c : cases) {
    QByteArray record = QByteArray::fromStdString(c.record);
    EXPECT_EQ(AnswerRouter::takeRequestId(record), c.id) << c.name;
    if (c.id) EXPECT_EQ(record, plain) << c.name;
    else EXPECT_EQ(record, QByteArray::fromStdString(c.record)) << c.name << ": a record without an identity is cut";
  }

  QList<DeviceAnswer> heard;
  AnswerSubscription s = AnswerRouter::instance().subscribe(cloud_.get(), {300}, [&](const DeviceAnswer& a) { heard << a; });
  AnswerRouter::instance().deliverCloudAnswer(300, QByteArray::fromStdString("<DevId>C100</DevId><A/>\0RequestId=7\0"s));
  AnswerRouter::instance().deliverCloudAnswer(300, plain);
  ASSERT_EQ(heard.size(), 2);
  EXPECT_EQ(heard[0].requestId, 7u);
  EXPECT_EQ(heard[1].requestId, 0u);
  EXPECT_EQ(heard[0].text, heard[1].text) << "the identity changed the page's text";
  EXPECT_EQ(heard[0].device, QStringLiteral("C100"));
}
