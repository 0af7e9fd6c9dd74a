// The layer's own pieces: handles, callback slots, frame checks, media headers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "core.h"
#include "orvalink/wire.h"
#include "stream.h"

using namespace orvalink;
using namespace orvalink::wire;

namespace {

// Exercises the layer's building blocks directly, with no device: handle numbers, callback slots,
// wire encoding, sockets, media headers, settings and record layouts. The wire cases mostly encode
// a good value, see it accepted, then spoil one thing at a time and expect a refusal. The slot
// cases use threads and shared flags to hold a call open at a known point. The last cases pin byte
// offsets that callers rely on.
TEST(HandleRegistry, HandlesArePositiveSharedAcrossKindsAndNotReusedWhileAlive) {
    HandleRegistry r;
    std::set<int> seen;
    const HandleKind kinds[] = {HandleKind::Login, HandleKind::Stream, HandleKind::Replay, HandleKind::File,
                                HandleKind::Watch};
    for (int i = 0; i < 50; ++i) {
        // The kinds take turns, so the first handle, 1, is a Login; the lookups after the loop
        // depend on that.
        const int h = r.allocate(kinds[i % 5], std::make_shared<int>(i));
        EXPECT_GT(h, 0);
        EXPECT_TRUE(seen.insert(h).second);
    }
    // A handle of one kind is not found as another.
    EXPECT_EQ(r.get<int>(1, HandleKind::Stream), nullptr);
    EXPECT_NE(r.get<int>(1, HandleKind::Login), nullptr);
    // Releasing under the wrong kind must leave the entry alone, which the next release shows by
    // still finding it. The one after that finds nothing.
    EXPECT_EQ(r.release(1, HandleKind::Stream), nullptr);
    EXPECT_NE(r.release(1, HandleKind::Login), nullptr);
    EXPECT_EQ(r.release(1, HandleKind::Login), nullptr);
}

TEST(HandleRegistry, WrapSkipsZeroNegativeAndLiveHandles) {
    HandleRegistry r;
    const int first = r.allocate(HandleKind::Login, std::make_shared<int>(0));  // 1, kept alive
    EXPECT_EQ(first, 1);
    // Starts the counter just short of the top so that three allocations reach the wrap. INT_MAX
    // itself is not handed out: after INT_MAX - 1 the count begins again, passes over the live 1
    // and gives 2.
    r.setNextForTest(INT_MAX - 2);
    const int a = r.allocate(HandleKind::Stream, std::make_shared<int>(0));
    const int b = r.allocate(HandleKind::Stream, std::make_shared<int>(0));
    const int c = r.allocate(HandleKind::Stream, std::make_shared<int>(0));
    EXPECT_EQ(a, INT_MAX - 2);
    EXPECT_EQ(b, INT_MAX - 1);
    EXPECT_EQ(c, 2);  // wrapped, skipping 0, negatives and the live 1
}

// A callback slot: setting it waits for a running call, except the caller's own.
using TestFn = int (*)(int, void *);
// Lets a test hold a callback open: inside turns true once slow has been entered, and slow returns
// only after release is set. Its 7 cannot be mistaken for the fallback -1.
struct SlotFixture {
    static std::atomic<bool> inside;
    static std::atomic<bool> release;
    static int slow(int, void *) {
        inside = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 7;
    }
    static int fast(int v, void *) { return v; }
};
std::atomic<bool> SlotFixture::inside{false};
std::atomic<bool> SlotFixture::release{false};

TEST(CallbackSlot, ClearingWaitsForTheRunningCall) {
    CallbackSlot<TestFn> slot;
    slot.set(&SlotFixture::slow, nullptr);
    std::atomic<int> result{0};
    // The test goes on only once slow is running; if the slot were cleared first, this call would
    // return the fallback and there would be nothing to wait for.
    std::thread caller([&] { result = slot.call(-1, [](TestFn fn, void *u) { return fn(1, u); }); });
    while (!SlotFixture::inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> cleared{false};
    std::thread clearer([&] {
        slot.set(nullptr, nullptr);
        cleared = true;
    });
    // Gives the clearing thread time to reach set, so that a set which did not wait would already
    // have raised cleared.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(cleared.load());  // still waiting for the call
    // Has to come before the joins, as both threads are held up until slow returns.
    SlotFixture::release = true;
    clearer.join();
    caller.join();
    EXPECT_TRUE(cleared.load());
    EXPECT_EQ(result.load(), 7);
    EXPECT_EQ(slot.call(-1, [](TestFn fn, void *u) { return fn(2, u); }), -1);  // cleared: fallback
}

// Lets the plain function below reach the slot it is called from; set it before the slot is
// called.
CallbackSlot<TestFn> *g_slot = nullptr;
int clearsItself(int v, void *) {
    g_slot->set(&SlotFixture::fast, nullptr);  // must not wait for itself
    return v + 1;
}

TEST(CallbackSlot, ACallbackMayReplaceItself) {
    CallbackSlot<TestFn> slot;
    g_slot = &slot;
    slot.set(&clearsItself, nullptr);
    // The first call still finishes in clearsItself, giving 1 + 1 = 2, but leaves fast in the
    // slot, so the second returns its 5 unchanged.
    EXPECT_EQ(slot.call(-1, [](TestFn fn, void *u) { return fn(1, u); }), 2);
    EXPECT_EQ(slot.call(-1, [](TestFn fn, void *u) { return fn(5, u); }), 5);
}

TEST(Wire, HeaderChecks) {
    uint8_t buf[kHeaderSize];
    Header h;
    h.type = EVENT;
    h.requestId = 9;
    h.bodyLength = 100;
    encodeHeader(buf, h);
    Header out;
    std::string error;
    ASSERT_TRUE(decodeHeader(buf, 1000, out, error));
    EXPECT_EQ(out.type, EVENT);
    EXPECT_EQ(out.requestId, 9u);
    // The limit is compared with the body length in the header, here 100 against 99; the same
    // bytes passed with a limit of 1000.
    EXPECT_FALSE(decodeHeader(buf, 99, out, error));  // longer than the connection allows
    EXPECT_NE(error.find("exceeds"), std::string::npos);
    uint8_t bad[kHeaderSize];
    std::memcpy(bad, buf, sizeof bad);
    bad[0] ^= 1;
    EXPECT_FALSE(decodeHeader(bad, 1000, out, error));
    // Starts again from the good bytes, so the changed version is the only reason left to refuse.
    std::memcpy(bad, buf, sizeof bad);
    bad[4] = 2;  // version
    EXPECT_FALSE(decodeHeader(bad, 1000, out, error));
}

// A device's status is one int: a value no int holds, or no whole number,
// is not narrowed into another (2^32 into 0, which is success).
TEST(Wire, AStatusIsJudgedBeforeItIsNarrowed) {
    struct Case {
        const char *body;
        int expected;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal,
    // so negating it would not give an int constant.
    const Case cases[] = {
        {"{\"status\":0}", 0},
        {"{\"status\":-301}", -301},
        {"{\"status\":2147483647}", 2147483647},
        {"{\"status\":-2147483648}", -2147483647 - 1},
        {"{}", 7},                              // absent: the fallback
        {"{\"status\":4294967296}", -9},      // 2^32: no 0
        {"{\"status\":-4294967301}", -9},     // -2^32 - 5: no -5
        {"{\"status\":2147483648}", -9},
        {"{\"status\":0.5}", -9},
        {"{\"status\":-0.9}", -9},
        {"{\"status\":1e300}", -9},
        {"{\"status\":\"0\"}", -9},
        {"{\"status\":null}", -9},
    };
    for (const Case &c : cases) {
        const Json j = Json::parse(c.body, std::strlen(c.body));
        ASSERT_TRUE(j.valid()) << c.body;
        // 7 stands for an absent key and -9 for a value that is present but unusable. No case
        // holds either as its status, so the result tells which path was taken.
        EXPECT_EQ(j.getInt32("status", 7, -9), c.expected) << c.body;
    }
}

TEST(Wire, MediaAndTalkBodiesAreLengthChecked) {
    std::vector<uint8_t> body(kMediaFrameHead + 10);
    MediaFrame f;
    f.dataType = 0;
    f.keyFlag = 1;
    f.timeStamp = 1234.5;
    f.payloadLength = 10;
    encodeMediaFrameHead(body.data(), f);
    MediaFrame g;
    std::string error;
    ASSERT_TRUE(decodeMediaFrame(body.data(), body.size(), g, error));
    EXPECT_DOUBLE_EQ(g.timeStamp, 1234.5);
    EXPECT_EQ(g.payloadLength, 10u);
    EXPECT_FALSE(decodeMediaFrame(body.data(), body.size() - 1, g, error));  // stated length too long
    EXPECT_FALSE(decodeMediaFrame(body.data(), 5, g, error));                // shorter than the head
    // Added to the head size in 32 bits, this length wraps to one less than the head and would
    // seem to fit. The check must not be fooled by that.
    f.payloadLength = 0xFFFFFFFF;
    encodeMediaFrameHead(body.data(), f);
    EXPECT_FALSE(decodeMediaFrame(body.data(), body.size(), g, error));
    // The length is made good again, so only the unknown data type can cause the refusal.
    f.payloadLength = 10;
    f.dataType = 9;
    encodeMediaFrameHead(body.data(), f);
    EXPECT_FALSE(decodeMediaFrame(body.data(), body.size(), g, error));

    uint8_t pcm[4] = {1, 2, 3, 4};
    TalkData t;
    t.sequence = 5;
    t.sequence16 = 5;
    t.payload = pcm;
    t.payloadLength = 4;
    auto tb = encodeTalkBody(t);
    TalkData u;
    ASSERT_TRUE(decodeTalkData(tb.data(), tb.size(), u, error));
    EXPECT_EQ(u.sequence, 5);
    EXPECT_FALSE(decodeTalkData(tb.data(), tb.size() - 1, u, error));
}

TEST(Wire, LoginMacDependsOnPasswordNonceAndUser) {
    // The two nonces differ in their first byte alone; the rest of each array is zero.
    uint8_t n1[16] = {1}, n2[16] = {2};
    const std::string a = loginMac("pw", n1, 16, "admin");
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a, loginMac("pw", n1, 16, "admin"));
    EXPECT_NE(a, loginMac("pw2", n1, 16, "admin"));
    EXPECT_NE(a, loginMac("pw", n2, 16, "admin"));
    EXPECT_NE(a, loginMac("pw", n1, 16, "admin2"));
    EXPECT_EQ(a.find("pw"), std::string::npos);
}

TEST(Wire, SplitHostPort) {
    std::string host;
    // Doubles as the default: text without a port leaves it as it was.
    int port = 5;
    EXPECT_TRUE(splitHostPort("10.0.0.1", host, port));
    EXPECT_EQ(port, 5);
    EXPECT_TRUE(splitHostPort("10.0.0.1:8091", host, port));
    EXPECT_EQ(host, "10.0.0.1");
    EXPECT_EQ(port, 8091);
    // In turn: nothing at all, no host, no port after the colon, port zero, a port above 65535,
    // and a port with a letter after its digits.
    for (const char *bad : {"", ":80", "h:", "h:0", "h:70000", "h:8a"}) EXPECT_FALSE(splitHostPort(bad, host, port)) << bad;
}

// A UDP socket bound to port 0 (the LAN search's, a device request's) has
// a port of its own: were it shared with another program's, the answers meant
// for one would reach the other. With SO_REUSEADDR on such sockets the kernel
// handed out held ports (about one in twenty of 3,000 sockets here).
TEST(Wire, UdpSocketsBoundToAnyPortEachGetTheirOwn) {
    struct rlimit files {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    // Leaves about 100 descriptors for the rest of the process: a limit of 1024 gives 924 sockets,
    // and a limit of 200 or less gives 100. The count never exceeds 2000.
    const size_t count = std::min<size_t>(2000, files.rlim_cur > 200 ? files.rlim_cur - 100 : 100);
    std::vector<int> fds;
    std::set<int> ports;
    for (size_t i = 0; i < count; ++i) {
        int port = 0;
        std::string error;
        const int fd = bindUdp("127.0.0.1", 0, port, error);
        ASSERT_GE(fd, 0) << error;
        // All sockets stay open until the loop is done; a closed one's port could rightly be given
        // out again and would look like a duplicate.
        fds.push_back(fd);
        EXPECT_TRUE(ports.insert(port).second) << "port " << port << " handed out twice";
    }
    for (int fd : fds) ::close(fd);
    // A listening TCP port is still taken again at once after its socket closed.
    int port = 0;
    std::string error;
    int fd = listenTcp("127.0.0.1", 0, port, error);
    ASSERT_GE(fd, 0) << error;
    ::close(fd);
    int again = 0;
    // Asks for the very port the system chose for the first listener.
    fd = listenTcp("127.0.0.1", port, again, error);
    EXPECT_GE(fd, 0) << error;
    if (fd >= 0) ::close(fd);
}

// Builds a stream description with extraBytes of filler codec data. The data travels as hex, so
// 256 bytes become 512 characters, while the limit tested below counts bytes.
Json videoDesc(size_t extraBytes) {
    std::vector<uint8_t> extra(extraBytes, 0x67);
    Json v;
    v.set("codec", "H264").set("width", 352).set("height", 288).set("fps", 25).set("bitrate", 1000).set(
        "extra", toHex(extra.data(), extra.size()));
    Json h;
    h.setObject("video", std::move(v));
    return h;
}

TEST(MediaHeader, BuiltWithTheFixedLayout) {
    OL_MEDIA_HEADER mh;
    std::string error;
    // 256 bytes is the most that is accepted; the next test refuses 257.
    Json d = videoDesc(256);
    Json a;
    a.set("codec", "G711A").set("rate", 8000).set("bits", 16).set("channels", 1).set("frameSamples", 320);
    d.setObject("audio", std::move(a));
    ASSERT_TRUE(buildMediaHeader(d, mh, error)) << error;
    // The record is read by raw offset and not by member name, so a member that moved is noticed.
    // memcpy avoids any alignment or aliasing trouble.
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&mh);
    int16_t vp, ap;
    int32_t w, len, rate;
    std::memcpy(&vp, p + 32, 2);
    std::memcpy(&ap, p + 34, 2);
    std::memcpy(&w, p + 36 + 256, 4);
    std::memcpy(&len, p + 36 + 532, 4);
    // 828 is 572 + 256: the audio part begins at 572 and its rate follows 256 bytes in, just as
    // the width does in the video part at 36.
    std::memcpy(&rate, p + 828, 4);
    EXPECT_EQ(vp, 1);
    EXPECT_EQ(ap, 1);
    EXPECT_EQ(w, 352);
    EXPECT_EQ(len, 256);
    EXPECT_EQ(rate, 8000);
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 36), "H264");
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 572), "G711A");
}

TEST(MediaHeader, CodecDataLongerThanTheFieldIsRefused) {
    OL_MEDIA_HEADER mh;
    std::string error;
    EXPECT_FALSE(buildMediaHeader(videoDesc(257), mh, error));
    EXPECT_NE(error.find("exceeds"), std::string::npos);
    Json bad;
    Json v;
    v.set("codec", "H264").set("width", -1).set("height", 288);
    bad.setObject("video", std::move(v));
    EXPECT_FALSE(buildMediaHeader(bad, mh, error));
    EXPECT_FALSE(buildMediaHeader(Json(), mh, error));  // neither video nor audio
}

TEST(Settings, KnownKeysAndRanges) {
    EXPECT_EQ(OL_SetSetting("keepalive.ms", "1500"), 0);
    EXPECT_EQ(settings().keepaliveMs.load(), 1500);
    EXPECT_EQ(OL_SetSetting("keepalive.ms", "abc"), OL_ERR_ARG);
    // A proper number, but below the range allowed for this key.
    EXPECT_EQ(OL_SetSetting("keepalive.ms", "1"), OL_ERR_ARG);
    EXPECT_EQ(OL_SetSetting("no.such.key", "1"), OL_ERR_ARG);
    EXPECT_EQ(OL_SetSetting(nullptr, "1"), OL_ERR_ARG);
    EXPECT_EQ(OL_SetSetting("search.targets", "127.0.0.1:1,127.0.0.1:2"), 0);
    EXPECT_EQ(settings().targets(), "127.0.0.1:1,127.0.0.1:2");
}

// Callers read these records by position, so a member added, resized or reordered must not shift
// the others. A failure here means the binary interface changed, not that the expected number is
// out of date.
TEST(Records, LayoutsMatchTheCallers) {
    EXPECT_EQ(offsetof(OL_MEDIA_HEADER, videoPresent), 32u);
    EXPECT_EQ(offsetof(OL_MEDIA_HEADER, video), 36u);
    EXPECT_EQ(offsetof(OL_MEDIA_HEADER, audio), 572u);
    EXPECT_EQ(offsetof(OL_STREAM_VIDEO_DESC, codecDataLength), 532u);
    EXPECT_EQ(offsetof(OL_SEARCH_DEV_INFO, devicePort), 2612u);
    EXPECT_EQ(offsetof(OL_SEARCH_DEV_INFO, dhcp), 2652u);
    EXPECT_EQ(offsetof(OL_SEARCH_DEV_INFO, ip), 2656u);
    EXPECT_EQ(offsetof(OL_SEARCH_DEV_INFO, gateway), 2784u);
    EXPECT_EQ(offsetof(OL_SEARCH_DEV_INFO, extMarker), 3064u);
    EXPECT_EQ(offsetof(OL_SEARCH_DEV_INFO, channelNameHex), 3104u);
    EXPECT_EQ(offsetof(OL_SEARCH_DEV_INFO, feature), 3432u);
    EXPECT_EQ(offsetof(OL_SEARCH_DEV_INFO, paramBlock), 3440u);
    EXPECT_EQ(offsetof(OL_FRAME_INFO, timeStamp), 8u);
    EXPECT_EQ(offsetof(OL_FRAME_INFO, user), 16u);
    EXPECT_EQ(offsetof(OL_FRAME_INFO, channel), 24u);
    EXPECT_EQ(OL_STATUS_OF(OL_PACK_CODE(-12, 3001)), -12);
    EXPECT_EQ(OL_CODE_OF(OL_PACK_CODE(-12, 3001)), 3001);
    // The status sits in the top byte and the code below it: -1 gives 0xFF and 1020 is 0x3FC. The
    // two lines before show that a negative status keeps its sign when unpacked.
    EXPECT_EQ(OL_PACK_CODE(-1, 1020), static_cast<int>(0xFF0003FCu));
}

}  // namespace
