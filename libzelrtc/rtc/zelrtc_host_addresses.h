#pragma once
// zelrtc::HostAddresses: whether an address is this host's as the system
// holds it when asked, not as it was when the engine started: an address a
// VPN, a new lease or a second interface brings later is one of them as soon
// as the kernel has it, and so is every address of a range a local route
// gives this host (`ip route add local 192.0.2.0/24 dev lo` answers the whole
// range, though no interface holds its addresses).
//
// The interface addresses are read with getifaddrs; for an address none of
// them holds, the kernel is asked how it would route it (rtnetlink
// RTM_GETROUTE: a local route, RTN_LOCAL, is this host). Both are kept until
// the kernel reports a change of addresses or routes (a netlink socket
// subscribed to the address and route groups, read without blocking at each
// question) or for one second at most (the same bound where no such socket
// can be opened); the route answers for at most kMaxRouteAnswers addresses,
// the oldest given up first. A fork's child asks the system again (its own
// namespace may hold other addresses and routes). Any thread.
#include <cstddef>
#include <string>

namespace zelrtc {

class HostAddresses {
 public:
  // ip (an IPv4 or IPv6 address literal, an IPv4-mapped one compared as
  // IPv4) is an address of one of this host's interfaces, or one the kernel
  // routes to this host (a local route). False for what is not an address
  // literal, and for an address the kernel does not answer for (no netlink:
  // only the interface addresses are known then).
  static bool Holds(const std::string& ip);

  // The most addresses whose route answer is kept at once.
  static constexpr size_t kMaxRouteAnswers = 64;
};

}  // namespace zelrtc
