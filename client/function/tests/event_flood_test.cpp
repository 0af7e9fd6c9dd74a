// A camera that floods the client with events, against devsim: what waits
// for the window stays bounded per device, a state keeps only its newest,
// and what answers a request is never dropped.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "devsim_process.h"  // platform/orvalink/tests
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
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x180,sub=256x144,password-file=" +
                                           oltest::passwordFile(kPassword)}));
    sink = new EventSink();
    core = new KalmoraClientFunction(sink);
    const std::string address = "127.0.0.1";
    OL_LOGIN_INFO info{address.c_str(), sim.port("CAM1"), "admin", kPassword, 0, 0};
    handle = OL_Loc_Login(&info);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(handle) == 1; }));
    // What the login brought is handled and the device is quiet: nothing of
    // it waits, and no event came for a while.
    int lastCount = -1;
    auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] {
      const int count = static_cast<int>(sink->events.size());
      if (count != lastCount || gate().counts(handle).waiting != 0) {
        lastCount = count;
        quietSince = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(300);
    })) << gate().counts(handle).waiting << " events wait";
    sink->clear();
  }
  void TearDown() override {
    if (handle > 0) OL_Loc_Logout(handle);
    delete core;
    delete sink;
    sim.stop();
    ::unsetenv("KALMORA_CLOUD_URL");
    KalmoraClientFunction::setPinger(nullptr);
  }
  static DeviceEventGate& gate() { return DeviceEventGate::instance(); }
  // Floods and waits, without running the event loop (the window is busy),
  // until the gate has seen every event: taken, dropped or replaced.
  bool floodWhileTheWindowIsBusy(int code, int count, const std::string& text,
                                 const std::function<quint64(const DeviceEventGate::Counts&)>& seen) {
    const quint64 before = seen(gate().counts(handle));
    const std::string reply = sim.control("event-flood CAM1 " + std::to_string(code) + " " + std::to_string(count) +
                                          (text.empty() ? "" : " " + text));
    if (reply.find("\"ok\":true") == std::string::npos) {
      ADD_FAILURE() << "devsim: " << reply;
      return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen(gate().counts(handle)) - before < static_cast<quint64>(count)) {
      if (std::chrono::steady_clock::now() >= end) {
        const DeviceEventGate::Counts c = gate().counts(handle);
        ADD_FAILURE() << "the gate saw " << (seen(c) - before) << " of " << count << " events (waiting " << c.waiting
                      << ", dropped " << c.dropped << ", replaced " << c.replaced << ")";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  oltest::Devsim sim;
  EventSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
  int handle = 0;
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
// PTZ result (21), which a request waits for, is always taken.
TEST_F(EventFloodTest, PastTheBoundADevicesEventsAreDroppedButAnswersAreKept) {
  struct Case {
    int code;
    int count;
    int handled;  // what reaches the window
    quint64 dropped;
  } cases[] = {
      {23, 3000, DeviceEventGate::kMaxWaitingEvents, 3000 - DeviceEventGate::kMaxWaitingEvents},
      {21, DeviceEventGate::kMaxWaitingEvents + 300, DeviceEventGate::kMaxWaitingEvents + 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    WarningCounter warnings;
    sink->clear();
    const quint64 droppedBefore = gate().counts(handle).dropped;
    ASSERT_TRUE(floodWhileTheWindowIsBusy(c.code, c.count, "<R n=\"{n}\"/>", [](const DeviceEventGate::Counts& k) {
      return static_cast<quint64>(k.waiting) + k.dropped;
    }));
    EXPECT_EQ(gate().counts(handle).waiting, c.handled);
    EXPECT_EQ(gate().counts(handle).dropped - droppedBefore, c.dropped);
    ASSERT_TRUE(waitUntil([&] { return gate().counts(handle).waiting == 0; }))
        << gate().counts(handle).waiting << " events still wait";
    EXPECT_EQ(eventsOf(*sink, c.code), c.handled);
    const int startLines = warnings.count("further events are dropped");
    const int endLines = warnings.count("were dropped while the window was behind");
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
