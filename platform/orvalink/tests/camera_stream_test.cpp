// Streams like a real camera's, through the layer: Baseline, Main and High
// H.264 with B-frames and H.265 with reordering; every decoded picture shows
// its own device, channel, stream and time; a key-frame request makes the
// next frame an IDR; replay pictures show their position, also after a seek;
// a B-frame stream recorded to MP4 keeps its presentation and decoding times.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>

#include "devsim_process.h"
#include "stream_collector.h"
#include "vidaplay/annexb.h"

using namespace oltest;

namespace {

// Decodes what one stream delivers and keeps the stamps of the pictures.
struct StampCollector {
    static int callback(int, int type, const void *data, int length, OL_FRAME_INFO *info) {
        auto *c = static_cast<StampCollector *>(info->user);
        std::lock_guard<std::mutex> l(c->m);
        if (type == OL_DATA_MEDIA_HEADER && length == static_cast<int>(sizeof(OL_MEDIA_HEADER))) {
            std::memcpy(&c->header, data, sizeof c->header);
            c->decoder = std::make_unique<devsim::FrameNumberDecoder>(c->header.video.codec);
        } else if (type == OL_DATA_VIDEO && c->decoder) {
            c->wireStamps.push_back(info->timeStamp);
            c->keys.push_back(info->frameType != 0);
            c->decoder->decodeStamps(static_cast<const uint8_t *>(data), static_cast<size_t>(length), c->pictures);
            c->decodedAt.resize(c->pictures.size(), wallMs());
            c->lastFrameAt = std::chrono::steady_clock::now();
        }
        return 0;
    }
    static long long wallMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // How far the newest picture's own time is behind the wall clock of its
    // decoding (ms); -1 with no picture.
    long long newestLagMs() {
        std::lock_guard<std::mutex> l(m);
        if (pictures.empty()) return -1;
        return decodedAt.back() - pictures.back().timeMs;
    }
    long long msSinceLastFrame() {
        std::lock_guard<std::mutex> l(m);
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastFrameAt)
            .count();
    }
    size_t pictureCount() {
        std::lock_guard<std::mutex> l(m);
        return pictures.size();
    }
    size_t frameCount() {
        std::lock_guard<std::mutex> l(m);
        return wireStamps.size();
    }
    std::mutex m;
    OL_MEDIA_HEADER header{};
    std::unique_ptr<devsim::FrameNumberDecoder> decoder;
    std::vector<double> wireStamps;
    std::vector<bool> keys;
    std::vector<devsim::PictureStamp> pictures;
    std::vector<long long> decodedAt;  // wall clock ms each picture was decoded
    std::chrono::steady_clock::time_point lastFrameAt = std::chrono::steady_clock::now();
};

std::string today() {
    time_t t = time(nullptr);
    tm lt;
    localtime_r(&t, &lt);
    char buf[16];
    strftime(buf, sizeof buf, "%Y%m%d", &lt);
    return buf;
}

class CameraStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        pw = passwordFile("pw-cam");
    }
    void TearDown() override {
        OL_SetReplayDataCallBack(nullptr, nullptr);
        OL_Cleanup();
        sim.stop();
    }
    void startSim(const std::vector<std::string> &args) {
        std::vector<std::string> all;
        for (const auto &a : args) all.push_back(a);
        ASSERT_TRUE(sim.start(all));
    }
    std::string device(const std::string &deviceKeys) { return deviceKeys + ",password-file=" + pw; }
    int login(const std::string &dev) {
        const int h = OL_Loc_LoginEx("127.0.0.1", sim.port(dev), "admin", "pw-cam", 0, "", -1);
        EXPECT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
        return h;
    }
    int play(int lh, StampCollector &c, int streamCode) {
        OL_REALPLAY_PARAM p{554, 1, streamCode, &c, -1};
        return OL_Loc_RealPlayEx(lh, "zel://127.0.0.1", "admin", "pw-cam", &StampCollector::callback, &p, "");
    }
    // Collectors outlive the test body: streams still running when an
    // assertion returns early are stopped by OL_Cleanup in TearDown, before
    // the collectors their callbacks write into go.
    StampCollector &collector() { return collectors_.emplace_back(); }
    std::deque<StampCollector> collectors_;
    Devsim sim;
    std::string pw;
};

struct Profile {
    const char *name;
    const char *deviceKeys;  // device keys
    const char *codec;
    int fps;
    bool reordered;
};

// Each profile delivers pictures of the right stream, shown in order at the
// exact frame period; with B-frames the wire carries them out of order.
TEST_F(CameraStreamTest, ProfilesDeliverStampedPicturesAtTheExactPeriod) {
    const Profile profiles[] = {
        {"baseline", "codec=H264,profile=baseline", "H264", 25, false},
        {"main", "codec=H264,profile=main", "H264", 25, true},
        {"high", "codec=H264,profile=high,fps=30", "H264", 30, true},
        {"hevc", "codec=H265,bframes=3", "H265", 25, true},
    };
    std::vector<std::string> args;
    for (const Profile &p : profiles)
        args.insert(args.end(), {"--device", device(std::string("id=") + p.name + "," + p.deviceKeys +
                                                    ",main=256x144,sub=256x144,audio=none")});
    args.insert(args.end(), {"--loop-frames", "250"});
    startSim(args);
    for (const Profile &p : profiles) {
        SCOPED_TRACE(p.name);
        const int lh = login(p.name);
        StampCollector &c = collector();
        const int sh = play(lh, c, 1);
        ASSERT_GT(sh, 0);
        ASSERT_TRUE(waitUntil([&] { return c.pictureCount() >= 40; }, 20000));
        EXPECT_EQ(OL_Loc_StopRealPlay(sh), 0);
        std::lock_guard<std::mutex> l(c.m);
        EXPECT_STREQ(c.header.video.codec, p.codec);
        EXPECT_TRUE(c.keys.front());
        bool outOfOrder = false;
        for (size_t i = 1; i < c.wireStamps.size(); ++i) outOfOrder |= c.wireStamps[i] < c.wireStamps[i - 1];
        EXPECT_EQ(outOfOrder, p.reordered);
        // Every decoded picture is this device's sub stream, in display order,
        // one period after the one before, and stamped as it was sent.
        std::set<long long> sent;
        for (double t : c.wireStamps) sent.insert(std::llround(t));
        const double period = 1000.0 / p.fps;
        const double first = *std::min_element(c.wireStamps.begin(), c.wireStamps.end());
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            const devsim::PictureStamp &s = c.pictures[i];
            ASSERT_EQ(s.deviceTag, devsim::deviceTag(p.name)) << i;
            EXPECT_EQ(s.channel, 0) << i;
            EXPECT_EQ(s.stream, 1) << i;
            EXPECT_EQ(s.frame, static_cast<int>(i)) << i;
            EXPECT_EQ(s.timeMs, std::llround(first + period * static_cast<double>(i))) << i;
            EXPECT_TRUE(sent.count(s.timeMs)) << i;
        }
        // The period is exact (30 fps is 33.333 ms, not 33): no drift over the
        // stream beyond the precision of an epoch time in a double.
        std::vector<double> sorted = c.wireStamps;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_NEAR(sorted.back() - sorted.front(), period * static_cast<double>(sorted.size() - 1), 1e-3);
    }
}

// encode=once: the channels of a device loop one shared encoding (with
// B-frames here), past the loop's end: every channel decodes the loop's
// pictures in order, frame numbers running round, and the wire's time
// stamps stay live and exactly one period apart in display order. The loop
// is also written out (--loop-dump), whole, starting at its key frame.
TEST_F(CameraStreamTest, EncodedOnceStreamsLoopOneEncodingWithLiveTimes) {
    const std::string dumpDir = scratchDir("oldump");
    ASSERT_FALSE(dumpDir.empty());
    startSim({"--device",
              device("id=NVRL,type=nvr,channels=2,codec=H264,profile=main,main=256x144,sub=256x144,audio=none,"
                     "encode=once"),
              "--loop-frames", "50", "--gop", "25", "--loop-dump", dumpDir});
    const int lh = login("NVRL");
    StampCollector &a = collector();
    StampCollector &b = collector();
    const int sa = play(lh, a, 0 | (1 << 8) | OL_STREAM_CODE_NVR), sb = play(lh, b, 1 | (1 << 8) | OL_STREAM_CODE_NVR);
    ASSERT_GT(sa, 0);
    ASSERT_GT(sb, 0);
    ASSERT_TRUE(waitUntil([&] { return a.pictureCount() >= 80 && b.pictureCount() >= 80; }, 30000))
        << a.pictureCount() << " " << b.pictureCount();
    EXPECT_EQ(OL_Loc_StopRealPlay(sa), 0);
    EXPECT_EQ(OL_Loc_StopRealPlay(sb), 0);
    for (StampCollector *c : {&a, &b}) {
        std::lock_guard<std::mutex> l(c->m);
        EXPECT_TRUE(c->keys.front());
        for (size_t i = 0; i < c->pictures.size(); ++i) {
            EXPECT_EQ(c->pictures[i].deviceTag, devsim::deviceTag("NVRL")) << i;
            EXPECT_EQ(c->pictures[i].frame, static_cast<int>(i % 50)) << i;
        }
        // (The last few sent may still wait for a B-frame sent after them.)
        std::vector<double> sorted = c->wireStamps;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_GT(sorted.size(), 60u);
        for (size_t i = 1; i + 4 < sorted.size(); ++i) EXPECT_NEAR(sorted[i] - sorted[i - 1], 40.0, 1e-3) << i;
        // Live: the device's clock of now, not the loop's own times.
        EXPECT_GT(sorted.front(), 1e12);
    }
    const std::string dump = dumpDir + "/loop-256x144-25fps-H264.h264";
    std::ifstream in(dump, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 50u) << dump;
    EXPECT_TRUE(vidaplay::isKeyFrame(bytes.data(), bytes.size(), vidaplay::VideoCodec::H264));
}

// A live stream the camera holds for a while, or sends slower than it takes
// pictures (a thin link), and then sends as before: the pictures after it
// show the time they are taken, as the ones before did, and none is dropped
// in the play that follows. They ran the hold's length (or what the thin link
// could not carry) behind the wall clock for as long as the stream lasted.
TEST_F(CameraStreamTest, PicturesAfterAStalledStreamShowTheTimeTheyAreTaken) {
    struct Case {
        const char *name;
        const char *fault, *mend;
        bool held;  // nothing at all comes while the fault lasts
    } cases[] = {
        {"held", "pause-stream LAG1 0 1", "resume-stream LAG1 0 1", true},
        {"thin link", "bandwidth LAG1 40", "bandwidth LAG1 0", false},
    };
    startSim({"--device", device("id=LAG1,codec=H264,profile=baseline,main=256x144,sub=256x144,audio=none"),
              "--loop-frames", "5000"});
    const int lh = login("LAG1");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        StampCollector &c = collector();
        const int sh = play(lh, c, 1);
        ASSERT_GT(sh, 0);
        ASSERT_TRUE(waitUntil([&] { return c.pictureCount() >= 25; }, 20000)) << c.pictureCount();
        const long long lagBefore = c.newestLagMs();
        EXPECT_LT(lagBefore, 1000) << "behind before the fault";
        const long long opened = sim.stat("LAG1", "streams_opened");
        ASSERT_NE(sim.control(k.fault).find("true"), std::string::npos);
        // 3 s of it (the stream's silence limit is longer: one connection).
        const auto from = std::chrono::steady_clock::now();
        ASSERT_TRUE(waitUntil(
            [&] {
                return k.held ? c.msSinceLastFrame() >= 3000
                              : std::chrono::steady_clock::now() - from >= std::chrono::seconds(3);
            },
            15000))
            << "still pictures " << c.msSinceLastFrame() << " ms ago";
        const size_t before = c.pictureCount();
        ASSERT_NE(sim.control(k.mend).find("true"), std::string::npos);
        // (What a thin link kept back may come first, at once.)
        ASSERT_TRUE(waitUntil([&] { return c.pictureCount() >= before + 50; }, 20000)) << c.pictureCount() - before;
        const long long lagAfter = c.newestLagMs();
        EXPECT_LT(lagAfter, lagBefore + 1000) << "behind after the fault by " << lagAfter << " ms, before it "
                                              << lagBefore;
        EXPECT_EQ(OL_Loc_StopRealPlay(sh), 0);
        EXPECT_EQ(sim.stat("LAG1", "streams_opened"), opened);
        std::lock_guard<std::mutex> l(c.m);
        for (size_t i = 1; i < c.pictures.size(); ++i) {
            ASSERT_EQ(c.pictures[i].frame, c.pictures[i - 1].frame + 1) << i;
            ASSERT_GT(c.pictures[i].timeMs, c.pictures[i - 1].timeMs) << i;
        }
    }
}

TEST_F(CameraStreamTest, NvrChannelsAndStreamsShowTheirOwnIdentity) {
    startSim({"--device", device("id=NVR1,type=nvr,channels=4,main=256x144,sub=256x144,audio=none"), "--device",
              device("id=NVR2,type=nvr,channels=4,main=256x144,sub=256x144,audio=none")});
    const int n1 = login("NVR1"), n2 = login("NVR2");
    struct Case {
        int login;
        const char *id;
        int channel, stream;
    } cases[] = {{n1, "NVR1", 0, 0}, {n1, "NVR1", 3, 1}, {n1, "NVR1", 3, 0}, {n2, "NVR2", 3, 1}};
    std::vector<StampCollector *> collectors;
    for (const Case &k : cases) {
        collectors.push_back(&collector());
        ASSERT_GT(play(k.login, *collectors.back(), k.channel | (k.stream << 8) | OL_STREAM_CODE_NVR), 0);
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto *c : collectors)
                if (c->pictureCount() < 10) return false;
            return true;
        },
        20000));
    for (size_t i = 0; i < collectors.size(); ++i) {
        SCOPED_TRACE(i);
        std::lock_guard<std::mutex> l(collectors[i]->m);
        for (const devsim::PictureStamp &s : collectors[i]->pictures) {
            EXPECT_EQ(s.deviceTag, devsim::deviceTag(cases[i].id));
            EXPECT_EQ(s.channel, cases[i].channel);
            EXPECT_EQ(s.stream, cases[i].stream);
        }
    }
    EXPECT_NE(devsim::deviceTag("NVR1"), devsim::deviceTag("NVR2"));
}

// With a GOP as long as the loop, the only early key frame is the one asked for.
TEST_F(CameraStreamTest, AKeyFrameRequestMakesTheNextFrameAnIdr) {
    for (const char *deviceKeys : {"id=CAM1,profile=baseline", "id=CAM1,profile=main"}) {
        SCOPED_TRACE(deviceKeys);
        startSim({"--device", device(std::string(deviceKeys) + ",main=256x144,sub=256x144,audio=none"), "--gop", "250",
                  "--loop-frames", "250"});
        const int lh = login("CAM1");
        StampCollector &c = collector();
        ASSERT_GT(play(lh, c, 0), 0);
        ASSERT_TRUE(waitUntil([&] { return c.frameCount() >= 20; }));
        const size_t asked = c.frameCount();
        ASSERT_EQ(OL_Loc_MakeKeyFrame(lh, 0, 0, 0), 0);
        ASSERT_TRUE(waitUntil([&] { return c.frameCount() >= asked + 20; }));
        std::lock_guard<std::mutex> l(c.m);
        size_t keyAt = 0;
        for (size_t i = 1; i < c.keys.size() && !keyAt; ++i)
            if (c.keys[i]) keyAt = i;
        ASSERT_GT(keyAt, 0u);
        // The request crosses the control link and the encoder's B-frame delay, no more.
        EXPECT_GE(keyAt, asked);
        EXPECT_LE(keyAt, asked + 6) << "key frame " << keyAt << " after the request at " << asked;
        OL_Cleanup();
        sim.stop();
        fastSettings();
        Recorder::instance().install();
    }
}

struct ReplayStamps {
    static int cb(int, int type, const void *data, int length, OL_FRAME_INFO *info) {
        auto *r = static_cast<ReplayStamps *>(info->user);
        std::lock_guard<std::mutex> l(r->m);
        if (type == OL_DATA_MEDIA_HEADER && length == static_cast<int>(sizeof(OL_MEDIA_HEADER)))
            r->decoder =
                std::make_unique<devsim::FrameNumberDecoder>(static_cast<const OL_MEDIA_HEADER *>(data)->video.codec);
        else if (type == OL_DATA_VIDEO && r->decoder)
            r->decoder->decodeStamps(static_cast<const uint8_t *>(data), static_cast<size_t>(length), r->pictures);
        return 0;
    }
    std::vector<devsim::PictureStamp> get() {
        std::lock_guard<std::mutex> l(m);
        return pictures;
    }
    std::mutex m;
    std::unique_ptr<devsim::FrameNumberDecoder> decoder;
    std::vector<devsim::PictureStamp> pictures;
};

// Replay pictures show the channel and the card position, and a seek shows
// the new position rather than the start of a loop.
TEST_F(CameraStreamTest, ReplayPicturesShowTheirChannelAndPositionAlsoAfterASeek) {
    for (const char *profile : {"baseline", "high"}) {
        SCOPED_TRACE(profile);
        startSim({"--device", device(std::string("id=NVR1,type=nvr,channels=4,main=256x144,sub=256x144,audio=none,"
                                                 "schedule=000000-240000-A,profile=") +
                                     profile)});
        ReplayStamps rs;
        OL_SetReplayDataCallBack(&ReplayStamps::cb, &rs);
        const int h = login("NVR1");
        const std::string day = today();
        int r = 0;
        ASSERT_EQ(OL_Loc_StartReplayEx(h, 3, (day + "101500").c_str(), 0x17CD, -1, &r), 0);
        ASSERT_TRUE(waitUntil([&] { return rs.get().size() >= 10; }));
        {
            const auto p = rs.get();
            for (size_t i = 0; i < p.size(); ++i) {
                EXPECT_EQ(p[i].deviceTag, devsim::deviceTag("NVR1")) << i;
                EXPECT_EQ(p[i].channel, 2) << i;
                EXPECT_EQ(p[i].timeMs, (10 * 3600 + 15 * 60) * 1000LL + 40LL * static_cast<long long>(i)) << i;
            }
        }
        const size_t before = rs.get().size();
        ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_SEEK, 0, 0, (day + "173000").c_str()), 0);
        const long long target = (17 * 3600 + 30 * 60) * 1000LL;
        ASSERT_TRUE(waitUntil([&] {
            const auto p = rs.get();
            for (size_t i = before; i < p.size(); ++i)
                if (p[i].timeMs >= target) return true;
            return false;
        }));
        const auto p = rs.get();
        size_t at = before;
        while (p[at].timeMs < target) ++at;
        EXPECT_EQ(p[at].timeMs, target);
        EXPECT_EQ(p[at].frame, 0);  // the seek lands on a key frame
        EXPECT_EQ(p[at].channel, 2);
        OL_SetReplayDataCallBack(nullptr, nullptr);
        OL_Cleanup();
        sim.stop();
        fastSettings();
        Recorder::instance().install();
    }
}

// A Main profile stream recorded by the layer keeps its reordering: the file
// holds the frames in decoding order, each with its own presentation time,
// and its pictures decode in order.
TEST_F(CameraStreamTest, ABFrameStreamRecordedToMp4KeepsItsTimes) {
    startSim({"--device", device("id=CAM1,profile=main,main=256x144,sub=256x144")});
    const int h = login("CAM1");
    StampCollector &c = collector();
    const int sh = play(h, c, 0);
    ASSERT_GT(sh, 0);
    const std::string dir = scratchDir("olrecb");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/bframes.mp4";
    ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 1800, 6000), 0);
    ASSERT_TRUE(waitUntil([&] { return c.frameCount() >= 80; }));
    ASSERT_EQ(OL_Loc_StopRecord(sh), 0);
    OL_STREAM_VIDEO_DESC v;
    OL_STREAM_AUDIO_DESC a;
    const int fh = OL_Loc_OpenRecordFile(path.c_str(), &v, &a);
    ASSERT_GT(fh, 0);
    devsim::FrameNumberDecoder dec("H264");
    std::vector<devsim::PictureStamp> pictures;
    std::vector<int64_t> times;
    int type = 0, len = 0, key = 0;
    unsigned char *data = nullptr;
    int64_t ts = 0, dur = 0;
    while (OL_Loc_ReadRecordFrame(fh, &type, &data, &len, &ts, &dur, &key) == 0) {
        if (type) {
            times.push_back(ts);
            dec.decodeStamps(data, static_cast<size_t>(len), pictures);
        }
        OL_Free(data);
    }
    EXPECT_EQ(OL_Loc_CloseRecordFile(fh), 0);
    dec.decodeStamps(nullptr, 0, pictures);
    ASSERT_GE(times.size(), 40u);
    bool outOfOrder = false;
    for (size_t i = 1; i < times.size(); ++i) outOfOrder |= times[i] < times[i - 1];
    EXPECT_TRUE(outOfOrder) << "the file lost the reordering";
    // A recording stopped in decoding order may end on a P-frame whose
    // B-frames (shown before it) came after the stop: the tail may skip them.
    const size_t tail = 2;
    std::sort(times.begin(), times.end());
    for (size_t i = 1; i + tail < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 40) << i;
    ASSERT_EQ(pictures.size(), times.size());
    for (size_t i = 1; i + tail < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i].frame, pictures[i - 1].frame + 1) << i;
        EXPECT_EQ(pictures[i].timeMs - pictures[i - 1].timeMs, 40) << i;
    }
}

}  // namespace
