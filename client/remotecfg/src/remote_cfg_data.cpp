// The store's frame: creation, dispatch by command code, decoding, clearing.
#include "remotecfg/remote_cfg_data.h"

#include <QMutex>
#include <QTextCodec>

#include "rc_xml.h"

RemoteCfgData* RemoteCfgData::getInstance() {
  static QMutex m;
  static RemoteCfgData* instance = nullptr;
  QMutexLocker lock(&m);
  if (!instance) instance = new RemoteCfgData();
  return instance;
}

void RemoteCfgData::clear() { *this = RemoteCfgData(); }

void RemoteCfgData::clearAllButNetworkConfig() {
  RemoteCfgData fresh;
  fresh.lanConfig = lanConfig;
  fresh.wifiConfig = wifiConfig;
  fresh.wirelessEncrypt = wirelessEncrypt;
  fresh.wepEncrypt = wepEncrypt;
  fresh.wpaEncrypt = wpaEncrypt;
  fresh.adslConfig = adslConfig;
  fresh.ddnsConfig = ddnsConfig;
  fresh.upnpConfig = upnpConfig;
  fresh.g3Config = g3Config;
  fresh.pptpConfig = pptpConfig;
  fresh.p2pConfig = p2pConfig;
  *this = fresh;
}

QString RemoteCfgData::decodeAnswer(const char* xml) {
  if (!xml) return QString();
  const QByteArray bytes(xml);
  QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
  QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
  const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
  if (state.invalidChars == 0 && state.remainingChars == 0) return text;
  return QString::fromLatin1(bytes);  // not UTF-8: one character per byte
}

int RemoteCfgData::parseResponse(const char* xml, int code) {
  switch (code) {
    case 202: return parseTimeConfig(xml);
    case 206: return parseMaintainConfig(xml);
    case 300: return parseNetworkConfig(xml);
    case 305: return parseLanConfig(xml);
    case 306: return parseWifiConfig(xml);
    case 310: return parseAdslConfig(xml);
    case 311: return parseDdnsConfig(xml);
    case 314: return parsePptpConfig(xml);
    case 315: return parseP2pConfig(xml);
    case 316: return parseSipPlatformConfig(xml);
    case 501: return parseCaptureConfig(xml);
    case 600: return parseMediaStreamConfig(xml);
    case 650: return parsePlatformConfig(xml);
    case 700: return parseRecordConfig(xml);
    case 800: return parseAlarmConfig(xml);
    case 1026: return parseNetworkStatus(xml);
    case 1030: return parseIpcType(xml);
    case 1031: return parseEncodeCapability(xml);
    case 1050: return parseWifiSearch(xml);
    case 1201: return parseHardwareConfig(xml);
    case 1300: return parseLightConfig(xml);
    case 1402: return parseSmartDetectionConfig(xml);
    case 1404: return parseVehicleAnalysis(xml);
    case 1407: return parseFaceRecognition(xml);
    case 1412: return parseVehicleShapeConfig(xml);
    case 1417: return parseHumanFormDetection(xml);
    case 1429: return parseParabolaConfig(xml);
    case 1520: return parseIotLightConfig(xml);
    case 1522: return parseHumanAlarmConfig(xml);
    default: return -1;
  }
}

int RemoteCfgData::parseTimeConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = rcxml::load(xml, &doc);
  if (root.isNull()) return -1;
  if (!rcxml::isRoot(root, "TimeConfig")) return 0;
  // The summer time offset goes back as its box shows it.
  int r = 0;
  rcxml::forEachChild(root, "DST", [&r](const QDomElement& dst) {
    if (!r) r = rcxml::numbersCheck(dst, {"Delta"});
  });
  return r;
}

int RemoteCfgData::parseMaintainConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = rcxml::load(xml, &doc);
  if (root.isNull()) return -1;
  // Enable and Day go back as the boxes show them.
  return rcxml::isRoot(root, "MaintainConfig") ? rcxml::numbersCheck(root, {"Enable", "Day"}) : 0;
}
