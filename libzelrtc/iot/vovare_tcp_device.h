#pragma once
// vovare::IotTcpDevice: the device role of an IoT link. Logs in with the
// device serial number, writes device messages (frame type 4) and reads app
// messages (frame type 3).

#include <string>

#include "vovare_connection.h"

namespace vovare {

class IotTcpDevice : public IotConnection {
 public:
  IotTcpDevice(IotPlatform* owner, const std::string& host, unsigned short port,
               const std::string& token, int keyIndex, unsigned long long heartbeatMs);
  ~IotTcpDevice() override;

  int Write(const std::string& userId, const std::string& appGatewayId, char gturn,
            const char* data, unsigned len, const std::string& messageId);
  using IotConnection::Write;
  void OnAppMsg(const unsigned char* ext, unsigned extLength, const unsigned char* payload,
                unsigned payloadLength);
  std::string LoginJson(bool masked) const override;

 protected:
  void OnRoleMessage(unsigned short type, const unsigned char* ext, unsigned extLength,
                     const unsigned char* payload, unsigned payloadLength) override;
};

}  // namespace vovare
