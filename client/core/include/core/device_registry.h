#pragma once
// DeviceRegistry: the client's one table of device records.
//
// Two maps keyed by text (local kinds, and the cloud kinds 2 and 3), each
// ordered by key; the groups of both kinds; and the set of registered records
// that callback threads consult. Map keys: a device's key text; a channel
// record's "<parent key>-CH-<n>".
//
// Ownership. The registry holds its records by shared pointer (DevInfoPtr).
// delDevInfo drops the registry's reference; the record is destroyed when the
// last holder lets go, so nobody deletes a registered record by hand. A callback
// thread that was handed a record pointer as context resolves it with
// acquireDevInfo(): the returned shared pointer keeps the record alive for as
// long as the callback uses it, even if the GUI thread removes the device
// meanwhile. (Better still, give the callback a std::weak_ptr from weakDevInfo()
// as its context: a weak pointer can never be confused with a later record at a
// reused address.)
//
// Look-ups "local first": the local map in key order, then the cloud map. The
// raw-pointer look-ups return the registry's own record for use on the calling
// thread; their shared forms (devInfo..., returning DevInfoPtr) are for use
// across threads.
//
// The look-ups by handle, device id, serial and key text go through hash
// indexes of the registered records, so their cost does not grow with the
// number of devices. An index entry is only a candidate: the record's current
// fields decide, so a field cleared or changed behind the registry's back is
// never found under its old value. A new value of one of those fields on a
// registered record must be written through the setters below (setLoginHandle,
// setStreamHandle, setDevId, setSerial, setKeyText), or the record is not
// found under it. Records not registered yet are written as the caller likes:
// addDevInfo indexes the values it finds. The channel number is no index key
// and may be written as is.
//
// Differences from the plain table worth knowing:
// - a record enters the valid set only when addDevInfo stored it (a duplicate
//   key gives -2 and the record is not registered);
// - a handle of 0 means "no handle" and never matches;
// - stored channel names are matched by their channel number, not by position;
// - the row cache of loadRecentPlayStatus is kept per owner key and holds
//   every stored row of that owner.
#include "core/dev_info.h"
#include "core/slot_index.h"

#include "ostradb/cms_db.h"

#include <atomic>
#include <cstdint>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <QHash>
#include <QVarLengthArray>
#include <memory>
#include <vector>

class DeviceRegistry {
 public:
  using DevInfoMap = QMap<QString, ORV_DEV_INFO*>;
  using DevInfoPtrMap = QMap<QString, DevInfoPtr>;

  DeviceRegistry();
  ~DeviceRegistry();
  DeviceRegistry(const DeviceRegistry&) = delete;
  DeviceRegistry& operator=(const DeviceRegistry&) = delete;

  // The map key of channel c of the device with key text parentKey.
  static QString channelMapKey(const QString& parentKey, int channel);

  // Loading from the local database (owner keys from globals.h); each load
  // reads every stored row of its owner (stored_rows.h).
  void load(bool cloud);         // loadGroups, then loadDevInfos
  // With no group stored the default group is made and stored; it is listed
  // also when the database refuses it (every start makes it again). That
  // refusal, and groups that could not be read (then no default group is
  // made), are noted for the notice after the login (store_notices.h).
  void loadGroups(bool cloud);
  void loadDevInfos(bool cloud);
  // True while the last loadDevInfos of that side could not read the stored
  // rows (the database answered an error): the registry then holds none of
  // them, which is not the same as having none stored.
  bool deviceRowsUnread(bool cloud) const { return m_rowsUnread[cloud ? 1 : 0]; }

  // 0 added; -1 null record; -2 key already taken (the record is not registered).
  int addDevInfo(const QString& key, DevInfoPtr dev);
  // 0 and *out = the new record; -1 null source; -2 empty key; -3 already
  // registered (credentials and name updated, *out untouched).
  int addDevInfoCopy(const ORV_DEV_INFO* src, ORV_DEV_INFO** out);
  // The record itself registered under its key, given first what
  // addDevInfoCopy gives a copy (the default group, its key for a name, the
  // ports of its kind): for a producer that built the record for the
  // registry. Returns as addDevInfoCopy.
  int addOwnDevInfo(const DevInfoPtr& dev);
  // Room for `more` records beyond those registered, in every index, taken
  // before a list registers them one by one.
  void reserveFor(int more);
  // The channel records of an NVR or multi-channel device: 0, or -1 for null or
  // a device without channels.
  int createChannelDevInfos(ORV_DEV_INFO* dev);
  // Removes the entry of that key from the local and then the cloud map.
  void delDevInfo(const QString& key);

  int getDevInfo(const QString& key, ORV_DEV_INFO** out);
  int findDevInfo(const QString& key, ORV_DEV_INFO** out, bool cloud);
  int getDevInfoByHandle(int handle, ORV_DEV_INFO** out);
  int getAnyDevInfoByHandle(int handle, ORV_DEV_INFO** out);
  int getDevInfoByDevId(const char* devId, ORV_DEV_INFO** out);
  int getDevInfoByDevIdAndChannel(const char* devId, int channel, ORV_DEV_INFO** out);
  int getDevInfoMap(DevInfoMap* out, bool cloud);

  // Shared forms of the look-ups; null when nothing matches.
  DevInfoPtr devInfo(const QString& key);
  // The record under key in the local or the cloud map only (findDevInfo's).
  DevInfoPtr devInfo(const QString& key, bool cloud);
  DevInfoPtr devInfoByKeyAndChannel(const char* key, int channel);
  DevInfoPtr devInfoByHandle(int handle, bool includeChannels = false);
  DevInfoPtr devInfoByDevId(const char* devId);
  // Changes whenever a record is registered, removed or re-indexed: while it
  // stays the same, a look-up by an indexed text finds what it found before
  // (unless a record's indexed field was changed without the registry).
  uint64_t version() const { return m_version.load(std::memory_order_acquire); }
  DevInfoPtr devInfoByDevIdAndChannel(const char* devId, int channel);
  DevInfoPtr devInfoBySerial(const char* serial);
  // The cloud account's device (not a channel record) of that serial, or of
  // that device ID.
  DevInfoPtr cloudDevInfoBySerial(const char* serial);
  DevInfoPtr cloudDevInfoByDevId(const char* devId);
  int getDevInfoPtrMap(DevInfoPtrMap* out, bool cloud);

  bool isValidDevInfo(const ORV_DEV_INFO* dev);
  // A strong reference to a registered record; null when dev is not registered.
  DevInfoPtr acquireDevInfo(const ORV_DEV_INFO* dev);
  std::weak_ptr<ORV_DEV_INFO> weakDevInfo(const ORV_DEV_INFO* dev);

  // 0; -1 null record or stream not 0/1; -2 key not in the record's map.
  int setStreamHandle(const QString& key, ORV_DEV_INFO* dev, int stream, int handle);

  // Writes of the indexed fields; the index follows when dev is registered.
  // Null records and streams other than 0/1 are ignored.
  void setLoginHandle(ORV_DEV_INFO* dev, int handle);
  void setStreamHandle(ORV_DEV_INFO* dev, int stream, int handle);
  void setDevId(ORV_DEV_INFO* dev, const QByteArray& devId);
  void setSerial(ORV_DEV_INFO* dev, const QByteArray& serial);
  void setKeyText(ORV_DEV_INFO* dev, const QByteArray& key);
  QList<int> getLowPowerCloudIds();

  void loadRecentPlayStatus(ORV_DEV_INFO* dev);
  void releaseDbDeviceCache();

  int addGroup(DevGroupInfo group, bool cloud);
  int removeGroup(const QString& name, bool cloud);
  int getGroupList(QList<DevGroupInfo>* out, bool cloud);
  void getGroupNames(QStringList* out, bool cloud);

  // The record reset (see resetDevInfo); touches no registry state.
  static int initDevInfo(ORV_DEV_INFO* dev);

  // Number of registered records (both maps).
  int count();

 private:
  // What a registered record was indexed under, and where it stands in the
  // look-up order (local before cloud, then map key). The entries lie side
  // by side in one array; a free one holds no record.
  struct IndexEntry {
    DevInfoPtr record;  // the registry's hold on it
    QString mapKey;
    bool cloud = false;
    int handles[3] = {};
    // The texts as they were when indexed (up to the field's size, no end
    // inside the field needed), in place: no allocation of their own.
    uint8_t devIdSize = 0, serialSize = 0, keyTextSize = 0;
    char devId[sizeof(ORV_DEV_INFO::devId)];
    char serial[sizeof(ORV_DEV_INFO::devSn)];
    char keyText[sizeof(ORV_DEV_INFO::key)];
  };
  // The first record of the look-up order among the entries under hash
  // whose indexed value matches (match) and whose fields do now (pred).
  template <class Match, class Pred>
  DevInfoPtr firstLocked(const SlotIndex& index, uint32_t hash, Match match, Pred pred) const;
  // The same among the records indexed under a text, for a field of
  // fieldSize bytes.
  template <class Pred>
  DevInfoPtr firstWithTextLocked(const char* text, size_t fieldSize, Pred pred) const;
  template <class Pred>
  DevInfoPtr scanLocked(Pred pred) const;
  // The entry, or -1, and the record (null when none) under a map key in the
  // local or the cloud map; hash is the key's.
  int entryUnderKeyLocked(const QString& key, uint32_t hash, bool cloud) const;
  const DevInfoPtr& underKeyLocked(const QString& key, uint32_t hash, bool cloud) const;
  // The entry of a registered record, or -1.
  int entryOfLocked(const ORV_DEV_INFO* dev) const;
  // Indexes a record, in its entry when it has one (reindexing), else in a
  // new one.
  void indexLocked(const DevInfoPtr& dev, const QString& mapKey, bool cloud, int entry = -1);
  // Takes a record's values out of the indexes; its entry is kept for a
  // reindex, or let go.
  void unindexLocked(int entry, bool keepEntry);
  void reindexLocked(ORV_DEV_INFO* dev);
  DevInfoPtr ptrForLocked(const ORV_DEV_INFO* raw) const;

  QMutex m_mapMutex;
  std::atomic<uint64_t> m_version{0};
  DevInfoPtrMap m_local;
  DevInfoPtrMap m_cloud;
  std::vector<IndexEntry> m_entries;  // every registered record
  std::vector<uint32_t> m_freeEntries;
  SlotIndex m_byRecord;   // the entry of each registered record
  SlotIndex m_byMapKey;   // the entries by map key (local and cloud)
  // Login and stream handles, 0 left out: the entries under each (mostly
  // one, held in place). A hash of its own: a look-up by a handle nobody
  // has (an answer of a device that is gone) ends at its empty bucket.
  QHash<int, QVarLengthArray<uint32_t, 1>> m_byHandle;
  // Device IDs, serials and key texts in one index (a cloud device's ID is
  // its key text: one value for both); under a text the records that had it
  // in any of those fields, and each look-up tests its own field. An empty
  // text is left out: its look-ups walk the maps.
  SlotIndex m_byText;

  QMutex m_groupMutex;
  QList<DevGroupInfo> m_localGroups;
  QList<DevGroupInfo> m_cloudGroups;

  // Row cache of loadRecentPlayStatus, per owner key, with the index of the
  // first row of each key (a list of many devices looks each one up);
  // GUI thread only.
  struct RowCache {
    std::vector<DbDevInfo> rows;
    SlotIndex byKey;  // the row places by a hash of their key
  };
  // The first cached row of a key (size bytes); null when none.
  static const DbDevInfo* cachedRow(const RowCache& c, const char* key, size_t size);
  QHash<QByteArray, RowCache> m_rowCache;
  bool m_rowsUnread[2] = {false, false};  // local, cloud: see deviceRowsUnread
};
