#pragma once
// zelrtc::HostAddresses: whether a datagram or a connection would reach this
// host, as the system routes it when asked, not as it did when the engine
// started: an address a VPN, a new lease or a second interface brings later
// is this host's as soon as the kernel has it, and so is every address of a
// range a local route gives this host (`ip route add local 192.0.2.0/24 dev
// lo` answers the whole range, though no interface holds its addresses).
//
// The kernel is asked how it would route the datagram as it will go
// (rtnetlink RTM_GETROUTE with its protocol, ports, source, and the mark,
// interface and type of service of its socket): a policy rule on any of them
// is met as the datagram meets it, and a local or anycast route is this
// host. A connection is asked as the kernel routes a connect: once to learn
// the source it would pick, then from that source. Where the kernel refuses
// the port and protocol attributes (a kernel that has none) the question is
// asked with what it takes. The interface addresses (getifaddrs) are this
// host's without a question where the socket is bound to no interface.
//
// An answer is kept for that question until the kernel reports a change of
// addresses, routes, rules or links (a netlink socket subscribed to those
// groups, read without blocking at each question) or for one second at most
// (where no such socket can be had, or it fails, none is kept: it is opened
// again at the next question, and the log says so once); answers for at most
// kMaxRouteAnswers questions are kept, the oldest given up first. An address
// the kernel routes nowhere (unreachable, prohibited, a blackhole) is kept
// too: it is no place a datagram reaches. A question left unanswered, or an
// error that is no route verdict, is no answer: kUnknown with its reason,
// nothing kept, asked again at the next question. A fork's child asks the
// system again (its own namespace may hold other addresses and routes). Any
// thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zelrtc {

// How a datagram or a connection leaves this host: what the kernel's routing
// is asked with.
struct Flow {
  int protocol = 17;        // IPPROTO_UDP (a datagram sent unconnected) or IPPROTO_TCP (a connect)
  std::string destination;  // an address literal; IPv6 with an optional %zone (name or index)
  uint16_t destinationPort = 0;
  std::string source;       // the socket's bound address; empty or unspecified: the kernel picks
  uint16_t sourcePort = 0;  // the socket's bound port; 0 where none is bound yet
  uint32_t mark = 0;        // the socket's SO_MARK
  int interface = 0;        // the interface index the socket is bound to (SO_BINDTODEVICE), 0 none
  uint8_t tos = 0;          // the socket's IP_TOS (IPV6_TCLASS)

  // A datagram (or, with protocol IPPROTO_TCP, a connection) from the socket
  // fd, bound as it is, to destination:port; with fd < 0, from no bound
  // address or port.
  static Flow From(int fd, int protocol, const std::string& destination, uint16_t port);
  // "udp 198.51.100.7:40000 from 10.0.0.2:5000 mark 0x1 oif 3 tos 0x10", for the log.
  std::string Text() const;
};

class HostAddresses {
 public:
  enum class Place { kThisHost, kElsewhere, kUnknown };
  struct Answer {
    Place place = Place::kUnknown;
    std::string why;  // kUnknown: why no answer was had (for the log)
  };

  // Where flow goes: this host (an interface address of it, a local or
  // anycast route), elsewhere (another route, or routed nowhere), or unknown
  // (not an address literal, no question could be asked, no answer in time,
  // an error that is no route verdict).
  static Answer Route(const Flow& flow);

  // ip (an IPv4 or IPv6 address literal, with an optional %zone; an
  // IPv4-mapped one asked as IPv4) is this host's for a UDP datagram from
  // an unbound socket. False for elsewhere and for unknown.
  static bool Holds(const std::string& ip);

  // The most questions whose answer is kept at once.
  static constexpr size_t kMaxRouteAnswers = 64;

  // What went to the kernel so far in this process (tests): route questions
  // sent, and netlink sockets opened to send them on.
  struct Counts {
    uint64_t questions = 0;
    uint64_t sockets = 0;
  };
  static Counts CountsForTests();
  // Every question gets error (an errno) as the kernel's answer from now on,
  // or no answer at all with -1, and a question asked before no answer kept
  // (tests of a kernel or sandbox that refuses); 0 asks the kernel again.
  // With portsOnly, only questions that carry the protocol and port
  // attributes get it (a kernel that takes none); the others are asked.
  static void FailQuestionsForTests(int error, bool portsOnly = false);
  // The watch of changes fails (tests): closed, its next refusedOpens
  // openings refused (EMFILE); with reading, its next read fails (the socket
  // replaced by a descriptor that is none) as a socket of no more use does.
  static void BreakWatchForTests(bool reading, int refusedOpens = 1);
};

}  // namespace zelrtc
