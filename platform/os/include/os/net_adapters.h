#pragma once
// Network adapters, their IPv4 addresses and hardware addresses (getifaddrs
// and /sys/class/net), the neighbour (ARP) table, and a ping probe.
#include <cstdint>
#include <string>
#include <vector>

namespace os {

struct AdapterAddress {
  std::string name;         // interface name (eth0, wlp2s0, docker0, ...)
  std::string description;  // driver name, or "Virtual adapter" for software interfaces
  std::string ipv4;         // dotted address
  int prefixLength = 0;     // on-link prefix of that address
  std::string netmask;      // dotted mask
  std::string mac;          // "AA:BB:CC:DD:EE:FF", empty when the interface has none
  bool up = false, running = false, broadcast = false, multicast = false, loopback = false;
  bool operational = false; // up, running and its operational state is not "down"
  bool isVirtual = false;   // a software interface (bridge, veth, tun, docker, loopback, ...)
};

// One entry per IPv4 address of every interface, in the system's order.
// False (and an empty list) when the system cannot be asked.
bool listAdapterAddresses(std::vector<AdapterAddress>* out);

// True for a software interface: it has no device below it in /sys.
// sysRoot is for tests ("/sys/class/net" by default).
bool isVirtualInterface(const std::string& name, const std::string& sysRoot = "/sys/class/net");

struct Neighbour {
  std::string ipv4;
  std::string mac;
  std::string device;
};

// The complete entries of the neighbour table (flags set, hardware address not
// zero). path is for tests.
std::vector<Neighbour> readNeighbourTable(const std::string& path = "/proc/net/arp");

// Result of one ping probe of an IPv4 address.
enum class PingResult { Answered = 0, Silent = 1, Error = -1 };

// Probes the address with the system's ping program (three echo requests,
// about one second in all), run with an argument list. The address must be a
// dotted IPv4 address; anything else is an Error.
PingResult pingAddress(const std::string& ipv4, int attempts = 3, int timeoutMs = 1000);

// Parses the summary of Linux ping output: the number of replies received, or
// -1 when the text holds no summary line.
int parsePingReplies(const std::string& output);

// Free bytes of the volume holding path (all free blocks, not only the
// caller's quota). False when the system call fails.
bool diskFreeBytes(const std::string& path, uint64_t* freeBytes);

}  // namespace os
