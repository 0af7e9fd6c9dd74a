#include "ch_text.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <arpa/inet.h>

#include <cstring>

#include "core/log_writer.h"
#include "core/text_utils.h"

void chCopyBytes(char* dst, size_t size, const char* src, size_t len) {
  if (dst == nullptr || size == 0) return;
  std::memset(dst, 0, size);
  if (src == nullptr) return;
  size_t n = len < size - 1 ? len : size - 1;
  if (n < len) {
    // Never leave half a UTF-8 character at the end of a cut text.
    while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(dst, src, n);
}

void chChangeFromSearch(const SearchDevInfo& s, ChannelModifyIPInfo* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof *out);
  out->protocol = s.protocol;
  std::memcpy(out->ipAddress, s.ipAddress, sizeof out->ipAddress);
  std::memcpy(out->macAddress, s.macAddress, sizeof out->macAddress);
  std::memcpy(out->netmask, s.netmask, sizeof out->netmask);
  std::memcpy(out->gateway, s.gateway, sizeof out->gateway);
  std::memcpy(out->dns1, s.dns1, sizeof out->dns1);
  std::memcpy(out->dns2, s.dns2, sizeof out->dns2);
  std::memcpy(out->username, s.username, sizeof out->username);
  std::memcpy(out->password, s.password, sizeof out->password);
  out->zelPort = s.zelPort;
  std::memcpy(out->serialNumber, s.serialNumber, sizeof out->serialNumber);
  std::memcpy(out->osdName, s.osdName, sizeof out->osdName);
  std::memcpy(out->ipcVer, s.ipcVer, sizeof out->ipcVer);
  out->onvifPort = s.onvifPort;
  std::memcpy(out->rtspDomain, s.rtspDomain, sizeof out->rtspDomain);
  out->rtspMainResPort = s.rtspMainResPort;
  std::memcpy(out->rtspMainResPath, s.rtspMainResPath, sizeof out->rtspMainResPath);
  out->rtspSubResPort = s.rtspSubResPort;
  std::memcpy(out->rtspSubResPath, s.rtspSubResPath, sizeof out->rtspSubResPath);
  out->devSubType = s.devSubType;
  out->feature = s.feature;
}

namespace chtext {

QByteArray channelProtocolText(int protocol) {
  if (protocol == CH_PROTOCOL_ONVIF) return QByteArrayLiteral("ONVIF");
  if (protocol == CH_PROTOCOL_RTSP) return QByteArrayLiteral("RTSP");
  return QByteArrayLiteral("ZEL");
}

int protocolCode(const QString& text) {
  if (text == QLatin1String("ZEL")) return CH_PROTOCOL_ZEL;
  if (text == QLatin1String("ONVIF")) return CH_PROTOCOL_ONVIF;
  if (text == QLatin1String("RTSP")) return CH_PROTOCOL_RTSP;
  return -1;
}

QByteArray xmlValue(const QByteArray& raw) {
  QByteArray out;
  out.reserve(raw.size());
  for (char c : raw) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

namespace {

void line(QByteArray& out, const char* name, const QByteArray& value) {
  out += name;
  out += "=\"";
  out += xmlValue(value);
  out += "\"\n";
}
void line(QByteArray& out, const char* name, long long value) { line(out, name, QByteArray::number(value)); }

// Whole elements into texts of at most limit - 1 bytes (the original buffer keeps its zero byte).
QList<QByteArray> splitElements(const QList<QByteArray>& elements, int limit) {
  QList<QByteArray> texts;
  QByteArray current;
  for (const QByteArray& e : elements) {
    if (e.size() > limit - 1) {
      writeLog(0, "NVR channel command: an element of %d bytes does not fit a command; left out", e.size());
      continue;
    }
    if (current.size() + e.size() > limit - 1) {
      texts.append(current);
      current.clear();
    }
    current += e;
  }
  if (!current.isEmpty() || texts.isEmpty()) texts.append(current);
  return texts;
}

}  // namespace

QByteArray channelInfoElement(const ChannelDevInfo& r) {
  QByteArray e = "<ChannelInfo\n";
  line(e, "ChannelId", r.channelId);
  line(e, "Protocol", channelProtocolText(r.protocol));
  if (r.protocol == CH_PROTOCOL_RTSP) {
    line(e, "RtspDomain", chField(r.rtspDomain));
    line(e, "RtspMainResPort", r.rtspMainResPort);
    line(e, "RtspMainResPath", chField(r.rtspMainResPath));
    line(e, "RtspSubResPort", r.rtspSubResPort);
    line(e, "RtspSubResPath", chField(r.rtspSubResPath));
  }
  line(e, "DevMode", (r.feature & 1) ? 1 : 0);
  line(e, "IPAddress", chField(r.ipAddress));
  line(e, "CtrlPort", r.ctrlPort);
  line(e, "Username", chField(r.username));
  line(e, "Password", chField(r.password));
  line(e, "DevSubType", r.devSubType);
  line(e, "Feature", static_cast<long long>(r.feature));
  e += "/>\n";
  return e;
}

QList<QByteArray> channelInfoTexts(const ChannelDevInfo* records, int count, int limit) {
  QList<QByteArray> elements;
  for (int i = 0; records && i < count; ++i) elements.append(channelInfoElement(records[i]));
  return splitElements(elements, limit);
}

QList<QByteArray> deleteChannelTexts(const int* rows, int count, int limit) {
  QList<QByteArray> elements;
  for (int i = 0; rows && i < count; ++i) {
    QByteArray e = "<ChannelInfo\n";
    line(e, "ChannelId", rows[i]);
    e += "/>\n";
    elements.append(e);
  }
  return splitElements(elements, limit);
}

QByteArray modifyIPText(const ModifyIPFields& f) {
  QByteArray t = "<REQUEST_PARAM \n";
  line(t, "Protocol", f.protocol);
  line(t, "IPAddressOld", f.oldAddress);
  line(t, "IPAddressNew", f.newAddress);
  line(t, "Username", f.username);
  line(t, "Password", f.password);
  line(t, "SN", f.serial);
  line(t, "MacAddress", f.mac);
  line(t, "Netmask", f.netmask);
  line(t, "Gateway", f.gateway);
  line(t, "DNS1", f.dns1);
  line(t, "DNS2", f.dns2);
  line(t, "CtrlPort", f.ctrlPort);
  t += "/>";
  return t;
}

QList<QByteArray> batchModifyIPTexts(const ChannelModifyIPInfo* changes, int count, int limit) {
  QList<QByteArray> elements;
  for (int i = 0; changes && i < count; ++i) {
    const ChannelModifyIPInfo& c = changes[i];
    QByteArray e = "<ChannelInfo\n";
    line(e, "Protocol", c.protocol == 0 ? QByteArrayLiteral("ZEL") : QByteArrayLiteral("ONVIF"));
    line(e, "IPAddressOld", chField(c.ipAddress));
    line(e, "IPAddressNew", chField(c.newIPAddress));
    line(e, "Username", chField(c.username));
    line(e, "Password", chField(c.password));
    line(e, "SN", chField(c.serialNumber));
    line(e, "MacAddress", chField(c.macAddress));
    line(e, "Netmask", chField(c.netmask));
    line(e, "Gateway", chField(c.gateway));
    line(e, "DNS1", chField(c.dns1));
    line(e, "DNS2", chField(c.dns2));
    line(e, "CtrlPort", c.protocol == 0 ? c.zelPort : c.onvifPort);
    e += "/>\n";
    elements.append(e);
  }
  return splitElements(elements, limit);
}

QByteArray maskPasswords(const QByteArray& text) {
  static const QRegularExpression re(QStringLiteral("Password=\"[^\"]*\""));
  QString s = QString::fromUtf8(text);
  s.replace(re, QStringLiteral("Password=\"******\""));
  return s.toUtf8();
}

QVector<ChannelListEntry> parseChannelList(const QString& answer) {
  QString body = answer;
  body.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  QXmlStreamReader xml(QStringLiteral("<MESSAGE_BODY>") + body + QStringLiteral("</MESSAGE_BODY>"));
  QVector<ChannelListEntry> out;
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType t = xml.readNext();
    if (t == QXmlStreamReader::Invalid) break;
    if (t == QXmlStreamReader::EndElement) {
      --depth;
      continue;
    }
    if (t != QXmlStreamReader::StartElement) continue;
    ++depth;
    if (depth != 2 || xml.name() != QLatin1String("ChannelInfo")) continue;
    const QXmlStreamAttributes a = xml.attributes();
    auto text = [&a](const char* n) { return a.value(QLatin1String(n)).toString(); };
    auto number = [&a](const char* n) { return a.value(QLatin1String(n)).toInt(); };
    ChannelListEntry e;
    e.channelId = number("ChannelId");
    e.protocolText = text("Protocol");
    e.protocol = protocolCode(e.protocolText);
    if (e.protocol < 0) e.protocol = CH_PROTOCOL_ZEL;
    e.ipAddr = text("IpAddr");
    e.rtspDomain = text("RtspDomain");
    if (e.protocol == CH_PROTOCOL_RTSP && e.ipAddr.isEmpty()) e.ipAddr = e.rtspDomain;
    QByteArray hex = text("ChannnelName").toLatin1().left(508);
    char name[255] = {};
    if (!hex.isEmpty() && hexStringToBytes(hex.constData(), name, sizeof name) == 0) e.nameBytes = QByteArray(name);
    e.status = number("Status");
    e.username = text("Username");
    e.password = text("Password");
    e.ctrlPort = number("CtrlPort");
    e.rtspMainResPort = number("RtspMainResPort");
    e.rtspMainResPath = text("RtspMainResPath");
    e.rtspSubResPort = number("RtspSubResPort");
    e.rtspSubResPath = text("RtspSubResPath");
    out.append(e);
  }
  return out;
}

const char* channelStateText(int status) {
  static const char* const texts[] = {QT_TRANSLATE_NOOP("MainChannelManageWidget", "not connected"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "connecting"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "connection succeed"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget",
                                                        "Connection failed: username or password is error"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "Connection failure: network limit"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget",
                                                        "Connection failed: communication error"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "Connection failed: other errors"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "Has been disconnected"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "Get configuration failed"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "Disconnected from the network"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "IP conflict"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "lack of resources"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "Bit stream exception"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "main stream disconnect"),
                                      QT_TRANSLATE_NOOP("MainChannelManageWidget", "sub stream disconnect")};
  if (status < 0 || status >= static_cast<int>(sizeof texts / sizeof texts[0]))
    return QT_TRANSLATE_NOOP("MainChannelManageWidget", "unknown");
  return texts[status];
}

int parseSearchAnswer(const char* xml, SearchDevInfo* out) {
  if (xml == nullptr || out == nullptr) return -1;
  QDomDocument doc;
  if (!doc.setContent(QString::fromLatin1(xml))) return -1;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("IPCINFO")) return -1;
  if (!root.hasAttribute(QStringLiteral("Protocol"))) return 0;
  std::memset(out, 0, sizeof *out);
  auto text = [&root](const char* n) { return root.attribute(QLatin1String(n)).toUtf8(); };
  out->protocol = root.attribute(QStringLiteral("Protocol")) == QLatin1String("ZEL") ? 0 : 1;
  chCopyText(out->ipAddress, text("IPAddress"));
  chCopyText(out->serialNumber, text("SN"));
  const QByteArray hex = root.attribute(QStringLiteral("OsdName")).toLatin1().left(510);
  char name[256] = {};
  if (!hex.isEmpty() && hexStringToBytes(hex.constData(), name, sizeof name) == 0) chCopyText(out->osdName, name);
  chCopyText(out->username, text("Username"));
  chCopyText(out->password, text("Password"));
  const int port = root.attribute(QStringLiteral("CtrlPort")).toInt();
  if (out->protocol == 0)
    out->zelPort = port;
  else
    out->onvifPort = port;
  chCopyText(out->macAddress, text("MacAddress"));
  chCopyText(out->netmask, text("Netmask"));
  chCopyText(out->gateway, text("Gateway"));
  chCopyText(out->dns1, text("DNS1"));
  chCopyText(out->dns2, text("DNS2"));
  chCopyText(out->ipcVer, text("IpcVer"));
  out->devSubType = root.attribute(QStringLiteral("DevSubType")).toInt();
  out->feature = root.attribute(QStringLiteral("Feature")).toLongLong();
  out->addState = SEARCH_FREE;
  return 1;
}

namespace {
ModifyAnswer modifyAnswerOf(const QXmlStreamAttributes& a) {
  ModifyAnswer m;
  m.isChangIP = a.value(QLatin1String("IsChangIP")).toUtf8();
  m.oldAddress = a.value(QLatin1String("IPAddressOld")).toUtf8();
  m.newAddress = a.value(QLatin1String("IPAddressNew")).toUtf8();
  m.netmask = a.value(QLatin1String("Netmask")).toUtf8();
  m.gateway = a.value(QLatin1String("Gateway")).toUtf8();
  return m;
}
}  // namespace

bool parseModifyAnswer(const char* xml, ModifyAnswer* out) {
  if (xml == nullptr || out == nullptr) return false;
  QDomDocument doc;
  if (!doc.setContent(QString::fromUtf8(xml))) return false;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("REQUEST_PARAM")) return false;
  QXmlStreamAttributes a;
  const QDomNamedNodeMap map = root.attributes();
  for (int i = 0; i < map.count(); ++i) {
    const QDomAttr at = map.item(i).toAttr();
    a.append(at.name(), at.value());
  }
  *out = modifyAnswerOf(a);
  return true;
}

QVector<ModifyAnswer> parseBatchModifyAnswer(const char* xml) {
  QVector<ModifyAnswer> out;
  QXmlStreamReader r(QStringLiteral("<MESSAGE_BODY>") + QString::fromUtf8(xml ? xml : "") +
                     QStringLiteral("</MESSAGE_BODY>"));
  int depth = 0;
  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType t = r.readNext();
    if (t == QXmlStreamReader::Invalid) break;
    if (t == QXmlStreamReader::EndElement) {
      --depth;
      continue;
    }
    if (t != QXmlStreamReader::StartElement) continue;
    ++depth;
    if (depth == 2 && r.name() == QLatin1String("REQUEST_PARAM")) out.append(modifyAnswerOf(r.attributes()));
  }
  return out;
}

bool isConfirmedChange(const ModifyAnswer& a) {
  return a.isChangIP == "1" && isIPv4Address(QString::fromUtf8(a.newAddress)) && a.netmask.size() < 64 &&
         a.gateway.size() < 64;
}

QStringList changedCameras(const QByteArray& request) {
  QStringList out;
  QXmlStreamReader r(QStringLiteral("<MESSAGE_BODY>") + QString::fromUtf8(request) +
                     QStringLiteral("</MESSAGE_BODY>"));
  int depth = 0;
  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType t = r.readNext();
    if (t == QXmlStreamReader::Invalid) break;
    if (t == QXmlStreamReader::EndElement) --depth;
    if (t != QXmlStreamReader::StartElement) continue;
    if (++depth == 2) {
      const QString old = r.attributes().value(QLatin1String("IPAddressOld")).toString();
      if (!old.isEmpty() && !out.contains(old)) out.append(old);
    }
  }
  return out;
}

QStringList confirmedChanges(const QByteArray& answer) {
  QStringList out;
  for (const ModifyAnswer& a : parseBatchModifyAnswer(answer.constData()))
    if (isConfirmedChange(a)) out.append(QString::fromUtf8(a.oldAddress));
  return out;
}

const QString& ipv4Pattern() {
  static const QString p = QStringLiteral(
      "^([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?"
      "\\d\\d?|2[0-4]\\d|25[0-5])$");
  return p;
}

bool isIPv4Address(const QString& text) {
  static const QRegularExpression re(ipv4Pattern());
  return re.match(text).hasMatch();
}

const QString& loginTextPattern() {
  static const QString p = QStringLiteral("^[^\\x{04BB}-\\x{FFFD}]*$");
  return p;
}

uint32_t inetAddr(const QString& text) {
  const QByteArray b = text.toUtf8();
  return ntohl(::inet_addr(b.constData()));
}

uint64_t addressSortValue(const QString& text) { return inetAddr(text); }

}  // namespace chtext
