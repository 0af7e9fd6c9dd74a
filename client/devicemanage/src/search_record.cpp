/*
 * Derives what the client shows, stores and compares for a searched device from its raw search
 * answer. The model text gives a kind number, the kind gives the standard port, and key, login
 * port and shown address all build on these two. A change to the kinds or standard ports therefore
 * changes the keys too.
 */
#include "devicemanage/search_record.h"

#include <arpa/inet.h>

#include "core/text_utils.h"

namespace devmanage {

uint32_t inetAddrNet(const QString& text) {
  in_addr a{};
  const QByteArray bytes = text.toLatin1();
  // inet_aton reads the same forms inet_addr reads (a, a.b, a.b.c, a.b.c.d).
  if (text.isEmpty() || ::inet_aton(bytes.constData(), &a) == 0) return 0xFFFFFFFFu;
  return a.s_addr;
}

uint32_t inetAddrHost(const QString& text) { return ntohl(inetAddrNet(text)); }

QString searchDeviceTypeText(const QString& model) {
  if (model.startsWith(QLatin1String("DVS"))) return QStringLiteral("DVS");
  if (model == QLatin1String("VDX-TR520") || model == QLatin1String("MVDX-TR520")) return QStringLiteral("Decoder");
  if (model.startsWith(QLatin1String("NVR"))) return QStringLiteral("NVR");
  return QStringLiteral("IPC");
}

// Tests run in order: "DVS7-TR520" matches the DVS prefix and gives 5, while the two decoder
// models need an exact match.
int searchDeviceKind(const QString& model) {
  if (model.startsWith(QLatin1String("DVS"))) return 5;
  if (model == QLatin1String("VDX-TR520")) return 6;
  if (model == QLatin1String("MVDX-TR520")) return 7;
  if (model.startsWith(QLatin1String("NVR"))) return 1;
  if (model == QLatin1String("ONVIF_IPNC")) return 4;
  return 0;
}

bool isOnvifModel(const QString& model) { return model.contains(QLatin1String("ONVIF")); }

bool isFullNetcomExcludedModel(const QByteArray& model) {
  return model == "DVS7-TR520" || model == "VDX-TR520" || model == "MVDX-TR520" || model == "NVR" ||
         model.contains("NVR-");
}

QString decodeChannelName(const ORV_SEARCH_DEV_INFO& info) {
  const QByteArray hex = searchBytes(info.channelNameHex);
  if (hex.isEmpty()) return QString();
  // Two hex digits make one byte; the extra zeroed byte ends the string for fromGb2312.
  char bytes[sizeof info.channelNameHex / 2 + 1] = {};
  if (hexStringToBytes(hex.constData(), bytes, sizeof bytes) != 0) return QString();
  return fromGb2312(bytes);
}

QString searchCloudId(const ORV_SEARCH_DEV_INFO& info) {
  if (static_cast<uint32_t>(info.extMarker) != kSearchExtMarker) return QString();
  return searchText(info.cloudId);
}

QString searchedDevName(const ORV_SEARCH_DEV_INFO& info, bool syncOsd) {
  // Multi-channel devices, and names that are empty after trimming, fall back to the address.
  if (syncOsd && !(info.feature & OL_FEATURE_MULTI_CHANNEL)) {
    const QString name = decodeChannelName(info).trimmed().left(16);
    if (!name.isEmpty()) return name;
  }
  return searchText(info.ip);
}

namespace {
int standardPort(int kind) { return kind == 1 ? 555 : 8091; }
// True for a valid port that differs from the kind's standard: 555 is standard for kind 1 but an
// own port for kind 0.
bool ownPort(const ORV_SEARCH_DEV_INFO& info) {
  const int kind = searchDeviceKind(searchText(info.model));
  return kind != 4 && info.devicePort > 0 && info.devicePort < 65536 && info.devicePort != standardPort(kind);
}
}  // namespace

// inet_pton takes only the full four-part form, so "10.1", which inetAddrNet reads, fails here.
bool searchAnswerIsWhole(const ORV_SEARCH_DEV_INFO& info) {
  auto dotted = [](const QString& text) {
    in_addr a{};
    return !text.isEmpty() && ::inet_pton(AF_INET, text.toLatin1().constData(), &a) == 1;
  };
  return !searchText(info.deviceId).isEmpty() && dotted(searchText(info.ip)) && dotted(searchText(info.mask));
}

QString searchDeviceKey(const ORV_SEARCH_DEV_INFO& info) {
  const QString ip = searchText(info.ip);
  return ownPort(info) ? QStringLiteral("%1:%2").arg(ip).arg(info.devicePort) : ip;
}

int searchDevicePort(const ORV_SEARCH_DEV_INFO& info) {
  const int kind = searchDeviceKind(searchText(info.model));
  // Kind 4 has no standard port to fall back on, so its reported port is returned unchecked;
  // searchShownAddress tests the range itself.
  if (kind == 4) return info.devicePort;
  return ownPort(info) ? info.devicePort : standardPort(kind);
}

QString searchShownAddress(const ORV_SEARCH_DEV_INFO& info) {
  const QString ip = searchText(info.ip);
  const int port = searchDevicePort(info);
  return port > 0 && port < 65536 ? QStringLiteral("%1:%2").arg(ip).arg(port) : ip;
}

QString addressInAdapterNet(const QString& adapterIp, const QString& adapterMask, const QString& deviceIp) {
  const uint32_t net = inetAddrHost(adapterIp) & inetAddrHost(adapterMask);
  const uint32_t first = net + 1;
  const QString t = QStringLiteral("%1.%2.%3.%4")
                        .arg(first >> 24)
                        .arg((first >> 16) & 255)
                        .arg((first >> 8) & 255)
                        .arg(first & 255);
  const int dot = deviceIp.lastIndexOf(QLatin1Char('.'));
  return t.left(t.lastIndexOf(QLatin1Char('.'))) + (dot >= 0 ? deviceIp.mid(dot) : QStringLiteral(".") + deviceIp);
}

QString gatewayFromAddress(const QString& address) {
  const int dot = address.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return address;
  return address.left(dot + 1) + QStringLiteral("1");
}

}  // namespace devmanage
