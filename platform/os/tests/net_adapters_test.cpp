/*
 * Checks the os helpers against the real machine: network adapters, the neighbour table, ping,
 * free disk space, running programs and the autostart entry. Parsers are fed fixed text, while the
 * other calls meet the real system, so results that vary by host are checked loosely or skipped.
 * The autostart tests share a fixture that points XDG_CONFIG_HOME at a fresh temporary folder,
 * which has to happen before any autostart call so that entries land there.
 */
#include "os/autostart.h"
#include "os/net_adapters.h"
#include "os/run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "testenv/temp_path.h"

namespace {

TEST(NetAdapters, ListsThisMachine) {
  std::vector<os::AdapterAddress> list;
  ASSERT_TRUE(os::listAdapterAddresses(&list));
  bool loopback = false;
  for (const auto& a : list) {
    EXPECT_FALSE(a.ipv4.empty());
    if (a.ipv4 == "127.0.0.1") {
      loopback = true;
      EXPECT_TRUE(a.loopback);
      EXPECT_TRUE(a.isVirtual);
      EXPECT_EQ(a.prefixLength, 8);
      EXPECT_EQ(a.netmask, "255.0.0.0");
    }
  }
  EXPECT_TRUE(loopback);
  EXPECT_TRUE(os::isVirtualInterface("lo"));
  // A name that matches no interface counts as virtual, and so does one shaped like a path.
  EXPECT_TRUE(os::isVirtualInterface("no-such-if0"));
  EXPECT_TRUE(os::isVirtualInterface("../x"));
}

TEST(NetAdapters, NeighbourTableParsing) {
  std::string pathPath = testenv::tempPath("arpXXXXXX");
  // mkstemp writes the chosen name over the X's, so path has to point into a writable buffer that
  // outlives its use.
  char* path = &pathPath[0];
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text =
      "IP address       HW type     Flags       HW address            Mask     Device\n"
      "192.168.1.1      0x1         0x2         aa:bb:cc:dd:ee:01     *        eth0\n"
      "192.168.1.7      0x1         0x0         00:00:00:00:00:00     *        eth0\n"
      "192.168.1.9      0x1         0x2         00:00:00:00:00:00     *        eth0\n"
      "garbage\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  auto n = os::readNeighbourTable(path);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].ipv4, "192.168.1.1");
  // The table holds the address in lower case; the reader returns it in upper case.
  EXPECT_EQ(n[0].mac, "AA:BB:CC:DD:EE:01");
  EXPECT_EQ(n[0].device, "eth0");
  unlink(path);
  EXPECT_TRUE(os::readNeighbourTable("/nonexistent/arp").empty());
}

TEST(NetAdapters, PingOutputAndLoopback) {
  // The result is the received count, so 0 (nobody answered) stays distinct from -1 (no count in
  // the text).
  EXPECT_EQ(os::parsePingReplies("3 packets transmitted, 1 received, 66.6667% packet loss, time 2003ms"), 1);
  EXPECT_EQ(os::parsePingReplies("3 packets transmitted, 0 received, 100% packet loss"), 0);
  EXPECT_EQ(os::parsePingReplies("ping: unknown host"), -1);
  // These two come before the skip, so they have to give Error even on a host without ping.
  EXPECT_EQ(os::pingAddress("not an address"), os::PingResult::Error);
  EXPECT_EQ(os::pingAddress("127.0.0.1; rm -rf /"), os::PingResult::Error);
  if (os::findProgram("ping").empty()) GTEST_SKIP() << "no ping program";
  EXPECT_EQ(os::pingAddress("127.0.0.1", 1), os::PingResult::Answered);
}

TEST(NetAdapters, DiskFree) {
  uint64_t bytes = 0;
  EXPECT_TRUE(os::diskFreeBytes("/tmp", &bytes));
  EXPECT_GT(bytes, 0u);
  EXPECT_FALSE(os::diskFreeBytes("/nonexistent/folder", &bytes));
}

TEST(RunProgram, OutputExitCodeAndDeadline) {
  const std::string sh = os::findProgram("sh");
  ASSERT_FALSE(sh.empty());
  // With sh -c, the first argument after the script becomes $0, so echo shows exactly how that
  // argument arrived.
  auto r = os::runProgram(sh, {"-c", "echo \"$0\"; exit 3", "a b;c"}, 5000);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.output, "a b;c\n");  // the argument arrives as one word
  EXPECT_EQ(r.exitCode, 3);
  // The limit of 100 runs out long before the five-second sleep ends.
  auto slow = os::runProgram(sh, {"-c", "sleep 5"}, 100);
  EXPECT_TRUE(slow.timedOut);
  EXPECT_FALSE(os::runProgram("relative/path", {}, 100).started);
  EXPECT_FALSE(os::runProgram("/nonexistent/prog", {}, 100).started);
  EXPECT_TRUE(os::findProgram("no-such-program-xyz").empty());
}

class Autostart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplPath = testenv::tempPath("xdgXXXXXX");
    char* tmpl = &tmplPath[0];
    dir = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  // rmdir removes only empty folders, hence the order: entry, its folder, then the root. A test
  // that puts other files in dir has to remove them itself.
  void TearDown() override {
    std::string cmd = dir + "/autostart/Kalmora.desktop";
    unlink(cmd.c_str());
    rmdir((dir + "/autostart").c_str());
    rmdir(dir.c_str());
  }
  std::string dir;
};

TEST_F(Autostart, WriteReadRemove) {
  // The space, dollar sign and double quotes all need care in an Exec line; reading back must undo
  // whatever quoting the write applied.
  const std::string exe = "/opt/My Apps/Kal$mora \"x\"/kalmora";
  ASSERT_TRUE(os::setAutostart("Kalmora", exe));
  std::ifstream f(os::autostartEntryPath("Kalmora"));
  std::string content((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("Exec=\""), std::string::npos);  // quoted
  std::string back;
  EXPECT_TRUE(os::readAutostart("Kalmora", &back));
  EXPECT_EQ(back, exe);
  // The path has more than 10 characters, so the read still reports an entry but hands back an
  // empty string instead of a cut one.
  EXPECT_TRUE(os::readAutostart("Kalmora", &back, 10));
  EXPECT_TRUE(back.empty());  // longer than allowed
  EXPECT_TRUE(os::removeAutostart("Kalmora"));
  // Removing an entry that is already absent counts as success.
  EXPECT_TRUE(os::removeAutostart("Kalmora"));
  EXPECT_FALSE(os::readAutostart("Kalmora", &back));
  // A name that would climb out of the folder is refused, as is a path whose newline would end the
  // Exec line early.
  EXPECT_FALSE(os::setAutostart("../evil", exe));
  EXPECT_FALSE(os::setAutostart("Kalmora", "bad\npath"));
}

// A user's file with a second name at the entry's (or a link there) is not
// the entry an earlier run wrote: it is neither replaced nor removed.
TEST_F(Autostart, AUsersFileAtTheEntrysNameStays) {
  const std::string folder = dir + "/autostart";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string users = dir + "/my-entry.desktop";
  { std::ofstream(users) << "[Desktop Entry]\nExec=mine\n"; }
  const std::string entry = os::autostartEntryPath("Kalmora");
  for (const bool hard : {true, false}) {
    SCOPED_TRACE(hard ? "a second name" : "a link");
    // The second pass has to clear the hard link of the first, or symlink would fail because the
    // name exists; on the first pass there is nothing to unlink.
    unlink(entry.c_str());
    ASSERT_EQ(hard ? link(users.c_str(), entry.c_str()) : symlink(users.c_str(), entry.c_str()), 0);
    struct stat before {};
    // lstat describes the link itself, not its target, so the inode comparison below notices a
    // replaced symlink as well as a replaced hard link.
    ASSERT_EQ(lstat(entry.c_str(), &before), 0);
    EXPECT_FALSE(os::setAutostart("Kalmora", "/opt/kalmora/kalmora"));
    EXPECT_FALSE(os::removeAutostart("Kalmora"));
    struct stat now {};
    ASSERT_EQ(lstat(entry.c_str(), &now), 0) << "the user's entry was removed";
    EXPECT_EQ(now.st_ino, before.st_ino) << "the user's entry was replaced";
    // An unchanged inode does not rule out a write through the link, so the text is compared too.
    std::ifstream f(users);
    std::string content((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "[Desktop Entry]\nExec=mine\n");
  }
  unlink(entry.c_str());
  unlink(users.c_str());
}

}  // namespace
