#include "core/net_utils.h"

#include "core/dev_info.h"
#include "os/icmp_ping.h"
#include "os/net_adapters.h"

#include <QDebug>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>

#include <arpa/inet.h>

#include <atomic>
#include "core/log_categories.h"

namespace {

QMutex g_hookMutex;
PingProber g_prober;
NeighbourLookup g_neighbours;
AdapterSource g_adapters;

int realProbe(uint32_t addr) {
  in_addr a{};
  a.s_addr = addr;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof(text));
  // The datagram socket, a raw socket or the ping program, as the host allows.
  return static_cast<int>(os::pingIcmp(text, 3, 100));
}

bool realNeighbour(uint32_t addr) {
  in_addr a{};
  a.s_addr = addr;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof(text));
  for (const os::Neighbour& n : os::readNeighbourTable())
    if (n.ipv4 == text) return true;
  return false;
}

bool stopped(const std::atomic<bool>* flag) { return flag && flag->load(); }

}  // namespace

uint32_t ipv4ToNumber(const QString& text) {
  in_addr a{};
  if (::inet_pton(AF_INET, text.trimmed().toLatin1().constData(), &a) != 1) return 0;
  return ntohl(a.s_addr);
}

QString numberToIpv4(uint32_t h) {
  return QStringLiteral("%1.%2.%3.%4").arg(h >> 24).arg((h >> 16) & 255).arg((h >> 8) & 255).arg(h & 255);
}

void setPingProber(PingProber prober) {
  QMutexLocker lock(&g_hookMutex);
  g_prober = std::move(prober);
}
void setNeighbourLookup(NeighbourLookup lookup) {
  QMutexLocker lock(&g_hookMutex);
  g_neighbours = std::move(lookup);
}
void setLocalAdapterSource(AdapterSource source) {
  QMutexLocker lock(&g_hookMutex);
  g_adapters = std::move(source);
}

int pingHost(uint32_t address) {
  PingProber p;
  {
    QMutexLocker lock(&g_hookMutex);
    p = g_prober;
  }
  return p ? p(address) : realProbe(address);
}

bool isAddressFree(uint32_t address) {
  if (pingHost(address) != 1) return false;  // answered, or the probe failed
  NeighbourLookup n;
  {
    QMutexLocker lock(&g_hookMutex);
    n = g_neighbours;
  }
  return !(n ? n(address) : realNeighbour(address));
}

int getFreeIPsInSubnet(QString startAddress, QString mask, QString gateway, int maxCount,
                       QVector<TLocalIPInfo>* out, const std::atomic<bool>* stopFlag) {
  if (!out) return 0;
  const uint32_t start = ipv4ToNumber(startAddress), m = ipv4ToNumber(mask);
  const uint32_t network = start & m, broadcast = start | ~m;
  const uint32_t last = broadcast - 1;
  uint32_t first = network + 1;
  QString gw = gateway;
  if (gw.isEmpty()) {
    gw = numberToIpv4(network + 1);
    first = network + 2;
  }
  if (broadcast == network || last < first) return out->size();
  for (uint64_t a = first; a <= last; ++a) {
    if (stopped(stopFlag)) break;
    if (a < start) {
      a = start - 1;  // jump to the start address
      continue;
    }
    const QString text = numberToIpv4(static_cast<uint32_t>(a));
    if (text == gw) continue;
    if (isAddressFree(htonl(static_cast<uint32_t>(a)))) {
      out->append({text, mask, gw, QString()});
      if (out->size() >= maxCount) break;
    }
  }
  return out->size();
}

int getFreeIPList(int maxCount, QVector<TLocalIPInfo>* out, const std::atomic<bool>* stopFlag) {
  if (!out) return 0;
  QVector<TLocalIPInfo> adapters;
  getLocalIPInfoList(&adapters);
  for (const TLocalIPInfo& ad : adapters) {
    if (stopped(stopFlag)) break;
    const uint32_t addr = ipv4ToNumber(ad.ipAddress), m = ipv4ToNumber(ad.subnetMask);
    const uint32_t network = addr & m, broadcast = addr | ~m;
    const QString gw = numberToIpv4(network + 1);
    for (int64_t a = static_cast<int64_t>(broadcast) - 1; a > static_cast<int64_t>(network) + 1; --a) {
      if (stopped(stopFlag)) return out->size();
      const QString text = numberToIpv4(static_cast<uint32_t>(a));
      if (text == ad.ipAddress) continue;
      if (isAddressFree(htonl(static_cast<uint32_t>(a)))) {
        out->append({text, ad.subnetMask, gw, ad.adapterName});
        if (out->size() >= maxCount) return out->size();
      }
    }
  }
  return out->size();
}

bool isVirtualAdapter(QString friendlyName, QString description) {
  static const char* words[] = {"Virtual", "VPN", "Hyper-V", "Docker", "Loopback", "Tunnel"};
  for (const char* w : words) {
    if (friendlyName.contains(QLatin1String(w), Qt::CaseInsensitive) ||
        description.contains(QLatin1String(w), Qt::CaseInsensitive))
      return true;
  }
  return false;
}

void getLocalIPInfoList(QVector<TLocalIPInfo>* out) {
  if (!out) return;
  AdapterSource source;
  {
    QMutexLocker lock(&g_hookMutex);
    source = g_adapters;
  }
  if (source) {
    *out = source();
    return;
  }
  out->clear();
  std::vector<os::AdapterAddress> list;
  if (!os::listAdapterAddresses(&list)) {
    getLocalIPInfoListFromQt(out);
    return;
  }
  for (const os::AdapterAddress& a : list) {
    if (a.isVirtual || a.loopback) continue;
    if (isVirtualAdapter(QString::fromStdString(a.name), QString::fromStdString(a.description))) continue;
    if (!a.operational) continue;
    const uint32_t mask = a.prefixLength <= 0 ? 0 : (0xFFFFFFFFu << (32 - a.prefixLength));
    out->append({QString::fromStdString(a.ipv4), numberToIpv4(mask), QString(), QString()});
  }
  if (out->isEmpty()) getLocalIPInfoListFromQt(out);
}

void getLocalIPInfoListFromQt(QVector<TLocalIPInfo>* out) {
  if (!out) return;
  out->clear();
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto f = iface.flags();
    if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) ||
        !(f & QNetworkInterface::CanBroadcast) || !(f & QNetworkInterface::CanMulticast) ||
        (f & QNetworkInterface::IsLoopBack))
      continue;
    const QString hw = iface.hardwareAddress();
    if (hw == QLatin1String("00:50:56:C0:00:01") || hw == QLatin1String("00:50:56:C0:00:08")) continue;
    for (const QNetworkAddressEntry& e : iface.addressEntries()) {
      if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      out->append({e.ip().toString(), e.netmask().toString(), QString(), iface.humanReadableName()});
    }
  }
}

bool isInLocalSubnet(QString address, QString mask, const QVector<TLocalIPInfo>* adapters) {
  if (!adapters) return false;
  // An address of this host (the loopback address, or an adapter's own
  // address) is never in another segment, whatever mask the device reports
  // with it: a new address would take the device away from where it is
  // reached. (The rest of 127/8 is left to the mask test: the device
  // simulator gives devices such addresses to stand for other machines.)
  const uint32_t host = ipv4ToNumber(address);
  if (host == 0x7f000001u) return true;
  for (const TLocalIPInfo& a : *adapters)
    if (host != 0 && ipv4ToNumber(a.ipAddress) == host) return true;
  const uint32_t net = host & ipv4ToNumber(mask);
  for (const TLocalIPInfo& a : *adapters)
    if ((ipv4ToNumber(a.ipAddress) & ipv4ToNumber(a.subnetMask)) == net) return true;
  return false;
}

bool hasSameIPPrefix(QString address, QStringList addresses) {
  if (address.isEmpty() || addresses.isEmpty()) return false;
  auto prefix = [](const QString& a) {
    const int dot = a.lastIndexOf('.');
    return dot < 0 ? QString() : a.left(dot);
  };
  const QString p = prefix(address);
  if (p.isEmpty()) return false;
  for (const QString& a : addresses)
    if (prefix(a) == p) return true;
  return false;
}

bool hasIPConflict(QString address, QString devId, const ORV_DEV_INFO* records, int count) {
  if (address.isEmpty() || devId.isEmpty() || !records) return false;
  for (int i = 0; i < count; ++i) {
    if (fieldText(records[i].key) == address && fieldText(records[i].devId) != devId) return true;
  }
  return false;
}
