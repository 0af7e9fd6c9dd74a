#include "devname/dev_name_management.h"

#include <algorithm>
#include <QUuid>

#include <cstring>
#include <vector>

#include "app/client_config.h"
#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/stored_rows.h"
#include "core/module_signal_ctrl.h"
#include "devname/dev_name_manager.h"
#include "devname/title_text.h"
#include "function/kalmora_client_function.h"

namespace {
// Stored channel names read per NVR: every channel the channel loops of the
// client reach (256).
constexpr int kChannelRows = 256;
constexpr size_t kSearchRecordSize = 3504;

DeviceRegistry* registry() { return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr; }

bool isMultiChannelRecord(const ORV_DEV_INFO* dev) { return isMultiChannelDevice(dev); }

void boundedCopy(char* out, int len, const char* text, size_t textCapacity) {
  if (len <= 0) return;
  const size_t n = strnlen(text, textCapacity);
  const size_t m = n < static_cast<size_t>(len - 1) ? n : static_cast<size_t>(len - 1);
  std::memcpy(out, text, m);
  out[m] = 0;
}
}  // namespace

QString devNameSyncKey(const ORV_DEV_INFO* dev) {
  if (!dev) return QString();
  const QString key = QString::fromUtf8(fieldBytes(dev->key));
  if (isCloudDevice(dev)) return key;
  return QStringLiteral("%1-CH-%2").arg(key).arg(dev->channelNo);
}

QString devNameParentKey(const QString& syncKey) {
  const int at = syncKey.indexOf(QStringLiteral("-CH"));
  return at < 0 ? syncKey : syncKey.left(at);
}

DevNameManagement* DevNameManagement::getInstance() {
  static DevNameManagement instance;
  return &instance;
}

DevNameManagement::DevNameManagement() {
  m_checkTimer.setSingleShot(true);
  connect(&m_checkTimer, &QTimer::timeout, this, &DevNameManagement::slotCheckAllDevNameSynDevOSDTimeout);
  m_restoreRetry.setSingleShot(true);
  connect(&m_restoreRetry, &QTimer::timeout, this, &DevNameManagement::slotRestoreRetryTimeout);
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSetDevNameSynDevOSD, this,
          &DevNameManagement::slotSetDevNameSynDevOSD);
  takeStoredSwitch();
}

void DevNameManagement::takeStoredSwitch() {
  m_bSynEnable = ClientConfig::getInstance()->isDevNameSynOSD();
  m_checkTimer.stop();
  if (m_bSynEnable) m_checkTimer.start(m_checkInterval);
}

DevNameManagement::~DevNameManagement() {
  for (DevNameManager* m : m_mapManager) delete m;
  m_mapManager.clear();
  clearDevNameCache();
}

DevNameManager* DevNameManagement::createManager() {
  const QString id = QUuid::createUuid().toString();
  auto* m = new DevNameManager(id, m_bSynEnable);
  m_mapManager.insert(id, m);
  connect(m, &DevNameManager::signalFinished, this, &DevNameManagement::slotDevNameOperationFinished);
  connect(m, &DevNameManager::signalRenameFailed, this, &DevNameManagement::signalRenameFailed);
  return m;
}

void DevNameManagement::destroyManager(DevNameManager* m) {
  if (!m) return;
  m_mapManager.remove(m->requestId());
  m->deleteLater();
  m->disconnect(this);
  m->setListening(false);
}

void DevNameManagement::slotCheckAllDevNameSynDevOSDTimeout() {
  m_checkTimer.stop();
  DeviceRegistry* reg = registry();
  if (!reg) return;
  DeviceRegistry::DevInfoMap map;
  reg->getDevInfoMap(&map, false);
  for (ORV_DEV_INFO* dev : map) syncDevice(dev);
  m_checkTimer.start(m_checkInterval);
}

void DevNameManagement::checkAllDevNameSynDevOSD() {
  DeviceRegistry* reg = registry();
  if (!reg || !m_bSynEnable) return;
  DeviceRegistry::DevInfoMap map;
  reg->getDevInfoMap(&map, true);
  for (ORV_DEV_INFO* dev : map) syncDevice(dev);
}

void DevNameManagement::syncDeviceByKey(const char* key) {
  DeviceRegistry* reg = registry();
  if (!reg || !m_bSynEnable || !key) return;
  ORV_DEV_INFO* dev = nullptr;
  reg->getDevInfo(QString::fromUtf8(key), &dev);
  if (!dev) return;
  if (!isMultiChannelRecord(dev)) {
    syncDevice(dev);
    return;
  }
  const QString mapKey = QString::fromUtf8(key);
  if (!mapKey.contains(QStringLiteral("-CH-"))) {
    for (int n = 1; n <= dev->channelCount && n <= 256; ++n)
      syncDeviceByKey(QStringLiteral("%1-CH-%2").arg(mapKey).arg(n).toUtf8().constData());
    return;
  }
  syncDevice(dev);
}

void DevNameManagement::startChannelExchange(ORV_DEV_INFO* dev) {
  DevNameManager* m = createManager();
  if (m->startExchange(dev) == 0) return;
  // Refused by the SDK: no answer and no time-out would ever end it.
  destroyManager(m);
  passChannelTurn(dev);
}

void DevNameManagement::passChannelTurn(ORV_DEV_INFO* dev) {
  if (!dev || !isMultiChannelRecord(dev) || dev->channelNo <= 0) return;
  const QString key = devNameSyncKey(dev);
  if (!m_mapChannelQueue.remove(key)) return;
  const QString parent = devNameParentKey(key);
  for (auto it = m_mapChannelQueue.begin(); it != m_mapChannelQueue.end(); ++it)
    if (devNameParentKey(it.key()) == parent) {
      startChannelExchange(it.value());
      break;
    }
}

void DevNameManagement::syncDevice(ORV_DEV_INFO* dev) {
  if (!dev || dev->devIsOnline != 1) return;
  if (dev->channelNo < 1 && (isMultiChannelRecord(dev) || isNVRDevice(dev))) return;
  if (isMultiChannelRecord(dev) && dev->channelNo > 0) {
    const QString key = devNameSyncKey(dev);
    if (m_mapChannelQueue.contains(key)) return;
    const QString parent = devNameParentKey(key);
    bool busy = false;
    for (auto it = m_mapChannelQueue.cbegin(); it != m_mapChannelQueue.cend(); ++it)
      if (devNameParentKey(it.key()) == parent) busy = true;
    m_mapChannelQueue.insert(key, dev);
    if (busy) return;  // waits for its turn
  } else {
    // One exchange a device at a time: a device told online on two roads
    // at once (its report, then the next list's check) is asked once.
    for (DevNameManager* m : m_mapManager)
      if (m->boundDevice() == dev) return;
  }
  startChannelExchange(dev);
}

void DevNameManagement::slotDevNameOperationFinished(QString requestId) {
  DevNameManager* m = m_mapManager.value(requestId);
  if (!m) return;
  ORV_DEV_INFO* dev = m->boundDevice();
  passChannelTurn(dev);
  destroyManager(m);
}

void DevNameManagement::slotSetDevNameSynDevOSD(bool bEnable) {
  if (bEnable == m_bSynEnable || !g_clientFunction) return;
  m_bSynEnable = bEnable;
  if (bEnable) {
    m_restoreRetry.stop();
    m_restoreUnread.clear();
    slotCheckAllDevNameSynDevOSDTimeout();
  } else {
    m_checkTimer.stop();
    m_mapChannelQueue.clear();
    for (DevNameManager* m : m_mapManager.values()) destroyManager(m);
    m_mapManager.clear();
    m_restoreUnread.clear();
    for (const bool cloud : {true, false})
      if (!restoreNamesFromDB(cloud)) m_restoreUnread.insert(cloud);
    clearDevNameCache();
    // Names that could not be read now are read again later.
    if (!m_restoreUnread.isEmpty()) startRestoreRetry(true);
  }
  g_clientFunction->refreshCloudDataNow();
}

void DevNameManagement::stopAll() {
  for (DevNameManager* m : m_mapManager.values()) destroyManager(m);
  m_mapManager.clear();
  m_mapChannelQueue.clear();
  m_checkTimer.stop();
  m_restoreRetry.stop();
  m_restoreUnread.clear();
}

void DevNameManagement::removeDevice(ORV_DEV_INFO* dev) {
  if (!dev) return;
  for (DevNameManager* m : m_mapManager)
    if (m->boundDevice() == dev) {
      destroyManager(m);
      break;
    }
  if (isMultiChannelRecord(dev)) m_mapChannelQueue.remove(devNameSyncKey(dev));
}

void DevNameManagement::renameDevice(ORV_DEV_INFO* dev, const QString& name) {
  DevNameManager* m = createManager();
  m->setDeviceName(dev, name, true);
  if (!m->isListening()) destroyManager(m);
}

void DevNameManagement::renameChannel(ORV_DEV_INFO* dev, const QString& name) {
  DevNameManager* m = createManager();
  m->setChannelName(dev, name, true);
  if (!m->isListening()) destroyManager(m);
}

void DevNameManagement::nvrChannelTitlesTaken(const ORV_DEV_INFO* nvr, const QMap<int, QString>& titles) {
  QMap<int, QString> byChannel;
  for (auto it = titles.cbegin(); it != titles.cend(); ++it) byChannel.insert(it.key() + 1, cutTitle(it.value()));
  applyTakenTitles(nvr, byChannel);
}

void DevNameManagement::channelTitleTaken(const ORV_DEV_INFO* dev, const QString& title, int channelIndex) {
  applyTakenTitles(dev, {{channelIndex + 1, cutTitle(title)}});
}

void DevNameManagement::applyTakenTitles(const ORV_DEV_INFO* dev, const QMap<int, QString>& byChannel) {
  DeviceRegistry* reg = registry();
  if (!m_bSynEnable || !dev || !reg) return;
  // The records of the written device: by its login on the address road,
  // by its device ID on the cloud road.
  const bool cloud = isCloudDevice(dev);
  const QString devId = getDevIdWithoutChannel(dev->devId);
  DeviceRegistry::DevInfoMap map;
  reg->getDevInfoMap(&map, cloud);
  for (ORV_DEV_INFO* d : map) {
    if (!d || !byChannel.contains(d->channelNo)) continue;
    if (cloud ? getDevIdWithoutChannel(d->devId) != devId : d->loginHandle != dev->loginHandle) continue;
    publishRecordName(d, byChannel.value(d->channelNo), d->channelNo > 0);
  }
}

void DevNameManagement::devInfoToDbRow(const ORV_DEV_INFO* dev, DbDevInfo* storedRow, DbDevInfo* newRow) {
  ::devInfoToDbRow(dev, storedRow, newRow);
}

void DevNameManagement::clearDevNameCache() {
  m_localDevNames.clear();
  m_localLoaded = false;
  m_cloudDevNames.clear();
  m_cloudLoaded = false;
  for (DbChannelName* rows : m_mapChannelNames) delete[] rows;
  m_mapChannelNames.clear();
}

bool DevNameManagement::getDevNameFromDB(ORV_DEV_INFO* dev, char* out, int len) {
  if (!dev || !out || len <= 0) return false;
  out[0] = 0;
  const bool cloud = isCloudDevice(dev);
  if (dev->channelNo <= 0) {
    QHash<QByteArray, QByteArray>& names = cloud ? m_cloudDevNames : m_localDevNames;
    bool& loaded = cloud ? m_cloudLoaded : m_localLoaded;
    if (!loaded) {
      // Every stored row, not the first buffer's worth: a device listed past
      // it has its stored name too. A failed read is not kept: the next
      // lookup reads again.
      const char* owner = cloud ? g_cloudUserName : g_localUserName;
      std::vector<DbDevInfo> rows;
      const storedrows::ReadResult read = storedrows::readDeviceRows(owner, &rows);
      if (read.rc != 0) {
        writeLog(0, "getDevNameFromDB: cms_db_getDevices return error code=%d", read.rc);
        return false;
      }
      loaded = true;
      for (const DbDevInfo& row : rows) {
        const QByteArray id = fieldBytes(row.devId);
        if (!names.contains(id)) names.insert(id, fieldBytes(row.name));
      }
    }
    const auto found = names.constFind(fieldBytes(dev->devId));
    if (found != names.constEnd()) boundedCopy(out, len, found->constData(), static_cast<size_t>(found->size()));
    return true;
  }
  const QString devId = QString::fromUtf8(fieldBytes(dev->devId));
  if (!m_mapChannelNames.contains(devId)) {
    auto* rows = new DbChannelName[kChannelRows]();
    int count = kChannelRows;
    const char* owner = cloud ? g_cloudOwnerText : g_localUserName;
    const int rc = cms_db_getNVRChannelName(owner, dev->devId, rows, &count);
    if (rc != 0) {
      delete[] rows;
      writeLog(0, "getDevNameFromDB: cms_db_getNVRChannelName return error code=%d", rc);
      return false;
    }
    m_mapChannelNames.insert(devId, rows);
  }
  DbChannelName* rows = m_mapChannelNames.value(devId);
  if (!rows || dev->channelNo > kChannelRows) return true;
  // Rows come in channel order; the row of a channel is found by its number.
  for (int i = 0; i < kChannelRows; ++i)
    if (rows[i].channel == dev->channelNo) {
      boundedCopy(out, len, rows[i].name, sizeof rows[i].name);
      break;
    }
  return true;
}

bool DevNameManagement::restoreNamesFromDB(bool cloud) {
  DeviceRegistry* reg = registry();
  if (!reg) return true;
  DeviceRegistry::DevInfoMap map;
  reg->getDevInfoMap(&map, cloud);
  // After a failed read the pass reads no more (each might wait out the
  // database's busy time): the records left keep their names too.
  int unread = 0;
  for (ORV_DEV_INFO* dev : map) {
    if (!dev) continue;
    char stored[264] = {};
    if (dev->channelNo != 0 && (isNVRDevice(dev) || isMultiChannelRecord(dev))) {
      // Names that could not be read are no empty ones: the record keeps
      // the name it shows until a later read finds the stored one.
      if (unread > 0 || !getDevNameFromDB(dev, stored, sizeof stored)) {
        ++unread;
        continue;
      }
      QString name = QString::fromUtf8(stored);
      if (name.isEmpty()) name = QString::asprintf("%s%02d", "CH_", dev->channelNo);
      DevNameManager temp(QStringLiteral("123"), false);
      temp.setChannelName(dev, name, false);
    } else if (dev->channelNo == 0 && !isCloudDevice(dev)) {
      if (unread > 0 || !getDevNameFromDB(dev, stored, sizeof stored)) {
        ++unread;
        continue;
      }
      QString name = QString::fromUtf8(stored);
      if (name.isEmpty()) name = QString::fromUtf8(fieldBytes(dev->key));
      DevNameManager temp(QStringLiteral("123"), false);
      temp.setDeviceName(dev, name, false);
    }
  }
  bool& told = cloud ? m_cloudUnreadTold : m_localUnreadTold;
  if (unread == 0) {
    told = false;
    return true;
  }
  if (!told)
    qWarning("names: the stored names of %d %s records could not be read; they keep the names shown and are read "
             "again",
             unread, cloud ? "cloud" : "local");
  told = true;
  return false;
}

void DevNameManagement::slotRestoreRetryTimeout() {
  m_restoreRetry.stop();
  if (m_bSynEnable) return;
  bool whole = true;
  for (const bool cloud : {true, false})
    if (m_restoreUnread.contains(cloud)) {
      if (restoreNamesFromDB(cloud))
        m_restoreUnread.remove(cloud);
      else
        whole = false;
    }
  clearDevNameCache();
  if (!whole) startRestoreRetry(false);
}

void DevNameManagement::startRestoreRetry(bool firstAfterSwitchOff) {
  // A database that stays unreadable is not read every checkInterval for
  // ever: each failed read waits twice as long before the next, up to the
  // bound (the warning was told once, at the first failure).
  const int first = std::max(1, m_checkInterval);
  const int cap = std::max(first, kRestoreRetryMaxMs);
  m_restoreRetryMs = firstAfterSwitchOff || m_restoreRetryMs <= 0 ? first
                                                                   : static_cast<int>(std::min<qint64>(
                                                                         2 * static_cast<qint64>(m_restoreRetryMs), cap));
  m_restoreRetry.start(m_restoreRetryMs);
}
