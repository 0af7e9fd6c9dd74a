#pragma once
// One local IPv4 address with its mask, gateway and adapter name, as the network
// utilities report them. Registered as a Qt meta-type so that QVector<TLocalIPInfo>
// can travel through queued signals (call registerLocalIPInfoMetaType() once).
#include <QMetaType>
#include <QString>
#include <QVector>

struct TLocalIPInfo {
  QString ipAddress;
  QString subnetMask;
  QString gateway;
  QString adapterName;

  bool operator==(const TLocalIPInfo& o) const {
    return ipAddress == o.ipAddress && subnetMask == o.subnetMask && gateway == o.gateway &&
           adapterName == o.adapterName;
  }
};

Q_DECLARE_METATYPE(TLocalIPInfo)
Q_DECLARE_METATYPE(QVector<TLocalIPInfo>)

// Registers TLocalIPInfo and QVector<TLocalIPInfo> with the meta-type system; safe to call often.
void registerLocalIPInfoMetaType();
