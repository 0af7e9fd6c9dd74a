// P2P connection: transports, candidates, descriptions, the retry timer,
// traffic over the active transport, echoes, liveness and the switch back
// to the relay.
#include "zelrtc_rtc_p2p.h"

#include <cjson/cJSON.h>
#include <re.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "dbg.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_host_addresses.h"
#include "zelrtc_media_metadata.h"
#include "zelrtc_p2p_transport.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_signaling_exchange.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
std::set<P2PConnection*> g_p2p;  // engine thread

inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

std::string print_json(cJSON* o) {
  char* t = cJSON_PrintUnformatted(o);
  std::string s = t ? t : "";
  cJSON_free(t);
  return s;
}

void add_candidate(cJSON* arr, const std::string& ip, uint16_t port, int type) {
  cJSON* c = cJSON_CreateObject();
  if (!c) return;
  cJSON_AddStringToObject(c, "ip", ip.c_str());
  cJSON_AddNumberToObject(c, "port", port);
  cJSON_AddNumberToObject(c, "type", type);
  cJSON_AddItemToArray(arr, c);
}
}  // namespace

P2PConnection* P2PConnection::FindByRelayLocalId(const std::string& id) {
  for (P2PConnection* p : g_p2p)
    if (p->rtc_ && p->rtc_->GetRelayLocalId() == id) return p;
  return nullptr;
}

P2PConnection::P2PConnection(RtcConnection* connection)
    : dataPack_(this, Config::Instance().GetReliableTransmissionSndBufSize()),
      dataUnPack_(this),
      rtc_(connection) {
  tmr_init(&gatherTimer_);
  tmr_init(&p2pTimer_);
  tmr_init(&reliableTimer_);
  tmr_init(&checkTimer_);
  // Tunnel reads end with OnReadBatchEnd, which acknowledges what they took.
  dataUnPack_.SetBatched(true);
  char pwd[25] = {0};
  rand_str(pwd, sizeof pwd);
  localPwd_.assign(pwd, 24);
  g_p2p.insert(this);
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Constructor started (%p)", ReliableConnId(),
             (void*)this);
}

P2PConnection::~P2PConnection() {
  tmr_cancel(&gatherTimer_);
  tmr_cancel(&p2pTimer_);
  tmr_cancel(&reliableTimer_);
  Stop(false);
  DropChecks();
  g_p2p.erase(this);
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Destructor ended (%p)", ReliableConnId(),
             (void*)this);
}

bool P2PConnection::IsOwnAddress(const std::string& target) const {
  const size_t c = target.rfind(':');
  if (c == std::string::npos || c == 0) return false;
  const std::string ip = target.substr(0, c);
  for (const P2PTransport* t : transports_)
    if (t->LocalIp() == ip || t->WanIp() == ip) return true;
  for (const LocalNIC& n : Config::Instance().GetNicList())
    if (n.address == ip) return true;
  return false;
}

bool P2PConnection::TakeNonce(const std::string& nonce) {
  if (!nonces_.insert(nonce).second) return false;
  nonceOrder_.push_back(nonce);
  if (nonceOrder_.size() > kNonces) {
    nonces_.erase(nonceOrder_.front());
    nonceOrder_.pop_front();
  }
  return true;
}

unsigned P2PConnection::ReliableConnId() const { return rtc_ ? rtc_->GetConnectionId() : 0; }

// ---- attempt control -------------------------------------------------------------------------

int P2PConnection::Start(uint8_t launch) {
  const unsigned id = ReliableConnId();
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Launch P2P: %u", id, unsigned(launch));
  // A new attempt has a budget of its own; a launch while one runs (the
  // peer's description sent again) goes on with the running one's.
  if (over_) {
    checksSent_ = 0;
    ++attempts_;
  }
  over_ = 0;
  CreateChannels(launch);
  if (transports_.empty()) {
    dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] Unable to start P2P without obtaining local IP",
               id);
    over_ = 1;
    return -1;
  }
  const Config& c = Config::Instance();
  if (launch == 1)
    tmr_start(&gatherTimer_, c.GetIceGatherTimeout(), &P2PConnection::GatherTimeoutCallback, this,
              "GatherTimeoutCallback");
  tmr_start(&p2pTimer_, c.GetP2PTimeout(), &P2PConnection::P2PTimeoutCallback, this,
            "P2PTimeoutCallback");
  return 0;
}

int P2PConnection::GatherAndSendCandidates() {
  if (!transports_.empty()) Stop(true);
  retryCount_ = 0;
  symmetricAppended_ = 0;
  localDescriptionSent_ = 1;
  remoteDescriptionReceived_ = 1;
  return Start(1);
}

void P2PConnection::NoCandidates() {
  if (localDescriptionSent_ == 0 && rtc_->DirectlyThroughRelay() == 0) localDescriptionSent_ = 1;
}

void P2PConnection::Stop(bool keepUnexpired) {
  std::vector<P2PTransport*> list;
  list.swap(transports_);
  active_ = nullptr;
  for (P2PTransport* t : list) {
    t->Close();
    delete t;
  }
  RemovePeerCandidates(keepUnexpired);
  DropChecks();
  over_ = 1;
  if (rtc_) {
    rtc_->UpdatePnpSnapshot(false);
    rtc_->UpdateReliableRoom(0);
  }
}

void P2PConnection::RemovePeerCandidates(bool onlyExpired) {
  const uint64_t now = tmr_jiffies();
  std::vector<CandidatePeer*> keep;
  for (CandidatePeer* c : peerCandidates_) {
    if (onlyExpired && c->expireTime >= now)
      keep.push_back(c);
    else
      delete c;
  }
  peerCandidates_.swap(keep);
}

void P2PConnection::RetryP2P() {
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Restart P2P hole punching", ReliableConnId());
  Stop(false);
  retryCount_ = 0;
  symmetricAppended_ = 0;
  Start(2);
}

void P2PConnection::MaybeRestartP2P() {
  if (!transports_.empty() || !peerCandidates_.empty()) return;
  dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] Restart P2P right now", ReliableConnId());
  RetryP2P();
}

void P2PConnection::CreateChannels(uint8_t launch) {
  for (const LocalNIC& n : Config::Instance().GetNicList()) {
    if (n.family != AF_INET || n.address == "127.0.0.1") continue;
    CreateChannel(n.address, launch);
  }
}

int P2PConnection::CreateChannel(const std::string& localIp, uint8_t launch) {
  for (P2PTransport* t : transports_)
    if (t->LocalIp() == localIp) return -1;
  P2PTransport* t = new P2PTransport(rtc_, this, localIp, launch);
  if (t->StartGather() != 0) {
    delete t;
    return -1;
  }
  transports_.push_back(t);
  return 0;
}

void P2PConnection::AppendTransportForCone(uint8_t launch) {
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Append transport for cone", ReliableConnId());
  CloseUnavailableChannel();
  CreateChannels(launch);
}

void P2PConnection::AppendTransportForSymmetric() {
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Append transport for symmetric", ReliableConnId());
  symmetricAppended_ = 1;
  const int n = int(transports_.size());
  const int k = int(Config::Instance().GetCollisionSockets());
  if (n <= 0 || k <= 0) return;
  const CandidatePeer* cand = nullptr;
  // The first public address of the peer that may be checked, from the
  // first transport's address (the new sockets' own checks are judged as
  // they are queued, from their own ports).
  for (const CandidatePeer* c : peerCandidates_)
    if (c->type == 1 && MayCheck(transports_[0]->CheckFlow(c->ip, c->port))) {
      cand = c;
      break;
    }
  if (!cand) return;
  const std::string ip = cand->ip;
  const uint16_t port = cand->port;
  std::vector<std::string> templates;
  for (int i = 0; i < n; ++i) templates.push_back(transports_[size_t(i)]->LocalIp());
  for (const std::string& local : templates) {
    for (int j = 0; j < k; ++j) {
      P2PTransport* t = new P2PTransport(rtc_, this, local, 1);
      if (t->HolePunching(ip, port, 0) != 0) {
        delete t;
        continue;
      }
      transports_.push_back(t);
    }
  }
}

int P2PConnection::AttachTransport(P2PTransport* t) {
  if (!t) return -1;
  t->Attach(rtc_, this);
  transports_.push_back(t);
  return 0;
}

int P2PConnection::DetachTransport(P2PTransport* t) {
  auto it = std::find(transports_.begin(), transports_.end(), t);
  if (it == transports_.end()) return -1;
  transports_.erase(it);
  if (active_ == t) active_ = nullptr;
  return 0;
}

void P2PConnection::CloseUnavailableChannel() {
  std::vector<P2PTransport*> keep;
  for (P2PTransport* t : transports_) {
    if (t->Punched()) {
      keep.push_back(t);
    } else {
      if (active_ == t) active_ = nullptr;
      t->Close();
      delete t;
    }
  }
  transports_.swap(keep);
}

bool P2PConnection::AnyOneGatherDone() const {
  for (const P2PTransport* t : transports_)
    if (t->GatherDoneFlag()) return true;
  return false;
}

// ---- descriptions and candidates ----------------------------------------------------------------

std::string P2PConnection::BuildDescription() const {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] Failed to cJSON_CreateObject", ReliableConnId());
    return std::string();
  }
  cJSON* arr = cJSON_AddArrayToObject(o, "candidates");
  if (!arr) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] Failed to cJSON_CreateArray for candidates",
               ReliableConnId());
    cJSON_Delete(o);
    return std::string();
  }
  for (const P2PTransport* t : transports_) {
    add_candidate(arr, t->LocalIp(), t->LocalPort(), 0);
    if (t->WanPort() && !t->WanIp().empty()) add_candidate(arr, t->WanIp(), t->WanPort(), 1);
  }
  cJSON_AddNumberToObject(o, "nat", Config::Instance().GetNatType());
  cJSON_AddStringToObject(o, "pwd", localPwd_.c_str());
  const std::string s = print_json(o);
  cJSON_Delete(o);
  if (s.empty())
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] GenerateSdp cJSON_PrintUnformatted failed",
               ReliableConnId());
  return s;
}

std::string P2PConnection::BuildCandidates(const P2PTransport* t) const {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] Failed to cJSON_CreateObject", ReliableConnId());
    return std::string();
  }
  if (t->Launch() == 2)
    cJSON_AddNumberToObject(o, "launch", 2);
  else if (t->Launch() == 0 && rtc_->GetUserRole() == 0)
    cJSON_AddNumberToObject(o, "launch", 1);
  cJSON* arr = cJSON_AddArrayToObject(o, "candidates");
  if (!arr) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] Failed to cJSON_CreateArray for candidates",
               ReliableConnId());
    cJSON_Delete(o);
    return std::string();
  }
  const Config& c = Config::Instance();
  add_candidate(arr, t->WanIp(), t->WanPort(), 1);
  const std::string second = c.GetSecondWanIP();
  if (c.GetNatType() == 4 && !second.empty() && second != t->WanIp())
    add_candidate(arr, second, t->WanPort(), 1);
  add_candidate(arr, t->LocalIp(), t->LocalPort(), 0);
  cJSON_AddNumberToObject(o, "nat", c.GetNatType());
  cJSON_AddStringToObject(o, "pwd", localPwd_.c_str());
  const std::string s = print_json(o);
  cJSON_Delete(o);
  if (s.empty())
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] GenerateCandidates cJSON_PrintUnformatted failed",
               ReliableConnId());
  return s;
}

int P2PConnection::SetLocalDescription(P2PTransport* t) {
  const unsigned id = ReliableConnId();
  SignalingExchange* ex = RtcConnectionManager::Instance()->GetSignalingConnection();
  if (localDescriptionSent_ == 1 && t) {
    if (!t->WanPort() || t->WanIp().empty()) return 0;
    const std::string msg = BuildCandidates(t);
    if (msg.empty()) return -1;
    dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Send candidates to peer", id);
    if (ex) ex->SendCandidates(rtc_->GetPeerId(), rtc_->GetUsrRouting(), msg);
    return 0;
  }
  const std::string sdp = BuildDescription();
  if (sdp.empty()) return -1;
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Local description ready", id);
  localDescriptionSent_ = 1;
  tmr_cancel(&gatherTimer_);
  if (!ex) return -1;
  if (rtc_->GetUserRole() == 1) return rtc_->SendOfferWithSDP(ex, sdp);
  if (rtc_->GetUserRole() == 0) {
    int count = 0;
    ZELRTC_MediaMetadata* meta = rtc_->CreateMediaMetadataArray(count);
    const int r = ex->SendAnswer(rtc_->GetPeerId(), rtc_->GetUsrRouting(), rtc_->GetCallerRelayId(),
                                 rtc_->GetCalledRelayId(), sdp,
                                 rtc_->GetNetworkMode() == 1 ? nullptr : &rtc_->GetRelayList(),
                                 meta, meta ? count : 0);
    delete[] meta;
    return r;
  }
  return -1;
}

const char* P2PConnection::RefusalOf(const std::string& ip) {
  struct sa a;
  if (sa_set_str(&a, ip.c_str(), 0) != 0) {
    // An IPv6 spelling fails to parse in a build that reads IPv4 only: it
    // is refused for that, not for what it names.
    if (ip.find(':') != std::string::npos) return kRefusedIPv6;
    return kRefusedNotAddress;
  }
  if (sa_af(&a) == AF_INET) {
    const uint32_t v = sa_in(&a);  // host order
    const uint32_t top = v >> 24;
    // "This network" (0/8, with the unspecified address), multicast
    // (224/4) and the reserved block with the limited broadcast (240/4).
    return top == 0 || top >= 224 ? kRefusedNotUnicast : nullptr;
  }
#ifdef HAVE_INET6
  if (sa_af(&a) == AF_INET6) {
    uint8_t b[16];
    sa_in6(&a, b);
    static const uint8_t zero[16] = {0};
    return b[0] == 0xff || memcmp(b, zero, 16) == 0 ? kRefusedNotUnicast : nullptr;
  }
#endif
  return sa_af(&a) == AF_INET6 ? kRefusedIPv6 : kRefusedNotAddress;
}

bool P2PConnection::IsRefusedTarget(const std::string& ip) { return RefusalOf(ip) != nullptr; }

bool P2PConnection::IsLoopback(const std::string& ip) {
  struct sa a;
  if (sa_set_str(&a, ip.c_str(), 0) != 0) return false;
  if (sa_af(&a) == AF_INET) return (sa_in(&a) >> 24) == 127;
#ifdef HAVE_INET6
  if (sa_af(&a) == AF_INET6) {
    uint8_t b[16];
    sa_in6(&a, b);
    static const uint8_t one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return memcmp(b, one, 16) == 0 || (memcmp(b, mapped, 12) == 0 && b[12] == 127);
  }
#endif
  return false;
}

namespace {

// ip is loopback or one of the engine's interface list (Config::GetNicList),
// compared as addresses.
bool KnownAsThisHost(const std::string& ip) {
  if (P2PConnection::IsLoopback(ip)) return true;
  struct sa a;
  if (sa_set_str(&a, ip.c_str(), 0) != 0) return false;
  for (const LocalNIC& n : Config::Instance().GetNicList()) {
    struct sa b;
    if (sa_set_str(&b, n.address.c_str(), 0) == 0 && sa_cmp(&a, &b, SA_ADDR)) return true;
  }
  return false;
}

}  // namespace

bool P2PConnection::IsThisHost(const std::string& ip) {
  // The interfaces and local routes as they are now: the list gathered at
  // the start misses an address that came later (a VPN, a new lease, a
  // second interface) and every address a local route answers for.
  return KnownAsThisHost(ip) || HostAddresses::Holds(ip);
}

P2PConnection::Reach P2PConnection::Judge(const Flow& flow, std::string* why) {
  if (IsRefusedTarget(flow.destination)) return Reach::kRefused;
  // Whether an address of this host is checked is this endpoint's own
  // setting: nothing the peer says about itself (its addresses, ours echoed
  // back as its local or public one) decides it. Every interface address
  // routes to this host's own services as 127.0.0.1 does.
  if (Config::Instance().AllowLoopbackPeers()) return Reach::kMay;
  if (KnownAsThisHost(flow.destination)) return Reach::kThisHost;
  const HostAddresses::Answer a = HostAddresses::Route(flow);
  if (a.place == HostAddresses::Place::kThisHost) return Reach::kThisHost;
  if (a.place == HostAddresses::Place::kElsewhere) return Reach::kMay;
  if (why) *why = a.why;
  return Reach::kNotNow;
}

bool P2PConnection::MayCheck(const Flow& flow) {
  std::string why;
  const Reach r = Judge(flow, &why);
  if (r == Reach::kNotNow)
    dbg_printf(DBG_LV_WARNING,
               "P2PConnection: Not sent now, where it goes is not known (%s): %s; asked again at "
               "the next check",
               why.c_str(), flow.Text().c_str());
  return r == Reach::kMay;
}

bool P2PConnection::ReadCandidates(const std::string& text, int* launch,
                                   std::vector<CandidatePeer*>* added) {
  cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
  if (!root || !cJSON_IsObject(root)) {
    cJSON_Delete(root);
    return false;
  }
  const cJSON* nat = cJSON_GetObjectItemCaseSensitive(root, "nat");
  if (cJSON_IsNumber(nat) && nat->valueint >= 1 && nat->valueint <= 4)
    rtc_->SetPeerNatType(nat->valueint);
  const cJSON* pwd = cJSON_GetObjectItemCaseSensitive(root, "pwd");
  if (cJSON_IsString(pwd) && pwd->valuestring && *pwd->valuestring && strlen(pwd->valuestring) <= 64)
    peerPwd_ = pwd->valuestring;
  const cJSON* l = cJSON_GetObjectItemCaseSensitive(root, "launch");
  if (launch) *launch = cJSON_IsNumber(l) ? l->valueint : -1;
  const cJSON* arr = cJSON_GetObjectItemCaseSensitive(root, "candidates");
  if (!cJSON_IsArray(arr) || !arr->child) {
    cJSON_Delete(root);
    return false;
  }
  if (added) {
    size_t read = 0, notUnicast = 0, ipv6 = 0, notAddress = 0, over = 0;
    const cJSON* e = nullptr;
    cJSON_ArrayForEach(e, arr) {
      // Only the first entries of a message are looked at.
      if (++read > limits::kMaxCandidatesPerMessage) break;
      const cJSON* ip = cJSON_GetObjectItemCaseSensitive(e, "ip");
      const cJSON* port = cJSON_GetObjectItemCaseSensitive(e, "port");
      const cJSON* type = cJSON_GetObjectItemCaseSensitive(e, "type");
      if (!cJSON_IsString(ip) || !ip->valuestring || !*ip->valuestring || !cJSON_IsNumber(port) ||
          port->valueint <= 0 || port->valueint > 65535 || !cJSON_IsNumber(type) ||
          type->valueint < 0 || type->valueint > 255)
        continue;
      if (const char* why = RefusalOf(ip->valuestring)) {
        ++(why == kRefusedIPv6 ? ipv6 : why == kRefusedNotUnicast ? notUnicast : notAddress);
        continue;
      }
      bool known = false;
      for (const CandidatePeer* c : peerCandidates_)
        if (c->ip == ip->valuestring && c->port == port->valueint) known = true;
      if (known) continue;
      if (peerCandidates_.size() >= limits::kMaxRemoteCandidates) {
        ++over;
        continue;
      }
      CandidatePeer* c = new CandidatePeer;
      c->ip = ip->valuestring;
      c->port = uint16_t(port->valueint);
      c->type = uint8_t(type->valueint);
      c->expireTime = tmr_jiffies() + 15000;
      peerCandidates_.push_back(c);
      added->push_back(c);
    }
    if (notUnicast || ipv6 || notAddress || over || read > limits::kMaxCandidatesPerMessage)
      dbg_printf(DBG_LV_WARNING,
                 "P2PConnection: [%u] Candidates refused: %u not a unicast address, %u %s, %u %s, "
                 "%u beyond the %u kept%s",
                 ReliableConnId(), unsigned(notUnicast), unsigned(ipv6), kRefusedIPv6,
                 unsigned(notAddress), kRefusedNotAddress, unsigned(over),
                 unsigned(limits::kMaxRemoteCandidates),
                 read > limits::kMaxCandidatesPerMessage
                     ? ", entries of the message beyond the first ones not read"
                     : "");
  }
  cJSON_Delete(root);
  return true;
}

bool P2PConnection::AddLearntCandidate(const std::string& ip, uint16_t port) {
  for (const CandidatePeer* c : peerCandidates_)
    if (c->ip == ip && c->port == port) return true;
  if (peerCandidates_.size() >= limits::kMaxRemoteCandidates || IsRefusedTarget(ip)) return false;
  CandidatePeer* c = new CandidatePeer;
  c->ip = ip;
  c->port = port;
  c->type = 2;
  c->expireTime = tmr_jiffies() + 15000;
  peerCandidates_.push_back(c);
  return false;
}

// ---- paced checks ----------------------------------------------------------------------------

bool P2PConnection::QueueCheck(P2PTransport* t, const std::string& ip, uint16_t port,
                               unsigned count) {
  if (!t || !port || !MayCheck(t->CheckFlow(ip, port))) return false;
  if (rtc_ && rtc_->IsUsingP2P()) return false;
  bool queued = false;
  for (unsigned i = 0; i < count; ++i) {
    if (!QueueRoom() || !ChecksLeft()) break;
    checks_.push_back(PendingCheck{t, ip, port});
    queued = true;
  }
  if (queued && !checkTimer_.th) {
    // The pacing holds also across a queue that ran empty.
    const uint64_t now = tmr_jiffies();
    const uint64_t due = lastCheckAt_ ? lastCheckAt_ + limits::kCheckPaceMs : now;
    tmr_start(&checkTimer_, due > now ? due - now : 0, &P2PConnection::CheckPaceCallback, this,
              "CheckPaceCallback");
  }
  return queued;
}

size_t P2PConnection::ChecksLeft() const {
  const size_t used = checksSent_ + checks_.size();
  return used < limits::kMaxChecksPerAttempt ? limits::kMaxChecksPerAttempt - used : 0;
}

size_t P2PConnection::QueueRoom() const {
  return checks_.size() < limits::kMaxQueuedChecks ? limits::kMaxQueuedChecks - checks_.size() : 0;
}

void P2PConnection::DropChecks() {
  checks_.clear();
  tmr_cancel(&checkTimer_);
}

void P2PConnection::CheckPaceCallback(void* arg) {
  P2PConnection* self = static_cast<P2PConnection*>(arg);
  // A chosen pair or an ended attempt stops every check still waiting.
  bool punched = false;
  for (const P2PTransport* t : self->transports_)
    if (t->Punched()) punched = true;
  if (punched || (self->rtc_ && self->rtc_->IsUsingP2P())) {
    self->DropChecks();
    return;
  }
  while (!self->checks_.empty()) {
    PendingCheck c = self->checks_.front();
    self->checks_.pop_front();
    // The transport may have gone (or moved to another connection) since.
    if (std::find(self->transports_.begin(), self->transports_.end(), c.transport) ==
        self->transports_.end())
      continue;
    if (self->checksSent_ >= limits::kMaxChecksPerAttempt) {
      dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] Hole punching budget of %u checks spent",
                 self->ReliableConnId(), unsigned(limits::kMaxChecksPerAttempt));
      self->DropChecks();
      return;
    }
    // Asked again as it goes out: a rule or route changed while it waited
    // (a long queue waits seconds) decides where it goes now.
    if (!MayCheck(c.transport->CheckFlow(c.ip, c.port))) continue;
    ++self->checksSent_;
    self->lastCheckAt_ = tmr_jiffies();
    if (self->checkObserver_) self->checkObserver_(c.ip, c.port);
    c.transport->SendCheck(c.ip, c.port);
    break;
  }
  if (!self->checks_.empty())
    tmr_start(&self->checkTimer_, limits::kCheckPaceMs, &P2PConnection::CheckPaceCallback, self,
              "CheckPaceCallback");
}

int P2PConnection::SetRemoteDescription(const std::string& sdp) {
  const unsigned id = ReliableConnId();
  if (rtc_->IsUsingP2P() && rtc_->EnableReliableTransport())
    rtc_->NotifyEvent(ZELRTC_EVENT_CONNECTED, 0, nullptr, 0);
  std::vector<CandidatePeer*> added;
  if (!ReadCandidates(sdp, nullptr, &added) || peerCandidates_.empty()) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] Failed to parse remote description", id);
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Remote description ready, peer NAT:%d", id,
             rtc_->GetPeerNatType());
  if (rtc_->GetUserRole() == 1 && !rtc_->IsUsingP2P()) {
    if (transports_.empty() && launchHandled_ == 0) GatherAndSendCandidates();
    Punch(2);
  }
  int result = 0;
  if (rtc_->GetUserRole() == 0) {
    const bool noNic = Config::Instance().NotEnumNetworkAdapters();
    if (noNic || Start(1) != 0) {
      if (noNic) {
        dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] Local P2P not ready, restart later", id);
        rtc_->EnableDelayRestartP2P();
      }
      result = rtc_->NoP2P();
    }
  }
  remoteDescriptionReceived_ = 1;
  return result;
}

int P2PConnection::AddCandidates(const std::string& text) {
  const unsigned id = ReliableConnId();
  if (rtc_->GetUserRole() == 1 && localDescriptionSent_ == 0) return -1;
  int launch = -1;
  if (!ReadCandidates(text, &launch, nullptr)) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] Failed to parse candidates", id);
    return -1;
  }
  if (rtc_->IsUsingP2P()) {
    dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] P2P has been established, ignoring candidates",
               id);
    return 0;
  }
  const Config& c = Config::Instance();
  if (launch >= 0 && launchHandled_ == 0) {
    if (launch == 1 && rtc_->GetUserRole() == 1) {
      launchHandled_ = 1;
      dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Append transport for cone", id);
      CloseUnavailableChannel();
      CreateChannels(1);
      tmr_start(&p2pTimer_, c.GetP2PTimeout(), &P2PConnection::P2PTimeoutCallback, this,
                "P2PTimeoutCallback");
    } else if (launch == 2 && rtc_->GetUserRole() == 0) {
      launchHandled_ = 1;
      RetryP2P();
    }
  } else if (transports_.empty()) {
    if (c.UnknowNatType()) RtcConnectionManager::Instance()->StartNatTest(false);
    if (rtc_->MaybeRestartP2P(true) != 0 && !c.UnknowNatType() && launchHandled_ == 0) {
      launchHandled_ = 1;
      GatherAndSendCandidates();
    }
  }
  std::vector<CandidatePeer*> added;
  ReadCandidates(text, nullptr, &added);
  for (const CandidatePeer* cand : added) {
    dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Add candidate: %s:%u", id, cand->ip.c_str(),
               unsigned(cand->port));
    const std::vector<P2PTransport*> list = transports_;
    for (P2PTransport* t : list) t->RequestCandidate(cand, 0);
  }
  return 0;
}

void P2PConnection::GatherTimeoutCallback(void* arg) {
  P2PConnection* self = static_cast<P2PConnection*>(arg);
  if (self->localDescriptionSent_ == 0) self->SetLocalDescription(nullptr);
}

void P2PConnection::Punch(unsigned extra) {
  const std::vector<P2PTransport*> list = transports_;
  for (P2PTransport* t : list) {
    if (t->Punched()) break;
    t->HolePunching(peerCandidates_, extra);
  }
}

void P2PConnection::P2PTimeoutCallback(void* arg) {
  P2PConnection* self = static_cast<P2PConnection*>(arg);
  const unsigned id = self->ReliableConnId();
  const Config& c = Config::Instance();
  const int peer = self->rtc_->GetPeerNatType(), local = c.GetNatType();
  if (self->rtc_->IsUsingP2P() || !self->localDescriptionSent_ ||
      !self->remoteDescriptionReceived_ || (peer == 4 && local == 4)) {
    self->GiveUp();
    return;
  }
  ++self->retryCount_;
  const unsigned collisionThreshold = c.GetCollisionThreshold();
  auto punch = [&] {
    self->Punch(0);
    tmr_start(&self->p2pTimer_, c.GetP2PTimeout(), &P2PConnection::P2PTimeoutCallback, self,
              "P2PTimeoutCallback");
  };
  if (peer == 4 && local == 3) {
    if (self->retryCount_ <= collisionThreshold) {
      const std::vector<P2PTransport*> list = self->transports_;
      for (P2PTransport* t : list) {
        if (t->Punched()) break;
        t->Collision(self->peerCandidates_);
      }
      tmr_start(&self->p2pTimer_, 1000, &P2PConnection::P2PTimeoutCallback, self,
                "P2PTimeoutCallback");
      return;
    }
    dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] (Collision) Retry failed, unable to P2P", id);
    self->GiveUp();
    return;
  }
  if (peer == 3 && local == 4) {
    if (self->retryCount_ > collisionThreshold) {
      dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] (Collision) Retry failed, unable to P2P", id);
      self->GiveUp();
      return;
    }
    if (!self->symmetricAppended_) self->AppendTransportForSymmetric();
    punch();
    return;
  }
  if (local == 4) {
    punch();
    return;
  }
  if (self->retryCount_ > 5) {
    dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] Retry failed, unable to P2P", id);
    self->GiveUp();
    return;
  }
  if (self->rtc_->GetUserRole() == 0) {
    self->AppendTransportForCone(0);
    tmr_start(&self->p2pTimer_, c.GetP2PTimeout(), &P2PConnection::P2PTimeoutCallback, self,
              "P2PTimeoutCallback");
    return;
  }
  punch();
}

void P2PConnection::GiveUp() {
  const unsigned id = ReliableConnId();
  dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] Retry P2P hole punch times: %u", id,
             unsigned(retryCount_));
  if (!AnyOneGatherDone() && !rtc_->IsUsingP2P()) {
    ++idleGiveUps_;
    if (idleGiveUps_ == 0 || idleGiveUps_ == 1) {
      retryCount_ = 0;
      symmetricAppended_ = 0;
      tmr_start(&p2pTimer_, 0, &P2PConnection::P2PTimeoutCallback, this, "P2PTimeoutCallback");
      return;
    }
  }
  CloseUnavailableChannel();
  if (transports_.empty() &&
      ZelrtcFsm::GetCurrent(rtc_->GetFsm()) == &RtcConnection::InitState &&
      localDescriptionSent_ == 0) {
    if (rtc_->DirectlyThroughRelay() == 0) localDescriptionSent_ = 1;
  }
  RemovePeerCandidates(false);
  DropChecks();
  launchHandled_ = 0;
  over_ = 1;
}

// ---- sending ----------------------------------------------------------------------------------

int P2PConnection::SendData(int type, struct mbuf* buffer, unsigned short a, unsigned short b,
                            unsigned c, const std::string& streamId) {
  if (!buffer) return -1;
  return SendRawData(type, buffer->buf + buffer->pos, unsigned(buffer->end - buffer->pos), a, b, c,
                     streamId);
}

int P2PConnection::SendRawData(int type, const unsigned char* data, unsigned length,
                               unsigned short a, unsigned short b, unsigned c,
                               const std::string& streamId) {
  if (!active_) return -1;
  if (type != 0 && rtc_->IsMediaFrame(type)) {
    RtpStream* ch = rtc_->GetMediaChannel(streamId);
    if (!ch) return -1;
    return ch->EncodeMediaPacket(type, data, length, a, b, c);
  }
  if (rtc_->EnableReliableTransport()) {
    const int r = dataPack_.Input(data, length, active_);
    if (r == 0) ArmReliableTimer();
    return r;
  }
  return active_->Send(3, data, length, nullptr);
}

void P2PConnection::SendRtpPacket(const char* streamId, const unsigned char* packet, int length,
                                  int retransmission, bool encrypted) {
  if (!active_ || !packet || length < 12) return;
  dbg_printf(DBG_LV_TRACE,
             "P2PConnection: [%u] streamId: %s SSRC: %u, send rtp seq: %u pt: %u length: %u mark: "
             "%u retransmit: %d",
             ReliableConnId(), streamId, get32(packet + 8), unsigned(packet[2] << 8 | packet[3]),
             unsigned(packet[1] & 0x7f), unsigned(length), unsigned(packet[1] >> 7),
             retransmission);
  active_->SendMediaData(6, streamId, packet, unsigned(length), retransmission, encrypted);
}

void P2PConnection::SendRtpFeedback(int kind, const char* streamId, const unsigned char* data,
                                    int length, int payloadType) {
  if (!active_) return;
  active_->SendMediaData(kind != 0 ? 13 : 7, streamId, data, unsigned(length), payloadType, false);
}

void P2PConnection::SendRtpReport(const char* streamId, const std::string& text) {
  if (!active_) return;
  active_->SendQoS(12, streamId, reinterpret_cast<const unsigned char*>(text.data()),
                   unsigned(text.size()));
}

int P2PConnection::SendData(int type, std::vector<unsigned char>& bytes, unsigned short a,
                            unsigned short b, unsigned c, const std::string& streamId) {
  if (!active_ || (type != 0 && rtc_->IsMediaFrame(type)) || !rtc_->EnableReliableTransport())
    return SendRawData(type, bytes.data(), unsigned(bytes.size()), a, b, c, streamId);
  const int r = dataPack_.Input(bytes, active_);
  if (r == 0) ArmReliableTimer();
  return r;
}

bool P2PConnection::TakesFillingData() const {
  return active_ && rtc_->EnableReliableTransport();
}

int P2PConnection::SendFillingData(std::shared_ptr<FillingBytes>& bytes) {
  if (!TakesFillingData()) return -1;
  const int r = dataPack_.Input(bytes, active_);
  if (r == 0) ArmReliableTimer();
  return r;
}

int P2PConnection::SendMediaMetadata(const ZELRTC_MediaMetadata* metadata) {
  if (!active_) return -1;
  const unsigned id = ReliableConnId();
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] Failed to cJSON_CreateObject for sendMediaMetadata",
               id);
    return -1;
  }
  cJSON* arr = MediaMetadata::MediaMetadataToJson(metadata, nullptr);
  if (!arr) {
    cJSON_Delete(o);
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] MediaMetadataToJson failed", id);
    return -1;
  }
  cJSON_AddItemToObject(o, "meta", arr);
  const std::string text = print_json(o);
  cJSON_Delete(o);
  if (text.empty()) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] SendMediaMetadata cJSON_PrintUnformatted failed",
               id);
    return -1;
  }
  return active_->Send(4, reinterpret_cast<const unsigned char*>(text.data()),
                       unsigned(text.size()), nullptr);
}

int P2PConnection::SendMediaControl(const std::string& streamId, unsigned ssrc, int command) {
  if (!active_) return -1;
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] Failed to cJSON_CreateObject for sendMediaControl",
               ReliableConnId());
    return -1;
  }
  cJSON_AddNumberToObject(o, "cmd", command);
  cJSON_AddNumberToObject(o, "ssrc", double(ssrc));
  cJSON_AddStringToObject(o, "streamId", streamId.c_str());
  const std::string text = print_json(o);
  cJSON_Delete(o);
  if (text.empty()) {
    dbg_printf(DBG_LV_ERROR, "P2PConnection: [%u] SendMediaControl cJSON_PrintUnformatted failed",
               ReliableConnId());
    return -1;
  }
  return active_->Send(5, reinterpret_cast<const unsigned char*>(text.data()),
                       unsigned(text.size()), nullptr);
}

int P2PConnection::SendEchoMessage(P2PTransport* t, uint16_t sequence, uint64_t clock,
                                   bool reply) {
  if (!t) return -1;
  unsigned char p[13];
  p[0] = uint8_t(sequence >> 8);
  p[1] = uint8_t(sequence);
  for (int i = 0; i < 8; ++i) p[2 + i] = uint8_t(clock >> (56 - 8 * i));
  p[10] = uint8_t(avgRtt_ >> 8);
  p[11] = uint8_t(avgRtt_);
  p[12] = reply ? 1 : 0;
  if (!reply)
    dbg_printf(DBG_LV_DEBUG, "P2PConnection: [%u] Send echo message(%u) to %s:%u",
               ReliableConnId(), unsigned(sequence), t->PeerIp().c_str(), unsigned(t->PeerPort()));
  return t->Send(1, p, sizeof p, nullptr);
}

// ---- receiving --------------------------------------------------------------------------------

void P2PConnection::HandleMessage(P2PTransport* t, unsigned short type,
                                  const std::string& streamId, unsigned char payloadType,
                                  const unsigned char* payload, unsigned length,
                                  unsigned char encrypted, unsigned char retransmission) {
  switch (type) {
    case 1: OnRecvEchoMessage(t, payload, length); break;
    case 3:
      if (!payload || !length) break;
      if (!rtc_->EnableReliableTransport()) {
        rtc_->NotifyReceiveData(payload, length, ZELRTC_DATA_FRAME, nullptr);
        break;
      }
      HandleMessage(t, payload, length);
      break;
    case 4:
      if (payload && length)
        rtc_->SetRemoteMediaMetadata(std::string(reinterpret_cast<const char*>(payload), length));
      break;
    case 5:
      if (payload && length) rtc_->OnMediaControl(payload, length);
      break;
    case 6: {
      if (!payload) break;
      if (encrypted && Config::Instance().EnableVideoEncryption() && rtc_->EnableEncryptStream()) {
        if (length <= 12) break;
        std::vector<unsigned char> copy(payload, payload + length);
        PayloadDecrypt(copy.data(), length, rtc_->GetPayloadKey());
        OnRecvRtpPacket(streamId, copy.data(), length, retransmission);
      } else if (length > 11) {
        OnRecvRtpPacket(streamId, payload, length, retransmission);
      }
      break;
    }
    case 7:
    case 13: OnRecvRtpFeedback(type == 13 ? 1 : 0, streamId, payloadType, payload, length); break;
    case 12: {
      RtpStream* ch = rtc_->GetMediaChannel(streamId);
      if (payload && length && ch) {
        const std::string text(reinterpret_cast<const char*>(payload), length);
        ch->ParseReport(text.c_str(), true);
      }
      break;
    }
    default: break;
  }
}

int P2PConnection::HandleMessage(P2PTransport* t, const unsigned char* bytes, unsigned length) {
  if (!bytes || length <= 18) return 0;
  const int kind = bytes[0] >> 3;
  if (kind == 1) return dataUnPack_.Input(bytes, length, t);
  if (kind == 2) {
    const bool wasBusy = !dataPack_.IsFinished();
    dataPack_.Feedback(bytes, length);
    if (wasBusy && dataPack_.IsFinished()) {
      sendDue_ = false;
      rtc_->OnReliableIdle();
    } else {
      // What the acknowledgements of this read opened is sent once at its end.
      sendDue_ = true;
    }
  }
  return 0;
}

void P2PConnection::OnReadBatchEnd(P2PTransport* t) {
  if (sendDue_) {
    sendDue_ = false;
    if (active_) dataPack_.Retransmit(active_);
    ArmReliableTimer();
  }
  dataUnPack_.EndBatch(t);
}

void P2PConnection::ArmReliableTimer() {
  const uint64_t due = dataPack_.NextDue(tmr_jiffies());
  if (due)
    tmr_start(&reliableTimer_, due, &P2PConnection::ReliableTimerCallback, this,
              "ReliableTimerCallback");
  else
    tmr_cancel(&reliableTimer_);
}

void P2PConnection::ReliableTimerCallback(void* arg) {
  P2PConnection* self = static_cast<P2PConnection*>(arg);
  const bool wasBusy = !self->dataPack_.IsFinished();
  if (self->active_) self->dataPack_.Retransmit(self->active_);
  // A give-up (or a hand-over to the relay) ends the message here.
  if (wasBusy && self->dataPack_.IsFinished()) {
    self->rtc_->OnReliableIdle();
    return;
  }
  self->ArmReliableTimer();
}

void P2PConnection::OnRecvEchoMessage(P2PTransport* t, const unsigned char* p, unsigned length) {
  if (!p || length != 13) return;
  const uint16_t seq = uint16_t(p[0] << 8 | p[1]);
  uint64_t clock = 0;
  for (int i = 0; i < 8; ++i) clock = clock << 8 | p[2 + i];
  if (p[12] == 0) {
    SendEchoMessage(t, seq, clock, true);
    return;
  }
  if (t != active_) return;
  const uint32_t low = uint32_t(p[6]) << 24 | uint32_t(p[7]) << 16 | uint32_t(p[8]) << 8 | p[9];
  const uint32_t rtt = uint32_t(tmr_jiffies()) - low;
  if (rtt > 10000) return;
  rttSamples_.push_back(rtt);
  rttSum_ += rtt;
  if (rttSamples_.size() > rttWindow_) {
    rttSum_ -= rttSamples_.front();
    rttSamples_.pop_front();
  }
  avgRtt_ = uint32_t((uint64_t(rttSum_) * 2 + rttSamples_.size()) / (2 * rttSamples_.size()));
  dbg_printf(DBG_LV_DEBUG,
             "P2PConnection: [%u] Received echo message(%u) from %s:%u RTT: %u AVG_RTT: %u",
             ReliableConnId(), unsigned(seq), t->PeerIp().c_str(), unsigned(t->PeerPort()), rtt,
             avgRtt_);
  if (rtc_->IsUsingP2P()) rtc_->UpdateRTT(avgRtt_, rtt);
  dataPack_.UpdateRTT(avgRtt_);
}

void P2PConnection::OnRecvRtpPacket(const std::string& streamId, const unsigned char* packet,
                                    unsigned length, unsigned char retransmission) {
  if (length <= 11) return;
  if (HandleRtpPacket(streamId, packet, length, retransmission, 0) == -1) {
    dbg_printf(DBG_LV_TRACE, "P2PConnection: [%u] demuxer is not ready, buffer first %s",
               ReliableConnId(), streamId.c_str());
    rtc_->PutRtpCache(streamId, packet, length, retransmission);
  }
}

int P2PConnection::HandleRtpPacket(const std::string& streamId, const unsigned char* packet,
                                   unsigned int length, unsigned char retransmit,
                                   unsigned char fromCache) {
  RtpStream* ch = rtc_->GetMediaChannel(streamId);
  if (!ch) return -1;
  if (!fromCache && length >= 12) rtc_->GetRtpCache(streamId, get32(packet + 8), this);
  ch->DecodeRtpPacket(packet, length, retransmit);
  return 0;
}

void P2PConnection::OnRecvRtpFeedback(int kind, const std::string& streamId,
                                      unsigned char payloadType, const unsigned char* data,
                                      unsigned length) {
  RtpStream* ch = rtc_->GetMediaChannel(streamId);
  if (ch) ch->ParseRtpFeedback(kind, data, length, payloadType);
}

// ---- periodic and control ----------------------------------------------------------------------

bool P2PConnection::IsPNP() const { return active_ && active_->Pnp(); }

void P2PConnection::SetActiveTransport(P2PTransport* t) {
  p2pEnabled_ = 1;
  if (!active_ || t->Pnp()) {
    dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Active transport: %s", ReliableConnId(),
               t->GetSessionId().c_str());
    active_ = t;
    ResetRTT();
    rtc_->UpdatePnpSnapshot(t->Pnp());
    UpdateReliableRoom();
  }
  SendEchoMessage(t, echoSeq_++, tmr_jiffies(), false);
}

int P2PConnection::SetActiveTransport() {
  for (P2PTransport* t : transports_) {
    if (!t->Punched() || t == active_) continue;
    dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Change transport: %s", ReliableConnId(),
               t->GetSessionId().c_str());
    active_ = t;
    ResetRTT();
    rtc_->UpdatePnpSnapshot(t->Pnp());
    UpdateReliableRoom();
    return 0;
  }
  UpdateReliableRoom();
  return -1;
}

void P2PConnection::UpdateReliableRoom() {
  if (!rtc_) return;
  rtc_->UpdateReliableRoom(active_ && rtc_->EnableReliableTransport()
                               ? active_->FrameRoom(kSegmentHeader)
                               : 0);
}

int P2PConnection::CloseActiveTransport() {
  if (!active_) return -1;
  auto it = std::find(transports_.begin(), transports_.end(), active_);
  if (it == transports_.end()) return -1;
  dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Delete P2P transport %s", ReliableConnId(),
             active_->GetSessionId().c_str());
  P2PTransport* t = active_;
  transports_.erase(it);
  active_ = nullptr;
  t->Close();
  delete t;
  return SetActiveTransport();
}

void P2PConnection::ResetRTT() {
  avgRtt_ = 0;
  rttSum_ = 0;
  rttSamples_.clear();
}

void P2PConnection::CheckRetransmit() {
  dataUnPack_.ReleaseIdle(tmr_jiffies());
  // A hand-over to the relay that met its full queue goes on, with or
  // without a tunnel.
  dataPack_.ContinueHandover();
  if (!active_) return;
  dataPack_.Retransmit(active_);
  ArmReliableTimer();
  dataUnPack_.FlushAck(active_);
}

void P2PConnection::ReliableBufferDone(std::vector<unsigned char>& bytes) {
  rtc_->GiveBackSendBuffer(bytes);
}

void P2PConnection::ReliableFlushLent() { zelrtc_engine_udp_batch_flush(); }

void P2PConnection::ReliableLost(uint32_t message, unsigned length) {
  rtc_->OnReliableLost(message, length);
}

void P2PConnection::CheckP2PConnectionAlive() {
  const unsigned id = ReliableConnId();
  std::vector<P2PTransport*> keep;
  std::vector<P2PTransport*> list;
  list.swap(transports_);
  for (P2PTransport* t : list) {
    if (t->IsReceivedTimeout()) {
      if (t == active_) active_ = nullptr;
      dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Delete timeout transport %s", id,
                 t->GetSessionId().c_str());
      t->Close();
      delete t;
      continue;
    }
    keep.push_back(t);
  }
  transports_.swap(keep);
  for (P2PTransport* t : transports_)
    if (t->Punched()) SendEchoMessage(t, echoSeq_++, tmr_jiffies(), false);
  if (!active_ && SetActiveTransport() != 0) {
    dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] No available P2P transport!", id);
    if (rtc_->GetNetworkMode() == 1)
      rtc_->Shutdown();
    else
      SwitchToRelay();
    return;
  }
  for (const auto& e : rtc_->GetRtpStreamChannels()) {
    if (e.second->CheckStreamHealth() == 0) continue;
    if (CloseActiveTransport() != 0) {
      dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] Abnormal P2P stream transmission!", id);
      retryCredit_ -= 20;
      SwitchToRelay();
      return;
    }
  }
}

void P2PConnection::SwitchToRelay() {
  const unsigned id = ReliableConnId();
  ZelrtcFsm::Transit(rtc_->GetFsm(), 4);
  dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] Switch to the Relay line", id);
  launchHandled_ = 0;
  // The state machine may have deleted this object (a P2P connection that
  // never carried traffic): nothing of it may be used then. Only objects
  // that were enabled survive the switch.
  if (rtc_->GetP2PConnection() != this) return;
  if (rtc_->GetUserRole() == 1) {
    if (retryCredit_ >= 60) {
      dbg_printf(DBG_LV_INFO, "P2PConnection: [%u] Restart P2P hole punching", id);
      Stop(false);
      retryCount_ = 0;
      symmetricAppended_ = 0;
      Start(2);
    } else {
      dbg_printf(DBG_LV_WARNING, "P2PConnection: [%u] No need to retry P2P", id);
      rtc_->StopP2PRetry();
      Stop(false);
    }
  } else {
    Stop(false);
  }
  dataPack_.TaskHandover();
}

int P2PConnection::ReliableHandOver(const unsigned char* segment, unsigned length) {
  RelayConnection* relay = rtc_->GetActiveRelayConnection();
  if (!relay || !relay->IsReady()) return -1;
  // 16: the relay link's queue refused the segment (it is full); a queued
  // one gives 0.
  const int r = relay->ProxySendData(1, rtc_->GetRelayPeerId(), segment, length);
  return r == 0 ? 0 : (r == 16 ? 16 : -1);
}

void P2PConnection::ReliableDeliver(const unsigned char* data, unsigned length) {
  rtc_->NotifyReceiveData(data, length, ZELRTC_DATA_FRAME, nullptr);
}

}  // namespace zelrtc
