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

class CloudSessionEndTest : public CloudFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(OL_SetCloudSetting("presence.poll_ms", "100"), 0);
        ASSERT_EQ(OL_SetCloudSetting("session.min_renew_gap_s", "1"), 0);
        startCloud();
        AuxLog::instance().install();
    }
    void TearDown() override {
        CloudFixture::TearDown();
        OL_SetCloudSetting("presence.poll_ms", "5000");
        OL_SetCloudSetting("session.min_renew_gap_s", "10");
    }
    // The polls the cloud received, and how many carried the access token
    // the layer holds now.
    int polls() { return J(received(kEvents)).size("requests"); }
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
    // Signed in with the account's list handed over, and the session's poll
    // under way on the cloud.
    void signInAndList() {
        signIn();
        ASSERT_EQ(loadAccountDevices(), 0);
        ASSERT_TRUE(waitUntil([&] { return pollsWithTheTokenHeld() >= 2; }, 10000))
            << "polls of the session: " << pollsWithTheTokenHeld() << " of " << polls();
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

TEST_F(CloudSessionEndTest, ARealRestartOfTheCloud) {
    ASSERT_NO_FATAL_FAILURE(signInAndList());
    // The old cloud: 1001 goes offline, and the client hears it.
    setOnline("1001", 0);
    ASSERT_TRUE(waitUntil([] { return lastState("1001") == '-'; }, 10000)) << joined();

    std::string error;
    ASSERT_TRUE(cloud.Restart(&error, {"--seed", seedPath})) << error;
    base = cloud.BaseUrl();
    // The new cloud refuses the old session's token, and its refresh token:
    // the session ended, and the host is told.
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_SESSION_ENDED).empty(); }, 15000))
        << "polls on the new cloud: " << polls();
    AuxLog::instance().clear();
    // The host signs in again.
    signIn();
    // The new session's poll runs, and the whole state is read again: 1001,
    // online in the new cloud's seed, is told online.
    ASSERT_TRUE(waitUntil([&] { return pollsWithTheTokenHeld() >= 2; }, 10000))
        << "polls of the new session: " << pollsWithTheTokenHeld() << " of " << polls();
    EXPECT_TRUE(waitUntil([] { return lastState("1001") == '+'; }, 10000)) << joined();
    // A change on the new cloud is told.
    setOnline("1002", 0);
    EXPECT_TRUE(waitUntil([] { return lastState("1002") == '-'; }, 10000)) << joined();
}

}  // namespace
