#pragma once
// vovare::IotApp: the app role of an IoT link. Logs in with the client id,
// takes the session id of the login answer as the engine's user id, writes
// app messages (frame type 3) and reads device messages (frame type 4).

#include <string>

#include "vovare_connection.h"

namespace vovare {

class IotApp : public IotConnection {
 public:
  IotApp(IotPlatform* owner, const std::string& host, unsigned short port,
         const std::string& token, int keyIndex, unsigned long long heartbeatMs);
  ~IotApp() override;

  int Write(unsigned char kind, const std::string& deviceSn, const std::string& deviceGatewayId,
            const char* data, unsigned len, const std::string& messageId, unsigned char option,
            unsigned char feedback);
  using IotConnection::Write;
  void OnDeviceMsg(const unsigned char* ext, unsigned extLength, const unsigned char* payload,
                   unsigned payloadLength);
  std::string LoginJson(bool masked) const override;

 protected:
  void OnRoleMessage(unsigned short type, const unsigned char* ext, unsigned extLength,
                     const unsigned char* payload, unsigned payloadLength) override;
  bool TakesSessionId() const override { return true; }
};

}  // namespace vovare
