#pragma once
// vovare::Config: the process-wide settings of the IoT signalling link.
//
// The host sets them with VOVARE_SetProperties (ids 0..9) from any thread
// while the engine thread reads them, so every field sits behind one lock and
// the getters return copies. A refused value keeps the old one.

#include <mutex>
#include <string>

namespace vovare {

class Config {
 public:
  static Config& Instance();

  static const unsigned kPropertyCount = 10;
  static const int kDefaultReconnectThreshold = 10000;

  // VOVARE_SetProperties: -1 for a null text or an id above 9.
  int SetProperty(unsigned int id, const char* text);

  int SetAccessAddr(const std::string& text);          // 0: host:port
  int SetAccessProtocol(const std::string& text);      // 1: 1 or 2
  int SetClientID(const std::string& text);            // 2
  int SetDeviceSN(const std::string& text);            // 3
  int SetToken(const std::string& text);               // 4
  int SetKeyIndex(const std::string& text);            // 5: >= 0
  int SetSignalingAccessID(const std::string& text);   // 6
  int SetReconnectThreshold(const std::string& text);  // 7: ms >= 0
  int SetFirmwareVersion(const std::string& text);     // 8
  int SetCustomHeartbeatInterval(const std::string& text);  // 9: ms >= 0
  void ClearToken();

  std::string GetAccessIP() const;
  unsigned short GetAccessPort() const;
  int GetAccessProtocol() const;
  std::string GetClientID() const;
  std::string GetSignalingAccessID() const;
  std::string GetDeviceSN() const;
  std::string GetFirmwareVersion() const;
  std::string GetToken() const;
  int GetKeyIndex() const;
  int GetReconnectThreshold() const;
  int GetCustomHeartbeatInterval() const;

  // Back to the defaults (tests only).
  void ResetForTests();

 private:
  Config() = default;
  ~Config();
  int SetText(std::string& field, const std::string& text);
  int SetNonNegative(int& field, const std::string& text);

  mutable std::mutex lock_;
  std::string accessIp_;
  int accessPort_ = 0;
  int accessProtocol_ = 2;
  std::string clientId_;
  std::string deviceSn_;
  std::string token_;
  int keyIndex_ = 0;
  std::string signalingAccessId_;
  int reconnectThreshold_ = kDefaultReconnectThreshold;
  std::string firmwareVersion_;
  int customHeartbeat_ = 0;
};

}  // namespace vovare
