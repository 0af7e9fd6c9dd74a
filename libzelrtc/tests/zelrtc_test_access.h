#pragma once
// Test peers of libzelrtc classes: the state a test or a fuzz target reads
// that no code of the library needs a public accessor for. Each class names
// its peer a friend; only tests and fuzz targets include this header.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vovare_platform.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_datapack.h"
#include "zelrtc_jitter_calculator.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_ringbuffer.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_udp_client.h"

namespace zelrtc {

// The reassembly buffer and the pieces held of the expected message.
struct DataUnPackTestAccess {
  static uint32_t Capacity(const DataUnPack& u) { return u.capacity_; }
  static size_t Held(const DataUnPack& u) { return u.held_; }
};

// The arrival intervals kept.
struct StatisticalJitterCalculatorTestAccess {
  static size_t Count(const StatisticalJitterCalculator& c) { return c.intervals_.size(); }
};

// The samples within the window.
struct RollingJitterMonitorTestAccess {
  static size_t Count(const RollingJitterMonitor& m) { return m.samples_.size(); }
};

// The media channels open on the connection.
struct LiveConnectionTestAccess {
  static size_t ChannelCount(const LiveConnection& c) { return c.channels_.size(); }
};

// A peer connection of the manager closed and deleted at once, as the
// engine's queued close does, where no engine thread runs the queue.
struct RtcConnectionManagerTestAccess {
  static int Close(void* handle) { return RtcConnectionManager::Instance()->CloseRtcConnection(handle); }
};

struct RtcConnectionTestAccess {
  static size_t ChannelCount(const RtcConnection& c) { return c.channels_.size(); }
};

// Whether the ring keeps its records in one contiguous buffer.
struct RingBufferTestAccess {
  static bool Contiguous(const RingBuffer& r) { return r.contiguous_; }
};

// The socket a UDP connection sends from (-1 before it is open).
struct UdpConnectionTestAccess {
  static int Fd(const UdpConnection& c) {
    return c.udp_.sock ? udp_sock_fd(c.udp_.sock, c.udp_.af ? c.udp_.af : AF_INET) : -1;
  }
};

// The transports of the attempt.
struct P2PConnectionTestAccess {
  static const std::vector<P2PTransport*>& Transports(const P2PConnection& p) { return p.transports_; }
};

}  // namespace zelrtc

namespace vovare {

// The link's TCP client (null before the first connect).
struct IotPlatformTestAccess {
  static IotConnection* Client(const IotPlatform& p) { return p.client_; }
};

}  // namespace vovare
