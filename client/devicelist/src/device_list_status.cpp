// The status display of the live tree: icon and colour of device and channel
// rows by online state, preview, recording, password and data plan.
#include <QMetaObject>
#include <QMutexLocker>
#include <QStandardItem>
#include <QThread>
#include <QTreeView>
#include <QCoreApplication>

#include "core/device_registry.h"
#include "device_list_icons.h"
#include "devicelist/mainview_device_list.h"

namespace {

// A low-power device also counts as online through its 4G status, even while devIsOnline says
// something else.
bool isOnline(const ORV_DEV_INFO* d) {
  return d->devIsOnline == 1 || (isLowPowerDevice(d) && d->onlineStatus4g == 1);
}

struct StreamState {
  bool shown = false;
  bool playing = false;
  bool recording = false;
};

// Merges all streams of a device into one state: a single previewing stream sets playing, and
// another that records sets recording. Each session's lock is held only for its own turn, so the
// result is no snapshot across streams.
StreamState streamState(ORV_DEV_INFO* d) {
  StreamState s;
  for (LiveStreamSession& st : d->stream) {
    QMutexLocker lock(&st.mtxStreamWnd);
    if (!st.lstStreamWnd.isEmpty()) s.shown = true;
    if (st.bPreviewing) s.playing = true;
    // The engine's hold on a stream that has gone silent records nothing:
    // only a writer that gets frames shows as recording.
    if (st.bManualRecord || st.bEngineWriting) s.recording = true;
  }
  return s;
}

// All conditions must hold: a cloud device, on network mode 2 or online by 4G, of subtype 3 or 6,
// whose plan state calls for a reminder. Callers then show the dormancy picture in place of the
// online ones.
bool dataPlanBlock(const ORV_DEV_INFO* d) {
  return isCloudDevice(d) && (d->NetWorkMode == 2 || d->onlineStatus4g == 1) &&
         (d->devSubType == 3 || d->devSubType == 6) && needDataPlanRemindByState(d->remind, d->comboType);
}

// The result is the family number deviceIconName expects. On a multi-channel device channel 1 is
// the gun and every other number the ball.
int familyOf(const ORV_DEV_INFO* d) {
  if (!isMultiChannelDevice(d)) return 0;
  return d->channelNo == 1 ? 1 : 2;
}

}  // namespace

// The name is stored beside the icon because a QIcon cannot be asked which picture it came from.
void MainviewDeviceList::setRowIcon(QStandardItem* item, const QString& iconName, bool red) {
  item->setIcon(deviceListIcon(iconName));
  item->setData(iconName, kIconNameRole);
  item->setForeground(red ? QColor(Qt::red) : QColor(Qt::black));
}

// Carries the row key instead of the device pointer, as the record may be freed before the event
// runs. The lambda then looks the device up afresh on the widget's thread, and the QPointer covers
// a list destroyed in between.
void MainviewDeviceList::queueStatusUpdate(const QString& key, bool cloud) {
  QPointer<MainviewDeviceList> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, key, cloud] {
        if (!self) return;
        DeviceRegistry* reg = self->registry();
        ORV_DEV_INFO* dev = nullptr;
        // The record may have gone meanwhile.
        if (reg && reg->findDevInfo(key, &dev, cloud) == 0 && dev) self->updateDeviceStatus(dev);
      },
      Qt::QueuedConnection);
}

// May be called from any thread; away from the widget's own it only queues the work, so 0 then
// means queued and not yet shown. On the widget's thread -1 stands for a null device and -2 for a
// kind or device without a row here.
int MainviewDeviceList::updateDeviceStatus(ORV_DEV_INFO* dev) {
  if (QThread::currentThread() != thread()) {
    if (!dev) return -1;
    queueStatusUpdate(rowKeyOf(dev), isCloudDevice(dev));
    return 0;
  }
  if (!dev) return -1;
  if (dev->type >= DEV_KIND_VIDEO_SERVER && dev->type <= DEV_KIND_MULTI_DECODER) return -2;
  QStandardItem* item = deviceItem(dev);
  if (!item) return -2;
  applyDeviceIcon(item, dev);
  return 0;
}

// Parent rows (channel 0 of an NVR or multi-channel device) show only the connection state and
// pass the update on to their channels. Other rows go on to the stream state. The tests run from
// strongest to weakest: password, offline, data plan, then streams.
void MainviewDeviceList::applyDeviceIcon(QStandardItem* item, ORV_DEV_INFO* dev) {
  const bool parent = dev->channelNo == 0 && (isNVRDevice(dev) || isMultiChannelDevice(dev));
  // Online, wrong password (2) and offline (0) are the states a row shows;
  // any other state leaves the row, and the channels, as they are.
  if (!isOnline(dev) && dev->devIsOnline != 0 && dev->devIsOnline != 2) return;
  if (parent) {
    const bool multi = isMultiChannelDevice(dev);
    if (isOnline(dev)) {
      if (dataPlanBlock(dev)) {
        item->setIcon(deviceListIcon(QStringLiteral("icn4GGunBallDormancy.png")));
        item->setData(QStringLiteral("icn4GGunBallDormancy.png"), kIconNameRole);
      } else {
        setRowIcon(item, multi ? QStringLiteral("icnGunBall.png") : QStringLiteral("icnNvrDev.png"), false);
      }
    } else if (dev->devIsOnline == 2) {
      setRowIcon(item, multi ? QStringLiteral("icnGunBallErrPw.png") : QStringLiteral("icnErrPwNvrDev.png"), false);
    } else {
      // Offline, also a device kept from its stored row that no list named:
      // the offline picture of its kind, and every channel goes offline with
      // it (through the registry's own records; their rows follow in
      // updateChannelStatus).
      setRowIcon(item, multi ? QStringLiteral("icnGunBallOffline.png") : QStringLiteral("icnNvrDevOffline.png"), false);
      // One '0' per channel, so a count of 4 gives four of them; max keeps a negative count from
      // becoming a huge size.
      dev->devChannelStates.assign(static_cast<size_t>(std::max(0, dev->channelCount)), '0');
      if (DeviceRegistry* reg = registry()) {
        for (int n = 1; n <= dev->channelCount && n <= 256; ++n) {
          if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(QString::fromUtf8(fieldBytes(dev->key)), n)))
            ch->devIsOnline = 0;
        }
      }
    }
    // Has to come last, because the channel rows are drawn from the devIsOnline values cleared
    // above.
    updateChannelStatus(dev);
    return;
  }
  const int family = familyOf(dev);
  if (!isOnline(dev) && dev->devIsOnline == 2) {
    setRowIcon(item, deviceIconName(family, DevIconState::ErrPw), false);
    return;
  }
  if (!isOnline(dev)) {
    setRowIcon(item, deviceIconName(family, DevIconState::Offline), false);
    return;
  }
  if (dataPlanBlock(dev)) {
    setRowIcon(item, deviceIconName(family, DevIconState::Dormancy), false);
    return;
  }
  const StreamState s = streamState(dev);
  // A stream without a window shows plain online even while it records. With a window, preview and
  // recording together give PlayRecord in red, recording alone Record in red, and preview alone
  // Play in black.
  if (!s.shown) {
    setRowIcon(item, deviceIconName(family, DevIconState::Online), false);
  } else if (s.playing && s.recording) {
    setRowIcon(item, deviceIconName(family, DevIconState::PlayRecord), true);
  } else if (s.playing) {
    setRowIcon(item, deviceIconName(family, DevIconState::Play), false);
  } else if (s.recording) {
    setRowIcon(item, deviceIconName(family, DevIconState::Record), true);
  } else {
    setRowIcon(item, deviceIconName(family, DevIconState::Online), false);
  }
}

// Draws the channel rows from the registry's records. -1 means the device has no channels to show,
// -2 that it is itself a channel or that a channel has no row, and 0 also covers an empty channel
// list or a missing registry.
int MainviewDeviceList::updateChannelStatus(ORV_DEV_INFO* parent) {
  if (!parent || !(isNVRDevice(parent) || isMultiChannelDevice(parent))) return -1;
  if (parent->channelNo != 0) return -2;
  if (parent->channelCount < 1) return 0;
  DeviceRegistry* reg = registry();
  if (!reg) return 0;
  // The plan belongs to the parent, so it is worked out once and applied to every online channel.
  const bool parentBlocked = dataPlanBlock(parent);
  const QString key = QString::fromUtf8(fieldBytes(parent->key));
  for (int n = 1; n <= parent->channelCount && n <= 256; ++n) {
    DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(key, n));
    if (!ch) continue;
    QStandardItem* item = deviceItem(ch.get());
    if (!item) return -2;
    const int family = isMultiChannelDevice(parent) ? (n == 1 ? 1 : 2) : 0;
    // The parent's wrong password outranks whatever the channel's own record says, since the
    // channels are reached through the parent's login.
    if (parent->devIsOnline == 2) {
      setRowIcon(item, deviceIconName(family, DevIconState::ErrPw), false);
    } else if (isOnline(ch.get())) {
      const StreamState s = streamState(ch.get());
      if (parentBlocked) setRowIcon(item, deviceIconName(family, DevIconState::Dormancy), false);
      else if (!s.shown) setRowIcon(item, deviceIconName(family, DevIconState::Online), false);
      else if (s.playing && s.recording) setRowIcon(item, deviceIconName(family, DevIconState::PlayRecord), true);
      else if (s.playing) setRowIcon(item, deviceIconName(family, DevIconState::Play), false);
      else if (s.recording) setRowIcon(item, deviceIconName(family, DevIconState::Record), true);
      else setRowIcon(item, deviceIconName(family, DevIconState::Online), false);
    } else {
      setRowIcon(item, deviceIconName(family, DevIconState::Offline), false);
    }
  }
  return 0;
}
