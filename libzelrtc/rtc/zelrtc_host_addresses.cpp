// The addresses of this host, its interfaces' and those its local routes
// give it, asked of the system when they are needed (see
// zelrtc_host_addresses.h).
#include "zelrtc_host_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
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

bool IsMapped(const Address& a) {
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return memcmp(a.b, mapped, 12) == 0;
}

constexpr std::chrono::milliseconds kMaxAge(1000);
// How long a route question waits for the kernel's answer (rtnetlink answers
// as the request is sent; this bounds a kernel or sandbox that does not).
constexpr int kRouteAnswerWaitMs = 200;

// What the kernel answered of the route to one address, and when.
struct RouteAnswer {
  Address address;
  bool local;
  std::chrono::steady_clock::time_point at;
};

struct State {
  std::mutex lock;
  std::vector<Address> addresses;
  std::chrono::steady_clock::time_point readAt{};
  bool valid = false;
  std::vector<RouteAnswer> routes;  // oldest first, at most kMaxRouteAnswers
  uint32_t routeSeq = 0;
  int query = -1;  // netlink socket the route questions go out on, -1 none yet
  int watch = -1;  // netlink socket told of address and route changes, -1 none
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
                     if (c.query >= 0) close(c.query);
                     c.query = -1;
                     c.watchTried = false;
                     c.valid = false;
                     c.routes.clear();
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
  a.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return;
  }
  s.watch = fd;
}

// What the kernel told of since the last read (what it told is read away).
enum Change { kNone = 0, kAddressesChanged = 1, kRoutesChanged = 2, kAll = 3 };

int ChangeOf(const unsigned char* buf, size_t n) {
  int changed = kNone;
  size_t left = n;
  for (const nlmsghdr* h = reinterpret_cast<const nlmsghdr*>(buf); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
    if (h->nlmsg_type == RTM_NEWADDR || h->nlmsg_type == RTM_DELADDR)
      changed |= kAddressesChanged;
    else if (h->nlmsg_type == RTM_NEWROUTE || h->nlmsg_type == RTM_DELROUTE)
      changed |= kRoutesChanged;
    else
      changed = kAll;  // nothing else is subscribed: taken as any change
  }
  // A datagram that holds no whole message counts as any change too.
  return changed == kNone ? kAll : changed;
}

// A socket that lost messages (ENOBUFS) or failed counts as any change.
int ChangeReported(State& s) {
  if (s.watch < 0) return kNone;
  int changed = kNone;
  alignas(nlmsghdr) unsigned char buf[8192];
  for (;;) {
    const ssize_t n = recv(s.watch, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      changed |= ChangeOf(buf, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // ENOBUFS: messages were lost; anything else: the socket is of no more use.
    changed = kAll;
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

// How the kernel would route a, asked at once: 1 a local route (this host),
// 0 any other route or none (an address it routes nowhere is not this
// host), -1 no answer (no netlink socket, a question not sent or not
// answered in time).
int AskRoute(State& s, const Address& a) {
  const bool v4 = IsMapped(a);
  if (s.query < 0) s.query = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  const int fd = s.query;
  if (fd < 0) return -1;
  struct {
    nlmsghdr h;
    rtmsg r;
    alignas(NLMSG_ALIGNTO) unsigned char attr[RTA_SPACE(16)];
  } q;
  memset(&q, 0, sizeof q);
  const unsigned len = v4 ? 4 : 16;
  q.h.nlmsg_len = NLMSG_LENGTH(sizeof q.r) + RTA_LENGTH(len);
  q.h.nlmsg_type = RTM_GETROUTE;
  q.h.nlmsg_flags = NLM_F_REQUEST;
  q.h.nlmsg_seq = ++s.routeSeq;
  q.r.rtm_family = v4 ? AF_INET : AF_INET6;
  q.r.rtm_dst_len = (unsigned char)(len * 8);
  rtattr* dst = reinterpret_cast<rtattr*>(q.attr);
  dst->rta_type = RTA_DST;
  dst->rta_len = (unsigned short)RTA_LENGTH(len);
  memcpy(RTA_DATA(dst), v4 ? a.b + 12 : a.b, len);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  int answer = -1;
  if (sendto(fd, &q, q.h.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) == ssize_t(q.h.nlmsg_len)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRouteAnswerWaitMs);
    alignas(nlmsghdr) unsigned char buf[8192];
    bool done = false;
    while (!done) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      const int r = poll(&p, 1, int(left));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      sockaddr_nl from{};
      socklen_t fromLen = sizeof from;
      const ssize_t n = recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) break;
      if (from.nl_pid != 0) continue;  // only the kernel answers
      size_t rest = size_t(n);
      for (const nlmsghdr* h = reinterpret_cast<const nlmsghdr*>(buf); !done && NLMSG_OK(h, rest);
           h = NLMSG_NEXT(h, rest)) {
        if (h->nlmsg_seq != q.h.nlmsg_seq) continue;
        if (h->nlmsg_type == NLMSG_ERROR) {
          // The kernel routes it nowhere (unreachable, prohibited, a
          // blackhole): an answer, and not this host.
          done = true;
          if (h->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) &&
              static_cast<const nlmsgerr*>(NLMSG_DATA(h))->error != 0)
            answer = 0;
        } else if (h->nlmsg_type == RTM_NEWROUTE && h->nlmsg_len >= NLMSG_LENGTH(sizeof(rtmsg))) {
          done = true;
          answer = static_cast<const rtmsg*>(NLMSG_DATA(h))->rtm_type == RTN_LOCAL ? 1 : 0;
        }
      }
    }
  }
  // A question left unanswered, or refused: the socket goes with it (a late
  // answer is never read as another question's), the next question opens
  // another.
  if (answer < 0) {
    close(fd);
    s.query = -1;
  }
  return answer;
}

// The kernel routes a to this host, from an answer it gave within kMaxAge
// and since its last route change, else asked again.
bool RoutedHere(State& s, const Address& a, std::chrono::steady_clock::time_point now) {
  for (auto it = s.routes.begin(); it != s.routes.end(); ++it) {
    if (!(it->address == a)) continue;
    if (now - it->at < kMaxAge) return it->local;
    s.routes.erase(it);
    break;
  }
  const int answer = AskRoute(s, a);
  if (answer < 0) return false;  // not kept: asked again at the next question
  if (s.routes.size() >= HostAddresses::kMaxRouteAnswers) s.routes.erase(s.routes.begin());
  s.routes.push_back(RouteAnswer{a, answer == 1, now});
  return answer == 1;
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
  const int changed = ChangeReported(s);
  const auto now = std::chrono::steady_clock::now();
  // An address added or removed brings or takes its own local route.
  if (changed != kNone) s.routes.clear();
  if (!s.valid || (changed & kAddressesChanged) || now - s.readAt >= kMaxAge) Read(s);
  for (const Address& h : s.addresses)
    if (h == a) return true;
  return RoutedHere(s, a, now);
}

}  // namespace zelrtc
