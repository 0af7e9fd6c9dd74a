// Where a datagram or a connection of this host goes, as the kernel routes
// it when asked (see zelrtc_host_addresses.h).
#include "zelrtc_host_addresses.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "dbg.h"

namespace zelrtc {

namespace {

// One address, IPv4 ones as the IPv4-mapped IPv6 form.
struct Address {
  unsigned char b[16];
  bool operator==(const Address& o) const { return memcmp(b, o.b, 16) == 0; }
};

bool IsMapped(const Address& a) {
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return memcmp(a.b, mapped, 12) == 0;
}

bool IsUnspecified(const Address& a) {
  static const unsigned char zero[16] = {0};
  return memcmp(a.b, zero, 16) == 0 || (IsMapped(a) && memcmp(a.b + 12, zero, 4) == 0);
}

void SetV4(Address& out, const void* v4) {
  memset(out.b, 0, 10);
  out.b[10] = out.b[11] = 0xff;
  memcpy(out.b + 12, v4, 4);
}

// An address literal, an IPv6 one with an optional %zone (an interface name
// or index, given in *scope; 0 none).
bool Parse(const std::string& text, Address& out, unsigned* scope) {
  if (scope) *scope = 0;
  in_addr v4;
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    SetV4(out, &v4);
    return true;
  }
  const size_t pct = text.find('%');
  const std::string bare = text.substr(0, pct);
  in6_addr v6;
  if (inet_pton(AF_INET6, bare.c_str(), &v6) != 1) return false;
  memcpy(out.b, &v6, 16);
  if (pct != std::string::npos) {
    const std::string zone = text.substr(pct + 1);
    if (zone.empty() || zone.size() >= IF_NAMESIZE) return false;
    unsigned index = if_nametoindex(zone.c_str());
    if (!index) {
      char* end = nullptr;
      const unsigned long n = strtoul(zone.c_str(), &end, 10);
      if (!end || *end || n == 0 || n > 0x7fffffff) return false;
      index = unsigned(n);
    }
    if (scope) *scope = index;
  }
  return true;
}

bool FromSockaddr(const sockaddr* s, Address& out, unsigned* scope) {
  if (scope) *scope = 0;
  if (!s) return false;
  if (s->sa_family == AF_INET) {
    SetV4(out, &reinterpret_cast<const sockaddr_in*>(s)->sin_addr);
    return true;
  }
  if (s->sa_family == AF_INET6) {
    const sockaddr_in6* s6 = reinterpret_cast<const sockaddr_in6*>(s);
    memcpy(out.b, &s6->sin6_addr, 16);
    if (scope) *scope = s6->sin6_scope_id;
    return true;
  }
  return false;
}

std::string AddressText(const Address& a) {
  char text[INET6_ADDRSTRLEN] = {0};
  if (IsMapped(a))
    inet_ntop(AF_INET, a.b + 12, text, sizeof text);
  else
    inet_ntop(AF_INET6, a.b, text, sizeof text);
  return text;
}

constexpr std::chrono::milliseconds kMaxAge(1000);
// How long a route question waits for the kernel's answer (rtnetlink answers
// as the request is sent; this bounds a kernel or sandbox that does not).
constexpr int kRouteAnswerWaitMs = 200;

// One question to the kernel: the datagram's own attributes.
struct Question {
  Address dst{};
  Address src{};
  bool hasSrc = false;
  int protocol = IPPROTO_UDP;
  uint16_t sport = 0, dport = 0;
  uint32_t mark = 0;
  unsigned oif = 0;
  uint8_t tos = 0;
  bool operator==(const Question& o) const {
    return dst == o.dst && hasSrc == o.hasSrc && (!hasSrc || src == o.src) && protocol == o.protocol &&
           sport == o.sport && dport == o.dport && mark == o.mark && oif == o.oif && tos == o.tos;
  }
};

// What the kernel answered of the route of one question, and when.
struct RouteAnswer {
  Question question;
  bool local;
  std::chrono::steady_clock::time_point at;
};

struct State {
  std::mutex lock;
  std::vector<Address> addresses;
  std::vector<unsigned> scopes;  // each address's interface (IPv6 link-local), 0 none
  std::chrono::steady_clock::time_point readAt{};
  bool valid = false;
  std::vector<RouteAnswer> routes;  // oldest first, at most kMaxRouteAnswers
  uint32_t routeSeq = 0;
  int query = -1;  // netlink socket the route questions go out on, -1 none yet
  int watch = -1;  // netlink socket told of address, route, rule and link changes, -1 none
  // The watch could not be opened or failed since it last was: said once in
  // the log until it opens again.
  bool watchLost = false;
  int failWatchOpens = 0;  // tests: this many next openings of the watch fail (EMFILE)
  // The kernel refused the protocol and port attributes: asked without them.
  bool portsRefused = false;
  int failWith = 0;  // tests: every question's answer (an errno, -1 none)
  bool failPortsOnly = false;  // tests: failWith only for questions with ports
  HostAddresses::Counts counts;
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
                     c.watchLost = false;
                     c.valid = false;
                     c.portsRefused = false;
                     c.routes.clear();
                     c.lock.unlock();
                   });
    return st;
  }();
  return *s;
}

// The socket that tells of changes; -1 with errno when it cannot be had.
int WatchSocket(State& s) {
  if (s.failWatchOpens > 0) {
    --s.failWatchOpens;
    errno = EMFILE;
    return -1;
  }
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return -1;
  sockaddr_nl a{};
  a.nl_family = AF_NETLINK;
  a.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  // Policy rules decide the route as much as the routes do; a link that goes
  // down takes its routes without a route message of their own.
  for (const int group : {RTNLGRP_IPV4_RULE, RTNLGRP_IPV6_RULE, RTNLGRP_LINK}) {
    if (setsockopt(fd, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
      // Not told of every change: no watch.
      const int e = errno;
      close(fd);
      errno = e;
      return -1;
    }
  }
  return fd;
}

// Opens the watch where there is none: at every question until it opens
// (a descriptor limit, a sandbox that refused it once may let it later).
// Without it no answer is kept (see Routed).
void OpenWatch(State& s) {
  if (s.watch >= 0) return;
  const int fd = WatchSocket(s);
  if (fd < 0) {
    if (!s.watchLost)
      dbg_printf(DBG_LV_WARNING,
                 "HostAddresses: route changes cannot be watched (%s): every route question is asked of "
                 "the kernel, none kept, until the watch opens",
                 strerror(errno));
    s.watchLost = true;
    return;
  }
  if (s.watchLost)
    dbg_printf(DBG_LV_INFO, "HostAddresses: route changes are watched again; answers are kept again");
  s.watchLost = false;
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
    else if (h->nlmsg_type == RTM_NEWROUTE || h->nlmsg_type == RTM_DELROUTE || h->nlmsg_type == RTM_NEWRULE ||
             h->nlmsg_type == RTM_DELRULE || h->nlmsg_type == RTM_NEWLINK || h->nlmsg_type == RTM_DELLINK)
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
    // ENOBUFS: messages were lost; anything else: the socket is of no more use
    // (it is opened again at once, by the question that found it so).
    changed = kAll;
    if (n == 0 || errno != ENOBUFS) {
      if (!s.watchLost)
        dbg_printf(DBG_LV_WARNING, "HostAddresses: the route-change watch failed (%s); opened again",
                   n == 0 ? "end of socket" : strerror(errno));
      s.watchLost = true;
      close(s.watch);
      s.watch = -1;
    }
    break;
  }
  return changed;
}

// The interface addresses; a list that cannot be read now keeps the last
// one (the route question answers for them too) and is read again at the
// next question.
void Read(State& s) {
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return;
  std::vector<Address> list;
  std::vector<unsigned> scopes;
  for (const ifaddrs* i = all; i; i = i->ifa_next) {
    Address a;
    unsigned scope = 0;
    if (!FromSockaddr(i->ifa_addr, a, &scope)) continue;
    list.push_back(a);
    scopes.push_back(scope);
  }
  freeifaddrs(all);
  s.addresses.swap(list);
  s.scopes.swap(scopes);
  s.readAt = std::chrono::steady_clock::now();
  s.valid = true;
}

// What the kernel said to one question.
struct KernelAnswer {
  enum Kind { kRoute, kError, kNone } kind = kNone;
  unsigned char type = 0;  // kRoute: the route's type (RTN_*)
  bool hasPrefsrc = false;
  Address prefsrc{};  // kRoute: the source it would pick
  int error = 0;      // kError: the errno
  std::string why;    // kNone: why there was no answer
};

void PutAttr(unsigned char* buf, unsigned& len, unsigned short type, const void* data, unsigned size) {
  rtattr* a = reinterpret_cast<rtattr*>(buf + NLMSG_ALIGN(len));
  a->rta_type = type;
  a->rta_len = (unsigned short)RTA_LENGTH(size);
  memcpy(RTA_DATA(a), data, size);
  len = NLMSG_ALIGN(len) + RTA_ALIGN(a->rta_len);
}

// Asks the kernel at once how it would route q; without the protocol and
// port attributes where bare is set.
KernelAnswer Ask(State& s, const Question& q, bool bare) {
  KernelAnswer answer;
  if (s.failWith && (!s.failPortsOnly || !bare)) {
    if (s.failWith < 0) {
      answer.why = "no answer from the kernel within " + std::to_string(kRouteAnswerWaitMs) + " ms";
      return answer;
    }
    answer.kind = KernelAnswer::kError;
    answer.error = s.failWith;
    return answer;
  }
  const bool v4 = IsMapped(q.dst);
  if (s.query < 0) {
    s.query = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (s.query < 0) {
      answer.why = std::string("no netlink socket to ask on: ") + strerror(errno);
      return answer;
    }
    ++s.counts.sockets;
  }
  const int fd = s.query;
  alignas(nlmsghdr) unsigned char req[256];
  memset(req, 0, sizeof req);
  nlmsghdr* h = reinterpret_cast<nlmsghdr*>(req);
  rtmsg* r = static_cast<rtmsg*>(NLMSG_DATA(h));
  const unsigned alen = v4 ? 4 : 16;
  unsigned len = NLMSG_LENGTH(sizeof(rtmsg));
  h->nlmsg_type = RTM_GETROUTE;
  h->nlmsg_flags = NLM_F_REQUEST;
  h->nlmsg_seq = ++s.routeSeq;
  r->rtm_family = v4 ? AF_INET : AF_INET6;
  r->rtm_dst_len = (unsigned char)(alen * 8);
  r->rtm_tos = q.tos;
  PutAttr(req, len, RTA_DST, v4 ? q.dst.b + 12 : q.dst.b, alen);
  if (q.hasSrc) {
    r->rtm_src_len = (unsigned char)(alen * 8);
    PutAttr(req, len, RTA_SRC, v4 ? q.src.b + 12 : q.src.b, alen);
  }
  if (q.oif) {
    const uint32_t oif = q.oif;
    PutAttr(req, len, RTA_OIF, &oif, 4);
  }
  if (q.mark) PutAttr(req, len, RTA_MARK, &q.mark, 4);
  if (!bare) {
    const uint8_t proto = uint8_t(q.protocol);
    PutAttr(req, len, RTA_IP_PROTO, &proto, 1);
    if (q.sport) {
      const uint16_t port = htons(q.sport);
      PutAttr(req, len, RTA_SPORT, &port, 2);
    }
    if (q.dport) {
      const uint16_t port = htons(q.dport);
      PutAttr(req, len, RTA_DPORT, &port, 2);
    }
  }
  h->nlmsg_len = len;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  ++s.counts.questions;
  if (sendto(fd, req, len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) != ssize_t(len)) {
    answer.why = std::string("the question could not be sent: ") + strerror(errno);
  } else {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRouteAnswerWaitMs);
    alignas(nlmsghdr) unsigned char buf[8192];
    bool done = false;
    answer.why = "no answer from the kernel within " + std::to_string(kRouteAnswerWaitMs) + " ms";
    while (!done) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      const int n = poll(&p, 1, int(left));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      sockaddr_nl from{};
      socklen_t fromLen = sizeof from;
      const ssize_t got = recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (got <= 0) {
        answer.why = std::string("the answer could not be read: ") + (got < 0 ? strerror(errno) : "end of socket");
        break;
      }
      if (from.nl_pid != 0) continue;  // only the kernel answers
      size_t rest = size_t(got);
      for (const nlmsghdr* m = reinterpret_cast<const nlmsghdr*>(buf); !done && NLMSG_OK(m, rest);
           m = NLMSG_NEXT(m, rest)) {
        if (m->nlmsg_seq != h->nlmsg_seq) continue;
        if (m->nlmsg_type == NLMSG_ERROR) {
          if (m->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) continue;
          const int error = -static_cast<const nlmsgerr*>(NLMSG_DATA(m))->error;
          if (error == 0) continue;  // an acknowledgement, not the answer
          done = true;
          answer.kind = KernelAnswer::kError;
          answer.error = error;
        } else if (m->nlmsg_type == RTM_NEWROUTE && m->nlmsg_len >= NLMSG_LENGTH(sizeof(rtmsg))) {
          done = true;
          const rtmsg* rt = static_cast<const rtmsg*>(NLMSG_DATA(m));
          answer.kind = KernelAnswer::kRoute;
          answer.type = rt->rtm_type;
          int attrLen = int(m->nlmsg_len) - int(NLMSG_LENGTH(sizeof(rtmsg)));
          for (const rtattr* a = RTM_RTA(rt); RTA_OK(a, attrLen); a = RTA_NEXT(a, attrLen)) {
            if (a->rta_type != RTA_PREFSRC || RTA_PAYLOAD(a) != alen) continue;
            if (v4)
              SetV4(answer.prefsrc, RTA_DATA(a));
            else
              memcpy(answer.prefsrc.b, RTA_DATA(a), 16);
            answer.hasPrefsrc = true;
          }
        }
      }
    }
  }
  // A question left unanswered, or one whose answer could not be read: the
  // socket goes with it (a late answer is never read as another question's),
  // the next question opens another.
  if (answer.kind == KernelAnswer::kNone) {
    close(fd);
    s.query = -1;
  }
  return answer;
}

using Place = HostAddresses::Place;
using Answer = HostAddresses::Answer;

Answer Of(Place place, std::string why = std::string()) {
  Answer a;
  a.place = place;
  a.why = std::move(why);
  return a;
}

// The kernel's verdict on q (one question, and where its error is one a
// refused question gives too, the same question to loopback): a local or
// anycast route is this host; another route, or an error that says the
// datagram goes nowhere, elsewhere; anything else no answer.
Answer Verdict(State& s, const Question& q, KernelAnswer* route) {
  const KernelAnswer a = Ask(s, q, s.portsRefused);
  if (a.kind == KernelAnswer::kRoute) {
    if (route) *route = a;
    return Of(a.type == RTN_LOCAL || a.type == RTN_ANYCAST ? Place::kThisHost : Place::kElsewhere);
  }
  if (a.kind == KernelAnswer::kNone) return Of(Place::kUnknown, a.why);
  // No route, or an unreachable route: the datagram goes nowhere.
  if (a.error == ENETUNREACH || a.error == EHOSTUNREACH) return Of(Place::kElsewhere);
  if (a.error == EACCES || a.error == EINVAL || a.error == EOPNOTSUPP) {
    // A prohibit route says EACCES, a blackhole EINVAL; a question the
    // kernel refuses says so too. The same question to loopback tells them
    // apart: answered, the error was this destination's route.
    Question c = q;
    if (IsMapped(q.dst)) {
      const in_addr lo{htonl(INADDR_LOOPBACK)};
      SetV4(c.dst, &lo);
    } else {
      memcpy(c.dst.b, &in6addr_loopback, 16);
    }
    const KernelAnswer control = Ask(s, c, s.portsRefused);
    if (control.kind == KernelAnswer::kRoute) return Of(Place::kElsewhere);
    if (!s.portsRefused && control.kind == KernelAnswer::kError &&
        (control.error == EINVAL || control.error == EOPNOTSUPP)) {
      // A kernel that takes no protocol and port attributes is asked with
      // what it takes (it has no rules on them either).
      if (Ask(s, c, true).kind == KernelAnswer::kRoute) {
        s.portsRefused = true;
        dbg_printf(DBG_LV_WARNING,
                   "HostAddresses: the kernel takes no protocol and port attributes in a route "
                   "question; asked without them from now on");
        return Verdict(s, q, route);
      }
    }
    return Of(Place::kUnknown, std::string("the kernel refused the route question: ") + strerror(a.error));
  }
  return Of(Place::kUnknown, std::string("the kernel gave no route verdict: ") + strerror(a.error));
}

// Where q goes: a datagram as asked; a connection as the kernel routes a
// connect, from the source the route without one gives it.
Answer Settle(State& s, const Question& q) {
  KernelAnswer route;
  Answer a = Verdict(s, q, &route);
  if (a.place == Place::kUnknown || q.protocol != IPPROTO_TCP || q.hasSrc || !route.hasPrefsrc) return a;
  Question from = q;
  from.src = route.prefsrc;
  from.hasSrc = true;
  return Verdict(s, from, nullptr);
}

// Where q goes, from an answer kept for it within kMaxAge and since the
// kernel's last change, else asked again; no answer is not kept, nor any
// while no watch tells of the changes.
Answer Routed(State& s, const Question& q, std::chrono::steady_clock::time_point now) {
  if (s.watch < 0) s.routes.clear();
  for (auto it = s.routes.begin(); it != s.routes.end(); ++it) {
    if (!(it->question == q)) continue;
    if (now - it->at < kMaxAge) return Of(it->local ? Place::kThisHost : Place::kElsewhere);
    s.routes.erase(it);
    break;
  }
  const Answer a = Settle(s, q);
  if (a.place == Place::kUnknown || s.watch < 0) return a;
  if (s.routes.size() >= HostAddresses::kMaxRouteAnswers) s.routes.erase(s.routes.begin());
  s.routes.push_back(RouteAnswer{q, a.place == Place::kThisHost, now});
  return a;
}

}  // namespace

Flow Flow::From(int fd, int protocol, const std::string& destination, uint16_t port) {
  Flow f;
  f.protocol = protocol;
  f.destination = destination;
  f.destinationPort = port;
  if (fd < 0) return f;
  sockaddr_storage local{};
  socklen_t len = sizeof local;
  int family = AF_INET;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
    family = local.ss_family;
    Address a;
    unsigned scope = 0;
    if (FromSockaddr(reinterpret_cast<const sockaddr*>(&local), a, &scope)) {
      if (!IsUnspecified(a)) f.source = AddressText(a);
      f.sourcePort = family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port)
                                       : ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
    }
  }
  uint32_t mark = 0;
  socklen_t ol = sizeof mark;
  if (getsockopt(fd, SOL_SOCKET, SO_MARK, &mark, &ol) == 0) f.mark = mark;
  int index = 0;
  ol = sizeof index;
#ifdef SO_BINDTOIFINDEX
  if (getsockopt(fd, SOL_SOCKET, SO_BINDTOIFINDEX, &index, &ol) == 0 && index > 0) {
    f.interface = index;
  } else
#endif
  {
    char name[IF_NAMESIZE + 1] = {0};
    ol = IF_NAMESIZE;
    if (getsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, name, &ol) == 0 && name[0])
      f.interface = int(if_nametoindex(name));
  }
  int tos = 0;
  ol = sizeof tos;
  if (family == AF_INET6 ? getsockopt(fd, IPPROTO_IPV6, IPV6_TCLASS, &tos, &ol) == 0
                         : getsockopt(fd, IPPROTO_IP, IP_TOS, &tos, &ol) == 0)
    f.tos = uint8_t(tos);
  return f;
}

std::string Flow::Text() const {
  std::string t = protocol == IPPROTO_TCP ? "tcp " : "udp ";
  const bool v6 = destination.find(':') != std::string::npos;
  t += (v6 ? "[" + destination + "]" : destination) + ":" + std::to_string(destinationPort);
  if (!source.empty() || sourcePort)
    t += " from " + (source.empty() ? std::string("*") : source) + ":" + std::to_string(sourcePort);
  char hex[16];
  if (mark) {
    snprintf(hex, sizeof hex, "%#x", unsigned(mark));
    t += std::string(" mark ") + hex;
  }
  if (interface) t += " oif " + std::to_string(interface);
  if (tos) {
    snprintf(hex, sizeof hex, "%#x", unsigned(tos));
    t += std::string(" tos ") + hex;
  }
  return t;
}

HostAddresses::Answer HostAddresses::Route(const Flow& flow) {
  Question q;
  unsigned scope = 0;
  if (!Parse(flow.destination, q.dst, &scope)) return Of(Place::kUnknown, "not an address: " + flow.destination);
  if (!flow.source.empty()) {
    if (!Parse(flow.source, q.src, nullptr)) return Of(Place::kUnknown, "not a source address: " + flow.source);
    // An IPv4 socket's source for an IPv4 destination, and so on: a source
    // of the other family is none the kernel would use.
    q.hasSrc = !IsUnspecified(q.src) && IsMapped(q.src) == IsMapped(q.dst);
  }
  q.protocol = flow.protocol == IPPROTO_TCP ? IPPROTO_TCP : IPPROTO_UDP;
  q.sport = flow.sourcePort;
  q.dport = flow.destinationPort;
  q.mark = flow.mark;
  q.oif = flow.interface > 0 ? unsigned(flow.interface) : scope;
  q.tos = flow.tos;
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  // The watch is opened before the first read: a change made while the list
  // is read is reported at the next question.
  OpenWatch(s);
  const int changed = ChangeReported(s);
  // A watch that failed as it was read is opened again before the answer:
  // a change made after that is reported at the next question.
  OpenWatch(s);
  const auto now = std::chrono::steady_clock::now();
  // An address added or removed brings or takes its own local route.
  if (changed != kNone) s.routes.clear();
  if (!s.valid || (changed & kAddressesChanged) || s.watch < 0 || now - s.readAt >= kMaxAge) Read(s);
  // An interface address is this host's, unless the socket is bound to an
  // interface (the kernel then routes only by that interface's routes).
  if (!q.oif) {
    for (size_t i = 0; i < s.addresses.size(); ++i)
      if (s.addresses[i] == q.dst && !s.scopes[i]) return Of(Place::kThisHost);
  }
  return Routed(s, q, now);
}

bool HostAddresses::Holds(const std::string& ip) {
  Flow f;
  f.destination = ip;
  return Route(f).place == Place::kThisHost;
}

HostAddresses::Counts HostAddresses::CountsForTests() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.counts;
}

void HostAddresses::BreakWatchForTests(bool reading, int refusedOpens) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (!reading) {
    // Closed as a watch that failed is: what it kept goes with it.
    if (s.watch >= 0) close(s.watch);
    s.watch = -1;
    s.routes.clear();
    s.failWatchOpens = refusedOpens;
    return;
  }
  OpenWatch(s);
  int p[2];
  if (s.watch < 0 || pipe2(p, O_CLOEXEC) != 0) return;
  // The same descriptor, no longer a socket: its next read fails (ENOTSOCK).
  dup2(p[0], s.watch);
  close(p[0]);
  close(p[1]);
}

void HostAddresses::FailQuestionsForTests(int error, bool portsOnly) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.failWith = error;
  s.failPortsOnly = portsOnly;
  s.routes.clear();
}

}  // namespace zelrtc
