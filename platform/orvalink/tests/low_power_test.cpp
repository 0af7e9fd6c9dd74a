// Sleeping battery and 4G devices: the layer sees the low-power refusal
// (-304) while a device sleeps, logs in once it is woken, and its streams end
// when the device falls asleep again; a device that never wakes stays
// refused with a clear state.
#include <gtest/gtest.h>

#include "devsim_process.h"
#include "stream_collector.h"

using namespace oltest;

namespace {

class LowPowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        Recorder::instance().clear();
        pw = passwordFile("pw-lp");
        ASSERT_TRUE(sim.start({"--device",
                               "id=BAT1,battery=1,sleep-after=400,wake-delay=300,password-file=" + pw +
                                   ",main=256x144,sub=256x144,audio=none",
                               "--device",
                               "id=BAT2,4g=1,sleep-after=60000,never-wakes=1,password-file=" + pw +
                                   ",main=256x144,sub=256x144,audio=none"}));
    }
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
    }
    std::string power(const std::string &dev) {
        const std::string s = sim.control("power " + dev);
        return orvalink::wire::Json::parse(s.data(), s.size()).getString("state");
    }
    int play(int lh, StreamCollector &c) {
        OL_REALPLAY_PARAM p{554, 1, 1, &c, -1};
        return OL_Loc_RealPlay(lh, &StreamCollector::callback, &p);
    }
    bool refusedWith304(int h) {
        for (auto &e : Recorder::instance().events(h))
            if (e.code == OL_EVENT_REFUSED && e.text == "-304") return true;
        return false;
    }
    Devsim sim;
    std::string pw;
};

TEST_F(LowPowerTest, ASleepingDeviceRefusesUntilWokenThenSleepsAgainWhenIdle) {
    // Idle from the start: it falls asleep without a stream.
    ASSERT_TRUE(waitUntil([&] { return power("BAT1") == "asleep"; }));
    const int h = OL_Loc_LoginEx("127.0.0.1", sim.port("BAT1"), "admin", "pw-lp", 0, "", -1);
    ASSERT_GT(h, 0);
    ASSERT_TRUE(waitUntil([&] { return refusedWith304(h); }));
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 0);
    EXPECT_EQ(sim.stat("BAT1", "logins_ok"), 0);

    // Woken: waking for the delay, then the retrying login gets in and a stream plays.
    EXPECT_NE(sim.control("wake BAT1").find("true"), std::string::npos);
    EXPECT_EQ(power("BAT1"), "waking");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    EXPECT_EQ(power("BAT1"), "awake");
    StreamCollector c;
    const int sh = play(h, c);
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitUntil([&] { return c.decoded().size() >= 20; }));
    // A stream keeps it awake past its idle time.
    EXPECT_EQ(power("BAT1"), "awake");

    // The last view goes and the device is released: asleep at once, the
    // login is lost and refused again.
    EXPECT_EQ(OL_Loc_StopRealPlay(sh), 0);
    sim.control("release BAT1");
    ASSERT_TRUE(waitUntil([&] { return power("BAT1") == "asleep"; }));
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(h) == 0; }));
    Recorder::instance().clear();
    ASSERT_TRUE(waitUntil([&] { return refusedWith304(h); }));
    EXPECT_EQ(sim.stat("BAT1", "wakes"), 1);
}

TEST_F(LowPowerTest, AnOpenStreamEndsWhenTheDeviceFallsAsleep) {
    // It falls asleep when told only: however long the login and the
    // stream's open take, its idle time does not put it to sleep before.
    ASSERT_EQ(sim.control("sleep-after BAT1 600000"), "{\"ok\":true}");
    sim.control("wake BAT1");
    const int h = OL_Loc_LoginEx("127.0.0.1", sim.port("BAT1"), "admin", "pw-lp", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    StreamCollector c;
    ASSERT_GT(play(h, c), 0);
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 10; })) << c.videoCount() << " pictures";
    EXPECT_EQ(power("BAT1"), "awake");
    sim.control("sleep BAT1");
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(h) == 0; }));
    // Its stream's session is over: what it sent by then is all it sends, and
    // every one of those pictures reaches the stream's callback.
    ASSERT_TRUE(waitUntil([&] { return sim.stat("BAT1", "stream_sessions") == 0; }))
        << sim.stat("BAT1", "stream_sessions") << " stream sessions";
    const long long sent = sim.stat("BAT1", "frames_sent");
    ASSERT_TRUE(waitUntil([&] { return static_cast<long long>(c.videoCount()) >= sent; }))
        << c.videoCount() << " of " << sent << " pictures";
    EXPECT_EQ(static_cast<long long>(c.videoCount()), sent);
}

TEST_F(LowPowerTest, ADeviceThatNeverWakesStaysRefusedAndReportsNo4gLink) {
    sim.control("sleep BAT2");
    EXPECT_EQ(power("BAT2"), "asleep");
    sim.control("wake BAT2");
    const int h = OL_Loc_LoginEx("127.0.0.1", sim.port("BAT2"), "admin", "pw-lp", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return refusedWith304(h); }));
    EXPECT_EQ(power("BAT2"), "asleep");
    EXPECT_EQ(sim.stat("BAT2", "link4g"), 0);
    // Once it may wake again, a wake brings it back.
    sim.control("never-wakes BAT2 off");
    sim.control("wake-delay BAT2 0");
    sim.control("wake BAT2");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
}

TEST_F(LowPowerTest, PowerCommandsAreChecked) {
    EXPECT_NE(sim.control("wake-delay BAT1 soon").find("false"), std::string::npos);
    EXPECT_NE(sim.control("never-wakes BAT1 maybe").find("false"), std::string::npos);
    EXPECT_NE(sim.control("sleep-after BAT1 -5").find("false"), std::string::npos);
    EXPECT_NE(sim.control("power NOPE").find("unknown device"), std::string::npos);
}

}  // namespace
