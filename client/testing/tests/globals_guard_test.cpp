// The globals guard as the cases meet it: what one case assigns is gone in
// every other case, whichever ran first; a suite's own setting holds for its
// cases and is gone after the suite.
#include <QString>

#include <gtest/gtest.h>

#include <cstring>

#include "core/globals.h"
#include "core/login_state.h"

namespace {

const char kChanged[] = "changed-by-a-case";

bool anyChanged() {
  return g_appDirPath == kChanged || g_renderMode.load() == 77 || std::strcmp(g_localUserName, kChanged) == 0 ||
         g_runMode == 77 || g_isCloudLogin;
}

void changeAll() {
  g_appDirPath = kChanged;
  g_renderMode = 77;
  std::strcpy(g_localUserName, kChanged);
  g_runMode = 77;
  g_isCloudLogin = true;
}

// Two cases that each change every global and find none changed at their
// start: the first to run checks nothing, the second checks the guard.
TEST(GlobalsGuard, ACaseFindsNoChangeOfAnotherCaseFirst) {
  EXPECT_FALSE(anyChanged());
  changeAll();
}

TEST(GlobalsGuard, ACaseFindsNoChangeOfAnotherCaseSecond) {
  EXPECT_FALSE(anyChanged());
  changeAll();
}

class SuiteSetting : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_runMode = 5; }
};

TEST_F(SuiteSetting, HoldsForEachCaseOfTheSuiteFirst) {
  EXPECT_EQ(g_runMode, 5);
  g_runMode = 6;
}

TEST_F(SuiteSetting, HoldsForEachCaseOfTheSuiteSecond) {
  EXPECT_EQ(g_runMode, 5);
  g_runMode = 6;
}

TEST(GlobalsGuardAfterSuite, TheSuiteSettingIsGone) { EXPECT_NE(g_runMode, 5); }

}  // namespace
