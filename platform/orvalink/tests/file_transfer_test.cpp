// Firmware and configuration transfers through the OL_ calls against devsim:
// the upload's progress and events, the device's verdict as an answer after
// its check time, the restart that follows, refusals, configuration upload
// and download (.xml and .tgz), and the maintenance commands with the
// control port's faults.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <sstream>

#include "devsim_process.h"

using namespace oltest;

namespace {

std::string writeFile(const std::string &dir, const std::string &name, const std::string &content) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        Recorder::instance().clear();
        pw = passwordFile("pw-ft");
        dir = pw.substr(0, pw.rfind('/'));
        ASSERT_TRUE(sim.start({"--device", "id=CAM1,model=IPC-A1,restart-ms=100,password-file=" + pw +
                                               ",main=256x144,sub=256x144,audio=none"}));
        h = OL_Loc_LoginEx("127.0.0.1", sim.port("CAM1"), "admin", "pw-ft", 0, "", -1);
        ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    }
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
    }
    std::vector<Message> answers(int code) { return Recorder::instance().messages(h, code); }
    Devsim sim;
    std::string pw, dir;
    int h = 0;
};

TEST_F(FileTransferTest, AFirmwareIsSentCheckedAfterADelayAndTheDeviceComesBack) {
    sim.control("upgrade-check-ms CAM1 300");
    const std::string fw = "KALMORA-FW IPC-A1 V9.1\n" + std::string(200 * 1024, 'f');
    EXPECT_EQ(OL_Loc_GetUpgradeProgress(h), -2);
    ASSERT_EQ(OL_Loc_UpgradeFirmware(h, writeFile(dir, "fw.bin", fw).c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_SENT); }));
    EXPECT_EQ(OL_Loc_GetUpgradeProgress(h), 100);
    EXPECT_TRUE(answers(1009).empty());  // the device is still checking
    ASSERT_TRUE(waitUntil([&] { return !answers(1009).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1009)[0].packed), 0);
    // The device restarts with the new version and the login comes back.
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_OFFLINE); }));
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_LOGGED_IN) == 2; }));
    EXPECT_NE(sim.control("upgrade CAM1").find("V9.1"), std::string::npos);
    // Its version answer carries the firmware texts the batch checks read.
    ASSERT_EQ(OL_Loc_SendCommand(h, 1012, 0, "", -1), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return !answers(1012).empty(); }));
    const std::string v = answers(1012)[0].text;
    EXPECT_NE(v.find("FileSystemVersion=\"V9.1\""), std::string::npos) << v;
    EXPECT_NE(v.find("FileSystemIdentify=\"ZEL_IPC_A1_FS\""), std::string::npos) << v;
    EXPECT_NE(v.find("DeviceIdentify=\"IPC-A1\""), std::string::npos) << v;
}

TEST_F(FileTransferTest, APackageCarryingTheMarkerInItsImageIsTaken) {
    std::string fw = "ZELFMW22" + std::string(240, '\0') + "image\nKALMORA-FW * V9.2\nrest";
    ASSERT_EQ(OL_Loc_UpgradeFirmware(h, writeFile(dir, "pkg.bin", fw).c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return !answers(1009).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1009)[0].packed), 0);
}

TEST_F(FileTransferTest, RefusalsAndStalls) {
    // Another model's firmware: sent, then refused.
    ASSERT_EQ(OL_Loc_UpgradeFirmware(h, writeFile(dir, "nvr.bin", "KALMORA-FW NVR-X V1\nx").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return !answers(1009).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1009)[0].packed), -1);
    EXPECT_TRUE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_SENT));
    // No file, an empty file, an unknown login.
    EXPECT_NE(OL_Loc_UpgradeFirmware(h, (dir + "/none.bin").c_str()), OL_OK);
    EXPECT_NE(OL_Loc_UpgradeFirmware(h, writeFile(dir, "empty.bin", "").c_str()), OL_OK);
    EXPECT_EQ(OL_Loc_UpgradeFirmware(h + 1000, writeFile(dir, "x.bin", "x").c_str()), OL_ERR_ARG);
    // A stalled check: the file is sent, no verdict ever comes.
    Recorder::instance().clear();
    sim.control("upgrade-stall CAM1 on");
    ASSERT_EQ(OL_Loc_UpgradeFirmware(h, writeFile(dir, "ok.bin", "KALMORA-FW * V2\nx").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_SENT); }));
    usleep(400 * 1000);
    EXPECT_TRUE(answers(1009).empty());
}

// A caller that goes on to the next upload of the login from the last
// one's outcome, within its callback (a batch's next step): the next upload
// runs. The device's verdict here comes while the caller still handles
// "file sent" (it waits for the answer to a command it sends after the
// upload, which the device gives after its verdict), so the layer tells the
// verdict on the upload's own thread; the next upload then waited for that
// thread, itself, and the layer threw.
TEST_F(FileTransferTest, AnUploadStartedFromTheLastOnesOutcomeRuns) {
    struct Chain {
        int handle = 0;
        std::string next;
        std::mutex m;
        std::condition_variable cv;
        bool probeAnswered = false;
        bool nextTried = false;
        int nextStarted = 0;
        bool configAnswered = false;
        int configPacked = 0;
        static int onEvent(int handle, int code, const void *, void *user) {
            auto *c = static_cast<Chain *>(user);
            if (handle != c->handle || code != OL_EVENT_FILE_SENT) return 0;
            if (OL_Loc_SendCommand(handle, 1005, 0, "<REQUEST_PARAM\r\nTime=\"20300101 12:00:00\"\r\n/>", -1) != OL_OK)
                return 0;
            std::unique_lock<std::mutex> l(c->m);
            c->cv.wait_for(l, std::chrono::seconds(10), [c] { return c->probeAnswered; });
            return 0;
        }
        static int onMessage(int handle, int packed, const char *, void *user) {
            auto *c = static_cast<Chain *>(user);
            if (handle != c->handle) return 0;
            const int code = OL_CODE_OF(packed);
            if (code == 1009 && !c->nextTried) {
                const int rc = OL_Loc_UploadConfigFile(handle, c->next.c_str());
                std::lock_guard<std::mutex> l(c->m);
                c->nextTried = true;
                c->nextStarted = rc;
            }
            std::lock_guard<std::mutex> l(c->m);
            if (code == 1005) c->probeAnswered = true;
            if (code == 1001) {
                c->configAnswered = true;
                c->configPacked = packed;
            }
            c->cv.notify_all();
            return 0;
        }
    } chain;
    chain.handle = h;
    chain.next = writeFile(dir, "next.xml",
                           "<DeviceConfig>\n<Param code=\"700\">&lt;RESPONSE_PARAM A=\"2\"/&gt;</Param>\n</DeviceConfig>\n");
    OL_SetDevEventCallBack(&Chain::onEvent, &chain);
    OL_SetDevMessageCallBack(&Chain::onMessage, &chain);
    struct Restore {
        ~Restore() { Recorder::instance().install(); }
    } restore;
    // Another model's firmware: the device's verdict (refused) comes at once.
    ASSERT_EQ(OL_Loc_UpgradeFirmware(h, writeFile(dir, "nvr.bin", "KALMORA-FW NVR-X V1\nx").c_str()), OL_OK);
    std::unique_lock<std::mutex> l(chain.m);
    ASSERT_TRUE(chain.cv.wait_for(l, std::chrono::seconds(15), [&] { return chain.nextTried; }))
        << "no verdict came (the command's answer came: " << chain.probeAnswered << ")";
    EXPECT_TRUE(chain.probeAnswered);
    ASSERT_EQ(chain.nextStarted, OL_OK);
    ASSERT_TRUE(chain.cv.wait_for(l, std::chrono::seconds(15), [&] { return chain.configAnswered; }))
        << "the next upload's verdict never came";
    EXPECT_EQ(OL_STATUS_OF(chain.configPacked), 0);
}

TEST_F(FileTransferTest, ConfigurationUploadAndDownload) {
    const std::string xml = "<DeviceConfig>\n<Param code=\"700\">&lt;RESPONSE_PARAM A=\"1\"/&gt;</Param>\n</DeviceConfig>\n";
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, writeFile(dir, "cfg.xml", xml).c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return !answers(1001).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1001)[0].packed), 0);
    Recorder::instance().clear();
    ASSERT_EQ(OL_Loc_UploadConfigFileEx(h, writeFile(dir, "bad.tgz", "not gzip").c_str(), 1), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return !answers(1001).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1001)[0].packed), -1);

    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/127.0.0.1.xml").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED); }));
    const std::string got = readFile(dir + "/127.0.0.1.xml");
    EXPECT_NE(got.find("<Param code=\"700\">"), std::string::npos) << got;
    Recorder::instance().clear();
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/127.0.0.1.tgz").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED); }));
    const std::string tgz = readFile(dir + "/127.0.0.1.tgz");
    ASSERT_GE(tgz.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(tgz[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(tgz[1]), 0x8b);
    // A folder that cannot be written: event 17, no file.
    Recorder::instance().clear();
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/no/such/folder/a.xml").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVE_FAILED); }));
}

// The name a configuration download was asked for holds something by the
// time the device's file comes (a user's file, a link to one, a second name
// of one, put there after the page picked the name): it stays as it was and
// the download fails; nothing else is left in the folder.
TEST_F(FileTransferTest, AConfigurationDownloadNeverReplacesWhatCameToItsName) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dir) / "cfg-target";
    fs::create_directories(folder);
    const fs::path users = folder / "notes.txt";
    struct Case {
        const char *what;
        int kind;  // 0 a file, 1 a link to the user's file, 2 a second name of it
    };
    for (const Case &c : {Case{"a user's file", 0}, Case{"a link", 1}, Case{"a second name", 2}}) {
        SCOPED_TRACE(c.what);
        fs::remove(users);
        writeFile(folder.string(), "notes.txt", "the user's");
        const fs::path target = folder / "127.0.0.1.xml";
        fs::remove(target);
        if (c.kind == 0) writeFile(folder.string(), "127.0.0.1.xml", "the user's own");
        if (c.kind == 1) fs::create_symlink(users, target);
        if (c.kind == 2) fs::create_hard_link(users, target);
        struct stat before {};
        ASSERT_EQ(::lstat(target.c_str(), &before), 0);
        Recorder::instance().clear();
        ASSERT_EQ(OL_Loc_DownloadConfigFile(h, target.c_str()), OL_OK);
        ASSERT_TRUE(waitUntil([&] {
            return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVE_FAILED) ||
                   Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED);
        }));
        EXPECT_TRUE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVE_FAILED));
        EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED));
        struct stat now {};
        ASSERT_EQ(::lstat(target.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, before.st_ino) << "what was at the name was replaced";
        EXPECT_EQ(readFile(users.string()), "the user's");
        if (c.kind == 0) EXPECT_EQ(readFile(target.string()), "the user's own");
        std::string left;
        for (const fs::directory_entry &e : fs::directory_iterator(folder))
            if (e.path() != users && e.path() != target) left += e.path().filename().string() + " ";
        EXPECT_EQ(left, "") << "left behind";
    }
    fs::remove_all(folder);
}

TEST_F(FileTransferTest, ConfigurationFaultsOfTheControlPort) {
    const std::string xml = "<DeviceConfig>\n</DeviceConfig>\n";
    sim.control("config-fail CAM1 -3");
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, writeFile(dir, "c.xml", xml).c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return !answers(1001).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1001)[0].packed), -1);
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/f.xml").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVE_FAILED); }));
    // Stalled: the file goes out, nothing comes back.
    Recorder::instance().clear();
    sim.control("config-fail CAM1 stall");
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, writeFile(dir, "c.xml", xml).c_str()), OL_OK);
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/s.xml").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_SENT); }));
    usleep(300 * 1000);
    EXPECT_TRUE(answers(1001).empty());
    EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED));
    EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVE_FAILED));
    // Cleared, a download that was never answered is replaced by a new one.
    sim.control("config-fail CAM1 off");
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/s.xml").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED); }));
}

// The verdict on a configuration names no upload: while the device has not
// given it, the next upload on the connection is refused at once (it would
// take that verdict for its own). The verdict, or a lost connection, frees it.
TEST_F(FileTransferTest, AVerdictStillAwaitedHoldsTheNextUpload) {
    const std::string xml = "<DeviceConfig>\n</DeviceConfig>\n";
    const std::string path = writeFile(dir, "c.xml", xml);
    sim.control("config-verdict-ms CAM1 1500");
    const long long endedBefore = sim.stat("CAM1", "uploads_ended");
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_SENT); }));
    // The device has taken the whole file (and fixed its verdict) before its
    // faults change: the file having gone out of this side says less.
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "uploads_ended") > endedBefore; }))
        << "devsim took " << sim.stat("CAM1", "uploads_ended") - endedBefore << " upload ends";
    // The second file would be refused by the device; the first's verdict,
    // which comes while it waits, is the first file's.
    sim.control("config-fail CAM1 -3");
    EXPECT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_ERR_STATE);
    ASSERT_TRUE(waitUntil([&] { return !answers(1001).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1001)[0].packed), 0);
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return answers(1001).size() == 2; }));
    EXPECT_EQ(OL_STATUS_OF(answers(1001)[1].packed), -1);
    // No verdict ever comes; the connection goes, and the wait with it.
    sim.control("config-verdict-ms CAM1 0");
    sim.control("config-fail CAM1 stall");
    // The second upload's verdict came: the device has read its end.
    const long long ended = sim.stat("CAM1", "uploads_ended");
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_FILE_SENT) == 3; }));
    EXPECT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_ERR_STATE);
    // The connection is dropped once the device has the whole third file (the
    // file having gone out of this side says less): cut while the device
    // still read it, the next upload heard "no upload begun".
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "uploads_ended") > ended; }))
        << "devsim took " << sim.stat("CAM1", "uploads_ended") - ended << " upload ends";
    sim.control("drop CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_LOGGED_IN) == 2; }));
    sim.control("config-fail CAM1 off");
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return answers(1001).size() == 3; }));
    EXPECT_EQ(OL_STATUS_OF(answers(1001)[2].packed), 0);
}

// A device that never gives its verdict on an upload held every later
// upload of the login (OL_ERR_STATE) until its connection went. Past
// upload.verdict_ms the connection is logged in again (event 2, then 4): the
// caller hears the loss, no verdict is made up, and the next upload goes
// out and hears its own.
TEST_F(FileTransferTest, AVerdictNeverGivenEndsAtItsTime) {
    struct Restore {
        ~Restore() { OL_SetSetting("upload.verdict_ms", "120000"); }
    } restore;
    ASSERT_EQ(OL_SetSetting("upload.verdict_ms", "600"), OL_OK);
    const std::string path = writeFile(dir, "v.xml", "<DeviceConfig>\n</DeviceConfig>\n");
    sim.control("config-fail CAM1 stall");
    Recorder::instance().clear();
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_SENT); }));
    EXPECT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_ERR_STATE);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }))
        << "the connection was not logged in again";
    EXPECT_TRUE(Recorder::instance().hasEvent(h, OL_EVENT_OFFLINE));
    EXPECT_TRUE(answers(1001).empty());
    sim.control("config-fail CAM1 off");
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return answers(1001).size() == 1; }));
    EXPECT_EQ(OL_STATUS_OF(answers(1001)[0].packed), 0);
}

// A configuration file the device never sends ends the download as failed
// at its deadline, with no file; it waited for ever, and the batch dialog
// stayed busy with "Config file download..." until the device went.
TEST_F(FileTransferTest, AConfigurationFileNeverSentEndsAtItsDeadline) {
    struct Restore {
        ~Restore() { OL_SetSetting("config.answer_ms", "20000"); }
    } restore;
    ASSERT_EQ(OL_SetSetting("config.answer_ms", "300"), OL_OK);
    sim.control("config-fail CAM1 stall");
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/never.xml").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVE_FAILED); }));
    EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED));
    EXPECT_FALSE(std::filesystem::exists(dir + "/never.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/never.xml.part"));
    // The next request, answered, is taken.
    sim.control("config-fail CAM1 off");
    Recorder::instance().clear();
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/next.xml").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED); }));
    EXPECT_FALSE(Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVE_FAILED));
    EXPECT_TRUE(std::filesystem::exists(dir + "/next.xml"));
}

// The control connection goes while a configuration file is awaited: the
// download fails at the loss (event 17, before event 2), as the connection's
// other requests do, instead of at its deadline 20 s later. Nothing more of
// it is told once the login is back.
TEST_F(FileTransferTest, AConfigurationDownloadCutOffByALostConnectionFailsAtTheLoss) {
    ASSERT_EQ(OL_SetSetting("config.answer_ms", "20000"), OL_OK);
    sim.control("config-fail CAM1 stall");
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/cut.xml").c_str()), OL_OK);
    Recorder::instance().clear();
    sim.control("drop CAM1");
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }, 10000));
    const std::vector<int> codes = Recorder::instance().codes(h);
    const auto failed = std::find(codes.begin(), codes.end(), OL_EVENT_FILE_RECEIVE_FAILED);
    const auto offline = std::find(codes.begin(), codes.end(), OL_EVENT_OFFLINE);
    ASSERT_NE(failed, codes.end()) << "the download did not end at the loss";
    EXPECT_LT(failed, offline);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), OL_EVENT_FILE_RECEIVE_FAILED), 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/cut.xml"));
    // The next download, answered on the new connection, is taken.
    sim.control("config-fail CAM1 off");
    ASSERT_EQ(OL_Loc_DownloadConfigFile(h, (dir + "/after.xml").c_str()), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_RECEIVED); }));
    EXPECT_EQ(Recorder::instance().countEvent(h, OL_EVENT_FILE_RECEIVE_FAILED), 1);
}

TEST_F(FileTransferTest, MaintenanceCommandsAndTheirFaults) {
    // Time sync: the device clock takes the given wall-clock time.
    ASSERT_EQ(OL_Loc_SendCommand(h, 1005, 0, "<REQUEST_PARAM\r\nTime=\"20300101 12:00:00\"\r\nTimeZone=\"4800\"\r\n/>", -1),
              OL_OK);
    ASSERT_TRUE(waitUntil([&] { return !answers(1005).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1005)[0].packed), 0);
    const std::string clock = sim.control("clock CAM1");
    const size_t at = clock.find("\"offset_ms\":");
    ASSERT_NE(at, std::string::npos) << clock;
    EXPECT_GT(std::atoll(clock.c_str() + at + 12), 100000000LL) << clock;  // days ahead
    // A refused recovery changes nothing and is answered with its status.
    sim.control("command-fail CAM1 1096 -5");
    ASSERT_EQ(OL_Loc_SendCommand(h, 1096, 0, "", -1), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return !answers(1096).empty(); }));
    EXPECT_EQ(OL_STATUS_OF(answers(1096)[0].packed), -5);
    EXPECT_EQ(sim.stat("CAM1", "restores"), 0);
    // A stalled restart is neither answered nor carried out.
    sim.control("command-fail CAM1 1007 stall");
    ASSERT_EQ(OL_Loc_SendCommand(h, 1007, 0, "", -1), OL_OK);
    usleep(300 * 1000);
    EXPECT_TRUE(answers(1007).empty());
    EXPECT_EQ(sim.stat("CAM1", "reboots"), 0);
    // Cleared, the recovery and the restart are carried out.
    sim.control("command-fail CAM1 1096 off");
    sim.control("command-fail CAM1 1007 off");
    ASSERT_EQ(OL_Loc_SendCommand(h, 1096, 0, "", -1), OL_OK);
    ASSERT_EQ(OL_Loc_SendCommand(h, 1007, 0, "", -1), OL_OK);
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "reboots") == 1; }));
    EXPECT_EQ(sim.stat("CAM1", "restores"), 1);
}

}  // namespace
