// Peer connection: which relays are connected, which one is active, relay
// changes, relay updates from the signalling server, the relay watchdog and
// the TCP/UDP choice of relay media.
#include <cerrno>
#include <cstring>

#include "dbg.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_dns_cache.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_udp_relay.h"

namespace zelrtc {

namespace {
bool carrier(int op) { return op >= 1 && op <= 3; }
}  // namespace

void RtcConnection::UpdateRelaySnapshot() {
  std::lock_guard<std::mutex> g(snapshotLock_);
  if (activeRelay_) {
    snapHost_ = activeRelay_->GetIp();
    snapPort_ = activeRelay_->GetPortNumber();
    snapNetwork_ = activeRelay_->GetNetwork();
    snapValid_ = true;
  } else {
    snapValid_ = false;
  }
}

bool RtcConnection::GetActiveRelay(std::string& host, unsigned short& port, int& network) const {
  std::lock_guard<std::mutex> g(snapshotLock_);
  if (!snapValid_) return false;
  host = snapHost_;
  port = snapPort_;
  network = snapNetwork_;
  return true;
}

bool RtcConnection::WasOffered(const RelayNode& n) const {
  for (const RelayNode& o : offeredRelays_) {
    if (o.port != n.port) continue;
    if (o.host == n.host) return true;
    // An offered name goes out with the address it resolves to here.
    std::string ip;
    if (DnsCache::Instance()->Verify(o.host, ip) && ip == n.host) return true;
  }
  return false;
}

void RtcConnection::CreateRelayConnections(std::vector<RelayNode>* nodes, RelayOrigin origin) {
  if (networkMode_ == 1) {
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Pure P2P transmission", id_);
    return;
  }
  if (!nodes) return;
  const RelayNode* bgp = nullptr;
  RelayNode bgpCopy;
  size_t read = 0;
  for (const RelayNode& given : *nodes) {
    // A list that came over the signalling: only its first nodes, none
    // twice; from an answer only relays this side offered (they get our
    // token), from the peer's offer or TURN message none this host may not
    // dial.
    RelayNode n = given;
    n.peerNamed = origin == RelayOrigin::kPeer;
    if (++read > limits::kMaxAnswerRelays) {
      dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Relay nodes beyond the first %u ignored",
                 id_, unsigned(limits::kMaxAnswerRelays));
      break;
    }
    bool known = false;
    for (const RelayNode& k : relayNodes_)
      if (k.host == n.host && k.port == n.port) known = true;
    for (const RelayConnection* r : relays_)
      if (r->Matches(n.host, n.port)) known = true;
    if (known) continue;
    if (origin == RelayOrigin::kAnswer && !WasOffered(n)) {
      dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Answer names relay %s:%u not offered, refused",
                 id_, n.host.c_str(), unsigned(n.port));
      continue;
    }
    if (relayNodes_.size() >= limits::kMaxRelayConnections) break;
    if (n.network == 4) {
      // Dialled later, if at all (ConnectToRelay holds it to the rule then).
      relayNodes_.push_back(n);
      hasBgpRelay_ = true;
      bgpCopy = n;
      bgp = &bgpCopy;
    } else if (ConnectToRelay(n)) {
      relayNodes_.push_back(n);
    }
  }
  if (relays_.empty() && bgp) ConnectToRelay(*bgp);
}

bool RtcConnection::ConnectToRelay(const RelayNode& node) {
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Connect to relay server: %s:%u", id_,
             node.host.c_str(), unsigned(node.port));
  RelayConnection* r =
      new RelayConnection(this, node.host, node.port, node.network, relayToken_, keyIndex_, false);
  if (!node.address.empty()) r->UseAddressHint(node.address);
  if (node.peerNamed) r->SetPeerNamed();
  if (r->DialRefused()) {
    OnConnectFailed(r->GetIp(), r->GetPortNumber(), EACCES);
    delete r;
    return false;
  }
  relays_.push_back(r);
  NotifyEvent(ZELRTC_EVENT_RELAY_CONNECTING, 0, nullptr, 0);
  r->ConnectNow();
  if (Config::Instance().BgpRelayActived() && node.network == 4) {
    activeRelay_ = r;
    UpdateRelaySnapshot();
  }
  return true;
}

RelayConnection* RtcConnection::ConnectToRelay(const std::string& host, unsigned short port,
                                               int network, const std::string& token,
                                               int keyIndex, bool peerNamed) {
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Connect to relay server: %s:%u", id_, host.c_str(),
             unsigned(port));
  RelayConnection* r = new RelayConnection(this, host, port, network, token, keyIndex, true);
  if (peerNamed) r->SetPeerNamed();
  if (r->DialRefused()) {
    OnConnectFailed(r->GetIp(), r->GetPortNumber(), EACCES);
    delete r;
    return nullptr;
  }
  relays_.push_back(r);
  NotifyEvent(ZELRTC_EVENT_RELAY_CONNECTING, 0, nullptr, 0);
  if (r->ConnectNow() != 0) {
    for (size_t i = 0; i < relays_.size(); ++i)
      if (relays_[i] == r) relays_.erase(relays_.begin() + long(i));
    if (activeRelay_ == r) activeRelay_ = nullptr;
    if (preferredRelay_ == r) preferredRelay_ = nullptr;
    delete r;
    return nullptr;
  }
  return r;
}

RelayConnection* RtcConnection::SetActiveRelayConnection() {
  const Config& c = Config::Instance();
  const int op = c.GetNetworkOperator();
  const bool bothCarriers = carrier(op) && carrier(remoteNetworkOperator_);
  if (activeRelay_ && (c.BgpRelayActived() || changedToBgp_)) return activeRelay_;
  RelayConnection* before = activeRelay_;
  auto done = [&](RelayConnection* r) {
    activeRelay_ = r;
    if (activeRelay_ != before) UpdateRelaySnapshot();
    return activeRelay_;
  };
  if (relays_.empty()) {
    return done(preferredRelay_ && bothCarriers ? preferredRelay_ : nullptr);
  }
  for (RelayConnection* r : relays_) {
    if (r->IsReady() && r->GetNetwork() == op && op == remoteNetworkOperator_) {
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Choose the identical network operator: %d",
                 id_, op);
      preferredRelay_ = r;
      return done(r);
    }
  }
  RelayConnection* lowest = nullptr;
  RelayConnection* lastReady = nullptr;
  for (RelayConnection* r : relays_) {
    if (!r->IsReady()) continue;
    if (r->GetNetwork() == op) {
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Choose the same network operator: %d", id_,
                 op);
      preferredRelay_ = r;
      return done(r);
    }
    const unsigned rtt = r->UdpRtt();
    if (rtt && (!lowest || rtt < lowest->UdpRtt())) lowest = r;
    lastReady = r;
    if (!r->IsBGP()) preferredRelay_ = r;
  }
  if (preferredRelay_ && bothCarriers) return done(preferredRelay_);
  return done(lowest ? lowest : lastReady);
}

void RtcConnection::SetActiveRelayConnection(RelayConnection* relay) {
  if (!relay || relay == activeRelay_ || !relay->IsReady()) return;
  activeRelay_ = relay;
  UpdateRelaySnapshot();
}

RelayConnection* RtcConnection::GetActiveRelayConnection() {
  if (!activeRelay_ && !relays_.empty()) return SetActiveRelayConnection();
  return activeRelay_;
}

bool RtcConnection::IsChangedToBGP() const { return activeRelay_ && activeRelay_->IsBGP(); }

void RtcConnection::SetRelayDisabled() {
  if (preferredRelay_ == activeRelay_) preferredRelay_ = nullptr;
  activeRelay_ = nullptr;
  UpdateRelaySnapshot();
}

int RtcConnection::ChangeRelayConnection(unsigned char toBgp) {
  const Config& c = Config::Instance();
  RelayConnection* target = nullptr;
  if (!toBgp && carrier(c.GetNetworkOperator()) && carrier(remoteNetworkOperator_)) {
    changedToBgp_ = false;
    const size_t n = relays_.size();
    size_t p = n;
    for (size_t i = 0; i < n; ++i)
      if (relays_[i] == activeRelay_) p = i;
    if (p < n && n >= 2) {
      for (size_t i = 0; i + 1 < n; ++i) {
        RelayConnection* r = relays_[(p + 1 + i) % n];
        if (r->IsReady()) {
          target = r;
          break;
        }
      }
    }
  } else {
    changedToBgp_ = true;
    for (RelayConnection* r : relays_)
      if (r != activeRelay_ && r->IsBGP() && r->IsReady()) {
        target = r;
        break;
      }
  }
  if (!target) {
    const RelayNode* node = nullptr;
    for (const RelayNode& n : relayNodes_)
      if (n.network == 4) {
        node = &n;
        break;
      }
    if (!node) return -1;
    for (RelayConnection* r : relays_)
      if (r->Matches(node->host, node->port)) return -1;
    const RelayNode copy = *node;
    target = ConnectToRelay(copy.host, copy.port, 4, relayToken_, keyIndex_, copy.peerNamed);
    if (!target) return -1;
  }
  if (target == activeRelay_) return -1;
  if (!activeRelay_) return 0;
  // A relay that is gone cannot carry the announcement: move anyway (the
  // peer follows through its own failover or the target's traffic).
  const bool announced = activeRelay_->ChangeConnection(target->GetHostName(),
                                                        target->GetPortNumber(),
                                                        target->GetNetwork()) == 0;
  if (announced || !activeRelay_->IsReady()) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Changed to relay %s:%u", id_,
               target->GetIp().c_str(), unsigned(target->GetPortNumber()));
    if (target->IsReady()) {
      activeRelay_ = target;
      UpdateRelaySnapshot();
      const int rule = c.GetAutoTransportRule();
      if (c.PreferredUdpTransport() && !alwaysTcpRelay_ && !c.EnableAlwaysUseTcpTransport() &&
          rule != 0)
        SetRelayMediaTransport(0, rule == 1 ? 0 : (peerAlwaysTcp_ ? 0 : 1));
    }
  }
  return 0;
}

int RtcConnection::ChangeRelayConnection(const std::string& host, unsigned short port,
                                         int network, const std::string& token, int keyIndex) {
  bool seen = false;
  for (RelayConnection* r : relays_) {
    if (!r->Matches(host, port)) continue;
    if (r->IsReady()) {
      dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Changed to relay %s:%u", id_, host.c_str(),
                 unsigned(port));
      activeRelay_ = r;
      UpdateRelaySnapshot();
      r->ResetUdpTransport();
      return 0;
    }
    seen = true;
  }
  if (seen) return -1;
  // The change comes from the peer. A relay of the call's own list is dialled
  // as that list's relays are (the host's relays as they are, the peer's
  // held to the rule); any other only where a P2P check may go. A change
  // without a token of its own is followed with ours, and only to a relay of
  // the list: a host the peer names would otherwise collect our token.
  const RelayNode* listed = nullptr;
  for (const RelayNode& n : relayNodes_)
    if (n.host == host && n.port == port) listed = &n;
  const bool peerNamed = !listed || listed->peerNamed;
  if (token.empty()) {
    if (!listed) {
      dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Relay change to unknown relay %s:%u refused", id_,
                 host.c_str(), unsigned(port));
      return -1;
    }
  }
  const std::string t = token.empty() ? relayToken_ : token;
  const int k = token.empty() ? keyIndex_ : keyIndex;
  if (t.empty()) return -1;
  // Each change the peer sends may name a new relay: past the bound of relay
  // connections the connection holds, it is refused.
  if (relays_.size() >= limits::kMaxRelayConnections) {
    dbg_printf(DBG_LV_WARNING,
               "RtcConnection: [%u] Relay change to %s:%u refused: %u relay connections held", id_,
               host.c_str(), unsigned(port), unsigned(relays_.size()));
    return -1;
  }
  return ConnectToRelay(host, port, network, t, k, peerNamed) ? 0 : -1;
}

int RtcConnection::UpdateRelayServers(std::vector<RelayNode>* nodes, const std::string& token,
                                      int keyIndex, RelayOrigin origin) {
  if (networkMode_ == 1) return -1;
  if (IsUsingP2P() && !activeRelay_ && (relays_.empty() || !SetActiveRelayConnection())) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Redirect all relay connections", id_);
    CloseRelayConnections();
    if (token.empty() || keyIndex < 0) return -1;
    relayToken_ = token;
    keyIndex_ = keyIndex;
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Relay token set up, key index %d", id_,
               keyIndex);
    connectedReported_ = closedReported_ = lostReported_ = false;
    CreateRelayConnections(nodes, origin);
    return 0;
  }
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Update relay connections", id_);
  if (relays_.empty() || !nodes) return -1;
  bool any = false;
  for (RelayConnection* r : relays_) {
    for (const RelayNode& n : *nodes) {
      if (!r->Matches(n.host, n.port)) continue;
      r->SetToken(token, keyIndex);
      any = true;
      break;
    }
  }
  return any ? 0 : -1;
}

void RtcConnection::CloseRelayConnections() {
  std::vector<RelayConnection*> list;
  list.swap(relays_);
  activeRelay_ = nullptr;
  preferredRelay_ = nullptr;
  for (RelayConnection* r : list) delete r;
  relayNodes_.clear();
  UpdateRelaySnapshot();
}

void RtcConnection::SetAlwaysUseTcpTransport() {
  peerAlwaysTcp_ = true;
  dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] Peer always use TCP transport", id_);
  for (RelayConnection* r : relays_) {
    if (!r->IsReady()) continue;
    ZelrtcFsm::Transit(r->GetFsm(), 5);
    lastTransportChange_ = tmr_jiffies();
  }
}

int RtcConnection::SetRelayMediaTransport(unsigned char protocol, unsigned char askPeer) {
  const std::string peer = askPeer == 1 ? GetRelayPeerId() : std::string();
  int result = -1;
  if (protocol == 1) {
    for (RelayConnection* r : relays_) {
      if (!r->IsReady()) continue;
      if (r->ChangeTransport("tcp", peer) == 0) {
        ZelrtcFsm::Transit(r->GetFsm(), 5);
        lastTransportChange_ = tmr_jiffies();
        result = 0;
      }
    }
    return result;
  }
  if (alwaysTcpRelay_ || Config::Instance().EnableAlwaysUseTcpTransport()) return -1;
  for (RelayConnection* r : relays_) {
    if (!r->IsReady() || !r->UdpHandshakeDone()) continue;
    if (r->ChangeTransport("udp", peer) == 0) {
      ZelrtcFsm::Transit(r->GetFsm(), 6);
      result = 0;
    }
  }
  return result;
}

void RtcConnection::MaybeChangeUdpTransport() {
  const Config& c = Config::Instance();
  const int rule = c.GetAutoTransportRule();
  if (alwaysTcpRelay_ || c.EnableAlwaysUseTcpTransport() || rule == 0 || IsUsingP2P()) return;
  RelayConnection* r = activeRelay_ ? activeRelay_ : SetActiveRelayConnection();
  if (!r) return;
  if (r->IsUsingTCP() && r->UdpHandshakeDone() && fullCount_.load() > 10) {
    dbg_printf(DBG_LV_INFO, "RtcConnection: [%u] TCP transmission congestion, switch to UDP", id_);
    SetRelayMediaTransport(0, rule == 1 ? 0 : (peerAlwaysTcp_ ? 0 : 1));
  }
}

int RtcConnection::RelayWatchdog() {
  for (RelayConnection* r : relays_) r->KeepAlive();
  if (activeRelay_ || SetActiveRelayConnection()) {
    relayUnavailableCount_ = 0;
    return 0;
  }
  if (!relays_.empty()) ++relayUnavailableCount_;
  const int n = relayUnavailableCount_;
  if (n <= 0) return 0;
  if (n % 3 == 0) {
    for (RelayConnection* r : relays_) r->NotifyTimeout();
    dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Established overtime, switch to BGP node",
               id_);
    if (ChangeRelayConnection(1) != 0) {
      PostFsmEvent(2);
      return -1;
    }
  }
  if (n > 4) {
    dbg_printf(DBG_LV_ERROR, "RtcConnection: [%u] Relay connection timed out unavailable", id_);
    PostFsmEvent(2);
    return -1;
  }
  return 0;
}

int RtcConnection::OnReconnectThreshold(int code) {
  if (role_ != 1 || !IsUsingP2P() || activeRelay_) return 0;
  if (!relays_.empty() && SetActiveRelayConnection()) return 0;
  if (!eventCb_) return 0;
  NotifyEvent(ZELRTC_EVENT_RELAY_LOST, 0x30000 | code, nullptr, 0);
  return 0;
}

int RtcConnection::OnConnectFailed(const std::string& host, unsigned short port, int error) {
  char text[64] = {0};
  snprintf(text, sizeof text, "%s:%u", host.c_str(), unsigned(port));
  dbg_printf(DBG_LV_WARNING, "RtcConnection: [%u] Failed to connect relay server %s:%u, err: %d",
             id_, host.c_str(), unsigned(port), error);
  if (eventCb_)
    NotifyEvent(ZELRTC_EVENT_CONNECT_FAILED, 0x30000 | error,
                reinterpret_cast<const unsigned char*>(text), unsigned(strlen(text)));
  return 0;
}

}  // namespace zelrtc
