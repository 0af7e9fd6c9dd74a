#include "vovare_config.h"

#include <cstdlib>

#include "dbg.h"

namespace vovare {

Config& Config::Instance() {
  // Process lifetime: the engine thread may still read it while statics die.
  static Config* c = new Config;
  return *c;
}

Config::~Config() { zelrtc::dbg_printf(zelrtc::DBG_LV_DEBUG, "IotConfig: Destructor ended"); }

int Config::SetProperty(unsigned int id, const char* text) {
  if (!text) return -1;
  const std::string v(text);
  switch (id) {
    case 0: return SetAccessAddr(v);
    case 1: return SetAccessProtocol(v);
    case 2: return SetClientID(v);
    case 3: return SetDeviceSN(v);
    case 4: return SetToken(v);
    case 5: return SetKeyIndex(v);
    case 6: return SetSignalingAccessID(v);
    case 7: return SetReconnectThreshold(v);
    case 8: return SetFirmwareVersion(v);
    case 9: return SetCustomHeartbeatInterval(v);
    default: return -1;
  }
}

int Config::SetText(std::string& field, const std::string& text) {
  if (text.empty()) return -1;
  std::lock_guard<std::mutex> g(lock_);
  field = text;
  return 0;
}

int Config::SetNonNegative(int& field, const std::string& text) {
  const int v = atoi(text.c_str());
  if (v < 0) return -1;
  std::lock_guard<std::mutex> g(lock_);
  field = v;
  return 0;
}

int Config::SetAccessAddr(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (text.empty() || colon == std::string::npos || colon == 0) return -1;
  // The port is all digits and 1..65535: "h:99999" or "h:x" is no address.
  const std::string port = text.substr(colon + 1);
  if (port.empty() || port.size() > 5) return -1;
  long v = 0;
  for (char ch : port) {
    if (ch < '0' || ch > '9') return -1;
    v = v * 10 + (ch - '0');
  }
  if (v < 1 || v > 65535) return -1;
  std::lock_guard<std::mutex> g(lock_);
  accessIp_ = text.substr(0, colon);
  accessPort_ = int(v);
  return 0;
}

int Config::SetAccessProtocol(const std::string& text) {
  const long v = atol(text.c_str());
  if (v != 1 && v != 2) return -1;
  std::lock_guard<std::mutex> g(lock_);
  accessProtocol_ = int(v);
  return 0;
}

int Config::SetClientID(const std::string& text) { return SetText(clientId_, text); }
int Config::SetDeviceSN(const std::string& text) { return SetText(deviceSn_, text); }
int Config::SetToken(const std::string& text) { return SetText(token_, text); }
int Config::SetKeyIndex(const std::string& text) { return SetNonNegative(keyIndex_, text); }
int Config::SetSignalingAccessID(const std::string& text) {
  return SetText(signalingAccessId_, text);
}
int Config::SetReconnectThreshold(const std::string& text) {
  return SetNonNegative(reconnectThreshold_, text);
}
int Config::SetFirmwareVersion(const std::string& text) { return SetText(firmwareVersion_, text); }
int Config::SetCustomHeartbeatInterval(const std::string& text) {
  return SetNonNegative(customHeartbeat_, text);
}

void Config::ClearToken() {
  std::lock_guard<std::mutex> g(lock_);
  token_.clear();
}

std::string Config::GetAccessIP() const {
  std::lock_guard<std::mutex> g(lock_);
  return accessIp_;
}
unsigned short Config::GetAccessPort() const {
  std::lock_guard<std::mutex> g(lock_);
  return static_cast<unsigned short>(accessPort_);
}
int Config::GetAccessProtocol() const {
  std::lock_guard<std::mutex> g(lock_);
  return accessProtocol_;
}
std::string Config::GetClientID() const {
  std::lock_guard<std::mutex> g(lock_);
  return clientId_;
}
std::string Config::GetSignalingAccessID() const {
  std::lock_guard<std::mutex> g(lock_);
  return signalingAccessId_;
}
std::string Config::GetDeviceSN() const {
  std::lock_guard<std::mutex> g(lock_);
  return deviceSn_;
}
std::string Config::GetFirmwareVersion() const {
  std::lock_guard<std::mutex> g(lock_);
  return firmwareVersion_;
}
std::string Config::GetToken() const {
  std::lock_guard<std::mutex> g(lock_);
  return token_;
}
int Config::GetKeyIndex() const {
  std::lock_guard<std::mutex> g(lock_);
  return keyIndex_;
}
int Config::GetReconnectThreshold() const {
  std::lock_guard<std::mutex> g(lock_);
  return reconnectThreshold_;
}
int Config::GetCustomHeartbeatInterval() const {
  std::lock_guard<std::mutex> g(lock_);
  return customHeartbeat_;
}

void Config::ResetForTests() {
  std::lock_guard<std::mutex> g(lock_);
  accessIp_.clear();
  accessPort_ = 0;
  accessProtocol_ = 2;
  clientId_.clear();
  deviceSn_.clear();
  token_.clear();
  keyIndex_ = 0;
  signalingAccessId_.clear();
  reconnectThreshold_ = kDefaultReconnectThreshold;
  firmwareVersion_.clear();
  customHeartbeat_ = 0;
}

}  // namespace vovare
