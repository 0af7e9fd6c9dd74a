// Manual recordings of devsim cameras through the layer (OL_Loc_StartRecord):
// B-frame streams with their sound keep the camera's times and the muxer has
// nothing to warn about; a camera whose clock is set while it is recorded
// leaves a file as long as its video; a disk that fills up stops the
// recording at once, says why, and leaves a file that plays to its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "testenv/file_size_limit.h"
#include "testenv/made_in.h"
#include "os/own_files.h"
#include "devsim_process.h"
#include "orvalink/orvalink.h"
#include "../../quillmp4/tests/mp4_test_support.h"
#include "quillmp4/mp4_reader.h"

extern "C" {
#include <libavutil/log.h>
}
#include "testenv/temp_path.h"

extern char **environ;

using namespace oltest;

namespace {

// Counts what one stream delivers.
struct FrameCounter {
    static int callback(int, int type, const void *, int, OL_FRAME_INFO *info) {
        if (type == OL_DATA_VIDEO) static_cast<FrameCounter *>(info->user)->video++;
        return 0;
    }
    std::atomic<int> video{0};
};

using mp4test::decodeComplaints;
using mp4test::MuxerLog;
using mp4test::Packet;

bool probeVideo(const std::string &path, std::vector<Packet> &out) { return mp4test::probePackets(path, "v:0", out); }

class RecordDevsimTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        pw = passwordFile("pw-cam");
        std::string tmplPath = testenv::tempPath("olrecord-XXXXXX");
        char* tmpl = &tmplPath[0];
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
        if (!getenv("KEEP_RECORDINGS")) for (const std::string &f : made) unlink(f.c_str());
        rmdir(dir.c_str());
    }
    // Logs in to a camera of devsim with these keys and plays its main stream.
    int start(const std::string &keys) {
        if (!sim.start({"--device", "id=CAM1," + keys + ",password-file=" + pw})) return 0;
        const int h = OL_Loc_LoginEx("127.0.0.1", sim.port("CAM1"), "admin", "pw-cam", 0, "", -1);
        if (!waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); })) return 0;
        OL_REALPLAY_PARAM p{554, 1, 0, &counters.emplace_back(), -1};
        return OL_Loc_RealPlayEx(h, "zel://127.0.0.1", "admin", "pw-cam", &FrameCounter::callback, &p, "");
    }
    FrameCounter &counter() { return counters.back(); }
    std::string file(const std::string &name) {
        made.push_back(dir + "/" + name);
        return made.back();
    }
    bool waitFrames(int n) {
        const int target = counter().video + n;
        return waitUntil([&] { return counter().video >= target; }, 20000);
    }

    Devsim sim;
    std::string pw, dir;
    std::vector<std::string> made;
    std::deque<FrameCounter> counters;  // outlive the streams OL_Cleanup stops
};

}  // namespace

// Main and High streams (B-frames) with their G.711 sound: the file's
// decoding times start at 0 and increase, every frame is shown no earlier
// than decoded, the presentation times are the camera's frame period apart,
// and the muxer warns of nothing (it once saw "Packets poorly interleaved,
// failed to avoid negative timestamp").
TEST_F(RecordDevsimTest, BFrameRecordingsKeepTheCamerasTimesWithoutAWarning) {
    struct Case {
        const char *keys;
        int periodMs;
    } cases[] = {{"profile=main,main=256x144", 40}, {"profile=high,fps=25,main=256x144", 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        const int sh = start(c.keys);
        ASSERT_GT(sh, 0);
        ASSERT_TRUE(waitFrames(5));
        const std::string path = file(std::string("bframes-") + (std::strstr(c.keys, "high") ? "high" : "main") + ".mp4");
        MuxerLog log;
        ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 0, 0), 0);
        ASSERT_TRUE(waitFrames(90));
        ASSERT_EQ(OL_Loc_StopRecord(sh), 0);
        EXPECT_EQ(log.lines(), "");
        OL_Loc_StopRealPlay(sh);
        OL_Cleanup();
        sim.stop();
        fastSettings();
        Recorder::instance().install();

        std::vector<Packet> v;
        if (!probeVideo(path, v)) GTEST_SKIP() << "ffprobe missing";
        ASSERT_GT(v.size(), 60u);
        EXPECT_EQ(v[0].dts, 0);
        std::vector<long long> shown;
        for (size_t k = 0; k < v.size(); ++k) {
            EXPECT_GE(v[k].pts, v[k].dts) << k;
            if (k) EXPECT_GT(v[k].dts, v[k - 1].dts) << k;
            shown.push_back(v[k].pts);
        }
        std::sort(shown.begin(), shown.end());
        // A recording stopped in decoding order may lack the last B-frames.
        for (size_t k = 1; k + 3 < shown.size(); ++k) EXPECT_EQ(shown[k] - shown[k - 1], c.periodMs) << k;
        EXPECT_EQ(decodeComplaints(path), "");
    }
}

// A B-frame stream recorded across a reconnect of its device (its file ends
// at the gap and the recording goes on in "<name>_1.mp4"), and a file
// started after a restart: in each, the decoding times increase from the
// first frame on and no frame is shown before it is decoded.
TEST_F(RecordDevsimTest, BFrameFilesAroundAReconnectKeepIncreasingDecodingTimes) {
    const int sh = start("profile=high,fps=25,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string across = file("across-reconnect.mp4"), after = file("after-reconnect.mp4");
    ASSERT_EQ(OL_Loc_StartRecord(sh, across.c_str(), 0, 0), 0);
    ASSERT_TRUE(waitFrames(40));
    const long long opened = sim.stat("CAM1", "streams_opened");
    sim.control("drop CAM1");
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "streams_opened") > opened; }, 20000));
    ASSERT_TRUE(waitFrames(60));
    ASSERT_EQ(OL_Loc_StopRecord(sh), 0);
    OL_RECORD_STOP stop{};
    EXPECT_EQ(OL_Loc_GetRecordStop(sh, &stop), 0);
    EXPECT_EQ(std::string(stop.keptPath), across) << "the file the recording began in is the one it left first";
    sim.control("restart CAM1");
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "streams_opened") > opened + 1; }, 20000));
    ASSERT_TRUE(waitFrames(3));
    ASSERT_EQ(OL_Loc_StartRecord(sh, after.c_str(), 0, 0), 0);
    ASSERT_TRUE(waitFrames(90));
    ASSERT_EQ(OL_Loc_StopRecord(sh), 0);
    OL_Loc_StopRealPlay(sh);
    const std::string resumed = dir + "/across-reconnect_1.mp4";
    made.push_back(resumed);
    for (const std::string &path : {across, resumed, after}) {
        SCOPED_TRACE(path);
        std::vector<Packet> v;
        if (!probeVideo(path, v)) GTEST_SKIP() << "ffprobe missing";
        ASSERT_GE(v.size(), 10u);
        EXPECT_EQ(v[0].dts, 0);
        for (size_t k = 0; k < v.size(); ++k) {
            EXPECT_GE(v[k].pts, v[k].dts) << k;
            if (k) EXPECT_GT(v[k].dts, v[k - 1].dts) << k;
        }
        EXPECT_EQ(decodeComplaints(path), "");
    }
}

// A recording cut at gaps of its stream (a lost connection, then a silence)
// goes on in "<name>_1.mp4" and "<name>_2.mp4": the layer names each file
// it began, in order, the one being written as written and each closed one
// as kept; a continuation that never got a picture (stopped while the
// stream was away) is named as closed with nothing kept. Only the first file
// was named (keptPath), and its owner could not list the others.
TEST_F(RecordDevsimTest, ARecordingCutAtGapsNamesEachOfItsFiles) {
    OL_SetSetting("stream.silence_ms", "800");
    struct SilenceBack {
        ~SilenceBack() { OL_SetSetting("stream.silence_ms", "5000"); }
    } silenceBack;
    const int sh = start("fps=25,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string first = file("cut.mp4");
    const std::string second = file("cut_1.mp4"), third = file("cut_2.mp4"), fourth = file("cut_3.mp4");
    const auto part = [&](int i, int *state) {
        char path[4096];
        *state = 99;
        const int n = OL_Loc_GetRecordPart(sh, i, path, sizeof path, state);
        return std::make_pair(n, std::string(path));
    };
    int state = 0;
    EXPECT_EQ(OL_Loc_GetRecordPart(sh, 0, nullptr, 0, nullptr), 0) << "no recording, no file";
    ASSERT_EQ(OL_Loc_StartRecord(sh, first.c_str(), 0, 0), 0);
    EXPECT_EQ(part(0, &state), std::make_pair(1, first));
    EXPECT_EQ(state, 0) << "being written";
    ASSERT_TRUE(waitFrames(30));
    const long long opened = sim.stat("CAM1", "streams_opened");
    sim.control("drop CAM1");  // the connection ends
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "streams_opened") > opened; }, 20000));
    ASSERT_TRUE(waitFrames(30));
    EXPECT_EQ(part(0, &state), std::make_pair(2, first));
    EXPECT_EQ(state, 1) << "closed at the gap and kept";
    EXPECT_EQ(part(1, &state), std::make_pair(2, second));
    EXPECT_EQ(state, 0);
    ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);  // a silence
    ASSERT_TRUE(waitUntil([&] { return part(1, &state).first == 3; }, 20000));
    EXPECT_EQ(state, 1);
    ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
    ASSERT_TRUE(waitFrames(30));
    ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return part(2, &state).first == 4; }, 20000));
    // Stopped while the stream is silent: its last file got no picture.
    ASSERT_EQ(OL_Loc_StopRecord(sh), 0);
    EXPECT_EQ(part(3, &state), std::make_pair(4, fourth));
    EXPECT_EQ(state, -1) << "nothing to play was kept";
    const std::string kept[] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto p = part(i, &state);
        EXPECT_EQ(p.second, kept[i]);
        EXPECT_EQ(state, 1);
        struct stat st {};
        EXPECT_EQ(::stat(p.second.c_str(), &st), 0);
    }
    struct stat st {};
    EXPECT_NE(::stat(fourth.c_str(), &st), 0) << "an empty continuation is left on disk";
    OL_RECORD_STOP stop{};
    EXPECT_EQ(OL_Loc_GetRecordStop(sh, &stop), 0);
    EXPECT_EQ(std::string(stop.keptPath), first);
    // Past the files, and an unknown stream.
    char path[16] = "x";
    EXPECT_EQ(OL_Loc_GetRecordPart(sh, 4, path, sizeof path, &state), 4);
    EXPECT_EQ(path[0], '\0');
    EXPECT_EQ(OL_Loc_GetRecordPart(sh + 1000, 0, path, sizeof path, &state), OL_ERR_ARG);
    // A new recording names its own files only.
    ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
    const std::string again = file("again.mp4");
    ASSERT_EQ(OL_Loc_StartRecord(sh, again.c_str(), 0, 0), 0);
    EXPECT_EQ(part(0, &state), std::make_pair(1, again));
    ASSERT_TRUE(waitFrames(30));
    ASSERT_EQ(OL_Loc_StopRecord(sh), 0);
    OL_Loc_StopRealPlay(sh);
}

// The camera's clock is set back an hour, forward two and back one while it
// is recorded: the file holds every frame and lasts as long as they do.
TEST_F(RecordDevsimTest, ClockJumpsOfTheCameraKeepTheFileAsLongAsItsVideo) {
    const int sh = start("profile=baseline,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string path = file("jumps.mp4");
    ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 0, 0), 0);
    for (const char *jump : {"-3600000", "7200000", "-3600000"}) {
        ASSERT_TRUE(waitFrames(25));
        EXPECT_NE(sim.control(std::string("time-jump CAM1 ") + jump).find("\"ok\":true"), std::string::npos) << jump;
    }
    ASSERT_TRUE(waitFrames(25));
    ASSERT_EQ(OL_Loc_StopRecord(sh), 0);

    quillmp4::Mp4Reader r;
    ASSERT_TRUE(r.open(path)) << r.lastError();
    quillmp4::Mp4Frame f;
    int video = 0;
    while (r.readFrame(&f)) video += f.isVideo ? 1 : 0;
    ASSERT_GT(video, 60);
    // Each jump costs at most a frame period; nothing near an hour is added.
    EXPECT_NEAR(static_cast<double>(r.durationMs()), (video - 1) * 40.0, 200.0);
    EXPECT_EQ(decodeComplaints(path), "");
}

// A live pane's manual recording whose folder is moved away while its stream
// is silent (devsim holds it): the recording's state says so within moments,
// with where the file is now, though no frame comes (the folder was looked at
// only when a frame came); and the gap that ends the silence does not carry
// the recording on into a new part at the old place.
// A recording started in a folder given by its descriptor (closed by its
// caller at once: the layer keeps its own): a bad descriptor is refused; a
// link to a user's folder put in place of the folder before the part after
// a reconnect is made gets nothing, the part is made in the folder the
// start was given, and the recording is told as stopped with its folder
// gone. The part went behind the link, by its path.
TEST_F(RecordDevsimTest, ARecordingGivenItsFolderMakesEveryPartThereNeverBehindALink) {
    const int sh = start("profile=baseline,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string folder = dir + "/day", moved = folder + ".real", users = dir + "/users";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(users.c_str(), 0700), 0);
    { std::ofstream(users + "/letter.txt") << "dear"; }
    const std::string path = folder + "/Record1.mp4";
    EXPECT_EQ(OL_Loc_StartRecordAt(sh, -1, path.c_str(), 0, 0), OL_ERR_ARG);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(OL_Loc_StartRecordAt(sh, fd, path.c_str(), 0, 0), 0);
    ::close(fd);
    struct stat st {};
    ASSERT_TRUE(waitUntil([&] { return ::stat(path.c_str(), &st) == 0 && st.st_size > 2000; }, 15000));
    testenv::MadeIn madeInUsers(users);
    ASSERT_TRUE(madeInUsers.ok());
    std::atomic<bool> swapped{false};
    struct HooksOff {
        ~HooksOff() { os::ownfiles::ownFileHooks().beforeTaking = nullptr; }
    } hooksOff;
    os::ownfiles::ownFileHooks().beforeTaking = [&](int, const QString &name) {
        if (swapped.load() || !name.endsWith("Record1_1.mp4")) return;
        if (::rename(folder.c_str(), moved.c_str()) == 0 && ::symlink(users.c_str(), folder.c_str()) == 0)
            swapped = true;
    };
    const long long opened = sim.stat("CAM1", "streams_opened");
    sim.control("drop CAM1");
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "streams_opened") > opened; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return swapped.load(); }, 20000)) << "no part begun after the reconnect";
    OL_RECORD_STOP stop{};
    int state = 1;
    ASSERT_TRUE(waitUntil([&] { return (state = OL_Loc_GetRecordStop(sh, &stop)) != 1; }, 15000))
        << "still recording into a folder that is not at its path";
    EXPECT_EQ(state, OL_ERR_IO);
    EXPECT_EQ(stop.cause, OL_RECORD_STOP_FOLDER_GONE) << stop.reason;
    os::ownfiles::ownFileHooks().beforeTaking = nullptr;
    EXPECT_EQ(madeInUsers.names(), "") << "made behind the link";
    struct stat link {};
    EXPECT_TRUE(::lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
    EXPECT_EQ(::stat((moved + "/Record1.mp4").c_str(), &st), 0) << "the first part is not where it was made";
    OL_Loc_StopRealPlay(sh);
    ::unlink(folder.c_str());
    for (const char *n : {"/Record1.mp4", "/Record1_1.mp4"}) ::unlink((moved + n).c_str());
    ::rmdir(moved.c_str());
    ::unlink((users + "/letter.txt").c_str());
    ::rmdir(users.c_str());
}

TEST_F(RecordDevsimTest, AFolderMovedWhileTheStreamIsSilentStopsTheRecordingAtOnce) {
    const int sh = start("profile=baseline,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string folder = dir + "/pane", moved = folder + ".moved";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/Record1.mp4";
    ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 0, 0), 0);
    struct stat st {};
    ASSERT_TRUE(waitUntil([&] { return ::stat(path.c_str(), &st) == 0 && st.st_size > 2000; }, 15000));
    ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
    int frames = counter().video;
    ASSERT_TRUE(waitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const int now = counter().video;
            const bool still = now == frames;
            frames = now;
            return still;
        },
        10000));
    ASSERT_EQ(rename(folder.c_str(), moved.c_str()), 0);
    OL_RECORD_STOP stop{};
    int state = 1;
    ASSERT_TRUE(waitUntil([&] { return (state = OL_Loc_GetRecordStop(sh, &stop)) != 1; }, 6000))
        << "a silent recording into a folder that went is still recording";
    EXPECT_EQ(counter().video, frames) << "told with no frame come";
    EXPECT_EQ(state, OL_ERR_IO);
    EXPECT_EQ(stop.cause, OL_RECORD_STOP_FOLDER_GONE) << stop.reason;
    EXPECT_EQ(stop.fileKept, 1);
    EXPECT_EQ(std::string(stop.keptPath), moved + "/Record1.mp4");
    // Past the layer's silence limit: its gap makes no part at the old place.
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    EXPECT_NE(::stat(folder.c_str(), &st), 0) << "the folder was made again at its old place";
    ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
    ASSERT_TRUE(waitFrames(10));
    EXPECT_EQ(OL_Loc_GetRecordStop(sh, &stop), OL_ERR_IO) << "the stop is kept until the user's next start or stop";
    EXPECT_NE(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(OL_Loc_StopRecord(sh), OL_ERR_STATE);
    quillmp4::Mp4Reader r;
    ASSERT_TRUE(r.open(moved + "/Record1.mp4")) << r.lastError();
    if (!getenv("KEEP_RECORDINGS")) {
        unlink((moved + "/Record1.mp4").c_str());
        rmdir(moved.c_str());
    }
}

// A recording cut at a gap of its silent stream waits for pictures to go on
// in a new file; its device folder is moved meanwhile (the file's own folder
// with it). The waiting recording stops within moments, no picture coming,
// and names its file where it is now; nothing is begun at the old place when
// pictures come back. Nothing watched the folder of a recording that waited:
// it was told only at the next picture, as a file lost with its folder.
TEST_F(RecordDevsimTest, AFolderMovedWhileARecordingWaitsAfterAGapStopsItAndNamesItsFile) {
    OL_SetSetting("stream.silence_ms", "800");
    struct SilenceBack {
        ~SilenceBack() { OL_SetSetting("stream.silence_ms", "5000"); }
    } silenceBack;
    const int sh = start("profile=baseline,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string device = dir + "/127.0.0.1_1", moved = dir + "/elsewhere";
    const std::string day = device + "/20260302";
    ASSERT_EQ(mkdir(device.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(day.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(moved.c_str(), 0700), 0);
    const std::string path = day + "/Record1.mp4";
    ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 0, 0), 0);
    struct stat st {};
    ASSERT_TRUE(waitUntil([&] { return ::stat(path.c_str(), &st) == 0 && st.st_size > 2000; }, 15000));
    ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
    int state = 0;
    char part[4096];
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_GetRecordPart(sh, 0, nullptr, 0, nullptr) == 2; }, 15000))
        << "the gap did not cut the file";
    const int frames = counter().video;
    ASSERT_EQ(rename(device.c_str(), (moved + "/127.0.0.1_1").c_str()), 0);
    const std::string now = moved + "/127.0.0.1_1/20260302/Record1.mp4";
    OL_RECORD_STOP stop{};
    int r = 1;
    ASSERT_TRUE(waitUntil([&] { return (r = OL_Loc_GetRecordStop(sh, &stop)) != 1; }, 5000))
        << "a recording that waits for pictures in a folder that went is still recording";
    EXPECT_EQ(counter().video, frames) << "told only once a picture came";
    EXPECT_EQ(r, OL_ERR_IO);
    EXPECT_EQ(stop.cause, OL_RECORD_STOP_FOLDER_GONE) << stop.reason;
    EXPECT_EQ(stop.fileKept, 1);
    EXPECT_EQ(std::string(stop.keptPath), now);
    ASSERT_EQ(OL_Loc_GetRecordPart(sh, 0, part, sizeof part, &state), 1) << "the continuation began no file";
    EXPECT_EQ(std::string(part), now);
    EXPECT_EQ(state, 1);
    ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
    ASSERT_TRUE(waitFrames(20));
    EXPECT_NE(::stat(device.c_str(), &st), 0) << "the folder was made again at its old place";
    EXPECT_EQ(OL_Loc_GetRecordStop(sh, &stop), OL_ERR_IO);
    quillmp4::Mp4Reader reader;
    EXPECT_TRUE(reader.open(now)) << reader.lastError();
    OL_Loc_StopRealPlay(sh);
    if (!getenv("KEEP_RECORDINGS")) {
        unlink(now.c_str());
        for (const std::string &f : {moved + "/127.0.0.1_1/20260302", moved + "/127.0.0.1_1", moved}) rmdir(f.c_str());
    }
}

// The disk fills up during a manual recording (the file size limit stands in
// for it): the recording stops at once, the layer says so and why, and the
// file plays to its end.
TEST_F(RecordDevsimTest, AFullDiskStopsTheManualRecordingAndSaysWhy) {
    const int sh = start("profile=baseline,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string path = file("full.mp4");
    ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 0, 0), 0);
    char why[256] = {};
    EXPECT_EQ(OL_Loc_GetRecordState(sh, why, sizeof why), 1);
    ASSERT_TRUE(waitFrames(60));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);

    testenv::FileSizeLimit full(static_cast<rlim_t>(st.st_size + 4096));
    ASSERT_TRUE(full.active());
    const bool stopped = waitUntil([&] { return OL_Loc_GetRecordState(sh, why, sizeof why) == OL_ERR_IO; }, 20000);
    full.lift();

    ASSERT_TRUE(stopped);
    EXPECT_NE(std::string(why).find("mp4 write"), std::string::npos) << why;
    OL_RECORD_STOP stop{};
    EXPECT_EQ(OL_Loc_GetRecordStop(sh, &stop), OL_ERR_IO);
    EXPECT_EQ(stop.cause, OL_RECORD_STOP_DISK_FULL) << stop.reason;
    EXPECT_EQ(stop.fileKept, 1) << "the file plays up to the moment the disk filled";
    EXPECT_EQ(OL_Loc_StopRecord(sh), OL_ERR_STATE);  // nothing records any more
    EXPECT_EQ(OL_Loc_GetRecordState(sh, why, sizeof why), 0);
    quillmp4::Mp4Reader r;
    ASSERT_TRUE(r.open(path)) << r.lastError();
    quillmp4::Mp4Frame f;
    int video = 0;
    while (r.readFrame(&f)) video += f.isVideo ? 1 : 0;
    EXPECT_TRUE(r.atEnd());
    EXPECT_GT(video, 20);
    EXPECT_EQ(decodeComplaints(path), "");
}

// A recording whose next file cannot be opened when the stream's header comes
// (it goes on in a new file after the stream broke off, and the folder is gone
// by then) has stopped by itself: the layer says so and why, as for a disk
// that fills up, and never reports it as stopped by the user.
TEST_F(RecordDevsimTest, AFileThatCannotBeOpenedAtTheHeaderStopsTheRecordingAndSaysWhy) {
    const int sh = start("profile=baseline,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string folder = dir + "/gone";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/first.mp4";
    ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 0, 0), 0);
    ASSERT_TRUE(waitFrames(30));
    // The folder goes while the first file is written; the stream breaks off.
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    const long long opened = sim.stat("CAM1", "streams_opened");
    sim.control("drop CAM1");
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "streams_opened") > opened; }, 20000));
    char why[256] = {};
    int state = 1;
    const bool ended = waitUntil([&] { return (state = OL_Loc_GetRecordState(sh, why, sizeof why)) != 1; }, 20000);
    ASSERT_TRUE(ended) << "still recording into a folder that is gone";
    EXPECT_EQ(state, OL_ERR_IO) << "the recording ended without a word of why";
    EXPECT_STRNE(why, "");
    OL_RECORD_STOP stop{};
    EXPECT_EQ(OL_Loc_GetRecordStop(sh, &stop), OL_ERR_IO);
    EXPECT_EQ(stop.cause, OL_RECORD_STOP_FOLDER_GONE) << "a missing folder is no full disk: " << stop.reason;
    EXPECT_EQ(stop.fileKept, 0) << "no file of the recording is left";
}
// The disk is full when a manual recording starts (the file size limit stands
// in for it): the file's start cannot be written, so the recording stops at
// its first key frame, and the layer says so and why instead of "not recording".
TEST_F(RecordDevsimTest, AFullDiskAtTheStartStopsTheRecordingAndSaysWhy) {
    const int sh = start("profile=baseline,main=256x144");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(waitFrames(5));
    const std::string path = file("full-at-start.mp4");
    testenv::FileSizeLimit full(16);
    ASSERT_TRUE(full.active());
    ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 1800, 0), 0);
    char why[256] = {};
    int state = 1;
    const bool ended = waitUntil([&] { return (state = OL_Loc_GetRecordState(sh, why, sizeof why)) != 1; }, 20000);
    full.lift();
    ASSERT_TRUE(ended) << "still recording onto a full disk";
    EXPECT_EQ(state, OL_ERR_IO) << "the recording ended without a word of why";
    EXPECT_NE(std::string(why).find("mp4 header"), std::string::npos) << why;
    OL_RECORD_STOP stop{};
    EXPECT_EQ(OL_Loc_GetRecordStop(sh, &stop), OL_ERR_IO);
    EXPECT_EQ(stop.cause, OL_RECORD_STOP_DISK_FULL) << stop.reason;
    EXPECT_EQ(stop.fileKept, 0) << "a file was reported that the layer removed";
    struct stat st {};
    EXPECT_NE(stat(path.c_str(), &st), 0);
}
