// Firmware and configuration upload as the device speaks it (orvalink/wire.h),
// on a control session of its own: progress, the outcome, the checks on
// order, size, digest and kind, the version a firmware brings, and the
// configuration file read back.
#include <gtest/gtest.h>

#include "devsim_process.h"

using namespace oltest;
using namespace orvalink::wire;

namespace {

// A logged-in control session on a raw socket.
class RawSession {
public:
    bool open(int port, const std::string &password) {
        std::string error;
        fd_ = connectTcp("127.0.0.1", port, 3000, error);
        if (fd_ < 0) return false;
        Header h;
        std::vector<uint8_t> body;
        if (!readMessage(fd_, kMaxControlBody, h, body, error) || h.type != HELLO) return false;
        Json hello = Json::parse(body.data(), body.size());
        std::vector<uint8_t> nonce;
        fromHex(hello.getString("nonce"), nonce);
        Json login;
        login.set("user", "admin")
            .set("mac", loginMac(password, nonce.data(), nonce.size(), "admin"))
            .set("purpose", "control");
        send(LOGIN, login);
        Json result = next(LOGIN_RESULT);
        return result.valid() && result.getInt("status", -1) == 0;
    }
    ~RawSession() { closeFd(fd_); }
    void send(uint16_t type, const Json &j) {
        const auto msg = buildMessage(type, 0, j.dump());
        sendAll(fd_, msg.data(), msg.size());
    }
    // The next message of that type (others are skipped); invalid on time-out or end.
    Json next(uint16_t type, int timeoutMs = 5000) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (waitReadable(fd_, 100) <= 0) continue;
            Header h;
            std::vector<uint8_t> body;
            std::string error;
            if (!readMessage(fd_, kMaxControlBody, h, body, error)) break;
            if (h.type == type) return Json::parse(body.data(), body.size());
        }
        return Json::parse("", 0);
    }
    // Uploads a file in chunks; the final status.
    Json upload(const std::string &kind, const std::string &content, const std::string &digest = "") {
        Json begin;
        begin.set("kind", kind)
            .set("size", static_cast<long long>(content.size()))
            .set("sha256", digest.empty() ? sha256Hex(content.data(), content.size()) : digest);
        send(UPLOAD_BEGIN, begin);
        for (size_t off = 0; off < content.size(); off += kMaxUploadChunk) {
            const std::string part = content.substr(off, kMaxUploadChunk);
            Json d;
            d.set("offset", static_cast<long long>(off))
                .set("data", toHex(reinterpret_cast<const uint8_t *>(part.data()), part.size()));
            send(UPLOAD_DATA, d);
        }
        send(UPLOAD_END, Json());
        for (;;) {
            Json st = next(UPLOAD_STATUS);
            if (!st.valid() || st.getInt("status", 0) != 0 || st.getInt("progress", 0) == 100) return st;
            progress.push_back(static_cast<int>(st.getInt("progress")));
        }
    }
    std::vector<int> progress;

private:
    int fd_ = -1;
};

class DeviceUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        pw = passwordFile("pw-up");
        ASSERT_TRUE(sim.start({"--device", "id=CAM1,model=IPC-A1,password-file=" + pw + ",main=256x144,sub=256x144",
                               "--device", "id=CAM2,restart-ms=0,password-file=" + pw + ",main=256x144,sub=256x144"}));
        ASSERT_TRUE(s.open(sim.port("CAM1"), "pw-up"));
    }
    Devsim sim;
    std::string pw;
    RawSession s;
};

TEST_F(DeviceUploadTest, AFirmwareForThisModelIsTakenWithProgressAndTheDeviceRestartsWithItsVersion) {
    std::string fw = "KALMORA-FW IPC-A1 V2.0.1\n";
    fw += std::string(300 * 1024, 'x');  // several chunks
    Json done = s.upload("firmware", fw);
    ASSERT_TRUE(done.valid());
    EXPECT_EQ(done.getInt("status", -9), 0) << done.getString("text");
    EXPECT_EQ(done.getInt("progress"), 100);
    ASSERT_GE(s.progress.size(), 2u);
    for (size_t i = 1; i < s.progress.size(); ++i) EXPECT_GT(s.progress[i], s.progress[i - 1]);
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "reboots") == 1; }));
    const std::string st = sim.control("upgrade CAM1");
    EXPECT_NE(st.find("\"version\":\"V2.0.1\""), std::string::npos) << st;
}

TEST_F(DeviceUploadTest, BadUploadsAreRefusedWithTheirReason) {
    const std::string good = "KALMORA-FW * V3\nbody";
    struct Case {
        const char *name;
        std::string kind, content, digest;
        int status;
    } cases[] = {
        {"another model", "firmware", "KALMORA-FW NVR-X V3\nbody", "", -2},
        {"no firmware header", "firmware", "MZ\x90\x00 not ours", "", -2},
        {"wrong digest", "firmware", good, std::string(64, '0'), -4},
        {"unknown kind", "driver", good, "", -1},
        {"configuration that is no XML", "config", "<DeviceConfig><Param", "", -2},
        {"compressed configuration that is not gzip", "config-tgz", "plain", "", -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json r = s.upload(c.kind, c.content, c.digest);
        ASSERT_TRUE(r.valid());
        EXPECT_EQ(r.getInt("status"), c.status) << r.getString("text");
    }
    // A chunk out of order ends the upload.
    Json begin;
    begin.set("kind", "firmware").set("size", 10).set("sha256", sha256Hex("0123456789", 10));
    s.send(UPLOAD_BEGIN, begin);
    Json d;
    d.set("offset", 5).set("data", toHex(reinterpret_cast<const uint8_t *>("56789"), 5));
    s.send(UPLOAD_DATA, d);
    Json r;
    do r = s.next(UPLOAD_STATUS);
    while (r.valid() && r.getInt("status") == 0);
    EXPECT_EQ(r.getInt("status"), -1);
    s.send(UPLOAD_END, Json());  // the rest of the failed upload is dropped
    // The device's own failure is reported as its status.
    sim.control("upgrade-fail CAM1 -7");
    EXPECT_EQ(s.upload("firmware", good).getInt("status"), -7);
    EXPECT_EQ(sim.stat("CAM1", "reboots"), 0);
    EXPECT_NE(sim.control("upgrade CAM1").find("\"version\":\"V1.0.0-sim\""), std::string::npos);
}

TEST_F(DeviceUploadTest, AConfigurationFileSetsParametersAndIsReadBack) {
    const std::string config =
        "<DeviceConfig>\n<Param code=\"300\">&lt;RESPONSE_PARAM Name=\"Gate\"/&gt;</Param>\n</DeviceConfig>\n";
    Json r = s.upload("config", config);
    EXPECT_EQ(r.getInt("status", -9), 0) << r.getString("text");
    s.send(CONFIG_REQUEST, Json());
    Json file = s.next(CONFIG_FILE);
    ASSERT_TRUE(file.valid());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(fromHex(file.getString("data"), bytes));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(file.getString("sha256"), sha256Hex(bytes.data(), bytes.size()));
    EXPECT_NE(text.find("<Param code=\"300\">&lt;RESPONSE_PARAM Name=&quot;Gate&quot;/&gt;</Param>"), std::string::npos)
        << text;
    const std::string tgz("\x1f\x8b\x08\x00 packed", 12);
    Json begin;
    EXPECT_EQ(s.upload("config-tgz", tgz).getInt("status", -9), 0);
}

}  // namespace
