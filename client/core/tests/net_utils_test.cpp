/*
 * Checks address scanning and small address predicates without using the network, apart from one
 * loopback ping. The scan tests replace the prober, the neighbour table and, in one case, the
 * adapter list with lambdas, then compare the addresses a scan lists with those it probed. The
 * hooks receive addresses in network byte order, while the sets and the probe record hold host
 * order, hence the ntohl calls. The other tests call the functions directly, on literal values or
 * on this machine's adapters.
 */
#include "core/net_utils.h"

#include "core/dev_info.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

// Scans run against an injected prober and neighbour table: nothing leaves the machine.
class Scan : public ::testing::Test {
 protected:
  // The prober's result decides the outcome: 0 is an answer, -1 a probe that failed, 1 silence,
  // and of these just silence can leave an address free. The stop flag can go up on silent
  // addresses alone, as the other cases return before that test.
  void SetUp() override {
    setPingProber([this](uint32_t a) {
      probed.push_back(ntohl(a));
      const uint32_t h = ntohl(a);
      if (answering.count(h)) return 0;
      if (failing.count(h)) return -1;
      if (stopAfter && probed.size() >= stopAfter) stop = true;
      return 1;
    });
    setNeighbourLookup([this](uint32_t a) { return arp.count(ntohl(a)) > 0; });
  }
  // The lambdas capture the fixture, so they must be removed before it is destroyed. A prober left
  // installed would also stand in for the real probe that pingHost needs in a later test.
  void TearDown() override {
    setPingProber(nullptr);
    setNeighbourLookup(nullptr);
    setLocalAdapterSource(nullptr);
  }
  static uint32_t ip(const char* s) { return ipv4ToNumber(s); }
  std::vector<uint32_t> probed;
  std::set<uint32_t> answering, failing, arp;
  size_t stopAfter = 0;
  std::atomic<bool> stop{false};
};

TEST_F(Scan, SubnetFromTheStartAddress) {
  answering = {ip("192.0.2.102")};
  failing = {ip("192.0.2.103")};
  arp = {ip("192.0.2.104")};  // drops ICMP but answers ARP: not free
  QVector<TLocalIPInfo> out;
  EXPECT_EQ(getFreeIPsInSubnet("192.0.2.100", "255.255.255.0", "", 3, &out), 3);
  ASSERT_EQ(out.size(), 3);
  EXPECT_EQ(out[0].ipAddress, "192.0.2.100");
  EXPECT_EQ(out[1].ipAddress, "192.0.2.101");
  EXPECT_EQ(out[2].ipAddress, "192.0.2.105");
  EXPECT_EQ(out[0].gateway, "192.0.2.1");
  EXPECT_EQ(out[0].subnetMask, "255.255.255.0");
  for (uint32_t a : probed) EXPECT_GE(a, ip("192.0.2.100"));

  out.clear();
  probed.clear();
  // Asking for more than the subnet holds ends the list at .254, the last host before the
  // broadcast address.
  getFreeIPsInSubnet("192.0.2.100", "255.255.255.0", "", 1000, &out);
  EXPECT_EQ(out.back().ipAddress, "192.0.2.254");
  for (const auto& e : out) EXPECT_NE(e.ipAddress, "192.0.2.1");

  // A given gateway is skipped and recorded.
  out.clear();
  // The start is the network address, which is no host, and .1 is the gateway, so .2 comes first.
  getFreeIPsInSubnet("192.0.2.0", "255.255.255.0", "192.0.2.1", 2, &out);
  ASSERT_EQ(out.size(), 2);
  EXPECT_EQ(out[0].ipAddress, "192.0.2.2");

  out.clear();
  // A /32 mask leaves no host to offer.
  EXPECT_EQ(getFreeIPsInSubnet("192.0.2.5", "255.255.255.255", "", 10, &out), 0);
}

TEST_F(Scan, SubnetScanCanBeStopped) {
  stopAfter = 5;
  QVector<TLocalIPInfo> out;
  // A /16 has 65534 hosts, so the count cannot end this scan early. The flag goes up during the
  // fifth probe and no sixth may follow.
  getFreeIPsInSubnet("198.51.100.0", "255.255.0.0", "", 100000, &out, &stop);
  EXPECT_EQ(probed.size(), 5u);
}

TEST_F(Scan, FreeListWalksEachAdapterDownwards) {
  setLocalAdapterSource([] {
    return QVector<TLocalIPInfo>{{"192.0.2.20", "255.255.255.0", "", "eth0"},
                                 {"198.51.100.9", "255.255.255.252", "", "eth1"}};
  });
  QVector<TLocalIPInfo> out;
  EXPECT_EQ(getFreeIPList(3, &out, &stop), 3);
  EXPECT_EQ(out[0].ipAddress, "192.0.2.254");
  EXPECT_EQ(out[1].ipAddress, "192.0.2.253");
  EXPECT_EQ(out[0].gateway, "192.0.2.1");
  EXPECT_EQ(out[0].adapterName, "eth0");

  out.clear();
  probed.clear();
  // The /24 gives .254 down to .2, 253 addresses, less the adapter's own .20. The /30 spans .8 to
  // .11; without its network, broadcast and own address .9, one is left.
  getFreeIPList(1000, &out, &stop);
  EXPECT_EQ(out.size(), 252 + 1);  // .254 .. .2 without .20, then .10 of the /30
  EXPECT_EQ(out.back().ipAddress, "198.51.100.10");
  // The adapter's own address and the gateway must be skipped before probing, not merely dropped
  // from the result.
  for (uint32_t a : probed) {
    EXPECT_NE(a, ip("192.0.2.20"));
    EXPECT_NE(a, ip("192.0.2.1"));
  }

  out.clear();
  EXPECT_EQ(getFreeIPList(0, &out, &stop), 1);  // the size test follows the append

  probed.clear();
  out.clear();
  // A flag raised beforehand prevents even the first probe. This case comes last because the calls
  // above share the flag and need it down.
  stop = true;
  EXPECT_EQ(getFreeIPList(10, &out, &stop), 0);
  EXPECT_TRUE(probed.empty());
}

TEST(NetUtils, AdapterFilterAndTests) {
  EXPECT_TRUE(isVirtualAdapter("vEthernet", "Hyper-V Virtual Ethernet"));
  EXPECT_TRUE(isVirtualAdapter("eth0", "some virtual nic"));
  EXPECT_TRUE(isVirtualAdapter("docker0", ""));
  EXPECT_TRUE(isVirtualAdapter("", "OpenVPN tap"));
  EXPECT_FALSE(isVirtualAdapter("eth0", "e1000e"));

  QVector<TLocalIPInfo> adapters{{"192.168.1.20", "255.255.255.0", "", ""}};
  EXPECT_TRUE(isInLocalSubnet("192.168.1.200", "255.255.255.0", &adapters));
  EXPECT_FALSE(isInLocalSubnet("192.168.2.200", "255.255.255.0", &adapters));
  QVector<TLocalIPInfo> none;
  EXPECT_FALSE(isInLocalSubnet("192.168.1.200", "255.255.255.0", &none));
  // Addresses of this host are never another segment, whatever the mask.
  for (const char* own : {"127.0.0.1", "192.168.1.20"}) {
    for (const char* mask : {"255.255.255.0", "255.0.0.0", "255.255.255.255", ""}) {
      EXPECT_TRUE(isInLocalSubnet(own, mask, &adapters)) << own << " " << mask;
    }
  }
  EXPECT_TRUE(isInLocalSubnet("127.0.0.1", "255.0.0.0", &none)) << "loopback without adapters";
  EXPECT_FALSE(isInLocalSubnet("127.200.0.21", "255.255.255.0", &adapters)) << "a simulated device elsewhere";
  EXPECT_FALSE(isInLocalSubnet("192.168.1.21", "255.255.0.0", &adapters)) << "a neighbour with another mask";
  EXPECT_FALSE(isInLocalSubnet("0.0.0.0", "255.255.255.0", &adapters));

  // The comparison is on the text before the last dot: "192.168.01" and "192.168.1" differ
  // although they mean the same network, and a string without a dot has no prefix, even against
  // itself.
  EXPECT_TRUE(hasSameIPPrefix("192.168.1.10", {"10.0.0.1", "192.168.1.200"}));
  EXPECT_FALSE(hasSameIPPrefix("192.168.01.5", {"192.168.1.5"}));
  EXPECT_FALSE(hasSameIPPrefix("", {"192.168.1.5"}));
  EXPECT_FALSE(hasSameIPPrefix("nodot", {"nodot"}));

  ORV_DEV_INFO recs[2];
  fitText(recs[0].key, "192.168.1.30");
  fitText(recs[0].devId, "A");
  fitText(recs[1].key, "192.168.1.31");
  fitText(recs[1].devId, "B");
  // A conflict is the same address under a different device id. A device does not conflict with
  // its own record, an empty id reports none, and a count of 1 keeps the second record out of the
  // search.
  EXPECT_TRUE(hasIPConflict("192.168.1.30", "X", recs, 2));
  EXPECT_FALSE(hasIPConflict("192.168.1.30", "A", recs, 2));
  EXPECT_FALSE(hasIPConflict("192.168.1.30", "", recs, 2));
  EXPECT_FALSE(hasIPConflict("192.168.1.31", "X", recs, 1));
  EXPECT_EQ(ipv4ToNumber("not an ip"), 0u);
}

TEST(NetUtils, ThisMachine) {
  QVector<TLocalIPInfo> list;
  getLocalIPInfoList(&list);
  // The adapters depend on the machine, so an empty list passes.
  for (const auto& e : list) {
    EXPECT_NE(e.ipAddress, "127.0.0.1");
    EXPECT_NE(ipv4ToNumber(e.subnetMask), 0u) << e.ipAddress.toStdString();
  }
  EXPECT_EQ(pingHost(htonl(INADDR_LOOPBACK)), 0);  // the real probe, loopback only
}

}  // namespace
