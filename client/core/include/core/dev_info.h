#pragma once
// The client's device record ORV_DEV_INFO and the device tests.
//
// One record describes one device, or one channel of an NVR or multi-channel
// camera. It is the in-memory form: it holds owning strings, a function-code
// list and two live-stream sessions with their mutexes, so it is never copied
// as a whole and never written to disk as it is. Its stored form is the
// fixed-layout database row DbDevInfo (see dev_info_row.h), converted field by
// field in both directions.
//
// Field names. Different parts of the client know several fields under two
// names (key / keyText, user / devLoginUser, playStatus / recentlyPlayStatus,
// ...). Both spellings name the same storage: scalar and text fields are
// members of an anonymous union, the three class-type fields have a reference
// member under the second name. Write either; they are one field.
//
// Records kept by the device registry are shared-owned (DevInfoPtr), so a
// callback that resolved a record through the registry keeps it alive while it
// uses it, even if the record is removed meanwhile.
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// Device kinds (ORV_DEV_INFO::type).
enum OrvDevKind {
  DEV_KIND_LOCAL = 0,          // camera reached by address or P2P id
  DEV_KIND_LOCAL_NVR = 1,      // local NVR
  DEV_KIND_CLOUD = 2,          // device bound to the cloud account
  DEV_KIND_CLOUD_NVR = 3,      // cloud NVR
  DEV_KIND_ONVIF = 4,          // ONVIF device
  DEV_KIND_VIDEO_SERVER = 5,   // video server found by LAN search
  DEV_KIND_DECODER = 6,        // decoder found by LAN search
  DEV_KIND_MULTI_DECODER = 7,  // multi-channel decoder found by LAN search
  DEV_KIND_RTSP = 8,           // RTSP / hand-added ONVIF device
};

// Feature bits (ORV_DEV_INFO::feature).
enum OrvDevFeature : uint64_t {
  DEV_FEATURE_MULTI_CHANNEL = 1u << 0,   // several channels (dual lens)
  DEV_FEATURE_BATTERY = 1u << 1,         // battery powered
  DEV_FEATURE_SUPER_LOW_POWER = 1u << 3, // in super-low-power sleep
  DEV_FEATURE_MAIN_STREAM_ONLY = 1u << 4,
};

// What takes a stream's pictures (the device layer's interface; only its
// references are kept here).
class VideoSink;

// A sink as a stream list holds it: its address, which is only compared and
// handed back to the device layer, and the serial number the device layer
// gave the sink when it was made. A sink made later at the same address has
// another serial, so an entry a deleted sink left behind neither matches it
// nor reaches it.
struct VideoSinkRef {
  VideoSink *sink = nullptr;
  uint64_t serial = 0;  // 0: no live sink at that address when the reference was taken

  VideoSinkRef() = default;
  VideoSinkRef(VideoSink *s, uint64_t serialNo) : sink(s), serial(serialNo) {}
  // The sink at that address as it is now (its serial looked up, the sink
  // never followed). Defined by the device layer (video_sink.cpp).
  VideoSinkRef(VideoSink *s);  // NOLINT: implicit, so lists compare with sink pointers

  bool operator==(const VideoSinkRef &o) const { return sink == o.sink && serial == o.serial; }
  bool operator!=(const VideoSinkRef &o) const { return !(*this == o); }
};
inline uint qHash(const VideoSinkRef &r, uint seed = 0) {
  return static_cast<uint>((reinterpret_cast<uintptr_t>(r.sink) >> 4) ^ (r.serial * 0x9E3779B97F4A7C15ull >> 32)) ^
         seed;
}

constexpr int kDevSearchInfoSize = 364;   // network block of the LAN search record
constexpr int kStreamHeaderSize = 1360;   // saved media headers of a stream

// A block of N bytes of a record, all zero until written, whose storage is
// made on first use: most records of a large cloud list never use theirs.
// Reads like the byte array it stands for (memcpy to or from it, [i],
// + offset); safe to use first from two threads.
template <size_t N>
class LazyBytes {
 public:
  static constexpr size_t kSize = N;
  LazyBytes() = default;
  ~LazyBytes() { delete[] m_bytes.load(std::memory_order_relaxed); }
  LazyBytes(const LazyBytes &) = delete;
  LazyBytes &operator=(const LazyBytes &) = delete;

  // The block's bytes; made (zeroed) on the first call.
  unsigned char *bytes() const;
  operator unsigned char *() const { return bytes(); }  // NOLINT: reads as the array
  // All bytes back to zero (the storage, once made, is kept: a reader on
  // another thread may still hold it).
  void clear();
  // Whether the storage was made.
  bool made() const { return m_bytes.load(std::memory_order_acquire) != nullptr; }

 private:
  mutable std::atomic<unsigned char *> m_bytes{nullptr};
};

// The saved media-header packet of a stream (two packets in place made up
// 60 % of every record).
using StreamHeaderBytes = LazyBytes<kStreamHeaderSize>;
// The network block of a device's LAN search record (a cloud device has
// none; in place it was a fifth of every record).
using NetworkBlockBytes = LazyBytes<kDevSearchInfoSize>;
extern template class LazyBytes<kStreamHeaderSize>;
extern template class LazyBytes<kDevSearchInfoSize>;

// Live state of one stream (index 0 main, 1 sub) of a record. The live-stream
// layer owns the meaning of the fields beyond handle, mutex and pane list.
struct LiveStreamSession {
  int32_t iStreamHandle = 0;     // SDK stream handle (cloud: numeric device id); 0 = not open
  QMutex mtxStreamWnd;           // guards lstStreamWnd
  QList<VideoSinkRef> lstStreamWnd;  // the sinks (or the recording engine's hold) fed by this stream; not owned
  int32_t iPlayPort = 0;         // decoder port; 0 = none
  bool bPreviewing = false;      // a pane shows this stream
  bool bStarted = false;         // opening was requested and not closed since
  bool bManualRecord = false;    // a manual recording runs
  bool bEngineRecord = false;    // the local recording engine takes the frames
  // The engine's writer has this stream's frames going into a file now (frames
  // written within the last seconds); false while the stream held for it is
  // silent. Set by the engine's device thread, read by the device list.
  std::atomic<bool> bEngineWriting{false};
  bool bSound = false;           // a pane plays this stream's sound
  StreamHeaderBytes mediaHeader;  // saved media headers
  bool bPortStarted = false;     // the headers are valid / the port decodes
  int32_t iRecordHandle = 0;     // record stream handle of the recording engine
  int32_t iRecordWeekday = 0;    // weekday on which the engine's recording began
  int32_t iRealPlayResult = 0;   // last error code of the stream

  // Every field but the mutex and the pane list back to its default.
  void reset();
};

struct ORV_DEV_INFO {
  ORV_DEV_INFO();
  ~ORV_DEV_INFO() = default;
  ORV_DEV_INFO(const ORV_DEV_INFO&) = delete;
  ORV_DEV_INFO& operator=(const ORV_DEV_INFO&) = delete;

  union { int32_t type = 0; int32_t devKind; };
  int32_t devType = 0;
  NetworkBlockBytes netParam;
  union { char key[64] = {}; char keyText[64]; };
  union { bool addressChanged = false; bool ipChanged; };
  union { char newAddress[64] = {}; char newIp[64]; };
  char devId[32] = {};
  char devSn[32] = {};
  union { char user[64] = {}; char devLoginUser[64]; };
  union { char password[64] = {}; char devLoginPassword[64]; };
  bool isCorrectPassword = true;
  bool isBindVersion = false;
  int64_t seq = 0;
  bool isTop = false;
  int64_t groupId = 0;
  char groupName[128] = {};
  char devName[264] = {};
  union { char versionText[128] = {}; char FileSystemVersion[128]; };
  union { char fileSystemId[32] = {}; char FileSystemIdentify[32]; };
  union { char deviceIdentify[128] = {}; char DeviceIdentify[128]; };
  int32_t dbId = 0;
  union { int32_t dbState = 0; int32_t addResult; };
  int32_t NetWorkMode = -1;
  int32_t supportPlatform = 0;
  int32_t FunctionLimt = 0;
  int32_t isVrnCard = 1;
  int32_t comboType = 0;
  bool isLifeFree = false;
  int32_t rtspPort = 554;
  int32_t devPort = 8091;
  union { int32_t channelCount = 0; int32_t devChannelCount; };
  int32_t channelNo = 0;
  union { int32_t playStatus = 0; int32_t recentlyPlayStatus; };
  std::string playStatusText;
  std::string& recentlyPlayText;
  std::string devChannelStates;
  int32_t loginHandle = 0;
  int32_t locateStatus = 0;
  int32_t eWatchError = 0;
  int32_t devIsOnline = 0;
  union { bool onlineByPush = false; bool onlinePinned; };
  int32_t nvrOnlineState = 0;
  int32_t onlineStatus4g = 0;
  int32_t wakeState = 0;
  LiveStreamSession stream[2];
  LiveStreamSession (&streams)[2];
  union { bool capStreamOnZel = false; bool stream_on_zel; };
  union { bool capAudioSupport = false; bool audio_support; };
  int32_t audioSampleRate = 0;
  union { int32_t audioSampleSize = 0; int32_t audioBitsPerSample; };
  int32_t audioChannels = 0;
  int32_t channelProtocol = 0;   // 0 ZEL, 1 ONVIF, 2 RTSP
  char sharePermission[128] = {};
  int32_t isBinder = 0;
  int64_t lastHeartTime = 0;
  uint64_t feature = 0;
  int32_t devSubType = 0;
  int32_t remind = 0;
  union { int64_t purchaseTime = 0; int64_t serviceQueryTime; };
  union { int64_t recordStartTime = 0; int64_t manualRecordStartTime; };
  int32_t talkState = 0;
  union { bool capMultipleIP = false; bool Multiple_IP; };
  union { bool capGb28181Nvr = false; bool GB28181_NVR; };
  union { bool capGb28181AlarmInput = false; bool GB28181_ALARM_INPUT; };
  union { bool capPtzOrbitLocusLocate = false; bool Ptz_Orbit_Locus_Locate; };
  union { bool capIotPtzControl = false; bool iot_ptz_control; };
  union { bool capIotPtz232 = false; bool iot_ptz_232_support; };
  union { bool capMaintainRestore = false; bool support_maintian_restore; };
  union { bool capAgingDataReset = false; bool AgingData_Reset; };
  union { bool capDateFormatV2 = false; bool DateFormat_V2; };
  union { bool capRtspAdd = false; bool SupportRtspAdd; };
  union { bool capIotDriveAway = false; bool iot_drive_away; };
  union { bool capIotPtzDigScale = false; bool iot_ptz_dig_scale; };
  union { bool capDistributorSimpleRestore = false; bool distributor_simple_restore; };
  QStringList funCodeList;
  QStringList& funcCodes;
};

using DevInfoPtr = std::shared_ptr<ORV_DEV_INFO>;

// A new record, constructed and reset (the way every producer starts).
DevInfoPtr makeDevInfo();

// The record reset: every field to its default except the kept ones
// (isCorrectPassword, isBindVersion, seq, isTop, groupId, supportPlatform,
// playStatusText, eWatchError, onlineStatus4g, wakeState, isBinder,
// recordStartTime, talkState, capIotPtzDigScale, capDistributorSimpleRestore);
// the stream sessions keep their mutex and pane list. Returns 0.
int resetDevInfo(ORV_DEV_INFO* dev);

// Copies text into a char[capacity] field: at most capacity - 1 bytes, always
// NUL-terminated, never past the field; a multi-byte UTF-8 character is not cut
// in half. A null text clears the field.
void fitText(char* field, size_t capacity, const char* text);
void fitText(char* field, size_t capacity, const QByteArray& text);
template <size_t N>
inline void fitText(char (&field)[N], const char* text) { fitText(field, N, text); }
template <size_t N>
inline void fitText(char (&field)[N], const QByteArray& text) { fitText(field, N, text); }
template <size_t N>
inline void fitText(char (&field)[N], const QString& text) { fitText(field, N, text.toUtf8()); }

// A char[N] field read as text, stopping at the first NUL or at the field's end.
template <size_t N>
inline QByteArray fieldBytes(const char (&field)[N]) {
  return QByteArray(field, static_cast<int>(strnlen(field, N)));
}
template <size_t N>
inline QString fieldText(const char (&field)[N]) { return QString::fromUtf8(fieldBytes(field)); }

// ---------------------------------------------------------------------------
// Device tests. Free functions that only read the record; any thread.
// Every pointer form returns false for null.

bool isNVRDevice(const ORV_DEV_INFO* dev);           // type 1 or 3
bool isCloudDevice(const ORV_DEV_INFO* dev);         // type 2 or 3
bool isSingleDevice(const ORV_DEV_INFO* dev);        // type 0, 2, 4 or 8
bool isOnvifOrRtspDevice(const ORV_DEV_INFO* dev);   // type 4 or 8
bool isMultiChannelDevice(const ORV_DEV_INFO* dev);  // single and feature bit 0
bool is4GDevice(const ORV_DEV_INFO* dev);            // type 2 and NetWorkMode 2
bool isLowPowerDevice(const ORV_DEV_INFO* dev);      // type 2, feature bit 1, NetWorkMode != 1
bool isLowPowerDeviceSleeping(const ORV_DEV_INFO* dev);  // low power, onlineStatus4g 1, offline
bool supportsDriveAway(const ORV_DEV_INFO* dev);     // capIotDriveAway
bool isChannelDevId(const char* id);                 // contains "-CH-"
bool needDataPlanRemindByState(int remind, int comboType);
bool needDataPlanReminder(const ORV_DEV_INFO* dev);
bool hasSharePermission(const ORV_DEV_INFO* dev, const QString& permission);
// Low 16 bits of playStatus to *paneIndex; true with *subStream 0/1 when the high
// half is 2 or 3, else false (*subStream untouched). dev must not be null.
bool getDevSplitInfo(const ORV_DEV_INFO* dev, int* paneIndex, int* subStream);
// The part of id before its first "-CH-" (at most 20 characters), else id itself.
QString getDevIdWithoutChannel(const char* id);
// The text of the root element when it is exactly "DevId"; else empty.
QString getDevIdFromXml(const QString& xml);
// False for empty ids, "DV_..." ids and ids starting with 8 x 'F', 'f' or '0'.
bool isValidCloudId(const QString& id);

// Channel protocol from an NVR's channel information: "ZEL" 0, "ONVIF" 1,
// "RTSP" 2; any other text leaves *protocol as it is.
void applyChannelProtocol(ORV_DEV_INFO* dev, const QString& protocolText);

// ---------------------------------------------------------------------------
// The same tests on the playback module's device object. That object derives
// from PlayerDeviceFields, which holds the fields the tests read; the pointer
// forms take the base, the shared-pointer forms accept a shared pointer to any
// class derived from it.
struct PlayerDeviceFields {
  int32_t type = 0;
  bool online = false;     // the device is online
  bool online4g = false;   // onlineStatus4g is 1
  int32_t isBinder = 0;
  QString sharePermission;
  int32_t NetWorkMode = -1;
  int32_t isVrnCard = 1;
  int32_t comboType = 0;
  uint32_t feature = 0;    // bit 0 several channels, bit 1 battery
  int32_t remind = 0;
};

bool isCloudPlayerDevice(const PlayerDeviceFields* dev);
bool is4GPlayerDeviceObj(const PlayerDeviceFields* dev);
bool isLowPowerPlayerDeviceObj(const PlayerDeviceFields* dev);
bool isNVRPlayerDeviceObj(const PlayerDeviceFields* dev);
bool isMultiChannelPlayerDeviceObj(const PlayerDeviceFields* dev);
bool needDataPlanReminderForPlayerObj(const PlayerDeviceFields* dev);
bool hasSharePermissionForPlayerObj(const PlayerDeviceFields* dev, const QString& permission);

template <class D>
bool isNVRPlayerDevice(std::shared_ptr<D> dev) { return isNVRPlayerDeviceObj(dev.get()); }
template <class D>
bool isCloudPlayerDevicePtr(std::shared_ptr<D> dev) { return isCloudPlayerDevice(dev.get()); }
template <class D>
bool isMultiChannelPlayerDevice(std::shared_ptr<D> dev) { return isMultiChannelPlayerDeviceObj(dev.get()); }
template <class D>
bool isLowPowerPlayerDevice(std::shared_ptr<D> dev) { return isLowPowerPlayerDeviceObj(dev.get()); }
template <class D>
bool needDataPlanReminderForPlayer(std::shared_ptr<D> dev) {
  return needDataPlanReminderForPlayerObj(dev.get());
}
template <class D>
bool hasSharePermissionForPlayer(std::shared_ptr<D> dev, QString permission) {
  return hasSharePermissionForPlayerObj(dev.get(), permission);
}
