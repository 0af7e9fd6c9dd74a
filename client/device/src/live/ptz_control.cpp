#include "device/live/ptz_control.h"

#include <cstdio>
#include <cstring>

#include "device/sdk/sdk_calls.h"

int PTZControl::route(ORV_DEV_INFO *dev, bool prefix, const char *xml) {
  char text[kMaxText + 1] = {};
  int used = 0;
  if (prefix) used = std::snprintf(text, sizeof text, "<channelid>%d</channelid>\n", dev->channelNo - 1);
  const size_t len = std::strlen(xml);
  if (used < 0 || static_cast<size_t>(used) + len > static_cast<size_t>(kMaxText)) return -1;
  std::memcpy(text + used, xml, len);
  if (!isCloudDevice(dev)) return ol().locSendPTZXml(dev->loginHandle, text);
  if (dev->type == DEV_KIND_CLOUD_NVR && (dev->capIotPtzControl || dev->capIotPtz232))
    return ol().sendPTZXmlByChannel(dev->key, text, dev->channelNo - 1);
  return ol().sendPTZXml(dev->key, text);
}

int PTZControl::sendCommand(ORV_DEV_INFO *dev, const char *xml) {
  if (!dev || !xml) return -1;
  return route(dev, dev->type != DEV_KIND_CLOUD, xml);
}

int PTZControl::sendActionCommand(ORV_DEV_INFO *dev, const char *xml) {
  if (!dev || !xml) return -1;
  if (isMultiChannelDevice(dev) && dev->channelNo != 2) return -2;
  return route(dev, dev->type == DEV_KIND_LOCAL_NVR || dev->type == DEV_KIND_CLOUD_NVR, xml);
}
