// The exported VOVARE_ functions: thin forwarders to vovare::IotMain and
// vovare::Config.
#include "vovare.h"

#include "vovare_config.h"
#include "vovare_main.h"

using vovare::IotMain;

extern "C" {

ZELRTC_API void* VOVARE_Connect(int role, int protocol, int deviceType, IotEventCallback callback,
                                void* user) {
  return IotMain::Instance()->AsynConnectPlatform(role, protocol, deviceType, callback, user);
}

ZELRTC_API int VOVARE_Close(void* handle) {
  IotMain::Instance()->AsynClosePlatform(handle);
  return 0;
}

ZELRTC_API int VOVARE_RedirectAccess(void* handle, const char* address, const char* token,
                                     int keyIndex) {
  IotMain::Instance()->AsynRedirectAccess(handle, address, token, keyIndex);
  return 0;
}

ZELRTC_API void VOVARE_ReconnectImmediately(void* handle) {
  IotMain::Instance()->AsynReconnectImmediately(handle);
}

ZELRTC_API int VOVARE_AppSend(void* handle, int kind, const char* deviceSN,
                              const char* deviceGatewayId, const char* data, int size,
                              const char* messageId, int option, unsigned int feedback) {
  IotMain::Instance()->AsynSend(handle, kind, deviceSN, deviceGatewayId, data, size, messageId,
                                option, feedback);
  return 0;
}

ZELRTC_API int VOVARE_DeviceSend(void* handle, const char* userId, const char* appGatewayId,
                                 char gturn, const char* data, int size, const char* messageId) {
  IotMain::Instance()->AsynSend(handle, userId, appGatewayId, gturn, data, size, messageId);
  return 0;
}

ZELRTC_API int VOVARE_Report(void* handle, const char* data, int len, int flag) {
  return IotMain::Instance()->AsynSend(handle, data, len, flag);
}

ZELRTC_API int VOVARE_PeerSend(void* handle, const char* peerId, const char* gatewayId,
                               const char* data, int size, const char* messageId,
                               unsigned int feedback) {
  return IotMain::Instance()->AsynSend(handle, peerId, gatewayId, data, size, messageId, feedback);
}

ZELRTC_API int VOVARE_SetProperties(unsigned int id, const char* text) {
  return vovare::Config::Instance().SetProperty(id, text);
}

}  // extern "C"
