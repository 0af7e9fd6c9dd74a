#include "os/icmp_ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace os {

uint16_t icmpChecksum(const void* data, size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < length; i += 2) sum += static_cast<uint32_t>(p[i] | (p[i + 1] << 8));
  if (i < length) sum += p[i];
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

namespace {

std::vector<gid_t> processGroups() {
  std::vector<gid_t> groups{getgid(), getegid()};
  const int n = getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> more(static_cast<size_t>(n));
    if (getgroups(n, more.data()) == n) groups.insert(groups.end(), more.begin(), more.end());
  }
  return groups;
}

int openIcmp(int type) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
  return fd;
}

// One echo exchange over an open socket; raw sockets carry the IP header.
PingResult probeSocket(int fd, bool raw, const in_addr& to, int attempts, int waitMs) {
  static std::mt19937 rng(std::random_device{}());
  const uint16_t ident = static_cast<uint16_t>(rng());
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_addr = to;
  for (int seq = 1; seq <= attempts; ++seq) {
    uint8_t packet[64] = {};
    auto* h = reinterpret_cast<icmphdr*>(packet);
    h->type = ICMP_ECHO;
    h->un.echo.id = htons(ident);
    h->un.echo.sequence = htons(static_cast<uint16_t>(seq));
    h->checksum = icmpChecksum(packet, sizeof packet);
    if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&dst), sizeof dst) < 0) return PingResult::Error;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLIN, 0};
      const int r = ::poll(&p, 1, static_cast<int>(left.count()));
      if (r < 0) return PingResult::Error;
      if (r == 0) break;
      uint8_t buf[1500];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) return PingResult::Error;
      if (from.sin_addr.s_addr != to.s_addr) continue;
      size_t off = 0;
      if (raw) {
        if (n < static_cast<ssize_t>(sizeof(iphdr))) continue;
        off = static_cast<size_t>(reinterpret_cast<const iphdr*>(buf)->ihl) * 4;
      }
      if (static_cast<size_t>(n) < off + sizeof(icmphdr)) continue;
      const auto* reply = reinterpret_cast<const icmphdr*>(buf + off);
      // The kernel gives datagram sockets their own identifier: only raw replies are matched by it.
      if (reply->type == ICMP_ECHOREPLY && (!raw || ntohs(reply->un.echo.id) == ident)) return PingResult::Answered;
    }
  }
  return PingResult::Silent;
}

}  // namespace

bool pingGroupRangeAdmits(const std::string& rangeText, const std::vector<gid_t>& groups) {
  std::istringstream in(rangeText);
  long long low = 0, high = -1;
  if (!(in >> low >> high) || low > high) return false;
  for (gid_t g : groups)
    if (static_cast<long long>(g) >= low && static_cast<long long>(g) <= high) return true;
  return false;
}

PingMethod choosePingMethod(const std::string& rangePath) {
  std::ifstream f(rangePath);
  std::string text;
  std::getline(f, text);
  if (pingGroupRangeAdmits(text, processGroups())) {
    const int fd = openIcmp(SOCK_DGRAM);
    if (fd >= 0) {
      ::close(fd);
      return PingMethod::Datagram;
    }
  }
  const int fd = openIcmp(SOCK_RAW);
  if (fd >= 0) {
    ::close(fd);
    return PingMethod::Raw;
  }
  return PingMethod::Program;
}

PingResult pingIcmpWith(PingMethod method, const std::string& ipv4, int attempts, int waitMs) {
  in_addr to{};
  if (::inet_pton(AF_INET, ipv4.c_str(), &to) != 1) return PingResult::Error;
  if (attempts < 1) attempts = 1;
  if (method == PingMethod::Program) return pingAddress(ipv4, attempts, std::max(1000, waitMs * attempts));
  const bool raw = method == PingMethod::Raw;
  const int fd = openIcmp(raw ? SOCK_RAW : SOCK_DGRAM);
  if (fd < 0) return PingResult::Error;
  const PingResult r = probeSocket(fd, raw, to, attempts, waitMs);
  ::close(fd);
  return r;
}

PingResult pingIcmp(const std::string& ipv4, int attempts, int waitMs) {
  return pingIcmpWith(choosePingMethod(), ipv4, attempts, waitMs);
}

}  // namespace os
