#include "zelrtc_link_answers.h"

#include <cjson/cJSON.h>

#include <climits>
#include <cmath>

namespace zelrtc {

namespace {

const double kMaxKeepaliveMs = 86400000.0;  // one day

struct JsonDoc {
  explicit JsonDoc(cJSON* r) : root(r) {}
  ~JsonDoc() { cJSON_Delete(root); }
  JsonDoc(const JsonDoc&) = delete;
  JsonDoc& operator=(const JsonDoc&) = delete;
  cJSON* root;
};

cJSON* Parse(const unsigned char* payload, unsigned length) {
  if (!payload || !length) return nullptr;
  return cJSON_ParseWithLength(reinterpret_cast<const char*>(payload), length);
}

bool Text(const cJSON* o, const char* key, std::string& out) {
  const cJSON* it = cJSON_GetObjectItemCaseSensitive(o, key);
  if (!cJSON_IsString(it) || !it->valuestring) return false;
  out = it->valuestring;
  return true;
}

bool Port(const cJSON* o, const char* key, uint16_t& out) {
  const cJSON* it = cJSON_GetObjectItemCaseSensitive(o, key);
  if (!cJSON_IsNumber(it) || !std::isfinite(it->valuedouble)) return false;
  if (it->valuedouble < 1 || it->valuedouble > 65535) return false;
  out = uint16_t(it->valuedouble);
  return true;
}

int IntOr(const cJSON* o, const char* key, int fallback) {
  const cJSON* it = cJSON_GetObjectItemCaseSensitive(o, key);
  int v = fallback;
  if (cJSON_IsNumber(it) && JsonNumberToInt(it->valuedouble, v)) return v;
  return fallback;
}

}  // namespace

bool JsonNumberToInt(double v, int& out) {
  if (!std::isfinite(v) || v < double(INT_MIN) || v > double(INT_MAX)) return false;
  out = int(v);
  return true;
}

LinkAnswer ParseLinkAnswer(const unsigned char* payload, unsigned length) {
  LinkAnswer a;
  JsonDoc doc(Parse(payload, length));
  if (!doc.root) return a;
  a.parsed = true;
  const cJSON* err = cJSON_GetObjectItemCaseSensitive(doc.root, "error");
  a.hasError = err != nullptr;
  if (cJSON_IsNumber(err) && !JsonNumberToInt(err->valuedouble, a.error)) a.error = -1;
  Text(doc.root, "msg", a.msg);
  a.hasSessionId = Text(doc.root, "sessionId", a.sessionId);
  const cJSON* ka = cJSON_GetObjectItemCaseSensitive(doc.root, "keepalive");
  if (cJSON_IsNumber(ka) && std::isfinite(ka->valuedouble) && ka->valuedouble >= 1 &&
      ka->valuedouble <= kMaxKeepaliveMs)
    a.keepaliveMs = uint64_t(ka->valuedouble);
  const cJSON* udp = cJSON_GetObjectItemCaseSensitive(doc.root, "udpTransport");
  if (cJSON_IsObject(udp)) {
    std::string ip;
    uint16_t port = 0;
    if (Text(udp, "ip", ip) && !ip.empty() && Port(udp, "port", port)) {
      a.udp = true;
      a.udpIp = ip;
      a.udpPort = port;
    }
  }
  a.encryptStream = IntOr(doc.root, "enableEncryptStream", 0) == 1;
  return a;
}

bool ParseRelayChange(const unsigned char* payload, unsigned length, RelayChange& out) {
  out = RelayChange();
  JsonDoc doc(Parse(payload, length));
  if (!doc.root) return false;
  std::string host;
  uint16_t port = 0;
  if (!Text(doc.root, "host", host) || host.empty() || !Port(doc.root, "port", port)) return false;
  out.host = host;
  out.port = port;
  out.network = IntOr(doc.root, "network", 0);
  Text(doc.root, "token", out.token);
  out.keyIndex = IntOr(doc.root, "key", 0);
  return true;
}

}  // namespace zelrtc
