#pragma once
// An ICMP echo probe in the form this host allows, chosen in this order:
//  1. an unprivileged ICMP datagram socket (SOCK_DGRAM, IPPROTO_ICMP) when
//     net.ipv4.ping_group_range admits one of the process's groups;
//  2. a raw ICMP socket when the process may open one (CAP_NET_RAW);
//  3. the system's ping program, run with an argument list (no shell).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

#include "os/net_adapters.h"

namespace os {

enum class PingMethod { Datagram, Raw, Program };

// RFC 1071 Internet checksum of an ICMP message: 16-bit words summed in the
// host's (little-endian) order, an odd last byte as a word with a zero high
// byte, stored low byte first.
uint16_t icmpChecksum(const void* data, size_t length);

// Whether the range text of net.ipv4.ping_group_range ("low high") admits
// one of groups. An empty or unreadable text admits none.
bool pingGroupRangeAdmits(const std::string& rangeText, const std::vector<gid_t>& groups);
// The form a probe takes here (reads /proc/sys/net/ipv4/ping_group_range and
// tries to open the sockets). rangePath is for tests.
PingMethod choosePingMethod(const std::string& rangePath = "/proc/sys/net/ipv4/ping_group_range");

// Probes a dotted IPv4 address: up to attempts echo requests, each awaited
// up to waitMs. Answered when a reply from that address arrives, Silent when
// none does, Error when the address is not a dotted IPv4 address or no form
// of probe can be made.
PingResult pingIcmp(const std::string& ipv4, int attempts = 3, int waitMs = 100);
// The same with the form given (tests reach each form on loopback).
PingResult pingIcmpWith(PingMethod method, const std::string& ipv4, int attempts, int waitMs);

}  // namespace os
