/*
 * Sends configuration reads and writes to the SDK, choosing the cloud or the local login by device
 * type. Calls go through the function table returned by sdk(), so replacing its entries redirects
 * the requests of every instance until resetSdk restores the defaults. The SDK's result is
 * returned unchanged.
 */
#include "devname/remote_cfg_request.h"

#include <QMutex>

#include <cstring>

#include "core/dev_info.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"

namespace {
RemoteCfgRequest::Sdk defaultSdk() {
  RemoteCfgRequest::Sdk s;
  s.localGet = [](int handle, int code, const char* text, int channel) {
    // The SDK call needs somewhere to put this value; it is dropped, and callers see only the
    // return code.
    int answer = 0;
    return OL_Loc_GetConfig(handle, code, 0, text, text ? static_cast<int>(std::strlen(text)) : 0, &answer, channel);
  };
  s.localSet = [](int handle, int code, const char* text, int channel) {
    return OL_Loc_SetConfig(handle, code, 0, text, text ? static_cast<int>(std::strlen(text)) : 0, channel);
  };
  s.cloudGet = [](const char* id, int code, const char* text, int channel) {
    return OL_GetConfig(id, code, text, channel);
  };
  s.cloudSet = [](const char* id, int code, const char* text, int channel) {
    return OL_SetConfig(id, code, text, channel);
  };
  return s;
}
}  // namespace

RemoteCfgRequest::Sdk& RemoteCfgRequest::sdk() {
  static Sdk s = defaultSdk();
  return s;
}

void RemoteCfgRequest::resetSdk() { sdk() = defaultSdk(); }

// The lock keeps two threads making their first call together from each creating an instance.
RemoteCfgRequest* RemoteCfgRequest::getInstance() {
  static QMutex m;
  static RemoteCfgRequest* instance = nullptr;
  QMutexLocker lock(&m);
  if (!instance) instance = new RemoteCfgRequest();
  return instance;
}

int RemoteCfgRequest::getConfig(ORV_DEV_INFO* dev, int code, const char* requestText, int channel) {
  if (!dev) return -1;
  // Types 2 and 3 are addressed by devId, the others by login handle. Only type 3 passes its
  // channel on; type 2 sends -1 whatever the caller gave.
  if (dev->type == 2 || dev->type == 3)
    return sdk().cloudGet(dev->devId, code, requestText ? requestText : "", dev->type == 3 ? channel : -1);
  // Null text stays null here and goes out with length 0, whereas the cloud path turns it into "".
  return sdk().localGet(dev->loginHandle, code, requestText, channel);
}

int RemoteCfgRequest::setConfig(ORV_DEV_INFO* dev, int code, const char* xmlText, int channel) {
  if (!dev) return -1;
  if (dev->type == 2 || dev->type == 3)
    return sdk().cloudSet(dev->devId, code, xmlText ? xmlText : "", dev->type == 3 ? channel : -1);
  return sdk().localSet(dev->loginHandle, code, xmlText, channel);
}

// Needs only the cloud ID, not a device record, and names no channel (-1).
int RemoteCfgRequest::cloudGet(const char* key, int code, const char* requestText) {
  if (!key) return -1;
  return sdk().cloudGet(key, code, requestText ? requestText : "", -1);
}

int RemoteCfgRequest::cloudSet(const char* key, int code, const char* xmlText) {
  if (!key) return -1;
  return sdk().cloudSet(key, code, xmlText ? xmlText : "", -1);
}
