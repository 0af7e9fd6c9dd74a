#include "remotecfg/remote_cfg_store_answers.h"

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/playback/global.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"

namespace {

AnswerSubscription& subscription() {
  AnswerRouter::instance();  // built first, so it outlives the subscription
  static AnswerSubscription s;
  return s;
}

// The dialog that holds the data store, and the key of its device.
struct Hold {
  const void* holder = nullptr;
  QString device;  // the router's key of the device
  QString record;  // the key of the record (a channel's with its "-CH-n")
};

Hold& theHold() {
  static Hold h;
  return h;
}

void onNetworkConfig(const DeviceAnswer& a) {
  // Another device's configuration would show on, and be saved to, the
  // device of the dialog open.
  const Hold& h = theHold();
  if (h.holder && (h.device.isEmpty() || a.device != h.device)) return;
  // A cloud answer names its channel: another channel's configuration is
  // not the channel's whose dialog is open.
  if (h.holder && a.cloud && h.record != h.device && AnswerRouter::deviceKey(a.cloudId) != a.cloudId &&
      a.cloudId != h.record)
    return;
  if (a.cloud) {
    // A cloud answer names its device; the configuration is its NetworkConfig element.
    const QByteArray config = answerFrom(a, "<NetworkConfig");
    if (a.cloudId.isEmpty() || config.isNull()) return;
    RemoteCfgData::getInstance()->parseResponse(config.constData(), 300);
  } else {
    RemoteCfgData::getInstance()->parseResponse(a.text.constData() ? a.text.constData() : "", 300);
  }
}

void onCapabilities(const DeviceAnswer& a) {
  DeviceRegistry* reg = DeviceHost::instance().registry();
  if (!reg || a.text.isEmpty() || answerOutcome(a) < 0) return;
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  if (!a.cloud) {
    // The channel records of a device reached by address share its login
    // handle, under which the cache files the list.
    if (DevInfoPtr dev = a.loginHandle > 0 ? reg->devInfoByHandle(a.loginHandle) : nullptr)
      cache->update(dev.get(), QString::fromUtf8(a.text));
    return;
  }
  const QByteArray list = answerFrom(a, "<RESPONSE_PARAM");
  if (a.cloudId.isEmpty() || list.isNull()) return;
  // As the device records, the cache takes a cloud device's list once the
  // playback module knows the device (a LAN camera of its ID is another).
  if (!Global::getInstance()->findDevice(a.cloudId.toUtf8().constData(), true)) return;
  DevInfoPtr dev = reg->devInfo(a.cloudId);
  if (!dev) return;
  const QString text = QString::fromUtf8(list);
  cache->update(dev.get(), text);
  if (!isMultiChannelDevice(dev.get()) || dev->channelNo != 0) return;
  const QString key = QString::fromUtf8(fieldBytes(dev->key));
  const int n = dev->channelCount < 0 ? 0 : dev->channelCount > 256 ? 256 : static_cast<int>(dev->channelCount);
  for (int c = 1; c <= n; ++c)
    if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(key, c))) cache->update(ch.get(), text);
}

}  // namespace

namespace RemoteCfgStoreAnswers {

void start() {
  if (subscription().active()) return;
  subscription() = AnswerRouter::instance().subscribe(
      QString(), {300, 1020},
      [](const DeviceAnswer& a) {
        if (DeviceHost::instance().exiting()) return;
        if (a.code == 300)
          onNetworkConfig(a);
        else
          onCapabilities(a);
      },
      AnswerStage::Records);
}

void stop() { subscription().reset(); }

bool started() { return subscription().active(); }

void hold(const void* holder, const ORV_DEV_INFO* device) {
  if (!holder) return;
  const QString record = device ? QString::fromUtf8(fieldBytes(device->key)).trimmed() : QString();
  theHold() = {holder, AnswerRouter::deviceKey(record), record};
}

void release(const void* holder) {
  if (holder && theHold().holder == holder) theHold() = Hold();
}

QString heldDevice() { return theHold().holder ? theHold().device : QString(); }

}  // namespace RemoteCfgStoreAnswers
