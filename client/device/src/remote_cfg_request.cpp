#include "device/remote_cfg_request.h"

#include <QMutex>

#include <cstring>

#include "core/dev_info.h"
#include "device/answer_router.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"

namespace {
int textLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// The identity the SDK gave the calling thread's last request sent through
// this class (0: none), with the device (its ID by cloud, its login handle
// by address) and code it was sent for.
struct CloudSent {
  quint32 id = 0;
  bool cloud = true;
  QByteArray devId;
  int handle = 0;
  int code = 0;
};
thread_local CloudSent t_cloudSent;

// The default by-ID calls note the identity of what they sent.
int noted(int rc) {
  t_cloudSent.id = rc >= 0 ? OL_LastControlId() : 0;
  return rc;
}

// The default calls by login handle: the request ID the device will echo.
int notedLocal(int rc) {
  t_cloudSent.id = rc >= 0 ? OL_Loc_LastControlId() : 0;
  return rc;
}

// What the cloud call about to be made is for (the last identity is
// forgotten already: every call of the class starts so).
void cloudCall(const QByteArray& devId, int code) {
  t_cloudSent.devId = devId;
  t_cloudSent.code = code;
}

void localCall(int handle, int code) {
  t_cloudSent.cloud = false;
  t_cloudSent.handle = handle;
  t_cloudSent.code = code;
}

RemoteCfgRequest::Sdk defaultSdk() {
  RemoteCfgRequest::Sdk s;
  s.localGet = [](int handle, int code, const char* text, int channel) {
    int answer = 0;  // not read: the answer comes as a device answer
    return notedLocal(OL_Loc_GetConfig(handle, code, 0, text, textLength(text), &answer, channel));
  };
  s.localSet = [](int handle, int code, const char* text, int channel) {
    return notedLocal(OL_Loc_SetConfig(handle, code, 0, text, textLength(text), channel));
  };
  s.cloudGet = [](const char* id, int code, const char* text, int channel) {
    return noted(OL_GetConfig(id, code, text, channel));
  };
  s.cloudSet = [](const char* id, int code, const char* text, int channel) {
    return noted(OL_SetConfig(id, code, text, channel));
  };
  s.localCommand = [](int handle, int code, int arg, const char* text, int channel) {
    return notedLocal(OL_Loc_SendCommand(handle, code, arg, text, channel));
  };
  s.localIot = [](int handle, int code, int arg, const char* data, int channel) {
    return notedLocal(OL_Loc_SendIotCommand(handle, code, arg, data, channel));
  };
  s.cloudCommand = [](const char* id, int code, const char* text) { return noted(OL_SendCommand(id, code, text)); };
  s.cloudIot = [](const char* id, int code, const char* data) { return noted(OL_SendIotCommand(id, code, data)); };
  s.localHardware = [](int handle, int code, int arg, const char* param) {
    return notedLocal(OL_Loc_SendHardwareCommand(handle, code, arg, param));
  };
  return s;
}

// The channel a cloud GET or SET carries: the caller's for a cloud NVR only.
int cloudChannel(const ORV_DEV_INFO* dev, int channel) { return isNVRDevice(dev) ? channel : -1; }
}  // namespace

RemoteCfgRequest::Sdk& RemoteCfgRequest::sdk() {
  static Sdk s = defaultSdk();
  return s;
}

void RemoteCfgRequest::resetSdk() { sdk() = defaultSdk(); }

RemoteCfgRequest* RemoteCfgRequest::getInstance() {
  static QMutex m;
  static RemoteCfgRequest* instance = nullptr;
  QMutexLocker lock(&m);
  if (!instance) instance = new RemoteCfgRequest();
  return instance;
}

int RemoteCfgRequest::getConfig(ORV_DEV_INFO* dev, int code, const char* requestText, int channel) {
  t_cloudSent = CloudSent();
  if (!dev) return -1;
  if (isCloudDevice(dev)) {
    cloudCall(fieldBytes(dev->devId), code);
    return sdk().cloudGet(dev->devId, code, requestText ? requestText : "", cloudChannel(dev, channel));
  }
  localCall(dev->loginHandle, code);
  return sdk().localGet(dev->loginHandle, code, requestText, channel);
}

int RemoteCfgRequest::setConfig(ORV_DEV_INFO* dev, int code, const char* xmlText, int channel) {
  t_cloudSent = CloudSent();
  if (!dev) return -1;
  if (isCloudDevice(dev)) {
    cloudCall(fieldBytes(dev->devId), code);
    return sdk().cloudSet(dev->devId, code, xmlText ? xmlText : "", cloudChannel(dev, channel));
  }
  localCall(dev->loginHandle, code);
  return sdk().localSet(dev->loginHandle, code, xmlText, channel);
}

int RemoteCfgRequest::sendCommand(ORV_DEV_INFO* dev, int code, int arg, const char* text, int channel) {
  t_cloudSent = CloudSent();
  if (!dev) return -1;
  if (isCloudDevice(dev)) {
    cloudCall(fieldBytes(dev->devId), code);
    return sdk().cloudCommand(dev->devId, code, text ? text : "");
  }
  localCall(dev->loginHandle, code);
  return sdk().localCommand(dev->loginHandle, code, arg, text ? text : "", channel);
}

int RemoteCfgRequest::sendIotCommand(ORV_DEV_INFO* dev, int code, int arg, const char* data, int channel) {
  t_cloudSent = CloudSent();
  if (!dev) return -1;
  if (isCloudDevice(dev)) {
    cloudCall(fieldBytes(dev->devId), code);
    return sdk().cloudIot(dev->devId, code, data);
  }
  localCall(dev->loginHandle, code);
  return sdk().localIot(dev->loginHandle, code, arg, data, channel);
}

int RemoteCfgRequest::sendHardwareCommand(ORV_DEV_INFO* dev, int code, int arg, const char* param) {
  t_cloudSent = CloudSent();
  if (!dev) return -1;
  // Hardware commands reach devices by address only: for a cloud device
  // nothing is sent, and the caller hears so.
  if (isCloudDevice(dev)) return -1;
  localCall(dev->loginHandle, code);
  return sdk().localHardware(dev->loginHandle, code, arg, param);
}

int RemoteCfgRequest::cloudGet(const char* key, int code, const char* requestText) {
  t_cloudSent = CloudSent();
  if (!key) return -1;
  cloudCall(key, code);
  return sdk().cloudGet(key, code, requestText ? requestText : "", -1);
}

int RemoteCfgRequest::cloudSet(const char* key, int code, const char* xmlText) {
  t_cloudSent = CloudSent();
  if (!key) return -1;
  cloudCall(key, code);
  return sdk().cloudSet(key, code, xmlText ? xmlText : "", -1);
}

quint32 RemoteCfgRequest::takeCloudRequestId(const ORV_DEV_INFO* dev, int code) {
  const CloudSent sent = t_cloudSent;
  t_cloudSent = CloudSent();
  if (!dev || !sent.id || sent.code != code || !sent.cloud || !isCloudDevice(dev) || sent.devId != fieldBytes(dev->devId))
    return 0;
  return sent.id;
}

quint32 RemoteCfgRequest::takeRequestId(const ORV_DEV_INFO* dev, int code) {
  if (dev && isCloudDevice(dev)) return takeCloudRequestId(dev, code);
  const CloudSent sent = t_cloudSent;
  t_cloudSent = CloudSent();
  if (!dev || !sent.id || sent.code != code || sent.cloud || dev->loginHandle <= 0 || sent.handle != dev->loginHandle)
    return 0;
  return sent.id;
}

void RemoteCfgRequest::noteCloudRequestId(quint32 id) { t_cloudSent.id = id; }

void RemoteCfgRequest::noteCloudSent(const char* devId, int code, quint32 id) {
  t_cloudSent = CloudSent();
  // A channel's key ("ID-CH-n", as a pane sends it) names its device's ID.
  t_cloudSent.devId = AnswerRouter::deviceKey(QString::fromUtf8(devId ? devId : "")).toUtf8();
  t_cloudSent.code = code;
  t_cloudSent.id = id;
}

void RemoteCfgRequest::noteLocalSent(int loginHandle, int code, quint32 id) {
  t_cloudSent = CloudSent();
  localCall(loginHandle, code);
  t_cloudSent.id = id;
}

int RemoteCfgRequest::localGetNoted(int loginHandle, int code, int arg, const char* request, int requestLength,
                                    int* answerInt, int channel) {
  const int rc = OL_Loc_GetConfig(loginHandle, code, arg, request, requestLength, answerInt, channel);
  noteLocalSent(loginHandle, code, rc >= 0 ? OL_Loc_LastControlId() : 0);
  return rc;
}

int RemoteCfgRequest::cloudGetNoted(const char* devId, int code, const char* request, int channel0) {
  const int rc = OL_GetConfig(devId, code, request, channel0);
  noteCloudSent(devId, code, rc >= 0 ? OL_LastControlId() : 0);
  return rc;
}
