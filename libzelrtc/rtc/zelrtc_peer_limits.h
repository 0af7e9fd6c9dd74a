#pragma once
// Bounds on the state a remote peer's messages may make this side keep or do.
//
// Descriptions, candidates, metadata, answers and relay notices arrive from
// the peer (over signalling, the relay or the tunnel) and each entry of them
// would otherwise become a candidate to punch, a media channel, a relay link
// or a pending request here. Every such count has its bound in this one
// place; what goes beyond it is refused (and logged) where it is read, and
// the first entries keep working.

#include <cstddef>
#include <cstdint>

namespace zelrtc {
namespace limits {

// Remote candidates one connection keeps (description, candidates messages
// and learnt addresses together), and entries of one message that are read.
constexpr size_t kMaxRemoteCandidates = 32;
constexpr size_t kMaxCandidatesPerMessage = 32;

// Hole-punch checks: one per pacing interval per connection, at most
// kMaxQueuedChecks waiting, at most kMaxChecksPerAttempt sent in one P2P
// attempt (from its start to the tunnel or the give-up).
constexpr uint64_t kCheckPaceMs = 5;
constexpr size_t kMaxQueuedChecks = 128;
constexpr size_t kMaxChecksPerAttempt = 600;

// Media channels one peer connection holds (the host's and the peer's), and
// entries of one metadata message that are read.
constexpr size_t kMaxMediaChannels = 64;
constexpr size_t kMaxMetadataEntries = 64;

// Relay nodes one answer (or offer) may list, and relay connections one peer
// connection holds.
constexpr size_t kMaxAnswerRelays = 8;
constexpr size_t kMaxRelayConnections = 8;

// NACK records the RTP pacer keeps per channel (besides their age, the
// bandwidth estimate's window).
constexpr size_t kMaxNackRecords = 512;

// Requests one P2P transport has waiting for an answer (hole-punch checks,
// the probes of authenticated peer requests, gathering).
constexpr size_t kMaxPendingRequests = 512;

// Addresses port prediction probes (the peer's public addresses as its
// server-reflexive candidates name them): a NAT shows its peers one address,
// two where it has a second uplink. Each probed address gets a sample of
// ports per round; a peer that listed more addresses would multiply the
// probes onto hosts of its choosing.
constexpr size_t kMaxCollisionAddresses = 2;

// Subscriptions: the channels a live server's answers open on one multicast
// connection are bounded by kMaxMediaChannels as well.
//
// Nothing else here is created from a peer's message: the IoT link holds the
// one session its host opened (no peer makes further ones), and the library
// keeps no groups or member lists. Fixed-size state a peer reaches (punch
// nonces, the RTP pre-cache, reassembly buffers, message names) has its bound
// beside its owner.

}  // namespace limits
}  // namespace zelrtc
