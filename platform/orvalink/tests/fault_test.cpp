// The layer against the device faults of the control port: damaged and
// truncated frames, a time stamp jump, lost frames, a bandwidth cap, damaged
// answer texts and an account that locks after refused logins. Each leaves
// the layer in a clear state: the stream goes on (or comes back), the login
// stays up, the refusal is reported and not hammered.
#include <gtest/gtest.h>

#include "devsim_process.h"
#include "stream_collector.h"

using namespace oltest;

namespace {

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        Recorder::instance().clear();
        pw = passwordFile("pw-fault");
        ASSERT_TRUE(sim.start({"--device", "id=CAM1,password-file=" + pw + ",main=256x144,sub=256x144,audio=none",
                               "--loop-frames", "250"}));
    }
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
    }
    int login(const std::string &password = "pw-fault") {
        return OL_Loc_LoginEx("127.0.0.1", sim.port("CAM1"), "admin", password.c_str(), 0, "", -1);
    }
    int loggedIn() {
        const int h = login();
        EXPECT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
        return h;
    }
    int play(int h, StreamCollector &c) {
        OL_REALPLAY_PARAM p{554, 1, 0, &c, -1};
        return OL_Loc_RealPlay(h, &StreamCollector::callback, &p);
    }
    Devsim sim;
    std::string pw;
};

TEST_F(FaultTest, CorruptFramesDamageSomePicturesAndTheStreamGoesOn) {
    const int h = loggedIn();
    StreamCollector c;
    ASSERT_GT(play(h, c), 0);
    ASSERT_TRUE(waitUntil([&] { return c.decoded().size() >= 10; }));
    sim.control("corrupt-frames CAM1 3");
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "frames_corrupted") == 3; }));
    const size_t after = c.decoded().size();
    // Frames keep arriving on the same stream and decode again after the next key frame.
    ASSERT_TRUE(waitUntil([&] { return c.decoded().size() >= after + 40; }));
    EXPECT_EQ(c.headerCount(), 1);
    const auto n = c.decoded();
    EXPECT_TRUE(StreamCollector::consecutive(n, sim.loopFrames, n.size() - 10));
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 1);
}

TEST_F(FaultTest, ATruncatedFrameEndsTheStreamConnectionAndTheLayerReopensIt) {
    const int h = loggedIn();
    StreamCollector c;
    ASSERT_GT(play(h, c), 0);
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 10; }));
    const int before = c.videoCount();
    sim.control("truncate-frames CAM1 1");
    // The half frame never reaches the callback; a new header and whole frames follow.
    ASSERT_TRUE(
        waitUntil([&] { return c.headerCount() == 2 && c.decoded().size() >= static_cast<size_t>(before) + 20; }));
    EXPECT_EQ(sim.stat("CAM1", "frames_truncated"), 1);
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 1);
}

TEST_F(FaultTest, ATimeStampJumpIsPassedOnAsItCame) {
    const int h = loggedIn();
    StreamCollector c;
    ASSERT_GT(play(h, c), 0);
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 10; }));
    sim.control("time-jump CAM1 -3600000");
    const size_t at = c.stamps().size();
    ASSERT_TRUE(waitUntil([&] { return c.stamps().size() >= at + 10; }));
    const auto s = c.stamps();
    bool jumped = false;
    for (size_t i = at > 0 ? at - 1 : 0; i + 1 < s.size(); ++i) jumped |= s[i] - s[i + 1] > 3500000;
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(StreamCollector::consecutive(c.decoded(), sim.loopFrames));
}

TEST_F(FaultTest, LostFramesLeaveGapsButTheStreamGoesOn) {
    const int h = loggedIn();
    StreamCollector c;
    ASSERT_GT(play(h, c), 0);
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 5; }));
    sim.control("loss CAM1 30");
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "frames_lost") >= 10; }));
    sim.control("loss CAM1 0");
    const long long sent = sim.stat("CAM1", "frames_sent");
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= sent + 30; }));
    EXPECT_EQ(c.headerCount(), 1);
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 1);
}

TEST_F(FaultTest, ABandwidthCapSlowsTheStream) {
    sim.control("bandwidth CAM1 40");  // far below the stream's rate
    const int h = loggedIn();
    StreamCollector c;
    ASSERT_GT(play(h, c), 0);
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 3; }));
    const auto t0 = Clock::now();
    long long bytes0;
    {
        std::lock_guard<std::mutex> l(c.m);
        bytes0 = c.videoBytes;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a measuring window, not a wait for an event
    long long bytes1;
    {
        std::lock_guard<std::mutex> l(c.m);
        bytes1 = c.videoBytes;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_LE((bytes1 - bytes0) * 8 / seconds, 40000 * 1.5);
    sim.control("bandwidth CAM1 0");
    const int at = c.videoCount();
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= at + 25; }, 5000));
}

TEST_F(FaultTest, DamagedAnswerTextsReachTheCallerAndTheLoginStays) {
    const int h = loggedIn();
    sim.control("corrupt-answers CAM1 on");
    ASSERT_EQ(OL_Loc_SendCommand(h, 1012, 0, "", -1), 0);
    ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, 1012).empty(); }));
    const std::string text = Recorder::instance().messages(h, 1012)[0].text;
    EXPECT_EQ(text.find("Version=\"V1.0.0-sim\"/>"), std::string::npos) << text;
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 1);
    sim.control("corrupt-answers CAM1 off");
    ASSERT_EQ(OL_Loc_SendCommand(h, 1012, 0, "", -1), 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().messages(h, 1012).size() == 2; }));
    EXPECT_NE(Recorder::instance().messages(h, 1012)[1].text.find("V1.0.0-sim"), std::string::npos);
}

// A wrong password is reported once and retried only after the refusal wait,
// so the device's lock (after 3 refusals) comes late; a locked account is
// reported as such, and the right password gets in once it is unlocked.
TEST_F(FaultTest, RefusedLoginsBackOffAndALockedAccountIsReported) {
    OL_SetSetting("reconnect.refused_ms", "400");
    sim.control("lock-after CAM1 3 600000");
    const int h = login("wrong");
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "logins_refused") >= 1; }));
    // In 300 ms a client without the wait would have tried about six times (reconnect.max_ms 300 is 50..300).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a counting window
    EXPECT_LE(sim.stat("CAM1", "logins_refused"), 2);
    ASSERT_TRUE(waitUntil([&] {
        for (auto &e : Recorder::instance().events(h))
            if (e.code == OL_EVENT_REFUSED && e.text == "-104") return true;
        return false;
    }));
    // Three wrong passwords, then the lock (refused logins count both).
    EXPECT_GE(sim.stat("CAM1", "logins_locked"), 1);
    EXPECT_EQ(sim.stat("CAM1", "logins_refused") - sim.stat("CAM1", "logins_locked"), 3);
    OL_Loc_Logout(h);
    // Locked: the right password is refused too.
    Recorder::instance().clear();
    const int good = login();
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(good, OL_EVENT_REFUSED); }));
    EXPECT_EQ(Recorder::instance().events(good).back().text, "-104");
    sim.control("unlock CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(good, OL_EVENT_LOGGED_IN); }));
}

// A password refused while a live stream plays: the stream's connection,
// refused like the login's, waits as long before it tries again, so the two
// refusals stay below the device's lock (after 3) and the stream comes back
// once the password is taken again.
TEST_F(FaultTest, ALiveStreamRefusedItsLoginWaitsAndDoesNotLockTheAccount) {
    const int h = loggedIn();
    StreamCollector c;
    ASSERT_GT(play(h, c), 0);
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 3; }));
    OL_SetSetting("reconnect.refused_ms", "4000");
    sim.control("lock-after CAM1 3 600000");
    sim.control("refuse-password CAM1 on");
    sim.control("drop CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_REFUSED); }));
    // Without the wait the stream would try again about every 300 ms (reconnect.max_ms).
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // a counting window
    EXPECT_EQ(sim.stat("CAM1", "logins_locked"), 0);
    sim.control("refuse-password CAM1 off");
    const int at = c.videoCount();
    EXPECT_TRUE(waitUntil([&] { return c.videoCount() >= at + 10; }, 15000)) << "frames: " << c.videoCount();
    EXPECT_EQ(sim.stat("CAM1", "logins_locked"), 0);
    EXPECT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(h) == 1; }));
}

TEST_F(FaultTest, FaultCommandsAreChecked) {
    for (const char *bad : {"loss CAM1 101", "loss CAM1", "bandwidth CAM1 fast", "corrupt-frames CAM1 -1",
                            "time-jump CAM1 x", "lock-after CAM1 2 soon", "corrupt-answers CAM1 maybe", "loss NOPE 5"})
        EXPECT_NE(sim.control(bad).find("\"ok\":false"), std::string::npos) << bad;
    EXPECT_NE(sim.control("corrupt-frames CAM1").find("\"ok\":true"), std::string::npos);
}

}  // namespace
