// A replay replaced while its first packet is on its way: the packet came
// before its own start registered it, and is held there until the start
// that replaces the replay is about to wait for the replay's thread. That
// start returns, and the new replay plays.
#include <QDate>
#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "device_test_support.h"
#include "playback_core_fixture.h"
#include "replay_join_hook.h"  // platform/orvalink/src

using namespace dt;

namespace {

using Point = OrvalinkImpl::StreamPoint;
using Clock = std::chrono::steady_clock;

// What the hooks saw, and the hold of the first replay's first packet.
struct HeldFirstPacket {
  std::mutex m;
  std::condition_variable cv;
  qint64 firstReplay = 0;   // the first replay's handle, once its start is back from the layer
  qint64 heldStream = 0;    // the stream whose packet is held (0: none came yet)
  bool released = false;    // the start that replaces it is about to wait for its thread
  bool gaveUp = false;      // the hold ended at its deadline, not by that start
  int joinedFirst = 0;      // waits for the first replay's thread begun

  // On the first replay's thread: its first packet found it unregistered.
  void onUnregistered(qint64 handle) {
    std::unique_lock<std::mutex> l(m);
    if (heldStream != 0) return;  // one packet is held: the first one
    heldStream = handle;
    cv.notify_all();
    if (!cv.wait_for(l, std::chrono::seconds(60), [&] { return released; })) gaveUp = true;
  }
  // On the test's thread: the first start is back, not yet registered; it
  // goes on once its first packet is held.
  bool waitForHeldPacket(qint64 handle) {
    std::unique_lock<std::mutex> l(m);
    if (firstReplay != 0) return true;  // a later start
    firstReplay = handle;
    return cv.wait_for(l, std::chrono::seconds(30), [&] { return heldStream != 0; });
  }
  // On the replacing start's thread, just before it waits for a replay's thread.
  void onJoin(int handle) {
    std::lock_guard<std::mutex> l(m);
    if (handle != firstReplay || heldStream == 0) return;
    ++joinedFirst;
    released = true;
    cv.notify_all();
  }
};

class ReplayReplaceTest : public PlaybackCoreFixture<> {
 protected:
  void SetUp() override {
    fastOrvalink();
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,replay-sec=0,sub=256x144,password-file=" + pwFile()}));
    ASSERT_NO_FATAL_FAILURE(startPlaybackCore());
  }
  void TearDown() override {
    OrvalinkImpl::streamHookForTest() = nullptr;
    orvalink::replayJoinHookForTest() = nullptr;
    stopPlaybackCore();
  }

  oltest::Devsim sim;
  VideoManagement vm;
  FakeView v;  // outlives the entry's streams
};

TEST_F(ReplayReplaceTest, FirstPacketHeldUntilTheReplacingStartWaitsForItsThread) {
  DevInfoPtr rec = makeRecord("CAM1", DEV_KIND_LOCAL, sim.port("CAM1"), devsimPassword());
  registry.addDevInfo(fieldText(rec->key), rec);
  vm.login(rec.get());
  g->addDevice(rec.get());
  PlayerDevicePtr d = g->findDevice("CAM1");
  ASSERT_TRUE(d);
  ASSERT_TRUE(waitUntil([&] { return d->online && !d->systemConfigText().empty(); }));
  d->glView.store(&v);
  d->currentDay = today;
  d->dayStartTime = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();

  HeldFirstPacket held;
  bool firstPacketCame = true;
  OrvalinkImpl::streamHookForTest() = [&](Point p, qint64 handle) {
    if (p == Point::CallbackOfUnregistered) held.onUnregistered(handle);
    if (p == Point::ReplayStartReturned && !held.waitForHeldPacket(handle)) firstPacketCame = false;
  };
  orvalink::replayJoinHookForTest() = [&](int handle) { held.onJoin(handle); };

  ASSERT_EQ(d->startReplay((today + "084000").c_str()), 0);
  ASSERT_TRUE(firstPacketCame) << "no packet of the first replay came before its start registered it";
  const qint64 first = d->replayHandle.load();
  {
    std::lock_guard<std::mutex> l(held.m);
    ASSERT_EQ(held.heldStream, first);
    ASSERT_FALSE(held.released);
  }

  // The replacing start (the entry's, as its page restarts it at another
  // time) on a thread of its own: a start that waits for the held packet's
  // thread while that packet waits for the start never returns.
  struct Outcome {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    int result = -100;
  };
  auto out = std::make_shared<Outcome>();
  const std::string second = today + "090000";
  std::thread([d, out, second] {
    const int r = OrvalinkImpl::getInstance()->startReplay(d, second.c_str());
    std::lock_guard<std::mutex> l(out->m);
    out->done = true;
    out->result = r;
    out->cv.notify_all();
  }).detach();
  bool returned;
  {
    std::unique_lock<std::mutex> l(out->m);
    returned = out->cv.wait_for(l, std::chrono::seconds(60), [&] { return out->done; });
  }
  if (!returned) {
    // Nothing can end that start now, nor the layer's clean-up after it.
    std::lock_guard<std::mutex> l(held.m);
    std::fprintf(stderr,
                 "FAILED: the start replacing replay %lld did not return within 60 s: it waits for that replay's "
                 "thread (waits for it begun: %d), whose first packet, held until then (released: %s), waits in "
                 "turn for the start\n",
                 static_cast<long long>(first), held.joinedFirst, held.released ? "yes" : "no");
    std::fflush(stderr);
    std::_Exit(1);
  }
  EXPECT_EQ(out->result, 0);
  {
    std::lock_guard<std::mutex> l(held.m);
    EXPECT_EQ(held.joinedFirst, 1) << "the replaced replay's thread was not waited for by the start";
    EXPECT_TRUE(held.released);
    EXPECT_FALSE(held.gaveUp);
  }
  EXPECT_NE(d->replayHandle.load(), first);
  EXPECT_TRUE(OrvalinkImpl::getInstance()->streamLetGo(first));
  // The new replay plays: its own first packets were not lost to the hold.
  ASSERT_TRUE(waitUntil([&] { return v.count() >= 10; })) << "pictures: " << v.count();
  d->stopReplay();
  d->glView.store(nullptr);
}

}  // namespace
