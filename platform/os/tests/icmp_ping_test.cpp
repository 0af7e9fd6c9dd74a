#include "os/icmp_ping.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include "testenv/temp_path.h"

TEST(IcmpPing, GroupRangeDecidesTheDatagramSocket) {
  const struct {
    const char* range;
    std::vector<gid_t> groups;
    bool admits;
  } cases[] = {
      {"1\t0", {0, 100}, false},        // the kernel's "nobody" default
      {"0 2147483647", {1000}, true},   // everyone
      {"100 200", {99, 201}, false},    {"100 200", {5, 150}, true},
      {"", {0}, false},                 {"garbage", {0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(os::pingGroupRangeAdmits(c.range, c.groups), c.admits) << c.range;
}

TEST(IcmpPing, Checksum) {
  // An echo request with identifier and sequence 0 and data 0. Words are summed
  // in little-endian order and stored low byte first, so the wire bytes are F7 FF.
  unsigned char req[12] = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const uint16_t c = os::icmpChecksum(req, 12);
  EXPECT_EQ(c, 0xFFF7);
  req[2] = static_cast<unsigned char>(c & 0xFF);
  req[3] = static_cast<unsigned char>(c >> 8);
  EXPECT_EQ(os::icmpChecksum(req, 12), 0);  // a packet with its checksum sums to zero
  const unsigned char odd[3] = {0x01, 0x02, 0x03};
  EXPECT_EQ(os::icmpChecksum(odd, 3), static_cast<uint16_t>(~(0x0201 + 0x0003)));
}

TEST(IcmpPing, ChoiceFollowsTheRangeFile) {
  std::string pathPath = testenv::tempPath("pingrangeXXXXXX");
  char* path = &pathPath[0];
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // Not admitted: never the datagram socket; a raw socket when the process
  // may open one, else the program.
  std::ofstream(path) << "1 0\n";
  const os::PingMethod m = os::choosePingMethod(path);
  EXPECT_TRUE(m == os::PingMethod::Raw || m == os::PingMethod::Program);
  // Admitted by the file: the datagram socket, unless the kernel's own range
  // refuses the socket, which falls through to the same next form.
  std::ofstream(path) << "0 2147483647\n";
  const os::PingMethod admitted = os::choosePingMethod(path);
  EXPECT_TRUE(admitted == os::PingMethod::Datagram || admitted == m);
  std::remove(path);
}

TEST(IcmpPing, EachFormProbesLoopbackAndRefusesBadAddresses) {
  EXPECT_EQ(os::pingIcmp("not-an-address"), os::PingResult::Error);
  EXPECT_EQ(os::pingIcmp("256.1.1.1"), os::PingResult::Error);
  for (os::PingMethod m : {os::PingMethod::Datagram, os::PingMethod::Raw}) {
    const os::PingResult r = os::pingIcmpWith(m, "127.0.0.1", 3, 200);
    // A form this host does not allow fails as Error, never as an answer or silence.
    EXPECT_TRUE(r == os::PingResult::Answered || r == os::PingResult::Error) << static_cast<int>(m);
  }
  EXPECT_EQ(os::pingIcmp("127.0.0.1", 3, 200), os::PingResult::Answered);
}
