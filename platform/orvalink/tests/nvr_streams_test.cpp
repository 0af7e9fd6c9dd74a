// A 16-channel NVR with every channel's stream opened at once, as a 4x4 grid
// does: each stream delivers its own channel, devsim stays up while they
// open, run and close, and opening them all again works.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "devsim_process.h"
#include "stream_collector.h"

using namespace oltest;

namespace {

constexpr int kChannels = 16;

class NvrStreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        pw = passwordFile("pw-grid");
        ASSERT_TRUE(sim.start(
            {"--device", "id=NVR16,type=nvr,channels=16,password-file=" + pw + ",main=320x240,sub=176x144,fps=10",
             "--loop-frames", "50"}));
    }
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
    }
    Devsim sim;
    std::string pw;
};

TEST_F(NvrStreamsTest, SixteenChannelStreamsOpenedAtOnce) {
    const int lh = OL_Loc_LoginEx("127.0.0.1", sim.port("NVR16"), "admin", "pw-grid", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(lh, OL_EVENT_LOGGED_IN); }));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::array<StreamCollector, kChannels> c;
        std::array<int, kChannels> handles{};
        // Every stream from its own thread, as the grid's players open them.
        std::vector<std::thread> openers;
        for (int ch = 0; ch < kChannels; ++ch)
            openers.emplace_back([&, ch] {
                OL_REALPLAY_PARAM p{554, 1, ch | (round << 8) | OL_STREAM_CODE_NVR, &c[ch], -1};
                handles[ch] =
                    OL_Loc_RealPlayEx(lh, "zel://127.0.0.1", "admin", "pw-grid", &StreamCollector::callback, &p, "");
            });
        for (auto &t : openers) t.join();
        for (int ch = 0; ch < kChannels; ++ch) ASSERT_GT(handles[ch], 0) << ch;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (auto &one : c)
                    if (one.decoded().size() < 10) return false;
                return true;
            },
            20000));
        for (int ch = 0; ch < kChannels; ++ch) {
            std::lock_guard<std::mutex> l(c[ch].m);
            ASSERT_FALSE(c[ch].channels.empty());
            EXPECT_EQ(c[ch].channels.front(), ch);
        }
        EXPECT_EQ(sim.stat("NVR16", "stream_sessions"), kChannels);
        for (int h : handles) EXPECT_EQ(OL_Loc_StopRealPlay(h), 0);
        EXPECT_TRUE(waitUntil([&] { return sim.stat("NVR16", "stream_sessions") == 0; }));
    }
}

}  // namespace
