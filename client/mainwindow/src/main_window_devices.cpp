// The main window's device handlers: devices added, removed and changed; the
// device login pass and the channel records; the SDK device events; the cloud
// online status, group list and decoder failures; the online state of devices
// and channels; the data-plan refresh.
#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QSet>
#include <QtConcurrent/QtConcurrent>

#include <cstring>
#include <set>

#include "core/globals.h"
#include "core/json_number.h"
#include "core/log_writer.h"
#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "device/device_event_gate.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "hub_util.h"
#include "liveview/drive_away_manager.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "os/time_text.h"
#include "recording/record_engine.h"
#include "core/log_categories.h"

using hub::keyOf;
using hub::registry;
using hub::videoManagement;

namespace {

TimeSyncConfig readTimeSync() {
  TimeSyncConfig t{};
  getConfigItem(CFG_ITEM_TIME_SYNC, &t);
  return t;
}

void loginAndRegister(ORV_DEV_INFO* dev, const TimeSyncConfig& t) {
  if (VideoManagement* vm = videoManagement()) {
    vm->login(dev);
    vm->setTimeSync(dev, t.enable, t.maxTimeError, t.syncInterval);
  }
  Global::getInstance()->addDevice(dev);
}

bool sameText(const char* a, const char* b, size_t n) { return strncmp(a, b, n) == 0; }

// The channel number after the first "-CH-" of a key, or 0.
int channelOfKey(const QString& key) {
  const int at = key.indexOf(QLatin1String("-CH-"));
  if (at < 0) return 0;
  bool ok = false;
  const int n = key.mid(at + 4).toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Added, removed, changed (1007, 1008, 1009)

int MainWindow::onDevicesAdded(ORV_DEV_INFO* records, int count) {
  if (!records || count < 1) return -1;
  DeviceRegistry* reg = registry();
  if (!reg) return -1;
  const TimeSyncConfig t = readTimeSync();
  LiveViewPageIf* lv = liveView();
  for (int i = 0; i < count; ++i) {
    ORV_DEV_INFO* rec = &records[i];
    if (!isCloudDevice(rec) && rec->dbState < 0) continue;
    rec->channelCount = hub::boundedChannelCount(rec->channelCount, kMaxChannels);
    ORV_DEV_INFO* dev = nullptr;
    if (reg->addDevInfoCopy(rec, &dev) != 0 || !dev) continue;
    // The copy keeps the row id it carried: the database's own id of the row.
    dev->dbId = rec->dbId;
    dev->channelNo = rec->channelNo;
    dev->feature = rec->feature;
    dev->lastHeartTime = rec->lastHeartTime;
    dev->devSubType = rec->devSubType;
    dev->NetWorkMode = rec->NetWorkMode;
    dev->seq = rec->seq;
    dev->isTop = rec->isTop;
    dev->groupId = rec->groupId;
    fitText(dev->sharePermission, fieldBytes(rec->sharePermission));
    dev->devChannelStates = rec->devChannelStates;
    deviceRegistered(dev, t, lv);
  }
  return 0;
}

int MainWindow::registerOwnDevice(const DevInfoPtr& record) {
  DeviceRegistry* reg = registry();
  if (!reg || !record) return -1;
  record->channelCount = hub::boundedChannelCount(record->channelCount, kMaxChannels);
  const int rc = reg->addOwnDevInfo(record);
  if (rc != 0) return rc;
  deviceRegistered(record.get(), readTimeSync(), liveView());
  return 0;
}

void MainWindow::deviceRegistered(ORV_DEV_INFO* dev, const TimeSyncConfig& t, LiveViewPageIf* lv) {
  if (lv) {
    lv->addGroupItem(QString::fromUtf8(fieldBytes(dev->groupName)), 65535, isCloudDevice(dev));
    lv->addDeviceItem(dev);
  }
  loginAndRegister(dev, t);
  if (isMultiChannelDevice(dev) && dev->channelNo == 0) {
    addChannelRecords(dev);
    Global::getInstance()->postDeviceEvent(dev->loginHandle, 50, "2");
    if (lv) lv->updateDeviceStatus(dev);
  }
}

// Removes one device and its channel records, by key. The payload's records
// are never freed or kept here: only their keys are read, before anything is
// removed, so a record that is the registry's own stays valid for its sender.
void MainWindow::removeDeviceByKey(const QString& key, bool cloud) {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  ORV_DEV_INFO* raw = nullptr;
  if (reg->findDevInfo(key, &raw, cloud) != 0 || !raw) return;
  DevInfoPtr dev = reg->acquireDevInfo(raw);  // alive until this function returns
  if (!dev) return;
  LiveViewPageIf* lv = liveView();
  RecordSchedulePageIf* rs = recordSchedule();
  VideoManagement* vm = videoManagement();
  if (hub::isParent(dev.get())) {
    const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
    for (int c = 1; c <= n; ++c) {
      const QString chKey = DeviceRegistry::channelMapKey(key, c);
      DevInfoPtr ch = reg->devInfo(chKey);
      if (!ch) continue;
      if (rs) rs->deviceRemoved(ch.get());
      if (lv) lv->stopDevicePreview(ch.get());
      if (vm) vm->logout(ch.get());
      // The drive-away manager of the channel lets go of the record too.
      DriveAwayManagement::getInstance()->removeDevice(ch.get());
      reg->delDevInfo(chKey);
    }
  }
  if (rs) rs->deviceRemoved(dev.get());
  Global::getInstance()->delDevice(dev.get());
  // The playback pages end what they still run for it (a download, record
  // searches, the selected device's calendar), once the registry let go of
  // its entries.
  for (const MainWindowPage id : {PAGE_DEVICE_PLAYBACK, PAGE_LOCAL_PLAYBACK})
    if (auto* pb = builtPage<PlaybackPageIf>(id)) pb->deviceRemoved(dev.get());
  if (lv) {
    lv->stopDevicePreview(dev.get());
    lv->removeDeviceItem(dev.get());
  }
  if (vm) vm->logout(dev.get());
  if (mw::factories().nameSync.deviceRemoved) {
    const int n = hub::isParent(dev.get()) ? hub::boundedChannelCount(dev->channelCount, kMaxChannels) : 0;
    for (int c = 1; c <= n; ++c)
      if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(key, c))) mw::factories().nameSync.deviceRemoved(ch.get());
    mw::factories().nameSync.deviceRemoved(dev.get());
  }
  DriveAwayManagement::getInstance()->removeDevice(dev.get());
  hubSdk().delDevice(key.toUtf8().constData());
  reg->delDevInfo(key);
}

// The local recording engine lets go of a record (its stream and its record
// file) before the record's connection changes or the record goes.
static void stopScheduledRecording(ORV_DEV_INFO* dev) {
  KalmoraClientFunction* core = g_clientFunction;
  if (dev && core && core->m_pRecordEngine) core->m_pRecordEngine->stopDeviceRecord(dev);
}

int MainWindow::onDevicesRemoved(ORV_DEV_INFO* records, int count) {
  if (!records || count < 1) return -1;
  QVector<QPair<QString, bool>> keys;
  QStringList names;
  for (int i = 0; i < count; ++i) {
    keys.append({keyOf(&records[i]), isCloudDevice(&records[i])});
    names.append(keys.last().first);
  }
  if (LiveViewPageIf* lv = liveView()) lv->onDevicesRemoved(names);
  for (const auto& k : keys) removeDeviceByKey(k.first, k.second);
  if (auto* dm = builtPage<DeviceManagePageIf>(PAGE_DEVICE_MANAGE)) dm->devicesRemoved(names);
  return 0;
}

int MainWindow::onDevicesChanged(ORV_DEV_INFO* records, int count) {
  if (!records || count < 1) return -1;
  DeviceRegistry* reg = registry();
  if (!reg) return -1;
  const TimeSyncConfig t = readTimeSync();
  LiveViewPageIf* lv = liveView();
  auto* dm = builtPage<DeviceManagePageIf>(PAGE_DEVICE_MANAGE);
  VideoManagement* vm = videoManagement();
  auto global = Global::getInstance();
  for (int i = 0; i < count; ++i) {
    ORV_DEV_INFO* rec = &records[i];
    const QString recKey = keyOf(rec);
    QString key = recKey;
    if (!isCloudDevice(rec) && rec->channelNo > 0) key = DeviceRegistry::channelMapKey(recKey, rec->channelNo);
    ORV_DEV_INFO* raw = nullptr;
    if (reg->findDevInfo(key, &raw, isCloudDevice(rec)) != 0 || !raw) continue;
    DevInfoPtr dev = reg->acquireDevInfo(raw);
    if (!dev) continue;

    if (!sameText(rec->devName, dev->devName, sizeof dev->devName)) {
      fitText(dev->devName, fieldBytes(rec->devName));
      if (lv) lv->updateDeviceName(dev.get());
      if (dm) dm->updateDeviceName(dev.get());
      global->updateDeviceInfo(dev.get());
    }
    if (!sameText(rec->groupName, dev->groupName, sizeof dev->groupName)) {
      if (lv) lv->removeDeviceItem(dev.get());
      fitText(dev->groupName, fieldBytes(rec->groupName));
      if (lv) {
        lv->addGroupItem(QString::fromUtf8(fieldBytes(dev->groupName)), 65535, false);
        lv->addDeviceItem(dev.get());
        lv->updateDeviceStatus(dev.get());
      }
      global->updateDeviceGroup(dev.get());
      if (hub::isParent(dev.get())) {
        const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
        for (int c = 1; c <= n; ++c)
          if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(keyOf(dev.get()), c)))
            fitText(ch->groupName, fieldBytes(dev->groupName));
        if (lv) lv->addChannelItems(dev.get());
        refreshChannelStates(dev.get());
      }
    }
    const bool sameConnection = sameText(rec->user, dev->user, sizeof dev->user) &&
                                sameText(rec->password, dev->password, sizeof dev->password) &&
                                rec->rtspPort == dev->rtspPort && rec->devPort == dev->devPort &&
                                rec->type == dev->type && !rec->addressChanged;
    if (sameConnection) continue;

    // The connection changed: every pane on the device lets go of it first
    // (whatever the shared play-requested flags say).
    if (lv) lv->stopDevicePreview(dev.get());
    const bool parent = hub::isParent(dev.get());
    const QString oldKey = keyOf(dev.get());
    if (parent) {
      const int n = hub::boundedChannelCount(std::max(rec->channelCount, dev->channelCount), kMaxChannels);
      for (int c = 1; c <= n; ++c) {
        const QString chKey = DeviceRegistry::channelMapKey(oldKey, c);
        DevInfoPtr ch = reg->devInfo(chKey);
        if (!ch) continue;
        if (lv) lv->stopDevicePreview(ch.get());
        stopScheduledRecording(ch.get());
        if (vm) vm->logout(ch.get());
        reg->delDevInfo(chKey);
      }
      if (lv) lv->removeDeviceItem(dev.get());
      global->delDevice(dev.get());
      dev->channelCount = hub::boundedChannelCount(rec->channelCount, kMaxChannels);
      dev->devChannelStates.assign(static_cast<size_t>(dev->channelCount), '0');
      stopScheduledRecording(dev.get());
      if (vm) vm->logout(dev.get());
      dev->feature = rec->feature;
      dev->lastHeartTime = rec->lastHeartTime;
    } else {
      global->delDevice(dev.get());
      stopScheduledRecording(dev.get());
      if (vm) vm->logout(dev.get());
    }
    fitText(dev->user, fieldBytes(rec->user));
    fitText(dev->password, fieldBytes(rec->password));
    dev->rtspPort = rec->rtspPort;
    dev->devPort = rec->devPort;
    dev->type = rec->type;

    if (rec->addressChanged && rec->newAddress[0]) {
      dev->devIsOnline = 0;
      if (dm) dm->updateDevConnectState(dev.get());
      if (!parent && lv) lv->removeDeviceItem(dev.get());
      DevInfoPtr fresh = makeDevInfo();
      DeviceRegistry::initDevInfo(fresh.get());
      fresh->type = dev->type;
      fresh->devType = dev->devType;
      fitText(fresh->devId, fieldBytes(dev->devId));
      fitText(fresh->devSn, fieldBytes(dev->devSn));
      fitText(fresh->devName, fieldBytes(dev->devName));
      fitText(fresh->groupName, fieldBytes(dev->groupName));
      fitText(fresh->user, fieldBytes(dev->user));
      fitText(fresh->password, fieldBytes(dev->password));
      fresh->channelNo = dev->channelNo;
      fresh->channelCount = dev->channelCount;
      fresh->loginHandle = dev->loginHandle;
      fresh->rtspPort = dev->rtspPort;
      fresh->devPort = dev->devPort;
      fresh->dbId = dev->dbId;
      if (parent) {
        fresh->feature = dev->feature;
        fresh->lastHeartTime = dev->lastHeartTime;
        fresh->devChannelStates = dev->devChannelStates;
      }
      fresh->devSubType = dev->devSubType;
      fresh->remind = dev->remind;
      fresh->comboType = dev->comboType;
      fresh->isLifeFree = dev->isLifeFree;
      fresh->purchaseTime = dev->purchaseTime;
      reg->delDevInfo(oldKey);
      const QString newKey = QString::fromUtf8(fieldBytes(rec->newAddress));
      fitText(fresh->key, newKey.toUtf8());
      fresh->devIsOnline = 0;
      fresh->onlineByPush = false;
      if (reg->addDevInfo(newKey, fresh) != 0) {
        qCWarning(lcMainWindow, "MainWindow: the new address %s is taken; the device keeps no record", qPrintable(newKey));
        continue;
      }
      dev = fresh;
      if (!parent && lv) lv->addDeviceItem(dev.get());
    }
    if (vm) {
      vm->login(dev.get());
      vm->setTimeSync(dev.get(), t.enable, t.maxTimeError, t.syncInterval);
    }
    if (parent && lv) lv->addDeviceItem(dev.get());
    global->addDevice(dev.get());
    if (isMultiChannelDevice(dev.get()) && dev->channelNo == 0) {
      addChannelRecords(dev.get());
      global->postDeviceEvent(dev->loginHandle, 50, "2");
    }
    if (lv) lv->updateDeviceStatus(dev.get());
  }
  return 0;
}

int MainWindow::onClearFuncCodeResult(int loginHandle, int result) {
  DeviceRegistry* reg = registry();
  ORV_DEV_INFO* dev = nullptr;
  if (!reg || reg->getDevInfoByHandle(loginHandle, &dev) != 0 || !dev) return -1;
  const QString text = result == 0    ? tr("Clear function code succeed")
                       : result == -1 ? tr("Clear function code failed")
                                      : tr("The clear function is not supported");
  infoBox(tr("Hint"), text);
  return result;
}

// ---------------------------------------------------------------------------
// Channel records

int MainWindow::addChannelRecords(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  if (!isNVRDevice(dev) && !(dev->feature & DEV_FEATURE_MULTI_CHANNEL)) return -1;
  DeviceRegistry* reg = registry();
  if (!reg) return -1;
  dev->channelCount = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
  reg->createChannelDevInfos(dev);
  if (LiveViewPageIf* lv = liveView()) lv->addChannelItems(dev);
  return 0;
}

int MainWindow::refreshChannelStates(ORV_DEV_INFO* dev) {
  if (!dev || !(isNVRDevice(dev) || isMultiChannelDevice(dev))) return -1;
  DeviceRegistry* reg = registry();
  if (!reg) return -1;
  const QString key = keyOf(dev);
  const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
  for (int i = 0; i < n; ++i) {
    DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(key, i + 1));
    if (!ch) continue;
    ch->devIsOnline = 0;
    if (static_cast<size_t>(i) < dev->devChannelStates.size()) ch->devIsOnline = dev->devChannelStates[i] - '0';
    ch->onlineStatus4g = dev->onlineStatus4g;
    ch->isBindVersion = dev->isBindVersion;
  }
  if (LiveViewPageIf* lv = liveView()) lv->refreshChannelItems(dev);
  return 0;
}

// ---------------------------------------------------------------------------
// The device login pass

void MainWindow::onLoginTimer() { onLoginTimer(true); }

void MainWindow::onLoginTimer(bool autoPlay) {
  killTimerId(&m_loginTimerId);
  DeviceRegistry* reg = registry();
  if (!reg) return;
  DeviceRegistry::DevInfoPtrMap map;
  reg->getDevInfoPtrMap(&map, false);
  if (map.isEmpty()) {
    // A start signed in to the cloud alone has no local login to wait for:
    // the cloud's panes come back once its share permissions are in, or at
    // the end of their wait (restoreLiveView); the grid's saves wait too.
    if (autoPlay && g_isCloudLogin && !m_liveViewRestored && m_restoreTimerId == 0) {
      m_restoreWait.clear();
      m_restoreTimerId = startTimer(0, Qt::CoarseTimer);
    }
    // No device because the stored ones could not be read is no first start:
    // the user is told, and no search adds devices in their place.
    if (reg->deviceRowsUnread(false)) {
      qCWarning(lcMainWindow, "MainWindow: the stored device list could not be read; no LAN search");
      infoBox(tr("Hint"), tr("The stored device list could not be read, so no devices are shown. The stored devices "
                             "are kept as they are."));
      return;
    }
    if (g_isLocalLogin && !g_isCloudLogin) {
      int added = 0;
      autoAddLanDevices(&added);
    }
    return;
  }
  const TimeSyncConfig t = readTimeSync();
  LiveViewPageIf* lv = liveView();
  QHash<int, int> waitFor;
  for (const DevInfoPtr& d : map) {
    ORV_DEV_INFO* dev = d.get();
    if (isNVRDevice(dev) && dev->channelNo != 0) continue;
    if (isMultiChannelDevice(dev) && dev->channelNo != 0) continue;
    loginAndRegister(dev, t);
    if (!isCloudDevice(dev) && dev->loginHandle > 0) waitFor.insert(dev->loginHandle, 0);
    if (isMultiChannelDevice(dev) && dev->channelNo == 0) {
      addChannelRecords(dev);
      Global::getInstance()->postDeviceEvent(dev->loginHandle, 50, "2");
      if (lv) lv->updateDeviceStatus(dev);
    }
  }
  if (autoPlay) {
    // The last session's panes come back once every device logged in here
    // has answered its login (or at the deadline, for one that never does):
    // a pane started before its device is logged in stays black.
    if (lv) lv->setTreeEnabled(false);
    killTimerId(&m_restoreTimerId);
    m_restoreWait = waitFor;
    m_restoreTimerId = startTimer(m_restoreWait.isEmpty() ? 0 : m_restoreDeadlineMs, Qt::CoarseTimer);
  } else if (m_liveViewRestored) {
    // A local account signed in after the live view came back (from the
    // tree's login row or the menu): each device's stored panes play again
    // once it has logged in, as for a device late at the start.
    for (auto it = waitFor.cbegin(); it != waitFor.cend(); ++it) m_lateRestore.insert(it.key());
  }
}

// A device event for a login the restore waits for: logged in (4), refused
// (31), logged out (5), disconnected (3) or offline (2) answer the login.
// The device layer posts one offline report of its own as it starts a login,
// before the device was asked; the device's own offline report (it could not
// be reached) is the second.
void MainWindow::noteLoginAnswer(int loginHandle, int code) {
  auto it = m_restoreWait.find(loginHandle);
  if (it == m_restoreWait.end()) return;
  if (code == 2) {
    if (++it.value() < 2) return;
  } else if (code != 4 && code != 31 && code != 5 && code != 3) {
    return;
  }
  m_restoreWait.erase(it);
  if (!m_restoreWait.isEmpty() || m_liveViewRestored || m_restoreTimerId == 0) return;
  // The restore runs once this event is handled (runDueRestore), ahead of
  // the repaint the answers asked for; the zero timer runs it where the
  // answer did not come as an event.
  killTimerId(&m_restoreTimerId);
  m_restoreTimerId = startTimer(0, Qt::CoarseTimer);
  m_restoreDue = true;
}

bool MainWindow::channelsUnknown(ORV_DEV_INFO* dev) {
  DeviceRegistry* reg = registry();
  if (!reg || !dev || !isNVRDevice(dev) || dev->channelNo != 0 || isCloudDevice(dev)) return false;
  return !reg->devInfo(DeviceRegistry::channelMapKey(keyOf(dev), 1));
}

void MainWindow::runDueRestore() {
  if (!m_restoreDue) return;
  m_restoreDue = false;
  if (m_restoreTimerId != 0 && !m_liveViewRestored) restoreLiveView();
}

// ---------------------------------------------------------------------------
// SDK device events (1006)

int MainWindow::onNvrChannelsEvent(TDevEventInfo* event) {
  if (m_closing) return 0;
  std::unique_ptr<TDevEventInfo, void (*)(TDevEventInfo*)> owned(event, freeDevEventInfo);
  DeviceRegistry* reg = registry();
  if (!event || !reg) return -1;
  const int code = event->eventCode;
  // Noted first; the restore it may start runs after this event was handled.
  noteLoginAnswer(event->loginHandle, code);
  // A login's start that the device layer's answer overtook: the device is
  // not shown off line after its login was answered.
  if (code == 2 && event->value == kLoginStartedValue &&
      DeviceEventGate::instance().connectionStateSeen(event->loginHandle))
    return 0;
  ORV_DEV_INFO* raw = nullptr;
  if (code == 24 || code == 76)
    reg->getAnyDevInfoByHandle(event->loginHandle, &raw);
  else
    reg->getDevInfoByHandle(event->loginHandle, &raw);
  if (!raw) return -2;
  if (isCloudDevice(raw)) return -3;
  DevInfoPtr dev = reg->acquireDevInfo(raw);
  if (!dev) return -2;
  LiveViewPageIf* lv = liveView();
  auto* dm = builtPage<DeviceManagePageIf>(PAGE_DEVICE_MANAGE);
  const bool multi = isMultiChannelDevice(dev.get()) && dev->channelNo == 0;
  const char* text = (code == 23 || code == 79) ? nullptr : static_cast<const char*>(event->data);

  // The connection state, the channels' states of a multi-channel device, and
  // the pages that show them.
  const auto showState = [&](int online, const char* channelStates) {
    dev->devIsOnline = online;
    if (multi) {
      dev->devChannelStates = channelStates;
      refreshChannelStates(dev.get());
    }
    if (lv) lv->updateDeviceStatus(dev.get());
    if (dm) dm->updateDevConnectState(dev.get());
  };
  switch (code) {
    case 4: {
      dev->devIsOnline = 1;
      dev->feature &= ~static_cast<uint64_t>(DEV_FEATURE_SUPER_LOW_POWER);  // awake: it logged in
      if (multi) {
        dev->devChannelStates = "11";
        refreshChannelStates(dev.get());
      }
      // Each login, also one that follows a lost connection: the titles may
      // have changed while the device was away.
      nameSyncOnOnline(dev.get(), keyOf(dev.get()), 0);
      if (lv) lv->updateDeviceStatus(dev.get());
      // Logged in after the panes came back without it: its panes start now
      // (an NVR's once it reported its channels, below).
      if (m_liveViewRestored && !channelsUnknown(dev.get()) && m_lateRestore.remove(event->loginHandle) && lv &&
          g_isLocalLogin)
        lv->restoreDevicePlayStatus(dev.get());
      if (dm) dm->updateDevConnectState(dev.get());
      HubSdk& sdk = hubSdk();
      const int h = event->loginHandle;
      const bool single = isSingleDevice(dev.get());
      const bool localNvr = dev->type == DEV_KIND_LOCAL_NVR && dev->channelNo == 0;
      if (single)
        sdk.localCommand(h, 1030, nullptr);
      else if (localNvr)
        sdk.localConfig(h, 3803);
      if (single)
        sdk.localCommand(h, 1019, "");
      else if (localNvr)
        sdk.localCommand(h, 3000, "");
      if (dev->versionText[0] == '\0') sdk.localCommand(h, 1012, "");
      if (g_runMode == 2 && dev->funcCodes.isEmpty()) sdk.localCommand(h, 1700, "");
      break;
    }
    case 31:
      // A battery camera asleep refuses the login with "-304": it is off
      // line until it wakes, not a wrong password.
      if (!text || std::strcmp(text, "-304") != 0) {
        showState(2, "22");
        break;
      }
      dev->devIsOnline = 0;  // a wrong password seen before is not one now
      // The battery camera sleeps (the local road cannot wake it): the
      // pages tell it in the low-power text, from the time the program
      // first found it asleep (kept by the device layer's entries, which may
      // have found it so already on another road), until its next login.
      dev->feature |= DEV_FEATURE_SUPER_LOW_POWER;
      Global::getInstance()->noteAsleep(dev.get());
      [[fallthrough]];
    case 2:
    case 3:
    case 5:
      // A talk under way went with the connection: the grid ends it.
      if (code == 2 && lv) lv->onDeviceTalkEvent(dev.get(), code, nullptr);
      dev->versionText[0] = '\0';
      dev->fileSystemId[0] = '\0';
      dev->deviceIdentify[0] = '\0';
      if (dev->devIsOnline == 2) break;
      showState(0, "00");
      break;
    case 50: {
      const int previous = dev->devIsOnline;
      dev->devIsOnline = 1;
      // A missing text changes no channel; a count is bounded.
      if (text && (dev->channelCount <= 0 || (lv && lv->channelItemCount(dev.get()) == 0))) {
        bool ok = false;
        const qint64 n = QByteArray(text).trimmed().toLongLong(&ok);
        if (ok) {
          dev->channelCount = hub::boundedChannelCount(n, kMaxChannels);
          addChannelRecords(dev.get());
        }
      }
      nameSyncOnOnline(dev.get(), keyOf(dev.get()), previous);
      if (lv) lv->updateDeviceStatus(dev.get());
      break;
    }
    case 51: {
      if (!text) break;
      std::string states(text, strnlen(text, kMaxChannels));
      if (states == dev->devChannelStates) {
        writeLog(3, "channel %d states unchanged: %s", dev->channelNo, states.c_str());
      } else {
        dev->devChannelStates = states;
        writeLog(3, "channel states: %s", states.c_str());
        refreshChannelStates(dev.get());
      }
      break;
    }
    case 23:
    case 79: {
      const auto* block = static_cast<const unsigned char*>(event->data);
      if (block) {
        int32_t v = 0;
        std::memcpy(&v, block + 28, sizeof v);
        if (v == 48 || v == 50) {
          hubSdk().localCommand(event->loginHandle, 1020, nullptr);
          hubSdk().localCommand(event->loginHandle, 1800, nullptr);
        }
      }
      break;
    }
    case 6:
    case 7:
    case 8:
    case 9:
    case 24:
    case 76:
      if (lv) lv->onDeviceTalkEvent(dev.get(), code, text);
      break;
    // 21 (a PTZ result): the live view's PTZ panel hears it from the answer router.
    default: break;
  }
  // A LAN NVR whose stored panes wait for its channels: they start once its
  // channel records are made, and meanwhile say why they do not play (its
  // login state and channels as they are now).
  const bool loginState = code == 2 || code == 3 || code == 4 || code == 5 || code == 31 || code == 50;
  if (loginState && m_liveViewRestored && lv && g_isLocalLogin && isNVRDevice(dev.get()) && dev->channelNo == 0 &&
      m_lateRestore.contains(event->loginHandle)) {
    if (!channelsUnknown(dev.get())) m_lateRestore.remove(event->loginHandle);
    lv->restoreDevicePlayStatus(dev.get());
  }
  if (dm) dm->onDeviceEvent(event);
  return 0;
}

// ---------------------------------------------------------------------------
// Cloud online status (1025), groups (1026), decoder failure (1023)

int MainWindow::onCloudOnlineStatus(QJsonArray* list) {
  std::unique_ptr<QJsonArray> owned(list);
  DeviceRegistry* reg = registry();
  if (!list || !reg) return 0;
  LiveViewPageIf* lv = liveView();
  // A device the answer names again is taken once (its first entry): each
  // entry may send the device a wake-up.
  QSet<const ORV_DEV_INFO*> seen;
  for (const QJsonValue& v : *list) {
    const QJsonObject o = v.toObject();
    const QByteArray sn = o.value(QStringLiteral("devSn")).toString().toUtf8();
    if (sn.isEmpty()) continue;
    // The account's device of the entry's ID and serial (the core passes on
    // only the IDs it asked about): never a device on the local network
    // with that serial, nor another cloud device.
    const QJsonValue idValue = o.value(QStringLiteral("devId"));
    qint64 number = 0;
    const QString id = json::readInteger(idValue, &number) ? (number > 0 ? QString::number(number) : QString())
                                                           : idValue.toString();
    DevInfoPtr dev = id.isEmpty() ? nullptr : hub::cloudRecord(reg, id);
    if (!dev || dev->channelNo != 0 || fieldBytes(dev->devSn) != sn) continue;
    if (seen.contains(dev.get())) continue;
    seen.insert(dev.get());
    dev->onlineStatus4g = o.value(QStringLiteral("onlineStatus4g")).toInt();
    refreshDeviceStatusViews(dev.get());
    if (isMultiChannelDevice(dev.get())) {
      const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
      for (int c = 1; c <= n; ++c)
        if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(keyOf(dev.get()), c))) {
          ch->onlineStatus4g = dev->onlineStatus4g;
          refreshDeviceStatusViews(ch.get());
        }
    }
    if (dev->onlineStatus4g == 0 && dev->devIsOnline == 0) {
      // The wake request may wait for the cloud; it never blocks the GUI thread.
      const QByteArray id = fieldBytes(dev->devId);
      auto wake = hubSdk().wakeLowPower;
      QtConcurrent::run([wake, id]() { wake(id.constData()); });
    }
  }
  (void)lv;
  return 0;
}

int MainWindow::onCloudGroupList(QJsonArray groups) {
  if (groups.isEmpty()) groups = m_cloudGroups;
  LiveViewPageIf* lv = liveView();
  if (!lv) return 0;
  const QString defaultGroup = ClientConfig::getInstance()->getDefaultGroupName();
  m_staleCloudGroups = lv->groupNames(true);
  m_staleCloudGroups.removeAll(defaultGroup);
  for (const QJsonValue& v : groups) {
    const QJsonObject o = v.toObject();
    const QString name = o.value(QStringLiteral("groupName")).toString();
    if (!name.isEmpty()) lv->addGroupItem(name, o.value(QStringLiteral("seq")).toInt(), true);
    m_staleCloudGroups.removeAll(name);
  }
  // The groups take the account's order in both trees (the playback page
  // sorts its groups and their devices in one call).
  lv->sortGroupRows(true);
  lv->sortGroupItems(true);
  if (PlaybackPageIf* dp = devicePlayback()) dp->sortGroupItems(true);
  return 0;
}

int MainWindow::onPlayerEvent(TPlayerEventInfo* event) {
  if (m_closing) return 0;
  std::unique_ptr<TPlayerEventInfo> owned(event);
  if (!event) return -1;
  if (event->event == 9) {
    if (SystemConfigPageIf* sc = systemConfig()) sc->disableHardwareDecoding();
    if (LiveViewPageIf* lv = liveView()) lv->onDecoderFailure(event->event);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Online status of devices and channels

void MainWindow::setDevOnlineStatus(const char* key, int state, bool fromDevice) {
  if (!key) return;
  const QString k = QString::fromUtf8(key);
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfo(k) : nullptr;
  if (dev) {
    setRecordOnlineStatus(dev, k, state, fromDevice);
    return;
  }
  const int channelIndex = k.contains(QLatin1String("-CH-")) ? channelOfKey(k) - 1 : -1;
  if (PlayerDevicePtr entry = Global::getInstance()->findDevice(key)) {
    if (entry->isNvr() && channelIndex == -1)
      applyNvrOnlineStatus(key, state);
    else
      applyDevOnlineStatus(key, state);
  }
}

// setDevOnlineStatus for the registered record of key k, found by the caller.
void MainWindow::setRecordOnlineStatus(const DevInfoPtr& dev, const QString& k, int state, bool fromDevice) {
  const QByteArray keyBytes = k.toUtf8();
  const char* key = keyBytes.constData();
  const int channelIndex = k.contains(QLatin1String("-CH-")) ? channelOfKey(k) - 1 : -1;
  {
    if (!dev->onlineByPush) dev->onlineByPush = fromDevice;
    const int previous = dev->devIsOnline;
    if (isNVRDevice(dev.get()) && channelIndex == -1)
      applyNvrOnlineStatus(dev, key, state);
    else
      applyDevOnlineStatus(dev, k, state);
    if (state == 1 && dev->type == DEV_KIND_CLOUD_NVR && dev->channelNo == 0)
      requestConfig(dev.get(), 3803, "<REQUEST_PARAM\r\nDivideResponse=\"16\"\r\n/>");
    // Online now, by the device's own report (a cloud push) or a list.
    nameSyncOnOnline(dev.get(), k, previous);
    if (previous == 1 && state == 0 && dev->onlineStatus4g == 1 && !(dev->feature & DEV_FEATURE_SUPER_LOW_POWER) &&
        isLowPowerDevice(dev.get())) {
      qCDebug(lcMainWindow, "[%s]MainWindow::setDevOnlineStatus,devId=%s,emit signalLowPowerDeviceSleep",
              qPrintable(os::timeText(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd hh:mm:ss.zzz"))), key);
      emit ModuleSignalCtrl::getInstance()->signalLowPowerDeviceSleep(k);
    }
  }
}

void MainWindow::nameSyncOnOnline(const ORV_DEV_INFO* dev, const QString& key, int previousState) {
  if (!dev || previousState == 1 || dev->devIsOnline != 1) return;
  if (!m_devNameSynOsd || !mw::factories().nameSync.deviceOnline) return;
  // Inside a cloud list's walk: the list asks every device once it is applied.
  if (m_statusViewBatch) return;
  mw::factories().nameSync.deviceOnline(key);
}

void MainWindow::applyDevOnlineStatus(const char* key, int state) {
  const QString k = QString::fromUtf8(key);
  DeviceRegistry* reg = registry();
  applyDevOnlineStatus(reg ? reg->devInfo(k) : nullptr, k, state);
}

void MainWindow::applyDevOnlineStatus(const DevInfoPtr& dev, const QString& k, int state) {
  DeviceRegistry* reg = registry();
  if (dev) {
    dev->devIsOnline = state;
    if (isNVRDevice(dev.get())) {
      const QStringList parts = k.split(QStringLiteral("-CH-"));
      const int channel = parts.size() == 2 ? parts[1].toInt() : 0;
      DevInfoPtr parent = reg->devInfo(parts[0]);
      // A channel number beyond the NVR's own count is not applied.
      if (parent && channel > 0 && channel <= hub::boundedChannelCount(parent->channelCount, kMaxChannels)) {
        std::string& s = parent->devChannelStates;
        if (s.size() < static_cast<size_t>(channel)) s.resize(static_cast<size_t>(channel), '0');
        s[static_cast<size_t>(channel - 1)] = state == 1 ? '1' : '0';
      }
    } else if (isMultiChannelDevice(dev.get())) {
      if (dev->channelNo == 0) {
        dev->devChannelStates = state == 1 ? "11" : state == 2 ? "22" : "00";
        refreshChannelStates(dev.get());
      }
    } else {
      dev->devChannelStates = state == 1 ? "1" : "0";
    }
  }
  if (PlayerDevicePtr entry = Global::getInstance()->findDevice(k.toUtf8().constData())) {
    entry->online = state == 1;
    if (entry->isMultiChannelDevice()) {
      entry->channelStates = state == 1 ? "11" : "00";
      entry->applyChannelStatus(state == 1);
    } else if (!entry->isNvr()) {
      entry->channelStates = state == 1 ? "1" : "0";
    }
  }
  if (dev) refreshDeviceStatusViews(dev.get());
}

void MainWindow::applyNvrOnlineStatus(const char* key, int state) {
  DeviceRegistry* reg = registry();
  applyNvrOnlineStatus(reg ? reg->devInfo(QString::fromUtf8(key)) : nullptr, key, state);
}

void MainWindow::applyNvrOnlineStatus(const DevInfoPtr& dev, const char* key, int state) {
  const char c = state == 1 ? '1' : '0';
  const int n = dev ? hub::boundedChannelCount(dev->channelCount, kMaxChannels) : 0;
  if (dev) {
    dev->devIsOnline = state;
    if (state != 1) {
      dev->devChannelStates.assign(static_cast<size_t>(n), c);
      refreshChannelStates(dev.get());
    }
  }
  if (PlayerDevicePtr entry = Global::getInstance()->findDevice(key)) {
    entry->online = state != 0;
    if (dev) {
      entry->isBindVersion = dev->isBindVersion;
      if (isCloudDevice(dev.get())) entry->passwordCorrect = dev->devIsOnline != 2 && dev->isCorrectPassword;
    }
    if (state != 1) entry->channelStates.assign(static_cast<size_t>(n), c);
  }
  if (dev) refreshDeviceStatusViews(dev.get());
}

// ---------------------------------------------------------------------------
// Data-plan refresh

void MainWindow::refreshDataPlanStates() {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  DeviceRegistry::DevInfoPtrMap map;
  reg->getDevInfoPtrMap(&map, true);
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  QStringList serials;
  for (const DevInfoPtr& d : map) {
    ORV_DEV_INFO* dev = d.get();
    if (dev->type != DEV_KIND_CLOUD) continue;
    if (dev->devSubType != 3 && dev->devSubType != 6) continue;
    if (dev->NetWorkMode != 2 && dev->devIsOnline != 0) continue;
    const QString sn = QString::fromUtf8(fieldBytes(dev->devSn));
    if (!isValidCloudId(sn)) continue;
    qint64 spacing = 0;
    if (dev->devIsOnline == 0) {
      spacing = 60000;
    } else {
      switch (dev->remind) {
        case 1: case 2: case 5: spacing = 60000; break;
        case 3: spacing = 120000; break;
        case 0: case 4: spacing = 3600000; break;
        default: continue;
      }
    }
    if (dev->serviceQueryTime != 0) {
      const qint64 since = now - dev->serviceQueryTime;
      if (since < 0 || since < spacing) continue;
    }
    serials.append(sn);
    dev->serviceQueryTime = now;
  }
  if (g_clientFunction && !serials.isEmpty()) g_clientFunction->query4GService(serials);
}

void MainWindow::slotDevice4GPurchased(QString devSN, QString) {
  KalmoraClientFunction* core = g_clientFunction;
  DeviceRegistry* reg = registry();
  if (!core || !reg || !isValidCloudId(devSN)) return;
  // The account's device of that serial: a device on the local network with
  // the same serial has no data plan of the account to ask about.
  DevInfoPtr dev = reg->cloudDevInfoBySerial(devSN.toUtf8().constData());
  if (!dev) return;
  QString msg;
  core->queryDevice4GService(devSN, msg);
  dev->serviceQueryTime = QDateTime::currentMSecsSinceEpoch();
}

void MainWindow::slotGetNVRChannelNameResult(QList<TNVR_ChannelInfo> nvrChannelInfoList) {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  for (const TNVR_ChannelInfo& entry : nvrChannelInfoList) {
    ORV_DEV_INFO* dev = nullptr;
    if (reg->findDevInfo(entry.deviceId, &dev, true) != 0 || !dev) continue;
    if (!isCloudDevice(dev)) continue;
    fitText(dev->devName, entry.name);
    if (LiveViewPageIf* lv = liveView()) lv->updateDeviceName(dev);
    Global::getInstance()->updateDeviceInfo(dev);
  }
}
