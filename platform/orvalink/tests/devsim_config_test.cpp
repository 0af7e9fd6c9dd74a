// devsim read from a JSON device list: seeded parameters, multi-channel and
// battery devices, and the refusal to run without a password.
#include <gtest/gtest.h>

#include <fstream>

#include "devsim_process.h"

using namespace oltest;

namespace {

TEST(DevsimConfig, JsonDeviceListWithSeededParameters) {
    fastSettings();
    Recorder::instance().install();
    const std::string dir = scratchDir("olcfg");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/devices.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before devsim opens it.
    std::ofstream(path) << R"({"devices":[
        {"id":"MULTI1","type":"multi","channels":2,"password":"cfg-pw","battery":true,"4g":true,
         "main":"256x144","sub":"256x144","params":{"300":"<RESPONSE_PARAM Port=\"8091\"/>"}},
        {"id":"CAM9","password":"cfg-pw","main":"256x144","sub":"256x144","audio":false}]})";
    Devsim sim;
    // start() returns true only at the "ready" line; the "device" lines read before it have filled
    // the map that the checks and port() use.
    ASSERT_TRUE(sim.start({"--config", path, "--loop-frames", "25"}));
    ASSERT_EQ(sim.devices.size(), 2u);
    EXPECT_EQ(sim.devices["MULTI1"].channels, 2);
    // A channel of the multi-channel device logs in with its channel argument.
    const int h = OL_Loc_LoginEx("127.0.0.1", sim.port("MULTI1"), "admin", "cfg-pw", 0, "", 1);
    ASSERT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    // A 0 here is not yet the answer: the texts arrive through the message callback, so both lists
    // must be non-empty before either is indexed with [0].
    ASSERT_EQ(OL_Loc_GetConfig(h, 300, 0, nullptr, 0, nullptr, -1), 0);
    ASSERT_EQ(OL_Loc_SendCommand(h, 1020, 0, "", -1), 0);
    ASSERT_TRUE(waitUntil([&] {
        return !Recorder::instance().messages(h, 300).empty() && !Recorder::instance().messages(h, 1020).empty();
    }));
    // JSON parsing turns \" into a plain quote, so the seeded text must come back character for
    // character.
    EXPECT_EQ(Recorder::instance().messages(h, 300)[0].text, "<RESPONSE_PARAM Port=\"8091\"/>");
    const std::string sys = Recorder::instance().messages(h, 1020)[0].text;
    EXPECT_NE(sys.find("battery_powered"), std::string::npos);
    EXPECT_NE(sys.find("support_4g"), std::string::npos);
    OL_Cleanup();
}

TEST(DevsimConfig, ADeviceWithoutPasswordIsRefused) {
    Devsim sim;
    // The 5000 ms is only an upper bound: if devsim exits, its end of the pipe closes, read() gets
    // no byte and start() returns false early.
    EXPECT_FALSE(sim.start({"--device", "id=NOPW", "--loop-frames", "25"}, 5000));
}

}  // namespace
