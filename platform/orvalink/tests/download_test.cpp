// Record downloads by address (progress, end, refusals, stalls and failures
// set on devsim's control port), manual recording of a replay, four channels
// of one NVR replayed together, and the disk count of the disk check.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "devsim_process.h"
#include "testenv/file_size_limit.h"

using namespace oltest;

namespace {

std::string attr(const std::string &xml, const std::string &name) {
    const std::string key = name + "=\"";
    auto p = xml.find(key);
    if (p == std::string::npos) return "";
    p += key.size();
    return xml.substr(p, xml.find('"', p) - p);
}

std::string today() {
    time_t t = time(nullptr);
    tm lt;
    localtime_r(&t, &lt);
    char buf[16];
    strftime(buf, sizeof buf, "%Y%m%d", &lt);
    return buf;
}

bool exists(const std::string &p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

// Video frames of an MP4 file and the first and last time stamps (ms from its start).
int videoFrames(const std::string &path) {
    OL_STREAM_VIDEO_DESC v;
    OL_STREAM_AUDIO_DESC a;
    const int fh = OL_Loc_OpenRecordFile(path.c_str(), &v, &a);
    if (fh <= 0) return -1;
    int n = 0, type = 0, len = 0, key = 0;
    unsigned char *data = nullptr;
    int64_t ts = 0, dur = 0;
    while (OL_Loc_ReadRecordFrame(fh, &type, &data, &len, &ts, &dur, &key) == 0) {
        if (type == 1) ++n;
        OL_Free(data);
    }
    OL_Loc_CloseRecordFile(fh);
    return n;
}

struct ReplayFrames {
    static int cb(int handle, int type, const void *, int, OL_FRAME_INFO *info) {
        auto *r = static_cast<ReplayFrames *>(info->user);
        if (type != OL_DATA_VIDEO) return 0;
        std::lock_guard<std::mutex> l(r->m);
        r->last[handle] = info->timeStamp;
        r->count[handle]++;
        return 0;
    }
    double lastStamp(int h) {
        std::lock_guard<std::mutex> l(m);
        return last.count(h) ? last[h] : -1;
    }
    long long frames(int h) {
        std::lock_guard<std::mutex> l(m);
        return count[h];
    }
    std::mutex m;
    std::map<int, double> last;
    std::map<int, long long> count;
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        Recorder::instance().clear();
        pw = passwordFile("pw-dl");
        dir = scratchDir("oldl");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(sim.start({"--device",
                               "id=NVR1,type=nvr,channels=4,password-file=" + pw +
                                   ",main=256x144,sub=256x144,audio=none,disks=2,schedule=000000-013000-A/"
                                   "013000-080000-C/080000-083000-B/083000-240000-D",
                               "--loop-frames", "50"}));
        h = OL_Loc_LoginEx("127.0.0.1", sim.port("NVR1"), "admin", "pw-dl", 0, "", -1);
        ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    }
    void TearDown() override {
        OL_SetReplayDataCallBack(nullptr, nullptr);
        OL_Cleanup();
        sim.stop();
    }
    std::vector<Event> events(int code) {
        std::vector<Event> out;
        for (auto &e : Recorder::instance().events(h))
            if (e.code == code) out.push_back(e);
        return out;
    }
    std::string ok() { return "{\"ok\":true}"; }

    Devsim sim;
    std::string pw, dir;
    int h = 0;
};

TEST_F(DownloadTest, ProgressThenTheWholeRangeInOneFile) {
    const std::string day = today(), path = dir + "/ch2.mp4";
    ASSERT_EQ(sim.control("download-rate NVR1 8"), ok());
    ASSERT_EQ(OL_Loc_StartDownload(h, 2, (day + "080000").c_str(), (day + "080020").c_str(), path.c_str(), -1), 0);
    ASSERT_TRUE(waitUntil([&] { return !events(OL_EVENT_DOWNLOAD_END).empty(); }, 20000));
    const auto progress = events(OL_EVENT_DOWNLOAD_PROGRESS);
    ASSERT_GE(progress.size(), 3u);  // some steps, then 100
    int last = -1;
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        const int pos = std::stoi(attr(progress[i].text, "DownloadPos"));
        const long long ts = std::stoll(attr(progress[i].text, "Timestamp"));
        EXPECT_GE(pos, last);
        EXPECT_LT(pos, 100);
        EXPECT_GE(ts, 8 * 3600000LL);  // ms of the day inside the range
        EXPECT_LT(ts, 8 * 3600000LL + 20000);
        last = pos;
    }
    EXPECT_EQ(attr(progress.back().text, "DownloadPos"), "100");
    EXPECT_TRUE(Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD).empty());
    const int frames = videoFrames(path);
    EXPECT_GE(frames, 20 * 25 - 30);  // 20 s at 25 fps, from the first key frame
    EXPECT_LE(frames, 20 * 25);
    // The stop after the device's end says what the closed file holds, from
    // the writer itself: the file it made, where it is, its last picture,
    // and that the device sent the range whole; the reports named that file.
    OL_DOWNLOAD_CLOSED closed;
    EXPECT_EQ(OL_Loc_StopDownloadEx(h, 2, -1, &closed), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(closed.closed, 1);
    EXPECT_EQ(closed.fileMade, 1);
    EXPECT_EQ(closed.fileDev, static_cast<uint64_t>(st.st_dev));
    EXPECT_EQ(closed.fileIno, static_cast<uint64_t>(st.st_ino));
    EXPECT_EQ(closed.kept, 1);
    EXPECT_EQ(closed.complete, 1);
    EXPECT_EQ(closed.lastPictureMs, 8 * 3600000LL + 19960);
    EXPECT_EQ(std::string(closed.keptPath), path);
    EXPECT_EQ(attr(progress.front().text, "FileIno"), std::to_string(st.st_ino)) << progress.front().text;
    EXPECT_NE(sim.control("download-state NVR1").find("\"finished\":1"), std::string::npos);
}

TEST_F(DownloadTest, RefusalsAndFailuresAnswer3013) {
    const std::string day = today();
    struct Case {
        const char *what;
        const char *control;  // before the start
        const char *from, *to;
        int status;
        bool fileKept;
    } cases[] = {
        {"no video in the range", "download-fail NVR1 0", "013000", "020000", -15, false},
        {"no free download channel", "download-fail NVR1 -14", "080000", "080010", -14, false},
        {"the device fails part way", "download-fail NVR1 -1 2000", "080000", "080030", -1, true},
        // The number of the layer's own write failure, and the words of its
        // own failures to keep a file: the device's, nothing this side found.
        {"the device fails part way with -6 and a folder gone",
         "download-fail NVR1 -6 2000 <RESPONSE_PARAM Result=\"-6\" FolderGone=\"1\" KeptPath=\"/etc/passwd\"/>",
         "080000", "080030", -6, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        Recorder::instance().clear();
        ASSERT_EQ(sim.control(c.control), ok()) << c.what;
        const std::string path = dir + "/f" + std::to_string(n++) + ".mp4";
        ASSERT_EQ(OL_Loc_StartDownload(h, 1, (day + c.from).c_str(), (day + c.to).c_str(), path.c_str(), -1), 0)
            << c.what;
        ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD).empty(); }, 15000))
            << c.what;
        const auto m = Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD);
        EXPECT_EQ(OL_STATUS_OF(m[0].packed), c.status) << c.what;
        EXPECT_TRUE(events(OL_EVENT_DOWNLOAD_END).empty()) << c.what;
        EXPECT_EQ(exists(path), c.fileKept) << c.what;
        if (c.fileKept) EXPECT_GT(videoFrames(path), 0) << c.what;
        // The stop's record says this side kept the file as it found it.
        OL_DOWNLOAD_CLOSED closed;
        EXPECT_EQ(OL_Loc_StopDownloadEx(h, 1, -1, &closed), 0) << c.what;
        EXPECT_EQ(closed.localFailure, 0) << c.what;
        if (c.fileKept) EXPECT_EQ(std::string(closed.keptPath), path) << c.what;
    }
    ASSERT_EQ(sim.control("download-fail NVR1 0"), ok());
}

// A file at the path given before the download starts is not the
// download's: a range without video, a refusal and a range with video leave
// it as it was (the first two removed it, and the writer, refusing to write
// over it, failed the third); the download says so by its answer.
TEST_F(DownloadTest, AFileAtThePathBeforeTheStartIsLeftAsItWas) {
    const std::string day = today();
    struct Case {
        const char *what;
        const char *control;
        const char *from, *to;
        int status;  // the 3013 answer (0: none, the download's end)
    } cases[] = {
        {"no video in the range", "download-fail NVR1 0", "013000", "020000", -15},
        {"no free download channel", "download-fail NVR1 -14", "080000", "080010", -14},
        {"a range with video", "download-fail NVR1 0", "080000", "080005", OL_ERR_IO},
    };
    int n = 0;
    for (const Case &c : cases) {
        Recorder::instance().clear();
        ASSERT_EQ(sim.control(c.control), ok()) << c.what;
        const std::string path = dir + "/taken" + std::to_string(n++) + ".mp4";
        const std::string mine = std::string("the user's own file: ") + c.what;
        {
            FILE *f = std::fopen(path.c_str(), "wb");
            ASSERT_TRUE(f);
            std::fwrite(mine.data(), 1, mine.size(), f);
            std::fclose(f);
        }
        ASSERT_EQ(OL_Loc_StartDownload(h, 1, (day + c.from).c_str(), (day + c.to).c_str(), path.c_str(), -1), 0)
            << c.what;
        ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD).empty(); }, 15000))
            << c.what;
        EXPECT_EQ(OL_STATUS_OF(Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD)[0].packed), c.status) << c.what;
        EXPECT_TRUE(events(OL_EVENT_DOWNLOAD_END).empty()) << c.what;
        OL_Loc_StopDownload(h, 1, -1);
        FILE *f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f) << c.what << ": the user's file was removed";
        char buf[256] = {};
        const size_t got = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        EXPECT_EQ(std::string(buf, got), mine) << c.what;
    }
    ASSERT_EQ(sim.control("download-fail NVR1 0"), ok());
}

// A device that is not reached at all: the start fails at once, and a file
// at the path (nothing of the download's: the writer makes its file only
// once the device answers) is left as it was.
TEST_F(DownloadTest, AStartThatReachesNoDeviceLeavesAFileAtThePath) {
    const std::string day = today(), path = dir + "/unreached.mp4";
    const std::string mine = "the user's own file";
    {
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(mine.data(), 1, mine.size(), f);
        std::fclose(f);
    }
    sim.stop();
    const int rc = OL_Loc_StartDownload(h, 1, (day + "080000").c_str(), (day + "080005").c_str(), path.c_str(), -1);
    EXPECT_TRUE(rc == OL_ERR_UNREACHABLE || rc == OL_ERR_TIMEOUT) << rc;
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f) << "the file at the path was removed by a start that reached no device";
    char buf[64] = {};
    const size_t got = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, got), mine);
}

// The file removed while it is written: the device sends the range whole,
// but the download fails (FileGone="1"), with no 100 % and no end event; it
// ended as complete with no file left.
TEST_F(DownloadTest, AFileRemovedWhileItIsWrittenIsNoCompleteDownload) {
    const std::string day = today(), path = dir + "/removed.mp4";
    ASSERT_EQ(sim.control("download-rate NVR1 4"), ok());
    ASSERT_EQ(OL_Loc_StartDownload(h, 2, (day + "080000").c_str(), (day + "080012").c_str(), path.c_str(), -1), 0);
    ASSERT_TRUE(waitUntil([&] { return exists(path) && !events(OL_EVENT_DOWNLOAD_PROGRESS).empty(); }, 15000));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD).empty(); }, 20000));
    const auto m = Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD);
    EXPECT_EQ(OL_STATUS_OF(m[0].packed), OL_ERR_IO);
    EXPECT_EQ(attr(m[0].text, "FileGone"), "1") << m[0].text;
    EXPECT_TRUE(events(OL_EVENT_DOWNLOAD_END).empty());
    for (const auto &e : events(OL_EVENT_DOWNLOAD_PROGRESS)) EXPECT_NE(attr(e.text, "DownloadPos"), "100");
    EXPECT_FALSE(exists(path));
    OL_DOWNLOAD_CLOSED closed;
    EXPECT_EQ(OL_Loc_StopDownloadEx(h, 2, -1, &closed), 0);
    EXPECT_EQ(closed.localFailure, OL_DOWNLOAD_LOCAL_FILE_GONE);
    ASSERT_EQ(sim.control("download-rate NVR1 16"), ok());
}

TEST_F(DownloadTest, AStallingDeviceKeepsTheDownloadOpenUntilStopped) {
    const std::string day = today(), path = dir + "/stall.mp4";
    ASSERT_EQ(sim.control("download-stall NVR1 3000"), ok());
    ASSERT_EQ(OL_Loc_StartDownload(h, 3, (day + "080000").c_str(), (day + "080100").c_str(), path.c_str(), -1), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return sim.control("download-state NVR1").find("\"stalled\":1") != std::string::npos; }, 15000));
    const size_t seen = waitStable([&] { return static_cast<long long>(events(OL_EVENT_DOWNLOAD_PROGRESS).size()); },
                                   1000);
    // Keep-alives still pass (200 ms here): the link stays while the position stands.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(events(OL_EVENT_DOWNLOAD_PROGRESS).size(), seen);
    EXPECT_TRUE(events(OL_EVENT_DOWNLOAD_END).empty());
    EXPECT_TRUE(Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD).empty());
    // The last report names the last picture sent (3 s at 25 fps from
    // 08:00:00), though the reports are spaced while the pictures come: the
    // client resumes a stalled download, or finishes it, from there.
    const auto p = events(OL_EVENT_DOWNLOAD_PROGRESS);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(std::stoll(attr(p.back().text, "Timestamp")), 8 * 3600000LL + 2960);
    // The stop closes the file and says what it holds: no complete end.
    OL_DOWNLOAD_CLOSED closed;
    EXPECT_EQ(OL_Loc_StopDownloadEx(h, 3, -1, &closed), 0);
    EXPECT_EQ(closed.closed, 1);
    EXPECT_EQ(closed.kept, 1);
    EXPECT_EQ(closed.complete, 0);
    EXPECT_EQ(closed.lastPictureMs, 8 * 3600000LL + 2960);
    EXPECT_EQ(videoFrames(path), 75);
    EXPECT_EQ(OL_Loc_StopDownload(h, 3, -1), OL_ERR_ARG);
    EXPECT_TRUE(waitUntil(
        [&] { return sim.control("download-state NVR1").find("\"active\":0") != std::string::npos; }, 5000));
    // The restart the client makes goes through once the device sends again.
    ASSERT_EQ(sim.control("download-stall NVR1 0"), ok());
    Recorder::instance().clear();
    ASSERT_EQ(OL_Loc_StartDownload(h, 3, (day + "080050").c_str(), (day + "080100").c_str(),
                                   (dir + "/resume.mp4").c_str(), -1),
              0);
    EXPECT_TRUE(waitUntil([&] { return !events(OL_EVENT_DOWNLOAD_END).empty(); }, 15000));
}

TEST_F(DownloadTest, BadArgumentsAreRefusedAtOnce) {
    const std::string d = today(), path = dir + "/x.mp4";
    struct Case {
        const char *what;
        int login, channel;
        std::string from, to, file;
    } cases[] = {
        {"unknown login", 999999, 1, d + "080000", d + "080010", path},
        {"start after end", h, 1, d + "080010", d + "080000", path},
        {"across days", h, 1, d + "235950", "20991231000010", path},
        {"not a time", h, 1, "2026", d + "080010", path},
        {"no file", h, 1, d + "080000", d + "080010", ""},
        {"bad channel", h, 999, d + "080000", d + "080010", path},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OL_Loc_StartDownload(c.login, c.channel, c.from.c_str(), c.to.c_str(), c.file.c_str(), -1),
                  OL_ERR_ARG)
            << c.what;
    EXPECT_EQ(OL_Loc_StartDownload(h, 1, (d + "080000").c_str(), (d + "080010").c_str(),
                                   (dir + "/no/such/folder/x.mp4").c_str(), -1),
              OL_ERR_IO);
    EXPECT_EQ(OL_Loc_StopDownload(h, 1, -1), OL_ERR_ARG);
}

TEST_F(DownloadTest, DiskCheckReportsTheDiskCount) {
    struct Case {
        const char *control;
        const char *disks;
    } cases[] = {{nullptr, "2"}, {"disks NVR1 0", "0"}, {"disks NVR1 1", "1"}};
    size_t index = 0;
    for (const Case &c : cases) {
        if (c.control) ASSERT_EQ(sim.control(c.control), ok());
        ASSERT_EQ(OL_Loc_SendCommand(h, 3500, 0, "", 1), 0);
        ASSERT_TRUE(waitUntil([&] { return Recorder::instance().messages(h, 3500).size() > index; }));
        EXPECT_EQ(attr(Recorder::instance().messages(h, 3500)[index].text, "DiskNum"), c.disks);
        ++index;
    }
    EXPECT_NE(sim.control("disks NVR1 x").find("\"ok\":false"), std::string::npos);
}

// Four channels of one NVR replay at once; a seek and a speed sent to each
// move each of them, and a manual recording of one writes its own file.
TEST_F(DownloadTest, FourChannelsReplayTogetherWithSeekSpeedAndRecording) {
    ReplayFrames rf;
    OL_SetReplayDataCallBack(&ReplayFrames::cb, &rf);
    const std::string day = today();
    int r[4] = {0, 0, 0, 0};
    for (int ch = 0; ch < 4; ++ch)
        ASSERT_EQ(OL_Loc_StartReplayEx(h, ch + 1, (day + "080000").c_str(), 0x17CD, -1, &r[ch]), 0) << ch;
    for (int ch = 0; ch < 4; ++ch) ASSERT_TRUE(waitUntil([&] { return rf.frames(r[ch]) >= 10; })) << ch;
    EXPECT_EQ(OL_Loc_StartReplayRecord(h, dir.c_str()), OL_ERR_STATE);  // which of the four?
    ASSERT_EQ(OL_Loc_StartReplayRecordEx(r[2], (dir + "/").c_str()), 0);
    EXPECT_EQ(OL_Loc_StartReplayRecordEx(r[2], (dir + "/").c_str()), OL_ERR_STATE);
    const double target = 10 * 3600000.0;  // 10:00:00
    for (int ch = 0; ch < 4; ++ch)
        ASSERT_EQ(OL_Loc_ControlReplayEx(r[ch], OL_REPLAY_SEEK, 0, 0, (day + "100000").c_str()), 0);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_TRUE(waitUntil([&] { return rf.lastStamp(r[ch]) >= target; })) << ch;
    for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(OL_Loc_ControlReplayEx(r[ch], OL_REPLAY_FASTER, 4, 0, nullptr), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double before[4];
    for (int ch = 0; ch < 4; ++ch) before[ch] = rf.lastStamp(r[ch]);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    for (int ch = 0; ch < 4; ++ch) {
        const double advanced = rf.lastStamp(r[ch]) - before[ch];
        EXPECT_GT(advanced, 2500.0) << ch << ": 1 s at 4X is about 4 s of recording";
        EXPECT_NEAR(rf.lastStamp(r[ch]), rf.lastStamp(r[0]), 2000.0) << ch << ": the four stay together";
    }
    ASSERT_EQ(OL_Loc_StopReplayRecordEx(r[2]), 0);
    EXPECT_EQ(OL_Loc_StopReplayRecordEx(r[2]), OL_ERR_STATE);
    // The recording folder got one file of the replayed pictures.
    std::string file;
    if (DIR *dp = opendir(dir.c_str())) {
        while (dirent *e = readdir(dp)) {
            const std::string n = e->d_name;
            if (n.size() == 18 && n.substr(14) == ".mp4") file = dir + "/" + n;
        }
        closedir(dp);
    }
    ASSERT_FALSE(file.empty());
    EXPECT_GT(videoFrames(file), 10);
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(OL_Loc_ControlReplayEx(r[ch], OL_REPLAY_STOP, 0, 0, nullptr), 0);
}

// A replay recording whose file the disk cannot take (the file size limit
// stands in for a full one) stops at its first key frame, and the layer says
// so and why for that replay alone, until its stop; another channel's
// recording is not taken for it. The stop was noted but could not be read.
TEST_F(DownloadTest, AReplayRecordingAFullDiskStoppedSaysWhyForItsReplay) {
    ReplayFrames rf;
    OL_SetReplayDataCallBack(&ReplayFrames::cb, &rf);
    const std::string day = today();
    int r[2] = {0, 0};
    for (int ch = 0; ch < 2; ++ch)
        ASSERT_EQ(OL_Loc_StartReplayEx(h, ch + 1, (day + "080000").c_str(), 0x17CD, -1, &r[ch]), 0) << ch;
    for (int ch = 0; ch < 2; ++ch) ASSERT_TRUE(waitUntil([&] { return rf.frames(r[ch]) >= 5; })) << ch;
    OL_RECORD_STOP stop{};
    EXPECT_EQ(OL_Loc_GetReplayRecordStop(r[0], &stop), 0);  // not recording yet
    int state = 1;
    {
        testenv::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        ASSERT_EQ(OL_Loc_StartReplayRecordEx(r[0], (dir + "/full.mp4").c_str()), 0);
        EXPECT_EQ(OL_Loc_GetReplayRecordStop(r[0], &stop), 1);
        waitUntil([&] { return (state = OL_Loc_GetReplayRecordStop(r[0], &stop)) != 1; }, 20000);
    }
    ASSERT_EQ(state, OL_ERR_IO) << "the recording on a full disk still runs, or ended without a word of why";
    EXPECT_EQ(stop.cause, OL_RECORD_STOP_DISK_FULL) << stop.reason;
    EXPECT_EQ(stop.fileKept, 0) << "a file was reported that the layer removed";
    EXPECT_STRNE(stop.reason, "");
    ASSERT_EQ(OL_Loc_StartReplayRecordEx(r[1], (dir + "/kept.mp4").c_str()), 0);
    EXPECT_EQ(OL_Loc_GetReplayRecordStop(r[1], nullptr), 1) << "the other channel's recording took the stop";
    EXPECT_EQ(OL_Loc_GetReplayRecordStop(r[0], nullptr), OL_ERR_IO);
    EXPECT_EQ(OL_Loc_StopReplayRecordEx(r[0]), OL_ERR_STATE);  // nothing records any more
    EXPECT_EQ(OL_Loc_GetReplayRecordStop(r[0], &stop), 0) << "the stop's note outlived the user's stop";
    EXPECT_EQ(OL_Loc_StopReplayRecordEx(r[1]), 0);
    EXPECT_EQ(OL_Loc_GetReplayRecordStop(r[1], &stop), 0);
    EXPECT_EQ(OL_Loc_GetReplayRecordStop(0, &stop), OL_ERR_ARG);
    for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(OL_Loc_ControlReplayEx(r[ch], OL_REPLAY_STOP, 0, 0, nullptr), 0);
}

// The folder a replay recording or a download writes into is moved away or
// removed while it is written: the writing ends within moments and says so
// (the replay recording's stop names the folder's going and where the file
// is now, a moved file plays there; the download fails with FolderGone
// instead of ending as a file where none is), and nothing of the same name is
// touched at the old place.
TEST_F(DownloadTest, WritingIntoAFolderMovedOrRemovedMeanwhileEndsAndSaysWhereTheFileIs) {
    ReplayFrames rf;
    OL_SetReplayDataCallBack(&ReplayFrames::cb, &rf);
    const std::string day = today();
    ASSERT_EQ(sim.control("download-rate NVR1 1"), ok());
    int n = 0;
    for (const bool download : {false, true}) {
        for (const bool removed : {false, true}) {
            SCOPED_TRACE(std::string(download ? "download" : "replay recording") + (removed ? ", removed" : ", moved"));
            Recorder::instance().clear();
            const std::string folder = dir + "/f" + std::to_string(++n), moved = folder + ".moved";
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
            const std::string path = folder + "/file.mp4";
            int replay = 0;
            if (download) {
                ASSERT_EQ(OL_Loc_StartDownload(h, 1, (day + "080000").c_str(), (day + "082000").c_str(), path.c_str(), -1),
                          0);
            } else {
                ASSERT_EQ(OL_Loc_StartReplayEx(h, 1, (day + "080000").c_str(), 0x17CD, -1, &replay), 0);
                ASSERT_TRUE(waitUntil([&] { return rf.frames(replay) >= 5; }));
                ASSERT_EQ(OL_Loc_StartReplayRecordEx(replay, path.c_str()), 0);
            }
            struct stat st {};
            ASSERT_TRUE(waitUntil([&] { return ::stat(path.c_str(), &st) == 0 && st.st_size > 2000; }, 20000));
            if (removed)
                ASSERT_GT(std::filesystem::remove_all(folder), 0u);
            else
                ASSERT_EQ(rename(folder.c_str(), moved.c_str()), 0);
            const std::string now = removed ? std::string() : moved + "/file.mp4";
            if (download) {
                ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD).empty(); }, 10000))
                    << "the download goes on into a folder that is not where it was";
                const auto m = Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD);
                EXPECT_EQ(OL_STATUS_OF(m[0].packed), OL_ERR_IO);
                EXPECT_EQ(attr(m[0].text, "FolderGone"), "1") << m[0].text;
                EXPECT_TRUE(events(OL_EVENT_DOWNLOAD_END).empty());
                OL_DOWNLOAD_CLOSED closed;
                EXPECT_EQ(OL_Loc_StopDownloadEx(h, 1, -1, &closed), 0);
                EXPECT_EQ(closed.localFailure, OL_DOWNLOAD_LOCAL_FOLDER_GONE);
                EXPECT_EQ(std::string(closed.keptPath), now);
            } else {
                OL_RECORD_STOP stop{};
                int state = 1;
                ASSERT_TRUE(waitUntil([&] { return (state = OL_Loc_GetReplayRecordStop(replay, &stop)) != 1; }, 10000))
                    << "the recording goes on into a folder that is not where it was";
                EXPECT_EQ(state, OL_ERR_IO);
                EXPECT_EQ(stop.cause, OL_RECORD_STOP_FOLDER_GONE) << stop.reason;
                EXPECT_EQ(stop.fileKept, removed ? 0 : 1);
                EXPECT_EQ(std::string(stop.keptPath), now);
                EXPECT_EQ(OL_Loc_ControlReplayEx(replay, OL_REPLAY_STOP, 0, 0, nullptr), 0);
            }
            EXPECT_FALSE(exists(folder)) << "the folder was made again at its old place";
            if (!removed) EXPECT_GT(videoFrames(now), 0) << "the moved file does not play";
        }
    }
    ASSERT_EQ(sim.control("download-rate NVR1 16"), ok());
}

// A download whose folder is moved away while the device sends nothing (the
// download stalls, its connection kept): it fails within moments, on the
// layer's own clock, with FolderGone and where the file is now; it did not
// end until a frame came, which a stalled download never sends.
TEST_F(DownloadTest, AFolderMovedWhileTheDownloadStallsEndsItAtOnce) {
    const std::string day = today();
    ASSERT_EQ(sim.control("download-rate NVR1 1"), ok());
    ASSERT_EQ(sim.control("download-stall NVR1 2000"), ok());
    const std::string folder = dir + "/stalled", moved = folder + ".moved";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/file.mp4";
    ASSERT_EQ(OL_Loc_StartDownload(h, 1, (day + "080000").c_str(), (day + "082000").c_str(), path.c_str(), -1), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return sim.control("download-state NVR1").find("\"stalled\":1") != std::string::npos; }, 20000))
        << sim.control("download-state NVR1");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    ASSERT_GT(st.st_size, 0);
    ASSERT_EQ(rename(folder.c_str(), moved.c_str()), 0);
    const auto movedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD).empty(); }, 6000))
        << "a stalled download into a folder that went is not ended";
    EXPECT_LT(std::chrono::steady_clock::now() - movedAt, std::chrono::milliseconds(3000));
    const auto m = Recorder::instance().messages(h, OL_ANSWER_DOWNLOAD);
    EXPECT_EQ(OL_STATUS_OF(m[0].packed), OL_ERR_IO);
    EXPECT_EQ(attr(m[0].text, "FolderGone"), "1") << m[0].text;
    EXPECT_EQ(attr(m[0].text, "KeptPath"), moved + "/file.mp4") << m[0].text;
    EXPECT_TRUE(events(OL_EVENT_DOWNLOAD_END).empty());
    EXPECT_FALSE(exists(folder)) << "the folder was made again at its old place";
    EXPECT_GT(videoFrames(moved + "/file.mp4"), 0) << "the moved file does not play";
    OL_Loc_StopDownload(h, 1, -1);
    ASSERT_EQ(sim.control("download-stall NVR1 0"), ok());
    ASSERT_EQ(sim.control("download-rate NVR1 16"), ok());
}

}  // namespace
