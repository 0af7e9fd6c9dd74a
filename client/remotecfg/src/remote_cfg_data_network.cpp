// Network answers: configuration (300), LAN (305), Wi-Fi (306), Wi-Fi search
// (1050), network status (1026), and the cloud and platform access answers
// DDNS (311), PPTP (314), cloud host (315), GB28181 (316) and platform (650).
#include "core/text_utils.h"
#include "rc_xml.h"

#include <QTextCodec>

using namespace rcxml;

namespace {

void readLan(const QDomElement& e, RcLanConfig& g) {
  readTexts(e, {{&g.MacAddress, "MacAddress"},
                {&g.DHCP, "DHCP"},
                {&g.IPAddress, "IPAddress"},
                {&g.Netmask, "Netmask"},
                {&g.Gateway, "Gateway"},
                {&g.DNS1, "DNS1"},
                {&g.DNS2, "DNS2"},
                {&g.MTU, "MTU"},
                {&g.AllNetConnectEnable, "AllNetConnectEnable"}});
}

void readWifi(const QDomElement& e, RcWifiConfig& g) {
  readTexts(e, {{&g.Version, "Version"},
                {&g.Enable, "Enable"},
                {&g.DHCP, "DHCP"},
                {&g.IPAddress, "IPAddress"},
                {&g.Netmask, "Netmask"},
                {&g.Gateway, "Gateway"},
                {&g.OperationMode, "OperationMode"},
                {&g.MacAddress, "MacAddress"},
                {&g.ChannelNumber, "ChannelNumber"},
                {&g.Region, "Region"},
                {&g.ESSID, "ESSID"},
                {&g.BitRate, "BitRate"},
                {&g.MacMode, "MacMode"}});
}

void readWirelessEncrypt(const QDomElement& e, RemoteCfgData& d) {
  readTexts(e, {{&d.wirelessEncrypt.Enable, "Enable"}, {&d.wirelessEncrypt.EncryptType, "EncryptType"}});
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("WEPEncrypt")) {
      RcWepEncrypt& w = d.wepEncrypt;
      readTexts(c, {{&w.AuthMode, "AuthMode"},
                    {&w.KeyIndex, "KeyIndex"},
                    {&w.EncryptType, "EncryptType"},
                    {&w.KeyMode, "KeyMode"},
                    {&w.KeyValue, "KeyValue"}});
    } else if (c.tagName() == QLatin1String("WPAEncrypt")) {
      RcWpaEncrypt& w = d.wpaEncrypt;
      readTexts(c, {{&w.EncryptType, "EncryptType"}, {&w.AuthMode, "AuthMode"}, {&w.KeyValue, "KeyValue"}});
    }
  }
}

void readDdns(const QDomElement& e, RcDdnsConfig& g) {
  readTexts(e, {{&g.Enable, "Enable"},
                {&g.Server, "Server"},
                {&g.Domain, "Domain"},
                {&g.Username, "Username"},
                {&g.Password, "Password"},
                {&g.FreshInterval, "FreshInterval"},
                {&g.DdnsTypeList, "DdnsTypeList"}});
}

void readPptp(const QDomElement& e, RcPptpConfig& g) {
  readTexts(e, {{&g.Enable, "Enable"},
                {&g.Server, "Server"},
                {&g.Username, "Username"},
                {&g.Password, "Password"},
                {&g.MTU, "MTU"}});
}

}  // namespace

int RemoteCfgData::parseNetworkConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "NetworkConfig")) return -1;
  if (!root.hasChildNodes()) return -2;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString n = c.tagName();
    if (n == QLatin1String("LANConfig")) {
      readLan(c, lanConfig);
    } else if (n == QLatin1String("WIFIConfig")) {
      readWifi(c, wifiConfig);
      forEachChild(c, "WirelessEncrypt", [this](const QDomElement& w) { readWirelessEncrypt(w, *this); });
    } else if (n == QLatin1String("ADSLConfig")) {
      readTexts(c, {{&adslConfig.Enable, "Enable"}, {&adslConfig.Username, "Username"}, {&adslConfig.Password, "Password"}});
    } else if (n == QLatin1String("DDNSConfig")) {
      readDdns(c, ddnsConfig);
    } else if (n == QLatin1String("UPNPConfig")) {
      readTexts(c, {{&upnpConfig.Enable, "Enable"}});
    } else if (n == QLatin1String("G3Config")) {
      RcG3Config& g = g3Config;
      readTexts(c, {{&g.Enable, "Enable"},
                    {&g.Type, "Type"},
                    {&g.DialNumber, "DialNumber"},
                    {&g.APN, "APN"},
                    {&g.Username, "Username"},
                    {&g.Password, "Password"},
                    {&g.DialOption, "DialOption"},
                    {&g.CenterNumber, "CenterNumber"},
                    {&g.SMSC, "SMSC"}});
    } else if (n == QLatin1String("PPTPConfig")) {
      readPptp(c, pptpConfig);
    } else if (n == QLatin1String("P2PConfig")) {
      readTexts(c, {{&p2pConfig.Enable, "Enable"}, {&p2pConfig.SyncTime, "SyncTime"}});
    }
  }
  return 0;
}

int RemoteCfgData::parseLanConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "LANConfig")) return -1;
  if (has(root, "MacAddress") && has(root, "Gateway")) readLan(root, lanConfig);
  return 0;
}

int RemoteCfgData::parseWifiConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "WIFIConfig")) return -1;
  if (!has(root, "MacAddress") || !has(root, "Version")) return 0;
  readWifi(root, wifiConfig);
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("WirelessEncrypt")) {
      readWirelessEncrypt(c, *this);
    } else if (c.tagName() == QLatin1String("PingWatchConfig")) {
      readTexts(c, {{&pingWatch.Enable, "Enable"},
                    {&pingWatch.PingAddress, "PingAddress"},
                    {&pingWatch.Interval, "Interval"},
                    {&pingWatch.MaxFail, "MaxFail"}});
    }
  }
  return 0;
}

// The ADSL page's own answer: ADSLConfig at the root (the network answer 300
// carries the same element as a child).
int RemoteCfgData::parseAdslConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "ADSLConfig")) return -1;
  readTexts(root, {{&adslConfig.Enable, "Enable"}, {&adslConfig.Username, "Username"}, {&adslConfig.Password, "Password"}});
  return 0;
}

int RemoteCfgData::parseWifiSearch(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "RESPONSE_PARAM")) return -1;
  if (!root.hasChildNodes()) return -2;
  wifiApList.clear();
  wifiApListCut = false;
  forEachChild(root, "WifiAp", [this](const QDomElement& e) {
    if (wifiApList.size() >= kRcMaxWifiAps) {
      wifiApListCut = true;  // the search table says so; nothing writes the list back
      return;
    }
    WifiApInfo ap;
    readTexts(e, {{&ap.Ssid, "Ssid"}, {&ap.WirelessMode, "WirelessMode"}, {&ap.AuthMode, "AuthMode"},
                  {&ap.EncryptType, "EncryptType"}});
    ap.Quality = num(e, "Quality");
    ap.SignalLevel = num(e, "SignalLevel");
    ap.NoiseLevel = num(e, "NoiseLevel");
    wifiApList.append(ap);
  });
  return 0;
}

int RemoteCfgData::parseNetworkStatus(const char* xml) {
  wirelessStatus = RcWirelessStatus();
  cloudStatus.present = false;
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "RESPONSE_PARAM")) return -1;
  if (!root.hasChildNodes()) return -2;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString n = c.tagName();
    if (n == QLatin1String("WIRE_NETWORK")) {
      RcLanConfig& g = lanConfig;
      readTexts(c, {{&g.MacAddress, "MacAddress"},
                    {&g.DHCP, "IPType"},
                    {&g.IPAddress, "IPAddress"},
                    {&g.Netmask, "Netmask"},
                    {&g.Gateway, "Gateway"},
                    {&g.DNS1, "Dns1"},
                    {&g.DNS2, "Dns2"},
                    {&g.MTU, "MTU"},
                    {&g.AllNetConnectEnable, "AllNetConnectEnable"}});
    } else if (n == QLatin1String("WIRELESS_NETWORK")) {
      RcWirelessStatus& w = wirelessStatus;
      w.present = true;
      readTexts(c, {{&w.MacAddress, "MacAddress"},
                    {&w.IPAddress, "IPAddress"},
                    {&w.Netmask, "Netmask"},
                    {&w.Gateway, "Gateway"},
                    {&w.ESSID, "ESSID"},
                    {&w.OperationMode, "OperationMode"},
                    {&w.AccessPoint, "AccessPoint"},
                    {&w.Bitrate, "Bitrate"},
                    {&w.Frequency, "Frequency"},
                    {&w.EncrptType, "EncrptType"},
                    {&w.LinkQuality, "LinkQuality"},
                    {&w.SignalLevel, "SignalLevel"},
                    {&w.Noise, "Noise"}});
    } else if (n == QLatin1String("CLOUD")) {
      cloudStatus.present = true;
      readTexts(c, {{&cloudStatus.LoginStatus, "LoginStatus"}, {&cloudStatus.ID, "ID"}});
    }
  }
  return 0;
}

int RemoteCfgData::parseDdnsConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "DDNSConfig")) return -1;
  if (has(root, "Domain") && has(root, "FreshInterval")) readDdns(root, ddnsConfig);
  return 0;
}

int RemoteCfgData::parsePptpConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "PPTPConfig")) return -1;
  if (has(root, "Server") && has(root, "MTU")) readPptp(root, pptpConfig);
  return 0;
}

int RemoteCfgData::parseP2pConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "P2PConfig")) return -1;
  // A garbled login switch is no "off": the Network Status page would offer
  // to turn on a login that may be on.
  if (const int r = numbersCheck(root, {"Enable"})) return r;
  if (has(root, "Enable") && has(root, "SyncTime")) {
    readTexts(root, {{&p2pConfig.Enable, "Enable"}, {&p2pConfig.SyncTime, "SyncTime"}, {&p2pConfig.Passwd, "Passwd"}});
    p2pConfig.PasswdConfirm = p2pConfig.Passwd;
  }
  return 0;
}

int RemoteCfgData::parseSipPlatformConfig(const char* xml) {
  // The camera writes this answer's values without escaping; a bare & or <
  // inside a value is escaped first so that the document loads.
  // Its texts are in GBK, the code page the page writes them in (a device
  // name such as "大门口" comes back as it was saved).
  QTextCodec* gbk = QTextCodec::codecForName("GBK");
  const QString text = gbk && xml ? gbk->toUnicode(xml) : decodeAnswer(xml);
  QDomDocument doc;
  if (!doc.setContent(escapeXmlAttributeValues(text))) doc = QDomDocument();
  const QDomElement root = doc.documentElement();
  if (!isRoot(root, "GB28181")) return -1;
  if (!has(root, "Enable")) return 0;
  // The page shows these on its switch and stream box and its save writes
  // them back (the ports and times it shows as texts).
  if (const int r = numbersCheck(root, {"Enable", "StreamIdx"})) return r;
  RcSipPlatformConfig& g = sipPlatformConfig;
  const std::pair<QString*, const char*> fields[] = {
      {&g.Enable, "Enable"},   {&g.DevPort, "DevPort"},     {&g.ServerID, "ServerID"},   {&g.ServerName, "ServerName"},
      {&g.ServerIP, "ServerIP"}, {&g.ServerPort, "ServerPort"}, {&g.DevName, "DevName"},     {&g.DevID, "DevID"},
      {&g.Passwd, "Passwd"},   {&g.Expires, "Expires"},     {&g.KeepAlive, "KeepAlive"}, {&g.KeepAliveNum, "KeepAliveNum"},
      {&g.StreamIdx, "StreamIdx"}, {&g.AlarmID, "AlarmID"}};
  for (const auto& f : fields) *f.first = root.attribute(QLatin1String(f.second));
  return 0;
}

int RemoteCfgData::parsePlatformConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "PlatformConfig")) return -1;
  if (!root.hasChildNodes()) return -2;
  forEachChild(root, "OndrixConfig", [this](const QDomElement& e) {
    RcPlatformConfig& g = platformConfig;
    readTexts(e, {{&g.Enable, "Enable"}, {&g.Server, "Server"}, {&g.Port, "Port"}, {&g.Username, "Username"},
                  {&g.Password, "Password"}});
  });
  return 0;
}
