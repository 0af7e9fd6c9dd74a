// The online poll beside the user's requests: the process ends cleanly
// whatever the poll does, polls reuse one connection, a poll that waits for
// a cloud that does not answer delays no job of the user, its outcome is
// told (AUX 8289), and a cloud that starts anew has its whole state read
// again.
#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <set>

#include "cloud_fixture.h"

using namespace cloudtest;

namespace {

const char *kEvents = "/kalmora-member-device/device/online/events";
const char *kChildMode = "CLOUDPOLL_EXIT_CHILD";
const char *kChildCloud = "CLOUDPOLL_EXIT_CLOUD";

struct PollSettings {
    PollSettings(const char *pollMs, const char *timeoutMs = "15000") {
        EXPECT_EQ(OL_SetCloudSetting("presence.poll_ms", pollMs), 0);
        EXPECT_EQ(OL_SetCloudSetting("http.timeout_ms", timeoutMs), 0);
    }
    ~PollSettings() {
        OL_SetCloudSetting("presence.poll_ms", "5000");
        OL_SetCloudSetting("http.timeout_ms", "15000");
    }
};

// The requests cloudsim received on path, and the connections they came on.
struct Received {
    int count = 0;
    std::set<std::string> peers;
};
Received receivedOn(cloudsim_testing::CloudSimProcess &cloud, const std::string &path) {
    J j(cloud.Get("/_control/requests?path=" + path).body);
    Received r;
    r.count = j.size("requests");
    for (int i = 0; i < r.count; ++i) r.peers.insert(j.str("requests." + std::to_string(i) + ".peer"));
    return r;
}

std::vector<std::string> pollOutcomes() {
    std::vector<std::string> out;
    for (auto &e : AuxLog::instance().ofType(OL_AUX_CLOUD_POLL)) out.push_back(auxText(e));
    return out;
}

// ---------------------------------------------------------------------------
// The process ends while the layer works: each way is run as a child process
// of this program, many times, and every run must end with exit code 0.

// One child's work (the parent runs it through the filter below); returns
// from the test at once, so that the process ends while the poll runs.
TEST(CloudPollExitChild, Run) {
    const char *mode = std::getenv(kChildMode);
    if (!mode) GTEST_SKIP() << "run by CloudPollExit as a child process";
    const std::string m = mode;
    // What the layer says goes to the child's output (shown when it fails).
    OL_SetLogCallBack([](int level, const char *text) { std::fprintf(stderr, "[ol %d] %s\n", level, text); }, 3);
    if (m == "session-without-start") {
        // A session set without the layer's start: the poll's first request
        // (to a port that refuses) is on its way as the process ends.
        OL_CLIENT_INFO ci = clientInfo("http://127.0.0.1:1");
        ASSERT_EQ(OL_SetClientInfo(&ci, "", ""), 0);
        ASSERT_EQ(OL_SetCloudSession("tok", "ref", "http://127.0.0.1:1", "", "", 0), 0);
    } else if (m == "poll-in-flight") {
        // Signed in to a cloud whose online events never answer: the process
        // ends while the poll's request waits.
        const char *base = std::getenv(kChildCloud);
        ASSERT_NE(base, nullptr);
        const std::string log = std::string(base) + "/_control/requests?path=" + kEvents;
        auto polls = [&] { return J(cloudsim_testing::Request("GET", log).body).size("requests"); };
        const int before = polls();
        OL_CLIENT_INFO ci = clientInfo(base);
        ASSERT_EQ(OL_SetClientInfo(&ci, "", ""), 0);
        // Signed in for real: a token the cloud refuses would end the session
        // (and its poll) before the poll went out.
        const Answer a = request(OL_HTTP_POST, OL_MODE_ACCOUNT, "/kalmora-member-auth/oauth/token",
                                 "grant_type=kalmora_password&username=a%2Bb%40example.com&password=" +
                                     sha256Hex("secret"));
        J j(a.text);
        ASSERT_FALSE(j.str("access_token").empty()) << a.text;
        ASSERT_EQ(OL_SetCloudSession(j.str("access_token").c_str(), j.str("refresh_token").c_str(),
                                     j.str("bizDomain").c_str(), "", "", static_cast<int>(std::time(nullptr) + 3600)),
                  0);
        // The IoT job is on the other worker: one queued there too.
        ASSERT_EQ(OL_SetIotToken("fedcba9876543210fedcba9876543210", ""), 0);
        ASSERT_TRUE(waitUntil([&] { return polls() > before; }, 30000))
            << "the poll never went out: " << polls() << " polls logged, " << before << " before";
    }
}

// The child's output goes to outPath.
int runChild(const std::string &mode, const std::string &cloudBase, const std::string &outPath) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(kChildMode, mode.c_str(), 1);
        if (!cloudBase.empty()) setenv(kChildCloud, cloudBase.c_str(), 1);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execl("/proc/self/exe", "cloud_poll_child", "--gtest_filter=CloudPollExitChild.Run", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::string statusText(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

TEST(CloudPollExit, TheProcessEndsCleanlyWhileThePollRuns) {
    if (std::getenv(kChildMode)) GTEST_SKIP() << "a child";
    cloudsim_testing::CloudSimProcess cloud;
    std::string error;
    const std::string seed = writeTemp("seed.json", defaultSeed());
    ASSERT_TRUE(cloud.Start(&error, {"--seed", seed})) << error;
    ASSERT_EQ(cloud.Post("/_control/script",
                         std::string(R"({"path":")") + kEvents + R"(","action":"hang","times":-1})")
                  .status,
              200);
    const struct {
        const char *mode;
        std::string base;
        int runs;
    } rows[] = {{"session-without-start", "", 40}, {"poll-in-flight", cloud.BaseUrl(), 10}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.mode);
        int failed = 0;
        std::string first;
        const std::string outPath = writeTemp("child.txt", "");
        for (int i = 0; i < row.runs; ++i) {
            const int status = runChild(row.mode, row.base, outPath);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                if (!failed) {
                    std::ifstream in(outPath);
                    first = statusText(status) + ", saying:\n" +
                            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
                ++failed;
            }
        }
        std::remove(outPath.c_str());
        EXPECT_EQ(failed, 0) << failed << " of " << row.runs << " runs did not exit 0 (the first: " << first << ")";
    }
    if (receivedOn(cloud, kEvents).count == 0) ADD_FAILURE() << "no poll reached the cloud: the children's poll never ran";
    cloud.Stop();
    std::remove(seed.c_str());
}

// ---------------------------------------------------------------------------

class CloudPollTest : public CloudFixture {
protected:
    void SetUp() override {
        startCloud();
        AuxLog::instance().install();
    }
    void signInAndList() {
        signIn();
        ASSERT_EQ(loadAccountDevices(), 0);
        ASSERT_TRUE(waitUntil([&] { return receivedOn(cloud, kEvents).count >= 2; }, 10000))
            << "polls: " << receivedOn(cloud, kEvents).count;
    }
    void setOnline(const std::string &id, int online) {
        const auto r = cloud.Post("/_control/device/online",
                                  "{\"devId\":\"" + id + "\",\"online\":" + std::to_string(online) + "}");
        ASSERT_EQ(r.status, 200) << r.body;
    }
    void hangPolls() {
        ASSERT_EQ(cloud.Post("/_control/script",
                             std::string(R"({"path":")") + kEvents + R"(","action":"hang","times":-1})")
                      .status,
                  200);
    }
    // The changes handed over, in order: "+id" online, "-id" offline.
    std::vector<std::string> changes() { return onlineChanges(); }
    static std::string joined(const std::vector<std::string> &v) { return joinedWords(v); }
};

// Each poll used to open a connection of its own; now they go out on one.
TEST_F(CloudPollTest, PollsReuseOneConnection) {
    const PollSettings settings("50");
    signIn();
    ASSERT_TRUE(waitUntil([&] { return receivedOn(cloud, kEvents).count >= 20; }, 20000))
        << "polls: " << receivedOn(cloud, kEvents).count;
    OL_Call198();
    const Received r = receivedOn(cloud, kEvents);
    EXPECT_LE(r.peers.size(), 2u) << r.count << " polls came on " << r.peers.size() << " connections";
    // The user's requests share the kept connections too.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(request(0, 1, "/kalmora-member-device/device/group/list", "").present);
    const Received groups = receivedOn(cloud, "/kalmora-member-device/device/group/list");
    EXPECT_EQ(groups.peers.size(), 1u) << groups.count << " requests on " << groups.peers.size() << " connections";
}

// A poll that waits for a cloud that does not answer holds its own worker
// only: the user's jobs (here the IoT token, on the worker that also renews
// the token, opens cloud devices and wakes battery cameras) go out at once.
TEST_F(CloudPollTest, APollThatWaitsDelaysNoJobOfTheUser) {
    const PollSettings settings("50");
    ASSERT_EQ(OL_SetIotToken("fedcba9876543210fedcba9876543210", "stored"), 0);
    // Every poll hangs: the session's first one is the one that waits.
    ASSERT_NO_FATAL_FAILURE(hangPolls());
    signIn();
    ASSERT_TRUE(waitUntil([&] { return receivedOn(cloud, kEvents).count == 1; })) << "the poll hangs";
    ASSERT_EQ(OL_SetIotToken("fedcba9876543210fedcba9876543210", ""), 0);
    EXPECT_TRUE(waitUntil([&] { return receivedOn(cloud, "/kalmora-iot/iot/token").count == 1; }))
        << "the IoT token was not asked while the poll waits";
    EXPECT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).empty(); }));
    EXPECT_EQ(receivedOn(cloud, kEvents).count, 1) << "the hung poll was still waiting";
    cloud.Delete("/_control/script");
}

// The poll's outcome is told: each poll without an answer with its code,
// the first answered one after them with "0"; the cloud answering again
// ends the run of failures. After the sign-out nothing more is told.
TEST_F(CloudPollTest, APollWithoutAnAnswerIsToldAndSoIsTheAnswerAfterIt) {
    const PollSettings settings("100", "500");
    signIn();
    ASSERT_TRUE(waitUntil([] { return pollOutcomes().size() == 1; })) << "the session's first poll";
    EXPECT_EQ(pollOutcomes(), std::vector<std::string>{"0"});
    AuxLog::instance().clear();
    ASSERT_NO_FATAL_FAILURE(hangPolls());
    ASSERT_TRUE(waitUntil([] { return pollOutcomes().size() >= 2; }, 10000)) << joined(pollOutcomes());
    for (const std::string &o : pollOutcomes())
        EXPECT_EQ(o, std::to_string(OL_HTTP_ERR_TIMEOUT)) << "a poll without an answer, told with its code";
    cloud.Delete("/_control/script");
    ASSERT_TRUE(waitUntil([] { return !pollOutcomes().empty() && pollOutcomes().back() == "0"; }, 10000))
        << joined(pollOutcomes());
    // Answered polls after it are not told again.
    const size_t told = pollOutcomes().size();
    const int polled = receivedOn(cloud, kEvents).count;
    ASSERT_TRUE(waitUntil([&] { return receivedOn(cloud, kEvents).count >= polled + 3; }, 10000));
    EXPECT_EQ(pollOutcomes().size(), told) << joined(pollOutcomes());
    OL_CloudLogout();
    AuxLog::instance().clear();
    ASSERT_NO_FATAL_FAILURE(hangPolls());
    waitUntil([] { return false; }, 700);
    EXPECT_TRUE(pollOutcomes().empty()) << "after the sign-out: " << joined(pollOutcomes());
    cloud.Delete("/_control/script");
}

// A cloud whose online events start anew (as after a restart: its cursor
// behind the client's, under another epoch): the client's cursor is taken
// as a new start and the whole state is read again, so the changes of the
// new start are not dropped.
TEST_F(CloudPollTest, ACloudThatStartsAnewHasItsWholeStateReadAgain) {
    const PollSettings settings("100");
    ASSERT_NO_FATAL_FAILURE(signInAndList());
    // The client's cursor moves past a few changes.
    setOnline("1001", 0);
    setOnline("1002", 1);
    setOnline("1001", 1);
    ASSERT_TRUE(waitUntil([&] { return changes().size() >= 3; }, 10000)) << joined(changes());
    AuxLog::instance().clear();

    ASSERT_EQ(cloud.Post("/_control/device/online/reset", "{}").status, 200);
    setOnline("1001", 0);  // seq 1 of the new start: behind the client's cursor
    ASSERT_TRUE(waitUntil([&] { return changes().size() >= 2; }, 10000)) << joined(changes());
    std::vector<std::string> got = changes();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"+1002", "-1001"})) << "the whole state, as the list tells it";
    // The changes after it are told again.
    AuxLog::instance().clear();
    setOnline("1002", 0);
    ASSERT_TRUE(waitUntil([&] { return !changes().empty(); }, 10000));
    EXPECT_EQ(changes(), std::vector<std::string>{"-1002"});
}

}  // namespace
