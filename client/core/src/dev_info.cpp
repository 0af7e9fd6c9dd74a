#include "core/dev_info.h"
#include "core/dev_info_life.h"

#include <QDomDocument>
#include <QDomElement>

#include <sys/mman.h>

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

template <size_t N>
unsigned char* LazyBytes<N>::bytes() const {
  unsigned char* p = m_bytes.load(std::memory_order_acquire);
  if (p) return p;
  unsigned char* made = new unsigned char[N]();
  if (m_bytes.compare_exchange_strong(p, made, std::memory_order_acq_rel)) return made;
  delete[] made;  // another thread made it first
  return p;
}

template <size_t N>
void LazyBytes<N>::clear() {
  if (unsigned char* p = m_bytes.load(std::memory_order_acquire)) std::memset(p, 0, N);
}

template class LazyBytes<kStreamHeaderSize>;
template class LazyBytes<kDevSearchInfoSize>;

void LiveStreamSession::reset() {
  iStreamHandle = 0;
  iPlayPort = 0;
  bPreviewing = false;
  bStarted = false;
  bManualRecord = false;
  bEngineRecord = false;
  bEngineWriting = false;
  bSound = false;
  mediaHeader.clear();
  bPortStarted = false;
  iRecordHandle = 0;
  iRecordWeekday = 0;
  iRealPlayResult = 0;
}

// The members' initializers are the values resetDevInfo gives: a new record
// is not written twice over (a cloud list makes tens of thousands).
ORV_DEV_INFO::ORV_DEV_INFO() : recentlyPlayText(playStatusText), streams(stream), funcCodes(funCodeList) {}

namespace {

// Records come from large chunks, handed out front to back; freed slots are
// reused and chunks are kept for the life of the process. A chunk's pages are
// made present 2 MiB at a time, as the records reach them, in one call each
// instead of a page fault for every 4 KiB a new record enters (a cloud list
// of 128,000 devices makes some 200 MB of records at once). The chunks are not
// asked for huge pages: a huge page has to come from the system's large free
// blocks, which a virtual machine has often handed back to its host, and the
// first list of a large account then waited on the host to back them (the
// first list of 128,000 devices cost a device a third more than one of
// 32,000); a registry scan goes through the indexes, not over the records.
class RecordArena {
 public:
  void* allocate(size_t size) {
    size = (size + 63) & ~size_t(63);
    std::unique_lock<std::mutex> lock(m_mutex);
    std::vector<void*>& freeList = m_free[size];
    if (!freeList.empty()) {
      void* p = freeList.back();
      freeList.pop_back();
      return p;
    }
    // Compared as a distance: m_next is null before the first chunk.
    if (static_cast<size_t>(m_end - m_next) < size) {
      constexpr size_t kChunk = 16u << 20;
      void* raw = ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (raw == MAP_FAILED) throw std::bad_alloc();
      m_next = static_cast<char*>(raw);
      m_end = m_next + kChunk;
      m_present = m_next;
    }
    void* p = m_next;
    m_next += size;
    if (m_next > m_present) {
      // The next step of the chunk, up to its end, made present outside the
      // lock: a record handed out meanwhile from that step faults in its
      // pages as it is written, as it would anyway.
      char* from = m_present;
      char* to = m_present + kPresentStep;
      while (to < m_next) to += kPresentStep;
      if (to > m_end) to = m_end;
      m_present = to;
      lock.unlock();
      makePresent(from, to);
    }
    return p;
  }
  void release(void* p, size_t size) {
    size = (size + 63) & ~size_t(63);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free[size].push_back(p);
  }

 private:
  static constexpr size_t kPresentStep = 2u << 20;

  // The pages of [from, to) made present, as zeros, as a fault would make
  // them. Where the system cannot, the records fault their pages in as they
  // are written.
  static void makePresent(char* from, char* to) {
#ifdef MADV_POPULATE_WRITE
    ::madvise(from, static_cast<size_t>(to - from), MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
  }

  std::mutex m_mutex;
  std::unordered_map<size_t, std::vector<void*>> m_free;
  char* m_next = nullptr;
  char* m_end = nullptr;
  char* m_present = nullptr;  // the chunk is present below this
};

RecordArena& recordArena() {
  static RecordArena* arena = new RecordArena;
  return *arena;
}

template <class T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() = default;
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(recordArena().allocate(sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    recordArena().release(p, sizeof(T));
  }
  template <class U>
  bool operator==(const ArenaAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const ArenaAllocator<U>&) const { return false; }
};

}  // namespace

// g++ says __SANITIZE_ADDRESS__ under -fsanitize=address, clang says it
// through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KALMORA_DEV_INFO_PLAIN_ALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALMORA_DEV_INFO_PLAIN_ALLOC 1
#endif
#endif

namespace {

// The life of every record made, by its address: the newest record made at
// an address replaces an older one's entry (which expired with it). Expired
// entries are swept once the table doubled since the last sweep. Never
// destroyed: records may still go while the process exits.
struct LifeTable {
  std::mutex mutex;
  std::unordered_map<const ORV_DEV_INFO*, std::weak_ptr<ORV_DEV_INFO>> lives;
  size_t afterSweep = 0;
};

LifeTable& lifeTable() {
  static LifeTable* table = new LifeTable;
  return *table;
}

}  // namespace

DevInfoPtr makeDevInfo() {
#if defined(KALMORA_DEV_INFO_PLAIN_ALLOC)
  DevInfoPtr d = std::make_shared<ORV_DEV_INFO>();  // keep the sanitizer's view of every record
#else
  DevInfoPtr d = std::allocate_shared<ORV_DEV_INFO>(ArenaAllocator<ORV_DEV_INFO>());
#endif
  LifeTable& t = lifeTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.lives.size() >= 2 * t.afterSweep + 64) {
    for (auto it = t.lives.begin(); it != t.lives.end();) it = it->second.expired() ? t.lives.erase(it) : std::next(it);
    t.afterSweep = t.lives.size();
  }
  t.lives[d.get()] = d;
  return d;
}

std::weak_ptr<ORV_DEV_INFO> devInfoLife(const ORV_DEV_INFO* dev) {
  if (!dev) return {};
  LifeTable& t = lifeTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.lives.find(dev);
  return it == t.lives.end() ? std::weak_ptr<ORV_DEV_INFO>() : it->second;
}

int resetDevInfo(ORV_DEV_INFO* d) {
  d->type = 0;
  d->devType = 0;
  d->dbId = 0;
  d->dbState = 0;
  d->netParam.clear();
  std::memset(d->key, 0, sizeof(d->key));
  d->addressChanged = false;
  std::memset(d->newAddress, 0, sizeof(d->newAddress));
  std::memset(d->devId, 0, sizeof(d->devId));
  std::memset(d->devSn, 0, sizeof(d->devSn));
  std::memset(d->user, 0, sizeof(d->user));
  std::memset(d->password, 0, sizeof(d->password));
  std::memset(d->groupName, 0, sizeof(d->groupName));
  std::memset(d->devName, 0, sizeof(d->devName));
  std::memset(d->versionText, 0, sizeof(d->versionText));
  std::memset(d->fileSystemId, 0, sizeof(d->fileSystemId));
  std::memset(d->deviceIdentify, 0, sizeof(d->deviceIdentify));

  d->NetWorkMode = -1;
  d->isVrnCard = 1;
  d->rtspPort = 554;
  d->devPort = 8091;
  d->channelCount = 0;
  d->channelNo = 0;
  d->playStatus = 0;
  d->FunctionLimt = 0;
  d->comboType = 0;
  d->isLifeFree = false;

  d->devChannelStates.clear();
  d->loginHandle = 0;
  d->locateStatus = 0;
  d->devIsOnline = 0;
  d->onlineByPush = false;
  d->nvrOnlineState = 0;

  d->capStreamOnZel = false;
  d->capAudioSupport = false;
  d->audioSampleRate = 0;
  d->audioSampleSize = 0;
  d->audioChannels = 0;
  d->channelProtocol = 0;
  std::memset(d->sharePermission, 0, sizeof(d->sharePermission));
  d->lastHeartTime = 0;
  d->feature = 0;
  d->devSubType = 0;
  d->remind = 0;
  d->purchaseTime = 0;
  d->capMultipleIP = false;
  d->capGb28181Nvr = false;
  d->capGb28181AlarmInput = false;
  d->capPtzOrbitLocusLocate = false;
  d->capIotPtzControl = false;
  d->capIotPtz232 = false;
  d->capMaintainRestore = false;
  d->capAgingDataReset = false;
  d->capDateFormatV2 = false;
  d->capRtspAdd = false;
  d->capIotDriveAway = false;

  d->stream[0].reset();
  d->stream[1].reset();
  d->funCodeList = QStringList();
  return 0;
}

void fitText(char* field, size_t capacity, const char* text) {
  if (!field || capacity == 0) return;
  size_t n = text ? strnlen(text, capacity - 1) : 0;
  // Do not end inside a UTF-8 sequence: step back over continuation bytes when
  // the cut falls in the middle of a character.
  if (text && n == capacity - 1 && text[n] != '\0') {
    size_t cut = n;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    n = cut;
  }
  if (n) std::memcpy(field, text, n);
  std::memset(field + n, 0, capacity - n);
}

void fitText(char* field, size_t capacity, const QByteArray& text) {
  if (!field || capacity == 0) return;
  QByteArray t = text;
  int nul = t.indexOf('\0');
  if (nul >= 0) t.truncate(nul);
  fitText(field, capacity, t.constData());
}

// ---------------------------------------------------------------------------

namespace {
bool isNvrType(int t) { return t == DEV_KIND_LOCAL_NVR || t == DEV_KIND_CLOUD_NVR; }
bool isCloudType(int t) { return t == DEV_KIND_CLOUD || t == DEV_KIND_CLOUD_NVR; }
bool isSingleType(int t) {
  return t == DEV_KIND_LOCAL || t == DEV_KIND_CLOUD || t == DEV_KIND_ONVIF || t == DEV_KIND_RTSP;
}
bool lowPowerRule(int type, uint64_t feature, int netWorkMode) {
  return type == DEV_KIND_CLOUD && (feature & DEV_FEATURE_BATTERY) && netWorkMode != 1;
}
// Steps 2 and 3 of the data-plan reminder rule, shared by both forms.
bool dataPlanRule(int comboType, int isVrnCard, int netWorkMode, bool online4g, bool online, int remind) {
  if (comboType == 1) return isVrnCard != 0 && (netWorkMode == 2 || online4g);
  if (isVrnCard == 0) return false;
  if (online && netWorkMode != 2) return false;
  return needDataPlanRemindByState(remind, comboType);
}
bool shareRule(int type, int isBinder, const QString& permissions, const QString& permission) {
  if (!isCloudType(type)) return true;
  if (isBinder != 0) return true;
  // The rights are codes of equal length ("001" preview, "003" configuration,
  // "005" PTZ), written with separators or run together: a right is granted
  // only by a code equal to it, never by a substring across two codes
  // ("100" + "102" holds no "001").
  if (permission.isEmpty()) return true;  // no right asked for
  QString run;
  const auto runGrants = [&permission](const QString& r) {
    if (r.size() % permission.size() != 0) return false;
    for (int i = 0; i < r.size(); i += permission.size())
      if (r.midRef(i, permission.size()) == permission) return true;
    return false;
  };
  for (const QChar c : permissions) {
    if (c.isLetterOrNumber()) {
      run.append(c);
    } else {
      if (runGrants(run)) return true;
      run.clear();
    }
  }
  return runGrants(run);
}
}  // namespace

bool isNVRDevice(const ORV_DEV_INFO* dev) { return dev && isNvrType(dev->type); }
bool isCloudDevice(const ORV_DEV_INFO* dev) { return dev && isCloudType(dev->type); }
bool isSingleDevice(const ORV_DEV_INFO* dev) { return dev && isSingleType(dev->type); }
bool isOnvifOrRtspDevice(const ORV_DEV_INFO* dev) {
  return dev && (dev->type == DEV_KIND_ONVIF || dev->type == DEV_KIND_RTSP);
}
bool isMultiChannelDevice(const ORV_DEV_INFO* dev) {
  return dev && isSingleType(dev->type) && (dev->feature & DEV_FEATURE_MULTI_CHANNEL);
}
bool is4GDevice(const ORV_DEV_INFO* dev) {
  return dev && dev->type == DEV_KIND_CLOUD && dev->NetWorkMode == 2;
}
bool isLowPowerDevice(const ORV_DEV_INFO* dev) {
  return dev && lowPowerRule(dev->type, dev->feature, dev->NetWorkMode);
}
bool isLowPowerDeviceSleeping(const ORV_DEV_INFO* dev) {
  return isLowPowerDevice(dev) && dev->onlineStatus4g == 1 && dev->devIsOnline == 0;
}
bool supportsDriveAway(const ORV_DEV_INFO* dev) { return dev && dev->capIotDriveAway; }
bool isChannelDevId(const char* id) { return id && std::strstr(id, "-CH-") != nullptr; }

bool needDataPlanRemindByState(int remind, int comboType) {
  return comboType == 1 || remind == 1 || remind == 2 || remind == 5;
}

bool needDataPlanReminder(const ORV_DEV_INFO* dev) {
  if (!dev || !isCloudType(dev->type)) return false;
  if (dev->devSubType != 3 && dev->devSubType != 6) return false;
  return dataPlanRule(dev->comboType, dev->isVrnCard, dev->NetWorkMode, dev->onlineStatus4g != 0,
                      dev->devIsOnline != 0, dev->remind);
}

bool hasSharePermission(const ORV_DEV_INFO* dev, const QString& permission) {
  if (!dev) return false;
  return shareRule(dev->type, dev->isBinder, QString::fromLatin1(fieldBytes(dev->sharePermission)),
                   permission);
}

bool getDevSplitInfo(const ORV_DEV_INFO* dev, int* paneIndex, int* subStream) {
  const uint32_t word = static_cast<uint32_t>(dev->playStatus);
  if (paneIndex) *paneIndex = static_cast<int>(word & 0xFFFFu);
  const int16_t state = static_cast<int16_t>(word >> 16);
  if (state == 2 || state == 3) {
    if (subStream) *subStream = state == 3 ? 1 : 0;
    return true;
  }
  return false;
}

QString getDevIdWithoutChannel(const char* id) {
  if (!id) return QString();
  const QString text = QString::fromLatin1(id);
  const int pos = text.indexOf(QLatin1String("-CH-"));
  if (pos < 0) return text;
  return text.left(qMin(pos, 20));
}

QString getDevIdFromXml(const QString& xml) {
  QDomDocument doc;
  doc.setContent(xml);
  const QDomElement root = doc.documentElement();
  if (!root.isNull() && root.tagName() == QLatin1String("DevId")) return root.text();
  return QString();
}

bool isValidCloudId(const QString& id) {
  if (id.isEmpty()) return false;
  if (id.startsWith(QLatin1String("DV_"))) return false;
  const QString head = id.left(8);
  if (head == QLatin1String("FFFFFFFF") || head == QLatin1String("ffffffff") ||
      head == QLatin1String("00000000"))
    return false;
  return true;
}

void applyChannelProtocol(ORV_DEV_INFO* dev, const QString& text) {
  if (!dev) return;
  if (text == QLatin1String("ZEL"))
    dev->channelProtocol = 0;
  else if (text == QLatin1String("ONVIF"))
    dev->channelProtocol = 1;
  else if (text == QLatin1String("RTSP"))
    dev->channelProtocol = 2;
}

// ---------------------------------------------------------------------------

bool isCloudPlayerDevice(const PlayerDeviceFields* d) { return d && isCloudType(d->type); }
bool isNVRPlayerDeviceObj(const PlayerDeviceFields* d) { return d && isNvrType(d->type); }
bool isMultiChannelPlayerDeviceObj(const PlayerDeviceFields* d) {
  return d && isSingleType(d->type) && (d->feature & DEV_FEATURE_MULTI_CHANNEL);
}
bool is4GPlayerDeviceObj(const PlayerDeviceFields* d) {
  return d && d->type == DEV_KIND_CLOUD && d->NetWorkMode == 2;
}
bool isLowPowerPlayerDeviceObj(const PlayerDeviceFields* d) {
  return d && lowPowerRule(d->type, d->feature, d->NetWorkMode);
}
bool needDataPlanReminderForPlayerObj(const PlayerDeviceFields* d) {
  if (!d || !isCloudType(d->type)) return false;
  return dataPlanRule(d->comboType, d->isVrnCard, d->NetWorkMode, d->online4g, d->online, d->remind);
}
bool hasSharePermissionForPlayerObj(const PlayerDeviceFields* d, const QString& permission) {
  if (!d) return false;
  return shareRule(d->type, d->isBinder, d->sharePermission, permission);
}
