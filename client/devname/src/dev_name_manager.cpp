#include "devname/dev_name_manager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/module_signal_ctrl.h"
#include "core/ttimer.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "devname/dev_name_management.h"
#include "devname/osd_overlay.h"
#include "device/device_request.h"
#include "device/remote_cfg_request.h"
#include "devname/title_text.h"
#include "function/client_types.h"
#include "function/kalmora_client_function.h"
#include "ostradb/cms_db.h"
#include "core/log_categories.h"

namespace {
constexpr int kTitleBytes = 1023;

DeviceRegistry* registry() { return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr; }

QByteArray requestParamText(int c) {
  char buf[96];
  if (c == 255)
    std::snprintf(buf, sizeof buf, "<REQUEST_PARAM\r\nChannelId=\"0x%x\"\r\n/>", c);
  else
    std::snprintf(buf, sizeof buf, "<REQUEST_PARAM\r\nChannelId=\"%d\"\r\n/>", c);
  return QByteArray(buf);
}

// "<DevId>ID</DevId>..." -> ID and the text after it; false without one.
bool splitDevId(const QByteArray& text, QString* id, QByteArray* rest) {
  const QByteArray t = text.trimmed();
  if (!t.startsWith("<DevId>")) return false;
  const int end = t.indexOf("</DevId>");
  if (end < 0) return false;
  *id = QString::fromUtf8(t.mid(7, end - 7)).trimmed();
  *rest = t.mid(end + 8);
  return true;
}

// A fresh record holding what the main window applies from a rename.
DevInfoPtr copyForEvent(const ORV_DEV_INFO* dev) {
  DevInfoPtr c = makeDevInfo();
  c->type = dev->type;
  std::memcpy(c->key, dev->key, sizeof c->key);
  std::memcpy(c->devId, dev->devId, sizeof c->devId);
  std::memcpy(c->devSn, dev->devSn, sizeof c->devSn);
  std::memcpy(c->user, dev->user, sizeof c->user);
  std::memcpy(c->password, dev->password, sizeof c->password);
  std::memcpy(c->groupName, dev->groupName, sizeof c->groupName);
  std::memcpy(c->devName, dev->devName, sizeof c->devName);
  c->devPort = dev->devPort;
  c->rtspPort = dev->rtspPort;
  c->channelNo = dev->channelNo;
  c->channelCount = dev->channelCount;
  c->loginHandle = dev->loginHandle;
  c->feature = dev->feature;
  c->devSubType = dev->devSubType;
  c->channelProtocol = dev->channelProtocol;
  return c;
}

void sendDevicesChanged(ORV_DEV_INFO* copy) {
  QWidget* w = g_mainWindow.load();
  if (!w) return;
  KalmoraEvent e(EVENT_DEVICES_CHANGED, static_cast<qint64>(reinterpret_cast<quintptr>(copy)), 1);
  QCoreApplication::sendEvent(w, &e);
}

QString ownerOf(const ORV_DEV_INFO* dev) {
  return isCloudDevice(dev) ? QString::fromUtf8(g_cloudOwnerText) : QString::fromUtf8(g_localUserName);
}

// Both sides of a comparison as the device would hold them: through GBK.
QString throughLegacy(const QString& name) {
  bool ok = false;
  return titleFromHex(titleToHex(name).toLatin1(), kTitleBytes, &ok);
}
}  // namespace

int DevNameManager::responseWindowMs() {
  // The exchange is over well before the coordinator's next check of the
  // device (every 10 s); no answer of it is awaited past the deadline of
  // every device answer.
  return std::min(kExchangeWindowMs, deviceAnswerDeadlineMs());
}

DevNameManager::DevNameManager(const QString& requestId, bool synEnable)
    : m_requestId(requestId), m_bSynEnable(synEnable) {
  m_timer = new TTimer(1000, this);
  connect(m_timer, &TTimer::signalTimeout, this, &DevNameManager::slotConnectDevResponseSignalTimeout);
}

DevNameManager::~DevNameManager() {
  m_timer->stop();
  m_answers.reset();
  m_setRequest.reset();
}

void DevNameManager::setListening(bool on) {
  if (on) {
    if (!m_bConnected)
      // The overlay reads' answers; the answer to the exchange's own SET
      // comes to its request (m_setRequest).
      m_answers = AnswerRouter::instance().subscribe(QString(), {501, 2550}, [this](const DeviceAnswer& a) {
        if (!a.cloud)
          slotDeviceAUXResponse(a.loginHandle, a.packedCode, a.text);
        else if (!a.cloudId.isEmpty())
          // The cloud road says a refusal in the type or in the text's
          // Result: answerOutcome reads either.
          slotDeviceAUXResponse(-1, a.code, "<DevId>" + a.cloudId.toUtf8() + "</DevId>" + a.text, answerOutcome(a));
      });
    m_bConnected = true;
    // The window starts once, at the first listen.
    if (!m_timer->isActive()) m_timer->start(responseWindowMs());
  } else {
    m_timer->stop();
    if (m_bConnected) {
      m_bConnected = false;
      m_answers.reset();
    }
    // A SET still awaiting its answer is dropped: its answer, should it
    // come, is nobody's.
    m_setRequest.reset();
  }
}

int DevNameManager::requestOverlay(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  const int c = dev->channelNo - 1;
  RemoteCfgRequest* rq = RemoteCfgRequest::getInstance();
  if (!isNVRDevice(dev)) {
    if (isCloudDevice(dev)) return rq->cloudGet(dev->key, 501, "");
    return rq->getConfig(dev, 501, nullptr, c);
  }
  const QByteArray text = requestParamText(c);
  if (isCloudDevice(dev)) return rq->cloudGet(dev->key, 501, text.constData());
  return rq->getConfig(dev, 2550, text.constData(), -1);
}

int DevNameManager::startExchange(ORV_DEV_INFO* dev) {
  const int rc = requestOverlay(dev);
  if (rc != 0) return rc;
  m_pDevInfo = dev;
  m_mapChannelTitle.clear();
  m_devHandle = dev->loginHandle;
  setListening(true);
  return 0;
}

void DevNameManager::slotDeviceAUXResponse(int devLoginId, int responseType, QByteArray response, int cloudResult) {
  int code = responseType;
  QByteArray text = response;
  if (!m_pDevInfo) return;
  if (devLoginId > 0) {
    if (m_devHandle == -1) {
      setListening(false);
      return;
    }
    if (devLoginId != m_devHandle) return;
    const int result = static_cast<int8_t>(static_cast<uint32_t>(responseType) >> 24);
    code = responseType & 0xFFFFFF;
    // A refused read is no overlay: the window ends the exchange.
    if (result != 0) return;
  } else {
    QString id;
    if (!splitDevId(response, &id, &text)) return;
    const QString key = QString::fromUtf8(fieldBytes(m_pDevInfo->key));
    const QString devId = QString::fromUtf8(fieldBytes(m_pDevInfo->devId));
    // The SDK names the device by the key it was asked with (with "-CH-n"
    // for a channel) or by its device ID.
    if (id.compare(key, Qt::CaseInsensitive) != 0 && id.compare(devId, Qt::CaseInsensitive) != 0) return;
    if (cloudResult != 0) return;
  }
  switch (code) {
    case 501:
      onMediaAnswer(text);
      break;
    case 2550:
      onChannelOsdAnswer(text);
      break;
    default:
      break;
  }
}

QString DevNameManager::clientNameForCompare(const ORV_DEV_INFO* dev) const {
  return throughLegacy(QString::fromUtf8(fieldBytes(dev->devName)));
}

void DevNameManager::finish() { emit signalFinished(m_requestId); }

void DevNameManager::onMediaAnswer(const QByteArray& answer) {
  QByteArray text = answer;
  const int at = text.indexOf("<Video");
  if (at >= 0) text = text.mid(at);
  QDomDocument doc;
  doc.setContent(text);
  QDomElement video = doc.documentElement();
  if (video.tagName() != QLatin1String("Video")) video = video.firstChildElement(QStringLiteral("Video"));
  if (video.isNull()) return;
  QString chanText;
  if (video.hasAttribute(QStringLiteral("ChannelId"))) {
    chanText = video.attribute(QStringLiteral("ChannelId"));
    if (chanText.toInt() + 1 != m_pDevInfo->channelNo) return;
  }
  const QDomElement overlay = video.firstChildElement(QStringLiteral("Overlay"));
  if (overlay.isNull()) return;
  MediaConfigInfo info;
  info.m_Enable_overlay = overlay.attribute(QStringLiteral("Enable")).toInt();
  info.m_Transparency = overlay.attribute(QStringLiteral("Transparency")).toInt();
  for (QDomElement e = overlay.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    if (e.tagName() == QLatin1String("TimeOverlay")) {
      info.m_PosX_time = e.attribute(QStringLiteral("PosX")).toInt();
      info.m_PosY_time = e.attribute(QStringLiteral("PosY")).toInt();
      info.m_Format_time = e.attribute(QStringLiteral("Format")).toUtf8();
      info.m_WeekDisplayEn = e.attribute(QStringLiteral("WeekDisplayEn")).toInt();
      qCDebug(lcDevName) << "dealMediaPrivateHideConfigXml TimeOverlay Posx=" << info.m_PosX_time << " Format="
               << info.m_Format_time;
    } else if (e.tagName() == QLatin1String("TitleOverlay")) {
      info.m_PosX_title = e.attribute(QStringLiteral("PosX")).toInt();
      info.m_PosY_title = e.attribute(QStringLiteral("PosY")).toInt();
      info.m_Title = e.attribute(QStringLiteral("Title")).toUtf8();
      qCDebug(lcDevName) << "dealMediaPrivateHideConfigXml TitleOverlay Posx=" << info.m_PosX_title << " title=" << info.m_Title;
    }
  }
  ORV_DEV_INFO* dev = m_pDevInfo;
  if (m_mapChannelTitle.isEmpty()) {
    const QString t = cutTitle(titleFromHex(info.m_Title, kTitleBytes));
    const QString n = clientNameForCompare(dev);
    if (!t.isEmpty() && t != n) {
      if (dev->channelNo > 0)
        saveChannelName(dev, t);
      else
        saveDeviceName(dev, t);
      finish();
      return;
    }
    if (!t.isEmpty()) return;  // the same name: the time-out ends the exchange
    m_mapChannelTitle[dev->channelNo] = toOsdTitle(n);
  }
  if (m_mapChannelTitle.size() != 1) return;
  if (!overlayWhole(overlay)) return overlayUnread();
  const int pendingChannel = m_mapChannelTitle.firstKey();
  const QString xml = QStringLiteral(
                          "<Overlay\nEnable=\"%1\"\nTransparency=\"%2\"\nChanID=\"%3\"\n>"
                          "\n<TimeOverlay\nPosX=\"%4\"\nPosY=\"%5\"\nFormat=\"%6\"\nWeekDisplayEn=\"%7\" />"
                          "\n<TitleOverlay\nPosX=\"%8\"\nPosY=\"%9\"\nTitle=\"%10\" />"
                          "\n</Overlay>")
                          .arg(info.m_Enable_overlay)
                          .arg(info.m_Transparency)
                          .arg(chanText)
                          .arg(info.m_PosX_time)
                          .arg(info.m_PosY_time)
                          .arg(QString::fromUtf8(info.m_Format_time).toHtmlEscaped())
                          .arg(info.m_WeekDisplayEn != 0 ? 1 : 0)
                          .arg(info.m_PosX_title)
                          .arg(info.m_PosY_title)
                          .arg(titleToHex(m_mapChannelTitle.first()));
  const QByteArray body = xml.toUtf8();
  RemoteCfgRequest* rq = RemoteCfgRequest::getInstance();
  const int rc = isCloudDevice(dev) ? rq->cloudSet(dev->key, 525, body.constData())
                                    : rq->setConfig(dev, 525, body.constData(), pendingChannel - 1);
  titleWriteSent(525, pendingChannel - 1, rc);
}

void DevNameManager::onChannelOsdAnswer(const QByteArray& answer) {
  OsdOverlayInfo rec;
  const int index = parseOverlayConfig(answer.constData(), &rec);
  if (index < 0) return;
  const int ch = index + 1;
  ORV_DEV_INFO* dev = m_pDevInfo;
  const QString t = cutTitle(titleFromHex(QByteArray(rec.title, static_cast<int>(strnlen(rec.title, sizeof rec.title))),
                                          kTitleBytes));
  if (m_mapChannelTitle.isEmpty()) {
    if (ch != dev->channelNo) return;
    const QString n = clientNameForCompare(dev);
    if (!t.isEmpty() && t != n) {
      saveChannelName(dev, t);
      finish();
      return;
    }
    if (!t.isEmpty()) return;
    m_mapChannelTitle[dev->channelNo] = toOsdTitle(n);
  }
  if (m_mapChannelTitle.firstKey() != ch) return;
  if (m_mapChannelTitle.first() == t) {
    // The channel already shows the name asked for: it is taken as written.
    if (m_renameAsked) {
      m_bWaitSetResponse = true;
      onSetAnswer();
    }
    return;
  }
  if (!rec.whole) return overlayUnread();
  const QString xml =
      QStringLiteral(
          "\r\n<Overlay\r\nChannelId=\"%1\"\r\nEnable=\"%2\"\r\nTransparency=\"%3\"\r\n>"
          "\r\n<TimeOverlay\r\nPosX=\"%4\"\r\nPosY=\"%5\"\r\nFormat=\"%6\"\r\n/>"
          "\r\n<TitleOverlay\r\nPosX=\"%7\"\r\nPosY=\"%8\"\r\nOsdTitle=\"%9\"\r\n/>"
          "\r\n</Overlay>")
          .arg(rec.channelId)
          .arg(rec.enable)
          .arg(rec.transparency)
          .arg(rec.timePosX)
          .arg(rec.timePosY)
          .arg(QString::fromUtf8(rec.timeFormat).toHtmlEscaped())
          .arg(rec.titlePosX)
          .arg(rec.titlePosY)
          .arg(titleToHex(m_mapChannelTitle.first()));
  const QByteArray body = xml.toUtf8();
  titleWriteSent(2555, -1, RemoteCfgRequest::getInstance()->setConfig(dev, 2555, body.constData(), -1));
}

void DevNameManager::overlayUnread() {
  // The title goes back with the channel's other display settings as read:
  // read partly or garbled, they would be written back as zeros and blanks.
  qCWarning(lcDevName).noquote() << "the overlay settings of" << fieldText(m_pDevInfo->key)
                                 << "channel" << m_pDevInfo->channelNo
                                 << "could not be read whole: no title is written";
  setListening(false);
  m_mapChannelTitle.clear();
  if (m_renameAsked) {
    m_renameAsked = false;
    emit signalRenameFailed(m_renameName,
                            tr("The device's on-screen display settings could not be read; the name \"%1\" was not "
                               "changed.")
                                .arg(m_renameName));
  }
  finish();
}

void DevNameManager::titleWriteSent(int setCode, int channel, int sent) {
  m_bWaitSetResponse = true;
  m_setCode = setCode;
  // The SET's own answer, paired with it by the device layer (by the
  // request's identity; by sending order for a device that echoes none),
  // or its deadline. One that could not leave ends it at once.
  m_setRequest.reset();
  std::unique_ptr<DeviceRequest> request =
      DeviceRequest::sentBy(m_pDevInfo, setCode, channel, sent, [this](const RequestOutcome& o) { onSetOutcome(o); });
  if (request->pending()) m_setRequest = std::move(request);
}

void DevNameManager::onSetOutcome(const RequestOutcome& outcome) {
  if (!m_bWaitSetResponse) return;
  switch (outcome.kind) {
    case RequestOutcome::Taken:
      onSetAnswer();
      break;
    case RequestOutcome::Refused:
    case RequestOutcome::Garbled:
      onSetRefused();
      break;
    case RequestOutcome::NoAnswer:
      slotConnectDevResponseSignalTimeout();
      break;
  }
}

void DevNameManager::onSetRefused() {
  m_bWaitSetResponse = false;
  m_setCode = 0;
  m_devHandle = -1;
  m_mapChannelTitle.clear();
  setListening(false);
  if (m_renameAsked) {
    m_renameAsked = false;
    emit signalRenameFailed(m_renameName, QString());
  }
  finish();
}

void DevNameManager::onSetAnswer() {
  if (!m_bWaitSetResponse) return;
  m_bWaitSetResponse = false;
  m_setCode = 0;
  m_renameAsked = false;
  if (m_pDevInfo && !m_mapChannelTitle.isEmpty()) {
    const QString title = m_mapChannelTitle.first();
    if (m_pDevInfo->channelNo > 0)
      saveChannelName(m_pDevInfo, title);
    else
      saveDeviceName(m_pDevInfo, title);
  }
  m_devHandle = -1;
  m_mapChannelTitle.clear();
  setListening(false);
  finish();
}

void DevNameManager::saveChannelName(ORV_DEV_INFO* dev, const QString& name) {
  if (!dev) return;
  DbChannelName row;
  std::memset(&row, 0, sizeof row);
  fitText(row.owner, sizeof row.owner, ownerOf(dev).toUtf8());
  fitText(row.devId, sizeof row.devId, getDevIdWithoutChannel(dev->devId).toUtf8());
  row.channel = dev->channelNo;
  fitText(row.name, sizeof row.name, name.toUtf8());
  if (m_bSaveName) {
    if (dev->type == DEV_KIND_CLOUD_NVR) {
      saveCloudChannelName(dev, row, name);
      return;
    }
    if (cms_db_saveNVRChannelName(&row) != 0) {
      emit signalRenameFailed(name, tr("The name could not be saved."));
      return;
    }
  }
  publishRecordName(dev, name, true);
}

void DevNameManager::saveCloudChannelName(ORV_DEV_INFO* dev, const DbChannelName& row, const QString& name) {
  // A cloud NVR's channel names are the account's: the name is stored and
  // shown once the cloud took it over the push link (the device list's own
  // rename waits the same way). The cloud answers after this exchange has
  // ended and its manager is gone: the coordinator, which stays, hears the
  // outcome and tells a refusal, a link that dropped or an overdue answer.
  KalmoraClientFunction* core = g_clientFunction;
  DevNameManagement* names = DevNameManagement::getInstance();
  const QString key = QString::fromUtf8(fieldBytes(dev->key));
  const TNVR_ChannelInfo info{key, name, QString::fromUtf8(fieldBytes(dev->devSn)),
                              QString::fromUtf8(fieldBytes(dev->devId))};
  const bool asked =
      core && core->renameNVRChannel(info, names, [names, key, row, name](bool taken, const QString& msg) {
        if (!taken) {
          qCWarning(lcDevName).noquote() << "the cloud did not rename the channel" << key << msg;
          emit names->signalRenameFailed(name, msg.isEmpty() ? tr("The name could not be saved.") : msg);
          return;
        }
        DbChannelName stored = row;
        if (cms_db_saveNVRChannelName(&stored) != 0) {
          emit names->signalRenameFailed(name, tr("The name could not be saved."));
          return;
        }
        // The channel may have gone while the cloud answered.
        DeviceRegistry* reg = registry();
        DevInfoPtr d = reg ? reg->devInfo(key) : nullptr;
        if (d) publishRecordName(d.get(), name, true);
      });
  if (!asked) emit names->signalRenameFailed(name, tr("The name could not be saved."));
}

void DevNameManager::saveDeviceName(ORV_DEV_INFO* dev, const QString& name) {
  if (!dev) return;
  if (m_bSaveName) {
    if (isCloudDevice(dev)) {
      // The account's name: the worker asks the cloud, and the name is taken
      // here once the cloud renamed the device (if it is still there). The
      // cloud answers after this exchange has ended and its manager is gone:
      // the coordinator, which stays, takes the answer and tells a refusal.
      KalmoraClientFunction* core = g_clientFunction;
      DevNameManagement* names = DevNameManagement::getInstance();
      if (!core) {
        emit names->signalRenameFailed(name, QString());
        return;
      }
      const QString key = QString::fromUtf8(fieldBytes(dev->key));
      const bool asked = core->runOnWorker(
          names, [core, key, name](QString& msg) { return core->modifyCloudDeviceName(key, name, msg); },
          [names, key, name](int rc, const QString& msg) {
            if (rc == KalmoraClientFunction::kJobCancelled) {
              // Asked by an account that signed out meanwhile: nothing of it
              // is shown or taken in the session now.
              qCInfo(lcDevName).noquote() << "a rename of an ended cloud session dropped:" << key;
              return;
            }
            if (rc != 0) {
              qCWarning(lcDevName).noquote() << "the cloud did not rename" << key << rc << msg;
              emit names->signalRenameFailed(name, msg);
              return;
            }
            DeviceRegistry* reg = registry();
            if (DevInfoPtr d = reg ? reg->devInfo(key) : nullptr) publishDeviceName(d.get(), name);
          });
      if (!asked) emit names->signalRenameFailed(name, QString());
      return;
    }
    DbDevInfo stored, changed;
    devInfoToDbRow(dev, &stored, &changed);
    fitText(changed.name, sizeof changed.name, name.toUtf8());
    if (cms_db_modifyDevice(g_localUserName, &stored, &changed, 0) != 0) {
      emit signalRenameFailed(name, tr("The name could not be saved."));
      return;
    }
  }
  publishRecordName(dev, name, false);
}

void publishRecordName(ORV_DEV_INFO* dev, const QString& name, bool channel) {
  if (!dev) return;
  if (!channel) {
    DevNameManager::publishDeviceName(dev, name);
    return;
  }
  DevInfoPtr copy = copyForEvent(dev);
  fitText(copy->devName, name);
  sendDevicesChanged(copy.get());
}

void DevNameManager::publishDeviceName(ORV_DEV_INFO* dev, const QString& name) {
  DevInfoPtr copy = copyForEvent(dev);
  fitText(copy->devName, name);
  if (isMultiChannelDevice(dev)) {
    auto global = Global::getInstance();
    for (int n = 1; n <= dev->channelCount && n <= 256; ++n) {
      // The playback entries go by the device's ID (a LAN camera's key is
      // its address), on this record's side: a LAN and a cloud camera may
      // have one ID.
      const QByteArray id = fieldBytes(dev->devId) + "-CH-" + QByteArray::number(n);
      if (PlayerDevicePtr p = global->findDevice(id.constData(), isCloudDevice(dev))) p->name = name.toStdString();
    }
  }
  sendDevicesChanged(copy.get());
}

void DevNameManager::beginTitleWrite(ORV_DEV_INFO* dev, const QString& name) {
  if (requestOverlay(dev) != 0) {
    emit signalRenameFailed(name, QString());
    return;
  }
  m_pDevInfo = dev;
  m_mapChannelTitle.clear();
  m_setCode = 0;
  m_devHandle = dev->loginHandle;
  m_mapChannelTitle[dev->channelNo] = toOsdTitle(name);
  m_renameAsked = true;
  m_renameName = name;
  setListening(true);
}

void DevNameManager::setChannelName(ORV_DEV_INFO* dev, const QString& name, bool save) {
  if (!dev) return;
  if (name == QString::fromUtf8(fieldBytes(dev->devName))) return;
  m_bSaveName = save;
  if (m_bSynEnable && hasSharePermission(dev, QStringLiteral("003"))) {
    beginTitleWrite(dev, name);
    return;
  }
  saveChannelName(dev, name);
}

void DevNameManager::setDeviceName(ORV_DEV_INFO* dev, const QString& name, bool save) {
  if (!dev) return;
  if (name == QString::fromUtf8(fieldBytes(dev->devName))) return;
  m_bSaveName = save;
  const bool titlePath = m_bSynEnable && hasSharePermission(dev, QStringLiteral("003")) && dev->type != 1 &&
                         !(isMultiChannelDevice(dev) && dev->channelNo == 0);
  if (titlePath) {
    beginTitleWrite(dev, name);
    return;
  }
  saveDeviceName(dev, name);
}

void DevNameManager::slotConnectDevResponseSignalTimeout() {
  m_timer->stop();
  if (m_bConnected) {
    m_bConnected = false;
    m_answers.reset();
  }
  // A SET not answered within the window: its request goes, and its answer,
  // should it still come, is nobody's.
  m_setRequest.reset();
  if (m_bWaitSetResponse && !m_renameAsked)
    qCWarning(lcDevName).noquote() << "titles written with SET" << m_setCode << "on login" << m_devHandle
                                   << "were not confirmed within" << responseWindowMs()
                                   << "ms: the channel names stay as they were";
  m_bWaitSetResponse = false;
  // A refused read of the title is not taken for an answer, nor is another
  // request's answer: the window ends the rename, and the user hears that it
  // did not take.
  if (m_renameAsked) {
    m_renameAsked = false;
    emit signalRenameFailed(m_renameName, tr("The device did not answer in time; the name \"%1\" was not changed.")
                                              .arg(m_renameName));
  }
  finish();
}
