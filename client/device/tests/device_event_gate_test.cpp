// The gate between the devices' events and the window's queue: which states
// reach the window once the queue is handled, and in what order.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "device/device_event_gate.h"
#include "orvalink/orvalink.h"

namespace {

struct Posted {
  int handle, code, id;
};

std::vector<std::tuple<int, int, int>> g_delivered;  // handle, code, payload id
std::vector<int> g_released;

void deliver(int handle, int code, void* payload) {
  int* id = static_cast<int*>(payload);
  g_delivered.emplace_back(handle, code, *id);
  delete id;
}

void release(void* payload) {
  int* id = static_cast<int*>(payload);
  g_released.push_back(*id);
  delete id;
}

}  // namespace

// States posted while the window is busy, then the queue handled: the
// newest of each kind per device, in the order each kind first stood; a lost
// connection a newer state replaced still comes, just before the newest.
TEST(DeviceEventGate, StatesWaitOnceAndTheNewestOfEachKindIsHandled) {
  using Seen = std::vector<std::tuple<int, int, int>>;
  struct Case {
    const char* what;
    std::vector<Posted> posted;
    Seen handled;
  } cases[] = {
      {"channel states", {{7001, 51, 1}, {7001, 51, 2}, {7001, 51, 3}}, {{7001, 51, 3}}},
      {"logged in, lost, logged in", {{7002, 4, 1}, {7002, OL_EVENT_OFFLINE, 2}, {7002, 4, 3}},
       {{7002, 4, 1}, {7002, OL_EVENT_OFFLINE, 2}, {7002, 4, 3}}},
      {"lost three times", {{7003, 2, 1}, {7003, 2, 2}, {7003, 2, 3}}, {{7003, 2, 1}, {7003, 2, 3}}},
      {"two kinds", {{7004, 4, 1}, {7004, 51, 2}, {7004, 5, 3}, {7004, 50, 4}},
       {{7004, 5, 3}, {7004, 51, 2}, {7004, 50, 4}}},
      {"two devices", {{7005, 4, 1}, {7006, 4, 2}, {7005, 31, 3}}, {{7005, 31, 3}, {7006, 4, 2}}},
  };
  DeviceEventGate& gate = DeviceEventGate::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_delivered.clear();
    g_released.clear();
    for (const Posted& p : c.posted) ASSERT_TRUE(gate.postState(p.handle, p.code, new int(p.id), deliver, release));
    for (const Posted& p : c.posted) EXPECT_LE(gate.counts(p.handle).waiting, 3);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(g_delivered, c.handled);
    // Every state is handled or let go, once.
    EXPECT_EQ(g_delivered.size() + g_released.size(), c.posted.size());
    for (const Posted& p : c.posted) EXPECT_EQ(gate.counts(p.handle).waiting, 0);
  }
}

// A lost connection is never handled before what came ahead of it: an answer
// the device gave before it went (posted between its states) reaches the
// window while the connection still stands, so the loss cannot end the
// request it answered, nor a request of the next connection before its
// answer.
TEST(DeviceEventGate, ALostConnectionKeepsItsPlaceAfterWhatCameBefore) {
  static constexpr int kAnswer = -1;  // an answer posted to the window's thread
  struct Step {
    int code, id;  // code kAnswer: an answer with that id
  };
  using Seen = std::vector<std::pair<int, int>>;  // code (kAnswer for an answer), id
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Seen handled;
  } cases[] = {
      {"logged in, answer, lost",
       {{4, 1}, {kAnswer, 10}, {OL_EVENT_OFFLINE, 2}},
       {{4, 1}, {kAnswer, 10}, {OL_EVENT_OFFLINE, 2}}},
      {"lost, logged in, answer of the new connection, lost again",
       {{OL_EVENT_OFFLINE, 1}, {4, 2}, {kAnswer, 10}, {OL_EVENT_OFFLINE, 3}},
       {{OL_EVENT_OFFLINE, 1}, {4, 2}, {kAnswer, 10}, {OL_EVENT_OFFLINE, 3}}},
      {"refused, answer, lost, logged in",
       {{31, 1}, {kAnswer, 10}, {OL_EVENT_OFFLINE, 2}, {4, 3}},
       {{31, 1}, {kAnswer, 10}, {OL_EVENT_OFFLINE, 2}, {4, 3}}},
      {"lost twice with nothing between, then logged in",
       {{OL_EVENT_OFFLINE, 1}, {OL_EVENT_OFFLINE, 2}, {4, 3}, {kAnswer, 10}},
       {{OL_EVENT_OFFLINE, 1}, {4, 3}, {kAnswer, 10}}},
  };
  constexpr int kHandle = 7101;
  DeviceEventGate& gate = DeviceEventGate::instance();
  static Seen seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    g_released.clear();
    int posted = 0;
    for (const Step& s : c.steps) {
      if (s.code == kAnswer) {
        const int id = s.id;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [id] { seen.emplace_back(kAnswer, id); }, Qt::QueuedConnection);
      } else {
        ++posted;
        ASSERT_TRUE(gate.postState(
            kHandle, s.code, new int(s.id),
            [](int, int code, void* payload) {
              int* id = static_cast<int*>(payload);
              seen.emplace_back(code, *id);
              delete id;
            },
            release));
      }
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen, c.handled);
    const size_t handledStates = seen.size() - static_cast<size_t>(std::count_if(
                                                   seen.begin(), seen.end(), [](const auto& e) { return e.first == kAnswer; }));
    EXPECT_EQ(handledStates + g_released.size(), static_cast<size_t>(posted));
    EXPECT_EQ(gate.counts(kHandle).waiting, 0);
  }
}

// The device reachable again (event 1) is a state of its connection, as its
// loss is: it goes the loss's road, so it is handled after a loss that waits
// (the playback module heard it first and took the device for gone), and a
// device flooding its own events cannot have it dropped.
TEST(DeviceEventGate, AReachableDeviceIsToldAfterItsLossEvenWhileItsEventsAreDropped) {
  constexpr int kHandle = 7201;
  DeviceEventGate& gate = DeviceEventGate::instance();
  g_delivered.clear();
  g_released.clear();
  ASSERT_TRUE(gate.postState(kHandle, OL_EVENT_OFFLINE, new int(1), deliver, release));
  // Events of its own, past the bound (each waits while its event lives).
  std::vector<std::unique_ptr<QEvent>> waiting;
  while (gate.admit(kHandle, 100)) waiting.emplace_back(gate.makeEvent(kHandle, QEvent::User, 0));
  EXPECT_EQ(waiting.size(), static_cast<size_t>(DeviceEventGate::kMaxWaitingEvents - 1));
  EXPECT_TRUE(gate.postState(kHandle, OL_EVENT_ONLINE, new int(2), deliver, release));
  QCoreApplication::sendPostedEvents();
  using Seen = std::vector<std::tuple<int, int, int>>;
  EXPECT_EQ(g_delivered, (Seen{{kHandle, OL_EVENT_OFFLINE, 1}, {kHandle, OL_EVENT_ONLINE, 2}}));
  EXPECT_TRUE(g_released.empty());
  waiting.clear();
  EXPECT_EQ(gate.counts(kHandle).waiting, 0);
}

namespace {

constexpr int kLoggingHandle = 7301;
std::atomic<int> g_logged{0}, g_loggedHoldingTheGate{0};

// A log sink that asks the gate for its counts as it writes a line of the
// gate's (as a diagnostics writer might). It asks from a thread of its own,
// so that a gate that logs while holding its lock is seen, not deadlocked on.
void sinkAskingTheGate(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (!text.contains(QString::number(kLoggingHandle))) return;
  ++g_logged;
  auto answered = std::make_shared<std::atomic<bool>>(false);
  std::thread([answered] {
    DeviceEventGate::instance().counts(kLoggingHandle);
    *answered = true;
  }).detach();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!*answered && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!*answered) ++g_loggedHoldingTheGate;
}

}  // namespace

// The gate says when a device's drops begin and when the window caught up,
// for its events and for its answers: each line is written with the gate's
// lock let go, so a sink that blocks, or reads the gate, holds back no SDK
// thread and no window.
TEST(DeviceEventGate, ItLogsItsDropsWithItsLockLetGo) {
  DeviceEventGate& gate = DeviceEventGate::instance();
  g_logged = 0;
  g_loggedHoldingTheGate = 0;
  const QtMessageHandler previous = qInstallMessageHandler(sinkAskingTheGate);
  struct Restore {
    QtMessageHandler handler;
    ~Restore() { qInstallMessageHandler(handler); }
  } restore{previous};
  {
    std::vector<std::unique_ptr<QEvent>> waiting;
    while (gate.admit(kLoggingHandle, 100)) waiting.emplace_back(gate.makeEvent(kLoggingHandle, QEvent::User, 0));
    EXPECT_FALSE(gate.admit(kLoggingHandle, 100));
  }
  {
    const QString device = DeviceEventGate::cloudAnswerKey(QString::number(kLoggingHandle));
    std::vector<DeviceEventGate::AnswerTicket> waiting;
    while (auto ticket = gate.admitAnswer(device, 300)) waiting.push_back(std::move(ticket));
    EXPECT_FALSE(gate.admitAnswer(device, 300));
  }
  EXPECT_EQ(g_logged.load(), 4) << "a drop run begins and ends, for events and for answers";
  EXPECT_EQ(g_loggedHoldingTheGate.load(), 0);
  EXPECT_EQ(gate.counts(kLoggingHandle).waiting, 0);
}
