#pragma once
// The plain records of the NVR channel management: a camera found by the
// NVR's camera search (SearchDevInfo), the camera bound to one NVR channel
// (ChannelDevInfo) and one camera's address change (ChannelModifyIPInfo).
//
// Every record is zero-filled before it is filled. Text fields hold
// zero-terminated bytes, so a field of n bytes holds at most n - 1 bytes of
// text: chCopyText cuts longer texts (never in the middle of a UTF-8
// character) and always terminates.
//
// Protocol codes, the same in all three records: 0 the maker's own protocol
// (written "ZEL"), 1 ONVIF, 2 RTSP.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

enum ChannelProtocol { CH_PROTOCOL_ZEL = 0, CH_PROTOCOL_ONVIF = 1, CH_PROTOCOL_RTSP = 2 };

// addState of a search record.
enum SearchAddState { SEARCH_FREE = 0, SEARCH_PICKED = 1, SEARCH_RESTORED = 2 };

struct SearchDevInfo {
  int32_t protocol;
  char ipAddress[16];
  char macAddress[32];
  char netmask[64];
  char gateway[64];
  char dns1[64];
  char dns2[64];
  char username[32];
  char password[32];
  int32_t zelPort;
  char serialNumber[64];
  char osdName[256];
  char ipcVer[256];
  int32_t onvifPort;
  char rtspDomain[256];
  int32_t rtspMainResPort;
  char rtspMainResPath[256];
  int32_t rtspSubResPort;
  char rtspSubResPath[256];
  int32_t devSubType;
  int64_t feature;
  int32_t addState;
};

struct ChannelDevInfo {
  int32_t channelId;  // sent: the channel-table row (from 0); from the channel list: the NVR's number (from 1)
  int32_t protocol;
  int32_t ctrlPort;
  char ipAddress[32];
  char username[32];
  char password[128];
  char osdName[256];  // never sent
  char rtspDomain[256];
  int32_t rtspMainResPort;
  char rtspMainResPath[256];
  int32_t rtspSubResPort;
  char rtspSubResPath[256];
  int32_t devSubType;
  int64_t feature;  // bit 0: the camera has several channels (DevMode 1)
};

// The fields of SearchDevInfo from protocol through feature, then the new address.
struct ChannelModifyIPInfo {
  int32_t protocol;
  char ipAddress[16];  // the camera's current address: identifies it
  char macAddress[32];
  char netmask[64];  // the new mask
  char gateway[64];  // the new gateway
  char dns1[64];
  char dns2[64];
  char username[32];
  char password[32];
  int32_t zelPort;
  char serialNumber[64];
  char osdName[256];
  char ipcVer[256];
  int32_t onvifPort;
  char rtspDomain[256];
  int32_t rtspMainResPort;
  char rtspMainResPath[256];
  int32_t rtspSubResPort;
  char rtspSubResPath[256];
  int32_t devSubType;
  int64_t feature;
  char newIPAddress[32];
};

// The names the camera dialogs know the same records by.
using ChannelDeviceInfo = ChannelDevInfo;
using NvrIpcSearchInfo = SearchDevInfo;
using NvrIpcModifyInfo = ChannelModifyIPInfo;

// Copies text into a field of N bytes: at most N - 1 bytes, cut before a
// partial UTF-8 character, zero-terminated; the rest of the field is zeroed.
void chCopyBytes(char* dst, size_t size, const char* src, size_t len);
template <size_t N>
inline void chCopyText(char (&dst)[N], const QByteArray& text) {
  chCopyBytes(dst, N, text.constData(), static_cast<size_t>(text.size()));
}
template <size_t N>
inline void chCopyText(char (&dst)[N], const QString& text) {
  chCopyText(dst, text.toUtf8());
}
template <size_t N>
inline void chCopyText(char (&dst)[N], const char* text) {
  chCopyBytes(dst, N, text, text ? std::strlen(text) : 0);
}
// A field's text (up to its first zero byte, never past the field).
template <size_t N>
inline QByteArray chField(const char (&src)[N]) {
  return QByteArray(src, static_cast<int>(strnlen(src, N)));
}
template <size_t N>
inline QString chFieldText(const char (&src)[N]) {
  return QString::fromUtf8(chField(src));
}

// The control port of a search record for its protocol: zelPort for 0, onvifPort otherwise.
inline int32_t chSearchCtrlPort(const SearchDevInfo& s) { return s.protocol == 0 ? s.zelPort : s.onvifPort; }

// The fields protocol .. feature of a search record into a change record.
void chChangeFromSearch(const SearchDevInfo& s, ChannelModifyIPInfo* out);
