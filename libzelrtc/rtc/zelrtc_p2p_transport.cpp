#include "zelrtc_p2p_transport.h"

#include <re.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "zelrtc_config.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
std::atomic<uint16_t> g_sessionCounter{0};

std::string addr_text(const struct sa* s) {
  char buf[64] = {0};
  if (!s || sa_ntop(s, buf, sizeof buf) != 0) return std::string();
  return buf;
}

const uint16_t kLowPort = 1025;
const uint32_t kPortRange = 64511;  // 1025..65535

bool mac_equal(const unsigned char* a, const unsigned char* b, unsigned n) {
  unsigned char d = 0;
  for (unsigned i = 0; i < n; ++i) d |= uint8_t(a[i] ^ b[i]);
  return d == 0;
}
}  // namespace

P2PTransport::P2PTransport(RtcConnection* connection, P2PConnection* p2p,
                           const std::string& localIp, uint8_t launch)
    : UdpConnection(""), rtc_(connection), p2p_(p2p), localIp_(localIp), launch_(launch) {
  char rnd[9] = {0};
  rand_str(rnd, sizeof rnd);
  char num[8];
  snprintf(num, sizeof num, "%u", unsigned(g_sessionCounter.fetch_add(1)));
  sessionId_ = Config::Instance().GetUserId() + "-" + std::string(rnd, 8) + "-" + num;
  if (sessionId_.size() > kMaxSessionId) sessionId_.resize(kMaxSessionId);
  tmr_init(&collisionTimer_);
  dbg_printf(DBG_LV_INFO, "P2PTransport: [%u] P2P transport session ID: %s", GetConnID(),
             sessionId_.c_str());
}

P2PTransport::~P2PTransport() {
  tmr_cancel(&collisionTimer_);
  for (auto& e : requests_) {
    tmr_cancel(&e.second->timer);
    delete e.second;
  }
  requests_.clear();
  dbg_printf(DBG_LV_INFO, "P2PTransport: [%u] Destructor ended (%s)", GetConnID(),
             sessionId_.c_str());
}

void P2PTransport::Attach(RtcConnection* connection, P2PConnection* p2p) {
  rtc_ = connection;
  p2p_ = p2p;
}

int P2PTransport::Connect(const std::string& localHost, unsigned short localPort,
                          const std::string& remoteHost, unsigned short remotePort) {
  const bool fresh = !IsOpen();
  const int r = UdpConnection::Connect(localHost, localPort, remoteHost, remotePort);
  if (r == 0 && fresh) {
    zelrtc_engine_udp_raise_buffers(&udp_, kTunnelBuffer, kTunnelBuffer);
    // Bursts of one peer (a window of reliable data, the packets of a
    // frame) may then arrive in one read.
    zelrtc_engine_udp_enable_gro(&udp_);
  }
  return r;
}

void P2PTransport::Flush() { zelrtc_engine_udp_batch_flush(); }

void P2PTransport::OnReadBatchEnd() {
  StampReceived();
  if (p2p_ && punched_) p2p_->OnReadBatchEnd(this);
}

void P2PTransport::StampReceived() {
  if (received_ == receivedStamped_) return;
  receivedStamped_ = received_;
  lastRecvTime_ = tmr_jiffies();
}

unsigned int P2PTransport::GetConnID() { return rtc_ ? rtc_->GetConnectionId() : 0; }

int P2PTransport::SendReliable(const unsigned char* data, unsigned length) {
  return UdpConnection::Send(3, data, length, nullptr);
}

int P2PTransport::SendSegment(const unsigned char* header, unsigned headerLength,
                              const unsigned char* payload, unsigned payloadLength) {
  if (headerLength > kMaxPieceHead)
    return ReliableLink::SendSegment(header, headerLength, payload, payloadLength);
  return UdpConnection::Send(3, header, headerLength, payload, payloadLength, nullptr);
}

int P2PTransport::SendSegmentLent(const unsigned char* header, unsigned headerLength,
                                  const unsigned char* payload, unsigned payloadLength) {
  if (headerLength > kMaxPieceHead)
    return ReliableLink::SendSegment(header, headerLength, payload, payloadLength);
  return UdpConnection::Send(3, header, headerLength, payload, payloadLength, nullptr, true);
}

int P2PTransport::SendSegmentInPlace(const unsigned char* header, unsigned headerLength,
                                     unsigned char* room, unsigned roomLength,
                                     unsigned payloadLength, bool& placed) {
  return UdpConnection::SendInPlace(3, header, headerLength, room, roomLength, payloadLength,
                                    nullptr, placed);
}

int P2PTransport::PointAt(const std::string& ip, uint16_t port) { return SetEndpoint(ip, port); }

void P2PTransport::LogRequest(const std::string& ip, uint16_t port) {
  dbg_printf(DBG_LV_TRACE, "P2PTransport: [%u] Request candidate: %s:%u -> %s:%u", GetConnID(),
             localIp_.c_str(), unsigned(localPort_), ip.c_str(), unsigned(port));
}

// ---- requests ---------------------------------------------------------------------------------

void P2PTransport::PunchMac(const std::string& key, uint8_t type, uint16_t seq,
                            const std::string& session, const std::string& relayId,
                            const std::string& nonce, const std::string& target,
                            unsigned char out[kMacLength]) {
  std::vector<unsigned char> d;
  d.reserve(7 + session.size() + relayId.size() + nonce.size() + target.size());
  d.push_back(type);
  d.push_back(uint8_t(seq >> 8));
  d.push_back(uint8_t(seq));
  d.push_back(uint8_t(session.size()));
  d.insert(d.end(), session.begin(), session.end());
  d.push_back(uint8_t(relayId.size()));
  d.insert(d.end(), relayId.begin(), relayId.end());
  d.push_back(uint8_t(nonce.size()));
  d.insert(d.end(), nonce.begin(), nonce.end());
  d.push_back(uint8_t(target.size()));
  d.insert(d.end(), target.begin(), target.end());
  hmac_sha1(reinterpret_cast<const uint8_t*>(key.data()), key.size(), d.data(), d.size(), out,
            kMacLength);
}

int P2PTransport::SendRR(uint16_t number, const std::string& id, uint8_t type, unsigned extra,
                         const std::string& nonce) {
  const std::string rid = id.empty() ? std::string() : rtc_->GetRelayPeerId();
  const std::string target = id.empty() ? std::string()
                                        : GetHost() + ":" + std::to_string(unsigned(GetPort()));
  const unsigned ext = id.empty() ? 4
                                  : 4 + 2 + unsigned(id.size()) + 2 + unsigned(rid.size()) + 2 +
                                        kMacLength + 2 + unsigned(nonce.size()) + 2 +
                                        unsigned(target.size());
  if (ext > 254) {
    dbg_printf(DBG_LV_ERROR, "P2PTransport: [%u] Session and relay ids too long for a request",
               GetConnID());
    return -1;
  }
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(ext + kHeaderExtOnly));
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "P2PTransport: [%u] Out of memory!", GetConnID());
    return -1;
  }
  unsigned pos = 0;
  WithoutPayloadHeader(buf, pos, type, uint8_t(ext));
  ExtHelper::Write(buf, pos, kTagSequence, static_cast<unsigned short>(number));
  if (!id.empty()) {
    ExtHelper::Write(buf, pos, kTagRequesterSession, id);
    ExtHelper::Write(buf, pos, kTagRelayPeerId, rid);
    // Requests are signed for the peer, responses with our own credential.
    const std::string& key = type == 49 ? p2p_->PeerCredential() : p2p_->LocalCredential();
    unsigned char mac[kMacLength];
    PunchMac(key, type, number, id, rid, nonce, target, mac);
    ExtHelper::Write(buf, pos, kTagMac, mac, kMacLength);
    ExtHelper::Write(buf, pos, kTagNonce, nonce);
    ExtHelper::Write(buf, pos, kTagTarget, target);
  }
  int r = 0;
  for (unsigned i = 0; i <= extra; ++i) r |= UdpConnection::Send(buf, pos, nullptr);
  return r;
}

int P2PTransport::CreateRequest(void (*handler)(void*), const std::string& id,
                                uint64_t timeoutMs) {
  if (requests_.size() >= limits::kMaxPendingRequests) {
    dbg_printf(DBG_LV_WARNING, "P2PTransport: [%u] %u requests waiting, no further one",
               GetConnID(), unsigned(requests_.size()));
    return -1;
  }
  const std::string dest = GetHost();
  const uint16_t destPort = GetPort();
  ++requestSeq_;
  std::string nonce;
  if (!id.empty()) {
    nonce.resize(kNonceLength);
    for (unsigned i = 0; i < kNonceLength; i += 4) {
      const uint32_t v = rand_u32();
      memcpy(&nonce[i], &v, 4);
    }
  }
  const int r = SendRR(requestSeq_, id, 49, 0, nonce);
  if (requests_.count(requestSeq_)) return r;
  OperationCB* op = new OperationCB;
  op->id = requestSeq_;
  op->owner = this;
  op->handler = handler;
  op->state = r != 0 ? 4 : 0;
  op->secondText = dest;
  op->secondNumber = destPort;
  op->nonce = nonce;
  tmr_init(&op->timer);
  requests_[op->id] = op;
  tmr_start(&op->timer, timeoutMs, handler, op, "req->th");
  return r;
}

int P2PTransport::Remove(OperationCB* op) {
  auto it = requests_.find(op->id);
  if (it == requests_.end()) return -1;
  OperationCB* e = it->second;
  const int state = e->state;
  tmr_cancel(&e->timer);
  requests_.erase(it);
  delete e;
  return state;
}

// ---- gathering --------------------------------------------------------------------------------

int P2PTransport::StartGather() {
  const Config& c = Config::Instance();
  const std::string server = c.GetNatTraversalIP();
  if (server.empty() || c.GetNatTraversalPort() == 0) {
    dbg_printf(DBG_LV_WARNING, "P2PTransport: [%u] No P2P server to gather from", GetConnID());
    return -1;
  }
  if (Connect(localIp_, 0, server, c.GetNatTraversalPort()) != 0) return -1;
  std::string ip;
  if (GetLocalAddr(ip, localPort_) != 0) {
    dbg_printf(DBG_LV_ERROR, "P2PTransport: [%u] getsockname failed, when gather WAN IP",
               GetConnID());
    return -1;
  }
  gatherTimeout_ += 200;
  CreateRequest(&P2PTransport::GatherHandler, std::string(), gatherTimeout_);
  return 0;
}

void P2PTransport::GatherHandler(void* arg) {
  OperationCB* op = static_cast<OperationCB*>(arg);
  P2PTransport* t = static_cast<P2PTransport*>(op->owner);
  const unsigned id = t->GetConnID();
  if (op->state == 0) {
    if (op->id <= 9) {
      dbg_printf(DBG_LV_WARNING,
                 "P2PTransport: [%u] Received timeout from P2P server, retry gather!", id);
      t->gatherTimeout_ += 200;
      if (t->gatherTimeout_ > 1000) t->gatherTimeout_ = 200;
      t->SetEndpoint(Config::Instance().GetNatTraversalIP(),
                     Config::Instance().GetNatTraversalPort());
      t->CreateRequest(&P2PTransport::GatherHandler, std::string(), t->gatherTimeout_);
      t->Remove(op);
    } else {
      dbg_printf(DBG_LV_WARNING,
                 "P2PTransport: [%u] Received timeout from P2P server: UDP forbidden!", id);
      dbg_printf(DBG_LV_WARNING, "P2PTransport: [%u] Gather response timeout %s:%u -> %s:%u", id,
                 t->localIp_.c_str(), unsigned(t->localPort_), op->secondText.c_str(),
                 unsigned(op->secondNumber));
      t->Remove(op);
      t->GatherDone();
    }
  } else if (op->state == 1) {
    t->gatherDone_ = 1;
    dbg_printf(DBG_LV_INFO,
               "P2PTransport: [%u] Received response from P2P server, LAN: %s:%u, WAN: %s:%u", id,
               t->localIp_.c_str(), unsigned(t->localPort_), op->mappedAddress.c_str(),
               unsigned(op->mappedPort));
    t->wanIp_ = op->mappedAddress;
    t->wanPort_ = op->mappedPort;
    op->state = 2;
    t->GatherDone();
  } else {
    t->Remove(op);
    t->GatherDone();
  }
}

void P2PTransport::GatherDone() {
  p2p_->SetLocalDescription(this);
  if (rtc_->GetUserRole() != 0 || rtc_->IsUsingP2P() || launch_ == 0) return;
  if (symmetricTargetPort_) {
    RequestCandidate(symmetricTargetIp_, symmetricTargetPort_, 2);
    return;
  }
  const std::vector<CandidatePeer*> list = p2p_->GetPeerCandidates();
  for (const CandidatePeer* c : list)
    if (c->port) RequestCandidate(c->ip, c->port, 2);
}

// ---- hole punching ---------------------------------------------------------------------------

int P2PTransport::RequestCandidate(const CandidatePeer* c, unsigned extra) {
  return c ? RequestCandidate(c->ip, c->port, extra) : -1;
}

int P2PTransport::RequestCandidate(const std::string& ip, uint16_t port, unsigned extra) {
  if (port == 0 || !p2p_) return -1;
  return p2p_->QueueCheck(this, ip, port, extra + 1) ? 0 : -1;
}

void P2PTransport::SendCheck(const std::string& ip, uint16_t port) {
  if (punched_) return;
  LogRequest(ip, port);
  PointAt(ip, port);
  CreateRequest(&P2PTransport::P2PTravelHandler, sessionId_, 2000);
}

int P2PTransport::HolePunching(const std::string& ip, uint16_t port, unsigned extra) {
  if (!IsOpen()) {
    if (Connect(localIp_, 0, ip, port) != 0) return -1;
    symmetricTargetIp_ = ip;
    symmetricTargetPort_ = port;
    std::string local;
    if (GetLocalAddr(local, localPort_) != 0) {
      dbg_printf(DBG_LV_ERROR,
                 "P2PTransport: [%u] getsockname failed! Hole punching via symmetric(NAT)",
                 GetConnID());
      return -1;
    }
  }
  if (port == 0) return -1;
  return RequestCandidate(ip, port, extra);
}

void P2PTransport::HolePunching(const std::vector<CandidatePeer*>& candidates, unsigned extra) {
  if (symmetricTargetPort_) {
    RequestCandidate(symmetricTargetIp_, symmetricTargetPort_, extra);
    return;
  }
  const std::vector<CandidatePeer*> list = candidates;
  for (const CandidatePeer* c : list)
    if (c->port) RequestCandidate(c->ip, c->port, extra);
}

void P2PTransport::P2PTravelHandler(void* arg) {
  OperationCB* op = static_cast<OperationCB*>(arg);
  P2PTransport* t = static_cast<P2PTransport*>(op->owner);
  if (op->state == 1) {
    if (!t->punched_) t->PunchSuccessed(op->secondText, op->secondNumber);
    op->state = 2;
  } else if (op->state == 0) {
    dbg_printf(DBG_LV_TRACE, "P2PTransport: [%u] Candidate response timeout %s:%u -> %s:%u",
               t->GetConnID(), t->localIp_.c_str(), unsigned(t->localPort_),
               op->secondText.c_str(), unsigned(op->secondNumber));
    t->Remove(op);
  } else {
    t->Remove(op);
  }
}

void P2PTransport::PunchSuccessed(const std::string& ip, uint16_t port) {
  lastRecvTime_ = tmr_jiffies();
  dbg_printf(DBG_LV_INFO,
             "P2PTransport: [%u] P2P tunnel successfully connected from %s:%u to %s:%u (%s)",
             GetConnID(), localIp_.c_str(), unsigned(localPort_), ip.c_str(), unsigned(port),
             sessionId_.c_str());
  punched_ = 1;
  peerIp_ = ip;
  peerPort_ = port;
  if (sa_set_str(&peerSa_, ip.c_str(), port) != 0) sa_init(&peerSa_, AF_INET);
  if (ip == wanIp_ || (IsPrivateIPv4(localIp_) && IsPrivateIPv4(ip))) pnp_ = 1;
  rtc_->SetPrivateNetworkPeeringFlag(pnp_ != 0);
  PointAt(ip, port);
  p2p_->SetActiveTransport(this);
  if (!rtc_->IsUsingP2P()) {
    if (rtc_->GetNetworkMode() == 2) rtc_->SetNetworkMode(0);
    ZelrtcFsm::Transit(rtc_->GetFsm(), 3);
    rtc_->NotifyEvent(ZELRTC_EVENT_P2P_PUNCHED, 0, nullptr, 0);
    if (rtc_->EnableReliableTransport() || rtc_->GetNetworkMode() == 1)
      rtc_->NotifyEvent(ZELRTC_EVENT_CONNECTED, 0, nullptr, 0);
  }
  usedPorts_.clear();
}

bool P2PTransport::IsPrivateIPv4(const std::string& text) {
  const std::vector<std::string> parts = String::Split(text, ".");
  if (parts.size() != 4) return false;
  const int a = atoi(parts[0].c_str()), b = atoi(parts[1].c_str());
  if (a == 10) return true;
  if (a == 172) return b >= 16 && b <= 31;
  if (a == 192) return b == 168;
  return false;
}

bool P2PTransport::IsReceivedTimeout() {
  StampReceived();  // a packet that came outside a read
  return uint64_t(tmr_jiffies() - lastRecvTime_) > uint64_t(Config::Instance().GetP2PDataTimeout());
}

// ---- receiving --------------------------------------------------------------------------------

void P2PTransport::HandleMessage(const struct sa* from, unsigned short type,
                                 const unsigned char* ext, unsigned int extLength,
                                 const unsigned char* payload, unsigned int payloadLength) {
  const unsigned id = GetConnID();
  if (type != 49 && type != 50) {
    // Traffic of the tunnel: only from the punched peer (compared as an
    // address, not as text: this is the path of every packet).
    if (!punched_) return;
    if (!from || !sa_cmp(from, &peerSa_, SA_ALL)) {
      ++refused_;
      return;
    }
    ++received_;
    // The few items of tunnel traffic, read in place.
    unsigned char pt = 0, enc = 0, retransmit = 0;
    const unsigned char* sid = nullptr;
    unsigned sidLength = 0;
    for (unsigned pos = 0; ext && pos + 2 <= extLength;) {
      const unsigned char tag = ext[pos], n = ext[pos + 1];
      if (pos + 2 + n > extLength) break;
      const unsigned char* v = ext + pos + 2;
      if (tag == kTagStreamId) {
        sid = v;
        sidLength = n;
      } else if (n == 1) {
        if (tag == kTagFeedbackPt) pt = v[0];
        else if (tag == kTagEnciphered) enc = v[0];
        else if (tag == kTagRetransmit) retransmit = v[0];
      }
      pos += 2 + n;
    }
    // Reliable data and echoes name no stream: the scratch stays empty.
    if (sid || !streamScratch_.empty())
      streamScratch_.assign(reinterpret_cast<const char*>(sid ? sid : ext), sid ? sidLength : 0);
    p2p_->HandleMessage(this, type, streamScratch_, pt, payload, payloadLength, enc, retransmit);
    return;
  }
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, extLength, items);
  unsigned short seq = 0, mappedPort = 0;
  std::string mapped, session, relayId;
  unsigned bits = 0;
  if (ExtHelper::Read(&items, kTagSequence, seq) == 0) bits |= 1;
  if (ExtHelper::Read(&items, kTagAddress, mapped) == 0 && !mapped.empty()) bits |= 2;
  if (ExtHelper::Read(&items, kTagPort, mappedPort) == 0) bits |= 4;
  if (ExtHelper::Read(&items, kTagRequesterSession, session) == 0 && !session.empty()) bits |= 8;
  if (bits & 8) ExtHelper::Read(&items, kTagRelayPeerId, relayId);
  const unsigned char* mac = nullptr;
  auto mi = items.find(kTagMac);
  if (mi != items.end() && mi->second.length == kMacLength) mac = mi->second.data;
  std::string nonce, target;
  if (bits & 8) {
    ExtHelper::Read(&items, kTagNonce, nonce);
    ExtHelper::Read(&items, kTagTarget, target);
  }
  const std::string src = addr_text(from);
  const uint16_t srcPort = from ? sa_port(from) : 0;

  bool response = false;
  if (bits == 7) {
    response = true;
  } else if (bits == 9) {
    response = session == sessionId_;
  } else if (bits != 1) {
    return;
  }
  if (response) {
    dbg_printf(DBG_LV_DEBUG, "P2PTransport: [%u] Received hole punching response seq:%u", id,
               unsigned(seq));
    auto it = requests_.find(seq);
    if (it == requests_.end() || !it->second->handler) return;
    OperationCB* op = it->second;
    if (bits == 7) {
      // A gather answer, from the P2P server only.
      const Config& c = Config::Instance();
      if (op->handler != &P2PTransport::GatherHandler || src != c.GetNatTraversalIP() ||
          srcPort != c.GetNatTraversalPort()) {
        ++refused_;
        return;
      }
      op->mappedAddress = mapped;
      op->mappedPort = mappedPort;
    } else {
      unsigned char want[kMacLength];
      PunchMac(p2p_->PeerCredential(), 50, seq, session, relayId, nonce, target, want);
      if (op->handler != &P2PTransport::P2PTravelHandler || p2p_->PeerCredential().empty() ||
          !mac || !mac_equal(mac, want, kMacLength) || relayId != rtc_->GetRelayLocalId() ||
          op->nonce.empty() || nonce != op->nonce || !p2p_->IsOwnAddress(target)) {
        ++refused_;
        dbg_printf(DBG_LV_WARNING,
                   "P2PTransport: [%u] Hole punching response from %s:%u refused (credential)",
                   id, src.c_str(), unsigned(srcPort));
        return;
      }
    }
    lastRecvTime_ = tmr_jiffies();
    op->state = 1;
    op->handler(op);
    return;
  }
  if (bits == 1) {
    ++refused_;
    return;
  }
  // A request of the peer. One from an address of this host gets no answer
  // and no probe where the peers may not run on this host (as no check goes
  // there): its answers would be datagrams to this host's own services.
  if (!P2PConnection::MayCheck(CheckFlow(src, srcPort))) {
    ++refused_;
    dbg_printf(DBG_LV_WARNING,
               "P2PTransport: [%u] Hole punching request from %s:%u refused (this host)", id,
               src.c_str(), unsigned(srcPort));
    return;
  }
  if (!relayId.empty() && relayId != rtc_->GetRelayLocalId()) {
    if (punched_) return;
    P2PConnection* other = P2PConnection::FindByRelayLocalId(relayId);
    if (other && other != p2p_) {
      unsigned char want[kMacLength];
      PunchMac(other->LocalCredential(), 49, seq, session, relayId, nonce, target, want);
      if (!other->LocalCredential().empty() && mac && mac_equal(mac, want, kMacLength) &&
          nonce.size() == kNonceLength && other->IsOwnAddress(target) &&
          other->TakeNonce(nonce)) {
        P2PConnection* old = p2p_;
        if (other->AttachTransport(this) == 0) {
          old->DetachTransport(this);
          return;
        }
      }
    }
    ++refused_;
    return;
  }
  unsigned char want[kMacLength];
  PunchMac(p2p_->LocalCredential(), 49, seq, session, relayId, nonce, target, want);
  if (p2p_->LocalCredential().empty() || !mac || !mac_equal(mac, want, kMacLength) ||
      nonce.size() != kNonceLength || !p2p_->IsOwnAddress(target)) {
    ++refused_;
    dbg_printf(DBG_LV_WARNING,
               "P2PTransport: [%u] Hole punching request from %s:%u refused (credential)", id,
               src.c_str(), unsigned(srcPort));
    return;
  }
  if (!p2p_->TakeNonce(nonce)) {
    ++refused_;
    ++replayed_;
    dbg_printf(DBG_LV_WARNING,
               "P2PTransport: [%u] Hole punching request from %s:%u refused (replayed)", id,
               src.c_str(), unsigned(srcPort));
    return;
  }
  lastRecvTime_ = tmr_jiffies();
  dbg_printf(DBG_LV_DEBUG, "P2PTransport: [%u] Received hole punching request from %s:%u to %s:%u",
             id, src.c_str(), unsigned(srcPort), localIp_.c_str(), unsigned(localPort_));
  PointAt(src, srcPort);
  SendRR(seq, session, 50, 1, nonce);
  if (punched_) {
    PointAt(peerIp_, peerPort_);
    return;
  }
  const bool found = p2p_->AddLearntCandidate(src, srcPort);
  if (srcPort) {
    LogRequest(src, srcPort);
    PointAt(src, srcPort);
    CreateRequest(&P2PTransport::P2PTravelHandler, sessionId_, 2000);
  }
  if (found)
    dbg_printf(DBG_LV_INFO, "P2PTransport: [%u] Send response %s:%u", id, src.c_str(),
               unsigned(srcPort));
  else
    dbg_printf(DBG_LV_INFO, "P2PTransport: [%u] Add prflx candidate %s:%u", id, src.c_str(),
               unsigned(srcPort));
  // The tunnel is declared when the sender answers our own request (sent
  // above), never on a request alone.
}

// ---- media frames -----------------------------------------------------------------------------

int P2PTransport::SendMediaData(int type, const std::string& streamId, const unsigned char* data,
                                unsigned length, int value, bool flag) {
  unsigned ext = unsigned(streamId.size()) + 2;
  if (value == 1) ext += 3;
  if (type == 7 || type == 13) ext += 3;
  if (flag) ext += 3;
  if (ext > 254) return -1;
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(ext + length + kHeaderFull));
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "P2PTransport: [%u] Out of memory!", GetConnID());
    return -1;
  }
  unsigned pos = 0;
  FullHeader(buf, pos, uint8_t(type), uint8_t(ext), length);
  ExtHelper::Write(buf, pos, kTagStreamId, streamId);
  if (value == 1) ExtHelper::Write(buf, pos, kTagRetransmit, static_cast<unsigned char>(1));
  if (type == 7 || type == 13)
    ExtHelper::Write(buf, pos, kTagFeedbackPt, static_cast<unsigned char>(value & 0xff));
  if (flag) ExtHelper::Write(buf, pos, kTagEnciphered, static_cast<unsigned char>(1));
  ExtHelper::Write(buf, pos, data, length);
  return UdpConnection::Send(buf, pos, nullptr);
}

int P2PTransport::SendQoS(int type, const std::string& streamId, const unsigned char* data,
                          unsigned length) {
  return SendMediaData(type, streamId, data, length, 0, false);
}

// ---- port prediction ---------------------------------------------------------------------------

std::vector<uint16_t> P2PTransport::Neighbourhood(uint16_t p) {
  std::vector<uint16_t> out;
  for (int i = 1; i <= 10; ++i) {
    const int v = int(p) - i;
    out.push_back(uint16_t(v < kLowPort ? v + int(kPortRange) : v));
  }
  for (int i = 1; i <= 10; ++i) {
    int v = int(p) + i;
    if (v < kLowPort) v += kLowPort;
    if (v > 65535) v = v - 65535 + kLowPort - 1;  // 65536 -> 1025
    out.push_back(uint16_t(v));
  }
  out.push_back(p);
  return out;
}

void P2PTransport::Collision(const std::vector<CandidatePeer*>& candidates) {
  if (usedPorts_.size() > 64510 || collisionIndex_ > 0) return;
  // The probes are checks of the attempt: none once its budget is spent.
  if (!p2p_ || !p2p_->ChecksLeft()) return;
  const int n = int(Config::Instance().GetCollisionSampleSize());
  if (n <= 0) {
    dbg_printf(DBG_LV_WARNING, "P2PTransport: [%u] The collision sample size is less than 1",
               GetConnID());
    return;
  }
  collisionIps_.clear();
  uint16_t p = 0;
  for (const CandidatePeer* c : candidates) {
    if (c->type != 1 || !p2p_->MayCheck(CheckFlow(c->ip, c->port))) continue;
    if (collisionIps_.empty()) p = c->port;
    if (collisionIps_.size() >= limits::kMaxCollisionAddresses && !collisionIps_.count(c->ip)) continue;
    collisionIps_.insert(c->ip);
  }
  if (collisionIps_.empty()) return;
  samples_.assign(size_t(n), 0);
  int b = 0;
  if (usedPorts_.empty() && n > 20) {
    const std::vector<uint16_t> nb = Neighbourhood(p);
    for (size_t i = 0; i < nb.size(); ++i) {
      samples_[i] = nb[i];
      usedPorts_.insert(nb[i]);
    }
    b = 21;
  }
  CollectRandomSamples(b, n);
  if (samples_[0] != 0) CollisionHandler(this);
}

void P2PTransport::CollectRandomSamples(int first, int n) {
  if (n <= 0 || first < 0) return;
  if (samples_.size() < size_t(n)) samples_.resize(size_t(n), 0);
  int idx = first;
  // Few ports left, or the draws ran out: the free ports in ascending order
  // fill the rest, until the range holds no more.
  const size_t u = usedPorts_.size();
  if (u <= 64510 && kPortRange - u <= 3u * unsigned(n)) {
    CollectOrderedSamples(kLowPort, 65535, kPortRange, idx, n - idx);
    return;
  }
  int draws = 0;
  while (idx < n && usedPorts_.size() <= 64510 && draws < 2 * n + 1) {
    ++draws;
    const uint16_t port = uint16_t(rand_u32() % kPortRange + kLowPort);
    if (usedPorts_.insert(port).second) samples_[size_t(idx++)] = port;
  }
  if (idx < n) CollectOrderedSamples(kLowPort, 65535, kPortRange, idx, n - idx);
}

void P2PTransport::CollectOrderedSamples(uint16_t firstPort, uint16_t lastPort, size_t limit,
                                         int first, int count) {
  int idx = first, stored = 0;
  for (uint32_t port = firstPort; port <= lastPort && stored < count && usedPorts_.size() < limit;
       ++port) {
    if (usedPorts_.insert(uint16_t(port)).second) {
      if (size_t(idx) < samples_.size()) samples_[size_t(idx)] = uint16_t(port);
      ++idx;
      ++stored;
    }
  }
}

void P2PTransport::CollisionHandler(void* arg) {
  P2PTransport* t = static_cast<P2PTransport*>(arg);
  const int n = int(Config::Instance().GetCollisionSampleSize());
  if (n <= 0 || t->samples_.empty() || !t->p2p_) {
    t->collisionIndex_ = 0;
    return;
  }
  for (int k = 0; k < 20 && !t->rtc_->IsUsingP2P(); ++k) {
    const uint16_t port = t->samples_[size_t(t->collisionIndex_ % n) % t->samples_.size()];
    if (port) {
      // Each probe is a check of the attempt: it waits in the connection's
      // queue, goes out at its pace and counts against its budget. A spent
      // budget ends the pass; a full queue pauses the sample where it is
      // (no port of it is skipped) until the pacer has made room.
      if (!t->p2p_->ChecksLeft()) {
        dbg_printf(DBG_LV_INFO,
                   "P2PTransport: [%u] Port prediction ends: the attempt's checks are spent",
                   t->GetConnID());
        break;
      }
      if (t->p2p_->QueueRoom() < t->collisionIps_.size()) {
        tmr_start(&t->collisionTimer_, limits::kCheckPaceMs * t->collisionIps_.size(),
                  &P2PTransport::CollisionHandler, t, "CollisionHandler");
        return;
      }
      for (const std::string& ip : t->collisionIps_)
        if (t->p2p_->QueueCheck(t, ip, port, 1)) ++t->collisionProbes_;
    }
    ++t->collisionIndex_;
    if (t->collisionIndex_ >= n) break;
    if (k == 19) {
      tmr_start(&t->collisionTimer_, uint64_t(20000 / n), &P2PTransport::CollisionHandler, t,
                "CollisionHandler");
      return;
    }
  }
  t->collisionIndex_ = 0;
  if (t->usedPorts_.size() > 64510) t->usedPorts_.clear();
}

}  // namespace zelrtc
