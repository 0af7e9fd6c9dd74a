// devsim's answer faults: a GET or SET of one code refused, answered with a
// text that does not parse, or not answered, on one device only, and never
// carried out; the count of GETs and SETs received, faulted ones included.
#include <gtest/gtest.h>

#include "devsim_process.h"

using namespace oltest;

namespace {

// The result sits in the top byte of the packed value as a signed number: 0xFF000000 shifts down
// to 0xFF, which the signed char turns into -1, while a top byte of 0 gives 0. The shift is done
// unsigned so that no sign bits are dragged in.
int resultOf(int packed) { return static_cast<signed char>((static_cast<uint32_t>(packed) >> 24) & 0xFF); }

// The two devices differ only in their id, so a fault set on CAM1 can be held against CAM2. The
// fixture is built anew for each test, and h is the login on CAM1.
class AnswerFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        fastSettings();
        Recorder::instance().install();
        // The recorder is one instance shared by the tests, so what an earlier test left there
        // must go before a handle is looked up in it.
        Recorder::instance().clear();
        pw = passwordFile("pw-answer");
        const std::string common = ",password-file=" + pw + ",main=256x144,sub=256x144,audio=none,remote-config=1";
        ASSERT_TRUE(sim.start({"--device", "id=CAM1" + common, "--device", "id=CAM2" + common, "--loop-frames", "25"}));
        h = loggedIn("CAM1");
    }
    // The client side closes its logins while the simulator still runs; only then is the simulator
    // stopped.
    void TearDown() override {
        OL_Cleanup();
        sim.stop();
    }
    int loggedIn(const std::string &id) {
        const int handle = OL_Loc_LoginEx("127.0.0.1", sim.port(id), "admin", "pw-answer", 0, "", -1);
        // The login call hands back a handle before the login is complete, so the event is
        // awaited. EXPECT is used because ASSERT cannot return from a function with a value; after
        // a timeout the handle is still returned.
        EXPECT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(handle, OL_EVENT_LOGGED_IN); }));
        return handle;
    }
    // Sends the GET or SET, then a version query behind it: answers come in
    // order, so once the version is answered the first has its answer or
    // never gets one.
    std::vector<Message> ask(int handle, const std::string &family, int code, const std::string &xml = "") {
        // Counted before anything is sent, since version answers from earlier calls may still be
        // recorded: with one already there, the wait below needs a second.
        const size_t versions = Recorder::instance().messages(handle, 1012).size();
        if (family == "set")
            EXPECT_EQ(OL_Loc_SetConfig(handle, code, 0, xml.c_str(), static_cast<int>(xml.size()), -1), 0);
        else
            EXPECT_EQ(OL_Loc_GetConfig(handle, code, 0, nullptr, 0, nullptr, -1), 0);
        EXPECT_EQ(OL_Loc_SendCommand(handle, 1012, 0, "", -1), 0);
        EXPECT_TRUE(waitUntil([&] { return Recorder::instance().messages(handle, 1012).size() > versions; }));
        // Returns everything recorded for this handle and code since the last clear, not just the
        // new answer, so a caller repeating a code clears the recorder first.
        return Recorder::instance().messages(handle, code);
    }

    Devsim sim;
    std::string pw;
    int h = 0;
};

// The test compares this text byte for byte with what the device stores. It has to differ from the
// device's initial LAN settings, or the checks for an unchanged store would prove nothing.
const char *const kNewLan =
    "<LANConfig MacAddress=\"00:12:34:56:78:01\" DHCP=\"0\" IPAddress=\"127.0.0.9\" Netmask=\"255.0.0.0\" "
    "Gateway=\"127.0.0.1\" DNS1=\"127.0.0.1\" DNS2=\"\" MTU=\"1500\"/>";

TEST_F(AnswerFaultTest, AFaultedSetIsAnsweredAsSetAndLeavesTheStoreAlone) {
    struct Case {
        Devsim::Answer how;
        bool answered;
        int result;
    };
    const std::string before = sim.param("CAM1", 305);  // what GET 305 answers, which SET 325 replaces
    ASSERT_FALSE(before.empty());
    const Case cases[] = {{Devsim::Answer::Refuse, true, -1}, {Devsim::Answer::Garble, true, 0},
                          {Devsim::Answer::Silent, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        Recorder::instance().clear();
        // Each round's fault takes the place of the one before it, with no Off in between.
        ASSERT_TRUE(sim.failAnswer("CAM1", "set", 325, c.how));
        const auto answers = ask(h, "set", 325, kNewLan);
        ASSERT_EQ(answers.size(), c.answered ? 1u : 0u);
        if (c.answered) {
            EXPECT_EQ(resultOf(answers[0].packed), c.result);
            if (c.how == Devsim::Answer::Refuse) EXPECT_NE(answers[0].text.find("Result=\"-1\""), std::string::npos);
            // The byte 0xFF never occurs in valid UTF-8, so the text cannot parse although the
            // result beside it says 0.
            if (c.how == Devsim::Answer::Garble) EXPECT_NE(answers[0].text.find('\xff'), std::string::npos);
        }
        EXPECT_EQ(sim.param("CAM1", 305), before);
    }
    // One SET per round, the silent one included. The version queries do not add to the count of
    // SETs.
    EXPECT_EQ(sim.received("CAM1", "set", 325), 3);
    EXPECT_EQ(sim.setsReceived("CAM1"), 3);
    // Off: the SET is carried out again.
    ASSERT_TRUE(sim.failAnswer("CAM1", "set", 325, Devsim::Answer::Off));
    Recorder::instance().clear();
    const auto answers = ask(h, "set", 325, kNewLan);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(resultOf(answers[0].packed), 0);
    EXPECT_EQ(sim.param("CAM1", 305), kNewLan);
}

TEST_F(AnswerFaultTest, AFaultedGetAndOnlyThatCodeAndDevice) {
    const std::string stored = sim.param("CAM1", 300);
    ASSERT_FALSE(stored.empty());
    ASSERT_TRUE(sim.failAnswer("CAM1", "get", 300, Devsim::Answer::Garble));
    auto answers = ask(h, "get", 300);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(resultOf(answers[0].packed), 0);
    // A garbled GET still reports result 0; only the missing closing tag gives it away.
    EXPECT_EQ(answers[0].text.find("</NetworkConfig>"), std::string::npos) << answers[0].text;
    // Another code of the same device, and the same code of another device, answer as ever.
    Recorder::instance().clear();
    answers = ask(h, "get", 305);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, sim.param("CAM1", 305));
    const int h2 = loggedIn("CAM2");
    // No clear is needed here, as messages are looked up by handle and h2 has none for this code
    // yet.
    answers = ask(h2, "get", 300);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, sim.param("CAM2", 300));
    ASSERT_TRUE(sim.failAnswer("CAM1", "get", 305, Devsim::Answer::Silent));
    // Drops the good answer to 305 fetched earlier, which would otherwise make the silent one look
    // answered.
    Recorder::instance().clear();
    EXPECT_TRUE(ask(h, "get", 305).empty());
    // clear lifts every fault of the device.
    ASSERT_TRUE(sim.clearAnswerFaults("CAM1"));
    Recorder::instance().clear();
    answers = ask(h, "get", 300);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, stored);
    EXPECT_EQ(ask(h, "get", 305).size(), 1u);
    // The garbled GET and the one after the faults were lifted; the GET sent to CAM2 is not
    // counted here.
    EXPECT_EQ(sim.received("CAM1", "get", 300), 2);
    EXPECT_EQ(sim.setsReceived("CAM1"), 0);
    ASSERT_TRUE(sim.clearReceived("CAM1"));
    EXPECT_EQ(sim.received("CAM1", "get", 300), 0);
}

TEST_F(AnswerFaultTest, BadAnswerFaultCommandsAreRefused) {
    for (const char *bad : {"answer-fail CAM1 put 325 refuse", "answer-fail CAM1 set x refuse",
                            "answer-fail CAM1 set 325 maybe", "answer-fail CAM1 set 325", "answer-fail CAM1 set -1 off",
                            "answer-fail CAM1 set 325 refuse now", "answer-fail NOPE set 325 refuse",
                            "received CAM1 everything"})
        EXPECT_NE(sim.control(bad).find("\"ok\":false"), std::string::npos) << bad;
    // Without further words the command lists the device's faults. The empty list shows that none
    // of the refused commands left one behind.
    const std::string state = sim.control("answer-fail CAM1");
    EXPECT_NE(state.find("\"faults\":{}"), std::string::npos) << state;
    ASSERT_TRUE(sim.failAnswer("CAM1", "hw", 1201, Devsim::Answer::Refuse));
    EXPECT_NE(sim.control("answer-fail CAM1").find("\"hw 1201\":\"refuse\""), std::string::npos);
}

}  // namespace

// The day and month searches (family "search"): refused, garbled or silent
// like a GET, the other search answering as ever.
TEST_F(AnswerFaultTest, TheDayAndMonthSearchesTakeFaultsToo) {
    const std::string day = "20260315";
    // Works like ask(), which can send only a GET or SET: the version query sent behind the search
    // marks the point after which no answer to it can come.
    auto search = [&](int code) {
        const size_t versions = Recorder::instance().messages(h, 1012).size();
        if (code == 3016)
            EXPECT_EQ(OL_Loc_SearchMonthRecords(h, 0, day.c_str(), -1), 0);
        else
            EXPECT_EQ(OL_Loc_SearchDayRecords(h, 0, day.c_str(), -1), 0);
        EXPECT_EQ(OL_Loc_SendCommand(h, 1012, 0, "", -1), 0);
        EXPECT_TRUE(waitUntil([&] { return Recorder::instance().messages(h, 1012).size() > versions; }));
        return Recorder::instance().messages(h, code);
    };
    const struct {
        Devsim::Answer how;
        bool answered;
        int result;
    } cases[] = {{Devsim::Answer::Refuse, true, -1}, {Devsim::Answer::Garble, true, 0},
                 {Devsim::Answer::Silent, false, 0}};
    for (int code : {3001, 3016}) {
        const int other = code == 3001 ? 3016 : 3001;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(code) + " " + std::to_string(static_cast<int>(c.how)));
            Recorder::instance().clear();
            ASSERT_TRUE(sim.failAnswer("CAM1", "search", code, c.how));
            const auto answers = search(code);
            ASSERT_EQ(answers.size(), c.answered ? 1u : 0u);
            if (c.answered) {
                EXPECT_EQ(resultOf(answers[0].packed), c.result);
                // An undisturbed search answer names ChannelId, as the other search shows below,
                // so its absence here comes from the fault.
                EXPECT_EQ(answers[0].text.find("ChannelId"), std::string::npos) << answers[0].text;
            }
            // Sent while the fault on the first code is still in force.
            const auto fine = search(other);
            ASSERT_EQ(fine.size(), 1u);
            EXPECT_EQ(resultOf(fine[0].packed), 0);
            EXPECT_NE(fine[0].text.find("ChannelId"), std::string::npos);
        }
        // The last case leaves the code silent. Without Off, the second pass, where 3001 becomes
        // the other search, would get no answer from it.
        ASSERT_TRUE(sim.failAnswer("CAM1", "search", code, Devsim::Answer::Off));
        Recorder::instance().clear();
        ASSERT_EQ(search(code).size(), 1u);
    }
}
