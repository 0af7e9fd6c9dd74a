// A fake device that speaks malformed frames: the layer closes the
// connection, reports it and goes on, without a crash.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "devsim_process.h"
#include "stream_collector.h"

using namespace oltest;
using namespace orvalink::wire;

namespace {

// Accepts connections and runs script(fd, index) on each; then waits for the
// client to close and counts that.
class FakePeer {
public:
    explicit FakePeer(std::function<void(int fd, int index)> script) : script_(std::move(script)) {
        std::string error;
        fd_ = listenTcp("127.0.0.1", 0, port, error);
        thread_ = std::thread([this] { run(); });
    }
    ~FakePeer() {
        stop_ = true;
        shutdownFd(fd_);
        thread_.join();
        closeFd(fd_);
    }
    int port = 0;
    std::atomic<int> accepted{0};
    std::atomic<int> closedByClient{0};

private:
    void run() {
        for (;;) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            const int index = accepted++;
            script_(c, index);
            // The client must close: read until EOF (bounded).
            char buf[4096];
            for (;;) {
                if (waitReadable(c, 5000) <= 0) break;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) {
                    if (n == 0) closedByClient++;
                    break;
                }
            }
            ::close(c);
            if (stop_) return;
        }
    }
    std::function<void(int, int)> script_;
    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

void sendMsg(int fd, uint16_t type, const std::string &body) {
    auto m = buildMessage(type, 0, body);
    sendAll(fd, m.data(), m.size());
}

void hello(int fd) {
    sendMsg(fd, HELLO, Json().set("proto", 1).set("nonce", std::string(32, 'a')).set("type", "camera").dump());
}

// Reads one message (the client's LOGIN or OPEN_STREAM).
void expectMessage(int fd) {
    Header h;
    std::vector<uint8_t> body;
    std::string error;
    readMessage(fd, kMaxControlBody, h, body, error);
}

void loggedIn(int fd) {
    hello(fd);
    expectMessage(fd);
    sendMsg(fd, LOGIN_RESULT, Json().set("status", 0).dump());
}

void rawHeader(int fd, uint32_t magic, uint16_t version, uint16_t type, uint32_t length) {
    uint8_t h[16];
    std::memcpy(h, &magic, 4);
    std::memcpy(h + 4, &version, 2);
    std::memcpy(h + 6, &type, 2);
    uint32_t zero = 0;
    std::memcpy(h + 8, &zero, 4);
    std::memcpy(h + 12, &length, 4);
    sendAll(fd, h, sizeof h);
}

struct Case {
    const char *name;
    std::function<void(int)> script;
    bool reachable;  // the layer got far enough to report event 1
};

class MalformedPeer : public ::testing::TestWithParam<int> {};

const std::vector<Case> &cases() {
    static const std::vector<Case> c = {
        {"garbage instead of a hello", [](int fd) { sendAll(fd, "GET / HTTP/1.0\r\n\r\n", 18); }, false},
        {"wrong magic", [](int fd) { rawHeader(fd, 0x12345678, 1, HELLO, 10); }, false},
        {"wrong version", [](int fd) { rawHeader(fd, kMagic, 7, HELLO, 10); }, false},
        {"a 1 GiB hello", [](int fd) { rawHeader(fd, kMagic, 1, HELLO, 1u << 30); }, false},
        {"a hello that is not JSON", [](int fd) { sendMsg(fd, HELLO, "{nonce"); }, false},
        {"a hello without a nonce", [](int fd) { sendMsg(fd, HELLO, Json().set("proto", 1).dump()); }, false},
        {"a short nonce", [](int fd) { sendMsg(fd, HELLO, Json().set("proto", 1).set("nonce", "abcd").dump()); },
         false},
        {"a login answer that is not JSON",
         [](int fd) {
             hello(fd);
             expectMessage(fd);
             sendMsg(fd, LOGIN_RESULT, "[1,2]");
         },
         true},
        {"a message cut short after login",
         [](int fd) {
             loggedIn(fd);
             rawHeader(fd, kMagic, 1, EVENT, 100);
             sendAll(fd, "{\"code\":", 8);
             ::shutdown(fd, SHUT_WR);
         },
         true},
        {"an oversized event after login",
         [](int fd) {
             loggedIn(fd);
             rawHeader(fd, kMagic, 1, EVENT, 64u << 20);
         },
         true},
        {"garbage after login",
         [](int fd) {
             loggedIn(fd);
             std::vector<uint8_t> junk(4096, 0xAB);
             sendAll(fd, junk.data(), junk.size());
         },
         true},
    };
    return c;
}

TEST_P(MalformedPeer, ClosesTheConnectionAndReportsIt) {
    const Case &c = cases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    fastSettings();
    Recorder::instance().install();
    FakePeer peer([&](int fd, int index) {
        if (index == 0) c.script(fd);  // later attempts get nothing and time out
    });
    const int h = OL_Loc_LoginEx("127.0.0.1", peer.port, "admin", "pw", 0, "", -1);
    ASSERT_GT(h, 0);
    ASSERT_TRUE(waitUntil([&] { return peer.closedByClient >= 1; }));
    // The layer reports what it saw once the attempt is over, which may be
    // a moment after it closed the connection.
    ASSERT_TRUE(waitUntil([&] {
        return Recorder::instance().hasEvent(h, OL_EVENT_OFFLINE) ||
               (c.reachable && Recorder::instance().hasEvent(h, OL_EVENT_ONLINE));
    }));
    auto codes = Recorder::instance().codes(h);
    if (!c.reachable) {
        EXPECT_EQ(codes, (std::vector<int>{OL_EVENT_OFFLINE}));
    } else {
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes[0], OL_EVENT_ONLINE);
    }
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 0);
    // The layer keeps working: it tries again.
    ASSERT_TRUE(waitUntil([&] { return peer.accepted >= 2; }));
    EXPECT_EQ(OL_Loc_Logout(h), 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, MalformedPeer, ::testing::Range(0, 11));

// A stream whose device sends a frame with a wrong payload length.
TEST(MalformedStream, BadMediaFrameClosesOnlyThatStream) {
    fastSettings();
    Recorder::instance().install();
    std::atomic<int> streams{0};
    FakePeer peer([&](int fd, int) {
        loggedIn(fd);
        Header h;
        std::vector<uint8_t> body;
        std::string error;
        // A control session gets nothing more; a stream session gets a frame.
        if (waitReadable(fd, 300) <= 0 || !readMessage(fd, kMaxControlBody, h, body, error) || h.type != OPEN_STREAM)
            return;
        streams++;
        sendMsg(fd, STREAM_OPENED, Json().set("status", 0).dump());
        MediaFrame f;
        f.payloadLength = 1000;  // but only 10 bytes follow
        std::vector<uint8_t> b(kMediaFrameHead + 10);
        encodeMediaFrameHead(b.data(), f);
        auto m = buildMessage(MEDIA_FRAME, 0, b.data(), b.size());
        sendAll(fd, m.data(), m.size());
    });
    const int h = OL_Loc_LoginEx("127.0.0.1", peer.port, "admin", "pw", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    StreamCollector c;
    OL_REALPLAY_PARAM p{554, 1, 0, &c, -1};
    const int sh = OL_Loc_RealPlay(h, &StreamCollector::callback, &p);
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitUntil([&] { return streams >= 2; }));  // closed and opened again
    ASSERT_TRUE(waitUntil([&] {
        for (auto &l : Recorder::instance().logs())
            if (l.find("does not match") != std::string::npos) return true;
        return false;
    }));
    EXPECT_EQ(c.videoCount(), 0);
    EXPECT_EQ(OL_Loc_StopRealPlay(sh), 0);
    OL_Cleanup();
}

// An NVR whose login answer gives a channel count that no int holds: the
// count is judged as the device gave it, so 2^32 + 4 is not taken for 4.
TEST(LoginChannelCount, IsJudgedBeforeItIsNarrowed) {
    fastSettings();
    Recorder::instance().install();
    struct Case {
        long long channels;
        const char *reported;  // the count event's text; null: none
    };
    const Case cases[] = {{4, "4"}, {4294967300LL, nullptr}, {-4294967292LL, nullptr}, {OL_MAX_CHANNELS + 1, nullptr}};
    for (const Case &c : cases) {
        FakePeer peer([&](int fd, int) {
            sendMsg(fd, HELLO, Json().set("proto", 1).set("nonce", std::string(32, 'a')).set("type", "nvr").dump());
            expectMessage(fd);
            sendMsg(fd, LOGIN_RESULT, Json().set("status", 0).set("channels", c.channels).dump());
            // Heard after whatever the login reported.
            sendMsg(fd, EVENT, Json().set("code", 99).set("text", "after").dump());
        });
        const int h = OL_Loc_LoginEx("127.0.0.1", peer.port, "admin", "pw", 0, "", -1);
        ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, 99); })) << c.channels;
        std::string counts;
        for (const Event &e : Recorder::instance().events(h))
            if (e.code == OL_EVENT_CHANNEL_COUNT) counts += "[" + e.text + "]";
        EXPECT_EQ(counts, c.reported ? "[" + std::string(c.reported) + "]" : std::string()) << c.channels;
        OL_Loc_Logout(h);
    }
    OL_Cleanup();
}

// An event code is judged before it is narrowed: 2^32 + 21 is no PTZ answer
// (21), and no code of the device's at all.
TEST(DeviceEventCode, IsJudgedBeforeItIsNarrowed) {
    fastSettings();
    Recorder::instance().install();
    FakePeer peer([&](int fd, int) {
        loggedIn(fd);
        sendMsg(fd, EVENT, Json().set("code", 4294967317LL).set("text", "").dump());
        sendMsg(fd, EVENT, Json().set("code", 99).set("text", "after").dump());
    });
    const int h = OL_Loc_LoginEx("127.0.0.1", peer.port, "admin", "pw", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, 99); }));
    EXPECT_EQ(Recorder::instance().codes(h), (std::vector<int>{OL_EVENT_ONLINE, OL_EVENT_LOGGED_IN, 99}));
    OL_Loc_Logout(h);
    OL_Cleanup();
}

// A device's login status and an answer's packed code are judged before they
// are narrowed: a status of 2^32 (or 0.5) is no 0, and 2^32 + 1009 is no
// firmware answer that succeeded.
TEST(DeviceStatus, IsJudgedBeforeItIsNarrowed) {
    fastSettings();
    Recorder::instance().install();
    struct Case {
        const char *status;  // as the device spells it in its login answer
        bool loggedIn;
    };
    const Case cases[] = {{"0", true}, {"4294967296", false}, {"0.5", false}, {"-4294967297", false}};
    for (const Case &c : cases) {
        FakePeer peer([&](int fd, int) {
            hello(fd);
            expectMessage(fd);
            sendMsg(fd, LOGIN_RESULT, std::string("{\"status\":") + c.status + "}");
        });
        const int h = OL_Loc_LoginEx("127.0.0.1", peer.port, "admin", "pw", 0, "", -1);
        ASSERT_TRUE(waitUntil([&] {
            return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN) ||
                   Recorder::instance().hasEvent(h, OL_EVENT_REFUSED);
        })) << c.status;
        EXPECT_EQ(Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN), c.loggedIn) << c.status;
        EXPECT_EQ(Recorder::instance().hasEvent(h, OL_EVENT_REFUSED), !c.loggedIn) << c.status;
        OL_Loc_Logout(h);
    }

    FakePeer peer([&](int fd, int index) {
        if (index != 0) return;
        loggedIn(fd);
        sendMsg(fd, RESPONSE, "{\"packed\":4294968305,\"text\":\"wide\"}");   // 2^32 + 1009
        sendMsg(fd, RESPONSE, "{\"packed\":1009.5,\"text\":\"half\"}");
        sendMsg(fd, RESPONSE, "{\"packed\":4278191089,\"text\":\"unsigned\"}");  // 0xFF0003F1: 1009 refused
        sendMsg(fd, RESPONSE, "{\"packed\":1012,\"text\":\"last\"}");
    });
    const int h = OL_Loc_LoginEx("127.0.0.1", peer.port, "admin", "pw", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, 1012).empty(); }));
    std::string got;
    for (const Message &m : Recorder::instance().messages(h))
        got += "[" + std::to_string(OL_STATUS_OF(m.packed)) + " " + std::to_string(OL_CODE_OF(m.packed)) + " " +
               m.text + "]";
    EXPECT_EQ(got, "[-1 1009 unsigned][0 1012 last]");
    OL_Loc_Logout(h);
    OL_Cleanup();
}

// A configuration file is taken from the answer to its own request: the late
// answer of a request that a new one replaced is not written into the new
// request's file (an .xml into the .tgz), and the new one's answer is taken.
TEST(ConfigurationDownload, ALateAnswerOfAReplacedRequestIsNotTaken) {
    fastSettings();
    Recorder::instance().install();
    const std::string dir = scratchDir("ol-late-config");
    const std::string first = "<DeviceConfig>first</DeviceConfig>";
    const std::string second = "\x1f\x8b" + std::string("second");
    FakePeer peer([&](int fd, int index) {
        if (index != 0) return;
        loggedIn(fd);
        std::vector<uint32_t> ids;
        while (ids.size() < 2) {
            Header h;
            std::vector<uint8_t> body;
            std::string error;
            if (waitReadable(fd, 5000) <= 0 || !readMessage(fd, kMaxControlBody, h, body, error)) return;
            if (h.type == CONFIG_REQUEST) ids.push_back(h.requestId);
        }
        for (size_t i = 0; i < 2; ++i) {
            const std::string &data = i == 0 ? first : second;
            const auto m = buildMessage(CONFIG_FILE, ids[i],
                                        Json()
                                            .set("data", toHex(reinterpret_cast<const uint8_t *>(data.data()), data.size()))
                                            .set("sha256", sha256Hex(data.data(), data.size()))
                                            .dump());
            sendAll(fd, m.data(), m.size());
        }
    });
    const int h = OL_Loc_LoginEx("127.0.0.1", peer.port, "admin", "pw", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/a.xml").c_str()), OL_OK);
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/a.tgz").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED); }));
    std::ifstream in(dir + "/a.tgz", std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, second);
    EXPECT_TRUE(waitUntil([&] {
        for (auto &l : Recorder::instance().logs())
            if (l.find("configuration file of an earlier request") != std::string::npos) return true;
        return false;
    })) << "the first answer was not told apart";
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.xml"));
    EXPECT_EQ(Recorder::instance().countEvent(h, OL_EVENT_FILE_RECEIVED), 1);
    EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVE_FAILED));
    OL_Loc_Logout(h);
    OL_Cleanup();
}

// A logout while a firmware file is still going out (the device reads
// nothing, so the sender is blocked): the upload tells nothing of itself once
// the logout is called; it told "transfer failed" for a login already gone.
TEST(FirmwareUpload, TellsNothingAfterItsLoginLoggedOut) {
    fastSettings();
    Recorder::instance().install();
    const std::string dir = scratchDir("ol-upload-logout");
    const std::string fw = dir + "/fw.bin";
    {
        std::ofstream out(fw, std::ios::binary);
        out << "KALMORA-FW * V1\n" << std::string(16u << 20, 'f');
    }
    std::atomic<bool> release{false};
    FakePeer peer([&](int fd, int index) {
        if (index != 0) return;
        loggedIn(fd);
        waitUntil([&] { return release.load(); }, 20000);  // reads nothing meanwhile
    });
    const int h = OL_Loc_LoginEx("127.0.0.1", peer.port, "admin", "pw", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    ASSERT_EQ(OL_Loc_UpgradeFirmware(h, fw.c_str()), OL_OK);
    // The socket's buffers fill and the sender blocks short of the end.
    EXPECT_LT(waitStable([&] { return OL_Loc_GetUpgradeProgress(h); }, 200), 99);
    ASSERT_EQ(OL_Loc_Logout(h), OL_OK);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return peer.closedByClient >= 1; }));
    usleep(300 * 1000);
    EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_SEND_FAILED));
    EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_SENT));
    std::filesystem::remove(fw);
    OL_Cleanup();
}

// A peer on the LAN that answers each search probe as many devices, more
// than the layer keeps: the results stop at the limit (every device kept is
// one that answered), and the search goes on and ends as usual.
TEST(LanSearchFlood, TheResultsStopAtTheLimit) {
    fastSettings();
    Recorder::instance().install();
    const size_t logsBefore = Recorder::instance().logs().size();
    constexpr int kDevices = OL_MAX_SEARCH_RESULTS + 500;
    std::string error;
    int peerPort = 0;
    int peer = bindUdp("127.0.0.1", 0, peerPort, error);
    ASSERT_GE(peer, 0) << error;
    std::atomic<int> rounds{0};
    std::atomic<bool> stop{false};
    std::thread answering([&] {
        std::vector<uint8_t> buf(2048);
        while (!stop) {
            if (waitReadable(peer, 50) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(peer, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr *>(&from), &len);
            Header h;
            if (n < static_cast<ssize_t>(kHeaderSize) || !decodeHeader(buf.data(), kMaxControlBody, h, error) ||
                h.type != PROBE)
                continue;
            for (int i = 0; i < kDevices && !stop; ++i) {
                char id[32];
                std::snprintf(id, sizeof id, "FLOOD%05d", i);
                const auto m = buildMessage(
                    PROBE_ANSWER, 0,
                    Json().set("deviceId", id).set("model", "IPC-F").set("ip", "127.0.0.1").set("port", 1).dump());
                sendto(peer, m.data(), m.size(), 0, reinterpret_cast<const sockaddr *>(&from), len);
                // Paced, so that the loopback's socket buffers keep every answer.
                if (i % 64 == 63) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            rounds++;
        }
    });
    struct Restore {
        ~Restore() {
            OL_Cleanup();
            OL_SetSetting("search.targets", "");
            OL_SetSetting("search.interval_ms", "1000");
            OL_SetSetting("search.duration_ms", "10000");
        }
    } restore;
    OL_SetSetting("search.targets", ("127.0.0.1:" + std::to_string(peerPort)).c_str());
    OL_SetSetting("search.interval_ms", "100");
    OL_SetSetting("search.duration_ms", "60000");
    OL_LAN_ADAPTER adapters[] = {{"127.0.0.1", 0}};
    ASSERT_EQ(OL_StartLanSearchEx(adapters, 1, 1, 50), 0);
    // Every answer has come several times over.
    EXPECT_TRUE(waitUntil([&] { return rounds >= 4; }, 30000)) << rounds << " rounds of answers";
    const int found = OL_GetSearchCount();
    EXPECT_EQ(OL_StopLanSearch(), 0);
    stop = true;
    answering.join();
    closeFd(peer);
    EXPECT_EQ(found, OL_MAX_SEARCH_RESULTS) << "of " << kDevices << " devices";
    OL_SEARCH_DEV_INFO r;
    ASSERT_EQ(OL_GetSearchResult(OL_MAX_SEARCH_RESULTS - 1, &r), 0);
    EXPECT_EQ(std::string(r.deviceId).rfind("FLOOD", 0), 0u) << r.deviceId;
    EXPECT_EQ(OL_GetSearchResult(OL_MAX_SEARCH_RESULTS, &r), OL_ERR_ARG);
    size_t told = 0;
    const std::vector<std::string> logs = Recorder::instance().logs();
    for (size_t i = logsBefore; i < logs.size(); ++i)
        if (logs[i].find("answers of further devices are dropped") != std::string::npos) ++told;
    EXPECT_EQ(told, 1u);
}

}  // namespace
