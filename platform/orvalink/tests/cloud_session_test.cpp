// The cloud REST endpoints through OL_HttpRequest, each request as the
// client sends it and each answer as the client reads it; the session calls
// (token renewal as AUX 8272, the IoT token as 8275, user data, logout); the
// device-list paging rule; battery-device wake and release; callbacks
// cleared while a request of the layer is in flight.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "cloud_fixture.h"

using namespace cloudtest;

namespace {

// The layer's log lines while it lives (the fixture's own printing, when
// asked for, comes back after).
class LayerLines {
public:
    LayerLines() {
        std::lock_guard<std::mutex> l(mutex());
        lines().clear();
        OL_SetLogCallBack(&LayerLines::take, 3);
    }
    ~LayerLines() { OL_SetLogCallBack(nullptr, -1); }
    int count(const std::string &part) {
        std::lock_guard<std::mutex> l(mutex());
        int n = 0;
        for (const std::string &line : lines()) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    static std::mutex &mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string> &lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void take(int, const char *text) {
        std::lock_guard<std::mutex> l(mutex());
        lines().push_back(text ? text : "");
    }
};

// The renewal's margin and shortest gap for one test, put back at its end.
struct RenewalSettings {
    RenewalSettings(const char *marginS, const char *minGapS) {
        EXPECT_EQ(OL_SetCloudSetting("session.refresh_margin_s", marginS), 0);
        EXPECT_EQ(OL_SetCloudSetting("session.min_renew_gap_s", minGapS), 0);
    }
    ~RenewalSettings() {
        OL_SetCloudSetting("session.refresh_margin_s", "120");
        OL_SetCloudSetting("session.min_renew_gap_s", "10");
    }
};

// The session's requests are the ones each case sends, so that the layer
// cannot renew a refused token before the case's request meets the refusal.
class CloudSessionTest : public CloudRequestsFixture {
protected:
    void SetUp() override {
        CloudRequestsFixture::SetUp();
        AuxLog::instance().install();
    }
};

TEST_F(CloudSessionTest, EveryEndpointAnswersTheRequestTheClientSends) {
    // 1. token, password grant (user name and password percent-encoded).
    J token(signIn());
    EXPECT_EQ(token.str("user_id"), "10001");
    EXPECT_FALSE(token.str("access_token").empty());
    EXPECT_FALSE(token.str("refresh_token").empty());
    EXPECT_EQ(token.num("expires_in"), 3600);
    EXPECT_EQ(token.str("bizDomain"), base);
    EXPECT_FALSE(token.has("data"));
    J tokReq(received("/kalmora-member-auth/oauth/token"));
    EXPECT_EQ(tokReq.str("requests.0.method"), "POST");
    EXPECT_EQ(tokReq.str("requests.0.body"),
              "grant_type=kalmora_password&username=a%2Bb%40example.com&password=" + sha256Hex("secret"));

    struct Case {
        int method;
        int mode;
        const char *path;
        std::string params;
        int code;                        // the service's code
        std::vector<std::string> paths;  // members the client reads
    };
    const std::vector<Case> cases = {
        {0, 0, "/kalmora-client/user/info", "refreshServer=1", 200, {"data.userName", "data.engineer.identity",
                                                                      "data.engineer.engineerStatus"}},
        {0, 0, "/kalmora-client/scan/login/qr_code", "", 200, {"data.fixedCode", "data.token"}},
        {0, 0, "/kalmora-resource/version/upgrade/check", "", 200, {"data.forceUpgrade", "data.downloadUrl"}},
        {0, 3, "/kalmora-upgrade/app/upgrade/get/version", "appVersionCode=6&osVersionCode=10", 200,
         {"data.version", "data.versionCode", "data.isForceUpgrade", "data.upgradeStrategy", "data.releaseNotes",
          "data.fileSize", "data.fileMd5", "data.downloadUrl"}},
        {0, 3, "/", "", 200, {}},
        {0, 1, "/kalmora-member-device/device/list", "current=1&size=100", 200,
         {"data.records.0.devId", "data.records.0.devSn", "data.pages", "data.total", "data.size"}},
        {0, 1, "/kalmora-member-device/device/group/list", "", 200, {"data.0.groupName", "data.0.seq"}},
        {1, 1, "/kalmora-member-device/device/modify/name", R"({"devId":"1001","name":"Front door"})", 200, {}},
        {0, 1, "/kalmora-member-device/device/share/permission", "", 200,
         {"data.0.devId", "data.0.sharePermission", "data.0.devTypeId", "data.0.devChannelCount",
          "data.0.channelPermissions"}},
        {0, 1, "/kalmora-member-device/device/low/power/online/status", "devIds=1001,1002", 200,
         {"data.0.devId", "data.0.devSn", "data.0.onlineStatus4g", "data.0.isLowPower"}},
        {1, 1, "/kalmora-member-device/device/wake/low/power", R"({"devIds":[1001]})", 200, {"success"}},
        {0, 1, "/kalmora-mall/iot/pc/commodity/purchase/qr_code", "deviceSn=SN1001", 200,
         {"data.content", "data.effectiveDuration"}},
        {0, 1, "/kalmora-mall/iot/pc/commodity/purchase/qr_code", "deviceSn=SN1002", 30600406, {}},
        {0, 1, "/kalmora-mall/device/va_service", "type=4g&devSn=SN1001", 200,
         {"data.devSn", "data.vaService.comboType", "data.vaService.remind", "data.vaService.isTstCard",
          "data.vaService.isLifeFree"}},
        {0, 1, "/kalmora-netty-manager/netty/manager/get/available/netty/server", "", 200,
         {"data.ip", "data.port", "data.token"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + "?" + c.params);
        const Answer a = request(c.method, c.mode, c.path, c.params);
        ASSERT_TRUE(a.present) << a.rc;
        EXPECT_EQ(judge(a), c.code) << a.text;
        J j(a.text);
        for (const auto &p : c.paths) EXPECT_TRUE(j.has(p)) << p << " in " << a.text;
        J got(received(c.path));
        const int n = got.size("requests");
        ASSERT_GT(n, 0);
        const std::string last = "requests." + std::to_string(n - 1);
        EXPECT_EQ(got.str(last + ".method"), c.method ? "POST" : "GET");
        if (c.method)
            EXPECT_EQ(got.str(last + ".body"), c.params);
        else
            EXPECT_EQ(got.str(last + ".query"), c.params);
    }
    // The kinds the client relies on.
    J up(request(0, 3, "/kalmora-upgrade/app/upgrade/get/version", "appVersionCode=6&osVersionCode=10").text);
    EXPECT_TRUE(cJSON_IsBool(up.at("data.isForceUpgrade")));
    EXPECT_EQ(up.num("data.fileSize"), 15);  // "installer bytes"
    J none(request(0, 3, "/kalmora-upgrade/app/upgrade/get/version", "appVersionCode=7&osVersionCode=10").text);
    EXPECT_EQ(none.size("data"), -1);
    EXPECT_FALSE(none.has("data.downloadUrl"));  // no newer version: no offer
    J netty(request(0, 1, "/kalmora-netty-manager/netty/manager/get/available/netty/server", "").text);
    EXPECT_TRUE(cJSON_IsString(netty.at("data.port")));  // a string of digits
    J list(request(0, 1, "/kalmora-member-device/device/list", "current=1&size=100").text);
    EXPECT_TRUE(cJSON_IsNumber(list.at("data.records.0.devId")));
    EXPECT_EQ(list.str("data.records.0.devName"), "Front door");  // the rename took
    J groups(request(0, 1, "/kalmora-member-device/device/group/list", "").text);
    EXPECT_TRUE(cJSON_IsArray(groups.at("data")));
    // Only the battery device answers the online-status request.
    J low(request(0, 1, "/kalmora-member-device/device/low/power/online/status", "devIds=1001,1002").text);
    EXPECT_EQ(low.size("data"), 1);
    // The rename needs the ID as a string.
    EXPECT_EQ(judge(request(1, 1, "/kalmora-member-device/device/modify/name", R"({"devId":1001,"name":"x"})")), 400);

    // 2. logout, then the business service refuses the old token.
    const std::string access = token.str("access_token");
    const Answer out = request(1, 0, "/kalmora-member-auth/logout",
                               "{\"refreshToken\":\"" + token.str("refresh_token") + "\"}");
    EXPECT_EQ(judge(out), 200);
    const Answer refused = request(0, 1, "/kalmora-member-device/device/group/list", "");
    EXPECT_EQ(judge(refused), 401);
}

TEST_F(CloudSessionTest, QrLoginAndTheOtherGrants) {
    J qr(request(0, 0, "/kalmora-client/scan/login/qr_code", "").text);
    const std::string qrToken = qr.str("data.token");
    ASSERT_FALSE(qrToken.empty());
    const std::string query = "token=" + orvalink::cloud::percentEncode(qrToken);
    EXPECT_EQ(J(request(0, 0, "/kalmora-client/scan/login/authorization/status", query).text).num("data.status"), 0);
    cloud.Post("/_control/scan", R"({"status":2})");
    EXPECT_EQ(J(request(0, 0, "/kalmora-client/scan/login/authorization/status", query).text).num("data.status"), 2);
    cloud.Post("/_control/scan", R"({"status":3})");
    J done(request(0, 0, "/kalmora-client/scan/login/authorization/status", query).text);
    EXPECT_EQ(done.num("data.status"), 3);
    const std::string encrypt = done.str("data.encrypt");
    ASSERT_FALSE(encrypt.empty());

    // The encrypt grant, then the refresh grant; both values encoded.
    J t1(request(1, 0, "/kalmora-member-auth/oauth/token",
                 "grant_type=kalmora_encrypt&encrypt=" + orvalink::cloud::percentEncode(encrypt))
             .text);
    EXPECT_EQ(t1.num("code"), 200);
    // A one-time credential.
    EXPECT_NE(judge(request(1, 0, "/kalmora-member-auth/oauth/token",
                            "grant_type=kalmora_encrypt&encrypt=" + orvalink::cloud::percentEncode(encrypt))),
              200);
    const std::string refresh = t1.str("refresh_token");
    J t2(request(1, 0, "/kalmora-member-auth/oauth/token",
                 "grant_type=kalmora_refresh_token&refresh_token=" + orvalink::cloud::percentEncode(refresh))
             .text);
    EXPECT_EQ(t2.num("code"), 200);
    EXPECT_NE(t2.str("access_token"), t1.str("access_token"));
    // Wrong password; an unknown grant.
    EXPECT_EQ(judge(request(1, 0, "/kalmora-member-auth/oauth/token",
                            "grant_type=kalmora_password&username=a%2Bb%40example.com&password=00")),
              10040101);
    EXPECT_EQ(judge(request(1, 0, "/kalmora-member-auth/oauth/token", "")), 400);
}

// Tokens are base64 with '+', '/' and '='. Inserted unencoded, a '+' reads
// as a space and the token is refused; encoded, it is taken.
TEST_F(CloudSessionTest, UnencodedTokensAreRefusedEncodedOnesTaken) {
    std::string refresh;
    for (int i = 0; i < 40 && refresh.find('+') == std::string::npos; ++i) refresh = J(signIn()).str("refresh_token");
    ASSERT_NE(refresh.find('+'), std::string::npos) << "no token with a '+' in 40 tries";
    EXPECT_EQ(judge(request(1, 0, "/kalmora-member-auth/oauth/token",
                            "grant_type=kalmora_refresh_token&refresh_token=" + refresh)),
              401);
    EXPECT_EQ(judge(request(1, 0, "/kalmora-member-auth/oauth/token",
                            "grant_type=kalmora_refresh_token&refresh_token=" +
                                orvalink::cloud::percentEncode(refresh))),
              200);
}

TEST_F(CloudSessionTest, TheLayerRenewsTheTokenAndHandsTheAnswerOverAs8272) {
    cloud.Stop();
    startCloud(defaultSeed("", R"(,"tokenLifetime":4)"));
    const RenewalSettings settings("3", "1");
    J first(signIn());
    char before[1024];
    ASSERT_GT(OL_GetAccessToken(before), 0);
    EXPECT_EQ(first.str("access_token"), before);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TOKEN).empty(); }, 10000));
    const auto e = AuxLog::instance().ofType(OL_AUX_TOKEN).front();
    J renewed(std::string(e.data.data()));
    EXPECT_EQ(renewed.num("code"), 200);
    EXPECT_NE(renewed.str("access_token"), first.str("access_token"));
    char after[1024];
    ASSERT_GT(OL_GetAccessToken(after), 0);
    EXPECT_EQ(renewed.str("access_token"), after);
    // The renewal used the refresh grant with the encoded token.
    J reqs(received("/kalmora-member-auth/oauth/token"));
    EXPECT_EQ(reqs.str("requests.1.body"), "grant_type=kalmora_refresh_token&refresh_token=" +
                                               orvalink::cloud::percentEncode(first.str("refresh_token")));
    // The business service takes the new token.
    EXPECT_EQ(judge(request(0, 1, "/kalmora-member-device/device/group/list", "")), 200);
    OL_Call198();
}

// A token that lives less than the renewal margin is renewed at half of its
// life, and never sooner than the shortest gap after the last renewal: a
// cloud handing out tokens of a few seconds (or of 100 s, with the margin
// of 120 s) got one renewal every second. Counted at the cloud over a few
// seconds of each session.
TEST_F(CloudSessionTest, AShortLivedTokenIsRenewedAtHalfItsLifeAndNoMoreOftenThanTheGap) {
    const struct Row {
        const char *name;
        int lifetimeS;
        const char *minGapS;
        int most;  // renewals in the window at most (one every second before)
    } rows[] = {
        {"half of a 6 s life", 6, "1", 3},       // at 3 s and 6 s
        {"a 2 s life, gap of 3 s", 2, "3", 3},  // at 3 s and 6 s, not at 1 s
    };
    constexpr int kWindowMs = 7500;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        cloud.Stop();
        startCloud(defaultSeed("", ",\"tokenLifetime\":" + std::to_string(row.lifetimeS)));
        const RenewalSettings settings("120", row.minGapS);
        AuxLog::instance().clear();
        signIn();
        const auto until = Clock::now() + std::chrono::milliseconds(kWindowMs);
        // The window is waited out whole: what is counted is how often the
        // layer renews in it.
        waitUntil([&] { return Clock::now() >= until; }, kWindowMs + 1000);
        OL_Call198();
        J reqs(received("/kalmora-member-auth/oauth/token"));
        int renewals = 0;
        for (int i = 0; i < reqs.size("requests"); ++i)
            if (reqs.str("requests." + std::to_string(i) + ".body").rfind("grant_type=kalmora_refresh_token", 0) == 0)
                ++renewals;
        EXPECT_GE(renewals, 1) << "the token was never renewed";
        EXPECT_LE(renewals, row.most) << "renewals in " << kWindowMs << " ms";
        EXPECT_EQ(AuxLog::instance().ofType(OL_AUX_TOKEN).size(), static_cast<size_t>(renewals));
    }
}

// The cloud refuses the access token mid-session (revoked, or its clock ran
// ahead): the layer renews it at once instead of at its due time, an hour
// on, with every request refused until then.
TEST_F(CloudSessionTest, ARefusedAccessTokenIsRenewedAtOnce) {
    J first(signIn());
    ASSERT_EQ(cloud.Post("/_control/tokens/expire", "{}").status, 200);
    EXPECT_EQ(judge(request(0, 1, "/kalmora-member-device/device/group/list", "")), 401);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TOKEN).empty(); }, 10000))
        << "token requests: " << J(received("/kalmora-member-auth/oauth/token")).size("requests");
    char now[1024];
    ASSERT_GT(OL_GetAccessToken(now), 0);
    EXPECT_NE(first.str("access_token"), now);
    EXPECT_EQ(judge(request(0, 1, "/kalmora-member-device/device/group/list", "")), 200);
}

// A renewal whose answer names an empty business domain, or one holding a
// NUL (read up to it: "https://127.0.0.1:"), keeps the domain held: the
// business requests reach the cloud as before.
TEST_F(CloudSessionTest, ARenewalNamingAnEmptyOrACutDomainKeepsTheDomainHeld) {
    const std::string state = cloud.Get("/_control/state").body;
    ASSERT_EQ(state.compare(0, 1, "{"), 0) << state;
    struct StateBack {
        ~StateBack() { cloud.Put("/_control/state", state); }
        cloudsim_testing::CloudSimProcess &cloud;
        std::string state;
    } back{cloud, state};
    const std::string colon = base.substr(0, base.rfind(':') + 1), port = base.substr(base.rfind(':') + 1);
    for (const std::string domain : {std::string(), colon + "\\u0000" + port}) {
        SCOPED_TRACE(domain);
        signIn();
        AuxLog::instance().clear();
        ASSERT_EQ(cloud.Put("/_control/state", "{\"bizDomainAnswer\":\"" + domain + "\"," + state.substr(1)).status, 200);
        ASSERT_EQ(cloud.Post("/_control/tokens/expire", "{}").status, 200);
        EXPECT_EQ(judge(request(0, 1, "/kalmora-member-device/device/group/list", "")), 401);
        ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TOKEN).empty(); }, 10000))
            << "no renewal";
        EXPECT_EQ(judge(request(0, 1, "/kalmora-member-device/device/group/list", "")), 200)
            << "the business requests lost their cloud";
        ASSERT_EQ(cloud.Put("/_control/state", state).status, 200);
    }
}

// A renewal the cloud refuses ends the session once (AUX 8240) and is never
// asked again; one that fails otherwise is tried again later, the session
// standing.
TEST_F(CloudSessionTest, ARenewalTheCloudRefusesEndsTheSessionOnce) {
    cloud.Stop();
    startCloud(defaultSeed("", R"(,"tokenLifetime":4)"));
    const RenewalSettings settings("3", "1");
    const struct Row {
        const char *name;
        const char *script;  // the token endpoint's answer to the renewal
        bool ended;
    } rows[] = {
        {"code 401", R"({"json":{"code":401,"msg":"refresh token invalid"}})", true},
        {"HTTP 401", R"({"status":401,"json":{"code":401,"msg":"unauthorized"}})", true},
        {"long unused", R"({"json":{"code":10040112,"msg":"long time unused"}})", true},
        {"account cancelled", R"({"json":{"code":30000611,"msg":"cancelled"}})", true},
        {"server error", R"({"status":500,"json":{"code":500,"msg":"busy"}})", false},
        {"too frequent", R"({"json":{"code":10040302,"msg":"too frequent"}})", false},
        {"no answer", R"({"action":"close"})", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        cloud.Delete("/_control/script");
        // No IoT token fetch at sign-in: its late answer would stand for the
        // one asked below, which may still be in flight when the token is
        // cleared again (and its answer then fills the token the second ask
        // wants fetched).
        ASSERT_EQ(OL_SetIotToken("fedcba9876543210fedcba9876543210", "stored"), 0);
        signIn();
        AuxLog::instance().clear();
        const int before = J(received("/kalmora-member-auth/oauth/token")).size("requests");
        std::string entry = row.script;
        entry.insert(1, R"("method":"POST","path":"/kalmora-member-auth/oauth/token","times":-1,)");
        ASSERT_EQ(cloud.Post("/_control/script", entry).status, 200);
        ASSERT_TRUE(waitUntil(
            [&] { return J(received("/kalmora-member-auth/oauth/token")).size("requests") == before + 1; }, 10000))
            << "no renewal was asked";
        if (row.ended) {
            ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_SESSION_ENDED).empty(); }))
                << "token answers handed over: " << AuxLog::instance().ofType(OL_AUX_TOKEN).size();
            EXPECT_TRUE(AuxLog::instance().ofType(OL_AUX_TOKEN).empty());
            // Ended: nothing more goes out with the refused token, neither a
            // request of the host nor the layer's own jobs (the IoT token, a
            // battery camera's wake), and no renewal is asked again.
            const int iotAsked = J(received("/kalmora-iot/iot/token")).size("requests");
            const int wakes = J(received("/kalmora-member-device/device/wake/low/power")).size("requests");
            const int groups = J(received("/kalmora-member-device/device/group/list")).size("requests");
            LayerLines lines;
            ASSERT_EQ(OL_SetIotToken("fedcba9876543210fedcba9876543210", ""), 0);
            ASSERT_EQ(OL_WakeLowPowerDevice("1001"), 0);
            EXPECT_EQ(request(0, 1, "/kalmora-member-device/device/group/list", "").rc, OL_HTTP_ERR_NO_HOST);
            ASSERT_TRUE(waitUntil([&] {
                return lines.count("/kalmora-iot/iot/token: not sent") == 1 &&
                       lines.count("/kalmora-member-device/device/wake/low/power: not sent") == 1;
            })) << "the layer's own jobs did not end";
            EXPECT_EQ(J(received("/kalmora-iot/iot/token")).size("requests"), iotAsked);
            EXPECT_EQ(J(received("/kalmora-member-device/device/wake/low/power")).size("requests"), wakes);
            EXPECT_EQ(J(received("/kalmora-member-device/device/group/list")).size("requests"), groups);
            EXPECT_TRUE(AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).empty());
            // A request of the account service that needs no session goes
            // without the refused token.
            EXPECT_EQ(judge(request(0, 0, "/kalmora-client/scan/login/qr_code", "")), 200);
            J qr(received("/kalmora-client/scan/login/qr_code"));
            const int last = qr.size("requests") - 1;
            ASSERT_GE(last, 0);
            EXPECT_EQ(qr.str("requests." + std::to_string(last) + ".headers.authorization"), "");
            EXPECT_EQ(J(received("/kalmora-member-auth/oauth/token")).size("requests"), before + 1);
            EXPECT_EQ(AuxLog::instance().ofType(OL_AUX_SESSION_ENDED).size(), 1u);
            continue;
        }
        // A job queued behind the renewal: once it ran, the renewal's answer
        // was taken.
        const int iotAsked = J(received("/kalmora-iot/iot/token")).size("requests");
        ASSERT_EQ(OL_SetIotToken("fedcba9876543210fedcba9876543210", ""), 0);
        ASSERT_TRUE(waitUntil([&] { return J(received("/kalmora-iot/iot/token")).size("requests") > iotAsked; }))
            << "IoT token requests: " << J(received("/kalmora-iot/iot/token")).size("requests") << ", " << iotAsked
            << " before";
        ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).empty(); }))
            << "IoT token requests: " << J(received("/kalmora-iot/iot/token")).size("requests");
        EXPECT_TRUE(AuxLog::instance().ofType(OL_AUX_SESSION_ENDED).empty());
        EXPECT_TRUE(AuxLog::instance().ofType(OL_AUX_TOKEN).empty());
    }
    OL_Call198();
}

TEST_F(CloudSessionTest, AnEmptyIotTokenIsFetchedAndHandedOverAs8275) {
    signIn();
    ASSERT_EQ(OL_SetIotToken("fedcba9876543210fedcba9876543210", ""), 0);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).empty(); }));
    const auto e = AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).front();
    EXPECT_EQ(std::string(e.data.data()).rfind("iot.", 0), 0u);
    EXPECT_EQ(e.data.size(), std::strlen(e.data.data()) + 1);
    J q(received("/kalmora-iot/iot/token"));
    EXPECT_EQ(q.str("requests.0.query"),
              "clientId=0123456789abcdef0123456789abcdef&instanceId=fedcba9876543210fedcba9876543210");
    // A stored token is kept: nothing is fetched.
    AuxLog::instance().clear();
    ASSERT_EQ(OL_SetIotToken("fedcba9876543210fedcba9876543210", "stored"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).empty());
}

// The host names another instance while the first one's token is still
// being fetched: the first answer is not handed over as the second's, and the
// second instance's own token is fetched and handed over once.
TEST_F(CloudSessionTest, AnIotTokenFetchedForAnInstanceTheHostReplacedIsNotHandedOver) {
    signIn();
    const char *first = "fedcba9876543210fedcba9876543210";
    const char *second = "00112233445566778899aabbccddeeff";
    ASSERT_EQ(cloud.Post("/_control/script", R"({"method":"GET","path":"/kalmora-iot/iot/token",)"
                                             R"("action":"delay","delayMs":800,"times":1})")
                  .status,
              200);
    struct ClearScripts {
        cloudsim_testing::CloudSimProcess &c;
        ~ClearScripts() { c.Delete("/_control/script"); }
    } clearScripts{cloud};
    const int asked = J(received("/kalmora-iot/iot/token")).size("requests");
    AuxLog::instance().clear();
    ASSERT_EQ(OL_SetIotToken(first, ""), 0);
    ASSERT_TRUE(waitUntil([&] { return J(received("/kalmora-iot/iot/token")).size("requests") > asked; }))
        << "the first instance's token was not asked for";
    ASSERT_EQ(OL_SetIotToken(second, ""), 0);
    ASSERT_TRUE(waitUntil([&] { return J(received("/kalmora-iot/iot/token")).size("requests") > asked + 1; }, 10000))
        << "the second instance's token was never asked for; tokens handed over: "
        << AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).size();
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).empty(); }))
        << "no token handed over";
    J q(received("/kalmora-iot/iot/token"));
    EXPECT_EQ(q.str("requests." + std::to_string(asked + 1) + ".query"),
              std::string("clientId=0123456789abcdef0123456789abcdef&instanceId=") + second);
    // The engine fetches one token at a time: the first answer was dealt with
    // before the second request left.
    EXPECT_EQ(AuxLog::instance().ofType(OL_AUX_IOT_TOKEN).size(), 1u) << "the first instance's token was handed over too";
}

TEST_F(CloudSessionTest, UserDataAccessTokenAndLogout) {
    char buf[1024];
    char a[256], b[256], c[256];
    EXPECT_EQ(OL_GetAccessToken(buf), -1);
    EXPECT_NE(OL_GetCloudText(a, b, c), 0);
    signIn();
    const Answer info = request(0, 0, "/kalmora-client/user/info", "refreshServer=1");
    J j(info.text);
    char *data = cJSON_PrintUnformatted(j.at("data"));
    EXPECT_EQ(OL_SetUserInfo(data), 0);
    std::free(data);
    EXPECT_EQ(OL_SetUserInfo("[1]"), -1);
    EXPECT_EQ(OL_SetUserInfo("not json"), -1);
    ASSERT_EQ(OL_GetCloudText(a, b, c), 0);
    EXPECT_STREQ(a, "a+b@example.com");
    EXPECT_STREQ(b, "10001");
    EXPECT_STREQ(c, "10001");
    EXPECT_GT(OL_GetAccessToken(buf), 0);
    EXPECT_EQ(OL_Call154(), 0);
    EXPECT_EQ(OL_CloudLogout(), 0);
    EXPECT_EQ(OL_GetAccessToken(buf), -1);
    EXPECT_NE(OL_GetCloudText(a, b, c), 0);
    EXPECT_EQ(request(0, 1, "/", "").rc, OL_HTTP_ERR_NO_HOST);
    // Mode 0 still works without a session (a new login).
    EXPECT_TRUE(request(0, 0, "/", "").present);
    J last(received("/"));
    EXPECT_FALSE(last.has("requests.0.headers.authorization"));
}

// Business requests carry the bearer token: a business domain of plain
// http:// is taken only for this machine, and only while the client was
// pointed at a local cloud without TLS (every authentication host plain
// http:// on this machine); a cloud reached over https never moves the
// session to plain http. Tokens of any length up to the bound are held and
// read through the sized getter. The sessions name hosts of other machines:
// the online poll, which would ask them, is off.
TEST(CloudSessionRules, BusinessDomainsAndTokenLengths) {
    ASSERT_EQ(OL_SetCloudSetting("presence.poll_ms", "0"), 0);
    struct PollBack {
        ~PollBack() { OL_SetCloudSetting("presence.poll_ms", "5000"); }
    } pollBack;
    constexpr int kPlain = OL_HTTP_ERR_PLAIN_HOST;
    constexpr int kNoAddress = OL_HTTP_ERR_BAD_HOST;
    struct Row {
        const char *domain;
        int result;       // with a local cloud without TLS
        int resultOther;  // with any other cloud (over https, or of another machine)
    } rows[] = {
        {"https://biz.example.com", 0, 0},          {"biz.example.com", 0, 0},
        {"https://127.0.0.1:8443", 0, 0},           {"http://127.0.0.1:8080", 0, kPlain},
        {"http://localhost:1", 0, kPlain},          {"http://[::1]:1/base", 0, kPlain},
        {"http://biz.example.com", kPlain, kPlain}, {"HTTP://10.0.0.1", kPlain, kPlain},
        {"http://127.evil.example", kPlain, kPlain}, {"http://127.0.0.1.example", kPlain, kPlain},
        {"ftp://127.0.0.1", kNoAddress, kNoAddress}, {"http://a b", kNoAddress, kNoAddress},
        {" https://biz.example.com", kNoAddress, kNoAddress}, {"//127.0.0.1:8443", kNoAddress, kNoAddress},
    };
    const struct {
        const char *authHost, *backup;
        bool plainLocal;
    } clouds[] = {{"http://127.0.0.1:1", "", true},
                  {"http://127.0.0.1:1", "http://localhost:3", true},
                  {"https://localhost:2", "", false},
                  {"127.0.0.1:2", "", false},  // a bare host is reached over https
                  {"http://127.0.0.1:1", "https://127.0.0.1:2", false},
                  {"https://auth.example.com", "", false},
                  {"http://auth.example.com", "", false}};
    for (const auto &cloud : clouds) {
        OL_CLIENT_INFO ci{};
        std::snprintf(ci.authHost, sizeof ci.authHost, "%s", cloud.authHost);
        std::snprintf(ci.authHostBackup, sizeof ci.authHostBackup, "%s", cloud.backup);
        ASSERT_EQ(OL_SetClientInfo(&ci, "", ""), 0);
        for (const Row &r : rows) {
            const int want = cloud.plainLocal ? r.result : r.resultOther;
            EXPECT_EQ(OL_SetCloudSession("tok", "ref", r.domain, "", "", 0), want) << cloud.authHost << " " << r.domain;
            EXPECT_EQ(OL_SetCloudSession("tok", "ref", "https://a.example", r.domain, "", 0), want)
                << cloud.authHost << " backup " << r.domain;
        }
    }
    const std::string longToken(3000, 'k');
    ASSERT_EQ(OL_SetCloudSession(longToken.c_str(), "ref", "https://a.example", "", "", 0), 0);
    char small[1024];
    EXPECT_EQ(OL_GetAccessToken(small), -1) << "does not fit the fixed buffer";
    EXPECT_EQ(OL_GetAccessTokenSized(nullptr, 0), 3000);
    std::vector<char> tooShort(3000, 'x');
    EXPECT_EQ(OL_GetAccessTokenSized(tooShort.data(), 3000), 3000);
    EXPECT_EQ(tooShort[0], '\0') << "nothing half-written";
    std::vector<char> buf(3001);
    EXPECT_EQ(OL_GetAccessTokenSized(buf.data(), 3001), 3000);
    EXPECT_EQ(std::string(buf.data()), longToken);
    EXPECT_EQ(OL_GetAccessTokenSized(nullptr, 5), -1);
    const std::string tooLong(OL_MAX_TOKEN_BYTES + 1, 'k');
    EXPECT_EQ(OL_SetCloudSession(tooLong.c_str(), "ref", "https://a.example", "", "", 0), -1);
    OL_CloudLogout();
    EXPECT_EQ(OL_GetAccessTokenSized(nullptr, 0), -1);

    // Texts handed over whole: a business domain that is empty or holds a
    // NUL is no address (cut at the NUL it would be another one), an empty
    // backup is none, and a token that holds a NUL is one the layer cannot
    // hold. None of them leaves a session.
    const auto text = [](const std::string &t) { return OL_TEXT{t.data(), static_cast<int>(t.size())}; };
    const std::string tok = "tok", ref = "ref", none, good = "https://a.example",
                      cut = std::string("https://127.0.0.1:\0" "8443", 23), lead = std::string("\0https://a.example", 18),
                      nulToken = std::string("to\0k", 4);
    const struct {
        const char *what;
        std::string access, biz, backup;
        int result;
    } whole[] = {
        {"an empty domain", tok, none, none, kNoAddress},
        {"a domain cut by a NUL", tok, cut, none, kNoAddress},
        {"a domain that starts with a NUL", tok, lead, none, kNoAddress},
        {"a backup that holds a NUL", tok, good, cut, kNoAddress},
        {"a token that holds a NUL", nulToken, good, none, -1},
    };
    for (const auto &w : whole) {
        SCOPED_TRACE(w.what);
        const OL_TEXT a = text(w.access), r = text(ref), b = text(w.biz), bb = text(w.backup);
        EXPECT_EQ(OL_SetCloudSessionTexts(&a, &r, &b, &bb, 0), w.result);
        EXPECT_EQ(OL_GetAccessTokenSized(nullptr, 0), -1) << "a session was taken";
    }
    EXPECT_EQ(OL_SetCloudSession("tok", "ref", "", "", "", 0), kNoAddress) << "an empty domain as a C string";
    const OL_TEXT a = text(tok), r = text(ref), b = text(good), bb = text(none);
    EXPECT_EQ(OL_SetCloudSessionTexts(&a, &r, &b, &bb, 0), 0);
    EXPECT_EQ(OL_GetAccessTokenSized(nullptr, 0), 3);
    OL_CloudLogout();
}

TEST_F(CloudSessionTest, ClearingTheAuxCallbackWhileARenewalIsInFlight) {
    cloud.Stop();
    startCloud(defaultSeed("", R"(,"tokenLifetime":3)"));
    const RenewalSettings settings("2", "1");
    signIn();
    // The renewal's request hangs in cloudsim for a while.
    cloud.Post("/_control/script",
               R"({"method":"POST","path":"/kalmora-member-auth/oauth/token","action":"delay","delayMs":1500})");
    ASSERT_TRUE(waitUntil([&] { return J(received("/kalmora-member-auth/oauth/token")).size("requests") >= 2; }));
    const auto t0 = Clock::now();
    AuxLog::instance().uninstall();
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500)) << "clearing waited for the request";
    // The answer arrives after the callback was cleared: the layer takes the
    // new token, and the 8272 that follows reaches nobody.
    char before[1024];
    ASSERT_GT(OL_GetAccessToken(before), 0);
    const std::string old = before;
    ASSERT_TRUE(waitUntil([&] {
        char now[1024];
        return OL_GetAccessToken(now) > 0 && old != now;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(AuxLog::instance().ofType(OL_AUX_TOKEN).empty());
    OL_Call198();
}

TEST_F(CloudSessionTest, DeviceListPagingStopsWhateverPagesSays) {
    std::string devices;
    for (int i = 0; i < 248; ++i)
        devices += ",{\"devId\":" + std::to_string(5000 + i) + ",\"devSn\":\"S" + std::to_string(i) +
                   "\",\"ownerId\":\"10001\"}";
    cloud.Stop();
    startCloud(defaultSeed(devices));
    signIn();
    auto fetchAll = [&](int &asked, int &records) {
        orvalink::cloud::DeviceListPager pager;
        asked = records = 0;
        for (;;) {
            const Answer a = request(0, 1, "/kalmora-member-device/device/list",
                                     "current=" + std::to_string(pager.page()) + "&size=100");
            ++asked;
            J j(a.text);
            const bool ok = judge(a) == 200;
            const int n = ok ? j.size("data.records") : 0;
            records += n > 0 ? n : 0;
            if (!pager.next(ok, static_cast<long long>(j.num("data.pages", 0)),
                            static_cast<long long>(j.num("data.total", -1)), j.has("data.total"), n))
                break;
        }
    };
    int asked, records;
    fetchAll(asked, records);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(records, 250);

    // A bogus page count: stopped at ceil(total / 100).
    std::string page = "[";
    for (int i = 0; i < 100; ++i) page += std::string(i ? "," : "") + "{\"devId\":" + std::to_string(i) + "}";
    page += "]";
    cloud.Post("/_control/script",
               R"({"path":"/kalmora-member-device/device/list","times":-1,"json":{"code":200,"msg":"ok","data":{"records":)" +
                   page + R"(,"pages":1000000000,"total":250,"size":100}}})");
    fetchAll(asked, records);
    EXPECT_EQ(asked, 3);
    // Without a total: stopped at the first empty page.
    cloud.Delete("/_control/script");
    cloud.Post("/_control/script",
               R"([{"path":"/kalmora-member-device/device/list","json":{"code":200,"msg":"ok","data":{"records":)" +
                   page + R"(,"pages":1000000000}}},
                  {"path":"/kalmora-member-device/device/list","json":{"code":200,"msg":"ok","data":{"records":[],"pages":1000000000}}}])");
    fetchAll(asked, records);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(records, 100);
    // A failing first page: nothing more is asked.
    cloud.Post("/_control/script",
               R"({"path":"/kalmora-member-device/device/list","json":{"code":401,"msg":"expired"}})");
    fetchAll(asked, records);
    EXPECT_EQ(asked, 1);
}

TEST(CloudPager, PagesOfTheSpecifiedCases) {
    struct Step {
        bool ok;
        long long pages, total;
        bool haveTotal;
        int records;
        bool more;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        bool whole;
    } cases[] = {
        {"no devices", {{true, 0, 0, true, 0, false}}, true},
        {"three pages", {{true, 3, 250, true, 100, true}, {true, 3, 250, true, 100, true}, {true, 3, 250, true, 50, false}}, true},
        {"page 2 fails, page 3 still asked", {{true, 3, 300, true, 100, true}, {false, 0, 0, false, 0, true}, {true, 3, 300, true, 100, false}}, false},
        {"first page fails", {{false, 0, 0, false, 0, false}}, false},
        {"pages larger than total", {{true, 99, 120, true, 100, true}, {true, 99, 120, true, 20, false}}, true},
        {"an empty page before the last", {{true, 3, 0, false, 100, true}, {true, 3, 0, false, 0, false}}, false},
        {"an empty last page", {{true, 2, 0, false, 100, true}, {true, 2, 0, false, 0, false}}, true},
        {"records beyond the count given", {{true, 0, 0, false, 100, false}}, false},
        {"a cloud paging by fewer records than asked", {{true, 3, 150, true, 50, true}, {true, 3, 150, true, 50, true}, {true, 3, 150, true, 50, false}}, true},
        {"the total, not the page count, ends the paging", {{true, 1, 150, true, 50, true}, {true, 1, 150, true, 50, true}, {true, 1, 150, true, 50, false}}, true},
        {"an empty page short of the total", {{true, 3, 150, true, 50, true}, {true, 3, 150, true, 0, false}}, false},
        {"past a failure no further than the pages", {{true, 3, 150, true, 50, true}, {false, 0, 0, false, 0, true}, {true, 3, 150, true, 50, false}}, false},
        {"failures bounded by total + 1 pages", {{true, 9, 2, true, 1, true}, {false, 0, 0, false, 0, true}, {false, 0, 0, false, 0, false}}, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        orvalink::cloud::DeviceListPager p;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(p.page(), static_cast<int>(i) + 1);
            const Step &s = c.steps[i];
            EXPECT_EQ(p.next(s.ok, s.pages, s.total, s.haveTotal, s.records), s.more) << "step " << i;
        }
        EXPECT_EQ(p.whole(), c.whole);
    }
    // A cloud that never gets to its total, by a page count or by a growing
    // total of pages of one record, is held to the cap.
    for (bool byTotal : {false, true}) {
        SCOPED_TRACE(byTotal ? "by total" : "by pages");
        orvalink::cloud::DeviceListPager capped(5);
        int n = 1;
        while (capped.next(true, 1000000, byTotal ? 1000000 + n : 0, byTotal, byTotal ? 1 : 100)) ++n;
        EXPECT_EQ(n, 5);
        EXPECT_FALSE(capped.whole()) << "pages past the cap were never read";
    }
}

TEST_F(CloudSessionTest, BatteryDevicesAreWokenAndReleasedInTheBackground) {
    signIn();
    EXPECT_EQ(OL_WakeLowPowerDevice("1001"), 0);
    EXPECT_EQ(OL_ReleaseLowPowerDevice("1001-CH-1"), 0);
    EXPECT_EQ(OL_WakeLowPowerDevice("not-a-number"), OL_ERR_ARG);
    EXPECT_EQ(OL_WakeLowPowerDevice(nullptr), OL_ERR_ARG);
    ASSERT_TRUE(waitUntil([&] {
        J c(cloud.Get("/_control/cloud").body);
        return c.size("wakes") == 1 && c.size("releases") == 1;
    }));
    J c(cloud.Get("/_control/cloud").body);
    EXPECT_EQ(c.num("wakes.0.devId"), 1001);
    EXPECT_EQ(c.num("releases.0.devId"), 1001);
    J w(received("/kalmora-member-device/device/wake/low/power"));
    EXPECT_EQ(w.str("requests.0.body"), "{\"devIds\":[1001]}");
}

}  // namespace
