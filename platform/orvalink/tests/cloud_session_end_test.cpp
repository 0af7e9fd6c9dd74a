// Every way a cloud session ends, and the session after it: the online poll
// runs on the session that follows (its requests carry that session's token)
// and the account's whole state is read again at its start, so a device
// whose state changed while no session stood is shown as the cloud has it.
// The cloud's restart is a real one: cloudsim ended with SIGTERM and started
// again on the same ports from its seed, knowing none of the old sessions.
#include <signal.h>

#include <algorithm>

#include "cloud_fixture.h"

using namespace cloudtest;

namespace {

const char *kEvents = "/kalmora-member-device/device/online/events";
const char *kToken = "/kalmora-member-auth/oauth/token";

// The default seed with both devices online: the state a cloud started
// from it has.
std::string onlineSeed() {
    std::string seed = defaultSeed();
    for (const char *id : {"\"devId\":1001,", "\"devId\":1002,"}) {
        const size_t at = seed.find(id);
        if (at != std::string::npos) seed.insert(at + std::strlen(id), "\"devIsOnline\":1,");
    }
    return seed;
}

class CloudSessionEndTest : public CloudFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(OL_SetCloudSetting("presence.poll_ms", "100"), 0);
        startCloud(onlineSeed());
        AuxLog::instance().install();
    }
    void TearDown() override {
        CloudFixture::TearDown();
        OL_SetCloudSetting("presence.poll_ms", "5000");
    }
    int polls() { return J(received(kEvents)).size("requests"); }
    // The polls that carried the access token the layer holds now.
    int pollsWithTheTokenHeld() {
        char token[1024] = {0};
        if (OL_GetAccessToken(token) <= 0) return 0;
        const std::string want = std::string("Bearer ") + token;
        J j(received(kEvents));
        int n = 0;
        for (int i = 0; i < j.size("requests"); ++i)
            if (j.str("requests." + std::to_string(i) + ".headers.authorization") == want) ++n;
        return n;
    }
    void setOnline(const std::string &id, int online) {
        const auto r = cloud.Post("/_control/device/online",
                                  "{\"devId\":\"" + id + "\",\"online\":" + std::to_string(online) + "}");
        ASSERT_EQ(r.status, 200) << r.body;
    }
    void waitForAnEndedSession() {
        ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_SESSION_ENDED).empty(); }, 20000))
            << "no AUX 8240; polls: " << polls() << ", token requests: " << J(received(kToken)).size("requests");
    }
    // The state last handed over for id: '+' online, '-' offline, 0 none.
    static char lastState(const std::string &id) {
        char state = 0;
        for (const std::string &c : onlineChanges())
            if (c.substr(1) == id) state = c[0];
        return state;
    }
    static std::string joined() { return joinedWords(onlineChanges()); }
};

// Each way a session ends and the next one begins. Before it, the client saw
// 1001 go offline; while the session changes hands 1001 comes back online
// (the restarted cloud has it online from its seed). The session that
// follows polls with its own token, is told 1001 online, and hears the next
// change (1002 going offline).
TEST_F(CloudSessionEndTest, ThePollRunsOnTheSessionThatFollowsAndReadsTheWholeState) {
    struct Road {
        const char *name;
        std::function<void()> run;  // ends the session and begins the next, as the host does
        bool sameSession;           // the session goes on (another token, or the same one kept again)
    };
    const Road roads[] = {
        {"a real restart of the cloud, the host signing in again",
         [this] {
             std::string error;
             ASSERT_TRUE(cloud.Restart(&error, {"--seed", seedPath})) << error;
             ASSERT_NO_FATAL_FAILURE(waitForAnEndedSession());
             signIn();
         },
         false},
        {"a real restart of the cloud, the host signing out, then in again",
         [this] {
             std::string error;
             ASSERT_TRUE(cloud.Restart(&error, {"--seed", seedPath})) << error;
             ASSERT_NO_FATAL_FAILURE(waitForAnEndedSession());
             OL_CloudLogout();
             signIn();
             ASSERT_EQ(loadAccountDevices(), 0);
         },
         false},
        {"a sign-out, then a sign-in",
         [this] {
             OL_CloudLogout();
             ASSERT_NO_FATAL_FAILURE(setOnline("1001", 1));
             signIn();
             ASSERT_EQ(loadAccountDevices(), 0);
         },
         false},
        {"a new sign-in over the session that stands",
         [this] {
             ASSERT_NO_FATAL_FAILURE(setOnline("1001", 1));
             signIn();
         },
         false},
        {"a token the cloud refuses, renewed",
         [this] {
             ASSERT_EQ(cloud.Post("/_control/tokens/expire", "{}").status, 200);
             ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TOKEN).empty(); }, 15000))
                 << "no renewal handed over; token requests: " << J(received(kToken)).size("requests");
             ASSERT_NO_FATAL_FAILURE(setOnline("1001", 1));
         },
         true},
        {"a renewal the cloud refuses, the host signing in again",
         [this] {
             ASSERT_EQ(cloud.Post("/_control/script",
                                    std::string(R"({"method":"POST","path":")") + kToken +
                                        R"(","times":-1,"json":{"code":401,"msg":"refresh token invalid"}})")
                           .status,
                       200);
             ASSERT_EQ(cloud.Post("/_control/tokens/expire", "{}").status, 200);
             ASSERT_NO_FATAL_FAILURE(waitForAnEndedSession());
             // Taken up again, the ended session stays ended: no poll goes
             // out with its refused token.
             const int ended = polls();
             OL_Call154();
             const auto until = Clock::now() + std::chrono::milliseconds(700);
             waitUntil([&] { return Clock::now() >= until; }, 1000);
             EXPECT_LE(polls(), ended + 1) << "a poll in flight as the session ended, at most";
             ASSERT_NO_FATAL_FAILURE(setOnline("1001", 1));
             cloud.Delete("/_control/script");
             signIn();
         },
         false},
        {"the session's keeping stopped and taken up again",
         [this] {
             OL_Call198();
             ASSERT_NO_FATAL_FAILURE(setOnline("1001", 1));
             OL_Call154();
         },
         true},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        cloud.Delete("/_control/script");
        signIn();
        ASSERT_EQ(loadAccountDevices(), 0);
        ASSERT_TRUE(waitUntil([&] { return pollsWithTheTokenHeld() >= 2; }, 10000))
            << "polls of the session: " << pollsWithTheTokenHeld() << " of " << polls();
        ASSERT_NO_FATAL_FAILURE(setOnline("1002", 1));
        ASSERT_NO_FATAL_FAILURE(setOnline("1001", 0));
        ASSERT_TRUE(waitUntil([] { return lastState("1001") == '-'; }, 10000)) << joined();
        AuxLog::instance().clear();
        char before[1024] = {0};
        OL_GetAccessToken(before);

        ASSERT_NO_FATAL_FAILURE(road.run());
        char now[1024] = {0};
        ASSERT_GT(OL_GetAccessToken(now), 0) << "no session follows";
        if (!road.sameSession) {
            EXPECT_NE(std::string(now), std::string(before)) << "the session that follows has a token of its own";
        }
        EXPECT_TRUE(waitUntil([&] { return pollsWithTheTokenHeld() >= 2; }, 10000))
            << "polls of the session that follows: " << pollsWithTheTokenHeld() << " of " << polls();
        EXPECT_TRUE(waitUntil([] { return lastState("1001") == '+'; }, 10000))
            << "1001, online at the cloud, was not told so: " << joined();
        ASSERT_NO_FATAL_FAILURE(setOnline("1002", 0));
        EXPECT_TRUE(waitUntil([] { return lastState("1002") == '-'; }, 10000))
            << "a change after the session began was not told: " << joined();
        OL_CloudLogout();
    }
}

}  // namespace
