#pragma once
// Value types of the client core that cross threads or the SDK boundary:
// the client description record, the login methods, the QR scan states, one
// client upgrade offer and one NVR channel name, the KalmoraEvent codes and
// the heap payloads that some of them carry.
#include <QList>
#include <QMetaType>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "core/dev_info.h"
#include "core/kalmora_event.h"
#include "device/device_host.h"
#include "orvalink/orvalink_cloud.h"

// ---------------------------------------------------------------------------
// The client description handed to the device SDK and read by the push link:
// the SDK's fixed record of 448 bytes (platform, language, osName, osVersion,
// appType, appVersion, clientId, authHost, authHostBackup, reserved). Every
// field is a NUL-terminated UTF-8 text cut to its size less one byte; the
// record is zero-filled before it is filled.
using ClientInfo = OL_CLIENT_INFO;

// Copies text into a fixed text field: at most capacity - 1 bytes (never in
// the middle of a UTF-8 sequence), NUL-terminated.
void copyClientInfoText(char* field, size_t capacity, const QString& text);
template <size_t N>
inline void copyClientInfoText(char (&field)[N], const QString& text) { copyClientInfoText(field, N, text); }

// ---------------------------------------------------------------------------
enum LoginMethod : int {
  LoginLocal = 0,
  LoginPassword = 1,
  LoginQRCode = 2,
  LoginRefreshToken = 3,
};

enum ScanQRCodeStatus : int {
  ScanStatusNotScanned = 0,
  ScanStatusScanned = 2,
  ScanStatusConfirmed = 3,
  ScanStatusCancelled = 4,
  ScanStatusNoAnswer = -200,
};

// One client upgrade offer; an empty downloadUrl means no offer.
struct TUpgradeInfo {
  QString version;
  int versionCode = 0;
  bool isForceUpgrade = false;
  int upgradeStrategy = 0;
  QString releaseNotes;
  double fileSize = 0.0;
  QString fileMd5;
  QString downloadUrl;
};

// One NVR channel's name.
struct TNVR_ChannelInfo {
  QString deviceId;  // DeviceRegistry key of the channel's record
  QString name;
  QString deviceSn;
  QString cloudId;

  bool operator==(const TNVR_ChannelInfo& o) const {
    return deviceId == o.deviceId && name == o.name && deviceSn == o.deviceSn && cloudId == o.cloudId;
  }
};

Q_DECLARE_METATYPE(LoginMethod)
Q_DECLARE_METATYPE(ScanQRCodeStatus)
Q_DECLARE_METATYPE(TUpgradeInfo)
Q_DECLARE_METATYPE(TNVR_ChannelInfo)
Q_DECLARE_METATYPE(QList<TNVR_ChannelInfo>)

// ---------------------------------------------------------------------------
// KalmoraEvent codes (fixed numbers above QEvent::User, not registered).
enum KalmoraEventType : int {
  EVENT_SWITCH_PAGE = 1001,
  EVENT_SPLIT_SCREEN = 1003,
  EVENT_SELECT_PANE = 1004,
  EVENT_FULL_SCREEN = 1005,
  EVENT_NVR_CHANNELS = 1006,
  EVENT_DEVICES_ADDED = 1007,
  EVENT_DEVICES_REMOVED = 1008,
  EVENT_DEVICES_CHANGED = 1009,
  EVENT_DEVICE_AUX_RESPONSE = 1010,
  EVENT_NAV_GROUP_HOVER = 1012,
  EVENT_NAV_ITEM_HOVER = 1013,
  EVENT_GROUP_RECORD = 1014,
  EVENT_RMCFG_CHECK_MASK = 1015,
  EVENT_RMCFG_VIEW_HOVER = 1016,
  EVENT_RMCFG_VIEW_DOUBLE_CLICK = 1017,
  EVENT_CLOUD_DEVICE_AUX_RESPONSE = 1018,
  EVENT_MOTION_STARTUP = 1019,
  EVENT_PATROL_TICK = 1020,
  EVENT_AUTO_ADD_DEVICES = 1021,
  EVENT_CALL_PRESET = 1022,
  EVENT_PLAYER_EXCEPTION = 1023,
  EVENT_REMOTE_CONFIG_CHANNEL = 1024,
  EVENT_CLOUD_ONLINE_STATUS = 1025,
  EVENT_CLOUD_GROUPS = 1026,
};

// Pseudo AUX types of the client core's own cloud answers (event 1018).
enum CloudAuxType : int {
  AUX_CLOUD_DEVICE_LIST = 8195,
  // A list of which some pages failed: it adds and updates, never removes.
  AUX_CLOUD_DEVICE_LIST_PARTIAL = 8194,
  // A refresh that read no device (no data: the first failed page's result
  // is the refresh's signalUpdateDevListResult).
  AUX_CLOUD_DEVICE_LIST_FAILED = 8193,
  AUX_WATCH_ANSWER = 8196,
  // The SDK: the cloud refused the token renewal; the session needs a new
  // sign-in (no data).
  AUX_SESSION_ENDED = 8240,
  AUX_4G_SERVICE = 8243,
  AUX_SHARE_PERMISSION = 8261,
  AUX_TOKEN_ANSWER = 8272,
  AUX_IOT_TOKEN = 8275,
};

// Payloads. Each is allocated with new by the poster, zero-filled first, and
// deleted by the receiver together with the buffers it points to (data and
// text with delete[]).
//
// 1006 and 1023 share their records with the device access layer, which
// posts them too.
using TDevEventInfo = DeviceEventRecord;      // {loginHandle, eventCode, data, value}
using TPlayerEventInfo = PlayerExceptionRecord;  // {port, event, value1, value2, key of the record}

struct TDevMessageInfo {  // 1010
  int32_t loginHandle = 0;
  int32_t code = 0;       // command in the low 24 bits, signed result in the high 8 bits
  char* text = nullptr;   // owned copy, or null
  int32_t value = 0;
};

struct TAuxResponseInfo {  // 1018
  int32_t responseType = 0;
  char* data = nullptr;    // owned bytes followed by a NUL, or null
  int32_t length = 0;      // bytes at data, without the NUL (fixed records are checked against it)
  // 8272: the account session the token answer came in (an answer of a
  // session that ended since is dropped).
  uint64_t sessionGeneration = 0;
};

// Frees a payload and its buffers (the receivers' clean-up, also for tests).
void freeDevEventInfo(TDevEventInfo* info);
void freeDevMessageInfo(TDevMessageInfo* info);
void freeAuxResponseInfo(TAuxResponseInfo* info);

// A new 1018 payload holding a copy of length bytes of data and a NUL.
TAuxResponseInfo* makeAuxResponseInfo(int responseType, const char* data, int length);

// The event's first parameter as a pointer.
template <class T>
inline T* eventPayload(const KalmoraEvent* e) {
  return reinterpret_cast<T*>(static_cast<quintptr>(e->param1()));
}
inline qint64 payloadParam(const void* p) { return static_cast<qint64>(reinterpret_cast<quintptr>(p)); }
