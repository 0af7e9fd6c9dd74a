#include "vovare_tcp_device.h"

#include <cjson/cJSON.h>

#include "dbg.h"
#include "tmr.h"
#include "vovare_config.h"
#include "vovare_frames.h"
#include "vovare_platform.h"

using zelrtc::dbg_printf;
using zelrtc::DBG_LV_DEBUG;
using zelrtc::DBG_LV_ERROR;
using zelrtc::DBG_LV_INFO;

namespace vovare {

IotTcpDevice::IotTcpDevice(IotPlatform* owner, const std::string& host, unsigned short port,
                           const std::string& token, int keyIndex, unsigned long long heartbeatMs)
    : IotConnection(owner, host, port, token, keyIndex, heartbeatMs, "IotTcpDevice") {}

IotTcpDevice::~IotTcpDevice() { dbg_printf(DBG_LV_INFO, "IotTcpDevice: Destructor ended"); }

std::string IotTcpDevice::LoginJson(bool masked) const {
  const Config& cfg = Config::Instance();
  cJSON* root = cJSON_CreateObject();
  if (!root) return std::string();
  cJSON_AddStringToObject(root, "deviceSN", cfg.GetDeviceSN().c_str());
  cJSON_AddStringToObject(root, "firmwareVersion", cfg.GetFirmwareVersion().c_str());
  cJSON_AddStringToObject(root, "token", masked ? "***" : token_.c_str());
  cJSON_AddNumberToObject(root, "keyVersion", keyIndex_);
  cJSON_AddTrueToObject(root, "heartbeatEcho");
  cJSON_AddNumberToObject(root, "netModuleType", 0);
  cJSON_AddNumberToObject(root, "deviceType", owner_ ? owner_->DeviceType() : 0);
  cJSON_AddNumberToObject(root, "timestamp", double(zelrtc::tmr_unix_timestamp()));
  return PrintAndDelete(root);
}

int IotTcpDevice::Write(const std::string& userId, const std::string& appGatewayId, char gturn,
                        const char* data, unsigned len, const std::string& messageId) {
  return DeviceWrite(userId, appGatewayId, gturn, data, len, messageId);
}

void IotTcpDevice::OnRoleMessage(unsigned short type, const unsigned char* ext,
                                 unsigned extLength, const unsigned char* payload,
                                 unsigned payloadLength) {
  if (type == kFrameAppMessage) OnAppMsg(ext, extLength, payload, payloadLength);
}

void IotTcpDevice::OnAppMsg(const unsigned char* ext, unsigned extLength,
                            const unsigned char* payload, unsigned payloadLength) {
  AppMessageFields f;
  bool truncated = false;
  if (!ReadAppMessage(ext, extLength, f, &truncated)) return;
  if (truncated)
    dbg_printf(zelrtc::DBG_LV_WARNING,
               "IotTcpDevice: Extension item runs past the extension header");
  if (f.hasFeedback && payload && payloadLength)
    dbg_printf(DBG_LV_DEBUG, "IotTcpDevice: Received feedback(%u): %.*s", unsigned(f.feedback),
               LogLength(payloadLength), reinterpret_cast<const char*>(payload));
  if (!f.hasUserId && !f.hasFeedback) {
    dbg_printf(DBG_LV_ERROR, "IotTcpDevice: Missing userId in extension header");
    return;
  }
  if (!f.hasGateway && !f.hasFeedback) {
    dbg_printf(DBG_LV_ERROR, "IotTcpDevice: Missing appGatewayId in extension header");
    return;
  }
  dbg_printf(DBG_LV_DEBUG, "IotTcpDevice: Received message from %s, len:%lu agw:%s GTURN:%d",
             f.userId.c_str(), (unsigned long)payloadLength, f.gatewayId.c_str(),
             f.gturn ? 1 : 0);
  IotAppMessage rec;
  rec.userId = f.hasUserId ? f.userId.c_str() : nullptr;
  rec.appGatewayId = f.hasGateway ? f.gatewayId.c_str() : nullptr;
  rec.gturn = f.gturn;
  rec.data = payload;
  rec.len = payloadLength;
  rec.feedback = f.feedback;
  owner_->PostEvent(VOVARE_EVENT_APP_MESSAGE, 0, reinterpret_cast<const unsigned char*>(&rec),
                    payloadLength);
}

}  // namespace vovare
