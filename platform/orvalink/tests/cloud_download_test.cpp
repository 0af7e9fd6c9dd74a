// Downloads of devices reached by cloud ID under the download faults of
// devsim's control port: a refusal, a failure part way (reported as such, not
// as a complete file) and a stall (no result until the caller stops it).
#include <sys/stat.h>

#include <filesystem>

#include "cloud_fixture.h"
#include "devsim_process.h"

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

TEST_F(CloudDownloadTest, AStallSendsNoResultUntilStopped) {
    const std::string day = todayText();
    ASSERT_EQ(sim.control("download-stall CAM7 2000"), "{\"ok\":true}");
    const std::string out = (folder / "stall.mp4").string();
    ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000030").c_str(), out.c_str()), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return sim.control("download-state CAM7").find("\"stalled\":1") != std::string::npos; }, 15000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // keep-alives pass meanwhile
    EXPECT_EQ(result(), 1) << "no result while the device holds the download";
    EXPECT_FALSE(AuxLog::instance().ofType(OL_AUX_DOWNLOAD_PROGRESS, "1001").empty());
    EXPECT_EQ(OL_StopDownload("1001"), 0);
    EXPECT_TRUE(waitUntil(
        [&] { return sim.control("download-state CAM7").find("\"active\":0") != std::string::npos; }, 5000));
}

}  // namespace
