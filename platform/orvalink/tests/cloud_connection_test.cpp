// The connections the layer holds to the cloud, counted in this process's
// own sockets (/proc/self/fd and /proc/net/tcp): a POST's connection closes
// after its answer, the connections of parallel requests close as those
// end, and after an idle time longer than the cloud's idle close a
// signed-in session holds one connection to the cloud, none half-closed; a
// kept connection the cloud closes while no request runs is closed here at
// once, not as the next request starts.
// The cloud is reached over TLS, as a real one is, and closes idle
// kept-alive connections after a few seconds (its idle close, shortened).
#include <set>
#include <thread>

#include "cloud_fixture.h"
#include "process_connections.h"

using namespace cloudtest;

namespace {

const char *kEvents = "/kalmora-member-device/device/online/events";
const char *kGroups = "/kalmora-member-device/device/group/list";

// The connections (peers) the requests on path came on.
std::set<std::string> peersOf(cloudsim_testing::CloudSimProcess &cloud, const std::string &path) {
    J j(cloud.Get("/_control/requests?path=" + path).body);
    std::set<std::string> out;
    for (int i = 0; i < j.size("requests"); ++i) out.insert(j.str("requests." + std::to_string(i) + ".peer"));
    return out;
}

class CloudConnectionTest : public CloudFixture {
protected:
    // cloudsim over TLS that closes idle kept-alive connections after
    // idleCloseS seconds, and the layer pointed at it.
    void startTlsCloud(const char *idleCloseS) {
        std::string error;
        ASSERT_TRUE(cert.make(&error)) << error;
        OL_Start176();
        seedPath = writeTemp("seed.json", defaultSeed());
        ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath, "--tls-cert", cert.cert, "--tls-key", cert.key,
                                         "--keep-alive-s", idleCloseS}))
            << error;
        ASSERT_GT(cloud.tlsPort(), 0);
        base = "https://127.0.0.1:" + std::to_string(cloud.tlsPort());
        ASSERT_EQ(OL_SetCloudSetting("http.ca_file", cert.cert.c_str()), 0);
        OL_CLIENT_INFO ci = clientInfo(base);
        ASSERT_EQ(OL_SetClientInfo(&ci, "", ""), 0);
    }
    void TearDown() override {
        CloudFixture::TearDown();
        OL_SetCloudSetting("http.ca_file", "");
        OL_SetCloudSetting("presence.poll_ms", "5000");
    }
    Connections open() { return connectionsTo(cloud.tlsPort()); }

    cloudsim_testing::TestCertificate cert;
};

// One request alone at a time, the online poll off: a POST's connection is
// closed once its answer is in, and the GET after it goes on the
// connection kept from before it (the cloud's idle close, 5 s, leaves it
// open meanwhile); a GET after that idle close closed it goes on a new
// connection and leaves none half-closed.
TEST_F(CloudConnectionTest, APostsConnectionClosesAfterItsAnswer) {
    ASSERT_NO_FATAL_FAILURE(startTlsCloud("5"));
    ASSERT_EQ(OL_SetCloudSetting("presence.poll_ms", "0"), 0);
    signIn();
    ASSERT_EQ(judge(request(OL_HTTP_GET, OL_MODE_BUSINESS, kGroups, "")), 200);
    EXPECT_EQ(open().established, 1) << open().text();
    const struct {
        const char *path;
        const char *body;
    } posts[] = {
        {"/kalmora-member-device/device/modify/name", R"({"devId":"1001","name":"Porch"})"},
        {"/kalmora-member-device/device/wake/low/power", R"({"devIds":["1001"]})"},
    };
    for (const auto &p : posts) {
        SCOPED_TRACE(p.path);
        EXPECT_EQ(judge(request(OL_HTTP_POST, OL_MODE_BUSINESS, p.path, p.body)), 200);
        const Connections after = open();
        EXPECT_EQ(after.open(), 1) << "after the POST's answer: " << after.text();
        EXPECT_EQ(after.closeWait, 0) << after.text();
        EXPECT_EQ(peersOf(cloud, p.path).size(), 1u);
        EXPECT_EQ(peersOf(cloud, p.path).count(*peersOf(cloud, kGroups).begin()), 0u)
            << "a POST goes out on a connection of its own";
    }
    ASSERT_EQ(judge(request(OL_HTTP_GET, OL_MODE_BUSINESS, kGroups, "")), 200);
    EXPECT_EQ(peersOf(cloud, kGroups).size(), 1u) << "the GETs share the kept connection";

    // The cloud closes the idle connection (after 5 s): it is closed here
    // too while no request runs, and the next GET takes a new one.
    Connections idle;
    ASSERT_TRUE(waitUntil(
        [&] {
            idle = open();
            return idle.open() == 0;
        },
        20000))
        << "no request runs: " << idle.text();
    ASSERT_EQ(judge(request(OL_HTTP_GET, OL_MODE_BUSINESS, kGroups, "")), 200);
    EXPECT_EQ(peersOf(cloud, kGroups).size(), 2u);
    const Connections after = open();
    EXPECT_EQ(after.established, 1) << after.text();
    EXPECT_EQ(after.closeWait, 0) << after.text();
}

// A session as a sign-in makes it: the token POST, the online poll every
// 200 ms, parallel GETs (the cloud answers them late, so they overlap and
// each takes a connection), and POSTs between them. After an idle time
// longer than the cloud's idle close (1 s), the session holds one
// connection (the poll's), none half-closed.
TEST_F(CloudConnectionTest, ASessionAtRestHoldsOneConnection) {
    ASSERT_NO_FATAL_FAILURE(startTlsCloud("1"));
    ASSERT_EQ(OL_SetCloudSetting("presence.poll_ms", "200"), 0);
    signIn();
    const auto r = cloud.Post("/_control/script", std::string(R"({"path":")") + kGroups +
                                                      R"(","action":"delay","delayMs":400,"times":4})");
    ASSERT_EQ(r.status, 200) << r.body;
    std::vector<std::thread> parallel;
    std::atomic<int> answered{0};
    for (int i = 0; i < 4; ++i)
        parallel.emplace_back([&] {
            if (judge(request(OL_HTTP_GET, OL_MODE_BUSINESS, kGroups, "")) == 200) ++answered;
        });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(judge(request(OL_HTTP_POST, OL_MODE_BUSINESS, "/kalmora-member-device/device/modify/name",
                                R"({"devId":"1001","name":"Porch"})")),
                  200);
    for (auto &t : parallel) t.join();
    ASSERT_EQ(answered.load(), 4);
    ASSERT_GE(peersOf(cloud, kGroups).size(), 2u) << "the parallel GETs did not overlap";
    const int polls = static_cast<int>(peersOf(cloud, kEvents).size());
    ASSERT_GE(polls, 1);

    // Idle for longer than the cloud's idle close; the poll goes on.
    waitUntil([] { return false; }, 2500);
    Connections rest;
    const bool settled = waitUntil(
        [&] {
            rest = open();
            return rest.established == 1 && rest.closeWait == 0;
        },
        10000);
    EXPECT_TRUE(settled) << "at rest: " << rest.text();
    J log(cloud.Get("/_control/requests?path=" + std::string(kEvents)).body);
    EXPECT_GT(log.size("requests"), 5) << "the poll ran meanwhile";
}

}  // namespace
