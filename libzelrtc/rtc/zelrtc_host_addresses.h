#pragma once
// zelrtc::HostAddresses: whether an address is one of this host's interface
// addresses as the system holds them when asked, not as they were when the
// engine started: an address a VPN, a new lease or a second interface brings
// later is one of them as soon as the kernel has it.
//
// The addresses are read with getifaddrs and kept until the kernel reports a
// change of them (a netlink socket subscribed to the address groups, read
// without blocking at each question) or for one second at most (the same
// bound where no such socket can be opened). A fork's child asks the system
// again (its own namespace may hold other addresses). Any thread.
#include <string>

namespace zelrtc {

class HostAddresses {
 public:
  // ip (an IPv4 or IPv6 address literal, an IPv4-mapped one compared as
  // IPv4) is an address of one of this host's interfaces. False for what is
  // not an address literal.
  static bool Holds(const std::string& ip);
};

}  // namespace zelrtc
