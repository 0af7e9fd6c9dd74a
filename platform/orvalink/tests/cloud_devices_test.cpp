// Devices by cloud ID: the relay directory in cloudsim points at devsim
// devices; watches (8196 before the first frame, per-stream stop), replay
// (8227, 8218, frames), searches (8217, 8249, 8229), commands, talk-back,
// recording and download, against both simulators.
#include <dirent.h>
#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cloud_fixture.h"
#include "devsim_process.h"
#include "testenv/refusing_port.h"
#include "media.h"
#include "testenv/temp_path.h"

using namespace cloudtest;

namespace {

class CloudDevicesTest : public CloudFixture {
protected:
    void SetUp() override {
        oltest::fastSettings();
        pw = oltest::passwordFile("pw-cloud");
        ASSERT_TRUE(sim.start({"--device", "id=CAM9,password-file=" + pw + ",main=352x288,sub=256x144",
                               "--device", "id=NVR9,type=nvr,channels=4,states=1111,password-file=" + pw +
                                               ",main=256x144,sub=256x144,audio=none",
                               "--loop-frames", "50"}));
        startCloud();
        const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CAM9")) +
                                ",\"connectType\":\"P2P\"},\"1002\":{\"host\":\"127.0.0.1\",\"port\":" +
                                std::to_string(sim.port("NVR9")) +
                                ",\"user\":\"admin\",\"password\":\"pw-cloud\",\"connectType\":\"RELAY\"}}";
        ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
        AuxLog::instance().install();
        signIn();
        // The device list gives the credentials the directory leaves out.
        ASSERT_EQ(loadAccountDevices(), 0);
    }
    void TearDown() override {
        OL_StopAll();
        CloudFixture::TearDown();
        sim.stop();
    }
    oltest::Devsim sim;
    std::string pw;
};

TEST_F(CloudDevicesTest, AWatchAnnouncesItsStreamBeforeTheFirstFrame) {
    ASSERT_EQ(OL_AddWatch("1001", 0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1001", 0) >= 30; }));
    const auto starts = AuxLog::instance().ofType(OL_AUX_STREAM_START, "1001");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].data.size(), sizeof(OL_STREAM_START_INFO));
    OL_STREAM_START_INFO s;
    std::memcpy(&s, starts[0].data.data(), sizeof s);
    EXPECT_EQ(s.errorCode, 0);
    EXPECT_EQ(s.video.streamIndex, 0);
    EXPECT_EQ(std::string(s.video.codec, 4), "H264");
    EXPECT_EQ(s.video.width, 352);
    EXPECT_EQ(s.video.height, 288);
    EXPECT_EQ(s.video.frameRate, 25);
    EXPECT_EQ(s.video.frameRateX4, 100);
    EXPECT_GT(s.video.codecDataLength, 0);
    EXPECT_EQ(s.mediaKind, 257);
    EXPECT_EQ(std::string(s.audio.codec), "G711A");
    EXPECT_EQ(s.audio.sampleRate, 8000);
    // 8196 came before every frame, and the frames decode without a gap.
    const auto frames = AuxLog::instance().framesOf("1001", 0);
    ASSERT_FALSE(frames.empty());
    EXPECT_LT(starts[0].seq, frames.front().seq);
    char info[128];
    ASSERT_EQ(OL_GetConnectInfo("1001", info, sizeof info), 0);
    EXPECT_STREQ(info, "{\"connect_type\":\"P2P\"}");
    EXPECT_NE(OL_GetConnectInfo("1002", info, sizeof info), 0);  // not reached yet
}

TEST_F(CloudDevicesTest, FramesOfACloudWatchAreThePicturesOfTheDevice) {
    AuxLog::instance().keepBytes = true;
    ASSERT_EQ(OL_AddWatch("1001", 1, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1001", 1) >= 40; }));
    AuxLog::instance().keepBytes = false;
    devsim::FrameNumberDecoder dec("H264");
    std::vector<int> numbers;
    for (auto &f : AuxLog::instance().framesOf("1001", 1))
        if (f.dataType == OL_DATA_VIDEO && !f.bytes.empty()) dec.decode(f.bytes.data(), f.bytes.size(), numbers);
    ASSERT_GE(numbers.size(), 30u);
    EXPECT_EQ(dec.width(), 256);
    for (size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], (numbers[i - 1] + 1) % sim.loopFrames) << i;
}

TEST_F(CloudDevicesTest, StoppingOneStreamLeavesTheOther) {
    ASSERT_EQ(OL_AddWatch("1001", 0, 0, 1), 0);
    ASSERT_EQ(OL_AddWatch("1001", 1, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] {
        return AuxLog::instance().videoCount("1001", 0) >= 10 && AuxLog::instance().videoCount("1001", 1) >= 10;
    }));
    EXPECT_EQ(AuxLog::instance().ofType(OL_AUX_STREAM_START, "1001").size(), 2u);
    ASSERT_EQ(OL_StopWatchEx("1001", 1), 0);
    const int sub = AuxLog::instance().videoCount("1001", 1);
    const int main = AuxLog::instance().videoCount("1001", 0);
    ASSERT_TRUE(waitUntil([&] { return AuxLog::instance().videoCount("1001", 0) >= main + 25; }));
    EXPECT_EQ(AuxLog::instance().videoCount("1001", 1), sub);
    ASSERT_EQ(OL_StopWatch("1001"), 0);
    const int mainStopped = AuxLog::instance().videoCount("1001", 0);
    // Once the stop returned no frame of the stream follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(AuxLog::instance().videoCount("1001", 0), mainStopped);
    EXPECT_EQ(OL_AddWatch("1001", 2, 0, 1), OL_ERR_ARG);
    EXPECT_EQ(OL_AddWatch("", 0, 0, 1), OL_ERR_ARG);
    EXPECT_EQ(OL_AddWatch("10 01", 0, 0, 1), OL_ERR_ARG);
}

TEST_F(CloudDevicesTest, AWatchThatCannotStartSaysWhy) {
    // 1003 is not in the directory; 1002's directory entry is given a wrong password.
    cloud.Post("/_control/directory", "{\"1002\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("NVR9")) +
                                          ",\"user\":\"admin\",\"password\":\"wrong\"}}");
    ASSERT_EQ(OL_AddWatch("1002-CH-1", 0, 0, 1), 0);
    ASSERT_EQ(OL_AddWatch("1003", 0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] {
        return !AuxLog::instance().ofType(OL_AUX_STREAM_START, "1002-CH-1").empty() &&
               !AuxLog::instance().ofType(OL_AUX_STREAM_START, "1003").empty();
    }));
    OL_STREAM_START_INFO s;
    std::memcpy(&s, AuxLog::instance().ofType(OL_AUX_STREAM_START, "1002-CH-1")[0].data.data(), sizeof s);
    EXPECT_EQ(s.errorCode, OL_LOGIN_BAD_CREDENTIALS);
    std::memcpy(&s, AuxLog::instance().ofType(OL_AUX_STREAM_START, "1003")[0].data.data(), sizeof s);
    EXPECT_EQ(s.errorCode, OL_ERR_UNREACHABLE);
    EXPECT_EQ(AuxLog::instance().videoCount("1002-CH-1", 0), 0);
}

// A watch the device refuses (an offline channel, one the NVR does not have)
// says why with an 8196, once however often the stream is asked again, and
// the channel back online starts with its 8196 as usual; the refusal said
// nothing, and the pane waited.
TEST_F(CloudDevicesTest, AWatchTheDeviceRefusesSaysWhyOnce) {
    sim.control("states NVR9 1101");  // channel 3 offline
    ASSERT_EQ(OL_AddWatch("1002-CH-3", 0, 0, 1), 0);
    ASSERT_EQ(OL_AddWatch("1002-CH-9", 1, 0, 1), 0);  // the NVR has 4 channels
    const auto starts = [](const char *key) { return AuxLog::instance().ofType(OL_AUX_STREAM_START, key); };
    ASSERT_TRUE(waitUntil([&] { return !starts("1002-CH-3").empty() && !starts("1002-CH-9").empty(); }));
    struct Case {
        const char *key;
        int errorCode;
        int streamIndex;
    };
    for (const Case &c : {Case{"1002-CH-3", -11, 0}, Case{"1002-CH-9", -10, 1}}) {
        OL_STREAM_START_INFO s;
        std::memcpy(&s, starts(c.key)[0].data.data(), sizeof s);
        EXPECT_EQ(s.errorCode, c.errorCode) << c.key;
        EXPECT_EQ(s.video.streamIndex, c.streamIndex) << c.key;
        EXPECT_STREQ(s.devId, c.key);
    }
    const long long opens = sim.stat("NVR9", "streams_opened");
    ASSERT_TRUE(waitUntil([&] { return sim.stat("NVR9", "streams_opened") >= opens + 4; }));
    EXPECT_EQ(starts("1002-CH-3").size(), 1u);
    EXPECT_EQ(starts("1002-CH-9").size(), 1u);
    sim.control("states NVR9 1111");
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1002-CH-3", 0) >= 5; }));
    ASSERT_EQ(starts("1002-CH-3").size(), 2u);
    OL_STREAM_START_INFO s;
    std::memcpy(&s, starts("1002-CH-3")[1].data.data(), sizeof s);
    EXPECT_EQ(s.errorCode, 0);
}

TEST_F(CloudDevicesTest, AnNvrChannelIsWatchedByItsKey) {
    ASSERT_EQ(OL_AddWatch("1002-CH-3", 1, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1002-CH-3", 1) >= 10; }));
    OL_STREAM_START_INFO s;
    std::memcpy(&s, AuxLog::instance().ofType(OL_AUX_STREAM_START, "1002-CH-3")[0].data.data(), sizeof s);
    EXPECT_EQ(s.errorCode, 0);
    EXPECT_EQ(s.video.streamIndex, 1);
    EXPECT_EQ(s.mediaKind, 1);  // no audio on this NVR
}

TEST_F(CloudDevicesTest, ReplayAnswersThenMediaThenFrames) {
    const std::string day = todayText();
    ASSERT_EQ(OL_StartReplay("1001", (day + "000000").c_str(), 0x17CD, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1001", 2) >= 10; }));
    const auto started = AuxLog::instance().ofType(OL_AUX_REPLAY_START, "1001");
    const auto media = AuxLog::instance().ofType(OL_AUX_REPLAY_SOURCE, "1001");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(media.size(), 1u);
    int result = -1;
    std::memcpy(&result, started[0].data.data() + 32, 4);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(media[0].data.size(), sizeof(OL_MEDIA_SOURCE_INFO));
    OL_MEDIA_HEADER h;
    std::memset(&h, 0, sizeof h);
    std::memcpy(&h, media[0].data.data() + 1036, 848);
    EXPECT_EQ(h.videoPresent, 1);
    EXPECT_EQ(h.video.width, 352);
    const auto frames = AuxLog::instance().framesOf("1001", 2);
    EXPECT_LT(started[0].seq, media[0].seq);
    EXPECT_LT(media[0].seq, frames.front().seq);
    // Controls go to the running replay; a seek needs a time text.
    EXPECT_EQ(OL_ControlReplay("1001", OL_REPLAY_PAUSE, 0, nullptr), 0);
    EXPECT_EQ(OL_ControlReplay("1001", OL_REPLAY_RESUME, 0, nullptr), 0);
    EXPECT_EQ(OL_ControlReplay("1001", OL_REPLAY_SEEK, 0, (day + "083000").c_str()), 0);
    EXPECT_EQ(OL_ControlReplay("1001", OL_REPLAY_SEEK, 0, nullptr), OL_ERR_ARG);
    EXPECT_EQ(OL_ControlReplay("1001", OL_REPLAY_FASTER, 4, nullptr), 0);
    EXPECT_EQ(OL_ControlReplay("1001", OL_REPLAY_STOP, 0, nullptr), 0);
    EXPECT_EQ(OL_ControlReplay("1001", OL_REPLAY_PAUSE, 0, nullptr), OL_ERR_ARG);
    // A day without recordings: the device's refusal, reported as 8227 too.
    AuxLog::instance().clear();
    const int rc = OL_StartReplay("1001", (todayText(-30) + "000000").c_str(), 0x17CD, 1);
    EXPECT_NE(rc, 0);
    ASSERT_EQ(AuxLog::instance().ofType(OL_AUX_REPLAY_START, "1001").size(), 1u);
    std::memcpy(&result, AuxLog::instance().ofType(OL_AUX_REPLAY_START, "1001")[0].data.data() + 32, 4);
    EXPECT_EQ(result, rc);
}

TEST_F(CloudDevicesTest, SearchesAnswerAsCloudRecords) {
    const std::string day = todayText();
    ASSERT_EQ(OL_SearchDayRecords("1001", day.c_str()), 0);
    ASSERT_EQ(OL_SearchDayRecordsSec("1002-CH-2", day.c_str()), 0);
    ASSERT_EQ(OL_SearchMonthRecords("1001", day.c_str()), 0);
    ASSERT_TRUE(waitUntil([] {
        return !AuxLog::instance().ofType(OL_AUX_DAY_MINUTES).empty() &&
               !AuxLog::instance().ofType(OL_AUX_DAY_SLICES).empty() &&
               !AuxLog::instance().ofType(OL_AUX_MONTH_RECORDS).empty();
    }));
    const auto minutes = AuxLog::instance().ofType(OL_AUX_DAY_MINUTES, "1001");
    ASSERT_EQ(minutes.size(), 1u);
    const std::string map(minutes[0].data.data() + 36);
    ASSERT_EQ(map.size(), 1440u);
    EXPECT_EQ(map[0], 'A');     // 00:00 ordinary recording
    EXPECT_EQ(map[120], 'C');   // 02:00 nothing
    EXPECT_EQ(map[485], 'B');   // 08:05
    const auto slices = AuxLog::instance().ofType(OL_AUX_DAY_SLICES, "1002-CH-2");
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(std::string(slices[0].data.data() + 296), "000000-013000-A,080000-083000-B,083000-240000-D");
    const auto month = AuxLog::instance().ofType(OL_AUX_MONTH_RECORDS, "1001");
    ASSERT_EQ(month.size(), 1u);
    const std::string text(month[0].data.data() + 36);
    ASSERT_EQ(text.substr(0, 7), day.substr(0, 6) + ":");
    const int dayOfMonth = std::atoi(day.substr(6).c_str());
    EXPECT_EQ(text[6 + dayOfMonth], '1');
    EXPECT_EQ(OL_SearchDayRecords("1001", "2024-1-1"), OL_ERR_ARG);
    EXPECT_EQ(OL_SearchMonthRecords("1001", "20"), OL_ERR_ARG);
}

TEST_F(CloudDevicesTest, CommandsAnswerWithTheKeyInFront) {
    // Sent before the device's control session is up: queued, then sent in order.
    ASSERT_EQ(OL_SendCommand("1001", 1020, ""), 0);
    ASSERT_EQ(OL_SendCommandByChannel("1002-CH-2", 1800, "", -1), 0);
    ASSERT_EQ(OL_SendIotCommand("1001", 1012, ""), 0);
    ASSERT_EQ(OL_SetConfig("1001", 300, "<PARAM a=\"1\"/>", -1), 0);
    ASSERT_EQ(OL_GetConfig("1001", 300, nullptr, -1), 0);
    ASSERT_TRUE(waitUntil([] {
        return !AuxLog::instance().ofType(1020).empty() && !AuxLog::instance().ofType(1800).empty() &&
               AuxLog::instance().ofType(300).size() >= 2;
    }));
    const std::string sys(AuxLog::instance().ofType(1020)[0].data.data());
    EXPECT_EQ(sys.rfind("<DevId>1001</DevId><RESPONSE_PARAM", 0), 0u) << sys;
    EXPECT_NE(sys.find("SystemConfigString"), std::string::npos);
    const std::string cap(AuxLog::instance().ofType(1800)[0].data.data());
    EXPECT_EQ(cap.rfind("<DevId>1002-CH-2</DevId>", 0), 0u) << cap;
    const auto cfg = AuxLog::instance().ofType(300);
    EXPECT_NE(std::string(cfg[1].data.data()).find("a=\"1\""), std::string::npos) << cfg[1].data.data();
    EXPECT_EQ(OL_SendPTZXml("1001", "<PTZ cmd=\"up\"/>"), 0);
    EXPECT_EQ(OL_SendPTZXmlByChannel("1002", "<PTZ/>", 2), 0);
    EXPECT_EQ(OL_SendPTZXml("1001", std::string(600, 'x').c_str()), OL_ERR_ARG);
    EXPECT_EQ(OL_MakeKeyFrame("1001", 0), 0);
    EXPECT_TRUE(waitUntil([&] { return sim.stat("CAM9", "ptz") >= 1 && sim.stat("NVR9", "ptz") >= 1; }));
    EXPECT_EQ(OL_SendCommand("1001", -1, ""), OL_ERR_ARG);
    EXPECT_EQ(OL_SendCommandByChannel("1002-CH-x", 1, "", -1), OL_ERR_ARG);
}

// The texts of the answers of type whose key is key (the "<DevId>" text in front).
std::vector<std::string> answersFor(int type, const std::string &key) {
    std::vector<std::string> out;
    for (const auto &e : AuxLog::instance().ofType(type)) {
        const std::string t(e.data.data());
        if (t.rfind("<DevId>" + key + "</DevId>", 0) == 0) out.push_back(t);
    }
    return out;
}

// Sets a layer setting for one test.
struct SettingFor {
    std::string key, restore;
    SettingFor(const char *k, const char *value, const char *r) : key(k), restore(r) { OL_SetSetting(k, value); }
    ~SettingFor() { OL_SetSetting(key.c_str(), restore.c_str()); }
};

// Channel 1's request is never answered: the answers of the later requests
// of the same code still name their own channels, and channel 1's request
// ends as timed out.
TEST_F(CloudDevicesTest, AnUnansweredRequestShiftsNoLaterAnswer) {
    SettingFor answerTime("control.answer_ms", "1500", "20000");
    ASSERT_TRUE(sim.failAnswer("NVR9", "cmd", 1800, oltest::Devsim::Answer::Silent));
    ASSERT_EQ(OL_SendCommandByChannel("1002-CH-1", 1800, "", -1), 0);
    ASSERT_TRUE(waitUntil([&] { return sim.received("NVR9", "cmd", 1800) >= 1; }))
        << "received " << sim.received("NVR9", "cmd", 1800);
    ASSERT_TRUE(sim.failAnswer("NVR9", "cmd", 1800, oltest::Devsim::Answer::Off));
    ASSERT_EQ(OL_SendCommandByChannel("1002-CH-3", 1800, "", -1), 0);
    ASSERT_EQ(OL_SendCommandByChannel("1002-CH-4", 1800, "", -1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().ofType(1800).size() >= 2; }))
        << AuxLog::instance().ofType(1800).size() << " answers";
    EXPECT_EQ(answersFor(1800, "1002-CH-3").size(), 1u);
    EXPECT_EQ(answersFor(1800, "1002-CH-4").size(), 1u);
    EXPECT_TRUE(answersFor(1800, "1002-CH-1").empty()) << "channel 1 was never answered";
    const int timedOut = OL_PACK_CODE(OL_ERR_TIMEOUT, 1800);
    ASSERT_TRUE(waitUntil([&] { return !answersFor(timedOut, "1002-CH-1").empty(); }))
        << AuxLog::instance().ofType(timedOut).size() << " time-outs";
    EXPECT_EQ(AuxLog::instance().ofType(timedOut).size(), 1u);
    EXPECT_EQ(AuxLog::instance().ofType(1800).size(), 2u);
}

// The identity an answer record names behind its text: "RequestId=N" and
// a NUL after the text's NUL, the record's length counting both; 0 when the
// record names none (or not in that form).
unsigned identityOf(const AuxLog::Entry &e) {
    const std::string all(e.data.begin(), e.data.end());
    const size_t end = all.find('\0');
    if (end == std::string::npos || end + 1 == all.size()) return 0;
    const std::string rest = all.substr(end + 1);
    const std::string mark = "RequestId=";
    if (rest.rfind(mark, 0) != 0 || rest.back() != '\0' || rest.find('\0') != rest.size() - 1) return ~0u;
    return static_cast<unsigned>(std::stoul(rest.substr(mark.size())));
}

// The one answer of type for key; fails the test when there is not one.
AuxLog::Entry onlyAnswer(int type, const std::string &key) {
    std::vector<AuxLog::Entry> out;
    for (const auto &e : AuxLog::instance().ofType(type))
        if (std::string(e.data.data()).rfind("<DevId>" + key + "</DevId>", 0) == 0) out.push_back(e);
    EXPECT_EQ(out.size(), 1u) << "answers " << type << " of " << key;
    return out.empty() ? AuxLog::Entry{type, {}, 0} : out.front();
}

// Every control call gets an identity of the layer's own, the same whether
// the request waits for the login or leaves at once; its answer names it,
// and so does the time-out of a request left unanswered. Readers of the
// text up to its NUL see what they saw before.
TEST_F(CloudDevicesTest, EachControlRequestHasAnIdentityItsAnswerNames) {
    SettingFor answerTime("control.answer_ms", "1500", "20000");
    ASSERT_TRUE(sim.failAnswer("CAM9", "get", 1012, oltest::Devsim::Answer::Silent));
    // The camera's session is not up yet: queued.
    ASSERT_EQ(OL_SetConfig("1001", 300, "<PARAM a=\"1\"/>", -1), 0);
    const unsigned queued = OL_LastControlId();
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(300).empty(); }));
    ASSERT_EQ(OL_GetConfig("1001", 300, nullptr, -1), 0);  // sent at once
    const unsigned sent = OL_LastControlId();
    ASSERT_EQ(OL_GetConfig("1001", 1012, nullptr, -1), 0);  // never answered
    const unsigned silent = OL_LastControlId();
    EXPECT_NE(queued, 0u);
    EXPECT_NE(sent, 0u);
    EXPECT_NE(silent, 0u);
    EXPECT_NE(queued, sent);
    EXPECT_NE(sent, silent);
    const int timedOut = OL_PACK_CODE(OL_ERR_TIMEOUT, 1012);
    ASSERT_TRUE(waitUntil([&] { return AuxLog::instance().ofType(300).size() >= 2 && !AuxLog::instance().ofType(timedOut).empty(); }))
        << AuxLog::instance().ofType(300).size() << " answers, " << AuxLog::instance().ofType(timedOut).size()
        << " time-outs";
    const auto answers = AuxLog::instance().ofType(300);
    EXPECT_EQ(identityOf(answers[0]), queued);
    EXPECT_EQ(identityOf(answers[1]), sent);
    EXPECT_EQ(std::string(answers[1].data.data()), "<DevId>1001</DevId><PARAM a=\"1\"/>");
    EXPECT_EQ(identityOf(onlyAnswer(timedOut, "1001")), silent);
    EXPECT_EQ(std::string(onlyAnswer(timedOut, "1001").data.data()), "<DevId>1001</DevId>");

    // A call that takes no request leaves none; the identity is the calling
    // thread's.
    EXPECT_EQ(OL_GetConfig("1001", -1, nullptr, -1), OL_ERR_ARG);
    EXPECT_EQ(OL_LastControlId(), 0u);
    ASSERT_EQ(OL_SendPTZXml("1001", "<PTZ/>"), 0);
    const unsigned ptz = OL_LastControlId();
    EXPECT_NE(ptz, 0u);
    unsigned other = 0;
    std::thread([&] {
        EXPECT_EQ(OL_SendCommand("1001", 1020, ""), 0);
        other = OL_LastControlId();
    }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, ptz);
    EXPECT_EQ(OL_LastControlId(), ptz);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(1020).empty(); }));
    EXPECT_EQ(identityOf(onlyAnswer(1020, "1001")), other);
    sim.clearAnswerFaults("CAM9");
}

// A request queued for a device's login that never comes is answered as
// failed: the login refused, the device not reached, the device unknown.
TEST_F(CloudDevicesTest, ADroppedQueuedRequestIsAnsweredAsFailed) {
    testenv::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    const int closedPort = refusing.port();
    // 1002 (the NVR) is given a wrong password, 1001 a port nothing listens
    // on; 1999 the directory does not serve.
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(closedPort) +
                            ",\"connectType\":\"P2P\"},\"1002\":{\"host\":\"127.0.0.1\",\"port\":" +
                            std::to_string(sim.port("NVR9")) +
                            ",\"user\":\"admin\",\"password\":\"wrong\",\"connectType\":\"RELAY\"}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    ASSERT_EQ(OL_SendCommand("1002", 1020, ""), 0);
    const unsigned refusedId = OL_LastControlId();
    ASSERT_EQ(OL_GetConfig("1002-CH-2", 300, nullptr, -1), 0);
    const unsigned refusedCfgId = OL_LastControlId();
    ASSERT_EQ(OL_SendCommand("1001", 1020, ""), 0);
    const unsigned awayId = OL_LastControlId();
    ASSERT_EQ(OL_SendCommand("1999", 1020, ""), 0);
    const unsigned unknownId = OL_LastControlId();
    const int refused = OL_PACK_CODE(OL_ERR_REFUSED, 1020), refusedCfg = OL_PACK_CODE(OL_ERR_REFUSED, 300),
              away = OL_PACK_CODE(OL_ERR_UNREACHABLE, 1020);
    ASSERT_TRUE(waitUntil([&] {
        return !answersFor(refused, "1002").empty() && !answersFor(refusedCfg, "1002-CH-2").empty() &&
               !answersFor(away, "1001").empty() && !answersFor(away, "1999").empty();
    })) << AuxLog::instance().ofType(refused).size() << "+" << AuxLog::instance().ofType(refusedCfg).size()
        << " refused, " << AuxLog::instance().ofType(away).size() << " unreachable";
    EXPECT_TRUE(AuxLog::instance().ofType(1020).empty());
    // Each failure names the request it ends.
    EXPECT_EQ(identityOf(onlyAnswer(refused, "1002")), refusedId);
    EXPECT_EQ(identityOf(onlyAnswer(refusedCfg, "1002-CH-2")), refusedCfgId);
    EXPECT_EQ(identityOf(onlyAnswer(away, "1001")), awayId);
    EXPECT_EQ(identityOf(onlyAnswer(away, "1999")), unknownId);
}

TEST_F(CloudDevicesTest, ARefusedCommandKeepsTheDevicesStatusInItsType) {
    ASSERT_TRUE(sim.failAnswer("CAM9", "set", 300, oltest::Devsim::Answer::Refuse));
    ASSERT_EQ(OL_SetConfig("1001", 300, "<PARAM a=\"1\"/>", -1), 0);
    ASSERT_EQ(OL_SendCommand("1001", 1020, ""), 0);
    const int refused = OL_PACK_CODE(-1, 300);
    ASSERT_TRUE(waitUntil([&] { return !AuxLog::instance().ofType(refused).empty() && !AuxLog::instance().ofType(1020).empty(); }));
    EXPECT_TRUE(AuxLog::instance().ofType(300).empty()) << "a refusal is not handed over as a plain answer";
    const std::string t(AuxLog::instance().ofType(refused)[0].data.data());
    EXPECT_EQ(t.rfind("<DevId>1001</DevId>", 0), 0u) << t;
    sim.clearAnswerFaults("CAM9");
}

TEST_F(CloudDevicesTest, PtzAnswersComeAsAuxAnswersNamingTheirDevice) {
    ASSERT_EQ(OL_SendPTZXml("1001", "<xml>\n<cmd>setpreset</cmd>\n<preset>7</preset>\n</xml>"), 0);
    ASSERT_EQ(OL_SendPTZXml("1001", "<xml>\n<cmd>GetPresetList</cmd>\n</xml>"), 0);
    ASSERT_EQ(OL_SendPTZXmlByChannel("1002", "<xml>\n<cmd>GetLocateCfg</cmd>\n</xml>", 2), 0);
    // A command without an answer brings none.
    ASSERT_EQ(OL_SendPTZXml("1001", "<xml>\n<cmd>up</cmd>\n</xml>"), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().ofType(OL_AUX_PTZ_ANSWER).size() >= 2; }));
    std::string cam, nvr;
    for (const auto &e : AuxLog::instance().ofType(OL_AUX_PTZ_ANSWER)) {
        const std::string t(e.data.data());
        if (t.rfind("<DevId>1001</DevId>", 0) == 0) cam = t;
        if (t.rfind("<DevId>1002</DevId>", 0) == 0) nvr = t;
    }
    EXPECT_EQ(cam, "<DevId>1001</DevId><GetPresetList>\n1^7^\n</GetPresetList>");
    EXPECT_EQ(nvr.rfind("<DevId>1002</DevId><GetLocateCfg status=", 0), 0u) << nvr;
    EXPECT_TRUE(waitUntil([&] { return sim.stat("CAM9", "ptz") >= 3; }));
    EXPECT_EQ(AuxLog::instance().ofType(OL_AUX_PTZ_ANSWER).size(), 2u);
}

TEST_F(CloudDevicesTest, TalkBackOpensAndCloses) {
    ASSERT_EQ(OL_StartSpeak("1001", 0), 0);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").empty(); }));
    OL_TALK_ANSWER t;
    std::memcpy(&t, AuxLog::instance().ofType(OL_AUX_TALK_START, "1001")[0].data.data(), sizeof t);
    EXPECT_EQ(t.result, 0);
    EXPECT_STREQ(t.codec, "G711A");
    EXPECT_EQ(t.sampleRate, 8000);
    EXPECT_EQ(t.bitsPerSample, 16);
    EXPECT_EQ(t.channels, 1);
    unsigned char pcm[160] = {0};
    OL_TALK_FRAME f{160, 1234, 1, 0, 1, pcm};
    EXPECT_EQ(OL_SendTalkData("1001", f), 0);
    ASSERT_EQ(OL_StopSpeak("1001", 0), 0);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TALK_STOP, "1001").empty(); }));
    std::memcpy(&t, AuxLog::instance().ofType(OL_AUX_TALK_STOP, "1001")[0].data.data(), sizeof t);
    EXPECT_EQ(t.result, 0);
    // The NVR has no audio: the open fails.
    ASSERT_EQ(OL_StartSpeak("1002-CH-1", 0), 0);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TALK_START, "1002-CH-1").empty(); }));
    std::memcpy(&t, AuxLog::instance().ofType(OL_AUX_TALK_START, "1002-CH-1")[0].data.data(), sizeof t);
    EXPECT_NE(t.result, 0);
    OL_TALK_FRAME bad{-1, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(OL_SendTalkData("1001", bad), OL_ERR_ARG);
}

// Talk data expects no answer: a talk that runs for a while leaves the
// requests awaiting their answers in place. Each frame was held for an
// answer as a request is, and past 256 of them the oldest request awaited
// was ended as timed out (a read sent while talking failed after some ten
// seconds of talk, its answer still to come).
TEST_F(CloudDevicesTest, TalkDataLeavesTheRequestsAwaitingTheirAnswers) {
    ASSERT_EQ(OL_SetConfig("1001", 300, "<PARAM a=\"1\"/>", -1), 0);  // the session comes up
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().ofType(300).size() == 1; }));
    ASSERT_NE(sim.control("delay CAM9 2000").find("true"), std::string::npos);
    ASSERT_EQ(OL_GetConfig("1001", 300, nullptr, -1), 0);
    const unsigned read = OL_LastControlId();
    unsigned char pcm[160] = {0};
    for (int i = 0; i < 300; ++i) {
        OL_TALK_FRAME f{160, static_cast<unsigned>(i * 20), i, 0, static_cast<unsigned short>(i), pcm};
        ASSERT_EQ(OL_SendTalkData("1001", f), 0) << "frame " << i;
    }
    const int timedOut = OL_PACK_CODE(OL_ERR_TIMEOUT, 300);
    ASSERT_TRUE(waitUntil([&] {
        return AuxLog::instance().ofType(300).size() >= 2 || !AuxLog::instance().ofType(timedOut).empty();
    }, 15000));
    EXPECT_TRUE(AuxLog::instance().ofType(timedOut).empty()) << "the read was ended while its answer was to come";
    ASSERT_EQ(AuxLog::instance().ofType(300).size(), 2u);
    EXPECT_EQ(identityOf(AuxLog::instance().ofType(300)[1]), read);
    ASSERT_NE(sim.control("delay CAM9 0").find("true"), std::string::npos);
}

// Talk answers name no request: a start (or stop) whose answer has not come
// holds the next of its kind back, so that a late answer to a request the
// caller gave up on never confirms a newer one. The answer frees it, and so
// does the end of the device's session (its answer goes with it).
TEST_F(CloudDevicesTest, ATalkRequestWaitsForTheAnswerOfTheLastOfItsKind) {
    ASSERT_NE(sim.control("talk-delay CAM9 3000").find("true"), std::string::npos);
    ASSERT_EQ(OL_StartSpeak("1001", 0), 0);
    EXPECT_EQ(OL_StartSpeak("1001", 0), OL_ERR_STATE);
    EXPECT_EQ(OL_LastControlId(), 0u);
    ASSERT_EQ(OL_StopSpeak("1001", 0), 0);  // the other kind has its own turn
    EXPECT_EQ(OL_StopSpeak("1001", 0), OL_ERR_STATE);
    ASSERT_TRUE(waitUntil([] {
        return !AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").empty() &&
               !AuxLog::instance().ofType(OL_AUX_TALK_STOP, "1001").empty();
    }, 15000)) << AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").size() << " start answers";
    EXPECT_EQ(sim.stat("CAM9", "talk_starts"), 1);
    ASSERT_NE(sim.control("talk-delay CAM9 0").find("true"), std::string::npos);
    ASSERT_EQ(OL_StartSpeak("1001", 0), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").size() == 2; }));
    EXPECT_EQ(sim.stat("CAM9", "talk_starts"), 2);
    ASSERT_EQ(OL_StopSpeak("1001", 0), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().ofType(OL_AUX_TALK_STOP, "1001").size() == 2; }));

    // A device that never answers: the start is held until its session ends.
    ASSERT_NE(sim.control("talk-delay CAM9 600000").find("true"), std::string::npos);
    ASSERT_EQ(OL_StartSpeak("1001", 0), 0);
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM9", "talk_starts") == 3; }));
    EXPECT_EQ(OL_StartSpeak("1001", 0), OL_ERR_STATE);
    ASSERT_NE(sim.control("drop CAM9").find("true"), std::string::npos);
    ASSERT_TRUE(waitUntil([] { return OL_StartSpeak("1001", 0) == 0; }, 15000))
        << "the start of the dropped session still holds the next";
    EXPECT_EQ(AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").size(), 2u);
    ASSERT_NE(sim.control("talk-delay CAM9 0").find("true"), std::string::npos);
}

// A talk start the device never answers ends at talk.answer_ms: its caller
// hears it failed, the session logs in again and the next start goes out.
// The first start's late answer went with the old connection: the next
// start's answer is its own (it comes later than the late one would have).
TEST_F(CloudDevicesTest, ATalkStartTheDeviceNeverAnswersEndsAtItsTime) {
    struct Restore {
        ~Restore() { OL_SetSetting("talk.answer_ms", "10000"); }
    } restore;
    ASSERT_EQ(OL_SetSetting("talk.answer_ms", "600"), OL_OK);
    ASSERT_NE(sim.control("talk-delay CAM9 2000").find("true"), std::string::npos);
    ASSERT_EQ(OL_StartSpeak("1001", 0), 0);
    EXPECT_EQ(OL_StartSpeak("1001", 0), OL_ERR_STATE);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").empty(); }))
        << "the start was never told failed";
    OL_TALK_ANSWER t;
    std::memcpy(&t, AuxLog::instance().ofType(OL_AUX_TALK_START, "1001")[0].data.data(), sizeof t);
    EXPECT_EQ(t.result, -1);
    // (Its own answer is awaited the usual time.)
    ASSERT_EQ(OL_SetSetting("talk.answer_ms", "10000"), OL_OK);
    ASSERT_NE(sim.control("talk-delay CAM9 2500").find("true"), std::string::npos);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(OL_StartSpeak("1001", 0), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").size() >= 2; }));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(2400));
    std::memcpy(&t, AuxLog::instance().ofType(OL_AUX_TALK_START, "1001")[1].data.data(), sizeof t);
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").size(), 2u);
    EXPECT_EQ(sim.stat("CAM9", "talk_starts"), 2);
    ASSERT_NE(sim.control("talk-delay CAM9 0").find("true"), std::string::npos);
}

// The state of a key's manual recording, as a live stream's is given: 1
// while it records, 0 once stopped with its file named, OL_ERR_IO with the
// cause and where the file is now when its folder was moved meanwhile.
TEST_F(CloudDevicesTest, ARecordingsStateNamesItsFileAndWhyItStopped) {
    std::string dirPath = testenv::tempPath("olcloudstateXXXXXX");
    ASSERT_TRUE(mkdtemp(&dirPath[0]));
    const std::string dir = dirPath.c_str();
    OL_RECORD_STOP stop{};
    EXPECT_EQ(OL_GetRecordStop(nullptr, &stop), OL_ERR_ARG);
    EXPECT_EQ(OL_GetRecordStop("1001", &stop), 0) << "nothing runs";
    ASSERT_EQ(OL_AddWatch("1001", 0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1001", 0) >= 1; }));
    EXPECT_EQ(OL_GetRecordStop("1001", &stop), 0) << "the watch records nothing";
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "folder moved" : "stopped");
        const std::string folder = dir + (moved ? "/m" : "/s"), file = folder + "/rec.mp4";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(OL_StartRecord("1001", file.c_str(), 10), 0);
        EXPECT_EQ(OL_GetRecordStop("1001", &stop), 1);
        struct stat st {};
        ASSERT_TRUE(waitUntil([&] { return ::stat(file.c_str(), &st) == 0 && st.st_size > 2000; }, 15000));
        if (!moved) {
            ASSERT_EQ(OL_StopRecord("1001"), 0);
            EXPECT_EQ(OL_GetRecordStop("1001", &stop), 0);
            EXPECT_EQ(std::string(stop.keptPath), file);
            continue;
        }
        ASSERT_EQ(rename(folder.c_str(), (folder + ".moved").c_str()), 0);
        int state = 1;
        ASSERT_TRUE(waitUntil([&] { return (state = OL_GetRecordStop("1001", &stop)) != 1; }, 10000))
            << "still recording into a folder that went";
        EXPECT_EQ(state, OL_ERR_IO);
        EXPECT_EQ(stop.cause, OL_RECORD_STOP_FOLDER_GONE) << stop.reason;
        EXPECT_EQ(stop.fileKept, 1);
        EXPECT_EQ(std::string(stop.keptPath), folder + ".moved/rec.mp4");
        EXPECT_EQ(OL_StopRecord("1001"), OL_ERR_STATE);
        EXPECT_EQ(OL_GetRecordStop("1001", &stop), 0) << "the stop clears the cause";
        EXPECT_EQ(std::string(stop.keptPath), folder + ".moved/rec.mp4");
    }
    OL_StopWatch("1001");
    EXPECT_EQ(OL_GetRecordStop("1001", &stop), 0);
    std::filesystem::remove_all(dir);
}

// A key's manual recording whose folder is moved away while its stream is
// silent (devsim holds it): the state says so within moments, on the layer's
// own clock, with where the file is now, though no frame comes; it used to be
// found only at the next frame.
TEST_F(CloudDevicesTest, ARecordingsFolderMovedWhileTheStreamIsSilentIsToldWithoutAFrame) {
    std::string dirPath = testenv::tempPath("olcloudsilentXXXXXX");
    ASSERT_TRUE(mkdtemp(&dirPath[0]));
    const std::string dir = dirPath.c_str();
    const std::string folder = dir + "/m", file = folder + "/rec.mp4";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(OL_AddWatch("1001", 0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1001", 0) >= 1; }));
    ASSERT_EQ(OL_StartRecord("1001", file.c_str(), 10), 0);
    struct stat st {};
    ASSERT_TRUE(waitUntil([&] { return ::stat(file.c_str(), &st) == 0 && st.st_size > 2000; }, 15000));
    ASSERT_NE(sim.control("pause-stream CAM9 0 0").find("true"), std::string::npos);
    // Silent: no frame for a while.
    int frames = AuxLog::instance().videoCount("1001", 0);
    ASSERT_TRUE(waitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const int now = AuxLog::instance().videoCount("1001", 0);
            const bool still = now == frames;
            frames = now;
            return still;
        },
        10000));
    ASSERT_EQ(rename(folder.c_str(), (folder + ".moved").c_str()), 0);
    OL_RECORD_STOP stop{};
    int state = 1;
    const auto movedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return (state = OL_GetRecordStop("1001", &stop)) != 1; }, 6000))
        << "a silent recording into a folder that went is still recording";
    EXPECT_LT(std::chrono::steady_clock::now() - movedAt, std::chrono::milliseconds(3000));
    EXPECT_EQ(AuxLog::instance().videoCount("1001", 0), frames) << "told with no frame come";
    EXPECT_EQ(state, OL_ERR_IO);
    EXPECT_EQ(stop.cause, OL_RECORD_STOP_FOLDER_GONE) << stop.reason;
    EXPECT_EQ(stop.fileKept, 1);
    EXPECT_EQ(std::string(stop.keptPath), folder + ".moved/rec.mp4");
    ASSERT_NE(sim.control("resume-stream CAM9 0 0").find("true"), std::string::npos);
    OL_StopWatch("1001");
    std::filesystem::remove_all(dir);
}

TEST_F(CloudDevicesTest, RecordingAWatchAndDownloadingARange) {
    std::string dirPath = testenv::tempPath("olcloudrecXXXXXX");
    char* dir = &dirPath[0];
    ASSERT_TRUE(mkdtemp(dir));
    EXPECT_EQ(OL_StartRecord("1001", dir, 10), OL_ERR_STATE);  // nothing running
    ASSERT_EQ(OL_AddWatch("1001", 0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1001", 0) >= 1; }));
    ASSERT_EQ(OL_StartRecord("1001", dir, 10), 0);
    EXPECT_EQ(OL_StartRecord("1001", dir, 10), OL_ERR_STATE);
    const int now = AuxLog::instance().videoCount("1001", 0);
    ASSERT_TRUE(waitUntil([&] { return AuxLog::instance().videoCount("1001", 0) >= now + 40; }));
    ASSERT_EQ(OL_StopRecord("1001"), 0);
    std::string file;
    if (DIR *d = opendir(dir)) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') file = std::string(dir) + "/" + e->d_name;
        closedir(d);
    }
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.rfind(std::string(dir) + "/1001_", 0), 0u) << file;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 1000);
    // The writer's word on the file: its name and the identity of the
    // descriptor that made it, closed and kept.
    OL_RECORD_FILE made{};
    ASSERT_EQ(OL_GetRecordFile("1001", &made), 1);
    EXPECT_EQ(std::string(made.path), file);
    EXPECT_EQ(made.state, 1);
    EXPECT_EQ(made.made, 1);
    EXPECT_EQ(made.dev, static_cast<uint64_t>(st.st_dev));
    EXPECT_EQ(made.ino, static_cast<uint64_t>(st.st_ino));
    OL_StopWatch("1001");

    const std::string day = todayText();
    const std::string out = std::string(dir) + "/download.mp4";
    ASSERT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000012").c_str(), out.c_str()), 0);
    EXPECT_EQ(OL_StartDownload("1001", (day + "000010").c_str(), (day + "000012").c_str(), out.c_str()),
              OL_ERR_STATE);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_DOWNLOAD_RESULT, "1001").empty(); }, 15000));
    int result = -1;
    std::memcpy(&result, AuxLog::instance().ofType(OL_AUX_DOWNLOAD_RESULT, "1001")[0].data.data() + 32, 4);
    EXPECT_EQ(result, 0);
    const auto progress = AuxLog::instance().ofType(OL_AUX_DOWNLOAD_PROGRESS, "1001");
    ASSERT_GE(progress.size(), 2u);
    EXPECT_NE(std::string(progress.front().data.data() + 36).find("Timestamp=\""), std::string::npos);
    EXPECT_EQ(std::string(progress.back().data.data() + 36), "<RESPONSE_PARAM DownloadPos=\"100\"/>");
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 1000);
    // A range without recordings: no file, result -10.
    AuxLog::instance().clear();
    const std::string none = std::string(dir) + "/none.mp4";
    const int rc = OL_StartDownload("1001", (day + "013500").c_str(), (day + "013600").c_str(), none.c_str());
    if (rc == 0) {
        ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_DOWNLOAD_RESULT, "1001").empty(); }, 15000));
        std::memcpy(&result, AuxLog::instance().ofType(OL_AUX_DOWNLOAD_RESULT, "1001")[0].data.data() + 32, 4);
        EXPECT_NE(result, 0);
    }
    EXPECT_NE(::stat(none.c_str(), &st), 0);
    EXPECT_EQ(OL_StartDownload("1001", (day + "000012").c_str(), (day + "000010").c_str(), none.c_str()), OL_ERR_ARG);
    EXPECT_EQ(OL_StartDownload("1001", (day + "235900").c_str(), (todayText(1) + "000100").c_str(), none.c_str()),
              OL_ERR_ARG);
    std::filesystem::remove_all(dir);
}

// The connect type is the cloud's text: quotes in it stay inside the one
// member of the JSON the layer builds.
TEST_F(CloudDevicesTest, ConnectInfoQuotesTheCloudsText) {
    const std::string evil = "P2P\\\",\\\"admin\\\":\\\"1";  // P2P","admin":"1 in the directory's JSON
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CAM9")) +
                            ",\"connectType\":\"" + evil + "\"}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    ASSERT_EQ(OL_AddWatch("1001", 0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1001", 0) >= 1; }));
    char info[256];
    ASSERT_EQ(OL_GetConnectInfo("1001", info, sizeof info), 0);
    J j(info);
    ASSERT_TRUE(cJSON_IsObject(j.root())) << info;
    EXPECT_EQ(cJSON_GetArraySize(j.root()), 1) << info;
    EXPECT_EQ(j.str("connect_type"), "P2P\",\"admin\":\"1") << info;
    EXPECT_EQ(OL_GetConnectInfo("1001", info, 10), OL_ERR_ARG);  // too small: nothing half-written is returned
}

TEST_F(CloudDevicesTest, LogoutStopsEverything) {
    ASSERT_EQ(OL_AddWatch("1001", 0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return AuxLog::instance().videoCount("1001", 0) >= 5; }));
    OL_CloudLogout();
    const int n = AuxLog::instance().videoCount("1001", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(AuxLog::instance().videoCount("1001", 0), n);
    // Without a session the directory cannot be asked.
    AuxLog::instance().clear();
    ASSERT_EQ(OL_AddWatch("1001", 0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([] { return !AuxLog::instance().ofType(OL_AUX_STREAM_START, "1001").empty(); }));
    OL_STREAM_START_INFO s;
    std::memcpy(&s, AuxLog::instance().ofType(OL_AUX_STREAM_START, "1001")[0].data.data(), sizeof s);
    EXPECT_NE(s.errorCode, 0);
}

}  // namespace
