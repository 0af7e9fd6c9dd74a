#pragma once
// Local adapters, address tests and scans for free addresses.
//
// An address counts as free only when it does not answer the probe AND the
// neighbour (ARP) table holds no entry for it: many hosts drop echo requests
// but still answer ARP. Every scan can be stopped through its stop flag.
// The probe, the neighbour look-up and the adapter list are injectable, so
// tests never probe anything but loopback.
#include "core/local_ip_info.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <atomic>
#include <functional>

struct ORV_DEV_INFO;

// 0 the host answered, 1 no answer, -1 probe failure. address in network order.
int pingHost(uint32_t address);

using PingProber = std::function<int(uint32_t addressNetOrder)>;
using NeighbourLookup = std::function<bool(uint32_t addressNetOrder)>;
using AdapterSource = std::function<QVector<TLocalIPInfo>()>;
// Null restores the real ones (the ping program, /proc/net/arp, the system's adapters).
void setPingProber(PingProber prober);
void setNeighbourLookup(NeighbourLookup lookup);
void setLocalAdapterSource(AdapterSource source);

// True when the address answered neither the probe nor ARP (see above).
bool isAddressFree(uint32_t addressNetOrder);

int getFreeIPsInSubnet(QString startAddress, QString mask, QString gateway, int maxCount,
                       QVector<TLocalIPInfo>* out, const std::atomic<bool>* stopFlag = nullptr);
// stopFlag: raised by another thread to end the scan early (null: none).
int getFreeIPList(int maxCount, QVector<TLocalIPInfo>* out, const std::atomic<bool>* stopFlag);

// The physical, working IPv4 adapters {address, mask, "", ""}; falls back to
// getLocalIPInfoListFromQt when the system list fails or is empty.
void getLocalIPInfoList(QVector<TLocalIPInfo>* out);
void getLocalIPInfoListFromQt(QVector<TLocalIPInfo>* out);
bool isVirtualAdapter(QString friendlyName, QString description);

bool isInLocalSubnet(QString address, QString mask, const QVector<TLocalIPInfo>* adapters);
bool hasSameIPPrefix(QString address, QStringList addresses);
bool hasIPConflict(QString address, QString devId, const ORV_DEV_INFO* records, int count);

// Dotted text to a host-order number, 0 when not an IPv4 address; and back.
uint32_t ipv4ToNumber(const QString& text);
QString numberToIpv4(uint32_t hostOrder);
