/*
 * Checks heartbeats on real files in a fresh temporary folder per test: beats through one writer
 * are read back as pid and count, and a beat whose name is linked to a user's file must fail.
 */
#include "os/heartbeat.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class HeartbeatFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kalmora-heartbeat-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    users_ = root_ + "/notes.txt";
    // The temporary stream closes at the end of this statement, so the text is on file before a
    // test reads it.
    std::ofstream(users_) << "a user's letter, longer than a beat's line\n";
    // Sets the mode whatever the umask, as the link test compares it with exactly 0644.
    ASSERT_EQ(::chmod(users_.c_str(), 0644), 0);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_, users_;
};

TEST_F(HeartbeatFile, BeatsIntoItsOwnFile) {
  os::HeartbeatWriter writer;
  const std::string path = os::heartbeatPath(root_);
  ASSERT_TRUE(writer.beat(path));
  ASSERT_TRUE(writer.beat(path));
  pid_t pid = 0;
  uint64_t count = 0;
  ASSERT_TRUE(os::readHeartbeat(path, &pid, &count));
  EXPECT_EQ(pid, ::getpid());
  EXPECT_EQ(count, 2u);
}

// A user's file at the heartbeat's name, by a symbolic link or a hard link,
// is never written: the beat fails, the user's file keeps its bytes, its
// size and its mode, and the name stays as it was.
TEST_F(HeartbeatFile, AUsersFileLinkedAtItsNameIsLeftAsItIs) {
  const std::string before = readAll(users_);
  struct Case {
    const char* what;
    int (*make)(const char* target, const char* name);
  };
  const Case cases[] = {{"a symbolic link", &::symlink}, {"a hard link", &::link}};
  for (const Case& c : cases) {
    const std::string path = os::heartbeatPath(root_);
    ASSERT_EQ(c.make(users_.c_str(), path.c_str()), 0) << c.what;
    os::HeartbeatWriter writer;
    EXPECT_FALSE(writer.beat(path)) << c.what;
    EXPECT_FALSE(writer.beat(path)) << c.what << ", beaten again";
    EXPECT_EQ(readAll(users_), before) << c.what;
    struct stat st {};
    ASSERT_EQ(::stat(users_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << c.what;
    struct stat at {};
    // lstat looks at the name itself; stat would follow the symbolic link to the user's file.
    ASSERT_EQ(::lstat(path.c_str(), &at), 0) << c.what << ": the name is gone";
    // Frees the name for the next case, since link fails with EEXIST on a name in use.
    ASSERT_EQ(::unlink(path.c_str()), 0);
  }
}

}  // namespace
