#pragma once
// Small helpers the main window's hub shares across its source files.
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QTextCodec>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "function/kalmora_client_function.h"

namespace hub {

inline DeviceRegistry* registry() { return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr; }
inline VideoManagement* videoManagement() {
  return g_clientFunction ? g_clientFunction->m_pVideoManagement : nullptr;
}

inline QString keyOf(const ORV_DEV_INFO* dev) { return QString::fromUtf8(fieldBytes(dev->key)); }
// The cloud account's record under key (a device on the local network under
// the same key is not it); null without one.
inline DevInfoPtr cloudRecord(DeviceRegistry* reg, const QString& key) {
  return reg ? reg->devInfo(key, true) : nullptr;
}

// A parent record: an NVR or a multi-channel device, not itself a channel.
inline bool isParent(const ORV_DEV_INFO* dev) {
  return dev && dev->channelNo == 0 && (isNVRDevice(dev) || isMultiChannelDevice(dev));
}

// A device's answer text: UTF-8 when it is valid UTF-8, else Latin-1.
inline QString answerText(const char* text) {
  if (!text) return QString();
  const QByteArray bytes(text);
  QTextCodec::ConverterState state;
  const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
  return state.invalidChars == 0 ? utf8 : QString::fromLatin1(bytes);
}

// The document element of an XML text; null for text that does not parse.
inline QDomElement xmlRoot(const QString& text) {
  QDomDocument doc;
  if (!doc.setContent(text)) return QDomElement();
  return doc.documentElement();
}

// The first element of text read from the first occurrence of tag on
// ("<RESPONSE_PARAM"); null when absent or when it does not parse.
inline QDomElement elementFrom(const QString& text, const QString& tag) {
  const int at = text.indexOf(tag);
  if (at < 0) return QDomElement();
  return xmlRoot(text.mid(at));
}

// The device ID of a cloud answer: the text of its leading DevId element.
inline QString cloudDevId(const QString& text) {
  static const QString open = QStringLiteral("<DevId>");
  static const QString close = QStringLiteral("</DevId>");
  const int start = text.indexOf(open);
  if (start < 0) return QString();
  const int end = text.indexOf(close, start);
  if (end < 0) return QString();
  // Only a DevId element that opens the answer names its device.
  if (!text.left(start).trimmed().isEmpty() && !text.left(start).trimmed().startsWith(QLatin1String("<?xml")))
    return QString();
  return text.mid(start + open.size(), end - start - open.size()).trimmed();
}

inline int boundedChannelCount(qint64 n, int maxChannels) {
  if (n < 0) return 0;
  return n > maxChannels ? maxChannels : static_cast<int>(n);
}

}  // namespace hub
