#include "core/device_registry.h"

#include "core/core_config.h"
#include "core/dev_info_row.h"
#include "core/globals.h"
#include "core/log_writer.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include "core/log_categories.h"

namespace {

const char* deviceOwner(bool cloud) { return cloud ? g_cloudUserName : g_localUserName; }

template <size_t N>
bool fieldEquals(const char (&field)[N], const char* text) {
  return std::strncmp(field, text, N) == 0 && std::strlen(text) < N;
}

template <size_t N>
QString groupNameText(const char (&field)[N]) {
  return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

bool isChannelOfMultiDevice(const ORV_DEV_INFO* d) {
  return d->channelNo > 0 && (isNVRDevice(d) || isMultiChannelDevice(d));
}

bool handleMatches(const ORV_DEV_INFO* d, int handle) {
  return d->loginHandle == handle || (d->stream[0].iStreamHandle != 0 && d->stream[0].iStreamHandle == handle) ||
         (d->stream[1].iStreamHandle != 0 && d->stream[1].iStreamHandle == handle);
}

}  // namespace

DeviceRegistry::DeviceRegistry() = default;
DeviceRegistry::~DeviceRegistry() = default;

QString DeviceRegistry::channelMapKey(const QString& parentKey, int channel) {
  return QStringLiteral("%1-CH-%2").arg(parentKey).arg(channel);
}

int DeviceRegistry::initDevInfo(ORV_DEV_INFO* dev) { return dev ? resetDevInfo(dev) : -1; }

// ---------------------------------------------------------------------------
// Loading

void DeviceRegistry::load(bool cloud) {
  loadGroups(cloud);
  loadDevInfos(cloud);
}

void DeviceRegistry::loadGroups(bool cloud) {
  std::vector<DevGroupInfo> rows(kMaxGroupRows);
  std::memset(rows.data(), 0, rows.size() * sizeof(DevGroupInfo));
  int count = kMaxGroupRows;
  const char* owner = deviceOwner(cloud);
  if (cms_db_loadDeviceGroup(owner, rows.data(), &count) != 0) return;
  if (count < 0) count = 0;
  if (count > kMaxGroupRows) count = kMaxGroupRows;
  if (count == 0) {
    DevGroupInfo group;
    std::memset(&group, 0, sizeof(group));
    fitText(group.name, coreConfig()->defaultGroupName().toUtf8());
    if (cms_db_saveDeviceGroup(owner, &group, 1) == 0) addGroup(group, cloud);
    return;
  }
  for (int i = 0; i < count; ++i) {
    DevGroupInfo group;
    std::memset(&group, 0, sizeof(group));
    group.nodeType = rows[i].nodeType;
    fitText(group.name, QByteArray(rows[i].name, static_cast<int>(strnlen(rows[i].name, sizeof(rows[i].name)))));
    group.isAllRecording = rows[i].isAllRecording;
    group.isAllPreviewing = rows[i].isAllPreviewing;
    addGroup(group, cloud);
  }
}

void DeviceRegistry::loadDevInfos(bool cloud) {
  std::vector<DbDevInfo> rows(kMaxDeviceRows);
  std::memset(rows.data(), 0, rows.size() * sizeof(DbDevInfo));
  int count = kMaxDeviceRows;
  const int ret = cms_db_getDevices(deviceOwner(cloud), rows.data(), &count, 0);
  if (ret != 0) {
    writeLog(0, "cms_db_getDevices return error code=%d,iCount=%d", ret, count);
    return;
  }
  if (count > kMaxDeviceRows) count = kMaxDeviceRows;
  const QString defaultGroup = coreConfig()->defaultGroupName();
  for (int i = 0; i < count; ++i) {
    DevInfoPtr dev = makeDevInfo();
    devInfoFromRow(rows[i], dev.get(), defaultGroup);
    // A second row of the same key is refused and its record released here.
    addDevInfo(QString::fromUtf8(fieldBytes(dev->key)), dev);
  }
}

// ---------------------------------------------------------------------------
// Registration

int DeviceRegistry::addDevInfo(const QString& key, DevInfoPtr dev) {
  if (!dev) return -1;
  QMutexLocker lock(&m_mapMutex);
  DevInfoPtrMap& map = isCloudDevice(dev.get()) ? m_cloud : m_local;
  // One walk down the map: the key's place serves the check and the insert.
  const auto at = map.lowerBound(key);
  if (at != map.end() && !(key < at.key()) && at.value()) return -2;
  if (m_indexed.contains(dev.get())) return -2;  // the same record under a second key
  map.insert(at, key, dev);
  indexLocked(dev, key, &map == &m_cloud);
  return 0;
}

namespace {

// What a registered record is given on its way in: the default group, its
// key for a name, the port of its kind (an ONVIF or RTSP device keeps its own).
void giveRegistryDefaults(ORV_DEV_INFO* d, const QByteArray& defaultGroup) {
  if (d->groupName[0] == '\0') fitText(d->groupName, defaultGroup);
  if (d->devName[0] == '\0') fitText(d->devName, fieldBytes(d->key));
  if (isNVRDevice(d))
    d->devPort = 555;
  else if (!isOnvifOrRtspDevice(d))
    d->devPort = 8091;
}

// The default group's name, read only when the record has no group.
QByteArray defaultGroupFor(const ORV_DEV_INFO* d) {
  return d->groupName[0] == '\0' ? coreConfig()->defaultGroupName().toUtf8() : QByteArray();
}

void giveRegistryDefaults(ORV_DEV_INFO* d) { giveRegistryDefaults(d, defaultGroupFor(d)); }

}  // namespace

int DeviceRegistry::addDevInfoCopy(const ORV_DEV_INFO* src, ORV_DEV_INFO** out) {
  if (!src) return -1;
  if (src->key[0] == '\0') return -2;
  const QString key = QString::fromUtf8(fieldBytes(src->key));
  if (DevInfoPtr existing = devInfo(key)) {
    fitText(existing->user, fieldBytes(src->user));
    fitText(existing->password, fieldBytes(src->password));
    fitText(existing->devName, fieldBytes(src->devName));
    return -3;
  }
  DevInfoPtr d = makeDevInfo();
  d->type = src->type;
  d->devType = src->devType;
  d->devIsOnline = src->devIsOnline;
  d->onlineByPush = src->onlineByPush;
  d->onlineStatus4g = src->onlineStatus4g;
  d->isCorrectPassword = src->isCorrectPassword;
  d->supportPlatform = src->supportPlatform;
  d->isBindVersion = src->isBindVersion;
  fitText(d->key, fieldBytes(src->key));
  fitText(d->devId, fieldBytes(src->devId));
  fitText(d->devSn, fieldBytes(src->devSn));
  fitText(d->user, fieldBytes(src->user));
  fitText(d->password, fieldBytes(src->password));
  fitText(d->groupName, fieldBytes(src->groupName));
  fitText(d->devName, fieldBytes(src->devName));
  d->channelCount = src->channelCount;
  d->playStatus = src->playStatus;
  d->rtspPort = src->rtspPort;
  d->devPort = src->devPort;
  d->isBinder = src->isBinder;
  d->seq = src->seq;
  d->isTop = src->isTop;
  d->groupId = src->groupId;
  d->feature = src->feature;
  d->lastHeartTime = src->lastHeartTime;
  d->FunctionLimt = src->FunctionLimt;
  d->devSubType = src->devSubType;
  d->remind = src->remind;
  d->comboType = src->comboType;
  d->isLifeFree = src->isLifeFree;
  d->purchaseTime = src->purchaseTime;
  d->playStatusText = src->playStatusText;
  d->devChannelStates = src->devChannelStates;
  giveRegistryDefaults(d.get());
  const int ret = addDevInfo(key, d);
  if (ret != 0) return ret == -2 ? -3 : ret;  // registered meanwhile under that key
  if (out) *out = d.get();
  return 0;
}

int DeviceRegistry::addOwnDevInfo(const DevInfoPtr& d) {
  if (!d) return -1;
  if (d->key[0] == '\0') return -2;
  const QString key = QString::fromUtf8(fieldBytes(d->key));
  const QByteArray defaultGroup = defaultGroupFor(d.get());
  // The check for another record under the key and the insert in one hold
  // of the lock, with one walk down the record's own map (a cloud list
  // registers tens of thousands of records one after the other).
  QMutexLocker lock(&m_mapMutex);
  const bool cloud = isCloudDevice(d.get());
  DevInfoPtrMap& own = cloud ? m_cloud : m_local;
  const auto at = own.lowerBound(key);
  const DevInfoPtr inOwn = at != own.end() && !(key < at.key()) ? at.value() : DevInfoPtr();
  // A local record first, as devInfo finds it.
  DevInfoPtr existing = cloud ? m_local.value(key) : inOwn;
  if (!existing) existing = cloud ? inOwn : m_cloud.value(key);
  if (existing) {
    fitText(existing->user, fieldBytes(d->user));
    fitText(existing->password, fieldBytes(d->password));
    fitText(existing->devName, fieldBytes(d->devName));
    return -3;
  }
  // One look-up: the slot made for a new record is filled below.
  IndexEntry& slot = m_indexed[d.get()];
  if (slot.record) return -3;  // the same record under a second key
  giveRegistryDefaults(d.get(), defaultGroup);
  own.insert(at, key, d);
  indexLocked(d, key, cloud, &slot);
  return 0;
}

int DeviceRegistry::createChannelDevInfos(ORV_DEV_INFO* dev) {
  if (!dev || !(isNVRDevice(dev) || (dev->feature & DEV_FEATURE_MULTI_CHANNEL))) return -1;

  std::vector<DbChannelName> rows(kMaxChannelNameRows);
  std::memset(rows.data(), 0, rows.size() * sizeof(DbChannelName));
  int count = kMaxChannelNameRows;
  const char* owner = isCloudDevice(dev) ? g_cloudOwnerText : g_localUserName;
  char devId[sizeof(dev->devId)];
  fitText(devId, fieldBytes(dev->devId));
  const int ret = cms_db_getNVRChannelName(owner, devId, rows.data(), &count);
  if (ret != 0) {
    writeLog(0, "cms_db_getNVRChannelName return error code=%d,iCount=%d", ret, count);
    count = 0;
  }
  if (count < 0) count = 0;
  if (count > kMaxChannelNameRows) count = kMaxChannelNameRows;

  const QString parentKey = QString::fromUtf8(fieldBytes(dev->key));
  const bool cloud = isCloudDevice(dev);
  for (int c = 1; c <= dev->channelCount; ++c) {
    DevInfoPtr ch = makeDevInfo();
    ch->type = dev->type;
    ch->devType = isNVRDevice(dev) ? 201 : dev->devType;
    const QString mapKey = channelMapKey(parentKey, c);
    if (cloud)
      fitText(ch->key, mapKey.toUtf8());
    else
      fitText(ch->key, fieldBytes(dev->key));
    fitText(ch->devId, fieldBytes(dev->devId));
    fitText(ch->devSn, fieldBytes(dev->devSn));
    fitText(ch->user, fieldBytes(dev->user));
    fitText(ch->password, fieldBytes(dev->password));
    fitText(ch->groupName, fieldBytes(dev->groupName));

    char name[sizeof(ch->devName)];
    std::snprintf(name, sizeof(name), "%s%02d", "CH_", c);
    fitText(ch->devName, name);
    // Stored names are found by their channel number, wherever they stand.
    for (int i = 0; i < count; ++i) {
      if (rows[i].channel == c) {
        const QByteArray stored(rows[i].name, static_cast<int>(strnlen(rows[i].name, sizeof(rows[i].name))));
        if (!stored.isEmpty()) fitText(ch->devName, stored);
        break;
      }
    }

    ch->channelNo = c;
    ch->channelCount = dev->channelCount;
    ch->loginHandle = dev->loginHandle;
    ch->isCorrectPassword = dev->isCorrectPassword;
    ch->supportPlatform = dev->supportPlatform;
    ch->isBinder = dev->isBinder;
    ch->feature = dev->feature;
    ch->lastHeartTime = dev->lastHeartTime;
    ch->FunctionLimt = dev->FunctionLimt;
    ch->devSubType = dev->devSubType;
    if (dev->devIsOnline == 2) {
      ch->devIsOnline = 2;
    } else {
      const size_t i = static_cast<size_t>(c - 1);
      const char s = i < dev->devChannelStates.size() ? dev->devChannelStates[i] : '0';
      ch->devIsOnline = (s == '1') ? 1 : (s == '2') ? 2 : (s == '3') ? 3 : 0;
    }
    ch->onlineByPush = false;
    addDevInfo(mapKey, ch);
  }
  return 0;
}

void DeviceRegistry::delDevInfo(const QString& key) {
  qCDebug(lcCore) << QStringLiteral("delDevInfo(%1)").arg(key);
  QMutexLocker lock(&m_mapMutex);
  for (DevInfoPtrMap* map : {&m_local, &m_cloud}) {
    auto it = map->find(key);
    if (it == map->end()) continue;
    if (it.value()) unindexLocked(it.value().get());
    map->erase(it);
  }
}

// ---------------------------------------------------------------------------
// Look-ups

namespace {

QByteArray fieldKey(const char* field, size_t size) {
  return QByteArray(field, static_cast<int>(strnlen(field, size)));
}

template <class Index>
void addToBucket(Index* index, const typename Index::key_type& value, ORV_DEV_INFO* dev) {
  auto& bucket = (*index)[value];
  if (std::find(bucket.begin(), bucket.end(), dev) == bucket.end()) bucket.append(dev);
}

template <class Index>
void removeFromBucket(Index* index, const typename Index::key_type& value, const ORV_DEV_INFO* dev) {
  auto it = index->find(value);
  if (it == index->end()) return;
  auto& bucket = it.value();
  bucket.erase(std::remove(bucket.begin(), bucket.end(), dev), bucket.end());
  if (bucket.empty()) index->erase(it);
}

// The texts a record is indexed under, each once, the empty one left out.
template <class Entry, class Fn>
void forEachText(const Entry& e, Fn fn) {
  if (!e.devId.isEmpty()) fn(e.devId);
  if (!e.serial.isEmpty() && e.serial != e.devId) fn(e.serial);
  if (!e.keyText.isEmpty() && e.keyText != e.devId && e.keyText != e.serial) fn(e.keyText);
}

}  // namespace

void DeviceRegistry::reserveFor(int more) {
  if (more <= 0) return;
  QMutexLocker lock(&m_mapMutex);
  const int n = m_indexed.size() + more;
  m_indexed.reserve(n);
  m_byText.reserve(2 * n);  // an ID (the key text of a cloud device) and a serial each
}

void DeviceRegistry::indexLocked(const DevInfoPtr& rec, const QString& mapKey, bool cloud, IndexEntry* slot) {
  m_version.fetch_add(1, std::memory_order_release);
  ORV_DEV_INFO* dev = rec.get();
  IndexEntry& e = slot ? *slot : m_indexed[dev];
  e.record = rec;
  e.mapKey = mapKey;
  e.cloud = cloud;
  e.handles[0] = dev->loginHandle;
  e.handles[1] = dev->stream[0].iStreamHandle;
  e.handles[2] = dev->stream[1].iStreamHandle;
  e.devId = fieldKey(dev->devId, sizeof(dev->devId));
  e.serial = fieldKey(dev->devSn, sizeof(dev->devSn));
  // A cloud device's key is its ID: the same text, shared.
  e.keyText = e.devId == QByteArray::fromRawData(dev->key, static_cast<int>(strnlen(dev->key, sizeof(dev->key))))
                  ? e.devId
                  : fieldKey(dev->key, sizeof(dev->key));
  for (int h : e.handles)
    if (h != 0) addToBucket(&m_byHandle, h, dev);
  forEachText(e, [&](const QByteArray& t) { addToBucket(&m_byText, t, dev); });
}

void DeviceRegistry::unindexLocked(const ORV_DEV_INFO* dev) {
  auto it = m_indexed.find(dev);
  if (it == m_indexed.end()) return;
  m_version.fetch_add(1, std::memory_order_release);
  const IndexEntry& e = it.value();
  for (int h : e.handles)
    if (h != 0) removeFromBucket(&m_byHandle, h, dev);
  forEachText(e, [&](const QByteArray& t) { removeFromBucket(&m_byText, t, dev); });
  m_indexed.erase(it);
}

void DeviceRegistry::reindexLocked(ORV_DEV_INFO* dev) {
  auto it = m_indexed.find(dev);
  if (it == m_indexed.end()) return;  // not registered: addDevInfo indexes it
  const DevInfoPtr rec = it.value().record;
  const QString mapKey = it.value().mapKey;
  const bool cloud = it.value().cloud;
  unindexLocked(dev);
  indexLocked(rec, mapKey, cloud);
}

DevInfoPtr DeviceRegistry::ptrForLocked(const ORV_DEV_INFO* raw) const {
  auto it = m_indexed.constFind(raw);
  return it == m_indexed.cend() ? DevInfoPtr() : it.value().record;
}

// The first record of the look-up order among the bucket's records that match
// now. A bucket holds every record that had the value when it was indexed,
// plus stale ones; pred tests the current fields, so stale ones drop out.
template <class Pred>
DevInfoPtr DeviceRegistry::firstInBucketLocked(const Bucket* bucket, Pred pred) const {
  if (!bucket) return DevInfoPtr();
  const IndexEntry* bestEntry = nullptr;
  for (ORV_DEV_INFO* d : *bucket) {
    if (!pred(d)) continue;
    auto it = m_indexed.constFind(d);
    if (it == m_indexed.cend()) continue;
    const IndexEntry& e = it.value();
    if (!bestEntry || (e.cloud != bestEntry->cloud ? !e.cloud : e.mapKey < bestEntry->mapKey)) bestEntry = &e;
  }
  return bestEntry ? bestEntry->record : DevInfoPtr();
}

// Every record in look-up order; only for queries no index answers soundly
// (an empty text: a field emptied directly is in no bucket of "").
template <class Pred>
DevInfoPtr DeviceRegistry::scanLocked(Pred pred) const {
  for (const DevInfoPtrMap* map : {&m_local, &m_cloud})
    for (auto it = map->cbegin(); it != map->cend(); ++it)
      if (it.value() && pred(it.value().get())) return it.value();
  return DevInfoPtr();
}

const DeviceRegistry::Bucket* DeviceRegistry::textBucketLocked(const char* text, size_t fieldSize) const {
  const size_t n = std::strlen(text);
  if (n >= fieldSize) return nullptr;  // longer than the field can hold: nothing matches
  auto it = m_byText.constFind(QByteArray::fromRawData(text, static_cast<int>(n)));
  return it == m_byText.cend() ? nullptr : &it.value();
}

DevInfoPtr DeviceRegistry::devInfo(const QString& key) {
  QMutexLocker lock(&m_mapMutex);
  DevInfoPtr d = m_local.value(key);
  if (!d) d = m_cloud.value(key);
  return d;
}

int DeviceRegistry::getDevInfo(const QString& key, ORV_DEV_INFO** out) {
  if (out) *out = nullptr;
  DevInfoPtr d = devInfo(key);
  if (out) *out = d.get();
  return 0;
}

int DeviceRegistry::findDevInfo(const QString& key, ORV_DEV_INFO** out, bool cloud) {
  if (out) *out = nullptr;
  QMutexLocker lock(&m_mapMutex);
  DevInfoPtr d = (cloud ? m_cloud : m_local).value(key);
  if (out) *out = d.get();
  return 0;
}

DevInfoPtr DeviceRegistry::devInfoByKeyAndChannel(const char* key, int channel) {
  if (!key || channel < 0) return DevInfoPtr();
  QMutexLocker lock(&m_mapMutex);
  auto pred = [&](const ORV_DEV_INFO* d) { return d->channelNo == channel && fieldEquals(d->key, key); };
  if (key[0] == '\0') return scanLocked(pred);
  return firstInBucketLocked(textBucketLocked(key, sizeof(ORV_DEV_INFO::key)), pred);
}

int DeviceRegistry::getDevInfoByKeyAndChannel(const char* key, int channel, ORV_DEV_INFO** out) {
  if (out) *out = nullptr;
  if (!key || channel < 0) return -2;
  DevInfoPtr d = devInfoByKeyAndChannel(key, channel);
  if (out) *out = d.get();
  return d ? 0 : -1;
}

DevInfoPtr DeviceRegistry::devInfoByHandle(int handle, bool includeChannels) {
  if (handle == 0) return DevInfoPtr();  // 0 is "no handle"
  QMutexLocker lock(&m_mapMutex);
  auto hp = [&](const ORV_DEV_INFO* d) {
    if (!includeChannels && isChannelOfMultiDevice(d)) return false;
    return handleMatches(d, handle);
  };
  auto it = m_byHandle.constFind(handle);
  return it == m_byHandle.cend() ? DevInfoPtr() : firstInBucketLocked(&it.value(), hp);
}

int DeviceRegistry::getDevInfoByHandle(int handle, ORV_DEV_INFO** out) {
  if (out) *out = nullptr;
  DevInfoPtr d = devInfoByHandle(handle, false);
  if (out) *out = d.get();
  return d ? 0 : -1;
}

int DeviceRegistry::getAnyDevInfoByHandle(int handle, ORV_DEV_INFO** out) {
  if (out) *out = nullptr;
  DevInfoPtr d = devInfoByHandle(handle, true);
  if (out) *out = d.get();
  return d ? 0 : -1;
}

DevInfoPtr DeviceRegistry::devInfoByDevId(const char* devId) {
  if (!devId) return DevInfoPtr();
  QMutexLocker lock(&m_mapMutex);
  auto pred = [&](const ORV_DEV_INFO* d) {
    if (isNVRDevice(d) && d->channelNo > 0) return false;
    return fieldEquals(d->devId, devId);
  };
  if (devId[0] == '\0') return scanLocked(pred);
  return firstInBucketLocked(textBucketLocked(devId, sizeof(ORV_DEV_INFO::devId)), pred);
}

int DeviceRegistry::getDevInfoByDevId(const char* devId, ORV_DEV_INFO** out) {
  if (out) *out = nullptr;
  DevInfoPtr d = devInfoByDevId(devId);
  if (out) *out = d.get();
  return d ? 0 : -1;
}

DevInfoPtr DeviceRegistry::devInfoByDevIdAndChannel(const char* devId, int channel) {
  if (!devId || channel < 0) return DevInfoPtr();
  QMutexLocker lock(&m_mapMutex);
  auto pred = [&](const ORV_DEV_INFO* d) { return d->channelNo == channel && fieldEquals(d->devId, devId); };
  if (devId[0] == '\0') return scanLocked(pred);
  return firstInBucketLocked(textBucketLocked(devId, sizeof(ORV_DEV_INFO::devId)), pred);
}

int DeviceRegistry::getDevInfoByDevIdAndChannel(const char* devId, int channel, ORV_DEV_INFO** out) {
  if (out) *out = nullptr;
  if (!devId || channel < 0) return -2;
  DevInfoPtr d = devInfoByDevIdAndChannel(devId, channel);
  if (out) *out = d.get();
  return d ? 0 : -1;
}

DevInfoPtr DeviceRegistry::devInfoBySerial(const char* serial) {
  if (!serial) return DevInfoPtr();
  QMutexLocker lock(&m_mapMutex);
  auto pred = [&](const ORV_DEV_INFO* d) {
    if (isNVRDevice(d) && d->channelNo > 0) return false;
    return fieldEquals(d->devSn, serial);
  };
  if (serial[0] == '\0') return scanLocked(pred);
  return firstInBucketLocked(textBucketLocked(serial, sizeof(ORV_DEV_INFO::devSn)), pred);
}

int DeviceRegistry::getDevInfoBySerial(const char* serial, ORV_DEV_INFO** out) {
  if (out) *out = nullptr;
  DevInfoPtr d = devInfoBySerial(serial);
  if (out) *out = d.get();
  return d ? 0 : -1;
}

int DeviceRegistry::getDevInfoMap(DevInfoMap* out, bool cloud) {
  if (!out) return 0;
  out->clear();
  QMutexLocker lock(&m_mapMutex);
  const DevInfoPtrMap& map = cloud ? m_cloud : m_local;
  for (auto it = map.cbegin(); it != map.cend(); ++it) out->insert(it.key(), it.value().get());
  return 0;
}

int DeviceRegistry::getDevInfoPtrMap(DevInfoPtrMap* out, bool cloud) {
  if (!out) return 0;
  QMutexLocker lock(&m_mapMutex);
  *out = cloud ? m_cloud : m_local;
  return 0;
}

bool DeviceRegistry::isValidDevInfo(const ORV_DEV_INFO* dev) {
  if (!dev) return false;
  QMutexLocker lock(&m_mapMutex);
  return m_indexed.contains(dev);
}

DevInfoPtr DeviceRegistry::acquireDevInfo(const ORV_DEV_INFO* dev) {
  if (!dev) return DevInfoPtr();
  QMutexLocker lock(&m_mapMutex);
  return ptrForLocked(dev);
}

std::weak_ptr<ORV_DEV_INFO> DeviceRegistry::weakDevInfo(const ORV_DEV_INFO* dev) {
  return std::weak_ptr<ORV_DEV_INFO>(acquireDevInfo(dev));
}

int DeviceRegistry::count() {
  QMutexLocker lock(&m_mapMutex);
  return m_indexed.size();
}

int DeviceRegistry::setStreamHandle(const QString& key, ORV_DEV_INFO* dev, int stream, int handle) {
  if (!dev || stream < 0 || stream > 1) return -1;
  QMutexLocker lock(&m_mapMutex);
  const DevInfoPtrMap& map = isCloudDevice(dev) ? m_cloud : m_local;
  DevInfoPtr target = map.value(key);
  if (!target) return -2;
  target->stream[stream].iStreamHandle = handle;
  reindexLocked(target.get());
  return 0;
}

void DeviceRegistry::setLoginHandle(ORV_DEV_INFO* dev, int handle) {
  if (!dev) return;
  QMutexLocker lock(&m_mapMutex);
  dev->loginHandle = handle;
  reindexLocked(dev);
}

void DeviceRegistry::setStreamHandle(ORV_DEV_INFO* dev, int stream, int handle) {
  if (!dev || stream < 0 || stream > 1) return;
  QMutexLocker lock(&m_mapMutex);
  dev->stream[stream].iStreamHandle = handle;
  reindexLocked(dev);
}

void DeviceRegistry::setDevId(ORV_DEV_INFO* dev, const QByteArray& devId) {
  if (!dev) return;
  QMutexLocker lock(&m_mapMutex);
  fitText(dev->devId, devId);
  reindexLocked(dev);
}

void DeviceRegistry::setSerial(ORV_DEV_INFO* dev, const QByteArray& serial) {
  if (!dev) return;
  QMutexLocker lock(&m_mapMutex);
  fitText(dev->devSn, serial);
  reindexLocked(dev);
}

void DeviceRegistry::setKeyText(ORV_DEV_INFO* dev, const QByteArray& key) {
  if (!dev) return;
  QMutexLocker lock(&m_mapMutex);
  fitText(dev->key, key);
  reindexLocked(dev);
}

QList<int> DeviceRegistry::getLowPowerCloudIds() {
  QList<int> ids;
  QMutexLocker lock(&m_mapMutex);
  for (auto it = m_cloud.cbegin(); it != m_cloud.cend(); ++it) {
    const ORV_DEV_INFO* d = it.value().get();
    if (d && isLowPowerDevice(d)) ids.append(QString::fromLatin1(fieldBytes(d->key)).toInt());
  }
  return ids;
}

// ---------------------------------------------------------------------------
// Recently played state

void DeviceRegistry::loadRecentPlayStatus(ORV_DEV_INFO* dev) {
  if (!dev) return;
  // The owner's name as it stands (no copy for each device of a list); the
  // cache keeps a copy of its own.
  const char* ownerName = deviceOwner(isCloudDevice(dev));
  const QByteArray owner = QByteArray::fromRawData(ownerName, static_cast<int>(std::strlen(ownerName)));
  auto cached = m_rowCache.find(owner);
  if (cached == m_rowCache.end()) {
    std::vector<DbDevInfo> rows(kMaxDeviceRows);
    std::memset(rows.data(), 0, rows.size() * sizeof(DbDevInfo));
    int count = kMaxDeviceRows;
    const int ret = cms_db_getDevices(ownerName, rows.data(), &count, 0);
    if (ret != 0) {
      writeLog(0, "cms_db_getDevices return error code=%d,iCount=%d", ret, count);
      m_rowCache.insert(QByteArray(ownerName), RowCache());  // no rows until released
      return;
    }
    if (count < 0) count = 0;
    if (count > kMaxDeviceRows) count = kMaxDeviceRows;
    rows.resize(static_cast<size_t>(count));
    RowCache c;
    c.rows = std::move(rows);
    c.byKey.reserve(static_cast<int>(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const DbDevInfo& row = c.rows[i];
      // A key that fills its column has no end inside it: no record's key,
      // cut to the column with its end, is equal to it.
      const size_t n = strnlen(row.key, sizeof(row.key));
      if (n == sizeof(row.key)) continue;
      const QByteArray key(row.key, static_cast<int>(n));
      if (!c.byKey.contains(key)) c.byKey.insert(key, i);  // the first row of a key holds
    }
    cached = m_rowCache.insert(QByteArray(ownerName), std::move(c));
  }
  // The row key column is narrower than the record's; compare what a row can hold.
  char key[sizeof(dev->key) + 1];
  const size_t keySize = strnlen(dev->key, sizeof(dev->key));
  std::memcpy(key, dev->key, keySize);
  key[keySize] = '\0';
  char rowKey[sizeof(DbDevInfo::key)];
  fitText(rowKey, key);
  const RowCache& c = cached.value();
  auto it = c.byKey.constFind(QByteArray::fromRawData(rowKey, static_cast<int>(strnlen(rowKey, sizeof(rowKey)))));
  if (it == c.byKey.constEnd()) return;
  const DbDevInfo& row = c.rows[*it];
  dev->playStatusText = std::string(row.playStatusText, strnlen(row.playStatusText, sizeof(row.playStatusText)));
  dev->playStatus = row.playStatus;
}

void DeviceRegistry::releaseDbDeviceCache() { m_rowCache.clear(); }

// ---------------------------------------------------------------------------
// Groups

int DeviceRegistry::addGroup(DevGroupInfo group, bool cloud) {
  QMutexLocker lock(&m_groupMutex);
  QList<DevGroupInfo>& list = cloud ? m_cloudGroups : m_localGroups;
  for (const DevGroupInfo& g : list)
    if (std::strncmp(g.name, group.name, sizeof(g.name)) == 0) return 0;
  group.name[sizeof(group.name) - 1] = '\0';
  list.append(group);
  return 0;
}

int DeviceRegistry::removeGroup(const QString& name, bool cloud) {
  QMutexLocker lock(&m_groupMutex);
  QList<DevGroupInfo>& list = cloud ? m_cloudGroups : m_localGroups;
  for (int i = 0; i < list.size(); ++i) {
    if (groupNameText(list[i].name) == name) {
      list.removeAt(i);
      break;
    }
  }
  return 0;
}

int DeviceRegistry::getGroupList(QList<DevGroupInfo>* out, bool cloud) {
  if (!out) return 0;
  QMutexLocker lock(&m_groupMutex);
  *out = cloud ? m_cloudGroups : m_localGroups;
  return 0;
}

bool DeviceRegistry::getGroupInfo(const QString& name, DevGroupInfo* out, bool cloud) {
  QMutexLocker lock(&m_groupMutex);
  const QList<DevGroupInfo>& list = cloud ? m_cloudGroups : m_localGroups;
  for (const DevGroupInfo& g : list) {
    if (groupNameText(g.name) == name) {
      if (out) std::memcpy(out, &g, sizeof(DevGroupInfo));
      return true;
    }
  }
  return false;
}

void DeviceRegistry::getGroupNames(QStringList* out, bool cloud) {
  if (!out) return;
  QMutexLocker lock(&m_groupMutex);
  const QList<DevGroupInfo>& list = cloud ? m_cloudGroups : m_localGroups;
  for (const DevGroupInfo& g : list) out->append(groupNameText(g.name));
}
