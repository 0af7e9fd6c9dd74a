// The gate between the devices' events and the window's queue: which states
// reach the window once the queue is handled, and in what order.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <tuple>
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
       {{7002, OL_EVENT_OFFLINE, 2}, {7002, 4, 3}}},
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
