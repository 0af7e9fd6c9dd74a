// Commands, record searches, replay, talk-back, LAN search and recording
// against devsim.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>

#include "devsim_process.h"
#include "media.h"
#include "stream_collector.h"

using namespace oltest;

namespace {

// Cuts the value out of the first `name="..."` found, by plain text search rather than XML
// parsing, so entities stay as they are and a name also matches at the tail of a longer one. For
// `Page="3"` and the name Page, the key `Page="` is skipped and the text up to the next quote, 3,
// is returned. A missing attribute gives an empty string, the same as an empty value.
std::string attr(const std::string &xml, const std::string &name) {
    const std::string key = name + "=\"";
    auto p = xml.find(key);
    if (p == std::string::npos) return "";
    p += key.size();
    // Without a closing quote, find gives npos and substr clamps the huge count, so the rest of
    // the text is returned.
    return xml.substr(p, xml.find('"', p) - p);
}

// The local calendar day as eight digits, the form in which the searches below take their day. The
// replay tests append a six-digit time to it, so "083000" after it means half past eight that day.
std::string today() {
    time_t t = time(nullptr);
    tm lt;
    localtime_r(&t, &lt);
    char buf[16];
    strftime(buf, sizeof buf, "%Y%m%d", &lt);
    return buf;
}

// Each test gets its own devsim with three devices and talks to it through the layer. A request's
// return value tells whether it was accepted, while the device's answer arrives later as a message
// that the shared Recorder keeps by login handle and code. Tests therefore pair a call with
// waitMessage, and compare devsim's own counters to see what really reached the device.
class ServicesTest : public ::testing::Test {
protected:
    // The Recorder is installed before any login, so no event is missed. NVR1's schedule cuts the
    // day into A until 01:30, C until 08:00, B until 08:30 and D until midnight; the searches
    // below treat C as time without a recording. CAM1 refuses its channel 0, which the permission
    // test needs, and SLOW is there to be delayed without touching the others.
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        pw = passwordFile("pw-svc");
        ASSERT_TRUE(sim.start(
            {"--device", "id=CAM1,password-file=" + pw + ",main=256x144,sub=256x144,no-permission=0",
             "--device", "id=NVR1,type=nvr,channels=4,password-file=" + pw +
                             ",main=256x144,sub=256x144,audio=none,schedule=000000-013000-A/013000-080000-C/"
                             "080000-083000-B/083000-240000-D",
             "--device", "id=SLOW,password-file=" + pw + ",main=256x144,sub=256x144",
             "--loop-frames", "50"}));
    }
    // The replay callback goes first: a test's collector is a local of its body and is already
    // destroyed when this runs, so a packet delivered to it now would write into dead memory. The
    // layer is then shut down while devsim still runs.
    void TearDown() override {
        OL_SetReplayDataCallBack(nullptr, nullptr);
        OL_Cleanup();
        // The search settings of a case do not reach the next one (its
        // devsim's port may belong to another run by then).
        OL_SetSetting("search.targets", "");
        OL_SetSetting("search.interval_ms", "1000");
        OL_SetSetting("search.duration_ms", "10000");
        sim.stop();
    }
    // Logs in with the right password and waits for the logged-in event of this handle. A login
    // that fails is recorded as a test failure, but the handle is still returned and the test goes
    // on.
    int login(const std::string &dev) {
        const int h = OL_Loc_LoginEx("127.0.0.1", sim.port(dev), "admin", "pw-svc", 0, "", -1);
        EXPECT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
        return h;
    }
    // Returns the answer number `index`, counted from 0, among those with this code on this login.
    // The count runs over the whole test unless the Recorder is cleared, so a test that sends the
    // same code again must raise the index, or it reads the old answer.
    Message waitMessage(int h, int code, size_t index = 0) {
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(waitUntil([&] { return Recorder::instance().messages(h, code).size() > index; }))
            << "no answer " << code;
        auto m = Recorder::instance().messages(h, code);
        // After a timeout an empty message is returned instead of indexing past the end, so the
        // caller's own checks still run.
        return m.size() > index ? m[index] : Message{0, 0, ""};
    }
    Devsim sim;
    std::string pw;
};

TEST_F(ServicesTest, CommandsAnswerWithPackedCodes) {
    // One login serves all the cases. Each uses a different code, so index 0 of waitMessage is the
    // right answer for each of them.
    const int h = login("CAM1");
    struct Case {
        int code;
        int status;
        const char *attribute;
        const char *contains;
    } cases[] = {
        {1020, 0, "SystemConfigString", "replay_support_sec"},
        {1800, 0, "CapabilityV2List", "iot_ptz_control"},
        {3500, 0, "DiskNum", "1"},
        {1019, 0, "SerialNo", "CAM1"},
        {4242, -1, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(OL_Loc_SendCommand(h, c.code, 0, "", -1), 0);
        Message m = waitMessage(h, c.code);
        EXPECT_EQ(OL_STATUS_OF(m.packed), c.status) << c.code;
        // Status and code share one integer. Comparing the whole value also proves the code half,
        // which the status check alone would not.
        EXPECT_EQ(m.packed, OL_PACK_CODE(c.status, c.code));
        EXPECT_EQ(m.text.rfind("<RESPONSE_PARAM", 0), 0u) << m.text;
        if (c.attribute) {
            EXPECT_NE(attr(m.text, c.attribute).find(c.contains), std::string::npos) << m.text;
        }
    }
    // Reads the 1020 answer already received and sends nothing, so the device's command count
    // below stays at the five cases.
    EXPECT_NE(attr(waitMessage(h, 1020).text, "SystemConfigString").find("AlarmRecType_Set"), std::string::npos);
    EXPECT_EQ(sim.stat("CAM1", "commands"), 5);
}

// Sets and gets of one number answer under the same code, so the indexes for 300 run in the order
// of the calls: 0 the first get, 1 the set, 2 the second get, 3 the get after the restore.
TEST_F(ServicesTest, ParameterStoreGetSetIotAndHardware) {
    const int h = login("CAM1");
    // Starts at 77 so that the zero checked below must have been written by the call.
    int answerInt = 77;
    // The call succeeds although nothing is stored: it reports that the request went out, and the
    // device's refusal comes in the message.
    EXPECT_EQ(OL_Loc_GetConfig(h, 300, 0, nullptr, 0, &answerInt, -1), 0);
    EXPECT_EQ(answerInt, 0);
    EXPECT_EQ(OL_STATUS_OF(waitMessage(h, 300).packed), -1);  // nothing stored yet
    const char *xml = "<REQUEST_PARAM Port=\"8091\"/>";
    EXPECT_EQ(OL_Loc_SetConfig(h, 300, 0, xml, static_cast<int>(strlen(xml)), -1), 0);
    EXPECT_EQ(OL_STATUS_OF(waitMessage(h, 300, 1).packed), 0);
    EXPECT_EQ(OL_Loc_GetConfig(h, 300, 0, nullptr, 0, nullptr, -1), 0);
    Message got = waitMessage(h, 300, 2);
    EXPECT_EQ(OL_STATUS_OF(got.packed), 0);
    // The stored text comes back byte for byte, without a wrapper around it.
    EXPECT_EQ(got.text, xml);
    // The stated length bounds the text sent.
    EXPECT_EQ(OL_Loc_SetConfig(h, 301, 0, "abcdef", 3, -1), 0);
    waitMessage(h, 301);
    EXPECT_EQ(OL_Loc_GetConfig(h, 301, 0, nullptr, 0, nullptr, -1), 0);
    EXPECT_EQ(waitMessage(h, 301, 1).text, "abc");
    // Both of these calls are accepted and sent, and this camera answers each with status -1. A
    // zero return must not be read as the device having obeyed.
    EXPECT_EQ(OL_Loc_SendIotCommand(h, 1520, 0, nullptr, -1), 0);
    EXPECT_EQ(OL_STATUS_OF(waitMessage(h, 1520).packed), -1);
    EXPECT_EQ(OL_Loc_SendHardwareCommand(h, 1201, 0, nullptr), 0);
    EXPECT_EQ(OL_STATUS_OF(waitMessage(h, 1201).packed), -1);
    // Factory restore empties what was set.
    EXPECT_EQ(OL_Loc_RestoreFactory(h), 0);
    // Waits until devsim counts the restore, so that the next get meets a store that is already
    // emptied.
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "restores") == 1; }));
    EXPECT_EQ(OL_Loc_GetConfig(h, 300, 0, nullptr, 0, nullptr, -1), 0);
    EXPECT_EQ(OL_STATUS_OF(waitMessage(h, 300, 3).packed), -1);
}

TEST_F(ServicesTest, PtzTimeSyncKeyFramesAndReboot) {
    const int h = login("CAM1");
    EXPECT_EQ(OL_Loc_SendPTZXml(h, "<channelid>0</channelid>\n<xml><cmd>up</cmd></xml>"), 0);
    // A text of 512 characters is over the limit and is refused before anything is sent, as is a
    // null one. The ptz count of 1 below belongs to the first call.
    EXPECT_EQ(OL_Loc_SendPTZXml(h, std::string(512, 'x').c_str()), OL_ERR_ARG);
    EXPECT_EQ(OL_Loc_SendPTZXml(h, nullptr), OL_ERR_ARG);
    EXPECT_EQ(OL_Loc_SetTimeSync(h, 1, 5, 3600), 0);
    EXPECT_EQ(OL_Loc_RecordKeyFrame(h, 0, 1), 0);
    EXPECT_EQ(OL_Loc_MakeKeyFrame(h, 1, 0, 0), 0);
    // These requests are checked through devsim's counters rather than through messages. The two
    // key frame calls, one for the recording and one for the stream, add to the same counter,
    // hence 2.
    ASSERT_TRUE(waitUntil([&] {
        return sim.stat("CAM1", "ptz") == 1 && sim.stat("CAM1", "time_sync") == 1 && sim.stat("CAM1", "keyframes") == 2;
    }));
    EXPECT_EQ(OL_Loc_Reboot(h), 0);
    // The first of the two logins is the one from login(). The second shows that the layer came
    // back by itself after the reboot, on the same handle, and the offline event must lie between
    // them.
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_LOGGED_IN) == 2; }));
    EXPECT_TRUE(Recorder::instance().hasEvent(h, OL_EVENT_OFFLINE));
    EXPECT_EQ(sim.stat("CAM1", "reboots"), 1);
}

TEST_F(ServicesTest, DelayedAnswersDoNotHoldOtherDevices) {
    const int slow = login("SLOW"), fast = login("CAM1");
    // Set after both logins, so that it holds back the command's answer and not the login.
    sim.control("delay SLOW 1500");
    // Taken before the sends, so the measured time covers the whole delay of 1500 ms. The check
    // below asks for 1400 to leave room for timer differences.
    const auto t0 = Clock::now();
    ASSERT_EQ(OL_Loc_SendCommand(slow, 1020, 0, "", -1), 0);
    ASSERT_EQ(OL_Loc_SendCommand(fast, 1020, 0, "", -1), 0);
    waitMessage(fast, 1020);
    // The fast device has answered by now, so an empty list here means that the slow one, although
    // asked first, did not block it.
    EXPECT_TRUE(Recorder::instance().messages(slow, 1020).empty());
    waitMessage(slow, 1020);
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(1400));
}

// A refused login still has a handle, and commands on it fail at once with a return value instead
// of waiting for an answer.
TEST_F(ServicesTest, CommandsOnALoginThatIsNotUpFail) {
    const int h = OL_Loc_LoginEx("127.0.0.1", sim.port("CAM1"), "admin", "bad", 0, "", -1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_REFUSED); }));
    EXPECT_EQ(OL_Loc_SendCommand(h, 1020, 0, "", -1), OL_ERR_NOT_LOGGED_IN);
    // The login is down here too, yet the result is the argument error: the code is checked before
    // the state of the login.
    EXPECT_EQ(OL_Loc_SendCommand(h, -5, 0, "", -1), OL_ERR_ARG);
}

TEST_F(ServicesTest, RecordFileSearchIsPaged) {
    const int h = login("NVR1");
    const std::string day = today();
    // Builds the search for the whole day and sends it; only the page number changes from one call
    // to the next.
    auto request = [&](int page) {
        std::string r = "<REQUEST_PARAM\nRecordMode=\"ALL\"\nStartTime=\"" + day + " 00:00:00\"\nEndTime=\"" + day +
                        " 23:59:59\"\nMediaType=\"AUDIOVIDEO\"\nStreamIndex=\"0\"\nMinSize=\"-1\"\nMaxSize=\"-1\"\n"
                        "Page=\"" +
                        std::to_string(page) + "\"\n/>";
        return OL_Loc_SendCommand(h, 1021, 0, r.c_str(), -1);
    };
    // Slices A (90 min), B (30 min), D (15.5 h) in files of at most 30 min: 3 + 1 + 31.
    int files = 0;
    // Pages count from 0 and the first empty page ends the loop. With 35 files and full pages of
    // ten, the pages hold 10, 10, 10, 5 and 0 files, so the fifth request is the last.
    for (int page = 0;; ++page) {
        ASSERT_EQ(request(page), 0);
        // Each request brings one 1021 answer, so the page number is also the index of its answer.
        Message m = waitMessage(h, 1021, static_cast<size_t>(page));
        ASSERT_EQ(OL_STATUS_OF(m.packed), 0);
        // The total is given on each page, including the empty one at the end, and is not the
        // number of files on that page.
        EXPECT_EQ(attr(m.text, "FileCount"), "35");
        size_t pos = 0;
        int n = 0;
        while ((pos = m.text.find("FilePath=\"", pos)) != std::string::npos) {
            ++n;
            // Steps past the start of this match; otherwise find would return the same place for
            // ever.
            ++pos;
        }
        if (n == 0) break;
        if (page == 0) {
            // Files are listed from the start of the day, and the first shows the cut: slice A
            // begins at 00:00 and its first file ends 30 minutes later.
            EXPECT_EQ(attr(m.text, "FilePath"), "/mnt/sd0/" + day + "/000000-003000-A.h264");
        }
        EXPECT_LE(n, 10);
        files += n;
        // Keeps a device that never sends an empty page from looping this test without end.
        ASSERT_LT(page, 10);
    }
    EXPECT_EQ(files, 35);
}

TEST_F(ServicesTest, DayAndMonthSearch) {
    const int h = login("NVR1");
    const std::string day = today();
    ASSERT_EQ(OL_Loc_SearchDayRecords(h, 2, day.c_str(), -1), 0);
    Message m = waitMessage(h, 3001);
    EXPECT_EQ(OL_STATUS_OF(m.packed), 0);
    EXPECT_EQ(attr(m.text, "ChannelId"), "2");
    EXPECT_EQ(attr(m.text, "Time"), day);
    const std::string map = attr(m.text, "Stream");
    // One letter per minute of the day, 24 * 60 = 1440. This must stop the test when it fails,
    // since substr throws if its start lies past the end of a shorter text.
    ASSERT_EQ(map.size(), 1440u);
    // The schedule in minutes: A fills 0 to 89, C the 390 up to 08:00 (minute 480), B the 30 up to
    // 08:30 (minute 510) and D the remaining 930.
    EXPECT_EQ(map.substr(0, 90), std::string(90, 'A'));
    EXPECT_EQ(map.substr(90, 390), std::string(390, 'C'));
    EXPECT_EQ(map.substr(480, 30), std::string(30, 'B'));
    EXPECT_EQ(map.substr(510), std::string(930, 'D'));

    ASSERT_EQ(OL_Loc_SearchDayRecordsSec(h, 2, day.c_str(), -1), 0);
    // The search to the second lists slices instead of a letter per minute, and leaves the C
    // stretch out where the minute map spells it out.
    EXPECT_EQ(attr(waitMessage(h, 3017).text, "TimeSliceInfo"), "000000-013000-A,080000-083000-B,083000-240000-D");

    // A day without recordings.
    ASSERT_EQ(OL_Loc_SearchDayRecords(h, 1, "20000101", -1), 0);
    // The second 3001 answer of this login, hence index 1. An empty day is a full map of C, not an
    // error or a shorter text.
    EXPECT_EQ(attr(waitMessage(h, 3001, 1).text, "Stream"), std::string(1440, 'C'));

    const std::string month = day.substr(0, 6);
    ASSERT_EQ(OL_Loc_SearchMonthRecords(h, 1, month.c_str(), -1), 0);
    Message mm = waitMessage(h, 3016);
    EXPECT_EQ(attr(mm.text, "Time"), month);
    const std::string flags = attr(mm.text, "RecordData");
    // Days count from 1 and the flags from 0: on the 2nd of a month, "02" gives 2 and the flag
    // looked at is number 1.
    const int dom = std::stoi(day.substr(6, 2));
    ASSERT_GE(flags.size(), static_cast<size_t>(dom));
    EXPECT_EQ(flags[static_cast<size_t>(dom - 1)], '1');
    EXPECT_EQ(flags.find_first_not_of("01"), std::string::npos);

    // A day must be eight digits and a month six; other forms are refused by the call itself,
    // without asking the device.
    EXPECT_EQ(OL_Loc_SearchDayRecords(h, 1, "2024-01-01", -1), OL_ERR_ARG);
    EXPECT_EQ(OL_Loc_SearchMonthRecords(h, 1, "24", -1), OL_ERR_ARG);
}

// The search is sent and answered like any other; the missing permission shows in the answer's
// status, not in the return value.
TEST_F(ServicesTest, DaySearchWithoutPermissionAnswersMinus12) {
    const int h = login("CAM1");
    ASSERT_EQ(OL_Loc_SearchDayRecords(h, 0, today().c_str(), -1), 0);
    EXPECT_EQ(OL_STATUS_OF(waitMessage(h, 3001).packed), -12);
}

// Collects replay packets by the first callback argument.
struct ReplayCollector {
    // Called by the layer with each packet while the test thread reads the same data, so the whole
    // body holds the mutex. The collector is reached through info->user, the pointer given to
    // OL_SetReplayDataCallBack, and so must outlive the registration. A handle's entry is made by
    // its first packet.
    static int cb(int handle, int type, const void *data, int length, OL_FRAME_INFO *info) {
        auto *r = static_cast<ReplayCollector *>(info->user);
        std::lock_guard<std::mutex> l(r->m);
        auto &s = r->streams[handle];
        // The length is checked before the cast, so a packet too short for a header is not read
        // past its end and does not count as one.
        if (type == OL_DATA_MEDIA_HEADER && length >= static_cast<int>(sizeof(OL_MEDIA_HEADER))) {
            s.headers++;
            s.header = *static_cast<const OL_MEDIA_HEADER *>(data);
        }
        if (type == OL_DATA_AUDIO) {
            s.audioStamps.push_back(info->timeStamp);
            // Only the newest audio packet is kept, enough to check its content; the stamps of all
            // are kept for counting and spacing.
            s.lastAudio.assign(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + length);
        }
        if (type == OL_DATA_VIDEO) {
            // Stamp and frame type are added together under one lock, so the same index in both
            // lists means the same frame.
            s.stamps.push_back(info->timeStamp);
            s.keys.push_back(info->frameType);
            s.channel = info->channel;
        }
        return 0;
    }
    // What one replay has delivered so far. The lists only grow, so a count taken earlier also
    // serves as the index of the first packet after it.
    struct Stream {
        int headers = 0;
        OL_MEDIA_HEADER header{};
        std::vector<double> audioStamps;
        std::vector<uint8_t> lastAudio;
        // Stays -1 until a video frame comes, which no real channel number can be mistaken for.
        int channel = -1;
        std::vector<double> stamps;
        std::vector<int> keys;
    };
    // A handle that has had no packet yet gets an empty entry here and reads as 0, so tests may
    // poll before the first packet.
    size_t frames(int h) {
        std::lock_guard<std::mutex> l(m);
        return streams[h].stamps.size();
    }
    size_t audio(int h) {
        std::lock_guard<std::mutex> l(m);
        return streams[h].audioStamps.size();
    }
    // Hands out a copy made under the lock, so that a test can compare several lists of one moment
    // while packets keep coming.
    Stream get(int h) {
        std::lock_guard<std::mutex> l(m);
        return streams[h];
    }
    std::mutex m;
    std::map<int, Stream> streams;
};

TEST_F(ServicesTest, ReplayOfTwoChannelsOfOneNvrWithEveryControl) {
    ReplayCollector rc;
    OL_SetReplayDataCallBack(&ReplayCollector::cb, &rc);
    const int h = login("NVR1");
    const std::string day = today();
    int r1 = 0, r2 = 0;
    // Channels are counted from 1 in this call but from 0 in the packets: replays of channels 1
    // and 3 deliver channels 0 and 2 below.
    ASSERT_EQ(OL_Loc_StartReplayEx(h, 1, (day + "000000").c_str(), 0x17CD, -1, &r1), 0);
    ASSERT_EQ(OL_Loc_StartReplayEx(h, 3, (day + "081000").c_str(), 0x17CD, -1, &r2), 0);
    ASSERT_GT(r1, 0);
    ASSERT_GT(r2, 0);
    EXPECT_NE(r1, r2);
    // The replay handle must differ from the login's, since packets of the plain form of the call
    // arrive under the login handle.
    EXPECT_NE(r1, h);
    // The device's 3002 answers arrive as device messages.
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().messages(h, 3002).size() == 2; }));
    EXPECT_EQ(OL_STATUS_OF(Recorder::instance().messages(h, 3002)[0].packed), 0);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r1) >= 10 && rc.frames(r2) >= 10; }));
    {
        auto s1 = rc.get(r1), s2 = rc.get(r2);
        EXPECT_EQ(s1.headers, 1);
        EXPECT_EQ(s1.header.videoPresent, 1);
        EXPECT_EQ(s1.header.audioPresent, 0);  // NVR1 records no audio
        EXPECT_TRUE(s1.audioStamps.empty());
        EXPECT_EQ(s1.channel, 0);
        EXPECT_EQ(s2.channel, 2);
        EXPECT_EQ(s1.keys[0], 1);
        EXPECT_DOUBLE_EQ(s1.stamps[0], 0.0);            // ms since midnight
        // Ten past eight is 28,800,000 + 600,000 = 29,400,000 ms after midnight: the replay starts
        // exactly at the time asked for, inside slice B.
        EXPECT_DOUBLE_EQ(s2.stamps[0], 8 * 3600000.0 + 10 * 60000.0);
        for (size_t i = 1; i < s1.stamps.size(); ++i) EXPECT_DOUBLE_EQ(s1.stamps[i] - s1.stamps[i - 1], 40.0);
    }
    // Pause: frames stop. Single frame: exactly one more. Resume: they go on.
    ASSERT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_PAUSE, 0, 0, nullptr), 0);
    // Frames already on their way may still arrive after the call returns, so the number to
    // compare with is taken once the count has settled.
    const size_t paused = static_cast<size_t>(waitStable([&] { return static_cast<long long>(rc.frames(r1)); }));
    ASSERT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_SINGLE_FRAME, 0, 0, nullptr), 0);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r1) == paused + 1; }));
    // Settles again, to show that the single frame was not the first of several.
    EXPECT_EQ(static_cast<size_t>(waitStable([&] { return static_cast<long long>(rc.frames(r1)); })), paused + 1);
    ASSERT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_RESUME, 0, 0, nullptr), 0);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r1) >= paused + 10; }));
    // Seek by text, through the (login, channel) form.
    ASSERT_EQ(OL_Loc_ControlReplay(h, 1, OL_REPLAY_SEEK, 0, 0, (day + "083000").c_str(), -1), 0);
    // Half past eight is 30,600,000 ms. At 40 ms a frame the replay that began at midnight cannot
    // have played its way there, so a stamp this late proves the seek.
    ASSERT_TRUE(waitUntil([&] {
        auto s = rc.get(r1);
        return !s.stamps.empty() && s.stamps.back() >= 8.5 * 3600000.0;
    }));
    EXPECT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_SEEK, 0, 0, "not-a-time"), OL_ERR_ARG);
    EXPECT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_SEEK, 0, 0, nullptr), OL_ERR_ARG);
    // Faster by 8: key frames only, a GOP of position per frame.
    const size_t before = rc.frames(r1);
    ASSERT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_FASTER, 8, 0, nullptr), 0);
    // Waits for eight more frames, so that the last two, the ones compared below, both come from
    // after the change of speed.
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r1) >= before + 8; }));
    {
        auto s = rc.get(r1);
        const size_t n = s.stamps.size();
        EXPECT_EQ(s.keys[n - 1], 1);
        EXPECT_EQ(s.keys[n - 2], 1);
        // Each step covers one whole group of pictures: with a group of 25 frames, for example, 25
        // * 40 = 1000 ms.
        EXPECT_DOUBLE_EQ(s.stamps[n - 1] - s.stamps[n - 2], 40.0 * sim.gop);
    }
    // Slower: back to one frame at a time (the client paces).
    ASSERT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_SLOWER, 2, 0, nullptr), 0);
    const size_t at = rc.frames(r1);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r1) >= at + 10; }));
    {
        auto s = rc.get(r1);
        EXPECT_DOUBLE_EQ(s.stamps.back() - s.stamps[s.stamps.size() - 2], 40.0);
    }
    // Pause, single frame, resume, seek, faster and slower make six. The two refused seeks are not
    // among them, so they never reached the device, and the stop has not been sent yet.
    EXPECT_EQ(sim.stat("NVR1", "replay_controls"), 6);
    // Stop: no packet of that replay after it returns; the other goes on.
    ASSERT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_STOP, 0, 0, nullptr), 0);
    // Both counts are read right after the stop. Waiting for ten more frames of the other replay
    // gives a late packet of the stopped one time to show itself.
    const size_t stopped = rc.frames(r1), other = rc.frames(r2);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r2) >= other + 10; }));
    EXPECT_EQ(rc.frames(r1), stopped);
    // The stop ends the handle as well, so any later control on it is an argument error.
    EXPECT_EQ(OL_Loc_ControlReplayEx(r1, OL_REPLAY_PAUSE, 0, 0, nullptr), OL_ERR_ARG);
    // The plain form keys the packets by the login handle.
    ASSERT_EQ(OL_Loc_StartReplay(h, 2, (day + "000000").c_str(), 1, -1), 0);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(h) >= 5; }));
    EXPECT_EQ(rc.get(h).channel, 1);
    EXPECT_EQ(OL_Loc_ControlReplay(h, 2, OL_REPLAY_STOP, 0, 0, nullptr, -1), 0);
}

// A camera with audio replays the G.711 tone next to the video, stamped in the
// same ms of the day; audio follows play, pause, seek and stop, and is left out
// at any speed but normal.
TEST_F(ServicesTest, ReplayCarriesAudioAtNormalSpeedOnly) {
    ReplayCollector rc;
    OL_SetReplayDataCallBack(&ReplayCollector::cb, &rc);
    const int h = login("CAM1");
    const std::string day = today();
    int r = 0;
    ASSERT_EQ(OL_Loc_StartReplayEx(h, 1, (day + "000000").c_str(), 0x17CD, -1, &r), 0);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r) >= 10 && rc.audio(r) >= 10; }));
    // Gives -1 while there is no video, so the helper is usable before the first frame.
    auto lastVideo = [&] {
        auto s = rc.get(r);
        return s.stamps.empty() ? -1.0 : s.stamps.back();
    };
    {
        auto s = rc.get(r);
        ASSERT_EQ(s.headers, 1);
        EXPECT_EQ(s.header.videoPresent, 1);
        ASSERT_EQ(s.header.audioPresent, 1);
        EXPECT_STREQ(s.header.audio.codec, "G711A");
        EXPECT_EQ(s.header.audio.sampleRate, 8000);
        EXPECT_EQ(s.header.audio.channels, 1);
        // 320 samples at 8000 Hz last 40 ms, which is why the audio stamps below are 40 ms apart,
        // the same step as the video's.
        EXPECT_EQ(s.header.audio.frameSamples, 320);
        EXPECT_DOUBLE_EQ(s.audioStamps[0], 0.0);  // the video's base: ms since midnight
        for (size_t i = 1; i < s.audioStamps.size(); ++i)
            EXPECT_DOUBLE_EQ(s.audioStamps[i] - s.audioStamps[i - 1], 40.0);
        // Audio and video arrive as separate packets, so their newest stamps need not be equal;
        // half a second is the drift allowed.
        EXPECT_LT(std::fabs(s.audioStamps.back() - s.stamps.back()), 500.0);
        ASSERT_EQ(s.lastAudio.size(), 320u);
        // A-law holds one sample per byte, so the packet gives 320 samples, 40 periods of the 1
        // kHz tone. Finding that frequency shows that the bytes are sound and not merely the right
        // number of them.
        std::vector<int16_t> pcm;
        for (uint8_t a : s.lastAudio) pcm.push_back(devsim::alawDecode(a));
        EXPECT_NEAR(devsim::dominantFrequency(pcm.data(), pcm.size(), 8000), 1000.0, 30.0);
    }
    // Pause: audio stops with the video; a single frame brings video only.
    ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_PAUSE, 0, 0, nullptr), 0);
    const long long pausedAudio = waitStable([&] { return static_cast<long long>(rc.audio(r)); });
    const long long pausedVideo = waitStable([&] { return static_cast<long long>(rc.frames(r)); });
    ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_SINGLE_FRAME, 0, 0, nullptr), 0);
    ASSERT_TRUE(waitUntil([&] { return static_cast<long long>(rc.frames(r)) == pausedVideo + 1; }));
    // The video count has just gone up by one, so an unchanged audio count means the single step
    // carried no sound.
    EXPECT_EQ(waitStable([&] { return static_cast<long long>(rc.audio(r)); }), pausedAudio);
    // Resume: audio goes on from where the video stands.
    ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_RESUME, 0, 0, nullptr), 0);
    ASSERT_TRUE(waitUntil([&] { return static_cast<long long>(rc.audio(r)) >= pausedAudio + 5; }));
    {
        auto s = rc.get(r);
        // The count at the pause is the index of the first audio packet after it, and the one
        // before is the last heard. Comparing them shows that the sound does not jump back.
        const double resumed = s.audioStamps[static_cast<size_t>(pausedAudio)];
        EXPECT_GE(resumed, s.audioStamps[static_cast<size_t>(pausedAudio) - 1]);
        EXPECT_LT(std::fabs(s.audioStamps.back() - s.stamps.back()), 500.0);
    }
    // Seek: audio follows the new position.
    ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_SEEK, 0, 0, (day + "083000").c_str()), 0);
    ASSERT_TRUE(waitUntil([&] {
        auto s = rc.get(r);
        return !s.audioStamps.empty() && s.audioStamps.back() >= 8.5 * 3600000.0;
    }));
    // Faster and slower: video only.
    ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_FASTER, 8, 0, nullptr), 0);
    // Audio sent before the change of speed may still arrive, so its count has to settle before it
    // can be held against the one after more video.
    long long audioNow = waitStable([&] { return static_cast<long long>(rc.audio(r)); });
    size_t video = rc.frames(r);
    // Proves that the replay is running, without which a still audio count would say nothing.
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r) >= video + 5; }));
    EXPECT_EQ(static_cast<long long>(rc.audio(r)), audioNow);
    ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_SLOWER, 2, 0, nullptr), 0);
    audioNow = waitStable([&] { return static_cast<long long>(rc.audio(r)); });
    video = rc.frames(r);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r) >= video + 10; }));
    EXPECT_EQ(static_cast<long long>(rc.audio(r)), audioNow);
    // Back to normal speed: audio again, next to the video.
    ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_FASTER, 1, 0, nullptr), 0);
    ASSERT_TRUE(waitUntil([&] { return static_cast<long long>(rc.audio(r)) >= audioNow + 5; }));
    EXPECT_LT(std::fabs(lastVideo() - rc.get(r).audioStamps.back()), 500.0);
    // Stop: no audio after it returns.
    ASSERT_EQ(OL_Loc_ControlReplayEx(r, OL_REPLAY_STOP, 0, 0, nullptr), 0);
    const size_t stopped = rc.audio(r);
    // The count is read as soon as the stop returns and again after settling; a packet in between
    // would make them differ.
    EXPECT_EQ(static_cast<size_t>(waitStable([&] { return static_cast<long long>(rc.audio(r)); })), stopped);
}

TEST_F(ServicesTest, ReplayWithoutRecordingsIsRefusedAndAFailingReplayReports3010) {
    ReplayCollector rc;
    OL_SetReplayDataCallBack(&ReplayCollector::cb, &rc);
    const int h = login("NVR1");
    int r = 0;
    // A day without recordings is the device's refusal, -1, and the handle stays 0. A time that is
    // too short is caught by the layer instead, and channel 9 of this four-channel recorder gives
    // -10.
    EXPECT_EQ(OL_Loc_StartReplayEx(h, 1, "20000101000000", 1, -1, &r), -1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(OL_Loc_StartReplayEx(h, 1, "2000", 1, -1, &r), OL_ERR_ARG);
    EXPECT_EQ(OL_Loc_StartReplayEx(h, 9, (today() + "000000").c_str(), 1, -1, &r), -10);
    ASSERT_EQ(OL_Loc_StartReplayEx(h, 1, (today() + "000000").c_str(), 1, -1, &r), 0);
    ASSERT_TRUE(waitUntil([&] { return rc.frames(r) >= 3; }));
    // The replay is already delivering, so there is no call left to return an error. The failure
    // comes as message 3010, with the status devsim was told to fail with.
    sim.control("replay-fail NVR1 -3");
    Message m = waitMessage(h, 3010);
    EXPECT_EQ(OL_STATUS_OF(m.packed), -3);
}

TEST_F(ServicesTest, TalkBackFramesReachTheDeviceInOrder) {
    const int h = login("CAM1");
    ASSERT_EQ(OL_Loc_StartSpeak(h, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_TALK_OPENED); }));
    for (auto &e : Recorder::instance().events(h))
        if (e.code == OL_EVENT_TALK_OPENED) {
            EXPECT_EQ(e.text, "audiotype=0,samplerate=8000,bits=16,channels=1,");
        }
    // 1024-byte G.711 blocks of a 1 kHz tone, as the talk-back capture sends them.
    std::vector<int16_t> pcm(1024);
    std::vector<unsigned char> block(1024);
    for (int seq = 0; seq < 20; ++seq) {
        // The offset seq * 1024 carries the tone's phase from block to block. Starting each block
        // at 0 would put a jump at each border and disturb the frequency and level measured by the
        // device.
        devsim::makeTone(1000.0, 8000, seq * 1024, 1024, 6000.0, pcm.data());
        for (int i = 0; i < 1024; ++i) block[static_cast<size_t>(i)] = devsim::alawEncode(pcm[static_cast<size_t>(i)]);
        // A block of 1024 samples lasts 1024 / 8000 s = 128 ms, so the time goes up by 128: block
        // 3 carries 384. The sequence number goes up by 1.
        OL_TALK_FRAME f{1024, static_cast<uint32_t>(seq * 128), static_cast<uint16_t>(seq), 0, seq, block.data()};
        ASSERT_EQ(OL_Loc_SendTalkData(h, f), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "talk_frames") == 20; }));
    EXPECT_EQ(sim.stat("CAM1", "talk_seq_errors"), 0);
    EXPECT_EQ(sim.stat("CAM1", "talk_last_seq"), 19);
    EXPECT_NEAR(sim.statDouble("CAM1", "talk_freq"), 1000.0, 20.0);
    // A sine of amplitude 6000 has an effective value of 6000 / sqrt(2), about 4243. The margin of
    // 300 covers the loss of the A-law coding.
    EXPECT_NEAR(sim.statDouble("CAM1", "talk_rms"), 6000.0 / std::sqrt(2.0), 300.0);
    // A skipped block is seen by the device.
    OL_TALK_FRAME gap{1024, 0, 25, 0, 25, block.data()};
    ASSERT_EQ(OL_Loc_SendTalkData(h, gap), 0);
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "talk_seq_errors") == 1; }));
    // A negative length, and a length without data, are refused by the layer before anything is
    // sent.
    OL_TALK_FRAME bad{-1, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(OL_Loc_SendTalkData(h, bad), OL_ERR_ARG);
    OL_TALK_FRAME nodata{10, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(OL_Loc_SendTalkData(h, nodata), OL_ERR_ARG);
    ASSERT_EQ(OL_Loc_StopSpeak(h, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_TALK_CLOSED); }));
}

// Talk answers name no request: a start (or stop) whose answer has not come
// holds the next of its kind back (refused at once), so a late answer never
// confirms a later request. The answer, or a lost connection, frees it.
TEST_F(ServicesTest, ATalkRequestAwaitingItsAnswerHoldsTheNextOfItsKind) {
    const int h = login("CAM1");
    // The answers come 1.5 s late, which leaves time to send the second request while the first is
    // still open.
    ASSERT_NE(sim.control("talk-delay CAM1 1500").find("true"), std::string::npos);
    ASSERT_EQ(OL_Loc_StartSpeak(h, 0), 0);
    EXPECT_EQ(OL_Loc_StartSpeak(h, 0), OL_ERR_STATE);
    // A stop is of another kind: its answer is told apart by its code.
    ASSERT_EQ(OL_Loc_StopSpeak(h, 0), 0);
    EXPECT_EQ(OL_Loc_StopSpeak(h, 0), OL_ERR_STATE);
    ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "talk_stops") >= 1; }));
    // One of each: the refused repeats were stopped in the layer and did not reach the device.
    EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 1);
    EXPECT_EQ(sim.stat("CAM1", "talk_stops"), 1);
    ASSERT_TRUE(waitUntil([&] {
        return Recorder::instance().hasEvent(h, OL_EVENT_TALK_OPENED) &&
               Recorder::instance().hasEvent(h, OL_EVENT_TALK_CLOSED);
    }));
    // Possible again because the answer to the first start has come. It is left open on purpose,
    // for the lost connection below to free.
    ASSERT_EQ(OL_Loc_StartSpeak(h, 0), 0);
    EXPECT_EQ(OL_Loc_StartSpeak(h, 0), OL_ERR_STATE);
    // The connection goes, and the answer with it.
    sim.control("drop CAM1");
    // The second logged-in event is the new connection. A start sent before it would meet a login
    // that is down.
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().countEvent(h, OL_EVENT_LOGGED_IN) == 2; }));
    EXPECT_EQ(OL_Loc_StartSpeak(h, 0), 0);
    // Three starts reached the device: the first, the one whose answer was lost with the
    // connection, and this one.
    EXPECT_TRUE(waitUntil([&] { return sim.stat("CAM1", "talk_starts") == 3; })) << sim.stat("CAM1", "talk_starts");
}

// A device that never answers a talk request held it, and every later one
// of its kind, until its connection went: the pane said "has not answered
// the last intercom request yet" for ever. Past talk.answer_ms the caller
// hears it failed ("no answer", event 7), the connection is logged in again
// (event 2, then 4) and the next start goes out. The late answer of the
// first went with its connection: the next start's answer is its own,
// never the late one (which would come first).
TEST_F(ServicesTest, ATalkRequestTheDeviceNeverAnswersEndsAtItsTime) {
    // Restored by a destructor because a failed ASSERT leaves the test at once, and the setting
    // would otherwise reach the next test.
    struct Restore {
        ~Restore() { OL_SetSetting("talk.answer_ms", "10000"); }
    } restore;
    const int h = login("CAM1");
    ASSERT_EQ(OL_SetSetting("talk.answer_ms", "600"), OL_OK);
    // The answer would come after 2000 ms, well past the 600 ms the layer now waits.
    ASSERT_NE(sim.control("talk-delay CAM1 2000").find("true"), std::string::npos);
    // Drops the event of the first login, so the logged-in event awaited below can only be that of
    // the new connection, and events[0] is the first thing the unanswered start caused.
    Recorder::instance().clear();
    ASSERT_EQ(OL_Loc_StartSpeak(h, 0), 0);
    EXPECT_EQ(OL_Loc_StartSpeak(h, 0), OL_ERR_STATE);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }))
        << "the connection was not logged in again";
    std::vector<Event> events = Recorder::instance().events(h);
    // Stops the test before the indexing below if fewer events came: the failure, the loss and the
    // new login make three.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].code, OL_EVENT_TALK_OPEN_FAILED);
    EXPECT_EQ(events[0].text, "no answer");
    EXPECT_EQ(events[1].code, OL_EVENT_OFFLINE);

    // The next start leaves at once; its answer comes 2.5 s after it, later
    // than the first start's (2 s after that one) would have come.
    // (Its own answer is awaited the usual time.)
    ASSERT_EQ(OL_SetSetting("talk.answer_ms", "10000"), OL_OK);
    ASSERT_NE(sim.control("talk-delay CAM1 2500").find("true"), std::string::npos);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(OL_Loc_StartSpeak(h, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_TALK_OPENED); }));
    // The late answer would be due 2000 ms after the first start, and at least 600 of those had
    // passed before this one was sent, so it would show up within 1400 ms. Waiting at least 2400
    // tells the two apart.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(2400));
    EXPECT_EQ(Recorder::instance().countEvent(h, OL_EVENT_TALK_OPENED), 1);
    // Still the one loss from before: with the longer limit back, the second start was not given
    // up.
    EXPECT_EQ(Recorder::instance().countEvent(h, OL_EVENT_OFFLINE), 1);
    EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 2);
    ASSERT_NE(sim.control("talk-delay CAM1 0").find("true"), std::string::npos);
}

// A talk start left unanswered while a configuration upload is under way on
// the same connection: its caller hears it failed at its time, but logging
// in again waits for the upload, whose verdict comes on that connection (it
// was cut: event 2 at the talk's time, and the verdict never came). Once
// the verdict came, the connection is logged in again, which ends the hold.
TEST_F(ServicesTest, AnUnansweredTalkRequestDoesNotCutAnUploadUnderWay) {
    struct Restore {
        ~Restore() { OL_SetSetting("talk.answer_ms", "10000"); }
    } restore;
    const int h = login("CAM1");
    ASSERT_EQ(OL_SetSetting("talk.answer_ms", "300"), OL_OK);
    // Put next to the password file, in a folder this test can already write to.
    const std::string path = pw.substr(0, pw.rfind('/')) + "/talk-upload.xml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the upload reads it.
    std::ofstream(path, std::ios::binary) << "<DeviceConfig>\n</DeviceConfig>\n";
    // The verdict takes 1500 ms and the talk limit is 300, so the talk request runs out while the
    // upload is still waiting. The talk answer, ten minutes away, cannot come within the test.
    ASSERT_NE(sim.control("config-verdict-ms CAM1 1500").find("true"), std::string::npos);
    ASSERT_NE(sim.control("talk-delay CAM1 600000").find("true"), std::string::npos);
    Recorder::instance().clear();
    ASSERT_EQ(OL_Loc_UploadConfigFile(h, path.c_str()), OL_OK);
    // From here the file is with the device and only its verdict is missing, the stretch in which
    // a new login would lose it.
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_FILE_SENT); }));
    ASSERT_EQ(OL_Loc_StartSpeak(h, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_TALK_OPEN_FAILED); }))
        << "the start was never told failed";
    ASSERT_TRUE(waitUntil([&] { return !Recorder::instance().messages(h, 1001).empty(); }))
        << "no verdict; events of the login: " << Recorder::instance().countEvent(h, OL_EVENT_OFFLINE) << " losses";
    EXPECT_EQ(OL_STATUS_OF(Recorder::instance().messages(h, 1001)[0].packed), 0);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }))
        << "the connection was not logged in again after the upload";
    const std::vector<Event> events = Recorder::instance().events(h);
    std::vector<int> codes;
    // Keeps just the three codes whose order matters, since the upload adds events of its own to
    // the list.
    for (const Event &e : events)
        if (e.code == OL_EVENT_TALK_OPEN_FAILED || e.code == OL_EVENT_OFFLINE || e.code == OL_EVENT_LOGGED_IN)
            codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int>{OL_EVENT_TALK_OPEN_FAILED, OL_EVENT_OFFLINE, OL_EVENT_LOGGED_IN}));
    // The new login must not bring the verdict a second time.
    EXPECT_EQ(Recorder::instance().messages(h, 1001).size(), 1u);
    // The limit is still 300 ms here, so the device has to answer without delay for the next start
    // to succeed.
    ASSERT_NE(sim.control("talk-delay CAM1 0").find("true"), std::string::npos);
    ASSERT_EQ(OL_Loc_StartSpeak(h, 0), 0);
    EXPECT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_TALK_OPENED); }));
    ASSERT_NE(sim.control("config-verdict-ms CAM1 0").find("true"), std::string::npos);
    std::remove(path.c_str());
}

struct SearchSink {
    // Runs on the search thread while the test polls, hence the lock. The user pointer comes as an
    // argument here, not inside an info structure as with replay.
    static int cb(void *user, int index) {
        auto *s = static_cast<SearchSink *>(user);
        std::lock_guard<std::mutex> l(s->m);
        s->indexes.push_back(index);
        return 0;
    }
    std::mutex m;
    std::vector<int> indexes;
};

TEST_F(ServicesTest, LanSearchFindsEveryDeviceAndChangesAnAddress) {
    SearchSink sink;
    OL_SetSearchCallBack(&SearchSink::cb, &sink);
    OL_SetSetting("search.targets", ("127.0.0.1:" + std::to_string(sim.searchPort)).c_str());
    OL_SetSetting("search.interval_ms", "100");
    // Long enough for the search to be still running at each check below, until the test stops it
    // itself.
    OL_SetSetting("search.duration_ms", "60000");
    EXPECT_EQ(OL_IsSearching(), 0);
    OL_LAN_ADAPTER adapters[] = {{"127.0.0.1", 0}};
    ASSERT_EQ(OL_StartLanSearchEx(adapters, 1, 1, 50), 0);
    EXPECT_EQ(OL_IsSearching(), 1);
    ASSERT_TRUE(waitUntil([&] { return OL_GetSearchCount() == 3; }));
    // Kept by device id, because the order in which the devices answer is not fixed.
    std::map<std::string, OL_SEARCH_DEV_INFO> found;
    for (int i = 0; i < 3; ++i) {
        OL_SEARCH_DEV_INFO info;
        ASSERT_EQ(OL_GetSearchResult(i, &info), 0);
        found[info.deviceId] = info;
    }
    ASSERT_EQ(found.count("NVR1"), 1u);
    EXPECT_EQ(std::string(found["NVR1"].model).rfind("NVR", 0), 0u);
    EXPECT_EQ(found["NVR1"].devicePort, sim.port("NVR1"));
    EXPECT_STREQ(found["CAM1"].ip, "127.0.0.1");
    OL_SEARCH_DEV_INFO none;
    // Three results have the indexes 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(OL_GetSearchResult(3, &none), OL_ERR_ARG);
    // The count includes a device as it is added; its report follows on the
    // search thread.
    auto reported = [&] {
        std::lock_guard<std::mutex> l(sink.m);
        return sink.indexes.size();
    };
    EXPECT_TRUE(waitUntil([&] { return reported() >= 3; })) << reported() << " of 3 devices reported";
    EXPECT_EQ(reported(), 3u);  // repeated answers are not reported again
    // Change CAM1's address with the record's own token; a wrong token is refused.
    int cam = -1;
    for (int i = 0; i < 3; ++i) {
        OL_SEARCH_DEV_INFO info;
        OL_GetSearchResult(i, &info);
        if (std::string(info.deviceId) == "CAM1") cam = i;
    }
    OL_SEARCH_DEV_INFO rec;
    OL_GetSearchResult(cam, &rec);
    // Only this copy is changed. The layer's stored result keeps the old address until the device
    // has accepted the new one.
    std::strcpy(rec.ip, "127.0.0.9");
    // The token alone changes nothing: without a password nothing is sent,
    // with a wrong one the device refuses.
    EXPECT_EQ(OL_ModifyNetParam(cam, &rec, rec.paramBlock), OL_ERR_REFUSED);
    ASSERT_EQ(OL_SetSearchCredential("CAM1", "not-the-password"), 0);
    // The device's own refusal is -1, while OL_ERR_REFUSED above came from the layer without
    // anything being sent.
    EXPECT_EQ(OL_ModifyNetParam(cam, &rec, rec.paramBlock), -1);
    ASSERT_EQ(OL_SetSearchCredential("CAM1", "pw-svc"), 0);
    // A separate copy, so that the token in rec stays whole for the accepted change below.
    // Flipping one byte is enough for the refusal, even with the right password.
    OL_SEARCH_DEV_INFO forged = rec;
    forged.paramBlock[0] ^= 0xFF;
    EXPECT_EQ(OL_ModifyNetParam(cam, &forged, forged.paramBlock), -1);
    EXPECT_EQ(sim.stat("CAM1", "net_changes"), 0);
    EXPECT_EQ(OL_ModifyNetParam(cam, &rec, rec.paramBlock), 0);
    EXPECT_EQ(sim.stat("CAM1", "net_changes"), 1);
    // The proof was good once: the same request again is refused.
    EXPECT_EQ(OL_ModifyNetParam(cam, &rec, rec.paramBlock), -1);
    OL_SEARCH_DEV_INFO after;
    // Read again because the accepted change updated the stored result: it holds the new address
    // and a new token, while rec still has the used one.
    OL_GetSearchResult(cam, &after);
    EXPECT_STREQ(after.ip, "127.0.0.9");
    // The stored result holds the next token, so a restore goes through.
    EXPECT_EQ(OL_RestoreSearchedDevice(cam, &after), 0);
    EXPECT_EQ(sim.stat("CAM1", "restores"), 1);
    EXPECT_EQ(OL_SetSearchCredential("", "x"), OL_ERR_ARG);
    // A null password is accepted for a known id, whereas the empty id above is an argument error.
    EXPECT_EQ(OL_SetSearchCredential("CAM1", nullptr), 0);
    EXPECT_EQ(OL_StopLanSearch(), 0);
    EXPECT_EQ(OL_IsSearching(), 0);
    EXPECT_EQ(OL_ModifyNetParam(99, &rec, rec.paramBlock), OL_ERR_ARG);
    // The sink is a local of this test, so the layer must let go of it before the test ends.
    OL_SetSearchCallBack(nullptr, nullptr);
    // A stopped search keeps its answers; the end of the layer's run forgets
    // them (a later run must not add this run's devices).
    EXPECT_EQ(OL_GetSearchCount(), 3);
    // Called here to check what it forgets; TearDown calls it once more, so a second call must do
    // no harm.
    OL_Cleanup();
    EXPECT_EQ(OL_GetSearchCount(), 0);
    EXPECT_EQ(OL_GetSearchResult(0, &after), OL_ERR_ARG);
}

TEST_F(ServicesTest, LiveStreamRecordedToMp4AndReadBack) {
    const int h = login("CAM1");
    StreamCollector c;
    OL_REALPLAY_PARAM p{554, 1, 0, &c, -1};
    const int sh = OL_Loc_RealPlay(h, &StreamCollector::callback, &p);
    ASSERT_GT(sh, 0);
    const std::string dir = scratchDir("olrec");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/120000-av-1.mp4";
    ASSERT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 1800, 6000), 0);
    EXPECT_EQ(OL_Loc_StartRecord(sh, path.c_str(), 1800, 6000), OL_ERR_STATE);
    // Counts from the start of the play, which came before the recording, so the file may hold
    // somewhat fewer than 100 frames. That is why the checks below ask for at least 50 frames and
    // 2 to 5 seconds: 100 frames of 40 ms would be 4.
    ASSERT_TRUE(waitUntil([&] { return c.videoCount() >= 100; }));
    ASSERT_EQ(OL_Loc_StopRecord(sh), 0);
    EXPECT_EQ(OL_Loc_StopRecord(sh), OL_ERR_STATE);

    const int seconds = OL_Loc_SearchHelper(path.c_str());
    EXPECT_GE(seconds, 2);
    EXPECT_LE(seconds, 5);
    OL_STREAM_VIDEO_DESC v;
    OL_STREAM_AUDIO_DESC a;
    const int fh = OL_Loc_OpenRecordFile(path.c_str(), &v, &a);
    ASSERT_GT(fh, 0);
    EXPECT_STREQ(v.codec, "H264");
    EXPECT_EQ(v.width, 256);
    EXPECT_GT(v.codecDataLength, 0);
    EXPECT_STREQ(a.codec, "AAC");  // G.711 is stored as AAC in MP4
    devsim::FrameNumberDecoder dec("H264");
    std::vector<int> numbers;
    int type = 0, len = 0, key = 0, videoFrames = 0, audioFrames = 0;
    unsigned char *data = nullptr;
    // lastTs starts at -1 so that a first frame stamped 0 passes the check for rising times.
    int64_t ts = 0, dur = 0, lastTs = -1;
    // Each successful read hands over a buffer that the caller must give back with OL_Free; the
    // end of the file ends the loop with another result. Video has a type other than 0, and audio
    // has 0.
    while (OL_Loc_ReadRecordFrame(fh, &type, &data, &len, &ts, &dur, &key) == 0) {
        if (type) {
            if (videoFrames == 0) {
                // A file that began with another kind of frame could not be decoded from its
                // start.
                EXPECT_EQ(key, 1);
            }
            ++videoFrames;
            dec.decode(data, static_cast<size_t>(len), numbers);
            EXPECT_GT(ts, lastTs);
            lastTs = ts;
        } else {
            ++audioFrames;
        }
        OL_Free(data);
    }
    EXPECT_GE(videoFrames, 50);
    EXPECT_GT(audioFrames, 0);
    // The numbers decoded from the pictures must follow each other without a gap. They begin again
    // after loopFrames pictures, which is why the check needs that length.
    EXPECT_TRUE(StreamCollector::consecutive(numbers, sim.loopFrames)) << ::testing::PrintToString(numbers);
    // Seek, then skip to the next key frame.
    EXPECT_EQ(OL_Loc_SeekRecordFile(fh, 1), 0);
    ASSERT_EQ(OL_Loc_ReadRecordFrame(fh, &type, &data, &len, &ts, &dur, &key), 0);
    OL_Free(data);
    EXPECT_EQ(OL_Loc_FileNextKeyFrame(fh), 0);
    // Audio frames may come first after the skip, so they are read and freed until a video frame
    // turns up. The flag checked below is that frame's.
    do {
        ASSERT_EQ(OL_Loc_ReadRecordFrame(fh, &type, &data, &len, &ts, &dur, &key), 0);
        OL_Free(data);
    } while (!type);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(OL_Loc_ResetRecordFile(fh), 0);
    EXPECT_EQ(OL_Loc_CloseRecordFile(fh), 0);
    // The first close ended the handle, so closing again is an argument error rather than a second
    // release.
    EXPECT_EQ(OL_Loc_CloseRecordFile(fh), OL_ERR_ARG);
    // A missing file gives 0, not a negative number, so callers must test for a handle above 0.
    // The length query reports the same file with a negative value.
    EXPECT_EQ(OL_Loc_OpenRecordFile((std::string(dir) + "/missing.mp4").c_str(), &v, &a), 0);
    EXPECT_LT(OL_Loc_SearchHelper((std::string(dir) + "/missing.mp4").c_str()), 0);
    // An existing file is never overwritten.
    EXPECT_NE(OL_Loc_StartRecord(sh, path.c_str(), 0, 0), 0);
}

}  // namespace
