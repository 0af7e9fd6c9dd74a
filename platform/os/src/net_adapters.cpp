/*
 * Gathers the machine's IPv4 adapters, neighbours and reachability, and the free space of a file
 * system. listAdapterAddresses takes addresses and flags from getifaddrs and fills in the rest
 * from /sys through the file-local helpers and isVirtualInterface. pingAddress runs the system's
 * ping and hands its output to parsePingReplies. The calls are independent of each other and keep
 * no state but the path of ping.
 */
#include "os/net_adapters.h"

#include "os/run_program.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace os {

namespace {

// A file that cannot be opened gives an empty string, just as an empty first line does.
std::string readLine(const std::string& path) {
  std::ifstream f(path);
  std::string s;
  if (f) std::getline(f, s);
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string dotted(uint32_t netOrder) {
  char buf[INET_ADDRSTRLEN] = {};
  in_addr a{};
  a.s_addr = netOrder;
  ::inet_ntop(AF_INET, &a, buf, sizeof(buf));
  return buf;
}

std::string driverName(const std::string& name) {
  char buf[PATH_MAX];
  const std::string link = "/sys/class/net/" + name + "/device/driver";
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof(buf) - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminating zero, so the string is built from the returned length.
  std::string target(buf, static_cast<size_t>(n));
  const size_t slash = target.rfind('/');
  // A target of "../../../bus/pci/drivers/e1000e" gives "e1000e".
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

}  // namespace

bool isVirtualInterface(const std::string& name, const std::string& sysRoot) {
  // A slash would lead the lookup below to some other directory, so such a name is answered
  // without touching the file system.
  if (name.empty() || name.find('/') != std::string::npos) return true;
  struct stat st {};
  const std::string base = sysRoot + "/" + name;
  if (::stat(base.c_str(), &st) != 0) return true;  // unknown to /sys: not a physical device
  return ::stat((base + "/device").c_str(), &st) != 0;
}

bool listAdapterAddresses(std::vector<AdapterAddress>* out) {
  if (!out) return false;
  out->clear();
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface can come with no address at all. One with two IPv4 addresses gives two entries,
    // one with none gives no entry.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !it->ifa_name) continue;
    AdapterAddress a;
    a.name = it->ifa_name;
    const uint32_t addr = reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr;
    a.ipv4 = dotted(addr);
    uint32_t mask = 0;
    if (it->ifa_netmask) mask = reinterpret_cast<sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr;
    a.netmask = dotted(mask);
    a.prefixLength = __builtin_popcount(ntohl(mask));
    a.up = it->ifa_flags & IFF_UP;
    a.running = it->ifa_flags & IFF_RUNNING;
    a.broadcast = it->ifa_flags & IFF_BROADCAST;
    a.multicast = it->ifa_flags & IFF_MULTICAST;
    a.loopback = it->ifa_flags & IFF_LOOPBACK;
    const std::string oper = readLine("/sys/class/net/" + a.name + "/operstate");
    // An unreadable operstate, or one such as "unknown", does not count as down; the flags then
    // decide alone.
    a.operational = a.up && a.running && oper != "down" && oper != "lowerlayerdown" && oper != "notpresent";
    a.isVirtual = a.loopback || isVirtualInterface(a.name);
    const std::string mac = upper(readLine("/sys/class/net/" + a.name + "/address"));
    a.mac = (mac.empty() || mac == "00:00:00:00:00:00") ? std::string() : mac;
    a.description = a.isVirtual ? std::string("Virtual adapter") : driverName(a.name);
    out->push_back(a);
  }
  ::freeifaddrs(list);
  return true;
}

std::vector<Neighbour> readNeighbourTable(const std::string& path) {
  std::vector<Neighbour> out;
  std::ifstream f(path);
  std::string line;
  if (!f || !std::getline(f, line)) return out;  // header line
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::string ip, hwType, flags, mac, mask, dev;
    if (!(s >> ip >> hwType >> flags >> mac >> mask >> dev)) continue;
    // The flags column is hexadecimal, such as 0x2. A row with no flag set or an all-zero address
    // has no hardware address to report.
    const unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
    if (fl == 0 || mac == "00:00:00:00:00:00") continue;
    out.push_back({ip, upper(mac), dev});
  }
  return out;
}

// Walks back over the digits before " received". No count found is -1, kept apart from a true
// count of 0.
int parsePingReplies(const std::string& output) {
  // "3 packets transmitted, 1 received, 66.6667% packet loss, time 2003ms"
  const size_t pos = output.find(" received");
  if (pos == std::string::npos) return -1;
  size_t start = pos;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(output[start - 1]))) --start;
  if (start == pos) return -1;
  return std::atoi(output.substr(start, pos - start).c_str());
}

PingResult pingAddress(const std::string& ipv4, int attempts, int timeoutMs) {
  in_addr a{};
  // Only a dotted IPv4 address passes, so a host name or an option never reaches ping's arguments.
  if (::inet_pton(AF_INET, ipv4.c_str(), &a) != 1) return PingResult::Error;
  // Looked up on the first call that gets here; an empty result is kept for the life of the
  // process too.
  static const std::string ping = findProgram("ping");
  if (ping.empty()) return PingResult::Error;
  if (attempts < 1) attempts = 1;
  // Rounded up to whole seconds for -w: 1500 ms gives 2, and runProgram then gets 4000 ms, so that
  // ping's own deadline comes first and its summary can still be read.
  const int deadlineSec = timeoutMs <= 1000 ? 1 : (timeoutMs + 999) / 1000;
  const RunResult r = runProgram(
      ping, {"-n", "-q", "-c", std::to_string(attempts), "-i", "0.2", "-w", std::to_string(deadlineSec), ipv4},
      deadlineSec * 1000 + 2000);
  if (!r.started || r.timedOut) return PingResult::Error;
  const int replies = parsePingReplies(r.output);
  if (replies > 0) return PingResult::Answered;
  // Silence needs both a parsed count of 0 and an exit code of 0 or 1; anything else is an error,
  // not an absent host.
  if (replies == 0 && (r.exitCode == 0 || r.exitCode == 1)) return PingResult::Silent;
  return PingResult::Error;
}

// freeBytes may be null to ask only whether the path can be queried; on failure it is left
// unwritten.
bool diskFreeBytes(const std::string& path, uint64_t* freeBytes) {
  struct statvfs st {};
  if (path.empty() || ::statvfs(path.c_str(), &st) != 0) return false;
  if (freeBytes) *freeBytes = static_cast<uint64_t>(st.f_bfree) * static_cast<uint64_t>(st.f_frsize);
  return true;
}

}  // namespace os
