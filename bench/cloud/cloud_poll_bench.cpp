// cloud_poll_bench: opening a battery cloud camera as the client does (its
// wake, OL_WakeLowPowerDevice, and its first command, both on the layer's
// cloud worker, and its watch up to the stream's start, AUX 8196) right
// after a paused cloud resumes; the open ends when the wake has reached the
// cloud, the command's answer and the stream's start are in. Each turn
// signs nothing anew: the session stands, the cloud is paused for a while
// (during which the online poll, when on, is waiting for its answer), then
// resumed, and the camera opened at once. Two pauses:
//   stopped : cloudsim stopped (SIGSTOP) and continued (SIGCONT);
//   silent  : the online events never answered (cloudsim's "hang"), the
//             script cleared at the resume; the poll waiting then ends only
//             at its time-out (http.timeout_ms).
// Each is run with the poll on (presence.poll_ms 100) and off (the anchor:
// the same open, the same pause, nothing else on the cloud), in interleaved
// turns; the medians and their ratio are printed. --connections S also
// counts the connections one signed-in session over TLS uses and holds in S
// seconds (see connections()).
#include <cjson/cJSON.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cloudsim/testing/cloudsim_process.h"
#include "devsim_process.h"
#include "os/process.h"
#include "process_connections.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"

using namespace oltest;

namespace {

std::atomic<int> g_starts{0}, g_answers{0};

int onAux(int type, const char *data, int) {
    if (type == OL_AUX_STREAM_START && data && std::strcmp(data, "1001") == 0) ++g_starts;
    if (type == 1020) ++g_answers;
    return 0;
}

std::string jsonText(const std::string &body, const char *key) {
    cJSON *root = cJSON_Parse(body.c_str());
    const cJSON *v = root ? cJSON_GetObjectItemCaseSensitive(root, key) : nullptr;
    std::string out = cJSON_IsString(v) ? v->valuestring : "";
    cJSON_Delete(root);
    return out;
}

std::string request(int method, int mode, const std::string &path, const std::string &params) {
    char *a = nullptr;
    OL_HttpRequest(method, mode, path.c_str(), params.c_str(), &a);
    std::string out = a ? a : "";
    if (a) OL_Free(a);
    return out;
}

bool signIn() {
    char digest[80] = {0};
    OL_EncodePassword("secret", digest);
    const std::string a = request(OL_HTTP_POST, OL_MODE_ACCOUNT, "/kalmora-member-auth/oauth/token",
                                  std::string("grant_type=kalmora_password&username=a%2Bb%40example.com&password=") +
                                      digest);
    const std::string access = jsonText(a, "access_token");
    if (access.empty()) return false;
    if (OL_SetCloudSession(access.c_str(), jsonText(a, "refresh_token").c_str(), jsonText(a, "bizDomain").c_str(),
                           "", "", static_cast<int>(std::time(nullptr) + 3600)) != 0)
        return false;
    const std::string list = request(OL_HTTP_GET, OL_MODE_BUSINESS, "/kalmora-member-device/device/list",
                                     "current=1&size=100");
    cJSON *root = cJSON_Parse(list.c_str());
    const cJSON *data = root ? cJSON_GetObjectItemCaseSensitive(root, "data") : nullptr;
    char *records = data ? cJSON_PrintUnformatted(cJSON_GetObjectItemCaseSensitive(data, "records")) : nullptr;
    const bool ok = records && OL_SetCloudDeviceList(records) == 0;
    std::free(records);
    cJSON_Delete(root);
    return ok;
}

const char *kSeed = R"({"accounts":[{"userId":"10001","userName":"a+b@example.com","password":"secret"}],
  "devices":[{"devId":1001,"devSn":"SN1001","devName":"Door","devType":1,"ownerId":"10001",
              "devLoginUser":"admin","devLoginPassword":"pw-cloud"}]})";

int requestsOn(cloudsim_testing::CloudSimProcess &cloud, const std::string &path, std::set<std::string> *peers) {
    const std::string body = cloud.Get("/_control/requests?path=" + path).body;
    cJSON *root = cJSON_Parse(body.c_str());
    const cJSON *list = root ? cJSON_GetObjectItemCaseSensitive(root, "requests") : nullptr;
    int n = 0;
    const cJSON *r = nullptr;
    cJSON_ArrayForEach(r, list) {
        ++n;
        const cJSON *p = cJSON_GetObjectItemCaseSensitive(r, "peer");
        if (peers && cJSON_IsString(p)) peers->insert(p->valuestring);
    }
    cJSON_Delete(root);
    return n;
}

// One turn: pause, resume, open; the open's milliseconds (-1: it did not open).
double turn(cloudsim_testing::CloudSimProcess &cloud, bool poll, bool silent) {
    OL_SetCloudSetting("presence.poll_ms", poll ? "100" : "0");
    OL_Call198();  // the poll's chain starts anew with the setting
    OL_Call154();
    const std::string events = "/kalmora-member-device/device/online/events";
    if (silent)
        cloud.Post("/_control/script", R"({"path":")" + events + R"(","action":"hang","times":-1})");
    else
        os::signalChild(cloud.pid(), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (silent)
        cloud.Delete("/_control/script");
    else
        os::signalChild(cloud.pid(), SIGCONT);
    const std::string wake = "/kalmora-member-device/device/wake/low/power";
    const int before = g_starts.load(), answered = g_answers.load(), woken = requestsOn(cloud, wake, nullptr);
    const auto t0 = Clock::now();
    OL_WakeLowPowerDevice("1001");
    OL_SendCommand("1001", 1020, "");
    OL_AddWatch("1001", 0, 0, 1);
    const bool opened = waitUntil(
        [&] {
            return g_starts.load() > before && g_answers.load() > answered && requestsOn(cloud, wake, nullptr) > woken;
        },
        30000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    OL_StopAll();  // the next turn resolves and logs in anew
    return opened ? ms : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One signed-in session over TLS as the client makes it: the sign-in (a
// POST), four parallel GETs that overlap (the cloud answers them late, as
// the sign-in's parallel requests), three POSTs, then the online poll every
// 5 s alone for the rest of the seconds. The cloud closes a connection idle
// for 10 s (its idle close). Printed: the requests and the connections they
// came on (cloudsim's peer log), and the connections this process holds at
// the end (ESTABLISHED and CLOSE-WAIT); the anchor is the hosts the session
// uses (one: the account and business services are one cloud here).
int connections(int seconds) {
    cloudsim_testing::TestCertificate cert;
    std::string error;
    if (!cert.make(&error)) {
        std::fprintf(stderr, "no certificate: %s\n", error.c_str());
        return 1;
    }
    const std::string seedPath = "/tmp/cloud_poll_bench_seed.json";
    std::ofstream(seedPath) << kSeed;
    cloudsim_testing::CloudSimProcess cloud;
    if (!cloud.Start(&error, {"--seed", seedPath, "--tls-cert", cert.cert, "--tls-key", cert.key, "--keep-alive-s",
                              "10"})) {
        std::fprintf(stderr, "cloudsim: %s\n", error.c_str());
        return 1;
    }
    const std::string base = "https://127.0.0.1:" + std::to_string(cloud.tlsPort());
    OL_Start176();
    OL_SetCloudSetting("http.ca_file", cert.cert.c_str());
    OL_SetCloudSetting("presence.poll_ms", "5000");
    OL_CLIENT_INFO ci{};
    std::snprintf(ci.clientId, sizeof ci.clientId, "0123456789abcdef0123456789abcdef");
    std::snprintf(ci.authHost, sizeof ci.authHost, "%s", base.c_str());
    OL_SetClientInfo(&ci, "", "");
    const auto t0 = Clock::now();
    if (!signIn()) {
        std::fprintf(stderr, "the sign-in failed\n");
        return 1;
    }
    const std::string groups = "/kalmora-member-device/device/group/list";
    cloud.Post("/_control/script", R"({"path":")" + groups + R"(","action":"delay","delayMs":400,"times":4})");
    std::vector<std::thread> parallel;
    for (int i = 0; i < 4; ++i) parallel.emplace_back([&] { request(OL_HTTP_GET, OL_MODE_BUSINESS, groups, ""); });
    for (int i = 0; i < 3; ++i)
        request(OL_HTTP_POST, OL_MODE_BUSINESS, "/kalmora-member-device/device/modify/name",
                R"({"devId":"1001","name":"Door"})");
    for (auto &t : parallel) t.join();
    std::this_thread::sleep_until(t0 + std::chrono::seconds(seconds));
    std::set<std::string> peers;
    const int n = requestsOn(cloud, "", &peers);
    const cloudtest::Connections open = cloudtest::connectionsTo(cloud.tlsPort());
    const int hosts = 1;
    std::printf("one signed-in session over TLS, %d s (cloud idle close 10 s): %d requests on %zu connections\n",
                seconds, n, peers.size());
    std::printf("open at the end: %d (%d established, %d half-closed)   anchor, hosts used: %d   ratio %.2f\n",
                open.open(), open.established, open.closeWait, hosts, static_cast<double>(open.open()) / hosts);
    OL_CloudLogout();
    OL_Cleanup();
    cloud.Stop();
    std::remove(seedPath.c_str());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--connections") return connections(std::atoi(argv[2]));
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string pw = passwordFile("pw-cloud");
    Devsim sim;
    if (!sim.start({"--device", "id=CAM9,password-file=" + pw + ",main=352x288,sub=256x144"})) {
        std::fprintf(stderr, "devsim did not start\n");
        return 1;
    }
    const std::string seedPath = "/tmp/cloud_poll_bench_seed.json";
    std::ofstream(seedPath) << kSeed;
    cloudsim_testing::CloudSimProcess cloud;
    std::string error;
    if (!cloud.Start(&error, {"--seed", seedPath})) {
        std::fprintf(stderr, "cloudsim: %s\n", error.c_str());
        return 1;
    }
    cloud.Post("/_control/directory", R"({"1001":{"host":"127.0.0.1","port":)" + std::to_string(sim.port("CAM9")) +
                                          R"(,"connectType":"P2P"}})");
    OL_Start176();
    fastSettings();
    OL_SetAuxResponseCallBack(&onAux);
    OL_CLIENT_INFO ci{};
    std::snprintf(ci.clientId, sizeof ci.clientId, "0123456789abcdef0123456789abcdef");
    std::snprintf(ci.authHost, sizeof ci.authHost, "%s", cloud.BaseUrl().c_str());
    OL_SetClientInfo(&ci, "", "");
    if (!signIn()) {
        std::fprintf(stderr, "the sign-in failed\n");
        return 1;
    }
    std::printf("opening cloud camera 1001 right after the cloud resumes (1.5 s pause), median of %d turns\n", turns);
    turn(cloud, false, false);  // the first open warms the layer: a row of its own, not counted
    for (bool silent : {false, true}) {
        std::vector<double> with, without;
        for (int i = 0; i < turns; ++i) {
            without.push_back(turn(cloud, false, silent));
            with.push_back(turn(cloud, true, silent));
        }
        const double w = median(with), wo = median(without);
        std::printf("%-8s pause: with the poll %8.1f ms   without (anchor) %8.1f ms   ratio %6.2f\n",
                    silent ? "silent" : "stopped", w, wo, wo > 0 ? w / wo : 0.0);
    }
    OL_SetAuxResponseCallBack(nullptr);
    OL_CloudLogout();
    OL_Cleanup();
    cloud.Stop();
    sim.stop();
    std::remove(seedPath.c_str());
    std::remove(pw.c_str());
    return 0;
}
