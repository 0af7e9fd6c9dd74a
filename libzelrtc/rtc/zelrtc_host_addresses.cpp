// The interface addresses of this host, asked of the system when they are
// needed (see zelrtc_host_addresses.h).
#include "zelrtc_host_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace zelrtc {

namespace {

// One address, IPv4 ones as the IPv4-mapped IPv6 form.
struct Address {
  unsigned char b[16];
  bool operator==(const Address& o) const { return memcmp(b, o.b, 16) == 0; }
};

bool Parse(const std::string& text, Address& out) {
  in_addr v4;
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    memset(out.b, 0, 10);
    out.b[10] = out.b[11] = 0xff;
    memcpy(out.b + 12, &v4, 4);
    return true;
  }
  in6_addr v6;
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    memcpy(out.b, &v6, 16);
    return true;
  }
  return false;
}

bool FromSockaddr(const sockaddr* s, Address& out) {
  if (!s) return false;
  if (s->sa_family == AF_INET) {
    memset(out.b, 0, 10);
    out.b[10] = out.b[11] = 0xff;
    memcpy(out.b + 12, &reinterpret_cast<const sockaddr_in*>(s)->sin_addr, 4);
    return true;
  }
  if (s->sa_family == AF_INET6) {
    memcpy(out.b, &reinterpret_cast<const sockaddr_in6*>(s)->sin6_addr, 16);
    return true;
  }
  return false;
}

constexpr std::chrono::milliseconds kMaxAge(1000);

struct State {
  std::mutex lock;
  std::vector<Address> addresses;
  std::chrono::steady_clock::time_point readAt{};
  bool valid = false;
  int watch = -1;  // netlink socket told of address changes, -1 none
  bool watchTried = false;
};

State& S() {
  static State* s = [] {
    State* st = new State;  // never destroyed: asked until the process ends
    pthread_atfork([] { S().lock.lock(); }, [] { S().lock.unlock(); },
                   [] {
                     State& c = S();
                     if (c.watch >= 0) close(c.watch);
                     c.watch = -1;
                     c.watchTried = false;
                     c.valid = false;
                     c.lock.unlock();
                   });
    return st;
  }();
  return *s;
}

void OpenWatch(State& s) {
  if (s.watchTried) return;
  s.watchTried = true;
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return;
  sockaddr_nl a{};
  a.nl_family = AF_NETLINK;
  a.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return;
  }
  s.watch = fd;
}

// Whether the kernel told of an address change since the last read (what it
// told is read away). A socket that lost messages (ENOBUFS) or failed counts
// as a change.
bool ChangeReported(State& s) {
  if (s.watch < 0) return false;
  bool changed = false;
  char buf[8192];
  for (;;) {
    const ssize_t n = recv(s.watch, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      changed = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // ENOBUFS: messages were lost; anything else: the socket is of no more use.
    changed = true;
    if (n == 0 || errno != ENOBUFS) {
      close(s.watch);
      s.watch = -1;
    }
    break;
  }
  return changed;
}

void Read(State& s) {
  std::vector<Address> list;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) == 0) {
    for (const ifaddrs* i = all; i; i = i->ifa_next) {
      Address a;
      if (FromSockaddr(i->ifa_addr, a)) list.push_back(a);
    }
    freeifaddrs(all);
  }
  s.addresses.swap(list);
  s.readAt = std::chrono::steady_clock::now();
  s.valid = true;
}

}  // namespace

bool HostAddresses::Holds(const std::string& ip) {
  Address a;
  if (!Parse(ip, a)) return false;
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  // The watch is opened before the first read: a change made while the list
  // is read is reported at the next question.
  OpenWatch(s);
  const bool changed = ChangeReported(s);
  if (!s.valid || changed || std::chrono::steady_clock::now() - s.readAt >= kMaxAge) Read(s);
  for (const Address& h : s.addresses)
    if (h == a) return true;
  return false;
}

}  // namespace zelrtc
