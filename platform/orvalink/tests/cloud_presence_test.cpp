// The account's devices going online and offline in cloudsim reach the
// client as AUX 8202 / 8205 with the device's cloud ID: answers that are not
// sound or over their bounds are refused, a device not of the account is
// ignored, and a session that stopped or ended hears nothing.
#include "cloud_fixture.h"

using namespace cloudtest;

namespace {

const char *kEvents = "/kalmora-member-device/device/online/events";

// text as a JSON string literal, quoted and escaped.
std::string jsonString(const std::string &text) {
    cJSON *item = cJSON_CreateString(text.c_str());
    char *printed = cJSON_PrintUnformatted(item);
    const std::string out = printed ? printed : "";
    std::free(printed);
    cJSON_Delete(item);
    return out;
}

class CloudPresenceTest : public CloudFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(OL_SetCloudSetting("presence.poll_ms", "100"), 0);
        startCloud();
        AuxLog::instance().install();
    }
    void TearDown() override {
        CloudFixture::TearDown();
        OL_SetCloudSetting("presence.poll_ms", "5000");
    }
    int polls() { return J(received(kEvents)).size("requests"); }
    // Signed in, the list handed over, and the cursor placed (a request
    // that carried it went out).
    void signInAndList() {
        signIn();
        ASSERT_EQ(loadAccountDevices(), 0);
        ASSERT_TRUE(waitUntil([&] { return polls() >= 2; }, 10000)) << "polls: " << polls();
    }
    void setOnline(const std::string &id, int online) {
        const auto r = cloud.Post("/_control/device/online",
                                  "{\"devId\":\"" + id + "\",\"online\":" + std::to_string(online) + "}");
        ASSERT_EQ(r.status, 200) << r.body;
    }
    // The changes handed over, in order: "+id" online, "-id" offline.
    std::vector<std::string> changes() { return onlineChanges(); }
    static std::string joined(const std::vector<std::string> &v) { return joinedWords(v); }
};

TEST_F(CloudPresenceTest, EachChangeOfAnAccountDeviceIsHandedOverInOrder) {
    ASSERT_NO_FATAL_FAILURE(signInAndList());
    J first(received(kEvents));
    EXPECT_EQ(first.str("requests.0.query"), "") << "the first request places the cursor";
    setOnline("1001", 0);
    setOnline("1002", 1);
    setOnline("1001", 1);
    setOnline("1001", 1);  // no change: nothing to tell
    const std::vector<std::string> want{"-1001", "+1002", "+1001"};
    ASSERT_TRUE(waitUntil([&] { return changes().size() >= want.size(); }, 10000)) << joined(changes());
    EXPECT_EQ(changes(), want);
    for (auto &e : AuxLog::instance().ofType(OL_AUX_DEVICE_ONLINE, "1001"))
        EXPECT_EQ(e.data.size(), 5u) << "the ID and its NUL";
    // The cloud's list tells the same state.
    J list(request(0, 1, "/kalmora-member-device/device/list", "current=1&size=100").text);
    EXPECT_EQ(list.num("data.records.0.devIsOnline"), 1);
}

TEST_F(CloudPresenceTest, AnswersThatAreNotSoundAreRefusedAndThePollGoesOn) {
    ASSERT_NO_FATAL_FAILURE(signInAndList());
    const std::string good = R"({"devId":"1002","online":1})";
    std::string many;
    for (int i = 0; i <= OL_MAX_PRESENCE_EVENTS; ++i) many += (i ? "," : "") + good;
    struct Row {
        const char *name;
        std::string body;
    };
    const std::vector<Row> rows = {
        {"not JSON", R"({"code":200,"data":{"next":9,"events":[)" + good},
        {"over the answer's bytes",
         R"({"code":200,"data":{"next":9,"pad":")" + std::string(OL_MAX_PRESENCE_ANSWER_BYTES, 'x') +
             R"(","events":[)" + good + "]}}"},
        {"too many events", R"({"code":200,"data":{"next":9,"events":[)" + many + "]}}"},
        {"no cursor", R"({"code":200,"data":{"events":[)" + good + "]}}"},
        {"a negative cursor", R"({"code":200,"data":{"next":-3,"events":[)" + good + "]}}"},
        {"a cursor that is no count", R"({"code":200,"data":{"next":2.5,"events":[)" + good + "]}}"},
        {"events that are no list", R"({"code":200,"data":{"next":9,"events":)" + good + "}}"},
        {"another code", R"({"code":500,"msg":"busy","data":{"next":9,"events":[)" + good + "]}}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int before = polls();
        const std::string entry = std::string(R"({"path":"/kalmora-member-device/device/online/events","body":)") +
                                  jsonString(row.body) + R"(,"headers":{"Content-Type":"application/json"}})";
        ASSERT_EQ(cloud.Post("/_control/script", entry).status, 200);
        // The scripted answer was taken and the poll asked once more after it.
        ASSERT_TRUE(waitUntil([&] { return polls() >= before + 3; }, 10000)) << "polls: " << polls() - before;
        EXPECT_TRUE(changes().empty()) << joined(changes());
    }
    // Sound events beside ones that are not: only the sound ones of the
    // account's devices are handed over.
    const std::string mixed =
        R"({"code":200,"data":{"next":0,"events":[{"devId":"1002","online":1},{"devId":")" + std::string(100, '7') +
        R"(","online":0},{"devId":"9999","online":1},{"devId":"1001","online":"yes"},{"devId":"1001","online":2},)"
        R"({"devId":"1001-CH-1","online":0},{"devId":"10 01","online":0},{"online":1},17,{"devId":1001,"online":0}]}})";
    const std::string entry =
        std::string(R"({"path":"/kalmora-member-device/device/online/events","body":)") + jsonString(mixed) + "}";
    const int before = polls();
    ASSERT_EQ(cloud.Post("/_control/script", entry).status, 200);
    ASSERT_TRUE(waitUntil([&] { return polls() >= before + 3; }, 10000));
    EXPECT_EQ(changes(), (std::vector<std::string>{"+1002", "-1001"}));
    // The cursor the cloud gave stands: a real change is told after it.
    AuxLog::instance().clear();
    setOnline("1002", 0);
    ASSERT_TRUE(waitUntil([&] { return !changes().empty(); }, 10000));
    EXPECT_EQ(changes(), std::vector<std::string>{"-1002"});
}

TEST_F(CloudPresenceTest, ADeviceOfAnotherAccountIsNeverTold) {
    cloud.Stop();
    startCloud(defaultSeed(R"(,{"devId":1003,"devSn":"SN1003","devName":"Neighbour","ownerId":"20002"})"));
    ASSERT_NO_FATAL_FAILURE(signInAndList());
    setOnline("1003", 1);
    setOnline("1001", 0);
    ASSERT_TRUE(waitUntil([&] { return !changes().empty(); }, 10000));
    EXPECT_EQ(changes(), std::vector<std::string>{"-1001"});
}

TEST_F(CloudPresenceTest, AStoppedOrEndedSessionHearsNothing) {
    struct Row {
        const char *name;
        std::function<void()> stop;
        std::function<void()> resume;
        std::vector<std::string> afterResume;  // what the resumed session hears of the change
    };
    const std::vector<Row> rows = {
        {"keeper stopped, then started", [] { OL_Call198(); }, [] { OL_Call154(); }, {"-1001"}},
        // The session that follows reads the whole state as it begins: the
        // change made while none stood is told as the cloud's state.
        {"signed out, then in anew", [] { OL_CloudLogout(); },
         [this] {
             signIn();
             ASSERT_EQ(loadAccountDevices(), 0);
         },
         {"the state"}},
    };
    int online = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(signInAndList());
        AuxLog::instance().clear();
        row.stop();
        const int stoppedAt = polls();
        setOnline("1001", online);
        // Ten turns of the poll waited out: no request, nothing told.
        const auto until = Clock::now() + std::chrono::milliseconds(1000);
        waitUntil([&] { return Clock::now() >= until; }, 2000);
        EXPECT_LE(polls(), stoppedAt + 1) << "a request in flight at the stop, at most";
        EXPECT_TRUE(changes().empty()) << joined(changes());
        row.resume();
        const int resumedAt = polls();
        ASSERT_TRUE(waitUntil([&] { return polls() >= resumedAt + 3; }, 10000));
        const std::string expected = (online ? "+1001" : "-1001");
        EXPECT_EQ(changes(), row.afterResume.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{expected});
        online = 1 - online;
        OL_CloudLogout();
    }
}

}  // namespace
