// Where the harnesses of libzelrtc's peer-facing readers let the engine dial:
// nowhere (every connect is refused and every datagram swallowed at the
// engine's call), and a connect or datagram to this host (loopback, the
// unspecified address a connect takes for this host, an address of one of
// this machine's interfaces or of the engine's interface list, or one the
// kernel routes to this host: a local route) while allow-loopback-peers
// (property 56) is off aborts: it is a destination a peer made this host
// dial. The check is the harness's own, not the library's.
#pragma once

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <re.h>

#include "zelrtc_config.h"
#include "zelrtc_engine_impl.h"

namespace fuzz {

// IPv6 form of an address (IPv4 as IPv4-mapped).
inline bool v6of(const struct sockaddr *s, unsigned char out[16]) {
  if (!s) return false;
  if (s->sa_family == AF_INET) {
    memset(out, 0, 10);
    out[10] = out[11] = 0xff;
    memcpy(out + 12, &reinterpret_cast<const sockaddr_in *>(s)->sin_addr, 4);
    return true;
  }
  if (s->sa_family == AF_INET6) {
    memcpy(out, &reinterpret_cast<const sockaddr_in6 *>(s)->sin6_addr, 16);
    return true;
  }
  return false;
}

inline std::vector<std::string> &hostAddresses() {
  static std::vector<std::string> list = [] {
    std::vector<std::string> out;
    ifaddrs *all = nullptr;
    if (getifaddrs(&all) == 0) {
      for (const ifaddrs *i = all; i; i = i->ifa_next) {
        unsigned char b[16];
        if (v6of(i->ifa_addr, b)) out.emplace_back(reinterpret_cast<const char *>(b), 16);
      }
      freeifaddrs(all);
    }
    return out;
  }();
  return list;
}

// The destination as text (libre's own printing of its address).
inline std::string text(const struct sa *to) {
  char ip[64] = {0};
  if (to) sa_ntop(to, ip, sizeof ip);
  return ip;
}

inline bool v6of(const std::string &ip, unsigned char out[16]) {
  struct sockaddr_in a {};
  if (inet_pton(AF_INET, ip.c_str(), &a.sin_addr) == 1) {
    a.sin_family = AF_INET;
    return v6of(reinterpret_cast<const sockaddr *>(&a), out);
  }
  struct sockaddr_in6 b {};
  if (inet_pton(AF_INET6, ip.c_str(), &b.sin6_addr) == 1) {
    b.sin6_family = AF_INET6;
    return v6of(reinterpret_cast<const sockaddr *>(&b), out);
  }
  return false;
}

// The kernel routes the address (IPv6 form b) to this host: its answer to
// RTM_GETROUTE is a local route. Asked once per address (the machine's
// routes are taken as they were when first asked, as its interfaces are);
// an address the kernel gives no answer for is not taken as this host's.
inline bool routedHere(const unsigned char b[16]) {
  static std::map<std::string, bool> known;
  const std::string key(reinterpret_cast<const char *>(b), 16);
  auto it = known.find(key);
  if (it != known.end()) return it->second;
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  const bool v4 = memcmp(b, mapped, 12) == 0;
  const unsigned len = v4 ? 4 : 16;
  bool local = false;
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd >= 0) {
    struct {
      nlmsghdr h;
      rtmsg r;
      unsigned char attr[RTA_SPACE(16)];
    } q;
    memset(&q, 0, sizeof q);
    q.h.nlmsg_len = NLMSG_LENGTH(sizeof q.r) + RTA_LENGTH(len);
    q.h.nlmsg_type = RTM_GETROUTE;
    q.h.nlmsg_flags = NLM_F_REQUEST;
    q.h.nlmsg_seq = 1;
    q.r.rtm_family = v4 ? AF_INET : AF_INET6;
    q.r.rtm_dst_len = (unsigned char)(len * 8);
    rtattr *dst = reinterpret_cast<rtattr *>(q.attr);
    dst->rta_type = RTA_DST;
    dst->rta_len = (unsigned short)RTA_LENGTH(len);
    memcpy(RTA_DATA(dst), v4 ? b + 12 : b, len);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    pollfd p{fd, POLLIN, 0};
    alignas(nlmsghdr) unsigned char buf[8192];
    if (sendto(fd, &q, q.h.nlmsg_len, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) > 0 &&
        poll(&p, 1, 1000) == 1) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      size_t rest = n > 0 ? size_t(n) : 0;
      for (const nlmsghdr *h = reinterpret_cast<const nlmsghdr *>(buf); NLMSG_OK(h, rest); h = NLMSG_NEXT(h, rest))
        if (h->nlmsg_type == RTM_NEWROUTE && h->nlmsg_len >= NLMSG_LENGTH(sizeof(rtmsg)))
          local = static_cast<const rtmsg *>(NLMSG_DATA(h))->rtm_type == RTN_LOCAL;
    }
    close(fd);
  }
  if (known.size() >= 4096) known.clear();
  known.emplace(key, local);
  return local;
}

inline bool thisHost(const std::string &ip) {
  unsigned char b[16];
  if (!v6of(ip, b)) return false;
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  static const unsigned char zero[16] = {0};
  static const unsigned char one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  if (memcmp(b, zero, 16) == 0 || memcmp(b, one, 16) == 0) return true;
  if (memcmp(b, mapped, 12) == 0 && (b[12] == 127 || b[12] == 0)) return true;
  const std::string key(reinterpret_cast<const char *>(b), 16);
  for (const std::string &h : hostAddresses())
    if (h == key) return true;
  for (const zelrtc::LocalNIC &n : zelrtc::Config::Instance().GetNicList()) {
    unsigned char c[16];
    if (v6of(n.address, c) && memcmp(b, c, 16) == 0) return true;
  }
  return routedHere(b);
}

inline void refuseThisHost(const struct sa *to, const char *what) {
  if (zelrtc::Config::Instance().AllowLoopbackPeers()) return;
  const std::string ip = text(to);
  if (!thisHost(ip)) return;
  fprintf(stderr, "%s to this host's %s, allow-loopback-peers off\n", what, ip.c_str());
  abort();
}

inline void guardDestinations() {
  hostAddresses();
  zelrtc::zelrtc_engine_tcp_set_connect_filter(
      [](const struct sa *to, void *) {
        refuseThisHost(to, "connect");
        return false;
      },
      nullptr);
  zelrtc::zelrtc_engine_udp_set_send_filter(
      [](const zelrtc::EngineUdp *, const struct sa *to, unsigned, void *) {
        refuseThisHost(to, "datagram");
        return false;
      },
      nullptr);
}

}  // namespace fuzz
