#include "os/data_root.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

class DataRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kalmora-dataroot-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    tmp_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(tmp_); }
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

// Runs f as an ordinary user: in a child that drops root's rights (to
// nobody) when the test runs as root, where permission bits are not
// enforced; in this process otherwise. The child hands f's text back.
std::string asOrdinaryUser(const std::function<std::string()>& f) {
  if (::geteuid() != 0) return f();
  int fds[2];
  if (::pipe(fds) != 0) return "<pipe failed>";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const std::string out = f();
    const ssize_t n = ::write(fds[1], out.data(), out.size());
    ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 4);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<child failed " + std::to_string(status) + ">";
  return out;
}

TEST_F(DataRootTest, ReadOnlyExecutableFolderFallsBackToHome) {
  const std::string ro = tmp_ + "/ro", home = tmp_ + "/home";
  ASSERT_EQ(::mkdir(ro.c_str(), 0555), 0);
  ASSERT_EQ(::mkdir(home.c_str(), 0777), 0);
  // Reachable and the home writable for the user the check runs as.
  ASSERT_EQ(::chmod(tmp_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(home.c_str(), 0777), 0);
  EXPECT_EQ(asOrdinaryUser([&] { return os::resolveDataRoot(nullptr, ro, home.c_str(), nullptr); }),
            home + "/.local/share/Kalmora");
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
