// Requests to cloud devices and their answers on the real road: the SDK's
// by-ID calls reach devsim devices through cloudsim's relay directory, and
// their answers (the SDK's time-outs included) come back through the AUX
// callback to the answer router as the client core hands them on, the
// whole record with its length. Each answer is the request's it names: an
// answer, or the SDK's time-out, of a request the client stopped waiting
// for is no later request's.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "answer_test_support.h"
#include "cloud_fixture.h"    // platform/orvalink/tests
#include "devsim_process.h"   // platform/orvalink/tests
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "device/live/pane_commands.h"
#include "device/remote_cfg_request.h"
#include "request_heard.h"
#include "orvalink/orvalink_cloud.h"
#include "testenv/wait_until.h"

namespace {

// As the client core's AUX callback hands a cloud answer to the router.
int routeAux(int type, const char* data, int length) {
  AnswerRouter::instance().postCloudAnswer(type, data ? QByteArray(data, length > 0 ? length : 0) : QByteArray());
  return 0;
}

using requesttest::Heard;
using requesttest::kindName;

// Every answer of one device and code the router hands to the pages.
struct Seen {
  std::vector<DeviceAnswer> answers;
  AnswerSubscription subscription;
  Seen(const QString& device, int code)
      : subscription(AnswerRouter::instance().subscribe(device, {code},
                                                        [this](const DeviceAnswer& a) { answers.push_back(a); })) {}
  int withResult(int result) const {
    int n = 0;
    for (const DeviceAnswer& a : answers) n += a.result == result ? 1 : 0;
    return n;
  }
  std::string text() const {
    std::string s;
    for (const DeviceAnswer& a : answers)
      s += " [" + std::to_string(a.result) + " id " + std::to_string(a.requestId) + " " +
           QString::fromUtf8(a.text).toStdString() + "]";
    return s.empty() ? " none" : s;
  }
};

class CloudRequestRoad : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=CAM9,type=camera,main=320x180,sub=256x144,password-file=" + pw, "--device",
                           "id=NVR9,type=nvr,channels=4,states=1111,main=256x144,sub=256x144,audio=none,password-file=" +
                               pw}));
    startCloud();
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CAM9")) +
                            "},\"1002\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("NVR9")) + "}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    signIn();
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);
    OL_SetAuxResponseCallBack(&routeAux);
    before_ = DeviceHost::instance().registry();
    DeviceHost::instance().setRegistry(&registry_);
    cam_ = addAnsweringRecord(registry_, "1001", DEV_KIND_CLOUD, 0);
    nvr_ = addAnsweringRecord(registry_, "1002", DEV_KIND_CLOUD_NVR, 0);
    nvr_->channelCount = 4;
  }
  void TearDown() override {
    OL_SetAuxResponseCallBack(nullptr);
    OL_StopAll();
    OL_SetSetting("control.answer_ms", "20000");
    setDeviceAnswerDeadlineMs(0);
    // Answers still queued for the GUI thread go to no request of a later test.
    QCoreApplication::processEvents();
    DeviceHost::instance().setRegistry(before_);
    EXPECT_EQ(DeviceRequest::awaitingCount(), 0) << "a request outlived its holder";
    cloudtest::CloudFixture::TearDown();
    sim.stop();
  }
  bool control(const std::string& line) { return sim.control(line).find("\"ok\":true") != std::string::npos; }

  std::string pw;
  oltest::Devsim sim;
  DeviceRegistry registry_;
  DeviceRegistry* before_ = nullptr;
  DevInfoPtr cam_, nvr_;
};

}  // namespace

// The user's Retry after the client gave up on a GET the camera left
// unanswered: the SDK, which waits longer than the client, then answers the
// first GET as timed out while the Retry still awaits its own (slow)
// answer. The time-out is not the Retry's; the Retry takes the device's.
TEST_F(CloudRequestRoad, TheSdksTimeOutOfAnAbandonedGetIsNotTheRetrysAnswer) {
  ASSERT_TRUE(control("set-param CAM9 300 <P v=\"1\"/>"));
  Seen seen(QStringLiteral("1001"), 300);
  ASSERT_TRUE(sim.failAnswer("CAM9", "get", 300, oltest::Devsim::Answer::Silent));
  OL_SetSetting("control.answer_ms", "1500");
  setDeviceAnswerDeadlineMs(400);
  Heard first, retry;
  auto a = DeviceRequest::get(cam_.get(), 300, -1, QByteArray(), first.fn());
  ASSERT_TRUE(a->pending()) << first.text();
  ASSERT_TRUE(waitUntil([&] { return !first.lines.isEmpty(); })) << "the client's deadline did not end the GET";
  EXPECT_EQ(first.text(), "no answer/0/");
  // (It may still have been waiting for the camera's login.)
  ASSERT_TRUE(waitUntil([&] { return sim.received("CAM9", "get", 300) >= 1; }))
      << "the first GET did not reach the camera: received " << sim.received("CAM9", "get", 300);

  // The camera answers again, slowly: the Retry's answer comes well after
  // the SDK's time-out of the first GET.
  ASSERT_TRUE(sim.failAnswer("CAM9", "get", 300, oltest::Devsim::Answer::Off));
  ASSERT_TRUE(control("delay CAM9 4000"));
  OL_SetSetting("control.answer_ms", "20000");
  setDeviceAnswerDeadlineMs(20000);
  auto b = DeviceRequest::get(cam_.get(), 300, -1, QByteArray(), retry.fn());
  ASSERT_TRUE(waitUntil([&] { return seen.withResult(OL_ERR_TIMEOUT) > 0; }, 15000))
      << "the SDK's time-out of the first GET did not come; seen:" << seen.text();
  ASSERT_EQ(seen.answers.size(), 1u) << "the Retry's answer came before the time-out, the case is not made:"
                                     << seen.text();
  EXPECT_NE(seen.answers[0].requestId, 0u) << "the time-out names no request";
  EXPECT_TRUE(retry.lines.isEmpty()) << "the Retry took the first GET's time-out: " << retry.text();
  EXPECT_TRUE(b->pending());

  ASSERT_TRUE(waitUntil([&] { return !retry.lines.isEmpty(); }, 15000)) << "seen:" << seen.text();
  EXPECT_EQ(retry.text(), "taken/0/<P v=\"1\"/>");
  EXPECT_EQ(first.lines.size(), 1);
}

// Two GETs of one code to one channel of a cloud NVR are in flight; the NVR
// answers only the second. The answer is the second's, and the first ends
// without one at the client's deadline.
TEST_F(CloudRequestRoad, TheAnswerToTheSecondOfTwoGetsIsTheSeconds) {
  ASSERT_TRUE(control("set-param NVR9 2520 <G v=\"2\"/>"));
  setDeviceAnswerDeadlineMs(2500);
  ASSERT_TRUE(sim.failAnswer("NVR9", "get", 2520, oltest::Devsim::Answer::Silent));
  Heard first, second;
  auto a = DeviceRequest::get(nvr_.get(), 2520, 1, QByteArray(), first.fn());
  ASSERT_TRUE(waitUntil([&] { return sim.received("NVR9", "get", 2520) >= 1; }))
      << "received " << sim.received("NVR9", "get", 2520);
  ASSERT_TRUE(sim.failAnswer("NVR9", "get", 2520, oltest::Devsim::Answer::Off));
  auto b = DeviceRequest::get(nvr_.get(), 2520, 1, QByteArray(), second.fn());
  ASSERT_TRUE(waitUntil([&] { return !second.lines.isEmpty() || !first.lines.isEmpty(); }, 15000))
      << "no answer came";
  EXPECT_EQ(second.text(), "taken/0/<G v=\"2\"/>");
  EXPECT_TRUE(first.lines.isEmpty()) << "the first GET took the second's answer: " << first.text();
  ASSERT_TRUE(waitUntil([&] { return !first.lines.isEmpty(); }, 15000)) << "the first GET never ended";
  EXPECT_EQ(first.text(), "no answer/0/");
}

// A page reads a code again while its first read is still on its way (the
// first is dropped): the page shows what the second read brought, not the
// first read's older answer, which comes first.
TEST_F(CloudRequestRoad, APageThatReadsAgainShowsTheSecondReadsAnswer) {
  ASSERT_TRUE(control("set-param CAM9 300 <P v=\"old\"/>"));
  ASSERT_TRUE(control("delay CAM9 1500"));
  Seen seen(QStringLiteral("1001"), 300);
  PageExchange io;
  QStringList shown;
  io.onRead = [&](const QByteArray& text) { shown << QString::fromUtf8(text); };
  io.onReadFailed = [&](const RequestOutcome& o) { shown << QStringLiteral("failed %1").arg(o.kind); };
  DeviceRequest::Params get;
  get.code = 300;
  ASSERT_GE(io.read(cam_.get(), get), 0);
  ASSERT_TRUE(waitUntil([&] { return sim.received("CAM9", "get", 300) >= 1; }))
      << "received " << sim.received("CAM9", "get", 300);
  ASSERT_TRUE(control("set-param CAM9 300 <P v=\"new\"/>"));
  ASSERT_GE(io.read(cam_.get(), get), 0);
  ASSERT_TRUE(waitUntil([&] { return seen.answers.size() >= 2; }, 15000)) << "seen:" << seen.text();
  EXPECT_EQ(QString::fromUtf8(seen.answers[0].text).toStdString(), "<P v=\"old\"/>") << seen.text();
  EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), "<P v=\"new\"/>");
  EXPECT_TRUE(io.isRead());
}

// The configuration request a pane's menu sends by its own table of calls
// (OL_GetConfig), whose answer another holder awaits (the main window): the
// call notes the identity the SDK gave it, and the request awaited by that
// identity takes its own answer. The user asked twice, the first time given
// up on: the first request's answer, which comes first, is nobody's.
TEST_F(CloudRequestRoad, AConfigurationRequestAPaneSentIsAwaitedByItsIdentity) {
  ASSERT_TRUE(control("set-param CAM9 300 <P v=\"first\"/>"));
  ASSERT_TRUE(control("delay CAM9 1500"));
  Seen seen(QStringLiteral("1001"), 300);
  // As the main window awaits the request that left just before.
  const auto ask = [&](Heard& heard) {
    EXPECT_EQ(paneCommands().getConfig(cam_->devId, 300, "", -1), 0);
    std::unique_ptr<DeviceRequest> r = DeviceRequest::await(QStringLiteral("1001"), 300, -1, heard.fn());
    if (const quint32 id = RemoteCfgRequest::takeRequestId(cam_.get(), 300)) r->setRequestId(id);
    return r;
  };
  Heard first, second;
  auto a = ask(first);
  ASSERT_TRUE(waitUntil([&] { return sim.received("CAM9", "get", 300) >= 1; }))
      << "received " << sim.received("CAM9", "get", 300);
  a.reset();  // the user asked again
  ASSERT_TRUE(control("set-param CAM9 300 <P v=\"second\"/>"));
  auto b = ask(second);
  ASSERT_TRUE(waitUntil([&] { return seen.answers.size() >= 2; }, 15000)) << "seen:" << seen.text();
  EXPECT_EQ(QString::fromUtf8(seen.answers[0].text).toStdString(), "<P v=\"first\"/>") << seen.text();
  EXPECT_EQ(second.text(), "taken/0/<P v=\"second\"/>");
  EXPECT_TRUE(first.lines.isEmpty()) << first.text();
}
