// The main window's own answers: those of devices reached by address (1010)
// and of cloud devices and the cloud account (1018) that are its business,
// the network configuration that opens the remote configuration dialog (from
// the answer router), the service answers, and the view refreshes that follow
// the device records (which the device layer keeps in step with the devices'
// answers).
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

#include "core/log_categories.h"
#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "device/device_record_answers.h"
#include "device/live/video_management.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "device/remote_cfg_request.h"
#include "hub_util.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "ostradb/cms_db.h"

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
  if (auto* dp = builtPage<PlaybackPageIf>(PAGE_DEVICE_PLAYBACK)) dp->updateDataPlanState(dev);
  refreshDeviceStatusViews(dev);
}

void MainWindow::propagateDeviceState(ORV_DEV_INFO* dev) {
  if (!dev) return;
  if (LiveViewPageIf* lv = liveView()) lv->copyStateToChannels(dev);
  if (auto* dp = builtPage<PlaybackPageIf>(PAGE_DEVICE_PLAYBACK)) dp->syncDeviceState(dev);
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
    case 1001:
    case 1009:
    case 1022:
    case 1030:
      if (auto* dm = builtPage<DeviceManagePageIf>(PAGE_DEVICE_MANAGE)) dm->onDeviceAuxResponse(answer);
      break;
    case 1019:
    case 3000: {
      const QDomElement root = hub::xmlRoot(text);
      if (root.tagName() != QLatin1String(command == 1019 ? "RESPONSE_PARAM" : "SystemInfo")) return -1;
      if (root.hasAttribute(QStringLiteral("SerialNumber"))) {
        QByteArray serial = root.attribute(QStringLiteral("SerialNumber")).toUtf8().left(31);
        DevInfoPtr dev = byHandle();
        if (dev && serial != fieldBytes(dev->devId))
          if (auto* dm = builtPage<DeviceManagePageIf>(PAGE_DEVICE_MANAGE)) dm->updateDeviceId(serial, keyOf(dev.get()));
      }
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
        tellInLiveView(message);
      else
        infoBox(QString(), message);
      // Only a device that was reset is told to reboot.
      if (result == 0)
        if (DevInfoPtr dev = byHandle()) hubSdk().localCommand(dev->loginHandle, 1007, "");
      break;
    }
    case 1549: onClearFuncCodeResult(handle, result); break;
    case 1700: {
      const QDomElement root = hub::xmlRoot(text);
      if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return -1;
      const QString codes = root.attribute(QStringLiteral("FuncCode"));
      if (!codes.isEmpty())
        if (DevInfoPtr dev = byHandle()) dev->funcCodes = codes.split(QLatin1Char(','));
      break;
    }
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

  // The device records (system information, capability lists), the remote
  // configuration (its network configuration, capability cache and dialog),
  // the NVR configuration window and the NVR channel manager hear their
  // answers from the answer router.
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

  switch (type) {
    case AUX_CLOUD_DEVICE_LIST:
    case AUX_CLOUD_DEVICE_LIST_PARTIAL:
    case AUX_CLOUD_DEVICE_LIST_FAILED:
    case AUX_4G_SERVICE:
    case AUX_SHARE_PERMISSION:
      // Queued before a sign-out: the signed-out account's.
      if (m_signOutMarks > 0) {
        qCInfo(lcMainWindow, "MainWindow: a cloud answer (%d) of the signed-out account dropped", type);
        return 0;
      }
      break;
    default: break;
  }
  switch (type) {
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
    case AUX_CLOUD_DEVICE_LIST:
    case AUX_CLOUD_DEVICE_LIST_PARTIAL:
      if (answer->data) {
        if ((lv || m_loggedIn) && !m_cloudSignInOpen) {
          onCloudDeviceList(answer);
          playDueCloudPanes();
        } else {
          m_pendingCloudDevList = QString::fromUtf8(answer->data);
          m_pendingCloudDevListWhole = type == AUX_CLOUD_DEVICE_LIST;
        }
      }
      break;
    case AUX_CLOUD_DEVICE_LIST_FAILED:
      // A refresh that read no device: the devices shown stay as they are.
      qCWarning(lcMainWindow, "MainWindow: the cloud device list could not be refreshed; the devices shown are kept");
      if (lv) tellInLiveView(tr("The device list could not be refreshed; the devices shown are kept"));
      break;
    case AUX_WATCH_ANSWER:
      if (lv && answer->data) lv->repaintDevicePane(QString::fromUtf8(answer->data));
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
    case AUX_SESSION_ENDED: {
      // Of the session that stands: a session the client ended (a sign-out,
      // a sign-in the user left) is not the one the cloud refused now.
      if (!g_clientFunction->hasCloudSession() || answer->sessionGeneration != g_clientFunction->sessionGeneration()) {
        qCInfo(lcMainWindow, "MainWindow: the end of a cloud session that no longer stands dropped");
        break;
      }
      // While the user is asked (and after), the button says why: the
      // cloud answered, and its word is that the sign-in is no longer valid.
      m_refusedSession = answer->sessionGeneration;
      setCloudUserButton(true);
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
    case AUX_TOKEN_ANSWER:
      g_clientFunction->takeRenewedToken(answer->data, answer->sessionGeneration);
      break;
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
// Device records: the views follow what the device layer read

void MainWindow::listenForDeviceRecords() {
  DeviceRecordAnswers* records = &DeviceRecordAnswers::instance();
  records->start();
  auto recordOf = [](const QString& key) -> DevInfoPtr {
    DeviceRegistry* reg = registry();
    return reg ? reg->devInfo(key) : nullptr;
  };
  connect(records, &DeviceRecordAnswers::versionRead, this, [this, recordOf](const QString& key) {
    if (m_closing) return;
    if (DevInfoPtr dev = recordOf(key))
      if (auto* dm = builtPage<DeviceManagePageIf>(PAGE_DEVICE_MANAGE)) dm->updateDeviceVersion(dev.get());
  });
  connect(records, &DeviceRecordAnswers::cloudCapabilitiesRead, this, [this](const QString& id) {
    if (m_closing) return;
    if (auto* dp = builtPage<PlaybackPageIf>(PAGE_DEVICE_PLAYBACK)) dp->onCapabilityChanged(id);
  });
  connect(records, &DeviceRecordAnswers::networkModeRead, this, [this, recordOf](const QString& key, bool changed) {
    if (m_closing) return;
    DevInfoPtr dev = recordOf(key);
    if (!dev) return;
    propagateDeviceState(dev.get());
    if (!changed) return;
    refreshDeviceStatusViews(dev.get());
    if (isMultiChannelDevice(dev.get())) {
      DeviceRegistry* reg = registry();
      const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
      for (int c = 1; c <= n; ++c)
        if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(key, c))) refreshDeviceStatusViews(ch.get());
    }
  });
  connect(records, &DeviceRecordAnswers::lowPowerReported, this, [this, recordOf](const QString& key, bool superLow) {
    if (m_closing) return;
    // A device in super-low-power sleep counts as offline.
    if (superLow) applyDevOnlineStatus(key.toUtf8().constData(), 0);
    if (DevInfoPtr dev = recordOf(key)) propagateDeviceState(dev.get());
  });
}

void MainWindow::onDataPlanServiceAnswer(const TAuxResponseInfo* answer) {
  if (!answer || !answer->data) return;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray(answer->data)).object();
  const QString sn = o.value(QStringLiteral("devSn")).toString();
  if (sn.isEmpty()) return;
  DeviceRegistry* reg = registry();
  // The plan of the account's device asked about, not of a device on the
  // local network that has the same serial.
  DevInfoPtr dev = reg ? reg->cloudDevInfoBySerial(sn.toUtf8().constData()) : nullptr;
  if (!dev) return;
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
  // The core keeps the token for the session and stores it (again, when the
  // database refuses it now) with its client ID.
  if (answer && answer->data && g_clientFunction) g_clientFunction->storeIotToken(answer->data);
}

// ---------------------------------------------------------------------------
// Remote configuration

void MainWindow::askRemoteConfig(ORV_DEV_INFO* dev, int channel) {
  m_remoteConfigChannel = channel;
  // The user asked anew: the request still waiting is dropped, and its
  // device's answer, whenever it comes, is nobody's.
  m_remoteConfigAsk.reset();
  DeviceRegistry* reg = registry();
  if (m_closing || !dev || !reg || !reg->isValidDevInfo(dev)) return;
  const QString device = AnswerRouter::deviceKey(dev);
  // The remote configuration's store has taken the network configuration
  // when the request hears its answer (the store hears it first).
  m_remoteConfigAsk = DeviceRequest::await(
      device, 300, channel,
      [this, device, channel](const RequestOutcome& o) { onRemoteConfigOutcome(device, channel, o); },
      [](const QByteArray& text) { return text.contains("<NetworkConfig"); });
  // The request left just before this event, on this thread: the answer
  // names it by the identity the SDK gave it (the answer of a request the
  // user replaced is then nobody's).
  if (const quint32 id = RemoteCfgRequest::takeRequestId(dev, 300)) m_remoteConfigAsk->setRequestId(id);
}

void MainWindow::onRemoteConfigOutcome(const QString& device, int channel, const RequestOutcome& o) {
  if (m_closing) return;
  DeviceRegistry* reg = registry();
  DevInfoPtr target = reg ? channelRecordFor(reg, reg->devInfo(device), channel) : nullptr;
  if (!target) {
    qCWarning(lcMainWindow, "MainWindow: the device %s (channel %d) asked for its configuration is gone",
              qUtf8Printable(device), channel);
    return;
  }
  // A dialog runs: it is left alone (the user works in it); nothing opens
  // or is said over it.
  if (m_remoteConfigOpen) {
    qCWarning(lcMainWindow, "MainWindow: the configuration request of %s ended while a configuration dialog runs",
              fieldBytes(target->key).constData());
    return;
  }
  if (o.taken()) {
    openRemoteConfig(target.get(), channel);
    return;
  }
  qCWarning(lcMainWindow, "MainWindow: no network configuration from %s (%s, result %d)",
            fieldBytes(target->key).constData(),
            o.kind == RequestOutcome::NoAnswer ? "no answer" : o.kind == RequestOutcome::Refused ? "refused" : "garbled",
            o.result);
  infoBox(tr("Hint"), o.kind == RequestOutcome::NoAnswer ? o.unansweredText(tr("The device did not answer in time"))
                                                         : tr("The device did not send its configuration. Please try again."));
}

void MainWindow::openRemoteConfig(ORV_DEV_INFO* dev, int channel) {
  // Called with no dialog running (onRemoteConfigOutcome leaves a running one
  // alone): the one of the last device goes.
  if (!dev || !mw::factories().remoteConfig || m_remoteConfigOpen) return;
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
  // A device removed from the list while its dialog ran: the dialog goes
  // now, while the record is still held here, since its pages and preview
  // reach the record as they go.
  if (keep && reg && !reg->isValidDevInfo(dev)) {
    delete m_remoteConfigDlg;
    m_remoteConfigDlg = nullptr;
    return;
  }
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
