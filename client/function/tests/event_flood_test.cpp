// A camera that floods the client with events or answers, against devsim:
// what waits for the window stays bounded per device, a state keeps only its
// newest, what answers a request is never dropped, and another device's
// answers are untouched.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "devsim_process.h"  // platform/orvalink/tests
#include "device/answer_router.h"
#include "device/device_event_gate.h"
#include "function/kalmora_client_function.h"
#include "orvalink/orvalink.h"
#include "test_support.h"
#include "testenv/wait_until.h"

namespace {

const char kPassword[] = "flood-pass-7";

// Counts the warnings of the device layer that hold a piece of text, and
// passes every message on.
class WarningCounter {
 public:
  WarningCounter() : previous_(qInstallMessageHandler(&WarningCounter::handle)) { current() = this; }
  ~WarningCounter() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  int count(const char* piece) const {
    int n = 0;
    for (const QString& line : lines_)
      if (line.contains(QLatin1String(piece))) ++n;
    return n;
  }

 private:
  static WarningCounter*& current() {
    static WarningCounter* c = nullptr;
    return c;
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (WarningCounter* c = current()) {
      if (type == QtWarningMsg) c->lines_ << text;
      if (c->previous_) c->previous_(type, context, text);
    }
  }
  QtMessageHandler previous_;
  QStringList lines_;
};

class EventFloodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KALMORA_CLOUD_URL", "http://127.0.0.1:1", 1);
    KalmoraClientFunction::setPinger([](const QString&, int) { return false; });
    const std::string password = "password-file=" + oltest::passwordFile(kPassword);
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x180,sub=256x144," + password, "--device",
                           "id=CAM2,type=camera,main=320x180,sub=256x144," + password}));
    sink = new EventSink();
    core = new KalmoraClientFunction(sink);
    ASSERT_NO_FATAL_FAILURE(loginQuiet("CAM1", &handle));
    sink->clear();
  }
  // Logs id in and waits until what the login brought is handled and the
  // device is quiet: nothing of it waits, and nothing came for a while.
  void loginQuiet(const char* id, int* loginHandle) {
    const std::string address = "127.0.0.1";
    OL_LOGIN_INFO info{address.c_str(), sim.port(id), "admin", kPassword, 0, 0};
    *loginHandle = OL_Loc_Login(&info);
    ASSERT_GT(*loginHandle, 0);
    const int h = *loginHandle;
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(h) == 1; }));
    const auto waiting = [h] {
      return gate().counts(h).waiting + gate().answerCounts(DeviceEventGate::answerKey(h)).waiting;
    };
    int lastCount = -1;
    auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] {
      const int count = static_cast<int>(sink->events.size());
      if (count != lastCount || waiting() != 0) {
        lastCount = count;
        quietSince = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(300);
    })) << waiting() << " events and answers of " << id << " wait";
  }
  void TearDown() override {
    if (handle > 0) OL_Loc_Logout(handle);
    if (handle2 > 0) OL_Loc_Logout(handle2);
    delete core;
    delete sink;
    sim.stop();
    ::unsetenv("KALMORA_CLOUD_URL");
    KalmoraClientFunction::setPinger(nullptr);
  }
  static DeviceEventGate& gate() { return DeviceEventGate::instance(); }
  // CAM1's events and answers together (the events that answer a request
  // count with its answers).
  DeviceEventGate::Counts both() const {
    DeviceEventGate::Counts c = gate().counts(handle);
    const DeviceEventGate::Counts a = gate().answerCounts(DeviceEventGate::answerKey(handle));
    c.waiting += a.waiting;
    c.dropped += a.dropped;
    return c;
  }
  // Sends a flood of count and waits, without running the event loop (the
  // window is busy), until seen() grew by count.
  bool floodWhileTheWindowIsBusy(const std::string& command, int count, const std::function<quint64()>& seen) {
    const quint64 before = seen();
    const std::string reply = sim.control(command);
    if (reply.find("\"ok\":true") == std::string::npos) {
      ADD_FAILURE() << "devsim: " << reply;
      return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen() - before < static_cast<quint64>(count)) {
      if (std::chrono::steady_clock::now() >= end) {
        ADD_FAILURE() << command << ": the gate saw " << (seen() - before) << " of " << count;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // The same for events of CAM1, until the gate has seen every one: taken,
  // dropped or replaced (seen is given both()).
  bool floodWhileTheWindowIsBusy(int code, int count, const std::string& text,
                                 const std::function<quint64(const DeviceEventGate::Counts&)>& seen) {
    const bool ok = floodWhileTheWindowIsBusy(
        "event-flood CAM1 " + std::to_string(code) + " " + std::to_string(count) + (text.empty() ? "" : " " + text),
        count, [&] { return seen(both()); });
    if (!ok) {
      const DeviceEventGate::Counts c = both();
      ADD_FAILURE() << "waiting " << c.waiting << ", dropped " << c.dropped << ", replaced " << c.replaced;
    }
    return ok;
  }

  oltest::Devsim sim;
  EventSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
  int handle = 0;
  int handle2 = 0;  // CAM2, once a test logs it in
};

int eventsOf(const EventSink& sink, int code) {
  int n = 0;
  for (const ReceivedEvent& r : sink.ofType(EVENT_NVR_CHANNELS))
    if (r.eventCode == code) ++n;
  return n;
}

}  // namespace

// Events nothing waits for (an alarm block, 23) past the bound are dropped,
// said once when the drops begin and once when the window caught up; a
// PTZ result (21), which a request waits for, counts with the device's
// answers: far past the events' bound it is taken, past the answers' bound
// it is dropped as they are.
TEST_F(EventFloodTest, PastTheBoundADevicesEventsAreDroppedButAnswersAreKept) {
  struct Case {
    int code;
    int count;
    int handled;  // what reaches the window
    quint64 dropped;
  } cases[] = {
      {23, 3000, DeviceEventGate::kMaxWaitingEvents, 3000 - DeviceEventGate::kMaxWaitingEvents},
      {21, DeviceEventGate::kMaxWaitingEvents + 300, DeviceEventGate::kMaxWaitingEvents + 300, 0},
      {21, DeviceEventGate::kMaxWaitingAnswers + 300, DeviceEventGate::kMaxWaitingAnswers, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    WarningCounter warnings;
    sink->clear();
    const quint64 droppedBefore = both().dropped;
    ASSERT_TRUE(floodWhileTheWindowIsBusy(c.code, c.count, "<R n=\"{n}\"/>", [](const DeviceEventGate::Counts& k) {
      return static_cast<quint64>(k.waiting) + k.dropped;
    }));
    EXPECT_EQ(both().waiting, c.handled);
    EXPECT_EQ(both().dropped - droppedBefore, c.dropped);
    ASSERT_TRUE(waitUntil([&] { return both().waiting == 0; })) << both().waiting << " events still wait";
    EXPECT_EQ(eventsOf(*sink, c.code), c.handled);
    const int startLines = warnings.count("further events are dropped") + warnings.count("further answers are dropped");
    const int endLines = warnings.count("were dropped while the window was behind") +
                         warnings.count("were dropped before the window caught up");
    EXPECT_EQ(startLines, c.dropped ? 1 : 0);
    EXPECT_EQ(endLines, c.dropped ? 1 : 0);
  }
}

// A state the device repeats while the window is behind waits once: the
// window hears the newest, where the first one stood.
TEST_F(EventFloodTest, AFloodOfChannelStatesReachesTheWindowAsItsNewest) {
  ASSERT_TRUE(floodWhileTheWindowIsBusy(51, 5000, "{n}", [](const DeviceEventGate::Counts& k) {
    return static_cast<quint64>(k.waiting) + k.replaced;
  }));
  EXPECT_EQ(gate().counts(handle).waiting, 1);
  ASSERT_TRUE(waitUntil([&] { return gate().counts(handle).waiting == 0; }));
  QCoreApplication::processEvents();
  ASSERT_EQ(eventsOf(*sink, 51), 1);
  for (const ReceivedEvent& r : sink->ofType(EVENT_NVR_CHANNELS)) {
    if (r.eventCode == 51) {
      EXPECT_EQ(r.data, QByteArray("5000"));
    }
  }
}

namespace {

// What waits for the window of a device's answers, or was dropped.
quint64 answersSeen(const QString& device) {
  const DeviceEventGate::Counts c = DeviceEventGate::instance().answerCounts(device);
  return static_cast<quint64>(c.waiting) + c.dropped;
}

}  // namespace

// A camera that floods answers no request asked for while the window is
// busy: past the bound its further answers are dropped (said once when the
// drops begin, once when the window caught up), the ones taken reach the
// window and the router in order, and the answers another camera sends
// meanwhile are all taken.
TEST_F(EventFloodTest, PastTheBoundADevicesAnswersAreDroppedAndAnotherDevicesAreKept) {
  ASSERT_NO_FATAL_FAILURE(loginQuiet("CAM2", &handle2));
  constexpr int kCode = 0x7a11;
  constexpr int kOther = 300;
  QList<DeviceAnswer> heard;
  AnswerSubscription subscription =
      AnswerRouter::instance().subscribe(QString(), {kCode}, [&](const DeviceAnswer& a) { heard.append(a); });
  const QString cam1 = DeviceEventGate::answerKey(handle);
  const QString cam2 = DeviceEventGate::answerKey(handle2);
  struct Case {
    int count;
    int handled;
    quint64 dropped;
  } cases[] = {
      {DeviceEventGate::kMaxWaitingAnswers + 904, DeviceEventGate::kMaxWaitingAnswers, 904},
      {DeviceEventGate::kMaxWaitingAnswers, DeviceEventGate::kMaxWaitingAnswers, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    WarningCounter warnings;
    sink->clear();
    heard.clear();
    const quint64 droppedBefore = gate().answerCounts(cam1).dropped;
    ASSERT_TRUE(floodWhileTheWindowIsBusy("answer-flood CAM1 " + std::to_string(kCode) + " " +
                                              std::to_string(c.count) + " 0 <R n=\"{n}\"/>",
                                          c.count, [&] { return answersSeen(cam1); }));
    ASSERT_TRUE(floodWhileTheWindowIsBusy("answer-flood CAM2 " + std::to_string(kCode) + " " +
                                              std::to_string(kOther) + " 0 <R n=\"{n}\"/>",
                                          kOther, [&] { return answersSeen(cam2); }));
    EXPECT_EQ(gate().answerCounts(cam1).waiting, c.handled);
    EXPECT_EQ(gate().answerCounts(cam1).dropped - droppedBefore, c.dropped);
    EXPECT_EQ(gate().answerCounts(cam2).waiting, kOther);
    EXPECT_EQ(gate().answerCounts(cam2).dropped, 0u);
    ASSERT_TRUE(waitUntil([&] { return gate().answerCounts(cam1).waiting + gate().answerCounts(cam2).waiting == 0; }))
        << gate().answerCounts(cam1).waiting << " and " << gate().answerCounts(cam2).waiting << " answers still wait";
    // The window and the router each heard what was taken, in order: the
    // first ones the device sent.
    QMap<int, int> window;
    for (const ReceivedEvent& r : sink->ofType(EVENT_DEVICE_AUX_RESPONSE, kCode)) ++window[r.loginHandle];
    EXPECT_EQ(window.value(handle), c.handled);
    EXPECT_EQ(window.value(handle2), kOther);
    QList<QByteArray> fromCam1;
    int fromCam2 = 0;
    for (const DeviceAnswer& a : heard) {
      if (a.loginHandle == handle) fromCam1.append(a.text);
      if (a.loginHandle == handle2) ++fromCam2;
    }
    ASSERT_EQ(fromCam1.size(), c.handled);
    EXPECT_EQ(fromCam1.first(), QByteArray("<R n=\"1\"/>"));
    EXPECT_EQ(fromCam1.last(), QByteArrayLiteral("<R n=\"") + QByteArray::number(c.handled) + "\"/>");
    EXPECT_EQ(fromCam2, kOther);
    EXPECT_EQ(warnings.count("further answers are dropped"), c.dropped ? 1 : 0);
    EXPECT_EQ(warnings.count("were dropped before the window caught up"), c.dropped ? 1 : 0);
  }
}

// The cloud's answers are counted by the device they name (a channel's with
// its device), and the cloud's own answers (naming none) together: a cloud
// device flooding answers loses its further ones past the bound, the others
// are taken.
TEST_F(EventFloodTest, PastTheBoundACloudDevicesAnswersAreDroppedAndOthersAreKept) {
  constexpr int kCode = 0x7a12;
  const int extra = 250;
  QMap<QString, int> heard;
  AnswerSubscription subscription = AnswerRouter::instance().subscribe(
      QString(), {kCode}, [&](const DeviceAnswer& a) { ++heard[a.cloudId.left(a.cloudId.indexOf('-'))]; });
  WarningCounter warnings;
  const auto send = [&](const QByteArray& devId, int count) {
    for (int n = 1; n <= count; ++n) {
      const QByteArray text = (devId.isEmpty() ? QByteArray() : "<DevId>" + devId + "</DevId>") + "<R n=\"" +
                              QByteArray::number(n) + "\"/>";
      ASSERT_EQ(funAuxResponseCallBack(kCode, text.constData(), text.size() + 1), 0);
    }
  };
  ASSERT_NO_FATAL_FAILURE(send("FLOOD01-CH-2", DeviceEventGate::kMaxWaitingAnswers / 2));
  ASSERT_NO_FATAL_FAILURE(send("FLOOD01", DeviceEventGate::kMaxWaitingAnswers / 2 + extra));
  ASSERT_NO_FATAL_FAILURE(send("QUIET02", 20));
  ASSERT_NO_FATAL_FAILURE(send(QByteArray(), 20));
  const QString flood = DeviceEventGate::cloudAnswerKey(QStringLiteral("FLOOD01-CH-2"));
  EXPECT_EQ(flood, DeviceEventGate::cloudAnswerKey(QStringLiteral("FLOOD01")));
  EXPECT_EQ(gate().answerCounts(flood).waiting, DeviceEventGate::kMaxWaitingAnswers);
  EXPECT_EQ(gate().answerCounts(flood).dropped, static_cast<quint64>(extra));
  EXPECT_EQ(gate().answerCounts(DeviceEventGate::cloudAnswerKey(QStringLiteral("QUIET02"))).waiting, 20);
  EXPECT_EQ(gate().answerCounts(DeviceEventGate::cloudAnswerKey(QString())).waiting, 20);
  ASSERT_TRUE(waitUntil([&] { return gate().answerCounts(flood).waiting == 0; }))
      << gate().answerCounts(flood).waiting << " answers still wait";
  ASSERT_TRUE(waitUntil([&] { return heard.value(QString()) == 20; })) << heard.value(QString()) << " of 20";
  EXPECT_EQ(heard.value(QStringLiteral("FLOOD01")), DeviceEventGate::kMaxWaitingAnswers);
  EXPECT_EQ(heard.value(QStringLiteral("QUIET02")), 20);
  EXPECT_EQ(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, kCode).size(), DeviceEventGate::kMaxWaitingAnswers + 40);
  EXPECT_EQ(warnings.count("further answers are dropped"), 1);
  EXPECT_EQ(warnings.count("were dropped before the window caught up"), 1);
}
