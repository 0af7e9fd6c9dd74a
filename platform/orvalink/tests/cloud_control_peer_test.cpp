// A cloud device's control session against a scripted device on loopback
// (the relay directory points the device ID at it): what the layer does
// when the device stops reading, or never says hello.
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "cloud_devices_internal.h"
#include "cloud_fixture.h"
#include "devsim_process.h"
#include "orvalink/wire.h"

using namespace cloudtest;
using namespace orvalink::wire;

namespace {

// Accepts one connection at a time and runs script(fd) on it.
class ScriptedDevice {
public:
    explicit ScriptedDevice(std::function<void(int fd)> script) : script_(std::move(script)) {
        std::string error;
        fd_ = listenTcp("127.0.0.1", 0, port, error);
        // A small receive buffer of its own (the accepted sockets inherit
        // it): a device that stops reading stops the client's sends soon.
        const int buffer = 64 * 1024;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        thread_ = std::thread([this] {
            for (;;) {
                int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                ++accepted;
                current_ = c;
                script_(c);
                current_ = -1;
                closeFd(c);
                if (stop) return;
            }
        });
    }
    ~ScriptedDevice() {
        stop = true;
        shutdownFd(fd_);
        thread_.join();
        closeFd(fd_);
    }
    // The bytes the connection being served holds unread.
    int unread() const {
        int n = 0;
        const int c = current_;
        return c >= 0 && ::ioctl(c, FIONREAD, &n) == 0 ? n : -1;
    }
    int port = 0;
    std::atomic<int> accepted{0};
    std::atomic<bool> stop{false};

private:
    std::function<void(int)> script_;
    std::atomic<int> current_{-1};
    int fd_ = -1;
    std::thread thread_;
};

// A flag one thread sets and another waits for.
class Flag {
public:
    void set() {
        std::lock_guard<std::mutex> l(m_);
        on_ = true;
        cv_.notify_all();
    }
    bool wait(int ms = 20000) {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return on_; });
    }
    bool on() {
        std::lock_guard<std::mutex> l(m_);
        return on_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool on_ = false;
};

void sendMessage(int fd, uint16_t type, const std::string &body) {
    const auto m = buildMessage(type, 0, body);
    sendAll(fd, m.data(), m.size());
}

// Reads messages until one of type came; false when the connection ended
// or nothing came within waitMs.
bool readUntil(int fd, uint16_t type, int waitMs = 10000) {
    for (;;) {
        if (waitReadable(fd, waitMs) <= 0) return false;
        Header h;
        std::vector<uint8_t> body;
        std::string error;
        if (!readMessage(fd, 1u << 20, h, body, error)) return false;
        if (h.type == type) return true;
    }
}

// Hello, the login taken whatever its proof.
bool logIn(int fd) {
    sendMessage(fd, HELLO,
                Json().set("proto", 1).set("nonce", std::string(32, 'a')).set("type", "camera").set("deviceId", "1001").dump());
    if (!readUntil(fd, LOGIN)) return false;
    sendMessage(fd, LOGIN_RESULT, Json().set("status", 0).dump());
    return true;
}

class CloudControlPeerTest : public CloudFixture {
protected:
    void SetUp() override {
        oltest::fastSettings();
        startCloud();
        AuxLog::instance().install();
        signIn();
    }
    void TearDown() override {
        OL_StopAll();
        CloudFixture::TearDown();
        OL_SetSetting("keepalive.ms", "200");
        OL_SetSetting("answer.timeout_ms", "3000");
    }
    void pointAt(int port) {
        ASSERT_EQ(cloud.Post("/_control/directory", "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" +
                                                        std::to_string(port) +
                                                        ",\"user\":\"admin\",\"password\":\"pw\"}}")
                      .status,
                  200);
    }
};

}  // namespace

// The device stops reading while the client sends it a large save: the
// send stalls in the socket. The device's answer to the talk start, which it
// sends meanwhile, still reaches the caller at once: the session's thread,
// which reads it, is not held by the stalled send.
TEST_F(CloudControlPeerTest, AStalledSendHoldsBackNoAnswerOfTheSession) {
    // No keep-alive falls due while the send stalls (the ping would wait
    // for the socket too).
    ASSERT_EQ(OL_SetSetting("keepalive.ms", "30000"), OL_OK);
    Flag startRead, answerNow, drain;
    ScriptedDevice device([&](int fd) {
        if (!logIn(fd) || !readUntil(fd, TALK_START)) return;
        startRead.set();
        // Reads nothing more until the answer is out and the test says so.
        answerNow.wait();
        sendMessage(fd, EVENT,
                    Json().set("code", OL_EVENT_TALK_OPENED).set("text", "audiotype=0,samplerate=8000,bits=16,channels=1,").dump());
        drain.wait();
        char buf[65536];
        while (waitReadable(fd, 2000) > 0 && ::recv(fd, buf, sizeof buf, 0) > 0) {
        }
    });
    pointAt(device.port);

    ASSERT_EQ(OL_StartSpeak("1001", 0), 0);
    ASSERT_TRUE(startRead.wait(10000)) << "the talk start never reached the device";

    // A save of 8 MB: its one message stalls in the socket, whose buffers
    // fill long before it is out.
    std::atomic<bool> saveReturned{false};
    std::thread sender([&] {
        const std::string xml = "<Big Text=\"" + std::string(8u << 20, 'x') + "\"/>";
        OL_SetConfig("1001", 300, xml.c_str(), -1);
        saveReturned = true;
    });
    struct Ending {
        std::function<void()> fn;
        ~Ending() { fn(); }
    } ending{[&] {
        answerNow.set();
        drain.set();
        if (sender.joinable()) sender.join();
    }};
    // Stalled: what the device holds unread stops growing.
    int held = -1;
    auto steadySince = Clock::now();
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < giveUp && !saveReturned) {
        const int now = device.unread();
        if (now != held) {
            held = now;
            steadySince = Clock::now();
        } else if (now > 0 && Clock::now() - steadySince > std::chrono::milliseconds(300)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(saveReturned) << "the save did not stall";

    // The device answers the start while the save is stalled; the answer
    // comes before the stall ends.
    answerNow.set();
    const bool answered = waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").empty(); }, 3000);
    const bool stalledThen = !saveReturned;
    ending.fn();
    ASSERT_TRUE(answered) << "the talk start's answer waited for the stalled send";
    EXPECT_TRUE(stalledThen) << "the save was not stalled when the answer came";
    OL_TALK_ANSWER t;
    std::memcpy(&t, AuxLog::instance().ofType(OL_AUX_TALK_START, "1001")[0].data.data(), sizeof t);
    EXPECT_EQ(t.result, 0);
}

// A device that never says hello holds the session's login: requests queue
// for it, up to the bound. One past it is not taken, and says so with a
// result of its own (not the talk-back's "the last one is unanswered"); a
// talk start refused so is not held as out to the device.
TEST_F(CloudControlPeerTest, ARequestPastTheFullQueueIsNotTakenAndSaysSo) {
    ASSERT_EQ(OL_SetSetting("answer.timeout_ms", "30000"), OL_OK);
    Flag done;
    ScriptedDevice device([&](int) { done.wait(); });
    struct Release {
        Flag &f;
        ~Release() { f.set(); }
    } release{done};
    pointAt(device.port);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(OL_GetConfig("1001", 300, "", -1), OL_OK) << "request " << i;
        ASSERT_NE(OL_LastControlId(), 0u);
    }
    EXPECT_EQ(OL_GetConfig("1001", 300, "", -1), OL_ERR_QUEUE_FULL);
    EXPECT_EQ(OL_LastControlId(), 0u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(OL_StartSpeak("1001", 0), OL_ERR_QUEUE_FULL) << "start " << i;
        EXPECT_EQ(OL_LastControlId(), 0u);
    }
    EXPECT_EQ(OL_StopSpeak("1001", 0), OL_ERR_QUEUE_FULL);
}

namespace {

// The identity a cloud answer's record names behind its text (0: none).
unsigned identityOf(const AuxLog::Entry &e) {
    const std::string all(e.data.begin(), e.data.end());
    const size_t at = all.find(std::string("\0RequestId=", 11));
    return at == std::string::npos ? 0u : static_cast<unsigned>(std::stoul(all.substr(at + 11)));
}

// The answers to code 300 that name identity, with the status each carries.
std::vector<int> statusesNaming(unsigned identity) {
    std::vector<int> out;
    for (int status = 0; status >= -10; --status)
        for (const auto &e : AuxLog::instance().ofType(status == 0 ? 300 : OL_PACK_CODE(status, 300)))
            if (identityOf(e) == identity) out.push_back(status);
    return out;
}

}  // namespace

// A request is taken while the device is logged in; before it leaves, the
// connection drops and the session logs in again. The loss told its caller
// it failed (its answer went with the connection): it is not sent on the
// new connection as well, where the device would act on it and answer a
// request that is no longer awaited.
TEST_F(CloudControlPeerTest, ARequestAwaitedOnALostConnectionIsNotSentOnTheNextOne) {
    ASSERT_EQ(OL_SetSetting("keepalive.ms", "30000"), OL_OK);
    Flag dropFirst;
    std::atomic<int> connections{0};
    std::mutex seenMutex;
    std::vector<std::string> seenOnLater;  // the texts of the GETs connections 2 and on read
    Flag secondRead;
    std::atomic<bool> ending{false};
    ScriptedDevice device([&](int fd) {
        const int n = ++connections;
        if (!logIn(fd)) return;
        for (;;) {
            if ((n == 1 && dropFirst.on()) || ending) return;
            const int r = waitReadable(fd, 50);
            if (r < 0) return;
            if (r == 0) continue;
            Header h;
            std::vector<uint8_t> body;
            std::string error;
            if (!readMessage(fd, 1u << 20, h, body, error)) return;
            if (h.type == PING) {
                sendMessage(fd, PONG, "{}");
                continue;
            }
            if (h.type != COMMAND) continue;
            const std::string text = Json::parse(body.data(), body.size()).getString("text");
            if (n > 1) {
                std::lock_guard<std::mutex> l(seenMutex);
                seenOnLater.push_back(text);
            }
            if (text == "second") secondRead.set();
            const auto m = buildMessage(
                RESPONSE, h.requestId,
                Json().set("packed", 300).set("text", "<RESPONSE_PARAM Read=\"" + text + "\"/>").dump());
            sendAll(fd, m.data(), m.size());
        }
    });
    struct End {
        std::atomic<bool> &flag;
        ~End() { flag = true; }
    } end{ending};
    pointAt(device.port);

    // Logged in on the first connection, which answers.
    ASSERT_EQ(OL_GetConfig("1001", 300, "warm", -1), OL_OK);
    const unsigned warm = OL_LastControlId();
    ASSERT_TRUE(waitUntil([&] { return !statusesNaming(warm).empty(); }, 10000)) << "the first login never answered";

    unsigned first = 0;
    std::atomic<bool> armed{true};
    std::string gapSaw;
    orvalink::cloud::detail::sendGapForTest() = [&] {
        if (!armed.exchange(false)) return;
        // In the gap: the connection drops; its loss fails the request taken.
        dropFirst.set();
        if (!waitUntil([&] { return AuxLog::instance().ofType(OL_PACK_CODE(OL_ERR_UNREACHABLE, 300)).size() == 1; }, 10000)) {
            gapSaw = "no failure of the request taken came at the loss";
            return;
        }
        // The session logs in again: a request sent now reaches the device.
        if (OL_GetConfig("1001", 300, "second", -1) != OL_OK || !secondRead.wait(10000))
            gapSaw = "the second connection never read a request";
    };
    struct Unhook {
        ~Unhook() { orvalink::cloud::detail::sendGapForTest() = nullptr; }
    } unhook;
    EXPECT_EQ(OL_GetConfig("1001", 300, "first", -1), OL_OK);
    first = OL_LastControlId();
    orvalink::cloud::detail::sendGapForTest() = nullptr;
    ASSERT_TRUE(gapSaw.empty()) << gapSaw;
    ASSERT_NE(first, 0u);

    // A later request on the same connection: had the first left, the device
    // read it before this one.
    ASSERT_EQ(OL_GetConfig("1001", 300, "third", -1), OL_OK);
    const unsigned third = OL_LastControlId();
    ASSERT_TRUE(waitUntil([&] { return !statusesNaming(third).empty(); }, 10000)) << "the third request was not answered";
    {
        std::lock_guard<std::mutex> l(seenMutex);
        EXPECT_EQ(seenOnLater, (std::vector<std::string>{"second", "third"}));
    }
    EXPECT_EQ(statusesNaming(first), std::vector<int>{OL_ERR_UNREACHABLE});
    EXPECT_EQ(statusesNaming(third), std::vector<int>{0});
}
