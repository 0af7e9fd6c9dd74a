#include "zelrtc_config.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "dbg.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {

// atoi without undefined behaviour on overflow (clamped to int).
int to_int(const char* s) {
  errno = 0;
  const long v = strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

template <typename T>
int set_positive(const char* v, std::atomic<T>& field) {
  if (!*v) return -1;
  const int n = to_int(v);
  if (n <= 0) return -1;
  field.store(T(n));
  return 0;
}

// As set_positive, but 0 also switches the feature off (the field becomes 0)
// while it is still refused (-1) as a value.
int set_positive_or_off(const char* v, std::atomic<uint32_t>& field) {
  if (!*v) return -1;
  const int n = to_int(v);
  if (n == 0) {
    field = 0;
    return -1;
  }
  if (n < 0) return -1;
  field = uint32_t(n);
  return 0;
}

int set_kib(const char* v, std::atomic<uint32_t>& field) {
  if (!*v) return -1;
  const int n = to_int(v);
  if (n <= 0 || n > int(UINT32_MAX / 1024u)) return -1;
  field.store(uint32_t(n) * 1024u);
  return 0;
}

int set_bool(const char* v, std::atomic<bool>& field) {
  if (!*v) return -1;
  field.store(to_int(v) != 0);
  return 0;
}

int set_seconds(const char* v, std::atomic<uint32_t>& field) {
  if (!*v) return -1;
  const int n = to_int(v);
  if (n <= 0 || n > int(UINT32_MAX / 1000u)) return -1;
  field.store(uint32_t(n) * 1000u);
  return 0;
}

uint32_t ceil_div(uint32_t a, uint32_t b) { return (a + b - 1) / b; }

}  // namespace

Config& Config::Instance() {
  static Config* c = new Config;  // process lifetime; read by code that runs at exit
  return *c;
}

Config::Config() { Defaults(); }
Config::~Config() { dbg_printf(DBG_LV_DEBUG, "RtcConfig: Destructor ended"); }

void Config::Defaults() {
  {
    std::lock_guard<std::mutex> g(textLock_);
    hasUserId_ = false;
    userId_.clear();
    logPath_ = "./log/zelrtc";
    natTestServer_.clear();
    natTraversalIp_.clear();
    secondWanIp_.clear();
    relayToken_.clear();
    feature_.clear();
    relayList_.clear();
    nicList_.clear();
  }
  logLevel_ = 3;
  natTraversalPort_ = 0;
  natType_ = 0;
  p2pNetworkMode_ = 0;
  networkOperator_ = 127;
  relayKeyIndex_ = 0;
  autoTransportRule_ = 1;
  autoTransportThreshold_ = 2;
  preferUdp_ = true;
  relayAssigned_ = false;
  bgpRelay_ = false;
  ispMapping_ = false;
  nackTcp_ = ackTcp_ = retransmitTcp_ = alwaysTcp_ = pacer_ = false;
  videoEncryption_ = delayedP2P_ = statLoss_ = false;
  loopbackPeers_ = false;
  rtpFeedbackInterval_ = 30000;
  rtpNackInterval_ = 50;
  rtpNackMax_ = 10;
  audioCache_ = 500;
  videoCache_ = 1000;
  sendQueueSize_ = 100;
  particleSize_ = 1024;
  particleThreshold_ = 102400;
  noReadable_ = 30000;
  tcpRecvBuffer_ = 262144;
  tcpSndBuf_ = 524288;
  tcpRcvBuf_ = 8192;
  udpSndBuf_ = 262144;
  udpRcvBuf_ = 262144;
  reliableSndBuf_ = 262144;
  iceGather_ = 2000;
  rtcOpen_ = 6000;
  p2pTimeout_ = 2000;
  p2pDataTimeout_ = 10000;
  relayUdpData_ = 15000;
  collisionSample_ = 460;
  collisionThreshold_ = 141;
  collisionSockets_ = 10;
  jitterDelay_ = 3000;
  maxRtpPacket_ = 1200;
  pacerThreshold_ = 300;
  preCacheMax_ = 500;
  rtpTimebase_ = 1000;
  stalling_ = 200;
  explicitBandwidth_ = 0;
  minBitrate_ = 100;
  maxBitrate_ = 8000;
  initBitrate_ = 3000;
  mempoolMax_ = 2097152;
  mempoolThreshold_ = 18432;
  keyWord0_ = 0x5A454C31u;  // "ZEL1"
  keyWord1_ = 0x52544331u;  // "RTC1"
}

void Config::ResetForTests() {
  ConfigHooks keep;
  {
    std::lock_guard<std::mutex> g(textLock_);
    keep = hooks_;
  }
  Defaults();
  std::lock_guard<std::mutex> g(textLock_);
  hooks_ = keep;
}

void Config::SetHooks(const ConfigHooks& hooks) {
  std::lock_guard<std::mutex> g(textLock_);
  hooks_ = hooks;
}

int Config::SetProperty(unsigned int property, const char* value) {
  if (!value || property >= kPropertyCount) return -1;
  const char* v = value;
  switch (property) {
    case 0: return SetUserId(v);
    case 1: return SetLogLevel(v);
    case 2: return SetLogPath(v);
    case 3: return SetNatTestServer(v, false);
    case 4: {
      ConfigHooks h;
      {
        std::lock_guard<std::mutex> g(textLock_);
        h = hooks_;
      }
      if (h.assignRelays) return h.assignRelays(v);
      return AssignRelayServer(v, nullptr);
    }
    case 5: {
      if (!*v) return -1;
      const int n = to_int(v);
      if (n != 1 && n != 2) return -1;
      p2pNetworkMode_ = n;
      return 0;
    }
    case 6: return SetRelayAccessToken(v);
    case 7: {
      if (!*v) return -1;
      const int n = to_int(v);
      if (n < 0) return -1;
      relayKeyIndex_ = n;
      return 0;
    }
    case 8: return set_positive(v, iceGather_);
    case 9: return set_positive(v, rtcOpen_);
    case 10: return set_positive(v, p2pTimeout_);
    case 11: return set_positive(v, p2pDataTimeout_);
    case 12: return set_positive(v, relayUdpData_);
    case 13: return set_positive(v, sendQueueSize_);
    case 14: return set_kib(v, particleSize_);
    case 15: return set_kib(v, particleThreshold_);
    case 16: return set_kib(v, tcpRecvBuffer_);
    case 17: return set_kib(v, udpSndBuf_);
    case 18: return set_kib(v, udpRcvBuf_);
    case 19: return set_kib(v, tcpSndBuf_);
    case 20: return set_kib(v, tcpRcvBuf_);
    case 21: return set_kib(v, reliableSndBuf_);
    case 22: return set_positive(v, audioCache_);
    case 23: return set_positive(v, videoCache_);
    case 24: return set_seconds(v, rtpFeedbackInterval_);
    case 25: return set_positive_or_off(v, rtpNackInterval_);
    case 26: return set_positive(v, rtpNackMax_);
    case 27: return set_bool(v, nackTcp_);
    case 28: return set_bool(v, ackTcp_);
    case 29: return set_bool(v, statLoss_);
    case 30: return SetVideoBitrateRange(v);
    case 31: return set_positive(v, jitterDelay_);
    case 32: return set_positive(v, maxRtpPacket_);
    case 33: return set_bool(v, retransmitTcp_);
    case 34: return set_bool(v, pacer_);
    case 35: return set_positive(v, pacerThreshold_);
    case 36: {
      if (!*v) return -1;
      const int n = to_int(v);
      if (n < 0) return -1;
      autoTransportRule_ = n < 2 ? n : 2;
      return 0;
    }
    case 37: return set_bool(v, bgpRelay_);
    case 38: {
      if (!*v) return -1;
      const int n = to_int(v);
      if (n <= 0) return -1;
      collisionSample_ = uint32_t(n);
      collisionThreshold_ = ceil_div(64511u, uint32_t(n));
      return 0;
    }
    case 39: {
      if (!*v) return -1;
      const int n = to_int(v);
      if (n <= 0) return -1;
      if (uint32_t(n) > ceil_div(64511u, collisionSample_.load())) return -1;
      collisionThreshold_ = uint32_t(n);
      return 0;
    }
    case 40: return set_positive(v, collisionSockets_);
    case 41: {
      if (!*v) return -1;
      const int n = to_int(v);
      if (n <= 0) return -1;
      if (n <= 127) networkOperator_ = n;
      return 0;
    }
    case 42: return set_bool(v, videoEncryption_);
    case 43: return set_bool(v, delayedP2P_);
    case 44: return set_kib(v, mempoolMax_);
    case 45: return set_kib(v, mempoolThreshold_);
    case 46: return set_bool(v, alwaysTcp_);
    case 47: return set_positive(v, preCacheMax_);
    case 48: return set_positive(v, rtpTimebase_);
    case 49: return set_positive(v, stalling_);
    case 50: return set_positive_or_off(v, explicitBandwidth_);
    case 51: return set_seconds(v, noReadable_);
    case 52: return set_positive(v, autoTransportThreshold_);
    case 53: return set_bool(v, preferUdp_);
    case 54: return SetFeature(v);
    case 55: return set_bool(v, ispMapping_);
    case 56: return set_bool(v, loopbackPeers_);  // allow-loopback-peers
  }
  return -1;
}

int Config::SetUserId(const std::string& id) {
  if (id.empty() || id.size() > kMaxIdLength) return -1;
  std::lock_guard<std::mutex> g(textLock_);
  userId_ = id;
  hasUserId_ = true;
  return 0;
}

bool Config::HasUserId() const {
  std::lock_guard<std::mutex> g(textLock_);
  return hasUserId_ && !userId_.empty();
}

std::string Config::GetUserId() const {
  std::lock_guard<std::mutex> g(textLock_);
  return userId_;
}

int Config::SetLogLevel(const std::string& name) {
  int level = 3;
  const char* n = name.c_str();
  if (!strcasecmp(n, "trace")) level = 5;
  else if (!strcasecmp(n, "debug")) level = 4;
  else if (!strcasecmp(n, "info")) level = 3;
  else if (!strcasecmp(n, "warn")) level = 2;
  else if (!strcasecmp(n, "error")) level = 1;
  else if (!strcasecmp(n, "alert")) level = 0;
  else if (!strcasecmp(n, "off")) level = -1;
  logLevel_ = level;
  dbg_init(level, DBG_FLAG_TIME | DBG_FLAG_ANSI);
  return 0;
}

int Config::SetLogPath(const std::string& dir) {
  if (dir.empty()) return -1;
  std::string p = dir;
  if (p.back() != '/') p += '/';
  p += "zelrtc";
  std::lock_guard<std::mutex> g(textLock_);
  logPath_ = p;
  return 0;
}

std::string Config::GetLogPath() const {
  std::lock_guard<std::mutex> g(textLock_);
  return logPath_;
}

int Config::SetNatTestServer(const std::string& text, bool onlyStore) {
  if (text.empty()) return -1;
  ConfigHooks h;
  {
    std::lock_guard<std::mutex> g(textLock_);
    natTestServer_ = text;
    h = hooks_;
  }
  if (!onlyStore && h.startNatTest) h.startNatTest(true);
  return 0;
}

std::string Config::GetNatTestServer() const {
  std::lock_guard<std::mutex> g(textLock_);
  return natTestServer_;
}

int Config::SetNatTraversalServer(const std::string& text) {
  if (text.empty()) return -1;
  const size_t c = text.rfind(':');
  if (c == std::string::npos) return -1;
  std::lock_guard<std::mutex> g(textLock_);
  natTraversalIp_ = text.substr(0, c);
  natTraversalPort_ = uint16_t(to_int(text.c_str() + c + 1));
  return 0;
}

std::string Config::GetNatTraversalIP() const {
  std::lock_guard<std::mutex> g(textLock_);
  return natTraversalIp_;
}

void Config::SetNatType(int type) {
  if (natType_.exchange(type) == type) return;
  if (type == 0 || type == 5) return;
  ConfigHooks h;
  {
    std::lock_guard<std::mutex> g(textLock_);
    h = hooks_;
  }
  if (h.postSignalingEvent) {
    const int32_t v = type;
    h.postSignalingEvent(nullptr, 14, 0, reinterpret_cast<const unsigned char*>(&v), 4);
  }
}

void Config::NotifyNatChanged() {
  const int type = natType_.load();
  if (type == 0 || type == 5) return;
  ConfigHooks h;
  {
    std::lock_guard<std::mutex> g(textLock_);
    h = hooks_;
  }
  if (h.postSignalingEvent) {
    const int32_t v = type;
    h.postSignalingEvent(nullptr, 14, 0, reinterpret_cast<const unsigned char*>(&v), 4);
  }
}

void Config::SetNicList(const std::vector<LocalNIC>& list) {
  std::lock_guard<std::mutex> g(textLock_);
  nicList_ = list;
}

std::vector<LocalNIC> Config::GetNicList() const {
  std::lock_guard<std::mutex> g(textLock_);
  return nicList_;
}

bool Config::NotEnumNetworkAdapters() const {
  std::lock_guard<std::mutex> g(textLock_);
  return nicList_.empty();
}

void Config::SetSecondWanIP(const std::string& ip) {
  std::lock_guard<std::mutex> g(textLock_);
  secondWanIp_ = ip;
}

std::string Config::GetSecondWanIP() const {
  std::lock_guard<std::mutex> g(textLock_);
  return secondWanIp_;
}

int Config::SetNetworkOperator(int op) {
  if (op < 1 || op > 127) return -1;
  networkOperator_ = op;
  return 0;
}

int Config::SetRelayAccessToken(const std::string& token) {
  if (token.empty()) return -1;
  std::lock_guard<std::mutex> g(textLock_);
  relayToken_ = token;
  return 0;
}

std::string Config::GetRelayAccessToken() const {
  std::lock_guard<std::mutex> g(textLock_);
  return relayToken_;
}

int Config::SetRelayAccessKeyIndex(unsigned int index) {
  relayKeyIndex_ = int(index > unsigned(INT_MAX) ? INT_MAX : index);
  return 0;
}

int Config::AssignRelayServer(const std::string& text, std::vector<RelayNode>* list) {
  dbg_printf(DBG_LV_INFO, "RtcConfig: Parse relay list: %s", text.c_str());
  const std::vector<std::string> items = String::Split(text, ",");
  if (items.empty()) return -1;
  std::vector<RelayNode> out;
  for (const std::string& item : items) {
    const std::vector<std::string> parts = String::Split(item, ":");
    if (parts.size() < 2) continue;
    RelayNode n;
    n.host = parts[0];
    n.port = uint16_t(to_int(parts[1].c_str()));
    bool dup = false;
    for (const RelayNode& o : out)
      if (o.host == n.host && o.port == n.port) dup = true;
    if (dup) continue;
    if (parts.size() >= 3) {
      n.network = uint16_t(to_int(parts[2].c_str()));
      if (n.network == 10) n.network = 4;
    } else {
      n.network = 1;
    }
    out.push_back(n);
  }
  if (list) {
    *list = out;
    return out.empty() ? -1 : 0;
  }
  std::lock_guard<std::mutex> g(textLock_);
  relayList_ = out;
  if (out.empty()) return -1;
  relayAssigned_ = true;
  return 0;
}

std::vector<RelayNode> Config::GetRelayList() const {
  std::lock_guard<std::mutex> g(textLock_);
  return relayList_;
}

void Config::SetRelayList(const std::vector<RelayNode>& list) {
  std::lock_guard<std::mutex> g(textLock_);
  relayList_ = list;
}

void Config::SetServices(const std::string& text) {
  ConfigHooks h;
  {
    std::lock_guard<std::mutex> g(textLock_);
    h = hooks_;
  }
  if (h.updateServices) h.updateServices(text);
}

int Config::SetVideoBitrateRange(const std::string& text) {
  // Empty pieces count: "a,,b" has an empty second item.
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t c = text.find(',', start);
    items.push_back(text.substr(start, c == std::string::npos ? std::string::npos : c - start));
    if (c == std::string::npos) break;
    start = c + 1;
  }
  if (items.size() < 2 || items[0].empty() || items[1].empty()) return -1;
  const int mn = to_int(items[0].c_str());
  const int mx = to_int(items[1].c_str());
  if (!(mn > 0 && mn < mx)) return -1;
  minBitrate_ = uint32_t(mn);
  maxBitrate_ = uint32_t(mx);
  if (items.size() >= 3 && !items[2].empty()) {
    const int init = to_int(items[2].c_str());
    if (init > 0) initBitrate_ = uint32_t(init);
  }
  dbg_printf(DBG_LV_WARNING, "RtcConfig: Set bandwidth range: %s", text.c_str());
  return 0;
}

int Config::SetFeature(const std::string& text) {
  if (text.empty()) return -1;
  ConfigHooks h;
  {
    std::lock_guard<std::mutex> g(textLock_);
    if (feature_ == text) return 0;
    feature_ = text;
    h = hooks_;
  }
  if (h.updateFeature) h.updateFeature();
  return 0;
}

std::string Config::GetFeature() const {
  std::lock_guard<std::mutex> g(textLock_);
  return feature_;
}

void Config::SetPayloadKeyWords(uint32_t w0, uint32_t w1) {
  keyWord0_ = w0;
  keyWord1_ = w1;
}

}  // namespace zelrtc
