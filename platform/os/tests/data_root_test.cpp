#include "os/data_root.h"

#include <cstdio>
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
    // Directly under /tmp: an ordinary user (asOrdinaryUser) reaches into it,
    // never into the run's own folder (0700).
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

// A KALMORA_HOME that cannot be made is never replaced by another folder:
// the root is empty and the failure names the folder and why.
TEST_F(DataRootTest, AnEnvironmentFolderThatCannotBeMadeIsNamed) {
  const std::string file = tmp_ + "/plain";
  { FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  std::string failed, refused;
  EXPECT_EQ(os::resolveDataRoot((file + "/home/").c_str(), tmp_, "/nonexistent", nullptr, &failed, &refused), "");
  EXPECT_EQ(failed, file + "/home: Not a directory");
  EXPECT_EQ(refused, file + "/home");
  EXPECT_EQ(os::resolveDataRoot(file.c_str(), tmp_, "/nonexistent", nullptr, &failed, &refused), "");
  EXPECT_EQ(failed, file + ": Not a directory");
  EXPECT_EQ(refused, file);
  EXPECT_EQ(os::resolveDataRoot((tmp_ + "/ok").c_str(), tmp_, "/nonexistent", nullptr, &failed, &refused),
            tmp_ + "/ok");
  EXPECT_EQ(failed, "");
  EXPECT_EQ(refused, "");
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

// One lock name per data root, whatever spelling reaches it.
TEST_F(DataRootTest, LockNamePerDataRoot) {
  ASSERT_TRUE(os::makePath(tmp_ + "/a") && os::makePath(tmp_ + "/b"));
  ASSERT_EQ(::symlink((tmp_ + "/a").c_str(), (tmp_ + "/link").c_str()), 0);
  const std::string a = os::dataRootLockName("Kalwatch", tmp_ + "/a");
  EXPECT_EQ(a.rfind("Kalwatch-", 0), 0u);
  EXPECT_EQ(a.size(), std::string("Kalwatch-").size() + 16);
  EXPECT_EQ(os::dataRootLockName("Kalwatch", tmp_ + "/a/"), a);
  EXPECT_EQ(os::dataRootLockName("Kalwatch", tmp_ + "/link"), a);
  EXPECT_NE(os::dataRootLockName("Kalwatch", tmp_ + "/b"), a);
  EXPECT_NE(os::dataRootLockName("Kalmora", tmp_ + "/a"), a);
}

// A data root made by someone else with 0755 becomes 0700, and what is made in
// it afterwards (files, folders) is the user's only. Run in a child: the umask
// is the process's.
TEST_F(DataRootTest, PrivateDataRootAndWhatIsWrittenInIt) {
  const std::string root = tmp_ + "/root";
  ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  // Left by a script with umask 022: an ini and a picture folder.
  { std::FILE* f = std::fopen((root + "/kalmora.ini").c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  ASSERT_EQ(::chmod((root + "/kalmora.ini").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir((root + "/picture").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((root + "/picture").c_str(), 0755), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!os::makeDataRootPrivate(root)) ::_exit(1);
    if (!os::makePath(root + "/video/2026-12-19", 0755)) ::_exit(2);
    FILE* f = std::fopen((root + "/video/2026-12-19/a.mp4").c_str(), "w");
    if (!f) ::_exit(3);
    std::fclose(f);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  struct stat st {};
  auto mode = [&](const std::string& p) { return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 01000u; };
  EXPECT_EQ(mode(root), 0700u);
  EXPECT_EQ(mode(root + "/kalmora.ini"), 0600u);
  EXPECT_EQ(mode(root + "/picture"), 0700u);
  EXPECT_EQ(mode(root + "/video"), 0700u);
  EXPECT_EQ(mode(root + "/video/2026-12-19"), 0700u);
  EXPECT_EQ(mode(root + "/video/2026-12-19/a.mp4"), 0600u);
  EXPECT_FALSE(os::makeDataRootPrivate(tmp_ + "/missing"));
}

// What a user keeps directly in the data root (it is the executable's folder
// of a portable install, or a folder the user named) is the user's: a plain
// file of one name of another name than the program's keeps its mode, as a
// file of the program's name with a second name elsewhere does.
TEST_F(DataRootTest, AUsersFilesInTheDataRootKeepTheirMode) {
  const std::string root = tmp_ + "/root";
  ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
  const auto make = [&](const std::string& name) {
    std::FILE* f = std::fopen((root + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(::chmod((root + "/" + name).c_str(), 0644), 0);
  };
  make("notes.txt");
  make("kalmora.ini");
  make("shared.txt");
  ASSERT_EQ(::link((root + "/shared.txt").c_str(), (root + "/kalmora.log").c_str()), 0);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(os::makeDataRootPrivate(root) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  struct stat st {};
  auto mode = [&](const std::string& name) {
    return ::lstat((root + "/" + name).c_str(), &st) == 0 ? (st.st_mode & 07777) : 01000u;
  };
  EXPECT_EQ(mode("kalmora.ini"), 0600u) << "the program's own file";
  EXPECT_EQ(mode("notes.txt"), 0644u) << "a user's file of another name";
  EXPECT_EQ(mode("shared.txt"), 0644u) << "a user's file with a second name at the program's";
}
