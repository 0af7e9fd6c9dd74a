#include "os/data_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DataRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kalmora-dataroot-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    tmp_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + tmp_ + "'").c_str()); }
  std::string tmp_;
};

TEST_F(DataRootTest, EnvironmentWinsAndIsCreated) {
  std::string home = tmp_ + "/env/root/";
  EXPECT_EQ(os::resolveDataRoot(home.c_str(), tmp_, "/nonexistent", nullptr), tmp_ + "/env/root");
  struct stat st {};
  ASSERT_EQ(::stat((tmp_ + "/env/root").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(DataRootTest, WritableExecutableFolderIsPortableInstall) {
  EXPECT_EQ(os::resolveDataRoot("", tmp_, "/nonexistent", nullptr), tmp_);
  EXPECT_EQ(os::resolveDataRoot(nullptr, tmp_ + "/", "/nonexistent", nullptr), tmp_);
}

TEST_F(DataRootTest, ReadOnlyExecutableFolderFallsBackToHome) {
  std::string ro = tmp_ + "/ro";
  ASSERT_EQ(::mkdir(ro.c_str(), 0500), 0);
  if (::access(ro.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root: permission bits are not enforced";
  EXPECT_EQ(os::resolveDataRoot(nullptr, ro, tmp_.c_str(), nullptr), tmp_ + "/.local/share/Kalmora");
}

TEST_F(DataRootTest, MissingExecutableFolderUsesXdgDataHome) {
  EXPECT_EQ(os::resolveDataRoot(nullptr, tmp_ + "/missing", "/nonexistent", (tmp_ + "/xdg").c_str()),
            tmp_ + "/xdg/Kalmora");
}

TEST_F(DataRootTest, NoCandidateGivesEmpty) {
  EXPECT_EQ(os::resolveDataRoot(nullptr, tmp_ + "/missing", nullptr, nullptr), "");
}

TEST(DataRoot, ExecutableDirIsAbsolute) {
  std::string dir = os::executableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir[0], '/');
  EXPECT_EQ(os::executablePath().rfind(dir, 0), 0u);
}

}  // namespace
