#include "device/playback/global.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QReadLocker>
#include <QThread>
#include <QWriteLocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/dev_info.h"
#include "core/error_texts.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/slot_index.h"
#include "device/playback/orvalink_impl.h"
#include "device/playback/playback_view.h"
#include "os/data_root.h"

#ifdef KALMORA_HAVE_CLIENT_APP
#include "app/client_config.h"
#endif

namespace {

template <class Rec>
std::string recDevId(const Rec *rec) {
  return std::string(rec->devId, strnlen(rec->devId, sizeof rec->devId));
}
struct PendingSource;
std::string recDevId(const PendingSource *s);

template <size_t N>
std::string fieldString(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}
const std::string &fieldString(const std::string &field) { return field; }

bool isCloudType(int t) { return t == 2 || t == 3; }

// Fields of a device-playback entry from a record (new entry).
// A record's char[N] text into a string, without a copy in between (a cloud
// list refreshes every entry of tens of thousands).
template <size_t N>
void assignField(std::string &out, const char (&field)[N]) {
  out.assign(field, strnlen(field, N));
}
void assignField(std::string &out, const std::string &field) { out = field; }

template <class Rec>
void fillCommon(PlayerDevice &e, const Rec *rec) {
  assignField(e.name, rec->devName);
  assignField(e.serial, rec->devSn);
  assignField(e.groupName, rec->groupName);
  assignField(e.user, rec->user);
  assignField(e.password, rec->password);
  e.loginInfo.setUser(e.user);
  e.loginInfo.setPassword(e.password);
  e.online = rec->devIsOnline != 0;
  if (isCloudType(rec->type)) e.passwordCorrect = rec->devIsOnline != 2 && rec->isCorrectPassword;
  e.isBindVersion = rec->isBindVersion;
  e.feature = static_cast<uint32_t>(rec->feature);
  e.lastHeartTime = rec->lastHeartTime;
  // A low-power device's last heart beat is when it fell asleep (the list's
  // own word, taken over what was found before).
  if (rec->feature & 8u)
    e.noteAsleep(rec->lastHeartTime);
  else
    e.noteAwake();
  e.devSubType = rec->devSubType;
  e.NetWorkMode = rec->NetWorkMode;
  e.online4g = rec->onlineStatus4g == 1;
}

template <class Rec>
void fillIdentity(PlayerDevice &e, const Rec *rec) {
  e.id = recDevId(rec);
  e.type = rec->type;
  e.seq = rec->seq;
  e.isTop = rec->isTop;
  e.groupId = rec->groupId;
  e.loginInfo.setDeviceId(e.id);
  e.loginInfo.setKeyText(fieldString(rec->key));
  e.loginInfo.setRtspPort(rec->rtspPort);
  e.loginInfo.setDevicePort(rec->devPort);
  e.loginHandle.store(rec->loginHandle > 0 ? rec->loginHandle : 0);
  // A cloud device's ID is its numeric cloud id (the wake request names it).
  if (isCloudType(rec->type)) e.cloudId = e.id;
}

template <class Rec>
void fillPlan(PlayerDevice &e, const Rec *rec) {
  e.remind = rec->remind;
  e.comboType = rec->comboType;
  e.isLifeFree = rec->isLifeFree;
}

// A plain cloud camera waits for its two entries until something asks for
// them (see Global::addDevice): the record's fields they are made from, as
// they were handed over.
struct PendingSource {
  int32_t type = 0;
  int64_t seq = 0;
  bool isTop = false;
  int64_t groupId = 0;
  int32_t rtspPort = 0;
  int32_t devPort = 0;
  int32_t loginHandle = 0;
  int32_t devIsOnline = 0;
  bool isCorrectPassword = true;
  bool isBindVersion = false;
  uint64_t feature = 0;
  int64_t lastHeartTime = 0;
  int32_t devSubType = 0;
  int32_t NetWorkMode = 0;
  int32_t onlineStatus4g = 0;
  int32_t remind = 0;
  int32_t comboType = 0;
  bool isLifeFree = false;
  int32_t isBinder = 0;
  int32_t channelCount = 0;
  int32_t channelNo = 0;
  std::string devChannelStates;
  // The record's texts up to their end (most are short: held in place, not
  // in 0.65 KB of fixed fields for each camera of a list).
  std::string key;
  std::string devId;
  std::string devName;
  std::string devSn;
  std::string groupName;
  std::string user;
  std::string password;
};

std::string recDevId(const PendingSource *s) { return s->devId; }

// What a later record of a camera changes in its entries (updateDeviceInfo
// takes these from it); the rest is the camera's from its first record.
void takeLaterFields(PendingSource &s, const ORV_DEV_INFO *rec) {
  assignField(s.devName, rec->devName);
  assignField(s.devSn, rec->devSn);
  assignField(s.groupName, rec->groupName);
  assignField(s.user, rec->user);
  assignField(s.password, rec->password);
  s.devIsOnline = rec->devIsOnline;
  s.isCorrectPassword = rec->isCorrectPassword;
  s.isBindVersion = rec->isBindVersion;
  s.feature = rec->feature;
  s.lastHeartTime = rec->lastHeartTime;
  s.devSubType = rec->devSubType;
  s.NetWorkMode = rec->NetWorkMode;
  s.onlineStatus4g = rec->onlineStatus4g;
  s.remind = rec->remind;
  s.comboType = rec->comboType;
  s.isLifeFree = rec->isLifeFree;
  s.seq = rec->seq;
  s.isTop = rec->isTop;
  s.groupId = rec->groupId;
  s.isBinder = rec->isBinder;
}

// What a stored entry takes over from a newer record of the same device,
// in both the device and the local playback lists.
void refreshStoredFields(PlayerDevice &e, const PlayerDevice &s) {
  e.loginInfo.setDeviceId(s.loginInfo.deviceId());
  e.type = s.type;
  e.loginInfo.setKeyText(s.loginInfo.keyText());
  e.loginInfo.setUser(s.loginInfo.user());
  e.loginInfo.setPassword(s.loginInfo.password());
  e.loginInfo.setRtspPort(s.loginInfo.rtspPort());
  e.loginInfo.setDevicePort(s.loginInfo.devicePort());
  e.name = s.name;
  e.serial = s.serial;
  e.groupName = s.groupName;
  e.id = s.id;
  e.feature = s.feature;
  e.lastHeartTime = s.lastHeartTime;
  e.devSubType = s.devSubType;
  e.isBindVersion = s.isBindVersion;
}

}  // namespace

// ---------------------------------------------------------------------------

PlayerDevicePtr PlayerDeviceTable::find(const std::string &id) const {
  auto it = m_index.find(id);
  return it == m_index.end() ? nullptr : m_entries[it->second].second;
}

bool PlayerDeviceTable::insert(const std::string &id, const PlayerDevicePtr &dev) {
  if (!m_index.emplace(id, m_entries.size()).second) return false;
  m_entries.emplace_back(id, dev);
  return true;
}

void PlayerDeviceTable::assign(const std::string &id, const PlayerDevicePtr &dev) {
  auto it = m_index.find(id);
  if (it != m_index.end())
    m_entries[it->second].second = dev;
  else
    insert(id, dev);
}

void PlayerDeviceTable::erase(const std::string &id) {
  auto it = m_index.find(id);
  if (it == m_index.end()) return;
  // The last entry takes the erased one's place.
  const size_t at = it->second;
  m_index.erase(it);
  if (at + 1 != m_entries.size()) {
    m_entries[at] = std::move(m_entries.back());
    m_index[m_entries[at].first] = at;
  }
  m_entries.pop_back();
}

void PlayerDeviceTable::reserveMore(size_t more) {
  m_entries.reserve(m_entries.size() + more);
  m_index.reserve(m_index.size() + more);
}

void PlayerDeviceTable::clear() {
  m_index.clear();
  m_entries.clear();
}

std::map<std::string, PlayerDevicePtr> PlayerDeviceTable::sorted() const {
  std::map<std::string, PlayerDevicePtr> out;
  for (const Entry &e : m_entries) out.emplace(e.first, e.second);
  return out;
}

// ---------------------------------------------------------------------------

struct Global::PendingEntries {
  struct Camera {
    PendingSource src;
    // The twin keeps the order fields it was made with; the device entry
    // takes a later record's.
    int64_t twinSeq = 0;
    bool twinIsTop = false;
    int64_t twinGroupId = 0;
    bool updated = false;  // a later record was applied: its channel and share permission
    int channel = -1;
    QString sharePermission;
  };
  // A camera pending: its ID and the index of its state's slot. These lie
  // side by side in one array, found by ID through an index of their
  // places (no node for each camera), so that the look-ups of a first list
  // and the walks over every pending camera read a few MB in order, not a
  // node of its own for each camera, nor its whole state (some 450 bytes,
  // written once into slots sized up front for a list).
  struct Named {
    std::string id;
    uint32_t slot = 0;
    bool device = true;  // false: the device's entry was removed, only the twin is to be made
  };
  std::vector<Named> cameras;  // in no particular order
  SlotIndex byId;              // the places in cameras
  std::vector<Camera> states;
  std::vector<uint32_t> freeSlots;

  static uint32_t hashOf(const std::string &id) { return SlotIndex::hashBytes(id.data(), id.size()); }
  Camera &at(const Named &n) { return states[n.slot]; }
  // The place of the camera in cameras, or -1.
  long find(const std::string &id) const {
    long found = -1;
    byId.forEach(hashOf(id), [&](uint32_t place) {
      if (cameras[place].id != id) return true;
      found = static_cast<long>(place);
      return false;
    });
    return found;
  }
  // The camera, a new one with an empty slot; second tells whether it is new.
  std::pair<Named *, bool> make(const std::string &id) {
    const long place = find(id);
    if (place >= 0) return {&cameras[static_cast<size_t>(place)], false};
    Named n;
    n.id = id;
    if (!freeSlots.empty()) {
      n.slot = freeSlots.back();
      freeSlots.pop_back();
    } else {
      n.slot = static_cast<uint32_t>(states.size());
      states.emplace_back();
    }
    byId.insert(hashOf(id), static_cast<uint32_t>(cameras.size()));
    cameras.push_back(std::move(n));
    return {&cameras.back(), true};
  }
  // The camera's state, taken out, and its slot given back.
  Camera take(size_t place, bool *device) {
    *device = cameras[place].device;
    Camera c = std::move(states[cameras[place].slot]);
    release(place);
    return c;
  }
  bool erase(const std::string &id) {
    const long place = find(id);
    if (place < 0) return false;
    release(static_cast<size_t>(place));
    return true;
  }
  // The last camera takes the place of the one let go; once none is
  // pending the states are let go.
  void release(size_t place) {
    states[cameras[place].slot] = Camera();
    freeSlots.push_back(cameras[place].slot);
    byId.erase(hashOf(cameras[place].id), static_cast<uint32_t>(place));
    const size_t last = cameras.size() - 1;
    if (place != last) {
      const uint32_t h = hashOf(cameras[last].id);
      byId.erase(h, static_cast<uint32_t>(last));
      byId.insert(h, static_cast<uint32_t>(place));
      cameras[place] = std::move(cameras[last]);
    }
    cameras.pop_back();
    if (cameras.empty()) {
      std::vector<Camera>().swap(states);
      std::vector<uint32_t>().swap(freeSlots);
    }
  }
  void reserve(size_t more) {
    cameras.reserve(cameras.size() + more);
    byId.reserve(cameras.size() + more);
    if (more > freeSlots.size()) states.reserve(states.size() + more - freeSlots.size());
  }
};

void Global::noteAsleep(const ORV_DEV_INFO *record) {
  if (!record) return;
  const std::string id = fieldString(record->devId);
  const bool cloud = isCloudType(record->type);
  for (const PlayerDevicePtr &e : {findDevice(id.c_str(), cloud), findLocalDevice(id.c_str(), cloud)})
    if (e) e->noteAsleep();
}

qint64 Global::sleepTimeOf(const ORV_DEV_INFO *record) {
  if (!record) return 0;
  const std::string id = fieldString(record->devId);
  const bool cloud = isCloudType(record->type);
  for (const PlayerDevicePtr &e : {findDevice(id.c_str(), cloud), findLocalDevice(id.c_str(), cloud)})
    if (e && e->sleepTimeMs() > 0) return e->sleepTimeMs();
  return 0;
}

std::shared_ptr<Global> Global::getInstance() {
  static std::shared_ptr<Global> instance(new Global);
  return instance;
}

Global::Global() {
  setAppDir(g_appDirPath.isEmpty() ? os::dataRoot() : g_appDirPath.toStdString());
  // The pages' sleep times are the entries' (one owner of them).
  setSleepTimeSource([](const ORV_DEV_INFO *record) { return getInstance()->sleepTimeOf(record); });
  m_task1 = new OrvalinkTask;
  m_task2 = new OrvalinkTask;
  // The request handlers run on the GUI thread, whichever thread first asks
  // for the registry: an SDK callback thread can be first, and events posted
  // to objects of a thread without an event loop are never delivered.
  if (QCoreApplication *app = QCoreApplication::instance()) {
    if (QThread::currentThread() != app->thread()) {
      m_task1->moveToThread(app->thread());
      m_task2->moveToThread(app->thread());
    }
  }
}

Global::~Global() {
  QWriteLocker l(&m_lock);
  for (PlayerDeviceTable *m : {&m_dpCloud, &m_dpCloudCh, &m_lpCloud, &m_lpCloudCh, &m_dpLocal, &m_dpLocalCh,
                               &m_lpLocal, &m_lpLocalCh})
    m->clear();
  delete m_task1;
  delete m_task2;
}

void Global::setAppDir(const std::string &dir) {
  m_appDir = dir;
  m_dbPath = dir + "/kalmora.db";
  m_pictureFolder = dir + "/picture";
  m_recordFolder = dir + "/record";
  m_videoFolder = dir + "/video";
  // The database's mode is the database layer's (cms_db_init): it narrows
  // the file only once it opened as its database, never a user's file at
  // the name.
}

void Global::init() {
  m_task1->resume();
  m_task2->resume();
  applyConfiguredFolders();
}

bool Global::applyConfiguredFolders() {
#ifdef KALMORA_HAVE_CLIENT_APP
  ClientConfigAll all{};
  if (getConfigItem(CFG_ITEM_ALL, &all) == 0) {
    m_cfgVideo = QString::fromUtf8(all.paths.videoPath, static_cast<int>(strnlen(all.paths.videoPath, 300)));
    m_cfgPicture = QString::fromUtf8(all.paths.picturePath, static_cast<int>(strnlen(all.paths.picturePath, 300)));
    m_cfgRecord = QString::fromUtf8(all.paths.recordPath, static_cast<int>(strnlen(all.paths.recordPath, 300)));
  }
#endif
  return makeDataFolders();
}

bool Global::makeDataFolders() {
  auto apply = [](const QString &cfg, std::string &folder) {
    if (cfg.isEmpty()) return;
    QString f = cfg;
    if (!f.endsWith('/') && !f.endsWith('\\')) f += '/';
    folder = f.toStdString();
  };
  apply(m_cfgPicture, m_pictureFolder);
  apply(m_cfgRecord, m_recordFolder);
  apply(m_cfgVideo, m_videoFolder);
  const std::vector<DataFolderProblem> before = std::move(m_folderProblems);
  m_folderProblems.clear();
  // Every folder is tried: the start names all that cannot be used at once,
  // not one per start.
  for (const std::string &f : {m_pictureFolder, m_recordFolder, m_videoFolder}) {
    const std::string reason = folderProblem(f);
    if (reason.empty()) continue;
    m_folderProblems.push_back(DataFolderProblem{f, reason});
    // Each page that starts applies the folders again: told once.
    const bool told = std::any_of(before.begin(), before.end(), [&](const DataFolderProblem &p) {
      return p.folder == f && p.reason == reason;
    });
    if (!told) writeLog(0, "Global: the data folder %s cannot be used: %s", f.c_str(), reason.c_str());
  }
  return m_folderProblems.empty();
}

std::string Global::folderProblem(const std::string &folder) {
  const QString path = QDir::cleanPath(QString::fromStdString(folder));
  // Made as Qt makes folders (0777 less the umask), with the system's reason
  // when it cannot be (a part of it is a file: "Not a directory").
  if (!os::makePath(path.toStdString(), 0777)) return errno != 0 ? std::strerror(errno) : "it cannot be created";
  const QByteArray name = QFile::encodeName(path);
  if (::access(name.constData(), W_OK | X_OK) != 0) return "it cannot be written";
  return std::string();
}

void Global::shutdown() {
  std::vector<PlayerDevicePtr> all;
  {
    QReadLocker l(&m_lock);
    for (PlayerDeviceTable *m : {&m_dpCloudCh, &m_dpLocalCh, &m_dpCloud, &m_dpLocal})
      for (const auto &kv : m->entries()) all.push_back(kv.second);
  }
  for (auto &d : all) d->release();
  m_task1->stop();
  m_task2->stop();
}

void Global::setRecordWnd(PlaybackPage *page) {
  // A page shows every entry: the pending ones are made before it is told of any.
  if (page) makeAllPendingEntries();
  m_recordWnd = page;
  m_task1->setReceiver(page ? page->answerReceiver() : nullptr);
}

void Global::setLocalVideoReplayWnd(PlaybackPage *page) {
  if (page) makeAllPendingEntries();
  m_localWnd = page;
  m_task2->setReceiver(page ? page->answerReceiver() : nullptr);
}

// ---------------------------------------------------------------------------
// Look-ups

PlayerDevicePtr Global::findIn(std::initializer_list<PlayerDeviceTable *> maps, const std::string &id) {
  QReadLocker l(&m_lock);
  for (PlayerDeviceTable *m : maps)
    if (PlayerDevicePtr d = m->find(id)) return d;
  return nullptr;
}

void Global::eraseFrom(std::initializer_list<PlayerDeviceTable *> maps, const std::string &id) {
  QWriteLocker l(&m_lock);
  for (PlayerDeviceTable *m : maps) m->erase(id);
}

PlayerDevicePtr Global::findDevice(const char *id) {
  if (!id) return nullptr;
  if (m_pendingCount.load(std::memory_order_acquire) != 0) makePendingEntries(id);
  return findIn({&m_dpCloud, &m_dpCloudCh, &m_dpLocal, &m_dpLocalCh}, id);
}

PlayerDevicePtr Global::findLocalDevice(const char *id) {
  if (!id) return nullptr;
  if (m_pendingCount.load(std::memory_order_acquire) != 0) makePendingEntries(id);
  return findIn({&m_lpLocal, &m_lpLocalCh, &m_lpCloud, &m_lpCloudCh}, id);
}

PlayerDevicePtr Global::findDevice(const char *id, bool cloud) {
  if (!id) return nullptr;
  if (!cloud) return findIn({&m_dpLocal, &m_dpLocalCh}, id);
  if (m_pendingCount.load(std::memory_order_acquire) != 0) makePendingEntries(id);
  return findIn({&m_dpCloud, &m_dpCloudCh}, id);
}

PlayerDevicePtr Global::findLocalDevice(const char *id, bool cloud) {
  if (!id) return nullptr;
  if (!cloud) return findIn({&m_lpLocal, &m_lpLocalCh}, id);
  if (m_pendingCount.load(std::memory_order_acquire) != 0) makePendingEntries(id);
  return findIn({&m_lpCloud, &m_lpCloudCh}, id);
}

int Global::localSideOf(const PlayerDevice &dev) { return isCloudType(dev.type) ? kSideCloud : kSideLan; }

PlayerDevicePtr Global::findLocalDeviceOnSide(const char *id, int side) {
  if (side == kSideLan || side == kSideCloud) return findLocalDevice(id, side == kSideCloud);
  return findLocalDevice(id);
}

Global::DeviceMap Global::getDevices(bool isCloud) {
  makeAllPendingEntries();
  QReadLocker l(&m_lock);
  return (isCloud ? m_dpCloud : m_dpLocal).sorted();
}

std::vector<std::string> Global::deviceIds(bool isCloud) {
  QReadLocker l(&m_lock);
  const PlayerDeviceTable &m = isCloud ? m_dpCloud : m_dpLocal;
  std::vector<std::string> ids;
  ids.reserve(m.size());
  for (const auto &kv : m.entries()) ids.push_back(kv.first);
  // A camera whose entry is still to be made is in the registry all the same.
  if (isCloud && m_pending)
    for (const auto &n : m_pending->cameras)
      if (n.device) ids.push_back(n.id);
  return ids;
}

Global::DeviceMap Global::getLocalDevices(bool isCloud) {
  makeAllPendingEntries();
  QReadLocker l(&m_lock);
  return (isCloud ? m_lpCloud : m_lpLocal).sorted();
}

// ---------------------------------------------------------------------------
// Storing and removing

PlayerDevicePtr Global::insertOrFind(PlayerDeviceTable &m, const PlayerDevicePtr &dev) {
  QWriteLocker l(&m_lock);
  if (PlayerDevicePtr stored = m.find(dev->id)) return stored;
  m.insert(dev->id, dev);
  return nullptr;
}

void Global::storeDevice(PlayerDevicePtr dev, bool notify) {
  if (!dev) return;
  const bool cloud = isCloudPlayerDevicePtr(dev);
  if (cloud && m_pendingCount.load(std::memory_order_acquire) != 0) makePendingEntries(dev->id);
  PlayerDevicePtr stored = insertOrFind(cloud ? m_dpCloud : m_dpLocal, dev);
  if (!stored) {
    if (notify && m_recordWnd) m_recordWnd->devDataChange(dev, nullptr);
    return;
  }
  if (m_recordWnd) m_recordWnd->devDataChange(stored, dev);
  if (stored == dev) return;
  PlayerDevice &e = *stored;
  const PlayerDevice &s = *dev;
  refreshStoredFields(e, s);
  e.online = s.online;
  e.remind = s.remind;
  e.comboType = s.comboType;
  e.isLifeFree = s.isLifeFree;
  e.lastRemindTime = s.lastRemindTime;
  e.passwordCorrect = s.passwordCorrect;
}

void Global::storeLocalDevice(PlayerDevicePtr dev, bool notify) {
  if (!dev) return;
  const bool cloud = isCloudPlayerDevicePtr(dev);
  if (cloud && m_pendingCount.load(std::memory_order_acquire) != 0) makePendingEntries(dev->id);
  PlayerDevicePtr stored = insertOrFind(cloud ? m_lpCloud : m_lpLocal, dev);
  if (!stored) {
    if (notify) {
      if (m_localWnd) m_localWnd->devDataChange(dev, nullptr);
      if (m_recordWnd) m_recordWnd->devDataChange(dev, nullptr);
    }
    return;
  }
  if (m_localWnd) m_localWnd->devDataChange(stored, dev);
  if (stored == dev) return;
  PlayerDevice &e = *stored;
  const PlayerDevice &s = *dev;
  refreshStoredFields(e, s);
  e.seq = s.seq;
  e.isTop = s.isTop;
  e.groupId = s.groupId;
}

void Global::insertChannels(PlayerDevicePtr dev, PlayerDeviceTable &map) {
  QWriteLocker l(&m_lock);
  for (auto &kv : dev->getChannels()) map.insert(kv.first, kv.second);
}

void Global::syncChannels(PlayerDevicePtr dev) {
  if (!dev) return;
  insertChannels(dev, isCloudPlayerDevicePtr(dev) ? m_dpCloudCh : m_dpLocalCh);
  if (m_recordWnd) m_recordWnd->devDataChange();
  notifyDevStatusChange(dev);
  PlayerDevicePtr l = findLocalDevice(dev->id.c_str(), isCloudPlayerDevicePtr(dev));
  if (!l) return;
  const auto chans = dev->getChannels();
  for (size_t i = 0; i < chans.size(); ++i) {
    const PlayerDevice &c = *chans[i].second;
    PlayerDevicePtr m = l->getChannel(c.channel);
    const bool isNew = !m;
    if (isNew) m = PlayerDevice::create();
    copyChannelFields(*m, c);
    m->channel = c.channel;
    m->online = c.online;
    m->feature = c.feature;
    m->lastHeartTime = c.lastHeartTime;
    m->isBindVersion = c.isBindVersion;
    m->devSubType = c.devSubType;
    m->remind = c.remind;
    m->comboType = c.comboType;
    m->isLifeFree = c.isLifeFree;
    m->lastRemindTime = c.lastRemindTime;
    m->localSource.store(l->localSource.load());
    if (isNew) m->id = PlayerDevice::makeChannelId(l->id.c_str(), static_cast<int>(i));
    l->addChannel(m);
  }
  syncLocalChannels(l);
  if (m_localWnd) m_localWnd->devStatusChange();
}

void Global::syncLocalChannels(PlayerDevicePtr dev) {
  if (!dev) return;
  insertChannels(dev, isCloudPlayerDevicePtr(dev) ? m_lpCloudCh : m_lpLocalCh);
  if (m_localWnd) m_localWnd->devDataChange();
}

void Global::removeDevice(PlayerDevicePtr dev) {
  if (!dev) return;
  dev->release();
  notifyDevStatusChange(dev);
  if (m_recordWnd) m_recordWnd->removeDevice(dev);
  if (isCloudPlayerDevicePtr(dev))
    eraseFrom({&m_dpCloudCh, &m_dpCloud}, dev->id);
  else
    eraseFrom({&m_dpLocalCh, &m_dpLocal}, dev->id);
}

void Global::removeLocalDevice(PlayerDevicePtr dev) {
  if (!dev) return;
  // A twin of a camera still pending is removed after its entries are made.
  const bool cloud = isCloudPlayerDevicePtr(dev);
  if (cloud && m_pendingCount.load(std::memory_order_acquire) != 0) makePendingEntries(dev->id);
  dev->release();
  notifyLocalDevStatusChange(dev);
  if (m_localWnd) m_localWnd->removeDevice(dev);
  if (cloud)
    eraseFrom({&m_lpCloudCh, &m_lpCloud}, dev->id);
  else
    eraseFrom({&m_lpLocalCh, &m_lpLocal}, dev->id);
}

void Global::removeAllDevices(bool isCloud) {
  DeviceMap all;
  {
    std::lock_guard<std::recursive_mutex> making(m_makeMutex);
    QWriteLocker l(&m_lock);
    // The cameras still pending lose their device entry; their twins stay
    // to be made, as the twins of the others stay.
    if (isCloud && m_pending)
      for (auto &n : m_pending->cameras) n.device = false;
    all = (isCloud ? m_dpCloud : m_dpLocal).sorted();
  }
  for (auto &kv : all) {
    kv.second->release();
    notifyDevStatusChange(kv.second);
    if (m_recordWnd) m_recordWnd->removeDevice(kv.second);
  }
  QWriteLocker l(&m_lock);
  (isCloud ? m_dpCloud : m_dpLocal).clear();
}

void Global::reserveDevices(bool isCloud, size_t more) {
  QWriteLocker l(&m_lock);
  (isCloud ? m_dpCloud : m_dpLocal).reserveMore(more);
  (isCloud ? m_lpCloud : m_lpLocal).reserveMore(more);
  if (isCloud) {
    if (!m_pending) m_pending = std::make_unique<PendingEntries>();
    m_pending->reserve(more);
  }
}

void Global::notifyDevStatusChange(PlayerDevicePtr dev) {
  if (dev && m_recordWnd) m_recordWnd->devStatusChange(dev);
}

void Global::notifyLocalDevStatusChange(PlayerDevicePtr dev) {
  if (dev && m_localWnd) m_localWnd->devStatusChange(dev);
}

void Global::addGroup(const char *name, int seq, bool isCloud) {
  const QString n = QString::fromUtf8(name ? name : "");
  if (m_recordWnd) m_recordWnd->addTreeGroup(n, seq, isCloud);
  if (m_localWnd) m_localWnd->addTreeGroup(n, seq, isCloud);
}

void Global::delGroup(const char *name, bool isCloud) {
  const QString n = QString::fromUtf8(name ? name : "");
  if (m_recordWnd) m_recordWnd->delTreeGroup(n, isCloud);
  if (m_localWnd) m_localWnd->delTreeGroup(n, isCloud);
}

void Global::postDeviceEvent(int loginHandle, int eventCode, const char *text) {
  m_task1->postDeviceEvent(loginHandle, eventCode, text);
}
void Global::postDeviceResponse(int loginHandle, int packedCode, const char *xml, quint32 requestId, int replay) {
  m_task1->postDeviceResponse(loginHandle, packedCode, xml, requestId, replay);
}
void Global::postCloudResponse(int responseType, const void *record, int length, quint64 ownStart) {
  m_task1->postCloudResponse(responseType, record, length, ownStart);
}
void Global::postDevicePlaybackRequest(int kind, int, int param2, int param3) {
  m_task1->postPlaybackRequest(kind, nullptr, param2, param3, nullptr);
}
void Global::postLocalPlaybackRequest(int kind, const char *devId, int param2, int param3, const char *text) {
  m_task2->postPlaybackRequest(kind, devId, param2, param3, text);
}

// ---------------------------------------------------------------------------
// Synchronisation with the device records

void Global::copyChannelFields(PlayerDevice &dst, const PlayerDevice &src) {
  dst.loginInfo.setDeviceId(src.loginInfo.deviceId());
  dst.loginInfo.setUser(src.loginInfo.user());
  dst.loginInfo.setPassword(src.loginInfo.password());
  dst.loginInfo.setText(244, 32, src.loginInfo.text(244, 32));
  dst.loginInfo.setText(276, 8, src.loginInfo.text(276, 8));
  dst.loginInfo.setKeyText(src.loginInfo.keyText());
  dst.loginInfo.setRtspPort(src.loginInfo.rtspPort());
  dst.loginInfo.setDevicePort(src.loginInfo.devicePort());
  dst.loginInfo.setWord(2580, src.loginInfo.word(2580));
  dst.loginInfo.setWord(160, 1);
  dst.loginInfo.setWord(2564, 1);
  dst.loginInfo.setWord(2572, 1);
  dst.type = src.type;
  dst.name = src.name;
  dst.serial = src.serial;
  dst.groupName = src.groupName;
  dst.user = src.user;
  dst.password = src.password;
}

namespace {

// A device's two entries made from a record (or a pending camera's fields):
// the device-playback entry and its local-replay twin. Without `device` only
// the twin (the device's entry was removed since).
template <class Rec>
void addEntries(Global &g, const Rec *rec, bool device, PlayerDevicePtr *madeDevice, PlayerDevicePtr *madeTwin) {
  const std::string id = recDevId(rec);
  // A record replaces only the entries of its own side: a camera on the LAN
  // and a cloud camera may have one ID.
  const bool cloud = isCloudType(rec->type);
  auto impl = OrvalinkImpl::getInstance();
  PlayerDevicePtr d;
  if (device) {
    if (PlayerDevicePtr e = g.findDevice(id.c_str(), cloud)) {
      e->stopReplay();
      impl->clearLoginHandle(e);
      g.removeDevice(e);
    }
    d = PlayerDevice::create();
    fillIdentity(*d, rec);
    fillCommon(*d, rec);
    fillPlan(*d, rec);
    d->isBinder = rec->isBinder;
    d->channelStates = rec->devChannelStates;
    g.storeDevice(d, true);
    if (isCloudType(rec->type) || (isMultiChannelPlayerDevice(d) && rec->channelNo == 0))
      createChannelDevices(d, rec->channelCount);
    impl->setLoginHandle(rec->loginHandle > 0 ? rec->loginHandle : 0, d);
  }

  PlayerDevicePtr l = g.findLocalDevice(id.c_str(), cloud);
  if (l)
    l->stopLocalReplay();  // a new twin has nothing to stop
  else
    l = PlayerDevice::create();
  // The twin's earlier login is dropped in place; the handle map keeps the
  // entry just registered for the device-playback entry.
  l->loginHandle.store(0);
  l->borrowedLogin.store(false);
  fillIdentity(*l, rec);
  fillCommon(*l, rec);
  l->localSource.store(true);
  l->borrowedLogin.store(true);
  g.storeLocalDevice(l, true);
  // A twin made just now has no channels yet: mirror the ones built above.
  if (d && !d->getChannels().empty() && l->getChannels().size() < d->getChannels().size()) g.syncChannels(d);
  if (madeDevice) *madeDevice = d;
  if (madeTwin) *madeTwin = l;
}

// An entry made on another thread than the GUI thread belongs to the GUI
// thread all the same.
void toGuiThread(const PlayerDevicePtr &e) {
  QCoreApplication *app = QCoreApplication::instance();
  if (e && app && e->thread() == QThread::currentThread() && e->thread() != app->thread())
    e->moveToThread(app->thread());
}

// A camera with no channels and no login handle of its own: its entries are
// made from its fields alone.
bool plainCloudCamera(const ORV_DEV_INFO *rec) {
  return rec->type == DEV_KIND_CLOUD && rec->channelNo == 0 && rec->channelCount == 0 && rec->loginHandle <= 0 &&
         !(rec->feature & DEV_FEATURE_MULTI_CHANNEL);
}

}  // namespace


// A list of thousands of cameras is handed over while no playback page
// shows them: their entries are made when something first asks for one (a
// look-up by ID, a list of the entries, a page that opens), as they would
// have been made here.
bool Global::deferEntries(const ORV_DEV_INFO *rec) {
  if (!plainCloudCamera(rec) || m_recordWnd || m_localWnd) return false;
  std::lock_guard<std::recursive_mutex> making(m_makeMutex);
  const std::string id = recDevId(rec);
  if (id.empty()) return false;
  QWriteLocker l(&m_lock);
  if (m_dpCloud.contains(id) || m_dpCloudCh.contains(id)) return false;  // its entry is replaced as it stands
  if (!m_pending) m_pending = std::make_unique<PendingEntries>();
  // Made in its place, not copied in (a list has thousands of cameras).
  auto made = m_pending->make(id);
  PendingEntries::Camera &c = m_pending->at(*made.first);
  if (!made.second) {  // a newer record of a camera still pending
    c = PendingEntries::Camera();
    made.first->device = true;
  }
  PendingSource &s = c.src;
  s.type = rec->type;
  s.rtspPort = rec->rtspPort;
  s.devPort = rec->devPort;
  s.loginHandle = rec->loginHandle;
  s.channelCount = rec->channelCount;
  s.channelNo = rec->channelNo;
  s.devChannelStates = rec->devChannelStates;
  assignField(s.key, rec->key);
  assignField(s.devId, rec->devId);
  takeLaterFields(s, rec);
  c.twinSeq = rec->seq;
  c.twinIsTop = rec->isTop;
  c.twinGroupId = rec->groupId;
  if (made.second) m_pendingCount.fetch_add(1, std::memory_order_release);
  return true;
}

void Global::makePendingEntries(const std::string &id) {
  std::lock_guard<std::recursive_mutex> making(m_makeMutex);
  PendingEntries::Camera c;
  bool device = true;
  {
    QWriteLocker l(&m_lock);
    if (!m_pending) return;
    const long place = m_pending->find(id);
    if (place < 0) return;
    c = m_pending->take(static_cast<size_t>(place), &device);
  }
  PlayerDevicePtr d, t;
  addEntries(*this, &c.src, device, &d, &t);
  if (d && c.updated) {
    d->channel = c.channel;
    d->sharePermission = c.sharePermission;
  }
  if (t) {
    t->seq = c.twinSeq;
    t->isTop = c.twinIsTop;
    t->groupId = c.twinGroupId;
    if (c.updated) t->channel = c.channel;
  }
  toGuiThread(d);
  toGuiThread(t);
  // Only now: a look-up on another thread waits for the making above.
  m_pendingCount.fetch_sub(1, std::memory_order_release);
}

void Global::makeAllPendingEntries() {
  if (m_pendingCount.load(std::memory_order_acquire) == 0) return;
  std::lock_guard<std::recursive_mutex> making(m_makeMutex);
  std::vector<std::string> ids;
  {
    QReadLocker l(&m_lock);
    if (!m_pending) return;
    ids.reserve(m_pending->cameras.size());
    for (const auto &n : m_pending->cameras) ids.push_back(n.id);
  }
  std::sort(ids.begin(), ids.end());
  for (const std::string &id : ids) makePendingEntries(id);
}

void Global::addDevice(ORV_DEV_INFO *rec) {
  if (!rec) return;
  if (deferEntries(rec)) return;
  addEntries(*this, rec, true, nullptr, nullptr);
}

void Global::delDevice(ORV_DEV_INFO *rec) {
  if (!rec) return;
  const std::string id = recDevId(rec);
  const bool cloud = isCloudDevice(rec);
  if (cloud && m_pendingCount.load(std::memory_order_acquire) != 0) {
    std::lock_guard<std::recursive_mutex> making(m_makeMutex);
    QWriteLocker l(&m_lock);
    if (m_pending && m_pending->erase(id)) m_pendingCount.fetch_sub(1, std::memory_order_release);
  }
  if (PlayerDevicePtr d = findDevice(id.c_str(), cloud)) removeDevice(d);
  if (PlayerDevicePtr l = findLocalDevice(id.c_str(), cloud)) removeLocalDevice(l);
}

// A later record of a camera still pending: what it would have changed in
// the entries is kept for them. False when the camera is not pending, or
// the record is no longer of a plain camera (its entries are made first).
bool Global::updatePendingEntries(const ORV_DEV_INFO *rec, bool groupOnly) {
  if (!isCloudDevice(rec) || m_pendingCount.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::recursive_mutex> making(m_makeMutex);
  QWriteLocker l(&m_lock);
  if (!m_pending) return false;
  const long place = m_pending->find(recDevId(rec));
  if (place < 0) return false;
  const PendingEntries::Named &n = m_pending->cameras[static_cast<size_t>(place)];
  PendingEntries::Camera &c = m_pending->at(n);
  // Without its device entry nothing is changed, as for a device without one.
  if (!n.device) return true;
  if (!plainCloudCamera(rec) || rec->type != c.src.type) return false;
  if (groupOnly) {
    assignField(c.src.groupName, rec->groupName);
    return true;
  }
  takeLaterFields(c.src, rec);
  c.updated = true;
  c.channel = rec->channelNo - 1;
  c.sharePermission = fieldText(rec->sharePermission);
  return true;
}

void Global::updateDeviceInfo(ORV_DEV_INFO *rec) {
  if (!rec) return;
  if (updatePendingEntries(rec, false)) return;
  const std::string id = recDevId(rec);
  const bool cloud = isCloudDevice(rec);
  PlayerDevicePtr d = findDevice(id.c_str(), cloud);
  if (!d) return;
  // A channel record names its device's ID: it changes that channel's entry
  // (its name), never the device's own.
  if (rec->channelNo > 0 && (isNVRPlayerDevice(d) || isMultiChannelPlayerDevice(d))) {
    const QString channelName = QString::fromUtf8(fieldBytes(rec->devName));
    for (const PlayerDevicePtr &owner : {d, findLocalDevice(id.c_str(), cloud)}) {
      if (!owner) continue;
      if (PlayerDevicePtr c = owner->getChannel(rec->channelNo - 1)) c->setChannelName(channelName);
    }
    if (PlayerDevicePtr l = findLocalDevice(id.c_str(), cloud)) {
      if (m_localWnd) m_localWnd->devDataChange(l, nullptr);
      if (m_recordWnd) m_recordWnd->devDataChange(l, nullptr);
    }
    return;
  }
  fillCommon(*d, rec);
  fillPlan(*d, rec);
  d->seq = rec->seq;
  d->isTop = rec->isTop;
  d->groupId = rec->groupId;
  d->isBinder = rec->isBinder;
  d->channel = rec->channelNo - 1;
  d->sharePermission = fieldText(rec->sharePermission);
  PlayerDevicePtr l = findLocalDevice(id.c_str(), cloud);
  if (!l) return;
  fillCommon(*l, rec);
  l->channel = rec->channelNo - 1;
  if (m_localWnd) m_localWnd->devDataChange(l, nullptr);
  if (m_recordWnd) m_recordWnd->devDataChange(l, nullptr);
}

void Global::updateDeviceGroup(ORV_DEV_INFO *rec) {
  if (!rec) return;
  if (updatePendingEntries(rec, true)) return;
  const std::string id = recDevId(rec);
  const bool cloud = isCloudDevice(rec);
  PlayerDevicePtr d = findDevice(id.c_str(), cloud);
  if (!d) return;
  if (m_recordWnd) {
    for (auto &kv : d->getChannels()) m_recordWnd->removeDevice(kv.second);
    m_recordWnd->removeDevice(d);
  }
  d->groupName = fieldBytes(rec->groupName).toStdString();
  notifyDevStatusChange(d);
  PlayerDevicePtr l = findLocalDevice(id.c_str(), cloud);
  if (!l) return;
  if (m_localWnd) {
    for (auto &kv : l->getChannels()) m_localWnd->removeDevice(kv.second);
    m_localWnd->removeDevice(l);
  }
  l->groupName = d->groupName;
  if (m_localWnd) m_localWnd->devStatusChange(l);
}

void Global::updateSharePermission(ORV_DEV_INFO *channelRecord, int channel) {
  if (!channelRecord) return;
  PlayerDevicePtr d = findDevice(recDevId(channelRecord).c_str(), isCloudDevice(channelRecord));
  if (!d || (!isNVRPlayerDevice(d) && !isMultiChannelPlayerDevice(d))) return;
  if (PlayerDevicePtr c = d->getChannel(channel)) {
    c->sharePermission = fieldText(channelRecord->sharePermission);
    return;
  }
  addChannel(channelRecord, channel);
}

void Global::addChannel(ORV_DEV_INFO *rec, int channel) {
  if (!rec || channel < 0 || channel >= OrvalinkTask::kMaxChannels) return;
  PlayerDevicePtr d = findDevice(recDevId(rec).c_str(), isCloudDevice(rec));
  if (!d || (!isNVRPlayerDevice(d) && !isMultiChannelPlayerDevice(d))) return;
  PlayerDevicePtr c = d->getChannel(channel);
  const bool isNew = !c;
  if (isNew) c = PlayerDevice::create();
  copyChannelFields(*c, *d);
  c->id = PlayerDevice::makeChannelId(d->id.c_str(), channel);
  c->channel = channel;
  c->isBinder = d->isBinder;
  c->sharePermission = fieldText(rec->sharePermission);
  c->feature = static_cast<uint32_t>(rec->feature);
  c->lastHeartTime = rec->lastHeartTime;
  c->devSubType = rec->devSubType;
  c->remind = rec->remind;
  c->comboType = rec->comboType;
  c->isLifeFree = rec->isLifeFree;
  c->isBindVersion = rec->isBindVersion;
  c->online = false;
  if (isNew) d->addChannel(c);
  syncChannels(d);
}

void Global::updateDeviceId(ORV_DEV_INFO *rec, const std::string &newId) {
  if (!rec) return;
  const std::string oldId = recDevId(rec);
  const bool cloud = isCloudDevice(rec);
  if (cloud && m_pendingCount.load(std::memory_order_acquire) != 0) makePendingEntries(oldId);
  const std::string nid = newId.substr(0, 31);
  struct Pass {
    PlayerDeviceTable *devices;
    PlayerDeviceTable *channels;
    PlaybackPage *page;
  };
  const Pass passes[2] = {{cloud ? &m_dpCloud : &m_dpLocal, cloud ? &m_dpCloudCh : &m_dpLocalCh, m_recordWnd},
                          {cloud ? &m_lpCloud : &m_lpLocal, cloud ? &m_lpCloudCh : &m_lpLocalCh, m_localWnd}};
  PlayerDevicePtr entries[2];
  for (int p = 0; p < 2; ++p) {
    PlayerDevicePtr e;
    {
      QWriteLocker l(&m_lock);
      e = passes[p].devices->find(oldId);
      if (!e) continue;
      passes[p].devices->erase(oldId);
      for (auto &kv : e->getChannels()) passes[p].channels->erase(kv.first);
    }
    e->serial = nid;
    e->id = nid;
    e->loginInfo.setDeviceId(nid);
    e->renameChannels(nid);
    {
      QWriteLocker l(&m_lock);
      for (auto &kv : e->getChannels()) passes[p].channels->assign(kv.first, kv.second);
      passes[p].devices->assign(nid, e);
    }
    entries[p] = e;
  }
  const QString old = QString::fromStdString(oldId);
  for (int p = 0; p < 2; ++p) {
    if (!entries[p]) continue;
    if (m_localWnd) m_localWnd->devSNChange(old, entries[p]);
    if (m_recordWnd) m_recordWnd->devSNChange(old, entries[p]);
  }
}
