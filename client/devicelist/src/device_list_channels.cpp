// The NVR channel answer: each channel record's access protocol and name.
#include <QDomDocument>
#include <QStandardItem>
#include <QTextCodec>

#include <cstring>
#include <vector>

#include "core/device_registry.h"
#include "core/stored_rows.h"
#include "core/globals.h"
#include "devicelist/mainview_device_list.h"
#include "devname/title_text.h"
#include "ostradb/cms_db.h"

namespace {
int hexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
}  // namespace

QByteArray MainviewDeviceList::decodeHexName(const QString& hex) {
  QByteArray out;
  for (int i = 0; i + 1 < hex.size() && out.size() < 254; i += 2) {
    const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    const char b = static_cast<char>(hi * 16 + lo);
    if (b == 0) break;
    out.append(b);
  }
  return out;
}

int MainviewDeviceList::onLocalNvrChannelInfo(int loginHandle, const QString& xml, bool useDeviceNames) {
  DeviceRegistry* reg = registry();
  ORV_DEV_INFO* nvr = nullptr;
  if (!reg || reg->getDevInfoByHandle(loginHandle, &nvr) != 0 || !nvr) return -1;
  return applyNvrChannelInfo(nvr, xml, false, useDeviceNames);
}

int MainviewDeviceList::onCloudNvrChannelInfo(const QString& xml) {
  const QString devId = getDevIdFromXml(xml);
  if (devId.isEmpty()) return -1;
  const int at = xml.indexOf(QLatin1String("<ChannelInfo"));
  if (at < 0) return 0;
  DeviceRegistry* reg = registry();
  ORV_DEV_INFO* nvr = nullptr;
  if (!reg || reg->getDevInfoByDevId(devId.toUtf8().constData(), &nvr) != 0 || !nvr) return -1;
  return applyNvrChannelInfo(nvr, xml.mid(at), true, false);
}

int MainviewDeviceList::applyNvrChannelInfo(ORV_DEV_INFO* nvr, const QString& xml, bool protocolOnly,
                                            bool useDeviceNames) {
  DeviceRegistry* reg = registry();
  if (!nvr || !reg) return 0;
  QDomDocument doc;
  if (!doc.setContent(QStringLiteral("<MESSAGE_BODY>") + xml + QStringLiteral("</MESSAGE_BODY>"))) return 0;
  // Stored names, looked up by their channel number.
  std::vector<DbChannelName> rows;
  const bool cloud = isCloudDevice(nvr);
  const char* owner = cloud ? g_cloudOwnerText : g_localUserName;
  const storedrows::ReadResult read = storedrows::readAllRows(
      [owner, nvr](DbChannelName* buf, int* n) { return cms_db_getNVRChannelName(owner, nvr->devId, buf, n); }, &rows,
      storedrows::kMaxChannelNameRows, 256);
  // Names that could not be read are no names stored: the channels keep the
  // names they have rather than fall back to "CH_nn".
  if (read.rc != 0) qWarning("stored channel names of an NVR could not be read (%d); its names are kept", read.rc);
  const int count = static_cast<int>(rows.size());
  const QString parentKey = QString::fromUtf8(fieldBytes(nvr->key));
  for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("ChannelInfo")); !e.isNull();
       e = e.nextSiblingElement(QStringLiteral("ChannelInfo"))) {
    const QString idText = e.attribute(QStringLiteral("ChannelId"));
    bool ok = false;
    const int n = idText.toInt(&ok);
    // Only channels the NVR has, by the number as sent.
    if (!ok || n < 1 || n > nvr->channelCount || idText != QString::number(n)) continue;
    ORV_DEV_INFO* ch = nullptr;
    if (reg->findDevInfo(DeviceRegistry::channelMapKey(parentKey, n), &ch, cloud) != 0 || !ch) continue;
    applyChannelProtocol(ch, e.attribute(QStringLiteral("Protocol")));
    if (protocolOnly) continue;
    const QByteArray deviceName = decodeHexName(e.attribute(QStringLiteral("ChannnelName")));
    QByteArray name;
    if (useDeviceNames && !deviceName.isEmpty()) {
      // The NVR writes its names in its legacy code page; the record holds
      // UTF-8 (fitText below cuts it at a character's end).
      name = legacyTitleCodec()->toUnicode(deviceName).toUtf8();
    } else if (read.rc != 0) {
      continue;
    } else {
      name = QStringLiteral("CH_%1").arg(n, 2, 10, QLatin1Char('0')).toUtf8();
      for (int i = 0; i < count; ++i) {
        if (rows[static_cast<size_t>(i)].channel == n && rows[static_cast<size_t>(i)].name[0]) {
          name = fieldBytes(rows[static_cast<size_t>(i)].name);
          break;
        }
      }
    }
    fitText(ch->devName, name);
    updateDeviceNameRow(ch);
  }
  return 0;
}
