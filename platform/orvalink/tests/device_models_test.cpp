// The simulated device's stateful models through the layer: PTZ position,
// presets and list answers (device event 21), the device clock and its time
// synchronisation, a restart that keeps the device away for a while, and a
// factory reset that forgets what was set.
#include <gtest/gtest.h>

#include <cmath>

#include "devsim_process.h"
#include "stream_collector.h"

using namespace oltest;

namespace {

class DeviceModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        Recorder::instance().clear();
        pw = passwordFile("pw-model");
        ASSERT_TRUE(
            sim.start({"--device", "id=PTZ1,password-file=" + pw +
                                       ",main=256x144,sub=256x144,audio=none,clock-offset=-3600000,restart-ms=800"}));
        h = OL_Loc_LoginEx("127.0.0.1", sim.port("PTZ1"), "admin", "pw-model", 0, "", -1);
        ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    }
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
    }
    orvalink::wire::Json state(const std::string &cmd) {
        const std::string s = sim.control(cmd);
        return orvalink::wire::Json::parse(s.data(), s.size());
    }
    void ptz(const std::string &xml) {
        ASSERT_EQ(OL_Loc_SendPTZXml(h, ("<channelid>0</channelid>\n" + xml).c_str()), 0);
    }
    std::vector<std::string> ptzAnswers() {
        std::vector<std::string> out;
        for (auto &e : Recorder::instance().events(h))
            if (e.code == OL_EVENT_PTZ_ANSWER) out.push_back(e.text);
        return out;
    }
    Devsim sim;
    std::string pw;
    int h = 0;
};

TEST_F(DeviceModelsTest, PtzMovesKeepsPresetsAndAnswersItsLists) {
    ptz("<xml><cmd>right</cmd><speed>10</speed></xml>");
    ptz("<xml><cmd>up</cmd></xml>");
    ASSERT_TRUE(waitUntil([&] { return state("ptz PTZ1").getInt("commands") == 2; }));
    EXPECT_EQ(state("ptz PTZ1").getInt("pan"), 10);
    EXPECT_EQ(state("ptz PTZ1").getInt("tilt"), 5);
    EXPECT_EQ(state("ptz PTZ1").getString("motion"), "up");
    ptz("<xml><cmd>stop</cmd></xml>");
    ptz("<xml><cmd>setpreset</cmd>\n\t\t\t<preset>3</preset>\n\t\t\t<flag>1</flag></xml>");
    ptz("<xml><cmd>left</cmd><speed>30</speed></xml>");
    ptz("<xml><cmd>callpreset</cmd><preset>3</preset></xml>");
    ptz("<xml>\n<cmd>GetPresetList</cmd>\n</xml>");
    ASSERT_TRUE(waitUntil([&] { return ptzAnswers().size() == 1; }));
    auto s = state("ptz PTZ1");
    EXPECT_EQ(s.getInt("pan"), 10);  // back at the preset
    EXPECT_EQ(s.getString("motion"), "");
    EXPECT_EQ(s.getString("presets"), "3");
    // The list between the first and the last line feed: count, then entries.
    const std::string list = ptzAnswers()[0];
    EXPECT_EQ(list.substr(list.find('\n') + 1, list.rfind('\n') - list.find('\n') - 1), "1^3^");
    ptz("<xml><cmd>clearpreset</cmd><preset>3</preset></xml>");
    ptz("<xml>\n<cmd>GetLocateCfg</cmd>\n</xml>");
    ptz("<xml>\n<cmd>GetOrbitList</cmd>\n</xml>");
    ASSERT_TRUE(waitUntil([&] { return ptzAnswers().size() == 3; }));
    EXPECT_EQ(ptzAnswers()[1].rfind("<GetLocateCfg status=\"0\"", 0), 0u) << ptzAnswers()[1];
    EXPECT_NE(ptzAnswers()[2].find("normal_line_max=\"8\""), std::string::npos);
    EXPECT_EQ(state("ptz PTZ1").getString("presets"), "");
    // Not XML, or no command: taken and counted, nothing changes.
    ptz("garbage <<");
    EXPECT_EQ(OL_Loc_IsLoggedIn(h), 1);
}

// ptz-fail: a faulted change is not carried out and is refused, garbled or
// left unanswered; a faulted list request gets the same instead of its list.
TEST_F(DeviceModelsTest, PtzFaultsRefuseGarbleOrIgnoreOneCommand) {
    struct Case {
        const char *fault, *kind, *sent;
        const char *answerStart;  // null: no answer
        bool garbled;
        const char *presets;      // the camera's presets afterwards
    } cases[] = {
        {"setpreset", "refuse", "<xml><cmd>setpreset</cmd><preset>4</preset></xml>", "<setpreset Result=\"-1\"/>", false,
         ""},
        {"setpreset", "garble", "<xml><cmd>setpreset</cmd><preset>4</preset></xml>", "<setpreset Result=\"0\" ", true,
         ""},
        {"setpreset", "silent", "<xml><cmd>setpreset</cmd><preset>4</preset></xml>", nullptr, false, ""},
        {"GetPresetList", "refuse", "<xml>\n<cmd>GetPresetList</cmd>\n</xml>", "<GetPresetList Result=\"-1\"/>", false,
         ""},
        {"GetPresetList", "garble", "<xml>\n<cmd>GetPresetList</cmd>\n</xml>", "<GetPresetList>", true, ""},
        {"GetOrbitList", "silent", "<xml>\n<cmd>GetOrbitList</cmd>\n</xml>", nullptr, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.kind);
        ASSERT_NE(sim.control("ptz-fail PTZ1 clear").find("\"ok\":true"), std::string::npos);
        ASSERT_NE(sim.control(std::string("ptz-fail PTZ1 ") + c.fault + " " + c.kind).find("\"ok\":true"),
                  std::string::npos);
        Recorder::instance().clear();
        const long long before = state("ptz PTZ1").getInt("commands");
        ptz(c.sent);
        // A marker the device answers after it, unfaulted: whatever came before it came for c.sent.
        ptz("<xml>\n<cmd>GetLocateCfg</cmd>\n</xml>");
        ASSERT_TRUE(waitUntil([&] {
            for (const std::string &a : ptzAnswers())
                if (a.rfind("<GetLocateCfg", 0) == 0) return true;
            return false;
        }));
        EXPECT_EQ(state("ptz PTZ1").getInt("commands"), before + 2);
        const std::vector<std::string> got = ptzAnswers();
        ASSERT_EQ(got.size(), c.answerStart ? 2u : 1u);
        if (c.answerStart) {
            EXPECT_EQ(got[0].rfind(c.answerStart, 0), 0u) << got[0];
            EXPECT_EQ(got[0].find("\xff\xfe") != std::string::npos, c.garbled) << got[0];
        }
        EXPECT_EQ(state("ptz PTZ1").getString("presets"), c.presets);
    }
    // Cleared: the command is carried out again.
    ASSERT_NE(sim.control("ptz-fail PTZ1 clear").find("\"ok\":true"), std::string::npos);
    ptz("<xml><cmd>setpreset</cmd><preset>4</preset></xml>");
    ASSERT_TRUE(waitUntil([&] { return state("ptz PTZ1").getString("presets") == "4"; }));
    EXPECT_NE(sim.control("ptz-fail PTZ1 setpreset sometimes").find("usage"), std::string::npos);
}

TEST_F(DeviceModelsTest, TimeSyncSetsTheDeviceClockThatLiveStampsShow) {
    StreamCollector before;
    OL_REALPLAY_PARAM p{554, 1, 1, &before, -1};
    const int s1 = OL_Loc_RealPlay(h, &StreamCollector::callback, &p);
    ASSERT_TRUE(waitUntil([&] { return !before.stamps().empty(); }));
    const double now = static_cast<double>(std::time(nullptr)) * 1000.0;
    EXPECT_NEAR(before.stamps()[0], now - 3600000.0, 5000.0);  // an hour off
    OL_Loc_StopRealPlay(s1);
    ASSERT_EQ(OL_Loc_SetTimeSync(h, 1, 5, 3600), 0);
    ASSERT_TRUE(waitUntil([&] { return state("clock PTZ1").getBool("sync_enabled"); }));
    EXPECT_EQ(state("clock PTZ1").getInt("offset_ms"), 0);
    EXPECT_EQ(state("clock PTZ1").getInt("interval"), 3600);
    StreamCollector after;
    p.user = &after;
    ASSERT_GT(OL_Loc_RealPlay(h, &StreamCollector::callback, &p), 0);
    ASSERT_TRUE(waitUntil([&] { return !after.stamps().empty(); }));
    EXPECT_NEAR(after.stamps()[0], static_cast<double>(std::time(nullptr)) * 1000.0, 5000.0);
}

TEST_F(DeviceModelsTest, ARestartKeepsTheDeviceAwayThenTheLoginComesBack) {
    ASSERT_EQ(OL_Loc_Reboot(h), 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_OFFLINE); }));
    const auto down = Clock::now();
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_LOGGED_IN) == 2; }));
    EXPECT_GE(Clock::now() - down, std::chrono::milliseconds(600));  // restart-ms 800, less the detection
    EXPECT_EQ(sim.stat("PTZ1", "reboots"), 1);
}

TEST_F(DeviceModelsTest, AFactoryResetForgetsPresetsParametersAndTheClockSync) {
    ptz("<xml><cmd>setpreset</cmd><preset>1</preset></xml>");
    ASSERT_EQ(OL_Loc_SetConfig(h, 300, 0, "<RESPONSE_PARAM Name=\"Door\"/>", -1, 0), 0);
    ASSERT_EQ(OL_Loc_SetTimeSync(h, 1, 5, 60), 0);
    ASSERT_TRUE(
        waitUntil([&] { return state("clock PTZ1").getInt("offset_ms") == 0 && sim.stat("PTZ1", "commands") >= 1; }));
    ASSERT_EQ(OL_Loc_RestoreFactory(h), 0);
    ASSERT_TRUE(waitUntil([&] { return sim.stat("PTZ1", "restores") == 1; }));
    EXPECT_EQ(state("ptz PTZ1").getString("presets"), "");
    EXPECT_EQ(state("clock PTZ1").getInt("offset_ms"), -3600000);
    int answer = 0;
    ASSERT_EQ(OL_Loc_GetConfig(h, 300, 0, "", 0, &answer, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, 300).empty(); }));
    EXPECT_EQ(Recorder::instance().messages(h, 300).back().text.find("Door"), std::string::npos);
}

}  // namespace
