#include "vovare_app.h"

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

IotApp::IotApp(IotPlatform* owner, const std::string& host, unsigned short port,
               const std::string& token, int keyIndex, unsigned long long heartbeatMs)
    : IotConnection(owner, host, port, token, keyIndex, heartbeatMs, "IotApp") {}

IotApp::~IotApp() { dbg_printf(DBG_LV_INFO, "IotApp: Destructor ended"); }

std::string IotApp::LoginJson(bool masked) const {
  const Config& cfg = Config::Instance();
  cJSON* root = cJSON_CreateObject();
  if (!root) return std::string();
  cJSON_AddStringToObject(root, "accessId", cfg.GetSignalingAccessID().c_str());
  cJSON_AddStringToObject(root, "userId", cfg.GetClientID().c_str());
  cJSON_AddStringToObject(root, "token", masked ? "***" : token_.c_str());
  cJSON_AddNumberToObject(root, "keyVersion", keyIndex_);
  cJSON_AddNumberToObject(root, "timestamp", double(zelrtc::tmr_unix_timestamp()));
  return PrintAndDelete(root);
}

int IotApp::Write(unsigned char kind, const std::string& deviceSn,
                  const std::string& deviceGatewayId, const char* data, unsigned len,
                  const std::string& messageId, unsigned char option, unsigned char feedback) {
  return AppWrite(kind, deviceSn, deviceGatewayId, data, len, messageId, option, feedback);
}

void IotApp::OnRoleMessage(unsigned short type, const unsigned char* ext, unsigned extLength,
                           const unsigned char* payload, unsigned payloadLength) {
  if (type == kFrameDeviceMessage) OnDeviceMsg(ext, extLength, payload, payloadLength);
}

void IotApp::OnDeviceMsg(const unsigned char* ext, unsigned extLength,
                         const unsigned char* payload, unsigned payloadLength) {
  DeviceMessageFields f;
  bool truncated = false;
  if (!ReadDeviceMessage(ext, extLength, f, &truncated)) return;
  if (truncated)
    dbg_printf(zelrtc::DBG_LV_WARNING, "IotApp: Extension item runs past the extension header");
  if (!f.hasDeviceSn) {
    dbg_printf(DBG_LV_ERROR, "IotApp: Missing deviceSN in extension header");
    return;
  }
  if (payload && payloadLength && f.feedback)
    dbg_printf(DBG_LV_DEBUG, "IotApp: Received sn(%s) feedback(%u): %.*s", f.deviceSn.c_str(),
               unsigned(f.feedback), LogLength(payloadLength),
               reinterpret_cast<const char*>(payload));
  dbg_printf(DBG_LV_DEBUG, "IotApp: Received message from %s, len:%lu", f.deviceSn.c_str(),
             (unsigned long)payloadLength);
  IotDeviceMessage rec;
  rec.deviceSN = f.deviceSn.c_str();
  rec.data = payload;
  rec.len = payloadLength;
  rec.feedback = f.feedback;
  owner_->PostEvent(VOVARE_EVENT_DEVICE_MESSAGE, 0, reinterpret_cast<const unsigned char*>(&rec),
                    payloadLength);
}

}  // namespace vovare
