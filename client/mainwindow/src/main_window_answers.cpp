// The main window's answer routers: answers of devices reached by address
// (1010) and of cloud devices and the cloud account (1018), the capability
// lists, the device information and service answers, the remote
// configuration dialog and the view refreshes they share.
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstring>

#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "device/live/video_management.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "hub_util.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "ostradb/cms_db.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"

using hub::answerText;
using hub::keyOf;
using hub::registry;

namespace {

// The record the remote configuration works on for a device found by its
// handle or ID: a multi-channel device's chosen channel.
DevInfoPtr channelRecordFor(DeviceRegistry* reg, const DevInfoPtr& dev, int channel0) {
  if (!dev) return nullptr;
  const QString key = keyOf(dev.get());
  if (isMultiChannelDevice(dev.get()) && !key.contains(QLatin1String("CH")))
    return reg->devInfo(DeviceRegistry::channelMapKey(key, channel0 + 1));
  return dev;
}

bool setsFlag(const QString& text, const char* keyword) { return text.contains(QLatin1String(keyword)); }

}  // namespace

// ---------------------------------------------------------------------------
// Shared requests and refreshes

void MainWindow::requestConfig(ORV_DEV_INFO* dev, int code, const char* request) {
  if (!dev) return;
  if (isCloudDevice(dev)) {
    const int channel0 = dev->type == DEV_KIND_CLOUD_NVR ? dev->channelNo - 1 : -1;
    hubSdk().cloudConfig(fieldBytes(dev->devId).constData(), code, request, channel0 < -1 ? -1 : channel0);
  } else {
    hubSdk().localConfig(dev->loginHandle, code);
  }
}

void MainWindow::refreshDeviceStatusViews(ORV_DEV_INFO* dev) {
  if (!dev) return;
  if (m_statusViewBatch && deferStatusView(dev)) return;
  if (LiveViewPageIf* lv = liveView()) lv->updateDeviceStatus(dev);
  // The playback trees follow the playback registry's entry.
  Global::getInstance()->updateDeviceInfo(dev);
}

void MainWindow::refreshDataPlanViews(ORV_DEV_INFO* dev) {
  if (!dev) return;
  if (LiveViewPageIf* lv = liveView()) lv->repaintDevicePanes(dev);
  if (PlaybackPageIf* dp = devicePlayback()) dp->updateDataPlanState(dev);
  refreshDeviceStatusViews(dev);
}

void MainWindow::propagateDeviceState(ORV_DEV_INFO* dev) {
  if (!dev) return;
  if (LiveViewPageIf* lv = liveView()) lv->copyStateToChannels(dev);
  if (PlaybackPageIf* dp = devicePlayback()) dp->syncDeviceState(dev);
}

// ---------------------------------------------------------------------------
// Answers of devices reached by address (1010)

int MainWindow::onDeviceAuxResponse(TDevMessageInfo* answer) {
  std::unique_ptr<TDevMessageInfo, void (*)(TDevMessageInfo*)> owned(answer, freeDevMessageInfo);
  if (m_closing || !answer) return 0;
  const int command = answer->code & 0xFFFFFF;
  const int result = static_cast<int8_t>((static_cast<uint32_t>(answer->code) >> 24) & 0xFF);
  const int handle = answer->loginHandle;
  const QString text = answerText(answer->text);
  DeviceRegistry* reg = registry();
  auto byHandle = [&]() -> DevInfoPtr { return reg ? reg->devInfoByHandle(handle) : nullptr; };
  LiveViewPageIf* lv = liveView();

  switch (command) {
    case 207: {
      if (!reg || !byHandle()) return -1;
      const QDomElement root = hub::xmlRoot(text);
      QString tsensor, uptime;
      if (root.tagName() == QLatin1String("RESPONSE_PARAM")) {
        tsensor = root.attribute(QStringLiteral("TSENSOR_TIME"));
        uptime = root.attribute(QStringLiteral("MAX_UPTIME"));
      }
      QString message;
      if (!tsensor.isEmpty() && tsensor == QLatin1String("0"))
        message = tr("Aging time reset succeed");
      else if (!uptime.isEmpty() && uptime == QLatin1String("0"))
        message = tr("Aging time reset succeed");
      else if (!tsensor.isEmpty() || !uptime.isEmpty())
        message = tr("Aging time reset failed");
      else
        message = tr("Get aging time failed");
      infoBox(tr("Hint"), message);
      break;
    }
    case 300: {
      // The dialog about to open shows this network configuration.
      RemoteCfgData::getInstance()->parseResponse(answer->text ? answer->text : "", 300);
      DevInfoPtr dev = byHandle();
      if (!dev) return -1;
      DevInfoPtr target = channelRecordFor(reg, dev, m_remoteConfigChannel);
      if (!target) return -1;
      openPendingRemoteConfig(target.get());
      break;
    }
    case 1001:
    case 1009:
    case 1022:
    case 1030:
      if (DeviceManagePageIf* dm = deviceManage()) dm->onDeviceAuxResponse(answer);
      break;
    case 1012: onSystemInfoAnswer(answer->text, handle); break;
    case 1019:
    case 3000: {
      const QDomElement root = hub::xmlRoot(text);
      if (root.tagName() != QLatin1String(command == 1019 ? "RESPONSE_PARAM" : "SystemInfo")) return -1;
      if (root.hasAttribute(QStringLiteral("SerialNumber"))) {
        QByteArray serial = root.attribute(QStringLiteral("SerialNumber")).toUtf8().left(31);
        DevInfoPtr dev = byHandle();
        if (dev && serial != fieldBytes(dev->devId))
          if (DeviceManagePageIf* dm = deviceManage()) dm->updateDeviceId(serial, keyOf(dev.get()));
      }
      break;
    }
    case 1020: {
      DevInfoPtr dev = byHandle();
      if (!dev) return -1;
      // Every capability list is kept for the remote configuration, whether
      // or not its dialog is open (it files its pages from the cache).
      DeviceCapabilityCache::getInstance()->update(dev.get(), text);
      DevInfoPtr ch = channelRecordFor(reg, dev, m_remoteConfigChannel);
      if (ch && ch != dev) DeviceCapabilityCache::getInstance()->update(ch.get(), text);
      if (m_remoteConfigDlg && m_remoteConfigOpen && ch) m_remoteConfigDlg->updateDeviceCapability(ch.get(), text);
      parseCapabilityFlags(answer);
      break;
    }
    case 1205: {
      DevInfoPtr dev = byHandle();
      if (!dev) return -1;
      if (dev->type == DEV_KIND_LOCAL_NVR)
        infoBox(tr("Hint"), result == 0 ? tr("Aging time reset succeed") : tr("Aging time reset failed"));
      break;
    }
    case 1206: {
      if (m_remoteConfigOpen) break;  // the open dialog shows its own messages
      const QString message = result == 0    ? tr("Factory reset succeed")
                              : result == -1 ? tr("Factory reset failed(Failed to get the serial number)")
                                             : tr("Factory reset failed");
      if (lv)
        lv->showHint(message);
      else
        infoBox(QString(), message);
      // Only a device that was reset is told to reboot.
      if (result == 0)
        if (DevInfoPtr dev = byHandle()) hubSdk().localCommand(dev->loginHandle, 1007, "");
      break;
    }
    case 1428:
      if (!byHandle()) return -1;
      // The algorithm list belongs to the remote configuration's capability
      // cache, which the open dialog keeps.
      if (m_remoteConfigDlg && m_remoteConfigOpen) m_remoteConfigDlg->updateDeviceCapability(byHandle().get(), text);
      break;
    case 1549: onClearFuncCodeResult(handle, result); break;
    case 1700: {
      const QDomElement root = hub::xmlRoot(text);
      if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return -1;
      const QString codes = root.attribute(QStringLiteral("FuncCode"));
      if (!codes.isEmpty())
        if (DevInfoPtr dev = byHandle()) dev->funcCodes = codes.split(QLatin1Char(','));
      break;
    }
    case 1800: parseSimpleRestoreFlag(answer); break;
    case 3803:
      if (lv) lv->onNvrChannelListResponse(handle, text, m_devNameSynOsd);
      break;
    case 3804:
      if (DevInfoPtr dev = byHandle()) requestConfig(dev.get(), 3803, nullptr);
      break;
    case 3805:
    case 3811: {
      // The NVR needs a moment before it lists its channels again; wait on a
      // timer, never on the GUI thread.
      QPointer<MainWindow> self(this);
      QTimer::singleShot(command == 3805 ? 100 : 200, this, [self, handle]() {
        if (!self || self->m_closing) return;
        DeviceRegistry* r = registry();
        if (DevInfoPtr dev = r ? r->devInfoByHandle(handle) : nullptr) self->requestConfig(dev.get(), 3803, nullptr);
      });
      break;
    }
    case 3801:
    case 3809:
    case 3810: break;  // the channel manager's, from the answer router
    default: break;  // the pages that asked hear it from the answer router
  }

  // The NVR configuration window, the NVR channel manager and the remote
  // configuration hear their device's answers from the answer router.
  return 0;
}

// ---------------------------------------------------------------------------
// Answers of cloud devices and of the cloud account (1018)

int MainWindow::onCloudDeviceAuxResponse(TAuxResponseInfo* answer) {
  std::unique_ptr<TAuxResponseInfo, void (*)(TAuxResponseInfo*)> owned(answer, freeAuxResponseInfo);
  if (m_closing || !answer) return 0;
  if (!g_clientFunction) return -1;
  const int type = answer->responseType;
  const QString T = answerText(answer->data);
  DeviceRegistry* reg = registry();
  LiveViewPageIf* lv = liveView();

  auto cloudChannelRecord = [&](QString id) -> DevInfoPtr {
    DevInfoPtr r = reg ? reg->devInfo(id) : nullptr;
    if (r && isMultiChannelDevice(r.get()) && !id.contains(QLatin1String("CH"))) {
      id += QStringLiteral("-CH-") + QString::number(m_remoteConfigChannel + 1);
      r = reg->devInfo(id);
    }
    return r;
  };

  switch (type) {
    case 300: {
      const QString id = hub::cloudDevId(T);
      if (id.isEmpty() || !T.contains(QLatin1String("<NetworkConfig"))) return 0;
      RemoteCfgData::getInstance()->parseResponse(T.mid(T.indexOf(QLatin1String("<NetworkConfig"))).toUtf8().constData(),
                                                  300);
      if (DevInfoPtr r = cloudChannelRecord(id)) openPendingRemoteConfig(r.get());
      break;
    }
    case 1012:
      if (answer->data) onSystemInfoAnswer(answer->data, -1);
      break;
    case 1020: onCloudCapabilityAnswer(answer); break;
    case 1112: onNetworkModeAnswer(answer); break;
    case 1800: onCloudCapabilityV2Answer(answer); break;
    case 3803:
      if (lv) lv->onCloudNvrChannelListResponse(T, m_devNameSynOsd);
      break;
    case 3804:
    case 3805:
    case 3811: {
      const QString id = hub::cloudDevId(T);
      if (id.isEmpty()) return -1;
      if (type == 3804) {
        if (DevInfoPtr r = reg ? reg->devInfo(id) : nullptr) requestConfig(r.get(), 3803, nullptr);
      } else {
        QPointer<MainWindow> self(this);
        QTimer::singleShot(type == 3805 ? 100 : 200, this, [self, id]() {
          if (!self || self->m_closing) return;
          DeviceRegistry* r = registry();
          if (DevInfoPtr dev = r ? r->devInfo(id) : nullptr) self->requestConfig(dev.get(), 3803, nullptr);
        });
      }
      break;
    }
    case 3902: onLowPowerReport(answer); break;
    case AUX_CLOUD_DEVICE_LIST:
      if (answer->data) {
        if (lv || m_loggedIn)
          onCloudDeviceList(answer);
        else
          m_pendingCloudDevList = QString::fromUtf8(answer->data);
      }
      break;
    case AUX_WATCH_ANSWER:
      if (lv && answer->data) lv->repaintDevicePane(QString::fromUtf8(answer->data));
      break;
    case 8197:
      if (lv && answer->data) {
        TDevMessageInfo m;
        m.code = type;
        m.text = answer->data;
        lv->onPtzResponse(&m, true);
      }
      break;
    case 8198:
    case 8199:
      if (lv) lv->onCloudTalkResponse(answer);
      break;
    case 8202:
    case 8208:
      if (answer->data) setDevOnlineStatus(answer->data, 1, true);
      break;
    case 8205:
    case 8206:
    case 8207:
    case 8209:
      if (answer->data) setDevOnlineStatus(answer->data, 0, true);
      break;
    case 8215:
      if (answer->data) setDevOnlineStatus(answer->data, 2, true);
      break;
    case 8240: {
      bool again = true;
      if (mw::factories().invalidLoginBox) {
        again = mw::factories().invalidLoginBox(this);
      } else {
        QMessageBox box(QMessageBox::Critical, tr("Error"), tr("Login status is invalid, please login again and use"),
                        QMessageBox::NoButton, this);
        QPushButton* loginAgain = box.addButton(tr("Login again"), QMessageBox::YesRole);
        box.setEscapeButton(loginAgain);
        box.exec();
        again = box.clickedButton() == loginAgain;
      }
      if (again)
        onActChangeUser();
      else
        emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString());
      break;
    }
    case AUX_4G_SERVICE: onDataPlanServiceAnswer(answer); break;
    case AUX_SHARE_PERMISSION:
      if (answer->data) {
        if (lv || m_loggedIn)
          onCloudSharePermission(answer);
        else
          m_pendingSharePermission = QString::fromUtf8(answer->data);
      }
      break;
    case AUX_TOKEN_ANSWER: {
      QString scratch;
      g_clientFunction->parseTokenResponse(answer->data ? answer->data : "", scratch);
      break;
    }
    case AUX_IOT_TOKEN: saveIotToken(answer); break;
    case 8280:
      if (lv && answer->data) lv->replayDevicePane(QString::fromUtf8(answer->data));
      break;
    default: break;
  }
  if (m_closing) return 0;

  return 0;
}

// ---------------------------------------------------------------------------
// Capability lists

int MainWindow::parseCapabilityFlags(const TDevMessageInfo* answer) {
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = (reg && answer) ? reg->devInfoByHandle(answer->loginHandle) : nullptr;
  if (!dev) return -2;
  const QString t = answerText(answer->text);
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
  if (isMultiChannelDevice(dev.get()) && dev->channelNo == 0 && dev->channelCount > 0) {
    const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
    for (int c = 1; c <= n; ++c) {
      DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(keyOf(dev.get()), c));
      if (!ch) continue;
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
    }
  }
  return 0;
}

int MainWindow::parseSimpleRestoreFlag(const TDevMessageInfo* answer) {
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = (reg && answer) ? reg->devInfoByHandle(answer->loginHandle) : nullptr;
  if (!dev) return -2;
  dev->capDistributorSimpleRestore = setsFlag(answerText(answer->text), "distributor_simple_restore");
  if (isMultiChannelDevice(dev.get()) && dev->channelNo == 0) {
    const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
    for (int c = 1; c <= n; ++c)
      if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(keyOf(dev.get()), c)))
        ch->capDistributorSimpleRestore = dev->capDistributorSimpleRestore;
  }
  return 0;
}

void MainWindow::onCloudCapabilityAnswer(const TAuxResponseInfo* answer) {
  if (!answer || !answer->data) return;
  const QString t = answerText(answer->data);
  const QString id = hub::cloudDevId(t);
  if (id.isEmpty()) return;
  const QDomElement root = hub::elementFrom(t, QStringLiteral("<RESPONSE_PARAM"));
  if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return;
  PlayerDevicePtr entry = Global::getInstance()->findDevice(id.toUtf8().constData());
  if (!entry) return;
  const QString caps = root.attribute(QStringLiteral("SystemConfigString"));
  entry->setSystemConfigText(caps.toStdString());
  const QString capsAnswer = t.mid(t.indexOf(QLatin1String("<RESPONSE_PARAM")));
  if (PlaybackPageIf* dp = devicePlayback()) dp->onCapabilityChanged(id);
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfo(id) : nullptr;
  if (!dev) return;
  DeviceCapabilityCache::getInstance()->update(dev.get(), capsAnswer);
  dev->capIotPtzControl = setsFlag(caps, "iot_ptz_control");
  dev->capPtzOrbitLocusLocate = setsFlag(caps, "Ptz_Orbit_Locus_Locate");
  dev->capIotPtz232 = setsFlag(caps, "iot_ptz_232_support");
  dev->capIotDriveAway = setsFlag(caps, "iot_drive_away");
  dev->capIotPtzDigScale = setsFlag(caps, "iot_ptz_dig_scale");
  if (caps.contains(QLatin1String("capability_v2"))) hubSdk().cloudCommand(id.toUtf8().constData(), 1800, "");
  const bool dialogShown = m_remoteConfigDlg && m_remoteConfigOpen;
  if (dialogShown) m_remoteConfigDlg->updateDeviceCapability(dev.get(), caps);
  if (isMultiChannelDevice(dev.get()) && dev->channelNo == 0 && dev->channelCount > 0) {
    const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
    for (int c = 1; c <= n; ++c) {
      DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(id, c));
      if (!ch) continue;
      ch->capIotPtzControl = dev->capIotPtzControl;
      ch->capIotPtz232 = dev->capIotPtz232;
      ch->capIotDriveAway = dev->capIotDriveAway;
      ch->capIotPtzDigScale = dev->capIotPtzDigScale;
      DeviceCapabilityCache::getInstance()->update(ch.get(), capsAnswer);
      if (dialogShown) m_remoteConfigDlg->updateDeviceCapability(ch.get(), caps);
    }
  }
}

void MainWindow::onCloudCapabilityV2Answer(const TAuxResponseInfo* answer) {
  if (!answer || !answer->data) return;
  const QString t = answerText(answer->data);
  const QString id = hub::cloudDevId(t);
  if (id.isEmpty()) return;
  const QDomElement root = hub::elementFrom(t, QStringLiteral("<RESPONSE_PARAM"));
  if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return;
  PlayerDevicePtr entry = Global::getInstance()->findDevice(id.toUtf8().constData());
  if (!entry) return;
  const QString list = root.attribute(QStringLiteral("CapabilityV2List"));
  entry->setCapabilityText(list.toStdString());
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfo(id) : nullptr;
  if (!dev) return;
  dev->capDistributorSimpleRestore = setsFlag(list, "distributor_simple_restore");
  if (isMultiChannelDevice(dev.get()) && dev->channelNo == 0 && dev->channelCount > 0) {
    const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
    for (int c = 1; c <= n; ++c)
      if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(id, c)))
        ch->capDistributorSimpleRestore = dev->capDistributorSimpleRestore;
  }
}

// ---------------------------------------------------------------------------
// Device information and service answers

void MainWindow::onSystemInfoAnswer(const char* text, int loginHandle) {
  if (!text || !g_clientFunction) return;
  DeviceRegistry* reg = registry();
  if (!reg) return;
  const QString t = answerText(text);
  DevInfoPtr dev;
  QDomElement el;
  if (loginHandle <= 0) {
    const QString id = hub::cloudDevId(t);
    if (id.isEmpty()) return;
    dev = reg->devInfo(id);
    el = hub::elementFrom(t, QStringLiteral("<RESPONSE_PARAM"));
    if (el.isNull()) return;
  } else {
    dev = reg->devInfoByHandle(loginHandle);
    el = hub::xmlRoot(t);
  }
  if (!dev) return;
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
  if (DeviceManagePageIf* dm = deviceManage()) dm->updateDeviceVersion(dev.get());
}

void MainWindow::onNetworkModeAnswer(const TAuxResponseInfo* answer) {
  if (!answer || !answer->data) return;
  const QString t = answerText(answer->data);
  const QString id = hub::cloudDevId(t);
  if (id.isEmpty()) return;
  const QDomElement el = hub::elementFrom(t, QStringLiteral("<RESPONSE_PARAM"));
  if (el.tagName() != QLatin1String("RESPONSE_PARAM")) return;
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfo(id) : nullptr;
  if (!dev) return;
  const int old = dev->NetWorkMode;
  dev->NetWorkMode = el.attribute(QStringLiteral("NetWorkMode")).toInt();
  dev->FunctionLimt = el.attribute(QStringLiteral("FunctionLimt")).toInt();
  propagateDeviceState(dev.get());
  if (dev->NetWorkMode != old) {
    refreshDeviceStatusViews(dev.get());
    if (isMultiChannelDevice(dev.get())) {
      const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
      for (int c = 1; c <= n; ++c)
        if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(id, c))) refreshDeviceStatusViews(ch.get());
    }
  }
}

void MainWindow::onLowPowerReport(const TAuxResponseInfo* answer) {
  if (!answer || !answer->data) return;
  const QString t = answerText(answer->data);
  const QString id = hub::cloudDevId(t);
  if (id.isEmpty()) return;
  const QDomElement el = hub::elementFrom(t, QStringLiteral("<LOWER_REPORT_PARAM"));
  if (el.tagName() != QLatin1String("LOWER_REPORT_PARAM")) return;
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfo(id) : nullptr;
  if (!dev) return;
  if (el.attribute(QStringLiteral("superlowpower")).toInt() != 0) {
    applyDevOnlineStatus(keyOf(dev.get()).toUtf8().constData(), 0);
    dev->feature |= DEV_FEATURE_SUPER_LOW_POWER;
    dev->lastHeartTime = QDateTime::currentMSecsSinceEpoch();
  } else {
    dev->feature &= ~static_cast<uint64_t>(DEV_FEATURE_SUPER_LOW_POWER);
  }
  propagateDeviceState(dev.get());
}

void MainWindow::onDataPlanServiceAnswer(const TAuxResponseInfo* answer) {
  if (!answer || !answer->data) return;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray(answer->data)).object();
  const QString sn = o.value(QStringLiteral("devSn")).toString();
  if (sn.isEmpty()) return;
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfoBySerial(sn.toUtf8().constData()) : nullptr;
  if (!dev || isChannelDevId(dev->key)) return;
  const QJsonObject va = o.value(QStringLiteral("vaService")).toObject();
  auto apply = [&va](ORV_DEV_INFO* d) {
    d->comboType = va.value(QStringLiteral("comboType")).toInt();
    d->remind = va.value(QStringLiteral("remind")).toInt();
    d->isVrnCard = va.value(QStringLiteral("isVrnCard")).toInt();
    d->isLifeFree = va.value(QStringLiteral("isLifeFree")).toBool();
  };
  apply(dev.get());
  refreshDataPlanViews(dev.get());
  if (isMultiChannelDevice(dev.get())) {
    const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
    for (int c = 1; c <= n; ++c)
      if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(keyOf(dev.get()), c))) {
        apply(ch.get());
        refreshDataPlanViews(ch.get());
      }
  }
}

void MainWindow::saveIotToken(const TAuxResponseInfo* answer) {
  if (answer && answer->data) cms_db_saveSiotToken(answer->data);
}

// ---------------------------------------------------------------------------
// Remote configuration

void MainWindow::openPendingRemoteConfig(ORV_DEV_INFO* dev) {
  if (dev) openRemoteConfig(dev, m_remoteConfigChannel);
}

void MainWindow::openRemoteConfig(ORV_DEV_INFO* dev, int channel) {
  if (!dev || !mw::factories().remoteConfig) return;
  delete m_remoteConfigDlg;
  m_remoteConfigDlg = nullptr;
  m_remoteConfigOpen = false;
  DeviceRegistry* reg = registry();
  DevInfoPtr keep = reg ? reg->acquireDevInfo(dev) : nullptr;
  QWidget* parent = page(PAGE_MAIN_VIEW) ? page(PAGE_MAIN_VIEW) : this;
  m_remoteConfigDlg = mw::factories().remoteConfig(parent, dev, channel);
  if (!m_remoteConfigDlg) return;
  QWidget* w = m_remoteConfigDlg->widget();
  if (w) {
    w->hide();
    QScreen* s = QGuiApplication::screenAt(QCursor::pos());
    if (!s) s = QGuiApplication::primaryScreen();
    const QRect g = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    QSize size(g.width() * 3 / 5, g.height() * 3 / 4);
    if (g.width() >= 2560) size = QSize(1530, 1220);
    size = size.expandedTo(QSize(950, 710));
    const QRect a = s ? s->availableGeometry() : g;
    w->setGeometry(QRect(QPoint(a.left() + (a.width() - size.width()) / 2, a.top() + (a.height() - size.height()) / 2),
                         size));
  }
  const bool mainOpen = dev->stream[0].iStreamHandle != 0;
  const bool subOpen = dev->stream[1].iStreamHandle != 0;
  m_remoteConfigOpen = true;
  m_remoteConfigDlg->initPages();
  m_remoteConfigDlg->execDialog();
  // The configuration counts as open only while its dialog runs.
  m_remoteConfigOpen = false;
  if (m_closing || (keep && keep.use_count() <= 1 && !reg->isValidDevInfo(dev))) return;
  if (isCloudDevice(dev)) {
    const bool mainNow = dev->stream[0].iStreamHandle != 0;
    const bool subNow = dev->stream[1].iStreamHandle != 0;
    if (!mainNow && !subNow) {
      if (isLowPowerDevice(dev) && ((m_liveViewConfig.patrolOn == 0 && dev->NetWorkMode == 0) ||
                                    (dev->NetWorkMode == 2 && dev->onlineStatus4g == 1)))
        hubSdk().releaseLowPower(fieldBytes(dev->devId).constData());
    } else if (VideoManagement* vm = hub::videoManagement()) {
      if (mainOpen && subNow)
        vm->switchAllStream(dev, 0);
      else if (subOpen && mainNow)
        vm->switchAllStream(dev, 1);
    }
  }
  if (LiveViewPageIf* lv = liveView()) lv->updateDeviceStatus(dev);
}
