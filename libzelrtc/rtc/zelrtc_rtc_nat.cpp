#include "zelrtc_rtc_nat.h"

#include <netdb.h>
#include <re.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "dbg.h"
#include "mem.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {
std::atomic<NatDetector::Factory> g_factory{&NatDetector::CreateDefault};
uint64_t g_lastGather = 0;
// Detectors alive on the engine thread (a queued end checks its detector).
std::set<const NatTypeDetector*> g_live;

bool ifaddr_callback_nat(const char* ifname, const struct sa* sa, void* arg) {
  std::vector<LocalNIC>* list = static_cast<std::vector<LocalNIC>*>(arg);
  char buf[128] = {0};
  if (sa_ntop(sa, buf, sizeof buf) != 0 || !buf[0]) return false;
  dbg_printf(DBG_LV_INFO, "NAT: ifname:%s inet:%s", ifname ? ifname : "", buf);
  LocalNIC n;
  n.name = ifname ? ifname : "";
  n.address = buf;
  n.family = uint16_t(sa_af(sa));
  list->push_back(n);
  return false;
}

// Numeric IPv4 text of host (a numeric address stays as it is); "" on failure.
std::string resolve_v4(const std::string& host) {
  struct sa s;
  if (sa_set_str(&s, host.c_str(), 0) == 0 && sa_af(&s) == AF_INET) return host;
  struct addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  struct addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return std::string();
  char buf[64] = {0};
  struct sa out;
  sa_init(&out, AF_INET);
  memcpy(&out.u.in, res->ai_addr, sizeof(struct sockaddr_in));
  freeaddrinfo(res);
  if (sa_ntop(&out, buf, sizeof buf) != 0) return std::string();
  return buf;
}

std::string addr_text(const struct sa* s) {
  char buf[64] = {0};
  if (!s || sa_ntop(s, buf, sizeof buf) != 0) return std::string();
  return buf;
}

NatTypeDetector* owner_of(void* op) {
  return static_cast<NatTypeDetector*>(static_cast<OperationCB*>(op)->owner);
}
}  // namespace

void NatDetector::SetFactory(Factory f) { g_factory = f; }
NatDetector::Factory NatDetector::GetFactory() { return g_factory.load(); }
NatDetector* NatDetector::CreateDefault(const std::string& servers) {
  return new NatTypeDetector(servers);
}

void NatDetector::GatherNicList() {
  Config& c = Config::Instance();
  const uint64_t now = tmr_jiffies();
  if (!c.NotEnumNetworkAdapters() && g_lastGather && now - g_lastGather <= 999) return;
  std::vector<LocalNIC> list;
  net_if_apply(ifaddr_callback_nat, &list);
  c.SetNicList(list);
  g_lastGather = now ? now : 1;
}

bool NatDetector::IsWAN(const std::string& text) {
  for (const LocalNIC& n : Config::Instance().GetNicList())
    if (n.address == text) return true;
  return false;
}

// ---- the detector -------------------------------------------------------

NatTypeDetector::NatTypeDetector(const std::string& servers) : UdpConnection("") {
  Config& c = Config::Instance();
  const std::vector<std::string> items = String::Split(servers, ",");
  if (!items.empty() && !items[0].empty() && c.GetNatTraversalIP().empty())
    c.SetNatTraversalServer(items[0]);
  for (const std::string& item : items) {
    const std::vector<std::string> parts = String::Split(item, ":");
    if (parts.size() != 2) continue;
    const std::string ip = resolve_v4(parts[0]);
    if (ip.empty()) {
      dbg_printf(DBG_LV_ERROR, "NAT: Domain name resolution failed");
      continue;
    }
    EndpointAddr e;
    e.host = ip;
    e.port = uint16_t(atoi(parts[1].c_str()));
    servers_.push_back(e);
  }
  GatherNicList();
  g_live.insert(this);
  dbg_printf(DBG_LV_INFO, "NAT: Constructor started (%p)", (void*)this);
}

NatTypeDetector::~NatTypeDetector() {
  g_live.erase(this);
  for (auto& e : operations_) {
    tmr_cancel(&e.second->timer);
    delete e.second;
  }
  operations_.clear();
  dbg_printf(DBG_LV_INFO, "NAT: Destructor ended (%p)", (void*)this);
}

void NatTypeDetector::Close() { UdpConnection::Close(); }

int NatTypeDetector::Start() {
  if (servers_.size() < 2) {
    dbg_printf(DBG_LV_WARNING, "NAT: No NAT test server");
    return -1;
  }
  uint32_t port = kFirstPort;
  int err = 0;
  for (int attempt = 0;; ++attempt) {
    const uint16_t p = attempt > kBindAttempts ? 0 : uint16_t(port);
    err = Connect("0.0.0.0", p, servers_[0].host, servers_[0].port);
    if (err == 0) break;
    if (p == 0) {
      dbg_printf(DBG_LV_ERROR, "NAT: Unable to bind a local port");
      return err;
    }
    port = port >= 65535 ? 1025 : port + 1;
    if (attempt < kBindAttempts)
      dbg_printf(DBG_LV_WARNING, "NAT: Attempt to bind port: %u", port);
    else
      dbg_printf(DBG_LV_WARNING, "NAT: Attempt to bind any port");
  }
  std::string ip;
  GetLocalAddr(ip, boundPort_);
  dbg_printf(DBG_LV_INFO, "NAT: Send request to No.1 server");
  return CreateRequest(&NatTypeDetector::ReachableHandler, 0, 0, 1000, 0);
}

uint16_t NatTypeDetector::NextId() {
  for (;;) {
    const uint16_t id = rand_u16();
    if (id != 0 && id != lastId_ && operations_.find(id) == operations_.end()) {
      lastId_ = id;
      return id;
    }
  }
}

int NatTypeDetector::CreateRequest(void (*handler)(void*), int flag, int server,
                                   uint64_t timeoutMs, uint8_t extraCopies) {
  if (server < 0 || size_t(server) >= servers_.size()) return -1;
  SetEndpoint(servers_[size_t(server)].host, servers_[size_t(server)].port);
  const uint16_t id = NextId();
  const int r = SendRequest(id, flag, extraCopies);
  OperationCB* op = new OperationCB;
  op->id = id;
  op->owner = this;
  op->handler = handler;
  op->server = server;
  op->flag = flag;
  tmr_init(&op->timer);
  operations_[id] = op;
  const int opc = Config::Instance().GetNetworkOperator();
  const uint64_t t = (opc >= 1 && opc <= 3) ? timeoutMs : timeoutMs * 2;
  tmr_start(&op->timer, t, handler, op, "req->th");
  return r;
}

int NatTypeDetector::SendRequest(uint16_t id, int flag, uint8_t extraCopies) {
  const bool flagged = flag == kTagNatOtherIf || flag == kTagNatOtherPort;
  unsigned char* buf = static_cast<unsigned char*>(mem_get_pool(flagged ? 12 : 10));
  if (!buf) {
    dbg_printf(DBG_LV_ERROR, "NAT: Out of memory!");
    return -1;
  }
  unsigned int pos = 0;
  WithoutPayloadHeader(buf, pos, 49, uint8_t(flagged ? 6 : 4));
  ExtHelper::Write(buf, pos, kTagSequence, static_cast<unsigned short>(id));
  if (flagged) ExtHelper::Write(buf, pos, static_cast<unsigned char>(flag));
  int r = 0;
  for (unsigned i = 0; i <= extraCopies; ++i) r |= UdpConnection::Send(buf, pos, nullptr);
  return r;
}

int NatTypeDetector::Remove(OperationCB* op) {
  auto it = operations_.find(op->id);
  if (it == operations_.end()) return -1;
  OperationCB* e = it->second;
  const int state = e->state;
  tmr_cancel(&e->timer);
  operations_.erase(it);
  delete e;
  return state;
}

bool NatTypeDetector::SourceAllowed(const OperationCB* op, const struct sa* from) const {
  if (!from || op->server < 0 || size_t(op->server) >= servers_.size()) return false;
  const EndpointAddr& s = servers_[size_t(op->server)];
  const std::string ip = addr_text(from);
  const uint16_t port = sa_port(from);
  if (op->flag == kTagNatOtherIf) return ip != s.host;
  if (op->flag == kTagNatOtherPort) return ip == s.host && port != s.port;
  return ip == s.host && port == s.port;
}

void NatTypeDetector::HandleMessage(const struct sa* from, unsigned short, const unsigned char* ext,
                                    unsigned int extLength, const unsigned char*, unsigned int) {
  if (ended_ || !ext || !extLength) return;
  bool haveId = false, haveAddr = false;
  uint16_t id = 0, mappedPort = 0;
  std::string mapped;
  unsigned int off = 0;
  while (off + 2 <= extLength) {
    const unsigned char tag = ext[off];
    const unsigned int len = ext[off + 1];
    if (off + 2 + len > extLength) break;
    const unsigned char* v = ext + off + 2;
    if (tag == kTagSequence && len == 2) {
      id = uint16_t(v[0] << 8 | v[1]);
      haveId = true;
    } else if (tag == kTagAddress && len > 0) {
      mapped.assign(reinterpret_cast<const char*>(v), len);
      haveAddr = true;
    } else if (tag == kTagPort && len >= 2) {
      mappedPort = uint16_t(v[0] << 8 | v[1]);
    }
    off += 2 + len;
  }
  if (!haveId || !haveAddr) return;
  auto it = operations_.find(id);
  if (it == operations_.end() || !it->second->handler) return;
  OperationCB* op = it->second;
  if (!SourceAllowed(op, from)) {
    dbg_printf(DBG_LV_WARNING, "NAT: Answer from an unexpected source %s:%u ignored",
               addr_text(from).c_str(), unsigned(sa_port(from)));
    return;
  }
  if (op->state != 0) {
    // A second response to the same request: the operation is no longer
    // waiting, its branch ran already.
    dbg_printf(DBG_LV_DEBUG, "NAT: Repeated answer %u ignored", unsigned(id));
    return;
  }
  op->state = 1;
  op->mappedAddress = mapped;
  op->mappedPort = mappedPort;
  op->handler(op);
}

void NatTypeDetector::End() {
  if (ended_) return;
  ended_ = true;
  const NatTypeDetector* self = this;
  RtcConnectionManager::Instance()->RunOnEngine([self] {
    if (g_live.count(self)) RtcConnectionManager::Instance()->CloseNatTest();
  });
}

void NatTypeDetector::ReachableHandler(void* arg) {
  OperationCB* op = static_cast<OperationCB*>(arg);
  NatTypeDetector* d = owner_of(arg);
  if (d->ended_) return;
  if (op->state == 0) {
    if (d->retryCount_ <= 3) {
      ++d->retryCount_;
      d->CreateRequest(&ReachableHandler, 0, 0, 1000, 0);
      d->Remove(op);
    } else {
      dbg_printf(DBG_LV_WARNING, "NAT: Received timeout from No.1 server: UDP forbidden!");
      Config::Instance().SetNatType(5);
      d->Remove(op);
      d->End();
    }
  } else if (op->state == 1) {
    dbg_printf(DBG_LV_INFO, "NAT: Received response from No.1 server, WAN: %s:%u",
               op->mappedAddress.c_str(), unsigned(op->mappedPort));
    d->retryCount_ = 0;
    d->wanAddress_ = op->mappedAddress;
    d->wanPort_ = op->mappedPort;
    op->state = 2;
    if (IsWAN(op->mappedAddress)) {
      dbg_printf(DBG_LV_INFO, "NAT: Is WAN, Send request to No.1 server");
      d->CreateRequest(&FirewallHandler, kTagNatOtherIf, 0, 1000, 0);
    } else {
      dbg_printf(DBG_LV_INFO, "NAT: Under NAT, Send request to No.1 server");
      d->CreateRequest(&FullconeHandler, kTagNatOtherIf, 0, 1000, 0);
    }
  } else {
    d->Remove(op);
  }
}

void NatTypeDetector::FirewallHandler(void* arg) {
  OperationCB* op = static_cast<OperationCB*>(arg);
  NatTypeDetector* d = owner_of(arg);
  if (d->ended_) return;
  if (op->state == 0) {
    dbg_printf(DBG_LV_WARNING,
               "NAT: Received timeout from No.1 server(Different NIC): With firewall! Symmetric");
    Config::Instance().SetNatType(4);
    d->Remove(op);
    d->End();
  } else if (op->state == 1) {
    dbg_printf(DBG_LV_INFO,
               "NAT: Received response from No.1 server(Different NIC): No firewall! FullCone");
    Config::Instance().SetNatType(1);
    op->state = 2;
  } else {
    d->Remove(op);
    d->End();
  }
}

void NatTypeDetector::FullconeHandler(void* arg) {
  OperationCB* op = static_cast<OperationCB*>(arg);
  NatTypeDetector* d = owner_of(arg);
  if (d->ended_) return;
  if (op->state == 0) {
    dbg_printf(DBG_LV_WARNING,
               "NAT: Received timeout from No.1 server(Different NIC), Send request to No.2 "
               "server");
    d->CreateRequest(&SymmetricHandler, 0, 1, 1000, 0);
    d->Remove(op);
  } else if (op->state == 1) {
    dbg_printf(DBG_LV_INFO, "NAT: Received response from No.1 server(Different NIC): FullCone");
    Config::Instance().SetNatType(1);
    op->state = 2;
  } else {
    if (d->Remove(op) == 2) d->End();
  }
}

void NatTypeDetector::SymmetricHandler(void* arg) {
  OperationCB* op = static_cast<OperationCB*>(arg);
  NatTypeDetector* d = owner_of(arg);
  if (d->ended_) return;
  if (op->state == 0) {
    dbg_printf(DBG_LV_WARNING, "NAT: Received timeout from No.2 server");
    if (d->retryCount_ <= 3) {
      ++d->retryCount_;
      d->CreateRequest(&SymmetricHandler, 0, 1, 1000, 0);
      d->Remove(op);
    } else {
      op->state = 2;
      d->Remove(op);
      d->End();
    }
  } else if (op->state == 1) {
    d->retryCount_ = 0;
    if (op->mappedAddress != d->wanAddress_ || op->mappedPort != d->wanPort_) {
      dbg_printf(DBG_LV_INFO, "NAT: Received response from No.2 server, WAN: %s:%u -> Symmetric",
                 op->mappedAddress.c_str(), unsigned(op->mappedPort));
      Config::Instance().SetNatType(4);
      if (op->mappedAddress != d->wanAddress_) {
        dbg_printf(DBG_LV_WARNING, "NAT: Maybe Symmetric NAT + CGN (Carrier-Grade NAT)");
        Config::Instance().SetSecondWanIP(op->mappedAddress);
      }
      op->state = 2;
    } else {
      dbg_printf(DBG_LV_INFO,
                 "NAT: Received response from No.2 server, Send request to No.1 server");
      d->CreateRequest(&RestrictedHandler, kTagNatOtherPort, 0, 1000, 0);
      op->state = 3;
    }
  } else {
    if (d->Remove(op) == 2) d->End();
  }
}

void NatTypeDetector::RestrictedHandler(void* arg) {
  OperationCB* op = static_cast<OperationCB*>(arg);
  NatTypeDetector* d = owner_of(arg);
  if (d->ended_) return;
  if (op->state == 0) {
    dbg_printf(DBG_LV_WARNING,
               "NAT: Received timeout from No.1 server(Different Port): PortRestrictedCone");
    Config::Instance().SetNatType(3);
    d->Remove(op);
    d->End();
  } else if (op->state == 1) {
    dbg_printf(DBG_LV_INFO,
               "NAT: Received response from No.1 server(Different Port): RestrictedCone");
    Config::Instance().SetNatType(2);
    op->state = 2;
  } else {
    d->Remove(op);
    d->End();
  }
}

}  // namespace zelrtc
