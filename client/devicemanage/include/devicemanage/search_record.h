#pragma once
// The LAN search record as the device management page keeps it, and the
// small rules that turn its fields into table texts and device kinds.
//
// ORV_SEARCH_DEV_INFO is the device SDK's 3504-byte answer record
// (OL_SEARCH_DEV_INFO); SearchedDeviceInfo (3512 bytes) is the element a
// search row owns: the record, its SDK result index and one spare int.
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "orvalink/orvalink.h"

using ORV_SEARCH_DEV_INFO = OL_SEARCH_DEV_INFO;

#pragma pack(push, 4)
struct SearchedDeviceInfo {
  ORV_SEARCH_DEV_INFO info;
  int32_t searchIndex;  // the SDK's result index (OL_GetSearchResult, OL_ModifyNetParam)
  int32_t reserved;     // 0 in the elements this page makes
};
#pragma pack(pop)

static_assert(sizeof(ORV_SEARCH_DEV_INFO) == 3504, "search record layout");
static_assert(sizeof(SearchedDeviceInfo) == 3512, "search row element layout");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, model) == 32, "model text");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, rtspPort) == 2604, "ONVIF port");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, devicePort) == 2612, "device port");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, netReserved) == 2620, "network block");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, dhcp) == 2652, "DHCP flag");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, ip) == 2656, "address");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, mask) == 2720, "mask");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, gateway) == 2784, "gateway");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, dns1) == 2848, "DNS 1");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, dns2) == 2912, "DNS 2");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, fullNetcomSupport) == 2976, "Full Netcom support");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, fullNetcomOn) == 2980, "Full Netcom state");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, extMarker) == 3064, "extension marker");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, cloudId) == 3072, "cloud ID");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, channelNameHex) == 3104, "channel name");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, fsVersion) == 3360, "file system version");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, feature) == 3432, "feature word");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, feature2) == 3436, "second feature word");
static_assert(offsetof(ORV_SEARCH_DEV_INFO, paramBlock) == 3440, "parameter block");
static_assert(offsetof(SearchedDeviceInfo, searchIndex) == 3504, "search index");

constexpr uint32_t kSearchExtMarker = 0x01020304u;
constexpr int kFullNetcomSupported = 255;

// One checked row of the search table; dev stays owned by the row.
struct CheckedSearchDev {
  int row = -1;
  SearchedDeviceInfo* dev = nullptr;
};

// A text field read up to its first zero byte, never beyond the field.
template <size_t N>
inline QByteArray searchBytes(const char (&field)[N]) {
  return QByteArray(field, static_cast<int>(strnlen(field, N)));
}
template <size_t N>
inline QString searchText(const char (&field)[N]) {
  return QString::fromUtf8(searchBytes(field));
}
// Writes text into a field, cut to N-1 bytes and zero-filled behind it.
template <size_t N>
inline void setSearchText(char (&field)[N], const QByteArray& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.constData(), std::min<size_t>(N - 1, static_cast<size_t>(text.size())));
}

namespace devmanage {

// The classic dotted-text conversion (inet_addr: also the short numeric
// forms such as "10.1"), as a host-order number; 0xFFFFFFFF when the text
// does not convert.
uint32_t inetAddrHost(const QString& text);
// The same in network byte order, as inet_addr gives it.
uint32_t inetAddrNet(const QString& text);

// "DVS", "Decoder", "NVR" or "IPC" by the model text (search table column 1).
QString searchDeviceTypeText(const QString& model);
// The device kind of a device added from the search (0, 1, 4, 5, 6 or 7).
int searchDeviceKind(const QString& model);
bool isOnvifModel(const QString& model);
// Full Netcom cannot be switched on these models.
bool isFullNetcomExcludedModel(const QByteArray& model);
// The channel name: the hex text decoded, read in the legacy 8-bit code page.
QString decodeChannelName(const ORV_SEARCH_DEV_INFO& info);
// The cloud ID when the extension marker is present, else empty.
QString searchCloudId(const ORV_SEARCH_DEV_INFO& info);
// The name of a device added from the search: its decoded channel name
// (trimmed, first 16 characters) when syncOsd is on and the device has one
// channel, else (or when that is empty) its address.
QString searchedDevName(const ORV_SEARCH_DEV_INFO& info, bool syncOsd);

// The key of a device added from the search: its address, or
// "address:port" when it answers on a port other than its kind's standard
// one (555 for NVRs, 8091 otherwise; several devices behind one address),
// as the main window's automatic add names it. ONVIF devices keep the address.
QString searchDeviceKey(const ORV_SEARCH_DEV_INFO& info);
// True when the answer names the device whole: its ID, and its address and
// network mask as dotted IPv4 addresses. A partial answer names no address
// the page could add the device at, compare with an adapter's network or
// change.
bool searchAnswerIsWhole(const ORV_SEARCH_DEV_INFO& info);
// The device port the client logs in on: the answer's own port when the key
// names it, else the kind's standard one (ONVIF: the answer's port).
int searchDevicePort(const ORV_SEARCH_DEV_INFO& info);
// The address the search table shows: "address:port" with the port the
// client logs in on (devices behind one address told apart), the address
// alone when no port is known.
QString searchShownAddress(const ORV_SEARCH_DEV_INFO& info);

// The address a device re-addressed from an adapter gets when no free
// address is known: the adapter's network prefix with the device's own last
// part (adapter 192.168.1.20/24, device 10.0.0.77 give 192.168.1.77).
QString addressInAdapterNet(const QString& adapterIp, const QString& adapterMask, const QString& deviceIp);
// The address with everything after its last '.' replaced by "1" (the
// gateway of a device whose gateway is unknown).
QString gatewayFromAddress(const QString& address);

}  // namespace devmanage
