#pragma once
// RemoteCfgRequest: parameter requests by command code, routed by the
// record's kind: cloud devices (kinds 2 and 3) by their cloud identity
// (OL_GetConfig / OL_SetConfig; a channel only for a cloud NVR), every other
// device by its SDK login handle (OL_Loc_GetConfig / OL_Loc_SetConfig). It
// keeps no state; 0 means the request went out, the answer comes later on
// ModuleSignalCtrl::signalDeviceAUXResponse.
//
// The SDK calls are replaceable (tests record the exact texts).
#include <functional>

struct ORV_DEV_INFO;

class RemoteCfgRequest {
 public:
  static RemoteCfgRequest* getInstance();

  int getConfig(ORV_DEV_INFO* dev, int code, const char* requestText, int channel);
  int setConfig(ORV_DEV_INFO* dev, int code, const char* xmlText, int channel);
  // A cloud device's parameter request by its key (the device ID, with
  // "-CH-n" for a channel): the by-ID calls without a channel argument.
  int cloudGet(const char* key, int code, const char* requestText);
  int cloudSet(const char* key, int code, const char* xmlText);

  struct Sdk {
    std::function<int(int handle, int code, const char* text, int channel)> localGet, localSet;
    std::function<int(const char* devId, int code, const char* text, int channel)> cloudGet, cloudSet;
  };
  static Sdk& sdk();
  static void resetSdk();

 private:
  RemoteCfgRequest() = default;
};
