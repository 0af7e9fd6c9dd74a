// Login, refusal, reconnection and NVR channel events against devsim.
#include <gtest/gtest.h>

#include "devsim_process.h"

using namespace oltest;

namespace {

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        pw = passwordFile("s3cret-Pw");
        ASSERT_TRUE(sim.start({"--device", "id=CAM1,password-file=" + pw + ",main=352x288,sub=288x160",
                               "--device", "id=NVR1,type=nvr,channels=4,states=1101,password-file=" + pw +
                                               ",main=288x160,sub=288x160,audio=none",
                               "--loop-frames", "50"}));
    }
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
    }
    int login(const std::string &dev, const char *password = "s3cret-Pw") {
        return OL_Loc_LoginEx("127.0.0.1", sim.port(dev), "admin", password, 0, "", -1);
    }
    Devsim sim;
    std::string pw;
};

TEST_F(LoginTest, SuccessReportsReachableThenLoggedIn) {
    const int h = login("CAM1");
    ASSERT_GT(h, 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    EXPECT_EQ(Recorder::instance().codes(h), (std::vector<int>{OL_EVENT_ONLINE, OL_EVENT_LOGGED_IN}));
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 1);
    EXPECT_EQ(sim.stat("CAM1", "logins_ok"), 1);
}

TEST_F(LoginTest, BadPasswordIsRefusedAndNeverLogged) {
    const int h = login("CAM1", "wrong-password");
    ASSERT_GT(h, 0);  // a handle at once; the outcome is an event
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_REFUSED); }));
    auto codes = Recorder::instance().codes(h);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], OL_EVENT_ONLINE);
    EXPECT_EQ(codes[1], OL_EVENT_REFUSED);
    EXPECT_EQ(Recorder::instance().events(h)[1].text, "-301");
    EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN));
    // Retries do not repeat the refusal event.
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "logins_refused") >= 3; }));
    EXPECT_EQ(Recorder::instance().countEvent(h, OL_EVENT_REFUSED), 1);
    // Neither password reaches the log, nor the wire in the clear (the
    // device only ever sees an HMAC).
    const int good = login("CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(good, OL_EVENT_LOGGED_IN); }));
    for (const auto &line : Recorder::instance().logs()) {
        EXPECT_EQ(line.find("wrong-password"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cret-Pw"), std::string::npos) << line;
    }
}

TEST_F(LoginTest, RefusalThenAcceptanceAfterThePasswordIsFixedOnTheDevice) {
    sim.control("refuse-password CAM1 on");
    const int h = login("CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_REFUSED); }));
    sim.control("refuse-password CAM1 off");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    EXPECT_EQ(Recorder::instance().codes(h), (std::vector<int>{OL_EVENT_ONLINE, OL_EVENT_REFUSED, OL_EVENT_LOGGED_IN}));
}

TEST_F(LoginTest, DroppedConnectionReportsLostThenReconnects) {
    const int h = login("CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    sim.control("drop CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_LOGGED_IN) == 2; }));
    EXPECT_EQ(Recorder::instance().codes(h),
              (std::vector<int>{OL_EVENT_ONLINE, OL_EVENT_LOGGED_IN, OL_EVENT_OFFLINE, OL_EVENT_ONLINE,
                                OL_EVENT_LOGGED_IN}));
    EXPECT_EQ(sim.stat("CAM1", "logins_ok"), 2);
}

TEST_F(LoginTest, UnreachableDeviceReportsOfflineOnce) {
    int port = 0;  // a port nobody listens on: take one and let it go
    std::string error;
    int fd = orvalink::wire::listenTcp("127.0.0.1", 0, port, error);
    orvalink::wire::closeFd(fd);
    const int h = OL_Loc_LoginEx("127.0.0.1", port, "admin", "x", 0, "", -1);
    ASSERT_GT(h, 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_OFFLINE); }));
    // Several attempts fail (each is logged) without another event.
    ASSERT_TRUE(waitUntil([&] {
        int n = 0;
        for (auto &l : Recorder::instance().logs())
            if (l.find("refused") != std::string::npos && l.find(std::to_string(port)) != std::string::npos) ++n;
        return n >= 3;
    }));
    EXPECT_EQ(Recorder::instance().codes(h), (std::vector<int>{OL_EVENT_OFFLINE}));
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 0);
}

TEST_F(LoginTest, NvrReportsChannelCountAndStatesAfterLogin) {
    const int h = login("NVR1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_CHANNEL_STATES); }));
    auto ev = Recorder::instance().events(h);
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].code, OL_EVENT_ONLINE);
    EXPECT_EQ(ev[1].code, OL_EVENT_LOGGED_IN);
    EXPECT_EQ(ev[2].code, OL_EVENT_CHANNEL_COUNT);
    EXPECT_EQ(ev[2].text, "4");
    EXPECT_EQ(ev[3].code, OL_EVENT_CHANNEL_STATES);
    EXPECT_EQ(ev[3].text, "1101");
    // A change of the states on the device arrives as event 51.
    sim.control("states NVR1 0111");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_CHANNEL_STATES) == 2; }));
    EXPECT_EQ(Recorder::instance().events(h).back().text, "0111");
}

TEST_F(LoginTest, ChannelCountsAboveTheCapAreDropped) {
    // The counts come on one connection, in the order the device sent them.
    // A keep-alive of the fast settings missed on a loaded machine (600 ms
    // without a word) logs in again, which loses what was sent meanwhile and
    // tells the device's own count at login (4) after it: the connection is
    // kept for the test's length, and that it was is checked.
    OL_SetSetting("keepalive.ms", "60000");
    const int h = login("NVR1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_CHANNEL_STATES); }));
    sim.control("channels NVR1 100000");
    sim.control("channels NVR1 256");
    sim.control("states NVR1 " + std::string(300, '1'));
    sim.control("channels NVR1 7");
    const bool last7 = waitUntil([&] {
        auto ev = Recorder::instance().events(h);
        return !ev.empty() && ev.back().code == OL_EVENT_CHANNEL_COUNT && ev.back().text == "7";
    });
    std::string seen;
    for (auto &e : Recorder::instance().events(h)) seen += " " + std::to_string(e.code) + ":" + e.text.substr(0, 8);
    ASSERT_TRUE(last7) << "the count 7 is not the last event; events:" << seen;
    EXPECT_EQ(Recorder::instance().countEvent(h, OL_EVENT_LOGGED_IN), 1) << "logged in again; events:" << seen;
    std::vector<std::string> counts;
    for (auto &e : Recorder::instance().events(h))
        if (e.code == OL_EVENT_CHANNEL_COUNT) counts.push_back(e.text);
    EXPECT_EQ(counts, (std::vector<std::string>{"4", "256", "7"}));
    EXPECT_EQ(Recorder::instance().countEvent(h, OL_EVENT_CHANNEL_STATES), 1);
}

// The connection's state and the transfers' outcomes are told by the layer
// alone: a device that sends such an event (a connected device "gone", a
// file "received" that was never asked for) is not heard; its own events are.
TEST_F(LoginTest, EventsOnlyTheLayerReportsAreNotTakenFromTheDevice) {
    const int h = login("CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    const size_t before = Recorder::instance().events(h).size();
    for (int code : {OL_EVENT_ONLINE, OL_EVENT_OFFLINE, OL_EVENT_LOGGED_IN, OL_EVENT_LOGGED_OUT, OL_EVENT_FILE_SENT,
                     OL_EVENT_FILE_SEND_FAILED, OL_EVENT_FILE_RECEIVED, OL_EVENT_FILE_RECEIVE_FAILED, OL_EVENT_REFUSED,
                     OL_EVENT_DOWNLOAD_PROGRESS, OL_EVENT_DOWNLOAD_END})
        sim.control("event CAM1 " + std::to_string(code) + " -301");
    // Sent after them on the same connection: once it is here, they were read.
    sim.control("event CAM1 21 <PTZ_ANSWER/>");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_PTZ_ANSWER); }));
    const auto ev = Recorder::instance().events(h);
    std::vector<int> after;
    for (size_t i = before; i < ev.size(); ++i) after.push_back(ev[i].code);
    EXPECT_EQ(after, (std::vector<int>{OL_EVENT_PTZ_ANSWER}));
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 1);
}

// An event the device sends at the instant a control connection's login
// answer has gone, before that login ends, reaches the connection: it takes
// the device's events with its answer, not after it.
TEST_F(LoginTest, AnEventSentAsTheLoginIsAnsweredIsHeard) {
    const std::string reply = sim.control("login-event CAM1 21 <PTZ_ANSWER at=\"login\"/>");
    ASSERT_NE(reply.find("\"ok\":true"), std::string::npos) << reply;
    const int h = login("CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    // Sent after it on the same connection: once this one is here, the one
    // of the login instant was read or never sent.
    sim.control("event CAM1 21 <PTZ_ANSWER at=\"after\"/>");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_PTZ_ANSWER) >= 1; }));
    ASSERT_TRUE(waitUntil([&] {
        for (auto &e : Recorder::instance().events(h))
            if (e.text.find("after") != std::string::npos) return true;
        return false;
    }));
    std::vector<std::string> answers;
    for (auto &e : Recorder::instance().events(h))
        if (e.code == OL_EVENT_PTZ_ANSWER) answers.push_back(e.text);
    EXPECT_EQ(answers, (std::vector<std::string>{"<PTZ_ANSWER at=\"login\"/>", "<PTZ_ANSWER at=\"after\"/>"}));
    EXPECT_EQ(Recorder::instance().countEvent(h, OL_EVENT_LOGGED_IN), 1);
}

TEST_F(LoginTest, LogoutStopsEventsAndForgetsTheHandle) {
    const int h = login("CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    EXPECT_EQ(OL_Loc_Logout(h), 0);
    const size_t n = Recorder::instance().events(h).size();
    sim.control("drop CAM1");
    EXPECT_TRUE(waitUntil([&] { return sim.stat("CAM1", "control_sessions") == 0; }));
    EXPECT_EQ(Recorder::instance().events(h).size(), n);
    EXPECT_EQ(OL_Loc_Logout(h), OL_ERR_ARG);
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), -1);
    EXPECT_EQ(OL_Loc_SendCommand(h, 1020, 0, "", -1), OL_ERR_ARG);
}

TEST_F(LoginTest, BadArgumentsGiveNoHandle) {
    EXPECT_EQ(OL_Loc_LoginEx(nullptr, 1, "a", "b", 0, "", -1), 0);
    EXPECT_EQ(OL_Loc_LoginEx("", 1, "a", "b", 0, "", -1), 0);
    EXPECT_EQ(OL_Loc_LoginEx("127.0.0.1", 0, "a", "b", 0, "", -1), 0);
    EXPECT_EQ(OL_Loc_LoginEx("127.0.0.1", 70000, "a", "b", 0, "", -1), 0);
    EXPECT_EQ(OL_Loc_LoginEx("127.0.0.1:x", 1, "a", "b", 0, "", -1), 0);
    EXPECT_EQ(OL_Loc_Login(nullptr), 0);
    OL_LOGIN_INFO info{"127.0.0.1", sim.port("CAM1"), "admin", "s3cret-Pw", 0, 0};
    const int h = OL_Loc_Login(&info);
    EXPECT_GT(h, 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
}

TEST_F(LoginTest, AddressWithPortOverridesThePortArgument) {
    const std::string addr = "127.0.0.1:" + std::to_string(sim.port("CAM1"));
    const int h = OL_Loc_LoginEx(addr.c_str(), 1, "admin", "s3cret-Pw", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
}

}  // namespace
