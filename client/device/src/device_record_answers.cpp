#include "device/device_record_answers.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QTextCodec>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "orvalink/orvalink_cloud.h"

namespace {

constexpr int kMaxChannels = 256;

// A device's answer text: UTF-8 when it is valid UTF-8, else Latin-1.
QString answerText(const QByteArray& bytes) {
  QTextCodec::ConverterState state;
  const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
  return state.invalidChars == 0 ? utf8 : QString::fromLatin1(bytes);
}

// The document element of an XML text; null for text that does not parse.
QDomElement xmlRoot(const QString& text) {
  QDomDocument doc;
  if (!doc.setContent(text)) return QDomElement();
  return doc.documentElement();
}

// The element read from the first occurrence of tag on; null when absent or
// when it does not parse.
QDomElement elementFrom(const QString& text, const QString& tag) {
  const int at = text.indexOf(tag);
  return at < 0 ? QDomElement() : xmlRoot(text.mid(at));
}

bool setsFlag(const QString& text, const char* keyword) { return text.contains(QLatin1String(keyword)); }

int channelsOf(const ORV_DEV_INFO* dev) {
  const qint64 n = dev->channelCount;
  return n < 0 ? 0 : n > kMaxChannels ? kMaxChannels : static_cast<int>(n);
}

QString keyOf(const ORV_DEV_INFO* dev) { return QString::fromUtf8(fieldBytes(dev->key)); }

// The existing channel records of a multi-channel device's own record (none
// for a channel or a device with no channels).
template <typename Fn>
void forEachChannel(DeviceRegistry* reg, const ORV_DEV_INFO* dev, Fn fn) {
  if (!isMultiChannelDevice(dev) || dev->channelNo != 0) return;
  const QString key = keyOf(dev);
  const int n = channelsOf(dev);
  for (int c = 1; c <= n; ++c)
    if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(key, c))) fn(ch.get());
}

}  // namespace

DeviceRecordAnswers& DeviceRecordAnswers::instance() {
  static DeviceRecordAnswers keeper;
  return keeper;
}

DeviceRecordAnswers::DeviceRecordAnswers()
    : m_cloudCommand([](const char* devId, int code, const char* text) { return OL_SendCommand(devId, code, text); }) {
  AnswerRouter::instance();  // built first, so it outlives the subscription
}

void DeviceRecordAnswers::start() {
  if (m_answers.active()) return;
  m_answers = AnswerRouter::instance().subscribe(
      QString(), {1012, 1020, 1112, 1800, 3902}, [this](const DeviceAnswer& a) { apply(a); }, AnswerStage::Records);
}

void DeviceRecordAnswers::stop() { m_answers.reset(); }

void DeviceRecordAnswers::setCloudCommand(CloudCommand command) { m_cloudCommand = std::move(command); }

void DeviceRecordAnswers::apply(const DeviceAnswer& a) {
  if (DeviceHost::instance().exiting() || !DeviceHost::instance().registry()) return;
  // A refusal says nothing about the device's state.
  if (answerOutcome(a) < 0 || a.text.isEmpty()) return;
  if (!a.cloud && a.loginHandle <= 0) return;
  if (a.cloud && a.cloudId.isEmpty()) return;
  switch (a.code) {
    case 1012: onSystemInfo(a); break;
    case 1020:
      if (a.cloud)
        onCloudCapabilities(a);
      else
        onCapabilities(a);
      break;
    case 1800: onSecondCapabilities(a); break;
    case 1112:
      if (a.cloud) onNetworkMode(a);
      break;
    case 3902:
      if (a.cloud) onLowPower(a);
      break;
    default: break;
  }
}

void DeviceRecordAnswers::onSystemInfo(const DeviceAnswer& a) {
  DeviceRegistry* reg = DeviceHost::instance().registry();
  const QString t = answerText(a.text);
  DevInfoPtr dev;
  QDomElement el;
  if (a.cloud) {
    dev = reg->devInfo(a.cloudId);
    el = elementFrom(t, QStringLiteral("<RESPONSE_PARAM"));
  } else {
    dev = reg->devInfoByHandle(a.loginHandle);
    el = xmlRoot(t);
  }
  if (!dev || el.isNull()) return;
  QString version, fsId, identity;
  if (isSingleDevice(dev.get()) || dev->type == DEV_KIND_CLOUD_NVR) {
    if (el.tagName() != QLatin1String("RESPONSE_PARAM")) return;
    if (el.hasAttribute(QStringLiteral("KernelVersion")) && el.hasAttribute(QStringLiteral("FileSystemVersion"))) {
      version = el.attribute(QStringLiteral("FileSystemVersion"));
      fsId = el.attribute(QStringLiteral("FileSystemIdentify"));
    }
    if (el.hasAttribute(QStringLiteral("DeviceIdentify"))) identity = el.attribute(QStringLiteral("DeviceIdentify"));
  } else if (dev->type == DEV_KIND_LOCAL_NVR) {
    if (el.tagName() != QLatin1String("SystemInfo")) return;
    const QString model = el.attribute(QStringLiteral("ProductModel"));
    const QString software = el.attribute(QStringLiteral("SoftwareVersion"));
    QString s = software;
    s.replace(QStringLiteral("V"), QStringLiteral("-"), Qt::CaseInsensitive);
    s.remove(QStringLiteral("Build"), Qt::CaseInsensitive);
    identity = model + s;
    version = model + QLatin1Char(' ') + software;
  }
  if (!version.isEmpty()) fitText(dev->versionText, version);
  if (!fsId.isEmpty()) fitText(dev->fileSystemId, fsId);
  if (!identity.isEmpty()) fitText(dev->deviceIdentify, identity);
  emit versionRead(keyOf(dev.get()));
}

void DeviceRecordAnswers::onCapabilities(const DeviceAnswer& a) {
  DeviceRegistry* reg = DeviceHost::instance().registry();
  DevInfoPtr dev = reg->devInfoByHandle(a.loginHandle);
  if (!dev) return;
  const QString t = answerText(a.text);
  // A list cut short or damaged would clear every flag.
  if (xmlRoot(t).tagName() != QLatin1String("RESPONSE_PARAM")) return;
  if (dev->type == DEV_KIND_LOCAL) {
    dev->capAudioSupport = setsFlag(t, "audio_support");
    dev->capMaintainRestore = setsFlag(t, "support_maintian_restore");
  } else if (dev->type == DEV_KIND_LOCAL_NVR) {
    const bool gb = setsFlag(t, "GB28181_NVR");
    dev->capGb28181Nvr = gb;
    dev->capGb28181AlarmInput = gb && setsFlag(t, "GB28181_ALARM_INPUT");
    dev->capRtspAdd = setsFlag(t, "SupportRtspAdd");
    dev->capMultipleIP = setsFlag(t, "Multiple_IP");
    dev->capAgingDataReset = setsFlag(t, "AgingData_Reset");
    dev->capDateFormatV2 = setsFlag(t, "DateFormat_V2");
  }
  dev->capIotDriveAway = setsFlag(t, "iot_drive_away");
  dev->capPtzOrbitLocusLocate = setsFlag(t, "Ptz_Orbit_Locus_Locate");
  dev->capIotPtzControl = setsFlag(t, "iot_ptz_control");
  dev->capIotPtz232 = setsFlag(t, "iot_ptz_232_support");
  dev->capIotPtzDigScale = setsFlag(t, "iot_ptz_dig_scale");
  forEachChannel(reg, dev.get(), [&dev](ORV_DEV_INFO* ch) {
    ch->capAudioSupport = dev->capAudioSupport;
    ch->capMaintainRestore = dev->capMaintainRestore;
    ch->capGb28181AlarmInput = dev->capGb28181AlarmInput;
    ch->capMultipleIP = dev->capMultipleIP;
    ch->capAgingDataReset = dev->capAgingDataReset;
    ch->capDateFormatV2 = dev->capDateFormatV2;
    ch->capPtzOrbitLocusLocate = dev->capPtzOrbitLocusLocate;
    ch->capIotPtzControl = dev->capIotPtzControl;
    ch->capIotPtz232 = dev->capIotPtz232;
    ch->capIotDriveAway = dev->capIotDriveAway;
    ch->capIotPtzDigScale = dev->capIotPtzDigScale;
  });
}

void DeviceRecordAnswers::onCloudCapabilities(const DeviceAnswer& a) {
  const QString t = answerText(a.text);
  const QDomElement root = elementFrom(t, QStringLiteral("<RESPONSE_PARAM"));
  if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return;
  // The playback module must know the device first (its entry keeps the list);
  // a LAN camera of the same ID is another device.
  PlayerDevicePtr entry = Global::getInstance()->findDevice(a.cloudId.toUtf8().constData(), true);
  if (!entry) return;
  const QString caps = root.attribute(QStringLiteral("SystemConfigString"));
  entry->setSystemConfigText(caps.toStdString());
  emit cloudCapabilitiesRead(a.cloudId);
  DeviceRegistry* reg = DeviceHost::instance().registry();
  DevInfoPtr dev = reg ? reg->devInfo(a.cloudId) : nullptr;
  if (!dev) return;
  dev->capIotPtzControl = setsFlag(caps, "iot_ptz_control");
  dev->capPtzOrbitLocusLocate = setsFlag(caps, "Ptz_Orbit_Locus_Locate");
  dev->capIotPtz232 = setsFlag(caps, "iot_ptz_232_support");
  dev->capIotDriveAway = setsFlag(caps, "iot_drive_away");
  dev->capIotPtzDigScale = setsFlag(caps, "iot_ptz_dig_scale");
  if (caps.contains(QLatin1String("capability_v2")) && m_cloudCommand)
    m_cloudCommand(a.cloudId.toUtf8().constData(), 1800, "");
  if (dev->channelCount > 0)
    forEachChannel(reg, dev.get(), [&dev](ORV_DEV_INFO* ch) {
      ch->capIotPtzControl = dev->capIotPtzControl;
      ch->capIotPtz232 = dev->capIotPtz232;
      ch->capIotDriveAway = dev->capIotDriveAway;
      ch->capIotPtzDigScale = dev->capIotPtzDigScale;
    });
}

void DeviceRecordAnswers::onSecondCapabilities(const DeviceAnswer& a) {
  DeviceRegistry* reg = DeviceHost::instance().registry();
  const QString t = answerText(a.text);
  DevInfoPtr dev;
  QString list;
  if (a.cloud) {
    const QDomElement root = elementFrom(t, QStringLiteral("<RESPONSE_PARAM"));
    if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return;
    PlayerDevicePtr entry = Global::getInstance()->findDevice(a.cloudId.toUtf8().constData(), true);
    if (!entry) return;
    list = root.attribute(QStringLiteral("CapabilityV2List"));
    entry->setCapabilityText(list.toStdString());
    dev = reg->devInfo(a.cloudId);
    if (!dev) return;
  } else {
    dev = reg->devInfoByHandle(a.loginHandle);
    if (!dev || xmlRoot(t).tagName() != QLatin1String("RESPONSE_PARAM")) return;
    list = t;
  }
  dev->capDistributorSimpleRestore = setsFlag(list, "distributor_simple_restore");
  forEachChannel(reg, dev.get(),
                 [&dev](ORV_DEV_INFO* ch) { ch->capDistributorSimpleRestore = dev->capDistributorSimpleRestore; });
}

void DeviceRecordAnswers::onNetworkMode(const DeviceAnswer& a) {
  const QDomElement el = elementFrom(answerText(a.text), QStringLiteral("<RESPONSE_PARAM"));
  if (el.tagName() != QLatin1String("RESPONSE_PARAM")) return;
  DevInfoPtr dev = DeviceHost::instance().registry()->devInfo(a.cloudId);
  if (!dev) return;
  const int old = dev->NetWorkMode;
  dev->NetWorkMode = el.attribute(QStringLiteral("NetWorkMode")).toInt();
  dev->FunctionLimt = el.attribute(QStringLiteral("FunctionLimt")).toInt();
  emit networkModeRead(keyOf(dev.get()), dev->NetWorkMode != old);
}

void DeviceRecordAnswers::onLowPower(const DeviceAnswer& a) {
  const QDomElement el = elementFrom(answerText(a.text), QStringLiteral("<LOWER_REPORT_PARAM"));
  if (el.tagName() != QLatin1String("LOWER_REPORT_PARAM")) return;
  DevInfoPtr dev = DeviceHost::instance().registry()->devInfo(a.cloudId);
  if (!dev) return;
  const bool superLow = el.attribute(QStringLiteral("superlowpower")).toInt() != 0;
  if (superLow) {
    // Since the first report: a later one while it sleeps keeps that time.
    if (!(dev->feature & DEV_FEATURE_SUPER_LOW_POWER)) dev->lastHeartTime = QDateTime::currentMSecsSinceEpoch();
    dev->feature |= DEV_FEATURE_SUPER_LOW_POWER;
  } else {
    dev->feature &= ~static_cast<uint64_t>(DEV_FEATURE_SUPER_LOW_POWER);
  }
  emit lowPowerReported(keyOf(dev.get()), superLow);
}
