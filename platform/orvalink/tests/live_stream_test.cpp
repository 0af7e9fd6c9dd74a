// Live streams against devsim: media header first, frames without gaps,
// several streams at once, faults on the stream path.
#include <gtest/gtest.h>

#include "devsim_process.h"
#include "stream_collector.h"

using namespace oltest;

namespace {

// Opens live streams on simulated cameras and an NVR and checks what reaches the callback, in
// normal running and when a device refuses, drops, pauses or floods. SetUp starts the simulator,
// login gives a handle, and play opens a stream on that handle whose callback fills a
// StreamCollector. Callbacks arrive while the test runs, so the tests poll with waitUntil and hold
// the collector's mutex when they read its fields directly. Faults are set through sim.control;
// the simulator's counters and the recorded logs show the retries that the callback is not told
// about.
class LiveStreamTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, but TearDown still runs. The 50
    // loop frames are fewer than the 60 the first test decodes, so its gap check runs past the end
    // of the loop.
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        pw = passwordFile("pw-live");
        ASSERT_TRUE(sim.start({"--device", "id=CAM1,password-file=" + pw + ",main=352x288,sub=256x144",
                               "--device", "id=CAM2,password-file=" + pw + ",main=256x144,sub=256x144,audio=none",
                               "--device", "id=NVR1,type=nvr,channels=4,states=1101,password-file=" + pw +
                                               ",main=256x144,sub=256x144,audio=none",
                               "--loop-frames", "50"}));
    }
    // Cleanup comes before the simulator stops. In the other order the layer would see its
    // connections drop and start reconnecting.
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
    }
    // Returns once the login event has arrived, so a stream can be opened on the handle at once.
    // ASSERT cannot be used in a function that returns a value, so a login that times out is
    // recorded as a failure and the test goes on.
    int login(const std::string &dev) {
        const int h = OL_Loc_LoginEx("127.0.0.1", sim.port(dev), "admin", "pw-live", 0, "", -1);
        EXPECT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
        return h;
    }
    // The login handle selects the device: address and port 554 are the same for all devices here,
    // while the simulator's ports come from sim.port. The collector travels as the user pointer
    // that the callback gets back in its frame info. p ends when this function returns, but the
    // collector must outlive the stream's callbacks.
    int play(int lh, StreamCollector &c, int streamCode, int channelIndex = -1) {
        OL_REALPLAY_PARAM p{554, 1, streamCode, &c, channelIndex};
        return OL_Loc_RealPlayEx(lh, "zel://127.0.0.1", "admin", "pw-live", &StreamCollector::callback, &p, "");
    }
    Devsim sim;
    // Holds what passwordFile returned, for the simulator's password-file option; the logins pass
    // the password itself.
    std::string pw;
};

TEST_F(LiveStreamTest, MediaHeaderFirstThenFramesWithoutGaps) {
    const int lh = login("CAM1");
    StreamCollector c;
    const int sh = play(lh, c, 0);
    ASSERT_GT(sh, 0);
    EXPECT_NE(sh, lh);
    ASSERT_TRUE(waitUntil([&] { return c.decoded().size() >= 60; }));
    std::lock_guard<std::mutex> l(c.m);
    // order keeps one letter per kind of delivery in order of arrival: H for a media header, G for
    // a gap, R for a refusal.
    EXPECT_EQ(c.order.front(), 'H');
    EXPECT_EQ(c.headers, 1);
    EXPECT_EQ(c.headerLengths[0], 1360);
    EXPECT_EQ(c.lastHandle, sh);
    EXPECT_EQ(std::string(c.header.video.codec), "H264");
    EXPECT_EQ(c.header.videoPresent, 1);
    // The size must match main=352x288 from SetUp. The collector's own width, checked below, is
    // kept apart from the header and has to agree with it.
    EXPECT_EQ(c.header.video.width, 352);
    EXPECT_EQ(c.header.video.height, 288);
    EXPECT_EQ(c.header.video.frameRate, 25);
    EXPECT_GT(c.header.video.codecDataLength, 0);
    EXPECT_LE(c.header.video.codecDataLength, 256);
    EXPECT_EQ(c.header.audioPresent, 1);
    EXPECT_EQ(std::string(c.header.audio.codec), "G711A");
    EXPECT_EQ(c.header.audio.sampleRate, 8000);
    EXPECT_GT(c.audio, 0);
    EXPECT_EQ(c.width, 352);
    // The first frame is a key frame and the decoded numbers run on without a gap.
    EXPECT_EQ(c.numbers[0] % sim.gop, 0);
    EXPECT_TRUE(StreamCollector::consecutive(c.numbers, sim.loopFrames)) << ::testing::PrintToString(c.numbers);
    // Time stamps must keep rising even where the frame numbers start over at the end of the loop.
    // Starting at 1 gives each entry a predecessor and makes an empty list harmless.
    for (size_t i = 1; i < c.timeStamps.size(); ++i) EXPECT_GT(c.timeStamps[i], c.timeStamps[i - 1]);
}

TEST_F(LiveStreamTest, MainAndSubStreamOfOneDeviceAtOnce) {
    const int lh = login("CAM1");
    StreamCollector mainC, subC;
    const int a = play(lh, mainC, 0), b = play(lh, subC, 1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    ASSERT_TRUE(waitUntil([&] { return mainC.decoded().size() >= 30 && subC.decoded().size() >= 30; }));
    EXPECT_EQ(mainC.width, 352);
    EXPECT_EQ(subC.width, 256);
    EXPECT_TRUE(StreamCollector::consecutive(mainC.decoded(), sim.loopFrames));
    EXPECT_TRUE(StreamCollector::consecutive(subC.decoded(), sim.loopFrames));
    // Stopping one leaves the other running; after the stop no call arrives.
    EXPECT_EQ(OL_Loc_StopRealPlay(a), 0);
    // Read after the stop has returned, so a late callback would raise the count. The ten further
    // sub stream frames awaited below give such a call time to show up.
    const int stoppedAt = mainC.videoCount();
    const size_t subAt = subC.decoded().size();
    ASSERT_TRUE(waitUntil([&] { return subC.decoded().size() >= subAt + 10; }));
    EXPECT_EQ(mainC.videoCount(), stoppedAt);
    // A stopped handle is forgotten, so a second stop is an argument error. So is 0, the value a
    // failed open returns.
    EXPECT_EQ(OL_Loc_StopRealPlay(a), OL_ERR_ARG);
    EXPECT_EQ(OL_Loc_StopRealPlay(0), OL_ERR_ARG);
}

TEST_F(LiveStreamTest, StreamsOfSeveralDevicesAndNvrChannels) {
    const int l1 = login("CAM1"), l2 = login("CAM2"), ln = login("NVR1");
    StreamCollector c1, c2, n0, n3;
    ASSERT_GT(play(l1, c1, 1), 0);
    ASSERT_GT(play(l2, c2, 0), 0);
    // An NVR stream code holds the channel in the low bits, the stream from bit 8 up (0 main, 1
    // sub) and the NVR flag. The next call's 3 | (1 << 8) is 259 before the flag: channel 3, sub
    // stream.
    ASSERT_GT(play(ln, n0, 0 | (0 << 8) | OL_STREAM_CODE_NVR), 0);
    ASSERT_GT(play(ln, n3, 3 | (1 << 8) | OL_STREAM_CODE_NVR), 0);
    ASSERT_TRUE(waitUntil([&] {
        return c1.decoded().size() >= 25 && c2.decoded().size() >= 25 && n0.decoded().size() >= 25 &&
               n3.decoded().size() >= 25;
    }));
    for (auto *c : {&c1, &c2, &n0, &n3}) EXPECT_TRUE(StreamCollector::consecutive(c->decoded(), sim.loopFrames));
    std::lock_guard<std::mutex> l(n3.m);
    EXPECT_EQ(n3.channels.front(), 3);
}

// An open the device refuses (an NVR channel offline) delivers no frame and
// is told to the caller once with the device's status, however often it is
// asked again; once the channel is back its frames come, and a refusal after
// them is told again.
TEST_F(LiveStreamTest, ARefusedOpenIsToldOnceAndAskedAgain) {
    const int ln = login("NVR1");
    StreamCollector c;
    ASSERT_GT(play(ln, c, 2 | OL_STREAM_CODE_NVR), 0);  // states 1101: channel 2 is offline
    // The callback hears of a refusal once, so the later attempts can be counted only in the log.
    const auto refusedInLog = [] {
        int n = 0;
        for (auto &l : Recorder::instance().logs())
            if (l.find("refused the stream (-11)") != std::string::npos) ++n;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return c.refusalCount() >= 1; })) << "refusals logged " << refusedInLog();
    EXPECT_EQ(c.refusal().status, -11);
    EXPECT_GT(c.refusal().retryMs, 0);
    ASSERT_TRUE(waitUntil([&] { return refusedInLog() >= 3; })) << "the open is asked again";
    // At least three refusals are logged by now, yet the callback still has one.
    EXPECT_EQ(c.refusalCount(), 1);
    EXPECT_EQ(c.headerCount(), 0);
    // Channel 2 comes online and the pending stream recovers without another call to play.
    sim.control("states NVR1 1111");
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 5; }));
    // The state changes before the drop, so the reopening that follows meets an offline channel.
    // With the drop first, the stream could be open again before the channel went offline, and no
    // second refusal would come.
    sim.control("states NVR1 1101");
    sim.control("drop NVR1");
    ASSERT_TRUE(waitUntil([&] { return c.refusalCount() == 2; })) << "gaps " << c.gapCount();
    std::lock_guard<std::mutex> l(c.m);
    EXPECT_EQ(c.order.front(), 'R');
    EXPECT_EQ(c.order.back(), 'R');
}

TEST_F(LiveStreamTest, BadStreamArgumentsGiveNoHandle) {
    const int lh = login("CAM1");
    StreamCollector c;
    // These parameters are valid. The three calls below spoil one thing each: no callback, no
    // parameters, an unknown login handle. Then the stream code itself is made invalid.
    OL_REALPLAY_PARAM p{554, 1, 0, &c, -1};
    EXPECT_EQ(OL_Loc_RealPlayEx(lh, "zel://x", "", "", nullptr, &p, ""), 0);
    EXPECT_EQ(OL_Loc_RealPlayEx(lh, "zel://x", "", "", &StreamCollector::callback, nullptr, ""), 0);
    EXPECT_EQ(OL_Loc_RealPlayEx(9999999, "zel://x", "", "", &StreamCollector::callback, &p, ""), 0);
    p.streamCode = 7;
    EXPECT_EQ(OL_Loc_RealPlay(lh, &StreamCollector::callback, &p), 0);
}

TEST_F(LiveStreamTest, DroppedDeviceResumesTheStreamWithANewHeader) {
    const int lh = login("CAM1");
    StreamCollector c;
    ASSERT_GT(play(lh, c, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return c.decoded().size() >= 10; }));
    sim.control("drop CAM1");
    // The decoded count runs on across the drop, so 40 includes the frames from before it.
    ASSERT_TRUE(waitUntil([&] { return c.headerCount() == 2 && c.decoded().size() >= 40; }));
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(lh, OL_EVENT_LOGGED_IN) == 2; }));
    // The lost connection was told once, before the new header.
    EXPECT_EQ(c.gapCount(), 1);
    EXPECT_EQ(c.gap().reason, OL_GAP_CONNECTION);
    std::lock_guard<std::mutex> l(c.m);
    // Searching for H from the first G onwards skips the opening header, so a match proves that a
    // header came after the gap.
    const auto g = std::find(c.order.begin(), c.order.end(), 'G');
    ASSERT_NE(g, c.order.end());
    EXPECT_NE(std::find(g, c.order.end(), 'H'), c.order.end());
}

// A stream whose frames stop on a connection that stays up (the device still
// answers the keep-alive) is told once and opened again until frames come.
TEST_F(LiveStreamTest, ASilentStreamIsToldOnceAndOpenedAgain) {
    // The destructor puts the setting back even when an ASSERT leaves the test early, so later
    // streams do not inherit the short limit.
    struct Silence {
        Silence() { OL_SetSetting("stream.silence_ms", "700"); }
        ~Silence() { OL_SetSetting("stream.silence_ms", "5000"); }
    } silence;
    const int lh = login("CAM2");
    StreamCollector c;
    ASSERT_GT(play(lh, c, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 5; }));
    // Taken while the stream runs, so it already counts the first opening; two more than this
    // means two reopenings.
    const long long sessions = sim.stat("CAM2", "streams_opened");
    sim.control("pause-stream CAM2 0 0");
    // Waits until the counter stands still, so sent covers all frames from before the pause took
    // hold.
    const long long sent = waitStable([&] { return sim.stat("CAM2", "frames_sent"); });
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM2", "streams_opened") >= sessions + 2; }))
        << "sessions " << sim.stat("CAM2", "streams_opened") << " from " << sessions;
    EXPECT_EQ(c.gapCount(), 1);
    EXPECT_EQ(c.gap().reason, OL_GAP_SILENCE);
    EXPECT_GE(c.gap().silentMs, 700);
    EXPECT_GT(c.gap().lastTimeStamp, 0.0);
    EXPECT_EQ(OL_Loc_IsLoggedIn(lh), 1);
    sim.control("resume-stream CAM2 0 0");
    // The callback cannot have had more frames than the device sent. If sent is 40, reaching 50
    // takes at least ten frames from after the resume.
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= sent + 10; }));
    EXPECT_GE(c.headerCount(), 2);
    EXPECT_EQ(c.gapCount(), 1);
}

// A stream that gives no frame from its start (its encoder sends nothing, or
// a header that is refused) is told once as silence, however often it is
// opened again, and not again when its frames come.
TEST_F(LiveStreamTest, AStreamWithoutFramesFromItsStartIsToldOnce) {
    struct Silence {
        Silence() { OL_SetSetting("stream.silence_ms", "700"); }
        ~Silence() { OL_SetSetting("stream.silence_ms", "5000"); }
    } silence;
    for (const char *fault : {"pause-stream CAM2 0 0", "bad-header CAM2 on"}) {
        SCOPED_TRACE(fault);
        sim.control(fault);
        const int lh = login("CAM2");
        StreamCollector c;
        // The counter belongs to the device and runs on from one pass to the next, so each pass
        // takes its own base. It is read before play, so three more means the first opening and
        // two retries.
        const long long sessions = sim.stat("CAM2", "streams_opened");
        const int handle = play(lh, c, 0);
        ASSERT_GT(handle, 0);
        ASSERT_TRUE(waitUntil([&] { return c.gapCount() >= 1; })) << "opened " << sim.stat("CAM2", "streams_opened") - sessions;
        ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM2", "streams_opened") >= sessions + 3; }));
        EXPECT_EQ(c.gapCount(), 1);
        EXPECT_EQ(c.gap().reason, OL_GAP_SILENCE);
        EXPECT_GE(c.gap().silentMs, 700);
        EXPECT_EQ(c.videoCount(), 0);
        // Both faults are cleared whichever was set, so the two passes share the same code.
        sim.control("resume-stream CAM2 0 0");
        sim.control("bad-header CAM2 off");
        ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 10; }));
        EXPECT_EQ(c.gapCount(), 1);
        // A stream left open would add its reopenings to the next pass's count, and its collector
        // ends with this pass.
        OL_Loc_StopRealPlay(handle);
        OL_Loc_Logout(lh);
    }
}

TEST_F(LiveStreamTest, ResolutionChangeSendsANewHeader) {
    const int lh = login("CAM2");
    StreamCollector c;
    ASSERT_GT(play(lh, c, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return c.decoded().size() >= 5; }));
    EXPECT_NE(sim.control("resolution CAM2 0 0 320x176").find("true"), std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return c.headerCount() == 2; }));
    // The new header can arrive before the collector's width and height change, so they are
    // awaited separately. The lock is taken anew for each poll, which lets the callback in
    // between.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> l(c.m);
        return c.width == 320 && c.height == 176;
    }));
    std::lock_guard<std::mutex> l(c.m);
    EXPECT_EQ(c.header.video.width, 320);
    EXPECT_EQ(c.header.video.height, 176);
}

TEST_F(LiveStreamTest, OversizedCodecDataInTheHeaderIsRefused) {
    // Set before the stream opens, so that its very first header is already the oversized one.
    sim.control("bad-header CAM2 on");
    const int lh = login("CAM2");
    StreamCollector c;
    ASSERT_GT(play(lh, c, 0), 0);
    ASSERT_TRUE(waitUntil([&] {
        for (auto &l : Recorder::instance().logs())
            if (l.find("media header refused") != std::string::npos && l.find("exceeds") != std::string::npos)
                return true;
        return false;
    }));
    EXPECT_EQ(c.headerCount(), 0);
    EXPECT_EQ(c.videoCount(), 0);
    // Once the device sends a sound header, the stream comes back by itself.
    sim.control("bad-header CAM2 off");
    // Exactly one header: the refused ones were not passed on and do not count.
    ASSERT_TRUE(waitUntil([&] { return c.headerCount() == 1 && c.decoded().size() >= 5; }));
    std::lock_guard<std::mutex> l(c.m);
    for (int len : c.headerLengths) EXPECT_EQ(len, 1360);
}

// A callback that blocks holds back only its own stream.
TEST_F(LiveStreamTest, BlockedCallbackSlowsOnlyItsOwnStream) {
    const int l1 = login("CAM1"), l2 = login("CAM2");
    // The callback is a plain function pointer, so cb is static and finds its object through the
    // user pointer. It counts the call before it blocks, which lets the test see that it was
    // entered. Once release is set it stays set, and later calls pass straight through.
    struct Blocking {
        std::mutex m;
        std::condition_variable cv;
        bool release = false;
        std::atomic<int> calls{0};
        static int cb(int, int, const void *, int, OL_FRAME_INFO *info) {
            auto *b = static_cast<Blocking *>(info->user);
            b->calls++;
            std::unique_lock<std::mutex> l(b->m);
            b->cv.wait(l, [&] { return b->release; });
            return 0;
        }
    } blocking;
    OL_REALPLAY_PARAM p{554, 1, 0, &blocking, -1};
    const int bh = OL_Loc_RealPlay(l1, &Blocking::cb, &p);
    ASSERT_GT(bh, 0);
    sim.control("flood CAM1 on");
    StreamCollector c;
    ASSERT_GT(play(l2, c, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return blocking.calls >= 1 && c.decoded().size() >= 50; }));
    // Still one call although the device floods: the next frame of a stream waits until its
    // callback returns.
    EXPECT_EQ(blocking.calls.load(), 1);
    EXPECT_TRUE(StreamCollector::consecutive(c.decoded(), sim.loopFrames));
    // The flooding device is held back by TCP: it has sent a bounded amount.
    const long long sent = waitStable([&] { return sim.stat("CAM1", "frames_sent"); });
    EXPECT_LT(sent, 100000);
    {
        // release is set under the mutex, so the change cannot fall between the callback's check
        // and its wait, where the wake-up would be lost.
        std::lock_guard<std::mutex> l(blocking.m);
        blocking.release = true;
    }
    blocking.cv.notify_all();
    // More than 100 calls show that the held-back stream runs on after the release.
    ASSERT_TRUE(waitUntil([&] { return blocking.calls > 100; }));
    EXPECT_EQ(OL_Loc_StopRealPlay(bh), 0);
}

}  // namespace
