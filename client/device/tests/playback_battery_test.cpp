// A battery camera reached by cloud ID through its playback entry: asleep it
// refuses the replay; woken through the cloud it plays after its wake delay;
// a camera that never wakes keeps refusing.
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "cloud_fixture.h"  // platform/orvalink/tests
#include "clienttesting/device_records.h"
#include "device_test_support.h"
#include "playback_core_fixture.h"
#include "ostradb/cms_db.h"

using namespace dt;

namespace {

// Runs a simulated battery camera behind a test cloud and drives its replay through the playback
// core. Setup puts the camera to sleep, maps cloud ID 1001 to its simulator ports, signs in, and
// then registers the record that yields the playback entry. Each test sends the wake through the
// SDK and polls the replay start, since an accepted wake does not mean the camera is up yet.
// Teardown ends the replay before the core, and the simulator goes last.
class PlaybackBatteryTest : public PlaybackCoreFixture<cloudtest::CloudFixture> {
 protected:
  void SetUp() override {
    fastOrvalink();
    pw = oltest::passwordFile("pw-bat");
    ASSERT_TRUE(sim.start({"--device", "id=BAT1,battery=1,sleep-after=60000,wake-delay=800,password-file=" + pw +
                                           ",main=256x144,sub=256x144,audio=none"}));
    sim.control("sleep BAT1");
    startCloud();
    // Built only after the simulator has started, because its ports are read from the running
    // instance.
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("BAT1")) +
                            ",\"user\":\"admin\",\"password\":\"pw-bat\",\"simControl\":" +
                            std::to_string(sim.controlPort) + ",\"simId\":\"BAT1\"}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    OL_SetAuxResponseCallBack(&OrvalinkImpl::onAuxResponse);
    OL_SetWatchDataCallBack(&OrvalinkImpl::RealData_CB_Cloud);
    signIn();
    ASSERT_NO_FATAL_FAILURE(startPlaybackCore());
    rec = clienttesting::cloudCamera("1001", "SN1001", "Garden");
    ASSERT_EQ(registry.addDevInfo("1001", rec), 0);
    g->addDevice(rec.get());
    dev = g->findDevice("1001");
    ASSERT_TRUE(dev);
    dev->glView.store(&view);
  }
  void TearDown() override {
    // Teardown also runs when an assertion ends setup early, so the entry may be null. The view is
    // declared after it and destroyed first, hence the stop and detach here.
    if (dev) {
      dev->stopReplay();
      dev->glView.store(nullptr);
    }
    stopCloudPlaybackCore();
    sim.stop();
  }
  std::string power() {
    const std::string s = sim.control("power BAT1");
    return orvalink::wire::Json::parse(s.data(), s.size()).getString("state");
  }
  // Tries the replay start until it is taken or the deadline passes; the time it took.
  qint64 startWhenAwake(int deadlineMs, int *result) {
    QElapsedTimer t;
    t.start();
    const std::string at = today + "084000";
    *result = -1;
    // The deadline is checked only before a try, so a slow last try can overrun it; on timeout the
    // last refusal code stays in the result.
    while (t.elapsed() < deadlineMs) {
      *result = dev->startReplay(at.c_str());
      if (*result == 0) break;
      settle(100);
    }
    return t.elapsed();
  }

  oltest::Devsim sim;
  std::string pw;
  DevInfoPtr rec;
  PlayerDevicePtr dev;
  FakeView view;  // outlives the replay
};

TEST_F(PlaybackBatteryTest, AsleepRefusesThenWokenPlaysAfterItsDelay) {
  ASSERT_EQ(power(), "asleep");
  EXPECT_NE(dev->startReplay((today + "084000").c_str()), 0);
  EXPECT_EQ(view.count(), 0);
  QElapsedTimer t;
  t.start();
  ASSERT_EQ(OL_WakeLowPowerDevice("1001"), 0);
  int r = -1;
  startWhenAwake(15000, &r);
  ASSERT_EQ(r, 0);
  // The timer started before the wake call, so the 800 ms delay falls inside it; 700 leaves 100 ms
  // of slack.
  EXPECT_GE(t.elapsed(), 700) << "not before the wake delay";
  EXPECT_EQ(power(), "awake");
  EXPECT_TRUE(waitUntil([&] { return view.count() >= 10; }));
}

TEST_F(PlaybackBatteryTest, ACameraThatNeverWakesKeepsRefusing) {
  ASSERT_EQ(sim.control("never-wakes BAT1 on"), "{\"ok\":true}");
  ASSERT_EQ(OL_WakeLowPowerDevice("1001"), 0);
  int r = 0;
  startWhenAwake(2500, &r);
  EXPECT_NE(r, 0);
  EXPECT_EQ(view.count(), 0);
  EXPECT_NE(power(), "awake");
}

}  // namespace
