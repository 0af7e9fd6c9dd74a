// A battery device behind the cloud: cloudsim's low-power calls reach the
// simulated device, so the status the layer reads follows its real state,
// waking it lets a login in, and releasing it puts it back to sleep.
#include "cloud_fixture.h"
#include "devsim_process.h"

using namespace cloudtest;

namespace {

class CloudLowPowerTest : public CloudFixture {
protected:
    void SetUp() override {
        oltest::fastSettings();
        oltest::Recorder::instance().install();
        oltest::Recorder::instance().clear();
        pw = oltest::passwordFile("pw-cloud");
        ASSERT_TRUE(sim.start({"--device", "id=BAT1,battery=1,sleep-after=60000,wake-delay=200,password-file=" + pw +
                                               ",main=256x144,sub=256x144,audio=none"}));
        sim.control("sleep BAT1");
        startCloud();
        const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("BAT1")) +
                                ",\"simControl\":" + std::to_string(sim.controlPort) + ",\"simId\":\"BAT1\"}}";
        ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
        signIn();
    }
    void TearDown() override {
        CloudFixture::TearDown();
        sim.stop();
    }
    std::string power() {
        const std::string s = sim.control("power BAT1");
        return orvalink::wire::Json::parse(s.data(), s.size()).getString("state");
    }
    double onlineStatus(const char *field) {
        const Answer a = request(0, 1, "/kalmora-member-device/device/low/power/online/status", "devIds=1001,1002");
        J j(a.text);
        return j.num(std::string("data.0.") + field);
    }
    oltest::Devsim sim;
    std::string pw;
};

TEST_F(CloudLowPowerTest, WakeAndReleaseThroughTheCloudChangeTheDevice) {
    EXPECT_EQ(onlineStatus("onlineStatus4g"), 1);
    EXPECT_EQ(onlineStatus("devIsOnline"), 0);
    const int h = OL_Loc_LoginEx("127.0.0.1", sim.port("BAT1"), "admin", "pw-cloud", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return oltest::Recorder::instance().hasEvent(h, OL_EVENT_REFUSED); }));

    ASSERT_EQ(OL_WakeLowPowerDevice("1001"), 0);
    ASSERT_TRUE(waitUntil([&] { return oltest::Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    EXPECT_EQ(power(), "awake");
    EXPECT_EQ(onlineStatus("devIsOnline"), 1);
    EXPECT_EQ(sim.stat("BAT1", "wakes"), 1);

    ASSERT_EQ(OL_ReleaseLowPowerDevice("1001"), 0);
    ASSERT_TRUE(waitUntil([&] { return power() == "asleep"; }));
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(h) == 0; }));
    EXPECT_EQ(onlineStatus("devIsOnline"), 0);
}

// A device that never wakes reports its 4G link down, and the cloud's wake
// answer stays a success (the request was taken) while the device sleeps on.
TEST_F(CloudLowPowerTest, ADeviceThatNeverWakesShowsItsLinkDown) {
    sim.control("never-wakes BAT1 on");
    EXPECT_EQ(onlineStatus("onlineStatus4g"), 0);
    const Answer a = request(1, 1, "/kalmora-member-device/device/wake/low/power", R"({"devIds":[1001]})");
    J j(a.text);
    EXPECT_TRUE(cJSON_IsTrue(j.at("success"))) << a.text;
    EXPECT_EQ(power(), "asleep");
    // The simulator gone: the wake is reported as not delivered.
    sim.stop();
    const Answer b = request(1, 1, "/kalmora-member-device/device/wake/low/power", R"({"devIds":[1001]})");
    J k(b.text);
    EXPECT_FALSE(cJSON_IsTrue(k.at("success"))) << b.text;
}

}  // namespace
