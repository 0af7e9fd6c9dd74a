// The suite-wide devsim holder: the password file it writes is what devsim
// logs in against, and stopping removes that file and its folder, after a
// failed start as well.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "suite_devsim.h"

using namespace oltest;

namespace {

// Takes a SuiteDevsim through a normal run, a failed start and a second start, and looks on disk
// for the password file and its folder after each. The first case also logs in, which shows that
// devsim read the password from that file.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

TEST(SuiteDevsim, StartedDevsimTakesThePasswordAndStopRemovesTheFile) {
    fastSettings();
    Recorder::instance().install();
    SuiteDevsim sim;
    ASSERT_TRUE(sim.start("suite-pw-1", [](const std::string& pwFile) {
        return std::vector<std::string>{"--device", "id=SCAM,type=camera,main=256x144,sub=256x144,password-file=" + pwFile};
    }));
    // A copy, because passwordPath returns a reference to the string that stop clears.
    const std::string file = sim.passwordPath();
    ASSERT_TRUE(exists(file));
    const int h = OL_Loc_LoginEx("127.0.0.1", sim->port("SCAM"), "admin", "suite-pw-1", 0, "", -1);
    ASSERT_GT(h, 0);
    EXPECT_TRUE(waitUntil([&] { return Recorder::instance().hasEvent(h, OL_EVENT_LOGGED_IN); }));
    // Read only after the logged-in event, when the login is known to have succeeded.
    EXPECT_EQ((*sim).stat("SCAM", "logins_ok"), 1);
    OL_Loc_Logout(h);

    sim.stop();
    EXPECT_EQ(sim.get(), nullptr);
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(exists(folderOf(file)));
    sim.stop();  // a second stop is harmless
    OL_Cleanup();
}

TEST(SuiteDevsim, FailedStartIsCleanedUpByStop) {
    SuiteDevsim sim;
    // devsim refuses a device without a password.
    EXPECT_FALSE(sim.start("suite-pw-2", [](const std::string&) {
        return std::vector<std::string>{"--device", "id=NOPW", "--loop-frames", "25"};
    }));
    // The file is written before devsim is launched, so a refused start leaves it until stop.
    const std::string file = sim.passwordPath();
    ASSERT_TRUE(exists(file));
    sim.stop();
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(exists(folderOf(file)));
}

TEST(SuiteDevsim, StartingAgainReplacesTheFirstPasswordFile) {
    SuiteDevsim sim;
    const auto args = [](const std::string& pwFile) {
        return std::vector<std::string>{"--device", "id=SCAM2,type=camera,main=256x144,sub=256x144,password-file=" + pwFile};
    };
    ASSERT_TRUE(sim.start("suite-pw-3", args));
    const std::string first = sim.passwordPath();
    // No stop is needed in between: start calls it first, which removes the old file and folder.
    ASSERT_TRUE(sim.start("suite-pw-4", args));
    EXPECT_FALSE(exists(first));
    EXPECT_NE(sim.passwordPath(), first);
    EXPECT_TRUE(exists(sim.passwordPath()));
}

}  // namespace
