// OL_HttpRequest against cloudsim: answers of every shape, hosts by mode and
// their backups, the bearer token, time-outs and cancellation, hosts that
// are names (HTTPS) or URLs, and log lines without secrets.
#include "cloud_fixture.h"

using namespace cloudtest;

namespace {

// Lines gathered by onLog. Nothing empties the list, so it grows for the life of the process, and
// both the callback and the case that reads it hold g_logMutex, since a line may be logged from a
// thread other than the reader's.
std::vector<std::string> g_logs;
std::mutex g_logMutex;
// Takes a copy of the text, so the list does not depend on the layer's buffer once the callback
// has returned. The level is dropped.
void onLog(int, const char *text) {
    std::lock_guard<std::mutex> l(g_logMutex);
    g_logs.push_back(text);
}

// The cases hand the layer made-up sessions: its own requests are off.
class CloudHttpTest : public CloudRequestsFixture {
protected:
    // Hands cloudsim a rule for how to answer a path. A failed ASSERT leaves this helper only: the
    // calling case is marked failed but runs on.
    void script(const std::string &json) {
        const auto r = cloud.Post("/_control/script", json);
        ASSERT_EQ(r.status, 200) << r.body;
    }
};

TEST_F(CloudHttpTest, EveryAnswerShapeReachesTheCallerAsText) {
    struct Case {
        const char *name;
        std::string script;  // the answer cloudsim gives
        // False means the layer left the answer pointer null, and then judge() falls back to the
        // call's own result.
        bool present;        // an answer text comes back
        std::string text;    // ... exactly this one
        int judged;          // what the client's result convention makes of it
    };
    // The closing row comes first, before this case has sent any request through the layer: on a
    // kept connection libcurl may try a dropped request again. The judged numbers follow judge():
    // an answer lacking "code" or "msg" gives -200 whatever its HTTP status, a numeric code is
    // passed on, and the code "200" as a string gives 0 because it is no JSON number. The 204 row
    // has no text, so its judged value is the negative result itself.
    const Case cases[] = {
        {"none (connection closed)", R"({"path":"/probe","action":"close"})", false, "", OL_HTTP_ERR_CONNECT},
        {"not JSON", R"({"path":"/probe","body":"<html>busy</html>"})", true, "<html>busy</html>", -200},
        {"an array", R"({"path":"/probe","body":"[1,2]"})", true, "[1,2]", -200},
        {"no msg", R"({"path":"/probe","body":"{\"code\":200}"})", true, R"({"code":200})", -200},
        {"200", R"({"path":"/probe","body":"{\"code\":200,\"msg\":\"ok\",\"data\":{}}"})", true,
         R"({"code":200,"msg":"ok","data":{}})", 200},
        {"401 with HTTP 401", R"({"path":"/probe","status":401,"body":"{\"code\":401,\"msg\":\"expired\"}"})", true,
         R"({"code":401,"msg":"expired"})", 401},
        {"500 page", R"({"path":"/probe","status":500,"body":"oops"})", true, "oops", -200},
        {"code as a string", R"({"path":"/probe","body":"{\"code\":\"200\",\"msg\":\"ok\"}"})", true,
         R"({"code":"200","msg":"ok"})", 0},
        {"empty body", R"({"path":"/probe","status":204})", false, "", OL_HTTP_ERR_EMPTY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script(c.script);
        const Answer a = request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/probe", "x=1");
        EXPECT_EQ(a.present, c.present);
        EXPECT_EQ(a.text, c.text);
        // The result tells only whether an answer came, so HTTP 401 and 500 still give 0. Without
        // an answer it must be negative, because judge() passes it on and a 0 would look the same
        // as the 0 of a code that is no number.
        if (a.present)
            EXPECT_EQ(a.rc, 0);
        else
            EXPECT_LT(a.rc, 0) << "no answer must never give 0";
        EXPECT_EQ(judge(a), c.judged);
    }
}

TEST_F(CloudHttpTest, ModesGoToTheirHostsAndBackupsTakeOver) {
    // Four more clouds beside the fixture's, which stays the account host. Each keeps its own
    // record of requests, so the counts show which host a mode reached.
    cloudsim_testing::CloudSimProcess biz, bizBackup, upgrade, authBackup;
    std::string error;
    ASSERT_TRUE(biz.Start(&error)) << error;
    ASSERT_TRUE(bizBackup.Start(&error)) << error;
    ASSERT_TRUE(upgrade.Start(&error)) << error;
    ASSERT_TRUE(authBackup.Start(&error)) << error;
    // Replaces the description startCloud() set, now with a backup for the account host. The
    // upgrade host moves off base as well; left there, the account cloud would count two requests
    // for "/" instead of one.
    OL_CLIENT_INFO ci = clientInfo(base, authBackup.BaseUrl());
    ASSERT_EQ(OL_SetClientInfo(&ci, "", ""), 0);
    ASSERT_EQ(OL_SetUpgradeHost(upgrade.BaseUrl().c_str()), 0);

    // Mode 1 needs a session's business domain.
    EXPECT_EQ(request(OL_HTTP_GET, OL_MODE_BUSINESS, "/", "").rc, OL_HTTP_ERR_NO_HOST);
    ASSERT_EQ(OL_SetCloudSession("tok", "ref", biz.BaseUrl().c_str(), bizBackup.BaseUrl().c_str(), "", 0), 0);
    // The made-up token is not renewed: the cloud would refuse its renewal,
    // and a session so ended sends nothing more.
    OL_Call198();

    // Requests for "/" that one cloud has recorded. size() gives -1 when the reply holds no such
    // array, so an unreadable reply cannot pass for a count of 0.
    auto count = [](cloudsim_testing::CloudSimProcess &p) {
        return J(p.Get("/_control/requests?path=/").body).size("requests");
    };
    EXPECT_TRUE(request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/", "").present);
    EXPECT_TRUE(request(OL_HTTP_GET, OL_MODE_BUSINESS, "/", "").present);
    EXPECT_TRUE(request(OL_HTTP_GET, OL_MODE_UPGRADE, "/", "").present);
    // Exactly one each: the earlier business request ended with OL_HTTP_ERR_NO_HOST and reached no
    // cloud, and the backups stay at 0 while their main hosts answer.
    EXPECT_EQ(J(received("/")).size("requests"), 1);
    EXPECT_EQ(count(biz), 1);
    EXPECT_EQ(count(upgrade), 1);
    EXPECT_EQ(count(bizBackup), 0);
    EXPECT_EQ(count(authBackup), 0);

    // The account host drops every connection: its backup answers. (A
    // connection dropped once may be a kept one, which libcurl tries again
    // on a new connection to the same host.)
    script(R"({"path":"/","action":"close","times":-1})");
    EXPECT_TRUE(request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/", "").present);
    EXPECT_EQ(count(authBackup), 1);
    // Takes the dropping rule away again, so the account host is back to normal for whatever is
    // added below.
    cloud.Delete("/_control/script");
    // The business host is gone: its backup answers.
    biz.Stop();
    EXPECT_TRUE(request(OL_HTTP_GET, OL_MODE_BUSINESS, "/", "").present);
    EXPECT_EQ(count(bizBackup), 1);
    // Both gone: a negative result, no answer.
    bizBackup.Stop();
    const Answer none = request(OL_HTTP_GET, OL_MODE_BUSINESS, "/", "");
    EXPECT_FALSE(none.present);
    EXPECT_EQ(none.rc, OL_HTTP_ERR_CONNECT);
    // An HTTP error page is an answer: no backup is asked.
    upgrade.Post("/_control/script", R"({"path":"/","status":503,"body":"maintenance"})");
    const Answer page = request(OL_HTTP_GET, OL_MODE_UPGRADE, "/", "");
    EXPECT_EQ(page.text, "maintenance");
    // Mode 2 is not used.
    EXPECT_EQ(request(OL_HTTP_GET, 2, "/", "").rc, OL_HTTP_ERR_ARG);
}

TEST_F(CloudHttpTest, RequestsCarryTheBearerTokenExceptToTheUpgradeHost) {
    // Base serves as the business domain too, so all four requests land in one cloud and are told
    // apart by path. The token holds "+/=" to show that it goes into the header as it is, without
    // percent-encoding.
    ASSERT_EQ(OL_SetCloudSession("access+/=", "refresh", base.c_str(), "", "", 0), 0);
    EXPECT_EQ(request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/a", "").rc, 0);
    EXPECT_EQ(request(OL_HTTP_POST, OL_MODE_BUSINESS, "/b", "{\"x\":1}").rc, 0);
    EXPECT_EQ(request(OL_HTTP_POST, OL_MODE_ACCOUNT, "/c", "k=v").rc, 0);
    EXPECT_EQ(request(OL_HTTP_GET, OL_MODE_UPGRADE, "/d", "q=1").rc, 0);
    J a(received("/a")), b(received("/b")), c(received("/c")), d(received("/d"));
    EXPECT_EQ(a.str("requests.0.headers.authorization"), "Bearer access+/=");
    EXPECT_EQ(b.str("requests.0.headers.authorization"), "Bearer access+/=");
    // The body type of a POST follows the mode: JSON for the business host here, a form for the
    // account host below.
    EXPECT_EQ(b.str("requests.0.headers.content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(b.str("requests.0.body"), "{\"x\":1}");
    EXPECT_EQ(c.str("requests.0.headers.content-type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(c.str("requests.0.body"), "k=v");
    // has() is also false when no request was recorded at all. The query check on the next line
    // shows that the request did arrive, just without the header.
    EXPECT_FALSE(d.has("requests.0.headers.authorization"));
    EXPECT_EQ(d.str("requests.0.query"), "q=1");
    EXPECT_EQ(a.str("requests.0.headers.x-client-id"), "0123456789abcdef0123456789abcdef");
}

// A request made with its own token carries that one, whatever session the
// layer holds when it leaves (the next session's, or none), and an empty one
// carries none; a token that is no header value is refused unsent.
TEST_F(CloudHttpTest, ARequestWithItsOwnTokenCarriesThatOne) {
    ASSERT_EQ(OL_SetCloudSession("next-session", "refresh", base.c_str(), "", "", 0), 0);
    // Sends a GET with the given token and frees the answer unread: these checks need only the
    // result and what the cloud recorded.
    auto send = [](int mode, const char *path, const char *token) {
        char *answer = nullptr;
        const int rc = OL_HttpRequestWithToken(OL_HTTP_GET, mode, path, "", token, &answer);
        OL_Free(answer);
        return rc;
    };
    EXPECT_EQ(send(OL_MODE_BUSINESS, "/own-b", "ended-session"), 0);
    EXPECT_EQ(send(OL_MODE_ACCOUNT, "/own-a", "ended-session"), 0);
    EXPECT_EQ(send(OL_MODE_ACCOUNT, "/none", ""), 0);
    J b(received("/own-b")), a(received("/own-a")), none(received("/none"));
    EXPECT_EQ(b.str("requests.0.headers.authorization"), "Bearer ended-session");
    EXPECT_EQ(a.str("requests.0.headers.authorization"), "Bearer ended-session");
    // The result 0 above shows that this request was answered, so the missing header is not a
    // missing request.
    EXPECT_FALSE(none.has("requests.0.headers.authorization"));
    // A line break inside a header value would end it and start another header, so both CRLF and a
    // lone LF must be refused.
    for (const char *bad : {"a\r\nX-Injected: 1", "a\nb"}) {
        // Starts as a non-null dummy, so the null check below proves that the call itself cleared
        // the pointer on refusal. The dummy must never be read or freed.
        char *answer = reinterpret_cast<char *>(1);
        EXPECT_EQ(OL_HttpRequestWithToken(OL_HTTP_GET, OL_MODE_ACCOUNT, "/bad", "", bad, &answer), OL_HTTP_ERR_ARG);
        EXPECT_EQ(answer, nullptr);
    }
    char *answer = reinterpret_cast<char *>(1);
    // A null token is an error, unlike the empty one above, which is sent without the header.
    EXPECT_EQ(OL_HttpRequestWithToken(OL_HTTP_GET, OL_MODE_ACCOUNT, "/bad", "", nullptr, &answer), OL_HTTP_ERR_ARG);
    EXPECT_EQ(answer, nullptr);
    // No record for the path: the refusals came before anything was sent.
    EXPECT_FALSE(J(received("/bad")).has("requests.0"));
}

TEST_F(CloudHttpTest, BadArgumentsAndBadHostsAreRefused) {
    char *answer = reinterpret_cast<char *>(1);
    EXPECT_EQ(OL_HttpRequest(0, 0, nullptr, "", &answer), OL_HTTP_ERR_ARG);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(OL_HttpRequest(0, 0, "/x", "", nullptr), OL_HTTP_ERR_ARG);
    EXPECT_EQ(request(2, 0, "/x", "").rc, OL_HTTP_ERR_ARG);
    // The path must start with a slash and may not carry a query, which belongs in the parameters.
    // Those must arrive already percent-encoded: a raw space or line break is refused.
    EXPECT_EQ(request(0, 0, "no-slash", "").rc, OL_HTTP_ERR_ARG);
    EXPECT_EQ(request(0, 0, "/x?y=1", "").rc, OL_HTTP_ERR_ARG);
    EXPECT_EQ(request(0, 0, "/x", "a=b c").rc, OL_HTTP_ERR_ARG);
    EXPECT_EQ(request(0, 0, "/x", "a=b\r\nX-Injected: 1").rc, OL_HTTP_ERR_ARG);
    // Refused in turn: a scheme other than HTTP, user information, a space, a query, and a file
    // URL.
    for (const char *h : {"ftp://example.com", "http://user@example.com", "exa mple.com", "http://x/?q", "file:///etc"})
        EXPECT_EQ(OL_SetUpgradeHost(h), -1) << h;
    // An empty access token gives the plain -1, while a bad business host has a result of its own.
    EXPECT_EQ(OL_SetCloudSession("", "r", base.c_str(), "", "", 0), -1);
    EXPECT_EQ(OL_SetCloudSession("t", "r", "javascript:alert(1)", "", "", 0), OL_HTTP_ERR_BAD_HOST);
    OL_CLIENT_INFO bad = clientInfo("http://a b");
    EXPECT_EQ(OL_SetClientInfo(&bad, "", ""), -1);
    EXPECT_EQ(OL_SetClientInfo(nullptr, "", ""), -1);
}

TEST_F(CloudHttpTest, AHostNameIsReachedOverHttpsWithCertificateChecks) {
    // cloudsim speaks plain HTTP: reached as a name, the TLS handshake fails
    // and nothing is taken as an answer.
    ASSERT_EQ(OL_SetCloudSetting("http.connect_timeout_ms", "1000"), 0);
    ASSERT_EQ(OL_SetCloudSetting("http.timeout_ms", "1000"), 0);
    const std::string hostOnly = "127.0.0.1:" + std::to_string(cloud.port());
    ASSERT_EQ(OL_SetUpgradeHost(hostOnly.c_str()), 0);
    const Answer a = request(OL_HTTP_GET, OL_MODE_UPGRADE, "/", "");
    EXPECT_FALSE(a.present);
    EXPECT_LT(a.rc, 0);
    // OL_HTTP_ERR_EMPTY stands for a reply without a body, as in the 204 row above, and would mean
    // that plain HTTP had been accepted.
    EXPECT_NE(a.rc, OL_HTTP_ERR_EMPTY);
    OL_SetCloudSetting("http.connect_timeout_ms", "5000");
    OL_SetCloudSetting("http.timeout_ms", "15000");
}

TEST_F(CloudHttpTest, TimeOutsAreBoundedAndStopAllCancels) {
    ASSERT_EQ(OL_SetCloudSetting("http.timeout_ms", "400"), 0);
    // Applies without limit, because both the timed request and the cancelled one must hang.
    script(R"({"path":"/slow","action":"hang","times":-1})");
    const auto t0 = Clock::now();
    const Answer a = request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/slow", "");
    EXPECT_EQ(a.rc, OL_HTTP_ERR_TIMEOUT);
    // A loose bound for a 400 ms limit, leaving room for a slow machine.
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));
    // Long enough that the second request can end early only by being cancelled.
    ASSERT_EQ(OL_SetCloudSetting("http.timeout_ms", "60000"), 0);

    std::atomic<int> rc{1};
    std::thread t([&] { rc = request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/slow", "").rc; });
    // The timed request above is already on record, so the second entry is the thread's.
    // OL_StopAll() has to wait for it, or there might be no request under way to cancel.
    ASSERT_TRUE(waitUntil([&] { return J(received("/slow")).size("requests") >= 2; }));
    OL_StopAll();
    t.join();
    EXPECT_EQ(rc.load(), OL_HTTP_ERR_CANCELLED);
    ASSERT_EQ(OL_SetCloudSetting("http.timeout_ms", "15000"), 0);
    EXPECT_EQ(OL_SetCloudSetting("http.timeout_ms", "-3"), -1);
    EXPECT_EQ(OL_SetCloudSetting("no.such.key", "1"), -1);
}

TEST_F(CloudHttpTest, NoLogLineHoldsATokenOrAPassword) {
    OL_SetLogCallBack(&onLog, 3);
    OL_SetOption106(1);
    const std::string secretToken = "SeCrEtAcCeSs123";
    ASSERT_EQ(OL_SetCloudSession(secretToken.c_str(), "SeCrEtReFrEsH", base.c_str(), "", "", 0), 0);
    request(OL_HTTP_POST, OL_MODE_ACCOUNT, "/kalmora-member-auth/oauth/token",
            "grant_type=kalmora_password&username=u&password=PaSsWoRdHaSh");
    request(OL_HTTP_GET, OL_MODE_BUSINESS, "/kalmora-client/scan/login/authorization/status", "token=QrToKeN");
    // A dropped connection brings the failure path's log lines into the check as well.
    script(R"({"path":"/gone","action":"close"})");
    request(OL_HTTP_GET, OL_MODE_BUSINESS, "/gone", "token=QrToKeN2");
    OL_SetOption106(0);
    OL_SetLogCallBack(nullptr, -1);
    std::lock_guard<std::mutex> l(g_logMutex);
    // Without this, an empty log would pass the loop below with nothing checked.
    ASSERT_FALSE(g_logs.empty());
    // Looking for "QrToKeN" also finds "QrToKeN2", so one pattern covers the answered and the
    // dropped request.
    for (const auto &line : g_logs)
        for (const char *s : {"SeCrEtAcCeSs123", "SeCrEtReFrEsH", "PaSsWoRdHaSh", "QrToKeN"})
            EXPECT_EQ(line.find(s), std::string::npos) << line;
}

TEST(CloudHelpers, PercentEncodingAndPushUrl) {
    char out[256];
    // The result is the encoded length without the NUL: 15 characters, of which "+" and "@" grow
    // from one to three each, make 19.
    EXPECT_EQ(OL_UrlEncode("a+b@example.com", out, sizeof out), 19);
    EXPECT_STREQ(out, "a%2Bb%40example.com");
    // Encoding works byte by byte: the two UTF-8 bytes of one accented letter become two escapes,
    // while letters, digits and "-._~" stay as they are.
    OL_UrlEncode("AZaz09-._~ /=&%\xc3\xa9", out, sizeof out);
    EXPECT_STREQ(out, "AZaz09-._~%20%2F%3D%26%25%C3%A9");
    EXPECT_EQ(OL_UrlEncode("abc", out, 3), -1);  // no room for the NUL

    // This setting picks the scheme, wss for "0" and ws for "1". It is put back to "0" after the
    // plain check.
    ASSERT_EQ(OL_SetCloudSetting("push.plain_ws", "0"), 0);
    ASSERT_GT(OL_BuildPushUrl("push.example.com", 9000, "t+k/=", "0123456789abcdef0123456789abcdef", out, sizeof out),
              0);
    EXPECT_STREQ(out, "wss://push.example.com:9000?token=t%2Bk%2F%3D&clientId=0123456789abcdef0123456789abcdef");
    ASSERT_EQ(OL_SetCloudSetting("push.plain_ws", "1"), 0);
    ASSERT_GT(OL_BuildPushUrl("127.0.0.1", 45000, "x", "id", out, sizeof out), 0);
    EXPECT_STREQ(out, "ws://127.0.0.1:45000?token=x&clientId=id");
    ASSERT_EQ(OL_SetCloudSetting("push.plain_ws", "0"), 0);
    // A host with a path or "?" in it would shift the rest of the URL, and ports 0 and 70000 lie
    // outside 1 to 65535.
    EXPECT_EQ(OL_BuildPushUrl("evil.com/path?", 1, "x", "y", out, sizeof out), -1);
    EXPECT_EQ(OL_BuildPushUrl("h", 0, "x", "y", out, sizeof out), -1);
    EXPECT_EQ(OL_BuildPushUrl("h", 70000, "x", "y", out, sizeof out), -1);
}

TEST(CloudHelpers, ClientInfoKeepsItsLayout) {
    // Code built against another layout would read the wrong bytes, so a failure here means that
    // callers are affected too. The numbers chain: authHostBackup at 320 has 64 bytes up to
    // reserved at 384, and 64 more reach the full 448.
    EXPECT_EQ(sizeof(OL_CLIENT_INFO), 448u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, language), 32u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, osName), 64u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, osVersion), 96u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, appType), 128u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, appVersion), 160u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, clientId), 192u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, authHost), 256u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, authHostBackup), 320u);
    EXPECT_EQ(offsetof(OL_CLIENT_INFO, reserved), 384u);
    EXPECT_EQ(offsetof(OL_STREAM_START_INFO, errorCode), 32u);
    EXPECT_EQ(offsetof(OL_STREAM_START_INFO, mediaKind), 52u);
    EXPECT_EQ(offsetof(OL_STREAM_START_INFO, video), 76u);
    EXPECT_EQ(offsetof(OL_STREAM_START_INFO, audio), 392u);
    // The audio header starts at 392 and its sampleRate lies 36 bytes in, which gives 428.
    EXPECT_EQ(offsetof(OL_STREAM_START_INFO, audio) + offsetof(OL_AUDIO_STREAM_HEADER, sampleRate), 428u);
    EXPECT_EQ(offsetof(OL_MEDIA_SOURCE_INFO, header), 1036u);
    EXPECT_EQ(offsetof(OL_TALK_ANSWER, codec), 60u);
    EXPECT_EQ(offsetof(OL_TALK_ANSWER, sampleRate), 92u);
    EXPECT_EQ(offsetof(OL_CLOUD_SLICES_ANSWER, text), 296u);
    EXPECT_EQ(offsetof(OL_CLOUD_ANSWER, text), 36u);
    // The password transform: hex SHA-256, never the password itself.
    char buf[1024] = {0};
    ASSERT_EQ(OL_EncodePassword("secret", buf), 0);
    // The digest is 64 lower-case hex digits. signIn() sends this same form as the password,
    // through sha256Hex().
    EXPECT_STREQ(buf, "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b");
}

}  // namespace
