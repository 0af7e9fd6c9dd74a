// Test helpers of the cloud half: cloudsim as a child process with a seed,
// a recorder of AUX answers and watch data, JSON reading, and the layer
// pointed at the local cloud.
#pragma once

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloudsim/testing/cloudsim_process.h"
#include "orvalink/orvalink.h"
#include "testenv/wait_until.h"
#include "testenv/temp_path.h"

namespace cloudtest {

using Clock = std::chrono::steady_clock;

// A parsed JSON document (owns the tree).
class J {
public:
    explicit J(const std::string &text) : root_(cJSON_Parse(text.c_str())) {}
    ~J() { cJSON_Delete(root_); }
    J(const J &) = delete;
    J &operator=(const J &) = delete;
    const cJSON *root() const { return root_; }
    // Member path "a.b.c" (array index as a number).
    const cJSON *at(const std::string &path) const {
        const cJSON *cur = root_;
        size_t i = 0;
        while (cur && i <= path.size()) {
            size_t dot = path.find('.', i);
            if (dot == std::string::npos) dot = path.size();
            const std::string part = path.substr(i, dot - i);
            if (part.empty()) break;
            if (cJSON_IsArray(cur))
                cur = cJSON_GetArrayItem(cur, std::atoi(part.c_str()));
            else
                cur = cJSON_GetObjectItemCaseSensitive(cur, part.c_str());
            i = dot + 1;
        }
        return cur;
    }
    std::string str(const std::string &path) const {
        const cJSON *v = at(path);
        return cJSON_IsString(v) ? v->valuestring : "";
    }
    double num(const std::string &path, double fallback = -9999) const {
        const cJSON *v = at(path);
        return cJSON_IsNumber(v) ? v->valuedouble : fallback;
    }
    int size(const std::string &path) const {
        const cJSON *v = path.empty() ? root_ : at(path);
        return cJSON_IsArray(v) ? cJSON_GetArraySize(v) : -1;
    }
    bool has(const std::string &path) const { return at(path) != nullptr; }

private:
    cJSON *root_;
};

inline std::string writeTemp(const std::string &name, const std::string &content) {
    std::string dirPath = testenv::tempPath("olcloudXXXXXX");
    char* dir = &dirPath[0];
    if (!mkdtemp(dir)) return "";
    const std::string path = std::string(dir) + "/" + name;
    std::ofstream(path) << content;
    return path;
}

inline std::string sha256Hex(const std::string &password) {
    char out[1024] = {0};
    OL_EncodePassword(password.c_str(), out);
    return out;
}

// AUX answers and watch data, in arrival order.
class AuxLog {
public:
    struct Entry {
        int type;
        std::vector<char> data;
        long seq;
    };
    static AuxLog &instance() {
        static AuxLog a;
        return a;
    }
    void install() {
        OL_SetAuxResponseCallBack(&AuxLog::onAux);
        OL_SetWatchStreamCallBack(&AuxLog::onStream, this);
    }
    void uninstall() {
        OL_SetAuxResponseCallBack(nullptr);
        OL_SetWatchStreamCallBack(nullptr, nullptr);
    }
    void clear() {
        std::lock_guard<std::mutex> l(m);
        aux.clear();
        frames.clear();
    }
    std::vector<Entry> ofType(int type) {
        std::lock_guard<std::mutex> l(m);
        std::vector<Entry> out;
        for (auto &e : aux)
            if (e.type == type) out.push_back(e);
        return out;
    }
    // Answers of type whose key (the text at byte 0) is key.
    std::vector<Entry> ofType(int type, const std::string &key) {
        std::vector<Entry> out;
        for (auto &e : ofType(type))
            if (!e.data.empty() && std::string(e.data.data()) == key) out.push_back(e);
        return out;
    }
    struct Frame {
        std::string key;
        int stream;
        int dataType;
        int length;
        int keyFrame;
        long seq;
        std::vector<uint8_t> bytes;
    };
    std::vector<Frame> framesOf(const std::string &key, int stream) {
        std::lock_guard<std::mutex> l(m);
        std::vector<Frame> out;
        for (auto &f : frames)
            if (f.key == key && f.stream == stream) out.push_back(f);
        return out;
    }
    int videoCount(const std::string &key, int stream) {
        int n = 0;
        for (auto &f : framesOf(key, stream))
            if (f.dataType == OL_DATA_VIDEO) ++n;
        return n;
    }
    std::atomic<bool> keepBytes{false};

private:
    static int onAux(int type, const char *data, int length) {
        AuxLog &a = instance();
        std::lock_guard<std::mutex> l(a.m);
        a.aux.push_back({type, std::vector<char>(data, data + (length > 0 ? length : 0)), ++a.seq});
        return 0;
    }
    static int onStream(const char *key, int stream, int dataType, const void *data, int length,
                        const OL_WATCH_FRAME_INFO *info, void *user) {
        auto *a = static_cast<AuxLog *>(user);
        std::lock_guard<std::mutex> l(a->m);
        Frame f{key, stream, dataType, length, info->frameType, ++a->seq, {}};
        if (a->keepBytes) f.bytes.assign(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + length);
        a->frames.push_back(std::move(f));
        return 0;
    }
    std::mutex m;
    std::vector<Entry> aux;
    std::vector<Frame> frames;
    long seq = 0;
};

// The text an AUX answer carries (up to its first NUL).
inline std::string auxText(const AuxLog::Entry &e) { return std::string(e.data.data(), strnlen(e.data.data(), e.data.size())); }

// The devices' online changes handed over, in order: "+id" online, "-id" offline.
inline std::vector<std::string> onlineChanges() {
    std::vector<std::pair<long, std::string>> all;
    for (auto &e : AuxLog::instance().ofType(OL_AUX_DEVICE_ONLINE)) all.push_back({e.seq, "+" + auxText(e)});
    for (auto &e : AuxLog::instance().ofType(OL_AUX_DEVICE_OFFLINE)) all.push_back({e.seq, "-" + auxText(e)});
    std::sort(all.begin(), all.end());
    std::vector<std::string> out;
    for (auto &p : all) out.push_back(p.second);
    return out;
}

inline std::string joinedWords(const std::vector<std::string> &v) {
    std::string s;
    for (auto &x : v) s += x + " ";
    return s;
}

// One request through the layer; the answer text ("" when none) and the result.
struct Answer {
    int rc = 0;
    bool present = false;
    std::string text;
};
inline Answer request(int method, int mode, const std::string &path, const std::string &params) {
    char *a = nullptr;
    Answer out;
    out.rc = OL_HttpRequest(method, mode, path.c_str(), params.c_str(), &a);
    if (a) {
        out.present = true;
        out.text = a;
        OL_Free(a);
    }
    return out;
}

// The signed-in account's devices as the cloud lists them, handed to the SDK
// as the client does with its first list (the device logins the directory
// leaves out come from it). 0 once the SDK took them.
inline int loadAccountDevices() {
    const Answer list = request(0, 1, "/kalmora-member-device/device/list", "current=1&size=100");
    J j(list.text);
    char *records = cJSON_PrintUnformatted(j.at("data.records"));
    if (!records) return -1;
    const int rc = OL_SetCloudDeviceList(records);
    std::free(records);
    return rc;
}

// The client's judgement of an answer: the service's code, -200 for an answer
// without both "code" and "msg", or the call's result when there is none.
inline int judge(const Answer &a) {
    if (!a.present) return a.rc;
    J j(a.text);
    if (!cJSON_IsObject(j.root()) || !j.has("code") || !j.has("msg")) return -200;
    const cJSON *c = j.at("code");
    return cJSON_IsNumber(c) ? c->valueint : 0;
}

// Fills a client description with the auth hosts.
inline OL_CLIENT_INFO clientInfo(const std::string &authHost, const std::string &backup = "") {
    OL_CLIENT_INFO ci;
    std::memset(&ci, 0, sizeof ci);
    std::snprintf(ci.platform, sizeof ci.platform, "win");
    std::snprintf(ci.language, sizeof ci.language, "en");
    std::snprintf(ci.osName, sizeof ci.osName, "Linux");
    std::snprintf(ci.osVersion, sizeof ci.osVersion, "6.1");
    std::snprintf(ci.appType, sizeof ci.appType, "kalmora-pc-x32");
    std::snprintf(ci.appVersion, sizeof ci.appVersion, "1.0.12.3");
    std::snprintf(ci.clientId, sizeof ci.clientId, "0123456789abcdef0123456789abcdef");
    std::snprintf(ci.authHost, sizeof ci.authHost, "%s", authHost.c_str());
    std::snprintf(ci.authHostBackup, sizeof ci.authHostBackup, "%s", backup.c_str());
    return ci;
}

inline std::string todayText(int deltaDays = 0) {
    std::time_t t = std::time(nullptr) + deltaDays * 86400;
    std::tm tmv{};
    localtime_r(&t, &tmv);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tmv);
    return buf;
}

// The default seed: one account (password "secret"), a few devices.
inline std::string defaultSeed(const std::string &extraDevices = "", const std::string &extraTop = "") {
    return R"({"accounts":[{"userId":"10001","userName":"a+b@example.com","password":"secret",
              "engineer":{"identity":1,"engineerStatus":1}}],
  "groups":[{"groupName":"Home","seq":1}],
  "devices":[{"devId":1001,"devSn":"SN1001","devName":"Door","devType":1,"ownerId":"10001",
              "devLoginUser":"admin","devLoginPassword":"pw-cloud","isLowPower":1,"onlineStatus4g":1},
             {"devId":1002,"devSn":"SN1002","devName":"Yard NVR","devType":200,"devChannelCount":4,
              "ownerId":"10001","devLoginUser":"admin","devLoginPassword":"pw-cloud"})" +
           extraDevices + R"(],
  "sharePermissions":[{"devId":1002,"sharePermission":"004","devTypeId":200,"devChannelCount":4,
                       "channelPermissions":"1111"}],
  "vaServices":{"SN1001":{"comboType":2,"remind":1,"isTstCard":0,"isLifeFree":true},
                "SN1002":{"purchased":true}},
  "channelNames":{"1002":[{"devId":"1002-CH-1","devChName":"Gate"}]},
  "appUpgrade":{"version":"1.0.13.0","versionCode":7,"isForceUpgrade":true,"releaseNotes":"fixes",
                "file":"app/setup.bin","content":"installer bytes"},
  "maintenance":{"forceUpgrade":1,"downloadUrl":"https://example.com/get"})" +
           extraTop + "}";
}

// cloudsim with a seed, and the layer signed in to it.
class CloudFixture : public ::testing::Test {
protected:
    static void printLog(int level, const char *text) {
        if (std::getenv("CLOUDTEST_LOG")) std::fprintf(stderr, "[ol %d] %s\n", level, text);
    }
    void startCloud(const std::string &seed = defaultSeed()) {
        OL_Start176();
        if (std::getenv("CLOUDTEST_LOG")) OL_SetLogCallBack(&CloudFixture::printLog, 3);
        removeSeed();
        seedPath = writeTemp("seed.json", seed);
        std::string error;
        ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath})) << error;
        base = cloud.BaseUrl();
        OL_CLIENT_INFO ci = clientInfo(base);
        ASSERT_EQ(OL_SetClientInfo(&ci, "", ""), 0);
        ASSERT_EQ(OL_SetUpgradeHost(base.c_str()), 0);
    }
    // The password grant, then the session handed to the layer.
    std::string signIn() {
        const Answer a = request(OL_HTTP_POST, OL_MODE_ACCOUNT, "/kalmora-member-auth/oauth/token",
                                 "grant_type=kalmora_password&username=a%2Bb%40example.com&password=" +
                                     sha256Hex("secret"));
        EXPECT_EQ(judge(a), 200) << a.text;
        J j(a.text);
        EXPECT_EQ(OL_SetCloudSession(j.str("access_token").c_str(), j.str("refresh_token").c_str(),
                                     j.str("bizDomain").c_str(), j.str("bizDomainBackup").c_str(), "",
                                     static_cast<int>(std::time(nullptr) + static_cast<long>(j.num("expires_in")))),
                  0);
        return a.text;
    }
    // The requests cloudsim received on path, as a JSON array text.
    std::string received(const std::string &path) {
        return cloud.Get("/_control/requests?path=" + path).body;
    }
    void TearDown() override {
        AuxLog::instance().uninstall();
        OL_CloudLogout();
        OL_Cleanup();
        cloud.Stop();
        AuxLog::instance().clear();
        removeSeed();
    }
    void removeSeed() {
        if (seedPath.empty()) return;
        std::remove(seedPath.c_str());
        ::rmdir(seedPath.substr(0, seedPath.rfind('/')).c_str());
        seedPath.clear();
    }

    cloudsim_testing::CloudSimProcess cloud;
    std::string base;
    std::string seedPath;
};

// cloudsim with the default seed, where the cloud requests are the ones each
// case sends: the layer's own ask for the devices' online changes is off.
// Left on, it would send a case's made-up token at once; the cloud refuses
// it, the layer renews it, the cloud refuses the renewal too and the session
// ends, and on a loaded machine all that can come before the case's own
// requests, whose business ones then go unsent (and it adds to the counts).
class CloudRequestsFixture : public CloudFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(OL_SetCloudSetting("presence.poll_ms", "0"), 0);
        startCloud();
    }
    void TearDown() override {
        CloudFixture::TearDown();
        OL_SetCloudSetting("presence.poll_ms", "5000");
    }
};

}  // namespace cloudtest
