#include "core/device_registry.h"

#include "core/core_config.h"
#include "core/dev_info_row.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/store_notices.h"
#include "core/stored_rows.h"

#include <QCoreApplication>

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

uint32_t textHash(const void* bytes, size_t size) { return SlotIndex::hashBytes(bytes, size); }

uint32_t keyHash(const QString& key) {
  return textHash(key.constData(), static_cast<size_t>(key.size()) * sizeof(QChar));
}

uint32_t pointerHash(const void* p) { return SlotIndex::mix(reinterpret_cast<uintptr_t>(p)); }

// A new key into its map. The keys of a list mostly come in ascending
// order: a key after the last goes in at the end without a walk down the
// map from its root.
void insertInKeyOrder(QMap<QString, DevInfoPtr>* map, const QString& key, const DevInfoPtr& dev) {
  if (map->isEmpty() || map->lastKey() < key)
    map->insert(map->cend(), key, dev);
  else
    map->insert(key, dev);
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
  std::vector<DevGroupInfo> rows;
  const char* owner = deviceOwner(cloud);
  const storedrows::ReadResult read = storedrows::readAllRows(
      [owner](DevGroupInfo* out, int* count) { return cms_db_loadDeviceGroup(owner, out, count); }, &rows,
      storedrows::kMaxGroupRows);
  if (read.rc != 0) {
    // No group because none could be read is no first start: no default
    // group is stored over them, and the user hears of it.
    writeLog(0, "cms_db_loadDeviceGroup return error code=%d", read.rc);
    noteStoreNotice(QCoreApplication::translate(
        "DeviceRegistry", "The stored device groups could not be read; they are kept as they are."));
    return;
  }
  if (!read.whole)
    writeLog(0, "loadGroups: more than %d groups are stored; the first are shown", storedrows::kMaxGroupRows);
  if (rows.empty()) {
    DevGroupInfo group;
    std::memset(&group, 0, sizeof(group));
    fitText(group.name, coreConfig()->defaultGroupName().toUtf8());
    // The default group is listed also when the database refuses it (every
    // start makes it again), and the user is told that it is not stored.
    const int rc = cms_db_saveDeviceGroup(owner, &group, 1);
    if (rc != 0) {
      writeLog(0, "cms_db_saveDeviceGroup of the default group return error code=%d", rc);
      noteStoreNotice(QCoreApplication::translate(
          "DeviceRegistry", "The default device group could not be saved: the database refused it. It is shown for "
                            "this session only."));
    }
    addGroup(group, cloud);
    return;
  }
  for (const DevGroupInfo& row : rows) {
    DevGroupInfo group;
    std::memset(&group, 0, sizeof(group));
    group.nodeType = row.nodeType;
    fitText(group.name, QByteArray(row.name, static_cast<int>(strnlen(row.name, sizeof(row.name)))));
    group.isAllRecording = row.isAllRecording;
    group.isAllPreviewing = row.isAllPreviewing;
    addGroup(group, cloud);
  }
}

void DeviceRegistry::loadDevInfos(bool cloud) {
  std::vector<DbDevInfo> rows;
  const char* owner = deviceOwner(cloud);
  const storedrows::ReadResult read = storedrows::readDeviceRows(owner, &rows);
  m_rowsUnread[cloud ? 1 : 0] = read.rc != 0;
  if (read.rc != 0) {
    writeLog(0, "cms_db_getDevices return error code=%d", read.rc);
    return;
  }
  if (!read.whole)
    writeLog(0, "loadDevInfos: more than %d devices are stored; the first are shown", storedrows::kMaxDeviceRows);
  const QString defaultGroup = coreConfig()->defaultGroupName();
  for (const DbDevInfo& row : rows) {
    DevInfoPtr dev = makeDevInfo();
    devInfoFromRow(row, dev.get(), defaultGroup);
    // A second row of the same key is refused and its record released here.
    addDevInfo(QString::fromUtf8(fieldBytes(dev->key)), dev);
  }
}

// ---------------------------------------------------------------------------
// Registration

int DeviceRegistry::addDevInfo(const QString& key, DevInfoPtr dev) {
  if (!dev) return -1;
  QMutexLocker lock(&m_mapMutex);
  const bool cloud = isCloudDevice(dev.get());
  if (underKeyLocked(key, keyHash(key), cloud)) return -2;
  if (entryOfLocked(dev.get()) >= 0) return -2;  // the same record under a second key
  insertInKeyOrder(cloud ? &m_cloud : &m_local, key, dev);
  indexLocked(dev, key, cloud);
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
  // of the lock (a cloud list registers tens of thousands of records one
  // after the other).
  QMutexLocker lock(&m_mapMutex);
  const bool cloud = isCloudDevice(d.get());
  const uint32_t hash = keyHash(key);
  // A local record first, as devInfo finds it.
  const DevInfoPtr* existing = &underKeyLocked(key, hash, false);
  if (!*existing) existing = &underKeyLocked(key, hash, true);
  if (*existing) {
    ORV_DEV_INFO* e = existing->get();
    fitText(e->user, fieldBytes(d->user));
    fitText(e->password, fieldBytes(d->password));
    fitText(e->devName, fieldBytes(d->devName));
    return -3;
  }
  if (entryOfLocked(d.get()) >= 0) return -3;  // the same record under a second key
  giveRegistryDefaults(d.get(), defaultGroup);
  insertInKeyOrder(cloud ? &m_cloud : &m_local, key, d);
  indexLocked(d, key, cloud);
  return 0;
}

int DeviceRegistry::createChannelDevInfos(ORV_DEV_INFO* dev) {
  if (!dev || !(isNVRDevice(dev) || (dev->feature & DEV_FEATURE_MULTI_CHANNEL))) return -1;

  std::vector<DbChannelName> rows;
  const char* owner = isCloudDevice(dev) ? g_cloudOwnerText : g_localUserName;
  char devId[sizeof(dev->devId)];
  fitText(devId, fieldBytes(dev->devId));
  const storedrows::ReadResult read = storedrows::readAllRows(
      [owner, &devId](DbChannelName* out, int* n) { return cms_db_getNVRChannelName(owner, devId, out, n); }, &rows,
      storedrows::kMaxChannelNameRows, 256);
  if (read.rc != 0) writeLog(0, "cms_db_getNVRChannelName return error code=%d", read.rc);
  const int count = static_cast<int>(rows.size());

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
  const uint32_t hash = keyHash(key);
  for (const bool cloud : {false, true}) {
    const int entry = entryUnderKeyLocked(key, hash, cloud);
    if (entry < 0) continue;
    unindexLocked(entry, false);
    (cloud ? m_cloud : m_local).remove(key);
  }
}

// ---------------------------------------------------------------------------
// Look-ups

// ---------------------------------------------------------------------------
// Indexing

namespace {

bool sameText(const char* indexed, size_t indexedSize, const char* text, size_t size) {
  return indexedSize == size && std::memcmp(indexed, text, size) == 0;
}

// The texts an entry is indexed under, each once, the empty one left out.
template <class Entry, class Fn>
void forEachText(const Entry& e, Fn fn) {
  const bool serialIsId = sameText(e.serial, e.serialSize, e.devId, e.devIdSize);
  if (e.devIdSize != 0) fn(e.devId, e.devIdSize);
  if (e.serialSize != 0 && !serialIsId) fn(e.serial, e.serialSize);
  if (e.keyTextSize != 0 && !sameText(e.keyText, e.keyTextSize, e.devId, e.devIdSize) &&
      !sameText(e.keyText, e.keyTextSize, e.serial, e.serialSize))
    fn(e.keyText, e.keyTextSize);
}

// Whether e comes before best (none yet: null) in the look-up order: local
// before cloud, then by map key.
template <class Entry>
bool precedes(const Entry& e, const Entry* best) {
  return !best || (e.cloud != best->cloud ? !e.cloud : e.mapKey < best->mapKey);
}

// The handles an entry is indexed under, each once, 0 left out.
template <class Entry, class Fn>
void forEachHandle(const Entry& e, Fn fn) {
  for (int i = 0; i < 3; ++i) {
    const int h = e.handles[i];
    if (h != 0 && (i < 1 || e.handles[0] != h) && (i < 2 || e.handles[1] != h)) fn(h);
  }
}

template <size_t N>
uint8_t copyField(char (&to)[N], const char (&field)[N]) {
  static_assert(N <= UINT8_MAX, "a field's size in 8 bits");
  const size_t n = strnlen(field, N);
  std::memcpy(to, field, n);
  return static_cast<uint8_t>(n);
}

}  // namespace

void DeviceRegistry::reserveFor(int more) {
  if (more <= 0) return;
  QMutexLocker lock(&m_mapMutex);
  const size_t n = m_byRecord.size() + static_cast<size_t>(more);
  if (n > m_entries.size()) m_entries.reserve(n);
  m_byRecord.reserve(n);
  m_byMapKey.reserve(n);
  m_byText.reserve(2 * n);  // an ID (the key text of a cloud device) and a serial each
}

int DeviceRegistry::entryOfLocked(const ORV_DEV_INFO* dev) const {
  int found = -1;
  m_byRecord.forEach(pointerHash(dev), [&](uint32_t at) {
    if (m_entries[at].record.get() != dev) return true;
    found = static_cast<int>(at);
    return false;
  });
  return found;
}

int DeviceRegistry::entryUnderKeyLocked(const QString& key, uint32_t hash, bool cloud) const {
  int found = -1;
  m_byMapKey.forEach(hash, [&](uint32_t at) {
    const IndexEntry& e = m_entries[at];
    if (e.cloud != cloud || e.mapKey != key) return true;
    found = static_cast<int>(at);
    return false;
  });
  return found;
}

const DevInfoPtr& DeviceRegistry::underKeyLocked(const QString& key, uint32_t hash, bool cloud) const {
  static const DevInfoPtr none;
  const int at = entryUnderKeyLocked(key, hash, cloud);
  return at < 0 ? none : m_entries[static_cast<size_t>(at)].record;
}

void DeviceRegistry::indexLocked(const DevInfoPtr& rec, const QString& mapKey, bool cloud, int entry) {
  m_version.fetch_add(1, std::memory_order_release);
  ORV_DEV_INFO* dev = rec.get();
  uint32_t at;
  if (entry >= 0) {
    at = static_cast<uint32_t>(entry);
  } else {
    if (!m_freeEntries.empty()) {
      at = m_freeEntries.back();
      m_freeEntries.pop_back();
    } else {
      at = static_cast<uint32_t>(m_entries.size());
      m_entries.emplace_back();
    }
    m_byRecord.insert(pointerHash(dev), at);
    m_byMapKey.insert(keyHash(mapKey), at);
  }
  IndexEntry& e = m_entries[at];
  e.record = rec;
  e.mapKey = mapKey;
  e.cloud = cloud;
  e.handles[0] = dev->loginHandle;
  e.handles[1] = dev->stream[0].iStreamHandle;
  e.handles[2] = dev->stream[1].iStreamHandle;
  e.devIdSize = copyField(e.devId, dev->devId);
  e.serialSize = copyField(e.serial, dev->devSn);
  e.keyTextSize = copyField(e.keyText, dev->key);
  forEachHandle(e, [&](int h) { m_byHandle[h].append(at); });
  forEachText(e, [&](const char* t, size_t n) { m_byText.insert(textHash(t, n), at); });
}

void DeviceRegistry::unindexLocked(int entry, bool keepEntry) {
  m_version.fetch_add(1, std::memory_order_release);
  const uint32_t at = static_cast<uint32_t>(entry);
  IndexEntry& e = m_entries[at];
  forEachHandle(e, [&](int h) {
    auto it = m_byHandle.find(h);
    if (it == m_byHandle.end()) return;
    auto& bucket = it.value();
    bucket.erase(std::remove(bucket.begin(), bucket.end(), at), bucket.end());
    if (bucket.isEmpty()) m_byHandle.erase(it);
  });
  forEachText(e, [&](const char* t, size_t n) { m_byText.erase(textHash(t, n), at); });
  if (keepEntry) return;
  m_byRecord.erase(pointerHash(e.record.get()), at);
  m_byMapKey.erase(keyHash(e.mapKey), at);
  e.record.reset();
  e.mapKey = QString();
  m_freeEntries.push_back(at);
}

void DeviceRegistry::reindexLocked(ORV_DEV_INFO* dev) {
  const int at = entryOfLocked(dev);
  if (at < 0) return;  // not registered: addDevInfo indexes it
  const IndexEntry& e = m_entries[static_cast<size_t>(at)];
  const DevInfoPtr rec = e.record;
  const QString mapKey = e.mapKey;
  const bool cloud = e.cloud;
  unindexLocked(at, true);
  indexLocked(rec, mapKey, cloud, at);
}

DevInfoPtr DeviceRegistry::ptrForLocked(const ORV_DEV_INFO* raw) const {
  const int at = entryOfLocked(raw);
  return at < 0 ? DevInfoPtr() : m_entries[static_cast<size_t>(at)].record;
}

// ---------------------------------------------------------------------------
// Look-ups

// The first record of the look-up order among the entries under the hash
// whose indexed value is the one asked for and whose fields match now. An
// index holds every record that had the value when it was indexed; pred
// tests the current fields, so a record changed behind the registry's back
// drops out.
template <class Match, class Pred>
DevInfoPtr DeviceRegistry::firstLocked(const SlotIndex& index, uint32_t hash, Match match, Pred pred) const {
  const IndexEntry* best = nullptr;
  index.forEach(hash, [&](uint32_t at) {
    const IndexEntry& e = m_entries[at];
    if (match(e) && pred(e.record.get()) && precedes(e, best)) best = &e;
    return true;
  });
  return best ? best->record : DevInfoPtr();
}

template <class Pred>
DevInfoPtr DeviceRegistry::firstWithTextLocked(const char* text, size_t fieldSize, Pred pred) const {
  const size_t n = std::strlen(text);
  if (n >= fieldSize) return DevInfoPtr();  // longer than the field can hold: nothing matches
  auto hasText = [&](const IndexEntry& e) {
    return sameText(e.devId, e.devIdSize, text, n) || sameText(e.serial, e.serialSize, text, n) ||
           sameText(e.keyText, e.keyTextSize, text, n);
  };
  return firstLocked(m_byText, textHash(text, n), hasText, pred);
}

// Every record in look-up order; only for queries no index answers soundly
// (an empty text: a field emptied directly is in no index under "").
template <class Pred>
DevInfoPtr DeviceRegistry::scanLocked(Pred pred) const {
  for (const DevInfoPtrMap* map : {&m_local, &m_cloud})
    for (auto it = map->cbegin(); it != map->cend(); ++it)
      if (it.value() && pred(it.value().get())) return it.value();
  return DevInfoPtr();
}

DevInfoPtr DeviceRegistry::devInfo(const QString& key) {
  QMutexLocker lock(&m_mapMutex);
  const uint32_t hash = keyHash(key);
  const DevInfoPtr& local = underKeyLocked(key, hash, false);
  return local ? local : underKeyLocked(key, hash, true);
}

int DeviceRegistry::getDevInfo(const QString& key, ORV_DEV_INFO** out) {
  if (out) *out = nullptr;
  DevInfoPtr d = devInfo(key);
  if (out) *out = d.get();
  return 0;
}

DevInfoPtr DeviceRegistry::devInfo(const QString& key, bool cloud) {
  QMutexLocker lock(&m_mapMutex);
  return underKeyLocked(key, keyHash(key), cloud);
}

int DeviceRegistry::findDevInfo(const QString& key, ORV_DEV_INFO** out, bool cloud) {
  if (out) *out = devInfo(key, cloud).get();
  return 0;
}

DevInfoPtr DeviceRegistry::devInfoByKeyAndChannel(const char* key, int channel) {
  if (!key || channel < 0) return DevInfoPtr();
  QMutexLocker lock(&m_mapMutex);
  auto pred = [&](const ORV_DEV_INFO* d) { return d->channelNo == channel && fieldEquals(d->key, key); };
  if (key[0] == '\0') return scanLocked(pred);
  return firstWithTextLocked(key, sizeof(ORV_DEV_INFO::key), pred);
}

DevInfoPtr DeviceRegistry::devInfoByHandle(int handle, bool includeChannels) {
  if (handle == 0) return DevInfoPtr();  // 0 is "no handle"
  QMutexLocker lock(&m_mapMutex);
  auto hp = [&](const ORV_DEV_INFO* d) {
    if (!includeChannels && isChannelOfMultiDevice(d)) return false;
    return handleMatches(d, handle);
  };
  auto it = m_byHandle.constFind(handle);
  if (it == m_byHandle.cend()) return DevInfoPtr();
  const IndexEntry* best = nullptr;
  for (const uint32_t at : it.value()) {
    const IndexEntry& e = m_entries[at];
    if (hp(e.record.get()) && precedes(e, best)) best = &e;
  }
  return best ? best->record : DevInfoPtr();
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
  return firstWithTextLocked(devId, sizeof(ORV_DEV_INFO::devId), pred);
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
  return firstWithTextLocked(devId, sizeof(ORV_DEV_INFO::devId), pred);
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
  return firstWithTextLocked(serial, sizeof(ORV_DEV_INFO::devSn), pred);
}

DevInfoPtr DeviceRegistry::cloudDevInfoBySerial(const char* serial) {
  if (!serial || serial[0] == '\0') return DevInfoPtr();
  QMutexLocker lock(&m_mapMutex);
  return firstWithTextLocked(serial, sizeof(ORV_DEV_INFO::devSn), [&](const ORV_DEV_INFO* d) {
    return isCloudDevice(d) && d->channelNo == 0 && !isChannelDevId(d->key) && fieldEquals(d->devSn, serial);
  });
}

DevInfoPtr DeviceRegistry::cloudDevInfoByDevId(const char* devId) {
  if (!devId || devId[0] == '\0') return DevInfoPtr();
  QMutexLocker lock(&m_mapMutex);
  return firstWithTextLocked(devId, sizeof(ORV_DEV_INFO::devId), [&](const ORV_DEV_INFO* d) {
    return isCloudDevice(d) && d->channelNo == 0 && !isChannelDevId(d->key) && fieldEquals(d->devId, devId);
  });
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
  return entryOfLocked(dev) >= 0;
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
  return static_cast<int>(m_byRecord.size());
}

int DeviceRegistry::setStreamHandle(const QString& key, ORV_DEV_INFO* dev, int stream, int handle) {
  if (!dev || stream < 0 || stream > 1) return -1;
  QMutexLocker lock(&m_mapMutex);
  const DevInfoPtr target = underKeyLocked(key, keyHash(key), isCloudDevice(dev));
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

const DbDevInfo* DeviceRegistry::cachedRow(const RowCache& c, const char* key, size_t size) {
  const DbDevInfo* found = nullptr;
  c.byKey.forEach(textHash(key, size), [&](uint32_t at) {
    const DbDevInfo& row = c.rows[at];
    if (strnlen(row.key, sizeof(row.key)) != size || std::memcmp(row.key, key, size) != 0) return true;
    found = &row;
    return false;
  });
  return found;
}

void DeviceRegistry::loadRecentPlayStatus(ORV_DEV_INFO* dev) {
  if (!dev) return;
  // The owner's name as it stands (no copy for each device of a list); the
  // cache keeps a copy of its own.
  const char* ownerName = deviceOwner(isCloudDevice(dev));
  const QByteArray owner = QByteArray::fromRawData(ownerName, static_cast<int>(std::strlen(ownerName)));
  auto cached = m_rowCache.find(owner);
  if (cached == m_rowCache.end()) {
    // Every stored row of the owner: a list restores the state of each of
    // its devices, not only of those among the first rows.
    std::vector<DbDevInfo> rows;
    const storedrows::ReadResult read = storedrows::readDeviceRows(ownerName, &rows);
    if (read.rc != 0) {
      writeLog(0, "cms_db_getDevices return error code=%d", read.rc);
      m_rowCache.insert(QByteArray(ownerName), RowCache());  // no rows until released
      return;
    }
    if (!read.whole)
      writeLog(0, "loadRecentPlayStatus: more than %d devices are stored; the first are restored",
               storedrows::kMaxDeviceRows);
    RowCache c;
    c.rows = std::move(rows);
    c.byKey.reserve(c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const DbDevInfo& row = c.rows[i];
      // A key that fills its column has no end inside it: no record's key,
      // cut to the column with its end, is equal to it.
      const size_t n = strnlen(row.key, sizeof(row.key));
      if (n == sizeof(row.key)) continue;
      // The first row of a key holds.
      if (cachedRow(c, row.key, n) == nullptr) c.byKey.insert(textHash(row.key, n), static_cast<uint32_t>(i));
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
  const DbDevInfo* found = cachedRow(cached.value(), rowKey, strnlen(rowKey, sizeof(rowKey)));
  if (!found) return;
  const DbDevInfo& row = *found;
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

void DeviceRegistry::getGroupNames(QStringList* out, bool cloud) {
  if (!out) return;
  QMutexLocker lock(&m_groupMutex);
  const QList<DevGroupInfo>& list = cloud ? m_cloudGroups : m_localGroups;
  for (const DevGroupInfo& g : list) out->append(groupNameText(g.name));
}
