#pragma once
// Global: the playback module's registry of PlayerDevice entries (one
// device-playback registry and one local-playback registry, each with cloud
// and local devices and channels), its data folders and database path, and
// its two request tasks.
//
// Choices beyond the plain registry:
//  - every map access is guarded by one read-write lock, because SDK callback
//    threads look entries up (findDevice) while the GUI thread changes them;
//    the lock is never held while a page, an entry or the SDK is called;
//  - the database file is never made writable for others: an existing file
//    is set to owner read and write only;
//  - adding a device does not drop the login-handle entry that was just
//    registered for it (the local-playback twin's old login is reset in
//    place).
#include <QReadWriteLock>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "device/playback/orvalink_task.h"
#include "device/playback/player_device.h"

struct ORV_DEV_INFO;
class PlaybackPage;

// One of the playback registry's maps of entries by ID. A look-up is a hash
// look-up (a cloud list refreshes tens of thousands of entries), and the
// entries lie side by side, so that a walk over all of them reads one array;
// they are in no particular order (sorted() gives them in ID order).
class PlayerDeviceTable {
 public:
  using Entry = std::pair<std::string, PlayerDevicePtr>;

  PlayerDevicePtr find(const std::string &id) const;
  bool contains(const std::string &id) const { return m_index.count(id) != 0; }
  // Adds dev under id; false (and nothing changed) when id is there.
  bool insert(const std::string &id, const PlayerDevicePtr &dev);
  // Adds or replaces the entry under id.
  void assign(const std::string &id, const PlayerDevicePtr &dev);
  void erase(const std::string &id);
  void clear();
  size_t size() const { return m_entries.size(); }
  // Room for `more` entries beyond those held.
  void reserveMore(size_t more);
  const std::vector<Entry> &entries() const { return m_entries; }
  std::map<std::string, PlayerDevicePtr> sorted() const;

 private:
  std::vector<Entry> m_entries;
  std::unordered_map<std::string, size_t> m_index;  // where each ID's entry is
};

class Global {
 public:
  using DeviceMap = std::map<std::string, PlayerDevicePtr>;

  static std::shared_ptr<Global> getInstance();
  ~Global();

  // Lets the request tasks run and makes the data folders from the stored
  // paths (applyConfiguredFolders; the start tells a folder it cannot use).
  void init();
  // The stored video, picture and record paths (configuration item 1) as the
  // data folders, made as makeDataFolders makes them; the request tasks are
  // left as they are. The start calls it to tell a folder it cannot use.
  bool applyConfiguredFolders();
  // Makes the picture, record and video folders in that order, each one
  // tried whatever became of the one before; true when all three can be
  // used. The ones that cannot are in dataFolderProblems() (and the log,
  // each once while it stays the same).
  bool makeDataFolders();
  // A data folder the last makeDataFolders could not use and why (the
  // system's error text, or "it is not a folder" / "it cannot be written").
  struct DataFolderProblem {
    std::string folder;
    std::string reason;
  };
  // Every one of the three it could not use, in the order above (at most
  // three); empty when it could use all of them.
  std::vector<DataFolderProblem> dataFolderProblems() const { return m_folderProblems; }
  void shutdown();
  void setRecordWnd(PlaybackPage *page);
  void setLocalVideoReplayWnd(PlaybackPage *page);
  PlaybackPage *recordWnd() const { return m_recordWnd; }
  PlaybackPage *localVideoReplayWnd() const { return m_localWnd; }

  // The entry (or channel) of that ID in either side's map: the device
  // playback registry's cloud entry first, the local playback's LAN one.
  PlayerDevicePtr findDevice(const char *id);
  PlayerDevicePtr findLocalDevice(const char *id);
  // The entry of that ID on one side only (a LAN camera and a cloud camera
  // may have one ID); a device record's changes reach only its own side's.
  PlayerDevicePtr findDevice(const char *id, bool cloud);
  PlayerDevicePtr findLocalDevice(const char *id, bool cloud);
  // The sleep of a device by its record, kept by its entries (the one owner
  // of when the program learned that it sleeps, PlayerDevice::noteAsleep):
  // noteAsleep marks both entries of the record's side asleep since now
  // unless a time is already known; sleepTimeOf is that time, 0 when none
  // is known (what deviceSleepTime asks, core/error_texts.h).
  void noteAsleep(const ORV_DEV_INFO *record);
  qint64 sleepTimeOf(const ORV_DEV_INFO *record);
  // The side a local search or replay notice names its entry by (it goes
  // in the request's param3 and comes back with the answer): not said (the
  // entry of that ID, LAN side first), the LAN side, the cloud side.
  enum LocalSide { kSideAny = 0, kSideLan = 1, kSideCloud = 2 };
  static int localSideOf(const PlayerDevice &dev);
  PlayerDevicePtr findLocalDeviceOnSide(const char *id, int side);
  DeviceMap getDevices(bool isCloud);
  // The IDs of the device-playback registry's cloud or local devices, in no
  // particular order.
  std::vector<std::string> deviceIds(bool isCloud);
  DeviceMap getLocalDevices(bool isCloud);

  void storeDevice(PlayerDevicePtr dev, bool notify);
  void storeLocalDevice(PlayerDevicePtr dev, bool notify);
  void syncChannels(PlayerDevicePtr dev);
  void syncLocalChannels(PlayerDevicePtr dev);
  void removeDevice(PlayerDevicePtr dev);
  void removeLocalDevice(PlayerDevicePtr dev);
  void removeAllDevices(bool isCloud);
  // Room for `more` devices (and their local twins) of that side, taken
  // before a device list adds them one by one.
  void reserveDevices(bool isCloud, size_t more);

  void notifyDevStatusChange(PlayerDevicePtr dev);
  void notifyLocalDevStatusChange(PlayerDevicePtr dev);
  void addGroup(const char *name, int seq, bool isCloud);
  void delGroup(const char *name, bool isCloud);

  void postDeviceEvent(int loginHandle, int eventCode, const char *text);
  // requestId: the request ID the device echoed in the answer (0: none).
  // replay: the replay handle the layer names as the one whose start or end
  // it tells (OL_Loc_MessageReplay); 0 for an answer the device sent.
  void postDeviceResponse(int loginHandle, int packedCode, const char *xml, quint32 requestId = 0, int replay = 0);
  void postCloudResponse(int responseType, const void *record, int length, quint64 ownStart = 0);
  void postDevicePlaybackRequest(int kind, int devId, int param2, int param3);
  void postLocalPlaybackRequest(int kind, const char *devId, int param2, int param3, const char *text);

  // Synchronisation with the client's device records.
  void addDevice(ORV_DEV_INFO *rec);
  void delDevice(ORV_DEV_INFO *rec);
  void updateDeviceInfo(ORV_DEV_INFO *rec);
  void updateDeviceGroup(ORV_DEV_INFO *rec);
  void updateSharePermission(ORV_DEV_INFO *channelRecord, int channel);
  void addChannel(ORV_DEV_INFO *rec, int channel);
  void updateDeviceId(ORV_DEV_INFO *rec, const std::string &newId);

  // Folders (no trailing separator for the defaults).
  std::string appDir() const { return m_appDir; }
  std::string dbPath() const { return m_dbPath; }
  std::string pictureFolder() const { return m_pictureFolder; }
  std::string recordFolder() const { return m_recordFolder; }
  std::string videoFolder() const { return m_videoFolder; }
  // Re-roots the folders (start-up and tests); the data root by default.
  void setAppDir(const std::string &dir);

  OrvalinkTask *firstTask() { return m_task1; }

  // The channel copy from a source entry (device ID, login texts, key,
  // ports, kind, name, serial, group).
  static void copyChannelFields(PlayerDevice &dst, const PlayerDevice &src);

 private:
  friend struct GlobalTestAccess;
  // The plain cloud cameras whose entries are made on first use.
  struct PendingEntries;
  bool deferEntries(const ORV_DEV_INFO *rec);
  void makePendingEntries(const std::string &id);
  void makeAllPendingEntries();
  bool updatePendingEntries(const ORV_DEV_INFO *rec, bool groupOnly);
  std::unique_ptr<PendingEntries> m_pending;
  std::atomic<size_t> m_pendingCount{0};  // while not 0, look-ups make what they find pending
  std::recursive_mutex m_makeMutex;       // one making at a time; a look-up waits for it

  Global();
  PlayerDevicePtr findIn(std::initializer_list<PlayerDeviceTable *> maps, const std::string &id);
  void eraseFrom(std::initializer_list<PlayerDeviceTable *> maps, const std::string &id);
  void insertChannels(PlayerDevicePtr dev, PlayerDeviceTable &map);
  // Adds dev under its ID when the map lacks it (returns null), else returns the stored entry.
  PlayerDevicePtr insertOrFind(PlayerDeviceTable &m, const PlayerDevicePtr &dev);
  // Why folder cannot be used (made if missing); empty when it can.
  static std::string folderProblem(const std::string &folder);

  std::vector<DataFolderProblem> m_folderProblems;
  std::string m_appDir, m_dbPath, m_pictureFolder, m_recordFolder, m_videoFolder;
  QString m_cfgVideo, m_cfgPicture, m_cfgRecord;
  OrvalinkTask *m_task1 = nullptr;
  OrvalinkTask *m_task2 = nullptr;
  PlaybackPage *m_recordWnd = nullptr;
  PlaybackPage *m_localWnd = nullptr;

  QReadWriteLock m_lock;
  PlayerDeviceTable m_dpCloud, m_dpCloudCh, m_lpCloud, m_lpCloudCh, m_dpLocal, m_dpLocalCh, m_lpLocal, m_lpLocalCh;
};
