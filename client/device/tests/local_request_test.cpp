// Requests to a device reached by address and their answers on the real
// road: the SDK's calls by login handle reach a devsim camera, and its
// answers come back through the device-message callback to the answer
// router as the client core hands them on. Each answer is the request's
// whose ID the device echoed: the late answer of a request the client
// stopped waiting for is no later request's.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "answer_test_support.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_event_gate.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "orvalink/orvalink.h"
#include "request_heard.h"
#include "testenv/wait_until.h"

namespace {

// As the client core's device-message callback hands an answer to the router.
int routeMessage(int handle, int packed, const char* text, void*) {
  AnswerRouter::instance().postDeviceAnswer(handle, packed, text ? QByteArray(text) : QByteArray());
  return 0;
}

// The messages a page would show for its saves, as "title: text".
struct Shown : ExchangePresenter {
  QStringList messages;
  void showSaveMessage(const QString& title, const QString& text) override {
    messages << title + QStringLiteral(": ") + text;
  }
  std::string text() const { return messages.isEmpty() ? " none" : messages.join(QStringLiteral(" | ")).toStdString(); }
};

// The losses and logins the SDK told (on its thread).
std::atomic<int> g_losses{0}, g_logins{0};

// As the client core's device-event callback hands the connection's states
// on: a loss is noted as it is told, and the states wait for the GUI thread
// in the device event gate, which hands each to the router when the window
// comes to it.
int routeEvent(int handle, int code, const void*, void*) {
  if (code == OL_EVENT_LOGGED_IN) ++g_logins;
  if (code == OL_EVENT_OFFLINE) {
    ++g_losses;
    AnswerRouter::noteConnectionLoss(handle);
  }
  if (DeviceEventGate::stateKind(code) < 0) return 0;
  // The gate holds a payload per state (the core's event record).
  DeviceEventGate::instance().postState(
      handle, code, new int(code),
      [](int loginHandle, int eventCode, void* payload) {
        delete static_cast<int*>(payload);
        AnswerRouter::instance().deliverDeviceEvent(loginHandle, eventCode, QByteArray());
      },
      [](void* payload) { delete static_cast<int*>(payload); });
  return 0;
}

class LocalRequestRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string password = "pw-local-road";
    ASSERT_TRUE(sim.start({"--device", "id=CAMR,type=camera,main=320x180,sub=256x144,audio=none,password-file=" +
                                           oltest::passwordFile(password)}));
    oltest::fastSettings();
    OL_SetDevMessageCallBack(&routeMessage, nullptr);
    OL_SetDevEventCallBack(&routeEvent, nullptr);
    const int port = sim.port("CAMR");
    handle_ = OL_Loc_LoginEx("127.0.0.1", port, "admin", password.c_str(), 0, nullptr, -1);
    ASSERT_GT(handle_, 0);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(handle_) == 1; }, 10000)) << "CAMR never logged in";
    before_ = DeviceHost::instance().registry();
    DeviceHost::instance().setRegistry(&registry_);
    cam_ = addAnsweringRecord(registry_, ("127.0.0.1:" + std::to_string(port)).c_str(), DEV_KIND_LOCAL, handle_);
  }
  void TearDown() override {
    if (handle_ > 0) OL_Loc_Logout(handle_);
    OL_SetDevMessageCallBack(nullptr, nullptr);
    OL_SetDevEventCallBack(nullptr, nullptr);
    setDeviceAnswerDeadlineMs(0);
    // Answers still queued for the GUI thread go to no request of a later test.
    QCoreApplication::processEvents();
    DeviceHost::instance().setRegistry(before_);
    EXPECT_EQ(DeviceRequest::awaitingCount(), 0) << "a request outlived its holder";
    sim.stop();
  }
  bool control(const std::string& line) { return sim.control(line).find("\"ok\":true") != std::string::npos; }

  oltest::Devsim sim;
  int handle_ = 0;
  DeviceRegistry registry_;
  DeviceRegistry* before_ = nullptr;
  DevInfoPtr cam_;
};

}  // namespace

// The user saves on a slow camera and the client gives up waiting; the user
// saves again, and the camera refuses that second save. The first save's
// answer, which the camera sends late while the second save waits, is not
// the second's: the page says the second save was refused, never that it
// succeeded.
TEST_F(LocalRequestRoad, TheLateAnswerOfASaveGivenUpOnIsNotTheNextSavesAnswer) {
  PageExchange io;
  io.setSavesNeedRead(false);
  Shown shown;
  io.setPresenter(&shown, {QStringLiteral("refused (error %1)"), QStringLiteral("not the answer"),
                           QStringLiteral("no answer"), QString()});
  const PageExchange::SaveTexts texts{QStringLiteral("Error"), QStringLiteral("Configuration failed"),
                                      QStringLiteral("Done"), QStringLiteral("Configuration successful")};

  setDeviceAnswerDeadlineMs(500);
  ASSERT_TRUE(control("delay CAMR 2500"));
  ASSERT_EQ(io.saveSet(cam_.get(), 224, -1, "<SystemLogConfig MaxDay=\"7\"/>", texts), 0);
  ASSERT_TRUE(waitUntil([&] { return shown.messages.size() == 1; }, 5000)) << "shown:" << shown.text();
  EXPECT_EQ(shown.messages.value(0).toStdString(), "Error: Configuration failed\nno answer");

  // The second save has the whole deadline; its own answer comes after the
  // first save's late one.
  setDeviceAnswerDeadlineMs(0);
  ASSERT_TRUE(sim.failAnswer("CAMR", "set", 224, oltest::Devsim::Answer::Refuse));
  ASSERT_TRUE(control("delay CAMR 4000"));
  ASSERT_EQ(io.saveSet(cam_.get(), 224, -1, "<SystemLogConfig MaxDay=\"9\"/>", texts), 0);
  ASSERT_TRUE(waitUntil([&] { return shown.messages.size() == 2; }, 12000)) << "shown:" << shown.text();
  EXPECT_EQ(shown.messages.value(1).toStdString(), "Error: Configuration failed\nrefused (error -1)")
      << "shown:" << shown.text();
  EXPECT_FALSE(io.saving());
}

// Two reads of one code in flight on a camera that answers the first one
// late: each read takes the answer to its own request, whatever order the
// answers come in, and the answers name the IDs their requests carried.
TEST_F(LocalRequestRoad, EachReadTakesTheAnswerItsRequestIdNames) {
  ASSERT_TRUE(control("set-param CAMR 204 <SystemLogConfig MaxDay=\"7\"/>"));
  std::vector<quint32> ids;
  AnswerSubscription seen = AnswerRouter::instance().subscribe(
      cam_.get(), {204}, [&](const DeviceAnswer& a) { ids.push_back(a.requestId); });
  requesttest::Heard first, second;
  ASSERT_TRUE(sim.clearReceived("CAMR"));
  ASSERT_TRUE(control("delay CAMR 2000"));
  auto r1 = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), first.fn());
  // The camera has the first read (and answers it late) before it answers
  // faster.
  ASSERT_TRUE(waitUntil([&] { return sim.received("CAMR", "get", 204) == 1; }, 5000));
  ASSERT_TRUE(control("delay CAMR 0"));
  ASSERT_TRUE(control("set-param CAMR 204 <SystemLogConfig MaxDay=\"9\"/>"));
  auto r2 = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), second.fn());
  ASSERT_TRUE(waitUntil([&] { return !r1->pending() && !r2->pending(); }, 8000))
      << "first: " << first.text() << "; second: " << second.text();
  EXPECT_EQ(first.text(), "taken/0/<SystemLogConfig MaxDay=\"7\"/>");
  EXPECT_EQ(second.text(), "taken/0/<SystemLogConfig MaxDay=\"9\"/>");
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], 0u);
  EXPECT_NE(ids[1], 0u);
  EXPECT_NE(ids[0], ids[1]);
}

// The camera's connection drops while two reads and a save await their
// answers (the camera holds them back): all end at the loss, not at the
// deadline, and the save's message says the connection was lost. A request
// sent once the camera is back is answered as usual.
TEST_F(LocalRequestRoad, RequestsCutOffByALostConnectionEndAtTheLoss) {
  ASSERT_TRUE(control("set-param CAMR 204 <SystemLogConfig MaxDay=\"7\"/>"));
  ASSERT_TRUE(control("delay CAMR 60000"));
  PageExchange io;
  io.setSavesNeedRead(false);
  Shown shown;
  io.setPresenter(&shown, {QStringLiteral("refused (error %1)"), QStringLiteral("not the answer"),
                           QStringLiteral("no answer"), QString()});
  requesttest::Heard read;
  auto r = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), read.fn());
  bool lost = false;
  auto lostSeen = [&lost](const RequestOutcome& o) { lost = o.connectionLost; };
  auto watched = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), lostSeen);
  ASSERT_EQ(io.saveSet(cam_.get(), 224, -1, "<SystemLogConfig MaxDay=\"9\"/>",
                       {QStringLiteral("Error"), QStringLiteral("Configuration failed"), QStringLiteral("Done"),
                        QStringLiteral("Configuration successful")}),
            0);
  ASSERT_TRUE(waitUntil([&] { return sim.received("CAMR", "set", 224) == 1; }, 5000));
  QElapsedTimer since;
  since.start();
  ASSERT_TRUE(control("drop CAMR"));
  ASSERT_TRUE(waitUntil([&] { return !r->pending() && !watched->pending() && !io.saving(); }, 5000))
      << "read: " << read.text() << "; shown:" << shown.text();
  EXPECT_LT(since.elapsed(), deviceAnswerDeadlineMs() / 2);
  EXPECT_EQ(read.text(), "no answer/0/");
  EXPECT_TRUE(lost);
  EXPECT_EQ(shown.messages.value(0).toStdString(),
            "Error: Configuration failed\n" + RequestOutcome::connectionLostText().toStdString());

  ASSERT_TRUE(control("delay CAMR 0"));
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(handle_) == 1; }, 10000));
  requesttest::Heard again;
  auto r2 = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), again.fn());
  ASSERT_TRUE(waitUntil([&] { return !r2->pending(); }, 8000));
  // (The camera had carried the save out: only its answer was lost.)
  EXPECT_EQ(again.text(), "taken/0/<SystemLogConfig MaxDay=\"9\"/>");
}

// The camera's connection drops and the login is up again before the
// loss reaches the GUI thread (which was busy meanwhile): a read sent then
// goes on the new connection and takes its answer; the loss ends only the
// read that awaited its answer over the connection that went.
TEST_F(LocalRequestRoad, ALossToldAfterAFastReconnectEndsOnlyTheRequestsOfTheLostConnection) {
  ASSERT_TRUE(control("set-param CAMR 204 <SystemLogConfig MaxDay=\"7\"/>"));
  ASSERT_TRUE(control("delay CAMR 60000"));
  g_losses = 0;
  g_logins = 0;
  requesttest::Heard before, after;
  auto r1 = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), before.fn());
  ASSERT_TRUE(waitUntil([&] { return sim.received("CAMR", "get", 204) == 1; }, 5000));
  ASSERT_TRUE(control("drop CAMR"));
  // No event of the GUI thread runs until the read below is sent.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(g_losses == 1 && g_logins >= 1 && OL_Loc_IsLoggedIn(handle_) == 1) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(g_losses.load(), 1);
  ASSERT_GE(g_logins.load(), 1) << "the login did not come back";
  ASSERT_TRUE(control("delay CAMR 0"));
  auto r2 = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), after.fn());
  ASSERT_TRUE(waitUntil([&] { return !r1->pending() && !r2->pending(); }, 8000))
      << "before: " << before.text() << "; after: " << after.text();
  EXPECT_EQ(before.text(), "no answer/0/");
  EXPECT_EQ(after.text(), "taken/0/<SystemLogConfig MaxDay=\"7\"/>") << "the loss ended a read of the new connection";
}

// A camera that refuses a read, or never answers it (devsim's command-fail
// on a GET code): the page's read ends with its reason, at the deadline for
// the one never answered, and a read once the fault is gone is taken.
TEST_F(LocalRequestRoad, AReadTheCameraRefusesOrNeverAnswersEndsWithItsReason) {
  ASSERT_TRUE(control("set-param CAMR 300 <AlarmConfig Enable=\"1\"/>"));
  struct Case {
    const char* fault;
    const char* told;
  };
  const Case cases[] = {{"stall", "no answer"}, {"-7", "refused (error -7)"}};
  setDeviceAnswerDeadlineMs(800);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(control(std::string("command-fail CAMR 300 ") + c.fault));
    ASSERT_TRUE(sim.clearReceived("CAMR"));
    PageExchange io;
    QStringList told;
    io.onRead = [&](const QByteArray& text) { told << "read: " + QString::fromUtf8(text); };
    io.onReadFailed = [&](const RequestOutcome& o) {
      told << PageExchange::reasonOf(o, {QStringLiteral("refused (error %1)"), QStringLiteral("not the answer"),
                                         QStringLiteral("no answer"), QString()});
    };
    ASSERT_GE(io.read(cam_.get(), {DeviceRequest::Kind::Get, 300, -1}), 0);
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }, 8000)) << "the read never ended";
    EXPECT_EQ(told, QStringList{QString::fromUtf8(c.told)});
    EXPECT_EQ(sim.received("CAMR", "get", 300), 1);
    EXPECT_FALSE(io.isRead());

    ASSERT_TRUE(control("command-fail CAMR 300 off"));
    told.clear();
    ASSERT_TRUE(io.retry());
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }, 8000)) << "the read never ended";
    EXPECT_EQ(told, QStringList{"read: <AlarmConfig Enable=\"1\"/>"});
  }
}

// A camera that echoes request IDs also sends answers of its own, naming no
// request (a later part of an answer, a report), of a code a read awaits:
// such an answer is not the read's, which takes the answer its ID names.
TEST_F(LocalRequestRoad, AnAnswerTheCameraSendsOfItsOwnIsNotTheAwaitedReadsAnswer) {
  ASSERT_TRUE(control("set-param CAMR 204 <SystemLogConfig MaxDay=\"7\"/>"));
  requesttest::Heard warm;
  auto r0 = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), warm.fn());
  ASSERT_TRUE(waitUntil([&] { return !r0->pending(); }, 8000)) << warm.text();
  ASSERT_EQ(warm.text(), "taken/0/<SystemLogConfig MaxDay=\"7\"/>");

  ASSERT_TRUE(sim.clearReceived("CAMR"));
  ASSERT_TRUE(control("delay CAMR 1500"));
  requesttest::Heard read;
  auto r = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), read.fn());
  ASSERT_TRUE(waitUntil([&] { return sim.received("CAMR", "get", 204) == 1; }, 5000));
  std::vector<QByteArray> ownAnswers;
  AnswerSubscription seen = AnswerRouter::instance().subscribe(cam_.get(), {204}, [&](const DeviceAnswer& a) {
    if (!a.requestId) ownAnswers.push_back(a.text);
  });
  ASSERT_TRUE(control("answer-flood CAMR 204 1 0 <SystemLogConfig MaxDay=\"1\"/>"));
  ASSERT_TRUE(waitUntil([&] { return !ownAnswers.empty(); }, 5000)) << "the camera's own answer never came";
  EXPECT_TRUE(r->pending()) << read.text();
  ASSERT_TRUE(waitUntil([&] { return !r->pending(); }, 8000)) << "the read never ended";
  EXPECT_EQ(read.text(), "taken/0/<SystemLogConfig MaxDay=\"7\"/>");
  ASSERT_TRUE(control("delay CAMR 0"));
}

// The layer logs the connection in again for a talk-back start the camera
// never answered, while a read the camera answers slowly is out on that
// connection. The renewal waits for the read's answer (within the layer's
// time for it): the read takes the camera's answer, where it ended at the
// renewal's loss with the lost-connection text; the connection is renewed
// after it.
TEST_F(LocalRequestRoad, AReadOutWhenTheLayerRenewsTheConnectionTakesItsAnswer) {
  struct Restore {
    ~Restore() { OL_SetSetting("talk.answer_ms", "10000"); }
  } restore;
  ASSERT_TRUE(control("set-param CAMR 204 <SystemLogConfig MaxDay=\"5\"/>"));
  ASSERT_EQ(OL_SetSetting("talk.answer_ms", "500"), OL_OK);
  ASSERT_TRUE(control("talk-delay CAMR 600000"));
  g_losses = 0;
  ASSERT_EQ(OL_Loc_StartSpeak(handle_, 0), 0);
  ASSERT_TRUE(control("delay CAMR 2000"));
  requesttest::Heard read;
  auto r = DeviceRequest::get(cam_.get(), 204, -1, QByteArray(), read.fn());
  ASSERT_TRUE(waitUntil([&] { return !r->pending(); }, 10000)) << "the read never ended";
  EXPECT_EQ(read.text(), "taken/0/<SystemLogConfig MaxDay=\"5\"/>");
  ASSERT_TRUE(waitUntil([&] { return g_losses == 1; }, 10000)) << "the connection was not logged in again";
  ASSERT_TRUE(control("delay CAMR 0"));
  ASSERT_TRUE(control("talk-delay CAMR 0"));
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(handle_) == 1; }, 10000)) << "the login did not come back";
}
