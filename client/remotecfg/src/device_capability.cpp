#include "remotecfg/device_capability.h"

#include <QDomDocument>
#include <QMutex>

#include "app/client_config.h"
#include "core/dev_info.h"
#include "device/remote_cfg_request.h"

namespace {

struct TokenFlag {
  bool DeviceCapability::*flag;
  const char* token;
};

const TokenFlag kTokens[] = {
#define KALMORA_CAP_ROW(member, token) {&DeviceCapability::member, token},
    KALMORA_CAPABILITY_TOKENS(KALMORA_CAP_ROW)
#undef KALMORA_CAP_ROW
};

const TokenFlag kClearedBy[] = {
    {&DeviceCapability::picture_capture, "no_picture_capture"},
#define KALMORA_CAP_ROW(member, token) {&DeviceCapability::member, token},
    KALMORA_CAPABILITY_DEFAULT_ON(KALMORA_CAP_ROW)
#undef KALMORA_CAP_ROW
};

// The children of the answer wrapped in one element, so that several top-level
// elements (or none) still load.
QDomElement wrappedRoot(const QString& text, QDomDocument* doc) {
  if (!doc->setContent(QStringLiteral("<MESSAGE_BODY>") + text + QStringLiteral("</MESSAGE_BODY>")))
    *doc = QDomDocument();  // a broken text gives no flags
  return doc->documentElement();
}

// The text of the last child element named name (empty when there is none).
QString lastChildText(const QDomElement& parent, const QString& name) {
  QString out;
  for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name)) out = e.text();
  return out;
}

template <size_t N>
void copyBounded(char (&field)[N], const char* text, size_t sourceSize) {
  // The source is a fixed field that may lack its NUL: read at most its size.
  fitText(field, QByteArray(text, static_cast<int>(strnlen(text, sourceSize))));
}

}  // namespace

int DeviceCapability::parseSystemConfigString(ORV_DEV_INFO* dev, const QString& text) {
  if (text.isEmpty()) return -1;
  device = dev;
  QDomDocument doc;
  const QDomElement root = wrappedRoot(text, &doc);
  bool askAlgorithms = false;
  for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    if (e.tagName() != QLatin1String("RESPONSE_PARAM")) continue;
    const QByteArray s = e.attribute(QStringLiteral("SystemConfigString")).toUtf8();
    for (const TokenFlag& t : kTokens)
      if (s.contains(t.token)) this->*(t.flag) = true;
    for (const TokenFlag& t : kClearedBy)
      if (s.contains(t.token)) this->*(t.flag) = false;
    if (s.contains("BASE_STARLIGHT_ADD")) starlightLevel = 1;
    if (s.contains("SUPER_STARLIGHT_ADD")) starlightLevel = 2;
    if (s.contains("SupportAlgorithmService")) askAlgorithms = true;
  }
  if (askAlgorithms) RemoteCfgRequest::getInstance()->getConfig(dev, 1428, nullptr, -1);
  return 0;
}

int DeviceCapability::parseAlgorithmList(ORV_DEV_INFO* dev, const QString& text) {
  if (text.isEmpty()) return -1;
  device = dev;
  QDomDocument doc;
  const QDomElement root = wrappedRoot(text, &doc);
  for (QDomElement a = root.firstChildElement(QStringLiteral("Algorithms")); !a.isNull();
       a = a.nextSiblingElement(QStringLiteral("Algorithms")))
    for (QDomElement ls = a.firstChildElement(QStringLiteral("ls")); !ls.isNull();
         ls = ls.nextSiblingElement(QStringLiteral("ls")))
      if (lastChildText(ls, QStringLiteral("algorithmId")) == QLatin1String("HA") &&
          lastChildText(ls, QStringLiteral("install")) == QLatin1String("1"))
        algorithmHA = true;
  return 0;
}

// ---------------------------------------------------------------------------

DeviceCapabilityCache* DeviceCapabilityCache::getInstance() {
  static QMutex m;
  static DeviceCapabilityCache* instance = nullptr;
  QMutexLocker lock(&m);
  if (!instance) instance = new DeviceCapabilityCache();
  return instance;
}

namespace {
QString cloudKey(const ORV_DEV_INFO* dev) { return QString::fromUtf8(fieldBytes(dev->devId)); }
// A device reached by address is known by its login handle; one that is not
// logged in (handle 0) has no entry, so it never reads another's record.
bool hasHandleKey(const ORV_DEV_INFO* dev) { return dev->loginHandle > 0; }
}  // namespace

DeviceCapability DeviceCapabilityCache::update(ORV_DEV_INFO* dev, const QString& answer) {
  DeviceCapability cap;
  if (!dev) return cap;
  cap.parseSystemConfigString(dev, answer);
  cap.deviceType = dev->type;
  copyBounded(cap.cloudId, dev->devId, sizeof dev->devId);
  copyBounded(cap.deviceId, dev->devId, sizeof dev->devId);
  copyBounded(cap.userName, dev->user, sizeof dev->user);
  copyBounded(cap.password, dev->password, sizeof dev->password);
  copyBounded(cap.groupName, dev->groupName, sizeof dev->groupName);
  copyBounded(cap.displayName, dev->devName, sizeof dev->devName);
  if (!cap.groupName[0]) fitText(cap.groupName, ClientConfig::getInstance()->getDefaultGroupName());
  if (!cap.displayName[0]) copyBounded(cap.displayName, cap.cloudId, sizeof cap.cloudId);
  cap.rtspPort = 554;
  cap.devicePort = isNVRDevice(dev) ? 555 : 8091;
  cap.channelCount = dev->channelCount;
  cap.channelNumber = dev->channelNo;
  cap.sleepTime = dev->lastHeartTime;
  cap.deviceFlags = dev->feature;
  if (isCloudDevice(dev))
    cloudMap.insert(cloudKey(dev), cap);
  else if (hasHandleKey(dev))
    handleMap.insert(dev->loginHandle, cap);
  return cap;
}

DeviceCapability* DeviceCapabilityCache::find(const ORV_DEV_INFO* dev) {
  if (!dev) return nullptr;
  if (isCloudDevice(dev)) {
    auto it = cloudMap.find(cloudKey(dev));
    return it == cloudMap.end() ? nullptr : &it.value();
  }
  if (!hasHandleKey(dev)) return nullptr;
  auto it = handleMap.find(dev->loginHandle);
  return it == handleMap.end() ? nullptr : &it.value();
}

DeviceCapability DeviceCapabilityCache::getCapability(const ORV_DEV_INFO* dev) const {
  const DeviceCapability* c = const_cast<DeviceCapabilityCache*>(this)->find(dev);
  return c ? *c : DeviceCapability();
}

bool DeviceCapabilityCache::contains(const ORV_DEV_INFO* dev) const {
  return const_cast<DeviceCapabilityCache*>(this)->find(dev) != nullptr;
}
