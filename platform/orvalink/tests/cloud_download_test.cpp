// Downloads of devices reached by cloud ID under the download faults of
// devsim's control port: a refusal, a failure part way (reported as such, not
// as a complete file) and a stall (no result until the caller stops it).
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <chrono>
#include <filesystem>
#include <memory>

#include "cloud_fixture.h"
#include "devsim_process.h"
#include "testenv/file_size_limit.h"

using namespace cloudtest;

namespace {

class CloudDownloadTest : public CloudFixture {
protected:
    void SetUp() override {
        oltest::fastSettings();
        pw = oltest::passwordFile("pw-cdl");
        ASSERT_TRUE(sim.start({"--device", "id=CAM7,password-file=" + pw + ",main=256x144,sub=256x144,audio=none",
                               "--loop-frames", "50"}));
        startCloud();
        const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CAM7")) +
                                ",\"user\":\"admin\",\"password\":\"pw-cdl\",\"connectType\":\"P2P\"}}";
        ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
        AuxLog::instance().install();
        signIn();
        ASSERT_EQ(loadAccountDevices(), 0);
        folder = std::filesystem::temp_directory_path() / ("cdl" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        OL_StopAll();
        CloudFixture::TearDown();
        sim.stop();
        std::filesystem::remove_all(folder);
    }
    int result() {
        const auto r = AuxLog::instance().ofType(OL_AUX_DOWNLOAD_RESULT, "1001");
        if (r.empty()) return 1;
        int v = 1;
        std::memcpy(&v, r[0].data.data() + 32, 4);
        return v;
    }
    oltest::Devsim sim;
    std::string pw;
    std::filesystem::path folder;
};

TEST_F(CloudDownloadTest, FaultsOfTheDeviceReachTheResult) {
    const std::string day = todayText();
    struct Case {
        const char *what;
        const char *control;
        int result;
        bool file;
    } cases[] = {
        {"complete", "download-fail CAM7 0", 0, true},
        {"no free download channel", "download-fail CAM7 -14", -8, false},
        {"failed part way", "download-fail CAM7 -1 1000", -1, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        AuxLog::instance().clear();
        ASSERT_EQ(sim.control(c.control), "{\"ok\":true}") << c.what;
        const std::string out = (folder / ("d" + std::to_string(n++) + ".mp4")).string();
        ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000015").c_str(), out.c_str()), 0)
            << c.what;
        ASSERT_TRUE(waitUntil([&] { return result() != 1; }, 15000)) << c.what;
        EXPECT_EQ(result(), c.result) << c.what;
        EXPECT_EQ(std::filesystem::exists(out), c.file) << c.what;
        OL_StopDownload("1001");
    }
}

// A cloud download whose file cannot be written on (its folder moved away or
// removed meanwhile, the disk full) fails with the cause in its result's
// answer, the moved file named where it is now; it never ends as a complete
// file (it gave 100 % and result 0 for a file the user would not find).
TEST_F(CloudDownloadTest, AFileThatCannotBeWrittenOnFailsTheDownloadAndSaysWhy) {
    const std::string day = todayText();
    ASSERT_EQ(sim.control("download-rate CAM7 1"), "{\"ok\":true}");
    enum Fault { Moved, Removed, DiskFull };
    const struct {
        const char *name;
        Fault fault;
    } cases[] = {{"folder moved", Moved}, {"folder removed", Removed}, {"disk full", DiskFull}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AuxLog::instance().clear();
        const std::filesystem::path sub = folder / ("f" + std::to_string(++n)), moved = sub.string() + ".moved";
        std::filesystem::create_directories(sub);
        const std::string out = (sub / "file.mp4").string();
        ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000200").c_str(), out.c_str()), 0);
        struct stat st {};
        ASSERT_TRUE(waitUntil([&] { return ::stat(out.c_str(), &st) == 0 && st.st_size > 2000; }, 20000));
        std::unique_ptr<testenv::FileSizeLimit> full;
        if (c.fault == DiskFull)
            full = std::make_unique<testenv::FileSizeLimit>(static_cast<rlim_t>(st.st_size + 1024));
        else if (c.fault == Removed)
            ASSERT_GT(std::filesystem::remove_all(sub), 0u);
        else
            std::filesystem::rename(sub, moved);
        const bool ended = waitUntil([&] { return result() != 1; }, 20000);
        full.reset();
        ASSERT_TRUE(ended) << "the download goes on into a file that cannot be written";
        EXPECT_EQ(result(), OL_ERR_IO);
        const auto r = AuxLog::instance().ofType(OL_AUX_DOWNLOAD_RESULT, "1001");
        const std::string text = r[0].data.size() > 36 ? std::string(r[0].data.data() + 36) : std::string();
        for (const auto &p : AuxLog::instance().ofType(OL_AUX_DOWNLOAD_PROGRESS, "1001"))
            EXPECT_EQ(std::string(p.data.data() + 36).find("DownloadPos=\"100\""), std::string::npos)
                << "told complete";
        EXPECT_NE(text.find(std::string("FolderGone=\"") + (c.fault == DiskFull ? "0" : "1") + "\""),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("DiskFull=\"") + (c.fault == DiskFull ? "1" : "0") + "\""), std::string::npos)
            << text;
        if (c.fault == Moved) {
            const std::string now = (moved / "file.mp4").string();
            EXPECT_NE(text.find("KeptPath=\"" + now + "\""), std::string::npos) << text;
            EXPECT_TRUE(std::filesystem::exists(now));
        } else if (c.fault == Removed) {
            EXPECT_NE(text.find("KeptPath=\"\""), std::string::npos) << text;
        }
        EXPECT_EQ(std::filesystem::exists(sub), c.fault == DiskFull) << "the folder was made again at its old place";
        OL_StopDownload("1001");
    }
    ASSERT_EQ(sim.control("download-rate CAM7 16"), "{\"ok\":true}");
}

// A cloud download whose folder is moved away while the device sends nothing
// (it stalls, its link kept): it fails within moments on the layer's own
// clock, with FolderGone and where the file is now; it waited for a frame.
TEST_F(CloudDownloadTest, AFolderMovedWhileTheDownloadStallsFailsItAtOnce) {
    const std::string day = todayText();
    ASSERT_EQ(sim.control("download-rate CAM7 1"), "{\"ok\":true}");
    ASSERT_EQ(sim.control("download-stall CAM7 2000"), "{\"ok\":true}");
    const std::filesystem::path sub = folder / "stalled", moved = sub.string() + ".moved";
    std::filesystem::create_directories(sub);
    const std::string out = (sub / "file.mp4").string();
    ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000200").c_str(), out.c_str()), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return sim.control("download-state CAM7").find("\"stalled\":1") != std::string::npos; }, 15000));
    std::filesystem::rename(sub, moved);
    const auto movedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return result() != 1; }, 6000)) << "a stalled download into a folder that went goes on";
    EXPECT_LT(std::chrono::steady_clock::now() - movedAt, std::chrono::milliseconds(3000));
    EXPECT_EQ(result(), OL_ERR_IO);
    const auto r = AuxLog::instance().ofType(OL_AUX_DOWNLOAD_RESULT, "1001");
    ASSERT_FALSE(r.empty());
    const std::string text = r[0].data.size() > 36 ? std::string(r[0].data.data() + 36) : std::string();
    EXPECT_NE(text.find("FolderGone=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("KeptPath=\"" + (moved / "file.mp4").string() + "\""), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(sub)) << "the folder was made again at its old place";
    OL_StopDownload("1001");
    ASSERT_EQ(sim.control("download-stall CAM7 0"), "{\"ok\":true}");
    ASSERT_EQ(sim.control("download-rate CAM7 16"), "{\"ok\":true}");
}

// A file at the path given before the download starts is not the
// download's: the device's "no video" and its refusal leave it as it was
// (both removed it), and so does a range with video (the writer, refusing to
// write over it, fails the download).
TEST_F(CloudDownloadTest, AFileAtThePathBeforeTheStartIsLeftAsItWas) {
    const std::string day = todayText();
    struct Case {
        const char *what;
        const char *control;
        int result;
    } cases[] = {
        {"no video in the range", "download-fail CAM7 -15", -10},
        {"no free download channel", "download-fail CAM7 -14", -8},
        {"a range with video", "download-fail CAM7 0", OL_ERR_IO},
    };
    int n = 0;
    for (const Case &c : cases) {
        AuxLog::instance().clear();
        ASSERT_EQ(sim.control(c.control), "{\"ok\":true}") << c.what;
        const std::string out = (folder / ("taken" + std::to_string(n++) + ".mp4")).string();
        const std::string mine = std::string("the user's own file: ") + c.what;
        std::ofstream(out, std::ios::binary) << mine;
        ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000015").c_str(), out.c_str()), 0)
            << c.what;
        ASSERT_TRUE(waitUntil([&] { return result() != 1; }, 15000)) << c.what;
        EXPECT_EQ(result(), c.result) << c.what;
        OL_StopDownload("1001");
        std::ifstream in(out, std::ios::binary);
        ASSERT_TRUE(in.good()) << c.what << ": the user's file was removed";
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), mine) << c.what;
    }
    ASSERT_EQ(sim.control("download-fail CAM7 0"), "{\"ok\":true}");
}

// The device answers the download, then its link is lost before the first
// picture: the download fails with nothing written, and a file at the path
// (nothing of the download's: the writer makes its file at the first
// picture) is left as it was.
TEST_F(CloudDownloadTest, AnEndBeforeAnyPictureLeavesAFileAtThePath) {
    const std::string day = todayText();
    const std::string out = (folder / "taken-early.mp4").string();
    const std::string mine = "the user's own file";
    std::ofstream(out, std::ios::binary) << mine;
    ASSERT_EQ(sim.control("download-first-after CAM7 60000"), "{\"ok\":true}");
    ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000015").c_str(), out.c_str()), 0);
    ASSERT_EQ(sim.control("drop CAM7"), "{\"ok\":true}");
    ASSERT_TRUE(waitUntil([&] { return result() != 1; }, 15000)) << "no result after the link was lost";
    EXPECT_NE(result(), 0);
    OL_StopDownload("1001");
    ASSERT_EQ(sim.control("download-first-after CAM7 0"), "{\"ok\":true}");
    std::ifstream in(out, std::ios::binary);
    ASSERT_TRUE(in.good()) << "the file at the path was removed by a download that wrote nothing";
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), mine);
}

// The file removed while it is written: the device sends the range whole,
// but the download fails (FileGone="1"), without 100 %; it ended as complete
// with no file left.
TEST_F(CloudDownloadTest, AFileRemovedWhileItIsWrittenIsNoCompleteDownload) {
    const std::string day = todayText();
    ASSERT_EQ(sim.control("download-rate CAM7 4"), "{\"ok\":true}");
    const std::string out = (folder / "removed.mp4").string();
    ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000022").c_str(), out.c_str()), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return std::filesystem::exists(out) && !AuxLog::instance().ofType(OL_AUX_DOWNLOAD_PROGRESS, "1001").empty(); },
        15000));
    ASSERT_EQ(::unlink(out.c_str()), 0);
    ASSERT_TRUE(waitUntil([&] { return result() != 1; }, 20000));
    EXPECT_EQ(result(), OL_ERR_IO);
    const auto r = AuxLog::instance().ofType(OL_AUX_DOWNLOAD_RESULT, "1001");
    const std::string answer = r[0].data.size() > 36 ? std::string(r[0].data.data() + 36) : std::string();
    EXPECT_NE(answer.find("FileGone=\"1\""), std::string::npos) << answer;
    for (const auto &p : AuxLog::instance().ofType(OL_AUX_DOWNLOAD_PROGRESS, "1001")) {
        const std::string text = p.data.size() > 36 ? std::string(p.data.data() + 36) : std::string();
        EXPECT_EQ(text.find("DownloadPos=\"100\""), std::string::npos) << text;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    OL_StopDownload("1001");
    ASSERT_EQ(sim.control("download-rate CAM7 16"), "{\"ok\":true}");
}

TEST_F(CloudDownloadTest, AStallSendsNoResultUntilStopped) {
    const std::string day = todayText();
    ASSERT_EQ(sim.control("download-stall CAM7 2000"), "{\"ok\":true}");
    const std::string out = (folder / "stall.mp4").string();
    ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000030").c_str(), out.c_str()), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return sim.control("download-state CAM7").find("\"stalled\":1") != std::string::npos; }, 15000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // keep-alives pass meanwhile
    EXPECT_EQ(result(), 1) << "no result while the device holds the download";
    // The last report names the last picture sent (2 s at 25 fps from
    // 00:00:10), though the reports are spaced while the pictures come: the
    // client finishes a stalled download, or resumes it, from there.
    const auto p = AuxLog::instance().ofType(OL_AUX_DOWNLOAD_PROGRESS, "1001");
    ASSERT_FALSE(p.empty());
    const std::string last = p.back().data.size() > 36 ? std::string(p.back().data.data() + 36) : std::string();
    EXPECT_NE(last.find("Timestamp=\"11960\""), std::string::npos) << last;
    EXPECT_EQ(OL_StopDownload("1001"), 0);
    EXPECT_TRUE(waitUntil(
        [&] { return sim.control("download-state CAM7").find("\"active\":0") != std::string::npos; }, 5000));
}

}  // namespace
